#pragma once

// Owners of Win32 handles, one type per kind, beside the COM owners of
// plgWin32ComPtr.h: every handle the shell creates lives in one of these, so
// no path (an exception included) forgets to free it.

#include "platform/win32/plgWindows.h"

#include <commctrl.h>

#include <utility>

namespace plg::win32 {

// Owns one handle; Traits::Free(h) gives it back, Traits::Empty(h) tells a
// handle that holds nothing.
template <class T, class Traits>
class Owned {
public:
    Owned() = default;
    explicit Owned(T handle) : h_(handle) {}
    Owned(Owned&& other) noexcept : h_(other.Release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { Reset(); }

    T Get() const { return h_; }
    explicit operator bool() const { return !Traits::Empty(h_); }
    // Gives up ownership (the handle went to someone who frees it).
    T Release() { return std::exchange(h_, Traits::None()); }
    void Reset(T handle = Traits::None()) {
        const T old = std::exchange(h_, handle);
        if (!Traits::Empty(old)) Traits::Free(old);
    }

private:
    T h_ = Traits::None();
};

template <class T, auto FreeFn>
struct NullTraits {
    static constexpr T None() { return nullptr; }
    static bool Empty(T h) { return h == nullptr; }
    static void Free(T h) { FreeFn(h); }
};

inline void DeleteGdiObject(HGDIOBJ h) { DeleteObject(h); }

using ImageList = Owned<HIMAGELIST, NullTraits<HIMAGELIST, &ImageList_Destroy>>;
using Bitmap = Owned<HBITMAP, NullTraits<HBITMAP, &DeleteGdiObject>>;
using Font = Owned<HFONT, NullTraits<HFONT, &DeleteGdiObject>>;
using Brush = Owned<HBRUSH, NullTraits<HBRUSH, &DeleteGdiObject>>;
using Icon = Owned<HICON, NullTraits<HICON, &DestroyIcon>>;
using Menu = Owned<HMENU, NullTraits<HMENU, &DestroyMenu>>;
// A memory device context (CreateCompatibleDC).
using MemoryDC = Owned<HDC, NullTraits<HDC, &DeleteDC>>;
using Window = Owned<HWND, NullTraits<HWND, &DestroyWindow>>;
using Module = Owned<HMODULE, NullTraits<HMODULE, &FreeLibrary>>;
using RegistryKey = Owned<HKEY, NullTraits<HKEY, &RegCloseKey>>;
// Memory the system allocated for us with LocalAlloc (FormatMessage, CommandLineToArgvW).
using LocalMemory = Owned<void*, NullTraits<void*, &LocalFree>>;
using GlobalMemory = Owned<HGLOBAL, NullTraits<HGLOBAL, &GlobalFree>>;
// Memory a shell or COM call allocated for us with CoTaskMemAlloc (an item id list, a path).
using TaskMemory = Owned<void*, NullTraits<void*, &CoTaskMemFree>>;

// Kernel objects: files, processes; CreateFile fails with INVALID_HANDLE_VALUE.
struct KernelTraits {
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    static bool Empty(HANDLE h) { return h == INVALID_HANDLE_VALUE || h == nullptr; }
    static void Free(HANDLE h) { CloseHandle(h); }
};
using KernelHandle = Owned<HANDLE, KernelTraits>;

struct FindTraits {
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    static bool Empty(HANDLE h) { return h == INVALID_HANDLE_VALUE || h == nullptr; }
    static void Free(HANDLE h) { FindClose(h); }
};
using FindHandle = Owned<HANDLE, FindTraits>;

// A window's (or the screen's) device context from GetDC.
class WindowDC {
public:
    explicit WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND hwnd_;
    HDC dc_;
};

// The painting of one WM_PAINT: BeginPaint ... EndPaint.
class PaintDC {
public:
    explicit PaintDC(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_)) {}
    ~PaintDC() { EndPaint(hwnd_, &ps_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// An object selected into a device context; the previous one comes back.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selected() {
        if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// The clipboard, open for this scope.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner = nullptr) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

}  // namespace plg::win32
