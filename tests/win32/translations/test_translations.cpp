// The translation dialog through the built DLL against the test portal on
// loopback: the host's plug-in browse asks for the language files (-6), the
// dialog opens over the host's window, the password is typed (masked, then
// shown and masked again), the folder is chosen in the shell's folder
// browser, OK fetches both languages into it; sending (-5) with the plug-in's
// own table adds its notice and connects nowhere, and the rows of a test
// table go out through the same WinHTTP, XmlLite and CryptoAPI services.
// The run leaves screenshots of the dialog in the build folder.

// The portable headers come first: the Windows headers would turn their names into macros.
#include "tests/support/Base64Contract.h"
#include "tools/FakeHelios.h"
#include "tests/support/RunTexty.h"
#include "translations/plgPreklady.h"
#include "translations/wsTranslationPortal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/plgKonfigBase.h"
#include "platform/plgService.h"
#include "platform/win32/plgWin32Net.h"
#include "platform/win32/plgWin32Services.h"
#include "tests/win32/support/plgScreenshot.h"
#include "tests/win32/support/plgTestHost.h"
#include "tests/win32/support/plgWinInput.h"

#include <commctrl.h>
#define PSAPI_VERSION 2  // GetProcessMemoryInfo from kernel32
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plg::wintest {
namespace {

using com::ComPtr;
using test::FakeTable;

const wchar_t* const kKlic = L"Software\\PlugVorlenPlanPrace\\Preklady";
const std::string kNamespace = "http://preklady.test/ws/";
// Kept in read-only memory only: the last test looks for it in the process's writable memory.
constexpr wchar_t kHeslo[] = L"tajneheslo42";
constexpr char kHesloUtf8[] = "tajneheslo42";

HWND WithText(HWND form, const std::wstring& text) {
    for (HWND c : Children(form))
        if (Text(c) == text) return c;
    return nullptr;
}

// The edits of the dialog by their style: the password, the folder (it has
// its ellipsis button as a child) and the memo.
struct Edits {
    HWND Heslo = nullptr, Cesta = nullptr, Memo = nullptr;
};
Edits FindEdits(HWND form) {
    Edits e;
    for (HWND c : Children(form)) {
        if (lstrcmpiW(ClassOf(c).c_str(), L"Edit") != 0) continue;
        const LONG style = GetWindowLongW(c, GWL_STYLE);
        if (style & ES_MULTILINE)
            e.Memo = c;
        else if (GetWindow(c, GW_CHILD))
            e.Cesta = c;
        else
            e.Heslo = c;
    }
    return e;
}

// Characters as the keyboard's translation delivers them, into the edit.
void TypeInto(HWND edit, const std::wstring& text) {
    SetFocus(edit);
    Chars(text);
}
// The same without a copy of the text anywhere.
void TypeInto(HWND edit, const wchar_t* text) {
    SetFocus(edit);
    for (; *text; ++text) PostMessageW(edit, WM_CHAR, *text, 1);
}
// Whether the edit holds the text, read into a buffer that is wiped after.
bool Holds(HWND edit, const wchar_t* text) {
    wchar_t buffer[64] = L"";
    GetWindowTextW(edit, buffer, 64);
    const bool same = lstrcmpW(buffer, text) == 0;
    SecureZeroMemory(buffer, sizeof buffer);
    return same;
}

void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// Percent of the window's pixels on the screen that have the button face colour.
int FacePixels(HWND window) {
    RedrawWindow(GetParent(window), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r;
    GetWindowRect(window, &r);
    HDC screen = GetDC(nullptr);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int all = 0, same = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x, ++all)
            if (GetPixel(screen, x, y) == face) ++same;
    ReleaseDC(nullptr, screen);
    return all ? same * 100 / all : 0;
}

// The caption of the folder selected in the shell's folder browser.
std::wstring SelectedFolder(HWND browser) {
    HWND tree = nullptr;
    for (HWND c : Children(browser))
        if (ClassOf(c) == WC_TREEVIEWW) tree = c;
    if (!tree) return L"";
    const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return L"";
    wchar_t text[MAX_PATH] = L"";
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::vector<std::string> PortalLog() {
    std::vector<std::string> lines;
    std::ifstream in(Env("PLG_PORTAL_LOG"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void SetSetting(const wchar_t* name, const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKlic, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring w = Wide(value);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()),
                   static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

class TranslationDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Env("PLG_PORTAL_URL").empty()) << "the test portal did not start this test";
        SetSetting(L"Adresa", Env("PLG_PORTAL_URL"));
        SetSetting(L"Namespace", kNamespace);
        hostWindow = CreateHostWindow();
        owner = hostWindow.Get();
        ASSERT_NE(owner, nullptr);
        test::FakeHelios& h = host->Fake();
        h.StrictQueries = false;
        h.OnQuery(test::kLegislativaSQL, FakeTable::Scalar(0));
        h.BrowseNumber = 871;
        h.MainWindowHandle = reinterpret_cast<intptr_t>(owner);
    }
    void TearDown() override {
        hostWindow.Reset();
    }

    HRESULT Run(User& user) {
        user.Start();
        const HRESULT hr = plugin->Run(host.Get());
        user.Stop();
        return hr;
    }

    PluginDll dll;
    ComPtr<com::IHePlugin3> plugin = dll.CreatePlugin();
    ComPtr<TestHelios> host = TestHelios::Create();
    win32::Window hostWindow;  // the host's main window, the owner of the forms
    HWND owner = nullptr;
};

TEST_F(TranslationDialog, FetchesBothLanguageFilesIntoTheFolderChosenInTheShellsBrowser) {
    ASSERT_TRUE(plugin);
    const std::wstring folder = FromUnixPath(Env("PLG_TRANSLATIONS_OUT"));
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file2 = folder + L"\\PlugVorlenPlanPraceLng2.zip";
    const std::wstring file1031 = folder + L"\\PlugVorlenPlanPraceLng1031.zip";
    DeleteFileW(file1031.c_str());
    {
        // An older file of language 2 is replaced.
        HANDLE f = CreateFileW(file2.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        WriteFile(f, "an older and longer file of language 2", 38, &n, nullptr);
        CloseHandle(f);
    }
    host->Fake().ExtKomID = -6;
    const std::string shots = Env("PLG_TRANSLATIONS_SCREENSHOT");

    HWND form = nullptr, browser = nullptr;
    Edits e;
    std::wstring memo;
    bool shot1 = false, shot2 = false;
    User user;
    user.Until([] { return FindWindowW(L"plgForm", nullptr) != nullptr; })
        .Then([&] {
            form = FindWindowW(L"plgForm", L"PlugVorlenPlanPrace");
            ASSERT_NE(form, nullptr) << "the dialog's caption is the system name";
            EXPECT_EQ(GetWindow(form, GW_OWNER), owner);
            e = FindEdits(form);
            ASSERT_NE(e.Heslo, nullptr);
            ASSERT_NE(e.Cesta, nullptr);
            ASSERT_NE(e.Memo, nullptr);
            EXPECT_EQ(GetFocus(), e.Heslo) << "the dialog opens in the password";
            EXPECT_NE(WithText(form, L"Heslo:"), nullptr);
            EXPECT_NE(WithText(form, L"Adresář pro uložení jazykových DLL:"), nullptr);
            EXPECT_NE(WithText(form, L"Výsledek:"), nullptr);
            EXPECT_NE(WithText(form, L"Storno"), nullptr);
            EXPECT_TRUE(GetWindowLongW(e.Memo, GWL_STYLE) & ES_READONLY);
            EXPECT_TRUE(GetWindowLongW(e.Memo, GWL_STYLE) & WS_VSCROLL);
            EXPECT_EQ(SendMessageW(e.Heslo, EM_GETPASSWORDCHAR, 0, 0), L'*');
            TypeInto(e.Heslo, kHeslo);
        })
        .Then([&] {
            EXPECT_TRUE(Holds(e.Heslo, kHeslo));
            Click(WithText(form, L"Zobrazit heslo"));
        })
        .Until([&] { return SendMessageW(e.Heslo, EM_GETPASSWORDCHAR, 0, 0) == 0; })
        .Then([&] {
            shot1 = SaveWindowPng(form, FromUnixPath(shots + "_password_shown.png"));
            Click(WithText(form, L"Zobrazit heslo"));
        })
        .Until([&] { return SendMessageW(e.Heslo, EM_GETPASSWORDCHAR, 0, 0) == L'*'; })
        .Then([&] {
            // The folder typed so far is where the browser starts; its OK gives it back.
            TypeInto(e.Cesta, folder);
        })
        .Then([&] {
            ClickCenter(GetWindow(e.Cesta, GW_CHILD));
        })
        // The dialog hands the typed folder to the browser when the browser initialises.
        // Wine's browser now and then stops short of it there on a busy machine (at "(Z:)");
        // a user then points it there again through the browser's own message, which has
        // selected the folder when it returns.
        .Until([&] {
            for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
                if (ClassOf(w) == L"#32770" && IsWindowVisible(w) &&
                    WithText(w, L"Adresář pro uložení jazykových DLL"))
                    browser = w;
            return browser != nullptr;
        })
        .Then([&] {
            for (int i = 0; i < 3 && SelectedFolder(browser) != L"languages"; ++i)
                SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
            EXPECT_EQ(Utf8(SelectedFolder(browser)), "languages") << "the browser did not select the typed folder";
            SaveWindowPng(browser, FromUnixPath(shots + "_folder_browser.png"));
            PostMessageW(browser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(browser, IDOK)));
        })
        .Until([&] { return !IsWindow(browser); })
        .Then([&] {
            if (lstrcmpiW(Text(e.Cesta).c_str(), folder.c_str()) != 0) {
                // Nothing is fetched into a folder the test did not mean.
                ADD_FAILURE() << "the folder browser gave " << Utf8(Text(e.Cesta));
                Click(WithText(form, L"Storno"));
                return;
            }
            // A folder longer than the edit leaves its ellipsis button on the screen.
            EXPECT_GT(FacePixels(GetWindow(e.Cesta, GW_CHILD)), 50) << "the text was painted over the button";
            Click(WithText(form, L"OK"));
        })
        .Until([&] { return WithText(form, L"Zavřít") != nullptr; })
        .Then([&] {
            memo = Text(e.Memo);
            HWND ok = WithText(form, L"OK");
            EXPECT_TRUE(!ok || !IsWindowVisible(ok)) << "OK is hidden after the transfer";
            shot2 = SaveWindowPng(form, FromUnixPath(shots + ".png"));
            Click(WithText(form, L"Zavřít"));
        });
    EXPECT_EQ(Run(user), S_OK) << TakeErrorDescription();
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(host->Fake().Errors.empty()) << host->Fake().Errors.front();
    EXPECT_TRUE(shot1);
    EXPECT_TRUE(shot2);

    platform::Win32Services files;
    EXPECT_EQ(files.ReadFile(Utf8(file2)), std::string("PK\x03\x04\x14\0\0\0\x08\0\0\0\0\0\xde\xad\xbe\xef\0\xff", 20));
    EXPECT_EQ(files.ReadFile(Utf8(file1031)), std::string("PK\x03\x04\x01\x02\x03\x04\x05\x06\x07\x08\x09", 13));
    EXPECT_EQ(memo, L"English (2)\r\n" + file2 + L" (20 bytes)\r\n\r\nDeutsch (1031)\r\n" + file1031 +
                        L" (13 bytes)\r\n\r\n");
    EXPECT_EQ(PortalLog(), (std::vector<std::string>{"Login LoginName=PlugVorlenPlanPrace ApiVer=2 Password=ok",
                                                     "GetLanguages",
                                                     "GetLanguageFile Language=2 Typ=HeliosOrangePluginLangDll",
                                                     "GetLanguageFile Language=1031 Typ=HeliosOrangePluginLangDll",
                                                     "Logoff"}));
    for (const std::string& line : PortalLog()) EXPECT_EQ(line.find(kHesloUtf8), std::string::npos);
}

TEST_F(TranslationDialog, SendingWithThePluginsOwnTableAddsTheNoticeAndConnectsNowhere) {
    ASSERT_TRUE(plugin);
    const size_t before = PortalLog().size();
    host->Fake().ExtKomID = -5;
    HWND form = nullptr;
    std::wstring memo;
    User user;
    user.Until([] { return FindWindowW(L"plgForm", nullptr) != nullptr; })
        .Then([&] {
            form = FindWindowW(L"plgForm", L"PlugVorlenPlanPrace");
            ASSERT_NE(form, nullptr);
            const Edits e = FindEdits(form);
            EXPECT_EQ(e.Cesta == nullptr || !IsWindowVisible(e.Cesta), true) << "no folder for sending";
            TypeInto(e.Heslo, kHeslo);
        })
        .Then([&] { Click(WithText(form, L"OK")); })
        .Until([&] { return WithText(form, L"Zavřít") != nullptr; })
        .Then([&] {
            memo = Text(FindEdits(form).Memo);
            Click(WithText(form, L"Zavřít"));
        });
    EXPECT_EQ(Run(user), S_OK) << TakeErrorDescription();
    EXPECT_EQ(memo, L"Plugin neobsahuje žádné hlášky!\r\n");
    EXPECT_EQ(PortalLog().size(), before) << "nothing went to the portal";
}

// The private writable memory of the process (heaps, stacks, the DLL's
// allocations), searched for the bytes.
bool InMemory(const void* needle, size_t length) {
    MEMORY_BASIC_INFORMATION m{};
    for (auto* at = static_cast<const char*>(nullptr); VirtualQuery(at, &m, sizeof m) == sizeof m;
         at = static_cast<const char*>(m.BaseAddress) + m.RegionSize) {
        const bool writable = m.State == MEM_COMMIT && m.Type == MEM_PRIVATE &&
                              (m.Protect & (PAGE_READWRITE | PAGE_WRITECOPY)) && !(m.Protect & PAGE_GUARD);
        if (!writable) continue;
        const auto* base = static_cast<const char*>(m.BaseAddress);
        for (size_t i = 0; i + length <= m.RegionSize; ++i)
            if (base[i] == *static_cast<const char*>(needle) && memcmp(base + i, needle, length) == 0) return true;
    }
    return false;
}

size_t PeakPrivateBytes() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return c.PeakPagefileUsage;
}

// The private memory the process has committed now (heaps and the like).
size_t CommittedPrivate() {
    size_t sum = 0;
    MEMORY_BASIC_INFORMATION m{};
    for (auto* at = static_cast<const char*>(nullptr); VirtualQuery(at, &m, sizeof m) == sizeof m;
         at = static_cast<const char*>(m.BaseAddress) + m.RegionSize)
        if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE) sum += m.RegionSize;
    return sum;
}

// One dialog against the portal's hostile answers (chosen by the address's
// path): base64 with junk is refused and the old file stays, a 400 MB answer
// is cut at its bound in bounded memory, and Storno stops a trickling answer
// while the dialog keeps answering; after it, no copy of the password is
// left in the process.
TEST_F(TranslationDialog, HostileAnswersAreRefusedStornoStopsATrickleAndThePasswordStaysNowhere) {
    ASSERT_TRUE(plugin);
    const std::wstring folder = FromUnixPath(Env("PLG_TRANSLATIONS_OUT")) + L"_hostile";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file2 = folder + L"\\PlugVorlenPlanPraceLng2.zip";
    {
        HANDLE f = CreateFileW(file2.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        WriteFile(f, "the old file", 12, &n, nullptr);
        CloseHandle(f);
    }
    const std::string portal = Env("PLG_PORTAL_URL");
    SetSetting(L"Adresa", portal + "/hostile/junk_base64");
    host->Fake().ExtKomID = -6;
    HWND form = nullptr;
    Edits e;
    std::wstring memoJunk, memoStopped, progress;
    size_t peakBefore = 0, peakAfter = 0, committedBefore = 0, committedMax = 0;
    DWORD clicked = 0, ended = 0;
    auto errors = [&] { return host->Fake().Errors.size(); };
    User user;
    user.Until([] { return FindWindowW(L"plgForm", nullptr) != nullptr; })
        .Then([&] {
            form = FindWindowW(L"plgForm", L"PlugVorlenPlanPrace");
            ASSERT_NE(form, nullptr);
            e = FindEdits(form);
            TypeInto(e.Heslo, kHeslo);
        })
        .Then([&] { TypeInto(e.Cesta, folder); })
        .Then([&] { Click(WithText(form, L"OK")); })
        .Until([&] { return errors() == 1; })
        .Then([&] {
            EXPECT_TRUE(InMemory(kHeslo, sizeof kHeslo - sizeof(wchar_t))) << "the scan finds it in the edit";
            memoJunk = Text(e.Memo);
            SetSetting(L"Adresa", portal + "/hostile/huge_file");
            peakBefore = PeakPrivateBytes();
            committedBefore = committedMax = CommittedPrivate();
            Click(WithText(form, L"OK"));
        })
        // Sampled at every tick of the user's timer while the answer comes.
        .Until([&] {
            committedMax = std::max(committedMax, CommittedPrivate());
            return errors() == 2;
        })
        .Then([&] {
            peakAfter = PeakPrivateBytes();
            SetSetting(L"Adresa", portal + "/hostile/trickle");
            Click(WithText(form, L"OK"));
        })
        // The user's steps keep coming while the file trickles in: the dialog answers.
        .Until([&] { return Text(e.Memo).find(L"(přijato ") != std::wstring::npos; })
        .Then([&] {
            progress = Text(e.Memo);
            clicked = GetTickCount();
            Click(WithText(form, L"Storno"));
        })
        .Until([&] { return Text(e.Memo).find(L"zrušen") != std::wstring::npos; })
        .Then([&] {
            ended = GetTickCount();
            memoStopped = Text(e.Memo);
            HWND ok = WithText(form, L"OK");
            EXPECT_TRUE(ok && IsWindowVisible(ok) && IsWindowEnabled(ok)) << "a stopped transfer can be tried again";
            Click(WithText(form, L"Storno"));
        });
    EXPECT_EQ(Run(user), S_OK) << TakeErrorDescription();
    EXPECT_TRUE(user.Done());
    SetSetting(L"Adresa", portal);

    EXPECT_EQ(host->Fake().Errors,
              (std::vector<std::string>{
                  "Odpověď překladového portálu je chybná: pole GetLanguageFileResult nemá platný obsah base64 "
                  "(UEsDBAAA-this is not base64 at all !!).",
                  "Odpověď překladového portálu na GetLanguageFile je delší než 16777216 bajtů; přenos byl ukončen a "
                  "nic z ní nebylo použito."}));
    EXPECT_EQ(memoJunk, L"English (2)\r\n");
    EXPECT_EQ(progress.rfind(L"English (2)\r\nEnglish (2)\r\nEnglish (2)\r\n(přijato ", 0), 0u) << Utf8(progress);
    EXPECT_EQ(memoStopped,
              L"English (2)\r\nEnglish (2)\r\nEnglish (2)\r\nPřenos byl zrušen (Storno) během volání GetLanguageFile.\r\n");
    platform::Win32Services files;
    EXPECT_EQ(files.ReadFile(Utf8(file2)), "the old file");
    EXPECT_FALSE(files.FileExists(Utf8(folder + L"\\PlugVorlenPlanPraceLng1031.zip")));
    const auto log = PortalLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Logoff");
    std::printf("[ hostile ] the 400 MB answer: peak private bytes %.1f MB before, %.1f MB after; committed private "
                "memory %.1f MB before, at most %.1f MB while it came\n",
                peakBefore / 1048576.0, peakAfter / 1048576.0, committedBefore / 1048576.0, committedMax / 1048576.0);
    std::printf("[ hostile ] Storno: the memo said the transfer was stopped %lu ms after the click\n",
                static_cast<unsigned long>(ended - clicked));
    EXPECT_LT(peakAfter - peakBefore, size_t{150} << 20);
    EXPECT_LT(committedMax - committedBefore, size_t{150} << 20);

    EXPECT_FALSE(InMemory(kHesloUtf8, sizeof kHesloUtf8 - 1)) << "UTF-8";
    EXPECT_FALSE(InMemory(kHeslo, sizeof kHeslo - sizeof(wchar_t))) << "UTF-16";
}

// The same services the DLL installs, here in the test process: the rows of
// a test table of our own go out through WinHTTP, XmlLite and CryptoAPI.
TEST(TranslationServices, TheRowsOfATestTableArePutCheckedAndCommitted) {
    SetSetting(L"Adresa", Env("PLG_PORTAL_URL"));
    SetSetting(L"Namespace", kNamespace);
    platform::Win32Services services;
    platform::ScopedWin32Services useServices(services);
    platform::InstallWin32NetServices();
    const size_t before = PortalLog().size();
    const TplgHlaska vlastni[] = {
        {173, "Plán práce", "Plán práce SK", 5000173, "", "poznámka", "Work plan", "Arbeitsplan"},
        {174, "Jen česky", "", 5000174, "", "", "", ""},
    };
    std::vector<std::string> radky;
    plgOdesliTexty(vlastni, kHesloUtf8, [&](const std::string& r) { radky.push_back(r); });
    const auto log = PortalLog();
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(before), log.end()),
              (std::vector<std::string>{
                  "Login LoginName=PlugVorlenPlanPrace ApiVer=2 Password=ok",
                  "PutTexts Text ID=5000173 CZ=Plán práce I=poznámka EN=Work plan DE=Arbeitsplan SK=Plán práce SK",
                  "PutTexts Text ID=5000174 CZ=Jen česky", "PutTexts 2", "CheckTexts",
                  "Commit ResolveByDeleting=5000900 ResolveByPreserving=", "Logoff"}));
    EXPECT_EQ(radky, (std::vector<std::string>{"New texts: 2", "Changed texts: 0", "Activated texts: 1",
                                               "Deactivated texts: 1", "InfosChanged texts: 0",
                                               "AuthorsChanged texts: 0", "CategoriesChanged texts: 0"}));
}

