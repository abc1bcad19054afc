/*
 * Runs the plugin from end to end through PluginRun(), started from the planning-period browse;
 * which action runs is decided by the GUID the fake host answers with. PlanHost models periods,
 * employees, operations and plan rows, answers the planning form's queries from them and keeps
 * what the form saves. Spust() queues a script that types and clicks like a user, starts the run
 * and closes the form. The tests compare the SQL in order and in full, so a repeated or additional
 * statement fails them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/plgSql.h"
#include "core/plgJazyky.h"
#include "definitions/pdtDefinice.h"
#include "planning/pfrPlanovani.h"
#include "run/plgObjekt.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/PlanHost.h"
#include "tests/support/ProcessState.h"
#include "tests/support/RunTexty.h"
#include "ui/DBEditHE.h"

namespace {

using namespace plg;
using plg::test::Driver;
using plg::test::FakeHelios;
using plg::test::FakeTable;
using namespace plg::test::plan;

const std::string& kVerzeSQL = test::kVerzeSQL;
const std::string& kGuidSQL = test::kPlanGuidSQL;
const std::string& kProceduraSQL = test::kPlanProceduraSQL;

// "Plánování..." run from the planning-period browse, with period 7 under the cursor.
class PlanningRun : public ::testing::Test {
protected:
    test::ServicesFixture env;
    test::ProcessStateFixture state;
    test::HeadlessFixture screen;
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    // Must stay below h: members are initialized in the order of declaration, and this one
    // dereferences h.
    PlanHost db{*h};

    void SetUp() override {
        env.fake.UserLocaleValue.DecimalSeparator = ",";
        h->StrictQueries = false;  // the run's own reads answer nothing; the planning ones are all modelled
        h->OnQuery(kVerzeSQL, FakeTable({{"020020210212", 1}}));
        h->OnQuery("SELECT Legislativa FROM TabHGlob", FakeTable::Scalar(0));
        // Selects the action of the run. Planning is the default here, and the browse test
        // replaces the answer with other GUIDs.
        h->OnQuery(kGuidSQL, FakeTable::Scalar("5D554877-3F93-454A-828C-B36ABE50E3E8"));
        // 0 means that no stored procedure exists for the action.
        h->OnQuery(kProceduraSQL, FakeTable::Scalar(0));
        h->ExtKomID = 41;
        h->BrowseNumber = 100001;
        h->BrowseSystemName = "hvw_ObdobiPlanu";
        h->CurrentID = 7;

        // Two adjoining weeks with the same norm: period 6 ends on 28 February and period 7 starts
        // on 1 March.
        db.Obdobi_ = {{7, EncodeDate(2021, 3, 1), EncodeDate(2021, 3, 7), 40}, {6, EncodeDate(2021, 2, 22),
                                                                              EncodeDate(2021, 2, 28), 40}};
        db.Zamestnanci = {{105, 5, "Novák", "Jan"}, {106, 6, "Dvořák", "Petr"}};
        // The operation needs 10 pieces at 30 minutes each; 7 are planned for employee 6 in the last period.
        db.Operace_ = {{.IDPrikaz = 300, .Prikaz = 1234, .Doklad = 20, .Alt = "A", .Kod = "  20",
                        .Nazev = "Soustružení", .BarCode = "A12345B", .KusyPozadovane = 10, .TAC_S = 1800}};
        // The 7 pieces lie in period 6 and still reduce what period 7 may plan: 10 - 7 = 3. The
        // limit applies to the operation across periods.
        db.Plan = {{1, 6, 106, 300, 20, "A", 7, std::nullopt}};
    }

    void Spust(const std::function<void(Driver&, TPlanovani&)>& script) {
        screen.backend.WhenShown("TPlanovani", [&](ui::TCustomForm& f) {
            Driver user(f);
            script(user, dynamic_cast<TPlanovani&>(f));
            // PluginRun() returns only after the form is closed, so scripts need not close it
            // themselves.
            user.CloseBox();
        });
        PluginRun(h);
        EXPECT_EQ(screen.backend.PendingScripts(), 0);
    }

    // The statements after the run found its action, without the one-time read of the host's code settings.
    std::vector<std::string> SqlAkce() const {
        std::vector<std::string> out;
        bool po = false;
        for (const auto& s : h->SqlTexts()) {
            // Tested before the flag is set, so the marker statement itself is left out. If the
            // marker was not sent, the result is empty.
            if (po && s != "SELECT * FROM TabHGlob") out.push_back(s);
            if (s == kProceduraSQL) po = true;
        }
        return out;
    }
};

TEST_F(PlanningRun, ScanSaveForOneEmployeeAndOfferTheRestToTheNext) {
    Spust([&](Driver& user, TPlanovani& f) {
        EXPECT_EQ(f.IDObdobi, 7);
        // The scanned digits are completed to the bar code A12345B, as the operation query checked
        // below shows.
        user.Type("12345");
        user.Key(ui::vkReturn);
        EXPECT_EQ(f.LabelKusyZive->Caption(), "3");
        user.Type("5");
        user.Key(ui::vkReturn);
        EXPECT_EQ(user.FocusedName(), "RxCalcEditHeKusy");
        // The remaining 3 pieces are offered as the quantity, so the button can save them without
        // further typing.
        EXPECT_EQ(f.RxCalcEditHeKusy->Text(), "3");
        user.Click(*f.BitBtnUlozANovyZamestnanec);

        // The operation stays; the next employee is offered what is left.
        EXPECT_TRUE(f.operaceZadana);
        EXPECT_EQ(f.LabelKusyZive->Caption(), "0");
        EXPECT_EQ(f.RxCalcEditHeKusy->Text(), "0");
        EXPECT_EQ(f.EditCisZam->Text(), "");
        EXPECT_EQ(user.FocusedName(), "EditCisZam");
        // 3 pieces of half an hour: 1,5 hours, 3,75 % of the norm 40.
        EXPECT_EQ(f.ListViewZam->Item(0)->SubItems(), (std::vector<std::string>{"Novák Jan", "1,50", "3,75"}));
    });
    // The first two reads open the form and the last refreshes the employee list after the save.
    // The planned sum is not read again, so the 0 live pieces shown after saving are worked out in
    // the form as 3 - 3.
    EXPECT_EQ(SqlAkce(), (std::vector<std::string>{
                             SqlObdobi(7),
                             SqlZamestnanci(7),
                             SqlOperace("N'A12345B'"),
                             SqlNaplanovano(300, 20),
                             SqlPlatnyZamestnanec(5),
                             SqlUlozeni(7, 105, 300, 20, "N'A'", "3"),
                             SqlZamestnanci(7),
                         }));
    EXPECT_TRUE(h->ExecTexts().empty());
    // The row is found by the employee's ID 105; the 5 typed in the form is the employee's number.
    const PlanRadek* r = db.Radek(7, 105, 300, 20, "A");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Mnozstvi, 3);
    EXPECT_TRUE(h->Errors.empty());
}

TEST_F(PlanningRun, OneAssignmentTakesExactlyItsFiveStatements) {
    Spust([&](Driver& user, TPlanovani&) {
        // Both logs are cleared once the form is open, so the reads made while starting are not
        // counted.
        h->Calls.clear();
        h->SqlLog.clear();
        user.Type("12345");     // scan
        user.Key(ui::vkReturn);
        user.Type("5");         // employee
        user.Key(ui::vkReturn);
        // Replaces the offered 3: the saved quantity is 2, not 32.
        user.Type("2");         // quantity
        user.Key(ui::vkReturn);  // save and a new operation
        std::vector<std::string> hostCalls;
        // Calls on an already opened query are skipped by their prefix, which leaves the requests
        // made to the host itself.
        for (const auto& c : h->Calls)
            if (c.rfind("IHeQuery.", 0) != 0) hostCalls.push_back(c);
        EXPECT_EQ(hostCalls, (std::vector<std::string>{"OpenSQL", "OpenSQL", "OpenSQL", "OpenSQL", "OpenSQL"}));
        EXPECT_EQ(h->SqlTexts(), (std::vector<std::string>{
                                     SqlOperace("N'A12345B'"),
                                     SqlNaplanovano(300, 20),
                                     SqlPlatnyZamestnanec(5),
                                     SqlUlozeni(7, 105, 300, 20, "N'A'", "2"),
                                     SqlZamestnanci(7),
                                 }));
    });
}

TEST_F(PlanningRun, RozpisAndSeznamPracovnikuOpenTheFilteredBrowses) {
    struct Case {
        std::string guid;
        std::pair<int, std::string> browse;
    };
    const std::vector<Case> cases = {
        {"A02AA985-6E5F-4FF8-B636-E33A0436718D", {100002, "hvw_Rozpis.IDObdobi=:ID"}},
        {"5EDFD39D-3849-4773-8EC5-8C5F8A51F0A2", {100003, "hvw_Pracovnici.IDObdobi=:ID"}},
    };
    for (const auto& c : cases) {
        h->FilteredBrowses.clear();
        h->OnQuery(kGuidSQL, FakeTable::Scalar(c.guid));
        // The procedure's name is built from the GUID, so each action needs its own answer here.
        h->OnQuery("IF OBJECT_ID(N'dbo.epx_PlugVorlenPlanPrace_" + plgGUIDBezZnaku("{" + c.guid + "}") +
                       "', N'P') IS NULL SELECT 0 ELSE SELECT 1",
                   FakeTable::Scalar(0));
        PluginRun(h);
        EXPECT_EQ(h->FilteredBrowses, (std::vector<std::pair<int, std::string>>{c.browse})) << c.guid;
        // On an empty browse nothing opens.
        h->FilteredBrowses.clear();
        // The same action runs again with no current row, so a browse left over from the first run
        // would show up in the cleared log.
        h->CurrentID = Variant();
        PluginRun(h);
        EXPECT_TRUE(h->FilteredBrowses.empty()) << c.guid;
        // Restored because the next case starts by expecting its browse to open.
        h->CurrentID = 7;
    }
}

}  // namespace
