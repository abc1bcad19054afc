// The script tool's deployment report and drift check: the report lists
// every batch of the script once, in order, with what the review dialog
// says of it and what it risks; the drift check names each difference and
// answers with its exit status.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/plgFormat.h"
#include "base/plgText.h"
#include "core/plgHlasky.h"
#include "definitions/pdtDefinice.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tools/KatalogSnimek.h"
#include "tests/support/ProcessState.h"
#include "tests/support/SpatneSnimky.h"
#include "tools/InstalacniSkript.h"
#include "tools/PrehledZmen.h"

namespace plg::test {
namespace {

// Gives the tests fake services, a process state whose definitions can be swapped, and a headless
// screen. A test that wants other definitions has to set them through stav before calling
// Nainstalovana, because the installation builds its database from the definitions in force at
// that moment.
struct DeploymentReport : ::testing::Test {
    ServicesFixture env;
    ProcessStateFixture stav;
    HeadlessFixture obrazovka;

    // Installs quietly into a fresh simulated database and hands back the snapshot by value. The
    // database ends with the call, so a test may change the snapshot's Schema without disturbing
    // another step.
    SnimekKatalogu Nainstalovana() {
        InstalaceDB db;
        TichaInstalace(db, 0);
        return SnimekZDatabaze(db, 0x0D0013F4);
    }
};

// The plug-in's definitions with one object of every kind the engine
// compares: computed columns, a foreign key, two indexes, table triggers, a
// procedure and a function.
TplgDefinice VsechnyDruhy() {
    // Works on a local set and returns it; nothing is in force until the caller passes it to the
    // process state. ZmenVseco looks up the names added here in the live schema, so renaming one
    // means changing both functions and the expected statements in the test.
    TplgDefinice d = plgNoveDefinicePluginu();
    TplgTabulkaDef* t = d.Tabulka(tPlanPrace);
    // Two computed columns, because each meets a different fate in ZmenVseco: Dvakrat stays but
    // gets another expression, Trikrat is removed altogether.
    t->Atributy.push_back({.JmenoSys = "Dvakrat", .Typ = taNumeric_19_6, .Pocitany = "Mnozstvi*2",
                           .JmenoVerejne = "Dvakrát"});
    t->Atributy.push_back({.JmenoSys = "Trikrat", .Typ = taNumeric_19_6, .Pocitany = "Mnozstvi*3",
                           .JmenoVerejne = "Třikrát"});
    // The columns are found by name among those the plug-in already defines. If PuvMnozstvi were
    // renamed there, the loop would pass over it silently, and the check that ZmenVseco switches
    // off would not exist.
    for (TplgAtributTabulky& a : t->Atributy) {
        if (a.JmenoSys == "IDObdobi") a.ForeignKey = "QTabObdobiPlanu(ID)";
        if (a.JmenoSys == "PuvMnozstvi") a.CHECK = "PuvMnozstvi >= 0";
    }
    // Of these two indexes the first later turns up under another name and the second is missing,
    // which gives two separate findings.
    t->Constraints.push_back({.JmenoSys = "IX__QTabPlanPrace__IDZam", .Typ = coIndex, .Atributy = "IDZam"});
    t->Constraints.push_back({.JmenoSys = "IX__QTabPlanPrace__IDPrikaz", .Typ = coIndex, .Atributy = "IDPrikaz"});
    // This trigger is later both changed and disabled, while the one on QTabObdobiPlanu below is
    // deleted.
    t->DefiniceTriggeru = "CREATE TRIGGER tr_QTabPlanPrace ON QTabPlanPrace FOR INSERT AS\r\nSET NOCOUNT ON";
    d.Tabulka(tObdobiPlanu)->DefiniceTriggeru = "CREATE TRIGGER tr_QTabObdobiPlanu ON QTabObdobiPlanu FOR UPDATE AS\r\nSET NOCOUNT ON";
    // A copy, so that the edits below leave the definition of QTabPlanPracConfig as it was.
    TplgTabulkaDef archiv = *d.Tabulka(tPlanPracConfig);
    // The identifier is the position the table is about to take, which is the size before the
    // append: with N tables at 0 to N-1 the new one gets N. The line therefore has to stand before
    // the push_back.
    archiv.SelfIdent = static_cast<TplgTabulka>(d.Tabulky.size());
    archiv.JmenoSys = "QTabPlanPracArchiv";
    // The original's follow-up statement inserts a row into QTabPlanPracConfig by name, as the
    // missing-table case further down shows. Carried over, it would fill the wrong table.
    archiv.AfterCreateTable.clear();
    // An append may move the stored definitions, so the pointer t is not used past this point.
    d.Tabulky.push_back(archiv);
    // The live copy of this procedure will say SELECT 1 instead of SELECT 2, and the function
    // below will be absent.
    d.UlozeneProcedury.push_back({.Text = "CREATE PROCEDURE dbo.ep_PlanPrace AS\r\nSELECT 2"});
    d.UzivatelskeFunkce.push_back({.Text = "CREATE FUNCTION dbo.ef_PlanPrace() RETURNS INT AS BEGIN RETURN 1 END"});
    return d;
}

// One live difference of every kind the engine repairs.
void ZmenVseco(ModelDatabaze& db) {
    // A defined column missing in the database; the report answers it with an ADD, which carries
    // no warning.
    std::erase_if(db.Tabulka("QTabObdobiPlanu")->Sloupce, [](const ModelSloupec& s) { return s.Jmeno == "Zmenil"; });
    ModelTabulka* plan = db.Tabulka("QTabPlanPrace");
    // The row count ends up in the texts: 500 here gives the warning "(500 řádků)" and the larger
    // part of the 501 rows in the summary.
    plan->PocetRadku = 500;
    // The extra column goes in before any pointer to a column is taken, because push_back may move
    // the columns and leave such a pointer dangling.
    plan->Sloupce.push_back({.Jmeno = "Navic", .Typ = "int"});
    ModelSloupec* mnozstvi = plan->Sloupec("Mnozstvi");
    // NUMERIC(10,2) in the database against NUMERIC(19,6) in the definition; the test expects
    // exactly this pair as the description.
    mnozstvi->Presnost = 10;
    mnozstvi->Scale = 2;
    // The definition multiplies by 2. A computed column with another expression is expected as
    // three descriptions, the messages 143, 144 and 145, all filled in with its name.
    plan->Sloupec("Dvakrat")->Pocitany = "([Mnozstvi]*(3))";
    std::erase_if(plan->Sloupce, [](const ModelSloupec& s) { return s.Jmeno == "Trikrat"; });
    std::erase_if(db.Moduly, [](const ModelModul& m) { return m.Jmeno == "tr_QTabObdobiPlanu"; });
    // The definition asks for Norma >0, so the live text differs by the equals sign alone.
    db.NajdiOmezeni("CK__QTabObdobiPlanu__Norma")->Text = "([Norma]>=(0))";
    db.NajdiOmezeni("CK__QTabPlanPrace__PuvMnozstvi")->Vypnuto = true;
    std::erase_if(db.Omezeni, [](const ModelOmezeni& o) { return o.Jmeno == "DF__QTabPlanPrace__DatPorizeni"; });
    // Another type under the column's default: the default makes way for the ALTER.
    plan->Sloupec("Autor")->Typ = "varchar";
    // A check that no definition knows, so it counts as surplus.
    db.Omezeni.push_back({.Id = db.NoveId(), .Jmeno = "CK__QTabPlanPrace__IDZam", .Druh = DruhOmezeni::Check,
                          .Tabulka = "QTabPlanPrace", .Sloupce = {"IDZam"}, .Text = "([IDZam]>(0))"});
    // Identity lost: only a rebuild of the table gives it back, its rows kept.
    db.Tabulka("QTabPlanPracConfig")->Sloupec("ID")->Identita = false;
    // A single row, to bring out the singular "1 řádek" in the warning and to lift the summary's
    // total from 500 to 501.
    db.Tabulka("QTabPlanPracConfig")->PocetRadku = 1;
    for (ModelOmezeni& o : db.Omezeni)
        if (o.Druh == DruhOmezeni::ForeignKey) o.Vypnuto = true;
    // One index is missing and the other keeps its columns under a foreign name. Both cases are
    // needed, since a wrong name is a different finding from a missing index.
    std::erase_if(db.Indexy, [](const ModelIndex& i) { return i.Jmeno == "IX__QTabPlanPrace__IDPrikaz"; });
    for (ModelIndex& i : db.Indexy)
        if (i.Jmeno == "IX__QTabPlanPrace__IDZam") i.Jmeno = "IX_Stary";
    ModelModul* trigger = db.Modul("tr_QTabPlanPrace");
    // The text differs only in OFF instead of ON, and the trigger is disabled as well, so one
    // trigger yields two kinds of change.
    trigger->Text = "CREATE TRIGGER tr_QTabPlanPrace ON QTabPlanPrace FOR INSERT AS\r\nSET NOCOUNT OFF";
    trigger->Vypnuto = true;
    db.Moduly.push_back({.Id = db.NoveId(), .Jmeno = "et_Navic", .Druh = "TR", .Tabulka = "QTabPlanPrace",
                         .Text = "CREATE TRIGGER et_Navic ON QTabPlanPrace FOR INSERT AS SET NOCOUNT ON"});
    db.Modul("ep_PlanPrace")->Text = "CREATE PROCEDURE dbo.ep_PlanPrace AS\r\nSELECT 1";
    std::erase_if(db.Moduly, [](const ModelModul& m) { return m.Jmeno == "ef_PlanPrace"; });
    // Constraints are kept in one list for the whole database and point to their table by name.
    // Removing only the table would leave its constraints behind without an owner. Erasing tables
    // also moves the remaining ones, so the pointer plan must not be used after this.
    std::erase_if(db.Tabulky, [](const ModelTabulka& t) { return t.Jmeno == "QTabPlanPracArchiv"; });
    std::erase_if(db.Omezeni, [](const ModelOmezeni& o) { return o.Tabulka == "QTabPlanPracArchiv"; });
}

// ---------------------------------------------------------------- reading the page back

struct Stranka {
    std::vector<std::string> Prikazy;             // every <pre class="prikaz">, in order
    // The tests read the cells by position: [1] the table and object, [2] the description, [3] the
    // risk or an empty text, [4] the command.
    std::vector<std::vector<std::string>> Radky;  // the cells of the batch table's rows
};

// The content is the text of the node and everything inside it, with entities already resolved, so
// it compares directly with the raw command. libxml2 allocates it for the caller, who has to free
// it; a null result becomes an empty string.
std::string TextUzlu(xmlNode* n) {
    xmlChar* t = xmlNodeGetContent(n);
    std::string s = t ? reinterpret_cast<const char*>(t) : "";
    xmlFree(t);
    return s;
}

// Compares the whole attribute, so an element with two classes, such as "prikaz dlouhy", does not
// match. A missing attribute comes back as null and gives false. The value is a copy and must be
// freed.
bool MaTridu(xmlNode* n, const char* trida) {
    xmlChar* c = xmlGetProp(n, reinterpret_cast<const xmlChar*>("class"));
    const bool ano = c && std::string(reinterpret_cast<const char*>(c)) == trida;
    xmlFree(c);
    return ano;
}

// The type is tested first, so that text and comment nodes drop out before their name is looked
// at. The name is the local one, which is why the page's XHTML namespace does not matter here.
bool Je(xmlNode* n, const char* jmeno) {
    return n->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(n->name)) == jmeno;
}

// Walks siblings in the loop and children by recursion, which collects commands and rows in
// document order. The order matters, because the test pairs them with the script's batches by
// index.
void Projdi(xmlNode* n, Stranka& s, bool vTabulce) {
    for (; n; n = n->next) {
        if (Je(n, "pre") && MaTridu(n, "prikaz")) s.Prikazy.push_back(TextUzlu(n));
        // The flag is passed by value: it holds for the rows inside the tbody and for later
        // siblings at the same level, and the caller's copy stays unchanged. A heading row in
        // front of the tbody is therefore not collected.
        if (Je(n, "tbody")) vTabulce = true;
        if (vTabulce && Je(n, "tr")) {
            // Takes direct td children only; whitespace text nodes between the cells would
            // otherwise shift the positions.
            std::vector<std::string> bunky;
            for (xmlNode* td = n->children; td; td = td->next)
                if (Je(td, "td")) bunky.push_back(TextUzlu(td));
            s.Radky.push_back(bunky);
        }
        Projdi(n->children, s, vTabulce);
    }
}

// The page read by an XML parser, which refuses anything not well formed.
Stranka Precti(const std::string& html) {
    // Network access is off and the parser prints nothing, so a malformed page shows itself solely
    // by the null document.
    xmlDocPtr doc = xmlReadMemory(html.data(), static_cast<int>(html.size()), "zprava.html", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // An EXPECT, because ASSERT needs a function returning void. The empty page returned below
    // then makes the callers' size checks fail too.
    EXPECT_NE(doc, nullptr) << "not well formed";
    Stranka s;
    if (!doc) return s;
    Projdi(xmlDocGetRootElement(doc), s, false);
    xmlFreeDoc(doc);
    return s;
}

// A batch as the page shows it: line breaks as LF, control characters as their pictures.
std::string NaStrance(std::string s) {
    // CRLF has to go first: "a\r\nb" becomes "a\nb". With the single CR replaced first, the same
    // text would end up with two line breaks.
    s = StringReplaceAll(StringReplaceAll(s, "\r\n", "\n"), "\r", "\n");
    std::string r;
    for (char c : s) {
        // The picture of control character c is U+2400 + c, in UTF-8 E2 90 and 80 + c; 0x01
        // becomes E2 90 81. The cast to unsigned keeps the bytes of accented letters, which are
        // negative in a signed char, from passing as control characters.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') r += std::string("\xE2\x90") + static_cast<char>(0x80 + c);
        else r += c;
    }
    return r;
}

// The batches of a script the tool wrote: between the header line and each "GO".
std::vector<std::string> DavkySkriptu(const std::string& skript) {
    std::vector<std::string> davky;
    // Skips the header line. Without any line break npos + 1 wraps to 0 and reading starts at the
    // beginning.
    size_t od = skript.find('\n') + 1;
    while (od < skript.size()) {
        while (skript.compare(od, 16, "-- CAN LOSE DATA") == 0) od = skript.find('\n', od) + 1;
        // The line break before GO belongs to the separator, not to the batch. For
        // "h\nA\nGO\nB\nGO\n" the search starts at 2 and finds 3, giving "A"; it goes on at 3 + 4
        // = 7, finds 8 and gives "B". Text without a closing GO is left out.
        const size_t konec = skript.find("\nGO\n", od);
        if (konec == std::string::npos) break;
        davky.push_back(skript.substr(od, konec - od));
        od = konec + 4;
    }
    return davky;
}

// Builds the script and the report from the same snapshot text by two separate calls and demands
// the same batches in the same order. The script serves as the expected value, so the long list of
// commands need not be written out here.
TEST_F(DeploymentReport, ListsEveryBatchOnceWithItsKindAndWhatItRisks) {
    TplgDefinice d = VsechnyDruhy();
    // Has to precede the installation; otherwise the snapshot would lack the extra objects and
    // ZmenVseco would look for them in vain.
    stav.Definitions(d);
    SnimekKatalogu s = Nainstalovana();
    ZmenVseco(s.Schema);
    // Both tools get the written form, so whatever the writing or reading of a snapshot lost would
    // be missing from the report too.
    const std::string text = ZapisSnimek(s);

    const PrehledNasazeni p = PrehledZeSnimku(text, "helios.txt");
    // A snapshot that could not be read has no batches worth comparing, so the test stops here.
    ASSERT_EQ(p.Prubeh.Chyba, "");
    const std::string html = ZpravaHtml(p);
    // Left in the build tree to be looked at in a browser.
    std::ofstream(PLG_BUILD_DIR "/zprava_vsechny_druhy.html", std::ios::binary) << html;

    const Stranka stranka = Precti(html);
    std::vector<std::string> ocekavane;
    for (const std::string& d : DavkySkriptu(SkriptZeSnimku(text, "helios.txt"))) ocekavane.push_back(NaStrance(d));
    // These size checks are fatal, because the code below uses one index for the commands, the
    // rows and the expected batches.
    ASSERT_EQ(stranka.Prikazy.size(), ocekavane.size());
    for (size_t i = 0; i < ocekavane.size(); ++i) EXPECT_EQ(stranka.Prikazy[i], ocekavane[i]) << "batch " << i + 1;
    ASSERT_EQ(stranka.Radky.size(), ocekavane.size());

    // Every kind of change is there, as the review dialog describes it.
    std::vector<std::string> popisy;
    // A row with another number of cells is skipped rather than read past its end. The
    // descriptions of the batches in p are added as well, so an expected text may come from either
    // source.
    for (const auto& r : stranka.Radky)
        if (r.size() == 5) popisy.push_back(r[2]);
    for (const ZmenaNasazeni& z : p.Davky) popisy.push_back(DruhZmeny(z));
    const std::string ocekavanePopisy[] = {
        plgHlaska(142), plgHlaska(141), plgHlaska(146), "NUMERIC(10,2) NOT NULL -> NUMERIC(19,6) NOT NULL",
        Format(plgHlaska(143), {"Dvakrat", "Dvakrat"}), Format(plgHlaska(144), {"Dvakrat", "Dvakrat"}),
        Format(plgHlaska(145), {"Dvakrat", "Dvakrat"}), plgHlaska(149), plgHlaska(150), plgHlaska(151),
        plgHlaska(148), plgHlaska(140), plgHlaska(147), plgHlaska(161), plgHlaska(160), plgHlaska(159), plgHlaska(158),
        plgHlaska(17), plgHlaska(162), plgHlaska(154), plgHlaska(155), plgHlaska(156), plgHlaska(37), plgHlaska(38),
        "Zrušení před změnou atributu Autor", "Obnovení po změně atributu Autor",
        "INT NOT NULL -> INT IDENTITY(1,1) NOT NULL", "Přestavba tabulky"};
    for (const std::string& o : ocekavanePopisy)
        EXPECT_NE(std::find(popisy.begin(), popisy.end(), o), popisy.end()) << o;

    // What can lose data says so, with the rows the snapshot counted.
    auto radek = [&](std::string_view prikaz) -> std::vector<std::string> {
        // Finds the row through the command's position in the expected batches, and the command
        // must match in full.
        for (size_t i = 0; i < ocekavane.size(); ++i)
            if (ocekavane[i] == prikaz) return stranka.Radky[i];
        ADD_FAILURE() << "no row for " << prikaz;
        // Five empty cells let the callers index the result even after the failure has been
        // recorded.
        return {"", "", "", "", ""};
    };
    // The first cell is compared with itself, which leaves it out of the check; the other four are
    // spelled out.
    EXPECT_EQ(radek("ALTER TABLE QTabPlanPrace DROP COLUMN Navic"),
              (std::vector<std::string>{radek("ALTER TABLE QTabPlanPrace DROP COLUMN Navic")[0], "QTabPlanPrace / Navic",
                                        plgHlaska(146), "\xE2\x9A\xA0 může ztratit data (500 řádků)",
                                        "ALTER TABLE QTabPlanPrace DROP COLUMN Navic"}));
    const auto prestavba = std::find_if(p.Davky.begin(), p.Davky.end(),
                                        [](const ZmenaNasazeni& z) { return DruhZmeny(z) == "Přestavba tabulky"; });
    ASSERT_NE(prestavba, p.Davky.end());
    // Uses the batch's position in p.Davky as the row number, so it relies on the page keeping
    // that order.
    EXPECT_EQ(stranka.Radky[static_cast<size_t>(prestavba - p.Davky.begin())][3],
              "\xE2\x9A\xA0 může ztratit data (1 řádek)");
    // A dropped trigger loses code, not the rows' values.
    EXPECT_EQ(radek("DROP TRIGGER dbo.et_Navic")[3], "\xE2\x9A\xA0 může ztratit data");
    EXPECT_EQ(radek("ALTER TABLE QTabObdobiPlanu ADD Zmenil NVARCHAR(128) NULL")[3], "");

    const std::string souhrn = SouhrnZpravy(p);
    EXPECT_TRUE(souhrn.starts_with(std::to_string(ocekavane.size()) + " batches, ")) << souhrn;
    // The dropped column's table and the rebuilt one.
    EXPECT_NE(souhrn.find("(501 rows at stake)"), std::string::npos) << souhrn;
}

TEST_F(DeploymentReport, StaysWellFormedForTextsWithMarkupAndControlCharacters) {
    // The name holds what markup must escape and the character U+0001, which XML 1.0 does not
    // allow even as a reference. Hence the picture expected in its place.
    InstalaceDB db("Hel<i>os & \"spol\"\x01");
    const PrehledNasazeni p = PrehledInstalace(db, 0, "a <fresh> & \"new\" database");
    const std::string html = ZpravaHtml(p);
    const Stranka s = Precti(html);
    EXPECT_EQ(s.Prikazy.size(), p.Davky.size());
    EXPECT_NE(html.find("Hel&lt;i&gt;os &amp; &quot;spol&quot;\xE2\x90\x81"), std::string::npos);
    // Looks at the first "http" on the page, which has to be the XHTML namespace itself.
    EXPECT_EQ(html.find("http"), html.find("http://www.w3.org/1999/xhtml")) << "an outside asset";
}

// ---------------------------------------------------------------- drift

struct Kontrola {
    // Starts outside the three answers the tests know, 0 for no difference, 1 for differences and
    // 2 for an unreadable snapshot.
    int Stav = -1;
    std::string Vystup, Chyby;
};

// Catches both streams in memory, so a test can tell the differences, which go to the output, from
// errors.
Kontrola Zkontroluj(const std::string& snimek) {
    std::ostringstream out, err;
    Kontrola k;
    k.Stav = KontrolaSnimku(snimek, "helios.txt", out, err);
    k.Vystup = out.str();
    k.Chyby = err.str();
    return k;
}

TEST_F(DeploymentReport, DriftCheckAfterAnInstallationPrintsNothingAndAnswersZero) {
    const Kontrola k = Zkontroluj(ZapisSnimek(Nainstalovana()));
    EXPECT_EQ(k.Stav, 0);
    EXPECT_EQ(k.Vystup, "");
    EXPECT_EQ(k.Chyby, "");
}

TEST_F(DeploymentReport, DriftCheckOfOneChangePrintsItsLinesAndAnswersOne) {
    // Installed once; the cases work on copies, so no change carries over to the next one.
    const SnimekKatalogu nainstalovana = Nainstalovana();
    // The expected output is the complete text, so an extra line fails the case as well. A batch
    // of several lines is printed on one line with spaces between. A check with another text gives
    // two lines: the replacement, and the live code inside a comment.
    const struct {
        const char* Nazev;
        std::function<void(SnimekKatalogu&)> Zmena;
        std::string Vystup;
    } pripady[] = {
        {"chybejici sloupec",
         [](SnimekKatalogu& s) {
             std::erase_if(s.Schema.Tabulka("QTabObdobiPlanu")->Sloupce,
                           [](const ModelSloupec& c) { return c.Jmeno == "Zmenil"; });
         },
         "QTabObdobiPlanu / Zmenil: Atribut tohoto názvu v tabulce chybí: "
         "ALTER TABLE QTabObdobiPlanu ADD Zmenil NVARCHAR(128) NULL\n"},
        {"prebyvajici sloupec",
         [](SnimekKatalogu& s) { s.Schema.Tabulka("QTabPlanPrace")->Sloupce.push_back({.Jmeno = "Navic", .Typ = "int"}); },
         "QTabPlanPrace / Navic: Atribut tohoto názvu v tabulce přebývá: ALTER TABLE QTabPlanPrace DROP COLUMN Navic\n"},
        {"jiny typ",
         [](SnimekKatalogu& s) {
             ModelSloupec* c = s.Schema.Tabulka("QTabPlanPrace")->Sloupec("Mnozstvi");
             c->Presnost = 10;
             c->Scale = 2;
         },
         "QTabPlanPrace / Mnozstvi: NUMERIC(10,2) NOT NULL -> NUMERIC(19,6) NOT NULL: "
         "ALTER TABLE QTabPlanPrace ALTER COLUMN Mnozstvi NUMERIC(19,6) NOT NULL\n"},
        {"check s jinym textem",
         [](SnimekKatalogu& s) { s.Schema.NajdiOmezeni("CK__QTabObdobiPlanu__Norma")->Text = "([Norma]>=(0))"; },
         "QTabObdobiPlanu / CK__QTabObdobiPlanu__Norma: Omezení tohoto názvu se v databázi změnilo: "
         "ALTER TABLE QTabObdobiPlanu DROP CONSTRAINT CK__QTabObdobiPlanu__Norma "
         "ALTER TABLE QTabObdobiPlanu ADD CONSTRAINT CK__QTabObdobiPlanu__Norma CHECK (Norma >0)\n"
         "QTabObdobiPlanu / CK__QTabObdobiPlanu__Norma: Omezení tohoto názvu se v databázi změnilo (kód v DB): "
         "/* ALTER TABLE QTabObdobiPlanu ADD CONSTRAINT CK__QTabObdobiPlanu__Norma CHECK (([Norma]>=(0))) */\n"},
        {"vypnuty check", [](SnimekKatalogu& s) { s.Schema.NajdiOmezeni("CK__QTabPlanPracConfig__Norma")->Vypnuto = true; },
         "QTabPlanPracConfig / CK__QTabPlanPracConfig__Norma: Omezení je v databází vypnuto: "
         "ALTER TABLE QTabPlanPracConfig WITH CHECK CHECK CONSTRAINT CK__QTabPlanPracConfig__Norma\n"},
        {"chybejici default",
         [](SnimekKatalogu& s) {
             std::erase_if(s.Schema.Omezeni, [](const ModelOmezeni& o) { return o.Jmeno == "DF__QTabPlanPrace__Autor"; });
         },
         "QTabPlanPrace / DF__QTabPlanPrace__Autor: Omezení tohoto názvu v databázi chybí: "
         "ALTER TABLE QTabPlanPrace ADD CONSTRAINT DF__QTabPlanPrace__Autor DEFAULT SUSER_SNAME() FOR Autor\n"},
        {"prebyvajici trigger",
         [](SnimekKatalogu& s) {
             s.Schema.Moduly.push_back({.Id = 9000, .Jmeno = "et_Navic", .Druh = "TR", .Tabulka = "QTabPlanPrace",
                                        .Text = "CREATE TRIGGER et_Navic ON QTabPlanPrace FOR INSERT AS SET NOCOUNT ON"});
         },
         "QTabPlanPrace / et_Navic: Trigger v databázi přebývá: DROP TRIGGER dbo.et_Navic\n"},
        {"chybejici tabulka",
         [](SnimekKatalogu& s) {
             std::erase_if(s.Schema.Tabulky, [](const ModelTabulka& t) { return t.Jmeno == "QTabPlanPracConfig"; });
             std::erase_if(s.Schema.Omezeni, [](const ModelOmezeni& o) { return o.Tabulka == "QTabPlanPracConfig"; });
         },
         "QTabPlanPracConfig: Uvedené tabulky v databázi chybí.: SET XACT_ABORT ON BEGIN TRANSACTION "
         "CREATE TABLE dbo.QTabPlanPracConfig( ID INT IDENTITY NOT NULL, Norma NUMERIC(19,6) NOT NULL, "
         "CONSTRAINT PK__QTabPlanPracConfig__ID PRIMARY KEY(ID), CONSTRAINT CK__QTabPlanPracConfig__Norma CHECK(Norma >0)) "
         "insert into QTabPlanPracConfig (Norma) values (40) COMMIT TRANSACTION SET XACT_ABORT OFF\n"},
        {"starsi verze",
         [](SnimekKatalogu& s) {
             // Both fields are changed because they are reported separately: the older version in
             // one line and the unfinished installation, marked by ZmenyOK = 0, in another.
             s.Zaznamy[0].Verze = "010020050210";
             s.Zaznamy[0].ZmenyOK = 0;
         },
         "TabPluginInfo: nainstalovaná verze 010020050210, definice 020020210212\n"
         "TabPluginInfo: poslední instalace verze 010020050210 nebyla dokončena\n"},
    };
    for (const auto& p : pripady) {
        // Names the case in a failure message, since the checks below are the same lines for all
        // of them.
        SCOPED_TRACE(p.Nazev);
        SnimekKatalogu s = nainstalovana;
        p.Zmena(s);
        const Kontrola k = Zkontroluj(ZapisSnimek(s));
        EXPECT_EQ(k.Stav, 1);
        EXPECT_EQ(k.Vystup, p.Vystup);
        EXPECT_EQ(k.Chyby, "");
    }
}

TEST_F(DeploymentReport, DriftCheckOfABadSnapshotAnswersTwoWithTheReadersError) {
    // The damaged snapshots carry the error expected of them. The check prefixes it with the file
    // name it was given, writes it to the error stream and leaves the output empty.
    for (const SpatnySnimek& p : SpatneSnimky()) {
        const Kontrola k = Zkontroluj(p.Text);
        EXPECT_EQ(k.Stav, 2) << p.Chyba;
        EXPECT_EQ(k.Vystup, "");
        EXPECT_EQ(k.Chyby, "helios.txt, " + p.Chyba + "\n");
    }
}

}  // namespace
}  // namespace plg::test
