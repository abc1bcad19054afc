#pragma once

// The case functions the long way: every code point decoded, mapped and
// written out again. The text helpers' ASCII paths must give exactly this.

#include <string>
#include <string_view>

#include "base/plgText.h"

namespace plg::test {

inline std::string ReferenceUpper(std::string_view text) {
    std::u32string s = Utf8ToUtf32(text);
    for (auto& c : s) c = CharUpper(c);
    return Utf32ToUtf8(s);
}

inline std::string ReferenceLower(std::string_view text) {
    std::u32string s = Utf8ToUtf32(text);
    for (auto& c : s) c = CharLower(c);
    return Utf32ToUtf8(s);
}

inline int ReferenceCompareText(std::string_view a, std::string_view b) {
    return CompareStr(ReferenceUpper(a), ReferenceUpper(b));
}

inline bool ReferenceStartsText(std::string_view prefix, std::string_view text) {
    const size_t n = CharLength(prefix);
    return ReferenceCompareText(CharLeft(text, n), prefix) == 0 && CharLength(text) >= n;
}

inline bool ReferenceEndsText(std::string_view suffix, std::string_view text) {
    const size_t n = CharLength(suffix), len = CharLength(text);
    return len >= n && ReferenceCompareText(CharMid(text, len - n), suffix) == 0;
}

}  // namespace plg::test
