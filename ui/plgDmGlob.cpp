#include "ui/plgDmGlob.h"

#include <memory>

#include "platform/plgService.h"
#include "run/plgVstupy.h"

namespace plg {

namespace {

std::unique_ptr<TplgDmGlob>& Instance() {
    static auto* dm = new std::unique_ptr<TplgDmGlob>;
    return *dm;
}

// The run creates the module through its entry, which knows nothing of icons.
const bool gVstupZaregistrovan = [] {
    VstupyPluginu().GlobalniData = [] { plgVytvorDmGlob(); };
    return true;
}();

}  // namespace

TplgDmGlob::TplgDmGlob() {
    platform::ModuleHandle modul = 0;
    // Without the platform's icon resources (tools, tests) every icon is missing.
    if (platform::HasService<platform::IconResources>()) modul = platform::Service<platform::IconResources>().HostModule();
    ui::NactiIkony(modul, modul, ImageList16_16, ImageList20_20, ImageList32_32, FIdx);
}

TplgDmGlob* plgDmGlob() { return Instance().get(); }

TplgDmGlob& plgVytvorDmGlob() {
    if (!Instance()) Instance() = std::make_unique<TplgDmGlob>();
    return *Instance();
}

void plgZrusDmGlob() { Instance().reset(); }

}  // namespace plg
