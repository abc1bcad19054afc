// The Win32 platform services, against the real (Wine) system.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "base/plgError.h"
#include "platform/win32/plgWin32Quit.h"
#include "platform/win32/plgWin32Services.h"
#include "tests/win32/support/plgTestHost.h"
#include "tests/win32/support/plgWinInput.h"

namespace plg::wintest {
namespace {

using platform::Win32Services;

// The text mixes accented letters with an en dash and serves as file name, file content and
// clipboard text. The directory listing and clipboard tests spell it out again as literals, so a
// change here must be made there too.
const std::string kCzech = "Plánování – Žluťoučký kůň";

// A fresh directory under the temp folder, removed with its files.
class TempDir {
public:
    // GetTempPathW ends its path with a backslash, so the name is appended directly. The process
    // id keeps parallel runs apart, but two objects alive in one process would share the
    // directory, so a test holds one at a time.
    TempDir() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        path_ = Utf8(base) + "plg_services_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryW(Wide(path_).c_str(), nullptr);
    }
    // RemoveDirectoryW takes only an empty directory, so the files go first. The search also
    // yields "." and "..", on which DeleteFileW just fails. Subdirectories are not descended into.
    ~TempDir() {
        WIN32_FIND_DATAW data{};
        HANDLE find = FindFirstFileW(Wide(path_ + "\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileW(Wide(path_ + "\\" + Utf8(data.cFileName)).c_str());
            } while (FindNextFileW(find, &data));
            // An open search handle can keep the directory in use, so it is closed before the
            // removal.
            FindClose(find);
        }
        RemoveDirectoryW(Wide(path_).c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class Win32ServicesTest : public ::testing::Test {
protected:
    Win32Services services;
};

TEST_F(Win32ServicesTest, FilesWithCzechNamesRoundTrip) {
    TempDir dir;
    const std::string file = dir.path() + "\\" + kCzech + ".HFMX";
    // The explicit length keeps the embedded zero: 5 letters, the zero, 7 characters and CR LF
    // make 15 bytes. Without it the string would end after "obsah". The zero and the CR LF show
    // that the bytes pass through untranslated.
    const std::string bytes = std::string("obsah\0s nulou\r\n", 15) + kCzech;

    EXPECT_FALSE(services.FileExists(file));
    services.WriteFile(file, bytes);
    EXPECT_TRUE(services.FileExists(file));
    EXPECT_FALSE(services.DirectoryExists(file));
    EXPECT_TRUE(services.DirectoryExists(dir.path()));
    EXPECT_FALSE(services.FileExists(dir.path()));
    EXPECT_EQ(services.ReadFile(file), bytes);
    // A missing file is an empty optional, not an exception and not an empty string.
    EXPECT_EQ(services.ReadFile(dir.path() + "\\chybí.txt"), std::nullopt);

    // The second extension gives the pattern something to leave out.
    services.WriteFile(dir.path() + "\\druhy.HFLX", "");
    std::vector<std::string> listed = services.ListFiles(dir.path(), "*.HFMX");
    EXPECT_EQ(listed, std::vector<std::string>{kCzech + ".HFMX"});
    // The directory is accepted with a trailing backslash too, and the expected list has no "." or
    // "..".
    listed = services.ListFiles(dir.path() + "\\", "*.*");
    // The order of a listing depends on the file system, so it is sorted before comparing.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Plánování – Žluťoučký kůň.HFMX", "druhy.HFLX"}));
}

TEST_F(Win32ServicesTest, ModifiedTimeAndClockAreLocalTime) {
    TempDir dir;
    const std::string file = dir.path() + "\\cas.txt";
    services.WriteFile(file, "x");
    const auto modified = services.FileModifiedTime(file);
    ASSERT_TRUE(modified.has_value());

    // The C library's local time, as days since 1899-12-30.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &t);
    // The C library counts years from 1900 and months from 0, hence the two corrections.
    const double expected = EncodeDateTime(DateParts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                     local.tm_hour, local.tm_min, local.tm_sec, 0});
    // One day is 1.0, so a minute is about 0.0007. That covers the time between the calls, while a
    // result in UTC would be off by the zone's offset, about 0.0417 for a single hour.
    const double minute = 1.0 / 1440.0;
    EXPECT_NEAR(services.Now(), expected, minute);
    EXPECT_NEAR(*modified, expected, minute);
    EXPECT_EQ(services.FileModifiedTime(dir.path()), std::nullopt);
    EXPECT_EQ(services.FileModifiedTime(dir.path() + "\\chybí.txt"), std::nullopt);
}

TEST_F(Win32ServicesTest, WritingWhereNoDirectoryIsFailsWithTheSystemText) {
    const std::string file = "C:\\neexistuje\\" + kCzech + "\\soubor.txt";
    try {
        services.WriteFile(file, "x");
        FAIL() << "no error";
    } catch (const Error& e) {
        const std::string prefix = "Soubor " + file + " nelze zapsat: ";
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix. The rest is the system's own wording, which varies with its language; only its
        // presence is checked.
        EXPECT_EQ(e.Message().rfind(prefix, 0), 0u) << e.Message();
        EXPECT_GT(e.Message().size(), prefix.size()) << "no system text";
    }
}

TEST_F(Win32ServicesTest, CodePage1250RoundTripsCzech) {
    // "Žluťoučký kůň" in Windows-1250.
    const std::string cp1250 = "\x8Elu\x9Do\x75\xE8k\xFD k\xF9\xF2";
    EXPECT_EQ(services.Utf8ToCodePage("Žluťoučký kůň", 1250), cp1250);
    EXPECT_EQ(services.CodePageToUtf8(cp1250, 1250), "Žluťoučký kůň");
    // What the code page lacks becomes '?'.
    EXPECT_EQ(services.Utf8ToCodePage("Kůň 日本", 1250), "K\xF9\xF2 ??");
    // 65001 is UTF-8 itself, so the text must come back unchanged.
    EXPECT_EQ(services.Utf8ToCodePage(kCzech, 65001), kCzech);
    EXPECT_EQ(services.CodePageToUtf8("", 1250), "");
}

TEST_F(Win32ServicesTest, MissingLanguageLibraryFailsWithTheSystemText) {
    const std::string path = "C:\\neexistuje\\PlugVorlenPlanPraceLng2.DLL";
    try {
        services.LoadLanguageLibrary(path);
        FAIL() << "no error";
    } catch (const Error& e) {
        const std::string prefix = "Knihovnu " + path + " nelze načíst: ";
        EXPECT_EQ(e.Message().rfind(prefix, 0), 0u) << e.Message();
        EXPECT_GT(e.Message().size(), prefix.size()) << "no system text";
    }
}

TEST_F(Win32ServicesTest, LanguageLibraryWithoutTheExportsAnswersNothing) {
    // Any DLL will do: kernel32 has none of the language exports.
    std::unique_ptr<platform::LanguageLibrary> lib = services.LoadLanguageLibrary("kernel32.dll");
    ASSERT_TRUE(lib);
    EXPECT_FALSE(lib->HasExport("CtiOznamID"));
    // An export that does exist shows that the refusal above comes from a real lookup.
    EXPECT_TRUE(lib->HasExport("GetACP"));
    int32_t cp = 0;
    EXPECT_EQ(lib->CallAnsi("CtiOznamID", 1), std::nullopt);
    EXPECT_EQ(lib->CallAnsiCodePage("TranslateCP", 1, cp), std::nullopt);
    EXPECT_EQ(lib->CallWide("TranslateW", 1), std::nullopt);
}

TEST_F(Win32ServicesTest, ModulePathIsThisModule) {
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    EXPECT_EQ(services.ModulePath(), Utf8(std::wstring(exe, n)));
    // This ties the test to the name of its executable; renaming the target means changing it
    // here.
    EXPECT_NE(services.ModulePath().find("plg_win32_services_tests.exe"), std::string::npos);
}

// The vector travels through the LPARAM, and a nonzero return keeps the enumeration going.
int CALLBACK CollectFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM faces) {
    reinterpret_cast<std::vector<std::wstring>*>(faces)->push_back(lf->lfFaceName);
    return 1;
}

// Every face name the screen device offers.
std::vector<std::wstring> ScreenFaces() {
    std::vector<std::wstring> faces;
    LOGFONTW lf{};
    // With this character set and an empty face name the enumeration covers all fonts, and a face
    // may repeat once per character set.
    lf.lfCharSet = DEFAULT_CHARSET;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &lf, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, dc);
    return faces;
}

TEST_F(Win32ServicesTest, FontsPresentOnTheScreenAreFound) {
    // Which fonts a Wine prefix has depends on the machine; take its own.
    const std::vector<std::wstring> faces = ScreenFaces();
    ASSERT_FALSE(faces.empty());
    for (const std::wstring& face : {faces.front(), faces.back()}) {
        // Names beginning with "@" are the variants for vertical writing.
        if (face.empty() || face[0] == L'@') continue;
        EXPECT_TRUE(services.FontExists(Utf8(face))) << Utf8(face);
    }
    EXPECT_FALSE(services.FontExists("Neexistující písmo"));
    EXPECT_FALSE(services.FontExists(""));
    // LOGFONTW holds at most 31 characters of a face name, so 40 cannot fit.
    EXPECT_FALSE(services.FontExists(std::string(40, 'A')));
}

TEST_F(Win32ServicesTest, ClipboardGetsCzechText) {
    services.SetClipboardText(kCzech);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text), L"Plánování – Žluťoučký kůň");
    // The clipboard owns the memory, so it is unlocked but not freed.
    GlobalUnlock(data);
    CloseClipboard();
}

