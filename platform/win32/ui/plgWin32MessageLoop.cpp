// Showing forms, modally and not, the message loops and the forms' posted
// messages.

#include "platform/win32/ui/plgWin32Ui.h"

#include <algorithm>

#include "base/plgError.h"
#include "platform/win32/plgWin32Faults.h"
#include "platform/win32/ui/plgWin32Peers.h"

namespace plg::win32ui {

namespace {

// Runs forms modally and modelessly and carries keyboard input and queued form messages to the
// widget model. ShowModal pushes a state onto modal_, disables the thread's other windows and
// pumps messages until a modal result, a lost window, a destroyed form or WM_QUIT ends it. Its
// loop and ProcessMessages hand messages to Dispatch, which offers keys to PreTranslate before
// normal translation. Post fills queue_ and wakes a message-only window whose procedure calls
// DeliverPosted. Model code may destroy a form during a call, so the modal flags and the peers'
// alive tokens tell whether it may still be touched.
const wchar_t* const kMessageClass = L"plgMessages";
constexpr UINT kWake = WM_APP + 0x2E1;

ui::TShiftState KeyShift(const MSG& msg) {
    ui::TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ui::ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ui::ssCtrl;
    // Bit 29 of lParam says that Alt was down for a system key. The message alone does not prove
    // it: F10 arrives as WM_SYSKEYDOWN without Alt.
    if (GetKeyState(VK_MENU) < 0 || ((msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP) &&
                                     (msg.lParam & (1 << 29))))
        shift |= ui::ssAlt;
    return shift;
}

struct Disabled {
    std::vector<HWND> windows;
    HWND except;
};

// Records just the windows it disables itself. A window already disabled by an outer modal loop is
// left out, so the inner loop's end does not enable it too early.
BOOL CALLBACK DisableOne(HWND hwnd, LPARAM data) {
    auto* d = reinterpret_cast<Disabled*>(data);
    if (hwnd != d->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        EnableWindow(hwnd, FALSE);
        d->windows.push_back(hwnd);
    }
    return TRUE;
}

// Handles may have died while the loop ran, hence IsWindow. Clearing the list makes a second call
// do nothing, which matters because FormDestroyed, ShowModal and its Cleanup can each restore the
// same state.
void RestoreWindows(std::vector<HWND>& windows) {
    for (HWND h : windows)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    windows.clear();
}

LRESULT CALLBACK MessageProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == kWake) {
        Backend().DeliverPosted();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

}  // namespace

// Only sets a flag; the loop in ShowModal sees it at its next test and does the closing itself.
void Win32Backend::WindowLost(ui::TCustomForm& form) {
    for (ModalState* state : modal_)
        if (state->Form == &form) state->WindowLost = true;
}

// Returns the form's modal result, or mrCancel when the loop ended without one or the form was
// destroyed. Throws when the form is already visible, has no window after Realise, or fails in
// BeginShow.
ui::TModalResult Win32Backend::ShowModal(ui::TCustomForm& form) {
    if (form.Showing() || form.Visible()) throw Error("Cannot make a visible window modal");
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
    // The window has to exist before the enumeration below, which must leave it enabled.
    Realise(form, owner);
    HWND hwnd = WindowOf(form);
    if (!hwnd) throw Error("The window of the form could not be created");
    Disabled disabled{{}, hwnd};
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&disabled));
    // The enumeration reaches only visible top-level windows of this thread, so an owner outside
    // that set is disabled here. One it has already disabled fails the IsWindowEnabled test and is
    // not listed twice.
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabled.windows.push_back(owner);
    }
    state.Disabled = std::move(disabled.windows);

    // Handlers run inside BeginShow and may throw or destroy the form. The form is undone only if
    // it still exists; the exception then goes on to the caller.
    try {
        win32::RunGuardingFaults([&] { form.BeginShow(true); });
    } catch (...) {
        if (!state.FormGone) {
            RestoreWindows(state.Disabled);
            if (form.Showing()) form.EndShow();
            Unrealise(form);
        }
        throw;
    }
    bool quit = false;
    int quitCode = 0;
    if (!state.FormGone && !state.WindowLost) {
        ShowWindow(hwnd, form.WindowState() == ui::wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        SetForegroundWindow(hwnd);
        if (auto* peer = dynamic_cast<FormPeer*>(form.Peer())) peer->SyncFocus();
    }

    while (!state.FormGone && !state.WindowLost) {
        // Tested before waiting for a message, so a result already set while the form was being
        // shown closes it without further input. CloseModal can refuse, and the loop then goes
        // round again.
        if (form.ModalResult() != ui::mrNone) {
            bool close = false;
            try {
                win32::RunGuardingFaults([&] { close = form.CloseModal(); });
            } catch (...) {
                HandleException();
            }
            if (state.FormGone || close) break;
            continue;
        }
        MSG msg;
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // WM_QUIT is taken off the queue here, so its code is kept and posted again once the form
        // is closed; otherwise the outer loops would never see it.
        if (got == 0) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (got < 0) break;
        Dispatch(msg);
    }

    // The form's memory may be gone, so nothing below that touches it may run. Cleanup still
    // removes the state.
    if (state.FormGone) {
        if (quit) PostQuitMessage(quitCode);
        return ui::mrCancel;
    }
    // Leaving through WM_QUIT, a failed GetMessageW or a lost window gives no result of its own
    // and counts as a cancel.
    if (form.ModalResult() == ui::mrNone) form.ModalResult.SetQuietly(ui::mrCancel);
    // Copied now because EndShow runs model code that may destroy the form, after which the result
    // could not be read.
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

// Does by hand what the skipped Cleanup destructors would have done, including freeing the states.
// With three loops running and `keep` 1, the third and then the second are dropped and the first
// stays. A negative `keep` counts as 0.
void Win32Backend::AbandonModalLoops(int keep) {
    // Innermost first, so that the outermost owner is the last one enabled.
    while (ModalDepth() > std::max(keep, 0)) {
        ModalState* state = modal_.back();
        modal_.pop_back();
        RestoreWindows(state->Disabled);
        if (!state->FormGone)
            if (HWND h = WindowOf(*state->Form)) ShowWindow(h, SW_HIDE);
        delete state;
    }
}

void Win32Backend::Show(ui::TCustomForm& form) {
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

// A modal form is not hidden here: setting its result makes the loop in ShowModal close it. A
// modeless one leaves modeless_ even if it is not showing.
void Win32Backend::Hide(ui::TCustomForm& form) {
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
            if (PreTranslate(msg)) return;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        });
    } catch (...) {
        HandleException();
    }
}

