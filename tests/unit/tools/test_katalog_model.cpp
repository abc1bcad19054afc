// The schema engine against the catalogue model: what an empty database
// collects, that applying it leaves nothing to collect, that single live
// changes are repaired, and how many catalogue statements a step sends.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "base/plgFormat.h"
#include "base/plgText.h"
#include "core/plgAplikace.h"
#include "install/plgAlter.h"
#include "install/schema/plgDDL.h"
#include "tests/support/DefPomoc.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/InstalaceNadModelem.h"
#include "tests/support/ProcessState.h"
#include "tests/support/SchemaPomoc.h"

namespace plg {
namespace {

using test::KatalogModel;
using test::ModelTabulka;

using test::Zaznamy;

// The first check creates the tables while it runs, so the blocks it returns are already empty and
// no collected statement has to be executed before the second check.
TEST(SchemaModel, VlastniDefiniceZPrazdneDatabazeAPakNicKeZmene) {
    test::InstalaceNadModelem fx;
    fx.Definice(plgNoveDefinicePluginu());
    test::BehSchematu prvni = fx.Kontrola();
    // Only the missing tables' dialog: the tables carry everything else inline.
    EXPECT_EQ(fx.Dialogy(), 1);
    EXPECT_TRUE(prvni.Prazdny()) << ::testing::PrintToString(Zaznamy(*prvni.Blok1));
    // The pointer is dereferenced below, so a missing table has to stop the test here. The one row
    // comes from the insert that follows the table's creation.
    ModelTabulka* config = fx.db.Aktualni().Tabulka("QTabPlanPracConfig");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->PocetRadku, 1);
    EXPECT_NE(fx.db.Aktualni().Tabulka("QTabObdobiPlanu"), nullptr);
    EXPECT_NE(fx.db.Aktualni().Tabulka("QTabPlanPrace"), nullptr);
    EXPECT_EQ(fx.db.Aktualni().Tabulka("QTabPracovnici"), nullptr);
    // The server's forms of what the tables carry.
    EXPECT_EQ(fx.db.Aktualni().NajdiOmezeni("CK__QTabObdobiPlanu__Norma")->Text, "([Norma]>(0))");
    EXPECT_EQ(fx.db.Aktualni().NajdiOmezeni("DF__QTabObdobiPlanu__Autor")->Text, "(suser_sname())");

