#pragma once

// UTF-8 text helpers. Texts are UTF-8 in std::string; "characters" are
// Unicode code points.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace plg {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
std::u32string Utf8ToUtf32(std::string_view text);
std::string Utf32ToUtf8(std::u32string_view text);
// Appends the UTF-8 form of cp to out.
void CodePointToUtf8(char32_t cp, std::string& out);
std::string CodePointToUtf8(char32_t cp);

// Number of code points.
size_t CharLength(std::string_view text);
// The first n code points (all of the text when shorter).
std::string CharLeft(std::string_view text, size_t n);
// Code points [start, start + count) counted from 0.
std::string CharMid(std::string_view text, size_t start, size_t count = std::string::npos);

// Delphi's Trim family: removes leading/trailing characters <= ' '.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// Trim's part of the text itself, for a caller that only reads it.
std::string_view TrimView(std::string_view text);

// Case mapping of Latin, Greek and Cyrillic letters (enough for the
// languages the plug-in speaks); other characters stay. The text functions
// below take ASCII byte by byte and decode only the rest, with the same
// result as mapping every decoded code point; the comparisons allocate
// nothing.
char32_t CharUpper(char32_t c);
char32_t CharLower(char32_t c);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// UpperCase(text) appended to `out`, into the buffer it already has.
void AppendUpperCase(std::string& out, std::string_view text);
// The byte-wise pieces of the case functions, for callers with a fast path of their own.
inline bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

namespace detail {
inline uint64_t Slovo(const char* p) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}
inline uint32_t Pulslovo(const char* p) {
    uint32_t x;
    std::memcpy(&x, p, 4);
    return x;
}
// The bytes of a text of at most eight as one word: from four bytes on its
// first and last four (overlapping), below that one by one. Texts of one
// length are equal exactly when their words are.
inline uint64_t KratkeSlovo(std::string_view t) {
    const size_t n = t.size();
    if (n >= 4) return Pulslovo(t.data()) | uint64_t{Pulslovo(t.data() + n - 4)} << 32;
    uint64_t w = 0;
    for (size_t i = 0; i < n; ++i) w = w << 8 | static_cast<unsigned char>(t[i]);
    return w;
}
// Eight ASCII bytes at a time: the bytes from `od` to `az` get their 0x20
// bit turned (upper or lower case). No sum carries into the next byte while
// every byte is below 0x80.
template <char Od, char Az>
uint64_t AsciiSlovo(uint64_t x) {
    constexpr uint64_t jednicky = 0x0101010101010101ull;
    const uint64_t mezi = (x + (0x80 - Od) * jednicky) & ~(x + (0x80 - Az - 1) * jednicky) & (0x80 * jednicky);
    return x ^ (mezi >> 2);
}
}  // namespace detail

// a == b for the short names the catalogue is full of, compared in place
// (first and last eight bytes overlapping) instead of through a library call.
inline bool SameBytes(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    if (n > 16) return std::memcmp(a.data(), b.data(), n) == 0;
    if (n >= 8)
        return ((detail::Slovo(a.data()) ^ detail::Slovo(b.data())) |
                (detail::Slovo(a.data() + n - 8) ^ detail::Slovo(b.data() + n - 8))) == 0;
    if (n >= 4)
        return ((detail::Pulslovo(a.data()) ^ detail::Pulslovo(b.data())) |
                (detail::Pulslovo(a.data() + n - 4) ^ detail::Pulslovo(b.data() + n - 4))) == 0;
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Whether `upper` is `text` with its ASCII letters upper-cased, byte for
// byte (any other byte as it is).
inline bool IsAsciiUpperOf(std::string_view text, std::string_view upper) {
    const size_t n = text.size();
    if (n != upper.size()) return false;
    if (n >= 8 && n <= 16) {
        const uint64_t a = detail::Slovo(text.data()), b = detail::Slovo(text.data() + n - 8);
        if (((a | b) & 0x8080808080808080ull) == 0)
            return ((detail::AsciiSlovo<'a', 'z'>(a) ^ detail::Slovo(upper.data())) |
                    (detail::AsciiSlovo<'a', 'z'>(b) ^ detail::Slovo(upper.data() + n - 8))) == 0;
    } else if (n >= 4 && n < 8) {
        // Both halves in one word: the first four bytes low, the last four high.
        const uint64_t a = detail::Pulslovo(text.data()) | uint64_t{detail::Pulslovo(text.data() + n - 4)} << 32;
        if ((a & 0x8080808080808080ull) == 0)
            return (detail::AsciiSlovo<'a', 'z'>(a) ^
                    (detail::Pulslovo(upper.data()) | uint64_t{detail::Pulslovo(upper.data() + n - 4)} << 32)) == 0;
    }
    size_t i = 0;
    if (n > 16) {
        // A word at a time (a constraint's name is often twice as long), the
        // last one overlapping; from a word with a byte above ASCII on, byte by byte.
        for (; i + 8 < n; i += 8) {
            const uint64_t a = detail::Slovo(text.data() + i);
            if (a & 0x8080808080808080ull) break;
            if (detail::AsciiSlovo<'a', 'z'>(a) != detail::Slovo(upper.data() + i)) return false;
        }
        if (i + 8 >= n) {
            const uint64_t a = detail::Slovo(text.data() + n - 8);
            if ((a & 0x8080808080808080ull) == 0)
                return detail::AsciiSlovo<'a', 'z'>(a) == detail::Slovo(upper.data() + n - 8);
        }
    }
    for (; i < n; ++i)
        if (AsciiUpper(text[i]) != upper[i]) return false;
    return true;
}

bool SameText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view text);
bool EndsText(std::string_view suffix, std::string_view text);
// Ordinal comparison of code points: <0, 0, >0.
int CompareStr(std::string_view a, std::string_view b);
// Case-insensitive comparison: <0, 0, >0.
int CompareText(std::string_view a, std::string_view b);

std::string StringReplaceAll(std::string_view text, std::string_view from, std::string_view to);
std::vector<std::string> Split(std::string_view text, std::string_view separator);
// Lines as a string list reads them: CR, LF and CR LF all end a line; a
// final line break does not add an empty line.
std::vector<std::string> SplitLines(std::string_view text);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

std::string IntToStr(int64_t value);
// Uppercase hexadecimal, at least `digits` digits.
std::string IntToHex(uint64_t value, int digits);

// Integer parsing like the host platform: optional blanks before, a sign,
// decimal digits or "$"/"0x" hexadecimal. Throws ConvertError
// "'<text>' is not a valid integer value".
int32_t StrToInt(std::string_view text);
int64_t StrToInt64(std::string_view text);
bool TryStrToInt(std::string_view text, int32_t& value);
bool TryStrToInt64(std::string_view text, int64_t& value);
int32_t StrToIntDef(std::string_view text, int32_t defaultValue);
// Floating point with "." or "," as decimal separator.
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text);

}  // namespace plg
