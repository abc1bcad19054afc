/*
 * Checks the text, null, joining and rounding helpers with small tables of inputs and expected
 * results. The tests are independent of one another; the number formatting one also installs fake
 * services so that it controls the locale. Most of the rows sit on edges: blank text, negative
 * counts, halves that binary doubles cannot hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/plgError.h"
#include "bindings/PomFunk.h"
#include "tests/support/FakeServices.h"

namespace {

using namespace plg;

TEST(PomFunk, FloatToSqlStrUsesADotWhateverTheLocale) {
    test::ServicesFixture env;
    // With a comma as the user's separator, any formatting that followed the locale would give
    // "1234,5" and fail the first case.
    env.fake.UserLocaleValue.DecimalSeparator = ",";
    struct Case {
        double value;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {1234.5, "1234.5"}, {0, "0"}, {-0.25, "-0.25"}, {100, "100"}, {0.1, "0.1"}, {1e20, "1E+20"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToSqlStr(c.value), c.expected) << c.value;
    EXPECT_THROW(FloatToSqlStr(std::numeric_limits<double>::quiet_NaN()), ConvertError);
    EXPECT_THROW(FloatToSqlStr(std::numeric_limits<double>::infinity()), ConvertError);
}

TEST(PomFunk, TextToIntDef) {
    struct Case {
        const char* text;
        const char* defaultText;
        bool ok;
        int value;
    };
    const std::vector<Case> cases = {
        {"  42 ", "0", true, 42}, {"-3", "0", true, -3}, {"", "7", true, 7},     {"   ", "7", true, 7},
        {"", "", false, 0},       {"abc", "5", false, 0}, {"12abc", "0", false, 0}, {"1.5", "0", false, 0},
    };
    for (const auto& c : cases) {
        // The odd start value shows that a failed conversion writes 0: "abc" with default "5" must
        // give false and 0, since the default replaces blank text only.
        int value = -99;
        EXPECT_EQ(TextToIntDef(c.text, value, c.defaultText), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    }
}

TEST(PomFunk, NvlAndIif) {
    EXPECT_EQ(Nvl(Variant::Null(), 5), Variant(5));
    EXPECT_EQ(Nvl(Variant(), "x"), Variant("x"));
    // Zero and the empty string are values, not nulls, so neither is replaced.
    EXPECT_EQ(Nvl(0, 5), Variant(0));
    EXPECT_EQ(Nvl("", "x"), Variant(""));
    EXPECT_EQ(IifStr(true, "a", "b"), "a");
    EXPECT_EQ(IifStr(false, "a", "b"), "b");
    EXPECT_EQ(IifVar(false, 1, Variant::Null()), Variant::Null());
}

TEST(PomFunk, RepeatAndJoin) {
    EXPECT_EQ(RepeatChar(3, '-'), "---");
    EXPECT_EQ(RepeatChar(2, U'č'), "čč");
    EXPECT_EQ(RepeatChar(0, 'x'), "");
    EXPECT_EQ(RepeatChar(-1, 'x'), "");
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
    };
    // A blank part drops the separator but keeps its own spaces: "a" and " " give "a ", not "a,
    // ".
    const std::vector<Case> cases = {
        {"a", "b", "a, b"}, {"a", " ", "a "}, {" ", "b", " b"}, {"", "", ""}, {"a", "", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinNonEmpty(c.a, c.b, ", "), c.expected) << c.a << "|" << c.b;
}

TEST(PomFunk, RoundHalfUp) {
    struct Case {
        int decimals;
        bool truncate;
        double value;
        double expected;
    };
    // Halves go away from zero, as -0.5 to -1. The double 2.675 lies just below the half, and 1.15
    // * 100 comes out just below 115, so plain scaling would give 2.67 and 1.14. Negative decimals
    // round left of the point: 15 becomes 20.
    const std::vector<Case> cases = {
        {2, false, 2.675, 2.68},   {2, false, -2.675, -2.68}, {2, false, 1.005, 1.01}, {2, true, 2.679, 2.67},
        {2, true, 1.15, 1.15},     {2, true, -2.679, -2.67},  {0, false, 0.5, 1},      {0, false, -0.5, -1},
        {0, false, 2.4999, 2},     {1, false, 0.05, 0.1},     {-1, false, 15, 20},     {3, false, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundHalfUp(c.decimals, c.truncate, c.value), c.expected)
            << c.decimals << " " << c.truncate << " " << c.value;
}

}  // namespace
