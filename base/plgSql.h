#pragma once

// SQL literals. Every text value and object name put into SQL goes through
// plgQuotedStrN; dates and numbers go through plgDatumSQL and plgCisloSQL so
// that the user's regional settings never reach a statement.

#include <span>
#include <string>
#include <string_view>

#include "base/plgDateTime.h"

namespace plg {

// Doubles every single quote and encloses the text in single quotes.
std::string plgQuotedStr(std::string_view text);
// "N" + plgQuotedStr: a Unicode literal.
std::string plgQuotedStrN(std::string_view text);

// 'yyyymmdd'; date 0 gives NULL.
std::string plgDatumSQL(TDateTime datum);
// yyyymmdd hh:nn:ss.zzz, quoted when asked; date 0 gives NULL.
std::string plgDatumCasSQL(bool uvozovky, TDateTime datum);
// The number formatted with "." decimals, without spaces or thousands
// separators. Throws plg::ConvertError for a format that does not fit.
std::string plgCisloSQL(std::string_view format, double cislo);
// 0x + two uppercase hexadecimal digits per byte.
std::string plgBinSQL(std::string_view bytes);

// The text without the characters of `znaky`. Only characters up to 255 can
// be removed (the set is one of 8-bit characters); others always stay.
std::string plgOdstranZnaky(std::string_view text, std::u32string_view znaky);
// A braced GUID as its 32 hexadecimal digits.
std::string plgGUIDBezZnaku(std::string_view guid);

// A plain identifier: an ASCII letter or "_", then letters, digits and "_".
bool plgJeProstyIdentifikator(std::string_view text);
// One of SQL Server's reserved keywords (without regard to case): such a
// name is refused by the server unless it is delimited.
bool plgJeRezervovaneSlovo(std::string_view text);
// The reserved keywords plgJeRezervovaneSlovo knows, upper-case and sorted.
std::span<const std::string_view> plgRezervovanaSlova();
// A name as it goes into a statement: a plain identifier that is not a
// reserved keyword as it is, anything else in square brackets with "]"
// doubled, so that no name from a definition or from the catalogue can
// change what a statement does. The spelling is kept.
std::string plgJmenoSQL(std::string_view jmeno);

}  // namespace plg
