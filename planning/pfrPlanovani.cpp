/*
 * Runs the planning of one period: an operation is scanned or typed, the least loaded employee is
 * proposed, and a quantity is saved for the chosen one. NactiOperaci loads the operation and its
 * live pieces, FormKeyDown leads Enter from employee to quantity to saving, and UlozPrirazeni
 * validates and writes, leaving its outcome in chybovaHlaska for the two save buttons. The
 * employee list, zamestnanci_ and navrh_ share one row index and are rebuilt together after each
 * change to the plan. A separate button replaces planned quantities by reported ones.
 */
#include "planning/pfrPlanovani.h"

#include <algorithm>

#include "base/plgFormat.h"
#include "base/plgScopeExit.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "bindings/PomFunk.h"
#include "bindings/poBarCode.h"
#include "definitions/plgDefinice.h"
#include "planning/plgPopisek.h"
#include "planning/plgUlozeniPlanu.h"
#include "platform/plgRegional.h"
#include "platform/plgService.h"
#include "ui/DBEditHE.h"

namespace plg {

using namespace ui;

namespace {

// Stands in the operation labels until an operation is loaded.
const char* const kTecky = "...";

// Everything in the planning form is read in the user's notation.
std::string CisloProUzivatele(double x) { return FloatToStr(x, UserFormatSettings()); }

// Labels show the user's own short date format ("1.3.2021" for d.M.yyyy).
std::string DatumProUzivatele(TDateTime d) {
    // Date 0 marks a period that was not found, so the label stays empty instead of showing the
    // calendar's zero day.
    return d == 0 ? std::string() : FormatDateTime(platform::Service<platform::Regional>().UserLocale().ShortDateFormat, d);
}

TLabel* Popisek(TPlanovani* form, const char* name, const std::string& caption, int left, int top, bool tucne = false) {
    return NovyPopisek(form, form, name, caption, left, top, tucne);
}

// All buttons share one column, so only the vertical position and the tab order differ between
// them.
TBitBtn* Tlacitko(TPlanovani* form, const char* name, const std::string& caption, int top, int tabOrder) {
    auto* b = new TBitBtn(form);
    b->Name = name;
    b->SetParent(form);
    b->SetBounds(350, top, 168, 25);
    b->Caption = caption;
    b->TabOrder = tabOrder;
    return b;
}

}  // namespace

TPlanovani::TPlanovani(TComponent* AOwner, HeliosPtr AHelios, int AIDObdobi)
    : TForm(AOwner), IDObdobi(AIDObdobi), helios(std::move(AHelios)) {
    // The controls must exist before the rest of the constructor: NactiZamestnance fills the list,
    // the barcode input attaches to its edit, and the labels receive the period read below.
    VytvorOvladace();

    query = helios->OpenSQL(Format("select datumOD, DatumDo, Norma from QTabObdobiPlanu where ID=%d", {IDObdobi}));
    // A period that is gone leaves the form empty but usable: no dates, no norm.
    if (!query->Eof()) {
        ObdobiOD = query->GetFieldValue(0).AsDateTime();
        ObdobiDO = query->GetFieldValue(1).AsDateTime();
        const Variant norma = query->GetFieldValue(2);
        // A norm that is not a number counts as 0, which makes UkazSouhrn show 0 % instead of
        // dividing by it.
        norma_ = norma.IsNumeric() ? norma.AsFloat() : 0;
        PocetNormohodin = norma.IsNumeric() ? CisloProUzivatele(norma.AsFloat()) : norma.AsString();
    }

    NactiZamestnance();

    operaceZadana = false;
    // Once the barcode input reports a completed code, NactiOperaci runs. The edit it is given
    // must already have been created.
    BarCodeEd = std::make_unique<TBarCodeEd>(EditCarKodOperace, [this] { NactiOperaci(); });

    LabelObdobiOd->Caption = DatumProUzivatele(ObdobiOD);
    LabelObdobiDo->Caption = DatumProUzivatele(ObdobiDO);
    LabelPocetNormohodin->Caption = PocetNormohodin;

    VycistiVstupy();
}

// The barcode input goes first: it gives the edit its own handlers back.
TPlanovani::~TPlanovani() { BarCodeEd.reset(); }

void TPlanovani::VytvorOvladace() {
    Name = "Planovani";
    Caption = "Planováni";
    SetClientWidth(534);
    SetClientHeight(582);
    Constraints = TSizeConstraints{550, 620, 0, 0};
    BorderIcons = TBorderIcons{biSystemMenu, biMaximize};
    Font = TFont{"Tahoma", 8};
    // The form sees keys before the focused control does, which FormKeyDown needs to handle Enter
    // in the edits.
    KeyPreview = true;
    Position = poScreenCenter;

    LabelIObdobiOD = Popisek(this, "LabelIObdobiOD", "Období od:", 16, 16);
    LabelObdobiOd = Popisek(this, "LabelObdobiOd", "", 136, 16, true);
    LabelIObdobiDO = Popisek(this, "LabelIObdobiDO", "Období do:", 16, 36);
    LabelObdobiDo = Popisek(this, "LabelObdobiDo", "", 136, 36, true);
    LabelIPocetNormohodin = Popisek(this, "LabelIPocetNormohodin", "Počet normohodin:", 16, 56);
    LabelPocetNormohodin = Popisek(this, "LabelPocetNormohodin", "", 136, 56, true);

    LabelICarovyKodOperace = Popisek(this, "LabelICarovyKodOperace", "Čárový kód operace", 16, 92);
    EditCarKodOperace = new TEdit(this);
    EditCarKodOperace->Name = "EditCarKodOperace";
    EditCarKodOperace->SetParent(this);
    EditCarKodOperace->SetBounds(136, 88, 200, 21);
    LabelICarovyKodOperace->FocusControl = EditCarKodOperace;

    LabelIPrikazOperace = Popisek(this, "LabelIPrikazOperace", "Příkaz/operace", 16, 120);
    LabelPrikazOperace = Popisek(this, "LabelPrikazOperace", kTecky, 136, 120);
    LabelITextOperace = Popisek(this, "LabelITextOperace", "Text operace", 16, 140);
    LabelTextOperace = Popisek(this, "LabelTextOperace", kTecky, 136, 140);

    LabelICisloZamestnance = Popisek(this, "LabelICisloZamestnance", "Číslo zaměstnance", 16, 172);
    EditCisZam = new TEdit(this);
    EditCisZam->Name = "EditCisZam";
    EditCisZam->SetParent(this);
    EditCisZam->SetBounds(136, 168, 120, 21);
    LabelICisloZamestnance->FocusControl = EditCisZam;

    LabelIKusyZive = Popisek(this, "LabelIKusyZive", "Kusy živé", 16, 200);
    LabelKusyZive = Popisek(this, "LabelKusyZive", kTecky, 136, 200);

    LabelIKusy = Popisek(this, "LabelIKusy", "Kusy", 16, 228);
    RxCalcEditHeKusy = new TRxCalcEditHe(this);
    RxCalcEditHeKusy->Name = "RxCalcEditHeKusy";
    RxCalcEditHeKusy->SetParent(this);
    RxCalcEditHeKusy->SetBounds(136, 224, 120, 21);
    RxCalcEditHeKusy->DecimalPlaces = 6;
    RxCalcEditHeKusy->DisplayFormat = ",0.######";
    RxCalcEditHeKusy->ZeroEmpty = false;
    LabelIKusy->FocusControl = RxCalcEditHeKusy;

    BitBtnUlozANovaOperace = Tlacitko(this, "BitBtnUlozANovaOperace", "Ulož a nová operace", 88, 3);
    BitBtnUlozANovyZamestnanec = Tlacitko(this, "BitBtnUlozANovyZamestnanec", "Ulož a nový zaměstnanec", 120, 4);
    BitBtnPrehledPrace = Tlacitko(this, "BitBtnPrehledPrace", "Přehled práce", 168, 5);
    BitBtnSmazaniNeodvedenehoPlanu =
        Tlacitko(this, "BitBtnSmazaniNeodvedenehoPlanu", "Smazání neodvedeného plánu", 200, 6);
    BitBtnTisk = Tlacitko(this, "BitBtnTisk", "Tisk", 232, 7);
    BitBtnTisk->Visible = false;

    LabelIZamestnanci = Popisek(this, "LabelIZamestnanci", "Zaměstnanci:", 16, 260);
    ListViewZam = new TListView(this);
    ListViewZam->Name = "ListViewZam";
    ListViewZam->SetParent(this);
    ListViewZam->SetBounds(16, 278, 502, 254);
    ListViewZam->Anchors = TAnchors{akLeft, akTop, akRight, akBottom};
    ListViewZam->ViewStyle = vsReport;
    ListViewZam->RowSelect = true;
    ListViewZam->ReadOnly = true;
    ListViewZam->HideSelection = false;
    ListViewZam->AddColumn({.Caption = "Číslo zaměstnance", .Width = 100, .MinWidth = 100, .AutoSize = true});
    ListViewZam->AddColumn({.Caption = "Příjmení a jméno", .Width = 120, .MinWidth = 120, .AutoSize = true});
    ListViewZam->AddColumn({.Caption = "Přiřazené NH", .Width = 75, .MinWidth = 75, .AutoSize = true});
    ListViewZam->AddColumn({.Caption = "%", .Width = 40, .MinWidth = 40, .AutoSize = true});
    // Columns count from 0, so this is the "%" column; the length of each bar is set in
    // NactiZamestnance.
    ListViewZam->BarColumn = 3;
    // The proposal is selected: its row keeps the colour of its load, in bold.
    ListViewZam->SelectionFramed = true;
    LabelIZamestnanci->FocusControl = ListViewZam;
    LabelNavrh = Popisek(this, "LabelNavrh", "", 16, 540);
    LabelNavrh->Anchors = TAnchors{akLeft, akBottom};
    LabelSouhrn = Popisek(this, "LabelSouhrn", "", 16, 558);
    LabelSouhrn->Anchors = TAnchors{akLeft, akBottom};

    EditCarKodOperace->TabOrder = 0;
    EditCisZam->TabOrder = 1;
    RxCalcEditHeKusy->TabOrder = 2;
    BitBtnUlozANovaOperace->TabOrder = 3;
    BitBtnUlozANovyZamestnanec->TabOrder = 4;
    BitBtnPrehledPrace->TabOrder = 5;
    BitBtnSmazaniNeodvedenehoPlanu->TabOrder = 6;
    BitBtnTisk->TabOrder = 7;
    ListViewZam->TabOrder = 8;

    BitBtnUlozANovaOperace->OnClick = [this](TObject* s) { BitBtnUlozANovaOperaceClick(s); };
    BitBtnUlozANovyZamestnanec->OnClick = [this](TObject* s) { BitBtnUlozANovyZamestnanecClick(s); };
    BitBtnPrehledPrace->OnClick = [this](TObject* s) { BitBtnPrehledPraceClick(s); };
    BitBtnSmazaniNeodvedenehoPlanu->OnClick = [this](TObject* s) { BitBtnSmazaniNeodvedenehoPlanuClick(s); };
    OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };
    // A double-click takes that row's employee; the planner still confirms with Enter.
    ListViewZam->OnDblClick = [this](TObject*) {
        if (TListItem* item = ListViewZam->Selected()) EditCisZam->Text = item->Caption();
    };
    ListViewZam->OnAdvancedCustomDrawItem = [this](TListView* s, TListItem* item, TCustomDrawState state,
                                                   TCustomDrawStage stage, bool& defaultDraw) {
        ListViewZamAdvancedCustomDrawItem(s, item, state, stage, defaultDraw);
    };
    ActiveControl = EditCarKodOperace;
}

