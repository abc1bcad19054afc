/*
 * Supplies the plug-in's fixed identity and settings and hands out the one configuration object of
 * the process. PluginKonfig builds that object on its first call and returns the same one
 * afterwards. The run sequence reads names and minimum versions from it and calls its hooks for
 * the host's configuration commands.
 */
#include "run/plgKonfig.h"

#include "definitions/plgDefinice.h"

namespace plg {

const char* const kCopyrightVyrobce =
    "Copyright \xC2\xA9 2021 Vorlen s.r.o., Brno. Všechna práva vyhrazena. "
    "Tento program je chráněn autorským zákonem; jeho kopírování, úpravy a šíření bez písemného svolení "
    "společnosti Vorlen s.r.o. nejsou dovoleny. Program je dodáván tak, jak je, a výrobce neodpovídá za škody "
    "vzniklé jeho užitím nad rámec uzavřené licenční smlouvy.";

std::string TPluginKonfig::GetPluginVerejneJmeno() { return "Tarvelo"; }

std::string TPluginKonfig::GetPluginTechnickyPopis() { return "Tarvelo po jednotlivých zaměstnancích"; }

void TPluginKonfig::NastavKonfiguraci() {
    // The result of Parse is dereferenced unchecked, so the literal must stay a well-formed GUID.
    FPluginClass_ID = *TGUID::Parse("{11AB9BAC-F3A9-4744-832A-52B9B72E365E}");
    FPluginSystemoveJmeno = "PlugVorlenPlanPrace";
    FPluginClassName = "PlugVorlenPlanPraceRun";
    FPluginPrefixTabulek = "QTab";
    FPluginIdentifikator = "";
    FPluginMinimalniPozadovanaVerzeHeliosu = 0x0000020020110101ULL;
    FPluginMinimalniPozadovanaVerzeHeliosu_ver3 = 0;
    FPluginCopyrightVyrobce = kCopyrightVyrobce;
    FPluginRokZacatkuVyvoje = 0;
    // The maker's translation portal is not built in: each installation sets
    // its address and namespace (see TPluginKonfigBase::PrekladyAdresaPortalu).
    FPrekladyAdresaPortalu = "";
    FPrekladyNamespacePortalu = "";
}

void TPluginKonfig::PluginConfiguration(IHelios& helios) {
    TPluginKonfigBase::PluginConfiguration(helios);
    helios.OpenBrowse(plgCisloPrehledu(helios, bplanPracConfig), 0);
}

std::string TPluginKonfig::PartnerIdentification() { return FPluginCopyrightVyrobce; }

TPluginKonfigBase& PluginKonfig() {
    static TPluginKonfigBase* instance = [] {
        // If Create throws, the static stays uninitialised and the next call starts again with a
        // new object.
        auto* k = new TPluginKonfig();  // lives until the process ends
        k->Create();
        return k;
    }();
    return *instance;
}

}  // namespace plg
