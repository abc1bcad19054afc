// Peers of combo boxes, list views and tree views.

#include "platform/win32/ui/plgWin32PeerKinds.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/win32/plgWin32Handles.h"

namespace plg::win32ui {

namespace {

// ---------------------------------------------------------------- combo boxes

class ComboBoxPeer : public WinPeer {
public:
    explicit ComboBoxPeer(ui::TCustomComboBox& combo) : WinPeer(combo), combo_(combo) {}
    // Typing edits the model's text; the window opens its list and moves in it.
    bool PassChar(wchar_t) const override { return false; }
    // Takes the new index from the window, as the notification carries none, and hands it to the
    // model. syncing_ marks changes that come from the model, so that they are not reported back
    // to it as the user's.
    bool OnCommand(UINT code, LRESULT&) override {
        if (code == CBN_SELCHANGE && !syncing_) {
            const int index = static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
            Call([&] { combo_.SelectByUser(index); });
        }
        return true;
    }

protected:
    // Only csDropDownList gets a window without an edit field; Update relies on the same test
    // before it touches the text.
    HWND CreateNative(HWND parent) override {
        const DWORD style = WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL |
                            (combo_.Style() == ui::csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
        return Child(parent, L"COMBOBOX", "", style);
    }
    // One "Items" update is enough here, since that branch goes on to the index and the text.
    void ApplyAll() override {
        WinPeer::ApplyAll();
        Update("Items");
    }
    void Update(std::string_view what) override {
        if (what == "Items") {
            syncing_ = true;
            // Resetting the content also loses the selection, which is why this branch ends with
            // an "ItemIndex" update.
            SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
            for (const ui::TComboItem& item : combo_.Items()) {
                std::wstring text = Wide(item.Text);
                SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            }
            // syncing_ is a plain flag and not a counter: the nested update sets and clears it by
            // itself, so nothing after that call is guarded.
            syncing_ = false;
            Update("ItemIndex");
        } else if (what == "ItemIndex" || what == "Text") {
            syncing_ = true;
            // An index of -1 clears the selection. Setting it also changes the edit field, so the
            // model's text has to be written after this step and not before.
            SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo_.ItemIndex()), 0);
            // Text that already matches is left alone, because writing it again would move the
            // caret while the user types. After a real change the caret goes to the end, counted
            // in wide characters and not in the bytes of the model's string.
            if (combo_.Style() != ui::csDropDownList && WindowText(hwnd_) != combo_.Text()) {
                SetTextOf(hwnd_, combo_.Text());
                const int end = static_cast<int>(Wide(combo_.Text()).size());
                SendMessageW(hwnd_, CB_SETEDITSEL, 0, MAKELPARAM(end, end));
            }
            // A combo box window's height takes in its opened list, so a new row count means new
            // bounds.
            syncing_ = false;
        } else if (what == "Height" || what == "DropDownCount") {
            ApplyBounds();
        }
    }

private:
    ui::TCustomComboBox& combo_;
};

// ---------------------------------------------------------------- list views

class ListViewPeer : public WinPeer {
public:
    explicit ListViewPeer(ui::TListView& list) : WinPeer(list), list_(list) {}

