#pragma once

// The standard controls: labels, edits, memos, check boxes, buttons, panels,
// page controls, progress bars, combo boxes, tool bars, paint boxes, images.

#include <functional>
#include <string>
#include <vector>

#include "ui/plgUiBitmap.h"
#include "ui/plgUiForms.h"

namespace plg::ui {

// What custom drawing paints with.
struct TCanvas {
    TFont Font;
    TColor BrushColor = clWindow;
};

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);
    PLG_CLASSNAME(TLabel)

    Property<std::string> Caption{this, "Caption"};
    Property<TWinControl*> FocusControl{this, "FocusControl", nullptr};
    Property<bool> AutoSize{this, "AutoSize", true};
    Property<bool> WordWrap{this, "WordWrap"};
    Property<bool> Transparent{this, "Transparent"};
    Property<bool> ShowAccelChar{this, "ShowAccelChar", true};
    Property<TAlignment> Alignment{this, "Alignment", taLeftJustify};

    // Alt+accelerator focuses FocusControl.
    bool DialogChar(char32_t ch) override;

protected:
    void SetActionCaption(const std::string& caption) override { Caption = caption; }
};

class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* owner);
    PLG_CLASSNAME(TCustomEdit)

    // Setting the text runs OnChange (when it differs) and puts the caret at the start.
    Property<std::string> Text{this, "Text"};
    Property<int> MaxLength{this, "MaxLength"};
    Property<bool> ReadOnly{this, "ReadOnly"};
    Property<bool> AutoSelect{this, "AutoSelect", true};
    Property<bool> AutoSize{this, "AutoSize", true};
    Property<char32_t> PasswordChar{this, "PasswordChar", U'\0'};
    TNotifyEvent OnChange;

    // Caret and selection, in characters.
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSelStart(int start);
    void SetSelLength(int length);
    void SelectAll();
    std::string SelText() const;
    // Replaces the selection as typing does (OnChange follows).
    void SetSelText(const std::string& text);
    bool Modified = false;

    void DefaultKeyDown(uint16_t key, TShiftState shift) override;
    void DefaultChar(char32_t ch) override;
    void DoEnter() override;
    void PropertyChanged(PropertyBase& property) override;

protected:
    // OnChange; classes hook in here.
    virtual void Change();
    // Whether the character may go into the text (after the key-press handlers).
    virtual bool AcceptsChar(char32_t ch) const;
    // Whether the user may change the text now (the data-aware ones ask their link).
    virtual bool CanEditText();
    // After the user changed the text.
    virtual void UserModified() {}
    void ReplaceSelection(const std::u32string& inserted);
    // Sets the text as the model's own doing, keeping the caret at `caret`.
    void SetTextKeepCaret(const std::string& text, int caret);

    int selStart_ = 0;
    int selLength_ = 0;
    bool keepCaret_ = false;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
    PLG_CLASSNAME(TEdit)
};

class TCustomMemo : public TCustomEdit {
public:
    explicit TCustomMemo(TComponent* owner);
    PLG_CLASSNAME(TCustomMemo)

    Property<bool> WantReturns{this, "WantReturns", true};
    Property<bool> WantTabs{this, "WantTabs"};
    Property<bool> WordWrap{this, "WordWrap", true};
    Property<TScrollStyle> ScrollBars{this, "ScrollBars", ssNone};

    // Lines as a string list reads them (a final line break adds no line).
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    int LineCount() const { return static_cast<int>(Lines().size()); }
    // Column (X) and line (Y) of the caret, from 0.
    TPoint CaretPos() const;

    bool WantsKey(uint16_t key, TShiftState shift) const override;
    void DefaultChar(char32_t ch) override;
    void DoEnter() override;
};

