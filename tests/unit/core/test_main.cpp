/*
 * Checks the plug-in's core helpers: version texts and comparison, journal entries, display texts
 * of values, overview numbers, name=value lines, module paths and installation codes. Helpers that
 * talk to the database get a FakeHelios: a test registers the answer to an exact SQL text, calls
 * the helper, then compares the result, the statements sent, or both. The others are driven
 * directly, mostly by tables of cases. Tests that need more than the host build a ServicesFixture
 * first, which also supplies the plug-in path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/plgError.h"
#include "base/plgText.h"
#include "core/plgJazyky.h"
#include "core/plgMain.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/RunTexty.h"

namespace {

using namespace plg;
using test::FakeHelios;
using test::FakeTable;

// The version is packed as hex digits, two for major, two for minor and eight for the build, and
// these are printed as they stand, never converted to decimal. So 0x0000100520170300 has major
// "10" (not 16) and 0x0A0B gives "a.b". Modes 0, 1, 2 and 4 drop the leading zero of major and
// minor, mode 6 keeps all twelve digits, and an unknown mode gives an empty text.
TEST(Verze, TextInEveryMode) {
    struct Case {
        int mode;
        uint64_t version;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {0, 0x0000020020210212ULL, "2.0"},
        {1, 0x0000020020210212ULL, "2"},
        {2, 0x0000020020210212ULL, "0"},
        {3, 0x0000020020210212ULL, "20210212"},
        {4, 0x0000020020210212ULL, "2.0.2021.0212"},
        {5, 0x0000020020210212ULL, "2.0.2021.0212 - UNICODE 10.3"},
        {6, 0x0000020020210212ULL, "020020210212"},
        {7, 0x0000020020210212ULL, ""},
        {-1, 0x0000020020210212ULL, ""},
        {4, 0x0000030020170300ULL, "3.0.2017.0300"},
        {4, 0x0000020020150300ULL, "2.0.2015.0300"},
        {1, 0x0000100520170300ULL, "10"},
        {2, 0x0000100520170300ULL, "5"},
        {0, 0x00000A0B00000001ULL, "a.b"},
        {3, 0x00000A0B00000001ULL, "00000001"},
        {0, 0, "0.0"},
        {6, 0, "000000000000"},
        {6, 0x00000A0B2021ABCDULL, "0a0b2021abcd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plgVerzeText(c.mode, c.version), c.expected) << "mode " << c.mode << " of " << std::hex << c.version;
    EXPECT_EQ(plgVerzePluginu(4), "2.0.2021.0212");
    EXPECT_EQ(plgVerzePluginu(6), "020020210212");
}

// Major goes to the top byte, minor to the next and build to the low 16 bits: Sql(10, 50, 1600) is
// 0x0A320640. Comparing the numbers then compares releases, as long as minor stays below 256 and
// build below 65536.
constexpr uint32_t Sql(uint32_t major, uint32_t minor, uint32_t build) { return (major << 24) + (minor << 16) + build; }

TEST(Verze, SqlServerReleaseNames) {
    struct Case {
        uint32_t version;
        const char* release;
    };
    // Neighbouring builds pin the limits as inclusive: 11.0.5058 is already SP2 while 5057 is
    // still SP1. From 0x0C000000 up the answer stays 2014, and 7.50 already counts as 2000.
    const std::vector<Case> cases = {
        {0xFFFFFFFFu, "2014"},
        {Sql(13, 0, 5108), "2014"},
        {0x0C000000, "2014"},
        {0x0BFFFFFF, "2012 SP2"},
        {Sql(11, 0, 5058), "2012 SP2"},
        {Sql(11, 0, 5057), "2012 SP1"},
        {Sql(11, 0, 3000), "2012 SP1"},
        {Sql(11, 0, 2999), "2012"},
        {Sql(11, 0, 0), "2012"},
        {Sql(10, 50, 6000), "2008 R2 SP3"},
        {Sql(10, 50, 1600), "2008 R2"},
        {Sql(10, 0, 6000), "2008 SP4"},
        {Sql(10, 0, 2531), "2008 SP1"},
        {Sql(10, 0, 2530), "2008"},
        {Sql(9, 0, 5000), "2005 SP3"},
        {Sql(9, 0, 2046), "2005"},
        {Sql(8, 0, 2039), "2000 SP4"},
        {Sql(8, 0, 383), "2000"},
        {Sql(7, 50, 0), "2000"},
        {Sql(7, 0, 1063), "7.00 SP4"},
        {Sql(7, 0, 699), "7.00 SP1"},
        {Sql(7, 0, 698), "7.00"},
        {0, "7.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plgVerzeSQLServeruText(c.version), std::string("MS SQL Server ") + c.release) << std::hex << c.version;
}

const std::string& kVerzeVDBSql = test::kVerzeSQL;

TEST(Verze, InstalledVersionIsReadWithOneQuery) {
    test::ServicesFixture env;
    struct Case {
        Variant version;
        Variant changesOk;
        const char* expectedVersion;
        bool expectedOk;
    };
    const std::vector<Case> cases = {
        {"020020210212", 1, "020020210212", true},
        {"020020210101", 0, "020020210101", false},
        {"000000000000", 0, "000000000000", false},
    };
    for (const auto& c : cases) {
        // A new fake per case keeps SqlTexts free of earlier statements, so the check for a single
        // query stays exact.
        FakeHelios helios;
        helios.StrictQueries = true;
        helios.OnQuery(kVerzeVDBSql, FakeTable({{c.version, c.changesOk}}));
        const TplgVerzeVDB v = plgNactiVerziVDB(helios);
        EXPECT_EQ(v.Verze, c.expectedVersion);
        EXPECT_EQ(v.ZmenyOK, c.expectedOk);
        EXPECT_EQ(helios.SqlTexts(), std::vector<std::string>{kVerzeVDBSql});
    }
}

// The result is 0 for equal versions, 1 when the installed one is newer than the plug-in and 2
// when it is older. An empty text counts as older. The texts have the twelve-digit form of mode 6.
TEST(Verze, ComparisonWithThePluginsOwnVersion) {
    struct Case {
        const char* installed;
        int expected;
    };
    const std::vector<Case> cases = {
        {"020020210212", 0},
        {"020020210213", 1},
        {"030020170300", 1},
        {"020020210211", 2},
        {"010020150101", 2},
        {"000000000000", 2},
        {"", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(plgPorovnejVerzi(c.installed), c.expected) << c.installed;
}

TEST(Databaze, NameOfTheDatabase) {
    FakeHelios helios;
    helios.OnQuery("SELECT DB_NAME()", FakeTable::Scalar("Helios001"));
    EXPECT_EQ(plgNazevDB(helios), "Helios001");
    EXPECT_EQ(helios.SqlTexts(), std::vector<std::string>{"SELECT DB_NAME()"});
}

TEST(Zurnal, WritesKindNumberAndPrefixedText) {
    test::ServicesFixture env;
    FakeHelios helios;
    plgZapisDoZurnalu(helios, 0, 77, "Instalace OK 2.0.2021.0212");
    EXPECT_EQ(helios.ExecTexts(),
              std::vector<std::string>{
                  "EXEC dbo.hp_ZapisDoZurnalu 0,77,N'PlugVorlenPlanPrace - Instalace OK 2.0.2021.0212'"});
}

TEST(Zurnal, TextIsCutToItsFirst255Characters) {
    test::ServicesFixture env;
    FakeHelios helios;
    // Two-byte characters: a cut by bytes would differ from a cut by characters.
    std::string text;
    for (int i = 0; i < 300; ++i) text += (i % 2) ? "č" : "a";
    plgZapisDoZurnalu(helios, 1, 55, text);
    const std::string prefix = "PlugVorlenPlanPrace - ";
    // The limit covers the prefix too: it takes 22 characters, so 233 of the 300 remain. The N''
    // quoting around the text is not counted.
    const std::string kept = prefix + CharLeft(text, 255 - prefix.size());
    ASSERT_EQ(CharLength(kept), 255u);
    EXPECT_EQ(helios.ExecTexts(), std::vector<std::string>{"EXEC dbo.hp_ZapisDoZurnalu 1,55,N'" + kept + "'"});
}

// A null value looks up the name NULL, in either case, and falls back to "(není)"; its value text
// is ignored. Other values are matched without regard to case and come back unchanged when the
// list lacks them. Only the first '=' separates, so "1=a=b" gives "a=b", and "1=" gives an empty
// text rather than "1".
TEST(Hodnoty, DisplayTextThroughAConversionList) {
    struct Case {
        bool isNull;
        const char* value;
        const char* list;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {true, "", "", "(není)"},
        {true, "", "0=Ne\r1=Ano", "(není)"},
        {true, "", "0=Ne\rNULL=nic", "nic"},
        {true, "", "null=nic", "nic"},
        {true, "1", "1=Ano", "(není)"},
        {false, "1", "0=Ne\r1=Ano", "Ano"},
        {false, "1", "0=Ne\r\n1=Ano\r\n", "Ano"},
        {false, "a", "A=velké", "velké"},
        {false, "2", "0=Ne\r1=Ano", "2"},
        {false, "1", "1=", ""},
        {false, "1", "1=a=b", "a=b"},
        {false, "", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plgTextHodnoty(c.isNull, c.value, c.list), c.expected) << c.isNull << " '" << c.value << "' " << c.list;
}

TEST(Prehledy, ViewsAndGeneralOverviews) {
    for (const char* name : {"hvw_QTabObdobiPlanu", "HVW_x", "hvw_"}) EXPECT_TRUE(plgJeView(name)) << name;
    for (const char* name : {"hvw", "xhvw_", "", "QTabPlanPrace"}) EXPECT_FALSE(plgJeView(name)) << name;
    EXPECT_FALSE(plgJeObecnyPrehled(99999));
    EXPECT_TRUE(plgJeObecnyPrehled(100000));
    EXPECT_FALSE(plgJeObecnyPrehled(871));
}

// The number in the table is the browse number less 100000, so 100005 asks for Cislo=5. The two
// smaller numbers must return an empty name without touching the database, which the final count
// of one query proves.
TEST(Prehledy, ViewOfAGeneralOverview) {
    test::ServicesFixture env;
    FakeHelios helios;
    helios.StrictQueries = true;
    helios.OnQuery("SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=5", FakeTable::Scalar("hvw_QTabObdobiPlanu"));
    EXPECT_EQ(plgViewPrehledu(helios, 100005), "hvw_QTabObdobiPlanu");
    EXPECT_EQ(plgViewPrehledu(helios, 99999), "");
    EXPECT_EQ(plgViewPrehledu(helios, 11051), "");
    EXPECT_EQ(helios.SqlTexts().size(), 1u);
}

TEST(Prehledy, MissingGeneralOverviewAsksForTheInstallation) {
    test::ServicesFixture env;
    FakeHelios helios;
    helios.OnQuery("SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=42", FakeTable());
    try {
        plgViewPrehledu(helios, 100042);
        FAIL() << "no error";
    } catch (const Error& e) {
        // An octal escape takes at most three digits, so \00142 is the character 1 followed by the
        // text 42.
        EXPECT_EQ(e.Message(), "Nebyl nalezen def.přehled číslo \00142\001!\r\r\001Je třeba spustit instalaci pluginu!\001");
    }
}

// Lines split at CR and swap around their first '=', so "x=y=z" becomes "y=z=x". A line without
// '=' stays as it is.
TEST(Radky, NamesAndValuesSwapped) {
    EXPECT_EQ(plgProhodJmenoHodnotu("0=Ne\r1=Ano\rx=y=z\rbez\r=prázdné"),
              (std::vector<std::string>{"Ne=0", "Ano=1", "y=z=x", "bez", "prázdné="}));
    EXPECT_TRUE(plgProhodJmenoHodnotu("").empty());
}

TEST(Modul, PathAndDirectoryOfThePluginDll) {
    test::ServicesFixture env;
    env.fake.PluginPath = "C:\\Program Files\\Helios\\PlugVorlenPlanPrace.dll";
    EXPECT_EQ(plgCestaModulu(), "C:\\Program Files\\Helios\\PlugVorlenPlanPrace.dll");
    EXPECT_EQ(plgAdresarModulu(), "C:\\Program Files\\Helios\\");
    // Changing the path after the first calls shows that the directory follows the current path.
    // Both kinds of separator are recognised and the last one is kept.
    env.fake.PluginPath = "/opt/helios/plug.so";
    EXPECT_EQ(plgAdresarModulu(), "/opt/helios/");
}

// The code must begin with ASDT or ASDE in either case; what follows does not matter. A shorter
// code or a match further in is refused.
TEST(Instalace, MakersOwnInstallationCodes) {
    struct Case {
        const char* code;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"ASDT1234", true}, {"asde", true}, {"AsDt", true}, {"ASDX1234", false},
        {"ASD", false},     {"", false},    {"XASDT", false},
    };
    for (const auto& c : cases) {
        FakeHelios helios;
        helios.InstallationCode = c.code;
        EXPECT_EQ(plgJeKodInstalaceASD(helios), c.expected) << c.code;
    }
}

}  // namespace
