// The popup menu and the calendar dialog of date edits.

#include "platform/win32/ui/plgWin32Ui.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/plgWin32Handles.h"
#include "platform/win32/ui/plgWin32Peers.h"

namespace plg::win32ui {

namespace {

// Shows two short-lived popups, a context menu and a month calendar, and returns once the user has
// chosen or dismissed them. Popup builds a native menu tree from the model's items, numbering the
// commands so that the returned number finds the item to click. ShowCalendar builds a small window
// by hand, disables its owner and runs its own message loop. CalendarProc ends that loop by
// setting `done` in a CalendarState on ShowCalendar's stack, which it reaches through the window's
// user data.
const wchar_t* const kCalendarClass = L"plgCalendar";

// Carries over the date only; the time fields stay zero.
SYSTEMTIME ToSystemTime(TDateTime value) {
    SYSTEMTIME st{};
    const DateParts p = DecodeDateTime(value);
    st.wYear = static_cast<WORD>(p.Year);
    st.wMonth = static_cast<WORD>(p.Month);
    st.wDay = static_cast<WORD>(p.Day);
    return st;
}

// The loop in ShowCalendar runs while `done` is 0.
struct CalendarState {
    HWND calendar = nullptr;
    int done = 0;  // IDOK or IDCANCEL
};

// Never destroys the window, even on WM_CLOSE: it only records the answer, so ShowCalendar can
// still read the selected day from the calendar. The state is null for messages sent during
// creation, before the user data is set, hence the tests.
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
            if (state) state->done = IDCANCEL;
            return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void Win32Backend::Popup(ui::TPopupMenu& menu, int x, int y) {
    // Command numbers are positions in this list plus one, leaving 0 for a menu closed without a
    // choice. For Open, a submenu with A and B, then Close, the numbers are 1, 2, 3 and 4; an
    // answer of 3 clicks commands[2], which is B. Items that open a submenu get no number.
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
            // Windows sets the text after a tab in a column of its own, where the shortcut
            // belongs.
            if (item->ShortCut() != ui::scNone) text += "\t" + ui::ShortCutToText(item->ShortCut());
            const std::wstring wide = Wide(text);
            UINT flags = MF_STRING | (item->Enabled() ? 0 : MF_GRAYED) | (item->Checked() ? MF_CHECKED : 0);
            if (item->Count() > 0) {
                win32::Menu sub = self(self, item);
                // Ownership passes only if the append succeeds; otherwise `sub` keeps the handle.
                if (AppendMenuW(handle, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Get()), wide.c_str()))
                    sub.Release();
            } else {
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
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenuEx(root.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y, owner, nullptr));
    // The native menu is released before Click runs the handler; the list holds model items and
    // does not depend on it.
    root.Reset();
    if (owner) PostMessageW(owner, WM_NULL, 0, 0);
    if (chosen > 0 && chosen <= commands.size()) commands[chosen - 1]->Click();
}

// Returns the chosen date without a time, or nothing when the dialog is cancelled, closed or ended
// by WM_QUIT.
std::optional<TDateTime> Win32Backend::ShowCalendar(ui::TWinControl& control, TDateTime initial,
                                                    const std::string& title) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.hInstance = Instance();
        wc.lpszClassName = kCalendarClass;
        wc.lpfnWndProc = CalendarProc;
        // A class background may be given as a system colour index plus one.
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
    // Created hidden with a token size, because the real one follows from the calendar's
    // measurements below.
    win32::Window dialogWindow(CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kCalendarClass,
                                               caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 10, 10,
                                               owner, nullptr, Instance(), nullptr));
    const HWND dialog = dialogWindow.Get();
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    HFONT font = FontHandle(control.Font());
    state.calendar = CreateWindowExW(0, MONTHCAL_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, 10, 10,
                                     dialog, nullptr, Instance(), nullptr);
    // The font is set before measuring, as the space a month needs depends on it.
    SendMessageW(state.calendar, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    RECT need{};
    SendMessageW(state.calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
    // The floor keeps room for both buttons and also covers a measurement that left the rectangle
    // empty.
    const int cw = std::max<int>(need.right - need.left, 180), ch = std::max<int>(need.bottom - need.top, 150);
    MoveWindow(state.calendar, 8, 8, cw, ch, FALSE);
    // A date of zero or less counts as unset and opens the calendar on today.
    SYSTEMTIME st = ToSystemTime(initial > 0 ? initial : [] {
        SYSTEMTIME now;
        GetLocalTime(&now);
        return EncodeDate(now.wYear, now.wMonth, now.wDay);
    }());
    SendMessageW(state.calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    const int by = 8 + ch + 8;
    HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              8 + cw - 160, by, 75, 25, dialog, reinterpret_cast<HMENU>(IDOK), Instance(), nullptr);
    HWND cancel = CreateWindowExW(0, L"BUTTON", L"Storno", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8 + cw - 75, by, 75,
                                  25, dialog, reinterpret_cast<HMENU>(IDCANCEL), Instance(), nullptr);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(cancel, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // For a calendar of 225 by 160, `by` is 176 and the client area 241 by 209. OK spans 73 to 148
    // and the other button 158 to 233, leaving a margin of 8 at the right and below.
    RECT frame{0, 0, cw + 16, by + 25 + 8};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    RECT at{};
    // Placed under the control, or under the owner when the control has no window.
    GetWindowRect(WindowOf(control) ? WindowOf(control) : owner, &at);
    SetWindowPos(dialog, nullptr, at.left, at.bottom, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    // Remembered so that an owner someone else had disabled is not enabled at the end.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(state.calendar);
    bool quit = false;
    int quitCode = 0;
    // The IsWindow test ends the loop when the dialog is destroyed from outside, for instance
    // together with its owner, with `done` still 0.
    while (!state.done && IsWindow(dialog)) {
        MSG msg;
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // Zero is WM_QUIT, to be passed on below; a negative value is an error and merely ends the
        // loop.
        if (got <= 0) {
            quit = got == 0;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        // Gives the window dialog keys: Tab moves between the controls, and Enter and Escape
        // arrive in CalendarProc as IDOK and IDCANCEL.
        if (IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    std::optional<TDateTime> result;
    // Read while the calendar still exists, before the dialog is released.
    if (state.done == IDOK) {
        SYSTEMTIME chosen{};
        if (SendMessageW(state.calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&chosen)))
            result = EncodeDate(chosen.wYear, chosen.wMonth, chosen.wDay);
    }
    // The owner is enabled before the dialog goes, so that Windows can activate it next instead of
    // some other window.
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    // A window that is already destroyed must not be destroyed again, so the wrapper gives up its
    // handle first.
    if (!IsWindow(dialog)) dialogWindow.Release();
    dialogWindow.Reset();
    // This loop swallowed WM_QUIT, so it is posted again for the loop outside.
    if (quit) PostQuitMessage(quitCode);
    return result;
}

}  // namespace plg::win32ui
