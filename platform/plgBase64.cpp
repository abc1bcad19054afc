#include "platform/plgBase64.h"

namespace plg::platform {

namespace {

// The 6-bit value of a character of the alphabet, -1 for any other.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<size_t> Base64DecodedSize(std::string_view text) {
    size_t count = 0;  // characters of the alphabet and padding
    size_t pads = 0;
    int beforePad = 0;  // the value of the character before the padding
    for (char c : text) {
        if (IsBase64Blank(c)) continue;
        if (c == '=') {
            // Padding fills the third and fourth place of a group, nothing else.
            const size_t place = count % 4;
            if (pads == 0 && place != 2 && place != 3) return std::nullopt;
            if (pads > 0 && place != 3) return std::nullopt;
            ++pads;
            ++count;
            continue;
        }
        const int value = Sextet(c);
        if (value < 0 || pads > 0) return std::nullopt;
        beforePad = value;
        ++count;
    }
    if (count % 4 != 0) return std::nullopt;
    // "xx==" carries one byte in 12 bits, "xxx=" two in 18: the bits left over stay clear.
    if (pads == 2 && (beforePad & 0x0F) != 0) return std::nullopt;
    if (pads == 1 && (beforePad & 0x03) != 0) return std::nullopt;
    return count / 4 * 3 - pads;
}

}  // namespace plg::platform
