#include "ui/plgUiRx.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "platform/plgClock.h"
#include "platform/plgService.h"
#include "ui/plgUiNumbers.h"

namespace plg::ui {

// ---- combo edit ----

TCustomComboEdit::TCustomComboEdit(TComponent* owner) : TCustomEdit(owner) {}

void TCustomComboEdit::DoClick() {
    if (!ButtonEnabled() || ButtonSpace() == 0) return;
    ButtonClick();
}

void TCustomComboEdit::ButtonClick() {
    if (OnButtonClick) OnButtonClick(this);
}

void TCustomComboEdit::KeyDown(uint16_t& key, TShiftState shift) {
    TCustomEdit::KeyDown(key, shift);
    // The inherited handler runs first and may set key to 0, which ends the matter here. ShortCut
    // packs key and shift state for the comparison: Alt+Down gives 0x8000 | 40 = 32808, the
    // default ClickKey.
    if (key != 0 && ClickKey() != scNone && ShortCut(key, shift) == ClickKey() && ButtonWidth() > 0) {
        DoClick();
        key = 0;
    }
}

// With DirectInput off every typed character is refused; the overrides ask this first and then
// narrow further.
bool TCustomComboEdit::AcceptsChar(char32_t) const { return DirectInput(); }

// ---- calculator edit ----

namespace {
bool IsDecimalKey(char32_t ch) { return ch == U'.' || ch == U','; }
}  // namespace

TRxCalcEdit::TRxCalcEdit(TComponent* owner) : TCustomComboEdit(owner) {
    GlyphKind.SetQuietly(gkDefault);
}

std::string TRxCalcEdit::EditTextOf(double value) const {
    if (ZeroEmpty() && value == 0) return "";
    std::string format = "0";
    // Two decimal places give "0.##", so trailing zeros are not written; 0 places leave "0" with
    // no decimal part.
    if (DecimalPlaces() > 0) format += "." + std::string(static_cast<size_t>(DecimalPlaces()), '#');
    return FormatFloat(format, value, UserFormatSettings());
}

double TRxCalcEdit::Value() const {
    if (Trim(Text()).empty()) return value_ = 0;
    // A text that does not parse leaves value_ alone, so the last good number is returned. value_
    // is mutable for this reason: reading the value refreshes it.
    if (auto v = TextToFloat(Text(), UserFormatSettings())) value_ = *v;
    return value_;
}

bool TRxCalcEdit::TextIsNumber() const {
    const std::string text = StringReplaceAll(Text(), "\xC2\xA0", "");
    return Trim(text).empty() || TextToFloat(text, UserFormatSettings()).has_value();
}

void TRxCalcEdit::SetValue(double value) {
    // Kept as given, but the next Value() parses the text again: 1.234 at two places then reads as
    // 1.23.
    value_ = value;
    Text = EditTextOf(value);
}

std::string TRxCalcEdit::DisplayText() const {
    const double v = Value();
    if (ZeroEmpty() && v == 0) return "";
    return FormatFloat(DisplayFormat(), v, UserFormatSettings());
}

// Signs pass at any position, and only the first character of the user's separator counts. Whether
// the result is a number is left to Value().
bool TRxCalcEdit::AcceptsChar(char32_t ch) const {
    if (!TCustomComboEdit::AcceptsChar(ch)) return false;
    if (ch >= U'0' && ch <= U'9') return true;
    if (ch == U'-' || ch == U'+') return true;
    const std::u32string separator = Utf8ToUtf32(UserFormatSettings().DecimalSeparator);
    return DecimalPlaces() > 0 && !separator.empty() && ch == separator[0];
}

void TRxCalcEdit::DefaultChar(char32_t ch) {
    // Either decimal key gives the user's decimal separator.
    if (IsDecimalKey(ch)) {
        const std::u32string separator = Utf8ToUtf32(UserFormatSettings().DecimalSeparator);
        if (!separator.empty()) ch = separator[0];
    }
    TCustomComboEdit::DefaultChar(ch);
}

void TRxCalcEdit::DoExit() {
    (void)Value();
    // Runs after value_ has been refreshed from the final text.
    TCustomComboEdit::DoExit();
}

// ---- data-aware calculator edit ----

TRxDBCalcEdit::TRxDBCalcEdit(TComponent* owner) : TDataAware(owner) {
    link_.OnUpdateData = [this] {
        TField* f = Field();
        if (!f) return;
        // A blank text is stored as Null, never as 0; a typed "0" is stored as the number.
        if (Trim(Text()).empty()) f->SetValue(Variant::Null());
        else f->SetValue(Variant(Value()));
    };
}

std::string TRxDBCalcEdit::TextOfField() const {
    TField* f = Field();
    if (!f) return "";
    return EditTextOf(f->IsNull() ? 0.0 : f->Value().AsFloat());
}

void TRxDBCalcEdit::DataChange() { ShowFieldText(TextOfField()); }

void TRxDBCalcEdit::Change() {
    NoteChange();
    TRxCalcEdit::Change();
}

void TRxDBCalcEdit::KeyPress(char32_t& key) {
    TRxCalcEdit::KeyPress(key);
    ResetOnEscape(key, true);
}

void TRxDBCalcEdit::DoExit() {
    (void)Value();
    // The record is updated ahead of the inherited exit handling.
    UpdateRecordOnExit(true);
    TRxCalcEdit::DoExit();
}

// ---- date edit ----

TCustomDateEdit::TCustomDateEdit(TComponent* owner) : TCustomComboEdit(owner) {
    GlyphKind.SetQuietly(gkDefault);
}

std::string TCustomDateEdit::DateFormat() const { return UserDateFormat(); }

namespace {
// Asks the clock on each call, so a change of year while the program runs is noticed.
int CurrentYear() { return DecodeDateTime(platform::Service<platform::Clock>().Now()).Year; }
}  // namespace

TDateTime TCustomDateEdit::Date() const {
    if (!TextStored()) return 0;
    return TextToDate(Text(), DateFormat(), CurrentYear()).value_or(0);
}

// 0 means "no date" throughout these classes, so a date whose value is 0 cannot be shown.
void TCustomDateEdit::SetDate(TDateTime date) { Text = date == 0 ? std::string() : FormatDateTime(DateFormat(), date); }

// Only a digit counts as content. "  .  .  " is blank, and so is "abc": Date() gives 0 for it and
// CheckValidDate lets it pass.
bool TCustomDateEdit::TextStored() const { return Text().find_first_of("0123456789") != std::string::npos; }

bool TCustomDateEdit::AcceptsChar(char32_t ch) const {
    if (!TCustomComboEdit::AcceptsChar(ch)) return false;
    if (ch >= U'0' && ch <= U'9') return true;
    return ch == U'.' || ch == U'/' || ch == U'-' || ch == U' ';
}

void TCustomDateEdit::CheckValidDate() {
    if (!TextStored()) return;
    if (auto date = TextToDate(Text(), DateFormat(), CurrentYear())) {
        // Rewrites a valid entry in the full date format.
        SetDate(*date);
        return;
    }
    const std::string text = Text();
    // Focus and selection come before the throw, so the user is back on the wrong text and can
    // type over it.
    if (CanFocus()) SetFocus();
    SelectAll();
    throw ConvertError(Format("'%s' is not a valid date", {text}));
}

void TCustomDateEdit::DoExit() {
    // A throw here skips the inherited DoExit.
    if (CheckOnExit()) CheckValidDate();
    TCustomComboEdit::DoExit();
}

void TCustomDateEdit::ButtonClick() {
    TCustomComboEdit::ButtonClick();
    // Read after the inherited call, so a date set by an OnButtonClick handler is the one the
    // calendar opens on.
    const TDateTime initial = Date() != 0 ? Date() : DateOf(platform::Service<platform::Clock>().Now());
    auto chosen = backend().ShowCalendar(*this, initial, DialogTitle());
    // The order matters: CanEditText, which the data-aware edit answers with link_.Edit(), is
    // asked only once a date has been chosen. Opening and cancelling the calendar leaves the
    // record alone.
    if (!chosen || ReadOnly() || !CanEditText()) return;
    SetDate(DateOf(*chosen));
    Modified = true;
}

// ---- data-aware date edit ----

TDBDateEdit::TDBDateEdit(TComponent* owner) : TDataAware(owner) {
    link_.OnUpdateData = [this] {
        TField* f = Field();
        if (!f) return;
        const TDateTime d = Date();
        // Blank and unreadable texts both give 0 and are stored as Null.
        f->SetValue(d == 0 ? Variant::Null() : Variant::FromDateTime(d));
    };
}

void TDBDateEdit::DataChange() {
    TField* f = Field();
    std::string text;
    if (f && !f->IsNull()) text = FormatDateTime(DateFormat(), f->Value().AsDateTime());
    ShowFieldText(text);
}

void TDBDateEdit::SetDate(TDateTime date) { TCustomDateEdit::SetDate(date); }

void TDBDateEdit::Change() {
    NoteChange();
    TCustomDateEdit::Change();
}

void TDBDateEdit::KeyPress(char32_t& key) {
    TCustomDateEdit::KeyPress(key);
    ResetOnEscape(key, true);
}

void TDBDateEdit::DoExit() {
    // Must precede the update: an invalid text throws here and does not reach the field as Null.
    if (CheckOnExit()) CheckValidDate();
    UpdateRecordOnExit(true);
    // Past the date edit's own check: it was made above, only when asked for.
    TCustomComboEdit::DoExit();
}

}  // namespace plg::ui
