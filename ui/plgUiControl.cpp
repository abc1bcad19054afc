/*
 * Maintains the control tree: each parent's child list and tab order, the look passed down from
 * parent to child, and the rules for taking the focus. SetParent moves a control between parents,
 * whose InsertControl and RemoveControl update both lists and renumber the tab order. Most
 * reactions sit in PropertyChanged, which assigns further properties and so re-enters itself; the
 * flags inheriting_ and renumbering_ mark assignments made by the model, so that they are not
 * taken for the user's. Keys and focus requests travel down the tree or up to the form at its top.
 */
#include "ui/plgUiControl.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "ui/plgUiForms.h"

namespace plg::ui {

// The first single '&' decides, without regard to case; "&&" is a literal ampersand and is
// skipped. In "A&&B &Next" the pair is passed over and only N matches. A lone '&' at the end is
// ignored.
bool IsAccel(char32_t ch, const std::string& caption) {
    std::u32string text = Utf8ToUtf32(caption);
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != U'&') continue;
        if (text[i + 1] == U'&') {
            ++i;
            continue;
        }
        return CharUpper(text[i + 1]) == CharUpper(ch);
    }
    return false;
}

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    SetDestroying();
    if (linkedAction_) linkedAction_->RemoveClient(this);
    if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent_ == parent) return;
    if (parent == this) throw Error("A control cannot have itself as its parent");
    if (parent_) parent_->RemoveControl(this);
    parent_ = parent;
    if (parent_) parent_->InsertControl(this);
    InheritParentLook();
    NotifyPeer("Parent");
}

// Four separate assignments, each notifying on its own. Constraints apply on the way: with
// MaxWidth 100, a width of 150 is stored, announced, then cut to 100 and announced again.
void TControl::SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

TCustomForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// The walk ends at the nearest form, whose own Showing decides; a chain without a form is not
// showing.
bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_) {
        if (!c->Visible()) return false;
        if (auto* form = dynamic_cast<const TCustomForm*>(c)) return form->Showing();
    }
    return false;
}

void TControl::Click() {
    // An assigned action replaces OnClick here; the event is not run as well.
    if (auto* a = Action()) {
        a->Execute();
        return;
    }
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

bool TControl::DialogKey(uint16_t, TShiftState) { return false; }
bool TControl::DialogChar(char32_t) { return false; }

void TControl::ActionChanged() {
    auto* a = dynamic_cast<TAction*>(Action());
    if (!a) return;
    SetActionCaption(a->Caption());
    Enabled = a->Enabled();
    Visible = a->Visible();
    Hint = a->Hint();
}

void TControl::InheritParentLook() {
    if (!parent_) return;
    // Without the flag, PropertyChanged would take the inherited colour or font for an explicit
    // one and switch ParentColor or ParentFont off.
    inheriting_ = true;
    if (ParentColor()) Color = parent_->Color();
    if (ParentFont()) Font = parent_->Font();
    inheriting_ = false;
}

void TControl::PropertyChanged(PropertyBase& property) {
    TComponent::PropertyChanged(property);
    if (&property == &Color) {
        // This re-enters through the ParentColor branch, but the flag is already false by then, so
        // the colour just set is not overwritten by the parent's.
        if (!inheriting_) ParentColor = false;
    } else if (&property == &ParentColor || &property == &ParentFont) {
        InheritParentLook();
    } else if (&property == &Font) {
        if (!inheriting_) ParentFont = false;
    } else if (&property == &Width || &property == &Height || &property == &Constraints) {
        // A limit of 0 means no limit.
        const TSizeConstraints& c = Constraints();
        if (c.MaxWidth > 0 && Width() > c.MaxWidth) Width = c.MaxWidth;
        if (c.MinWidth > 0 && Width() < c.MinWidth) Width = c.MinWidth;
        if (c.MaxHeight > 0 && Height() > c.MaxHeight) Height = c.MaxHeight;
        if (c.MinHeight > 0 && Height() < c.MinHeight) Height = c.MinHeight;
    } else if (&property == &Action) {
        // Action already holds the new value; linkedAction_ still remembers the old one, which has
        // to drop this control.
        if (linkedAction_) linkedAction_->RemoveClient(this);
        linkedAction_ = Action();
        if (linkedAction_) {
            linkedAction_->AddClient(this);
            ActionChanged();
        }
    }
}

// The order matters: the base clears Action, which re-enters PropertyChanged, and that would call
// RemoveClient on linkedAction_ if it were still set.
void TControl::Notification(TComponent* component) {
    // A dying action must not be asked to forget us.
    if (component == linkedAction_) linkedAction_ = nullptr;
    TComponent::Notification(component);
}

// ---- TWinControl ----

namespace {
bool g_mouseFocusing = false;
}

// Saving the previous value lets scopes nest: leaving an inner one keeps the outer one in force.
MouseFocusScope::MouseFocusScope() : previous_(g_mouseFocusing) { g_mouseFocusing = true; }
MouseFocusScope::~MouseFocusScope() { g_mouseFocusing = previous_; }
bool TWinControl::MouseFocusing() { return g_mouseFocusing; }

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Each child removes itself from controls_ as it is destroyed, which is what ends the loop
    // below.
    SetDestroying();
    while (!controls_.empty()) delete controls_.back();
    // Leave the parent while still a window control, so that its tab order and focus forget us.
    if (parent_) {
        TWinControl* parent = parent_;
        // Cleared first, so ~TControl does not remove this control a second time.
        parent_ = nullptr;
        parent->RemoveControl(this);
    }
}

