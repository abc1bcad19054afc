/*
 * Evaluates constant expressions and stored defaults to row values, and converts a value to the
 * type of the column that receives it. Numbers stay decimal text throughout: they are split into
 * sign and digits, so rounding, truncation and range checks work on digit strings and nothing
 * passes through a floating-point type. HodnotaDefaultu tokenizes a stored text and hands it to
 * HodnotaVyrazu. Preved takes a value already evaluated and needs the source type beside it,
 * because the same digits convert differently as a text and as a number.
 */
#include "tools/KatalogModelHodnoty.h"

#include <cstdint>

#include "base/plgText.h"

namespace plg::test::model {

namespace {

// A decimal number split up: sign, integer digits, fraction digits.
struct Cislo {
    bool Zaporne = false;
    std::string Cele;
    std::string Zlomek;
};

// Leading zeros are dropped, so a number below one has an empty Cele, which the later checks rely
// on: "007.50" gives "7" and "50", "0.5" gives "" and "5". An exponent, a second point or no digit
// at all makes it fail.
bool RozeberCislo(std::string_view text, Cislo& c) {
    const std::string s = Trim(text);
    size_t i = 0;
    c = {};
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) c.Zaporne = s[i++] == '-';
    bool tecka = false;
    for (; i < s.size(); ++i) {
        if (s[i] == '.' && !tecka) {
            tecka = true;
            continue;
        }
        if (s[i] < '0' || s[i] > '9') return false;
        (tecka ? c.Zlomek : c.Cele) += s[i];
    }
    if (c.Cele.empty() && c.Zlomek.empty()) return false;
    size_t nuly = 0;
    while (nuly < c.Cele.size() && c.Cele[nuly] == '0') ++nuly;
    c.Cele.erase(0, nuly);
    return true;
}

std::string Text(Cislo c) {
    while (!c.Zlomek.empty() && c.Zlomek.back() == '0') c.Zlomek.pop_back();
    std::string s = c.Cele.empty() ? "0" : c.Cele;
    if (!c.Zlomek.empty()) s += "." + c.Zlomek;
    // A zero loses its sign, so "-0.0" and "0" give the same text.
    return c.Zaporne && s != "0" ? "-" + s : s;
}

// Rounded half away from zero to `scale` fraction digits.
void Zaokrouhli(Cislo& c, size_t scale) {
    if (c.Zlomek.size() <= scale) return;
    const bool nahoru = c.Zlomek[scale] >= '5';
    c.Zlomek.resize(scale);
    if (!nahoru) return;
    // The carry runs over integer and fraction digits as one string: 9.995 at scale 2 becomes
    // "999", then "000" with a 1 put in front, and is cut back into "10" and "00".
    std::string cislice = c.Cele + c.Zlomek;
    size_t k = cislice.size();
    while (k > 0 && cislice[k - 1] == '9') cislice[--k] = '0';
    if (k == 0) cislice.insert(cislice.begin(), '1');
    else ++cislice[k - 1];
    c.Cele = cislice.substr(0, cislice.size() - scale);
    c.Zlomek = cislice.substr(cislice.size() - scale);
}

bool CelociselnyTyp(const std::string& typ) {
    return typ == "int" || typ == "bigint" || typ == "smallint" || typ == "tinyint" || typ == "bit";
}

bool CiselnyTyp(const std::string& typ) {
    return typ.empty() || CelociselnyTyp(typ) || typ == "numeric" || typ == "decimal" || typ == "float" ||
           typ == "real";
}

// Whether the integer digits stay within the type's range.
bool VRozsahu(const Cislo& c, const std::string& typ) {
    if (typ == "bit") return true;
    const std::string mez = typ == "tinyint" ? "255" : typ == "smallint" ? "32767" : typ == "int" ? "2147483647"
                                                                                                  : "9223372036854775807";
    if (typ == "tinyint" && c.Zaporne && !c.Cele.empty()) return false;
    // Without leading zeros the shorter digit string is the smaller number, and equal lengths
    // compare as text: for smallint, 40000 has as many digits as 32767 but sorts after it, so it
    // is out.
    if (c.Cele.size() != mez.size()) return c.Cele.size() < mez.size();
    return c.Cele <= mez;
}

// Strips the parentheses around a whole token range.
void BezZavorek(const std::vector<Token>& t, size_t& a, size_t& b) {
    while (b - a >= 2 && JeSymbol(t[a], "(") && JeSymbol(t[b - 1], ")")) {
        int hloubka = 0;
        bool cela = true;
        // The first parenthesis must close only at the last token: "((1))" is stripped twice,
        // while in "(1)+(2)" the depth falls to 0 early and the range stays as it is.
        for (size_t k = a; k < b - 1 && cela; ++k) {
            if (JeSymbol(t[k], "(")) ++hloubka;
            if (JeSymbol(t[k], ")")) --hloubka;
            cela = hloubka > 0;
        }
        if (!cela) return;
        ++a;
        --b;
    }
}

}  // namespace

