#include "base/plgText.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "base/plgError.h"

namespace plg {

namespace {

// Decodes one code point at text[i], advancing i; malformed bytes become U+FFFD.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        // A stray continuation byte or an impossible lead byte is skipped alone.
        ++i;
        return 0xFFFD;
    }
    // The last byte of the sequence would be at i + extra, so this check keeps the loop below
    // within the text.
    if (i + extra >= text.size()) {
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Stops on the offending byte without consuming it: E2 41 42 gives U+FFFD, then "A"
            // and "B".
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    // An overlong form ("\xC1\x9B" for "["), a surrogate or a value past
    // U+10FFFF is no character: it must not turn into one a check looks for.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0xFFFD;
    return cp;
}

// Byte offset of character n, or the text's size when there are fewer. It agrees with CharLength
// for well-formed UTF-8, which CharLeft and CharMid expect.
size_t CodePointStart(std::string_view text, size_t n) {
    size_t i = 0;
    while (n > 0 && i < text.size()) {
        DecodeUtf8(text, i);
        --n;
    }
    return i;
}

}  // namespace

void CodePointToUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
        return;
    }
    char bytes[4];
    size_t n = 0;
    if (cp < 0x800) {
        bytes[n++] = static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));
        bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
        bytes[n++] = static_cast<char>(0xF0 | (cp >> 18));
        bytes[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    out.append(bytes, n);
}

std::string CodePointToUtf8(char32_t cp) {
    std::string out;
    CodePointToUtf8(cp, out);
    return out;
}

std::u32string Utf8ToUtf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out += DecodeUtf8(text, i);
    return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) CodePointToUtf8(c, out);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = DecodeUtf8(text, i);
        if (cp >= 0x10000) {
            // Beyond the 16-bit range a surrogate pair is needed: U+1F600 leaves 0xF600, whose
            // upper ten bits give D83D and lower ten DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        CodePointToUtf8(cp, out);
    }
    return out;
}

// Counts the bytes that start a character by leaving out continuation bytes, so nothing is
// decoded.
size_t CharLength(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string CharLeft(std::string_view text, size_t n) { return std::string(text.substr(0, CodePointStart(text, n))); }

// Start is counted from 0, and npos as count means up to the end. A start past the end gives an
// empty string.
std::string CharMid(std::string_view text, size_t start, size_t count) {
    const size_t from = CodePointStart(text, start);
    std::string_view rest = text.substr(from);
    if (count == std::string::npos) return std::string(rest);
    return std::string(rest.substr(0, CodePointStart(rest, count)));
}

// Removes control characters as well as spaces. The comparison is unsigned, or the bytes of
// accented letters would be negative and trimmed too.
std::string TrimLeft(std::string_view text) {
    size_t b = 0;
    while (b < text.size() && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text) {
    size_t e = text.size();
    while (e > 0 && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return std::string(text.substr(0, e));
}

std::string_view TrimView(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

// Maps one code point to one code point, so the length in characters stays the same; ß and other
// characters outside the ranges below are returned as they are.
char32_t CharUpper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0x80) return c;
    // The division sign U+00F7 sits among the letters and has no upper case.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // The pair rule below would turn the dotless i into U+0130, so it is handled first.
        if (c == 0x131) return 'I';
        if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
        // Most pairs here have the capital on the even code, but in these two stretches it is on
        // the odd one: č U+010D goes to U+010C, while ž U+017E goes to U+017D.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddPairs) return (c % 2 == 0) ? c - 1 : c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    // The final sigma U+03C2 is left alone, as the code 0x20 below it is not a letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

// Mirrors CharUpper with the same ranges; a change to one usually needs the other.
char32_t CharLower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0x80) return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    // Must come before the pair rule, which would take U+0178 to U+0179, a different letter.
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130) return 'i';
        if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddPairs) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

template <char (*Ascii)(char), char Od, char Az, char32_t (*Map)(char32_t)>
void AppendMapCase(std::string& out, std::string_view text) {
    // ASCII is mapped in place; from the first other byte on, code points.
    const size_t od = out.size();
    out.append(text);
    char* const cil = out.data() + od;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t x;
        std::memcpy(&x, text.data() + i, 8);
        if (x & 0x8080808080808080ull) break;
        x = detail::AsciiSlovo<Od, Az>(x);
        std::memcpy(cil + i, &x, 8);
    }
    if (i < text.size() && text.size() >= 8 && i + 8 > text.size()) {
        // The rest of an ASCII text as the last word, overlapping what is mapped.
        uint64_t x;
        std::memcpy(&x, text.data() + text.size() - 8, 8);
        if (!(x & 0x8080808080808080ull)) {
            x = detail::AsciiSlovo<Od, Az>(x);
            std::memcpy(cil + text.size() - 8, &x, 8);
            return;
        }
    }
    for (; i < text.size() && static_cast<unsigned char>(text[i]) < 0x80; ++i) cil[i] = Ascii(text[i]);
    if (i == text.size()) return;
    out.resize(od + i);
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += Ascii(text[i++]);
            continue;
        }
        CodePointToUtf8(Map(DecodeUtf8(text, i)), out);
    }
}

template <char (*Ascii)(char), char Od, char Az, char32_t (*Map)(char32_t)>
std::string MapCase(std::string_view text) {
    std::string out;
    AppendMapCase<Ascii, Od, Az, Map>(out, text);
    return out;
}

}  // namespace

std::string UpperCase(std::string_view text) { return MapCase<AsciiUpper, 'a', 'z', CharUpper>(text); }

