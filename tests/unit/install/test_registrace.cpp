// Registration of the plug-in in the host's metadata: the exact batches of
// its own definitions, reruns over a host that keeps the rows, and the cases
// that stop or change a batch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "base/plgError.h"
#include "base/plgText.h"
#include "browse/plgAkce.h"
#include "definitions/pdtDefinice.h"
#include "definitions/plgPriprava.h"
#include "install/plgInstalaceRegistrace.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/ProcessState.h"
#include "tools/RegistraceHost.h"
#include "tests/support/HeadlessDriver.h"
#include "install/plgAlter.h"
#include "core/plgAplikace.h"

namespace plg::test {
namespace {

// ---------------------------------------------------------------- expected texts

std::string Pole(std::initializer_list<std::string> pole) {
    std::string out;
    bool prvni = true;
    for (const std::string& p : pole) {
        // The flag, not a test for an empty result, decides whether a separator is due, because
        // the first field may itself be empty. Pole({"", "a"}) has to give "\001a"; testing the
        // text built so far would drop the separator and move each later field one position to the
        // left.
        if (!prvni) out += '\001';
        out += p;
        prvni = false;
    }
    return out;
}

// A DefAttrs line of this plug-in's columns: no conversion, filter, flags, group or hint.
std::string Atr(const std::string& jmeno, const std::string& nazev, int sirka, bool verejny, bool sumovat, int zobrazeni,
                bool klic, bool vyzadovany, const std::string& maska = "", const std::string& helios = "",
                int trideni = 0, int typ = 0) {
    auto b = [](bool x) { return std::string(x ? "1" : "0"); };
    // A line is positional: 24 fields, read by their place. For DatumOd below the call gives
    // DatumOd, Datum od, empty, 0, empty, 1, 0, 1, 1, 0, 0, empty, empty, 0, 1, 1 and then the
    // fixed tail. The eighth field, the fixed "1", is the one between the sum flag and the display
    // position. A field added or removed here must be matched in IdAtr, which spells out the same
    // 24.
    return Pole({jmeno, nazev, "", std::to_string(sirka), maska, b(verejny), b(sumovat), "1",
                 std::to_string(zobrazeni), b(klic), b(vyzadovany), "", helios, "0", std::to_string(trideni),
                 std::to_string(typ), "0", "0", "0", "0", "", "", "0", "0"});
}

// The ID line is written out by hand because, unlike the lines from Atr, it fills the third field
// with a short caption. Key and required are both 1. Browses that define their own ID column, such
// as the employees one, get an ordinary Atr line in its place.
std::string IdAtr(bool verejny) { return Pole({"ID", "Systémové číslo", "Sys.č.", "0", "", verejny ? "1" : "0", "0", "1", "0", "1", "1", "", "", "0", "0", "0", "0", "0", "0", "0", "", "", "0", "0"}); }

// The text begins with a CR and ends without one, so it can be appended straight after the last
// column of a browse. It is added to the periods and work plan browses; the expected texts of the
// other two do not have these four columns.
std::string StandardniAtributy() {
    return "\r" + Atr("Autor", "Autor", 15, true, false, 0, false, false) + "\r" +
           Atr("DatPorizeni", "Datum pořízení", 20, true, false, 0, false, false) + "\r" +
           Atr("Zmenil", "Změnil", 20, true, false, 0, false, false) + "\r" +
           Atr("DatZmeny", "Datum změny", 20, true, false, 0, false, false);
}

// This is a SQL expression, not a finished value: the server joins the plug-in name with the login
// that runs the batch. It is therefore pasted after "SET @Autor = " as it is and must not go
// through Lit, which would turn it into plain text.
const char* const kAutor = "N'PlugVorlenPlanPrace'+N' ('+SUSER_SNAME()+N')'";

// One TabExtKom block of the plug-in's handler and group, without parameters.
std::string Akce(const std::string& guid, const std::string& popis, const std::string& hotKey, int n,
                 const std::string& podmenu) {
    // Blocks start with a CR and have no trailing one, so several can be chained. A block relies
    // on the batch around it for @GUID, @Cislo, @DatPorizeni, @Autor and the label CHYBAROLLBACK.
    // hotKey is raw SQL: "NULL" keeps the key of an existing row and inserts 0, while "13"
    // overwrites it. Captions go in without doubling apostrophes, so they must contain none.
    // Parametry is set on insert and left alone by the update.
    return "\rSET @GUID = CAST(CAST(N'" + guid + "' AS uniqueidentifier) AS BINARY(16))\r"
           "IF EXISTS(SELECT*FROM TabExtKom WHERE GUID = @GUID)\r"
           "UPDATE TabExtKom SET\r"
           "Typ=3,\r"
           "IdBrowse=@Cislo,\r"
           "Popis=N'" + popis + "',\r"
           "UP=N'PlugVorlenPlanPrace.PlugVorlenPlanPraceRun',\r"
           "ParamHe=0,\r"
           "HotKey=ISNULL(" + hotKey + ",HotKey),\r"
           "Skupina=N'Tarvelo',\r"
           "NazevPodmenu=N'" + podmenu + "',\r"
           "PoradiVPodmenu=" + std::to_string(n) + ",\r"
           "DatZmeny=@DatPorizeni,\r"
           "Zmenil=@Autor,\r"
           "Napoveda=N'',\r"
           "VerejnaAkce=1\r"
           "WHERE GUID = @GUID\r"
           "ELSE\r"
           "INSERT TabExtKom(Typ,IdBrowse,GUID,Popis,UP,ParamHe,HotKey,\r"
           "Skupina,NazevPodmenu,PoradiVPodmenu,DatPorizeni,Autor,Napoveda,VerejnaAkce,Parametry)\r"
           "VALUES(3,@Cislo,@GUID,N'" + popis + "',N'PlugVorlenPlanPrace.PlugVorlenPlanPraceRun',0,ISNULL(" + hotKey +
           ",0),N'Tarvelo',N'" + podmenu + "'," + std::to_string(n) + ",@DatPorizeni,@Autor,N'',1,N'')\r"
           "IF @@ERROR<>0 GOTO CHYBAROLLBACK";
}

std::string VeSkupine(int poradi) {
    // With @NazevSysPredek left NULL the lookup of a parent is skipped and @IDPredek stays NULL,
    // which makes a top-level node. poradi counts the browses that take a place in the group, not
    // all browses: the configuration is the fourth browse but gets 3, because the employees browse
    // before it has no group.
    return "SET @NazevSysPredek = NULL\r"
           "SET @Soudek = N'Tarvelo'\r"
           "SET @Poradi = " + std::to_string(poradi) + "\r"
           "SET @IDPredek = NULL\r"
           "IF @NazevSysPredek IS NOT NULL\r"
           "BEGIN\r"
           "SELECT @IDPredek = ID FROM TabSoudky\r"
           "WHERE Soudek=@Soudek AND BrowseID=@NazevSysPredek AND Systemovy = 1\r"
           "END\r"
           "IF EXISTS(SELECT*FROM TabSoudky\r"
           "WHERE BrowseID = @NazevSys AND Systemovy = 1)\r"
           "UPDATE TabSoudky SET\r"
           "Soudek=@Soudek,\r"
           "Skupina=@Skupina,\r"
           "IDPredek=@IDPredek,\r"
           "Poradi=@Poradi\r"
           "WHERE BrowseID = @NazevSys AND Systemovy = 1\r"
           "ELSE\r"
           "INSERT TabSoudky(Skupina,Soudek,BrowseID,Poradi,DatPorizeni,Autor,Systemovy,IDPredek)\r"
           "VALUES(@Skupina,@Soudek,@NazevSys,@Poradi,@DatPorizeni,@Autor,1,@IDPredek)\r"
           "IF @@ERROR<>0 GOTO CHYBAROLLBACK";
}

// The order of the three steps matters. Children are detached and rights deleted by joining to the
// node through its BrowseID, so the node itself has to go last; once it is gone the joins find
// nothing. When no such node exists the whole block does nothing. The jumps need the label that
// Prehled puts at the end of the batch.
const char* const kMimoSkupinu =
    "IF EXISTS(SELECT*FROM TabSoudky\r"
    "WHERE BrowseID = @NazevSys AND Systemovy = 1)\r"
    "BEGIN\r"
    "UPDATE x SET\r"
    "IDPredek=NULL\r"
    "FROM TabSoudky x\r"
    "JOIN TabSoudky p ON p.ID = x.IDPredek\r"
    "WHERE p.BrowseID = @NazevSys AND p.Systemovy = 1\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
    "DELETE x FROM TabPravaSoudky x\r"
    "JOIN TabSoudky p ON p.ID = x.IDSoudek\r"
    "WHERE p.BrowseID = @NazevSys AND p.Systemovy = 1\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
    "DELETE FROM TabSoudky WHERE BrowseID = @NazevSys AND Systemovy = 1\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
    "END";

// Doubling is applied once for each level of quoting. A view's select inside EXEC(N'...') passes
// through here together with its CREATE VIEW text, so an apostrophe in the select appears twice
// there, just as it does in DefView.
std::string Lit(const std::string& text) { return "N'" + StringReplaceAll(text, "'", "''") + "'"; }

// Builds the full expected batch for one browse. soudek is either VeSkupine or kMimoSkupinu, and
// akce is a chain of Akce blocks; both use the variables declared at the top. pomocnicek is raw
// SQL, so a text has to arrive already quoted, while nazev, defView, defAttrs and blob are quoted
// here.
std::string Prehled(const std::string& view, const std::string& nazev, const std::string& defView,
                    const std::string& defAttrs, const std::string& soudek, const std::string& akce,
                    int jeToDBView = 1, const std::string& blob = "", const std::string& pomocnicek = "NULL") {
    // The row is looked up by system name first, and a number is allocated just when none is
    // found, which is what keeps numbers stable on a rerun. A new row is inserted nearly empty and
    // then filled by the same UPDATE as an old one. 100000 is added to @Cislo only after that, for
    // the action rows: browse 1 has actions under 100001. RETURN before the label keeps a
    // successful batch from running into ROLLBACK.
    return "/* " + nazev + " */\r"
           "DECLARE @NazevSys NVARCHAR(36), @Skupina NVARCHAR(30),\r"
           "@Cislo INT, @GUID BINARY(16), @BlobTab NVARCHAR(128), @Poradi INT,\r"
           "@DatPorizeni DATETIME, @Autor NVARCHAR(128), @JeToDBView BIT,\r"
           "@IDPredek INT, @NazevSysPredek NVARCHAR(255), @Soudek NVARCHAR(255)\r"
           "SET @NazevSys = N'" + view + "'\r"
           "SET @Skupina = N'Tarvelo'\r"
           "SET @BlobTab = " + Lit(blob) + "\r"
           "SET @JeToDBView = " + std::to_string(jeToDBView) + "\r"
           "BEGIN TRANSACTION\r"
           "IF OBJECT_ID(N'dbo.' + QUOTENAME(@NazevSys),'V') IS NOT NULL\r"
           "BEGIN\r"
           "DECLARE @Skript NVARCHAR(1000)\r"
           "SET @Skript = N'DROP VIEW dbo.' + QUOTENAME(@NazevSys)\r"
           "EXEC(@Skript)\r"
           "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
           "END\r"
           "SET @DatPorizeni = GETDATE()\r"
           "SET @Autor = " + kAutor + "\r"
           "SELECT @Cislo=Cislo FROM TabObecnyPrehled WHERE NazevSys=@NazevSys\r"
           "IF @@ROWCOUNT=0\r"
           "BEGIN\r"
           "EXEC @Cislo = dbo.hp_NajdiPrvniVolny N'TabObecnyPrehled',N'Cislo',1,9999999,'',1,1\r"
           "IF @Cislo <= 0 OR @Cislo > 9999999\r"
           "BEGIN\r"
           "RAISERROR(N'Čísla přehledů byla vyčerpána!', 16, 1)\r"
           "GOTO CHYBAROLLBACK\r"
           "END\r"
           "INSERT TabObecnyPrehled(Cislo,Skupina,Nazev,NazevSys,DatPorizeni,Autor)\r"
           "VALUES(@Cislo,'','',@NazevSys,@DatPorizeni,@Autor)\r"
           "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
           "END\r"
           "UPDATE TabObecnyPrehled SET\r"
           "Pomocnicek=" + pomocnicek + ",\r"
           "Nazev=" + Lit(nazev) + ",\r"
           "BlobTableName=@BlobTab,\r"
           "Skupina=@Skupina,\r"
           "DefView=" + Lit(defView) + ",\r"
           "DefAttrs=" + Lit(defAttrs) + ",\r"
           "DatZmeny=@DatPorizeni,\r"
           "Zmenil=@Autor,\r"
           "Systemovy=1,\r"
           "JeToDBView=@JeToDBView\r"
           "WHERE NazevSys=@NazevSys\r"
           "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
           "IF @JeToDBView = 1\r"
           "BEGIN\r"
           "EXEC(" + Lit("CREATE VIEW dbo." + view + " AS " + defView) + ")\r"
           "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
           "EXEC(N'GRANT ALL ON dbo." + view + " TO PUBLIC')\r"
           "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
           "END\r"
           "SET @Cislo = @Cislo + 100000\r" +
           soudek + "\r" + akce + "\r"
           "COMMIT\r"
           "RETURN\r"
           "CHYBAROLLBACK:\r"
           "ROLLBACK";
}

// Where an action's caption comes from a message that has a GUID, the batch stores this GUID as
// the caption instead of the text. The words themselves are registered per language in
// TabExtHlasky, so the expected Akce blocks pass this constant as popis.
const char* const kEdit = "E72DC09D-A06D-4712-B44E-40F8D4023DD9";    // message 12 "Oprava"
const char* const kDelete = "69B3748A-4A0D-4FAF-95DA-C5A86EAAF64C";  // message 13 "Zrušit"

std::string Vazba(const std::string& guid, const std::string& l, const std::string& lp, const std::string& lpSys,
                  int typLP, const std::string& p, const std::string& pl, const std::string& plSys, int typPL,
                  const std::string& join) {
    // The relation has no name of its own: its description is made from the two browse names, for
    // example "hvw_Rozpis x TabCisZam". The same text serves the heading comment, the UPDATE and
    // the INSERT.
    const std::string popis = Lit(l + " x " + p);
    // These values must stand in the order of the INSERT's column list from Popis to Podminka.
    // GUIDVazby and Systemovy come before them, the date and author after. Reordering the column
    // list below without this line would still give valid text with values in the wrong columns.
    const std::string hodnoty = popis + ",N'Tarvelo'," + Lit(l) + "," + Lit(lp) + "," + Lit(lpSys) + "," +
                                std::to_string(typLP) + "," + Lit(p) + "," + Lit(pl) + "," + Lit(plSys) + "," +
                                std::to_string(typPL) + "," + Lit(join);
    // The row is found by its GUID, so a relation whose tables or names change is updated in
    // place. Unlike the browse batch there is no transaction and no error label, since a run
    // changes the table with a single statement.
    return "/* " + l + " x " + p + " */\r"
           "DECLARE @DatPorizeni DATETIME, @Autor NVARCHAR(128), @GUIDVazby BINARY(16)\r"
           "SET @GUIDVazby = CAST(CAST(N'" + guid + "' AS uniqueidentifier) AS BINARY(16))\r"
           "SET @DatPorizeni = GETDATE()\r"
           "SET @Autor = " + kAutor + "\r"
           "IF EXISTS(SELECT*FROM TabObecnaVazba WHERE GUIDVazby = @GUIDVazby)\r"
           "UPDATE TabObecnaVazba SET\r"
           "Systemovy=1,\r"
           "Popis = " + popis + ",\r"
           "Skupina = N'Tarvelo',\r"
           "TabL = " + Lit(l) + ",\r"
           "NazevLP = " + Lit(lp) + ",\r"
           "NazevLPSys = " + Lit(lpSys) + ",\r"
           "TypLP = " + std::to_string(typLP) + ",\r"
           "TabP = " + Lit(p) + ",\r"
           "NazevPL = " + Lit(pl) + ",\r"
           "NazevPLSys = " + Lit(plSys) + ",\r"
           "TypPL = " + std::to_string(typPL) + ",\r"
           "Podminka = " + Lit(join) + ",\r"
           "DatZmeny = @DatPorizeni,\r"
           "Zmenil = @Autor\r"
           "WHERE GUIDVazby = @GUIDVazby\r"
           "ELSE\r"
           "INSERT TabObecnaVazba(GUIDVazby, Systemovy, Popis, Skupina,\r"
           "TabL, NazevLP, NazevLPSys, TypLP, TabP, NazevPL, NazevPLSys, TypPL,\r"
           "Podminka, DatPorizeni, Autor)\r"
           "VALUES(@GUIDVazby,1," + hodnoty + ",@DatPorizeni,@Autor)";
}

std::string RadekHlasky(const char* guid, int jazyk, const std::string& text) {
    // Each row carries its own leading CR and "UNION ", so rows can be appended without knowing
    // which one is first. Merge removes the surplus from the start. The GUID is given without
    // braces here, while action and relation GUIDs are written with them.
    return "\rUNION SELECT \rCAST(CAST(N'" + std::string(guid) + "' AS uniqueidentifier) AS BINARY(16)) AS GUID\r, " +
           std::to_string(jazyk) + " AS Jazyk\r, " + Lit(text) + " AS Hlaska\r, N'Helios Core' AS Skupina ";
}

// The GUID of message 11, whose text is "Nový". The attribute test expects it as the caption of a
// column that refers to that message by number.
const char* const kNovy = "B24F7317-2850-4E23-84C2-23759E2104BD";

// substr(7) cuts the CR, the five letters of UNION and the space from the first row, leaving
// "SELECT" to open the common table expression. At least one row is required: on an empty string
// substr throws std::out_of_range. Rows are matched on GUID and language together, so one message
// has one row for each language.
std::string Merge(const std::string& radky) {
    return "WITH IMP (GUID, Jazyk, Hlaska, Skupina) AS ( \r" + radky.substr(7) +
           ") \r MERGE INTO TabExtHlasky AS TRG\r USING IMP AS SRC\r ON TRG.guid = SRC.GUID and TRG.Jazyk = SRC.Jazyk\r"
           " WHEN MATCHED \r\tTHEN UPDATE SET Hlaska = SRC.hlaska, Skupina = SRC.Skupina\r WHEN NOT MATCHED \r"
           "\tTHEN INSERT (GUID, Jazyk, Hlaska, Skupina)\r\tVALUES (SRC.GUID, SRC.Jazyk, SRC.Hlaska, SRC.Skupina );\r";
}

// ---------------------------------------------------------------- fixture

class Registrace : public ::testing::Test {
protected:
    ServicesFixture env;
    ProcessStateFixture state;
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    // This holds the host's tables and outlives the single runs within a test. That is why a
    // second Instalace sees the rows of the first, and why tests can seed or edit rows between
    // runs.
    MetaDB db;
    // Tests adjust this object before Priprav. The last external-attribute case also changes it
    // afterwards, without calling Priprav again, and expects the next run to use the new list, so
    // the active definitions have to be this very object.
    TplgDefinice d = plgNoveDefinicePluginu();
    std::vector<std::vector<std::string>> zobrazeno;  // the items of every showing
    std::vector<std::string> chyby;                   // errors the dialog showed

