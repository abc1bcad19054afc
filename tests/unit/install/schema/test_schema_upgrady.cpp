// Upgrades against the strict catalogue model, one row per case: the
// definitions the database was installed with, what a hand then did to the
// live schema, and the definitions installed now. Every case must run in one
// installation, leave nothing for a second one, and keep the values of the
// small tables' rows, except those a change marked as possibly losing data
// takes (the row says which values those are).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "core/plgAplikace.h"
#include "install/schema/plgZtrataDat.h"
#include "tests/support/DefPomoc.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/InstalaceNadModelem.h"
#include "tests/support/ProcessState.h"
#include "tests/support/SchemaPomoc.h"

namespace plg {
namespace {

using test::KatalogModel;

// The numbers d.Tabulka() takes for the synthetic tables: 5 gives QTabMeny, 6 QTabVse and 7
// QTabBezKlice, as the expected statements below show. They must follow the numbering of the
// synthetic set.
constexpr int tMeny = 5, tVse = 6, tBezKlice = 7;

// What an upgrade case is made of.
struct PripadUpgradu {
    // The rows fill this struct with designated initializers, which C++ accepts only in
    // declaration order. Moving a field therefore breaks the rows that use it; a field a row
    // leaves out keeps its default.
    const char* Nazev;
    // How the server is set up before anything is installed (a collation, say).
    std::function<void(KatalogModel&)> Server;
    // The definitions installed first and those of the upgrade: the
    // synthetic set, changed by these (none: as it is).
    std::function<void(TplgDefinice&)> Stare;
    // Starts from the plain synthetic set again, not from the result of Stare. What Stare changed
    // and the upgrade should keep has to be repeated here, or the upgrade takes it back out.
    std::function<void(TplgDefinice&)> Nove;
    // Statements run on the installed database before the upgrade (a hand's
    // changes, rows of its own).
    std::vector<std::string> Zmena;
    // The collected changes of the two blocks (position|table|item|
    // description|statement), when the row states them.
    std::optional<std::vector<std::string>> Blok1;
    // Left out, the block is not compared at all. Written as {{}} it holds an empty list, and the
    // block must then collect nothing.
    std::optional<std::vector<std::string>> Blok2;
    // The values a change marked as losing data takes: "table.column" -> the
    // column's values after the upgrade, row by row ("NULL" for NULL).
    std::map<std::string, std::vector<std::string>> Ztraceno;
    // The schema is then exactly as installed (repairs of a hand's change).
    bool JakoInstalovano = false;
    // What else the case checks after the upgrade.
    std::function<void(KatalogModel&)> Po;
};

// The rows every case starts from, besides QTabMeny's own first row.
const std::vector<std::string> kRadky = {
    "INSERT INTO QTabMeny (Kod, Nazev) VALUES (N'EUR', NULL)",
    "INSERT INTO QTabVse (Kod, Stav, Cena, Popis, Mena, Pomer, Kratky) VALUES (N'A', 1, 10.5, N'první', N'CZK', 1.5, N'ab')",
    "INSERT INTO QTabVse (Kod, Stav, Cena, Mena, Velky) VALUES (N'B', 2, 0, NULL, 7)",
    "INSERT INTO QTabBezKlice (Cislo, A, B) VALUES (1, NULL, N'x')",
    "INSERT INTO QTabBezKlice (Cislo, A, B) VALUES (2, 5, NULL)",
};

using test::Zaznamy;

// Every small table's values: table -> column (upper-case) -> values in row order.
using Hodnoty = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

// Reads the values out of the model as it stands at the call, so two calls around an upgrade can
// be compared. Table and column names become upper-case keys, which lets a column be found again
// whatever case the definitions or a hand's statement used.
Hodnoty HodnotyTabulek(KatalogModel& db) {
    Hodnoty h;
    for (const test::ModelTabulka& t : db.Aktualni().Tabulky) {
        if (!t.MaHodnoty()) continue;
        auto& tabulka = h[UpperCase(t.Jmeno)];
        for (size_t s = 0; s < t.Sloupce.size(); ++s) {
            // A computed column has no values of its own to keep. Because of this skip, the row
            // PrebyvajiciSloupce lists only Navic as lost, although NavicPocitany is dropped as
            // well.
            if (!t.Sloupce[s].Pocitany.empty()) continue;
            // The entry is made before any row is read, so a column of an empty table is still
            // recorded, with an empty list, and its disappearance is noticed.
            auto& sloupec = tabulka[UpperCase(t.Sloupce[s].Jmeno)];
            // Values sit in a row at the position of their column. The index s counts computed
            // columns too, although they are skipped above, so the positions stay aligned.
            for (const auto& radek : t.Radky) sloupec.push_back(radek[s] ? *radek[s] : "NULL");
        }
    }
    return h;
}

// The synthetic definitions with a change of a case.
TplgDefinice Synteticke(const std::function<void(TplgDefinice&)>& zmena) {
    TplgDefinice d = test::SyntetickeDefinice();
    // A row that gives no change leaves an empty std::function, and calling one would throw
    // std::bad_function_call.
    if (zmena) zmena(d);
    return d;
}

// Runs one case from nothing: install the old definitions, add the rows, apply the hand's
// statements, collect the upgrade, run it once, then collect again and compare values. The order
// matters, since the snapshot, the values before and the values after must each be taken at their
// own point between these steps.
void Proved(const PripadUpgradu& p) {
    SCOPED_TRACE(p.Nazev);
    // The model and host are new for each case, so what one row leaves in the schema cannot reach
    // the next row of the loop.
    test::InstalaceNadModelem fx;
    if (p.Server) p.Server(fx.db);
    test::HostitelskeTabulky(fx.db);
    fx.Definice(Synteticke(p.Stare));
    test::ProvedVse(*fx.host, fx.Kontrola().XSL());
    // The NULLs in these rows are needed later: EUR without a Nazev is what
    // NullNaNotNullSDefaultem fills, and the first QTabBezKlice row without an A is what stops the
    // test NotNullBezDefaultuPresNullyNicNeposle.
    for (const std::string& r : kRadky) fx.db.Proved(r);
    // Taken before the hand's statements, so that a repair is measured against the state the first
    // installation left.
    const std::string instalovano = fx.db.Snimek();
    for (const std::string& z : p.Zmena) fx.db.Proved(z);
    // Taken after the hand's statements, so their effects count as values to keep. A column the
    // hand dropped (Platnost) is not in here and needs no entry in Ztraceno; a column the hand
    // added (Navic) is in here and does need one when the upgrade drops it.
    const Hodnoty pred = HodnotyTabulek(fx.db);

    fx.Definice(Synteticke(p.Nove));
    // Collects the changes as records of two blocks; they run in the loop further down. The
    // expected lists can thus be compared, and the losing changes picked out, before the database
    // moves.
    test::BehSchematu upgrade = fx.Kontrola();
    if (p.Blok1) {
        // The whole list is compared, texts and order included. The order is the one the records
        // were collected in, which need not be the order the statements run in.
        EXPECT_EQ(Zaznamy(*upgrade.Blok1), *p.Blok1);
    }
    if (p.Blok2) {
        EXPECT_EQ(Zaznamy(*upgrade.Blok2), *p.Blok2);
    }
    // The tables whose changes are marked as possibly losing data.
    std::set<std::string> ztratove;
    for (const Tx* tx : {upgrade.Blok1.get(), upgrade.Blok2.get()})
        for (const Tx::TZaznam& z : tx->Zaznamy())
            if (sqMuzeZtratitData({z.Popis, z.Prikaz})) ztratove.insert(UpperCase(z.Tabulka));
    // One installation: every statement runs as the review dialog runs it.
    for (const std::string& s : upgrade.XSL()) {
        try {
            // The upgrade goes through the host's ExecSQL, while the seeded rows and the hand's
            // changes were given to the model directly.
            fx.host->ExecSQL(s);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "refused: " << s << "\n" << e.what();
            // The first refused statement ends this case, because what follows would be judged on
            // a half-upgraded schema. Only Proved returns, so the loop in the test goes on to its
            // next row.
            return;
        }
    }
    // Collected against the same new definitions. Anything found here is a difference the upgrade
    // did not remove or one it made itself, and both blocks are printed to show which.
    test::BehSchematu druha = fx.Kontrola();
    EXPECT_TRUE(druha.Prazdny()) << ::testing::PrintToString(Zaznamy(*druha.Blok1))
                                 << ::testing::PrintToString(Zaznamy(*druha.Blok2));
    // Set only where nothing of the hand's change may remain. CiziIndexZustava leaves the flag off
    // because IX_Vlastni stays in the database, beyond what was installed.
    if (p.JakoInstalovano) {
        EXPECT_EQ(fx.db.Snimek(), instalovano);
    }

    // An ASSERT_ inside Po returns from that function alone, so the comparison of values below
    // still runs after it fails.
    if (p.Po) p.Po(fx.db);
    const Hodnoty po = HodnotyTabulek(fx.db);
    // The walk goes over the values from before, so columns that exist only after the upgrade are
    // not looked at here. A row that cares about them checks them in Po.
    for (const auto& [tabulka, sloupce] : pred) {
        auto t = po.find(tabulka);
        for (const auto& [sloupec, hodnoty] : sloupce) {
            const std::string jmeno = tabulka + "." + sloupec;
            // Found by a search and not by key, because the rows write these names in their own
            // case: "QTabVse.Navic" has to match "QTABVSE.NAVIC".
            auto ztraceno = std::find_if(p.Ztraceno.begin(), p.Ztraceno.end(),
                                         [&](const auto& z) { return UpperCase(z.first) == jmeno; });
            // False when the column is gone and also when its whole table is gone; the && keeps t
            // from being read in the second case.
            const bool zustal = t != po.end() && t->second.count(sloupec);
            // Nothing was announced for this column, so it must still exist and hold the same
            // values in the same row order. If it is gone, that alone is reported and the values
            // are not read.
            if (ztraceno == p.Ztraceno.end()) {
                EXPECT_TRUE(zustal) << jmeno << " is gone";
                if (zustal) {
                    EXPECT_EQ(t->second.at(sloupec), hodnoty) << jmeno;
                }
                continue;
            }
            // Naming a column in Ztraceno is not enough. Its table must also have had a change
            // that sqMuzeZtratitData recognised, or the loss would have come without a warning.
            EXPECT_TRUE(ztratove.count(tabulka)) << jmeno << " changed, but nothing marked it as losing data";
            // A column that is gone counts as an empty list, so {} in a row means "dropped". For
            // QTabMeny.Nazev the values go from Koruna, NULL to Koruna, ?, and the row lists the
            // two values left afterwards.
            EXPECT_EQ(zustal ? t->second.at(sloupec) : std::vector<std::string>{}, ztraceno->second) << jmeno;
        }
    }
    // Guards the rows themselves: an entry with a mistyped name would match nothing in the loop
    // above and so would test nothing, without any failure.
    for (const auto& [jmeno, hodnoty] : p.Ztraceno) {
        // A key must have the form table.column, since both parts are read below; without the dot
        // there would be no cast[1].
        const std::vector<std::string> cast = Split(UpperCase(jmeno), ".");
        EXPECT_TRUE(pred.count(cast[0]) && pred.at(cast[0]).count(cast[1])) << jmeno << " is no column of a small table";
    }
}

// ---------------------------------------------------------------- a hand's change repaired

const std::vector<PripadUpgradu>& Opravy() {
    // Neither Stare nor Nove is given in these rows, so both installations use the same
    // definitions and the differences come from Zmena alone. Expected texts tagged "kód v DB"
    // carry the server's stored form: a hand's CHECK (Stav IN (1,2)) is expected back as
    // ([Stav]=(2) OR [Stav]=(1)). The list is static because it is returned by reference and two
    // tests run it.
    static const std::vector<PripadUpgradu> opravy = {
        {.Nazev = "SmazanySloupec",
         .Zmena = {"DROP INDEX QTabVse.IX__QTabVse__Platnost", "ALTER TABLE QTabVse DROP CONSTRAINT DF__QTabVse__Platnost",
                   "ALTER TABLE QTabVse DROP COLUMN Platnost"},
         .Blok1 = {{"0|QTabVse|Platnost|Atribut tohoto názvu v tabulce chybí|ALTER TABLE QTabVse ADD Platnost DATETIME NOT "
                    "NULL CONSTRAINT DF__QTabVse__Platnost DEFAULT GETDATE()",
                    "0|QTabVse|IX__QTabVse__Platnost|Index v databázi chybí| CREATE NONCLUSTERED INDEX "
                    "IX__QTabVse__Platnost ON QTabVse (Platnost)"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "SmazanySloupecNotNullBezDefaultu",
         .Zmena = {"DROP INDEX QTabBezKlice.IC__QTabBezKlice__Cislo", "ALTER TABLE QTabBezKlice DROP COLUMN Cislo"},
         .Blok1 = {{"0|QTabBezKlice|Cislo|Atribut tohoto názvu v tabulce chybí|ALTER TABLE QTabBezKlice ADD Cislo INT NOT "
                    "NULL CONSTRAINT DF__QTabBezKlice____HeliosPom DEFAULT 0\rALTER TABLE QTabBezKlice DROP CONSTRAINT "
                    "DF__QTabBezKlice____HeliosPom",
                    "0|QTabBezKlice|IC__QTabBezKlice__Cislo|Index v databázi chybí| CREATE CLUSTERED INDEX "
                    "IC__QTabBezKlice__Cislo ON QTabBezKlice (Cislo)"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "ZmenenyTyp",
         .Zmena = {"ALTER TABLE QTabVse ALTER COLUMN Pomer INT NULL"},
         .Blok1 = {{"0|QTabVse|Pomer|INT NULL -> FLOAT NULL|ALTER TABLE QTabVse ALTER COLUMN Pomer FLOAT NULL"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "ZmenenaDelkaAPovinnost",
         .Zmena = {"UPDATE QTabMeny SET Nazev=N'Euro' WHERE Nazev IS NULL",
                   "ALTER TABLE QTabMeny ALTER COLUMN Nazev NVARCHAR(20) NOT NULL"},
         .Blok1 = {{"0|QTabMeny|Nazev|NVARCHAR(20) NOT NULL -> NVARCHAR(40) NULL|ALTER TABLE QTabMeny ALTER COLUMN Nazev "
                    "NVARCHAR(40) NULL"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "PrebyvajiciSloupce",
         .Zmena = {"ALTER TABLE QTabVse ADD Navic INT NULL", "ALTER TABLE QTabVse ADD NavicPocitany AS Cena+1"},
         .Blok1 = {{"1|QTabVse|Navic|Atribut tohoto názvu v tabulce přebývá|ALTER TABLE QTabVse DROP COLUMN Navic",
                    "3|QTabVse|NavicPocitany|Atribut tohoto názvu v tabulce přebývá|ALTER TABLE QTabVse DROP COLUMN "
                    "NavicPocitany"}},
         .Blok2 = {{}},
         .Ztraceno = {{"QTabVse.Navic", {}}},
         .JakoInstalovano = true},
        {.Nazev = "ZmenenyPocitany",
         .Zmena = {"ALTER TABLE QTabVse DROP COLUMN Celkem", "ALTER TABLE QTabVse ADD Celkem AS Cena*3"},
         .Blok1 = {{"3|QTabVse|Celkem|Změna počítaného atributu Celkem -> Celkem (smazání)|ALTER TABLE QTabVse DROP COLUMN "
                    "Celkem",
                    "2|QTabVse|Celkem|Změna počítaného atributu Celkem -> Celkem (přidání)|ALTER TABLE QTabVse ADD Celkem AS "
                    "Cena*2",
                    "2|QTabVse|Celkem|Změna počítaného atributu Celkem -> Celkem (kód v DB)|/* ALTER TABLE QTabVse ADD "
                    "Celkem AS ([Cena]*(3)) */"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "VypnutyCiziKlic",
         .Zmena = {"ALTER TABLE QTabVse NOCHECK CONSTRAINT FK__QTabVse__Mena"},
         .Blok1 = {{"0|QTabVse|FK__QTabVse__Mena|Omezení je v databází vypnuto|ALTER TABLE QTabVse WITH CHECK CHECK "
                    "CONSTRAINT FK__QTabVse__Mena"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "VypnutyCheck",
         .Zmena = {"ALTER TABLE QTabVse NOCHECK CONSTRAINT CK__QTabVse__Cena"},
         .Blok1 = {{"0|QTabVse|CK__QTabVse__Cena|Omezení je v databází vypnuto|ALTER TABLE QTabVse WITH CHECK CHECK "
                    "CONSTRAINT CK__QTabVse__Cena"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "PrejmenovanyIndex",
         .Zmena = {"EXEC sp_rename N'QTabBezKlice.IX__QTabBezKlice__A__B', N'IX_Jine', 'INDEX'"},
         .Blok1 = {{"0|QTabBezKlice|IX_Jine|Index je v databázi přejmenován|EXEC sp_rename N'QTabBezKlice.IX_Jine', "
                    "N'IX__QTabBezKlice__A__B', 'INDEX' "}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "IndexBezClustered",
         .Zmena = {"DROP INDEX QTabBezKlice.IC__QTabBezKlice__Cislo",
                   "CREATE NONCLUSTERED INDEX IC__QTabBezKlice__Cislo ON QTabBezKlice (Cislo)"},
         .Blok1 = {{"0|QTabBezKlice|IC__QTabBezKlice__Cislo|Index se v databázi změnil|DROP INDEX "
                    "QTabBezKlice.IC__QTabBezKlice__Cislo CREATE CLUSTERED INDEX IC__QTabBezKlice__Cislo ON QTabBezKlice "
                    "(Cislo)"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "CiziIndexZustava",
         .Zmena = {"CREATE NONCLUSTERED INDEX IX_Vlastni ON QTabBezKlice (B)"},
         .Blok1 = {{}},
         .Blok2 = {{}}},
        {.Nazev = "PrebyvajiciTrigger",
         .Zmena = {"CREATE TRIGGER tr_Navic ON QTabMeny FOR DELETE AS\rBEGIN\r  RETURN\rEND"},
         .Blok1 = {{"1|QTabMeny|$TRIGGER$tr_Navic|Trigger v databázi přebývá|DROP TRIGGER dbo.tr_Navic"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "VypnutyAZmenenyTrigger",
         .Zmena = {"ALTER TRIGGER dbo.tr_QTabVse_Zmena ON QTabVse FOR UPDATE AS\rBEGIN\r  RETURN\rEND",
                   "ALTER TABLE QTabVse DISABLE TRIGGER tr_QTabVse_Zmena"},
         .Blok1 = {{"2|QTabVse|$TRIGGER$tr_QTabVse_Zmena|Trigger v databázi se změnil|ALTER TRIGGER dbo.tr_QTabVse_Zmena ON "
                    "QTabVse FOR UPDATE AS\rBEGIN\r  SET NOCOUNT ON\rEND",
                    "0|QTabVse|$TRIGGER$tr_QTabVse_Zmena|Trigger je v databázi vypnut|ALTER TABLE dbo.QTabVse ENABLE TRIGGER "
                    "tr_QTabVse_Zmena"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "ZmenenyCheckIN",
         .Zmena = {"ALTER TABLE QTabVse DROP CONSTRAINT CK__QTabVse__Stav",
                   "ALTER TABLE QTabVse ADD CONSTRAINT CK__QTabVse__Stav CHECK (Stav IN (1,2))"},
         .Blok1 = {{"0|QTabVse|CK__QTabVse__Stav|Omezení tohoto názvu se v databázi změnilo|ALTER TABLE QTabVse DROP "
                    "CONSTRAINT CK__QTabVse__Stav \rALTER TABLE QTabVse ADD CONSTRAINT CK__QTabVse__Stav CHECK (Stav IN "
                    "(1,2,3))",
                    "0|QTabVse|CK__QTabVse__Stav|Omezení tohoto názvu se v databázi změnilo (kód v DB)|/* ALTER TABLE "
                    "QTabVse ADD CONSTRAINT CK__QTabVse__Stav CHECK (([Stav]=(2) OR [Stav]=(1))) */"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "ZmenenyDefault",
         .Zmena = {"ALTER TABLE QTabVse DROP CONSTRAINT DF__QTabVse__Stav",
                   "ALTER TABLE QTabVse ADD CONSTRAINT DF__QTabVse__Stav DEFAULT 2 FOR Stav"},
         .Blok1 = {{"0|QTabVse|DF__QTabVse__Stav|Omezení tohoto názvu se v databázi změnilo|ALTER TABLE QTabVse DROP "
                    "CONSTRAINT DF__QTabVse__Stav \rALTER TABLE QTabVse ADD CONSTRAINT DF__QTabVse__Stav DEFAULT 1 FOR Stav",
                    "0|QTabVse|DF__QTabVse__Stav|Omezení tohoto názvu se v databázi změnilo (kód v DB)|/* ALTER TABLE "
                    "QTabVse ADD CONSTRAINT DF__QTabVse__Stav DEFAULT ((2)) FOR Stav */"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "ChybejiciAPrebyvajiciOmezeni",
         .Zmena = {"ALTER TABLE QTabVse DROP CONSTRAINT UQ__QTabVse__Kod",
                   "ALTER TABLE QTabVse DROP CONSTRAINT CK__QTabVse__Rozsah",
                   "ALTER TABLE QTabVse ADD CONSTRAINT CK__QTabVse__Cizi CHECK (Cena < 5000)"},
         .Blok1 = {{"0|QTabVse|UQ__QTabVse__Kod|Omezení tohoto názvu v databázi chybí|ALTER TABLE QTabVse ADD CONSTRAINT "
                    "UQ__QTabVse__Kod UNIQUE (Kod)",
                    "0|QTabVse|CK__QTabVse__Rozsah|Omezení tohoto názvu v databázi chybí|ALTER TABLE QTabVse ADD "
                    "CONSTRAINT CK__QTabVse__Rozsah CHECK (Cena >= 0 AND Stav <> 0)",
                    "1|QTabVse|CK__QTabVse__Cizi|Omezení tohoto názvu v databázi přebývá|ALTER TABLE QTabVse DROP "
                    "CONSTRAINT CK__QTabVse__Cizi"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
        {.Nazev = "ZmenenaASmazanaProcedura",
         .Zmena = {"ALTER PROCEDURE dbo.QX_Soucet @a INT, @b INT\rAS\rSELECT @a - @b",
                   "CREATE PROCEDURE dbo.QX_Cizi AS SELECT 2", "DROP FUNCTION dbo.QX_Dvakrat"},
         .Blok1 = {{}},
         .Blok2 = {{"-1|DBO.QX_SOUCET||Uložená procedura se změnila|ALTER PROCEDURE dbo.QX_Soucet @a INT, @b "
                    "INT\rAS\rSELECT @a + @b",
                    "-1|DBO.QX_DVAKRAT||Uživatelská funkce tohoto názvu v databázi chybí|CREATE FUNCTION "
                    "dbo.QX_Dvakrat(@x INT)\rRETURNS INT\rAS\rBEGIN\r  RETURN @x * 2\rEND",
                    "-1|DBO.QX_DVAKRAT||$PRAVA$Nastavení práv k nové uživatelské funkci|GRANT ALL ON dbo.QX_Dvakrat TO "
                    "PUBLIC"}}},
    };
    return opravy;
}

TEST(SchemaUpgrady, ZmenyRukouSeOpraviJednouInstalaci) {
    // Failures inside Proved are recorded and not thrown, so one run reports the broken rows
    // together, each under the name its trace gives.
    for (const PripadUpgradu& p : Opravy()) Proved(p);
}

// ---------------------------------------------------------------- a column change and what stands in its way

TplgAtributTabulky& Atribut(TplgDefinice& d, int tabulka, const char* jmeno) {
    // Gives a reference into the definitions, so callers change the column in place. The name must
    // match exactly, and a column renamed in the same row is no longer found under its old name.
    for (TplgAtributTabulky& a : d.Tabulka(tabulka)->Atributy)
        if (a.JmenoSys == jmeno) return a;
    // Definitions are built outside the try block of Proved, so nothing there catches this. A
    // mistyped column name ends the whole test with that name, and the rows after it do not run.
    throw Error(jmeno);
}

// Here the definitions change, except in SmazanySloupecSIndexemMimoDefinice, where a hand adds a
// column with an index. SQL Server refuses to alter a column while certain objects depend on it,
// so the upgrade drops those objects and restores them. Widening Kod from NVARCHAR(20) to
// NVARCHAR(40) is allowed under its index and unique key, and that row therefore expects the ALTER
// alone.
const std::vector<PripadUpgradu>& ZmenySloupcu() {
    static const std::vector<PripadUpgradu> pripady = {
        {.Nazev = "TypPodDefaultemCheckemAIndexem",
         .Nove = [](TplgDefinice& d) { Atribut(d, tVse, "Stav").Typ = taInt64; }},
        // The default goes before the ALTER and the new one comes after it.
        {.Nazev = "TypAZmenenyDefault",
         .Nove =
             [](TplgDefinice& d) {
                 // Four objects use Stav: the checks Rozsah and Stav, the default, and the index
                 // over Stav and Kod. Each is expected as a pair of records, a drop and a restore.
                 // The ALTER comes first in the list only because it is collected first; the drops
                 // have to run before it.
                 Atribut(d, tVse, "Stav").Typ = taInt64;
                 // The restoring record already uses the new definition, so the default returns as
                 // DEFAULT 2. No separate record for a changed default is expected, unlike in
                 // ZmenenyDefault, where the column itself does not change.
                 Atribut(d, tVse, "Stav").ServerDEFAULT = "2";
             },
         .Blok1 = {{"0|QTabVse|Stav|INT NOT NULL -> BIGINT NOT NULL|ALTER TABLE QTabVse ALTER COLUMN Stav BIGINT NOT NULL",
                    "1|QTabVse|CK__QTabVse__Rozsah|Zrušení před změnou atributu Stav|ALTER TABLE QTabVse DROP CONSTRAINT "
                    "CK__QTabVse__Rozsah",
                    "0|QTabVse|CK__QTabVse__Rozsah|Obnovení po změně atributu Stav|ALTER TABLE QTabVse ADD CONSTRAINT "
                    "CK__QTabVse__Rozsah CHECK (Cena >= 0 AND Stav <> 0)",
                    "1|QTabVse|CK__QTabVse__Stav|Zrušení před změnou atributu Stav|ALTER TABLE QTabVse DROP CONSTRAINT "
                    "CK__QTabVse__Stav",
                    "0|QTabVse|CK__QTabVse__Stav|Obnovení po změně atributu Stav|ALTER TABLE QTabVse ADD CONSTRAINT "
                    "CK__QTabVse__Stav CHECK (Stav IN (1,2,3))",
                    "1|QTabVse|DF__QTabVse__Stav|Zrušení před změnou atributu Stav|ALTER TABLE QTabVse DROP CONSTRAINT "
                    "DF__QTabVse__Stav",
                    "0|QTabVse|DF__QTabVse__Stav|Obnovení po změně atributu Stav|ALTER TABLE QTabVse ADD CONSTRAINT "
                    "DF__QTabVse__Stav DEFAULT 2 FOR Stav",
                    "1|QTabVse|IX__QTabVse__Stav__Kod|Zrušení před změnou atributu Stav|DROP INDEX "
                    "QTabVse.IX__QTabVse__Stav__Kod",
                    "0|QTabVse|IX__QTabVse__Stav__Kod|Obnovení po změně atributu Stav| CREATE NONCLUSTERED INDEX "
                    "IX__QTabVse__Stav__Kod ON QTabVse (Stav,Kod)"}}},
        {.Nazev = "IdentitaIntNaBigintVPrimarnimKlici",
         .Nove = [](TplgDefinice& d) { d.Tabulka(tVse)->Atributy[0].UTyp = plg_utaSystemoveCislo64; },
         .Blok1 = {{"0|QTabVse|ID|INT IDENTITY(1,1) NOT NULL -> BIGINT IDENTITY(1,1) NOT NULL|ALTER TABLE QTabVse ALTER "
                    "COLUMN ID BIGINT NOT NULL",
                    "1|QTabVse|PK__QTabVse__ID|Zrušení před změnou atributu ID|ALTER TABLE QTabVse DROP CONSTRAINT "
                    "PK__QTabVse__ID",
                    "0|QTabVse|PK__QTabVse__ID|Obnovení po změně atributu ID|ALTER TABLE QTabVse ADD CONSTRAINT "
                    "PK__QTabVse__ID PRIMARY KEY (ID)"}}},
        {.Nazev = "PrimarniKlicNaNejzOdkazujeCiziKlic",
         .Nove =
             [](TplgDefinice& d) {
                 // The foreign key of QTabVse rests on the primary key of QTabMeny. SQL Server
                 // does not drop a primary key while a foreign key refers to it, and a new foreign
                 // key needs the primary key back in place. The two tables' statements therefore
                 // have to interleave, although the records are listed table by table.
                 Atribut(d, tMeny, "Kod").Delka = 5;
                 Atribut(d, tVse, "Mena").Delka = 5;
             },
         .Blok1 = {{"0|QTabMeny|Kod|NVARCHAR(3) NOT NULL -> NVARCHAR(5) NOT NULL|ALTER TABLE QTabMeny ALTER COLUMN Kod "
                    "NVARCHAR(5) NOT NULL",
                    "0|QTabVse|Mena|NVARCHAR(3) NULL -> NVARCHAR(5) NULL|ALTER TABLE QTabVse ALTER COLUMN Mena NVARCHAR(5) NULL",
                    "1|QTabMeny|PK__QTabMeny__Kod|Zrušení před změnou atributu Kod|ALTER TABLE QTabMeny DROP CONSTRAINT "
                    "PK__QTabMeny__Kod",
                    "0|QTabMeny|PK__QTabMeny__Kod|Obnovení po změně atributu Kod|ALTER TABLE QTabMeny ADD CONSTRAINT "
                    "PK__QTabMeny__Kod PRIMARY KEY (Kod)",
                    "1|QTabVse|FK__QTabVse__Mena|Zrušení před změnou atributu Mena|ALTER TABLE QTabVse DROP CONSTRAINT "
                    "FK__QTabVse__Mena",
                    "0|QTabVse|FK__QTabVse__Mena|Obnovení po změně atributu Mena|ALTER TABLE QTabVse ADD CONSTRAINT "
                    "FK__QTabVse__Mena FOREIGN KEY (Mena) REFERENCES QTabMeny (Kod)"}}},
        {.Nazev = "SmazanySloupecSIndexemMimoDefinice",
         .Zmena = {"ALTER TABLE QTabVse ADD Navic INT NULL", "UPDATE QTabVse SET Navic=4",
                   "CREATE NONCLUSTERED INDEX IX_Navic ON QTabVse (Navic)"},
         .Blok1 = {{"1|QTabVse|Navic|Atribut tohoto názvu v tabulce přebývá|ALTER TABLE QTabVse DROP COLUMN Navic",
                    "1|QTabVse|IX_Navic|Zrušení před změnou atributu Navic|DROP INDEX QTabVse.IX_Navic"}},
         .Ztraceno = {{"QTabVse.Navic", {}}}},
        {.Nazev = "PrejmenovanySloupecSCheckem",
         .Nove =
             [](TplgDefinice& d) {
                 // Columns are matched by name, so a new name means a missing column StavDokladu
                 // and an extra column Stav. The old column is dropped and its values go with it,
                 // which is why the row lists QTabVse.Stav as lost with {}.
                 Atribut(d, tVse, "Stav").JmenoSys = "StavDokladu";
                 for (TplgConstraintTabulky& c : d.Tabulka(tVse)->Constraints) {
                     // The definitions must not mention the old name any more, or the new check
                     // would refer to a column the upgrade drops. Unlike Atribut, this loop stays
                     // silent when nothing matches.
                     if (c.JmenoSys == "CK__QTabVse__Rozsah") c.Vyraz = "Cena >= 0 AND StavDokladu <> 0";
                     // This entry is found by its column list, which must match to the character:
                     // "Stav,Kod", without a blank after the comma.
                     if (c.Atributy == "Stav,Kod") c.Atributy = "StavDokladu,Kod";
                 }
             },
         .Ztraceno = {{"QTabVse.Stav", {}}}},
        {.Nazev = "SloupecVPocitanemSloupci",
         .Nove = [](TplgDefinice& d) { Atribut(d, tVse, "Cena").Typ = taNumeric_20_6; }},
        {.Nazev = "RozsireniPodUnikatnimKlicemAIndexem",
         .Nove = [](TplgDefinice& d) { Atribut(d, tVse, "Kod").Delka = 40; },
         .Blok1 = {{"0|QTabVse|Kod|NVARCHAR(20) NOT NULL -> NVARCHAR(40) NOT NULL|ALTER TABLE QTabVse ALTER COLUMN Kod "
                    "NVARCHAR(40) NOT NULL"}}},
        {.Nazev = "ZuzeniPodIndexem",
         .Nove = [](TplgDefinice& d) { Atribut(d, tBezKlice, "B").Delka = 5; }},
        {.Nazev = "NullNaNotNullSDefaultem",
         .Nove =
             [](TplgDefinice& d) {
                 // The EUR row holds NULL in this column, so the change can succeed only if that
                 // NULL is replaced first. With the default N'?' the row becomes "?" while
                 // "Koruna" stays; without a default the upgrade stops, as the test
                 // NotNullBezDefaultuPresNullyNicNeposle shows.
                 Atribut(d, tMeny, "Nazev").NULL_ = nNOTNULL;
                 // The text is SQL and goes into the statement as written, hence the N and the
                 // inner quotes.
                 Atribut(d, tMeny, "Nazev").ServerDEFAULT = "N'?'";
             },
         .Ztraceno = {{"QTabMeny.Nazev", {"Koruna", "?"}}}},
    };
    return pripady;
}

TEST(SchemaUpgrady, ZmenaSloupceSObjektyVCeste) {
    for (const PripadUpgradu& p : ZmenySloupcu()) Proved(p);
}

// ---------------------------------------------------------------- identity added or removed: a rebuild

const std::vector<PripadUpgradu>& Prestavby() {
    // SQL Server cannot add or remove IDENTITY with ALTER COLUMN, so the table is created anew as
    // Tmp_, filled, and renamed after the old one is dropped. IDENTITY_INSERT keeps the old
    // numbers in Cislo. The old table's indexes disappear with it and are created again in the
    // same transaction, and XACT_ABORT makes a run-time error roll the whole rebuild back.
    static const std::vector<PripadUpgradu> pripady = {
        {.Nazev = "IntNaIdentitu",
         .Nove = [](TplgDefinice& d) { Atribut(d, tBezKlice, "Cislo").Typ = taIdentity; },
         .Blok1 = {{"0|QTabBezKlice|Cislo|INT NOT NULL -> INT IDENTITY(1,1) NOT NULL|SET XACT_ABORT ON\rBEGIN "
                    "TRANSACTION\rCREATE TABLE dbo.Tmp_QTabBezKlice(\r\nCislo INT IDENTITY NOT NULL,\r\nA INT "
                    "NULL,\r\nB NVARCHAR(10) NULL)\rSET IDENTITY_INSERT dbo.Tmp_QTabBezKlice ON\rINSERT INTO "
                    "dbo.Tmp_QTabBezKlice (Cislo,A,B) SELECT Cislo,A,B FROM dbo.QTabBezKlice\rSET IDENTITY_INSERT "
                    "dbo.Tmp_QTabBezKlice OFF\rDROP TABLE dbo.QTabBezKlice\rEXEC sp_rename N'dbo.Tmp_QTabBezKlice', "
                    "N'QTabBezKlice', 'OBJECT'\rCREATE CLUSTERED INDEX IC__QTabBezKlice__Cislo ON QTabBezKlice "
                    "(Cislo)\rCREATE NONCLUSTERED INDEX IX__QTabBezKlice__A__B ON QTabBezKlice (A,B)\rCOMMIT "
                    "TRANSACTION\rSET XACT_ABORT OFF"}}},
        // New NOT NULL columns without a default get in the copied rows what an
        // added column's temporary default would give them.
        {.Nazev = "IntNaIdentituSNovymiSloupciNotNull",
         .Nove =
             [](TplgDefinice& d) {
                 // Atribut's reference must be used before the push_back calls below, since
                 // growing the vector can move its elements and leave the reference dangling.
                 Atribut(d, tBezKlice, "Cislo").Typ = taIdentity;
                 d.Tabulka(tBezKlice)->Atributy.push_back({.JmenoSys = "Poradi", .Typ = taInt, .NULL_ = nNOTNULL});
                 d.Tabulka(tBezKlice)->Atributy.push_back(
                     {.JmenoSys = "Oznaceni", .Typ = taNVarChar, .Delka = 5, .NULL_ = nNOTNULL});
             },
         .Po =
             [](KatalogModel& db) {
                 const test::ModelTabulka& t = *db.Aktualni().Tabulka("QTabBezKlice");
                 // The checks below read row 1 and columns 3 and 4 by position, so a wrong size
                 // has to stop this function first.
                 ASSERT_EQ(t.Radky.size(), 2u);
                 // Cislo, A and B come first, then the two new columns, which puts Poradi at 3 and
                 // Oznaceni at 4.
                 ASSERT_EQ(t.Sloupce.size(), 5u);
                 // Nothing after "Oznaceni=" means an empty text; a NULL would read
                 // "Oznaceni=NULL". That tells the two apart, which matters in a column that must
                 // be NOT NULL.
                 EXPECT_EQ(t.Sloupce[3].Jmeno + "=" + t.Radky[1][3].value_or("NULL") + " " + t.Sloupce[4].Jmeno + "=" +
                               t.Radky[1][4].value_or("NULL"),
                           "Poradi=0 Oznaceni=");
             }},
        {.Nazev = "IdentitaNaIntSOdkazemAPravy",
         .Stare = [](TplgDefinice& d) { Atribut(d, tBezKlice, "A").ForeignKey = "QTabVse(ID)"; },
         .Nove =
             [](TplgDefinice& d) {
                 // Given again so that the key belongs to both definitions and has to survive the
                 // drop of the table it refers to. Zmena sets A to 2, the ID of the second seeded
                 // QTabVse row, so the existing rows satisfy the key when it is added back.
                 Atribut(d, tBezKlice, "A").ForeignKey = "QTabVse(ID)";
                 // The whole attribute is replaced, so nothing of the old identity type stays in
                 // it; the primary key has to be stated again for the same reason. This relies on
                 // ID being the first column of the table.
                 d.Tabulka(tVse)->Atributy[0] = {.JmenoSys = "ID", .Typ = taInt, .NULL_ = nNOTNULL, .PK_UQ = puPrimaryKey};
             },
         .Zmena = {"UPDATE QTabBezKlice SET A=2", "GRANT SELECT, UPDATE ON QTabVse TO [Účetní]",
                   "DENY DELETE ON QTabVse TO public"},
         .Po =
             [](KatalogModel& db) {
                 // The rights, the other table's key and the trigger came back with the table.
                 std::vector<std::string> prava;
                 // Dropping a table drops the permissions granted on it, so they survive a rebuild
                 // only if it grants them again under the final name. One GRANT SELECT, UPDATE is
                 // held as two entries, and the DENY must not come back as a GRANT.
                 for (const test::ModelPravo& p : db.Aktualni().Prava)
                     if (p.Objekt == "QTabVse") prava.push_back(p.Stav + " " + p.Pravo + " " + p.Komu);
                 EXPECT_EQ(prava, (std::vector<std::string>{"GRANT SELECT Účetní", "GRANT UPDATE Účetní", "DENY DELETE public"}));
                 ASSERT_NE(db.Aktualni().NajdiOmezeni("FK__QTabBezKlice__A"), nullptr);
                 // The key must point to the table's final name, not to the temporary one it was
                 // rebuilt under.
                 EXPECT_EQ(db.Aktualni().NajdiOmezeni("FK__QTabBezKlice__A")->CiziTabulka, "QTabVse");
                 ASSERT_NE(db.Aktualni().Modul("tr_QTabVse_Zmena"), nullptr);
                 EXPECT_EQ(db.Aktualni().Modul("tr_QTabVse_Zmena")->Tabulka, "QTabVse");
                 // The temporary table became QTabVse by renaming, so a table still called
                 // Tmp_QTabVse would be a leftover.
                 EXPECT_EQ(db.Aktualni().Tabulka("Tmp_QTabVse"), nullptr);
                 EXPECT_FALSE(db.Aktualni().Tabulka("QTabVse")->Sloupec("ID")->Identita);
             }},
        // A change of the rebuilt table is dropped with it at its close; the
        // next table's change under its index still makes the index give way.
        {.Nazev = "PrestavbaSeZmenouAZmenaPodIndexemDalsiTabulky",
         .Nove =
             [](TplgDefinice& d) {
                 // The change of ID forces the rebuild of QTabVse. Stav changes type in that same
                 // table, and A changes type in QTabBezKlice, where it stands under
                 // IX__QTabBezKlice__A__B and only an ALTER is needed.
                 d.Tabulka(tVse)->Atributy[0] = {.JmenoSys = "ID", .Typ = taInt, .NULL_ = nNOTNULL, .PK_UQ = puPrimaryKey};
                 Atribut(d, tVse, "Stav").Typ = taInt64;
                 Atribut(d, tBezKlice, "A").Typ = taInt64;
             },
         .Po =
             [](KatalogModel& db) {
                 EXPECT_FALSE(db.Aktualni().Tabulka("QTabVse")->Sloupec("ID")->Identita);
                 // Stav has no ALTER of its own left to run, so it can be bigint only because the
                 // rebuilt table was created from the new definitions.
                 EXPECT_EQ(db.Aktualni().Tabulka("QTabVse")->Sloupec("Stav")->Typ, "bigint");
                 EXPECT_EQ(db.Aktualni().Tabulka("QTabBezKlice")->Sloupec("A")->Typ, "bigint");
             }},
    };
    return pripady;
}

TEST(SchemaUpgrady, IdentitaPridanaNeboOdebranaPrestavbouTabulky) {
    for (const PripadUpgradu& p : Prestavby()) Proved(p);
}

// A column that becomes NOT NULL without a default while rows hold NULL:
// the installation stops with the table and column named, and nothing runs.
TEST(SchemaUpgrady, NotNullBezDefaultuPresNullyNicNeposle) {
    // The start repeats that of Proved, which cannot be used here: it expects the upgrade to be
    // collected and run, while this one must fail during collecting.
    test::InstalaceNadModelem fx;
    test::HostitelskeTabulky(fx.db);
    fx.Definice(Synteticke({}));
    test::ProvedVse(*fx.host, fx.Kontrola().XSL());
    for (const std::string& r : kRadky) fx.db.Proved(r);
    const std::string pred = fx.db.Snimek();
    // Read after the installation and the seeded rows, so that a later difference can come only
    // from the refused upgrade.
    const int prikazu = fx.db.PocetPrikazu;
    fx.Definice(Synteticke([](TplgDefinice& d) { Atribut(d, tBezKlice, "A").NULL_ = nNOTNULL; }));
    try {
        fx.Kontrola();
        // Reached only when Kontrola returns normally, which would mean the NULL in A went
        // unnoticed until the server refused the ALTER.
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Sloupec A tabulky QTabBezKlice obsahuje hodnoty NULL a nemá výchozí hodnotu, proto jej "
                               "nelze změnit na NOT NULL. Doplňte hodnoty a instalaci opakujte.");
    }
    // The error must come before anything is sent. The counter catches a statement that ran
    // without changing the schema, which the snapshot alone could miss.
    EXPECT_EQ(fx.db.PocetPrikazu, prikazu);
    EXPECT_EQ(fx.db.Snimek(), pred);
    // Once the NULLs are filled by hand, the same upgrade goes through.
    fx.db.Proved("UPDATE QTabBezKlice SET A=0 WHERE A IS NULL");
    // The changes are collected afresh, because the failed attempt left none to run; this time A
    // holds 0 and 5, and the check for NULL passes.
    test::ProvedVse(*fx.host, fx.Kontrola().XSL());
    EXPECT_TRUE(fx.Kontrola().Prazdny());
    EXPECT_FALSE(fx.db.Aktualni().Tabulka("QTabBezKlice")->Sloupec("A")->Nullable);
}

// ---------------------------------------------------------------- names and the server's stored forms

// Columns named by reserved keywords, checks and a default in forms the
// server keeps otherwise than written, and a trigger headed by a comment.
void SeJmeny(TplgDefinice& d) {
    // This reference is to the vector itself, not to an element, so it stays valid while the
    // columns below are added.
    std::vector<TplgAtributTabulky>& a = d.Tabulka(tBezKlice)->Atributy;
    // The server keeps the default 0 as ((0)), so comparing the texts as they stand would report a
    // change at each installation.
    a.push_back({.JmenoSys = "Order", .Typ = taInt, .NULL_ = nNULL, .ServerDEFAULT = "0", .CHECK = ">=0"});
    a.push_back({.JmenoSys = "Key", .Typ = taNVarChar, .Delka = 10, .NULL_ = nNULL});
    // The blank inside N'A B' belongs to the value. A comparison that strips blanks must leave
    // quoted text alone, or 'A B' and 'AB' would look equal.
    a.push_back({.JmenoSys = "Druh", .Typ = taNVarChar, .Delka = 5, .NULL_ = nNULL, .CHECK = "IN (N'A B', N'C')"});
    // The comma inside 'A,B' must not split the list: there are two values here, not three.
    a.push_back({.JmenoSys = "Trida", .Typ = taVarChar, .Delka = 5, .NULL_ = nNULL, .CHECK = "IN ('A,B','C')"});
    // SQL Server keeps NOT IN (1,2) as two <> comparisons joined by AND, where a plain IN becomes
    // = joined by OR.
    a.push_back({.JmenoSys = "Uroven", .Typ = taInt, .NULL_ = nNULL, .CHECK = "NOT IN (1,2)"});
    // Here the expression names its own column, while the checks above start with the operator.
    // The server keeps != as <>.
    a.push_back({.JmenoSys = "Znamenko", .Typ = taInt, .NULL_ = nNULL, .CHECK = "Znamenko != 0"});
    a.push_back({.JmenoSys = "Vzor", .Typ = taNVarChar, .Delka = 5, .NULL_ = nNULL, .CHECK = "NOT LIKE N'X%'"});
    // Kept by SQL Server as getdate(), so the two spellings have to compare as equal.
    a.push_back({.JmenoSys = "Kdy", .Typ = taDateTime, .NULL_ = nNULL, .ServerDEFAULT = "CURRENT_TIMESTAMP"});
    // Both columns are reserved keywords, so they have to be bracketed inside the index statement
    // too, not just where the columns are added.
    d.Tabulka(tBezKlice)->Constraints.push_back({.Typ = coIndex, .Atributy = "Order,Key"});
    // The comment stands before CREATE, so the keyword cannot be expected at the start of the
    // text. When the trigger changes, only that CREATE becomes ALTER and the comment stays in
    // front of it.
    d.Tabulka(tVse)->DefiniceTriggeru =
        "/* Trigger na změnu */\rCREATE TRIGGER dbo.tr_QTabVse_Zmena ON QTabVse FOR UPDATE AS\rBEGIN\r  SET NOCOUNT ON\rEND";
}

// Rows built on SeJmeny pass it as both Stare and Nove, since each set starts from the plain
// definitions. Given only as Stare, the upgrade would treat the added columns as extra and drop
// them.
const std::vector<PripadUpgradu>& Jmena() {
    static const std::vector<PripadUpgradu> pripady = {
        // An extra trigger whose name has a blank goes by the schema and name
        // the catalogue gives; the host's trigger "tr" on its own table stays.
        {.Nazev = "CiziTriggerSMezerouAHostitelovTrigger",
         .Zmena = {"CREATE TRIGGER tr ON TabHost FOR INSERT AS RETURN",
                   "CREATE TRIGGER [dbo].[tr x] ON QTabMeny FOR DELETE AS RETURN"},
         .Blok1 = {{"1|QTabMeny|$TRIGGER$tr x|Trigger v databázi přebývá|DROP TRIGGER dbo.[tr x]"}},
         .Blok2 = {{}},
         .Po =
             [](KatalogModel& db) {
                 EXPECT_EQ(db.Aktualni().Modul("tr x"), nullptr);
                 ASSERT_NE(db.Aktualni().Modul("tr"), nullptr);
                 EXPECT_EQ(db.Aktualni().Modul("tr")->Tabulka, "TabHost");
             }},
        // Installed with all of it: the second installation finds nothing,
        // though none of the checks or the default is kept as written.
        {.Nazev = "UlozeneFormyARezervovanaSlovaVKlidu", .Stare = SeJmeny, .Nove = SeJmeny, .Blok1 = {{}}, .Blok2 = {{}},
         .JakoInstalovano = true},
        // A live column named by a reserved keyword is dropped bracketed.
        {.Nazev = "PrebyvajiciSloupecSelect",
         .Stare = SeJmeny,
         .Nove = SeJmeny,
         .Zmena = {"ALTER TABLE QTabBezKlice ADD [Select] INT NULL"},
         .Blok1 = {{"1|QTabBezKlice|Select|Atribut tohoto názvu v tabulce přebývá|ALTER TABLE QTabBezKlice DROP COLUMN "
                    "[Select]"}},
         .Blok2 = {{}},
         .Ztraceno = {{"QTabBezKlice.Select", {}}},
         .JakoInstalovano = true},
        // A changed trigger headed by a comment is altered once, the comment kept.
        {.Nazev = "ZmenenyTriggerSKomentaremNaZacatku",
         .Stare = SeJmeny,
         .Nove = SeJmeny,
         .Zmena = {"ALTER TRIGGER dbo.tr_QTabVse_Zmena ON QTabVse FOR UPDATE AS\rBEGIN\r  RETURN\rEND"},
         .Blok1 = {{"2|QTabVse|$TRIGGER$tr_QTabVse_Zmena|Trigger v databázi se změnil|/* Trigger na změnu */\rALTER "
                    "TRIGGER dbo.tr_QTabVse_Zmena ON QTabVse FOR UPDATE AS\rBEGIN\r  SET NOCOUNT ON\rEND"}},
         .Blok2 = {{}},
         .JakoInstalovano = true},
    };
    return pripady;
}

TEST(SchemaUpgrady, JmenaAUlozeneFormy) {
    for (const PripadUpgradu& p : Jmena()) Proved(p);
}

// A database of a case-sensitive collation: installed from nothing, and
// every repair and every case of names, in one installation each.
TEST(SchemaUpgrady, KolaceRozlisujiciVelikost) {
    // Takes the case by value: the rows live in static lists shared with the tests above, and
    // setting Server on the original would carry the collation into those.
    auto sKolaci = [](PripadUpgradu p) {
        p.Server = [](KatalogModel& db) { db.NastavRozlisovaniVelikosti(true); };
        return p;
    };
    // The same case names run in other tests as well, so the trace tells a failure under this
    // collation from one without it.
    SCOPED_TRACE("case-sensitive collation");
    // Under this collation a statement must spell a name exactly as it was created. The records
    // may list DBO.QX_SOUCET in upper case, but the statements have to say dbo.QX_Soucet. The
    // lists ZmenySloupcu and Prestavby are not run here, so a row added to them is not tried with
    // this collation.
    for (const PripadUpgradu& p : Opravy()) Proved(sKolaci(p));
    for (const PripadUpgradu& p : Jmena()) Proved(sKolaci(p));
}

}  // namespace
}  // namespace plg
