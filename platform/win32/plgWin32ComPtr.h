#pragma once

// Owners of COM resources: every interface pointer, BSTR and VARIANT of the
// COM layer and of the Win32 services lives in one of these, so no path
// forgets a Release or a free. They keep the COM layer's namespace.

#include "platform/win32/plgWindows.h"

#include <string>
#include <string_view>
#include <utility>

namespace plg::com {

// A counted interface reference.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference (AddRef).
    explicit ComPtr(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other) {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }

    // Adopts a reference the caller already owns (no AddRef).
    static ComPtr Attach(T* p) {
        ComPtr r;
        r.p_ = p;
        return r;
    }
    // Gives up ownership without Release.
    T* Detach() { return std::exchange(p_, nullptr); }

    void Reset() {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    void Swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // For out parameters: releases what is held and hands the slot out.
    T** Put() {
        Reset();
        return &p_;
    }

    // QueryInterface for an interface type that names its IID through Iid()
    // or through the compiler's __uuidof.
    template <class U>
    HRESULT As(ComPtr<U>& out) const {
        if (!p_) return E_POINTER;
        return p_->QueryInterface(IidOf<U>(), reinterpret_cast<void**>(out.Put()));
    }

    template <class U>
    static const GUID& IidOf() {
        if constexpr (requires { U::Iid(); })
            return U::Iid();
        else
            return __uuidof(U);
    }

private:
    T* p_ = nullptr;
};

// An owned BSTR.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::wstring_view text);
    // UTF-8 text.
    static Bstr FromUtf8(std::string_view text);
    // Adopts a BSTR the caller owns.
    static Bstr Attach(BSTR b) {
        Bstr r;
        r.b_ = b;
        return r;
    }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : b_(std::exchange(other.b_, nullptr)) {}
    Bstr& operator=(Bstr&& other) noexcept {
        if (this != &other) {
            Reset();
            b_ = std::exchange(other.b_, nullptr);
        }
        return *this;
    }
    ~Bstr() { Reset(); }

    void Reset() {
        if (BSTR b = std::exchange(b_, nullptr)) SysFreeString(b);
    }
    BSTR Get() const { return b_; }
    BSTR Detach() { return std::exchange(b_, nullptr); }
    BSTR* Put() {
        Reset();
        return &b_;
    }
    // Length in UTF-16 units; a null BSTR is the empty text.
    UINT Length() const { return b_ ? SysStringLen(b_) : 0; }
    std::wstring Wide() const { return std::wstring(b_ ? b_ : L"", Length()); }
    std::string Utf8() const;

private:
    BSTR b_ = nullptr;
};

// An owned VARIANT, cleared on destruction.
class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&v_); }
    ScopedVariant(const ScopedVariant& other) : ScopedVariant() { Copy(other.v_); }
    ScopedVariant& operator=(const ScopedVariant& other) {
        if (this != &other) {
            Clear();
            Copy(other.v_);
        }
        return *this;
    }
    ScopedVariant(ScopedVariant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
    ScopedVariant& operator=(ScopedVariant&& other) noexcept {
        if (this != &other) {
            Clear();
            v_ = other.v_;
            VariantInit(&other.v_);
        }
        return *this;
    }
    ~ScopedVariant() { Clear(); }

    // Takes a deep copy of a VARIANT the caller keeps.
    static ScopedVariant CopyOf(const VARIANT& v) {
        ScopedVariant r;
        r.Copy(v);
        return r;
    }

    void Clear() { VariantClear(&v_); }
    VARIANT* Get() { return &v_; }
    const VARIANT* Get() const { return &v_; }
    VARIANT& Ref() { return v_; }
    const VARIANT& Ref() const { return v_; }
    // Clears and hands the VARIANT out as an out parameter.
    VARIANT* Put() {
        Clear();
        return &v_;
    }
    // Hands the value over to the caller (who must clear it).
    VARIANT Detach() {
        VARIANT r = v_;
        VariantInit(&v_);
        return r;
    }
    VARTYPE Type() const { return V_VT(&v_); }

private:
    void Copy(const VARIANT& from);
    VARIANT v_;
};

}  // namespace plg::com
