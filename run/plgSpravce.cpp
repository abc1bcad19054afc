/*
 * Keeps the hosts that are inside a run, newest last, and finds the host and action module
 * belonging to a window's owner. Searches go from the end, so the innermost run wins when an
 * interface or instance is registered twice. Owners are matched by instance number, not by
 * pointer.
 */
#include "run/plgSpravce.h"

namespace plg {

void TSpravceHeliosu::PridejHelios(const HeliosPtr& helios) {
    if (!helios) return;
    auto entry = std::make_unique<TJedenHelios>();
    entry->FHelios = helios;
    FSeznam.push_back(std::move(entry));
}

TJedenHelios* TSpravceHeliosu::NajdiPodleUkazatele(const IHelios* helios) {
    for (auto it = FSeznam.rbegin(); it != FSeznam.rend(); ++it)
        if ((*it)->FHelios.get() == helios) return it->get();
    return nullptr;
}

TJedenHelios* TSpravceHeliosu::NajdiPodleInstance(int instanceNumber) {
    for (auto it = FSeznam.rbegin(); it != FSeznam.rend(); ++it)
        if ((*it)->FHelios->GetInstanceNumber() == instanceNumber) return it->get();
    return nullptr;
}

void TSpravceHeliosu::OdeberHelios(const IHelios* helios) {
    for (auto it = FSeznam.rbegin(); it != FSeznam.rend(); ++it) {
        if ((*it)->FHelios.get() != helios) continue;
        // The base of a reverse iterator is the element after it, hence the step: for the last of
        // three entries it.base() is end(), while next(it).base() is index 2.
        FSeznam.erase(std::next(it).base());
        return;
    }
}

void TSpravceHeliosu::NastavAkce(const IHelios* helios, TplgAkcePrehledu* akce) {
    // An unregistered interface is ignored. The entry only borrows the module, so it must be
    // replaced or set to null before the module is destroyed.
    if (TJedenHelios* entry = NajdiPodleUkazatele(helios)) entry->FAkce = akce;
}

HeliosPtr TSpravceHeliosu::VratVlastnika(IHelios* helios) {
    if (!helios) return nullptr;
    HeliosPtr owner = helios->GetOwner();
    if (!owner) return nullptr;
    if (TJedenHelios* entry = NajdiPodleInstance(owner->GetInstanceNumber())) return entry->FHelios;
    return owner;
}

TplgAkcePrehledu* TSpravceHeliosu::VratAkcePrehledu(IHelios* helios) {
    if (!helios) return nullptr;
    HeliosPtr owner = helios->GetOwner();
    if (!owner) return nullptr;
    TJedenHelios* entry = NajdiPodleInstance(owner->GetInstanceNumber());
    return entry ? entry->FAkce : nullptr;
}

TSpravceHeliosu& SpravceHeliosu() {
    static TSpravceHeliosu* instance = new TSpravceHeliosu();
    return *instance;
}

}  // namespace plg
