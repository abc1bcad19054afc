// Checks and defaults against the forms SQL Server 2005 and later keep them
// in: the same condition in the server's form is unchanged, a real change
// is one.

#include <gtest/gtest.h>

#include "install/schema/plgNormalizace.h"

namespace plg {
namespace {

constexpr int32_t kSQL2019 = 0x0F0007D0;

TEST(SchemaNormalizace, ChecksVUlozeneForme) {
    struct Pripad {
        const char* Popsany;
        const char* Zivy;
        bool Stejny;
    };
    const std::vector<Pripad> pripady = {
        // Literals with blanks or commas inside stay whole; the server keeps the list last value first.
        {"Stav IN (N'A B', N'C')", "([Stav]=N'C' OR [Stav]=N'A B')", true},
        {"Stav IN ('A,B','C')", "([Stav]='C' OR [Stav]='A,B')", true},
        {"Stav IN ('A,B','C')", "([Stav]='C' OR [Stav]='A' OR [Stav]='B')", false},
        {"Stav IN (N'A B', N'C')", "([Stav]=N'C' OR [Stav]=N'AB')", false},
        {"Stav IN (N'A B', N'C')", "([Stav]=N'A B' OR [Stav]=N'C')", true},
        // NOT IN as inequalities joined by AND.
        {"Stav NOT IN (1,2)", "([Stav]<>(2) AND [Stav]<>(1))", true},
        {"Stav NOT IN (1,2)", "([Stav]<>(3) AND [Stav]<>(1))", false},
        {"Stav NOT IN (1,2)", "([Stav]=(2) OR [Stav]=(1))", false},
        // "!=" as "<>".
        {"Cena != 0", "([Cena]<>(0))", true},
        {"Cena != 0", "([Cena]<>(1))", false},
        {"Cena != 0", "([Cena]=(0))", false},
        // NOT LIKE as NOT before the column, LIKE in lower case.
        {"Kod NOT LIKE 'X%'", "(NOT [Kod] like 'X%')", true},
        {"Kod NOT LIKE 'X%'", "([Kod] like 'X%')", false},
        // BETWEEN with a negative bound, and an IN inside a larger condition.
        {"Cena BETWEEN -1 AND 5", "([Cena]>=(-1) AND [Cena]<=(5))", true},
        {"Stav IN (1,2) AND Cena > 0", "(([Stav]=(2) OR [Stav]=(1)) AND [Cena]>(0))", true},
        {"Stav IN (1,2) AND Cena > 0", "(([Stav]=(2) OR [Stav]=(1)) AND [Cena]>(1))", false},
        // A bracketed reserved word as the column.
        {"[Order] >0", "([Order]>(0))", true},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(std::string(p.Popsany) + " | " + p.Zivy);
        EXPECT_EQ(plgStejnyCheck(p.Zivy, p.Popsany, "Stav", kSQL2019), p.Stejny);
    }
}

// Computed columns, defaults and checks from SQL Server 2005 on: blanks,
// parentheses and brackets do not count, nor does case; every ",0)" of
// the live text goes, as the replacement takes them from the left, and
// none of the described one.
TEST(SchemaNormalizace, VyrazyBezZavorekAStylu) {
    struct Pripad {
        const char* Zivy;
        const char* Popsany;
        bool Stejny;
        int32_t Verze = kSQL2019;
    };
    const std::vector<Pripad> pripady = {
        {"([Cena]*(2))", "Cena * 2", true},
        {"([cena]*(2))", "CENA*2", true},
        {"([Cena]*(2))", "Cena*20", false},
        {"([Cena]*(20))", "Cena*2", false},
        {"(CONVERT([varchar](10),[Datum],0))", "CONVERT(varchar(10),Datum)", true},
        {"(f(a))", "f(a,0)", false},
        {"g(,0,0))", "g(,0)", true},
        {"g(,0,0))", "g", false},
        {"([Částka]*(2))", "částka*2", true},
        {"([Částka]*(2))", "Castka*2", false},
        {"(f(a,0))", "f(a)", true},
        // Before SQL Server 2005 only case does not count.
        {"CENA*2", "cena*2", true, 0x08000000},
        {"([Cena]*(2))", "Cena*2", false, 0x08000000},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(std::string(p.Zivy) + " | " + p.Popsany);
        EXPECT_EQ(plgStejneVyrazy(p.Zivy, p.Popsany, p.Verze), p.Stejny);
    }
}

TEST(SchemaNormalizace, DefaultyVUlozeneForme) {
    struct Pripad {
        const char* Popsany;
        const char* Zivy;
        bool Stejny;
    };
    const std::vector<Pripad> pripady = {
        {"CURRENT_TIMESTAMP", "(getdate())", true},
        {"current_timestamp", "(getdate())", true},
        {"CURRENT_TIMESTAMP", "(getutcdate())", false},
        {"CURRENT_USER", "(user_name())", true},
        {"SYSTEM_USER", "(suser_sname())", true},
        {"N'A B'", "(N'A B')", true},
        {"N'A,B'", "(N'A,C')", false},
        {"-1", "((-1))", true},
        {"0.0", "((0.0))", true},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(std::string(p.Popsany) + " | " + p.Zivy);
        EXPECT_EQ(plgStejnyDefault(p.Zivy, p.Popsany, kSQL2019), p.Stejny);
    }
}

}  // namespace
}  // namespace plg
