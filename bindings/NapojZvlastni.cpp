#include "bindings/NapojZvlastni.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "bindings/PomFunk.h"

namespace plg {

namespace {

// An ID from the host goes into SQL as an integer or not at all.
int CeleCislo(const Variant& v) {
    if (v.IsNumeric()) return v.AsInteger();
    int32_t id = 0;
    if (!TryStrToInt(Trim(v.AsString()), id)) throw ConvertError("'" + v.AsString() + "' is not a valid integer value");
    return id;
}

void Nastav(const std::unique_ptr<TComboContrN>& c, const std::string& text) {
    if (c) c->SetTextQuietly(text);
}

std::string Text(const std::unique_ptr<TComboContrN>& c) { return c ? c->Text() : std::string(); }

}  // namespace

// ---- TSledovanaKomponenta ----

class TSledovanaKomponenta::THlidac : public ui::TComponent {
public:
    explicit THlidac(TSledovanaKomponenta& owner) : ui::TComponent(nullptr), owner_(owner) {}

protected:
    void Notification(ui::TComponent* component) override {
        ui::TComponent::Notification(component);
        if (component == owner_.FKomponenta) owner_.FKomponenta = nullptr;
    }

private:
    TSledovanaKomponenta& owner_;
};

TSledovanaKomponenta::~TSledovanaKomponenta() = default;

void TSledovanaKomponenta::Set(ui::TComponent* component) {
    FKomponenta = component;
    FHlidac = std::make_unique<THlidac>(*this);
    if (component) FHlidac->FreeNotification(component);
}

// ---- TObjectFloat ----

TObjectFloat::TObjectFloat(HeliosPtr aHelios, ui::TCustomForm* aForm, ui::TControl* aCislo, TLocalField* aField)
    : TObjNapoj(std::move(aHelios), false, aForm, "", 0, {}, "", "", {}, {}, aField),
      Cislo(TCalcContrN::Create(this, aCislo)) {
    if (Cislo) Cislo->SetOnExit([this](ui::TObject*) { fieldID->SetAsFloat(Cislo->Value()); });
    update(false);
}

TObjectFloat::~TObjectFloat() { Cislo.reset(); }

void TObjectFloat::napln(bool) {
    if (Cislo) Cislo->SetValueQuietly(fieldID->GetAsFloat());
}

void TObjectFloat::update(bool WithProcZmena) {
    TObjNapoj::update(WithProcZmena);
    if (Cislo) Cislo->SetColor(IsRO() ? ui::clBtnFace : ui::clWindow);
}

bool TObjectFloat::IsRO() { return fieldID->isRO() || !Cislo || Cislo->ReadOnly(); }

// ---- TObjectStromAllIn1 ----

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

// ---- TObjectMzdObd ----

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

// ---- TObjectPrPostup ----

namespace {

std::string BezNaslednikaOdchylky(const std::string& whereSys) {
    return Trim(whereSys).empty() ? std::string("TabPrPostup.IDOdchylkyDo IS NULL")
                                  : "(" + whereSys + ") AND TabPrPostup.IDOdchylkyDo IS NULL";
}

}  // namespace

TObjectPrPostup::TObjectPrPostup(HeliosPtr aHelios, ui::TCustomForm* aForm, int aBrowse,
                                 TGetWhereSys aDoplnujiciUQWhereSys, const std::string& aWhereSys,
                                 const std::string& aTitulekPrenos, ui::TControl* aComboDoklad,
                                 ui::TControl* aComboOperace, ui::TControl* aComboAlt, ui::TControl* aEditNazev,
                                 TLocalField* aFieldDoklad, TLocalField* aFieldAlt, TGetWhereSys aGetWhereSys,
                                 TGetTitulekPrenos aGetTitulekPrenos)
    : TObjNapoj(std::move(aHelios), true, aForm, "TabPrPostup", aBrowse, std::move(aDoplnujiciUQWhereSys),
                BezNaslednikaOdchylky(aWhereSys), aTitulekPrenos, std::move(aGetWhereSys), std::move(aGetTitulekPrenos),
                aFieldDoklad),
      fieldAlt(aFieldAlt),
      ComboDoklad(TComboContrN::Create(this, aComboDoklad)),
      ComboOperace(TComboContrN::Create(this, aComboOperace)),
      ComboAlt(TComboContrN::Create(this, aComboAlt)),
      EditNazev(TEditContrN::Create(this, aEditNazev)) {
    if (!ComboDoklad || !ComboAlt || !fieldAlt)
        throw Error("The operation binding needs its document and alternative combos and values");
    ComboDoklad->SetOnChange([this](ui::TObject*) { DokladChange(ComboDoklad.get()); });
    ComboDoklad->SetOnExit([this](ui::TObject*) { DokladExit(); });
    ComboDoklad->SetOnButtonClick([this](ui::TObject*) { DokladButton(ComboDoklad.get()); });
    if (ComboOperace) {
        ComboOperace->SetOnChange([this](ui::TObject*) { OperaceChange(); });
        ComboOperace->SetOnExit([this](ui::TObject*) { OperaceExit(); });
        ComboOperace->SetOnButtonClick([this](ui::TObject*) { OperaceButton(); });
    }
    ComboAlt->SetOnChange([this](ui::TObject*) { AltChange(); });
    ComboAlt->SetOnExit([this](ui::TObject*) { AltExit(); });
    ComboAlt->SetOnButtonClick([this](ui::TObject*) { DokladButton(ComboAlt.get()); });
    if (EditNazev) {
        SetControlReadOnly(aEditNazev, true);
        EditNazev->SetTabStop(false);
    }
    for (ui::TControl* c : {aComboDoklad, aComboOperace, aComboAlt, aEditNazev}) PopisekZHostu(c, HlavniTabulka);
    update(false);
}

TObjectPrPostup::~TObjectPrPostup() {
    ComboDoklad.reset();
    ComboOperace.reset();
    ComboAlt.reset();
    EditNazev.reset();
    UvolniHodnotu(fieldAlt);
}

void TObjectPrPostup::DokladChange(TComboContrN* sender) {
    if (!sender) Nastav(ComboDoklad, "");
    Nastav(ComboOperace, "");
    Nastav(ComboAlt, "");
    if (EditNazev) EditNazev->SetText("");
    fieldAlt->clear(true);
    fieldID->clear(true);
}

void TObjectPrPostup::OperaceChange() {
    Nastav(ComboDoklad, "");
    Nastav(ComboAlt, "");
    if (EditNazev) EditNazev->SetText("");
    fieldAlt->clear(true);
    fieldID->clear(true);
}

void TObjectPrPostup::AltChange() {
    if (EditNazev) EditNazev->SetText("");
    fieldAlt->clear(true);
    fieldID->clear(true);
}

void TObjectPrPostup::napln(bool sFiltrem) {
    const bool filtr = sFiltrem && !IsRO();
    if (fieldID->isNull()) {
        DokladChange(nullptr);
        return;
    }
    HeQueryPtr q = Helios->OpenSQL(
        Format("SELECT Doklad, Operace, Alt, Nazev FROM TabPrPostup WHERE TabPrPostup.IDOdchylkyDo IS NULL AND "
               "Doklad=%s AND Alt=%s %s",
               {IntToStr(CeleCislo(fieldID->GetAsVariant())), SqlNStr(fieldAlt->GetAsString()),
                filtr ? PrivesekSFiltrem() : PrivesekBezFiltru()}));
    if (q->Eof()) {
        DokladChange(nullptr);
        return;
    }
    Nastav(ComboDoklad, q->GetFieldValue(0).AsString());
    Nastav(ComboOperace, q->GetFieldValue(1).AsString());
    Nastav(ComboAlt, q->GetFieldValue(2).AsString());
    if (EditNazev) EditNazev->SetText(q->GetFieldValue(3).AsString());
}

void TObjectPrPostup::Vezmi(IHeQuery& q) {
    const Variant prikaz = q.GetFieldValue(2);
    FIDPrikaz = prikaz.IsNullOrEmpty() ? 0 : CeleCislo(prikaz);
    fieldAlt->SetAsString(q.GetFieldValue(1).AsString());
    // Another alternative of the same document is written too, so the displays refill.
    fieldID->PriNextSETOffOpti();
    const Variant doklad = q.GetFieldValue(0);
    fieldID->SetAsInteger(doklad.IsNullOrEmpty() ? 0 : CeleCislo(doklad));
}

void TObjectPrPostup::update(bool WithProcZmena) {
    TObjNapoj::update(WithProcZmena);
    fieldAlt->updateData(false);
    IsRO();
}

bool TObjectPrPostup::IsRO() {
    bool ro = true;
    for (auto* c : {ComboDoklad.get(), ComboOperace.get(), ComboAlt.get()})
        if (c && !ComboJeRO(c)) ro = false;
    return ro;
}

bool TObjectPrPostup::dataOK() {
    if (!fieldID->isNull() && !fieldAlt->isNull()) return true;
    bool ok = true;
    if (!Text(ComboDoklad).empty()) {
        focusOrReset(ComboDoklad.get());
        ok = false;
    }
    if (!Trim(Text(ComboOperace)).empty()) {
        focusOrReset(ComboOperace.get());
        ok = false;
    }
    if (!Text(ComboAlt).empty()) {
        focusOrReset(ComboAlt.get());
        ok = false;
    }
    return ok;
}

void TObjectPrPostup::nextControl() {
    FocusNextAfter(EditNazev && EditNazev->Control() ? EditNazev->Control() : ComboAlt->Control());
}

Variant TObjectPrPostup::getData(int) {
    return !fieldID->isNull() && fieldID->GetAsInteger() > 0 ? Variant(FIDPrikaz) : Variant(0);
}

void TObjectPrPostup::DokladExit() {
    if (!fieldID->isNull()) return;
    const std::string zarovnano = Zarovnej(TZarovnani::zrNumber, ComboDoklad->Text());
    ComboDoklad->SetTextQuietly(zarovnano);
    if (zarovnano.empty()) return;
    HeQueryPtr q = Helios->OpenSQL(
        DotazHledani(Klice(), "TabPrPostup", "Doklad", zarovnano, zarovnano, TZarovnani::zrNic, PrivesekSFiltrem()));
    if (q->RecordCount() == 1) {
        Vezmi(*q);
        PosunFokusPoHledani(ComboDoklad->Control());
        return;
    }
    if (!ValidaceVynechana()) DokladButton(ComboDoklad.get());
}

void TObjectPrPostup::OperaceExit() {
    if (!fieldID->isNull()) return;
    const std::string napsano = ComboOperace->Text();
    const std::string zarovnano = Zarovnej(TZarovnani::zrOperace, napsano);
    ComboOperace->SetTextQuietly(zarovnano);
    if (Trim(zarovnano).empty()) return;
    HeQueryPtr q = Helios->OpenSQL(DotazHledani(Klice(), "TabPrPostup", "Operace", zarovnano, Trim(napsano),
                                                TZarovnani::zrOperace, PrivesekSFiltrem()));
    if (q->RecordCount() == 1) {
        Vezmi(*q);
        PosunFokusPoHledani(ComboOperace->Control());
        return;
    }
    ComboOperace->SetTextQuietly(napsano);
    if (!ValidaceVynechana()) OperaceButton();
}

void TObjectPrPostup::AltExit() {
    if (!fieldID->isNull()) return;
    const std::string zarovnano = Zarovnej(TZarovnani::zrTrimOnly, ComboAlt->Text());
    ComboAlt->SetTextQuietly(zarovnano);
    if (zarovnano.empty()) return;
    std::string podminka = PrivesekSFiltrem();
    // Written as an integer: the document combo holds a normalised number.
    const std::string doklad = Zarovnej(TZarovnani::zrNumber, Text(ComboDoklad));
    if (!doklad.empty()) podminka += " AND Doklad=" + doklad;
    HeQueryPtr q =
        Helios->OpenSQL(DotazHledani(Klice(), "TabPrPostup", "Alt", zarovnano, zarovnano, TZarovnani::zrNic, podminka));
    if (q->RecordCount() == 1) {
        Vezmi(*q);
        PosunFokusPoHledani(ComboAlt->Control());
        return;
    }
    if (!ValidaceVynechana()) DokladButton(ComboAlt.get());
}

void TObjectPrPostup::VezmiPodleID(const Variant& id, TComboContrN* own) {
    HeQueryPtr q = Helios->OpenSQL("SELECT Doklad, Alt, IDPrikaz FROM TabPrPostup WHERE ID=" + IntToStr(CeleCislo(id)));
    if (q->Eof()) {
        focusOrReset(own);
        return;
    }
    Vezmi(*q);
    nextControl();
}

void TObjectPrPostup::DokladButton(TComboContrN* own) {
    // The alternative alone identifies nothing: both buttons search by document.
    if (fieldID->isNull())
        own->SetTextQuietly(own == ComboDoklad.get() ? Zarovnej(TZarovnani::zrNumber, own->Text())
                                                     : Zarovnej(TZarovnani::zrTrimOnly, own->Text()));
    SelectFromBrowseArgs a = Vyber(browse, "Doklad", "ID", Variant(ComboDoklad->Text()), Variant::Null(),
                                   SlozenaPodminka(), Titulek(), ComboJeRO(ComboDoklad.get()), selectMode());
    if (Helios->SelectFromBrowse(a))
        VezmiPodleID(a.ReturnValue, own);
    else
        focusOrReset(own);
}

void TObjectPrPostup::OperaceButton() {
    const std::string puvodni = ComboOperace->Text();
    const bool prazdna = fieldID->isNull();
    if (prazdna) ComboOperace->SetTextQuietly(Zarovnej(TZarovnani::zrOperace, puvodni));
    SelectFromBrowseArgs a = Vyber(browse, "Operace", "ID", Variant(ComboOperace->Text()), Variant::Null(),
                                   SlozenaPodminka(), Titulek(), ComboJeRO(ComboOperace.get()), prazdna ? 1 : 2);
    if (!Helios->SelectFromBrowse(a)) {
        ComboOperace->SetTextQuietly(puvodni);
        focusOrReset(ComboOperace.get());
        return;
    }
    VezmiPodleID(a.ReturnValue, ComboOperace.get());
}

// ---- TObjectPlanPrPostup ----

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
    if (!ComboDoklad) throw Error("The planned-operation binding needs its document combo");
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
    update(false);
}

