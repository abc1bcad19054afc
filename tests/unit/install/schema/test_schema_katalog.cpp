// The catalogue reader: its statements as the server gets them, the rows
// they give turned into the reconciliation's structures, and the name
// parsers of routine and trigger texts.

#include <gtest/gtest.h>

#include "base/plgError.h"
#include "base/plgText.h"
#include "install/schema/plgKatalog.h"
#include "install/schema/plgKatalogTexty.h"
#include "tools/FakeHelios.h"

namespace plg {
namespace {

// Each statement is built with "\r" between its lines, so Split turns it into a list and a failure
// shows the very line that differs. The input is a ready list of quoted names, which lands inside
// IN(...) as it stands.
TEST(SchemaKatalog, PrikazySloupcu) {
    const std::string in = "N'QTabA',N'QTabB'";
    EXPECT_EQ(Split(plgSqlSloupce(in), "\r"),
              (std::vector<std::string>{
                  "SELECT sysobjects.name,", "syscolumns.name,", "systypes.name,",
                  "COLUMNPROPERTY(sysobjects.id,syscolumns.name,'IsIdentity'),", "syscolumns.isnullable,",
                  "syscolumns.prec,", "syscolumns.xprec,", "syscolumns.scale", "FROM sysobjects",
                  "JOIN syscolumns ON sysobjects.id=syscolumns.id",
                  "JOIN systypes ON syscolumns.xusertype=systypes.xusertype",
                  "WHERE syscolumns.iscomputed=0 and sysobjects.xtype='U' AND sysobjects.name IN(N'QTabA',N'QTabB')",
                  "ORDER BY sysobjects.name"}));
    // Computed columns select the same properties plus the definition in two halves, characters 1
    // to 2000 and 2001 to 4000. Each half is closed by '|', the mark plgSpojPulky takes off again
    // when it joins them.
    const std::vector<std::string> pocitane = Split(plgSqlPocitaneSloupce(in), "\r");
    // ASSERT, not EXPECT: the lines below index up to 14, and a shorter list would be read past
    // its end.
    ASSERT_EQ(pocitane.size(), 16u);
    EXPECT_EQ(pocitane[7], "syscolumns.scale,");
    EXPECT_EQ(pocitane[8], "substring(text,    1,2000) + '|',");
    EXPECT_EQ(pocitane[9], "substring(text, 2001,2000) + '|'");
    EXPECT_EQ(pocitane[13], "JOIN syscomments ON syscolumns.id=syscomments.id AND syscolumns.colid=syscomments.number");
    EXPECT_EQ(pocitane[14], "WHERE syscolumns.iscomputed=1 and sysobjects.xtype='U' AND sysobjects.name IN(N'QTabA',N'QTabB')");
}

TEST(SchemaKatalog, PrikazyOmezeniTriggeruIndexuARutin) {
    EXPECT_EQ(plgSqlExistujiciTabulky("N'QTabA'"), "SELECT name FROM sysobjects WHERE name IN(N'QTabA') AND xtype='U'");
    EXPECT_EQ(plgSqlKlice("N'QTabA'"),
              "SELECT sysobjects.name, o2.name FROM sysobjects, sysobjects o2 WHERE sysobjects.xtype IN('UQ','PK') AND "
              "o2.id = sysobjects.parent_obj AND o2.name IN(N'QTabA')");
    EXPECT_EQ(plgSqlDefaultyChecky("N'QTabA'"),
              "SELECT sysobjects.name,\rsyscomments.text,\rOBJECTPROPERTY(sysobjects.id,'CnstIsDisabled'),\ro2.name\r"
              "FROM sysobjects,syscomments,sysobjects o2\rWHERE sysobjects.id=syscomments.id\r"
              "AND sysobjects.xtype IN('D','C')\rAND o2.id=sysobjects.parent_obj\rAND o2.name IN(N'QTabA')");
    // The referenced columns take one line each, rkeyN standing at index N + 2: rkey1 at 3, rkey16
    // at 18. These sixteen values are the row shape plgSloupceCizihoKlice joins into one list.
    const std::vector<std::string> fk = Split(plgSqlCiziKlice("N'QTabA'"), "\r");
    ASSERT_EQ(fk.size(), 22u);
    EXPECT_EQ(fk[3], "COL_NAME(rkeyid,rkey1),");
    EXPECT_EQ(fk[18], "COL_NAME(rkeyid,rkey16),");
    EXPECT_EQ(fk[19], "OBJECT_NAME(fkeyid)");
    EXPECT_EQ(fk[21], "JOIN sysobjects ON fkeyid=id WHERE name IN(N'QTabA')");
    // The flag splits the triggers by name: false leaves out those named "et_" plus the table
    // name, true (below) asks for just those. Ordering by id and colid matters because a long text
    // spans several rows, and TplgSkladacTextu appends them in the order they come.
    EXPECT_EQ(Split(plgSqlTriggery("N'QTabA'", false), "\r"),
              (std::vector<std::string>{"SELECT syscomments.id,", "OBJECTPROPERTY(sysobjects.id,'ExecIsTriggerDisabled'),",
                                        "SUBSTRING(text,    1, 2000) + N'|',", "SUBSTRING(text, 2001, 2000) + N'|',",
                                        "sysobjects.name,", "OBJECT_SCHEMA_NAME(sysobjects.id),", "o2.name,",
                                        "OBJECT_SCHEMA_NAME(o2.id)",
                                        "FROM sysobjects, syscomments, sysobjects o2", "WHERE sysobjects.xtype='TR'",
                                        "AND sysobjects.id=syscomments.id", "AND o2.id=sysobjects.parent_obj",
                                        "AND o2.name IN(N'QTabA')", "AND sysobjects.name NOT LIKE N'et_'+o2.name+N'%'",
                                        "ORDER BY syscomments.id,syscomments.colid"}));
    // The "\r" on both sides makes this match a whole line, so a "NOT LIKE" condition could not
    // satisfy it.
    EXPECT_NE(plgSqlTriggery("N'TabHost'", true).find("\rAND sysobjects.name LIKE N'et_'+o2.name+N'%'\r"), std::string::npos);
    // Unlike the other statements, this one takes a bare beginning of a table name: "QTab" becomes
    // LIKE N'QTab%'. Key column N is at index N + 1, so the eight of them fill 2 to 9, the last
    // without a comma.
    const std::vector<std::string> ix = Split(plgSqlIndexy("QTab"), "\r");
    ASSERT_EQ(ix.size(), 15u);
    EXPECT_EQ(ix[0], "SELECT name, OBJECT_NAME(id),");
    EXPECT_EQ(ix[1], "INDEXPROPERTY(id,name,'IsClustered'),");
    EXPECT_EQ(ix[2], "INDEX_COL(OBJECT_NAME(id),indid,1),");
    EXPECT_EQ(ix[9], "INDEX_COL(OBJECT_NAME(id),indid,8)");
    EXPECT_EQ(ix[10], "FROM sysindexes");
    EXPECT_EQ(ix[14], "AND OBJECT_NAME(id) LIKE N'QTab%'");
    EXPECT_EQ(plgSqlProcedury("N'QX_A'"),
              "SELECT c.id,\rSUBSTRING(text,    1, 2000) + N'|',\rSUBSTRING(text, 2001, 2000) + N'|'\rFROM sysobjects\r"
              "JOIN syscomments c ON sysobjects.id=c.id\rWHERE sysobjects.name IN(N'QX_A') AND sysobjects.xtype='P'\r"
              "ORDER BY c.id,c.colid");
    // Scalar, inline and multi-statement table functions have types of their own in sysobjects,
    // hence three values where procedures need just 'P'.
    EXPECT_NE(plgSqlFunkce("N'QX_A'").find("\rWHERE sysobjects.name IN(N'QX_A') AND sysobjects.xtype IN('FN','IF','TF')\r"
                                           "ORDER BY c.id, c.colid"),
              std::string::npos);
}

TEST(SchemaKatalog, JmenaRutin) {
    struct Pripad {
        const char* Text;
        bool Funkce;
        const char* Vlastnik;
        const char* Nazev;
        // A null pointer means the text already names an owner and must come back unchanged.
        const char* SVlastnikem;  // the text with the owner where it lacked
    };
    // The rows cover both keyword spellings, any case, comments before the header that hold the
    // keyword themselves, and a name ended by a blank, "\r" or "(". A missing owner is reported as
    // "dbo"; a written one keeps its spelling, as "DBO" does. Inside brackets "]]" stands for one
    // "]", so [QX a.b]] c] gives "QX a.b] c".
    const std::vector<Pripad> pripady = {
        {"CREATE PROCEDURE dbo.QX_A @x INT AS SELECT 1", false, "dbo", "QX_A", nullptr},
        {"CREATE PROC [dbo].[QX_A]\rAS SELECT 1", false, "dbo", "QX_A", nullptr},
        {"create procedure QX_A AS SELECT 1", false, "dbo", "QX_A", "create procedure dbo.QX_A AS SELECT 1"},
        {"CREATE PROCEDURE   QX_A(@x INT) AS SELECT 1", false, "dbo", "QX_A", "CREATE PROCEDURE   dbo.QX_A(@x INT) AS SELECT 1"},
        {"/* procedure for the report */\r-- PROC old\rCREATE PROCEDURE QX_A\rAS SELECT 1", false, "dbo", "QX_A",
         "/* procedure for the report */\r-- PROC old\rCREATE PROCEDURE dbo.QX_A\rAS SELECT 1"},
        {"CREATE FUNCTION dbo.QX_F (@x INT) RETURNS INT", true, "dbo", "QX_F", nullptr},
        {"CREATE FUNCTION QX_F(@x INT) RETURNS INT", true, "dbo", "QX_F", "CREATE FUNCTION dbo.QX_F(@x INT) RETURNS INT"},
        // The spelling stays; a bracketed part holds blanks, dots and "]]".
        {"CREATE FUNCTION [DBO].[QX Mezera](@x INT)", true, "DBO", "QX Mezera", nullptr},
        {"CREATE PROCEDURE [dbo].[QX a.b]] c] AS SELECT 1", false, "dbo", "QX a.b] c", nullptr},
        {"CREATE PROCEDURE Ucetni.QX_A AS SELECT 1", false, "Ucetni", "QX_A", nullptr},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.Text);
        auto j = plgJmenoRutiny(p.Text, p.Funkce);
        // The result is dereferenced below, so a failed parse has to end the test here; the rows
        // after it are then not tried.
        ASSERT_TRUE(j);
        EXPECT_EQ(j->Vlastnik, p.Vlastnik);
        EXPECT_EQ(j->Nazev, p.Nazev);
        EXPECT_EQ(j->Jmeno, std::string(p.Vlastnik) + "." + p.Nazev);
        // The owner goes in directly before the name and all else is kept: "PROCEDURE   QX_A("
        // becomes "PROCEDURE   dbo.QX_A(" with its three blanks.
        EXPECT_EQ(plgSVlastnikem(p.Text, *j), p.SVlastnikem ? p.SVlastnikem : p.Text);
    }
    // No result is given when there is no header, no name after the keyword, a "(" where the name
    // should start, or a bracket that is never closed.
    EXPECT_FALSE(plgJmenoRutiny("SELECT 1", false));
    EXPECT_FALSE(plgJmenoRutiny("CREATE PROCEDURE", false));
    EXPECT_FALSE(plgJmenoRutiny("CREATE FUNCTION   (", true));
    EXPECT_FALSE(plgJmenoRutiny("CREATE PROCEDURE [QX_A AS SELECT 1", false));
}

TEST(SchemaKatalog, JmenaTriggeru) {
    struct Pripad {
        const char* Text;
        const char* Jmeno;
        const char* Tabulka;
    };
    // Each text is read twice, for the trigger's name and for the table after ON. An "ON" or "--"
    // inside brackets belongs to the name, while a comment before the header is skipped though it
    // holds "TRIGGER". In the last row a lenient UTF-8 decoder would turn C1 9B into 1 * 64 + 27 =
    // 91, which is "[".
    const std::vector<Pripad> pripady = {
        {"CREATE TRIGGER dbo.tr_X ON QTabX FOR UPDATE AS", "tr_X", "QTabX"},
        // The whole bracketed name, not the text up to its first blank.
        {"create trigger [dbo].[tr x]\ron [dbo].[QTabX] for update", "tr x", "QTabX"},
        {"CREATE TRIGGER [tr ON x] ON [Q Tab] FOR UPDATE AS", "tr ON x", "Q Tab"},
        {"/* TRIGGER old */ CREATE TRIGGER tr_Y\r\nON dbo.QTabY\r\nFOR INSERT AS", "tr_Y", "QTabY"},
        {"CREATE TRIGGER [tr--x] ON QTabX FOR UPDATE AS", "tr--x", "QTabX"},
        // Bytes that are no character stay as they are, never brackets.
        {"CREATE TRIGGER a\xc1\x9b\xc1\x9d ON T", "a\xc1\x9b\xc1\x9d", "T"},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.Text);
        EXPECT_EQ(plgJmenoTriggeru(p.Text), p.Jmeno);
        EXPECT_EQ(plgTabulkaTriggeru(p.Text), p.Tabulka);
    }
    EXPECT_FALSE(plgJmenoTriggeru("CREATE PROCEDURE x"));
    // A header that stops before ON still has a trigger name but no table, so the two parsers can
    // differ on the same text.
    EXPECT_FALSE(plgTabulkaTriggeru("CREATE TRIGGER tr_X"));
    EXPECT_FALSE(plgJmenoTriggeru("CREATE TRIGGER [tr_X ON QTabX"));
}

