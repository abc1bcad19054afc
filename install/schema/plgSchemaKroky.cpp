#include "install/schema/plgSchemaKroky.h"

#include "base/plgText.h"
#include "install/plgAlter.h"
#include "install/schema/plgDDL.h"
#include "install/schema/plgKatalog.h"

namespace plg {

TplgChybejiciTabulky plgChybejiciTabulky(Tx& tx) {
    TplgChybejiciTabulky vysledek;
    const TplgPouziteTabulky& tabulky = tx.Tabulky();
    if (tabulky.FTabWhere().empty()) return vysledek;
    const auto chybejici = plgNactiChybejiciTabulky(tx.FHelios, tabulky);
    for (const auto& [jmeno, index] : chybejici) {
        vysledek.Jmena.push_back(jmeno);
        vysledek.Tabulky.push_back(plgCreateTable(tx.Definice(), index));
    }
    for (const auto& [jmeno, index] : chybejici) {
        const TplgTabulkaDef* t = tx.Definice().Tabulka(index);
        if (t && !Trim(t->AfterCreateTable).empty()) vysledek.Skripty.push_back(t->AfterCreateTable);
    }
    return vysledek;
}

bool plgKrokTabulky(Tx& tx) {
    TplgChybejiciTabulky chybejici = plgChybejiciTabulky(tx);
    if (chybejici.Tabulky.empty()) return true;
    std::vector<std::string> skripty = chybejici.Tabulky;
    skripty.insert(skripty.end(), chybejici.Skripty.begin(), chybejici.Skripty.end());
    return plgAlterChybejiciTabulky(tx.FHelios, chybejici.Jmena, skripty);
}

bool plgKrokAtributy(Tx& tx) {
    plgNactiSloupce(tx.FHelios, tx.Tabulky(), tx);
    return true;
}

bool plgKrokKlice(Tx& tx) {
    if (tx.Tabulky().FTabWhere().empty()) return true;
    tx.KontrolujOmezeni_PK_UQ(plgNactiKlice(tx.FHelios, tx.Tabulky().FTabWhere()));
    return true;
}

bool plgKrokOmezeni(Tx& tx) {
    if (tx.Tabulky().FTabWhere().empty()) return true;
    tx.KontrolujDefaultyChecky(plgNactiDefaultyChecky(tx.FHelios, tx.Tabulky().FTabWhere()));
    return true;
}

bool plgKrokCiziKlice(Tx& tx) {
    if (tx.Tabulky().FTabWhere().empty()) return true;
    tx.KontrolujOmezeni_FK(plgNactiCiziKlice(tx.FHelios, tx.Tabulky().FTabWhere()));
    return true;
}

bool plgKrokTriggery(Tx& tx) {
    const bool pripojena = SameText(tx.FTestDB, tx.FAktDB);
    const TSeznamObjektu popsane = plgPopsaneTriggery(tx.Definice(), tx.Tabulky(), tx.Legislativa(), pripojena);
    tx.KontrolujTriggers(plgNactiTriggery(tx.FHelios, tx.Tabulky(), popsane), popsane);
    return true;
}

bool plgKrokIndexy(Tx& tx) {
    tx.KontrolujIndex(plgNactiIndexy(tx.FHelios, tx.Definice().PrefixTabulek));
    return true;
}

bool plgKrokProcedury(Tx& tx) {
    const TSeznamObjektu popsane = plgPopsaneRutiny(tx.Definice(), false, tx.Legislativa(), tx.FAktDB, tx.FTestDB);
    tx.KontrolujUlozeneProcedury(plgNactiRutiny(tx.FHelios, popsane, false), popsane);
    return true;
}

bool plgKrokFunkce(Tx& tx) {
    const TSeznamObjektu popsane = plgPopsaneRutiny(tx.Definice(), true, tx.Legislativa(), tx.FAktDB, tx.FTestDB);
    tx.KontrolujUzivatelskeFunkce(plgNactiRutiny(tx.FHelios, popsane, true), popsane);
    return true;
}

}  // namespace plg
