/*
 * Puts its own handlers on the edit and its form and keeps the earlier ones to call and restore. A
 * key-down works out the character and the following key-press puts it in; the first non-blank
 * change switches off the default buttons. Enter, leaving the edit and closing with OK all lead to
 * Dokonceni, which restores the buttons and reports the code. FZmenaObsahu marks a code in
 * progress and keeps it from being reported twice.
 */
#include "bindings/poBarCode.h"

#include "base/plgText.h"

namespace plg {

using namespace plg::ui;

TBarCodeEd::TBarCodeEd(TCustomEdit* Edit, TProcBarCodeSet ProcBarCodeSet) {
    if (!Edit) return;
    auto* form = dynamic_cast<TCustomForm*>(Edit->Owner());
    if (!form) return;
    FEdit = Edit;
    FForm = form;
    FProcBarCodeSet = std::move(ProcBarCodeSet);
    BarCodeKey = 0;
    FZmenaObsahu = false;

    OldOnKeyDown = FEdit->OnKeyDown;
    OldOnKeyPress = FEdit->OnKeyPress;
    OldOnChange = FEdit->OnChange;
    OldOnEnter = FEdit->OnEnter;
    OldOnExit = FEdit->OnExit;
    OldCloseQuery = FForm->OnCloseQuery;

    FEdit->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { EditKeyDown(s, k, sh); };
    FEdit->OnKeyPress = [this](TObject* s, char32_t& k) { EditKeyPress(s, k); };
    FEdit->OnChange = [this](TObject* s) { EditChange(s); };
    FEdit->OnEnter = [this](TObject* s) { EditEnter(s); };
    FEdit->OnExit = [this](TObject* s) { EditExit(s); };
    FForm->OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
}

// The edit and the form must still exist here. Helpers stacked on one edit must be destroyed in
// reverse order, since each puts back the handlers it found.
TBarCodeEd::~TBarCodeEd() {
    if (!FForm) return;
    FEdit->OnKeyDown = OldOnKeyDown;
    FEdit->OnKeyPress = OldOnKeyPress;
    FEdit->OnChange = OldOnChange;
    FEdit->OnEnter = OldOnEnter;
    FEdit->OnExit = OldOnExit;
    FForm->OnCloseQuery = OldCloseQuery;
    Buttons.clear();
}

void TBarCodeEd::EditKeyDown(TObject* sender, uint16_t& key, TShiftState shift) {
    if (OldOnKeyDown) OldOnKeyDown(sender, key, shift);
    if (key == 187) key = 45;
    // Shortcuts (Ctrl+V, Alt+...) keep their own characters.
    const bool plainKey = !(shift & (ssCtrl | ssAlt));
    // These key codes equal the ASCII digits and capitals, so the code itself serves as the
    // character: key 50 gives "2" in any layout, and letters come out as capitals.
    if (plainKey && (key == 45 || (key >= 48 && key <= 57) || (key >= 65 && key <= 90)))
        BarCodeKey = key == 45 ? U'-' : static_cast<char32_t>(key);
    else
        BarCodeKey = 0;
    if (key == vkReturn) Dokonceni();
}

void TBarCodeEd::EditKeyPress(TObject* sender, char32_t& key) {
    if (OldOnKeyPress) OldOnKeyPress(sender, key);
    if (BarCodeKey != 0) key = BarCodeKey;
    BarCodeKey = 0;
}

void TBarCodeEd::EditChange(TObject* sender) {
    if (!Trim(FEdit->Text()).empty() && !FZmenaObsahu) {
        for (TComponent* c : FForm->Components()) {
            auto* button = dynamic_cast<TButton*>(c);
            if (!button || !button->Default()) continue;
            Buttons.push_back(button);
            button->Default = false;
        }
        FZmenaObsahu = true;
    }
    if (OldOnChange) OldOnChange(sender);
}

void TBarCodeEd::EditEnter(TObject* sender) {
    if (OldOnEnter) OldOnEnter(sender);
}

void TBarCodeEd::EditExit(TObject* sender) {
    if (OldOnExit) OldOnExit(sender);
    Dokonceni();
}

void TBarCodeEd::FormCloseQuery(TObject* sender, bool& canClose) {
    // ModalResult stays mrOk until Dokonceni has read it, and is then cleared so that the form
    // stays open.
    if (FEdit->Focused() && FForm->ModalResult() == mrOk) {
        canClose = false;
        Dokonceni();
        FForm->ModalResult = mrNone;
        return;
    }
    if (OldCloseQuery) OldCloseQuery(sender, canClose);
}

void TBarCodeEd::Dokonceni() {
    // Moving the focus can fire OnExit and enter this method again. The inner call then finishes
    // the code and clears the flag, so the outer one stops at the next line.
    if (FEdit->Focused()) FForm->SelectNext(FEdit, true, true);
    if (!FZmenaObsahu) return;
    const TModalResult result = FForm->ModalResult();
    auto* activeButton = dynamic_cast<TButton*>(FForm->ActiveControl());
    // Emptying the text on cancel also makes the last test fail, so the owner is not called.
    if (result == mrCancel || result == mrAbort || (activeButton && activeButton->Cancel())) FEdit->Text = "";
    FZmenaObsahu = false;
    for (TButton* button : Buttons) button->Default = true;
    Buttons.clear();
    if (!Trim(FEdit->Text()).empty() && FProcBarCodeSet) FProcBarCodeSet();
}

}  // namespace plg
