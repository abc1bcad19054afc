/*
 * Judges from a change's statement and description whether running it may lose data.
 * sqMuzeZtratitData strips the wrapping for another database, cuts the batch into words and looks
 * for drops, narrowing column changes and overwritten NULLs. Types and constraint names are judged
 * by small helpers that keep no state. Where a helper cannot parse a type or recognise a
 * constraint's prefix, it answers that data may be lost.
 */
#include "install/schema/plgZtrataDat.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/plgSql.h"
#include "base/plgText.h"

namespace plg {

namespace {

// "USE [db]\rEXEC(N'...')" wraps a statement for another database.
std::string RozbalJednou(const std::string& prikaz) {
    if (!StartsText("USE ", prikaz)) return prikaz;
    const size_t exec = prikaz.find("\rEXEC(N'");
    // The opening part is 8 characters and the closing one 2, so a text shorter than exec + 10
    // cannot hold both without overlap.
    if (exec == std::string::npos || prikaz.size() < exec + 10 || prikaz.compare(prikaz.size() - 2, 2, "')") != 0)
        return prikaz;
    const size_t start = exec + 8;
    return StringReplaceAll(std::string_view(prikaz).substr(start, prikaz.size() - 2 - start), "''", "'");
}

std::string Rozbal(std::string prikaz) {
    // Wrappings may be nested. Each round removes one layer and halves its doubled apostrophes;
    // the loop ends when the text comes back unchanged.
    for (std::string vnitrni = RozbalJednou(prikaz); vnitrni != prikaz; vnitrni = RozbalJednou(prikaz))
        prikaz = std::move(vnitrni);
    return prikaz;
}

// The words of a batch, upper-cased, without comments and string literals.
std::vector<std::string> Slova(std::string_view text) {
    std::vector<std::string> slova;
    std::string slovo;
    auto konec = [&] {
        if (!slovo.empty()) slova.push_back(UpperCase(slovo));
        slovo.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            konec();
            const size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            konec();
            const size_t end = text.find_first_of("\r\n", i);
            // Statements may be joined by a bare \r, so that ends a line comment as well as \n
            // does.
            i = end == std::string_view::npos ? text.size() : end;
        } else if (c == '\'') {
            konec();
            // A literal runs to the next single apostrophe; doubled ones stay inside.
            for (++i; i < text.size(); ++i) {
                if (text[i] != '\'') continue;
                if (i + 1 < text.size() && text[i + 1] == '\'') {
                    ++i;
                    continue;
                }
                break;
            }
            // assign, not = "'": GCC 12 at -O2 takes the latter for an overlapping copy (-Wrestrict).
            slovo.assign(1, '\'');
            konec();
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '@' || c == '$' ||
                   c == '[' || c == ']' || c == '.' || static_cast<unsigned char>(c) >= 0x80) {
            // Dots and brackets stay in the word, so dbo.[T] counts as one and the checks by word
            // position hold. Bytes from 0x80 up keep UTF-8 names whole.
            slovo += c;
        } else {
            konec();
        }
    }
    konec();
    return slova;
}

std::string BezZavorek(std::string_view jmeno) { return plgOdstranZnaky(jmeno, U"[]"); }

// The last part of a dotted name without brackets.
std::string PosledniCast(std::string_view jmeno) {
    std::string cisty = BezZavorek(jmeno);
    const size_t tecka = cisty.rfind('.');
    return tecka == std::string::npos ? cisty : cisty.substr(tecka + 1);
}

bool ZtraciConstraint(std::string_view jmeno) {
    const std::string n = PosledniCast(jmeno);
    for (std::string_view druh : {"DF_", "CK_"})
        if (StartsText(druh, n)) return true;
    for (std::string_view druh : {"PK_", "UQ_", "FK_", "IX_", "IC_"})
        if (StartsText(druh, n)) return false;
    // A name with none of these prefixes counts as a loss, like DF_ and CK_.
    return true;
}

// A type text of the comparison form: "NVARCHAR(20) NOT NULL", "NUMERIC(19,6) NULL".
struct Typ {
    std::string Jmeno;
    std::vector<std::string> Parametry;
};

// "NUMERIC(19,6) NULL" gives NUMERIC with 19 and 6. Whatever follows the parameters is ignored, so
// a change of nullability alone is not seen here. False means no leading name or an unclosed
// parenthesis.
bool RozeberTyp(std::string_view text, Typ& typ) {
    const std::string t = UpperCase(Trim(text));
    size_t i = 0;
    while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_')) ++i;
    if (i == 0) return false;
    typ.Jmeno = t.substr(0, i);
    typ.Parametry.clear();
    while (i < t.size() && t[i] == ' ') ++i;
    if (i < t.size() && t[i] == '(') {
        const size_t end = t.find(')', i);
        if (end == std::string::npos) return false;
        for (const std::string& p : Split(std::string_view(t).substr(i + 1, end - i - 1), ","))
            typ.Parametry.push_back(Trim(p));
    }
    return true;
}

// Length of a character or binary type; MAX (or -1) is the longest.
bool Delka(const Typ& typ, int64_t& delka) {
    if (typ.Parametry.size() != 1) return false;
    if (typ.Parametry[0] == "MAX" || typ.Parametry[0] == "-1") {
        delka = INT64_MAX;
        return true;
    }
    return TryStrToInt64(typ.Parametry[0], delka) && delka >= 0;
}

bool ZuzujeTyp(std::string_view zTypu, std::string_view naTyp) {
    Typ stary, novy;
    if (!RozeberTyp(zTypu, stary) || !RozeberTyp(naTyp, novy)) return true;
    // Any change of type name counts as narrowing, even INT to BIGINT.
    if (stary.Jmeno != novy.Jmeno) return true;
    if (stary.Parametry == novy.Parametry) return false;
    const bool delkovy = novy.Jmeno.find("CHAR") != std::string::npos || novy.Jmeno.find("BINARY") != std::string::npos;
    if (delkovy) {
        int64_t a = 0, b = 0;
        return !Delka(stary, a) || !Delka(novy, b) || b < a;
    }
    if (novy.Jmeno == "NUMERIC" || novy.Jmeno == "DECIMAL") {
        if (stary.Parametry.size() != 2 || novy.Parametry.size() != 2) return true;
        int64_t p1 = 0, s1 = 0, p2 = 0, s2 = 0;
        if (!TryStrToInt64(stary.Parametry[0], p1) || !TryStrToInt64(stary.Parametry[1], s1) ||
            !TryStrToInt64(novy.Parametry[0], p2) || !TryStrToInt64(novy.Parametry[1], s2))
            return true;
        // Both the decimal places and the digits before them must not shrink. NUMERIC(19,6) to
        // NUMERIC(19,8) narrows: 19-8=11 whole digits are fewer than 19-6=13.
        return s2 < s1 || p2 - s2 < p1 - s1;
    }
    return true;
}

bool ZtraciZmenaSloupce(const std::string& popis) {
    const size_t sipka = popis.find(" -> ");
    // The description must hold exactly one arrow between the old and the new type; otherwise the
    // sides cannot be told apart and a loss is assumed.
    if (sipka == std::string::npos || popis.find(" -> ", sipka + 4) != std::string::npos) return true;
    return ZuzujeTyp(std::string_view(popis).substr(0, sipka), std::string_view(popis).substr(sipka + 4));
}

}  // namespace