TObjectPlanPrPostup::~TObjectPlanPrPostup() {
    ComboDoklad.reset();
    ComboOperace.reset();
    EditNazev.reset();
}

void TObjectPlanPrPostup::DokladChange(TComboContrN* sender) {
    if (!sender) Nastav(ComboDoklad, "");
    Nastav(ComboOperace, "");
    if (EditNazev) EditNazev->SetText("");
    fieldID->clear(true);
}

void TObjectPlanPrPostup::OperaceChange() {
    Nastav(ComboDoklad, "");
    if (EditNazev) EditNazev->SetText("");
    fieldID->clear(true);
}

void TObjectPlanPrPostup::napln(bool sFiltrem) {
    const bool filtr = sFiltrem && !IsRO();
    if (fieldID->isNull()) {
        DokladChange(nullptr);
        return;
    }
    HeQueryPtr q = Helios->OpenSQL(
        Format("SELECT Doklad, Operace, Nazev FROM TabPlanPrPostup WHERE Doklad=%s %s",
               {IntToStr(CeleCislo(fieldID->GetAsVariant())), filtr ? PrivesekSFiltrem() : PrivesekBezFiltru()}));
    if (q->Eof()) {
        DokladChange(nullptr);
        return;
    }
    Nastav(ComboDoklad, q->GetFieldValue(0).AsString());
    Nastav(ComboOperace, q->GetFieldValue(1).AsString());
    if (EditNazev) EditNazev->SetText(q->GetFieldValue(2).AsString());
}

