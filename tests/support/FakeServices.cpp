/*
 * Stands in for what the plug-in would ask of Windows: message boxes, files, language libraries,
 * code pages, fonts and monitors. A test fills the public fields of a fake, the tested code calls
 * it through the platform interface, and the test reads back what was recorded. File, library and
 * font names are found by scanning with SameText, because the maps and sets order their keys with
 * regard to case. Ending the process or loading an unknown library throws, so control goes back up
 * the call stack.
 */
#include "tests/support/FakeServices.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/plgError.h"
#include "base/plgText.h"

namespace plg::test {

namespace {

// Windows-1250, 0x80..0xFF; 0 = unmapped.
const char16_t kCp1250[128] = {
    0x20AC, 0, 0x201A, 0, 0x201E, 0x2026, 0x2020, 0x2021, 0, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// A loaded language library. It holds its own copy of the test's functions, so changing the map
// later does not touch a library already loaded. The counter is a reference into the
// FakeLanguageLibraries that made it, which must outlive it; the destructor adds one, and so a
// test sees the unload.
class Library : public platform::LanguageLibrary {
public:
    Library(FakeLanguageLibrary lib, int& unloaded) : lib_(std::move(lib)), unloaded_(unloaded) {}
    ~Library() override { ++unloaded_; }
    bool HasExport(const std::string& name) override {
        if (name == "CtiOznamID") return static_cast<bool>(lib_.Ansi);
        if (name == "TranslateCP") return static_cast<bool>(lib_.AnsiCodePage);
        if (name == lib_.WideExportName) return static_cast<bool>(lib_.Wide);
        return false;
    }
    std::optional<std::string> CallAnsi(const std::string&, uint32_t n) override {
        return lib_.Ansi ? lib_.Ansi(n) : std::nullopt;
    }
    std::optional<std::string> CallAnsiCodePage(const std::string&, uint32_t n, int32_t& cp) override {
        return lib_.AnsiCodePage ? lib_.AnsiCodePage(n, cp) : std::nullopt;
    }
    std::optional<std::string> CallWide(const std::string&, uint32_t n) override {
        return lib_.Wide ? lib_.Wide(n) : std::nullopt;
    }

private:
    FakeLanguageLibrary lib_;
    int& unloaded_;
};

bool MatchesMask(const std::string& name, const std::string& mask) {
    if (mask == "*" || mask == "*.*") return true;
    if (mask.size() > 1 && mask[0] == '*') return EndsText(mask.substr(1), name);
    return SameText(name, mask);
}

}  // namespace

void FakeShell::MessageBox(const std::string& caption, const std::string& text) {
    MessageBoxes.push_back({caption, text});
}

// The code is recorded before the throw, so a test can check it even when ProcessEnded is caught
// on the way. The throw keeps the statements after the call from running.
void FakeShell::ExitProcess(int exitCode) {
    ExitCodes.push_back(exitCode);
    throw platform::ProcessEnded(exitCode);
}

bool FakeFiles::FileExists(const std::string& path) {
    for (const auto& [name, _] : Files)
        if (SameText(name, path)) return true;
    return false;
}

bool FakeFiles::DirectoryExists(const std::string& path) {
    for (const auto& d : Directories)
        if (SameText(d, path)) return true;
    return false;
}

// An entry in FileTimes wins even when the path is not in Files; a file without one gets
// DefaultFileTime.
std::optional<TDateTime> FakeFiles::FileModifiedTime(const std::string& path) {
    for (const auto& [name, t] : FileTimes)
        if (SameText(name, path)) return t;
    if (FileExists(path)) return DefaultFileTime;
    return std::nullopt;
}

std::optional<std::string> FakeFiles::ReadFile(const std::string& path) {
    for (const auto& [name, data] : Files)
        if (SameText(name, path)) return data;
    return std::nullopt;
}

void FakeFiles::WriteFile(const std::string& path, const std::string& bytes) { Files[path] = bytes; }

std::vector<std::string> FakeFiles::ListFiles(const std::string& directory, const std::string& mask) {
    std::vector<std::string> names;
    std::string prefix = directory;
    // The closing separator keeps C:\Dir from also matching C:\Dir2\a.txt. An empty directory
    // stays empty and so lists paths without a separator.
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
    for (const auto& [path, _] : Files) {
        if (!StartsText(prefix, path)) continue;
        const std::string rest = path.substr(prefix.size());
        // A separator left in the rest means a file in a subfolder, which the listing leaves out.
        if (rest.find_first_of("\\/") != std::string::npos) continue;
        if (MatchesMask(rest, mask)) names.push_back(rest);
    }
    return names;
}

std::unique_ptr<platform::LanguageLibrary> FakeLanguageLibraries::LoadLanguageLibrary(const std::string& path) {
    for (const auto& [name, lib] : Libraries) {
        if (!SameText(name, path)) continue;
        LoadedLibraries.push_back(path);
        return std::make_unique<Library>(lib, UnloadedLibraries);
    }
    throw Error("The specified module could not be found.");
}

std::string FakeRegional::CodePageToUtf8(const std::string& bytes, int codePage) {
    std::string out;
    for (unsigned char b : bytes) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (codePage == 1250) {
            // Byte 0x8A is entry 10, 0x0160, and comes out as the UTF-8 bytes C5 A0. An entry of 0
            // becomes a question mark.
            const char16_t c = kCp1250[b - 0x80];
            out += c ? CodePointToUtf8(c) : "?";
        } else if (codePage == 28591) {
            out += CodePointToUtf8(b);
        } else {
            out += "?";
        }
    }
    return out;
}

std::string FakeRegional::Utf8ToCodePage(const std::string& text, int codePage) {
    std::string out;
    for (char32_t c : Utf8ToUtf32(text)) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        char mapped = '?';
        if (codePage == 1250) {
            // The reverse lookup: 0x0160 is found at 10 and gives byte 0x8A. The zero entries
            // cannot match, as c is at least 0x80 here.
            for (int i = 0; i < 128; ++i)
                if (kCp1250[i] == c) mapped = static_cast<char>(0x80 + i);
        } else if (codePage == 28591 && c < 0x100) {
            mapped = static_cast<char>(c);
        }
        out += mapped;
    }
    return out;
}

