/*
 * Adds one action to the employee browse: it opens the breakdown narrowed to the employee and
 * period of the current row, and does nothing when no row is current.
 */
#include "planning/pdmPracovnici.h"

#include "bindings/PomFunkPlg.h"
#include "definitions/plgDefinice.h"

namespace plg {

TdmPlgPracovnici::TdmPlgPracovnici(const HeliosPtr& aHelios, TplgBrowse aBrowse,
                                   const TplgEditorClass& aPlgEditorClass)
    : TplgAkcePrehledu_Vorlen(aHelios, aBrowse, aPlgEditorClass) {
    PridejAkci("UkazRozpis", "Ukaž rozpis...", [this] { ukazRozpis(); }, "{AFFE56C2-88C2-4C7B-91A9-8F1D0317F590}", "",
               0, kzpNikdy, "", true);
}

void TdmPlgPracovnici::ukazRozpis() {
    // The host fills both parameters from the row under the cursor.
    if (AktualniID(*FHelios) <= 0) return;
    // Both conditions are needed: the employee alone would bring in rows from his other periods.
    FHelios->OpenBrowseFiltered(plgCisloPrehledu(*FHelios, bRozpis),
                                "hvw_Rozpis.IDZam=:IDZam and hvw_Rozpis.IDObdobi=:IDObdobi");
}

static const bool kRegistrovano = plgRegistrujAkcePrehledu<TdmPlgPracovnici>("TdmPlgPracovnici");

}  // namespace plg