void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        int wanted = w->TabOrder();
        tabList_.push_back(w);
        // With three controls listed, a newcomer with TabOrder 1 makes four; 1 < 3, so it moves
        // from the end to index 1. The default -1, or a number past the end, leaves it last.
        if (wanted >= 0 && wanted < static_cast<int>(tabList_.size()) - 1) {
            tabList_.pop_back();
            tabList_.insert(tabList_.begin() + wanted, w);
        }
        RenumberTabOrders();
    }
    NotifyPeer("Controls");
}

void TWinControl::RemoveControl(TControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
        // The removed control keeps its old number, which InsertControl reads as its wish under
        // the next parent.
        RenumberTabOrders();
        if (TCustomForm* form = ParentForm()) form->ForgetControl(w);
    }
    NotifyPeer("Controls");
}

// Restores the rule that TabOrder equals the index in tabList_. The flag keeps PropertyChanged
// from moving the control again, while the peer still hears of the new number.
void TWinControl::RenumberTabOrders() {
    for (size_t i = 0; i < tabList_.size(); ++i) {
        TWinControl* w = tabList_[i];
        if (w->TabOrder() == static_cast<int>(i)) continue;
        w->renumbering_ = true;
        w->TabOrder = static_cast<int>(i);
        w->renumbering_ = false;
    }
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* w : tabList_) {
        list.push_back(w);
        w->GetTabOrderList(list);
    }
}

bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    TCustomForm* form = ParentForm();
    return form && form->Showing();
}

bool TWinControl::Focused() const {
    TCustomForm* form = ParentForm();
    return form && form->Showing() && form->focusWindow_ == this && Screen().ActiveForm() == form;
}

void TWinControl::SetFocus() {
    TCustomForm* form = ParentForm();
    if (!form) throw Error(Format("Control '%s' has no parent window", {Name()}));
    if (!form->Showing()) {
        // A form is not made its own active control.
        if (form != this) form->ActiveControl = this;
        return;
    }
    if (!CanFocus()) throw Error("Cannot focus a disabled or invisible window");
    form->FocusControl(this);
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool checkTabStop,
                                          bool checkParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
    // A current control that is not in the list, null included, starts the search so that the
    // first step lands on an end: of three, forward goes from 2 to 0, backward from 0 to 2. The
    // current one is tried last, so it is returned if nothing else qualifies.
    if (start == count) start = forward ? count - 1 : 0;
    int i = start;
    do {
        if (forward) {
            if (++i == count) i = 0;
        } else {
            if (i == 0) i = count;
            --i;
        }
        TWinControl* c = list[static_cast<size_t>(i)];
        if ((!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this) && c->CanFocus()) return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
    // With tab stops checked the search covers all levels below; without, only direct children. If
    // none qualifies, the focus stays.
    if (TWinControl* next = FindNextControl(current, forward, checkTabStop, !checkTabStop)) next->SetFocus();
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// The key is a reference, so a change made by the event reaches the caller.
void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char32_t& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DefaultKeyDown(uint16_t, TShiftState) {}
void TWinControl::DefaultChar(char32_t) {}
bool TWinControl::WantsKey(uint16_t, TShiftState) const { return false; }

bool TWinControl::DialogKey(uint16_t key, TShiftState shift) {
    // A copy, because a handler may add or remove controls. The first control that answers true
    // ends the search.
    for (TControl* c : std::vector<TControl*>(controls_))
        if (c->DialogKey(key, shift)) return true;
    return false;
}

bool TWinControl::DialogChar(char32_t ch) {
    for (TControl* c : std::vector<TControl*>(controls_))
        if (c->DialogChar(ch)) return true;
    return false;
}

void TWinControl::PropertyChanged(PropertyBase& property) {
    TControl::PropertyChanged(property);
    if (&property == &Color || &property == &Font) {
        for (TControl* c : controls_) c->InheritParentLook();
    } else if (&property == &TabOrder) {
        // Without a parent the number is just kept for InsertControl.
        if (renumbering_ || !Parent()) return;
        auto& list = Parent()->tabList_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // Clamped after the control has left the list. For A, B, C, setting A to 5 leaves B, C,
        // clamps to 2 and gives B, C, A; renumbering then stores 2 in A.
        int wanted = std::clamp(TabOrder(), 0, static_cast<int>(list.size()));
        list.insert(list.begin() + wanted, this);
        Parent()->RenumberTabOrders();
    } else if ((&property == &Enabled && !Enabled()) || (&property == &Visible && !Visible())) {
        // The focus cannot stay on a control that can no longer take it.
        TCustomForm* form = ParentForm();
        // ContainsControl also catches a focused child when the control around it is disabled or
        // hidden.
        if (form && form != this && form->Showing() && ContainsControl(form->FocusedControl()))
            form->FocusControl(nullptr);
    }
}

}  // namespace plg::ui
