/*
 * Tells whether an expression or a module text read from the server says the same as the described
 * one, although the server rewrites what it stores. Checks and defaults first go through a plain
 * text comparison, and a check then has its IN list or BETWEEN taken apart as text. Where that
 * finds a difference, both texts are cut into tokens, rewritten to the server's form, put in order
 * where the order is free, and compared again. The second way can only turn "different" into
 * "same", so the first may give up early. Nothing is kept between calls.
 */
#include "install/schema/plgNormalizace.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/plgText.h"

namespace plg {

namespace {

// The cast matters: where char is signed, bytes from 0x80 up would be negative and pass for
// blanks, which would eat letters outside ASCII.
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

// Taking out one occurrence is enough for the column's name, which stands before its values; a
// later value that contains the same letters stays whole.
std::string BezPrvnihoVyskytu(std::string s, std::string_view co) {
    if (co.empty()) return s;
    const size_t p = s.find(co);
    if (p != std::string::npos) s.erase(p, co.size());
    return s;
}

// The allowed values of an IN list: commas and blanks separate.
std::vector<std::string> Hodnoty(std::string_view text) {
    // Empty pieces are not stored, so "1, 2,,3" gives 1, 2 and 3.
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

// Compares a described IN list with the live chain of equalities, both already upper-cased;
// `mezera` is the blank before IN. With column STAV, "STAV IN (1,2)" is reduced to the values 1
// and 2, and the live "([STAV]=(2) OR [STAV]=(1))" to "[STAV]=2 OR [STAV]=1", whose terms then
// strike the values off one by one in whatever order they come.
bool StejnyIN(std::string d, size_t mezera, std::string l, const std::string& c, int32_t verzeSQL) {
    // Three characters cover both spellings the caller looks for: "IN " before a parenthesis and
    // "IN(" without the blank. A parenthesis that stays is removed by the next step.
    d.erase(mezera + 1, 3);
    d = BezZnaku(BezPrvnihoVyskytu(d, c), "()", false);
    std::vector<std::string> povolene = Hodnoty(d);
    // The blanks round "=" must be exactly those of the server's version, since the live text
    // still has its blanks when the prefix is searched for.
    const std::string prefix = verzeSQL >= kSQLServer2005 ? "[" + c + "]=" : "[" + c + "] = ";
    l = BezZnaku(l, "()", false);
    while (l.find(prefix) != std::string::npos) {
        l.erase(0, std::min(prefix.size(), l.size()));
        std::string hodnota;
        const size_t nebo = l.find(" OR ");
        if (nebo != std::string::npos) {
            hodnota = l.substr(0, nebo);
            // The four characters of " OR " go too, so that the next term's prefix stands at the
            // start of l, where the loop cuts it off.
            l.erase(0, nebo + 4);
        } else {
            hodnota = l;
            l.clear();
        }
        hodnota = BezZnaku(hodnota, "", true);
        auto it = std::find(povolene.begin(), povolene.end(), hodnota);
        if (it == povolene.end()) return false;
        // Each described value answers for one live term; those still left at the end make the
        // lists differ.
        povolene.erase(it);
    }
    return povolene.empty();
}

// The ASCII case of plgStejneVyrazy from 2005 on, read in place: the live
// text's ",0)" skipped where the replacement would take it, blanks,
// parentheses and brackets passed over, letters compared in upper case.
bool StejneVyrazyAscii(std::string_view l, std::string_view d) {
    // Blanks (every byte up to ' '), parentheses and brackets, by byte.
    static constexpr std::array<bool, 256> kVynechat = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c <= ' '; ++c) t[static_cast<size_t>(c)] = true;
        for (const char c : {'(', ')', '[', ']'}) t[static_cast<unsigned char>(c)] = true;
        return t;
    }();
    auto vynech = [](char c) { return kVynechat[static_cast<unsigned char>(c)]; };
    size_t i = 0, j = 0;
    while (true) {
        while (i < l.size()) {
            // Tested on the raw text, so ", 0)" with a blank inside is not skipped. The live
            // "CONVERT([numeric](19,0),[A])" thus equals the described "CONVERT(numeric(19),A)".
            if (l[i] == ',' && i + 2 < l.size() && l[i + 1] == '0' && l[i + 2] == ')') {
                i += 3;
            } else if (vynech(l[i])) {
                ++i;
            } else {
                break;
            }
        }
        while (j < d.size() && vynech(d[j])) ++j;
        // Both loops above have already passed whatever may be ignored, so a text that ends first
        // is equal only if the other has ended as well.
        if (i == l.size() || j == d.size()) return i == l.size() && j == d.size();
        if (AsciiUpper(l[i]) != AsciiUpper(d[j])) return false;
        ++i;
        ++j;
    }
}

}  // namespace

