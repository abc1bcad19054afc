#pragma once

// The plug-in's own edit controls: a common look (read-only and disabled
// controls take their parent's colour, the focused one the tooltip colour),
// safer number entry, a click key and automatic hint for the combo edit,
// line and column limits for the memo, a today shortcut and month-and-year
// completion for the date edit; and SetControlReadOnly for the bindings.

#include <string>

#include "ui/plgUiRx.h"

namespace plg {

inline constexpr bool kZvyraznitFokus = true;
inline constexpr ui::TColor kBarvaFokusu = ui::clInfoBk;

class TEditHe : public ui::TEdit {
public:
    PLG_CLASSNAME(TEditHe)
    explicit TEditHe(ui::TComponent* AOwner);
    void SetPropertiesDefaults();

    void DoEnter() override;
    void DoExit() override;
    void PropertyChanged(ui::PropertyBase& property) override;
};

class TMemoHe : public ui::TMemo {
public:
    PLG_CLASSNAME(TMemoHe)
    explicit TMemoHe(ui::TComponent* AOwner);
    void SetPropertiesDefaults();

    void DoEnter() override;
    void DoExit() override;
    void PropertyChanged(ui::PropertyBase& property) override;
};

class TComboEditHE : public ui::TComboEdit {
public:
    PLG_CLASSNAME(TComboEditHE)
    explicit TComboEditHE(ui::TComponent* AOwner);
    void SetPropertiesDefaults();
    void CheckAutoSize();

    // The button also works while the control is read-only.
    ui::Property<bool> AlwaysEnable{this, "AlwaysEnable"};
    // The hint shows a text too wide for the control, followed by DefaultHint.
    ui::Property<bool> AutoHint{this, "AutoHint", true};
    std::string DefaultHint;
    bool FBylClickKey = false;

    void KeyDown(uint16_t& key, ui::TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void DoEnter() override;
    void DoExit() override;
    void PropertyChanged(ui::PropertyBase& property) override;

protected:
    void Change() override;
    bool ButtonEnabled() const override;
};

class TRxCalcEditHe : public ui::TRxCalcEdit {
public:
    PLG_CLASSNAME(TRxCalcEditHe)
    explicit TRxCalcEditHe(ui::TComponent* AOwner);
    void SetPropertiesDefaults();
    void CheckAutoSize();

    std::string FOldValue;

    void DoEnter() override;
    void DoExit() override;
    void PropertyChanged(ui::PropertyBase& property) override;
};

class TRxDBCalcEditHe : public ui::TRxDBCalcEdit {
public:
    PLG_CLASSNAME(TRxDBCalcEditHe)
    explicit TRxDBCalcEditHe(ui::TComponent* AOwner);
    void SetPropertiesDefaults();
    void CheckAutoSize();

    // An empty text while the field is Null.
    ui::Property<bool> EmptyIfNull{this, "EmptyIfNull"};
    std::string FOldValue;

    void DoEnter() override;
    void DoExit() override;
    void PropertyChanged(ui::PropertyBase& property) override;

protected:
    std::string TextOfField() const override;
};

class TDBMemoHE : public ui::TDBMemo {
public:
    PLG_CLASSNAME(TDBMemoHE)
    explicit TDBMemoHE(ui::TComponent* AOwner);
    void SetPropertiesDefaults();

    // Characters per line and lines; 0 is no limit.
    ui::Property<int> MaxXChars{this, "MaxXChars"};
    ui::Property<int> MaxYChars{this, "MaxYChars"};
    // Kept for the forms; the control does nothing with it.
    ui::Property<bool> DoubleClickLargeMemo{this, "DoubleClickLargeMemo", true};

    void KeyDown(uint16_t& key, ui::TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void DoEnter() override;
    void DoExit() override;
    void PropertyChanged(ui::PropertyBase& property) override;
};

class TDBDateEditHE : public ui::TDBDateEdit {
public:
    PLG_CLASSNAME(TDBDateEditHE)
    explicit TDBDateEditHE(ui::TComponent* AOwner);
    void SetPropertiesDefaults();
    void CheckAutoSize();

    // A typed day alone is completed with FDoplnMesic and FDoplnRok on leaving.
    ui::Property<bool> FillMonthYear{this, "FillMonthYear"};
    ui::TShortCut ShortCutToday = 0;
    int FDoplnMesic = 0;
    int FDoplnRok = 0;

    void KeyDown(uint16_t& key, ui::TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;
    void PropertyChanged(ui::PropertyBase& property) override;

private:
    void DoplnMesicARok();
};

// Makes a control read-only whatever its class (first matching class wins).
void SetControlReadOnly(ui::TControl* control, bool ro);

}  // namespace plg