    void SetUp() override {
        ZaregistrujChybejiciModuly();
        PripojMetaDB(*h, db);
        // The keys have the form table.column, the same as the host attribute named in the
        // employees browse's lines. The captions are those expected for its Cislo, Jmeno and
        // Prijmeni columns, so changing one here also changes the expected text in the exact-batch
        // test.
        h->AttributeCaptions = {
            {"TabCisZam.Cislo", "Osobní číslo"}, {"TabCisZam.Jmeno", "Jméno"}, {"TabCisZam.Prijmeni", "Příjmení"}};
    }
    // The definitions as the run sequence leaves them, then made active.
    void Priprav() {
        // Anything a test wants to change in the browses or attributes, such as a predecessor or
        // Neni_v_DB, has to be set before this point. Host captions are reached through h, so
        // SetUp must already have filled them.
        plgPripravDefinice(d);
        plgPrelozDefinice(*h, d);
        state.Definitions(d);
    }
    // The review dialog with a user who confirms: the batches run in order; a
    // failing one leaves the dialog open and the user cancels.
    TplgZobrazeniRegistrace Potvrdi() {
        // The callback captures the fixture, so it must not be called after the test object is
        // gone. What it returns decides the step: false makes ExterniAtributy or Prehledy return
        // false.
        return [this](IHelios& helios, const std::vector<std::string>& polozky,
                      const std::vector<std::string>& skripty) {
            // Items are recorded before any batch runs, so a showing that fails is still counted.
            // With external attributes defined, entry 0 belongs to that step and entry 1 to the
            // browses.
            zobrazeno.push_back(polozky);
            try {
                // The loop ends at the first batch that throws. The batches before it keep their
                // effect, because each one that needs a transaction opens and commits its own;
                // nothing spans the whole list.
                for (const std::string& s : skripty) helios.ExecSQL(s);
            } catch (const Error& e) {
                chyby.push_back(e.Message());
                return false;
            }
            return true;
        };
    }
    // One installation run of both steps.
    bool Instalace() {
        // One object serves both steps because the first leaves it a list, DPSN_ExtAttrs, that the
        // second needs. The && also matters: when the attributes fail, the browses are not
        // attempted. Each call makes a new object, so what carries over between installations is
        // the host's rows.
        TplgRegistrace r(h, 0, Potvrdi());
        return r.ExterniAtributy() && r.Prehledy();
    }
    // A language library answering every message in its own words.
    void Jazyk(int cislo, std::function<std::optional<std::string>(uint32_t)> preklad) {
        // The language number is part of the file name, so 1033 gives
        // PlugVorlenPlanPraceLng1033.DLL. The same path is entered both as a file and as a
        // loadable library, since the fake keeps the two apart. A callback that returns nullopt
        // leaves the built-in text in use.
        const std::string cesta = "C:\\Helios\\Plugins\\PlugVorlenPlanPraceLng" + std::to_string(cislo) + ".DLL";
        env.fake.Files[cesta] = "";
        env.fake.Libraries[cesta] = FakeLanguageLibrary{.Wide = std::move(preklad)};
    }
};

// ---------------------------------------------------------------- the plug-in's own definitions

TEST_F(Registrace, OwnDefinitionsGiveTheExactBatchOfEverySection) {
    Priprav();
    TplgRegistrace r(h, 0, Potvrdi());
    const TplgSkriptRegistrace s = r.SkriptPrehledu();

    // An item is a caption followed by its kind between dollar signs. Section headings have the
    // kind INFO and own a batch too, one that consists of a comment, so items and batches share
    // one index. The numbers used with Skripty below are positions in this list.
    const std::vector<std::string> polozky = {
        "*** Definované přehledy a jejich akce ***$INFO$",
        "Období plánu$VIEW$",
        "Plán práce$VIEW$",
        "Pracovníci$VIEW$",
        "Konfigurace$VIEW$",
        "*** Externí akce ***$INFO$",
        "Akce pro přehled č.11051$AKCE$",
        "*** Definované vazby ***$INFO$",
        "hvw_Rozpis x QTabObdobiPlanu$VZTAH$",
        "hvw_Rozpis x TabCisZam$VZTAH$",
        "hvw_Rozpis x TabPrikaz$VZTAH$",
        "hvw_Rozpis x TabPrPostup$VZTAH$",
        "hvw_ObdobiPlanu x hvw_Pracovnici$VZTAH$",
        "hvw_Pracovnici x hvw_Rozpis$VZTAH$",
        "*** Uživatelské soudečky ***$INFO$",
        "Pořadí soudečků$SOUDEK$",
        "*** Externí hlášky ***$INFO$",
        "Doplnění externích hlášek$HLASKY$",
        "*** Skupina nástrojů přizpůsobení ***$INFO$",
        "Doplnění skupiny$HLASKY$",
    };
    EXPECT_EQ(s.Polozky, polozky);
    // This has to be an ASSERT: the checks that follow index up to 19 and would read past the end
    // of a shorter list.
    ASSERT_EQ(s.Skripty.size(), polozky.size());

    EXPECT_EQ(s.Skripty[0], "/* Definované přehledy a jejich akce */");
    const std::string obdobi =
        IdAtr(true) + "\r" + Atr("DatumOd", "Datum od", 0, true, false, 1, false, false, "", "", 1, 1) + "\r" +
        Atr("DatumDo", "Datum do", 0, true, false, 2, false, false) + "\r" +
        Atr("Norma", "Norma [hod]", 0, true, false, 0, false, false) + "\r" +
        Atr("Poznamka", "Poznámka", 0, true, false, 0, false, false) + "\r" +
        Atr("Tyden", "Týden", 0, true, false, 0, false, false) + "\r" +
        Atr("TydenISO", "Týden ISO", 0, true, false, 0, false, false) + StandardniAtributy();
    // The view's select is taken from the definitions instead of being repeated, so this check
    // fixes how it is quoted and placed, not what it selects. DatumOd carries the last two
    // arguments 1 and 1: first in the sort order, and descending.
    EXPECT_EQ(s.Skripty[1],
              Prehled("hvw_ObdobiPlanu", "Období plánu", d.Browse[bObdobiPlanu].DefiniceView, obdobi, VeSkupine(1),
                      Akce("{ED78002B-2375-462C-A8D5-426BA97EBD45}", kEdit, "13", 1, "Editace") +
                          Akce("{5D554877-3F93-454A-828C-B36ABE50E3E8}", "Plánování...", "123", 2, "") +
                          Akce("{A02AA985-6E5F-4FF8-B636-E33A0436718D}", "Rozpis...", "NULL", 3, "") +
                          Akce("{5EDFD39D-3849-4773-8EC5-8C5F8A51F0A2}", "Seznam pracovníků...", "NULL", 4, "")));

    // The five columns after ID are hidden, and Mnozstvi is the one column with a display
    // position. The trailing space in "Odvedené množství " belongs to the expected caption;
    // trimming it breaks the comparison.
    const std::string rozpis =
        IdAtr(true) + "\r" + Atr("IDObdobi", "ID období", 0, false, false, 0, false, false) + "\r" +
        Atr("IDZam", "ID zaměstnance", 0, false, false, 0, false, false) + "\r" +
        Atr("IDPrikaz", "ID příkazu", 0, false, false, 0, false, false) + "\r" +
        Atr("Doklad", "Doklad", 0, false, false, 0, false, false) + "\r" +
        Atr("Alt", "Alternativa", 0, false, false, 0, false, false) + "\r" +
        Atr("Mnozstvi", "Množství", 0, true, true, 1, false, false) + "\r" +
        Atr("PuvMnozstvi", "Původní množství", 0, true, true, 0, false, false) + "\r" +
        Atr("OdvMnozstvi", "Odvedené množství - zaměstnanec", 0, true, true, 0, false, false) + "\r" +
        Atr("PrirNormohodiny", "Přiřazené normohodiny", 0, true, true, 0, false, false) + "\r" +
        Atr("OdvNormohodiny", "Odvedené normohodiny - zaměstnanec", 0, true, true, 0, false, false) + "\r" +
        Atr("OdvMnozstviOp", "Odvedené množství ", 0, true, true, 0, false, false) + "\r" +
        Atr("OdvNormohodinyOp", "Odvedené normohodiny", 0, true, true, 0, false, false) + "\r" +
        Atr("PredpTermUkon", "Předpokládaný termín ukončení", 0, true, true, 0, false, false) + StandardniAtributy();
    EXPECT_EQ(s.Skripty[2],
              Prehled("hvw_Rozpis", "Plán práce", d.Browse[bRozpis].DefiniceView, rozpis, VeSkupine(2),
                      Akce("{56BA152F-E3DE-44E8-8EC9-24FA93F0D548}", kEdit, "13", 1, "Editace") +
                          Akce("{5363DC13-3861-4CBA-A06F-57B6206200BA}", kDelete, "46", 2, "Editace")));

    // Here ID is an ordinary hidden column that is both key and required, while IDZam and IDObdobi
    // are required without being keys. The mask is written with its own separators and passes
    // through unchanged.
    const std::string pracovnici =
        Atr("ID", "ID", 0, false, false, 0, true, true) + "\r" + Atr("IDZam", "IDZam", 0, false, false, 0, false, true) +
        "\r" + Atr("IDObdobi", "IDObdobi", 0, false, false, 0, false, true) + "\r" +
        Atr("Cislo", "Osobní číslo", 0, true, false, 1, false, false, "", "TabCisZam.Cislo", 1, 0) + "\r" +
        Atr("Jmeno", "Jméno", 0, true, false, 2, false, false, "", "TabCisZam.Jmeno") + "\r" +
        Atr("Prijmeni", "Příjmení", 0, true, false, 3, false, false, "", "TabCisZam.Prijmeni") + "\r" +
        Atr("PrirazenoNH", "Přiřazené NH", 0, true, true, 4, false, false, "###.###.##0,00") + "\r" +
        Atr("ProcVytizeni", "Vytížení [%]", 0, true, true, 5, false, false, "###.###.##0,00");
    // The browse has no group name, so its batch removes it from any group instead of placing it.
    // It still has a number and actions like the others, and opens from the periods browse.
    EXPECT_EQ(s.Skripty[3],
              Prehled("hvw_Pracovnici", "Pracovníci", d.Browse[bPracovnici].DefiniceView, pracovnici, kMimoSkupinu,
                      Akce("{AFFE56C2-88C2-4C7B-91A9-8F1D0317F590}", "Ukaž rozpis...", "NULL", 1, "")));

    EXPECT_EQ(s.Skripty[4],
              Prehled("hvw_planPracConfig", "Konfigurace", "select * from QtabPlanPracConfig",
                      IdAtr(true) + "\r" + Atr("Norma", "Norma [hod]", 0, true, false, 1, false, false), VeSkupine(3),
                      Akce("{6122E2DD-DD74-4E49-AC92-79498AC5F350}", kEdit, "13", 1, "Editace")));

    EXPECT_EQ(s.Skripty[5], "/* Externí akce */");
    // 11051 belongs to the host, so the number is written as it stands: no lookup, no allocation
    // and no added 100000. The batch declares just the variables that Akce needs and supplies the
    // transaction and label itself.
    EXPECT_EQ(s.Skripty[6], "/* Akce pro přehled č.11051 */\r"
                            "DECLARE @Cislo INT, @GUID BINARY(16), @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"
                            "SET @Cislo = 11051\r"
                            "SET @DatPorizeni = GETDATE()\r"
                            "SET @Autor = " + std::string(kAutor) + "\r"
                            "BEGIN TRANSACTION\r" +
                                Akce("{02E83305-6654-468A-8A27-22852A58BEA9}", "Přiřazení práce...", "NULL", 1, "") +
                                "\r"
                                "COMMIT\r"
                                "RETURN\r"
                                "CHYBAROLLBACK:\r"
                                "ROLLBACK");

    EXPECT_EQ(s.Skripty[7], "/* Definované vazby */");
    EXPECT_EQ(s.Skripty[8], Vazba("{75C9968B-6FB8-48B1-A18C-B391AF41EBA1}", "hvw_Rozpis", "Období plánu",
                                  "ObdobiPlanu", 1, "QTabObdobiPlanu", "Plán práce", "PlanPrace", 2,
                                  "hvw_Rozpis.IDObdobi=QTabObdobiPlanu.ID"));
    EXPECT_EQ(s.Skripty[9], Vazba("{AFDFE982-9998-4847-AB25-A3BE7F020D77}", "hvw_Rozpis", "Zaměstnanec",
                                  "Zamestananec", 1, "TabCisZam", "Plán práce", "PlanPrace", 0,
                                  "hvw_Rozpis.IDZam=TabCisZam.ID"));
    EXPECT_EQ(s.Skripty[10], Vazba("{FEF403B4-6C98-4E48-9061-D4D4F7B8CDAE}", "hvw_Rozpis", "Výrobní příkaz", "Prikaz",
                                   1, "TabPrikaz", "Plán práce", "PlanPrace", 0, "hvw_Rozpis.IDPrikaz=TabPrikaz.ID"));
    EXPECT_EQ(s.Skripty[11],
              Vazba("{F4B065A5-CF01-47AC-ADD4-6F04BCE4E742}", "hvw_Rozpis", "Výrobní operace", "Operace", 1,
                    "TabPrPostup", "Plán práce", "PlanPrace", 0,
                    "TabPrPostup.IDPrikaz=hvw_Rozpis.IDPrikaz and TabPrPostup.Doklad=hvw_Rozpis.Doklad and "
                    "TabPrPostup.alt=hvw_Rozpis.alt and tabprpostup.IDOdchylkyDo is null"));
    EXPECT_EQ(s.Skripty[12], Vazba("{8333AB4C-19F9-4588-A0A5-619DA5A2DDEC}", "hvw_ObdobiPlanu", "Pracovníci",
                                   "Pracovnici", 2, "hvw_Pracovnici", "Období plánu", "ObdobiPlanu", 1,
                                   "hvw_ObdobiPlanu.ID=hvw_Pracovnici.IDObdobi"));
    // The empty name of the right-to-left link is the left browse's public name.
    EXPECT_EQ(s.Skripty[13],
              Vazba("{D3CC55E6-79EB-48CA-B97A-DA39D1D7BAD6}", "hvw_Pracovnici", "Rozpis", "Rozpis", 2, "hvw_Rozpis",
                    "Pracovníci", "", 0,
                    "hvw_Pracovnici.IDZam=hvw_Rozpis.IDZam and hvw_Pracovnici.IDObdobi=hvw_Rozpis.IDObdobi"));

    EXPECT_EQ(s.Skripty[14], "/* Uživatelské soudečky */");
    // The offset turns the position within the plug-in's groups into one among the host's. With an
    // empty table it is 0, so the group gets 1. If the group already stands at 2, the offset is 1
    // and it stays at 2. If it is not placed and the highest is 3, the offset is 3 and it gets 4.
    // The closing DELETE runs after that, so removed groups still count towards the maximum.
    EXPECT_EQ(s.Skripty[15], "/* Pořadí soudečků */\r"
                             "DECLARE @Offset INT, @Poradi INT\r"
                             "IF NOT EXISTS(SELECT*FROM TabSoudkyPoradi)\r"
                             "SET @Offset = 0\r"
                             "ELSE\r"
                             "BEGIN\r"
                             "SELECT @Offset = ISNULL(MIN(Poradi),0) FROM TabSoudkyPoradi WHERE Soudek IN(N'Tarvelo')\r"
                             "IF @Offset > 0\r"
                             "SET @Offset = @Offset - 1\r"
                             "ELSE\r"
                             "SELECT @Offset = MAX(Poradi) FROM TabSoudkyPoradi\r"
                             "END\r"
                             "\r"
                             "SET @Poradi = 1 + @Offset\r"
                             "IF EXISTS(SELECT*FROM TabSoudkyPoradi WHERE Soudek = N'Tarvelo')\r"
                             "UPDATE TabSoudkyPoradi SET\r"
                             "Poradi = @Poradi\r"
                             "WHERE Soudek = N'Tarvelo'\r"
                             "ELSE\r"
                             "INSERT TabSoudkyPoradi(Soudek,Poradi)VALUES(N'Tarvelo',@Poradi)\r"
                             "DELETE TabSoudkyPoradi WHERE Soudek NOT IN(SELECT Soudek FROM TabSoudky)");

    EXPECT_EQ(s.Skripty[16], "/* Externí hlášky */");
    // Czech under 0 and 1, Slovak built in under 4; no language library is installed.
    std::string radky;
    // The language is the outer loop and the message the inner one, and the batch must list the
    // rows in that order. Three languages times three messages make nine rows, well under the
    // thirty that fit in one batch. Just "Zrušit" differs in Slovak.
    for (const auto& [jazyk, zrusit] : {std::pair{0, "Zrušit"}, {1, "Zrušit"}, {4, "Zrušiť"}})
        radky += RadekHlasky(kNovy, jazyk, "Nový") + RadekHlasky(kEdit, jazyk, "Oprava") +
                 RadekHlasky(kDelete, jazyk, zrusit);
    EXPECT_EQ(s.Skripty[17], "/* Doplnění externích hlášek */\r" + Merge(radky));

    EXPECT_EQ(s.Skripty[18], "/* Skupina nástrojů přizpůsobení */");
    EXPECT_EQ(s.Skripty[19], "/* Doplnění skupiny */\r"
                             "IF NOT EXISTS(SELECT*FROM TabSkupinaExt WHERE Skupina = N'Tarvelo')\r"
                             "INSERT TabSkupinaExt(Skupina)VALUES(N'Tarvelo')");
}

// ---------------------------------------------------------------- attribute definitions

TEST_F(Registrace, AttributeDefinitionsFollowTheSelectAndOrderLinesKeysFlagsAndFilters) {
    // The key list is separated by commas, and its second name has a leading space and different
    // case. Both columns still have to come out as keys. They also have to come out as required,
    // although neither definition sets Vyzadovany.
    TplgTabulkaDef t{.JmenoSys = "QTabX", .PrimarniKlic = "IDZam, idobdobi"};
    t.Atributy = {
        {.JmenoSys = "IDZam", .JmenoVerejne = "Zaměstnanec", .Verejny = vFalse},
        {.JmenoSys = "IDObdobi", .JmenoVerejne = "Období", .Verejny = vFalse},
        {.JmenoSys = "Stav", .DalsiVlastnosti = daStav | daBarva, .JmenoVerejne = "Stav", .Vyzadovany = vTrue,
         .Verejny = vFalse, .Konverze = "0=Nový\r1=Hotový", .SkupinaNastav = "Základ",
         .Hint = "Stav řádku"},
        {.JmenoSys = "Foto", .DalsiVlastnosti = daObrazek | daProcentniPruh, .JmenoVerejne = "Nový", .JmenoVerejneTxt = 11,
         .Verejny = vFalse},
        {.JmenoSys = "Sklad", .JmenoVerejne = "Sklad", .Verejny = vTrue},
    };
    // Lines are trimmed and compared without regard to case. In SELECT the blank lines take no
    // number, so Stav is 1 and Foto 2. In ORDERBY, IDObdobi is 1 ascending, Foto 2 descending and
    // Stav 3. A column named in either text becomes visible even though its definition hides it,
    // while IDZam, named in neither, stays hidden.
    TplgVychoziNastaveniBrowse b{.SELECT = "\r stav \r\rFoto", .ORDERBY = "IDObdobi ASC\rfoto Desc\rStav"};
    // "Nic" matches no column, so this setting must leave no trace. Sklad is then free to be
    // claimed by the setting two lines below, which gives it filter 7 in the table of expected
    // values.
    b.AttrFor_sqlSklad = "Nic";
    b.AttrFor_sqlIDObdobi = "IDOBDOBI";
    b.AttrFor_sqlRadaUctenek = "sklad";

    const std::vector<T_OP_DefiniceAtributu> a = plgDefiniceAtributuPrehledu(b, t);
    ASSERT_EQ(a.size(), 5u);
    struct Ocekavano {
        bool Verejny, Klic, Vyzadovany;
        int Zobrazeni, Trideni, Typ, SysFiltr;
    };
    const Ocekavano o[] = {
        {false, true, true, 0, 0, 0, 0},  // a key column
        {true, true, true, 0, 1, 0, 4},   // sorted, so visible; accounting-period filter
        {true, false, true, 1, 3, 0, 0},  // displayed first (the blank line does not count), sorted third
        {true, false, false, 2, 2, 1, 0}, // " Desc" in any case
        {true, false, false, 0, 0, 0, 7}, // receipt-series filter, first match wins
    };
    // Expected rows are matched to columns by position, so they must follow the order of
    // t.Atributy. The trace adds the column name to a failure message, where the loop index alone
    // would say little.
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].JmenoSys);
        EXPECT_EQ(a[i].Verejny, o[i].Verejny);
        EXPECT_EQ(a[i].Klic, o[i].Klic);
        EXPECT_EQ(a[i].Vyzadovany, o[i].Vyzadovany);
        EXPECT_EQ(a[i].ZobrazeniPoradi, o[i].Zobrazeni);
        EXPECT_EQ(a[i].TrideniPoradi, o[i].Trideni);
        EXPECT_EQ(a[i].TrideniTyp, o[i].Typ);
        EXPECT_EQ(a[i].SysFiltr, o[i].SysFiltr);
        EXPECT_TRUE(a[i].ProTisk);
    }
    EXPECT_EQ(a[2].Konverze, "0=Nový\r1=Hotový");
    EXPECT_EQ(a[2].Skupina, "Základ");
    EXPECT_EQ(a[2].Bublina, "Stav řádku");
    // Both columns pack two properties into one set of flags. Each check also asserts that the
    // other column's pair is off, so a flag mapped to the wrong field is caught.
    EXPECT_TRUE(a[2].Stav && a[2].Barva && !a[2].JeToObrazek && !a[2].ProcPruh);
    EXPECT_TRUE(a[3].JeToObrazek && a[3].ProcPruh && !a[3].Stav && !a[3].Barva);
    // A name from a message that has a GUID goes in as that GUID.
    EXPECT_EQ(a[3].VerejnyNazev, "B24F7317-2850-4E23-84C2-23759E2104BD");
}

