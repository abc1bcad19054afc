// The About dialog and work assignment through the built DLL. The host asks
// for About from its plug-in browse: the dialog opens as a real window over
// the host, Alt+2 switches to the logo sheet, Escape closes it. From the
// host's browse of order operations, "Přiřazení práce..." opens the dialog,
// the user types an employee number and a quantity, and Enter saves the plan
// batch. Screenshots of both dialogs are left in the build folder.

// The host models come first: the Windows headers would turn their names into macros.
#include "tests/support/NapojHost.h"
#include "tests/support/PrirazeniTexty.h"
#include "tests/support/RunTexty.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/win32/support/plgScreenshot.h"
#include "tests/win32/support/plgTestHost.h"
#include "tests/win32/support/plgWinInput.h"

#include <commctrl.h>

namespace plg::wintest {
namespace {

using com::ComPtr;
using test::FakeTable;

// Reads the first two columns of one row. The message carries a pointer to a local buffer, which
// works because the list belongs to this same process and SendMessageW returns only after the text
// is copied.
std::vector<std::wstring> Row(HWND list, int item) {
    std::vector<std::wstring> out;
    for (int sub = 0; sub < 2; ++sub) {
        // Emptied for each column, so a row or column that does not exist yields an empty string
        // and not the text read before.
        wchar_t text[256] = L"";
        LVITEMW lv{};
        lv.iSubItem = sub;
        lv.pszText = text;
        lv.cchTextMax = 256;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
        out.push_back(text);
    }
    return out;
}

// Returns the first child whose class matches, or null. The comparison ignores case because
// Windows treats class names that way.
HWND ChildOfClass(HWND form, const wchar_t* className) {
    for (HWND c : Children(form))
        if (!lstrcmpiW(ClassOf(c).c_str(), className)) return c;
    return nullptr;
}

bool Screenshot(HWND form, const char* variable) {
    // Paints what is still pending, so the picture shows the current state and not the one before
    // the last key.
    UpdateWindow(form);
    const char* path = std::getenv(variable);
    if (!path) {
        // A missing variable fails the test instead of skipping the picture.
        ADD_FAILURE() << variable << " is not set";
        return false;
    }
    const bool ok = SaveWindowPng(form, FromUnixPath(path));
    EXPECT_TRUE(ok) << "no screenshot written to " << path;
    if (ok) std::printf("screenshot: %s\n", path);
    return ok;
}

class HostWindow : public ::testing::Test {
protected:
    void SetUp() override {
        hostWindow = CreateHostWindow();
        owner = hostWindow.Get();
        ASSERT_NE(owner, nullptr);
        test::FakeHelios& h = host->Fake();
        h.OnQuery(test::kLegislativaSQL, FakeTable::Scalar(0));
        h.MainWindowHandle = reinterpret_cast<intptr_t>(owner);
    }
    void TearDown() override {
        hostWindow.Reset();
    }

    // Runs the plug-in while the scripted user works. Start must come before Run, because Run does
    // not return until the dialog has closed, and the steps have to act in the meantime. The error
    // description is kept for the failure messages of the tests.
    HRESULT Spust(User& user) {
        user.Start();
        const HRESULT hr = plugin->Run(host.Get());
        user.Stop();
        description = TakeErrorDescription();
        return hr;
    }

