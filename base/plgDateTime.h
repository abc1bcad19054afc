#pragma once

// Date-times are days since 1899-12-30 as a double, like the host's, so that
// date 0 keeps its meaning ("no date").

#include <cstdint>
#include <string>
#include <string_view>

namespace plg {

using TDateTime = double;

struct DateParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);
// Throws plg::ConvertError for an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int milliSecond);
TDateTime EncodeDateTime(const DateParts& parts);
// The helpers below that read a value's date (DecodeDateTime, DayOfWeek,
// FormatDateTime) throw plg::ConvertError for NaN or a value outside the
// host's dates, 0001-01-01 to 9999-12-31.
DateParts DecodeDateTime(TDateTime value);
// Whole days part (the date without time).
TDateTime DateOf(TDateTime value);
// 1 = Sunday ... 7 = Saturday, as the host platform counts.
int DayOfWeek(TDateTime value);

// Delphi-style pattern: yyyy yy m mm d dd h hh n nn s ss z zzz, literal
// text in "..." or '...'; any other character is copied.
std::string FormatDateTime(std::string_view pattern, TDateTime value);

}  // namespace plg
