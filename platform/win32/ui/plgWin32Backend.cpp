/*
 * Connects the model's forms to native windows: it creates and shows them, runs modal loops and
 * feeds window messages back to the model. InstallBackend registers the one backend object while
 * the module loads. ShowModal and ProcessMessages pass messages to Dispatch, where PreTranslate
 * offers keys to the form before its native control, while the calendar runs a loop of its own.
 * The modal_ stack is the shared state: OwnerFor reads it, and WindowLost and FormDestroyed set
 * flags there that a running ShowModal tests before it touches its form again. Exceptions caught
 * on these paths go to HandleException, which ends in the plug-in's handler or a message box.
 */
#include "platform/win32/ui/plgWin32Ui.h"

#include <commctrl.h>

#include <algorithm>

#include "base/plgError.h"
#include "core/plgAplikace.h"
#include "platform/win32/plgWin32Faults.h"
#include "platform/win32/plgWin32Handles.h"
#include "platform/win32/ui/plgWin32Peers.h"

namespace plg::win32ui {

namespace {

const wchar_t* const kMessageClass = L"plgMessages";
const wchar_t* const kCalendarClass = L"plgCalendar";
// Messages from WM_APP up are left to applications, so this cannot collide with a system message.
constexpr UINT kWake = WM_APP + 0x2E1;

// GetKeyState gives the keys as they were when the current message was queued, not as they are
// now, so a late message still gets its own modifiers. A negative value means the key is down.
ui::TShiftState KeyShift(const MSG& msg) {
    ui::TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ui::ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ui::ssCtrl;
    // Bit 29 of lParam is set when Alt was held for a system key. F10 also arrives as a system
    // key, but with the bit clear, so the message kind alone would not prove Alt.
    if (GetKeyState(VK_MENU) < 0 || ((msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP) &&
                                     (msg.lParam & (1 << 29))))
        shift |= ui::ssAlt;
    return shift;
}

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

// Travels through the LPARAM of EnumThreadWindows. Only windows that were really disabled are
// collected, so restoring them can't enable one that was disabled before.
struct Disabled {
    std::vector<HWND> windows;
    HWND except;
};

// With nested modal loops, a window already disabled by the outer loop is not recorded by the
// inner one, and so stays disabled when the inner loop ends.
BOOL CALLBACK DisableOne(HWND hwnd, LPARAM data) {
    auto* d = reinterpret_cast<Disabled*>(data);
    if (hwnd != d->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        EnableWindow(hwnd, FALSE);
        d->windows.push_back(hwnd);
    }
    return TRUE;
}

// Only the date is carried over; the time fields stay zero.
SYSTEMTIME ToSystemTime(TDateTime value) {
    SYSTEMTIME st{};
    const DateParts p = DecodeDateTime(value);
    st.wYear = static_cast<WORD>(p.Year);
    st.wMonth = static_cast<WORD>(p.Month);
    st.wDay = static_cast<WORD>(p.Day);
    return st;
}

// Lives on the stack of ShowCalendar and is reached by the window procedure through GWLP_USERDATA.
// The loop there runs as long as done is 0.
struct CalendarState {
    HWND calendar = nullptr;
    int done = 0;  // IDOK or IDCANCEL
};

// Records the answer and nothing more; ShowCalendar reads the selection and destroys the window.
// The state is null for messages sent during creation, before the pointer is stored, hence the
// tests.
LRESULT CALLBACK CalendarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<CalendarState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
        case WM_COMMAND:
            if (state && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) state->done = LOWORD(wParam);
            return 0;
        case WM_NOTIFY:
            // A double click on a day chooses it.
            if (state && reinterpret_cast<NMHDR*>(lParam)->code == NM_DBLCLK) state->done = IDOK;
            return 0;
        case WM_CLOSE:
            // DefWindowProcW would destroy the window on WM_CLOSE; recording a cancel leaves that
            // to ShowCalendar.
            if (state) state->done = IDCANCEL;
            return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Because delivery hangs on a window procedure, posted messages also arrive when a foreign loop,
// such as that of a menu, dispatches the wake-up.
LRESULT CALLBACK MessageProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == kWake) {
        Backend().DeliverPosted();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, w, l);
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

// The form object still exists, unlike after FormDestroyed, so ShowModal may still read its result
// and end it in the normal way.
void Win32Backend::WindowLost(ui::TCustomForm& form) {
    for (ModalState* state : modal_)
        if (state->Form == &form) state->WindowLost = true;
}

namespace {
// Empties the list, so a second call, such as the one in the cleanup of ShowModal, does nothing.
// Windows may have been destroyed in the meantime, hence the test.
void RestoreWindows(std::vector<HWND>& windows) {
    for (HWND h : windows)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    windows.clear();
}
}  // namespace

// Blocks until the form has a modal result that CloseModal accepts, or until its window, the form
// itself or the whole message loop goes. Handlers run at several points and may destroy the form,
// so the flags in state are tested after each of them.
ui::TModalResult Win32Backend::ShowModal(ui::TCustomForm& form) {
    if (form.Showing() || form.Visible()) throw Error("Cannot make a visible window modal");
    // Pushed before the window exists, so that WindowLost and FormDestroyed can reach this loop
    // from the start.
    modal_.push_back(new ModalState{&form});
    ModalState& state = *modal_.back();
    // Every way out: the loop's state goes, the disabled windows come back.
    struct Cleanup {
        Win32Backend& self;
        ModalState* state;
        ~Cleanup() {
            RestoreWindows(state->Disabled);
            self.modal_.erase(std::remove(self.modal_.begin(), self.modal_.end(), state), self.modal_.end());
            delete state;
        }
    } cleanup{*this, &state};

    const HWND owner = OwnerFor();
    Realise(form, owner);
    HWND hwnd = WindowOf(form);
    if (!hwnd) throw Error("The window of the form could not be created");
    Disabled disabled{{}, hwnd};
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&disabled));
    // EnumThreadWindows covers only this thread, while the owner may belong to another. If the
    // enumeration has already disabled it, it fails this test and is not listed twice.
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabled.windows.push_back(owner);
    }
    // From here on FormDestroyed can give the windows back as well, without waiting for this
    // function.
    state.Disabled = std::move(disabled.windows);

    try {
        win32::RunGuardingFaults([&] { form.BeginShow(true); });
    } catch (...) {
        // A failed start is undone here, but only if the form still exists. The other windows are
        // enabled before the form's window goes, so that one of them can be activated.
        if (!state.FormGone) {
            RestoreWindows(state.Disabled);
            if (form.Showing()) form.EndShow();
            Unrealise(form);
        }
        throw;
    }
    bool quit = false;
    int quitCode = 0;
    // Handlers run by BeginShow may already have destroyed the form or its window.
    if (!state.FormGone && !state.WindowLost) {
        ShowWindow(hwnd, form.WindowState() == ui::wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        SetForegroundWindow(hwnd);
        if (auto* peer = dynamic_cast<FormPeer*>(form.Peer())) peer->SyncFocus();
    }

    while (!state.FormGone && !state.WindowLost) {
        // Tested before waiting for a message, so a result set while the form was being shown
        // closes it at once.
        if (form.ModalResult() != ui::mrNone) {
            bool close = false;
            try {
                // CloseModal may refuse, and an exception leaves close false, which counts as a
                // refusal. The loop then starts over and looks at the result again.
                win32::RunGuardingFaults([&] { close = form.CloseModal(); });
            } catch (...) {
                HandleException();
            }
            if (state.FormGone || close) break;
            continue;
        }
        MSG msg;
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // WM_QUIT is meant for the outermost loop. It is remembered here and posted again on the
        // way out, or the outer loops would never see it.
        if (got == 0) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (got < 0) break;
        Dispatch(msg);
    }

    // Nothing of the form may be read any more, so the answer is a plain cancel.
    if (state.FormGone) {
        if (quit) PostQuitMessage(quitCode);
        return ui::mrCancel;
    }
    // A loop that ended through a lost window or WM_QUIT has no result yet; callers get mrCancel,
    // not mrNone.
    if (form.ModalResult() == ui::mrNone) form.ModalResult.SetQuietly(ui::mrCancel);
    // Copied now, because handlers run by EndShow may change the result or destroy the form.
    const ui::TModalResult result = form.ModalResult();
    // The owner comes back before the form goes, so that it is the one activated.
    RestoreWindows(state.Disabled);
    try {
        win32::RunGuardingFaults([&] { form.EndShow(); });
    } catch (...) {
        HandleException();
    }
    if (!state.FormGone) {
        if (HWND h = WindowOf(form)) ShowWindow(h, SW_HIDE);
        Unrealise(form);
    }
    if (quit) PostQuitMessage(quitCode);
    return result;
}

