/*
 * Judges, without running it, which statements of an SQL batch could lose data, and puts the
 * findings and the object concerned into words. ZtratyDavky has the batch split into tokens and
 * walks them with one cursor, asking the catalogue model for row counts and column types as it
 * meets statements that drop, empty, overwrite or narrow something. Text handed to EXEC is judged
 * the same way, and its findings join the same list. The answer depends on the model as it stands
 * at the call, so a batch has to be judged before its changes are applied there. ZnackaZtraty and
 * ObjektDavky work on their own, one on a finding, the other on the batch text.
 */
#include "tools/ZtratyDat.h"

#include <algorithm>
#include <exception>

#include "base/plgText.h"
#include "install/schema/plgSchemaKroky.h"
#include "tools/InstalaceHost.h"
#include "tools/KatalogModelTokens.h"

namespace plg::test {

namespace {

using namespace model;

// Words that begin a statement: where a DELETE's or UPDATE's search for its
// WHERE ends.
bool ZacinaPrikaz(const Token& t) {
    // A semicolon closes a statement just as the next keyword does.
    if (JeSymbol(t, ";")) return true;
    for (const char* s : {"SET",    "IF",       "ELSE",  "BEGIN",  "END",    "INSERT",     "UPDATE", "DELETE",
                          "DECLARE", "EXEC",    "EXECUTE", "CREATE", "ALTER", "DROP",      "TRUNCATE", "PRINT",
                          "RAISERROR", "RETURN", "GOTO",  "COMMIT", "ROLLBACK", "SELECT",  "WHILE",  "OPEN",
                          "CLOSE",  "FETCH",    "DEALLOCATE", "WITH", "MERGE",  "USE",     "THROW",  "BREAK",
                          "CONTINUE", "GRANT",  "DENY",  "REVOKE"})
        if (JeSlovo(t, s)) return true;
    return false;
}

// Character and binary types by their length; numbers by their digits.
struct TypSloupce {
    std::string Jmeno;  // lower case, as systypes names it
    int Delka = 0;      // -1: MAX
    int Presnost = 0, Scale = 0;
    // Affects Text alone; Vejde compares the lengths and digits whether it is set or not.
    bool MaParametry = false;

    std::string Text() const {
        // Examples: numeric with 10 and 2 gives numeric(10,2), varchar with -1 gives varchar(max),
        // and a type without parameters stays a bare name.
        if (!MaParametry) return Jmeno;
        if (Jmeno == "numeric" || Jmeno == "decimal")
            return Jmeno + "(" + std::to_string(Presnost) + "," + std::to_string(Scale) + ")";
        return Jmeno + "(" + (Delka < 0 ? std::string("max") : std::to_string(Delka)) + ")";
    }
};

// Turns MAX into the largest number, so a plain comparison of lengths ranks it above a fixed
// length and equal to another MAX.
int64_t DelkaNebo(int delka) { return delka < 0 ? INT64_MAX : delka; }

bool CeleCislo(const std::string& typ, int& rad) {
    // Ordered by range; rad is the index. From smallint (2) to int (3) the values fit, from bigint
    // (4) to int (3) they do not.
    const std::vector<std::string> rady = {"bit", "tinyint", "smallint", "int", "bigint"};
    const auto it = std::find(rady.begin(), rady.end(), typ);
    if (it == rady.end()) return false;
    rad = static_cast<int>(it - rady.begin());
    return true;
}

// Whether every value of the live type fits the new one unchanged.
bool Vejde(const TypSloupce& z, const TypSloupce& na) {
    int a = 0, b = 0;
    if (CeleCislo(z.Jmeno, a) && CeleCislo(na.Jmeno, b)) return b >= a;
    if (ZnakovyTyp(z.Jmeno) && ZnakovyTyp(na.Jmeno)) {
        const bool binarniZ = z.Jmeno.find("binary") != std::string::npos;
        const bool binarniNa = na.Jmeno.find("binary") != std::string::npos;
        // Changing between characters and bytes is a conversion, so it counts as not fitting
        // whatever the lengths are.
        if (binarniZ != binarniNa) return false;
        // Unicode holds what the code page does, not the other way round.
        if (z.Jmeno.starts_with("n") && !na.Jmeno.starts_with("n")) return false;
        return DelkaNebo(na.Delka) >= DelkaNebo(z.Delka);
    }
    // Both sides of the decimal point must keep their room. From numeric(10,2) to numeric(12,4)
    // there are still 8 digits before the point, so it fits; numeric(10,4) leaves 6 and does not,
    // although its precision is the same.
    if ((z.Jmeno == "numeric" || z.Jmeno == "decimal") && (na.Jmeno == "numeric" || na.Jmeno == "decimal"))
        return na.Scale >= z.Scale && na.Presnost - na.Scale >= z.Presnost - z.Scale;
    // For the same type name just datetime2 and time need a look at their fractional digits.
    if (z.Jmeno == na.Jmeno) return z.Jmeno != "datetime2" && z.Jmeno != "time" ? true : na.Scale >= z.Scale;
    const std::pair<const char*, const char*> rozsireni[] = {{"smalldatetime", "datetime"}, {"real", "float"},
                                                             {"text", "varchar"},          {"ntext", "nvarchar"},
                                                             {"image", "varbinary"}};
    // The old large types fit their successors when the new length is MAX; datetime and float are
    // accepted by name, as no length matters there.
    for (const auto& [odkud, kam] : rozsireni)
        if (z.Jmeno == odkud && na.Jmeno == kam) return na.Delka < 0 || std::string(kam) == "datetime" || std::string(kam) == "float";
    // A pair not covered above counts as not fitting, so an unfamiliar change is reported and not
    // passed over.
    return false;
}

// Walks one batch. The database name is the object's own copy, while the list of findings is
// shared with the caller and with the objects made for nested texts.
class Soudce {
public:
    Soudce(InstalaceDB& db, std::string databaze, std::vector<ZtrataDat>& ztraty, int hloubka)
        : FDb(db), FDatabaze(std::move(databaze)), FZtraty(ztraty), FHloubka(hloubka) {}

