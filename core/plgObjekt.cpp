/*
 * Starts one run: a null host throws before the host is first called.
 */
#include "core/plgObjekt.h"

#include "core/plgError.h"

namespace plg {

void PluginRun(const HeliosPtr& helios) {
    if (!helios) throw Error("Plugin byl spuštěn bez rozhraní hostitele (IHelios).");
    helios->GetBrowseNumber();
}

}  // namespace plg
