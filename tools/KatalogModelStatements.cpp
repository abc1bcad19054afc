/*
 * Runs T-SQL batches against a model of a database catalog held in memory and raises errors worded
 * like SQL Server's. A batch enters at KatalogModel::Proved, is cut into tokens by Tokeny, and
 * ModelProvadec walks those tokens with one shared cursor, reading and carrying out a statement at
 * a time. The statements change the tables, columns, constraints, indexes, modules, rights and
 * rows of the current database. Check, default and computed column expressions are stored in the
 * text Forma builds, and the search for objects that depend on a column relies on the bracketed
 * names in that text. An error is an exception that ends the batch; what earlier statements did
 * stays unless a transaction is rolled back.
 */
#include "tools/KatalogModel.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "base/plgError.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "tools/KatalogModelHodnoty.h"
#include "tools/KatalogModelTokens.h"

namespace plg::test {

namespace model {

// Cuts SQL text into tokens, skipping white space and comments. Each token keeps its source text
// as written, its decoded value, whether it was bracketed, and its offset in s. For "[a]]b]" the
// text is "[a]]b]" and the value "a]b". The order of the tests matters, because the classes of
// characters overlap: N starts both a string and a name, and a digit is a name character too.
std::vector<Token> Tokeny(const std::string& s) {
    std::vector<Token> t;
    size_t i = 0;
    // The cast is needed where char is signed: a byte of a multi-byte letter would be negative
    // there and fail the comparison. Counting all bytes from 0x80 up as name characters keeps an
    // accented name in one token.
    auto jmenny = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
               c == '#' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
    };
    while (i < s.size()) {
        const char c = s[i];
        // Control characters and the space are separators. Without the unsigned cast a byte above
        // 0x7F could compare as negative and be dropped as white space.
        if (static_cast<unsigned char>(c) <= ' ') {
            ++i;
            continue;
        }
        if (s.compare(i, 2, "/*") == 0) {
            const size_t k = s.find("*/", i + 2);
            if (k == std::string::npos) Chyba("Missing end comment mark '*/'.");
            i = k + 2;
            continue;
        }
        // The loop stops in front of the line break, which the white space test above then skips;
        // a comment at the very end of the text needs no line break.
        if (s.compare(i, 2, "--") == 0) {
            while (i < s.size() && s[i] != '\r' && s[i] != '\n') ++i;
            continue;
        }
        const size_t od = i;
        // Inside brackets "]]" stands for one "]", and only a single "]" closes the name. The
        // bracketed flag set here is what later lets a reserved word serve as a name.
        if (c == '[') {
            std::string h;
            ++i;
            while (true) {
                if (i >= s.size()) Chyba("Unclosed quotation mark after the character string '" + h + "'.");
                if (s[i] == ']') {
                    if (i + 1 < s.size() && s[i + 1] == ']') {
                        h += ']';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                h += s[i++];
            }
            t.push_back({Druh::Jmeno, s.substr(od, i - od), h, true, od});
            continue;
        }
        // An N counts as a string prefix only when the quote follows directly, so a name such as
        // Nazev still goes to the name branch. This test has to come before that branch, or N'x'
        // would become a name N and a string.
        if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < s.size() && s[i + 1] == '\'')) {
            i += c == '\'' ? 1 : 2;
            std::string h;
            while (true) {
                if (i >= s.size()) Chyba("Unclosed quotation mark after the character string '" + h + "'.");
                // A doubled quote is one quote of the value: 'it''s' has the value it's. The
                // token's text keeps both quotes and the N prefix, and stored forms use that text.
                if (s[i] == '\'') {
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        h += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                h += s[i++];
            }
            t.push_back({Druh::Retezec, s.substr(od, i - od), h, false, od});
            continue;
        }
        // Tested before names because digits are name characters as well. A dot starts a number
        // only with a digit behind it, as in ".5"; otherwise it is a symbol, which is how "dbo.T"
        // becomes three tokens. A sign is not part of the number: "-1" gives two tokens.
        if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
            while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) ++i;
            t.push_back({Druh::Cislo, s.substr(od, i - od), s.substr(od, i - od), false, od});
            continue;
        }
        if (jmenny(c)) {
            while (i < s.size() && jmenny(s[i])) ++i;
            t.push_back({Druh::Jmeno, s.substr(od, i - od), s.substr(od, i - od), false, od});
            continue;
        }
        // The two-character operators are tried before the single character, or "<=" would be
        // split into "<" and "=". The goto leaves this inner loop and goes on with the outer one,
        // which a plain continue could not do.
        for (const char* dvojice : {"<=", ">=", "<>", "!="}) {
            if (s.compare(i, 2, dvojice) == 0) {
                t.push_back({Druh::Symbol, dvojice, dvojice, false, od});
                i += 2;
                goto dalsi;
            }
        }
        t.push_back({Druh::Symbol, std::string(1, c), std::string(1, c), false, od});
        ++i;
    dalsi:;
    }
    return t;
}

// Looks for a part of the name, so varchar, nvarchar, nchar and varbinary all match. The
// comparison is case-sensitive: the caller passes the type name in lower case, as Typ does.
bool ZnakovyTyp(const std::string& typ) {
    return typ.find("char") != std::string::npos || typ.find("binary") != std::string::npos;
}

}  // namespace model

using namespace model;