TEST(SchemaKatalog, ZacatekModulu) {
    EXPECT_EQ(plgPoziceCREATE("CREATE TRIGGER x"), 0u);
    // The position counts bytes and passes over both kinds of comment. The block comment takes 25
    // bytes, as "č" and "á" are two each, then come "\r" (26), "-- CREATE" (35), "\r" (36) and two
    // blanks: 38.
    EXPECT_EQ(plgPoziceCREATE("/* CREATE na začátku */\r-- CREATE\r  create trigger x"), 38u);
    EXPECT_EQ(plgPoziceCREATE("ALTER TRIGGER x"), std::string::npos);
    // The catalogue gives a text from its first "CREATE" on, even one in a comment.
    EXPECT_EQ(plgTextOdCREATE("/* trigger */\rCREATE TRIGGER x"), "CREATE TRIGGER x");
    // Here the two functions part: plgPoziceCREATE skips comments, while plgTextOdCREATE cuts at
    // the first "CREATE" wherever it stands, to match what the catalogue gives.
    EXPECT_EQ(plgTextOdCREATE("/* CREATE */ CREATE TRIGGER x"), "CREATE */ CREATE TRIGGER x");
    EXPECT_EQ(plgTextOdCREATE("create trigger x"), "create trigger x");
}

TEST(SchemaKatalog, TextyPoRadcichAZnacky) {
    // The "|" keeps trailing blanks that the data access would trim.
    EXPECT_EQ(plgSpojPulky(Variant("Cena*2  |"), Variant("|")), "Cena*2  ");
    // Only the closing mark of each half is dropped, so the blank before it and the one opening
    // the second half both survive.
    EXPECT_EQ(plgSpojPulky(Variant("A |"), Variant(" B|")), "A  B");
    // A null half gives no text rather than an empty one, which lets the reader report a
    // definition it cannot read.
    EXPECT_FALSE(plgSpojPulky(Variant::Null(), Variant("|")));
    // Rows of one object are appended in row order, a new id starts at its CREATE.
    TplgSkladacTextu s;
    s.Pridej(7, "-- hlavička\rCREATE PROCEDURE dbo.QX_A AS\r");
    s.Pridej(7, "SELECT 1");
    // A text without any CREATE is kept whole, not dropped, so the object still appears in the
    // list and its missing header can be reported.
    s.Pridej(8, "ALTER nothing");
    ASSERT_EQ(s.Objekty().size(), 2u);
    EXPECT_EQ(s.Objekty()[0].Text, "CREATE PROCEDURE dbo.QX_A AS\rSELECT 1");
    EXPECT_EQ(s.Objekty()[1].Text, "ALTER nothing");
    // Sixteen values as in a catalogue row; the unused key positions are null and add neither a
    // name nor a comma.
    std::vector<Variant> fk(16, Variant::Null());
    fk[0] = Variant("Rok");
    fk[1] = Variant("Cislo");
    EXPECT_EQ(plgSloupceCizihoKlice(fk), "Rok,Cislo");
    EXPECT_EQ(plgSloupceIndexu({Variant("A"), Variant("B"), Variant::Null()}), "A,B");
}

