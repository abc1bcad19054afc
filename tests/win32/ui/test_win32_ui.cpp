// The Win32 window backend under Wine: a sample form with every control
// kind, shown modally over a test host window and driven by keyboard and
// mouse messages posted from a timer inside the modal loop. The checks read
// both the model and the native windows.

#include "platform/win32/ui/plgWin32Peers.h"

#include "bindings/poBarCode.h"
#include "ui/plgUiMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/plgError.h"
#include "core/plgAplikace.h"
#include "base/plgScopeExit.h"
#include "platform/win32/plgWin32Services.h"
#include "run/plgObjekt.h"
#include "run/plgSpravce.h"
#include "tools/FakeHelios.h"
#include "tests/win32/support/plgScreenshot.h"
#include "tests/win32/support/plgTestHost.h"
#include "tests/win32/support/plgWinInput.h"

namespace plg::wintest {
namespace {

using namespace plg::ui;
using win32ui::Win32Backend;

// The en dash and the Czech letters lie outside ASCII, so a lossy text conversion on the way to a
// native window would show in the comparisons with win32ui::Wide(kCzech).
const std::string kCzech = "Plánování – Žluťoučký kůň";

// Gives null while the component has no native window. Several tests count on that after Run
// returns, when the form object still exists but its windows are gone.
HWND Hwnd(const TComponent& c) { return Win32Backend::WindowOf(c); }

// ---- input as the system queues it ----

// ---- a scripted user: one step per timer tick inside the modal loop ----
// Posted input is handled before the next tick (timer messages come last).

// ---- the sample form ----

TImageData Solid(uint32_t argb) {
    TImageData image;
    image.Width = 16;
    image.Height = 16;
    // 256 is 16 * 16, one ARGB value per pixel; a change of either dimension has to change this
    // number too.
    image.Pixels.assign(256, argb);
    return image;
}

// The tests lean on this layout: EditKod takes the focus first, Tab leads from it to EditPocet,
// the list sits on the first tab and the tree on the second. Moving or reordering controls can
// break checks that never mention them.
class TSampleForm : public TForm {
public:
    PLG_CLASSNAME(TSampleForm)
    explicit TSampleForm(TComponent* owner) : TForm(owner) {
        Name = "SampleForm";
        Caption = kCzech;
        BorderStyle = bsDialog;
        Position = poScreenCenter;
        SetBounds(0, 0, 640, 470);

        LabelTitle = Make<TLabel>(this, 8, 8, 300, 13);
        LabelTitle->Caption = kCzech;
        LabelKod = Make<TLabel>(this, 8, 32, 90, 13);
        // The ampersand makes K the accelerator, and FocusControl below sends Alt+K on to EditKod,
        // since a label cannot take the focus itself. Ctrl+K belongs to the Refresh action, so one
        // test can tell the two modifiers apart on the same letter.
        LabelKod->Caption = "&Kód operace:";
        EditKod = Make<TEdit>(this, 110, 28, 120, 21);
        EditKod->Name = "EditKod";
        LabelKod->FocusControl = EditKod;
        EditPocet = Make<TEdit>(this, 110, 54, 120, 21);
        EditPocet->Name = "EditPocet";
        Memo = Make<TMemo>(this, 240, 28, 180, 47);
        Memo->Text = "První řádek\r\nDruhý řádek";
        Check = Make<TCheckBox>(this, 430, 28, 190, 17);
        Check->Caption = "&Zahrnout odvedené";
        ComboEdit = Make<TComboEdit>(this, 8, 84, 150, 21);
        ComboEdit->Text = "Zaměstnanec";
        CalcEdit = Make<TRxCalcEdit>(this, 166, 84, 110, 21);
        CalcEdit->SetValue(1234.5);
        DateEdit = Make<TDateEdit>(this, 284, 84, 120, 21);
        DateEdit->Name = "DateEdit";
        Progress = Make<TProgressBar>(this, 412, 86, 208, 17);
        Progress->Position = 60;
        // The list view test counts pixels of RGB(0, 128, 0) in the bar, so this colour and a
        // position well above zero belong together with that check.
        Progress->BarColor = clGreen;

        Pages = Make<TPageControl>(this, 8, 114, 612, 270);
        SheetList = new TTabSheet(this);
        SheetList->Caption = "Zaměstnanci";
        // The order of the SetPageControl calls gives the tab indexes: this sheet becomes 0 and is
        // the one visible at first, SheetTree becomes 1, the index the tab test clicks.
        SheetList->SetPageControl(Pages);
        SheetTree = new TTabSheet(this);
        SheetTree->Caption = "Operace";
        SheetTree->SetPageControl(Pages);

        List = new TListView(this);
        List->SetParent(SheetList);
        List->Align = alClient;
        List->ViewStyle = vsReport;
        List->RowSelect = true;
        List->AddColumn({"Jméno", 200});
        List->AddColumn({"Hodiny", 80, 0, 0, false, taRightJustify});
        // The first element alone names std::pair, and the element type is deduced from it; the
        // plain braces after it convert to that type. Whichever row comes first must keep the
        // explicit pair.
        for (auto [name, hours] : {std::pair{"Dvořák Řehoř", "12,5"}, {"Šťastná Žofie", "3"}, {"Novák Jan", "0"}}) {
            TListItem* item = List->AddItem();
            item->SetCaption(name);
            item->AddSubItem(hours);
        }
        // Row 0 turns red, row 1 blue and the rest get the window text colour. The last case sets
        // the colour as well, so a row does not depend on what the row before it left on the
        // canvas.
        List->OnCustomDrawItem = [](TListView* sender, TListItem* item, TCustomDrawState, bool&) {
            sender->Canvas.Font.Color = item->Index() == 0 ? clRed : item->Index() == 1 ? clBlue : clWindowText;
        };

        States = new TImageList(this);
        // The position in the list is the state index: 0 is the white square, 1 the green one. The
        // click handler below switches between exactly these two.
        States->Add(Solid(0xFFFFFFFF));
        States->Add(Solid(0xFF00A000));
        Tree = new TTreeView(this);
        Tree->SetParent(SheetTree);
        Tree->Align = alClient;
        Tree->StateImages = States;
        TTreeNode* root = Tree->AddChild(nullptr, "Příkaz 1001");
        Node = Tree->AddChild(root, "Operace 10 – řezání");
        Node->SetStateIndex(0);
        Tree->AddChild(root, "Operace 20 – svařování")->SetStateIndex(1);
        // The child nodes must be on screen, because the state image test looks for the drawn
        // image of Node and clicks on it.
        root->Expand(true);
        // The handler changes the model; the test then reads the native item to see that the new
        // index got there. An index other than 0 goes back to 0.
        Tree->OnStateIconClick = [](TObject*, TTreeNode* node) { node->SetStateIndex(node->StateIndex() == 0 ? 1 : 0); };

        Menu = new TPopupMenu(this);
        auto* item = new TMenuItem(this);
        item->Caption = "Obnovit";
        Menu->Items()->Add(item);
        List->PopupMenu = Menu;

        Actions = new TActionList(this);
        Refresh = new TAction(this, Actions);
        // Refresh has no control attached, so the key combination is its way to run; RefreshRuns
        // counts the executions for the shortcut test.
        Refresh->ShortCut = ShortCut('K', ssCtrl);
        Refresh->OnExecute = [this](TObject*) { ++RefreshRuns; };

        // The width of 100 is a placeholder that alBottom has to stretch: the buttons sit at x 440
        // and 535, far outside it. The right edge of Storno, 535 + 85 = 620, lines up with that of
        // the page control, 8 + 612.
        Buttons = Make<TPanel>(this, 0, 0, 100, 41);
        Buttons->Align = alBottom;
        Buttons->BevelOuter = bvNone;
        ButtonOK = new TButton(this);
        ButtonOK->SetParent(Buttons);
        ButtonOK->SetBounds(440, 8, 85, 25);
        ButtonOK->Caption = "OK";
        // Enter in an edit reaches this button, and its ModalResult ends the modal loop with mrOk.
        // Cancel on the other button does the same for Escape with mrCancel.
        ButtonOK->Default = true;
        ButtonOK->ModalResult = mrOk;
        ButtonStorno = new TButton(this);
        ButtonStorno->SetParent(Buttons);
        ButtonStorno->SetBounds(535, 8, 85, 25);
        ButtonStorno->Caption = "Storno";
        ButtonStorno->Cancel = true;
        ButtonStorno->ModalResult = mrCancel;
    }

