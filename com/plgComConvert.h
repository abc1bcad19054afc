#pragma once

// Crossing the COM boundary: UTF-8 <-> UTF-16/BSTR, VARIANT <-> plg::Variant,
// failing HRESULTs -> plg::Error, and exceptions -> HRESULT + error info.

#include <string>
#include <string_view>

#include "base/plgError.h"
#include "base/plgVariant.h"
#include "platform/win32/plgWin32ComPtr.h"
#include "platform/win32/plgWin32Text.h"

namespace plg::com {

// A null BSTR reads as the empty text.
std::string BstrToUtf8(BSTR text);

// Any of the kinds the host sends (VT_NULL, VT_I4, VT_I8, VT_R8, VT_CY,
// VT_DECIMAL, VT_BOOL, VT_DATE, VT_BSTR, the other integer and float kinds,
// and references to them). Others throw plg::Error.
Variant FromVariant(const VARIANT& value);
// Integers fitting 32 bits go as VT_I4, larger ones as VT_I8.
ScopedVariant ToVariant(const Variant& value);

inline VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }
inline bool FromVariantBool(VARIANT_BOOL value) { return value != VARIANT_FALSE; }

// A host call that failed; the message is the host's error description
// when it gave one.
class ComError : public Error {
public:
    ComError(const std::string& message, HRESULT hr) : Error(message), hr_(hr) {}
    HRESULT Result() const { return hr_; }

private:
    HRESULT hr_;
};

// Throws ComError for a failing result: the error description the callee
// left (IErrorInfo) or else "<operation>: <system text> (HRESULT 0x...)".
void Check(HRESULT hr, const char* operation);

// Publishes the message as this thread's COM error information and answers
// the code to return.
HRESULT SetComError(const std::string& message, const GUID& iid, HRESULT hr = E_FAIL);

// For a catch (...) block around a COM method body: classifies the current
// exception, sets the error information and answers the HRESULT to return.
HRESULT CurrentExceptionToHResult(const GUID& iid);

}  // namespace plg::com
