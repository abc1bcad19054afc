/*
 * Answers questions about the active definition set: tables, browses and columns are found by
 * member or by name, and what is found feeds the SQL batch that deletes a record or the query for
 * a browse's host number. The look-ups build on one another, a dotted name going through the table
 * name to plgAtribut. Table, browse and column results are pointers into the set, not copies, so a
 * change made through one shows everywhere. A column pointer lasts only until its table's Atributy
 * is replaced or grows.
 */
#include "definitions/plgDefinice.h"

#include <algorithm>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "core/plgHlasky.h"

namespace plg {

TplgTabulkaDef* plgDefTabulky(TplgTabulka t) { return plgDefinice().Tabulka(t); }

std::string plgJmenoTabulky(TplgTabulka t) {
    const TplgTabulkaDef* def = plgDefTabulky(t);
    return def ? def->JmenoSys : std::string();
}

TplgTabulka plgTabulkaPodleJmena(std::string_view jmeno) {
    const std::string hledane = Trim(jmeno);
    if (hledane.empty()) return tZadna;
    TplgDefinice& d = plgDefinice();
    // Member 0 is skipped, and a member without a definition is passed over, so gaps in the set
    // are allowed.
    for (size_t i = 1; i < d.Tabulky.size(); ++i) {
        const TplgTabulkaDef* t = d.Tabulka(static_cast<int>(i));
        if (t && SameText(t->JmenoSys, hledane)) return static_cast<TplgTabulka>(i);
    }
    return tZadna;
}

TplgVychoziNastaveniBrowse* plgDefPrehledu(TplgBrowse b) {
    TplgDefinice& d = plgDefinice();
    return b < d.Browse.size() ? &d.Browse[b] : nullptr;
}

TplgBrowse plgPrehledPodleView(std::string_view jmenoView) {
    const std::string hledane = Trim(jmenoView);
    if (hledane.empty()) return bZadny;
    const TplgDefinice& d = plgDefinice();
    for (size_t i = 1; i < d.Browse.size(); ++i)
        if (SameText(d.Browse[i].JmenoView, hledane)) return static_cast<TplgBrowse>(i);
    return bZadny;
}

TplgAtributTabulky* plgAtribut(TplgTabulka t, std::string_view jmeno) {
    TplgTabulkaDef* def = plgDefTabulky(t);
    if (!def) return nullptr;
    for (auto& a : def->Atributy)
        if (SameText(a.JmenoSys, jmeno)) return &a;
    return nullptr;
}

TplgAtributTabulky* plgAtributPodleJmena(std::string_view tabulkaTeckaAtribut) {
    const size_t tecka = tabulkaTeckaAtribut.find('.');
    if (tecka == std::string_view::npos) return nullptr;
    const TplgTabulka t = plgTabulkaPodleJmena(tabulkaTeckaAtribut.substr(0, tecka));
    if (t == tZadna) return nullptr;
    // Only the table part gets trimmed on the way; the column part is compared exactly as written
    // after the dot, apart from case.
    return plgAtribut(t, tabulkaTeckaAtribut.substr(tecka + 1));
}

void TplgSetrideneAtributy::Pridej(std::string jmeno, TplgAtributTabulky* atribut) {
    // upper_bound places a repeated name behind its equals, so duplicates keep their order of
    // insertion and IndexOf, which uses lower_bound, returns the earliest. Both searches must use
    // the same CompareText order, or the binary search would miss entries.
    const auto pozice = std::upper_bound(polozky_.begin(), polozky_.end(), jmeno,
                                         [](const std::string& j, const Polozka& p) { return CompareText(j, p.first) < 0; });
    polozky_.insert(pozice, {std::move(jmeno), atribut});
}

int TplgSetrideneAtributy::IndexOf(std::string_view jmeno) const {
    const auto pozice = std::lower_bound(polozky_.begin(), polozky_.end(), jmeno,
                                         [](const Polozka& p, std::string_view j) { return CompareText(p.first, j) < 0; });
    if (pozice == polozky_.end() || CompareText(pozice->first, jmeno) != 0) return -1;
    return static_cast<int>(pozice - polozky_.begin());
}

TplgAtributTabulky* TplgSetrideneAtributy::Najdi(std::string_view jmeno) const {
    const int i = IndexOf(jmeno);
    return i < 0 ? nullptr : Objects(i);
}

TplgSetrideneAtributy plgSetrideneAtributy(TplgTabulka t) {
    TplgSetrideneAtributy seznam;
    // The list holds pointers to the table's own columns, so build it after the inheritance step,
    // which replaces the Atributy vector.
    if (TplgTabulkaDef* def = plgDefTabulky(t))
        for (auto& a : def->Atributy) seznam.Pridej(a.JmenoSys, &a);
    return seznam;
}

int plgTridaTypu(TplgTypAtributu t) {
    // The ranges rely on the order of the enum members: a type inserted between taNumeric_4_2 and
    // taFloat becomes class 2 without a change here, while one outside the tested ranges gives 0
    // and counts as non-numeric.
    if (t >= taInt && t <= taBoolean) return 1;
    if (t >= taVarChar && t <= taNText) return 3;
    if (t == taBinary || t == taImage) return 5;
    if (t == taDateTime || t == taTime) return 4;
    if (t >= taNumeric_4_2 && t <= taFloat) return 2;
    return 0;
}

bool plgJeCiselnyTyp(TplgTypAtributu t) {
    const int trida = plgTridaTypu(t);
    return (trida == 1 || trida == 2) && t != taBoolean;
}

std::string plgSkriptSmazani(TplgTabulka t, bool kontrolaBlokovani) {
    const TplgTabulkaDef* def = plgDefTabulky(t);
    if (!def) throw Error(Format("Není definována tabulka (%d)!", {static_cast<int>(t)}));
    std::string blokovani;
    // The lock test names the column BlokovaniEditoru, so it is added only where the table defines
    // it; elsewhere the server would reject the batch.
    if (kontrolaBlokovani && plgAtribut(t, "BlokovaniEditoru"))
        blokovani = Format(
            "IF EXISTS(SELECT*FROM %s WHERE ID=@ID AND BlokovaniEditoru IS NOT NULL)\rBEGIN\rRAISERROR(%s, 16, 1)\r"
            "RETURN\rEND\r",
            {def->JmenoSys, plgQuotedStrN(plgHlaska(121))});
    // The record's ID is filled in by the caller, once per record.
    const std::string hlavicka = Format("DECLARE @ID INT\rSET @ID = %s\r%s", {"%s", blokovani});
    if (def->TriggerBeforeDelete.empty()) return Format("%s\rDELETE %s WHERE ID=@ID", {hlavicka, def->JmenoSys});
    // The trigger text runs inside the transaction and can set @Mazat to 0: the DELETE is then
    // skipped, but the trigger's own changes are still committed. @@ERROR reflects just the last
    // statement, so nothing may come between a statement and its test. The @@TRANCOUNT tests cover
    // trigger text that has already closed the transaction.
    return Format(
        "%s\rDECLARE @Mazat BIT\rSET @Mazat = 1\rBEGIN TRANSACTION\r%s\rIF @@ERROR <> 0 GOTO CHYBAROLLBACK\r"
        "IF @Mazat = 1\rBEGIN\rDELETE %s WHERE ID=@ID\rIF @@ERROR <> 0 GOTO CHYBAROLLBACK\rEND\r"
        "IF @@TRANCOUNT <> 0 COMMIT\rRETURN\rCHYBAROLLBACK:\rIF @@TRANCOUNT <> 0 ROLLBACK",
        {hlavicka, def->TriggerBeforeDelete, def->JmenoSys});
}

int plgCisloPrehledu(IHelios& helios, TplgBrowse b) {
    const TplgVychoziNastaveniBrowse* def = plgDefPrehledu(b);
    if (!def || !StartsText("hvw_", def->JmenoView)) return 0;
    const HeQueryPtr q =
        helios.OpenSQL(Format("SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=%s", {plgQuotedStrN(def->JmenoView)}));
    // A Cislo of 12 gives 100012. A plug-in view without a row in TabObecnyPrehled is an error,
    // unlike the 0 returned for other browses.
    if (!q->Eof()) return q->GetFieldValue(0).AsInteger() + 100000;
    throw Error(Format(plgHlaska(86) + "\r\r\001%s\001", {def->JmenoView, def->Jmeno, plgHlaska(61)}));
}

}  // namespace plg