TEST_F(Registrace, NestedBrowseLivesInItsPredecessorsGroupUnderItsNode) {
    TplgVychoziNastaveniBrowse& pracovnici = d.Browse[bPracovnici];
    // The browse has no group of its own; naming a predecessor is enough to put it in that
    // browse's group, "Tarvelo". It now takes a position too, 3, which moves the configuration
    // from 3 to 4.
    pracovnici.Predek = bObdobiPlanu;
    pracovnici.Pomocnicek = "Zaměstnanci v období";
    pracovnici.BlobTableName = "QTabBlob";
    // With no attributes the batch writes DefAttrs=NULL, not an empty literal. The fake host keeps
    // the two apart through DefAttrsNULL, which is checked at the end.
    d.Tabulky[tPracovnici]->Atributy.clear();
    Priprav();
    TplgRegistrace r(h, 0, Potvrdi());
    const std::string skript = r.SkriptPrehledu().Skripty[3];
    for (const char* radek : {"\rSET @NazevSysPredek = N'hvw_ObdobiPlanu'\rSET @Soudek = N'Tarvelo'\rSET @Poradi = 3\r",
                              "\rSET @BlobTab = N'QTabBlob'\r", "\rPomocnicek=N'Zaměstnanci v období',\r",
                              "\rDefAttrs=NULL,\r"})
        EXPECT_NE(skript.find(radek), std::string::npos) << radek;

    TplgRegistrace znovu(h, 0, Potvrdi());
    ASSERT_TRUE(znovu.Prehledy());
    // The parent's ID is looked up in TabSoudky while the batch runs, so the batch of the periods
    // browse has to run first. If the parent had no row yet, @IDPredek would stay NULL and the
    // node would end up at the top level.
    EXPECT_EQ(db.Soudky.at("hvw_Pracovnici").IDPredek, db.Soudky.at("hvw_ObdobiPlanu").ID);
    EXPECT_EQ(db.Soudky.at("hvw_planPracConfig").Poradi, 4);
    EXPECT_TRUE(db.Prehledy.at("hvw_Pracovnici").DefAttrsNULL);
}

