/*
 * Checks the conversions of Variant, the date arithmetic and the UTF-8 text helpers. The text
 * tests work on two levels: expected results written out by hand, and the slow code-point versions
 * of TextReference.h, which the fast ASCII paths must match. The last large test builds its
 * inputs, varying length and position so that a difference falls on each byte of a word and on the
 * joins between words.
 */
#include <gtest/gtest.h>

#include "base/plgDateTime.h"
#include "base/plgError.h"
#include "base/plgText.h"
#include "base/plgVariant.h"
#include "tests/support/TextReference.h"

using plg::Variant;

namespace {

TEST(Variant, ConversionsReadNullAndEmptyAsZeroOrBlank) {
    struct Case {
        Variant v;
        std::string text;
        int64_t integer;
        double number;
        bool boolean;
    };
    // True counts as -1 in numbers. Halves round to the even neighbour, so 2.5 gives 2 and 3.5
    // gives 4. A text may use a decimal comma: 1,5 reads as 1.5 and, as an integer, 2.
    const std::vector<Case> cases = {
        {Variant(), "", 0, 0, false},
        {Variant::Null(), "", 0, 0, false},
        {Variant(true), "True", -1, -1, true},
        {Variant(false), "False", 0, 0, false},
        {Variant(42), "42", 42, 42, true},
        {Variant(2.5), "2.5", 2, 2.5, true},
        {Variant(3.5), "3.5", 4, 3.5, true},
        {Variant("17"), "17", 17, 17, true},
        {Variant(" 17"), " 17", 17, 17, true},
        {Variant("1,5"), "1,5", 2, 1.5, true},
        {Variant("Žluťoučký kůň"), "Žluťoučký kůň", -999, -999, false},
        {Variant(static_cast<long long>(0x0000020020210212LL)), "2199562289682", 0x0000020020210212LL, 2199562289682.0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.AsString(), c.text);
        // -999 marks a text that is no number: both numeric conversions must raise, and the row's
        // other columns are not compared.
        if (c.integer == -999) {
            EXPECT_THROW(c.v.AsInteger(), plg::ConvertError);
            EXPECT_THROW(c.v.AsFloat(), plg::ConvertError);
            continue;
        }
        // The 64-bit read is needed for the last row, whose value does not fit into 32 bits.
        EXPECT_EQ(c.v.AsInt64(), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(c.v.AsFloat(), c.number) << c.text;
        EXPECT_EQ(c.v.AsBoolean(), c.boolean) << c.text;
    }
}

TEST(Variant, TextThatIsNoNumberGivesThePlatformsConversionText) {
    try {
        Variant("hvw_Neznamy").AsInteger();
        // Reached only when the conversion did not raise.
        FAIL();
    } catch (const plg::ConvertError& e) {
        EXPECT_STREQ(e.what(), "Could not convert variant of type (String) into type (Int64)");
    }
    try {
        // The plain text conversion has a message of its own, which quotes the offending text.
        plg::StrToInt("hvw_X");
        FAIL();
    } catch (const plg::ConvertError& e) {
        EXPECT_STREQ(e.what(), "'hvw_X' is not a valid integer value");
    }
    // 2 to the 40th is a valid 64-bit value but too large for AsInteger, which must raise and not
    // cut it down.
    EXPECT_THROW(Variant(int64_t{1} << 40).AsInteger(), plg::ConvertError);
}

TEST(Variant, KindsAndEquality) {
    EXPECT_TRUE(Variant().IsEmpty());
    EXPECT_TRUE(Variant::Null().IsNull());
    EXPECT_TRUE(Variant::Null().IsNullOrEmpty());
    // Numbers of different kinds compare by value, but a number never equals its text, and an
    // empty Variant is not Null.
    EXPECT_EQ(Variant(1), Variant(1.0));
    EXPECT_FALSE(Variant(1) == Variant("1"));
    EXPECT_FALSE(Variant() == Variant::Null());
    EXPECT_EQ(Variant::FromDateTime(plg::EncodeDate(2020, 12, 24)).AsString(), "24.12.2020");
}

TEST(DateTime, DaysCountFrom30December1899) {
    EXPECT_DOUBLE_EQ(plg::EncodeDate(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(plg::EncodeDate(1900, 1, 1), 2);
    EXPECT_DOUBLE_EQ(plg::EncodeDate(2020, 12, 24), 44189);
    EXPECT_DOUBLE_EQ(plg::EncodeDate(1899, 12, 29), -1);
    // The fraction is the part of the day gone by: 0.75 of 24 hours is 18:00.
    const auto p = plg::DecodeDateTime(44189.75);
    EXPECT_EQ(p.Year, 2020);
    EXPECT_EQ(p.Month, 12);
    EXPECT_EQ(p.Day, 24);
    EXPECT_EQ(p.Hour, 18);
    // Days are numbered from Sunday as 1, so Thursday is 5.
    EXPECT_EQ(plg::DayOfWeek(plg::EncodeDate(2020, 12, 24)), 5);  // Thursday
    EXPECT_THROW(plg::EncodeDate(2021, 2, 29), plg::ConvertError);
    EXPECT_EQ(plg::FormatDateTime("yyyymmdd", plg::EncodeDate(2020, 12, 24)), "20201224");
    const double t = plg::EncodeDate(2021, 3, 1) + plg::EncodeTime(7, 5, 9, 42);
    // Minutes are written nn, as mm means the month. The colons stand in quotes to be copied as
    // they are.
    EXPECT_EQ(plg::FormatDateTime("yyyymmdd hh\":\"nn\":\"ss.zzz", t), "20210301 07:05:09.042");
    EXPECT_EQ(plg::FormatDateTime("d.m.yyyy", t), "1.3.2021");
}

TEST(Text, Utf8HelpersCountCodePoints) {
    EXPECT_EQ(plg::CharLength("Žluťoučký"), 9u);
    EXPECT_EQ(plg::CharLeft("Žluťoučký", 4), "Žluť");
    // Positions count from 0 and in characters: 0 to 3 are Žluť, so three from position 4 are ouč.
    EXPECT_EQ(plg::CharMid("Žluťoučký", 4, 3), "ouč");
    EXPECT_EQ(plg::UpperCase("žluťoučký kůň"), "ŽLUŤOUČKÝ KŮŇ");
    EXPECT_EQ(plg::LowerCase("ŽLUŤOUČKÝ KŮŇ"), "žluťoučký kůň");
    EXPECT_TRUE(plg::SameText("HVW_abc", "hvw_ABC"));
    EXPECT_TRUE(plg::StartsText("hvw_", "HVW_Obdobi"));
    // A text shorter than the prefix cannot start with it, even though its characters agree as far
    // as they go.
    EXPECT_FALSE(plg::StartsText("hvw_", "hv"));
    EXPECT_EQ(plg::Trim(" \t a b \r\n"), "a b");
    // The emoji lies above U+FFFF, so the round trip also covers a surrogate pair.
    EXPECT_EQ(plg::Utf16ToUtf8(plg::Utf8ToUtf16("Plánování – Žluťoučký kůň 😀")), "Plánování – Žluťoučký kůň 😀");
    // A bare \r, \r\n and a bare \n each end one line, and the final line end adds no empty line.
    EXPECT_EQ(plg::SplitLines("a\rb\r\nc\n"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(plg::IntToHex(0x2F, 4), "002F");
}

}  // namespace

TEST(Text, MalformedUtf8NeverDecodesToACharacter) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string decoded;
    };
    // A malformed sequence becomes a single U+FFFD, whether it has two, three or four bytes; the a
    // before the truncated one is kept.
    const std::vector<Case> cases = {
        {"two-byte Ž", "\xC5\xBD", U"\u017D"},
        {"four-byte emoji", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"overlong [", "\xC1\x9B", U"\uFFFD"},
        {"overlong /", "\xE0\x80\xAF", U"\uFFFD"},
        {"overlong NUL", "\xC0\x80", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"truncated", "a\xC5", U"a\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(plg::Utf8ToUtf32(c.bytes), c.decoded) << c.name;
    // What the upper-casing of a bracket check sees: no bracket appears.
    EXPECT_EQ(plg::UpperCase("x\xC1\x9B" "y").find('['), std::string::npos);
}

// Each pair through the fast paths and through the reference: the same
// answers, and the answers written down.
TEST(Text, CaseFunctionsGiveWhatTheUnicodePathGives) {
    struct Case {
        const char* name;
        std::string a, b;
        std::string upperA, lowerA;
        int compare;  // CompareText(a, b)
        bool starts;  // StartsText(b, a)
        bool ends;    // EndsText(b, a)
    };
    // Comparison is done in upper case: B (0x42) sorts before the underscore (0x5F), where a
    // lower-case b (0x62) would come after it. The lone continuation byte compares equal to
    // U+FFFD, yet starts and ends are false because the text then counts one character and the
    // prefix two. Literals are split before a letter such as d, which would otherwise be read as
    // part of the hex escape.
    const std::vector<Case> cases = {
        {"ASCII same", "QTabPlan", "qtabplan", "QTABPLAN", "qtabplan", 0, true, true},
        {"ASCII less", "Abc", "abd", "ABC", "abc", -1, false, false},
        {"ASCII prefix", "ID", "id_x", "ID", "id", -1, false, false},
        {"ASCII prefix of a", "ID_X", "id", "ID_X", "id_x", 1, true, false},
        {"ASCII suffix", "DF__T__Autor", "AUTOR", "DF__T__AUTOR", "df__t__autor", 1, false, true},
        {"underscore after the upper-case letters", "ab", "A_", "AB", "ab", -1, false, false},
        {"empty", "", "", "", "", 0, true, true},
        {"Czech", "Žluťoučký", "ŽLUŤOUČKÝ", "ŽLUŤOUČKÝ", "žluťoučký", 0, true, true},
        {"Czech after ASCII", "Poznámka", "POZNAMKA", "POZNÁMKA", "poznámka", 1, false, false},
        {"dotless i upper-cases to I", "\xC4\xB1" "d", "ID", "ID", "\xC4\xB1" "d", 0, true, true},
        {"y with diaeresis to U+0178", "\xC3\xBF", "\xC5\xB8", "\xC5\xB8", "\xC3\xBF", 0, true, true},
        {"Cyrillic", "план", "ПЛАН", "ПЛАН", "план", 0, true, true},
        {"overlong [ is no bracket", "x\xC1\x9B", "X[", "X\xEF\xBF\xBD", "x\xEF\xBF\xBD", 1, false, false},
        {"truncated sequence", "a\xC5", "A\xEF\xBF\xBD", "A\xEF\xBF\xBD", "a\xEF\xBF\xBD", 0, true, true},
        // A continuation byte counts as no character of the text's length.
        {"lone continuation byte", "\x80" "a", "\xEF\xBF\xBD" "A", "\xEF\xBF\xBD" "A", "\xEF\xBF\xBD" "a", 0, false, false},
        {"emoji", "a\xF0\x9F\x98\x80", "A", "A\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80", 1, true, false},
        // Eight ASCII bytes are mapped at a time: the bytes around both
        // letter ranges, and a word that meets a Czech letter.
        {"the neighbours of the letters, word by word", "@AZ[`az{@AZ[`az{x", "@az[`AZ{@az[`AZ{X", "@AZ[`AZ{@AZ[`AZ{X",
         "@az[`az{@az[`az{x", 0, true, true},
        {"a word meeting a Czech letter", "Kontrola Poznámka", "KONTROLA POZNÁMKA", "KONTROLA POZNÁMKA",
         "kontrola poznámka", 0, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plg::UpperCase(c.a), c.upperA) << c.name;
        EXPECT_EQ(plg::LowerCase(c.a), c.lowerA) << c.name;
        EXPECT_EQ(plg::CompareText(c.a, c.b), c.compare) << c.name;
        EXPECT_EQ(plg::SameText(c.a, c.b), c.compare == 0) << c.name;
        EXPECT_EQ(plg::StartsText(c.b, c.a), c.starts) << c.name;
        EXPECT_EQ(plg::EndsText(c.b, c.a), c.ends) << c.name;

        // The reference shares its mapping tables with the code under test, so the written-out
        // answers above are needed to catch an error common to both.
        EXPECT_EQ(plg::UpperCase(c.a), plg::test::ReferenceUpper(c.a)) << c.name;
        EXPECT_EQ(plg::LowerCase(c.a), plg::test::ReferenceLower(c.a)) << c.name;
        EXPECT_EQ(plg::CompareText(c.a, c.b), plg::test::ReferenceCompareText(c.a, c.b)) << c.name;
        // The swapped order shows that the sign turns round too.
        EXPECT_EQ(plg::CompareText(c.b, c.a), plg::test::ReferenceCompareText(c.b, c.a)) << c.name;
        EXPECT_EQ(plg::StartsText(c.b, c.a), plg::test::ReferenceStartsText(c.b, c.a)) << c.name;
        EXPECT_EQ(plg::EndsText(c.b, c.a), plg::test::ReferenceEndsText(c.b, c.a)) << c.name;
    }
}

// The comparisons read whole words (the first and last four or eight bytes
// overlapping), and so does the case mapping: every length up to past five
// words, a difference at every position, and bytes next to the letter ranges
// and above ASCII.
TEST(Text, WordWiseComparisonsGiveWhatTheByteLoopGives) {
    const auto bajtyStejne = [](std::string_view a, std::string_view b) { return a == b; };
    // Lengths must agree first; then only the ASCII letters of text are raised, and upper is
    // compared as it stands.
    const auto velkaZ = [](std::string_view text, std::string_view upper) {
        if (text.size() != upper.size()) return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (plg::AsciiUpper(text[i]) != upper[i]) return false;
        return true;
    };
    // Bytes above ASCII in every second word, and none.
    for (const std::string vzor : {"aZ_9`{@[\x80Q\xC3\xA1mn.-", "aZ_9`{@[Qmn.-z{A"})
        for (size_t n = 0; n <= 41; ++n) {
            std::string a;
            for (size_t i = 0; i < n; ++i) a += vzor[i % vzor.size()];
            // The upper case serves only while it keeps the byte length. A lone \x80 grows to the
            // three bytes of U+FFFD, and then the original text is used instead.
            const std::string velka = plg::UpperCase(a).size() == a.size() ? plg::UpperCase(a) : a;
            std::vector<std::pair<std::string, std::string>> dvojice = {{a, a}, {a, velka}, {velka, a}, {a, a + "x"}};
            for (size_t i = 0; i < n; ++i)
                for (const char jiny : {'\x01', '\x20', '\x7F', '\x80'}) {
                    std::string b = a;
                    // Flipping 0x20 swaps the case of a letter but also turns ` into @ and { into
                    // [, pairs that must not count as equal. Flipping 0x80 moves a byte into or
                    // out of ASCII.
                    b[i] = static_cast<char>(b[i] ^ jiny);
                    dvojice.push_back({a, b});
                    dvojice.push_back({velka, b});
                }
            for (const auto& [x, y] : dvojice) {
                EXPECT_EQ(plg::SameBytes(x, y), bajtyStejne(x, y)) << n << ": " << x << " | " << y;
                EXPECT_EQ(plg::IsAsciiUpperOf(x, y), velkaZ(x, y)) << n << ": " << x << " | " << y;
                // The relation has a direction, so both orders are tried: NUMERIC is the upper
                // case of numeric, but not the other way round.
                EXPECT_EQ(plg::IsAsciiUpperOf(y, x), velkaZ(y, x)) << n << ": " << y << " | " << x;
                EXPECT_EQ(plg::UpperCase(y), plg::test::ReferenceUpper(y)) << n << ": " << y;
                EXPECT_EQ(plg::LowerCase(y), plg::test::ReferenceLower(y)) << n << ": " << y;
            }
        }
    EXPECT_TRUE(plg::IsAsciiUpperOf("nvarchar", "NVARCHAR"));
    EXPECT_TRUE(plg::IsAsciiUpperOf("numeric", "NUMERIC"));
    EXPECT_FALSE(plg::IsAsciiUpperOf("NUMERIC", "numeric"));
    EXPECT_FALSE(plg::IsAsciiUpperOf("\xC4\xB1nt", "INT"));
}

TEST(Text, CodePointToUtf8AppendsToTheBuffer) {
    // Starts with content to show that it is kept. The four characters then add one, two, three
    // and four bytes.
    std::string out = "x";
    for (char32_t c : {U'a', U'\u00E1', U'\u20AC', U'\U0001F600'}) plg::CodePointToUtf8(c, out);
    EXPECT_EQ(out, "xa\xC3\xA1\xE2\x82\xAC\xF0\x9F\x98\x80");
}