bool plgStejneVyrazy(std::string_view l, std::string_view d, int32_t verzeSQL) {
    if (verzeSQL < kSQLServer2005) return SameText(l, d);
    if (IsAscii(l) && IsAscii(d)) return StejneVyrazyAscii(l, d);
    // This has to come before the parentheses are removed, because the pattern contains one.
    const std::string live = StringReplaceAll(l, ",0)", "");
    return SameText(BezZnaku(live, "()[]", true), BezZnaku(d, "()[]", true));
}

// ---- the server's stored forms, token by token ----
//
// From SQL Server 2005 on the server keeps a check or default in a form of
// its own: names bracketed, constants in parentheses, keywords and built-in
// functions re-cased, "!=" as "<>", an IN list as equalities joined by OR
// (the last value first), NOT IN as inequalities joined by AND, BETWEEN as
// two comparisons, "x NOT LIKE y" as "NOT x LIKE y", and the niladic
// functions as calls (CURRENT_TIMESTAMP as getdate()). Both texts are
// brought to tokens of one form, so that literals with blanks, commas or
// parentheses inside stay whole and are compared exactly as written.

namespace {

// The order of the kinds is also the first sort key of tokens, through operator<.
enum class DruhTokenu { Jmeno, Retezec, Cislo, Symbol };

struct Token {
    DruhTokenu Druh;
    std::string Text;  // names and keywords upper-case, literals as written
    // Set for names in brackets or double quotes. It is left out of both comparisons, so [STAV]
    // equals STAV; JeSlovo alone reads it, so that a column called [OR] is not taken for the
    // keyword.
    bool Hranaty = false;
    bool operator==(const Token& o) const { return Druh == o.Druh && Text == o.Text; }
    bool operator<(const Token& o) const { return Druh != o.Druh ? Druh < o.Druh : Text < o.Text; }
};

// Bytes from 0x80 up belong to the name, which keeps a name with accented letters in one token.
bool ZnakJmena(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
           c == '#' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

std::string Velke(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// An unclosed literal or bracket runs to the end: the text is compared, not judged.
std::vector<Token> Tokeny(std::string_view s) {
    std::vector<Token> t;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (Prazdny(c)) {
            ++i;
            continue;
        }
        if (c == '[' || c == '"') {
            const char konec = c == '[' ? ']' : '"';
            std::string h;
            for (++i; i < s.size(); ++i) {
                if (s[i] == konec) {
                    // A doubled closing mark stands for the mark itself: [a]]b] becomes the name
                    // A]B.
                    if (i + 1 < s.size() && s[i + 1] == konec) {
                        h += konec;
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                h += s[i];
            }
            t.push_back({DruhTokenu::Jmeno, Velke(h), true});
            continue;
        }
        // This must be tested before names, or the N of N'x' would become a name of its own.
        // Prefix and quotes stay in the token, so 'x' and N'x' are different.
        if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < s.size() && s[i + 1] == '\'')) {
            std::string h = c == '\'' ? "'" : "N'";
            // Starts behind the opening quote, one or two characters on, so that it is not taken
            // for the closing one.
            for (i += h.size(); i < s.size(); ++i) {
                h += s[i];
                if (s[i] == '\'') {
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        h += s[++i];
                        continue;
                    }
                    ++i;
                    break;
                }
            }
            t.push_back({DruhTokenu::Retezec, h});
            continue;
        }
        // Comes before names because digits are name characters too. A sign is a symbol of its
        // own, and the digits stay as written: 1 and 1.0 differ.
        if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
            const size_t od = i;
            while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) ++i;
            t.push_back({DruhTokenu::Cislo, std::string(s.substr(od, i - od))});
            continue;
        }
        if (ZnakJmena(c)) {
            const size_t od = i;
            while (i < s.size() && ZnakJmena(s[i])) ++i;
            t.push_back({DruhTokenu::Jmeno, Velke(std::string(s.substr(od, i - od)))});
            continue;
        }
        std::string sym(1, c);
        if (i + 1 < s.size()) {
            const std::string dvojice = std::string(s.substr(i, 2));
            for (const char* d : {"<=", ">=", "<>", "!=", "!<", "!>"})
                if (dvojice == d) sym = dvojice;
        }
        i += sym.size();
        // "!=" is turned into "<>" here, so the later steps know a single form of inequality.
        t.push_back({DruhTokenu::Symbol, sym == "!=" ? "<>" : sym});
    }
    return t;
}

