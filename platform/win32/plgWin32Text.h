#pragma once

// Text across the Windows API: the one UTF-8 <-> UTF-16 conversion and the
// one system error text of the whole Windows shell (services, window
// backend, COM layer and the Wine test host).

#include "platform/win32/plgWindows.h"

#include <string>
#include <string_view>

namespace plg::win32 {

// Malformed UTF-8 or lone surrogates come out as U+FFFD, never an exception.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// The system's text for a Win32 error code or an HRESULT, trimmed; "" when
// the system has none.
std::string SystemErrorText(DWORD code);

}  // namespace plg::win32
