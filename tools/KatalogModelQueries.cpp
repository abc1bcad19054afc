/*
 * Answers the catalogue statements by recognising their exact text. Each known statement is a
 * template with "%s" for the variable parts; Dotaz tries the registered extensions, then the
 * templates, and the one that fits gives both the kind of statement and the texts filled in. From
 * these it selects objects of the current database and builds rows whose columns follow the
 * template's select list. A template and the branch of Dotaz that builds its rows therefore have
 * to change together, and a template has to stay identical, blanks and line breaks included, to
 * the text that callers send.
 */
#include "tools/KatalogModel.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>

#include "base/plgText.h"
#include "tools/KatalogModelTokens.h"

namespace plg::test {

using namespace model;

namespace {

// A type missing from the map gives 0. Numeric and character types do not get here, as
// CiselneUdaje returns for them earlier.
int PresnostTypu(const std::string& typ) {
    static const std::map<std::string, int> p = {{"int", 10},      {"bigint", 19},   {"smallint", 5}, {"tinyint", 3},
                                                  {"bit", 1},       {"datetime", 23}, {"float", 53},   {"time", 16},
                                                  {"text", 2147483647}, {"ntext", 1073741823}, {"image", 2147483647}};
    auto it = p.find(typ);
    return it == p.end() ? 0 : it->second;
}

// syscolumns.prec, xprec and scale of a column.
void CiselneUdaje(const ModelSloupec& s, int& prec, int& xprec, int& scale) {
    if (ZnakovyTyp(s.Typ)) {
        // For character types the precision is the declared length, so a MAX column reports -1.
        prec = s.Delka;
        xprec = 0;
        scale = 0;
        return;
    }
    if (s.Typ == "numeric" || s.Typ == "decimal") {
        prec = xprec = s.Presnost;
        scale = s.Scale;
        return;
    }
    prec = PresnostTypu(s.Typ);
    xprec = s.Typ == "text" || s.Typ == "ntext" || s.Typ == "image" ? 0 : prec;
    scale = s.Typ == "datetime" ? 3 : (s.Typ == "time" ? s.Scale : 0);
}

// Joins the lines with a bare carriage return and puts none at the end, so templates built from
// several calls add their own "\r" between the parts.
std::string R(std::initializer_list<const char*> radky) {
    std::string s;
    for (const char* r : radky) {
        if (!s.empty()) s += "\r";
        s += r;
    }
    return s;
}

// The eight columns that the "sloupce" and "pocitane" statements share, in the order in which
// Dotaz fills a row. There is no comma after the last one; "pocitane" adds it before its two text
// columns.
const std::string kSloupce8 = R({"SELECT sysobjects.name,", "syscolumns.name,", "systypes.name,",
                                 "COLUMNPROPERTY(sysobjects.id,syscolumns.name,'IsIdentity'),", "syscolumns.isnullable,",
                                 "syscolumns.prec,", "syscolumns.xprec,", "syscolumns.scale"});

struct Sablona {
    // Selects the branch in Dotaz and, except for "triggery_externi", is the key under which
    // PocetDotazu counts.
    const char* Druh;
    std::string Text;
};

// Built once, on the first call. Dotaz takes the first template that fits, so a new one must not
// also fit the text of a later one; the two trigger statements stay apart only by NOT LIKE against
// LIKE.
const std::vector<Sablona>& Sablony() {
    static const std::vector<Sablona> s = [] {
        std::string fk = "SELECT OBJECTPROPERTY(constid,'CnstIsDisabled'),\rOBJECT_NAME(constid),\rOBJECT_NAME(rkeyid),\r";
        // The statement asks for 16 referenced columns whatever the key's real width; the row
        // built in Dotaz is padded to match.
        for (int i = 1; i <= 16; ++i) fk += "COL_NAME(rkeyid,rkey" + std::to_string(i) + "),\r";
        fk += "OBJECT_NAME(fkeyid)\rFROM sysreferences\rJOIN sysobjects ON fkeyid=id WHERE name IN(%s)";
        std::string ix = "SELECT name, OBJECT_NAME(id),\rINDEXPROPERTY(id,name,'IsClustered'),\r";
        // The last of the eight columns has no comma, since FROM follows it.
        for (int i = 1; i <= 8; ++i) ix += "INDEX_COL(OBJECT_NAME(id),indid," + std::to_string(i) + (i < 8 ? "),\r" : ")\r");
        ix += R({"FROM sysindexes", "WHERE indid BETWEEN 1 AND 254", "AND INDEXPROPERTY(id,name,'IsStatistics')=0",
                 "AND INDEXPROPERTY(id, name, 'IsUnique')=0", "AND OBJECT_NAME(id) LIKE %s"});
        const std::string rutiny = R({"SELECT c.id,", "SUBSTRING(text,    1, 2000) + N'|',",
                                      "SUBSTRING(text, 2001, 2000) + N'|'", "FROM sysobjects",
                                      "JOIN syscomments c ON sysobjects.id=c.id"});
        const std::string triggery =
            R({"SELECT syscomments.id,", "OBJECTPROPERTY(sysobjects.id,'ExecIsTriggerDisabled'),",
               "SUBSTRING(text,    1, 2000) + N'|',", "SUBSTRING(text, 2001, 2000) + N'|',", "sysobjects.name,",
               "OBJECT_SCHEMA_NAME(sysobjects.id),", "o2.name,", "OBJECT_SCHEMA_NAME(o2.id)",
               "FROM sysobjects, syscomments, sysobjects o2", "WHERE sysobjects.xtype='TR'",
               "AND sysobjects.id=syscomments.id", "AND o2.id=sysobjects.parent_obj", "AND o2.name IN(%s)"});
        return std::vector<Sablona>{
            {"tabulky", "SELECT name FROM sysobjects WHERE name IN(%s) AND xtype='U'"},
            {"sloupce", kSloupce8 + "\r" +
                            R({"FROM sysobjects", "JOIN syscolumns ON sysobjects.id=syscolumns.id",
                               "JOIN systypes ON syscolumns.xusertype=systypes.xusertype",
                               "WHERE syscolumns.iscomputed=0 and sysobjects.xtype='U' AND sysobjects.name IN(%s)",
                               "ORDER BY sysobjects.name"})},
            {"pocitane", kSloupce8 + ",\r" +
                             R({"substring(text,    1,2000) + '|',", "substring(text, 2001,2000) + '|'", "FROM sysobjects",
                                "JOIN syscolumns ON sysobjects.id=syscolumns.id",
                                "JOIN systypes ON syscolumns.xusertype=systypes.xusertype",
                                "JOIN syscomments ON syscolumns.id=syscomments.id AND syscolumns.colid=syscomments.number",
                                "WHERE syscolumns.iscomputed=1 and sysobjects.xtype='U' AND sysobjects.name IN(%s)",
                                "ORDER BY sysobjects.name"})},
            {"klice", "SELECT sysobjects.name, o2.name FROM sysobjects, sysobjects o2 WHERE sysobjects.xtype "
                      "IN('UQ','PK') AND o2.id = sysobjects.parent_obj AND o2.name IN(%s)"},
            {"omezeni", R({"SELECT sysobjects.name,", "syscomments.text,", "OBJECTPROPERTY(sysobjects.id,'CnstIsDisabled'),",
                           "o2.name", "FROM sysobjects,syscomments,sysobjects o2", "WHERE sysobjects.id=syscomments.id",
                           "AND sysobjects.xtype IN('D','C')", "AND o2.id=sysobjects.parent_obj", "AND o2.name IN(%s)"})},
            {"cizi_klice", fk},
            {"procedury", rutiny + "\r" + R({"WHERE sysobjects.name IN(%s) AND sysobjects.xtype='P'", "ORDER BY c.id,c.colid"})},
            {"funkce", rutiny + "\r" +
                           R({"WHERE sysobjects.name IN(%s) AND sysobjects.xtype IN('FN','IF','TF')", "ORDER BY c.id, c.colid"})},
            {"triggery", triggery + "\r" + R({"AND sysobjects.name NOT LIKE %s+o2.name+%s", "ORDER BY syscomments.id,syscomments.colid"})},
            {"triggery_externi", triggery + "\r" + R({"AND sysobjects.name LIKE %s+o2.name+%s", "ORDER BY syscomments.id,syscomments.colid"})},
            {"indexy", ix},
            {"pocet_null", "SELECT COUNT(*) FROM %s WHERE %s IS NULL"},
            {"prava", R({"SELECT CASE protecttype WHEN 204 THEN 'GRANT_WITH_GRANT_OPTION' WHEN 205 THEN 'GRANT' ELSE 'DENY' END,",
                         "CASE action WHEN 26 THEN 'REFERENCES' WHEN 193 THEN 'SELECT' WHEN 195 THEN 'INSERT' WHEN 196 THEN "
                         "'DELETE' ELSE 'UPDATE' END,",
                         "USER_NAME(uid)", "FROM sysprotects", "WHERE id=OBJECT_ID(%s) AND action IN(26,193,195,196,197)"})},
        };
    }();
    return s;
}

// The texts filled into the template's "%s", or none when it is another statement.
std::optional<std::vector<std::string>> Vypln(const std::string& sablona, const std::string& text) {
    // The fixed parts between the "%s" must occur in order. A fill reaches to the first occurrence
    // of the next fixed part, and the last part must end exactly at the end of the text. "SELECT
    // name FROM sysobjects WHERE name IN(N'QTabX') AND xtype='U'" gives the single fill
    // "N'QTabX'", while one more blank at the end makes it another statement.
    const std::vector<std::string> casti = Split(sablona, "%s");
    if (text.compare(0, casti[0].size(), casti[0]) != 0) return std::nullopt;
    std::vector<std::string> vyplne;
    size_t p = casti[0].size();
    for (size_t k = 1; k < casti.size(); ++k) {
        // An empty part comes from a template that ends in "%s", as the index statement does; its
        // fill is the whole rest of the text.
        const size_t dalsi = casti[k].empty() ? text.size() : text.find(casti[k], p);
        if (dalsi == std::string::npos) return std::nullopt;
        vyplne.push_back(text.substr(p, dalsi - p));
        p = dalsi + casti[k].size();
    }
    if (p != text.size()) return std::nullopt;
    return vyplne;
}

// A comma list of Unicode literals.
std::vector<std::string> Literaly(const std::string& seznam) {
    std::vector<std::string> jmena;
    for (const Token& t : Tokeny(seznam)) {
        // Other tokens than strings and commas raise a syntax error, so a name without quotes is
        // refused and not skipped.
        if (t.D == Druh::Retezec) jmena.push_back(t.Hodnota);
        else if (!JeSymbol(t, ",")) Chyba("Incorrect syntax near '" + t.Text + "'.");
    }
    return jmena;
}

// LIKE with % and _, by the collation.
bool Like(std::string_view text, std::string_view vzor) {
    if (vzor.empty()) return text.empty();
    if (vzor[0] == '%') {
        // The loop includes k == text.size(), the empty rest, so that a "%" at the end of the
        // pattern also matches nothing.
        for (size_t k = 0; k <= text.size(); ++k)
            if (Like(text.substr(k), vzor.substr(1))) return true;
        return false;
    }
    if (text.empty()) return false;
    const bool znak = vzor[0] == '_' || Stejne(text.substr(0, 1), vzor.substr(0, 1));
    return znak && Like(text.substr(1), vzor.substr(1));
}

// One SUBSTRING(text, od + 1, 2000) + '|' of the statements. The mark stands behind the text so
// that trimming trailing blanks cannot eat blanks at the end of a piece, which would be lost when
// the pieces are joined. Past the end of the text the mark stands alone.
Variant Oznaceny(const std::u32string& text, size_t od) {
    if (od >= text.size()) return Variant(std::string("|"));
    return Variant(Utf32ToUtf8(text.substr(od, 2000)) + "|");
}

// syscomments rows of a module text: 4000 characters each.
std::vector<std::u32string> Kusy(const std::string& text) {
    const std::u32string u = Utf8ToUtf32(text);
    std::vector<std::u32string> kusy;
    // The kusy.empty() condition gives an empty text one empty piece, so its module still has a
    // row. A text of 4500 characters gives pieces of 4000 and 500, one of exactly 4000 a single
    // piece.
    for (size_t od = 0; od < u.size() || kusy.empty(); od += 4000) kusy.push_back(u.substr(od, 4000));
    return kusy;
}

}  // namespace

FakeTable KatalogModel::Dotaz(const std::string& text) {
    // The extension added last is asked first, so a test can override an earlier one or a built-in
    // statement. Its rows are returned as they are, neither counted nor trimmed.
    for (auto it = FRozsireniDotazu.rbegin(); it != FRozsireniDotazu.rend(); ++it)
        if (it->Shoda(text)) return it->Radky(text);
    const Sablona* sablona = nullptr;
    std::vector<std::string> vyplne;
    for (const Sablona& s : Sablony()) {
        if (auto v = Vypln(s.Text, text)) {
            sablona = &s;
            vyplne = *v;
            break;
        }
    }
    if (!sablona) Chyba("Incorrect syntax near '" + text.substr(0, 40) + "'.");
    const std::string druh = sablona->Druh;
    // Both trigger statements count as one kind. The count rises before names are looked up, so a
    // statement that then fails on an unknown table is counted too.
    ++PocetDotazu[druh == "triggery_externi" ? "triggery" : druh];
    ModelDatabaze& db = Aktualni();
    // Held until the method returns, because Klic, Stejne and Like below take no collation
    // argument of their own.
    Kolace kolace(db.RozlisujeVelikost());
    FakeTable vysledek;
    // The rows of a table, and its rights (sysprotects: a table's rights by action).
    auto jmeno = [](const std::string& text) {
        const std::vector<Token> t = Tokeny(text);
        // Only the last token counts, so the owner in "dbo.QTabX" is dropped and "QTabX" is looked
        // up.
        if (t.empty() || t.back().D != Druh::Jmeno) Chyba("Incorrect syntax near '" + text + "'.");
        return t.back().Hodnota;
    };
    if (druh == "pocet_null") {
        ModelTabulka* t = db.Tabulka(jmeno(vyplne[0]));
        if (!t) Chyba("Invalid object name '" + vyplne[0] + "'.");
        ModelSloupec* s = t->Sloupec(jmeno(vyplne[1]));
        if (!s) Chyba("Invalid column name '" + vyplne[1] + "'.");
        // Sloupec points into Sloupce, so the distance from its start is the column's index, which
        // is also the value's index in every row of Radky.
        const size_t k = static_cast<size_t>(s - t->Sloupce.data());
        int pocet = 0;
        // Only rows with known values can add to the count; rows that exist just in PocetRadku are
        // taken to hold no NULL.
        for (const auto& r : t->Radky) pocet += r[k] ? 0 : 1;
        vysledek.Rows.push_back({pocet});
        return vysledek;
    }
    if (druh == "prava") {
        // The name is parsed twice: first the literal is opened, then its content is read as a
        // name, so N'dbo.QTabX' ends as "QTabX". An object without rights gives no rows and no
        // error.
        const std::string objekt = jmeno(Literaly(vyplne[0]).at(0));
        // EXECUTE is left out because the statement's CASE lists only the rights of a table.
        for (const ModelPravo& p : db.Prava)
            if (Stejne(p.Objekt, objekt) && p.Pravo != "EXECUTE") vysledek.Rows.push_back({p.Stav, p.Pravo, p.Komu});
        return vysledek;
    }
    // The index statement fills in a LIKE pattern and not a list of names; its own branch reads
    // it.
    const std::vector<std::string> seznam = druh == "indexy" ? std::vector<std::string>{} : Literaly(vyplne[0]);

    // Holding the keys in a set makes a name listed twice select its objects once, as IN does.
    std::unordered_set<std::string> vybrane;
    for (const std::string& s : seznam) vybrane.insert(Klic(s));
    auto vybrana = [&](std::string_view jmeno) { return vybrane.count(Klic(jmeno)) > 0; };
    // The key is computed once per table and kept for the sort, which answers the ORDER BY
    // sysobjects.name of the column statements. The pointers hold because nothing is added to
    // db.Tabulky during the call.
    std::vector<std::pair<std::string, const ModelTabulka*>> serazene;
    for (const auto& t : db.Tabulky)
        if (vybrana(t.Jmeno)) serazene.emplace_back(Klic(t.Jmeno), &t);
    std::stable_sort(serazene.begin(), serazene.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const ModelTabulka*> tabulky;
    for (const auto& [klic, t] : serazene) tabulky.push_back(t);

    if (druh == "tabulky") {
        for (const ModelTabulka* t : tabulky) vysledek.Rows.push_back({t->Jmeno});
    } else if (druh == "sloupce" || druh == "pocitane") {
        for (const ModelTabulka* t : tabulky)
            for (const ModelSloupec& s : t->Sloupce) {
                // Splits the columns between the two statements: "sloupce" takes those without a
                // stored text, "pocitane" those with one.
                if (s.Pocitany.empty() != (druh == "sloupce")) continue;
                int prec = 0, xprec = 0, scale = 0;
                CiselneUdaje(s, prec, xprec, scale);
                std::vector<Variant> r{t->Jmeno, s.Jmeno, s.Typ, s.Identita ? 1 : 0, s.Nullable ? 1 : 0, prec, xprec, scale};
                if (druh == "pocitane") {
                    const std::u32string u = Utf8ToUtf32(s.Pocitany);
                    r.push_back(Oznaceny(u, 0));
                    r.push_back(Oznaceny(u, 2000));
                }
                vysledek.Rows.push_back(std::move(r));
            }
    } else if (druh == "klice" || druh == "omezeni" || druh == "cizi_klice") {
        // These three statements have no ORDER BY, so the rows keep the order of db.Omezeni.
        for (const ModelOmezeni& o : db.Omezeni) {
            if (!vybrana(o.Tabulka)) continue;
            const bool klic = o.Druh == DruhOmezeni::PrimaryKey || o.Druh == DruhOmezeni::Unique;
            if (druh == "klice" && klic) vysledek.Rows.push_back({o.Jmeno, o.Tabulka});
            if (druh == "omezeni" && (o.Druh == DruhOmezeni::Check || o.Druh == DruhOmezeni::Default))
                vysledek.Rows.push_back({o.Jmeno, o.Text, o.Vypnuto ? 1 : 0, o.Tabulka});
            if (druh == "cizi_klice" && o.Druh == DruhOmezeni::ForeignKey) {
                std::vector<Variant> r{o.Vypnuto ? 1 : 0, o.Jmeno, o.CiziTabulka};
                // Columns beyond the key's width are NULL, so a key of two columns gives two names
                // and 14 NULLs and the owning table stays the last column.
                for (size_t k = 0; k < 16; ++k) r.push_back(k < o.CiziSloupce.size() ? Variant(o.CiziSloupce[k]) : Variant::Null());
                r.push_back(o.Tabulka);
                vysledek.Rows.push_back(std::move(r));
            }
        }
    } else if (druh == "procedury" || druh == "funkce") {
        std::vector<const ModelModul*> moduly;
        for (const ModelModul& m : db.Moduly)
            if (m.Druh == (druh == "procedury" ? "P" : "FN") && vybrana(m.Jmeno)) moduly.push_back(&m);
        // Follows the ORDER BY on id and colid: modules go by id, and the pieces of one module
        // stay together in text order, so a reader can append them as they come.
        std::sort(moduly.begin(), moduly.end(), [](const ModelModul* a, const ModelModul* b) { return a->Id < b->Id; });
        for (const ModelModul* m : moduly)
            for (const std::u32string& kus : Kusy(m->Text)) vysledek.Rows.push_back({m->Id, Oznaceny(kus, 0), Oznaceny(kus, 2000)});
    } else if (druh == "triggery" || druh == "triggery_externi") {
        // The prefix and suffix that the statement puts around each trigger's own table name to
        // form the LIKE pattern.
        const std::string pred = Literaly(vyplne[1]).at(0), po = Literaly(vyplne[2]).at(0);
        std::vector<const ModelModul*> moduly;
        for (const ModelModul& m : db.Moduly) {
            if (m.Druh != "TR" || !vybrana(m.Tabulka)) continue;
            // With the prefix "ext_" and the suffix "%", a trigger on QTabX is tested against
            // "ext_QTabX%", in which the underscore stands for any one character. A trigger that
            // matches goes to "triggery_externi", the others to "triggery", so each selected
            // trigger is answered by exactly one of the two.
            const bool externi = Like(m.Jmeno, pred + m.Tabulka + po);
            if (externi == (druh == "triggery_externi")) moduly.push_back(&m);
        }
        std::sort(moduly.begin(), moduly.end(), [](const ModelModul* a, const ModelModul* b) { return a->Id < b->Id; });
        for (const ModelModul* m : moduly)
            for (const std::u32string& kus : Kusy(m->Text))
                vysledek.Rows.push_back(
                    {m->Id, m->Vypnuto ? 1 : 0, Oznaceny(kus, 0), Oznaceny(kus, 2000), m->Jmeno, m->Vlastnik, m->Tabulka, "dbo"});
    } else if (druh == "indexy") {
        const std::string vzor = Literaly(vyplne[0]).at(0);
        for (const ModelIndex& x : db.Indexy) {
            if (!Like(x.Tabulka, vzor)) continue;
            std::vector<Variant> r{x.Jmeno, x.Tabulka, x.Clustered ? 1 : 0};
            // Padded with NULL to the eight INDEX_COL columns of the statement.
            for (size_t k = 0; k < 8; ++k) r.push_back(k < x.Sloupce.size() ? Variant(x.Sloupce[k]) : Variant::Null());
            vysledek.Rows.push_back(std::move(r));
        }
    }
    // Runs last, over finished rows, and touches only text values. Module and computed-column
    // texts end in "|" and so keep their blanks, while names, types and constraint texts lose
    // theirs. The NULL count and the rights have returned before this point.
    if (OrezavatMezery)
        for (auto& r : vysledek.Rows)
            for (Variant& v : r)
                if (v.Type() == VarType::Text) {
                    std::string s = v.AsString();
                    while (!s.empty() && s.back() == ' ') s.pop_back();
                    v = Variant(s);
                }
    return vysledek;
}

}  // namespace plg::test
