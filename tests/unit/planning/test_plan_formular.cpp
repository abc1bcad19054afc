/*
 * Drives the planning form as its user would, by keys, clicks and focus changes, against a fake
 * host whose tables are plain vectors. A typical path scans an operation code, enters an employee
 * number and a quantity, and saves; the tests then compare labels, focus, reported errors and the
 * exact SQL that reached the host. Expected statements come from the same Sql functions the
 * program uses, so the tests check which statement runs with which values. The fixture's data has
 * to be set before the form opens, unless a test changes it on purpose while the form is up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/plgSql.h"
#include "planning/pfrPlanovani.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/PlanHost.h"
#include "ui/DBEditHE.h"

namespace {

using namespace plg;
using plg::test::Driver;
using plg::test::FakeHelios;
using namespace plg::test::plan;

// Computed when used: the date helpers are not ready during static initialisation.
TDateTime Od() { return EncodeDate(2021, 3, 1); }
// The last day belongs to the period: seven days from 1 to 7 March. The previous period in the
// fixture ends on Od() - 1, so the two neither overlap nor leave a gap.
TDateTime Do() { return EncodeDate(2021, 3, 7); }

// Holds the fake host, its tables and the headless screen for one test. Loops that open the form
// several times share all three, which is why they clear the logs between cases.
class PlanningForm : public ::testing::Test {
protected:
    test::ServicesFixture env;
    test::HeadlessFixture screen;
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    // Bound to *h, so it must stay declared after h: members are built in this order and destroyed
    // in reverse.
    PlanHost db{*h};

    void SetUp() override {
        // A comma as decimal separator tells the two number formats apart: the form shows 2,5
        // while the statement must carry 2.5.
        env.fake.UserLocaleValue.DecimalSeparator = ",";
        env.fake.UserLocaleValue.ShortDateFormat = "d.M.yyyy";
        // Period 7 stands first, and one test erases the first element to make it vanish. Both
        // periods have a norm of 40 hours per employee.
        db.Obdobi_ = {{7, Od(), Do(), 40}, {6, Od() - 7, Od() - 1, 40}};
        // The internal id and the number the user types differ (105 and 5), so mixing them up
        // shows in the expected statements. The final false marks employee 9 as having no cost
        // centre.
        db.Zamestnanci = {{105, 5, "Novák", "Jan"}, {106, 6, "Dvořák", "Petr"}, {109, 9, "Bez", "Střediska", false}};
        db.Operace_ = {{.IDPrikaz = 300,
                        .Prikaz = 1234,
                        .Doklad = 20,
                        .Alt = "A",
                        .Kod = "  20",
                        .Nazev = "Soustružení",
                        .BarCode = "A12345B",
                        .KusyPozadovane = 10}};
        // 7 of the 10 pieces are planned already, in the previous period.
        db.Plan = {{1, 6, 106, 300, 20, "A", 7, std::nullopt}};
    }

    // Opens the form for period 7 and lets the script be its user; the
    // script ends by closing the form.
    void Otevri(const std::function<void(Driver&, TPlanovani&)>& script, int obdobi = 7) {
        // Registered before the form is created and run inside ShowModal, so the script may
        // capture the test's locals by reference.
        screen.backend.WhenShown("TPlanovani", [&](ui::TCustomForm& f) {
            Driver user(f);
            script(user, dynamic_cast<TPlanovani&>(f));
            // Closing comes after the script, so the form is still open for every check the script
            // makes.
            user.CloseBox();
        });
        auto form = ui::Create<TPlanovani>(nullptr, h, obdobi);
        form->ShowModal();
    }

    // Types into whatever has the focus, which is the barcode input right after opening. After
    // later steps the caller must first return the focus there.
    static void Nacti(Driver& user, const std::string& kod) {
        user.Type(kod);
        user.Key(ui::vkReturn);
    }
    // From a loaded operation: the number, Enter, the quantity (replacing the proposal).
    static void Zadej(Driver& user, const std::string& cislo, const std::string& kusy) {
        // Enter on the number moves to the quantity, where typing replaces the proposed value. An
        // empty kusy leaves the proposal as it stands.
        user.Type(cislo);
        user.Key(ui::vkReturn);
        if (!kusy.empty()) user.Type(kusy);
    }
    size_t PocetUlozeni() const { return Davky(*h).size(); }
};

// The opening state costs two queries, the period and then the employees; no operation is looked
// up before a code is entered.
TEST_F(PlanningForm, OpensWithThePeriodTheColouredListAndEmptyInputs) {
    Otevri([&](Driver& user, TPlanovani& f) {
        EXPECT_EQ(f.LabelObdobiOd->Caption(), "1.3.2021");  // the user's d.M.yyyy
        EXPECT_EQ(f.LabelObdobiDo->Caption(), "7.3.2021");
        EXPECT_EQ(f.LabelPocetNormohodin->Caption(), "40");
        EXPECT_EQ(f.LabelPrikazOperace->Caption(), "...");
        EXPECT_EQ(f.LabelKusyZive->Caption(), "...");
        EXPECT_EQ(f.RxCalcEditHeKusy->Text(), "0");
        EXPECT_EQ(user.FocusedName(), "EditCarKodOperace");
        // Employees with a cost centre only, by number; no plan rows in the period give 0.
        ASSERT_EQ(f.ListViewZam->ItemCount(), 2);
        EXPECT_EQ(f.ListViewZam->Item(0)->Caption(), "5");
        EXPECT_EQ(f.ListViewZam->Item(0)->SubItems(), (std::vector<std::string>{"Novák Jan", "0,00", "0,00"}));
        EXPECT_EQ(f.ListViewZam->Item(1)->Caption(), "6");
    });
    EXPECT_EQ(h->OpenTexts(), (std::vector<std::string>{SqlObdobi(7), SqlZamestnanci(7)}));
}

// Guards the fixed look of the form: texts, sizes, column widths and tab order. The script also
// tabs through every stop, and the checks after it prove that merely passing through the inputs
// neither reports an error nor saves.
TEST_F(PlanningForm, ShowsItsTextsAndTabsThroughTheInputsThenTheButtonsThenTheList) {
    Otevri([&](Driver& user, TPlanovani& f) {
        EXPECT_EQ(f.Caption(), "Planováni");
        EXPECT_EQ(f.ClientWidth(), 534);
        EXPECT_EQ(f.ClientHeight(), 582);
        EXPECT_EQ(f.Constraints(), (ui::TSizeConstraints{550, 620, 0, 0}));
        EXPECT_EQ(f.BorderIcons(), (ui::TBorderIcons{ui::biSystemMenu, ui::biMaximize}));
        EXPECT_EQ(f.Font().Name, "Tahoma");
        EXPECT_EQ(f.Font().Size, 8);
        EXPECT_TRUE(f.KeyPreview());
        const std::vector<std::pair<ui::TLabel*, std::string>> popisky = {
            {f.LabelIObdobiOD, "Období od:"},
            {f.LabelIObdobiDO, "Období do:"},
            {f.LabelIPocetNormohodin, "Počet normohodin:"},
            {f.LabelICarovyKodOperace, "Čárový kód operace"},
            {f.LabelIPrikazOperace, "Příkaz/operace"},
            {f.LabelITextOperace, "Text operace"},
            {f.LabelIZamestnanci, "Zaměstnanci:"},
            {f.LabelICisloZamestnance, "Číslo zaměstnance"},
            {f.LabelIKusyZive, "Kusy živé"},
            {f.LabelIKusy, "Kusy"},
        };
        for (const auto& [popisek, text] : popisky) EXPECT_EQ(popisek->Caption(), text);
        for (ui::TLabel* tucny : {f.LabelObdobiOd, f.LabelObdobiDo, f.LabelPocetNormohodin})
            EXPECT_TRUE(tucny->Font().Style.Contains(ui::fsBold)) << tucny->Name();
        EXPECT_EQ(f.BitBtnUlozANovaOperace->Caption(), "Ulož a nová operace");
        EXPECT_EQ(f.BitBtnUlozANovyZamestnanec->Caption(), "Ulož a nový zaměstnanec");
        EXPECT_EQ(f.BitBtnPrehledPrace->Caption(), "Přehled práce");
        EXPECT_EQ(f.BitBtnSmazaniNeodvedenehoPlanu->Caption(), "Smazání neodvedeného plánu");
        EXPECT_EQ(f.BitBtnTisk->Caption(), "Tisk");
        EXPECT_FALSE(f.BitBtnTisk->Visible());
        EXPECT_EQ(f.RxCalcEditHeKusy->DecimalPlaces(), 6);
        EXPECT_EQ(f.RxCalcEditHeKusy->DisplayFormat(), ",0.######");
        EXPECT_FALSE(f.RxCalcEditHeKusy->ZeroEmpty());
        EXPECT_EQ(f.ListViewZam->ViewStyle(), ui::vsReport);
        EXPECT_TRUE(f.ListViewZam->RowSelect());
        EXPECT_TRUE(f.ListViewZam->ReadOnly());
        const std::vector<std::pair<std::string, int>> sloupce = {
            {"Číslo zaměstnance", 100}, {"Příjmení a jméno", 120}, {"Přiřazené NH", 75}, {"%", 40}};
        // The sizes must agree before the loop, which indexes the form's columns by the expected
        // list.
        ASSERT_EQ(f.ListViewZam->Columns().size(), sloupce.size());
        for (size_t i = 0; i < sloupce.size(); ++i) {
            const ui::TListColumn& c = f.ListViewZam->Columns()[i];
            EXPECT_EQ(c.Caption, sloupce[i].first);
            EXPECT_EQ(c.MinWidth, sloupce[i].second) << c.Caption;
            EXPECT_TRUE(c.AutoSize) << c.Caption;
        }
        // The hidden print button takes no stop; the list comes last and Tab wraps to the code.
        const std::vector<std::string> poradi = {"EditCisZam",
                                                 "RxCalcEditHeKusy",
                                                 "BitBtnUlozANovaOperace",
                                                 "BitBtnUlozANovyZamestnanec",
                                                 "BitBtnPrehledPrace",
                                                 "BitBtnSmazaniNeodvedenehoPlanu",
                                                 "ListViewZam",
                                                 "EditCarKodOperace"};
        // The walk starts from the barcode input. Eight steps visit the other seven stops and come
        // back to it.
        ASSERT_EQ(user.FocusedName(), "EditCarKodOperace");
        for (const std::string& dalsi : poradi) {
            user.Tab();
            EXPECT_EQ(user.FocusedName(), dalsi);
        }
    });
    EXPECT_TRUE(h->Errors.empty());
    EXPECT_TRUE(Davky(*h).empty());
}

TEST_F(PlanningForm, CodesGetTheOperationMarksOnlyWhenTheyLackTheLeadingA) {
    struct Case {
        std::string text;
        bool typed;  // keys (the barcode input takes the physical keys), else pasted
        std::string literal;
    };
    const std::vector<Case> cases = {
        {"12345", true, "N'A12345B'"},
        {"  12345 ", false, "N'A12345B'"},
        {"A12345B", true, "N'A12345B'"},
        {"a12345B", false, "N'a12345B'"},  // sent as it is; the server's collation decides
        {"a12345B", true, "N'A12345B'"},   // the letter key gives a capital
    };
    for (const auto& c : cases) {
        // The host records the literal of each lookup. Without clearing, the second case would
        // find two entries and the size check would fail.
        db.Literaly.clear();
        Otevri([&](Driver& user, TPlanovani& f) {
            // Typed text passes through the key handling of the input, assigned text does not.
            // This is why a12345B arrives with a capital A when typed and unchanged when pasted.
            if (c.typed) user.Type(c.text);
            else f.EditCarKodOperace->Text = c.text;
            user.Key(ui::vkReturn);
        });
        ASSERT_EQ(db.Literaly.size(), 1u) << c.text;
        EXPECT_EQ(db.Literaly[0], c.literal) << c.text << (c.typed ? " typed" : " pasted");
    }
}

// The plan counts from all periods, employees and alternatives of the operation. Of 10 required
// pieces, 4 and 3 planned under alternatives A and B leave 3, 2,5 planned leave 7,5, and 12
// planned would give -2 but show 0.
TEST_F(PlanningForm, LivePiecesAreTheRequiredLessEverythingPlannedNeverNegative) {
    struct Case {
        const char* name;
        std::vector<PlanRadek> plan;
        std::string live;
    };
    const std::vector<Case> cases = {
        {"nothing planned", {}, "10"},
        {"7 planned in another period", {{1, 6, 106, 300, 20, "A", 7, std::nullopt}}, "3"},
        {"7 planned by two employees and another alternative",
         {{1, 7, 106, 300, 20, "A", 4, std::nullopt}, {2, 6, 105, 300, 20, "B", 3, std::nullopt}},
         "3"},
        {"2,5 planned", {{1, 7, 106, 300, 20, "A", 2.5, std::nullopt}}, "7,5"},
        {"over-planned", {{1, 7, 106, 300, 20, "A", 12, std::nullopt}}, "0"},
    };
    for (const auto& c : cases) {
        // Replaced before opening, since the live pieces are read when the code is loaded in the
        // script.
        db.Plan = c.plan;
        Otevri([&](Driver& user, TPlanovani& f) {
            Nacti(user, "12345");
            EXPECT_EQ(f.LabelPrikazOperace->Caption(), "1234/  20") << c.name;
            EXPECT_EQ(f.LabelTextOperace->Caption(), "Soustružení") << c.name;
            EXPECT_EQ(f.LabelKusyZive->Caption(), c.live) << c.name;
            // The quantity is proposed from the live pieces, so both fields must show the same
            // text.
            EXPECT_EQ(f.RxCalcEditHeKusy->Text(), c.live) << c.name;
            EXPECT_EQ(user.FocusedName(), "EditCisZam") << c.name;
        });
    }
}

// Loads a valid operation first and then one that may not be planned, to show that the values of
// the first do not survive the failed lookup.
TEST_F(PlanningForm, ACodeThatMatchesNothingClearsTheInputs) {
    db.Operace_[0].Planovatelna = false;  // e.g. its order is not in state 30
    Otevri([&](Driver& user, TPlanovani& f) {
        // Added so that there is something to load: "777" gets its marks and matches A777B.
        db.Operace_.push_back({.IDPrikaz = 301, .Prikaz = 1235, .Doklad = 10, .Alt = "A", .Kod = "  10",
                               .Nazev = "Vrtání", .BarCode = "A777B", .KusyPozadovane = 4});
        Nacti(user, "777");
        // Goes into the employee number, which has the focus after a successful load.
        user.Type("5");
        EXPECT_EQ(f.EditCisZam->Text(), "5");
        // Selecting the old code lets the next typed one replace it instead of being appended.
        user.Focus(*f.EditCarKodOperace);
        f.EditCarKodOperace->SelectAll();
        Nacti(user, "12345");
        EXPECT_FALSE(f.operaceZadana);
        EXPECT_EQ(f.EditCarKodOperace->Text(), "");
        EXPECT_EQ(f.EditCisZam->Text(), "");
        EXPECT_EQ(f.LabelPrikazOperace->Caption(), "...");
        EXPECT_EQ(f.LabelKusyZive->Caption(), "...");
        EXPECT_EQ(f.RxCalcEditHeKusy->Text(), "0");
        EXPECT_EQ(user.FocusedName(), "EditCarKodOperace");
    });
    EXPECT_EQ(h->Errors, (std::vector<std::string>{"Operace neexistuje."}));
}

TEST_F(PlanningForm, HostileBarcodesGoAsOneLiteralAndFindNothing) {
    // Each code begins with A, so no marks are added and the expected literal is simply the quoted
    // code. The last one is 200 characters long and must arrive uncut.
    const std::vector<std::string> kody = {"A1' OR '1'='1", "A%", "A'; DELETE QTabPlanPrace --",
                                           "A" + std::string(199, '9')};
    for (const auto& kod : kody) {
        db.Literaly.clear();
        h->Errors.clear();
        Otevri([&](Driver& user, TPlanovani& f) {
            // Assigned directly, because the barcode input would translate typed keys and change
            // the quotes and signs under test.
            f.EditCarKodOperace->Text = kod;  // pasted, not typed
            user.Key(ui::vkReturn);
        });
        ASSERT_EQ(db.Literaly.size(), 1u) << kod;
        EXPECT_EQ(db.Literaly[0], plgQuotedStrN(kod)) << kod;
        EXPECT_EQ(h->Errors, (std::vector<std::string>{"Operace neexistuje."})) << kod;
        EXPECT_TRUE(Davky(*h).empty()) << kod;
    }
}

// Each refusal has its own message and moves the focus to the field to correct. The checks run in
// the order operation, employee, quantity, as far as the cases show: the first reports the missing
// operation although no quantity was given either.
TEST_F(PlanningForm, SavingRefusalsWriteNothingAndFocusTheCulprit) {
    struct Case {
        const char* name;
        bool scan;
        std::string cislo, kusy;
        std::string error, focused, query;
    };
    const std::vector<Case> cases = {
        {"no operation", false, "5", "", "Operace není zadána.", "EditCarKodOperace", ""},
        {"employee without a cost centre", true, "9", "", "Neplatný zaměstnanec.", "EditCisZam",
         SqlPlatnyZamestnanec(9)},
        {"empty number is employee 0", true, "", "", "Neplatný zaměstnanec.", "EditCisZam", SqlPlatnyZamestnanec(0)},
        {"more than the live pieces", true, "5", "3,5", "Požadovaný počet kusů je vyšší než kusy živé.",
         "RxCalcEditHeKusy", SqlPlatnyZamestnanec(5)},
    };
    for (const auto& c : cases) {
        // The host is shared by all cases; old errors or queries would satisfy or break the checks
        // of the next one.
        h->Errors.clear();
        h->SqlLog.clear();
        Otevri([&](Driver& user, TPlanovani& f) {
            if (c.scan) Nacti(user, "12345");
            // Set by hand because without a scan the focus is still on the barcode input.
            user.Focus(*f.EditCisZam);
            // The button saves what the field holds (Enter in an empty one takes the proposed employee).
            if (!c.cislo.empty()) Zadej(user, c.cislo, c.kusy);
            user.Click(*f.BitBtnUlozANovyZamestnanec);
            EXPECT_EQ(user.FocusedName(), c.focused) << c.name;
            // A refusal must not cost the user what was typed, so that only the wrong field needs
            // correcting.
            EXPECT_EQ(f.EditCisZam->Text(), c.cislo) << c.name;  // the inputs stay as typed
        });
        EXPECT_EQ(h->Errors, (std::vector<std::string>{c.error})) << c.name;
        EXPECT_TRUE(Davky(*h).empty()) << c.name;
        const auto texty = h->OpenTexts();
        // An empty query means that nothing about the lookup is asserted, as in the case that
        // stops at the missing operation.
        if (!c.query.empty()) {
            EXPECT_NE(std::find(texty.begin(), texty.end(), c.query), texty.end()) << c.name;
        }
    }
}

// The form does not notice the missing period until saving: the operation loads normally and the
// save is sent. The refusal comes from the statement batch itself, which also covers a period that
// vanishes while the form is open.
TEST_F(PlanningForm, APeriodWithoutItsRowTakesNoPlan) {
    const std::string chyba = "Období plánu neexistuje, plán do něj nelze uložit.";
    struct Case {
        const char* name;
        int obdobi;
        bool smazatPoOtevreni;
    };
    const std::vector<Case> cases = {
        {"opened on a period that has no row", 99, false},
        {"period deleted by another user while the form is open", 7, true},
    };
    for (const auto& c : cases) {
        // Restores the tables, since the second case erases period 7 from them. The logs are not
        // part of SetUp and are cleared separately.
        SetUp();
        h->Errors.clear();
        h->SqlLog.clear();
        Otevri(
            [&](Driver& user, TPlanovani& f) {
                if (c.smazatPoOtevreni) db.Obdobi_.erase(db.Obdobi_.begin());
                Nacti(user, "12345");
                Zadej(user, "5", "2");
                user.Click(*f.BitBtnUlozANovyZamestnanec);
                // Still 10 required less the 7 planned before.
                EXPECT_EQ(f.LabelKusyZive->Caption(), "3") << c.name << ": nothing was taken from the live pieces";
                EXPECT_EQ(f.EditCisZam->Text(), "5") << c.name;
                user.Key(ui::vkReturn);  // and with Enter on the quantity
                EXPECT_TRUE(f.operaceZadana) << c.name;
            },
            c.obdobi);
        EXPECT_EQ(h->Errors, (std::vector<std::string>{chyba, chyba})) << c.name;
        // The batch's own check refused both saves.
        const std::string davka = SqlUlozeni(c.obdobi, 105, 300, 20, "N'A'", "2");
        // Both attempts reached the host with identical text, one from the button and one from
        // Enter.
        EXPECT_EQ(Davky(*h), (std::vector<std::string>{davka, davka})) << c.name;
        // Only the row from SetUp is left, with its quantity untouched, so neither batch wrote
        // anything before refusing.
        ASSERT_EQ(db.Plan.size(), 1u) << c.name;
        EXPECT_EQ(db.Plan[0].Mnozstvi, 7) << c.name;
    }
}

TEST_F(PlanningForm, TheProposedRestCanAlwaysBeSavedAndOneAboveItCannot) {
    // 1 required, 0,9 planned: 1 - 0,9 is 0,0999... in binary, shown as 0,1.
    db.Operace_[0].KusyPozadovane = 1;
    // Chosen because the difference is not exact in binary. Comparing the raw values would refuse
    // the very 0,1 that the form proposes.
    db.Plan = {{1, 6, 106, 300, 20, "A", 0.9, std::nullopt}};
    Otevri([&](Driver& user, TPlanovani& f) {
        Nacti(user, "12345");
        EXPECT_EQ(f.LabelKusyZive->Caption(), "0,1");
        EXPECT_EQ(f.RxCalcEditHeKusy->Text(), "0,1");
        // One step of the sixth decimal above the rest, the finest quantity the field can show. It
        // must be refused, so the comparison may not be looser than that.
        Zadej(user, "5", "0,100001");
        user.Click(*f.BitBtnUlozANovyZamestnanec);
        EXPECT_EQ(h->Errors, (std::vector<std::string>{"Požadovaný počet kusů je vyšší než kusy živé."}));
        f.RxCalcEditHeKusy->Text = "0,1";  // the proposal again
        // Saving for a new employee keeps the operation loaded, so the live pieces are shown again
        // with this save already taken off.
        user.Click(*f.BitBtnUlozANovyZamestnanec);
        EXPECT_EQ(h->Errors.size(), 1u) << "the proposal was refused";
        EXPECT_EQ(f.LabelKusyZive->Caption(), "0") << "nothing is left, not a tiny negative rest";
        user.Focus(*f.EditCisZam);
        // With a rest of exactly zero even the smallest quantity is too much, which gives the
        // second error.
        Zadej(user, "6", "0,000001");
        user.Click(*f.BitBtnUlozANovyZamestnanec);
        EXPECT_EQ(h->Errors.size(), 2u);
    });
    // Of the three attempts only the middle one was written, with a decimal point in place of the
    // user's comma.
    EXPECT_EQ(Davky(*h), (std::vector<std::string>{SqlUlozeni(7, 105, 300, 20, "N'A'", "0.1")}));
}

// Saves 2 and 2 of 4 pieces for the same employee and operation. The second save equals the rest
// exactly and must pass, leaving 0.
TEST_F(PlanningForm, AllTheLivePiecesMayBeSavedAndTheSameKeyAddsUp) {
    db.Plan.clear();
    db.Operace_[0].KusyPozadovane = 4;
    Otevri([&](Driver& user, TPlanovani& f) {
        Nacti(user, "12345");
        Zadej(user, "5", "2");
        user.Click(*f.BitBtnUlozANovyZamestnanec);
        EXPECT_EQ(f.LabelKusyZive->Caption(), "2");
        user.Focus(*f.EditCisZam);
        Zadej(user, "5", "2");
        user.Click(*f.BitBtnUlozANovyZamestnanec);
        EXPECT_EQ(f.LabelKusyZive->Caption(), "0");
    });
    const std::string batch = SqlUlozeni(7, 105, 300, 20, "N'A'", "2");
    // The two batches are identical, yet the plan ends with one row of 4: a repeated key adds to
    // the existing quantity instead of inserting a second row.
    EXPECT_EQ(Davky(*h), (std::vector<std::string>{batch, batch}));
    ASSERT_EQ(db.Plan.size(), 1u);
    EXPECT_EQ(db.Plan[0].Mnozstvi, 4);
    EXPECT_TRUE(h->Errors.empty());
}

// Leaving the number with Enter does not check it. The first Enter only moves on to the quantity;
// the second one saves, is refused and returns the focus to the number, which keeps its 9.
TEST_F(PlanningForm, EnterOnARefusedEmployeeStaysOnTheEmployeeNumber) {
    Otevri([&](Driver& user, TPlanovani& f) {
        Nacti(user, "12345");
        user.Type("9");  // no cost centre
        user.Key(ui::vkReturn);
        EXPECT_EQ(user.FocusedName(), "RxCalcEditHeKusy");
        user.Key(ui::vkReturn);
        EXPECT_EQ(user.FocusedName(), "EditCisZam");
        EXPECT_EQ(f.EditCisZam->Text(), "9");
    });
    EXPECT_EQ(h->Errors, (std::vector<std::string>{"Neplatný zaměstnanec."}));
    EXPECT_TRUE(Davky(*h).empty());
}

// The whole cycle without a mouse: code, number, quantity, each confirmed with Enter. After the
// save the operation is dropped and the focus is back on the code, ready for the next scan.
TEST_F(PlanningForm, TheKeyboardCycleSavesAndReturnsToTheCode) {
    Otevri([&](Driver& user, TPlanovani& f) {
        Nacti(user, "12345");
        EXPECT_EQ(user.FocusedName(), "EditCisZam");
        user.Type("5");
        user.Key(ui::vkReturn);
        EXPECT_EQ(user.FocusedName(), "RxCalcEditHeKusy");
        EXPECT_EQ(f.RxCalcEditHeKusy->Text(), "3");
        user.Key(ui::vkReturn);  // all live pieces, as proposed
        EXPECT_EQ(user.FocusedName(), "EditCarKodOperace");
        EXPECT_FALSE(f.operaceZadana);
        EXPECT_EQ(f.LabelKusyZive->Caption(), "...");
        // The list is refreshed by the save. Employee 5 had no hours in the period before, so only
        // the new pieces count.
        EXPECT_EQ(f.ListViewZam->Item(0)->SubItems()[1], "3,00");  // 3 pieces of an hour each
    });
    EXPECT_EQ(Davky(*h), (std::vector<std::string>{SqlUlozeni(7, 105, 300, 20, "N'A'", "3")}));
}

// The field drops the letters as they are typed, so "2x,5e" leaves 2,5, which goes into the
// statement as 2.5.
TEST_F(PlanningForm, AQuantityTypedWithLettersNeverReachesTheStatement) {
    Otevri([&](Driver& user, TPlanovani& f) {
        Nacti(user, "12345");
        Zadej(user, "5", "2x,5e");
        EXPECT_EQ(f.RxCalcEditHeKusy->Text(), "2,5");
        user.Click(*f.BitBtnUlozANovaOperace);
    });
    EXPECT_EQ(Davky(*h), (std::vector<std::string>{SqlUlozeni(7, 105, 300, 20, "N'A'", "2.5")}));
}

// The filter works character by character, so two commas can still be typed. The text has to be
// checked as a whole on saving, or the valid 3 entered earlier could be saved in its place.
TEST_F(PlanningForm, AQuantityThatIsNoNumberIsRefusedByNameAndNotSavedAsTheLastNumber) {
    Otevri([&](Driver& user, TPlanovani& f) {
        Nacti(user, "12345");
        Zadej(user, "5", "");
        f.RxCalcEditHeKusy->SelectAll();
        user.Type("3");
        user.Focus(*f.EditCisZam);  // leave, come back, append
        user.Focus(*f.RxCalcEditHeKusy);
        // Puts the caret behind the text so that the next keys append. The byte count serves as a
        // position because the field holds only a digit.
        f.RxCalcEditHeKusy->SetSelStart(static_cast<int>(f.RxCalcEditHeKusy->Text().size()));
        user.Type(",,5");
        EXPECT_EQ(f.RxCalcEditHeKusy->Text(), "3,,5");
        user.Key(ui::vkReturn);
        EXPECT_EQ(user.FocusedName(), "RxCalcEditHeKusy");
        // The operation stays loaded, so the user can correct the quantity and save without
        // scanning again.
        EXPECT_TRUE(f.operaceZadana);
    });
    EXPECT_EQ(h->Errors, (std::vector<std::string>{"Kusy: \"3,,5\" není platné číslo."}));
    EXPECT_TRUE(Davky(*h).empty());
}

// With one hour per piece and a norm of 40, 40.004 pieces give 100,01 % and 39.996 give 99,99 %.
// These are the nearest values on either side that two decimals can show, so the colour changes
// exactly where the displayed text leaves 100,00.
TEST_F(PlanningForm, UtilisationIsRedAboveBlueBelowAndNormalAtExactlyHundred) {
    struct Case {
        double mnozstvi;  // of an operation of one hour per piece, against the norm 40
        std::string procento;
        ui::TColor barva;
    };
    const std::vector<Case> cases = {
        {40, "100,00", ui::clWindowText},
        {40.004, "100,01", ui::RgbColor(255, 0, 0)},
        {39.996, "99,99", ui::RgbColor(0, 0, 255)},
        {0, "0,00", ui::RgbColor(0, 0, 255)},
    };
    for (const auto& c : cases) {
        // Planned in period 7 itself, because only that period's rows count towards the
        // utilisation, unlike the live pieces.
        db.Plan = {{1, 7, 105, 300, 20, "A", c.mnozstvi, std::nullopt}};
        Otevri([&](Driver&, TPlanovani& f) {
            ui::TListItem* item = f.ListViewZam->Item(0);
            EXPECT_EQ(item->SubItems()[2], c.procento);
            EXPECT_EQ(f.ListViewZam->ItemDrawFont(item).Color, c.barva) << c.procento;
        });
    }
}

// Without a selected row the button only reports an error. With one it opens the breakdown
// filtered by the employee's id, not by the number shown in the list.
TEST_F(PlanningForm, WorkOverviewOpensTheEmployeesBreakdownForThePeriod) {
    Otevri([&](Driver& user, TPlanovani& f) {
        user.Click(*f.BitBtnPrehledPrace);
        EXPECT_EQ(h->Errors, (std::vector<std::string>{"Vyberte zaměstnance."}));
        EXPECT_TRUE(h->FilteredBrowses.empty());
        Nacti(user, "12345");
        // Row 1 is employee 6, whose id 106 appears in the expected filter.
        user.SelectItem(*f.ListViewZam, 1);
        // Drops the queries made by opening and scanning, so that the list below holds only those
        // of this click, in their order.
        h->SqlLog.clear();
        user.Click(*f.BitBtnPrehledPrace);
        EXPECT_FALSE(f.operaceZadana);
    });
    EXPECT_EQ(h->FilteredBrowses,
              (std::vector<std::pair<int, std::string>>{{100002, "hvw_Rozpis.IDZam=106 and hvw_Rozpis.IDObdobi=7"}}));
    EXPECT_EQ(h->OpenTexts(),
              (std::vector<std::string>{SqlZamestnanec(6), SqlCisloPrehledu("hvw_Rozpis"), SqlZamestnanci(7)}));
}

// The prepared answer declines. The question is asked once and no save follows.
TEST_F(PlanningForm, DeletingTheUndeliveredPlanAsksFirst) {
    h->QuestionAnswers = {false};
    Otevri([&](Driver& user, TPlanovani& f) { user.Click(*f.BitBtnSmazaniNeodvedenehoPlanu); });
    EXPECT_EQ(h->Questions,
              (std::vector<std::string>{
                  "Provést smazání neodvedeného plánu a aktualizaci plánu pro dané období a 4 předchozí období?"}));
    EXPECT_TRUE(Davky(*h).empty());
}

TEST_F(PlanningForm, DeletingTheUndeliveredPlanKeepsTheFirstPlanAndAddsUnplannedWork) {
    // Employee 5 planned 8 and delivered 5 in the period; employee 6 delivered 2 unplanned.
    db.Plan = {{1, 7, 105, 300, 20, "A", 8, std::nullopt}};
    // Each entry names the operation, the employee, the day and the quantity. The third one ends
    // with an explicit 0 and stays out, otherwise employee 5 would end with 14 instead of 5.
    db.Odvedeno = {{300, 20, "A", 105, Od() + 1, 5}, {300, 20, "A", 106, Od() + 2, 2},
                   {300, 20, "A", 105, Od() + 2, 9, 0} /* not counted */};
    // One answer for each of the two clicks in the script.
    h->QuestionAnswers = {true, true};
    Otevri([&](Driver& user, TPlanovani& f) {
        Nacti(user, "12345");
        user.Click(*f.BitBtnSmazaniNeodvedenehoPlanu);
        EXPECT_FALSE(f.operaceZadana);
        EXPECT_EQ(f.ListViewZam->Item(0)->SubItems()[1], "5,00");
        // Repeated to show that a second run changes nothing: the original quantity must stay 8
        // and not be overwritten with the 5 left by the first run.
        user.Click(*f.BitBtnSmazaniNeodvedenehoPlanu);
    });
    const std::vector<std::string> dvojice = {SqlPrepisPlanu("'20210307'"), SqlDoplneniPlanu("'20210307'")};
    // Each run first rewrites the existing rows and then adds the missing ones, both up to the
    // period's last day, 7 March.
    EXPECT_EQ(h->ExecTexts(), (std::vector<std::string>{dvojice[0], dvojice[1], dvojice[0], dvojice[1]}));
    ASSERT_EQ(db.Plan.size(), 2u);
    EXPECT_EQ(db.Plan[0].Mnozstvi, 5);
    EXPECT_EQ(db.Plan[0].PuvMnozstvi, 8);
    EXPECT_EQ(db.Plan[1].IDZam, 106);
    EXPECT_EQ(db.Plan[1].Mnozstvi, 2);
    // The added row has an original quantity of 0, which records that this work was never planned.
    EXPECT_EQ(db.Plan[1].PuvMnozstvi, 0);
}

// Period 99 has no row, so its labels stay empty and no error is raised. Loading still works
// because the live pieces depend on the operation and not on the open period.
TEST_F(PlanningForm, APeriodThatIsGoneOpensAnEmptyButUsableForm) {
    db.Plan.clear();
    Otevri(
        [&](Driver& user, TPlanovani& f) {
            EXPECT_EQ(f.LabelObdobiOd->Caption(), "");
            EXPECT_EQ(f.LabelPocetNormohodin->Caption(), "");
            Nacti(user, "12345");
            EXPECT_EQ(f.LabelKusyZive->Caption(), "10");
        },
        99);
    EXPECT_TRUE(h->Errors.empty());
}

}  // namespace
