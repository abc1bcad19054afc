#pragma once

// The system's dialog for choosing a folder, over the active window.

#include <optional>
#include <string>

namespace plg::platform {

class FolderDialog {
public:
    static constexpr const char* kServiceName = "folder dialog";
    virtual ~FolderDialog() = default;
    // Starts in startFolder when it exists; nullopt when the user cancels.
    virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) = 0;
};

}  // namespace plg::platform