// Returns the form to waiting for an operation. The members read by NactiOperaci, such as IDPrikaz
// and kusyZive, keep their old values; operaceZadana being false is what stops UlozPrirazeni from
// using them.
void TPlanovani::VycistiVstupy() {
    operaceZadana = false;
    EditCarKodOperace->Text = "";
    LabelPrikazOperace->Caption = kTecky;
    LabelTextOperace->Caption = kTecky;
    LabelKusyZive->Caption = kTecky;
    EditCisZam->Text = "";
    RxCalcEditHeKusy->Text = "0";
    ZrusNavrh();
}

// Rebuilds the visible list and zamestnanci_ in the same order, so that row i of one is row i of
// the other; NavrhniZamestnance relies on this. The proposal is dropped because its index belongs
// to the old rows, and a caller that still wants one must call NavrhniZamestnance afterwards.
void TPlanovani::NactiZamestnance() {
    ListViewZam->ClearItems();
    // The outer join keeps employees who have nothing planned in this period; their null load
    // becomes 0 below, which makes them the first candidates for a proposal. The condition on
    // stredisko is repeated in UlozPrirazeni, so the list and the accepted numbers agree.
    query = helios->OpenSQL(Format(
        "select Z.cislo,Z.prijmeni,Z.jmeno,P.PrirazenoNH,P.ProcVytizeni from tabCisZam Z \r"
        "       left outer join hvw_Pracovnici P on P.IDZam=Z.ID and P.IDObdobi=%d\r"
        "       where Z.stredisko is not null\r"
        "       order by Z.cislo",
        {IDObdobi}));
    const FormatSettings nastaveni = UserFormatSettings();
    ListViewZam->BeginUpdate();
    // Ends the update on every way out, including an exception while rows are being read.
    ScopeExit konec([this] { ListViewZam->EndUpdate(); });
    zamestnanci_.clear();
    navrh_.reset();
    // A negative count would become a huge size when converted to size_t, hence the lower limit of
    // 0 in the reservation; the loop simply does not run for it.
    const int pocet = query->RecordCount();
    zamestnanci_.reserve(static_cast<size_t>(std::max(pocet, 0)));
    for (int i = 0; i < pocet; ++i) {
        RadekZamestnance r;
        const Variant cislo = query->GetFieldValue(0);
        r.Cislo = cislo.IsNumeric() ? cislo.AsInteger() : 0;
        r.Jmeno = query->GetFieldValue(1).AsString() + " " + query->GetFieldValue(2).AsString();
        r.PrirazenoNH = Nvl(query->GetFieldValue(3), 0).AsFloat();
        r.ProcVytizeni = Nvl(query->GetFieldValue(4), 0).AsFloat();
        TListItem* item = ListViewZam->AddItem();
        item->SetCaption(cislo.AsString());
        item->AddSubItem(r.Jmeno);
        item->AddSubItem(Format(nastaveni, "%.2f", {r.PrirazenoNH}));
        item->AddSubItem(Format(nastaveni, "%.2f", {r.ProcVytizeni}));
        // The bar takes a fraction where the load is a percentage: 75 % gives 0.75.
        item->SetBar(r.ProcVytizeni / 100);
        zamestnanci_.push_back(std::move(r));
        query->Next();
    }
    UkazSouhrn();
}

