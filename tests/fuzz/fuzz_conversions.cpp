// The host-style number and date conversions on texts and values from the
// input: the throwing and the answering forms agree, what converts converts
// back to the same value, and a date-time either gives its parts and text or
// raises plg::Error. The case functions' fast paths answer what mapping
// every decoded code point answers.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "base/plgDateTime.h"
#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "bindings/PomFunk.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/TextReference.h"
#include "ui/plgUiNumbers.h"

// Values are drawn from one input in a fixed order: text, second text, double, pattern, then the
// date and time fields. Adding or moving a draw changes what every later check receives from a
// stored input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plg::fuzz::Input in(data, size);
    const std::string text = in.Text();

    int32_t i32 = 0;
    const bool ok32 = plg::TryStrToInt(text, i32);
    try {
        // StrToInt runs first, so a refusal goes straight to the catch. Testing ok32 as well
        // catches a text that only StrToInt takes, even when it gives 0, the value i32 started
        // with.
        if (plg::StrToInt(text) != i32 || !ok32) plg::fuzz::Fail("StrToInt and TryStrToInt disagree");
    } catch (const plg::ConvertError&) {
        if (ok32) plg::fuzz::Fail("StrToInt refused what TryStrToInt took");
    }
    // Values are compared rather than texts, because different spellings can mean the same number.
    if (ok32 && plg::StrToInt(plg::IntToStr(i32)) != i32) plg::fuzz::Fail("IntToStr does not read back");

    int64_t i64 = 0;
    if (plg::TryStrToInt64(text, i64) && plg::StrToInt64(plg::IntToStr(i64)) != i64)
        plg::fuzz::Fail("64-bit IntToStr does not read back");

    double f = 0;
    const bool okF = plg::TryStrToFloat(text, f);
    try {
        const double g = plg::StrToFloat(text);
        // NaN is unequal even to itself, so two NaN results need their own test to count as
        // agreement.
        if (!okF || !(g == f || (std::isnan(g) && std::isnan(f)))) plg::fuzz::Fail("StrToFloat and TryStrToFloat disagree");
    } catch (const plg::Error&) {
        if (okF) plg::fuzz::Fail("StrToFloat refused what TryStrToFloat took");
    }

    const std::string other = in.Text();
    if (plg::UpperCase(text) != plg::test::ReferenceUpper(text)) plg::fuzz::Fail("UpperCase differs from the code point path");
    if (plg::LowerCase(text) != plg::test::ReferenceLower(text)) plg::fuzz::Fail("LowerCase differs from the code point path");
    const int order = plg::CompareText(text, other);
    if (order != plg::test::ReferenceCompareText(text, other)) plg::fuzz::Fail("CompareText differs from the code point path");
    // The exact negation is required, not just the opposite sign: 2 one way must be -2 the other.
    if (plg::CompareText(other, text) != -order) plg::fuzz::Fail("CompareText is not antisymmetric");
    if (plg::SameText(text, other) != (order == 0)) plg::fuzz::Fail("SameText and CompareText disagree");
    if (plg::StartsText(other, text) != plg::test::ReferenceStartsText(other, text))
        plg::fuzz::Fail("StartsText differs from the code point path");
    if (plg::EndsText(other, text) != plg::test::ReferenceEndsText(other, text))
        plg::fuzz::Fail("EndsText differs from the code point path");

    // No try surrounds the conversion with these separators, so an exception from it would end the
    // run; its result is ignored.
    plg::FormatSettings settings;
    settings.DecimalSeparator = ",";
    settings.ThousandSeparator = " ";
    (void)plg::ui::TextToFloat(text, settings);
    int value = 0;
    // Only a failed conversion must leave 0; a successful one may give any number.
    if (!plg::TextToIntDef(text, value, "0") && value != 0) plg::fuzz::Fail("TextToIntDef kept a value on failure");

    const double when = in.Value<double>();
    const std::string pattern = in.Text();
    // A value refused by DecodeDateTime skips formatting and the weekday too.
    try {
        const plg::DateParts parts = plg::DecodeDateTime(when);
        if (parts.Month < 1 || parts.Month > 12 || parts.Day < 1 || parts.Day > 31) plg::fuzz::Fail("date parts out of range");
        (void)plg::FormatDateTime(pattern, when);
        (void)plg::DayOfWeek(when);
    } catch (const plg::Error&) {
    }
    // EncodeTime is reached only when EncodeDate accepted its parts.
    try {
        (void)plg::EncodeDate(in.Value<int16_t>(), in.Byte(), in.Byte());
        (void)plg::EncodeTime(in.Byte(), in.Byte(), in.Byte(), in.Value<int16_t>());
    } catch (const plg::Error&) {
    }
    // libFuzzer takes 0 as a normal run; -1 would keep the input out of the corpus.
    return 0;
}
