/*
 * Stateless helpers that turn values into SQL text, read integers from typed text, choose between
 * values, build strings and round decimals. The functions share no data and need no call order;
 * bad input is met by a fallback value, a false result or, for a float with no SQL form, an
 * exception.
 */
#include "bindings/PomFunk.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"

namespace plg {

std::string SqlNStr(std::string_view s) { return plgQuotedStrN(s); }

// Wraps each LIKE wildcard in brackets so it matches itself: 5%_a becomes 5[%][_]a. A lone closing
// bracket needs no escape. Apostrophes pass unchanged, so the result still has to be quoted as a
// literal.
std::string SqlLikeText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '%' || c == '_' || c == '[') {
            out += '[';
            out += c;
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

std::string SqlDate(TDateTime d) { return "'" + FormatDateTime("yyyymmdd", d) + "'"; }

std::string FloatToSqlStr(double x) {
    if (!std::isfinite(x)) throw ConvertError("Invalid floating point value for SQL");
    return Format(InvariantFormatSettings(), "%g", {x});
}

// Blank text is replaced by defaultText, which goes through the same parse and can fail too. On
// failure value is set to 0, so only the return value tells a typed 0 from bad input.
bool TextToIntDef(std::string_view text, int& value, std::string_view defaultText) {
    std::string s = Trim(text);
    if (s.empty()) s = std::string(defaultText);
    int32_t v = 0;
    const bool ok = TryStrToInt(s, v);
    value = ok ? v : 0;
    return ok;
}

Variant Nvl(const Variant& v, const Variant& aDefault) { return v.IsNullOrEmpty() ? aDefault : v; }

std::string IifStr(bool condition, std::string_view a, std::string_view b) {
    return std::string(condition ? a : b);
}

Variant IifVar(bool condition, const Variant& a, const Variant& b) { return condition ? a : b; }

std::string RepeatChar(int n, char32_t ch) {
    if (n <= 0) return "";
    const std::string one = CodePointToUtf8(ch);
    std::string out;
    out.reserve(one.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += one;
    return out;
}

std::string JoinNonEmpty(std::string_view a, std::string_view b, std::string_view sep) {
    std::string out(a);
    // Blanks count as empty only for the separator; both parts are still copied untrimmed.
    if (!Trim(a).empty() && !Trim(b).empty()) out += sep;
    out += b;
    return out;
}

namespace {

// The value on 15 significant digits, which drops the binary noise of a
// decimal number (267.49999999999997 is 267.5 as the user typed it).
double NaPlatnaMista(double x) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    if (ec != std::errc()) return x;
    double y = x;
    std::from_chars(buf, end, y);
    return y;
}

}  // namespace

double RoundHalfUp(int n, bool truncate, double x) {
    if (!std::isfinite(x)) return x;
    const double mocnina = std::pow(10.0, n);
    // Working on the magnitude makes halves go away from zero and truncation go towards it. With n
    // = 2, 2.675 scales to 267.49999999999997, is cleaned to 267.5 and gives 2.68; without the
    // cleaning, floor would give 2.67.
    const double absolutne = NaPlatnaMista(std::fabs(x) * mocnina);
    const double zaokrouhleno = std::floor(absolutne + (truncate ? 0.0 : 0.5));
    const double vysledek = zaokrouhleno / mocnina;
    return x < 0 ? -vysledek : vysledek;
}

}  // namespace plg
