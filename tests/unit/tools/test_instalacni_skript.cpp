// The installation-script tool's second mode: the upgrade script of the
// database a catalogue snapshot describes. A database already at the current
// version gets no schema change, an older schema gets exactly the statements
// that repair it, and a bad snapshot gives no script at all.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/plgError.h"
#include "base/plgText.h"
#include "definitions/pdtDefinice.h"
#include "install/plgInstalace.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tools/KatalogSnimek.h"
#include "tests/support/ProcessState.h"
#include "tests/support/RunTexty.h"
#include "tools/InstalacniSkript.h"

namespace plg::test {
namespace {

// A batch of the script; `Ztrata` when the tool marked it as one that can lose data.
struct Davka {
    // Set when at least one marking line stood above the batch.
    bool Ztrata = false;
    std::string Text;
    std::vector<std::string> Znacky;  // its "-- CAN LOSE DATA: ..." lines
    // The marking lines are left out of the comparison, so expected lists need only the flag and
    // the text; a test that cares about the wording compares Znacky itself.
    bool operator==(const Davka& d) const { return Ztrata == d.Ztrata && Text == d.Text; }
};

// GoogleTest finds this by name and uses it to print batches when a comparison fails.
void PrintTo(const Davka& d, std::ostream* os) { *os << (d.Ztrata ? "[CAN LOSE DATA] " : "") << d.Text; }

struct Rozlozeny {
    std::string Hlavicka;
    std::vector<Davka> Davky;
};

// Takes a script apart again: the first line is the header, then come batches, each with optional
// marking lines above it and a GO line after it. The script must contain at least one line break.
Rozlozeny Rozloz(const std::string& skript) {
    Rozlozeny r;
    size_t od = skript.find('\n');
    r.Hlavicka = skript.substr(0, od);
    ++od;
    while (od < skript.size()) {
        Davka d;
        // 16 is the length of the compared text. A batch can have several marks, one for each
        // statement that loses data, so they are read in a loop.
        while (skript.compare(od, 16, "-- CAN LOSE DATA") == 0) {
            d.Ztrata = true;
            d.Znacky.push_back(skript.substr(od, skript.find('\n', od) - od));
            od = skript.find('\n', od) + 1;
        }
        // The line breaks around GO belong to the separator. For "SELECT 1\nGO\n" the text ends at
        // 8 and the next batch starts at 8 + 4 = 12.
        const size_t konec = skript.find("\nGO\n", od);
        // Text without a closing GO is not a batch. The commented-out tail of a script that stops
        // at an error is dropped here.
        if (konec == std::string::npos) break;
        d.Text = skript.substr(od, konec - od);
        r.Davky.push_back(d);
        od = konec + 4;
    }
    return r;
}

// The statements the reconciliation blocks collected: what block 1 runs
// after its last step's comment and block 2 after its own.
std::vector<Davka> Zmeny(const std::vector<Davka>& davky, std::vector<Davka>* zbytek = nullptr) {
    std::vector<Davka> zmeny;
    bool blok = false;
    for (const Davka& d : davky) {
        // Closing is tested before the batch is sorted and opening after it, so the comments that
        // bound a block go to the remainder and are not counted as changes.
        if (d.Text == "/* Kontrola def.přehledů a externích akcí */" || d.Text.starts_with("DECLARE @VerzePluginu "))
            blok = false;
        if (blok) zmeny.push_back(d);
        else if (zbytek) zbytek->push_back(d);
        if (d.Text == "/* Kontrola indexů */" || d.Text == "/* Kontrola uživatelských funkcí */") blok = true;
    }
    return zmeny;
}

// The fixtures give every test fake services, a clean process state with its definitions, and a
// user interface without a screen.
struct Upgrade : ::testing::Test {
    ServicesFixture env;
    ProcessStateFixture stav;
    HeadlessFixture obrazovka;

