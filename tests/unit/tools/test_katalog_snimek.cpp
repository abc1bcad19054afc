// The catalogue snapshot: the model's state written and read back is the
// same state, a bad file is refused with the line and what is wrong, and the
// queries that take a snapshot cover every kind of line the reader knows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/plgError.h"
#include "base/plgText.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tools/InstalaceHost.h"
#include "tools/KatalogSnimek.h"
#include "tests/support/ProcessState.h"
#include "tests/support/SpatneSnimky.h"
#include "tools/InstalacniSkript.h"

namespace plg::test {
namespace {

// Surroundings for the test that runs a whole installation. The members are built in the order
// declared and torn down in reverse. The format and query tests below work on texts and
// definitions alone, so they are plain TESTs without it.
struct Snimek : ::testing::Test {
    ServicesFixture env;
    ProcessStateFixture stav;
    HeadlessFixture obrazovka;
};

// The state goes from a database to text, from text to a parsed snapshot and from there into an
// empty database, which is then compared with the first. A kind of object added to the snapshot
// belongs in this setup as well, or its round trip goes unchecked.
TEST_F(Snimek, StavPoInstalaciZapsanyAPrectenyJeTenSamy) {
    InstalaceDB db;
    // The installation supplies the tables altered below and the version record that Zaznam()
    // finds at the end.
    TichaInstalace(db, 0);
    // Every kind of object, with texts that only the hex encoding carries
    // unharmed: bars, line breaks, quotes, a character outside the BMP.
    db.Katalog.Proved("CREATE TABLE dbo.[QTab|Jiná](\r\nID INT NOT NULL,\r\n[Kód\r\n2] NVARCHAR(MAX) NULL,\r\n"
                      "Pocet NUMERIC(5,2) NOT NULL,\r\nDvojnasobek AS Pocet*2,\r\n"
                      "CONSTRAINT PK__QTab_Jina__ID PRIMARY KEY NONCLUSTERED(ID))");
    db.Katalog.Proved("ALTER TABLE dbo.QTabPlanPrace ADD CONSTRAINT FK__QTabPlanPrace__IDObdobi__QTabObdobiPlanu "
                      "FOREIGN KEY(IDObdobi) REFERENCES dbo.QTabObdobiPlanu(ID)");
    // Disabled constraints, and the disabled trigger further down, make sure that the state of an
    // object travels with it and not just its definition.
    db.Katalog.Proved("ALTER TABLE dbo.QTabPlanPrace NOCHECK CONSTRAINT FK__QTabPlanPrace__IDObdobi__QTabObdobiPlanu");
    db.Katalog.Proved("ALTER TABLE dbo.QTabObdobiPlanu NOCHECK CONSTRAINT CK__QTabObdobiPlanu__Norma");
    // A table can have one clustered index, so this works only because the primary key above was
    // declared NONCLUSTERED.
    db.Katalog.Proved("CREATE CLUSTERED INDEX IX_Jina ON dbo.[QTab|Jiná](Pocet, ID)");
    // The text ends in a comment without a line break, so a reader that added or trimmed anything
    // at the end would be noticed.
    db.Katalog.Proved("CREATE PROCEDURE dbo.hp_Zkouska AS\r\nSELECT N'a|b''c 😀'\r\n-- konec");
    db.Katalog.Proved("CREATE FUNCTION dbo.hf_Zkouska() RETURNS INT AS BEGIN RETURN 1 END");
    db.Katalog.Proved("CREATE TRIGGER dbo.et_QTabPlanPrace_X ON dbo.QTabPlanPrace FOR INSERT AS\r\nSET NOCOUNT ON");
    db.Katalog.Proved("ALTER TABLE dbo.QTabPlanPrace DISABLE TRIGGER et_QTabPlanPrace_X");
    // Only the count is set and no rows are added, as the snapshot carries the number of rows.
    db.Katalog.Aktualni().Tabulka("QTabPlanPrace")->PocetRadku = 12;
    db.Legislativa = 3;
    // The two flags get opposite values, so mixing them up between writer and reader would show.
    db.MaDatumInstalace = false;
    db.SnimekTabulky = true;
    // ZmenyOK is 0 here and 1 in the installed record, which tells the two records apart after
    // reading.
    db.TabPluginInfo.push_back({.NazevSys = "Jiny'Plugin", .Verze = "000100000000", .NazevObjektu = "X",
                                .NazevVerejny = "Ji\r\nný", .ZmenyOK = 0});

    const std::string text = ZapisSnimek(SnimekZDatabaze(db, 0x0F0007D0));
    const SnimekKatalogu s = CtiSnimek(text);
    // The new database gets just its name from the snapshot; NactiSnimek has to bring everything
    // else.
    InstalaceDB znovu(s.Databaze);
    NactiSnimek(s, znovu);

    EXPECT_EQ(znovu.Katalog.Snimek(), db.Katalog.Snimek());
    // What the schema's snapshot leaves out (kinds of constraints, the
    // version records, the server) comes back too.
    EXPECT_EQ(ZapisSnimek(SnimekZDatabaze(znovu, 0x0F0007D0)), text);
    // The server version is given to the writer as an argument and comes back in the parsed
    // snapshot, not in the database.
    EXPECT_EQ(s.VerzeServeru, 0x0F0007D0);
    EXPECT_EQ(znovu.Legislativa, 3);
    EXPECT_FALSE(znovu.MaDatumInstalace);
    EXPECT_TRUE(znovu.SnimekTabulky);
    // Two are the installed record and the one added above. ASSERT stops the test here if one is
    // missing, before the records are dereferenced.
    ASSERT_EQ(znovu.TabPluginInfo.size(), 2u);
    EXPECT_EQ(znovu.Zaznam()->Verze, "020020210212");
    EXPECT_EQ(znovu.Zaznam()->ZmenyOK, 1);
    EXPECT_EQ(znovu.Zaznam("Jiny'Plugin")->NazevVerejny, "Ji\r\nný");
    EXPECT_EQ(znovu.Katalog.Aktualni().Modul("hp_Zkouska")->Text, "CREATE PROCEDURE dbo.hp_Zkouska AS\r\nSELECT N'a|b''c 😀'\r\n-- konec");
}

// Names are written as the hex of their UTF-16 bytes, low byte first: H is U+0048 and gives 4800,
// é is U+00E9 and gives E900. Numbers stay decimal, so 0x0D0013F4 appears as 218108916. Header
// lines are written even when their value is 0, an empty text leaves nothing between its bars, and
// the table's Id does not appear.
TEST(SnimekFormat, RadkyVHexuUtf16) {
    SnimekKatalogu s;
    s.Databaze = "Hé";
    s.VerzeServeru = 0x0D0013F4;
    s.Schema.Tabulky.push_back({.Id = 1, .Jmeno = "T", .Sloupce = {{.Jmeno = "A", .Typ = "nvarchar", .Delka = -1}}, .PocetRadku = 2});
    EXPECT_EQ(ZapisSnimek(s),
              "PLGSNIMEK|1|$\n"
              "databaze|4800E900|$\n"
              "server|218108916|$\n"
              "legislativa|0|$\n"
              "datuminstalace|0|$\n"
              "snimektriggeru|0|$\n"
              "tabulka|5400|2|$\n"
              "sloupec|5400|4100|6E007600610072006300680061007200|-1|0|0|1|0||$\n"
              "konec|$\n");
}

// Each sample must raise Error with exactly the expected message. An exception of another type is
// not caught here and fails the test.
TEST(SnimekFormat, SpatnySouborHlasiRadekAChybu) {
    for (const auto& p : SpatneSnimky()) {
        try {
            CtiSnimek(p.Text);
            // Reached only when the reader took a bad text. The failure is recorded and the loop
            // goes on to the next sample.
            ADD_FAILURE() << "accepted: " << p.Text;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), p.Chyba) << p.Text;
        }
    }
}

