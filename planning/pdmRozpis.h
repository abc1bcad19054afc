#pragma once

// The module of the breakdown browse: its definition's Edit (the plan item
// editor) and Delete (the marked plan rows) and nothing else.

#include "planning/plgAkce_Vorlen.h"

namespace plg {

class TdmPlgRozpis : public TplgAkcePrehledu_Vorlen {
public:
    TdmPlgRozpis(const HeliosPtr& aHelios, TplgBrowse aBrowse, const TplgEditorClass& aPlgEditorClass);
    std::string ClassName() const override { return "TdmPlgRozpis"; }
};

}  // namespace plg
