#pragma once

// Edits with a button: the combo edit, the calculator edit and the date edit
// with its calendar, plain and data-aware.

#include <optional>
#include <string>

#include "ui/plgUiData.h"

namespace plg::ui {

class TCustomComboEdit : public TCustomEdit {
public:
    explicit TCustomComboEdit(TComponent* owner);
    PLG_CLASSNAME(TCustomComboEdit)

    // 0 hides the button.
    Property<int> ButtonWidth{this, "ButtonWidth", 21};
    Property<bool> ButtonVisible{this, "ButtonVisible", true};
    // The key that clicks the button (Alt+Down unless set).
    Property<TShortCut> ClickKey{this, "ClickKey", static_cast<TShortCut>(scAlt | vkDown)};
    Property<TGlyphKind> GlyphKind{this, "GlyphKind", gkCustom};
    Property<std::string> ButtonHint{this, "ButtonHint"};
    // Off: the text can only be chosen through the button.
    Property<bool> DirectInput{this, "DirectInput", true};
    TNotifyEvent OnButtonClick;

    // Width the button takes (0 when hidden).
    int ButtonSpace() const { return ButtonVisible() ? ButtonWidth() : 0; }
    // A click on the button (mouse or click key): ButtonClick when enabled.
    void DoClick();
    void KeyDown(uint16_t& key, TShiftState shift) override;

protected:
    // Whether the button reacts now.
    virtual bool ButtonEnabled() const { return Enabled(); }
    // OnButtonClick; classes open their pop-up here.
    virtual void ButtonClick();
    bool AcceptsChar(char32_t ch) const override;
};

class TComboEdit : public TCustomComboEdit {
public:
    explicit TComboEdit(TComponent* owner) : TCustomComboEdit(owner) {}
    PLG_CLASSNAME(TComboEdit)
};

// A number edit whose button opens a calculator. The text is what the user
// edits ("1234,5" in the user's format); DisplayText is what shows while
// the control has no focus (the display format applied).
class TRxCalcEdit : public TCustomComboEdit {
public:
    explicit TRxCalcEdit(TComponent* owner);
    PLG_CLASSNAME(TRxCalcEdit)

    Property<std::string> DisplayFormat{this, "DisplayFormat", ",0.##"};
    Property<int> DecimalPlaces{this, "DecimalPlaces", 2};
    // An empty text shows while the value is 0.
    Property<bool> ZeroEmpty{this, "ZeroEmpty", true};
    Property<double> MinValue{this, "MinValue"};
    Property<double> MaxValue{this, "MaxValue"};
    Property<bool> BeepOnError{this, "BeepOnError", true};

    // The number the text holds (0 for a blank text; the last valid one otherwise).
    double Value() const;
    // Whether the text is blank or a number in the user's format (thousands
    // separators of no-break spaces allowed): otherwise Value is not what shows.
    bool TextIsNumber() const;
    // Writes the number as text (DecimalPlaces at most).
    void SetValue(double value);
    std::string DisplayText() const;

    void DoExit() override;

protected:
    bool AcceptsChar(char32_t ch) const override;
    void DefaultChar(char32_t ch) override;
    std::string EditTextOf(double value) const;
    mutable double value_ = 0;
};

// Data-aware calculator edit: the field's number, written back on leaving.
class TRxDBCalcEdit : public TDataAware<TRxCalcEdit> {
public:
    explicit TRxDBCalcEdit(TComponent* owner);
    PLG_CLASSNAME(TRxDBCalcEdit)

    void KeyPress(char32_t& key) override;
    void DoExit() override;

protected:
    void Change() override;
    bool CanEditText() override { return link_.Edit(); }
    // Text for the field's value (Null: "0" or empty, by ZeroEmpty).
    virtual std::string TextOfField() const;
    void DataChange() override;
};

// A date edit: a text in the user's date format and a button that opens a calendar.
class TCustomDateEdit : public TCustomComboEdit {
public:
    explicit TCustomDateEdit(TComponent* owner);
    PLG_CLASSNAME(TCustomDateEdit)

    // Leaving with a text that is no date throws "'%s' is not a valid date".
    Property<bool> CheckOnExit{this, "CheckOnExit"};
    Property<TCalendarStyle> CalendarStyle{this, "CalendarStyle", csPopup};
    Property<std::string> DialogTitle{this, "DialogTitle"};
    Property<bool> DefaultToday{this, "DefaultToday"};

    // The pattern the text is written and read in ("dd.mm.yyyy"), from the user's locale.
    std::string DateFormat() const;
    // The date the text holds; 0 for a blank or invalid text.
    TDateTime Date() const;
    // 0 empties the text.
    virtual void SetDate(TDateTime date);
    // Whether the text holds anything but blanks and separators.
    bool TextStored() const;

    void DoExit() override;

protected:
    void ButtonClick() override;
    bool AcceptsChar(char32_t ch) const override;
    // Throws (after taking the focus back) when the text is no date.
    void CheckValidDate();
};

class TDateEdit : public TCustomDateEdit {
public:
    explicit TDateEdit(TComponent* owner) : TCustomDateEdit(owner) {}
    PLG_CLASSNAME(TDateEdit)
};

class TDBDateEdit : public TDataAware<TCustomDateEdit> {
public:
    explicit TDBDateEdit(TComponent* owner);
    PLG_CLASSNAME(TDBDateEdit)

    void SetDate(TDateTime date) override;
    void KeyPress(char32_t& key) override;
    void DoExit() override;

protected:
    void Change() override;
    bool CanEditText() override { return link_.Edit(); }
    void DataChange() override;
};

}  // namespace plg::ui