namespace {

// Statements in a batch stand one after another with no required separator, so these words are
// what ends an expression at the end of a statement. A newly supported statement needs its first
// word here too, or an expression before it would swallow it.
bool ZacatekPrikazu(const Token& t) {
    for (const char* s : {"ALTER", "CREATE", "DROP", "EXEC", "EXECUTE", "USE", "GRANT", "DENY", "INSERT", "UPDATE", "SET",
                          "BEGIN", "COMMIT", "ROLLBACK"})
        if (JeSlovo(t, s)) return true;
    return false;
}

// The words that Forma writes with spaces around them. A name that is not in this list is taken
// there as a function or a column.
bool KlicoveSlovo(const Token& t) {
    for (const char* s : {"AND", "OR", "NOT", "IS", "NULL", "LIKE", "CASE", "WHEN", "THEN", "ELSE", "END", "ESCAPE"})
        if (JeSlovo(t, s)) return true;
    return false;
}

// Reserved keywords an expression may hold as they are: the operators above,
// the niladic functions, and CAST's AS. Any other reserved keyword there must
// be bracketed to be a name ("Msg 156, Incorrect syntax near the keyword").
bool SlovoVeVyrazu(const Token& t) {
    if (KlicoveSlovo(t)) return true;
    for (const char* s : {"IN", "BETWEEN", "AS", "CURRENT_TIMESTAMP", "CURRENT_USER", "SESSION_USER", "SYSTEM_USER", "USER",
                          "COLLATE"})
        if (JeSlovo(t, s)) return true;
    return false;
}

// ---------------------------------------------------------------- stored forms
//
// From SQL Server 2005 on a check or default is kept in a form of the
// server's own: names bracketed, numbers in parentheses (a negative one as
// "(-1)"), literals as written, built-in functions in lower case, LIKE as
// "like", "!=" as "<>", the niladic functions as calls (CURRENT_TIMESTAMP as
// getdate(), CURRENT_USER, SESSION_USER and USER as user_name(), SYSTEM_USER
// as suser_sname()), "x IN (a,b)" as "[x]=b OR [x]=a" (the last value first),
// "x NOT IN (a,b)" as "[x]<>b AND [x]<>a", "x BETWEEN a AND b" as
// "[x]>=a AND [x]<=b", "x NOT LIKE y" as "NOT [x] like y".

const char* Niladicka(const Token& t) {
    // A bracketed [USER] is a column of that name, not the function, so it gets nullptr like any
    // other name that is not niladic.
    if (t.D != Druh::Jmeno || t.Hranaty) return nullptr;
    if (JeSlovo(t, "CURRENT_TIMESTAMP")) return "getdate()";
    if (JeSlovo(t, "CURRENT_USER") || JeSlovo(t, "SESSION_USER") || JeSlovo(t, "USER")) return "user_name()";
    if (JeSlovo(t, "SYSTEM_USER")) return "suser_sname()";
    return nullptr;
}

// Declared ahead because Operand and Forma call each other.
std::string Forma(const std::vector<Token>& t, size_t a, size_t b, bool celek);

// One operand of IN or BETWEEN: a number (signed) in parentheses, anything else in its own form.
std::string Operand(const std::vector<Token>& t, size_t a, size_t b) {
    // An empty range comes from a list such as "IN (1,)", where nothing stands between the comma
    // and the closing parenthesis.
    if (a == b) Chyba("Incorrect syntax near ')'.");
    if (b == a + 1 && t[a].D == Druh::Cislo) return "(" + t[a].Text + ")";
    if (b == a + 2 && JeSymbol(t[a], "-") && t[a + 1].D == Druh::Cislo) return "(-" + t[a + 1].Text + ")";
    if (b == a + 1 && t[a].D == Druh::Retezec) return t[a].Text;
    // Forma puts its result in one outer pair of parentheses, which an operand must not have, so
    // the first and last characters are cut off: "a+1" comes back as "([a]+(1))" and is returned
    // as "[a]+(1)".
    const std::string f = Forma(t, a, b, false);
    return f.substr(1, f.size() - 2);
}

// The end of a BETWEEN bound: the next AND or OR outside parentheses, or b.
size_t KonecMeze(const std::vector<Token>& t, size_t od, size_t b) {
    // Called twice for one BETWEEN: from the lower bound it finds the AND that belongs to BETWEEN,
    // from the upper bound the AND or OR that starts the next condition. Words inside parentheses
    // are passed over, as they belong to the bound itself.
    int hloubka = 0;
    for (size_t k = od; k < b; ++k) {
        if (JeSymbol(t[k], "(")) ++hloubka;
        if (JeSymbol(t[k], ")")) --hloubka;
        if (hloubka == 0 && (JeSlovo(t[k], "AND") || JeSlovo(t[k], "OR"))) return k;
    }
    return b;
}

// Builds the stored text of the tokens from a up to, not including, b; celek says that the range
// is a whole expression and not an operand. Names, keywords, numbers and symbols are each written
// in their own way, left to right: "a > 0 AND b IS NULL" gives "([a]>(0) AND [b] IS NULL)". Both
// the executor and UlozenaForma use it, so equal expressions give equal text.
std::string Forma(const std::vector<Token>& t, size_t a, size_t b, bool celek) {
    std::string out;
    // Adds the space before a keyword unless the text is empty or already ends in a space or "(",
    // so two keywords in a row, such as IS NULL, get one space between them.
    auto mezera = [&] {
        if (!out.empty() && out.back() != ' ' && out.back() != '(') out += ' ';
    };
    for (size_t i = a; i < b; ++i) {
        const Token& k = t[i];
        // Has to precede the branches for names: USER and the like would otherwise be put in
        // brackets as columns.
        if (const char* f = Niladicka(k)) {
            out += f;
            continue;
        }
        if (k.D == Druh::Jmeno && !k.Hranaty && KlicoveSlovo(k)) {
            mezera();
            out += (JeSlovo(k, "LIKE") ? std::string("like") : UpperCase(k.Hodnota)) + " ";
            continue;
        }
        // A plain name directly before "(" is a function and gets no brackets; the parenthesis
        // itself is written by the symbol branch on the next pass. GETDATE() becomes getdate().
        if (k.D == Druh::Jmeno && !k.Hranaty && i + 1 < b && JeSymbol(t[i + 1], "(")) {
            out += LowerCase(k.Hodnota);
            continue;
        }
        if (k.D == Druh::Jmeno) {
            if (!k.Hranaty && plgJeRezervovaneSlovo(k.Hodnota) && !SlovoVeVyrazu(k))
                Chyba("Incorrect syntax near the keyword '" + k.Hodnota + "'.");
            const std::string sloupec = "[" + k.Hodnota + "]";
            // Looks ahead past an optional NOT, because IN, BETWEEN and NOT LIKE have to be
            // rewritten together with the column in front of them. za is the position of the word
            // after the name or after that NOT.
            const bool ne = i + 1 < b && JeSlovo(t[i + 1], "NOT");
            const size_t za = i + (ne ? 2 : 1);
            if (za + 1 < b && JeSlovo(t[za], "IN") && JeSymbol(t[za + 1], "(")) {
                std::vector<std::string> hodnoty;
                int hloubka = 0;
                size_t od = za + 2, j = za + 2;
                // The scan starts behind the list's opening parenthesis at depth 0. A ")" at depth
                // 0 is therefore the one that closes the list, and a ")" of a nested call only
                // lowers the depth. Commas inside such a call do not split the list.
                for (; j < b; ++j) {
                    if (JeSymbol(t[j], "(")) ++hloubka;
                    if (JeSymbol(t[j], ")") && hloubka-- == 0) break;
                    if (hloubka == 0 && JeSymbol(t[j], ",")) {
                        hodnoty.push_back(Operand(t, od, j));
                        od = j + 1;
                    }
                }
                if (j >= b) Chyba("Incorrect syntax near '" + t[b - 1].Text + "'.");
                // The last value has no comma behind it, so it is added after the loop.
                hodnoty.push_back(Operand(t, od, j));
                std::string retez;
                // Goes through the values from the last to the first: "x IN (1,2,3)" becomes
                // "[x]=(3) OR [x]=(2) OR [x]=(1)". With NOT the parts are "<>" joined by AND.
                for (auto it = hodnoty.rbegin(); it != hodnoty.rend(); ++it) {
                    if (!retez.empty()) retez += ne ? " AND " : " OR ";
                    retez += sloupec + (ne ? "<>" : "=") + *it;
                }
                // The chain goes without its own parentheses only when the IN is the whole
                // expression. Next to other conditions they are needed, since AND binds tighter
                // than OR: "a IN (1,2) AND b=1" gives "([a]=(2) OR [a]=(1)) AND [b]=(1)".
                const bool cely = celek && i == a && j + 1 == b;
                out += cely ? retez : "(" + retez + ")";
                // Leaves the index on the closing parenthesis, and the loop's increment then steps
                // over it.
                i = j;
                continue;
            }
            if (!ne && za < b && JeSlovo(t[za], "BETWEEN")) {
                // Splits the condition into its two bounds: for "x BETWEEN 1 AND 5 AND y=2" the
                // first AND ends the lower bound and the second ends the upper one. The result is
                // "[x]>=(1) AND [x]<=(5)", after which the loop carries on with the remaining "AND
                // y=2".
                const size_t an = KonecMeze(t, za + 1, b);
                if (an >= b || !JeSlovo(t[an], "AND")) Chyba("Incorrect syntax near the keyword 'BETWEEN'.");
                const size_t konec = KonecMeze(t, an + 1, b);
                out += sloupec + ">=" + Operand(t, za + 1, an) + " AND " + sloupec + "<=" + Operand(t, an + 1, konec);
                // One position back, because the loop's increment moves on to the token that ended
                // the upper bound.
                i = konec - 1;
                continue;
            }
            // The NOT moves in front of the column, so name, NOT and LIKE are written in one step
            // and both words are skipped. The pattern follows on the next pass: "NOT [x] like
            // 'a%'".
            if (ne && za < b && JeSlovo(t[za], "LIKE")) {
                mezera();
                out += "NOT " + sloupec + " like ";
                i = za;
                continue;
            }
            out += sloupec;
            continue;
        }
        if (k.D == Druh::Cislo) {
            out += "(" + k.Text + ")";
            continue;
        }
        if (k.D == Druh::Retezec) {
            out += k.Text;
            continue;
        }
        // A minus is the sign of a number only at the start or after "(", a keyword's space, an
        // operator or a comma. After a column or a closed parenthesis it subtracts: "a=-1" gives
        // "[a]=(-1)", but "a-1" gives "[a]-(1)".
        if (JeSymbol(k, "-") && i + 1 < b && t[i + 1].D == Druh::Cislo &&
            (out.empty() || out.back() == '(' || out.back() == ' ' || std::string("=<>+-*/,").find(out.back()) != std::string::npos)) {
            out += "(-" + t[i + 1].Text + ")";
            ++i;
            continue;
        }
        // A keyword leaves a space behind it, which a following symbol takes back, so "(a IS
        // NULL)" does not end in "NULL )". An opening parenthesis keeps it, as in "AND (".
        if (k.D == Druh::Symbol && !out.empty() && out.back() == ' ' && !JeSymbol(k, "(")) out.pop_back();
        out += JeSymbol(k, "!=") ? std::string("<>") : k.Text;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // Every result has this outer pair of parentheses, even an operand's; Operand counts on it
    // when it cuts them off.
    return "(" + out + ")";
}

}  // namespace

// Gives callers the same text the executor stores for a constraint, so an expression from
// elsewhere can be compared with a stored one as plain strings.
std::string KatalogModel::UlozenaForma(std::string_view vyraz) {
    const std::string s(vyraz);
    const std::vector<Token> t = Tokeny(s);
    return Forma(t, 0, t.size(), true);
}

// ---------------------------------------------------------------- statements

class ModelProvadec {
public:
    // The text is cut into tokens here, so an unclosed string or comment fails the batch before
    // its first statement runs. S is only a reference: the text must live as long as the executor.
    ModelProvadec(KatalogModel& m, const std::string& text) : M(m), S(text), T(Tokeny(text)) {}

    // A procedure, function or trigger takes the whole batch; otherwise statements run until the
    // tokens are used up. Prikaz must move the cursor or throw on each call, or this loop would
    // not end. When a later statement fails, nothing here undoes the earlier ones.
    void Proved() {
        if (ModulovyPrikaz()) return;
        while (i < T.size()) Prikaz();
    }

private:
    KatalogModel& M;
    // The source is kept beside the tokens because a module is stored with its text as written,
    // comments included, which the tokens no longer hold.
    const std::string& S;
    std::vector<Token> T;
    // The cursor shared by all the reading methods: each starts at the token it points to and
    // leaves it behind what it has read. Methods that only look, such as Je or KonecVyrazu, do not
    // move it.
    size_t i = 0;

    // Asked for anew on each use, because USE can switch the current database in the middle of a
    // batch.
    ModelDatabaze& Db() { return M.Aktualni(); }
    bool Konec() const { return i >= T.size(); }
    const Token& Akt() const {
        static const Token prazdny{Druh::Symbol, "", "", false, 0};
        return i < T.size() ? T[i] : prazdny;
    }
    // This test and JeSym are false at the end of the batch, so callers can look for an optional
    // word or sign without asking Konec first.
    bool Je(std::string_view slovo) const { return !Konec() && JeSlovo(T[i], slovo); }
    bool JeSym(std::string_view s) const { return !Konec() && JeSymbol(T[i], s); }
    // The message names the token at the cursor, so it has to be raised before the cursor moves
    // past the offending token.
    [[noreturn]] void Syntaxe() const {
        Chyba("Incorrect syntax near '" + (Konec() ? std::string("end of batch") : T[i].Text) + "'.");
    }
    // Demands the word and steps over it; Sym does the same for a symbol. An optional word is
    // tested with Je and stepped over by hand.
    void Slovo(std::string_view slovo) {
        if (!Je(slovo)) Syntaxe();
        ++i;
    }
    void Sym(std::string_view s) {
        if (!JeSym(s)) Syntaxe();
        ++i;
    }
    // A word as it stands (a type name, a permission, a principal such as PUBLIC).
    std::string Surove() {
        // Accepts bracketed and plain names alike and returns the value without brackets. Reserved
        // words pass here, which Jmeno forbids.
        if (Konec() || T[i].D != Druh::Jmeno) Syntaxe();
        return T[i++].Hodnota;
    }
    // A name: a reserved keyword is one only in brackets or quotes (Msg 156,
    // "Incorrect syntax near the keyword 'Order'.").
    std::string Jmeno() {
        if (!Konec() && T[i].D == Druh::Jmeno && !T[i].Hranaty && plgJeRezervovaneSlovo(T[i].Hodnota))
            Chyba("Incorrect syntax near the keyword '" + T[i].Hodnota + "'.");
        return Surove();
    }
    // [owner.]name, the owner apart ("dbo", the default schema, when none is
    // given). The model's objects all live in dbo; a schema of another name,
    // as "DBO" is under a case-sensitive collation, does not exist (Msg 2760).
    std::pair<std::string, std::string> JmenoSVlastnikem() {
        // Whether the first name is the owner is known only when a dot follows, so it is read as a
        // name first and judged afterwards.
        std::string jmeno = Jmeno();
        if (!JeSym(".")) return {"dbo", jmeno};
        ++i;
        // The comparison follows the case rules in force, but the owner handed back is the fixed
        // "dbo", so later comparisons do not depend on how the batch spelled it.
        if (!Stejne(jmeno, "dbo"))
            Chyba("The specified schema name \"" + jmeno + "\" either does not exist or you do not have permission to use it.");
        return {"dbo", Jmeno()};
    }
    // [owner.]name: the owner is dropped.
    std::string JmenoObjektu() { return JmenoSVlastnikem().second; }
    std::vector<std::string> SeznamJmen() {
        // At least one name is required: "()" fails in Jmeno. The order is kept, since a foreign
        // key pairs its columns by position.
        Sym("(");
        std::vector<std::string> jmena{Jmeno()};
        while (JeSym(",")) {
            ++i;
            jmena.push_back(Jmeno());
        }
        Sym(")");
        return jmena;
    }
    // The end of an expression: a comma or unmatched ")" at depth 0, a stop
    // word, the next statement or the end.
    size_t KonecVyrazu(std::initializer_list<const char*> stop = {}) const {
        // Only finds the position and leaves the cursor alone. The depth is tested before it is
        // lowered, so the ")" that closes an enclosing list ends the expression, while those of a
        // call inside it do not. In "DEFAULT f(1,2) FOR x" with the stop word FOR, the inner comma
        // is passed over and the result is the position of FOR.
        int hloubka = 0;
        for (size_t k = i; k < T.size(); ++k) {
            if (JeSymbol(T[k], "(")) ++hloubka;
            if (JeSymbol(T[k], ")")) {
                if (hloubka == 0) return k;
                --hloubka;
            }
            if (hloubka == 0) {
                if (JeSymbol(T[k], ",")) return k;
                if (ZacatekPrikazu(T[k])) return k;
                for (const char* s : stop)
                    if (JeSlovo(T[k], s)) return k;
            }
        }
        return T.size();
    }
    // Returns the stored form of the expression and leaves the cursor on the token that ended it,
    // which the caller has to read. An empty expression is a syntax error.
    std::string Vyraz(std::initializer_list<const char*> stop = {}) {
        const size_t b = KonecVyrazu(stop);
        if (b == i) Syntaxe();
        std::string f = Forma(T, i, b, true);
        i = b;
        return f;
    }
    // An expression in parentheses (CHECK (...)).
    std::string VyrazVZavorkach() {
        // Unlike Vyraz this ends only at the matching parenthesis, so a comma at its top level
        // does not cut the expression off. The written outer pair is left out of the range because
        // Forma adds its own: "CHECK (a>0)" is stored as "([a]>(0))".
        Sym("(");
        const size_t a = i;
        int hloubka = 0;
        for (; i < T.size(); ++i) {
            if (JeSymbol(T[i], "(")) ++hloubka;
            if (JeSymbol(T[i], ")")) {
                if (hloubka == 0) break;
                --hloubka;
            }
        }
        if (Konec() || a == i) Syntaxe();
        std::string f = Forma(T, a, i, true);
        ++i;
        return f;
    }

