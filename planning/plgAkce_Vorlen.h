#pragma once

// The maker's browse action module: the framework's module that loads the
// host's code settings once per process as soon as it is created, so that
// every binding of its forms finds them read.

#include "browse/plgAkce.h"

namespace plg {

class TplgAkcePrehledu_Vorlen : public TplgAkcePrehledu {
public:
    TplgAkcePrehledu_Vorlen(const HeliosPtr& aHelios, TplgBrowse aBrowse, const TplgEditorClass& aPlgEditorClass);
    std::string ClassName() const override { return "TplgAkcePrehledu_Vorlen"; }
};

}  // namespace plg
