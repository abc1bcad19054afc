#pragma once

// The editor of the plug-in's one setting: the default norm of a new period.

#include "browse/plgEdit.h"
#include "ui/DBEditHE.h"

namespace plg {

class TfrmPlgPlanPracConfig : public TfrmPlgEditor {
public:
    PLG_CLASSNAME(TfrmPlgPlanPracConfig)
    TfrmPlgPlanPracConfig(ui::TComponent* aOwner, const HeliosPtr& aHelios, TplgAkcePrehledu& aAkcePrehledu,
                          ui::TDataSource& aDataSource);

    ui::TLabel* lbNumeric;
    TRxDBCalcEditHe* RxDBCalcEditHe1;

protected:
    void FormCreate() override;
};

}  // namespace plg
