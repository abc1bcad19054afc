/*
 * Decides whether a live expression or object text means the same as the described one, by
 * reducing both to a common form and comparing the results. plgStejneVyrazy is the base that
 * defaults and checks build on; the server version picks its strictness. A check goes through it
 * first, and only on a mismatch are the IN, BETWEEN and plain forms tried, in that order. Routine
 * and trigger texts have their own, stricter comparison, where case and inner blanks count.
 */
#include "install/schema/plgNormalizace.h"

#include <algorithm>
#include <vector>

#include "base/plgText.h"

namespace plg {

namespace {

// Without the cast, a signed char would make bytes from 0x80 up negative, and they would count as
// blanks.
bool Prazdny(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string BezZnaku(std::string_view text, std::string_view znaky, bool aBezMezer) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (aBezMezer && Prazdny(c)) continue;
        if (znaky.find(c) != std::string_view::npos) continue;
        s += c;
    }
    return s;
}

std::string BezPrvnihoVyskytu(std::string s, std::string_view co) {
    if (co.empty()) return s;
    const size_t p = s.find(co);
    if (p != std::string::npos) s.erase(p, co.size());
    return s;
}

// The allowed values of an IN list: commas and blanks separate.
std::vector<std::string> Hodnoty(std::string_view text) {
    std::vector<std::string> hodnoty;
    std::string aktualni;
    for (char c : text) {
        if (c == ',' || Prazdny(c)) {
            if (!aktualni.empty()) hodnoty.push_back(aktualni);
            aktualni.clear();
            continue;
        }
        aktualni += c;
    }
    if (!aktualni.empty()) hodnoty.push_back(aktualni);
    return hodnoty;
}

// Compares the allowed values as a set, whatever their order. "TYP IN (1,2)" loses "IN " (or "IN("
// when written together), the column name and the parentheses, leaving 1 and 2. Live "([TYP]=(2)
// OR [TYP]=(1))" becomes "[TYP]=2 OR [TYP]=1"; each equality strikes its value off the list. A
// value not found fails at once, and one left over fails at the end.
bool StejnyIN(std::string d, size_t mezera, std::string l, const std::string& c, int32_t verzeSQL) {
    d.erase(mezera + 1, 3);
    d = BezZnaku(BezPrvnihoVyskytu(d, c), "()", false);
    std::vector<std::string> povolene = Hodnoty(d);
    const std::string prefix = verzeSQL >= kSQLServer2005 ? "[" + c + "]=" : "[" + c + "] = ";
    l = BezZnaku(l, "()", false);
    while (l.find(prefix) != std::string::npos) {
        l.erase(0, std::min(prefix.size(), l.size()));
        std::string hodnota;
        const size_t nebo = l.find(" OR ");
        if (nebo != std::string::npos) {
            hodnota = l.substr(0, nebo);
            l.erase(0, nebo + 4);
        } else {
            hodnota = l;
            l.clear();
        }
        hodnota = BezZnaku(hodnota, "", true);
        auto it = std::find(povolene.begin(), povolene.end(), hodnota);
        if (it == povolene.end()) return false;
        povolene.erase(it);
    }
    return povolene.empty();
}

}  // namespace

bool plgStejneVyrazy(std::string_view l, std::string_view d, int32_t verzeSQL) {
    if (verzeSQL < kSQLServer2005) return SameText(l, d);
    const std::string live = StringReplaceAll(l, ",0)", "");
    return SameText(BezZnaku(live, "()[]", true), BezZnaku(d, "()[]", true));
}

bool plgStejnyDefault(std::string_view l, std::string_view d, int32_t verzeSQL) {
    // Exactly one outer pair is taken off: "((0))" gives "(0)". Text shorter than two characters
    // counts as empty.
    const std::string_view vnitrek = l.size() >= 2 ? l.substr(1, l.size() - 2) : std::string_view();
    return plgStejneVyrazy(vnitrek, d, verzeSQL);
}

bool plgStejnyCheck(std::string_view live, std::string_view popsany, std::string_view sloupec, int32_t verzeSQL) {
    const std::string d = UpperCase(popsany);
    const std::string l = UpperCase(live);
    const std::string c = UpperCase(sloupec);
    if (plgStejneVyrazy(l, d, verzeSQL)) return true;
    size_t mezera = d.find(" IN ");
    if (mezera == std::string::npos) mezera = d.find(" IN(");
    if (mezera != std::string::npos) return StejnyIN(d, mezera, l, c, verzeSQL);
    const size_t between = d.find(" BETWEEN ");
    if (between != std::string::npos) {
        // Rebuilds the two comparisons the server stores: "A BETWEEN 1 AND 5" becomes "([A] >= 1
        // AND [A] <= 5)", which matches a live "([A]>=(1) AND [A]<=(5))" once blanks and
        // parentheses are dropped.
        std::string zbytek = d;
        zbytek.erase(between + 1, 8);
        zbytek = BezPrvnihoVyskytu(zbytek, c);
        const size_t a = zbytek.find(" AND ");
        const std::string dolni = BezZnaku(zbytek.substr(0, a), "", true);
        const std::string horni = a == std::string::npos ? std::string() : BezZnaku(zbytek.substr(a + 5), "", true);
        const std::string serverovy = "([" + c + "] >= " + dolni + " AND [" + c + "] <= " + horni + ")";
        return plgStejneVyrazy(l, serverovy, verzeSQL);
    }
    const std::string d2 = BezZnaku(d, "[]", true);
    std::string l2 = BezZnaku(l, "[]()", true);
    if (d2 == l2) return true;
    // The described condition may leave the column out: ">0" matches live "([A]>(0))" after A is
    // removed.
    if (!c.empty()) l2 = StringReplaceAll(l2, c, "");
    return d2 == l2;
}

bool plgStejneTextyObjektu(std::string_view a, std::string_view b) {
    auto normalni = [](std::string_view t) {
        std::string s = Join(SplitLines(t), "\n");
        while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
        return s;
    };
    return normalni(a) == normalni(b);
}

}  // namespace plg