    // The reference points into the database's list of tables. It must not be used after a table
    // has been added to or removed from that list, since the elements may have moved.
    ModelTabulka& Tabulka(const std::string& jmeno) {
        ModelTabulka* t = Db().Tabulka(jmeno);
        if (!t) Chyba("Cannot find the object \"" + jmeno + "\" because it does not exist or you do not have permissions.");
        return *t;
    }
    // Has to run before an object is added. Tables, constraints, modules and a renamed table all
    // go through this one check; an index has its own in CreateIndex.
    void NoveJmeno(const std::string& jmeno) {
        if (Db().ExistujeObjekt(jmeno)) {
            Chyba("There is already an object named '" + jmeno + "' in the database.");
        }
    }
    void SloupceExistuji(ModelTabulka& t, const std::vector<std::string>& sloupce) {
        for (const auto& s : sloupce)
            if (!t.Sloupec(s)) Chyba("Column name '" + s + "' does not exist in the target table or view.");
    }

    // ---- types and columns ----
    ModelSloupec Typ(const std::string& jmeno) {
        // Reads type, size, IDENTITY and nullability, in that order, and builds a column without
        // adding it to a table; CREATE TABLE, ADD and ALTER COLUMN share it. Leaving out the NULL
        // clause has the same effect as writing NULL.
        ModelSloupec s;
        s.Jmeno = jmeno;
        s.Typ = LowerCase(Surove());
        // A character or binary type without a size has length 1, so plain varchar equals
        // varchar(1) when foreign key columns are compared.
        if (ZnakovyTyp(s.Typ)) s.Delka = 1;
        if (JeSym("(")) {
            ++i;
            if (Je("MAX")) {
                ++i;
                // -1 stands for MAX. Code that compares lengths must test for it first, as by
                // number it is smaller than any real length.
                s.Delka = -1;
            } else {
                if (Konec() || T[i].D != Druh::Cislo) Syntaxe();
                const int n = StrToInt(T[i++].Text);
                // Where the number goes depends on the type: varchar(50) sets the length to 50,
                // time(3) the scale to 3, numeric(10) the precision to 10, and numeric(10,2) the
                // precision to 10 and the scale to 2.
                if (JeSym(",")) {
                    ++i;
                    if (Konec() || T[i].D != Druh::Cislo) Syntaxe();
                    s.Presnost = n;
                    s.Scale = StrToInt(T[i++].Text);
                } else if (ZnakovyTyp(s.Typ)) {
                    s.Delka = n;
                } else if (s.Typ == "time") {
                    s.Scale = n;
                } else {
                    s.Presnost = n;
                }
            }
            Sym(")");
        } else if (s.Typ == "time") {
            // The default is written out, so that "time" and "time(7)" give equal columns.
            s.Scale = 7;
        }
        // Same reason as for time: "numeric" and "numeric(18)" must compare equal.
        if (s.Typ == "numeric" && s.Presnost == 0) s.Presnost = 18;
        if (Je("IDENTITY")) {
            ++i;
            s.Identita = true;
            // The seed and the step are read over and not kept; the model numbers rows by adding
            // one to the table's last identity value.
            if (JeSym("(")) {
                ++i;
                while (!Konec() && !JeSym(")")) ++i;
                Sym(")");
            }
        }
        if (Je("NOT")) {
            ++i;
            Slovo("NULL");
            s.Nullable = false;
        } else if (Je("NULL")) {
            ++i;
        }
        // Comes after the NULL clause so that it wins: an identity column is not nullable whatever
        // the clause says.
        if (s.Identita) s.Nullable = false;
        return s;
    }
    // A column clause after its name; a default goes into `def` (name, text).
    void Sloupec(ModelTabulka& t, const std::string& jmeno, std::optional<std::pair<std::string, std::string>>& def) {
        // Adds the column to the table, but only hands a default back in def. The caller turns it
        // into a constraint with PridejDefault, which needs the column to be in the table already.
        if (t.Sloupec(jmeno))
            Chyba("Column names in each table must be unique. Column name '" + jmeno + "' in table '" + t.Jmeno +
                  "' is specified more than once.");
        // A computed column has only its expression, stored in the same form as a check, so that
        // Zavisle can find the columns it names. The type is recorded as int for each of them.
        if (Je("AS")) {
            ++i;
            ModelSloupec s;
            s.Jmeno = jmeno;
            s.Typ = "int";
            s.Pocitany = Vyraz();
            t.Sloupce.push_back(s);
            return;
        }
        ModelSloupec s = Typ(jmeno);
        if (Je("CONSTRAINT")) {
            ++i;
            std::string n = Jmeno();
            // After a column's type CONSTRAINT can introduce only a DEFAULT; other constraints are
            // read as separate items of the table.
            Slovo("DEFAULT");
            def = std::make_pair(n, Vyraz({"FOR"}));
        } else if (Je("DEFAULT")) {
            ++i;
            // A default without a name gets one made from table and column, for example
            // DF__T__a__auto, so it is the same on each run and can be named in a later DROP
            // CONSTRAINT.
            def = std::make_pair("DF__" + t.Jmeno + "__" + jmeno + "__auto", Vyraz({"FOR"}));
        }
        t.Sloupce.push_back(s);
    }
    // Adds a default for one column, whose text must already be in stored form. All checks come
    // before the new id and the entry, so a refused default leaves the catalog as it was.
    void PridejDefault(ModelTabulka& t, const std::string& jmeno, const std::string& text, const std::string& sloupec) {
        NoveJmeno(jmeno);
        if (!t.Sloupec(sloupec)) Chyba("Invalid column name '" + sloupec + "'.");
        // A column takes one default. Reading the first column name is sound because the kind is
        // tested before it: a default holds exactly one name, while a check's list is empty.
        for (const auto& o : Db().Omezeni)
            if (o.Druh == DruhOmezeni::Default && Stejne(o.Tabulka, t.Jmeno) && Stejne(o.Sloupce[0], sloupec))
                Chyba("Column already has a DEFAULT bound to it.");
        ModelOmezeni o;
        o.Id = Db().NoveId();
        o.Jmeno = jmeno;
        o.Druh = DruhOmezeni::Default;
        o.Tabulka = t.Jmeno;
        o.Sloupce = {sloupec};
        o.Text = text;
        Db().Omezeni.push_back(o);
    }
    // Adds a primary or unique key. An empty clustered means that the statement did not say, and
    // the choice is then made from what the table already has.
    void PridejKlic(ModelTabulka& t, const std::string& jmeno, bool primarni, std::vector<std::string> sloupce,
                    std::optional<bool> clustered) {
        NoveJmeno(jmeno);
        // The nullability test further down uses each looked-up column without asking whether it
        // was found, so this check has to come first.
        SloupceExistuji(t, sloupce);
        // A table can have one clustered index, and a key or a plain index may hold that place, so
        // both lists are searched.
        bool maClustered = false;
        for (const auto& o : Db().Omezeni) {
            if (!Stejne(o.Tabulka, t.Jmeno)) continue;
            if (primarni && o.Druh == DruhOmezeni::PrimaryKey)
                Chyba("Table '" + t.Jmeno + "' already has a primary key defined on it.");
            maClustered = maClustered || o.Clustered;
        }
        for (const auto& x : Db().Indexy) maClustered = maClustered || (Stejne(x.Tabulka, t.Jmeno) && x.Clustered);
        if (primarni)
            for (const auto& s : sloupce)
                if (t.Sloupec(s)->Nullable)
                    Chyba("Cannot define PRIMARY KEY constraint on nullable column in table '" + t.Jmeno + "'.");
        ModelOmezeni o;
        o.Id = Db().NoveId();
        o.Jmeno = jmeno;
        o.Druh = primarni ? DruhOmezeni::PrimaryKey : DruhOmezeni::Unique;
        o.Tabulka = t.Jmeno;
        o.Sloupce = std::move(sloupce);
        // Without a word in the statement a primary key is clustered if the place is free, and a
        // unique key is not. A primary key on a table that has a clustered index becomes
        // nonclustered without an error; the error below comes only when CLUSTERED was written
        // out.
        o.Clustered = clustered.value_or(primarni && !maClustered);
        if (o.Clustered && maClustered)
            Chyba("Cannot create more than one clustered index on table '" + t.Jmeno + "'.");
        Db().Omezeni.push_back(o);
    }
    // The list of columns stays empty: which columns a check uses is found by searching its text.
    // That works only while the text is in stored form, with each column in brackets.
    void PridejCheck(ModelTabulka& t, const std::string& jmeno, const std::string& text) {
        NoveJmeno(jmeno);
        ModelOmezeni o;
        o.Id = Db().NoveId();
        o.Jmeno = jmeno;
        o.Druh = DruhOmezeni::Check;
        o.Tabulka = t.Jmeno;
        o.Text = text;
        Db().Omezeni.push_back(o);
    }
    // Adds a foreign key. The referenced table may be the same as t, even while CREATE TABLE is
    // still reading it, because the table is in the list by then. The pointer to it stays valid,
    // since only the list of constraints grows here.
    void PridejCiziKlic(ModelTabulka& t, const std::string& jmeno, std::vector<std::string> vlastni,
                        const std::string& cizi, std::vector<std::string> ciziSloupce) {
        NoveJmeno(jmeno);
        SloupceExistuji(t, vlastni);
        ModelTabulka* c = Db().Tabulka(cizi);
        if (!c) Chyba("Foreign key '" + jmeno + "' references invalid table '" + cizi + "'.");
        // Turns a list of columns into a set of upper-case names, so that neither order nor case
        // counts when looking for the referenced key: a reference to (b, a) matches a key on (A,
        // B).
        const auto mnozina = [](const std::vector<std::string>& v) {
            std::set<std::string> m;
            for (const auto& s : v) m.insert(UpperCase(s));
            return m;
        };
        const bool klic = std::any_of(Db().Omezeni.begin(), Db().Omezeni.end(), [&](const ModelOmezeni& o) {
            return (o.Druh == DruhOmezeni::PrimaryKey || o.Druh == DruhOmezeni::Unique) && Stejne(o.Tabulka, c->Jmeno) &&
                   mnozina(o.Sloupce) == mnozina(ciziSloupce);
        });
        if (!klic)
            Chyba("There are no primary or candidate keys in the referenced table '" + c->Jmeno +
                  "' that match the referencing column list in the foreign key '" + jmeno + "'.");
        // Both ends of a foreign key are of one data type (Msg 1778), length and scale (Msg 1753).
        for (size_t k = 0; k < vlastni.size() && k < ciziSloupce.size(); ++k) {
            const ModelSloupec& a = *t.Sloupec(vlastni[k]);
            const ModelSloupec* b = c->Sloupec(ciziSloupce[k]);
            if (!b) Chyba("Column name '" + ciziSloupce[k] + "' does not exist in the target table or view.");
            // From here on the columns are compared in pairs by position: the first own column
            // with the first referenced one, and so on. Their nullability may differ.
            const std::string popis = "'" + c->Jmeno + "." + b->Jmeno + "'";
            if (a.Typ != b->Typ)
                Chyba("Column " + popis + " is not the same data type as referencing column '" + t.Jmeno + "." + a.Jmeno +
                      "' in foreign key '" + jmeno + "'.");
            if (a.Delka != b->Delka || a.Presnost != b->Presnost || a.Scale != b->Scale)
                Chyba("Column " + popis + " is not the same length or scale as referencing column '" + t.Jmeno + "." +
                      a.Jmeno + "' in foreign key '" + jmeno +
                      "'. Columns participating in a foreign key relationship must be defined with the same length and scale.");
        }
        ModelOmezeni o;
        o.Id = Db().NoveId();
        o.Jmeno = jmeno;
        o.Druh = DruhOmezeni::ForeignKey;
        o.Tabulka = t.Jmeno;
        o.Sloupce = std::move(vlastni);
        // Stored as the referenced table spells its own name, not as the statement wrote it.
        o.CiziTabulka = c->Jmeno;
        o.CiziSloupce = std::move(ciziSloupce);
        Db().Omezeni.push_back(o);
    }
    // A table constraint after CONSTRAINT name.
    void Omezeni(ModelTabulka& t, const std::string& jmeno) {
        // Reads the constraint's body and passes it to the method that adds it. The cursor has to
        // stand on the kind, with the name already read.
        if (Je("PRIMARY")) {
            ++i;
            Slovo("KEY");
            // Taken into a variable first because the word stands before the column list. As two
            // calls in one argument list they could run in either order, and each moves the
            // cursor.
            std::optional<bool> c = Clustered();
            PridejKlic(t, jmeno, true, SeznamJmen(), c);
        } else if (Je("UNIQUE")) {
            ++i;
            std::optional<bool> c = Clustered();
            PridejKlic(t, jmeno, false, SeznamJmen(), c);
        } else if (Je("CHECK")) {
            ++i;
            PridejCheck(t, jmeno, VyrazVZavorkach());
        } else if (Je("DEFAULT")) {
            ++i;
            // FOR is given as a stop word, or the expression would run on into it and the column
            // name.
            const std::string text = Vyraz({"FOR"});
            Slovo("FOR");
            PridejDefault(t, jmeno, text, Jmeno());
        } else if (Je("FOREIGN")) {
            ++i;
            Slovo("KEY");
            std::vector<std::string> vlastni = SeznamJmen();
            Slovo("REFERENCES");
            const std::string cizi = JmenoObjektu();
            PridejCiziKlic(t, jmeno, std::move(vlastni), cizi, SeznamJmen());
        } else {
            Syntaxe();
        }
    }
    // Three results: true, false, or nothing when neither word stands there. A key then chooses by
    // the state of the table, while CREATE INDEX takes nonclustered.
    std::optional<bool> Clustered() {
        if (Je("CLUSTERED")) {
            ++i;
            return true;
        }
        if (Je("NONCLUSTERED")) {
            ++i;
            return false;
        }
        return std::nullopt;
    }

