// The window backend: its installation, the exceptions of event handlers,
// the forms' windows and the screen's services. Showing forms and the
// message loops are in plgWin32MessageLoop.cpp, the popup menu and the
// calendar in plgWin32Popups.cpp.

#include "platform/win32/ui/plgWin32Ui.h"

#include "base/plgError.h"
#include "core/plgAplikace.h"
#include "platform/win32/plgWin32Handles.h"
#include "platform/win32/ui/plgWin32Peers.h"

namespace plg::win32ui {

namespace {

// An exception_ptr can't be inspected directly, so it is thrown again to get at its text.
std::string ExceptionText(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "Unknown exception";
    }
}

// The last resort when nobody handles an exception of the message loop.
void ShowExceptionBox(std::exception_ptr e) {
    const std::wstring text = Wide(ExceptionText(e));
    MessageBoxW(GetActiveWindow(), text.c_str(), L"Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// An installed handler replaces the message box entirely, even when the handler itself throws.
void ToPlugin(std::exception_ptr e) {
    if (auto& handler = Aplikace().OnException) {
        try {
            handler(e);
        } catch (...) {
            // A failing handler must not take the message loop down.
        }
        return;
    }
    ShowExceptionBox(e);
}

}  // namespace

// A top byte of 0xFF marks a system colour with its index in the low byte: 0xFF00000F becomes
// GetSysColor(15). Other values lose their top byte and are used as they are.
COLORREF ColorToRGB(ui::TColor color) {
    if (color == ui::clNone || color == ui::clDefault) return GetSysColor(COLOR_WINDOW);
    if ((static_cast<uint32_t>(color) >> 24) == 0xFF) return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

// Created at the first call, so a static initialiser may use it whatever the order of the units.
// Held by pointer, it has no destructor run at exit.
Win32Backend& Backend() {
    static Win32Backend* backend = new Win32Backend();
    return *backend;
}

// Can be called again: a handler that is already installed is kept.
void InstallBackend() {
    ui::SetBackend(&Backend());
    // The model's own handler ends in the plug-in's one.
    if (!ui::Application().OnException)
        ui::Application().OnException = [](const std::exception& e) {
            // The exception in flight keeps its type. Outside a catch block there is none, so an
            // Error with just the text takes its place.
            std::exception_ptr current = std::current_exception();
            ToPlugin(current ? current : std::make_exception_ptr(Error(e.what())));
        };
}

namespace {
// Windows of the plug-in use this backend from the moment the module loads.
[[maybe_unused]] const bool g_installed = (InstallBackend(), true);
}  // namespace

Win32Backend::Win32Backend() = default;

Win32Backend::~Win32Backend() = default;

// Must be called from a catch block; elsewhere there is no current exception and it returns at
// once.
void Win32Backend::HandleException() {
    std::exception_ptr e = std::current_exception();
    if (!e) return;
    if (ui::Application().OnException) {
        try {
            try {
                // Thrown again so that the application's HandleException runs inside a catch block
                // and finds it as the current exception.
                std::rethrow_exception(e);
            } catch (...) {
                ui::Application().HandleException();
            }
        } catch (...) {
            // Not a std::exception (or the handler failed): straight to the plug-in.
            ToPlugin(std::current_exception());
        }
        return;
    }
    ToPlugin(e);
}

// Climbs from a native window without a peer of its own, such as the edit field inside a combo
// box, to the nearest window that has one.
WinPeer* Win32Backend::PeerOf(HWND hwnd) {
    for (HWND h = hwnd; h; h = GetParent(h)) {
        if (auto* peer = static_cast<WinPeer*>(GetPropW(h, L"plgPeer"))) return peer;
        // GetParent returns the owner of a top-level window, so without this stop a foreign dialog
        // would be taken for part of the form that owns it. The property is tested first, so a
        // form's own window still matches.
        if (!(GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return nullptr;
}

// Null means the component has no native window at present; callers must expect that.
HWND Win32Backend::WindowOf(const ui::TComponent& component) {
    auto* peer = dynamic_cast<WinPeer*>(component.Peer());
    return peer ? peer->Hwnd() : nullptr;
}

// Picks the innermost modal form with a visible window, then the host's window, then none.
// ShowModal calls it with its own state already on the stack, but that form is not visible yet and
// is passed over.
HWND Win32Backend::OwnerFor() const {
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it) {
        // Form must not be dereferenced once FormGone is set.
        if ((*it)->FormGone) continue;
        if (HWND h = WindowOf(*(*it)->Form); h && IsWindowVisible(h)) return h;
    }
    const HWND owner = reinterpret_cast<HWND>(Aplikace().OwnerWindow);
    return owner && IsWindow(owner) ? owner : nullptr;
}

void Win32Backend::Realise(ui::TCustomForm& form, HWND owner) {
    // A form that keeps the model's default font takes the host's.
    const TplgPismo& host = Aplikace().DefaultFont;
    if (form.Font() == ui::TFont{} && !host.Name.empty()) {
        const int dpi = GetDeviceCaps(win32::WindowDC(nullptr).Get(), LOGPIXELSY);
        // The sign of the height is dropped before it becomes points: -11 at 96 dpi gives 11 * 72
        // / 96, rounded to 8. A height of 0 leaves the size alone.
        const int height = host.Height < 0 ? -host.Height : host.Height;
        form.Font.Modify([&](ui::TFont& f) {
            f.Name = host.Name;
            if (height > 0) f.Size = MulDiv(height, 72, dpi);
        });
    }
    // A form that already has a peer keeps it, and the owner passed here is then ignored.
    if (!form.Peer()) RealisePeer(form, owner);
}

void Win32Backend::Unrealise(ui::TCustomForm& form) { UnrealisePeer(form); }

int Win32Backend::TextWidth(const ui::TFont& font, std::string_view text) {
    const std::wstring wide = Wide(text);
    const win32::WindowDC dc(nullptr);
    // Declared after dc and so destroyed first: the old font is back in place before the device
    // context is released.
    const win32::Selected selected(dc.Get(), FontHandle(font));
    SIZE size{};
    GetTextExtentPoint32W(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
}

// Grows an empty client area by the frame, so the result is the frame alone: a rectangle of -8,
// -31, 8, 8 gives 16 by 39.
ui::TPoint Win32Backend::FrameSize(const ui::TCustomForm& form) {
    DWORD exStyle = 0;
    const DWORD style = FormPeer::StyleOf(form, exStyle);
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return {r.right - r.left, r.bottom - r.top};
}

ui::TPoint Win32Backend::CursorPos() {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

void Win32Backend::Beep() { MessageBeep(MB_OK); }

void Win32Backend::MinimizeApplication() {
    const HWND owner = reinterpret_cast<HWND>(Aplikace().OwnerWindow);
    if (!owner || !IsWindow(owner)) return;
    // A modal loop may have disabled the owner, and it could not take the user's clicks in that
    // state.
    EnableWindow(owner, TRUE);
    ShowWindow(owner, SW_MINIMIZE);
}

void Win32Backend::SetScreenCursor(ui::TCursor cursor) {
    const LPCWSTR shape = cursor == ui::crSQLWait || cursor == ui::crHourGlass ? IDC_WAIT : IDC_ARROW;
    const HCURSOR handle = LoadCursorW(nullptr, shape);
    // Null means no override. The arrow is still shown at once, to replace a wait cursor that may
    // be on the screen.
    screenCursor_ = cursor == ui::crDefault ? nullptr : handle;
    // Shown at once, not only when the mouse moves next.
    ::SetCursor(handle);
}

void Win32Backend::LockWindowUpdate(ui::TWinControl* control) {
    // A null control releases the lock, as LockWindowUpdate does for a null window. A control
    // without a window must therefore not reach that call.
    HWND hwnd = control ? WindowOf(*control) : nullptr;
    if (control && !hwnd) return;  // not on the screen: nothing to hold
    ::LockWindowUpdate(hwnd);
}

void Win32Backend::BringToFront(ui::TCustomForm& form) {
    if (HWND h = WindowOf(form)) {
        BringWindowToTop(h);
        SetForegroundWindow(h);
    }
}

}  // namespace plg::win32ui