// ---------------------------------------------------------------- reruns

TEST_F(Registrace, RunningTheInstallationTwiceKeepsOneRowPerBrowseActionAndRelation) {
    Priprav();
    ASSERT_TRUE(Instalace());
    // A full copy of the tables. Comparing it with the state after the second run shows that
    // numbers, actions, relations and messages are updated in place, not added again.
    const MetaDB poPrvni = db;
    ASSERT_TRUE(Instalace());

    ASSERT_EQ(db.Prehledy.size(), 4u);
    for (const auto& [jmeno, prehled] : poPrvni.Prehledy) EXPECT_EQ(db.Prehledy.at(jmeno).Cislo, prehled.Cislo) << jmeno;
    EXPECT_EQ(db.Prehledy.at("hvw_ObdobiPlanu").Cislo, 1);
    EXPECT_EQ(db.Prehledy.at("hvw_planPracConfig").Cislo, 4);
    // The fake keeps view names in lower case, unlike the keys of Prehledy, which keep the case of
    // the definitions. Tests that seed or look up a view must use lower case.
    EXPECT_EQ(db.Views, (std::set<std::string>{"hvw_obdobiplanu", "hvw_rozpis", "hvw_pracovnici", "hvw_planpracconfig"}));

    // Four actions of the periods browse, two of the breakdown, one of the employees,
    // one of the configuration and one on the host's operations browse.
    ASSERT_EQ(db.ExtKom.size(), 9u);
    EXPECT_EQ(db.ExtKom, poPrvni.ExtKom);
    const MetaExtKom& planovani = db.ExtKom.at("{5D554877-3F93-454A-828C-B36ABE50E3E8}");
    // The periods browse is number 1, and its actions refer to 1 + 100000. The configuration is
    // number 4, hence 100004 further down, while the action on the host's browse keeps 11051.
    EXPECT_EQ(planovani.IdBrowse, 100001);
    EXPECT_EQ(planovani.Popis, "Plánování...");
    EXPECT_EQ(planovani.HotKey, 123);
    EXPECT_EQ(db.ExtKom.at("{02E83305-6654-468A-8A27-22852A58BEA9}").IdBrowse, 11051);
    EXPECT_EQ(db.ExtKom.at("{6122E2DD-DD74-4E49-AC92-79498AC5F350}").IdBrowse, 100004);

    EXPECT_EQ(db.Vazby.size(), 6u);
    EXPECT_EQ(db.Vazby, poPrvni.Vazby);
    EXPECT_EQ(db.ExtHlasky, poPrvni.ExtHlasky);
    EXPECT_EQ(db.ExtHlasky.size(), 9u);
    EXPECT_EQ(db.ExtHlasky.at({"69B3748A-4A0D-4FAF-95DA-C5A86EAAF64C", 4}).first, "Zrušiť");

    // The employees browse is in no group; the others keep their places in "Tarvelo".
    ASSERT_EQ(db.Soudky.size(), 3u);
    EXPECT_EQ(db.Soudky.at("hvw_ObdobiPlanu").Poradi, 1);
    EXPECT_EQ(db.Soudky.at("hvw_Rozpis").Poradi, 2);
    EXPECT_EQ(db.Soudky.at("hvw_planPracConfig").Poradi, 3);
    EXPECT_EQ(db.SoudkyPoradi, (std::map<std::string, int>{{"Tarvelo", 1}}));
    EXPECT_EQ(db.SkupinaExt, (std::set<std::string>{"Tarvelo"}));
}

