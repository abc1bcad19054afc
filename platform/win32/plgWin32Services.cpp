#include "platform/win32/plgWin32Services.h"

#include <shellapi.h>

#include <cstring>
#include <utility>

#include "base/plgError.h"
#include "base/plgText.h"
#include "platform/win32/plgWin32Handles.h"
#include "platform/win32/plgWin32Text.h"

namespace plg::platform {

namespace {

using win32::Utf8;
using win32::Wide;

// Some codes have no system text; the number is given then, so the message does not end in
// nothing.
std::string SystemMessage(DWORD code) {
    std::string text = win32::SystemErrorText(code);
    return text.empty() ? "chyba systému " + std::to_string(code) : text;
}

TDateTime FromSystemTime(const SYSTEMTIME& st) {
    // Days since 1899-12-30 plus the fraction of the day.
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    ULARGE_INTEGER u{};
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // 100 ns ticks between 1601-01-01 and 1899-12-30.
    constexpr double kTicksTo1899 = 94353120000000000.0;
    // One day is 864000000000 ticks, and the offset is 109205 such days. Noon on 1899-12-31 is
    // 109206.5 days after 1601-01-01 and so comes out as 1.5.
    return (static_cast<double>(u.QuadPart) - kTicksTo1899) / 864000000000.0;
}

std::string LocaleText(LCTYPE type, const char* fallback) {
    wchar_t buffer[128];
    const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, static_cast<int>(std::size(buffer)));
    // The count includes the terminating null: 0 is a failure (also a text too long for the
    // buffer) and 1 is an empty setting. Both take the fallback, so an empty separator chosen by
    // the user is replaced too.
    if (n <= 1) return fallback;
    return Utf8(std::wstring_view(buffer, static_cast<size_t>(n - 1)));
}

class Win32LanguageLibrary : public LanguageLibrary {
public:
    explicit Win32LanguageLibrary(win32::Module m) : module_(std::move(m)) {}

    bool HasExport(const std::string& name) override { return Proc(name) != nullptr; }

    // GetProcAddress gives an untyped address, so nothing checks the signature assumed here. The
    // export must be __stdcall with these parameters, or a 32-bit call leaves the stack
    // unbalanced.
    std::optional<std::string> CallAnsi(const std::string& exportName, uint32_t number) override {
        using Fn = const char*(__stdcall*)(uint32_t);
        const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(Proc(exportName)));
        if (!fn) return std::nullopt;
        const char* text = fn(number);
        if (!text) return std::nullopt;
        return std::string(text);
    }

    std::optional<std::string> CallAnsiCodePage(const std::string& exportName, uint32_t number,
                                                int32_t& codePage) override {
        using Fn = const char*(__stdcall*)(uint32_t, int32_t*);
        const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(Proc(exportName)));
        if (!fn) return std::nullopt;
        // The export works on a local copy, so the caller's codePage changes only when a text came
        // back.
        int32_t cp = codePage;
        const char* text = fn(number, &cp);
        if (!text) return std::nullopt;
        codePage = cp;
        return std::string(text);
    }

    std::optional<std::string> CallWide(const std::string& exportName, uint32_t number) override {
        using Fn = const wchar_t*(__stdcall*)(uint32_t);
        const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(Proc(exportName)));
        if (!fn) return std::nullopt;
        const wchar_t* text = fn(number);
        if (!text) return std::nullopt;
        return Utf8(text);
    }

private:
    FARPROC Proc(const std::string& name) { return GetProcAddress(module_.Get(), name.c_str()); }
    win32::Module module_;
};

// Called once for each matching font. Being called at all is the answer, and returning 0 ends the
// enumeration.
int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

Rect ToRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

void ThrowLastError(const std::string& what) {
    const DWORD code = GetLastError();
    throw Error(what + ": " + SystemMessage(code));
}

void Win32Services::MessageBox(const std::string& caption, const std::string& text) {
    MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), MB_OK);
}

void Win32Services::ExitProcess(int exitCode) { ::ExitProcess(static_cast<UINT>(exitCode)); }

