// The planning form through the built DLL, as a planner meets it: the host
// runs "Plánování..." on the periods browse, the form opens over the host's
// main window, a scan typed as key messages loads the operation, the
// employee list is coloured by load, a save adds to the plan, and the close
// box ends the run. The host's tables are modelled by the same rules as in
// the headless tests; the checks read the native windows and what the host
// recorded. The run leaves a screenshot of the form in the build folder.

// The host model comes first: the Windows headers would turn its names into macros.
#include "tests/support/PlanHost.h"
#include "tests/support/RunTexty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/win32/support/plgScreenshot.h"
#include "tests/win32/support/plgTestHost.h"
#include "tests/win32/support/plgWinInput.h"

#include <commctrl.h>

namespace plg::wintest {
namespace {

using namespace plg::test::plan;
using com::ComPtr;
using test::FakeTable;

const std::string& kVerzeSQL = test::kVerzeSQL;
const std::string& kGuidSQL = test::kPlanGuidSQL;
const std::string& kProceduraSQL = test::kPlanProceduraSQL;

// The child's rectangle in the form's client coordinates.
RECT RectIn(HWND form, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A form reads as captions with their values to the right: the nearest
// visible window of the class on the caption's row, right of it.
HWND RightOf(HWND form, const std::wstring& caption, const std::wstring& className) {
    HWND label = nullptr;
    for (HWND c : Children(form))
        if (ClassOf(c) == L"Static" && Text(c) == caption) label = c;
    if (!label) {
        ADD_FAILURE() << "no caption " << Utf8(caption);
        return nullptr;
    }
    const RECT l = RectIn(form, label);
    const int row = (l.top + l.bottom) / 2;
    HWND best = nullptr;
    int bestLeft = 0;
    for (HWND c : Children(form)) {
        if (c == label || GetParent(c) != form || !IsWindowVisible(c) || lstrcmpiW(ClassOf(c).c_str(), className.c_str()))
            continue;
        const RECT r = RectIn(form, c);
        if (r.left < l.right || r.top > row || r.bottom < row) continue;
        if (!best || r.left < bestLeft) {
            best = c;
            bestLeft = r.left;
        }
    }
    if (!best) ADD_FAILURE() << "nothing right of " << Utf8(caption);
    return best;
}

std::wstring ValueOf(HWND form, const std::wstring& caption) {
    HWND value = RightOf(form, caption, L"Static");
    return value ? Text(value) : L"<none>";
}

// The text of the form's label that begins with the prefix ("" when none does).
std::wstring LabelStarting(HWND form, const std::wstring& prefix) {
    for (HWND c = GetWindow(form, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (ClassOf(c) == L"Static" && Text(c).rfind(prefix, 0) == 0) return Text(c);
    return L"";
}

// ---- key input as the system queues it ----

// ---- the user: one step per timer tick inside the plug-in's modal loop ----
// Posted input is handled before the next tick: timer messages come last.

// ---- the colours custom draw chose, seen from the form's window ----
// The list view asks its parent for each item's colours; the form's window
// procedure answers, and the answer is read back after it.

struct DrawnColours {
    HWND List = nullptr;
    WNDPROC Original = nullptr;
    std::map<int, COLORREF> Text;  // item -> text colour of its last paint
};
DrawnColours gDrawn;

LRESULT CALLBACK Watch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcW(gDrawn.Original, hwnd, message, wParam, lParam);
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == gDrawn.List && header->code == NM_CUSTOMDRAW) {
            const auto* draw = reinterpret_cast<const NMLVCUSTOMDRAW*>(lParam);
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
                gDrawn.Text[static_cast<int>(draw->nmcd.dwItemSpec)] = draw->clrText;
        }
    }
    return result;
}

void WatchCustomDraw(HWND form, HWND list) {
    gDrawn = {};
    gDrawn.List = list;
    gDrawn.Original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Watch)));
}

// Paints the list now and gives the text colour of each item.
std::vector<COLORREF> Repaint(HWND list) {
    gDrawn.Text.clear();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    std::vector<COLORREF> out;
    const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) out.push_back(gDrawn.Text.count(i) ? gDrawn.Text[i] : CLR_INVALID);
    return out;
}

// Pixels of exactly this colour in the list's rectangle, as the screen shows them.
int PixelsIn(HWND list, const RECT& r, COLORREF colour) {
    HDC dc = GetDC(list);
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (GetPixel(dc, x, y) == colour) ++count;
    ReleaseDC(list, dc);
    return count;
}

// ... in the item's row.
int PixelsInRow(HWND list, int item, COLORREF colour) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    return PixelsIn(list, r, colour);
}

// ... in one cell of the row.
int PixelsInCell(HWND list, int item, int sub, COLORREF colour) {
    RECT r{};
    r.top = sub;
    r.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    return PixelsIn(list, r, colour);
}