TEST_F(Registrace, GroupKeepsItsPlaceAmongTheHostsGroupsOrGoesLast) {
    Priprav();
    // The two rows stand for browses of the host, so that "Sklad" and "Mzdy" count as used groups
    // and survive the closing DELETE. "Zrušený" gets no such row. The next ID is set to 100 to
    // stay clear of 90 and 91.
    db.Soudky["TabKmenZbozi"] = {.ID = 90, .Soudek = "Sklad"};
    db.Soudky["TabCisZam"] = {.ID = 91, .Soudek = "Mzdy"};
    db.DalsiIDSoudku = 100;
    db.SoudkyPoradi = {{"Sklad", 1}, {"Mzdy", 2}, {"Zrušený", 3}};
    ASSERT_TRUE(Instalace());
    // Not placed yet: after the last one; a group no browse uses any more is removed.
    EXPECT_EQ(db.SoudkyPoradi, (std::map<std::string, int>{{"Sklad", 1}, {"Mzdy", 2}, {"Tarvelo", 4}}));

    db.SoudkyPoradi = {{"Sklad", 1}, {"Tarvelo", 2}, {"Mzdy", 3}};
    // The group now stands at 2, so the offset is 2 - 1 = 1 and the new position 1 + 1 = 2. The
    // neighbours are not renumbered.
    ASSERT_TRUE(Instalace());
    EXPECT_EQ(db.SoudkyPoradi, (std::map<std::string, int>{{"Sklad", 1}, {"Tarvelo", 2}, {"Mzdy", 3}}));
}

// ---------------------------------------------------------------- edge cases

TEST_F(Registrace, BrowseNotInTheDatabaseDropsItsViewAndCreatesNone) {
    d.Browse[bplanPracConfig].Neni_v_DB = true;
    Priprav();
    // A view left by an earlier installation, entered by hand. The batch drops an existing view
    // before it looks at @JeToDBView, so the view goes away even though none is created in its
    // place. The browse row itself is still registered.
    db.Views.insert("hvw_planpracconfig");
    ASSERT_TRUE(Instalace());
    EXPECT_FALSE(db.Views.count("hvw_planpracconfig"));
    EXPECT_TRUE(db.Views.count("hvw_obdobiplanu"));
    EXPECT_EQ(db.Prehledy.at("hvw_planPracConfig").JeToDBView, 0);

    TplgRegistrace r(h, 0, Potvrdi());
    const std::string skript = r.SkriptPrehledu().Skripty[4];
    EXPECT_NE(skript.find("\rSET @JeToDBView = 0\r"), std::string::npos);
}

