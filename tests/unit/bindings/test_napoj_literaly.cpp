// What the user types reaches SQL only inside literals: a small server that
// reads the statements by tokens answers the employee lookups, so a typed
// apostrophe, %, _ or [ is found or not found as the text itself. And the
// bound dialog end to end: employee, operation and cost centre by typed keys.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/plgText.h"
#include "bindings/PomFunk.h"
#include "bindings/NapojZvlastni.h"
#include "tests/support/NapojPomoc.h"

namespace {

using namespace plg;
using plg::test::Driver;
using plg::test::FakeTable;

// ---- T-SQL tokens: literals, words, numbers and single characters ----

struct Token {
    // Symbol is whatever is neither literal nor word, one character at a time. Numbers and @ or #
    // names count as words.
    enum Kind { Literal, Word, Symbol } kind;
    std::string text;  // a literal's value with its apostrophes undoubled
};

// Splits a statement into tokens so that a test can see what is inside a literal and what is SQL.
// N'O''Neil' gives one Literal with the text O'Neil. If an apostrophe were not doubled the literal
// would end early, and the rest would turn up as words and symbols or as an unterminated literal.
std::vector<Token> Tokeny(const std::string& sql) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            ++i;
        } else if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < sql.size() && sql[i + 1] == '\'')) {
            // Steps over the opening apostrophe, or over N and apostrophe together. The literal
            // branch has to stand before the word branch, which would otherwise take the N as a
            // word of its own.
            i += c == '\'' ? 1 : 2;
            std::string value;
            for (;;) {
                // Reaching the end inside a literal means the statement is broken; throwing makes
                // the test fail with the statement in the message instead of passing a shortened
                // value on.
                if (i >= sql.size()) throw Error("unterminated literal in: " + sql);
                if (sql[i] == '\'') {
                    // Two apostrophes in a row are one character of the value and the literal goes
                    // on; a single one closes it.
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
            out.push_back({Token::Literal, value});
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#') {
            size_t j = i;
            // The dot belongs to a word but cannot start one, so TabCisZam.Prijmeni stays one
            // token. The cast to unsigned char is needed because isalnum is undefined for the
            // negative values that UTF-8 bytes may have as char.
            while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_' ||
                                      sql[j] == '@' || sql[j] == '#' || sql[j] == '.'))
                ++j;
            out.push_back({Token::Word, sql.substr(i, j - i)});
            i = j;
        } else {
            out.push_back({Token::Symbol, std::string(1, c)});
            ++i;
        }
    }
    return out;
}

// The statement with every literal as "?": what the text did to the statement's shape.
std::string Kostra(const std::vector<Token>& tokens) {
    // Tokens are joined by single spaces, so differences in spacing and line breaks vanish: "WHERE
    // ID=105" becomes "WHERE ID = 105". Two statements with the same result differ at most in
    // their literals.
    std::string s;
    for (const Token& t : tokens) s += (s.empty() ? "" : " ") + (t.kind == Token::Literal ? "?" : t.text);
    return s;
}

// The literal values in the order they stand in the statement; Odpovez() relies on that order to
// tell the exact text from the pattern.
std::vector<std::string> Literaly(const std::vector<Token>& tokens) {
    std::vector<std::string> out;
    for (const Token& t : tokens)
        if (t.kind == Token::Literal) out.push_back(t.text);
    return out;
}

