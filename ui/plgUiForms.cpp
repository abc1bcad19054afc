#include "ui/plgUiForms.h"

#include "base/plgError.h"
#include "base/plgScopeExit.h"
#include "core/plgAplikace.h"

namespace plg::ui {

namespace {
const char* const kCannotFocus = "Cannot focus a disabled or invisible window";
}

// ---- screen ----

TWinControl* TScreen::ActiveControl() const {
    TCustomForm* form = ActiveForm();
    return form ? form->ActiveControl() : nullptr;
}

void TScreen::FormShown(TCustomForm* form) {
    // Removing before appending keeps each form in the list once and moves a form shown again to
    // the end.
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    forms_.push_back(form);
}

void TScreen::FormHidden(TCustomForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    // A lock must not outlive the window it holds.
    if (locked_ && (locked_ == form || locked_->ParentForm() == form)) UnlockWindowUpdate();
}

void TScreen::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    backend().SetScreenCursor(cursor);
}

void TScreen::LockWindowUpdate(TWinControl& control) {
    locked_ = &control;
    backend().LockWindowUpdate(&control);
}

void TScreen::UnlockWindowUpdate() {
    if (!locked_) return;
    locked_ = nullptr;
    backend().LockWindowUpdate(nullptr);
}

namespace {
// What releases "any window-update lock" in the run's failure paths.
[[maybe_unused]] const bool gUvolneniZamku = (plgNastavUvolneniZamku([] { Screen().UnlockWindowUpdate(); }), true);
}  // namespace

// ---- forms ----

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    Visible.SetQuietly(false);
    ParentColor.SetQuietly(false);
    ParentFont.SetQuietly(false);
    Color.SetQuietly(clBtnFace);
    Width.SetQuietly(336);
    Height.SetQuietly(279);
    // The form itself is the starting point, so the first focus move has no control to exit.
    focused_ = this;
}

TCustomForm::~TCustomForm() {
    if (OnDestroy) OnDestroy(this);
    // A form destroyed while showing leaves the screen's list here, without OnHide.
    if (showing_) Screen().FormHidden(this);
    showing_ = false;
    backend().FormDestroyed(*this);
    SetDestroying();
    // The controls go while the focus pointers are still members of a live form, because their
    // removal can reach Notification, which reads them.
    DestroyComponents();
    focusWindow_ = nullptr;
    focused_ = nullptr;
}

int TCustomForm::ClientWidth() const { return Width() - backend().FrameSize(*this).X; }
int TCustomForm::ClientHeight() const { return Height() - backend().FrameSize(*this).Y; }
// Inverse of ClientWidth: with a frame 16 wide, asking for 312 sets Width to 328, and ClientWidth
// then gives 328 - 16 = 312.
void TCustomForm::SetClientWidth(int width) { Width = width + backend().FrameSize(*this).X; }
void TCustomForm::SetClientHeight(int height) { Height = height + backend().FrameSize(*this).Y; }

TModalResult TCustomForm::ShowModal() {
    EnsureConstructed();
    return backend().ShowModal(*this);
}

void TCustomForm::Show() {
    EnsureConstructed();
    backend().Show(*this);
}

void TCustomForm::Hide() { backend().Hide(*this); }

void TCustomForm::Close() {
    if (modal_) {
        // Only records the wish to close; the query and OnClose run later in CloseModal, so they
        // are not asked twice.
        ModalResult = mrCancel;
        return;
    }
    if (!showing_ || !CloseQuery()) return;
    // Hiding is the default when OnClose is not set; a handler keeps the form open by choosing
    // caNone.
    TCloseAction action = caHide;
    DoClose(action);
    if (action != caNone) Hide();
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

bool TCustomForm::Active() const { return showing_ && Screen().ActiveForm() == this; }

void TCustomForm::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    TMessage m;
    m.Msg = message;
    m.WParam = wParam;
    m.LParam = lParam;
    backend().Post(*this, m);
}

void TCustomForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case wmSysCommand: WMSysCommand(message); return;
        case wmClose: Close(); return;
        case wmSetFocus: SetFocusPosted(message); return;
        default: break;
    }
    if (OnMessage) OnMessage(message);
}