    // ---- what uses a column ----
    enum class Zavislost { Default, Check, PrimaryKey, Unique, CiziKlic, Index, Pocitany };
    // An object that uses a column, with the kind that decides in DovoliZmenu whether the column
    // may change. For a computed column the name is that of the column itself.
    struct Zavisly {
        std::string Jmeno;
        Zavislost Druh;
    };
    static bool MaSloupec(const std::vector<std::string>& sloupce, const std::string& sloupec) {
        return std::any_of(sloupce.begin(), sloupce.end(), [&](const std::string& s) { return Stejne(s, sloupec); });
    }
    static bool PouzivaSloupec(const std::string& ulozeny, const std::string& sloupec) {
        // Finds the name in a stored expression with its brackets, so looking for "a" does not
        // match "[ab]". Both sides are upper-cased, so case does not count.
        return UpperCase(ulozeny).find("[" + UpperCase(sloupec) + "]") != std::string::npos;
    }
    // The objects that use the column: constraints and indexes of its table,
    // foreign keys that reference it, computed columns that name it.
    std::vector<Zavisly> Zavisle(const ModelTabulka& t, const std::string& sloupec) {
        std::vector<Zavisly> z;
        for (const auto& o : Db().Omezeni) {
            const bool mojeTabulka = Stejne(o.Tabulka, t.Jmeno);
            if (mojeTabulka && o.Druh == DruhOmezeni::Check && PouzivaSloupec(o.Text, sloupec))
                z.push_back({o.Jmeno, Zavislost::Check});
            // A foreign key can use the column on its own side, on the referenced side or, when
            // the table refers to itself, on both. The else makes sure that such a key is listed
            // once.
            if (mojeTabulka && o.Druh != DruhOmezeni::Check && MaSloupec(o.Sloupce, sloupec))
                z.push_back({o.Jmeno, o.Druh == DruhOmezeni::Default      ? Zavislost::Default
                                      : o.Druh == DruhOmezeni::PrimaryKey ? Zavislost::PrimaryKey
                                      : o.Druh == DruhOmezeni::Unique     ? Zavislost::Unique
                                                                          : Zavislost::CiziKlic});
            else if (o.Druh == DruhOmezeni::ForeignKey && Stejne(o.CiziTabulka, t.Jmeno) && MaSloupec(o.CiziSloupce, sloupec))
                z.push_back({o.Jmeno, Zavislost::CiziKlic});
        }
        for (const auto& x : Db().Indexy)
            if (Stejne(x.Tabulka, t.Jmeno) && MaSloupec(x.Sloupce, sloupec)) z.push_back({x.Jmeno, Zavislost::Index});
        // A computed column is not counted as depending on itself, so it can be dropped when
        // nothing else uses it.
        for (const auto& s : t.Sloupce)
            if (!s.Pocitany.empty() && !Stejne(s.Jmeno, sloupec) && PouzivaSloupec(s.Pocitany, sloupec))
                z.push_back({s.Jmeno, Zavislost::Pocitany});
        // The order is constraints, then indexes, then computed columns. DROP COLUMN names the
        // first entry in its message, so the order decides which one is reported.
        return z;
    }
    // ALTER TABLE ALTER COLUMN fails with Msg 5074 and 4922 while an object
    // depends on the column, with the exceptions SQL Server documents: a
    // DEFAULT lets the length, precision or scale change as long as the data
    // type stays; a CHECK or UNIQUE constraint lets the length of a
    // variable-length column change; an index lets a varchar, nvarchar or
    // varbinary column grow (not to MAX) with its type and nullability kept.
    // A PRIMARY KEY, a FOREIGN KEY at either end and a computed column let nothing change.
    static bool DovoliZmenu(Zavislost druh, const ModelSloupec& stary, const ModelSloupec& novy) {
        const bool typ = stary.Typ == novy.Typ;
        const bool promenna = novy.Typ == "varchar" || novy.Typ == "nvarchar" || novy.Typ == "varbinary";
        // True when nothing but the length of a variable-length column may differ. With a unique
        // key on varchar(50), a change to varchar(20) passes, but one that also changes the
        // nullability does not.
        const bool jenDelka = typ && promenna && stary.Nullable == novy.Nullable && stary.Presnost == novy.Presnost &&
                              stary.Scale == novy.Scale;
        switch (druh) {
            case Zavislost::Default: return typ;
            case Zavislost::Check:
            case Zavislost::Unique: return jenDelka;
            case Zavislost::Index:
                // With an index varchar(50) may become varchar(100) but not varchar(20). Both
                // tests for -1 are needed because MAX is stored as a negative number: as the new
                // type it would look like shrinking, and as the old one it would let every length
                // pass as growth.
                return jenDelka && novy.Delka != -1 && (stary.Delka == -1 ? false : novy.Delka >= stary.Delka);
            default: return false;
        }
    }
    // Two server messages in one text, divided by "\r". The argument co is the clause that failed,
    // such as "DROP COLUMN".
    [[noreturn]] static void ZavislyChyba(const std::string& objekt, const std::string& sloupec, const char* co) {
        Chyba("The object '" + objekt + "' is dependent on column '" + sloupec + "'.\rALTER TABLE " + co + " " + sloupec +
              " failed because one or more objects access this column.");
    }