bool JeSlovo(const Token& t, std::string_view slovo) { return t.Druh == DruhTokenu::Jmeno && !t.Hranaty && t.Text == slovo; }
bool JeSymbol(const Token& t, std::string_view s) { return t.Druh == DruhTokenu::Symbol && t.Text == s; }

Token Slovo(const char* s) { return {DruhTokenu::Jmeno, s}; }

// Words that are no operand of IN, BETWEEN or LIKE.
bool KlicoveSlovo(const Token& t) {
    for (const char* s : {"AND", "OR", "NOT", "IS", "NULL", "LIKE", "IN", "BETWEEN", "CASE", "WHEN", "THEN", "ELSE", "END"})
        if (JeSlovo(t, s)) return true;
    return false;
}
Token Symbol(const char* s) { return {DruhTokenu::Symbol, s}; }

// The position of the ")" that closes the "(" at `od`; npos when none does.
size_t Zavira(const std::vector<Token>& t, size_t od) {
    int hloubka = 0;
    for (size_t k = od; k < t.size(); ++k) {
        if (JeSymbol(t[k], "(")) ++hloubka;
        if (JeSymbol(t[k], ")") && --hloubka == 0) return k;
    }
    return std::string::npos;
}

// The end of an operand from `od`: at depth 0 the next AND, OR, ")" or the end.
size_t KonecOperandu(const std::vector<Token>& t, size_t od) {
    int hloubka = 0;
    for (size_t k = od; k < t.size(); ++k) {
        if (JeSymbol(t[k], "(")) ++hloubka;
        // Falling below 0 means that this parenthesis was opened before the operand, as the last
        // one in "(A BETWEEN 1 AND 5)".
        if (JeSymbol(t[k], ")") && --hloubka < 0) return k;
        if (hloubka == 0 && (JeSlovo(t[k], "AND") || JeSlovo(t[k], "OR"))) return k;
    }
    return t.size();
}

// Appends the tokens from `od` up to, but without, `po`. The two vectors must not be the same one,
// as growing it would invalidate the iterators being read.
void Pripoj(std::vector<Token>& kam, const std::vector<Token>& t, size_t od, size_t po) {
    kam.insert(kam.end(), t.begin() + static_cast<std::ptrdiff_t>(od), t.begin() + static_cast<std::ptrdiff_t>(po));
}