    // The snapshot of a database right after a clean installation.
    SnimekKatalogu Nainstalovana(std::vector<std::string>* davky = nullptr) {
        // Starts from an empty model database and runs the real silent installation on it, so the
        // snapshot follows the definitions in force at that moment. The batches sent can be
        // returned too.
        InstalaceDB db;
        std::vector<std::string> d = TichaInstalace(db, 0);
        if (davky) *davky = d;
        return SnimekZDatabaze(db, 0x0D0013F4);
    }
    // Writes the snapshot to text and lets the tool read it back, so the file format is exercised
    // as well. The file name only appears in the header and in errors.
    Rozlozeny Skript(const SnimekKatalogu& s) { return Rozloz(SkriptZeSnimku(ZapisSnimek(s), "helios.txt")); }
};

TEST_F(Upgrade, AktualniVerzeNedostaneZadnouZmenuSchematu) {
    // Keeps the batches of the clean installation, against which the upgrade is compared below.
    std::vector<std::string> nova;
    const Rozlozeny r = Skript(Nainstalovana(&nova));
    EXPECT_EQ(r.Hlavicka,
              "-- PlugVorlenPlanPrace 2.0.2021.0212 - UNICODE 10.3: upgrade of database Helios described by helios.txt "
              "from its installed version 020020210212, 38 batches in the order the installer sends them");
    // What a fresh installation sends to build the schema is what an
    // installed database does not get again.
    ASSERT_GE(nova.size(), 8u);
    // These positions are fixed on purpose: batches 4 to 6 create the tables and lie between two
    // step comments. The comparison further down leaves out those three by number.
    EXPECT_EQ(nova[3], "/* Kontrola tabulek */");
    EXPECT_TRUE(nova[4].starts_with("CREATE TABLE dbo.QTabObdobiPlanu(\r\n")) << nova[4];
    EXPECT_TRUE(nova[5].starts_with("CREATE TABLE dbo.QTabPlanPrace(\r\n")) << nova[5];
    EXPECT_TRUE(nova[6].starts_with("SET XACT_ABORT ON\rBEGIN TRANSACTION\rCREATE TABLE dbo.QTabPlanPracConfig(\r\n"))
        << nova[6];
    EXPECT_EQ(nova[7], "/* Kontrola jednotlivých atributů */");

    ASSERT_EQ(r.Davky.size(), 38u);
    // The installed version is written first, with 0 for its completion flag, before any other
    // step runs.
    EXPECT_EQ(r.Davky[0], (Davka{false, ZapisVerze("020020210212", 0)}));
    EXPECT_EQ(r.Davky[1], (Davka{false, "/* Změnové skripty */"}));
    // An installed version takes and restores the trigger snapshot around the (here no) change scripts.
    EXPECT_TRUE(r.Davky[2].Text.starts_with("IF OBJECT_ID('dbo.TabTriggeryZakazane') IS NULL CREATE TABLE")) << r.Davky[2].Text;
    EXPECT_TRUE(r.Davky[3].Text.starts_with("DECLARE @cmd NVARCHAR(MAX)\rDECLARE @ErrMsg NVARCHAR(4000)\rBEGIN TRY\r"));
    std::vector<Davka> zbytek;
    // Skips the two opening batches, already compared above, and the three that create tables. A
    // clean installation of 39 batches leaves 39 - 2 - 3 = 34, the same as 38 - 4 on the other
    // side.
    for (size_t i = 2; i < nova.size(); ++i)
        if (i < 4 || i > 6) zbytek.push_back({false, nova[i]});
    EXPECT_EQ(std::vector<Davka>(r.Davky.begin() + 4, r.Davky.end()), zbytek);
    for (const Davka& d : r.Davky) EXPECT_FALSE(d.Ztrata) << d.Text;
}

TEST_F(Upgrade, StarsiSchemaDostaneJenOpravnePrikazy) {
    const SnimekKatalogu nainstalovana = Nainstalovana();
    // What an upgrade without changes sends outside the reconciliation blocks; each case must send
    // exactly the same.
    std::vector<Davka> beze;
    Zmeny(Skript(nainstalovana).Davky, &beze);
    // Each case damages a copy of the installed schema and lists the statements that bring it
    // back, in order and with their data-loss flag.
    const struct {
        const char* Nazev;
        std::function<void(ModelDatabaze&)> Zmena;
        std::vector<Davka> Prikazy;
    } pripady[] = {
        {"chybejici sloupec",
         [](ModelDatabaze& db) {
             // The snapshot lacks a column that the definitions have, so the upgrade adds it.
             std::erase_if(db.Tabulka("QTabObdobiPlanu")->Sloupce, [](const ModelSloupec& s) { return s.Jmeno == "Zmenil"; });
         },
         {{false, "ALTER TABLE QTabObdobiPlanu ADD Zmenil NVARCHAR(128) NULL"}}},
        {"prebyvajici sloupec",
         [](ModelDatabaze& db) { db.Tabulka("QTabPlanPrace")->Sloupce.push_back({.Jmeno = "Navic", .Typ = "int"}); },
         {{false, "ALTER TABLE QTabPlanPrace DROP COLUMN Navic"}}},  // the table has no rows
        {"jiny typ",
         [](ModelDatabaze& db) {
             // The column is narrowed from NUMERIC(19,6) to (10,2). The repair only widens it, so
             // the batch carries no mark.
             ModelSloupec* s = db.Tabulka("QTabPlanPrace")->Sloupec("Mnozstvi");
             s->Presnost = 10;
             s->Scale = 2;
         },
         {{false, "ALTER TABLE QTabPlanPrace ALTER COLUMN Mnozstvi NUMERIC(19,6) NOT NULL"}}},  // wider
        {"check s jinym textem",
         [](ModelDatabaze& db) { db.NajdiOmezeni("CK__QTabObdobiPlanu__Norma")->Text = "([Norma]>=(0))"; },
         {{false,
           "ALTER TABLE QTabObdobiPlanu DROP CONSTRAINT CK__QTabObdobiPlanu__Norma \r"
           "ALTER TABLE QTabObdobiPlanu ADD CONSTRAINT CK__QTabObdobiPlanu__Norma CHECK (Norma >0)"},
          {false, "/* ALTER TABLE QTabObdobiPlanu ADD CONSTRAINT CK__QTabObdobiPlanu__Norma CHECK (([Norma]>=(0))) */"}}},
        {"vypnuty check", [](ModelDatabaze& db) { db.NajdiOmezeni("CK__QTabPlanPracConfig__Norma")->Vypnuto = true; },
         {{false, "ALTER TABLE QTabPlanPracConfig WITH CHECK CHECK CONSTRAINT CK__QTabPlanPracConfig__Norma"}}},
        {"chybejici default",
         [](ModelDatabaze& db) {
             // Defaults are constraints of their own in the model, so removing one leaves its
             // column in place.
             std::erase_if(db.Omezeni, [](const ModelOmezeni& o) { return o.Jmeno == "DF__QTabPlanPrace__Autor"; });
         },
         {{false, "ALTER TABLE QTabPlanPrace ADD CONSTRAINT DF__QTabPlanPrace__Autor DEFAULT SUSER_SNAME() FOR Autor"}}},
        {"prebyvajici trigger",
         [](ModelDatabaze& db) {
             // A trigger the definitions do not know is dropped. Its text would be gone for good,
             // so this batch is marked.
             db.Moduly.push_back({.Id = 9000, .Jmeno = "et_Navic", .Druh = "TR", .Tabulka = "QTabPlanPrace",
                                  .Text = "CREATE TRIGGER et_Navic ON QTabPlanPrace FOR INSERT AS SET NOCOUNT ON",
                                  .Vypnuto = false});
         },
         {{true, "DROP TRIGGER dbo.et_Navic"}}},
        // Drops before additions: the superfluous trigger goes first.
        {"vic zmen naraz",
         [](ModelDatabaze& db) {
             std::erase_if(db.Tabulka("QTabObdobiPlanu")->Sloupce, [](const ModelSloupec& s) { return s.Jmeno == "Zmenil"; });
             db.Moduly.push_back({.Id = 9000, .Jmeno = "et_Navic", .Druh = "TR", .Tabulka = "QTabPlanPrace",
                                  .Text = "CREATE TRIGGER et_Navic ON QTabPlanPrace FOR INSERT AS SET NOCOUNT ON",
                                  .Vypnuto = false});
         },
         {{true, "DROP TRIGGER dbo.et_Navic"}, {false, "ALTER TABLE QTabObdobiPlanu ADD Zmenil NVARCHAR(128) NULL"}}},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.Nazev);
        // Works on a copy, so damage from one case does not reach the next.
        SnimekKatalogu s = nainstalovana;
        p.Zmena(s.Schema);
        std::vector<Davka> zbytek;
        EXPECT_EQ(Zmeny(Skript(s).Davky, &zbytek), p.Prikazy);
        // A repair must not disturb anything outside the blocks, not even the order of the other
        // batches.
        EXPECT_EQ(zbytek, beze);
    }
}

TEST_F(Upgrade, ZmenenaProceduraSeZmeniAlterem) {
    TplgDefinice d = plgNoveDefinicePluginu();
    d.UlozeneProcedury.push_back({.Text = "CREATE PROCEDURE dbo.ep_PlanPrace AS\r\nSELECT 2"});
    // The definitions must be in place before the installation below, which creates the procedure
    // from them.
    stav.Definitions(d);
    SnimekKatalogu s = Nainstalovana();
    ASSERT_NE(s.Schema.Modul("ep_PlanPrace"), nullptr);
    // Only the snapshot gets the old body. The definitions still say SELECT 2, and that difference
    // is what the upgrade finds.
    s.Schema.Modul("ep_PlanPrace")->Text = "CREATE PROCEDURE dbo.ep_PlanPrace AS\r\nSELECT 1";
    // The text is sent as defined, with CREATE turned into ALTER, so the existing procedure is
    // changed and not dropped.
    EXPECT_EQ(Zmeny(Skript(s).Davky), (std::vector<Davka>{{false, "ALTER PROCEDURE dbo.ep_PlanPrace AS\r\nSELECT 2"}}));
}

TEST_F(Upgrade, HlavickaRikaOdKudSeInstaluje) {
    SnimekKatalogu s = Nainstalovana();
    // The record in the snapshot decides which version the upgrade starts from.
    s.Zaznamy[0].Verze = "010020050210";
    // Zero adds the remark about an incomplete installation to the header.
    s.Zaznamy[0].ZmenyOK = 0;
    s.Databaze = "Hel\nios";  // a line break would end the comment line
    // The schema model carries the database name as well, so both are changed together.
    s.Schema.Jmeno = s.Databaze;
    const Rozlozeny r = Skript(s);
    EXPECT_EQ(r.Hlavicka,
              "-- PlugVorlenPlanPrace 2.0.2021.0212 - UNICODE 10.3: upgrade of database Hel?ios described by helios.txt "
              "from its installed version 010020050210 (whose last installation did not complete), 38 batches in the "
              "order the installer sends them");
    ASSERT_FALSE(r.Davky.empty());
    // The old version is written back unchanged, not the new one.
    EXPECT_EQ(r.Davky[0].Text, ZapisVerze("010020050210", 0));

    // With no record of the plug-in the snapshot counts as a first installation, even though its
    // tables are there.
    s.Zaznamy.clear();
    const Rozlozeny prvni = Skript(s);
    // Two batches fewer than for an installed version, which also saves and restores the triggers.
    EXPECT_EQ(prvni.Hlavicka,
              "-- PlugVorlenPlanPrace 2.0.2021.0212 - UNICODE 10.3: first installation into database Hel?ios described by "
              "helios.txt, 36 batches in the order the installer sends them");
}

TEST_F(Upgrade, ChybaSnimkuNeboInstalaceNedaSkript) {
    try {
        // The second line lacks its closing "|$", so a snapshot cut off in the middle is refused
        // and the error names the file and the line.
        SkriptZeSnimku("PLGSNIMEK|1|$\nserver|12|\n", "helios.txt");
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "helios.txt, line 2: the line is cut short: it does not end with \"|$\"");
    }
    // A NOT NULL column without a default cannot be added to a table that has rows.
    SnimekKatalogu s = Nainstalovana();
    ModelTabulka* t = s.Schema.Tabulka("QTabObdobiPlanu");
    // The row count is what makes the difference: SQL Server accepts a NOT NULL column without a
    // default in an empty table.
    t->PocetRadku = 5;
    std::erase_if(t->Sloupce, [](const ModelSloupec& c) { return c.Jmeno == "DatumOd"; });
    try {
        // Called without a place for the error text, the tool throws and gives no script at all;
        // the test of a failing upgrade below passes one and gets a partial script.
        Skript(s);
        ADD_FAILURE() << "a script for an upgrade that fails";
    } catch (const Error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("The installation did not complete: ALTER TABLE only allows columns"))
            << e.what();
        EXPECT_NE(std::string(e.what()).find("Column 'DatumOd' cannot be added to non-empty table 'QTabObdobiPlanu'"),
                  std::string::npos);
    }
}

