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
#include "tests/support/PrirazeniTexty.h"
#include "tests/support/ProcessState.h"
#include "tests/support/RunTexty.h"

namespace {

using namespace plg;
using plg::test::Driver;
using plg::test::FakeHelios;
using plg::test::FakeTable;
using namespace plg::test::prirazeni;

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
    std::vector<PlanRow> plan;

    void TearDown() override { HistorieVelikosti().clear(); }
    void SetUp() override {
        HistorieVelikosti().clear();
        env.fake.UserLocaleValue.DecimalSeparator = ",";
        h->OnQuery(test::kVerzeSQL, FakeTable({{"020020210212", 1}}));
        h->OnQuery(test::kLegislativaSQL, FakeTable::Scalar(0));
        h->OnQuery(kGuidSQL, FakeTable::Scalar("02E83305-6654-468A-8A27-22852A58BEA9"));
        h->OnQuery(kProceduraSQL, FakeTable::Scalar(0));
        h->ExtKomID = 52;
        h->BrowseNumber = 11051;
        h->CurrentID = 900;
        test::NapojData(*h);
        Kontrola({"6;", 4, true, 7});
        h->OnQuery(SqlOperace(900), FakeTable({{"A12345B", 300, "  20", "Soustružení", 10, 20, "A", 1234}}));
        h->OnQuery(kOperaceExistuje, FakeTable::Scalar(900));
        h->OnQuery(kObdobiExistuje, FakeTable::Scalar(7));
        // The batch as SQL Server runs it: one row per period, employee and operation.
        h->OnExec([](const std::string& s) { return s.rfind("declare @IDObdobi", 0) == 0; },
                  [this](const std::string& s) {
                      std::smatch m;
                      static const std::regex hodnoty(
                          "@IDObdobi =(\\d+),@IDZam =(\\d+),@IDPrikaz =(\\d+),@doklad =(\\d+),@alt =N'(.)',"
                          "@mnozstvi =([0-9.]+) ");
                      ASSERT_TRUE(std::regex_search(s, m, hodnoty)) << s;
                      PlanRow r{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), m[5],
                                std::stod(m[6])};
                      for (PlanRow& p : plan)
                          if (p.obdobi == r.obdobi && p.zam == r.zam && p.prikaz == r.prikaz &&
                              p.doklad == r.doklad && p.alt == r.alt) {
                              p.mnozstvi += r.mnozstvi;
                              return;
                          }
                      plan.push_back(r);
                  });
    }

    void Kontrola(std::vector<Variant> radek) { h->OnQuery(SqlKontrola(900), FakeTable({std::move(radek)})); }

    // The statements after the run found its action, without the one-time read of the host's code settings.
    std::vector<std::string> SqlAkce() const {
        std::vector<std::string> out;
        bool po = false;
        for (const auto& s : h->SqlTexts()) {
            if (po && s != "SELECT * FROM TabHGlob") out.push_back(s);
            if (s == kProceduraSQL) po = true;
        }
        return out;
    }

    void Dialog(const std::function<void(Driver&, TfrmPrirazeniPrace&)>& script) {
        screen.backend.WhenShown("TfrmPrirazeniPrace", [script](ui::TCustomForm& f) {
            Driver user(f);
            script(user, dynamic_cast<TfrmPrirazeniPrace&>(f));
        });
    }
};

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
        user.Type("12");
        user.Tab();
        EXPECT_EQ(f.cZamPrij->Text(), "Novák");
        EXPECT_EQ(f.cZamJmeno->Text(), "Jan");
        user.Focus(*f.cedtMnozstvi);
        user.Type("4");
        user.Key(ui::vkReturn);
    });
    PluginRun(h);
    EXPECT_EQ(screen.backend.PendingScripts(), 0);
    EXPECT_EQ(SqlAkce(), (std::vector<std::string>{SqlKontrola(900), SqlOperace(900), test::kHledaniZam12,
                                                   test::kNaplnZam105, kOperaceExistuje, kObdobiExistuje,
                                                   SqlUlozeni(7, 105, 300, 20, "N'A'", "4")}));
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
    EXPECT_EQ(h->ExecTexts(), (std::vector<std::string>{SqlUlozeni(7, 105, 300, 20, "N'A'", "2.5")}));
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].mnozstvi, 2.5);
}

