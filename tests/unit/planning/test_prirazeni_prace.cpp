/*
 * Drives the work assignment dialog through PluginRun against a fake host, with user input
 * scripted in advance and checks made on the SQL sent, the messages shown and the plan rows left
 * behind. Reads get canned answers, while the save batch is executed by the server model on data
 * copied from the fixture's vectors, so a test can change those vectors while the dialog is open
 * and see the batch meet the new state. A test sets its answers and queues its dialog script
 * before PluginRun, because the script runs inside that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "base/plgFormat.h"
#include "planning/pdmTabPrPostup.h"
#include "planning/pfrPrirazeniPrace.h"
#include "run/plgObjekt.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/NapojHost.h"
#include "tests/support/PlanServer.h"
#include "tests/support/PrirazeniTexty.h"
#include "tests/support/ProcessState.h"
#include "tests/support/RunTexty.h"

namespace {

using namespace plg;
using plg::test::Driver;
using plg::test::FakeHelios;
using plg::test::FakeTable;
using namespace plg::test::prirazeni;

// One planned quantity in the tests' own form. The tests and the copy back from the server model
// fill it by position, so the order of the fields matters.
struct PlanRow {
    int obdobi, zam, prikaz, doklad;
    std::string alt;
    double mnozstvi;
};

// "Přiřazení práce..." run from the host's browse of order operations (11051), with operation 900
// under the cursor: document 20, alternative A of order 300 (number 1234), period 7 contains today.
class WorkAssignment : public ::testing::Test {
protected:
    test::ServicesFixture env;
    test::ProcessStateFixture state;
    test::HeadlessFixture screen;
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    // Contents of the plan table between batches: copied into the server model before a batch and
    // read back after it. The live pieces the dialog shows don't come from here but from the
    // canned row given to Kontrola, so a test that needs both to agree sets both.
    std::vector<PlanRow> plan;
    std::vector<int> obdobi{7};
    std::vector<int> zamestnanci{105};
    std::vector<test::server::Postup> postupy{{300, 20, "A", 10}};
    // Must stay declared before relace, which is constructed with a reference to it.
    test::server::Server server;
    test::server::Relace relace{server, 1};

    // Cleared both before and after a test, since this history is held outside the fixture and
    // would otherwise carry over to the next test.
    void TearDown() override { HistorieVelikosti().clear(); }
    void SetUp() override {
        HistorieVelikosti().clear();
        // The user types decimals with a comma, as in "2,5"; the SQL must still carry a point.
        env.fake.UserLocaleValue.DecimalSeparator = ",";
        h->OnQuery(test::kVerzeSQL, FakeTable({{"020020210212", 1}}));
        h->OnQuery(test::kLegislativaSQL, FakeTable::Scalar(0));
        h->OnQuery(kGuidSQL, FakeTable::Scalar("02E83305-6654-468A-8A27-22852A58BEA9"));
        h->OnQuery(kProceduraSQL, FakeTable::Scalar(0));
        h->ExtKomID = 52;
        h->BrowseNumber = 11051;
        h->CurrentID = 900;
        test::NapojData(*h);
        // The row holds the employees who already have pieces, the live pieces, whether the
        // operation qualifies, and the period, where -1 means that none contains today. Here 6 of
        // 10 pieces count as planned, so 4 are live.
        Kontrola({"6;", 4, true, 7});
        // The dialog's order and operation field joins the last value with the third: 1234 and "
        // 20" show as "1234/  20".
        h->OnQuery(SqlOperace(900), FakeTable({{"A12345B", 300, "  20", "Soustružení", 10, 20, "A", 1234}}));
        // The batch as SQL Server runs it: period 7, employee 105 and the operation exist.
        h->OnQueryMatch([](const std::string& s) { return s.rfind("declare @IDObdobi", 0) == 0; },
                        [this](const std::string& s) {
                            // Filled when the batch arrives, not in SetUp, so that it sees
                            // whatever the test changed in the meantime.
                            server.Db.Obdobi = obdobi;
                            server.Db.Zamestnanci = zamestnanci;
                            server.Db.Postupy = postupy;
                            server.Db.Plan.clear();
                            for (const PlanRow& p : plan)
                                server.Db.Plan.push_back({p.obdobi, p.zam, p.prikaz, p.doklad, p.alt, p.mnozstvi});
                            relace.SpustCele(s);
                            // Read back from the model whether the batch saved or refused, so the
                            // tests check the rows it really left.
                            plan.clear();
                            for (const auto& r : server.Db.Plan)
                                plan.push_back({r.IDObdobi, r.IDZam, r.IDPrikaz, r.Doklad, r.Alt, r.Mnozstvi});
                            // The batch answers with one row: its result code and the pieces still
                            // live, Null when the model has no such number.
                            return FakeTable({{relace.Kod(), relace.Zbyva() ? Variant(*relace.Zbyva()) : Variant::Null()}});
                        });
    }

    // Tests call this again to answer the check with a row other than the one from SetUp.
    void Kontrola(std::vector<Variant> radek) { h->OnQuery(SqlKontrola(900), FakeTable({std::move(radek)})); }

    // The statements after the run found its action, without the one-time read of the host's code settings.
    std::vector<std::string> SqlAkce() const {
        // Collects only what follows the lookup of the action. The flag is set after the test for
        // pushing, so the lookup statement itself is left out; if it was never sent, the result is
        // empty.
        std::vector<std::string> out;
        bool po = false;
        for (const auto& s : h->SqlTexts()) {
            if (po && s != "SELECT * FROM TabHGlob") out.push_back(s);
            if (s == kProceduraSQL) po = true;
        }
        return out;
    }

    // Queues the script for the next showing of the dialog. It is copied because it runs after
    // this call has returned; what a script captures by reference must live until PluginRun ends.
    // The cast to a reference throws if another kind of form is shown.
    void Dialog(const std::function<void(Driver&, TfrmPrirazeniPrace&)>& script) {
        screen.backend.WhenShown("TfrmPrirazeniPrace", [script](ui::TCustomForm& f) {
            Driver user(f);
            script(user, dynamic_cast<TfrmPrirazeniPrace&>(f));
        });
    }
};

// Employee 105 already has 6 pieces and gets the 4 live ones, so the existing row must grow to 10
// with no second row beside it.
TEST_F(WorkAssignment, FromTheHostBrowseToTheBatchThatAddsToTheEmployeesRow) {
    plan = {{7, 105, 300, 20, "A", 6}};
    Dialog([](Driver& user, TfrmPrirazeniPrace& f) {
        EXPECT_EQ(f.Caption(), "Přiřazení označené operace k zaměstnanci");
        EXPECT_EQ(f.edtCK->Text(), "A12345B");
        EXPECT_EQ(f.edtP_O->Text(), "1234/  20");
        EXPECT_EQ(f.edtTextOp->Text(), "Soustružení");
        EXPECT_EQ(f.edtKusZive->Text(), "4");
        EXPECT_FALSE(f.SpeedButtonAkce->Visible());
        EXPECT_EQ(user.FocusedName(), "cZamCislo");
        // The typed 12 is the employee's number; leaving the field looks it up and yields ID 105,
        // which is what the batch carries.
        user.Type("12");
        user.Tab();
        EXPECT_EQ(f.cZamPrij->Text(), "Novák");
        EXPECT_EQ(f.cZamJmeno->Text(), "Jan");
        user.Focus(*f.cedtMnozstvi);
        user.Type("4");
        user.Key(ui::vkReturn);
    });
    PluginRun(h);
    // A script still pending would mean that the dialog never opened and none of the expectations
    // inside it ran.
    EXPECT_EQ(screen.backend.PendingScripts(), 0);
    EXPECT_EQ(SqlAkce(), (std::vector<std::string>{SqlKontrola(900), SqlOperace(900), test::kHledaniZam12,
                                                   test::kNaplnZam105, SqlUlozeni(7, 105, 300, 20, "N'A'", "4")}));
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].mnozstvi, 10);
    EXPECT_EQ(h->Refreshes, (std::vector<bool>{true}));
    EXPECT_TRUE(h->Errors.empty()) << h->Errors.front();
}

TEST_F(WorkAssignment, AFractionOfTheLivePiecesIsWrittenWithADecimalPoint) {
    Dialog([](Driver& user, TfrmPrirazeniPrace& f) {
        user.Type("12");
        user.Focus(*f.cedtMnozstvi);
        user.Type("2,5");
        user.Click(*f.btnOK);
    });
    PluginRun(h);
    EXPECT_EQ(test::plan::Davky(*h), (std::vector<std::string>{SqlUlozeni(7, 105, 300, 20, "N'A'", "2.5")}));
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].mnozstvi, 2.5);
}

TEST_F(WorkAssignment, RefusalsBeforeTheDialogNameTheirReason) {
    struct Case {
        const char* name;
        std::vector<Variant> radek;
        std::string chyba;
    };
    // The bit is given both as a boolean and as a number, because the check must treat 0 like
    // false and 1 like true.
    const Case cases[] = {
        // The period comes first, even for an operation that does not qualify.
        {"no period contains today", {"", -1, false, -1}, "Nebylo nalezeno období platné k dnešnímu dni!"},
        {"closed, or its order not in state 30", {"", -1, false, 7}, "Tuto operaci nelze přiřadit!"},
        {"the bit as the number 0", {"", -1, 0, 7}, "Tuto operaci nelze přiřadit!"},
        {"all pieces planned", {"12;15;", 0, true, 7}, "Operace je blokovaná zaměstnanci č.: 12;15;"},
        {"all pieces planned, the bit as 1", {"12;15;", 0, 1, 7}, "Operace je blokovaná zaměstnanci č.: 12;15;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->Errors.clear();
        // SqlAkce starts at the first action lookup in the log, so statements of the previous case
        // would otherwise be counted here.
        h->SqlLog.clear();
        Kontrola(c.radek);
        PluginRun(h);
        // The check is the only statement: the operation is not even read, so the refusal comes
        // before the dialog.
        EXPECT_EQ(SqlAkce(), (std::vector<std::string>{SqlKontrola(900)}));
        EXPECT_EQ(h->Errors, (std::vector<std::string>{c.chyba}));
        EXPECT_TRUE(h->Refreshes.empty());
    }
    EXPECT_TRUE(test::plan::Davky(*h).empty());
}

TEST_F(WorkAssignment, NoOperationUnderTheCursorDoesNothing) {
    for (const Variant& id : {Variant::Null(), Variant(0), Variant()}) {
        h->SqlLog.clear();
        h->CurrentID = id;
        PluginRun(h);
        EXPECT_TRUE(SqlAkce().empty()) << SqlAkce().front();
    }
    EXPECT_TRUE(h->Errors.empty());
}

// These refusals come from the dialog itself, before any batch is sent. With 4 live pieces even
// 4,000001 is refused, an excess in the sixth decimal, the last one the field keeps.
TEST_F(WorkAssignment, QuantitiesOutsideTheLivePiecesAreRefusedAndNothingIsWritten) {
    struct Case {
        double kusyZive;
        const char* zamestnanec;
        const char* mnozstvi;
        std::string chyba;
    };
    const Case cases[] = {
        {4, "", "2", "Vyberte zaměstnance."},
        {4, "12", "", "Pole množství musí být nenulové!"},
        {4, "12", "0", "Pole množství musí být nenulové!"},
        {4, "12", "4,5", "Nelze přiřadit větší množství než živých kusů!"},
        {4, "12", "4,000001", "Nelze přiřadit větší množství než živých kusů!"},
        // Planned beyond the required pieces: the dialog opens, yet no quantity fits.
        {-2, "12", "1", "Nelze přiřadit větší množství než živých kusů!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zamestnanec) + " / " + c.mnozstvi);
        h->Errors.clear();
        Kontrola({"6;", c.kusyZive, true, 7});
        bool zustal = false;
        Dialog([&](Driver& user, TfrmPrirazeniPrace& f) {
            if (*c.zamestnanec) user.Type(c.zamestnanec);
            user.Focus(*f.cedtMnozstvi);
            user.Type(c.mnozstvi);
            user.Click(*f.btnOK);
            // Taken before Storno is clicked, which sets a result of its own. Storno is needed
            // only if the dialog stayed open, so that PluginRun can return.
            zustal = f.ModalResult() == ui::mrNone;
            if (zustal) user.Click(*f.btnStorno);
        });
        PluginRun(h);
        EXPECT_TRUE(zustal);
        EXPECT_EQ(h->Errors, (std::vector<std::string>{c.chyba}));
    }
    EXPECT_TRUE(test::plan::Davky(*h).empty());
    EXPECT_TRUE(h->Refreshes.empty());
}

TEST_F(WorkAssignment, WhatWentOrWasPlannedWhileTheDialogWasOpenIsToldAndGetsNoRow) {
    struct Case {
        const char* name;
        // Changes the fixture's vectors after the dialog has read its data and before OK is
        // clicked.
        std::function<void()> meanwhile;
        std::string chyba;
    };
    const std::vector<Case> cases = {
        {"another planner assigned the 4 live pieces", [this] { plan.push_back({7, 106, 300, 20, "A", 4}); },
         "Nelze přiřadit větší množství než živých kusů!"},
        {"the employee was deleted", [this] { zamestnanci.clear(); }, "Zaměstnanec již neexistuje, práci mu nelze přiřadit."},
        {"the period was deleted", [this] { obdobi.clear(); }, "Období plánu neexistuje, plán do něj nelze uložit."},
        {"the operation was deleted", [this] { postupy.clear(); }, kOperaceNeexistuje},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four vectors are set anew, since each case alters one of them and a batch writes the
        // plan back.
        plan = {{7, 107, 300, 20, "A", 6}};
        obdobi = {7};
        zamestnanci = {105, 106, 107};
        postupy = {{300, 20, "A", 10}};
        h->SqlLog.clear();
        h->Errors.clear();
        h->Refreshes.clear();
        Dialog([&](Driver& user, TfrmPrirazeniPrace& f) {
            user.Type("12");
            user.Focus(*f.cedtMnozstvi);
            user.Type("1");
            // One piece is within the 4 the dialog knows of, so it sends the batch, and the batch
            // has to refuse. In the first case 6 + 4 pieces already make up the required 10.
            c.meanwhile();
            user.Click(*f.btnOK);
        });
        PluginRun(h);
        EXPECT_EQ(h->Errors, (std::vector<std::string>{c.chyba}));
        EXPECT_EQ(test::plan::Davky(*h).size(), 1u);
        // Counts the rows of employee 105 only, because the first case itself adds a row for 106.
        EXPECT_EQ(std::count_if(plan.begin(), plan.end(), [](const PlanRow& p) { return p.zam == 105; }), 0);
        EXPECT_TRUE(h->Refreshes.empty());
    }
}

TEST_F(WorkAssignment, AQuantityThatIsNoNumberIsRefusedByNameAndNothingIsWritten) {
    bool zustal = false;
    Dialog([&](Driver& user, TfrmPrirazeniPrace& f) {
        user.Type("12");
        user.Focus(*f.cedtMnozstvi);
        user.Type("3");
        user.Focus(*f.cZamPrij);  // leave, come back, append
        user.Focus(*f.cedtMnozstvi);
        // Puts the caret behind the 3, so that the next typing gives "3,,5", the text the message
        // must quote.
        f.cedtMnozstvi->SetSelStart(static_cast<int>(f.cedtMnozstvi->Text().size()));
        user.Type(",,5");
        user.Click(*f.btnOK);
        zustal = f.ModalResult() == ui::mrNone;
        user.Click(*f.btnStorno);
    });
    PluginRun(h);
    EXPECT_TRUE(zustal);
    EXPECT_EQ(h->Errors, (std::vector<std::string>{"Množství: \"3,,5\" není platné číslo."}));
    EXPECT_TRUE(test::plan::Davky(*h).empty());
}

TEST_F(WorkAssignment, AnOperationGoneBeforeTheDialogShowedCannotBeConfirmed) {
    // An answer without rows: the operation passes the check but is gone when the dialog reads it.
    h->OnQuery(SqlOperace(900), FakeTable(std::vector<std::vector<Variant>>{}));
    Dialog([](Driver& user, TfrmPrirazeniPrace& f) {
        user.Type("12");
        user.Focus(*f.cedtMnozstvi);
        user.Type("1");
        user.Click(*f.btnOK);
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        user.Click(*f.btnStorno);
    });
    PluginRun(h);
    // Told twice, once when the dialog reads the operation and again when OK is clicked.
    EXPECT_EQ(h->Errors, (std::vector<std::string>{kOperaceNeexistuje, kOperaceNeexistuje}));
    EXPECT_TRUE(test::plan::Davky(*h).empty());
}

TEST_F(WorkAssignment, TheDialogIsLaidOutAsDesigned) {
    Dialog([](Driver& user, TfrmPrirazeniPrace& f) {
        EXPECT_EQ(f.ClientWidth(), 554);
        EXPECT_EQ(f.ClientHeight(), 281);
        EXPECT_EQ(f.BorderStyle(), ui::bsSingle);
        EXPECT_EQ(f.BorderIcons(), ui::TBorderIcons{ui::biSystemMenu});
        EXPECT_EQ(f.TabSheet1->Caption(), "&Přiřazení práce");
        // A braced list in a range-for needs a single element type, hence the casts to the common
        // base.
        for (ui::TWinControl* c : {static_cast<ui::TWinControl*>(f.edtCK), static_cast<ui::TWinControl*>(f.edtP_O),
                                   static_cast<ui::TWinControl*>(f.edtTextOp),
                                   static_cast<ui::TWinControl*>(f.edtKusZive)})
            EXPECT_FALSE(c->Enabled()) << c->Name();
        EXPECT_EQ(f.cZamCislo->TabOrder(), 0);
        EXPECT_EQ(f.cZamPrij->TabOrder(), 1);
        EXPECT_EQ(f.cZamJmeno->TabOrder(), 2);
        EXPECT_EQ(f.cedtMnozstvi->TabOrder(), 3);
        EXPECT_EQ(f.cZamCislo->ClickKey(), 16397);
        EXPECT_EQ(f.cZamPrij->ClickKey(), 16397);
        EXPECT_EQ(f.cedtMnozstvi->DecimalPlaces(), 6);
        EXPECT_EQ(f.cedtMnozstvi->DisplayFormat(), ",0.######");
        EXPECT_TRUE(f.btnOK->Default());
        EXPECT_EQ(f.btnStorno->ModalResult(), ui::mrCancel);
        EXPECT_EQ(f.btnOK->Caption(), "&OK");
        // Every letter of Storno is taken by the captions before it.
        EXPECT_EQ(f.btnStorno->Caption(), "Storno");
        EXPECT_EQ(f.Find<ui::TLabel>("lblcZamCislo")->Caption(), "Čí&slo zaměstnance");
        EXPECT_EQ(f.Find<ui::TLabel>("lblcZamJmeno")->Caption(), "J&méno");
        // Closes the dialog so that PluginRun returns; no batch may follow.
        user.Key(ui::vkEscape);
    });
    PluginRun(h);
    EXPECT_EQ(screen.backend.PendingScripts(), 0);
    EXPECT_TRUE(test::plan::Davky(*h).empty());
}

TEST_F(WorkAssignment, OKLooksUpTheTypedNumberFirstAndAnUnknownOneKeepsTheDialogOpen) {
    // The search for 99 finds nobody, while 12 keeps its answer from SetUp.
    h->OnQuery(test::Hledani("ID", "TabCisZam", "Cislo", "N'99'", "N'99%'"), FakeTable(std::vector<std::vector<Variant>>{}));
    bool zustal = false;
    Dialog([&](Driver& user, TfrmPrirazeniPrace& f) {
        user.Focus(*f.cedtMnozstvi);
        user.Type("1");
        user.Focus(*f.cZamCislo);
        user.Type("99");
        user.Click(*f.btnOK);  // straight from the number: no Tab before
        zustal = f.ModalResult() == ui::mrNone;
        ASSERT_TRUE(zustal);
        user.Focus(*f.cZamCislo);
        // Selects the 99 so that typing replaces it instead of adding to it.
        f.cZamCislo->SelectAll();
        user.Type("12");
        user.Click(*f.btnOK);
    });
    PluginRun(h);
    EXPECT_TRUE(zustal);
    // An unknown number offers the host's list to pick from; the user cancelled it.
    // With no employee chosen, that is what the user is told first.
    EXPECT_GE(std::count(h->Calls.begin(), h->Calls.end(), "SelectFromBrowse"), 1);
    EXPECT_EQ(h->Errors, (std::vector<std::string>{"Vyberte zaměstnance."}));
    EXPECT_TRUE(h->Messages.empty()) << h->Messages.front();
    // The only batch comes from the second OK, with the employee found for 12 and the quantity
    // typed at the start.
    EXPECT_EQ(test::plan::Davky(*h), (std::vector<std::string>{SqlUlozeni(7, 105, 300, 20, "N'A'", "1")}));
}

}  // namespace