// Drops modal loops until keep of them are left; a negative value counts as 0. With three loops
// and keep at 1, the third goes first and then the second.
void Win32Backend::AbandonModalLoops(int keep) {
    // Innermost first, so that the outermost owner is the last one enabled.
    while (ModalDepth() > std::max(keep, 0)) {
        ModalState* state = modal_.back();
        // Taken off the stack first, so that messages sent while windows are enabled or hidden no
        // longer find this loop.
        modal_.pop_back();
        RestoreWindows(state->Disabled);
        if (!state->FormGone)
            if (HWND h = WindowOf(*state->Form)) ShowWindow(h, SW_HIDE);
        delete state;
    }
}

void Win32Backend::Show(ui::TCustomForm& form) {
    // A second call only raises the window, which also keeps the form from being listed twice in
    // modeless_.
    if (form.Showing()) {
        BringToFront(form);
        return;
    }
    Realise(form, OwnerFor());
    form.BeginShow(false);
    if (HWND h = WindowOf(form)) ShowWindow(h, SW_SHOWNORMAL);
    if (auto* peer = dynamic_cast<FormPeer*>(form.Peer())) peer->SyncFocus();
    modeless_.push_back(&form);
}

void Win32Backend::Hide(ui::TCustomForm& form) {
    // The loop in ShowModal owns a modal form's window. Setting the result makes that loop close
    // and hide it.
    if (form.Modal()) {
        form.ModalResult = ui::mrCancel;
        return;
    }
    modeless_.erase(std::remove(modeless_.begin(), modeless_.end(), &form), modeless_.end());
    if (!form.Showing()) return;
    form.EndShow();
    if (HWND h = WindowOf(form)) ShowWindow(h, SW_HIDE);
    Unrealise(form);
}

