// The base of every peer: realising the native window, reflecting the parent's
// notifications to the child's peer, laying out aligned and anchored
// children, and the shared font and brush handles.

#include "platform/win32/ui/plgWin32PeerKinds.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "core/plgAplikace.h"
#include "platform/win32/plgWin32Handles.h"
#include "platform/win32/ui/plgWin32Ui.h"

namespace plg::win32ui {

// The window property under which a window keeps its WinPeer pointer. WindowProc and Reflect look
// the peer up by this name, so setting, reading and removing must use the same string.
const wchar_t* const kPeerProp = L"plgPeer";
const wchar_t* const kFormClass = L"plgForm";
const wchar_t* const kPanelClass = L"plgPanel";
const wchar_t* const kEditButtonClass = L"plgEditButton";

// Realise calls this before each window it creates; the static flag turns later calls into a quick
// return. One WNDCLASSEXW is reused, so a field set for one class carries over to the next unless
// it is set again.
void RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpfnWndProc = WinPeer::WindowProc;
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kFormClass;
    RegisterClassExW(&wc);
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpszClassName = kPanelClass;
    RegisterClassExW(&wc);

    // Without CS_DBLCLKS a quick second click arrives as another WM_LBUTTONDOWN, the one press
    // message EditButtonProc handles.
    wc.style = 0;
    wc.lpszClassName = kEditButtonClass;
    wc.lpfnWndProc = EditButtonProc;
    RegisterClassExW(&wc);

    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES |
                                              ICC_PROGRESS_CLASS | ICC_DATE_CLASSES | ICC_BAR_CLASSES |
                                              ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
}
// ================================================================ helpers

std::string WindowText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    // The reported length leaves out the terminating zero, which GetWindowTextW still writes. For
    // "abc" n is 3, the buffer holds 4 characters and is then cut back to 3.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    return Utf8(text);
}

// Asks for the module that contains this very function, which is right for an executable and a DLL
// alike. The lookup leaves the module's reference count alone, so there is nothing to release.
HINSTANCE Instance() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&Instance), &module);
    return module;
}

// Fonts are cached by name, size, style bits and the application's default charset, which is used
// in place of one from the font itself. The map entry keeps the handle, so callers borrow it and
// must not delete it.
HFONT FontHandle(const ui::TFont& font) {
    static std::map<std::tuple<std::string, int, uint32_t, int>, win32::Font> fonts;
    const int charset = Aplikace().DefaultFont.Charset;
    const auto key = std::make_tuple(font.Name, font.Size, font.Style.Bits(), charset);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second.Get();
    LOGFONTW lf{};
    {
        const win32::WindowDC screen(nullptr);
        // Turns points into pixels: size 8 at 96 dpi gives 8 * 96 / 72, rounded to 11, stored as
        // -11. The negative sign asks for character height rather than cell height.
        lf.lfHeight = -MulDiv(font.Size, GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
    }
    lf.lfWeight = font.Style.Contains(ui::fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.Style.Contains(ui::fsItalic);
    lf.lfUnderline = font.Style.Contains(ui::fsUnderline);
    lf.lfStrikeOut = font.Style.Contains(ui::fsStrikeOut);
    lf.lfCharSet = static_cast<BYTE>(charset);
    // lfFaceName has room for LF_FACESIZE characters. Cutting the name one short leaves the zero
    // from the cleared LOGFONTW as its terminator.
    const std::wstring face = Wide(font.Name).substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return fonts.emplace(key, win32::Font(CreateFontIndirectW(&lf))).first->second.Get();
}

// One brush per colour, kept in the map. OnCtlColor hands these to the system, which does not
// delete them, so the same handle can be returned for many paints.
HBRUSH BrushHandle(COLORREF color) {
    static std::map<COLORREF, win32::Brush> brushes;
    if (auto it = brushes.find(color); it != brushes.end()) return it->second.Get();
    return brushes.emplace(color, win32::Brush(CreateSolidBrush(color))).first->second.Get();
}

// ================================================================ WinPeer

WinPeer::WinPeer(ui::TControl& control) : control_(&control) {}

WinPeer::~WinPeer() {
    *alive_ = false;
    Detach();
}

// The handle and the property are cleared before DestroyWindow, so messages sent during
// destruction no longer find this peer. A subclassed window gets its own procedure back first and
// cleans up after itself. A second call finds no handle and returns.
void WinPeer::Detach() {
    if (!hwnd_) return;
    HWND hwnd = hwnd_;
    hwnd_ = nullptr;
    RemovePropW(hwnd, kPeerProp);
    if (oldProc_) SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc_));
    DestroyWindow(hwnd);
}