    void Posud(const std::string& davka) {
        // Creating a routine, trigger or view runs none of its body.
        if (plgOteviraDavku(davka)) return;
        T = Tokeny(davka);
        // Inside parentheses no statement is looked for, which skips column lists and subqueries.
        // Names in square brackets are skipped too, so a column called [DELETE] is not taken for
        // the command.
        int zavorky = 0;
        for (i = 0; i < T.size();) {
            if (JeSymbol(T[i], "(")) ++zavorky;
            if (JeSymbol(T[i], ")")) --zavorky;
            if (zavorky > 0 || T[i].D != Druh::Jmeno || T[i].Hranaty) {
                ++i;
                continue;
            }
            const size_t pred = i;
            Prikaz();
            // Prikaz leaves the cursor alone on words it does not handle; this step keeps the loop
            // moving.
            if (i == pred) ++i;
        }
    }

private:
    InstalaceDB& FDb;
    std::string FDatabaze;
    std::vector<ZtrataDat>& FZtraty;
    // 0 for the batch itself, one more for the text of each EXEC inside another.
    int FHloubka;
    std::vector<Token> T;
    // Shared by the methods below: each reads from here and leaves it behind what it has used, so
    // the walk in Posud goes on from that place.
    size_t i = 0;

    bool Je(size_t k, std::string_view slovo) const { return k < T.size() && JeSlovo(T[k], slovo); }
    bool JeSym(size_t k, std::string_view s) const { return k < T.size() && JeSymbol(T[k], s); }

    // A name of one to four parts; its last part.
    std::string Jmeno() {
        // [db].[dbo].[Tab] gives Tab; the parts before it are dropped, and tables are looked up in
        // the database in use. If the cursor is not on a name, the result is empty and the cursor
        // stays.
        std::string posledni;
        while (i < T.size() && T[i].D == Druh::Jmeno) {
            posledni = T[i].Hodnota;
            ++i;
            if (!JeSym(i, ".")) break;
            ++i;
        }
        return posledni;
    }

    std::optional<int64_t> Radky(const std::string& tabulka) {
        ModelDatabaze* db = FDb.Katalog.NajdiDatabazi(FDatabaze);
        const ModelTabulka* t = db ? db->Tabulka(tabulka) : nullptr;
        // No count means that the model does not know the database or the table, which is
        // different from a count of zero.
        if (!t) return std::nullopt;
        return t->PocetRadku;
    }

    // A statement on a table's rows counts unless the table is known to be empty.
    void Ztrata(const std::string& tabulka, std::string co) {
        // The upgrade's own note of disabled triggers, emptied once they are restored.
        if (SameText(tabulka, "TabTriggeryZakazane")) return;
        const std::optional<int64_t> radky = Radky(tabulka);
        if (radky && *radky == 0) return;
        // An unknown count is passed on as such, and ZnackaZtraty then leaves the number out.
        FZtraty.push_back({FDatabaze, tabulka, radky, std::move(co)});
    }

