#pragma once

// A scripted user for forms on the headless backend: types, presses keys,
// clicks, chooses list items and tree state images, and reads properties.
// Every action runs like one message of the message loop: an exception is
// shown through the application's handler (or reaches the test when none
// is set), then posted messages are delivered and a modal form whose modal
// result is set gets its close query.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/plgError.h"
#include "ui/plgUi.h"
#include "ui/plgUiHeadless.h"

namespace plg::test {

// The physical key (virtual key and shift) a US keyboard, and a scanner
// emulating one, uses for a character.
struct PhysicalKey {
    uint16_t Vk = 0;
    ui::TShiftState Shift = 0;
};
std::optional<PhysicalKey> UsKeyOf(char32_t ch);

// Which character a key gives under a keyboard layout.
struct KeyboardLayout {
    std::string Name;
    std::function<std::optional<char32_t>(uint16_t vk, ui::TShiftState shift)> CharOf;

    static KeyboardLayout US();
    // Czech: the number row gives + ě š č ř ž ý á í é, the digits need Shift.
    static KeyboardLayout Czech();
};

class Driver {
public:
    explicit Driver(ui::TCustomForm& form) : form_(form) {}

    ui::TCustomForm& Form() const { return form_; }
    // A component of the form by name (the form's own components and theirs).
    template <class T = ui::TComponent>
    T& Get(std::string_view name) const {
        auto* typed = dynamic_cast<T*>(Find(name));
        if (!typed) throw Error("The form has no component " + std::string(name) + " of that class");
        return *typed;
    }
    ui::TWinControl* Focused() const { return form_.FocusedControl(); }
    // Name of the focused control ("" when the form itself has the focus).
    std::string FocusedName() const;

    // ---- keyboard ----
    // The key with the character a US layout gives for it (Ctrl+Enter: line feed).
    void Key(uint16_t vk, ui::TShiftState shift = 0);
    // Key down, the character unless the form consumed the key, key up.
    void KeyStroke(uint16_t vk, ui::TShiftState shift, std::optional<char32_t> ch);
    void Type(std::string_view text);
    // The physical US keys of the text, the characters the layout gives for them.
    void Type(std::string_view text, const KeyboardLayout& layout);
    // A scanner: the code's keys under the layout, then Enter.
    void Scan(std::string_view code, const KeyboardLayout& layout);
    void Tab() { Key(ui::vkTab); }
    void ShiftTab() { Key(ui::vkTab, ui::ssShift); }

    // ---- mouse ----
    // Focuses what takes the focus on a click, then clicks (a check box toggles).
    void Click(ui::TControl& control);
    void Click(std::string_view name) { Click(Get<ui::TControl>(name)); }
    void DblClick(ui::TControl& control);
    // Focuses the control as a click into it does.
    void Focus(ui::TWinControl& control);
    void ClickButtonOf(ui::TCustomComboEdit& edit);
    void SelectItem(ui::TListView& list, int index);
    void SelectNode(ui::TTreeView& tree, ui::TTreeNode* node);
    void ClickStateIcon(ui::TTreeView& tree, ui::TTreeNode* node);
    void SelectTab(ui::TPageControl& pages, ui::TTabSheet* sheet);
    void ChooseItem(ui::TCustomComboBox& combo, int index);
    void ClickMenuItem(ui::TMenuItem& item);
    void SystemCommand(uintptr_t command);
    void CloseBox() { SystemCommand(ui::scmClose); }

    // ---- reading ----
    // Any property of a component as text: texts as they are, numbers in
    // decimal, enumerations by member name, components by name.
    std::string Prop(std::string_view component, std::string_view property) const;

private:
    ui::TComponent* Find(std::string_view name) const;
    void Input(const std::function<void()>& action);
    ui::TCustomForm& form_;
};

// Installs a headless backend for a test.
class HeadlessFixture {
public:
    HeadlessFixture() : scope_(backend) {}
    ui::HeadlessBackend backend;

private:
    ui::ScopedBackend scope_;
};

}  // namespace plg::test