    PluginDll dll;
    ComPtr<com::IHePlugin3> plugin = dll.CreatePlugin();
    ComPtr<TestHelios> host = TestHelios::Create();
    win32::Window hostWindow;  // the host's main window, the owner of the forms
    HWND owner = nullptr;
    std::string description;
};

TEST_F(HostWindow, AboutOpensAsARealWindowAndAltTwoShowsTheLogoSheet) {
    ASSERT_TRUE(plugin);
    test::FakeHelios& h = host->Fake();
    h.BrowseNumber = 871;
    h.ExtKomID = -2;
    h.OnQuery(test::kVerzeSQL, FakeTable({{"010220210212", 0}}));
    const wchar_t* caption = L"O pluginu... [Tarvelo]";
    // Declared outside the steps because each step is a separate call and later ones need the
    // windows found by the first. An ASSERT inside a step leaves only that step, not the test.
    HWND form = nullptr, tabs = nullptr;
    bool shot = false, logoShot = false;
    User user;
    user.Until([&] { return FindWindowW(L"plgForm", caption) != nullptr; })
        .Then([&] {
            form = FindWindowW(L"plgForm", caption);
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(IsWindowVisible(form));
            EXPECT_EQ(GetWindow(form, GW_OWNER), owner);
            HWND list = ChildOfClass(form, WC_LISTVIEWW);
            tabs = ChildOfClass(form, WC_TABCONTROLW);
            ASSERT_NE(list, nullptr);
            ASSERT_NE(tabs, nullptr);
            EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(Row(list, 0), (std::vector<std::wstring>{L"PLUGIN", L""}));
            EXPECT_EQ(Row(list, 1), (std::vector<std::wstring>{L"Název", L"Tarvelo"}));
            // The version text 010220210212 is cut into 01, 02, 2021 and 0212; the first two lose
            // their leading zero, the last keeps it.
            EXPECT_EQ(Row(list, 5), (std::vector<std::wstring>{L"Instalovaná verze", L"1.2.2021.0212 (ERROR)"}));
            shot = Screenshot(form, "PLG_ABOUT_SCREENSHOT");
            // The key is the last act of the step; its effect is checked in the next one, after
            // the dialog has had a chance to handle it.
            AltKey('2');
        })
        .Then([&] {
            EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1) << "Alt+2 selects the logo sheet";
            logoShot = Screenshot(form, "PLG_ABOUT_LOGO_SCREENSHOT");
            Key(VK_ESCAPE);
        });
    const HRESULT hr = Spust(user);
    EXPECT_EQ(hr, S_OK) << description;
    // Most checks live inside the steps, so a run that ended early would otherwise pass without
    // having made them.
    EXPECT_TRUE(user.Done()) << "the run ended before every step ran";
    EXPECT_EQ(FindWindowW(L"plgForm", caption), nullptr) << "Escape closes the dialog";
    // The front element is read only when the check fails, and then the list is not empty.
    EXPECT_TRUE(h.Errors.empty()) << h.Errors.front();
    EXPECT_TRUE(shot);
    EXPECT_TRUE(logoShot);
}

TEST_F(HostWindow, WorkAssignmentFromTheOperationsBrowseSavesThePlanBatch) {
    ASSERT_TRUE(plugin);
    using namespace test::prirazeni;
    test::FakeHelios& h = host->Fake();
    h.OnQuery(test::kVerzeSQL, FakeTable({{"020020210212", 1}}));
    h.OnQuery(kGuidSQL, FakeTable::Scalar("02E83305-6654-468A-8A27-22852A58BEA9"));
    h.OnQuery(kProceduraSQL, FakeTable::Scalar(0));
    h.ExtKomID = 52;
    h.BrowseNumber = 11051;
    h.CurrentID = 900;
    test::NapojData(h);
    h.OnQuery(SqlKontrola(900), FakeTable({{"6;", 4, true, 7}}));
    h.OnQuery(SqlOperace(900), FakeTable({{"A12345B", 300, "  20", "Soustružení", 10, 20, "A", 1234}}));
    // The server saves the row: no check refused, nothing is left.
    h.OnQuery(SqlUlozeni(7, 105, 300, 20, "N'A'", "4"), FakeTable({{0, 0}}));

    const wchar_t* caption = L"Přiřazení označené operace k zaměstnanci";
    HWND form = nullptr, cislo = nullptr;
    bool shot = false;
    User user;
    user.Until([&] { return FindWindowW(L"plgForm", caption) != nullptr; })
        .Then([&] {
            form = FindWindowW(L"plgForm", caption);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(GetWindow(form, GW_OWNER), owner);
            cislo = GetFocus();
            Keys("12");
        })
        .Then([&] {
            EXPECT_EQ(Text(cislo), L"12");
            Key(VK_TAB);  // the binding finds employee 12 on leaving
        })
        .Then([&] {
            // The surname and first name are filled in by the binding: the quantity is next.
            EXPECT_EQ(ClassOf(GetFocus()), L"Edit");
            EXPECT_EQ(Text(GetFocus()), L"");
            Keys("4");
        })
        .Then([&] {
            shot = Screenshot(form, "PLG_PRIRAZENI_SCREENSHOT");
            EXPECT_TRUE(test::plan::Davky(h).empty());
            Key(VK_RETURN);
        });
    const HRESULT hr = Spust(user);
    EXPECT_EQ(hr, S_OK) << description;
    EXPECT_TRUE(user.Done()) << "the run ended before every step ran";
    EXPECT_TRUE(h.Errors.empty()) << h.Errors.front();
    EXPECT_TRUE(h.ExecTexts().empty());
    const std::vector<std::string> davky = test::plan::Davky(h);
    ASSERT_EQ(davky, (std::vector<std::string>{SqlUlozeni(7, 105, 300, 20, "N'A'", "4")}));
    std::string zobrazeni = davky[0];
    for (char& c : zobrazeni)
        if (c == '\r') c = '\n';
    std::printf("the plan batch the host ran:\n%s\n", zobrazeni.c_str());
    EXPECT_EQ(h.Refreshes, (std::vector<bool>{true}));
    EXPECT_EQ(FindWindowW(L"plgForm", caption), nullptr) << "OK closes the dialog";
    EXPECT_TRUE(shot);
}

}  // namespace
}  // namespace plg::wintest