TEST(SchemaKatalog, SeznamySloupcuJakoJmenaServeru) {
    struct Pripad {
        const char* A;
        const char* B;
        bool Stejne;
    };
    // Order and accents count; case and the blanks around a name do not, also for letters outside
    // ASCII. A trailing comma makes an empty last element, so "Rok," differs from "Rok" yet equals
    // "ROK, ".
    const std::vector<Pripad> pripady = {
        {"Rok,Cislo", "rok , CISLO", true},  {"Rok,Cislo", "Cislo,Rok", false}, {"Rok,Cislo", "Rok", false},
        {"Rok", "Rok,Cislo", false},         {"Rok,", "Rok", false},            {"Rok,", "ROK, ", true},
        {"", "", true},                      {"", " ", true},                   {"Částka", "ČÁSTKA", true},
        {"Částka,Rok", "Castka,Rok", false},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(std::string(p.A) + " | " + p.B);
        EXPECT_EQ(plgStejneSeznamy(p.A, p.B), p.Stejne);
        // The comparison must not depend on which list comes first.
        EXPECT_EQ(plgStejneSeznamy(p.B, p.A), p.Stejne);
    }
}

// Records what the reader hands to the reconciliation.
struct Prijemce : IplgPrijemceSloupcu {
    // One entry for each call in the order received, so a single comparison checks both the
    // content and the sequence.
    std::vector<std::string> Zaznam;
    void SetTabulka(int t) override { Zaznam.push_back("tabulka " + std::to_string(t)); }
    // The fields are copied into a new string during the call; nothing of s is held afterwards.
    // The expression is shown only when present, which tells computed columns from stored ones.
    void Kontrola(const TplgSloupecDB& s) override {
        Zaznam.push_back(std::string(s.Tabulka) + "." + std::string(s.Jmeno) + " " + std::string(s.Typ) +
                         (s.Pocitany.empty() ? "" : " AS [" + std::string(s.Pocitany) + "]"));
    }
};

