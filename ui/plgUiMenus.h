#pragma once

// Non-visual components: menu items and pop-up menus, actions and action
// lists, image lists.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/plgUiBitmap.h"
#include "ui/plgUiComponent.h"

namespace plg::ui {

enum class TColorDepth { cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };
using enum TColorDepth;
PLG_UI_ENUM_NAMES(TColorDepth, "cdDeviceDependent", "cd4Bit", "cd8Bit", "cd16Bit", "cd24Bit", "cd32Bit");

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner) : TComponent(owner) {}
    PLG_CLASSNAME(TImageList)

    Property<int> Width{this, "Width", 16};
    Property<int> Height{this, "Height", 16};
    Property<bool> Masked{this, "Masked", true};
    Property<TColorDepth> ColorDepth{this, "ColorDepth", cdDeviceDependent};
    // Room for this many images is taken at a time.
    Property<int> AllocBy{this, "AllocBy", 4};
    // After every change of the images.
    TNotifyEvent OnChange;

    // Returns the new image's index.
    int Add(TImageData image);
    void Replace(int index, TImageData image);
    void Delete(int index);
    void Clear();
    int Count() const { return static_cast<int>(images_.size()); }
    const TImageData& Image(int index) const { return images_.at(static_cast<size_t>(index)); }

    // A new size drops the images, as the toolkit's lists do.
    void PropertyChanged(PropertyBase& property) override;

protected:
    // Tells the peer ("Images") and runs OnChange.
    virtual void Change();

private:
    std::vector<TImageData> images_;
};

// Anything that shows an action (menu item, button, tool button).
class TActionClient {
public:
    virtual ~TActionClient() = default;
    // The linked action changed: take its caption, enabled state...
    virtual void ActionChanged() = 0;
};

class TActionList;

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* owner) : TComponent(owner) {}
    ~TBasicAction() override;
    PLG_CLASSNAME(TBasicAction)

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

    // Runs OnUpdate, then OnExecute when there is one; answers whether it ran.
    virtual bool Execute();
    virtual void Update();

    void AddClient(TActionClient* client);
    void RemoveClient(TActionClient* client);
    void PropertyChanged(PropertyBase& property) override;

protected:
    void NotifyClients();

private:
    std::vector<TActionClient*> clients_;
};

class TAction : public TBasicAction {
public:
    explicit TAction(TComponent* owner, TActionList* list = nullptr);
    ~TAction() override;
    PLG_CLASSNAME(TAction)

    Property<std::string> Caption{this, "Caption"};
    Property<std::string> Category{this, "Category"};
    Property<bool> Checked{this, "Checked"};
    Property<bool> Enabled{this, "Enabled", true};
    Property<bool> Visible{this, "Visible", true};
    Property<std::string> Hint{this, "Hint"};
    Property<int> ImageIndex{this, "ImageIndex", -1};
    Property<TShortCut> ShortCut{this, "ShortCut"};
    std::vector<TShortCut> SecondaryShortCuts;

    // Disabled actions do not run.
    bool Execute() override;

    TActionList* ActionList() const { return list_; }
    void SetActionList(TActionList* list);
    int Index() const;

private:
    friend class TActionList;
    TActionList* list_ = nullptr;
};

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* owner) : TComponent(owner) {}
    ~TActionList() override;
    PLG_CLASSNAME(TActionList)

    Property<TImageList*> Images{this, "Images", nullptr};

    const std::vector<TAction*>& Actions() const { return actions_; }
    int ActionCount() const { return static_cast<int>(actions_.size()); }
    // Executes the action bound to the shortcut; false when none ran.
    bool IsShortCut(TShortCut shortCut);

private:
    friend class TAction;
    std::vector<TAction*> actions_;
};

class TMenuItem : public TComponent, public TActionClient {
public:
    explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
    // Frees its sub-items, whoever owns them.
    ~TMenuItem() override;
    PLG_CLASSNAME(TMenuItem)

    Property<std::string> Caption{this, "Caption"};
    Property<TShortCut> ShortCut{this, "ShortCut"};
    Property<bool> Enabled{this, "Enabled", true};
    Property<bool> Visible{this, "Visible", true};
    Property<bool> Checked{this, "Checked"};
    Property<bool> RadioItem{this, "RadioItem"};
    Property<bool> Default{this, "Default"};
    Property<int> GroupIndex{this, "GroupIndex"};
    Property<int> ImageIndex{this, "ImageIndex", -1};
    Property<std::string> Hint{this, "Hint"};
    Property<TBasicAction*> Action{this, "Action", nullptr};
    TNotifyEvent OnClick;

    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    // Frees all sub-items.
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
    TMenuItem* Parent() const { return parent_; }
    int MenuIndex() const;
    // Runs the action, or OnClick.
    virtual void Click();
    // This item or a sub-item bound to the shortcut (directly or through its action).
    TMenuItem* FindByShortCut(TShortCut shortCut);

    void ActionChanged() override;
    void PropertyChanged(PropertyBase& property) override;

protected:
    void Notification(TComponent* component) override;

private:
    std::vector<TMenuItem*> items_;
    TBasicAction* linked_ = nullptr;
    TMenuItem* parent_ = nullptr;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    PLG_CLASSNAME(TPopupMenu)

    Property<bool> AutoPopup{this, "AutoPopup", true};
    Property<TImageList*> Images{this, "Images", nullptr};
    TNotifyEvent OnPopup;

    TMenuItem* Items() const { return items_; }
    // Opens the menu at screen coordinates; the backend lets the user choose.
    void Popup(int x, int y);
    // Clicks the enabled item bound to the shortcut (hidden items count);
    // false when there is none.
    bool IsShortCut(TShortCut shortCut);

private:
    TMenuItem* items_;
};

}  // namespace plg::ui