TEST_F(Win32ServicesTest, WorkAreaOfARectangleOffEveryMonitorIsThePrimaryOne) {
    const platform::Rect primary = services.WorkArea(std::nullopt);
    EXPECT_GT(primary.Width(), 0);
    EXPECT_GT(primary.Height(), 0);
    EXPECT_EQ(services.WorkArea(platform::Rect{-100000, -100000, -99990, -99990}), primary);
    // The primary monitor starts at 0,0, so this small rectangle lies on it.
    EXPECT_EQ(services.WorkArea(platform::Rect{10, 10, 200, 100}), primary);
}

TEST_F(Win32ServicesTest, UserLocaleHasSeparatorsAndDateFormat) {
    const platform::Locale l = services.UserLocale();
    EXPECT_FALSE(l.DecimalSeparator.empty());
    EXPECT_FALSE(l.ShortDateFormat.empty());
    EXPECT_NE(l.ShortDateFormat.find('y'), std::string::npos);
}

// ---- ending the host ----

// Without a main window of this process the calling thread (the host's main
// one, for an in-process call) is asked to quit, once.
TEST_F(Win32ServicesTest, QuitWithoutAHostWindowOfThisProcessGoesToTheCallingThread) {
    const win32::Window ownWindow = CreateHostWindow();
    const HWND own = ownWindow.Get();
    ASSERT_NE(own, nullptr);
    // The temporary window dies at the end of this statement, leaving a stale handle.
    const HWND destroyed = CreateHostWindow().Get();  // gone with its owner at once
    HWND foreign = GetDesktopWindow();
    DWORD foreignProcess = 0;
    GetWindowThreadProcessId(foreign, &foreignProcess);
    ASSERT_NE(foreignProcess, GetCurrentProcessId()) << "the desktop window must be another program's";
    const struct {
        const char* name;
        HWND window;
    } cases[] = {{"a window of this thread", own},
                 {"no window", nullptr},
                 {"a destroyed window", destroyed},
                 {"another program's window", foreign}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(win32::PostQuitToOwnerThread(c.window), GetCurrentThreadId());
        // Exactly one quit must arrive for each case, whichever window was passed.
        EXPECT_EQ(TakeQuitMessages(), 1);
    }
}