    // Auto-size columns share what the fixed ones leave of the client width,
    // in the proportion of their designed widths.
    void SizeAutoColumns() {
        const auto& columns = list_.Columns();
        int fixed = 0, designed = 0;
        // Each width goes to one of two sums: designed for auto-size columns, fixed for the
        // others.
        for (const ui::TListColumn& column : columns) (column.AutoSize ? designed : fixed) += column.Width;
        // Without auto-size columns there is nothing to share, and the division below would be by
        // zero.
        if (designed <= 0) return;
        RECT client{};
        GetClientRect(hwnd_, &client);
        const int rest = std::max(0, static_cast<int>(client.right - client.left) - fixed);
        for (size_t i = 0; i < columns.size(); ++i) {
            const ui::TListColumn& column = columns[i];
            if (!column.AutoSize) continue;
            // With a client width of 400, a fixed column of 100 and auto-size columns designed as
            // 50 and 100, rest is 300 and designed 150, so they get 100 and 200. Division rounds
            // down, which can leave a few pixels unused.
            int width = rest * column.Width / designed;
            // The maximum is applied last and wins if the two limits conflict. What a limit adds
            // or takes away is not shared out again among the other columns.
            if (column.MinWidth > 0) width = std::max(width, column.MinWidth);
            if (column.MaxWidth > 0) width = std::min(width, column.MaxWidth);
            SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), MAKELPARAM(width, 0));
        }
    }

    bool OnNotify(NMHDR* header, LRESULT& result) override {
        switch (header->code) {
            case LVN_GETDISPINFOW: {
                auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
                const int index = info->item.iItem;
                if (index < 0 || index >= list_.ItemCount()) return true;
                ui::TListItem* item = list_.Item(index);
                if (info->item.mask & LVIF_TEXT) {
                    const int sub = info->item.iSubItem;
                    const std::string& text = sub == 0 ? item->Caption()
                                              : sub - 1 < static_cast<int>(item->SubItems().size())
                                                  ? item->SubItems()[static_cast<size_t>(sub - 1)]
                                                  : empty_;
                    dispText_ = Wide(text);
                    info->item.pszText = dispText_.data();
                }
                if (info->item.mask & LVIF_IMAGE) info->item.iImage = item->ImageIndex();
                return true;
            }
            case LVN_ITEMCHANGED: {
                auto* change = reinterpret_cast<NMLISTVIEW*>(header);
                if (syncing_ || !((change->uNewState ^ change->uOldState) & LVIS_SELECTED)) return true;
                const int selected = static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                                   LVNI_SELECTED));
                if (selected != list_.ItemIndex()) {
                    syncing_ = true;
                    if (Call([&] { list_.SetItemIndex(selected); })) syncing_ = false;
                }
                return true;
            }
            case NM_CLICK: Call([&] { list_.Click(); }); return true;
            case NM_DBLCLK: Call([&] { list_.DblClick(); }); return true;
            case NM_CUSTOMDRAW: {
                auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
                if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
                    result = CDRF_NOTIFYITEMDRAW;
                    return true;
                }
                const int index = static_cast<int>(draw->nmcd.dwItemSpec);
                // A framed selection is drawn as an unselected item, in the item's own colours.
                const bool framed = list_.SelectionFramed() && (draw->nmcd.uItemState & CDIS_SELECTED);
                if (framed) draw->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
                if (draw->nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT) {
                    if (list_.SelectionFramed() && Selected(index)) FrameItem(*draw);
                    result = CDRF_DODEFAULT;
                    return true;
                }
                if (draw->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
                    if (framed) {
                        ui::TFont font;
                        if (ItemColours(*draw, font) && !(font == list_.Font()))
                            SelectObject(draw->nmcd.hdc, FontHandle(font));
                    }
                    result = draw->iSubItem == list_.BarColumn() && DrawBarSubItem(*draw) ? CDRF_SKIPDEFAULT
                                                                                          : CDRF_DODEFAULT;
                    if (framed && result == CDRF_DODEFAULT) result = CDRF_NEWFONT;
                    return true;
                }
                if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) {
                    result = CDRF_DODEFAULT;
                    return true;
                }
                ui::TFont font;
                if (!ItemColours(*draw, font)) return true;
                result = CDRF_DODEFAULT;
                if (!(font == list_.Font())) {
                    SelectObject(draw->nmcd.hdc, FontHandle(font));
                    result = CDRF_NEWFONT;
                }
                // The bar column is drawn by us, behind its text.
                if (list_.BarColumn() >= 0 && list_.ViewStyle() == ui::vsReport) result |= CDRF_NOTIFYSUBITEMDRAW;
                if (list_.SelectionFramed()) result |= CDRF_NOTIFYPOSTPAINT;
                return true;
            }
            default: return false;
        }
    }