    void Prikaz() {
        const Token& t = T[i];
        // DELETE and UPDATE also occur where they start no statement of their own: ON DELETE
        // CASCADE, AFTER INSERT, UPDATE, THEN UPDATE in a MERGE or GRANT UPDATE. The word before
        // tells these apart; at the first token there is none to look at.
        const bool zaHranici = i == 0 || !(Je(i - 1, "ON") || Je(i - 1, "THEN") || Je(i - 1, "FOR") ||
                                           Je(i - 1, "AFTER") || Je(i - 1, "OF") || JeSym(i - 1, ",") ||
                                           Je(i - 1, "GRANT") || Je(i - 1, "DENY") || Je(i - 1, "REVOKE"));
        if (JeSlovo(t, "USE")) {
            ++i;
            // Holds for the rest of this batch, so later tables are looked up in the new database.
            FDatabaze = Jmeno();
        } else if (JeSlovo(t, "EXEC") || JeSlovo(t, "EXECUTE")) {
            Exec();
        } else if (JeSlovo(t, "DROP")) {
            Drop();
        } else if (JeSlovo(t, "TRUNCATE") && Je(i + 1, "TABLE")) {
            i += 2;
            Ztrata(Jmeno(), "TRUNCATE TABLE");
        } else if (JeSlovo(t, "ALTER") && Je(i + 1, "TABLE")) {
            i += 2;
            AlterTable();
        } else if ((JeSlovo(t, "DELETE") || JeSlovo(t, "UPDATE")) && zaHranici && !JeSym(i + 1, "(")) {
            // An opening parenthesis right behind the word is excluded above, because
            // UPDATE(column) is a trigger's test and not a statement.
            BezWhere();
        }
    }

    void Exec() {
        ++i;
        std::string text;
        if (JeSym(i, "(")) {
            ++i;
            bool cely = true;
            while (i < T.size() && !JeSym(i, ")")) {
                // Pieces joined with + are put together into one text, so 'DROP ' + 'TABLE X' is
                // judged as a whole. Something other than a string or a plus makes the text
                // incomplete.
                if (T[i].D == Druh::Retezec) text += T[i].Hodnota;
                else if (!JeSym(i, "+")) cely = false;
                ++i;
            }
            // EXEC(@cmd): what runs is not known here.
            if (!cely) return;
        } else {
            const size_t od = i;
            if (!SameText(Jmeno(), "sp_executesql") || i >= T.size() || T[i].D != Druh::Retezec) {
                // An ordinary procedure call: the cursor goes back behind EXEC and the main loop
                // reads on from the procedure's name.
                i = od;
                return;
            }
            text = T[i++].Hodnota;
        }
        // Bounds the recursion; texts nested deeper than this are not followed.
        if (FHloubka > 16) return;
        // The inner batch's USE ends with it.
        Soudce(FDb, FDatabaze, FZtraty, FHloubka + 1).Posud(text);
    }

    void Drop() {
        ++i;
        if (Je(i, "TABLE")) {
            ++i;
            if (Je(i, "IF") && Je(i + 1, "EXISTS")) i += 2;
            for (;;) {
                const std::string jmeno = Jmeno();
                // Names starting with # are temporary tables, whose rows do not outlast the
                // session, so they are left out.
                if (!jmeno.empty() && !jmeno.starts_with("#")) Ztrata(jmeno, "DROP TABLE");
                if (!JeSym(i, ",")) break;
                ++i;
            }
        } else if (Je(i, "TRIGGER")) {
            ++i;
            if (Je(i, "IF") && Je(i + 1, "EXISTS")) i += 2;
            const std::string jmeno = Jmeno();
            ModelDatabaze* db = FDb.Katalog.NajdiDatabazi(FDatabaze);
            const ModelModul* m = db ? db->Modul(jmeno) : nullptr;
            // Added directly and not through Ztrata, because losing a trigger counts even when its
            // table is empty. The table comes from the model; for an unknown trigger it is an
            // empty text.
            FZtraty.push_back({FDatabaze, m ? m->Tabulka : "", std::nullopt, "DROP TRIGGER " + jmeno});
        }
    }

    void AlterTable() {
        const std::string tabulka = Jmeno();
        if (Je(i, "WITH") && (Je(i + 1, "CHECK") || Je(i + 1, "NOCHECK"))) i += 2;
        if (Je(i, "DROP")) {
            ++i;
            // A DROP without a keyword means a constraint, and a keyword holds for the names after
            // it until the next one. DROP COLUMN A, B, CONSTRAINT C thus reports A and B but not
            // C.
            bool sloupce = false;
            for (;;) {
                if (Je(i, "COLUMN")) {
                    sloupce = true;
                    ++i;
                } else if (Je(i, "CONSTRAINT")) {
                    sloupce = false;
                    ++i;
                }
                if (Je(i, "IF") && Je(i + 1, "EXISTS")) i += 2;
                const std::string jmeno = Jmeno();
                if (sloupce && !jmeno.empty()) Ztrata(tabulka, "DROP COLUMN " + jmeno);
                if (!JeSym(i, ",")) break;
                ++i;
            }
        } else if (Je(i, "ALTER") && Je(i + 1, "COLUMN")) {
            i += 2;
            AlterColumn(tabulka);
        }
    }

