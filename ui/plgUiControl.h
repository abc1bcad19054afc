#pragma once

// Controls: the visible part of the model. TControl has bounds, colours,
// font and hint; TWinControl can take the focus, holds child controls in a
// tab order and receives keys.

#include <functional>
#include <string>
#include <vector>

#include "ui/plgUiBackend.h"
#include "ui/plgUiComponent.h"
#include "ui/plgUiMenus.h"

namespace plg::ui {

class TWinControl;
class TCustomForm;

using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;

// Whether the caption has an accelerator ("&N") for the character.
bool IsAccel(char32_t ch, const std::string& caption);

class TControl : public TComponent, public TActionClient {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;
    PLG_CLASSNAME(TControl)

    Property<int> Left{this, "Left"};
    Property<int> Top{this, "Top"};
    Property<int> Width{this, "Width"};
    Property<int> Height{this, "Height"};
    Property<bool> Enabled{this, "Enabled", true};
    Property<bool> Visible{this, "Visible", true};
    // Setting Color switches ParentColor off; ParentColor on takes the parent's colour.
    Property<TColor> Color{this, "Color", clBtnFace};
    Property<bool> ParentColor{this, "ParentColor", true};
    // The same pair for the font.
    Property<TFont> Font{this, "Font"};
    Property<bool> ParentFont{this, "ParentFont", true};
    Property<std::string> Hint{this, "Hint"};
    Property<bool> ShowHint{this, "ShowHint"};
    Property<TAlign> Align{this, "Align", alNone};
    Property<TAnchors> Anchors{this, "Anchors", TAnchors{akLeft, akTop}};
    Property<TSizeConstraints> Constraints{this, "Constraints"};
    Property<TPopupMenu*> PopupMenu{this, "PopupMenu", nullptr};
    Property<TBasicAction*> Action{this, "Action", nullptr};
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);
    void SetBounds(int left, int top, int width, int height);
    // The form at the top of the parent chain.
    TCustomForm* ParentForm() const;
    // Visible itself and up the chain, on a form that is showing.
    virtual bool Showing() const;

    virtual void Click();
    virtual void DblClick();
    // Enter/Escape/Tab offered to every control of a form (buttons take them).
    virtual bool DialogKey(uint16_t key, TShiftState shift);
    // Alt+character offered to every control (accelerators of captions).
    virtual bool DialogChar(char32_t ch);

    void ActionChanged() override;
    void PropertyChanged(PropertyBase& property) override;

protected:
    // The caption an action gives, for classes that show one.
    virtual void SetActionCaption(const std::string&) {}
    void InheritParentLook();
    void Notification(TComponent* component) override;

private:
    friend class TWinControl;
    TWinControl* parent_ = nullptr;
    TBasicAction* linkedAction_ = nullptr;
    bool inheriting_ = false;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    // Frees its child controls, whoever owns them.
    ~TWinControl() override;
    PLG_CLASSNAME(TWinControl)

    Property<bool> TabStop{this, "TabStop", false};
    // Position among the parent's children in tab order; setting it moves the control.
    Property<int> TabOrder{this, "TabOrder", -1};
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    const std::vector<TControl*>& Controls() const { return controls_; }
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    const std::vector<TWinControl*>& TabList() const { return tabList_; }
    // All window controls below, each followed by its own children, in tab order.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    bool ContainsControl(const TControl* control) const;

    // Visible and enabled up the chain, on a form that is showing.
    virtual bool CanFocus() const;
    bool Focused() const;
    // Throws "Cannot focus a disabled or invisible window" on a showing form;
    // on a hidden form it only makes the control the form's active control.
    void SetFocus();
    TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop, bool checkParent) const;
    void SelectNext(TWinControl* current, bool forward, bool checkTabStop);

    // What input reaches, in the toolkit's order; classes override them and
    // call the base (which runs the event).
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    virtual void KeyUp(uint16_t& key, TShiftState shift);
    virtual void KeyPress(char32_t& key);
    // What the control does with a key or character nobody stopped.
    virtual void DefaultKeyDown(uint16_t key, TShiftState shift);
    virtual void DefaultChar(char32_t ch);
    // Keeps Tab, Enter or Escape for itself instead of the form's navigation and buttons.
    virtual bool WantsKey(uint16_t key, TShiftState shift) const;

    bool DialogKey(uint16_t key, TShiftState shift) override;
    bool DialogChar(char32_t ch) override;
    void PropertyChanged(PropertyBase& property) override;

    // True while focus arrives by a mouse click (edits then keep the caret).
    static bool MouseFocusing();

private:
    friend class TControl;
    friend class MouseFocusScope;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void RenumberTabOrders();

    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    bool renumbering_ = false;
};

// Marks focus changes inside it as coming from the mouse.
class MouseFocusScope {
public:
    MouseFocusScope();
    ~MouseFocusScope();
    MouseFocusScope(const MouseFocusScope&) = delete;
    MouseFocusScope& operator=(const MouseFocusScope&) = delete;

private:
    bool previous_;
};

// A control without a window of its own (labels, speed buttons, paint boxes).
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
    PLG_CLASSNAME(TGraphicControl)
};

}  // namespace plg::ui