TEST(TranslationServices, XmlLiteAndCryptoApiReadWhatTheyShouldAndRefuseTheRest) {
    platform::Win32Xml xml;
    platform::Win32Base64 base64;
    for (const test::Base64Case& c : test::Base64Contract())
        EXPECT_EQ(base64.Decode(c.Text), c.Bytes) << c.Text.substr(0, 40);
    std::string all;
    for (int i = 0; i < 256 * 3 + 1; ++i) all += static_cast<char>(i % 256);
    EXPECT_EQ(base64.Decode(base64.Encode(all)), all);
    EXPECT_EQ(base64.Encode("foob"), "Zm9vYg==");

    const platform::XmlElement e =
        xml.Parse("<?xml version='1.0' encoding='utf-8'?><r xmlns='urn:a' xmlns:b='urn:b'><b:x b:at='1'>"
                  "t&amp;<![CDATA[<c>]]>\xC4\x8D</b:x><y/></r>");
    EXPECT_EQ(e.NamespaceUri, "urn:a");
    ASSERT_EQ(e.Children.size(), 2u);
    EXPECT_EQ(e.Children[0].NamespaceUri, "urn:b");
    EXPECT_EQ(e.Children[0].Text, "t&<c>\xC4\x8D");
    ASSERT_EQ(e.Children[0].Attributes.size(), 1u);
    EXPECT_EQ(e.Children[0].Attributes[0].Value, "1");
    EXPECT_EQ(e.Children[1].LocalName, "y");

    // (Wine's XmlLite lets an undeclared entity pass unexpanded where Windows refuses it; with
    // document types refused, nothing of the sender's can be expanded either way.)
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<a>";
    for (int i = 0; i < 300; ++i) deep += "</a>";
    for (const std::string& doc :
         {std::string("<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaa\">]><l>&a;</l>"), deep,
          std::string("<a><b></a>"), std::string("")})
        EXPECT_THROW(xml.Parse(doc), Error) << doc.substr(0, 60);

    platform::ScopedService<platform::Xml> useXml(xml);
    std::vector<platform::XmlElement> p(1);
    p[0].NamespaceUri = kNamespace;
    p[0].LocalName = "Language";
    p[0].Text = "<2&>";
    const std::string envelope = ws::SoapRequest(kNamespace, "GetTexts", p);
    // Written by XmlLite, read back by it: the same tree.
    const platform::XmlElement back = xml.Parse(envelope);
    EXPECT_EQ(envelope.rfind("<?xml", 0), 0u) << envelope;
    EXPECT_EQ(back.NamespaceUri, ws::kSoap12Namespace);
    ASSERT_EQ(back.Children.size(), 1u);
    ASSERT_EQ(back.Children[0].Children.size(), 1u);
    const platform::XmlElement& op = back.Children[0].Children[0];
    EXPECT_EQ(op.NamespaceUri, kNamespace);
    EXPECT_EQ(op.LocalName, "GetTexts");
    ASSERT_EQ(op.Children.size(), 1u);
    EXPECT_EQ(op.Children[0].NamespaceUri, kNamespace);
    EXPECT_EQ(op.Children[0].Text, "<2&>");
}

}  // namespace
}  // namespace plg::wintest