    // The form is passed as owner whatever the parent is: the owner governs the lifetime, the
    // parent the place on screen. The bounds are relative to the parent.
    template <class T>
    T* Make(TWinControl* parent, int l, int t, int w, int h) {
        T* c = new T(this);
        c->SetParent(parent);
        c->SetBounds(l, t, w, h);
        return c;
    }

    // These are plain pointers to components the form owns, and Node belongs to Tree. They are
    // good for as long as the form lives, which matters in the test where a click handler deletes
    // it.
    TLabel* LabelTitle;
    TLabel* LabelKod;
    TEdit* EditKod;
    TEdit* EditPocet;
    TMemo* Memo;
    TCheckBox* Check;
    TComboEdit* ComboEdit;
    TRxCalcEdit* CalcEdit;
    TDateEdit* DateEdit;
    TProgressBar* Progress;
    TPageControl* Pages;
    TTabSheet* SheetList;
    TTabSheet* SheetTree;
    TListView* List;
    TImageList* States;
    TTreeView* Tree;
    TTreeNode* Node;
    TPopupMenu* Menu;
    TActionList* Actions;
    TAction* Refresh;
    TPanel* Buttons;
    TButton* ButtonOK;
    TButton* ButtonStorno;
    int RefreshRuns = 0;
};

// ---- the host: its main window owns the plug-in's forms ----

class Win32UiTest : public ::testing::Test, protected FormsHost {
protected:
    void SetUp() override {
        Open();
        // The modifier state outlives a single step, and a step that stops at a failed ASSERT may
        // leave Shift or Ctrl down. Clearing it before and after a test keeps that from changing
        // the meaning of the next test's keys.
        SetModifiers(false, false);
    }
    void TearDown() override {
        SetModifiers(false, false);
        Close();
    }

