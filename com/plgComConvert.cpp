/*
 * Moves values, texts and errors between the program's own types and COM. FromVariant and
 * ToVariant translate in opposite directions, with texts crossing as BSTRs on one side and UTF-8
 * on the other. For calls going out, Check turns a failed HRESULT into a ComError; for calls
 * coming in, CurrentExceptionToHResult does the reverse and publishes the message through
 * SetComError.
 */
#include "com/plgComConvert.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "base/plgText.h"

namespace plg::com {

std::string BstrToUtf8(BSTR text) {
    if (!text) return {};
    // The stored length is used, not a terminator, so zero characters inside the text are kept.
    return win32::Utf8(std::wstring_view(text, SysStringLen(text)));
}

Bstr::Bstr(std::wstring_view text) {
    b_ = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!b_) throw std::bad_alloc();
}

Bstr Bstr::FromUtf8(std::string_view text) { return Bstr(win32::Wide(text)); }

std::string Bstr::Utf8() const { return BstrToUtf8(b_); }

void ScopedVariant::Copy(const VARIANT& from) {
    const HRESULT hr = VariantCopy(&v_, const_cast<VARIANT*>(&from));
    if (FAILED(hr)) Check(hr, "VariantCopy");
}

namespace {

Variant FromUnsigned(uint64_t v) {
    // Values from 2^63 up do not fit a signed integer and become a double, which may lose the low
    // digits.
    if (v <= static_cast<uint64_t>(INT64_MAX)) return Variant(static_cast<long long>(v));
    return Variant(static_cast<double>(v));
}

Variant FromDecimal(const DECIMAL& d) {
    const bool negative = (d.sign & DECIMAL_NEG) != 0;
    if (d.scale == 0 && d.Hi32 == 0) {
        const uint64_t magnitude = d.Lo64;
        if (!negative && magnitude <= static_cast<uint64_t>(INT64_MAX))
            return Variant(static_cast<long long>(magnitude));
        // The negative side reaches one further, to 2^63. The unsigned subtraction wraps: for
        // magnitude 5 it gives 2^64 - 5, which reads as -5 when signed. Fractions and larger
        // values go on to the double conversion.
        if (negative && magnitude <= static_cast<uint64_t>(INT64_MAX) + 1)
            return Variant(static_cast<long long>(0 - magnitude));
    }
    double r = 0;
    DECIMAL copy = d;
    Check(VarR8FromDec(&copy, &r), "VarR8FromDec");
    return Variant(r);
}

}  // namespace

Variant FromVariant(const VARIANT& value) {
    const VARTYPE vt = V_VT(&value);
    // Tested before the general by-reference case, so a nested variant is followed in place; a
    // null pointer reads as an empty value.
    if (vt == (VT_BYREF | VT_VARIANT)) {
        if (!V_VARIANTREF(&value)) return Variant();
        return FromVariant(*V_VARIANTREF(&value));
    }
    if (vt & VT_BYREF) {
        // VariantCopyInd follows the reference into an own copy without VT_BYREF, so the recursive
        // call goes straight to the type switch.
        ScopedVariant direct;
        Check(VariantCopyInd(direct.Get(), const_cast<VARIANT*>(&value)), "VariantCopyInd");
        return FromVariant(direct.Ref());
    }
    switch (vt) {
        case VT_EMPTY: return Variant();
        case VT_NULL: return Variant::Null();
        case VT_I1: return Variant(static_cast<int>(V_I1(&value)));
        case VT_UI1: return Variant(static_cast<int>(V_UI1(&value)));
        case VT_I2: return Variant(static_cast<int>(V_I2(&value)));
        case VT_UI2: return Variant(static_cast<int>(V_UI2(&value)));
        case VT_I4: return Variant(static_cast<int>(V_I4(&value)));
        // Unsigned 32-bit values may exceed int, so they are widened.
        case VT_UI4: return Variant(static_cast<long long>(V_UI4(&value)));
        case VT_INT: return Variant(static_cast<int>(V_INT(&value)));
        case VT_UINT: return Variant(static_cast<long long>(V_UINT(&value)));
        case VT_I8: return Variant(static_cast<long long>(V_I8(&value)));
        case VT_UI8: return FromUnsigned(V_UI8(&value));
        case VT_R4: return Variant(static_cast<double>(V_R4(&value)));
        case VT_R8: return Variant(V_R8(&value));
        // Currency is a fixed point number with four decimals.
        case VT_CY: return Variant(static_cast<double>(V_CY(&value).int64) / 10000.0);
        case VT_DECIMAL: return FromDecimal(V_DECIMAL(&value));
        case VT_BOOL: return Variant(V_BOOL(&value) != VARIANT_FALSE);
        case VT_DATE: return Variant::FromDateTime(V_DATE(&value));
        case VT_BSTR: return Variant(BstrToUtf8(V_BSTR(&value)));
        case VT_ERROR:
            // How COM marks an omitted optional value.
            if (V_ERROR(&value) == DISP_E_PARAMNOTFOUND) return Variant();
            break;
        default: break;
    }
    // Arrays, interface pointers and other error codes arrive here.
    throw Error("Hodnotu typu VARIANT " + std::to_string(vt) + " nelze převést.");
}

