/*
 * Converts numbers and dates between values and text in the user's regional notation. For output,
 * FormatFloat splits the format into sections, picks one by the sign and rounded size of the
 * value, parses it into a SectionLayout and lets ApplySection build the text. For input,
 * TextToFloat reduces the text to plain notation for ParsePlain, while TextToDate collects digit
 * groups and assigns them in the order DateOrder finds in the pattern. Text that cannot be read
 * yields nullopt instead of an exception. Nothing is kept between calls; the locale is fetched
 * from the platform service when needed.
 */
#include "ui/plgUiNumbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "base/plgText.h"
#include "platform/plgRegional.h"
#include "platform/plgService.h"

namespace plg::ui {

FormatSettings UserFormatSettings() {
    const platform::Locale locale = platform::Service<platform::Regional>().UserLocale();
    FormatSettings s;
    s.DecimalSeparator = locale.DecimalSeparator;
    s.ThousandSeparator = locale.ThousandSeparator;
    s.CurrencyString = locale.CurrencyString;
    return s;
}

std::string FloatToStr(double value, const FormatSettings& settings) { return Format(settings, "%g", {value}); }

namespace {

std::optional<double> ParsePlain(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars does not accept a leading plus, so it is skipped here.
    if (*first == '+') ++first;
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // Requiring the whole text to be consumed rejects input such as "12abc", which from_chars
    // alone would read as 12.
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

// Splits a format into its ";" sections, leaving quoted text alone.
std::vector<std::string> Sections(std::string_view format) {
    // Starts with one section, so even a format without ";" gives the caller a valid sections[0].
    // Quote characters stay in the text because Layout needs them to recognise literals.
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : format) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back().push_back(c);
    }
    return sections;
}

// What one section asks for: IntZeros is the minimum of integer digits, DecTotal the decimals
// rounded to, and DecZeros how many of those stay even when they are zero. "0.0#" gives 1, 2 and
// 1.
struct SectionLayout {
    std::string Prefix, Suffix;
    int IntZeros = 0, DecZeros = 0, DecTotal = 0;
    bool Thousands = false;
};

SectionLayout Layout(const std::string& section) {
    SectionLayout layout;
    bool seenPlaceholder = false, afterPoint = false;
    std::string pendingLiteral;
    char quote = 0;
    for (char c : section) {
        if (quote) {
            if (c == quote) quote = 0;
            else pendingLiteral.push_back(c);
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '0' || c == '#') {
            // Literals before the first placeholder become the prefix and those after the last one
            // the suffix; text between two placeholders is dropped. "0.00 kg" ends up with the
            // suffix " kg".
            if (!seenPlaceholder) layout.Prefix += pendingLiteral;
            pendingLiteral.clear();
            seenPlaceholder = true;
            if (afterPoint) {
                ++layout.DecTotal;
                if (c == '0') layout.DecZeros = layout.DecTotal;
            } else if (c == '0') {
                ++layout.IntZeros;
            }
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            if (!afterPoint) layout.Thousands = true;
        } else {
            pendingLiteral.push_back(c);
        }
    }
    if (seenPlaceholder) layout.Suffix = pendingLiteral;
    else layout.Prefix += pendingLiteral;
    return layout;
}

std::string Group(const std::string& digits, const std::string& separator) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // Counts from the right: for "1234567" a separator goes in before positions 1 and 4,
        // giving "1,234,567" with a comma.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out.push_back(digits[i]);
    }
    return out;
}

// Takes the magnitude and the sign separately. With "#,##0.0#" and 1234.5 the digits are
// "1234.50"; the last zero goes because DecZeros is 1, grouping follows, and the result is
// "1,234.5" with English separators.
std::string ApplySection(const SectionLayout& layout, double magnitude, bool negative, const FormatSettings& s) {
    const std::string fixed = FixedDecimal(magnitude, layout.DecTotal);
    std::string ip = fixed, fp;
    if (auto dot = fixed.find('.'); dot != std::string::npos) {
        ip = fixed.substr(0, dot);
        fp = fixed.substr(dot + 1);
    }
    while (static_cast<int>(fp.size()) > layout.DecZeros && !fp.empty() && fp.back() == '0') fp.pop_back();
    // Without a "0" before the point, a zero integer part disappears: 0.5 in "#.##" becomes ".5".
    if (ip == "0" && layout.IntZeros == 0) ip.clear();
    while (static_cast<int>(ip.size()) < layout.IntZeros) ip.insert(ip.begin(), '0');
    if (layout.Thousands) ip = Group(ip, s.ThousandSeparator);
    // Tested on the rounded digits, so -0.001 in "0.00" shows as "0.00" without a minus sign.
    const bool zero = ip.find_first_not_of("0") == std::string::npos && fp.find_first_not_of("0") == std::string::npos;
    std::string out = (negative && !zero) ? "-" : "";
    out += layout.Prefix + ip;
    if (!fp.empty()) out += s.DecimalSeparator + fp;
    out += layout.Suffix;
    return out;
}

}  // namespace

