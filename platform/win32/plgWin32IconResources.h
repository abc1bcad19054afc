#pragma once

// The host executable's icon resources, read with the Win32 resource API.

#include <string>

#include "platform/plgIconResources.h"

namespace plg::platform {

class Win32IconResources : public IconResources {
public:
    // The module named so among those of the process ("Helios.exe" for the host).
    explicit Win32IconResources(std::wstring hostModuleName = L"Helios.exe");
    ModuleHandle HostModule() override;
    std::optional<std::string> ResourceBytes(ModuleHandle module, int type, const std::string& name) override;
    std::optional<std::string> ResourceBytes(ModuleHandle module, int type, int id) override;

private:
    std::wstring hostModuleName_;
};

}  // namespace plg::platform