ScopedVariant ToVariant(const Variant& value) {
    ScopedVariant r;
    VARIANT& v = r.Ref();
    switch (value.Type()) {
        case VarType::Empty: break;
        case VarType::Null: V_VT(&v) = VT_NULL; break;
        case VarType::Bool:
            V_VT(&v) = VT_BOOL;
            V_BOOL(&v) = ToVariantBool(value.AsBoolean());
            break;
        case VarType::Int: {
            const int64_t i = value.AsInt64();
            // The narrow type is preferred: 2147483647 goes out as VT_I4, 2147483648 as VT_I8.
            if (i >= INT32_MIN && i <= INT32_MAX) {
                V_VT(&v) = VT_I4;
                V_I4(&v) = static_cast<LONG>(i);
            } else {
                V_VT(&v) = VT_I8;
                V_I8(&v) = i;
            }
            break;
        }
        case VarType::Float:
            V_VT(&v) = VT_R8;
            V_R8(&v) = value.AsFloat();
            break;
        case VarType::Text:
            // The string is set before the type tag: if the allocation throws, the variant is
            // still tagged empty and its cleanup has nothing to free. Detach passes ownership to
            // the variant.
            V_BSTR(&v) = Bstr::FromUtf8(value.AsString()).Detach();
            V_VT(&v) = VT_BSTR;
            break;
        case VarType::DateTime:
            V_VT(&v) = VT_DATE;
            V_DATE(&v) = value.AsDateTime();
            break;
    }
    return r;
}

namespace {

std::string HexCode(HRESULT hr) { return "0x" + IntToHex(static_cast<uint32_t>(hr), 8); }

// The description the failing callee published, if any; taking it clears it.
std::string TakeErrorDescription() {
    ComPtr<IErrorInfo> info;
    // S_FALSE means that no error object is set, yet it counts as a success code, hence the
    // comparison with S_OK.
    if (GetErrorInfo(0, info.Put()) != S_OK || !info) return {};
    Bstr description;
    if (FAILED(info->GetDescription(description.Put()))) return {};
    return description.Utf8();
}

}  // namespace

void Check(HRESULT hr, const char* operation) {
    if (SUCCEEDED(hr)) return;
    std::string message = TakeErrorDescription();
    if (message.empty()) {
        const std::string system = win32::SystemErrorText(static_cast<DWORD>(hr));
        message = std::string(operation) + ": " + (system.empty() ? "" : system + " ") + "(HRESULT " + HexCode(hr) + ")";
    }
    throw ComError(message, hr);
}

HRESULT SetComError(const std::string& message, const GUID& iid, HRESULT hr) {
    ComPtr<ICreateErrorInfo> create;
    // Publishing is best effort: if a COM call here fails, the description is lost, but hr is
    // still returned.
    if (SUCCEEDED(CreateErrorInfo(create.Put())) && create) {
        const std::wstring wide = win32::Wide(message);
        create->SetGUID(iid);
        create->SetDescription(const_cast<LPOLESTR>(wide.c_str()));
        ComPtr<IErrorInfo> info;
        if (SUCCEEDED(create.As(info))) SetErrorInfo(0, info.Get());
    }
    return hr;
}

HRESULT CurrentExceptionToHResult(const GUID& iid) {
    try {
        // Rethrows the exception being handled, so this may be called only while a catch block is
        // active; elsewhere it ends the program. bad_alloc is caught first because it is also a
        // std::exception.
        throw;
    } catch (const std::bad_alloc&) {
        return SetComError("Nedostatek paměti.", iid, E_OUTOFMEMORY);
    } catch (const std::exception& e) {
        return SetComError(e.what(), iid, E_FAIL);
    } catch (...) {
        return SetComError("Neznámá chyba.", iid, E_FAIL);
    }
}

}  // namespace plg::com