void Win32Backend::Dispatch(MSG& msg) {
    // The last frame of a loop of ours: whatever faults below it (a window
    // procedure that is not a peer's, a timer callback) is shown, and the loop goes on.
    try {
        win32::RunGuardingFaults([&] {
            // True means the message is finished, dispatched or swallowed; passing it on would
            // deliver the key twice.
            if (PreTranslate(msg)) return;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        });
    } catch (...) {
        HandleException();
    }
}

// Gives the form a key before the native control gets it. False leaves the message to the normal
// path in Dispatch; true means it was dealt with here, including any dispatching.
bool Win32Backend::PreTranslate(MSG& msg) {
    const UINT m = msg.message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_KEYUP && m != WM_SYSKEYUP && m != WM_CHAR && m != WM_SYSCHAR)
        return false;
    WinPeer* peer = PeerOf(msg.hwnd);
    if (!peer) return false;
    ui::TCustomForm* form = peer->Control().ParentForm();
    auto* formPeer = form ? dynamic_cast<WinPeer*>(form->Peer()) : nullptr;
    if (!formPeer || !form->Showing()) return false;
    // Handlers may destroy the control or the whole form. These shared flags outlive the peers, so
    // they can still be read when the peer pointers can't.
    const std::shared_ptr<bool> alive = peer->AliveToken();
    const std::shared_ptr<bool> formAlive = formPeer->AliveToken();
    const ui::TShiftState shift = KeyShift(msg);

    switch (m) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            peer->SyncToModel();
            uint16_t key = static_cast<uint16_t>(msg.wParam);
            bool consumed = false;
            try {
                win32::RunGuardingFaults([&] { consumed = form->KeyDownMessage(key, shift); });
            } catch (...) {
                HandleException();
                consumed = true;
            }
            // A key that comes back as zero was swallowed by a handler. Returning before
            // TranslateMessage means no WM_CHAR follows it.
            if (!*formAlive || consumed || key == 0) return true;
            msg.wParam = key;
            TranslateMessage(&msg);
            // The character is already queued by now, so a control that refuses the key still gets
            // its WM_CHAR. System keys skip PassKey, so that default handling such as Alt+F4 goes
            // on working.
            if (*alive && (m == WM_SYSKEYDOWN || peer->PassKey(key, shift))) {
                DispatchMessageW(&msg);
                if (*alive) peer->SyncToModel();
            }
            return true;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            uint16_t key = static_cast<uint16_t>(msg.wParam);
            try {
                win32::RunGuardingFaults([&] { form->KeyUpMessage(key, shift); });
            } catch (...) {
                HandleException();
                return true;
            }
            if (!*formAlive || !*alive || key == 0) return true;
            if (m == WM_SYSKEYUP || peer->PassKey(key, shift)) DispatchMessageW(&msg);
            return true;
        }
        case WM_CHAR: {
            const auto unit = static_cast<wchar_t>(msg.wParam);
            // Characters beyond U+FFFF arrive as two WM_CHAR messages. The first half is kept
            // until the second one comes.
            if (IS_HIGH_SURROGATE(unit)) {
                highSurrogate_ = unit;
                return true;
            }
            // For 0xD83D followed by 0xDE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            char32_t ch = unit;
            if (IS_LOW_SURROGATE(unit) && highSurrogate_)
                ch = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00);
            // Cleared after ordinary characters too, so a stray first half is not joined to a
            // later second one.
            highSurrogate_ = 0;
            peer->SyncToModel();
            // The character belongs to the control whose window had the key down.
            auto* target = dynamic_cast<ui::TWinControl*>(&peer->Control());
            try {
                win32::RunGuardingFaults([&] { form->CharMessage(ch, target); });
            } catch (...) {
                HandleException();
                return true;
            }
            if (!*formAlive || !*alive) return true;
            if (peer->PassChar(unit)) {
                DispatchMessageW(&msg);
                if (*alive) peer->SyncToModel();
            }
            return true;
        }
        case WM_SYSCHAR: {
            bool consumed = false;
            try {
                win32::RunGuardingFaults([&] { consumed = form->SysCharMessage(static_cast<char32_t>(msg.wParam)); });
            } catch (...) {
                HandleException();
                return true;
            }
            // An unconsumed character returns false and is dispatched normally, which lets
            // DefWindowProcW open menus. If the peer has gone, there is no window left to send it
            // to.
            return consumed || !*alive;
        }
        default: return false;
    }
}

