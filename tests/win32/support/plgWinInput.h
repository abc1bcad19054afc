#pragma once

// What the Wine tests do as a user: read native windows, post keys and clicks
// as the system queues them, and run scripted steps from a timer inside a
// modal loop (posted input is handled before the next tick: timer messages
// come last).
//
// Script drives a form of the model that the test shows itself:
//     Script().Then([&] { Key('5'); }).Then([&] { Key(VK_RETURN); }).Run(form);
// User drives the plug-in's forms while the host's call runs:
//     User user; user.Until([] { return FindWindowW(L"plgForm", nullptr); }).Then(...);
//     user.Start(); plugin->Run(host); user.Stop();
// or, checking that every step ran: user.During([&] { return plugin->Run(host); });

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/plgWin32Handles.h"
#include "ui/plgUiForms.h"

namespace plg::wintest {

// ---- reading native windows ----
std::wstring Text(HWND hwnd);
std::wstring ClassOf(HWND hwnd);
// Every descendant window of the form, in the order the system lists them.
std::vector<HWND> Children(HWND form);

// A visible top-level window standing for the host's main window ("Helios",
// 800 x 600), the owner of the forms a test shows; destroyed with its owner.
win32::Window CreateHostWindow();

// The host's side of a test that shows the plug-in's forms in this process:
// the window backend installed, the host's main window owning the forms, the
// host's font, and the texts the plug-in's exception handler shows kept in
// `shown`. Open in SetUp; Close in TearDown, which also fails the test when
// a modal loop was left running.
struct FormsHost {
    void Open();
    void Close();
    win32::Window hostWindow;
    HWND owner = nullptr;
    std::vector<std::string> shown;
};

// Empties this thread's queue as the host's main loop would, dispatching
// what it finds; answers how many WM_QUIT were among it.
int TakeQuitMessages();

// ---- input as the system queues it ----
// The modifier keys as the next translated key sees them.
void SetModifiers(bool shift, bool ctrl);
inline void SetShift(bool down) { SetModifiers(down, false); }
// A key press and release on the focused window; the loop translates it into a character.
void Key(UINT vk);
// Digits and capital letters, one key after another.
void Keys(const std::string& digitsOrCapitals);
// Alt with the key (a system key: accelerators, menus).
void AltKey(UINT vk);
// Characters without keys (what an input method delivers).
void Chars(const std::wstring& text);
void Click(HWND hwnd, POINT at);
void ClickCenter(HWND hwnd);
// Where the tree draws the item's state image (found the way the control
// hit-tests it, left of the text); x is -1 when none is drawn.
POINT StateImagePoint(HWND tree, HTREEITEM item);

// ---- scripted users ----

class Script {
public:
    using Step = std::function<void()>;
    Script& Then(Step step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    // Shows the form modally and runs the steps inside its loop; a step
    // left when the form closes, or a form left open after the last step,
    // fails the test (the latter is closed with mrAbort).
    ui::TModalResult Run(ui::TCustomForm& form);
    size_t StepsRun() const { return next_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    static inline Script* current_ = nullptr;
    std::vector<Step> steps_;
    ui::TCustomForm* form_ = nullptr;
    size_t next_ = 0;
    int idle_ = 0;
    int focusWaited_ = 0;
    bool busy_ = false;
};

class User {
public:
    using Step = std::function<void()>;
    User& Then(Step step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    // Ticks pass until the condition holds (the run prepares before its form shows).
    User& Until(std::function<bool()> condition) {
        waits_[steps_.size()] = std::move(condition);
        return *this;
    }
    void Start();
    void Stop();
    // Makes the call (one that shows forms modally) with the steps running;
    // a step left when it returns fails the test.
    template <class Call>
    auto During(Call call) {
        struct Stopping {
            User& user;
            ~Stopping() { user.Stop(); }
        } stopping{*this};
        Start();
        auto result = call();
        EXPECT_TRUE(Done()) << "the call returned after " << next_ << " of " << steps_.size() << " steps";
        return result;
    }
    size_t StepsRun() const { return next_; }
    size_t Steps() const { return steps_.size(); }
    bool Done() const { return next_ == steps_.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    static inline User* current_ = nullptr;
    std::vector<Step> steps_;
    std::map<size_t, std::function<bool()>> waits_;
    size_t next_ = 0;
    int waited_ = 0;
    int idle_ = 0;
    int focusWaited_ = 0;
    bool busy_ = false;
    UINT_PTR timer_ = 0;
};

}  // namespace plg::wintest
