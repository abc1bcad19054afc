// The change review dialog under Wine: the dialog of a reconciliation shown
// as real windows over a host window, driven by keyboard and mouse messages
// posted from a timer inside its modal loop. Alt+C switches the check marks
// on, a click on one state image clears it, and the run leaves out exactly
// that statement. The dialog is captured as a screenshot before the run.

// The model's headers come before the Windows ones (their names would be macros).
#include "install/plgAlter.h"
#include "ui/plgDmGlob.h"

#include "platform/win32/ui/plgWin32Peers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/plgError.h"
#include "core/plgAplikace.h"
#include "platform/win32/plgWin32Services.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeIconResources.h"
#include "tests/win32/support/plgScreenshot.h"
#include "tests/win32/support/plgTestHost.h"
#include "tests/win32/support/plgWinInput.h"

namespace plg::wintest {
namespace {

using namespace plg::ui;
using win32ui::Win32Backend;

HWND Hwnd(const TComponent& c) { return Win32Backend::WindowOf(c); }

// Small pictures that read as what they stand for on the screenshot.
uint32_t Argb(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Calls the function once per pixel and stores the results row by row, so pixel (x, y) sits at
// index y * size + x. AddIcon reads the array back with the same formula.
TImageData Picture(int size, const std::function<uint32_t(int x, int y)>& pixel) {
    TImageData image{size, size, std::vector<uint32_t>(static_cast<size_t>(size * size))};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image.Pixels[static_cast<size_t>(y * size + x)] = pixel(x, y);
    return image;
}

// Three nested zones: a transparent outer ring, a dark frame one pixel inside it, then the fill.
// At size 16 the ring is 0 and 15, the frame 1 and 14, and the fill covers 2 to 13.
TImageData Box(int size, COLORREF fill) {
    return Picture(size, [&](int x, int y) {
        const bool edge = x == 1 || y == 1 || x == size - 2 || y == size - 2;
        // Tested before the frame colour is used, because a pixel such as (1, 0) counts as edge
        // too but belongs to the transparent ring.
        if (x == 0 || y == 0 || x == size - 1 || y == size - 1) return 0u;
        return edge ? Argb(RGB(40, 40, 40)) : Argb(fill);
    });
}

// Drawn on a 16-pixel grid and scaled to the size.
TImageData Mark(int size, bool checked) {
    return Picture(size, [&](int px, int py) {
        // Integer division brings every size onto the same grid: at size 32 pixels 4 and 5 both
        // land in cell 2, and at size 24 the last pixel, 23, lands in cell 15.
        const int x = px * 16 / size, y = py * 16 / size;
        if (x < 2 || y < 2 || x > 13 || y > 13) return 0u;
        if (x == 2 || y == 2 || x == 13 || y == 13) return Argb(RGB(0, 0, 0));
        // A tick: down from (4,8) to (7,11), then up to (11,4).
        const bool tick = (x >= 4 && x <= 7 && (y == x + 4 || y == x + 3)) ||
                          (x >= 7 && x <= 11 && (y == 18 - x || y == 17 - x));
        // Each stroke is two cells thick, and they meet at x = 7, where y = 10 and y = 11 satisfy
        // both. An unchecked mark keeps the frame and is white inside.
        return checked && tick ? Argb(RGB(0, 140, 0)) : Argb(RGB(255, 255, 255));
    });
}

TImageData Warning(int size) {
    return Picture(size, [&](int px, int py) {
        const int x = px * 16 / size, y = py * 16 / size;
        // The triangle widens by one cell on each side every two rows: row 1 has half = 1 and
        // covers x 7 to 8, row 14 has half = 8 and covers x 0 to 15.
        const int half = y / 2 + 1;
        if (y < 1 || y > 14 || x < 8 - half || x > 7 + half) return 0u;
        // The exclamation mark: a stem in rows 5 to 10 and a dot in rows 12 and 13, with row 11
        // left yellow as the gap.
        if ((x == 7 || x == 8) && ((y >= 5 && y <= 10) || y == 12 || y == 13)) return Argb(RGB(0, 0, 0));
        return Argb(RGB(255, 200, 0));
    });
}

// An icon group of 16, 24 and 32 pixel images drawn by the function of the size.
void AddIcon(test::FakeIconResources& fake, const std::string& name, const std::function<TImageData(int)>& draw) {
    std::vector<test::GroupEntry> entries;
    for (int size : {16, 24, 32}) {
        const TImageData image = draw(size);
        // Every image takes a fresh number, and the group entry below refers to it by that number,
        // so icons added one after another do not overwrite each other.
        const int id = fake.NextId++;
        std::string data = test::IconImage(size, size, 32, [&](int x, int y) {
            return image.Pixels[static_cast<size_t>(y * size + x)];
        });
        // The byte count has to be taken here, before the next line moves the data away.
        entries.push_back({size, size, 0, 1, 32, static_cast<uint32_t>(data.size()), id});
        fake.Numbered[{platform::kResIcon, id}] = std::move(data);
    }
    fake.Named[{platform::kResGroupIcon, name}] = test::IconGroup(entries);
}

// Fixture that supplies the Win32 services, the fake icon resources and a newly built plgDmGlob()
// to each test.
class AlterWin32Test : public ::testing::Test, protected FormsHost {
protected:
    void SetUp() override {
        Open();

        // The host's icons the dialog uses, drawn here, loaded through the icon codec.
        auto box = [](COLORREF fill) { return [fill](int size) { return Box(size, fill); }; };
        AddIcon(icons.fake, "X_DATABASE", box(RGB(70, 110, 200)));
        AddIcon(icons.fake, "X_TABULKA", box(RGB(230, 230, 150)));
        AddIcon(icons.fake, "X_ATRIBUT", box(RGB(150, 200, 150)));
        AddIcon(icons.fake, "X_TRIGGER", box(RGB(200, 90, 200)));
        AddIcon(icons.fake, "X_CHANGE", box(RGB(90, 190, 220)));
        AddIcon(icons.fake, "X_LOCK", box(RGB(140, 140, 140)));
        AddIcon(icons.fake, "X_STOREDPROC", box(RGB(220, 140, 60)));
        // The first test reads this fill back from the dialog's picture at (16, 16), so a change
        // of colour here has to be made there too.
        AddIcon(icons.fake, "X_DBCHANGE", box(RGB(70, 110, 200)));
        AddIcon(icons.fake, "X_CHECKED", [](int size) { return Mark(size, true); });
        AddIcon(icons.fake, "X_NOTCHECKED", [](int size) { return Mark(size, false); });
        AddIcon(icons.fake, "X__VYKRICNIK", [](int size) { return Warning(size); });
        // Rebuilt only now, after all icons are registered, so that the new instance finds them
        // and nothing from an earlier one is kept.
        plgZrusDmGlob();
        plgVytvorDmGlob();
    }
    // Undoes SetUp in reverse order: the object built last goes before Close().
    void TearDown() override {
        plgZrusDmGlob();
        Close();
    }

    // Declared before scopedServices, which is constructed from it; members are destroyed in
    // reverse, so the scope ends first.
    platform::Win32Services services;
    platform::ScopedWin32Services scopedServices{services};
    test::IconResourcesFixture icons;
};

// Searches the whole tree, collapsed branches included, for an item with exactly this text. It
// walks a row of siblings and stacks the first child of each, so A and B with children a1 and b1
// are visited as A, B, b1, a1. Of several equal texts the first in that order is returned. An
// empty tree gives nullptr, because the null root never enters the inner loop.
HTREEITEM FindItem(HWND tree, const std::wstring& text) {
    std::vector<HTREEITEM> todo{reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0))};
    while (!todo.empty()) {
        HTREEITEM h = todo.back();
        todo.pop_back();
        for (; h; h = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(h)))) {
            wchar_t buffer[256] = L"";
            TVITEMW item{};
            item.mask = TVIF_TEXT;
            item.hItem = h;
            item.pszText = buffer;
            item.cchTextMax = 256;
            SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            if (text == buffer) return h;
            if (HTREEITEM child = reinterpret_cast<HTREEITEM>(
                    SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(h))))
                todo.push_back(child);
        }
    }
    return nullptr;
}

