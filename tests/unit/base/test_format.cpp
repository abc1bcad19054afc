/*
 * Checks the printf-like Format through tables of a format string, its arguments and the expected
 * text. FormatWith turns each row's vector into the argument list that Format takes, so a row can
 * hold from none to five arguments. Rows that must fail carry the full error message instead of a
 * result, and the loops catch ConvertError and compare that message. Separators come from an
 * explicit settings object in one test; the others use the plain form with a point and commas.
 */
#include <gtest/gtest.h>

#include "base/plgError.h"
#include "base/plgFormat.h"

#include <cstdint>
#include <string>
#include <vector>

using plg::Format;
using plg::FormatArg;

namespace {

struct FormatCase {
    const char* fmt;
    std::vector<FormatArg> args;
    const char* expected;
};

// Format takes a braced list whose length is fixed at compile time, hence one call for each size.
// The default branch passes five arguments, so a row with a sixth would lose it silently; add a
// case before writing such a row.
std::string FormatWith(const char* fmt, const std::vector<FormatArg>& a) {
    switch (a.size()) {
        case 0: return Format(fmt, {});
        case 1: return Format(fmt, {a[0]});
        case 2: return Format(fmt, {a[0], a[1]});
        case 3: return Format(fmt, {a[0], a[1], a[2]});
        case 4: return Format(fmt, {a[0], a[1], a[2], a[3]});
        default: return Format(fmt, {a[0], a[1], a[2], a[3], a[4]});
    }
}

// Precision on an integer means a minimum number of digits, with the sign not counted: -5 with
// %.3d gives -005. Halves round away from zero on the decimal digits as written, so 2.675 gives
// 2.68 although the nearest double lies slightly below it, and a value rounded to zero loses its
// minus sign. An explicit index also moves the position for later plain specifiers: in "%1:s %0:s
// %s" the last one takes argument 1 again.
TEST(Format, SpecifiersAsTheHostPlatformWritesThem) {
    const std::vector<FormatCase> cases = {
        {"SELECT * FROM %s WHERE ID=%d", {"TabCisZam", 42}, "SELECT * FROM TabCisZam WHERE ID=42"},
        {"%d", {-7}, "-7"},
        {"%.2d", {5}, "05"},
        {"%.2d", {123}, "123"},
        {"%.3d", {-5}, "-005"},
        {"%u", {-1}, "4294967295"},
        {"%u", {7u}, "7"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%.2f", {1234.5}, "1234.50"},
        {"%.2f", {2.675}, "2.68"},
        {"%.2f", {-0.004}, "0.00"},
        {"%.0f", {0.5}, "1"},
        {"%f", {3.14159}, "3.14"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {999.5}, "1,000"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%g", {0.1}, "0.1"},
        {"%g", {100.0}, "100"},
        {"%s", {"Plánování – Žluťoučký kůň"}, "Plánování – Žluťoučký kůň"},
        {"%.3s", {"Žluťoučký"}, "Žlu"},
        {"[%5s]", {"ab"}, "[   ab]"},
        {"[%-5s]", {"ab"}, "[ab   ]"},
        {"[%4d]", {42}, "[  42]"},
        {"%%d", {}, "%d"},
        {"%s\r%s", {"a", "b"}, "a\rb"},
        // An indexed specifier takes that argument; a plain one after it the following one.
        {"IF EXISTS(SELECT*FROM T WHERE N=%s)\rSELECT X FROM T WHERE N=%0:s\rELSE\rSELECT %s",
         {"N'a'", "N'b'"},
         "IF EXISTS(SELECT*FROM T WHERE N=N'a')\rSELECT X FROM T WHERE N=N'a'\rELSE\rSELECT N'b'"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%*d", {3, 7}, "  7"},
        {"%d", {int64_t{0x0000020020210212LL}}, "2199562289682"},
        {"%s", {plg::Variant(12)}, "12"},
        {"%d", {plg::Variant(12)}, "12"},
        {"%.1f", {plg::Variant(2.25)}, "2.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatWith(c.fmt, c.args), c.expected) << c.fmt;
}

TEST(Format, DisplayFormatsUseTheGivenSeparators) {
    const plg::FormatSettings czech{",", "\xC2\xA0", "Kč"};
    EXPECT_EQ(Format(czech, "%.2f", {1234.5}), "1234,50");
    // The literal is split because a hex escape runs on over following hex digits and would
    // swallow the 234. The separator itself is two bytes long, so it has to be handled as a
    // string, not as a single char.
    EXPECT_EQ(Format(czech, "%n", {1234.5}), "1\xC2\xA0" "234,50");
    EXPECT_EQ(Format(czech, "%m", {1234.5}), "1\xC2\xA0" "234,50 Kč");
    // The plain Format is the SQL one, whatever the user's locale.
    EXPECT_EQ(Format("%.2f", {1234.5}), "1234.50");
}

// Kinds are not converted to suit the specifier: even the integer 5 is refused by %f. The message
// quotes the whole format string, not just the specifier that failed.
TEST(Format, MismatchedOrMissingArgumentsRaiseTheConversionError) {
    const std::vector<FormatCase> cases = {
        {"%d", {"text"}, "Format '%d' invalid or incompatible with argument"},
        {"%s", {5}, "Format '%s' invalid or incompatible with argument"},
        {"%f", {5}, "Format '%f' invalid or incompatible with argument"},
        {"%s %s", {"a"}, "Format '%s %s' invalid or incompatible with argument"},
        {"%3:s", {"a"}, "Format '%3:s' invalid or incompatible with argument"},
        {"abc%", {}, "Format 'abc%' invalid or incompatible with argument"},
        {"%y", {1}, "Format '%y' invalid or incompatible with argument"},
    };
    for (const auto& c : cases) {
        try {
            FormatWith(c.fmt, c.args);
            ADD_FAILURE() << "no error for " << c.fmt;
        } catch (const plg::ConvertError& e) {
            EXPECT_STREQ(e.what(), c.expected);
        }
    }
}

TEST(Format, StarWidthAndPrecisionHaveTheCapOfWrittenOnes) {
    // The 2^40 precision has 32 low bits of zero, so cutting it to 32 bits would turn it into a
    // harmless-looking 0 instead of an error.
    const std::vector<FormatCase> refused = {
        {"%*d", {1000000000, 5}, "Format '%*d' invalid or incompatible with argument"},
        {"%.*d", {1000000000, 5}, "Format '%.*d' invalid or incompatible with argument"},
        {"%-*s", {100001, "a"}, "Format '%-*s' invalid or incompatible with argument"},
        {"%*.*f", {3, int64_t{1} << 40, 1.5}, "Format '%*.*f' invalid or incompatible with argument"},
        // 2^32 + 5 must not wrap round to a width of 5.
        {"%*d", {(int64_t{1} << 32) + 5, 7}, "Format '%*d' invalid or incompatible with argument"},
        {"%100001d", {5}, "Format '%100001d' invalid or incompatible with argument"},
    };
    for (const auto& c : refused) {
        try {
            const std::string s = FormatWith(c.fmt, c.args);
            ADD_FAILURE() << "no error for " << c.fmt << ", a text of " << s.size() << " characters";
        } catch (const plg::ConvertError& e) {
            EXPECT_STREQ(e.what(), c.expected);
        }
    }
    // 100000 is the largest width accepted; 100001 is refused above, both written out and passed
    // through a star.
    EXPECT_EQ(FormatWith("%*d", {100000, 5}).size(), 100000u);
    EXPECT_EQ(FormatWith("[%*d]", {3, 5}), "[  5]");
    EXPECT_EQ(FormatWith("[%*d]", {-3, 5}), "[5]") << "a width below zero is none";
    EXPECT_EQ(FormatWith("[%*d]", {-(int64_t{1} << 40), 5}), "[5]");
    EXPECT_EQ(FormatWith("[%.*d]", {-(int64_t{1} << 40), 5}), "[5]");
}

}  // namespace
