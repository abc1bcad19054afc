#pragma once

// What stands in the way of a column change: the server refuses ALTER
// COLUMN and DROP COLUMN while certain objects use the column, so the
// reconciliation drops those first and re-creates the described ones after.
// A change ALTER COLUMN cannot make at all (the identity property added or
// removed) rebuilds the table instead.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "definitions/plgType.h"

namespace plg {

// One side of a column change: the type name (upper-case), the length of a
// character or binary type (-1 for MAX) and the nullability.
struct TplgTypSloupce {
    std::string Nazev;
    int Delka = 0;
    bool Nullable = true;
};

// A column the block alters or drops.
struct TplgMenenySloupec {
    std::string Tabulka;
    std::string Sloupec;
    bool Smazani = false;  // DROP COLUMN (also a computed column dropped to be re-added)
    TplgTypSloupce Zivy;
    TplgTypSloupce Popsany;
};

// The kinds of objects that can use a column.
enum class TplgZavisly { Default, Check, PrimaryKey, Unique, CiziKlic, Index, Pocitany };

// Whether the server refuses the change while an object of that kind uses
// the column. ALTER COLUMN (SQL Server's documented rules, Msg 5074/4922):
// a default only on a change of the data type (length, precision and
// nullability may change under it); a check or unique key unless only the
// length of a variable-length column changes; an index unless a varchar,
// nvarchar or varbinary column keeps its type and nullability and does not
// get shorter (nor MAX); a primary key, a foreign key (either end) or a computed
// column always. DROP COLUMN: every one of them.
bool plgZavislyBrani(TplgZavisly druh, const TplgMenenySloupec& zmena);

// Whether a stored expression (check, computed column: names bracketed by
// the server) uses the column.
bool plgVyrazPouzivaSloupec(std::string_view ulozenyText, std::string_view sloupec);

// The statement that adds a described constraint of a table (primary and
// unique keys, checks, defaults, foreign keys): the forms the
// reconciliation uses for a missing one; empty for other kinds.
std::string plgPridejOmezeni(const TplgTabulkaDef& t, const TplgConstraintTabulky& c);
// The statement that creates a described index.
std::string plgVytvorIndex(const TplgTabulkaDef& t, const TplgConstraintTabulky& c);

// The table rebuilt under its own name in one transaction: the NULLs filled
// that the described table no longer takes, the live constraints dropped
// whose names the new table's defaults take, a new table under a temporary
// name (with its defaults), the rows copied (identity values kept), the
// foreign keys of other tables that reference it dropped, the old table
// dropped and the new one renamed; then its keys, checks, foreign keys,
// indexes and trigger, the other tables' foreign keys again and its rights.
struct TplgPrestavba {
    std::vector<std::string> Kopirovane;       // columns of both the live and the described table
    std::vector<std::string> Doplneni;         // run on the old table first
    std::vector<std::string> ZruseneOmezeni;   // live constraint names of the old table
    std::vector<std::pair<std::string, std::string>> CiziKlice;  // other tables' live keys: table, name
    std::vector<std::string> ObnoveneCiziKlice;                   // other tables' described keys
    std::vector<std::string> Prava;
};
std::string plgPrestavbaTabulky(const TplgTabulkaDef& t, const TplgPrestavba& p);
// The temporary name a rebuilt table is created under.
std::string plgDocasneJmenoTabulky(std::string_view tabulka);

// The statement that fills the NULLs of a column with its described default
// before the column becomes NOT NULL.
std::string plgDoplnNull(const TplgTabulkaDef& t, const TplgAtributTabulky& a);

// Whether the column holds NULLs: one row, one number.
std::string plgSqlPocetNull(std::string_view tabulka, std::string_view sloupec);

// The catalogue statement that reads the rights on a table (what, to whom,
// granted or denied, with the grant option) and the statements that give
// them again: one row's fields 0 to 3.
std::string plgSqlPravaTabulky(std::string_view tabulka);
std::string plgPravoZRadku(std::string_view tabulka, std::string_view stav, std::string_view pravo,
                           std::string_view komu);

}  // namespace plg