protected:
    HWND CreateNative(HWND parent) override {
        DWORD style = WS_TABSTOP | LVS_OWNERDATA | LVS_SHAREIMAGELISTS;
        switch (list_.ViewStyle()) {
            case ui::vsReport: style |= LVS_REPORT; break;
            case ui::vsList: style |= LVS_LIST; break;
            case ui::vsSmallIcon: style |= LVS_SMALLICON; break;
            default: style |= LVS_ICON; break;
        }
        if (!list_.MultiSelect()) style |= LVS_SINGLESEL;
        if (!list_.HideSelection()) style |= LVS_SHOWSELALWAYS;
        if (list_.ReadOnly()) style |= 0;
        return Child(parent, WC_LISTVIEWW, "", style, WS_EX_CLIENTEDGE);
    }
    void ApplyAll() override {
        WinPeer::ApplyAll();
        Update("RowSelect");
        Update("SmallImages");
        Update("Columns");
        Update("Color");
    }
    void Update(std::string_view what) override {
        if (what == "Columns") {
            while (SendMessageW(hwnd_, LVM_DELETECOLUMN, 0, 0)) {
            }
            int i = 0;
            for (const ui::TListColumn& column : list_.Columns()) {
                std::wstring text = Wide(column.Caption);
                LVCOLUMNW c{};
                c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
                c.fmt = column.Alignment == ui::taRightJustify ? LVCFMT_RIGHT
                        : column.Alignment == ui::taCenter     ? LVCFMT_CENTER
                                                               : LVCFMT_LEFT;
                c.cx = column.Width;
                c.pszText = text.data();
                c.iSubItem = i;
                SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i++), reinterpret_cast<LPARAM>(&c));
            }
            SizeAutoColumns();
            Update("Items");
        } else if (what == "Width" || what == "Height") {
            SizeAutoColumns();
        } else if (what == "Items") {
            syncing_ = true;
            SendMessageW(hwnd_, LVM_SETITEMCOUNT, static_cast<WPARAM>(list_.ItemCount()), LVSICF_NOSCROLL);
            InvalidateRect(hwnd_, nullptr, TRUE);
            syncing_ = false;
            Update("Selected");
        } else if (what == "Selected") {
            syncing_ = true;
            LVITEMW state{};
            state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
            if (const int index = list_.ItemIndex(); index >= 0) {
                state.state = LVIS_SELECTED | LVIS_FOCUSED;
                SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
                SendMessageW(hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
            }
            syncing_ = false;
        } else if (what == "RowSelect" || what == "GridLines") {
            DWORD ex = 0;
            if (list_.RowSelect()) ex |= LVS_EX_FULLROWSELECT;
            if (list_.GridLines()) ex |= LVS_EX_GRIDLINES;
            SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, ex);
        } else if (what == "SmallImages") {
            // The list shares the images (LVS_SHAREIMAGELISTS): they belong to the model's list.
            RepaintOnImageChange(list_.SmallImages(), hwnd_);
            SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL,
                         reinterpret_cast<LPARAM>(NativeImages(list_.SmallImages())));
        } else if (what == "Color") {
            SendMessageW(hwnd_, LVM_SETBKCOLOR, 0, ColorToRGB(list_.Color()));
            SendMessageW(hwnd_, LVM_SETTEXTBKCOLOR, 0, ColorToRGB(list_.Color()));
            SendMessageW(hwnd_, LVM_SETTEXTCOLOR, 0, ColorToRGB(list_.Font().Color));
            InvalidateRect(hwnd_, nullptr, TRUE);
        } else if (what == "Font") {
            Update("Color");
        } else if (what == "VisibleItem") {
            if (const ui::TListItem* item = list_.VisibleItem())
                SendMessageW(hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item->Index()), FALSE);
        } else if (what == "BarColumn" || what == "SelectionFramed") {
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
    }

