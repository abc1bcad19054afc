/*
 * Edits the single default norm in a small window of fixed size; the constructor builds the
 * control and FormCreate binds it to the field Norma. TdmObdobiPlanu::OnNovaVeta copies this value
 * into each new period, so a later change leaves existing periods as they are.
 */
#include "planning/pedPlanPracConfig.h"

namespace plg {

using namespace ui;

TfrmPlgPlanPracConfig::TfrmPlgPlanPracConfig(TComponent* aOwner, const HeliosPtr& aHelios,
                                             TplgAkcePrehledu& aAkcePrehledu, TDataSource& aDataSource)
    : TfrmPlgEditor(aOwner, aHelios, aAkcePrehledu, aDataSource) {
    Name = "frmPlgPlanPracConfig";
    // The border cannot be dragged and there is no maximise button, so the controls need no
    // anchors.
    BorderStyle = bsSingle;
    BorderIcons = TBorderIcons{biSystemMenu};
    SetClientWidth(313);
    SetClientHeight(218);

    lbNumeric = new TLabel(this);
    lbNumeric->Name = "lbNumeric";
    lbNumeric->SetParent(TabSheetEdit1);
    lbNumeric->SetBounds(8, 16, 0, 13);
    RxDBCalcEditHe1 = new TRxDBCalcEditHe(this);
    RxDBCalcEditHe1->Name = "RxDBCalcEditHe1";
    RxDBCalcEditHe1->SetParent(TabSheetEdit1);
    RxDBCalcEditHe1->SetBounds(120, 12, 121, 21);
    // Shows a stored 0 as a figure instead of an empty edit.
    RxDBCalcEditHe1->ZeroEmpty = false;
    lbNumeric->FocusControl = RxDBCalcEditHe1;
}

void TfrmPlgPlanPracConfig::FormCreate() {
    TfrmPlgEditor::FormCreate();
    Caption = "Konfigurace";
    TabSheetEdit1->Caption = "Konfigurace";
    // A norm of 0 or less is refused by the column's check constraint when saving.
    SetLabelAndDBEdit(lbNumeric, RxDBCalcEditHe1, "Norma", {}, -1);
}

static const bool kRegistrovano = plgRegistrujEditor<TfrmPlgPlanPracConfig>("TfrmPlgPlanPracConfig");

}  // namespace plg
