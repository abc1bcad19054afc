#pragma once

// List views (report style with columns, sub-items and per-item colours
// through custom drawing) and tree views (nodes with data, icons, state
// images and bold captions).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/plgUiControls.h"

namespace plg::ui {

class TListView;
class TTreeView;

struct TListColumn {
    std::string Caption;
    int Width = 50;
    int MinWidth = 0;
    int MaxWidth = 0;
    bool AutoSize = false;
    TAlignment Alignment = taLeftJustify;
    bool operator==(const TListColumn&) const = default;
};

class TListItem {
public:
    explicit TListItem(TListView* owner) : owner_(owner) {}
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;

    TListView* ListView() const { return owner_; }
    int Index() const;
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    const std::vector<std::string>& SubItems() const { return subItems_; }
    void AddSubItem(const std::string& text);
    void SetSubItem(int index, const std::string& text);
    void SetSubItems(std::vector<std::string> subItems);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Selected() const;
    void SetSelected(bool selected);
    // Scrolls the list so that the item is in view.
    void MakeVisible();
    // The bar drawn behind the text of the list's BarColumn: the share of
    // the column's width (1 = full; more is drawn full); none when empty.
    const std::optional<double>& Bar() const { return bar_; }
    void SetBar(std::optional<double> fraction);
    // The application's value of the item (an integer kind, a pointer...).
    intptr_t Data = 0;

private:
    void Changed();
    TListView* owner_;
    std::string caption_;
    std::vector<std::string> subItems_;
    int imageIndex_ = -1;
    bool checked_ = false;
    std::optional<double> bar_;
};

using TLVCustomDrawItemEvent =
    std::function<void(TListView* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawItemEvent = std::function<void(TListView* Sender, TListItem* Item, TCustomDrawState State,
                                                          TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;

class TListView : public TWinControl {
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;
    PLG_CLASSNAME(TListView)

    Property<TViewStyle> ViewStyle{this, "ViewStyle", vsIcon};
    Property<bool> RowSelect{this, "RowSelect"};
    Property<bool> ReadOnly{this, "ReadOnly"};
    Property<bool> GridLines{this, "GridLines"};
    Property<bool> MultiSelect{this, "MultiSelect"};
    Property<bool> HideSelection{this, "HideSelection", true};
    Property<bool> Checkboxes{this, "Checkboxes"};
    Property<TImageList*> SmallImages{this, "SmallImages", nullptr};
    Property<TImageList*> LargeImages{this, "LargeImages", nullptr};
    Property<TImageList*> StateImages{this, "StateImages", nullptr};
    // The column (0 = the captions) whose items draw their bars; -1: none.
    Property<int> BarColumn{this, "BarColumn", -1};
    // A selected item keeps the colours its custom draw gives it and is
    // framed instead of highlighted.
    Property<bool> SelectionFramed{this, "SelectionFramed"};

    TLVCustomDrawItemEvent OnCustomDrawItem;
    TLVAdvancedCustomDrawItemEvent OnAdvancedCustomDrawItem;
    TLVSelectItemEvent OnSelectItem;

    // ---- columns ----
    const std::vector<TListColumn>& Columns() const { return columns_; }
    void AddColumn(TListColumn column);
    void SetColumn(int index, TListColumn column);
    void ClearColumns();

    // ---- items ----
    TListItem* AddItem();
    void DeleteItem(int index);
    void ClearItems();
    int ItemCount() const { return static_cast<int>(items_.size()); }
    TListItem* Item(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    int IndexOf(const TListItem* item) const;
    // Changes inside are told to the peer once, at the end.
    void BeginUpdate();
    void EndUpdate();

    // ---- selection ----
    TListItem* Selected() const { return selected_; }
    // Runs OnSelectItem for the item left (false) and the item chosen (true).
    void SetSelected(TListItem* item);
    int ItemIndex() const { return selected_ ? IndexOf(selected_) : -1; }
    void SetItemIndex(int index);

    // The item last scrolled into view (MakeVisible), or null.
    TListItem* VisibleItem() const { return visible_; }

    // Pixels of the item's bar in the bar column's present width: full width
    // at a share of 1 and beyond, 0 without a bar. Both backends draw this.
    int BarLength(const TListItem* item) const;
    // The same rule for a column of the given width (backends that size columns themselves).
    static int BarPixels(const std::optional<double>& share, int width);

    // The canvas the item is drawn on while the custom-draw events run.
    TCanvas Canvas;
    // Runs the custom-draw events for the item (pre-paint) and answers the
    // font it is drawn with. Backends paint with it; tests read colours.
    TFont ItemDrawFont(TListItem* item);

private:
    friend class TListItem;
    void ItemsChanged();
    std::vector<TListColumn> columns_;
    std::vector<std::unique_ptr<TListItem>> items_;
    TListItem* selected_ = nullptr;
    TListItem* visible_ = nullptr;
    int updateCount_ = 0;
    bool pendingUpdate_ = false;
};

class TTreeNode {
public:
    TTreeNode(TTreeView* owner, TTreeNode* parent) : owner_(owner), parent_(parent) {}
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;

    TTreeView* TreeView() const { return owner_; }
    TTreeNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TTreeNode* Item(int index) const { return children_.at(static_cast<size_t>(index)).get(); }
    int Index() const;
    int Level() const;
    // Depth-first successor (the next node as the tree lists them), or null.
    TTreeNode* GetNext() const;
    TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    // Index into the tree's state images; -1 draws none.
    int StateIndex() const { return stateIndex_; }
    void SetStateIndex(int index);
    bool Bold() const { return bold_; }
    void SetBold(bool bold);
    bool Expanded() const { return expanded_; }
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;
    // Expands the parents and scrolls the node into view.
    void MakeVisible();
    // The application's value of the node.
    void* Data = nullptr;

private:
    friend class TTreeView;
    void Changed(std::string_view what);
    TTreeView* owner_;
    TTreeNode* parent_;
    std::vector<std::unique_ptr<TTreeNode>> children_;
    std::string text_;
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
    int stateIndex_ = -1;
    bool bold_ = false;
    bool expanded_ = false;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVCustomDrawItemEvent =
    std::function<void(TTreeView* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw)>;

class TTreeView : public TWinControl {
public:
    explicit TTreeView(TComponent* owner);
    ~TTreeView() override;
    PLG_CLASSNAME(TTreeView)

    Property<bool> ReadOnly{this, "ReadOnly"};
    Property<bool> ShowRoot{this, "ShowRoot", true};
    Property<bool> ShowLines{this, "ShowLines", true};
    Property<bool> ShowButtons{this, "ShowButtons", true};
    Property<bool> HideSelection{this, "HideSelection", true};
    Property<bool> RowSelect{this, "RowSelect"};
    Property<TImageList*> Images{this, "Images", nullptr};
    // Without state images no state icon is drawn and none can be clicked.
    Property<TImageList*> StateImages{this, "StateImages", nullptr};

    TTVChangedEvent OnChange;
    // A click on the state image of a node.
    TTVChangedEvent OnStateIconClick;
    TTVCustomDrawItemEvent OnCustomDrawItem;

    // ---- nodes ----
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text, void* data = nullptr);
    void DeleteNode(TTreeNode* node);
    void ClearNodes();
    int NodeCount() const;
    TTreeNode* TopLevel(int index) const { return roots_.at(static_cast<size_t>(index)).get(); }
    int TopLevelCount() const { return static_cast<int>(roots_.size()); }
    TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front().get(); }
    // All nodes depth first.
    std::vector<TTreeNode*> AllNodes() const;
    void BeginUpdate();
    void EndUpdate();
    void FullExpand();

    TTreeNode* Selected() const { return selected_; }
    // Runs OnChange.
    void SetSelected(TTreeNode* node);
    TTreeNode* TopItem() const { return topItem_; }

    // What a click on a node's state image does: selects it and runs
    // OnStateIconClick; nothing when no state image is drawn there.
    void ClickStateIcon(TTreeNode* node);

    TCanvas Canvas;
    // Custom drawing for the node; bold nodes are drawn bold.
    TFont NodeDrawFont(TTreeNode* node);

private:
    friend class TTreeNode;
    void NodesChanged();
    void Forget(TTreeNode* node);
    std::vector<std::unique_ptr<TTreeNode>> roots_;
    TTreeNode* selected_ = nullptr;
    TTreeNode* topItem_ = nullptr;
    int updateCount_ = 0;
    bool pendingUpdate_ = false;
};

}  // namespace plg::ui
