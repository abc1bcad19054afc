#pragma once

// The editor of a planning period: first and last day, the norm in hours and a note.

#include "browse/plgEdit.h"
#include "ui/DBEditHE.h"

namespace plg {

class TfrmPlgObdobiPlanu : public TfrmPlgEditor {
public:
    PLG_CLASSNAME(TfrmPlgObdobiPlanu)
    TfrmPlgObdobiPlanu(ui::TComponent* aOwner, const HeliosPtr& aHelios, TplgAkcePrehledu& aAkcePrehledu,
                       ui::TDataSource& aDataSource);

    ui::TLabel* lbObdobiOD;
    TDBDateEditHE* DBDateEditHEOD;
    ui::TLabel* lbObdobiDO;
    TDBDateEditHE* DBDateEditHEDO;
    ui::TLabel* lbNorma;
    TRxDBCalcEditHe* RxDBCalcEditHeNorma;
    ui::TLabel* lbPoznamka;
    TDBMemoHE* DBMemoHEPoznamka;

    bool Validace() override;

protected:
    void FormCreate() override;
};

}  // namespace plg