    // The order of the two members matters: scopedServices refers to services, so services must be
    // constructed first and destroyed last.
    platform::Win32Services services;
    platform::ScopedWin32Services scopedServices{services};
};

// ---- typing, focus, default and cancel buttons ----

TEST_F(Win32UiTest, TypingTabEnterAndTheOwnerDisabledOnlyWhileModal) {
    auto form = Create<TSampleForm>(nullptr);
    std::vector<std::string> log;
    form->EditKod->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { log.push_back("down " + std::to_string(key)); };
    form->EditKod->OnKeyPress = [&](TObject*, char32_t& key) { log.push_back("press " + std::string(1, static_cast<char>(key))); };
    form->EditKod->OnChange = [&](TObject* s) { log.push_back("change " + static_cast<TEdit*>(s)->Text()); };
    form->EditKod->OnExit = [&](TObject*) { log.push_back("exit EditKod"); };
    form->EditPocet->OnEnter = [&](TObject*) { log.push_back("enter EditPocet"); };

    Script user;
    // Input sent in a step is handled after the step returns, so the checks on it stand at the
    // start of the next step. The checks here therefore see the freshly shown form.
    user.Then([&] {
            EXPECT_FALSE(IsWindowEnabled(owner));
            EXPECT_EQ(GetWindow(Hwnd(*form), GW_OWNER), owner);
            EXPECT_EQ(GetFocus(), Hwnd(*form->EditKod));
            Key('7');
        })
        .Then([&] {
            // The virtual key of the digit 7 equals its character code, 0x37 or 55. The order
            // matters as much as the content: key down, then the character, then the change with
            // the new text already in the model.
            EXPECT_EQ(log, (std::vector<std::string>{"down 55", "press 7", "change 7"}));
            EXPECT_EQ(form->EditKod->Text(), "7");
            EXPECT_EQ(Text(Hwnd(*form->EditKod)), L"7");
            // Emptied so that the next step compares just the events caused by Tab.
            log.clear();
            Key(VK_TAB);
        })
        .Then([&] {
            // Tab is the form's dialog key: the edit sees neither the key nor a character.
            EXPECT_EQ(log, (std::vector<std::string>{"exit EditKod", "enter EditPocet"}));
            EXPECT_EQ(GetFocus(), Hwnd(*form->EditPocet));
            // A tab character that slipped through as typed text would end up in the edit that has
            // just received the focus.
            EXPECT_EQ(form->EditPocet->Text(), "");
            // The first argument is Shift, the second Ctrl. The state has to stay set until the
            // next step, because the key is handled after this one returns; clearing it here would
            // turn Shift+Tab into a plain Tab.
            SetModifiers(true, false);
            Key(VK_TAB);
        })
        .Then([&] {
            SetModifiers(false, false);
            EXPECT_EQ(GetFocus(), Hwnd(*form->EditKod));
            EXPECT_EQ(form->ActiveControl(), form->EditKod);
            Key(VK_RETURN);
        });
    EXPECT_EQ(user.Run(*form), mrOk);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(form->Showing());
    EXPECT_EQ(Hwnd(*form), nullptr) << "the windows go with the showing";
}

// The native windows go away with each showing, so the second round proves that ShowModal can
// build them again from the same model and that no modal result of the first round is left to end
// the loop at once.
TEST_F(Win32UiTest, EscapeCancelsAndTheFormCanShowAgain) {
    auto form = Create<TSampleForm>(nullptr);
    for (int round = 0; round < 2; ++round) {
        Script user;
        user.Then([&] { Key(VK_ESCAPE); });
        EXPECT_EQ(user.Run(*form), mrCancel);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(Win32UiTest, CzechTypedCharactersAndAcceleratorsShortcutsAndTheScreenshot) {
    auto form = Create<TSampleForm>(nullptr);
    Script user;
    user.Then([&] {
            EXPECT_EQ(Text(Hwnd(*form)), win32ui::Wide(kCzech));
            EXPECT_EQ(Text(Hwnd(*form->LabelTitle)), win32ui::Wide(kCzech));
            // The sheet's caption is drawn on the tab by the page control; the sheet's own window
            // has no text although the model's Caption is "Zaměstnanci".
            EXPECT_EQ(Text(Hwnd(*form->SheetList)), L"");
            EXPECT_EQ(Text(Hwnd(*form->Memo)), L"První řádek\r\nDruhý řádek");
            Chars(L"Žluťoučký");
        })
        .Then([&] {
            EXPECT_EQ(form->EditKod->Text(), "Žluťoučký");
            EXPECT_EQ(Text(Hwnd(*form->EditKod)), L"Žluťoučký");
            Key(VK_TAB);
        })
        .Then([&] {
            // Alt+K: the label's accelerator brings the focus back to its edit.
            EXPECT_EQ(GetFocus(), Hwnd(*form->EditPocet));
            AltKey('K');
        })
        .Then([&] {
            EXPECT_EQ(GetFocus(), Hwnd(*form->EditKod));
            // Ctrl stays down past the end of this step, until the key has been handled; the next
            // step releases it.
            SetModifiers(false, true);
            Key('K');
        })
        .Then([&] {
            SetModifiers(false, false);
            EXPECT_EQ(form->RefreshRuns, 1) << "Ctrl+K runs the action";
            EXPECT_EQ(form->EditKod->Text(), "Žluťoučký") << "a shortcut types nothing";
            const char* path = std::getenv("PLG_UI_SCREENSHOT");
            ASSERT_NE(path, nullptr);
            // Repaints the form and its child windows at once, leaving a further tick before the
            // next step takes the picture.
            RedrawWindow(Hwnd(*form), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        })
        .Then([&] {
            // The step before fails without the variable, but only its own step ends there.
            const char* path = std::getenv("PLG_UI_SCREENSHOT");
            ASSERT_NE(path, nullptr) << "PLG_UI_SCREENSHOT is not set";
            ASSERT_TRUE(SaveWindowPng(Hwnd(*form), FromUnixPath(path))) << "no screenshot, or one that shows nothing";
            std::printf("screenshot of the sample form: %s\n", path);
            Key(VK_ESCAPE);
        });
    EXPECT_EQ(user.Run(*form), mrCancel);
}

// ---- posted messages, close query ----

// ---- the screen cursor and the window-update lock ----

TEST_F(Win32UiTest, TheScreenCursorAndTheWindowUpdateLockReachTheRealWindows) {
    auto form = Create<TSampleForm>(nullptr);
    // LoadCursorW returns a shared handle for a system cursor, so handles can be compared
    // directly; crSQLWait is expected to show this one.
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    const auto hover = [](HWND hwnd) {
        // Sends what the system sends when the mouse moves over a client area, without moving the
        // real pointer. A nonzero result means the window has dealt with the cursor and nobody
        // else should set it.
        return SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    };
    Script user;
    user.Then([&] {
        HWND edit = Hwnd(*form->EditKod);
        Screen().SetCursor(crSQLWait);
        EXPECT_EQ(GetCursor(), wait);
        // Over any window of the form the wait cursor stays.
        EXPECT_TRUE(hover(edit));
        EXPECT_EQ(GetCursor(), wait);
        EXPECT_TRUE(hover(Hwnd(*form)));
        EXPECT_EQ(GetCursor(), wait);

        Screen().LockWindowUpdate(*form);
        // The system holds one lock at a time: while the form's is held, the owner cannot be locked.
        EXPECT_FALSE(::LockWindowUpdate(owner));
        plgUvolniZamekOkna();  // what a failing run and the error display call
        // This asks the Screen object; the next line asks Windows. Locking the owner succeeds only
        // when no window holds the lock, so it proves the real one is released. The call with null
        // then gives up the probe's own lock.
        EXPECT_EQ(Screen().LockedWindow(), nullptr);
        EXPECT_TRUE(::LockWindowUpdate(owner));
        ::LockWindowUpdate(nullptr);

        Screen().SetCursor(crDefault);
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
        // Each window has its own cursor again: the edit its text beam.
        hover(edit);
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_IBEAM));
        // Locked again and left so on purpose: closing the form has to release it, and the checks
        // after Run look for that.
        Screen().LockWindowUpdate(*form);
        Key(VK_ESCAPE);
    });
    EXPECT_EQ(user.Run(*form), mrCancel);
    // The lock went with the form's showing.
    EXPECT_EQ(Screen().LockedWindow(), nullptr);
    EXPECT_TRUE(::LockWindowUpdate(owner));
    ::LockWindowUpdate(nullptr);
}

TEST_F(Win32UiTest, PostedMessageIsDeliveredInsideTheModalLoop) {
    auto form = Create<TSampleForm>(nullptr);
    // -1 is no possible depth, so a handler that never ran can be told from one that ran outside a
    // modal loop, at depth 0.
    int depthSeen = -1;
    // OnShow runs before the loop starts pumping, so the message waits in the queue and arrives
    // once the loop is running. The handler then ends the loop through ModalResult, and the script
    // needs no steps.
    form->OnShow = [&](TObject*) { form->Post(WM_USER + 7, 3, 4); };
    form->OnMessage = [&](TMessage& m) {
        if (m.Msg != WM_USER + 7 || m.WParam != 3 || m.LParam != 4) return;
        depthSeen = win32ui::Backend().ModalDepth();
        EXPECT_TRUE(form->Showing());
        EXPECT_TRUE(IsWindowVisible(Hwnd(*form)));
        form->ModalResult = mrYes;
    };
    Script user;
    EXPECT_EQ(user.Run(*form), mrYes);
    EXPECT_EQ(depthSeen, 1);
}

TEST_F(Win32UiTest, RefusedCloseQueryKeepsTheWindow) {
    auto form = Create<TSampleForm>(nullptr);
    int asked = 0;
    // The counter goes up before the comparison: the first query gives 1 > 1 and refuses, the
    // second 2 > 1 and lets the form close.
    form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
    Script user;
    user.Then([&] { PostMessageW(Hwnd(*form), WM_CLOSE, 0, 0); })
        .Then([&] {
            EXPECT_EQ(asked, 1);
            EXPECT_TRUE(form->Showing());
            EXPECT_TRUE(IsWindowVisible(Hwnd(*form)));
            // A refused close must also take back the modal result. If it stayed set, the loop
            // would end although the form was told to stay.
            EXPECT_EQ(form->ModalResult(), mrNone);
            EXPECT_FALSE(IsWindowEnabled(owner));
            // Storno asks the close query for the second time, so a click is a full way out and
            // not a shortcut around the query.
            ClickCenter(Hwnd(*form->ButtonStorno));
        });
    EXPECT_EQ(user.Run(*form), mrCancel);
    EXPECT_EQ(asked, 2);
}

// ---- barcode input on a native edit ----

TEST_F(Win32UiTest, BarcodeScanEndingWithEnterCallsBackOnceAndTheFormStays) {
    auto form = Create<TSampleForm>(nullptr);
    int scans = 0;
    std::string scanned;
    // Declared after the form, the barcode object is destroyed before it and never outlives the
    // edit it was given.
    TBarCodeEd barcode(form->EditKod, [&] {
        ++scans;
        scanned = form->EditKod->Text();
    });
    ASSERT_TRUE(barcode.Active());
    // Seven keys follow, one step apiece, so a key is fully handled before the next one is sent;
    // the checks run in the eighth step.
    Script user;
    // The scanner types through the physical keys, one after another: letters come as capitals.
    for (UINT vk : {UINT{'A'}, UINT{'B'}, UINT{'1'}, UINT{'2'}, UINT{VK_OEM_MINUS}, UINT{'9'}, UINT{VK_RETURN}})
        user.Then([vk] { Key(vk); });
    user
        .Then([&] {
            EXPECT_EQ(scans, 1);
            // The minus key gives the dash, and the closing Enter ends the scan without becoming
            // part of the text.
            EXPECT_EQ(scanned, "AB12-9");
            EXPECT_TRUE(form->Showing()) << "the scanner's Enter must not press the default button";
            EXPECT_EQ(form->ModalResult(), mrNone);
            EXPECT_TRUE(form->ButtonOK->Default()) << "the default button is back after the scan";
            EXPECT_EQ(GetFocus(), Hwnd(*form->EditPocet));
            Key(VK_ESCAPE);
        });
    EXPECT_EQ(user.Run(*form), mrCancel);
    // Checked again after closing: leaving the form must not count as another scan.
    EXPECT_EQ(scans, 1);
}

// ---- list view colours, tree view state images, tabs ----

// Pixels of the colour inside the rectangle of the window, as the screen shows them.
int CountPixels(HWND hwnd, RECT r, COLORREF color) {
    // The device context covers the client area, so the rectangle is in client coordinates, its
    // right and bottom edges excluded. GetPixel gives CLR_INVALID for a clipped point; that equals
    // no RGB value, so hidden parts count as zero.
    HDC dc = GetDC(hwnd);
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (GetPixel(dc, x, y) == color) ++count;
    ReleaseDC(hwnd, dc);
    return count;
}

TEST_F(Win32UiTest, ListViewDrawsEachItemInTheColourCustomDrawChose) {
    auto form = Create<TSampleForm>(nullptr);
    Script user;
    // Paints whatever is still pending, so that the next step reads finished pixels.
    user.Then([&] { UpdateWindow(Hwnd(*form->List)); })
        .Then([&] {
            HWND list = Hwnd(*form->List);
            EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
            RECT rows[3];
            for (int i = 0; i < 3; ++i) {
                // The message takes its request from the left field: LVIR_BOUNDS asks for the
                // whole row, sub-items included. The answer then overwrites the field, so it has
                // to be set anew for each row.
                rows[i].left = LVIR_BOUNDS;
                SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rows[i]));
            }
            const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
            // Only exact matches count, and smoothed glyph edges have mixed shades, so the limit
            // is low and the real number depends on the font. The zero checks next to it show that
            // the colour of one row does not run into another.
            EXPECT_GT(CountPixels(list, rows[0], red), 10);
            EXPECT_EQ(CountPixels(list, rows[0], blue), 0);
            EXPECT_GT(CountPixels(list, rows[1], blue), 10);
            EXPECT_EQ(CountPixels(list, rows[1], red), 0);
            // Neither count can be negative, so a sum of zero means both are zero.
            EXPECT_EQ(CountPixels(list, rows[2], red) + CountPixels(list, rows[2], blue), 0);
            // The progress bar in the form's bar colour.
            RECT bar;
            GetClientRect(Hwnd(*form->Progress), &bar);
            EXPECT_GT(CountPixels(Hwnd(*form->Progress), bar, RGB(0, 128, 0)), 100);
            // The texts are the model's, sub-items included.
            wchar_t text[64] = L"";
            LVITEMW item{};
            // Sub-item 1 is the hours column, and the 1 passed as WPARAM below is the second row,
            // so the expected text is the "3" of Šťastná Žofie.
            item.iSubItem = 1;
            item.pszText = text;
            item.cchTextMax = 64;
            SendMessageW(list, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item));
            EXPECT_STREQ(text, L"3");
            Key(VK_ESCAPE);
        });
    EXPECT_EQ(user.Run(*form), mrCancel);
}