// SQL Server's LIKE: % any run, _ any one character, [...] one of a set.
bool Like(const std::u32string& s, const std::u32string& p, size_t si = 0, size_t pi = 0) {
    // Walks text and pattern together and recurses at %. Working on UTF-32 makes _ stand for one
    // character and not for one byte of a letter such as ž.
    while (pi < p.size()) {
        const char32_t c = p[pi];
        if (c == U'%') {
            // The upper bound is inclusive so that % can also match nothing, or the whole rest:
            // "Nov" matches "Nov%" with k equal to the text's length.
            for (size_t k = si; k <= s.size(); ++k)
                if (Like(s, p, k, pi + 1)) return true;
            return false;
        }
        if (si >= s.size()) return false;
        if (c == U'_') {
            ++si;
            ++pi;
            continue;
        }
        if (c == U'[') {
            // The search starts two places on, so a set has at least one member and "[[]" is read
            // as the set holding "[". In "[[]x]" the later ] is then an ordinary character.
            const size_t end = p.find(U']', pi + 2);
            if (end == std::u32string::npos) return false;
            const std::u32string set = p.substr(pi + 1, end - pi - 1);
            // Members are compared one by one; a dash or ^ has no special meaning here. That is
            // enough for the one-character sets SqlLikeText() makes.
            if (set.find(s[si]) == std::u32string::npos) return false;
            ++si;
            pi = end + 1;
            continue;
        }
        if (c != s[si]) return false;
        ++si;
        ++pi;
    }
    // LIKE has to cover the whole text, so characters left over after the pattern mean no match.
    return si == s.size();
}

struct Radek {
    int id;
    std::string prijmeni;
};

// Answers the employee lookups by surname as a server would: the exact text
// first, else the rows whose left-trimmed surname is LIKE the pattern.
class Server {
public:
    explicit Server(std::vector<Radek> rows) : rows_(std::move(rows)) {}
    std::vector<std::string> Skeletons;  // every lookup's shape

    // Serves two statements. The fill by ID returns one row or none; whatever else arrives is
    // treated as a lookup and its shape recorded, including a malformed one, so that the test can
    // compare it.
    FakeTable Odpovez(const std::string& sql) {
        const auto tokens = Tokeny(sql);
        const std::string kostra = Kostra(tokens);
        // rfind with position 0 tests for a prefix without searching the rest of the string.
        if (kostra.rfind("SELECT Cislo , Prijmeni , Jmeno FROM TabCisZam WHERE ID =", 0) == 0) {
            // The skeleton's eleven tokens SELECT to = have the indexes 0 to 10, commas included,
            // so the ID is token 11.
            const int id = StrToInt(tokens.at(11).text);
            for (const auto& r : rows_)
                if (r.id == id) return FakeTable(std::vector<std::vector<Variant>>{{r.id, r.prijmeni, "J"}});
            return {};
        }
        Skeletons.push_back(kostra);
        const auto lits = Literaly(tokens);
        // A proper lookup carries the exact text twice and the pattern once. With another number
        // of literals the indexes below would be meaningless, so nothing is found.
        if (lits.size() != 3) return {};
        std::vector<std::vector<Variant>> found;
        // Stops at two rows like TOP 2 in the statement: one row is a match, two are ambiguous.
        for (const auto& r : rows_)
            if (r.prijmeni == lits[0] && found.size() < 2) found.push_back({r.id});
        // The ELSE branch of the statement: prefixes are tried when no row has exactly this text.
        // lits[0] is the exact text and lits[2] the pattern.
        if (found.empty())
            for (const auto& r : rows_)
                if (Like(Utf8ToUtf32(TrimLeft(r.prijmeni)), Utf8ToUtf32(lits[2])) && found.size() < 2)
                    found.push_back({r.id});
        return FakeTable(found);
    }

private:
    std::vector<Radek> rows_;
};

// The one shape that each typed text must produce. A character that escaped from its literal would
// add tokens and break the comparison.
const std::string kKostraHledani =
    "IF EXISTS ( SELECT ID FROM TabCisZam WHERE Prijmeni = ? ) SELECT TOP 2 ID FROM TabCisZam WHERE Prijmeni = ? "
    "ELSE SELECT TOP 2 ID FROM TabCisZam WHERE ( LTRIM ( Prijmeni ) LIKE ? )";

class Literals : public test::NapojTest {};

