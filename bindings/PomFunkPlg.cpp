/*
 * Brings typed codes into a set form by the host's settings, and decides whether a chosen
 * code-list item may be used. The settings sit in one object shared by the module. NactiHGlob
 * should run before Zarovnej, since without it two kinds of code are merely trimmed and operations
 * are padded with spaces. ZkontrolujPolozku finds the table's query in a fixed list, runs it
 * through the host, sorts the rows into blocked and closed ones and turns them into one message
 * and one result. The remaining functions are short queries to the host.
 */
#include "bindings/PomFunkPlg.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "base/plgFormat.h"
#include "base/plgText.h"

namespace plg {

void THGlob::NactiHGlob(IHelios& aHelios) {
    if (FNacteno) return;
    HeQueryPtr q = aHelios.OpenSQL("SELECT * FROM TabHGlob");
    // A table without a row fixes the settings as they are, all 0: asking it again would not change that.
    if (q->Eof()) {
        FNacteno = true;
        return;
    }
    DelkaPoziceKV = q->GetFieldValueByName("DelkaPoziceKV").AsInteger();
    ZarovnaniPoziceKV = q->GetFieldValueByName("ZarovnaniPoziceKV").AsInteger();
    DelkaRegCislaZbozi = q->GetFieldValueByName("DelkaRegCislaZbozi").AsInteger();
    ZarovnaniRegCislaZbozi = q->GetFieldValueByName("ZarovnaniRegCislaZbozi").AsInteger();
    // Older hosts lack the column.
    if (q->FindField("ZarovnaniOperaceTechPos"))
        ZarovnaniOperaceTechPos = q->GetFieldValueByName("ZarovnaniOperaceTechPos").AsInteger();
    // Set only after the last read, so an exception from the query or from a field leaves the
    // object unloaded and the next call tries again.
    FNacteno = true;
}

// Built on the first call, so it can be used even during static initialisation. Callers share the
// reference, and a later NactiHGlob changes what they all see.
THGlob& HGlob() {
    static THGlob instance;
    return instance;
}

namespace {

// A decimal number with "." only; its integer part clamped to [lo, hi].
std::string CeleCislo(const std::string& text, double lo, double hi) {
    double v = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars accepts no leading plus sign, so it is stepped over here.
    if (!text.empty() && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // The whole text must be a finite number. "12a" and "1,5" stop before the end and count as 0,
    // as does a value too large for a double.
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) v = 0;
    v = std::trunc(v);
    // The clamp has to precede the cast, because converting a double outside the range of int64_t
    // is undefined. With the range 0 to 255, "300" gives 255 and "12.9" gives 12.
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return IntToStr(static_cast<int64_t>(v));
}

// Width is compared with CharLength, not with the byte size, so fill must be a one-byte character.
// Longer text comes back whole; callers that need an exact width cut it first.
std::string DoplnVlevo(const std::string& s, size_t width, char fill) {
    const size_t len = CharLength(s);
    return len >= width ? s : std::string(width - len, fill) + s;
}

}  // namespace

std::string Zarovnej(TZarovnani aZarovnani, const std::string& text) { return Zarovnej(aZarovnani, text, HGlob()); }

std::string Zarovnej(TZarovnani z, const std::string& text, const THGlob& g) {
    if (z == TZarovnani::zrNic) return text;
    const std::string s = Trim(text);
    // Blank text stays blank for the kinds below too; otherwise a number would become "0" and a
    // padded code would consist of fill characters alone.
    if (z == TZarovnani::zrTrimOnly || s.empty()) return s;
    switch (z) {
        case TZarovnani::zrNumber: return CeleCislo(s, -2147483648.0, 2147483647.0);
        case TZarovnani::zrByte: return CeleCislo(s, 0, 255);
        case TZarovnani::zrPoziceKVazby: {
            // Unloaded settings hold a length of 0, and cutting to that would lose the code, so it
            // is only trimmed.
            if (!g.JeNacten()) return s;
            // A negative length is raised to 0 first, as its conversion to size_t would give a
            // huge width.
            const size_t delka = static_cast<size_t>(std::max(0, g.DelkaPoziceKV));
            const std::string cut = CharLeft(s, delka);
            // Cut first, then padded, so the result has exactly the set length. With length 4,
            // "12" becomes "  12" under setting 1 and "0012" under setting 2, while "12345"
            // becomes "1234".
            if (g.ZarovnaniPoziceKV == 1) return DoplnVlevo(cut, delka, ' ');
            if (g.ZarovnaniPoziceKV == 2) return DoplnVlevo(cut, delka, '0');
            return cut;
        }
        case TZarovnani::zrOperace:
            // The width of 4 is fixed and the settings choose only the fill: "10" becomes "0010"
            // when the setting is 1, otherwise "  10".
            return DoplnVlevo(CharLeft(s, 4), 4, g.JeNacten() && g.ZarovnaniOperaceTechPos == 1 ? '0' : ' ');
        case TZarovnani::zrRegCis: {
            if (!g.JeNacten()) return s;
            const size_t delka = static_cast<size_t>(std::max(0, g.DelkaRegCislaZbozi));
            const std::string cut = CharLeft(s, delka);
            if (g.ZarovnaniRegCislaZbozi == 2) return DoplnVlevo(cut, delka, '0');
            // Setting 3 puts the zeros on the right, setting 2 on the left. With length 6, "AB1"
            // becomes "AB1000" or "000AB1"; other settings only cut.
            if (g.ZarovnaniRegCislaZbozi == 3) {
                const size_t len = CharLength(cut);
                return len >= delka ? cut : cut + std::string(delka - len, '0');
            }
            return cut;
        }
        default: return s;
    }
}

namespace {

// One checkable table. Its query must return four columns in this order: the item's text, the
// blocked flag, the closed flag and a warning. Uzavreno is empty where the query returns a
// constant 0 as the closed flag.
struct TKontrola {
    const char* Tabulka;
    const char* Dotaz;
    const char* Blokovano;
    const char* Uzavreno;
};

// Each query names its table X, which conditions such as the one from ZkontrolujPolozkuID rely on.
// Where the period is needed, it comes before the condition in the SQL, so the placeholders carry
// argument numbers: %0 is the condition, %1 the period.
const TKontrola kKontroly[] = {
    {"TabKmenZbozi",
     "SELECT X.SkupZbo+N' '+X.RegCis+N' '+X.Nazev1, X.Blokovano, 0, X.Upozorneni FROM TabKmenZbozi X WHERE %s",
     "Vybraná položka kmene zboží je blokovaná.", ""},
    {"TabZakazka",
     "SELECT X.CisloZakazky+N' '+X.nazev, CASE WHEN X.Ukonceno=2 THEN 1 ELSE 0 END, CASE WHEN X.Ukonceno=1 THEN 1 "
     "ELSE 0 END, X.Upozorneni FROM TabZakazka X WHERE %s",
     "Vybraná zakázka je blokovaná.", "Vybraná zakázka je uzavřená."},
    {"TabCisOrg",
     "SELECT convert(nvarchar(20),X.CisloOrg)+N' '+ISNULL(X.Firma,''), CASE WHEN X.Stav=1 THEN 1 ELSE 0 END, CASE "
     "WHEN X.Stav=2 THEN 1 ELSE 0 END, X.Upozorneni FROM TabCisOrg X WHERE %s",
     "Vybraná organizace je blokovaná.", "Vybraná organizace je zakázána."},
    {"TabStrom",
     "SELECT X.Cislo+N' '+X.Nazev, convert(int,D.Blokovano), convert(int,D.Zakazano), NULL FROM TabStrom X INNER "
     "JOIN TabStromDef D ON (D.IdStrom=X.ID AND D.IdObdobi=%1:d) WHERE %0:s",
     "Vybrané středisko je blokované.", "Vybrané středisko je zakázáno."},
    {"TabDruhDokZbo",
     "SELECT X.RadaDokladu+N' '+X.nazev, convert(int,D.Blokovano), 0, NULL FROM TabDruhDokZbo X INNER JOIN "
     "TabDruhDokZboDef D ON (D.IdDruhDZ=X.ID AND D.IdObdobi=%1:d) WHERE %0:s",
     "Vybraná dokladová řada je blokovaná.", ""},
    {"TabCisOPN",
     "SELECT RTRIM(X.Kod)+N' '+ISNULL(X.nazev,''), X.Blokovano, 0, NULL FROM TabCisOPN X WHERE %0:s",
     "Vybraný OPN je blokován.", ""},
    {"TabCisStroju", "SELECT X.Kod+N' '+ISNULL(X.nazev,''), X.Blokovano, 0, NULL FROM TabCisStroju X WHERE %0:s",
     "Vybraný stroj je blokován.", ""},
    {"TabVyrPerZdroje",
     "SELECT X.Kod+N' '+ISNULL(X.nazev,''), X.Blokovano, 0, NULL FROM TabVyrPerZdroje X WHERE %0:s",
     "Vybraný výrobní personální zdroj je \001blokován\001.", ""},
    {"TabCKoop",
     "SELECT RTRIM(X.rada)+N' '+X.kod+N' '+ISNULL(X.nazev,''), X.Blokovano, 0, NULL FROM TabCKoop X WHERE %0:s",
     "Vybraná kooperace je blokovaná.", ""},
    {"TabCPraco",
     "SELECT X.IDTabStrom+N' '+X.Pracoviste+N' '+ISNULL(X.nazev,'') , X.Blokovano, 0, NULL FROM TabCPraco X WHERE "
     "%0:s",
     "Vybrané pracoviště je blokované.", ""},
    {"TabVyrProfese",
     "SELECT X.Profese+N' '+ISNULL(X.nazev,'') , X.Blokovano, 0, NULL FROM TabVyrProfese X WHERE %0:s",
     "Vybraná výrobní profese je blokovaná.", ""},
    {"TabCZavad", "SELECT RTRIM(X.Kod)+N' '+ISNULL(X.nazev,''), X.Blokovano, 0, NULL FROM TabCZavad X WHERE %0:s",
     "Vybraný typ závady je blokován.", ""},
    {"TabCSmeny", "SELECT RTRIM(X.Kod)+N' '+ISNULL(X.nazev,''), X.Blokovano, 0, NULL FROM TabCSmeny X WHERE %0:s",
     "Vybraná směna je blokovaná.", ""},
    {"TabTarH", "SELECT RTRIM(X.Tarif)+N' '+ISNULL(X.nazev,''), X.Blokovano, 0, NULL FROM TabTarH X WHERE %0:s",
     "Vybraný tarif je blokován.", ""},
    {"TabZakazModif",
     "SELECT RTRIM(X.Kod)+N' '+ISNULL(X.nazev,''), X.Blokovano, 0, NULL FROM TabZakazModif X WHERE %0:s",
     "Vybraná zakázková modifikace je blokovaná.", ""},
};

// A flag column: a number above 0, or a bit column that the host hands over as a true boolean
// (whose integer would be -1). Null reads as 0.
bool PriznakNastaven(const Variant& v) {
    if (v.Type() == VarType::Bool) return v.AsBoolean();
    return v.AsInteger() > 0;
}

// Rows of one kind (blocked or closed): the first five texts, then "..." once.
struct TSeznamRadku {
    std::string Texty;
    int Pocet = 0;
    void Pridej(const std::string& radek) {
        ++Pocet;
        if (Pocet <= 5) Texty += radek;
        // Added at the sixth row only; later rows just raise the count. Seven rows give five
        // texts, one "..." and a total of 7.
        if (Pocet == 6) Texty += "...\r";
    }
    std::string Detaily() const {
        if (Pocet <= 1) return Texty;
        return Texty + "(Celkový počet záznamů: " + IntToStr(Pocet) + ")" + "\r";
    }
};

}  // namespace

int ZkontrolujPolozku(IHelios& aHelios, const std::string& table, const std::string& condition, bool askAllowed,
                      const TZamerOvladac& control, int periodID) {
    const TKontrola* k = nullptr;
    for (const auto& kontrola : kKontroly)
        if (SameText(kontrola.Tabulka, table)) k = &kontrola;
    // A table outside the list has no check, so its items pass without a query.
    if (!k) return 0;

    HeQueryPtr q = aHelios.OpenSQL(Format(k->Dotaz, {condition, periodID}));
    std::string radek, upozorneni;
    TSeznamRadku blokovane, uzavrene;
    int pocetRadku = 0;
    for (; !q->Eof(); q->Next()) {
        ++pocetRadku;
        radek = Trim(q->GetFieldValue(0).AsString()) + "\r";
        if (PriznakNastaven(q->GetFieldValue(1))) blokovane.Pridej(radek);
        if (PriznakNastaven(q->GetFieldValue(2))) uzavrene.Pridej(radek);
        upozorneni = Trim(q->GetFieldValue(3).AsString());
    }
    // With several rows, the last one's text and warning cannot speak for the whole selection.
    // Both are dropped, and only flagged rows can still produce a message.
    if (pocetRadku > 1) {
        radek.clear();
        upozorneni.clear();
    }

    int vysledek = 0;
    std::string zprava, detaily = radek;
    if (blokovane.Pocet > 0) {
        zprava = k->Blokovano;
        detaily = blokovane.Detaily();
        vysledek = 1;
    }
    // Tested after the blocked rows so that closed wins: if both kinds occur, the message, the
    // details and the result 2 come from the closed ones.
    if (uzavrene.Pocet > 0) {
        zprava = k->Uzavreno;
        detaily = uzavrene.Detaily();
        vysledek = 2;
    }
    // A warning alone is shown too, but leaves the result at 0.
    if (!upozorneni.empty()) zprava = zprava.empty() ? upozorneni : zprava + "\r\r" + upozorneni;
    if (zprava.empty()) return vysledek;

    const std::string text = "\001\003Upozornění\003\001\r\r" + detaily + "\r" + zprava;
    // Only a blocked item can be put to the user. Consent keeps 1 and refusal makes it 2; a closed
    // item or a mere warning is just shown.
    if (vysledek == 1 && askAllowed) {
        if (!aHelios.AskQuestion(text + "\r\rPřesto vybrat ?", 0)) vysledek = 2;
    } else {
        aHelios.ShowMessage(text);
    }
    // Runs after the message has been answered, so the focus is moved once the dialog is done
    // with. An empty function is allowed.
    if (vysledek == 2 && control) control();
    return vysledek;
}

int ZkontrolujPolozkuID(IHelios& aHelios, const std::string& table, int id, bool askAllowed,
                        const TZamerOvladac& control, int periodID) {
    return ZkontrolujPolozku(aHelios, table, Format("X.ID=%d", {id}), askAllowed, control, periodID);
}

bool NeexistujeZaznam(IHelios& aHelios, const std::string& table, const std::string& condition) {
    // A blank condition drops the WHERE, and the question becomes whether the table is empty.
    // Either branch of the batch returns one row, so the result is read without an Eof test.
    const std::string podminka = Trim(condition).empty() ? std::string() : " WHERE " + condition;
    HeQueryPtr q = aHelios.OpenSQL("IF EXISTS(SELECT * FROM " + table + podminka + ") SELECT 1 ELSE SELECT 0");
    return q->GetFieldValue(0).AsInteger() == 0;
}

int AktualniID(IHelios& aHelios) {
    const Variant id = aHelios.GetCurrentID();
    return id.IsNullOrEmpty() ? 0 : id.AsInteger();
}

}  // namespace plg