TEST_F(Win32UiTest, ClickOnATabShowsItsSheetAndAClickOnAStateImageTogglesIt) {
    auto form = Create<TSampleForm>(nullptr);
    int changes = 0;
    form->Pages->OnChange = [&](TObject*) { ++changes; };
    // Kept outside the steps because the second step finds the item and the third asks for its
    // state again.
    HTREEITEM nodeItem = nullptr;
    Script user;
    user.Then([&] {
            EXPECT_TRUE(IsWindowVisible(Hwnd(*form->List)));
            RECT tab;
            // The native index 1 is SheetTree; the click goes to the middle of the rectangle the
            // tab control reports.
            SendMessageW(Hwnd(*form->Pages), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
            Click(Hwnd(*form->Pages), {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
        })
        .Then([&] {
            EXPECT_EQ(form->Pages->ActivePage(), form->SheetTree);
            EXPECT_EQ(changes, 1);
            EXPECT_TRUE(IsWindowVisible(Hwnd(*form->Tree)));
            EXPECT_FALSE(IsWindowVisible(Hwnd(*form->List)));
            HWND tree = Hwnd(*form->Tree);
            HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            nodeItem = reinterpret_cast<HTREEITEM>(
                SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
            ASSERT_NE(nodeItem, nullptr);
            // Windows keeps the state image number in bits 12 to 15 and uses 0 for no image, so
            // the native number is one above the model's StateIndex: index 0 reads as 1 here, and
            // index 1 as 2 after the click.
            EXPECT_EQ(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(nodeItem), TVIS_STATEIMAGEMASK) >> 12,
                      1);
            const POINT at = StateImagePoint(tree, nodeItem);
            // A negative x is the helper's sign that it found no image to click.
            ASSERT_GE(at.x, 0) << "no state image drawn";
            Click(tree, at);
        })
        .Then([&] {
            EXPECT_EQ(form->Node->StateIndex(), 1);
            EXPECT_EQ(form->Tree->Selected(), form->Node);
            HWND tree = Hwnd(*form->Tree);
            EXPECT_EQ(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(nodeItem), TVIS_STATEIMAGEMASK) >> 12,
                      2);
            // TVGN_CARET is the native selection, so the click has to select the node in the model
            // and in the window alike, besides toggling the image.
            EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), nodeItem);
            Key(VK_ESCAPE);
        });
    EXPECT_EQ(user.Run(*form), mrCancel);
}