private:
    // The bar column's cell: the row's background, a bar of the item's share
    // of the cell width in a light tint of the row's text colour, a mark at
    // the full width (100 %), then the text over it. The colours are those
    // the item pre-paint chose (clrText, clrTextBk).
    bool Selected(int index) const {
        return index >= 0 &&
               (SendMessageW(hwnd_, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) & LVIS_SELECTED) != 0;
    }

    // The item's colours from its custom draw into the draw record; false when
    // there is no such item or the handler failed.
    bool ItemColours(NMLVCUSTOMDRAW& draw, ui::TFont& font) {
        const int index = static_cast<int>(draw.nmcd.dwItemSpec);
        if (index < 0 || index >= list_.ItemCount()) return false;
        ui::TColor background = list_.Color();
        if (!Call([&] {
                font = list_.ItemDrawFont(list_.Item(index));
                background = list_.Canvas.BrushColor;
            }))
            return false;
        draw.clrText = ColorToRGB(font.Color);
        draw.clrTextBk = ColorToRGB(background);
        return true;
    }

    // The frame of a framed selection, in the item's text colour.
    void FrameItem(NMLVCUSTOMDRAW& draw) {
        const int index = static_cast<int>(draw.nmcd.dwItemSpec);
        ui::TFont font;
        if (!ItemColours(draw, font)) return;
        RECT r{};
        r.left = LVIR_BOUNDS;
        if (!SendMessageW(hwnd_, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) return;
        const win32::Brush brush(CreateSolidBrush(draw.clrText));
        FrameRect(draw.nmcd.hdc, &r, brush.Get());
    }

    bool DrawBarSubItem(NMLVCUSTOMDRAW& draw) {
        const int index = static_cast<int>(draw.nmcd.dwItemSpec);
        if (index < 0 || index >= list_.ItemCount()) return false;
        const ui::TListItem* item = list_.Item(index);
        RECT cell{};
        cell.top = draw.iSubItem;
        cell.left = LVIR_BOUNDS;
        if (!SendMessageW(hwnd_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell)))
            return false;
        const HDC dc = draw.nmcd.hdc;
        const bool selected = !list_.SelectionFramed() && Selected(index);
        // Selected as the list draws its other cells: highlighted while it has the
        // focus, the face colour otherwise (the selection stays shown).
        const bool focused = GetFocus() == hwnd_;
        const COLORREF text = selected && focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : draw.clrText;
        const COLORREF back = !selected ? draw.clrTextBk : GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        const win32::Brush backBrush(CreateSolidBrush(back));
        FillRect(dc, &cell, backBrush.Get());

        const int width = static_cast<int>(cell.right - cell.left) - 2;
        const int length = ui::TListView::BarPixels(item->Bar(), width);
        const auto tint = [](COLORREF c, int part) {  // part/4 of the colour, the rest white
            const auto mix = [part](int v) { return (v * part + 255 * (4 - part)) / 4; };
            return RGB(mix(GetRValue(c)), mix(GetGValue(c)), mix(GetBValue(c)));
        };
        if (length > 0) {
            RECT bar{cell.left + 1, cell.top + 2, cell.left + 1 + length, cell.bottom - 2};
            const win32::Brush barBrush(CreateSolidBrush(tint(draw.clrText, 1)));
            FillRect(dc, &bar, barBrush.Get());
        }
        if (width > 0) {
            RECT mark{cell.left + width, cell.top + 1, cell.left + width + 1, cell.bottom - 1};
            const win32::Brush markBrush(CreateSolidBrush(tint(draw.clrText, 3)));
            FillRect(dc, &mark, markBrush.Get());
        }

        const int sub = draw.iSubItem;
        const std::string& caption = sub == 0 ? item->Caption()
                                     : sub - 1 < static_cast<int>(item->SubItems().size())
                                         ? item->SubItems()[static_cast<size_t>(sub - 1)]
                                         : empty_;
        std::wstring wide = Wide(caption);
        RECT textRect{cell.left + 6, cell.top, cell.right - 4, cell.bottom};
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColor = SetTextColor(dc, text);
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &textRect,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        SetTextColor(dc, oldColor);
        SetBkMode(dc, oldMode);
        return true;
    }

    ui::TListView& list_;
    std::wstring dispText_;
    const std::string empty_;
};

