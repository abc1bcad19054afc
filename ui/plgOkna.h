#pragma once

// Window and property utilities of the framework: centring a form in the
// work area, minimising the whole host, reading and setting published
// properties by name, and filling list controls from lines of name=value.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ui/plgUiData.h"
#include "ui/plgUiForms.h"

namespace plg {

// Centres the form in the work area of its monitor (the primary one when it
// has none); a form larger than the area overhangs it equally on both sides.
void plgVycentrujFormular(ui::TCustomForm& form);

// For the minimise system command: marks the message handled and minimises
// the whole application (the host goes to the task bar). Answers whether it
// was that command; forms call it from their system-command handler.
bool plgMinimalizace(ui::TCustomForm& form, ui::TMessage& message);

// Reads a published property by name as text; false when the component has
// no such property (or one that has no text form: objects and sets).
bool plgCtiVlastnost(const ui::TComponent* component, std::string_view propertyName, std::string& value);

// Kinds of the values handed to plgSetPropertiesOfObjectRTTI, numbered as the
// toolkit numbers the entries of an open array of const.
enum class TVarRecType {
    vtInteger = 0,
    vtBoolean = 1,
    vtChar = 2,
    vtExtended = 3,
    vtString = 4,
    vtPointer = 5,
    vtPChar = 6,
    vtObject = 7,
    vtClass = 8,
    vtWideChar = 9,
    vtPWideChar = 10,
    vtAnsiString = 11,
    vtCurrency = 12,
    vtVariant = 13,
    vtInterface = 14,
    vtWideString = 15,
    vtInt64 = 16,
    vtUnicodeString = 17,
};

// One value of the array: plgConstArg(5), plgConstArg(true), plgConstArg("x"), plgConstArg(dataSource).
class plgConstArg {
public:
    plgConstArg(int v) : type_(TVarRecType::vtInteger), int_(v) {}
    plgConstArg(int64_t v) : type_(TVarRecType::vtInt64), int_(v) {}
    plgConstArg(bool v) : type_(TVarRecType::vtBoolean), int_(v ? 1 : 0) {}
    plgConstArg(double v) : type_(TVarRecType::vtExtended), float_(v) {}
    plgConstArg(char32_t v) : type_(TVarRecType::vtWideChar), int_(static_cast<int64_t>(v)) {}
    plgConstArg(const char* v) : type_(TVarRecType::vtUnicodeString), text_(v ? v : "") {}
    plgConstArg(std::string v) : type_(TVarRecType::vtUnicodeString), text_(std::move(v)) {}
    plgConstArg(std::string_view v) : type_(TVarRecType::vtUnicodeString), text_(v) {}
    template <class T, std::enable_if_t<std::is_base_of_v<ui::TObject, T>, int> = 0>
    plgConstArg(T* object) : type_(TVarRecType::vtObject), object_(object) {}
    plgConstArg(std::nullptr_t) : type_(TVarRecType::vtPointer) {}
    // A text of one of the other string kinds (short, ANSI, wide).
    static plgConstArg String(std::string text, TVarRecType kind);

    TVarRecType Type() const { return type_; }
    int64_t Int() const { return int_; }
    double Float() const { return float_; }
    const std::string& Text() const { return text_; }
    ui::TObject* Object() const { return object_; }
    bool IsString() const;

private:
    TVarRecType type_;
    int64_t int_ = 0;
    double float_ = 0;
    std::string text_;
    ui::TObject* object_ = nullptr;
};

// Sets published properties by name; missing properties are skipped, a
// value that does not fit the property's kind raises an error.
void plgSetPropertiesOfObjectRTTI(ui::TComponent* component, const std::vector<std::string>& names,
                                  const std::vector<plgConstArg>& values);

// Fills the list from lines n=text (the text after the first "="); with
// keepNumbers the integer n (-1 when not a number) is each item's object and
// the list is sorted. A blank text leaves the control as it is.
bool plgNaplnCombo(ui::TCustomComboBox& combo, std::string_view lines, bool keepNumbers);
// plgNaplnCombo without numbers; then, when nothing is selected and the list
// is bound to a field, selects the item showing the field's displayed text.
bool plgNaplnComboAVyber(ui::TCustomComboBox& combo, std::string_view lines);

}  // namespace plg
