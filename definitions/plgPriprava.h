#pragma once

// Preparation of the definitions: once per process the self-check, the
// inheritance of columns and the standard attributes; once per table the
// conversion of column-level constraints; at every language load the texts.

#include "core/ddPlugin_TLB.h"
#include "definitions/plgType.h"

namespace plg {

// The self-check (once) and the preparation (once) of the set. The run
// sequence calls it in every Run; only the first call does anything.
void plgPripravDefinice(TplgDefinice& d);
void plgPripravDefinice();  // the active set

// Turns the table's column-level keys, checks, foreign keys and defaults into
// table constraints and names every constraint. Once per table: a table
// already marked BylInitConstraints is left alone.
void plgInitConstraints(TplgTabulkaDef& tabulka);
// Every table of the set, in member order.
void plgInitConstraintsVsechTabulek(TplgDefinice& d);

// Fills the language-dependent texts from the message table in the user's
// language and, for host attributes, from the host. Call after every
// language load.
void plgPrelozDefinice(IHelios& helios, TplgDefinice& d);
void plgPrelozDefinice(IHelios& helios);  // the active set

}  // namespace plg
