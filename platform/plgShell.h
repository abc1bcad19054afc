#pragma once

// The desktop shell around the plug-in: the plain message box, ending the
// process, the host's command line, the clipboard, opening a document or
// address, the monitors' work areas.

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace plg::platform {

struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const Rect&) const = default;
};

class Shell {
public:
    static constexpr const char* kServiceName = "shell";
    virtual ~Shell() = default;

    // A plain system message box: no owner window, OK button.
    virtual void MessageBox(const std::string& caption, const std::string& text) = 0;
    // Ends the process at once. Fakes throw ProcessEnded instead.
    virtual void ExitProcess(int exitCode) = 0;
    // Arguments of the host process, without the program itself.
    virtual std::vector<std::string> CommandLineArguments() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual void ShellOpen(const std::string& target) = 0;
    // Work area of the monitor holding most of the rectangle, or the one nearest to it
    // when none holds any; the primary one without a rectangle.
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

// Shows nothing and returns only through an exception from the shell.
[[noreturn]] void EndProcess(int exitCode);

}  // namespace plg::platform