TEST_F(Upgrade, DavkuSRadkemProSqlcmdNevypise) {
    // sqlcmd runs such lines itself: a script holding one would not do what the installer does.
    const char* const radky[] = {"GO", "  go 2", ":r C:\\x.sql", "!!del x", "EXIT(SELECT 1)", "quit"};
    // The samples cover small letters, leading spaces, arguments and the colon and double
    // exclamation mark forms.
    for (const char* radek : radky) {
        try {
            // The line stands inside a block comment of the second batch. That does not excuse it,
            // as sqlcmd looks at lines and not at SQL comments.
            SkriptDavek("test", {"SELECT 1", std::string("/* a\n") + radek + "\n*/"});
            ADD_FAILURE() << radek;
        } catch (const Error& e) {
            // The message quotes the line without its leading spaces, so "  go 2" is expected as
            // "go 2".
            EXPECT_EQ(std::string(e.what()), std::string("Batch 2 has a line sqlcmd would run as its own command, not as SQL: \"") +
                                                 std::string(radek).substr(radek[0] == ' ' ? 2 : 0) +
                                                 "\". The script would not do what the installer does, so it is not written.");
        }
    }
    // These lines only resemble commands: GOTO and EXITS are longer words, and the last GO comes
    // after a comment sign. The batch must be written unchanged.
    EXPECT_EQ(SkriptDavek("test", {"GOTO X\rEXITS\r-- GO"}),
              "-- PlugVorlenPlanPrace 2.0.2021.0212 - UNICODE 10.3: test, 1 batches in the order the installer sends them\n"
              "GOTO X\rEXITS\r-- GO\nGO\n");
}


