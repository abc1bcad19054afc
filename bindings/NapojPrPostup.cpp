// An operation of a production order: order, operation and alternative.

#include "bindings/NapojZvlastni.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "bindings/NapojZvlastniPomoc.h"
#include "bindings/PomFunk.h"

namespace plg {

using namespace napoj;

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

// ---- its entries of the catalogue ----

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

}  // namespace plg
