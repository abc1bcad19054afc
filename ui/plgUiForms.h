#pragma once

// Forms. A form owns its controls (created with the form as owner and
// placed with SetParent), is shown modally by its creator and freed by it.
//
//     class TMyDialog : public TForm {
//     public:
//         PLG_CLASSNAME(TMyDialog)
//         explicit TMyDialog(TComponent* owner) : TForm(owner) {
//             Name = "MyDialog";
//             SetClientWidth(312);
//             ButtonOK = new TButton(this);
//             ButtonOK->SetParent(this);
//             ButtonOK->Default = true;
//             ButtonOK->ModalResult = mrOk;
//             ButtonOK->OnClick = [this](TObject*) { ... };
//         }
//         TButton* ButtonOK;
//     };
//     auto dialog = ui::Create<TMyDialog>(nullptr);
//     if (dialog->ShowModal() == mrOk) ...

#include <functional>
#include <string>

#include "ui/plgUiControl.h"

namespace plg::ui {

using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TShortCutEvent = std::function<void(TObject* Sender, uint16_t Key, TShiftState Shift, bool& Handled)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;
    PLG_CLASSNAME(TCustomForm)

    Property<std::string> Caption{this, "Caption"};
    Property<TModalResult> ModalResult{this, "ModalResult", mrNone};
    Property<bool> KeyPreview{this, "KeyPreview"};
    // While the form shows, setting it focuses the control.
    Property<TWinControl*> ActiveControl{this, "ActiveControl", nullptr};
    Property<TBorderStyle> BorderStyle{this, "BorderStyle", bsSizeable};
    Property<TBorderIcons> BorderIcons{this, "BorderIcons", TBorderIcons{biSystemMenu, biMinimize, biMaximize}};
    Property<TPosition> Position{this, "Position", poDesigned};
    Property<TWindowState> WindowState{this, "WindowState", wsNormal};
    Property<bool> Scaled{this, "Scaled", true};
    Property<bool> AutoScroll{this, "AutoScroll"};

    // Runs from AfterConstruction (ui::Create), after the whole design is built.
    TNotifyEvent OnCreate;
    // Runs from ~TCustomForm, after the derived class's own destructor, while
    // the controls still exist: touch only controls there.
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;
    TShortCutEvent OnShortCut;
    // Messages posted to the form that no Dispatch override took.
    std::function<void(TMessage&)> OnMessage;

    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    TModalResult ShowModal();
    void Show();
    void Hide();
    // Modal: sets the modal result to Cancel. Otherwise asks CloseQuery and hides.
    void Close();
    // OnCloseQuery; false keeps the form open.
    virtual bool CloseQuery();
    bool Modal() const { return modal_; }
    bool Showing() const override { return showing_; }
    bool Active() const;

    // Queues a message for Dispatch, delivered by the message loop.
    void Post(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    // Posted messages and system commands arrive here; override and call the base.
    virtual void Dispatch(TMessage& message);
    // wmSysCommand: close, minimise, maximise, restore.
    virtual void WMSysCommand(TMessage& message);
    // wmSetFocus posted for a control of this form.
    void SetFocusPosted(TMessage& message);

    // The control with the keyboard focus (null: the form itself).
    TWinControl* FocusedControl() const { return focusWindow_ == this ? nullptr : focusWindow_; }
    // Moves the focus: exit of the old control (and of its containers up to
    // the common one), then enter of the new one's containers and itself.
    // ActiveControl is already the new control while the exits run. An
    // exit or enter handler that moves the focus elsewhere ends this move.
    void FocusControl(TWinControl* control);

    // ---- input entry points for backends and test drivers ----
    // A key went down on the focused control. True when the form consumed it
    // as a shortcut or a dialog key (Tab, Enter, Escape); no character then follows.
    bool KeyDownMessage(uint16_t& key, TShiftState shift);
    void KeyUpMessage(uint16_t& key, TShiftState shift);
    // A character for `target` (default: the focused control).
    void CharMessage(char32_t ch, TWinControl* target = nullptr);
    // Alt+character: accelerators of labels, buttons, check boxes and tabs.
    bool SysCharMessage(char32_t ch);
    // The form's own shortcuts: OnShortCut, then its action lists.
    bool IsShortCut(uint16_t key, TShiftState shift);
    // Tab and Shift+Tab move through the tab order; Enter and Escape go to the buttons.
    bool DialogKey(uint16_t key, TShiftState shift) override;

    // ---- lifecycle steps for backends ----
    // Visible, OnShow, initial focus, OnActivate.
    void BeginShow(bool modal);
    // OnHide, invisible.
    void EndShow();
    // Close query and OnClose for a modal form whose modal result is set;
    // true when the form closes (a refusal resets the modal result).
    bool CloseModal();

    void AfterConstruction() override;
    void PropertyChanged(PropertyBase& property) override;

protected:
    virtual void DoCreate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    virtual void Activate();
    void Notification(TComponent* component) override;

private:
    friend class TWinControl;
    void ForgetControl(TWinControl* control);

    TWinControl* focusWindow_ = nullptr;
    TWinControl* focused_ = nullptr;
    uint64_t focusGeneration_ = 0;
    bool modal_ = false;
    bool showing_ = false;
    bool focusing_ = false;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
    PLG_CLASSNAME(TForm)
};

}  // namespace plg::ui