// A change script's statements are marked as any other's, with the rows the
// table holds when the script runs; a table without rows loses nothing.
TEST_F(Upgrade, ZmenovySkriptOznacenPodleRadku) {
    TplgDefinice d = plgNoveDefinicePluginu();
    // Both scripts are newer than the 020020200901 set below, so both run, the older one first.
    // The column dropped by the second exists only because the first adds it.
    d.ZmenoveSkripty.push_back({0x0000020020201001ULL, "ALTER TABLE dbo.QTabPlanPrace ADD Stary INT NULL"});
    d.ZmenoveSkripty.push_back({0x0000020020201101ULL, "ALTER TABLE dbo.QTabPlanPrace DROP COLUMN Stary"});
    stav.Definitions(d);
    SnimekKatalogu s = Nainstalovana();
    s.Zaznamy[0].Verze = "020020200901";
    // The same upgrade twice, with rows and without; only the row count may change the marks.
    for (int radky : {500, 0}) {
        SCOPED_TRACE(radky);
        s.Schema.Tabulka("QTabPlanPrace")->PocetRadku = radky;
        const Rozlozeny r = Skript(s);
        std::vector<Davka> skripty;
        for (const Davka& x : r.Davky)
            if (x.Text.starts_with("/* skript: ")) skripty.push_back(x);
        ASSERT_EQ(skripty.size(), 2u);
        // Adding a column that allows NULL loses nothing, whatever the number of rows.
        EXPECT_TRUE(skripty[0].Znacky.empty());
        if (radky == 0) {
            EXPECT_TRUE(skripty[1].Znacky.empty());
            continue;
        }
        EXPECT_EQ(skripty[1].Znacky,
                  (std::vector<std::string>{"-- CAN LOSE DATA: QTabPlanPrace (500 rows): DROP COLUMN Stary"}));
        // The marking line stands above the batch and is not part of it: the text equals the plain
        // wrapped script.
        EXPECT_EQ(skripty[1].Text, plgSkriptZmenovy("020020201101", "ALTER TABLE dbo.QTabPlanPrace DROP COLUMN Stary"));
    }
}

