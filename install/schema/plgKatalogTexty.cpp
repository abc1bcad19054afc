/*
 * Finds names in CREATE texts and joins the texts and column lists that catalogue rows deliver in
 * pieces. The name parsers search a blanked, upper-cased copy made by ProHledani but cut the name
 * out of the original text, which works because both share the same positions. A header without a
 * usable name gives nullopt, not an empty name. The functions keep no state; only TplgSkladacTextu
 * collects, and it depends on the order in which its rows arrive.
 */
#include "install/schema/plgKatalogTexty.h"

#include "base/plgFormat.h"
#include "base/plgText.h"

namespace plg {

namespace {

// Line breaks, tabs and comments as blanks and ASCII letters upper-cased:
// positions stay those of the text, and a header comment that mentions a
// procedure or a trigger is not taken for the keyword.
std::string ProHledani(std::string_view text) {
    std::string s(text);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "/*") == 0) {
            const size_t konec = s.find("*/", i + 2);
            const size_t az = konec == std::string::npos ? s.size() : konec + 2;
            for (; i < az; ++i) s[i] = ' ';
            // The loop's own ++i follows, so this step back keeps the character after the comment
            // from being skipped. A comment that never closes blanks the rest of the text.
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

std::string BezHranatych(std::string_view text) {
    std::string s;
    for (char c : text)
        if (c != '[' && c != ']') s += c;
    return s;
}

}  // namespace

std::optional<TplgJmenoRutiny> plgJmenoRutiny(std::string_view text, bool funkce) {
    const std::string s = ProHledani(text);
    const std::string slovo = funkce ? "FUNCTION" : "PROC";
    const size_t klic = s.find(slovo);
    if (klic == std::string::npos) return std::nullopt;
    // Searching for the first blank after the keyword passes over the rest of PROCEDURE as well as
    // a bare PROC.
    size_t p = s.find(' ', klic + 1);
    if (p == std::string::npos) return std::nullopt;
    while (p < s.size() && s[p] == ' ') ++p;
    const size_t zacatek = p;
    while (p < s.size() && s[p] != '(' && (funkce || s[p] != ' ')) ++p;
    // Brackets go after upper-casing, which is where a malformed text could still make one.
    std::string jmeno = BezHranatych(UpperCase(TrimRight(text.substr(zacatek, p - zacatek))));
    if (Trim(jmeno).empty()) return std::nullopt;
    TplgJmenoRutiny r;
    // An offset into the text as given, so plgSVlastnikem must get the same text that was parsed
    // here.
    r.PoziceJmena = zacatek;
    r.BezVlastnika = !StartsText("DBO.", jmeno);
    r.Jmeno = (r.BezVlastnika ? "DBO." : "") + jmeno;
    return r;
}

std::string plgSVlastnikem(std::string_view text, const TplgJmenoRutiny& jmeno) {
    std::string s(text);
    if (jmeno.BezVlastnika && jmeno.PoziceJmena <= s.size()) s.insert(jmeno.PoziceJmena, "dbo.");
    return s;
}

std::optional<std::string> plgJmenoTriggeru(std::string_view text) {
    const std::string s = ProHledani(text);
    size_t p = s.find("TRIGGER");
    if (p == std::string::npos) return std::nullopt;
    p += 7;
    while (p < s.size() && s[p] == ' ') ++p;
    const size_t zacatek = p;
    while (p < s.size() && s[p] != ' ') ++p;
    std::string jmeno = BezHranatych(UpperCase(text.substr(zacatek, p - zacatek)));
    if (StartsText("DBO.", jmeno)) jmeno.erase(0, 4);
    if (jmeno.empty()) return std::nullopt;
    return jmeno;
}

std::optional<std::string> plgTabulkaTriggeru(std::string_view text) {
    const std::string s = ProHledani(text);
    // Line breaks and tabs are blanks by now, so an ON alone on its line is found too.
    size_t p = s.find(" ON ");
    if (p == std::string::npos) return std::nullopt;
    p += 4;
    while (p < s.size() && s[p] == ' ') ++p;
    const size_t zacatek = p;
    while (p < s.size() && s[p] != ' ') ++p;
    std::string tabulka = BezHranatych(UpperCase(text.substr(zacatek, p - zacatek)));
    if (tabulka.empty()) return std::nullopt;
    return tabulka;
}

std::optional<std::string> plgBezZnacky(const Variant& pole) {
    if (pole.IsNullOrEmpty()) return std::nullopt;
    std::string s = pole.AsString();
    // The last character goes without a look at what it is, so the field must carry the mark: "abc
    // |" gives "abc " with its blank kept.
    if (!s.empty()) s.pop_back();
    return s;
}

std::optional<std::string> plgSpojPulky(const Variant& prvni, const Variant& druha) {
    std::optional<std::string> a = plgBezZnacky(prvni);
    if (!a) return std::nullopt;
    return *a + plgBezZnacky(druha).value_or("");
}

// Only the last object is compared, so the rows must come grouped by id and in chunk order. An
// object's first row sets blokovano and is the only one cut at CREATE; later rows are appended
// whole.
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
    // Unused fields leave a run of trailing blanks that would otherwise turn into commas: A, B and
    // fourteen NULLs give "A,B".
    text = Trim(text);
    std::string vysledek;
    for (char c : text) vysledek += c == ' ' ? ',' : c;
    return vysledek;
}

std::string plgSloupceIndexu(const std::vector<Variant>& pole) {
    std::string text;
    for (const Variant& v : pole) {
        if (v.IsNullOrEmpty()) continue;
        if (!text.empty()) text += ",";
        text += v.AsString();
    }
    return text;
}

// The order of the elements counts: "A, b" equals "a,B" but not "B,A".
bool plgStejneSeznamy(std::string_view a, std::string_view b) {
    const std::vector<std::string> x = Split(a, ",");
    const std::vector<std::string> y = Split(b, ",");
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (!SameText(Trim(x[i]), Trim(y[i]))) return false;
    return true;
}

}  // namespace plg