// ---------------------------------------------------------------- tree views

class TreeViewPeer : public WinPeer {
public:
    explicit TreeViewPeer(ui::TTreeView& tree) : WinPeer(tree), tree_(tree) {}

    // Works like the list's handler, but the items are native handles that NodeOf turns into model
    // nodes. Those without a node are skipped, except on selection, where null is passed on.
    bool OnNotify(NMHDR* header, LRESULT& result) override {
        switch (header->code) {
            case TVN_SELCHANGEDW: {
                if (syncing_) return true;
                auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
                // Null when nothing is selected any more, which clears the model's selection as
                // well.
                ui::TTreeNode* node = NodeOf(change->itemNew.hItem);
                syncing_ = true;
                if (Call([&] { tree_.SetSelected(node); })) syncing_ = false;
                return true;
            }
            case TVN_ITEMEXPANDEDW: {
                if (syncing_) return true;
                auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
                ui::TTreeNode* node = NodeOf(change->itemNew.hItem);
                if (!node) return true;
                syncing_ = true;
                // The action is tested as a bit; what lacks it is taken as a collapse.
                const bool expand = change->action & TVE_EXPAND;
                if (Call([&] { expand ? node->Expand(false) : node->Collapse(false); })) syncing_ = false;
                return true;
            }
            case NM_DBLCLK: Call([&] { tree_.DblClick(); }); return true;
            case NM_CUSTOMDRAW: {
                auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
                if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
                    result = CDRF_NOTIFYITEMDRAW;
                    return true;
                }
                if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return true;
                // For a tree this field holds the item's handle, not an index as in the list view.
                ui::TTreeNode* node = NodeOf(reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec));
                if (!node) return true;
                ui::TFont font;
                ui::TColor background = tree_.Color();
                if (!Call([&] {
                        font = tree_.NodeDrawFont(node);
                        background = tree_.Canvas.BrushColor;
                    }))
                    return true;
                // Selected nodes keep the control's highlight colours; the node's own font still
                // applies to them.
                if (!(draw->nmcd.uItemState & CDIS_SELECTED)) {
                    draw->clrText = ColorToRGB(font.Color);
                    draw->clrTextBk = ColorToRGB(background);
                }
                result = CDRF_DODEFAULT;
                if (!(font == tree_.Font())) {
                    SelectObject(draw->nmcd.hdc, FontHandle(font));
                    result = CDRF_NEWFONT;
                }
                return true;
            }
            default: return false;
        }
    }

