#pragma once

// Look-ups of definitions by member and by name, the type classes, the delete
// statement of a table and the host browse number of a plug-in browse. They
// read the active definition set (plgDefinice).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ddPlugin_TLB.h"
#include "definitions/pdtDefinice.h"
#include "definitions/plgType.h"

namespace plg {

TplgTabulkaDef* plgDefTabulky(TplgTabulka t);
// JmenoSys of the table, or empty.
std::string plgJmenoTabulky(TplgTabulka t);
// The first table whose JmenoSys equals the trimmed text ignoring case; tZadna when none.
TplgTabulka plgTabulkaPodleJmena(std::string_view jmeno);

TplgVychoziNastaveniBrowse* plgDefPrehledu(TplgBrowse b);
// The first browse whose JmenoView equals the trimmed text ignoring case; bZadny when none.
TplgBrowse plgPrehledPodleView(std::string_view jmenoView);

// The first column of the table whose JmenoSys equals the name ignoring case.
TplgAtributTabulky* plgAtribut(TplgTabulka t, std::string_view jmeno);
// "Table.Attribute", split at the first "."; none without a ".".
TplgAtributTabulky* plgAtributPodleJmena(std::string_view tabulkaTeckaAtribut);

// Column names of a table with their records, sorted ignoring case.
class TplgSetrideneAtributy {
public:
    using Polozka = std::pair<std::string, TplgAtributTabulky*>;

    void Pridej(std::string jmeno, TplgAtributTabulky* atribut);
    int Count() const { return static_cast<int>(polozky_.size()); }
    const std::string& Strings(int i) const { return polozky_[static_cast<size_t>(i)].first; }
    TplgAtributTabulky* Objects(int i) const { return polozky_[static_cast<size_t>(i)].second; }
    // Index of the name (ignoring case), -1 when missing.
    int IndexOf(std::string_view jmeno) const;
    // The record of the name, none when missing.
    TplgAtributTabulky* Najdi(std::string_view jmeno) const;
    const std::vector<Polozka>& Polozky() const { return polozky_; }

private:
    std::vector<Polozka> polozky_;
};
// An empty list for an undefined table.
TplgSetrideneAtributy plgSetrideneAtributy(TplgTabulka t);

// 1 integer (taInt..taBoolean), 2 numeric (taNumeric_4_2..taFloat), 3 text
// (taVarChar..taNText), 4 date and time, 5 binary (taBinary, taImage), else 0.
int plgTridaTypu(TplgTypAtributu t);
// Classes 1 and 2 except taBoolean.
bool plgJeCiselnyTyp(TplgTypAtributu t);

// The delete batch of one record of the table; its single "%s" takes the
// record's ID. With kontrolaBlokovani a record under the editor lock is refused.
std::string plgSkriptSmazani(TplgTabulka t, bool kontrolaBlokovani);

// The host's number of a plug-in browse (its general overview + 100000);
// 0 for a browse without a plug-in view.
int plgCisloPrehledu(IHelios& helios, TplgBrowse b);

}  // namespace plg