TEST_F(Registrace, BrowseWithoutGroupNameLeavesItsGroupWithTheRightsOfItsNode) {
    Priprav();
    db.Soudky["hvw_Pracovnici"] = {.ID = 50, .Soudek = "Tarvelo", .Poradi = 4};
    // Node 51 hangs under node 50, which the run removes. It has to survive with no parent. In
    // PravaSoudky the second number is the node, so the two rights on 50 go and the one on 51
    // stays.
    db.Soudky["hvw_Vnoreny"] = {.ID = 51, .Soudek = "Tarvelo", .Poradi = 5, .IDPredek = 50};
    db.DalsiIDSoudku = 60;
    db.PravaSoudky = {{7, 50}, {8, 51}, {9, 50}};
    ASSERT_TRUE(Instalace());
    EXPECT_FALSE(db.Soudky.count("hvw_Pracovnici"));
    EXPECT_EQ(db.Soudky.at("hvw_Vnoreny").IDPredek, std::nullopt);
    EXPECT_EQ(db.PravaSoudky, (std::vector<std::pair<int, int>>{{8, 51}}));
}

TEST_F(Registrace, HotKeyZeroKeepsTheUsersKeyAGivenKeyIsWritten) {
    Priprav();
    ASSERT_TRUE(Instalace());
    EXPECT_EQ(db.ExtKom.at("{A02AA985-6E5F-4FF8-B636-E33A0436718D}").HotKey, 0);  // inserted without a key
    // Both keys are changed as a user would change them. The first action's batch contains
    // ISNULL(NULL,HotKey), which leaves 82; the second contains ISNULL(123,HotKey), which replaces
    // 83 with 123.
    db.ExtKom.at("{A02AA985-6E5F-4FF8-B636-E33A0436718D}").HotKey = 82;
    db.ExtKom.at("{5D554877-3F93-454A-828C-B36ABE50E3E8}").HotKey = 83;
    ASSERT_TRUE(Instalace());
    EXPECT_EQ(db.ExtKom.at("{A02AA985-6E5F-4FF8-B636-E33A0436718D}").HotKey, 82);
    EXPECT_EQ(db.ExtKom.at("{5D554877-3F93-454A-828C-B36ABE50E3E8}").HotKey, 123);
}

TEST_F(Registrace, MessagesGoIntoMergeBatchesOfAtMostThirtyRows) {
    // Three messages with GUIDs: 0, 1 and 4 give 9 rows; each installed library three more.
    struct Pripad {
        int Knihoven;
        std::vector<int> Radku;
    };
    // The cases surround the limit of thirty. No library gives 9 rows; seven give 9 + 21 = 30,
    // exactly one batch; eight give 33, so three rows spill over; thirty-five give 9 + 105 = 114,
    // which is three full batches and 24.
    for (const Pripad& p : {Pripad{0, {9}}, Pripad{7, {30}}, Pripad{8, {30, 3}}, Pripad{35, {30, 30, 30, 24}}}) {
        SCOPED_TRACE(p.Knihoven);
        // Languages loaded in the previous case would otherwise still be there and add to the row
        // count. The fake's files and libraries are cleared for the same reason, and the
        // definitions are built anew.
        ProcessStateFixture::Reset();
        env.fake.Files.clear();
        env.fake.Libraries.clear();
        int pridano = 0;
        for (const int jazyk : GplgJazykyHeliosu) {
            // 0, 1 and 4 are skipped because their texts are built in and already make up the nine
            // base rows. A library for one of them would add no rows and would spoil the
            // arithmetic above.
            if (jazyk <= 1 || jazyk == 4 || pridano == p.Knihoven) continue;
            Jazyk(jazyk, [](uint32_t) { return std::optional<std::string>("x"); });
            ++pridano;
        }
        TplgDefinice dd = plgNoveDefinicePluginu();
        plgPripravDefinice(dd);
        state.Definitions(dd);
        plgPripravJazyky(*h, 4, -1);  // the user works in Slovak
        TplgRegistrace r(h, 0, Potvrdi());
        const TplgSkriptRegistrace s = r.SkriptPrehledu();
        std::vector<int> radku;
        for (size_t i = 0; i < s.Skripty.size(); ++i) {
            // Items come in the user's language: found by their batch.
            if (s.Skripty[i].find("*/\rWITH IMP (") == std::string::npos) continue;
            // The heading stands directly before the first batch of messages. Later batches follow
            // another batch, so the check applies just while no batch has been counted.
            if (radku.empty()) {
                EXPECT_TRUE(s.Polozky[i - 1].ends_with("$INFO$"));  // the section before the first
            }
            int n = 0;
            // Each row names its language column once with " AS Jazyk", and the text of the MERGE
            // around the rows does not contain that phrase, so the number of hits is the number of
            // rows.
            for (size_t k = s.Skripty[i].find(" AS Jazyk"); k != std::string::npos; k = s.Skripty[i].find(" AS Jazyk", k + 1)) ++n;
            radku.push_back(n);
            // The first row loses its CR and "UNION ".
            EXPECT_NE(s.Skripty[i].find(" */\rWITH IMP (GUID, Jazyk, Hlaska, Skupina) AS ( \rSELECT \rCAST("), std::string::npos);
            EXPECT_TRUE(s.Polozky[i].ends_with("$HLASKY$"));
        }
        EXPECT_EQ(radku, p.Radku);
        // The user's language is back.
        EXPECT_EQ(plgNacteneJazyky(), std::vector<std::string>{"4"});
    }
}

TEST_F(Registrace, ThirtyFirstRowStartsASecondBatchOfOne) {
    std::string radky;
    std::vector<std::string> davky;
    for (int i = 1; i <= 31; ++i) {
        // The counter serves as the language number, which keeps the 31 rows distinct although the
        // GUID and text repeat. The last argument is raw SQL that already has its quotes, unlike
        // the text, which is quoted inside.
        radky = plgRadekHlasky(radky, "B24F7317-2850-4E23-84C2-23759E2104BD", i, "Nový", "N'Helios Core'");
        if (i == 30) {
            davky.push_back(plgDavkaHlasek(radky));
            radky.clear();
        }
    }
    davky.push_back(plgDavkaHlasek(radky));
    ASSERT_EQ(davky.size(), 2u);
    // Equality with a batch of one row shows two things: nothing of the first thirty is left after
    // the clear, and the lone row loses its leading "UNION " just as a first row among many does.
    EXPECT_EQ(davky[1], Merge(RadekHlasky(kNovy, 31, "Nový")));
}

TEST_F(Registrace, MessageTextWithApostrophePercentAndLineBreakIsWrittenExactly) {
    const std::string text = "Nový ('hlavní') 100% %s\rdruhý řádek";
    // The library answers a single id and returns nullopt for the others. Its text arrives in the
    // row of kNovy, while the edit message falls back to "Oprava" under the same language. The
    // percent signs would be altered if the text went through a formatting call on its way.
    Jazyk(1033, [&](uint32_t w) { return w == 5000011 ? std::optional<std::string>(text) : std::nullopt; });
    Priprav();
    ASSERT_TRUE(Instalace());
    EXPECT_EQ(db.ExtHlasky.at({"B24F7317-2850-4E23-84C2-23759E2104BD", 1033}).first, text);
    EXPECT_EQ(db.ExtHlasky.at({"E72DC09D-A06D-4712-B44E-40F8D4023DD9", 1033}).first, "Oprava");
    bool nalezeno = false;
    for (const std::string& s : h->ExecTexts())
        nalezeno |= s.find(RadekHlasky(kNovy, 1033, text)) != std::string::npos;
    EXPECT_TRUE(nalezeno);
    // This checks the test's own helper against a hand-written literal. The batch comparison above
    // uses RadekHlasky for the expected side, so an error in its quoting could otherwise go
    // unnoticed.
    EXPECT_NE(RadekHlasky(kNovy, 1033, text).find("N'Nový (''hlavní'') 100% %s\rdruhý řádek' AS Hlaska"), std::string::npos);
}

// A module whose actions the installer must refuse.
class TdmChybneAkce : public TplgAkcePrehledu {
public:
    // Actions are added in the constructor, so creating the module is enough to make them known.
    // This one carries the GUID of the periods browse's "Plánování..." action, and the clash shows
    // up once both browses are in the same registration.
    TdmChybneAkce(const HeliosPtr& h, TplgBrowse b, const TplgEditorClass& e) : TplgAkcePrehledu(h, b, e) {
        PridejAkci("Prvni", "První", [] {}, "{5D554877-3F93-454A-828C-B36ABE50E3E8}");  // the periods' own
    }
    std::string ClassName() const override { return "TdmChybneAkce"; }
};
class TdmNeplatneGUID : public TplgAkcePrehledu {
public:
    TdmNeplatneGUID(const HeliosPtr& h, TplgBrowse b, const TplgEditorClass& e) : TplgAkcePrehledu(h, b, e) {
        // The GUID stops after its second group. Both the action's system name and the class name
        // appear in the error, which is why each test class returns its own ClassName.
        PridejAkci("Druha", "Druhá", [] {}, "{5D554877-3F93-454A}");
    }
    std::string ClassName() const override { return "TdmNeplatneGUID"; }
};