    // ---- row values ----
    // A statement that checks NOT NULL: Msg 515.
    static void NotNull(const ModelTabulka& t, const ModelSloupec& s, const ModelHodnota& h, const char* co,
                        const std::string& db) {
        // An empty value stands for NULL. A computed column is left out because the model does not
        // work out its value, so its place in a row stays empty.
        if (!h && !s.Nullable && s.Pocitany.empty())
            Chyba("Cannot insert the value NULL into column '" + s.Jmeno + "', table '" + db + ".dbo." + t.Jmeno +
                  "'; column does not allow nulls. " + co + " fails.\rThe statement has been terminated.");
    }
    // A new column's values in the rows there are: the identity's next
    // numbers, the default of a NOT NULL column (a NULL column keeps NULL, as
    // ALTER TABLE ADD without WITH VALUES does), otherwise NULL.
    void HodnotyNovehoSloupce(ModelTabulka& t, const std::optional<std::pair<std::string, std::string>>& def) {
        // Works on the table's last column, so it has to be called right after that column was
        // added and before the rows have a value for it. It gives each row one more value, which
        // keeps rows and columns the same length.
        const ModelSloupec& s = t.Sloupce.back();
        ModelHodnota hodnota;
        // The default is converted to the column's type once and the result is used for all rows.
        if (def && !s.Nullable) hodnota = model::Preved(model::HodnotaDefaultu(def->second), "", s);
        for (auto& r : t.Radky) {
            // The counter goes up before it is used: with a last identity value of 0, three rows
            // get 1, 2 and 3, and the counter ends at 3.
            r.push_back(s.Identita ? ModelHodnota(std::to_string(++t.PosledniIdentita)) : hodnota);
            NotNull(t, s, r.back(), "ALTER TABLE", Db().Jmeno);
        }
    }

    // ---- ALTER TABLE ----
    void AlterTable() {
        // Reads the table name and then one action: ADD, ALTER COLUMN, DROP, switching a
        // constraint, or switching a trigger. Each action returns on its own, so reaching the end
        // means that an unknown word stood there.
        ModelTabulka& t = Tabulka(JmenoObjektu());
        if (Je("ADD")) {
            ++i;
            if (Je("CONSTRAINT")) {
                ++i;
                const std::string jmeno = Jmeno();
                Omezeni(t, jmeno);
                return;
            }
            const std::string jmeno = Jmeno();
            std::optional<std::pair<std::string, std::string>> def;
            // Must be worked out before the new column is added, or a new identity column would
            // count as one that was there before.
            const bool maIdentitu = std::any_of(t.Sloupce.begin(), t.Sloupce.end(), [](const ModelSloupec& s) { return s.Identita; });
            Sloupec(t, jmeno, def);
            const ModelSloupec& s = t.Sloupce.back();
            // Msg 2744: one identity column per table.
            if (s.Identita && maIdentitu) {
                t.Sloupce.pop_back();
                Chyba("Multiple identity columns specified for table '" + t.Jmeno +
                      "'. Only one identity column per table is allowed.");
            }
            // Existing rows would have nothing to put into such a column. The test uses the row
            // count and not the list of rows, as a table can have rows whose values the model does
            // not hold.
            if (!s.Nullable && !s.Identita && s.Pocitany.empty() && !def && t.PocetRadku > 0) {
                // Copied because s refers to the column that the next line removes, and the
                // message still needs its name.
                const std::string n = s.Jmeno;
                t.Sloupce.pop_back();
                Chyba("ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT definition "
                      "specified, or the column being added is an identity or timestamp column, or alternatively if none "
                      "of the previous conditions are satisfied the table must be empty to allow addition of this column. "
                      "Column '" + n + "' cannot be added to non-empty table '" + t.Jmeno +
                      "' because it does not satisfy these conditions.");
            }
            try {
                HodnotyNovehoSloupce(t, def);
            } catch (...) {
                // Puts the table back as it was. The failure may come halfway through the rows, so
                // only those longer than the remaining columns lose their last value: with two
                // columns left, a row of three is cut and a row of two stays.
                t.Sloupce.pop_back();
                for (auto& r : t.Radky)
                    if (r.size() > t.Sloupce.size()) r.pop_back();
                throw;
            }
            // The default comes last because PridejDefault looks for its column in the table.
            if (def) PridejDefault(t, def->first, def->second, jmeno);
            return;
        }
        if (Je("ALTER")) {
            ++i;
            Slovo("COLUMN");
            const std::string jmeno = Jmeno();
            ModelSloupec* s = t.Sloupec(jmeno);
            if (!s) Chyba("Invalid column name '" + jmeno + "'.");
            if (!s->Pocitany.empty()) Chyba("Cannot alter column '" + jmeno + "' because it is 'COMPUTED'.");
            // ALTER COLUMN has no IDENTITY clause: the server answers with a syntax error.
            for (size_t k = i; k < T.size() && !ZacatekPrikazu(T[k]); ++k)
                if (JeSlovo(T[k], "IDENTITY")) Chyba("Incorrect syntax near the keyword 'IDENTITY'.");
            // The column is built under its existing name, so the spelling in the statement does
            // not rename it. The old column stays untouched until all checks have passed.
            ModelSloupec novy = Typ(s->Jmeno);
            // The identity property stays through any ALTER COLUMN, on an integer type only (Msg 2749).
            if (s->Identita) {
                // Typ saw no IDENTITY word, since the scan above refuses it, so the property has
                // to be carried over by hand.
                novy.Identita = true;
                const bool celociselny = novy.Typ == "int" || novy.Typ == "bigint" || novy.Typ == "smallint" ||
                                         novy.Typ == "tinyint" || ((novy.Typ == "numeric" || novy.Typ == "decimal") && novy.Scale == 0);
                if (!celociselny || novy.Nullable)
                    Chyba("Identity column '" + jmeno + "' must be of data type int, bigint, smallint, tinyint, or decimal "
                          "or numeric with a scale of 0, and constrained to be nonnullable.");
            }
            // Asked before any value is converted; one object that does not allow the change is
            // enough to refuse it.
            for (const Zavisly& z : Zavisle(t, jmeno))
                if (!DovoliZmenu(z.Druh, *s, novy)) ZavislyChyba(z.Jmeno, jmeno, "ALTER COLUMN");
            // Each value converted to the new type; a NULL where NULL is no
            // longer allowed fails the statement (Msg 515), as a value that
            // does not convert or fit does.
            const size_t k = static_cast<size_t>(s - t.Sloupce.data());
            // The converted values are collected first and written only when all rows have passed.
            // If the third row does not fit, the first two still hold their old values.
            std::vector<ModelHodnota> nove;
            for (const auto& r : t.Radky) {
                nove.push_back(model::Preved(r[k], s->Typ, novy));
                NotNull(t, novy, nove.back(), "UPDATE", Db().Jmeno);
            }
            for (size_t r = 0; r < nove.size(); ++r) t.Radky[r][k] = nove[r];
            *s = novy;
            return;
        }
        if (Je("DROP")) {
            ++i;
            if (Je("COLUMN")) {
                ++i;
                const std::string jmeno = Jmeno();
                auto it = std::find_if(t.Sloupce.begin(), t.Sloupce.end(), [&](const ModelSloupec& s) { return Stejne(s.Jmeno, jmeno); });
                if (it == t.Sloupce.end())
                    Chyba("ALTER TABLE DROP COLUMN failed because column '" + jmeno + "' does not exist in table '" + t.Jmeno + "'.");
                // DROP COLUMN fails with Msg 5074 and 4922 while any object uses the column.
                const std::vector<Zavisly> z = Zavisle(t, jmeno);
                if (!z.empty()) ZavislyChyba(z[0].Jmeno, jmeno, "DROP COLUMN");
                // The position is worked out while the iterator is still valid and used for the
                // rows before the column itself goes. Value k of a row belongs to column k, so
                // both must lose the same place.
                const auto k = it - t.Sloupce.begin();
                for (auto& r : t.Radky) r.erase(r.begin() + k);
                t.Sloupce.erase(it);
                return;
            }
            Slovo("CONSTRAINT");
            const std::string jmeno = Jmeno();
            auto& o = Db().Omezeni;
            // The name alone is not enough: the constraint has to belong to the table in the
            // statement.
            auto it = std::find_if(o.begin(), o.end(), [&](const ModelOmezeni& x) { return Stejne(x.Jmeno, jmeno) && Stejne(x.Tabulka, t.Jmeno); });
            if (it == o.end()) Chyba("'" + jmeno + "' is not a constraint.\rCould not drop constraint. See previous errors.");
            // A foreign key records the referenced table and columns but not which key it matched.
            // Any foreign key that points to this table therefore blocks dropping its primary and
            // unique keys, including one from the table itself.
            if (it->Druh == DruhOmezeni::PrimaryKey || it->Druh == DruhOmezeni::Unique)
                for (const auto& x : o)
                    if (x.Druh == DruhOmezeni::ForeignKey && Stejne(x.CiziTabulka, t.Jmeno))
                        Chyba("The constraint '" + jmeno + "' is being referenced by table '" + x.Tabulka +
                              "', foreign key constraint '" + x.Jmeno + "'.\rCould not drop constraint. See previous errors.");
            o.erase(it);
            return;
        }
        if (Je("WITH") || Je("NOCHECK") || Je("CHECK")) {
            bool zapnout = true;
            if (Je("WITH")) {
                ++i;
                if (Je("NOCHECK")) zapnout = false;
                ++i;
            }
            if (Je("NOCHECK")) {
                zapnout = false;
                ++i;
            } else {
                Slovo("CHECK");
            }
            Slovo("CONSTRAINT");
            const std::string jmeno = Jmeno();
            // Looked up by name in the whole database, then checked for table and kind. Only
            // checks and foreign keys can be switched; for a key or a default the constraint
            // counts as not existing.
            ModelOmezeni* o = Db().NajdiOmezeni(jmeno);
            if (!o || !Stejne(o->Tabulka, t.Jmeno) ||
                (o->Druh != DruhOmezeni::Check && o->Druh != DruhOmezeni::ForeignKey))
                Chyba("Constraint '" + jmeno + "' does not exist.");
            o->Vypnuto = !zapnout;
            return;
        }
        if (Je("ENABLE") || Je("DISABLE")) {
            // Read before the cursor moves on, since the word cannot be tested again afterwards.
            const bool zapnout = Je("ENABLE");
            ++i;
            Slovo("TRIGGER");
            const std::string jmeno = JmenoObjektu();
            ModelModul* m = Db().Modul(jmeno);
            if (!m || m->Druh != "TR" || !Stejne(m->Tabulka, t.Jmeno))
                Chyba("Cannot find the object \"" + jmeno + "\" because it does not exist or you do not have permissions.");
            m->Vypnuto = !zapnout;
            return;
        }
        Syntaxe();
    }

