// The lookup statement of a binding on a typed text from the input, under
// every normalisation and with operation numbers padded or not: read by
// SQL Server's rules, the statement keeps its shape (the typed text never
// leaves a literal), its exact literals are the normalised text, and each
// LIKE pattern is the typed text matched as itself (its %, _ and [ bracketed).

#include <cstdint>
#include <string>
#include <vector>

#include "base/plgText.h"
#include "bindings/NapojPlg.h"
#include "bindings/PomFunk.h"
#include "tests/fuzz/FuzzInput.h"
#include "tools/FakeHelios.h"

namespace {

struct Token {
    bool literal;
    std::string text;
};

// Literals (N'...' with doubled apostrophes), words and single characters;
// false when a literal does not close.
bool Tokeny(const std::string& sql, std::vector<Token>& out) {
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == ' ' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == 'N' && i + 1 < sql.size() && sql[i + 1] == '\'') {
            i += 2;
            std::string value;
            for (;;) {
                if (i >= sql.size()) return false;
                if (sql[i] == '\'') {
                    if (i + 1 < sql.size() && sql[i + 1] == '\'') {
                        value += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += sql[i++];
            }
            out.push_back({true, value});
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
            size_t j = i;
            while (j < sql.size() && ((sql[j] >= 'A' && sql[j] <= 'Z') || (sql[j] >= 'a' && sql[j] <= 'z') ||
                                      (sql[j] >= '0' && sql[j] <= '9') || sql[j] == '_'))
                ++j;
            out.push_back({false, sql.substr(i, j - i)});
            i = j;
        } else {
            out.push_back({false, std::string(1, c)});
            ++i;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plg::fuzz::Input in(data, size);
    const auto z = static_cast<plg::TZarovnani>(in.Byte() % 7);
    const bool nuly = in.Byte() & 1;
    const std::string typed = in.Text();

    plg::HGlob() = plg::THGlob();
    plg::test::FakeHelios g;
    g.OnQuery("SELECT * FROM TabHGlob",
              plg::test::FakeTable({"DelkaPoziceKV", "ZarovnaniPoziceKV", "DelkaRegCislaZbozi",
                                    "ZarovnaniRegCislaZbozi", "ZarovnaniOperaceTechPos"},
                                   {{5, 2, 6, 2, nuly ? 1 : 0}}));
    plg::HGlob().NactiHGlob(g);

    const std::string normalised = plg::Zarovnej(z, typed);
    const std::string prefix = plg::Trim(typed).empty() ? normalised : plg::Trim(typed);
    const std::string sql =
        plg::TObjNapoj::DotazHledani("ID", "TabCisZam", "Prijmeni", normalised, prefix, z, " AND (Vystup IS NULL)");

    std::vector<Token> tokens;
    if (!Tokeny(sql, tokens)) plg::fuzz::Fail("a literal of the lookup does not close");
    std::string shape;
    std::vector<std::string> literals;
    for (const Token& t : tokens) {
        shape += (shape.empty() ? "" : " ") + (t.literal ? std::string("?") : t.text);
        if (t.literal) literals.push_back(t.text);
    }
    // How many zero-padded alternatives the normalisation asks for.
    int target = 0;
    if (z == plg::TZarovnani::zrOperace && nuly) target = 4;
    if (z == plg::TZarovnani::zrRegCis) target = 6;
    const int alternatives = std::max(0, target - static_cast<int>(plg::CharLength(prefix)));
    std::string expected =
        "IF EXISTS ( SELECT ID FROM TabCisZam WHERE Prijmeni = ? AND ( Vystup IS NULL ) ) SELECT TOP 2 ID FROM "
        "TabCisZam WHERE Prijmeni = ? AND ( Vystup IS NULL ) ELSE SELECT TOP 2 ID FROM TabCisZam WHERE ( LTRIM ( "
        "Prijmeni ) LIKE ?";
    for (int b = 0; b < alternatives; ++b) expected += " OR LTRIM ( Prijmeni ) LIKE ?";
    expected += " ) AND ( Vystup IS NULL )";
    if (shape != expected) plg::fuzz::Fail("the typed text changed the statement's shape");
    if (literals.size() != static_cast<size_t>(3 + alternatives)) plg::fuzz::Fail("literal count");
    if (literals[0] != normalised || literals[1] != normalised) plg::fuzz::Fail("the exact literal is not the text");
    const std::string vzor = plg::SqlLikeText(prefix);
    if (literals[2] != vzor + "%") plg::fuzz::Fail("the prefix pattern is not the text itself");
    for (int b = 1; b <= alternatives; ++b)
        if (literals[static_cast<size_t>(2 + b)] != std::string(static_cast<size_t>(b), '0') + vzor + "%")
            plg::fuzz::Fail("a zero-padded pattern is not the text itself");
    // Outside brackets no wildcard of the text is left in a pattern.
    int depth = 0;
    for (char c : vzor) {
        if (c == '[' && depth == 0) depth = 1;
        else if (c == ']' && depth == 1) depth = 0;
        else if (depth == 0 && (c == '%' || c == '_')) plg::fuzz::Fail("a bare wildcard in the pattern");
    }
    return 0;
}
