// Two planners saving at once, on the server model: what the model refuses
// as SQL Server does, and the save batch in every interleaving of two
// planners' reads and the statements of their batches.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "planning/pfrPlanovani.h"
#include "planning/plgUlozeniPlanu.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/PlanHost.h"
#include "tests/support/PlanServer.h"

namespace {

using namespace plg;
using namespace plg::test::server;
using plg::test::Driver;

// The Part's batch as it was: no transaction, no hints.
std::string PuvodniDavka(int idZam, const std::string& mnozstvi) {
    return "declare @IDObdobi int,@IDZam int,@IDPrikaz int,@doklad int,@alt nchar(1),@mnozstvi numeric(16,9)\r"
           "select @IDObdobi =7,@IDZam =" +
           std::to_string(idZam) + ",@IDPrikaz =300,@doklad =20,@alt =N'A',@mnozstvi =" + mnozstvi +
           "\r"
           "if not exists(select * from QtabPlanPrace \r"
           "                     where IDObdobi=@IDObdobi and IDZam=@IDZam and IDPrikaz=@IDPrikaz and doklad=@doklad "
           "and alt=@alt)\r"
           "       begin\r"
           "            insert into QTabPlanPrace (IDObdobi,IDZam,IDPrikaz,doklad,alt,mnozstvi) \r"
           "                   values (@IDObdobi,@IDZam,@IDPrikaz,@doklad,@alt,@mnozstvi)\r"
           "       end\r"
           "     else\r"
           "       begin\r"
           "            update QTabPlanPrace\r"
           "                 set mnozstvi=mnozstvi+@mnozstvi\r"
           "                 where IDObdobi=@IDObdobi and IDZam=@IDZam and IDPrikaz=@IDPrikaz and doklad=@doklad "
           "and alt=@alt\r"
           "       end";
}

std::string Davka(int idZam, double mnozstvi, const std::string& konec = "\r") {
    return SkriptUlozeni({7, idZam, 300, 20, "A", mnozstvi}, konec);
}

// 10 pieces required, 6 planned by employee 107.
Databaze Vychozi() {
    Databaze db;
    db.Obdobi = {7};
    db.Zamestnanci = {105, 106, 107};
    db.Postupy = {{300, 20, "A", 10}};
    db.Plan = {{7, 107, 300, 20, "A", 6}};
    return db;
}

double Naplanovano(const Databaze& db) {
    double suma = 0;
    for (const Radek& r : db.Plan)
        if (r.IDPrikaz == 300 && r.Doklad == 20) suma += r.Mnozstvi;
    return suma;
}

// Two sessions on one server.
struct Soubeh {
    Server server;
    Relace a{server, 1}, b{server, 2};
    Soubeh() { server.Db = Vychozi(); }
};

TEST(ServerModel, ASecondUpdateLockWaitsUntilTheFirstTransactionEnds) {
    Soubeh s;
    s.a.Spust(Davka(105, 4));
    s.b.Spust(Davka(106, 4));
    // A: xact_abort, begin, the live pieces under an update lock.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.a.Krok(), Stav::Bezi);
    EXPECT_EQ(s.b.Krok(), Stav::Bezi);  // xact_abort
    EXPECT_EQ(s.b.Krok(), Stav::Bezi);  // begin
    EXPECT_EQ(s.b.Krok(), Stav::Ceka) << "U is not compatible with U";
    EXPECT_EQ(s.b.Krok(), Stav::Ceka);
    while (s.a.Krok() == Stav::Bezi) {
    }
    EXPECT_EQ(s.a.StavRelace(), Stav::Hotovo);
    EXPECT_EQ(s.a.Kod(), 0);
    while (s.b.Krok() == Stav::Bezi) {
    }
    EXPECT_EQ(s.b.StavRelace(), Stav::Hotovo);
    EXPECT_EQ(s.b.Kod(), 4) << "B sees what A wrote";
    EXPECT_EQ(s.b.Zbyva(), 0);
    EXPECT_EQ(Naplanovano(s.server.Db), 10);
}

TEST(ServerModel, AReadWaitsForAnUncommittedWriteAndKeepsNoLock) {
    Soubeh s;
    s.a.Spust(Davka(105, 4));
    // Up to the write: xact_abort, begin, live pieces, period, employee, exists, write.
    for (int i = 0; i < 7; ++i) ASSERT_EQ(s.a.Krok(), Stav::Bezi) << i;
    EXPECT_EQ(s.b.CtiNaplanovano(300, 20), std::nullopt) << "READ COMMITTED waits for the exclusive lock";
    while (s.a.Krok() == Stav::Bezi) {
    }
    EXPECT_EQ(s.b.CtiNaplanovano(300, 20), 10);
    EXPECT_TRUE(s.server.Zamky.empty());
}

TEST(ServerModel, TheUniqueKeyRefusesASecondRowOfTheSameFiveColumns) {
    // The Part's batch, two sessions for one employee: both find no row, both insert.
    Soubeh s;
    s.server.Db.Plan.clear();
    s.a.Spust(PuvodniDavka(105, "2"));
    s.b.Spust(PuvodniDavka(105, "2"));
    EXPECT_EQ(s.a.Krok(), Stav::Bezi);  // if not exists: no lock kept
    EXPECT_EQ(s.b.Krok(), Stav::Bezi);
    while (s.a.Krok() == Stav::Bezi) {
    }
    EXPECT_EQ(s.a.StavRelace(), Stav::Hotovo);
    EXPECT_EQ(s.b.Krok(), Stav::Chyba);
    EXPECT_EQ(s.b.Chyba(),
              "Violation of UNIQUE KEY constraint. Cannot insert duplicate key in object 'dbo.QTabPlanPrace'.");
    ASSERT_EQ(s.server.Db.Plan.size(), 1u);
    EXPECT_EQ(s.server.Db.Plan[0].Mnozstvi, 2);
}

TEST(ServerModel, HoldlockWithoutUpdlockDeadlocksTwoWriters) {
    // Shared range locks are compatible, so both sessions read; each then needs an
    // exclusive lock the other's shared lock stands in the way of.
    std::string davka = Davka(105, 2);
    std::string davkaB = Davka(106, 2);
    for (std::string* d : {&davka, &davkaB}) {
        size_t p;
        while ((p = d->find("updlock,holdlock")) != std::string::npos) d->replace(p, 16, "holdlock");
    }
    Soubeh s;
    s.a.Spust(davka);
    s.b.Spust(davkaB);
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(s.a.Krok(), Stav::Bezi) << i;
        ASSERT_EQ(s.b.Krok(), Stav::Bezi) << i;
    }
    EXPECT_EQ(s.a.Krok(), Stav::Ceka);
    EXPECT_EQ(s.b.Krok(), Stav::Chyba);
    EXPECT_EQ(s.b.Chyba(),
              "Transaction was deadlocked on lock resources with another process and has been chosen as the deadlock "
              "victim. Rerun the transaction.");
    while (s.a.Krok() == Stav::Bezi) {
    }
    EXPECT_EQ(s.a.StavRelace(), Stav::Hotovo);
    EXPECT_EQ(Naplanovano(s.server.Db), 8) << "the victim's work is rolled back";
}

