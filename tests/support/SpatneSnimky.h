/*
 * Makes bad snapshots, mainly by spoiling a small valid one, and pairs each with the exact message
 * expected for it. Nahrad swaps one line and Vloz adds one, both on a fresh copy of kZaklad, then
 * Soubor joins the lines into file text; SpatneSnimky gathers the pairs in a table. The line
 * numbers in the messages follow from the positions given to Nahrad and Vloz, so a change to the
 * order or count of lines in kZaklad shifts the expected messages too.
 */
#pragma once

// Bad catalogue snapshots and what the reader says of each: the reader's
// tests and the drift check's (which must refuse each with status 2) share
// them.

#include <cstddef>
#include <string>
#include <vector>

#include "base/plgText.h"

namespace plg::test {

struct SpatnySnimek {
    std::string Text;
    std::string Chyba;  // the reader's error, without the file name
};

namespace spatne_snimky {

// A small valid snapshot; the cases below spoil one of its lines.
inline const std::vector<std::string> kZaklad = {
    "PLGSNIMEK|1|$",        "databaze|4800|$",  "server|218108916|$", "datuminstalace|1|$",
    "snimektriggeru|0|$",   "tabulka|5400|0|$", "konec|$",
};

// Join puts \r\n only between the lines; the last one gets its own here, so the final line is
// ended like the others.
inline std::string Soubor(std::vector<std::string> radky) { return Join(radky, "\r\n") + "\r\n"; }

inline std::string Nahrad(size_t radek, const std::string& text) {
    std::vector<std::string> r = kZaklad;
    // radek counts from 1 as the messages do, so 6 is the tabulka line at index 5; it must lie
    // within 1 to 7, the lines of kZaklad. A text that itself holds \r\n becomes two lines of the
    // file and moves the rest down.
    r[radek - 1] = text;
    return Soubor(r);
}

inline std::string Vloz(size_t pred, const std::string& text) {
    std::vector<std::string> r = kZaklad;
    r.insert(r.begin() + static_cast<std::ptrdiff_t>(pred - 1), text);
    return Soubor(r);
}

}  // namespace spatne_snimky

inline const std::vector<SpatnySnimek>& SpatneSnimky() {
    using namespace spatne_snimky;
    static const std::vector<SpatnySnimek> pripady = {
        {Nahrad(6, "tabulka|5400|0"), "line 6: the line is cut short: it does not end with \"|$\""},
        {Nahrad(6, "tabulka|54"), "line 6: the line is cut short: it does not end with \"|$\""},
        {Nahrad(6, "tabulka|54G0|0|$"), "line 6: field 1 (name) of \"tabulka\" is not hexadecimal: 'G' at position 3"},
        {Nahrad(6, "tabulka|540|0|$"), "line 6: field 1 (name) of \"tabulka\" has an odd number of hexadecimal digits"},
        {Nahrad(6, "tabulka|540041|0|$"),
         "line 6: field 1 (name) of \"tabulka\" is not whole UTF-16 characters (4 digits each)"},
        {Nahrad(6, "tabulky|5400|0|$"), "line 6: unknown kind \"tabulky\""},
        {Nahrad(6, "tabulka|5400|$"), "line 6: \"tabulka\" needs 2 fields, the line has 1"},
        {Nahrad(6, "tabulka|5400|0|0|$"), "line 6: \"tabulka\" needs 2 fields, the line has 3"},
        {Vloz(7, "primarni|5000|5400|1|$"), "line 7: \"primarni\" needs at least 4 fields, the line has 3"},
        {Vloz(7, "cizi|4600|5400|5400|0|4100|$"), "line 7: \"cizi\" needs 4 fields and pairs of columns, the line has 5"},
        {Nahrad(6, "tabulka|5400|1x|$"), "line 6: field 2 (rows) of \"tabulka\" is not a whole number: '1x'"},
        {Nahrad(6, "tabulka|5400|-3|$"), "line 6: field 2 (rows) of \"tabulka\" is negative"},
        {Nahrad(6, "tabulka||0|$"), "line 6: field 1 (name) of \"tabulka\" is empty"},
        {Nahrad(4, "datuminstalace|2|$"), "line 4: field 1 (column exists) of \"datuminstalace\" is not 0 or 1: '2'"},
        {Nahrad(3, "server|99999999999|$"), "line 3: field 1 (version) of \"server\" is not a whole number: '99999999999'"},
        {Nahrad(3, "server|10041005003002800300|$"),
         "line 3: field 1 (version) of \"server\" is not a whole number: '10041005003002800300'"},
        // sqlcmd writes the server's errors among the rows.
        {Nahrad(1, "Msg 208, Level 16, State 1"),
         "line 1: sqlcmd wrote an error instead of snapshot rows: \"Msg 208, Level 16, State 1\"; the snapshot "
         "queries did not run through on that database"},
        {Nahrad(4, "Msg 207, Level 16, State 1, Server SQL1, Line 40\r\nInvalid column name 'is_disabled'."),
         "line 4: sqlcmd wrote an error instead of snapshot rows: \"Msg 207, Level 16, State 1, Server SQL1,... "
         "Invalid column name 'is_disabled'.\"; the snapshot queries did not run through on that database"},
        {Nahrad(2, "Sqlcmd: Error: Microsoft ODBC Driver 17 for SQL Server : Login timeout expired."),
         "line 2: sqlcmd wrote an error instead of snapshot rows: \"Sqlcmd: Error: Microsoft ODBC Driver 17 ...\"; "
         "the snapshot queries did not run through on that database"},
        {Nahrad(1, "PLGSNIMEK|2|$"), "line 1: snapshot format version 2; this tool reads version 1"},
        {Vloz(7, "server|1|$"), "line 7: a second \"server\" line"},
        {Vloz(7, "sloupec|5500|4100|69006E007400|0|0|0|1|0||$"),
         "line 7: table \"U\" has no \"tabulka\" line before this one"},
        {Vloz(7, "trigger|5400|5400|0|43005200|$"), "line 7: object \"T\" is in the snapshot twice"},
        {Vloz(7, "default|4400|5400|4100|2800300029002900|$"), "line 7: column \"A\" of default \"D\" is not in table \"T\""},
        {Nahrad(3, ""), "line 7: the snapshot has no \"server\" line"},
        {Soubor({"PLGSNIMEK|1|$", "databaze|4800|$", "server|1|$"}),
         "line 3: the snapshot ends without its closing line \"konec|$\" (is the file cut short?)"},
        {Vloz(8, "tabulka|5500|0|$"), "line 8: a line after the closing line \"konec|$\""},
        {"", "line 1: the snapshot is empty"},
        {"\xFF\xFEP\0L\0", "line 1: the file is UTF-16 text; let sqlcmd write it without -u"},
    };
    return pripady;
}

}  // namespace plg::test
