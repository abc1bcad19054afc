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
#include "platform/plgPlatform.h"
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

class FakeServices : public platform::Services {
public:
    std::vector<ShownMessageBox> MessageBoxes;
    std::vector<int> ExitCodes;
    std::string PluginPath = "C:\\Helios\\Plugins\\PlugVorlenPlanPrace.dll";
    std::map<std::string, std::string> Files;
    std::map<std::string, TDateTime> FileTimes;
    std::set<std::string> Directories;
    TDateTime Clock = 44189.5;  // 2020-12-24 12:00
    platform::Locale UserLocaleValue;
    std::map<std::string, FakeLanguageLibrary> Libraries;  // by full path
    std::vector<std::string> LoadedLibraries;
    int UnloadedLibraries = 0;
    std::set<std::string> Fonts = {"Tahoma", "Microsoft Sans Serif", "MS Sans Serif", "Arial"};
    std::vector<std::string> Arguments;
    std::string Clipboard;
    std::vector<std::string> Opened;
    platform::Rect PrimaryWorkArea{0, 0, 1920, 1040};
    std::vector<platform::Rect> WorkAreas;  // other monitors

    void MessageBox(const std::string& caption, const std::string& text) override;
    void ExitProcess(int exitCode) override;
    std::string ModulePath() override { return PluginPath; }
    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    std::optional<TDateTime> FileModifiedTime(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    void WriteFile(const std::string& path, const std::string& bytes) override;
    std::vector<std::string> ListFiles(const std::string& directory, const std::string& mask) override;
    TDateTime Now() override { return Clock; }
    platform::Locale UserLocale() override { return UserLocaleValue; }
    std::unique_ptr<platform::LanguageLibrary> LoadLanguageLibrary(const std::string& path) override;
    // Code page 1250 and Latin-1 (28591) are mapped; others pass bytes < 0x80 only.
    std::string CodePageToUtf8(const std::string& bytes, int codePage) override;
    std::string Utf8ToCodePage(const std::string& text, int codePage) override;
    int AnsiCodePage() override { return 1250; }
    bool FontExists(const std::string& faceName) override;
    std::vector<std::string> CommandLineArguments() override { return Arguments; }
    void SetClipboardText(const std::string& text) override { Clipboard = text; }
    void ShellOpen(const std::string& target) override { Opened.push_back(target); }
    platform::Rect WorkArea(const std::optional<platform::Rect>& bounds) override;
};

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
    platform::ScopedServices scope_;
};

}  // namespace plg::test