void WinPeer::HandleModelException() { Backend().HandleException(); }

// Creates the window, binds it to this peer, copies the model's state over and then does the
// children. If creation fails the peer stays without a window, and Changed ignores notifications
// from then on.
void WinPeer::Realise(HWND parent) {
    RegisterClasses();
    HWND hwnd = CreateNative(parent);
    if (!hwnd) return;
    hwnd_ = hwnd;
    // A window of our own classes got its property in WM_NCCREATE, because the peer was passed as
    // creation parameter. Windows made by Child pass none, so a missing property means the window
    // must be subclassed here.
    if (!GetPropW(hwnd, kPeerProp)) {
        // A system class: its own window procedure goes behind ours.
        SetPropW(hwnd, kPeerProp, this);
        oldProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WinPeer::WindowProc)));
    }
    // Needs hwnd_ to be set. The children come afterwards because they are created inside this
    // window and laid out in its client area.
    ApplyAll();
    RealiseChildren();
}

// The window is created without WS_VISIBLE unless the caller's style asks for it, so it stays
// hidden until ApplyAll has set font, bounds and state.
HWND WinPeer::Child(HWND parent, const wchar_t* className, const std::string& text, DWORD style, DWORD exStyle) {
    std::wstring caption = Wide(text);
    HWND hwnd = CreateWindowExW(exStyle, className, caption.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style,
                                control_->Left(), control_->Top(), control_->Width(), control_->Height(), parent,
                                nullptr, Instance(), nullptr);
    return hwnd;
}

void WinPeer::SetTextOf(HWND hwnd, const std::string& text) {
    std::wstring wide = Wide(text);
    SetWindowTextW(hwnd, wide.c_str());
}

void WinPeer::ApplyAll() {
    ApplyFont();
    ApplyBounds();
    EnableWindow(hwnd_, control_->Enabled());
    if (!dynamic_cast<ui::TCustomForm*>(control_)) ShowWindow(hwnd_, control_->Visible() ? SW_SHOWNA : SW_HIDE);
}

void WinPeer::ApplyFont() { SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(control_->Font())), TRUE); }

void WinPeer::ApplyBounds() {
    int height = control_->Height();
    // The height given to a native combo box includes its dropped-down list. With a height of 21
    // and a DropDownCount of 8 the window gets 21 + 16 * 8 = 149 pixels; a count below 1 still
    // leaves room for one row.
    if (auto* combo = dynamic_cast<ui::TCustomComboBox*>(control_)) height += 16 * std::max(combo->DropDownCount(), 1);
    MoveWindow(hwnd_, control_->Left(), control_->Top(), control_->Width(), height, TRUE);
}

// Compares the model's child list with the one seen last time: windows of departed children go,
// new children get peers, and the whole is laid out again. It works on copies, so changes to the
// lists meanwhile do not upset the loops.
void WinPeer::RealiseChildren() {
    auto* container = dynamic_cast<ui::TWinControl*>(control_);
    if (!container) return;
    std::vector<ui::TControl*> now(container->Controls());
    // Children that left this parent lose their windows (they may be dying: no model calls).
    for (ui::TControl* old : std::vector<ui::TControl*>(realised_))
        if (std::find(now.begin(), now.end(), old) == now.end()) {
            // A child whose window already sits under another parent is left alone; only a window
            // still inside this one is taken down.
            if (auto* peer = dynamic_cast<WinPeer*>(old->Peer()); peer && peer->hwnd_ && GetParent(peer->hwnd_) == hwnd_)
                UnrealisePeer(*old);
        }
    realised_ = now;
    for (ui::TControl* child : now)
        if (!child->Peer()) RealisePeer(*child, hwnd_);
    LayoutChildren();
}

RECT WinPeer::ChildArea() const {
    RECT r{0, 0, 0, 0};
    if (hwnd_) GetClientRect(hwnd_, &r);
    return r;
}

