/*
 * Runs the checks of one database in steps: each step reads the live objects of one kind and
 * passes them to the Tx, which compares them with the definitions and collects the statements.
 * Missing tables are the exception, as their batches are built here and run at once. The column
 * step has to precede those for keys, constraints, triggers and indexes, because they ask the Tx
 * which columns change and which tables are rebuilt. The text scanner at the top decides how a new
 * table's initial rows are split into batches.
 */
#include "install/schema/plgSchemaKroky.h"

#include "base/plgFormat.h"
#include "base/plgText.h"
#include "install/plgAlter.h"
#include "install/schema/plgDDL.h"
#include "install/schema/plgKatalog.h"

namespace plg {

namespace {

bool ZnakSlova(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Past blanks and comments; the server nests block comments.
size_t ZaKomentari(std::string_view s, size_t i) {
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n') {
            ++i;
        } else if (s.compare(i, 2, "--") == 0) {
            const size_t konec = s.find_first_of("\r\n", i);
            // Stops at the line break, which the next round passes as a blank; a comment on the
            // last line runs to the end.
            i = konec == std::string_view::npos ? s.size() : konec;
        } else if (s.compare(i, 2, "/*") == 0) {
            int hloubka = 0;
            while (i < s.size()) {
                if (s.compare(i, 2, "/*") == 0) {
                    ++hloubka;
                    i += 2;
                } else if (s.compare(i, 2, "*/") == 0) {
                    i += 2;
                    if (--hloubka == 0) break;
                } else {
                    ++i;
                }
            }
        } else {
            break;
        }
    }
    return i;
}

}  // namespace

bool plgOteviraDavku(std::string_view sql) {
    size_t i = 0;
    // Each call moves `i` past the word it returns, so the order of the calls is the order of the
    // words. At the end, or before a character that belongs to no word, the result is empty.
    auto slovo = [&] {
        i = ZaKomentari(sql, i);
        const size_t od = i;
        while (i < sql.size() && ZnakSlova(sql[i])) ++i;
        return UpperCase(std::string(sql.substr(od, i - od)));
    };
    const std::string prvni = slovo();
    if (prvni != "CREATE" && prvni != "ALTER") return false;
    std::string co = slovo();
    // CREATE OR ALTER leaves this false, so RULE, DEFAULT and SCHEMA count after a plain CREATE
    // alone.
    const bool jenCreate = prvni == "CREATE" && co != "OR";
    if (prvni == "CREATE" && co == "OR") {
        if (slovo() != "ALTER") return false;
        co = slovo();
    }
    for (const char* k : {"VIEW", "PROC", "PROCEDURE", "FUNCTION", "TRIGGER"})
        if (co == k) return true;
    // These exist only as CREATE of a batch's own.
    return jenCreate && (co == "RULE" || co == "DEFAULT" || co == "SCHEMA");
}

// When three batches come back, they must run in this order on one connection: the first opens the
// transaction and the last commits it.
std::vector<std::string> plgDavkyNoveTabulky(const TplgDefinice& d, int i) {
    const std::string create = plgCreateTable(d, i);
    const TplgTabulkaDef* t = d.Tabulka(i);
    if (!t || Trim(t->AfterCreateTable).empty()) return {create};
    // XACT_ABORT rolls the table back on any error, a broken connection's
    // included; switched off again for the host's later batches.
    if (!plgOteviraDavku(t->AfterCreateTable))
        return {Format("SET XACT_ABORT ON\rBEGIN TRANSACTION\r%s\r%s\rCOMMIT TRANSACTION\rSET XACT_ABORT OFF",
                       {create, t->AfterCreateTable})};
    // A view, trigger or procedure must open its batch: it gets one of its
    // own inside the table's transaction, which then spans three batches.
    return {Format("SET XACT_ABORT ON\rBEGIN TRANSACTION\r%s", {create}), t->AfterCreateTable,
            "COMMIT TRANSACTION\rSET XACT_ABORT OFF"};
}

TplgChybejiciTabulky plgChybejiciTabulky(Tx& tx) {
    TplgChybejiciTabulky vysledek;
    const TplgPouziteTabulky& tabulky = tx.Tabulky();
    if (tabulky.FTabWhere().empty()) return vysledek;
    for (const auto& [jmeno, index] : plgNactiChybejiciTabulky(tx.FHelios, tabulky)) {
        // A table adds one name but possibly three batches, so the two lists do not correspond by
        // index.
        vysledek.Jmena.push_back(jmeno);
        for (std::string& davka : plgDavkyNoveTabulky(tx.Definice(), index)) vysledek.Davky.push_back(std::move(davka));
    }
    return vysledek;
}

bool plgKrokTabulky(Tx& tx) {
    const TplgChybejiciTabulky chybejici = plgChybejiciTabulky(tx);
    // With nothing missing the step succeeds without showing the dialog.
    if (chybejici.Davky.empty()) return true;
    return plgAlterChybejiciTabulky(tx.FHelios, chybejici.Jmena, chybejici.Davky);
}

bool plgKrokAtributy(Tx& tx) {
    // The Tx itself is handed over to take the columns; the changes it notes from them decide
    // later which keys, constraints and indexes must be dropped first and put back.
    plgNactiSloupce(tx.FHelios, tx.Tabulky(), tx);
    return true;
}

bool plgKrokKlice(Tx& tx) {
    // With no table to look at, the step succeeds without reading the catalogue.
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
    // Either end of a foreign key may lie on a changed column or in a rebuilt table, so this check
    // too depends on the column step.
    tx.KontrolujOmezeni_FK(plgNactiCiziKlice(tx.FHelios, tx.Tabulky().FTabWhere()));
    return true;
}

bool plgKrokTriggery(Tx& tx) {
    // Whether the database being checked is the one the Tx was created for.
    const bool pripojena = SameText(tx.FTestDB, tx.FAktDB);
    const TSeznamObjektu popsane = plgPopsaneTriggery(tx.Definice(), tx.Tabulky(), tx.Legislativa(), pripojena);
    tx.KontrolujTriggers(plgNactiTriggery(tx.FHelios, tx.Tabulky(), popsane), popsane);
    return true;
}

bool plgKrokIndexy(Tx& tx) {
    // The indexes are read by the definitions' table prefix and not by FTabWhere, hence no test
    // for an empty list.
    tx.KontrolujIndex(plgNactiIndexy(tx.FHelios, tx.Definice().PrefixTabulek));
    return true;
}

bool plgKrokProcedury(Tx& tx) {
    // The described routines are collected first, because reading the live ones takes their list.
    // The flag must be the same in both calls: false for procedures, true for functions.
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