    // ---- CREATE TABLE / INDEX ----
    void CreateTable() {
        const std::string jmeno = JmenoObjektu();
        // The name is checked before the table is added; afterwards the table would collide with
        // itself.
        NoveJmeno(jmeno);
        ModelTabulka t;
        t.Id = Db().NoveId();
        t.Jmeno = jmeno;
        // The table enters the list empty, before its columns are read, so that a foreign key can
        // refer to the table being created. A constraint sees only the columns read so far and has
        // to come after those it names.
        Db().Tabulky.push_back(t);
        // Kept as a position because a reference into the list could be left dangling; the loop
        // takes a fresh one for each item.
        const size_t pozice = Db().Tabulky.size() - 1;
        try {
            Sym("(");
            std::vector<std::pair<std::string, std::pair<std::string, std::string>>> defaulty;
            while (true) {
                ModelTabulka& tab = Db().Tabulky[pozice];
                if (Je("CONSTRAINT")) {
                    ++i;
                    const std::string n = Jmeno();
                    Omezeni(tab, n);
                } else {
                    const std::string sloupec = Jmeno();
                    std::optional<std::pair<std::string, std::string>> def;
                    Sloupec(tab, sloupec, def);
                    // Added as soon as the column is in the table, so a name already in use fails
                    // the whole statement through the catch below.
                    if (def) PridejDefault(tab, def->first, def->second, sloupec);
                }
                if (JeSym(",")) {
                    ++i;
                    continue;
                }
                Sym(")");
                break;
            }
        } catch (...) {
            ModelDatabaze& db = Db();
            // Undoes the half-made table: first the constraints that were already added under its
            // name, then the table itself, and the error goes on to the caller. The ids that were
            // handed out are not returned.
            std::erase_if(db.Omezeni, [&](const ModelOmezeni& o) { return Stejne(o.Tabulka, jmeno); });
            db.Tabulky.erase(db.Tabulky.begin() + static_cast<std::ptrdiff_t>(pozice));
            throw;
        }
    }
    // Adds an index after checking its table, columns and name. The name may repeat on another
    // table's index, but must differ from the name of any constraint in the database.
    void CreateIndex(bool clustered) {
        const std::string jmeno = Jmeno();
        Slovo("ON");
        ModelTabulka& t = Tabulka(JmenoObjektu());
        std::vector<std::string> sloupce = SeznamJmen();
        SloupceExistuji(t, sloupce);
        if (Db().Index(t.Jmeno, jmeno) || Db().NajdiOmezeni(jmeno))
            Chyba("The operation failed because an index or statistics with name '" + jmeno +
                  "' already exists on table '" + t.Jmeno + "'.");
        // A key can be the clustered index too, so the constraints are searched as well as the
        // plain indexes.
        if (clustered) {
            for (const auto& o : Db().Omezeni)
                if (Stejne(o.Tabulka, t.Jmeno) && o.Clustered)
                    Chyba("Cannot create more than one clustered index on table '" + t.Jmeno +
                          "'. Drop the existing clustered index '" + o.Jmeno + "' before creating another.");
            for (const auto& x : Db().Indexy)
                if (Stejne(x.Tabulka, t.Jmeno) && x.Clustered)
                    Chyba("Cannot create more than one clustered index on table '" + t.Jmeno +
                          "'. Drop the existing clustered index '" + x.Jmeno + "' before creating another.");
        }
        Db().Indexy.push_back({jmeno, t.Jmeno, sloupce, clustered});
    }

    // ---- procedures, functions, triggers: the whole batch ----
    bool ModulovyPrikaz() {
        // Decides by the first two tokens whether the batch defines a module. Returning false here
        // leaves the cursor at the start, so "CREATE TABLE" is then read by Prikaz as an ordinary
        // statement. The body of a module is not checked beyond being cut into tokens.
        if (T.size() < 3 || !(JeSlovo(T[0], "CREATE") || JeSlovo(T[0], "ALTER"))) return false;
        const bool alter = JeSlovo(T[0], "ALTER");
        std::string druh;
        if (JeSlovo(T[1], "PROC") || JeSlovo(T[1], "PROCEDURE")) druh = "P";
        else if (JeSlovo(T[1], "FUNCTION")) druh = "FN";
        else if (JeSlovo(T[1], "TRIGGER")) druh = "TR";
        else return false;
        i = 2;
        const auto [vlastnik, jmeno] = JmenoSVlastnikem();
        std::string tabulka;
        if (druh == "TR") {
            Slovo("ON");
            // Taken from the table found, so the trigger keeps the table's own spelling of its
            // name.
            tabulka = Tabulka(JmenoObjektu()).Jmeno;
        }
        // The server keeps a module's whole batch, comments before the CREATE
        // included, and keeps an ALTER as CREATE.
        std::string text = S;
        // Replaces the five letters of ALTER at the first token's offset. For "-- x", a line break
        // and "ALTER PROC p" the offset is 5, so the comment line stays, CREATE is put in, and the
        // text goes on from position 10 with " PROC p".
        if (alter) text = S.substr(0, T[0].Od) + "CREATE" + S.substr(T[0].Od + 5);
        ModelModul* m = Db().Modul(jmeno);
        if (alter) {
            // The kind has to match as well as the name: ALTER FUNCTION does not find a procedure.
            if (!m || m->Druh != druh || !Stejne(m->Vlastnik, vlastnik)) Chyba("Invalid object name '" + jmeno + "'.");
            // Only the text is replaced. The module keeps its id and its rights, and a trigger
            // that was switched off stays off.
            m->Text = text;
            return true;
        }
        NoveJmeno(jmeno);
        Db().Moduly.push_back({Db().NoveId(), jmeno, druh, tabulka, text, false, vlastnik});
        return true;
    }

    // TRAN or TRANSACTION after BEGIN, COMMIT and ROLLBACK.
    void Transakce(bool povinne) {
        // The word is required after BEGIN and may be left out after COMMIT and ROLLBACK.
        if (Je("TRAN") || Je("TRANSACTION")) ++i;
        else if (povinne) Syntaxe();
    }

    void Prikaz() {
        // Reads one statement, chosen by its first word, and runs it at once. This form of SET has
        // to be tested before the general one, which accepts nothing but XACT_ABORT.
        if (Je("SET") && i + 1 < T.size() && JeSlovo(T[i + 1], "IDENTITY_INSERT")) {
            i += 2;
            IdentityInsert();
            return;
        }
        if (Je("SET")) {
            ++i;
            Slovo("XACT_ABORT");
            if (!Je("ON") && !Je("OFF")) Syntaxe();
            // Kept in the model and not in the executor, so it holds for later batches too.
            // KatalogModel::Proved reads it when a batch fails.
            M.FXactAbort = Je("ON");
            ++i;
            return;
        }
        if (Je("BEGIN")) {
            ++i;
            Transakce(true);
            M.ZacniTransakci();
            return;
        }
        if (Je("COMMIT")) {
            ++i;
            Transakce(false);
            M.PotvrdTransakci();
            return;
        }
        if (Je("ROLLBACK")) {
            ++i;
            Transakce(false);
            M.VratTransakci();
            return;
        }
        if (Je("USE")) {
            ++i;
            const std::string db = Jmeno();
            M.FAktualni = M.Databaze(db).Jmeno;
            // Databases can differ in case sensitivity, so the way names are compared has to
            // switch along with the current database. The line before must run first, or the
            // setting would come from the old one.
            Kolace::Nastav(M.Aktualni().RozlisujeVelikost());
            return;
        }
        if (Je("EXEC") || Je("EXECUTE")) {
            ++i;
            // EXEC('...') runs the string as a batch of its own, with its own tokens and cursor
            // but on the same model, so a USE or a transaction inside it lasts. It also allows a
            // module to be created after other statements, since the inner text is tested by
            // ModulovyPrikaz anew.
            if (JeSym("(")) {
                ++i;
                if (Konec() || T[i].D != Druh::Retezec) Syntaxe();
                // The decoded value is needed, not the token's text: in it the doubled quotes are
                // single again, as the inner statement expects them.
                const std::string vnitrni = T[i++].Hodnota;
                Sym(")");
                ModelProvadec(M, vnitrni).Proved();
                return;
            }
            const std::string procedura = JmenoObjektu();
            if (!Stejne(procedura, "sp_rename")) Chyba("Could not find stored procedure '" + procedura + "'.");
            // sp_rename's arguments are N'...' literals or plain ones.
            std::vector<std::string> argumenty;
            // Takes string literals as long as they come. Prejmenuj then checks how many there
            // are.
            while (!Konec() && T[i].D == Druh::Retezec) {
                argumenty.push_back(T[i++].Hodnota);
                if (JeSym(",")) ++i;
            }
            Prejmenuj(argumenty);
            return;
        }
        if (Je("ALTER")) {
            ++i;
            Slovo("TABLE");
            AlterTable();
            return;
        }
        if (Je("CREATE")) {
            ++i;
            if (Je("TABLE")) {
                ++i;
                CreateTable();
                return;
            }
            if (Je("UNIQUE")) Chyba("The model keeps unique keys as constraints only.");
            std::optional<bool> c = Clustered();
            Slovo("INDEX");
            // Without CLUSTERED or NONCLUSTERED the index is nonclustered.
            CreateIndex(c.value_or(false));
            return;
        }
        if (Je("DROP")) {
            ++i;
            // The index is named by its table and its own name, as "table.index", because two
            // tables may have indexes of the same name.
            if (Je("INDEX")) {
                ++i;
                const std::string tabulka = Jmeno();
                Sym(".");
                const std::string jmeno = Jmeno();
                auto& x = Db().Indexy;
                auto it = std::find_if(x.begin(), x.end(), [&](const ModelIndex& k) { return Stejne(k.Tabulka, tabulka) && Stejne(k.Jmeno, jmeno); });
                if (it == x.end())
                    Chyba("Cannot drop the index '" + tabulka + "." + jmeno + "', because it does not exist or you do not have permission.");
                x.erase(it);
                return;
            }
            if (Je("TRIGGER")) {
                // DROP TRIGGER resolves [schema.]name in the schema given or the default
                // schema, whatever table the trigger is on; "tr" is not "tr x".
                ++i;
                const std::pair<std::string, std::string> nazev = JmenoSVlastnikem();
                const std::string& vlastnik = nazev.first;
                const std::string& jmeno = nazev.second;
                auto& m = Db().Moduly;
                auto it = std::find_if(m.begin(), m.end(), [&](const ModelModul& k) {
                    return k.Druh == "TR" && Stejne(k.Jmeno, jmeno) && Stejne(k.Vlastnik, vlastnik);
                });
                if (it == m.end())
                    Chyba("Cannot drop the trigger '" + (vlastnik == "dbo" ? jmeno : vlastnik + "." + jmeno) +
                          "', because it does not exist or you do not have permission.");
                m.erase(it);
                return;
            }
            if (Je("PROC") || Je("PROCEDURE") || Je("FUNCTION")) {
                // Read before the cursor moves off the word. PROC and PROCEDURE both mean the kind
                // "P".
                const std::string druh = Je("FUNCTION") ? "FN" : "P";
                ++i;
                const std::string jmeno = JmenoObjektu();
                auto& m = Db().Moduly;
                auto it = std::find_if(m.begin(), m.end(), [&](const ModelModul& k) { return k.Druh == druh && Stejne(k.Jmeno, jmeno); });
                if (it == m.end())
                    Chyba("Cannot drop the " + std::string(druh == "FN" ? "function" : "procedure") + " '" + jmeno +
                          "', because it does not exist or you do not have permission.");
                // Rights are tied to the object by name only, so they go with it; otherwise a new
                // module of that name would inherit them.
                std::erase_if(Db().Prava, [&](const ModelPravo& p) { return Stejne(p.Objekt, jmeno); });
                m.erase(it);
                return;
            }
            if (Je("TABLE")) {
                ++i;
                const std::string jmeno = JmenoObjektu();
                ModelTabulka& t = Tabulka(jmeno);
                // A copy, because t points into the list that the last erase below rearranges
                // while it is still comparing names.
                const std::string n = t.Jmeno;
                ModelDatabaze& db = Db();
                // DROP TABLE fails with Msg 3726 while another table's foreign key references it.
                for (const ModelOmezeni& o : db.Omezeni)
                    if (o.Druh == DruhOmezeni::ForeignKey && Stejne(o.CiziTabulka, n) && !Stejne(o.Tabulka, n))
                        Chyba("Could not drop object 'dbo." + n + "' because it is referenced by a FOREIGN KEY constraint.");
                std::erase_if(db.Prava, [&](const ModelPravo& p) { return Stejne(p.Objekt, n); });
                std::erase_if(db.Omezeni, [&](const ModelOmezeni& o) { return Stejne(o.Tabulka, n); });
                std::erase_if(db.Indexy, [&](const ModelIndex& o) { return Stejne(o.Tabulka, n); });
                // Takes only the triggers on this table; procedures and functions have no table
                // recorded and stay.
                std::erase_if(db.Moduly, [&](const ModelModul& o) { return Stejne(o.Tabulka, n); });
                std::erase_if(db.Tabulky, [&](const ModelTabulka& o) { return Stejne(o.Jmeno, n); });
                return;
            }
            Syntaxe();
        }
        if (Je("GRANT") || Je("DENY")) {
            Pravo();
            return;
        }
        if (Je("INSERT")) {
            ++i;
            if (Je("INTO")) ++i;
            Vloz();
            return;
        }
        if (Je("UPDATE")) {
            ++i;
            Uprav();
            return;
        }
        Syntaxe();
    }