    // Taken after the first check has changed the database. Equality at the end shows that the
    // second check collected nothing and also executed nothing that altered the model.
    const std::string snimek = fx.db.Snimek();
    test::BehSchematu druhy = fx.Kontrola();
    EXPECT_TRUE(druhy.Prazdny()) << ::testing::PrintToString(Zaznamy(*druhy.Blok1));
    EXPECT_TRUE(druhy.Blok1->Konec());
    EXPECT_TRUE(druhy.Blok2->Konec());
    // The dialog count runs over the whole fixture, so a total still at 1 means the second check
    // opened none.
    EXPECT_EQ(fx.Dialogy(), 1);
    EXPECT_EQ(fx.db.Snimek(), snimek);
}

TEST(SchemaModel, SyntetickeDefiniceZPrazdneDatabaze) {
    test::InstalaceNadModelem fx;
    fx.Definice(test::SyntetickeDefinice());
    test::HostitelskeTabulky(fx.db);
    test::BehSchematu prvni = fx.Kontrola();
    // What CREATE TABLE leaves to the reconciliation: foreign keys, triggers, indexes, routines.
    EXPECT_EQ(Zaznamy(*prvni.Blok1),
              (std::vector<std::string>{
                  "0|QTabVse|FK__QTabVse__Mena|Omezení tohoto názvu v databázi chybí|ALTER TABLE QTabVse ADD CONSTRAINT "
                  "FK__QTabVse__Mena FOREIGN KEY (Mena) REFERENCES QTabMeny (Kod)",
                  "2|QTabVse|$TRIGGER$tr_QTabVse_Zmena|Trigger v databázi chybí|CREATE TRIGGER dbo.tr_QTabVse_Zmena ON "
                  "QTabVse FOR UPDATE AS\rBEGIN\r  SET NOCOUNT ON\rEND",
                  "2|TabHost|$TRIGGER$et_TabHost_QX|Trigger v databázi chybí|CREATE TRIGGER et_TabHost_QX ON TabHost FOR "
                  "INSERT AS\rBEGIN\r  SET NOCOUNT ON\rEND",
                  "0|QTabBezKlice|IC__QTabBezKlice__Cislo|Index v databázi chybí| CREATE CLUSTERED INDEX "
                  "IC__QTabBezKlice__Cislo ON QTabBezKlice (Cislo)",
                  "0|QTabBezKlice|IX__QTabBezKlice__A__B|Index v databázi chybí| CREATE NONCLUSTERED INDEX "
                  "IX__QTabBezKlice__A__B ON QTabBezKlice (A,B)",
                  "0|QTabVse|IX__QTabVse__Platnost|Index v databázi chybí| CREATE NONCLUSTERED INDEX IX__QTabVse__Platnost "
                  "ON QTabVse (Platnost)",
                  "0|QTabVse|IX__QTabVse__Stav__Kod|Index v databázi chybí| CREATE NONCLUSTERED INDEX "
                  "IX__QTabVse__Stav__Kod ON QTabVse (Stav,Kod)"}));
    // The trailing block (triggers) runs after the constraints and indexes.
    EXPECT_EQ(prvni.Blok1->IndexZacatek(), 0);
    // The seven records are one foreign key, two triggers and four indexes, and they list the
    // triggers second and third. In execution order the five others take positions 0 to 4, so the
    // first trigger is at 5.
    EXPECT_EQ(prvni.Blok1->IndexKonec(), 2);
    EXPECT_TRUE(StartsText("CREATE TRIGGER", prvni.Blok1->XSL()[5]));
    std::vector<std::string> rutiny;
    // Only the first line of each command is kept, cut at the carriage return, so the expected
    // list does not repeat whole routine bodies. Each routine is directly followed by its GRANT,
    // which could not run before the routine exists.
    for (const Tx::TZaznam& z : prvni.Blok2->Zaznamy()) rutiny.push_back(z.Tabulka + "|" + z.Popis + "|" + Split(z.Prikaz, "\r")[0]);
    EXPECT_EQ(rutiny, (std::vector<std::string>{
                          "DBO.QX_BEZVLASTNIKA|Uložená procedura tohoto názvu v databázi chybí|CREATE PROCEDURE dbo.QX_BezVlastnika",
                          "DBO.QX_BEZVLASTNIKA|$PRAVA$Nastavení práv k nové uložené proceduře|GRANT ALL ON dbo.QX_BezVlastnika TO PUBLIC",
                          "DBO.QX_DLOUHA|Uložená procedura tohoto názvu v databázi chybí|CREATE PROCEDURE dbo.QX_Dlouha",
                          "DBO.QX_DLOUHA|$PRAVA$Nastavení práv k nové uložené proceduře|GRANT ALL ON dbo.QX_Dlouha TO PUBLIC",
                          "DBO.QX_SOUCET|Uložená procedura tohoto názvu v databázi chybí|CREATE PROCEDURE dbo.QX_Soucet @a INT, @b INT",
                          "DBO.QX_SOUCET|$PRAVA$Nastavení práv k nové uložené proceduře|GRANT ALL ON dbo.QX_Soucet TO PUBLIC",
                          "DBO.QX_DVAKRAT|Uživatelská funkce tohoto názvu v databázi chybí|CREATE FUNCTION dbo.QX_Dvakrat(@x INT)",
                          "DBO.QX_DVAKRAT|$PRAVA$Nastavení práv k nové uživatelské funkci|GRANT ALL ON dbo.QX_Dvakrat TO PUBLIC"}));
    // The check only collected these statements. They have to be executed before the second check,
    // which would otherwise report the same differences again.
    test::ProvedVse(*fx.host, prvni.XSL());
    const std::string snimek = fx.db.Snimek();
    test::BehSchematu druhy = fx.Kontrola();
    EXPECT_TRUE(druhy.Prazdny()) << ::testing::PrintToString(Zaznamy(*druhy.Blok1))
                                 << ::testing::PrintToString(Zaznamy(*druhy.Blok2));
    EXPECT_EQ(fx.db.Snimek(), snimek);
}

// The catalogue statements of each step, counted by the model, for a
// database of 3 tables and one of 300.
std::map<std::string, int> DotazyKroku(int tabulek) {
    test::InstalaceNadModelem fx;
    fx.d = test::GenerovaneDefinice(tabulek, 6);
    fx.stav.Definitions(fx.d);
    // The tables are installed first, so the check measured below finds nothing to repair and its
    // counts hold only the reading of the catalogue.
    fx.Instaluj();
    EXPECT_EQ(static_cast<int>(fx.db.Aktualni().Tabulky.size()), tabulek);
    // Drops what the installation counted. The keys stay in the map with a zero, which is why the
    // copy below skips zero entries: they would make the result differ from the expected map.
    for (auto& [druh, pocet] : fx.db.PocetDotazu) pocet = 0;
    // The list of opened texts keeps growing, so the check's share is the difference between its
    // size after and before.
    const size_t predtim = fx.host->OpenTexts().size();
    test::BehSchematu beh = fx.Kontrola();
    EXPECT_TRUE(beh.Prazdny());
    std::map<std::string, int> dotazy;
    for (const auto& [druh, pocet] : fx.db.PocetDotazu)
        if (pocet) dotazy[druh] = pocet;
    dotazy["(host OpenSQL)"] = static_cast<int>(fx.host->OpenTexts().size() - predtim);
    return dotazy;
}

// Each of the eight kinds of catalogue query is sent once, and the host also reports 8 opened
// texts, so no query goes out uncounted. The run with 300 tables must give the same map; a step
// that queried per table would raise its count.
TEST(SchemaModel, PocetDotazuKrokuNezavisiNaPoctuTabulek) {
    const std::map<std::string, int> tri = DotazyKroku(3);
    EXPECT_EQ(tri, (std::map<std::string, int>{{"(host OpenSQL)", 8},
                                               {"cizi_klice", 1},
                                               {"indexy", 1},
                                               {"klice", 1},
                                               {"omezeni", 1},
                                               {"pocitane", 1},
                                               {"sloupce", 1},
                                               {"tabulky", 1},
                                               {"triggery", 1}}));
    EXPECT_EQ(DotazyKroku(300), tri);
}

TEST(SchemaModel, VicDatabaziKazdyPrikazVeSveDatabazi) {
    test::InstalaceNadModelem fx;
    TplgDefinice d = test::SyntetickeDefinice();
    d.Tabulka(7)->Databaze = "Archiv";  // QTabBezKlice lives elsewhere
    fx.Definice(std::move(d));
    test::HostitelskeTabulky(fx.db);
    fx.db.Databaze("Archiv");
    const std::vector<std::string> cile = {"Helios", "Archiv"};
    // Called directly, not through the fixture, because this check needs the list of both target
    // databases.
    test::BehSchematu prvni = test::SpustKontrolu(*fx.host, fx.d, "Helios", cile);
    EXPECT_NE(fx.db.Databaze("Archiv").Tabulka("QTabBezKlice"), nullptr);
    EXPECT_EQ(fx.db.Databaze("Helios").Tabulka("QTabBezKlice"), nullptr);
    std::vector<std::string> archiv;
    for (const std::string& s : prvni.Blok1->XSL())
        if (StartsText("USE [Archiv]", s)) archiv.push_back(s);
    // USE and the statement travel as one text. EXEC gives the inner statement a batch of its own,
    // which a CREATE TRIGGER needs because it may not follow USE in the same batch.
    EXPECT_EQ(archiv, (std::vector<std::string>{
                          "USE [Archiv]\rEXEC(N' CREATE CLUSTERED INDEX IC__QTabBezKlice__Cislo ON QTabBezKlice (Cislo)')",
                          "USE [Archiv]\rEXEC(N' CREATE NONCLUSTERED INDEX IX__QTabBezKlice__A__B ON QTabBezKlice (A,B)')"}));
    // Statements for the main database carry the prefix too. USE stays in force on the connection,
    // so a statement without it would run wherever the previous one had switched to.
    for (const std::string& s : prvni.XSL()) EXPECT_TRUE(StartsText("USE [", s)) << s;
    test::ProvedVse(*fx.host, prvni.XSL());
    // The executed statements may have left the connection in the other database; the second check
    // has to start from the main one.
    fx.host->ExecSQL("USE [Helios]");
    EXPECT_EQ(fx.db.Databaze("Archiv").Indexy.size(), 2u);
    test::BehSchematu druhy = test::SpustKontrolu(*fx.host, fx.d, "Helios", cile);
    EXPECT_TRUE(druhy.Prazdny()) << ::testing::PrintToString(Zaznamy(*druhy.Blok1));
}

// A constraint whose text can't be read must not count as missing or changed, since that would
// lead to a needless repair. The constraint step throws instead, with nothing executed and nothing
// collected.
TEST(SchemaModel, NecitelnyKatalogNicNezmeni) {
    test::InstalaceNadModelem fx;
    fx.Definice(test::SyntetickeDefinice());
    test::HostitelskeTabulky(fx.db);
    fx.Instaluj();
    const std::string snimek = fx.db.Snimek();
    const int prikazu = fx.db.PocetPrikazu;
    // An encrypted check: the server gives no text.
    fx.db.PridejDotaz([](const std::string& t) { return StartsText("SELECT sysobjects.name,\rsyscomments.text", t); },
                      [](const std::string&) { return test::FakeTable({{"CK__QTabVse__Stav", Variant::Null(), 0, "QTabVse"}}); });
    // The steps are called one by one on a single transaction object, which shows that the first
    // two pass and that it is the constraint step that throws.
    Tx tx(*fx.host, false, "Helios", fx.d, 0);
    EXPECT_TRUE(plgKrokAtributy(tx));
    EXPECT_TRUE(plgKrokKlice(tx));
    EXPECT_THROW(plgKrokOmezeni(tx), Error);
    EXPECT_EQ(fx.db.PocetPrikazu, prikazu);
    EXPECT_EQ(fx.db.Snimek(), snimek);
    // The unchanged command count covers what was executed; this covers what was collected for
    // later.
    EXPECT_TRUE(tx.Prazdny());
}

struct PripadDavky {
    const char* Text;
    bool Otevira;
};

// SQL Server accepts some statements only as the first of a batch. The function has to recognise
// them by their leading words, as the caller must send such text separately.
TEST(SchemaModel, TextKteryMusiOtevritDavku) {
    // The pairs mark the borders: letter case doesn't matter, leading and nested comments are
    // skipped, a keyword inside a comment doesn't count, and CREATEVIEW is not two words. CREATE
    // SCHEMA opens a batch while ALTER SCHEMA does not, so the object word alone can't decide.
    const std::vector<PripadDavky> pripady = {
        {"insert into QTabPlanPracConfig (Norma) values (40)", false},
        {"CREATE VIEW dbo.hvw_X AS SELECT 1 AS A", true},
        {"create trigger dbo.et_X on dbo.QTabX for insert as select 1", true},
        {"  -- initial rows\r\n/* outer /* inner */ still a comment */\r\nCREATE PROCEDURE dbo.ep_X AS SELECT 1", true},
        {"CREATE PROC dbo.ep_X AS SELECT 1", true},
        {"CREATE FUNCTION dbo.ef_X() RETURNS INT AS BEGIN RETURN 1 END", true},
        {"CREATE OR ALTER VIEW dbo.hvw_X AS SELECT 1 AS A", true},
        {"ALTER TRIGGER dbo.et_X ON dbo.QTabX FOR INSERT AS SELECT 1", true},
        {"CREATE DEFAULT dbo.df_X AS 0", true},
        {"CREATE SCHEMA Plan", true},
        {"ALTER SCHEMA Plan TRANSFER dbo.QTabX", false},
        {"CREATE TABLE dbo.QTabY(A INT NULL)", false},
        {"CREATE INDEX IX_X ON dbo.QTabX(A)", false},
        {"ALTER TABLE dbo.QTabX ADD B INT NULL", false},
        {"CREATEVIEW", false},
        {"/* CREATE VIEW */ insert into QTabX (A) values (1)", false},
        {"", false},
    };
    for (const PripadDavky& p : pripady) EXPECT_EQ(plgOteviraDavku(p.Text), p.Otevira) << p.Text;
}

// A trigger as a new table's initial text goes as a batch of its own (the
// server refuses CREATE TRIGGER after another statement), still inside the
// table's transaction.
TEST(SchemaModel, PocatecniTriggerVlastniDavkouVTransakciTabulky) {
    test::InstalaceNadModelem fx;
    TplgDefinice d = plgNoveDefinicePluginu();
    const std::string trigger = "CREATE TRIGGER dbo.et_QTabPlanPracConfig ON dbo.QTabPlanPracConfig FOR INSERT AS\r\n"
                                "SET NOCOUNT ON";
    d.Tabulka(tPlanPracConfig)->AfterCreateTable = trigger;
    fx.Definice(std::move(d));
    // The transaction belongs to the connection, so it can span three batches. XACT_ABORT makes a
    // run-time error roll back the whole transaction, and as a session setting it has to be
    // switched off again at the end.
    EXPECT_EQ(plgDavkyNoveTabulky(fx.d, tPlanPracConfig),
              (std::vector<std::string>{"SET XACT_ABORT ON\rBEGIN TRANSACTION\r" + plgCreateTable(fx.d, tPlanPracConfig),
                                        trigger, "COMMIT TRANSACTION\rSET XACT_ABORT OFF"}));
    Tx tx(*fx.host, false, "Helios", fx.d, 0);
    EXPECT_TRUE(plgKrokTabulky(tx));
    // The streamed message is evaluated only when the expectation fails, so front() isn't called
    // on an empty list.
    EXPECT_TRUE(fx.host->Errors.empty()) << fx.host->Errors.front();
    const test::ModelModul* m = fx.db.Aktualni().Modul("et_QTabPlanPracConfig");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Tabulka, "QTabPlanPracConfig");
    // No open transaction and the setting off show that the closing batch was executed too.
    EXPECT_EQ(fx.db.PocetTransakci(), 0);
    EXPECT_FALSE(fx.db.XactAbort());
}

