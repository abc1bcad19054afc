#pragma once

// The module of the employee browse (a view, not edited): the breakdown of
// the employee and period under the cursor.

#include "planning/plgAkce_Vorlen.h"

namespace plg {

class TdmPlgPracovnici : public TplgAkcePrehledu_Vorlen {
public:
    TdmPlgPracovnici(const HeliosPtr& aHelios, TplgBrowse aBrowse, const TplgEditorClass& aPlgEditorClass);
    std::string ClassName() const override { return "TdmPlgPracovnici"; }

    void ukazRozpis();
};

}  // namespace plg