// The applicable tables are found by name without regard to case, the
// first of two names that differ only in case counting; names of a common
// beginning, non-ASCII names and names no table has stay apart.
TEST(SchemaKatalog, ApplicableTablesAreFoundByNameWithoutRegardToCase) {
    TplgDefinice d;
    // A table's index is its position here, and position 0 is a placeholder that is never a match.
    for (const char* jmeno : {"", "QTabA", "QTabAB", "qtaba", "QTabČára", "QTabčára2", "#QTabDocasna", "QTab"})
        d.Tabulky.push_back(TplgTabulkaDef{.JmenoSys = jmeno});
    const TplgPouziteTabulky tabulky(d, 0, "Helios", "Helios");
    using Seznam = std::vector<std::pair<std::string, int>>;
    // Skipped names leave gaps and the rest are not renumbered: "qtaba" at 3 repeats "QTabA" and
    // "#QTabDocasna" at 6 is left out, so "QTabČára" keeps 4 and "QTab" 7.
    EXPECT_EQ(tabulky.FSLTabs(), (Seznam{{"QTabA", 1}, {"QTabAB", 2}, {"QTabČára", 4}, {"QTabčára2", 5}, {"QTab", 7}}));
    EXPECT_EQ(tabulky.FTabWhere(), "N'QTabA',N'QTabAB',N'QTabČára',N'QTabčára2',N'QTab'");
    const std::vector<std::pair<std::string, int>> pripady = {
        {"QTabA", 1},     {"qtaba", 1},         {"QTABA", 1},         {"QTabAB", 2},    {"qTaBaB", 2},
        {"QTab", 7},      {"QTa", 0},           {"QTabABC", 0},       {"QTabČára", 4},  {"QTABČÁRA", 4},
        {"qtabčára", 4},  {"QTABČÁRA2", 5},     {"QTabCara", 0},      {"#QTabDocasna", 0}, {"", 0}};
    for (const auto& [jmeno, index] : pripady) EXPECT_EQ(tabulky.Index(jmeno), index) << jmeno;
    EXPECT_EQ(TplgPouziteTabulky().Index("QTabA"), 0);
}

