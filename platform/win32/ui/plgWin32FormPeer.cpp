// The peer of a form: a top-level window owned by the host's main window or
// by the form below it.

#include "platform/win32/ui/plgWin32PeerKinds.h"

#include <algorithm>

#include "core/plgAplikace.h"
#include "platform/win32/plgWin32Handles.h"
#include "platform/win32/ui/plgWin32Ui.h"

namespace plg::win32ui {

// Ties a form to its top-level window. StyleOf turns border settings into window styles, Place
// computes the position and writes it to both sides, Update carries single changes to the window,
// and Proc hands closing and system commands to the form and copies the user's moves and sizes
// back. The window must exist before ApplyAll and Place run. The flag syncing_ marks position
// changes already being handled, and destroyingOurselves_ separates our own teardown from a window
// lost by other means.
FormPeer::~FormPeer() { destroyingOurselves_ = true; }

// Overwrites exStyle and serves both creation and later border changes. WS_VISIBLE is left out, so
// a new window starts hidden.
DWORD FormPeer::StyleOf(const ui::TCustomForm& form, DWORD& exStyle) {
    const ui::TBorderIcons icons = form.BorderIcons();
    DWORD style = WS_CLIPCHILDREN;
    exStyle = WS_EX_CONTROLPARENT;
    switch (form.BorderStyle()) {
        case ui::bsNone: style |= WS_POPUP; break;
        case ui::bsDialog:
            style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
            exStyle |= WS_EX_DLGMODALFRAME;
            break;
        case ui::bsToolWindow:
            style |= WS_CAPTION;
            exStyle |= WS_EX_TOOLWINDOW;
            break;
        case ui::bsSizeToolWin:
            style |= WS_CAPTION | WS_THICKFRAME;
            exStyle |= WS_EX_TOOLWINDOW;
            break;
        case ui::bsSingle: style |= WS_CAPTION | WS_BORDER; break;
        default: style |= WS_CAPTION | WS_THICKFRAME; break;
    }
    // The minimize and maximize boxes need a system menu to appear, hence the nesting: biMinimize
    // without biSystemMenu has no effect. Dialogs and tool windows get neither box.
    if (form.BorderStyle() != ui::bsNone && icons.Contains(ui::biSystemMenu)) {
        style |= WS_SYSMENU;
        if (form.BorderStyle() != ui::bsDialog && form.BorderStyle() != ui::bsToolWindow &&
            form.BorderStyle() != ui::bsSizeToolWin) {
            if (icons.Contains(ui::biMinimize)) style |= WS_MINIMIZEBOX;
            if (icons.Contains(ui::biMaximize)) style |= WS_MAXIMIZEBOX;
        }
    }
    return style;
}

HWND FormPeer::CreateNative(HWND owner) {
    DWORD exStyle = 0;
    const DWORD style = StyleOf(form_, exStyle);
    std::wstring caption = Wide(form_.Caption());
    HWND hwnd = CreateWindowExW(exStyle, kFormClass, caption.c_str(), style, form_.Left(), form_.Top(), form_.Width(),
                                form_.Height(), owner, nullptr, Instance(), this);
    if (hwnd && Aplikace().Icon) {
        SendMessageW(hwnd, WM_SETICON, ICON_BIG, static_cast<LPARAM>(Aplikace().Icon));
        SendMessageW(hwnd, WM_SETICON, ICON_SMALL, static_cast<LPARAM>(Aplikace().Icon));
    }
    return hwnd;
}

void FormPeer::ApplyAll() {
    ApplyFont();
    Place();
    EnableWindow(hwnd_, form_.Enabled());
}

void FormPeer::Place() {
    int left = form_.Left(), top = form_.Top();
    const int w = form_.Width(), h = form_.Height();
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // The work area leaves out the task bar; the full screen set above remains if the call fails.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    switch (form_.Position()) {
        case ui::poScreenCenter:
        case ui::poDesktopCenter:
        case ui::poMainFormCenter:
        case ui::poOwnerFormCenter: {
            RECT around = area;
            HWND owner = GetWindow(hwnd_, GW_OWNER);
            if ((form_.Position() == ui::poMainFormCenter || form_.Position() == ui::poOwnerFormCenter) && owner &&
                IsWindowVisible(owner))
                GetWindowRect(owner, &around);
            left = around.left + (around.right - around.left - w) / 2;
            top = around.top + (around.bottom - around.top - h) / 2;
            // Keeps the form inside the work area, with the left and top edges winning when it is
            // too large: for an area of 0 to 1000 and a width of 1200, centring gives -100, the
            // minimum -200 and the maximum 0.
            left = std::max<int>(area.left, std::min<int>(left, area.right - w));
            top = std::max<int>(area.top, std::min<int>(top, area.bottom - h));
            break;
        }
        case ui::poDefault:
        case ui::poDefaultPosOnly:
            left = area.left + 40;
            top = area.top + 40;
            break;
        default: break;
    }
    // SetWindowPos sends WM_MOVE and WM_SIZE before it returns; the flag keeps Proc from writing
    // them to the form, which gets the final position just below.
    syncing_ = true;
    SetWindowPos(hwnd_, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    Call([&] {
        form_.Left = left;
        form_.Top = top;
    });
    syncing_ = false;
}

RECT FormPeer::ChildArea() const {
    RECT r{0, 0, 0, 0};
    if (hwnd_) GetClientRect(hwnd_, &r);
    return r;
}

void FormPeer::SyncFocus() {
    if (!hwnd_ || !IsWindowVisible(hwnd_) || !form_.Showing()) return;
    ui::TWinControl* target = form_.FocusedControl();
    HWND want = target ? Win32Backend::WindowOf(*target) : hwnd_;
    // A focused control may have no window; the form's own window then stands in.
    if (!want) want = hwnd_;
    // Setting the focus in an inactive window would activate it and pull the user away from
    // another one. The first test ends the repetition through WM_SETFOCUS.
    if (GetFocus() != want && GetActiveWindow() == hwnd_) ::SetFocus(want);
}

void FormPeer::Update(std::string_view what) {
    if (what == "Caption") {
        SetTextOf(hwnd_, form_.Caption());
    } else if (what == "ActiveControl") {
        SyncFocus();
    } else if (what == "WindowState") {
        // ShowWindow would make a hidden form visible, so the state is applied only to a visible
        // one.
        if (IsWindowVisible(hwnd_))
            ShowWindow(hwnd_, form_.WindowState() == ui::wsMinimized   ? SW_MINIMIZE
                              : form_.WindowState() == ui::wsMaximized ? SW_MAXIMIZE
                                                                       : SW_RESTORE);
    } else if (what == "BorderStyle" || what == "BorderIcons") {
        DWORD exStyle = 0;
        const DWORD style = StyleOf(form_, exStyle);
        // StyleOf knows nothing of visibility, so that bit is carried over from the present style.
        SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(style | (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE)));
        SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));
        // Moves and sizes nothing; SWP_FRAMECHANGED makes the window take up the new frame styles.
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

