// The cost centre typed and shown in one combo.

#include "bindings/NapojZvlastni.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "bindings/NapojZvlastniPomoc.h"
#include "bindings/PomFunk.h"

namespace plg {

using namespace napoj;

TObjectStromAllIn1::TObjectStromAllIn1(HeliosPtr aHelios, ui::TCustomForm* aForm, int aBrowse,
                                       const std::string& aWhereSys, const std::string& aTitulekPrenos,
                                       ui::TControl* aComboXY, TLocalField* aField, TGetWhereSys aGetWhereSys,
                                       TGetTitulekPrenos aGetTitulekPrenos)
    : TObjNapoj(std::move(aHelios), true, aForm, "TabStrom", aBrowse, {}, aWhereSys, aTitulekPrenos,
                std::move(aGetWhereSys), std::move(aGetTitulekPrenos), aField),
      ComboXY(TComboContrN::Create(this, aComboXY)) {
    if (!ComboXY) throw Error("The cost-centre binding needs its combo");
    ComboXY->SetOnChange([this](ui::TObject*) { fieldID->clear(true); });
    ComboXY->SetOnExit([this](ui::TObject*) { ComboExit(); });
    ComboXY->SetOnButtonClick([this](ui::TObject*) { ComboButton(); });
    PopisekZHostu(aComboXY, HlavniTabulka);
    update(false);
}

TObjectStromAllIn1::~TObjectStromAllIn1() { ComboXY.reset(); }

bool TObjectStromAllIn1::VstupJeCislo() const {
    const std::string s = ComboXY->Text() + " ";
    return s[0] >= '0' && s[0] <= '9';
}

bool TObjectStromAllIn1::PozorNaBlokovani(const std::string& Cislo, TComboContrN* CurControl) {
    const TZamerOvladac zamer = [CurControl] {
        if (CurControl && CurControl->CanFocus()) CurControl->SetFocus();
    };
    return ZkontrolujPolozku(*Helios, "TabStrom", Format("X.Cislo=%s", {SqlNStr(Cislo)}), true, zamer,
                             Helios->GetPeriodID()) == 2;
}

void TObjectStromAllIn1::napln(bool sFiltrem) {
    const bool filtr = sFiltrem && !IsRO();
    if (fieldID->isNull()) {
        ComboXY->SetTextQuietly("");
        return;
    }
    HeQueryPtr q =
        Helios->OpenSQL(Format("SELECT Cislo,Nazev FROM TabStrom WHERE cislo=%s %s",
                               {SqlNStr(fieldID->GetAsString()), filtr ? PrivesekSFiltrem() : PrivesekBezFiltru()}));
    if (q->Eof()) {
        ComboXY->SetTextQuietly("");
        fieldID->clear(true);
        return;
    }
    const std::string cislo = q->GetFieldValue(0).AsString();
    const std::string nazev = q->GetFieldValue(1).AsString();
    const std::string text =
        Trim(nazev).empty() ? Format("%0:s", {cislo, nazev}) : Format("%1:s (%0:s)", {cislo, nazev});
    ComboXY->SetTextQuietly(text);
    ComboXY->SetHint(text);
}

void TObjectStromAllIn1::update(bool WithProcZmena) {
    TObjNapoj::update(WithProcZmena);
    ComboJeRO(ComboXY.get());
}

bool TObjectStromAllIn1::IsRO() { return ComboJeRO(ComboXY.get()); }

bool TObjectStromAllIn1::dataOK() {
    if (!fieldID->isNull() || ComboXY->Text().empty()) return true;
    focusOrReset(ComboXY.get());
    return false;
}

void TObjectStromAllIn1::nextControl() { FocusNextAfter(ComboXY->Control()); }

void TObjectStromAllIn1::ComboExit() {
    const std::string text = ComboXY->Text();
    if (text.empty() || !fieldID->isNull()) return;
    const std::string podminka = PrivesekSFiltrem();
    const bool cislem = VstupJeCislo();
    // What fails as a number is tried as a name, and the other way round.
    HeQueryPtr q = Helios->OpenSQL(
        DotazHledani("Cislo", "TabStrom", cislem ? "Cislo" : "Nazev", text, text, TZarovnani::zrNic, podminka));
    if (q->RecordCount() != 1)
        q = Helios->OpenSQL(
            DotazHledani("Cislo", "TabStrom", cislem ? "Nazev" : "Cislo", text, text, TZarovnani::zrNic, podminka));
    if (q->RecordCount() == 1) {
        const std::string cislo = q->GetFieldValue(0).AsString();
        if (!PozorNaBlokovani(cislo, ComboXY.get())) {
            fieldID->SetAsString(cislo);
            PosunFokusPoHledani(ComboXY->Control());
        }
        return;
    }
    if (!ValidaceVynechana()) ComboButton();
}

void TObjectStromAllIn1::ComboButton() {
    // By name the number comes back as the return value, by number as the search value.
    const bool podleJmena = fieldID->isNull() && !VstupJeCislo();
    SelectFromBrowseArgs a =
        podleJmena ? Vyber(browse, "Nazev", "Cislo", Variant(ComboXY->Text()), Variant::Null(), SlozenaPodminka(),
                           Titulek(), ComboJeRO(ComboXY.get()), 1)
                   : Vyber(browse, "cislo", "", Variant(fieldID->isNull() ? ComboXY->Text() : fieldID->GetAsString()),
                           Variant::Null(), SlozenaPodminka(), Titulek(), ComboJeRO(ComboXY.get()), 1);
    if (Helios->SelectFromBrowse(a)) {
        const std::string cislo = podleJmena ? a.ReturnValue.AsString() : a.SearchValue.AsString();
        if (!PozorNaBlokovani(cislo, ComboXY.get())) {
            fieldID->SetAsString(cislo);
            nextControl();
            return;
        }
    }
    focusOrReset(ComboXY.get());
}

// ---- its entries of the catalogue ----

void TNapoj::napoj_StromAllIn1DB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                 const std::string& titulekPrenos, ui::TControl* ComboXY, const std::string& field_Name,
                                 ui::TDataSource* DataSource, TProcZmena procZmena, TGetWhereSys GetWhereSys,
                                 TGetTitulekPrenos GetTitulekPrenos) {
    Add(new TObjectStromAllIn1(Helios, form, browse, whereSys, titulekPrenos, ComboXY,
                               new TLocalField(field_Name, DataSource, std::move(procZmena)), std::move(GetWhereSys),
                               std::move(GetTitulekPrenos)));
}

void TNapoj::napoj_StromAllIn1Fr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                 const std::string& titulekPrenos, ui::TControl* ComboXY, TLocalField* fieldID,
                                 TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos) {
    Add(new TObjectStromAllIn1(Helios, form, browse, whereSys, titulekPrenos, ComboXY, fieldID, std::move(GetWhereSys),
                               std::move(GetTitulekPrenos)));
}

}  // namespace plg