// Compares the hours assigned to everyone with the capacity of everyone. With a norm of 40, five
// employees and 150 hours assigned, the capacity is 200 and the label reads 150 / 200 NH (75 %),
// with two decimals in the user's notation.
void TPlanovani::UkazSouhrn() {
    double prirazeno = 0;
    for (const RadekZamestnance& r : zamestnanci_) prirazeno += r.PrirazenoNH;
    const double norma = norma_ * static_cast<double>(zamestnanci_.size());
    // Without a norm or without employees the capacity is 0, and the percentage is shown as 0
    // rather than divided by it.
    const double procento = norma > 0 ? prirazeno / norma * 100 : 0;
    LabelSouhrn->Caption = Format(UserFormatSettings(), "%.2f / %.2f NH (%.2f %%)", {prirazeno, norma, procento});
}

// Picks the lowest load and, among equal loads, the lowest employee number, whatever the order of
// the rows. Loads of 80, 20 and 20 for employees 3, 9 and 7 give employee 7.
void TPlanovani::NavrhniZamestnance() {
    // The search needs an empty navrh_: the first row is then taken unconditionally and later rows
    // are compared with the best so far.
    ZrusNavrh();
    for (size_t i = 0; i < zamestnanci_.size(); ++i) {
        const RadekZamestnance& r = zamestnanci_[i];
        if (!navrh_ || r.ProcVytizeni < zamestnanci_[*navrh_].ProcVytizeni ||
            (r.ProcVytizeni == zamestnanci_[*navrh_].ProcVytizeni && r.Cislo < zamestnanci_[*navrh_].Cislo))
            navrh_ = i;
    }
    // Only an empty employee list gets here without a proposal; the label has already been
    // cleared.
    if (!navrh_) return;
    const RadekZamestnance& r = zamestnanci_[*navrh_];
    // The index into zamestnanci_ is also the row in the list, because both were filled in the
    // same loop.
    TListItem* item = ListViewZam->Item(static_cast<int>(*navrh_));
    item->SetSelected(true);
    item->MakeVisible();
    LabelNavrh->Caption = Format(UserFormatSettings(), "Návrh: %d %s (%.2f %%)", {r.Cislo, r.Jmeno, r.ProcVytizeni});
}

