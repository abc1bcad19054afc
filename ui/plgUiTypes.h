#pragma once

// Value types of the widget model: colours, keys and shortcuts, modal
// results, fonts, sizes, messages and the enumerations that forms set.
// Numbers follow the form toolkit the plug-in was designed against, so that
// key values such as 16417 (Ctrl+PageUp) or colours read from the host
// mean the same here.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

namespace plg::ui {

// ---- colours: 0x00BBGGRR, system colours with the high byte 0xFF ----
using TColor = int32_t;

// Red goes into the lowest byte: RgbColor(255, 0, 0) is 0x0000FF, the same as clRed. Each part is
// cut to 8 bits, so 256 becomes 0 and does not spill into the next colour.
constexpr TColor RgbColor(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

constexpr TColor clBlack = 0x000000;
// Read these from right to left: 0x80 in the low byte is half-strength red, not blue.
constexpr TColor clMaroon = 0x000080;
// Half-strength green; the full 0xFF green is clLime.
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clWhite = 0xFFFFFF;
// The cast is needed because 0xFF000000 does not fit a positive int32_t. The result is negative,
// and so is every system colour built from it.
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
// The low byte is the system's own index of the colour, so these are looked up at drawing time and
// are not RGB values.
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
// This and clDefault lie above 0xFFFFFF but lack the 0xFF high byte, so they equal neither an RGB
// colour nor a system colour.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// ---- keyboard ----
using TShiftState = unsigned;
// Separate bits that can be added up, as in ssShift | ssCtrl = 5. They differ from the sc bits of
// a shortcut; ShortCut and ShortCutShift convert between the two.
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;

// Virtual key codes as the operating system numbers them.
constexpr uint16_t vkBack = 8;
constexpr uint16_t vkTab = 9;
constexpr uint16_t vkReturn = 13;
constexpr uint16_t vkShift = 16;
constexpr uint16_t vkControl = 17;
// The Alt key, under the system's name for it.
constexpr uint16_t vkMenu = 18;
constexpr uint16_t vkEscape = 27;
constexpr uint16_t vkSpace = 32;
constexpr uint16_t vkPrior = 33;
constexpr uint16_t vkNext = 34;
constexpr uint16_t vkEnd = 35;
constexpr uint16_t vkHome = 36;
constexpr uint16_t vkLeft = 37;
constexpr uint16_t vkUp = 38;
constexpr uint16_t vkRight = 39;
constexpr uint16_t vkDown = 40;
constexpr uint16_t vkInsert = 45;
constexpr uint16_t vkDelete = 46;
// Function keys are numbered in a row from here, so F4 is 112 + 3 = 115.
constexpr uint16_t vkF1 = 112;
constexpr uint16_t vkF4 = 115;
// The plus key of the main block; the numeric pad's plus has its own code, 0x6B.
constexpr uint16_t vkOemPlus = 187;
constexpr uint16_t vkOemMinus = 189;

// A shortcut is a key code with modifier bits: Ctrl+PageUp = 16417.
using TShortCut = uint16_t;
// The three modifier bits sit above the low byte, which is left to the key code.
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
// Also what ShortCut gives for key 0 without modifiers, so code that compares shortcuts has to
// rule it out first.
constexpr TShortCut scNone = 0;

// Ctrl with vkPrior gives 0x4000 | 33 = 16417. A key above 0xFF is cut to its low byte so that it
// cannot disturb the modifier bits.
constexpr TShortCut ShortCut(uint16_t key, TShiftState shift) {
    TShortCut result = static_cast<TShortCut>(key & 0xFF);
    if (shift & ssShift) result |= scShift;
    if (shift & ssCtrl) result |= scCtrl;
    if (shift & ssAlt) result |= scAlt;
    return result;
}
constexpr uint16_t ShortCutKey(TShortCut sc) { return sc & 0xFF; }
// The reverse of ShortCut for the modifiers: 32808 (Alt+Down) gives ssAlt, which is 2.
constexpr TShiftState ShortCutShift(TShortCut sc) {
    return ((sc & scShift) ? ssShift : 0) | ((sc & scCtrl) ? ssCtrl : 0) | ((sc & scAlt) ? ssAlt : 0);
}
// "Ctrl+Enter", "Alt+1", "Ctrl+PgUp": the text a menu shows beside an item.
std::string ShortCutToText(TShortCut sc);

// ---- mouse cursors (the toolkit's numbers) ----
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHourGlass = -11;
// The wait cursor while a statement runs on the server.
constexpr TCursor crSQLWait = -17;

// ---- modal results ----
using TModalResult = int;
constexpr TModalResult mrNone = 0;
// From here to mrNo the numbers equal the Windows dialog results IDOK to IDNO.
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// ---- window messages a form may receive ----
// LParam: the control (it takes the focus when it lost it meanwhile).
constexpr uint32_t wmSetFocus = 0x0007;
// ---- window messages a form may receive ----
constexpr uint32_t wmClose = 0x0010;
constexpr uint32_t wmSysCommand = 0x0112;
// Windows leaves the numbers from here up to 0x7FFF to private messages of a window class.
constexpr uint32_t wmUser = 0x0400;
// The system uses the low four bits of a wmSysCommand WParam itself, so mask with 0xFFF0 before
// comparing: 0xF012 & 0xFFF0 is scmMove.
constexpr uintptr_t scmSize = 0xF000;
constexpr uintptr_t scmMove = 0xF010;
constexpr uintptr_t scmMinimize = 0xF020;
constexpr uintptr_t scmMaximize = 0xF030;
constexpr uintptr_t scmClose = 0xF060;
constexpr uintptr_t scmRestore = 0xF120;

// Msg, WParam and LParam go in; Result carries the handler's answer back.
struct TMessage {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
    // Set by a handler that dealt with the message; default handling then stays out.
    bool Handled = false;
};

// ---- small sets keyed by an enumeration ----
template <class E>
class SetOf {
public:
    constexpr SetOf() = default;
    // Repeated items are harmless, since each only sets its bit again.
    constexpr SetOf(std::initializer_list<E> items) {
        for (E e : items) bits_ |= Bit(e);
    }
    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    // Returns the set itself, so calls can be chained.
    constexpr SetOf& Include(E e) {
        bits_ |= Bit(e);
        return *this;
    }
    constexpr SetOf& Exclude(E e) {
        bits_ &= ~Bit(e);
        return *this;
    }
    constexpr bool Empty() const { return bits_ == 0; }
    // The mask depends on the enumerators' numbers: {fsBold, fsUnderline} is 1 | 4 = 5. Reordering
    // an enumeration changes the meaning of masks kept elsewhere.
    constexpr uint32_t Bits() const { return bits_; }
    constexpr bool operator==(const SetOf&) const = default;

private:
    // Enumerator values must lie in 0 to 31; shifting a 32-bit value further is undefined.
    static constexpr uint32_t Bit(E e) { return 1u << static_cast<unsigned>(e); }
    uint32_t bits_ = 0;
};

// Names of an enumeration's members, for properties set by name.
template <class E>
struct EnumTraits {
    // An enumeration without a list of names still compiles and yields an empty span, so callers
    // must allow for that.
    static std::span<const char* const> Names() { return {}; }
};

// Use it in this namespace, before anything instantiates EnumTraits for E. Names are matched by
// position, so they must follow the enumerators' order with none left out. The array is static
// because the returned span only points to it.
#define PLG_UI_ENUM_NAMES(E, ...)                                         \
    template <>                                                           \
    struct EnumTraits<E> {                                                \
        static std::span<const char* const> Names() {                     \
            static constexpr const char* const names[] = {__VA_ARGS__};   \
            return names;                                                 \
        }                                                                 \
    }

// ---- enumerations of the form toolkit ----
enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = SetOf<TFontStyle>;
using enum TFontStyle;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using enum TAlign;
PLG_UI_ENUM_NAMES(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom");

// The order is left, top, right, bottom, unlike TAlign; as a set, {akLeft, akTop} is 1 | 2 = 3.
enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = SetOf<TAnchorKind>;
using enum TAnchorKind;

// Centre comes last, so taRightJustify is 1 and taCenter is 2.
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;
PLG_UI_ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter");

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using enum TBorderStyle;
PLG_UI_ENUM_NAMES(TBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin");

enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = SetOf<TBorderIcon>;
using enum TBorderIcon;

enum class TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
using enum TPosition;
PLG_UI_ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                  "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter");

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
using enum TWindowState;
PLG_UI_ENUM_NAMES(TWindowState, "wsNormal", "wsMinimized", "wsMaximized");

// Has no list of names, so EnumTraits gives an empty span for it.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;

// Shares the ss prefix with the shift-state constants in the same namespace, so a new member must
// not reuse a name such as ssShift.
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
using enum TScrollStyle;
PLG_UI_ENUM_NAMES(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth");

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
using enum TBevelCut;
PLG_UI_ENUM_NAMES(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace");

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
using enum TBitBtnKind;
PLG_UI_ENUM_NAMES(TBitBtnKind, "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort",
                  "bkRetry", "bkIgnore", "bkAll");

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
using enum TButtonLayout;
PLG_UI_ENUM_NAMES(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom");

enum class TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };
using enum TGlyphKind;
PLG_UI_ENUM_NAMES(TGlyphKind, "gkCustom", "gkDefault", "gkDropDown", "gkEllipsis");

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
using enum TCheckBoxState;
PLG_UI_ENUM_NAMES(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed");

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
using enum TViewStyle;
PLG_UI_ENUM_NAMES(TViewStyle, "vsIcon", "vsSmallIcon", "vsList", "vsReport");

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
using enum TComboBoxStyle;
PLG_UI_ENUM_NAMES(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                  "csOwnerDrawVariable");

// Its cs names share a namespace with those of TComboBoxStyle and must stay distinct from them.
enum class TCalendarStyle { csPopup, csDialog };
using enum TCalendarStyle;
PLG_UI_ENUM_NAMES(TCalendarStyle, "csPopup", "csDialog");

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
using enum TToolButtonStyle;
PLG_UI_ENUM_NAMES(TToolButtonStyle, "tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider");

enum class TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
using enum TCustomDrawStage;

// Not lifted into the namespace: members are written with the type name, as in
// TCustomDrawStateItem::cdsHot.
enum class TCustomDrawStateItem { cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot };
using TCustomDrawState = SetOf<TCustomDrawStateItem>;

// ---- fonts ----
struct TFont {
    std::string Name = "Tahoma";
    int Size = 8;
    // A system colour, so default text follows the user's colour scheme.
    TColor Color = clWindowText;
    TFontStyles Style;
    // Compares every member exactly; names that differ only in letter case count as different
    // fonts.
    bool operator==(const TFont&) const = default;
};

// ---- size limits; 0 is no limit ----
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
    bool operator==(const TSizeConstraints&) const = default;
};

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

}  // namespace plg::ui
