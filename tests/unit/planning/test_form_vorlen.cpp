/*
 * Exercises the ancestor of the planning dialogs through small subclasses shown without a real
 * screen. A script is registered with the headless backend, runs once the dialog is shown, and
 * ends it by setting ModalResult. Sizes remembered between dialogs live in one map for the whole
 * process, so the fixture clears it around each test. The remaining tests cover the letters given
 * to captions and the menu built from the dialog's actions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "planning/plgForm_Vorlen.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ProcessState.h"

namespace {

using namespace plg;
using namespace plg::ui;
using plg::test::Driver;
using plg::test::FakeHelios;

// A dialog with nothing of its own except helpers that add controls at run time. The dialog is
// passed as owner of each control, so the tests hold plain pointers and must not use them after
// the form is gone.
class TDialogA : public TfrmPlgPredek_Vorlen {
public:
    PLG_CLASSNAME(TDialogA)
    TDialogA(TComponent* owner, HeliosPtr h) : TfrmPlgPredek_Vorlen(owner, std::move(h)) { Name = "DialogA"; }

    // The focus control decides whether the label takes part in the accelerators: with nullptr its
    // caption is left alone when the dialog shows.
    TLabel* Popisek(const std::string& caption, TWinControl* focus) {
        auto* l = new TLabel(this);
        l->SetParent(this);
        l->Caption = caption;
        l->FocusControl = focus;
        return l;
    }
    TEdit* Edit() {
        auto* e = new TEdit(this);
        e->SetParent(this);
        return e;
    }
    TButton* Tlacitko(const std::string& caption) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->Caption = caption;
        return b;
    }
    // The action joins ActionListEdit, the list from which the popup menu is filled; the category
    // chooses the submenu.
    TAction* Akce(const std::string& caption, const std::string& category) {
        auto* a = new TAction(this, ActionListEdit);
        a->Caption = caption;
        a->Category = category;
        return a;
    }
};

// Differs from TDialogA in its class name only. Name stays "DialogA" for both, so a separate
// remembered size proves that the history goes by class and not by Name.
class TDialogB : public TDialogA {
public:
    PLG_CLASSNAME(TDialogB)
    using TDialogA::TDialogA;
};

class DialogAncestor : public ::testing::Test {
protected:
    test::ServicesFixture env;
    test::ProcessStateFixture state;
    test::HeadlessFixture screen;
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    void SetUp() override {
        // The map outlives a single test; a size left by an earlier one would change the opening
        // size here.
        HistorieVelikosti().clear();
        // A fixed work area makes the centred position computable, whatever monitor the test
        // machine has.
        env.fake.PrimaryWorkArea = {0, 0, 1280, 1000};
    }
    void TearDown() override { HistorieVelikosti().clear(); }

    // Opens a new T, runs the script on it while it is shown and closes it with mrOk. A second
    // call for the same class therefore sees only what the process remembered, not state of the
    // earlier form object.
    template <class T>
    void Otevri(const std::function<void(T&)>& script) {
        auto form = Create<T>(nullptr, h);
        screen.backend.WhenShown(form->Name(), [&](TCustomForm& f) {
            // The reference cast throws if a form of another type is shown under this name, so a
            // script cannot run on the wrong dialog.
            script(dynamic_cast<T&>(f));
            f.ModalResult = mrOk;
        });
        form->ShowModal();
    }
};

TEST_F(DialogAncestor, EachDialogClassKeepsItsLastSizeForTheProcessAndIsCentredAgain) {
    Otevri<TDialogA>([](TDialogA& f) { f.SetBounds(5, 7, 700, 500); });
    Otevri<TDialogA>([](TDialogA& f) {
        EXPECT_EQ(f.Width(), 700);
        EXPECT_EQ(f.Height(), 500);
        // Gives 290 and, for the top, 250. The 5 and 7 set in the first dialog are not restored;
        // only the size is.
        EXPECT_EQ(f.Left(), (1280 - 700) / 2);
        EXPECT_EQ(f.Top(), (1000 - 500) / 2);
    });
    // Another class keeps its own design size.
    Otevri<TDialogB>([](TDialogB& f) {
        EXPECT_EQ(f.ClientWidth(), 312);
        EXPECT_EQ(f.ClientHeight(), 213);
    });
    // Asserted first because at() on the next line throws for a missing key.
    ASSERT_TRUE(HistorieVelikosti().count("TDialogA"));
    EXPECT_EQ(HistorieVelikosti().at("TDialogA")->hWidth, 700);
}

TEST_F(DialogAncestor, AMaximisedDialogOpensMaximisedAndOneThatKeepsNoHistoryLeavesNone) {
    Otevri<TDialogA>([](TDialogA& f) { f.WindowState = wsMaximized; });
    Otevri<TDialogA>([](TDialogA& f) { EXPECT_EQ(f.WindowState(), wsMaximized); });
    Otevri<TDialogB>([](TDialogB& f) {
        // The size is changed as well, so the missing entry comes from the switch and not from an
        // unchanged dialog.
        f.SaveHistory = false;
        f.SetBounds(0, 0, 900, 700);
    });
    EXPECT_FALSE(HistorieVelikosti().count("TDialogB"));
}

TEST_F(DialogAncestor, CaptionsGetTheFirstFreeLetterAThroughZ) {
    struct Case {
        const char* name;
        std::vector<std::string> labels;
        std::vector<std::string> buttons;
        std::vector<char32_t> forbidden;
        std::vector<std::string> expected;  // labels, then buttons
    };
    const Case cases[] = {
        // N is taken by the first label, á is not a letter A-Z: the second takes v.
        {"Název, Návod, OK", {"Název", "Návod"}, {"OK"}, {}, {"&Název", "Ná&vod", "&OK"}},
        // A designed accelerator is kept and its letter (lower case too) is taken for the others.
        {"designed ones first", {"Kód", "Čí&slo"}, {"&kontrola", "Storno"}, {}, {"Kó&d", "Čí&slo", "&kontrola", "S&torno"}},
        {"forbidden letters", {"Název"}, {"OK"}, {U'N', U'O'}, {"Ná&zev", "O&K"}},
        {"nothing left", {"ab", "ba"}, {"AB"}, {}, {"&ab", "&ba", "AB"}},
    };
    // Labels are served before buttons. In "nothing left" the labels take A and B, so the button
    // AB stays without a mark. In "forbidden letters" N is barred and á does not count, which
    // leaves z for Název, and K for OK.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> actual;
        auto form = Create<TDialogA>(nullptr, h);
        std::vector<TLabel*> labels;
        std::vector<TButton*> buttons;
        // Every label gets an edit to focus, since one without a focus control would be passed
        // over.
        for (const std::string& l : c.labels) labels.push_back(form->Popisek(l, form->Edit()));
        for (const std::string& b : c.buttons) buttons.push_back(form->Tlacitko(b));
        // The forbidden letters must be in the set before doplnLabely runs, because the captions
        // are marked in that call.
        form->zakazaneZnaky.insert(c.forbidden.begin(), c.forbidden.end());
        form->doplnLabely();
        for (TLabel* l : labels) actual.push_back(l->Caption());
        for (TButton* b : buttons) actual.push_back(b->Caption());
        EXPECT_EQ(actual, c.expected);
    }
}

TEST_F(DialogAncestor, ShowingGivesAcceleratorsButLeavesLabelsWithoutAFocusControl) {
    auto form = Create<TDialogA>(nullptr, h);
    // Both captions begin with N. As the free label takes no letter, the bound one can still have
    // it.
    TLabel* volny = form->Popisek("Název", nullptr);
    TLabel* vazany = form->Popisek("Návod", form->Edit());
    screen.backend.WhenShown("DialogA", [&](TCustomForm& f) {
        EXPECT_EQ(volny->Caption(), "Název");
        EXPECT_EQ(vazany->Caption(), "&Návod");
        f.ModalResult = mrOk;
    });
    form->ShowModal();
}

TEST_F(DialogAncestor, TheActionMenuGroupsActionsByCategoryBehindTheButton) {
    auto form = Create<TDialogA>(nullptr, h);
    EXPECT_FALSE(form->SpeedButtonAkce->Visible());

    // The actions are added in the constructor, so they exist by the time Create returns and the
    // finished menu can be read without showing the dialog.
    struct TDialogSAkcemi : TDialogA {
        PLG_CLASSNAME(TDialogSAkcemi)
        TDialogSAkcemi(TComponent* o, HeliosPtr hh) : TDialogA(o, std::move(hh)) {
            Akce("Obnovit", "");
            Akce("Tisk", "Tisk");        // names the submenu
            Akce("Sestava 1", "Tisk");
            Akce("Sestava 2", "Tisk");
            Akce("Skryta", "NO_PopupMenu");
            Akce("Export", "Export");    // a category of one action: an empty submenu
            Akce("Zavrit", "");
        }
    };
    auto s = Create<TDialogSAkcemi>(nullptr, h);
    TMenuItem* menu = s->PopupMenuEdit->Items();
    std::vector<std::string> top;
    for (int i = 0; i < menu->Count(); ++i) top.push_back(menu->Items(i)->Caption());
    // Submenus stand where their category first appears. The action in NO_PopupMenu is left out,
    // and the button, hidden on a dialog without actions, becomes visible.
    EXPECT_EQ(top, (std::vector<std::string>{"Obnovit", "Tisk", "Export", "Zavrit"}));
    ASSERT_EQ(menu->Items(1)->Count(), 2);
    EXPECT_EQ(menu->Items(1)->Items(0)->Caption(), "Sestava 1");
    EXPECT_EQ(menu->Items(1)->Items(1)->Caption(), "Sestava 2");
    EXPECT_EQ(menu->Items(2)->Count(), 0);
    EXPECT_TRUE(s->SpeedButtonAkce->Visible());

    // The button's caption is emptied when the dialog shows.
    screen.backend.WhenShown("DialogA", [&](TCustomForm& f) {
        EXPECT_EQ(s->SpeedButtonAkce->Caption(), "");
        f.ModalResult = mrOk;
    });
    // The script above is found under "DialogA" because the TDialogA constructor sets that Name
    // for this subclass too.
    s->ShowModal();
}

}  // namespace
