#pragma once

// Platform services for tests: records what the plug-in shows, keeps files
// in memory and throws ProcessEnded instead of ending the process.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/plgFolderDialog.h"
#include "platform/plgClock.h"
#include "platform/plgFiles.h"
#include "platform/plgFonts.h"
#include "platform/plgLanguageLibraries.h"
#include "platform/plgRegional.h"
#include "platform/plgService.h"
#include "platform/plgShell.h"
#include "platform/plgSettings.h"

namespace plg::test {

struct ShownMessageBox {
    std::string Caption;
    std::string Text;
};

// A language library answered by functions; a missing function = missing export.
struct FakeLanguageLibrary {
    std::function<std::optional<std::string>(uint32_t)> Ansi;  // "CtiOznamID"
    std::function<std::optional<std::string>(uint32_t, int32_t&)> AnsiCodePage;  // "TranslateCP"
    std::function<std::optional<std::string>(uint32_t)> Wide;  // "CtiOznamIDW" / "TranslateW"
    std::string WideExportName = "CtiOznamIDW";
};

// Each fake implements one platform interface; a test installs only what it
// uses (platform::ScopedService<platform::Clock> use(clock)).

class FakeShell : public platform::Shell {
public:
    std::vector<ShownMessageBox> MessageBoxes;
    std::vector<int> ExitCodes;
    std::vector<std::string> Arguments;
    std::string Clipboard;
    std::vector<std::string> Opened;
    platform::Rect PrimaryWorkArea{0, 0, 1920, 1040};
    std::vector<platform::Rect> WorkAreas;  // other monitors

    void MessageBox(const std::string& caption, const std::string& text) override;
    void ExitProcess(int exitCode) override;
    std::vector<std::string> CommandLineArguments() override { return Arguments; }
    void SetClipboardText(const std::string& text) override { Clipboard = text; }
    void ShellOpen(const std::string& target) override { Opened.push_back(target); }
    platform::Rect WorkArea(const std::optional<platform::Rect>& bounds) override;
};

// Files in memory; names compare without regard to case.
class FakeFiles : public platform::Files {
public:
    std::string PluginPath = "C:\\Helios\\Plugins\\PlugVorlenPlanPrace.dll";
    std::map<std::string, std::string> Files;
    std::map<std::string, TDateTime> FileTimes;
    std::set<std::string> Directories;
    TDateTime DefaultFileTime = 44189.5;  // of a file without an entry in FileTimes

    std::string ModulePath() override { return PluginPath; }
    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    std::optional<TDateTime> FileModifiedTime(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    void WriteFile(const std::string& path, const std::string& bytes) override;
    std::vector<std::string> ListFiles(const std::string& directory, const std::string& mask) override;
};

class FakeClock : public platform::Clock {
public:
    TDateTime Clock = 44189.5;  // 2020-12-24 12:00
    TDateTime Now() override { return Clock; }
};

class FakeRegional : public platform::Regional {
public:
    platform::Locale UserLocaleValue;
    platform::Locale UserLocale() override { return UserLocaleValue; }
    // Code page 1250 and Latin-1 (28591) are mapped; others pass bytes < 0x80 only.
    std::string CodePageToUtf8(const std::string& bytes, int codePage) override;
    std::string Utf8ToCodePage(const std::string& text, int codePage) override;
    int AnsiCodePage() override { return 1250; }
};

class FakeLanguageLibraries : public platform::LanguageLibraries {
public:
    std::map<std::string, FakeLanguageLibrary> Libraries;  // by full path
    std::vector<std::string> LoadedLibraries;
    int UnloadedLibraries = 0;
    std::unique_ptr<platform::LanguageLibrary> LoadLanguageLibrary(const std::string& path) override;
};

class FakeFonts : public platform::Fonts {
public:
    std::set<std::string> Fonts = {"Tahoma", "Microsoft Sans Serif", "MS Sans Serif", "Arial"};
    bool FontExists(const std::string& faceName) override;
};

// Every fake above in one object, for tests that touch several.
class FakeServices : public FakeShell,
                     public FakeFiles,
                     public FakeClock,
                     public FakeRegional,
                     public FakeLanguageLibraries,
                     public FakeFonts {};

using AllServices = platform::ScopedServices<platform::Shell, platform::Files, platform::Clock, platform::Regional,
                                             platform::LanguageLibraries, platform::Fonts>;

// Settings an administrator set: (key, name) -> value.
class FakeSettings : public platform::Settings {
public:
    std::map<std::pair<std::string, std::string>, std::string> Values;
    std::optional<std::string> Read(const std::string& key, const std::string& name) override {
        const auto it = Values.find({key, name});
        if (it == Values.end()) return std::nullopt;
        return it->second;
    }
};

// A folder dialog answered by the test: what it was asked, what the user chooses.
class FakeFolderDialog : public platform::FolderDialog {
public:
    struct Question {
        std::string Title;
        std::string StartFolder;
    };
    std::vector<Question> Asked;
    std::optional<std::string> Answer;  // nullopt: the user cancels
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override {
        Asked.push_back({title, startFolder});
        return Answer;
    }
};

// Installs a fresh FakeServices for the lifetime of a test.
class ServicesFixture {
public:
    ServicesFixture() : scope_(fake) {}
    FakeServices fake;

private:
    AllServices scope_;
};

// Installs one fake as one interface for the lifetime of a test.
template <class Fake, class Interface>
class ServiceFixture {
public:
    Fake fake;

private:
    platform::ScopedService<Interface> scope_{fake};
};
using RegionalFixture = ServiceFixture<FakeRegional, platform::Regional>;
using ShellFixture = ServiceFixture<FakeShell, platform::Shell>;
using ClockFixture = ServiceFixture<FakeClock, platform::Clock>;

}  // namespace plg::test
