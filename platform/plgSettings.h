#pragma once

// Settings an administrator sets on a machine without rebuilding the
// plug-in (on Windows: the registry, the user's first, then the machine's).

#include <optional>
#include <string>

namespace plg::platform {

class Settings {
public:
    static constexpr const char* kServiceName = "settings";
    virtual ~Settings() = default;
    // The text value `name` under the key `key` (e.g. "PlugVorlenPlanPrace\\Preklady");
    // nullopt when it is not set.
    virtual std::optional<std::string> Read(const std::string& key, const std::string& name) = 0;
};

}  // namespace plg::platform
