#include "planning/plgAkce_Vorlen.h"

#include "bindings/PomFunkPlg.h"

namespace plg {

TplgAkcePrehledu_Vorlen::TplgAkcePrehledu_Vorlen(const HeliosPtr& aHelios, TplgBrowse aBrowse,
                                                 const TplgEditorClass& aPlgEditorClass)
    : TplgAkcePrehledu(aHelios, aBrowse, aPlgEditorClass) {
    HGlob().NactiHGlob(*aHelios);
}

// The configuration browse uses the module as it is.
static const bool kRegistrovano = plgRegistrujAkcePrehledu<TplgAkcePrehledu_Vorlen>("TplgAkcePrehledu_Vorlen");

}  // namespace plg