// A host whose main window runs on another thread of the process: the loop
// of its own, which ends on the quit alone (or on a rescue after a failure).
constexpr UINT kRescue = WM_APP + 1;
struct HostThread {
    // Manual reset, initially unset. The window field is written before the event is set and read
    // only after the wait.
    win32::KernelHandle ready{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HWND window = nullptr;
    bool quit = false;
};

DWORD WINAPI RunHostThread(void* p) {
    auto& h = *static_cast<HostThread*>(p);
    // A window belongs to the thread that creates it and must be destroyed there, so it lives
    // inside this function.
    const win32::Window window = CreateHostWindow();
    h.window = window.Get();
    SetEvent(h.ready.Get());
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0 && msg.message != kRescue) DispatchMessageW(&msg);
    // GetMessageW gives 0 only for WM_QUIT; an error gives -1, and the rescue message leaves it
    // positive.
    h.quit = got == 0;
    return 0;
}

TEST_F(Win32ServicesTest, QuitGoesToTheThreadOwningTheHostWindow) {
    HostThread host;
    DWORD threadId = 0;
    const win32::KernelHandle thread(CreateThread(nullptr, 0, &RunHostThread, &host, 0, &threadId));
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(host.ready.Get(), 10000), WAIT_OBJECT_0);
    ASSERT_NE(host.window, nullptr);

    EXPECT_EQ(win32::PostQuitToOwnerThread(host.window), threadId);
    if (WaitForSingleObject(thread.Get(), 10000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the host thread's loop went on";
        PostThreadMessageW(threadId, kRescue, 0, 0);
        // The thread uses the host structure on this stack, so the test must not return before it
        // has ended.
        WaitForSingleObject(thread.Get(), INFINITE);
    }
    EXPECT_TRUE(host.quit);
    // The quit went to the other thread alone; this one's queue holds none.
    EXPECT_EQ(TakeQuitMessages(), 0);
}

}  // namespace
}  // namespace plg::wintest