bool sqMuzeZtratitData(const TsqZmena& zmena) {
    const std::vector<std::string> w = Slova(Rozbal(zmena.Prikaz));
    auto je = [&](size_t i, std::string_view slovo) { return i < w.size() && w[i] == slovo; };
    // Constraints the batch itself creates: dropping one later in the same
    // batch (the temporary default of a new NOT NULL column) loses nothing.
    std::vector<std::string> vytvorene;
    auto vytvorena = [&](const std::string& jmeno) {
        const std::string n = UpperCase(PosledniCast(jmeno));
        return std::find(vytvorene.begin(), vytvorene.end(), n) != vytvorene.end();
    };
    auto ztraciConstraint = [&](const std::string& jmeno) { return !vytvorena(jmeno) && ZtraciConstraint(jmeno); };
    bool sloupecMeni = false;
    // Found in a pass of its own, because the UPDATE that needs this answer stands before the
    // ALTER COLUMN in the batch.
    for (size_t i = 0; i + 1 < w.size(); ++i) sloupecMeni = sloupecMeni || (w[i] == "ALTER" && w[i + 1] == "COLUMN");
    for (size_t i = 0; i < w.size(); ++i) {
        // DROP CONSTRAINT and CHECK CONSTRAINT name an existing constraint and are not counted as
        // creating one. As words are read in order, a drop is excused only when the creation came
        // earlier.
        if (w[i] == "CONSTRAINT" && i + 1 < w.size() && !(i >= 1 && (w[i - 1] == "DROP" || w[i - 1] == "CHECK")))
            vytvorene.push_back(UpperCase(PosledniCast(w[i + 1])));
        if (w[i] == "DROP") {
            if (je(i + 1, "TABLE") && i + 2 < w.size()) {
                // Dropping a temporary table, by its # or its tempdb prefix, is no loss.
                const std::string jmeno = BezZavorek(w[i + 2]);
                if (!StartsText("#", jmeno) && !StartsText("TEMPDB.", jmeno)) return true;
            }
            if (je(i + 1, "COLUMN") || je(i + 1, "TRIGGER")) return true;
            if (je(i + 1, "CONSTRAINT") && i + 2 < w.size() && ztraciConstraint(w[i + 2])) return true;
            // "ALTER TABLE t DROP name" drops a constraint of that name.
            if (i >= 3 && w[i - 3] == "ALTER" && w[i - 2] == "TABLE" && i + 1 < w.size() && !je(i + 1, "TABLE") &&
                !je(i + 1, "COLUMN") && !je(i + 1, "TRIGGER") && !je(i + 1, "CONSTRAINT") &&
                ztraciConstraint(w[i + 1]))
                return true;
        }
        // The old type is taken from the description, since ALTER COLUMN states only the new one.
        if (w[i] == "ALTER" && je(i + 1, "COLUMN") && ZtraciZmenaSloupce(zmena.Popis)) return true;
        // A column's NULLs overwritten before it becomes NOT NULL (UPDATE
        // table SET ... with an ALTER COLUMN in the same batch); a trigger's
        // "FOR UPDATE AS" is no such statement.
        if (w[i] == "UPDATE" && je(i + 2, "SET") && !je(i + 1, "AS") && sloupecMeni) return true;
    }
    return false;
}

}  // namespace plg