    // GRANT or DENY permissions ON object TO principal [WITH GRANT OPTION].
    void Pravo() {
        const bool deny = Je("DENY");
        ++i;
        std::vector<std::string> prava;
        for (;;) {
            // Kept in upper case, as the replacement below compares permissions letter for letter.
            prava.push_back(UpperCase(Surove()));
            if (!JeSym(",")) break;
            ++i;
        }
        Slovo("ON");
        const std::string jmeno = JmenoObjektu();
        if (!Db().ExistujeObjekt(jmeno))
            Chyba("Cannot find the object '" + jmeno + "', because it does not exist or you do not have permission.");
        Slovo("TO");
        const std::string komu = Surove();
        std::string stav = deny ? "DENY" : "GRANT";
        if (!deny && Je("WITH")) {
            ++i;
            Slovo("GRANT");
            Slovo("OPTION");
            stav = "GRANT_WITH_GRANT_OPTION";
        }
        // ALL is spelled out for the kind of object: five permissions for a table, EXECUTE for a
        // procedure, EXECUTE and REFERENCES for any other module. It counts only when it stands
        // alone in the list.
        if (prava == std::vector<std::string>{"ALL"}) {
            const ModelModul* m = Db().Modul(jmeno);
            prava = !m ? std::vector<std::string>{"SELECT", "INSERT", "UPDATE", "DELETE", "REFERENCES"}
                    : m->Druh == "P" ? std::vector<std::string>{"EXECUTE"}
                                     : std::vector<std::string>{"EXECUTE", "REFERENCES"};
        }
        for (const std::string& p : prava) {
            // The old entry goes before the new one is added, so an object, permission and
            // principal have one state at a time: DENY SELECT after GRANT SELECT leaves a single
            // entry, DENY.
            std::erase_if(Db().Prava, [&](const ModelPravo& x) {
                return Stejne(x.Objekt, jmeno) && x.Pravo == p && Stejne(x.Komu, komu);
            });
            Db().Prava.push_back({jmeno, p, komu, stav});
        }
    }

    // SET IDENTITY_INSERT table ON|OFF: on for one table of the session at a
    // time (Msg 8107), and only for a table with an identity column (Msg 8106).
    void IdentityInsert() {
        // All conditions are checked before the flag changes. Turning it on again for the table
        // that already has it is allowed, as the search passes over the table itself.
        ModelTabulka& t = Tabulka(JmenoObjektu());
        if (!Je("ON") && !Je("OFF")) Syntaxe();
        const bool zapnout = Je("ON");
        ++i;
        if (std::none_of(t.Sloupce.begin(), t.Sloupce.end(), [](const ModelSloupec& s) { return s.Identita; }))
            Chyba("Table '" + t.Jmeno + "' does not have the identity property. Cannot perform SET operation.");
        if (zapnout)
            for (const ModelTabulka& x : Db().Tabulky)
                if (x.IdentityInsert && &x != &t)
                    Chyba("IDENTITY_INSERT is already ON for table '" + Db().Jmeno + ".dbo." + x.Jmeno +
                          "'. Cannot perform SET operation for table '" + t.Jmeno + "'.");
        t.IdentityInsert = zapnout;
    }

    // The values of one row, each from its expression [a, b) or from
    // another row's value of a given type.
    struct Zdroj {
        // Empty for NULL. Together with the type it lets the same conversion serve constants and
        // values copied from another table.
        ModelHodnota Hodnota;
        std::string Typ;  // "" a number constant, "nvarchar" a string constant, else the source column's type
    };
    // A row of table t from the given values of the listed columns; the rest
    // get the identity's next number, their default or NULL.
    std::vector<ModelHodnota> NovyRadek(ModelTabulka& t, const std::vector<size_t>& sloupce, const std::vector<Zdroj>& zdroje) {
        // The two lists run in parallel: value k goes into column sloupce[k], and Vloz has checked
        // that they are equally long. The row is only returned; of the table itself nothing but
        // the identity counter changes here.
        std::vector<ModelHodnota> r(t.Sloupce.size());
        // Tells a column that was given NULL from one that was not given. Only the latter gets its
        // default: with a default of 5, an explicit NULL stays NULL.
        std::vector<bool> dany(t.Sloupce.size(), false);
        for (size_t k = 0; k < sloupce.size(); ++k) {
            const ModelSloupec& s = t.Sloupce[sloupce[k]];
            r[sloupce[k]] = model::Preved(zdroje[k].Hodnota, zdroje[k].Typ, s);
            dany[sloupce[k]] = true;
            // An explicit identity value can raise the counter but not lower it. With a last value
            // of 5, inserting 9 makes the next number 10, while inserting 3 leaves it at 6.
            if (s.Identita && r[sloupce[k]])
                t.PosledniIdentita = std::max<int64_t>(t.PosledniIdentita, StrToInt64(*r[sloupce[k]]));
        }
        for (size_t k = 0; k < t.Sloupce.size(); ++k) {
            const ModelSloupec& s = t.Sloupce[k];
            if (!dany[k] && s.Identita) r[k] = std::to_string(++t.PosledniIdentita);
            if (!dany[k] && !s.Identita && s.Pocitany.empty())
                for (const ModelOmezeni& o : Db().Omezeni)
                    if (o.Druh == DruhOmezeni::Default && Stejne(o.Tabulka, t.Jmeno) && Stejne(o.Sloupce[0], s.Jmeno))
                        r[k] = model::Preved(model::HodnotaDefaultu(o.Text), "", s);
            // Tests all columns, after the defaults, so a column left out fails only when neither
            // an identity number nor a default has filled it.
            NotNull(t, s, r[k], "INSERT", Db().Jmeno);
        }
        return r;
    }

