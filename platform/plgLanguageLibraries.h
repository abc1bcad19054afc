#pragma once

// Language libraries: DLLs of texts in the user's language, loaded by path.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace plg::platform {

// A loaded language library. Each call answers nullopt when the export is
// missing or returned a null pointer; the text is copied at once.
class LanguageLibrary {
public:
    virtual ~LanguageLibrary() = default;
    virtual bool HasExport(const std::string& name) = 0;
    // function(LW) -> 8-bit text
    virtual std::optional<std::string> CallAnsi(const std::string& exportName, uint32_t number) = 0;
    // stdcall function(LW, out CP) -> 8-bit text in code page CP
    virtual std::optional<std::string> CallAnsiCodePage(const std::string& exportName, uint32_t number,
                                                        int32_t& codePage) = 0;
    // function(LW) -> wide text, answered as UTF-8
    virtual std::optional<std::string> CallWide(const std::string& exportName, uint32_t number) = 0;
};

class LanguageLibraries {
public:
    static constexpr const char* kServiceName = "language libraries";
    virtual ~LanguageLibraries() = default;

    // Throws plg::Error with the system's last error text.
    virtual std::unique_ptr<LanguageLibrary> LoadLanguageLibrary(const std::string& path) = 0;
};

}  // namespace plg::platform