TEST_F(Registrace, DuplicateOrMalformedActionGUIDStopsBeforeAnyBatchRuns) {
    // Definitions refer to a module by its class name as text, so both classes must be registered
    // before a browse is pointed at them below.
    plgRegistrujAkcePrehledu<TdmChybneAkce>("TdmChybneAkce");
    plgRegistrujAkcePrehledu<TdmNeplatneGUID>("TdmNeplatneGUID");
    struct Pripad {
        const char* Trida;
        const char* Chyba;
    };
    for (const Pripad& p : {Pripad{"TdmChybneAkce", "Duplicitni GUID externi akce Prvni - trida TdmChybneAkce !"},
                            Pripad{"TdmNeplatneGUID", "Chybne GUID externi akce Druha - trida TdmNeplatneGUID !"}}) {
        TplgDefinice dd = plgNoveDefinicePluginu();
        dd.Browse[bplanPracConfig].DMAkceClass = TplgAkcePrehleduClass(p.Trida);
        plgPripravDefinice(dd);
        state.Definitions(dd);
        TplgRegistrace r(h, 0, Potvrdi());
        try {
            // This kind of error leaves Prehledy as an exception, not as a false result. Reaching
            // the next line is therefore a failure, and without ADD_FAILURE the test would pass
            // silently.
            r.Prehledy();
            ADD_FAILURE() << p.Chyba;
        } catch (const Error& e) {
            EXPECT_EQ(e.Message(), p.Chyba);
        }
        // The check happens while the batches are being put together, before the dialog. The user
        // sees no list, and no browse is left half registered.
        EXPECT_TRUE(zobrazeno.empty());
        EXPECT_TRUE(h->ExecTexts().empty());
    }
}

TEST_F(Registrace, ExhaustedBrowseNumbersFailTheBatchWithMessage123) {
    Priprav();
    // The fake runs out after two numbers. The two browses that come first take 1 and 2, and the
    // third batch meets its RAISERROR, jumps to the rollback and so undoes its work. The error
    // text reaches chyby through Potvrdi.
    db.MaxCisloPrehledu = 2;
    EXPECT_FALSE(Instalace());
    EXPECT_EQ(chyby, std::vector<std::string>{"Čísla přehledů byla vyčerpána!"});
    // The first two browses are in; the third batch rolled back, nothing after it ran.
    EXPECT_EQ(db.Prehledy.size(), 2u);
    EXPECT_FALSE(db.Prehledy.count("hvw_Pracovnici"));
    EXPECT_FALSE(db.Views.count("hvw_pracovnici"));
}

TEST_F(Registrace, CancelledDialogFailsTheStepAndNothingRuns) {
    Priprav();
    // This callback refuses without running anything, unlike Potvrdi, whose false comes from a
    // failed batch. Building the batches needs no statement on the host, so ExecTexts stays empty.
    TplgRegistrace r(h, 0, [](IHelios&, const std::vector<std::string>&, const std::vector<std::string>&) { return false; });
    EXPECT_TRUE(r.ExterniAtributy());  // nothing to register: no dialog
    EXPECT_FALSE(r.Prehledy());
    EXPECT_TRUE(h->ExecTexts().empty());
}

TEST_F(Registrace, StepTenRunsThroughTheReviewDialog) {
    HeadlessFixture screen;
    ui::Application().OnException = [this](const std::exception& e) { h->ShowError(e.what()); };
    Priprav();
    auto stiskne = [&](const char* tlacitko) {
        // The click has to be arranged before Prehledy is called, because the form is shown inside
        // that call and the test regains control only once it has closed.
        screen.backend.WhenShown("sqAlterForm", [tlacitko](ui::TCustomForm& f) { Driver(f).Click(tlacitko); });
    };
    stiskne("ButtonProvest");
    // Without the third argument the object uses the real review form instead of a callback from
    // the test.
    TplgRegistrace r(h, 0);
    EXPECT_TRUE(r.Prehledy());
    EXPECT_EQ(db.Prehledy.size(), 4u);
    const size_t dosud = h->ExecTexts().size();
    EXPECT_EQ(dosud, 20u);  // every batch, sections included

    stiskne("ButtonStorno");
    TplgRegistrace znovu(h, 0);
    EXPECT_FALSE(znovu.Prehledy());
    // The count is compared with the one from the confirmed run, since the log of the fake host
    // keeps growing through the test. Cancelling must add nothing to it.
    EXPECT_EQ(h->ExecTexts().size(), dosud);
    // The handler captured this fixture, while the application object lives on after it. Clearing
    // it keeps a later test from calling into a destroyed object.
    ui::Application().OnException = nullptr;
}

// ---------------------------------------------------------------- host calls

TEST_F(Registrace, StepTenTalksToTheHostOnceABatchAndOnceMoreForEveryThirtyMessageRows) {
    Priprav();
    // Preparing the definitions may already have talked to the host, so the count starts here. The
    // second half needs no such baseline, because h2 is new and Priprav is not run on it.
    const size_t predtim = h->CallCount();
    TplgRegistrace r(h, 0, Potvrdi());
    ASSERT_TRUE(r.Prehledy());
    const size_t volani = h->CallCount() - predtim;
    // One call per batch; the only reads are the host's code settings some modules load as they are created.
    EXPECT_EQ(h->ExecTexts().size(), 20u);
    for (const std::string& dotaz : h->OpenTexts()) EXPECT_EQ(dotaz, "SELECT * FROM TabHGlob");
    std::printf("step 10 host calls, no language libraries: %zu\n", volani);

    // Every one of the 35 other languages installed: 114 rows, three more MERGE batches.
    ProcessStateFixture::Reset();
    for (const int jazyk : GplgJazykyHeliosu)
        if (jazyk > 1 && jazyk != 4) Jazyk(jazyk, [](uint32_t) { return std::optional<std::string>("x"); });
    // A new host with empty tables makes the two counts comparable: both are first installations.
    // Reading 35 libraries adds no host calls of its own. The difference is the four message
    // batches against one.
    auto h2 = std::make_shared<FakeHelios>();
    MetaDB db2;
    PripojMetaDB(*h2, db2);
    TplgRegistrace r2(h2, 0, Potvrdi());
    ASSERT_TRUE(r2.Prehledy());
    const size_t volani2 = h2->CallCount();
    EXPECT_EQ(volani2, volani + 3);
    EXPECT_EQ(db2.ExtHlasky.size(), 114u);
    std::printf("step 10 host calls, all 38 languages: %zu\n", volani2);
}

// ---------------------------------------------------------------- external attributes

TplgExterniAtribut Atribut(TplgTypExtAtr typ) {
    // A minimal attribute that the tests then vary. Public, with Editovatelny left at its default,
    // it gets visibility "A"; taNVarChar with length 10 becomes NVARCHAR(10) for the column.
    return {.JmenoTabulky = "TabCisZam",
            .JmenoSys = "_Smena",
            .JmenoVerejne = "Směna",
            .JmenoVerejneZkr = "Sm.",
            .Typ = taNVarChar,
            .Delka = 10,
            .Verejny = true,
            .SirkaSloupce = 8,
            .TypExtAtr = typ};
}

TEST_F(Registrace, ExternalAttributeGivesTheExactBatch) {
    TplgExterniAtribut a = Atribut(eaBrowse);
    a.MaskaDisplay = "0";
    a.Editovatelny = vFalse;
    a.Sumovat = true;
    a.ProcentniPruh = true;
    a.Tisknout = true;
    a.Kopirovat = true;
    a.Konverze = "A=Ranní\r\nB=Noční";
    a.Poznamka = "O'Brien";
    a.ExtEd_BrowseID = 100007;
    a.ExtEd_Atr = "Cislo";
    a.ExtEd_PrimaEditace = true;
    a.ExtEd_Podminka = "Aktivni=1";
    a.ExtEd_Zalozka = "Plán";
    // A position of 0 is written as 1 in the batch. The other settings are chosen so that each
    // takes a value different from its default, which would reveal a column written from the wrong
    // field.
    a.ExtEd_Poradi = 0;
    std::vector<TplgDPSN_ExtAttr> dpsn;
    // The procedure that adds the column runs before the attribute is described and gets the full
    // type with its length, while TypAtr stores the bare NVARCHAR. Externi is set on insert and is
    // not among the updated columns. The line break in the conversion stays CR LF, although the
    // batch's own lines end in CR.
    EXPECT_EQ(plgSkriptExterniAtributu(a, dpsn),
              "BEGIN TRANSACTION\r"
              "DECLARE @Externi BIT, @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"
              "SET @Externi = 1\r"
              "SET @DatPorizeni = GETDATE()\r"
              "SET @Autor = N'PlugVorlenPlanPrace'+N' ('+SUSER_SNAME()+N')'\r"
              "IF @Externi = 1\r"
              "BEGIN\r"
              "EXEC dbo.hp_ExterniTabulka N'TabCisZam',N'_Smena',N'NVARCHAR(10)'\r"
              "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
              "END\r"
              "IF EXISTS(SELECT*FROM TabUzivAtr WHERE NazevTabulkySys=N'TabCisZam' AND NazevAtrSys=N'_Smena')\r"
              "UPDATE TabUzivAtr SET\r"
              "NazevAtrVer=N'Směna',\r"
              "NazevAtrVerZkr=N'Sm.',\r"
              "TypAtr=N'NVARCHAR',\r"
              "MaskaAtr=N'0',\r"
              "VerejnyAtr=N'V',\r"
              "SirkaSloupceAtr=8,\r"
              "SumovatAtr=N'A',\r"
              "PoznamkaAtr=N'O''Brien',\r"
              "DefiniceAtr=NULL,\r"
              "ExtEd_BrowseID=100007,\r"
              "ExtEd_Atr=N'Cislo',\r"
              "ExtEd_PrimaEditace=1,\r"
              "ExtEd_Zalozka=N'Plán',\r"
              "ExtEd_Poradi=1,\r"
              "Skupina=N'Tarvelo',\r"
              "ExtEd_Podminka=N'Aktivni=1',\r"
              "ProcPruhAtr=1,\r"
              "BarvaAtr=0,\r"
              "KonverzeAtr=N'A=Ranní\r\nB=Noční',\r"
              "TiskAtr=N'A',\r"
              "BublinaAtr=NULL,\r"
              "StavAtr=0,\r"
              "Kopirovat=1\r"
              "WHERE NazevTabulkySys=N'TabCisZam' AND NazevAtrSys=N'_Smena'\r"
              "ELSE\r"
              "INSERT TabUzivAtr(Externi, NazevTabulkySys, NazevAtrSys, NazevAtrVer, NazevAtrVerZkr,\r"
              "TypAtr, MaskaAtr, VerejnyAtr, SirkaSloupceAtr, SumovatAtr, PoznamkaAtr,\r"
              "DefiniceAtr, ExtEd_BrowseID, ExtEd_Atr, ExtEd_PrimaEditace,\r"
              "ExtEd_Zalozka, ExtEd_Poradi, Skupina, ExtEd_Podminka, ProcPruhAtr,\r"
              "BarvaAtr, KonverzeAtr, TiskAtr, BublinaAtr,StavAtr,Kopirovat)\r"
              "VALUES(@Externi,N'TabCisZam',N'_Smena',N'Směna',N'Sm.',N'NVARCHAR',N'0',N'V',8,N'A',N'O''Brien',NULL,"
              "100007,N'Cislo',1,N'Plán',1,N'Tarvelo',N'Aktivni=1',1,0,N'A=Ranní\r\nB=Noční',N'A',NULL,0,1)\r"
              "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
              "COMMIT\r"
              "RETURN\r"
              "CHYBAROLLBACK:\r"
              "ROLLBACK");
    // The browse is given here by number, so nothing is left to be resolved later. An entry
    // appears when the browse is named by its system name instead.
    EXPECT_TRUE(dpsn.empty());
}