TEST_F(WorkAssignment, RefusalsBeforeTheDialogNameTheirReason) {
    struct Case {
        const char* name;
        std::vector<Variant> radek;
        std::string chyba;
    };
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
        h->SqlLog.clear();
        Kontrola(c.radek);
        PluginRun(h);
        EXPECT_EQ(SqlAkce(), (std::vector<std::string>{SqlKontrola(900)}));
        EXPECT_EQ(h->Errors, (std::vector<std::string>{c.chyba}));
        EXPECT_TRUE(h->Refreshes.empty());
    }
    EXPECT_TRUE(h->ExecTexts().empty());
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
            zustal = f.ModalResult() == ui::mrNone;
            if (zustal) user.Click(*f.btnStorno);
        });
        PluginRun(h);
        EXPECT_TRUE(zustal);
        EXPECT_EQ(h->Errors, (std::vector<std::string>{c.chyba}));
    }
    EXPECT_TRUE(h->ExecTexts().empty());
    EXPECT_TRUE(h->Refreshes.empty());
}

TEST_F(WorkAssignment, AnOperationGoneWhileTheDialogWasOpenIsToldAndGetsNoRow) {
    Dialog([this](Driver& user, TfrmPrirazeniPrace& f) {
        user.Type("12");
        user.Focus(*f.cedtMnozstvi);
        user.Type("1");
        h->OnQuery(kOperaceExistuje, FakeTable(std::vector<std::vector<Variant>>{}));
        user.Click(*f.btnOK);
    });
    PluginRun(h);
    EXPECT_EQ(h->Errors, (std::vector<std::string>{kOperaceNeexistuje}));
    EXPECT_TRUE(h->ExecTexts().empty());
    EXPECT_TRUE(plan.empty());
}

TEST_F(WorkAssignment, AnOperationGoneBeforeTheDialogShowedCannotBeConfirmed) {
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
    EXPECT_EQ(h->Errors, (std::vector<std::string>{kOperaceNeexistuje, kOperaceNeexistuje}));
    EXPECT_TRUE(h->ExecTexts().empty());
}

TEST_F(WorkAssignment, TheDialogIsLaidOutAsDesigned) {
    Dialog([](Driver& user, TfrmPrirazeniPrace& f) {
        EXPECT_EQ(f.ClientWidth(), 554);
        EXPECT_EQ(f.ClientHeight(), 281);
        EXPECT_EQ(f.BorderStyle(), ui::bsSingle);
        EXPECT_EQ(f.BorderIcons(), ui::TBorderIcons{ui::biSystemMenu});
        EXPECT_EQ(f.TabSheet1->Caption(), "&Přiřazení práce");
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
        user.Key(ui::vkEscape);
    });
    PluginRun(h);
    EXPECT_EQ(screen.backend.PendingScripts(), 0);
    EXPECT_TRUE(h->ExecTexts().empty());
}

TEST_F(WorkAssignment, OKLooksUpTheTypedNumberFirstAndAnUnknownOneKeepsTheDialogOpen) {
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
        f.cZamCislo->SelectAll();
        user.Type("12");
        user.Click(*f.btnOK);
    });
    PluginRun(h);
    EXPECT_TRUE(zustal);
    // An unknown number offers the host's list to pick from; the user cancelled it.
    EXPECT_GE(std::count(h->Calls.begin(), h->Calls.end(), "SelectFromBrowse"), 1);
    EXPECT_TRUE(h->Errors.empty()) << h->Errors.front();
    EXPECT_EQ(h->ExecTexts(), (std::vector<std::string>{SqlUlozeni(7, 105, 300, 20, "N'A'", "1")}));
}

}  // namespace