// Withdraws the proposal that Enter would accept. The row stays selected in the list, so the work
// overview can still use it.
void TPlanovani::ZrusNavrh() {
    navrh_.reset();
    LabelNavrh->Caption = "";
}

// Colours a row by its load: red above 100 %, blue below, and the default colour at exactly 100. A
// selected row also turns bold. The load is read back from the displayed text, so the two shown
// decimals decide: 100.004 is displayed as 100.00 and keeps the default colour.
void TPlanovani::ListViewZamAdvancedCustomDrawItem(TListView* Sender, TListItem* Item, TCustomDrawState State,
                                                   TCustomDrawStage, bool&) {
    if (!Item) return;
    if (State.Contains(TCustomDrawStateItem::cdsSelected)) Sender->Canvas.Font.Style.Include(fsBold);
    // The percentage is the third sub-item; a row still being filled may not have it yet.
    if (Item->SubItems().size() < 3) return;
    // Must parse with the same settings NactiZamestnance formatted with, otherwise a decimal comma
    // would not be understood and the row would lose its colour.
    const std::optional<double> procento = TextToFloat(Item->SubItems()[2], UserFormatSettings());
    if (!procento) return;
    if (*procento > 100) Sender->Canvas.Font.Color = RgbColor(255, 0, 0);
    else if (*procento < 100) Sender->Canvas.Font.Color = RgbColor(0, 0, 255);
}

