// The catalogue model's rules about names and stored texts, each as SQL
// Server has it: reserved keywords only as delimited names, names resolved
// by the database's collation, a trigger dropped by its schema and name,
// and checks and defaults kept in the server's own form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/plgError.h"
#include "tests/support/SchemaPomoc.h"
#include "tools/KatalogModel.h"

namespace plg::test {
namespace {

// Each row: a statement and the server's answer ("" for accepted), in order on one database.
struct Pripad {
    const char* Prikaz;
    // Full text of the expected answer. The comparison is for equality, so line breaks inside a
    // message count too.
    std::string Chyba;
};

// Runs the rows one after another on the same database, so a row may rely on what an accepted row
// before it left behind. EXPECT_EQ does not stop at a mismatch: the remaining rows still run, and
// the failing statement is printed with the difference.
void Proved(KatalogModel& db, const std::vector<Pripad>& pripady) {
    for (const Pripad& p : pripady) EXPECT_EQ(ChybaPrikazu(db, p.Prikaz), p.Chyba) << p.Prikaz;
}

// The refused CREATE rows must leave nothing behind, because a later row creates QTabX under the
// same name and has to succeed. The message repeats the keyword in the case it was written in, and
// Ordering passes undelimited, since only a whole word counts as a keyword.
TEST(KatalogModelJmena, RezervovanaSlovaJenJakoOddelenaJmena) {
    KatalogModel db("Helios");
    Proved(db, {
                   {"CREATE TABLE dbo.QTabX(\r\nOrder INT NULL)", "Incorrect syntax near the keyword 'Order'."},
                   {"CREATE TABLE dbo.QTabX(\r\norder INT NULL)", "Incorrect syntax near the keyword 'order'."},
                   {"CREATE TABLE dbo.Select(\r\nA INT NULL)", "Incorrect syntax near the keyword 'Select'."},
                   {"CREATE TABLE dbo.QTabX(\r\n[Order] INT NULL,\r\n[Key] INT NOT NULL,\r\nOrdering INT NULL,\r\n"
                    "CONSTRAINT PK__QTabX__Key PRIMARY KEY(Key))",
                    "Incorrect syntax near the keyword 'Key'."},
                   {"CREATE TABLE dbo.QTabX(\r\n[Order] INT NULL,\r\n[Key] INT NOT NULL,\r\nOrdering INT NULL,\r\n"
                    "CONSTRAINT PK__QTabX__Key PRIMARY KEY([Key]))",
                    ""},
                   {"ALTER TABLE QTabX ADD CONSTRAINT CK__QTabX__Order CHECK (Order > 0)",
                    "Incorrect syntax near the keyword 'Order'."},
                   {"ALTER TABLE QTabX ADD CONSTRAINT CK__QTabX__Order CHECK ([Order] > 0 AND Ordering IS NOT NULL)", ""},
                   {"ALTER TABLE QTabX ADD CONSTRAINT DF__QTabX__Order DEFAULT CURRENT_USER FOR Order",
                    "Incorrect syntax near the keyword 'Order'."},
                   {"CREATE NONCLUSTERED INDEX IX__QTabX__Key ON QTabX (Key)", "Incorrect syntax near the keyword 'Key'."},
                   {"ALTER TABLE QTabX DROP COLUMN Order", "Incorrect syntax near the keyword 'Order'."},
                   {"ALTER TABLE QTabX DROP COLUMN [Order]", "The object 'CK__QTabX__Order' is dependent on column 'Order'."
                                                             "\rALTER TABLE DROP COLUMN Order failed because one or more "
                                                             "objects access this column."},
                   {"GRANT ALL ON dbo.QTabX TO PUBLIC", ""},
               });
    // The accepted CHECK was written as [Order] > 0 AND Ordering IS NOT NULL. The stored text
    // delimits both columns, wraps the number in its own parentheses, drops the blanks around the
    // operator and encloses the whole. The refused DROP COLUMN has left the constraint in place.
    EXPECT_EQ(db.Aktualni().NajdiOmezeni("CK__QTabX__Order")->Text, "([Order]>(0) AND [Ordering] IS NOT NULL)");
}

// UlozenaForma is called on the class with the expression alone, so column names are not checked
// against any table here.
TEST(KatalogModelJmena, UlozeneFormyCheckuADefaultu) {
    struct Forma {
        const char* Vyraz;
        const char* Ulozeny;
    };
    // An IN list turns into comparisons in reverse order, so IN (1,2,3) begins with 3, and NOT IN
    // joins its parts with AND. The literals holding a comma or a blank show that the list is not
    // split inside quotes. Numbers carry their own parentheses within the outer pair, so 0 gives
    // ((0)) while N'x' gives (N'x'). An OR group beside an AND keeps its parentheses, as AND binds
    // tighter.
    for (const Forma& f : std::vector<Forma>{
             {"Norma >0", "([Norma]>(0))"},
             {"Stav IN (1,2,3)", "([Stav]=(3) OR [Stav]=(2) OR [Stav]=(1))"},
             {"Stav IN (N'A B', N'C')", "([Stav]=N'C' OR [Stav]=N'A B')"},
             {"Stav IN ('A,B','C')", "([Stav]='C' OR [Stav]='A,B')"},
             {"Stav NOT IN (1,2)", "([Stav]<>(2) AND [Stav]<>(1))"},
             {"Stav IN (1,2) AND Cena > 0", "(([Stav]=(2) OR [Stav]=(1)) AND [Cena]>(0))"},
             {"Cena != 0", "([Cena]<>(0))"},
             {"Cena BETWEEN -1 AND 5", "([Cena]>=(-1) AND [Cena]<=(5))"},
             {"Kod LIKE 'A%'", "([Kod] like 'A%')"},
             {"Kod NOT LIKE N'X%'", "(NOT [Kod] like N'X%')"},
             {"CURRENT_TIMESTAMP", "(getdate())"},
             {"GETDATE()", "(getdate())"},
             {"CURRENT_USER", "(user_name())"},
             {"SYSTEM_USER", "(suser_sname())"},
             {"N'x'", "(N'x')"},
             {"0", "((0))"},
             {"-1", "((-1))"},
         })
        EXPECT_EQ(KatalogModel::UlozenaForma(f.Vyraz), f.Ulozeny) << f.Vyraz;
}

// The host's trigger "tr" on its table, one named "tr x" on the plug-in's.
void DvaTriggery(KatalogModel& db) {
    // Both tables come first, since each trigger names the one it stands on. The two trigger names
    // agree up to the blank, which is what makes a name cut short pick the wrong one.
    for (const char* s : {"CREATE TABLE dbo.TabHost(\r\nA INT NULL)", "CREATE TABLE dbo.QTabX(\r\nA INT NULL)",
                          "CREATE TRIGGER tr ON TabHost FOR INSERT AS RETURN",
                          "CREATE TRIGGER [dbo].[tr x] ON QTabX FOR DELETE AS RETURN"})
        db.Proved(s);
}

TEST(KatalogModelJmena, TriggerSeRusiPodleSchematuAJmena) {
    // The name taken from the text up to its blank is another trigger, the host's.
    KatalogModel jinam("Helios");
    DvaTriggery(jinam);
    // Written in capitals on purpose: this model ignores case in names, so TR finds tr.
    Proved(jinam, {{"DROP TRIGGER TR", ""}});
    EXPECT_EQ(jinam.Aktualni().Modul("tr"), nullptr);
    // The longer name must survive a drop of its own prefix.
    EXPECT_NE(jinam.Aktualni().Modul("tr x"), nullptr);
    KatalogModel db("Helios");
    // A fresh database, because the first one has already lost tr.
    DvaTriggery(db);
    // The order matters: the wrong name and the wrong schema are refused first, and the last row
    // succeeds only if neither of them removed the trigger.
    Proved(db, {
                   {"DROP TRIGGER [tr y]", "Cannot drop the trigger 'tr y', because it does not exist or you do not have "
                                           "permission."},
                   {"DROP TRIGGER Jiny.[tr x]", "The specified schema name \"Jiny\" either does not exist or you do not "
                                                "have permission to use it."},
                   {"DROP TRIGGER dbo.[tr x]", ""},
               });
    EXPECT_EQ(db.Aktualni().Modul("tr x"), nullptr);
    // Had the name been cut at its blank, the host's trigger would be the one gone.
    EXPECT_NE(db.Aktualni().Modul("tr"), nullptr);
}

TEST(KatalogModelJmena, ModulDrziCelouDavkuSKomentariPredCREATE) {
    KatalogModel db("Helios");
    db.Proved("CREATE TABLE dbo.QTabX(\r\nA INT NULL)");
    // A lone carriage return ends the comment line here, and it has to come back unchanged in the
    // stored text.
    db.Proved("/* hlavička */\rCREATE TRIGGER tr_X ON QTabX FOR INSERT AS RETURN");
    EXPECT_EQ(db.Aktualni().Modul("tr_X")->Text, "/* hlavička */\rCREATE TRIGGER tr_X ON QTabX FOR INSERT AS RETURN");
    // An ALTER is kept as CREATE, where the ALTER stood.
    db.Proved("-- nová\rALTER TRIGGER dbo.tr_X ON QTabX FOR UPDATE AS RETURN");
    // Only the word ALTER is replaced. The leading comment and the dbo. prefix come from the new
    // batch, nothing of the old text remains, and the module is still found by its bare name.
    EXPECT_EQ(db.Aktualni().Modul("tr_X")->Text, "-- nová\rCREATE TRIGGER dbo.tr_X ON QTabX FOR UPDATE AS RETURN");
}

TEST(KatalogModelJmena, KolaceRozlisujiciVelikostPismen) {
    // Under a case-insensitive collation every spelling names the table.
    KatalogModel ci("Helios");
    // The three rows spell one table as QTabX, qtabx and DBO.QTABX, the last with the schema in
    // capitals as well.
    Proved(ci, {{"CREATE TABLE dbo.QTabX(\r\nA INT NULL)", ""},
                {"ALTER TABLE qtabx ADD B INT NULL", ""},
                {"GRANT ALL ON DBO.QTABX TO PUBLIC", ""}});
    // Names compared inside a catalogue query follow the collation too, not just those in DDL.
    EXPECT_EQ(ci.Dotaz("SELECT name FROM sysobjects WHERE name IN(N'QTABX') AND xtype='U'").Rows.size(), 1u);

    KatalogModel cs("Helios");
    // Set before the first statement, so every name below is compared exactly.
    cs.NastavRozlisovaniVelikosti(true);
    // Exact comparison covers tables, columns and schemas alike. It also lets QTabX and qtabx
    // exist side by side, which the second CREATE proves.
    Proved(cs, {
                   {"CREATE TABLE dbo.QTabX(\r\nA INT NULL)", ""},
                   // Keywords in any case still.
                   {"alter table QTabX add B int null", ""},
                   {"ALTER TABLE qtabx ADD C INT NULL",
                    "Cannot find the object \"qtabx\" because it does not exist or you do not have permissions."},
                   {"ALTER TABLE QTabX DROP COLUMN a",
                    "ALTER TABLE DROP COLUMN failed because column 'a' does not exist in table 'QTabX'."},
                   {"CREATE TABLE dbo.qtabx(\r\nA INT NULL)", ""},
                   {"GRANT ALL ON DBO.QTabX TO PUBLIC",
                    "The specified schema name \"DBO\" either does not exist or you do not have permission to use it."},
                   {"GRANT ALL ON dbo.QTabX TO PUBLIC", ""},
               });
    // Two tables differ from this spelling only in case, and neither may match.
    EXPECT_EQ(cs.Dotaz("SELECT name FROM sysobjects WHERE name IN(N'QTABX') AND xtype='U'").Rows.size(), 0u);
    EXPECT_EQ(cs.Dotaz("SELECT name FROM sysobjects WHERE name IN(N'QTabX') AND xtype='U'").Rows.size(), 1u);
    EXPECT_EQ(cs.Aktualni().Tabulka("qtabx")->Sloupce.size(), 1u);
    // A and B: the refused ADD of C and the refused DROP of a changed nothing, and the B column
    // did not land in qtabx.
    EXPECT_EQ(cs.Aktualni().Tabulka("QTabX")->Sloupce.size(), 2u);
}

}  // namespace
}  // namespace plg::test
