// An operation of a planned order.

#include "bindings/NapojZvlastni.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "bindings/NapojZvlastniPomoc.h"
#include "bindings/PomFunk.h"

namespace plg {

using namespace napoj;

// TComboContrN::Create and TEditContrN::Create return null for a null control, so a form may leave
// out the operation combo or the name edit. The bound value is the document number; the planned
// order's ID is kept beside it in FIDPrikaz.
TObjectPlanPrPostup::TObjectPlanPrPostup(HeliosPtr aHelios, ui::TCustomForm* aForm, int aBrowse,
                                         TGetWhereSys aDoplnujiciUQWhereSys, const std::string& aWhereSys,
                                         const std::string& aTitulekPrenos, ui::TControl* aComboDoklad,
                                         ui::TControl* aComboOperace, ui::TControl* aEditNazev,
                                         TLocalField* aFieldDoklad, TGetWhereSys aGetWhereSys,
                                         TGetTitulekPrenos aGetTitulekPrenos)
    : TObjNapoj(std::move(aHelios), true, aForm, "TabPlanPrPostup", aBrowse, std::move(aDoplnujiciUQWhereSys),
                aWhereSys, aTitulekPrenos, std::move(aGetWhereSys), std::move(aGetTitulekPrenos), aFieldDoklad),
      ComboDoklad(TComboContrN::Create(this, aComboDoklad)),
      ComboOperace(TComboContrN::Create(this, aComboOperace)),
      EditNazev(TEditContrN::Create(this, aEditNazev)) {
    // DokladExit, DokladButton and the last branch of nextControl use this combo without a null
    // test, so construction stops here if it is missing.
    if (!ComboDoklad) throw Error("The planned-operation binding needs its document combo");
    // The combo passes itself as sender, which tells DokladChange that the user is typing and that
    // the document text must stay.
    ComboDoklad->SetOnChange([this](ui::TObject*) { DokladChange(ComboDoklad.get()); });
    ComboDoklad->SetOnExit([this](ui::TObject*) { DokladExit(); });
    ComboDoklad->SetOnButtonClick([this](ui::TObject*) { DokladButton(); });
    if (ComboOperace) {
        ComboOperace->SetOnChange([this](ui::TObject*) { OperaceChange(); });
        ComboOperace->SetOnExit([this](ui::TObject*) { OperaceExit(); });
        ComboOperace->SetOnButtonClick([this](ui::TObject*) { OperaceButton(); });
    }
    if (EditNazev) {
        SetControlReadOnly(aEditNazev, true);
        EditNazev->SetTabStop(false);
    }
    for (ui::TControl* c : {aComboDoklad, aComboOperace, aEditNazev}) PopisekZHostu(c, HlavniTabulka);
    // Runs last because this class's update goes through the combo wrappers, which have to exist
    // by then.
    update(false);
}

// The wrappers point back to this binding and their handlers capture it, so they are released
// while the base part, with fieldID, still exists.
TObjectPlanPrPostup::~TObjectPlanPrPostup() {
    ComboDoklad.reset();
    ComboOperace.reset();
    EditNazev.reset();
}

// Drops the resolved operation once the document text changes. With document 120 loaded, typing
// 121 blanks the operation and the name and clears fieldID, while 121 stays for DokladExit to look
// up. A null sender, as napln passes, empties the document combo as well.
void TObjectPlanPrPostup::DokladChange(TComboContrN* sender) {
    if (!sender) Nastav(ComboDoklad, "");
    Nastav(ComboOperace, "");
    if (EditNazev) EditNazev->SetText("");
    fieldID->clear(true);
}

// The mirror of DokladChange: a typed operation may belong to another document, so the old number
// goes and the operation text alone drives the next search.
void TObjectPlanPrPostup::OperaceChange() {
    Nastav(ComboDoklad, "");
    if (EditNazev) EditNazev->SetText("");
    fieldID->clear(true);
}

void TObjectPlanPrPostup::napln(bool sFiltrem) {
    // A binding whose combos are all read-only shows its stored row even when the filter would
    // exclude it.
    const bool filtr = sFiltrem && !IsRO();
    if (fieldID->isNull()) {
        DokladChange(nullptr);
        return;
    }
    HeQueryPtr q = Helios->OpenSQL(
        Format("SELECT Doklad, Operace, Nazev FROM TabPlanPrPostup WHERE Doklad=%s %s",
               {IntToStr(CeleCislo(fieldID->GetAsVariant())), filtr ? PrivesekSFiltrem() : PrivesekBezFiltru()}));
    // A document that is gone, or is cut off by the filter, also clears fieldID through
    // DokladChange, so a refill can change the bound value and not just the display.
    if (q->Eof()) {
        DokladChange(nullptr);
        return;
    }
    Nastav(ComboDoklad, q->GetFieldValue(0).AsString());
    Nastav(ComboOperace, q->GetFieldValue(1).AsString());
    if (EditNazev) EditNazev->SetText(q->GetFieldValue(2).AsString());
}

// FIDPrikaz is stored before the key is set, so whatever reacts to the new key and calls getData
// gets the matching planned order.
void TObjectPlanPrPostup::Vezmi(int doklad, int idPlanPrikaz) {
    FIDPrikaz = idPlanPrikaz;
    fieldID->PriNextSETOffOpti();
    fieldID->SetAsInteger(doklad);
}

void TObjectPlanPrPostup::update(bool WithProcZmena) {
    TObjNapoj::update(WithProcZmena);
    IsRO();
}

// One editable combo is enough to make the binding editable; an absent combo has no say. Without
// an operation combo the document combo decides alone.
bool TObjectPlanPrPostup::IsRO() {
    bool ro = true;
    for (auto* c : {ComboDoklad.get(), ComboOperace.get()})
        if (c && !ComboJeRO(c)) ro = false;
    return ro;
}

// A null key is acceptable while nothing is typed. Text left beside a null key was never resolved,
// so the focus goes to that combo and the result is false.
bool TObjectPlanPrPostup::dataOK() {
    if (!fieldID->isNull()) return true;
    if (!Text(ComboDoklad).empty()) {
        focusOrReset(ComboDoklad.get());
        return false;
    }
    // Blanks alone do not count as an entry, the same rule as in OperaceExit.
    if (!Trim(Text(ComboOperace)).empty()) {
        focusOrReset(ComboOperace.get());
        return false;
    }
    return true;
}

// Leaves the whole group by starting from its last control that still exists: name, then
// operation, then document. Control() turns null when a control is destroyed, hence the double
// tests.
void TObjectPlanPrPostup::nextControl() {
    if (EditNazev && EditNazev->Control())
        FocusNextAfter(EditNazev->Control());
    else if (ComboOperace && ComboOperace->Control())
        FocusNextAfter(ComboOperace->Control());
    else
        FocusNextAfter(ComboDoklad->Control());
}

// Clearing the key leaves FIDPrikaz as it was, so the key is tested first and an old planned order
// is not returned; 0 means none.
Variant TObjectPlanPrPostup::getData(int) {
    return !fieldID->isNull() && fieldID->GetAsInteger() > 0 ? Variant(FIDPrikaz) : Variant(0);
}

namespace {

int Nebo0(const Variant& v) { return v.IsNullOrEmpty() ? 0 : CeleCislo(v); }

}  // namespace

// A key that is already set means the text is resolved, so tabbing through the combo runs no
// query.
void TObjectPlanPrPostup::DokladExit() {
    if (!fieldID->isNull()) return;
    const std::string zarovnano = Zarovnej(TZarovnani::zrNumber, ComboDoklad->Text());
    // An audible change would run DokladChange and blank the operation just because the number was
    // realigned.
    ComboDoklad->SetTextQuietly(zarovnano);
    if (zarovnano.empty()) return;
    HeQueryPtr q = Helios->OpenSQL(DotazHledani("Doklad,IDPlanPrikaz", "TabPlanPrPostup", "Doklad", zarovnano,
                                                zarovnano, TZarovnani::zrNic, PrivesekSFiltrem()));
    // Exactly one match is taken at once. No match or several leave the choice to the browse,
    // unless validation is being skipped.
    if (q->RecordCount() == 1) {
        Vezmi(Nebo0(q->GetFieldValue(0)), Nebo0(q->GetFieldValue(1)));
        PosunFokusPoHledani(ComboDoklad->Control());
        return;
    }
    if (!ValidaceVynechana()) DokladButton();
}

void TObjectPlanPrPostup::OperaceExit() {
    if (!fieldID->isNull()) return;
    const std::string napsano = ComboOperace->Text();
    const std::string zarovnano = Zarovnej(TZarovnani::zrOperace, napsano);
    ComboOperace->SetTextQuietly(zarovnano);
    if (Trim(zarovnano).empty()) return;
    HeQueryPtr q = Helios->OpenSQL(DotazHledani("Doklad,IDPlanPrikaz", "TabPlanPrPostup", "Operace", zarovnano,
                                                Trim(napsano), TZarovnani::zrOperace, PrivesekSFiltrem()));
    if (q->RecordCount() == 1) {
        Vezmi(Nebo0(q->GetFieldValue(0)), Nebo0(q->GetFieldValue(1)));
        PosunFokusPoHledani(ComboOperace->Control());
        return;
    }
    // Puts back what the user typed, so that OperaceButton remembers that text, not the aligned
    // one, and can restore it if the browse is cancelled.
    ComboOperace->SetTextQuietly(napsano);
    if (!ValidaceVynechana()) OperaceButton();
}

void TObjectPlanPrPostup::DokladButton() {
    if (fieldID->isNull()) ComboDoklad->SetTextQuietly(Zarovnej(TZarovnani::zrNumber, ComboDoklad->Text()));
    // The search column brings back the document number and the return column the planned order's
    // ID, the two values Vezmi needs.
    SelectFromBrowseArgs a = Vyber(browse, "Doklad", "IDPlanPrikaz", Variant(ComboDoklad->Text()), Variant::Null(),
                                   SlozenaPodminka(), Titulek(), ComboJeRO(ComboDoklad.get()), selectMode());
    if (!Helios->SelectFromBrowse(a)) {
        focusOrReset(ComboDoklad.get());
        return;
    }
    Vezmi(Nebo0(a.SearchValue), Nebo0(a.ReturnValue));
    nextControl();
}

void TObjectPlanPrPostup::OperaceButton() {
    const std::string puvodni = ComboOperace->Text();
    if (fieldID->isNull()) ComboOperace->SetTextQuietly(Zarovnej(TZarovnani::zrOperace, puvodni));
    SelectFromBrowseArgs a = Vyber(browse, "Operace", "ID", Variant(ComboOperace->Text()), Variant::Null(),
                                   SlozenaPodminka(), Titulek(), ComboJeRO(ComboOperace.get()), 1);
    if (!Helios->SelectFromBrowse(a)) {
        ComboOperace->SetTextQuietly(puvodni);
        focusOrReset(ComboOperace.get());
        return;
    }
    // The browse lists planned operations: their own row gives the document and the planned order.
    HeQueryPtr q = Helios->OpenSQL("SELECT Doklad, IDPlanPrikaz FROM TabPlanPrPostup WHERE ID=" +
                                   IntToStr(CeleCislo(a.ReturnValue)));
    // If the picked row can no longer be read, the binding takes nothing over and the focus goes
    // back to the combo.
    if (q->Eof()) {
        focusOrReset(ComboOperace.get());
        return;
    }
    Vezmi(Nebo0(q->GetFieldValue(0)), Nebo0(q->GetFieldValue(1)));
    nextControl();
}

// ---- its entries of the catalogue ----

void TNapoj::napoj_PlanPrPostupDB(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                                  const std::string& whereSys, const std::string& titulekPrenos,
                                  ui::TControl* ComboDoklad, ui::TControl* ComboOperace, ui::TControl* EditNazev,
                                  const std::string& field_NameDoklad, ui::TDataSource* DataSource,
                                  TProcZmena procZmena, TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos) {
    Add(new TObjectPlanPrPostup(Helios, form, browse, std::move(DoplnujiciUQWhereSys), whereSys, titulekPrenos,
                                ComboDoklad, ComboOperace, EditNazev,
                                new TLocalField(field_NameDoklad, DataSource, std::move(procZmena)),
                                std::move(GetWhereSys), std::move(GetTitulekPrenos)));
}

// Unlike the DB entry, this one takes a value the caller has already made and passes empty
// callbacks for the condition and the title.
void TNapoj::napoj_PlanPrPostupFr(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                                  const std::string& whereSys, const std::string& titulekPrenos,
                                  ui::TControl* ComboDoklad, ui::TControl* ComboOperace, ui::TControl* EditNazev,
                                  TLocalField* fieldIDDoklad) {
    Add(new TObjectPlanPrPostup(Helios, form, browse, std::move(DoplnujiciUQWhereSys), whereSys, titulekPrenos,
                                ComboDoklad, ComboOperace, EditNazev, fieldIDDoklad, {}, {}));
}

}  // namespace plg
