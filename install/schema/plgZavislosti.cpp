/*
 * Decides which kinds of objects must give way to a column change, and builds the T-SQL for
 * constraints, indexes, filling NULLs, rebuilding a table and restoring its rights. The functions
 * keep no state and run nothing; they return an answer or text. plgPrestavbaTabulky joins the
 * output of the smaller builders with the ready statements of its second argument into one batch
 * whose order matters. Rows read by the statement of plgSqlPravaTabulky become statements again
 * through plgPravoZRadku.
 */
#include "install/schema/plgZavislosti.h"

#include <algorithm>

#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "definitions/plgDefinice.h"
#include "install/schema/plgDDL.h"
#include "install/schema/plgKatalogTexty.h"

namespace plg {

namespace {

// CHAR, NCHAR and BINARY are left out, so a new length for them counts as more than a change of
// length. The comparison is exact, so names must come in upper-case.
bool PromennaDelka(const std::string& nazev) { return nazev == "VARCHAR" || nazev == "NVARCHAR" || nazev == "VARBINARY"; }

// Turns -1 for MAX into the largest number, so that 4000 to MAX compares as longer and MAX to 4000
// as shorter.
int64_t Delka(int delka) { return delka == -1 ? INT64_MAX : delka; }

std::string Sloupce(std::string_view seznam) { return plgSeznamJmenSQL(seznam); }

// SameText of two ASCII texts of one length, eight bytes at a time.
bool StejneAscii(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (detail::AsciiSlovo<'a', 'z'>(detail::Slovo(a.data() + i)) != detail::AsciiSlovo<'a', 'z'>(detail::Slovo(b.data() + i)))
            return false;
    for (; i < n; ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

}  // namespace

bool plgZavislyBrani(TplgZavisly druh, const TplgMenenySloupec& z) {
    if (z.Smazani) return true;
    const bool stejnyTyp = z.Zivy.Nazev == z.Popsany.Nazev;
    // NVARCHAR(20) to NVARCHAR(40) with the same nullability sets this and an index may stay. 40
    // to 20 sets it too, but the index case then finds the length shrinking and answers true.
    const bool jenDelka = stejnyTyp && PromennaDelka(z.Popsany.Nazev) && z.Zivy.Nullable == z.Popsany.Nullable;
    switch (druh) {
        case TplgZavisly::Default: return !stejnyTyp;
        case TplgZavisly::Check:
        case TplgZavisly::Unique: return !jenDelka;
        // MAX is no key column at all.
        case TplgZavisly::Index: return !jenDelka || z.Popsany.Delka == -1 || Delka(z.Popsany.Delka) < Delka(z.Zivy.Delka);
        case TplgZavisly::PrimaryKey:
        case TplgZavisly::CiziKlic:
        case TplgZavisly::Pocitany: return true;
    }
    return true;
}

bool plgVyrazPouzivaSloupec(std::string_view ulozenyText, std::string_view sloupec) {
    // The brackets are part of what is sought, so Cena is not found in [CenaCelkem]. In
    // ([cena]>(0)) the opening bracket is at 1 and the closing one is expected at 1+4+1=6, where
    // it stands, so Cena matches whatever the letter case.
    if (!IsAscii(ulozenyText) || !IsAscii(sloupec))
        return UpperCase(ulozenyText).find("[" + UpperCase(sloupec) + "]") != std::string::npos;
    // ASCII: each "[" is tried in place, without upper-casing the text.
    for (size_t p = ulozenyText.find('['); p != std::string_view::npos; p = ulozenyText.find('[', p + 1))
        if (p + sloupec.size() + 1 < ulozenyText.size() && ulozenyText[p + sloupec.size() + 1] == ']' &&
            StejneAscii(ulozenyText.substr(p + 1, sloupec.size()), sloupec))
            return true;
    return false;
}

std::string plgPridejOmezeni(const TplgTabulkaDef& t, const TplgConstraintTabulky& c) {
    const std::string tabulka = plgJmenoSQL(t.JmenoSys);
    const std::string jmeno = plgJmenoSQL(c.JmenoSys);
    switch (c.Typ) {
        case coPrimaryKey:
            return Format("ALTER TABLE %s ADD CONSTRAINT %s PRIMARY KEY (%s)", {tabulka, jmeno, Sloupce(c.Atributy)});
        case coUnique: return Format("ALTER TABLE %s ADD CONSTRAINT %s UNIQUE (%s)", {tabulka, jmeno, Sloupce(c.Atributy)});
        case coCheck: return Format("ALTER TABLE %s ADD CONSTRAINT %s CHECK (%s)", {tabulka, jmeno, c.Vyraz});
        // The column is taken from the constraint's name, not from its attribute list, so the name
        // must be one plgRozeberJmenoOmezeni can take apart. The expression goes in without added
        // parentheses, unlike that of a check.
        case coDefault:
            return Format("ALTER TABLE %s ADD CONSTRAINT %s DEFAULT %s FOR %s",
                          {tabulka, jmeno, c.Vyraz, Sloupce(plgRozeberJmenoOmezeni(c.JmenoSys).Atributy)});
        case coForeignKey:
            return Format("ALTER TABLE %s ADD CONSTRAINT %s FOREIGN KEY (%s) REFERENCES %s (%s)",
                          {tabulka, jmeno, Sloupce(c.VlastniAtributy), plgJmenoSQL(c.CiziTabulka),
                           Sloupce(c.CiziAtributy)});
        // Index kinds end here with an empty text; plgVytvorIndex builds those.
        default: return "";
    }
}

std::string plgVytvorIndex(const TplgTabulkaDef& t, const TplgConstraintTabulky& c) {
    return Format("%s CREATE %s INDEX %s ON %s (%s)",
                  {"", c.Typ == coIndexClustered ? "CLUSTERED" : "NONCLUSTERED", plgJmenoSQL(c.JmenoSys),
                   plgJmenoSQL(t.JmenoSys), Sloupce(c.Atributy)});
}

std::string plgDocasneJmenoTabulky(std::string_view tabulka) { return "Tmp_" + std::string(tabulka); }

std::string plgDoplnNull(const TplgTabulkaDef& t, const TplgAtributTabulky& a) {
    const std::string sloupec = plgJmenoSQL(a.JmenoSys);
    // %1:s takes argument 1, counted from 0, a second time: the column. The described default must
    // not be empty, or nothing would follow the equals sign.
    return Format("UPDATE %s SET %s=%s WHERE %1:s IS NULL", {plgJmenoSQL(t.JmenoSys), sloupec, Trim(a.ServerDEFAULT)});
}

std::string plgPrestavbaTabulky(const TplgTabulkaDef& t, const TplgPrestavba& p) {
    const std::string tabulka = plgJmenoSQL(t.JmenoSys);
    const std::string docasna = plgJmenoSQL(plgDocasneJmenoTabulky(t.JmenoSys));
    // With XACT_ABORT on, a run-time error rolls back the whole transaction, so a failure halfway
    // leaves the old table in place.
    std::vector<std::string> radky = {"SET XACT_ABORT ON", "BEGIN TRANSACTION"};
    radky.insert(radky.end(), p.Doplneni.begin(), p.Doplneni.end());
    // Constraint names are unique within a schema, and the old table still exists when the new one
    // is created with its defaults.
    for (const std::string& c : p.ZruseneOmezeni)
        radky.push_back(Format("ALTER TABLE %s DROP CONSTRAINT %s", {tabulka, plgJmenoSQL(c)}));
    radky.push_back(plgCreateTableProPrestavbu(t, plgDocasneJmenoTabulky(t.JmenoSys)));
    if (!p.Kopirovane.empty()) {
        // Set only when the described identity column is itself copied. A newly added one is left
        // out of the INSERT and the server numbers the rows.
        bool identita = false;
        for (const TplgAtributTabulky& a : t.Atributy)
            if (plgJeSloupecTabulky(a) && Trim(a.Pocitany).empty() && GplgDefTypu[a.Typ].X == ptaIdentity)
                for (const std::string& s : p.Kopirovane) identita = identita || SameText(s, a.JmenoSys);
        std::vector<std::string> sloupce;
        for (const std::string& s : p.Kopirovane) sloupce.push_back(plgJmenoSQL(s));
        // Must stay parallel to sloupce. With ID and Nazev copied and a new NOT NULL column Pocet
        // of class 1, the statement inserts (ID,Nazev,Pocet) from SELECT ID,Nazev,0.
        std::vector<std::string> hodnoty = sloupce;
        // A new NOT NULL column without a default gets in the copied rows what
        // the temporary default of an added column would give it.
        for (const TplgAtributTabulky& a : t.Atributy) {
            if (!plgJeSloupecTabulky(a) || !Trim(a.Pocitany).empty() || a.NULL_ != nNOTNULL ||
                GplgDefTypu[a.Typ].X == ptaIdentity || !Trim(a.ServerDEFAULT).empty())
                continue;
            const bool kopirovany = std::any_of(p.Kopirovane.begin(), p.Kopirovane.end(),
                                                [&](const std::string& s) { return SameText(s, a.JmenoSys); });
            const int trida = plgTridaTypu(a.Typ);
            if (kopirovany || (trida != 1 && trida != 2 && trida != 3)) continue;
            sloupce.push_back(plgJmenoSQL(a.JmenoSys));
            hodnoty.push_back(trida == 3 ? "''" : "0");
        }
        if (identita) radky.push_back(Format("SET IDENTITY_INSERT dbo.%s ON", {docasna}));
        radky.push_back(Format("INSERT INTO dbo.%s (%s) SELECT %s FROM dbo.%s",
                               {docasna, Join(sloupce, ","), Join(hodnoty, ","), tabulka}));
        if (identita) radky.push_back(Format("SET IDENTITY_INSERT dbo.%s OFF", {docasna}));
    }
    // The server refuses to drop a table that another table's foreign key still references.
    for (const auto& [vlastni, jmeno] : p.CiziKlice)
        radky.push_back(Format("ALTER TABLE %s DROP CONSTRAINT %s", {plgJmenoSQL(vlastni), plgJmenoSQL(jmeno)}));
    radky.push_back(Format("DROP TABLE dbo.%s", {tabulka}));
    // The new name goes in without identifier quoting: sp_rename takes it literally, and brackets
    // would become part of the table's name.
    radky.push_back(Format("EXEC sp_rename %s, %s, 'OBJECT'", {plgQuotedStrN("dbo." + docasna), plgQuotedStrN(t.JmenoSys)}));
    // The outer loop sets the order whatever the order of the description: a foreign key that
    // refers to this same table needs its primary or unique key to exist first.
    for (TplgConstraint druh : {coPrimaryKey, coUnique, coCheck, coForeignKey})
        for (const TplgConstraintTabulky& c : t.Constraints)
            if (c.Typ == druh) radky.push_back(plgPridejOmezeni(t, c));
    for (const TplgConstraintTabulky& c : t.Constraints)
        if (c.Typ == coIndex || c.Typ == coIndexClustered) radky.push_back(Trim(plgVytvorIndex(t, c)));
    // CREATE TRIGGER must begin its batch: it runs as one of its own inside.
    if (!Trim(t.DefiniceTriggeru).empty()) radky.push_back(Format("EXEC(%s)", {plgQuotedStrN(t.DefiniceTriggeru)}));
    // The other tables' keys need the primary and unique keys added above, and the old table's
    // rights went with it when it was dropped.
    radky.insert(radky.end(), p.ObnoveneCiziKlice.begin(), p.ObnoveneCiziKlice.end());
    radky.insert(radky.end(), p.Prava.begin(), p.Prava.end());
    radky.push_back("COMMIT TRANSACTION");
    radky.push_back("SET XACT_ABORT OFF");
    return Join(radky, "\r");
}

std::string plgSqlPocetNull(std::string_view tabulka, std::string_view sloupec) {
    return Format("SELECT COUNT(*) FROM %s WHERE %s IS NULL", {plgJmenoSQL(tabulka), plgJmenoSQL(sloupec)});
}

std::string plgSqlPravaTabulky(std::string_view tabulka) {
    // The WHERE clause admits just the listed actions, so ELSE 'UPDATE' can only stand for 197.
    return Format(
        "SELECT CASE protecttype WHEN 204 THEN 'GRANT_WITH_GRANT_OPTION' WHEN 205 THEN 'GRANT' ELSE 'DENY' END,\r"
        "CASE action WHEN 26 THEN 'REFERENCES' WHEN 193 THEN 'SELECT' WHEN 195 THEN 'INSERT' WHEN 196 THEN 'DELETE' "
        "ELSE 'UPDATE' END,\r"
        "USER_NAME(uid)\r"
        "FROM sysprotects\r"
        "WHERE id=OBJECT_ID(%s) AND action IN(26,193,195,196,197)",
        {plgQuotedStrN("dbo." + plgJmenoSQL(tabulka))});
}

std::string plgPravoZRadku(std::string_view tabulka, std::string_view stav, std::string_view pravo,
                           std::string_view komu) {
    // Only what the statement above answers; anything else is not a right.
    bool znamePravo = false;
    for (std::string_view p : {"REFERENCES", "SELECT", "INSERT", "DELETE", "UPDATE"}) znamePravo = znamePravo || pravo == p;
    if (!znamePravo || Trim(komu).empty()) return "";
    const std::string cil = Format("%s ON %s TO %s", {std::string(pravo), plgJmenoSQL(tabulka), plgJmenoSQL(komu)});
    if (stav == "GRANT_WITH_GRANT_OPTION") return "GRANT " + cil + " WITH GRANT OPTION";
    if (stav == "GRANT") return "GRANT " + cil;
    if (stav == "DENY") return "DENY " + cil;
    return "";
}

}  // namespace plg