class TMemo : public TCustomMemo {
public:
    explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
    PLG_CLASSNAME(TMemo)
};

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* owner);
    PLG_CLASSNAME(TCheckBox)

    Property<std::string> Caption{this, "Caption"};
    // Changing it runs OnClick, as the toolkit does.
    Property<bool> Checked{this, "Checked"};
    Property<TCheckBoxState> State{this, "State", cbUnchecked};
    Property<bool> AllowGrayed{this, "AllowGrayed"};
    Property<TAlignment> Alignment{this, "Alignment", taRightJustify};

    // A click toggles the check mark (and so runs OnClick once).
    void Toggle();
    void DefaultChar(char32_t ch) override;
    bool DialogChar(char32_t ch) override;
    void PropertyChanged(PropertyBase& property) override;

protected:
    void SetActionCaption(const std::string& caption) override { Caption = caption; }

private:
    bool syncing_ = false;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);
    PLG_CLASSNAME(TButton)

    Property<std::string> Caption{this, "Caption"};
    Property<bool> Default{this, "Default"};
    Property<bool> Cancel{this, "Cancel"};
    Property<TModalResult> ModalResult{this, "ModalResult", mrNone};

    // Gives the form this button's modal result, then runs OnClick (or the action).
    void Click() override;
    // Enter on the focused button, or on the default one when no button has the focus;
    // Escape on a cancel button.
    bool DialogKey(uint16_t key, TShiftState shift) override;
    bool DialogChar(char32_t ch) override;
    void DefaultChar(char32_t ch) override;

protected:
    void SetActionCaption(const std::string& caption) override { Caption = caption; }
};

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner) : TButton(owner) {}
    PLG_CLASSNAME(TBitBtn)

    // bkOK, bkCancel... set the modal result, Default/Cancel and a stock glyph.
    Property<TBitBtnKind> Kind{this, "Kind", bkCustom};
    // With NumGlyphs 2 the bitmap holds the normal image left and the disabled one right.
    Property<TBitmap> Glyph{this, "Glyph"};
    Property<int> NumGlyphs{this, "NumGlyphs", 1};
    Property<TButtonLayout> Layout{this, "Layout", blGlyphLeft};
    Property<int> Spacing{this, "Spacing", 4};
    Property<int> Margin{this, "Margin", -1};

    void PropertyChanged(PropertyBase& property) override;
};

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner) : TGraphicControl(owner) {}
    PLG_CLASSNAME(TSpeedButton)

    Property<std::string> Caption{this, "Caption"};
    Property<bool> Flat{this, "Flat"};
    Property<TBitmap> Glyph{this, "Glyph"};
    Property<int> NumGlyphs{this, "NumGlyphs", 1};
    Property<int> GroupIndex{this, "GroupIndex"};
    Property<bool> Down{this, "Down"};

protected:
    void SetActionCaption(const std::string& caption) override { Caption = caption; }
};

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);
    PLG_CLASSNAME(TPanel)

    Property<std::string> Caption{this, "Caption"};
    Property<TBevelCut> BevelOuter{this, "BevelOuter", bvRaised};
    Property<TBevelCut> BevelInner{this, "BevelInner", bvNone};
    Property<int> BorderWidth{this, "BorderWidth"};
    Property<TAlignment> Alignment{this, "Alignment", taCenter};
};

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;
    PLG_CLASSNAME(TTabSheet)

    Property<std::string> Caption{this, "Caption"};
    // Hidden tabs cannot be chosen; the sheet stays in the page list.
    Property<bool> TabVisible{this, "TabVisible", true};
    Property<int> ImageIndex{this, "ImageIndex", -1};

    TPageControl* PageControl() const { return pageControl_; }
    // Puts the sheet into a page control (its parent too); null takes it out.
    void SetPageControl(TPageControl* pageControl);
    int PageIndex() const;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;
    PLG_CLASSNAME(TPageControl)

    // Only the active sheet is visible. Setting it runs no event.
    Property<TTabSheet*> ActivePage{this, "ActivePage", nullptr};
    Property<TImageList*> Images{this, "Images", nullptr};
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // What a click on a tab does: OnChanging (may refuse), the sheet, OnChange.
    bool SelectTab(TTabSheet* page);

    bool DialogChar(char32_t ch) override;
    void PropertyChanged(PropertyBase& property) override;

