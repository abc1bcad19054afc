/*
 * Adds no actions of its own: the constructor forwards to the base and the class is registered.
 */
#include "planning/pdmRozpis.h"

namespace plg {

TdmPlgRozpis::TdmPlgRozpis(const HeliosPtr& aHelios, TplgBrowse aBrowse, const TplgEditorClass& aPlgEditorClass)
    : TplgAkcePrehledu_Vorlen(aHelios, aBrowse, aPlgEditorClass) {}

static const bool kRegistrovano = plgRegistrujAkcePrehledu<TdmPlgRozpis>("TdmPlgRozpis");

}  // namespace plg