// Loads the operation for the code in the edit, computes what is left to plan, and proposes both
// quantity and employee. A failed lookup clears the form, so an earlier operation cannot be saved
// under the new code.
void TPlanovani::NactiOperaci() {
    // A typed "123" is looked up as "A123B". A code starting with A or a keeps its form, apart
    // from the spaces trimmed around it.
    std::string kod = Trim(EditCarKodOperace->Text());
    // Operation barcodes carry a leading A and a trailing B, which a typed number lacks.
    if (kod.empty() || CharUpper(Utf8ToUtf32(kod)[0]) != U'A') kod = "A" + kod + "B";

    // Only open operations of orders in state 30 qualify, by the same conditions PriradPraci uses
    // on the operations browse. The code is free text, so it enters the statement through
    // plgQuotedStrN.
    HeQueryPtr q = helios->OpenSQL(Format(
        "Select PP.IDPrikaz, PP.operace, PP.nazev, PP.Kusy_pozadovane, PP.doklad, PP.alt, P.Prikaz from tabPrPostup PP \r"
        "       inner join TabPrikaz P on P.ID=PP.IDPrikaz and P.stavPrikazu in (30)\r"
        "       where PP.idOdchylkyDo is null and PP.typ<2 and PP.uzavreno=0 and PP.barCode=%s",
        {plgQuotedStrN(kod)}));
    if (q->RecordCount() == 0) {
        VycistiVstupy();
        helios->ShowError("Operace neexistuje.");
        EditCarKodOperace->SetFocus();
        return;
    }
    IDPrikaz = q->GetFieldValue(0).AsInteger();
    operace = q->GetFieldValue(1).AsString();
    TextOperace = q->GetFieldValue(2).AsString();
    kusyZive = q->GetFieldValue(3).AsFloat();
    doklad = q->GetFieldValue(4).AsInteger();
    alt = q->GetFieldValue(5).AsString();
    Prikaz = q->GetFieldValue(6).AsInteger();
    // Set only after every field has been taken over, since it is what allows UlozPrirazeni to use
    // them.
    operaceZadana = true;

    // No condition on period or employee: pieces planned for anyone at any time reduce what is
    // left of the operation.
    query = helios->OpenSQL(
        Format("Select sum(mnozstvi) from QTabPlanPrace where IDPrikaz=%d and doklad=%d", {IDPrikaz, doklad}));
    if (!query->Eof()) kusyZive -= query->GetFieldValue(0).AsFloat();
    // An operation planned beyond its required pieces has nothing left, not a negative rest: 10
    // required and 12 planned gives 0. Rounding here keeps kusyZive comparable with the rounded
    // quantity in UlozPrirazeni.
    kusyZive = kusyZive < 0 ? 0 : NaPresnostMnozstvi(kusyZive);

    LabelPrikazOperace->Caption = Format("%d/%s", {Prikaz, operace});
    LabelTextOperace->Caption = TextOperace;
    LabelKusyZive->Caption = CisloProUzivatele(kusyZive);
    // The whole rest is proposed as the quantity; the user lowers it to split the operation
    // between employees.
    RxCalcEditHeKusy->Text = CisloProUzivatele(kusyZive);
    NavrhniZamestnance();
    // With the employee edit empty and focused, the next Enter accepts the proposal just made.
    EditCisZam->SetFocus();
}

