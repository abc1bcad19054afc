/*
 * Gives the period browse its three actions and fills in the norm of a new period. The actions
 * start from the ID of the current row and stop when it is not positive, which is how an empty
 * browse is caught. The two browse actions leave :ID in the condition as a parameter, while the
 * planning form receives the number itself.
 */
#include "planning/pdmObdobiPlanu.h"

#include "bindings/PomFunk.h"
#include "bindings/PomFunkPlg.h"
#include "planning/pfrPlanovani.h"

namespace plg {

TdmObdobiPlanu::TdmObdobiPlanu(const HeliosPtr& aHelios, TplgBrowse aBrowse, const TplgEditorClass& aPlgEditorClass)
    : TplgAkcePrehledu_Vorlen(aHelios, aBrowse, aPlgEditorClass) {
    PridejAkci("ZobrazPlanovani", "Plánování...", [this] { ZobrazPlanovani(); },
               "{5D554877-3F93-454A-828C-B36ABE50E3E8}", "", 123, kzpNikdy, "", true);
    PridejAkci("Rozpis", "Rozpis...", [this] { Rozpis(); }, "{A02AA985-6E5F-4FF8-B636-E33A0436718D}", "", 0, kzpNikdy,
               "", true);
    PridejAkci("SeznamPracovniku", "Seznam pracovníků...", [this] { seznamPracovniku(); },
               "{5EDFD39D-3849-4773-8EC5-8C5F8A51F0A2}", "", 0, kzpNikdy, "", true);
}

// The base goes first and may set Prerusit; the record is then left untouched.
void TdmObdobiPlanu::OnNovaVeta(TplgQuery& AFields, bool& Prerusit, bool PrvniPruchod) {
    TplgAkcePrehledu_Vorlen::OnNovaVeta(AFields, Prerusit, PrvniPruchod);
    if (Prerusit) return;
    // Read anew for each record. A missing row or a null gives 0, which the period editor refuses
    // on saving until a norm is typed.
    HeQueryPtr q = FHelios->OpenSQL("select Norma from QTabPlanPracConfig");
    const double norma = q->Eof() ? 0.0 : Nvl(q->GetFieldValue(0), 0).AsFloat();
    AFields.PoleDleJmena("Norma").SetValue(norma);
}

void TdmObdobiPlanu::ZobrazPlanovani() {
    // An empty browse has no period to plan for: the form would save into period 0.
    const int obdobi = AktualniID(*FHelios);
    if (obdobi <= 0) {
        FHelios->ShowError("Vyberte období plánu.");
        return;
    }
    auto form = ui::Create<TPlanovani>(nullptr, FHelios, obdobi);
    form->ShowModal();
}

void TdmObdobiPlanu::Rozpis() {
    if (AktualniID(*FHelios) <= 0) return;
    FHelios->OpenBrowseFiltered(plgCisloPrehledu(*FHelios, bRozpis), "hvw_Rozpis.IDObdobi=:ID");
}

void TdmObdobiPlanu::seznamPracovniku() {
    if (AktualniID(*FHelios) < 1) return;
    FHelios->OpenBrowseFiltered(plgCisloPrehledu(*FHelios, bPracovnici), "hvw_Pracovnici.IDObdobi=:ID");
}

// Registers the class under its name during static initialisation, without an explicit call.
static const bool kRegistrovano = plgRegistrujAkcePrehledu<TdmObdobiPlanu>("TdmObdobiPlanu");

}  // namespace plg
