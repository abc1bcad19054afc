/*
 * Assembles the plug-in's definition set from the table and browse definitions of the other units,
 * adds the relations between them, and decides which set is active. Look-ups go through
 * plgDefinice, which returns the set installed by the innermost TplgDefiniceScope or, without one,
 * the plug-in's own, built on first use. The shared state is a single pointer, gAktivni, which
 * owns nothing.
 */
#include "definitions/pdtDefinice.h"

#include "core/plgKonfigBase.h"
#include "definitions/pdtObdobiPlanu.h"
#include "definitions/pdtPlanPracConfig.h"
#include "definitions/pdtPlanPrace.h"
#include "definitions/pdtPracovnici.h"

namespace plg {

namespace {

// Each relation joins a left table or view to a right one, and its Join text must repeat exactly
// the names given in TabLStr and TabPStr. A plan row belongs to one period (tv11), while a period
// has many plan rows (tv1N). The first entry is left empty, so real relations start at index 1.
// The joins rely on view columns such as IDObdobi and IDZam, so renaming one means changing it
// here too.
std::vector<TplgVztahDef> Vazby() {
    return {
        {},
        {.GUIDVazby = "{75C9968B-6FB8-48B1-A18C-B391AF41EBA1}",
         .TabLStr = "hvw_Rozpis",
         .NazevLP = "Období plánu",
         .NazevLPSys = "ObdobiPlanu",
         .TypLP = tv11,
         .TabPStr = "QTabObdobiPlanu",
         .NazevPL = "Plán práce",
         .NazevPLSys = "PlanPrace",
         .TypPL = tv1N,
         .Join = "hvw_Rozpis.IDObdobi=QTabObdobiPlanu.ID"},
        {.GUIDVazby = "{AFDFE982-9998-4847-AB25-A3BE7F020D77}",
         .TabLStr = "hvw_Rozpis",
         .NazevLP = "Zaměstnanec",
         .NazevLPSys = "Zamestananec",
         .TypLP = tv11,
         .TabPStr = "TabCisZam",
         .NazevPL = "Plán práce",
         .NazevPLSys = "PlanPrace",
         .TypPL = tvZadny,
         .Join = "hvw_Rozpis.IDZam=TabCisZam.ID"},
        {.GUIDVazby = "{FEF403B4-6C98-4E48-9061-D4D4F7B8CDAE}",
         .TabLStr = "hvw_Rozpis",
         .NazevLP = "Výrobní příkaz",
         .NazevLPSys = "Prikaz",
         .TypLP = tv11,
         .TabPStr = "TabPrikaz",
         .NazevPL = "Plán práce",
         .NazevPLSys = "PlanPrace",
         .TypPL = tvZadny,
         .Join = "hvw_Rozpis.IDPrikaz=TabPrikaz.ID"},
        {.GUIDVazby = "{F4B065A5-CF01-47AC-ADD4-6F04BCE4E742}",
         .TabLStr = "hvw_Rozpis",
         .NazevLP = "Výrobní operace",
         .NazevLPSys = "Operace",
         .TypLP = tv11,
         .TabPStr = "TabPrPostup",
         .NazevPL = "Plán práce",
         .NazevPLSys = "PlanPrace",
         .TypPL = tvZadny,
         .Join = "TabPrPostup.IDPrikaz=hvw_Rozpis.IDPrikaz and TabPrPostup.Doklad=hvw_Rozpis.Doklad and "
                 "TabPrPostup.alt=hvw_Rozpis.alt and tabprpostup.IDOdchylkyDo is null"},
        {.GUIDVazby = "{8333AB4C-19F9-4588-A0A5-619DA5A2DDEC}",
         .TabLStr = "hvw_ObdobiPlanu",
         .NazevLP = "Pracovníci",
         .NazevLPSys = "Pracovnici",
         .TypLP = tv1N,
         .TabPStr = "hvw_Pracovnici",
         .NazevPL = "Období plánu",
         .NazevPLSys = "ObdobiPlanu",
         .TypPL = tv11,
         .Join = "hvw_ObdobiPlanu.ID=hvw_Pracovnici.IDObdobi"},
        {.GUIDVazby = "{D3CC55E6-79EB-48CA-B97A-DA39D1D7BAD6}",
         .TabLStr = "hvw_Pracovnici",
         .NazevLP = "Rozpis",
         .NazevLPSys = "Rozpis",
         .TypLP = tv1N,
         .TabPStr = "hvw_Rozpis",
         .TypPL = tvZadny,
         .Join = "hvw_Pracovnici.IDZam=hvw_Rozpis.IDZam and hvw_Pracovnici.IDObdobi=hvw_Rozpis.IDObdobi"},
    };
}

// Null means that no scope is open and the plug-in's own set applies.
TplgDefinice* gAktivni = nullptr;

}  // namespace

TplgDefinice plgNoveDefinicePluginu() {
    TplgDefinice d;
    d.Hlasky = GplgHlasky;

    // The size must be set before the assignments, because indexing does not extend the list.
    // Slots are chosen by identifier, so the order of the lines below does not matter, but a new
    // table needs its own assignment or its slot stays empty.
    d.Tabulky.resize(kPocetTabulek);
    d.Tabulky[tObdobiPlanu] = pdtObdobiPlanu_Tabulka();
    d.Tabulky[tPlanPrace] = pdtPlanPrace_Tabulka();
    d.Tabulky[tPracovnici] = pdtPracovnici_Tabulka();
    d.Tabulky[tPlanPracConfig] = pdtPlanPracConfig_Tabulka();

    d.Soudky = {{}, {.SelfIdent = sdPlanovani, .Jmeno = "Tarvelo"}};

    d.Browse.resize(kPocetBrowse);
    d.Browse[bObdobiPlanu] = pdtObdobiPlanu_Browse();
    d.Browse[bRozpis] = pdtPlanPrace_Browse();
    d.Browse[bPracovnici] = pdtPracovnici_Browse();
    d.Browse[bplanPracConfig] = pdtPlanPracConfig_Browse();

    d.Vazby = Vazby();

    // The host's browse of production-order operations.
    d.ExtAkce = {{}, {.BrowseID = 11051, .DMAkceClass = TplgAkcePrehleduClass("TdmTabPrPostup")}};

    // Only the empty entries: no host-table columns or triggers, procedures,
    // functions, editor controllers or change scripts.
    d.EditorControllers = {{}};
    d.ExterniAtributy = {{}};
    d.ExterniTriggery = {{}};
    d.UlozeneProcedury = {{}};
    d.UzivatelskeFunkce = {{}};
    // Unlike the other placeholders, this entry carries a version, in the same layout as
    // kVerzePluginu: 1.0, build 2005.0210. No script comes with it.
    d.ZmenoveSkripty = {{.PlatiOd = 0x0000010020050210ULL}};

    // The first call to PluginKonfig also creates and checks the configuration, so building a
    // definition set can end the process when the configuration has errors.
    const TPluginKonfigBase& konfig = PluginKonfig();
    d.PrefixTabulek = konfig.PluginPrefixTabulek();
    d.Identifikator = konfig.PluginIdentifikator();
    d.VerzePluginu = kVerzePluginu;
    return d;
}

TplgDefinice& plgDefinicePluginu() {
    // The static is initialised once even if several threads arrive together. The object is never
    // deleted, so code running during process exit can still use the reference.
    static TplgDefinice* definice = new TplgDefinice(plgNoveDefinicePluginu());  // lives until the process ends
    return *definice;
}

// The choice is made at each call; a reference obtained before a scope opens still points to the
// earlier set.
TplgDefinice& plgDefinice() { return gAktivni ? *gAktivni : plgDefinicePluginu(); }

// Only the address is kept, so `d` must outlive the scope. The previous pointer is saved before it
// is replaced, which lets scopes nest.
TplgDefiniceScope::TplgDefiniceScope(TplgDefinice& d) : previous_(gAktivni) { gAktivni = &d; }

// Scopes must end in reverse order of their creation: closing an inner one brings back the outer
// set, and closing the outer one brings back null and thus the plug-in's own.
TplgDefiniceScope::~TplgDefiniceScope() { gAktivni = previous_; }

}  // namespace plg