void TObjectPlanPrPostup::Vezmi(int doklad, int idPlanPrikaz) {
    FIDPrikaz = idPlanPrikaz;
    fieldID->PriNextSETOffOpti();
    fieldID->SetAsInteger(doklad);
}

void TObjectPlanPrPostup::update(bool WithProcZmena) {
    TObjNapoj::update(WithProcZmena);
    IsRO();
}

bool TObjectPlanPrPostup::IsRO() {
    bool ro = true;
    for (auto* c : {ComboDoklad.get(), ComboOperace.get()})
        if (c && !ComboJeRO(c)) ro = false;
    return ro;
}

bool TObjectPlanPrPostup::dataOK() {
    if (!fieldID->isNull()) return true;
    if (!Text(ComboDoklad).empty()) {
        focusOrReset(ComboDoklad.get());
        return false;
    }
    if (!Trim(Text(ComboOperace)).empty()) {
        focusOrReset(ComboOperace.get());
        return false;
    }
    return true;
}

void TObjectPlanPrPostup::nextControl() {
    if (EditNazev && EditNazev->Control())
        FocusNextAfter(EditNazev->Control());
    else if (ComboOperace && ComboOperace->Control())
        FocusNextAfter(ComboOperace->Control());
    else
        FocusNextAfter(ComboDoklad->Control());
}