// The input also starts with a byte order mark, mixes CR LF with LF, and has no line break after
// konec. It has no legislativa line either, and is still accepted. The closing $ marks where a
// line's content ends, so the padding after it can be told from data.
TEST(SnimekFormat, PrazdneRadkyAMezeryNaKonciSqlcmdNevadi) {
    // sqlcmd ends lines with CR LF, may pad a column and leaves a blank line between result sets.
    const SnimekKatalogu s = CtiSnimek("\xEF\xBB\xBFPLGSNIMEK|1|$   \r\n\r\ndatabaze|4800|$\r\nserver|7|$\r\n\r\n"
                                       "datuminstalace|1|$\nsnimektriggeru|1|$\ntabulka|5400|0|$\t\nkonec|$");
    EXPECT_EQ(s.Databaze, "H");
    EXPECT_EQ(s.VerzeServeru, 7);
    EXPECT_TRUE(s.MaDatumInstalace);
    EXPECT_TRUE(s.SnimekTabulky);
    ASSERT_EQ(s.Schema.Tabulky.size(), 1u);
    EXPECT_EQ(s.Schema.Tabulky[0].Jmeno, "T");
}

TEST(SnimekDotazy, DotazJednohoDruhuPresne) {
    TplgDefinice d;
    // Definitions are filled from index 1. Element 0 stays blank and must not add a name to the
    // lists.
    d.Tabulky.resize(3);
    // The quote has to come out doubled inside the N'...' literal.
    d.Tabulky[1] = TplgTabulkaDef{.JmenoSys = "QTab'A"};
    d.Tabulky[2] = TplgTabulkaDef{.JmenoSys = "#Pomocna"};  // not in the database
    const std::string dotazy = DotazySnimku(d, "Plugin");
    // ISNULL keeps a missing value as an empty field, because a NULL joined with + would turn the
    // whole line into NULL. The cast to nvarchar before varbinary gives the UTF-16 bytes that the
    // reader expects, and varchar(11) holds the longest int, -2147483648, sign included.
    const std::string check =
        "SELECT 'check'+'|'+ISNULL(CONVERT(varchar(max),CAST(CAST(k.name AS nvarchar(max)) AS varbinary(max)),2),'')"
        "+'|'+ISNULL(CONVERT(varchar(max),CAST(CAST(t.name AS nvarchar(max)) AS varbinary(max)),2),'')"
        "+'|'+CONVERT(varchar(11),ISNULL(k.is_disabled,0))"
        "+'|'+ISNULL(CONVERT(varchar(max),CAST(CAST(k.definition AS nvarchar(max)) AS varbinary(max)),2),'')+'|$'\n"
        "FROM sys.check_constraints k JOIN sys.tables t ON t.object_id=k.parent_object_id WHERE t.name IN(N'QTab''A') "
        "ORDER BY k.object_id\n";
    EXPECT_NE(dotazy.find(check), std::string::npos) << dotazy;
    // No routines described: the list matches nothing and still parses.
    EXPECT_NE(dotazy.find("WHERE o.type='P' AND o.name IN(NULL) ORDER BY o.object_id\n"), std::string::npos);
    EXPECT_NE(dotazy.find("FROM TabPluginInfo WHERE NazevSys=N'Plugin'\n"), std::string::npos);
    EXPECT_TRUE(dotazy.starts_with("-- Catalogue snapshot for plg_instalacni_skript --snapshot"));
    EXPECT_NE(dotazy.find("--   sqlcmd -S SERVER -d DATABASE -b -h -1 -y 0 -i queries.sql -o snapshot.txt\n"), std::string::npos);
    // Without this, row count messages would land in the output among the snapshot's lines.
    EXPECT_NE(dotazy.find("\nSET NOCOUNT ON\n"), std::string::npos);
    // The end line must come last, after every other SELECT.
    EXPECT_TRUE(dotazy.ends_with("SELECT 'konec'+'|$'\nGO\n"));
}

