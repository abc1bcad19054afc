/*
 * Holds the contents of list and tree views in memory and tells the peer what changed. Setters
 * store the value first and then notify; between BeginUpdate and EndUpdate, item and node changes
 * are gathered into one "Items" notice. The views own their items and nodes, while the selection
 * and the scroll target are plain pointers that have to be cleared before their object is freed.
 * Selection changes go through the view, which also runs the events.
 */
#include "ui/plgUiLists.h"

#include <algorithm>
#include <cmath>

namespace plg::ui {

// ---- list items ----

int TListItem::Index() const { return owner_->IndexOf(this); }

// Every setter ends here, so filling many items outside BeginUpdate and EndUpdate notifies the
// peer once per call.
void TListItem::Changed() { owner_->ItemsChanged(); }

void TListItem::SetCaption(const std::string& caption) {
    caption_ = caption;
    Changed();
}

void TListItem::AddSubItem(const std::string& text) {
    subItems_.push_back(text);
    Changed();
}

void TListItem::SetSubItem(int index, const std::string& text) {
    if (index < 0) return;
    // Fills the gap with empty texts: setting index 2 on an item without sub-items gives "", ""
    // and the text. A negative index is ignored.
    if (static_cast<size_t>(index) >= subItems_.size()) subItems_.resize(static_cast<size_t>(index) + 1);
    subItems_[static_cast<size_t>(index)] = text;
    Changed();
}

void TListItem::SetSubItems(std::vector<std::string> subItems) {
    subItems_ = std::move(subItems);
    Changed();
}

void TListItem::SetImageIndex(int index) {
    imageIndex_ = index;
    Changed();
}

void TListItem::SetChecked(bool checked) {
    checked_ = checked;
    Changed();
}

bool TListItem::Selected() const { return owner_->Selected() == this; }

void TListItem::SetSelected(bool selected) {
    // Deselecting acts only if this item is the selected one, so it cannot clear another item's
    // selection.
    if (selected) owner_->SetSelected(this);
    else if (Selected()) owner_->SetSelected(nullptr);
}

void TListItem::MakeVisible() {
    owner_->visible_ = this;
    // Sent at once, even inside BeginUpdate, unlike the tree's MakeVisible.
    owner_->NotifyPeer("VisibleItem");
}

void TListItem::SetBar(std::optional<double> fraction) {
    bar_ = fraction;
    Changed();
}

// ---- list views ----

TListView::TListView(TComponent* owner) : TWinControl(owner) {
    TabStop.SetQuietly(true);
    ParentColor.SetQuietly(false);
    Color.SetQuietly(clWindow);
    Width.SetQuietly(250);
    Height.SetQuietly(150);
}

TListView::~TListView() {
    SetDestroying();
    // Both pointers are cleared before the items go, so neither is left pointing at a freed item.
    selected_ = nullptr;
    visible_ = nullptr;
    items_.clear();
}

void TListView::AddColumn(TListColumn column) {
    columns_.push_back(std::move(column));
    NotifyPeer("Columns");
}

void TListView::SetColumn(int index, TListColumn column) {
    // An index out of range throws std::out_of_range before anything changes. Column changes are
    // not held back by BeginUpdate.
    columns_.at(static_cast<size_t>(index)) = std::move(column);
    NotifyPeer("Columns");
}

void TListView::ClearColumns() {
    columns_.clear();
    NotifyPeer("Columns");
}

TListItem* TListView::AddItem() {
    items_.push_back(std::make_unique<TListItem>(this));
    // The peer hears of the item while it is still blank. The pointer returned stays valid as the
    // list grows, since the vector moves only the owning pointers.
    ItemsChanged();
    return items_.back().get();
}

void TListView::DeleteItem(int index) {
    TListItem* item = Item(index);
    // Deselected while it still exists, because OnSelectItem receives the item being left. Item
    // above has already thrown if the index was bad.
    if (item == selected_) SetSelected(nullptr);
    if (item == visible_) visible_ = nullptr;
    items_.erase(items_.begin() + index);
    ItemsChanged();
}

void TListView::ClearItems() {
    if (selected_) SetSelected(nullptr);
    visible_ = nullptr;
    items_.clear();
    ItemsChanged();
}

int TListView::IndexOf(const TListItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

int TListView::BarLength(const TListItem* item) const {
    const int column = BarColumn();
    // A null item, the -1 for no bar column, or a column that does not exist all give length 0.
    if (!item || column < 0 || static_cast<size_t>(column) >= columns_.size()) return 0;
    return BarPixels(item->Bar(), columns_[static_cast<size_t>(column)].Width);
}

int TListView::BarPixels(const std::optional<double>& share, int width) {
    if (!share || width <= 0) return 0;
    const double capped = std::clamp(*share, 0.0, 1.0);
    // NaN passes through the clamp, and every comparison with it is false, so the negated test
    // catches it where capped <= 0 would not.
    if (!(capped > 0)) return 0;  // also NaN
    // Rounds to the nearest pixel, halves up: a share of 0.5 in 101 pixels gives 51.
    return static_cast<int>(std::lround(capped * width));
}

void TListView::BeginUpdate() { ++updateCount_; }

void TListView::EndUpdate() {
    // Calls may nest; only the outermost one notifies, and only if something changed. A surplus
    // EndUpdate does nothing.
    if (updateCount_ > 0 && --updateCount_ == 0 && pendingUpdate_) {
        pendingUpdate_ = false;
        NotifyPeer("Items");
    }
}

void TListView::ItemsChanged() {
    if (updateCount_ > 0) {
        pendingUpdate_ = true;
        return;
    }
    NotifyPeer("Items");
}

void TListView::SetSelected(TListItem* item) {
    if (item == selected_) return;
    TListItem* previous = selected_;
    // Set before the events, so handlers already see the new selection. Moving from A to B runs
    // the event for A with false, then for B with true; choosing the selected item again runs
    // nothing.
    selected_ = item;
    NotifyPeer("Selected");
    if (previous && OnSelectItem) OnSelectItem(this, previous, false);
    if (item && OnSelectItem) OnSelectItem(this, item, true);
}

void TListView::SetItemIndex(int index) {
    // An index outside the list, such as -1, clears the selection.
    SetSelected(index >= 0 && index < ItemCount() ? Item(index) : nullptr);
}

TFont TListView::ItemDrawFont(TListItem* item) {
    // The canvas is shared by all items, so font and brush are reset first; otherwise one item's
    // custom colours would carry over to the next.
    Canvas.Font = Font();
    Canvas.BrushColor = Color();
    TCustomDrawState state;
    if (item && item->Selected()) state.Include(TCustomDrawStateItem::cdsSelected);
    bool defaultDraw = true;
    if (OnCustomDrawItem) OnCustomDrawItem(this, item, state, defaultDraw);
    // Runs after the plain event on the same canvas, so its font settings win, and it sees the
    // defaultDraw value that event left.
    if (OnAdvancedCustomDrawItem) OnAdvancedCustomDrawItem(this, item, state, cdPrePaint, defaultDraw);
    return Canvas.Font;
}

// ---- tree nodes ----

int TTreeNode::Index() const {
    // Nodes without a parent have their siblings in the view's root list. The search is linear.
    const auto& siblings = parent_ ? parent_->children_ : owner_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

int TTreeNode::Level() const {
    int level = 0;
    for (TTreeNode* p = parent_; p; p = p->parent_) ++level;
    return level;
}

TTreeNode* TTreeNode::GetNext() const {
    if (!children_.empty()) return children_.front().get();
    // Without children, climbs until a node has a next sibling. With roots A (children A1, A2) and
    // B, the order is A, A1, A2, B, then null.
    for (const TTreeNode* n = this; n; n = n->parent_) {
        const auto& siblings = n->parent_ ? n->parent_->children_ : n->owner_->roots_;
        const size_t i = static_cast<size_t>(n->Index());
        if (i + 1 < siblings.size()) return siblings[i + 1].get();
    }
    return nullptr;
}

void TTreeNode::Changed(std::string_view what) {
    if (owner_->updateCount_ > 0) {
        // What changed is not remembered: EndUpdate reports "Items" even if only "TopItem" was
        // due.
        owner_->pendingUpdate_ = true;
        return;
    }
    owner_->NotifyPeer(what);
}

void TTreeNode::SetText(const std::string& text) {
    text_ = text;
    Changed("Items");
}

void TTreeNode::SetImageIndex(int index) {
    imageIndex_ = index;
    Changed("Items");
}

void TTreeNode::SetSelectedIndex(int index) {
    selectedIndex_ = index;
    Changed("Items");
}

void TTreeNode::SetStateIndex(int index) {
    stateIndex_ = index;
    Changed("Items");
}

void TTreeNode::SetBold(bool bold) {
    bold_ = bold;
    Changed("Items");
}

void TTreeNode::Expand(bool recurse) {
    expanded_ = true;
    if (recurse)
        for (auto& child : children_) child->Expand(true);
    Changed("Items");
}

void TTreeNode::Collapse(bool recurse) {
    expanded_ = false;
    if (recurse)
        for (auto& child : children_) child->Collapse(true);
    Changed("Items");
}

bool TTreeNode::Selected() const { return owner_->Selected() == this; }

void TTreeNode::MakeVisible() {
    // Sets the field directly instead of calling Expand, so the peer gets a single notice. The
    // node's own expanded state is left alone.
    for (TTreeNode* p = parent_; p; p = p->parent_) p->expanded_ = true;
    owner_->topItem_ = this;
    Changed("TopItem");
}

// ---- tree views ----

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner) {
    TabStop.SetQuietly(true);
    ParentColor.SetQuietly(false);
    Color.SetQuietly(clWindow);
    Width.SetQuietly(121);
    Height.SetQuietly(97);
}

TTreeView::~TTreeView() {
    SetDestroying();
    selected_ = nullptr;
    topItem_ = nullptr;
    roots_.clear();
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text, void* data) {
    auto node = std::make_unique<TTreeNode>(this, parent);
    // Text and data are written directly, before the node joins the tree, so the peer is notified
    // once and finds it complete. A null parent makes it a root.
    node->text_ = text;
    node->Data = data;
    TTreeNode* raw = node.get();
    (parent ? parent->children_ : roots_).push_back(std::move(node));
    NodesChanged();
    return raw;
}

void TTreeView::Forget(TTreeNode* node) {
    // Covers the whole branch, since deleting a node frees its descendants too. No event runs
    // here.
    for (auto& child : node->children_) Forget(child.get());
    if (selected_ == node) selected_ = nullptr;
    if (topItem_ == node) topItem_ = nullptr;
}

void TTreeView::DeleteNode(TTreeNode* node) {
    if (!node) return;
    // Worked out before Forget clears the selection. A selected descendant counts as well, because
    // it goes with the node.
    const bool wasSelected = node->Selected() || (selected_ && [&] {
                                 for (TTreeNode* p = selected_->parent_; p; p = p->parent_)
                                     if (p == node) return true;
                                 return false;
                             }());
    Forget(node);
    auto& siblings = node->parent_ ? node->parent_->children_ : roots_;
    siblings.erase(siblings.begin() + node->Index());
    // Runs after the node is freed, with null, so the handler never receives a deleted node.
    if (wasSelected && OnChange) OnChange(this, nullptr);
    NodesChanged();
}

void TTreeView::ClearNodes() {
    // Remembered because the pointer is cleared before the nodes are freed, and OnChange must run
    // only if a selection was lost.
    const bool hadSelection = selected_ != nullptr;
    selected_ = nullptr;
    topItem_ = nullptr;
    roots_.clear();
    if (hadSelection && OnChange) OnChange(this, nullptr);
    NodesChanged();
}

std::vector<TTreeNode*> TTreeView::AllNodes() const {
    std::vector<TTreeNode*> nodes;
    for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext()) nodes.push_back(n);
    return nodes;
}

// Walks the whole tree and builds a list on each call, so keep the result rather than calling it
// in a loop condition.
int TTreeView::NodeCount() const { return static_cast<int>(AllNodes().size()); }

void TTreeView::BeginUpdate() { ++updateCount_; }

void TTreeView::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0 && pendingUpdate_) {
        pendingUpdate_ = false;
        NotifyPeer("Items");
    }
}

