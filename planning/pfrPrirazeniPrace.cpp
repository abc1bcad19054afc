/*
 * Builds a modal dialog that assigns one operation to an employee and hands the choice back
 * through go. go stores the operation's ID and the live pieces before ShowModal, because FormShow
 * reads both: it binds the employee fields, queries the operation and keeps what the caller needs
 * in members. btnOKClick is the gate, setting mrOk after its checks have passed, and go copies the
 * values out only on mrOk. The only SQL here is a select; storing the assignment is left to the
 * caller.
 */
#include "planning/pfrPrirazeniPrace.h"

#include "base/plgFormat.h"
#include "bindings/PomFunk.h"
#include "planning/plgUlozeniPlanu.h"
#include "ui/plgUiNumbers.h"

namespace plg {

using namespace ui;

namespace {

// Puts an edit and its caption on TabSheet1, so the sheet must exist before the first call. The
// label is named "lbl" plus the edit's name, which the constructor relies on to find
// lbledtKusZive.
template <class T>
T* Ovladac(TfrmPrirazeniPrace* form, const char* name, const std::string& popisek, int top, int width, int tabOrder) {
    auto* c = new T(form);
    c->Name = name;
    c->SetParent(form->TabSheet1);
    c->SetBounds(140, top, width, 21);
    c->TabOrder = tabOrder;
    auto* l = new TLabel(form);
    l->Name = std::string("lbl") + name;
    l->SetParent(form->TabSheet1);
    l->SetBounds(12, top + 4, 120, 13);
    l->Caption = popisek;
    l->FocusControl = c;
    return c;
}

}  // namespace

TfrmPrirazeniPrace::TfrmPrirazeniPrace(TComponent* AOwner, HeliosPtr aHelios)
    : TfrmPlgPredek_Vorlen(AOwner, std::move(aHelios)) {
    Name = "frmPrirazeniPrace";
    Caption = "Přiřazení označené operace k zaměstnanci";
    // The border first: the client size is what stays when it changes.
    BorderStyle = bsSingle;
    BorderIcons = TBorderIcons{biSystemMenu};
    SetClientWidth(554);
    SetClientHeight(281);

    PageControl1 = new TPageControl(this);
    PageControl1->Name = "PageControl1";
    PageControl1->SetParent(this);
    PageControl1->SetBounds(8, 8, 538, 226);
    PageControl1->TabOrder = 0;
    TabSheet1 = new TTabSheet(this);
    TabSheet1->Name = "TabSheet1";
    TabSheet1->Caption = "Přiřazení práce";
    TabSheet1->SetPageControl(PageControl1);
    PageControl1->ActivePage = TabSheet1;

    // Number, surname, first name and quantity first; the read-only facts after them.
    cZamCislo = Ovladac<TComboEditHE>(this, "cZamCislo", "Číslo zaměstnance", 92, 121, 0);
    cZamPrij = Ovladac<TComboEditHE>(this, "cZamPrij", "Příjmení", 118, 250, 1);
    cZamJmeno = Ovladac<TEditHe>(this, "cZamJmeno", "Jméno", 144, 250, 2);
    cedtMnozstvi = Ovladac<TRxCalcEditHe>(this, "cedtMnozstvi", "Množství", 170, 121, 3);
    edtCK = Ovladac<TEditHe>(this, "edtCK", "Čárový kód operace", 12, 250, 4);
    edtP_O = Ovladac<TEditHe>(this, "edtP_O", "Příkaz / operace", 38, 250, 5);
    edtTextOp = Ovladac<TEditHe>(this, "edtTextOp", "Text operace", 64, 380, 6);
    edtKusZive = Ovladac<TEditHe>(this, "edtKusZive", "Kusy živé", 170, 121, 7);
    // Beside the quantity it limits.
    edtKusZive->Left = 390;
    // Both edits of this row start at left 140. The quantity ends at 140 + 121 = 261, so the label
    // moved to 300 and the edit at 390 clear it.
    Find<TLabel>("lbledtKusZive")->Left = 300;
    for (TEditHe* e : {edtCK, edtP_O, edtTextOp, edtKusZive}) e->Enabled = false;
    for (TComboEditHE* c : {cZamCislo, cZamPrij}) {
        c->GlyphKind = TGlyphKind::gkEllipsis;
        c->ClickKey = static_cast<TShortCut>(16397);  // Ctrl+Enter
    }
    ActiveControl = cZamCislo;
    // Six decimals match the rounding by NaPresnostMnozstvi, so the user can see the precision
    // that is checked and returned.
    cedtMnozstvi->DecimalPlaces = 6;
    cedtMnozstvi->DisplayFormat = ",0.######";

    btnOK = new TButton(this);
    btnOK->Name = "btnOK";
    btnOK->SetParent(this);
    btnOK->Caption = "OK";
    btnOK->Default = true;
    btnOK->SetBounds(386, 246, 75, 25);
    btnOK->TabOrder = 1;
    // Unlike btnStorno, this button gets no ModalResult: the click runs the checks, and the
    // handler decides whether the dialog may close.
    btnOK->OnClick = [this](TObject* s) { btnOKClick(s); };
    btnStorno = new TButton(this);
    btnStorno->Name = "btnStorno";
    btnStorno->SetParent(this);
    btnStorno->Caption = "Storno";
    btnStorno->ModalResult = mrCancel;
    btnStorno->Cancel = true;
    btnStorno->SetBounds(470, 246, 75, 25);
    btnStorno->TabOrder = 2;
}

void TfrmPrirazeniPrace::FormShow() {
    TfrmPlgPredek_Vorlen::FormShow();
    SpeedButtonAkce->Visible = false;
    // Starts as null and receives the employee's ID through the binding made on the next line;
    // btnOKClick and go read it from here.
    FIDZam = new TLocalField(Variant::Null(), true);
    napojovatko->napoj_CisZamFr(this, 86, "", "", cZamCislo, cZamPrij, cZamJmeno, FIDZam);

    // The row comes back only while the order is in state 30 and the operation passes the other
    // filters. Columns are read below by position, so a change to the select list must be matched
    // there; P.Prikaz, for example, is 7.
    HeQueryPtr q = Helios->OpenSQL(Format(
        "Select PP.barCode, PP.IDPrikaz, PP.operace, PP.nazev, PP.Kusy_pozadovane, PP.doklad, PP.alt, P.Prikaz \r"
        "from tabPrPostup PP \r"
        "  inner join TabPrikaz P on P.ID=PP.IDPrikaz and P.stavPrikazu in (30) \r"
        "where PP.idOdchylkyDo is null and PP.typ<2 and PP.uzavreno=0 and PP.ID=%0:d ",
        {FIDOperace}));
    FOperaceNalezena = !q->Eof();
    if (FOperaceNalezena) {
        edtCK->Text = Nvl(q->GetFieldValue(0), "").AsString();
        edtP_O->Text = Nvl(q->GetFieldValue(7), "").AsString() + "/" + Nvl(q->GetFieldValue(2), "").AsString();
        edtTextOp->Text = Nvl(q->GetFieldValue(3), "").AsString();
        FIDPrikaz = Nvl(q->GetFieldValue(1), 0).AsInteger();
        FDoklad = Nvl(q->GetFieldValue(5), 0).AsInteger();
        FAlt = Nvl(q->GetFieldValue(6), "").AsString();
    }
    edtKusZive->Text = FloatToStr(FkusyZive, UserFormatSettings());
    // The dialog stays open after this message, but btnOKClick refuses to confirm while
    // FOperaceNalezena is false.
    if (!FOperaceNalezena) Helios->ShowError(kOperaceNeexistuje);
}

// Stops at the first check that fails and leaves ModalResult alone, so the user can correct the
// input and try again.
void TfrmPrirazeniPrace::btnOKClick(TObject*) {
    // The field being typed in finishes its input (the employee is looked up) first.
    if (btnOK->CanFocus()) btnOK->SetFocus();
    if (FIDZam->GetAsInteger() <= 0) {
        Helios->ShowError("Vyberte zaměstnance.");
        return;
    }
    if (!Validace(btnOK)) return;
    if (const std::string chyba = NeplatneCislo(*cedtMnozstvi, "Množství"); !chyba.empty()) {
        Helios->ShowError(chyba);
        cedtMnozstvi->SetFocus();
        return;
    }
    const double mnozstvi = NaPresnostMnozstvi(cedtMnozstvi->Value());
    // Tested after rounding, so 0.0000004 counts as zero and is refused. The negated comparison
    // also refuses a NaN.
    if (!(mnozstvi > 0)) {
        Helios->ShowError("Pole množství musí být nenulové!");
        return;
    }
    // Both sides are rounded alike, so a tiny binary error does not refuse an equal quantity: live
    // pieces of 2.9999999999 become 3, and 3 is accepted.
    if (mnozstvi > NaPresnostMnozstvi(FkusyZive)) {
        Helios->ShowError("Nelze přiřadit větší množství než živých kusů!");
        return;
    }
    if (!FOperaceNalezena) {
        Helios->ShowError(kOperaceNeexistuje);
        return;
    }
    ModalResult = mrOk;
}

bool TfrmPrirazeniPrace::go(const HeliosPtr& Helios, int IDOperace, double& Mnozstvi, double& kusyZive,
                            int& IDZamestnanec, int& Doklad, int& IDPrikaz, std::string& Alt) {
    auto dialog = Create<TfrmPrirazeniPrace>(nullptr, Helios);
    dialog->FIDOperace = IDOperace;
    dialog->FkusyZive = kusyZive;
    if (dialog->ShowModal() != mrOk) return false;
    // Rounded again so that the caller gets the very value btnOKClick checked. On cancel none of
    // the output references is written.
    Mnozstvi = NaPresnostMnozstvi(dialog->cedtMnozstvi->Value());
    Doklad = dialog->FDoklad;
    IDZamestnanec = dialog->FIDZam->GetAsInteger();
    IDPrikaz = dialog->FIDPrikaz;
    Alt = dialog->FAlt;
    return true;
}

}  // namespace plg