// Reports through chybovaHlaska instead of a return value: empty afterwards means the assignment
// was stored, otherwise the calling button shows the text. Where one input is to blame, the focus
// moves to it. The checks run from operation to employee to quantity, and the database write comes
// last.
void TPlanovani::UlozPrirazeni() {
    chybovaHlaska.clear();
    if (!operaceZadana) {
        chybovaHlaska = "Operace není zadána.";
        EditCarKodOperace->SetFocus();
        return;
    }
    TextToIntDef(Trim(EditCisZam->Text()), cisZam, "0");
    // The same condition on stredisko as in the list, so a number that is not listed for that
    // reason is refused too.
    query = helios->OpenSQL(Format("select ID from tabCisZam where cislo=%d and stredisko is not null ", {cisZam}));
    if (query->Eof()) {
        chybovaHlaska = "Neplatný zaměstnanec.";
        EditCisZam->SetFocus();
        return;
    }
    IDZam = query->GetFieldValue(0).AsInteger();

    // Comes before Value() is read, so that text which is not a number is reported instead of some
    // number being saved in its place.
    if (const std::string chyba = NeplatneCislo(*RxCalcEditHeKusy, "Kusy"); !chyba.empty()) {
        chybovaHlaska = chyba;
        RxCalcEditHeKusy->SetFocus();
        return;
    }
    // At the precision the quantity is stored in: the rest the form proposes (1 - 0,9 is
    // 0,0999... in binary, shown as 0,1) must be savable, one truly above it is not.
    kusy = NaPresnostMnozstvi(RxCalcEditHeKusy->Value());
    // Both sides are rounded to the stored precision, so taking exactly the whole rest passes.
    if (kusy > kusyZive) {
        chybovaHlaska = "Požadovaný počet kusů je vyšší než kusy živé.";
        RxCalcEditHeKusy->SetFocus();
        return;
    }

    // The batch checks again, in its own transaction, what another planner may have
    // changed since the operation was loaded.
    const TOdpovedUlozeni odpoved =
        ZapisPrirazeni(*helios, {IDObdobi, IDZam, IDPrikaz, doklad, alt, kusy}, "\r");
    switch (odpoved.Vysledek) {
        // chybovaHlaska is still empty from the start of the method, which the callers take as
        // success.
        case TVysledekUlozeni::Ulozeno: return;
        case TVysledekUlozeni::ObdobiNeexistuje: chybovaHlaska = kObdobiNeexistuje; return;
        case TVysledekUlozeni::ZamestnanecNeexistuje:
            chybovaHlaska = "Neplatný zaměstnanec.";
            EditCisZam->SetFocus();
            return;
        case TVysledekUlozeni::OperaceNeexistuje:
            chybovaHlaska = "Operace neexistuje.";
            EditCarKodOperace->SetFocus();
            return;
        // Another assignment got in first. An answer without a remainder, or with a negative one,
        // counts as 0 live pieces, and the operation stays loaded so that a smaller quantity can
        // be tried.
        case TVysledekUlozeni::MaloKusu:
            // What is left now is shown; the quantity stays as typed.
            kusyZive = NaPresnostMnozstvi(std::max(odpoved.KusyZive.value_or(0), 0.0));
            LabelKusyZive->Caption = CisloProUzivatele(kusyZive);
            chybovaHlaska = "Požadovaný počet kusů je vyšší než kusy živé.";
            RxCalcEditHeKusy->SetFocus();
            return;
    }
}

