#pragma once

// The operating system's services for the plug-in DLL, with the Win32 API:
// one object implementing every platform interface of files, locale and code
// pages, language libraries, shell, fonts and clock.

#include "platform/win32/plgWindows.h"

#include "platform/plgClock.h"
#include "platform/plgFiles.h"
#include "platform/plgFonts.h"
#include "platform/plgLanguageLibraries.h"
#include "platform/plgRegional.h"
#include "platform/plgService.h"
#include "platform/plgShell.h"

namespace plg::platform {

class Win32Services : public Files,
                      public Regional,
                      public LanguageLibraries,
                      public Shell,
                      public Fonts,
                      public Clock {
public:
    void MessageBox(const std::string& caption, const std::string& text) override;
    void ExitProcess(int exitCode) override;
    // Path of the module this code lives in (the plug-in's DLL).
    std::string ModulePath() override;
    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    std::optional<TDateTime> FileModifiedTime(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    void WriteFile(const std::string& path, const std::string& bytes) override;
    std::vector<std::string> ListFiles(const std::string& directory, const std::string& mask) override;
    TDateTime Now() override;
    Locale UserLocale() override;
    std::unique_ptr<LanguageLibrary> LoadLanguageLibrary(const std::string& path) override;
    std::string CodePageToUtf8(const std::string& bytes, int codePage) override;
    std::string Utf8ToCodePage(const std::string& text, int codePage) override;
    int AnsiCodePage() override;
    bool FontExists(const std::string& faceName) override;
    std::vector<std::string> CommandLineArguments() override;
    void SetClipboardText(const std::string& text) override;
    void ShellOpen(const std::string& target) override;
    Rect WorkArea(const std::optional<Rect>& bounds) override;
};

// Installs a Win32Services object as each interface it implements.
using ScopedWin32Services = ScopedServices<Files, Regional, LanguageLibraries, Shell, Fonts, Clock>;
inline void InstallWin32Services(Win32Services& services) {
    SetServices<Files, Regional, LanguageLibraries, Shell, Fonts, Clock>(services);
}

// "<what>: <system text of the last error>" as a plg::Error.
[[noreturn]] void ThrowLastError(const std::string& what);

}  // namespace plg::platform
