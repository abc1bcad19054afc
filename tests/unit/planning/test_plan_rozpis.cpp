/*
 * Checks the breakdown of a planning period: the plan item editor, its limit on the quantity,
 * saving, deleting, and the employee browse's action that opens a filtered breakdown. The limit,
 * called live pieces, comes from two reads: one fetches the item with its operation, the other
 * sums what the other items plan for that operation, and the difference is what may still be
 * planned. Polozka() and Operace() supply the data for this, and Uprav() opens item 11, runs a
 * script on the editor and cancels. SQL is compared by its full text, so spacing and line ends in
 * the helpers matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/plgFormat.h"
#include "base/plgText.h"
#include "definitions/pdtDefinice.h"
#include "definitions/plgDefinice.h"
#include "definitions/plgPriprava.h"
#include "planning/pdmPracovnici.h"
#include "planning/pdmRozpis.h"
#include "planning/pedPlanPrace.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ZaznamHost.h"

namespace {

using namespace plg;
using plg::test::Driver;
using plg::test::FakeHelios;
using plg::test::FakeTable;

const char* const kGuidEdit = "{56BA152F-E3DE-44E8-8EC9-24FA93F0D548}";
const char* const kGuidDelete = "{5363DC13-3861-4CBA-A06F-57B6206200BA}";
const char* const kGuidUkazRozpis = "{AFFE56C2-88C2-4C7B-91A9-8F1D0317F590}";

// Lines end in a lone \r and the indentation belongs to the text, so reformatting the literal
// breaks the match. The left joins keep the item's row when its operation, order or employee is
// gone and give Null in those columns.
std::string SqlPolozka(int id) {
    return Format(
        "select OP.DatumOd, OP.DatumDo, P.Prikaz, PrP.operace, PrP.Nazev, CZ.Cislo, CZ.Jmeno, CZ.Prijmeni, "
        "PrP.Kusy_pozadovane, PrP.doklad, PrP.IDPrikaz from QTabPlanPrace PP\r"
        "       left join QTabObdobiPlanu OP on OP.ID=PP.IDObdobi\r"
        "       left join tabPrPostup PrP on PrP.IDPrikaz=PP.IDPrikaz and PrP.doklad=PP.doklad and PrP.alt=PP.alt\r"
        "       left join tabPrikaz P on P.ID=PP.IDPrikaz\r"
        "       left join tabCisZam CZ on CZ.ID=PP.IDZam\r"
        "       where PP.ID=%d",
        {id});
}
// Excluding the item's own ID keeps its stored quantity from counting against itself when it is
// edited. SUM over no rows gives Null, not 0, so the caller has to treat Null as nothing planned.
std::string SqlOstatni(int idPrikaz, int doklad, int id) {
    return Format("Select sum(mnozstvi) from QTabPlanPrace where IDPrikaz=%d and doklad=%d and ID<>%d",
                  {idPrikaz, doklad, id});
}

class Breakdown : public ::testing::Test {
protected:
    test::ServicesFixture env;
    test::ProcessStateFixture state;
    test::HeadlessFixture screen;
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    // Prepared as the first run prepares them: the standard columns (ID...) are there.
    TplgDefinice defs = plgNoveDefinicePluginu();

    void SetUp() override {
        plgPripravDefinice(defs);
        // Has to follow the preparation above, so that the definitions in use already contain the
        // standard columns.
        state.Definitions(defs);
        // Typed and displayed quantities use a comma, as in 2,345, while the SQL must still be
        // written with a dot; this setting makes a mix-up of the two visible.
        env.fake.UserLocaleValue.DecimalSeparator = ",";
        // Pairs with the answer 2 below, the breakdown's number in TabObecnyPrehled.
        h->BrowseNumber = 100002;
        h->BrowseSystemName = "hvw_Rozpis";
        h->OnQuery("SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=N'hvw_Rozpis'", FakeTable::Scalar(2));
        h->OnQuery("SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=N'hvw_Pracovnici'", FakeTable::Scalar(3));
        // The editor's window size is kept under its browse's name.
        h->OnQuery("SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=2", FakeTable::Scalar("hvw_Rozpis"));
    }

    // Plan item 11 as the record read answers it: the columns asked for, by name.
    void Polozka(double mnozstvi) {
        // IDPrikaz, Doklad and Alt are what joins the item to its operation, and the first two
        // must agree with the row that Operace() returns.
        const std::map<std::string, Variant> hodnoty = {{"ID", 11},       {"IDObdobi", 7}, {"IDZam", 105},
                                                        {"IDPrikaz", 300}, {"Doklad", 20}, {"Alt", "A"},
                                                        {"Mnozstvi", mnozstvi}};
        test::OdpovezZaznam(*h, "QTabPlanPrace", 11, hodnoty);
    }
    // The item's operation needs 100 pieces; the other items of it plan `jinde`.
    void Operace(const Variant& jinde) {
        // The last two columns, 20 and 300, feed the second query: it takes doklad and IDPrikaz
        // from this row and not from the item's own record. The vanished-operation test shows
        // this, because there they are Null and the sum is asked for 0 and 0.
        h->OnQuery(SqlPolozka(11), FakeTable({{"01.03.2021", "07.03.2021", 1234, "  20", "Soustružení", 5, "Jan",
                                               "Novák", 100.0, 20, 300}}));
        // Live pieces are 100 minus jinde: 50 leaves 50, and Null leaves all 100.
        h->OnQuery(SqlOstatni(300, 20, 11), FakeTable::Scalar(jinde));
    }

    std::unique_ptr<TplgAkcePrehledu> Rozpis() {
        const TplgVychoziNastaveniBrowse* def = plgDefPrehledu(bRozpis);
        return std::make_unique<TdmPlgRozpis>(h, bRozpis, def->EditorClass);
    }
    // Opens item 11 in its editor, lets the script look at it, and cancels.
    void Uprav(const std::function<void(Driver&, TfrmPlgPlanPrace&)>& script) {
        // The lambda captures script by reference, which holds because the form is shown and
        // closed within SpustAkci() below.
        screen.backend.WhenShown("TfrmPlgPlanPrace", [&](ui::TCustomForm& form) {
            Driver user(form);
            script(user, dynamic_cast<TfrmPlgPlanPrace&>(form));
            // A script may have closed the form itself, and then there is no button left to click.
            if (form.Visible()) user.Click("ButtonStorno");
        });
        Rozpis()->SpustAkci(kGuidEdit);
        // A script still pending means that the editor did not open and that none of the checks
        // ran.
        EXPECT_EQ(screen.backend.PendingScripts(), 0);
    }
};

TEST_F(Breakdown, TheEditorShowsTheItemAndTheLivePiecesTheOtherItemsLeave) {
    Polozka(30);
    Operace(50.0);
    Uprav([&](Driver&, TfrmPlgPlanPrace& f) {
        EXPECT_EQ(f.Caption(), "Plán práce");
        EXPECT_EQ(f.ClientWidth(), 464);
        EXPECT_EQ(f.ClientHeight(), 282);
        EXPECT_EQ(f.BorderIcons(), (ui::TBorderIcons{ui::biSystemMenu, ui::biMaximize}));
        EXPECT_EQ(f.LabelObdobiOD->Caption(), "01.03.2021");
        EXPECT_EQ(f.LabelObdobiDo->Caption(), "07.03.2021");
        // The gap after the slash is the operation code "  20" with its leading spaces, which must
        // not be trimmed.
        EXPECT_EQ(f.LabelPrikazOperace->Caption(), "1234/  20 Soustružení");
        EXPECT_EQ(f.LabelCisZam->Caption(), "5: Jan Novák");
        EXPECT_EQ(f.LabelKusyZive->Caption(), "50");  // 100 - 50 elsewhere; this item's 30 does not count
        EXPECT_EQ(f.RxDBCalcEditHeMnozstvi->DataField(), "mnozstvi");
        EXPECT_EQ(f.RxDBCalcEditHeMnozstvi->Text(), "30");
        EXPECT_EQ(f.LabelIMnozstvi->FocusControl(), f.RxDBCalcEditHeMnozstvi);
    });
    const auto texty = h->OpenTexts();
    const auto polozka = std::find(texty.begin(), texty.end(), SqlPolozka(11));
    // Both checks are fatal because the iterators are used afterwards: polozka + 1 may be formed
    // only when polozka is not the end, and dereferenced only when it is not the end either.
    ASSERT_NE(polozka, texty.end());
    ASSERT_NE(polozka + 1, texty.end());
    // The sum must directly follow the item's read, as its IDPrikaz and doklad come from that
    // read.
    EXPECT_EQ(*(polozka + 1), SqlOstatni(300, 20, 11));
}

TEST_F(Breakdown, ValidationTestsTheLivePiecesFirstThenAPositiveQuantity) {
    struct Case {
        Variant jinde;  // planned by the other items, of 100
        double mnozstvi;
        bool ok;
        std::vector<std::string> errors;
    };
    // With 50 planned elsewhere, 100 - 50 = 50 pieces are live: 50 passes because the limit is
    // inclusive, 50.5 exceeds it, and 0 and -3 pass the limit but fail the test for a positive
    // quantity. With 110 elsewhere the live count is -10, so 0 already fails the first test and
    // the second is not reported.
    const std::vector<Case> cases = {
        {50.0, 50, true, {}},
        {50.0, 50.5, false, {"Množství je vyšší než počet živých kusů."}},
        {50.0, 0, false, {"Množství musí být vyšší než 0."}},
        {50.0, -3, false, {"Množství musí být vyšší než 0."}},
        {Variant::Null(), 100, true, {}},  // nothing else planned
        // Over-planned elsewhere: even 0 is above the live pieces, and said so first.
        {110.0, 0, false, {"Množství je vyšší než počet živých kusů."}},
        // Shown as 33,333333 and saved with six decimals: what the editor shows can be saved.
        {100.0 - 33.3333333, 33.333333, true, {}},
    };
    for (const auto& c : cases) {
        h->Errors.clear();
        // Both sets of answers must be in place before the editor opens, because it reads the item
        // and the sum while opening.
        Polozka(c.mnozstvi);
        Operace(c.jinde);
        Uprav([&](Driver&, TfrmPlgPlanPrace& f) { EXPECT_EQ(f.Validace(), c.ok) << c.mnozstvi; });
        EXPECT_EQ(h->Errors, c.errors) << c.mnozstvi;
    }
}

TEST_F(Breakdown, AVanishedOperationLeavesNoLivePiecesAndRefusesEveryQuantity) {
    Polozka(5);
    // The order and the employee are still found, but every column of the operation is Null. The
    // needed pieces then count as 0, so the stored 5 is above the 0 live pieces and validation
    // refuses it.
    h->OnQuery(SqlPolozka(11), FakeTable({{"01.03.2021", "07.03.2021", 1234, Variant::Null(), Variant::Null(), 5,
                                           "Jan", "Novák", Variant::Null(), Variant::Null(), Variant::Null()}}));
    Uprav([&](Driver&, TfrmPlgPlanPrace& f) {
        // The missing code and name become empty texts, while the slash and the space between them
        // stay.
        EXPECT_EQ(f.LabelPrikazOperace->Caption(), "1234/ ");
        EXPECT_EQ(f.LabelKusyZive->Caption(), "0");
        EXPECT_FALSE(f.Validace());
    });
    EXPECT_EQ(h->Errors, std::vector<std::string>{"Množství je vyšší než počet živých kusů."});
    const auto texty = h->OpenTexts();
    // The sum is still asked for, with the Null keys turned into 0.
    EXPECT_NE(std::find(texty.begin(), texty.end(), SqlOstatni(0, 0, 11)), texty.end());
}

// The quantity is passed as text to pin down its exact notation. Besides the change stamp the
// update sets just the changed column, and the trailing SELECT returns 11 only when a row was hit,
// so an empty result tells the editor that the item is gone.
std::string SqlZmenaMnozstvi(const std::string& mnozstvi) {
    return "UPDATE QTabPlanPrace SET \rMnozstvi=" + mnozstvi +
           ",\rZmenil=SUSER_SNAME(),\rDatZmeny=GETDATE()\rWHERE ID=11\rSELECT 11 WHERE @@ROWCOUNT>0";
}

TEST_F(Breakdown, TheQuantityGoesThroughTheEditAtSixDecimalsAndIsSavedByTheGenericUpdate) {
    struct Case {
        const char* name;
        Variant jinde;  // planned by the other items, of 100
        std::string typed;
        bool existuje;
        std::string update;  // "": nothing saved
        std::vector<std::string> errors;
    };
    // In the third case 100 - (100 - 1.125) leaves exactly 1.125 live pieces, so the typed
    // quantity sits right on the limit; these values have no binary rounding error. In the fourth
    // the half in the seventh decimal rounds up, giving 1.000001.
    const std::vector<Case> cases = {
        {"a whole number", 50.0, "45", true, SqlZmenaMnozstvi("45.000000"), {}},
        {"three decimals are kept", 50.0, "2,345", true, SqlZmenaMnozstvi("2.345000"), {}},
        {"all the live pieces, with decimals", 100.0 - 1.125, "1,125", true, SqlZmenaMnozstvi("1.125000"), {}},
        {"a seventh decimal is rounded", 50.0, "1,0000005", true, SqlZmenaMnozstvi("1.000001"), {}},
        {"the item was deleted meanwhile", 50.0, "45", false, SqlZmenaMnozstvi("45.000000"),
         {"Záznam již neexistuje, změny nelze uložit."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->Errors.clear();
        h->SqlLog.clear();
        Polozka(30);
        Operace(c.jinde);
        // An empty table plays the update that found no row, and one holding 11 plays the
        // successful one.
        if (!c.update.empty()) h->OnQuery(c.update, c.existuje ? FakeTable::Scalar(11) : FakeTable{});
        bool zustal = false;
        screen.backend.WhenShown("TfrmPlgPlanPrace", [&](ui::TCustomForm& form) {
            Driver user(form);
            auto& f = dynamic_cast<TfrmPlgPlanPrace&>(form);
            user.Focus(*f.RxDBCalcEditHeMnozstvi);
            // Without selecting the text first, the typed digits would join the stored 30 instead
            // of replacing it.
            f.RxDBCalcEditHeMnozstvi->SelectAll();
            user.Type(c.typed);
            user.Click("ButtonOK");
            // Read right after OK: a successful save has closed the form by now, while a refused
            // one leaves it open and it must be cancelled for SpustAkci() to return.
            zustal = form.Visible();
            // Has to be queued before the cancel, which asks about the unsaved quantity.
            h->YesNoCancelAnswers = {7};  // the changes are not saved
            if (zustal) user.Click("ButtonStorno");
        });
        Rozpis()->SpustAkci(kGuidEdit);
        const auto texty = h->SqlTexts();
        const bool poslano = std::find(texty.begin(), texty.end(), c.update) != texty.end();
        EXPECT_EQ(poslano, !c.update.empty());
        EXPECT_EQ(zustal, !c.errors.empty()) << "a refused save keeps the editor open";
        EXPECT_EQ(h->Errors, c.errors);
        // The update goes out as a query because its result is read back, so the log of executed
        // statements stays empty.
        EXPECT_TRUE(h->ExecTexts().empty());
    }
}

TEST_F(Breakdown, AStoredQuantityShowsAllItsDecimals) {
    Polozka(33.333333);
    Operace(50.0);
    Uprav([&](Driver&, TfrmPlgPlanPrace& f) {
        // Comma and dot are placeholders for the thousands and decimal separators, replaced by
        // those of the locale. Each # is an optional digit, so 33.333333 shows all six decimals
        // while 30 shows none.
        EXPECT_EQ(f.RxDBCalcEditHeMnozstvi->DisplayFormat(), ",0.######");
        EXPECT_EQ(f.RxDBCalcEditHeMnozstvi->DecimalPlaces(), 6);
        EXPECT_EQ(f.RxDBCalcEditHeMnozstvi->Text(), "33,333333");
        EXPECT_EQ(f.RxDBCalcEditHeMnozstvi->DisplayText(), "33,333333");
    });
}

TEST_F(Breakdown, ThreeMarkedRowsAreDeletedAfterTheMultiRecordQuestion) {
    h->CurrentID = 11;
    // The current row 11 is also among the marked ones and must be deleted once, not twice.
    h->MarkedIDs = "11,12,15";
    Rozpis()->SpustAkci(kGuidDelete);
    EXPECT_EQ(h->Questions,
              std::vector<std::string>{"Opravdu si přejete smazat\001 všechny \001označené záznamy (3) ?"});
    // No lock column and no delete trigger: each row is simply deleted by its ID.
    const auto smazani = [](const char* id) {
        return std::string("DECLARE @ID INT\rSET @ID = ") + id + "\r\rDELETE QTabPlanPrace WHERE ID=@ID";
    };
    // One statement per row, in the order of the marked list.
    EXPECT_EQ(h->ExecTexts(), (std::vector<std::string>{smazani("11"), smazani("12"), smazani("15")}));
    // A single refresh after the whole batch, not one for each deleted row.
    EXPECT_EQ(h->Refreshes, std::vector<bool>{true});
}

TEST_F(Breakdown, UkazRozpisOpensTheBreakdownOfTheEmployeeAndPeriodUnderTheCursor) {
    struct Case {
        Variant id;
        std::vector<std::pair<int, std::string>> opened;
    };
    // The filter needs two parameters, employee and period, because employee rows are listed per
    // period and the employee alone would also bring in the items of other periods.
    const std::vector<Case> cases = {
        {42, {{100002, "hvw_Rozpis.IDZam=:IDZam and hvw_Rozpis.IDObdobi=:IDObdobi"}}},
        {0, {}},
        {Variant(), {}},
        {Variant::Null(), {}},
    };
    for (const auto& c : cases) {
        h->FilteredBrowses.clear();
        h->SqlLog.clear();
        h->CurrentID = c.id;
        // The action belongs to the employee browse, so the breakdown set in SetUp is replaced
        // before the module is created.
        h->BrowseSystemName = "hvw_Pracovnici";
        TdmPlgPracovnici m(h, bPracovnici, plgDefPrehledu(bPracovnici)->EditorClass);
        // Fatal, since the first action is accessed on the next line.
        ASSERT_EQ(m.SeznamAkci().Count(), 1);
        const TplgAkctionContainer& a = m.SeznamAkci()[0];
        EXPECT_EQ(a.NazevSys, "UkazRozpis");
        EXPECT_EQ(a.Nazev, "Ukaž rozpis...");
        EXPECT_EQ(a.GUID, kGuidUkazRozpis);
        EXPECT_TRUE(a.Verejna);
        EXPECT_EQ(a.KdyZapsatParametry, kzpNikdy);
        m.SpustAkci(kGuidUkazRozpis);
        EXPECT_EQ(h->FilteredBrowses, c.opened) << c.id.TypeName();
        if (c.opened.empty()) {
            const auto texty = h->OpenTexts();
            // Without a current row the action must stop before it looks up the number of the
            // breakdown browse.
            EXPECT_EQ(std::count_if(texty.begin(), texty.end(),
                                    [](const std::string& s) { return s.find("TabObecnyPrehled") != std::string::npos; }),
                      0);
        }
    }
}

TEST(BreakdownClasses, TheBreakdownAndEmployeeBrowsesNameRegisteredClasses) {
    for (TplgBrowse b : {bRozpis, bPracovnici}) {
        const TplgVychoziNastaveniBrowse* def = plgDefPrehledu(b);
        // Stops the test on a missing definition, which would otherwise be dereferenced below.
        ASSERT_NE(def, nullptr);
        EXPECT_TRUE(def->DMAkceClass.JeRegistrovana()) << def->DMAkceClass.ClassName();
    }
    EXPECT_TRUE(plgDefPrehledu(bRozpis)->EditorClass.JeRegistrovana());
}

}  // namespace
