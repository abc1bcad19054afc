#pragma once

// Peers of the Win32 backend: one per component of a showing form, each
// owning the native window that realises it. A peer hears of model changes
// through Changed and hands native input to the model; every call into the
// model goes through Call, which catches what the event handlers throw and
// tells whether the peer survived (a handler may free the form).

#include "platform/win32/ui/plgWin32Ui.h"

#include <commctrl.h>

#include "platform/win32/plgWin32Faults.h"
#include "platform/win32/plgWin32Text.h"
#include "ui/plgUiControls.h"
#include "ui/plgUiLists.h"
#include "ui/plgUiRx.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plg::win32ui {

using win32::Utf8;
using win32::Wide;
std::string WindowText(HWND hwnd);

// Fonts and brushes live as long as the process; they are few.
HFONT FontHandle(const ui::TFont& font);
HBRUSH BrushHandle(COLORREF color);
// The module the window classes belong to.
HINSTANCE Instance();

class WinPeer : public ui::ComponentPeer {
public:
    explicit WinPeer(ui::TControl& control);
    ~WinPeer() override;
    WinPeer(const WinPeer&) = delete;
    WinPeer& operator=(const WinPeer&) = delete;

    ui::TControl& Control() const { return *control_; }
    HWND Hwnd() const { return hwnd_; }
    // Creates the native window under `parent` (an owner for forms) and
    // shows the model's state in it.
    void Realise(HWND parent);

    void Changed(ui::TComponent& component, std::string_view what) override;

    // Runs model code; an exception, or a processor fault as the fault
    // exception, goes to the application's handler. False when this peer was
    // destroyed meanwhile (touch nothing then).
    template <class F>
    bool Call(F&& f) {
        std::shared_ptr<bool> alive = alive_;
        try {
            win32::RunGuardingFaults(f);
        } catch (...) {
            HandleModelException();
        }
        return *alive;
    }
    std::shared_ptr<bool> AliveToken() const { return alive_; }

    // Keys and characters the model did not stop: whether the native
    // control should see them too.
    virtual bool PassKey(uint16_t key, ui::TShiftState shift) const;
    virtual bool PassChar(wchar_t ch) const;
    // Native state the model has to know before input reaches it (the caret).
    virtual void SyncToModel() {}

    // Reflected from the parent window.
    virtual bool OnCommand(UINT code, LRESULT& result);
    virtual bool OnNotify(NMHDR* header, LRESULT& result);
    virtual HBRUSH OnCtlColor(HDC dc);

    // The parent's client area in which its children are laid out.
    virtual RECT ChildArea() const;
    // Lays out aligned and anchored children (after a size change).
    void LayoutChildren();

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual HWND CreateNative(HWND parent) = 0;
    // Every property once, after creation.
    virtual void ApplyAll();
    virtual void Update(std::string_view what);
    virtual LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    // Reflects WM_COMMAND, WM_NOTIFY and WM_CTLCOLOR* to the child's peer.
    bool Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void ApplyBounds();
    void ApplyFont();
    void RealiseChildren();
    void SetTextOf(HWND hwnd, const std::string& text);
    HWND Child(HWND parent, const wchar_t* className, const std::string& text, DWORD style, DWORD exStyle = 0);
    static void HandleModelException();

    ui::TControl* control_;
    HWND hwnd_ = nullptr;
    WNDPROC oldProc_ = nullptr;
    bool syncing_ = false;       // the peer itself changes the model or the window
    bool mouseFocus_ = false;    // a mouse button went down in the window
    bool syncingLayout_ = false;
    SIZE lastArea_{-1, -1};

private:
    void Detach();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<ui::TControl*> realised_;
};

// Creates the right peer for the control (and its children) under `parent`.
void RealisePeer(ui::TControl& control, HWND parent);
// Removes the peers of the control and its children, children first.
void UnrealisePeer(ui::TControl& control);

class FormPeer : public WinPeer {
public:
    explicit FormPeer(ui::TCustomForm& form) : WinPeer(form), form_(form) {}
    ~FormPeer() override;
    // Native focus to the model's focused control.
    void SyncFocus();
    RECT ChildArea() const override;
    // The frame style of the form's border style and icons.
    static DWORD StyleOf(const ui::TCustomForm& form, DWORD& exStyle);

protected:
    HWND CreateNative(HWND parent) override;
    void ApplyAll() override;
    void Update(std::string_view what) override;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Place();
    ui::TCustomForm& form_;
    bool destroyingOurselves_ = false;
    friend class Win32Backend;
};

}  // namespace plg::win32ui
