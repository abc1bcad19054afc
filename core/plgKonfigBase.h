#pragma once

// What distinguishes this plug-in from any other built on the framework: its
// identity, minimum versions, public texts and the hooks it adds to the run
// sequence and the installer. Exactly one instance lives per process.

#include <cstdint>
#include <memory>
#include <string>

#include "base/plgGuid.h"
#include "core/ddPlugin_TLB.h"

namespace plg {

using TColor = uint32_t;

// An image the plug-in shows (the About dialog's logo).
struct TplgObrazek {
    std::string Format;  // "png", "bmp", ...
    std::string Data;
};

// Public names longer than this are refused at load.
constexpr size_t kMaxDelkaVerejnehoJmena = 100;

// Where the translation portal's SOAP service sits on its server.
inline constexpr const char* kPrekladyCestaSluzby = "/preklady/wsTranslationPortal.asmx";

class TPluginKonfigBase {
public:
    virtual ~TPluginKonfigBase() = default;

    // Sets the defaults, lets the plug-in fill its values, checks them and
    // derives the automatic-import file names. A configuration error shows
    // the message box "Chyba" and ends the process.
    void Create();

    // Errors of the current values, collected in order ("" when none).
    std::string ChybyKonfigurace();

    const std::string& AutoImp_Formulare_Cesky() const { return FAutoImp_Formulare_Cesky; }
    const std::string& AutoImp_Formulare_Jazyk() const { return FAutoImp_Formulare_Jazyk; }
    const std::string& AutoImp_Filtry_Cesky() const { return FAutoImp_Filtry_Cesky; }
    const std::string& AutoImp_FiltryN_Cesky() const { return FAutoImp_FiltryN_Cesky; }
    const std::string& AutoImp_Filtry_Jazyk() const { return FAutoImp_Filtry_Jazyk; }
    const std::string& AutoImp_FiltryN_Jazyk() const { return FAutoImp_FiltryN_Jazyk; }
    const std::string& AutoImp_Opisy_Cesky() const { return FAutoImp_Opisy_Cesky; }
    const std::string& AutoImp_OpisyN_Cesky() const { return FAutoImp_OpisyN_Cesky; }
    const std::string& AutoImp_Opisy_Jazyk() const { return FAutoImp_Opisy_Jazyk; }
    const std::string& AutoImp_OpisyN_Jazyk() const { return FAutoImp_OpisyN_Jazyk; }
    const TGUID& PluginClass_ID() const { return FPluginClass_ID; }
    const std::string& PluginSystemoveJmeno() const { return FPluginSystemoveJmeno; }
    const std::string& PluginClassName() const { return FPluginClassName; }
    const std::string& PluginPrefixTabulek() const { return FPluginPrefixTabulek; }
    const std::string& PluginIdentifikator() const { return FPluginIdentifikator; }
    uint64_t PluginMinimalniPozadovanaVerzeHeliosu() const { return FPluginMinimalniPozadovanaVerzeHeliosu; }
    uint64_t PluginMinimalniPozadovanaVerzeHeliosu_ver3() const { return FPluginMinimalniPozadovanaVerzeHeliosu_ver3; }
    uint32_t PluginMinimalniPozadovanaVerzeSQLServeru() const { return FPluginMinimalniPozadovanaVerzeSQLServeru; }
    const std::string& PluginCopyrightVyrobce() const { return FPluginCopyrightVyrobce; }
    bool PluginJeVyzadovanRestartHeliosu() const { return FPluginJeVyzadovanRestartHeliosu; }

    // Read-only properties answered by the virtual getters.
    std::string PluginVerejneJmeno() { return GetPluginVerejneJmeno(); }
    std::string PluginTechnickyPopis() { return GetPluginTechnickyPopis(); }
    std::string PluginHistorieVerzi() { return GetPluginHistorieVerzi(); }
    std::shared_ptr<const TplgObrazek> PluginLogo() { return GetPluginLogo(); }
    TColor PluginProgressBarColor() { return GetPluginProgressBarColor(); }

