#pragma once

// The work-assignment dialog: for one operation of a production order it
// asks for the employee (bound to the host's employee code list) and the
// quantity, refusing a quantity that is not positive or exceeds the live pieces.

#include <string>

#include "planning/plgForm_Vorlen.h"
#include "ui/DBEditHE.h"

namespace plg {

class TfrmPrirazeniPrace : public TfrmPlgPredek_Vorlen {
public:
    PLG_CLASSNAME(TfrmPrirazeniPrace)
    TfrmPrirazeniPrace(ui::TComponent* AOwner, HeliosPtr aHelios);

    // Shows the dialog for the operation; true (and the chosen values) when it was confirmed.
    static bool go(const HeliosPtr& Helios, int IDOperace, double& Mnozstvi, double& kusyZive, int& IDZamestnanec,
                   int& Doklad, int& IDPrikaz, std::string& Alt);

    ui::TPageControl* PageControl1;
    ui::TTabSheet* TabSheet1;
    TEditHe* edtCK;
    TEditHe* edtP_O;
    TEditHe* edtTextOp;
    TComboEditHE* cZamCislo;
    TComboEditHE* cZamPrij;
    TEditHe* cZamJmeno;
    TRxCalcEditHe* cedtMnozstvi;
    TEditHe* edtKusZive;
    ui::TButton* btnOK;
    ui::TButton* btnStorno;

    int FIDOperace = 0;
    int FDoklad = 0;
    int FIDPrikaz = 0;
    // Owned by its binding.
    TLocalField* FIDZam = nullptr;
    double FkusyZive = 0;
    std::string FAlt;
    // The operation's row was found when the dialog showed.
    bool FOperaceNalezena = false;

    void btnOKClick(ui::TObject* Sender);

protected:
    void FormShow() override;
};

// Shown when the operation is no longer in the host's table.
inline constexpr const char* kOperaceNeexistuje = "Operace již neexistuje, práci na ni nelze přiřadit.";

}  // namespace plg