private:
    friend class TTabSheet;
    void UpdateSheets(TTabSheet* previous);
    std::vector<TTabSheet*> pages_;
    TTabSheet* shown_ = nullptr;
};

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* owner);
    PLG_CLASSNAME(TProgressBar)

    Property<int> Min{this, "Min"};
    Property<int> Max{this, "Max", 100};
    // Kept within Min..Max.
    Property<int> Position{this, "Position"};
    Property<int> Step{this, "Step", 10};
    Property<TColor> BarColor{this, "BarColor", clDefault};
    Property<bool> Smooth{this, "Smooth"};

    void StepIt();
    void StepBy(int delta);
    void PropertyChanged(PropertyBase& property) override;
};

// One entry of a combo box: its text and the integer stored as its object.
struct TComboItem {
    std::string Text;
    intptr_t Object = 0;
    bool operator==(const TComboItem&) const = default;
};

class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* owner);
    PLG_CLASSNAME(TCustomComboBox)

    Property<std::string> Text{this, "Text"};
    // -1: no item selected. Setting it shows the item's text.
    Property<int> ItemIndex{this, "ItemIndex", -1};
    Property<TComboBoxStyle> Style{this, "Style", csDropDown};
    // Keeps the items sorted by text without regard to case.
    Property<bool> Sorted{this, "Sorted"};
    Property<int> DropDownCount{this, "DropDownCount", 8};
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;

    const std::vector<TComboItem>& Items() const { return items_; }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    int AddItem(const std::string& text, intptr_t object = 0);
    void ClearItems();
    void SetItems(std::vector<TComboItem> items);
    int IndexOf(const std::string& text) const;

    // What the user choosing an item does: the item, OnChange, OnSelect.
    virtual void SelectByUser(int index);
    void DefaultChar(char32_t ch) override;
    void PropertyChanged(PropertyBase& property) override;

protected:
    void SortItems();
    std::vector<TComboItem> items_;
};

class TComboBox : public TCustomComboBox {
public:
    explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
    PLG_CLASSNAME(TComboBox)
};

class TToolButton;

class TToolBar : public TWinControl {
public:
    explicit TToolBar(TComponent* owner);
    PLG_CLASSNAME(TToolBar)

    Property<TImageList*> Images{this, "Images", nullptr};
    Property<bool> ShowCaptions{this, "ShowCaptions"};
    Property<bool> List{this, "List"};
    Property<bool> AutoSize{this, "AutoSize"};
    Property<bool> Flat{this, "Flat", true};
    Property<int> ButtonWidth{this, "ButtonWidth", 23};
    Property<int> ButtonHeight{this, "ButtonHeight", 22};

    std::vector<TToolButton*> Buttons() const;
};

class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* owner) : TGraphicControl(owner) {}
    PLG_CLASSNAME(TToolButton)

    Property<std::string> Caption{this, "Caption"};
    Property<int> ImageIndex{this, "ImageIndex", -1};
    Property<TToolButtonStyle> Style{this, "Style", tbsButton};
    Property<bool> Down{this, "Down"};
    Property<TPopupMenu*> DropdownMenu{this, "DropdownMenu", nullptr};

    void ActionChanged() override;

protected:
    void SetActionCaption(const std::string& caption) override { Caption = caption; }
};

class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* owner) : TGraphicControl(owner) {}
    PLG_CLASSNAME(TPaintBox)

    TNotifyEvent OnPaint;
    TCanvas Canvas;
    // The backend calls it whenever the box is drawn.
    void Paint() {
        if (OnPaint) OnPaint(this);
    }
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner) : TGraphicControl(owner) {}
    PLG_CLASSNAME(TImage)

    Property<TImageData> Picture{this, "Picture"};
    Property<bool> AutoSize{this, "AutoSize"};
    Property<bool> Transparent{this, "Transparent"};
    Property<bool> Center{this, "Center"};
    Property<bool> Stretch{this, "Stretch"};
};

}  // namespace plg::ui
