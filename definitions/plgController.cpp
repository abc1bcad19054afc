/*
 * Checks the plugin's definitions and stops the program with a message at the first mistake.
 * plgKontrolaDefinic walks the whole definition set group by group: messages, tables, drawers,
 * browses, external actions, attributes and triggers, relations, change scripts and routines. The
 * remaining public checks take a single table, attribute, constraint, relation or script, and
 * their callers run them during preparation, language load and installation. Apart from messages,
 * the groups keep index 0 as an undefined entry, so their loops start at 1. Every failure goes
 * through plgChyba, and the code after a check counts on that check having passed.
 */
#include "definitions/plgController.h"

#include <algorithm>

#include "base/plgFormat.h"
#include "base/plgGuid.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "definitions/plgDefinice.h"
#include "platform/plgService.h"
#include "platform/plgShell.h"

namespace plg {

// Callers treat this as a call that does not come back. KontrolaTabulek, for example, dereferences
// the table pointer right after reporting that it is null, so turning this into a plain warning
// would require an early exit after each failed check.
void plgChyba(const std::string& text) {
    platform::Service<platform::Shell>().MessageBox("Chyba", text);
    platform::EndProcess(1);
}

// View names, external attributes, relation names and table attributes are all tested through this
// one function, so a change to the rule reaches all of them at once.
bool plgJePlatnyIdentifikator(const std::string& text) { return plgJeProstyIdentifikator(text); }

namespace {

// Names seen so far in one group, compared ignoring case.
class Seznam {
public:
    // A linear scan, so filling a list takes quadratic time, which is acceptable for hand-written
    // definitions. "TabX" and "TABX" count as the same name.
    bool Obsahuje(const std::string& s) const {
        return std::any_of(jmena_.begin(), jmena_.end(), [&](const std::string& j) { return SameText(j, s); });
    }
    // Adds the name; false when it was there already.
    bool Pridej(const std::string& s) {
        // A refused name leaves the list as it was, so callers can test and register in a single
        // call.
        if (Obsahuje(s)) return false;
        jmena_.push_back(s);
        return true;
    }

private:
    std::vector<std::string> jmena_;
};

// A text made up of blanks counts as empty, which a plain empty() would let through.
bool Prazdny(const std::string& s) { return Trim(s).empty(); }

// The host knows a relation as "Vudv" + its GUID without braces and dashes.
std::string JmenoVazbyVHeliosu(const std::string& guid) {
    // "{AB12-34}" becomes "VudvAB1234". Letter case is kept here; it is Seznam that ignores it
    // when names are compared.
    std::string s = "Vudv";
    for (char c : guid)
        if (c != '{' && c != '}' && c != '-') s += c;
    return s;
}

// The action GUID rule, shared by browses and external actions.
void KontrolaGUIDAkce(const std::string& unita, const std::string& pole, const std::string& polozka, bool maTridu,
                      const std::string& guid, Seznam& videne) {
    // An action without a GUID is simply not offered for checking, so an empty value passes. The
    // list of seen GUIDs belongs to the caller, which means uniqueness holds within the group that
    // shares the list.
    if (guid.empty()) return;
    if (!maTridu)
        plgChyba(Format("Je definovana akce %s, ale neni definovan DMAkceClass - unita %s (%s)!", {pole, unita, polozka}));
    if (!videne.Pridej(guid)) plgChyba(Format("Duplicitni %s - unita %s (%s)!", {pole, unita, polozka}));
    // 38 characters are 32 hexadecimal digits, 4 dashes and 2 braces. The length test insists on
    // the braced form whatever other spellings the parser may accept.
    if (guid.size() != 38 || !TGUID::Parse(guid)) {
        const std::string chyba = Format("'%s' is not a valid GUID value", {guid});
        plgChyba(Format("Chybne GUID %s - unita %s (%s) !\r%s", {pole, unita, polozka, chyba}));
    }
}

// Messages are the one group whose index 0 is a real entry, so the loop starts there and SelfIdent
// must equal the position from 0 on. Numbers start at 5000000 and may not repeat. A GUID is
// optional, but one that is given must be unique.
void KontrolaHlasek(const TplgDefinice& d) {
    std::vector<uint32_t> cisla;
    Seznam guidy;
    for (size_t i = 0; i < d.Hlasky.size(); ++i) {
        const TplgHlaska& h = d.Hlasky[i];
        const std::string text = h.H ? h.H : "";
        if (h.SelfIdent != i)
            plgChyba(Format("Hláška \"%s\" (pozice %d) v plgHlasky.GplgHlasky - nesedí self-check !", {text, i}));
        if (h.W < 5000000) plgChyba(Format("Hláška nesmí mít číslo menší jak 5000000 !\r\"%s\" v plgHlasky.GplgHlasky !", {text}));
        if (std::find(cisla.begin(), cisla.end(), h.W) != cisla.end())
            plgChyba(Format("Duplicitní W - hláška \"%s\" (W=%u) v plgHlasky.GplgHlasky !", {text, h.W}));
        cisla.push_back(h.W);
        const std::string guid = h.GUID ? h.GUID : "";
        if (!guid.empty() && !guidy.Pridej(guid))
            plgChyba(Format("Duplicitní GUID - hláška \"%s\" (W=%u) v plgHlasky.GplgHlasky !", {text, h.W}));
    }
}

// SelfIdent must equal the table's position because other definitions name a table by its enum
// value, which is then used as an index. An entry inserted in the middle without moving the enum
// is caught here.
void KontrolaTabulek(const TplgDefinice& d) {
    const std::string prefix = d.PrefixTabulek + d.Identifikator;
    Seznam jmena;
    for (size_t i = 1; i < d.Tabulky.size(); ++i) {
        const TplgTabulkaDef* t = d.Tabulka(static_cast<int>(i));
        if (!t) plgChyba(Format("Není definována tabulka - unita plgTable (%d) !", {i}));
        if (t->SelfIdent != i) plgChyba(Format("Nesedí self-check - unita plgTable (%d,%s) !", {i, t->JmenoSys}));
        if (t->JmenoSys.empty()) plgChyba(Format("Není zadáno systémové jméno tabulky - unita plgTable (%d) !", {i}));
        // Names starting with "#", which SQL Server treats as temporary tables, need no prefix.
        // The prefix comparison is case-sensitive, while the duplicate test below ignores case.
        // The name is known to be non-empty at this point, so reading its first character is
        // valid.
        if (t->JmenoSys[0] != '#' && t->JmenoSys.compare(0, prefix.size(), prefix) != 0)
            plgChyba(Format("Systémové jméno tabulky musí začínat '%s' - unita plgTable (%s) !", {prefix, t->JmenoSys}));
        if (!jmena.Pridej(t->JmenoSys)) plgChyba(Format("Duplicitni definice tabulky - unita plgTable (%s) !", {t->JmenoSys}));
    }
}

// A drawer name needs 1 to 40 characters and must differ from the others by more than letter case.
void KontrolaSoudku(const TplgDefinice& d) {
    Seznam jmena;
    for (size_t i = 1; i < d.Soudky.size(); ++i) {
        const TplgSoudekDef& s = d.Soudky[i];
        if (s.SelfIdent != i) plgChyba(Format("Nesedí self-check - unita plgSoudky (%s) !", {s.Jmeno}));
        if (s.Jmeno.empty()) plgChyba(Format("Neni zadano Jmeno - unita plgSoudky (index: %d) !", {i}));
        if (CharLength(s.Jmeno) > 40) plgChyba(Format("Delka jmena soudku nesmi presahovat %d !", {40}));
        if (!jmena.Pridej(s.Jmeno)) plgChyba(Format("Jmeno soudku musi byt jedinecne - unita plgSoudky (%s) !", {s.Jmeno}));
    }
}

// "hvw_" followed by 32 uppercase hexadecimal digits: a view named by a GUID.
bool JeViewSGUID(const std::string& jmeno) {
    // 36 is the 4 characters of "hvw_" plus 32 digits. Lowercase digits do not qualify, so such a
    // name would have to carry the plugin's prefix instead.
    if (jmeno.size() != 36 || jmeno.compare(0, 4, "hvw_") != 0) return false;
    return std::all_of(jmeno.begin() + 4, jmeno.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// One GUID list serves the new, edit and delete actions of all browses, so the same GUID cannot be
// used for two actions of one browse either.
void KontrolaPrehledu(const TplgDefinice& d) {
    const std::string prefixView = "hvw_" + d.Identifikator;
    Seznam jmena;
    Seznam guidy;
    for (size_t i = 1; i < d.Browse.size(); ++i) {
        const TplgVychoziNastaveniBrowse& b = d.Browse[i];
        const std::string& v = b.JmenoView;
        if (b.SelfIdent != i) plgChyba(Format("Nesedí self-check - unita plgBrowse (%s) !", {v}));
        // A view name passes with either the plugin's prefix or the GUID form, and the length,
        // identifier and uniqueness rules below apply to both.
        if (v.compare(0, prefixView.size(), prefixView) != 0 && !JeViewSGUID(v))
            plgChyba(Format("Systemove jmeno view musi zacinat na '%s' - unita plgBrowse (%s) !", {prefixView, v}));
        if (CharLength(v) > 36)
            plgChyba(Format("Systemove jmeno view nesmi byt delsi jak %d znaku - unita plgBrowse (%s) !", {36, v}));
        // The host writes the name into its own statements as it is.
        if (!plgJePlatnyIdentifikator(v))
            plgChyba(Format("Systemove jmeno view neni platny identifikator - unita plgBrowse (%s) !", {v}));
        if (!jmena.Pridej(v)) plgChyba(Format("Systemove jmeno view musi byt jedinecne - unita plgBrowse (%s) !", {v}));
        if (Prazdny(b.DefiniceView)) plgChyba(Format("Neni zadana definice view  - unita plgBrowse (%s) !", {v}));
        if (Prazdny(b.SELECT)) plgChyba(Format("Neni zadan SELECT pro view  - unita plgBrowse (%s) !", {v}));
        // A child browse has a parent instead of a drawer, and the parent must have a drawer and
        // no parent of its own. Browse 5 may name browse 3 as its parent if 3 sits directly in a
        // drawer. The tests for the browse itself and for a later one come before the lookup, so
        // the index used there is lower than i and therefore inside the array.
        if (b.Predek != bZadny) {
            if (b.Soudek != sdNeniVidet)
                plgChyba(Format("Nelze zadat zaroven soudek a predka - unita plgBrowse (%s) !", {v}));
            if (b.Predek == i) plgChyba(Format("Nelze zadat jako predka sama sebe - unita plgBrowse (%s) !", {v}));
            if (b.Predek > i)
                plgChyba(Format("Prehled %s je definovan drive nez jeho predchudce - unita plgBrowse!", {v}));
            const TplgVychoziNastaveniBrowse& rodic = d.Browse[b.Predek];
            if (rodic.Predek != bZadny) plgChyba(Format("Je povoleno pouze jedno zanoreni - unita plgBrowse (%s) !", {v}));
            if (rodic.Soudek == sdNeniVidet) plgChyba(Format("Predek nema zadan soudek - unita plgBrowse (%s) !", {v}));
        }
        const bool trida = b.DMAkceClass.Prirazena();
        KontrolaGUIDAkce("plgBrowse", "GUID_ActionNew", v, trida, b.GUID_ActionNew, guidy);
        KontrolaGUIDAkce("plgBrowse", "GUID_ActionEdit", v, trida, b.GUID_ActionEdit, guidy);
        KontrolaGUIDAkce("plgBrowse", "GUID_ActionDelete", v, trida, b.GUID_ActionDelete, guidy);
    }
}

void KontrolaExtAkci(const TplgDefinice& d) {
    // A plugin without external actions may leave the array empty. Once it has entries, the first
    // must be the undefined one, recognised by BrowseID 0.
    if (d.ExtAkce.empty()) return;
    if (d.ExtAkce[0].BrowseID != 0)
        plgChyba("První ext.akce (s indexem 0) musí zůstat nedefinována - unita plgExtAkce !");
    std::vector<int32_t> browseIDs;
    Seznam videne;  // GUIDs and module classes together
    for (size_t i = 1; i < d.ExtAkce.size(); ++i) {
        const TplgExtAkceDef& e = d.ExtAkce[i];
        if (e.BrowseID < 1 || e.BrowseID > 99999)
            plgChyba(Format("Chybne zadano BrowseID - unita plgExtAkce (index: %d) !", {i}));
        if (std::find(browseIDs.begin(), browseIDs.end(), e.BrowseID) != browseIDs.end())
            plgChyba(Format("BrowseID musi byt jedinecne - unita plgExtAkce (BID: %d, index: %d) !", {e.BrowseID, i}));
        browseIDs.push_back(e.BrowseID);
        const bool trida = e.DMAkceClass.Prirazena();
        if (!trida) plgChyba(Format("Neni zadano DMAkceClass - unita plgExtAkce (BID: %d, index: %d) !", {e.BrowseID, i}));
        const std::string polozka = Format("BrowseID: %d", {e.BrowseID});
        KontrolaGUIDAkce("plgExtAkce", "GUID_ActionNew", polozka, trida, e.GUID_ActionNew, videne);
        KontrolaGUIDAkce("plgExtAkce", "GUID_ActionEdit", polozka, trida, e.GUID_ActionEdit, videne);
        // A class name may serve one external action only, because it goes into the same list as
        // the GUIDs. The name is added after both GUIDs of the entry have been checked.
        if (!videne.Pridej(e.DMAkceClass.ClassName()))
            plgChyba(Format("DMAkceClass musi byt jedinecne - unita plgExtAkce (BID: %d, index: %d) !", {e.BrowseID, i}));
    }
}

void KontrolaExtAtributu(const TplgDefinice& d) {
    if (d.ExterniAtributy.empty()) return;
    // The undefined entry at index 0 is recognised by its empty table name, and the loop below
    // leaves it out of the remaining rules.
    if (!d.ExterniAtributy[0].JmenoTabulky.empty())
        plgChyba("První ext.atribut (s indexem 0) musí zůstat nedefinován - unita plgExtAttr !");
    Seznam kombinace;
    for (size_t i = 1; i < d.ExterniAtributy.size(); ++i) {
        const TplgExterniAtribut& a = d.ExterniAtributy[i];
        const std::string& tab = a.JmenoTabulky;
        const std::string& jmeno = a.JmenoSys;
        if (tab.empty()) plgChyba(Format("Neni zadano JmenoTabulky - unita plgExtAttr (index: %d) !", {i}));
        if (jmeno.empty()) plgChyba(Format("Neni zadano JmenoSys - unita plgExtAttr (index: %d) !", {i}));
        // Exactly one leading underscore is required: "_Barva" passes, "Barva" and "__Barva" do
        // not. plgKontrolaAtributu forbids the underscore for the plugin's own database columns,
        // so the two sets of names cannot collide.
        if (jmeno[0] != '_' || (jmeno.size() > 1 && jmeno[1] == '_'))
            plgChyba(Format("Chybne zadano JmenoSys (podtrzitka na zacatku) - unita plgExtAttr (index: %d) !", {i}));
        if (CharLength(jmeno) >= 128)
            plgChyba(Format("%s.%s - delka systemoveho nazvu atributu nesmi presahovat %d !", {tab, jmeno, 127}));
        if (!plgJePlatnyIdentifikator(jmeno))
            plgChyba(Format("%s.%s - systemovy nazev atributu zrejme obsahuje cesky znak nebo mezeru!", {tab, jmeno}));
        // The key is table and attribute together, so the same attribute name may be added to two
        // different tables.
        if (!kombinace.Pridej(tab + "." + jmeno))
            plgChyba(Format("Kombinace tabulka/atribut musi byt jedinecna - unita plgExtAttr (index: %d) !", {i}));
        if (a.JmenoVerejne.empty() && a.JmenoVerejneTxt == 0)
            plgChyba(Format("Neni zadano JmenoVerejne - unita plgExtAttr (index: %d) !", {i}));
        // A list of permitted types: a type added to the enum is refused for external attributes
        // until it gets a case here.
        switch (a.Typ) {
            case taInt:
            case taSmallInt:
            case taBoolean:
            case taVarChar:
            case taText:
            case taNVarChar:
            case taNText:
            case taDateTime:
            case taNumeric_19_6:
            case taFloat: break;
            default: plgChyba(Format("Chybne typ atributu - unita plgExtAttr (index: %d) !", {i}));
        }
        if (plgTypSDelkou(a.Typ) && a.Delka == 0)
            plgChyba(Format("Neni zadana Delka atributu - unita plgExtAttr (index: %d) !", {i}));
        switch (a.TypExtAtr) {
            // There is no break after this case because plgChyba ends the process. The cases below
            // decide what ExtEd_Atr or Typ must contain for the chosen kind of editor.
            case eaChyba: plgChyba(Format("Neni zadan TypExtAtr - unita plgExtAttr (index: %d) !", {i}));
            case eaUserDef:
                if (a.ExtEd_Atr.empty())
                    plgChyba(Format("Chybne zadano ExtEd_Atr (chybi skript pro definici uzivatelskeho atributu) - unita "
                                    "plgExtAttr (index: %d) !",
                                    {i}));
                break;
            case eaComboBox:
                if (a.ExtEd_Atr.empty())
                    plgChyba(Format(
                        "Chybne zadano ExtEd_Atr (chybi skript pro naplneni ComboBoxu) - unita plgExtAttr (index: %d) !",
                        {i}));
                break;
            case eaBrowse:
                // Just the presence of a dot is tested; whether the table and the attribute exist
                // is not looked up here.
                if (a.ExtEd_Atr.find('.') == std::string::npos)
                    plgChyba(Format("Chybne zadano ExtEd_Atr (chybi \"Tabulka.Atribut\") - unita plgExtAttr (index: %d) !",
                                    {i}));
                break;
            case eaDateTime:
            case eaTime:
                if (a.Typ != taDateTime)
                    plgChyba(Format("TypExtAtr eaDateTime ci eaTime mohou byt nastaveny pouze pro taDateTime - unita "
                                    "plgExtAttr (index: %d) !",
                                    {i}));
                break;
            case eaFile:
            case eaDirectory:
                if (a.Typ != taNVarChar)
                    plgChyba(Format("TypExtAtr eaFile ci eaDirectory mohou byt nastaveny pouze pro taNVarchar - unita "
                                    "plgExtAttr (index: %d) !",
                                    {i}));
                break;
            case eaCalcEdit:
                // Class 2 of plgTridaTypu stands for the decimal types here, as the message says,
                // so an integer attribute cannot use the calculator editor.
                if (plgTridaTypu(a.Typ) != 2)
                    plgChyba(Format(
                        "TypExtAtr eaCalcEdit muze byt nastaven pouze pro desetinna cisla - unita plgExtAttr (index: %d) !",
                        {i}));
                break;
            case eaNormal:
            case eaMemo:
                // These two editors take no extra setting, so a filled ExtEd_Atr points to a wrong
                // TypExtAtr or a leftover value.
                if (!a.ExtEd_Atr.empty())
                    plgChyba(Format("Chybne zadano ExtEd_Atr (melo by byt prazdne) - unita plgExtAttr (index: %d) !", {i}));
                break;
        }
    }
}

void KontrolaExtTriggeru(const TplgDefinice& d) {
    if (d.ExterniTriggery.empty()) return;
    if (!d.ExterniTriggery[0].JmenoTabulky.empty())
        plgChyba("První ext.trigger (s indexem 0) musí zůstat nedefinován - unita plgExtTrigger !");
    for (size_t i = 1; i < d.ExterniTriggery.size(); ++i) {
        const TplgExterniTrigger& t = d.ExterniTriggery[i];
        if (t.JmenoTabulky.empty()) plgChyba(Format("Neni zadano JmenoTabulky - unita plgExtTrigger (index: %d) !", {i}));
        if (t.TriggerSkript.empty()) plgChyba(Format("Neni zadan TriggerSkript - unita plgExtTrigger (index: %d) !", {i}));
        // The script must start with exactly this text, including letter case and single blanks.
        // The et_ prefix belongs to external triggers; plgKontrolaTriggeruTabulky refuses it for
        // the triggers of the plugin's own tables.
        const std::string zacatek = Format("CREATE TRIGGER et_%s", {t.JmenoTabulky});
        if (t.TriggerSkript.compare(0, zacatek.size(), zacatek) != 0)
            plgChyba(Format("Trigger musi zacinat %s - unita plgExtTrigger (index: %d) !", {zacatek, i}));
        const std::string skript = UpperCase(t.TriggerSkript);
        const size_t on = skript.find(" ON ");
        if (on == std::string::npos)
            plgChyba(Format("Chybna definice triggeru (chybi ON) - unita plgExtTrigger (index: %d) !", {i}));
        // Skips the 4 characters of " ON ". In "CREATE TRIGGER et_TabX ON TabX FOR UPDATE" the
        // match is at 22, so the table name starts at 26, " FOR" is found at 30 and the 4
        // characters between them are TABX, which equals TabX when case is ignored. ON needs a
        // blank on both sides, and a table written with brackets or an owner does not match.
        const size_t za = on + 4;
        const size_t pro = skript.find(" FOR", za);
        if (pro == std::string::npos)
            plgChyba(Format("Chybna definice triggeru (chybi FOR) - unita plgExtTrigger (index: %d) !", {i}));
        if (!SameText(Trim(skript.substr(za, pro - za)), t.JmenoTabulky))
            plgChyba(Format("Chybna definice triggeru (jina tabulka) - unita plgExtTrigger (index: %d) !", {i}));
    }
}

void KontrolaNazvuSmeru(const TplgVztahDef& v, TplgTypVztahu typ, const std::string& nazevSys, const char* pole) {
    // A relation can be defined in one direction alone; the unused direction needs no name and is
    // not checked further.
    if (typ == tvZadny) return;
    if (nazevSys.empty())
        plgChyba(Format("Vazba '%s' - není zadán %s - unita plgVazby !", {v.GUIDVazby, pole}));
    if (CharLength(nazevSys) > 30)
        plgChyba(Format("Vazba '%s' - příliš dlouhý název %s (možno max. %d znaků) - unita plgVazby !",
                        {v.GUIDVazby, pole, 30}));
    if (!plgJePlatnyIdentifikator(nazevSys))
        plgChyba(Format("Vazba '%s' - %s není platný identifikátor - unita plgVazby !", {v.GUIDVazby, pole}));
}

void KontrolaVazeb(const TplgDefinice& d) {
    if (d.Vazby.empty()) return;
    if (!Prazdny(d.Vazby[0].GUIDVazby))
        plgChyba("První vazba (s indexem 0) musí zůstat nedefinována - unita plgVazby !");
    Seznam nazvy;
    for (size_t i = 1; i < d.Vazby.size(); ++i) {
        const TplgVztahDef& v = d.Vazby[i];
        if (v.GUIDVazby.empty())
            plgChyba(Format("Vazba (pořadí %d) - není zadáno GUIDVazby - unita plgVazby !", {i}));
        // The host's form of the name is compared, not the GUID as written, so two GUIDs that
        // differ just in braces, dashes or letter case count as duplicates.
        if (!nazvy.Pridej(JmenoVazbyVHeliosu(v.GUIDVazby)))
            plgChyba(Format("Duplicitní název vazby '%s' - unita plgVazby !", {v.GUIDVazby}));
        if (v.TabLStr.empty()) plgChyba(Format("Vazba '%s' - není zadána TabLStr - unita plgVazby !", {v.GUIDVazby}));
        if (v.TabPStr.empty()) plgChyba(Format("Vazba '%s' - není zadána TabPStr - unita plgVazby !", {v.GUIDVazby}));
        const bool hlavniTabulka = v.Join.find("<HT>") != std::string::npos;
        // When a table is related to itself, both sides have the same name, so the condition must
        // mark the main table with <HT> and at most one direction may be in use. Between two
        // different tables the marker is refused. An empty condition on a self-relation is
        // therefore reported here as a missing marker, before the general test for an empty Join
        // is reached.
        if (SameText(v.TabLStr, v.TabPStr)) {
            if (v.TypLP != tvZadny && v.TypPL != tvZadny)
                plgChyba(Format("%s - jeden z typů (TypLP, TypPL) musí být tvZadny!", {v.GUIDVazby}));
            if (!hlavniTabulka)
                plgChyba(Format("%s - definice vazby MUSÍ obsahovat specifikátor hlavní tabulky!", {v.GUIDVazby}));
        } else if (hlavniTabulka) {
            plgChyba(Format("%s - definice vazby NESMÍ obsahovat specifikátor hlavní tabulky!", {v.GUIDVazby}));
        }
        KontrolaNazvuSmeru(v, v.TypLP, v.NazevLPSys, "NazevLPSys");
        KontrolaNazvuSmeru(v, v.TypPL, v.NazevPLSys, "NazevPLSys");
        if (v.Join.empty()) plgChyba(Format("Vazba '%s' - není zadána podmínka  - unita plgVazby !", {v.GUIDVazby}));
    }
}

// PlatiOd is compared as a plain number. The scripts may stand in any order, but two may not share
// a version, and none may be newer than VerzePluginu, so adding a script for a new version means
// raising the plugin version too. Equality with the plugin version is allowed.
void KontrolaZmenovychSkriptu(const TplgDefinice& d) {
    if (d.ZmenoveSkripty.empty()) return;
    if (!Prazdny(d.ZmenoveSkripty[0].Skript))
        plgChyba("První změnový skript (s indexem 0) musí zůstat nedefinován - unita plgZmeny !");
    std::vector<uint64_t> verze;
    for (size_t i = 1; i < d.ZmenoveSkripty.size(); ++i) {
        const TplgZmenovySkript& z = d.ZmenoveSkripty[i];
        if (std::find(verze.begin(), verze.end(), z.PlatiOd) != verze.end())
            plgChyba(Format("Změnové skripty nejsou unikátní %x - unita plgZmeny !", {z.PlatiOd}));
        verze.push_back(z.PlatiOd);
        if (z.PlatiOd > d.VerzePluginu)
            plgChyba(Format("Změnový skript %x má verzi vyšší než je ve plgVerze.INC - unita plgZmeny !", {z.PlatiOd}));
        if (Prazdny(z.Skript)) plgChyba(Format("Změnový skript %x není definován  - unita plgZmeny !", {z.PlatiOd}));
    }
}

template <class T>
void KontrolaTextu(const std::vector<T>& pole, const char* prvni, const char* nedefinovano, const char* zacatek,
                   const char* nezacina) {
    if (pole.empty()) return;
    if (!Prazdny(pole[0].Text)) plgChyba(prvni);
    // The start is compared exactly, with no leading blanks and in upper case. "CREATE PROC" has
    // no trailing blank, so it also admits "CREATE PROCEDURE", while "CREATE FUNCTION " includes
    // the blank. The blank-text test comes first so that an undefined entry gets its own message.
    const std::string z = zacatek;
    for (size_t i = 1; i < pole.size(); ++i) {
        if (Prazdny(pole[i].Text)) plgChyba(Format(nedefinovano, {i}));
        if (pole[i].Text.compare(0, z.size(), z) != 0) plgChyba(Format(nezacina, {i}));
    }
}

}  // namespace

// Since the first mistake ends the process, one run reports one error, and several mistakes need
// several runs. These checks look at the definitions as written; rules on inherited attributes,
// constraints and routine names are left to the separate functions below.
void plgKontrolaDefinic(const TplgDefinice& d) {
    KontrolaHlasek(d);
    KontrolaTabulek(d);
    KontrolaSoudku(d);
    KontrolaPrehledu(d);
    KontrolaExtAkci(d);
    KontrolaExtAtributu(d);
    KontrolaExtTriggeru(d);
    KontrolaVazeb(d);
    KontrolaZmenovychSkriptu(d);
    KontrolaTextu(d.UlozeneProcedury, "První uložená procedura (s indexem 0) musí zůstat nedefinována - unita plgUProc !",
                  "Uložená procedura %d není definována - unita plgUProc!", "CREATE PROC",
                  "Uložená procedura %d nezačíná CREATE PROC - unita plgUProc!");
    KontrolaTextu(d.UzivatelskeFunkce, "První uživatelská funkce (s indexem 0) musí zůstat nedefinována - unita plgFunkce!",
                  "Uživatelská funkce %d není definována - unita plgFunkce!", "CREATE FUNCTION ",
                  "Uživatelská funkce %d nezačíná CREATE FUNCTION  - unita plgFunkce!");
}

void plgKontrolaDefinic() { plgKontrolaDefinic(plgDefinice()); }

// ---------------------------------------------------------------- preparation

void plgKontrolaPredka(const TplgTabulkaDef& tabulka, int clen) {
    // clen is the table's own index. An ancestor must have a lower index, so table 3 may inherit
    // from table 2 but not from 3 or 5. This also rules out cycles, and a pass through the tables
    // in index order meets the ancestor first.
    if (tabulka.Predek == tZadna) return;
    if (tabulka.Predek == clen) plgChyba(Format("Tabulka %s ma predchudce sama sebe. !", {tabulka.JmenoSys}));
    if (tabulka.Predek > clen)
        plgChyba(Format("Tabulka %s je definovana drive nez jeji predchudce. !", {tabulka.JmenoSys}));
}

// Meant to be called for an attribute about to be taken over from an ancestor. The two names are
// refused in any letter case, so an inheriting table has to get them in another way.
void plgKontrolaDedenehoAtributu(const TplgTabulkaDef& tabulka, const std::string& jmenoAtributu) {
    if (SameText(jmenoAtributu, "ID") || SameText(jmenoAtributu, "BlokovaniEditoru"))
        plgChyba(Format("Nelze převzít atribut %s (dědící tabulka %s)!", {jmenoAtributu, tabulka.JmenoSys}));
}

// Entries defined through UTyp have no JmenoSys in the table definitions, so their names must be
// filled in before this check runs. poradi serves just to identify a nameless attribute in the
// message.
void plgKontrolaAtributu(const TplgTabulkaDef& tabulka, const TplgAtributTabulky& a, int poradi) {
    const std::string& tab = tabulka.JmenoSys;
    const std::string& jmeno = a.JmenoSys;
    if (jmeno.empty()) plgChyba(Format("Atribut č. %d musí mít jméno (tabulka:%s) !", {poradi, tab}));
    // The leading underscore is reserved for external attributes, which must have it. An attribute
    // flagged daNeniVDB creates no column and is exempt.
    if (jmeno[0] == '_' && !(a.DalsiVlastnosti & daNeniVDB))
        plgChyba(Format("Atribut %s.%s nesmí začínat na znak '_' !", {tab, jmeno}));
    if (jmeno.find("__") != std::string::npos)
        plgChyba(Format("Atribut %s.%s nesmí obsahovat kombinaci znaků __ !", {tab, jmeno}));
    if (CharLength(jmeno) >= 128)
        plgChyba(Format("%s.%s - delka systemoveho nazvu atributu nesmi presahovat %d !", {tab, jmeno, 127}));
    if (!plgJePlatnyIdentifikator(jmeno))
        plgChyba(Format("%s.%s - systemovy nazev atributu zrejme obsahuje cesky znak nebo mezeru !", {tab, jmeno}));
    if (a.Typ == taBlbe) plgChyba(Format("Atribut %s.%s nema definovan typ !", {tab, jmeno}));
    if (a.Sumovat && !plgJeCiselnyTyp(a.Typ))
        plgChyba(Format("SUMOVAT nemůže být u tohoto typu nastaveno !\r\r%s.%s", {tab, jmeno}));
    // A computed attribute, one with Pocitany filled, may be a nullable boolean; a stored one may
    // not.
    if (a.Typ == taBoolean && a.Pocitany.empty() && a.NULL_ == nNULL)
        plgChyba(Format("Atribut %s.%s s typem taBoolean musi byt nNOTNULL - jedna se o chybu Delphi. !", {tab, jmeno}));
    // Types with a length take 1 to 255. For the others a non-zero length is an error, not a value
    // to ignore, so changing an attribute from taNVarChar to taInt means removing Delka as well.
    if (plgTypSDelkou(a.Typ)) {
        if (a.Delka == 0) plgChyba(Format("Atribut %s.%s nema definovanou delku !", {tab, jmeno}));
        if (a.Delka >= 256)
            plgChyba(Format("Atribut %s typu [N][VAR]CHAR/[VAR]BINARY nemůže být delší než %d znaků!", {jmeno, 255}));
    } else if (a.Delka != 0) {
        plgChyba(Format("Atribut %s.%s ma definovanou delku, ale ta se nevyuzije - neni v definici typu vyuzivana. !",
                        {tab, jmeno}));
    }
}

// Looks for the name ID in any letter case. Tables that get ID from a UTyp entry pass only after
// that entry has received its name, so the check belongs after the attributes are prepared.
// QTabPracovnici skips it through dtBezID.
void plgKontrolaIDTabulky(const TplgTabulkaDef& tabulka, int clen) {
    if (tabulka.DalsiVlastnosti & dtBezID) return;
    for (const auto& a : tabulka.Atributy)
        if (SameText(a.JmenoSys, "ID")) return;
    plgChyba(Format("Tabulka %s nemá atribut ID - unita plgTable (%d)!", {tabulka.JmenoSys, clen}));
}

// A default value belongs to its attribute. coDefault still appears in plgKontrolaConstraint,
// where it must have Vyraz filled.
void plgKontrolaVlastnichConstraints(const TplgTabulkaDef& tabulka) {
    for (const auto& c : tabulka.Constraints)
        if (c.Typ == coDefault)
            plgChyba(Format("Tabulka: %s\rIntegritní omezení typu DEFAULT musí byt definovano primo u atributu (ne v poli "
                            "constraints)!",
                            {tabulka.JmenoSys}));
}

// bylClustered carries state between calls: the caller sets it to false before a table's first
// constraint and passes the same variable for the rest. A primary key counts as clustered, so a
// primary key followed by coIndexClustered fails on the second call. Reusing the variable for
// another table without resetting it would report a false conflict.
void plgKontrolaConstraint(const TplgTabulkaDef& tabulka, const TplgConstraintTabulky& c, bool& bylClustered) {
    const std::string& tab = tabulka.JmenoSys;
    if (c.Typ == coCheck && c.JmenoSys.empty())
        plgChyba(Format("Tabulka: %s\rIntegritní omezení typu CHECK musí mít název!", {tab}));
    if (c.Typ == coPrimaryKey || c.Typ == coIndexClustered) {
        if (bylClustered)
            plgChyba(Format("Tabulka: %s\rTabulka nemůže mít více než jeden clustered index (nezapomeň: PRIMARY "
                            "KEY=clustered index)!",
                            {tab}));
        bylClustered = true;
    }
    if ((c.Typ == coCheck || c.Typ == coDefault) && c.Vyraz.empty())
        plgChyba(Format(
            "Chybne definovano integritni omezeni - neni vyplnena polozka Vyraz!\rTabulka: %s (coDefault, coCheck)", {tab}));
    if (c.Typ == coForeignKey && (c.VlastniAtributy.empty() || c.CiziTabulka.empty() || c.CiziAtributy.empty()))
        plgChyba(Format("Chybne definovano integritni omezeni - neni vyplneno VlastniAtributy nebo CiziTabulka nebo "
                        "CiziAtributy!\rTabulka: %s (coForeignKey)",
                        {tab}));
    if ((c.Typ == coPrimaryKey || c.Typ == coUnique || c.Typ == coIndex || c.Typ == coIndexClustered) &&
        c.Atributy.empty())
        plgChyba(Format("Chybne definovano integritni omezeni - neni vyplnena polozka Atributy!\rTabulka: %s "
                        "(coPrimaryKey, coUnique, coIndex, coIndexClustered)",
                        {tab}));
    // An unnamed constraint has passed every rule at this point, because a check constraint
    // without a name was already refused at the top.
    if (c.JmenoSys.empty()) return;
    static const char* const prefixy[] = {"PK__", "UQ__", "CK__", "FK__", "DF__", "IX__", "IC__"};
    const bool znamyPrefix = std::any_of(std::begin(prefixy), std::end(prefixy),
                                         [&](const char* p) { return StartsText(p, c.JmenoSys); });
    if (!znamyPrefix)
        plgChyba(Format("Tabulka: %s, Constraint: %s\rNesoulad integritních omezení!", {tab, c.JmenoSys}));
    // Primary keys, unique constraints and foreign keys must come without a name, even one with a
    // known prefix. Names are thus left to checks, defaults and indexes.
    if (c.Typ == coPrimaryKey || c.Typ == coUnique || c.Typ == coForeignKey)
        plgChyba(Format("Tabulka: %s, Constraint: %s\rIntegritni omezení nesmí mit nadefinováno název - generuje se "
                        "automaticky!",
                        {tab, c.JmenoSys}));
}

// ---------------------------------------------------------------- language load

void plgKontrolaJmenaPrehledu(const TplgVychoziNastaveniBrowse& b) {
    // The public name is checked apart from the view name because it comes with the language; the
    // view name appears in the message just to identify the browse.
    if (CharLength(b.Jmeno) > 50)
        plgChyba(Format("Verejne jmeno prehledu nesmi byt delsi jak %d znaku - unita plgBrowse (%s)!", {50, b.JmenoView}));
}

// The public counterpart of KontrolaNazvuSmeru, with a limit of 100 characters. A name is required
// for a direction in use, but the length limit applies to an unused direction as well.
void plgKontrolaVazby(const TplgVztahDef& v) {
    if (v.TypLP != tvZadny && v.NazevLP.empty()) plgChyba(Format("Neni zadan nazev NazevLP - vazba %s", {v.GUIDVazby}));
    if (CharLength(v.NazevLP) > 100)
        plgChyba(Format("NazevLP nesmi byt delsi jak %d znaku - vazba %s", {100, v.GUIDVazby}));
    if (v.TypPL != tvZadny && v.NazevPL.empty()) plgChyba(Format("Neni zadan nazev NazevPL - vazba %s", {v.GUIDVazby}));
    if (CharLength(v.NazevPL) > 100)
        plgChyba(Format("NazevPL nesmi byt delsi jak %d znaku - vazba %s", {100, v.GUIDVazby}));
}

// ---------------------------------------------------------------- installation

namespace {

bool Mezera(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The object name after a keyword of an upper-cased CREATE statement: the
// rest of the keyword ("PROC" also covers "PROCEDURE") and blanks are
// skipped, the name runs to the next blank or "(", brackets are dropped.
std::string JmenoZaKlicovymSlovem(const std::string& upper, const std::string& slovo) {
    // Takes the first occurrence of the word, so the text ahead of the name must not contain it.
    // From "CREATE PROCEDURE [dbo].[hp_Uloz] @ID INT" and "PROC" the loops skip "EDURE" and the
    // blank and return "DBO.HP_ULOZ". The input must already be in upper case, or the rest of the
    // keyword would not be skipped.
    size_t p = upper.find(slovo);
    // An empty result is not an error here. KontrolaJmenaRutiny turns it into "DBO.", finds no
    // underscore and reports a missing prefix.
    if (p == std::string::npos) return "";
    p += slovo.size();
    while (p < upper.size() && upper[p] >= 'A' && upper[p] <= 'Z') ++p;
    while (p < upper.size() && Mezera(upper[p])) ++p;
    std::string jmeno;
    for (; p < upper.size() && !Mezera(upper[p]) && upper[p] != '('; ++p)
        if (upper[p] != '[' && upper[p] != ']') jmeno += upper[p];
    return jmeno;
}

// Splits the name at its first underscore into owner with prefix and the rest. For
// "dbo.hfx_PlanNorma" and the identifier "Plan" the underscore is at 7, cast is "DBO.HFX_" and the
// next 4 characters are PLAN, which matches when case is ignored. The message parts come from the
// caller, so procedures and functions share the same steps.
void KontrolaJmenaRutiny(const std::string& text, const std::string& identifikator, const char* slovo,
                         const char* bezPrefixu, const char* bezVlastnika, const char* bezIdentifikatoru,
                         bool zakazatHf) {
    std::string jmeno = JmenoZaKlicovymSlovem(UpperCase(text), slovo);
    // A name written without an owner gets DBO. in front, so "hp_Uloz" and "dbo.hp_Uloz" give the
    // same cast and are judged alike.
    if (!StartsText("dbo.", jmeno)) jmeno = "DBO." + jmeno;
    const size_t podtrzitko = jmeno.find('_');
    if (podtrzitko == std::string::npos) plgChyba(jmeno + bezPrefixu);
    const std::string cast = jmeno.substr(0, podtrzitko + 1);
    if (!StartsText("DBO.", cast)) plgChyba(jmeno + bezVlastnika);
    // The prefixes hp_ and ep_ need no identifier after them, and an empty identifier switches the
    // rule off. Other prefixes must be followed directly by the identifier.
    if (!identifikator.empty() && !SameText(cast, "dbo.hp_") && !SameText(cast, "dbo.ep_") &&
        !SameText(jmeno.substr(cast.size(), identifikator.size()), identifikator))
        plgChyba(jmeno + Format(bezIdentifikatoru, {identifikator}));
    // The hf_ prefix is not among the exceptions above, so a function that uses it must pass the
    // identifier rule before it gets this message.
    if (zakazatHf && SameText(cast, "dbo.hf_")) plgChyba(jmeno + " - uživatelská funkce nesmí začínat prefixem 'hf_'!");
}

}  // namespace

// A table without a trigger passes. The name has lost its brackets and is in upper case, so
// [dbo].[et_X] and ET_X both end up as "ET_X" and are refused, which keeps the prefix free for
// external triggers.
void plgKontrolaTriggeruTabulky(const std::string& definiceTriggeru) {
    if (Prazdny(definiceTriggeru)) return;
    std::string jmeno = JmenoZaKlicovymSlovem(UpperCase(definiceTriggeru), "TRIGGER");
    if (jmeno.compare(0, 4, "DBO.") == 0) jmeno.erase(0, 4);
    if (jmeno.compare(0, 3, "ET_") == 0) plgChyba(jmeno + " - název triggeru nesmí začínat na \001et_\001 !");
}

// Passes false for the last argument because the ban on hf_ concerns functions.
void plgKontrolaUlozeneProcedury(const std::string& text, const std::string& identifikator) {
    KontrolaJmenaRutiny(text, identifikator, "PROC", " - chybí prefix v názvu uložené procedury!",
                        " - uložená procedura musí mít vlastníka 'dbo.'!",
                        " - chybí identifikátor '%s' v názvu uložené procedury!", false);
}

// The word is searched in an upper-cased copy, so the spelling of the keyword does not matter
// here, although KontrolaTextu demands upper case in the definitions.
void plgKontrolaUzivatelskeFunkce(const std::string& text, const std::string& identifikator) {
    KontrolaJmenaRutiny(text, identifikator, "FUNCTION", " - chybí prefix v názvu uživatelské funkce!",
                        " - uživatelská funkce musí mít vlastníka 'dbo.'!",
                        " - chybí identifikátor '%s' v názvu uživatelské funkce!", true);
}

// Letter case is ignored in the comparison. An empty or malformed GUID is not judged here;
// KontrolaGUIDAkce tests the form.
void plgKontrolaGUIDAkce(const std::string& guid) {
    if (SameText(guid, kRezervovaneGUIDAkce))
        plgChyba(Format("GUID akce nemůže být %s!", {kRezervovaneGUIDAkce}));
}

}  // namespace plg
