// The wrappers of the controls a binding works through: combos, read-only
// edits, calculator edits and labels, and the keys and hint of a combo.

#include "base/plgFormat.h"
#include "base/plgScopeExit.h"
#include "bindings/NapojPlg.h"

namespace plg {

class TContrN::THlidac : public ui::TComponent {
public:
    // The nullptr owner leaves the lifetime to the wrapper's FHlidac pointer, so no form or other
    // component frees the watcher behind its back.
    explicit THlidac(TContrN& wrapper) : ui::TComponent(nullptr), wrapper_(wrapper) {}

protected:
    void Notification(ui::TComponent* component) override {
        ui::TComponent::Notification(component);
        // The pointers are compared so that a notification about some other component changes
        // nothing. Once FControl is null, the getters of the wrappers fall back to false, zero or
        // empty text and the setters do nothing.
        if (component == wrapper_.FControl) wrapper_.FControl = nullptr;
    }

private:
    TContrN& wrapper_;
};

TContrN::TContrN(TObjNapoj* aObjNapoj, ui::TControl* aControl) : FObjNapoj(aObjNapoj), FControl(aControl) {
    // The form may free its controls before the bindings: then the wrapper forgets its control.
    if (FControl) {
        // A wrapper built on a null control gets no watcher, as there is nothing to forget.
        FHlidac = std::make_unique<THlidac>(*this);
        FHlidac->FreeNotification(FControl);
    }
}

// Defined here and not in the class, because destroying the unique_ptr to THlidac needs the
// complete type.
TContrN::~TContrN() = default;

bool TWinContrN::CanFocus() const {
    ui::TWinControl* w = WinControl();
    return w && w->CanFocus();
}

void TWinContrN::SetFocus() {
    if (ui::TWinControl* w = WinControl()) w->SetFocus();
}

bool TWinContrN::GetEnabled() const { return FControl && FControl->Enabled(); }
void TWinContrN::SetEnabledImpl(bool value) {
    if (FControl) FControl->Enabled = value;
}
// A forgotten control reads as disabled and without a hint, so callers need no null test of their
// own.
std::string TWinContrN::GetHint() const { return FControl ? FControl->Hint() : std::string(); }
void TWinContrN::SetHintImpl(const std::string& value) {
    if (FControl) FControl->Hint = value;
}
bool TWinContrN::GetTabStop() const {
    ui::TWinControl* w = WinControl();
    return w && w->TabStop();
}
void TWinContrN::SetTabStopImpl(bool value) {
    if (ui::TWinControl* w = WinControl()) w->TabStop = value;
}

// A null control gives a null wrapper, not an empty one. The bindings rely on this: a null pointer
// in a slot means that the slot is free.
std::unique_ptr<TLabelN> TLabelN::Create(TObjNapoj* aObjNapoj, ui::TControl* aControl) {
    return aControl ? std::make_unique<TLabelN>(aObjNapoj, aControl) : nullptr;
}

// A control that is not a TLabel reads as empty text, and SetText leaves it alone.
std::string TLabelN::Text() const {
    auto* l = dynamic_cast<ui::TLabel*>(FControl);
    return l ? l->Caption() : std::string();
}

void TLabelN::SetText(const std::string& text) {
    if (auto* l = dynamic_cast<ui::TLabel*>(FControl)) l->Caption = text;
}

std::unique_ptr<TComboContrN> TComboContrN::Create(TObjNapoj* aObjNapoj, ui::TControl* aControl) {
    return aControl ? std::make_unique<TComboContrN>(aObjNapoj, aControl) : nullptr;
}

// The handlers set here capture this, which is why the destructor has to take them off again.
TComboContrN::TComboContrN(TObjNapoj* aObjNapoj, ui::TControl* aControl) : TWinContrN(aObjNapoj, aControl) {
    TComboEditHE* c = Combo();
    if (!c) return;
    c->ClickKey = static_cast<ui::TShortCut>(ui::scCtrl | ui::vkReturn);
    c->OnKeyDown = [this](ui::TObject*, uint16_t& key, ui::TShiftState shift) { KeyDown(key, shift); };
    // The line feed of Ctrl+Enter and Ctrl+Shift+Enter never reaches the text.
    c->OnKeyPress = [](ui::TObject*, char32_t& key) {
        if (key == U'\n') key = 0;
    };
    // FOnChange is looked up when the event comes, so SetOnChange may replace it at any time
    // without touching the control. The hint stands before the test of FTicho, so even a quiet
    // change sets it up, once per wrapper.
    c->OnChange = [this](ui::TObject* sender) {
        if (!FHintIsInit) {
            FHintIsInit = true;
            if (TComboEditHE* combo = Combo()) {
                combo->AutoHint = false;
                combo->Hint = Format("%s = %s", {"Návazný číselník", ui::ShortCutToText(ui::scCtrl | ui::vkReturn)}) +
                              "\r" + Format("%s = %s", {"Vymazat", ui::ShortCutToText(ui::scCtrl | ui::vkDelete)});
                combo->ShowHint = true;
            }
        }
        // Above zero, FTicho means that code is writing the text, and the binding must not take
        // that for typing.
        if (FTicho == 0 && FOnChange) FOnChange(sender);
    };
}

// The control may live longer than its wrapper, and a handler left on it would call into a
// destroyed object. If the control went first, Combo() finds nothing and there is nothing to undo.
TComboContrN::~TComboContrN() {
    if (TComboEditHE* c = Combo()) {
        c->OnKeyDown = nullptr;
        c->OnKeyPress = nullptr;
        c->OnChange = nullptr;
        c->OnExit = nullptr;
        c->OnButtonClick = nullptr;
    }
}

// A key that is handled here is set to zero, which also tells the handler wrapped by SetOnKeyDown
// to stay out. The shift state must match exactly: Ctrl+Shift+Delete does not clear.
void TComboContrN::KeyDown(uint16_t& key, ui::TShiftState shift) {
    if (key == ui::vkDelete && shift == ui::ssCtrl) {
        key = 0;
        // SetText and not SetTextQuietly: the change event has to reach the binding, which then
        // clears the bound value and the other displays. In a read-only binding the key is still
        // swallowed but the text stays.
        if (!FObjNapoj->IsRO()) SetText("");
        return;
    }
    if (key == ui::vkReturn && shift == (ui::ssCtrl | ui::ssShift)) {
        key = 0;
        ClickFiltered();
        return;
    }
}

void TComboContrN::ClickFiltered() {
    if (!FOnButtonClick) return;
    // The button handler reads this flag while it runs. The scope guard drops it even when the
    // handler throws, so the next ordinary click is not filtered.
    FObjNapoj->FFiltrovatNaLike = true;
    ScopeExit konec([this] { FObjNapoj->FFiltrovatNaLike = false; });
    FOnButtonClick(FControl);
}

// Kept twice: the control calls its copy for a plain click, and ClickFiltered calls the member.
void TComboContrN::SetOnButtonClick(ui::TNotifyEvent handler) {
    FOnButtonClick = std::move(handler);
    if (TComboEditHE* c = Combo()) c->OnButtonClick = FOnButtonClick;
}

void TComboContrN::SetOnChange(ui::TNotifyEvent handler) { FOnChange = std::move(handler); }

void TComboContrN::SetOnExit(ui::TNotifyEvent handler) {
    FOnExit = std::move(handler);
    if (TComboEditHE* c = Combo())
        c->OnExit = [this](ui::TObject* sender) {
            if (FOnExit) FOnExit(sender);
        };
}

// This replaces the handler from the constructor, so the built-in keys must be run here first. The
// given handler sees just the keys they left: after Ctrl+Delete the key is 0 and the handler is
// not called.
void TComboContrN::SetOnKeyDown(ui::TKeyEvent handler) {
    if (TComboEditHE* c = Combo())
        c->OnKeyDown = [this, handler = std::move(handler)](ui::TObject* sender, uint16_t& key, ui::TShiftState shift) {
            KeyDown(key, shift);
            if (key != 0 && handler) handler(sender, key, shift);
        };
}

void TComboContrN::SetOnKeyPress(ui::TKeyPressEvent handler) {
    if (TComboEditHE* c = Combo())
        c->OnKeyPress = [handler = std::move(handler)](ui::TObject* sender, char32_t& key) {
            // Repeated from the constructor, whose key press handler is replaced here.
            if (key == U'\n') key = 0;
            if (key != 0 && handler) handler(sender, key);
        };
}

std::string TComboContrN::Text() const {
    TComboEditHE* c = Combo();
    return c ? c->Text() : std::string();
}

void TComboContrN::SetText(const std::string& text) {
    if (TComboEditHE* c = Combo()) c->Text = text;
}

// A counter and not a flag, so that quiet calls may nest: 0, 1, 2, 1, 0, and events pass again
// only at 0. The guard counts down even if setting the text throws.
void TComboContrN::SetTextQuietly(const std::string& text) {
    ++FTicho;
    ScopeExit konec([this] { --FTicho; });
    SetText(text);
}

void TComboContrN::SetPopupMenu(ui::TPopupMenu* menu) {
    if (TComboEditHE* c = Combo()) c->PopupMenu = menu;
}

ui::TPopupMenu* TComboContrN::PopupMenu() const {
    TComboEditHE* c = Combo();
    return c ? c->PopupMenu() : nullptr;
}

bool TComboContrN::GetReadOnly() const {
    TComboEditHE* c = Combo();
    return c && c->ReadOnly();
}

void TComboContrN::SetReadOnlyImpl(bool value) {
    if (TComboEditHE* c = Combo()) c->ReadOnly = value;
}

std::unique_ptr<TEditContrN> TEditContrN::Create(TObjNapoj* aObjNapoj, ui::TControl* aControl) {
    return aControl ? std::make_unique<TEditContrN>(aObjNapoj, aControl) : nullptr;
}

std::string TEditContrN::Text() const {
    auto* e = dynamic_cast<ui::TCustomEdit*>(FControl);
    return e ? e->Text() : std::string();
}

void TEditContrN::SetText(const std::string& text) {
    if (auto* e = dynamic_cast<ui::TCustomEdit*>(FControl)) e->Text = text;
}

bool TEditContrN::GetReadOnly() const {
    auto* e = dynamic_cast<ui::TCustomEdit*>(FControl);
    return e && e->ReadOnly();
}

void TEditContrN::SetReadOnlyImpl(bool value) {
    if (auto* e = dynamic_cast<ui::TCustomEdit*>(FControl)) e->ReadOnly = value;
}

std::unique_ptr<TCalcContrN> TCalcContrN::Create(TObjNapoj* aObjNapoj, ui::TControl* aControl) {
    return aControl ? std::make_unique<TCalcContrN>(aObjNapoj, aControl) : nullptr;
}

TCalcContrN::TCalcContrN(TObjNapoj* aObjNapoj, ui::TControl* aControl) : TWinContrN(aObjNapoj, aControl) {
    if (TRxCalcEditHe* c = Calc())
        c->OnChange = [this](ui::TObject* sender) {
            if (FTicho == 0 && FOnChange) FOnChange(sender);
        };
}

// As with the combo, the handlers capture this and must not stay on a control that outlives the
// wrapper.
TCalcContrN::~TCalcContrN() {
    if (TRxCalcEditHe* c = Calc()) {
        c->OnChange = nullptr;
        c->OnExit = nullptr;
    }
}

void TCalcContrN::SetOnChange(ui::TNotifyEvent handler) { FOnChange = std::move(handler); }

void TCalcContrN::SetOnExit(ui::TNotifyEvent handler) {
    FOnExit = std::move(handler);
    if (TRxCalcEditHe* c = Calc())
        c->OnExit = [this](ui::TObject* sender) {
            if (FOnExit) FOnExit(sender);
        };
}

// A missing control gives 0.0, which the caller cannot tell from an entered zero.
double TCalcContrN::Value() const {
    TRxCalcEditHe* c = Calc();
    return c ? c->Value() : 0.0;
}

// Lets code show a number without FOnChange being called, so that a value written by the program
// does not come back as an edit by the user.
void TCalcContrN::SetValueQuietly(double value) {
    ++FTicho;
    ScopeExit konec([this] { --FTicho; });
    if (TRxCalcEditHe* c = Calc()) c->SetValue(value);
}

std::string TCalcContrN::Text() const {
    TRxCalcEditHe* c = Calc();
    return c ? c->Text() : std::string();
}

void TCalcContrN::SetColor(ui::TColor color) {
    if (TRxCalcEditHe* c = Calc()) c->Color = color;
}

bool TCalcContrN::GetReadOnly() const {
    TRxCalcEditHe* c = Calc();
    return c && c->ReadOnly();
}

void TCalcContrN::SetReadOnlyImpl(bool value) {
    if (TRxCalcEditHe* c = Calc()) c->ReadOnly = value;
}

}  // namespace plg