    void AlterColumn(const std::string& tabulka) {
        const std::string sloupec = Jmeno();
        TypSloupce na;
        // Without a type name after the column there is nothing to compare, and the statement is
        // left without a finding.
        if (i >= T.size() || T[i].D != Druh::Jmeno) return;
        na.Jmeno = LowerCase(T[i++].Hodnota);
        if (JeSym(i, "(")) {
            na.MaParametry = true;
            std::vector<std::string> p;
            for (++i; i < T.size() && !JeSym(i, ")"); ++i)
                if (!JeSym(i, ",")) p.push_back(T[i].Text);
            // A single parameter is a length, with max kept as -1; two are precision and scale.
            if (p.size() == 1) na.Delka = SameText(p[0], "max") ? -1 : StrToIntDef(p[0], 0);
            if (p.size() == 2) {
                na.Presnost = StrToIntDef(p[0], 0);
                na.Scale = StrToIntDef(p[1], 0);
            }
            // For these types the single number is the count of fractional digits, and Vejde
            // compares those through Scale.
            if (p.size() == 1 && (na.Jmeno == "datetime2" || na.Jmeno == "time")) na.Scale = na.Delka;
        }
        ModelDatabaze* db = FDb.Katalog.NajdiDatabazi(FDatabaze);
        ModelTabulka* t = db ? db->Tabulka(tabulka) : nullptr;
        const ModelSloupec* s = t ? t->Sloupec(sloupec) : nullptr;
        if (s) {
            const TypSloupce z{s->Typ, s->Delka, s->Presnost, s->Scale, ZnakovyTyp(s->Typ) || s->Typ == "numeric" ||
                                                                             s->Typ == "decimal"};
            // A change from varchar(20) to varchar(50) ends here without a finding; one to
            // varchar(10) is reported, unless the table is known to be empty.
            if (Vejde(z, na)) return;
            Ztrata(tabulka, "ALTER COLUMN " + sloupec + " " + z.Text() + " -> " + na.Text());
            return;
        }
        // The column is not in the model, so its old type cannot be compared; the change is
        // reported with the new type alone.
        Ztrata(tabulka, "ALTER COLUMN " + sloupec + " -> " + na.Text());
    }