TEST_F(Literals, TypedTextIsFoundOrNotFoundAsItselfAndNeverLeavesItsLiteral) {
    // 150 + 9 + 41 characters make 200, with the critical ones in the middle. The Ř takes two
    // bytes in UTF-8, so the length is checked in characters and not with size().
    const std::string dlouhy = std::string(150, 'x') + "Řeka'%_[ " + std::string(41, 'y');
    ASSERT_EQ(CharLength(dlouhy), 200u);
    std::string dlouhyApostrofy;
    // The opposite extreme: 100 percent signs alternating with 100 apostrophes. In the pattern
    // literal each % becomes three characters and each apostrophe two, so 200 typed characters
    // grow to 500.
    for (int i = 0; i < 200; ++i) dlouhyApostrofy += i % 2 ? "'" : "%";
    // Most surnames come with a decoy that would match if the special character acted as a
    // wildcard: "axbc" for a_b, "100 procent" for 100%, "xy" for a set [x].
    Server server({{105, "O'Neil"},
                   {106, "100%x"},
                   {110, "100 procent"},
                   {107, "a_bc"},
                   {111, "axbc"},
                   {108, "[x]y"},
                   {112, "xy"},
                   {109, dlouhy},
                   {113, "O'Nelly"}});
    // Registered once before the loop, so it serves all cases. It refers to server, which
    // therefore has to live as long as queries are sent.
    h->OnQueryMatch([](const std::string& sql) { return sql.find("TabCisZam") != std::string::npos; },
                    [&](const std::string& sql) { return server.Odpovez(sql); });
    struct Case {
        std::string typed;
        std::optional<int> found;  // none: the browse opens with the text
    };
    // "O'Ne" fits both O'Neil and O'Nelly and ends in the browse, while "O'Nei" fits one. "100%"
    // has no exact row; its pattern 100[%]% finds "100%x" and leaves "100 procent" out.
    const std::vector<Case> cases = {
        {"O'Neil", 105},
        {"O'Ne", std::nullopt},     // two surnames start with it
        {"O'Nei", 105},             // one does
        {"100%", 106},              // not "100 procent"
        {"a_b", 107},               // not "axbc"
        {"[x]", 108},               // not "xy"
        {"%", std::nullopt},        // no surname starts with a percent sign
        {"_", std::nullopt},
        {dlouhy, 109},
        {dlouhyApostrofy, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Novy();
        server.Skeletons.clear();
        f->napojovatko->napoj_CisZamFr(f.get(), 86, "", "", f->cZamCislo, f->cZamPrij, f->cZamJmeno, FIDZam);
        Uzivatel([&](Driver& user) {
            user.Focus(*f->cZamPrij);
            user.Type(c.typed);
            user.Tab();
        });
        // Exactly one lookup per typed text, in the expected shape. The fill after a match is not
        // recorded in Skeletons and does not disturb the comparison.
        ASSERT_EQ(server.Skeletons, std::vector<std::string>{kKostraHledani});
        if (c.found) {
            EXPECT_EQ(FIDZam->GetAsInteger(), *c.found);
            EXPECT_TRUE(browses.empty());
        } else {
            EXPECT_TRUE(FIDZam->isNull());
            ASSERT_EQ(browses.size(), 1u);
            // The browse receives the text as typed, without the doubling and brackets made for
            // SQL.
            EXPECT_EQ(browses[0].SearchValue, Variant(c.typed));
        }
    }
}

TEST(LikePattern, PercentUnderscoreAndBracketMatchThemselves) {
    struct Case {
        std::string text, escaped;
    };
    // Only the opening bracket is escaped: a ] without an open set is an ordinary character, so
    // "[x]" becomes "[[]x]". Apostrophes stay as they are, because doubling them is the job of
    // quoting and not of the pattern.
    const std::vector<Case> cases = {
        {"100%", "100[%]"}, {"a_b", "a[_]b"}, {"[x]", "[[]x]"}, {"O'Neil", "O'Neil"}, {"Žluť", "Žluť"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SqlLikeText(c.text), c.escaped);
        EXPECT_TRUE(Like(Utf8ToUtf32(c.text), Utf8ToUtf32(SqlLikeText(c.text))));
    }
    EXPECT_FALSE(Like(U"100 procent", Utf8ToUtf32(SqlLikeText("100%") + "%")));
    EXPECT_FALSE(Like(U"axb", Utf8ToUtf32(SqlLikeText("a_b"))));
    // Without escaping, "[x]" would be a set and match the single letter x.
    EXPECT_FALSE(Like(U"x", Utf8ToUtf32(SqlLikeText("[x]"))));
}

// ---- the bound dialog end to end ----

class Dialog : public test::NapojTest {
protected:
    // The second half of the operation's key: a document together with its alternative identifies
    // the row.
    TLocalField* alt = new TLocalField(Variant::Null(), true);
    TLocalField* stredisko = new TLocalField(Variant::Null(), true);
    void SetUp() override {
        // The base SetUp() has to run first, since the lines below already use the host and the
        // form.
        NapojTest::SetUp();
        test::NapojData(*h);
        auto& n = *f->napojovatko;
        n.napoj_CisZamFr(f.get(), 86, "", "", f->cZamCislo, f->cZamPrij, f->cZamJmeno, FIDZam);
        // The operation gets its own field, FIDZam2, for the document, so it does not share the
        // key of the employee binding above it.
        n.napoj_PrPostupFr(f.get(), 11051, {}, "", "", f->cDoklad, f->cOperace, f->cAlt, f->eNazev, FIDZam2, alt);
        n.napoj_StromAllIn1Fr(f.get(), 11006, "", "", f->cStredisko, stredisko);
    }
    TLocalField* FIDZam2 = new TLocalField(Variant::Null(), true);
};

TEST_F(Dialog, EmployeeOperationAndCostCentreByTypedKeysThenOk) {
    ui::TModalResult vysledek = ui::mrNone;
    screen.backend.WhenShown("NapojFormular", [&](ui::TCustomForm& form) {
        Driver user(form);
        EXPECT_EQ(user.FocusedName(), "cZamCislo");
        user.Type("12");
        user.Tab();
        EXPECT_EQ(f->cZamPrij->Text(), "Novák");
        EXPECT_EQ(f->cZamJmeno->Text(), "Jan");
        EXPECT_EQ(user.FocusedName(), "cDoklad");
        user.Type("20");
        user.Tab();
        EXPECT_EQ(f->cOperace->Text(), "0010");
        EXPECT_EQ(f->cAlt->Text(), "A");
        EXPECT_EQ(f->eNazev->Text(), "Soustružení");
        // Operation, alternative and name were filled from the document, so Tab passes over them
        // to the cost centre.
        EXPECT_EQ(user.FocusedName(), "cStredisko");
        user.Type("Lis");
        // Enter presses OK: the cost centre finishes its lookup, every value is resolved.
        user.Key(ui::vkReturn);
    });
    // With no values held this sends nothing: the list of queries below begins with the employee
    // lookup.
    f->napojovatko->UpdateAndNaplnAll(true, false, false);
    vysledek = f->ShowModal();
    EXPECT_EQ(vysledek, ui::mrOk);
    EXPECT_EQ(FIDZam->GetAsInteger(), 105);
    EXPECT_EQ(FIDZam2->GetAsInteger(), 20);
    EXPECT_EQ(alt->GetAsString(), "A");
    // The third column of the document lookup, kept by the binding beside the key and read with
    // getData(0).
    EXPECT_EQ(f->napojovatko->GetObjNapojeniField(FIDZam2)->getData(0), Variant(300));
    EXPECT_EQ(stredisko->GetAsString(), "012");
    EXPECT_EQ(f->cStredisko->Text(), "Lisovna (012)");
    // The order proves the flow: lookup and fill for employee and document, then lookup, check and
    // fill for the cost centre. "Lis" is no number, so the name is searched first and no second
    // lookup is needed.
    EXPECT_EQ(h->OpenTexts(), (std::vector<std::string>{test::kHledaniZam12, test::kNaplnZam105, test::kHledaniDoklad20,
                                                        test::kNaplnDoklad20, test::kHledaniStrediskaLis,
                                                        test::kKontrolaStrediska012, test::kNaplnStredisko012}));
    EXPECT_TRUE(browses.empty());
    EXPECT_TRUE(h->Messages.empty());
}

}  // namespace