// The described forms the server rewrites, written as it keeps them.
std::vector<Token> JakoServer(const std::vector<Token>& t) {
    // Walks the tokens once and copies what it does not recognise unchanged, including forms that
    // are cut short.
    std::vector<Token> out;
    for (size_t i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        // The niladic functions become a bare name without "()", which is enough because Kanonicky
        // drops all parentheses afterwards.
        if (JeSlovo(k, "CURRENT_TIMESTAMP")) {
            out.push_back(Slovo("GETDATE"));
            continue;
        }
        if (JeSlovo(k, "CURRENT_USER") || JeSlovo(k, "SESSION_USER") || JeSlovo(k, "USER")) {
            out.push_back(Slovo("USER_NAME"));
            continue;
        }
        if (JeSlovo(k, "SYSTEM_USER")) {
            out.push_back(Slovo("SUSER_SNAME"));
            continue;
        }
        const bool operand = k.Druh == DruhTokenu::Jmeno && !KlicoveSlovo(k);
        const bool ne = operand && i + 1 < t.size() && JeSlovo(t[i + 1], "NOT");
        // The position of the word after the operand and its optional NOT: one on in "A IN", two
        // on in "A NOT IN".
        const size_t za = i + (ne ? 2 : 1);
        if (!operand || za >= t.size()) {
            out.push_back(k);
            continue;
        }
        if (JeSlovo(t[za], "IN") && za + 1 < t.size() && JeSymbol(t[za + 1], "(")) {
            const size_t konec = Zavira(t, za + 1);
            if (konec == std::string::npos) {
                out.push_back(k);
                continue;
            }
            std::vector<std::pair<size_t, size_t>> hodnoty;
            int hloubka = 0;
            size_t od = za + 2;
            // Commas count at depth 0 only, so "IN (1, F(2, 3))" has two values. The loop includes
            // the closing parenthesis itself, which ends the last value.
            for (size_t m = za + 2; m <= konec; ++m) {
                if (JeSymbol(t[m], "(")) ++hloubka;
                if (JeSymbol(t[m], ")")) --hloubka;
                if ((hloubka == 0 && JeSymbol(t[m], ",")) || m == konec) {
                    hodnoty.emplace_back(od, m);
                    od = m + 1;
                }
            }
            out.push_back(Symbol("("));
            // "A IN (1, 2)" becomes "(A = 2 OR A = 1)". The reversed order matters where AND and
            // OR are mixed, because Kanonicky does not sort such a text.
            for (auto it = hodnoty.rbegin(); it != hodnoty.rend(); ++it) {
                if (it != hodnoty.rbegin()) out.push_back(Slovo(ne ? "AND" : "OR"));
                out.push_back(k);
                out.push_back(Symbol(ne ? "<>" : "="));
                Pripoj(out, t, it->first, it->second);
            }
            out.push_back(Symbol(")"));
            i = konec;
            continue;
        }
        // "A BETWEEN 1 AND 5" becomes "A >= 1 AND A <= 5". If the lower bound does not end at an
        // AND, the operand is copied and the rest follows as written.
        if (!ne && JeSlovo(t[za], "BETWEEN")) {
            const size_t a = KonecOperandu(t, za + 1);
            if (a >= t.size() || !JeSlovo(t[a], "AND")) {
                out.push_back(k);
                continue;
            }
            const size_t b = KonecOperandu(t, a + 1);
            out.push_back(k);
            out.push_back(Symbol(">="));
            Pripoj(out, t, za + 1, a);
            out.push_back(Slovo("AND"));
            out.push_back(k);
            out.push_back(Symbol("<="));
            Pripoj(out, t, a + 1, b);
            // The loop adds one, so the walk goes on at the token that ended the upper bound,
            // which still has to be copied.
            i = b - 1;
            continue;
        }
        if (ne && JeSlovo(t[za], "LIKE")) {
            out.push_back(Slovo("NOT"));
            out.push_back(k);
            out.push_back(Slovo("LIKE"));
            i = za;
            continue;
        }
        out.push_back(k);
    }
    return out;
}

// Without parentheses; a chain joined only by OR, or only by AND, has its
// terms in order, since the server may keep them in another.
std::vector<Token> Kanonicky(std::string_view text) {
    std::vector<Token> t;
    // Parentheses go only after the rewriting, which needs them to find the end of an IN list.
    for (const Token& k : JakoServer(Tokeny(text)))
        if (!JeSymbol(k, "(") && !JeSymbol(k, ")")) t.push_back(k);
    const bool nebo = std::any_of(t.begin(), t.end(), [](const Token& k) { return JeSlovo(k, "OR"); });
    const bool a = std::any_of(t.begin(), t.end(), [](const Token& k) { return JeSlovo(k, "AND"); });
    // With both words present, AND binds tighter than OR, so cutting at either would tear terms
    // apart or mix them; with neither there is nothing to sort.
    if (nebo == a) return t;
    const char* spojka = nebo ? "OR" : "AND";
    std::vector<std::vector<Token>> cleny(1);
    for (const Token& k : t) {
        if (JeSlovo(k, spojka)) {
            cleny.emplace_back();
            continue;
        }
        cleny.back().push_back(k);
    }
    // "A = 2 OR A = 1" and "A = 1 OR A = 2" both come out as the latter. Repeated terms stay.
    std::sort(cleny.begin(), cleny.end());
    std::vector<Token> vysledek;
    for (const auto& c : cleny) {
        if (!vysledek.empty()) vysledek.push_back(Slovo(spojka));
        vysledek.insert(vysledek.end(), c.begin(), c.end());
    }
    return vysledek;
}

}  // namespace

