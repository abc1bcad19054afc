#pragma once

// UTF-8 text helpers. Texts are UTF-8 in std::string; "characters" are
// Unicode code points.

#include <cstdint>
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