TEST(SchemaModel, ChybejiciTabulkyVlastnimDialogem) {
    test::InstalaceNadModelem fx;
    // With silent installation off, the step has to ask through the form, which the handlers below
    // answer.
    plgNastavTichouInstalaci(false);
    fx.Definice(plgNoveDefinicePluginu());
    Tx tx(*fx.host, false, "Helios", fx.d, 0);
    // Only reads the database and prepares the names and batches; the step run later does the
    // creating. The same result therefore serves as the expected list of executed texts.
    const TplgChybejiciTabulky chybejici = plgChybejiciTabulky(tx);
    EXPECT_EQ(chybejici.Jmena, (std::vector<std::string>{"QTabObdobiPlanu", "QTabPlanPrace", "QTabPlanPracConfig"}));
    // The configuration table and its row in one transaction; the others alone.
    const std::string konfigurace = "SET XACT_ABORT ON\rBEGIN TRANSACTION\r" + plgCreateTable(fx.d, tPlanPracConfig) +
                                    "\rinsert into QTabPlanPracConfig (Norma) values (40)\rCOMMIT TRANSACTION\r"
                                    "SET XACT_ABORT OFF";
    // Batches stand in the same order as the names. Only the table with initial text gets a
    // transaction; a plain insert is joined into its batch, unlike a trigger.
    EXPECT_EQ(chybejici.Davky, (std::vector<std::string>{plgCreateTable(fx.d, tObdobiPlanu),
                                                         plgCreateTable(fx.d, tPlanPrace), konfigurace}));
    std::string popis, strom;
    auto ukaz = [&](bool potvrdit) {
        // The handler runs after this lambda has returned, so the flag is captured by value; a
        // reference to the parameter would dangle. The two strings live in the test body and can
        // be captured by reference.
        fx.headless.backend.WhenShown("sqAlterForm", [&, potvrdit](ui::TCustomForm& f) {
            auto& form = dynamic_cast<TsqAlterForm&>(f);
            popis = form.Label1->Caption();
            // The string is shared by both showings, and without clearing the second would append
            // to the first.
            strom.clear();
            for (ui::TTreeNode* n : form.TreeView1->AllNodes()) strom += n->Text() + ";";
            test::Driver(f).Click(potvrdit ? "ButtonProvest" : "ButtonStorno");
        });
    };
    // Cancelled: the step fails and nothing is created.
    ukaz(false);
    EXPECT_FALSE(plgKrokTabulky(tx));
    EXPECT_EQ(popis, "Byla detekována změna struktury.\rUvedené tabulky v databázi chybí.");
    EXPECT_EQ(strom, "PlugVorlenPlanPrace;QTabObdobiPlanu;QTabPlanPrace;QTabPlanPracConfig;");
    EXPECT_TRUE(fx.db.Aktualni().Tabulky.empty());
    // Confirmed: one batch per table, in order.
    ukaz(true);
    EXPECT_TRUE(plgKrokTabulky(tx));
    // The list holds every text executed on this host, so equality also proves that the cancelled
    // run sent none.
    EXPECT_EQ(fx.host->ExecTexts(), chybejici.Davky);
    ASSERT_NE(fx.db.Aktualni().Tabulka("QTabPlanPracConfig"), nullptr);
    EXPECT_EQ(fx.db.Aktualni().Tabulka("QTabPlanPracConfig")->PocetRadku, 1);
    EXPECT_EQ(fx.db.PocetTransakci(), 0);
    EXPECT_FALSE(fx.db.XactAbort());
    EXPECT_TRUE(plgChybejiciTabulky(tx).Davky.empty());
    // Nothing missing: no dialog.
    const size_t dialogu = fx.headless.backend.ShownForms.size();
    EXPECT_TRUE(plgKrokTabulky(tx));
    EXPECT_EQ(fx.headless.backend.ShownForms.size(), dialogu);
}