TEST(SnimekDotazy, KazdyDruhMaSvujSelectVPoradiCteni) {
    TplgDefinice d;
    d.Tabulky.resize(2);
    d.Tabulky[1] = TplgTabulkaDef{.JmenoSys = "QTabA"};
    const std::string dotazy = DotazySnimku(d, "Plugin");
    // Each search starts where the previous kind was found, so a SELECT standing too early counts
    // as missing. When one is not found the position stays, and the kinds after it are still
    // checked.
    size_t od = 0;
    for (const DruhSnimku& k : DruhySnimku()) {
        const size_t p = dotazy.find("\nSELECT '" + k.Jmeno + "'+'|", od);
        EXPECT_NE(p, std::string::npos) << k.Jmeno;
        if (p != std::string::npos) od = p;
    }
    // The first line the queries give is the one the reader wants first.
    EXPECT_EQ(DruhySnimku().front().Jmeno, "PLGSNIMEK");
    EXPECT_EQ(DruhySnimku().back().Jmeno, "konec");
}

TEST(SnimekDotazy, TabulkyCizichKlicuAExternichTriggeruRutinyPodleJmena) {
    TplgDefinice d;
    d.Tabulky.resize(4);
    // The referenced table TabCisZam is not described itself, yet it must be in the list, since
    // the foreign key depends on it.
    d.Tabulky[1] = TplgTabulkaDef{.JmenoSys = "QTabA",
                                  .Constraints = {{.JmenoSys = "FK__QTabA__IDZam__TabCisZam", .Typ = coForeignKey,
                                                   .VlastniAtributy = "IDZam", .CiziTabulka = "TabCisZam",
                                                   .CiziAtributy = "ID"}}};
    // This table and the next stay out of the list: one is flagged dtMimoDB, the other names
    // another database.
    d.Tabulky[2] = TplgTabulkaDef{.JmenoSys = "QTabB", .DalsiVlastnosti = dtMimoDB};
    d.Tabulky[3] = TplgTabulkaDef{.JmenoSys = "QTabC", .Databaze = "Jina"};
    // JmenoTabulky is empty, so TabKmen can come only from the ON clause of the trigger's text.
    d.ExterniTriggery = {{}, {.JmenoTabulky = "", .TriggerSkript = "CREATE TRIGGER et_TabKmen_X ON TabKmen FOR INSERT AS"}};
    // Routine names are likewise read from the text, and hp_QB is left out for its other database.
    d.UlozeneProcedury = {{}, {.Text = "CREATE PROCEDURE hp_QA AS SELECT 1"}, {.Databaze = "Jina", .Text = "CREATE PROCEDURE hp_QB AS"}};
    // The schema, the brackets and the parameter list all have to go, leaving hf_QA.
    d.UzivatelskeFunkce = {{}, {.Text = "CREATE FUNCTION dbo.[hf_QA](@x INT) RETURNS INT"}};
    const std::string dotazy = DotazySnimku(d, "Plugin");
    // Described tables come first, then those of foreign keys, then those of external triggers.
    EXPECT_NE(dotazy.find("FROM sys.tables t WHERE t.name IN(N'QTabA',N'TabCisZam',N'TabKmen') ORDER BY t.object_id\n"),
              std::string::npos)
        << dotazy;
    EXPECT_NE(dotazy.find("WHERE o.type='P' AND o.name IN(N'hp_QA') ORDER BY"), std::string::npos);
    EXPECT_NE(dotazy.find("WHERE o.type IN('FN','IF','TF') AND o.name IN(N'hf_QA') ORDER BY"), std::string::npos);
}

}  // namespace
}  // namespace plg::test
