#pragma once

// The editor of one plan item from the breakdown browse: its period, order
// operation and employee as text, and the quantity, which may not exceed the
// pieces the other plan items of that operation leave free.

#include "browse/plgEdit.h"
#include "ui/DBEditHE.h"

namespace plg {

class TfrmPlgPlanPrace : public TfrmPlgEditor {
public:
    PLG_CLASSNAME(TfrmPlgPlanPrace)
    TfrmPlgPlanPrace(ui::TComponent* aOwner, const HeliosPtr& aHelios, TplgAkcePrehledu& aAkcePrehledu,
                     ui::TDataSource& aDataSource);

    ui::TLabel* LabelIMnozstvi;
    TRxDBCalcEditHe* RxDBCalcEditHeMnozstvi;
    ui::TLabel* LabelIObdobiOD;
    ui::TLabel* LabelIObdobiDo;
    ui::TLabel* LabelIPrikazOperace;
    ui::TLabel* LabelICisZam;
    ui::TLabel* LabelIKusyZive;
    ui::TLabel* LabelObdobiOD;
    ui::TLabel* LabelObdobiDo;
    ui::TLabel* LabelPrikazOperace;
    ui::TLabel* LabelCisZam;
    ui::TLabel* LabelKusyZive;

    // What the other plan items of the order operation leave of its required pieces.
    double KusyZive() const { return FKusyZive; }

    void OpenAllQueries() override;
    bool Validace() override;

protected:
    void FormCreate() override;

private:
    double FKusyZive = 0;
};

}  // namespace plg