// The state image index is kept in bits 12 to 15 of the item state, so 0x2000 comes out as 2. Zero
// means that the item has no state image.
int StateOf(HWND tree, HTREEITEM h) {
    return static_cast<int>(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(h), TVIS_STATEIMAGEMASK) >> 12);
}

TEST_F(AlterWin32Test, AltCShowsTheMarksAndAClickedStateImageLeavesItsStatementOut) {
    TsqStromTabulek tables;
    tables.Pridej("QTabObdobiPlanu", "Stary", "Atribut tohoto názvu v tabulce přebývá",
                  "ALTER TABLE QTabObdobiPlanu DROP COLUMN Stary");
    tables.Pridej("QTabObdobiPlanu", "Poznamka", "Atribut tohoto názvu v tabulce chybí",
                  "ALTER TABLE QTabObdobiPlanu ADD Poznamka NVARCHAR(255) NULL");
    tables.Pridej("QTabPlanPrace", "$TRIGGER$et_QTabPlanPrace", "Trigger je v databázi vypnut",
                  "ALTER TABLE QTabPlanPrace ENABLE TRIGGER et_QTabPlanPrace");
    TsqSeznamPolozek routines;
    routines.Pridej("DBO.EP_PLAN", "Uložená procedura tohoto názvu v databázi chybí",
                    "CREATE PROCEDURE dbo.ep_Plan AS SELECT 1");
    routines.Pridej("DBO.EP_PLAN", "$PRAVA$Nastavení práv k nové uložené proceduře",
                    "GRANT ALL ON DBO.EP_PLAN TO PUBLIC");
    // The same five statements in the order they were added above. The trigger's is at index 2,
    // which the final comparison relies on.
    const std::vector<std::string> xsl = {"ALTER TABLE QTabObdobiPlanu DROP COLUMN Stary",
                                          "ALTER TABLE QTabObdobiPlanu ADD Poznamka NVARCHAR(255) NULL",
                                          "ALTER TABLE QTabPlanPrace ENABLE TRIGGER et_QTabPlanPrace",
                                          "CREATE PROCEDURE dbo.ep_Plan AS SELECT 1",
                                          "GRANT ALL ON DBO.EP_PLAN TO PUBLIC"};
    auto host = std::make_shared<test::FakeHelios>();

    TsqAlterForm* form = nullptr;
    HWND tree = nullptr;
    HTREEITEM trigger = nullptr;
    // State image indices start at 1 because 0 means none, hence the + 1. An image index of -1
    // would become 0 and look like an item without a mark, which the two assertions rule out.
    const int checked = plgDmGlob()->FIdx.iiChecked + 1, unchecked = plgDmGlob()->FIdx.iiNotChecked + 1;
    ASSERT_GE(checked, 1);
    ASSERT_GE(unchecked, 1);
    User user;
    user.Then([&] {
            form = dynamic_cast<TsqAlterForm*>(Screen().ActiveForm());
            // A failed ASSERT inside a step returns from that step's lambda only, not from the
            // test.
            ASSERT_NE(form, nullptr);
            EXPECT_FALSE(IsWindowEnabled(owner));
            EXPECT_EQ(Text(Hwnd(*form)), L"Změna struktury databáze");
            EXPECT_EQ(Text(Hwnd(*form->ButtonProvest)), L"Provést");
            // The "database change" picture is drawn beside the explanation.
            UpdateWindow(Hwnd(*form->ImageZmena));
            HDC dc = GetDC(Hwnd(*form->ImageZmena));
            EXPECT_EQ(GetPixel(dc, 16, 16), RGB(70, 110, 200));
            ReleaseDC(Hwnd(*form->ImageZmena), dc);
            tree = Hwnd(*form->TreeView1);
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(GetFocus(), tree);
            // The count covers collapsed items as well, so it does not depend on the expansion
            // below.
            EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 12);
            // The trigger's item is expanded for the screenshot; its mark is not drawn before Alt+C.
            form->TreeView1->FullExpand();
            trigger = FindItem(tree, L"Trigger je v databázi vypnut");
            ASSERT_NE(trigger, nullptr);
            EXPECT_EQ(StateOf(tree, trigger), 0);
            EXPECT_EQ(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);
            // The key is handled by the dialog's message loop after this step has returned, so its
            // effect is checked in the next step.
            AltKey('C');
        })
        .Then([&] {
            ASSERT_NE(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_STATE, 0), 0) << "Alt+C switches the marks on";
            EXPECT_EQ(StateOf(tree, trigger), checked);
            EXPECT_EQ(StateOf(tree, FindItem(tree, L"Atribut tohoto názvu v tabulce přebývá")), checked);
            EXPECT_TRUE(form->A_UnselAll->Visible());
            // The point exists only for an item that is displayed, which is why the tree was
            // expanded earlier.
            const POINT at = StateImagePoint(tree, trigger);
            ASSERT_GE(at.x, 0) << "no state image drawn";
            Click(tree, at);
        })
        .Then([&] {
            EXPECT_EQ(StateOf(tree, trigger), unchecked);
            // The click on the mark selects the item as well as clearing it.
            EXPECT_EQ(form->TreeView1->Selected()->Text(), "Trigger je v databázi vypnut");
            // Repaints the dialog and all its children at once, so the capture in the next step
            // shows the cleared mark.
            RedrawWindow(Hwnd(*form), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        })
        .Then([&] {
            const char* path = std::getenv("PLG_ALTER_SCREENSHOT");
            ASSERT_NE(path, nullptr);
            ASSERT_TRUE(SaveWindowPng(Hwnd(*form), FromUnixPath(path))) << "no screenshot, or one that shows nothing";
            std::printf("screenshot of the review dialog: %s\n", path);
            // Pressed last, because the capture above needs the dialog still open.
            ClickCenter(Hwnd(*form->ButtonProvest));
        });
    const bool ok = user.During([&] { return plgAlterStruktury(*host, tables, xsl, routines); });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(shown.empty());
    std::vector<std::string> expected = xsl;
    // Drops the trigger's statement; the other four must arrive in their original order.
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(host->ExecTexts(), expected);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(AlterWin32Test, AFailingStatementKeepsTheDialogOpenWithTheRunButtonDisabled) {
    auto host = std::make_shared<test::FakeHelios>();
    // Only S3 fails: S1 and S2 pass before it, and S4 shows whether the run stops.
    host->OnExec([](const std::string& s) { return s == "S3"; },
                 [](const std::string&) { throw Error("Invalid object name 'QTabX'."); });
    TsqAlterForm* form = nullptr;
    User user;
    user.Then([&] {
            form = dynamic_cast<TsqAlterForm*>(Screen().ActiveForm());
            ASSERT_NE(form, nullptr);
            ClickCenter(Hwnd(*form->ButtonProvest));
        })
        .Until([&] { return !shown.empty(); })
        .Then([&] {
            // The error text reaches the user unchanged. The dialog then swaps its panel for the
            // memo with the failed statement and leaves only cancelling available.
            EXPECT_EQ(shown, std::vector<std::string>{"Invalid object name 'QTabX'."});
            EXPECT_TRUE(IsWindowVisible(Hwnd(*form)));
            EXPECT_FALSE(IsWindowEnabled(Hwnd(*form->ButtonProvest)));
            EXPECT_TRUE(IsWindowEnabled(Hwnd(*form->ButtonStorno)));
            EXPECT_TRUE(IsWindowVisible(Hwnd(*form->MemoSkript)));
            EXPECT_FALSE(IsWindowVisible(Hwnd(*form->PanelZaloha)));
            EXPECT_EQ(Text(Hwnd(*form->MemoSkript)), L"S3");
            ClickCenter(Hwnd(*form->ButtonStorno));
        });
    const bool ok = user.During([&] { return plgAlterChybejiciTabulky(*host, {"QTabX"}, {"S1", "S2", "S3", "S4"}); });
    EXPECT_FALSE(ok);
    // S3 is in the list because the fake host records a statement even when it throws; S4 is
    // missing because the run ended there.
    EXPECT_EQ(host->ExecTexts(), (std::vector<std::string>{"S1", "S2", "S3"}));
}

TEST_F(AlterWin32Test, ASilentInstallationRunsTheDialogWithoutInput) {
    auto host = std::make_shared<test::FakeHelios>();
    plgNastavTichouInstalaci(true);
    // Switches the process-wide silent mode off on every way out of the test, an exception
    // included, so that later tests get the interactive dialog again.
    struct Reset {
        ~Reset() { plgNastavTichouInstalaci(false); }
    } reset;
    // No scripted user: the dialog's own posted message presses the run button.
    EXPECT_TRUE(plgAlterChybejiciTabulky(*host, {"QTabA"}, {"CREATE TABLE QTabA(ID INT)", "SELECT 1"}));
    EXPECT_EQ(host->ExecTexts(), (std::vector<std::string>{"CREATE TABLE QTabA(ID INT)", "SELECT 1"}));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(IsWindowEnabled(owner));
}

}  // namespace
}  // namespace plg::wintest
