#pragma once

// Self-registration of the in-process server:
//   CLSID\{id}\InprocServer32 = path of the DLL (no ThreadingModel: single)
//   CLSID\{id}\ProgID         = ProgID
//   <ProgID>\CLSID            = {id}

#include "platform/win32/plgWindows.h"

#include <string>

namespace plg::com {

struct ComRegistration {
    std::wstring ClassId;  // "{...}"
    std::wstring ProgId;
    std::wstring ServerPath;
};

// Under root\classesKey ("" for HKEY_CLASSES_ROOT itself, "Software\\Classes"
// below HKEY_CURRENT_USER). Answers the Win32 error code of the first failure.
LONG WriteRegistration(HKEY root, const std::wstring& classesKey, const ComRegistration& r);
// Removes exactly the keys WriteRegistration creates; missing keys are fine.
LONG RemoveRegistration(HKEY root, const std::wstring& classesKey, const ComRegistration& r);

// Machine-wide, or per user when the machine-wide key is refused.
HRESULT RegisterServer(const ComRegistration& r);
// From both places.
HRESULT UnregisterServer(const ComRegistration& r);

}  // namespace plg::com
