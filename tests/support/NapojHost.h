#pragma once

// The host's code lists as the binding tests and the Wine test of the bound
// dialog see them: the lookup statement written out, and the rows a server
// returns for the employee, the operation and the cost centre of the dialog.

#include <string>
#include <vector>

#include "tools/FakeHelios.h"

namespace plg::test {

// The lookup of a typed text, written out as the host receives it.
inline std::string Hledani(const std::string& key, const std::string& table, const std::string& column,
                           const std::string& exact, const std::string& like, const std::string& cond = "") {
    return "IF EXISTS(SELECT " + key + " FROM " + table + " WHERE " + column + "=" + exact + " " + cond + ") \r\n" +
           "  SELECT TOP 2 " + key + " FROM " + table + " WHERE " + column + "=" + exact + " " + cond + " \r\n" +
           " ELSE \r\n" + "  SELECT TOP 2 " + key + " FROM " + table + " WHERE  (LTRIM(" + column + ") LIKE " + like +
           " ) " + " " + cond + " ";
}

// Rows of a result (braces alone would be ambiguous between rows and columns).
inline FakeTable Radky(std::vector<std::vector<Variant>> rows) { return FakeTable(std::move(rows)); }

inline const std::string kNaplnZam105 = "SELECT Cislo,Prijmeni,Jmeno FROM TabCisZam WHERE ID=105 ";

// The dialog's three code lists: employee 12 Novák Jan (ID 105), operation
// document 20 alternative A of order 300, and cost centre 012 Lisovna.
inline const std::string kHledaniZam12 = Hledani("ID", "TabCisZam", "Cislo", "N'12'", "N'12%'");
inline const std::string kOperaceFiltr = " AND ((TabPrPostup.IDOdchylkyDo IS NULL))";
inline const std::string kHledaniDoklad20 =
    Hledani("Doklad,Alt,IDPrikaz", "TabPrPostup", "Doklad", "N'20'", "N'20%'", kOperaceFiltr);
inline const std::string kNaplnDoklad20 =
    "SELECT Doklad, Operace, Alt, Nazev FROM TabPrPostup WHERE TabPrPostup.IDOdchylkyDo IS NULL AND Doklad=20 AND "
    "Alt=N'A' " + kOperaceFiltr;
inline const std::string kHledaniStrediskaLis = Hledani("Cislo", "TabStrom", "Nazev", "N'Lis'", "N'Lis%'");
inline const std::string kKontrolaStrediska012 =
    "SELECT X.Cislo+N' '+X.Nazev, convert(int,D.Blokovano), convert(int,D.Zakazano), NULL FROM TabStrom X INNER JOIN "
    "TabStromDef D ON (D.IdStrom=X.ID AND D.IdObdobi=9) WHERE X.Cislo=N'012'";
inline const std::string kNaplnStredisko012 = "SELECT Cislo,Nazev FROM TabStrom WHERE cislo=N'012' ";

inline void NapojData(FakeHelios& h) {
    h.PeriodID = 9;
    // The host's names of the columns the labels carry.
    h.AttributeCaptions = {{"TabCisZam.Cislo", "Číslo zaměstnance"}, {"TabCisZam.Prijmeni", "Příjmení"},
                           {"TabCisZam.Jmeno", "Jméno"},           {"TabPrPostup.Doklad", "Doklad"},
                           {"TabPrPostup.Operace", "Operace"},     {"TabPrPostup.Alt", "Alternativa"},
                           {"TabPrPostup.Nazev", "Název operace"}, {"TabStrom.Cislo", "Nákladové středisko"}};
    h.OnQuery(kHledaniZam12, FakeTable(std::vector<std::vector<Variant>>{{105}}));
    h.OnQuery(kNaplnZam105, FakeTable(std::vector<std::vector<Variant>>{{12, "Novák", "Jan"}}));
    h.OnQuery(kHledaniDoklad20, FakeTable(std::vector<std::vector<Variant>>{{20, "A", 300}}));
    h.OnQuery(kNaplnDoklad20, FakeTable(std::vector<std::vector<Variant>>{{20, "0010", "A", "Soustružení"}}));
    h.OnQuery(kHledaniStrediskaLis, FakeTable(std::vector<std::vector<Variant>>{{"012"}}));
    h.OnQuery(kKontrolaStrediska012, FakeTable(std::vector<std::vector<Variant>>{{"012 Lisovna", 0, 0, Variant::Null()}}));
    h.OnQuery(kNaplnStredisko012, FakeTable(std::vector<std::vector<Variant>>{{"012", "Lisovna"}}));
}

}  // namespace plg::test
