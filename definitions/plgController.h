#pragma once

// The self-check of the definitions. A rule failure is a defect of the
// plug-in itself: it is shown in a plain message box and ends the process
// before anything reaches the database.

#include <string>

#include "definitions/plgType.h"

namespace plg {

// Message box "Chyba" without owner window, then the process ends.
[[noreturn]] void plgChyba(const std::string& text);

// The main check of a whole definition set, every rule in order.
void plgKontrolaDefinic(const TplgDefinice& d);
void plgKontrolaDefinic();  // the active set

// ---- checks run where the item is used ----

// Preparation: the order of a table and its ancestor (clen = the table's member).
void plgKontrolaPredka(const TplgTabulkaDef& tabulka, int clen);
// Preparation: an inherited column (table = the inheriting one).
void plgKontrolaDedenehoAtributu(const TplgTabulkaDef& tabulka, const std::string& jmenoAtributu);
// Preparation: a column after the standard values were applied; poradi counts from 1.
void plgKontrolaAtributu(const TplgTabulkaDef& tabulka, const TplgAtributTabulky& a, int poradi);
// Preparation: after the columns of a table.
void plgKontrolaIDTabulky(const TplgTabulkaDef& tabulka, int clen);

// Conversion of column-level constraints: the table's own list, then each
// constraint of the completed list in order (bylClustered carries over).
void plgKontrolaVlastnichConstraints(const TplgTabulkaDef& tabulka);
void plgKontrolaConstraint(const TplgTabulkaDef& tabulka, const TplgConstraintTabulky& c, bool& bylClustered);

// Language load: a browse's public name; a relation's link names.
void plgKontrolaJmenaPrehledu(const TplgVychoziNastaveniBrowse& b);
void plgKontrolaVazby(const TplgVztahDef& v);

// Installation: the trigger of a table's DefiniceTriggeru, the name of a
// stored procedure or user function (identifikator from the configuration).
void plgKontrolaTriggeruTabulky(const std::string& definiceTriggeru);
void plgKontrolaUlozeneProcedury(const std::string& text, const std::string& identifikator);
void plgKontrolaUzivatelskeFunkce(const std::string& text, const std::string& identifikator);

// An action module registering an action: the reserved GUID is refused.
constexpr const char* kRezervovaneGUIDAkce = "{224BFCE4-62A1-4990-B723-FCF5BD14F45D}";
void plgKontrolaGUIDAkce(const std::string& guid);

// Letters, digits and "_", not beginning with a digit (ASCII only).
bool plgJePlatnyIdentifikator(const std::string& text);

}  // namespace plg
