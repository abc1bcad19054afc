/*
 * Turns scripted keystrokes and mouse actions into calls on one form and its controls. Characters
 * are first mapped to physical US keys, then a layout decides which character each key yields, and
 * KeyStroke sends key down, character and key up. Keyboard and mouse actions alike run inside
 * Input, which handles exceptions and then lets the backend deliver what was posted, so a test
 * sees the settled state after each call. Mouse actions move the focus before they act on the
 * control. Prop and the name lookup only read and stay outside Input.
 */
#include "tests/support/HeadlessDriver.h"

#include "base/plgFormat.h"
#include "base/plgText.h"

namespace plg::test {

using namespace plg::ui;

namespace {

constexpr uint16_t vkPacket = 0xE7;
constexpr uint16_t vkOemComma = 188;
constexpr uint16_t vkOemPeriod = 190;
constexpr uint16_t vkOem2 = 191;
// Indexed by the digit: position 5 holds the percent sign, which Shift+5 gives. UsCharOf reads it
// forwards, UsKeyOf searches it.
const char32_t* const kShiftedDigits = U")!@#$%^&*(";

// Ctrl is tested first, because with it a letter gives a control character (Ctrl+C: 'C' - 'A' + 1
// = 3) and a key other than letters and Enter gives none. Letter and digit keys have the code of
// their upper case character, hence the + 32 for lower case.
std::optional<char32_t> UsCharOf(uint16_t vk, TShiftState shift) {
    const bool shifted = shift & ssShift;
    if (shift & ssCtrl) {
        if (vk >= 'A' && vk <= 'Z') return static_cast<char32_t>(vk - 'A' + 1);
        if (vk == vkReturn) return U'\n';
        return std::nullopt;
    }
    if (vk >= 'A' && vk <= 'Z') return static_cast<char32_t>(shifted ? vk : vk + 32);
    if (vk >= '0' && vk <= '9') return shifted ? kShiftedDigits[vk - '0'] : static_cast<char32_t>(vk);
    switch (vk) {
        case vkReturn: return U'\r';
        case vkTab: return U'\t';
        case vkEscape: return U'\x1B';
        case vkBack: return U'\b';
        case vkSpace: return U' ';
        case vkOemMinus: return shifted ? U'_' : U'-';
        case vkOemPlus: return shifted ? U'+' : U'=';
        case vkOemComma: return shifted ? U'<' : U',';
        case vkOemPeriod: return shifted ? U'>' : U'.';
        case vkOem2: return shifted ? U'?' : U'/';
        default: return std::nullopt;
    }
}

}  // namespace

// The way back from a character to its key and shift. Nullopt means the table has no key for it:
// plain Type then sends vkPacket, Type with a layout throws.
std::optional<PhysicalKey> UsKeyOf(char32_t ch) {
    if (ch >= U'a' && ch <= U'z') return PhysicalKey{static_cast<uint16_t>(ch - 32), 0};
    if (ch >= U'A' && ch <= U'Z') return PhysicalKey{static_cast<uint16_t>(ch), ssShift};
    if (ch >= U'0' && ch <= U'9') return PhysicalKey{static_cast<uint16_t>(ch), 0};
    for (int d = 0; d < 10; ++d)
        if (kShiftedDigits[d] == ch) return PhysicalKey{static_cast<uint16_t>('0' + d), ssShift};
    switch (ch) {
        case U'\r':
        case U'\n': return PhysicalKey{vkReturn, 0};
        case U'\t': return PhysicalKey{vkTab, 0};
        case U' ': return PhysicalKey{vkSpace, 0};
        case U'-': return PhysicalKey{vkOemMinus, 0};
        case U'_': return PhysicalKey{vkOemMinus, ssShift};
        case U'=': return PhysicalKey{vkOemPlus, 0};
        case U'+': return PhysicalKey{vkOemPlus, ssShift};
        case U',': return PhysicalKey{vkOemComma, 0};
        case U'.': return PhysicalKey{vkOemPeriod, 0};
        case U'/': return PhysicalKey{vkOem2, 0};
        default: return std::nullopt;
    }
}

KeyboardLayout KeyboardLayout::US() { return {"US", UsCharOf}; }

// Only the number row differs from US. Key 2 gives ě, and 2 with Shift; with Ctrl or Alt held the
// key falls through to the US table.
KeyboardLayout KeyboardLayout::Czech() {
    return {"Czech", [](uint16_t vk, TShiftState shift) -> std::optional<char32_t> {
                if (vk >= '0' && vk <= '9' && !(shift & (ssCtrl | ssAlt))) {
                    if (shift & ssShift) return static_cast<char32_t>(vk);
                    static const char32_t row[10] = {U'é', U'+', U'ě', U'š', U'č', U'ř', U'ž', U'ý', U'á', U'í'};
                    return row[vk - '0'];
                }
                return UsCharOf(vk, shift);
            }};
}

std::string Driver::FocusedName() const {
    TWinControl* focused = form_.FocusedControl();
    return focused ? focused->Name() : std::string();
}

// Walks the ownership tree with a stack, asking each owner for a direct component of that name.
// The form's own components are asked first, so they win over a nested one of the same name.
TComponent* Driver::Find(std::string_view name) const {
    if (SameText(form_.Name(), name)) return &form_;
    std::vector<const TComponent*> pending{&form_};
    while (!pending.empty()) {
        const TComponent* c = pending.back();
        pending.pop_back();
        if (TComponent* found = c->FindComponent(name)) return found;
        for (const TComponent* child : c->Components()) pending.push_back(child);
    }
    return nullptr;
}

// The check stands before the try, so acting on a closed form fails the test directly instead of
// going to the application's handler. Delivery of posted messages comes after the catch, so it
// also happens when the action threw.
void Driver::Input(const std::function<void()>& action) {
    if (!form_.Showing()) throw Error(Format("The form %s is not showing", {form_.Name()}));
    try {
        action();
    } catch (...) {
        Application().HandleException();
    }
    if (auto* headless = dynamic_cast<HeadlessBackend*>(&backend())) headless->AfterInput();
    else backend().ProcessMessages();
}

void Driver::Key(uint16_t vk, TShiftState shift) { KeyStroke(vk, shift, UsCharOf(vk, shift & ~ssAlt)); }

void Driver::KeyStroke(uint16_t vk, TShiftState shift, std::optional<char32_t> ch) {
    Input([&] {
        // The character goes to the control that had the focus when the key went down.
        TWinControl* target = form_.FocusedControl();
        uint16_t key = vk;
        // A consumed key drops its character but still gets its key up. Alt without Ctrl goes out
        // as a system character; Ctrl+Alt counts as ordinary typing. Showing is asked again
        // because the key down may have closed the form.
        const bool consumed = form_.KeyDownMessage(key, shift);
        if (!consumed && ch) {
            if ((shift & ssAlt) && !(shift & ssCtrl)) form_.SysCharMessage(*ch);
            else if (form_.Showing()) form_.CharMessage(*ch, target ? target : &form_);
        }
        if (form_.Showing()) {
            uint16_t up = vk;
            form_.KeyUpMessage(up, shift);
        }
    });
}

// Each character is an Input of its own, so posted messages run between them. The character is
// passed as it stands, and é, which has no US key, arrives through vkPacket.
void Driver::Type(std::string_view text) {
    for (char32_t ch : Utf8ToUtf32(text)) {
        if (auto key = UsKeyOf(ch)) KeyStroke(key->Vk, key->Shift, ch);
        else KeyStroke(vkPacket, 0, ch);
    }
}

void Driver::Type(std::string_view text, const KeyboardLayout& layout) {
    for (char32_t ch : Utf8ToUtf32(text)) {
        auto key = UsKeyOf(ch);
        if (!key) throw Error("No key for a character of the text");
        KeyStroke(key->Vk, key->Shift, layout.CharOf(key->Vk, key->Shift));
    }
}

// Under the Czech layout a scanned 12 arrives as +ě, because the scanner presses the unshifted
// keys 1 and 2.
void Driver::Scan(std::string_view code, const KeyboardLayout& layout) {
    Type(code, layout);
    KeyStroke(vkReturn, 0, layout.CharOf(vkReturn, 0));
}

namespace {
void FocusByMouse(TWinControl& w) {
    // A control that already has the focus is left alone, so clicking it again does not repeat the
    // focus change.
    if (!w.CanFocus() || w.Focused()) return;
    MouseFocusScope mouse;
    w.SetFocus();
}
// Edits take the focus on a click even when Tab skips them.
bool TakesFocusOnClick(TWinControl& w) { return w.TabStop() || dynamic_cast<TCustomEdit*>(&w) != nullptr; }
}  // namespace

// A hidden or disabled control ignores the click without an error. The focus moves first, so if
// that throws, the click does not happen.
void Driver::Click(TControl& control) {
    Input([&] {
        if (!control.Showing() || !control.Enabled()) return;
        if (auto* w = dynamic_cast<TWinControl*>(&control); w && TakesFocusOnClick(*w)) FocusByMouse(*w);
        if (auto* box = dynamic_cast<TCheckBox*>(&control)) box->Toggle();
        else control.Click();
    });
}

void Driver::DblClick(TControl& control) {
    Input([&] {
        if (!control.Showing() || !control.Enabled()) return;
        if (auto* w = dynamic_cast<TWinControl*>(&control); w && TakesFocusOnClick(*w)) FocusByMouse(*w);
        control.DblClick();
    });
}

void Driver::Focus(TWinControl& control) {
    Input([&] {
        MouseFocusScope mouse;
        control.SetFocus();
    });
}

void Driver::ClickButtonOf(TCustomComboEdit& edit) {
    Input([&] {
        FocusByMouse(edit);
        edit.DoClick();
    });
}

void Driver::SelectItem(TListView& list, int index) {
    Input([&] {
        FocusByMouse(list);
        // The selection is set before the click, so a click handler reads the new item.
        list.SetItemIndex(index);
        list.Click();
    });
}

void Driver::SelectNode(TTreeView& tree, TTreeNode* node) {
    Input([&] {
        FocusByMouse(tree);
        tree.SetSelected(node);
        tree.Click();
    });
}

void Driver::ClickStateIcon(TTreeView& tree, TTreeNode* node) {
    Input([&] {
        FocusByMouse(tree);
        tree.ClickStateIcon(node);
    });
}

void Driver::SelectTab(TPageControl& pages, TTabSheet* sheet) {
    Input([&] {
        FocusByMouse(pages);
        pages.SelectTab(sheet);
    });
}

void Driver::ChooseItem(TCustomComboBox& combo, int index) {
    Input([&] {
        FocusByMouse(combo);
        combo.SelectByUser(index);
    });
}

void Driver::ClickMenuItem(TMenuItem& item) {
    Input([&] { item.Click(); });
}

void Driver::SystemCommand(uintptr_t command) {
    Input([&] {
        TMessage m;
        m.Msg = wmSysCommand;
        m.WParam = command;
        form_.Dispatch(m);
    });
}

// Sets come out as the number GetOrd gives, and so does an enumeration value outside its names. A
// reference that is null or not a component reads as an empty string, as do property kinds not
// listed here.
std::string Driver::Prop(std::string_view component, std::string_view property) const {
    const TComponent& c = Get<TComponent>(component);
    PropertyBase* p = c.FindProperty(property, false);
    if (!p) throw Error(Format("%s has no property %s", {c.Name(), property}));
    switch (p->Kind()) {
        case TTypeKind::tkUString: return p->GetStr();
        case TTypeKind::tkInteger:
        case TTypeKind::tkInt64:
        case TTypeKind::tkWChar:
        case TTypeKind::tkSet: return IntToStr(p->GetOrd());
        case TTypeKind::tkEnumeration: {
            auto names = p->EnumNames();
            const int64_t ord = p->GetOrd();
            if (ord >= 0 && ord < static_cast<int64_t>(names.size())) return names[static_cast<size_t>(ord)];
            return IntToStr(ord);
        }
        case TTypeKind::tkFloat: return Format("%g", {p->GetFloat()});
        case TTypeKind::tkClass: {
            auto* ref = dynamic_cast<TComponent*>(p->GetObj());
            return ref ? ref->Name() : std::string();
        }
        default: return std::string();
    }
}

}  // namespace plg::test
