/*
 * Gives GUI tests a user's eyes and hands: it reads windows, posts keys and clicks to the thread's
 * queue, and runs scripted steps from a 30 ms timer inside a modal loop. Posted input is handled
 * only once the posting step has returned to the loop, so its effect is to be checked in a later
 * step. Script and User work alike: a static current_ leads the timer callback to the object,
 * busy_ bars re-entry, and next_ counts the steps started.
 */
#include "tests/win32/support/plgWinInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <exception>

#include "core/plgAplikace.h"
#include "platform/win32/ui/plgWin32Ui.h"

namespace plg::wintest {

std::wstring Text(HWND hwnd) {
    // A text longer than 511 characters is cut to fit, with its terminating null.
    wchar_t buffer[512] = L"";
    GetWindowTextW(hwnd, buffer, 512);
    return buffer;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t buffer[64] = L"";
    GetClassNameW(hwnd, buffer, 64);
    return buffer;
}

namespace {
BOOL CALLBACK Collect(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}
}  // namespace

std::vector<HWND> Children(HWND form) {
    std::vector<HWND> out;
    // The enumeration ends before the call returns, so passing the address of a local is sound.
    EnumChildWindows(form, &Collect, reinterpret_cast<LPARAM>(&out));
    return out;
}

win32::Window CreateHostWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"plgTestHostWindow";
    RegisterClassW(&wc);  // fails harmlessly when the class is there already
    return win32::Window(CreateWindowExW(0, L"plgTestHostWindow", L"Helios", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                         800, 600, nullptr, nullptr, wc.hInstance, nullptr));
}

void FormsHost::Open() {
    win32ui::InstallBackend();
    hostWindow = CreateHostWindow();
    owner = hostWindow.Get();
    ASSERT_NE(owner, nullptr);
    Aplikace().OwnerWindow = reinterpret_cast<intptr_t>(owner);
    Aplikace().DefaultFont = {"Tahoma", -11, 238};
    // The handler keeps `this`, so the FormsHost must stay where it is until Close clears it.
    Aplikace().OnException = [this](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            shown.push_back(ex.what());
        }
    };
}

void FormsHost::Close() {
    Aplikace().OnException = nullptr;
    Aplikace().OwnerWindow = 0;
    hostWindow.Reset();
    EXPECT_EQ(win32ui::Backend().ModalDepth(), 0);
}

int TakeQuitMessages() {
    int quits = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is counted, not dispatched, and the loop goes on to whatever is queued behind
        // it.
        if (msg.message == WM_QUIT) {
            ++quits;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return quits;
}

void SetModifiers(bool shift, bool ctrl) {
    BYTE state[256];
    GetKeyboardState(state);
    // The high bit (0x80) means down; the state stays set until the next call changes it.
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(state);
}

void Key(UINT vk) {
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr) << "no window has the focus";
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    // Bits 0-15 hold the repeat count, bits 16-23 the scan code: scan 0x1C gives 0x001C0001 here,
    // and 0xC01C0001 for the release, whose bits 30 and 31 say "was down" and "going up".
    PostMessageW(focus, WM_KEYDOWN, vk, static_cast<LPARAM>(1 | (scan << 16)));
    PostMessageW(focus, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u | (scan << 16)));
}

void Keys(const std::string& digitsOrCapitals) {
    // Virtual key codes equal ASCII only for digits and capitals; 'a' (0x61) would press
    // VK_NUMPAD1.
    for (char c : digitsOrCapitals) Key(static_cast<UINT>(c));
}

void AltKey(UINT vk) {
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr) << "no window has the focus";
    // Bit 29 says that Alt is held; no Alt key message is posted.
    PostMessageW(focus, WM_SYSKEYDOWN, vk, 1 | (1 << 29));
    PostMessageW(focus, WM_SYSKEYUP, vk, static_cast<LPARAM>(0xE0000001));
}

void Chars(const std::wstring& text) {
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr) << "no window has the focus";
    for (wchar_t ch : text) PostMessageW(focus, WM_CHAR, ch, 1);
}