namespace {

// Compares pointers only: the control posted may be gone by now.
TWinControl* FindWinControl(const TWinControl& parent, intptr_t address) {
    for (TControl* c : parent.Controls()) {
        auto* w = dynamic_cast<TWinControl*>(c);
        if (!w) continue;
        if (reinterpret_cast<intptr_t>(w) == address) return w;
        if (TWinControl* found = FindWinControl(*w, address)) return found;
    }
    return nullptr;
}

}  // namespace

void TCustomForm::SetFocusPosted(TMessage& message) {
    message.Handled = true;
    TWinControl* control = FindWinControl(*this, message.LParam);
    if (!control || control == FocusedControl() || !control->CanFocus()) return;
    FocusControl(control);
}

void TCustomForm::WMSysCommand(TMessage& message) {
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing: 0xF012 becomes 0xF010.
    switch (message.WParam & 0xFFF0) {
        case scmClose: Close(); break;
        case scmMinimize: WindowState = wsMinimized; break;
        case scmMaximize: WindowState = wsMaximized; break;
        case scmRestore: WindowState = wsNormal; break;
        default: break;
    }
    message.Handled = true;
}

void TCustomForm::FocusControl(TWinControl* control) {
    if (!control) control = this;
    // Each call takes a new number. When a handler moves the focus again, the inner call finishes
    // its own move and the outer one sees a newer number and stops.
    const uint64_t generation = ++focusGeneration_;
    // The new control has the focus before anyone is told.
    focusWindow_ = control;
    // Keeps PropertyChanged from treating this update of ActiveControl as a new request to move
    // the focus.
    focusing_ = true;
    ActiveControl.SetQuietly(control == this ? nullptr : control);
    focusing_ = false;
    NotifyPeer("ActiveControl");
    if (!focused_) focused_ = this;
    // Leaves controls from the inside out until one contains the target. From an edit in a panel
    // to a button directly on the form, the edit exits, then the panel, and the form remains.
    while (focused_ && !focused_->ContainsControl(control)) {
        TWinControl* leaving = focused_;
        // Moved up before DoExit runs, so a nested focus move, or one that follows an exception,
        // starts from the parent and does not exit the same control twice.
        focused_ = leaving->Parent() ? leaving->Parent() : this;
        leaving->DoExit();
        if (generation != focusGeneration_) return;
    }
    // Enters from the outside in: each round climbs from the target to the child of focused_.
    // Going back from the button to the edit enters the panel first, then the edit.
    while (focused_ != control) {
        TWinControl* next = control;
        while (next->Parent() && next->Parent() != focused_) next = next->Parent();
        focused_ = next;
        next->DoEnter();
        if (generation != focusGeneration_) return;
    }
}

void TCustomForm::Notification(TComponent* component) {
    // A control going away takes the focus with it, without exit events.
    if (component == focusWindow_) focusWindow_ = nullptr;
    if (component == focused_) focused_ = this;
    if (component == ActiveControl()) ActiveControl.SetQuietly(nullptr);
    TWinControl::Notification(component);
}

void TCustomForm::ForgetControl(TWinControl* control) {
    if (control->ContainsControl(focusWindow_)) focusWindow_ = nullptr;
    // The whole subtree under control is leaving, so exit tracking falls back to its parent, whose
    // own exit is still to come.
    if (control->ContainsControl(focused_)) focused_ = control->Parent() ? control->Parent() : this;
    if (control->ContainsControl(ActiveControl())) ActiveControl.SetQuietly(nullptr);
}

// Offers the key in a fixed order: popup menus from the target outwards, form shortcuts, dialog
// keys, the form's preview, then the control. A handler that sets key to 0 ends the chain, yet the
// result is still false; true is kept for shortcuts and dialog keys.
bool TCustomForm::KeyDownMessage(uint16_t& key, TShiftState shift) {
    if (key == 0) return false;
    TWinControl* target = focusWindow_ ? focusWindow_ : this;
    // Shift, Ctrl and Alt pressed by themselves are no shortcut; they count through shift when
    // another key follows.
    if (key != vkShift && key != vkControl && key != vkMenu) {
        const TShortCut sc = ShortCut(key, shift);
        for (TControl* c = target; c; c = c->Parent())
            if (TPopupMenu* menu = c->PopupMenu(); menu && menu->IsShortCut(sc)) return true;
        if (IsShortCut(key, shift)) return true;
    }
    // A control that wants Tab, Enter or Escape for itself gets it as an ordinary key.
    if ((key == vkTab || key == vkReturn || key == vkEscape) && !target->WantsKey(key, shift) &&
        DialogKey(key, shift))
        return true;
    if (target != this && KeyPreview()) {
        KeyDown(key, shift);
        if (key == 0) return false;
    }
    target->KeyDown(key, shift);
    if (key == 0) return false;
    target->DefaultKeyDown(key, shift);
    return false;
}

