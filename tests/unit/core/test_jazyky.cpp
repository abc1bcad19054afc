/*
 * Checks how message texts are found for a pair of languages, a primary and a secondary one.
 * Loading builds a process-wide list from language DLLs and the built-in Slovak, and each lookup
 * walks that list in order, falling back to Czech where nothing in it has a text. The file system,
 * the libraries and the fonts are faked, so the tests also see which DLLs were loaded and
 * unloaded. A last group covers translating message numbers inside texts and replacing fonts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/plgHlasky.h"
#include "core/plgJazyky.h"
#include "core/plgMain.h"
#include "tools/FakeHelios.h"
#include "tests/support/ProcessState.h"
#include "tests/support/FakeServices.h"

namespace {

using namespace plg;
using test::FakeLanguageLibrary;

const std::string kAdresar = "C:\\Helios\\Plugins\\";

// The path under which a language's DLL is looked for; language 2 gives
// C:\Helios\Plugins\PlugVorlenPlanPraceLng2.DLL.
std::string Soubor(int jazyk) { return kAdresar + "PlugVorlenPlanPraceLng" + std::to_string(jazyk) + ".DLL"; }

class Jazyky : public ::testing::Test {
protected:
    // Declared first, so it is set up before the fake services and torn down after them.
    test::ProcessStateFixture state;

    // A language DLL beside the plug-in's DLL.
    void Knihovna(int jazyk, FakeLanguageLibrary lib) {
        // Existence and loadability are separate: an entry in Files alone is a file that cannot be
        // loaded, which BrokenDllIsReportedAndSkipped uses.
        env.fake.Files[Soubor(jazyk)] = "MZ";
        env.fake.Libraries[Soubor(jazyk)] = std::move(lib);
    }

    test::ServicesFixture env;
    test::FakeHelios helios;
};

// Answers only row 3, in code page 1250 ("Uložiť?" with ž = 0x9E, ť = 0x9D).
FakeLanguageLibrary Cp1250Row3(std::vector<uint32_t>* asked = nullptr) {
    FakeLanguageLibrary lib;
    // The library keeps the pointer, so the vector must outlive the lookups. Other rows get an
    // empty text rather than no value; both kinds of answer have to lead to the next language.
    lib.Ansi = [asked](uint32_t n) -> std::optional<std::string> {
        if (asked) asked->push_back(n);
        if (n == 5000003) return std::string("Ulo\x9Ei\x9D?");
        return std::string();
    };
    return lib;
}

// Languages 0 and 1 both mean Czech, which needs no list. Their DLL is not loaded even if it
// exists, and the secondary language 4 is dropped as well.
TEST_F(Jazyky, CzechWithoutLoadedLanguages) {
    EXPECT_EQ(plgHlaska(3), "Uložit změny ?");
    EXPECT_EQ(plgHlaska(200), "");
    for (int jazyk : {0, 1}) {
        Knihovna(jazyk, Cp1250Row3());
        EXPECT_TRUE(plgNactiJazyky(helios, jazyk, 4));
        EXPECT_TRUE(plgNacteneJazyky().empty());
        EXPECT_EQ(plgHlaska(3), "Uložit změny ?");
    }
    EXPECT_TRUE(env.fake.LoadedLibraries.empty());
}

// Slovak is the one language that works without a DLL; -1 as the second language means none.
TEST_F(Jazyky, BuiltInSlovakWithoutALanguageDll) {
    EXPECT_TRUE(plgNactiJazyky(helios, 4, -1));
    EXPECT_EQ(plgNacteneJazyky(), std::vector<std::string>{"4"});
    EXPECT_EQ(plgHlaska(3), "Uložiť zmeny ?");
    EXPECT_EQ(plgTextHodnoty(true, "", ""), "(nie je)");
    EXPECT_TRUE(env.fake.LoadedLibraries.empty());
}

// A missing DLL only makes the call return false. Unlike a broken one it is not reported to the
// user.
TEST_F(Jazyky, MissingLanguageOtherThanSlovakLoadsNothing) {
    EXPECT_FALSE(plgNactiJazyky(helios, 1033, -1));
    EXPECT_TRUE(plgNacteneJazyky().empty());
    EXPECT_EQ(plgHlaska(3), "Uložit změny ?");
    EXPECT_TRUE(helios.Errors.empty());
}

TEST_F(Jazyky, EachKindOfLanguageDllAnswersItsRows) {
    struct Case {
        const char* name;
        FakeLanguageLibrary lib;
        const char* expected;
    };
    FakeLanguageLibrary ansi = Cp1250Row3();
    FakeLanguageLibrary codePage;
    // This kind of DLL states the code page of its answer through the reference. With the one
    // given here the bytes C9 and E9 become É and é.
    codePage.AnsiCodePage = [](uint32_t n, int32_t& cp) -> std::optional<std::string> {
        cp = 28591;
        return n == 5000003 ? std::optional<std::string>("\xC9t\xE9 ?") : std::nullopt;
    };
    FakeLanguageLibrary wide;
    wide.Wide = [](uint32_t n) -> std::optional<std::string> {
        return n == 5000003 ? std::optional<std::string>("Zapisz zmiany ?") : std::nullopt;
    };
    FakeLanguageLibrary translateW = wide;
    translateW.WideExportName = "TranslateW";
    // The first export found wins, in the order CtiOznamID, TranslateCP, CtiOznamIDW, TranslateW.
    FakeLanguageLibrary ansiAndWide = ansi;
    ansiAndWide.Wide = wide.Wide;
    FakeLanguageLibrary codePageAndWide = codePage;
    codePageAndWide.Wide = wide.Wide;

    const std::vector<Case> cases = {
        {"CtiOznamID", ansi, "Uložiť?"},
        {"TranslateCP", codePage, "Été ?"},
        {"CtiOznamIDW", wide, "Zapisz zmiany ?"},
        {"TranslateW", translateW, "Zapisz zmiany ?"},
        {"CtiOznamID before CtiOznamIDW", ansiAndWide, "Uložiť?"},
        {"TranslateCP before CtiOznamIDW", codePageAndWide, "Été ?"},
    };
    for (const auto& c : cases) {
        // The same language is loaded anew for each case, so plgNactiJazyky must replace the
        // previous library even though the number has not changed.
        Knihovna(2, c.lib);
        EXPECT_TRUE(plgNactiJazyky(helios, 2, -1)) << c.name;
        EXPECT_EQ(plgNacteneJazyky(), std::vector<std::string>{"2"}) << c.name;
        EXPECT_EQ(plgHlaska(3), c.expected) << c.name;
        // Rows the DLL has no text for (empty or null answer) come in Czech.
        EXPECT_EQ(plgHlaska(13), "Zrušit") << c.name;
        EXPECT_EQ(env.fake.LoadedLibraries.back(), Soubor(2)) << c.name;
    }
    EXPECT_TRUE(helios.Errors.empty());
}

// A DLL is asked for 5000000 plus the row, so row 172 arrives as 5000172.
TEST_F(Jazyky, DllIsAskedWithTheMessageNumber) {
    std::vector<uint32_t> asked;
    Knihovna(2, Cp1250Row3(&asked));
    plgNactiJazyky(helios, 2, -1);
    plgHlaska(3);
    plgHlaska(172);
    EXPECT_EQ(asked, (std::vector<uint32_t>{5000003, 5000172}));
}

// With Slovak as the second language, rows that the DLL leaves empty come from the built-in table
// before Czech is considered.
TEST_F(Jazyky, PrimaryDllFirstThenBuiltInSlovakAndNeverCzech) {
    Knihovna(2, Cp1250Row3());
    EXPECT_TRUE(plgNactiJazyky(helios, 2, 4));
    EXPECT_EQ(plgNacteneJazyky(), (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(plgHlaska(3), "Uložiť?");
    for (int i = 1; i < kPocetHlasek; ++i) {
        // Row 3 is answered by the DLL, and row 113 has no text to compare.
        if (i == 3 || i == 113) continue;
        EXPECT_EQ(plgHlaska(static_cast<TplgTxt>(i)), GplgHlasky[i].SK) << "row " << i;
    }
    EXPECT_EQ(env.fake.LoadedLibraries, std::vector<std::string>{Soubor(2)});
}

TEST_F(Jazyky, SecondaryEqualToPrimaryIsLoadedOnce) {
    Knihovna(2, Cp1250Row3());
    plgNactiJazyky(helios, 2, 2);
    EXPECT_EQ(plgNacteneJazyky(), std::vector<std::string>{"2"});
    EXPECT_EQ(env.fake.LoadedLibraries.size(), 1u);
}

// A DLL that exists but cannot be used is reported with the system's reason and left out of the
// list, and the lookup falls back to Czech.
TEST_F(Jazyky, BrokenDllIsReportedAndSkipped) {
    struct Case {
        const char* name;
        bool loadable;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"no known export", true, "The specified procedure could not be found."},
        {"not loadable", false, "The specified module could not be found."},
    };
    for (const auto& c : cases) {
        env.fake.Libraries.clear();
        helios.Errors.clear();
        env.fake.Files[Soubor(2)] = "MZ";
        if (c.loadable) env.fake.Libraries[Soubor(2)] = FakeLanguageLibrary{};
        // The counter runs on across the cases, so only its growth is compared. A library without
        // a known export was loaded and must be released again, giving 1; one that failed to load
        // gives 0.
        const int unloadedBefore = env.fake.UnloadedLibraries;

        EXPECT_FALSE(plgNactiJazyky(helios, 2, -1)) << c.name;
        EXPECT_EQ(helios.Errors, std::vector<std::string>{"\001Chyba při načítání jazykového DLL\001\r" + Soubor(2) +
                                                          "\r\r" + c.reason})
            << c.name;
        EXPECT_TRUE(plgNacteneJazyky().empty()) << c.name;
        EXPECT_EQ(env.fake.UnloadedLibraries - unloadedBefore, c.loadable ? 1 : 0) << c.name;
        EXPECT_EQ(plgHlaska(3), "Uložit změny ?") << c.name;

        // The run goes on with what did load.
        EXPECT_TRUE(plgNactiJazyky(helios, 2, 4)) << c.name;
        EXPECT_EQ(plgNacteneJazyky(), std::vector<std::string>{"4"}) << c.name;
        // The second attempt meets the same broken DLL and reports it again, so there is one error
        // per load.
        EXPECT_EQ(helios.Errors.size(), 2u) << c.name;
    }
}

TEST_F(Jazyky, EmptyingTheListUnloadsTheDlls) {
    Knihovna(2, Cp1250Row3());
    Knihovna(6, Cp1250Row3());
    plgNactiJazyky(helios, 2, 6);
    EXPECT_EQ(env.fake.UnloadedLibraries, 0);
    // Czech empties the list, which must release both libraries.
    plgNactiJazyky(helios, 1, -1);
    EXPECT_EQ(env.fake.UnloadedLibraries, 2);
    EXPECT_EQ(plgHlaska(3), "Uložit změny ?");
}

// plgPripravJazyky remembers the pair and loads only if it differs from the last one.
// plgNactiJazyky loads in any case but leaves the remembered pair alone, which is why -2 can bring
// it back after a temporary switch.
TEST_F(Jazyky, RunPreparationLoadsOnlyAChangedPairAndMinusTwoRestoresIt) {
    Knihovna(2, Cp1250Row3());
    EXPECT_FALSE(plgPosledniJazyky().has_value());
    EXPECT_TRUE(plgJazykyZmeneny(1, -1));

    EXPECT_TRUE(plgPripravJazyky(helios, 2, 4));
    EXPECT_EQ(plgPosledniJazyky(), std::make_pair(2, 4));
    EXPECT_FALSE(plgJazykyZmeneny(2, 4));
    EXPECT_FALSE(plgPripravJazyky(helios, 2, 4));
    EXPECT_EQ(env.fake.LoadedLibraries.size(), 1u);

    // The installer switches language per registered language, then restores the user's.
    EXPECT_TRUE(plgNactiJazyky(helios, 4, -1));
    EXPECT_EQ(plgNacteneJazyky(), std::vector<std::string>{"4"});
    EXPECT_EQ(plgPosledniJazyky(), std::make_pair(2, 4));
    EXPECT_TRUE(plgNactiJazyky(helios, -2, -2));
    EXPECT_EQ(plgNacteneJazyky(), (std::vector<std::string>{"2", "4"}));
    // The -2 stands for the remembered second language, here 4. It equals the primary one, so the
    // list holds it once.
    EXPECT_TRUE(plgNactiJazyky(helios, 4, -2));
    EXPECT_EQ(plgNacteneJazyky(), std::vector<std::string>{"4"});

    EXPECT_TRUE(plgPripravJazyky(helios, 1, -1));
    EXPECT_TRUE(plgNacteneJazyky().empty());
}

TEST_F(Jazyky, MinusTwoBeforeAnyRunMeansCzech) {
    EXPECT_TRUE(plgNactiJazyky(helios, -2, -2));
    EXPECT_TRUE(plgNacteneJazyky().empty());
}

// Only a text that is a message number as a whole is translated. Numbers outside the table, row 0
// and a number within a longer text come back unchanged, in Czech as well as in Slovak.
TEST_F(Jazyky, MessageNumbersInTextsAreTranslated) {
    struct Case {
        const char* text;
        const char* czech;
        const char* slovak;
    };
    const std::vector<Case> cases = {
        {"5000003", "Uložit změny ?", "Uložiť zmeny ?"},
        {"5000172", "Tento plugin nepodporuje automatickou odinstalaci.", "Tento plugin nepodporuje automatickú odinštaláciu."},
        {"4999999", "4999999", "4999999"},
        {"abc", "abc", "abc"},
        {"5000999", "5000999", "5000999"},
        {"5000000", "5000000", "5000000"},
        // The unused row has no text; the number must not turn into nothing.
        {"5000113", "5000113", "5000113"},
        {"", "", ""},
        {"Chyba 5000003", "Chyba 5000003", "Chyba 5000003"},
    };
    for (const auto& c : cases) EXPECT_EQ(plgPrelozHlasku(c.text), c.czech) << c.text;
    plgNactiJazyky(helios, 4, -1);
    for (const auto& c : cases) EXPECT_EQ(plgPrelozHlasku(c.text), c.slovak) << c.text;
}

// Font names are compared without regard to case. MS Sans Serif is replaced by Microsoft Sans
// Serif, by Tahoma if that is not installed, and kept if neither is there; Arial is left as it is.
TEST_F(Jazyky, FontReplacement) {
    EXPECT_TRUE(plgFontExistuje("tahoma"));
    EXPECT_FALSE(plgFontExistuje("Comic Sans MS"));
    EXPECT_EQ(plgNahradFont("ms sans serif"), "Microsoft Sans Serif");
    EXPECT_EQ(plgNahradFont("Arial"), "Arial");
    env.fake.Fonts = {"Tahoma", "MS Sans Serif"};
    EXPECT_EQ(plgNahradFont("MS Sans Serif"), "Tahoma");
    env.fake.Fonts = {"MS Sans Serif"};
    EXPECT_EQ(plgNahradFont("MS Sans Serif"), "MS Sans Serif");
}

}  // namespace