protected:
    HWND CreateNative(HWND parent) override {
        DWORD style = WS_TABSTOP;
        if (tree_.ShowLines()) style |= TVS_HASLINES;
        if (tree_.ShowButtons()) style |= TVS_HASBUTTONS;
        if (tree_.ShowRoot()) style |= TVS_LINESATROOT;
        if (!tree_.HideSelection()) style |= TVS_SHOWSELALWAYS;
        if (tree_.RowSelect()) style |= TVS_FULLROWSELECT;
        return Child(parent, WC_TREEVIEWW, "", style, WS_EX_CLIENTEDGE);
    }
    // The image lists are set before the nodes that refer to them. The closing Rebuild fills the
    // window from the model, whatever the handle tables held before.
    void ApplyAll() override {
        WinPeer::ApplyAll();
        Update("Images");
        Update("StateImages");
        Update("Color");
        Rebuild();
    }
    void Update(std::string_view what) override {
        if (what == "Items" || what == "TopItem") {
            // Refresh keeps the native items when the structure is unchanged; only if it declines
            // are they all made anew.
            if (!Refresh()) Rebuild();
            if (what == "TopItem" && tree_.TopItem())
                if (HTREEITEM h = HandleOf(tree_.TopItem())) SendMessageW(hwnd_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(h));
        } else if (what == "Selected") {
            ShowSelection();
        } else if (what == "Images") {
            RepaintOnImageChange(tree_.Images(), hwnd_);
            SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(NativeImages(tree_.Images())));
        } else if (what == "StateImages") {
            // Native state image 0 means none: the model's images start at 1.
            RepaintOnImageChange(tree_.StateImages(), hwnd_);
            SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_STATE,
                         reinterpret_cast<LPARAM>(NativeStateImages(tree_.StateImages())));
            // Fill writes state images only while the model has a list for them, so gaining or
            // losing that list means writing every item again.
            if (!Refresh()) Rebuild();
        } else if (what == "Color" || what == "Font") {
            SendMessageW(hwnd_, TVM_SETBKCOLOR, 0, ColorToRGB(tree_.Color()));
            SendMessageW(hwnd_, TVM_SETTEXTCOLOR, 0, ColorToRGB(tree_.Font().Color));
        }
    }
    // A press on a state icon is handled here and never reaches the control, so it does not select
    // the node. Other messages go on to the base class.
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONDOWN) {
            TVHITTESTINFO hit{};
            // Taken as signed values, because client coordinates can be negative.
            hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            SendMessageW(hwnd_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.hItem && (hit.flags & TVHT_ONITEMSTATEICON)) {
                ui::TTreeNode* node = NodeOf(hit.hItem);
                // The control would take the focus on a click, but it does not see this one.
                // mouseFocus_ is set just for the duration of SetFocus, which delivers its focus
                // messages before it returns.
                if (GetFocus() != hwnd_) {
                    mouseFocus_ = true;
                    SetFocus(hwnd_);
                    mouseFocus_ = false;
                }
                if (node) Call([&] { tree_.ClickStateIcon(node); });
                return 0;
            }
        }
        return WinPeer::Proc(message, wParam, lParam);
    }

