/*
 * Converts between calendar dates and day counts held in a double, and renders such values as
 * text. Encoding validates the parts, counts days with integer arithmetic and shifts the count by
 * kEpoch; decoding checks the range, splits off the time as whole milliseconds and runs the day
 * arithmetic backwards. FormatDateTime decodes first and then walks its pattern. For days before
 * the epoch the time fraction points away from zero, a sign rule that encoding and decoding must
 * share.
 */
#include "base/plgDateTime.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/plgError.h"

namespace plg {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 0001-01-01 to the given date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
    // Years run from March here, so the leap day comes last and one formula fits the month
    // lengths; January and February count with the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: 1 March gives 0, while 1 January has month index 10 and gives (153 * 10
    // + 2) / 5 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;  // days since 1970-01-01
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, so that the last day of a leap year stays in
    // its year. For z = 0 on entry, doe is 135080, yoe 369 and doy 306, which ends as 1 January
    // 1970.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

const int64_t kEpoch = DaysFromCivil(1899, 12, 30);

// The host's date range, 0001-01-01 to 9999-12-31, in days from the epoch.
constexpr int64_t kPrvniDen = -693593;
constexpr int64_t kPosledniDen = 2958465;

[[noreturn]] void MimoRozsah(TDateTime value) {
    if (std::isnan(value)) throw ConvertError("Invalid date value: not a number");
    char text[48];
    std::snprintf(text, sizeof text, "%g", value);
    throw ConvertError(std::string("Invalid date value ") + text + ": dates lie between 1.1.0001 and 31.12.9999");
}

}  // namespace

// A month outside 1 to 12 gives 0 instead of reading past the table.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

TDateTime EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) throw ConvertError("Invalid argument to date encode");
    return static_cast<double>(DaysFromCivil(year, month, day) - kEpoch);
}

TDateTime EncodeTime(int hour, int minute, int second, int milliSecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || milliSecond < 0 ||
        milliSecond > 999)
        throw ConvertError("Invalid argument to time encode");
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + milliSecond) / 86400000.0;
}

// One day before the epoch at 6:00 is -1 - 0.25 = -1.25, not -0.75; DecodeDateTime reads the same
// layout back with trunc and fabs.
TDateTime EncodeDateTime(const DateParts& p) {
    const TDateTime date = EncodeDate(p.Year, p.Month, p.Day);
    const TDateTime time = EncodeTime(p.Hour, p.Minute, p.Second, p.MilliSecond);
    // Negative dates carry the time fraction away from zero.
    return date >= 0 ? date + time : date - time;
}

// The limits are one day wider than the whole day counts because the time of the first and last
// day lies beyond them. NaN fails both comparisons, which is why the test is written as a
// negation.
DateParts DecodeDateTime(TDateTime value) {
    // Checked before any conversion: a day count outside the range has no integer to become.
    if (!(value > kPrvniDen - 1 && value < kPosledniDen + 1)) MimoRozsah(value);
    DateParts p;
    const double whole = std::trunc(value);
    double fraction = std::fabs(value - whole);
    // Rounds to the nearest millisecond, since a time is rarely exact in binary and truncation
    // could show it one millisecond early.
    int64_t ms = static_cast<int64_t>(std::llround(fraction * 86400000.0));
    int64_t days = static_cast<int64_t>(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        days += value >= 0 ? 1 : -1;
    }
    if (days < kPrvniDen || days > kPosledniDen) MimoRozsah(value);  // the last millisecond rounded past the end
    CivilFromDays(days + kEpoch, p.Year, p.Month, p.Day);
    p.Hour = static_cast<int>(ms / 3600000);
    p.Minute = static_cast<int>(ms / 60000 % 60);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.MilliSecond = static_cast<int>(ms % 1000);
    return p;
}

// Truncation keeps the date of a negative value: -1.25 gives -1, where floor would give -2. There
// is no range check here.
TDateTime DateOf(TDateTime value) { return std::trunc(value); }

int DayOfWeek(TDateTime value) {
    if (!(value > kPrvniDen - 1 && value < kPosledniDen + 1)) MimoRozsah(value);
    const int64_t days = static_cast<int64_t>(std::floor(value));
    // 1899-12-30 was a Saturday (7).
    int64_t dow = (days + 6) % 7;
    // The remainder takes the sign of the dividend: day -7 gives -1, which becomes 6 and so 7, a
    // Saturday like day 0.
    if (dow < 0) dow += 7;
    return static_cast<int>(dow) + 1;
}

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
    const DateParts p = DecodeDateTime(value);
    std::string out;
    auto pad = [](int v, size_t width) {
        std::string s = std::to_string(v);
        while (s.size() < width) s.insert(s.begin(), '0');
        return s;
    };
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '"' || c == '\'') {
            // A quote that is never closed makes the rest of the pattern literal.
            const size_t end = pattern.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        // Setting bit 0x20 folds letters to lower case, so "YYYY" works like "yyyy". Months are m
        // and minutes n, whatever stands beside them.
        const char lower = static_cast<char>(c | 0x20);
        size_t run = 1;
        while (i + run < pattern.size() && (pattern[i + run] | 0x20) == lower) ++run;
        switch (lower) {
            case 'y':
                out += run >= 3 ? pad(p.Year, 4) : pad(p.Year % 100, 2);
                break;
            case 'm':
                out += pad(p.Month, run >= 2 ? 2 : 1);
                break;
            case 'd':
                out += pad(p.Day, run >= 2 ? 2 : 1);
                break;
            case 'h':
                out += pad(p.Hour, run >= 2 ? 2 : 1);
                break;
            case 'n':
                out += pad(p.Minute, run >= 2 ? 2 : 1);
                break;
            case 's':
                out += pad(p.Second, run >= 2 ? 2 : 1);
                break;
            case 'z':
                out += pad(p.MilliSecond, run >= 3 ? 3 : 1);
                break;
            default:
                // Copies the original bytes, not the folded character, so other text keeps its
                // case.
                out.append(pattern.substr(i, run));
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace plg