// A failing initial-row script takes its table with it, so the next run
// creates both; the tables before it stay.
TEST(SchemaModel, ChybaPocatecnichRadkuNenechaTabulkuBezNich) {
    test::InstalaceNadModelem fx;
    fx.Definice(plgNoveDefinicePluginu());
    // The first insert succeeds and the second names a table that doesn't exist, so the failure
    // comes when the new table already holds a row.
    fx.d.Tabulka(tPlanPracConfig)->AfterCreateTable = "insert into QTabPlanPracConfig (Norma) values (40)\r"
                                                      "insert into QTabChybi (Norma) values (40)";
    std::vector<std::string> chyby;
    // The step reports the error to this application-wide handler and returns false. The handler
    // refers to a local list, so it is removed below before that list goes out of scope.
    ui::Application().OnException = [&](const std::exception& e) { chyby.push_back(e.what()); };
    {
        Tx tx(*fx.host, false, "Helios", fx.d, 0);
        EXPECT_FALSE(plgKrokTabulky(tx));
    }
    ui::Application().OnException = nullptr;
    EXPECT_EQ(chyby, (std::vector<std::string>{"Invalid object name 'QTabChybi'."}));
    // This table comes earlier in the order and has no part in the failed transaction, so it
    // survives the rollback.
    EXPECT_NE(fx.db.Aktualni().Tabulka("QTabPlanPrace"), nullptr);
    EXPECT_EQ(fx.db.Aktualni().Tabulka("QTabPlanPracConfig"), nullptr);
    EXPECT_EQ(fx.db.PocetTransakci(), 0);

    fx.d.Tabulka(tPlanPracConfig)->AfterCreateTable = "insert into QTabPlanPracConfig (Norma) values (40)";
    Tx tx(*fx.host, false, "Helios", fx.d, 0);
    // Only the table that was rolled back is still missing; the two created before it are not
    // offered again.
    EXPECT_EQ(plgChybejiciTabulky(tx).Jmena, (std::vector<std::string>{"QTabPlanPracConfig"}));
    EXPECT_TRUE(plgKrokTabulky(tx));
    ASSERT_NE(fx.db.Aktualni().Tabulka("QTabPlanPracConfig"), nullptr);
    // One row, not two: the insert that succeeded in the failed run was rolled back with its
    // table.
    EXPECT_EQ(fx.db.Aktualni().Tabulka("QTabPlanPracConfig")->PocetRadku, 1);
    EXPECT_FALSE(fx.db.XactAbort());
}

