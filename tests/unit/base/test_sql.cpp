/*
 * Checks the helpers that turn values into pieces of T-SQL: quoted texts, dates, numbers, binary
 * data and names. For hostile input the finished statement goes through Literals, a small reader
 * of the server's quoting rules, which returns the literals and the text outside them; a value
 * that broke out would show up in either. The name tests compare the reserved-word look-up with a
 * plain binary search over the same list. Tests that depend on regional settings replace them
 * through a fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/plgDateTime.h"
#include "base/plgError.h"
#include "base/plgSql.h"
#include "bindings/PomFunk.h"
#include "core/plgMain.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"

namespace {

using namespace plg;

// The string literals of a T-SQL text as the server reads them: '...' or
// N'...', a doubled apostrophe standing for one.
struct Literal {
    size_t Begin = 0;  // position of N or of the opening apostrophe
    size_t End = 0;    // one past the closing apostrophe
    // Tells the N'...' form from '...', so a test can see which kind a helper wrote.
    bool Unicode = false;
    // The content with its doubled apostrophes already reduced to one, ready to compare with the
    // source text.
    std::string Value;
};

// Walks the bytes once, switching between outside and inside a literal. For a=N'O''x' it finds one
// literal with Begin 2, End 9 and Value O'x, and appends a= to outside. The caller passes outside
// empty, since it is added to and not cleared.
std::vector<Literal> Literals(const std::string& sql, std::string* outside = nullptr) {
    std::vector<Literal> found;
    size_t i = 0;
    while (i < sql.size()) {
        // An N opens a literal only when an apostrophe follows at once; the N of AND or NULL stays
        // ordinary text.
        const bool unicode = (sql[i] == 'N' || sql[i] == 'n') && i + 1 < sql.size() && sql[i + 1] == '\'';
        if (sql[i] != '\'' && !unicode) {
            if (outside) *outside += sql[i];
            ++i;
            continue;
        }
        Literal lit;
        lit.Begin = i;
        lit.Unicode = unicode;
        i += unicode ? 2 : 1;
        bool closed = false;
        while (i < sql.size()) {
            if (sql[i] == '\'') {
                // Two apostrophes in a row are content, a single one closes. In '''' the first
                // opens, the next two give one apostrophe and the last closes.
                if (i + 1 < sql.size() && sql[i + 1] == '\'') {
                    lit.Value += '\'';
                    i += 2;
                    continue;
                }
                ++i;
                closed = true;
                break;
            }
            lit.Value += sql[i++];
        }
        // Records the failure without stopping, so the literal is still returned, with End at the
        // end of the text.
        if (!closed) ADD_FAILURE() << "unterminated literal in: " << sql;
        lit.End = i;
        found.push_back(lit);
    }
    return found;
}

TEST(SqlLiterals, TextLiterals) {
    EXPECT_EQ(plgQuotedStr("O'Neil"), "'O''Neil'");
    EXPECT_EQ(plgQuotedStrN("O'Neil"), "N'O''Neil'");
    EXPECT_EQ(plgQuotedStrN(""), "N''");
    EXPECT_EQ(plgQuotedStr("'"), "''''");
    // Three apostrophes inside become six and the outer pair adds two: five before the a, three
    // after it.
    EXPECT_EQ(plgQuotedStr("''a'"), "'''''a'''");
    EXPECT_EQ(plgQuotedStrN("Žluť'"), "N'Žluť'''");
    EXPECT_EQ(SqlNStr("O'Neil"), "N'O''Neil'");
}

TEST(SqlLiterals, Dates) {
    const TDateTime christmasEve = EncodeDate(2020, 12, 24);
    const TDateTime withTime = christmasEve + EncodeTime(13, 5, 9, 7);
    // Day number 0 stands for no date and becomes NULL without quotes, also where the quoted form
    // was asked for.
    EXPECT_EQ(plgDatumSQL(0), "NULL");
    EXPECT_EQ(plgDatumSQL(christmasEve), "'20201224'");
    // The time of day is dropped, not rounded into the next day.
    EXPECT_EQ(plgDatumSQL(withTime), "'20201224'");
    EXPECT_EQ(plgDatumCasSQL(true, 0), "NULL");
    EXPECT_EQ(plgDatumCasSQL(false, 0), "NULL");
    EXPECT_EQ(plgDatumCasSQL(true, withTime), "'20201224 13:05:09.007'");
    // With false as the first argument the text comes without apostrophes, for a caller that
    // supplies its own.
    EXPECT_EQ(plgDatumCasSQL(false, christmasEve), "20201224 00:00:00.000");
    EXPECT_EQ(SqlDate(christmasEve), "'20201224'");
}

TEST(SqlLiterals, DatesOutsideTheHostsRangeAreRefusedWithAClearError) {
    struct Case {
        double value;
        const char* expected;
    };
    // 2958466 is one day past 31.12.9999 and -693594 one day before 1.1.0001. The messages show
    // six significant digits, hence 2.95847e+06, while -693594 fits in full.
    const std::vector<Case> refused = {
        {std::nan(""), "Invalid date value: not a number"},
        {6e198, "Invalid date value 6e+198: dates lie between 1.1.0001 and 31.12.9999"},
        {-6e198, "Invalid date value -6e+198: dates lie between 1.1.0001 and 31.12.9999"},
        {HUGE_VAL, "Invalid date value inf: dates lie between 1.1.0001 and 31.12.9999"},
        {2958466, "Invalid date value 2.95847e+06: dates lie between 1.1.0001 and 31.12.9999"},
        {-693594, "Invalid date value -693594: dates lie between 1.1.0001 and 31.12.9999"},
    };
    // Each helper must refuse with the same words, whether it writes SQL, formats for display or
    // only takes the date apart.
    const std::vector<std::pair<const char*, std::function<std::string(double)>>> helpers = {
        {"plgDatumSQL", [](double d) { return plgDatumSQL(d); }},
        {"plgDatumCasSQL", [](double d) { return plgDatumCasSQL(true, d); }},
        {"SqlDate", [](double d) { return SqlDate(d); }},
        {"FormatDateTime", [](double d) { return FormatDateTime("d.m.yyyy", d); }},
        {"DayOfWeek", [](double d) { return std::to_string(DayOfWeek(d)); }},
        {"DecodeDateTime", [](double d) { return std::to_string(DecodeDateTime(d).Year); }},
    };
    for (const auto& [name, helper] : helpers) {
        for (const Case& c : refused) {
            try {
                const std::string s = helper(c.value);
                ADD_FAILURE() << name << " gave " << s << " for " << c.value;
            } catch (const ConvertError& e) {
                EXPECT_STREQ(e.what(), c.expected) << name;
            }
        }
    }
    // 23:59:59.9999 of the last day: its milliseconds round past the end.
    try {
        const std::string s = plgDatumCasSQL(true, 2958465.999999999);
        ADD_FAILURE() << "the rounded last millisecond gave " << s;
    } catch (const ConvertError& e) {
        // In six digits 2958465.999999999 and 2958466 look the same, so the message does not tell
        // whether the value was rounded before it was written.
        EXPECT_STREQ(e.what(), "Invalid date value 2.95847e+06: dates lie between 1.1.0001 and 31.12.9999");
    }
    // The first and the last day still work.
    EXPECT_EQ(plgDatumSQL(-693593), "'00010101'");
    EXPECT_EQ(plgDatumSQL(2958465.5), "'99991231'");
    // 0.99998 of a day is 86398.272 seconds, which is 23:59:58.272: close to the end, yet still
    // inside the range.
    EXPECT_EQ(plgDatumCasSQL(false, 2958465.99998), "99991231 23:59:58.272");
}

TEST(SqlLiterals, NumbersIgnoreTheUsersSeparators) {
    test::RegionalFixture env;
    env.fake.UserLocaleValue.DecimalSeparator = ",";
    env.fake.UserLocaleValue.ThousandSeparator = " ";
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // %n gives no thousands separator here and the width in %12.2f leaves no padding. Halves round
    // away from zero: 2.5 gives 3, where rounding to even would give 2.
    const std::vector<Case> cases = {
        {"%.2f", 1234.5, "1234.50"},
        {"%n", 1234567.891, "1234567.89"},
        {"%.3n", -9876543.21, "-9876543.210"},
        {"%12.2f", 1.5, "1.50"},
        {"%.0f", 2.5, "3"},
        {"%.4f", 0.00005, "0.0001"},
    };
    for (const auto& c : cases) EXPECT_EQ(plgCisloSQL(c.format, c.value), c.expected) << c.format << " " << c.value;
    EXPECT_EQ(FloatToSqlStr(1234.5), "1234.5");
}

TEST(SqlLiterals, FailingNumberFormatRaisesAndLeavesLaterCallsIntact) {
    test::RegionalFixture env;
    env.fake.UserLocaleValue.DecimalSeparator = ",";
    // %d does not accept a floating-point value; in the next call %s has no argument left.
    EXPECT_THROW(plgCisloSQL("%d", 1.5), ConvertError);
    EXPECT_THROW(plgCisloSQL("%.2f %s", 1.5), ConvertError);
    EXPECT_EQ(plgCisloSQL("%.2f", 1234.5), "1234.50");
    // The user's own separator must still be the comma after calls that raised as well as after
    // one that succeeded.
    EXPECT_EQ(env.fake.UserLocale().DecimalSeparator, ",");
}

TEST(SqlLiterals, BinaryAndCharacterRemoval) {
    EXPECT_EQ(plgBinSQL(""), "0x");
    // The length 5 is given because the data starts with a zero byte, where a plain C string would
    // end.
    EXPECT_EQ(plgBinSQL(std::string("\x00\x01\xAB\xFF\x7F", 5)), "0x0001ABFF7F");
    EXPECT_EQ(plgGUIDBezZnaku("{B24F7317-2850-4E23-84C2-23759E2104BD}"), "B24F731728504E2384C223759E2104BD");
    EXPECT_EQ(plgOdstranZnaky("a{b}-c", U"{}-"), "abc");
    // The code of é is 233, so it fits an 8-bit set and is removed as one character, both UTF-8
    // bytes together.
    EXPECT_EQ(plgOdstranZnaky("café", U"é"), "caf");
    // Characters above 255 are never in an 8-bit set.
    EXPECT_EQ(plgOdstranZnaky("š-č-ř", U"-š"), "ščř");
    EXPECT_EQ(plgOdstranZnaky("", U"-"), "");
}

// Texts that could end a literal early or confuse a reader of the statement.
const std::vector<std::string>& HostileTexts() {
    // The text with the zero byte needs its length of 9 spelled out, or it would stop after nul
    // and lose the apostrophe behind it.
    static const std::vector<std::string> texts = {
        "O'Neil",
        "'",
        "''",
        "'; DROP TABLE TabCisZam; --",
        "N'",
        "\\'",
        "end'",
        std::string("nul\0byte'", 9),
        "řádek 1\r\nřádek 2\ttab\001tučně\001",
        "Ελληνικά ' Русский ' 日本語 😀",
    };
    return texts;
}

TEST(SqlLiterals, HostileTextsStayExactlyOneLiteral) {
    for (const std::string& text : HostileTexts()) {
        struct Built {
            const char* helper;
            std::string literal;
            bool unicode;
        };
        const std::vector<Built> built = {
            {"plgQuotedStr", plgQuotedStr(text), false},
            {"plgQuotedStrN", plgQuotedStrN(text), true},
            {"SqlNStr", SqlNStr(text), true},
        };
        for (const auto& b : built) {
            // The prefix ends with an equals sign, so an N in front of the apostrophe can only
            // come from the helper.
            const std::string prefix = "SELECT 1 FROM TabCisZam WHERE Prijmeni=";
            const std::string suffix = " AND Cislo=1";
            const std::string sql = prefix + b.literal + suffix;
            std::string outside;
            const auto lits = Literals(sql, &outside);
            // Stops the test here, because the checks below read lits[0].
            ASSERT_EQ(lits.size(), 1u) << b.helper << ": " << sql;
            EXPECT_EQ(lits[0].Value, text) << b.helper;
            EXPECT_EQ(lits[0].Unicode, b.unicode) << b.helper;
            EXPECT_EQ(lits[0].Begin, prefix.size()) << b.helper;
            EXPECT_EQ(lits[0].End, prefix.size() + b.literal.size()) << b.helper;
            // Nothing of the text may have leaked out of the literal, and nothing around it may
            // have been swallowed.
            EXPECT_EQ(outside, prefix + suffix) << b.helper;
        }
    }
}

TEST(SqlLiterals, JournalStatementCarriesHostileTextAsOneLiteral) {
    test::ServicesFixture env;
    for (const std::string& text : HostileTexts()) {
        // A new host for each text, so that the statement is the first and only one recorded.
        test::FakeHelios helios;
        plgZapisDoZurnalu(helios, 1, 55, text);
        ASSERT_EQ(helios.ExecTexts().size(), 1u);
        const std::string sql = helios.ExecTexts()[0];
        std::string outside;
        const auto lits = Literals(sql, &outside);
        ASSERT_EQ(lits.size(), 1u) << sql;
        EXPECT_EQ(outside, "EXEC dbo.hp_ZapisDoZurnalu 1,55,");
        EXPECT_EQ(lits[0].Value, "PlugVorlenPlanPrace - " + text);
        // The literal ends the statement; no part of the message may follow it.
        EXPECT_EQ(lits[0].End, sql.size());
    }
}

TEST(SqlLiterals, DateAndNumberHelpersNeverOpenALiteralOfTheirOwn) {
    test::RegionalFixture env;
    // With an apostrophe as both separators, a helper that used the user's settings would open a
    // literal in the middle of a number.
    env.fake.UserLocaleValue.DecimalSeparator = "'";
    env.fake.UserLocaleValue.ThousandSeparator = "'";
    const std::string sql = "UPDATE X SET D=" + plgDatumSQL(EncodeDate(2021, 2, 12)) +
                            ", T=" + plgDatumCasSQL(true, EncodeDate(2021, 2, 12)) + ", N=" + plgCisloSQL("%n", 12345.678) +
                            ", F=" + FloatToSqlStr(-0.25) + ", B=" + plgBinSQL("'");
    std::string outside;
    const auto lits = Literals(sql, &outside);
    // Only the two dates bring literals. The apostrophe given to plgBinSQL appears as its byte
    // value, 0x27.
    ASSERT_EQ(lits.size(), 2u) << sql;
    EXPECT_EQ(lits[0].Value, "20210212");
    EXPECT_EQ(lits[1].Value, "20210212 00:00:00.000");
    EXPECT_EQ(outside, "UPDATE X SET D=, T=, N=12345.68, F=-0.25, B=0x27");
}

}  // namespace

namespace {

// The look-up the reserved words had before the letter-and-length one:
// the ASCII upper case halved into the sorted list.
bool RezervovanePulenim(std::string_view text) {
    // The longest word tried below has 30 letters, so a longer text is refused before it is
    // copied.
    if (text.size() > 30) return false;
    std::string velke;
    // Only a to z are raised, 32 codes down; other bytes stay, so the Á in NULLÁ cannot turn into
    // a match.
    for (const char c : text) velke += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    const auto slova = plgRezervovanaSlova();
    // The halving relies on the list being sorted by byte value and written in upper case.
    return std::binary_search(slova.begin(), slova.end(), std::string_view(velke));
}

}  // namespace

TEST(SqlNames, ReservedWordsAreFoundInAnyCaseAndNothingNextToThemIs) {
    std::vector<std::string> pripady = {"", "A", "_ADD", "1ADD", "ADD ", " ADD", "NULLÁ", "ÑULL", "N\xC3\x9ALL",
                                        std::string("AD\0", 3), "Sloupec1", "QTabGen12", "ID", "Nazev"};
    for (const std::string_view slovo : plgRezervovanaSlova()) {
        const std::string s(slovo);
        std::string male, smisene;
        for (const char c : s) male += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        smisene = male;
        smisene[0] = s[0];
        // Every word in three cases: the look-up must find each.
        for (const std::string& tvar : {s, male, smisene}) {
            // Checked directly, because the comparison at the end would also pass if both look-ups
            // missed the word.
            EXPECT_TRUE(plgJeRezervovaneSlovo(tvar)) << tvar;
            pripady.push_back(tvar);
        }
        // One letter off at either end, one short, one long.
        std::string posledni = s, prvni = s;
        // Z wraps round to A so that the changed character is still a letter. The result may
        // happen to be another reserved word, so the expected answer comes from the reference and
        // is not fixed as false.
        posledni.back() = static_cast<char>(posledni.back() == 'Z' ? 'A' : posledni.back() + 1);
        prvni[0] = static_cast<char>(prvni[0] == 'Z' ? 'A' : prvni[0] + 1);
        pripady.insert(pripady.end(), {posledni, prvni, s.substr(0, s.size() - 1), s + "X", s + "_", "X" + s, s + "\xC3\x81"});
    }
    // The longest words and names past them.
    pripady.insert(pripady.end(), {"SEMANTICSIMILARITYDETAILSTABLE", "semanticsimilaritydetailstable",
                                   "SEMANTICSIMILARITYDETAILSTABLEX", std::string(30, 'A'), std::string(31, 'A')});
    for (const std::string& p : pripady) EXPECT_EQ(plgJeRezervovaneSlovo(p), RezervovanePulenim(p)) << p;
    EXPECT_TRUE(plgJeRezervovaneSlovo("semanticSimilarityDetailsTable"));
    EXPECT_FALSE(plgJeRezervovaneSlovo("SEMANTICSIMILARITYDETAILSTABLEX"));
    EXPECT_FALSE(plgJeRezervovaneSlovo(""));
    EXPECT_FALSE(plgJeRezervovaneSlovo("NULLÁ"));
}

TEST(SqlNames, ANameIsBracketedWhenReservedOrNotPlainAndKeptAsItIsOtherwise) {
    // A bracketed name keeps its case, and a closing bracket inside it is doubled: a]b gives
    // [a]]b]. An empty name, a leading digit, a blank or an accented letter also calls for
    // brackets; a leading underscore does not.
    const std::vector<std::pair<std::string, std::string>> pripady = {
        {"Nazev", "Nazev"},         {"order", "[order]"},     {"Orders", "Orders"},   {"USE", "[USE]"},
        {"Use_", "Use_"},           {"A b", "[A b]"},         {"a]b", "[a]]b]"},      {"", "[]"},
        {"1A", "[1A]"},             {"Název", "[Název]"},     {"_x1", "_x1"},         {"WriteText", "[WriteText]"},
        {"SEMANTICSIMILARITYDETAILSTABLE", "[SEMANTICSIMILARITYDETAILSTABLE]"},
        {"SEMANTICSIMILARITYDETAILSTABLES", "SEMANTICSIMILARITYDETAILSTABLES"}};
    for (const auto& [jmeno, sql] : pripady) EXPECT_EQ(plgJmenoSQL(jmeno), sql) << jmeno;
}
