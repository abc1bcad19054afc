/*
 * Reads names, owners and text positions out of the SQL source of routines and triggers, and joins
 * catalogue fields into whole texts and comma-separated column lists. The header parsers share one
 * scheme: ProHledani makes a copy of equal length with comments blanked and keywords upper-cased,
 * positions are found in that copy, and names are then taken from the original text at the same
 * positions, so their spelling survives. A header that yields no name gives nullopt.
 * TplgSkladacTextu gathers pieces over several calls and relies on their order; the other
 * functions work on their arguments alone.
 */
#include "install/schema/plgKatalogTexty.h"

#include "base/plgFormat.h"
#include "base/plgText.h"

namespace plg {

namespace {

// Line breaks, tabs and comments as blanks and ASCII letters upper-cased:
// positions stay those of the text, and a header comment that mentions a
// procedure or a trigger is not taken for the keyword. A name in brackets
// and a literal are passed over whole, so "--" or "/*" in them is no comment.
std::string ProHledani(std::string_view text) {
    std::string s(text);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '[' || s[i] == '\'') {
            const char konec = s[i] == '[' ? ']' : '\'';
            for (++i; i < s.size(); ++i) {
                if (s[i] == '\r' || s[i] == '\n' || s[i] == '\t') s[i] = ' ';
                if (s[i] != konec) continue;
                // A doubled closing character stands for itself and does not end the name or
                // literal: in [a]]b] the scan goes on to the last bracket.
                if (i + 1 < s.size() && s[i + 1] == konec) {
                    ++i;
                    continue;
                }
                break;
            }
            continue;
        }
        if (s.compare(i, 2, "/*") == 0) {
            const size_t konec = s.find("*/", i + 2);
            // A block comment that is never closed blanks the rest of the text.
            const size_t az = konec == std::string::npos ? s.size() : konec + 2;
            for (; i < az; ++i) s[i] = ' ';
            // The loop stopped one past the comment; stepping back lets the outer ++i land on that
            // character instead of skipping it.
            --i;
            continue;
        }
        if (s.compare(i, 2, "--") == 0) {
            for (; i < s.size() && s[i] != '\r' && s[i] != '\n'; ++i) s[i] = ' ';
            --i;
            continue;
        }
        char& c = s[i];
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

bool Mezera(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A name of one or more parts at p of the text (s: the same text as
// ProHledani gives it): a part is a run up to a blank, ".", "(" or `konec`,
// or anything in square brackets. Empty when no name is there.
struct CastiJmena {
    std::vector<std::string> Casti;
    // Position just after the last part, where the caller goes on reading.
    size_t Konec = 0;
};
// Boundaries are judged in s, characters are copied from text. Both must have equal length, or the
// copied name would be shifted. For example [a]]b].C gives the parts "a]b" and "C".
CastiJmena CtiJmeno(std::string_view text, std::string_view s, size_t p) {
    CastiJmena r;
    while (true) {
        std::string cast;
        if (p < s.size() && s[p] == '[') {
            ++p;
            while (p < s.size()) {
                if (s[p] == ']') {
                    if (p + 1 < s.size() && s[p + 1] == ']') {
                        cast += ']';
                        p += 2;
                        continue;
                    }
                    break;
                }
                cast += text[p++];
            }
            if (p >= s.size()) return {};  // an unclosed bracket names nothing
            ++p;
        } else {
            while (p < s.size() && !Mezera(s[p]) && s[p] != '.' && s[p] != '(' && s[p] != '[' && s[p] != ';') cast += text[p++];
        }
        // One empty part voids the whole name, so "dbo." followed by a blank gives no parts at
        // all.
        if (cast.empty()) return {};
        r.Casti.push_back(std::move(cast));
        if (p < s.size() && s[p] == '.') {
            ++p;
            continue;
        }
        r.Konec = p;
        return r;
    }
}

// Testing for the blank alone is enough, since ProHledani has already turned tabs, line breaks and
// comments into blanks.
size_t PreskocMezery(std::string_view s, size_t p) {
    while (p < s.size() && s[p] == ' ') ++p;
    return p;
}

// The keyword as a word of its own (s upper-cased by ProHledani), from `od` on.
size_t NajdiSlovo(const std::string& s, std::string_view slovo, size_t od = 0) {
    auto jmenny = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '@' || c == '#'; };
    for (size_t p = s.find(slovo, od); p != std::string::npos; p = s.find(slovo, p + 1)) {
        const bool pred = p == 0 || !jmenny(s[p - 1]);
        if (pred) return p;
    }
    return std::string::npos;
}

// The trigger's own name and where its table starts.
struct HlavickaTriggeru {
    CastiJmena Jmeno;
    // Stays without parts when no ON follows the trigger's name; the name itself is still usable.
    CastiJmena Tabulka;
};
std::optional<HlavickaTriggeru> Hlavicka(std::string_view text) {
    const std::string s = ProHledani(text);
    size_t p = NajdiSlovo(s, "TRIGGER");
    if (p == std::string::npos) return std::nullopt;
    HlavickaTriggeru h;
    h.Jmeno = CtiJmeno(text, s, PreskocMezery(s, p + 7));
    if (h.Jmeno.Casti.empty()) return std::nullopt;
    p = PreskocMezery(s, h.Jmeno.Konec);
    // ON counts only when a blank, a bracket or the end of the text follows, so a longer word
    // starting with ON is not taken for it.
    if (s.compare(p, 2, "ON") != 0 || (p + 2 < s.size() && s[p + 2] != ' ' && s[p + 2] != '[')) return h;
    h.Tabulka = CtiJmeno(text, s, PreskocMezery(s, p + 2));
    return h;
}

}  // namespace

std::optional<TplgJmenoRutiny> plgJmenoRutiny(std::string_view text, bool funkce) {
    const std::string s = ProHledani(text);
    const std::string slovo = funkce ? "FUNCTION" : "PROC";
    const size_t klic = s.find(slovo);
    if (klic == std::string::npos) return std::nullopt;
    // Going to the next blank passes the rest of the keyword, so PROC and PROCEDURE are both
    // handled. In "create procedure dbo.Abc" the keyword is at 7, the blank at 16 and the name at
    // 17.
    size_t p = s.find(' ', klic + 1);
    if (p == std::string::npos) return std::nullopt;
    p = PreskocMezery(s, p);
    const CastiJmena jmeno = CtiJmeno(text, s, p);
    // At most owner and name are accepted; a name with a database part in front is refused.
    if (jmeno.Casti.empty() || jmeno.Casti.size() > 2 || Trim(jmeno.Casti.back()).empty()) return std::nullopt;
    TplgJmenoRutiny r;
    r.PoziceJmena = p;
    r.BezVlastnika = jmeno.Casti.size() == 1;
    r.Vlastnik = r.BezVlastnika ? "dbo" : jmeno.Casti[0];
    r.Nazev = jmeno.Casti.back();
    r.Jmeno = r.Vlastnik + "." + r.Nazev;
    return r;
}

std::string plgSVlastnikem(std::string_view text, const TplgJmenoRutiny& jmeno) {
    std::string s(text);
    // The position holds only for the very text plgJmenoRutiny parsed. "CREATE PROC X" becomes
    // "CREATE PROC dbo.X"; a text that names its owner is returned unchanged.
    if (jmeno.BezVlastnika && jmeno.PoziceJmena <= s.size()) s.insert(jmeno.PoziceJmena, "dbo.");
    return s;
}

std::optional<std::string> plgJmenoTriggeru(std::string_view text) {
    std::optional<HlavickaTriggeru> h = Hlavicka(text);
    if (!h) return std::nullopt;
    return h->Jmeno.Casti.back();
}

std::optional<std::string> plgTabulkaTriggeru(std::string_view text) {
    std::optional<HlavickaTriggeru> h = Hlavicka(text);
    if (!h || h->Tabulka.Casti.empty()) return std::nullopt;
    return h->Tabulka.Casti.back();
}

size_t plgPoziceCREATE(std::string_view text) { return NajdiSlovo(ProHledani(text), "CREATE"); }

// The result is a view into the argument, which must outlive it. Without an upper-case CREATE the
// whole text comes back.
std::string_view plgTextOdCREATE(std::string_view text) {
    const size_t p = text.find("CREATE");
    return p == std::string_view::npos ? text : text.substr(p);
}

std::optional<std::string> plgBezZnacky(const Variant& pole) {
    if (pole.IsNullOrEmpty()) return std::nullopt;
    std::string s = pole.AsString();
    // The last byte is dropped whatever it is, so a one-byte value gives an empty string, which is
    // distinct from the nullopt of a null or empty field.
    if (!s.empty()) s.pop_back();
    return s;
}

std::optional<std::string> plgSpojPulky(const Variant& prvni, const Variant& druha) {
    std::optional<std::string> a = plgBezZnacky(prvni);
    if (!a) return std::nullopt;
    // A missing second half counts as empty, while a missing first half means there is no text at
    // all.
    return *a + plgBezZnacky(druha).value_or("");
}

// Pieces of one object must arrive one after another and in text order, because only the last
// entry is compared by id. The first piece is cut to start at CREATE and sets the blocked flag;
// later pieces are appended whole.
void TplgSkladacTextu::Pridej(int id, std::string_view kus, int blokovano) {
    if (!FObjekty.empty() && FObjekty.back().Id == id) {
        FObjekty.back().Text += kus;
        return;
    }
    const size_t create = kus.find("CREATE");
    FObjekty.push_back({id, std::string(create == std::string_view::npos ? kus : kus.substr(create)), blokovano});
}

std::string plgSloupceCizihoKlice(const std::vector<Variant>& pole) {
    std::string text;
    for (size_t i = 0; i < pole.size(); ++i) {
        if (i > 0) text += " ";
        if (!pole[i].IsNullOrEmpty()) text += pole[i].AsString();
    }
    // Empty trailing fields have left only blanks, which must go before blanks turn into commas:
    // "A", "B" and a null give "A,B".
    text = Trim(text);
    std::string vysledek;
    for (char c : text) vysledek += c == ' ' ? ',' : c;
    return vysledek;
}

std::string plgSloupceIndexu(const std::vector<Variant>& pole) {
    std::string text;
    for (const Variant& v : pole) {
        // Skipping empty fields before the separator is added keeps stray commas out of the list.
        if (v.IsNullOrEmpty()) continue;
        if (!text.empty()) text += ",";
        text += v.AsString();
    }
    return text;
}

bool plgStejneSeznamy(std::string_view a, std::string_view b) {
    // The same bytes split alike; otherwise element by element in place:
    // neither list is written out.
    if (SameBytes(a, b)) return true;
    size_t i = 0, j = 0;
    while (true) {
        const size_t x = a.find(',', i);
        const size_t y = b.find(',', j);
        if (!SameText(TrimView(a.substr(i, x == std::string_view::npos ? x : x - i)),
                      TrimView(b.substr(j, y == std::string_view::npos ? y : y - j))))
            return false;
        // When either list ends, they match only if both end here: "A,B" against "A" agrees on the
        // first element and still fails.
        if (x == std::string_view::npos || y == std::string_view::npos) return x == y;
        i = x + 1;
        j = y + 1;
    }
}

}  // namespace plg
