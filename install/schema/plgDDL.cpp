/*
 * Writes T-SQL text from table definitions and decides whether two column types are the same. The
 * CREATE TABLE and ALTER TABLE statements are assembled as strings and returned; nothing is
 * executed here. A type has one comparison text, and the comparison functions reach the same
 * verdict from the fields alone, falling back to the texts when a name has a byte other than a
 * letter, digit or underscore. A change to the type text therefore has to be carried into the
 * field comparison too, or the two will disagree.
 */
#include "install/schema/plgDDL.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "base/plgFormat.h"
#include "base/plgText.h"
#include "definitions/plgController.h"
#include "definitions/plgDefinice.h"
#include "definitions/plgPriprava.h"

namespace plg {

std::string plgSeznamJmenSQL(std::string_view seznam) {
    std::string vysledek;
    for (const std::string& s : Split(seznam, ",")) {
        if (!vysledek.empty()) vysledek += ",";
        // Trimmed before quoting, so that the blank after a comma does not end up inside the name.
        vysledek += plgJmenoSQL(Trim(s));
    }
    return vysledek;
}

std::string plgTextDoKomentare(std::string_view text) {
    // The server nests block comments: an inner "/*" would leave the outer
    // one open to the end of the batch, as "*/" would end it early.
    std::string vysledek;
    vysledek.reserve(text.size());
    for (const char c : text) {
        if (!vysledek.empty() && ((vysledek.back() == '*' && c == '/') || (vysledek.back() == '/' && c == '*')))
            vysledek += ' ';
        vysledek += c;
    }
    return vysledek;
}

void plgPripravConstraints(TplgDefinice& d) { plgInitConstraintsVsechTabulek(d); }

std::string plgTextTypu(std::string_view nazevTypu, std::string_view identita, std::string_view delka, bool nullable,
                        std::string_view scale, std::string_view presnost) {
    std::string text = UpperCase(nazevTypu);
    if (text.find("CHAR") != std::string::npos || text.find("BINARY") != std::string::npos) {
        text = Format("%s(%s)", {text, delka});
        // The replacement runs over the whole text, not just the length: "VARCHAR(-1)" becomes
        // "VARCHAR(MAX)", but a length of -12 would turn into "MAX2".
        text = StringReplaceAll(text, "-1", "MAX");
    } else {
        if (text == "NUMERIC") text = Format("%s(%s,%s)", {text, presnost, scale});
        // Length types do not come through here, so an identity given with one is dropped;
        // plgStejnaPole ignores it for them as well.
        if (!identita.empty() && StartsText("IDENTITY", identita)) text += " " + std::string(identita);
    }
    return text + (nullable ? " NULL" : " NOT NULL");
}

// Name, identity, precision and scale come from the type, length and nullability from the
// attribute itself. An out-of-range a.Typ ends up with the taBlbe entry.
TplgTypPorovnani plgTypAtributu(const TplgAtributTabulky& a) {
    const TplgPopsanyTyp& p = plgPopsanyTyp(a.Typ);
    return {.Nazev = p.Nazev,
            .Identita = p.Identita,
            .Delka = a.Delka,
            .Nullable = a.NULL_ == nNULL,
            .Scale = p.Scale,
            .Presnost = p.Presnost};
}

namespace {

// A letter (upper-cased), digit or underscore; 0 for any other byte.
constexpr std::array<char, 256> kZnakyProstehoNazvu = [] {
    std::array<char, 256> z{};
    for (int i = 0; i < 256; ++i) {
        const char c = static_cast<char>(i);
        if (c >= 'a' && c <= 'z')
            z[static_cast<size_t>(i)] = static_cast<char>(c - 32);
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            z[static_cast<size_t>(i)] = c;
    }
    return z;
}();

inline char ZnakProstehoNazvu(char c) { return kZnakyProstehoNazvu[static_cast<unsigned char>(c)]; }

bool ProstyNazev(std::string_view nazev) {
    return std::all_of(nazev.begin(), nazev.end(), [](char c) { return ZnakProstehoNazvu(c) != 0; });
}

// Expects an upper-cased name. CHAR and BINARY are looked for anywhere in it, so NVARCHAR and
// VARBINARY are length types too, while NUMERIC has to match whole.
TDruhTypu DruhTypu(std::string_view velkyNazev) {
    if (velkyNazev.find("CHAR") != std::string_view::npos || velkyNazev.find("BINARY") != std::string_view::npos)
        return TDruhTypu::Delkovy;
    return velkyNazev == "NUMERIC" ? TDruhTypu::Numeric : TDruhTypu::Jiny;
}

}  // namespace

void plgPripisTextTypu(std::string& out, const TplgTypPorovnani& t) {
    // Written after what `out` holds; the text form above stays for a length
    // whose "-1" replacement could reach beyond the length itself.
    const size_t od = out.size();
    AppendUpperCase(out, t.Nazev);
    const TDruhTypu druh = DruhTypu(std::string_view(out).substr(od));
    // A '-' in the name counts as well, because the replacement would also change a "-1" standing
    // there.
    if (druh == TDruhTypu::Delkovy && (t.Delka < -1 || out.find('-', od) != std::string::npos)) {
        const std::string text = plgTextTypu(t.Nazev, t.Identita ? "IDENTITY(1,1)" : "", IntToStr(t.Delka), t.Nullable,
                                             IntToStr(t.Scale), IntToStr(t.Presnost));
        // The upper-cased name is already in `out` and the text form brings its own, so it is cut
        // off first.
        out.resize(od);
        out += text;
        return;
    }
    auto cislo = [&out](int n) {
        // Sixteen bytes hold a 32-bit int with its sign (at most 11 characters), so to_chars
        // cannot run out of room.
        char c[16];
        out.append(c, static_cast<size_t>(std::to_chars(c, c + sizeof c, n).ptr - c));
    };
    if (druh == TDruhTypu::Delkovy) {
        out += '(';
        if (t.Delka == -1)
            out += "MAX";
        else
            cislo(t.Delka);
        out += ')';
    } else {
        if (druh == TDruhTypu::Numeric) {
            out += '(';
            cislo(t.Presnost);
            out += ',';
            cislo(t.Scale);
            out += ')';
        }
        if (t.Identita) out += " IDENTITY(1,1)";
    }
    out += t.Nullable ? " NULL" : " NOT NULL";
}

std::string plgTextTypu(const TplgTypPorovnani& t) {
    std::string text;
    plgPripisTextTypu(text, t);
    return text;
}

bool plgStejneTypy(const TplgTypPorovnani& a, const TplgTypPorovnani& b) {
    // A name of letters, digits and underscores ends where its type text goes
    // on with "(" or a blank, so between two such names equal texts mean
    // equal names; any other name is left to the texts.
    auto podleTextu = [&] { return plgTextTypu(a) == plgTextTypu(b); };
    const size_t n = a.Nazev.size();
    if (n != b.Nazev.size()) return ProstyNazev(a.Nazev) && ProstyNazev(b.Nazev) ? false : podleTextu();
    char nazev[32];
    // The buffer only serves to find the kind of type at the end; a longer name is compared by its
    // texts, with the same result.
    if (n > sizeof nazev) return podleTextu();
    for (size_t i = 0; i < n; ++i) {
        const char x = ZnakProstehoNazvu(a.Nazev[i]), y = ZnakProstehoNazvu(b.Nazev[i]);
        if (x == 0 || y == 0) return podleTextu();
        // The texts part at the first plain letter that differs.
        if (x != y) return false;
        nazev[i] = x;
    }
    // The names are equal by now, so the kind of one serves both. Two INT columns that differ in
    // Delka still match, since the text of an INT carries no length.
    return plgStejnaPole(DruhTypu(std::string_view(nazev, n)), a, b.Nullable, b.Delka, b.Presnost, b.Scale, b.Identita);
}

std::array<TplgPopsanyTyp, kPocetTypuAtributu> plgPopsaneTypy() {
    // The described names are plain and upper-case, so what the general
    // comparison works out per column is worked out once per type here.
    std::array<TplgPopsanyTyp, kPocetTypuAtributu> t{};
    for (size_t i = 0; i < t.size(); ++i) {
        const std::string_view n = GplgDefTypu[i].T ? GplgDefTypu[i].T : "";
        // A lower-case letter maps to a different byte, so a name not fully upper-case is marked
        // as not plain. The quick checks rely on this: they compare with Nazev without
        // upper-casing it.
        const bool horni = std::all_of(n.begin(), n.end(), [](char c) { return ZnakProstehoNazvu(c) == c; });
        // A name over eight bytes gets 0 for its word; plgStejnyTypAtributu tests the length
        // before it reads the word.
        t[i] = {n, n.size() <= 8 ? detail::KratkeSlovo(n) : 0, horni && ProstyNazev(n), DruhTypu(n),
                GplgDefTypu[i].P, GplgDefTypu[i].S, GplgDefTypu[i].X == ptaIdentity};
    }
    return t;
}

bool plgStejnyTypAtributuJinak(const TplgTypPorovnani& zivy, const TplgAtributTabulky& a) {
    const TplgPopsanyTyp& p = plgPopsanyTyp(a.Typ);
    const std::string_view n = zivy.Nazev;
    if (!p.Prosty) return plgStejneTypy(zivy, plgTypAtributu(a));
    // The described name is known to be plain here, so only the live one can still call for the
    // texts.
    if (n.size() != p.Nazev.size()) return ProstyNazev(n) ? false : plgStejneTypy(zivy, plgTypAtributu(a));
    // Differing names give differing texts, unless a byte before the first
    // difference leaves the name to the texts.
    for (size_t j = 0; j < n.size(); ++j) {
        const char x = ZnakProstehoNazvu(n[j]);
        if (x == 0) return plgStejneTypy(zivy, plgTypAtributu(a));
        if (x != p.Nazev[j]) return false;
    }
    return plgStejnaPole(p.Druh, zivy, a.NULL_ == nNULL, a.Delka, p.Presnost, p.Scale, p.Identita);
}

std::string plgTextTypuAtributu(const TplgAtributTabulky& a) { return plgTextTypu(plgTypAtributu(a)); }

std::string plgTextTypuSloupce(std::string_view nazevTypu, bool identita, int prec, bool nullable, int scale,
                               int xprec) {
    return plgTextTypu(plgTypSloupce(nazevTypu, identita, prec, nullable, scale, xprec));
}


namespace {

bool Pocitany(const TplgAtributTabulky& a) { return !Trim(a.Pocitany).empty(); }

// Gives, for example, DF__QTabX__A. plgPridejSloupec builds the same name for an added column and
// plgCastiJmenaOmezeni takes it apart, so the three have to keep to one scheme.
std::string JmenoDefaultu(const TplgTabulkaDef& t, const TplgAtributTabulky& a) {
    return plgJmenoSQL(std::string("DF") + "__" + t.JmenoSys + "__" + a.JmenoSys);
}

// The column clause of CREATE TABLE.
std::string SloupecCreate(const TplgTabulkaDef& t, const TplgAtributTabulky& a) {
    // Indexes the type table directly, so the attribute must have passed plgJeSloupecTabulky
    // first, as CreateTable sees to.
    const TplgDefTypu& typ = GplgDefTypu[a.Typ];
    std::string text = plgJmenoSQL(a.JmenoSys) + " " + typ.T;
    if (typ.X == ptaIdentity) text += " " + std::string(plgTextPodtypu(ptaIdentity));
    if (typ.P != 0) text = Format("%s(%d,%d)", {text, static_cast<int>(typ.P), static_cast<int>(typ.S)});
    if (plgTypSDelkou(a.Typ)) {
        // A positive length is written as it is and -1 as MAX; with another value the type stays
        // without brackets.
        if (a.Delka > 0)
            text = Format("%s(%d)", {text, static_cast<int>(a.Delka)});
        else if (a.Delka == -1)
            text = Format("%s(%s)", {text, "MAX"});
    }
    text += " " + std::string(plgTextNULL(a.NULL_));
    if (!Trim(a.ServerDEFAULT).empty())
        text = Format("%s CONSTRAINT %s DEFAULT %s", {text, JmenoDefaultu(t, a), a.ServerDEFAULT});
    return text;
}

}  // namespace

namespace {

std::string CreateTable(const TplgTabulkaDef& t, std::string_view jmeno, bool sOmezenimi) {
    std::string text = "CREATE TABLE dbo." + plgJmenoSQL(jmeno) + "(\r\n";
    std::string sloupce;
    std::string pocitane;
    for (const TplgAtributTabulky& a : t.Atributy) {
        if (!plgJeSloupecTabulky(a)) continue;
        if (Pocitany(a)) {
            // Computed columns are gathered apart and follow the ordinary ones, whatever their
            // order in the definition. Each brings its own leading comma, which counts on an
            // ordinary column before it.
            pocitane += ",\r\n" + plgJmenoSQL(a.JmenoSys) + " AS " + a.Pocitany;
            continue;
        }
        if (!sloupce.empty()) sloupce += ",\r\n";
        sloupce += SloupecCreate(t, a);
    }
    text += sloupce + pocitane;
    for (const TplgConstraintTabulky& c : t.Constraints) {
        // Constraints of other kinds are passed over here; defaults are already written with their
        // columns.
        if (!sOmezenimi || (c.Typ != coPrimaryKey && c.Typ != coUnique && c.Typ != coCheck)) continue;
        // The text so far goes in as an argument, not as the pattern, so a percent sign in an
        // earlier CHECK is not taken for a placeholder.
        text = Format("%s,\r\nCONSTRAINT %s ", {text, plgJmenoSQL(c.JmenoSys)});
        if (c.Typ == coPrimaryKey) text = Format("%sPRIMARY KEY(%s)", {text, plgSeznamJmenSQL(c.Atributy)});
        if (c.Typ == coUnique) text = Format("%sUNIQUE(%s)", {text, plgSeznamJmenSQL(c.Atributy)});
        if (c.Typ == coCheck) text = Format("%sCHECK(%s)", {text, c.Vyraz});
    }
    return text + ")";
}

}  // namespace

std::string plgCreateTable(const TplgTabulkaDef& t) { return CreateTable(t, t.JmenoSys, true); }

// The inline defaults are named after t, not after `jmeno`. SQL Server keeps constraint names
// unique within a schema, so defaults of the old table with those names must be gone before this
// statement runs.
std::string plgCreateTableProPrestavbu(const TplgTabulkaDef& t, std::string_view jmeno) {
    return CreateTable(t, jmeno, false);
}

std::string plgCreateTable(const TplgDefinice& d, int i) {
    const TplgTabulkaDef* t = d.Tabulka(i);
    // The answer is a T-SQL comment, so running it does nothing.
    if (!t) return Format("/* TABULKA č.%d NENI DEFINOVANA */", {i});
    return plgCreateTable(*t);
}

std::string plgPridejSloupec(const TplgTabulkaDef& t, const TplgAtributTabulky& a,
                             std::vector<std::string>& pridavaneDefaulty) {
    const std::string tabulka = plgJmenoSQL(t.JmenoSys);
    std::string text = Format("ALTER TABLE %s ADD %s %s", {tabulka, plgJmenoSQL(a.JmenoSys), plgTextTypuAtributu(a)});
    if (!Trim(a.ServerDEFAULT).empty()) {
        const std::string jmeno = std::string("DF") + "__" + t.JmenoSys + "__" + a.JmenoSys;
        // The list gets the bare name, while the statement below gets the quoted one.
        pridavaneDefaulty.push_back(jmeno);
        return Format("%s CONSTRAINT %s DEFAULT %s", {text, plgJmenoSQL(jmeno), a.ServerDEFAULT});
    }
    // A nullable column fills existing rows with NULL and an identity numbers them, so neither
    // needs a helper default.
    if (a.NULL_ != nNOTNULL || GplgDefTypu[a.Typ].X == ptaIdentity) return text;
    const std::string pomocny = plgJmenoSQL(std::string("DF") + "__" + t.JmenoSys + "__" + "__" + "HeliosPom");
    switch (plgTridaTypu(a.Typ)) {
        case 1:
        case 2:
            // "%1:s" takes argument 1 counted from zero, the helper's name, a second time; the
            // constraint that is dropped is thus the one just created.
            return Format("%s CONSTRAINT %s DEFAULT 0\rALTER TABLE %s DROP CONSTRAINT %1:s", {text, pomocny, tabulka});
        case 3:
            return Format("%s CONSTRAINT %s DEFAULT ''\rALTER TABLE %s DROP CONSTRAINT %1:s", {text, pomocny, tabulka});
        default: return text;
    }
}

std::string plgPridejPocitanySloupec(const TplgTabulkaDef& t, const TplgAtributTabulky& a) {
    return Format("ALTER TABLE %s ADD %s AS %s", {plgJmenoSQL(t.JmenoSys), plgJmenoSQL(a.JmenoSys), a.Pocitany});
}

// "PK__QTabX__A__B" splits into "PK", "QTabX" and "A__B". The last two are views into `jmeno`,
// which must outlive the result; plgRozeberJmenoOmezeni returns copies instead.
TplgCastiJmenaOmezeni plgCastiJmenaOmezeni(std::string_view jmeno) {
    TplgCastiJmenaOmezeni r;
    const std::string_view druh = jmeno.substr(0, std::min<size_t>(2, jmeno.size()));
    if (std::all_of(druh.begin(), druh.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        for (const char c : druh) r.Druh += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    else
        r.Druh = UpperCase(druh);
    // The kind and its separator are taken as four bytes without a check; a name of four bytes or
    // fewer gives an empty table and no columns.
    const std::string_view zbytek = jmeno.size() > 4 ? jmeno.substr(4) : std::string_view();
    const size_t konec = zbytek.find("__");
    // Without a further "__" the whole rest is the table. A table name that itself contains "__"
    // is cut at that point.
    r.Tabulka = zbytek.substr(0, konec);
    if (konec != std::string_view::npos) r.Sloupce = zbytek.substr(konec + 2);
    return r;
}

std::string TplgCastiJmenaOmezeni::Atributy() const {
    if (Sloupce.find("__") == std::string_view::npos) return std::string(Sloupce);
    return StringReplaceAll(Sloupce, "__", ",");
}

TplgJmenoOmezeni plgRozeberJmenoOmezeni(std::string_view jmeno) {
    const TplgCastiJmenaOmezeni c = plgCastiJmenaOmezeni(jmeno);
    return {c.Druh, std::string(c.Tabulka), c.Atributy()};
}

}  // namespace plg
