/*
 * Builds the T-SQL batches that enter the plug-in's external attributes, browses, actions,
 * relations, group order, messages and tool group into the host's tables, and passes them with
 * their item texts to a display callback. TplgRegistrace turns the definitions from plgDefinice()
 * into text; the Sekce... methods append to one TplgSkriptRegistrace, and Zobraz hands its two
 * lists to FZobrazeni. Step 2 must precede step 10 on the same object, because building the
 * attribute batches collects in FDPSN_ExtAttrs the browse references that step 10 resolves. Entry
 * 0 of the definition lists is skipped throughout, and entries for another legislation are left
 * out.
 */
#include "install/plgInstalaceRegistrace.h"

#include <map>
#include <memory>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "browse/plgAkce.h"
#include "core/plgHlasky.h"
#include "core/plgJazyky.h"
#include "core/plgKonfigBase.h"
#include "definitions/pdtDefinice.h"
#include "definitions/plgController.h"
#include "definitions/plgDefinice.h"
#include "install/plgAlter.h"

namespace plg {

namespace {

std::string QN(std::string_view text) { return plgQuotedStrN(text); }
// A literal, or NULL for an empty text.
std::string QNneboNULL(const std::string& text) { return text.empty() ? "NULL" : plgQuotedStrN(text); }
int B(bool b) { return b ? 1 : 0; }
std::string BezZavorek(std::string_view guid) { return plgOdstranZnaky(guid, U"{}"); }

// The lines of a SELECT or ORDERBY text, trimmed, blank lines left out.
std::vector<std::string> Radky(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& r : SplitLines(text)) {
        std::string t = Trim(r);
        if (!t.empty()) out.push_back(std::move(t));
    }
    return out;
}

// 1-based position of the name among the lines (ignoring case), 0 when absent.
int Pozice(const std::vector<std::string>& radky, const std::string& jmeno) {
    // The first match wins, and counting from 1 leaves 0 free to mean "not listed", which callers
    // test with > 0.
    for (size_t i = 0; i < radky.size(); ++i)
        if (SameText(radky[i], jmeno)) return static_cast<int>(i) + 1;
    return 0;
}

// One ORDERBY line split into its column name and its direction; ascending unless the line says
// otherwise.
struct TRazeni {
    std::string Jmeno;
    bool Sestupne = false;
};

// Splits the direction off each ORDERBY line and keeps the order of the lines, since the index
// later becomes the sort position. "Datum DESC" yields the name "Datum" with Sestupne true; "Datum
// ASC" and plain "Datum" both yield "Datum" ascending.
std::vector<TRazeni> RadkyRazeni(const std::string& orderBy) {
    std::vector<TRazeni> out;
    for (const std::string& r : Radky(orderBy)) {
        // The upper-case copy serves only the suffix test; the name is cut from the original line
        // and so keeps its case. The suffixes include the leading space, so a column whose name
        // merely ends in "desc" is not taken for a direction.
        const std::string velke = UpperCase(r);
        TRazeni t{r, false};
        if (velke.ends_with(" DESC")) {
            t.Jmeno = Trim(r.substr(0, r.size() - 5));
            t.Sestupne = true;
        } else if (velke.ends_with(" ASC")) {
            t.Jmeno = Trim(r.substr(0, r.size() - 4));
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Relies on the numeric types standing together in the enumeration, from taNumeric_4_2 to
// taNumeric_28_0. A numeric type added outside that range would not get its precision in
// plgSkriptExterniAtributu.
bool JeNumericky(TplgTypAtributu t) { return t >= taNumeric_4_2 && t <= taNumeric_28_0; }

// The browse number of an external attribute's editor, or "NULL".
std::string KodEditoru(const TplgExterniAtribut& a, std::vector<TplgDPSN_ExtAttr>& dpsn) {
    // Returns SQL text rather than a number, because the result is placed unquoted in the batch
    // and may be NULL. A browse given by system name has no known number yet: it is queued in dpsn
    // and stays NULL until SekceDoplneniPrehledu fills it in. The system name takes precedence
    // over ExtEd_BrowseID when both are set.
    switch (a.TypExtAtr) {
        case eaMemo: return "-1";
        case eaComboBox: return "0";
        case eaBrowse:
            if (!a.ExtEd_BrowseDPSN.empty()) {
                dpsn.push_back({a.JmenoTabulky, a.JmenoSys, a.ExtEd_BrowseDPSN});
                return "NULL";
            }
            return IntToStr(a.ExtEd_BrowseID);
        case eaDateTime: return "-2";
        case eaTime: return "-3";
        case eaFile: return "-4";
        case eaDirectory: return "-5";
        case eaCalcEdit: return "-6";
        default: return "NULL";
    }
}

std::string KodViditelnosti(const TplgExterniAtribut& a) {
    // With vDefault the editability follows Verejny, so a public attribute gives "A" and a
    // non-public one "N". An explicit vTrue on a non-public attribute gives "E", and a public
    // attribute that is explicitly not editable gives "V".
    const bool editovatelny = a.Editovatelny == vDefault ? a.Verejny : a.Editovatelny == vTrue;
    if (a.Verejny && editovatelny) return "A";
    if (editovatelny) return "E";
    if (a.Verejny) return "V";
    return "N";
}

// The language layer back in the user's languages whatever happens.
class TObnovaJazyku {
public:
    // A scope guard for SekceHlasky, which switches languages in a loop. The reload sits in the
    // destructor so that it also happens when an exception leaves the loop; the destructor
    // swallows its own errors because one escaping during unwinding would end the process. Copying
    // is disabled so that one guard means one reload.
    explicit TObnovaJazyku(IHelios& helios) : FHelios(helios) {}
    ~TObnovaJazyku() {
        try {
            plgNactiJazyky(FHelios, -2, -2);
        } catch (...) {
            // The run's own error is the one to report.
        }
    }
    TObnovaJazyku(const TObnovaJazyku&) = delete;
    TObnovaJazyku& operator=(const TObnovaJazyku&) = delete;

private:
    IHelios& FHelios;
};

}  // namespace

// ---------------------------------------------------------------- lists

void TplgSkriptRegistrace::Sekce(const std::string& titulek) {
    // Adds exactly one element to each list. The lists are matched by index, so a heading needs a
    // batch of its own, here just a SQL comment.
    Skripty.push_back(Format("/* %s */", {titulek}));
    Polozky.push_back(Format("*** %s ***$INFO$", {titulek}));
}

// Like Sekce, this adds one element to each list to keep the indexes aligned. The marker goes only
// into the item, not into the comment that opens the batch.
void TplgSkriptRegistrace::Polozka(const std::string& text, const char* znacka, const std::string& skript) {
    Skripty.push_back(Format("/* %s */\r%s", {text, skript}));
    Polozky.push_back(text + znacka);
}

// ---------------------------------------------------------------- shared values

std::string plgAutorSQL() {
    // The result is a SQL expression, not a literal: SUSER_SNAME() is evaluated by the server when
    // the batch runs, so the author is the login that runs it. It must therefore be inserted into
    // a batch without further quoting.
    return Format("%s+%s+SUSER_SNAME()+%s", {QN(PluginKonfig().PluginSystemoveJmeno()), QN(" ("), QN(")")});
}

// The cut to 30 characters matches @Skupina NVARCHAR(30) in the browse batch. The same value is
// written to each table that has a group column, so the rows can be matched to the entry in
// TabSkupinaExt.
std::string plgSkupinaSQL() { return QN(CharLeft(PluginKonfig().PluginVerejneJmeno(), 30)); }

// ---------------------------------------------------------------- attribute definitions

std::vector<T_OP_DefiniceAtributu> plgDefiniceAtributuPrehledu(const TplgVychoziNastaveniBrowse& browse,
                                                               const TplgTabulkaDef& tabulka) {
    // SELECT and ORDERBY hold one column per line, so a column's line number is its position. The
    // table's columns drive the result: a name listed in the browse but absent from the table
    // produces nothing.
    const std::vector<std::string> zobrazeni = Radky(browse.SELECT);
    const std::vector<TRazeni> razeni = RadkyRazeni(browse.ORDERBY);
    std::vector<std::string> klic;
    // A table without a declared key is taken to have the key "ID". A composite key is
    // comma-separated: "IDDoklad, Poradi" makes both columns key columns, and the blanks around
    // the names are trimmed off.
    for (const std::string& k : Split(tabulka.PrimarniKlic.empty() ? "ID" : tabulka.PrimarniKlic, ","))
        if (!Trim(k).empty()) klic.push_back(Trim(k));
    // The order of this array is significant: the index plus one is stored as SysFiltr, so
    // AttrFor_sqlSklad gives 1 and AttrFor_sqlRadaUctenek gives 7. Reordering it would change the
    // stored codes, and a new entry also needs the loop limit of 7 raised.
    const std::string* filtry[] = {&browse.AttrFor_sqlSklad,    &browse.AttrFor_sqlSbornik,
                                   &browse.AttrFor_sqlPokladna, &browse.AttrFor_sqlIDObdobi,
                                   &browse.AttrFor_sqlIDMzdObd, &browse.AttrFor_sqlKategorieKJ,
                                   &browse.AttrFor_sqlRadaUctenek};

    std::vector<T_OP_DefiniceAtributu> out;
    for (const TplgAtributTabulky& a : tabulka.Atributy) {
        T_OP_DefiniceAtributu d;
        d.JmenoSys = a.JmenoSys;
        d.VerejnyNazev = plgOdkazNaText(a.JmenoVerejne, a.JmenoVerejneTxt);
        d.VerejnyNazevZkr = plgOdkazNaText(a.JmenoVerejneZkr, a.JmenoVerejneZkrTxt);
        d.Sirka = a.SirkaSloupce;
        d.Maska = a.MaskaDisplay;
        d.Verejny = a.Verejny == vTrue;
        d.Sumovat = a.Sumovat;
        d.ProTisk = true;
        d.JeToObrazek = (a.DalsiVlastnosti & daObrazek) != 0;
        d.ProcPruh = (a.DalsiVlastnosti & daProcentniPruh) != 0;
        d.Barva = (a.DalsiVlastnosti & daBarva) != 0;
        d.Stav = (a.DalsiVlastnosti & daStav) != 0;
        d.ZobrazeniPoradi = Pozice(zobrazeni, a.JmenoSys);
        d.TrideniPoradi = 0;
        d.TrideniTyp = 0;
        // The first ORDERBY line naming the column decides. With the lines "Datum DESC" and
        // "Cislo", Datum gets position 1 and type 1, Cislo position 2 and type 0; a column that is
        // not sorted keeps 0 and 0.
        for (size_t i = 0; i < razeni.size(); ++i) {
            if (!SameText(razeni[i].Jmeno, a.JmenoSys)) continue;
            d.TrideniPoradi = static_cast<int>(i) + 1;
            d.TrideniTyp = razeni[i].Sestupne ? 1 : 0;
            break;
        }
        // A column that the browse shows or sorts by is made public whatever its own setting. This
        // has to come after both positions are known.
        if (d.ZobrazeniPoradi > 0 || d.TrideniPoradi > 0) d.Verejny = true;
        d.Klic = Pozice(klic, a.JmenoSys) > 0;
        // Key columns are required even when the definition does not mark them so.
        d.Vyzadovany = d.Klic || a.Vyzadovany == vTrue;
        d.HeliosAttr = a.HeliosAttr;
        d.Konverze = plgOdkazNaText(a.Konverze, a.KonverzeTxt);
        d.Skupina = plgOdkazNaText(a.SkupinaNastav, a.SkupinaNastavTxt);
        d.Bublina = plgOdkazNaText(a.Hint, a.HintTxt);
        d.SysFiltr = 0;
        // Empty filter names are skipped, as most browses need not name a column for each filter.
        // A column named for several filters gets the lowest number, because the search stops at
        // the first match.
        for (int i = 0; i < 7; ++i) {
            if (!filtry[i]->empty() && SameText(a.JmenoSys, *filtry[i])) {
                d.SysFiltr = i + 1;
                break;
            }
        }
        out.push_back(std::move(d));
    }
    return out;
}

// ---------------------------------------------------------------- external attributes

std::string plgSkriptExterniAtributu(const TplgExterniAtribut& a, std::vector<TplgDPSN_ExtAttr>& dpsn) {
    // Two forms of the type are needed: t is the bare name stored in TypAtr, while typ carries the
    // size and goes to hp_ExterniTabulka. A type with a length takes it from Delka, so 40 appends
    // "(40)"; numeric types get "(19,6)" whichever numeric type was chosen.
    const std::string t = GplgDefTypu[a.Typ].T;
    std::string typ = t;
    if (plgTypSDelkou(a.Typ))
        typ = Format("%s(%d)", {t, static_cast<int>(a.Delka)});
    else if (JeNumericky(a.Typ))
        typ = Format("%s(19,6)", {t});

    // For a user-defined attribute ExtEd_Atr holds the definition and not an editor attribute, so
    // it moves to DefiniceAtr and the editor fields get neutral values. KodEditoru is not called
    // then, so nothing is queued in dpsn. @Externi is 0 for it, which makes the batch skip
    // hp_ExterniTabulka.
    const bool uzivatelsky = a.TypExtAtr == eaUserDef;
    // Without an editor attribute the host gets the two-character text ''.
    const std::string editorAtr = QN(uzivatelsky || a.ExtEd_Atr.empty() ? "''" : a.ExtEd_Atr);
    const std::string definice = uzivatelsky ? QN(a.ExtEd_Atr) : "NULL";
    const std::string kod = uzivatelsky ? "NULL" : KodEditoru(a, dpsn);
    const std::string podminka = uzivatelsky ? "NULL" : QNneboNULL(a.ExtEd_Podminka);
    const int primaEditace = uzivatelsky ? 0 : B(a.ExtEd_PrimaEditace);
    // Positions start at 1, so zero or a negative value becomes 1.
    const int poradi = a.ExtEd_Poradi < 1 ? 1 : a.ExtEd_Poradi;

    // An indexed placeholder moves the argument position: %2:s takes the table name and the %s
    // after it continues with argument 3, the attribute name; %5:s restarts at the public name for
    // both UPDATE and INSERT. An argument inserted in the middle therefore shifts these indexes.
    // One @@ERROR test after the IF/ELSE covers whichever branch ran, and RETURN keeps a
    // successful run from falling through into the ROLLBACK label.
    return Format(
        "BEGIN TRANSACTION\r"
        "DECLARE @Externi BIT, @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"
        "SET @Externi = %d\r"
        "SET @DatPorizeni = GETDATE()\r"
        "SET @Autor = %s\r"
        "IF @Externi = 1\r"
        "BEGIN\r"
        "EXEC dbo.hp_ExterniTabulka %s,%s,%s\r"
        "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
        "END\r"
        "IF EXISTS(SELECT*FROM TabUzivAtr WHERE NazevTabulkySys=%2:s AND NazevAtrSys=%s)\r"
        "UPDATE TabUzivAtr SET\r"
        "NazevAtrVer=%5:s,\r"
        "NazevAtrVerZkr=%s,\r"
        "TypAtr=%s,\r"
        "MaskaAtr=%s,\r"
        "VerejnyAtr=%s,\r"
        "SirkaSloupceAtr=%d,\r"
        "SumovatAtr=%s,\r"
        "PoznamkaAtr=%s,\r"
        "DefiniceAtr=%s,\r"
        "ExtEd_BrowseID=%s,\r"
        "ExtEd_Atr=%s,\r"
        "ExtEd_PrimaEditace=%d,\r"
        "ExtEd_Zalozka=%s,\r"
        "ExtEd_Poradi=%d,\r"
        "Skupina=%s,\r"
        "ExtEd_Podminka=%s,\r"
        "ProcPruhAtr=%d,\r"
        "BarvaAtr=%d,\r"
        "KonverzeAtr=%s,\r"
        "TiskAtr=%s,\r"
        "BublinaAtr=%s,\r"
        "StavAtr=%d,\r"
        "Kopirovat=%d\r"
        "WHERE NazevTabulkySys=%2:s AND NazevAtrSys=%s\r"
        "ELSE\r"
        "INSERT TabUzivAtr(Externi, NazevTabulkySys, NazevAtrSys, NazevAtrVer, NazevAtrVerZkr,\r"
        "TypAtr, MaskaAtr, VerejnyAtr, SirkaSloupceAtr, SumovatAtr, PoznamkaAtr,\r"
        "DefiniceAtr, ExtEd_BrowseID, ExtEd_Atr, ExtEd_PrimaEditace,\r"
        "ExtEd_Zalozka, ExtEd_Poradi, Skupina, ExtEd_Podminka, ProcPruhAtr,\r"
        "BarvaAtr, KonverzeAtr, TiskAtr, BublinaAtr,StavAtr,Kopirovat)\r"
        "VALUES(@Externi,%2:s,%s,%5:s,%s,%s,%s,%s,%d,%s,%s,%s,%s,%s,%d,%s,%d,%s,%s,%d,%d,%s,%s,%s,%d,%d)\r"
        "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
        "COMMIT\r"
        "RETURN\r"
        "CHYBAROLLBACK:\r"
        "ROLLBACK",
        {uzivatelsky ? 0 : 1,
         plgAutorSQL(),
         QN(a.JmenoTabulky),
         QN(a.JmenoSys),
         QN(typ),
         QN(plgOdkazNaText(a.JmenoVerejne, a.JmenoVerejneTxt)),
         QN(plgOdkazNaText(a.JmenoVerejneZkr, a.JmenoVerejneZkrTxt)),
         QN(t),
         QN(a.MaskaDisplay),
         QN(KodViditelnosti(a)),
         static_cast<int>(a.SirkaSloupce),
         QN(a.Sumovat ? "A" : "N"),
         QNneboNULL(plgOdkazNaText(a.Poznamka, a.PoznamkaTxt)),
         definice,
         kod,
         editorAtr,
         primaEditace,
         QN(plgOdkazNaText(a.ExtEd_Zalozka, a.ExtEd_ZalozkaTxt)),
         poradi,
         plgSkupinaSQL(),
         podminka,
         B(a.ProcentniPruh),
         B(a.Barva),
         QN(plgOdkazNaText(a.Konverze, a.KonverzeTxt)),
         QN(a.Tisknout ? "A" : "N"),
         QNneboNULL(plgOdkazNaText(a.Bublina, a.BublinaTxt)),
         B(a.StavAtr),
         B(a.Kopirovat)});
}

// ---------------------------------------------------------------- messages

std::string plgRadekHlasky(const std::string& dosud, const std::string& guidBezZavorek, int jazyk,
                           const std::string& text, const std::string& skupinaSQL) {
    // Each row begins with a CR and "UNION ", also the first, so rows can be appended without
    // knowing their position; plgDavkaHlasek cuts the surplus from the front. UNION without ALL
    // merges rows equal in all four columns, which matters because MERGE refuses to update one
    // target row from several source rows.
    return Format(
        "%s\rUNION SELECT \rCAST(CAST(%s AS uniqueidentifier) AS BINARY(16)) AS GUID\r, %d AS Jazyk\r, %s AS Hlaska\r, "
        "%s AS Skupina ",
        {dosud, QN(guidBezZavorek), jazyk, QN(text), skupinaSQL});
}

// The 7 characters cut off are the CR, the five letters of UNION and the blank. The min() keeps
// substr from throwing on a shorter text, but at least one row is needed for valid SQL, which
// SekceHlasky ensures by its count. The closing semicolon is mandatory after MERGE, and WITH must
// stay the first statement of the batch.
std::string plgDavkaHlasek(const std::string& radky) {
    // The first row loses its CR and "UNION ".
    return "WITH IMP (GUID, Jazyk, Hlaska, Skupina) AS ( \r" + radky.substr(std::min<size_t>(7, radky.size())) +
           ") \r"
           " MERGE INTO TabExtHlasky AS TRG\r"
           " USING IMP AS SRC\r"
           " ON TRG.guid = SRC.GUID and TRG.Jazyk = SRC.Jazyk\r"
           " WHEN MATCHED \r"
           "\tTHEN UPDATE SET Hlaska = SRC.hlaska, Skupina = SRC.Skupina\r"
           " WHEN NOT MATCHED \r"
           "\tTHEN INSERT (GUID, Jazyk, Hlaska, Skupina)\r"
           "\tVALUES (SRC.GUID, SRC.Jazyk, SRC.Hlaska, SRC.Skupina );\r";
}

// ---------------------------------------------------------------- the steps

bool plgZobrazRegistraci(IHelios& helios, const std::vector<std::string>& polozky,
                         const std::vector<std::string>& skripty) {
    TsqSeznamPolozek seznam;
    for (const std::string& p : polozky) seznam.PridejPolozku(p);
    return plgAlterRegistrace(helios, seznam, skripty);
}

// An empty callback falls back to the review dialog, so a caller can pass its own function to
// receive the lists instead. The list of action GUIDs cleared here lives outside the object:
// creating a second TplgRegistrace during a run would empty it.
TplgRegistrace::TplgRegistrace(HeliosPtr helios, int legislativa, TplgZobrazeniRegistrace zobrazeni)
    : FHelios(std::move(helios)),
      FLegislativa(legislativa),
      FZobrazeni(zobrazeni ? std::move(zobrazeni) : TplgZobrazeniRegistrace(&plgZobrazRegistraci)) {
    plgRegistrovanaGUIDAkci().Vyprazdni();
}

// An empty step counts as success and shows nothing, so the installation goes on.
bool TplgRegistrace::Zobraz(const TplgSkriptRegistrace& s) {
    if (s.Prazdny()) return true;
    return FZobrazeni(*FHelios, s.Polozky, s.Skripty);
}

bool TplgRegistrace::ExterniAtributy() { return Zobraz(SkriptExterniAtributu()); }

// Call this after ExterniAtributy on the same object. Otherwise FDPSN_ExtAttrs is empty, and
// attributes whose editor browse is given by system name keep a NULL browse number.
bool TplgRegistrace::Prehledy() { return Zobraz(SkriptPrehledu()); }

TplgSkriptRegistrace TplgRegistrace::SkriptExterniAtributu() {
    TplgSkriptRegistrace s;
    // Cleared before the early return, so that building the list again neither doubles the entries
    // nor leaves those of an earlier call.
    FDPSN_ExtAttrs.clear();
    const TplgDefinice& d = plgDefinice();
    if (d.ExterniAtributy.size() <= 1) return s;
    s.Sekce(plgHlaska(92));
    for (size_t i = 1; i < d.ExterniAtributy.size(); ++i) {
        const TplgExterniAtribut& a = d.ExterniAtributy[i];
        if (!Plati(a.Legislativa)) continue;
        const std::string skript = plgSkriptExterniAtributu(a, FDPSN_ExtAttrs);
        s.Polozka(Format(plgHlaska(93), {a.JmenoTabulky, a.JmenoSys}), kZnackaExAtr, skript);
    }
    return s;
}

// The order matters, as later batches read what earlier ones wrote. SekceDoplneniPrehledu looks up
// numbers that the browse batches assign, and SekceSoudky deletes the order of groups missing from
// TabSoudky, which the browse batches fill.
TplgSkriptRegistrace TplgRegistrace::SkriptPrehledu() {
    TplgSkriptRegistrace s;
    SekcePrehledu(s);
    SekceDoplneniPrehledu(s);
    SekceExterniAkce(s);
    SekceVazby(s);
    SekceSoudky(s);
    SekceHlasky(s);
    SekceSkupinaNastroju(s);
    SekceVlastniSkript(s);
    return s;
}

void TplgRegistrace::SekcePrehledu(TplgSkriptRegistrace& s) {
    const TplgDefinice& d = plgDefinice();
    s.Sekce(plgHlaska(88));

    // Groups: a nested browse lives in its predecessor's group; the position
    // counts the group's browses in browse order.
    std::vector<TplgSoudek> soudek(d.Browse.size(), sdNeniVidet);
    // Groups and positions are worked out for all browses before any batch is written. Both
    // vectors are indexed by browse number, and entries left out by legislation keep their
    // defaults, which the second loop never reads.
    std::vector<int> poradi(d.Browse.size(), 0);
    std::map<int, int> pocetVeSkupine;
    for (size_t b = 1; b < d.Browse.size(); ++b) {
        const TplgVychoziNastaveniBrowse& br = d.Browse[b];
        if (!Plati(br.Legislativa)) continue;
        TplgSoudek sd = br.Soudek;
        if (br.Predek != bZadny && br.Predek < d.Browse.size()) sd = d.Browse[br.Predek].Soudek;
        soudek[b] = sd;
        // A missing map entry starts at 0, so the first browse of a group gets position 1. Browses
        // skipped later for lack of a valid table are counted too: if the second of three is
        // skipped, the others keep 1 and 3.
        poradi[b] = ++pocetVeSkupine[sd];
    }

    const std::string autor = plgAutorSQL();
    const std::string skupina = plgSkupinaSQL();
    for (size_t b = 1; b < d.Browse.size(); ++b) {
        const TplgVychoziNastaveniBrowse& br = d.Browse[b];
        if (!Plati(br.Legislativa)) continue;
        const TplgTabulkaDef* tabulka = d.Tabulka(br.HlavniTabulka);
        if (!tabulka || !Plati(tabulka->Legislativa)) continue;

        const std::string defAttrs =
            tabulka->Atributy.empty()
                ? "NULL"
                : QN(plgZakodujDefiniceAtributu(plgDefiniceAtributuPrehledu(br, *tabulka)));

        // A group number outside Soudky gives an empty name, just like a group without a name. An
        // empty name means the browse belongs in no group, and the branch below then removes an
        // entry left by an earlier installation.
        const std::string nazevSoudku = soudek[b] < d.Soudky.size() ? d.Soudky[soudek[b]].Jmeno : "";
        std::string castSoudku;
        if (!nazevSoudku.empty()) {
            const bool maPredka = br.Predek != bZadny && br.Predek < d.Browse.size();
            // This fragment uses the variables and the CHYBAROLLBACK label of the surrounding
            // batch. @IDPredek is set to NULL first because a SELECT that finds no row leaves a
            // variable unchanged; a predecessor not yet in TabSoudky thus gives NULL. Only rows
            // with Systemovy = 1 are looked up and updated.
            castSoudku = Format(
                "SET @NazevSysPredek = %s\r"
                "SET @Soudek = %s\r"
                "SET @Poradi = %d\r"
                "SET @IDPredek = NULL\r"
                "IF @NazevSysPredek IS NOT NULL\r"
                "BEGIN\r"
                "SELECT @IDPredek = ID FROM TabSoudky\r"
                "WHERE Soudek=@Soudek AND BrowseID=@NazevSysPredek AND Systemovy = 1\r"
                "END\r"
                "IF EXISTS(SELECT*FROM TabSoudky\r"
                "WHERE BrowseID = @NazevSys AND Systemovy = 1)\r"
                "UPDATE TabSoudky SET\r"
                "Soudek=@Soudek,\r"
                "Skupina=@Skupina,\r"
                "IDPredek=@IDPredek,\r"
                "Poradi=@Poradi\r"
                "WHERE BrowseID = @NazevSys AND Systemovy = 1\r"
                "ELSE\r"
                "INSERT TabSoudky(Skupina,Soudek,BrowseID,Poradi,DatPorizeni,Autor,Systemovy,IDPredek)\r"
                "VALUES(@Skupina,@Soudek,@NazevSys,@Poradi,@DatPorizeni,@Autor,1,@IDPredek)\r"
                "IF @@ERROR<>0 GOTO CHYBAROLLBACK",
                {maPredka ? QN(d.Browse[br.Predek].JmenoView) : std::string("NULL"), QN(nazevSoudku), poradi[b]});
        } else {
            // The order is children, rights, then the row itself. Nested entries are detached and
            // the rights deleted while the row can still be joined by its ID; deleting it first
            // would leave both pointing at an ID that no longer exists.
            castSoudku =
                "IF EXISTS(SELECT*FROM TabSoudky\r"
                "WHERE BrowseID = @NazevSys AND Systemovy = 1)\r"
                "BEGIN\r"
                "UPDATE x SET\r"
                "IDPredek=NULL\r"
                "FROM TabSoudky x\r"
                "JOIN TabSoudky p ON p.ID = x.IDPredek\r"
                "WHERE p.BrowseID = @NazevSys AND p.Systemovy = 1\r"
                "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                "DELETE x FROM TabPravaSoudky x\r"
                "JOIN TabSoudky p ON p.ID = x.IDSoudek\r"
                "WHERE p.BrowseID = @NazevSys AND p.Systemovy = 1\r"
                "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                "DELETE FROM TabSoudky WHERE BrowseID = @NazevSys AND Systemovy = 1\r"
                "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                "END";
        }

        // The module answers the reserved GUID with its action registration.
        std::string castAkci;
        // The returned SQL text is placed at the end of the browse batch, after @Cislo has been
        // raised by the offset, and runs in the same transaction. A browse without an assigned
        // class contributes an empty string.
        if (br.DMAkceClass.Prirazena()) {
            const std::unique_ptr<TplgAkcePrehleduBase> modul =
                br.DMAkceClass.Create(FHelios, static_cast<TplgBrowse>(b), br.EditorClass);
            castAkci = modul->SpustAkci(kRezervovaneGUIDAkce);
        }

        // Replaces the view and upserts the overview row in one transaction, so a failure caught
        // by the checks brings the old view back. An existing Cislo is kept, which keeps
        // references to the browse valid; a new row is inserted nearly empty and filled by the
        // UPDATE that follows in both cases. CREATE VIEW goes through EXEC because it must be the
        // first statement of its batch. JmenoView has to fit 36 characters, since assigning to
        // @NazevSys cuts longer text silently. The last step turns overview 12 into browse 100012.
        const std::string skript = Format(
            "DECLARE @NazevSys NVARCHAR(%d), @Skupina NVARCHAR(%d),\r"
            "@Cislo INT, @GUID BINARY(16), @BlobTab NVARCHAR(128), @Poradi INT,\r"
            "@DatPorizeni DATETIME, @Autor NVARCHAR(128), @JeToDBView BIT,\r"
            "@IDPredek INT, @NazevSysPredek NVARCHAR(255), @Soudek NVARCHAR(255)\r"
            "SET @NazevSys = %s\r"
            "SET @Skupina = %s\r"
            "SET @BlobTab = %s\r"
            "SET @JeToDBView = %d\r"
            "BEGIN TRANSACTION\r"
            "IF OBJECT_ID(N'dbo.' + QUOTENAME(@NazevSys),'V') IS NOT NULL\r"
            "BEGIN\r"
            "DECLARE @Skript NVARCHAR(1000)\r"
            "SET @Skript = N'DROP VIEW dbo.' + QUOTENAME(@NazevSys)\r"
            "EXEC(@Skript)\r"
            "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
            "END\r"
            "SET @DatPorizeni = GETDATE()\r"
            "SET @Autor = %s\r"
            "SELECT @Cislo=Cislo FROM TabObecnyPrehled WHERE NazevSys=@NazevSys\r"
            "IF @@ROWCOUNT=0\r"
            "BEGIN\r"
            "EXEC @Cislo = dbo.hp_NajdiPrvniVolny N'TabObecnyPrehled',N'Cislo',1,9999999,'',1,1\r"
            "IF @Cislo <= 0 OR @Cislo > 9999999\r"
            "BEGIN\r"
            "RAISERROR(%s, 16, 1)\r"
            "GOTO CHYBAROLLBACK\r"
            "END\r"
            "INSERT TabObecnyPrehled(Cislo,Skupina,Nazev,NazevSys,DatPorizeni,Autor)\r"
            "VALUES(@Cislo,'','',@NazevSys,@DatPorizeni,@Autor)\r"
            "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
            "END\r"
            "UPDATE TabObecnyPrehled SET\r"
            "Pomocnicek=%s,\r"
            "Nazev=%s,\r"
            "BlobTableName=@BlobTab,\r"
            "Skupina=@Skupina,\r"
            "DefView=%s,\r"
            "DefAttrs=%s,\r"
            "DatZmeny=@DatPorizeni,\r"
            "Zmenil=@Autor,\r"
            "Systemovy=1,\r"
            "JeToDBView=@JeToDBView\r"
            "WHERE NazevSys=@NazevSys\r"
            "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
            "IF @JeToDBView = 1\r"
            "BEGIN\r"
            "EXEC(%s)\r"
            "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
            "EXEC(%s)\r"
            "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
            "END\r"
            "SET @Cislo = @Cislo + %d\r"
            "%s\r"
            "%s\r"
            "COMMIT\r"
            "RETURN\r"
            "CHYBAROLLBACK:\r"
            "ROLLBACK",
            {36, 30, QN(br.JmenoView), skupina, QN(br.BlobTableName), br.Neni_v_DB ? 0 : 1, autor, QN(plgHlaska(123)),
             QNneboNULL(plgOdkazNaText(br.Pomocnicek, br.PomocnicekTxt)),
             QN(CharLeft(plgOdkazNaText(br.Jmeno, br.JmenoTxt), 50)), QN(br.DefiniceView), defAttrs,
             QN(Format("CREATE VIEW dbo.%s AS %s", {plgJmenoSQL(br.JmenoView), br.DefiniceView})),
             QN(Format("GRANT ALL ON %s TO PUBLIC", {"dbo." + plgJmenoSQL(br.JmenoView)})), kOffsetCislaPrehledu, castSoudku,
             castAkci});
        s.Polozka(br.Jmeno, kZnackaView, skript);
    }
}

// Works through the references queued while the step 2 list was built, and adds no heading when
// there are none.
void TplgRegistrace::SekceDoplneniPrehledu(TplgSkriptRegistrace& s) {
    if (FDPSN_ExtAttrs.empty()) return;
    s.Sekce(plgHlaska(135));
    for (const TplgDPSN_ExtAttr& e : FDPSN_ExtAttrs) {
        // Adds the same offset as the browse batch, so overview 12 is stored as 100012. @@ROWCOUNT
        // has to be tested straight after the SELECT; when the browse is not registered, the batch
        // raises an error and returns before touching the attribute.
        const std::string skript = Format(
            "DECLARE @ExtEd_BrowseID INT\r"
            "SELECT @ExtEd_BrowseID = Cislo + %d\r"
            "FROM TabObecnyPrehled WHERE NazevSys = %s\r"
            "IF @@ROWCOUNT = 0\r"
            "BEGIN\r"
            "RAISERROR(%s, 16, 1)\r"
            "RETURN\r"
            "END\r"
            "UPDATE TabUzivAtr SET\r"
            "ExtEd_BrowseID = @ExtEd_BrowseID\r"
            "WHERE NazevTabulkySys = %s AND NazevAtrSys = %s",
            {kOffsetCislaPrehledu, QN(e.DPSN), QN(Format(plgHlaska(122), {e.DPSN})), QN(e.Tabulka), QN(e.Atribut)});
        s.Polozka(e.DPSN + " - " + e.Atribut, kZnackaView, skript);
    }
}

void TplgRegistrace::SekceExterniAkce(TplgSkriptRegistrace& s) {
    const TplgDefinice& d = plgDefinice();
    if (d.ExtAkce.size() <= 1) return;
    s.Sekce(plgHlaska(89));
    const std::string autor = plgAutorSQL();
    for (size_t i = 1; i < d.ExtAkce.size(); ++i) {
        const TplgExtAkceDef& e = d.ExtAkce[i];
        // BrowseID 0 means there is no host browse to attach the action to.
        if (!Plati(e.Legislativa) || e.BrowseID == 0) continue;
        std::string akce;
        if (e.DMAkceClass.Prirazena()) akce = e.DMAkceClass.CreateTab(FHelios, e)->SpustAkci(kRezervovaneGUIDAkce);
        // Here @Cislo is the host's own browse number and gets no offset, unlike in SekcePrehledu.
        // The action text is wrapped in a transaction and the CHYBAROLLBACK label, the same frame
        // it has in a browse batch.
        const std::string skript = Format(
            "DECLARE @Cislo INT, @GUID BINARY(16), @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"
            "SET @Cislo = %d\r"
            "SET @DatPorizeni = GETDATE()\r"
            "SET @Autor = %s\r"
            "BEGIN TRANSACTION\r"
            "%s\r"
            "COMMIT\r"
            "RETURN\r"
            "CHYBAROLLBACK:\r"
            "ROLLBACK",
            {e.BrowseID, autor, akce});
        s.Polozka(Format(plgHlaska(90), {e.BrowseID}), kZnackaAkce, skript);
    }
}

void TplgRegistrace::SekceVazby(TplgSkriptRegistrace& s) {
    const TplgDefinice& d = plgDefinice();
    if (d.Vazby.size() <= 1) return;
    s.Sekce(plgHlaska(91));
    const std::string autor = plgAutorSQL();
    const std::string skupina = plgSkupinaSQL();
    for (size_t i = 1; i < d.Vazby.size(); ++i) {
        const TplgVztahDef& v = d.Vazby[i];
        if (!Plati(v.Legislativa)) continue;
        const std::string popis = Format("%s x %s", {v.TabLStr, v.TabPStr});
        // The GUID is the key, so a relation can change its tables or names and still update its
        // row. The text is cast to uniqueidentifier first, because casting it straight to
        // BINARY(16) would store its characters instead of the GUID's bytes. In VALUES, %2:s goes
        // back to the description and the later placeholders run on from there to the join
        // condition.
        const std::string skript = Format(
            "DECLARE @DatPorizeni DATETIME, @Autor NVARCHAR(128), @GUIDVazby BINARY(16)\r"
            "SET @GUIDVazby = CAST(CAST(%s AS uniqueidentifier) AS BINARY(16))\r"
            "SET @DatPorizeni = GETDATE()\r"
            "SET @Autor = %s\r"
            "IF EXISTS(SELECT*FROM TabObecnaVazba WHERE GUIDVazby = @GUIDVazby)\r"
            "UPDATE TabObecnaVazba SET\r"
            "Systemovy=1,\r"
            "Popis = %s,\r"
            "Skupina = %s,\r"
            "TabL = %s,\r"
            "NazevLP = %s,\r"
            "NazevLPSys = %s,\r"
            "TypLP = %d,\r"
            "TabP = %s,\r"
            "NazevPL = %s,\r"
            "NazevPLSys = %s,\r"
            "TypPL = %d,\r"
            "Podminka = %s,\r"
            "DatZmeny = @DatPorizeni,\r"
            "Zmenil = @Autor\r"
            "WHERE GUIDVazby = @GUIDVazby\r"
            "ELSE\r"
            "INSERT TabObecnaVazba(GUIDVazby, Systemovy, Popis, Skupina,\r"
            "TabL, NazevLP, NazevLPSys, TypLP, TabP, NazevPL, NazevPLSys, TypPL,\r"
            "Podminka, DatPorizeni, Autor)\r"
            "VALUES(@GUIDVazby,1,%2:s,%s,%s,%s,%s,%d,%s,%s,%s,%d,%s,@DatPorizeni,@Autor)",
            {QN(v.GUIDVazby), autor, QN(popis), skupina, QN(v.TabLStr),
             QN(CharLeft(plgOdkazNaText(v.NazevLP, v.NazevLPTxt), 100)), QN(v.NazevLPSys), static_cast<int>(v.TypLP),
             QN(v.TabPStr), QN(CharLeft(plgOdkazNaText(v.NazevPL, v.NazevPLTxt), 100)), QN(v.NazevPLSys),
             static_cast<int>(v.TypPL), QN(v.Join)});
        s.Polozka(popis, kZnackaVztah, skript);
    }
}

// Produces one batch for all groups, because each position depends on the same @Offset, which must
// be read before any row is changed. The loop gathers the names for the IN list and the upserts
// for the body.
void TplgRegistrace::SekceSoudky(TplgSkriptRegistrace& s) {
    const TplgDefinice& d = plgDefinice();
    if (d.Soudky.size() <= 1) return;
    s.Sekce(plgHlaska(94));
    std::string seznam;
    std::string radky;
    for (size_t k = 1; k < d.Soudky.size(); ++k) {
        const std::string nazev = QN(d.Soudky[k].Jmeno);
        seznam += (k > 1 ? "," : "") + nazev;
        // The previous text is argument 0, so each pass appends one upsert to those before it. The
        // group's position is its index in Soudky plus the offset.
        radky = Format(
            "%s\rSET @Poradi = %d + @Offset\r"
            "IF EXISTS(SELECT*FROM TabSoudkyPoradi WHERE Soudek = %s)\r"
            "UPDATE TabSoudkyPoradi SET\r"
            "Poradi = @Poradi\r"
            "WHERE Soudek = %2:s\r"
            "ELSE\r"
            "INSERT TabSoudkyPoradi(Soudek,Poradi)VALUES(%2:s,@Poradi)",
            {radky, static_cast<int>(k), nazev});
    }
    // Keeps the groups where they are, or appends them. If other groups hold positions 1 to 5 and
    // none of these is stored, the minimum is 0, the offset becomes 5 and three groups get 6, 7
    // and 8. On the next run the minimum is 6, the offset again 5, and the positions repeat. The
    // DELETE comes last and covers all groups without a row in TabSoudky, not just the ones listed
    // here.
    const std::string skript = Format(
        "DECLARE @Offset INT, @Poradi INT\r"
        "IF NOT EXISTS(SELECT*FROM TabSoudkyPoradi)\r"
        "SET @Offset = 0\r"
        "ELSE\r"
        "BEGIN\r"
        "SELECT @Offset = ISNULL(MIN(Poradi),0) FROM TabSoudkyPoradi WHERE Soudek IN(%s)\r"
        "IF @Offset > 0\r"
        "SET @Offset = @Offset - 1\r"
        "ELSE\r"
        "SELECT @Offset = MAX(Poradi) FROM TabSoudkyPoradi\r"
        "END\r"
        "%s\r"
        "DELETE TabSoudkyPoradi WHERE Soudek NOT IN(SELECT Soudek FROM TabSoudky)",
        {seznam, radky});
    s.Polozka(plgHlaska(95), kZnackaSoudek, skript);
}

void TplgRegistrace::SekceHlasky(TplgSkriptRegistrace& s) {
    const TplgDefinice& d = plgDefinice();
    const std::string skupina = plgSkupinaSQL();
    const std::string jadro = QN("Helios Core");

    std::vector<std::string> davky;
    std::string radky;
    int pocet = 0;
    {
        // The block ends the guard's life before the heading and item texts are fetched below, so
        // those appear in the user's languages and not in the last one loaded by the loop.
        TObnovaJazyku obnova(*FHelios);
        // One switch per language: loading a language means loading its library.
        for (const int jazyk : GplgJazykyHeliosu) {
            // A language that cannot be loaded is skipped, and its rows in TabExtHlasky stay as
            // they are.
            if (!plgNactiJazyky(*FHelios, jazyk, -1)) continue;
            for (const TplgHlaska& h : d.Hlasky) {
                // The GUID is half of the MERGE key, so a message without one cannot be
                // registered.
                if (h.GUID == nullptr || *h.GUID == '\0') continue;
                // plgHlaska returns the text in the language just loaded, so this call must stay
                // inside the language loop. The group depends on W: 5049999 still gives jadro,
                // anything higher the plug-in's own group.
                radky = plgRadekHlasky(radky, BezZavorek(h.GUID), jazyk, plgHlaska(h.SelfIdent),
                                       h.W > 5049999 ? skupina : jadro);
                // The counter runs on across languages, so a batch may mix them. With 65 rows the
                // loop closes two batches of 30, and the remaining 5 are added after it.
                if (++pocet == kRadkuHlasekVDavce) {
                    davky.push_back(plgDavkaHlasek(radky));
                    radky.clear();
                    pocet = 0;
                }
            }
        }
    }
    // Without this the last incomplete batch would be lost. The count also prevents an empty MERGE
    // when the rows divide evenly by the batch size.
    if (pocet > 0) davky.push_back(plgDavkaHlasek(radky));
    if (davky.empty()) return;

    s.Sekce(plgHlaska(117));
    for (const std::string& davka : davky) s.Polozka(plgHlaska(118), kZnackaHlasky, davka);
}

void TplgRegistrace::SekceSkupinaNastroju(TplgSkriptRegistrace& s) {
    s.Sekce(plgHlaska(136));
    // %0:s reuses the single argument for the INSERT. An existing group is left alone, so repeated
    // runs add no second row.
    s.Polozka(plgHlaska(137), kZnackaHlasky,
              Format("IF NOT EXISTS(SELECT*FROM TabSkupinaExt WHERE Skupina = %s)\rINSERT TabSkupinaExt(Skupina)VALUES(%0:s)",
                     {plgSkupinaSQL()}));
}

// The configured script is passed on unchanged as a single batch, without a transaction or error
// label around it, so it has to bring its own if it needs them. It comes last and can rely on the
// registrations before it.
void TplgRegistrace::SekceVlastniSkript(TplgSkriptRegistrace& s) {
    const std::string skript = PluginKonfig().VlastniInstalacniSkript();
    if (skript.empty()) return;
    s.Sekce(plgHlaska(138));
    s.Polozka(plgHlaska(138), kZnackaVlastni, skript);
}

}  // namespace plg
