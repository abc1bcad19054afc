#pragma once

// The comparisons of expressions and texts that see through the forms SQL
// Server stores them in: outer parentheses, bracketed names, constants in
// their own parentheses, an IN list kept as equalities joined by OR, a
// BETWEEN kept as two comparisons.

#include <cstdint>
#include <string>
#include <string_view>

namespace plg {

// SQL Server 2005: from here on the server rewrites what it stores.
constexpr int32_t kSQLServer2005 = 0x9000000;

// Computed columns, defaults and checks (live text l, described d). Before
// SQL Server 2005 the texts only compare without regard to case; from it on
// without blanks, parentheses and brackets, after every ",0)" left the live text.
bool plgStejneVyrazy(std::string_view l, std::string_view d, int32_t verzeSQL);
// Two texts of a check or default the same once both are in the server's
// stored form: literals compared exactly, names and keywords without regard
// to case, parentheses left out, IN, NOT IN, BETWEEN, NOT LIKE, "!=" and the
// niladic functions as the server rewrites them.
bool plgStejneUlozeneFormy(std::string_view l, std::string_view d);
// A live default (in the server's outer parentheses) against the described expression.
bool plgStejnyDefault(std::string_view l, std::string_view d, int32_t verzeSQL);
// A live check against the described condition on column c (from the name).
bool plgStejnyCheck(std::string_view l, std::string_view d, std::string_view c, int32_t verzeSQL);

// Routine and trigger texts: equal line by line, whatever ends the lines,
// once the trailing line breaks and blanks are gone.
bool plgStejneTextyObjektu(std::string_view a, std::string_view b);

}  // namespace plg