TEST(ServerModel, ATransactionLeftOpenAtTheEndOfTheBatchIsAnError) {
    std::string davka = Davka(105, 1);
    davka.replace(davka.find("\rcommit\r"), 8, "\r");
    Soubeh s;
    s.a.Spust(davka);
    while (s.a.Krok() == Stav::Bezi) {
    }
    EXPECT_EQ(s.a.StavRelace(), Stav::Chyba);
    EXPECT_EQ(s.a.Chyba(), "the batch left its transaction open");
    EXPECT_EQ(Naplanovano(s.server.Db), 6);
    EXPECT_TRUE(s.server.Zamky.empty());
}

TEST(ServerModel, AnUnknownTableHintIsRefused) {
    std::string davka = Davka(105, 1);
    davka.replace(davka.find("with (holdlock)"), 15, "with (nolockx)");
    Soubeh s;
    EXPECT_THROW(s.a.Spust(davka), plg::Error);
}

// ---- two planners, every interleaving ----

// A planner reads the live pieces (its own statement), then saves all of them
// for its employee with the batch, one statement per step.
struct Planovac {
    Relace& relace;
    int idZam;
    std::string konec;
    std::optional<double> precteno;  // planned, as the planner read it
    bool spusteno = false;
    bool Hotov() const { return spusteno && relace.StavRelace() != Stav::Bezi && relace.StavRelace() != Stav::Ceka; }
    // One step; false when it had to wait.
    bool Krok() {
        if (!precteno) {
            precteno = relace.CtiNaplanovano(300, 20);
            return precteno.has_value();
        }
        if (!spusteno) {
            relace.Spust(SkriptUlozeni({7, idZam, 300, 20, "A", 10 - *precteno}, konec));
            spusteno = true;
        }
        return relace.Krok() != Stav::Ceka;
    }
};