LRESULT FormPeer::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE: {
            Call([&] {
                ui::TMessage m;
                m.Msg = WM_CLOSE;
                form_.Dispatch(m);
            });
            // Returning without the default handling keeps the window from being destroyed at
            // once: the form decides what closing means.
            return 0;
        }
        case WM_SYSCOMMAND: {
            // The system uses the low four bits itself: a double click on the title bar can send
            // 0xF032, which must still match SC_MAXIMIZE, 0xF030. The form receives the unmasked
            // value.
            const UINT command = static_cast<UINT>(wParam & 0xFFF0);
            if (command != SC_CLOSE && command != SC_MINIMIZE && command != SC_MAXIMIZE && command != SC_RESTORE) break;
            Call([&] {
                ui::TMessage m;
                m.Msg = WM_SYSCOMMAND;
                m.WParam = wParam;
                m.LParam = lParam;
                form_.Dispatch(m);
            });
            return 0;
        }
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            const ui::TSizeConstraints& c = form_.Constraints();
            // A constraint of 0 leaves the system's limit in place. The maximum also bounds the
            // maximized size.
            if (c.MinWidth > 0) info->ptMinTrackSize.x = c.MinWidth;
            if (c.MinHeight > 0) info->ptMinTrackSize.y = c.MinHeight;
            if (c.MaxWidth > 0) info->ptMaxTrackSize.x = info->ptMaxSize.x = c.MaxWidth;
            if (c.MaxHeight > 0) info->ptMaxTrackSize.y = info->ptMaxSize.y = c.MaxHeight;
            return 0;
        }
        case WM_SIZE:
        case WM_MOVE: {
            // A minimized window reports a place off the screen, which must not replace the form's
            // real position.
            if (!syncing_ && wParam != SIZE_MINIMIZED && !IsIconic(hwnd_)) {
                RECT r;
                GetWindowRect(hwnd_, &r);
                syncing_ = true;
                auto alive = AliveToken();
                Call([&] {
                    if (message == WM_MOVE) {
                        form_.Left = r.left;
                        form_.Top = r.top;
                    } else {
                        form_.Width = r.right - r.left;
                        form_.Height = r.bottom - r.top;
                    }
                });
                // A handler of the form may have destroyed this peer; neither syncing_ nor the
                // children may be touched then.
                if (!*alive) return 0;
                syncing_ = false;
            }
            // Runs also when Place caused the change, since the children must fit the new size
            // either way.
            if (message == WM_SIZE) LayoutChildren();
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                SyncFocus();
                // The default handling would put the focus on the form's window instead of its
                // focused control.
                return 0;
            }
            break;
        case WM_SETFOCUS: SyncFocus(); return 0;
        case WM_DESTROY:
            // Reached when the window goes without the peer, for example because Windows destroys
            // owned windows along with their owner.
            if (!destroyingOurselves_) Backend().WindowLost(form_);
            break;
        default: break;
    }
    return WinPeer::Proc(message, wParam, lParam);
}
}  // namespace plg::win32ui