void TCustomForm::KeyUpMessage(uint16_t& key, TShiftState shift) {
    TWinControl* target = focusWindow_ ? focusWindow_ : this;
    if (target != this && KeyPreview()) {
        KeyUp(key, shift);
        if (key == 0) return;
    }
    target->KeyUp(key, shift);
}

void TCustomForm::CharMessage(char32_t ch, TWinControl* target) {
    if (!target) target = focusWindow_ ? focusWindow_ : this;
    char32_t c = ch;
    if (target != this && KeyPreview()) {
        KeyPress(c);
        if (c == 0) return;
    }
    target->KeyPress(c);
    // A handler that sets the character to 0 suppresses the default input, as a data-aware edit
    // does with Escape.
    if (c == 0) return;
    target->DefaultChar(c);
}

bool TCustomForm::SysCharMessage(char32_t ch) { return DialogChar(ch); }

bool TCustomForm::IsShortCut(uint16_t key, TShiftState shift) {
    bool handled = false;
    if (OnShortCut) OnShortCut(this, key, shift, handled);
    if (handled) return true;
    const TShortCut sc = ShortCut(key, shift);
    // Walks a copy, because a shortcut may run an action that creates or frees components.
    for (TComponent* c : std::vector<TComponent*>(Components()))
        if (auto* list = dynamic_cast<TActionList*>(c); list && list->IsShortCut(sc)) return true;
    return false;
}

bool TCustomForm::DialogKey(uint16_t key, TShiftState shift) {
    if (key == vkTab && !(shift & (ssAlt | ssCtrl))) {
        // Shift reverses the direction. Tab counts as consumed even when the focus finds nowhere
        // to go; with Alt or Ctrl it goes to the base.
        SelectNext(ActiveControl(), !(shift & ssShift), true);
        return true;
    }
    return TWinControl::DialogKey(key, shift);
}

void TCustomForm::BeginShow(bool modal) {
    EnsureConstructed();
    if (showing_ || (modal && (Visible() || !Enabled()))) throw Error("Cannot make a visible window modal");
    modal_ = modal;
    // Reset before OnShow, so a result set by that handler survives and is not lost as a leftover
    // of the previous run.
    if (modal) ModalResult = mrNone;
    showing_ = true;
    Visible = true;
    focused_ = this;
    focusWindow_ = nullptr;
    Screen().FormShown(this);
    DoShow();
    // Read after OnShow, which may have chosen a control. A choice that cannot take the focus is
    // replaced by a search, and if that finds none, the form itself gets the focus.
    TWinControl* first = ActiveControl();
    if (!first || first->ParentForm() != this || !first->CanFocus()) first = FindNextControl(nullptr, true, true, false);
    FocusControl(first);
    Activate();
}

void TCustomForm::EndShow() {
    if (!showing_) return;
    DoHide();
    showing_ = false;
    modal_ = false;
    Visible = false;
    Screen().FormHidden(this);
    // The focus is dropped without calling DoExit on the control that had it.
    focused_ = this;
    focusWindow_ = nullptr;
}

bool TCustomForm::CloseModal() {
    {
        // A close that failed is no close.
        ScopeFail zustan([this] { ModalResult = mrNone; });
        // Starts as a refusal, so a failed CloseQuery needs no branch of its own. With mrOk set
        // and OnClose choosing caNone, the result returns to mrNone and the form stays open.
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        if (action == caNone) ModalResult = mrNone;
    }
    return ModalResult() != mrNone;
}

void TCustomForm::AfterConstruction() { DoCreate(); }

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}

void TCustomForm::PropertyChanged(PropertyBase& property) {
    TWinControl::PropertyChanged(property);
    // Before the form shows, the value is only stored; the checks below apply to a change on a
    // visible form.
    if (&property == &ActiveControl && !focusing_ && showing_) {
        TWinControl* c = ActiveControl();
        if (c && (c->ParentForm() != this || !c->CanFocus())) throw Error(kCannotFocus);
        FocusControl(c);
    }
}

}  // namespace plg::ui