    // INSERT [INTO] table [(columns)] VALUES (...)[, (...)] | SELECT columns FROM table.
    void Vloz() {
        // Works in three steps: find the target columns, collect the source rows, then build and
        // add the new rows. The table's own error text for a missing target differs here from that
        // of Tabulka.
        const std::string jmeno = JmenoObjektu();
        ModelTabulka* t = Db().Tabulka(jmeno);
        if (!t) Chyba("Invalid object name '" + jmeno + "'.");
        std::vector<size_t> sloupce;
        if (JeSym("(")) {
            for (const std::string& s : SeznamJmen()) {
                ModelSloupec* c = t->Sloupec(s);
                if (!c) Chyba("Invalid column name '" + s + "'.");
                sloupce.push_back(static_cast<size_t>(c - t->Sloupce.data()));
            }
        } else {
            // Without a column list the values go to all columns in table order, except computed
            // ones, and identity columns take part only while IDENTITY_INSERT is on.
            for (size_t k = 0; k < t->Sloupce.size(); ++k)
                if (t->Sloupce[k].Pocitany.empty() && (!t->Sloupce[k].Identita || t->IdentityInsert)) sloupce.push_back(k);
        }
        const bool identita = std::any_of(sloupce.begin(), sloupce.end(), [&](size_t k) { return t->Sloupce[k].Identita; });
        // Msg 544 and 545: an identity value is given exactly when IDENTITY_INSERT is ON.
        if (identita && !t->IdentityInsert)
            Chyba("Cannot insert explicit value for identity column in table '" + t->Jmeno +
                  "' when IDENTITY_INSERT is set to OFF.");
        if (!identita && t->IdentityInsert)
            Chyba("Explicit value must be specified for identity column in table '" + t->Jmeno +
                  "' either when IDENTITY_INSERT is set to ON or when a replication user is inserting into a NOT FOR "
                  "REPLICATION identity column.");
        std::vector<std::vector<Zdroj>> radky;
        int bezHodnot = 0;  // rows copied from a table whose values the model does not know
        if (Je("SELECT")) {
            ++i;
            // Each item a column of the source or a constant.
            std::vector<std::pair<std::string, Zdroj>> vybrane;
            for (;;) {
                const size_t b = KonecVyrazu({"FROM"});
                if (b == i) Syntaxe();
                // A single name is a column of the source; anything else has to be a constant and
                // is stored with an empty column name, by which the loop below tells the two
                // apart. The source table is not known yet, as FROM follows the list.
                if (b == i + 1 && T[i].D == Druh::Jmeno) vybrane.push_back({T[i].Hodnota, {}});
                else vybrane.push_back({"", {model::HodnotaVyrazu(T, i, b), model::JeTextovaKonstanta(T, i, b) ? "nvarchar" : ""}});
                i = b;
                if (!JeSym(",")) break;
                ++i;
            }
            Slovo("FROM");
            ModelTabulka& z = Tabulka(JmenoObjektu());
            // For each item the position of its column in the source, or nothing for a constant.
            std::vector<std::optional<size_t>> k;
            for (const auto& [s, konstanta] : vybrane) {
                if (s.empty()) {
                    k.push_back(std::nullopt);
                    continue;
                }
                ModelSloupec* c = z.Sloupec(s);
                if (!c) Chyba("Invalid column name '" + s + "'.");
                k.push_back(static_cast<size_t>(c - z.Sloupce.data()));
            }
            if (k.size() != sloupce.size())
                Chyba("The select list for the INSERT statement contains " + std::string(k.size() < sloupce.size() ? "fewer" : "more") +
                      " items than the insert list. The number of SELECT values must match the number of INSERT columns.");
            // The row count can be higher than the number of rows held. With a count of 5 and no
            // rows held, five rows are copied as a number only.
            bezHodnot = z.PocetRadku - static_cast<int>(z.Radky.size());
            // The source rows are copied out before the target changes, so inserting from a table
            // into itself reads only the rows it had before.
            for (const auto& r : z.Radky) {
                std::vector<Zdroj> v;
                for (size_t x = 0; x < k.size(); ++x)
                    v.push_back(k[x] ? Zdroj{r[*k[x]], z.Sloupce[*k[x]].Typ} : vybrane[x].second);
                radky.push_back(std::move(v));
            }
        } else {
            Slovo("VALUES");
            for (;;) {
                Sym("(");
                std::vector<Zdroj> v;
                for (;;) {
                    // With no stop words the value ends at its comma or at the parenthesis that
                    // closes the row; commas inside a function call do not count.
                    const size_t b = KonecVyrazu();
                    if (b == i) Syntaxe();
                    v.push_back({model::HodnotaVyrazu(T, i, b), model::JeTextovaKonstanta(T, i, b) ? "nvarchar" : ""});
                    i = b;
                    if (!JeSym(",")) break;
                    ++i;
                }
                Sym(")");
                // Each row is checked by itself, as the rows of one VALUES clause may differ in
                // length.
                if (v.size() != sloupce.size())
                    Chyba("There are " + std::string(v.size() < sloupce.size() ? "fewer" : "more") +
                          " columns in the INSERT statement than values specified in the VALUES clause. The number of "
                          "values in the VALUES clause must match the number of columns specified in the INSERT statement.");
                radky.push_back(std::move(v));
                if (!JeSym(",")) break;
                ++i;
            }
        }
        // All rows or none: the statement fails as a whole.
        const bool hodnoty = t->MaHodnoty() && bezHodnot == 0;
        const int64_t identitaPred = t->PosledniIdentita;
        std::vector<std::vector<ModelHodnota>> nove;
        try {
            // The rows are built even when their values will not be kept, because a value that
            // does not convert or a forbidden NULL must still fail the statement.
            for (const auto& r : radky) nove.push_back(NovyRadek(*t, sloupce, r));
        } catch (...) {
            // The rows built before the failing one have already moved the counter on, so it is
            // put back to its value before the statement.
            t->PosledniIdentita = identitaPred;
            throw;
        }
        t->PocetRadku += static_cast<int>(radky.size()) + bezHodnot;
        if (hodnoty) t->Radky.insert(t->Radky.end(), nove.begin(), nove.end());
    }

    // UPDATE table SET column=constant[, ...] [WHERE column IS NULL].
    void Uprav() {
        ModelTabulka& t = Tabulka(JmenoObjektu());
        Slovo("SET");
        // Each change is a column position with the constant to put there; the constant is read
        // once and converted again for each row.
        std::vector<std::pair<size_t, Zdroj>> zmeny;
        for (;;) {
            const std::string jmeno = Jmeno();
            ModelSloupec* s = t.Sloupec(jmeno);
            if (!s) Chyba("Invalid column name '" + jmeno + "'.");
            Sym("=");
            const size_t b = KonecVyrazu({"WHERE"});
            if (b == i) Syntaxe();
            zmeny.push_back({static_cast<size_t>(s - t.Sloupce.data()),
                             {model::HodnotaVyrazu(T, i, b), model::JeTextovaKonstanta(T, i, b) ? "nvarchar" : ""}});
            i = b;
            if (!JeSym(",")) break;
            ++i;
        }
        // The one supported condition: when set, only rows with NULL in this column are changed,
        // and when empty all rows are.
        std::optional<size_t> jenNull;
        if (Je("WHERE")) {
            ++i;
            ModelSloupec* s = t.Sloupec(Jmeno());
            if (!s) Syntaxe();
            Slovo("IS");
            Slovo("NULL");
            jenNull = static_cast<size_t>(s - t.Sloupce.data());
        }
        // The changes are made on a copy, which replaces the rows only at the end, so a failure in
        // any row leaves the table as it was.
        std::vector<std::vector<ModelHodnota>> radky = t.Radky;
        for (auto& r : radky) {
            // Tested once per row, before any of its values change. That lets "SET a=0 WHERE a IS
            // NULL" fill the very column it asks about.
            if (jenNull && r[*jenNull]) continue;
            for (const auto& [k, zdroj] : zmeny) {
                r[k] = model::Preved(zdroj.Hodnota, zdroj.Typ, t.Sloupce[k]);
                NotNull(t, t.Sloupce[k], r[k], "UPDATE", Db().Jmeno);
            }
        }
        t.Radky = std::move(radky);
    }

    void Prejmenuj(const std::vector<std::string>& argumenty) {
        // The arguments are the old name, the new name and the kind of object; the kind chooses
        // between a table and an index.
        if (argumenty.size() == 3 && Stejne(argumenty[2], "OBJECT")) {
            PrejmenujTabulku(argumenty);
            return;
        }
        if (argumenty.size() != 3 || !Stejne(argumenty[2], "INDEX"))
            Chyba("The model renames only indexes and tables.");
        // The old name is cut into tokens, so "[T].[ix]" and "T.ix" mean the same. The new name is
        // used as it stands: brackets written in it would become part of the name.
        const std::vector<Token> cast = Tokeny(argumenty[0]);
        if (cast.size() != 3 || !JeSymbol(cast[1], "."))
            Chyba("Either the parameter @objname is ambiguous or the claimed @objtype (INDEX) is wrong.");
        ModelIndex* x = Db().Index(cast[0].Hodnota, cast[2].Hodnota);
        if (!x) Chyba("Either the parameter @objname is ambiguous or the claimed @objtype (INDEX) is wrong.");
        // Only indexes of the same table can clash.
        if (Db().Index(x->Tabulka, argumenty[1]))
            Chyba("Error: The new name '" + argumenty[1] + "' is already in use as a INDEX name and would cause a duplicate that is not permitted.");
        x->Jmeno = argumenty[1];
    }

    // A table renamed keeps its columns, rows, constraints, indexes,
    // triggers and rights: they belong to the object, not to its name.
    void PrejmenujTabulku(const std::vector<std::string>& argumenty) {
        const std::vector<Token> cast = Tokeny(argumenty[0]);
        // The last token is the table's name, whether or not an owner stands before it: "dbo.T"
        // and "T" find the same table.
        if (cast.empty() || cast.back().D != Druh::Jmeno)
            Chyba("Either the parameter @objname is ambiguous or the claimed @objtype (OBJECT) is wrong.");
        ModelTabulka* t = Db().Tabulka(cast.back().Hodnota);
        if (!t) Chyba("Either the parameter @objname is ambiguous or the claimed @objtype (OBJECT) is wrong.");
        // A copy, because the comparisons below need the old name to the end.
        const std::string stare = t->Jmeno;
        const std::string nove = argumenty[1];
        NoveJmeno(nove);
        ModelDatabaze& db = Db();
        // Other objects refer to the table by name, so each reference has to be changed. Both ends
        // of a foreign key are tested separately, since a key of the table to itself has the name
        // in both. The text of a trigger is left as written.
        for (ModelOmezeni& o : db.Omezeni) {
            if (Stejne(o.Tabulka, stare)) o.Tabulka = nove;
            if (Stejne(o.CiziTabulka, stare)) o.CiziTabulka = nove;
        }
        for (ModelIndex& x : db.Indexy)
            if (Stejne(x.Tabulka, stare)) x.Tabulka = nove;
        for (ModelModul& m : db.Moduly)
            if (Stejne(m.Tabulka, stare)) m.Tabulka = nove;
        for (ModelPravo& p : db.Prava)
            if (Stejne(p.Objekt, stare)) p.Objekt = nove;
        // Taken out and put back, so that the look-up by name, which follows
        // the list's size, finds it under the new name.
        const auto pozice = db.Tabulky.begin() + (t - db.Tabulky.data());
        ModelTabulka tabulka = std::move(*pozice);
        tabulka.Jmeno = nove;
        db.Tabulky.erase(pozice);
        // Called for its effect on the look-up, not for its result: it is made while the list is
        // one table shorter, so the push_back that follows changes the size again. Without it the
        // size would be the same before and after the rename, and the look-up would not notice the
        // new name.
        db.Tabulka(nove);
        db.Tabulky.push_back(std::move(tabulka));
    }
};

void KatalogModel::Proved(const std::string& batch) {
    // Counts every batch passed in, including one that fails or is taken over by an extension. The
    // inner text of EXEC does not count, as it goes straight to a new executor.
    ++PocetPrikazu;
    // The extension added last is asked first, and the first match handles the batch in place of
    // the model. Its action runs outside the try below, so an error from it does not roll anything
    // back.
    for (auto it = FRozsireni.rbegin(); it != FRozsireni.rend(); ++it)
        if (it->Shoda(batch)) {
            it->Akce(batch);
            return;
        }
    try {
        // Sets how names are compared, by the case rules of the current database, before the
        // executor reads its first name.
        Kolace k(Aktualni().RozlisujeVelikost());
        ModelProvadec(*this, batch).Proved();
    } catch (...) {
        // With XACT_ABORT on, an error undoes the open transaction. With it off, the transaction
        // stays open with the work of the earlier statements, and the caller decides. The error is
        // passed on in both cases.
        if (FXactAbort && FPocetTransakci > 0) VratTransakci();
        throw;
    }
}

}  // namespace plg::test