void Win32Backend::ProcessMessages() {
    DeliverPosted();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Posted again for the loop further out. The break is needed, as the next PeekMessageW
            // would fetch the same WM_QUIT again.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        Dispatch(msg);
    }
}

// The queue holds a bare form pointer, which FormDestroyed removes before it goes stale.
void Win32Backend::Post(ui::TCustomForm& form, const ui::TMessage& message) {
    queue_.emplace_back(&form, message);
    // Created at the first post. A window under HWND_MESSAGE is never shown and gets no
    // broadcasts.
    if (!messageWindow_) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.hInstance = Instance();
        wc.lpszClassName = kMessageClass;
        wc.lpfnWndProc = MessageProc;
        RegisterClassExW(&wc);
        messageWindow_.Reset(CreateWindowExW(0, kMessageClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance(),
                                             nullptr));
    }
    // One wake-up serves the whole queue: ten posts in a row send one kWake. If posting fails, the
    // flag stays false and the next Post tries again.
    if (!wakePosted_ && messageWindow_) wakePosted_ = PostMessageW(messageWindow_.Get(), kWake, 0, 0) != FALSE;
}

void Win32Backend::DeliverPosted() {
    // Cleared before any handler runs, so that a Post from a handler sends a new wake-up.
    wakePosted_ = false;
    // What handlers post now waits for the next round.
    size_t count = queue_.size();
    // With three messages queued, a fourth posted by the first handler stays for later. The queue
    // can also shrink meanwhile, through FormDestroyed or a nested ProcessMessages, hence the
    // second test.
    while (count-- > 0 && !queue_.empty()) {
        // Copied and removed before the dispatch, or a nested delivery would handle the same
        // message again.
        auto [form, message] = queue_.front();
        queue_.pop_front();
        try {
            win32::RunGuardingFaults([&] { form->Dispatch(message); });
        } catch (...) {
            HandleException();
        }
    }
}

