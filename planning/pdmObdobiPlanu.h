#pragma once

// The module of the planning-period browse: the planning form for the period
// under the cursor, and the breakdown and employee browses filtered on it.

#include "planning/plgAkce_Vorlen.h"

namespace plg {

class TdmObdobiPlanu : public TplgAkcePrehledu_Vorlen {
public:
    TdmObdobiPlanu(const HeliosPtr& aHelios, TplgBrowse aBrowse, const TplgEditorClass& aPlgEditorClass);
    std::string ClassName() const override { return "TdmObdobiPlanu"; }

    // A new period gets the configured default norm.
    void OnNovaVeta(TplgQuery& AFields, bool& Prerusit, bool PrvniPruchod) override;

    void ZobrazPlanovani();
    void Rozpis();
    void seznamPracovniku();
};

}  // namespace plg
