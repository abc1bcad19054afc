// A goods item whose variant can be switched, and an order modification
// restricted to a goods item.

#include "bindings/NapojZvlastni.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "bindings/NapojZvlastniPomoc.h"
#include "bindings/PomFunk.h"

namespace plg {

using namespace napoj;

TObjNapojKmenZbozi::~TObjNapojKmenZbozi() {
    // The click handler captures this, so it is taken off the button before the object goes; a
    // later click would otherwise reach a destroyed binding. The cast of a null pointer gives
    // null, which skips a binding without a button.
    if (auto* b = dynamic_cast<ui::TButton*>(FTlacitko.Get())) b->OnClick = nullptr;
    delete FPopupMenu();
}

// A null MenuZmenaVarianty makes StavAkce return at once, so that method can be called before
// InitZbytek has built the menu.
void TObjNapojKmenZbozi::initExtension() {
    BtnZmenaVari = nullptr;
    MenuZmenaVarianty = nullptr;
    FMenu.Set(nullptr);
}

// Has to run after the combos have been added, because the menu is attached only to those present
// in ComboX at this moment.
void TObjNapojKmenZbozi::InitZbytek(ui::TButton* aBtnZmenaVari, TJakZobrazitVarianty aZobrazVarianty) {
    FZobrazVarianty = aZobrazVarianty;
    auto* menu = new ui::TPopupMenu(form);
    FMenu.Set(menu);
    MenuZmenaVarianty = new ui::TMenuItem(menu);
    MenuZmenaVarianty->Caption = "Změna varianty";
    MenuZmenaVarianty->OnClick = [this](ui::TObject*) { ZmenaVarianty(); };
    menu->Items()->Add(MenuZmenaVarianty);
    // The state is worked out each time the menu opens, so the item follows the current field
    // without a query on every change.
    menu->OnPopup = [this](ui::TObject*) { StavAkce(); };
    // ComboX is used from index 1, and its slots may be empty.
    for (size_t i = 1; i <= kPocet; ++i)
        if (ComboX[i]) ComboX[i]->SetPopupMenu(menu);
    BtnZmenaVari = aBtnZmenaVari;
    FTlacitko.Set(aBtnZmenaVari);
    if (BtnZmenaVari) {
        BtnZmenaVari->Caption = "Změna varianty";
        BtnZmenaVari->OnClick = [this](ui::TObject*) { ZmenaVarianty(); };
        // Stays disabled until StavAkce finds another variant to switch to.
        BtnZmenaVari->Enabled = false;
    }
}

void TObjNapojKmenZbozi::StavAkce() {
    if (!MenuZmenaVarianty) return;
    const bool zobrazit = !fieldID->isNull() && (FZobrazVarianty == TJakZobrazitVarianty::jzvAnoVzdy ||
                                                 (FZobrazVarianty == TJakZobrazitVarianty::jzvAno && !IsRO()));
    bool povolit = false;
    // The database is asked only when the action is to be offered.
    if (zobrazit) {
        const int id = fieldID->GetAsInteger();
        // Looks for another goods item with the same IDKusovnik. If items 10 and 11 both hold 7
        // there, item 10 finds item 11 and the action is enabled. A NULL IDKusovnik equals nothing
        // in SQL, so such an item leaves it disabled.
        povolit = !NeexistujeZaznam(
            *Helios, "TabKmenZbozi KZ",
            Format("KZ.ID<>%d AND KZ.IDKusovnik=(SELECT KZ2.IDKusovnik FROM TabKmenZbozi KZ2 WHERE KZ2.ID=%d)",
                   {id, id}));
    }
    MenuZmenaVarianty->Visible = zobrazit;
    MenuZmenaVarianty->Enabled = povolit;
    // The button is only disabled here, while the menu item is also hidden.
    if (auto* b = dynamic_cast<ui::TButton*>(FTlacitko.Get())) b->Enabled = povolit;
}

// Opens a browse of the variants and writes the chosen ID to the field; an empty field, or a
// browse that returns false, changes nothing.
void TObjNapojKmenZbozi::ZmenaVarianty() {
    if (fieldID->isNull()) return;
    const int id = fieldID->GetAsInteger();
    // The variant condition is added to the binding's own one. The subquery returns the chosen
    // item's IDKusovnik only for rows with the same montaz; for others it returns no row, the
    // comparison is NULL and the row drops out.
    const std::string podminka =
        JoinNonEmpty(SlozenaPodminka(),
                     Format("TabKmenZbozi.IDKusovnik=(SELECT KZ.IDKusovnik FROM TabKmenZbozi KZ WHERE "
                            "KZ.ID=%d AND KZ.montaz=TabKmenZbozi.montaz)",
                            {id}),
                     " AND ");
    const bool ro = ComboX[1] && ComboJeRO(ComboX[1].get()) && FZobrazVarianty != TJakZobrazitVarianty::jzvAnoVzdy;
    SelectFromBrowseArgs a = Vyber(browse, "ID", "", Variant(id), Variant::Null(), podminka, "", ro, 1);
    // SearchValue goes in as the current ID and is read back as the chosen one only after success.
    if (Helios->SelectFromBrowse(a)) fieldID->SetAsInteger(CeleCislo(a.SearchValue));
}

// The base class fills the controls first. The query in StavAkce is then spent only when there is
// both a value and a button; a menu alone catches up in OnPopup.
void TObjNapojKmenZbozi::napln(bool sFiltrem) {
    TObjNapojStandard::napln(sFiltrem);
    if (!fieldID->isNull() && FTlacitko.Get()) StavAkce();
}

// The button goes off without a query; the menu item is recomputed when the menu next opens.
void TObjNapojKmenZbozi::clearExcept(TComboContrN* combo) {
    TObjNapojStandard::clearExcept(combo);
    if (auto* b = dynamic_cast<ui::TButton*>(FTlacitko.Get())) b->Enabled = false;
}

// ---- the order modification ----

void TObjNapojZakazModif::initExtension() { FGetIDKmeneZbozi = nullptr; }

void TObjNapojZakazModif::SetGetIDKmeneZbozi(TGetIDKmeneZbozi value) {
    FGetIDKmeneZbozi = std::move(value);
    // The callback is called whenever the filter is asked for, so a goods item changed later takes
    // effect without setting it again.
    GetSoftWhereProPrenos = [this]() -> std::string {
        if (!FGetIDKmeneZbozi) return "";
        const int id = FGetIDKmeneZbozi();
        // Zero or a negative ID means no restriction; 42 gives
        // VZakazModifDilceZakazModif.IDKmenZbozi=42.
        return id > 0 ? Format("VZakazModifDilceZakazModif.IDKmenZbozi=%d", {id}) : std::string();
    };
}

// ---- its entries of the catalogue ----

namespace {

// The controls of a goods binding, the same over a data set's field and a local one.
TObjNapojStandard* SestavKmenZbozi(TObjNapojKmenZbozi* n, ui::TControl* ComboSZ, ui::TControl* ComboRegCis,
                                   ui::TControl* ComboNazev1, ui::TControl* EditMJ, ui::TButton* BtnZmenaVari,
                                   TJakZobrazitVarianty ZobrazVarianty) {
    // SkupZbo goes first because SetCombo1AsRada below works on the first combo.
    n->AddCombo(ComboSZ, "SkupZbo", TZarovnani::zrTrimOnly)
        ->AddCombo(ComboRegCis, "RegCis", TZarovnani::zrRegCis)
        ->AddCombo(ComboNazev1, "Nazev1", TZarovnani::zrNic)
        ->AddLabel(EditMJ, "MJEvidence");
    if (ComboSZ) n->SetCombo1AsRada("TabSkupinyZbozi", 15, "", "", TGetWhereSys());
    // Comes last, as it hangs the popup menu on the combos added above.
    n->InitZbytek(BtnZmenaVari, ZobrazVarianty);
    return n;
}

}  // namespace

TObjNapojStandard* TNapoj::napoj_KmenZboziDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                             const std::string& titulekPrenos, ui::TControl* ComboSZ,
                                             ui::TControl* ComboRegCis, ui::TControl* ComboNazev1, ui::TControl* EditMJ,
                                             ui::TButton* BtnZmenaVari, const std::string& field_Name,
                                             ui::TDataSource* DataSource, TJakZobrazitVarianty ZobrazVarianty,
                                             TProcZmena procZmena, TGetWhereSys GetWhereSys) {
    auto* n = TObjNapojStandard::CreateDB<TObjNapojKmenZbozi>(
        *this, form, "TabKmenZbozi", browse, whereSys, titulekPrenos, "ID", field_Name, DataSource,
        std::move(procZmena), std::move(GetWhereSys), TGetTitulekPrenos(), TGetWhereSys(), TGetWhereSys());
    return SestavKmenZbozi(n, ComboSZ, ComboRegCis, ComboNazev1, EditMJ, BtnZmenaVari, ZobrazVarianty);
}

