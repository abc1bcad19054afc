/*
 * Builds and validates the form in which a planning period is edited. The constructor only creates
 * and places the controls on the first tab; FormCreate then binds each to its field, and Validace
 * reads the edited values back from the buffer rather than from the controls. A period passes only
 * with both dates set in order and a norm above zero.
 */
#include "planning/pedObdobiPlanu.h"

#include "planning/plgPopisek.h"

namespace plg {

using namespace ui;

TfrmPlgObdobiPlanu::TfrmPlgObdobiPlanu(TComponent* aOwner, const HeliosPtr& aHelios, TplgAkcePrehledu& aAkcePrehledu,
                                       TDataSource& aDataSource)
    : TfrmPlgEditor(aOwner, aHelios, aAkcePrehledu, aDataSource) {
    Name = "frmPlgObdobiPlanu";
    SetClientWidth(513);
    SetClientHeight(406);
    Constraints = TSizeConstraints{330, 390, 0, 0};
    BorderIcons = TBorderIcons{biSystemMenu, biMaximize};

    // Labels sit 4 pixels below the top of their input so that the texts line up: the row at 12
    // has its label at 16.
    auto popisek = [this](const char* name, int top) { return NovyPopisek(this, TabSheetEdit1, name, "", 8, top + 4); };
    auto umisti = [this](TWinControl* c, const char* name, int top, int width, int height) {
        c->Name = name;
        c->SetParent(TabSheetEdit1);
        c->SetBounds(120, top, width, height);
    };

    lbObdobiOD = popisek("lbObdobiOD", 12);
    DBDateEditHEOD = new TDBDateEditHE(this);
    umisti(DBDateEditHEOD, "DBDateEditHEOD", 12, 121, 21);
    lbObdobiDO = popisek("lbObdobiDO", 40);
    DBDateEditHEDO = new TDBDateEditHE(this);
    umisti(DBDateEditHEDO, "DBDateEditHEDO", 40, 121, 21);
    for (TDBDateEditHE* d : {DBDateEditHEOD, DBDateEditHEDO}) {
        d->CheckOnExit = true;
        d->CalendarStyle = csDialog;
    }

    lbNorma = popisek("lbNorma", 68);
    RxDBCalcEditHeNorma = new TRxDBCalcEditHe(this);
    umisti(RxDBCalcEditHeNorma, "RxDBCalcEditHeNorma", 68, 121, 21);
    // A norm of 0 stays visible as a number instead of looking like an empty field.
    RxDBCalcEditHeNorma->ZeroEmpty = false;

    lbPoznamka = popisek("lbPoznamka", 96);
    DBMemoHEPoznamka = new TDBMemoHE(this);
    umisti(DBMemoHEPoznamka, "DBMemoHEPoznamka", 96, 370, 200);
    DBMemoHEPoznamka->ScrollBars = ssBoth;
    DBMemoHEPoznamka->Anchors = TAnchors{akLeft, akTop, akRight, akBottom};
}

void TfrmPlgObdobiPlanu::FormCreate() {
    TfrmPlgEditor::FormCreate();
    Caption = "Období plánu";
    TabSheetEdit1->Caption = "Období plánu";
    SetLabelAndDBEdit(lbObdobiOD, DBDateEditHEOD, "DatumOD", {}, -1);
    SetLabelAndDBEdit(lbObdobiDO, DBDateEditHEDO, "DatumDO", {}, -1);
    SetLabelAndDBEdit(lbNorma, RxDBCalcEditHeNorma, "Norma", {}, -1);
    SetLabelAndDBEdit(lbPoznamka, DBMemoHEPoznamka, "Poznamka", {}, -1);
}

bool TfrmPlgObdobiPlanu::Validace() {
    // The general checks of the base editor come first; once they refuse, no second message is
    // added here.
    if (!TfrmPlgEditor::Validace()) return false;
    // A null date or norm reads as 0 and is refused with the others.
    const TDateTime od = Buffer().PoleDleJmena("DatumOD").Value().AsDateTime();
    const TDateTime do_ = Buffer().PoleDleJmena("DatumDO").Value().AsDateTime();
    // Equal dates pass, so a period of a single day is allowed; only a first day after the last
    // one is refused.
    if (od == 0 || do_ == 0 || od > do_) {
        FHelios->ShowError("Datumy nejsou korektně vyplněny.");
        return false;
    }
    // Written as a negated "greater than", so that a value that compares false with everything,
    // such as NaN, is refused along with zero and negatives.
    if (!(Buffer().PoleDleJmena("Norma").Value().AsFloat() > 0)) {
        FHelios->ShowError("Norma musí být >0.");
        return false;
    }
    return true;
}

static const bool kRegistrovano = plgRegistrujEditor<TfrmPlgObdobiPlanu>("TfrmPlgObdobiPlanu");

}  // namespace plg
