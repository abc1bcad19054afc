/*
 * Sizes a dialog and places it on screen: the constructor sets a default client area,
 * AfterConstruction lifts the designer's caps, and DoShow centres the form through FormShow before
 * the inherited step.
 */
#include "browse/plgForm.h"

#include "ui/plgOkna.h"

namespace plg {

TfrmPlgPredek::TfrmPlgPredek(ui::TComponent* aOwner) : ui::TForm(aOwner) {
    SetClientWidth(312);
    SetClientHeight(213);
    Scaled = false;
    ParentFont = true;
}

void TfrmPlgPredek::AfterConstruction() {
    ui::TSizeConstraints constraints = Constraints();
    if (constraints.MaxHeight == 600) constraints.MaxHeight = 0;
    if (constraints.MaxWidth == 800) constraints.MaxWidth = 0;
    Constraints = constraints;
    ui::TForm::AfterConstruction();
}

void TfrmPlgPredek::FormShow() { plgVycentrujFormular(*this); }

void TfrmPlgPredek::DoShow() {
    FormShow();
    ui::TForm::DoShow();
}

void TfrmPlgPredek::WMSysCommand(ui::TMessage& message) {
    // A message that plgMinimalizace reports as handled stops here.
    if (!plgMinimalizace(*this, message)) ui::TForm::WMSysCommand(message);
}

}  // namespace plg