std::vector<std::wstring> Row(HWND list, int item) {
    std::vector<std::wstring> out;
    const int columns = static_cast<int>(
        SendMessageW(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0));
    for (int sub = 0; sub < columns; ++sub) {
        wchar_t text[128] = L"";
        LVITEMW lv{};
        lv.iSubItem = sub;
        lv.pszText = text;
        lv.cchTextMax = 128;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
        out.push_back(text);
    }
    return out;
}

// The user's decimal separator, as the plug-in formats numbers for the user.
std::wstring Cislo(std::wstring text) {
    wchar_t separator[8] = L".";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    for (size_t at = text.find(L'.'); at != std::wstring::npos; at = text.find(L'.', at + 1))
        text.replace(at, 1, separator);
    return text;
}

// The date as the user's short date format writes it.
std::wstring ShortDate(WORD year, WORD month, WORD day) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    wchar_t text[64] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, text, 64);
    return text;
}

// The numbers in a text, in order.
std::vector<int> Numbers(const std::wstring& text) {
    std::vector<int> out;
    bool in = false;
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') {
            if (!in) out.push_back(0);
            out.back() = out.back() * 10 + (c - L'0');
            in = true;
        } else {
            in = false;
        }
    }
    return out;
}

class PlanningForm : public ::testing::Test {
protected:
    void SetUp() override {
        hostWindow = CreateHostWindow();
        owner = hostWindow.Get();
        ASSERT_NE(owner, nullptr);

        test::FakeHelios& h = host->Fake();
        h.StrictQueries = false;  // the run's own reads answer nothing; the planning ones are all modelled
        h.OnQuery(kVerzeSQL, FakeTable({{"020020210212", 1}}));
        h.OnQuery("SELECT Legislativa FROM TabHGlob", FakeTable::Scalar(0));
        h.OnQuery(kGuidSQL, FakeTable::Scalar("5D554877-3F93-454A-828C-B36ABE50E3E8"));
        h.OnQuery(kProceduraSQL, FakeTable::Scalar(0));
        h.ExtKomID = 41;
        h.BrowseNumber = 100001;
        h.BrowseSystemName = "hvw_ObdobiPlanu";
        h.CurrentID = 7;
        h.MainWindowHandle = reinterpret_cast<intptr_t>(owner);

        db.Obdobi_ = {{7, EncodeDate(2021, 3, 1), EncodeDate(2021, 3, 7), 40},
                      {6, EncodeDate(2021, 2, 22), EncodeDate(2021, 2, 28), 40}};
        db.Zamestnanci = {{105, 5, "Novák", "Jan"},
                          {106, 6, "Dvořák", "Petr"},
                          {107, 7, "Svobodová", "Eva"},
                          {108, 8, "Černý", "Karel"},
                          {109, 9, "Bez", "Střediska", false}};
        // The scanned operation needs 10 pieces of half an hour; 7 went to the last period.
        db.Operace_ = {{.IDPrikaz = 300, .Prikaz = 1234, .Doklad = 20, .Alt = "A", .Kod = "  20",
                        .Nazev = "Soustružení", .BarCode = "A12345B", .KusyPozadovane = 10, .TAC_S = 1800},
                       {.IDPrikaz = 301, .Prikaz = 1235, .Doklad = 10, .Alt = "A", .Kod = "  10",
                        .Nazev = "Frézování", .BarCode = "A22222B", .KusyPozadovane = 200, .TAC_S = 3600}};
        // Hours of the period against its norm of 40: 41 (over), 38,5 (under), 40 (exactly), none.
        db.Plan = {{1, 6, 106, 300, 20, "A", 7, std::nullopt},
                   {2, 7, 105, 301, 10, "A", 41, std::nullopt},
                   {3, 7, 106, 301, 10, "A", 38.5, std::nullopt},
                   {4, 7, 107, 301, 10, "A", 40, std::nullopt}};
    }
    void TearDown() override {
        hostWindow.Reset();
    }

    // What the host ran since the mark.
    std::vector<std::string> SqlSince(size_t mark) const {
        const auto all = host->Fake().SqlTexts();
        return {all.begin() + static_cast<long>(std::min(mark, all.size())), all.end()};
    }

    PluginDll dll;
    ComPtr<com::IHePlugin3> plugin = dll.CreatePlugin();
    ComPtr<TestHelios> host = TestHelios::Create();
    PlanHost db{host->Fake()};
    win32::Window hostWindow;  // the host's main window, the owner of the forms
    HWND owner = nullptr;
};