TEST_F(Win32UiTest, DateEditButtonOpensTheCalendarAndTakesTheChosenDay) {
    auto form = Create<TSampleForm>(nullptr);
    Script user;
    user.Then([&] {
            RECT r;
            GetClientRect(Hwnd(*form->DateEdit), &r);
            // The button is a child window of the date edit and has no component of its own here,
            // so it is looked up by its window class.
            HWND button = FindWindowExW(Hwnd(*form->DateEdit), nullptr, L"plgEditButton", nullptr);
            ASSERT_NE(button, nullptr);
            ClickCenter(button);
        })
        .Then([&] {
            // Inside the calendar's own loop now.
            HWND dialog = FindWindowW(L"plgCalendar", nullptr);
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(IsWindowEnabled(Hwnd(*form)));
            HWND calendar = FindWindowExW(dialog, nullptr, MONTHCAL_CLASSW, nullptr);
            SYSTEMTIME day{};
            day.wYear = 2021;
            day.wMonth = 2;
            day.wDay = 12;
            // Sent, not posted, so the day is already selected when the OK command below is
            // handled. That command is posted, so the calendar closes after this step has returned
            // rather than underneath it.
            SendMessageW(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day));
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        })
        .Then([&] {
            EXPECT_TRUE(IsWindowEnabled(Hwnd(*form)));
            EXPECT_EQ(form->DateEdit->Date(), EncodeDate(2021, 2, 12));
            // The native text is compared with the model's and not with a fixed string, so the
            // check does not depend on the date format.
            EXPECT_EQ(win32ui::Utf8(Text(Hwnd(*form->DateEdit))), form->DateEdit->Text());
            Key(VK_ESCAPE);
        });
    EXPECT_EQ(user.Run(*form), mrCancel);
}

