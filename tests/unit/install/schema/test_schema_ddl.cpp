// DDL from the definitions: CREATE TABLE texts, type texts in the comparison
// form, the add-column statement with its temporary default, and the
// constraint names read backwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/plgText.h"
#include "install/schema/plgDDL.h"
#include "tests/support/DefPomoc.h"
#include "tests/support/SchemaPomoc.h"

namespace plg {
namespace {

// Takes the definitions by value and hands them back once the check has reported no error. The
// check is an EXPECT, so a faulty definition is reported and the test still carries on with it.
TplgDefinice Pripravene(TplgDefinice d) {
    EXPECT_EQ(test::ChybaDefinic(d), "");
    return d;
}

// Splits at CRLF, the line break of the CREATE TABLE text. Commas and the closing parenthesis stay
// at the end of their lines, so the expected strings must include them.
std::vector<std::string> Radky(const std::string& text) { return Split(text, "\r\n"); }

TEST(SchemaDDL, CreateTableObdobiPlanuJakoVPrikladu) {
    TplgDefinice d = Pripravene(plgNoveDefinicePluginu());
    // Compares the whole statement, so the order counts as well: columns as defined, then the
    // primary key, then the check. Defaults are written inside the column's line under the name
    // DF__table__column, and the last constraint's line also closes the table.
    EXPECT_EQ(Radky(plgCreateTable(d, tObdobiPlanu)),
              (std::vector<std::string>{
                  "CREATE TABLE dbo.QTabObdobiPlanu(", "ID INT IDENTITY NOT NULL,", "DatumOd DATETIME NOT NULL,",
                  "DatumDo DATETIME NOT NULL,", "Norma NUMERIC(19,6) NOT NULL,", "Poznamka NTEXT NULL,",
                  "Autor NVARCHAR(128) NOT NULL CONSTRAINT DF__QTabObdobiPlanu__Autor DEFAULT SUSER_SNAME(),",
                  "DatPorizeni DATETIME NOT NULL CONSTRAINT DF__QTabObdobiPlanu__DatPorizeni DEFAULT GETDATE(),",
                  "Zmenil NVARCHAR(128) NULL,", "DatZmeny DATETIME NULL,",
                  "CONSTRAINT PK__QTabObdobiPlanu__ID PRIMARY KEY(ID),",
                  "CONSTRAINT CK__QTabObdobiPlanu__Norma CHECK(Norma >0))"}));
}

TEST(SchemaDDL, PlanPraceKonciUnikatnimKlicemAPakPrimarnim) {
    TplgDefinice d = Pripravene(plgNoveDefinicePluginu());
    const std::vector<std::string> r = Radky(plgCreateTable(d, tPlanPrace));
    // Stops the test on a shorter result, because r.size() - 2 is unsigned and would wrap around
    // to a huge index.
    ASSERT_GE(r.size(), 2u);
    // The constraint name joins the columns with a double underscore, while the key itself lists
    // them with commas. This unique key stands ahead of the primary key, unlike the single-column
    // one on Kod in the synthetic table below.
    EXPECT_EQ(r[r.size() - 2], "CONSTRAINT UQ__QTabPlanPrace__IDObdobi__IDZam__IDPrikaz__Doklad__Alt "
                               "UNIQUE(IDObdobi,IDZam,IDPrikaz,Doklad,Alt),");
    EXPECT_EQ(r.back(), "CONSTRAINT PK__QTabPlanPrace__ID PRIMARY KEY(ID))");
    // The browse-only quantities are no columns.
    for (const char* jenVPrehledu : {"OdvMnozstvi", "PrirNormohodiny", "OdvNormohodiny", "PredpTermUkon"})
        for (const auto& radek : r) EXPECT_FALSE(StartsText(std::string(jenVPrehledu) + " ", radek)) << radek;
    // Element 0 is the CREATE TABLE line, so r[6] is the sixth column.
    EXPECT_EQ(r[6], "Alt NCHAR(1) NOT NULL,");
}

TEST(SchemaDDL, PocitaneSloupceAzZaObycejnymiAMaxDelka) {
    TplgDefinice d = Pripravene(test::SyntetickeDefinice());
    // Uses the overload that takes the table itself instead of the definitions and a table number.
    const std::string text = plgCreateTable(*d.Tabulka(6));
    const std::vector<std::string> r = Radky(text);
    // The remaining checks rely on fixed positions: with the opening line at 0, column n is found
    // at r[n]. A column added to the synthetic table moves the later indexes.
    EXPECT_EQ(r[0], "CREATE TABLE dbo.QTabVse(");
    EXPECT_EQ(r[1], "ID INT IDENTITY NOT NULL,");
    EXPECT_EQ(r[3], "Stav INT NOT NULL CONSTRAINT DF__QTabVse__Stav DEFAULT 1,");
    EXPECT_EQ(r[5], "Popis NVARCHAR(MAX) NULL,");
    EXPECT_EQ(r[11], "Velky BIGINT NULL,");
    // The CREATE text keeps the precision of TIME, whereas the comparison form tested in
    // TextTypuObouStran writes plain TIME.
    EXPECT_EQ(r[12], "Cas TIME(7) NULL,");
    EXPECT_EQ(r[14], "Data VARBINARY(MAX) NULL,");
    EXPECT_EQ(r[15], "Autor NVARCHAR(128) NOT NULL CONSTRAINT DF__QTabVse__Autor DEFAULT SUSER_SNAME(),");
    // The computed column follows every ordinary one, the constraints follow it.
    EXPECT_EQ(r[16], "Celkem AS Cena*2,");
    // The check over two columns, Cena and Stav, comes before the constraints that concern one
    // column. Those follow grouped by kind: primary key, unique key, then the checks.
    EXPECT_EQ(r[17], "CONSTRAINT CK__QTabVse__Rozsah CHECK(Cena >= 0 AND Stav <> 0),");
    EXPECT_EQ(r[18], "CONSTRAINT PK__QTabVse__ID PRIMARY KEY(ID),");
    EXPECT_EQ(r[19], "CONSTRAINT UQ__QTabVse__Kod UNIQUE(Kod),");
    EXPECT_EQ(r[20], "CONSTRAINT CK__QTabVse__Stav CHECK(Stav IN (1,2,3)),");
    // The first closing parenthesis ends the CHECK and the second ends the table, so no comma
    // follows.
    EXPECT_EQ(r[21], "CONSTRAINT CK__QTabVse__Cena CHECK(Cena BETWEEN 0 AND 1000))");
    // Indexes, foreign keys and browse-only columns are not part of it.
    EXPECT_EQ(text.find("IX__"), std::string::npos);
    // Searches the unsplit text, so a foreign key would be found in any line, inside a column
    // definition too.
    EXPECT_EQ(text.find("FK__"), std::string::npos);
    EXPECT_EQ(text.find("JenVPrehledu"), std::string::npos);
}

TEST(SchemaDDL, RezervovanaSlovaVHranatychZavorkach) {
    TplgDefinice d = plgNoveDefinicePluginu();
    // SelfIdent takes the number of tables before the push, which is the index the new table gets.
    // After the push the same number is size() - 1, and the lookups below use that.
    d.Tabulky.push_back(TplgTabulkaDef{.SelfIdent = static_cast<TplgTabulka>(d.Tabulky.size()),
                         .JmenoSys = "QTabSlova",
                         .Jmeno = "Slova",
                         .Atributy = {{.JmenoSys = "Key", .Typ = taInt, .NULL_ = nNOTNULL, .PK_UQ = puPrimaryKey},
                                      {.JmenoSys = "Order", .Typ = taInt, .NULL_ = nNULL, .CHECK = ">0"},
                                      {.JmenoSys = "Select", .Typ = taInt, .NULL_ = nNULL, .Pocitany = "[Key]+1"}},
                         .Constraints = {{.Typ = coUnique, .Atributy = "Order,Key"}},
                         .DalsiVlastnosti = dtBezID});
    // The check runs only after the table has been added, so that it covers the added table too.
    d = Pripravene(std::move(d));
    // Brackets go around column names in the generated SQL but not into constraint names: the
    // check on Order is called CK__QTabSlova__Order and reads CHECK([Order] >0). Expressions such
    // as [Key]+1 are copied as the definition writes them, so the definition itself has to bracket
    // reserved words there.
    EXPECT_EQ(Radky(plgCreateTable(*d.Tabulka(static_cast<int>(d.Tabulky.size()) - 1))),
              (std::vector<std::string>{"CREATE TABLE dbo.QTabSlova(", "[Key] INT NOT NULL,", "[Order] INT NULL,",
                                        "[Select] AS [Key]+1,", "CONSTRAINT UQ__QTabSlova__Order__Key UNIQUE([Order],[Key]),",
                                        "CONSTRAINT PK__QTabSlova__Key PRIMARY KEY([Key]),",
                                        "CONSTRAINT CK__QTabSlova__Order CHECK([Order] >0))"}));
    std::vector<std::string> defaulty;
    // The added column follows the same bracket rule. The ALTER text names the table without the
    // dbo prefix that CREATE TABLE uses, and a nullable column needs no default.
    EXPECT_EQ(plgPridejSloupec(*d.Tabulka(static_cast<int>(d.Tabulky.size()) - 1),
                               {.JmenoSys = "Key", .Typ = taInt, .NULL_ = nNULL}, defaulty),
              "ALTER TABLE QTabSlova ADD [Key] INT NULL");
}

TEST(SchemaDDL, TabulkaBezDefiniceJeKomentar) {
    TplgDefinice d = Pripravene(plgNoveDefinicePluginu());
    // A table number without a definition yields an SQL comment in place of a statement, so the
    // result is still valid inside a script.
    EXPECT_EQ(plgCreateTable(d, 9), "/* TABULKA č.9 NENI DEFINOVANA */");
}

TEST(SchemaDDL, TextTypuObouStran) {
    // One type seen from three sides: the text made from an attribute definition, the text made
    // from the properties of a live column, and the literal that both must equal.
    struct Pripad {
        std::string Popsany;
        std::string Zivy;
        std::string Ocekavany;
    };
    auto a = [](TplgTypAtributu typ, int16_t delka, TplgNULL n) {
        return plgTextTypuAtributu({.Typ = typ, .Delka = delka, .NULL_ = n});
    };
    // The live side passes name, identity flag, length, nullability, scale and precision, in that
    // order; numeric with 6 and 19 gives NUMERIC(19,6). A length of -1 becomes MAX. Sizes the type
    // does not show are dropped: time with length 16 and scale 7 is just TIME, and the length
    // 1073741823 of ntext vanishes.
    const std::vector<Pripad> pripady = {
        {a(taNumeric_19_6, 0, nNOTNULL), plgTextTypuSloupce("numeric", false, 19, false, 6, 19), "NUMERIC(19,6) NOT NULL"},
        {a(taIdentity, 0, nNOTNULL), plgTextTypuSloupce("int", true, 10, false, 0, 10), "INT IDENTITY(1,1) NOT NULL"},
        {a(taIdentity64, 0, nNOTNULL), plgTextTypuSloupce("bigint", true, 19, false, 0, 19), "BIGINT IDENTITY(1,1) NOT NULL"},
        {a(taNVarChar, 20, nNOTNULL), plgTextTypuSloupce("nvarchar", false, 20, false, 0, 0), "NVARCHAR(20) NOT NULL"},
        {a(taNVarChar, -1, nNULL), plgTextTypuSloupce("nvarchar", false, -1, true, 0, 0), "NVARCHAR(MAX) NULL"},
        {a(taVarBinary, -1, nNULL), plgTextTypuSloupce("varbinary", false, -1, true, 0, 0), "VARBINARY(MAX) NULL"},
        {a(taTime, 7, nNULL), plgTextTypuSloupce("time", false, 16, true, 7, 16), "TIME NULL"},
        {a(taNText, 0, nNULL), plgTextTypuSloupce("ntext", false, 1073741823, true, 0, 0), "NTEXT NULL"},
        {a(taBoolean, 0, nNOTNULL), plgTextTypuSloupce("bit", false, 1, false, 0, 1), "BIT NOT NULL"},
    };
    for (const Pripad& p : pripady) {
        // Both sides are held against the literal rather than against each other, so a mistake
        // they share is still noticed.
        EXPECT_EQ(p.Popsany, p.Ocekavany);
        EXPECT_EQ(p.Zivy, p.Ocekavany);
    }
    // An identity text of another kind is not written.
    EXPECT_EQ(plgTextTypu("int", "SEED(1)", "10", false, "0", "10"), "INT NOT NULL");
}

// Every pair of a set of types, the live side against the described one and
// against each other: the field comparison agrees with the texts.
TEST(SchemaDDL, TypySePorovnavajiJakoJejichTexty) {
    // The fixed expectations at the end address this list by index, so new entries belong at its
    // end.
    const std::vector<TplgTypPorovnani> typy = {
        plgTypAtributu({.Typ = taNVarChar, .Delka = 40, .NULL_ = nNULL}),
        plgTypSloupce("nvarchar", false, 40, true, 0, 0),
        plgTypSloupce("NVarChar", false, 40, false, 0, 0),
        plgTypSloupce("nvarchar", false, 41, true, 0, 0),
        plgTypSloupce("nvarchar", true, 40, true, 5, 7),
        plgTypAtributu({.Typ = taNVarChar, .Delka = -1, .NULL_ = nNULL}),
        plgTypSloupce("nvarchar", false, -1, true, 0, 0),
        plgTypSloupce("nvarchar", false, -10, true, 0, 0),
        plgTypSloupce("varchar", false, 40, true, 0, 0),
        plgTypSloupce("nchar", false, 40, true, 0, 0),
        plgTypSloupce("varbinary", false, -1, true, 0, 0),
        plgTypAtributu({.Typ = taNumeric_19_6, .NULL_ = nNOTNULL}),
        plgTypSloupce("numeric", false, 19, false, 6, 19),
        plgTypSloupce("numeric", false, 19, false, 6, 18),
        plgTypSloupce("numeric", false, 19, false, 2, 19),
        plgTypSloupce("decimal", false, 19, false, 6, 19),
        plgTypAtributu({.Typ = taIdentity, .NULL_ = nNOTNULL}),
        plgTypSloupce("int", true, 10, false, 0, 10),
        plgTypSloupce("int", false, 10, false, 0, 10),
        plgTypSloupce("INT", false, 4, false, 0, 4),
        plgTypAtributu({.Typ = taTime, .Delka = 7, .NULL_ = nNULL}),
        plgTypSloupce("time", false, 16, true, 7, 16),
        plgTypSloupce("time", false, 8, true, 0, 8),
        plgTypSloupce("datetime", false, 23, true, 3, 23),
        plgTypSloupce("", false, 0, true, 0, 0),
        // Names that run into the rest of the text: only the texts can tell.
        plgTypSloupce("INT IDENTITY(1,1)", false, 10, false, 0, 10),
        plgTypSloupce("nvarchar(40) NULL --", false, 1, true, 0, 0),
        plgTypSloupce("nvarchar(40)", false, 0, false, 0, 0),
        plgTypSloupce("X-1CHAR", false, 3, true, 0, 0),
        plgTypSloupce("XMAXCHAR", false, 3, true, 0, 0),
        plgTypSloupce("čárka", false, 3, true, 0, 0),
        plgTypSloupce("ČÁRKA", false, 3, true, 0, 0),
    };
    // Runs through 32 x 32 = 1024 pairs, which includes each type with itself and both orders of a
    // pair. The oracle is plain equality of the two texts, so the faster field comparison may
    // never be stricter or looser than they are.
    for (const TplgTypPorovnani& a : typy)
        for (const TplgTypPorovnani& b : typy)
            EXPECT_EQ(plgStejneTypy(a, b), plgTextTypu(a) == plgTextTypu(b)) << plgTextTypu(a) << " | " << plgTextTypu(b);
    // The set holds pairs of each kind that are equal although written
    // differently (the described and the live side, a name's case, a name
    // holding the rest of a text).
    EXPECT_TRUE(plgStejneTypy(typy[0], typy[1]));
    EXPECT_TRUE(plgStejneTypy(typy[5], typy[6]));
    EXPECT_TRUE(plgStejneTypy(typy[11], typy[12]));
    EXPECT_TRUE(plgStejneTypy(typy[16], typy[17]));
    EXPECT_TRUE(plgStejneTypy(typy[20], typy[21]));
    // Length and scale differ, 16 and 7 against 8 and 0, yet both are written as TIME NULL and
    // therefore count as equal.
    EXPECT_TRUE(plgStejneTypy(typy[21], typy[22]));
    // One is int with the identity flag; the other has no flag but carries IDENTITY(1,1) in its
    // name. Both texts read INT IDENTITY(1,1) NOT NULL.
    EXPECT_TRUE(plgStejneTypy(typy[17], typy[25]));
    // The text turns "-1" into MAX inside a name too, so X-1CHAR and XMAXCHAR end up the same.
    EXPECT_TRUE(plgStejneTypy(typy[28], typy[29]));
    // Names are compared without regard to case beyond ASCII as well, because the text is in upper
    // case.
    EXPECT_TRUE(plgStejneTypy(typy[30], typy[31]));
    // Length -10 is not the unlimited one: its text is (MAX0), against (MAX) for -1.
    EXPECT_FALSE(plgStejneTypy(typy[6], typy[7]));
    // Only the precision differs here, 19 against 18.
    EXPECT_FALSE(plgStejneTypy(typy[12], typy[13]));
}

// The check against an attribute, which knows the described names in
// advance, agrees with the texts for every attribute type against live types
// of every kind, including names that only the texts can judge.
TEST(SchemaDDL, TypAtributuSePorovnavaJakoTexty) {
    // Besides ordinary columns the list holds near misses of described names: one letter more or
    // less (intx, in), an underscore inside (in_t), a look-alike letter (ınt, numerić) and mixed
    // case (iNt, DateTime). A shortcut that compares only a prefix, the length or the ASCII
    // letters would judge some of them wrongly. The expectations after the loop use its indexes.
    const std::vector<TplgTypPorovnani> zive = {
        plgTypSloupce("int", false, 10, false, 0, 10),      plgTypSloupce("int", true, 10, false, 0, 10),
        plgTypSloupce("INT", false, 10, true, 0, 10),       plgTypSloupce("bigint", true, 19, false, 0, 19),
        plgTypSloupce("nvarchar", false, 40, true, 0, 0),   plgTypSloupce("nvarchar", false, -1, true, 0, 0),
        plgTypSloupce("NVarChar", false, 20, false, 0, 0),  plgTypSloupce("varbinary", false, -1, true, 0, 0),
        plgTypSloupce("binary", false, 8, false, 0, 0),     plgTypSloupce("numeric", false, 19, false, 6, 19),
        plgTypSloupce("numeric", false, 19, true, 2, 19),   plgTypSloupce("decimal", false, 19, false, 6, 19),
        plgTypSloupce("datetime", false, 23, true, 3, 23),  plgTypSloupce("time", false, 16, true, 7, 16),
        plgTypSloupce("bit", false, 1, false, 0, 1),        plgTypSloupce("", false, 0, true, 0, 0),
        plgTypSloupce("INT IDENTITY(1,1)", false, 10, false, 0, 10),
        plgTypSloupce("nvarchar(40) NULL --", false, 1, true, 0, 0),
        plgTypSloupce("ınt", false, 10, false, 0, 10),      plgTypSloupce("čárka", false, 3, true, 0, 0),
        plgTypSloupce("intx", false, 10, false, 0, 10),     plgTypSloupce("in_t", false, 10, false, 0, 10),
        plgTypSloupce("iNt", false, 10, false, 0, 10),      plgTypSloupce("in", false, 10, false, 0, 10),
        plgTypSloupce("DateTime", false, 23, true, 3, 23),  plgTypSloupce("datetime2", false, 27, true, 7, 27),
        plgTypSloupce("nchar", false, 2, true, 0, 0),       plgTypSloupce("Char", false, 2, false, 0, 0),
        plgTypSloupce("numerić", false, 19, false, 6, 19),
    };
    // Covers the enum values from 0 up to the count, so a type added below that bound is tested
    // without a change here. Each type is tried with five lengths and two nullabilities, even
    // where a length has no meaning for it, since such a length must not affect the result.
    for (int typ = 0; typ < kPocetTypuAtributu; ++typ)
        for (const int delka : {0, 8, 20, 40, -1})
            for (const TplgNULL null : {nNULL, nNOTNULL}) {
                const TplgAtributTabulky a{.Typ = static_cast<TplgTypAtributu>(typ),
                                           .Delka = static_cast<int16_t>(delka), .NULL_ = null};
                for (const TplgTypPorovnani& z : zive)
                    EXPECT_EQ(plgStejnyTypAtributu(z, a), plgTextTypu(z) == plgTextTypuAtributu(a))
                        << plgTextTypu(z) << " | " << plgTextTypuAtributu(a);
            }
    // The loop would also pass if no pair ever matched, so these lines pin down pairs that have to
    // be equal.
    EXPECT_TRUE(plgStejnyTypAtributu(zive[4], {.Typ = taNVarChar, .Delka = 40, .NULL_ = nNULL}));
    EXPECT_TRUE(plgStejnyTypAtributu(zive[9], {.Typ = taNumeric_19_6, .NULL_ = nNOTNULL}));
    // The live type has no identity flag, only a name that contains the identity text. It matches
    // because the texts are the same.
    EXPECT_TRUE(plgStejnyTypAtributu(zive[16], {.Typ = taIdentity, .NULL_ = nNOTNULL}));
    // Both are nullable numerics with precision 19; the scale alone, 2 against 6, makes them
    // differ.
    EXPECT_FALSE(plgStejnyTypAtributu(zive[10], {.Typ = taNumeric_19_6, .NULL_ = nNULL}));
}

// A comparison's type text is written in one buffer: it equals the text
// made from the field texts, "-1" turned into MAX wherever it stands.
TEST(SchemaDDL, TypeTextOfAComparisonEqualsTheTextOfItsFieldTexts) {
    // The odd names put "-1" or an open parenthesis into the name itself, where replacing only the
    // length would give a different text from replacing over the whole of it.
    for (const char* nazev : {"int", "nvarchar", "NVarChar", "varbinary", "binary", "numeric", "Numeric", "decimal",
                              "datetime", "bit", "", "ınt", "čárka", "char-1", "x-1", "nchar(", "NUMERIC x"})
        for (const int delka : {0, 8, 40, -1, -12, 1073741823})
            for (const bool identita : {false, true})
                for (const bool nullable : {false, true}) {
                    // Scale 6 and precision 19 stay fixed; name, length, identity and nullability
                    // vary.
                    const TplgTypPorovnani t = plgTypSloupce(nazev, identita, delka, nullable, 6, 19);
                    // The other overload receives the same values as field texts: the identity as
                    // the words IDENTITY(1,1) or an empty string, the numbers as decimal strings.
                    EXPECT_EQ(plgTextTypu(t), plgTextTypu(nazev, identita ? "IDENTITY(1,1)" : "", IntToStr(delka),
                                                          nullable, "6", "19"))
                        << nazev << " " << delka << " " << identita << " " << nullable;
                }
    EXPECT_EQ(plgTextTypu(plgTypSloupce("nvarchar", false, -1, true, 0, 0)), "NVARCHAR(MAX) NULL");
    // The replacement works on characters, not on the value: NCHAR-1(-12) has "-1" twice and
    // becomes NCHARMAX(MAX2).
    EXPECT_EQ(plgTextTypu(plgTypSloupce("nchar-1", false, -12, false, 0, 0)), "NCHARMAX(MAX2) NOT NULL");
}

TEST(SchemaDDL, PridaniSloupce) {
    // The system name is all the ALTER texts need from the table, so the rest keeps its default
    // values.
    TplgTabulkaDef t{.JmenoSys = "QTabX"};
    // Defaulty lists the default constraints that the call reports back to its caller.
    struct Pripad {
        TplgAtributTabulky A;
        std::string Prikaz;
        std::vector<std::string> Defaulty;
    };
    // A NOT NULL column needs a value for rows that already exist, so numbers get a temporary
    // default of 0 and texts an empty string, and a second command drops that constraint again.
    // The two commands are separated by a bare CR, not the CRLF of CREATE TABLE. The temporary
    // constraint is not reported in Defaulty; a default from the definition stays on the column
    // and is. The identity is written here as IDENTITY(1,1), while CREATE TABLE writes just
    // IDENTITY.
    const std::vector<Pripad> pripady = {
        {{.JmenoSys = "Pocet", .Typ = taInt, .NULL_ = nNOTNULL},
         "ALTER TABLE QTabX ADD Pocet INT NOT NULL CONSTRAINT DF__QTabX____HeliosPom DEFAULT 0\r"
         "ALTER TABLE QTabX DROP CONSTRAINT DF__QTabX____HeliosPom",
         {}},
        {{.JmenoSys = "Castka", .Typ = taNumeric_19_2, .NULL_ = nNOTNULL},
         "ALTER TABLE QTabX ADD Castka NUMERIC(19,2) NOT NULL CONSTRAINT DF__QTabX____HeliosPom DEFAULT 0\r"
         "ALTER TABLE QTabX DROP CONSTRAINT DF__QTabX____HeliosPom",
         {}},
        {{.JmenoSys = "Nazev", .Typ = taNVarChar, .Delka = 30, .NULL_ = nNOTNULL},
         "ALTER TABLE QTabX ADD Nazev NVARCHAR(30) NOT NULL CONSTRAINT DF__QTabX____HeliosPom DEFAULT ''\r"
         "ALTER TABLE QTabX DROP CONSTRAINT DF__QTabX____HeliosPom",
         {}},
        // Date, time and binary columns get no temporary default.
        {{.JmenoSys = "Kdy", .Typ = taDateTime, .NULL_ = nNOTNULL}, "ALTER TABLE QTabX ADD Kdy DATETIME NOT NULL", {}},
        {{.JmenoSys = "Kdy", .Typ = taDateTime, .NULL_ = nNOTNULL, .ServerDEFAULT = "GETDATE()"},
         "ALTER TABLE QTabX ADD Kdy DATETIME NOT NULL CONSTRAINT DF__QTabX__Kdy DEFAULT GETDATE()",
         {"DF__QTabX__Kdy"}},
        {{.JmenoSys = "ID", .Typ = taIdentity, .NULL_ = nNOTNULL}, "ALTER TABLE QTabX ADD ID INT IDENTITY(1,1) NOT NULL", {}},
        {{.JmenoSys = "Pozn", .Typ = taNVarChar, .Delka = -1, .NULL_ = nNULL}, "ALTER TABLE QTabX ADD Pozn NVARCHAR(MAX) NULL", {}},
        // A name that is not a plain identifier never goes in raw.
        {{.JmenoSys = "Zlé]jméno", .Typ = taInt, .NULL_ = nNULL}, "ALTER TABLE QTabX ADD [Zlé]]jméno] INT NULL", {}},
    };
    for (const Pripad& p : pripady) {
        // A new list for each case, because the call fills it and names from an earlier case would
        // spoil the comparison.
        std::vector<std::string> defaulty;
        EXPECT_EQ(plgPridejSloupec(t, p.A, defaulty), p.Prikaz);
        EXPECT_EQ(defaulty, p.Defaulty) << p.Prikaz;
    }
    // A computed column is added by its expression alone, with no type, nullability or default,
    // hence no list to fill.
    EXPECT_EQ(plgPridejPocitanySloupec(t, {.JmenoSys = "Celkem", .Pocitany = "Cena*2"}),
              "ALTER TABLE QTabX ADD Celkem AS Cena*2");
}

TEST(SchemaDDL, JmenoOmezeniPozpatku) {
    struct Pripad {
        std::string Jmeno, Druh, Tabulka, Atributy;
    };
    // The name is cut at double underscores: first the kind, then the table, and the remaining
    // parts become a comma-separated column list. The kind comes back in upper case (df gives DF),
    // while the table and columns keep their spelling. Parts that are absent come back empty, as
    // with a bare FK.
    for (const Pripad& p : std::vector<Pripad>{
             {"PK__QTabObdobiPlanu__ID", "PK", "QTabObdobiPlanu", "ID"},
             {"UQ__QTabPlanPrace__IDObdobi__IDZam__IDPrikaz__Doklad__Alt", "UQ", "QTabPlanPrace",
              "IDObdobi,IDZam,IDPrikaz,Doklad,Alt"},
             {"df__QTabObdobiPlanu__Autor", "DF", "QTabObdobiPlanu", "Autor"},
             {"CK__QTabX", "CK", "QTabX", ""},
             {"FK", "FK", "", ""},
         }) {
        const TplgJmenoOmezeni j = plgRozeberJmenoOmezeni(p.Jmeno);
        EXPECT_EQ(j.Druh, p.Druh) << p.Jmeno;
        EXPECT_EQ(j.Tabulka, p.Tabulka) << p.Jmeno;
        EXPECT_EQ(j.Atributy, p.Atributy) << p.Jmeno;
    }
}

// A closing bracket inside a name is doubled, so "x]; DROP TABLE y--" remains one quoted
// identifier instead of ending early. Ordering stays plain because a keyword counts only when it
// is the whole name.
TEST(SchemaDDL, JmenaDoPrikazu) {
    // Plain identifiers keep their spelling; reserved keywords (in any case),
    // names of other characters and empty names are bracketed.
    for (const auto& [jmeno, sql] : std::vector<std::pair<std::string, std::string>>{
             {"QTabX", "QTabX"},
             {"qtabx", "qtabx"},
             {"_x1", "_x1"},
             {"Ordering", "Ordering"},
             {"Order", "[Order]"},
             {"key", "[key]"},
             {"SELECT", "[SELECT]"},
             {"Identity_Insert", "[Identity_Insert]"},
             {"IDENTITYCOL", "[IDENTITYCOL]"},
             {"WriteText", "[WriteText]"},
             {"1x", "[1x]"},
             {"a b", "[a b]"},
             {"zlá", "[zlá]"},
             {"", "[]"},
             {"x]; DROP TABLE y--", "[x]]; DROP TABLE y--]"},
         })
        EXPECT_EQ(plgJmenoSQL(jmeno), sql) << jmeno;
    // The list is split at commas, the blank before Order is trimmed, and each name is bracketed
    // on its own before they are joined without spaces.
    EXPECT_EQ(plgSeznamJmenSQL("IDObdobi, Order,Key"), "IDObdobi,[Order],[Key]");
    // The text is meant to stand within an SQL block comment. A space goes between the characters
    // of each comment mark, so the text can neither close that comment nor open a nested one.
    EXPECT_EQ(plgTextDoKomentare("(1) */ DROP TABLE x /*"), "(1) * / DROP TABLE x / *");
    EXPECT_EQ(plgTextDoKomentare("/*/ a */*"), "/ * / a * / *");
    // Slashes and stars that do not touch are left as they are.
    EXPECT_EQ(plgTextDoKomentare("a / b * c"), "a / b * c");
}

}  // namespace
}  // namespace plg