// The table expected next is the one of the next upper-case name, whatever
// the definition order and case, names alike far past their common
// beginning included; the last, an unlisted table (a duplicate name, an
// index out of range) and an empty list give 0.
TEST(SchemaKatalog, TheTableExpectedNextIsTheOneOfTheNextUpperCaseName) {
    TplgDefinice d;
    for (const char* jmeno : {"", "QTabGen2", "qtabgen10", "QTabGen1", "QTABA", "QTabGen1", "QTabB_X", "QTabČára",
                              "QTabDlouhyNazevB", "qtabdlouhynazevA"})
        d.Tabulky.push_back(TplgTabulkaDef{.JmenoSys = jmeno});
    const TplgPouziteTabulky tabulky(d, 0, "Helios", "Helios");
    // QTABA, QTABB_X, QTABDLOUHYNAZEVA, QTABDLOUHYNAZEVB, QTABGEN1, QTABGEN10, QTABGEN2, QTABČÁRA
    const std::vector<std::pair<int, int>> pripady = {{4, 6}, {6, 9}, {9, 8}, {8, 3}, {3, 2},  {2, 1},
                                                      {1, 7}, {7, 0}, {5, 0}, {0, 0}, {10, 0}, {-1, 0}};
    // Names are ordered as text, not by number: QTABGEN1 (3) is followed by QTABGEN10 (2) and then
    // QTABGEN2 (1). Index 5 repeats the name at 3 and 10 is one past the end, so both give 0.
    for (const auto& [index, dalsi] : pripady) EXPECT_EQ(tabulky.DalsiPodleJmena(index), dalsi) << index;
    EXPECT_EQ(TplgPouziteTabulky().DalsiPodleJmena(1), 0);
}

