/*
 * Places and minimises forms, reads and writes published properties by name, and fills combo boxes
 * from text lines. Both property functions find the property with FindProperty and branch on its
 * Kind: reading turns the value into text, writing takes it from a plgConstArg whose type tag must
 * suit that kind. Reading reports trouble by answering false, writing by throwing Error.
 * plgNaplnComboAVyber builds on plgNaplnCombo and then consults the bound field to choose an item.
 */
#include "ui/plgOkna.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "platform/plgService.h"
#include "platform/plgShell.h"

namespace plg {

using namespace plg::ui;

// The form's current bounds choose the work area, so they are taken before Left and Top change. In
// an area starting at 0 and 1920 wide, a form 800 wide gets Left 560 and one 2000 wide gets -40.
void plgVycentrujFormular(TCustomForm& form) {
    const platform::Rect bounds{form.Left(), form.Top(), form.Left() + form.Width(), form.Top() + form.Height()};
    const platform::Rect area = platform::Service<platform::Shell>().WorkArea(bounds);
    form.Left = area.Left + (area.Width() - form.Width()) / 2;
    form.Top = area.Top + (area.Height() - form.Height()) / 2;
}

bool plgMinimalizace(TCustomForm&, TMessage& message) {
    // Windows uses the low four bits of a system command itself, so they are masked off before
    // comparing: 0xF022 counts as 0xF020.
    if ((message.WParam & 0xFFF0) != scmMinimize) return false;
    message.Result = 0;
    message.Handled = true;
    Application().Minimize();
    return true;
}

// value is written only when the answer is true; on false the caller's text stays as it was.
bool plgCtiVlastnost(const TComponent* component, std::string_view propertyName, std::string& value) {
    if (!component) return false;
    PropertyBase* p = component->FindProperty(propertyName);
    if (!p) return false;
    switch (p->Kind()) {
        case TTypeKind::tkString:
        case TTypeKind::tkLString:
        case TTypeKind::tkWString:
        case TTypeKind::tkUString: value = p->GetStr(); return true;
        case TTypeKind::tkInteger:
        case TTypeKind::tkInt64: value = IntToStr(p->GetOrd()); return true;
        case TTypeKind::tkChar:
        case TTypeKind::tkWChar: value = CodePointToUtf8(static_cast<char32_t>(p->GetOrd())); return true;
        case TTypeKind::tkEnumeration: {
            auto names = p->EnumNames();
            const int64_t ord = p->GetOrd();
            // An ordinal without a name comes back as its number: with three names, 1 gives the
            // second name and 7 gives "7".
            value = ord >= 0 && ord < static_cast<int64_t>(names.size()) ? names[static_cast<size_t>(ord)]
                                                                          : IntToStr(ord);
            return true;
        }
        case TTypeKind::tkFloat: value = Format("%g", {p->GetFloat()}); return true;
        default: return false;
    }
}

// The constructor tags the text as vtUnicodeString, so the tag is replaced afterwards. kind is
// stored unchecked; only the kinds IsString accepts let the text reach a string property.
plgConstArg plgConstArg::String(std::string text, TVarRecType kind) {
    plgConstArg arg(std::move(text));
    arg.type_ = kind;
    return arg;
}

bool plgConstArg::IsString() const {
    return type_ == TVarRecType::vtString || type_ == TVarRecType::vtAnsiString ||
           type_ == TVarRecType::vtWideString || type_ == TVarRecType::vtUnicodeString;
}

namespace {

[[noreturn]] void UnsupportedValue(const char* propertyKind, const plgConstArg& value) {
    throw Error(Format("plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ variantu (%s,%d)",
                       {propertyKind, static_cast<int>(value.Type())}));
}

// The position of the first matching name becomes the ordinal, so the second name stores 1. An
// unknown name throws and leaves the property unchanged.
void SetEnumByName(PropertyBase& p, const std::string& member) {
    auto names = p.EnumNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], member)) {
            p.SetOrd(static_cast<int64_t>(i));
            return;
        }
    throw Error(Format("Invalid property element: %s", {member}));
}

}  // namespace

