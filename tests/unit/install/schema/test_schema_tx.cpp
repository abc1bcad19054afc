// The reconciliation kind by kind: each row a live catalogue (as the reader
// hands it over), a change of the synthetic definitions, and the exact
// statements with their positions and descriptions
// (position|table|item|description|statement).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/plgFormat.h"
#include "base/plgText.h"
#include "core/plgAplikace.h"
#include "install/schema/plgNormalizace.h"
#include "install/schema/plgSchemaKroky.h"
#include "tests/support/DefPomoc.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ProcessState.h"
#include "tests/support/SchemaPomoc.h"

namespace plg {
namespace {

// These are the numbers under which SetTabulka and TplgDefinice::Tabulka find QTabMeny, QTabVse
// and QTabBezKlice in the synthetic definitions. If tables are inserted before them there, these
// numbers must move too, or the cases run against other tables. SetTabulka(0) stands for no table
// and closes the open one.
constexpr int tMeny = 5, tVse = 6, tBezKlice = 7;

using test::Zaznamy;

// One fresh installation check per case: synthetic definitions, a fake server and a Tx over both.
// Records pile up inside a Tx, so cases that compare the complete list of records each build their
// own fixture.
struct TxFixture {
    // The change runs on a fresh copy of the definitions before they are validated, published to
    // the process state and given to the Tx, so everything built afterwards sees the changed ones.
    // It must leave them valid: a message from ChybaDefinic fails the test, though the body still
    // runs on. An empty function is skipped.
    explicit TxFixture(const std::function<void(TplgDefinice&)>& zmena = {}) {
        d = test::SyntetickeDefinice();
        if (zmena) zmena(d);
        EXPECT_EQ(test::ChybaDefinic(d), "");
        stav.Definitions(d);
        // The false means that one database is checked and statements come out bare. Tests of the
        // USE and EXEC wrapping build their own Tx with true and borrow the host and the
        // definitions from here.
        tx = std::make_unique<Tx>(*host, false, "Helios", d, 0);
    }
    // Members are built from the top down and destroyed from the bottom up. The process-wide
    // fixtures therefore stand before the Tx is made and outlive it, and tx, being last, goes
    // before the host and the definitions it was made from.
    test::ProcessStateFixture stav;
    test::ServicesFixture env;
    test::HeadlessFixture headless;
    std::shared_ptr<test::FakeHelios> host = std::make_shared<test::FakeHelios>();
    TplgDefinice d;
    std::unique_ptr<Tx> tx;
};

// ---------------------------------------------------------------- columns

TplgSloupecDB S(const char* jmeno, const char* typ, int prec, bool nullable, int scale = 0, int xprec = 0,
                const char* pocitany = "", bool identita = false) {
    // Tabulka stays empty because a live column belongs to the table opened by the preceding
    // SetTabulka. The computed text comes after scale and xprec, so a computed column has to spell
    // out both, as in S("Pocitany1", "int", 10, true, 0, 0, "([Kod])").
    return {.Tabulka = "", .Jmeno = jmeno, .Typ = typ, .Identita = identita, .Nullable = nullable, .Prec = prec,
            .XPrec = xprec, .Scale = scale, .Pocitany = pocitany};
}

// QTabMeny as installed.
std::vector<TplgSloupecDB> Meny() { return {S("Kod", "nvarchar", 3, false), S("Nazev", "nvarchar", 40, true)}; }

// Zive is the catalogue's complete list of the table's columns, so a column left out of it counts
// as missing. An empty Ocekavane demands that nothing at all is recorded. The server version
// matters because the comparison of computed texts depends on it.
struct PripadSloupcu {
    const char* Nazev;
    int Tabulka;
    std::vector<TplgSloupecDB> Zive;
    std::vector<std::string> Ocekavane;
    int32_t VerzeSQL = 0x0D0013F4;
};

// The live columns go in one by one between SetTabulka(table) and SetTabulka(0). Differences of a
// column that is there are recorded in Kontrola, and described columns that no live one met are
// added on closing.
TEST(SchemaTx, Sloupce) {
    // This is QTabVse exactly as described, which the case VsechnyTypySouhlasi proves by recording
    // nothing; the other QTabVse cases each spoil one thing in a copy. Texts give their length in
    // characters with -1 for MAX, and the computed column has the brackets the server adds,
    // ([Cena]*(2)) for Cena*2.
    std::vector<TplgSloupecDB> vse = {
        S("ID", "int", 10, false, 0, 10, "", true), S("Kod", "nvarchar", 20, false), S("Stav", "int", 10, false, 0, 10),
        S("Cena", "numeric", 19, false, 6, 19),    S("Popis", "nvarchar", -1, true),  S("Mena", "nvarchar", 3, true),
        S("Platnost", "datetime", 23, false, 3, 23), S("Aktivni", "bit", 1, false, 0, 1), S("Obrazek", "image", 2147483647, true),
        S("Kratky", "char", 2, true),              S("Velky", "bigint", 19, true, 0, 19), S("Cas", "time", 16, true, 7, 16),
        S("Pomer", "float", 53, true, 0, 53),      S("Data", "varbinary", -1, true),  S("Autor", "nvarchar", 128, false),
        S("Celkem", "numeric", 38, true, 6, 38, "([Cena]*(2))")};
    // The shared list is captured by reference but copied before the erase, so one case cannot
    // spoil the list for the next. The name is compared with its case, and a misspelt one removes
    // nothing.
    auto bez = [&](const char* jmeno) {
        auto v = vse;
        std::erase_if(v, [&](const TplgSloupecDB& s) { return std::string(s.Jmeno) == jmeno; });
        return v;
    };
    // The list is taken by value, so the surplus column is appended to a copy. It lands at the
    // end, where no described column stands.
    auto plus = [&](std::vector<TplgSloupecDB> v, TplgSloupecDB s) {
        v.push_back(s);
        return v;
    };
    // Reversing the columns shows that live and described ones are paired by name and not by their
    // order.
    auto obracene = [](std::vector<TplgSloupecDB> v) {
        std::reverse(v.begin(), v.end());
        return v;
    };
    // This flips the flag instead of setting it. Kod is NOT NULL in the full list, so after
    // nullable(vse, "Kod") the live one allows NULL and the change reads NULL -> NOT NULL.
    auto nullable = [](std::vector<TplgSloupecDB> v, const char* jmeno) {
        for (TplgSloupecDB& s : v)
            if (s.Jmeno == jmeno) s.Nullable = !s.Nullable;
        return v;
    };
    // The leading number is the place in the block: 0 for altering or adding a column, 1 for a
    // drop, 2 for adding a computed column, 3 for dropping one. A computed column cannot be
    // altered, so a difference gives a drop and an add, followed by the database's own code inside
    // a comment. That code is empty, leaving two blanks after AS, when the live column was an
    // ordinary one. With version 0x08000000 the server's brackets count, so ([Cena]*(2)) no longer
    // equals Cena*2. A name from the catalogue is bracketed with its ] doubled: x]; becomes [x]];.
    const std::vector<PripadSloupcu> pripady = {
        {"SloupceVOpacnemPoradiSeNajdou", tVse, obracene(nullable(vse, "Kod")),
         {"0|QTabVse|Kod|NVARCHAR(20) NULL -> NVARCHAR(20) NOT NULL|ALTER TABLE QTabVse ALTER COLUMN Kod NVARCHAR(20) NOT NULL"}},
        {"JinaVelikostPismenJeTenSamSloupec", tMeny, {S("KOD", "NVARCHAR", 3, false), S("nazev", "nvarchar", 40, true)}, {}},
        {"JenNullability", tMeny, {S("Kod", "nvarchar", 3, false), S("Nazev", "nvarchar", 40, false)},
         {"0|QTabMeny|Nazev|NVARCHAR(40) NOT NULL -> NVARCHAR(40) NULL|ALTER TABLE QTabMeny ALTER COLUMN Nazev NVARCHAR(40) NULL"}},
        {"VsechnyTypySouhlasi", tVse, vse, {}},
        {"PocitanySeZavorkamiServeruJeStejny", tVse, bez("Celkem"),
         {"2|QTabVse|Celkem|Počítaný atribut tohoto názvu v tabulce chybí|ALTER TABLE QTabVse ADD Celkem AS Cena*2"}},
        {"PredSQL2005JenVelikostPismen", tVse, vse,
         {"3|QTabVse|Celkem|Změna počítaného atributu Celkem -> Celkem (smazání)|ALTER TABLE QTabVse DROP COLUMN Celkem",
          "2|QTabVse|Celkem|Změna počítaného atributu Celkem -> Celkem (přidání)|ALTER TABLE QTabVse ADD Celkem AS Cena*2",
          "2|QTabVse|Celkem|Změna počítaného atributu Celkem -> Celkem (kód v DB)|/* ALTER TABLE QTabVse ADD Celkem AS ([Cena]*(2)) */"},
         0x08000000},
        {"ChybejiciNotNullSloupecSDefaultem", tVse, bez("Stav"),
         {"0|QTabVse|Stav|Atribut tohoto názvu v tabulce chybí|ALTER TABLE QTabVse ADD Stav INT NOT NULL CONSTRAINT "
          "DF__QTabVse__Stav DEFAULT 1"}},
        {"NvarcharMaxSouhlasiAZmenaNaMax", tMeny, {S("Kod", "nvarchar", 3, false), S("Nazev", "nvarchar", -1, true)},
         {"0|QTabMeny|Nazev|NVARCHAR(MAX) NULL -> NVARCHAR(40) NULL|ALTER TABLE QTabMeny ALTER COLUMN Nazev NVARCHAR(40) NULL"}},
        {"SloupecJenVPrehleduPrebyva", tVse, plus(vse, S("JenVPrehledu", "int", 10, true, 0, 10)),
         {"1|QTabVse|JenVPrehledu|Atribut tohoto názvu v tabulce přebývá|ALTER TABLE QTabVse DROP COLUMN JenVPrehledu"}},
        {"ObycejnyMistoPocitaneho", tVse, plus(bez("Celkem"), S("Celkem", "numeric", 19, true, 6, 19)),
         {"3|QTabVse|Celkem|Změna počítaného atributu Celkem -> Celkem (smazání)|ALTER TABLE QTabVse DROP COLUMN Celkem",
          "2|QTabVse|Celkem|Změna počítaného atributu Celkem -> Celkem (přidání)|ALTER TABLE QTabVse ADD Celkem AS Cena*2",
          "2|QTabVse|Celkem|Změna počítaného atributu Celkem -> Celkem (kód v DB)|/* ALTER TABLE QTabVse ADD Celkem AS  */"}},
        {"PocitanyMistoObycejneho", tMeny, {S("Kod", "nvarchar", 3, false), S("Nazev", "nvarchar", 40, true, 0, 0, "([Kod])")},
         {"3|QTabMeny|Nazev|Změna počítaného atributu Nazev -> Nazev (smazání)|ALTER TABLE QTabMeny DROP COLUMN Nazev",
          "2|QTabMeny|Nazev|Změna počítaného atributu Nazev -> Nazev (přidání)|ALTER TABLE QTabMeny ADD Nazev NVARCHAR(40) NULL"}},
        {"JmenoZKataloguJenVZavorkach", tMeny, plus(Meny(), S("x]; DROP TABLE QTabMeny--", "int", 10, true)),
         {"1|QTabMeny|x]; DROP TABLE QTabMeny--|Atribut tohoto názvu v tabulce přebývá|ALTER TABLE QTabMeny DROP COLUMN "
          "[x]]; DROP TABLE QTabMeny--]"}},
    };
    for (const PripadSloupcu& p : pripady) {
        SCOPED_TRACE(p.Nazev);
        TxFixture fx;
        // The version is set after the Tx is built and still takes effect, since it is read from
        // the host during the check. It has to be in place before the first Kontrola.
        fx.host->SQLServerVersion = p.VerzeSQL;
        fx.tx->SetTabulka(p.Tabulka);
        for (const TplgSloupecDB& s : p.Zive) fx.tx->Kontrola(s);
        // Closing the table is what adds the missing columns. Without it the case
        // ChybejiciNotNullSloupecSDefaultem would record nothing for Stav.
        fx.tx->SetTabulka(0);
        EXPECT_EQ(Zaznamy(*fx.tx), p.Ocekavane);
    }
}

// A position decides where a statement is put in the block, not when it is recorded. Position 3
// goes to the very front and 1 right behind those, so both kinds come out in reverse; 0 follows in
// order of arrival and 2 goes to the end. Navic1 is recorded before Navic2 but dropped after it.
// Computed columns leave first and come last because SQL Server refuses to alter or drop a column
// that a computed one uses.
TEST(SchemaTx, PoradiBlokuVXSL) {
    TxFixture fx;
    fx.tx->SetTabulka(tMeny);
    fx.tx->Kontrola(S("Kod", "nvarchar", 5, false));                        // alter, position 0
    fx.tx->Kontrola(S("Navic1", "int", 10, true));                          // drop, position 1
    fx.tx->Kontrola(S("Pocitany1", "int", 10, true, 0, 0, "([Kod])"));      // drop computed, position 3
    fx.tx->Kontrola(S("Navic2", "int", 10, true));
    fx.tx->Kontrola(S("Pocitany2", "int", 10, true, 0, 0, "([Kod])"));
    // Opening another table closes the one before it. That is when the missing Nazev of QTabMeny
    // is added, so x[5] stands ahead of the additions to QTabVse.
    fx.tx->SetTabulka(tVse);
    fx.tx->Kontrola(S("ID", "int", 10, false, 0, 10, "", true));
    fx.tx->SetTabulka(0);  // QTabVse's other columns are added, Celkem at the end
    // The two computed drops make up the front part, and the plain drops are put behind it.
    EXPECT_EQ(fx.tx->IndexZacatek(), 2);
    // The end part holds one statement, the added Celkem. Statements of position 0 are inserted
    // before it, which is why it stays last whatever is recorded afterwards.
    EXPECT_EQ(fx.tx->IndexKonec(), 1);
    const std::vector<std::string>& x = fx.tx->XSL();
    // Two computed drops, two plain drops, the change of Kod with the added Nazev, then QTabVse:
    // of its 16 columns ID is live and Celkem is computed, which leaves 14 ordinary additions, and
    // Celkem closes the block.
    ASSERT_EQ(x.size(), 2u + 2u + 2u + 14u + 1u);
    EXPECT_EQ(x[0], "ALTER TABLE QTabMeny DROP COLUMN Pocitany2");
    EXPECT_EQ(x[1], "ALTER TABLE QTabMeny DROP COLUMN Pocitany1");
    EXPECT_EQ(x[2], "ALTER TABLE QTabMeny DROP COLUMN Navic2");
    EXPECT_EQ(x[3], "ALTER TABLE QTabMeny DROP COLUMN Navic1");
    EXPECT_EQ(x[4], "ALTER TABLE QTabMeny ALTER COLUMN Kod NVARCHAR(3) NOT NULL");
    EXPECT_EQ(x[5], "ALTER TABLE QTabMeny ADD Nazev NVARCHAR(40) NULL");
    // SQL Server does not add a NOT NULL column to a table with rows unless a default fills it.
    // Kod is described without one, so a helper default with an empty text is created with the
    // column and dropped again in the same statement, leaving no constraint behind.
    EXPECT_EQ(x[6], "ALTER TABLE QTabVse ADD Kod NVARCHAR(20) NOT NULL CONSTRAINT DF__QTabVse____HeliosPom DEFAULT ''\r"
                    "ALTER TABLE QTabVse DROP CONSTRAINT DF__QTabVse____HeliosPom");
    EXPECT_EQ(x.back(), "ALTER TABLE QTabVse ADD Celkem AS Cena*2");
    // The tree has the same statements under table and item.
    ASSERT_EQ(fx.tx->FSL_Tab().Tabulky.size(), 2u);
    EXPECT_EQ(fx.tx->FSL_Tab().Tabulky[0].Nazev, "QTabMeny");
    // Kod is the first item of the tree although its statement is fifth in the block. The
    // positions rearrange the block and leave the tree as it is.
    EXPECT_EQ(fx.tx->FSL_Tab().Tabulky[0].Polozky[0].Nazev, "Kod");
    EXPECT_EQ(fx.tx->FSL_Tab().Tabulky[0].Polozky[0].Zmeny[0],
              (TsqZmena{"NVARCHAR(5) NOT NULL -> NVARCHAR(3) NOT NULL", x[4]}));
}

// ---------------------------------------------------------------- constraints

TSeznamOmezeni Om(std::vector<std::tuple<const char*, const char*, const char*, int>> radky) {
    // The order of the values changes here: a row is written as name, text, table, off, while the
    // list keeps the name and then text, off, table.
    TSeznamOmezeni s;
    for (auto& [jmeno, text, tabulka, vypnuto] : radky) s.push_back({jmeno, {text, vypnuto, tabulka}});
    return s;
}

// The live defaults and checks of the synthetic tables as the server keeps them.
std::vector<std::tuple<const char*, const char*, const char*, int>> Omezeni() {
    // The texts have the server's form: columns in square brackets, constants in round ones, a
    // range as two comparisons and an IN list as a chain of OR running backwards. Every one of
    // them equals its definition, as VseSouhlasi shows. The rows are grouped by table and not
    // sorted by name, so the check has to cope with an unsorted list.
    return {{"CK__QTabVse__Cena", "([Cena]>=(0) AND [Cena]<=(1000))", "QTabVse", 0},
            {"CK__QTabVse__Rozsah", "([Cena]>=(0) AND [Stav]<>(0))", "QTabVse", 0},
            {"CK__QTabVse__Stav", "([Stav]=(3) OR [Stav]=(2) OR [Stav]=(1))", "QTabVse", 0},
            {"DF__QTabVse__Aktivni", "((1))", "QTabVse", 0},
            {"DF__QTabVse__Autor", "(suser_sname())", "QTabVse", 0},
            {"DF__QTabVse__Cena", "((0.0))", "QTabVse", 0},
            {"DF__QTabVse__Platnost", "(getdate())", "QTabVse", 0},
            {"DF__QTabVse__Stav", "((1))", "QTabVse", 0},
            {"CK__QTabObdobiPlanu__Norma", "([Norma]>(0))", "QTabObdobiPlanu", 0},
            {"DF__QTabObdobiPlanu__Autor", "(suser_sname())", "QTabObdobiPlanu", 0},
            {"DF__QTabObdobiPlanu__DatPorizeni", "(getdate())", "QTabObdobiPlanu", 0},
            {"DF__QTabPlanPrace__Autor", "(suser_sname())", "QTabPlanPrace", 0},
            {"DF__QTabPlanPrace__DatPorizeni", "(getdate())", "QTabPlanPrace", 0},
            {"CK__QTabPlanPracConfig__Norma", "([Norma]>(0))", "QTabPlanPracConfig", 0}};
}

// A case can move either side: Zmena alters the definitions and Zive alters the rows of the
// catalogue. An empty function leaves its side alone, so a case with both empty and no expected
// records checks full agreement.
struct PripadOmezeni {
    const char* Nazev;
    std::function<void(TplgDefinice&)> Zmena;
    std::function<void(std::vector<std::tuple<const char*, const char*, const char*, int>>&)> Zive;
    std::vector<std::string> Ocekavane;
    int32_t VerzeSQL = 0x0D0013F4;
};

// The result is a function that rewrites one row of the catalogue and keeps its table. It holds
// the bare pointers, so the name and text must outlive its call, as literals do. A name that is
// not in the list changes nothing, and the case then fails only by its expected records.
auto Nahrad(const char* jmeno, const char* text, int vypnuto = 0) {
    return [=](std::vector<std::tuple<const char*, const char*, const char*, int>>& v) {
        for (auto& r : v)
            if (std::string(std::get<0>(r)) == jmeno) r = {jmeno, text, std::get<2>(r), vypnuto};
    };
}

TEST(SchemaTx, DefaultyAChecky) {
    auto checkStav = [](const char* check) {
        // Atributy[2] is the column Stav and Atributy[3], used further below, is Cena. Both go by
        // the order of the columns in the synthetic QTabVse.
        return [=](TplgDefinice& d) { d.Tabulka(tVse)->Atributy[2].CHECK = check; };
    };
    const std::vector<PripadOmezeni> pripady = {
        {"VseSouhlasi", {}, {}, {}},
        {"INSeTremiHodnotamiBezeZmeny", checkStav("IN (3, 1, 2)"), {}, {}},
        {"INSeCtyrmiHodnotamiSeZmenil", checkStav("IN (1,2,3,4)"), {},
         {"0|QTabVse|CK__QTabVse__Stav|Omezení tohoto názvu se v databázi změnilo|ALTER TABLE QTabVse DROP CONSTRAINT "
          "CK__QTabVse__Stav \rALTER TABLE QTabVse ADD CONSTRAINT CK__QTabVse__Stav CHECK (Stav IN (1,2,3,4))",
          "0|QTabVse|CK__QTabVse__Stav|Omezení tohoto názvu se v databázi změnilo (kód v DB)|/* ALTER TABLE QTabVse ADD "
          "CONSTRAINT CK__QTabVse__Stav CHECK (([Stav]=(3) OR [Stav]=(2) OR [Stav]=(1))) */"}},
        {"INSJinouHodnotou", checkStav("IN(1,2,4)"), {},
         {"0|QTabVse|CK__QTabVse__Stav|Omezení tohoto názvu se v databázi změnilo|ALTER TABLE QTabVse DROP CONSTRAINT "
          "CK__QTabVse__Stav \rALTER TABLE QTabVse ADD CONSTRAINT CK__QTabVse__Stav CHECK (Stav IN(1,2,4))",
          "0|QTabVse|CK__QTabVse__Stav|Omezení tohoto názvu se v databázi změnilo (kód v DB)|/* ALTER TABLE QTabVse ADD "
          "CONSTRAINT CK__QTabVse__Stav CHECK (([Stav]=(3) OR [Stav]=(2) OR [Stav]=(1))) */"}},
        {"FormyPredSQL2005",
         {},
         [](auto& v) {
             // The same conditions as an older server writes them: constants without round
             // brackets, defaults in a single pair and the operators in lower case. Together with
             // version 0x08000000 they must all count as unchanged. The two kinds of default left
             // out here, getdate() and suser_sname(), keep their usual text.
             for (auto [jmeno, text] : std::vector<std::pair<const char*, const char*>>{
                      {"CK__QTabVse__Stav", "([Stav] = 3 or [Stav] = 2 or [Stav] = 1)"},
                      {"CK__QTabVse__Cena", "([Cena] >= 0 and [Cena] <= 1000)"},
                      {"CK__QTabVse__Rozsah", "([Cena] >= 0 and [Stav] <> 0)"},
                      {"DF__QTabVse__Aktivni", "(1)"},
                      {"DF__QTabVse__Cena", "(0.0)"},
                      {"DF__QTabVse__Stav", "(1)"},
                      {"CK__QTabObdobiPlanu__Norma", "([Norma] > 0)"},
                      {"CK__QTabPlanPracConfig__Norma", "([Norma] > 0)"}})
                 Nahrad(jmeno, text)(v);
         },
         {},
         0x08000000},
        {"BETWEENZmeneny", [](TplgDefinice& d) { d.Tabulka(tVse)->Atributy[3].CHECK = "BETWEEN 0 AND 999"; }, {},
         {"0|QTabVse|CK__QTabVse__Cena|Omezení tohoto názvu se v databázi změnilo|ALTER TABLE QTabVse DROP CONSTRAINT "
          "CK__QTabVse__Cena \rALTER TABLE QTabVse ADD CONSTRAINT CK__QTabVse__Cena CHECK (Cena BETWEEN 0 AND 999)",
          "0|QTabVse|CK__QTabVse__Cena|Omezení tohoto názvu se v databázi změnilo (kód v DB)|/* ALTER TABLE QTabVse ADD "
          "CONSTRAINT CK__QTabVse__Cena CHECK (([Cena]>=(0) AND [Cena]<=(1000))) */"}},
        {"VypnutyCheckBezeZmenyZapnout", {}, Nahrad("CK__QTabVse__Rozsah", "([Cena]>=(0) AND [Stav]<>(0))", 1),
         {"0|QTabVse|CK__QTabVse__Rozsah|Omezení je v databází vypnuto|ALTER TABLE QTabVse WITH CHECK CHECK CONSTRAINT "
          "CK__QTabVse__Rozsah"}},
        {"ZmenenyDefault", {}, Nahrad("DF__QTabVse__Platnost", "(getutcdate())"),
         {"0|QTabVse|DF__QTabVse__Platnost|Omezení tohoto názvu se v databázi změnilo|ALTER TABLE QTabVse DROP CONSTRAINT "
          "DF__QTabVse__Platnost \rALTER TABLE QTabVse ADD CONSTRAINT DF__QTabVse__Platnost DEFAULT GETDATE() FOR Platnost",
          "0|QTabVse|DF__QTabVse__Platnost|Omezení tohoto názvu se v databázi změnilo (kód v DB)|/* ALTER TABLE QTabVse ADD "
          "CONSTRAINT DF__QTabVse__Platnost DEFAULT (getutcdate()) FOR Platnost */"}},
        {"KomentarZKataloguNeukonci", {}, Nahrad("DF__QTabVse__Platnost", "(1 /* */ DROP TABLE x /*)"),
         {"0|QTabVse|DF__QTabVse__Platnost|Omezení tohoto názvu se v databázi změnilo|ALTER TABLE QTabVse DROP CONSTRAINT "
          "DF__QTabVse__Platnost \rALTER TABLE QTabVse ADD CONSTRAINT DF__QTabVse__Platnost DEFAULT GETDATE() FOR Platnost",
          "0|QTabVse|DF__QTabVse__Platnost|Omezení tohoto názvu se v databázi změnilo (kód v DB)|/* ALTER TABLE QTabVse ADD "
          "CONSTRAINT DF__QTabVse__Platnost DEFAULT (1 / * * / DROP TABLE x / *) FOR Platnost */"}},
        {"ChybiAPrebyva",
         {},
         [](auto& v) {
             // The described default disappears and one with a suffix takes its place on the same
             // column. Names are compared whole, so this gives one missing and one surplus
             // constraint, not a change.
             std::erase_if(v, [](auto& r) { return std::string(std::get<0>(r)) == "DF__QTabVse__Aktivni"; });
             v.push_back({"DF__QTabVse__Aktivni__5A2B", "((0))", "QTabVse", 0});
             v.push_back({"CK_bez_vlastnika", "([x]>(0))", "", 0});
         },
         {"1|??????|CK_bez_vlastnika|Omezení tohoto názvu v databázi přebývá|",
          "0|QTabVse|DF__QTabVse__Aktivni|Omezení tohoto názvu v databázi chybí|ALTER TABLE QTabVse ADD CONSTRAINT "
          "DF__QTabVse__Aktivni DEFAULT 1 FOR Aktivni",
          "1|QTabVse|DF__QTabVse__Aktivni__5A2B|Omezení tohoto názvu v databázi přebývá|ALTER TABLE QTabVse DROP "
          "CONSTRAINT DF__QTabVse__Aktivni__5A2B"}},
    };
    for (const PripadOmezeni& p : pripady) {
        SCOPED_TRACE(p.Nazev);
        TxFixture fx(p.Zmena);
        fx.host->SQLServerVersion = p.VerzeSQL;
        // The rows are made anew for every case, so what Zive rewrites does not reach the next
        // one.
        auto zive = Omezeni();
        // Calling an empty std::function would throw std::bad_function_call, so cases that leave
        // the catalogue alone are skipped here.
        if (p.Zive) p.Zive(zive);
        fx.tx->KontrolujDefaultyChecky(Om(zive));
        EXPECT_EQ(Zaznamy(*fx.tx), p.Ocekavane);
    }
}

// Statements of several tables come in the order of the constraints'
// upper-case names whatever order and case the catalogue gives them in,
// and the same when a surplus constraint sends the check the sorting way.
TEST(SchemaTx, ChangedConstraintsOfSeveralTablesGoInTheOrderOfTheirNames) {
    // Expected in the order CK__QTABOBDOBIPLANU__NORMA, CK__QTABVSE__ROZSAH,
    // DF__QTABVSE__PLATNOST. The fourth record belongs to the third constraint, since a changed
    // text also writes down the database's code.
    const std::vector<std::string> ocekavane = {
        "0|QTabObdobiPlanu|CK__QTabObdobiPlanu__Norma|Omezení je v databází vypnuto|ALTER TABLE QTabObdobiPlanu WITH "
        "CHECK CHECK CONSTRAINT CK__QTabObdobiPlanu__Norma",
        "0|QTabVse|CK__QTabVse__Rozsah|Omezení je v databází vypnuto|ALTER TABLE QTabVse WITH CHECK CHECK CONSTRAINT "
        "CK__QTabVse__Rozsah",
        "0|QTabVse|DF__QTabVse__Platnost|Omezení tohoto názvu se v databázi změnilo|ALTER TABLE QTabVse DROP CONSTRAINT "
        "DF__QTabVse__Platnost \rALTER TABLE QTabVse ADD CONSTRAINT DF__QTabVse__Platnost DEFAULT GETDATE() FOR Platnost",
        "0|QTabVse|DF__QTabVse__Platnost|Omezení tohoto názvu se v databázi změnilo (kód v DB)|/* ALTER TABLE QTabVse ADD "
        "CONSTRAINT DF__QTabVse__Platnost DEFAULT (getutcdate()) FOR Platnost */"};
    // Three differences in two tables: two checks switched off with their text unchanged and one
    // default with another text. They are applied in an order other than the expected one, and the
    // rows themselves start with QTabVse.
    auto zmenene = [] {
        auto v = Omezeni();
        Nahrad("CK__QTabVse__Rozsah", "([Cena]>=(0) AND [Stav]<>(0))", 1)(v);
        Nahrad("DF__QTabVse__Platnost", "(getutcdate())")(v);
        Nahrad("CK__QTabObdobiPlanu__Norma", "([Norma]>(0))", 1)(v);
        return v;
    };
    // Names kept alive for the rows that point at them.
    std::vector<std::string> mala;
    // All names but that of the changed default are put in lower case. The expected statements are
    // the same as for the original spelling, so a switched-off check is enabled under its
    // described name and not under the catalogue's.
    auto malymi = [&](std::vector<std::tuple<const char*, const char*, const char*, int>> v) {
        // The rows keep pointers into these strings, and a reallocation could move the characters
        // of short ones. Reserving the full count first keeps the pointers valid, which holds for
        // a single call of this lambda; a second call would grow the vector again.
        mala.reserve(v.size());
        for (auto& r : v)
            if (std::string(std::get<0>(r)) != "DF__QTabVse__Platnost") {
                mala.push_back(LowerCase(std::get<0>(r)));
                std::get<0>(r) = mala.back().c_str();
            }
        return v;
    };
    auto obracene = [](std::vector<std::tuple<const char*, const char*, const char*, int>> v) {
        std::reverse(v.begin(), v.end());
        return v;
    };
    // The surplus check sits on QTabMeny, and N sorts before an underscore, so CK_Navic precedes
    // every described CK__ name. This variant is run on the reversed list.
    auto sNavic = zmenene();
    sNavic.push_back({"CK_Navic", "([x]>(0))", "QTabMeny", 0});
    auto ocekavaneSNavic = ocekavane;
    // The surplus one sorts first, but the merge writes the pair it looks ahead to before it.
    ocekavaneSNavic.insert(ocekavaneSNavic.begin() + 1,
                           "1|QTabMeny|CK_Navic|Omezení tohoto názvu v databázi přebývá|ALTER TABLE QTabMeny DROP "
                           "CONSTRAINT CK_Navic");
    const std::vector<std::tuple<const char*, std::vector<std::tuple<const char*, const char*, const char*, int>>,
                                 std::vector<std::string>>>
        pripady = {{"in table order", zmenene(), ocekavane},
                   {"reversed", obracene(zmenene()), ocekavane},
                   {"reversed in lower case", obracene(malymi(zmenene())), ocekavane},
                   {"with a surplus constraint", obracene(sNavic), ocekavaneSNavic}};
    // Each order of the catalogue gets a new Tx; the records of a previous one would otherwise
    // stand in front of the expected ones.
    for (const auto& [nazev, zive, cekane] : pripady) {
        SCOPED_TRACE(nazev);
        TxFixture fx;
        fx.tx->KontrolujDefaultyChecky(Om(zive));
        EXPECT_EQ(Zaznamy(*fx.tx), cekane);
    }
}

// Adding a column writes its default in the same statement, as in ADD Stav INT NOT NULL CONSTRAINT
// DF__QTabVse__Stav DEFAULT 1. The constraint check that follows must know that and add the checks
// alone, because a second default on a column is an error in SQL Server.
TEST(SchemaTx, DefaultPridanySeSloupcemSeNepridaPodruhe) {
    TxFixture fx;
    fx.tx->SetTabulka(tVse);
    fx.tx->SetTabulka(0);  // every column of QTabVse missing
    // The columns' own records end here. What the constraint check adds is read from this index
    // on.
    const size_t pocet = fx.tx->Zaznamy().size();
    auto zive = Omezeni();
    // With its rows gone, all eight defaults and checks of QTabVse look missing in the catalogue.
    // Five are defaults that came with their columns, so three checks remain to be added. The
    // other tables keep their rows and add no records.
    std::erase_if(zive, [](auto& r) { return std::string(std::get<2>(r)) == "QTabVse"; });
    fx.tx->KontrolujDefaultyChecky(Om(zive));
    std::vector<std::string> pridane;
    for (size_t i = pocet; i < fx.tx->Zaznamy().size(); ++i) pridane.push_back(fx.tx->Zaznamy()[i].Polozka);
    EXPECT_EQ(pridane, (std::vector<std::string>{"CK__QTabVse__Cena", "CK__QTabVse__Rozsah", "CK__QTabVse__Stav"}));
}

// The live keys the definitions do not know go in the order of their
// upper-case names (keys alike only after sixteen bytes, one a prefix of
// another, a short one), those of one name in the catalogue's order.
TEST(SchemaTx, PrebyvajiciKliceVPoradiJmen) {
    TxFixture fx;
    // A surplus key on QTabMeny. Its text is empty because keys are compared by name and table.
    auto navic = [](const char* jmeno) { return std::tuple<const char*, const char*, const char*, int>{jmeno, "", "QTabMeny", 0}; };
    // The seven described keys are all present among the surplus ones, so nothing is added and the
    // records consist of drops. The surplus names are mixed in both order and case, to make the
    // sorting show.
    fx.tx->KontrolujOmezeni_PK_UQ(Om({navic("UQ__QTabMeny__Kod__B"), {"PK__QTabMeny__Kod", "", "QTabMeny", 0},
                                      navic("uq__qtabmeny__kod__a2"), {"PK__QTabVse__ID", "", "QTabVse", 0},
                                      navic("UQ__QTabMeny__Kod"), {"UQ__QTabVse__Kod", "", "QTabVse", 0},
                                      navic("Uq__QTabMeny__Kod__b"), {"PK__QTabObdobiPlanu__ID", "", "QTabObdobiPlanu", 0},
                                      navic("UQ"), {"PK__QTabPlanPrace__ID", "", "QTabPlanPrace", 0},
                                      navic("UQ__QTabMeny__Kod__A"),
                                      {"UQ__QTabPlanPrace__IDObdobi__IDZam__IDPrikaz__Doklad__Alt", "", "QTabPlanPrace", 0},
                                      {"PK__QTabPlanPracConfig__ID", "", "QTabPlanPracConfig", 0}}));
    std::vector<std::string> zruseno;
    for (const Tx::TZaznam& z : fx.tx->Zaznamy()) {
        // The drop uses the catalogue's own spelling of the name, even where the sorting went by
        // the upper-case form.
        EXPECT_EQ(z.Prikaz, "ALTER TABLE QTabMeny DROP CONSTRAINT " + z.Polozka);
        zruseno.push_back(z.Polozka);
    }
    // A shorter name goes before a longer one that begins with it, so UQ is first and
    // UQ__QTabMeny__Kod precedes its continuations. The last two are equal in upper case and stay
    // in the order in which the catalogue listed them.
    EXPECT_EQ(zruseno, (std::vector<std::string>{"UQ", "UQ__QTabMeny__Kod", "UQ__QTabMeny__Kod__A", "uq__qtabmeny__kod__a2",
                                                 "UQ__QTabMeny__Kod__B", "Uq__QTabMeny__Kod__b"}));
}

TEST(SchemaTx, KliceACiziKlice) {
    TxFixture fx;
    // Three things differ from the definitions. The key of QTabVse is in lower case, which must
    // not matter; UQ__QTabVse__Kod sits on another table; and the primary key of QTabPlanPrace is
    // not there at all.
    TSeznamOmezeni klice = Om({{"PK__QTabMeny__Kod", "", "QTabMeny", 0},
                               {"pk__qtabvse__id", "", "QTabVse", 0},
                               {"UQ__QTabVse__Kod", "", "QTabJina", 0},
                               {"PK__QTabObdobiPlanu__ID", "", "QTabObdobiPlanu", 0},
                               {"UQ__QTabPlanPrace__IDObdobi__IDZam__IDPrikaz__Doklad__Alt", "", "QTabPlanPrace", 0},
                               {"PK__QTabPlanPracConfig__ID", "", "QTabPlanPracConfig", 0}});
    fx.tx->KontrolujOmezeni_PK_UQ(klice);
    // A described key found on a foreign table is not accepted: it is added to its own table and
    // dropped from the other. The drop is recorded after the addition, but its position 1 puts it
    // first in the block, so the name is free by the time it is used again.
    EXPECT_EQ(Zaznamy(*fx.tx),
              (std::vector<std::string>{
                  "0|QTabPlanPrace|PK__QTabPlanPrace__ID|Omezení tohoto názvu v databázi chybí|ALTER TABLE QTabPlanPrace "
                  "ADD CONSTRAINT PK__QTabPlanPrace__ID PRIMARY KEY (ID)",
                  "0|QTabVse|UQ__QTabVse__Kod|Omezení tohoto názvu v databázi chybí|ALTER TABLE QTabVse ADD CONSTRAINT "
                  "UQ__QTabVse__Kod UNIQUE (Kod)",
                  "1|QTabJina|UQ__QTabVse__Kod|Omezení tohoto názvu v databázi přebývá|ALTER TABLE QTabJina DROP "
                  "CONSTRAINT UQ__QTabVse__Kod"}));

    struct Pripad {
        const char* Nazev;
        // The values after the name are the referenced table, its columns, the off flag and the
        // table that owns the key. The key's own column is not among them and shows up just in the
        // name.
        TSeznamCizichKlicu Zive;
        std::vector<std::string> Ocekavane;
    };
    // The referenced table and columns are compared without regard to case, so the second case
    // differs in nothing but the off flag and is merely enabled. A key that refers to another
    // table is not the described one despite its name: it is both missing and surplus, and the
    // drop with position 1 precedes the addition.
    const std::vector<Pripad> fk = {
        {"Souhlasi", {{"FK__QTabVse__Mena", {"QTabMeny", "Kod", 0, "QTabVse"}}}, {}},
        {"VypnutyZapnout", {{"FK__QTabVse__Mena", {"qtabmeny", "KOD", 1, "QTabVse"}}},
         {"0|QTabVse|FK__QTabVse__Mena|Omezení je v databází vypnuto|ALTER TABLE QTabVse WITH CHECK CHECK CONSTRAINT "
          "FK__QTabVse__Mena"}},
        {"JinaCiziTabulka", {{"FK__QTabVse__Mena", {"TabKodMen", "Kod", 0, "QTabVse"}}},
         {"0|QTabVse|FK__QTabVse__Mena|Omezení tohoto názvu v databázi chybí|ALTER TABLE QTabVse ADD CONSTRAINT "
          "FK__QTabVse__Mena FOREIGN KEY (Mena) REFERENCES QTabMeny (Kod)",
          "1|QTabVse|FK__QTabVse__Mena|Omezení tohoto názvu v databázi přebývá|ALTER TABLE QTabVse DROP CONSTRAINT "
          "FK__QTabVse__Mena"}},
    };
    for (const Pripad& p : fk) {
        SCOPED_TRACE(p.Nazev);
        TxFixture f;
        f.tx->KontrolujOmezeni_FK(p.Zive);
        EXPECT_EQ(Zaznamy(*f.tx), p.Ocekavane);
    }
    // A composite key matches with its columns in another order.
    TxFixture slozeny([](TplgDefinice& d) {
        d.Tabulka(tBezKlice)->Constraints.push_back(
            {.Typ = coForeignKey, .VlastniAtributy = "A", .CiziTabulka = "TabX", .CiziAtributy = "K1, K2"});
    });
    // The ordinary key of QTabVse has to be listed as well, otherwise it would be reported missing
    // and hide the result for the composite one.
    slozeny.tx->KontrolujOmezeni_FK({{"FK__QTabVse__Mena", {"QTabMeny", "Kod", 0, "QTabVse"}},
                                     {"FK__QTabBezKlice__A", {"TabX", "K2,K1", 0, "QTabBezKlice"}}});
    EXPECT_EQ(Zaznamy(*slozeny.tx), std::vector<std::string>{});
}

// ---------------------------------------------------------------- triggers and indexes

// A live trigger as the reader gives it: names from the catalogue.
TplgObjektDB ZivyTrigger(const char* tabulka, const char* jmeno, const std::string& text, bool vypnuto = false) {
    // Klic is made by the same plgKlicTriggeru as for the described triggers, which is how the two
    // sides find each other. The separate name and owner serve the statements, as in DROP TRIGGER
    // dbo.[tr x].
    return {.Klic = plgKlicTriggeru(tabulka, jmeno), .Text = text, .Vypnuto = vypnuto, .Tabulka = tabulka,
            .Jmeno = jmeno, .Vlastnik = "dbo", .VlastnikTabulky = "dbo"};
}

TEST(SchemaTx, TriggeryAIndexy) {
    TxFixture fx;
    const TSeznamObjektu popsane = plgPopsaneTriggery(fx.d, fx.tx->Tabulky(), 0, true);
    // An assertion that stops the test, because popsane[0] is read right below.
    ASSERT_EQ(popsane.size(), 2u);
    EXPECT_EQ(popsane[0].Klic, plgKlicTriggeru("QTabVse", "tr_QTabVse_Zmena"));
    // An extra trigger whose name has a blank goes by its schema and name
    // from the catalogue, bracketed; the own one is enabled under its spelling.
    const TplgObjektDB navic =
        ZivyTrigger("QTabMeny", "tr x", "CREATE TRIGGER [dbo].[tr x] ON QTabMeny FOR DELETE AS RETURN");
    // The text is the described one and only the off flag differs, so the trigger must be enabled
    // and not altered.
    const TplgObjektDB vlastni = ZivyTrigger("QTabVse", "tr_QTabVse_Zmena", popsane[0].Text, true);
    // The described trigger of TabHost has no live counterpart and is created. Its position 2 puts
    // it at the end of the block, behind any changes to the tables.
    fx.tx->KontrolujTriggers({navic, vlastni}, popsane);
    EXPECT_EQ(Zaznamy(*fx.tx),
              (std::vector<std::string>{
                  "1|QTabMeny|$TRIGGER$tr x|Trigger v databázi přebývá|DROP TRIGGER dbo.[tr x]",
                  "0|QTabVse|$TRIGGER$tr_QTabVse_Zmena|Trigger je v databázi vypnut|ALTER TABLE dbo.QTabVse ENABLE TRIGGER "
                  "tr_QTabVse_Zmena",
                  "2|TabHost|$TRIGGER$et_TabHost_QX|Trigger v databázi chybí|CREATE TRIGGER et_TabHost_QX ON TabHost FOR "
                  "INSERT AS\rBEGIN\r  SET NOCOUNT ON\rEND"}));

    // The indexes' statements go by table name, whatever the catalogue's order and case.
    const TSeznamIndexu indexy = {{"QTabBezKlice", {"IX_Stare", "a, b", false}},
                                  {"QTabBezKlice", {"IC__QTabBezKlice__Cislo", "Cislo", false}},
                                  {"QTabCizi", {"IX_Cizi", "X", false}},
                                  {"QTabVse", {"IX_Vlastni", "Popis", false}}};
    TSeznamIndexu obracene(indexy.rbegin(), indexy.rend());
    // Upper-case table names from the catalogue must lead to the same records. The statements
    // therefore take the table's spelling from the definitions.
    for (auto& [tabulka, index] : obracene) tabulka = UpperCase(tabulka);
    for (const TSeznamIndexu& zive : {indexy, obracene}) {
        TxFixture ix;
        ix.tx->KontrolujIndex(zive);
        EXPECT_EQ(Zaznamy(*ix.tx),
                  (std::vector<std::string>{
                      "0|QTabBezKlice|IC__QTabBezKlice__Cislo|Index se v databázi změnil|DROP INDEX "
                      "QTabBezKlice.IC__QTabBezKlice__Cislo CREATE CLUSTERED INDEX IC__QTabBezKlice__Cislo ON QTabBezKlice (Cislo)",
                      "0|QTabBezKlice|IX_Stare|Index je v databázi přejmenován|EXEC sp_rename N'QTabBezKlice.IX_Stare', "
                      "N'IX__QTabBezKlice__A__B', 'INDEX' ",
                      "0|QTabVse|IX__QTabVse__Platnost|Index v databázi chybí| CREATE NONCLUSTERED INDEX IX__QTabVse__Platnost "
                      "ON QTabVse (Platnost)",
                      "0|QTabVse|IX__QTabVse__Stav__Kod|Index v databázi chybí| CREATE NONCLUSTERED INDEX "
                      "IX__QTabVse__Stav__Kod ON QTabVse (Stav,Kod)"}));
    }
}

// Names beyond ASCII come only from the catalogue: the index of a dropped
// column is found under the column's upper-cased name, whatever its case;
// the index of a table no change touches is left alone.
TEST(SchemaTx, IndexSloupceSDiakritikouUstoupiJehoZruseni) {
    // Dropping a column fails in SQL Server while an index uses it. The index check therefore
    // looks up the columns changed so far, so the columns have to be checked before KontrolujIndex
    // is called.
    TxFixture fx;
    fx.tx->SetTabulka(tMeny);
    for (const TplgSloupecDB& s : Meny()) fx.tx->Kontrola(s);
    fx.tx->Kontrola(S("Poznámka", "nvarchar", 40, true));
    fx.tx->SetTabulka(0);
    // The index on QTabČíselník uses a column of the same name but gives no record, because that
    // table was not changed. In the second index the name is in lower case and stands second in
    // the list, and it still has to be found.
    fx.tx->KontrolujIndex({{"QTabČíselník", {"IX_Číslo", "Poznámka", false}},
                           {"QTabMeny", {"IX_Poznámka", "Kod, poznámka", false}}});
    std::vector<std::string> zaznamy = Zaznamy(*fx.tx);
    // The described indexes that are not live here would fill the records, so they are left out of
    // the comparison.
    std::erase_if(zaznamy, [](const std::string& z) { return z.find("|Index v databázi chybí|") != std::string::npos; });
    // The index drop is recorded after the column drop, yet both have position 1, and a later one
    // goes in front of the earlier. In the block the index is therefore gone before its column.
    EXPECT_EQ(zaznamy, (std::vector<std::string>{
                           "1|QTabMeny|Poznámka|Atribut tohoto názvu v tabulce přebývá|ALTER TABLE QTabMeny DROP COLUMN "
                           "[Poznámka]",
                           "1|QTabMeny|IX_Poznámka|Zrušení před změnou atributu Poznámka|DROP INDEX QTabMeny.[IX_Poznámka]"}));
}

// The tree keeps a table or an item under the spelling it first came with,
// whatever the case of later additions (beyond ASCII too); each record keeps
// its own, also those added after the records were first read.
TEST(SchemaTx, AnotherCaseOfATableOrItemJoinsItsFirstSpellingInTheTreeWhileEachRecordKeepsItsOwn) {
    TxFixture fx;
    // The trigger's text plays no part here. The list of described triggers is empty, so every
    // live one is surplus and gets a DROP made from its owner and name.
    auto trigger = [](const std::string& tabulka, const char* jmeno) {
        return ZivyTrigger(tabulka.c_str(), jmeno, "CREATE TRIGGER x");
    };
    // The records are sorted by the upper-case table name, byte by byte, so QTabCislo given last
    // comes first. The two spellings with accents are equal in upper case and keep the catalogue's
    // order, which makes QTabČíslo the spelling the tree uses.
    fx.tx->KontrolujTriggers({trigger("QTabČíslo", "tr"), trigger("qtabčÍSLO", "TR"), trigger("QTabCislo", "tr")}, {});
    EXPECT_EQ(Zaznamy(*fx.tx), (std::vector<std::string>{
                                   "1|QTabCislo|$TRIGGER$tr|Trigger v databázi přebývá|DROP TRIGGER dbo.tr",
                                   "1|QTabČíslo|$TRIGGER$tr|Trigger v databázi přebývá|DROP TRIGGER dbo.tr",
                                   "1|qtabčÍSLO|$TRIGGER$TR|Trigger v databázi přebývá|DROP TRIGGER dbo.TR"}));
    {
        // The tree is read here, between two rounds of additions. What comes later must join the
        // tables and items that are already in it.
        const TsqStromTabulek& strom = fx.tx->FSL_Tab();
        ASSERT_EQ(strom.Tabulky.size(), 2u);
        EXPECT_EQ(strom.Tabulky[0].Nazev, "QTabCislo");
        EXPECT_EQ(strom.Tabulky[1].Nazev, "QTabČíslo");
        ASSERT_EQ(strom.Tabulky[1].Polozky.size(), 1u);
        EXPECT_EQ(strom.Tabulky[1].Polozky[0].Nazev, "$TRIGGER$tr");
        EXPECT_EQ(strom.Tabulky[1].Polozky[0].Zmeny,
                  (std::vector<TsqZmena>{{"Trigger v databázi přebývá", "DROP TRIGGER dbo.tr"},
                                         {"Trigger v databázi přebývá", "DROP TRIGGER dbo.TR"}}));
    }
    // A hundred more tables, each twice, the second time in lower case.
    TSeznamObjektu dalsi;
    // The names are padded to three digits, so their sorted order is also the order of the
    // numbers, and the two spellings of a table end up next to each other.
    for (int i = 0; i < 100; ++i) {
        const std::string cislo = Format("%.3d", {i});
        dalsi.push_back(trigger("QTabT" + cislo, "tr"));
        dalsi.push_back(trigger("qtabt" + cislo, "tr"));
    }
    fx.tx->KontrolujTriggers(dalsi, {});
    const std::vector<Tx::TZaznam>& zaznamy = fx.tx->Zaznamy();
    // Three records from before and two hundred new ones. The tree has half as many new tables,
    // because the second spelling joins the first.
    ASSERT_EQ(zaznamy.size(), 3u + 200u);
    const TsqStromTabulek& strom = fx.tx->FSL_Tab();
    ASSERT_EQ(strom.Tabulky.size(), 2u + 100u);
    for (int i = 0; i < 100; ++i) {
        const std::string cislo = Format("%.3d", {i});
        SCOPED_TRACE(cislo);
        // The pair of table i is at 3 + 2i and 4 + 2i; for i = 99 these are 201 and 202, the last
        // of the 203 records. In the tree the same table is at 2 + i, behind the two older ones.
        EXPECT_EQ(zaznamy[3 + 2 * i].Tabulka, "QTabT" + cislo);
        EXPECT_EQ(zaznamy[4 + 2 * i].Tabulka, "qtabt" + cislo);
        const TsqTabulkaZmen& t = strom.Tabulky[2 + static_cast<size_t>(i)];
        EXPECT_EQ(t.Nazev, "QTabT" + cislo);
        ASSERT_EQ(t.Polozky.size(), 1u);
        EXPECT_EQ(t.Polozky[0].Zmeny.size(), 2u);
    }
    // A table of many items: they are found again in another case, also
    // those after the first few.
    TSeznamObjektu mala, velka;
    for (int i = 0; i < 12; ++i) {
        mala.push_back(trigger("QTabMnoho", Format("tr%.2d", {i}).c_str()));
        velka.push_back(trigger("QTabMnoho", Format("TR%.2d", {i}).c_str()));
    }
    fx.tx->KontrolujTriggers(mala, {});
    fx.tx->KontrolujTriggers(velka, {});
    // QTabMnoho was the last table to arrive, so it is at the end of the tree. The reference is
    // taken after both calls, when nothing more is added.
    const TsqTabulkaZmen& mnoho = fx.tx->FSL_Tab().Tabulky.back();
    EXPECT_EQ(mnoho.Nazev, "QTabMnoho");
    ASSERT_EQ(mnoho.Polozky.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const TsqPolozkaTabulky& p = mnoho.Polozky[static_cast<size_t>(i)];
        EXPECT_EQ(p.Nazev, Format("$TRIGGER$tr%.2d", {i}));
        // Both drops are listed under the first spelling of the item, while each statement keeps
        // the spelling of its own trigger.
        EXPECT_EQ(p.Zmeny, (std::vector<TsqZmena>{{"Trigger v databázi přebývá", Format("DROP TRIGGER dbo.tr%.2d", {i})},
                                                  {"Trigger v databázi přebývá", Format("DROP TRIGGER dbo.TR%.2d", {i})}}));
    }
}

// A change makes way only for what is on its own table, named in any case:
// not on a table whose name begins or is begun by the changed one's.
TEST(SchemaTx, OnlyTheIndexesOfTheChangedTableInAnyCaseMakeWayForItsChange) {
    // One column of QTabMeny is shortened and the other agrees with its definition. Which of the
    // five indexes give way depends on both the table and the column.
    TxFixture fx;
    fx.tx->SetTabulka(tMeny);
    fx.tx->Kontrola(S("Kod", "nvarchar", 3, false));
    fx.tx->Kontrola(S("Nazev", "nvarchar", 60, true));  // shortened to 40: an index on it is in the way
    fx.tx->SetTabulka(0);
    // IX_A has the changed column second in its list and IX_B names table and column in another
    // case; both give way. IX_C uses the unchanged Kod. QTabMen and QTabMenyX do have a column
    // Nazev in an index, but a comparison by prefix must not take them for QTabMeny.
    fx.tx->KontrolujIndex({{"QTabMeny", {"IX_A", "Kod, Nazev", false}},
                           {"qtabMENY", {"IX_B", "nazev", false}},
                           {"QTabMeny", {"IX_C", "Kod", false}},
                           {"QTabMen", {"IX_D", "Nazev", false}},
                           {"QTabMenyX", {"IX_E", "Nazev", false}}});
    std::vector<std::string> zaznamy = Zaznamy(*fx.tx);
    std::erase_if(zaznamy, [](const std::string& z) { return z.find("|Index v databázi chybí|") != std::string::npos; });
    // The drop of IX_B names the table as the definitions do, not as the catalogue did. Both drops
    // have position 1 and so run before the change of the column.
    EXPECT_EQ(zaznamy,
              (std::vector<std::string>{
                  "0|QTabMeny|Nazev|NVARCHAR(60) NULL -> NVARCHAR(40) NULL|ALTER TABLE QTabMeny ALTER COLUMN Nazev "
                  "NVARCHAR(40) NULL",
                  "1|QTabMeny|IX_A|Zrušení před změnou atributu Nazev|DROP INDEX QTabMeny.IX_A",
                  "1|QTabMeny|IX_B|Zrušení před změnou atributu Nazev|DROP INDEX QTabMeny.IX_B"}));
}

// Many changed columns, their list growing meanwhile: the index of each
// still makes way for it, the last one's too.
TEST(SchemaTx, EveryOneOfManyChangedColumnsMakesItsIndexGiveWay) {
    constexpr int kTabulek = 150;
    TxFixture fx([](TplgDefinice& d) {
        // SelfIdent is the size of the list before the table is appended, so each new table's
        // number equals its position. Every table gets one column and an index on it, enough to
        // make a change that the index obstructs.
        for (int i = 0; i < kTabulek; ++i)
            d.Tabulky.push_back(TplgTabulkaDef{.SelfIdent = static_cast<TplgTabulka>(d.Tabulky.size()),
                                                .JmenoSys = Format("QTabHodne%.3d", {i}),
                                                .Jmeno = "Hodně",
                                                .Atributy = {{.JmenoSys = "Kod", .Typ = taNVarChar, .Delka = 20, .NULL_ = nNULL}},
                                                .Constraints = {{.Typ = coIndex, .Atributy = "Kod"}},
                                                .DalsiVlastnosti = dtBezID});
    });
    // The added tables are the last 150, so the first one's number is the size less 150, and table
    // i is opened under prvni + i.
    const int prvni = static_cast<int>(fx.d.Tabulky.size()) - kTabulek;
    TSeznamIndexu zive;
    for (int i = 0; i < kTabulek; ++i) {
        // Opening the next table closes the one before it, so a single SetTabulka(0) after the
        // loop is enough. All 150 changes are on the list before the indexes are checked.
        fx.tx->SetTabulka(prvni + i);
        fx.tx->Kontrola(S("Kod", "nvarchar", 30, true));  // shortened to 20: the index is in the way
        zive.push_back({Format("QTabHodne%.3d", {i}), {Format("IX__QTabHodne%.3d__Kod", {i}), "Kod", false}});
    }
    fx.tx->SetTabulka(0);
    fx.tx->KontrolujIndex(zive);
    std::vector<std::string> uvolnene;
    // Every table also has a record of the changed column itself. The description picks out just
    // the index drops.
    for (const Tx::TZaznam& z : fx.tx->Zaznamy())
        if (z.Popis == "Zrušení před změnou atributu Kod") uvolnene.push_back(z.Prikaz);
    // This stops the test on a wrong count, because front and back of an empty vector must not be
    // read.
    ASSERT_EQ(uvolnene.size(), static_cast<size_t>(kTabulek));
    EXPECT_EQ(uvolnene.front(), "DROP INDEX QTabHodne000.IX__QTabHodne000__Kod");
    EXPECT_EQ(uvolnene.back(), "DROP INDEX QTabHodne149.IX__QTabHodne149__Kod");
}

// The described text starts with a comment, while the catalogue's begins at CREATE. The comparison
// has to skip the comment, and the statement has to keep it.
TEST(SchemaTx, TriggerSKomentaremNaZacatku) {
    const std::string hlava = "/* Trigger na zmenu */\r";
    const std::string telo = "CREATE TRIGGER dbo.tr_QTabVse_Zmena ON QTabVse FOR UPDATE AS\rBEGIN\r  SET NOCOUNT ON\rEND";
    auto sKomentarem = [&](TplgDefinice& d) { d.Tabulka(tVse)->DefiniceTriggeru = hlava + telo; };
    // The catalogue gives the text from its CREATE on: unchanged.
    TxFixture stejny(sKomentarem);
    // The last argument false leaves the trigger of TabHost out of the described ones. With it
    // they would be two, as in TriggeryAIndexy, and the one on TabHost would be reported missing
    // here.
    TSeznamObjektu popsane = plgPopsaneTriggery(stejny.d, stejny.tx->Tabulky(), 0, false);
    stejny.tx->KontrolujTriggers({ZivyTrigger("QTabVse", "tr_QTabVse_Zmena", telo)}, popsane);
    EXPECT_EQ(Zaznamy(*stejny.tx), std::vector<std::string>{});
    // Changed: the CREATE after the comment becomes ALTER, the comment stays.
    TxFixture zmeneny(sKomentarem);
    popsane = plgPopsaneTriggery(zmeneny.d, zmeneny.tx->Tabulky(), 0, false);
    // The appended line is a difference in the live text alone. The described text comes back
    // complete, with CREATE turned into ALTER behind the comment, so the live addition is not in
    // the statement.
    zmeneny.tx->KontrolujTriggers({ZivyTrigger("QTabVse", "tr_QTabVse_Zmena", telo + "\r--")}, popsane);
    EXPECT_EQ(Zaznamy(*zmeneny.tx),
              (std::vector<std::string>{"2|QTabVse|$TRIGGER$tr_QTabVse_Zmena|Trigger v databázi se změnil|/* Trigger na "
                                        "zmenu */\rALTER TRIGGER dbo.tr_QTabVse_Zmena ON QTabVse FOR UPDATE AS\rBEGIN\r  "
                                        "SET NOCOUNT ON\rEND"}));
}

// Routines are compared by a key in upper case with the owner in front. The described list comes
// from the definitions, and the live one is written here by hand.
TEST(SchemaTx, Rutiny) {
    TxFixture fx;
    const TSeznamObjektu popsane = plgPopsaneRutiny(fx.d, false, 0, "Helios", "Helios");
    ASSERT_EQ(popsane.size(), 3u);
    // The definition gives this routine no owner. Both its key and its CREATE statement are
    // completed with dbo, otherwise it would not meet the live DBO.QX_BEZVLASTNIKA.
    EXPECT_EQ(popsane[1].Klic, "DBO.QX_BEZVLASTNIKA");
    EXPECT_EQ(popsane[1].Text, "CREATE PROCEDURE dbo.QX_BezVlastnika\rAS\rSELECT 1");
    // QX_Soucet differs from its definition in line ends and in blanks and empty lines at the end,
    // which do not count, so it gives no record. QX_BezVlastnika selects another number and is
    // altered. QX_Nepopsana is unknown to the definitions and is left alone, without a drop.
    TSeznamObjektu zive = {
        {.Klic = "DBO.QX_SOUCET", .Text = "CREATE PROCEDURE dbo.QX_Soucet @a INT, @b INT\r\nAS\r\nSELECT @a + @b \r\n\r\n"},
        {.Klic = "DBO.QX_BEZVLASTNIKA", .Text = "CREATE PROCEDURE dbo.QX_BezVlastnika\rAS\rSELECT 2"},
        {.Klic = "DBO.QX_NEPOPSANA", .Text = "CREATE PROCEDURE dbo.QX_Nepopsana AS SELECT 3"},
    };
    fx.tx->KontrolujUlozeneProcedury(zive, popsane);
    EXPECT_EQ(Zaznamy(*fx.tx),
              (std::vector<std::string>{
                  "-1|DBO.QX_BEZVLASTNIKA||Uložená procedura se změnila|ALTER PROCEDURE dbo.QX_BezVlastnika\rAS\rSELECT 1",
                  "-1|DBO.QX_DLOUHA||Uložená procedura tohoto názvu v databázi chybí|" + popsane[2].Text,
                  "-1|DBO.QX_DLOUHA||$PRAVA$Nastavení práv k nové uložené proceduře|GRANT ALL ON dbo.QX_Dlouha TO PUBLIC"}));
    // Routines leave the blocks alone.
    EXPECT_EQ(fx.tx->IndexZacatek() + fx.tx->IndexKonec(), 0);
    // Two routines are changed in three records: the one that was missing has both its CREATE and
    // the GRANT under one item.
    ASSERT_EQ(fx.tx->FSL_UProc().Polozky.size(), 2u);
    EXPECT_EQ(fx.tx->FSL_UProc().Polozky[1].Zmeny.size(), 2u);
}

// ---------------------------------------------------------------- wrapping and the end of the block

// ---------------------------------------------------------------- column changes

TEST(SchemaTx, CoBraniZmeneSloupce) {
    // A type is its name, length and whether NULL is allowed. Length -1 stands for MAX and 0 for
    // types without one. These few types give every kind of step the table below needs: longer,
    // shorter, another type, another nullability.
    const TplgTypSloupce nv20{"NVARCHAR", 20, true}, nv40{"NVARCHAR", 40, true}, nv20nn{"NVARCHAR", 20, false},
        nvMax{"NVARCHAR", -1, true}, ch2{"CHAR", 2, true}, ch4{"CHAR", 4, true}, i{"INT", 0, true}, bi{"BIGINT", 0, true},
        inn{"INT", 0, false};
    struct Pripad {
        TplgZavisly Druh;
        TplgTypSloupce Zivy, Popsany;
        bool Brani;
    };
    using enum TplgZavisly;
    // What stands in the way depends on the dependent object. A default gives way to a change of
    // type, not to length or NOT NULL. A check lets nvarchar change its length both ways, but not
    // char or the nullability. A unique key and an index bear a longer nvarchar, and the index
    // neither a shorter one nor MAX. Primary key, foreign key and computed column are in the way
    // even when nvarchar(20) grows to nvarchar(40).
    const std::vector<Pripad> pripady = {
        {Default, i, bi, true},         {Default, nv20, nv40, false},  {Default, i, inn, false},
        {Check, nv20, nv40, false},     {Check, nv40, nv20, false},    {Check, i, bi, true},
        {Check, nv20, nv20nn, true},    {Check, ch2, ch4, true},       {Unique, nv20, nv40, false},
        {Unique, i, inn, true},         {Index, nv20, nv40, false},    {Index, nv40, nv20, true},
        {Index, nv20, nvMax, true},     {Index, ch2, ch4, true},       {Index, nv20, nv20nn, true},
        {Index, i, bi, true},           {PrimaryKey, nv20, nv40, true}, {CiziKlic, nv20, nv40, true},
        {Pocitany, nv20, nv40, true},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(Format("%d %s(%d) -> %s(%d)", {static_cast<int>(p.Druh), p.Zivy.Nazev, p.Zivy.Delka, p.Popsany.Nazev,
                                                     p.Popsany.Delka}));
        // The third value says whether the column is dropped. Here it is false, so the answer
        // comes from comparing the two types.
        EXPECT_EQ(plgZavislyBrani(p.Druh, {"T", "C", false, p.Zivy, p.Popsany}), p.Brani);
        // A dropped column: everything that uses it is in the way.
        EXPECT_TRUE(plgZavislyBrani(p.Druh, {"T", "C", true, p.Zivy, p.Popsany}));
    }
}

// A stored check or computed text uses a column it names in brackets, in any case.
TEST(SchemaTx, VyrazPouzivaSloupecVZavorkach) {
    struct Pripad {
        const char* Text;
        const char* Sloupec;
        bool Pouziva;
    };
    // A name counts when it stands whole between its brackets: StavX and xStav are not Stav, a
    // bare Stav is not found, and an opening bracket without its closing one is no match. Letter
    // case is ignored beyond ASCII too, but accents are not, so Částka is not Castka.
    const std::vector<Pripad> pripady = {
        {"([Cena]>=(0) AND [Stav]<>(0))", "stav", true}, {"([Cena]>=(0))", "Stav", false},
        {"([StavX]>(0))", "Stav", false},               {"([xStav]>(0))", "Stav", false},
        {"(Stav>(0))", "Stav", false},                  {"([Cena]>[Stav", "Stav", false},
        {"[Stav]", "STAV", true},                       {"([Částka]>(0))", "částka", true},
        {"([Částka]>(0))", "Castka", false},            {"([Cena]>(0) AND [Poznámka]<>'')", "Cena", true},
        // Longer names, compared eight bytes at a time: a difference in either word counts.
        {"([PoznamkaInterni]<>'')", "POZNAMKAinterni", true}, {"([PoznamkaInterni]<>'')", "PoznamkyInterni", false},
        {"([PoznamkaInterni]<>'')", "PoznamkaInterny", false},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(std::string(p.Text) + " | " + p.Sloupec);
        EXPECT_EQ(plgVyrazPouzivaSloupec(p.Text, p.Sloupec), p.Pouziva);
    }
}

// A column that becomes NOT NULL may hold NULLs, and SQL Server then refuses the change. Without a
// default the rows are counted first and any NULL stops the installation; with one the default is
// written into them.
TEST(SchemaTx, NotNullPresNullyDoplniDefaultNeboZastaviInstalaci) {
    const std::string dotaz = "SELECT COUNT(*) FROM QTabMeny WHERE Nazev IS NULL";
    // This makes Nazev NOT NULL with the given default. An empty text means that the column has
    // none, which is what leads to the query.
    auto notNull = [](const char* def) {
        return [=](TplgDefinice& d) {
            d.Tabulka(tMeny)->Atributy[1].NULL_ = nNOTNULL;
            d.Tabulka(tMeny)->Atributy[1].ServerDEFAULT = def;
        };
    };
    {
        TxFixture fx(notNull(""));
        // Two rows hold NULL. The error must come out of Kontrola itself, before anything is
        // recorded or run.
        fx.host->OnQuery(dotaz, test::FakeTable::Scalar(2));
        fx.tx->SetTabulka(tMeny);
        fx.tx->Kontrola(S("Kod", "nvarchar", 3, false));
        try {
            // ADD_FAILURE is reached when nothing was thrown. An exception of another type is not
            // caught here and fails the test by itself.
            fx.tx->Kontrola(S("Nazev", "nvarchar", 40, true));
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Sloupec Nazev tabulky QTabMeny obsahuje hodnoty NULL a nemá výchozí hodnotu, proto "
                                   "jej nelze změnit na NOT NULL. Doplňte hodnoty a instalaci opakujte.");
        }
        EXPECT_TRUE(fx.tx->Prazdny());
        EXPECT_TRUE(fx.host->ExecTexts().empty());
    }
    {
        TxFixture fx(notNull(""));
        // No row holds NULL, so the column is changed directly and no UPDATE is put in front.
        fx.host->OnQuery(dotaz, test::FakeTable::Scalar(0));
        fx.tx->SetTabulka(tMeny);
        for (const TplgSloupecDB& s : Meny()) fx.tx->Kontrola(s);
        fx.tx->SetTabulka(0);
        EXPECT_EQ(fx.tx->XSL(), std::vector<std::string>{"ALTER TABLE QTabMeny ALTER COLUMN Nazev NVARCHAR(40) NOT NULL"});
    }
    {
        // With a default nothing is asked: its value fills the NULLs in the same batch.
        TxFixture fx(notNull("N'?'"));
        fx.tx->SetTabulka(tMeny);
        for (const TplgSloupecDB& s : Meny()) fx.tx->Kontrola(s);
        fx.tx->SetTabulka(0);
        // The UPDATE and the ALTER form a single statement text separated by a carriage return,
        // with the UPDATE first. The other way round the ALTER would meet the NULLs.
        EXPECT_EQ(fx.tx->XSL(), (std::vector<std::string>{"UPDATE QTabMeny SET Nazev=N'?' WHERE Nazev IS NULL\rALTER TABLE "
                                                          "QTabMeny ALTER COLUMN Nazev NVARCHAR(40) NOT NULL"}));
        EXPECT_TRUE(fx.host->OpenTexts().empty());
    }
}

TEST(SchemaTx, VicDatabaziObaluje) {
    TxFixture fx;
    // True makes every statement name its database. The Tx is separate from the fixture's own one,
    // but it uses the same host and definitions.
    Tx tx(*fx.host, true, "Helios", fx.d, 0);
    // The closing bracket in the database name has to be doubled inside USE [...], so Druhá]DB
    // becomes [Druhá]]DB].
    tx.FTestDB = "Druhá]DB";
    tx.SetTabulka(tMeny);
    tx.Kontrola(S("Kod", "nvarchar", 3, false));
    tx.Kontrola(S("Nazev", "nvarchar", 40, true));
    // The surplus column has an apostrophe in its name. It is first bracketed as [Jmeno's], and
    // then the complete statement goes into a literal for EXEC, where the apostrophe is doubled.
    tx.Kontrola(S("Jmeno's", "int", 10, true));
    tx.SetTabulka(0);
    EXPECT_EQ(tx.XSL(), (std::vector<std::string>{"USE [Druhá]]DB]\rEXEC(N'ALTER TABLE QTabMeny DROP COLUMN [Jmeno''s]')"}));
    // The tree shows the statement with its USE and EXEC, the same text that the block runs.
    EXPECT_EQ(tx.FSL_Tab().Tabulky[0].Polozky[0].Zmeny[0].Prikaz, tx.XSL()[0]);
}

// One Tx checking the keys of two databases in turn: each database's
// described keys are those of its own tables, not those of the one checked
// before it.
TEST(SchemaTx, EachDatabaseOfOneTxHasTheKeysOfItsOwnTables) {
    // QTabMeny moves to the database Archiv and the other tables stay. An entry of Tabulky can be
    // empty, hence the test of t before it is read.
    TxFixture fx([](TplgDefinice& d) {
        for (auto& t : d.Tabulky)
            if (t && t->JmenoSys == "QTabMeny") t->Databaze = "Archiv";
    });
    plgKrokKlice(*fx.tx);
    // The fake server reports no live keys, so each described key of the checked database is
    // added. The key of QTabMeny is not among them, as its table belongs elsewhere.
    const std::vector<std::string> helios = {
        "ALTER TABLE QTabObdobiPlanu ADD CONSTRAINT PK__QTabObdobiPlanu__ID PRIMARY KEY (ID)",
        "ALTER TABLE QTabPlanPracConfig ADD CONSTRAINT PK__QTabPlanPracConfig__ID PRIMARY KEY (ID)",
        "ALTER TABLE QTabPlanPrace ADD CONSTRAINT PK__QTabPlanPrace__ID PRIMARY KEY (ID)",
        "ALTER TABLE QTabVse ADD CONSTRAINT PK__QTabVse__ID PRIMARY KEY (ID)",
        "ALTER TABLE QTabPlanPrace ADD CONSTRAINT UQ__QTabPlanPrace__IDObdobi__IDZam__IDPrikaz__Doklad__Alt UNIQUE "
        "(IDObdobi,IDZam,IDPrikaz,Doklad,Alt)",
        "ALTER TABLE QTabVse ADD CONSTRAINT UQ__QTabVse__Kod UNIQUE (Kod)"};
    EXPECT_EQ(fx.tx->XSL(), helios);
    fx.tx->FTestDB = "Archiv";
    plgKrokKlice(*fx.tx);
    std::vector<std::string> oba = helios, xsl = fx.tx->XSL();
    // The second pass may add exactly one statement. If it still used the keys of the first
    // database, theirs would come again and that of QTabMeny would be missing.
    oba.push_back("ALTER TABLE QTabMeny ADD CONSTRAINT PK__QTabMeny__Kod PRIMARY KEY (Kod)");
    // Both lists are sorted because the test is about which statements there are and not about
    // their order.
    std::sort(oba.begin(), oba.end());
    std::sort(xsl.begin(), xsl.end());
    EXPECT_EQ(xsl, oba);
}

// A rebuild is written when the block closes, for the database its table
// was found in, with the rights that table had there.
TEST(SchemaTx, PrestavbaVeSveDatabaziSeSvymiPravy) {
    // An existing column cannot be turned into an identity one in SQL Server, so the table has to
    // be created anew and its rows moved. Changing the type of the first column in the definitions
    // is enough to call for that.
    TxFixture fx([](TplgDefinice& d) { d.Tabulka(tBezKlice)->Atributy[0].Typ = taIdentity; });
    // Three rows of rights, of which one is usable: the second names DROP, which is not a right on
    // a table, and the third has no principal.
    fx.host->OnQueryPrefix("SELECT CASE protecttype",
                           test::FakeTable({{"GRANT", "SELECT", "Čtenář"}, {"DENY", "DROP", "x"}, {"GRANT", "INSERT", ""}}));
    Tx tx(*fx.host, true, "Helios", fx.d, 0);
    tx.FTestDB = "Archiv";
    tx.SetTabulka(tBezKlice);
    // The live column is an ordinary int, while the definitions now describe an identity. The
    // remaining two columns agree, so the rebuild has this single reason.
    tx.Kontrola(S("Cislo", "int", 10, false, 0, 10));
    tx.Kontrola(S("A", "int", 10, true, 0, 10));
    tx.Kontrola(S("B", "nvarchar", 10, true));
    tx.SetTabulka(0);
    // Nothing before the block closes: later steps still add to the rebuild.
    EXPECT_TRUE(tx.Prazdny());
    // The current database changes before the block is closed. The statement must still begin with
    // USE [Archiv], so the rebuild remembers the database its table was found in.
    tx.FTestDB = "Helios";
    tx.Uzavri();
    // Closing a second time must add nothing, which the size of one checks.
    tx.Uzavri();
    ASSERT_EQ(tx.XSL().size(), 1u);
    EXPECT_TRUE(StartsText("USE [Archiv]\rEXEC(N'SET XACT_ABORT ON\rBEGIN TRANSACTION\rCREATE TABLE dbo.Tmp_QTabBezKlice(", tx.XSL()[0]))
        << tx.XSL()[0];
    // Only rights the statement can name come back, to their principal in brackets where needed.
    EXPECT_NE(tx.XSL()[0].find("\rGRANT SELECT ON QTabBezKlice TO [Čtenář]\rCOMMIT TRANSACTION"), std::string::npos)
        << tx.XSL()[0];
    EXPECT_EQ(tx.XSL()[0].find("DROP ON"), std::string::npos);
    // The rights are asked for once, and no other query is sent, even though the block was closed
    // twice.
    EXPECT_EQ(fx.host->OpenTexts(), std::vector<std::string>{plgSqlPravaTabulky("QTabBezKlice")});
}

// A server of a case-sensitive collation can list a column twice under
// names equal but for case: both meet the one described column, and the
// described column that no live one met is still added.
TEST(SchemaTx, AColumnListedTwiceInAnotherCaseLeavesTheMissingOneToBeAdded) {
    TxFixture fx;
    fx.tx->SetTabulka(tMeny);
    fx.tx->Kontrola(S("Kod", "nvarchar", 3, false));
    // Two live rows now stand against two described columns, so comparing the counts would say
    // that nothing is missing. Each described column has to remember for itself whether it was
    // met, and Nazev was not.
    fx.tx->Kontrola(S("KOD", "nvarchar", 3, false));
    fx.tx->SetTabulka(0);
    EXPECT_EQ(fx.tx->XSL(), std::vector<std::string>{"ALTER TABLE QTabMeny ADD Nazev NVARCHAR(40) NULL"});
}

TEST(SchemaTx, KonecBezZmenNeukazeDialog) {
    TxFixture fx;
    fx.tx->SetTabulka(tMeny);
    for (const TplgSloupecDB& s : Meny()) fx.tx->Kontrola(s);
    // Konec is called while the table is still open, so it has to close it itself. With nothing
    // recorded it answers true without asking.
    EXPECT_TRUE(fx.tx->Konec());
    EXPECT_TRUE(fx.headless.backend.ShownForms.empty());
    EXPECT_TRUE(fx.host->ExecTexts().empty());
}

TEST(SchemaTx, KonecUkazeDialogAOdpoviJakDopadl) {
    {
        TxFixture fx;
        fx.tx->SetTabulka(tMeny);
        fx.tx->Kontrola(S("Kod", "nvarchar", 5, false));
        // The answer to the dialog has to be arranged before Konec is called, because the form is
        // shown inside that call. Cancelling gives false, and none of the statements reaches the
        // server.
        fx.headless.backend.WhenShown("sqAlterForm", [](ui::TCustomForm& f) { test::Driver(f).Click("ButtonStorno"); });
        EXPECT_FALSE(fx.tx->Konec());
        EXPECT_EQ(fx.headless.backend.ShownForms.size(), 1u);
        EXPECT_TRUE(fx.host->ExecTexts().empty());
    }
    {
        TxFixture fx;
        plgNastavTichouInstalaci(true);
        fx.tx->SetTabulka(tMeny);
        fx.tx->Kontrola(S("Kod", "nvarchar", 5, false));
        // In a quiet installation no click is arranged and the block is run straight away. The
        // second statement shows that Konec closed the open table, as Nazev is added without
        // SetTabulka(0).
        EXPECT_TRUE(fx.tx->Konec());
        EXPECT_EQ(fx.host->ExecTexts(), (std::vector<std::string>{
                                            "ALTER TABLE QTabMeny ALTER COLUMN Kod NVARCHAR(3) NOT NULL",
                                            "ALTER TABLE QTabMeny ADD Nazev NVARCHAR(40) NULL"}));
    }
}

}  // namespace
// The name index finds a name under another exactly when their UpperCase
// forms are equal: ASCII word by word (lengths across the eight-byte words,
// bytes next to the letter ranges), the rest through UpperCase.
TEST(NameIndex, FindsANameUnderAnotherExactlyWhenTheirUpperCaseFormsAreEqual) {
    // The pairs do not say whether they are equal; that is worked out from UpperCase in the loop.
    // The characters @ and ` differ by the same single bit as a letter and its capital, and so do
    // [ and {, so a comparison that just ignores that bit would wrongly join them. The bytes \xFF
    // and \xFE are not valid UTF-8 and must still be told apart by UpperCase's own result.
    const std::vector<std::pair<std::string, std::string>> dvojice = {
        {"", ""},
        {"a", "A"},
        {"a", "b"},
        {"DF__QTabGen1__Sloupec20", "df__qtabgen1__SLOUPEC20"},
        {"DF__QTabGen1__Sloupec20", "DF__QTabGen1__Sloupec21"},
        {"DF__QTabGen1__Sloupec2", "DF__QTabGen1__Sloupec20"},
        {"abcdefgh", "ABCDEFGH"},
        {"abcdefgh", "ABCDEFGI"},
        {"abcdefghi", "ABCDEFGHI"},
        {"abcdefghi", "ABCDEFGHJ"},
        {"abcdefghijklmnop", "ABCDEFGHIJKLMNOP"},
        {"abcdefghijklmnopq", "ABCDEFGHIJKLMNOPQ"},
        {"@[`{", "@[`{"},
        {"@[`{", "`{@["},
        {"a@z[", "A`Z{"},
        {"QTabČíselník", "QTABČÍSELNÍK"},
        {"QTabČíselník", "qtabčíselník"},
        {"QTabČíselník", "QTabCiselnik"},
        {"IX_Poznámka", "IX_POZNÁMKA"},
        {"Ωμέγα", "ΩΜΈΓΑ"},
        {"Привет", "ПРИВЕТ"},
        {"Привет", "Прибет"},
        {"\xC4\xB1nt", "INT"},
        {"x\xFFy", "X\xFFY"},
        {"x\xFFy", "x\xFEy"},
    };
    for (const auto& [a, b] : dvojice) {
        const bool stejne = plg::UpperCase(a) == plg::UpperCase(b);
        plg::TIndexKlicu index;
        EXPECT_EQ(index.Zarad(a, 7), 7u);
        EXPECT_EQ(index.Najdi(b), stejne ? 7u : plg::TIndexKlicu::kNic) << a << " | " << b;
        // Adding a name that is already there returns the number it was first stored with, 7, and
        // the new 8 is not used. A name that differs is stored and returns 8.
        EXPECT_EQ(index.Zarad(b, 8), stejne ? 7u : 8u) << a << " | " << b;
        // The second argument is the group. The name was stored without one, so looking in group 1
        // must not find it even though the text is the same.
        EXPECT_EQ(index.Najdi(a, 1), plg::TIndexKlicu::kNic) << "another group";
    }
    // Every byte counts, the last one of a word and of a part word included;
    // enough names that the slots grow while they are added.
    // The same in an index given room for all of them beforehand (and for
    // fewer: it still grows).
    for (const size_t mista : {0u, 300u, 20u}) {
        // A new index for each amount of reserved room, so that growth starts from a different
        // size every time.
        plg::TIndexKlicu index;
        index.Rezervuj(mista, 10 * mista);
        for (uint32_t i = 0; i < 300; ++i) EXPECT_EQ(index.Zarad("Sloupec" + std::to_string(i), i), i) << mista;
        // Looking the names up in upper case after all of them are in shows that those stored
        // early are still found after the slots have grown.
        for (uint32_t i = 0; i < 300; ++i) EXPECT_EQ(index.Najdi("SLOUPEC" + std::to_string(i)), i) << mista;
        EXPECT_EQ(index.Najdi("SLOUPEC300"), plg::TIndexKlicu::kNic) << mista;
    }
    // The lengths lie on both sides of one and two eight-byte words. With 9 the last byte is the
    // sole one of its word, so changing it shows that a part word is compared too. The name with
    // one more letter shows that the length counts as well as the bytes.
    for (const size_t n : {1u, 7u, 8u, 9u, 15u, 16u, 17u}) {
        const std::string a(n, 'k');
        std::string b = a;
        b.back() = 'm';
        plg::TIndexKlicu jedno;
        jedno.Zarad(a, 1);
        EXPECT_EQ(jedno.Najdi(b), plg::TIndexKlicu::kNic) << n;
        EXPECT_EQ(jedno.Najdi(a + "k"), plg::TIndexKlicu::kNic) << n;
        EXPECT_EQ(jedno.Najdi(std::string(n, 'K')), 1u) << n;
    }
}

}  // namespace plg
