#pragma once

// What the operating system gives the plug-in. The core reaches it through
// one Services object installed at load time: the Win32 implementation in the
// DLL, fakes in tests, POSIX services for tools.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/plgDateTime.h"

namespace plg::platform {

struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const Rect&) const = default;
};

// The user's regional settings (numbers and dates for display).
struct Locale {
    std::string DecimalSeparator = ",";
    std::string ThousandSeparator = "\xC2\xA0";  // no-break space
    std::string ShortDateFormat = "d.M.yyyy";
    std::string DateSeparator = ".";
    std::string CurrencyString = "Kč";
};

// A loaded language library. Each call answers nullopt when the export is
// missing or returned a null pointer; the text is copied at once.
class LanguageLibrary {
public:
    virtual ~LanguageLibrary() = default;
    virtual bool HasExport(const std::string& name) = 0;
    // function(LW) -> 8-bit text
    virtual std::optional<std::string> CallAnsi(const std::string& exportName, uint32_t number) = 0;
    // stdcall function(LW, out CP) -> 8-bit text in code page CP
    virtual std::optional<std::string> CallAnsiCodePage(const std::string& exportName, uint32_t number,
                                                        int32_t& codePage) = 0;
    // function(LW) -> wide text, answered as UTF-8
    virtual std::optional<std::string> CallWide(const std::string& exportName, uint32_t number) = 0;
};

class Services {
public:
    virtual ~Services() = default;

    // A plain system message box: no owner window, OK button.
    virtual void MessageBox(const std::string& caption, const std::string& text) = 0;
    // Ends the process at once. Fakes throw ProcessEnded instead.
    virtual void ExitProcess(int exitCode) = 0;

    // Full path of the plug-in's own DLL.
    virtual std::string ModulePath() = 0;
    virtual bool FileExists(const std::string& path) = 0;
    virtual bool DirectoryExists(const std::string& path) = 0;
    virtual std::optional<TDateTime> FileModifiedTime(const std::string& path) = 0;
    virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
    // Throws plg::Error when the file cannot be written.
    virtual void WriteFile(const std::string& path, const std::string& bytes) = 0;
    // Names (not paths) of the files in a directory matching a mask such as "*.HFMX".
    virtual std::vector<std::string> ListFiles(const std::string& directory, const std::string& mask) = 0;

    virtual TDateTime Now() = 0;
    virtual Locale UserLocale() = 0;

    // Throws plg::Error with the system's last error text.
    virtual std::unique_ptr<LanguageLibrary> LoadLanguageLibrary(const std::string& path) = 0;
    // 8-bit text in the given code page to UTF-8; and back (unmappable -> '?').
    virtual std::string CodePageToUtf8(const std::string& bytes, int codePage) = 0;
    virtual std::string Utf8ToCodePage(const std::string& text, int codePage) = 0;
    // Code page of the system's ANSI texts.
    virtual int AnsiCodePage() = 0;

    // At least one font of that face name on the screen device.
    virtual bool FontExists(const std::string& faceName) = 0;
    // Arguments of the host process, without the program itself.
    virtual std::vector<std::string> CommandLineArguments() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual void ShellOpen(const std::string& target) = 0;
    // Work area of the monitor holding the rectangle; the primary one when none does.
    virtual Rect WorkArea(const std::optional<Rect>& bounds) = 0;
};

// Thrown by test and tool services in place of ending the process.
class ProcessEnded : public std::exception {
public:
    explicit ProcessEnded(int code) : code_(code) {}
    int code() const { return code_; }
    const char* what() const noexcept override { return "process ended"; }

private:
    int code_;
};

Services& services();
// Installs the services; returns the previous ones (may be null).
Services* SetServices(Services* services);

// Shows nothing and returns only through an exception from the services.
[[noreturn]] void EndProcess(int exitCode);

// RAII installation for tests and tools.
class ScopedServices {
public:
    explicit ScopedServices(Services& s) : previous_(SetServices(&s)) {}
    ~ScopedServices() { SetServices(previous_); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services* previous_;
};

}  // namespace plg::platform