struct Vysledek {
    std::string poradi;
    int kodA, kodB;
    double naplanovano;
};

// Whether each planner's batch ran whole, without the other's step inside it
// (its first step is its read, the rest its batch).
bool CeleZapisy(const std::string& poradi) {
    for (char c : {'A', 'B'}) {
        const size_t prvni = poradi.find(c);
        const size_t zapis = poradi.find(c, prvni + 1);
        const size_t posledni = poradi.rfind(c);
        if (zapis == std::string::npos) continue;
        for (size_t i = zapis; i <= posledni; ++i)
            if (poradi[i] != c) return false;
    }
    return true;
}

// Every order of the two planners' steps, a waiting planner yielding to the
// other; false when the order's last step only waited (no new order).
bool Vsechna(int zamA, int zamB, const std::string& konec, std::vector<Vysledek>& out, const std::string& poradi = "") {
    // Replays the order on a fresh server, then branches.
    Server server;
    server.Db = Vychozi();
    Relace ra{server, 1}, rb{server, 2};
    Planovac a{ra, zamA, konec}, b{rb, zamB, konec};
    bool cekal = false;
    for (char c : poradi) cekal = !(c == 'A' ? a : b).Krok();
    if (cekal) return false;
    if (a.Hotov() && b.Hotov()) {
        out.push_back({poradi, ra.StavRelace() == Stav::Hotovo ? ra.Kod() : -1,
                       rb.StavRelace() == Stav::Hotovo ? rb.Kod() : -1, Naplanovano(server.Db)});
        return true;
    }
    bool dal = false;
    for (char c : {'A', 'B'})
        if (!(c == 'A' ? a : b).Hotov() && Vsechna(zamA, zamB, konec, out, poradi + c)) dal = true;
    if (!dal) ADD_FAILURE() << "both planners wait: " << poradi;
    return true;
}

