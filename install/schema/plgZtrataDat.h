#pragma once

// Whether a change can lose data: what the change review dialog marks with
// the exclamation icon and lists first, and what the installation-script
// tool flags in its script.

#include <string>

namespace plg {

// One change as the tree shows it: its description and the statement that
// makes it. An empty statement is information only (it runs as nothing).
// A description beginning with "$PRAVA$" (routines) is shown without that
// marker and with the lock icon. An ALTER COLUMN change is judged for data
// loss by its description "live type -> described type", the way the
// reconciliation words it; without that form it counts as losing data.
struct TsqZmena {
    std::string Popis;
    std::string Prikaz;
    bool operator==(const TsqZmena&) const = default;
};

// Whether running the statement (of a change described so) can lose data:
// it drops a table, a column, a default, a check, a trigger or a constraint
// of unknown kind, alters a column to a narrower or another type, or
// overwrites a column's values before it is altered. Sees
// through the multi-database wrapping "USE [db]\rEXEC(N'...')" and ignores
// comments.
bool sqMuzeZtratitData(const TsqZmena& zmena);

}  // namespace plg
