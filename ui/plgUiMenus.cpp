/*
 * Ties menu items, actions and image lists together by pushing changes from one to the other. A
 * property change on an action goes to its clients, and a linked menu item answers by copying the
 * action's values into its own properties. A shortcut is looked up either in an action list or in
 * a popup's item tree, and in both cases OnUpdate runs before the enabled state is tested. The
 * objects hold raw pointers to one another, so destruction and relinking have to clear the pointer
 * on the other side.
 */
#include "ui/plgUiMenus.h"

#include "base/plgError.h"
#include "ui/plgUiBackend.h"

namespace plg::ui {

// ---- image lists ----

int TImageList::Add(TImageData image) {
    // Grows in steps of AllocBy: with AllocBy 4 and 4 images filling the storage, room for 8 is
    // reserved before the fifth goes in. Zero or less leaves growth to the vector.
    if (images_.size() == images_.capacity() && AllocBy() > 0) images_.reserve(images_.size() + AllocBy());
    images_.push_back(std::move(image));
    Change();
    return Count() - 1;
}

void TImageList::Replace(int index, TImageData image) {
    images_.at(static_cast<size_t>(index)) = std::move(image);
    Change();
}

void TImageList::Delete(int index) {
    if (index < 0 || index >= Count()) throw Error("Image index out of range");
    images_.erase(images_.begin() + index);
    Change();
}

void TImageList::Clear() {
    // An empty list stays silent, so setting Width or Height before any image is added does not
    // fire OnChange.
    if (images_.empty()) return;
    images_.clear();
    Change();
}

void TImageList::PropertyChanged(PropertyBase& property) {
    TComponent::PropertyChanged(property);
    if (&property == &Width || &property == &Height) Clear();
}

void TImageList::Change() {
    NotifyPeer("Images");
    if (OnChange) OnChange(this);
}

// ---- actions ----

TBasicAction::~TBasicAction() { clients_.clear(); }

bool TBasicAction::Execute() {
    Update();
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

void TBasicAction::Update() {
    if (OnUpdate) OnUpdate(this);
}

void TBasicAction::AddClient(TActionClient* client) {
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void TBasicAction::RemoveClient(TActionClient* client) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void TBasicAction::NotifyClients() {
    // Iterates over a copy, because a client may link or unlink itself while it reacts.
    for (TActionClient* c : std::vector<TActionClient*>(clients_)) c->ActionChanged();
}

void TBasicAction::PropertyChanged(PropertyBase& property) {
    TComponent::PropertyChanged(property);
    NotifyClients();
}

TAction::TAction(TComponent* owner, TActionList* list) : TBasicAction(owner) { SetActionList(list); }

TAction::~TAction() { SetActionList(nullptr); }

bool TAction::Execute() {
    // Runs before the Enabled test so that an OnUpdate handler can still switch the action on or
    // off. The base Execute calls Update again, so the handler must tolerate repeated runs.
    Update();
    if (!Enabled()) return false;
    return TBasicAction::Execute();
}

void TAction::SetActionList(TActionList* list) {
    if (list_ == list) return;
    if (list_) {
        auto& a = list_->actions_;
        a.erase(std::remove(a.begin(), a.end(), this), a.end());
    }
    list_ = list;
    if (list_) list_->actions_.push_back(this);
}

int TAction::Index() const {
    if (!list_) return -1;
    auto it = std::find(list_->actions_.begin(), list_->actions_.end(), this);
    return static_cast<int>(it - list_->actions_.begin());
}

TActionList::~TActionList() {
    // The actions outlive the list here; a pointer left behind would make their destructor reach
    // into a freed list.
    for (TAction* a : actions_) a->list_ = nullptr;
    actions_.clear();
}

bool TActionList::IsShortCut(TShortCut shortCut) {
    if (shortCut == scNone) return false;
    for (TAction* a : std::vector<TAction*>(actions_)) {
        bool bound = a->ShortCut() == shortCut ||
                     std::find(a->SecondaryShortCuts.begin(), a->SecondaryShortCuts.end(), shortCut) !=
                         a->SecondaryShortCuts.end();
        // The first bound action decides: if it is disabled the answer is false, and later actions
        // with the same shortcut are not tried.
        if (bound) return a->Execute();
    }
    return false;
}

// ---- menus ----

TMenuItem::~TMenuItem() {
    SetDestroying();
    if (linked_) linked_->RemoveClient(this);
    while (!items_.empty()) {
        TMenuItem* child = items_.back();
        items_.pop_back();
        // The child is already off the list, so clearing its parent keeps its destructor from
        // calling back into Remove.
        child->parent_ = nullptr;
        delete child;
    }
    // Clear depends on this step: its loop ends because each deleted item takes itself off the
    // parent's list.
    if (parent_) parent_->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    if (item->parent_) item->parent_->Remove(item);
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    NotifyPeer("Items");
}

// Only detaches the item without freeing it; an item that is not a direct child is ignored.
void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    NotifyPeer("Items");
}

void TMenuItem::Clear() {
    while (!items_.empty()) delete items_.back();
}

int TMenuItem::MenuIndex() const {
    if (!parent_) return -1;
    auto it = std::find(parent_->items_.begin(), parent_->items_.end(), this);
    return static_cast<int>(it - parent_->items_.begin());
}

void TMenuItem::Click() {
    if (!Enabled()) return;
    // A linked action replaces OnClick entirely, even when the action declines to run.
    if (auto* a = Action()) {
        a->Execute();
        return;
    }
    if (OnClick) OnClick(this);
}

TMenuItem* TMenuItem::FindByShortCut(TShortCut shortCut) {
    if (shortCut == scNone) return nullptr;
    if (ShortCut() == shortCut) return this;
    if (auto* a = dynamic_cast<TAction*>(Action()); a && a->ShortCut() == shortCut) return this;
    for (TMenuItem* child : items_)
        if (TMenuItem* found = child->FindByShortCut(shortCut)) return found;
    return nullptr;
}

void TMenuItem::ActionChanged() {
    auto* a = dynamic_cast<TAction*>(Action());
    if (!a) return;
    Caption = a->Caption();
    Enabled = a->Enabled();
    Visible = a->Visible();
    Checked = a->Checked();
    Hint = a->Hint();
    ImageIndex = a->ImageIndex();
    ShortCut = a->ShortCut();
}

void TMenuItem::PropertyChanged(PropertyBase& property) {
    TComponent::PropertyChanged(property);
    if (&property == &Action) {
        // Action already holds the new value at this point, so linked_ is what remembers which
        // action to leave.
        if (linked_) linked_->RemoveClient(this);
        linked_ = Action();
        if (linked_) {
            linked_->AddClient(this);
            ActionChanged();
        }
    }
}

void TMenuItem::Notification(TComponent* component) {
    // A dying action must not be asked to forget us.
    if (component == linked_) linked_ = nullptr;
    TComponent::Notification(component);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}

void TPopupMenu::Popup(int x, int y) {
    if (OnPopup) OnPopup(this);
    backend().Popup(*this, x, y);
}

bool TPopupMenu::IsShortCut(TShortCut shortCut) {
    TMenuItem* item = items_->FindByShortCut(shortCut);
    if (!item || item == items_) return false;
    // Changes made by OnUpdate come back through ActionChanged, so the Enabled test below sees the
    // fresh state.
    if (auto* a = item->Action()) a->Update();
    if (!item->Enabled()) return false;
    item->Click();
    return true;
}

}  // namespace plg::ui
