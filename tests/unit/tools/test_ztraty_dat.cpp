// What the installation script marks as able to lose data: each statement
// judged against the simulated database just before its batch runs, with
// the table's rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/plgInstalace.h"
#include "tests/support/FakeServices.h"
#include "tests/support/ProcessState.h"
#include "tools/InstalaceHost.h"
#include "tools/ZtratyDat.h"

namespace plg::test {

// Found by the library through the type's namespace.
static void PrintTo(const ZtrataDat& z, std::ostream* os) { *os << ZnackaZtraty(z); }

namespace {

// One batch and the losses expected of it, in order. An empty Ztraty means that the batch must not
// be marked at all.
struct PripadZtraty {
    const char* Nazev;
    std::string Davka;
    std::vector<ZtrataDat> Ztraty;
};


// A simulated database whose tables are laid out so that a statement's verdict depends on the
// column's type, on the rows and on the current database.
struct Ztraty : ::testing::Test {
    ServicesFixture env;
    ProcessStateFixture stav;
    InstalaceDB db;

    void SetUp() override {
        ModelDatabaze& h = db.Katalog.Databaze("Helios");
        // The columns cover the comparisons below: text of limited length, a number with decimals,
        // a plain integer and, with length -1, text without a limit. The 500 rows are repeated in
        // the expected losses.
        h.Tabulky.push_back({.Id = h.NoveId(),
                             .Jmeno = "QTabX",
                             .Sloupce = {{.Jmeno = "ID", .Typ = "int", .Nullable = false, .Identita = true},
                                         {.Jmeno = "Nazev", .Typ = "nvarchar", .Delka = 64, .Nullable = false},
                                         {.Jmeno = "Cena", .Typ = "numeric", .Presnost = 19, .Scale = 6},
                                         {.Jmeno = "Pocet", .Typ = "int"},
                                         {.Jmeno = "Poznamka", .Typ = "nvarchar", .Delka = -1}},
                             .PocetRadku = 500});
        // A table without rows: dropping or narrowing its column is expected to go unmarked, as
        // there are no values to lose.
        h.Tabulky.push_back({.Id = h.NoveId(), .Jmeno = "QTabPrazdna", .Sloupce = {{.Jmeno = "A", .Typ = "int"}}});
        // The trigger is tied to its table, which lets DROP TRIGGER, a statement that does not
        // name the table, be reported under QTabX.
        h.Moduly.push_back({.Id = h.NoveId(), .Jmeno = "et_X", .Druh = "TR", .Tabulka = "QTabX",
                            .Text = "CREATE TRIGGER dbo.et_X ON dbo.QTabX FOR INSERT AS SET NOCOUNT ON"});
        // The same table and column names in a second database, here without rows. The case with
        // USE therefore comes out empty, while the same DROP COLUMN in Helios costs 500 rows.
        ModelDatabaze& d = db.Katalog.Databaze("Druha");
        d.Tabulky.push_back({.Id = d.NoveId(), .Jmeno = "QTabX", .Sloupce = {{.Jmeno = "Poznamka", .Typ = "int"}}});
    }
};

TEST_F(Ztraty, CoMuzeZtratitDataARadkyTabulky) {
    // Shortens the expected values. An absent row count means that the number is unknown or does
    // not apply, which is not the same as zero: an unknown table is still reported.
    auto z = [](std::string tabulka, std::optional<int64_t> radky, std::string co, std::string db = "Helios") {
        return ZtrataDat{std::move(db), std::move(tabulka), radky, std::move(co)};
    };
    // A change of type is a loss when some old value might not fit. NUMERIC(19,6) has 13 digits
    // before the point; NUMERIC(22,8) has 14 and more decimals, so nothing is lost, whereas
    // NUMERIC(19,2) cuts four decimals. A longer text is fine, and changing nvarchar to varchar of
    // the same length is not. Dynamic SQL is judged by its content, but the body of a trigger
    // being created is not, because it does not run then.
    const std::vector<PripadZtraty> pripady = {
        {"dropped column", "ALTER TABLE QTabX DROP COLUMN Poznamka", {z("QTabX", 500, "DROP COLUMN Poznamka")}},
        {"two dropped columns", "ALTER TABLE dbo.[QTabX] DROP COLUMN Poznamka, Pocet",
         {z("QTabX", 500, "DROP COLUMN Poznamka"), z("QTabX", 500, "DROP COLUMN Pocet")}},
        {"dropped column, no rows", "ALTER TABLE QTabPrazdna DROP COLUMN A", {}},
        {"dropped column, table not known", "ALTER TABLE QTabNeni DROP COLUMN A",
         {z("QTabNeni", std::nullopt, "DROP COLUMN A")}},
        {"wider text", "ALTER TABLE QTabX ALTER COLUMN Nazev NVARCHAR(128) NOT NULL", {}},
        {"NOT NULL -> NULL", "ALTER TABLE QTabX ALTER COLUMN Nazev NVARCHAR(64) NULL", {}},
        {"text to MAX", "ALTER TABLE QTabX ALTER COLUMN Nazev NVARCHAR(MAX) NULL", {}},
        {"int to bigint", "ALTER TABLE QTabX ALTER COLUMN Pocet BIGINT NULL", {}},
        {"wider number", "ALTER TABLE QTabX ALTER COLUMN Cena NUMERIC(22,8) NULL", {}},
        {"narrower text", "ALTER TABLE QTabX ALTER COLUMN Nazev NVARCHAR(32) NOT NULL",
         {z("QTabX", 500, "ALTER COLUMN Nazev nvarchar(64) -> nvarchar(32)")}},
        {"fewer decimals", "ALTER TABLE QTabX ALTER COLUMN Cena NUMERIC(19,2) NULL",
         {z("QTabX", 500, "ALTER COLUMN Cena numeric(19,6) -> numeric(19,2)")}},
        {"Unicode to code page", "ALTER TABLE QTabX ALTER COLUMN Nazev VARCHAR(64) NOT NULL",
         {z("QTabX", 500, "ALTER COLUMN Nazev nvarchar(64) -> varchar(64)")}},
        {"narrower, no rows", "ALTER TABLE QTabPrazdna ALTER COLUMN A TINYINT NULL", {}},
        {"replaced default",
         "ALTER TABLE QTabX DROP CONSTRAINT DF__QTabX__Cena\rALTER TABLE QTabX ADD CONSTRAINT DF__QTabX__Cena DEFAULT (1) FOR Cena",
         {}},
        {"dropped check", "ALTER TABLE QTabX DROP CK__QTabX__Pocet", {}},
        {"dropped table", "DROP TABLE dbo.QTabX", {z("QTabX", 500, "DROP TABLE")}},
        {"temporary table", "DROP TABLE #Pomoc", {}},
        {"truncated", "TRUNCATE TABLE QTabX", {z("QTabX", 500, "TRUNCATE TABLE")}},
        {"DELETE without WHERE", "DELETE FROM QTabX", {z("QTabX", 500, "DELETE without WHERE")}},
        {"DELETE with WHERE", "DELETE QTabX WHERE ID = 1", {}},
        {"UPDATE without WHERE", "UPDATE QTabX SET Pocet = 0\rSET @x = 1", {z("QTabX", 500, "UPDATE without WHERE")}},
        {"UPDATE with CASE and WHERE", "UPDATE QTabX SET Pocet = CASE WHEN Pocet > 1 THEN 1 ELSE 0 END WHERE ID = 2", {}},
        {"UPDATE through an alias", "UPDATE x SET Pocet = 0 FROM QTabX x JOIN QTabPrazdna p ON p.A = x.ID",
         {z("QTabX", 500, "UPDATE without WHERE")}},
        {"MERGE", "MERGE INTO QTabX AS T USING S ON T.ID = S.ID WHEN MATCHED THEN UPDATE SET Pocet = S.Pocet;", {}},
        {"foreign key actions", "ALTER TABLE QTabX ADD CONSTRAINT FK_X FOREIGN KEY (Pocet) REFERENCES QTabY (ID) ON DELETE CASCADE ON UPDATE CASCADE", {}},
        {"dropped trigger", "DROP TRIGGER dbo.et_X", {z("QTabX", std::nullopt, "DROP TRIGGER et_X")}},
        {"a trigger's body does not run", "CREATE TRIGGER dbo.et_Y ON dbo.QTabX FOR DELETE AS\r\nDELETE FROM QTabX", {}},
        {"inside EXEC", "EXEC(N'DROP TABLE QTabX')", {z("QTabX", 500, "DROP TABLE")}},
        {"inside sp_executesql", "EXEC sp_executesql N'TRUNCATE TABLE QTabX'", {z("QTabX", 500, "TRUNCATE TABLE")}},
        {"another database's table", "USE [Druha]\rEXEC(N'ALTER TABLE QTabX DROP COLUMN Poznamka')", {}},
        {"a change script", plgSkriptZmenovy("020020201001", "ALTER TABLE QTabX DROP COLUMN Poznamka"),
         {z("QTabX", 500, "DROP COLUMN Poznamka")}},
        {"the trigger restore", plgSkriptObnovyTriggeru(), {}},
        {"a comment only", "/* DROP TABLE QTabX */", {}},
        {"unreadable", "DROP TABLE [QTabX", {z("", std::nullopt, "unreadable batch")}},
    };
    // The cases share one database, so judging a batch must not carry it out for good. After "DROP
    // TABLE dbo.QTabX" the following cases still expect the table with its 500 rows. The case name
    // in the message tells which batch failed.
    for (const PripadZtraty& p : pripady) EXPECT_EQ(ZtratyDavky(p.Davka, db), p.Ztraty) << p.Nazev;
    // One case switches to Druha by USE; this makes sure that the switch does not outlast the
    // judgement.
    EXPECT_EQ(db.Katalog.JmenoAktualni(), "Helios");
}

// The mark is a line of SQL comment, so it does not change what the script does. It leaves out the
// database name, and the parts that are not known disappear together with their punctuation.
TEST(ZtratyZnacka, RadekSkriptu) {
    EXPECT_EQ(ZnackaZtraty({"Helios", "QTabX", 500, "DROP COLUMN Poznamka"}),
              "-- CAN LOSE DATA: QTabX (500 rows): DROP COLUMN Poznamka");
    // One row takes the singular.
    EXPECT_EQ(ZnackaZtraty({"Helios", "QTabX", 1, "TRUNCATE TABLE"}), "-- CAN LOSE DATA: QTabX (1 row): TRUNCATE TABLE");
    // Without a count the brackets are left out, rather than shown with a zero.
    EXPECT_EQ(ZnackaZtraty({"Helios", "QTabX", std::nullopt, "DROP TRIGGER et_X"}),
              "-- CAN LOSE DATA: QTabX: DROP TRIGGER et_X");
    // An unreadable batch has no table to name, so the text follows the first colon directly.
    EXPECT_EQ(ZnackaZtraty({"Helios", "", std::nullopt, "unreadable batch"}), "-- CAN LOSE DATA: unreadable batch");
}

}  // namespace
}  // namespace plg::test
