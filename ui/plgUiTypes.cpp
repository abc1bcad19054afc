/*
 * Spells a shortcut as menu text, putting the modifier names first and then the key: 16417 =
 * 0x4021 splits into Ctrl and 0x21, which gives "Ctrl+PgUp".
 */
#include "ui/plgUiTypes.h"

#include <utility>

namespace plg::ui {

std::string ShortCutToText(TShortCut sc) {
    std::string text;
    if (sc & scCtrl) text += "Ctrl+";
    if (sc & scShift) text += "Shift+";
    if (sc & scAlt) text += "Alt+";
    const unsigned key = ShortCutKey(sc);
    // Virtual-key codes of the keys that have a name of their own.
    static const std::pair<unsigned, const char*> names[] = {
        {0x08, "BkSp"}, {0x09, "Tab"},   {0x0D, "Enter"}, {0x1B, "Esc"},   {0x20, "Space"},
        {0x21, "PgUp"}, {0x22, "PgDn"},  {0x23, "End"},   {0x24, "Home"},  {0x25, "Left"},
        {0x26, "Up"},   {0x27, "Right"}, {0x28, "Down"},  {0x2D, "Ins"},   {0x2E, "Del"},
        {0x6B, "Num +"}, {0x6D, "Num -"}, {0x6A, "Num *"}, {0x6F, "Num /"}};
    for (const auto& [code, name] : names)
        if (code == key) return text + name;
    if (key >= 0x70 && key <= 0x87) return text + "F" + std::to_string(key - 0x70 + 1);  // F1..F24
    // For digits and letters the key code equals the ASCII character, so a cast is enough.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return text + static_cast<char>(key);
    // Other codes stay visible as numbers: vkOemPlus gives "#187", and scNone gives "#0".
    return text + "#" + std::to_string(key);
}

}  // namespace plg::ui