TEST_F(PlanningForm, ScanLoadsTheOperationTheListIsColouredByLoadAndASaveAddsToThePlan) {
    ASSERT_TRUE(plugin);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), normal = GetSysColor(COLOR_WINDOWTEXT);
    ASSERT_NE(normal, red);
    ASSERT_NE(normal, blue);

    HWND form = nullptr, list = nullptr, kod = nullptr, cisZam = nullptr, kusy = nullptr;
    size_t mark = 0;
    bool shot = false;
    User user;
    user.Until([] { return FindWindowW(L"plgForm", nullptr) != nullptr; })
        .Then([&] {
            form = FindWindowW(L"plgForm", L"Planováni");
            ASSERT_NE(form, nullptr) << "the planning form did not open";
            EXPECT_TRUE(IsWindowVisible(form));
            EXPECT_EQ(GetWindow(form, GW_OWNER), owner);
            EXPECT_FALSE(IsWindowEnabled(owner)) << "the host window stays disabled while the form is modal";
            kod = RightOf(form, L"Čárový kód operace", L"Edit");
            cisZam = RightOf(form, L"Číslo zaměstnance", L"Edit");
            kusy = RightOf(form, L"Kusy", L"Edit");
            list = FindWindowExW(form, nullptr, WC_LISTVIEWW, nullptr);
            ASSERT_NE(kod, nullptr);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(GetFocus(), kod) << "the form opens in the barcode edit";
            // The period's days in the order of the user's short date (the plug-in writes two-digit days and months).
            EXPECT_EQ(Numbers(ValueOf(form, L"Období od:")), Numbers(ShortDate(2021, 3, 1)));
            EXPECT_EQ(Numbers(ValueOf(form, L"Období do:")), Numbers(ShortDate(2021, 3, 7)));
            EXPECT_EQ(ValueOf(form, L"Počet normohodin:"), L"40");
            EXPECT_EQ(ValueOf(form, L"Příkaz/operace"), L"...");
            EXPECT_EQ(ValueOf(form, L"Kusy živé"), L"...");

            // The employees with a cost centre, by number, with the period's figures.
            ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);
            EXPECT_EQ(Row(list, 0), (std::vector<std::wstring>{L"5", L"Novák Jan", Cislo(L"41.00"), Cislo(L"102.50")}));
            EXPECT_EQ(Row(list, 1), (std::vector<std::wstring>{L"6", L"Dvořák Petr", Cislo(L"38.50"), Cislo(L"96.25")}));
            EXPECT_EQ(Row(list, 2),
                      (std::vector<std::wstring>{L"7", L"Svobodová Eva", Cislo(L"40.00"), Cislo(L"100.00")}));
            EXPECT_EQ(Row(list, 3), (std::vector<std::wstring>{L"8", L"Černý Karel", Cislo(L"0.00"), Cislo(L"0.00")}));

            WatchCustomDraw(form, list);
            EXPECT_EQ(Repaint(list), (std::vector<COLORREF>{red, blue, normal, blue}))
                << "above 100 % red, below blue, exactly 100 the list's own colour";
            EXPECT_GT(PixelsInRow(list, 0, red), 10);
            EXPECT_EQ(PixelsInRow(list, 0, blue), 0);
            EXPECT_GT(PixelsInRow(list, 1, blue), 10);
            EXPECT_EQ(PixelsInRow(list, 1, red), 0);
            EXPECT_EQ(PixelsInRow(list, 2, red) + PixelsInRow(list, 2, blue), 0);
            EXPECT_GT(PixelsInRow(list, 2, normal), 10);
            EXPECT_GT(PixelsInRow(list, 3, blue), 10);
            // Bars behind the "%" figures in a light tint of the row's colour: full from
            // 100 % on, none at 0 %.
            const COLORREF pink = RGB(255, 191, 191), lightBlue = RGB(191, 191, 255), grey = RGB(191, 191, 191);
            EXPECT_GT(PixelsInRow(list, 0, pink), 20) << "a full bar at 102,5 %";
            EXPECT_GT(PixelsInRow(list, 1, lightBlue), 20) << "a bar at 96,25 %";
            EXPECT_GT(PixelsInRow(list, 2, grey), 20) << "a full bar at exactly 100 %";
            EXPECT_EQ(PixelsInRow(list, 3, lightBlue), 0) << "no bar at 0 %";
            // The period's hours against the listed employees' norm: 119,5 of 4 x 40.
            EXPECT_EQ(LabelStarting(form, Cislo(L"119.50")),
                      Cislo(L"119.50") + L" / " + Cislo(L"160.00") + L" NH (" + Cislo(L"74.69") + L" %)");
            EXPECT_EQ(LabelStarting(form, L"Návrh:"), L"") << "nothing is proposed before an operation is loaded";

            // The scanner: shifted letters and digits, one key after another, then Enter.
            mark = host->Fake().SqlTexts().size();
        });
    for (UINT vk : {UINT{'A'}, UINT{'1'}, UINT{'2'}, UINT{'3'}, UINT{'4'}, UINT{'5'}, UINT{'B'}})
        user.Then([vk] {
            SetShift(vk >= 'A' && vk <= 'Z');
            Key(vk);
        });
    user.Then([&] {
            SetShift(false);
            EXPECT_EQ(Text(kod), L"A12345B");
            EXPECT_TRUE(SqlSince(mark).empty()) << "nothing is looked up before the scan ends";
            Key(VK_RETURN);
        })
        .Then([&] {
            EXPECT_EQ(SqlSince(mark), (std::vector<std::string>{SqlOperace("N'A12345B'"), SqlNaplanovano(300, 20)}));
            EXPECT_EQ(db.Literaly, std::vector<std::string>{"N'A12345B'"});
            EXPECT_EQ(ValueOf(form, L"Příkaz/operace"), L"1234/  20");
            EXPECT_EQ(ValueOf(form, L"Text operace"), L"Soustružení");
            // 10 required, 7 planned.
            EXPECT_EQ(ValueOf(form, L"Kusy živé"), L"3");
            EXPECT_EQ(Text(kusy), L"3") << "all live pieces are proposed";
            EXPECT_EQ(GetFocus(), cisZam) << "the scan moves on to the employee number";
            // The least loaded employee is proposed and selected.
            EXPECT_EQ(LabelStarting(form, L"Návrh:"), L"Návrh: 8 Černý Karel (" + Cislo(L"0.00") + L" %)");
            EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
            // The proposal keeps its load's colour in every column, not the selection's.
            for (int sub = 0; sub < 3; ++sub) EXPECT_GT(PixelsInCell(list, 3, sub, blue), 3) << "column " << sub;
            EXPECT_TRUE(IsWindow(form) && IsWindowVisible(form)) << "the scanner's Enter must not close the form";
            UpdateWindow(form);
            const std::string path = std::getenv("PLG_PLANNING_SCREENSHOT") ? std::getenv("PLG_PLANNING_SCREENSHOT") : "";
            ASSERT_FALSE(path.empty()) << "PLG_PLANNING_SCREENSHOT is not set";
            shot = SaveWindowPng(form, FromUnixPath(path));
            EXPECT_TRUE(shot) << "no screenshot written to " << path;
            if (shot) std::printf("screenshot of the planning form: %s\n", path.c_str());

            // Employee 6, Enter to the quantity, Enter saves the proposed 3 pieces.
            mark = host->Fake().SqlTexts().size();
            Key('6');
        })
        .Then([&] { Key(VK_RETURN); })
        .Then([&] {
            EXPECT_EQ(GetFocus(), kusy);
            EXPECT_TRUE(SqlSince(mark).empty());
            Key(VK_RETURN);
        })
        .Then([&] {
            EXPECT_EQ(SqlSince(mark), (std::vector<std::string>{SqlPlatnyZamestnanec(6),
                                                                SqlUlozeni(7, 106, 300, 20, "N'A'", "3"),
                                                                SqlZamestnanci(7)}));
            const PlanRadek* r = db.Radek(7, 106, 300, 20, "A");
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->Mnozstvi, 3);
            // Back to a new scan.
            EXPECT_EQ(Text(kod), L"");
            EXPECT_EQ(ValueOf(form, L"Příkaz/operace"), L"...");
            EXPECT_EQ(Text(kusy), L"0");
            EXPECT_EQ(GetFocus(), kod);
            // 38,5 hours and 3 pieces of half an hour make the norm exactly: the normal colour now.
            EXPECT_EQ(Row(list, 1), (std::vector<std::wstring>{L"6", L"Dvořák Petr", Cislo(L"40.00"), Cislo(L"100.00")}));
            EXPECT_EQ(Repaint(list), (std::vector<COLORREF>{red, normal, normal, blue}));
            EXPECT_EQ(PixelsInRow(list, 1, red) + PixelsInRow(list, 1, blue), 0);

            // The close box.
            PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0);
        });

    user.Start();
    const HRESULT hr = plugin->Run(host.Get());
    user.Stop();
    const std::string description = TakeErrorDescription();

    EXPECT_EQ(hr, S_OK) << description;
    EXPECT_EQ(description, "");
    EXPECT_EQ(user.StepsRun(), user.Steps()) << "the run ended before every step ran";
    EXPECT_TRUE(host->Fake().Errors.empty()) << host->Fake().Errors.front();
    EXPECT_TRUE(host->Fake().ExecTexts().empty());
    EXPECT_EQ(Davky(host->Fake()), (std::vector<std::string>{SqlUlozeni(7, 106, 300, 20, "N'A'", "3")}));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(FindWindowW(L"plgForm", nullptr), nullptr) << "the form is gone with the run";
    EXPECT_EQ(TestHelios::LiveQueries(), 0) << "the freed form and module hold no host query";
    EXPECT_TRUE(shot);
}

}  // namespace
}  // namespace plg::wintest
