#include "bindings/NapojObjekt.h"

#include <cmath>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgScopeExit.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "bindings/NapojPlg.h"
#include "bindings/PomFunk.h"

namespace plg {

namespace {

void VsechnyKomponenty(ui::TComponent* c, std::vector<ui::TComponent*>& out) {
    for (ui::TComponent* child : c->Components()) {
        out.push_back(child);
        VsechnyKomponenty(child, out);
    }
}

}  // namespace

// ---- TObjNapoj ----

TObjNapoj::TObjNapoj(HeliosPtr Helios_, bool napojovatko_, ui::TCustomForm* form_, std::string HlavniTabulka_,
                     int browse_, TGetWhereSys DoplnujiciUQWhereSys_, const std::string& whereSys_,
                     std::string titulekPrenos_, TGetWhereSys GetWhereSys_, TGetTitulekPrenos GetTitulekPrenos_,
                     TLocalField* field_ID)
    : Helios(std::move(Helios_)),
      form(form_),
      napojovatko(napojovatko_),
      FwhereSys(Trim(whereSys_).empty() ? std::string() : "(" + Trim(whereSys_) + ")"),
      FtitulekPrenos(std::move(titulekPrenos_)),
      fieldID(field_ID),
      browse(browse_),
      GetWhereSys(std::move(GetWhereSys_)),
      DoplnujiciUQWhereSys(std::move(DoplnujiciUQWhereSys_)),
      GetTitulekPrenos(std::move(GetTitulekPrenos_)),
      HlavniTabulka(std::move(HlavniTabulka_)) {
    if (!fieldID) throw Error("A binding needs a value to bind");
    fieldID->ObjectNapojTab = this;
}

TObjNapoj::~TObjNapoj() { UvolniHodnotu(fieldID); }

void TObjNapoj::UvolniHodnotu(TLocalField* field) {
    if (!field) return;
    if (field->autoDestroy) {
        delete field;
        return;
    }
    // The caller's value outlives the binding: it must not refill a freed one.
    field->ObjectNapojTab = nullptr;
}

void TObjNapoj::update(bool WithProcZmena) { fieldID->updateData(WithProcZmena); }

bool TObjNapoj::dataOK() { return true; }

void TObjNapoj::focusOrReset(TWinContrN* combo) {
    if (combo && combo->CanFocus()) {
        combo->SetFocus();
        return;
    }
    if (IsRO()) return;
    fieldID->clear(false);
    napln(true);
}

int TObjNapoj::selectMode() { return fieldID->isNull() ? 1 : 2; }

Variant TObjNapoj::getData(int) { return Variant(0); }

std::string TObjNapoj::SlozenaPodminka() const {
    std::string podminka = GetWhereSys ? GetWhereSys() : FwhereSys;
    if (!Trim(podminka).empty())
        podminka = "(" + podminka + ")";
    else
        podminka.clear();
    if (DoplnujiciUQWhereSys) {
        std::string s = "(" + Trim(DoplnujiciUQWhereSys()) + ")";
        if (!podminka.empty()) s += " AND " + podminka;
        return s;
    }
    return podminka;
}

std::string TObjNapoj::PrivesekSFiltrem() const {
    const std::string s = SlozenaPodminka();
    return Trim(s).empty() ? std::string() : " AND " + s;
}

std::string TObjNapoj::PrivesekBezFiltru() const {
    return DoplnujiciUQWhereSys ? " AND (" + Trim(DoplnujiciUQWhereSys()) + ")" : std::string();
}

SelectFromBrowseArgs TObjNapoj::Vyber(int aBrowse, std::string column, std::string keyColumn, Variant search,
                                      Variant ret, std::string condition, std::string title, bool readOnly, int mode) {
    return SelectFromBrowseArgs{aBrowse,
                                std::move(column),
                                std::move(keyColumn),
                                std::move(search),
                                std::move(ret),
                                std::move(condition),
                                std::move(title),
                                0,
                                0,
                                readOnly,
                                mode};
}

std::string TObjNapoj::Titulek() const { return GetTitulekPrenos ? GetTitulekPrenos() : FtitulekPrenos; }

std::string TObjNapoj::DotazHledani(const std::string& keyColumns, const std::string& table, const std::string& column,
                                    const std::string& normalised, const std::string& prefix, TZarovnani zarovnani,
                                    const std::string& condition) {
    const THGlob& g = HGlob();
    int cil = 0;
    if (zarovnani == TZarovnani::zrRegCis && g.ZarovnaniRegCislaZbozi == 2) cil = g.DelkaRegCislaZbozi;
    if (zarovnani == TZarovnani::zrOperace && g.ZarovnaniOperaceTechPos == 1) cil = 4;
    const std::string vzor = SqlLikeText(prefix);
    std::string alternativy;
    for (int b = 1; b <= cil - static_cast<int>(CharLength(prefix)); ++b)
        alternativy += Format(" OR LTRIM(%s) LIKE %s ", {column, SqlNStr(RepeatChar(b, U'0') + vzor + "%")});
    const std::string predpona = Format(" (LTRIM(%s) LIKE %s %s) ", {column, SqlNStr(vzor + "%"), alternativy});
    const std::string presne = SqlNStr(normalised);
    return Format("IF EXISTS(SELECT %s FROM %s WHERE %s=%s %s) ", {keyColumns, table, column, presne, condition}) +
           "\r\n" +
           Format("  SELECT TOP 2 %s FROM %s WHERE %s=%s %s ", {keyColumns, table, column, presne, condition}) +
           "\r\n" + " ELSE " + "\r\n" +
           Format("  SELECT TOP 2 %s FROM %s WHERE %s %s ", {keyColumns, table, predpona, condition});
}

bool TObjNapoj::ValidaceVynechana() const {
    if (form && (form->ModalResult() == ui::mrCancel || form->ModalResult() == ui::mrAbort)) return true;
    if (fieldID->isRO()) return true;
    auto* tlacitko = form ? dynamic_cast<ui::TButton*>(form->ActiveControl()) : nullptr;
    return tlacitko && tlacitko->Cancel();
}

ui::TWinControl* TObjNapoj::NextControlAfter(ui::TControl* control) const {
    if (!form) return nullptr;
    std::vector<ui::TWinControl*> poradi;
    form->GetTabOrderList(poradi);
    if (poradi.empty()) return nullptr;
    const int n = static_cast<int>(poradi.size());
    int od = -1;
    for (int i = 0; i < n; ++i)
        if (poradi[static_cast<size_t>(i)] == control) od = i;
    for (int k = 1; k <= n; ++k) {
        ui::TWinControl* c = poradi[static_cast<size_t>((od + k + n) % n)];
        if (c->CanFocus() && c->TabStop() && !SameText(c->Name(), "EditProFocusPredButtonOK")) return c;
    }
    return nullptr;
}

void TObjNapoj::FocusNextAfter(ui::TControl* control) {
    if (ui::TWinControl* dalsi = NextControlAfter(control)) dalsi->SetFocus();
}

bool TObjNapoj::PosunFokusPoHledani(ui::TControl* combo) {
    // Left by Tab: the focus skips what the lookup has filled in.
    ui::TWinControl* dalsi = NextControlAfter(combo);
    if (!dalsi || !dalsi->Focused()) return false;
    nextControl();
    return true;
}

void TObjNapoj::OznamFokus() {
    ui::TWinControl* aktivni = ui::Screen().ActiveControl();
    if (!aktivni || dynamic_cast<ui::TButton*>(aktivni)) return;
    if (ui::TCustomForm* f = aktivni->ParentForm()) f->Post(ui::wmSetFocus, 0, reinterpret_cast<intptr_t>(aktivni));
}

void TObjNapoj::PopisekZHostu(ui::TControl* control, const std::string& table) {
    if (!control || !form) return;
    std::string popisek;
    ui::TLabel* label = nullptr;
    auto* checkBox = dynamic_cast<ui::TCheckBox*>(control);
    if (checkBox && !Trim(checkBox->Caption()).empty()) {
        popisek = checkBox->Caption();
    } else {
        std::vector<ui::TComponent*> vsechny;
        VsechnyKomponenty(form, vsechny);
        for (ui::TComponent* c : vsechny)
            if (auto* l = dynamic_cast<ui::TLabel*>(c); l && l->FocusControl() == control) {
                label = l;
                break;
            }
        if (!label) return;
        popisek = label->Caption();
    }
    const std::string sloupec = Trim(plgOdstranZnaky(Trim(popisek), U":&"));
    if (sloupec.empty()) return;
    const std::string nazev = Helios->GetAttributeCaption(table + "." + sloupec);
    if (Trim(nazev).empty()) return;
    if (label)
        label->Caption = nazev;
    else
        checkBox->Caption = nazev;
}

int TObjNapoj::ObdobiProKontrolu(const std::string& table) const {
    return SameText(table, "TabStrom") || SameText(table, "TabDruhDokZbo") ? Helios->GetPeriodID() : 0;
}

bool TObjNapoj::ComboJeRO(TComboContrN* combo) const {
    if (!combo) return true;
    const bool ro = fieldID->isRO() || !combo->Enabled() || combo->ReadOnly();
    if (TComboEditHE* c = combo->Combo()) {
        c->Color = ro ? ui::clBtnFace : ui::clWindow;
        c->DirectInput = !ro;
    }
    return ro;
}

// ---- TObjNapojStandard ----

TObjNapojStandard::TObjNapojStandard(TNapoj& aNapoj, ui::TCustomForm* aForm, const std::string& aHlavniTabulka,
                                     int aBrowse, const std::string& aWhereSys, const std::string& aTitulekPrenos,
                                     const std::string& aSysNazevKey, TLocalField* aField, TGetWhereSys aGetWhereSys,
                                     TGetTitulekPrenos aGetTitulekPrenos, TGetWhereSys aDoplnujiciWhereSys,
                                     TGetWhereSys aGetSoftWhereProPrenos)
    : TObjNapoj(aNapoj.Helios, true, aForm, aHlavniTabulka, aBrowse, std::move(aDoplnujiciWhereSys), aWhereSys,
                aTitulekPrenos, std::move(aGetWhereSys), std::move(aGetTitulekPrenos), aField),
      KeyIsInt(SameText(Trim(aSysNazevKey), "ID")),
      SysNazevKey(aSysNazevKey),
      GetSoftWhereProPrenos(std::move(aGetSoftWhereProPrenos)) {
    ZarovnaniComboX.fill(TZarovnani::zrNic);
}

TObjNapojStandard::~TObjNapojStandard() = default;

void TObjNapojStandard::Dokonci(TNapoj& aNapoj) {
    update(false);
    initExtension();
    aNapoj.Add(this);
}

TObjNapojStandard* TObjNapojStandard::AddCombo(ui::TControl* aCombo, const std::string& aSysNazev,
                                               TZarovnani aZarovnani) {
    if (!aCombo) return this;
    for (int i = 1; i <= kPocet; ++i) {
        if (ComboX[static_cast<size_t>(i)]) continue;
        const auto ix = static_cast<size_t>(i);
        SysNazevComboX[ix] = Trim(aSysNazev);
        ZarovnaniComboX[ix] = aZarovnani;
        ComboX[ix] = TComboContrN::Create(this, aCombo);
        ComboX[ix]->SetOnChange([this, i](ui::TObject*) { ComboChange(i); });
        ComboX[ix]->SetOnExit([this, i](ui::TObject*) { ComboExit(i); });
        ComboX[ix]->SetOnButtonClick([this, i](ui::TObject*) { ComboButton(i); });
        PopisekZHostu(aCombo, HlavniTabulka);
        ComboJeRO(ComboX[ix].get());
        return this;
    }
    return this;
}

TObjNapojStandard* TObjNapojStandard::AddROEdit(ui::TControl* aEdit, const std::string& aSysNazev) {
    if (!aEdit) return this;
    for (size_t i = 1; i <= kPocet; ++i) {
        if (EditX[i]) continue;
        SysNazevEditX[i] = Trim(aSysNazev);
        EditX[i] = TEditContrN::Create(this, aEdit);
        SetControlReadOnly(aEdit, true);
        EditX[i]->SetTabStop(false);
        PopisekZHostu(aEdit, HlavniTabulka);
        return this;
    }
    return this;
}

TObjNapojStandard* TObjNapojStandard::AddLabel(ui::TControl* aLabel, const std::string& aSysNazev) {
    if (!aLabel) return this;
    for (size_t i = 1; i <= kPocet; ++i) {
        if (LabelX[i]) continue;
        SysNazevLabelX[i] = Trim(aSysNazev);
        LabelX[i] = TLabelN::Create(this, aLabel);
        return this;
    }
    return this;
}

TObjNapojStandard* TObjNapojStandard::SetCombo1AsRada(const std::string& aRada_Tabulka, int aRada_Browse,
                                                      const std::string& aRada_WhereSys,
                                                      const std::string& aRada_SysNazev,
                                                      TGetWhereSys aRada_GetWhereSys) {
    Rada_HlavniTabulka = aRada_Tabulka;
    Rada_Browse = aRada_Browse;
    Rada_WhereSys = aRada_WhereSys;
    Rada_SysNazev = Trim(aRada_SysNazev).empty() ? SysNazevComboX[1] : Trim(aRada_SysNazev);
    Rada_GetWhereSys = std::move(aRada_GetWhereSys);
    return this;
}

int TObjNapojStandard::IndexComba(const TComboContrN* combo) const {
    for (int i = 1; i <= kPocet; ++i)
        if (combo && ComboX[static_cast<size_t>(i)].get() == combo) return i;
    return 0;
}

std::string TObjNapojStandard::KlicSQL(const std::string& key) const {
    if (!KeyIsInt) return SqlNStr(key);
    // An ID goes into SQL unquoted, so only an integer may.
    int64_t id = 0;
    if (!TryStrToInt64(Trim(key), id)) throw ConvertError("'" + key + "' is not a valid integer value");
    return IntToStr(id);
}

void TObjNapojStandard::napln(bool sFiltrem) {
    const bool filtr = sFiltrem && !IsRO();
    if (fieldID->isNull() || Trim(fieldID->GetAsString()).empty()) {
        clearExcept(nullptr);
        return;
    }
    std::vector<std::string> sloupce;
    for (size_t i = 1; i <= kPocet; ++i)
        if (ComboX[i]) sloupce.push_back(SysNazevComboX[i]);
    for (size_t i = 1; i <= kPocet; ++i)
        if (EditX[i]) sloupce.push_back(SysNazevEditX[i]);
    for (size_t i = 1; i <= kPocet; ++i)
        if (LabelX[i]) sloupce.push_back(SysNazevLabelX[i]);
    // Without a display the query only checks that the key meets the condition.
    const std::string seznam = sloupce.empty() ? SysNazevKey : Join(sloupce, ",");
    HeQueryPtr q = Helios->OpenSQL(
        Format("SELECT %s FROM %s WHERE %s=%s %s", {seznam, HlavniTabulka, SysNazevKey, KlicSQL(fieldID->GetAsString()),
                                                    filtr ? PrivesekSFiltrem() : PrivesekBezFiltru()}));
    if (q->Eof()) {
        clearExcept(nullptr);
        return;
    }
    int k = 0;
    for (size_t i = 1; i <= kPocet; ++i)
        if (ComboX[i]) ComboX[i]->SetTextQuietly(q->GetFieldValue(k++).AsString());
    for (size_t i = 1; i <= kPocet; ++i)
        if (EditX[i]) EditX[i]->SetText(q->GetFieldValue(k++).AsString());
    for (size_t i = 1; i <= kPocet; ++i)
        if (LabelX[i]) LabelX[i]->SetText(q->GetFieldValue(k++).AsString());
}

void TObjNapojStandard::update(bool WithProcZmena) {
    TObjNapoj::update(WithProcZmena);
    for (size_t i = 1; i <= kPocet; ++i)
        if (ComboX[i]) ComboJeRO(ComboX[i].get());
}

bool TObjNapojStandard::IsRO() {
    bool ro = true;
    for (size_t i = 1; i <= kPocet; ++i)
        if (ComboX[i] && !ComboJeRO(ComboX[i].get())) ro = false;
    return ro;
}

bool TObjNapojStandard::dataOK() {
    if (!fieldID->isNull()) return true;
    for (size_t i = 1; i <= kPocet; ++i)
        if (ComboX[i] && !Trim(ComboX[i]->Text()).empty()) {
            focusOrReset(ComboX[i].get());
            return false;
        }
    return true;
}

void TObjNapojStandard::nextControl() {
    ui::TControl* posledni = nullptr;
    for (size_t i = 1; i <= kPocet; ++i)
        if (EditX[i] && EditX[i]->Control()) posledni = EditX[i]->Control();
    if (!posledni)
        for (size_t i = 1; i <= kPocet; ++i)
            if (ComboX[i] && ComboX[i]->Control()) posledni = ComboX[i]->Control();
    if (posledni) FocusNextAfter(posledni);
    OznamFokus();
}

void TObjNapojStandard::clearExcept(TComboContrN* combo) {
    if (ComboX[1] && ComboX[1].get() != combo && !(combo && RadaZapnuta())) ComboX[1]->SetTextQuietly("");
    for (size_t i = 2; i <= kPocet; ++i)
        if (ComboX[i] && ComboX[i].get() != combo) ComboX[i]->SetTextQuietly("");
    for (size_t i = 1; i <= kPocet; ++i)
        if (EditX[i]) EditX[i]->SetText("");
    for (size_t i = 1; i <= kPocet; ++i)
        if (LabelX[i]) LabelX[i]->SetText("");
    fieldID->clear(true);
}

void TObjNapojStandard::ComboChange(int i) { clearExcept(ComboX[static_cast<size_t>(i)].get()); }

std::string TObjNapojStandard::PodminkaRady() const { return Rada_GetWhereSys ? Rada_GetWhereSys() : Rada_WhereSys; }

bool TObjNapojStandard::Odmitnout(const std::string& key, TComboContrN* combo, bool seriesCombo) {
    const TZamerOvladac zamer = [combo] {
        if (combo && combo->CanFocus()) combo->SetFocus();
    };
    int vysledek;
    if (seriesCombo)
        vysledek = ZkontrolujPolozku(*Helios, Rada_HlavniTabulka, Format("X.%s=%s", {Rada_SysNazev, SqlNStr(key)}),
                                     true, zamer, ObdobiProKontrolu(Rada_HlavniTabulka));
    else if (KeyIsInt)
        vysledek = ZkontrolujPolozkuID(*Helios, HlavniTabulka, StrToIntDef(Trim(key), 0), true, zamer,
                                       ObdobiProKontrolu(HlavniTabulka));
    else
        vysledek = ZkontrolujPolozku(*Helios, HlavniTabulka, Format("X.%s=%s", {SysNazevKey, SqlNStr(key)}), true,
                                     zamer, ObdobiProKontrolu(HlavniTabulka));
    return vysledek == 2;
}

namespace {

// The key as the value holds it: an ID as an integer.
Variant HodnotaKlice(bool keyIsInt, const std::string& key) {
    if (!keyIsInt) return Variant(key);
    int32_t id = 0;
    if (!TryStrToInt(Trim(key), id)) throw ConvertError("'" + key + "' is not a valid integer value");
    return Variant(id);
}

}  // namespace

void TObjNapojStandard::ComboExit(int i) {
    if (!fieldID->isNull()) return;
    if (i == 1 && RadaZapnuta()) {
        RadaExit();
        return;
    }
    const auto ix = static_cast<size_t>(i);
    TComboContrN* c = ComboX[ix].get();
    if (!c) return;
    const std::string napsano = c->Text();
    const std::string zarovnano = Zarovnej(ZarovnaniComboX[ix], napsano);
    c->SetTextQuietly(zarovnano);
    if (Trim(zarovnano).empty()) return;
    std::string podminka = PrivesekSFiltrem();
    if (RadaZapnuta() && ComboX[1] && !Trim(ComboX[1]->Text()).empty())
        podminka += " AND " + HlavniTabulka + "." + SysNazevComboX[1] + "=" + SqlNStr(ComboX[1]->Text());
    const std::string predpona = Trim(napsano).empty() ? zarovnano : Trim(napsano);
    HeQueryPtr q = Helios->OpenSQL(DotazHledani(SysNazevKey, HlavniTabulka, SysNazevComboX[ix], zarovnano, predpona,
                                                ZarovnaniComboX[ix], podminka));
    if (q->RecordCount() == 1) {
        const std::string klic = q->GetFieldValue(0).AsString();
        if (!Odmitnout(klic, c, false)) {
            fieldID->SetAsVariant(HodnotaKlice(KeyIsInt, klic));
            if (!PosunFokusPoHledani(c->Control())) OznamFokus();
        }
        return;
    }
    c->SetTextQuietly(napsano);
    if (!ValidaceVynechana()) ComboButton(i);
}

std::string TObjNapojStandard::MekkyFiltr(int i) const {
    const auto ix = static_cast<size_t>(i);
    std::string filtr;
    const std::string napsano = ComboX[ix] ? Trim(ComboX[ix]->Text()) : std::string();
    if (!napsano.empty()) {
        const THGlob& g = HGlob();
        const bool kdekoli = (ZarovnaniComboX[ix] == TZarovnani::zrRegCis && g.ZarovnaniRegCislaZbozi == 2) ||
                             (ZarovnaniComboX[ix] == TZarovnani::zrOperace && g.ZarovnaniOperaceTechPos == 1);
        filtr = Format("(%s LIKE %s)", {HlavniTabulka + "." + SysNazevComboX[ix],
                                        SqlNStr(std::string(kdekoli ? "%" : "") + SqlLikeText(napsano) + "%")});
    }
    if (GetSoftWhereProPrenos) {
        const std::string mekka = Trim(GetSoftWhereProPrenos());
        if (!mekka.empty()) filtr = JoinNonEmpty(filtr, "(" + mekka + ")", " AND ");
    }
    return filtr;
}

void TObjNapojStandard::ComboButton(int i) {
    if (i == 1 && RadaZapnuta()) {
        RadaButton();
        return;
    }
    const auto ix = static_cast<size_t>(i);
    TComboContrN* c = ComboX[ix].get();
    if (!c) return;
    const std::string puvodni = c->Text();
    // The soft filter reads the text as typed.
    const std::string mekkyFiltr = FFiltrovatNaLike ? MekkyFiltr(i) : std::string();
    if (fieldID->isNull()) c->SetTextQuietly(Zarovnej(ZarovnaniComboX[ix], puvodni));
    std::string podminka = SlozenaPodminka();
    if (RadaZapnuta() && ComboX[1] && !Trim(ComboX[1]->Text()).empty())
        podminka =
            JoinNonEmpty(podminka, HlavniTabulka + "." + SysNazevComboX[1] + "=" + SqlNStr(ComboX[1]->Text()), " AND ");
    // The host's browse has no place for a separate soft filter: asked for
    // with Ctrl+Shift+Enter, it narrows this one browse.
    podminka = JoinNonEmpty(podminka, mekkyFiltr, " AND ");
    SelectFromBrowseArgs a = Vyber(browse, SysNazevComboX[ix], SysNazevKey, Variant(c->Text()),
                                   fieldID->isNull() ? Variant::Null() : Variant(fieldID->GetAsString()), podminka,
                                   Titulek(), ComboJeRO(c), selectMode());
    bool vybrano = false;
    {
        ScopeFail vrat([&] { c->SetTextQuietly(puvodni); });
        vybrano = Helios->SelectFromBrowse(a);
    }
    if (vybrano) {
        const std::string klic = a.ReturnValue.AsString();
        if (!Odmitnout(klic, c, false)) {
            fieldID->SetAsVariant(HodnotaKlice(KeyIsInt, klic));
            nextControl();
            return;
        }
    }
    c->SetTextQuietly(puvodni);
    focusOrReset(c);
}

void TObjNapojStandard::RadaExit() {
    TComboContrN* c = ComboX[1].get();
    if (!c) return;
    const std::string napsano = c->Text();
    const std::string zarovnano = Zarovnej(ZarovnaniComboX[1], napsano);
    c->SetTextQuietly(zarovnano);
    if (Trim(zarovnano).empty()) return;
    const std::string rada = PodminkaRady();
    const std::string podminka = Trim(rada).empty() ? std::string() : " AND " + rada;
    const std::string predpona = Trim(napsano).empty() ? zarovnano : Trim(napsano);
    HeQueryPtr q = Helios->OpenSQL(DotazHledani(Rada_SysNazev, Rada_HlavniTabulka, Rada_SysNazev, zarovnano, predpona,
                                                ZarovnaniComboX[1], podminka));
    if (q->RecordCount() == 1) {
        const std::string hodnota = q->GetFieldValue(0).AsString();
        if (!Odmitnout(hodnota, c, true)) {
            c->SetTextQuietly(hodnota);
            return;
        }
    }
    c->SetTextQuietly(napsano);
    if (!ValidaceVynechana()) RadaButton();
}

void TObjNapojStandard::RadaButton() {
    TComboContrN* c = ComboX[1].get();
    if (!c) return;
    const std::string puvodni = c->Text();
    c->SetTextQuietly(Zarovnej(ZarovnaniComboX[1], puvodni));
    SelectFromBrowseArgs a =
        Vyber(Rada_Browse, Rada_SysNazev, "", Variant(c->Text()), Variant::Null(), PodminkaRady(), "", ComboJeRO(c), 1);
    bool vybrano = false;
    {
        ScopeFail vrat([&] { c->SetTextQuietly(puvodni); });
        vybrano = Helios->SelectFromBrowse(a);
    }
    if (vybrano) {
        const std::string rada = a.SearchValue.AsString();
        if (!Odmitnout(rada, c, true)) {
            clearExcept(c);
            c->SetTextQuietly(rada);
            FocusNextAfter(c->Control());
            return;
        }
    }
    c->SetTextQuietly(puvodni);
    focusOrReset(c);
}

}  // namespace plg