    // DELETE and UPDATE count without a WHERE of their own.
    void BezWhere() {
        const bool smaz = JeSlovo(T[i], "DELETE");
        ++i;
        if (Je(i, "TOP") && JeSym(i + 1, "(")) {
            while (i < T.size() && !JeSym(i, ")")) ++i;
            // Steps over the closing parenthesis of TOP (n), so that the target's name comes next.
            ++i;
        }
        if (smaz && Je(i, "FROM")) ++i;
        // May be an alias; the real table then turns up in a later FROM.
        std::string cil = Jmeno();
        int zavorky = 0, vyrazyCase = 0;
        bool where = false;
        for (; i < T.size(); ++i) {
            if (JeSym(i, "(")) ++zavorky;
            else if (JeSym(i, ")")) --zavorky;
            // A WHERE inside a subquery does not limit the outer statement, so nothing in
            // parentheses is looked at.
            if (zavorky > 0) continue;
            // The END of a CASE would otherwise pass for the end of the statement and hide a WHERE
            // behind it. Counting handles one CASE inside another.
            if (Je(i, "CASE")) ++vyrazyCase;
            if (vyrazyCase > 0) {
                if (Je(i, "END")) --vyrazyCase;
                continue;
            }
            if (Je(i, "WHERE")) where = true;
            // FROM table alias: the alias the statement began with.
            if (Je(i, "FROM")) {
                ++i;
                const std::string tabulka = Jmeno();
                if (Je(i, "AS")) ++i;
                // In UPDATE t SET a = 1 FROM Tab t the target t becomes Tab, the name under which
                // the model knows the row count.
                if (i < T.size() && T[i].D == Druh::Jmeno && SameText(T[i].Hodnota, cil) && !ZacinaPrikaz(T[i]))
                    cil = tabulka;
                // The loop's own step comes next; going back by one makes it look at the token
                // behind the name, which may be the WHERE.
                --i;
                continue;
            }
            // An UPDATE has a SET of its own, so that word does not end it; for a DELETE it begins
            // the next statement. The cursor stays on the word that ended the search, and Posud
            // continues there.
            if (ZacinaPrikaz(T[i]) && !(Je(i, "SET") && !smaz)) break;
        }
        if (!where) Ztrata(cil, smaz ? "DELETE without WHERE" : "UPDATE without WHERE");
    }
};

}  // namespace

std::vector<ZtrataDat> ZtratyDavky(std::string_view davka, InstalaceDB& db) {
    std::vector<ZtrataDat> ztraty;
    try {
        Soudce(db, db.Katalog.JmenoAktualni(), ztraty, 0).Posud(std::string(davka));
    } catch (const std::exception&) {
        // Added to whatever was found before the failure, so a batch that cannot be read does not
        // come back with an empty list. A failure in a nested EXEC text ends up here too.
        ztraty.push_back({db.Katalog.JmenoAktualni(), "", std::nullopt, "unreadable batch"});
    }
    return ztraty;
}

std::string ZnackaZtraty(const ZtrataDat& z) {
    std::string s = "-- CAN LOSE DATA: ";
    if (!z.Tabulka.empty()) {
        s += z.Tabulka;
        // One row gives "Tab (1 row): DROP TABLE", two give "(2 rows)", and with an unknown count
        // the parentheses are left out. Without a table the text follows the prefix directly.
        if (z.Radky) s += " (" + std::to_string(*z.Radky) + (*z.Radky == 1 ? " row)" : " rows)");
        s += ": ";
    }
    return s + z.Co;
}

std::string ObjektDavky(std::string_view davka) {
    if (davka.starts_with("/* skript: ")) {
        const size_t konec = davka.find(" */");
        if (konec != std::string_view::npos) return "change script " + std::string(davka.substr(11, konec - 11));
    }
    std::vector<Token> t;
    try {
        t = Tokeny(std::string(davka));
    } catch (const std::exception&) {
        // This result is just a label, so a batch that cannot be split into tokens gets an empty
        // one and no error.
        return "";
    }
    // Reads a name as Soudce does, but from its own copy of the index, so the scan below does not
    // move.
    auto jmeno = [&](size_t k) {
        std::string posledni;
        while (k < t.size() && t[k].D == Druh::Jmeno) {
            posledni = t[k++].Hodnota;
            if (k >= t.size() || !JeSymbol(t[k], ".")) break;
            ++k;
        }
        return posledni;
    };
    const std::pair<const char*, const char*> druhy[] = {{"TABLE", "table"},     {"VIEW", "view"},
                                                         {"PROC", "procedure"},  {"PROCEDURE", "procedure"},
                                                         {"FUNCTION", "function"}, {"TRIGGER", "trigger"},
                                                         {"INDEX", "index"}};
    // The first match wins: IF EXISTS(...) DROP TABLE T gives "table T", because the words before
    // DROP match nothing here.
    for (size_t k = 0; k < t.size(); ++k) {
        if (JeSlovo(t[k], "CREATE") || JeSlovo(t[k], "ALTER") || JeSlovo(t[k], "DROP")) {
            size_t m = k + 1;
            // These words may stand between CREATE and INDEX, as in CREATE UNIQUE CLUSTERED INDEX
            // IX, which gives "index IX".
            while (m < t.size() && (JeSlovo(t[m], "UNIQUE") || JeSlovo(t[m], "CLUSTERED") || JeSlovo(t[m], "NONCLUSTERED")))
                ++m;
            for (const auto& [slovo, nazev] : druhy)
                if (m < t.size() && JeSlovo(t[m], slovo)) return std::string(nazev) + " " + jmeno(m + 1);
        }
        if (JeSlovo(t[k], "INSERT") || JeSlovo(t[k], "UPDATE") || JeSlovo(t[k], "DELETE") || JeSlovo(t[k], "MERGE") ||
            JeSlovo(t[k], "TRUNCATE")) {
            size_t m = k + 1;
            while (m < t.size() && (JeSlovo(t[m], "INTO") || JeSlovo(t[m], "FROM") || JeSlovo(t[m], "TABLE"))) ++m;
            // If no name follows, the scan goes on with the next token.
            if (const std::string j = jmeno(m); !j.empty()) return "table " + j;
        }
        if ((JeSlovo(t[k], "EXEC") || JeSlovo(t[k], "EXECUTE")) && k + 2 < t.size() && JeSymbol(t[k + 1], "(") &&
            t[k + 2].D == Druh::Retezec)
            if (std::string o = ObjektDavky(t[k + 2].Hodnota); !o.empty()) return o;
    }
    return "";
}

}  // namespace plg::test
