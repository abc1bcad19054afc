#pragma once

// The headless backend: the model in memory, a deterministic event loop and
// a scripted user. ShowModal shows the form, delivers posted messages and,
// while the form stays open, hands it to the script registered for it; it
// returns once the modal result is set and the close query agrees.
//
//     ui::HeadlessBackend headless;
//     ui::ScopedBackend scope(headless);
//     headless.WhenShown("TPlanovani", [](ui::TCustomForm& form) {
//         test::Driver user(form);
//         user.Type("12345");
//         user.Key(ui::vkReturn);
//         user.Click("BitBtnZavrit");
//     });
//     form->ShowModal();

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/plgUiBackend.h"
#include "ui/plgUiForms.h"

namespace plg::ui {

class HeadlessBackend : public Backend {
public:
    using UserScript = std::function<void(TCustomForm& form)>;

    HeadlessBackend() = default;
    ~HeadlessBackend() override;

    // The next modal showing of a form with this name or class name that
    // stays open after its posted messages runs the script as its user.
    // Scripts are used once each, in the order registered.
    void WhenShown(const std::string& nameOrClassName, UserScript script);
    int PendingScripts() const { return static_cast<int>(scripts_.size()); }

    // Answers of the calendar, in order; none left: the user cancels.
    std::deque<std::optional<TDateTime>> CalendarAnswers;
    // Names of the items to click when a menu pops up; "" or none left: dismissed.
    std::deque<std::string> PopupChoices;

    // ---- what happened ----
    std::vector<std::string> ShownForms;  // names (class names for unnamed forms), in order
    std::vector<std::string> PoppedUp;    // names of the menus popped up
    std::vector<TMessage> Posted;         // every message posted, in order
    int Beeps = 0;
    int ApplicationMinimized = 0;
    TPoint Cursor{100, 100};
    // Every screen cursor set, in order, and the window locks: the locked
    // control's name (class name when unnamed), "" for an unlock.
    std::vector<TCursor> ScreenCursors;
    std::vector<std::string> WindowLocks;

    // Run at each ProcessMessages before the messages: a test's user acting
    // while form code waits with the form answering (a transfer running).
    std::function<void()> WhileProcessing;

    // What follows every input of the scripted user: pending messages, then
    // the close of the innermost modal form when its modal result is set.
    void AfterInput();
    int PendingMessages() const { return static_cast<int>(queue_.size()); }

    // Headless text metrics: every character is (size * 3 + 3) / 4 pixels
    // wide, one more when bold (Tahoma 8 pt: 6 pixels).
    static int CharWidth(const TFont& font);

    TModalResult ShowModal(TCustomForm& form) override;
    void Show(TCustomForm& form) override;
    void Hide(TCustomForm& form) override;
    void ProcessMessages() override;
    void Post(TCustomForm& form, const TMessage& message) override;
    void FormDestroyed(TCustomForm& form) override;
    void Popup(TPopupMenu& menu, int x, int y) override;
    std::optional<TDateTime> ShowCalendar(TWinControl& control, TDateTime initial, const std::string& title) override;
    int TextWidth(const TFont& font, std::string_view text) override;
    TPoint FrameSize(const TCustomForm& form) override;
    TPoint CursorPos() override { return Cursor; }
    void Beep() override { ++Beeps; }
    void MinimizeApplication() override { ++ApplicationMinimized; }
    void BringToFront(TCustomForm&) override {}
    void SetScreenCursor(TCursor cursor) override { ScreenCursors.push_back(cursor); }
    void LockWindowUpdate(TWinControl* control) override;

private:
    struct Script {
        std::string Key;
        UserScript Run;
    };
    void CheckModalClose(TCustomForm& form);

    std::deque<std::pair<TCustomForm*, TMessage>> queue_;
    std::vector<TCustomForm*> modal_;
    std::vector<TCustomForm*> closed_;
    std::vector<Script> scripts_;
    int delivering_ = 0;
    bool inWhileProcessing_ = false;
};

// The headless backend used when no other is installed.
HeadlessBackend& DefaultHeadlessBackend();

}  // namespace plg::ui
