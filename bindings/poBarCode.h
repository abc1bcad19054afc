#pragma once

// Turns a plain edit into an input for a keyboard-emulating barcode scanner:
// the characters come from the physical keys whatever the keyboard layout,
// the scanner's closing Enter does not press the form's default button, and
// the owner is called back once per completed code.

#include <functional>
#include <vector>

#include "ui/plgUiControls.h"

namespace plg {

using TProcBarCodeSet = std::function<void()>;

class TBarCodeEd {
public:
    // Inert unless the edit is given and owned by a form.
    TBarCodeEd(ui::TCustomEdit* Edit, TProcBarCodeSet ProcBarCodeSet);
    // Gives the edit and the form their own handlers back.
    ~TBarCodeEd();
    TBarCodeEd(const TBarCodeEd&) = delete;
    TBarCodeEd& operator=(const TBarCodeEd&) = delete;

    bool Active() const { return FForm != nullptr; }

private:
    void EditKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
    void EditKeyPress(ui::TObject* sender, char32_t& key);
    void EditChange(ui::TObject* sender);
    void EditEnter(ui::TObject* sender);
    void EditExit(ui::TObject* sender);
    void FormCloseQuery(ui::TObject* sender, bool& canClose);
    void Dokonceni();

    ui::TCustomEdit* FEdit = nullptr;
    ui::TCustomForm* FForm = nullptr;
    char32_t BarCodeKey = 0;
    ui::TKeyEvent OldOnKeyDown;
    ui::TKeyPressEvent OldOnKeyPress;
    ui::TNotifyEvent OldOnChange;
    ui::TNotifyEvent OldOnEnter;
    ui::TNotifyEvent OldOnExit;
    ui::TCloseQueryEvent OldCloseQuery;
    TProcBarCodeSet FProcBarCodeSet;
    bool FZmenaObsahu = false;
    // Buttons whose Default the helper switched off while a code is typed.
    std::vector<ui::TButton*> Buttons;
};

}  // namespace plg