// Thousands of tables, each found under its own index and no other.
TEST(SchemaKatalog, EveryOneOfManyTablesIsFoundUnderItsIndex) {
    const TplgDefinice d = [] {
        TplgDefinice d;
        // The placeholder at position 0 makes the number in each name equal to its index.
        d.Tabulky.resize(1);
        for (int i = 1; i <= 3000; ++i) d.Tabulky.push_back(TplgTabulkaDef{.JmenoSys = "QTabGen" + std::to_string(i)});
        return d;
    }();
    const TplgPouziteTabulky tabulky(d, 0, "Helios", "Helios");
    ASSERT_EQ(tabulky.FSLTabs().size(), 3000u);
    for (int i = 1; i <= 3000; ++i) {
        // ASSERT stops at the first wrong index instead of reporting thousands of them.
        ASSERT_EQ(tabulky.Index("QTABGEN" + std::to_string(i)), i);
        ASSERT_EQ(tabulky.Index("qtabgen" + std::to_string(i) + "x"), 0);
    }
}

TEST(SchemaKatalog, SloupceSePredavajiPoTabulkach) {
    TplgDefinice d;
    d.Tabulky.resize(4);
    d.Tabulky[1] = TplgTabulkaDef{.SelfIdent = TplgTabulka(1), .JmenoSys = "QTabA"};
    d.Tabulky[2] = TplgTabulkaDef{.SelfIdent = TplgTabulka(2), .JmenoSys = "QTabB"};
    d.Tabulky[3] = TplgTabulkaDef{.SelfIdent = TplgTabulka(3), .JmenoSys = "QTabC"};
    const TplgPouziteTabulky tabulky(d, 0, "Helios", "Helios");
    EXPECT_EQ(tabulky.FTabWhere(), "N'QTabA',N'QTabB',N'QTabC'");
    test::FakeHelios host;
    host.StrictQueries = true;
    // The answer is tied to the exact statement text, so the reader has to ask with the same table
    // list. Values follow the SELECT: table, column, type, identity, nullable, prec, xprec, scale.
    host.OnQuery(plgSqlSloupce(tabulky.FTabWhere()),
                 test::FakeTable({{"QTabA", "ID", "int", 1, 0, 10, 10, 0},
                                  {"qtaba", "Kod", "nvarchar", 0, 1, 20, 0, 0},
                                  {"QTabB", "X", "int", 0, 1, 10, 10, 0}}));
    // Computed rows carry two more values, the halves of the expression. The two blanks before the
    // first "|" must reach the receiver.
    host.OnQuery(plgSqlPocitaneSloupce(tabulky.FTabWhere()),
                 test::FakeTable({{"QTabA", "P", "int", 0, 1, 10, 10, 0, "([Kod])  |", "|"},
                                  {"QTabC", "Q", "int", 0, 1, 10, 10, 0, "(1)|", "|"}}));
    Prijemce p;
    plgNactiSloupce(host, tabulky, p);
    // Both results are merged by table: a table is announced once, then come its stored columns,
    // then its computed ones. "qtaba" falls under table 1 despite its case, QTabC is reached
    // though it has computed columns only, and a closing 0 tells the receiver that no table
    // follows.
    EXPECT_EQ(p.Zaznam, (std::vector<std::string>{"tabulka 1", "QTabA.ID int", "qtaba.Kod nvarchar", "QTabA.P int AS [([Kod])  ]",
                                                  "tabulka 2", "QTabB.X int", "tabulka 3", "QTabC.Q int AS [(1)]",
                                                  "tabulka 0"}));
    // Two statements serve all three tables; none is asked for separately.
    EXPECT_EQ(host.OpenTexts().size(), 2u);
}