void Click(HWND hwnd, POINT at) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(hwnd, WM_LBUTTONUP, 0, where);
}

POINT StateImagePoint(HWND tree, HTREEITEM item) {
    RECT r{};
    std::memcpy(&r, &item, sizeof item);  // TVM_GETITEMRECT takes the item in the rectangle
    if (!SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) return {-1, 0};
    const int y = (r.top + r.bottom) / 2;
    // Walks left from the text's edge, pixel by pixel, until the control itself reports this
    // item's state image.
    for (int x = r.left - 1; x >= 0; --x) {
        TVHITTESTINFO hit{};
        hit.pt = {x, y};
        SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.hItem == item && (hit.flags & TVHT_ONITEMSTATEICON)) return {x, y};
    }
    return {-1, y};
}

void ClickCenter(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    Click(hwnd, {r.right / 2, r.bottom / 2});
}

// ---- Script ----

namespace {

// Under a window manager the focus comes back a moment after a popup or a
// dialog closes, when the manager has activated the form again; a step
// waits for it (3 s at most, then runs anyway) so that its keys reach a
// window whatever the machine's load.
bool WaitForFocus(int& waited) {
    // 100 ticks of 30 ms make the 3 s; the count restarts for the next step.
    if (GetFocus() || waited >= 100) {
        waited = 0;
        return false;
    }
    ++waited;
    return true;
}

}  // namespace

ui::TModalResult Script::Run(ui::TCustomForm& form) {
    current_ = this;
    form_ = &form;
    // Without a window the system picks the timer's id, so KillTimer needs the returned one.
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, &Script::Tick);
    ui::TModalResult result = ui::mrNone;
    try {
        result = form.ShowModal();
    } catch (...) {
        KillTimer(nullptr, timer);
        current_ = nullptr;
        throw;
    }
    KillTimer(nullptr, timer);
    current_ = nullptr;
    EXPECT_EQ(next_, steps_.size()) << "the form closed before every step ran";
    return result;
}

void CALLBACK Script::Tick(HWND, UINT, UINT_PTR, DWORD) {
    Script* s = current_;
    // A WM_TIMER already queued outlives KillTimer, hence the null check; busy_ stops a step that
    // pumps messages from starting the next one inside itself.
    if (!s || s->busy_) return;
    if (s->next_ < s->steps_.size()) {
        if (WaitForFocus(s->focusWaited_)) return;
        s->busy_ = true;
        // next_ moves on before the step runs, so a step that closes the form already counts as
        // run.
        Step step = s->steps_[s->next_++];
        step();
        s->busy_ = false;
        return;
    }
    // Testing for equality reports once, after about 3 s of idle ticks.
    if (++s->idle_ == 100) {
        ADD_FAILURE() << "the form stayed open after the last step";
        s->form_->ModalResult = ui::mrAbort;
    }
}

// ---- User ----

void User::Start() {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 30, &User::Tick);
}

void User::Stop() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
}

void CALLBACK User::Tick(HWND, UINT, UINT_PTR, DWORD) {
    User* u = current_;
    if (!u || u->busy_) return;
    if (u->next_ < u->steps_.size()) {
        // waits_ is keyed by the index of the step it holds back. After 400 false answers (about
        // 12 s) the wait is dropped, and the step runs on a later tick despite the failure.
        if (auto wait = u->waits_.find(u->next_); wait != u->waits_.end() && !wait->second()) {
            if (++u->waited_ == 400) {
                ADD_FAILURE() << "step " << u->next_ << " waited in vain";
                u->waits_.erase(wait);
            }
            return;
        }
        u->waited_ = 0;
        if (WaitForFocus(u->focusWaited_)) return;
        u->busy_ = true;
        Step step = u->steps_[u->next_++];
        step();
        u->busy_ = false;
        return;
    }
    // Every step ran and the form is still there: close it so that the run can end.
    if (++u->idle_ == 100) {
        ADD_FAILURE() << "the form stayed open after the last step";
        if (HWND form = FindWindowW(L"plgForm", nullptr)) PostMessageW(form, WM_CLOSE, 0, 0);
    }
}

}  // namespace plg::wintest