TEST(SchemaModel, SloupecNotNullBezDefaultuNaTabulkuSRadkyNeprojde) {
    test::InstalaceNadModelem fx;
    fx.Definice(test::SyntetickeDefinice());
    test::HostitelskeTabulky(fx.db);
    fx.Instaluj();
    // Three rows make the table non-empty, which is the condition for the server to refuse the new
    // column.
    fx.db.Aktualni().Tabulka("QTabVse")->PocetRadku = 3;
    // The default and the index depend on the column, so both must go before the column can be
    // dropped.
    fx.db.Proved("ALTER TABLE QTabVse DROP CONSTRAINT DF__QTabVse__Platnost");
    fx.db.Proved("DROP INDEX QTabVse.IX__QTabVse__Platnost");
    fx.db.Proved("ALTER TABLE QTabVse DROP COLUMN Platnost");
    // Without a default in the definition, the server has no value to give the existing rows in a
    // NOT NULL column.
    fx.d.Tabulka(6)->Atributy[7].ServerDEFAULT.clear();
    test::BehSchematu beh = fx.Kontrola();
    // The first statement is read below, so an empty list must end the test here.
    ASSERT_FALSE(beh.Blok1->XSL().empty());
    EXPECT_EQ(beh.Blok1->XSL()[0], "ALTER TABLE QTabVse ADD Platnost DATETIME NOT NULL");
    // The server's refusal is what the review dialog would show.
    try {
        // A try block is used because the message is examined, not just the fact of an error. FAIL
        // leaves the test if the statement goes through.
        fx.host->ExecSQL(beh.Blok1->XSL()[0]);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Column 'Platnost' cannot be added to non-empty table 'QTabVse'"), std::string::npos);
    }
}

}  // namespace
}  // namespace plg

