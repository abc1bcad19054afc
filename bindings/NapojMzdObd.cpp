// The payroll period as month and year.

#include "bindings/NapojZvlastni.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "bindings/NapojZvlastniPomoc.h"
#include "bindings/PomFunk.h"

namespace plg {

using namespace napoj;

TObjectMzdObd::TObjectMzdObd(HeliosPtr aHelios, ui::TCustomForm* aForm, int aBrowse, const std::string& aWhereSys,
                             const std::string& aTitulekPrenos, ui::TControl* aComboMesic_Rok, TLocalField* aField,
                             TGetWhereSys aGetWhereSys, TGetTitulekPrenos aGetTitulekPrenos)
    : TObjNapoj(std::move(aHelios), true, aForm, "TabMzdObd", aBrowse, {}, aWhereSys, aTitulekPrenos,
                std::move(aGetWhereSys), std::move(aGetTitulekPrenos), aField),
      ComboMR(TComboContrN::Create(this, aComboMesic_Rok)) {
    if (!ComboMR) throw Error("The payroll-period binding needs its combo");
    ComboMR->EditMask = kMaska;
    ComboMR->SetOnChange([this](ui::TObject*) { fieldID->clear(true); });
    ComboMR->SetOnExit([this](ui::TObject*) { ComboExit(); });
    ComboMR->SetOnButtonClick([this](ui::TObject*) { ComboButton(); });
    update(false);
}

TObjectMzdObd::~TObjectMzdObd() { ComboMR.reset(); }

TObjectMzdObd::TMesicRok TObjectMzdObd::Precti(const std::string& text) {
    TMesicRok v;
    const size_t lomitko = text.find('\\');
    if (lomitko == std::string::npos) {
        v.Mesic = Trim(text);
    } else {
        v.Mesic = Trim(text.substr(0, lomitko));
        v.Rok = Trim(text.substr(lomitko + 1));
    }
    TextToIntDef(v.Mesic, v.M, "1");
    TextToIntDef(v.Rok, v.R, "1951");
    if (v.R >= 0 && v.R <= 50)
        v.R += 2000;
    else if (v.R >= 51 && v.R <= 99)
        v.R += 1900;
    return v;
}

void TObjectMzdObd::napln(bool sFiltrem) {
    const bool filtr = sFiltrem && !IsRO();
    if (fieldID->isNull()) {
        ComboMR->SetTextQuietly("");
        return;
    }
    HeQueryPtr q =
        Helios->OpenSQL(Format("SELECT Mesic,Rok FROM TabMzdObd WHERE IdObdobi=%d %s",
                               {CeleCislo(fieldID->GetAsVariant()), filtr ? PrivesekSFiltrem() : PrivesekBezFiltru()}));
    if (q->Eof()) {
        ComboMR->SetTextQuietly("");
        fieldID->clear(true);
        return;
    }
    ComboMR->SetTextQuietly(Trim(q->GetFieldValue(0).AsString()) + " \\ " + Trim(q->GetFieldValue(1).AsString()));
}

void TObjectMzdObd::update(bool WithProcZmena) {
    TObjNapoj::update(WithProcZmena);
    ComboJeRO(ComboMR.get());
}

bool TObjectMzdObd::IsRO() { return ComboJeRO(ComboMR.get()); }

bool TObjectMzdObd::dataOK() {
    const TMesicRok v = Precti(ComboMR->Text());
    if (!fieldID->isNull() || (v.Mesic.empty() && v.Rok.empty())) return true;
    focusOrReset(ComboMR.get());
    return false;
}

void TObjectMzdObd::nextControl() { FocusNextAfter(ComboMR->Control()); }

void TObjectMzdObd::ComboExit() {
    const TMesicRok v = Precti(ComboMR->Text());
    if ((v.Mesic.empty() && v.Rok.empty()) || !fieldID->isNull()) return;
    HeQueryPtr q = Helios->OpenSQL(
        Format("SELECT TOP 2 IdObdobi FROM TabMzdObd WHERE Mesic=%d AND Rok=%d %s", {v.M, v.R, PrivesekSFiltrem()}));
    if (q->RecordCount() == 1) {
        fieldID->SetAsInteger(q->GetFieldValue(0).AsInteger());
        PosunFokusPoHledani(ComboMR->Control());
        return;
    }
    if (!ValidaceVynechana()) ComboButton();
}

void TObjectMzdObd::ComboButton() {
    const TMesicRok v = Precti(ComboMR->Text());
    SelectFromBrowseArgs a = Vyber(browse, "Mesic", "Rok", Variant(v.M), Variant(v.R), SlozenaPodminka(), Titulek(),
                                   ComboJeRO(ComboMR.get()), 2);
    if (!Helios->SelectFromBrowse(a)) {
        focusOrReset(ComboMR.get());
        return;
    }
    HeQueryPtr q = Helios->OpenSQL("SELECT IdObdobi FROM TabMzdObd WHERE Rok=" + IntToStr(CeleCislo(a.ReturnValue)) +
                                   " AND Mesic=" + IntToStr(CeleCislo(a.SearchValue)));
    fieldID->SetAsInteger(q->Eof() ? 0 : q->GetFieldValue(0).AsInteger());
    nextControl();
}

// ---- its entries of the catalogue ----

void TNapoj::napoj_MzdObdDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                            const std::string& titulekPrenos, ui::TControl* ComboMesic_Rok,
                            const std::string& field_Name, ui::TDataSource* DataSource, TProcZmena procZmena,
                            TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos) {
    Add(new TObjectMzdObd(Helios, form, browse, whereSys, titulekPrenos, ComboMesic_Rok,
                          new TLocalField(field_Name, DataSource, std::move(procZmena)), std::move(GetWhereSys),
                          std::move(GetTitulekPrenos)));
}

void TNapoj::napoj_MzdObdFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                            const std::string& titulekPrenos, ui::TControl* ComboMesic_Rok, TLocalField* fieldID,
                            TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos) {
    Add(new TObjectMzdObd(Helios, form, browse, whereSys, titulekPrenos, ComboMesic_Rok, fieldID,
                          std::move(GetWhereSys), std::move(GetTitulekPrenos)));
}

}  // namespace plg
