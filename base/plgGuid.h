#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plg {

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    std::array<uint8_t, 8> D4{};

    bool IsNull() const;
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", uppercase.
    std::string ToString() const;
    // Accepts the braced form (and the bare 36-character form); nullopt otherwise.
    static std::optional<TGUID> Parse(std::string_view text);
    bool operator==(const TGUID&) const = default;
};

}  // namespace plg
