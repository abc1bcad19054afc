#pragma once

// The fonts installed on the screen device.

#include <string>

namespace plg::platform {

class Fonts {
public:
    static constexpr const char* kServiceName = "fonts";
    virtual ~Fonts() = default;

    // At least one font of that face name on the screen device.
    virtual bool FontExists(const std::string& faceName) = 0;
};

}  // namespace plg::platform