TEST(TwoPlanners, InEveryInterleavingAtMostTheRequiredPiecesArePlannedAndEachIsTold) {
    struct Case {
        const char* name;
        int zamA, zamB;
        std::string konec;
    };
    const std::vector<Case> cases = {
        {"planning form, two employees", 105, 106, "\r"},
        {"planning form, one employee", 105, 105, "\r"},
        {"work assignment, two employees", 105, 106, " \r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vysledek> vysledky;
        Vsechna(c.zamA, c.zamB, c.konec, vysledky);
        // Among them the six orders of two reads and two whole writes.
        int celych = 0;
        for (const Vysledek& v : vysledky) {
            SCOPED_TRACE(v.poradi);
            EXPECT_LE(v.naplanovano, 10);
            // Each planner is told: saved (0), or the pieces are no longer there (4).
            EXPECT_TRUE(v.kodA == 0 || v.kodA == 4) << v.kodA;
            EXPECT_TRUE(v.kodB == 0 || v.kodB == 4) << v.kodB;
            EXPECT_EQ(v.naplanovano, 6 + (v.kodA == 0 ? 4 : 0) + (v.kodB == 0 ? 4 : 0) -
                                         (v.kodA == 0 && v.kodB == 0 ? 4 : 0))
                << "a save that reports success wrote, a refused one did not";
            if (CeleZapisy(v.poradi)) ++celych;
        }
        EXPECT_EQ(celych, 6);
        EXPECT_GE(vysledky.size(), 6u);
    }
}

TEST(TwoPlanners, ThePartsBatchOverPlansWhenBothReadBeforeEitherWrites) {
    // The same planners with the batch as it was: the model shows the fault.
    Server server;
    server.Db = Vychozi();
    Relace ra{server, 1}, rb{server, 2};
    const double a = *ra.CtiNaplanovano(300, 20);
    const double b = *rb.CtiNaplanovano(300, 20);
    ra.SpustCele(PuvodniDavka(105, std::to_string(static_cast<int>(10 - a))));
    rb.SpustCele(PuvodniDavka(106, std::to_string(static_cast<int>(10 - b))));
    EXPECT_EQ(Naplanovano(server.Db), 14);
}

// ---- two planning forms over one database ----

// Both planners have the planning form of period 7 open, each over its own
// connection. The operation needs 10 pieces and employee 5 has 6 of them:
// A plans the 4 live pieces for employee 5, B for employee 6.
class TwoPlanningForms : public ::testing::Test {
protected:
    plg::test::ServicesFixture env;
    plg::test::HeadlessFixture screen;
    std::shared_ptr<plg::test::FakeHelios> hA = std::make_shared<plg::test::FakeHelios>();
    std::shared_ptr<plg::test::FakeHelios> hB = std::make_shared<plg::test::FakeHelios>();
    plg::test::plan::PlanHost dbA{*hA};
    plg::test::plan::PlanHost dbB{*hB, dbA.Data()};

    void SetUp() override {
        env.fake.UserLocaleValue.DecimalSeparator = ",";
        dbA.Obdobi_ = {{7, EncodeDate(2021, 3, 1), EncodeDate(2021, 3, 7), 40}};
        dbA.Zamestnanci = {{105, 5, "Novák", "Jan"}, {106, 6, "Dvořák", "Petr"}};
        dbA.Operace_ = {{.IDPrikaz = 300, .Prikaz = 1234, .Doklad = 20, .Alt = "A", .Kod = "  20",
                         .Nazev = "Soustružení", .BarCode = "A12345B", .KusyPozadovane = 10}};
        dbA.Plan = {{1, 7, 105, 300, 20, "A", 6, std::nullopt}};
    }
};

TEST_F(TwoPlanningForms, InTheSixOrdersOfReadsAndWritesNoMoreThanTheRequiredPiecesArePlanned) {
    struct Case {
        std::string poradi;  // R: the scan that reads the live pieces, W: the save
        std::vector<std::string> chybyA, chybyB;
    };
    const std::string malo = "Požadovaný počet kusů je vyšší než kusy živé.";
    // The second writer that read before the first one wrote is told; one that read
    // afterwards got 0 live pieces proposed, which saves nothing more.
    const std::vector<Case> cases = {
        {"RA WA RB WB", {}, {}},     {"RB WB RA WA", {}, {}},     {"RA RB WA WB", {}, {malo}},
        {"RA RB WB WA", {malo}, {}}, {"RB RA WA WB", {}, {malo}}, {"RB RA WB WA", {malo}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.poradi);
        SetUp();
        for (auto* h : {hA.get(), hB.get()}) {
            h->Errors.clear();
            h->SqlLog.clear();
        }
        auto formA = ui::Create<TPlanovani>(nullptr, hA, 7);
        auto formB = ui::Create<TPlanovani>(nullptr, hB, 7);
        std::map<char, std::string> zive;  // what each planner's form shows after its save
        screen.backend.WhenShown("TPlanovani", [&](ui::TCustomForm&) {
            formB->ShowModal();
            formA->ModalResult = ui::mrCancel;
        });
        screen.backend.WhenShown("TPlanovani", [&](ui::TCustomForm&) {
            Driver a(*formA), b(*formB);
            for (size_t i = 0; i + 1 < c.poradi.size(); i += 3) {
                const char kdo = c.poradi[i + 1];
                Driver& user = kdo == 'A' ? a : b;
                TPlanovani& f = kdo == 'A' ? *formA : *formB;
                if (c.poradi[i] == 'R') {
                    user.Focus(*f.EditCarKodOperace);
                    user.Type("12345");
                    user.Key(ui::vkReturn);
                    user.Focus(*f.EditCisZam);
                    user.Type(kdo == 'A' ? "5" : "6");
                } else {
                    // Saves the live pieces proposed (the button: Enter needs the active form).
                    user.Click(*f.BitBtnUlozANovaOperace);
                    zive[kdo] = f.LabelKusyZive->Caption();
                }
            }
            formB->ModalResult = ui::mrCancel;
        });
        formA->ShowModal();
        double naplanovano = 0;
        for (const auto& r : dbA.Plan) naplanovano += r.Mnozstvi;
        EXPECT_EQ(naplanovano, 10);
        EXPECT_EQ(hA->Errors, c.chybyA);
        EXPECT_EQ(hB->Errors, c.chybyB);
        // A refused planner sees that nothing is left; one that saved starts a new scan.
        EXPECT_EQ(zive['A'], c.chybyA.empty() ? "..." : "0");
        EXPECT_EQ(zive['B'], c.chybyB.empty() ? "..." : "0");
        EXPECT_EQ(plg::test::plan::Davky(*hA).size() + plg::test::plan::Davky(*hB).size(), 2u);
    }
}

}  // namespace
