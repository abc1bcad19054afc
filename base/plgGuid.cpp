/*
 * Converts a GUID between its fields and its hexadecimal text. Parse checks the shape and every
 * character before it reads a number, and ToString writes the braced form that Parse accepts.
 */
#include "base/plgGuid.h"

#include "base/plgText.h"

namespace plg {

bool TGUID::IsNull() const { return *this == TGUID{}; }

std::string TGUID::ToString() const {
    std::string s = "{" + IntToHex(D1, 8) + "-" + IntToHex(D2, 4) + "-" + IntToHex(D3, 4) + "-";
    for (int i = 0; i < 8; ++i) {
        // The last eight bytes are split two and six, giving the groups of 4 and 12 digits.
        if (i == 2) s += "-";
        s += IntToHex(D4[static_cast<size_t>(i)], 2);
    }
    return s + "}";
}

std::optional<TGUID> TGUID::Parse(std::string_view text) {
    // The braces come off first, so the rest handles the 36-character form alone.
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}') return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36) return std::nullopt;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string digits;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Dashes must stand at these four positions and nowhere else.
        if (dash != (text[i] == '-')) return std::nullopt;
        if (!dash) {
            if (hex(text[i]) < 0) return std::nullopt;
            digits += text[i];
        }
    }
    auto read = [&](size_t from, size_t count) {
        uint64_t v = 0;
        for (size_t i = from; i < from + count; ++i) v = (v << 4) | static_cast<uint64_t>(hex(digits[i]));
        return v;
    };
    TGUID g;
    g.D1 = static_cast<uint32_t>(read(0, 8));
    g.D2 = static_cast<uint16_t>(read(8, 4));
    g.D3 = static_cast<uint16_t>(read(12, 4));
    // Two digits per byte from digit 16 on; D4[7] uses digits 30 and 31.
    for (size_t i = 0; i < 8; ++i) g.D4[i] = static_cast<uint8_t>(read(16 + 2 * i, 2));
    return g;
}

}  // namespace plg
