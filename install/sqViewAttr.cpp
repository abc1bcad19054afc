/*
 * Turns one attribute definition into a line of text and back, with SOH between fields and STX
 * standing in for line breaks. Encoding checks the texts first and then formats every field in a
 * fixed order; decoding cuts the line at the separators and assigns the pieces by position. The
 * format string, its argument list and the decoder's indexes therefore have to change together.
 * The list encoder joins lines with CR, which works because no encoded line can contain one.
 */
#include "install/sqViewAttr.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"

namespace plg {

namespace {

constexpr char kSOH = '\001';
constexpr char kSTX = '\002';
// Equals the number of conversions in the format string of Zakoduj and the last index read in
// Dekoduj plus one.
constexpr int kPocetPoli = 24;

// A text the line cannot carry would silently shift the fields (SOH) or the
// lines (a line break) of every attribute after it in the host's DefAttrs.
void OverText(const std::string& atribut, const char* pole, const std::string& text, bool viceRadku) {
    // Checked for multi-line fields too, since SOH has no substitute character in the line.
    if (text.find(kSOH) != std::string::npos)
        throw Error(Format("Definice atributu %s: pole %s obsahuje znak SOH (#1), který nelze zapsat!",
                           {atribut, pole}));
    if (!viceRadku && text.find_first_of("\r\n") != std::string::npos)
        throw Error(Format("Definice atributu %s: pole %s obsahuje konec řádku, který nelze zapsat!",
                           {atribut, pole}));
}

// CR LF, a lone CR and a lone LF each end a line; each becomes one STX.
std::string RadkyNaSTX(const std::string& text) {
    std::string out;
    // The result is at most as long as the input, so one reservation is enough.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // Steps over the LF of a pair, so "a CR LF b" gives one STX and not two. The length
            // test covers a CR that ends the text.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += kSTX;
        } else if (c == '\n') {
            out += kSTX;
        } else {
            out += c;
        }
    }
    return out;
}

// Breaks come back as CR LF whatever they were before: a text encoded with lone LFs differs from
// its decoded form.
std::string STXNaRadky(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == kSTX)
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

int Cislo(std::string_view text) { return StrToIntDef(text, 0); }
// Anything but exactly "1" is false, including an empty field.
bool Priznak(std::string_view text) { return text == "1"; }
int B(bool b) { return b ? 1 : 0; }

}  // namespace

// The checks run before any formatting, so a refused definition yields an exception and no partial
// line. The first field at fault is the one reported.
std::string T_OP_DefiniceAtributu::Zakoduj() const {
    OverText(JmenoSys, "JmenoSys", JmenoSys, false);
    OverText(JmenoSys, "VerejnyNazev", VerejnyNazev, false);
    OverText(JmenoSys, "VerejnyNazevZkr", VerejnyNazevZkr, false);
    OverText(JmenoSys, "Maska", Maska, false);
    OverText(JmenoSys, "Konverze", Konverze, true);
    OverText(JmenoSys, "HeliosAttr", HeliosAttr, false);
    OverText(JmenoSys, "Skupina", Skupina, false);
    OverText(JmenoSys, "Bublina", Bublina, true);
    return Format(
        "%s\001%s\001%s\001%d\001%s\001%d\001%d\001%d\001%d\001%d\001%d\001%s\001%s\001%d\001%d\001%d\001%d\001%d"
        "\001%d\001%d\001%s\001%s\001%d\001%d",
        {JmenoSys, VerejnyNazev, VerejnyNazevZkr, Sirka, Maska, B(Verejny), B(Sumovat), B(ProTisk), ZobrazeniPoradi,
         B(Klic), B(Vyzadovany), RadkyNaSTX(Konverze), HeliosAttr, SysFiltr, TrideniPoradi, TrideniTyp,
         B(JeToObrazek), B(ProcPruh), B(Barva), B(Stav), Skupina, RadkyNaSTX(Bublina), B(JeToRTF),
         B(JeToHyperLink)});
}

// Overwrites every encoded field, so defaults of the class do not survive: an empty line gives
// Verejny false and ZobrazeniPoradi 0, not true and 1024. TYPE_NAME and PRECISION are left as they
// were.
void T_OP_DefiniceAtributu::Dekoduj(std::string_view radek) {
    std::vector<std::string_view> pole;
    size_t zacatek = 0;
    // The pieces are views into radek and are copied into the fields below. The loop stops at 24
    // pieces, so a longer line is cut off at its 24th separator.
    while (static_cast<int>(pole.size()) < kPocetPoli) {
        const size_t konec = radek.find(kSOH, zacatek);
        if (konec == std::string_view::npos) {
            pole.push_back(radek.substr(zacatek));
            break;
        }
        pole.push_back(radek.substr(zacatek, konec - zacatek));
        zacatek = konec + 1;
    }
    pole.resize(kPocetPoli);  // a missing field reads as empty

    JmenoSys = std::string(pole[0]);
    VerejnyNazev = std::string(pole[1]);
    VerejnyNazevZkr = std::string(pole[2]);
    Sirka = Cislo(pole[3]);
    Maska = std::string(pole[4]);
    Verejny = Priznak(pole[5]);
    Sumovat = Priznak(pole[6]);
    ProTisk = Priznak(pole[7]);
    ZobrazeniPoradi = Cislo(pole[8]);
    Klic = Priznak(pole[9]);
    Vyzadovany = Priznak(pole[10]);
    Konverze = STXNaRadky(pole[11]);
    HeliosAttr = std::string(pole[12]);
    SysFiltr = Cislo(pole[13]);
    TrideniPoradi = Cislo(pole[14]);
    TrideniTyp = Cislo(pole[15]);
    JeToObrazek = Priznak(pole[16]);
    ProcPruh = Priznak(pole[17]);
    Barva = Priznak(pole[18]);
    Stav = Priznak(pole[19]);
    Skupina = std::string(pole[20]);
    Bublina = STXNaRadky(pole[21]);
    JeToRTF = Priznak(pole[22]);
    JeToHyperLink = Priznak(pole[23]);
}

std::string plgZakodujDefiniceAtributu(const std::vector<T_OP_DefiniceAtributu>& definice) {
    std::string out;
    for (size_t i = 0; i < definice.size(); ++i) {
        // The separator goes before each line but the first, so there is no trailing CR and an
        // empty list gives an empty string.
        if (i > 0) out += '\r';
        out += definice[i].Zakoduj();
    }
    return out;
}

}  // namespace plg