bool FakeFonts::FontExists(const std::string& faceName) {
    for (const auto& f : Fonts)
        if (SameText(f, faceName)) return true;
    return false;
}

platform::Rect FakeShell::WorkArea(const std::optional<platform::Rect>& bounds) {
    if (!bounds) return PrimaryWorkArea;
    // The monitors' work areas stand for the monitors: most overlap wins, else the nearest.
    std::vector<platform::Rect> areas{PrimaryWorkArea};
    areas.insert(areas.end(), WorkAreas.begin(), WorkAreas.end());
    const platform::Rect* best = &areas.front();
    // Starting at -1 makes the primary area win the first comparison, which gives bestDistance a
    // real value for the others to beat.
    int64_t bestOverlap = -1, bestDistance = 0;
    for (const auto& a : areas) {
        const int64_t w = std::min(a.Right, bounds->Right) - std::max(a.Left, bounds->Left);
        const int64_t h = std::min(a.Bottom, bounds->Bottom) - std::max(a.Top, bounds->Top);
        const int64_t overlap = w > 0 && h > 0 ? w * h : 0;
        const int64_t dx = std::max<int64_t>({0, a.Left - bounds->Right, bounds->Left - a.Right});
        const int64_t dy = std::max<int64_t>({0, a.Top - bounds->Bottom, bounds->Top - a.Bottom});
        const int64_t distance = dx * dx + dy * dy;
        // Distance decides only while no area overlaps. Bounds from 1900 to 2100 across areas 0 to
        // 1920 and 1920 to 3840 overlap by 20 and 180 columns, so the second wins; on a tie the
        // earlier area stays.
        if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
            best = &a;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return *best;
}

}  // namespace plg::test
