/*
 * Turns values into SQL literal text. Dates and numbers pass through the formatting functions with
 * fixed patterns or separators, and text is quoted by doubling its apostrophes.
 */
#include "base/plgSql.h"

#include "base/plgFormat.h"
#include "base/plgText.h"

namespace plg {

std::string plgQuotedStr(std::string_view text) { return "'" + StringReplaceAll(text, "'", "''") + "'"; }

std::string plgQuotedStrN(std::string_view text) { return "N" + plgQuotedStr(text); }

std::string plgDatumSQL(TDateTime datum) {
    if (datum == 0) return "NULL";
    return plgQuotedStr(FormatDateTime("yyyymmdd", datum));
}

std::string plgDatumCasSQL(bool uvozovky, TDateTime datum) {
    // Just 0 itself means no date; 0.5 still gives 18991230 12:00:00.000. NULL is never quoted.
    if (datum == 0) return "NULL";
    const std::string s = FormatDateTime("yyyymmdd hh\":\"nn\":\"ss.zzz", datum);
    return uvozovky ? plgQuotedStr(s) : s;
}

std::string plgCisloSQL(std::string_view format, double cislo) {
    // The separators are passed to this one call only, so a failing format
    // leaves nothing behind to restore.
    std::string s = Format(InvariantFormatSettings(), format, {cislo});
    std::string out;
    out.reserve(s.size());
    // Removes width padding and thousands separators: 1234.5 with "%n" goes from "1,234.50" to
    // "1234.50".
    for (char c : s)
        if (c != ' ' && c != ',') out += c;
    return out;
}

std::string plgBinSQL(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "0x";
    out.reserve(2 + bytes.size() * 2);
    // Bytes are read as unsigned so that the shift gives a table index from 0 to 15.
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

std::string plgOdstranZnaky(std::string_view text, std::u32string_view znaky) {
    std::u32string out;
    for (char32_t c : Utf8ToUtf32(text))
        if (c > 255 || znaky.find(c) == std::u32string_view::npos) out += c;
    return Utf32ToUtf8(out);
}

std::string plgGUIDBezZnaku(std::string_view guid) { return plgOdstranZnaky(guid, U"{}-"); }

}  // namespace plg
