/*
 * Plays a user against forms that have no real window and compares focus, events, modal results
 * and properties with what is expected. Most tests share one sample form, built after the fake
 * services and the headless backend it runs on, and act on it through a Driver. ShowModal does not
 * return until the form is closed, so the user of a modal form is registered beforehand with
 * WhenShown and runs inside that call. Posted messages wait until ProcessMessages or the modal
 * loop delivers them. The tests of centring, list filling and data-aware edits build smaller forms
 * of their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/plgText.h"
#include "core/plgAplikace.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/MemoryDataSet.h"
#include "ui/plgOkna.h"

using namespace plg;
using namespace plg::ui;
using plg::test::Driver;

namespace {

// Creates a component with the form as its owner and names it, since the Driver and the logs find
// controls by name. A component that is not a TControl, such as an image list or a menu, has no
// parent, so the argument is ignored for it.
template <class T>
T* Add(TCustomForm* form, TWinControl* parent, const char* name) {
    T* c = new T(form);
    c->Name = name;
    if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(parent);
    return c;
}

// A form with a control of every kind. Tab order: EditA, (EditB disabled),
// (EditC no tab stop), PanelInner{EditD, (EditHidden)}, Memo, Check,
// Pages{Sheet1{EditG}, Sheet2{EditH}}, ComboEdit, Calc, Date, List, Tree,
// ButtonOK, ButtonCancel.
class TSampleForm : public TForm {
public:
    // The class name is a second key for scripted users: WhenShown finds this form by
    // "TSampleForm" as well as by its Name, and the error for a missing script prints both.
    PLG_CLASSNAME(TSampleForm)
    TSampleForm() : TForm(nullptr) {
        Name = "SampleForm";
        Caption = "Ukázka";
        PanelTop = Add<TPanel>(this, this, "PanelTop");
        EditA = Add<TEdit>(this, PanelTop, "EditA");
        EditB = Add<TEdit>(this, PanelTop, "EditB");
        EditB->Enabled = false;
        EditC = Add<TEdit>(this, PanelTop, "EditC");
        EditC->TabStop = false;
        PanelInner = Add<TPanel>(this, PanelTop, "PanelInner");
        EditD = Add<TEdit>(this, PanelInner, "EditD");
        EditHidden = Add<TEdit>(this, PanelInner, "EditHidden");
        EditHidden->Visible = false;
        LabelD = Add<TLabel>(this, PanelTop, "LabelD");
        LabelD->Caption = "&Další";
        // Alt with the letter after the ampersand, here D, goes to this control, because a label
        // cannot take the focus itself.
        LabelD->FocusControl = EditD;
        Memo = Add<TMemo>(this, this, "Memo");
        Check = Add<TCheckBox>(this, this, "Check");
        Pages = Add<TPageControl>(this, this, "Pages");
        // Without a tab stop on the page control itself, Tab goes from Check straight to the edit
        // on the visible sheet.
        Pages->TabStop = false;
        // Sheets are created without a parent because SetPageControl attaches them. The first one
        // attached is the visible one, so EditG is in the tab order and EditH is not until the
        // sheet is switched.
        Sheet1 = Add<TTabSheet>(this, nullptr, "Sheet1");
        Sheet1->SetPageControl(Pages);
        Sheet2 = Add<TTabSheet>(this, nullptr, "Sheet2");
        Sheet2->SetPageControl(Pages);
        EditG = Add<TEdit>(this, Sheet1, "EditG");
        EditH = Add<TEdit>(this, Sheet2, "EditH");
        ComboEdit = Add<TComboEdit>(this, this, "ComboEdit");
        Calc = Add<TRxCalcEdit>(this, this, "Calc");
        Date = Add<TDateEdit>(this, this, "Date");
        List = Add<TListView>(this, this, "List");
        Tree = Add<TTreeView>(this, this, "Tree");
        Progress = Add<TProgressBar>(this, this, "Progress");
        ButtonOK = Add<TButton>(this, this, "ButtonOK");
        ButtonOK->Default = true;
        ButtonOK->ModalResult = mrOk;
        ButtonCancel = Add<TBitBtn>(this, this, "ButtonCancel");
        // The kind supplies both the result mrCancel and the reaction to Escape; a test that wants
        // a plain button has to reset the kind and the result.
        ButtonCancel->Kind = bkCancel;
        Images = Add<TImageList>(this, nullptr, "Images");
        Popup = Add<TPopupMenu>(this, nullptr, "Popup");
        Actions = Add<TActionList>(this, nullptr, "Actions");
        // Made without Add, because an action takes its list as a second constructor argument.
        ActionK = new TAction(this, Actions);
        ActionK->Name = "ActionK";
        ActionK->ShortCut = ShortCut('K', ssCtrl);
        ToolBar = Add<TToolBar>(this, this, "ToolBar");
        ToolButton = Add<TToolButton>(this, ToolBar, "ToolButton");
        ToolButton->Action = ActionK;
        PopupMenu = Popup;
    }
    TPanel *PanelTop, *PanelInner;
    TEdit *EditA, *EditB, *EditC, *EditD, *EditHidden, *EditG, *EditH;
    TLabel* LabelD;
    TMemo* Memo;
    TCheckBox* Check;
    TPageControl* Pages;
    TTabSheet *Sheet1, *Sheet2;
    TComboEdit* ComboEdit;
    TRxCalcEdit* Calc;
    TDateEdit* Date;
    TListView* List;
    TTreeView* Tree;
    TProgressBar* Progress;
    TButton* ButtonOK;
    TBitBtn* ButtonCancel;
    TImageList* Images;
    TPopupMenu* Popup;
    TActionList* Actions;
    TAction* ActionK;
    TToolBar* ToolBar;
    TToolButton* ToolButton;
};

// The members are built in the order written, so the services and the backend exist before the
// form is created and are still there when it is destroyed. Keep them above the form.
class UiModel : public ::testing::Test {
protected:
    plg::test::ServicesFixture env;
    plg::test::HeadlessFixture headless;
    std::unique_ptr<TSampleForm> form = Create<TSampleForm>();
    std::vector<std::string> log;

    // Makes the given controls write their enter and exit events to the log. The exit line also
    // names the form's active control at that moment, which shows whether the focus had already
    // moved on. It therefore needs an active control whenever an exit event runs.
    void LogFocus(std::initializer_list<TWinControl*> controls) {
        for (TWinControl* c : controls) {
            c->OnEnter = [this, c](TObject*) { log.push_back("enter " + c->Name()); };
            c->OnExit = [this, c](TObject*) {
                log.push_back("exit " + c->Name() + " (active " + form->ActiveControl()->Name() + ")");
            };
        }
    }
};

TEST_F(UiModel, FocusLeavesTheOldControlAndItsContainersBeforeEnteringTheNew) {
    LogFocus({form->EditA, form->PanelInner, form->EditD});
    form->Show();
    Driver user(*form);
    user.Tab();
    user.ShiftTab();
    // PanelInner contains EditD but not EditA, so it is entered before EditD on the way in and
    // left after it on the way out. Both exits already see EditA as the active control, and
    // PanelTop stays silent because it was not given to LogFocus.
    EXPECT_EQ(log, (std::vector<std::string>{"enter EditA", "exit EditA (active EditD)", "enter PanelInner",
                                             "enter EditD", "exit EditD (active EditA)",
                                             "exit PanelInner (active EditA)", "enter EditA"}));
}

TEST_F(UiModel, AWindowUpdateLockEndsWithTheRunsReleaseOrWhenItsFormHides) {
    form->Show();
    ui::Screen().LockWindowUpdate(*form->EditD);
    EXPECT_EQ(ui::Screen().LockedWindow(), form->EditD);
    plgUvolniZamekOkna();  // what a failing run and the error display call
    EXPECT_EQ(ui::Screen().LockedWindow(), nullptr);
    ui::Screen().LockWindowUpdate(*form);
    form->Hide();
    EXPECT_EQ(ui::Screen().LockedWindow(), nullptr);
    // An unlock with nothing locked reaches no window.
    ui::Screen().UnlockWindowUpdate();
    // A lock is recorded under its control's name and a release as an empty name. Two locks and
    // two releases make four entries; a fifth would mean that the last unlock had reached the
    // backend.
    EXPECT_EQ(headless.backend.WindowLocks, (std::vector<std::string>{"EditD", "", form->Name(), ""}));
}

TEST_F(UiModel, TabFollowsTheTabOrderSkippingWhatCannotTakeTheFocus) {
    form->Show();
    Driver user(*form);
    std::vector<std::string> forward{user.FocusedName()}, backward;
    // Eleven steps after the starting control give the twelve names compared below, which is one
    // full round without the step that wraps.
    for (int i = 0; i < 11; ++i) {
        user.Tab();
        forward.push_back(user.FocusedName());
    }
    for (int i = 0; i < 2; ++i) {
        user.ShiftTab();
        backward.push_back(user.FocusedName());
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"EditA", "EditD", "Memo", "Check", "EditG", "ComboEdit", "Calc",
                                                 "Date", "List", "Tree", "ButtonOK", "ButtonCancel"}));
    EXPECT_EQ(backward, (std::vector<std::string>{"ButtonOK", "Tree"}));
    // Going back twice from ButtonCancel ended on Tree, so three steps pass ButtonOK and
    // ButtonCancel and reach the start again.
    for (int i = 0; i < 3; ++i) user.Tab();
    EXPECT_EQ(user.FocusedName(), "EditA");  // wraps around
}

TEST_F(UiModel, ChangingTheTabOrderMovesTheControlAmongItsSiblings) {
    // Check takes place 0 and the siblings before its old place move up by one, so PanelTop goes
    // from 0 to 1. The form then opens with the focus on Check, the new first stop.
    form->Check->TabOrder = 0;
    EXPECT_EQ(form->TabList().front(), form->Check);
    EXPECT_EQ(form->PanelTop->TabOrder(), 1);
    form->Show();
    EXPECT_EQ(Driver(*form).FocusedName(), "Check");
}

TEST_F(UiModel, SwitchingTheSheetMakesItsControlsReachable) {
    form->Show();
    Driver user(*form);
    user.Focus(*form->Check);
    user.SelectTab(*form->Pages, form->Sheet2);
    EXPECT_TRUE(form->Sheet2->Visible());
    EXPECT_FALSE(form->Sheet1->Visible());
    // Selecting the tab may have moved the focus, so the test goes back to Check to make the next
    // Tab start just before the page control.
    user.Focus(*form->Check);
    user.Tab();
    EXPECT_EQ(user.FocusedName(), "EditH");
}

TEST_F(UiModel, APostedMessageIsDeliveredInsideShowModal) {
    bool showingWhenDelivered = false;
    // Activation happens while the form is being shown, so the message has to wait for the modal
    // loop. Delivered too early, it would find the form not showing. Not delivered at all, it
    // would leave OK unclicked, and ShowModal would fail for want of a scripted user.
    form->OnActivate = [this](TObject*) { form->Post(wmUser + 100, 7); };
    form->OnMessage = [&](TMessage& m) {
        if (m.Msg != wmUser + 100 || m.WParam != 7) return;
        showingWhenDelivered = form->Showing();
        form->ButtonOK->Click();
    };
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(showingWhenDelivered);
    EXPECT_FALSE(form->Showing());
    EXPECT_EQ(headless.backend.PendingScripts(), 0);
}

TEST_F(UiModel, APostedSetFocusGivesTheFocusBackToItsControlUnlessItIsGoneOrHidden) {
    form->Show();
    Driver user(*form);
    struct Case {
        std::string name;
        // A function rather than a pointer, so the control is looked up when its case runs.
        std::function<TWinControl*()> target;
        std::string focusedAfter;
    };
    const std::vector<Case> cases = {
        {"lost the focus meanwhile", [&] { return form->EditA; }, "EditA"},
        {"already focused", [&] { return form->EditD; }, "EditD"},
        {"hidden", [&] { return form->EditHidden; }, "EditD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.Focus(*form->EditD);
        // The message carries the control's address in its last parameter. Starting from EditD in
        // each case shows the difference: EditA gets the focus back, while the hidden edit leaves
        // it on EditD.
        form->Post(wmSetFocus, 0, reinterpret_cast<intptr_t>(c.target()));
        headless.backend.ProcessMessages();
        EXPECT_EQ(user.FocusedName(), c.focusedAfter);
    }
    auto* gone = Add<TEdit>(form.get(), form.get(), "EditGone");
    user.Focus(*form->EditD);
    form->Post(wmSetFocus, 0, reinterpret_cast<intptr_t>(gone));
    // The control dies while the message with its address is still waiting. Delivery has to
    // recognise that the address no longer belongs to a control of the form, and leave the focus
    // alone.
    delete gone;
    headless.backend.ProcessMessages();
    EXPECT_EQ(user.FocusedName(), "EditD");
}

TEST_F(UiModel, ARefusingCloseQueryKeepsTheFormOpenWithoutModalResult) {
    int queries = 0;
    // The first query counts to 1 and refuses, the second counts to 2 and agrees, so the same
    // button is clicked twice with different outcomes.
    form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
    // Starts at a value that is not mrNone, so the check below also proves that the script ran up
    // to this reading.
    TModalResult afterRefusal = -1;
    bool openAfterRefusal = false;
    headless.backend.WhenShown("TSampleForm", [&](TCustomForm& f) {
        Driver user(f);
        user.Click("ButtonOK");
        afterRefusal = f.ModalResult();
        openAfterRefusal = f.Showing();
        user.Click("ButtonOK");
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(afterRefusal, mrNone);
    EXPECT_TRUE(openAfterRefusal);
}

TEST_F(UiModel, EnterPressesTheDefaultButtonUnlessTheControlTakesIt) {
    struct Case {
        const char* focus;
        uint16_t key;
        TModalResult expected;
    };
    const Case cases[] = {
        {"EditA", vkReturn, mrOk},
        {"EditA", vkEscape, mrCancel},
        {"ButtonCancel", vkReturn, mrCancel},  // the focused button is the one Enter presses
    };
    for (const Case& c : cases) {
        // A fresh form for each case, because the previous one has been closed and its memo
        // already holds a line break.
        auto f = Create<TSampleForm>();
        headless.backend.WhenShown("SampleForm", [&](TCustomForm& shown) {
            Driver user(shown);
            user.Focus(*f->Memo);
            // Enter in the memo must insert a line break and not reach the default button. The
            // text is compared after the form closes, so the later key must not have added another
            // one.
            user.Key(vkReturn);
            EXPECT_TRUE(shown.Showing()) << "the memo keeps Enter";
            user.Focus(user.Get<TWinControl>(c.focus));
            user.Key(c.key);
        });
        EXPECT_EQ(f->ShowModal(), c.expected) << c.focus << " " << c.key;
        EXPECT_EQ(f->Memo->Text(), "\r\n");
    }
}

TEST_F(UiModel, TypingRunsKeyDownKeyPressAndChangeInThatOrder) {
    // With KeyPreview the form sees a key before the focused control does, which puts "form down"
    // ahead of "down" in the log.
    form->KeyPreview = true;
    form->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) { log.push_back("form down " + std::to_string(k)); };
    form->EditA->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) { log.push_back("down " + std::to_string(k)); };
    form->EditA->OnKeyPress = [&](TObject*, char32_t& k) { log.push_back("press " + CodePointToUtf8(k)); };
    form->EditA->OnChange = [&](TObject*) { log.push_back("change " + form->EditA->Text()); };
    form->Show();
    // Typing goes by characters, not bytes: Ž takes two bytes in UTF-8 but gives one press and one
    // change. The change event comes last and already sees the new text.
    Driver(*form).Type("Ž1");
    EXPECT_EQ(log, (std::vector<std::string>{"form down 231", "down 231", "press Ž", "change Ž", "form down 49",
                                             "down 49", "press 1", "change Ž1"}));
}

TEST_F(UiModel, ShortcutsRunActionsAndHiddenMenuItems) {
    int actionRuns = 0, itemClicks = 0;
    form->ActionK->OnExecute = [&](TObject*) { ++actionRuns; };
    auto* hidden = new TMenuItem(form.get());
    hidden->Name = "Alt2";
    hidden->ShortCut = ShortCut('2', ssAlt);
    // Hiding the item takes it out of the menu but leaves its shortcut working, unlike disabling,
    // which the action below shows.
    hidden->Visible = false;
    hidden->OnClick = [&](TObject*) { ++itemClicks; };
    form->Popup->Items()->Add(hidden);
    form->Show();
    Driver user(*form);
    user.Key('K', ssCtrl);
    user.Key('2', ssAlt);
    form->ActionK->Enabled = false;
    // The same key again, now with the action disabled: the count must stay at 1.
    user.Key('K', ssCtrl);
    EXPECT_EQ(actionRuns, 1);
    EXPECT_EQ(itemClicks, 1);
    EXPECT_FALSE(form->ToolButton->Enabled()) << "the tool button follows its action";
    EXPECT_EQ(form->EditA->Text(), "") << "a consumed shortcut types nothing";
}

TEST_F(UiModel, AltWithALabelsAcceleratorFocusesItsControl) {
    form->Show();
    Driver user(*form);
    user.Key('D', ssAlt);
    EXPECT_EQ(user.FocusedName(), "EditD");
}

TEST_F(UiModel, ListItemsAreDrawnWithTheFontTheCustomDrawEventChooses) {
    form->List->ViewStyle = vsReport;
    form->List->AddColumn({"Číslo", 100});
    for (const char* pct : {"99.99", "100.00", "100.01"}) {
        TListItem* item = form->List->AddItem();
        item->SetCaption(pct);
    }
    // Only the two outer values get a colour: 99.99 turns blue, 100.01 turns red, and 100.00
    // matches neither branch. The handler leaves the font alone there, so each item has to start
    // from the list's own font, or the middle one would inherit the blue of the item asked for
    // before it.
    form->List->OnAdvancedCustomDrawItem = [](TListView* lv, TListItem* item, TCustomDrawState, TCustomDrawStage,
                                              bool&) {
        const double v = std::stod(item->Caption());
        if (v > 100) lv->Canvas.Font.Color = RgbColor(255, 0, 0);
        else if (v < 100) lv->Canvas.Font.Color = RgbColor(0, 0, 255);
    };
    std::vector<std::string> selections;
    form->List->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
        selections.push_back(item->Caption() + (selected ? "+" : "-"));
    };
    form->Show();
    Driver user(*form);
    user.SelectItem(*form->List, 0);
    user.SelectItem(*form->List, 2);
    EXPECT_EQ(form->List->ItemDrawFont(form->List->Item(0)).Color, clBlue);
    EXPECT_EQ(form->List->ItemDrawFont(form->List->Item(1)).Color, form->List->Font().Color);
    EXPECT_EQ(form->List->ItemDrawFont(form->List->Item(2)).Color, clRed);
    // Choosing another item reports the old one as deselected before the new one as selected, so
    // two choices give three events.
    EXPECT_EQ(selections, (std::vector<std::string>{"99.99+", "99.99-", "100.01+"}));
    EXPECT_EQ(form->List->ItemIndex(), 2);
}

TEST_F(UiModel, StateImagesCanBeClickedOnlyWhileTheTreeHasThem) {
    // The data pointer carries a plain number, -1, and not an address. It is read back the same
    // way below and must not be dereferenced.
    TTreeNode* root = form->Tree->AddChild(nullptr, "Databáze", reinterpret_cast<void*>(static_cast<intptr_t>(-1)));
    root->SetBold(true);
    TTreeNode* change = form->Tree->AddChild(root, "ALTER TABLE");
    change->SetStateIndex(2);
    // Switches the state between 2 and 1. A click that wrongly reached the root would give it
    // state 2 as well, because its own state is not 2.
    form->Tree->OnStateIconClick = [](TObject*, TTreeNode* node) {
        node->SetStateIndex(node->StateIndex() == 2 ? 1 : 2);
    };
    form->Show();
    Driver user(*form);
    user.ClickStateIcon(*form->Tree, change);
    EXPECT_EQ(change->StateIndex(), 2) << "no state images drawn yet";
    form->Tree->StateImages = form->Images;
    user.ClickStateIcon(*form->Tree, change);
    EXPECT_EQ(change->StateIndex(), 1);
    // The root has no state index, so the click hits nothing and the selection stays on the node
    // clicked before.
    user.ClickStateIcon(*form->Tree, root);
    EXPECT_EQ(form->Tree->Selected(), change) << "a node without a check mark has nothing to click";
    EXPECT_TRUE(form->Tree->NodeDrawFont(root).Style.Contains(fsBold));
    EXPECT_EQ(reinterpret_cast<intptr_t>(root->Data), -1);
    EXPECT_EQ(root->GetNext(), change);
}

TEST_F(UiModel, ProgressPositionStaysWithinItsRange) {
    form->Progress->Max = 3;
    form->Progress->Step = 1;
    form->Progress->StepIt();
    form->Progress->StepIt();
    EXPECT_EQ(form->Progress->Position(), 2);
    // Past the maximum of 3 the position is cut to 3, neither refused nor wrapped around.
    form->Progress->Position = 10;
    EXPECT_EQ(form->Progress->Position(), 3);
}

TEST_F(UiModel, DestroyingAReferencedComponentClearsTheReference) {
    // The label and the tool button hold plain references to components they do not own. Deleting
    // a target has to reset them, or they would point at freed memory.
    delete form->EditD;
    EXPECT_EQ(form->LabelD->FocusControl(), nullptr);
    delete form->ActionK;
    EXPECT_EQ(form->ToolButton->Action(), nullptr);
}

TEST_F(UiModel, DestroyingTheFocusedControlRunsNoExitAndTheTabOrderGoesOn) {
    LogFocus({form->EditD});
    form->Show();
    Driver user(*form);
    user.Focus(*form->EditD);
    delete form->EditD;
    EXPECT_EQ(form->FocusedControl(), nullptr);
    EXPECT_EQ(form->ActiveControl(), nullptr);
    // With no control focused, Tab starts from the beginning. The next step passes PanelInner,
    // whose remaining edit is hidden, and lands on Memo.
    user.Tab();
    EXPECT_EQ(user.FocusedName(), "EditA");
    user.Tab();
    EXPECT_EQ(user.FocusedName(), "Memo");
    // No exit event may run for a control that is being destroyed; the logging handler would also
    // find no active control to name.
    EXPECT_EQ(log, (std::vector<std::string>{"enter EditD"}));
}

TEST_F(UiModel, AModalFormWithoutItsScriptedUserIsAnError) {
    try {
        form->ShowModal();
        ADD_FAILURE() << "ShowModal returned";
    } catch (const Error& e) {
        EXPECT_EQ(e.Message(), "No scripted user for the form SampleForm (TSampleForm)");
    }
    EXPECT_FALSE(form->Showing());
    // A script that does nothing is an error too: when it ends with the form still open, nobody is
    // left to close it, so ShowModal throws instead of waiting forever. Both failures must leave
    // the form hidden.
    headless.backend.WhenShown("SampleForm", [](TCustomForm&) {});
    EXPECT_THROW(form->ShowModal(), Error);
    EXPECT_FALSE(form->Showing());
}

TEST_F(UiModel, AModalFormOpenedFromAnotherRunsInsideItsHandler) {
    TForm inner(nullptr);
    inner.Name = "Inner";
    auto* innerOK = new TButton(&inner);
    innerOK->Name = "InnerOK";
    innerOK->SetParent(&inner);
    innerOK->ModalResult = mrOk;
    TModalResult innerResult = mrNone;
    // The cancel kind and its result would close the outer form on the click. Reset, the button
    // runs its handler alone, and the outer form remains open for the second click.
    form->ButtonCancel->Kind = bkCustom;
    form->ButtonCancel->ModalResult = mrNone;
    // The inner ShowModal returns before this handler does, so the outer script continues with its
    // next step only after the inner form has closed.
    form->ButtonCancel->OnClick = [&](TObject*) { innerResult = inner.ShowModal(); };
    headless.backend.WhenShown("Inner", [](TCustomForm& f) { Driver(f).Click("InnerOK"); });
    headless.backend.WhenShown("SampleForm", [&](TCustomForm& f) {
        Driver user(f);
        user.Click("ButtonCancel");
        EXPECT_EQ(Screen().ActiveForm(), &f) << "the outer form is active again";
        user.Click("ButtonOK");
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(innerResult, mrOk);
    EXPECT_EQ(headless.backend.ShownForms, (std::vector<std::string>{"SampleForm", "Inner"}));
}

TEST_F(UiModel, PropertiesAreReadByName) {
    form->EditA->Text = "abc";
    form->EditA->Tag = 3;
    std::string value;
    struct Case {
        const char* component;
        const char* property;
        bool found;
        const char* expected;
    };
    const Case cases[] = {
        {"EditA", "Text", true, "abc"},      {"EditA", "tag", true, "3"},       {"EditB", "Enabled", true, "False"},
        {"LabelD", "Caption", true, "&Další"}, {"Calc", "DisplayFormat", true, ",0.##"},
        {"EditA", "Caption", false, ""},     {"EditA", "Font", false, ""},
    };
    Driver user(*form);
    for (const Case& c : cases) {
        // Emptied before each read, so a property that is not found cannot pass with the text left
        // by the previous case.
        value.clear();
        EXPECT_EQ(plgCtiVlastnost(&user.Get(c.component), c.property, value), c.found) << c.property;
        EXPECT_EQ(value, c.expected) << c.property;
    }
    // A reference to another component is read as that component's name.
    EXPECT_EQ(user.Prop("LabelD", "FocusControl"), "EditD");
    EXPECT_FALSE(plgCtiVlastnost(nullptr, "Text", value));
}

TEST_F(UiModel, PropertiesAreSetByNameOrRefusedWithTheirKinds) {
    auto source = new TDataSource(form.get());
    auto dbEdit = Add<TDBEdit>(form.get(), form.get(), "DBEdit");
    // Names and values are paired by position: DataField gets "Norma", Tag gets 7. An enumeration
    // takes the name of its constant as text, and a component property takes the object itself.
    plgSetPropertiesOfObjectRTTI(dbEdit, {"Caption", "DataField", "DataSource", "AutoSize", "Tag", "Alignment"},
                                 {"Norma", "Norma", source, false, 7, "taCenter"});
    EXPECT_EQ(dbEdit->DataField(), "Norma");
    EXPECT_EQ(dbEdit->DataSource(), source);
    EXPECT_FALSE(dbEdit->AutoSize());
    EXPECT_EQ(dbEdit->Tag(), 7);
    plgSetPropertiesOfObjectRTTI(form->Check, {"Alignment", "Checked"}, {"taLeftJustify", true});
    EXPECT_EQ(form->Check->Alignment(), taLeftJustify);
    EXPECT_TRUE(form->Check->Checked());
    // A null object is accepted and nothing is set.
    plgSetPropertiesOfObjectRTTI(nullptr, {"Tag"}, {1});

    struct Refusal {
        const char* property;
        plgConstArg value;
        const char* message;
    };
    // Values are not converted: the text "7" is refused for the integer Tag. The number after the
    // comma follows the value's type, so "7" and "x" both give 17. The last two rows are refused
    // for the kind of the property, and their messages name no value type.
    const Refusal refusals[] = {
        {"Tag", plgConstArg("7"), "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ variantu (tkInteger,17)"},
        {"Enabled", plgConstArg(1), "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ variantu (tkEnumeration,0)"},
        {"Text", plgConstArg(2.5),
         "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ variantu (tkString/tkLString/tkWString/tkUString,3)"},
        {"DataSource", plgConstArg("x"), "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ variantu (tkClass,17)"},
        {"Anchors", plgConstArg(1), "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ property (6)"},
        {"PasswordChar", plgConstArg(1), "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ property (9)"},
    };
    for (const Refusal& r : refusals) {
        try {
            plgSetPropertiesOfObjectRTTI(dbEdit, {r.property}, {r.value});
            ADD_FAILURE() << r.property << " was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.Message(), r.message);
        }
    }
    plgSetPropertiesOfObjectRTTI(dbEdit, {"NoSuchProperty"}, {1});  // skipped
}

TEST(UiWindows, FormsAreCentredInTheWorkAreaOfTheirMonitor) {
    plg::test::ServicesFixture env;
    env.fake.PrimaryWorkArea = {0, 0, 1920, 1040};
    env.fake.WorkAreas = {{1920, 0, 3200, 1000}};
    struct Case {
        int left, width, height;
        int expectedLeft, expectedTop;
    };
    // The left edge is the area's left plus half the spare width: (1920 - 500) / 2 = 710. For the
    // width 2001 the spare is -81, whose half is cut to -40. The last form lies on the second
    // monitor, whose area runs from 1920 to 3200, so it gets 1920 + (1280 - 400) / 2 = 2360.
    const Case cases[] = {
        {0, 500, 300, 710, 370},
        {0, 501, 301, 709, 369},
        {0, 2001, 1101, -40, -30},  // larger than the area: overhangs both sides, truncated toward zero
        {2000, 400, 200, 2360, 400},  // on the second monitor
    };
    for (const Case& c : cases) {
        TForm form(nullptr);
        form.SetBounds(c.left, 0, c.width, c.height);
        plgVycentrujFormular(form);
        EXPECT_EQ(form.Left(), c.expectedLeft) << c.width;
        EXPECT_EQ(form.Top(), c.expectedTop) << c.height;
    }
}

TEST(UiWindows, ListsAreFilledFromNameValueLines) {
    plg::test::ServicesFixture env;
    TForm form(nullptr);
    auto* combo = new TComboBox(&form);
    // Each line is split at its first equals sign into a number and a text. "x=Iks=X" therefore
    // keeps "Iks=X" as its text and gets -1 because x is not a number, and the line without the
    // sign is skipped. Sorting goes by text, so Iks comes before Jedna and Tři.
    plgNaplnCombo(*combo, "3=Tři\r\n1=Jedna\r\nbez rovnítka\r\nx=Iks=X\r\n", true);
    ASSERT_EQ(combo->ItemCount(), 3);
    EXPECT_EQ(combo->Items()[0], (TComboItem{"Iks=X", -1}));
    EXPECT_EQ(combo->Items()[1], (TComboItem{"Jedna", 1}));
    EXPECT_EQ(combo->Items()[2], (TComboItem{"Tři", 3}));
    plgNaplnCombo(*combo, "  \r\n", false);
    EXPECT_EQ(combo->ItemCount(), 3) << "a blank text leaves the list as it is";

    plg::test::MemoryDataSet data;
    data.AddField("Stav", TFieldType::ftString).Load("Dvě");
    auto* source = new TDataSource(&form);
    source->DataSet = &data;
    auto* bound = new TDBComboBox(&form);
    bound->DataSource = source;
    bound->DataField = "Stav";
    // After filling, the item whose text equals the field's value is chosen: "Dvě" is the second
    // line, index 1.
    plgNaplnComboAVyber(*bound, "1=Jedna\r\n2=Dvě");
    EXPECT_EQ(bound->ItemIndex(), 1);
    // Still sorted, although the second call passed false: a blank text leaves this setting alone
    // too.
    EXPECT_TRUE(combo->Sorted());
    EXPECT_FALSE(bound->Sorted());
}

TEST(UiData, ADataAwareEditShowsEditsAndWritesItsField) {
    plg::test::ServicesFixture env;
    plg::test::HeadlessFixture headless;
    plg::test::MemoryDataSet data;
    data.AddField("Nazev", TFieldType::ftString, 30).Load("Plán");
    auto& locked = data.AddField("Kod", TFieldType::ftString, 10);
    locked.Load("K1");
    locked.SetReadOnly(true);
    TForm form(nullptr);
    auto* source = new TDataSource(&form);
    auto* name = Add<TDBEdit>(&form, &form, "Nazev");
    auto* code = Add<TDBEdit>(&form, &form, "Kod");
    name->DataSource = source;
    name->DataField = "Nazev";
    code->DataSource = source;
    code->DataField = "Kod";
    // The data set is connected last, when both edits already know their source and field. That
    // connection alone must bring the field's text into the edit.
    source->DataSet = &data;
    EXPECT_EQ(name->Text(), "Plán");
    form.Show();
    Driver user(form);
    // Moves the caret behind "Plán", so the typed text is appended. The first typed character
    // switches the data set to editing, but the field gets its new value when Tab leaves the edit.
    user.Key(vkEnd);
    user.Type(" A");
    EXPECT_EQ(data.State(), TDataSetState::dsEdit);
    user.Tab();
    EXPECT_EQ(data.FieldByName("Nazev").Value(), Variant("Plán A"));
    // The focus is now on the read-only field: one typed character changes nothing and gives one
    // beep.
    user.Type("x");
    EXPECT_EQ(code->Text(), "K1");
    EXPECT_EQ(headless.backend.Beeps, 1);
    EXPECT_THROW(data.FieldByName("Nic"), Error);
}

}  // namespace

// Modifiers come in a fixed order, Ctrl before Shift, with the key last. Letters and digits are
// given by their character codes and shown as they are, while other keys get their menu names,
// such as Enter, PgUp or F12.
TEST(ShortCutToText, MenuTextsOfShortcuts) {
    using namespace plg::ui;
    EXPECT_EQ(ShortCutToText(ShortCut(vkReturn, ssCtrl)), "Ctrl+Enter");
    EXPECT_EQ(ShortCutToText(ShortCut('1', ssAlt)), "Alt+1");
    EXPECT_EQ(ShortCutToText(ShortCut(vkPrior, ssCtrl)), "Ctrl+PgUp");
    EXPECT_EQ(ShortCutToText(ShortCut(0x7B, 0)), "F12");
    EXPECT_EQ(ShortCutToText(ShortCut('K', ssCtrl | ssShift)), "Ctrl+Shift+K");
}
