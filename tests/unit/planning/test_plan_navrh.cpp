/*
 * Tests the help the planning form gives in choosing an employee: load bars, a proposal after each
 * scan, and the total for the period. Each test fills a small world with employees and their
 * hours, opens the form on period 7 and reads the list and labels from within a script. The hours
 * are planned on a second operation with plenty of required pieces, so they load the employees
 * without using up the pieces of the scanned one. Where a proposal is accepted, the saved batch
 * shows which employee it went to.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "planning/pfrPlanovani.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/PlanHost.h"

namespace {

using namespace plg;
using plg::test::Driver;
using plg::test::FakeHelios;
using namespace plg::test::plan;

// The utilisation bars, the proposed employee and the period's summary of
// the planning form. Period 7 has a norm of 40 hours; an operation of 3600 s
// per piece makes every planned piece one hour, so N pieces give N hours
// and 2,5 x N %.
struct Svet {
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    // Refers to the host above it, so the order of these two members matters.
    PlanHost db{*h};
    Svet() {
        db.Obdobi_ = {{7, EncodeDate(2021, 3, 1), EncodeDate(2021, 3, 7), 40}};
        db.Operace_ = {{.IDPrikaz = 300, .Prikaz = 1234, .Doklad = 20, .Alt = "A", .Kod = "  20", .Nazev = "Soustružení",
                        .BarCode = "A12345B", .KusyPozadovane = 10},
                       {.IDPrikaz = 301, .Prikaz = 1235, .Doklad = 10, .Alt = "A", .Kod = "  10", .Nazev = "Vrtání",
                        .BarCode = "A777B", .KusyPozadovane = 1000}};
    }
};

class PlanningProposal : public ::testing::Test {
protected:
    test::ServicesFixture env;
    test::HeadlessFixture screen;
    // Held by pointer so that a test with several cases can replace the host and its tables
    // together and start each case from nothing.
    std::unique_ptr<Svet> svet = std::make_unique<Svet>();

    void SetUp() override { env.fake.UserLocaleValue.DecimalSeparator = ","; }
    // Employee number n with the given planned hours (pieces of operation 301) in period 7.
    void Zamestnanec(int cislo, std::string prijmeni, double hodiny) {
        // The id is the number plus 100, so employee 5 is 105 in the statements. Rows are kept in
        // the order of the calls, which lets a test add employees out of number order.
        svet->db.Zamestnanci.push_back({100 + cislo, cislo, std::move(prijmeni), "Jan"});
        // An employee without hours gets no plan row at all, which must still count as a load of 0
        // and not as missing from the list.
        if (hodiny > 0)
            svet->db.Plan.push_back(
                {static_cast<int>(svet->db.Plan.size()) + 1, 7, 100 + cislo, 301, 10, "A", hodiny, std::nullopt});
    }
    void Otevri(const std::function<void(Driver&, TPlanovani&)>& script) {
        screen.backend.WhenShown("TPlanovani", [&](ui::TCustomForm& f) {
            Driver user(f);
            // Runs during ShowModal below, while the form is alive; the box is closed once the
            // script is done.
            script(user, dynamic_cast<TPlanovani&>(f));
            user.CloseBox();
        });
        ui::Create<TPlanovani>(nullptr, svet->h, 7)->ShowModal();
    }
    // Loads operation 300 and leaves the focus on the employee number. Type writes to the focused
    // input, so this is meant for a freshly opened form.
    static void Skenuj(Driver& user) {
        user.Type("12345");
        user.Key(ui::vkReturn);
    }
};

TEST_F(PlanningProposal, BarsAreProportionalFullAt100AndCappedBeyondInTheRowColour) {
    struct Case {
        int cislo;
        double hodiny;  // of 40
        double podil;
        int delka;  // of the "%" column's 40 pixels
        ui::TColor barva;
    };
    // Against the norm of 40, 20 hours give a share of 0,5 and half of the 40 pixels. 60 hours
    // give 1,5, but the drawn length stops at 40.
    const std::vector<Case> cases = {
        {1, 0, 0.0, 0, ui::RgbColor(0, 0, 255)},
        {2, 20, 0.5, 20, ui::RgbColor(0, 0, 255)},
        {3, 40, 1.0, 40, ui::clWindowText},
        {4, 60, 1.5, 40, ui::RgbColor(255, 0, 0)},
    };
    for (const auto& c : cases) Zamestnanec(c.cislo, "P" + std::to_string(c.cislo), c.hodiny);
    Otevri([&](Driver&, TPlanovani& f) {
        ASSERT_EQ(f.ListViewZam->BarColumn(), 3);
        // The expected lengths hold for this column width only, so it is asserted before them.
        ASSERT_EQ(f.ListViewZam->Columns()[3].Width, 40);
        ASSERT_EQ(f.ListViewZam->ItemCount(), 4);
        for (size_t i = 0; i < cases.size(); ++i) {
            ui::TListItem* item = f.ListViewZam->Item(static_cast<int>(i));
            ASSERT_TRUE(item->Bar().has_value());
            // The stored share is not capped, only the length drawn from it.
            EXPECT_DOUBLE_EQ(*item->Bar(), cases[i].podil) << cases[i].hodiny;
            EXPECT_EQ(f.ListViewZam->BarLength(item), cases[i].delka) << cases[i].hodiny;
            EXPECT_EQ(f.ListViewZam->ItemDrawFont(item).Color, cases[i].barva) << cases[i].hodiny;
        }
    });
}

// Employees 6 and 9 both have no hours. They are added with 9 first, so proposing 6 shows that the
// number breaks the tie and not the order of entry.
TEST_F(PlanningProposal, AScanProposesTheLeastLoadedEmployeeTiesGoingToTheLowestNumber) {
    Zamestnanec(5, "Novák", 20);
    Zamestnanec(9, "Svoboda", 0);
    Zamestnanec(6, "Dvořák", 0);
    Otevri([&](Driver& user, TPlanovani& f) {
        EXPECT_EQ(f.LabelNavrh->Caption(), "");  // nothing loaded, nothing proposed
        EXPECT_EQ(f.ListViewZam->Selected(), nullptr);
        Skenuj(user);
        EXPECT_EQ(f.LabelNavrh->Caption(), "Návrh: 6 Dvořák Jan (0,00 %)");
        ASSERT_NE(f.ListViewZam->Selected(), nullptr);
        EXPECT_EQ(f.ListViewZam->Selected()->Caption(), "6");
        // The proposed row is also brought into view, which matters when the list is longer than
        // its window.
        EXPECT_EQ(f.ListViewZam->VisibleItem(), f.ListViewZam->Selected());
        EXPECT_EQ(user.FocusedName(), "EditCisZam");
        EXPECT_EQ(f.EditCisZam->Text(), "");  // proposed, not typed for the planner
    });
}

// Selection is drawn as a frame and bold type and leaves the text colour alone. Employee 6 with 10
// of 40 hours therefore stays blue, and employee 5 with 60 stays red in normal type.
TEST_F(PlanningProposal, TheProposedRowKeepsTheColourOfItsLoadAndIsFramedInBold) {
    Zamestnanec(5, "Novák", 60);
    Zamestnanec(6, "Dvořák", 10);
    Otevri([&](Driver& user, TPlanovani& f) {
        Skenuj(user);
        ui::TListItem* navrh = f.ListViewZam->Selected();
        ASSERT_NE(navrh, nullptr);
        EXPECT_EQ(navrh->Caption(), "6");
        EXPECT_TRUE(f.ListViewZam->SelectionFramed());
        const ui::TFont pismo = f.ListViewZam->ItemDrawFont(navrh);
        EXPECT_EQ(pismo.Color, ui::RgbColor(0, 0, 255));
        EXPECT_TRUE(pismo.Style.Contains(ui::fsBold));
        const ui::TFont jine = f.ListViewZam->ItemDrawFont(f.ListViewZam->Item(0));
        EXPECT_EQ(jine.Color, ui::RgbColor(255, 0, 0));
        EXPECT_FALSE(jine.Style.Contains(ui::fsBold));
    });
}

// With no employees the first Enter has nothing to fill in and just moves on to the quantity. The
// second one tries to save and is refused because the number is still empty.
TEST_F(PlanningProposal, AnEmptyListProposesNothingAndAnEmptyNumberIsStillRefused) {
    Otevri([&](Driver& user, TPlanovani& f) {
        Skenuj(user);
        EXPECT_EQ(f.LabelNavrh->Caption(), "");
        EXPECT_EQ(f.ListViewZam->Selected(), nullptr);
        user.Key(ui::vkReturn);  // empty number
        EXPECT_EQ(f.EditCisZam->Text(), "");
        user.Key(ui::vkReturn);  // save
    });
    EXPECT_EQ(svet->h->Errors, (std::vector<std::string>{"Neplatný zaměstnanec."}));
    EXPECT_TRUE(Davky(*svet->h).empty());
}

// The proposal applies only while the number is empty. Each way of choosing ends with the focus on
// the quantity, so that the common Enter afterwards saves.
TEST_F(PlanningProposal, WhoIsSavedForEnterOnAnEmptyNumberADoubleClickOrATypedNumber) {
    struct Case {
        const char* name;
        std::function<void(Driver&, TPlanovani&)> vyber;
        int idZam;
    };
    const std::vector<Case> cases = {
        {"Enter on an empty number takes the proposal", [](Driver& u, TPlanovani&) { u.Key(ui::vkReturn); }, 106},
        {"a double-click takes that row",
         [](Driver& u, TPlanovani& f) {
             // Row 0 is employee 5, not the proposed 6. The double-click fills in the number, and
             // Enter on it then keeps that number instead of taking the proposal.
             u.SelectItem(*f.ListViewZam, 0);
             u.DblClick(*f.ListViewZam);
             EXPECT_EQ(f.EditCisZam->Text(), "5");
             u.Focus(*f.EditCisZam);
             u.Key(ui::vkReturn);
         },
         105},
        {"a typed number wins",
         [](Driver& u, TPlanovani&) {
             u.Type("5");
             u.Key(ui::vkReturn);
         },
         105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaced before the employees are added, so neither they nor the batches of the last
        // case carry over.
        svet = std::make_unique<Svet>();
        Zamestnanec(5, "Novák", 20);
        Zamestnanec(6, "Dvořák", 0);
        Otevri([&](Driver& user, TPlanovani& f) {
            Skenuj(user);
            c.vyber(user, f);
            EXPECT_EQ(user.FocusedName(), "RxCalcEditHeKusy");
            user.Key(ui::vkReturn);  // save the proposed 10 pieces
        });
        EXPECT_TRUE(svet->h->Errors.empty());
        // All 10 pieces of operation 300 are still live, because the 20 hours of employee 5 were
        // planned on operation 301.
        EXPECT_EQ(Davky(*svet->h), (std::vector<std::string>{SqlUlozeni(7, c.idZam, 300, 20, "N'A'", "10")}));
    }
}

// The norm counts every employee in the list, including the one without hours: 20 + 0 + 12,5 is
// 32,5 hours, and 32,5 / 120 is 27,08 %.
TEST_F(PlanningProposal, TheSummaryAddsTheListsHoursAgainstItsNorm) {
    Zamestnanec(5, "Novák", 20);
    Zamestnanec(6, "Dvořák", 0);
    Zamestnanec(7, "Malý", 12.5);
    Otevri([&](Driver&, TPlanovani& f) {
        // 32,5 of 3 x 40 hours.
        EXPECT_EQ(f.LabelSouhrn->Caption(), "32,50 / 120,00 NH (27,08 %)");
    });
}

// With no employees the total norm is 0, and the percentage must read 0,00 instead of the result
// of a division by zero.
TEST_F(PlanningProposal, TheSummaryOfAnEmptyListIsZero) {
    Otevri([&](Driver&, TPlanovani& f) { EXPECT_EQ(f.LabelSouhrn->Caption(), "0,00 / 0,00 NH (0,00 %)"); });
}

}  // namespace