// Values are applied in the order given, so an error at the third one leaves the first two set.
void plgSetPropertiesOfObjectRTTI(TComponent* component, const std::vector<std::string>& names,
                                  const std::vector<plgConstArg>& values) {
    if (!component) return;
    // Checked before anything is set; the loop indexes values by the position in names.
    if (names.size() != values.size())
        throw Error(Format("plgMain.plgSetPropertiesOfObjectRTTI: %d names for %d values",
                           {static_cast<int>(names.size()), static_cast<int>(values.size())}));
    for (size_t i = 0; i < names.size(); ++i) {
        PropertyBase* p = component->FindProperty(names[i]);
        if (!p) continue;
        const plgConstArg& v = values[i];
        switch (p->Kind()) {
            case TTypeKind::tkInteger:
                // Only vtInteger passes. A value built from int64_t is tagged vtInt64 and is
                // refused however small it is.
                if (v.Type() != TVarRecType::vtInteger) UnsupportedValue("tkInteger", v);
                p->SetOrd(v.Int());
                break;
            case TTypeKind::tkEnumeration:
                // A boolean is set through the names True and False, so it suits only enumerations
                // that have them.
                if (v.Type() == TVarRecType::vtBoolean) SetEnumByName(*p, v.Int() ? "True" : "False");
                else if (v.IsString()) SetEnumByName(*p, v.Text());
                else UnsupportedValue("tkEnumeration", v);
                break;
            case TTypeKind::tkString:
            case TTypeKind::tkLString:
            case TTypeKind::tkWString:
            case TTypeKind::tkUString:
                if (!v.IsString()) UnsupportedValue("tkString/tkLString/tkWString/tkUString", v);
                p->SetStr(v.Text());
                break;
            case TTypeKind::tkClass:
                // vtPointer is the tag of a nullptr argument, whose Object() is null; accepting it
                // lets a caller clear a reference.
                if (v.Type() != TVarRecType::vtObject && v.Type() != TVarRecType::vtPointer)
                    UnsupportedValue("tkClass", v);
                p->SetObj(v.Object());
                break;
            default:
                throw Error(Format("plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ property (%d)",
                                   {static_cast<int>(p->Kind())}));
        }
    }
}

bool plgNaplnCombo(TCustomComboBox& combo, std::string_view lines, bool keepNumbers) {
    // Only a wholly blank text returns here. A text with content but no "=" goes on and replaces
    // the list with an empty one.
    if (Trim(lines).empty()) return true;
    std::vector<TComboItem> items;
    for (const std::string& line : SplitLines(lines)) {
        const size_t eq = line.find('=');
        // "3=A=B" gives the text "A=B" and, with keepNumbers, the object 3; a line without "=" is
        // skipped.
        if (eq == std::string::npos) continue;
        TComboItem item;
        item.Text = line.substr(eq + 1);
        if (keepNumbers) item.Object = StrToIntDef(Trim(line.substr(0, eq)), -1);
        items.push_back(std::move(item));
    }
    // The old selection is dropped first, because its index refers to the items about to be
    // replaced.
    combo.ItemIndex = -1;
    // Sorting separates an item's position from its line, so callers should identify it by its
    // object. Sorted is never switched off here.
    if (keepNumbers) combo.Sorted = true;
    combo.SetItems(std::move(items));
    return true;
}

bool plgNaplnComboAVyber(TCustomComboBox& combo, std::string_view lines) {
    const bool result = plgNaplnCombo(combo, lines, false);
    // A selection still standing, such as one kept because lines was blank, is not overridden by
    // the field.
    if (combo.ItemIndex() >= 0) return result;
    auto* bound = dynamic_cast<TDBComboBox*>(&combo);
    TField* field = bound ? bound->Field() : nullptr;
    if (!field) return result;
    const std::string shown = field->DisplayText();
    // The texts must be equal exactly; the first of several equal items wins, and without a match
    // nothing is selected.
    for (int i = 0; i < combo.ItemCount(); ++i)
        if (combo.Items()[static_cast<size_t>(i)].Text == shown) {
            combo.ItemIndex = i;
            break;
        }
    return result;
}

}  // namespace plg