// Saves and starts over with the next operation. After a refusal all inputs stay as typed, so only
// the wrong one needs correcting.
void TPlanovani::BitBtnUlozANovaOperaceClick(TObject*) {
    UlozPrirazeni();
    if (!chybovaHlaska.empty()) {
        helios->ShowError(chybovaHlaska);
        return;
    }
    VycistiVstupy();
    EditCarKodOperace->SetFocus();
    // The save changed an employee's load, so the list and the summary are read again.
    NactiZamestnance();
}

// Saves but keeps the operation loaded, so that its remaining pieces can go to someone else. With
// 10 live pieces and 4 just saved, the next employee is offered 6.
void TPlanovani::BitBtnUlozANovyZamestnanecClick(TObject*) {
    UlozPrirazeni();
    if (!chybovaHlaska.empty()) {
        helios->ShowError(chybovaHlaska);
        return;
    }
    // The rest is proposed to the next employee.
    kusyZive = NaPresnostMnozstvi(kusyZive - kusy);
    LabelKusyZive->Caption = CisloProUzivatele(kusyZive);
    RxCalcEditHeKusy->Text = LabelKusyZive->Caption();
    EditCisZam->Text = "";
    EditCisZam->SetFocus();
    // Must precede the proposal: it reads the loads including the assignment just saved, and it
    // also drops navrh_, so the reverse order would lose the new proposal.
    NactiZamestnance();
    NavrhniZamestnance();
}

void TPlanovani::FormKeyDown(TObject*, uint16_t& Key, TShiftState) {
    // Enter is acted on only in the quantity and employee edits; with the focus anywhere else this
    // handler does nothing.
    if (Key != vkReturn) return;
    // One step per Enter: a refused save that sends the user back to the
    // employee number must not be skipped on to the quantity again.
    if (RxCalcEditHeKusy->Focused())
        BitBtnUlozANovaOperaceClick(BitBtnUlozANovaOperace);
    else if (EditCisZam->Focused()) {
        // An empty number takes the proposal; a typed one always wins.
        if (navrh_ && Trim(EditCisZam->Text()).empty())
            EditCisZam->Text = std::to_string(zamestnanci_[*navrh_].Cislo);
        // The employee number is not checked yet; UlozPrirazeni does that when the quantity is
        // confirmed.
        RxCalcEditHeKusy->SetFocus();
    }
}

// Opens the breakdown for the employee selected in the list, whatever number stands in the
// employee edit, and only for this form's period.
void TPlanovani::BitBtnPrehledPraceClick(TObject*) {
    TListItem* vybrany = ListViewZam->Selected();
    if (!vybrany) {
        helios->ShowError("Vyberte zaměstnance.");
        return;
    }
    // The row's caption is the employee number, while the browse filters on the ID, hence the
    // lookup.
    const int cislo = StrToIntDef(Trim(vybrany->Caption()), 0);
    query = helios->OpenSQL(Format("select ID from tabCisZam where cislo=%d", {cislo}));
    // An employee who cannot be found gives ID 0, and the browse is then filtered on that.
    const int id = query->Eof() ? 0 : query->GetFieldValue(0).AsInteger();
    helios->OpenBrowseFiltered(plgCisloPrehledu(*helios, bRozpis),
                               Format("hvw_Rozpis.IDZam=%d and hvw_Rozpis.IDObdobi=%d", {id, IDObdobi}));
    // Plan items can be edited and deleted in the breakdown, so the loads are read anew. The
    // inputs are cleared because live pieces computed earlier may no longer hold.
    NactiZamestnance();
    VycistiVstupy();
}