// Three passes: anchored children shift with the change in size, tab sheets fill a page control,
// and aligned children dock to what is left. SetBounds comes back through Changed into the
// parent's LayoutChildren, and syncingLayout_ stops that recursion.
void WinPeer::LayoutChildren() {
    auto* container = dynamic_cast<ui::TWinControl*>(control_);
    if (!container || !hwnd_ || syncingLayout_) return;
    syncingLayout_ = true;
    auto alive = AliveToken();
    RECT area = ChildArea();
    const SIZE size{area.right - area.left, area.bottom - area.top};
    const std::vector<ui::TControl*> children(container->Controls());
    try {
        win32::RunGuardingFaults([&] {
            // Anchored children keep their distance to the right and bottom edges.
            if (lastArea_.cx >= 0 && (size.cx != lastArea_.cx || size.cy != lastArea_.cy)) {
                // With the area grown from 300 to 340 pixels wide, dx is 40. A child anchored
                // right but not left moves 40 to the right; one anchored on both sides gets 40
                // wider. No shift is made while lastArea_.cx is negative.
                const int dx = size.cx - lastArea_.cx, dy = size.cy - lastArea_.cy;
                for (ui::TControl* c : children) {
                    if (c->Align() != ui::alNone) continue;
                    const ui::TAnchors a = c->Anchors();
                    int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
                    if (a.Contains(ui::akRight)) (a.Contains(ui::akLeft) ? w : l) += dx;
                    if (a.Contains(ui::akBottom)) (a.Contains(ui::akTop) ? h : t) += dy;
                    if (l != c->Left() || t != c->Top() || w != c->Width() || h != c->Height()) c->SetBounds(l, t, w, h);
                }
            }
            lastArea_ = size;
            for (ui::TControl* c : children)
                if (dynamic_cast<ui::TTabSheet*>(c) && dynamic_cast<ui::TPageControl*>(control_))
                    c->SetBounds(area.left, area.top, size.cx, size.cy);
            // The order settles who owns the corners: top and bottom take the full width, left and
            // right the height between them, and client the rest. In 200 x 100, a top of height 20
            // and a left of width 50 leave the client (50, 20) with 150 x 80.
            for (ui::TAlign kind : {ui::alTop, ui::alBottom, ui::alLeft, ui::alRight, ui::alClient}) {
                std::vector<ui::TControl*> aligned;
                for (ui::TControl* c : children)
                    if (c->Align() == kind && c->Visible()) aligned.push_back(c);
                // Within one kind the control nearest its edge docks first, so the present order
                // survives a new layout. Ties keep the order of the child list because the sort is
                // stable.
                std::stable_sort(aligned.begin(), aligned.end(), [kind](ui::TControl* a, ui::TControl* b) {
                    switch (kind) {
                        case ui::alTop: return a->Top() < b->Top();
                        case ui::alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
                        case ui::alLeft: return a->Left() < b->Left();
                        case ui::alRight: return a->Left() + a->Width() > b->Left() + b->Width();
                        default: return false;
                    }
                });
                for (ui::TControl* c : aligned) {
                    const int w = area.right - area.left, h = area.bottom - area.top;
                    switch (kind) {
                        case ui::alTop:
                            c->SetBounds(area.left, area.top, w, c->Height());
                            // The height is read again after SetBounds, so the area shrinks by
                            // what the control really took.
                            area.top += c->Height();
                            break;
                        case ui::alBottom:
                            c->SetBounds(area.left, area.bottom - c->Height(), w, c->Height());
                            area.bottom -= c->Height();
                            break;
                        case ui::alLeft:
                            c->SetBounds(area.left, area.top, c->Width(), h);
                            area.left += c->Width();
                            break;
                        case ui::alRight:
                            c->SetBounds(area.right - c->Width(), area.top, c->Width(), h);
                            area.right -= c->Width();
                            break;
                        // The area is not reduced here, so several client controls cover the same
                        // rectangle. A negative rest, left when docked controls need more than
                        // there is, becomes 0.
                        default: c->SetBounds(area.left, area.top, std::max(w, 0), std::max(h, 0)); break;
                    }
                }
            }
        });
    } catch (...) {
        HandleModelException();
    }
    // Model calls above may have destroyed this peer. The token outlives it, so it is asked before
    // the member is written.
    if (*alive) syncingLayout_ = false;
}

