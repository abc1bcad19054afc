/*
 * Edits the quantity of one plan item while showing its period, operation and employee as plain
 * text. OpenAllQueries fills the labels and works out FKusyZive, the pieces the operation's other
 * plan items leave free, and Validace later holds the typed quantity against that number.
 * FKusyZive is therefore only as fresh as the last OpenAllQueries.
 */
#include "planning/pedPlanPrace.h"

#include "base/plgFormat.h"
#include "bindings/PomFunk.h"
#include "planning/plgPopisek.h"
#include "planning/plgUlozeniPlanu.h"
#include "ui/plgUiNumbers.h"

namespace plg {

using namespace ui;

namespace {

// Puts the label on the first tab but makes the form its owner, as the input below is set up too.
TLabel* Popisek(TfrmPlgPlanPrace* form, const char* name, const std::string& caption, int left, int top) {
    return NovyPopisek(form, form->TabSheetEdit1, name, caption, left, top);
}

}  // namespace

TfrmPlgPlanPrace::TfrmPlgPlanPrace(TComponent* aOwner, const HeliosPtr& aHelios, TplgAkcePrehledu& aAkcePrehledu,
                                   TDataSource& aDataSource)
    : TfrmPlgEditor(aOwner, aHelios, aAkcePrehledu, aDataSource) {
    Name = "frmPlgPlanPrace";
    SetClientWidth(464);
    SetClientHeight(282);
    Constraints = TSizeConstraints{480, 320, 0, 0};
    BorderIcons = TBorderIcons{biSystemMenu, biMaximize};

    LabelIObdobiOD = Popisek(this, "LabelIObdobiOD", "Období od", 8, 16);
    LabelObdobiOD = Popisek(this, "LabelObdobiOD", "", 120, 16);
    LabelIObdobiDo = Popisek(this, "LabelIObdobiDo", "Období do", 8, 36);
    LabelObdobiDo = Popisek(this, "LabelObdobiDo", "", 120, 36);
    LabelIPrikazOperace = Popisek(this, "LabelIPrikazOperace", "Příkaz/Operace", 8, 64);
    LabelPrikazOperace = Popisek(this, "LabelPrikazOperace", "", 120, 64);
    LabelICisZam = Popisek(this, "LabelICisZam", "Zaměstnanec", 8, 84);
    LabelCisZam = Popisek(this, "LabelCisZam", "", 120, 84);
    LabelIKusyZive = Popisek(this, "LabelIKusyZive", "Kusy živé", 8, 112);
    LabelKusyZive = Popisek(this, "LabelKusyZive", "", 120, 112);

    LabelIMnozstvi = Popisek(this, "LabelIMnozstvi", "", 8, 140);
    RxDBCalcEditHeMnozstvi = new TRxDBCalcEditHe(this);
    RxDBCalcEditHeMnozstvi->Name = "RxDBCalcEditHeMnozstvi";
    RxDBCalcEditHeMnozstvi->SetParent(TabSheetEdit1);
    RxDBCalcEditHeMnozstvi->SetBounds(120, 136, 121, 21);
    RxDBCalcEditHeMnozstvi->ZeroEmpty = false;
    // Shown and kept at the stored precision, trailing zeros hidden.
    RxDBCalcEditHeMnozstvi->DecimalPlaces = 6;
    RxDBCalcEditHeMnozstvi->DisplayFormat = ",0.######";
    // Ties the label to its input, so that the label's accelerator would lead there.
    LabelIMnozstvi->FocusControl = RxDBCalcEditHeMnozstvi;
}

void TfrmPlgPlanPrace::FormCreate() {
    TfrmPlgEditor::FormCreate();
    Caption = "Plán práce";
    TabSheetEdit1->Caption = "Plán práce";
    SetLabelAndDBEdit(LabelIMnozstvi, RxDBCalcEditHeMnozstvi, "mnozstvi", {}, -1);
}

void TfrmPlgPlanPrace::OpenAllQueries() {
    TfrmPlgEditor::OpenAllQueries();
    const int id = Buffer().PoleDleJmena("ID").AsInteger();
    // Left joins keep the plan item's row even when its period, operation, order or employee can
    // no longer be found; the columns concerned then come back null. The operation is matched by
    // order, doklad and alt together.
    HeQueryPtr q = FHelios->OpenSQL(Format(
        "select OP.DatumOd, OP.DatumDo, P.Prikaz, PrP.operace, PrP.Nazev, CZ.Cislo, CZ.Jmeno, CZ.Prijmeni, "
        "PrP.Kusy_pozadovane, PrP.doklad, PrP.IDPrikaz from QTabPlanPrace PP\r"
        "       left join QTabObdobiPlanu OP on OP.ID=PP.IDObdobi\r"
        "       left join tabPrPostup PrP on PrP.IDPrikaz=PP.IDPrikaz and PrP.doklad=PP.doklad and PrP.alt=PP.alt\r"
        "       left join tabPrikaz P on P.ID=PP.IDPrikaz\r"
        "       left join tabCisZam CZ on CZ.ID=PP.IDZam\r"
        "       where PP.ID=%d",
        {id}));
    int idPrikaz = 0, doklad = 0;
    // Starts from zero on each call, so nothing remains from an item read earlier.
    FKusyZive = 0;
    // An item gone meanwhile shows nothing and leaves no live pieces.
    if (!q->Eof()) {
        LabelObdobiOD->Caption = q->GetFieldValue(0).AsString();
        LabelObdobiDo->Caption = q->GetFieldValue(1).AsString();
        // Order 1204 with operation "10" named "Drilling" reads "1204/10 Drilling"; an order that
        // was not found shows as -1.
        LabelPrikazOperace->Caption =
            Format("%d/%s %s", {static_cast<long long>(Nvl(q->GetFieldValue(2), -1).AsInt64()),
                                Nvl(q->GetFieldValue(3), "").AsString(), Nvl(q->GetFieldValue(4), "").AsString()});
        LabelCisZam->Caption = Format("%d: %s %s", {static_cast<long long>(Nvl(q->GetFieldValue(5), 0).AsInt64()),
                                                    q->GetFieldValue(6).AsString(), q->GetFieldValue(7).AsString()});
        FKusyZive = Nvl(q->GetFieldValue(8), 0).AsFloat();
        doklad = Nvl(q->GetFieldValue(9), 0).AsInteger();
        idPrikaz = Nvl(q->GetFieldValue(10), 0).AsInteger();
    }
    // The item's own quantity is left out by ID<>%d, otherwise it would count against itself. With
    // 100 pieces required, 60 planned in other items and 30 in this one, the live pieces are 40,
    // so this item may grow from 30 to 40. Items of every period and employee count, because
    // neither is a condition here.
    q = FHelios->OpenSQL(Format("Select sum(mnozstvi) from QTabPlanPrace where IDPrikaz=%d and doklad=%d and ID<>%d",
                                {idPrikaz, doklad, id}));
    // A sum over no rows is still one row holding null, which Nvl turns into 0 so that nothing is
    // subtracted.
    if (!q->Eof()) FKusyZive -= Nvl(q->GetFieldValue(0), 0).AsFloat();
    LabelKusyZive->Caption = FloatToStr(FKusyZive, UserFormatSettings());
}

bool TfrmPlgPlanPrace::Validace() {
    // The base checks run first and can end the validation before the quantity is looked at.
    if (!TfrmPlgEditor::Validace()) return false;
    // The field keeps the last number; a text that is none must not be saved as it.
    if (const std::string chyba = NeplatneCislo(*RxDBCalcEditHeMnozstvi, LabelIMnozstvi->Caption());
        !chyba.empty()) {
        FHelios->ShowError(chyba);
        return false;
    }
    // A null quantity counts as 0 and so cannot get past the last check below. Both comparisons
    // round to the stored precision first, so a binary remainder far behind the decimal point
    // cannot make a quantity equal to the live pieces look larger.
    const double mnozstvi = Nvl(Buffer().PoleDleJmena("Mnozstvi").Value(), 0).AsFloat();
    // The live pieces first: a quantity above them is told so even when it is not positive either.
    if (NaPresnostMnozstvi(mnozstvi) > NaPresnostMnozstvi(FKusyZive)) {
        FHelios->ShowError("Množství je vyšší než počet živých kusů.");
        return false;
    }
    // Rounding comes before the comparison, so a tiny positive number that would be stored as zero
    // is refused as well.
    if (!(NaPresnostMnozstvi(mnozstvi) > 0)) {
        FHelios->ShowError("Množství musí být vyšší než 0.");
        return false;
    }
    return true;
}

// Registers the editor under its class name during static initialisation.
static const bool kRegistrovano = plgRegistrujEditor<TfrmPlgPlanPrace>("TfrmPlgPlanPrace");

}  // namespace plg