    // Virtual operations, in the framework's slot order.
    virtual std::string GetPluginVerejneJmeno() { return ""; }
    virtual std::string GetPluginTechnickyPopis() { return ""; }
    virtual std::string GetPluginHistorieVerzi() { return ""; }
    virtual std::shared_ptr<const TplgObrazek> GetPluginLogo() { return nullptr; }
    virtual TColor GetPluginProgressBarColor() { return 0xFFFFFF; }
    virtual void NastavKonfiguraci() = 0;
    virtual void VlastniInicializacePluginu(IHelios& helios);
    virtual void ExtKomIDJeRovnoNule(IHelios& helios);
    virtual void PluginConfiguration(IHelios& helios);
    virtual std::string VlastniInstalacniSkript() { return ""; }
    virtual bool VlastniInstalacniProcedura(IHelios& helios);
    virtual void PluginUninstall(IHelios& helios);
    virtual std::string PluginJazykoveDLL(int jazyk);
    virtual std::string PartnerIdentification() = 0;

    // PluginJazykoveDLL, or "<system name>Lng<n>.DLL" when that is empty.
    std::string PluginJazykoveDLL_Ext(int jazyk);

    // The translation portal: its server ("https://host[:port]"; the service
    // path follows it) and its XML namespace. An administrator's setting wins
    // over the built-in value: key "<system name>\\Preklady", values "Adresa"
    // and "Namespace" (platform/plgSettings.h; on Windows the registry under
    // Software, the user's before the machine's).
    std::string PrekladyAdresaPortalu();
    std::string PrekladyNamespacePortalu();
    // The server followed by the service path.
    std::string PrekladyUrlSluzby();

    // Base names of the distributed files (the derived names above come from these).
    const std::string& PluginAutoImp_FileName_Formulare() const { return FPluginAutoImp_FileName_Formulare; }
    const std::string& PluginAutoImp_FileName_Filtry() const { return FPluginAutoImp_FileName_Filtry; }
    const std::string& PluginAutoImp_FileName_Opisy() const { return FPluginAutoImp_FileName_Opisy; }

protected:
    std::string FAutoImp_Formulare_Cesky;
    std::string FAutoImp_Formulare_Jazyk;
    std::string FAutoImp_Filtry_Cesky;
    std::string FAutoImp_FiltryN_Cesky;
    std::string FAutoImp_Filtry_Jazyk;
    std::string FAutoImp_FiltryN_Jazyk;
    std::string FAutoImp_Opisy_Cesky;
    std::string FAutoImp_OpisyN_Cesky;
    std::string FAutoImp_Opisy_Jazyk;
    std::string FAutoImp_OpisyN_Jazyk;
    TGUID FPluginClass_ID;
    std::string FPluginSystemoveJmeno;
    std::string FPluginClassName;
    std::string FPluginPrefixTabulek;
    std::string FPluginIdentifikator;
    uint64_t FPluginMinimalniPozadovanaVerzeHeliosu = 0;
    uint64_t FPluginMinimalniPozadovanaVerzeHeliosu_ver3 = 0;
    uint32_t FPluginMinimalniPozadovanaVerzeSQLServeru = 0;
    std::string FPluginCopyrightVyrobce;
    uint16_t FPluginRokZacatkuVyvoje = 0;
    bool FPluginJeVyzadovanRestartHeliosu = true;
    std::string FPluginAutoImp_FileName_Formulare;
    std::string FPluginAutoImp_FileName_Filtry;
    std::string FPluginAutoImp_FileName_Opisy;
    std::string FPrekladyAdresaPortalu;
    std::string FPrekladyNamespacePortalu;

private:
    std::string NastaveniPrekladu(const char* nazev, const std::string& vychozi);
    void OdvodJmenaAutoImportu();
};

// The single configuration object, created (and checked) on first use.
TPluginKonfigBase& PluginKonfig();

}  // namespace plg
