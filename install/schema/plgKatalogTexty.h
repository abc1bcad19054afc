#pragma once

// The small parsers of catalogue and definition texts: the names in a
// routine's or a trigger's CREATE text, the definition texts that arrive in
// two marked halves per row and in several rows per object, and the column
// lists of keys and indexes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/plgVariant.h"

namespace plg {

// A routine's name as written, its owner apart ("dbo" when the text lacks
// one); Jmeno joins them for keys and lists ("dbo.QX_A"). PoziceJmena is
// where the name starts in the text; BezVlastnika says that the text lacks
// the owner, which then belongs right there.
struct TplgJmenoRutiny {
    std::string Vlastnik;
    std::string Nazev;
    std::string Jmeno;
    size_t PoziceJmena = 0;
    bool BezVlastnika = false;
};
// Procedures: keyword "PROC" (either form of it), the name ends at a blank
// or "(". Functions: keyword "FUNCTION", the name ends at "(" or a blank.
// A part in square brackets may hold anything ("]]" for "]"). None when the
// text has no such header.
std::optional<TplgJmenoRutiny> plgJmenoRutiny(std::string_view text, bool funkce);
// The text with "dbo." put before the name when it lacked the owner.
std::string plgSVlastnikem(std::string_view text, const TplgJmenoRutiny& jmeno);

// A trigger's name and its table as written, without owner and brackets
// ("CREATE TRIGGER [dbo].[tr x] ON [dbo].[QTabX]" gives "tr x" and
// "QTabX"): none when the text names no trigger or no table.
std::optional<std::string> plgJmenoTriggeru(std::string_view text);
std::optional<std::string> plgTabulkaTriggeru(std::string_view text);

// Where the CREATE that heads a module's text is (comments before it are
// skipped); npos when there is none.
size_t plgPoziceCREATE(std::string_view text);
// The part of a module's text the catalogue gives back: from its first
// "CREATE" on (exact case, the whole text when there is none).
std::string_view plgTextOdCREATE(std::string_view text);

// A text field that carries the "|" end mark (so that the data access keeps
// trailing blanks): the text without it; none for NULL.
std::optional<std::string> plgBezZnacky(const Variant& pole);
// Two marked halves of one catalogue row joined; none when the first is NULL.
std::optional<std::string> plgSpojPulky(const Variant& prvni, const Variant& druha);

// Rows of one object's definition text in row order (object id, chunk):
// a new id starts a new object whose text begins at its first "CREATE"
// (exact case; the whole chunk when there is none); the same id appends.
struct TplgTextObjektu {
    int Id = 0;
    std::string Text;
    int Blokovano = 0;
};
class TplgSkladacTextu {
public:
    void Pridej(int id, std::string_view kus, int blokovano = 0);
    std::vector<TplgTextObjektu>& Objekty() { return FObjekty; }

private:
    std::vector<TplgTextObjektu> FObjekty;
};

// The referenced columns of a foreign key from its sixteen COL_NAME fields
// (NULL as empty): joined by blanks, trimmed, blanks made commas.
std::string plgSloupceCizihoKlice(const std::vector<Variant>& pole);
// The columns of an index: the non-NULL fields joined by commas.
std::string plgSloupceIndexu(const std::vector<Variant>& pole);

// A comma list compared as SQL Server names are: elements trimmed, without
// regard to case.
bool plgStejneSeznamy(std::string_view a, std::string_view b);

}  // namespace plg