namespace plg {
namespace {

// The name index follows the list as the model and the tests change it:
// additions at the end, a removal, a removal and an addition that keep the size.
TEST(KatalogModelJmena, RejstrikSledujeSeznam) {
    test::ModelDatabaze db;
    // Pushes straight into the public vector, so no method is told of the change and the lookup
    // has to notice it by itself.
    auto pridej = [&](const std::string& jmeno) { db.Tabulky.push_back({.Id = db.NoveId(), .Jmeno = jmeno}); };
    auto najde = [&](const char* jmeno) {
        const test::ModelTabulka* t = db.Tabulka(jmeno);
        // Returns a copy of the name, or "-" for a null result, so the expectations compare text
        // and hold no pointer into a vector that may move its elements.
        return t ? t->Jmeno : std::string("-");
    };
    pridej("QTabA");
    // This lookup comes before the other additions, so names pushed later must still be found
    // after the index has been used.
    EXPECT_EQ(najde("qtaba"), "QTabA");
    for (const char* j : {"QTabB", "QTabC", "QTabČ"}) pridej(j);
    EXPECT_EQ(najde("QTABC"), "QTabC");
    EXPECT_EQ(najde("qtabč"), "QTabČ");
    // Removes QTabB and moves QTabC from position 2 to 1. A stale position would now give QTabČ
    // for it.
    db.Tabulky.erase(db.Tabulky.begin() + 1);
    EXPECT_EQ(najde("QTabB"), "-");
    EXPECT_EQ(najde("QTabC"), "QTabC");
    // The list goes from three to two and back to three, with QTabD at position 2 where QTabČ was.
    // Comparing sizes alone would miss this change.
    db.Tabulky.pop_back();
    pridej("QTabD");
    EXPECT_EQ(najde("QTabČ"), "-");
    EXPECT_EQ(najde("QTabD"), "QTabD");
    EXPECT_TRUE(db.ExistujeObjekt("qtabd"));
    EXPECT_FALSE(db.ExistujeObjekt("QTabX"));
}

}  // namespace
}  // namespace plg
