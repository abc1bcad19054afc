#pragma once

// Base64 (RFC 4648 alphabet with padding) as the system's library codes it.

#include <optional>
#include <string>
#include <string_view>

namespace plg::platform {

class Base64 {
public:
    static constexpr const char* kServiceName = "Base64";
    virtual ~Base64() = default;
    virtual std::string Encode(std::string_view bytes) = 0;
    // Line breaks and spaces between the groups are allowed; anything else
    // that is not base64 gives nullopt.
    virtual std::optional<std::string> Decode(std::string_view text) = 0;
};

}  // namespace plg::platform
