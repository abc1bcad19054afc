#pragma once

// The module of the host's browse of order operations: work assigned
// straight from there to an employee in the period that contains today.

#include "browse/plgAkce.h"

namespace plg {

class TdmTabPrPostup : public TplgAkcePrehledu {
public:
    TdmTabPrPostup(const HeliosPtr& aHelios, TplgBrowse aBrowse, const TplgEditorClass& aPlgEditorClass);
    std::string ClassName() const override { return "TdmTabPrPostup"; }

    void PriradPraci();
};

}  // namespace plg
