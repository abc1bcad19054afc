#pragma once

// One attribute definition of a host general overview (browse) as the host
// keeps it in TabObecnyPrehled.DefAttrs: one line of 24 fields separated by
// SOH. The registration fills one object per column of a browse's main table,
// encodes each and joins the lines.

#include <string>
#include <string_view>
#include <vector>

namespace plg {

class T_OP_DefiniceAtributu {
public:
    // The fields in the order of the encoded line.
    std::string JmenoSys;
    std::string VerejnyNazev;  // public name, or the GUID of its message
    std::string VerejnyNazevZkr;
    int Sirka = 0;
    std::string Maska;
    bool Verejny = true;
    bool Sumovat = false;
    bool ProTisk = true;
    int ZobrazeniPoradi = 1024;  // 0 = not displayed
    bool Klic = false;
    bool Vyzadovany = false;
    std::string Konverze;  // lines code=text
    std::string HeliosAttr;
    int SysFiltr = 0;       // 0..7
    int TrideniPoradi = 0;  // 0 = not sorted
    int TrideniTyp = 0;     // 0 ascending, 1 descending
    bool JeToObrazek = false;
    bool ProcPruh = false;
    bool Barva = false;
    bool Stav = false;
    std::string Skupina;
    std::string Bublina;  // lines
    bool JeToRTF = false;
    bool JeToHyperLink = false;

    // Not part of the line.
    std::string TYPE_NAME;
    int PRECISION = 0;

    // The line. Line breaks of Konverze and Bublina become STX. A text field
    // holding SOH (which would shift every later field), or a line break in a
    // single-line field (which would split the line), is refused with a
    // plg::Error naming the attribute and the field.
    std::string Zakoduj() const;
    // Reads a line back; missing fields stay empty, false or 0, fields beyond
    // the 24th are ignored.
    void Dekoduj(std::string_view radek);

    bool operator==(const T_OP_DefiniceAtributu&) const = default;
};

// The encoded lines joined by a single CR.
std::string plgZakodujDefiniceAtributu(const std::vector<T_OP_DefiniceAtributu>& definice);

}  // namespace plg
