/*
 * Carries one start by the host from entry to the chosen action. PluginRun registers the host,
 * runs Beh and undoes the registration however Beh ends; Beh prepares fonts, definitions, language
 * and settings, checks versions, then picks a handler from the browse number and the external
 * command number. The order matters: management commands come before the checks that would refuse
 * them, ordinary actions after all of them. File-level variables keep the host of the run in
 * progress, which a nested run replaces for its duration, and settings that later runs reuse.
 */
#include "run/plgObjekt.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgScopeExit.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "core/plgAplikace.h"
#include "core/plgHlasky.h"
#include "core/plgJazyky.h"
#include "core/plgKonfigBase.h"
#include "core/plgMain.h"
#include "definitions/plgController.h"
#include "definitions/plgDefinice.h"
#include "definitions/plgPriprava.h"
#include "platform/plgService.h"
#include "platform/plgShell.h"
#include "run/plgSpravce.h"
#include "run/plgVstupy.h"

namespace plg {

namespace {

constexpr int kPluginBrowse = 871;
constexpr uint64_t kPodlahaHeliosu = 0x0000020020150300ULL;
constexpr uint64_t kPodlahaHeliosu3 = 0x0000030020170300ULL;
constexpr uint64_t kHeliosSeSadouIkonek = 0x0000030020200152ULL;

HeliosPtr gHelios;  // the host of the run in progress, for the window exception handler
// A separate flag is needed because 0 is both a real icon set and the answer for an unknown one.
bool gSadaIkonekNactena = false;
int gSadaIkonek = 0;
int gLegislativa = -1;

// ---- step 5: language, icon set, legislation ----

void PripravJazyk(IHelios& helios) {
    // These values stay in force when the login has no row in TabUziv.
    int primarni = 1, sekundarni = -1;
    HeQueryPtr q = helios.OpenSQL("SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()");
    if (!q->Eof()) {
        primarni = q->GetFieldValue(0).AsInteger();
        sekundarni = q->GetFieldValue(1).AsInteger();
    }
    if (plgPripravJazyky(helios, primarni, sekundarni)) plgPrelozDefinice(helios);
}

std::string IdentifikatorDB(const std::string& jmeno) { return plgJmenoSQL(jmeno); }

void NactiSaduIkonek(IHelios& helios) {
    if (gSadaIkonekNactena) return;
    // Set before the query, so a failed read is not tried again by later runs; they keep set 0
    // until plgResetStavuBehu.
    gSadaIkonekNactena = true;
    gSadaIkonek = 0;
    try {
        if (helios.GetHostVersion() < kHeliosSeSadouIkonek) return;
        const std::string db = helios.GetConfigDatabaseName();
        if (Trim(db).empty()) return;
        HeQueryPtr q = helios.OpenSQL("SELECT SadaIkonek FROM " + IdentifikatorDB(db) +
                                      "..TabUserCfg WHERE LoginName = SUSER_SNAME()");
        if (!q->Eof()) gSadaIkonek = q->GetFieldValue(0).AsInteger();
    } catch (const std::exception&) {
        gSadaIkonek = 0;  // an unknown icon set is the default one
    }
}

// Unlike the icon set, a failing query here ends the run. The value then stays -1, so the next run
// asks again. An empty TabHGlob gives 0, which counts as read.
void NactiLegislativu(IHelios& helios) {
    if (gLegislativa != -1) return;
    HeQueryPtr q = helios.OpenSQL("SELECT Legislativa FROM TabHGlob");
    gLegislativa = q->Eof() ? 0 : q->GetFieldValue(0).AsInteger();
}

// ---- step 15: the dispatch ----

void SpustAkciPrehledu(const HeliosPtr& helios, TplgBrowse b, const std::string& guid) {
    const TplgVychoziNastaveniBrowse* def = plgDefPrehledu(b);
    // A browse without a definition or without an action class ends quietly, with no message to
    // the user.
    if (!def || !def->DMAkceClass.Prirazena()) return;
    auto modul = def->DMAkceClass.Create(helios, b, def->EditorClass);
    modul->SpustAkci(guid);
}

// The first definition with this browse number decides: if it has no action class, the search
// stops there and later duplicates are not tried. BrowseID 0 marks a definition that matches no
// browse, and no match at all does nothing.
void SpustExterniAkci(const HeliosPtr& helios, int cisloPrehledu, const std::string& guid) {
    for (const TplgExtAkceDef& def : plgDefinice().ExtAkce) {
        if (def.BrowseID == 0 || def.BrowseID != cisloPrehledu) continue;
        if (!def.DMAkceClass.Prirazena()) return;
        auto modul = def.DMAkceClass.CreateTab(helios, def);
        modul->SpustAkci(guid);
        return;
    }
}

std::string GUIDExterniAkce(IHelios& helios, int id) {
    // The outer cast yields the 36-character text without braces; they are added below before
    // parsing.
    HeQueryPtr q = helios.OpenSQL(
        Format("SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\rFROM TabExtKom WHERE ID=%d", {id}));
    if (q->Eof()) throw Error(Format("Externí akce číslo %d nebyla v TabExtKom nalezena.", {id}));
    const Variant hodnota = q->GetFieldValue(0);
    const std::string guid = Format("{%s}", {Trim(hodnota.AsString())});
    // The GUID names a procedure below: nothing but a GUID may get there.
    if (!TGUID::Parse(guid)) throw Error(Format("Externí akce číslo %d nemá platný GUID (%s).", {id, hodnota.AsString()}));
    return guid;
}

// Finds the action for an external command. If the database has a procedure named after the
// plug-in and the command's GUID, its row decides: column 0 is the action, column 1 the target,
// either a view name or a browse number. Without the procedure, the command's own GUID is the
// action and the browse the user stands in is the target.
void ExterniPrikaz(const HeliosPtr& helios, int id) {
    const std::string guid = GUIDExterniAkce(*helios, id);
    const std::string procedura = "dbo.epx_" + PluginKonfig().PluginSystemoveJmeno() + "_" + plgGUIDBezZnaku(guid);
    HeQueryPtr existuje =
        helios->OpenSQL("IF OBJECT_ID(" + plgQuotedStrN(procedura) + ", N'P') IS NULL SELECT 0 ELSE SELECT 1");
    if (existuje->GetFieldValue(0).AsInteger() == 1) {
        HeQueryPtr q = helios->OpenSQL("EXEC " + procedura);
        const std::string akce = q->GetFieldValue(0).AsString();
        const std::string cil = q->GetFieldValue(1).AsString();
        if (plgJeView(cil)) {
            const TplgBrowse b = plgPrehledPodleView(cil);
            if (b != bZadny) {
                SpustAkciPrehledu(helios, b, akce);
                return;
            }
        }
        SpustExterniAkci(helios, StrToInt(cil), akce);
        return;
    }
    // A general browse is recognised by its system name, not its number. If that name leads to no
    // defined browse, the number is still tried among the external actions.
    const int cislo = helios->GetBrowseNumber();
    if (plgJeObecnyPrehled(cislo)) {
        const TplgBrowse b = plgPrehledPodleView(helios->GetBrowseSystemName());
        if (b != bZadny) {
            SpustAkciPrehledu(helios, b, guid);
            return;
        }
    }
    SpustExterniAkci(helios, cislo, guid);
}

void EditorController(const HeliosPtr& helios) {
    const std::string ident = helios->GetEditorFormIdent();
    for (const TplgEditorControllerDef& def : plgDefinice().EditorControllers) {
        if (def.FormIdent.empty() || def.FormIdent != ident) continue;
        helios->SetEditorController(def.ControllerClass.Create(helios));
        return;
    }
    helios->ShowError("{Ladit} - Controller nenalezen!");
}

// ---- the sequence itself, steps 2 to 15 ----

void Beh(const HeliosPtr& helios) {
    IHelios& h = *helios;
    TplgAplikace& app = Aplikace();
    app.OnException = plgZobrazVyjimku;

    if (const intptr_t okno = h.GetMainWindowHandle(); okno != app.OwnerWindow) app.OwnerWindow = okno;
    if (const intptr_t ikona = h.GetIconHandle(); ikona != app.Icon) app.Icon = ikona;

    app.DefaultFont.Charset = h.GetFontCharset();
    app.DefaultFont.Name = h.GetFontName();
    app.DefaultFont.Height = h.GetFontHeight();
    app.MenuFont = app.DefaultFont;

    // Definitions must exist before PripravJazyk, which may translate them.
    plgPripravDefinice();
    PripravJazyk(h);
    NactiSaduIkonek(h);
    if (VstupyPluginu().GlobalniData) VstupyPluginu().GlobalniData();
    NactiLegislativu(h);

    TPluginKonfigBase& k = PluginKonfig();
    k.VlastniInicializacePluginu(h);

    // These commands run ahead of the version checks, so uninstalling, translations and the About
    // dialog still work where the SQL Server, host or database version would be refused. In
    // another browse the same numbers get no special treatment here.
    if (h.GetBrowseNumber() == kPluginBrowse) {
        switch (h.GetExtKomID()) {
            case -7: k.PluginUninstall(h); return;
            case -6: VstupyPluginu().Preklady(helios, TplgSmerPrenosuHlasek::sphDoDLL); return;
            case -5: VstupyPluginu().Preklady(helios, TplgSmerPrenosuHlasek::sphNaWeb); return;
            case -2: VstupyPluginu().OPluginu(helios); return;
            default: break;
        }
    }

    const uint32_t minSQL = k.PluginMinimalniPozadovanaVerzeSQLServeru();
    if (static_cast<uint32_t>(h.GetSQLServerVersion()) < minSQL)
        throw Error(Format("%s (%s)\r\r" + plgHlaska(105),
                           {k.PluginVerejneJmeno(), k.PluginSystemoveJmeno(), plgVerzeSQLServeruText(minSQL)}));

    const uint64_t minHelios = plgMinimalniVerzeHeliosu(h.GetHostVersion(), k.PluginMinimalniPozadovanaVerzeHeliosu(),
                                                        k.PluginMinimalniPozadovanaVerzeHeliosu_ver3());
    if (h.GetHostVersion() < minHelios)
        throw Error(Format("%s (%s)\r\r" + plgHlaska(8),
                           {k.PluginVerejneJmeno(), k.PluginSystemoveJmeno(), plgVerzeText(4, minHelios)}));

    const TplgVerzeVDB vdb = plgNactiVerziVDB(h);
    // Result 1 refuses everything below, installation included. Result 2 is refused only after the
    // installation branch, so commands -1 and -3 can still run with it, and likewise when ZmenyOK
    // is false.
    const int porovnani = plgPorovnejVerzi(vdb.Verze);
    if (porovnani == 1)
        throw Error(Format("%s (%s)\r\r%s\r\r%s: %s\r%s: %s",
                           {k.PluginVerejneJmeno(), k.PluginSystemoveJmeno(), plgHlaska(59), plgHlaska(57), vdb.Verze,
                            plgHlaska(58), plgVerzePluginu(6)}));

    if (h.GetBrowseNumber() == kPluginBrowse) {
        const int kod = h.GetExtKomID();
        if (kod == -1 || kod == -3) {
            plgNastavTichouInstalaci(kod == -3);
            VstupyPluginu().Instalace(helios, kod == -3);
            return;
        }
    }

    if (porovnani == 2)
        throw Error(Format("%s (%s)\r\r%s\r\001%s\001\r\r%s: %s\r%s: %s",
                           {k.PluginVerejneJmeno(), k.PluginSystemoveJmeno(), plgHlaska(62), plgHlaska(61),
                            plgHlaska(57), vdb.Verze, plgHlaska(58), plgVerzePluginu(6)}));
    if (!vdb.ZmenyOK)
        throw Error(Format("%s (%s)\r\r%s\r\001%s\001",
                           {k.PluginVerejneJmeno(), k.PluginSystemoveJmeno(), plgHlaska(63), plgHlaska(61)}));

    // Commands -8, 0 and -4 work from any browse. Every other number is looked up in TabExtKom, so
    // -2 outside the plug-in's browse ends with an error unless a row has that ID.
    switch (const int id = h.GetExtKomID()) {
        case -8: EditorController(helios); return;
        case 0: k.ExtKomIDJeRovnoNule(h); return;
        case -4: k.PluginConfiguration(h); return;
        default: ExterniPrikaz(helios, id); return;
    }
}

}  // namespace

TplgVstupyPluginu& VstupyPluginu() {
    // Created on first use, so units can fill in entries during static initialisation in any
    // order, and never deleted, so it outlives static destructors. GlobalniData has no default and
    // stays empty, which is why Beh tests it before calling.
    static TplgVstupyPluginu* vstupy = new TplgVstupyPluginu{
        [](const HeliosPtr&, bool) { throw Error("Instalace pluginu není v této verzi k dispozici."); },
        [](const HeliosPtr&, TplgSmerPrenosuHlasek) { throw Error("Překlady hlášek nejsou v této verzi k dispozici."); },
        [](const HeliosPtr&) { throw Error("Informace o pluginu nejsou v této verzi k dispozici."); },
    };
    return *vstupy;
}

std::string plgTextVyjimky(std::exception_ptr e) {
    try {
        // Rethrowing is the way to get the type back from the pointer, which must not be null.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return plgPrelozHlasku(ex.what());
    } catch (...) {
        return "Neznámá chyba";
    }
}

void plgZobrazVyjimku(std::exception_ptr e) {
    plgUvolniZamekOkna();
    const std::string text = plgTextVyjimky(e);
    try {
        // Thrown only to reach the handler below, so a missing host and a failing ShowError share
        // the plain message box.
        if (!gHelios) throw Error(text);
        gHelios->ShowError(text);
    } catch (const std::exception&) {
        platform::Service<platform::Shell>().MessageBox(PluginKonfig().PluginSystemoveJmeno(), text);
    }
}

void PluginRun(const HeliosPtr& helios) {
    if (!helios) throw Error("Plugin byl spuštěn bez rozhraní hostitele (IHelios).");
    TSpravceHeliosu& spravce = SpravceHeliosu();
    const HeliosPtr predchozi = gHelios;  // a nested run restores the outer one
    gHelios = helios;
    spravce.PridejHelios(helios);
    // Runs on normal return and on exceptions alike. A run whose stack is abandoned skips it, and
    // plgObnovStavBehu does the same work then.
    ScopeExit odhlaseni([&] {
        spravce.OdeberHelios(helios.get());
        gHelios = predchozi;
    });
    try {
        Beh(helios);
    } catch (const platform::ProcessEnded&) {
        // Caught ahead of the general handler so that it leaves with its own type, not as an
        // Error.
        throw;
    } catch (const std::exception&) {
        plgUvolniZamekOkna();
        throw Error(plgTextVyjimky(std::current_exception()));
    }
}

TplgStavBehu plgStavBehu() { return {gHelios, SpravceHeliosu().Pocet()}; }

void plgObnovStavBehu(const TplgStavBehu& stav, const IHelios* helios) {
    TSpravceHeliosu& spravce = SpravceHeliosu();
    // The count shows whether the run left its entry behind. With 1 noted and 2 now, one entry is
    // removed; with 1 and 1 the run cleaned up itself, and removing anyway could drop the entry of
    // an outer run on the same host.
    if (spravce.Pocet() > stav.Registrovano) spravce.OdeberHelios(helios);
    gHelios = stav.Helios;
}

// For a host of major version 2, a minimum of 0 gives kPodlahaHeliosu, while a minimum above that
// floor is returned unchanged. The comparison is signed, so a minimum with the top bit set counts
// as negative and also gives the floor.
uint64_t plgMinimalniVerzeHeliosu(uint64_t verzeHeliosu, uint64_t minimum, uint64_t minimum3) {
    if (CompareStr(plgVerzeText(1, verzeHeliosu), "3") < 0)
        return static_cast<int64_t>(minimum) < static_cast<int64_t>(kPodlahaHeliosu) ? kPodlahaHeliosu : minimum;
    return static_cast<int64_t>(minimum3) < static_cast<int64_t>(kPodlahaHeliosu3) ? kPodlahaHeliosu3 : minimum3;
}

int plgSadaIkonek() { return gSadaIkonek; }

int plgLegislativa() { return gLegislativa; }

// The registry of hosts is left as it is; only the variables of this unit are reset.
void plgResetStavuBehu() {
    gSadaIkonekNactena = false;
    gSadaIkonek = 0;
    gLegislativa = -1;
    gHelios.reset();
}

}  // namespace plg
