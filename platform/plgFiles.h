#pragma once

// The file system as the plug-in sees it: its own DLL's path, reading and
// writing whole files, listing a folder.

#include <optional>
#include <string>
#include <vector>

#include "base/plgDateTime.h"

namespace plg::platform {

class Files {
public:
    static constexpr const char* kServiceName = "files";
    virtual ~Files() = default;

    // Full path of the plug-in's own DLL.
    virtual std::string ModulePath() = 0;
    virtual bool FileExists(const std::string& path) = 0;
    virtual bool DirectoryExists(const std::string& path) = 0;
    virtual std::optional<TDateTime> FileModifiedTime(const std::string& path) = 0;
    virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
    // Throws plg::Error when the file cannot be written.
    virtual void WriteFile(const std::string& path, const std::string& bytes) = 0;
    // Names (not paths) of the files in a directory matching a mask such as "*.HFMX".
    virtual std::vector<std::string> ListFiles(const std::string& directory, const std::string& mask) = 0;
};

}  // namespace plg::platform