Variant TObjectPlanPrPostup::getData(int) {
    return !fieldID->isNull() && fieldID->GetAsInteger() > 0 ? Variant(FIDPrikaz) : Variant(0);
}

namespace {

int Nebo0(const Variant& v) { return v.IsNullOrEmpty() ? 0 : CeleCislo(v); }

}  // namespace

void TObjectPlanPrPostup::DokladExit() {
    if (!fieldID->isNull()) return;
    const std::string zarovnano = Zarovnej(TZarovnani::zrNumber, ComboDoklad->Text());
    ComboDoklad->SetTextQuietly(zarovnano);
    if (zarovnano.empty()) return;
    HeQueryPtr q = Helios->OpenSQL(DotazHledani("Doklad,IDPlanPrikaz", "TabPlanPrPostup", "Doklad", zarovnano,
                                                zarovnano, TZarovnani::zrNic, PrivesekSFiltrem()));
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
    ComboOperace->SetTextQuietly(napsano);
    if (!ValidaceVynechana()) OperaceButton();
}

void TObjectPlanPrPostup::DokladButton() {
    if (fieldID->isNull()) ComboDoklad->SetTextQuietly(Zarovnej(TZarovnani::zrNumber, ComboDoklad->Text()));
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
    if (q->Eof()) {
        focusOrReset(ComboOperace.get());
        return;
    }
    Vezmi(Nebo0(q->GetFieldValue(0)), Nebo0(q->GetFieldValue(1)));
    nextControl();
}

