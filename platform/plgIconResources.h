#pragma once

// The icon resources of the host executable: the icon groups and their
// images as the module carries them. The plug-in decodes them itself
// (ui/unitExIcon.h); the platform only finds and copies the bytes.
//
//     auto& r = platform::Service<platform::IconResources>();
//     auto group = r.ResourceBytes(r.HostModule(), platform::kResGroupIcon, "X_CHECKED");

#include <cstdint>
#include <optional>
#include <string>

namespace plg::platform {

// A loaded module of the process; 0 is none.
using ModuleHandle = std::uintptr_t;

// Resource types as the executable format numbers them.
constexpr int kResIcon = 3;
constexpr int kResGroupIcon = 14;

class IconResources {
public:
    static constexpr const char* kServiceName = "IconResources";
    virtual ~IconResources() = default;

    // The host executable ("Helios.exe") loaded in this process; 0 when there is none.
    virtual ModuleHandle HostModule() = 0;
    // A copy of the resource's bytes; nullopt when the module has no such
    // resource. Names compare without regard to case; "#12" names number 12.
    virtual std::optional<std::string> ResourceBytes(ModuleHandle module, int type, const std::string& name) = 0;
    virtual std::optional<std::string> ResourceBytes(ModuleHandle module, int type, int id) = 0;
};

}  // namespace plg::platform
