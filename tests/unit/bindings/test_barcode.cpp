/*
 * Drives TBarCodeEd, which turns an ordinary edit into a barcode field, through simulated typing
 * and scanning on a headless form. TScanForm records each completed code and where the focus was
 * at that moment. In the modal tests the WhenShown callback plays the user while ShowModal is
 * running, and must end by closing the form. The others show the form without blocking and type
 * directly. Between them they cover key translation, completion, closing while a code is being
 * typed, and restoring the edit's handlers.
 */
#include <gtest/gtest.h>

#include "bindings/poBarCode.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"

using namespace plg;
using namespace plg::ui;
using plg::test::Driver;
using plg::test::KeyboardLayout;

namespace {

// The planning form's shape: the code edit, the employee edit, OK (default) and Storno (cancel).
class TScanForm : public TForm {
public:
    PLG_CLASSNAME(TScanForm)
    TScanForm() : TForm(nullptr) {
        Name = "ScanForm";
        Code = Place<TEdit>("EditCarKodOperace");
        Employee = Place<TEdit>("EditCisZam");
        OK = Place<TButton>("ButtonOK");
        OK->Default = true;
        OK->ModalResult = mrOk;
        Storno = Place<TButton>("ButtonStorno");
        Storno->Cancel = true;
        Storno->ModalResult = mrCancel;
        auto* actions = new TActionList(this);
        Save = new TAction(this, actions);
        // Ctrl+S gives a way to an OK result that leaves the focus in the code edit, unlike a
        // click on the button.
        Save->ShortCut = ShortCut('S', ssCtrl);
        Save->OnExecute = [this](TObject*) { ModalResult = mrOk; };
        // Must follow the creation of Code, which the helper is given here. The callback reads the
        // focus as it runs, so a test can tell whether the focus moved before or after it.
        BarCode = std::make_unique<TBarCodeEd>(Code, [this] {
            codes.push_back(Code->Text());
            focusAtCallback = FocusedControl() ? FocusedControl()->Name() : "";
        });
    }
    template <class T>
    T* Place(const char* name) {
        T* c = new T(this);
        c->Name = name;
        c->SetParent(this);
        return c;
    }
    TEdit *Code, *Employee;
    TButton *OK, *Storno;
    TAction* Save;
    std::unique_ptr<TBarCodeEd> BarCode;
    std::vector<std::string> codes;
    std::string focusAtCallback;
};

class BarCode : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the fake services and the
    // headless screen exist before the form and outlive it.
    plg::test::ServicesFixture env;
    plg::test::HeadlessFixture headless;
    std::unique_ptr<TScanForm> form = Create<TScanForm>();
};