// ---- TObjNapojKmenZbozi ----

TObjNapojKmenZbozi::~TObjNapojKmenZbozi() {
    if (auto* b = dynamic_cast<ui::TButton*>(FTlacitko.Get())) b->OnClick = nullptr;
    delete FPopupMenu();
}

void TObjNapojKmenZbozi::initExtension() {
    BtnZmenaVari = nullptr;
    MenuZmenaVarianty = nullptr;
    FMenu.Set(nullptr);
}

void TObjNapojKmenZbozi::InitZbytek(ui::TButton* aBtnZmenaVari, TJakZobrazitVarianty aZobrazVarianty) {
    FZobrazVarianty = aZobrazVarianty;
    auto* menu = new ui::TPopupMenu(form);
    FMenu.Set(menu);
    MenuZmenaVarianty = new ui::TMenuItem(menu);
    MenuZmenaVarianty->Caption = "Změna varianty";
    MenuZmenaVarianty->OnClick = [this](ui::TObject*) { ZmenaVarianty(); };
    menu->Items()->Add(MenuZmenaVarianty);
    menu->OnPopup = [this](ui::TObject*) { StavAkce(); };
    for (size_t i = 1; i <= kPocet; ++i)
        if (ComboX[i]) ComboX[i]->SetPopupMenu(menu);
    BtnZmenaVari = aBtnZmenaVari;
    FTlacitko.Set(aBtnZmenaVari);
    if (BtnZmenaVari) {
        BtnZmenaVari->Caption = "Změna varianty";
        BtnZmenaVari->OnClick = [this](ui::TObject*) { ZmenaVarianty(); };
        BtnZmenaVari->Enabled = false;
    }
}

