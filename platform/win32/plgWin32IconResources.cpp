/*
 * Finds a module already loaded in the process and copies its resources out as byte strings. Both
 * lookups, by name and by number, end in Copy, which runs the find, load and lock calls in that
 * order. A null module or a missing resource comes out as an empty optional, not as an exception.
 */
#include "platform/win32/plgWin32IconResources.h"

#include "platform/win32/plgWindows.h"
#include "platform/win32/plgWin32Text.h"

namespace plg::platform {

namespace {

std::optional<std::string> Copy(HMODULE module, const wchar_t* name, int type) {
    HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(type));
    if (!found) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    const DWORD size = SizeofResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return std::nullopt;
    // Resources need no freeing: they live as long as their module.
    return std::string(static_cast<const char*>(bytes), size);
}

}  // namespace

Win32IconResources::Win32IconResources(std::wstring hostModuleName) : hostModuleName_(std::move(hostModuleName)) {}

ModuleHandle Win32IconResources::HostModule() {
    return reinterpret_cast<ModuleHandle>(GetModuleHandleW(hostModuleName_.c_str()));
}

std::optional<std::string> Win32IconResources::ResourceBytes(ModuleHandle module, int type, const std::string& name) {
    if (!module) return std::nullopt;
    const std::wstring wide = win32::Wide(name);
    return Copy(reinterpret_cast<HMODULE>(module), wide.c_str(), type);
}

std::optional<std::string> Win32IconResources::ResourceBytes(ModuleHandle module, int type, int id) {
    // MAKEINTRESOURCEW keeps the low 16 bits, so id 65537 would ask for resource 1. Ids outside
    // 1..65535 are refused before they can wrap.
    if (!module || id <= 0 || id > 0xFFFF) return std::nullopt;
    return Copy(reinterpret_cast<HMODULE>(module), MAKEINTRESOURCEW(id), type);
}

}  // namespace plg::platform
