#pragma once

// Which host windows are inside a run of the plug-in, and which browse
// action module works for each: a browse opened from another plug-in window
// finds its owner's module here.

#include <memory>
#include <vector>

#include "core/ddPlugin_TLB.h"

namespace plg {

class TplgAkcePrehledu;

struct TJedenHelios {
    HeliosPtr FHelios;
    TplgAkcePrehledu* FAkce = nullptr;  // not owned
};

class TSpravceHeliosu {
public:
    // A null interface is ignored.
    void PridejHelios(const HeliosPtr& helios);
    // Removes the last entry holding this very interface; nothing when absent.
    void OdeberHelios(const IHelios* helios);
    void NastavAkce(const IHelios* helios, TplgAkcePrehledu* akce);
    // The registered interface of the same host instance as helios's owner,
    // else the owner as the host gave it; null for a null helios.
    HeliosPtr VratVlastnika(IHelios* helios);
    // The module working for helios's owner instance, or none.
    TplgAkcePrehledu* VratAkcePrehledu(IHelios* helios);

    size_t Pocet() const { return FSeznam.size(); }

private:
    TJedenHelios* NajdiPodleUkazatele(const IHelios* helios);
    TJedenHelios* NajdiPodleInstance(int instanceNumber);

    std::vector<std::unique_ptr<TJedenHelios>> FSeznam;
};

// The process-wide registry; never freed.
TSpravceHeliosu& SpravceHeliosu();

}  // namespace plg