// Brings the plan in line with the work reported, for this period and up to four before it. The
// first statement corrects existing plan items, the second adds items for work nobody planned.
// Declining the question changes nothing.
void TPlanovani::BitBtnSmazaniNeodvedenehoPlanuClick(TObject*) {
    if (!helios->AskQuestion(
            "Provést smazání neodvedeného plánu a aktualizaci plánu pro dané období a 4 předchozí období?", -1))
        return;
    // The current period and the four before it; both statements work on this same set.
    const std::string datumDo = plgDatumSQL(ObdobiDO);
    // Takes the five latest periods ending no later than this one; with monthly periods and a form
    // opened for May, that is January to May. TOP is also what permits ORDER BY inside a derived
    // table.
    const std::string obdobi = Format(
        "(select top 5 OP2.ID, OP2.DatumOd, OP2.DatumDo\r"
        "                 from QTabObdobiPlanu OP2\r"
        "                 where OP2.DatumDo<=%s\r"
        "                 order by OP2.DatumDo desc)",
        {datumDo});

    // The planned quantity moves to PuvMnozstvi once and is replaced by the pieces reported within
    // the period. Planned 10 and reported 7 gives PuvMnozstvi 10 and mnozstvi 7; if a later run
    // finds 8 reported, mnozstvi becomes 8 and PuvMnozstvi stays 10. Both assignments see the row
    // as it was before the update, so their order does not matter. An item without reported work
    // stays in the table with quantity 0.
    helios->ExecSQL(
        "update PP\r"
        "       set PuvMnozstvi=case when PP.PuvMnozstvi is null then PP.Mnozstvi\r"
        "                                                             else PP.PuvMnozstvi\r"
        "                           end,\r"
        "       mnozstvi=(select isnull(sum(PMZ.kusy_odv),0.0) from TabPrikazMzdyAZmetky PMZ\r"
        "                               where PMZ.IDPrikaz=PP.IDPrikaz and PMZ.DokladPrPostup=PP.Doklad and "
        "PMZ.AltPrPostup=PP.Alt\r"
        "                               and PMZ.Stav=1 and PMZ.Zamestnanec=PP.IDZam and PMZ.datum between "
        "OP.DatumOd and OP.DatumDo)\r"
        "       from QTabPlanPrace PP\r"
        "       inner join " +
        obdobi + " OP on OP.ID=PP.IDObdobi");

    // Adds one item per period, employee and operation with reported pieces but no plan item; NOT
    // EXISTS keeps a repeated run from adding it twice. PuvMnozstvi is 0 because nothing was
    // planned, and since it is not null, later runs of the update leave it at 0.
    helios->ExecSQL(
        "insert into QTabPlanPrace (IDObdobi,IDZam,IDPrikaz,Doklad,Alt,Mnozstvi,PuvMnozstvi)\r"
        " select OP.ID,PMZ.Zamestnanec,PMZ.IDPrikaz,PMZ.DokladPrPostup,PMZ.AltPrPostup,\r"
        "        isnull(sum(PMZ.kusy_odv),0.0) --mnozstvi\r"
        "        ,0\r"
        "   from TabPrikazMzdyAZmetky PMZ\r"
        "   inner join " +
        obdobi +
        " OP on PMZ.datum between OP.DatumOd and OP.DatumDo\r"
        "   where PMZ.Stav=1 and PMZ.Zamestnanec is not null\r"
        "   group by OP.ID, PMZ.Zamestnanec,PMZ.IDPrikaz,PMZ.DokladPrPostup,PMZ.AltPrPostup\r"
        "   having not exists (select * from QTabPlanPrace PP2\r"
        "                       where PP2.IDObdobi=OP.ID and PP2.IDZam=PMZ.Zamestnanec and PP2.IDPrikaz=PMZ.IDPrikaz "
        "and PP2.Doklad=PMZ.DokladPrPostup and PP2.Alt=PMZ.AltPrPostup)");

    // Loads and live pieces both derive from the quantities just rewritten, so the list is
    // reloaded and the loaded operation is dropped.
    NactiZamestnance();
    VycistiVstupy();
}

}  // namespace plg