std::string Win32Services::ModulePath() {
    HMODULE self = nullptr;
    // Any address inside this module identifies it; the function's own serves. The reference count
    // stays unchanged, so the handle must not be freed afterwards.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ThrowLastError), &self))
        ThrowLastError("GetModuleHandleEx");
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) ThrowLastError("GetModuleFileName");
        // On success n excludes the terminating null and is therefore below the buffer size. A cut
        // path gives n equal to the size, and the loop retries with 520 characters after 260, then
        // 1040.
        if (n < path.size()) {
            path.resize(n);
            return Utf8(path);
        }
        path.resize(path.size() * 2);
    }
}

bool Win32Services::FileExists(const std::string& path) {
    const DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Services::DirectoryExists(const std::string& path) {
    const DWORD a = GetFileAttributesW(Wide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included. Without the first
    // test a missing path would count as a directory.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<TDateTime> Win32Services::FileModifiedTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    // Local time, as the user sees it in Explorer.
    SYSTEMTIME utc{}, local{};
    if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc)) return std::nullopt;
    // This applies the daylight saving rule of the file's own date, not today's, so a file saved
    // in July keeps its hour when it is looked at in January.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return std::nullopt;
    return FromSystemTime(local);
}

std::optional<std::string> Win32Services::ReadFile(const std::string& path) {
    // Sharing for writing lets a file be read while another program holds it open for writing,
    // such as a log.
    const win32::KernelHandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    // The limit of 2 GB - 1 keeps the size within the DWORD passed to ReadFile and within a 32-bit
    // size_t.
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7FFFFFFF) return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        if (!::ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, nullptr))
            return std::nullopt;
        // Zero bytes read means the file became shorter after its size was taken. The string is
        // then cut to what was really read.
        if (n == 0) break;
        done += n;
    }
    bytes.resize(done);
    return bytes;
}

void Win32Services::WriteFile(const std::string& path, const std::string& bytes) {
    // CREATE_ALWAYS empties an existing file as soon as it is opened, before the first byte is
    // written. Share mode 0 keeps others from opening it while this handle is open.
    const win32::KernelHandle file(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) ThrowLastError("Soubor " + path + " nelze zapsat");
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        if (!::WriteFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, nullptr))
            ThrowLastError("Soubor " + path + " nelze zapsat");
        done += n;
    }
}

std::vector<std::string> Win32Services::ListFiles(const std::string& directory, const std::string& mask) {
    std::vector<std::string> names;
    std::wstring pattern = Wide(directory);
    // FindFirstFileW wants one joined pattern: "C:\data" and "C:\data\" with mask "*.txt" both
    // give "C:\data\*.txt".
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += Wide(mask);
    WIN32_FIND_DATAW data{};
    const win32::FindHandle find(FindFirstFileW(pattern.c_str(), &data));
    // A missing directory and a mask without matches both end here with an empty list.
    if (!find) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Utf8(data.cFileName));
    } while (FindNextFileW(find.Get(), &data));
    return names;
}

TDateTime Win32Services::Now() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return FromSystemTime(st);
}

Locale Win32Services::UserLocale() {
    Locale l;
    l.DecimalSeparator = LocaleText(LOCALE_SDECIMAL, ",");
    l.ThousandSeparator = LocaleText(LOCALE_STHOUSAND, "\xC2\xA0");
    l.ShortDateFormat = LocaleText(LOCALE_SSHORTDATE, "d.M.yyyy");
    l.DateSeparator = LocaleText(LOCALE_SDATE, ".");
    l.CurrencyString = LocaleText(LOCALE_SCURRENCY, "Kč");
    return l;
}

std::unique_ptr<LanguageLibrary> Win32Services::LoadLanguageLibrary(const std::string& path) {
    // A missing library is reported by the exception, not by a system dialog.
    DWORD previousMode = 0;
    const BOOL modeSet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    win32::Module m(LoadLibraryW(Wide(path).c_str()));
    const DWORD error = GetLastError();
    if (modeSet) SetThreadErrorMode(previousMode, nullptr);
    SetLastError(error);
    if (!m) ThrowLastError("Knihovnu " + path + " nelze načíst");
    return std::make_unique<Win32LanguageLibrary>(std::move(m));
}

