#pragma once

// Entries of the dialogs the run sequence opens for the host's plug-in
// browse: the installation wizard, the translation dialog and the About
// dialog. Their units fill these in when they are linked; an entry that is
// missing answers the user with a clear error instead of doing nothing.

#include <functional>

#include "core/ddPlugin_TLB.h"

namespace plg {

enum class TplgSmerPrenosuHlasek { sphNaWeb, sphDoDLL };

struct TplgVstupyPluginu {
    std::function<void(const HeliosPtr& helios, bool tichy)> Instalace;
    std::function<void(const HeliosPtr& helios, TplgSmerPrenosuHlasek smer)> Preklady;
    std::function<void(const HeliosPtr& helios)> OPluginu;
    // Creates the global data module (the host's icons) when it does not exist yet; may be empty.
    std::function<void()> GlobalniData;
};

TplgVstupyPluginu& VstupyPluginu();

}  // namespace plg
