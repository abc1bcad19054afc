#pragma once

// What a batch can lose of the data a database holds, judged against the
// simulated database just before the batch runs: the marks of the
// installation script and what the deployment report and the drift check
// say of each batch.
//
//     for (const ZtrataDat& z : ZtratyDavky(davka, db))
//         skript += ZnackaZtraty(z) + "\n";   // "-- CAN LOSE DATA: QTabX (500 rows): DROP COLUMN Poznamka"
//
// A statement counts when it removes or can change stored values of a table
// that holds rows (or whose rows the simulation does not know): DROP TABLE,
// ALTER TABLE ... DROP COLUMN, TRUNCATE TABLE, DELETE or UPDATE without
// WHERE, ALTER COLUMN to a type that does not hold every value of the live
// column; and DROP TRIGGER (the trigger's code, no rows). The same inside
// EXEC('...') and sp_executesql, the change scripts' wrapper included, and
// under the USE of a multi-database batch. Constraints, indexes, defaults
// and a change of nullability lose nothing: a table without rows neither.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plg::test {

class InstalaceDB;

struct ZtrataDat {
    std::string Databaze;
    std::string Tabulka;  // the table the statement works on (a trigger's table when known)
    // Its rows before the batch; none when the simulation does not know the
    // table, or for a trigger.
    std::optional<int64_t> Radky;
    std::string Co;  // "DROP COLUMN Poznamka", "ALTER COLUMN Nazev nvarchar(64) -> NVARCHAR(32)", ...
    bool operator==(const ZtrataDat&) const = default;
};

// The losses of the batch, in statement order, against the database as it
// stands (its current database unless the batch says USE). A batch that
// cannot be read counts as one loss "unreadable batch".
std::vector<ZtrataDat> ZtratyDavky(std::string_view davka, InstalaceDB& db);

// "-- CAN LOSE DATA: table (N rows): what", the rows left out when unknown.
std::string ZnackaZtraty(const ZtrataDat& z);

// The object a failing batch works on, for the script's stop comment: a
// change script by its version, else the first object its statements name
// ("table QTabX", "trigger et_X", "procedure ep_X"); empty when none.
std::string ObjektDavky(std::string_view davka);

}  // namespace plg::test