std::string Win32Services::CodePageToUtf8(const std::string& bytes, int codePage) {
    if (bytes.empty()) return {};
    const UINT cp = static_cast<UINT>(codePage);
    // The first call measures and the second converts. With an explicit length no terminating null
    // is counted, so n is exactly the size of the result. A length of zero is an error for this
    // function, hence the early return for empty text.
    const int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) ThrowLastError("Text v kódové stránce " + std::to_string(codePage) + " nelze převést");
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return Utf8(wide);
}

std::string Win32Services::Utf8ToCodePage(const std::string& text, int codePage) {
    if (text.empty()) return {};
    const UINT cp = static_cast<UINT>(codePage);
    const std::wstring wide = Wide(text);
    // UTF-7 and UTF-8 take no default character.
    const bool unicodeTarget = cp == CP_UTF8 || cp == CP_UTF7;
    // A character the target code page lacks becomes "?". Both calls must get the same
    // replacement, or the measured size might not fit.
    const char* replacement = unicodeTarget ? nullptr : "?";
    const int n = WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, replacement,
                                      nullptr);
    if (n <= 0) ThrowLastError("Text do kódové stránky " + std::to_string(codePage) + " nelze převést");
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n, replacement, nullptr);
    return bytes;
}

int Win32Services::AnsiCodePage() { return static_cast<int>(GetACP()); }

bool Win32Services::FontExists(const std::string& faceName) {
    const std::wstring face = Wide(faceName);
    LOGFONTW lf{};
    // LF_FACESIZE counts the terminating null, so 31 characters is the longest name that fits. The
    // copy below takes the null as well and relies on this check.
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(lf.lfFaceName, face.c_str(), (face.size() + 1) * sizeof(wchar_t));
    const win32::WindowDC dc(nullptr);
    if (!dc) return false;
    bool found = false;
    EnumFontFamiliesExW(dc.Get(), &lf, FontFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

std::vector<std::string> Win32Services::CommandLineArguments() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    // CommandLineToArgvW returns the pointers and strings as one block to be freed with LocalFree.
    // The arguments are copied out while this object holds it.
    const win32::LocalMemory owned(argv);
    if (!argv) return args;
    // Argument 0 is the program itself and is left out.
    for (int i = 1; i < count; ++i) args.push_back(Utf8(argv[i]));
    return args;
}

void Win32Services::SetClipboardText(const std::string& text) {
    const std::wstring wide = Wide(text);
    const win32::OpenClipboardScope clipboard;
    if (!clipboard.IsOpen()) ThrowLastError("Schránku nelze otevřít");
    if (!EmptyClipboard()) ThrowLastError("Schránku nelze vyprázdnit");
    const size_t size = (wide.size() + 1) * sizeof(wchar_t);
    // The clipboard takes movable global memory. Until SetClipboardData succeeds the block is
    // still ours, so it stays in its owner object and a throw in between does not leak it.
    win32::GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, size));
    if (!memory) ThrowLastError("Schránka");
    void* target = GlobalLock(memory.Get());
    if (!target) ThrowLastError("Schránka");
    std::memcpy(target, wide.c_str(), size);
    // The block must be unlocked before it is handed to the clipboard.
    GlobalUnlock(memory.Get());
    if (!SetClipboardData(CF_UNICODETEXT, memory.Get())) ThrowLastError("Text do schránky nelze vložit");
    // The clipboard owns the memory now.
    memory.Release();
}

void Win32Services::ShellOpen(const std::string& target) {
    const auto rc = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", Wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports failure as a value of 32 or less.
    if (rc <= 32) ThrowLastError("Nelze otevřít " + target);
}

// With bounds, the monitor overlapping them most is taken, or the nearest one if they lie off
// every screen; without bounds, the primary one. If the monitor gives no answer, the system's work
// area is used, and last the whole primary screen, taskbar included.
Rect Win32Services::WorkArea(const std::optional<Rect>& bounds) {
    HMONITOR monitor = nullptr;
    if (bounds) {
        const RECT r{bounds->Left, bounds->Top, bounds->Right, bounds->Bottom};
        monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
    } else {
        monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    }
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor && GetMonitorInfoW(monitor, &info)) return ToRect(info.rcWork);
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return ToRect(work);
    return Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace plg::platform
