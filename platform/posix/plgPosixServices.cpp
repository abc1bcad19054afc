/*
 * Implements the platform services on Linux with the standard file library, /proc and iconv. File
 * queries report failure as false, an empty value or nullopt, while writing a file and opening an
 * unsupported code page throw. Both time sources pass through FromUnixSeconds, so they share one
 * day-based scale. Desktop services are reduced: messages go to the error stream, clipboard and
 * open requests do nothing, and the work area is a fixed rectangle.
 */
#include "platform/posix/plgPosixServices.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <sstream>

#include "base/plgError.h"
#include "base/plgText.h"

namespace plg::platform {

namespace fs = std::filesystem;

namespace {

// Unix seconds to days since 1899-12-30.
TDateTime FromUnixSeconds(double seconds) { return 25569.0 + seconds / 86400.0; }

std::string Convert(const std::string& input, const std::string& from, const std::string& to) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) throw Error("Code page " + from + " is not supported");
    // Room for four output bytes per input byte plus a reserve: 3 input bytes get a buffer of 28.
    std::string out(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        // iconv advances both pointers and both counters itself, so after a failure the loop
        // resumes exactly where conversion stopped.
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
            // Without this check the replacement character would be written past the end of a full
            // buffer.
            if (outLeft == 0) break;
            // An unmappable byte becomes '?'.
            ++in;
            --inLeft;
            *dst++ = '?';
            --outLeft;
        }
    }
    iconv_close(cd);
    // outLeft is the unused tail; cutting it off leaves only the converted bytes, and none for
    // empty input.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

void PosixServices::MessageBox(const std::string& caption, const std::string& text) {
    std::cerr << caption << ": " << StringReplaceAll(text, "\r", "\n") << std::endl;
}

void PosixServices::ExitProcess(int exitCode) { std::exit(exitCode); }

std::string PosixServices::ModulePath() {
    std::error_code ec;
    // The link points to the running executable; if it cannot be read, the path is empty.
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

bool PosixServices::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool PosixServices::DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::optional<TDateTime> PosixServices::FileModifiedTime(const std::string& path) {
    std::error_code ec;
    const auto t = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    // The file clock may count from another epoch, so it is converted to system time before the
    // Unix offset is added. For example, 43200 seconds become 25569.5, noon on 1970-01-01.
    const auto sys = std::chrono::file_clock::to_sys(t);
    return FromUnixSeconds(std::chrono::duration<double>(sys.time_since_epoch()).count());
}

std::optional<std::string> PosixServices::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    // An empty file yields an empty string, which callers can tell from the nullopt of a file that
    // did not open.
    s << in.rdbuf();
    return s.str();
}

void PosixServices::WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) throw Error("Cannot write the file " + path);
}

std::vector<std::string> PosixServices::ListFiles(const std::string& directory, const std::string& mask) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        // Only a leading star acts as a wildcard: "*.HFMX" is reduced to the ending ".HFMX". Any
        // other mask is compared with the whole name.
        if (mask == "*" || mask == "*.*" || (mask.size() > 1 && mask[0] == '*' && EndsText(mask.substr(1), name)) ||
            SameText(mask, name))
            names.push_back(name);
    }
    return names;
}

TDateTime PosixServices::Now() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return FromUnixSeconds(std::chrono::duration<double>(now).count());
}

std::unique_ptr<LanguageLibrary> PosixServices::LoadLanguageLibrary(const std::string& path) {
    throw Error("Language libraries cannot be loaded on this system: " + path);
}

std::string PosixServices::CodePageToUtf8(const std::string& bytes, int codePage) {
    // 65001 is the Windows number for UTF-8, so the bytes pass through unchecked; other numbers
    // become iconv names, such as 1250 to "CP1250".
    if (codePage == 65001) return bytes;
    return Convert(bytes, "CP" + std::to_string(codePage), "UTF-8");
}

std::string PosixServices::Utf8ToCodePage(const std::string& text, int codePage) {
    if (codePage == 65001) return text;
    return Convert(text, "UTF-8", "CP" + std::to_string(codePage));
}

bool PosixServices::FontExists(const std::string&) { return false; }

std::vector<std::string> PosixServices::CommandLineArguments() {
    std::vector<std::string> args;
    // The kernel separates the arguments with zero bytes, so spaces and empty arguments survive.
    // The first entry is the program itself and is dropped below.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    if (!args.empty()) args.erase(args.begin());
    return args;
}

void PosixServices::SetClipboardText(const std::string&) {}

void PosixServices::ShellOpen(const std::string&) {}

Rect PosixServices::WorkArea(const std::optional<Rect>&) { return Rect{0, 0, 1920, 1080}; }

}  // namespace plg::platform