TObjNapojStandard* TNapoj::napoj_KmenZboziFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                             const std::string& titulekPrenos, ui::TControl* ComboSZ,
                                             ui::TControl* ComboRegCis, ui::TControl* ComboNazev1, ui::TControl* EditMJ,
                                             ui::TButton* BtnZmenaVari, TLocalField* fieldID,
                                             TJakZobrazitVarianty ZobrazVarianty, TGetWhereSys GetWhereSys) {
    // A local field comes without a procZmena; the controls are then put together by the same
    // helper as in the DB operation.
    auto* n = TObjNapojStandard::CreateFR<TObjNapojKmenZbozi>(*this, form, "TabKmenZbozi", browse, whereSys,
                                                              titulekPrenos, "ID", fieldID, std::move(GetWhereSys),
                                                              TGetTitulekPrenos(), TGetWhereSys(), TGetWhereSys());
    return SestavKmenZbozi(n, ComboSZ, ComboRegCis, ComboNazev1, EditMJ, BtnZmenaVari, ZobrazVarianty);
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
    // An empty GetIDKmeneZbozi is allowed and leaves the transfer unrestricted.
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
    // Repeats the combos of napoj_ZakazModifDB, so a change to columns or normalisation has to be
    // made in both.
    n->AddCombo(ComboKod, "Kod", TZarovnani::zrTrimOnly)->AddCombo(ComboNazev, "Nazev", TZarovnani::zrNic);
    n->SetGetIDKmeneZbozi(std::move(GetIDKmeneZbozi));
    return n;
}

}  // namespace plg
