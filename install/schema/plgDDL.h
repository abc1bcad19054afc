#pragma once

// DDL from the table definitions: the CREATE TABLE text of a missing table,
// the statement that adds one column, the type text both sides of a column
// comparison are written in, and the constraint naming scheme with its
// inverse.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/plgSql.h"  // plgJmenoSQL
#include "base/plgText.h"
#include "definitions/plgType.h"

namespace plg {

// A comma list of names as it goes into a statement ("A, Order" -> "A,[Order]").
std::string plgSeznamJmenSQL(std::string_view seznam);
// A text for a comment: neither "*/" nor "/*" of it can end or nest the comment.
std::string plgTextDoKomentare(std::string_view text);

// The constraint lists of every table, completed and named once per process
// (tables already prepared stay as they are).
void plgPripravConstraints(TplgDefinice& d);

// The type text in the comparison form ("NUMERIC(19,6) NOT NULL",
// "INT IDENTITY(1,1) NOT NULL", "NVARCHAR(MAX) NULL").
std::string plgTextTypu(std::string_view nazevTypu, std::string_view identita, std::string_view delka, bool nullable,
                        std::string_view scale, std::string_view presnost);
// Of a described column.
std::string plgTextTypuAtributu(const TplgAtributTabulky& a);
// Of a live column as the catalogue gives it (prec: the character length of
// character types, -1 for MAX; xprec: the exact precision).
std::string plgTextTypuSloupce(std::string_view nazevTypu, bool identita, int prec, bool nullable, int scale,
                               int xprec);

// A column's type as either side of a comparison gives it: the fields its
// comparison text is written from. The name is not owned.
struct TplgTypPorovnani {
    std::string_view Nazev;
    bool Identita = false;
    int Delka = 0;  // length types: the length, -1 for MAX
    bool Nullable = false;
    int Scale = 0;
    int Presnost = 0;
};
TplgTypPorovnani plgTypAtributu(const TplgAtributTabulky& a);
inline TplgTypPorovnani plgTypSloupce(std::string_view nazevTypu, bool identita, int prec, bool nullable, int scale,
                                      int xprec) {
    return {.Nazev = nazevTypu, .Identita = identita, .Delka = prec, .Nullable = nullable, .Scale = scale, .Presnost = xprec};
}
// Equal exactly when the comparison texts are, compared field by field
// without writing them.
bool plgStejneTypy(const TplgTypPorovnani& a, const TplgTypPorovnani& b);

// What a type's text carries besides its name: a length type ("CHAR" or
// "BINARY" in the name) the length alone ("-1" written as MAX, which no other
// length gives); any other type the identity, and a NUMERIC its precision
// and scale.
enum class TDruhTypu { Delkovy, Numeric, Jiny };

// The texts of a type and a described one of the same plain name, compared
// field by field.
inline bool plgStejnaPole(TDruhTypu druh, const TplgTypPorovnani& a, bool nullable, int delka, int presnost, int scale,
                          bool identita) {
    if (a.Nullable != nullable) return false;
    if (druh == TDruhTypu::Delkovy) return a.Delka == delka;
    if (druh == TDruhTypu::Numeric && (a.Presnost != presnost || a.Scale != scale)) return false;
    return a.Identita == identita;
}

// An attribute type as a live column's check meets it, worked out once per
// type: its name (and whether that is plain and upper-case) and the fields
// its text carries.
struct TplgPopsanyTyp {
    std::string_view Nazev;
    uint64_t Slovo = 0;  // detail::KratkeSlovo(Nazev), for a name of at most eight bytes
    bool Prosty = false;
    TDruhTypu Druh = TDruhTypu::Jiny;
    int Presnost = 0, Scale = 0;
    bool Identita = false;
};
std::array<TplgPopsanyTyp, kPocetTypuAtributu> plgPopsaneTypy();
inline const TplgPopsanyTyp& plgPopsanyTyp(TplgTypAtributu t) {
    static const std::array<TplgPopsanyTyp, kPocetTypuAtributu> typy = plgPopsaneTypy();
    return typy[t < kPocetTypuAtributu ? t : taBlbe];
}

// The same against an attribute's own type, as a column of the catalogue is
// checked: a live name that upper-cases into the plain described one is
// decided here, any other by the general comparison.
bool plgStejnyTypAtributuJinak(const TplgTypPorovnani& zivy, const TplgAtributTabulky& a);
[[gnu::always_inline]] inline bool plgStejnyTypAtributu(const TplgTypPorovnani& zivy, const TplgAtributTabulky& a) {
    // Upper-cased into a plain name, the live name was plain itself.
    const TplgPopsanyTyp& p = plgPopsanyTyp(a.Typ);
    bool velkymi;
    if (p.Prosty && p.Nazev.size() <= 8) {
        // Most type names are short: the live name upper-cased as one word.
        const uint64_t w = detail::KratkeSlovo(zivy.Nazev);
        velkymi = zivy.Nazev.size() == p.Nazev.size() && !(w & 0x8080808080808080ull) &&
                  detail::AsciiSlovo<'a', 'z'>(w) == p.Slovo;
    } else {
        velkymi = p.Prosty && IsAsciiUpperOf(zivy.Nazev, p.Nazev);
    }
    if (velkymi) return plgStejnaPole(p.Druh, zivy, a.NULL_ == nNULL, a.Delka, p.Presnost, p.Scale, p.Identita);
    return plgStejnyTypAtributuJinak(zivy, a);
}
std::string plgTextTypu(const TplgTypPorovnani& t);
// The same text appended to `out`.
void plgPripisTextTypu(std::string& out, const TplgTypPorovnani& t);

// Whether the column exists in the table (not browse-only, a real type).
inline bool plgJeSloupecTabulky(const TplgAtributTabulky& a) {
    return a.Typ != taBlbe && a.Typ < kPocetTypuAtributu && !(a.DalsiVlastnosti & daNeniVDB);
}

// The CREATE TABLE text of table i of the set; a comment for an index
// without a definition.
std::string plgCreateTable(const TplgDefinice& d, int i);
std::string plgCreateTable(const TplgTabulkaDef& t);
// The columns of table t (defaults inline) as a new table of another name,
// without its keys and checks: what a rebuild creates before the old table goes.
std::string plgCreateTableProPrestavbu(const TplgTabulkaDef& t, std::string_view jmeno);

// ALTER TABLE ... ADD of one ordinary column; a default it creates is added
// to pridavaneDefaulty. A NOT NULL column of a number or text type gets a
// temporary default dropped in the same batch, so that tables with rows take it.
std::string plgPridejSloupec(const TplgTabulkaDef& t, const TplgAtributTabulky& a,
                             std::vector<std::string>& pridavaneDefaulty);
// ALTER TABLE ... ADD ... AS of a computed column.
std::string plgPridejPocitanySloupec(const TplgTabulkaDef& t, const TplgAtributTabulky& a);

// The naming scheme read backwards: "PK__QTabX__A__B" gives kind "PK",
// table "QTabX" and columns "A,B".
struct TplgJmenoOmezeni {
    std::string Druh;
    std::string Tabulka;
    std::string Atributy;
};
TplgJmenoOmezeni plgRozeberJmenoOmezeni(std::string_view jmeno);
// The same parts as views into the name, for the checks that mostly write
// no statement: the columns as the name has them, "__" between them.
struct TplgCastiJmenaOmezeni {
    std::string Druh;
    std::string_view Tabulka;
    std::string_view Sloupce;
    // The columns as a comma list, as TplgJmenoOmezeni has them.
    std::string Atributy() const;
};
TplgCastiJmenaOmezeni plgCastiJmenaOmezeni(std::string_view jmeno);

}  // namespace plg