bool plgStejneUlozeneFormy(std::string_view l, std::string_view d) { return Kanonicky(l) == Kanonicky(d); }

bool plgStejnyDefault(std::string_view l, std::string_view d, int32_t verzeSQL) {
    // The first and last characters are taken for the server's outer parentheses: "((0))" gives
    // "(0)", which equals a described 0 from 2005 on. A text too short to have them counts as
    // empty.
    const std::string_view vnitrek = l.size() >= 2 ? l.substr(1, l.size() - 2) : std::string_view();
    return plgStejneVyrazy(vnitrek, d, verzeSQL) || plgStejneUlozeneFormy(l, d);
}

namespace {

bool StejnyCheckPodleHodnot(std::string_view live, std::string_view popsany, std::string_view sloupec, int32_t verzeSQL) {
    // ASCII texts compare the same without being upper-cased first: most
    // checks end here, and nothing is written out.
    if (IsAscii(live) && IsAscii(popsany) &&
        (verzeSQL < kSQLServer2005 ? SameText(live, popsany) : StejneVyrazyAscii(live, popsany)))
        return true;
    const std::string d = UpperCase(popsany);
    const std::string l = UpperCase(live);
    const std::string c = UpperCase(sloupec);
    if (plgStejneVyrazy(l, d, verzeSQL)) return true;
    size_t mezera = d.find(" IN ");
    if (mezera == std::string::npos) mezera = d.find(" IN(");
    if (mezera != std::string::npos) return StejnyIN(d, mezera, l, c, verzeSQL);
    const size_t between = d.find(" BETWEEN ");
    if (between != std::string::npos) {
        std::string zbytek = d;
        // Eight characters are "BETWEEN " with its blank. "STAV BETWEEN 1 AND 5" on column STAV
        // leaves " 1 AND 5", hence the bounds 1 and 5 and the text "([STAV] >= 1 AND [STAV] <= 5)"
        // to compare with.
        zbytek.erase(between + 1, 8);
        zbytek = BezPrvnihoVyskytu(zbytek, c);
        const size_t a = zbytek.find(" AND ");
        const std::string dolni = BezZnaku(zbytek.substr(0, a), "", true);
        // Without an AND, a + 5 would wrap round to 4 and cut out a wrong piece, so the bound
        // stays empty.
        const std::string horni = a == std::string::npos ? std::string() : BezZnaku(zbytek.substr(a + 5), "", true);
        const std::string serverovy = "([" + c + "] >= " + dolni + " AND [" + c + "] <= " + horni + ")";
        return plgStejneVyrazy(l, serverovy, verzeSQL);
    }
    const std::string d2 = BezZnaku(d, "[]", true);
    std::string l2 = BezZnaku(l, "[]()", true);
    if (d2 == l2) return true;
    // The last attempt takes the column's name out of the live text, for a description that does
    // not name it: ">0" then matches "([CENA]>(0))" on column CENA.
    if (!c.empty()) l2 = StringReplaceAll(l2, c, "");
    return d2 == l2;
}

}  // namespace

bool plgStejnyCheck(std::string_view live, std::string_view popsany, std::string_view sloupec, int32_t verzeSQL) {
    // The token comparison also settles what the first misjudges: for "STAV NOT IN (1,2)" the IN
    // branch finds no equalities and says no, while the tokens of both sides become the same two
    // inequalities.
    return StejnyCheckPodleHodnot(live, popsany, sloupec, verzeSQL) || plgStejneUlozeneFormy(live, popsany);
}

bool plgStejneTextyObjektu(std::string_view a, std::string_view b) {
    auto normalni = [](std::string_view t) {
        std::string s = Join(SplitLines(t), "\n");
        while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
        return s;
    };
    // Unlike the expressions above, these texts are compared exactly, so a change of letter case
    // counts as a difference.
    return normalni(a) == normalni(b);
}

}  // namespace plg