// ---- bad input: exceptions, a form freed by its own event, the owner closed ----

TEST_F(Win32UiTest, ExceptionInAnEventHandlerGoesToThePluginAndTheLoopRuns) {
    auto form = Create<TSampleForm>(nullptr);
    // The two handlers throw different types, the program's own Error and a standard exception;
    // the texts of both must arrive in shown, in the order thrown.
    form->EditKod->OnChange = [](TObject*) { throw Error("Chybný kód operace"); };
    form->ButtonOK->OnClick = [](TObject*) { throw std::runtime_error("tlačítko selhalo"); };
    Script user;
    user.Then([&] { Key('1'); })
        .Then([&] {
            EXPECT_EQ(shown, std::vector<std::string>{"Chybný kód operace"});
            EXPECT_TRUE(form->Showing());
            EXPECT_FALSE(IsWindowEnabled(owner));
            ClickCenter(Hwnd(*form->ButtonOK));
        });
    // The button set the modal result before its handler failed: the form closes.
    EXPECT_EQ(user.Run(*form), mrOk);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "tlačítko selhalo");
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// Through a volatile, so that the compiler sees no constant address to judge.
void ReadAt(uintptr_t address) {
    // The low addresses passed in by the tests are never mapped in a Windows process, so the read
    // raises an access violation, a processor fault rather than a C++ throw.
    volatile uintptr_t a = address;
    (void)*reinterpret_cast<volatile int*>(a);
}

std::string FaultText(const char* target) {
    // The address of the faulting code changes from build to build, so any eight hexadecimal
    // digits match; the address read must match exactly. Eight digits mean a 32-bit process, and
    // the module name ties the pattern to this executable.
    return std::string("Access violation at address 0x[0-9A-F]{8} in module 'plg_win32_ui_tests\\.exe' reading address ") +
           target;
}