void TObjNapojKmenZbozi::StavAkce() {
    if (!MenuZmenaVarianty) return;
    const bool zobrazit = !fieldID->isNull() && (FZobrazVarianty == TJakZobrazitVarianty::jzvAnoVzdy ||
                                                 (FZobrazVarianty == TJakZobrazitVarianty::jzvAno && !IsRO()));
    bool povolit = false;
    if (zobrazit) {
        const int id = fieldID->GetAsInteger();
        povolit = !NeexistujeZaznam(
            *Helios, "TabKmenZbozi KZ",
            Format("KZ.ID<>%d AND KZ.IDKusovnik=(SELECT KZ2.IDKusovnik FROM TabKmenZbozi KZ2 WHERE KZ2.ID=%d)",
                   {id, id}));
    }
    MenuZmenaVarianty->Visible = zobrazit;
    MenuZmenaVarianty->Enabled = povolit;
    if (auto* b = dynamic_cast<ui::TButton*>(FTlacitko.Get())) b->Enabled = povolit;
}

void TObjNapojKmenZbozi::ZmenaVarianty() {
    if (fieldID->isNull()) return;
    const int id = fieldID->GetAsInteger();
    const std::string podminka =
        JoinNonEmpty(SlozenaPodminka(),
                     Format("TabKmenZbozi.IDKusovnik=(SELECT KZ.IDKusovnik FROM TabKmenZbozi KZ WHERE "
                            "KZ.ID=%d AND KZ.montaz=TabKmenZbozi.montaz)",
                            {id}),
                     " AND ");
    const bool ro = ComboX[1] && ComboJeRO(ComboX[1].get()) && FZobrazVarianty != TJakZobrazitVarianty::jzvAnoVzdy;
    SelectFromBrowseArgs a = Vyber(browse, "ID", "", Variant(id), Variant::Null(), podminka, "", ro, 1);
    if (Helios->SelectFromBrowse(a)) fieldID->SetAsInteger(CeleCislo(a.SearchValue));
}

void TObjNapojKmenZbozi::napln(bool sFiltrem) {
    TObjNapojStandard::napln(sFiltrem);
    if (!fieldID->isNull() && FTlacitko.Get()) StavAkce();
}

void TObjNapojKmenZbozi::clearExcept(TComboContrN* combo) {
    TObjNapojStandard::clearExcept(combo);
    if (auto* b = dynamic_cast<ui::TButton*>(FTlacitko.Get())) b->Enabled = false;
}

// ---- TObjNapojZakazModif ----

void TObjNapojZakazModif::initExtension() { FGetIDKmeneZbozi = nullptr; }

