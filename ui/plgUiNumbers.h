#pragma once

// Numbers and dates in the user's regional format (from the platform
// services), as the edit controls show and read them.

#include <optional>
#include <string>
#include <string_view>

#include "base/plgDateTime.h"
#include "base/plgFormat.h"

namespace plg::ui {

// The user's separators for Format(settings, ...).
FormatSettings UserFormatSettings();

// The number as the toolkit's FormatFloat writes it: sections
// "positive;negative;zero", placeholders 0 and #, "." for the decimal point,
// "," anywhere before it for thousands grouping, quoted literals. An empty
// format gives the general form (up to 15 significant digits).
std::string FormatFloat(std::string_view format, double value, const FormatSettings& settings);
// General form with the settings' decimal separator: 1234.5 -> "1234,5".
std::string FloatToStr(double value, const FormatSettings& settings);
// Reads a number written with the settings' decimal separator (or "."),
// thousands separators and blanks ignored; nullopt when it is no number.
std::optional<double> TextToFloat(std::string_view text, const FormatSettings& settings);

// Decimals a display format shows: what follows the first "." of its
// positive section, further "." removed; 0 without a "."; nullopt for an
// empty format (the number is kept).
std::optional<int> DisplayFormatDecimals(std::string_view displayFormat);
// Half away from zero, on the number's 15 significant digits.
double RoundDecimals(double value, int decimals);

// The user's short date format as a FormatDateTime pattern with two-digit
// day and month and a four-digit year ("dd.mm.yyyy" for "d.M.yyyy").
std::string UserDateFormat();
// Order of day, month and year in the pattern: "DMY", "MDY" or "YMD".
std::string DateOrder(std::string_view pattern);
// Reads a date in the pattern's order (day, month, year; separators any
// non-digit). A missing year is the current year, a two-digit one is
// taken within 1950-2049. nullopt when no valid date is written.
std::optional<TDateTime> TextToDate(std::string_view text, std::string_view pattern, int currentYear);

}  // namespace plg::ui