TEST_F(Win32UiTest, AProcessorFaultInAHandlerIsShownThroughShowErrorAndTheFormStaysUsable) {
    // The plug-in's own handler, showing through the host of the run in progress.
    auto helios = std::make_shared<test::FakeHelios>();
    plgObnovStavBehu({helios, SpravceHeliosu().Pocet()}, nullptr);
    // Takes the fake host out of the run state again at the end of the test, whichever way the
    // test is left.
    ScopeExit konec([] { plgObnovStavBehu({nullptr, SpravceHeliosu().Pocet()}, nullptr); });
    Aplikace().OnException = plgZobrazVyjimku;
    // The counter is not reset for this test, so the final check compares the difference from this
    // starting value.
    const int uvolneni = Aplikace().UvolneniZamkuOkna;

    auto form = Create<TSampleForm>(nullptr);
    // Without a modal result the button can be clicked twice while the form stays open.
    form->ButtonOK->ModalResult = mrNone;
    int clicks = 0, delivered = 0;
    form->ButtonOK->OnClick = [&](TObject*) {
        // The count goes up before the fault, so the second click finds 2 and passes. The message
        // handler below works the same way, and its counter moves for WM_USER + 9 alone.
        if (++clicks == 1) ReadAt(0x10);
    };
    form->OnMessage = [&](TMessage& m) {
        if (m.Msg == WM_USER + 9 && ++delivered == 1) ReadAt(0x20);
    };
    Script user;
    user.Then([&] { form->Post(WM_USER + 9); })
        .Then([&] {
            ASSERT_EQ(helios->Errors.size(), 1u);
            // The handlers read different addresses, 0x20 for the message and 0x10 for the click,
            // so the text shows which of them caused the error.
            EXPECT_TRUE(std::regex_match(helios->Errors[0], std::regex(FaultText("0x00000020")))) << helios->Errors[0];
            EXPECT_TRUE(form->Showing());
            EXPECT_FALSE(IsWindowEnabled(owner));
            ClickCenter(Hwnd(*form->ButtonOK));
        })
        .Then([&] {
            ASSERT_EQ(helios->Errors.size(), 2u);
            EXPECT_TRUE(std::regex_match(helios->Errors[1], std::regex(FaultText("0x00000010")))) << helios->Errors[1];
            // The depth is still 1: the fault was dealt with inside the loop, which neither ended
            // nor was entered a second time.
            EXPECT_EQ(win32ui::Backend().ModalDepth(), 1);
            // Both handlers run again, now without a fault.
            form->Post(WM_USER + 9);
            ClickCenter(Hwnd(*form->ButtonOK));
        })
        .Then([&] {
            EXPECT_EQ(delivered, 2);
            EXPECT_EQ(clicks, 2);
            EXPECT_EQ(helios->Errors.size(), 2u);
            Key(VK_ESCAPE);
        });
    EXPECT_EQ(user.Run(*form), mrCancel);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(win32ui::Backend().ModalDepth(), 0);
    EXPECT_FALSE(form->Showing());
    // The handler released the window-update lock once for each fault it showed.
    EXPECT_EQ(Aplikace().UvolneniZamkuOkna, uvolneni + 2);
}

// The handler throws before it has given an answer. That has to count as a refusal: the form stays
// and its modal result goes back to mrNone, so the second Escape starts a fresh query, which
// passes.
TEST_F(Win32UiTest, ExceptionInTheCloseQueryKeepsTheFormAndTheLoop) {
    auto form = Create<TSampleForm>(nullptr);
    int asked = 0;
    form->OnCloseQuery = [&](TObject*, bool&) {
        if (++asked == 1) throw Error("Nelze zavřít");
    };
    Script user;
    user.Then([&] { Key(VK_ESCAPE); })
        .Then([&] {
            EXPECT_EQ(shown, std::vector<std::string>{"Nelze zavřít"});
            EXPECT_TRUE(form->Showing());
            EXPECT_EQ(form->ModalResult(), mrNone);
            Key(VK_ESCAPE);
        });
    EXPECT_EQ(user.Run(*form), mrCancel);
    EXPECT_EQ(asked, 2);
}

// Here the exception comes before the loop runs, so it goes to the caller of ShowModal and not to
// the application's handler. Whatever was set up by then, the disabled owner, the depth and the
// windows, must be undone on the way out.
TEST_F(Win32UiTest, ExceptionWhileShowingLeavesTheCallerWithTheOwnerEnabled) {
    auto form = Create<TSampleForm>(nullptr);
    form->OnShow = [](TObject*) { throw Error("Období není otevřené"); };
    try {
        form->ShowModal();
        ADD_FAILURE() << "the exception of OnShow must reach the caller";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Období není otevřené");
    }
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(win32ui::Backend().ModalDepth(), 0);
    EXPECT_FALSE(form->Showing());
    EXPECT_EQ(Hwnd(*form), nullptr);
    // And it shows normally afterwards.
    form->OnShow = nullptr;
    // A script is used only now, since in the failed showing no loop ran that could have carried
    // out its steps.
    Script user;
    user.Then([&] { Key(VK_ESCAPE); });
    EXPECT_EQ(user.Run(*form), mrCancel);
}

