#include "base/plgSql.h"

#include <algorithm>
#include <array>

#include "base/plgFormat.h"
#include "base/plgText.h"

namespace plg {

namespace {

// The literal written once into a buffer of its size: names and texts are
// quoted for every statement that carries them.
std::string Uvozovky(std::string_view predpona, std::string_view text) {
    std::string out;
    out.reserve(predpona.size() + text.size() + 2);
    out += predpona;
    out += '\'';
    for (size_t od = 0;;) {
        const size_t apostrof = text.find('\'', od);
        if (apostrof == std::string_view::npos) {
            out.append(text.substr(od));
            break;
        }
        out.append(text.substr(od, apostrof + 1 - od));
        out += '\'';
        od = apostrof + 1;
    }
    out += '\'';
    return out;
}

}  // namespace

std::string plgQuotedStr(std::string_view text) { return Uvozovky("", text); }

std::string plgQuotedStrN(std::string_view text) { return Uvozovky("N", text); }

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

namespace {

// SQL Server's reserved keywords, sorted (the ODBC and future keywords are
// not refused by the server and are left out).
constexpr std::array<std::string_view, 184> kRezervovanaSlova = {
    "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUTHORIZATION", "BACKUP", "BEGIN", "BETWEEN", "BREAK",
    "BROWSE", "BULK", "BY", "CASCADE", "CASE", "CHECK", "CHECKPOINT", "CLOSE", "CLUSTERED", "COALESCE", "COLLATE",
    "COLUMN", "COMMIT", "COMPUTE", "CONSTRAINT", "CONTAINS", "CONTAINSTABLE", "CONTINUE", "CONVERT", "CREATE",
    "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATABASE",
    "DBCC", "DEALLOCATE", "DECLARE", "DEFAULT", "DELETE", "DENY", "DESC", "DISK", "DISTINCT", "DISTRIBUTED",
    "DOUBLE", "DROP", "DUMP", "ELSE", "END", "ERRLVL", "ESCAPE", "EXCEPT", "EXEC", "EXECUTE", "EXISTS", "EXIT",
    "EXTERNAL", "FETCH", "FILE", "FILLFACTOR", "FOR", "FOREIGN", "FREETEXT", "FREETEXTTABLE", "FROM", "FULL",
    "FUNCTION", "GOTO", "GRANT", "GROUP", "HAVING", "HOLDLOCK", "IDENTITY", "IDENTITYCOL", "IDENTITY_INSERT", "IF",
    "IN", "INDEX", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "KEY", "KILL", "LEFT", "LIKE", "LINENO",
    "LOAD", "MERGE", "NATIONAL", "NOCHECK", "NONCLUSTERED", "NOT", "NULL", "NULLIF", "OF", "OFF", "OFFSETS", "ON",
    "OPEN", "OPENDATASOURCE", "OPENQUERY", "OPENROWSET", "OPENXML", "OPTION", "OR", "ORDER", "OUTER", "OVER",
    "PERCENT", "PIVOT", "PLAN", "PRECISION", "PRIMARY", "PRINT", "PROC", "PROCEDURE", "PUBLIC", "RAISERROR", "READ",
    "READTEXT", "RECONFIGURE", "REFERENCES", "REPLICATION", "RESTORE", "RESTRICT", "RETURN", "REVERT", "REVOKE",
    "RIGHT", "ROLLBACK", "ROWCOUNT", "ROWGUIDCOL", "RULE", "SAVE", "SCHEMA", "SECURITYAUDIT", "SELECT",
    "SEMANTICKEYPHRASETABLE", "SEMANTICSIMILARITYDETAILSTABLE", "SEMANTICSIMILARITYTABLE", "SESSION_USER", "SET",
    "SETUSER", "SHUTDOWN", "SOME", "STATISTICS", "SYSTEM_USER", "TABLE", "TABLESAMPLE", "TEXTSIZE", "THEN", "TO",
    "TOP", "TRAN", "TRANSACTION", "TRIGGER", "TRUNCATE", "TRY_CONVERT", "TSEQUAL", "UNION", "UNIQUE", "UNPIVOT",
    "UPDATE", "UPDATETEXT", "USE", "USER", "VALUES", "VARYING", "VIEW", "WAITFOR", "WHEN", "WHERE", "WHILE", "WITH",
    "WRITETEXT"};

}  // namespace

bool plgJeProstyIdentifikator(std::string_view text) {
    if (text.empty()) return false;
    auto pismeno = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!pismeno(text[0])) return false;
    return std::all_of(text.begin() + 1, text.end(), [&](char c) { return pismeno(c) || (c >= '0' && c <= '9'); });
}

namespace {

// The words of each first letter: their range of the sorted list and a bit
// for each of their lengths, so that most names are told apart by a letter
// and a length, and the rest compared with a few words.
struct TSlovaPismene {
    uint8_t Od = 0, Do = 0;
    uint32_t Delky = 0;
};

constexpr std::array<TSlovaPismene, 26> kSlovaPismen = [] {
    std::array<TSlovaPismene, 26> p{};
    for (size_t i = 0; i < kRezervovanaSlova.size(); ++i) {
        TSlovaPismene& s = p[static_cast<size_t>(kRezervovanaSlova[i][0] - 'A')];
        if (s.Do == 0) s.Od = static_cast<uint8_t>(i);
        s.Do = static_cast<uint8_t>(i + 1);
        s.Delky |= 1u << kRezervovanaSlova[i].size();
    }
    return p;
}();

static_assert(std::is_sorted(kRezervovanaSlova.begin(), kRezervovanaSlova.end()));
static_assert(std::all_of(kRezervovanaSlova.begin(), kRezervovanaSlova.end(), [](std::string_view s) {
    return !s.empty() && s.size() <= 30 && s[0] >= 'A' && s[0] <= 'Z';
}));

}  // namespace

std::span<const std::string_view> plgRezervovanaSlova() { return kRezervovanaSlova; }

bool plgJeRezervovaneSlovo(std::string_view text) {
    if (text.empty() || text.size() > 30) return false;
    const char prvni = AsciiUpper(text[0]);
    if (prvni < 'A' || prvni > 'Z') return false;
    const TSlovaPismene& p = kSlovaPismen[static_cast<size_t>(prvni - 'A')];
    if (!(p.Delky >> text.size() & 1u)) return false;
    // Upper-cased on the stack: a name is checked for every statement that names it.
    char velke[30];
    for (size_t i = 0; i < text.size(); ++i) velke[i] = AsciiUpper(text[i]);
    const std::string_view slovo(velke, text.size());
    for (size_t i = p.Od; i < p.Do; ++i)
        if (kRezervovanaSlova[i] == slovo) return true;
    return false;
}

std::string plgJmenoSQL(std::string_view jmeno) {
    if (plgJeProstyIdentifikator(jmeno) && !plgJeRezervovaneSlovo(jmeno)) return std::string(jmeno);
    return "[" + StringReplaceAll(jmeno, "]", "]]") + "]";
}

}  // namespace plg