std::string KanonickeCislo(std::string_view text) {
    Cislo c;
    return RozeberCislo(text, c) ? Text(c) : std::string(text);
}

bool JeTextovaKonstanta(const std::vector<Token>& t, size_t a, size_t b) {
    BezZavorek(t, a, b);
    return b == a + 1 && t[a].D == Druh::Retezec;
}

ModelHodnota HodnotaVyrazu(const std::vector<Token>& t, size_t a, size_t b) {
    BezZavorek(t, a, b);
    if (b == a + 1 && t[a].D == Druh::Cislo) return KanonickeCislo(t[a].Text);
    if (b == a + 2 && JeSymbol(t[a], "-") && t[a + 1].D == Druh::Cislo) return KanonickeCislo("-" + t[a + 1].Text);
    if (b == a + 1 && t[a].D == Druh::Retezec) return t[a].Hodnota;
    if (b == a + 1 && JeSlovo(t[a], "NULL")) return std::nullopt;
    // The functions of the definitions' defaults, each with one value the
    // whole model run, so that rows compare.
    const bool volani = b == a + 3 && t[a].D == Druh::Jmeno && JeSymbol(t[a + 1], "(") && JeSymbol(t[a + 2], ")");
    if ((volani && (JeSlovo(t[a], "getdate") || JeSlovo(t[a], "sysdatetime"))) ||
        (b == a + 1 && JeSlovo(t[a], "CURRENT_TIMESTAMP")))
        return "2027-01-02 00:00:00";
    if ((volani && JeSlovo(t[a], "suser_sname")) || (b == a + 1 && JeSlovo(t[a], "SYSTEM_USER"))) return "dbo";
    std::string text;
    for (size_t k = a; k < b; ++k) text += t[k].Text;
    Chyba("The model cannot evaluate '" + text + "'.");
}

ModelHodnota HodnotaDefaultu(const std::string& ulozeny) {
    const std::vector<Token> t = Tokeny(ulozeny);
    return HodnotaVyrazu(t, 0, t.size());
}

ModelHodnota Preved(const ModelHodnota& h, const std::string& zTypu, const ModelSloupec& na) {
    if (!h) return h;
    const std::string& typ = na.Typ;
    const bool zCisla = CiselnyTyp(zTypu);
    if (CiselnyTyp(typ)) {
        Cislo c;
        // A text becomes an integer only when it is written as one, a
        // number of another kind only when it is one.
        const bool jdeTo = RozeberCislo(*h, c) && (zCisla || !CelociselnyTyp(typ) || c.Zlomek.empty());
        if (!jdeTo || (!zCisla && !ZnakovyTyp(zTypu)))
            Chyba("Conversion failed when converting the " + (zTypu.empty() ? std::string("nvarchar") : zTypu) +
                  " value '" + *h + "' to data type " + typ + ".");
        if (CelociselnyTyp(typ)) {
            c.Zlomek.clear();  // numbers go to integers truncated
            // Returns before the range check: any digit left after the leading zeros went means a
            // nonzero number, so 5 is stored as 1.
            if (typ == "bit") return c.Cele.empty() ? "0" : "1";
            if (!VRozsahu(c, typ)) Chyba("Arithmetic overflow error converting expression to data type " + typ + ".");
            return Text(c);
        }
        if (typ == "numeric" || typ == "decimal") {
            // Rounding comes first because its carry can add an integer digit: 99.995 in
            // numeric(4,2) becomes 100.00, three integer digits where two fit, and overflows.
            Zaokrouhli(c, static_cast<size_t>(na.Scale));
            if (static_cast<int>(c.Cele.size()) > na.Presnost - na.Scale)
                Chyba("Arithmetic overflow error converting " + (zCisla ? std::string("numeric") : zTypu) +
                      " to data type numeric.");
        }
        return Text(c);
    }
    if (ZnakovyTyp(typ)) {
        // Trailing blanks do not count in a comparison, nor here.
        const std::string text = TrimRight(zCisla ? KanonickeCislo(*h) : *h);
        // The length is measured after the trim, so "abc" with two blanks behind it still fits a
        // column of length 3; MAX (-1) has no limit.
        if (na.Delka != -1 && static_cast<int>(CharLength(text)) > na.Delka)
            Chyba("String or binary data would be truncated.");
        return text;
    }
    // Other target types, dates among them, take the text as it is.
    return h;
}

}  // namespace plg::test::model
