#pragma once

// The installation wizard's checking steps over one target database (the
// Tx's FTestDB): each reads the catalogue with one statement per kind of
// object and hands the rows to the block's Tx; the missing-tables step
// creates what is missing at once, through its own review dialog. Each
// step answers whether it succeeded.

#include <string>
#include <string_view>
#include <vector>

#include "install/schema/plgTx.h"

namespace plg {

// Step 3: the missing tables in table order, each with the batches that
// create it.
struct TplgChybejiciTabulky {
    std::vector<std::string> Jmena;
    std::vector<std::string> Davky;
};
TplgChybejiciTabulky plgChybejiciTabulky(Tx& tx);
// The batches that create table i of the set: one, unless its initial rows
// (AfterCreateTable) begin with a statement that must open a batch. The rows
// are made in the table's transaction: a table found later is never filled
// again, so it must not exist without them.
std::vector<std::string> plgDavkyNoveTabulky(const TplgDefinice& d, int i);
// Whether the text begins (after blanks and comments) with a statement the
// server takes only as the first of its batch: CREATE or ALTER of a view,
// procedure, function or trigger (CREATE OR ALTER too), CREATE RULE, DEFAULT
// or SCHEMA.
bool plgOteviraDavku(std::string_view sql);
// Shows them (messages 36 and 37) and runs them; false when the dialog was cancelled.
bool plgKrokTabulky(Tx& tx);

bool plgKrokAtributy(Tx& tx);       // step 4
bool plgKrokKlice(Tx& tx);          // step 5
bool plgKrokOmezeni(Tx& tx);        // step 6
bool plgKrokCiziKlice(Tx& tx);      // step 7
bool plgKrokTriggery(Tx& tx);       // step 8
bool plgKrokIndexy(Tx& tx);         // step 9
bool plgKrokProcedury(Tx& tx);      // step 11
bool plgKrokFunkce(Tx& tx);         // step 12

}  // namespace plg