void AppendUpperCase(std::string& out, std::string_view text) {
    AppendMapCase<AsciiUpper, 'a', 'z', CharUpper>(out, text);
}

std::string LowerCase(std::string_view text) { return MapCase<AsciiLower, 'A', 'Z', CharLower>(text); }

int CompareStr(std::string_view a, std::string_view b) {
    // UTF-8 byte order equals code point order.
    const int c = a.compare(b);
    // Reduced to -1, 0 or 1. The order is by code, not by a language's alphabet: "Z" comes before
    // "Č".
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareText(std::string_view a, std::string_view b) {
    // Code point order of the upper-cased texts is the byte order of their
    // UTF-8 forms, so neither text has to be written out.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x, y;
        if ((static_cast<unsigned char>(a[i]) | static_cast<unsigned char>(b[j])) < 0x80) {
            x = static_cast<unsigned char>(AsciiUpper(a[i++]));
            y = static_cast<unsigned char>(AsciiUpper(b[j++]));
        } else {
            x = CharUpper(DecodeUtf8(a, i));
            y = CharUpper(DecodeUtf8(b, j));
        }
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    return j < b.size() ? -1 : 0;
}

bool SameText(std::string_view a, std::string_view b) { return a == b || CompareText(a, b) == 0; }

namespace {

bool SameAsciiText(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

}  // namespace

bool StartsText(std::string_view prefix, std::string_view text) {
    if (IsAscii(prefix) && IsAscii(text))
        return text.size() >= prefix.size() && SameAsciiText(prefix, text.substr(0, prefix.size()));
    const size_t n = CharLength(prefix);
    return SameText(CharLeft(text, n), prefix) && CharLength(text) >= n;
}

bool EndsText(std::string_view suffix, std::string_view text) {
    if (IsAscii(suffix) && IsAscii(text))
        return text.size() >= suffix.size() && SameAsciiText(suffix, text.substr(text.size() - suffix.size()));
    const size_t n = CharLength(suffix), len = CharLength(text);
    if (len < n) return false;
    return SameText(CharMid(text, len - n), suffix);
}

std::string StringReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty search text would be found at the same position for ever.
    if (from.empty()) return std::string(text);
    std::string out;
    size_t pos = 0;
    while (true) {
        const size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        // Goes on after the match in the source, so inserted text is never searched again;
        // replacing an apostrophe by two therefore ends.
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

// Keeps empty parts and returns at least one: "a;;b;" gives "a", "", "b" and "". An empty
// separator gives the whole text.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (true) {
        const size_t hit = separator.empty() ? std::string_view::npos : text.find(separator, pos);
        if (hit == std::string_view::npos) {
            parts.emplace_back(text.substr(pos));
            return parts;
        }
        parts.emplace_back(text.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
}

// CR, LF and CR LF each end one line. A final line break adds no empty line, so "a\r\n\r\nb\n"
// gives "a", "" and "b", and an empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string IntToHex(uint64_t value, int digits) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The body runs once even for 0, which gives "0". The digit count is a minimum: 0xAB at 4
    // gives "00AB", and longer numbers are not cut.
    do {
        out.insert(out.begin(), hex[value & 0xF]);
        value >>= 4;
    } while (value);
    while (static_cast<int>(out.size()) < digits) out.insert(out.begin(), '0');
    return out;
}

bool TryStrToInt64(std::string_view text, int64_t& value) {
    value = 0;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // The sign and the prefix are taken off by hand, because from_chars accepts neither a plus, a
    // minus on an unsigned number, nor "0x".
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return false;
    uint64_t magnitude = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, magnitude, base);
    // The number must reach the end of the text, so trailing blanks fail although leading ones are
    // allowed.
    if (ec != std::errc() || ptr != last) return false;
    // Decimal texts must fit the signed range, with one more allowed below zero. Hexadecimal ones
    // may use all 64 bits: sixteen F digits give -1.
    if (base == 10) {
        if (!negative && magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
        if (negative && magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return false;
    }
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool TryStrToInt(std::string_view text, int32_t& value) {
    int64_t wide = 0;
    value = 0;
    if (!TryStrToInt64(text, wide)) return false;
    // "$FFFFFFFF" is taken as a bit pattern and gives -1, while "4294967295" is refused.
    if (wide < INT32_MIN || wide > INT32_MAX) {
        // Hexadecimal texts may name the full 32-bit pattern.
        if (wide >= 0 && wide <= static_cast<int64_t>(UINT32_MAX) && text.find_first_of("$xX") != std::string_view::npos) {
            value = static_cast<int32_t>(static_cast<uint32_t>(wide));
            return true;
        }
        return false;
    }
    value = static_cast<int32_t>(wide);
    return true;
}

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value)) throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

int64_t StrToInt64(std::string_view text) {
    int64_t value = 0;
    if (!TryStrToInt64(text, value)) throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

int32_t StrToIntDef(std::string_view text, int32_t defaultValue) {
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

bool TryStrToFloat(std::string_view text, double& value) {
    value = 0;
    std::string s = Trim(text);
    if (s.empty()) return false;
    // Comma and point both serve as the decimal mark, so "1,5" is 1.5. Grouped text such as
    // "1,234.5" gets two points and fails.
    for (auto& c : s)
        if (c == ',') c = '.';
    if (s[0] == '+') s.erase(0, 1);
    const char* first = s.data();
    const char* last = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    // Use value only after true: for "12abc" it already holds 12 when this returns false.
    return ec == std::errc() && ptr == last;
}

double StrToFloat(std::string_view text) {
    double value = 0;
    if (!TryStrToFloat(text, value)) throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

}  // namespace plg