void TObjNapojZakazModif::SetGetIDKmeneZbozi(TGetIDKmeneZbozi value) {
    FGetIDKmeneZbozi = std::move(value);
    GetSoftWhereProPrenos = [this]() -> std::string {
        if (!FGetIDKmeneZbozi) return "";
        const int id = FGetIDKmeneZbozi();
        return id > 0 ? Format("VZakazModifDilceZakazModif.IDKmenZbozi=%d", {id}) : std::string();
    };
}

// ---- the catalogue's special entries ----

TObjNapojStandard* TNapoj::napoj_KmenZboziDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                             const std::string& titulekPrenos, ui::TControl* ComboSZ,
                                             ui::TControl* ComboRegCis, ui::TControl* ComboNazev1, ui::TControl* EditMJ,
                                             ui::TButton* BtnZmenaVari, const std::string& field_Name,
                                             ui::TDataSource* DataSource, TJakZobrazitVarianty ZobrazVarianty,
                                             TProcZmena procZmena, TGetWhereSys GetWhereSys) {
    auto* n = TObjNapojStandard::CreateDB<TObjNapojKmenZbozi>(
        *this, form, "TabKmenZbozi", browse, whereSys, titulekPrenos, "ID", field_Name, DataSource,
        std::move(procZmena), std::move(GetWhereSys), TGetTitulekPrenos(), TGetWhereSys(), TGetWhereSys());
    n->AddCombo(ComboSZ, "SkupZbo", TZarovnani::zrTrimOnly)
        ->AddCombo(ComboRegCis, "RegCis", TZarovnani::zrRegCis)
        ->AddCombo(ComboNazev1, "Nazev1", TZarovnani::zrNic)
        ->AddLabel(EditMJ, "MJEvidence");
    if (ComboSZ) n->SetCombo1AsRada("TabSkupinyZbozi", 15, "", "", TGetWhereSys());
    n->InitZbytek(BtnZmenaVari, ZobrazVarianty);
    return n;
}

TObjNapojStandard* TNapoj::napoj_KmenZboziFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                             const std::string& titulekPrenos, ui::TControl* ComboSZ,
                                             ui::TControl* ComboRegCis, ui::TControl* ComboNazev1, ui::TControl* EditMJ,
                                             ui::TButton* BtnZmenaVari, TLocalField* fieldID,
                                             TJakZobrazitVarianty ZobrazVarianty, TGetWhereSys GetWhereSys) {
    auto* n = TObjNapojStandard::CreateFR<TObjNapojKmenZbozi>(*this, form, "TabKmenZbozi", browse, whereSys,
                                                              titulekPrenos, "ID", fieldID, std::move(GetWhereSys),
                                                              TGetTitulekPrenos(), TGetWhereSys(), TGetWhereSys());
    n->AddCombo(ComboSZ, "SkupZbo", TZarovnani::zrTrimOnly)
        ->AddCombo(ComboRegCis, "RegCis", TZarovnani::zrRegCis)
        ->AddCombo(ComboNazev1, "Nazev1", TZarovnani::zrNic)
        ->AddLabel(EditMJ, "MJEvidence");
    if (ComboSZ) n->SetCombo1AsRada("TabSkupinyZbozi", 15, "", "", TGetWhereSys());
    n->InitZbytek(BtnZmenaVari, ZobrazVarianty);
    return n;
}

TObjNapojStandard* TNapoj::napoj_ZakazModifDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                              const std::string& titulekPrenos, ui::TControl* ComboKod,
                                              ui::TControl* ComboNazev, const std::string& field_Name,
                                              ui::TDataSource* DataSource, TProcZmena procZmena,
                                              TGetWhereSys GetWhereSys, TGetIDKmeneZbozi GetIDKmeneZbozi) {
    auto* n = TObjNapojStandard::CreateDB<TObjNapojZakazModif>(
        *this, form, "TabZakazModif", browse, whereSys, titulekPrenos, "ID", field_Name, DataSource,
        std::move(procZmena), std::move(GetWhereSys), TGetTitulekPrenos(), TGetWhereSys(), TGetWhereSys());
    n->AddCombo(ComboKod, "Kod", TZarovnani::zrTrimOnly)->AddCombo(ComboNazev, "Nazev", TZarovnani::zrNic);
    n->SetGetIDKmeneZbozi(std::move(GetIDKmeneZbozi));
    return n;
}