TEST_F(Registrace, ExternalAttributeKindsTypesAndVisibility) {
    // Six apostrophes: two delimit the literal, and the four between them are two doubled ones.
    // The stored value is thus a text of two apostrophes, not an empty one.
    const std::string bezEditoru = "\rExtEd_Atr=N" + std::string(6, '\'') + ",\r";  // the text '' as a literal
    struct Pripad {
        TplgTypExtAtr Druh;
        const char* Editor;
    };
    // ExtEd_BrowseID doubles as the kind of editor: a plain field has NULL and the special editors
    // have negative numbers. The combo box and the browse get 0 here because Atribut gives no
    // browse number.
    for (const Pripad& p : {Pripad{eaNormal, "NULL"}, {eaMemo, "-1"}, {eaComboBox, "0"}, {eaBrowse, "0"},
                            {eaDateTime, "-2"}, {eaTime, "-3"}, {eaFile, "-4"}, {eaDirectory, "-5"},
                            {eaCalcEdit, "-6"}}) {
        std::vector<TplgDPSN_ExtAttr> dpsn;
        const std::string s = plgSkriptExterniAtributu(Atribut(p.Druh), dpsn);
        EXPECT_NE(s.find("\rSET @Externi = 1\r"), std::string::npos) << p.Editor;
        EXPECT_NE(s.find(std::string("\rExtEd_BrowseID=") + p.Editor + ",\r"), std::string::npos) << p.Editor;
        EXPECT_NE(s.find(bezEditoru), std::string::npos) << p.Editor;
    }

    // A user-defined attribute: no column of its own, its definition is the script.
    TplgExterniAtribut u = Atribut(eaUserDef);
    // For this kind the field ExtEd_Atr holds the attribute's definition. It moves to DefiniceAtr,
    // and ExtEd_Atr is written as if no editor were set. The condition and direct editing are set
    // here to show that the batch ignores them.
    u.ExtEd_Atr = "SELECT 1";
    u.ExtEd_Podminka = "X=1";
    u.ExtEd_PrimaEditace = true;
    std::vector<TplgDPSN_ExtAttr> dpsn;
    const std::string s = plgSkriptExterniAtributu(u, dpsn);
    for (const std::string& radek :
         {std::string("\rSET @Externi = 0\r"), std::string("\rDefiniceAtr=N'SELECT 1',\r"),
          std::string("\rExtEd_BrowseID=NULL,\r"), bezEditoru, std::string("\rExtEd_PrimaEditace=0,\r"),
          std::string("\rExtEd_Podminka=NULL,\r")})
        EXPECT_NE(s.find(radek), std::string::npos) << radek;

    struct Typ {
        TplgTypAtributu T;
        uint16_t Delka;
        const char* Text;
    };
    // The length is used for the character type; the others pass 0 and it does not appear. Both
    // numeric types end up as NUMERIC(19,6), whatever precision their names suggest.
    for (const Typ& t : {Typ{taInt, 0, "N'INT'"}, {taVarChar, 30, "N'VARCHAR(30)'"}, {taNumeric_5_2, 0, "N'NUMERIC(19,6)'"},
                         {taNumeric_28_0, 0, "N'NUMERIC(19,6)'"}, {taFloat, 0, "N'FLOAT'"}, {taDateTime, 0, "N'DATETIME'"}}) {
        TplgExterniAtribut a = Atribut(eaNormal);
        a.Typ = t.T;
        a.Delka = t.Delka;
        EXPECT_NE(plgSkriptExterniAtributu(a, dpsn).find(std::string("N'_Smena',") + t.Text + "\r"), std::string::npos)
            << t.Text;
    }

    struct Viditelnost {
        bool Verejny;
        TplgBool Editovatelny;
        const char* Kod;
    };
    // Two settings fold into one letter. A visible attribute is "A" unless editing is explicitly
    // off, which gives "V". A hidden one is "N" unless editing is explicitly on, which gives "E".
    for (const Viditelnost& v : {Viditelnost{true, vDefault, "A"}, {false, vDefault, "N"}, {true, vTrue, "A"},
                                 {false, vTrue, "E"}, {true, vFalse, "V"}, {false, vFalse, "N"}}) {
        TplgExterniAtribut a = Atribut(eaNormal);
        a.Verejny = v.Verejny;
        a.Editovatelny = v.Editovatelny;
        EXPECT_NE(plgSkriptExterniAtributu(a, dpsn).find(std::string("\rVerejnyAtr=N'") + v.Kod + "',\r"),
                  std::string::npos)
            << v.Kod;
    }
}

TEST_F(Registrace, AttributeOfABrowseNamedBySystemNameGetsItsNumberOnceTheBrowseIsRegistered) {
    TplgExterniAtribut k = Atribut(eaBrowse);
    // The browse is named by its system name because its number does not exist until the second
    // step registers it. The first step therefore writes no number and remembers table, attribute
    // and browse.
    k.ExtEd_BrowseDPSN = "hvw_ObdobiPlanu";
    k.ExtEd_Atr = "hvw_ObdobiPlanu.ID";
    TplgExterniAtribut cizi = Atribut(eaBrowse);
    cizi.JmenoSys = "_Neni";
    cizi.ExtEd_BrowseDPSN = "hvw_Neexistuje";
    cizi.ExtEd_Atr = "hvw_Neexistuje.ID";
    TplgExterniAtribut jinde = Atribut(eaNormal);
    jinde.JmenoSys = "_Jinde";
    jinde.Legislativa = {2};
    // The first element is empty and produces no item, and the one limited to legislation 2 is
    // left out too. Of the three entries just _Smena reaches the dialog.
    d.ExterniAtributy = {{}, k, jinde};
    Priprav();

    TplgRegistrace r(h, 0, Potvrdi());
    ASSERT_TRUE(r.ExterniAtributy());
    EXPECT_EQ(zobrazeno.at(0),
              (std::vector<std::string>{"*** Externí atributy ***$INFO$", "Ext.atribut TabCisZam._Smena$EXATR$"}));
    EXPECT_EQ(r.DPSN_ExtAttrs(), (std::vector<TplgDPSN_ExtAttr>{{"TabCisZam", "_Smena", "hvw_ObdobiPlanu"}}));
    EXPECT_EQ(db.UzivAtr.at({"TabCisZam", "_Smena"}).ExtEd_BrowseID, std::nullopt);
    EXPECT_TRUE(db.ExterniSloupce.count({"TabCisZam", "_Smena"}));
    EXPECT_FALSE(db.UzivAtr.count({"TabCisZam", "_Jinde"}));  // another legislation
    // This must be the same object as in the first step, since it holds the remembered triple. The
    // extra batch comes after the browses, when hvw_ObdobiPlanu has number 1, and stores 1 +
    // 100000 as the editor's browse.
    ASSERT_TRUE(r.Prehledy());
    EXPECT_EQ(db.UzivAtr.at({"TabCisZam", "_Smena"}).ExtEd_BrowseID, 100001);
    const std::vector<std::string>& polozky = zobrazeno.at(1);
    ASSERT_GE(polozky.size(), 7u);
    // Item 0 is the heading and items 1 to 4 are the browses, so the section for attributes begins
    // at 5. It is present because the first step left something to resolve; the exact-batch test
    // has no such section.
    EXPECT_EQ(polozky[5], "*** Doplnění přehledů pro uživ. atributy ***$INFO$");
    EXPECT_EQ(polozky[6], "hvw_ObdobiPlanu - _Smena$VIEW$");

    // A browse nobody registered: the lookup's batch raises message 122 and the step fails.
    d.ExterniAtributy = {{}, cizi};
    TplgRegistrace r2(h, 0, Potvrdi());
    ASSERT_TRUE(r2.ExterniAtributy());
    // The first step succeeds, as it cannot yet know whether the name will exist. The failure
    // comes in the second, after the browse batches have run, and the attribute stays registered
    // without a browse number.
    EXPECT_FALSE(r2.Prehledy());
    EXPECT_EQ(chyby, std::vector<std::string>{"Definovaný přehled hvw_Neexistuje nebyl nalezen!"});
    EXPECT_EQ(db.UzivAtr.at({"TabCisZam", "_Neni"}).ExtEd_BrowseID, std::nullopt);
}

TEST_F(Registrace, WithoutOwnScriptTheToolGroupIsLast) {
    Priprav();
    TplgRegistrace r(h, 0, Potvrdi());
    const TplgSkriptRegistrace s = r.SkriptPrehledu();
    // This plug-in has no own installation script.
    EXPECT_EQ(s.Polozky.back(), "Doplnění skupiny$HLASKY$");
}

}  // namespace
}  // namespace plg::test