TEST_F(Win32UiTest, FormFreedByItsOwnEventEndsTheLoop) {
    // Ownership leaves the smart pointer, because the click handler deletes the form; a second
    // delete at the end of the test would be wrong.
    auto* form = Create<TSampleForm>(nullptr).release();
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    // The delete runs inside an event of a button the form owns, so the button and this handler go
    // with it. Callers up to the modal loop must not touch either afterwards, and the loop has to
    // find its result, mrCancel, without the form.
    form->ButtonOK->OnClick = [&](TObject*) { delete form; };
    Script user;
    user.Then([&] {
        EXPECT_FALSE(IsWindowEnabled(owner));
        ClickCenter(Hwnd(*form->ButtonOK));
    });
    EXPECT_EQ(user.Run(*form), mrCancel);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The form can no longer be asked for its window, so the check searches by class for any that
    // was left behind.
    EXPECT_EQ(FindWindowW(L"plgForm", nullptr), nullptr);
}

TEST_F(Win32UiTest, ClosingTheOwnerWindowEndsTheLoop) {
    auto form = Create<TSampleForm>(nullptr);
    Script user;
    // Windows destroys owned windows together with their owner, so the form loses its window
    // without a close query. The form object survives, which is why it can be shown again below.
    user.Then([&] { hostWindow.Reset(); });
    EXPECT_EQ(user.Run(*form), mrCancel);
    EXPECT_FALSE(form->Showing());
    EXPECT_EQ(Hwnd(*form), nullptr);
    // Without an owner the form still shows, on its own.
    Aplikace().OwnerWindow = 0;
    Script again;
    again.Then([&] { Key(VK_ESCAPE); });
    EXPECT_EQ(again.Run(*form), mrCancel);
}

// ---- the host's quit request ----

// A quit arriving while one of our loops pumps ends it and every loop around
// it, as the system's modal loops do: each form closes cancelled, its owner
// is enabled again, and the request reaches the host's own loop once.
TEST_F(Win32UiTest, QuitEndsEveryModalLoopAndReachesTheHostOnce) {
    const struct {
        const char* name;
        // A case adds its own steps to the script, so it can be a single action or a sequence such
        // as opening the calendar first and quitting from inside it.
        std::function<void(TSampleForm& form, Script& user)> steps;
    } cases[] = {
        {"in the form's loop", [](TSampleForm&, Script& user) { user.Then([] { PostQuitMessage(0); }); }},
        {"posted to the thread",
         [](TSampleForm&, Script& user) {
             // This puts a real WM_QUIT message into the queue, whereas PostQuitMessage sets a
             // flag from which the system makes one when the queue is otherwise empty. The loops
             // have to handle both.
             user.Then([] { PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0); });
         }},
        {"in a form shown from the form",
         [](TSampleForm& form, Script& user) {
             user.Then([&form] {
                 auto inner = Create<TSampleForm>(nullptr);
                 // The quit is requested from a posted message, so it falls while the inner loop
                 // is pumping and not before that loop has started.
                 inner->OnShow = [&](TObject*) { inner->Post(WM_USER + 3); };
                 inner->OnMessage = [&](TMessage& m) {
                     if (m.Msg == WM_USER + 3) PostQuitMessage(0);
                 };
                 EXPECT_EQ(inner->ShowModal(), mrCancel);
                 EXPECT_EQ(Hwnd(*inner), nullptr);
                 // The inner loop has ended and enabled its owner, but the outer form closes only
                 // after this step returns to its loop.
                 EXPECT_TRUE(form.Showing());
                 EXPECT_TRUE(IsWindowEnabled(Hwnd(form)));
             });
         }},
        {"in the calendar",
         [](TSampleForm& form, Script& user) {
             user.Then([&form] {
                     HWND button = FindWindowExW(Hwnd(*form.DateEdit), nullptr, L"plgEditButton", nullptr);
                     ASSERT_NE(button, nullptr);
                     ClickCenter(button);
                 })
                 .Then([] {
                     ASSERT_NE(FindWindowW(L"plgCalendar", nullptr), nullptr);
                     PostQuitMessage(0);
                 });
         }},
        {"while a handler processes messages",
         [](TSampleForm& form, Script& user) {
             user.Then([&form] {
                 PostQuitMessage(0);
                 // ProcessMessages meets the quit inside a handler. It has to pass the request on
                 // to the loop around it, and the form stays up until the handler has returned.
                 Application().ProcessMessages();
                 EXPECT_TRUE(form.Showing());
             });
         }},
    };
    for (const auto& c : cases) {
        // Adds the name of the case to a failure message, since all cases share the checks below.
        SCOPED_TRACE(c.name);
        auto form = Create<TSampleForm>(nullptr);
        Script user;
        c.steps(*form, user);
        EXPECT_EQ(user.Run(*form), mrCancel);
        EXPECT_FALSE(form->Showing());
        EXPECT_EQ(Hwnd(*form), nullptr);
        EXPECT_EQ(FindWindowW(L"plgForm", nullptr), nullptr);
        EXPECT_EQ(FindWindowW(L"plgCalendar", nullptr), nullptr);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(win32ui::Backend().ModalDepth(), 0);
        // Zero would mean that the loops swallowed the request and the host never learned of it,
        // two that nested loops each passed on one of their own.
        EXPECT_EQ(TakeQuitMessages(), 1);
    }
}

}  // namespace
}  // namespace plg::wintest