TEST(SchemaKatalog, NecitelnyRadekJeChybaSeJmenemObjektu) {
    test::FakeHelios host;
    // The computed columns' statement begins with the same text as the stored columns' one, so
    // this prefix fits both. The longer one below ends in "syscolumns.scale,", whose comma only
    // the computed statement has.
    host.OnQueryPrefix("SELECT sysobjects.name,\rsyscolumns.name", test::FakeTable());
    host.OnQueryPrefix("SELECT sysobjects.name,\rsyscolumns.name,\rsystypes.name,\rCOLUMNPROPERTY(sysobjects.id,syscolumns.name,'IsIdentity'),\rsyscolumns.isnullable,\rsyscolumns.prec,\rsyscolumns.xprec,\rsyscolumns.scale,",
                       test::FakeTable({{"QTabA", "P", "int", 0, 1, 10, 10, 0, Variant::Null(), Variant::Null()}}));
    TplgDefinice d;
    d.Tabulky.resize(2);
    d.Tabulky[1] = TplgTabulkaDef{.SelfIdent = TplgTabulka(1), .JmenoSys = "QTabA"};
    Prijemce p;
    try {
        plgNactiSloupce(host, TplgPouziteTabulky(d, 0, "H", "H"), p);
        // Reached only when nothing was thrown; FAIL returns from the test, so the later cases do
        // not run.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Message(), "Nelze přečíst definici počítaného atributu QTabA.P z katalogu databáze: text je prázdný. "
                               "Kontrola struktury nic nezměnila.");
    }
    // The bad row is found before anything is handed over: not even its table has been announced.
    EXPECT_TRUE(p.Zaznam.empty());

    host.OnQueryPrefix("SELECT sysobjects.name,\rsyscomments.text", test::FakeTable({{"CK__QTabA__X", Variant::Null(), 0, "QTabA"}}));
    try {
        plgNactiDefaultyChecky(host, "N'QTabA'");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Message(), "Nelze přečíst definici omezení CK__QTabA__X z katalogu databáze: text je prázdný. "
                               "Kontrola struktury nic nezměnila.");
    }
    // The row holds just the object id and the two halves, which is why the message can name the
    // routine only as object 41.
    host.OnQueryPrefix("SELECT c.id", test::FakeTable({{41, "select 1 -- no header|", "|"}}));
    try {
        plgNactiRutiny(host, {{.Klic = "DBO.QX_A", .Jmeno = "QX_A", .Vlastnik = "dbo"}}, false);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Message(), "Nelze přečíst definici uložené procedury (objekt 41) z katalogu databáze: text nezačíná "
                               "hlavičkou CREATE PROCEDURE. Kontrola struktury nic nezměnila.");
    }
    // The query is built from Jmeno alone; the owner given in the request is not part of it.
    EXPECT_EQ(host.OpenTexts().back(), plgSqlProcedury("N'QX_A'"));
    // None of the three failures led to an executed statement, which bears out the messages' claim
    // that nothing was changed.
    EXPECT_TRUE(host.ExecTexts().empty());
}

}  // namespace
}  // namespace plg