TEST_F(BarCode, AScanOnACzechLayoutGivesThePhysicalKeysAndCompletesOnceWithoutClosing) {
    bool openAfterScan = false;
    headless.backend.WhenShown("ScanForm", [&](TCustomForm& f) {
        Driver user(f);
        user.Scan("12AB", KeyboardLayout::Czech());
        // Has to be read before the click on Storno, which closes the form whatever the scan did.
        openAfterScan = f.Showing();
        user.Click("ButtonStorno");
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(openAfterScan) << "the scanner's Enter must not press the default OK button";
    EXPECT_EQ(form->codes, (std::vector<std::string>{"12AB"}));
    // The focus has already moved on to the employee edit when the callback runs.
    EXPECT_EQ(form->focusAtCallback, "EditCisZam");
    EXPECT_TRUE(form->OK->Default()) << "OK is the default button again";
}

TEST_F(BarCode, TheKeyRightOfTheDigitsGivesADash) {
    form->Show();
    Driver user(*form);
    user.Type("12");
    user.Key(vkOemPlus);  // "=" on a US layout; scanners send it for the dash
    user.Type("3");
    user.Key(vkReturn);
    EXPECT_EQ(form->codes, (std::vector<std::string>{"12-3"}));
}

// The counterpart of the scan test, showing what the helper prevents. On the Czech layout the
// unshifted 1 and 2 keys give + and ě, and the closing Enter presses the default button, so the
// form ends with mrOk.
TEST_F(BarCode, WithoutTheHelperTheSameScanGivesAccentsAndPressesOK) {
    form->BarCode.reset();
    headless.backend.WhenShown("ScanForm", [&](TCustomForm& f) { Driver(f).Scan("12AB", KeyboardLayout::Czech()); });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(form->Code->Text(), "+ěAB");
}

// Enter and Tab both complete a code, and each gives one callback, although Enter also moves the
// focus out of the edit. An edit with nothing but spaces counts as empty. The focus moves on to
// the employee edit even when there is no code to report.
TEST_F(BarCode, CompletionHappensOnceByEnterOrByLeavingAndNeverForAnEmptyEdit) {
    struct Case {
        const char* typed;
        uint16_t finish;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"123", vkReturn, {"123"}},
        {"A12345B", vkTab, {"A12345B"}},
        {"", vkReturn, {}},
        {"   ", vkReturn, {}},
    };
    for (const Case& c : cases) {
        auto f = Create<TScanForm>();
        f->OK->Default = false;  // as on the planning form: Enter on an empty edit reaches the edit
        f->Show();
        Driver user(*f);
        user.Type(c.typed);
        user.Key(c.finish);
        EXPECT_EQ(f->codes, c.expected) << c.typed;
        EXPECT_EQ(user.FocusedName(), "EditCisZam") << c.typed;
        EXPECT_TRUE(f->Showing());
    }
}

// OK stops being the default from the first typed character until the code completes, so that
// Enter reaches the edit. The cycle must start again for the next code.
TEST_F(BarCode, ASecondCodeSwitchesTheDefaultButtonsOffAgain) {
    form->Show();
    Driver user(*form);
    user.Type("1");
    EXPECT_FALSE(form->OK->Default());
    user.Key(vkReturn);
    EXPECT_TRUE(form->OK->Default());
    user.Focus(*form->Code);
    user.Type("2");
    EXPECT_FALSE(form->OK->Default());
    user.Key(vkReturn);
    // Going back to the edit does not clear it: the 2 is added to the 1 still there, hence 12 as
    // the second code.
    EXPECT_EQ(form->codes, (std::vector<std::string>{"1", "12"}));
}

// The refused close still counts as the end of the code, so 77 is reported then. The later click
// on OK closes the form, and the list must still hold one entry: leaving the edit does not report
// the same code again.
TEST_F(BarCode, AnOKCloseWhileTypingIsRefusedAndCompletesTheCode) {
    bool openAfterSave = false;
    headless.backend.WhenShown("ScanForm", [&](TCustomForm& f) {
        Driver user(f);
        user.Type("77");
        user.Key('S', ssCtrl);  // sets the modal result to OK with the focus in the code edit
        openAfterSave = f.Showing();
        user.Click("ButtonOK");
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(openAfterSave);
    EXPECT_EQ(form->codes, (std::vector<std::string>{"77"}));
}

// Cancel closes at once, unlike OK. The unfinished code is thrown away, so nobody acts on half a
// scan.
TEST_F(BarCode, CancellingWhileTypingEmptiesTheEditWithoutCallback) {
    headless.backend.WhenShown("ScanForm", [&](TCustomForm& f) {
        Driver user(f);
        user.Type("99");
        user.Click("ButtonStorno");
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(form->Code->Text(), "");
    EXPECT_TRUE(form->codes.empty());
}

TEST_F(BarCode, FreeingTheHelperGivesTheEditAndTheFormTheirHandlersBack) {
    auto f = std::make_unique<TScanForm>();
    // The form's own helper goes first, so that the handlers set below are the ones in place when
    // the local helper takes over.
    f->BarCode.reset();
    std::vector<std::string> calls;
    f->Code->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { calls.push_back("down"); };
    f->Code->OnKeyPress = [&](TObject*, char32_t&) { calls.push_back("press"); };
    f->Code->OnChange = [&](TObject*) { calls.push_back("change"); };
    f->Code->OnEnter = [&](TObject*) { calls.push_back("enter"); };
    f->Code->OnExit = [&](TObject*) { calls.push_back("exit"); };
    f->OnCloseQuery = [&](TObject*, bool&) { calls.push_back("query"); };
    int callbacks = 0;
    {
        // Built after the handlers were assigned, so it finds them and can call them in turn. The
        // block's end destroys it while the form lives on.
        TBarCodeEd helper(f->Code, [&] { ++callbacks; });
        f->Show();
        Driver user(*f);
        user.Type("5");
        user.Tab();
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(calls, (std::vector<std::string>{"enter", "down", "press", "change", "exit"}))
            << "the helper chains the previous handlers";
        f->Hide();
    }
    // Second round without a helper: the same keystrokes must reach the same handlers in the same
    // order, each once.
    calls.clear();
    f->Show();
    Driver user(*f);
    user.Focus(*f->Code);
    user.Type("6");
    user.Tab();
    bool canClose = true;
    // Called directly, since hiding or tabbing would not show whether the form's own close handler
    // is back.
    f->OnCloseQuery(f.get(), canClose);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "down", "press", "change", "exit", "query"}));
    // Still the one callback from the first round: the destroyed helper no longer reacts to a
    // completed edit.
    EXPECT_EQ(callbacks, 1);
}

// The helper needs the form that owns the edit. With a panel as the owner, or with no edit at all,
// construction succeeds but Active stays false and no handler is installed.
TEST_F(BarCode, AnEditNotOwnedByAFormLeavesTheHelperInert) {
    TPanel owner(nullptr);
    auto* edit = new TEdit(&owner);
    TBarCodeEd helper(edit, [] {});
    EXPECT_FALSE(helper.Active());
    EXPECT_FALSE(static_cast<bool>(edit->OnKeyDown));
    TBarCodeEd none(nullptr, [] {});
    EXPECT_FALSE(none.Active());
}

}  // namespace
