#pragma once

// The Win32 window backend of the widget model: forms become modal
// top-level windows owned by the host's main window, controls become
// standard and common controls. Native input is handed to the model's
// input entry points; model changes reach the windows through peers.

#include "platform/win32/plgWindows.h"

#include "platform/win32/plgWin32Handles.h"
#include "ui/plgUiBackend.h"
#include "ui/plgUiForms.h"

#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plg::win32ui {

class WinPeer;

class Win32Backend : public ui::Backend {
public:
    Win32Backend();
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    ui::TModalResult ShowModal(ui::TCustomForm& form) override;
    void Show(ui::TCustomForm& form) override;
    void Hide(ui::TCustomForm& form) override;
    void ProcessMessages() override;
    void Post(ui::TCustomForm& form, const ui::TMessage& message) override;
    void FormDestroyed(ui::TCustomForm& form) override;
    void Popup(ui::TPopupMenu& menu, int x, int y) override;
    std::optional<TDateTime> ShowCalendar(ui::TWinControl& control, TDateTime initial,
                                          const std::string& title) override;
    int TextWidth(const ui::TFont& font, std::string_view text) override;
    ui::TPoint FrameSize(const ui::TCustomForm& form) override;
    ui::TPoint CursorPos() override;
    void Beep() override;
    void MinimizeApplication() override;
    void BringToFront(ui::TCustomForm& form) override;
    void SetScreenCursor(ui::TCursor cursor) override;
    void LockWindowUpdate(ui::TWinControl* control) override;

    // The system cursor of the screen cursor; null for crDefault (each
    // window's own class cursor).
    HCURSOR ScreenCursor() const { return screenCursor_; }

    // An exception escaped an event handler inside a message loop: it goes
    // to the application's handler (the plug-in shows it); call inside a catch.
    void HandleException();

    // Delivers the form's queued private messages (the message loop calls it).
    void DeliverPosted();
    // Key and character messages of our windows, before they are dispatched;
    // true when the model consumed the message.
    bool PreTranslate(MSG& msg);
    // One message of a loop: pre-translation, translation and dispatch.
    void Dispatch(MSG& msg);

    // The peer of a window of ours (any child window of a form), or null.
    static WinPeer* PeerOf(HWND hwnd);
    // The window realising a component while its form shows (null otherwise).
    static HWND WindowOf(const ui::TComponent& component);

    // Depth of modal loops running now.
    int ModalDepth() const { return static_cast<int>(modal_.size()); }

    // A processor fault jumped past the modal loops above the depth `keep`
    // (their frames and clean-ups are gone): every window they disabled is
    // enabled again, their forms' windows are hidden, and the loops are forgotten.
    void AbandonModalLoops(int keep);

private:
    // On the heap, so that it outlives a loop whose frame a fault skipped.
    struct ModalState {
        ui::TCustomForm* Form;
        bool FormGone = false;     // destroyed by an event handler
        bool WindowLost = false;   // its window went (the owner closed)
        std::vector<HWND> Disabled;  // what the loop disabled
    };
    friend class FormPeer;

    void Realise(ui::TCustomForm& form, HWND owner);
    void Unrealise(ui::TCustomForm& form);
    void WindowLost(ui::TCustomForm& form);
    HWND OwnerFor() const;

    win32::Window messageWindow_;
    std::deque<std::pair<ui::TCustomForm*, ui::TMessage>> queue_;
    bool wakePosted_ = false;
    wchar_t highSurrogate_ = 0;
    HCURSOR screenCursor_ = nullptr;
    std::vector<ModalState*> modal_;
    std::vector<ui::TCustomForm*> modeless_;
};

// The process's Win32 backend (created on first use).
Win32Backend& Backend();
// Makes it the widget model's backend and routes the model's application
// exception handler to the plug-in's one; safe to call more than once.
void InstallBackend();

// Colour of the model (system colours included) as a COLORREF.
COLORREF ColorToRGB(ui::TColor color);

}  // namespace plg::win32ui
