#pragma once

// What the catalogue model's three parts share: names compared as the
// server compares them, its errors, and the words of a statement.

#include <string>
#include <string_view>
#include <vector>

namespace plg::test::model {

[[noreturn]] void Chyba(const std::string& text);

// Names compare without regard to case; plain ASCII names quickly, so that
// catalogues of thousands of tables stay cheap.
bool Stejne(std::string_view a, std::string_view b);
// The upper-case key of a name, for the look-ups by name.
std::string Klic(std::string_view s);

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

inline bool JeSlovo(const Token& t, std::string_view slovo) { return t.D == Druh::Jmeno && !t.Hranaty && Stejne(t.Hodnota, slovo); }
inline bool JeSymbol(const Token& t, std::string_view s) { return t.D == Druh::Symbol && t.Text == s; }

// Character and binary types, whose length is their size.
bool ZnakovyTyp(const std::string& typ);

}  // namespace plg::test::model