std::string FormatFloat(std::string_view format, double value, const FormatSettings& settings) {
    if (format.empty()) return FloatToStr(value, settings);
    const std::vector<std::string> sections = Sections(format);
    const SectionLayout positive = Layout(sections[0]);
    // The zero section is chosen by the value as rounded for the positive section: with two
    // decimals there, 0.004 already counts as zero.
    if (sections.size() >= 3 && !sections[2].empty() && RoundDecimals(value, positive.DecTotal) == 0)
        return ApplySection(Layout(sections[2]), 0, false, settings);
    // A negative section must bring its own minus sign or brackets, as none is added. If it is
    // missing or empty, the positive section is used with a minus in front.
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return ApplySection(Layout(sections[1]), -value, false, settings);
    return ApplySection(positive, std::fabs(value), value < 0, settings);
}

std::optional<double> TextToFloat(std::string_view text, const FormatSettings& settings) {
    std::string t(Trim(text));
    // Thousands separators must go before the decimal separator becomes ".": "1.234,5" turns into
    // "1234,5" and then "1234.5". If both separators are the same, nothing is removed here, since
    // that would lose the decimal point.
    if (!settings.ThousandSeparator.empty() && settings.ThousandSeparator != settings.DecimalSeparator)
        t = StringReplaceAll(t, settings.ThousandSeparator, "");
    t = StringReplaceAll(t, "\xC2\xA0", "");
    t = StringReplaceAll(t, " ", "");
    if (!settings.DecimalSeparator.empty() && settings.DecimalSeparator != ".")
        t = StringReplaceAll(t, settings.DecimalSeparator, ".");
    return ParsePlain(t);
}

std::optional<int> DisplayFormatDecimals(std::string_view displayFormat) {
    if (displayFormat.empty()) return std::nullopt;
    std::string_view positive = displayFormat.substr(0, displayFormat.find(';'));
    const size_t point = positive.find('.');
    if (point == std::string_view::npos) return 0;
    const std::string rest = StringReplaceAll(positive.substr(point + 1), ".", "");
    // Every remaining character counts, not just placeholders: "#,##0.00" gives 2, but "0.00 kg"
    // gives 5.
    return static_cast<int>(CharLength(rest));
}

double RoundDecimals(double value, int decimals) {
    // Goes through decimal text instead of multiplying by a power of ten. Decimals outside 0 to 18
    // are clamped, and the value comes back unchanged if the text cannot be parsed.
    return ParsePlain(FixedDecimal(value, std::clamp(decimals, 0, 18))).value_or(value);
}

std::string DateOrder(std::string_view pattern) {
    std::string order;
    for (char c : pattern) {
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Only the first occurrence of each letter counts, so "d.M.yyyy" gives "DMY". A pattern
        // lacking one of the three falls back to "DMY".
        if ((u == 'D' || u == 'M' || u == 'Y') && order.find(u) == std::string::npos) order.push_back(u);
    }
    if (order.size() != 3) return "DMY";
    return order;
}

std::string UserDateFormat() {
    const platform::Locale locale = platform::Service<platform::Regional>().UserLocale();
    const std::string order = DateOrder(locale.ShortDateFormat);
    const std::string separator = locale.DateSeparator.empty() ? "." : locale.DateSeparator;
    std::string pattern;
    for (char part : order) {
        if (!pattern.empty()) pattern += separator;
        pattern += part == 'D' ? "dd" : part == 'M' ? "mm" : "yyyy";
    }
    return pattern;
}

std::optional<TDateTime> TextToDate(std::string_view text, std::string_view pattern, int currentYear) {
    std::vector<int> numbers;
    std::vector<size_t> lengths;
    std::string digits;
    auto flush = [&] {
        if (digits.empty()) return;
        // More than four digits are marked -1, which keeps stoi within range and makes the
        // negative check below reject the date.
        numbers.push_back(digits.size() > 4 ? -1 : std::stoi(digits));
        lengths.push_back(digits.size());
        digits.clear();
    };
    for (char c : text) {
        if (c >= '0' && c <= '9') digits.push_back(c);
        else flush();
    }
    flush();
    if (numbers.size() < 2 || numbers.size() > 3) return std::nullopt;
    const std::string order = DateOrder(pattern);
    int day = 0, month = 0, year = currentYear;
    // Stays 4 when no year is written, so currentYear is not mistaken for a two-digit year.
    size_t yearLength = 4;
    size_t next = 0;
    for (char part : order) {
        // With two numbers the year's place is skipped: "3-5" in a "YMD" pattern is month 3, day
        // 5.
        if (part == 'Y' && numbers.size() == 2) continue;
        if (next >= numbers.size()) break;
        const int n = numbers[next];
        if (part == 'D') day = n;
        else if (part == 'M') month = n;
        else {
            year = n;
            yearLength = lengths[next];
        }
        ++next;
    }
    if (day < 0 || month < 0 || year < 0) return std::nullopt;
    // Depends on the digits typed, not the value: "24" becomes 2024 and "99" becomes 1999, while
    // "0024" stays year 24.
    if (yearLength <= 2) year += year < 50 ? 2000 : 1900;
    if (!IsValidDate(year, month, day)) return std::nullopt;
    return EncodeDate(year, month, day);
}

}  // namespace plg::ui