// The model reports a changed property by name. What is common to the peers is done here first;
// then Update lets the derived peer add its own part.
void WinPeer::Changed(ui::TComponent&, std::string_view what) {
    if (!hwnd_) return;
    if (what == "Left" || what == "Top" || what == "Width" || what == "Height") {
        ApplyBounds();
        // Moving an unaligned control leaves its siblings where they are, so the parent lays out
        // again only for an aligned one.
        if (ui::TWinControl* parent = control_->Parent())
            if (auto* peer = dynamic_cast<WinPeer*>(parent->Peer()); peer && control_->Align() != ui::alNone)
                peer->LayoutChildren();
    } else if (what == "Visible") {
        if (!dynamic_cast<ui::TCustomForm*>(control_)) ShowWindow(hwnd_, control_->Visible() ? SW_SHOWNA : SW_HIDE);
        if (ui::TWinControl* parent = control_->Parent())
            if (auto* peer = dynamic_cast<WinPeer*>(parent->Peer())) peer->LayoutChildren();
    } else if (what == "Align" || what == "Anchors") {
        if (ui::TWinControl* parent = control_->Parent())
            if (auto* peer = dynamic_cast<WinPeer*>(parent->Peer())) peer->LayoutChildren();
    } else if (what == "Enabled") {
        EnableWindow(hwnd_, control_->Enabled());
    } else if (what == "Font" || what == "ParentFont") {
        ApplyFont();
        InvalidateRect(hwnd_, nullptr, TRUE);
    } else if (what == "Color" || what == "ParentColor") {
        InvalidateRect(hwnd_, nullptr, TRUE);
    } else if (what == "Controls") {
        RealiseChildren();
    }
    // The work above can run model code that costs this peer its window, hence the second test.
    if (hwnd_) Update(what);
}

void WinPeer::Update(std::string_view) {}

bool WinPeer::PassKey(uint16_t, ui::TShiftState) const { return true; }
bool WinPeer::PassChar(wchar_t) const { return true; }
// False means not handled: Reflect passes it on and Proc carries on with the message.
bool WinPeer::OnCommand(UINT, LRESULT&) { return false; }
bool WinPeer::OnNotify(NMHDR*, LRESULT&) { return false; }

HBRUSH WinPeer::OnCtlColor(HDC dc) {
    const COLORREF background = ColorToRGB(control_->Color());
    SetTextColor(dc, ColorToRGB(control_->Enabled() ? control_->Font().Color : ui::clGray));
    SetBkColor(dc, background);
    return BrushHandle(background);
}

// Windows sends a control's notifications to its parent window. This finds the peer of the sending
// child and lets it answer; true tells Proc that result is final.
bool WinPeer::Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_COMMAND: {
            HWND from = reinterpret_cast<HWND>(lParam);
            // Menus and accelerators send WM_COMMAND with a null window, and those have no child
            // peer to go to.
            if (!from || from == hwnd_) return false;
            auto* peer = static_cast<WinPeer*>(GetPropW(from, kPeerProp));
            return peer && peer->OnCommand(HIWORD(wParam), result);
        }
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (!header || header->hwndFrom == hwnd_) return false;
            auto* peer = static_cast<WinPeer*>(GetPropW(header->hwndFrom, kPeerProp));
            return peer && peer->OnNotify(header, result);
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX: {
            WinPeer* peer = Win32Backend::PeerOf(reinterpret_cast<HWND>(lParam));
            if (!peer) return false;
            HBRUSH brush = peer->OnCtlColor(reinterpret_cast<HDC>(wParam));
            if (!brush) return false;
            result = reinterpret_cast<LRESULT>(brush);
            return true;
        }
        default: return false;
    }
}