// True means the message is finished with and Dispatch must not translate or dispatch it again.
// Messages other than keys and characters, and those for windows without a peer or a showing form,
// return false and take the normal route.
bool Win32Backend::PreTranslate(MSG& msg) {
    const UINT m = msg.message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_KEYUP && m != WM_SYSKEYUP && m != WM_CHAR && m != WM_SYSCHAR)
        return false;
    WinPeer* peer = PeerOf(msg.hwnd);
    if (!peer) return false;
    ui::TCustomForm* form = peer->Control().ParentForm();
    auto* formPeer = form ? dynamic_cast<WinPeer*>(form->Peer()) : nullptr;
    if (!formPeer || !form->Showing()) return false;
    // The tokens are shared flags that outlive the peers, so they can still be read after a
    // handler has destroyed the control or the whole form.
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
            // A consumed key returns before TranslateMessage, so no WM_CHAR follows it. The model
            // may also replace the key; 0 stops it.
            if (!*formAlive || consumed || key == 0) return true;
            msg.wParam = key;
            TranslateMessage(&msg);
            // System keys reach the window whatever PassKey says, because Windows' own handling of
            // Alt combinations happens there. If only this control's peer has gone, the character
            // is still translated but the key is not dispatched.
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
            // Characters beyond U+FFFF arrive as two WM_CHAR messages. The high half is held until
            // the low one comes: D83D then DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. Any
            // other unit clears the held half.
            if (IS_HIGH_SURROGATE(unit)) {
                highSurrogate_ = unit;
                return true;
            }
            char32_t ch = unit;
            if (IS_LOW_SURROGATE(unit) && highSurrogate_)
                ch = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00);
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
            // An unconsumed character returns false and goes on through Dispatch to the window.
            // When the peer has gone, true keeps the message from being dispatched to it.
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
            // Posted again so that the loop that called into this one also ends; breaking first
            // avoids picking it up here again.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        Dispatch(msg);
    }
}

// The message is queued before the window is needed, so ProcessMessages can deliver it even
// without a wake. One wake serves the whole queue; if posting it fails, wakePosted_ stays false
// and the next Post tries again.
void Win32Backend::Post(ui::TCustomForm& form, const ui::TMessage& message) {
    queue_.emplace_back(&form, message);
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
    if (!wakePosted_ && messageWindow_) wakePosted_ = PostMessageW(messageWindow_.Get(), kWake, 0, 0) != FALSE;
}

void Win32Backend::DeliverPosted() {
    // Cleared before any handler runs, so that a message posted by a handler asks for a new wake.
    wakePosted_ = false;
    // What handlers post now waits for the next round.
    size_t count = queue_.size();
    // With three messages queued, a fourth posted by a handler stays for the next wake. The empty
    // test covers a handler that drains the queue through a nested call or destroys a form with
    // messages waiting.
    while (count-- > 0 && !queue_.empty()) {
        auto [form, message] = queue_.front();
        // Removed before it is dispatched, as the handler may change the queue; the copy taken
        // above stays valid.
        queue_.pop_front();
        try {
            win32::RunGuardingFaults([&] { form->Dispatch(message); });
        } catch (...) {
            HandleException();
        }
    }
}

// Drops each pointer to the form that would otherwise be followed later: queued messages and the
// modeless entry. Modal states stay in modal_, since their loops still use them, and are only
// marked.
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

}  // namespace plg::win32ui
