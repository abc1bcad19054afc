/*
 * Converts between UTF-8 and Windows wide strings by viewing wchar_t as UTF-16 units, and fetches
 * the system's text for an error code.
 */
#include "platform/win32/plgWin32Text.h"

#include "base/plgText.h"
#include "platform/win32/plgWin32Handles.h"

namespace plg::win32 {

// The pointer casts in Wide and Utf8 rest on this equality of size.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wide characters expected");

std::wstring Wide(std::string_view utf8) {
    const std::u16string u = Utf8ToUtf16(utf8);
    return std::wstring(reinterpret_cast<const wchar_t*>(u.data()), u.size());
}

std::string Utf8(std::wstring_view wide) {
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::string SystemErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    // Inserts such as %1 stay as they are, because no arguments are supplied. The system allocates
    // the buffer, to be freed with LocalFree.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const LocalMemory owned(buffer);
    if (n == 0 || !buffer) return {};
    return Trim(Utf8(std::wstring_view(buffer, n)));
}

}  // namespace plg::win32
