/*
 * Fills, checks and completes the plug-in's configuration at load, and supplies the default
 * behaviour of hooks a plug-in does not override. The order inside Create matters, because both
 * the check and the derived import file names read what the plug-in's NastavKonfiguraci has
 * stored. A failed check ends the process, so the derivation runs only on values that passed. The
 * translation portal's address and namespace work differently: each call looks for an
 * administrator's setting and falls back to the stored value.
 */
#include "core/plgKonfigBase.h"

#include "base/plgFormat.h"
#include "base/plgText.h"
#include "core/plgHlasky.h"
#include "platform/plgService.h"
#include "platform/plgShell.h"
#include "platform/plgService.h"
#include "platform/plgSettings.h"

namespace plg {

// The defaults are assigned before NastavKonfiguraci so that the plug-in can overrule them;
// assigned later, they would wipe out its choices. The class ID starts as the null GUID, so a
// plug-in that leaves it out is caught by the check.
void TPluginKonfigBase::Create() {
    FPluginClass_ID = TGUID{};
    // The major version sits in the top byte, the minor in the next and the build in the low 16
    // bits: 0x0A0009E3 is 10.0.2531, which plgVerzeSQLServeruText calls 2008 SP1.
    FPluginMinimalniPozadovanaVerzeSQLServeru = 0x0A0009E3;
    FPluginPrefixTabulek = "Tab";
    FPluginJeVyzadovanRestartHeliosu = true;
    NastavKonfiguraci();

    const std::string chyby = ChybyKonfigurace();
    if (!chyby.empty()) {
        // The collected errors already begin with a carriage return, so an empty line separates
        // them from the heading.
        platform::Service<platform::Shell>().MessageBox("Chyba", "Chyby konfigurace\r" + chyby);
        platform::EndProcess(1);
    }
    OdvodJmenaAutoImportu();
}

// A missing settings service, a missing value and a value of blanks all give `vychozi`, so a blank
// setting cannot erase the built-in value. A stored setting is trimmed, the built-in one is
// returned as it stands.
std::string TPluginKonfigBase::NastaveniPrekladu(const char* nazev, const std::string& vychozi) {
    if (!platform::HasService<platform::Settings>()) return vychozi;
    const std::optional<std::string> hodnota =
        platform::Service<platform::Settings>().Read(FPluginSystemoveJmeno + "\\Preklady", nazev);
    return hodnota && !Trim(*hodnota).empty() ? Trim(*hodnota) : vychozi;
}

std::string TPluginKonfigBase::PrekladyAdresaPortalu() { return NastaveniPrekladu("Adresa", FPrekladyAdresaPortalu); }

std::string TPluginKonfigBase::PrekladyNamespacePortalu() {
    return NastaveniPrekladu("Namespace", FPrekladyNamespacePortalu);
}

std::string TPluginKonfigBase::PrekladyUrlSluzby() {
    // The service path starts with a slash, so trailing ones are removed first to avoid a double
    // slash. An address that is empty or holds only slashes gives "", not a bare path.
    std::string adresa = PrekladyAdresaPortalu();
    while (!adresa.empty() && adresa.back() == '/') adresa.pop_back();
    return adresa.empty() ? adresa : adresa + kPrekladyCestaSluzby;
}

std::string TPluginKonfigBase::ChybyKonfigurace() {
    std::string s;
    // Each call puts the text so far in place of %s, so messages append in the order of the checks
    // and one pass reports them all.
    auto add = [&s](const char* fmt) { s = Format(fmt, {s}); };
    if (FPluginClass_ID.IsNull()) add("%s\r- nevyplneno FPluginClass_ID (GUID pluginu)");

    if (FPluginSystemoveJmeno.empty())
        add("%s\r- nevyplneno FPluginSystemoveJmeno");
    else if (CharLength(FPluginSystemoveJmeno) > 30)
        add("%s\r- delka FPluginSystemoveJmeno muze byt max. 30 znaku");

    if (FPluginClassName.empty())
        add("%s\r- nevyplneno FPluginClassName");
    else if (CharLength(FPluginClassName) > 30)
        add("%s\r- delka FPluginClassName muze byt max. 30 znaku");

    const std::string verejneJmeno = GetPluginVerejneJmeno();
    if (verejneJmeno.empty())
        add("%s\r- nevyplneno GetPluginVerejneJmeno");
    else if (CharLength(verejneJmeno) > kMaxDelkaVerejnehoJmena)
        add("%s\r- delka PluginVerejneJmeno muze byt max. 30 znaku");

    // The empty test must come first, because the next one reads character 0. The prefix hvw_ is
    // refused because plgJeView takes such names for views.
    if (FPluginPrefixTabulek.empty())
        add("%s\r- nevyplneno FPluginPrefixTabulek");
    else if (FPluginPrefixTabulek[0] == 'V')
        add("%s\r- FPluginPrefixTabulek nesmi zacinat na 'V'");
    else if (StartsText("hvw_", FPluginPrefixTabulek))
        add("%s\r- FPluginPrefixTabulek nesmi zacinat na 'hvw_'");

    // One of the two minimum host versions is enough; the error appears only when both are zero.
    if (FPluginMinimalniPozadovanaVerzeHeliosu == 0 && FPluginMinimalniPozadovanaVerzeHeliosu_ver3 == 0)
        add("%s\r- nevyplneno FPluginMinimalniPozadovanaVerzeHeliosu[_ver3]");

    if (FPluginMinimalniPozadovanaVerzeSQLServeru == 0)
        add("%s\r- nevyplneno FPluginMinimalniPozadovanaVerzeSQLServeru");
    else if (FPluginMinimalniPozadovanaVerzeSQLServeru < 0x09000000)
        add("%s\r- FPluginMinimalniPozadovanaVerzeSQLServeru - MS SQL 2005 ci nizsi uz nelze");
    return s;
}

// An empty base name leaves its derived names empty. The %.2d is stored unfilled, as a pattern for
// a two-digit number: base "Abc" gives "Abc.HFMX" and "Abc%.2d.HFMX", which formatted with 5
// becomes "Abc05.HFMX".
void TPluginKonfigBase::OdvodJmenaAutoImportu() {
    if (const std::string& b = FPluginAutoImp_FileName_Formulare; !b.empty()) {
        FAutoImp_Formulare_Cesky = b + "." + "HFMX";
        FAutoImp_Formulare_Jazyk = b + "%.2d." + "HFMX";
    }
    if (const std::string& b = FPluginAutoImp_FileName_Filtry; !b.empty()) {
        FAutoImp_Filtry_Cesky = b + "." + "HFLX";
        FAutoImp_FiltryN_Cesky = b + "N." + "HFLX";
        FAutoImp_Filtry_Jazyk = b + "%.2d." + "HFLX";
        FAutoImp_FiltryN_Jazyk = b + "N%.2d." + "HFLX";
    }
    if (const std::string& b = FPluginAutoImp_FileName_Opisy; !b.empty()) {
        FAutoImp_Opisy_Cesky = b + "." + "HDOX";
        FAutoImp_OpisyN_Cesky = b + "N." + "HDOX";
        FAutoImp_Opisy_Jazyk = b + "%.2d." + "HDOX";
        FAutoImp_OpisyN_Jazyk = b + "N%.2d." + "HDOX";
    }
}

void TPluginKonfigBase::VlastniInicializacePluginu(IHelios&) {}

void TPluginKonfigBase::ExtKomIDJeRovnoNule(IHelios&) {}

void TPluginKonfigBase::PluginConfiguration(IHelios&) {}

bool TPluginKonfigBase::VlastniInstalacniProcedura(IHelios&) { return true; }

// The default removes nothing itself, it only shows message 172; a plug-in with something to clean
// up overrides it.
void TPluginKonfigBase::PluginUninstall(IHelios& helios) { helios.ShowMessage(plgHlaska(172)); }

std::string TPluginKonfigBase::PluginJazykoveDLL(int) { return ""; }

// The virtual call comes first, so a plug-in's own name wins. Otherwise system name "Abc" and
// language 2 give "AbcLng2.DLL", the number without padding.
std::string TPluginKonfigBase::PluginJazykoveDLL_Ext(int jazyk) {
    std::string name = PluginJazykoveDLL(jazyk);
    if (name.empty()) name = Format("%sLng%d.DLL", {FPluginSystemoveJmeno, jazyk});
    return name;
}

}  // namespace plg
