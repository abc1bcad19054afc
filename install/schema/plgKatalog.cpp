/*
 * Reads the structure of a live SQL Server database from its catalogue and brings the described
 * routines and triggers into the same form, ready to be compared. TplgPouziteTabulky picks the
 * tables that apply, supplies the quoted name list for the queries and maps a name back to its
 * definition index. The readers run those queries and return lists, except for columns, which are
 * passed to a receiver table by table. Described routines and triggers must be gathered first,
 * since the live readers take names from them. A text that cannot be read ends the run with an
 * error instead of being skipped.
 */
#include "install/schema/plgKatalog.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <optional>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "install/schema/plgKatalogTexty.h"
#include "ui/plgUiBackend.h"

namespace plg {

// ---------------------------------------------------------------- applicability

bool plgTabulkaPlati(const TplgTabulkaDef& t, int legislativa, std::string_view aktDB, std::string_view testDB) {
    if (!t.Legislativa.Plati(legislativa)) return false;
    // A leading '#' marks a temporary table in SQL Server.
    if (t.JmenoSys.empty() || t.JmenoSys[0] == '#') return false;
    if (t.DalsiVlastnosti & dtMimoDB) return false;
    // A table without a database of its own belongs to aktDB; the names are compared without
    // regard to case.
    return SameText(t.Databaze.empty() ? aktDB : std::string_view(t.Databaze), testDB);
}

// Builds three things in one pass: the list of names with their definition indexes, the quoted
// list for IN(...), and a hash table over the upper-cased names. Those names lie end to end in
// FVelka, with name k between FOd[k] and FOd[k + 1].
TplgPouziteTabulky::TplgPouziteTabulky(const TplgDefinice& d, int legislativa, std::string_view aktDB,
                                       std::string_view testDB) {
    // Sized for every table at once: the lists of thousands of tables are
    // not copied over as they grow, and the slots stay at most half full.
    FSeznam.reserve(d.Tabulky.size());
    FOd.reserve(d.Tabulky.size() + 1);
    FOd.push_back(0);
    // The size must be a power of two, because Slot masks the hash instead of dividing: 1000
    // tables ask for 2002 slots and get 2048. The value 0 marks a free slot.
    FSloty.assign(std::bit_ceil(2 * d.Tabulky.size() + 2), 0);
    // Counting starts at 1, which leaves 0 free to mean "no such table" in Index and
    // DalsiPodleJmena.
    for (size_t i = 1; i < d.Tabulky.size(); ++i) {
        const TplgTabulkaDef* t = d.Tabulka(static_cast<int>(i));
        if (!t || !plgTabulkaPlati(*t, legislativa, aktDB, testDB)) continue;
        const size_t od = FVelka.size();
        AppendUpperCase(FVelka, t->JmenoSys);
        const size_t slot = Slot(std::string_view(FVelka).substr(od));
        // The name was appended only to be looked up. If an earlier table already has it, the
        // append is undone and the earlier table stays.
        if (FSloty[slot] != 0) {
            FVelka.resize(od);
            continue;
        }
        // Holds the position plus one, as 0 means free. It has to be taken before the list grows
        // below.
        FSloty[slot] = static_cast<uint32_t>(FSeznam.size() + 1);
        FOd.push_back(static_cast<uint32_t>(FVelka.size()));
        FSeznam.emplace_back(t->JmenoSys, static_cast<int>(i));
        if (!FWhere.empty()) FWhere += ",";
        FWhere += plgQuotedStrN(t->JmenoSys);
    }
}

// Walks from the hashed slot, wrapping at the end, to the name or to the first free slot, which
// also tells that the name is absent. The walk ends because the constructor leaves slots free. The
// name must already be upper-cased.
size_t TplgPouziteTabulky::Slot(std::string_view velke) const {
    const size_t maska = FSloty.size() - 1;
    for (size_t s = std::hash<std::string_view>{}(velke) & maska;; s = (s + 1) & maska)
        if (FSloty[s] == 0 || VelkeJmeno(FSloty[s] - 1) == velke) return s;
}

int TplgPouziteTabulky::Index(std::string_view jmeno) const {
    // With no slots the mask in Slot would underflow, so an unfilled object answers 0 right away.
    if (FSloty.empty()) return 0;
    const uint32_t k = FSloty[Slot(UpperCase(jmeno))];
    return k == 0 ? 0 : FSeznam[k - 1].second;
}

// Gives the definition index of the table that follows in name order, or 0 after the last one. The
// order is worked out on the first call and kept in FDalsi, so that call writes to the object
// although the method is const.
int TplgPouziteTabulky::DalsiPodleJmena(int index) const {
    if (FDalsi.empty() && !FSeznam.empty()) {
        // The names mostly share a beginning (the tables' prefix): they are
        // sorted by the eight bytes after it as one number (zeros past a
        // name's end put it before its longer namesakes), whole only on a tie.
        std::string_view spolecny = VelkeJmeno(0);
        // The shared beginning shrinks from name to name. With a single table it is the whole
        // name, and the rest used for sorting is empty.
        for (size_t i = 1; i < FSeznam.size(); ++i) {
            const std::string_view j = VelkeJmeno(i);
            const size_t n = std::min(spolecny.size(), j.size());
            size_t k = 0;
            while (k < n && spolecny[k] == j[k]) ++k;
            spolecny = spolecny.substr(0, k);
        }
        std::vector<std::pair<uint64_t, uint32_t>> poradi(FSeznam.size());
        for (size_t i = 0; i < FSeznam.size(); ++i) {
            const std::string_view zbytek = VelkeJmeno(i).substr(spolecny.size());
            uint64_t klic = 0;
            // The first byte lands highest, so comparing numbers compares bytes in order: a rest
            // of "A" gives 0x41 followed by zeros and sorts before "AB" with 0x4142. The cast
            // keeps bytes from 0x80 up from being sign-extended over the others.
            for (size_t k = 0; k < 8; ++k)
                klic = klic << 8 | (k < zbytek.size() ? static_cast<unsigned char>(zbytek[k]) : 0u);
            poradi[i] = {klic, static_cast<uint32_t>(i)};
        }
        std::sort(poradi.begin(), poradi.end(), [&](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : VelkeJmeno(a.second) < VelkeJmeno(b.second);
        });
        int nejvetsi = 0;
        for (const auto& [jmeno, i] : FSeznam) nejvetsi = std::max(nejvetsi, i);
        // Indexed by definition index, not by position in the list, so it reaches up to the
        // largest one; tables that do not apply keep 0.
        FDalsi.assign(static_cast<size_t>(nejvetsi) + 1, 0);
        // Each table points to its neighbour in the sorted order, and the last one is left at 0.
        for (size_t k = 0; k + 1 < poradi.size(); ++k)
            FDalsi[static_cast<size_t>(FSeznam[poradi[k].second].second)] = FSeznam[poradi[k + 1].second].second;
    }
    return index >= 0 && static_cast<size_t>(index) < FDalsi.size() ? FDalsi[static_cast<size_t>(index)] : 0;
}

// ---------------------------------------------------------------- statements

namespace {

// Joins the lines with a bare carriage return, without one at the end.
std::string Radky(std::initializer_list<const char*> radky) {
    std::string text;
    for (const char* r : radky) {
        if (!text.empty()) text += "\r";
        text += r;
    }
    return text;
}

// The order is a contract with plgNactiSloupce, which reads these as fields 0 to 7 by number; the
// halves of a computed text follow as 8 and 9.
const char* const kVybraneSloupce =
    "SELECT sysobjects.name,\r"
    "syscolumns.name,\r"
    "systypes.name,\r"
    "COLUMNPROPERTY(sysobjects.id,syscolumns.name,'IsIdentity'),\r"
    "syscolumns.isnullable,\r"
    "syscolumns.prec,\r"
    "syscolumns.xprec,\r"
    "syscolumns.scale";

}  // namespace

// `tabWhere` is a list of names already quoted. It must not be empty, as IN() is a syntax error;
// the readers return before they get this far.
std::string plgSqlExistujiciTabulky(std::string_view tabWhere) {
    return Format("SELECT name FROM sysobjects WHERE name IN(%s) AND xtype='U'", {tabWhere});
}

// Sorting by table name keeps the rows of one table together for plgNactiSloupce. The join uses
// xusertype because types such as nvarchar and sysname share one xtype and would double the rows.
std::string plgSqlSloupce(std::string_view tabWhere) {
    return Format(std::string(kVybraneSloupce) + "\r" +
                      Radky({"FROM sysobjects", "JOIN syscolumns ON sysobjects.id=syscolumns.id",
                             "JOIN systypes ON syscolumns.xusertype=systypes.xusertype",
                             "WHERE syscolumns.iscomputed=0 and sysobjects.xtype='U' AND sysobjects.name IN(%s)",
                             "ORDER BY sysobjects.name"}),
                  {tabWhere});
}

// A row of syscomments holds up to 4000 characters, read as two halves that each end in '|'. A
// short text gives a second half of '|' alone, while a NULL text stays NULL under the usual
// concatenation setting, which tells the two apart.
std::string plgSqlPocitaneSloupce(std::string_view tabWhere) {
    return Format(std::string(kVybraneSloupce) + ",\r" +
                      Radky({"substring(text,    1,2000) + '|',", "substring(text, 2001,2000) + '|'",
                             "FROM sysobjects", "JOIN syscolumns ON sysobjects.id=syscolumns.id",
                             "JOIN systypes ON syscolumns.xusertype=systypes.xusertype",
                             "JOIN syscomments ON syscolumns.id=syscomments.id AND syscolumns.colid=syscomments.number",
                             "WHERE syscolumns.iscomputed=1 and sysobjects.xtype='U' AND sysobjects.name IN(%s)",
                             "ORDER BY sysobjects.name"}),
                  {tabWhere});
}

// A key is an object of its own in sysobjects; parent_obj leads to its table, which is joined as
// o2.
std::string plgSqlKlice(std::string_view tabWhere) {
    return Format(
        "SELECT sysobjects.name, o2.name FROM sysobjects, sysobjects o2 WHERE sysobjects.xtype IN('UQ','PK') AND "
        "o2.id = sysobjects.parent_obj AND o2.name IN(%s)",
        {tabWhere});
}

std::string plgSqlDefaultyChecky(std::string_view tabWhere) {
    return Format(Radky({"SELECT sysobjects.name,", "syscomments.text,",
                         "OBJECTPROPERTY(sysobjects.id,'CnstIsDisabled'),", "o2.name",
                         "FROM sysobjects,syscomments,sysobjects o2", "WHERE sysobjects.id=syscomments.id",
                         "AND sysobjects.xtype IN('D','C')", "AND o2.id=sysobjects.parent_obj", "AND o2.name IN(%s)"}),
                  {tabWhere});
}

// Field numbers matter to plgNactiCiziKlice: 0 is the disabled flag, 1 the key, 2 the referenced
// table, 3 to 18 its columns and 19 the table that owns the key. The name filter applies to the
// owning table.
std::string plgSqlCiziKlice(std::string_view tabWhere) {
    std::string text = "SELECT OBJECTPROPERTY(constid,'CnstIsDisabled'),\rOBJECT_NAME(constid),\rOBJECT_NAME(rkeyid),\r";
    for (int i = 1; i <= 16; ++i) text += "COL_NAME(rkeyid,rkey" + std::to_string(i) + "),\r";
    text += "OBJECT_NAME(fkeyid)\rFROM sysreferences\rJOIN sysobjects ON fkeyid=id WHERE name IN(%s)";
    return Format(text, {tabWhere});
}

namespace {

// Returns the id and two marked halves per row. A long routine takes several rows, and the order
// by id and colid lets Sloz put them together in sequence. FN, IF and TF are the scalar, inline
// and multi-statement table functions.
std::string SqlRutin(std::string_view jmena, bool funkce) {
    return Format(Radky({"SELECT c.id,", "SUBSTRING(text,    1, 2000) + N'|',", "SUBSTRING(text, 2001, 2000) + N'|'",
                         "FROM sysobjects", "JOIN syscomments c ON sysobjects.id=c.id",
                         funkce ? "WHERE sysobjects.name IN(%s) AND sysobjects.xtype IN('FN','IF','TF')"
                                : "WHERE sysobjects.name IN(%s) AND sysobjects.xtype='P'",
                         funkce ? "ORDER BY c.id, c.colid" : "ORDER BY c.id,c.colid"}),
                  {jmena});
}

}  // namespace

std::string plgSqlProcedury(std::string_view jmena) { return SqlRutin(jmena, false); }
std::string plgSqlFunkce(std::string_view jmena) { return SqlRutin(jmena, true); }

// A trigger counts as external when its name starts with "et_" and its table's name, such as
// et_QTabX_1 on QTabX. LIKE and NOT LIKE split the triggers of a table in two, so one does not
// come back from both queries. An underscore in a LIKE pattern matches any one character.
std::string plgSqlTriggery(std::string_view tabWhere, bool externi) {
    return Format(Radky({"SELECT syscomments.id,", "OBJECTPROPERTY(sysobjects.id,'ExecIsTriggerDisabled'),",
                         "SUBSTRING(text,    1, 2000) + N'|',", "SUBSTRING(text, 2001, 2000) + N'|',",
                         "sysobjects.name,", "OBJECT_SCHEMA_NAME(sysobjects.id),", "o2.name,",
                         "OBJECT_SCHEMA_NAME(o2.id)", "FROM sysobjects, syscomments, sysobjects o2",
                         "WHERE sysobjects.xtype='TR'",
                         "AND sysobjects.id=syscomments.id", "AND o2.id=sysobjects.parent_obj", "AND o2.name IN(%s)",
                         externi ? "AND sysobjects.name LIKE %s+o2.name+%s" : "AND sysobjects.name NOT LIKE %s+o2.name+%s",
                         "ORDER BY syscomments.id,syscomments.colid"}),
                  {tabWhere, plgQuotedStrN("et_"), plgQuotedStrN("%")});
}

// Selects by a name prefix instead of a list. The bounds on indid leave out 0, a heap, and 255,
// the text and image data; statistics and unique indexes are left out too. The eight key columns
// become fields 3 to 10.
std::string plgSqlIndexy(std::string_view prefixTabulek) {
    std::string text = "SELECT name, OBJECT_NAME(id),\rINDEXPROPERTY(id,name,'IsClustered'),\r";
    for (int i = 1; i <= 8; ++i) text += "INDEX_COL(OBJECT_NAME(id),indid," + std::to_string(i) + (i < 8 ? "),\r" : ")\r");
    text += Radky({"FROM sysindexes", "WHERE indid BETWEEN 1 AND 254", "AND INDEXPROPERTY(id,name,'IsStatistics')=0",
                   "AND INDEXPROPERTY(id, name, 'IsUnique')=0", "AND OBJECT_NAME(id) LIKE %s"});
    return Format(text, {plgQuotedStrN(std::string(prefixTabulek) + "%")});
}

// ---------------------------------------------------------------- readers

namespace {

// The window stays responsive while long results are read; every 64th row
// is often enough, and a turn of the message loop costs more than a row.
void Pumpuj() {
    // The count runs on across the readers, so several short results together also reach a turn.
    // Processing messages can run window handlers in the middle of a reading loop.
    static unsigned radku = 0;
    if (++radku % 64 == 0) ui::Application().ProcessMessages();
}

std::string Text(IHeQuery& q, int i) { return q.GetFieldValue(i).AsString(); }
int Cislo(IHeQuery& q, int i) { return q.GetFieldValue(i).AsInteger(); }

// The message tells the user that nothing was changed, so this may only be raised while reading,
// before the first change to the database.
[[noreturn]] void NelzePrecist(const std::string& objekt, const std::string& duvod) {
    throw Error(Format("Nelze přečíst definici %s z katalogu databáze: %s. Kontrola struktury nic nezměnila.",
                       {objekt, duvod}));
}

}  // namespace

// Starts from the full list of tables and strikes out those the server reports.
std::vector<std::pair<std::string, int>> plgNactiChybejiciTabulky(IHelios& helios, const TplgPouziteTabulky& tabulky) {
    std::vector<std::pair<std::string, int>> chybejici = tabulky.FSLTabs();
    if (tabulky.FTabWhere().empty()) return chybejici;
    std::vector<int> existujici;
    HeQueryPtr q = helios.OpenSQL(plgSqlExistujiciTabulky(tabulky.FTabWhere()));
    for (; !q->Eof(); q->Next()) {
        // Matching by index leaves letter case out of it. A name not found gives 0, which no entry
        // of the list has, as their indexes start at 1.
        existujici.push_back(tabulky.Index(Text(*q, 0)));
        Pumpuj();
    }
    // binary_search below needs the indexes sorted.
    std::sort(existujici.begin(), existujici.end());
    std::erase_if(chybejici, [&](const auto& t) {
        return std::binary_search(existujici.begin(), existujici.end(), t.second);
    });
    return chybejici;
}

namespace {

// A text field read in place: the view points into the value, or into
// `jinak` when the value holds no text.
std::string_view Pohled(const Variant& v, std::string& jinak) {
    // The view lasts only as long as `v` and `jinak` stay alive and unchanged, so fields read side
    // by side need a buffer each.
    if (const std::string* text = v.IfText()) return *text;
    jinak = v.AsString();
    return jinak;
}

// A computed column kept until its table's turn, with texts of its own: the
// row's values it was read from are gone by then.
class TUlozenySloupec {
public:
    explicit TUlozenySloupec(const TplgSloupecDB& s)
        : FTabulka(s.Tabulka), FJmeno(s.Jmeno), FTyp(s.Typ), FPocitany(s.Pocitany), FSloupec(s) {
        // The copied views point into a row that is about to go, so they are emptied.
        FSloupec.Tabulka = FSloupec.Jmeno = FSloupec.Typ = FSloupec.Pocitany = {};
    }
    // The views are set anew on each call, because the strings may move when the vector holding
    // this object grows. They are good only while this object stays in place.
    TplgSloupecDB Pohled() const {
        TplgSloupecDB s = FSloupec;
        s.Tabulka = FTabulka;
        s.Jmeno = FJmeno;
        s.Typ = FTyp;
        s.Pocitany = FPocitany;
        return s;
    }

private:
    std::string FTabulka, FJmeno, FTyp, FPocitany;
    TplgSloupecDB FSloupec;  // the numbers; the texts come from the strings above
};

}  // namespace

// The receiver is called in a fixed order: SetTabulka with the table's index, Kontrola for its
// ordinary columns, Kontrola for its computed ones, then the next table, and SetTabulka(0) at the
// end. Without any tables it is not called at all. The views in a column are good only during the
// Kontrola call.
void plgNactiSloupce(IHelios& helios, const TplgPouziteTabulky& tabulky, IplgPrijemceSloupcu& prijemce) {
    if (tabulky.FTabWhere().empty()) return;
    // One row, handed to `dal` while its values live: the names and the type
    // are not copied out of them.
    std::string jinak[3], pocitany;
    auto radek = [&](IHeQuery& q, bool jePocitany, auto&& dal) {
        // These values are held by name, not as temporaries, because the views in `s` point into
        // them until `dal` returns.
        const Variant tabulka = q.GetFieldValue(0), jmeno = q.GetFieldValue(1), typ = q.GetFieldValue(2);
        TplgSloupecDB s{.Tabulka = Pohled(tabulka, jinak[0]),
                        .Jmeno = Pohled(jmeno, jinak[1]),
                        .Typ = Pohled(typ, jinak[2]),
                        .Identita = Cislo(q, 3) == 1,
                        .Nullable = Cislo(q, 4) == 1,
                        .Prec = Cislo(q, 5),
                        .XPrec = Cislo(q, 6),
                        .Scale = Cislo(q, 7)};
        if (jePocitany) {
            std::optional<std::string> text = plgSpojPulky(q.GetFieldValue(8), q.GetFieldValue(9));
            // Checked while the computed rows are collected, before the receiver gets its first
            // call, so a failure here leaves it untouched.
            if (!text || Trim(*text).empty())
                NelzePrecist(Format("počítaného atributu %s.%s", {s.Tabulka, s.Jmeno}), "text je prázdný");
            // Kept outside the lambda so that the view in `s` stays good until the next computed
            // row; TUlozenySloupec copies it before then.
            pocitany = std::move(*text);
            s.Pocitany = pocitany;
        }
        dal(s);
    };
    HeQueryPtr obycejne = helios.OpenSQL(plgSqlSloupce(tabulky.FTabWhere()));
    HeQueryPtr pocitane = helios.OpenSQL(plgSqlPocitaneSloupce(tabulky.FTabWhere()));
    // The computed rows by table, so that the merge does not hang on the
    // server's collation ordering names differently from ours.
    std::vector<std::pair<int, std::vector<TUlozenySloupec>>> pocitaneTabulek;
    std::unordered_map<int, size_t> poradi;
    for (; !pocitane->Eof(); pocitane->Next()) {
        radek(*pocitane, true, [&](const TplgSloupecDB& s) {
            const int t = tabulky.Index(s.Tabulka);
            // The table is entered with the next free position; if it is already known, emplace
            // changes nothing and the old position is used. Three rows of tables 7, 7 and 9 give
            // positions 0, 0 and 1.
            auto [it, nova] = poradi.emplace(t, pocitaneTabulek.size());
            if (nova) pocitaneTabulek.emplace_back(t, std::vector<TUlozenySloupec>{});
            pocitaneTabulek[it->second].second.emplace_back(s);
        });
        Pumpuj();
    }
    // One flag per collected table, so that its computed columns are handed over once even if its
    // ordinary rows come in more than one run.
    std::vector<bool> predano(pocitaneTabulek.size(), false);
    auto predejPocitane = [&](int t) {
        auto it = poradi.find(t);
        if (it == poradi.end() || predano[it->second]) return;
        predano[it->second] = true;
        for (const TUlozenySloupec& s : pocitaneTabulek[it->second].second) prijemce.Kontrola(s.Pohled());
    };
    std::string aktualni;
    int aktualniIndex = 0;
    bool prvni = true;
    for (; !obycejne->Eof(); obycejne->Next()) {
        radek(*obycejne, false, [&](const TplgSloupecDB& s) {
            // The rows of one table carry the same name; only a changed name is
            // looked up, and the table's index tells whether the table changed.
            if (prvni || !SameBytes(s.Tabulka, aktualni)) {
                const int index = tabulky.Index(s.Tabulka);
                // A different spelling of the same table gives the same index and is no change.
                // Unknown names all give 0, so between two of them the names themselves decide.
                const bool jina = prvni || index != aktualniIndex || (index == 0 && !SameText(s.Tabulka, aktualni));
                // Remembered even when the table stays the same, so that following rows in this
                // spelling skip the lookup.
                aktualni = s.Tabulka;
                if (jina) {
                    // The computed columns of the table being left have to go out before
                    // SetTabulka names the next one.
                    if (!prvni) predejPocitane(aktualniIndex);
                    aktualniIndex = index;
                    prvni = false;
                    prijemce.SetTabulka(aktualniIndex);
                }
            }
            prijemce.Kontrola(s);
        });
        Pumpuj();
    }
    // The last table has no successor to trigger this in the loop.
    if (!prvni) predejPocitane(aktualniIndex);
    // What remains are tables that had no ordinary rows in the result; they get their own
    // SetTabulka first.
    for (size_t i = 0; i < pocitaneTabulek.size(); ++i) {
        if (predano[i]) continue;
        prijemce.SetTabulka(pocitaneTabulek[i].first);
        predejPocitane(pocitaneTabulek[i].first);
    }
    // Index 0 belongs to no table and tells the receiver that the last one is finished.
    prijemce.SetTabulka(0);
}

TSeznamOmezeni plgNactiKlice(IHelios& helios, std::string_view tabWhere) {
    TSeznamOmezeni seznam;
    if (tabWhere.empty()) return seznam;
    HeQueryPtr q = helios.OpenSQL(plgSqlKlice(tabWhere));
    for (; !q->Eof(); q->Next()) {
        // Only the name and the table are read for a key; the empty expression and the zero flag
        // fill the structure that checks and defaults share with it.
        seznam.push_back({Text(*q, 0), TPomConstraintObject{.FVyraz = "", .FBlokovano = 0, .FVlastniTabulka = Text(*q, 1)}});
        Pumpuj();
    }
    return seznam;
}

TSeznamOmezeni plgNactiDefaultyChecky(IHelios& helios, std::string_view tabWhere) {
    TSeznamOmezeni seznam;
    if (tabWhere.empty()) return seznam;
    HeQueryPtr q = helios.OpenSQL(plgSqlDefaultyChecky(tabWhere));
    for (; !q->Eof(); q->Next()) {
        std::string jmeno = Text(*q, 0);
        Variant text = q->GetFieldValue(1);
        // Tested before the value is moved out on the next line.
        if (text.IsNullOrEmpty()) NelzePrecist(Format("omezení %s", {jmeno}), "text je prázdný");
        std::string vyraz = std::move(text).AsString();
        // Compared as unsigned, so bytes from 0x80 up count as text; a definition made of blanks
        // and control characters alone is refused like an empty one.
        if (std::all_of(vyraz.begin(), vyraz.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
            NelzePrecist(Format("omezení %s", {jmeno}), "text je prázdný");
        seznam.push_back({std::move(jmeno), TPomConstraintObject{.FVyraz = std::move(vyraz), .FBlokovano = Cislo(*q, 2),
                                                                 .FVlastniTabulka = Text(*q, 3)}});
        Pumpuj();
    }
    return seznam;
}

TSeznamCizichKlicu plgNactiCiziKlice(IHelios& helios, std::string_view tabWhere) {
    TSeznamCizichKlicu seznam;
    if (tabWhere.empty()) return seznam;
    HeQueryPtr q = helios.OpenSQL(plgSqlCiziKlice(tabWhere));
    std::vector<Variant> sloupce;  // one row's fields, the vector kept from row to row
    for (; !q->Eof(); q->Next()) {
        sloupce.clear();
        // The sixteen COL_NAME fields of plgSqlCiziKlice, handed on whole; a key with fewer
        // columns leaves the rest of them NULL.
        for (int i = 3; i <= 18; ++i) sloupce.push_back(q->GetFieldValue(i));
        seznam.push_back({Text(*q, 1), TPomConstraintFKObject{.FTabulka = Text(*q, 2),
                                                              .FAtributy = plgSloupceCizihoKlice(sloupce),
                                                              .FBlokovano = Cislo(*q, 0),
                                                              .FVlastniTabulka = Text(*q, 19)}});
        Pumpuj();
    }
    return seznam;
}

TSeznamIndexu plgNactiIndexy(IHelios& helios, std::string_view prefixTabulek) {
    TSeznamIndexu seznam;
    // There is no early return here as in the other readers: an empty prefix gives the pattern
    // '%', which is valid and matches the indexes of all tables.
    HeQueryPtr q = helios.OpenSQL(plgSqlIndexy(prefixTabulek));
    std::vector<Variant> sloupce;  // one row's fields, the vector kept from row to row
    for (; !q->Eof(); q->Next()) {
        sloupce.clear();
        for (int i = 3; i <= 10; ++i) sloupce.push_back(q->GetFieldValue(i));
        // The entry is listed under the table's name, not the index's, unlike the constraint lists
        // above, which go by the constraint's name.
        seznam.push_back({Text(*q, 1), TIndexKontrola{.Jmeno = Text(*q, 0), .Atributy = plgSloupceIndexu(sloupce),
                                                      .Clustered = Cislo(*q, 2) == 1}});
        Pumpuj();
    }
    return seznam;
}

// ---------------------------------------------------------------- routines and triggers

namespace {

const char* DruhRutiny(bool funkce) { return funkce ? "uživatelské funkce" : "uložené procedury"; }

// Texts of objects read in rows (id, two marked halves[, disabled]); for
// triggers also the four names that follow the halves, one set per object.
std::vector<TplgTextObjektu> Sloz(IHeQuery& q, int prvniPulka, int poleBlokovani,
                                  std::vector<std::vector<std::string>>* jmena = nullptr) {
    // Feeds the rows one by one to the collector, which needs the pieces of an object next to each
    // other and in order; the queries sort by id and colid for that.
    TplgSkladacTextu skladac;
    for (; !q.Eof(); q.Next()) {
        const int id = Cislo(q, 0);
        std::optional<std::string> kus = plgSpojPulky(q.GetFieldValue(prvniPulka), q.GetFieldValue(prvniPulka + 1));
        // Fails on a missing text, because an object left out here would look as if it were not in
        // the database.
        if (!kus) NelzePrecist(Format("objektu %d", {id}), "text je prázdný (zašifrovaný objekt?)");
        const size_t predtim = skladac.Objekty().size();
        // A negative field number means that the query has no disabled flag, and the object counts
        // as enabled.
        skladac.Pridej(id, *kus, poleBlokovani >= 0 ? Cislo(q, poleBlokovani) : 0);
        // The count of objects grows only when a row opens a new one. The names are taken from
        // that row alone, so jmena[k] belongs to object k: rows with ids 5, 5, 7 give two objects
        // and two sets of names.
        if (jmena && skladac.Objekty().size() != predtim) {
            std::vector<std::string> n;
            for (int k = 0; k < 4; ++k) n.push_back(Text(q, prvniPulka + 2 + k));
            jmena->push_back(std::move(n));
        }
        Pumpuj();
    }
    return std::move(skladac.Objekty());
}

}  // namespace

TSeznamObjektu plgPopsaneRutiny(const TplgDefinice& d, bool funkce, int legislativa, std::string_view aktDB,
                                std::string_view testDB) {
    TSeznamObjektu seznam;
    auto pridej = [&](const TplgMnozinaLegislativa& leg, const std::string& databaze, const std::string& text,
                      size_t index) {
        // Both filters come before the header is parsed, so a definition that does not apply here
        // cannot stop the run with a bad header.
        if (!leg.Plati(legislativa)) return;
        if (!SameText(databaze.empty() ? aktDB : std::string_view(databaze), testDB)) return;
        std::optional<TplgJmenoRutiny> jmeno = plgJmenoRutiny(text, funkce);
        if (!jmeno)
            throw Error(Format("Definice %s č.%d nemá hlavičku %s se jménem.",
                               {DruhRutiny(funkce), static_cast<int>(index), funkce ? "CREATE FUNCTION" : "CREATE PROCEDURE"}));
        // The key is upper-cased in the same way as in plgNactiRutiny; the two lists can be
        // matched by it only while both build it alike.
        seznam.push_back({.Klic = UpperCase(jmeno->Jmeno), .Text = plgSVlastnikem(text, *jmeno), .Jmeno = jmeno->Nazev,
                          .Vlastnik = jmeno->Vlastnik});
    };
    if (funkce) {
        // Entry 0 is not a definition and is passed over, as it is with tables.
        for (size_t i = 1; i < d.UzivatelskeFunkce.size(); ++i)
            pridej(d.UzivatelskeFunkce[i].Legislativa, d.UzivatelskeFunkce[i].Databaze, d.UzivatelskeFunkce[i].Text, i);
    } else {
        for (size_t i = 1; i < d.UlozeneProcedury.size(); ++i)
            pridej(d.UlozeneProcedury[i].Legislativa, d.UlozeneProcedury[i].Databaze, d.UlozeneProcedury[i].Text, i);
    }
    return seznam;
}

TSeznamObjektu plgNactiRutiny(IHelios& helios, const TSeznamObjektu& popsane, bool funkce) {
    TSeznamObjektu seznam;
    std::string jmena;
    for (const TplgObjektDB& r : popsane) {
        if (!jmena.empty()) jmena += ",";
        // The query goes by name alone, so a routine of the same name under another owner comes
        // back too; Vlastnik tells them apart.
        jmena += plgQuotedStrN(r.Jmeno);
    }
    // With nothing described there is nothing to look for, and IN() would be a syntax error.
    if (jmena.empty()) return seznam;
    HeQueryPtr q = helios.OpenSQL(funkce ? plgSqlFunkce(jmena) : plgSqlProcedury(jmena));
    // The halves are fields 1 and 2, and routines have no disabled flag.
    for (TplgTextObjektu& o : Sloz(*q, 1, -1)) {
        std::optional<TplgJmenoRutiny> jmeno = plgJmenoRutiny(o.Text, funkce);
        if (!jmeno)
            NelzePrecist(Format("%s (objekt %d)", {DruhRutiny(funkce), o.Id}),
                         funkce ? "text nezačíná hlavičkou CREATE FUNCTION" : "text nezačíná hlavičkou CREATE PROCEDURE");
        seznam.push_back(
            {.Klic = UpperCase(jmeno->Jmeno), .Text = std::move(o.Text), .Jmeno = jmeno->Nazev, .Vlastnik = jmeno->Vlastnik});
    }
    return seznam;
}

// The line break keeps the two names apart, so that table "AB" with trigger "C" and table "A" with
// trigger "BC" get different keys.
std::string plgKlicTriggeru(std::string_view tabulka, std::string_view jmeno) {
    return UpperCase(tabulka) + "\n" + UpperCase(jmeno);
}

namespace {

// A described trigger: its names come from its text.
std::optional<TplgObjektDB> Trigger(const std::string& text, bool externi) {
    // Either name may be missing from the text; the result is then empty, and the caller raises
    // the error, as it knows which definition the text came from.
    std::optional<std::string> jmeno = plgJmenoTriggeru(text);
    std::optional<std::string> tabulka = plgTabulkaTriggeru(text);
    if (!jmeno || !tabulka) return std::nullopt;
    return TplgObjektDB{.Klic = plgKlicTriggeru(*tabulka, *jmeno), .Text = text, .Vypnuto = false, .Tabulka = *tabulka,
                        .Jmeno = *jmeno, .Externi = externi};
}

}  // namespace

TSeznamObjektu plgPopsaneTriggery(const TplgDefinice& d, const TplgPouziteTabulky& tabulky, int legislativa,
                                  bool pripojenaDB) {
    TSeznamObjektu seznam;
    for (const auto& [jmenoTabulky, index] : tabulky.FSLTabs()) {
        const TplgTabulkaDef* t = d.Tabulka(index);
        if (!t || Trim(t->DefiniceTriggeru).empty()) continue;
        std::optional<TplgObjektDB> trigger = Trigger(t->DefiniceTriggeru, false);
        if (!trigger) throw Error(Format("Trigger tabulky %s nemá hlavičku CREATE TRIGGER ... ON.", {jmenoTabulky}));
        seznam.push_back(std::move(*trigger));
    }
    // External triggers are added only on request, after those of the tables, and plgNactiTriggery
    // searches for live ones only if this list holds some.
    if (!pripojenaDB) return seznam;
    for (size_t i = 1; i < d.ExterniTriggery.size(); ++i) {
        const TplgExterniTrigger& e = d.ExterniTriggery[i];
        if (!e.Legislativa.Plati(legislativa) || Trim(e.TriggerSkript).empty()) continue;
        std::optional<TplgObjektDB> trigger = Trigger(e.TriggerSkript, true);
        if (!trigger) throw Error(Format("Externí trigger č.%d nemá hlavičku CREATE TRIGGER ... ON.", {static_cast<int>(i)}));
        seznam.push_back(std::move(*trigger));
    }
    return seznam;
}

TSeznamObjektu plgNactiTriggery(IHelios& helios, const TplgPouziteTabulky& tabulky, const TSeznamObjektu& popsane) {
    TSeznamObjektu seznam;
    // Runs one of the two queries and appends its triggers. Unlike the described ones, their names
    // come from the catalogue and not from the text.
    auto nacti = [&](const std::string& tabWhere, bool externi) {
        HeQueryPtr q = helios.OpenSQL(plgSqlTriggery(tabWhere, externi));
        std::vector<std::vector<std::string>> jmena;
        // The halves are fields 2 and 3 and the disabled flag is field 1. The names follow as
        // trigger, its schema, table and the table's schema, n[0] to n[3] below.
        std::vector<TplgTextObjektu> objekty = Sloz(*q, 2, 1, &jmena);
        for (size_t k = 0; k < objekty.size(); ++k) {
            const std::vector<std::string>& n = jmena[k];
            if (Trim(n[0]).empty() || Trim(n[2]).empty())
                NelzePrecist(Format("triggeru (objekt %d)", {objekty[k].Id}), "katalog neuvádí jméno triggeru nebo tabulky");
            TplgObjektDB trigger{.Klic = plgKlicTriggeru(n[2], n[0]), .Text = std::move(objekty[k].Text),
                                 .Vypnuto = objekty[k].Blokovano != 0, .Tabulka = n[2], .Jmeno = n[0],
                                 .Vlastnik = n[1], .VlastnikTabulky = n[3], .Externi = externi};
            // A live external trigger is kept only if a described external one has its name,
            // compared without case and without regard to the table. The triggers from the first
            // query are kept even when nobody describes them.
            if (externi && std::none_of(popsane.begin(), popsane.end(), [&](const TplgObjektDB& p) {
                    return p.Externi && SameText(p.Jmeno, trigger.Jmeno);
                }))
                continue;
            seznam.push_back(std::move(trigger));
        }
    };
    if (!tabulky.FTabWhere().empty()) nacti(tabulky.FTabWhere(), false);
    std::string externiTabulky;
    std::vector<std::string> videne;
    for (const TplgObjektDB& p : popsane) {
        if (!p.Externi) continue;
        // Several external triggers may sit on one table; it goes into the list once, whatever the
        // case of its name.
        if (std::any_of(videne.begin(), videne.end(), [&](const std::string& v) { return SameText(v, p.Tabulka); }))
            continue;
        videne.push_back(p.Tabulka);
        if (!externiTabulky.empty()) externiTabulky += ",";
        externiTabulky += plgQuotedStrN(p.Tabulka);
    }
    // These tables come from the trigger texts, so they need not be among the tables that apply
    // here.
    if (!externiTabulky.empty()) nacti(externiTabulky, true);
    return seznam;
}

}  // namespace plg