// Clears the form out of the queue and the modeless list, and marks its modal loop so that
// ShowModal stops using it.
void Win32Backend::FormDestroyed(ui::TCustomForm& form) {
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const auto& item) { return item.first == &form; }),
                 queue_.end());
    modeless_.erase(std::remove(modeless_.begin(), modeless_.end(), &form), modeless_.end());
    for (ModalState* state : modal_)
        if (state->Form == &form) {
            state->FormGone = true;
            // The owner must not wait for the loop to unwind: its window comes back now.
            RestoreWindows(state->Disabled);
        }
    if (auto* peer = dynamic_cast<FormPeer*>(form.Peer())) peer->destroyingOurselves_ = true;
}

// Shows the menu at a screen position, waits for the choice and then clicks the chosen item.
// Command numbers are positions in commands plus one.
void Win32Backend::Popup(ui::TPopupMenu& menu, int x, int y) {
    std::vector<ui::TMenuItem*> commands;
    // A submenu belongs to its parent menu once appended; the root is ours.
    auto build = [&](auto& self, ui::TMenuItem* parent) -> win32::Menu {
        win32::Menu owned(CreatePopupMenu());
        const HMENU handle = owned.Get();
        for (int i = 0; i < parent->Count(); ++i) {
            ui::TMenuItem* item = parent->Items(i);
            if (!item->Visible()) continue;
            if (item->Caption() == "-") {
                AppendMenuW(handle, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            std::string text = item->Caption();
            if (item->ShortCut() != ui::scNone) text += "\t" + ui::ShortCutToText(item->ShortCut());
            const std::wstring wide = Wide(text);
            UINT flags = MF_STRING | (item->Enabled() ? 0 : MF_GRAYED) | (item->Checked() ? MF_CHECKED : 0);
            if (item->Count() > 0) {
                win32::Menu sub = self(self, item);
                // Windows destroys an attached submenu with its parent, so ownership is given up
                // only on success; otherwise sub destroys it.
                if (AppendMenuW(handle, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Get()), wide.c_str()))
                    sub.Release();
            } else {
                // Added before its number is taken, so numbers start at 1 and 0 is left to mean
                // that nothing was chosen.
                commands.push_back(item);
                AppendMenuW(handle, flags, commands.size(), wide.c_str());
                if (item->Default()) SetMenuDefaultItem(handle, static_cast<UINT>(commands.size()), FALSE);
            }
        }
        return owned;
    };
    win32::Menu root = build(build, menu.Items());
    HWND owner = nullptr;
    if (ui::TCustomForm* active = ui::Screen().ActiveForm()) owner = WindowOf(*active);
    if (!owner) owner = OwnerFor();
    // TPM_RETURNCMD hands back the number directly instead of sending WM_COMMAND to the owner.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenuEx(root.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y, owner, nullptr));
    root.Reset();
    if (owner) PostMessageW(owner, WM_NULL, 0, 0);
    // Choice 3 is commands[2]. The native menu is gone by now, so the handler may open another
    // one.
    if (chosen > 0 && chosen <= commands.size()) commands[chosen - 1]->Click();
}

// Returns the chosen day, or nothing after a cancel, a closed window or WM_QUIT.
std::optional<TDateTime> Win32Backend::ShowCalendar(ui::TWinControl& control, TDateTime initial,
                                                    const std::string& title) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.hInstance = Instance();
        wc.lpszClassName = kCalendarClass;
        wc.lpfnWndProc = CalendarProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        RegisterClassExW(&wc);
        registered = true;
    }
    ui::TCustomForm* form = control.ParentForm();
    HWND owner = form ? WindowOf(*form) : nullptr;
    if (!owner) owner = OwnerFor();

    CalendarState state;
    const std::wstring caption = Wide(title);
    win32::Window dialogWindow(CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kCalendarClass,
                                               caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 10, 10,
                                               owner, nullptr, Instance(), nullptr));
    const HWND dialog = dialogWindow.Get();
    // Must come before the loop: without the pointer CalendarProc ignores the buttons and the loop
    // would not end.
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    HFONT font = FontHandle(control.Font());
    state.calendar = CreateWindowExW(0, MONTHCAL_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, 10, 10,
                                     dialog, nullptr, Instance(), nullptr);
    SendMessageW(state.calendar, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    RECT need{};
    // The space needed depends on the font, so it is asked for after WM_SETFONT.
    SendMessageW(state.calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
    const int cw = std::max<int>(need.right - need.left, 180), ch = std::max<int>(need.bottom - need.top, 150);
    MoveWindow(state.calendar, 8, 8, cw, ch, FALSE);
    // A date of zero or less counts as not set, and the calendar then opens on today.
    SYSTEMTIME st = ToSystemTime(initial > 0 ? initial : [] {
        SYSTEMTIME now;
        GetLocalTime(&now);
        return EncodeDate(now.wYear, now.wMonth, now.wDay);
    }());
    SendMessageW(state.calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    // With a calendar of 225 by 160 the buttons start at y = 176, OK at x = 73 and Storno at x =
    // 158. Storno ends at 233, level with the calendar's right edge, and the client area is 241 by
    // 209.
    const int by = 8 + ch + 8;
    HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              8 + cw - 160, by, 75, 25, dialog, reinterpret_cast<HMENU>(IDOK), Instance(), nullptr);
    HWND cancel = CreateWindowExW(0, L"BUTTON", L"Storno", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8 + cw - 75, by, 75,
                                  25, dialog, reinterpret_cast<HMENU>(IDCANCEL), Instance(), nullptr);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(cancel, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    RECT frame{0, 0, cw + 16, by + 25 + 8};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    RECT at{};
    // A control without a window of its own puts the dialog below the owner instead.
    GetWindowRect(WindowOf(control) ? WindowOf(control) : owner, &at);
    SetWindowPos(dialog, nullptr, at.left, at.bottom, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(state.calendar);
    bool quit = false;
    int quitCode = 0;
    while (!state.done && IsWindow(dialog)) {
        MSG msg;
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            quit = got == 0;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        // Handles Tab, Enter and Escape, and dispatches what it takes, so such a message must not
        // be dispatched again.
        if (IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    std::optional<TDateTime> result;
    // The selection lives in the control, so it is read before the window is destroyed.
    if (state.done == IDOK) {
        SYSTEMTIME chosen{};
        if (SendMessageW(state.calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&chosen)))
            result = EncodeDate(chosen.wYear, chosen.wMonth, chosen.wDay);
    }
    // Enabled before the dialog goes; otherwise Windows would pass activation to some other
    // window.
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    // If the window has already been destroyed, for instance with its owner, the handle is let go
    // so that Reset does not destroy it again.
    if (!IsWindow(dialog)) dialogWindow.Release();
    dialogWindow.Reset();
    if (quit) PostQuitMessage(quitCode);
    return result;
}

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