// An upgrade that fails: the script up to the failing batch, then what
// fails where, and that batch commented out; nothing the installer sent
// after it.
TEST_F(Upgrade, SelhavajiciUpgradeVypiseSkriptAzKChybe) {
    TplgDefinice d = plgNoveDefinicePluginu();
    // The table does not exist, so the change script fails when the model runs it.
    d.ZmenoveSkripty.push_back({0x0000020020201001ULL, "INSERT INTO dbo.QTabNeni(A) VALUES(1)"});
    stav.Definitions(d);
    SnimekKatalogu s = Nainstalovana();
    s.Zaznamy[0].Verze = "020020200901";
    std::string chyba;
    // With a place for the error the tool does not throw: it stores the text there and returns the
    // script up to the failure.
    const std::string skript = SkriptZeSnimku(ZapisSnimek(s), "helios.txt", &chyba);
    const std::string text = "Změnový skript 020020201001 nebyl dokončen, jeho verze se nezapsala: Invalid object name 'QTabNeni'.";
    EXPECT_EQ(chyba, text);
    const std::string obal = plgSkriptZmenovy("020020201001", "INSERT INTO dbo.QTabNeni(A) VALUES(1)");
    std::string zakomentovany;
    // The wrapped script separates its lines with carriage returns. Each one needs its own comment
    // sign, or the rest of the failing batch would still be run.
    for (const std::string& radek : Split(obal, "\r")) zakomentovany += "-- " + radek + "\n";
    const std::string konec = "-- THE INSTALLATION STOPS HERE in step \"Změnové skripty\": batch 4 (change script "
                              "020020201001) fails with the error\n-- " + text + "\n-- The batch that fails, not run:\n" +
                              zakomentovany;
    // Keeps the subtraction below from wrapping around if the script is shorter than the expected
    // ending.
    ASSERT_GE(skript.size(), konec.size());
    EXPECT_EQ(skript.substr(skript.size() - konec.size()), konec);
    const Rozlozeny r = Rozloz(skript);
    // Batch 4 fails, so the header counts only the 3 before it.
    EXPECT_TRUE(r.Hlavicka.ends_with(", 3 batches in the order the installer sends them, then it stops")) << r.Hlavicka;
    ASSERT_EQ(r.Davky.size(), 3u);
    EXPECT_EQ(r.Davky[1].Text, "/* Změnové skripty */");
    // The last batch is the one that saves the triggers. The one that restores them comes after
    // the change scripts and is therefore not in the script.
    EXPECT_TRUE(r.Davky[2].Text.starts_with("IF OBJECT_ID('dbo.TabTriggeryZakazane')")) << r.Davky[2].Text;
}

}  // namespace
}  // namespace plg::test
