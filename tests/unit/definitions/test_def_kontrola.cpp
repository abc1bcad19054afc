// Every rule of the definition self-check, one broken definition per row,
// with the exact text the plug-in stops with.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "definitions/pdtDefinice.h"
#include "definitions/plgController.h"
#include "tests/support/DefPomoc.h"

namespace plg {
namespace {

using test::ChybaDefinic;
using test::ChybaZ;

// One row of the rule table: Zmena breaks a sound definition set and Chyba is the exact text
// expected back. Nazev becomes part of the test's name, so it must be unique and use only ASCII
// letters and digits.
struct Pripad {
    const char* Nazev;
    std::function<void(TplgDefinice&)> Zmena;
    std::string Chyba;  // "" = the set passes
};

// Shortens the rows that edit a table. The table must still be in the set, because the pointer
// from Tabulka is dereferenced at once.
TplgTabulkaDef& T(TplgDefinice& d, TplgTabulka t) { return *d.Tabulka(t); }

// A message table the row may break; kept alive while the row runs.
std::vector<TplgHlaska>& Hlasky(TplgDefinice& d) {
    // Static, because d.Hlasky refers to this storage rather than owning a copy: rows change the
    // returned vector after the assignment below and the check still sees the change.
    static std::vector<TplgHlaska> kopie;
    // Refilled from the plug-in's messages on each call, so one row's damage does not reach the
    // next. A row that needs two changes must keep the returned reference, since a second call
    // would undo the first change.
    kopie.assign(GplgHlasky, GplgHlasky + kPocetHlasek);
    d.Hlasky = kopie;
    return kopie;
}

// Appends a column to tPlanPracConfig, where it becomes the third one; the row without a name
// relies on that number in its message. The returned reference holds only until the next column is
// added, as the vector may move its contents.
TplgAtributTabulky& NovyAtribut(TplgDefinice& d, TplgAtributTabulky a) {
    auto& atributy = T(d, tPlanPracConfig).Atributy;
    atributy.push_back(std::move(a));
    return atributy.back();
}

// Appends an external attribute that passes on its own, as the row ExtAtrSpravny shows, so a row
// has to spoil just one field. Entry 0 must stay undefined, so the first one added is reported as
// index 1. The reference is valid until the next attribute is added.
TplgExterniAtribut& ExtAtribut(TplgDefinice& d) {
    d.ExterniAtributy.push_back(
        {.JmenoTabulky = "TabCisZam", .JmenoSys = "_Test", .JmenoVerejne = "Test", .Typ = taInt, .TypExtAtr = eaNormal});
    return d.ExterniAtributy.back();
}

// Appends a trigger for TabCisZam with the given script. The table name stays fixed, so a script
// that names another table in its ON part makes the two disagree. As with attributes, the first
// one added has index 1.
TplgExterniTrigger& ExtTrigger(TplgDefinice& d, const char* skript) {
    d.ExterniTriggery.push_back({.JmenoTabulky = "TabCisZam", .TriggerSkript = skript});
    return d.ExterniTriggery.back();
}

// A configured identifier: tables and views carry it after their prefix.
void SIdentifikatorem(TplgDefinice& d) {
    d.Identifikator = "VOR";
    // Starts at 1 because entry 0 of the list is not a real table; the tables are reached by
    // number through Tabulka, which must find one for the rest of the range.
    for (size_t i = 1; i < d.Tabulky.size(); ++i) {
        auto& jmeno = d.Tabulka(static_cast<int>(i))->JmenoSys;
        // substr(4) drops the old prefix before the new one goes on: QTabPlanPrace becomes
        // QTabVORPlanPrace. Names shorter than four characters would make substr throw.
        jmeno = "QTabVOR" + jmeno.substr(4);
    }
    // The same change for views: "hvw_" is cut off, so hvw_Rozpis becomes hvw_VORRozpis.
    for (size_t i = 1; i < d.Browse.size(); ++i) d.Browse[i].JmenoView = "hvw_VOR" + d.Browse[i].JmenoView.substr(4);
}

// G1 and G2 are the GUIDs of relations 1 and 2 in the plug-in's own set, so the expected messages
// of the relation rows depend on them. Elsewhere G1 merely serves as a well-formed GUID for an
// action.
const std::string G1 = "{75C9968B-6FB8-48B1-A18C-B391AF41EBA1}";
const std::string G2 = "{AFDFE982-9998-4847-AB25-A3BE7F020D77}";
// 32 upper-case hex digits. With the "hvw_" prefix they make 36 characters, exactly the longest
// view name allowed, so one more digit breaks the length rule.
const std::string Hex32 = "0123456789ABCDEF0123456789ABCDEF";

// The checks stop at the first error, so a row must leave intact whatever is tested before its own
// rule; that is why some rows change two or three fields. An empty text marks the accepted side of
// a limit. The groups follow the stages: the self-check, then preparation, the conversion of
// constraints and the language load.
const std::vector<Pripad>& Pripady() {
    // Built on the first call and kept for the whole run, so the reference returned stays valid.
    static const std::vector<Pripad> pripady = {
        // ---- messages
        {"HlaskaSelfIdent", [](auto& d) { Hlasky(d)[5].SelfIdent = 6; },
         "Hláška \"Opravdu si přejete smazat aktuální záznam ?\" (pozice 5) v plgHlasky.GplgHlasky - nesedí self-check !"},
        {"HlaskaMaleCislo", [](auto& d) { Hlasky(d)[3].W = 4999999; },
         "Hláška nesmí mít číslo menší jak 5000000 !\r\"Uložit změny ?\" v plgHlasky.GplgHlasky !"},
        {"HlaskaDuplicitniW", [](auto& d) { Hlasky(d)[4].W = 5000003; },
         "Duplicitní W - hláška \"Prázdná nebo chybně zadaná položka\" (W=5000003) v plgHlasky.GplgHlasky !"},
        {"HlaskaDuplicitniGUID",
         [](auto& d) {
             // The reference is kept because both changes must land in the same copy of the table.
             // The two GUIDs differ only in letter case and still count as equal; the later
             // message, at index 12, is the one reported.
             auto& h = Hlasky(d);
             h[11].GUID = "{B24F7317-2850-4E23-84C2-23759E2104BD}";
             h[12].GUID = "{b24f7317-2850-4e23-84c2-23759e2104bd}";
         },
         "Duplicitní GUID - hláška \"Oprava\" (W=5000012) v plgHlasky.GplgHlasky !"},
        // ---- tables
        {"TabulkaChybi", [](auto& d) { d.Tabulky[tPracovnici].reset(); }, "Není definována tabulka - unita plgTable (3) !"},
        {"TabulkaSelfIdent", [](auto& d) { T(d, tPlanPrace).SelfIdent = tObdobiPlanu; },
         "Nesedí self-check - unita plgTable (2,QTabPlanPrace) !"},
        {"TabulkaBezJmena", [](auto& d) { T(d, tPlanPracConfig).JmenoSys = ""; },
         "Není zadáno systémové jméno tabulky - unita plgTable (4) !"},
        {"TabulkaPrefixRozlisujeVelikost", [](auto& d) { T(d, tPlanPrace).JmenoSys = "qTabPlanPrace"; },
         "Systémové jméno tabulky musí začínat 'QTab' - unita plgTable (qTabPlanPrace) !"},
        {"TabulkaDocasnaBezPrefixu", [](auto& d) { T(d, tPracovnici).JmenoSys = "#Pracovnici"; }, ""},
        {"TabulkaDuplicitni", [](auto& d) { T(d, tPlanPracConfig).JmenoSys = "QTabPLANPRACE"; },
         "Duplicitni definice tabulky - unita plgTable (QTabPLANPRACE) !"},
        // ---- drawers
        {"SoudekSelfIdent", [](auto& d) { d.Soudky[1].SelfIdent = sdNeniVidet; },
         "Nesedí self-check - unita plgSoudky (Tarvelo) !"},
        {"SoudekBezJmena", [](auto& d) { d.Soudky[1].Jmeno = ""; }, "Neni zadano Jmeno - unita plgSoudky (index: 1) !"},
        {"SoudekJmeno40Znaku",
         [](auto& d) {
             // The name is emptied first because the loop appends. Forty times "Ž" is 80 bytes in
             // UTF-8 but 40 characters, and it passes: the limit counts characters.
             d.Soudky[1].Jmeno.clear();
             for (int i = 0; i < 40; ++i) d.Soudky[1].Jmeno += "Ž";
         },
         ""},
        {"SoudekJmeno41Znaku",
         [](auto& d) {
             // One character more than the row before. Together the two rows fix the limit at 40
             // inclusive.
             d.Soudky[1].Jmeno.clear();
             for (int i = 0; i < 41; ++i) d.Soudky[1].Jmeno += "Ž";
         },
         "Delka jmena soudku nesmi presahovat 40 !"},
        {"SoudekDuplicitni", [](auto& d) { d.Soudky.push_back({.SelfIdent = static_cast<TplgSoudek>(2), .Jmeno = "tarvelo"}); },
         "Jmeno soudku musi byt jedinecne - unita plgSoudky (tarvelo) !"},
        // ---- browses
        {"PrehledSelfIdent", [](auto& d) { d.Browse[bRozpis].SelfIdent = bZadny; },
         "Nesedí self-check - unita plgBrowse (hvw_Rozpis) !"},
        {"ViewBezIdentifikatoru",
         [](auto& d) {
             // The identifier has to be in place before the view is renamed, as the helper
             // rewrites the view names and would put VOR into this one too. The other views keep
             // their VOR, so only this one fails.
             SIdentifikatorem(d);
             d.Browse[bObdobiPlanu].JmenoView = "hvw_ObdobiPlanu";
         },
         "Systemove jmeno view musi zacinat na 'hvw_VOR' - unita plgBrowse (hvw_ObdobiPlanu) !"},
        {"ViewJakoGUIDVelkymiPismeny",
         [](auto& d) {
             // A view named by 32 upper-case hex digits is accepted even though the identifier VOR
             // is configured and missing from its name.
             SIdentifikatorem(d);
             d.Browse[bObdobiPlanu].JmenoView = "hvw_" + Hex32;
         },
         ""},
        {"ViewJakoGUIDSMalymPismenem",
         [](auto& d) {
             // Only the last digit changes, from F to f, so the length stays at 36. With one
             // lower-case letter the name no longer counts as a GUID, and the ordinary rule for
             // the identifier applies again.
             SIdentifikatorem(d);
             d.Browse[bObdobiPlanu].JmenoView = "hvw_" + Hex32.substr(0, 31) + "f";
         },
         "Systemove jmeno view musi zacinat na 'hvw_VOR' - unita plgBrowse (hvw_0123456789ABCDEF0123456789ABCDEf) !"},
        {"ViewDelsiNez36", [](auto& d) { d.Browse[bRozpis].JmenoView = "hvw_" + Hex32 + "0"; },
         "Systemove jmeno view nesmi byt delsi jak 36 znaku - unita plgBrowse (hvw_" + Hex32 + "0) !"},
        {"ViewSMezerou", [](auto& d) { d.Browse[bRozpis].JmenoView = "hvw_Roz pis"; },
         "Systemove jmeno view neni platny identifikator - unita plgBrowse (hvw_Roz pis) !"},
        {"ViewSeZavorkou", [](auto& d) { d.Browse[bRozpis].JmenoView = "hvw_Rozpis]--"; },
         "Systemove jmeno view neni platny identifikator - unita plgBrowse (hvw_Rozpis]--) !"},
        {"ViewDuplicitni", [](auto& d) { d.Browse[bRozpis].JmenoView = "hvw_obdobiplanu"; },
         "Systemove jmeno view musi byt jedinecne - unita plgBrowse (hvw_obdobiplanu) !"},
        {"ViewBezDefinice", [](auto& d) { d.Browse[bRozpis].DefiniceView = " \r "; },
         "Neni zadana definice view  - unita plgBrowse (hvw_Rozpis) !"},
        {"ViewBezSELECT", [](auto& d) { d.Browse[bRozpis].SELECT = ""; },
         "Neni zadan SELECT pro view  - unita plgBrowse (hvw_Rozpis) !"},
        {"PredekASoudek", [](auto& d) { d.Browse[bRozpis].Predek = bObdobiPlanu; },
         "Nelze zadat zaroven soudek a predka - unita plgBrowse (hvw_Rozpis) !"},
        {"PredekSamSebe", [](auto& d) { d.Browse[bPracovnici].Predek = bPracovnici; },
         "Nelze zadat jako predka sama sebe - unita plgBrowse (hvw_Pracovnici) !"},
        {"PredekPozdeji", [](auto& d) { d.Browse[bPracovnici].Predek = bplanPracConfig; },
         "Prehled hvw_Pracovnici je definovan drive nez jeho predchudce - unita plgBrowse!"},
        {"PredekVnoreny",
         [](auto& d) {
             // A browse may have a drawer or a parent but not both, so the drawer is taken away
             // before the parent is set. Otherwise the row would end with the message of
             // PredekASoudek.
             d.Browse[bRozpis].Soudek = sdNeniVidet;
             d.Browse[bRozpis].Predek = bObdobiPlanu;
             // This makes the chain bPracovnici, bRozpis, bObdobiPlanu, which is two levels deep.
             // bRozpis has no drawer left either, yet the nesting message is expected, so nesting
             // is tested before the parent's drawer.
             d.Browse[bPracovnici].Predek = bRozpis;
         },
         "Je povoleno pouze jedno zanoreni - unita plgBrowse (hvw_Pracovnici) !"},
        {"PredekBezSoudku",
         [](auto& d) {
             // The drawer goes first, for the same reason as in the row above. The chosen parent,
             // bPracovnici, comes earlier in the list and has no parent itself, so the only rule
             // left to break is that a parent needs a drawer.
             d.Browse[bplanPracConfig].Soudek = sdNeniVidet;
             d.Browse[bplanPracConfig].Predek = bPracovnici;
         },
         "Predek nema zadan soudek - unita plgBrowse (hvw_planPracConfig) !"},
        {"PredekSpravne", [](auto& d) { d.Browse[bPracovnici].Predek = bObdobiPlanu; }, ""},
        {"AkceBezTridy",
         [](auto& d) {
             // Both changes are needed: a missing class is an error only when some action is
             // defined. G1 is well formed, so the message cannot come from the GUID check.
             d.Browse[bPracovnici].DMAkceClass = {};
             d.Browse[bPracovnici].GUID_ActionNew = G1;
         },
         "Je definovana akce GUID_ActionNew, ale neni definovan DMAkceClass - unita plgBrowse (hvw_Pracovnici)!"},
        {"AkceDuplicitniGUIDMeziPrehledy",
         [](auto& d) { d.Browse[bRozpis].GUID_ActionNew = "{ed78002b-2375-462c-a8d5-426ba97ebd45}"; },
         "Duplicitni GUID_ActionNew - unita plgBrowse (hvw_Rozpis)!"},
        {"AkceChybneGUID", [](auto& d) { d.Browse[bPracovnici].GUID_ActionEdit = "{56BA152F-E3DE-44E8-8EC9-24FA93F0D54}"; },
         "Chybne GUID GUID_ActionEdit - unita plgBrowse (hvw_Pracovnici) !\r"
         "'{56BA152F-E3DE-44E8-8EC9-24FA93F0D54}' is not a valid GUID value"},
        // ---- external actions
        {"ExtAkceNulta", [](auto& d) { d.ExtAkce[0].BrowseID = 5; },
         "První ext.akce (s indexem 0) musí zůstat nedefinována - unita plgExtAkce !"},
        {"ExtAkceBrowseIDMimoRozsah", [](auto& d) { d.ExtAkce[1].BrowseID = 100000; },
         "Chybne zadano BrowseID - unita plgExtAkce (index: 1) !"},
        {"ExtAkceBrowseIDDuplicitni",
         [](auto& d) { d.ExtAkce.push_back({.BrowseID = 11051, .DMAkceClass = TplgAkcePrehleduClass("TdmJina")}); },
         "BrowseID musi byt jedinecne - unita plgExtAkce (BID: 11051, index: 2) !"},
        {"ExtAkceBezTridy", [](auto& d) { d.ExtAkce[1].DMAkceClass = {}; },
         "Neni zadano DMAkceClass - unita plgExtAkce (BID: 11051, index: 1) !"},
        {"ExtAkceDuplicitniGUID",
         [](auto& d) {
             // Two actions of one external action share a GUID, and the later of the two is named
             // in the message. The next row shows that a GUID already used by a browse is accepted
             // here: browses and external actions are compared as separate groups.
             d.ExtAkce[1].GUID_ActionNew = G1;
             d.ExtAkce[1].GUID_ActionEdit = G1;
         },
         "Duplicitni GUID_ActionEdit - unita plgExtAkce (BrowseID: 11051)!"},
        {"ExtAkceGUIDPrehleduJeJinaSkupina",
         [](auto& d) { d.ExtAkce[1].GUID_ActionNew = "{ED78002B-2375-462C-A8D5-426BA97EBD45}"; }, ""},
        {"ExtAkceGUIDBezZavorek", [](auto& d) { d.ExtAkce[1].GUID_ActionNew = "ED78002B-2375-462C-A8D5-426BA97EBD45"; },
         "Chybne GUID GUID_ActionNew - unita plgExtAkce (BrowseID: 11051) !\r"
         "'ED78002B-2375-462C-A8D5-426BA97EBD45' is not a valid GUID value"},
        {"ExtAkceTridaDuplicitni",
         [](auto& d) { d.ExtAkce.push_back({.BrowseID = 1, .DMAkceClass = TplgAkcePrehleduClass("TdmTabPrPostup")}); },
         "DMAkceClass musi byt jedinecne - unita plgExtAkce (BID: 1, index: 2) !"},
        // ---- external attributes
        {"ExtAtrNulty", [](auto& d) { d.ExterniAtributy[0].JmenoTabulky = "TabCisZam"; },
         "První ext.atribut (s indexem 0) musí zůstat nedefinován - unita plgExtAttr !"},
        {"ExtAtrSpravny", [](auto& d) { ExtAtribut(d); }, ""},
        {"ExtAtrBezTabulky", [](auto& d) { ExtAtribut(d).JmenoTabulky = ""; },
         "Neni zadano JmenoTabulky - unita plgExtAttr (index: 1) !"},
        {"ExtAtrBezJmena", [](auto& d) { ExtAtribut(d).JmenoSys = ""; },
         "Neni zadano JmenoSys - unita plgExtAttr (index: 1) !"},
        {"ExtAtrBezPodtrzitka", [](auto& d) { ExtAtribut(d).JmenoSys = "Test"; },
         "Chybne zadano JmenoSys (podtrzitka na zacatku) - unita plgExtAttr (index: 1) !"},
        {"ExtAtrDvePodtrzitka", [](auto& d) { ExtAtribut(d).JmenoSys = "__Test"; },
         "Chybne zadano JmenoSys (podtrzitka na zacatku) - unita plgExtAttr (index: 1) !"},
        {"ExtAtrDlouheJmeno", [](auto& d) { ExtAtribut(d).JmenoSys = "_" + std::string(127, 'a'); },
         "TabCisZam._" + std::string(127, 'a') + " - delka systemoveho nazvu atributu nesmi presahovat 127 !"},
        {"ExtAtrCeskyZnak", [](auto& d) { ExtAtribut(d).JmenoSys = "_Tést"; },
         "TabCisZam._Tést - systemovy nazev atributu zrejme obsahuje cesky znak nebo mezeru!"},
        {"ExtAtrDuplicitni",
         [](auto& d) {
             // The first attribute stays correct; the second repeats its table and name in another
             // letter case. The pair is compared without regard to case, and the second entry is
             // reported, hence index 2.
             ExtAtribut(d);
             ExtAtribut(d).JmenoTabulky = "tabciszam";
             // Reached through back(), because another call of ExtAtribut would append a third
             // attribute.
             d.ExterniAtributy.back().JmenoSys = "_TEST";
         },
         "Kombinace tabulka/atribut musi byt jedinecna - unita plgExtAttr (index: 2) !"},
        {"ExtAtrBezVerejnehoJmena", [](auto& d) { ExtAtribut(d).JmenoVerejne = ""; },
         "Neni zadano JmenoVerejne - unita plgExtAttr (index: 1) !"},
        {"ExtAtrVerejneJmenoZHlasky",
         [](auto& d) {
             // The public name may be given as text or as the number of a message. With the text
             // empty, number 75 alone satisfies the rule.
             auto& a = ExtAtribut(d);
             a.JmenoVerejne = "";
             a.JmenoVerejneTxt = 75;
         },
         ""},
        {"ExtAtrNepovolenyTyp", [](auto& d) { ExtAtribut(d).Typ = taChar; },
         "Chybne typ atributu - unita plgExtAttr (index: 1) !"},
        {"ExtAtrBezDelky", [](auto& d) { ExtAtribut(d).Typ = taNVarChar; },
         "Neni zadana Delka atributu - unita plgExtAttr (index: 1) !"},
        {"ExtAtrBezTypuEditoru", [](auto& d) { ExtAtribut(d).TypExtAtr = eaChyba; },
         "Neni zadan TypExtAtr - unita plgExtAttr (index: 1) !"},
        {"ExtAtrUserDefBezSkriptu", [](auto& d) { ExtAtribut(d).TypExtAtr = eaUserDef; },
         "Chybne zadano ExtEd_Atr (chybi skript pro definici uzivatelskeho atributu) - unita plgExtAttr (index: 1) !"},
        {"ExtAtrComboBezSkriptu", [](auto& d) { ExtAtribut(d).TypExtAtr = eaComboBox; },
         "Chybne zadano ExtEd_Atr (chybi skript pro naplneni ComboBoxu) - unita plgExtAttr (index: 1) !"},
        {"ExtAtrBrowseBezTecky",
         [](auto& d) {
             // An attribute picked from a browse needs "Tabulka.Atribut" in ExtEd_Atr. The field
             // is filled but has no dot, so the row tests the form of the value and not merely its
             // presence.
             auto& a = ExtAtribut(d);
             a.TypExtAtr = eaBrowse;
             a.ExtEd_Atr = "TabCisZam";
         },
         "Chybne zadano ExtEd_Atr (chybi \"Tabulka.Atribut\") - unita plgExtAttr (index: 1) !"},
        {"ExtAtrDatumNaCisle", [](auto& d) { ExtAtribut(d).TypExtAtr = eaTime; },
         "TypExtAtr eaDateTime ci eaTime mohou byt nastaveny pouze pro taDateTime - unita plgExtAttr (index: 1) !"},
        {"ExtAtrSouborNaNText",
         [](auto& d) {
             // taNText is a text type too, but files and directories are allowed for taNVarChar
             // only. Leaving the helper's taInt would not show that the rule is this narrow.
             auto& a = ExtAtribut(d);
             a.Typ = taNText;
             a.TypExtAtr = eaFile;
         },
         "TypExtAtr eaFile ci eaDirectory mohou byt nastaveny pouze pro taNVarchar - unita plgExtAttr (index: 1) !"},
        {"ExtAtrKalkulackaNaCelemCisle", [](auto& d) { ExtAtribut(d).TypExtAtr = eaCalcEdit; },
         "TypExtAtr eaCalcEdit muze byt nastaven pouze pro desetinna cisla - unita plgExtAttr (index: 1) !"},
        {"ExtAtrKalkulackaNaDesetinnem",
         [](auto& d) {
             // The accepted side of the calculator rule: the helper's taInt is refused in the row
             // above, so the type has to change to a decimal one.
             auto& a = ExtAtribut(d);
             a.Typ = taNumeric_19_6;
             a.TypExtAtr = eaCalcEdit;
         },
         ""},
        {"ExtAtrNormalSeSkriptem", [](auto& d) { ExtAtribut(d).ExtEd_Atr = "select 1"; },
         "Chybne zadano ExtEd_Atr (melo by byt prazdne) - unita plgExtAttr (index: 1) !"},
        // ---- external triggers
        {"ExtTriggerNulty", [](auto& d) { d.ExterniTriggery[0].JmenoTabulky = "TabCisZam"; },
         "První ext.trigger (s indexem 0) musí zůstat nedefinován - unita plgExtTrigger !"},
        {"ExtTriggerSpravny", [](auto& d) { ExtTrigger(d, "CREATE TRIGGER et_TabCisZam ON TabCisZam FOR INSERT AS\rRETURN"); },
         ""},
        {"ExtTriggerBezTabulky", [](auto& d) { ExtTrigger(d, "CREATE TRIGGER et_X ON X FOR INSERT").JmenoTabulky = ""; },
         "Neni zadano JmenoTabulky - unita plgExtTrigger (index: 1) !"},
        {"ExtTriggerBezSkriptu", [](auto& d) { ExtTrigger(d, ""); },
         "Neni zadan TriggerSkript - unita plgExtTrigger (index: 1) !"},
        {"ExtTriggerZacatekRozlisujeVelikost",
         [](auto& d) { ExtTrigger(d, "create trigger et_TabCisZam ON TabCisZam FOR INSERT"); },
         "Trigger musi zacinat CREATE TRIGGER et_TabCisZam - unita plgExtTrigger (index: 1) !"},
        {"ExtTriggerBezON", [](auto& d) { ExtTrigger(d, "CREATE TRIGGER et_TabCisZam FOR INSERT"); },
         "Chybna definice triggeru (chybi ON) - unita plgExtTrigger (index: 1) !"},
        {"ExtTriggerBezFOR", [](auto& d) { ExtTrigger(d, "CREATE TRIGGER et_TabCisZam ON TabCisZam AFTER INSERT"); },
         "Chybna definice triggeru (chybi FOR) - unita plgExtTrigger (index: 1) !"},
        {"ExtTriggerJinaTabulka", [](auto& d) { ExtTrigger(d, "CREATE TRIGGER et_TabCisZam ON TabKmenZbozi FOR INSERT"); },
         "Chybna definice triggeru (jina tabulka) - unita plgExtTrigger (index: 1) !"},
        // ---- relations
        {"VazbaNulta", [](auto& d) { d.Vazby[0].GUIDVazby = G1; },
         "První vazba (s indexem 0) musí zůstat nedefinována - unita plgVazby !"},
        {"VazbaBezGUID", [](auto& d) { d.Vazby[3].GUIDVazby = ""; },
         "Vazba (pořadí 3) - není zadáno GUIDVazby - unita plgVazby !"},
        {"VazbaStejnyNazevVHeliosu", [](auto& d) { d.Vazby[2].GUIDVazby = "{75c9968b6fb848b1a18cb391af41eba1}"; },
         "Duplicitní název vazby '{75c9968b6fb848b1a18cb391af41eba1}' - unita plgVazby !"},
        {"VazbaBezLeveStrany", [](auto& d) { d.Vazby[2].TabLStr = ""; },
         "Vazba '" + G2 + "' - není zadána TabLStr - unita plgVazby !"},
        {"VazbaBezPraveStrany", [](auto& d) { d.Vazby[2].TabPStr = ""; },
         "Vazba '" + G2 + "' - není zadána TabPStr - unita plgVazby !"},
        {"VazbaNaSebeObaSmery",
         [](auto& d) {
             // Relation 1 has hvw_Rozpis on its left side. Giving the right side the same name in
             // upper case makes it a relation of the browse with itself, which shows that the
             // sides are compared without regard to case.
             auto& v = d.Vazby[1];
             v.TabPStr = "HVW_ROZPIS";
             // The <HT> mark is required in a relation with itself, so it is supplied here. What
             // remains wrong is that both directions are still defined.
             v.Join = "<HT>.IDObdobi=hvw_Rozpis.IDObdobi";
         },
         G1 + " - jeden z typů (TypLP, TypPL) musí být tvZadny!"},
        {"VazbaNaSebeBezHT",
         [](auto& d) {
             // The reverse of the row above: one direction is switched off, but Join keeps its
             // original condition without <HT>. With the same table on both sides, the condition
             // could not tell which side is meant.
             auto& v = d.Vazby[1];
             v.TabPStr = "hvw_Rozpis";
             v.TypPL = tvZadny;
         },
         G1 + " - definice vazby MUSÍ obsahovat specifikátor hlavní tabulky!"},
        {"VazbaNaSebeSHT",
         [](auto& d) {
             // Meets both rules together: a single direction, from left to right, and a condition
             // that marks the main table with <HT>. The row after it shows that the mark is
             // refused when the two sides differ.
             auto& v = d.Vazby[1];
             v.TabPStr = "hvw_Rozpis";
             v.TypLP = tv1N;
             v.TypPL = tvZadny;
             v.Join = "<HT>.IDObdobi=hvw_Rozpis.IDObdobi";
         },
         ""},
        {"VazbaSHTMeziRuznymi", [](auto& d) { d.Vazby[1].Join = "<HT>.IDObdobi=QTabObdobiPlanu.ID"; },
         G1 + " - definice vazby NESMÍ obsahovat specifikátor hlavní tabulky!"},
        {"VazbaBezSystemovehoNazvuLP", [](auto& d) { d.Vazby[1].NazevLPSys = ""; },
         "Vazba '" + G1 + "' - není zadán NazevLPSys - unita plgVazby !"},
        {"VazbaDlouhyNazevLP", [](auto& d) { d.Vazby[1].NazevLPSys = std::string(31, 'a'); },
         "Vazba '" + G1 + "' - příliš dlouhý název NazevLPSys (možno max. 30 znaků) - unita plgVazby !"},
        {"VazbaNazevPLNeniIdentifikator", [](auto& d) { d.Vazby[1].NazevPLSys = "Plán"; },
         "Vazba '" + G1 + "' - NazevPLSys není platný identifikátor - unita plgVazby !"},
        {"VazbaNazevPLBezSmeru", [](auto& d) { d.Vazby[2].NazevPLSys = ""; }, ""},
        {"VazbaBezPodminky", [](auto& d) { d.Vazby[2].Join = ""; },
         "Vazba '" + G2 + "' - není zadána podmínka  - unita plgVazby !"},
        // ---- change scripts
        {"SkriptNulty", [](auto& d) { d.ZmenoveSkripty[0].Skript = "SELECT 1"; },
         "První změnový skript (s indexem 0) musí zůstat nedefinován - unita plgZmeny !"},
        {"SkriptVeVerziPluginu", [](auto& d) { d.ZmenoveSkripty.push_back({0x0000020020210212ULL, "SELECT 1"}); }, ""},
        {"SkriptNadVerziPluginu", [](auto& d) { d.ZmenoveSkripty.push_back({0x0000020020210213ULL, "SELECT 1"}); },
         "Změnový skript 20020210213 má verzi vyšší než je ve plgVerze.INC - unita plgZmeny !"},
        {"SkriptDuplicitni",
         [](auto& d) {
             // Both scripts carry the version 2.0.2020.0101, which is below the plug-in's own, so
             // the upper limit on versions is not what fails. Their texts differ, which shows that
             // the version alone must be unique. The message prints the number in hex without
             // leading zeros.
             d.ZmenoveSkripty.push_back({0x0000020020200101ULL, "SELECT 1"});
             d.ZmenoveSkripty.push_back({0x0000020020200101ULL, "SELECT 2"});
         },
         "Změnové skripty nejsou unikátní 20020200101 - unita plgZmeny !"},
        {"SkriptPrazdny", [](auto& d) { d.ZmenoveSkripty.push_back({0x0000020020200101ULL, " "}); },
         "Změnový skript 20020200101 není definován  - unita plgZmeny !"},
        // ---- stored procedures and user functions
        {"ProceduraNulta", [](auto& d) { d.UlozeneProcedury[0].Text = "CREATE PROC dbo.ep_X AS RETURN"; },
         "První uložená procedura (s indexem 0) musí zůstat nedefinována - unita plgUProc !"},
        {"ProceduraPrazdna", [](auto& d) { d.UlozeneProcedury.push_back({}); },
         "Uložená procedura 1 není definována - unita plgUProc!"},
        {"ProceduraMalymiPismeny", [](auto& d) { d.UlozeneProcedury.push_back({.Text = "create proc dbo.ep_X AS RETURN"}); },
         "Uložená procedura 1 nezačíná CREATE PROC - unita plgUProc!"},
        {"FunkceNulta", [](auto& d) { d.UzivatelskeFunkce[0].Text = "CREATE FUNCTION dbo.ef_X() RETURNS INT"; },
         "První uživatelská funkce (s indexem 0) musí zůstat nedefinována - unita plgFunkce!"},
        {"FunkcePrazdna", [](auto& d) { d.UzivatelskeFunkce.push_back({}); },
         "Uživatelská funkce 1 není definována - unita plgFunkce!"},
        {"FunkceBezMezery", [](auto& d) { d.UzivatelskeFunkce.push_back({.Text = "CREATE FUNCTIONdbo.ef_X()"}); },
         "Uživatelská funkce 1 nezačíná CREATE FUNCTION  - unita plgFunkce!"},
        // ---- preparation: inheritance and columns
        {"DedeniPredekPozdeji", [](auto& d) { T(d, tObdobiPlanu).Predek = tPlanPrace; },
         "Tabulka QTabObdobiPlanu je definovana drive nez jeji predchudce. !"},
        {"DedeniSamaSebe", [](auto& d) { T(d, tPlanPrace).Predek = tPlanPrace; },
         "Tabulka QTabPlanPrace ma predchudce sama sebe. !"},
        {"DedeniStandardnihoID", [](auto& d) { T(d, tPlanPracConfig).Predek = tObdobiPlanu; },
         "Nelze převzít atribut ID (dědící tabulka QTabPlanPracConfig)!"},
        {"AtributBezJmena", [](auto& d) { NovyAtribut(d, {.Typ = taInt}); },
         "Atribut č. 3 musí mít jméno (tabulka:QTabPlanPracConfig) !"},
        {"AtributPodtrzitkoVTabulce", [](auto& d) { NovyAtribut(d, {.JmenoSys = "_Pom", .Typ = taInt}); },
         "Atribut QTabPlanPracConfig._Pom nesmí začínat na znak '_' !"},
        {"AtributPodtrzitkoJenVPrehledu",
         [](auto& d) { NovyAtribut(d, {.JmenoSys = "_Pom", .Typ = taInt, .DalsiVlastnosti = daNeniVDB}); }, ""},
        {"AtributDvePodtrzitka", [](auto& d) { NovyAtribut(d, {.JmenoSys = "Po__m", .Typ = taInt}); },
         "Atribut QTabPlanPracConfig.Po__m nesmí obsahovat kombinaci znaků __ !"},
        {"AtributDlouheJmeno", [](auto& d) { NovyAtribut(d, {.JmenoSys = std::string(128, 'a'), .Typ = taInt}); },
         "QTabPlanPracConfig." + std::string(128, 'a') + " - delka systemoveho nazvu atributu nesmi presahovat 127 !"},
        {"AtributCeskyZnak", [](auto& d) { NovyAtribut(d, {.JmenoSys = "Poznámka", .Typ = taInt}); },
         "QTabPlanPracConfig.Poznámka - systemovy nazev atributu zrejme obsahuje cesky znak nebo mezeru !"},
        {"AtributBezTypu", [](auto& d) { NovyAtribut(d, {.JmenoSys = "X"}); },
         "Atribut QTabPlanPracConfig.X nema definovan typ !"},
        {"AtributSumaTextu",
         [](auto& d) { NovyAtribut(d, {.JmenoSys = "X", .Typ = taNVarChar, .Delka = 10, .Sumovat = true}); },
         "SUMOVAT nemůže být u tohoto typu nastaveno !\r\rQTabPlanPracConfig.X"},
        {"AtributSumaBitu", [](auto& d) { NovyAtribut(d, {.JmenoSys = "X", .Typ = taBoolean, .Sumovat = true}); },
         "SUMOVAT nemůže být u tohoto typu nastaveno !\r\rQTabPlanPracConfig.X"},
        {"AtributBitNull", [](auto& d) { NovyAtribut(d, {.JmenoSys = "X", .Typ = taBoolean, .NULL_ = nNULL}); },
         "Atribut QTabPlanPracConfig.X s typem taBoolean musi byt nNOTNULL - jedna se o chybu Delphi. !"},
        {"AtributPocitanyBitNull",
         [](auto& d) { NovyAtribut(d, {.JmenoSys = "X", .Typ = taBoolean, .NULL_ = nNULL, .Pocitany = "CAST(1 AS BIT)"}); },
         ""},
        {"AtributBezDelky", [](auto& d) { NovyAtribut(d, {.JmenoSys = "X", .Typ = taNVarChar}); },
         "Atribut QTabPlanPracConfig.X nema definovanou delku !"},
        {"AtributDelka255", [](auto& d) { NovyAtribut(d, {.JmenoSys = "X", .Typ = taNVarChar, .Delka = 255}); }, ""},
        {"AtributDelka256", [](auto& d) { NovyAtribut(d, {.JmenoSys = "X", .Typ = taNVarChar, .Delka = 256}); },
         "Atribut X typu [N][VAR]CHAR/[VAR]BINARY nemůže být delší než 255 znaků!"},
        {"AtributDelkaMax", [](auto& d) { NovyAtribut(d, {.JmenoSys = "X", .Typ = taNVarChar, .Delka = -1}); }, ""},
        {"AtributZbytecnaDelka", [](auto& d) { NovyAtribut(d, {.JmenoSys = "X", .Typ = taInt, .Delka = 4}); },
         "Atribut QTabPlanPracConfig.X ma definovanou delku, ale ta se nevyuzije - neni v definici typu vyuzivana. !"},
        {"TabulkaBezID",
         [](auto& d) { T(d, tPlanPracConfig).Atributy.erase(T(d, tPlanPracConfig).Atributy.begin()); },
         "Tabulka QTabPlanPracConfig nemá atribut ID - unita plgTable (4)!"},
        // ---- conversion of constraints
        {"OmezeniDefaultVSeznamu",
         [](auto& d) { T(d, tPlanPrace).Constraints.push_back({.Typ = coDefault, .Atributy = "Mnozstvi", .Vyraz = "0"}); },
         "Tabulka: QTabPlanPrace\rIntegritní omezení typu DEFAULT musí byt definovano primo u atributu (ne v poli "
         "constraints)!"},
        {"OmezeniCheckBezNazvu",
         [](auto& d) { T(d, tPlanPrace).Constraints.push_back({.Typ = coCheck, .Vyraz = "Mnozstvi >= 0"}); },
         "Tabulka: QTabPlanPrace\rIntegritní omezení typu CHECK musí mít název!"},
        {"OmezeniDvaClusteredIndexy",
         [](auto& d) { T(d, tPlanPrace).Constraints.push_back({.Typ = coIndexClustered, .Atributy = "IDZam"}); },
         "Tabulka: QTabPlanPrace\rTabulka nemůže mít více než jeden clustered index (nezapomeň: PRIMARY KEY=clustered "
         "index)!"},
        {"OmezeniCheckBezVyrazu",
         [](auto& d) { T(d, tPlanPrace).Constraints.push_back({.JmenoSys = "CK__QTabPlanPrace__X", .Typ = coCheck}); },
         "Chybne definovano integritni omezeni - neni vyplnena polozka Vyraz!\rTabulka: QTabPlanPrace (coDefault, coCheck)"},
        {"OmezeniCiziKlicBezTabulky",
         [](auto& d) {
             // The own and the foreign columns are filled and only CiziTabulka is left out. One
             // message covers all three fields, so the row proves that the table is among those
             // required.
             T(d, tPlanPrace).Constraints.push_back(
                 {.Typ = coForeignKey, .VlastniAtributy = "IDZam", .CiziAtributy = "ID"});
         },
         "Chybne definovano integritni omezeni - neni vyplneno VlastniAtributy nebo CiziTabulka nebo CiziAtributy!\r"
         "Tabulka: QTabPlanPrace (coForeignKey)"},
        {"OmezeniCiziKlicAtributuBezZavorek", [](auto& d) { T(d, tPlanPrace).Atributy[2].ForeignKey = "TabCisZam"; },
         "Chybne definovano integritni omezeni - neni vyplneno VlastniAtributy nebo CiziTabulka nebo CiziAtributy!\r"
         "Tabulka: QTabPlanPrace (coForeignKey)"},
        {"OmezeniIndexBezAtributu", [](auto& d) { T(d, tPlanPrace).Constraints.push_back({.Typ = coIndex}); },
         "Chybne definovano integritni omezeni - neni vyplnena polozka Atributy!\rTabulka: QTabPlanPrace (coPrimaryKey, "
         "coUnique, coIndex, coIndexClustered)"},
        {"OmezeniNeznamyPrefix",
         [](auto& d) {
             // The message shows the name without the outer spaces, so names are trimmed first.
             // IDX_ is not a prefix the conversion knows; the accepted index names in the rows
             // below begin with IX__.
             T(d, tPlanPrace).Constraints.push_back({.JmenoSys = " IDX_Zam ", .Typ = coIndex, .Atributy = "IDZam"});
         },
         "Tabulka: QTabPlanPrace, Constraint: IDX_Zam\rNesoulad integritních omezení!"},
        {"OmezeniPojmenovanyUnique",
         [](auto& d) { T(d, tPlanPrace).Constraints[0].JmenoSys = "UQ__QTabPlanPrace__X"; },
         "Tabulka: QTabPlanPrace, Constraint: UQ__QTabPlanPrace__X\rIntegritni omezení nesmí mit nadefinováno název - "
         "generuje se automaticky!"},
        {"OmezeniPojmenovanyIndex",
         [](auto& d) {
             // An index may carry a name of its own if the prefix matches its type. This contrasts
             // with the unique constraint in the row above, whose name is generated and must not
             // be given.
             T(d, tPlanPrace).Constraints.push_back(
                 {.JmenoSys = "IX__QTabPlanPrace__Zam", .Typ = coIndex, .Atributy = "IDZam"});
         },
         ""},
        {"OmezeniPrefixBezOhleduNaVelikost",
         [](auto& d) {
             // The same index with a lower-case prefix: unlike the QTab prefix of tables, this one
             // is compared without regard to case.
             T(d, tPlanPrace).Constraints.push_back(
                 {.JmenoSys = "ix__QTabPlanPrace__Zam", .Typ = coIndex, .Atributy = "IDZam"});
         },
         ""},
        // ---- language load
        {"PrehledJmeno50Znaku", [](auto& d) { T(d, tPlanPrace).Jmeno = std::string(50, 'x'); }, ""},
        {"PrehledJmenoTabulkyDelsiNez50", [](auto& d) { T(d, tPlanPrace).Jmeno = std::string(51, 'x'); },
         "Verejne jmeno prehledu nesmi byt delsi jak 50 znaku - unita plgBrowse (hvw_Rozpis)!"},
        {"PrehledVlastniJmenoDelsiNez50", [](auto& d) { d.Browse[bPracovnici].Jmeno = std::string(51, 'x'); },
         "Verejne jmeno prehledu nesmi byt delsi jak 50 znaku - unita plgBrowse (hvw_Pracovnici)!"},
        {"VazbaBezNazvuLP", [](auto& d) { d.Vazby[1].NazevLP = ""; }, "Neni zadan nazev NazevLP - vazba " + G1},
        {"VazbaNazevLPDelsiNez100", [](auto& d) { d.Vazby[1].NazevLP = std::string(101, 'x'); },
         "NazevLP nesmi byt delsi jak 100 znaku - vazba " + G1},
        {"VazbaNazevPLZPrehledu", [](auto& d) { d.Vazby[1].NazevPL = ""; }, ""},
        {"VazbaBezNazvuPL",
         [](auto& d) {
             // An empty NazevPL is not an error by itself, as the row before shows: the name can
             // be taken from the browse on the left side.
             d.Vazby[1].NazevPL = "";
             // TabPrikaz is not one of the plug-in's browses, so there is nothing to take the name
             // from and the missing text is reported.
             d.Vazby[1].TabLStr = "TabPrikaz";
         },
         "Neni zadan nazev NazevPL - vazba " + G1},
        {"VazbaNazevPLDelsiNez100", [](auto& d) { d.Vazby[1].NazevPL = std::string(101, 'x'); },
         "NazevPL nesmi byt delsi jak 100 znaku - vazba " + G1},
    };
    return pripady;
}

// Rows print by name, not as bytes.
void PrintTo(const Pripad& p, std::ostream* os) { *os << p.Nazev; }

// Carries the rows as parameters, so a broken rule shows up as a failed test of its own, under the
// name of its row.
class KontrolaDefinic : public ::testing::TestWithParam<Pripad> {};

TEST_P(KontrolaDefinic, HlasiPresnouChybu) {
    // A new set for each row: the changes are never undone, so a shared set would carry one row's
    // defect into the next.
    TplgDefinice d = plgNoveDefinicePluginu();
    GetParam().Zmena(d);
    // ChybaDefinic takes the set through the checks and the preparation and returns the error
    // text, or "" when it passes. The whole text is compared, including CR and double spaces, so
    // rewording a message means changing its row here.
    EXPECT_EQ(ChybaDefinic(d), GetParam().Chyba);
}

// The last argument names the tests by row instead of by number, so adding a row in the middle
// does not rename the others. GoogleTest stops on a duplicate name or one with characters it does
// not accept.
INSTANTIATE_TEST_SUITE_P(Pravidla, KontrolaDefinic, ::testing::ValuesIn(Pripady()),
                         [](const auto& info) { return std::string(info.param.Nazev); });

// A plain TEST can reuse the name of the parameterised suite because the rows run under the prefix
// Pravidla/. Were the unchanged set to fail, the rows above would prove little, as they rely on
// their own change being the sole defect.
TEST(KontrolaDefinic, VlastniDefinicePluginuProjdou) {
    TplgDefinice d = plgNoveDefinicePluginu();
    EXPECT_EQ(ChybaDefinic(d), "");
    // The two flags show that the set really went through both stages, so the empty text does not
    // merely mean that nothing ran.
    EXPECT_TRUE(d.Zkontrolovano);
    EXPECT_TRUE(d.Pripraveno);
    // The plug-in's own set, the one the run sequence prepares.
    EXPECT_EQ(ChybaZ([] { plgPripravDefinice(); }), "");
}

TEST(KontrolaDefinic, SelfCheckBeziJenJednou) {
    TplgDefinice d = plgNoveDefinicePluginu();
    ASSERT_EQ(ChybaZ([&] { plgPripravDefinice(d); }), "");
    // A defect introduced afterwards is not found again: the check runs once per set.
    d.Soudky[1].Jmeno = "";
    // Passing here does not mean that the set is sound, only that the check was skipped. Code that
    // changes definitions must therefore do so before the first preparation.
    EXPECT_EQ(ChybaZ([&] { plgPripravDefinice(d); }), "");
    // The skipping belongs to plgPripravDefinice. Called directly, plgKontrolaDefinic examines the
    // set again and finds the empty name.
    EXPECT_EQ(ChybaZ([&] { plgKontrolaDefinic(d); }), "Neni zadano Jmeno - unita plgSoudky (index: 1) !");
}

// One GUID is reserved and may not be used for an action. It is given in lower case here and
// reported in upper case, so the comparison ignores case. An ordinary action GUID passes without
// an error.
TEST(KontrolaDefinic, RezervovaneGUIDAkce) {
    EXPECT_EQ(ChybaZ([] { plgKontrolaGUIDAkce("{224bfce4-62a1-4990-b723-fcf5bd14f45d}"); }),
              "GUID akce nemůže být {224BFCE4-62A1-4990-B723-FCF5BD14F45D}!");
    EXPECT_EQ(ChybaZ([] { plgKontrolaGUIDAkce("{ED78002B-2375-462C-A8D5-426BA97EBD45}"); }), "");
}

// A row for the naming checks that take the SQL text itself. They need no definition set, so
// Kontrola has no argument and already contains the call with its script and identifier.
struct PripadInstalace {
    const char* Nazev;
    std::function<void()> Kontrola;
    std::string Chyba;
};

// GoogleTest finds this overload through the namespace of the struct, so it has to stay beside the
// type.
void PrintTo(const PripadInstalace& p, std::ostream* os) { *os << p.Nazev; }

class KontrolaPriInstalaci : public ::testing::TestWithParam<PripadInstalace> {};

// The call happens inside ChybaZ, which turns a thrown error into its text; "" again means that
// the name was accepted.
TEST_P(KontrolaPriInstalaci, HlasiPresnouChybu) { EXPECT_EQ(ChybaZ(GetParam().Kontrola), GetParam().Chyba); }

// Names are normalised before they are judged: brackets go, letters become upper case and DBO is
// added when no schema is given, so "Prepocet" is reported as DBO.PREPOCET. With the identifier
// VOR, procedures starting ep_ or hp_ pass without it, while xp_Prepocet fails and xp_VORPrepocet
// passes. The prefixes are judged by kind of object: et_ is refused for a table's trigger and hf_
// for a function, although hp_ is accepted for a procedure.
INSTANTIATE_TEST_SUITE_P(
    Nazvy, KontrolaPriInstalaci,
    ::testing::Values(
        PripadInstalace{"TriggerTabulky",
                        [] { plgKontrolaTriggeruTabulky("CREATE TRIGGER dbo.tr_QTabPlanPrace ON QTabPlanPrace FOR INSERT"); },
                        ""},
        PripadInstalace{"TriggerTabulkyEt",
                        [] { plgKontrolaTriggeruTabulky("CREATE TRIGGER [dbo].[et_QTabPlanPrace] ON QTabPlanPrace FOR DELETE"); },
                        "ET_QTABPLANPRACE - název triggeru nesmí začínat na \001et_\001 !"},
        PripadInstalace{"ProceduraSpravna",
                        [] { plgKontrolaUlozeneProcedury("CREATE PROCEDURE dbo.ep_VORPrepocet AS RETURN", "VOR"); }, ""},
        PripadInstalace{"ProceduraHeliosuBezIdentifikatoru",
                        [] { plgKontrolaUlozeneProcedury("CREATE PROC hp_Neco AS RETURN", "VOR"); }, ""},
        PripadInstalace{"ProceduraBezPrefixu", [] { plgKontrolaUlozeneProcedury("CREATE PROC Prepocet AS RETURN", ""); },
                        "DBO.PREPOCET - chybí prefix v názvu uložené procedury!"},
        PripadInstalace{"ProceduraEpNepotrebujeIdentifikator",
                        [] { plgKontrolaUlozeneProcedury("CREATE PROC [dbo].[ep_Prepocet] AS RETURN", "VOR"); }, ""},
        PripadInstalace{"ProceduraSIdentifikatorem",
                        [] { plgKontrolaUlozeneProcedury("CREATE PROC dbo.xp_VORPrepocet AS RETURN", "VOR"); }, ""},
        PripadInstalace{"ProceduraJinyPrefixBezIdentifikatoru",
                        [] { plgKontrolaUlozeneProcedury("CREATE PROC dbo.xp_Prepocet AS RETURN", "VOR"); },
                        "DBO.XP_PREPOCET - chybí identifikátor 'VOR' v názvu uložené procedury!"},
        PripadInstalace{"FunkceBezPrefixu",
                        [] { plgKontrolaUzivatelskeFunkce("CREATE FUNCTION Soucet(@a INT) RETURNS INT", ""); },
                        "DBO.SOUCET - chybí prefix v názvu uživatelské funkce!"},
        PripadInstalace{"FunkceHf",
                        [] { plgKontrolaUzivatelskeFunkce("CREATE FUNCTION dbo.hf_Soucet(@a INT) RETURNS INT", ""); },
                        "DBO.HF_SOUCET - uživatelská funkce nesmí začínat prefixem 'hf_'!"}),
    [](const auto& info) { return std::string(info.param.Nazev); });

}  // namespace
}  // namespace plg
