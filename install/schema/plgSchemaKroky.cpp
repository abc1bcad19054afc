/*
 * Runs the steps that bring the target database in line with the plug-in's definitions, one kind
 * of object per step. A step reads the live side through the catalogue readers and hands it to a
 * method of Tx, which does the comparing; missing tables go to plgAlterChybejiciTabulky instead.
 * Only the table step can return false; the others return true once their call is through.
 */
#include "install/schema/plgSchemaKroky.h"

#include "base/plgFormat.h"
#include "base/plgText.h"
#include "install/plgAlter.h"
#include "install/schema/plgDDL.h"
#include "install/schema/plgKatalog.h"

namespace plg {

std::string plgDavkaNoveTabulky(const TplgDefinice& d, int i) {
    const std::string create = plgCreateTable(d, i);
    const TplgTabulkaDef* t = d.Tabulka(i);
    if (!t || Trim(t->AfterCreateTable).empty()) return create;
    // XACT_ABORT rolls the table back on any error, a broken connection's
    // included; switched off again for the host's later batches.
    return Format("SET XACT_ABORT ON\rBEGIN TRANSACTION\r%s\r%s\rCOMMIT TRANSACTION\rSET XACT_ABORT OFF",
                  {create, t->AfterCreateTable});
}

// Jmena and Davky run in parallel: the batch at a position creates the table named at the same
// position. An empty table list returns early because IN() with nothing inside is not valid SQL.
TplgChybejiciTabulky plgChybejiciTabulky(Tx& tx) {
    TplgChybejiciTabulky vysledek;
    const TplgPouziteTabulky& tabulky = tx.Tabulky();
    if (tabulky.FTabWhere().empty()) return vysledek;
    for (const auto& [jmeno, index] : plgNactiChybejiciTabulky(tx.FHelios, tabulky)) {
        vysledek.Jmena.push_back(jmeno);
        vysledek.Davky.push_back(plgDavkaNoveTabulky(tx.Definice(), index));
    }
    return vysledek;
}

bool plgKrokTabulky(Tx& tx) {
    const TplgChybejiciTabulky chybejici = plgChybejiciTabulky(tx);
    if (chybejici.Davky.empty()) return true;
    return plgAlterChybejiciTabulky(tx.FHelios, chybejici.Jmena, chybejici.Davky);
}

bool plgKrokAtributy(Tx& tx) {
    // Tx is passed twice over, as the source of the table list and as the receiver that gets table
    // changes and columns while the rows are read.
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
    // External triggers are described only when the target is the connected database, so the names
    // are compared first, without regard to case.
    const bool pripojena = SameText(tx.FTestDB, tx.FAktDB);
    const TSeznamObjektu popsane = plgPopsaneTriggery(tx.Definice(), tx.Tabulky(), tx.Legislativa(), pripojena);
    tx.KontrolujTriggers(plgNactiTriggery(tx.FHelios, tx.Tabulky(), popsane), popsane);
    return true;
}

bool plgKrokIndexy(Tx& tx) {
    // Indexes are read by the table name prefix, not by the list of applicable tables, so an empty
    // list does not stop this step.
    tx.KontrolujIndex(plgNactiIndexy(tx.FHelios, tx.Definice().PrefixTabulek));
    return true;
}

bool plgKrokProcedury(Tx& tx) {
    // The described side must come first: its names decide which live routines are read.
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