private:
    ui::TTreeNode* NodeOf(HTREEITEM h) const {
        const auto it = nodes_.find(h);
        return it == nodes_.end() ? nullptr : it->second;
    }
    // A linear search through order_, which shares its indices with handles_. Null means that the
    // node has no native item.
    HTREEITEM HandleOf(const ui::TTreeNode* node) const {
        for (size_t i = 0; i < order_.size(); ++i)
            if (order_[i] == node) return handles_[i];
        return nullptr;
    }
    // The caller owns the text buffer, because item points into it until the message has been
    // sent. mask is added to, not replaced, so callers may set further bits.
    void Fill(TVITEMW& item, ui::TTreeNode* node, std::wstring& text) {
        text = Wide(node->Text());
        item.mask |= TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
        item.pszText = text.data();
        item.iImage = node->ImageIndex();
        // A negative selected index falls back to the normal image, so the icon does not change on
        // selection.
        item.iSelectedImage = node->SelectedIndex() >= 0 ? node->SelectedIndex() : node->ImageIndex();
        item.lParam = reinterpret_cast<LPARAM>(node);
        // Limits the change to the state image and bold, so expansion and selection are left as
        // they are.
        item.stateMask = TVIS_STATEIMAGEMASK | TVIS_BOLD;
        // State index 2 becomes native image 3, which matches the blank at the front of the state
        // list.
        item.state = (node->Bold() ? TVIS_BOLD : 0) |
                     (tree_.StateImages() && node->StateIndex() >= 0 ? INDEXTOSTATEIMAGEMASK(node->StateIndex() + 1) : 0);
    }
    // The same nodes as shown: their texts, images, states and expansion are brought up to date.
    bool Refresh() {
        std::vector<ui::TTreeNode*> all = tree_.AllNodes();
        if (all != order_) return false;
        // The same flat order can hide another nesting: A, B may be two roots or a root and its
        // child. So each parent's handle is compared with the one used at insertion.
        for (size_t i = 0; i < all.size(); ++i)
            if ((all[i]->Parent() ? HandleOf(all[i]->Parent()) : nullptr) != parents_[i]) return false;
        syncing_ = true;
        for (size_t i = 0; i < all.size(); ++i) {
            TVITEMW item{};
            std::wstring text;
            Fill(item, all[i], text);
            item.hItem = handles_[i];
            item.mask |= TVIF_HANDLE;
            SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        for (size_t i = all.size(); i-- > 0;) ShowExpanded(all[i], handles_[i]);
        syncing_ = false;
        ShowSelection();
        return true;
    }
    // Deletes all native items and inserts the model's nodes again, which gives every node a new
    // handle. syncing_ is set first, since deleting items can move the selection and would
    // otherwise change the model's.
    void Rebuild() {
        syncing_ = true;
        SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        nodes_.clear();
        order_ = tree_.AllNodes();
        handles_.assign(order_.size(), nullptr);
        parents_.assign(order_.size(), nullptr);
        // Finds a parent's handle without the linear search of HandleOf. It relies on AllNodes
        // listing parents before their children; a parent not yet in the map would give null, and
        // the node would land at the top level.
        std::map<const ui::TTreeNode*, HTREEITEM> made;
        for (size_t i = 0; i < order_.size(); ++i) {
            ui::TTreeNode* node = order_[i];
            TVINSERTSTRUCTW insert{};
            insert.hParent = node->Parent() ? made[node->Parent()] : TVI_ROOT;
            insert.hInsertAfter = TVI_LAST;
            std::wstring text;
            Fill(insert.item, node, text);
            HTREEITEM h = reinterpret_cast<HTREEITEM>(
                SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
            made[node] = h;
            handles_[i] = h;
            parents_[i] = node->Parent() ? made[node->Parent()] : nullptr;
            nodes_[h] = node;
        }
        // Can only run once all children exist, as a node without native children does not expand.
        // Going backwards settles inner nodes before the ones that contain them.
        for (size_t i = order_.size(); i-- > 0;) ShowExpanded(order_[i], handles_[i]);
        syncing_ = false;
        ShowSelection();
    }
    void ShowExpanded(ui::TTreeNode* node, HTREEITEM h) {
        if (node->Count() == 0) return;
        // The window is asked first, so that a node already in the right state gets no further
        // message.
        const bool shown = SendMessageW(hwnd_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(h), TVIS_EXPANDED) & TVIS_EXPANDED;
        if (shown != node->Expanded())
            SendMessageW(hwnd_, TVM_EXPAND, node->Expanded() ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(h));
    }
    // Puts back the former value of syncing_ instead of clearing it, so it can also be called from
    // a guarded section. Without a selected node the native selection is removed, and a selection
    // that already matches is left alone.
    void ShowSelection() {
        const bool was = syncing_;
        syncing_ = true;
        HTREEITEM h = tree_.Selected() ? HandleOf(tree_.Selected()) : nullptr;
        if (reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_GETNEXTITEM, TVGN_CARET, 0)) != h)
            SendMessageW(hwnd_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(h));
        syncing_ = was;
    }

    ui::TTreeView& tree_;
    // Leads from native handles to nodes, for notifications. The pointers do not own the nodes and
    // date from the last Rebuild.
    std::map<HTREEITEM, ui::TTreeNode*> nodes_;
    // order_, handles_ and parents_ run in parallel: entry i is a node, its native item and the
    // item it was inserted under, null at the top level. Rebuild must fill all three together.
    std::vector<ui::TTreeNode*> order_;
    std::vector<HTREEITEM> handles_;
    std::vector<HTREEITEM> parents_;
};
}  // namespace

// Gives null for any other kind of control, so the caller has to check the result.
std::unique_ptr<WinPeer> MakeListPeer(ui::TControl& control) {
    if (auto* combo = As<ui::TCustomComboBox>(control)) return std::make_unique<ComboBoxPeer>(*combo);
    if (auto* list = As<ui::TListView>(control)) return std::make_unique<ListViewPeer>(*list);
    if (auto* tree = As<ui::TTreeView>(control)) return std::make_unique<TreeViewPeer>(*tree);
    return nullptr;
}

}  // namespace plg::win32ui
