#pragma once

// Base64 (RFC 4648 alphabet with padding) as the system's library codes it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace plg::platform {

class Base64 {
public:
    static constexpr const char* kServiceName = "Base64";
    virtual ~Base64() = default;
    virtual std::string Encode(std::string_view bytes) = 0;
    // One well-formed base64 text (see Base64DecodedSize) gives its bytes;
    // anything else gives nullopt, never a part of the bytes.
    virtual std::optional<std::string> Decode(std::string_view text) = 0;
};

// The number of bytes a text holds when it is one well-formed base64 text:
// groups of four characters of the alphabet, "=" only to pad the last group,
// no bits set past the last byte. Blanks (space, tab, CR, LF) may stand
// anywhere, as a base64Binary value may carry them. nullopt otherwise.
// Every implementation checks this first: the libraries underneath stop at
// the first character they do not know and keep what came before.
std::optional<size_t> Base64DecodedSize(std::string_view text);

inline bool IsBase64Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace plg::platform
