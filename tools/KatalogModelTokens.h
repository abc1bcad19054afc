#pragma once

// What the catalogue model's three parts share: names compared as the
// server compares them, its errors, and the words of a statement.

#include <string>
#include <string_view>
#include <vector>

namespace plg::test::model {

[[noreturn]] void Chyba(const std::string& text);

// Names compare as the database's collation does: without regard to case
// (plain ASCII names quickly, so that catalogues of thousands of tables stay
// cheap), or, under a case-sensitive collation, by exact spelling.
bool Stejne(std::string_view a, std::string_view b);
// The key of a name for the look-ups by name: upper-case, or the name itself
// under a case-sensitive collation.
std::string Klic(std::string_view s);
// Keywords compare without regard to case whatever the collation.
bool StejneSlovo(std::string_view a, std::string_view b);

// The collation names compare by while a statement or a look-up of a
// database runs; the previous one comes back at the end of the scope.
class Kolace {
public:
    explicit Kolace(bool rozlisujeVelikost);
    ~Kolace();
    Kolace(const Kolace&) = delete;
    Kolace& operator=(const Kolace&) = delete;
    // The database a batch switched to (USE) brings its own.
    static void Nastav(bool rozlisujeVelikost);

private:
    bool FPredtim;
};

enum class Druh { Jmeno, Cislo, Retezec, Symbol };

struct Token {
    Druh D;
    std::string Text;     // as written
    std::string Hodnota;  // a name without brackets
    bool Hranaty = false;
    size_t Od = 0;
};

// The words of a statement; an unclosed comment, bracket or string throws
// with the server's message.
std::vector<Token> Tokeny(const std::string& s);

inline bool JeSlovo(const Token& t, std::string_view slovo) { return t.D == Druh::Jmeno && !t.Hranaty && StejneSlovo(t.Hodnota, slovo); }
inline bool JeSymbol(const Token& t, std::string_view s) { return t.D == Druh::Symbol && t.Text == s; }

// Character and binary types, whose length is their size.
bool ZnakovyTyp(const std::string& typ);

}  // namespace plg::test::model
