#pragma once

// General value helpers of the bindings and the work-planning forms.

#include <string>
#include <string_view>

#include "base/plgDateTime.h"
#include "base/plgVariant.h"

namespace plg {

// The Unicode SQL literal of s (as plgQuotedStrN).
std::string SqlNStr(std::string_view s);
// The text as a LIKE pattern that matches it literally: %, _ and [ are
// bracketed. The caller adds its own wildcards and then the literal helper.
std::string SqlLikeText(std::string_view s);
// 'yyyymmdd'.
std::string SqlDate(TDateTime d);
// x with "." decimals whatever the user's locale; NaN and infinities, which
// SQL has no literal for, throw plg::ConvertError.
std::string FloatToSqlStr(double x);
// Converts the trimmed text, or defaultText when the text is blank; value 0
// when the conversion fails.
bool TextToIntDef(std::string_view text, int& value, std::string_view defaultText);

// v, or aDefault when v is Null or Empty.
Variant Nvl(const Variant& v, const Variant& aDefault);
std::string IifStr(bool condition, std::string_view a, std::string_view b);
Variant IifVar(bool condition, const Variant& a, const Variant& b);
// ch n times; "" for n <= 0.
std::string RepeatChar(int n, char32_t ch);
// a + sep + b, without sep when a or b is blank.
std::string JoinNonEmpty(std::string_view a, std::string_view b, std::string_view sep);
// x rounded to n decimals half away from zero (or truncated), on x's 15
// significant digits so that 2.675 gives 2.68 as the user reads it.
double RoundHalfUp(int n, bool truncate, double x);

}  // namespace plg
