#pragma once

// The seam between the widget model and what realises it on a screen.
//
// Form logic never talks to a backend. The model calls it to show forms,
// to deliver posted messages, to pop up menus and to measure text; the
// backend calls the model's input entry points (TCustomForm::KeyDownMessage,
// CharMessage, SysCharMessage, ui::ClickControl...) for what the user does,
// so the order of events is the model's own whatever the backend.
//
// The headless backend (ui/plgUiHeadless.h) is installed by default; the
// Win32 one realises the model as native windows. A backend learns of model
// changes through the ComponentPeer it attaches to each component.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/plgDateTime.h"
#include "ui/plgUiTypes.h"

namespace plg::ui {

class TComponent;
class TWinControl;
class TCustomForm;
class TPopupMenu;

class Backend {
public:
    virtual ~Backend() = default;

    // Shows the form modally and returns its modal result once it closed.
    // The model's steps: form.BeginShow(true), then deliver messages and
    // input until form.ModalResult() != 0 and form.CloseModal() agrees,
    // then form.EndShow().
    virtual TModalResult ShowModal(TCustomForm& form) = 0;
    virtual void Show(TCustomForm& form) = 0;
    virtual void Hide(TCustomForm& form) = 0;
    // Delivers what is pending (posted messages first of all).
    virtual void ProcessMessages() = 0;
    // Queues a message; it reaches form.Dispatch later, from the message loop.
    virtual void Post(TCustomForm& form, const TMessage& message) = 0;
    // The form is going away: drop what is queued for it.
    virtual void FormDestroyed(TCustomForm& form) = 0;
    // Opens the menu; the user may choose an item (TMenuItem::Click).
    virtual void Popup(TPopupMenu& menu, int x, int y) = 0;
    // The calendar of a date edit; nullopt when the user cancels.
    virtual std::optional<TDateTime> ShowCalendar(TWinControl& control, TDateTime initial,
                                                  const std::string& title) = 0;
    // Width in pixels of a single line of text in the font.
    virtual int TextWidth(const TFont& font, std::string_view text) = 0;
    // Outer size less client size of a form (borders and caption).
    virtual TPoint FrameSize(const TCustomForm& form) = 0;
    virtual TPoint CursorPos() = 0;
    virtual void Beep() = 0;
    // Enables the host's owner window and minimises the whole application.
    virtual void MinimizeApplication() = 0;
    virtual void BringToFront(TCustomForm& form) = 0;
    // The cursor over every window of the plug-in; crDefault gives each window its own back.
    virtual void SetScreenCursor(TCursor cursor) = 0;
    // Stops drawing the control's window (and its children) until unlocked; null unlocks.
    // One window at a time, as the system keeps it.
    virtual void LockWindowUpdate(TWinControl* control) = 0;
};

// The installed backend (the process-wide headless one when none is installed).
Backend& backend();
// Installs a backend; returns the previous one (null for the default).
Backend* SetBackend(Backend* backend);

class ScopedBackend {
public:
    explicit ScopedBackend(Backend& b) : previous_(SetBackend(&b)) {}
    ~ScopedBackend() { SetBackend(previous_); }
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    Backend* previous_;
};

// The forms on screen, the active form and its focused control.
class TScreen {
public:
    TCustomForm* ActiveForm() const { return forms_.empty() ? nullptr : forms_.back(); }
    // The focused control of the active form (already the new one while the
    // old one runs its exit handler).
    TWinControl* ActiveControl() const;
    const std::vector<TCustomForm*>& Forms() const { return forms_; }

    void FormShown(TCustomForm* form);
    void FormHidden(TCustomForm* form);

    // The screen cursor (Screen.Cursor): crSQLWait while a record is written.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // The window-update lock: the control's window is not redrawn until
    // unlocked. A new lock replaces the old one; hiding the locked form unlocks.
    void LockWindowUpdate(TWinControl& control);
    void UnlockWindowUpdate();
    TWinControl* LockedWindow() const { return locked_; }

private:
    std::vector<TCustomForm*> forms_;
    TCursor cursor_ = crDefault;
    TWinControl* locked_ = nullptr;
};
TScreen& Screen();

class TApplication {
public:
    // Shows an exception that reached the message loop (the plug-in sets it
    // to the host's ShowError). Unset: the exception goes on to the caller.
    std::function<void(const std::exception&)> OnException;

    // Call inside a catch block.
    void HandleException();
    void ProcessMessages() { backend().ProcessMessages(); }
    void Minimize() { backend().MinimizeApplication(); }
};
TApplication& Application();

}  // namespace plg::ui
