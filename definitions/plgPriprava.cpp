/*
 * Brings a definition set, in place, from the form it is written in to the form used later. The
 * self-check sees the set as written; then tables take over their ancestor's columns and each
 * column is completed from its standard attribute. Turning column-level rules into table
 * constraints is a separate step that relies on completed columns. These steps mark the set or the
 * table as done, while the pass that fills in texts has no such mark and runs whenever it is
 * called.
 */
#include "definitions/plgPriprava.h"

#include <algorithm>

#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "core/plgHlasky.h"
#include "definitions/pdtDefinice.h"
#include "definitions/plgController.h"

namespace plg {

namespace {

template <class T>
void Dopln(T& pole, const T& standard) {
    // A field equal to its type's default counts as empty, so a value deliberately set to that
    // default cannot be told from an unset one and is replaced by the standard.
    if (pole == T{}) pole = standard;
}

// Every empty field of the column takes the standard attribute's value; the
// settings group stays the column's own.
void DoplnStandardniAtribut(TplgAtributTabulky& a) {
    if (a.UTyp == plg_utaZadny || a.UTyp >= kPocetUzivatelskychTypu) {
        a.UTyp = plg_utaZadny;
        return;
    }
    const TplgAtributTabulky& s = GplgUzivatelskeAtributy()[a.UTyp].A;
    Dopln(a.JmenoSys, s.JmenoSys);
    Dopln(a.JmenoVerejne, s.JmenoVerejne);
    Dopln(a.JmenoVerejneTxt, s.JmenoVerejneTxt);
    Dopln(a.JmenoVerejneZkr, s.JmenoVerejneZkr);
    Dopln(a.JmenoVerejneZkrTxt, s.JmenoVerejneZkrTxt);
    Dopln(a.Typ, s.Typ);
    Dopln(a.Delka, s.Delka);
    Dopln(a.Pocitany, s.Pocitany);
    Dopln(a.NULL_, s.NULL_);
    Dopln(a.PK_UQ, s.PK_UQ);
    Dopln(a.ForeignKey, s.ForeignKey);
    Dopln(a.ServerDEFAULT, s.ServerDEFAULT);
    // The standard check is a template whose placeholder takes the column's name, so JmenoSys has
    // to be filled before this line.
    if (a.CHECK.empty() && !s.CHECK.empty()) a.CHECK = Format(s.CHECK, {a.JmenoSys});
    Dopln(a.Vyzadovany, s.Vyzadovany);
    Dopln(a.Verejny, s.Verejny);
    Dopln(a.Konverze, s.Konverze);
    Dopln(a.KonverzeTxt, s.KonverzeTxt);
    Dopln(a.SirkaSloupce, s.SirkaSloupce);
    Dopln(a.MaskaDisplay, s.MaskaDisplay);
    Dopln(a.Sumovat, s.Sumovat);
    Dopln(a.Hint, s.Hint);
    Dopln(a.HintTxt, s.HintTxt);
    Dopln(a.DalsiVlastnosti, s.DalsiVlastnosti);
    Dopln(a.HeliosAttr, s.HeliosAttr);
    // Marks the column as completed. StandardniHodnoty calls this function again for inherited
    // copies; with UTyp still set it would bring back the key, foreign key and check that
    // Dedicnost has cleared.
    a.UTyp = plg_utaZadny;
}

// The column's name, also for a standard column that does not name itself yet.
std::string JmenoAtributu(const TplgAtributTabulky& a) {
    // Inheritance compares names before the ancestor's own columns are completed, so the name may
    // still have to come from the standard attribute. A standard without a name, such as
    // plg_utaCena, gives an empty text.
    if (!a.JmenoSys.empty() || a.UTyp == plg_utaZadny || a.UTyp >= kPocetUzivatelskychTypu) return a.JmenoSys;
    return GplgUzivatelskeAtributy()[a.UTyp].A.JmenoSys;
}

// Searches an upper-cased copy but cuts the pieces out of the original, so the text around the
// matches keeps its case. Replacing "TabA." by "TabB." in "taba.X+TABA.Y" gives "TabB.X+TabB.Y".
// Inserted text is not searched again.
std::string NahradIgnorujVelikost(const std::string& text, const std::string& co, const std::string& cim) {
    // An empty search text would match without moving the position forward, and the loop below
    // would never end.
    if (co.empty()) return text;
    const std::string velke = UpperCase(text);
    const std::string hledane = UpperCase(co);
    // Upper-casing keeps byte lengths of the scripts' characters, so positions carry over.
    if (velke.size() != text.size()) return StringReplaceAll(text, co, cim);
    std::string vysledek;
    size_t od = 0;
    for (size_t p = velke.find(hledane); p != std::string::npos; p = velke.find(hledane, od)) {
        vysledek += text.substr(od, p - od) + cim;
        od = p + hledane.size();
    }
    return vysledek + text.substr(od);
}

// Appends copies of the ancestor's columns behind the table's own. Tables are taken in ascending
// member order, so an ancestor with a lower number already has its own inherited columns and
// passes them on too.
void Dedicnost(TplgDefinice& d) {
    for (size_t i = 1; i < d.Tabulky.size(); ++i) {
        TplgTabulkaDef* t = d.Tabulka(static_cast<int>(i));
        if (!t || t->Predek == tZadna) continue;
        plgKontrolaPredka(*t, static_cast<int>(i));
        const TplgTabulkaDef* predek = d.Tabulka(t->Predek);
        if (!predek) continue;
        std::vector<std::string> vyjmute;
        for (const auto& radek : SplitLines(t->VyjmuteAttrPredka)) vyjmute.push_back(Trim(radek));
        std::vector<TplgAtributTabulky> atributy = t->Atributy;
        for (const auto& a : predek->Atributy) {
            const std::string jmeno = JmenoAtributu(a);
            if (std::any_of(vyjmute.begin(), vyjmute.end(), [&](const std::string& v) { return SameText(v, jmeno); }))
                continue;
            plgKontrolaDedenehoAtributu(*t, jmeno);
            TplgAtributTabulky kopie = a;
            // The standard values first, so that clearing the constraints sticks.
            DoplnStandardniAtribut(kopie);
            // Without dtDedeneOmezeni the copy loses its key, foreign key and check, but a server
            // default stays and can later become a DF constraint of the inheriting table.
            if (!(t->DalsiVlastnosti & dtDedeneOmezeni)) {
                kopie.PK_UQ = puNic;
                kopie.ForeignKey.clear();
                kopie.CHECK.clear();
            }
            if (!kopie.Pocitany.empty())
                kopie.Pocitany = NahradIgnorujVelikost(kopie.Pocitany, predek->JmenoSys + ".", t->JmenoSys + ".");
            atributy.push_back(std::move(kopie));
        }
        t->Atributy = std::move(atributy);
    }
}

void StandardniHodnoty(TplgDefinice& d) {
    for (size_t i = 1; i < d.Tabulky.size(); ++i) {
        TplgTabulkaDef* t = d.Tabulka(static_cast<int>(i));
        if (!t) continue;
        for (size_t k = 0; k < t->Atributy.size(); ++k) {
            TplgAtributTabulky& a = t->Atributy[k];
            DoplnStandardniAtribut(a);
            // These defaults come after the standard attribute: nNULL from plg_utaZmenil survives,
            // while a column still at nNic becomes NOT NULL.
            if (a.NULL_ == nNic) a.NULL_ = nNOTNULL;
            if (a.Vyzadovany == vDefault) a.Vyzadovany = vFalse;
            if (a.Verejny == vDefault) a.Verejny = vFalse;
            plgKontrolaAtributu(*t, a, static_cast<int>(k + 1));
        }
        plgKontrolaIDTabulky(*t, static_cast<int>(i));
    }
}

bool ZnakIdentifikatoru(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A check written as the rest of a condition on its column (">0", "IN (1,2)")
// gets the column name in front; anything else is a complete condition.
std::string PodminkaCheck(const std::string& sloupec, const std::string& check) {
    const std::string v = Trim(check);
    if (v.size() < 2) return v;
    // The name bracketed where it must be: a column "Order" would make "Order >0" no condition at all.
    const std::string jmeno = plgJmenoSQL(sloupec);
    if (v[0] == '<' || v[0] == '=' || v[0] == '>') return jmeno + " " + v;
    const std::string velke = UpperCase(v);
    // Compared in upper case, so "in (1,2)" on column Stav becomes "Stav in (1,2)" with its
    // spelling kept. "Intenzita>0" is returned unchanged, because a T follows the IN.
    for (const char* slovo : {"IN", "BETWEEN", "LIKE", "NOT"}) {
        const std::string s = slovo;
        // Only the keyword itself: a column such as "Intenzita" starts a complete condition.
        if (velke.compare(0, s.size(), s) == 0 && (velke.size() == s.size() || !ZnakIdentifikatoru(velke[s.size()])))
            return jmeno + " " + v;
    }
    return v;
}

// Joins prefix, table and columns with double underscores: a coUnique over "Kod, Rok" in TabX is
// named UQ__TabX__Kod__Rok. A foreign key is named after its own columns, not the referenced ones.
// Checks and defaults made from columns never come here, since plgInitConstraints names them
// itself.
std::string VygenerujJmeno(const TplgTabulkaDef& t, const TplgConstraintTabulky& c) {
    std::string jmeno = std::string(plgPrefixConstraint(c.Typ)) + "__" + t.JmenoSys;
    std::string sloupce;
    switch (c.Typ) {
        case coPrimaryKey:
        case coUnique:
        case coIndex:
        case coIndexClustered: sloupce = c.Atributy; break;
        case coForeignKey: sloupce = c.VlastniAtributy; break;
        default: return jmeno;
    }
    for (const auto& s : Split(sloupce, ",")) jmeno += "__" + Trim(s);
    return jmeno;
}

}  // namespace

// Appends the column-level constraints behind the table's own list, then checks and names the
// whole list in one pass, so both kinds follow the same rules.
void plgInitConstraints(TplgTabulkaDef& t) {
    if (t.BylInitConstraints) return;
    plgKontrolaVlastnichConstraints(t);
    for (auto& a : t.Atributy) {
        // Browse-only columns have nothing in the table to constrain.
        if (a.DalsiVlastnosti & daNeniVDB) continue;
        if (a.PK_UQ == puPrimaryKey) t.Constraints.push_back({.Typ = coPrimaryKey, .Atributy = a.JmenoSys});
        if (a.PK_UQ == puUnique) t.Constraints.push_back({.Typ = coUnique, .Atributy = a.JmenoSys});
        if (!a.CHECK.empty()) {
            a.CHECK = PodminkaCheck(a.JmenoSys, a.CHECK);
            t.Constraints.push_back(
                {.JmenoSys = "CK__" + t.JmenoSys + "__" + a.JmenoSys, .Typ = coCheck, .Vyraz = a.CHECK});
        }
        if (!a.ForeignKey.empty()) {
            // "TabKodMen(Kod)" has its brackets at 9 and 13: the first 9 characters are the table,
            // the 13 - 9 - 1 = 3 between the brackets the column. Without "(" the whole text is
            // the table and CiziAtributy stays empty; without ")" everything after "(" is taken.
            const size_t zavorka = a.ForeignKey.find('(');
            const size_t konec = a.ForeignKey.find(')', zavorka == std::string::npos ? 0 : zavorka);
            TplgConstraintTabulky fk{.Typ = coForeignKey, .VlastniAtributy = a.JmenoSys};
            fk.CiziTabulka = Trim(a.ForeignKey.substr(0, zavorka));
            if (zavorka != std::string::npos)
                fk.CiziAtributy = Trim(a.ForeignKey.substr(zavorka + 1, konec == std::string::npos ? std::string::npos
                                                                                                  : konec - zavorka - 1));
            t.Constraints.push_back(std::move(fk));
        }
        if (!a.ServerDEFAULT.empty())
            t.Constraints.push_back(
                {.JmenoSys = "DF__" + t.JmenoSys + "__" + a.JmenoSys, .Typ = coDefault, .Vyraz = a.ServerDEFAULT});
    }
    bool bylClustered = false;
    for (auto& c : t.Constraints) {
        c.JmenoSys = Trim(c.JmenoSys);
        plgKontrolaConstraint(t, c, bylClustered);
        if (c.JmenoSys.empty()) c.JmenoSys = VygenerujJmeno(t, c);
    }
    // Without this mark a second call would append every column-level constraint once more.
    t.BylInitConstraints = true;
}

void plgInitConstraintsVsechTabulek(TplgDefinice& d) {
    for (size_t i = 1; i < d.Tabulky.size(); ++i)
        if (TplgTabulkaDef* t = d.Tabulka(static_cast<int>(i))) plgInitConstraints(*t);
}

void plgPripravDefinice(TplgDefinice& d) {
    if (!d.Zkontrolovano) {
        plgKontrolaDefinic(d);
        d.Zkontrolovano = true;
    }
    if (d.Pripraveno) return;
    // Inheritance has to come first, so that the column and ID checks in StandardniHodnoty also
    // cover inherited columns. A second run would append those columns again, which Pripraveno
    // prevents.
    Dedicnost(d);
    StandardniHodnoty(d);
    d.Pripraveno = true;
}

void plgPripravDefinice() { plgPripravDefinice(plgDefinice()); }

namespace {

void Preloz(std::string& text, TplgTxt hlaska) {
    if (hlaska != 0) text = plgHlaska(hlaska);
}

std::string JmenoPrehleduView(const TplgDefinice& d, const std::string& jmenoView) {
    for (size_t i = 1; i < d.Browse.size(); ++i)
        if (SameText(d.Browse[i].JmenoView, jmenoView)) return d.Browse[i].Jmeno;
    return "";
}

}  // namespace

// The order of the sections matters: a browse may borrow its table's name and a relation a
// browse's name, so each source is translated before it is read.
void plgPrelozDefinice(IHelios& helios, TplgDefinice& d) {
    for (size_t i = 1; i < d.Tabulky.size(); ++i) {
        TplgTabulkaDef* t = d.Tabulka(static_cast<int>(i));
        if (!t) continue;
        Preloz(t->Jmeno, t->JmenoTxt);
        for (auto& a : t->Atributy) {
            // A message number wins over the host attribute, and the host attribute over a text
            // written in the definition. The SkupZbo standard has no number, so its caption comes
            // from the host.
            if (a.JmenoVerejneTxt != 0)
                a.JmenoVerejne = plgHlaska(a.JmenoVerejneTxt);
            else if (!a.HeliosAttr.empty())
                a.JmenoVerejne = helios.GetAttributeCaption(a.HeliosAttr);
            Preloz(a.JmenoVerejneZkr, a.JmenoVerejneZkrTxt);
            if (a.KonverzeTxt != 0)
                a.Konverze = plgHlaska(a.KonverzeTxt);
            else if (!a.HeliosAttr.empty())
                a.Konverze = helios.GetAttributeConversion(a.HeliosAttr);
            Preloz(a.Hint, a.HintTxt);
            Preloz(a.SkupinaNastav, a.SkupinaNastavTxt);
        }
    }
    for (size_t i = 1; i < d.Browse.size(); ++i) {
        TplgVychoziNastaveniBrowse& b = d.Browse[i];
        if (b.Jmeno == "*") {
            const TplgTabulkaDef* t = d.Tabulka(b.HlavniTabulka);
            b.Jmeno = t ? t->Jmeno : std::string();
        } else {
            Preloz(b.Jmeno, b.JmenoTxt);
        }
        plgKontrolaJmenaPrehledu(b);
        Preloz(b.Pomocnicek, b.PomocnicekTxt);
    }
    for (size_t i = 1; i < d.Vazby.size(); ++i) {
        TplgVztahDef& v = d.Vazby[i];
        // The fallback goes crosswise: NazevLP takes the name of the browse in TabPStr, NazevPL
        // that of the browse in TabLStr.
        if (v.NazevLPTxt != 0)
            v.NazevLP = plgHlaska(v.NazevLPTxt);
        else if (v.NazevLP.empty())
            v.NazevLP = JmenoPrehleduView(d, v.TabPStr);
        if (v.NazevPLTxt != 0)
            v.NazevPL = plgHlaska(v.NazevPLTxt);
        else if (v.NazevPL.empty())
            v.NazevPL = JmenoPrehleduView(d, v.TabLStr);
        plgKontrolaVazby(v);
    }
    for (size_t i = 1; i < d.ExterniAtributy.size(); ++i) {
        TplgExterniAtribut& a = d.ExterniAtributy[i];
        Preloz(a.JmenoVerejne, a.JmenoVerejneTxt);
        Preloz(a.JmenoVerejneZkr, a.JmenoVerejneZkrTxt);
        Preloz(a.Konverze, a.KonverzeTxt);
        Preloz(a.Poznamka, a.PoznamkaTxt);
        Preloz(a.Bublina, a.BublinaTxt);
        Preloz(a.ExtEd_Zalozka, a.ExtEd_ZalozkaTxt);
    }
}

void plgPrelozDefinice(IHelios& helios) { plgPrelozDefinice(helios, plgDefinice()); }

}  // namespace plg
