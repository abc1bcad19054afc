#pragma once

// The bindings' wrappers of a form's controls: combos to type into, read-only
// edits and labels, number edits.

#include <functional>
#include <memory>
#include <string>

#include "base/plgVariant.h"
#include "bindings/NapojPole.h"
#include "bindings/PomFunkPlg.h"
#include "ui/DBEditHE.h"
#include "ui/plgUiData.h"

namespace plg {

class TObjNapoj;

class TContrN {
public:
    TContrN(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    virtual ~TContrN();
    TContrN(const TContrN&) = delete;
    TContrN& operator=(const TContrN&) = delete;

    TObjNapoj* FObjNapoj;
    // Null once the control is destroyed.
    ui::TControl* Control() const { return FControl; }

protected:
    ui::TControl* FControl;

private:
    class THlidac;
    std::unique_ptr<THlidac> FHlidac;
};

class TWinContrN : public TContrN {
public:
    using TContrN::TContrN;
    ui::TWinControl* WinControl() const { return dynamic_cast<ui::TWinControl*>(FControl); }
    bool CanFocus() const;
    void SetFocus();

    bool Enabled() const { return GetEnabled(); }
    void SetEnabled(bool v) { SetEnabledImpl(v); }
    bool ReadOnly() const { return GetReadOnly(); }
    void SetReadOnly(bool v) { SetReadOnlyImpl(v); }
    std::string Hint() const { return GetHint(); }
    void SetHint(const std::string& v) { SetHintImpl(v); }
    bool TabStop() const { return GetTabStop(); }
    void SetTabStop(bool v) { SetTabStopImpl(v); }

protected:
    virtual bool GetEnabled() const;
    virtual void SetEnabledImpl(bool value);
    virtual bool GetReadOnly() const = 0;
    virtual void SetReadOnlyImpl(bool value) = 0;
    virtual std::string GetHint() const;
    virtual void SetHintImpl(const std::string& value);
    virtual bool GetTabStop() const;
    virtual void SetTabStopImpl(bool value);
};

class TLabelN : public TContrN {
public:
    // Null for a null control.
    static std::unique_ptr<TLabelN> Create(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    using TContrN::TContrN;
    std::string Text() const;
    void SetText(const std::string& text);
};

class TComboContrN : public TWinContrN {
public:
    // Null for a null control. A TComboEditHE gets the binding's keys:
    // Ctrl+Enter opens the code list, Ctrl+Del empties the combo,
    // Ctrl+Shift+Enter opens it filtered to the typed text.
    static std::unique_ptr<TComboContrN> Create(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    TComboContrN(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    ~TComboContrN() override;

    ui::TNotifyEvent FOnButtonClick;
    ui::TNotifyEvent FOnExit;
    ui::TNotifyEvent FOnChange;
    bool FHintIsInit = false;

    TComboEditHE* Combo() const { return dynamic_cast<TComboEditHE*>(FControl); }
    void SetOnButtonClick(ui::TNotifyEvent handler);
    void SetOnChange(ui::TNotifyEvent handler);
    void SetOnExit(ui::TNotifyEvent handler);
    void SetOnKeyDown(ui::TKeyEvent handler);
    void SetOnKeyPress(ui::TKeyPressEvent handler);
    std::string Text() const;
    void SetText(const std::string& text);
    // Sets the text without the binding hearing a change.
    void SetTextQuietly(const std::string& text);
    void SetPopupMenu(ui::TPopupMenu* menu);
    ui::TPopupMenu* PopupMenu() const;
    // Kept for the binding that reads its text by positions; the widget
    // model does not enforce masks.
    std::string EditMask;
    // Runs the button handler as Ctrl+Shift+Enter does: filtered to the typed text.
    void ClickFiltered();

protected:
    bool GetReadOnly() const override;
    void SetReadOnlyImpl(bool value) override;

private:
    void KeyDown(uint16_t& key, ui::TShiftState shift);
    int FTicho = 0;
};

class TEditContrN : public TWinContrN {
public:
    // Null for a null control; acts on plain edits and calculator edits.
    static std::unique_ptr<TEditContrN> Create(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    using TWinContrN::TWinContrN;
    std::string Text() const;
    void SetText(const std::string& text);

protected:
    bool GetReadOnly() const override;
    void SetReadOnlyImpl(bool value) override;
};

class TCalcContrN : public TWinContrN {
public:
    static std::unique_ptr<TCalcContrN> Create(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    TCalcContrN(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    ~TCalcContrN() override;

    ui::TNotifyEvent FOnExit;
    ui::TNotifyEvent FOnChange;

    TRxCalcEditHe* Calc() const { return dynamic_cast<TRxCalcEditHe*>(FControl); }
    void SetOnChange(ui::TNotifyEvent handler);
    void SetOnExit(ui::TNotifyEvent handler);
    double Value() const;
    // Without the binding hearing a change.
    void SetValueQuietly(double value);
    std::string Text() const;
    void SetColor(ui::TColor color);

protected:
    bool GetReadOnly() const override;
    void SetReadOnlyImpl(bool value) override;

private:
    int FTicho = 0;
};

}  // namespace plg