void TTreeView::NodesChanged() {
    if (updateCount_ > 0) {
        pendingUpdate_ = true;
        return;
    }
    NotifyPeer("Items");
}

void TTreeView::FullExpand() {
    for (auto& root : roots_) root->Expand(true);
}

void TTreeView::SetSelected(TTreeNode* node) {
    if (node == selected_) return;
    // Set before OnChange, which runs once with the new node, or null when cleared; the node left
    // gets no event of its own.
    selected_ = node;
    NotifyPeer("Selected");
    if (OnChange) OnChange(this, node);
}

void TTreeView::ClickStateIcon(TTreeNode* node) {
    if (!node || !StateImages() || node->StateIndex() < 0) return;
    // Selecting first means OnChange runs before OnStateIconClick; on a node already selected only
    // the latter runs.
    SetSelected(node);
    if (OnStateIconClick) OnStateIconClick(this, node);
}

TFont TTreeView::NodeDrawFont(TTreeNode* node) {
    Canvas.Font = Font();
    Canvas.BrushColor = Color();
    // Bold is applied before the event, so a handler can still remove it. The font set above keeps
    // the previous node's style from leaking in.
    if (node && node->Bold()) Canvas.Font.Style.Include(fsBold);
    TCustomDrawState state;
    if (node && node->Selected()) state.Include(TCustomDrawStateItem::cdsSelected);
    bool defaultDraw = true;
    if (OnCustomDrawItem) OnCustomDrawItem(this, node, state, defaultDraw);
    return Canvas.Font;
}

}  // namespace plg::ui