// A subclassed window goes on to the procedure it had before, our own classes to the system's
// default.
LRESULT WinPeer::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return oldProc_ ? CallWindowProcW(oldProc_, hwnd_, message, wParam, lParam)
                    : DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT WinPeer::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (Reflect(message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_SETFOCUS: {
            // The native control takes the focus first, then the model hears of it. If the model
            // settles on another control, SyncFocus moves the native focus there.
            const LRESULT r = Default(message, wParam, lParam);
            auto* control = dynamic_cast<ui::TWinControl*>(control_);
            ui::TCustomForm* form = control_->ParentForm();
            if (!form) return r;
            if (!control) {
                if (auto* peer = dynamic_cast<FormPeer*>(form->Peer())) peer->SyncFocus();
                return r;
            }
            if (form->FocusedControl() == control || control == form) return r;
            auto alive = AliveToken();
            // Copied before the model call, which may destroy this peer and its members with it.
            const bool mouse = mouseFocus_;
            Call([&] {
                if (!control->CanFocus()) return;
                if (mouse) {
                    ui::MouseFocusScope scope;
                    form->FocusControl(control);
                } else {
                    form->FocusControl(control);
                }
            });
            if (*alive)
                if (auto* peer = dynamic_cast<FormPeer*>(form->Peer())) peer->SyncFocus();
            return r;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            auto alive = AliveToken();
            // The native control usually takes the focus while it handles the press, so
            // WM_SETFOCUS arrives inside Default and sees this flag.
            mouseFocus_ = true;
            const LRESULT r = Default(message, wParam, lParam);
            if (*alive) mouseFocus_ = false;
            return r;
        }
        case WM_CONTEXTMENU: {
            ui::TPopupMenu* menu = control_->PopupMenu();
            if (!menu || !menu->AutoPopup()) break;
            // Screen coordinates can be negative on a monitor left of or above the primary one:
            // 0xFFF6 must become -10, not 65526.
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // The menu key sends -1 instead of a position, so the menu opens just inside the
            // window's corner.
            if (lParam == -1) {
                RECT r;
                GetWindowRect(hwnd_, &r);
                p = {r.left + 4, r.top + 4};
            }
            Call([&] { menu->Popup(p.x, p.y); });
            return 0;
        }
        case WM_SIZE: {
            auto alive = AliveToken();
            const LRESULT r = Default(message, wParam, lParam);
            if (*alive) LayoutChildren();
            return r;
        }
        case WM_SETCURSOR:
            // The screen cursor wins over every window's own while it is set.
            if (HCURSOR screen = Backend().ScreenCursor(); screen && LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(screen);
                return TRUE;
            }
            break;
        case WM_ERASEBKGND:
            // Our own classes have no background brush and are filled here; system classes erase
            // themselves.
            if (!oldProc_) {
                RECT r;
                GetClientRect(hwnd_, &r);
                FillRect(reinterpret_cast<HDC>(wParam), &r, BrushHandle(ColorToRGB(control_->Color())));
                return 1;
            }
            break;
        default: break;
    }
    return Default(message, wParam, lParam);
}

LRESULT CALLBACK WinPeer::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* peer = static_cast<WinPeer*>(GetPropW(hwnd, kPeerProp));
    // The first chance to bind a window of our own classes. Setting hwnd_ here lets handlers use
    // it before CreateWindowExW has returned.
    if (!peer && message == WM_NCCREATE) {
        peer = static_cast<WinPeer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (peer) {
            SetPropW(hwnd, kPeerProp, peer);
            peer->hwnd_ = hwnd;
        }
    }
    if (!peer) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The last message a window gets. When the system destroys it, say along with its parent, the
    // peer forgets the handle here, and a later Detach has nothing to do.
    if (message == WM_NCDESTROY) {
        const LRESULT r = peer->Default(message, wParam, lParam);
        RemovePropW(hwnd, kPeerProp);
        peer->hwnd_ = nullptr;
        return r;
    }
    // Nothing thrown may cross the system's frames, and no processor fault
    // may jump past the modal loop that dispatched the message.
    LRESULT result = 0;
    try {
        win32::RunGuardingFaults([&] { result = peer->Proc(message, wParam, lParam); });
    } catch (...) {
        HandleModelException();
        return 0;
    }
    return result;
}

// ================================================================ creating peers

void RealisePeer(ui::TControl& control, HWND parent) {
    // The factories are asked in turn and the first non-null answer wins. The panel factory comes
    // last because it takes whatever the others declined.
    std::unique_ptr<WinPeer> peer;
    if (auto* form = As<ui::TCustomForm>(control)) peer = std::make_unique<FormPeer>(*form);
    if (!peer) peer = MakeEditOrButtonPeer(control);
    if (!peer) peer = MakeContainerPeer(control);
    if (!peer) peer = MakeProgressPeer(control);
    if (!peer) peer = MakeListPeer(control);
    if (!peer) peer = MakePanelPeer(control);
    WinPeer* raw = peer.get();
    // The control owns the peer before Realise runs, so code that looks up control.Peer()
    // meanwhile already finds it.
    control.SetPeer(std::move(peer));
    raw->Realise(parent);
}

// Children go first, while their windows still exist; destroying the parent's window would take
// theirs along.
void UnrealisePeer(ui::TControl& control) {
    if (auto* container = dynamic_cast<ui::TWinControl*>(&control))
        for (ui::TControl* child : container->Controls()) UnrealisePeer(*child);
    if (control.Peer()) control.SetPeer(nullptr);
}

}  // namespace plg::win32ui
