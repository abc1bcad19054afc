// The host's attribute definition line: every field in its place, the
// defaults of a new object, multi-line texts through STX, short lines and
// texts the line cannot carry.

#include <gtest/gtest.h>

#include "base/plgError.h"
#include "install/sqViewAttr.h"

namespace plg::test {
namespace {

// Gives each field a value that differs from a new object's, such as false for Verejny and 3 for
// ZobrazeniPoradi, so a field skipped by the encoder or decoder shows up in a comparison. JmenoSys
// matters further down, because the refusal messages quote it.
T_OP_DefiniceAtributu KazdePole() {
    T_OP_DefiniceAtributu d;
    d.JmenoSys = "Norma";
    d.VerejnyNazev = "Norma [hod]";
    d.VerejnyNazevZkr = "Nor.";
    d.Sirka = 12;
    d.Maska = "#,##0.00";
    d.Verejny = false;
    d.Sumovat = true;
    d.ProTisk = false;
    d.ZobrazeniPoradi = 3;
    d.Klic = true;
    d.Vyzadovany = true;
    d.Konverze = "0=Ne\r\n1=Ano";
    d.HeliosAttr = "TabCisZam.Cislo";
    d.SysFiltr = 4;
    d.TrideniPoradi = 2;
    d.TrideniTyp = 1;
    d.JeToObrazek = true;
    d.ProcPruh = true;
    d.Barva = true;
    d.Stav = true;
    d.Skupina = "Základní";
    d.Bublina = "Počet hodin";
    d.JeToRTF = true;
    d.JeToHyperLink = true;
    return d;
}

TEST(DefiniceAtributu, EveryFieldHasItsPlaceAndComesBack) {
    const T_OP_DefiniceAtributu d = KazdePole();
    const std::string radek = d.Zakoduj();
    // An octal escape ends after three digits, so \00112 is SOH followed by the width 12, and
    // \0021=Ano is STX followed by 1=Ano. The 24 fields are parted by 23 SOH characters, with none
    // after the last.
    EXPECT_EQ(radek,
              "Norma\001Norma [hod]\001Nor.\00112\001#,##0.00\0010\0011\0010\0013\0011\0011\0010=Ne\0021=Ano\001"
              "TabCisZam.Cislo\0014\0012\0011\0011\0011\0011\0011\001Základní\001Počet hodin\0011\0011");

    T_OP_DefiniceAtributu zpet;
    zpet.Dekoduj(radek);
    EXPECT_EQ(zpet, d);
}

TEST(DefiniceAtributu, NewObjectIsPublicPrintableAndDisplayedLast) {
    // Empty texts still keep their separators. Only Verejny and ProTisk start as 1, and
    // ZobrazeniPoradi starts at 1024.
    EXPECT_EQ(T_OP_DefiniceAtributu().Zakoduj(),
              "\001\001\0010\001\0011\0010\0011\0011024\0010\0010\001\001\0010\0010\0010\0010\0010\0010\0010\001\001"
              "\0010\0010");
}

TEST(DefiniceAtributu, ThreeLineConversionIsOneFieldWithTwoSTX) {
    T_OP_DefiniceAtributu d;
    d.JmenoSys = "Stav";
    // CRLF, a lone CR and a lone LF each become one STX. Decoding turns every STX into CRLF, so a
    // round trip evens out the line ends instead of restoring them.
    d.Konverze = "0=Nový\r\n1=Rozpracovaný\r2=Hotový";
    d.Bublina = "první\ndruhý";
    const std::string radek = d.Zakoduj();
    // The SOH on both sides makes the search match the whole field and not just a part of it.
    EXPECT_NE(radek.find("\0010=Nový\0021=Rozpracovaný\0022=Hotový\001"), std::string::npos);
    EXPECT_NE(radek.find("\001první\002druhý\001"), std::string::npos);

    T_OP_DefiniceAtributu zpet;
    zpet.Dekoduj(radek);
    EXPECT_EQ(zpet.Konverze, "0=Nový\r\n1=Rozpracovaný\r\n2=Hotový");
    EXPECT_EQ(zpet.Bublina, "první\r\ndruhý");
}

TEST(DefiniceAtributu, ShortLineLeavesTheRestEmptyFalseOrZero) {
    // Starts from a filled object, so that values surviving from before the decoding would be
    // noticed.
    T_OP_DefiniceAtributu d = KazdePole();
    d.Dekoduj("ID\001Číslo\001Č.\00110\001\0011");
    T_OP_DefiniceAtributu ocekavano;
    ocekavano.JmenoSys = "ID";
    ocekavano.VerejnyNazev = "Číslo";
    ocekavano.VerejnyNazevZkr = "Č.";
    ocekavano.Sirka = 10;
    ocekavano.Verejny = true;
    // A missing field does not fall back to the new object's default: ProTisk reads false instead
    // of true, and ZobrazeniPoradi 0 instead of 1024.
    ocekavano.ProTisk = false;
    ocekavano.ZobrazeniPoradi = 0;
    EXPECT_EQ(d, ocekavano);

    d.Dekoduj("");
    EXPECT_EQ(d.JmenoSys, "");
    EXPECT_FALSE(d.Verejny);
    EXPECT_EQ(d.ZobrazeniPoradi, 0);
}

TEST(DefiniceAtributu, NumbersReadZeroForNonNumbersAndFlagsOnlyForOne) {
    T_OP_DefiniceAtributu d;
    // ZobrazeniPoradi gets eleven nines, too many for a 32-bit integer, and reads 0 rather than a
    // clamped value. ProTisk gets a 1 behind a space, which does not count as 1.
    d.Dekoduj("X\001\001\001abc\001\0012\001true\001 1\00199999999999\001");
    EXPECT_EQ(d.Sirka, 0);
    EXPECT_FALSE(d.Verejny);
    EXPECT_FALSE(d.Sumovat);
    EXPECT_FALSE(d.ProTisk);
    EXPECT_EQ(d.ZobrazeniPoradi, 0);
}

TEST(DefiniceAtributu, FieldsBeyondTheLastAreIgnored) {
    T_OP_DefiniceAtributu d;
    d.Dekoduj(KazdePole().Zakoduj() + "\001navíc\0011");
    EXPECT_EQ(d, KazdePole());
}

TEST(DefiniceAtributu, TextThatWouldShiftFieldsOrLinesIsRefusedNamingTheAttribute) {
    struct Pripad {
        void (*Nastav)(T_OP_DefiniceAtributu&);
        const char* Chyba;
    };
    // SOH is refused even in Konverze and Bublina, whose line breaks are allowed because they
    // become STX. Maska and HeliosAttr have no such conversion, so a lone CR or LF is refused
    // there.
    const Pripad pripady[] = {
        {[](T_OP_DefiniceAtributu& d) { d.VerejnyNazev = "A\001B"; },
         "Definice atributu Norma: pole VerejnyNazev obsahuje znak SOH (#1), který nelze zapsat!"},
        {[](T_OP_DefiniceAtributu& d) { d.Konverze = "1=\001"; },
         "Definice atributu Norma: pole Konverze obsahuje znak SOH (#1), který nelze zapsat!"},
        {[](T_OP_DefiniceAtributu& d) { d.Bublina = "\001"; },
         "Definice atributu Norma: pole Bublina obsahuje znak SOH (#1), který nelze zapsat!"},
        {[](T_OP_DefiniceAtributu& d) { d.Skupina = "x\001"; },
         "Definice atributu Norma: pole Skupina obsahuje znak SOH (#1), který nelze zapsat!"},
        {[](T_OP_DefiniceAtributu& d) { d.Maska = "0\r0"; },
         "Definice atributu Norma: pole Maska obsahuje konec řádku, který nelze zapsat!"},
        {[](T_OP_DefiniceAtributu& d) { d.HeliosAttr = "Tab.\nX"; },
         "Definice atributu Norma: pole HeliosAttr obsahuje konec řádku, který nelze zapsat!"},
    };
    for (const Pripad& p : pripady) {
        T_OP_DefiniceAtributu d = KazdePole();
        p.Nastav(d);
        try {
            d.Zakoduj();
            // Reached only when encoding did not throw; without it such a case would pass
            // unnoticed.
            ADD_FAILURE() << p.Chyba;
        } catch (const Error& e) {
            EXPECT_EQ(e.Message(), p.Chyba);
        }
    }
}

TEST(DefiniceAtributu, LinesAreJoinedBySingleCR) {
    T_OP_DefiniceAtributu a;
    a.JmenoSys = "A";
    T_OP_DefiniceAtributu b;
    b.JmenoSys = "B";
    const std::string spojeno = plgZakodujDefiniceAtributu({a, b});
    // The CR stands between lines only, with none after the last, and an empty list gives an empty
    // text.
    EXPECT_EQ(spojeno, a.Zakoduj() + "\r" + b.Zakoduj());
    EXPECT_EQ(plgZakodujDefiniceAtributu({}), "");
}

}  // namespace
}  // namespace plg::test
