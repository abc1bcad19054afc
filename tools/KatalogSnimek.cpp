/*
 * Reads and writes a catalogue snapshot, a text with one line per database object, and builds the
 * SQL queries whose output is such a text. One table of line kinds gives the queries their
 * expressions and the reader its field counts, names and repetition rules, while the writer and
 * the reader's branches repeat the same field order by hand. Text fields travel as hexadecimal
 * UTF-16LE digits between bars, and a line closes with "|$", so a cut line shows. Reading goes
 * line by line into a schema model and throws with the line number at the first fault; tables must
 * come before whatever refers to them. Two further functions copy a snapshot out of the
 * installer's database model and back into it.
 */
#include "tools/KatalogSnimek.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <unordered_set>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "install/schema/plgKatalogTexty.h"

namespace plg::test {

// DotazySnimku prints this text into the head of the generated queries, and its hint there speaks
// of SERVER and DATABASE, so these two words must stay the same in both places.
const char* const kPrikazSqlcmd = "sqlcmd -S SERVER -d DATABASE -b -h -1 -y 0 -i queries.sql -o snapshot.txt";

namespace {

// The closing and opening words are also spelled out in the reader's error messages, so a change
// here needs those texts changed too.
constexpr const char* kHlavicka = "PLGSNIMEK";
constexpr const char* kKonec = "konec";
// The number stands a second time as the literal "1" in the first kind of VytvorDruhy and in the
// message about the first line. All three must change together, or the queries would give a
// snapshot the reader refuses.
constexpr int kVerzeFormatu = 1;

// The hexadecimal digits of a text's UTF-16LE bytes, as the server's
// CONVERT(varchar(max), CAST(x AS varbinary(max)), 2) gives them.
std::string Hex(const std::string& sql) {
    // Digits keep bars, line breaks and blanks inside a name or a procedure's text from being
    // taken for the line's own structure. ISNULL matters because one NULL in a concatenation would
    // make the whole row NULL; a missing text gives an empty field instead, which Cteni::Text
    // accepts and Cteni::Jmeno refuses.
    return "ISNULL(CONVERT(varchar(max),CAST(CAST(" + sql + " AS nvarchar(max)) AS varbinary(max)),2),'')";
}

// The server's name list of an index, key or foreign key: "|hex|hex...".
std::string SloupceIndexu(const std::string& objekt, const std::string& index) {
    // FOR XML PATH('') joins the rows into one string in key order. Bars and hexadecimal digits
    // are not changed by XML escaping, so the result can go into the line as it is. Included
    // columns are left out. Each item brings its own leading bar, which is why DotazySnimku adds
    // none before a list.
    return "(SELECT '|'+" + Hex("c.name") +
           " FROM sys.index_columns ic JOIN sys.columns c ON c.object_id=ic.object_id AND c.column_id=ic.column_id"
           " WHERE ic.object_id=" + objekt + " AND ic.index_id=" + index +
           " AND ic.is_included_column=0 AND ic.key_ordinal>0 ORDER BY ic.key_ordinal FOR XML PATH(''))";
}

// Each entry gives the word that opens the line, its fixed fields with their SQL expressions, the
// kind of list after them, the list's expression, the FROM part and how often the line may occur.
// In the FROM part %0:s stands for the table names, %1:s for procedures, %2:s for functions and
// %3:s for the plugin's name, in the order DotazySnimku passes them.
std::vector<DruhSnimku> VytvorDruhy() {
    using enum TypPole;
    using enum SeznamSnimku;
    using enum VyskytSnimku;
    // The base type, not the column's declared one, decides about length, precision and scale, so
    // a column of an alias type is measured like the type beneath it.
    const std::string typ = "TYPE_NAME(c.system_type_id)";
    // The first three parts of the version are packed into one integer, the first shifted by 24
    // bits and the second by 16. For 15.0.2000.5 that is 15*16777216 + 0*65536 + 2000 = 251660240;
    // the fourth part is dropped.
    const std::string verze = "CONVERT(varchar(32),SERVERPROPERTY('ProductVersion'))";
    // Shared by primary and unique keys; the entry appends 'PK' or 'UQ' and the ordering right
    // after the closing "k.type=".
    const std::string klice =
        "FROM sys.key_constraints k JOIN sys.tables t ON t.object_id=k.parent_object_id"
        " JOIN sys.indexes i ON i.object_id=k.parent_object_id AND i.index_id=k.unique_index_id"
        " WHERE t.name IN(%0:s) AND k.type=";
    const std::string clustered = "CASE WHEN i.type=1 THEN 1 ELSE 0 END";
    // The columns of a foreign key come out alternately, own column and then referenced column,
    // ordered by their place in the key. The reader splits them again by even and odd position.
    const std::string dvojice =
        "(SELECT '|'+" + Hex("COL_NAME(fc.parent_object_id,fc.parent_column_id)") + "+'|'+" +
        Hex("COL_NAME(fc.referenced_object_id,fc.referenced_column_id)") +
        " FROM sys.foreign_key_columns fc WHERE fc.constraint_object_id=f.object_id"
        " ORDER BY fc.constraint_column_id FOR XML PATH(''))";
    // The order here is the order of the queries and so of the lines: "tabulka" before "sloupec",
    // and both before keys, defaults and triggers, because the reader looks up the table, and for
    // a default the column, among the lines already read. Row counts are capped at 2147483647 to
    // fit the reader's 32-bit number, and only partitions of index 0 or 1 are summed, so that
    // further indexes do not count the rows again. Lengths of nchar and nvarchar are halved from
    // bytes to characters: 100 becomes 50, while -1 stays -1.
    return {
        {kHlavicka, {{"format version", Cislo, "1"}}, Zadny, "", "", Jednou},
        {"databaze", {{"name", Text, "DB_NAME()"}}, Zadny, "", "", Jednou},
        {"server",
         {{"version", Cislo,
           "CAST(PARSENAME(" + verze + ",4) AS int)*16777216+CAST(PARSENAME(" + verze + ",3) AS int)*65536+CAST(PARSENAME(" +
               verze + ",2) AS int)"}},
         Zadny, "", "", Jednou},
        {"legislativa", {{"legislation", Cislo, "g.Legislativa"}}, Zadny, "",
         "FROM (SELECT TOP 1 Legislativa FROM TabHGlob) g", NejvyseJednou},
        {"datuminstalace",
         {{"column exists", Priznak,
           "CASE WHEN COLUMNPROPERTY(OBJECT_ID(N'dbo.TabPluginInfo',N'U'),N'DatumInstalace',N'AllowsNull') IS NULL "
           "THEN 0 ELSE 1 END"}},
         Zadny, "", "", Jednou},
        {"snimektriggeru",
         {{"table exists", Priznak, "CASE WHEN OBJECT_ID(N'dbo.TabTriggeryZakazane',N'U') IS NULL THEN 0 ELSE 1 END"}},
         Zadny, "", "", Jednou},
        {"verze",
         {{"system name", Text, "NazevSys"},
          {"version", Text, "VerzePluginu"},
          {"class name", Text, "NazevObjektu"},
          {"public name", Text, "NazevVerejny"},
          {"changes completed", Cislo, "CAST(ZmenyOK AS int)"}},
         Zadny, "", "FROM TabPluginInfo WHERE NazevSys=%3:s", Libovolne},
        {"tabulka",
         {{"name", Text, "t.name"},
          {"rows", Cislo,
           "(SELECT CASE WHEN SUM(p.rows)>2147483647 THEN 2147483647 ELSE SUM(p.rows) END FROM sys.partitions p "
           "WHERE p.object_id=t.object_id AND p.index_id IN(0,1))"}},
         Zadny, "", "FROM sys.tables t WHERE t.name IN(%0:s) ORDER BY t.object_id", Libovolne},
        {"sloupec",
         {{"table", Text, "t.name"},
          {"name", Text, "c.name"},
          {"type", Text, "TYPE_NAME(c.user_type_id)"},
          {"length", Cislo,
           "CASE WHEN c.max_length=-1 THEN -1 WHEN " + typ + " IN('nchar','nvarchar') THEN c.max_length/2 WHEN " + typ +
               " IN('char','varchar','binary','varbinary') THEN c.max_length ELSE 0 END"},
          {"precision", Cislo, "CASE WHEN " + typ + " IN('numeric','decimal') THEN c.precision ELSE 0 END"},
          {"scale", Cislo, "CASE WHEN " + typ + " IN('numeric','decimal','time') THEN c.scale ELSE 0 END"},
          {"nullable", Priznak, "c.is_nullable"},
          {"identity", Priznak, "c.is_identity"},
          {"computed text", Text, "cc.definition"}},
         Zadny, "",
         "FROM sys.columns c JOIN sys.tables t ON t.object_id=c.object_id"
         " LEFT JOIN sys.computed_columns cc ON cc.object_id=c.object_id AND cc.column_id=c.column_id"
         " WHERE t.name IN(%0:s) ORDER BY t.object_id,c.column_id",
         Libovolne},
        {"primarni", {{"name", Text, "k.name"}, {"table", Text, "t.name"}, {"clustered", Priznak, clustered}}, Jmena,
         SloupceIndexu("k.parent_object_id", "k.unique_index_id"), klice + "'PK' ORDER BY k.object_id", Libovolne},
        {"unikatni", {{"name", Text, "k.name"}, {"table", Text, "t.name"}, {"clustered", Priznak, clustered}}, Jmena,
         SloupceIndexu("k.parent_object_id", "k.unique_index_id"), klice + "'UQ' ORDER BY k.object_id", Libovolne},
        {"check",
         {{"name", Text, "k.name"}, {"table", Text, "t.name"}, {"disabled", Priznak, "k.is_disabled"},
          {"text", Text, "k.definition"}},
         Zadny, "",
         "FROM sys.check_constraints k JOIN sys.tables t ON t.object_id=k.parent_object_id WHERE t.name IN(%0:s) "
         "ORDER BY k.object_id",
         Libovolne},
        {"default",
         {{"name", Text, "k.name"},
          {"table", Text, "t.name"},
          {"column", Text, "COL_NAME(k.parent_object_id,k.parent_column_id)"},
          {"text", Text, "k.definition"}},
         Zadny, "",
         "FROM sys.default_constraints k JOIN sys.tables t ON t.object_id=k.parent_object_id WHERE t.name IN(%0:s) "
         "ORDER BY k.object_id",
         Libovolne},
        {"cizi",
         {{"name", Text, "f.name"},
          {"table", Text, "t.name"},
          {"referenced table", Text, "OBJECT_NAME(f.referenced_object_id)"},
          {"disabled", Priznak, "f.is_disabled"}},
         Dvojice, dvojice,
         "FROM sys.foreign_keys f JOIN sys.tables t ON t.object_id=f.parent_object_id WHERE t.name IN(%0:s) "
         "ORDER BY f.object_id",
         Libovolne},
        {"index", {{"table", Text, "t.name"}, {"name", Text, "i.name"}, {"clustered", Priznak, clustered}}, Jmena,
         SloupceIndexu("i.object_id", "i.index_id"),
         "FROM sys.indexes i JOIN sys.tables t ON t.object_id=i.object_id WHERE t.name IN(%0:s)"
         " AND i.index_id BETWEEN 1 AND 254 AND i.is_unique=0 AND i.is_hypothetical=0 AND i.type IN(1,2)"
         " ORDER BY t.object_id,i.index_id",
         Libovolne},
        {"procedura", {{"name", Text, "o.name"}, {"text", Text, "m.definition"}}, Zadny, "",
         "FROM sys.objects o LEFT JOIN sys.sql_modules m ON m.object_id=o.object_id WHERE o.type='P' AND o.name IN(%1:s) "
         "ORDER BY o.object_id",
         Libovolne},
        {"funkce", {{"name", Text, "o.name"}, {"text", Text, "m.definition"}}, Zadny, "",
         "FROM sys.objects o LEFT JOIN sys.sql_modules m ON m.object_id=o.object_id WHERE o.type IN('FN','IF','TF') "
         "AND o.name IN(%2:s) ORDER BY o.object_id",
         Libovolne},
        {"trigger",
         {{"name", Text, "tr.name"},
          {"table", Text, "t.name"},
          {"disabled", Priznak, "tr.is_disabled"},
          {"text", Text, "m.definition"}},
         Zadny, "",
         "FROM sys.triggers tr JOIN sys.tables t ON t.object_id=tr.parent_id"
         " LEFT JOIN sys.sql_modules m ON m.object_id=tr.object_id WHERE t.name IN(%0:s) ORDER BY tr.object_id",
         Libovolne},
        {kKonec, {}, Zadny, "", "", Jednou},
    };
}

}  // namespace

// Built at the first call and unchanged afterwards, so pointers to its entries, such as the one
// the reader keeps for the current line, stay valid.
const std::vector<DruhSnimku>& DruhySnimku() {
    static const std::vector<DruhSnimku> druhy = VytvorDruhy();
    return druhy;
}

namespace {

// The comparison is exact, with regard to case. Null means an unknown word, which the reader
// reports as an error.
const DruhSnimku* NajdiDruh(std::string_view jmeno) {
    for (const DruhSnimku& d : DruhySnimku())
        if (d.Jmeno == jmeno) return &d;
    return nullptr;
}

// A piece of a line for a message: printable ASCII, not too long.
// A line sqlcmd writes for an error: "Msg 208, Level 16, State 1, Server S,
// Line 3" (the message on the next line) or "Sqlcmd: Error: ...".
bool JeChybaSqlcmd(std::string_view radek) {
    // The digits after "Msg " and the word ", Level " are both required, so that another line
    // which merely begins with "Msg " is not taken for a server error. For "Msg 208, Level 16" the
    // index moves from 4 to 7 and the rest begins with ", Level ".
    if (radek.starts_with("Sqlcmd: Error:")) return true;
    if (!radek.starts_with("Msg ")) return false;
    size_t i = 4;
    while (i < radek.size() && radek[i] >= '0' && radek[i] <= '9') ++i;
    return i > 4 && radek.substr(i).starts_with(", Level ");
}

// The limit counts bytes, not characters. A byte outside printable ASCII is written as its code, a
// tab as \x09 for instance, and the dots are added only when something was cut off.
std::string Ukazka(std::string_view s) {
    std::string out;
    for (unsigned char c : s.substr(0, 40)) {
        if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
        else out += Format("\\x%.2x", {static_cast<int>(c)});
    }
    if (s.size() > 40) out += "...";
    return out;
}

// Takes both cases of the letters; -1 marks a character that is no digit, which Cteni::Text tests
// for before it computes any value.
int HexCislice(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads one snapshot. Cti splits the text into lines, Radek checks a line's shape against its
// kind, and Obsah puts the fields into FSnimek. FRadek, FDruh and FPole describe the current line,
// and the field methods rely on them, so they may be called only after Radek has set them. The
// object serves one reading, since the result is moved out at the end.
class Cteni {
public:
    // Only a view is kept, so the caller's text must live until Cti returns. The snapshot itself
    // holds its own strings.
    explicit Cteni(std::string_view text) : FText(text) {}

    SnimekKatalogu Cti() {
        FRadek = 1;
        if (FText.starts_with("\xFF\xFE") || FText.starts_with("\xFE\xFF"))
            Chyba("the file is UTF-16 text; let sqlcmd write it without -u");
        FRadek = 0;
        // A UTF-8 byte order mark would otherwise stand before the opening word and the first line
        // would be refused.
        if (FText.starts_with("\xEF\xBB\xBF")) FText.remove_prefix(3);
        bool prvni = true;
        size_t od = 0;
        // The condition allows od to equal the size, so a last line without a line break is still
        // read. After a final line break this gives one more, empty pass, which is skipped; an
        // empty text passes once and is reported below as empty.
        while (od <= FText.size()) {
            size_t konec = FText.find('\n', od);
            if (konec == std::string_view::npos) konec = FText.size();
            ++FRadek;
            std::string_view radek = FText.substr(od, konec - od);
            od = konec + 1;
            // Blanks around a line carry no data, because the content ends at "|$". They must go
            // before the checks, as Radek wants "$" to be exactly the last field.
            while (!radek.empty() && (radek.back() == '\r' || radek.back() == ' ' || radek.back() == '\t'))
                radek.remove_suffix(1);
            while (!radek.empty() && (radek.front() == ' ' || radek.front() == '\t')) radek.remove_prefix(1);
            if (radek.empty()) continue;
            FPosledni = FRadek;
            // Tested before the checks of the first and closing lines, so an error of the server
            // is reported as such wherever it stands, and not as a malformed snapshot.
            if (JeChybaSqlcmd(radek)) {
                // The server's message follows on the next line.
                size_t dalsi = od;
                std::string_view zprava;
                // Skips blank lines until one has text. That line is quoted only if it is neither
                // another error header nor a snapshot row ending in "|$"; at the end of the text
                // the header is quoted alone.
                while (dalsi < FText.size() && zprava.empty()) {
                    size_t k = FText.find('\n', dalsi);
                    if (k == std::string_view::npos) k = FText.size();
                    zprava = FText.substr(dalsi, k - dalsi);
                    while (!zprava.empty() && (zprava.back() == '\r' || zprava.back() == ' ')) zprava.remove_suffix(1);
                    dalsi = k + 1;
                }
                Chyba(Format("sqlcmd wrote an error instead of snapshot rows: \"%s%s\"; the snapshot queries did not "
                             "run through on that database",
                             {Ukazka(radek), zprava.empty() || JeChybaSqlcmd(zprava) || zprava.ends_with("|$")
                                                 ? ""
                                                 : " " + Ukazka(zprava)}));
            }
            if (FKonec) Chyba("a line after the closing line \"konec|$\"");
            // The bar is part of the test, so a longer word that merely begins the same way does
            // not pass as the header.
            if (prvni && !radek.starts_with(std::string(kHlavicka) + "|"))
                Chyba("not a catalogue snapshot: the first line must be \"PLGSNIMEK|1|$\"");
            prvni = false;
            Radek(radek);
        }
        FRadek = std::max(FPosledni, 1);
        if (prvni) Chyba("the snapshot is empty");
        if (!FKonec) Chyba("the snapshot ends without its closing line \"konec|$\" (is the file cut short?)");
        // Kinds that must occur exactly once can be missed only now, when the whole text has been
        // read. Kinds allowed at most once, such as "legislativa", may be absent, and their field
        // then keeps the value it had at the start.
        for (const DruhSnimku& d : DruhySnimku())
            if (d.Vyskyt == VyskytSnimku::Jednou && !FVideno.count(d.Jmeno))
                throw Error(Format("line %d: the snapshot has no \"%s\" line", {FRadekKonce, d.Jmeno}));
        return std::move(FSnimek);
    }

private:
    std::string_view FText;
    int FRadek = 0;
    int FRadekKonce = 0;
    int FPosledni = 0;  // the last line that was not empty
    bool FKonec = false;
    // Counts only the kinds whose occurrence is limited; lines of the freely repeated kinds are
    // not entered.
    std::map<std::string, int> FVideno;
    // Indexes have their own set because an index name is unique only within its table, so two
    // tables may each have an index of the same name. Names of the other objects are checked
    // against the whole schema by NovyObjekt.
    std::unordered_set<std::string> FIndexy;  // "TABLE.INDEX" seen
    SnimekKatalogu FSnimek;
    // The line being read.
    const DruhSnimku* FDruh = nullptr;
    // The fields between the kind and the closing "$", as views into FText.
    std::vector<std::string_view> FPole;

    [[noreturn]] void Chyba(const std::string& co) const { throw Error(Format("line %d: %s", {FRadek, co})); }

    // Names a field for a message, counted from 1. Positions past the fixed fields belong to the
    // list and are called "list item".
    std::string Popis(size_t i) const {
        const std::string nazev = i < FDruh->Pole.size() ? FDruh->Pole[i].Nazev : "list item";
        return Format("field %d (%s) of \"%s\"", {static_cast<int>(i + 1), nazev, FDruh->Jmeno});
    }

    // Decodes four digits per UTF-16 unit, low byte first: "41000D01" gives 0x0041 and 0x010D,
    // that is "A" and "č". An empty field gives an empty text. The digits are checked before the
    // length, so a stray character is reported with its position.
    std::string Text(size_t i) const {
        const std::string_view hex = FPole[i];
        for (size_t k = 0; k < hex.size(); ++k)
            if (HexCislice(hex[k]) < 0)
                Chyba(Format("%s is not hexadecimal: '%s' at position %d", {Popis(i), Ukazka(hex.substr(k, 1)),
                                                                             static_cast<int>(k + 1)}));
        if (hex.size() % 2 != 0) Chyba(Format("%s has an odd number of hexadecimal digits", {Popis(i)}));
        if (hex.size() % 4 != 0) Chyba(Format("%s is not whole UTF-16 characters (4 digits each)", {Popis(i)}));
        std::u16string u;
        u.reserve(hex.size() / 4);
        for (size_t k = 0; k < hex.size(); k += 4) {
            const int nizsi = HexCislice(hex[k]) * 16 + HexCislice(hex[k + 1]);
            const int vyssi = HexCislice(hex[k + 2]) * 16 + HexCislice(hex[k + 3]);
            u += static_cast<char16_t>(vyssi * 256 + nizsi);
        }
        return Utf16ToUtf8(u);
    }
    // For fields that must not be empty. A NULL on the server arrives as an empty field and is
    // refused here as well.
    std::string Jmeno(size_t i) const {
        std::string s = Text(i);
        if (s.empty()) Chyba(Format("%s is empty", {Popis(i)}));
        return s;
    }
    // A lone "-", an empty field and a leading "+" are refused. 2147483648 has ten digits and
    // passes the loop, but the range test refuses it; -2147483648 is accepted.
    int32_t Cislo(size_t i) const {
        const std::string_view s = FPole[i];
        const bool zaporne = s.starts_with("-");
        const std::string_view cislice = zaporne ? s.substr(1) : s;
        // Ten digits at most, so that the value is checked before it can overflow.
        bool dobre = !cislice.empty() && cislice.size() <= 10;
        int64_t v = 0;
        for (size_t k = 0; dobre && k < cislice.size(); ++k) {
            if (cislice[k] < '0' || cislice[k] > '9') dobre = false;
            else v = v * 10 + (cislice[k] - '0');
        }
        if (zaporne) v = -v;
        if (!dobre || v < INT32_MIN || v > INT32_MAX)
            Chyba(Format("%s is not a whole number: '%s'", {Popis(i), Ukazka(s)}));
        return static_cast<int32_t>(v);
    }
    bool Priznak(size_t i) const {
        if (FPole[i] != "0" && FPole[i] != "1") Chyba(Format("%s is not 0 or 1: '%s'", {Popis(i), Ukazka(FPole[i])}));
        return FPole[i] == "1";
    }
    // The items after the fixed fields. Radek has already checked their number, for foreign keys
    // also that it is even.
    std::vector<std::string> Seznam() const {
        std::vector<std::string> jmena;
        for (size_t i = FDruh->Pole.size(); i < FPole.size(); ++i) jmena.push_back(Jmeno(i));
        return jmena;
    }

    // Finds the table named in field i among those read so far, which makes the order of lines
    // binding. The reference points into the schema, so it is used only while the current line is
    // handled.
    ModelTabulka& Tabulka(size_t i) {
        const std::string jmeno = Jmeno(i);
        ModelTabulka* t = FSnimek.Schema.Tabulka(jmeno);
        if (!t) Chyba(Format("table \"%s\" has no \"tabulka\" line before this one", {jmeno}));
        return *t;
    }
    // Tables, constraints, procedures, functions and triggers share one set of names, so a name
    // taken by one kind is refused for the others too.
    std::string NovyObjekt(size_t i) {
        std::string jmeno = Jmeno(i);
        if (FSnimek.Schema.ExistujeObjekt(jmeno)) Chyba(Format("object \"%s\" is in the snapshot twice", {jmeno}));
        return jmeno;
    }

    // Splits at each bar: "tabulka|54003100|12|$" gives four pieces, and FPole keeps the middle
    // two, the table "T1" with 12 rows. The closing line "konec|$" has two pieces and no fields.
    // The number of fields is checked here, so Obsah can use fixed positions without testing them.
    void Radek(std::string_view radek) {
        std::vector<std::string_view> pole;
        for (size_t od = 0;;) {
            const size_t bar = radek.find('|', od);
            pole.push_back(radek.substr(od, bar == std::string_view::npos ? std::string_view::npos : bar - od));
            if (bar == std::string_view::npos) break;
            od = bar + 1;
        }
        if (pole.size() < 2 || pole.back() != "$") Chyba("the line is cut short: it does not end with \"|$\"");
        FDruh = NajdiDruh(pole.front());
        if (!FDruh) Chyba(Format("unknown kind \"%s\"", {Ukazka(pole.front())}));
        FPole.assign(pole.begin() + 1, pole.end() - 1);
        const int pevna = static_cast<int>(FDruh->Pole.size());
        const int pocet = static_cast<int>(FPole.size());
        switch (FDruh->Seznam) {
            case SeznamSnimku::Zadny:
                if (pocet != pevna)
                    Chyba(Format("\"%s\" needs %d fields, the line has %d", {FDruh->Jmeno, pevna, pocet}));
                break;
            case SeznamSnimku::Jmena:
                if (pocet < pevna + 1)
                    Chyba(Format("\"%s\" needs at least %d fields, the line has %d", {FDruh->Jmeno, pevna + 1, pocet}));
                break;
            // With the four fixed fields of "cizi" a line may have 6, 8 or more fields; 4 means no
            // columns and 7 half a pair, and both are refused.
            case SeznamSnimku::Dvojice:
                if (pocet < pevna + 2 || (pocet - pevna) % 2 != 0)
                    Chyba(Format("\"%s\" needs %d fields and pairs of columns, the line has %d",
                                 {FDruh->Jmeno, pevna, pocet}));
                break;
        }
        // The counter rises only for kinds with a limit, because the first condition stops the
        // test for the others.
        if (FDruh->Vyskyt != VyskytSnimku::Libovolne && FVideno[FDruh->Jmeno]++ > 0)
            Chyba(Format("a second \"%s\" line", {FDruh->Jmeno}));
        Obsah(FDruh->Jmeno);
    }

    // The positions used here must follow the order of fields in VytvorDruhy and in ZapisSnimek. A
    // kind added to the table without a branch here would be read and silently dropped. The
    // snapshot carries no object ids, so they are given by the model's NoveId as the lines come.
    void Obsah(const std::string& druh) {
        SnimekKatalogu& s = FSnimek;
        ModelDatabaze& db = s.Schema;
        if (druh == kHlavicka) {
            if (Cislo(0) != kVerzeFormatu)
                Chyba(Format("snapshot format version %d; this tool reads version %d", {Cislo(0), kVerzeFormatu}));
        } else if (druh == "databaze") {
            s.Databaze = Jmeno(0);
            db.Jmeno = s.Databaze;
        } else if (druh == "server") {
            s.VerzeServeru = Cislo(0);
        } else if (druh == "legislativa") {
            s.Legislativa = Cislo(0);
        } else if (druh == "datuminstalace") {
            s.MaDatumInstalace = Priznak(0);
        } else if (druh == "snimektriggeru") {
            s.SnimekTabulky = Priznak(0);
        } else if (druh == "verze") {
            ZaznamPluginu z{.NazevSys = Jmeno(0), .Verze = Text(1), .NazevObjektu = Text(2), .NazevVerejny = Text(3),
                            .ZmenyOK = Cislo(4)};
            for (const ZaznamPluginu& jiny : s.Zaznamy)
                if (SameText(jiny.NazevSys, z.NazevSys))
                    Chyba(Format("a second version record of \"%s\"", {z.NazevSys}));
            s.Zaznamy.push_back(std::move(z));
        } else if (druh == "tabulka") {
            const std::string jmeno = NovyObjekt(0);
            const int radky = Cislo(1);
            if (radky < 0) Chyba(Format("%s is negative", {Popis(1)}));
            db.Tabulky.push_back({.Id = db.NoveId(), .Jmeno = jmeno, .Sloupce = {}, .PocetRadku = radky});
        } else if (druh == "sloupec") {
            ModelTabulka& t = Tabulka(0);
            ModelSloupec c{.Jmeno = Jmeno(1), .Typ = Jmeno(2), .Delka = Cislo(3), .Presnost = Cislo(4),
                           .Scale = Cislo(5), .Nullable = Priznak(6), .Identita = Priznak(7), .Pocitany = Text(8)};
            if (t.Sloupec(c.Jmeno)) Chyba(Format("column \"%s.%s\" is in the snapshot twice", {t.Jmeno, c.Jmeno}));
            t.Sloupce.push_back(std::move(c));
        } else if (druh == "primarni" || druh == "unikatni") {
            const std::string jmeno = NovyObjekt(0);
            // Takes the name as the table's own line spells it, not as this line does, so that the
            // schema uses one spelling throughout.
            const std::string tabulka = Tabulka(1).Jmeno;
            db.Omezeni.push_back({.Id = db.NoveId(), .Jmeno = jmeno,
                                  .Druh = druh == "primarni" ? DruhOmezeni::PrimaryKey : DruhOmezeni::Unique,
                                  .Tabulka = tabulka, .Sloupce = Seznam(), .Text = "", .CiziTabulka = "",
                                  .CiziSloupce = {}, .Vypnuto = false, .Clustered = Priznak(2)});
        } else if (druh == "check") {
            const std::string jmeno = NovyObjekt(0);
            const std::string tabulka = Tabulka(1).Jmeno;
            db.Omezeni.push_back({.Id = db.NoveId(), .Jmeno = jmeno, .Druh = DruhOmezeni::Check, .Tabulka = tabulka,
                                  .Sloupce = {}, .Text = Text(3), .CiziTabulka = "", .CiziSloupce = {},
                                  .Vypnuto = Priznak(2), .Clustered = false});
        } else if (druh == "default") {
            const std::string jmeno = NovyObjekt(0);
            ModelTabulka& t = Tabulka(1);
            const std::string sloupec = Jmeno(2);
            if (!t.Sloupec(sloupec))
                Chyba(Format("column \"%s\" of default \"%s\" is not in table \"%s\"", {sloupec, jmeno, t.Jmeno}));
            // The column's name is likewise taken from the table's column, after the check above
            // that it exists.
            db.Omezeni.push_back({.Id = db.NoveId(), .Jmeno = jmeno, .Druh = DruhOmezeni::Default, .Tabulka = t.Jmeno,
                                  .Sloupce = {t.Sloupec(sloupec)->Jmeno}, .Text = Text(3), .CiziTabulka = "",
                                  .CiziSloupce = {}, .Vypnuto = false, .Clustered = false});
        } else if (druh == "cizi") {
            const std::string jmeno = NovyObjekt(0);
            const std::string tabulka = Tabulka(1).Jmeno;
            const std::vector<std::string> dvojice = Seznam();
            // The referenced table is read as a plain name, without a look-up, because a host
            // table's foreign key may point to a table that the queries did not ask for.
            ModelOmezeni o{.Id = db.NoveId(), .Jmeno = jmeno, .Druh = DruhOmezeni::ForeignKey, .Tabulka = tabulka,
                           .Sloupce = {}, .Text = "", .CiziTabulka = Jmeno(2), .CiziSloupce = {},
                           .Vypnuto = Priznak(3), .Clustered = false};
            // Even items are the table's own columns and odd ones the referenced columns: A, B, C,
            // D gives A, C on this side and B, D on the other.
            for (size_t k = 0; k + 1 < dvojice.size(); k += 2) {
                o.Sloupce.push_back(dvojice[k]);
                o.CiziSloupce.push_back(dvojice[k + 1]);
            }
            db.Omezeni.push_back(std::move(o));
        } else if (druh == "index") {
            const std::string tabulka = Tabulka(0).Jmeno;
            const std::string jmeno = Jmeno(1);
            if (!FIndexy.insert(UpperCase(tabulka) + "." + UpperCase(jmeno)).second)
                Chyba(Format("index \"%s.%s\" is in the snapshot twice", {tabulka, jmeno}));
            db.Indexy.push_back({.Jmeno = jmeno, .Tabulka = tabulka, .Sloupce = Seznam(), .Clustered = Priznak(2)});
        } else if (druh == "procedura" || druh == "funkce") {
            const std::string jmeno = NovyObjekt(0);
            // The queries take functions of the types FN, IF and TF, and all of them become "FN"
            // here; the difference between them is not kept.
            db.Moduly.push_back({.Id = db.NoveId(), .Jmeno = jmeno, .Druh = druh == "procedura" ? "P" : "FN",
                                 .Tabulka = "", .Text = Text(1), .Vypnuto = false});
        } else if (druh == "trigger") {
            const std::string jmeno = NovyObjekt(0);
            const std::string tabulka = Tabulka(1).Jmeno;
            db.Moduly.push_back({.Id = db.NoveId(), .Jmeno = jmeno, .Druh = "TR", .Tabulka = tabulka, .Text = Text(3),
                                 .Vypnuto = Priznak(2)});
        } else if (druh == kKonec) {
            // After this any further line with content is an error, which Cti raises.
            FKonec = true;
            FRadekKonce = FRadek;
        }
    }
};

// ---------------------------------------------------------------- writing

std::string HexUtf16(std::string_view text) {
    // The reverse of Cteni::Text: low byte first, upper-case digits as the server writes them, so
    // "A" becomes "4100". A character beyond the basic plane takes two units and so eight digits.
    static const char* const kCislice = "0123456789ABCDEF";
    std::string out;
    for (char16_t c : Utf8ToUtf16(text)) {
        const unsigned nizsi = c & 0xFFu, vyssi = (c >> 8) & 0xFFu;
        for (unsigned b : {nizsi, vyssi}) {
            out += kCislice[b >> 4];
            out += kCislice[b & 0xF];
        }
    }
    return out;
}

// Puts one line together by chained calls: T adds a text in hexadecimal, N a number, F a flag as 1
// or 0, Seznam one text field per name. Konec returns the line with its closing mark and line
// break and leaves the object unchanged. The order of calls is the order of fields, which must
// match what Obsah reads.
class Radek {
public:
    explicit Radek(std::string_view druh) : FText(druh) {}
    Radek& T(std::string_view text) {
        FText += "|" + HexUtf16(text);
        return *this;
    }
    Radek& N(int64_t cislo) {
        FText += "|" + IntToStr(cislo);
        return *this;
    }
    Radek& F(bool priznak) { return N(priznak ? 1 : 0); }
    Radek& Seznam(const std::vector<std::string>& jmena) {
        for (const std::string& j : jmena) T(j);
        return *this;
    }
    std::string Konec() const { return FText + "|$\n"; }

private:
    std::string FText;
};

// Table names for the queries' IN lists, without regard to case once each.
void PridejJmeno(std::vector<std::string>& jmena, const std::string& jmeno) {
    // Blank names are passed over, and of several spellings the first one stays.
    if (Trim(jmeno).empty()) return;
    for (const std::string& j : jmena)
        if (SameText(j, jmeno)) return;
    jmena.push_back(jmeno);
}

std::string SeznamLiteralu(const std::vector<std::string>& jmena) {
    if (jmena.empty()) return "NULL";  // IN(NULL) matches nothing and still parses
    std::string s;
    for (const std::string& j : jmena) s += (s.empty() ? "" : ",") + plgQuotedStrN(j);
    return s;
}

// NULL becomes an empty text or 0, so no field can turn the whole line into NULL. Eleven
// characters are enough for the longest 32-bit number, -2147483648.
std::string Prevod(const PoleSnimku& p) {
    switch (p.Typ) {
        case TypPole::Text: return Hex(p.Vyraz);
        case TypPole::Cislo:
        case TypPole::Priznak: return "CONVERT(varchar(11),ISNULL(" + p.Vyraz + ",0))";
    }
    return "";
}

}  // namespace

// Throws Error on the first fault and never returns a partly read snapshot.
SnimekKatalogu CtiSnimek(std::string_view text) { return Cteni(text).Cti(); }

// Writes what CtiSnimek reads, in the order of kinds the queries use. The "legislativa" line is
// always written here, whereas the query gives none when its table has no row.
std::string ZapisSnimek(const SnimekKatalogu& s) {
    std::string out = Radek(kHlavicka).N(kVerzeFormatu).Konec();
    out += Radek("databaze").T(s.Databaze).Konec();
    out += Radek("server").N(s.VerzeServeru).Konec();
    out += Radek("legislativa").N(s.Legislativa).Konec();
    out += Radek("datuminstalace").F(s.MaDatumInstalace).Konec();
    out += Radek("snimektriggeru").F(s.SnimekTabulky).Konec();
    for (const ZaznamPluginu& z : s.Zaznamy)
        out += Radek("verze").T(z.NazevSys).T(z.Verze).T(z.NazevObjektu).T(z.NazevVerejny).N(z.ZmenyOK).Konec();
    const ModelDatabaze& db = s.Schema;
    // All tables are written before the first column, as in the output of the queries; the reader
    // needs only that a table precedes its own columns.
    for (const ModelTabulka& t : db.Tabulky) out += Radek("tabulka").T(t.Jmeno).N(t.PocetRadku).Konec();
    for (const ModelTabulka& t : db.Tabulky)
        for (const ModelSloupec& c : t.Sloupce)
            out += Radek("sloupec").T(t.Jmeno).T(c.Jmeno).T(c.Typ).N(c.Delka).N(c.Presnost).N(c.Scale).F(c.Nullable)
                       .F(c.Identita).T(c.Pocitany).Konec();
    // Walks all constraints once per kind, so that they come out grouped as in the queries
    // whatever their order in the model. The callback builds the line and the closing mark is
    // added here.
    auto omezeni = [&](DruhOmezeni druh, auto radek) {
        for (const ModelOmezeni& o : db.Omezeni)
            if (o.Druh == druh) out += radek(o).Konec();
    };
    omezeni(DruhOmezeni::PrimaryKey,
            [](const ModelOmezeni& o) { return Radek("primarni").T(o.Jmeno).T(o.Tabulka).F(o.Clustered).Seznam(o.Sloupce); });
    omezeni(DruhOmezeni::Unique,
            [](const ModelOmezeni& o) { return Radek("unikatni").T(o.Jmeno).T(o.Tabulka).F(o.Clustered).Seznam(o.Sloupce); });
    omezeni(DruhOmezeni::Check,
            [](const ModelOmezeni& o) { return Radek("check").T(o.Jmeno).T(o.Tabulka).F(o.Vypnuto).T(o.Text); });
    omezeni(DruhOmezeni::Default, [](const ModelOmezeni& o) {
        return Radek("default").T(o.Jmeno).T(o.Tabulka).T(o.Sloupce.empty() ? "" : o.Sloupce[0]).T(o.Text);
    });
    omezeni(DruhOmezeni::ForeignKey, [](const ModelOmezeni& o) {
        Radek r("cizi");
        r.T(o.Jmeno).T(o.Tabulka).T(o.CiziTabulka).F(o.Vypnuto);
        // Writes own and referenced column alternately, the layout the reader takes apart into two
        // lists.
        for (size_t k = 0; k < o.Sloupce.size(); ++k) r.T(o.Sloupce[k]).T(k < o.CiziSloupce.size() ? o.CiziSloupce[k] : "");
        return r;
    });
    for (const ModelIndex& x : db.Indexy)
        out += Radek("index").T(x.Tabulka).T(x.Jmeno).F(x.Clustered).Seznam(x.Sloupce).Konec();
    // Procedures first, then functions. Triggers follow in a loop of their own, because their
    // lines also carry the table and the disabled flag.
    for (const char* druh : {"P", "FN"})
        for (const ModelModul& m : db.Moduly)
            if (m.Druh == druh) out += Radek(m.Druh == "P" ? "procedura" : "funkce").T(m.Jmeno).T(m.Text).Konec();
    for (const ModelModul& m : db.Moduly)
        if (m.Druh == "TR") out += Radek("trigger").T(m.Jmeno).T(m.Tabulka).F(m.Vypnuto).T(m.Text).Konec();
    return out + Radek(kKonec).Konec();
}

// The server version comes from the caller, as it is not taken from the database model here. The
// schema is a copy of the current database, so later changes to the model do not reach the
// snapshot.
SnimekKatalogu SnimekZDatabaze(InstalaceDB& db, int32_t verzeServeru) {
    SnimekKatalogu s;
    s.Databaze = db.Katalog.JmenoAktualni();
    s.VerzeServeru = verzeServeru;
    s.Legislativa = db.Legislativa;
    s.MaDatumInstalace = db.MaDatumInstalace;
    s.SnimekTabulky = db.SnimekTabulky;
    for (const ZaznamPluginu& z : db.TabPluginInfo)
        s.Zaznamy.push_back({.NazevSys = z.NazevSys, .Verze = z.Verze, .NazevObjektu = z.NazevObjektu,
                             .NazevVerejny = z.NazevVerejny, .ZmenyOK = z.ZmenyOK});
    s.Schema = db.Katalog.Aktualni();
    return s;
}

void NactiSnimek(const SnimekKatalogu& s, InstalaceDB& db) {
    // Checked before anything is changed, so a mismatch leaves the database as it was. The names
    // compare without regard to case.
    if (!SameText(db.Katalog.JmenoAktualni(), s.Databaze))
        throw Error("NactiSnimek: the database is \"" + db.Katalog.JmenoAktualni() + "\", the snapshot's \"" + s.Databaze + "\"");
    ModelDatabaze& cil = db.Katalog.Aktualni();
    // A copy, because the next assignment overwrites the whole schema including the name.
    // Afterwards the name gets back its own spelling, which may differ from the snapshot's in
    // case.
    const std::string jmeno = cil.Jmeno;
    cil = s.Schema;
    cil.Jmeno = jmeno;
    // These values and the plugin records replace the old ones and are not merged with them. The
    // snapshot's server version is not carried over here, so a caller that needs it must take it
    // from the snapshot.
    db.Legislativa = s.Legislativa;
    db.MaDatumInstalace = s.MaDatumInstalace;
    db.SnimekTabulky = s.SnimekTabulky;
    db.TabPluginInfo = s.Zaznamy;
}

std::string DotazySnimku(const TplgDefinice& d, std::string_view nazevSys) {
    // What the installer looks at in the connected database: its tables, the
    // host tables its foreign keys and external triggers point to, its
    // procedures and functions by name.
    std::vector<std::string> tabulky, procedury, funkce;
    // Counts from 1, as do the other loops over the definition's lists here, so entry 0 is passed
    // over. Temporary tables, tables marked dtMimoDB and those of another database are left out,
    // because the queries look only at the connected one.
    for (size_t i = 1; i < d.Tabulky.size(); ++i) {
        const TplgTabulkaDef* t = d.Tabulka(static_cast<int>(i));
        if (!t || t->JmenoSys.empty() || t->JmenoSys[0] == '#' || (t->DalsiVlastnosti & dtMimoDB) || !t->Databaze.empty())
            continue;
        PridejJmeno(tabulky, t->JmenoSys);
    }
    // A second pass without those filters: a foreign key's target is added even when the table
    // that holds the key was left out above. PridejJmeno drops the names already listed.
    for (size_t i = 1; i < d.Tabulky.size(); ++i) {
        const TplgTabulkaDef* t = d.Tabulka(static_cast<int>(i));
        if (!t) continue;
        for (const TplgConstraintTabulky& c : t->Constraints)
            if (c.Typ == coForeignKey) PridejJmeno(tabulky, c.CiziTabulka);
    }
    for (size_t i = 1; i < d.ExterniTriggery.size(); ++i)
        if (std::optional<std::string> t = plgTabulkaTriggeru(d.ExterniTriggery[i].TriggerSkript)) PridejJmeno(tabulky, *t);
    // Generic because procedures and functions are kept in separate lists; the flag tells
    // plgJmenoRutiny which of the two to look for. A text in which it finds no name adds nothing.
    auto rutiny = [](const auto& seznam, bool fce, std::vector<std::string>& jmena) {
        for (size_t i = 1; i < seznam.size(); ++i) {
            if (!seznam[i].Databaze.empty()) continue;
            if (std::optional<TplgJmenoRutiny> j = plgJmenoRutiny(seznam[i].Text, fce)) PridejJmeno(jmena, j->Nazev);
        }
    };
    rutiny(d.UlozeneProcedury, false, procedury);
    rutiny(d.UzivatelskeFunkce, true, funkce);

    // SET NOCOUNT ON is needed for the reader: a line with a count of rows among the output does
    // not end in "|$" and would be refused as cut short.
    std::string out = Format(
        "-- Catalogue snapshot for plg_instalacni_skript --snapshot: what the installation of %s\n"
        "-- reads in its database, one line per object. It only reads. Run it in that database:\n"
        "--   %s\n"
        "-- (SERVER and DATABASE yours; add -U LOGIN for a SQL login, sqlcmd then asks for the password)\n"
        "-- and then: plg_instalacni_skript --snapshot snapshot.txt upgrade.sql\n"
        "SET NOCOUNT ON\n",
        {nazevSys, kPrikazSqlcmd});
    // Passed to Format in this order as %0 to %3 of the FROM parts in VytvorDruhy.
    const std::string a = SeznamLiteralu(tabulky), b = SeznamLiteralu(procedury), c = SeznamLiteralu(funkce),
                      e = plgQuotedStrN(nazevSys);
    // One SELECT per kind, each giving a single text column. For "konec", which has no fields, it
    // is SELECT 'konec'+'|$', and a kind without a FROM part gives exactly one row.
    for (const DruhSnimku& k : DruhySnimku()) {
        std::string radek = "'" + k.Jmeno + "'";
        for (const PoleSnimku& p : k.Pole) radek += "+'|'+" + Prevod(p);
        // No bar is added before the list, since each item already begins with one. Without ISNULL
        // an object with no listed columns would make its whole line NULL.
        if (k.Seznam != SeznamSnimku::Zadny) radek += "+ISNULL(" + k.VyrazSeznamu + ",'')";
        radek += "+'|$'";
        out += "SELECT " + radek + "\n";
        if (!k.Zdroj.empty()) out += Format(k.Zdroj, {a, b, c, e}) + "\n";
    }
    return out + "GO\n";
}

}  // namespace plg::test
