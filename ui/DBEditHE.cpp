/*
 * Gives the edit controls a common colouring and adds their own handling of keys, limits and
 * leaving. Each class colours itself through Obarvi when it is created, entered or left and when
 * Enabled or ReadOnly changes. On entering, the base class goes first; on leaving, the colouring
 * and any correction of the text go first, so the base class sees the corrected text. The
 * calculator edits remember their text on entry and rewrite it only if it changed, and the date
 * edit completes a partly typed date. SetControlReadOnly switches a control from outside, choosing
 * the way by its dynamic type.
 */
#include "ui/DBEditHE.h"

#include <optional>

#include "base/plgText.h"
#include "platform/plgClock.h"
#include "platform/plgService.h"
#include "ui/plgUiControls.h"
#include "ui/plgUiNumbers.h"

namespace plg {

using namespace plg::ui;

namespace {

// Disabled or read-only: the parent's colour; focused: the highlight; else Window.
void Obarvi(TWinControl& control, bool readOnly) {
    // Tested before the focus, so a read-only control is not highlighted even while it is active.
    if (!control.Enabled() || readOnly) {
        control.ParentColor = true;
        return;
    }
    if (kZvyraznitFokus && Screen().ActiveControl() == &control) control.Color = kBarvaFokusu;
    else control.Color = clWindow;
}

// The text a calculator edit gets back on leaving, or nothing to leave it as typed.
std::optional<std::string> UpravCislo(const std::string& text, const std::string& displayFormat) {
    // An emptied edit becomes zero, not a blank.
    if (Trim(text).empty()) return std::string("0");
    const FormatSettings settings = UserFormatSettings();
    // The two bytes are a UTF-8 no-break space, which some regional settings put between
    // thousands; without removing it a grouped number could fail to parse.
    const auto number = TextToFloat(StringReplaceAll(text, "\xC2\xA0", ""), settings);
    if (!number) return std::nullopt;
    double value = *number;
    // Rounds only when the display format yields a number of decimals. With two decimals and a
    // decimal comma, "1234,567" comes back as "1234,57".
    if (auto decimals = DisplayFormatDecimals(displayFormat)) value = RoundDecimals(value, *decimals);
    return FloatToStr(value, settings);
}

template <class Control>
void CheckAutoSizeOf(Control& control) {
    // A control that does not size itself is left alone; for the others the toggle ends with the
    // property as it was.
    if (!control.AutoSize()) return;
    control.AutoSize = false;
    control.AutoSize = true;
}

int CurrentYear() { return DecodeDateTime(platform::Service<platform::Clock>().Now()).Year; }

// "1.2.2024" gives "1", "2" and "2024". A new group is opened only after a filled one, so repeated
// separators add nothing, and text without digits gives an empty list.
std::vector<std::string> DigitGroups(const std::string& text) {
    std::vector<std::string> groups(1);
    for (char c : text) {
        if (c >= '0' && c <= '9') groups.back().push_back(c);
        else if (!groups.back().empty()) groups.emplace_back();
    }
    // A separator at the end, as in "1.2.", leaves an empty group open, which is dropped here.
    if (groups.back().empty()) groups.pop_back();
    return groups;
}

// The looser reading: the digits alone, two per day and month, two or four for the year.
std::optional<TDateTime> CompactDate(const std::string& text, const std::string& pattern) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    // Any other count cannot be split into parts of fixed width; after this test every substr
    // below finds all its digits.
    if (digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return std::nullopt;
    const size_t yearWidth = digits.size() == 8 ? 4 : 2;
    int day = 0, month = 0, year = CurrentYear();
    size_t pos = 0;
    // The parts are cut in the order of the pattern. With day, month, year, "010224" gives day 1,
    // month 2 and year 24, which becomes 2024.
    for (char part : DateOrder(pattern)) {
        if (part == 'Y') {
            // Four digits hold only a day and a month, so the current year stays.
            if (digits.size() == 4) continue;
            year = std::stoi(digits.substr(pos, yearWidth));
            // Two-digit years split at 50: 49 becomes 2049 and 50 becomes 1950.
            if (yearWidth == 2) year += year < 50 ? 2000 : 1900;
            pos += yearWidth;
        } else {
            (part == 'D' ? day : month) = std::stoi(digits.substr(pos, 2));
            pos += 2;
        }
    }
    // The digits may still form no date, such as 31 February; EncodeDate is reached only with a
    // valid one.
    if (!IsValidDate(year, month, day)) return std::nullopt;
    return EncodeDate(year, month, day);
}

}  // namespace

// ---- TEditHe ----

TEditHe::TEditHe(TComponent* AOwner) : TEdit(AOwner) { SetPropertiesDefaults(); }

void TEditHe::SetPropertiesDefaults() {
    // Set before the colouring, which depends on it.
    ReadOnly = false;
    Obarvi(*this, ReadOnly());
}

void TEditHe::DoEnter() {
    TEdit::DoEnter();
    Obarvi(*this, ReadOnly());
}

void TEditHe::DoExit() {
    Obarvi(*this, ReadOnly());
    TEdit::DoExit();
}

void TEditHe::PropertyChanged(PropertyBase& property) {
    TEdit::PropertyChanged(property);
    // Properties are recognised by address, so this compares the very members of this control and
    // not their values.
    if (&property == &Enabled || &property == &ReadOnly) Obarvi(*this, ReadOnly());
}

// ---- TMemoHe ----

TMemoHe::TMemoHe(TComponent* AOwner) : TMemo(AOwner) { SetPropertiesDefaults(); }

void TMemoHe::SetPropertiesDefaults() {
    ReadOnly = false;
    Obarvi(*this, ReadOnly());
}

void TMemoHe::DoEnter() {
    TMemo::DoEnter();
    Obarvi(*this, ReadOnly());
}

void TMemoHe::DoExit() {
    Obarvi(*this, ReadOnly());
    TMemo::DoExit();
}

void TMemoHe::PropertyChanged(PropertyBase& property) {
    TMemo::PropertyChanged(property);
    if (&property == &Enabled || &property == &ReadOnly) Obarvi(*this, ReadOnly());
}

// ---- TComboEditHE ----

TComboEditHE::TComboEditHE(TComponent* AOwner) : TComboEdit(AOwner) { SetPropertiesDefaults(); }

void TComboEditHE::SetPropertiesDefaults() {
    AutoSize = true;
    ClickKey = static_cast<TShortCut>(scCtrl | vkReturn);
    GlyphKind = gkEllipsis;
    ShowHint = true;
    DefaultHint.clear();
    AutoHint = true;
    FBylClickKey = false;
    ReadOnly = false;
    Obarvi(*this, ReadOnly());
}

void TComboEditHE::CheckAutoSize() { CheckAutoSizeOf(*this); }

// Narrows the base's answer: a read-only control keeps a working button only with AlwaysEnable.
bool TComboEditHE::ButtonEnabled() const { return TComboEdit::ButtonEnabled() && (!ReadOnly() || AlwaysEnable()); }

void TComboEditHE::KeyDown(uint16_t& key, TShiftState shift) {
    if (ShortCut(key, shift) == ClickKey() && ButtonWidth() > 0) {
        // Set even when the click is then refused, because the key press still produces a
        // character that KeyPress has to swallow.
        FBylClickKey = true;
        if (!ReadOnly() || AlwaysEnable()) ButtonClick();
        // A zero key marks the key as handled.
        key = 0;
        return;
    }
    TComboEdit::KeyDown(key, shift);
}

void TComboEditHE::KeyPress(char32_t& key) {
    if (FBylClickKey) {
        // The line feed of Ctrl+Enter.
        FBylClickKey = false;
        key = 0;
        return;
    }
    TComboEdit::KeyPress(key);
}

void TComboEditHE::Change() {
    TComboEdit::Change();
    if (!AutoHint()) return;
    const std::string text = Text();
    // The button takes part of the width: with Width 120 and a button of 20, text 100 wide still
    // fits and 101 does not. A line break counts as too wide at any length.
    const bool tooWide = text.find("\r\n") != std::string::npos ||
                         backend().TextWidth(Font(), text) > Width() - ButtonWidth();
    Hint = tooWide ? Format("%s\r[%s]", {text, DefaultHint}) : DefaultHint;
}

void TComboEditHE::DoEnter() {
    TComboEdit::DoEnter();
    Obarvi(*this, ReadOnly());
}

void TComboEditHE::DoExit() {
    Obarvi(*this, ReadOnly());
    TComboEdit::DoExit();
}

void TComboEditHE::PropertyChanged(PropertyBase& property) {
    TComboEdit::PropertyChanged(property);
    if (&property == &Enabled || &property == &ReadOnly) Obarvi(*this, ReadOnly());
}

// ---- TRxCalcEditHe ----

TRxCalcEditHe::TRxCalcEditHe(TComponent* AOwner) : TRxCalcEdit(AOwner) { SetPropertiesDefaults(); }

void TRxCalcEditHe::SetPropertiesDefaults() {
    ReadOnly = false;
    Obarvi(*this, ReadOnly());
}

void TRxCalcEditHe::CheckAutoSize() { CheckAutoSizeOf(*this); }

void TRxCalcEditHe::DoEnter() {
    TRxCalcEdit::DoEnter();
    // Taken after the base class has run, so it holds the text as the user first sees it.
    FOldValue = Text();
    Obarvi(*this, ReadOnly());
}

void TRxCalcEditHe::DoExit() {
    Obarvi(*this, ReadOnly());
    // Only a changed text is normalised, so merely passing through the control does not round its
    // number. Text that is not a number stays as typed.
    if (Text() != FOldValue && Enabled())
        if (auto text = UpravCislo(Text(), DisplayFormat())) Text = *text;
    TRxCalcEdit::DoExit();
}

void TRxCalcEditHe::PropertyChanged(PropertyBase& property) {
    TRxCalcEdit::PropertyChanged(property);
    if (&property == &Enabled || &property == &ReadOnly) Obarvi(*this, ReadOnly());
}

// ---- TRxDBCalcEditHe ----

TRxDBCalcEditHe::TRxDBCalcEditHe(TComponent* AOwner) : TRxDBCalcEdit(AOwner) { SetPropertiesDefaults(); }

void TRxDBCalcEditHe::SetPropertiesDefaults() {
    AutoSize = true;
    ReadOnly = false;
    EmptyIfNull = false;
    Obarvi(*this, ReadOnly());
}

void TRxDBCalcEditHe::CheckAutoSize() { CheckAutoSizeOf(*this); }

std::string TRxDBCalcEditHe::TextOfField() const {
    TField* f = Field();
    // A null field shows as empty only on request; otherwise the base class decides the text.
    if (EmptyIfNull() && f && f->IsNull()) return "";
    return TRxDBCalcEdit::TextOfField();
}

void TRxDBCalcEditHe::DoEnter() {
    TRxDBCalcEdit::DoEnter();
    FOldValue = Text();
    Obarvi(*this, ReadOnly());
}

void TRxDBCalcEditHe::DoExit() {
    Obarvi(*this, ReadOnly());
    TField* f = Field();
    // The control may have no field, hence the null test before its use. Fields that are not
    // numeric or are read-only are left alone, and so is unchanged text.
    if (Text() != FOldValue && f && f->IsNumeric() && !f->ReadOnly()) {
        if (auto text = UpravCislo(Text(), DisplayFormat())) {
            Text = *text;
            // The order matters: the link is asked to start editing only if the field can be
            // modified, and the value is written only if editing did start.
            if (f->CanModify() && link_.Edit()) f->SetText(Text());
        }
    }
    TRxDBCalcEdit::DoExit();
}

void TRxDBCalcEditHe::PropertyChanged(PropertyBase& property) {
    TRxDBCalcEdit::PropertyChanged(property);
    // The option changes what TextOfField answers for a null field, so the shown text has to be
    // refreshed.
    if (&property == &Enabled || &property == &ReadOnly) Obarvi(*this, ReadOnly());
    else if (&property == &EmptyIfNull) DataChange();
}

// ---- TDBMemoHE ----

TDBMemoHE::TDBMemoHE(TComponent* AOwner) : TDBMemo(AOwner) { SetPropertiesDefaults(); }

void TDBMemoHE::SetPropertiesDefaults() {
    ReadOnly = false;
    // Zero means no limit for both; KeyPress tests for a value above zero.
    MaxXChars = 0;
    MaxYChars = 0;
    DoubleClickLargeMemo = true;
    Obarvi(*this, ReadOnly());
}

void TDBMemoHE::KeyDown(uint16_t& key, TShiftState shift) {
    // Needs Ctrl alone; with Shift or Alt held as well the key goes on to the base class.
    if (key == 'A' && shift == ssCtrl) {
        SelectAll();
        key = 0;
        return;
    }
    TDBMemo::KeyDown(key, shift);
}

void TDBMemoHE::KeyPress(char32_t& key) {
    // Enter is refused once the memo has the permitted number of lines: with MaxYChars 5 the fifth
    // line is the last that can be opened.
    if (MaxYChars() > 0 && key == U'\r' && LineCount() >= MaxYChars()) {
        backend().Beep();
        key = 0;
        return;
    }
    // Backspace is exempt, otherwise a full line could not be shortened with it.
    if (MaxXChars() > 0 && key != U'\b') {
        const TPoint caret = CaretPos();
        // Enter starts a new line while there is room for one; no line limit means always.
        const bool enterExempt = key == U'\r' && (MaxYChars() == 0 || caret.Y < MaxYChars());
        const std::vector<std::string> lines = Lines();
        // The caret may stand on a line the list does not hold, as in an empty memo; its length
        // then counts as zero.
        const size_t lineLength =
            caret.Y < static_cast<int>(lines.size()) ? CharLength(lines[static_cast<size_t>(caret.Y)]) : 0;
        // The limit is tested before the character goes in: with MaxXChars 40 a line of 39 takes
        // one more and a line of 40 takes none.
        if (!enterExempt && static_cast<int>(lineLength) >= MaxXChars()) {
            backend().Beep();
            key = 0;
            return;
        }
    }
    TDBMemo::KeyPress(key);
}

void TDBMemoHE::DoEnter() {
    TDBMemo::DoEnter();
    Obarvi(*this, ReadOnly());
}

void TDBMemoHE::DoExit() {
    Obarvi(*this, ReadOnly());
    TDBMemo::DoExit();
}

void TDBMemoHE::PropertyChanged(PropertyBase& property) {
    TDBMemo::PropertyChanged(property);
    if (&property == &Enabled || &property == &ReadOnly) Obarvi(*this, ReadOnly());
}

// ---- TDBDateEditHE ----

TDBDateEditHE::TDBDateEditHE(TComponent* AOwner) : TDBDateEdit(AOwner) { SetPropertiesDefaults(); }

void TDBDateEditHE::SetPropertiesDefaults() {
    AutoSize = true;
    CheckOnExit = true;
    CalendarStyle = csDialog;
    ShortCutToday = ShortCut('D', ssCtrl);
    ShowHint = true;
    DialogTitle = "";
    // Zero month and year keep the completion in DoplnMesicARok off until both are set.
    FDoplnMesic = 0;
    FDoplnRok = 0;
    ReadOnly = false;
    Obarvi(*this, ReadOnly());
}

void TDBDateEditHE::CheckAutoSize() { CheckAutoSizeOf(*this); }

void TDBDateEditHE::KeyDown(uint16_t& key, TShiftState shift) {
    TDBDateEdit::KeyDown(key, shift);
    // The base class goes first; a zero key means it has already handled the key.
    if (key == 0 || ShortCutToday == scNone || ShortCut(key, shift) != ShortCutToday) return;
    TField* f = Field();
    // A field that cannot be edited keeps its value, yet the shortcut still counts as handled.
    // DateOf cuts off the time of day.
    if (f && f->CanModify() && !ReadOnly() && link_.Edit())
        f->SetValue(Variant::FromDateTime(DateOf(platform::Service<platform::Clock>().Now())));
    key = 0;
}

void TDBDateEditHE::DoplnMesicARok() {
    if (!CheckOnExit() || !FillMonthYear() || FDoplnMesic <= 0 || FDoplnRok <= 0) return;
    try {
        const std::string text = Trim(Text());
        if (text.empty()) return;
        std::optional<TDateTime> date;
        const std::vector<std::string> groups = DigitGroups(text);
        // A single group of one or two digits is a day alone: with FDoplnMesic 3 and FDoplnRok
        // 2024, "15" becomes 15 March 2024.
        if (groups.size() == 1 && groups[0].size() <= 2) {
            const int day = std::stoi(groups[0]);
            // For day 31 in April no date is set here, and CompactDate refuses two digits as well,
            // so the text stays as typed.
            if (IsValidDate(FDoplnRok, FDoplnMesic, day)) date = EncodeDate(FDoplnRok, FDoplnMesic, day);
        } else {
            date = TextToDate(text, DateFormat(), CurrentYear());
        }
        // The second try for text that did not read as a date, such as digits typed without
        // separators.
        if (!date) date = CompactDate(text, DateFormat());
        if (date) SetDate(*date);
    } catch (...) {
        // A completion that fails leaves the text to the check that follows.
    }
}

void TDBDateEditHE::DoEnter() {
    TDBDateEdit::DoEnter();
    Obarvi(*this, ReadOnly());
}

void TDBDateEditHE::DoExit() {
    Obarvi(*this, ReadOnly());
    // Must run before the base class's DoExit, so that its check meets the completed date.
    DoplnMesicARok();
    TDBDateEdit::DoExit();
}

void TDBDateEditHE::PropertyChanged(PropertyBase& property) {
    TDBDateEdit::PropertyChanged(property);
    if (&property == &Enabled || &property == &ReadOnly) Obarvi(*this, ReadOnly());
}

// ---- SetControlReadOnly ----

void SetControlReadOnly(TControl* control, bool ro) {
    // A null control is accepted and ignored, as is a control of a type not listed below.
    if (!control) return;
    // These are switched through Enabled, so read-only makes them inactive.
    if (dynamic_cast<TBitBtn*>(control) || dynamic_cast<TCheckBox*>(control)) {
        control->Enabled = !ro;
        return;
    }
    if (auto* comboEdit = dynamic_cast<TComboEditHE*>(control)) {
        comboEdit->ReadOnly = ro;
        // Set after ReadOnly, because that change may make the control colour itself through
        // PropertyChanged; this colour has to be the last one.
        comboEdit->Color = ro ? clBtnFace : clWindow;
        return;
    }
    if (auto* edit = dynamic_cast<TEdit*>(control)) {
        edit->ReadOnly = ro;
        edit->Color = ro ? clBtnFace : clWindow;
        return;
    }
    if (auto* memo = dynamic_cast<TMemo*>(control)) {
        memo->ReadOnly = ro;
        return;
    }
    // This and the three types after it need no colour here: they recolour themselves when
    // ReadOnly changes.
    if (auto* e = dynamic_cast<TDBDateEditHE*>(control)) {
        e->ReadOnly = ro;
        return;
    }
    if (auto* e = dynamic_cast<TRxDBCalcEditHe*>(control)) {
        e->ReadOnly = ro;
        return;
    }
    if (auto* e = dynamic_cast<TDBMemoHE*>(control)) {
        e->ReadOnly = ro;
        return;
    }
    if (auto* e = dynamic_cast<TRxCalcEditHe*>(control)) {
        e->ReadOnly = ro;
        return;
    }
    // Must stay after TDBMemoHE, which derives from this class and would otherwise be caught here
    // and given a fixed colour over its own.
    if (auto* dbMemo = dynamic_cast<TDBMemo*>(control)) {
        dbMemo->ReadOnly = ro;
        dbMemo->Color = ro ? clBtnFace : clWindow;
    }
}

}  // namespace plg