TObjNapojStandard* TNapoj::napoj_ZakazModifFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                              const std::string& titulekPrenos, ui::TControl* ComboKod,
                                              ui::TControl* ComboNazev, TLocalField* fieldID, TGetWhereSys GetWhereSys,
                                              TGetIDKmeneZbozi GetIDKmeneZbozi) {
    auto* n = TObjNapojStandard::CreateFR<TObjNapojZakazModif>(*this, form, "TabZakazModif", browse, whereSys,
                                                               titulekPrenos, "ID", fieldID, std::move(GetWhereSys),
                                                               TGetTitulekPrenos(), TGetWhereSys(), TGetWhereSys());
    n->AddCombo(ComboKod, "Kod", TZarovnani::zrTrimOnly)->AddCombo(ComboNazev, "Nazev", TZarovnani::zrNic);
    n->SetGetIDKmeneZbozi(std::move(GetIDKmeneZbozi));
    return n;
}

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

void TNapoj::napoj_PrPostupDB(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                              const std::string& whereSys, const std::string& titulekPrenos, ui::TControl* ComboDoklad,
                              ui::TControl* ComboOperace, ui::TControl* ComboAlt, ui::TControl* EditNazev,
                              const std::string& field_NameDoklad, const std::string& field_NameAlt,
                              ui::TDataSource* DataSource, TProcZmena procZmena, TGetWhereSys GetWhereSys,
                              TGetTitulekPrenos GetTitulekPrenos) {
    Add(new TObjectPrPostup(
        Helios, form, browse, std::move(DoplnujiciUQWhereSys), whereSys, titulekPrenos, ComboDoklad, ComboOperace,
        ComboAlt, EditNazev, new TLocalField(field_NameDoklad, DataSource, std::move(procZmena)),
        new TLocalField(field_NameAlt, DataSource), std::move(GetWhereSys), std::move(GetTitulekPrenos)));
}

void TNapoj::napoj_PrPostupFr(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                              const std::string& whereSys, const std::string& titulekPrenos, ui::TControl* ComboDoklad,
                              ui::TControl* ComboOperace, ui::TControl* ComboAlt, ui::TControl* EditNazev,
                              TLocalField* fieldIDDoklad, TLocalField* fieldAlt) {
    Add(new TObjectPrPostup(Helios, form, browse, std::move(DoplnujiciUQWhereSys), whereSys, titulekPrenos, ComboDoklad,
                            ComboOperace, ComboAlt, EditNazev, fieldIDDoklad, fieldAlt, {}, {}));
}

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

void TNapoj::napoj_PlanPrPostupFr(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                                  const std::string& whereSys, const std::string& titulekPrenos,
                                  ui::TControl* ComboDoklad, ui::TControl* ComboOperace, ui::TControl* EditNazev,
                                  TLocalField* fieldIDDoklad) {
    Add(new TObjectPlanPrPostup(Helios, form, browse, std::move(DoplnujiciUQWhereSys), whereSys, titulekPrenos,
                                ComboDoklad, ComboOperace, EditNazev, fieldIDDoklad, {}, {}));
}

TLocalField* TNapoj::napoj_floatDB(ui::TCustomForm* form, ui::TControl* Cislo, const std::string& field_Name,
                                   ui::TDataSource* DataSource, TProcZmena procZmena) {
    auto* value = new TLocalField(field_Name, DataSource, std::move(procZmena));
    Add(new TObjectFloat(Helios, form, Cislo, value));
    return value;
}

}  // namespace plg
