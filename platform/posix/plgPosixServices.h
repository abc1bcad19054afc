/*
 * Declares one object that stands in for six platform interfaces in a Linux process, and an alias
 * that lists the same six for scoped installation. Two answers are fixed right here, the locale
 * and the ANSI code page; the others are only declared. The alias repeats the base list by hand,
 * so a change to one needs the same change in the other.
 */
#pragma once

#include "platform/plgClock.h"
#include "platform/plgFiles.h"
#include "platform/plgFonts.h"
#include "platform/plgLanguageLibraries.h"
#include "platform/plgRegional.h"
#include "platform/plgService.h"
#include "platform/plgShell.h"

namespace plg::platform {

// Services for command-line tools on Linux: messages go to stderr, files to
// the file system, the clock is the system clock.
class PosixServices : public Files,
                      public Regional,
                      public LanguageLibraries,
                      public Shell,
                      public Fonts,
                      public Clock {
public:
    void MessageBox(const std::string& caption, const std::string& text) override;
    void ExitProcess(int exitCode) override;
    std::string ModulePath() override;
    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    // The result can be empty, so callers test it before using the time.
    std::optional<TDateTime> FileModifiedTime(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    void WriteFile(const std::string& path, const std::string& bytes) override;
    std::vector<std::string> ListFiles(const std::string& directory, const std::string& mask) override;
    TDateTime Now() override;
    // Hands out a default-constructed Locale without asking the process environment.
    Locale UserLocale() override { return Locale{}; }
    std::unique_ptr<LanguageLibrary> LoadLanguageLibrary(const std::string& path) override;
    std::string CodePageToUtf8(const std::string& bytes, int codePage) override;
    std::string Utf8ToCodePage(const std::string& text, int codePage) override;
    // 65001 is the Windows number for UTF-8, so callers that convert by this code page treat ANSI
    // text as UTF-8.
    int AnsiCodePage() override { return 65001; }
    bool FontExists(const std::string& faceName) override;
    std::vector<std::string> CommandLineArguments() override;
    void SetClipboardText(const std::string& text) override;
    void ShellOpen(const std::string& target) override;
    Rect WorkArea(const std::optional<Rect>& bounds) override;
};

// Installs a PosixServices object as each interface it implements.
using ScopedPosixServices = ScopedServices<Files, Regional, LanguageLibraries, Shell, Fonts, Clock>;

}  // namespace plg::platform
