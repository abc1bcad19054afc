#pragma once

// Bindings of a form's input fields to the host's code lists.
//
// A binding ties one value of a form (a field of a data set, or a free value
// held by the form) to a host table: the user types a code or a name into
// one of up to three combo edits, the binding looks it up (or opens the
// host's browse to pick it), checks that the item may be used, writes its key
// into the value and shows further columns in read-only edits and labels.
// `TNapoj` manages all bindings of one form.
//
//     napojovatko = std::make_unique<TNapoj>(Helios, this);
//     FIDZam = new TLocalField(Variant::Null(), true);
//     napojovatko->napoj_CisZamFr(this, 86, "", "", cZamCislo, cZamPrij, cZamJmeno, FIDZam);
//     napojovatko->UpdateAndNaplnAll(true, false, false);   // when the form shows
//     if (!napojovatko->AllDataOK()) ...                     // before OK is accepted

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/plgVariant.h"
#include "bindings/PomFunkPlg.h"
#include "core/ddPlugin_TLB.h"
#include "ui/DBEditHE.h"
#include "ui/plgUiData.h"

namespace plg {

class TNapoj;
class TObjNapoj;
class TObjNapojStandard;
class TComboContrN;

using TProcZmena = std::function<void()>;
using TGetWhereSys = std::function<std::string()>;
using TGetTitulekPrenos = std::function<std::string()>;
using TGetIDKmeneZbozi = std::function<int()>;

// ---- the bound value ----

class TLocalField {
public:
    // A free value held by the form; with autoDestroy_ the binding frees it.
    TLocalField(const Variant& data_, bool autoDestroy_, TProcZmena procZmena_ = {});
    // A field of a data set; read at once, freed by its binding.
    TLocalField(const std::string& field_Name, ui::TDataSource* data_Source, TProcZmena procZmena_ = {});
    TLocalField(const TLocalField&) = delete;
    TLocalField& operator=(const TLocalField&) = delete;

    bool autoDestroy = false;
    // An integer zero counts as no value.
    const bool FNula_is_null = true;
    // The next assignment is written even when it equals the current value.
    bool FPriNextSETOffOpti = false;
    Variant data;
    std::string fieldName;
    TProcZmena procZmena;
    ui::TDataSource* dataSource = nullptr;
    TObjNapoj* ObjectNapojTab = nullptr;

    // 0, "", 0 and Null while the value is empty.
    int GetAsInteger() const;
    std::string GetAsString() const;
    double GetAsFloat() const;
    Variant GetAsVariant() const;
    void SetAsInteger(int value) { SetAsVariant(Variant(value)); }
    void SetAsString(const std::string& value) { SetAsVariant(Variant(value)); }
    void SetAsFloat(double value) { SetAsVariant(Variant(value)); }
    // Writes the field (DB), refills the displaying binding and notifies; an
    // assignment that fails on the way leaves the value as it was.
    void SetAsVariant(const Variant& value);

    // Null, or an integer 0; an empty string is a value.
    bool isNull() const;
    bool isDB() const { return dataSource != nullptr; }
    // A DB value whose data set cannot be modified.
    bool isRO() const;
    int Precision() const;
    void clear(bool bezNaplneni);
    // DB only: takes the field's value (notifying when it differs).
    void updateData(bool WithProcZmena);
    void updateField(bool bezNaplneni);
    void PriNextSETOffOpti() { FPriNextSETOffOpti = true; }

    // The data-set field now (null for a free value or a missing field).
    ui::TField* Field() const;
};

// ---- wrappers of the controls ----

class TContrN {
public:
    TContrN(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    virtual ~TContrN();
    TContrN(const TContrN&) = delete;
    TContrN& operator=(const TContrN&) = delete;

    TObjNapoj* FObjNapoj;
    // Null once the control is destroyed.
    ui::TControl* Control() const { return FControl; }

protected:
    ui::TControl* FControl;

private:
    class THlidac;
    std::unique_ptr<THlidac> FHlidac;
};

class TWinContrN : public TContrN {
public:
    using TContrN::TContrN;
    ui::TWinControl* WinControl() const { return dynamic_cast<ui::TWinControl*>(FControl); }
    bool CanFocus() const;
    void SetFocus();

    bool Enabled() const { return GetEnabled(); }
    void SetEnabled(bool v) { SetEnabledImpl(v); }
    bool ReadOnly() const { return GetReadOnly(); }
    void SetReadOnly(bool v) { SetReadOnlyImpl(v); }
    std::string Hint() const { return GetHint(); }
    void SetHint(const std::string& v) { SetHintImpl(v); }
    bool TabStop() const { return GetTabStop(); }
    void SetTabStop(bool v) { SetTabStopImpl(v); }

protected:
    virtual bool GetEnabled() const;
    virtual void SetEnabledImpl(bool value);
    virtual bool GetReadOnly() const = 0;
    virtual void SetReadOnlyImpl(bool value) = 0;
    virtual std::string GetHint() const;
    virtual void SetHintImpl(const std::string& value);
    virtual bool GetTabStop() const;
    virtual void SetTabStopImpl(bool value);
};

class TLabelN : public TContrN {
public:
    // Null for a null control.
    static std::unique_ptr<TLabelN> Create(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    using TContrN::TContrN;
    std::string Text() const;
    void SetText(const std::string& text);
};

class TComboContrN : public TWinContrN {
public:
    // Null for a null control. A TComboEditHE gets the binding's keys:
    // Ctrl+Enter opens the code list, Ctrl+Del empties the combo,
    // Ctrl+Shift+Enter opens it filtered to the typed text.
    static std::unique_ptr<TComboContrN> Create(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    TComboContrN(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    ~TComboContrN() override;

    ui::TNotifyEvent FOnButtonClick;
    ui::TNotifyEvent FOnExit;
    ui::TNotifyEvent FOnChange;
    bool FHintIsInit = false;

    TComboEditHE* Combo() const { return dynamic_cast<TComboEditHE*>(FControl); }
    void SetOnButtonClick(ui::TNotifyEvent handler);
    void SetOnChange(ui::TNotifyEvent handler);
    void SetOnExit(ui::TNotifyEvent handler);
    void SetOnKeyDown(ui::TKeyEvent handler);
    void SetOnKeyPress(ui::TKeyPressEvent handler);
    std::string Text() const;
    void SetText(const std::string& text);
    // Sets the text without the binding hearing a change.
    void SetTextQuietly(const std::string& text);
    void SetPopupMenu(ui::TPopupMenu* menu);
    ui::TPopupMenu* PopupMenu() const;
    // Kept for the binding that reads its text by positions; the widget
    // model does not enforce masks.
    std::string EditMask;
    // Runs the button handler as Ctrl+Shift+Enter does: filtered to the typed text.
    void ClickFiltered();

protected:
    bool GetReadOnly() const override;
    void SetReadOnlyImpl(bool value) override;

private:
    void KeyDown(uint16_t& key, ui::TShiftState shift);
    int FTicho = 0;
};

class TEditContrN : public TWinContrN {
public:
    // Null for a null control; acts on plain edits and calculator edits.
    static std::unique_ptr<TEditContrN> Create(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    using TWinContrN::TWinContrN;
    std::string Text() const;
    void SetText(const std::string& text);

protected:
    bool GetReadOnly() const override;
    void SetReadOnlyImpl(bool value) override;
};

class TCalcContrN : public TWinContrN {
public:
    static std::unique_ptr<TCalcContrN> Create(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    TCalcContrN(TObjNapoj* aObjNapoj, ui::TControl* aControl);
    ~TCalcContrN() override;

    ui::TNotifyEvent FOnExit;
    ui::TNotifyEvent FOnChange;

    TRxCalcEditHe* Calc() const { return dynamic_cast<TRxCalcEditHe*>(FControl); }
    void SetOnChange(ui::TNotifyEvent handler);
    void SetOnExit(ui::TNotifyEvent handler);
    double Value() const;
    // Without the binding hearing a change.
    void SetValueQuietly(double value);
    std::string Text() const;
    void SetColor(ui::TColor color);

protected:
    bool GetReadOnly() const override;
    void SetReadOnlyImpl(bool value) override;

private:
    int FTicho = 0;
};

// ---- bindings ----

class TObjNapoj {
public:
    virtual ~TObjNapoj();
    TObjNapoj(const TObjNapoj&) = delete;
    TObjNapoj& operator=(const TObjNapoj&) = delete;

    HeliosPtr Helios;
    ui::TCustomForm* form;
    bool napojovatko;
    // Trimmed and in parentheses; empty when none was given.
    std::string FwhereSys;
    std::string FtitulekPrenos;
    TLocalField* fieldID;
    int browse;
    TGetWhereSys GetWhereSys;
    TGetWhereSys DoplnujiciUQWhereSys;
    TGetTitulekPrenos GetTitulekPrenos;
    bool FFiltrovatNaLike = false;
    std::string HlavniTabulka;

    // In slot order.
    virtual void napln(bool sFiltrem) = 0;
    virtual void update(bool WithProcZmena);
    virtual bool dataOK();
    virtual void nextControl() = 0;
    virtual bool IsRO() = 0;
    virtual void focusOrReset(TWinContrN* combo);
    virtual int selectMode();
    virtual Variant getData(int ix);

    // The condition of every query: the current one (GetWhereSys or
    // FwhereSys) after the additional one, without a leading AND.
    std::string SlozenaPodminka() const;
    // " AND " + SlozenaPodminka(), or "".
    std::string PrivesekSFiltrem() const;
    // Only the additional condition: " AND (...)", or "".
    std::string PrivesekBezFiltru() const;
    std::string Titulek() const;
    // The arguments of SelectFromBrowse in one expression (the two integers are always 0).
    static SelectFromBrowseArgs Vyber(int aBrowse, std::string column, std::string keyColumn, Variant search,
                                      Variant ret, std::string condition, std::string title, bool readOnly, int mode);

    // The existence-or-prefix lookup: the exact text first, else the rows
    // whose left-trimmed column starts with the typed text (literally).
    // Alternatives with leading zeros for operation and registration numbers.
    static std::string DotazHledani(const std::string& keyColumns, const std::string& table, const std::string& column,
                                    const std::string& normalised, const std::string& prefix,
                                    TZarovnani zarovnani, const std::string& condition);
    // The host's picking should not open: the form is being closed, the
    // value is read-only, or a Cancel button is taking the focus.
    bool ValidaceVynechana() const;
    // The next control after `control` in the form's tab order (wrapping) that
    // can take the focus and is a tab stop; null when there is none.
    ui::TWinControl* NextControlAfter(ui::TControl* control) const;
    void FocusNextAfter(ui::TControl* control);
    // After a lookup: on when the user left by Tab to the next control
    // (true: nextControl ran).
    bool PosunFokusPoHledani(ui::TControl* combo);
    // Posts WM_SETFOCUS to the screen's active control unless it is a button:
    // a focus moved inside an exit handler is settled once that handler ends.
    static void OznamFokus();
    // The label of the control takes the host's caption of table.column,
    // the column being the label's design-time caption.
    void PopisekZHostu(ui::TControl* control, const std::string& table);
    // The accounting period the validity check of the table needs (0 for
    // the tables whose check does not depend on it).
    int ObdobiProKontrolu(const std::string& table) const;

protected:
    TObjNapoj(HeliosPtr Helios_, bool napojovatko_, ui::TCustomForm* form_, std::string HlavniTabulka_, int browse_,
              TGetWhereSys DoplnujiciUQWhereSys_, const std::string& whereSys_, std::string titulekPrenos_,
              TGetWhereSys GetWhereSys_, TGetTitulekPrenos GetTitulekPrenos_, TLocalField* field_ID);
    // Read-only state and look of a combo (ButtonFace and no typing when read-only).
    bool ComboJeRO(TComboContrN* combo) const;
    // Frees a value the binding owns.
    static void UvolniHodnotu(TLocalField* field);
};

class TObjNapojStandard : public TObjNapoj {
public:
    static constexpr int kPocet = 3;

    // Both create the binding, read its value and add it to the manager.
    template <class T = TObjNapojStandard>
    static T* CreateDB(TNapoj& aNapoj, ui::TCustomForm* aForm, const std::string& aHlavniTabulka, int aBrowse,
                       const std::string& aWhereSys, const std::string& aTitulekPrenos,
                       const std::string& aSysNazevKey, const std::string& aField_Name, ui::TDataSource* aDataSource,
                       TProcZmena aProcZmena, TGetWhereSys aGetWhereSys, TGetTitulekPrenos aGetTitulekPrenos,
                       TGetWhereSys aDoplnujiciWhereSys, TGetWhereSys aGetSoftWhereProPrenos) {
        auto* n = new T(aNapoj, aForm, aHlavniTabulka, aBrowse, aWhereSys, aTitulekPrenos, aSysNazevKey,
                        new TLocalField(aField_Name, aDataSource, std::move(aProcZmena)), std::move(aGetWhereSys),
                        std::move(aGetTitulekPrenos), std::move(aDoplnujiciWhereSys),
                        std::move(aGetSoftWhereProPrenos));
        n->Dokonci(aNapoj);
        return n;
    }
    template <class T = TObjNapojStandard>
    static T* CreateFR(TNapoj& aNapoj, ui::TCustomForm* aForm, const std::string& aHlavniTabulka, int aBrowse,
                       const std::string& aWhereSys, const std::string& aTitulekPrenos,
                       const std::string& aSysNazevKey, TLocalField* aField_ID, TGetWhereSys aGetWhereSys,
                       TGetTitulekPrenos aGetTitulekPrenos, TGetWhereSys aDoplnujiciUQWhereSys,
                       TGetWhereSys aGetSoftWhereProPrenos) {
        auto* n = new T(aNapoj, aForm, aHlavniTabulka, aBrowse, aWhereSys, aTitulekPrenos, aSysNazevKey, aField_ID,
                        std::move(aGetWhereSys), std::move(aGetTitulekPrenos), std::move(aDoplnujiciUQWhereSys),
                        std::move(aGetSoftWhereProPrenos));
        n->Dokonci(aNapoj);
        return n;
    }
    ~TObjNapojStandard() override;

    bool KeyIsInt = false;
    std::string SysNazevKey;
    // Slots 1 to 3 (index 0 unused).
    std::array<std::string, kPocet + 1> SysNazevComboX{};
    std::array<TZarovnani, kPocet + 1> ZarovnaniComboX{};
    std::array<std::unique_ptr<TComboContrN>, kPocet + 1> ComboX{};
    std::array<std::string, kPocet + 1> SysNazevEditX{};
    std::array<std::unique_ptr<TEditContrN>, kPocet + 1> EditX{};
    std::array<std::string, kPocet + 1> SysNazevLabelX{};
    std::array<std::unique_ptr<TLabelN>, kPocet + 1> LabelX{};
    TGetWhereSys GetSoftWhereProPrenos;
    int Rada_Browse = 0;
    std::string Rada_WhereSys;
    TGetWhereSys Rada_GetWhereSys;
    std::string Rada_HlavniTabulka;
    std::string Rada_SysNazev;

    // A fourth control of a kind and a null control are ignored.
    TObjNapojStandard* AddCombo(ui::TControl* aCombo, const std::string& aSysNazev, TZarovnani aZarovnani);
    TObjNapojStandard* AddROEdit(ui::TControl* aEdit, const std::string& aSysNazev);
    TObjNapojStandard* AddLabel(ui::TControl* aLabel, const std::string& aSysNazev);
    // Combo 1 holds the series the other combos look their item up in; an
    // empty aRada_SysNazev means the column of combo 1.
    TObjNapojStandard* SetCombo1AsRada(const std::string& aRada_Tabulka, int aRada_Browse,
                                       const std::string& aRada_WhereSys, const std::string& aRada_SysNazev,
                                       TGetWhereSys aRada_GetWhereSys);
    bool RadaZapnuta() const { return Rada_Browse != 0; }

    void napln(bool sFiltrem) override;
    void update(bool WithProcZmena) override;
    bool dataOK() override;
    void nextControl() override;
    bool IsRO() override;
    virtual void clearExcept(TComboContrN* combo);
    virtual void initExtension() {}

    // What the user's keys and the combo's events run (public for the form's own keys).
    void ComboChange(int i);
    void ComboExit(int i);
    void ComboButton(int i);
    // The LIKE filter that Ctrl+Shift+Enter adds to the picking browse of combo i.
    std::string MekkyFiltr(int i) const;
    int IndexComba(const TComboContrN* combo) const;

protected:
    TObjNapojStandard(TNapoj& aNapoj, ui::TCustomForm* aForm, const std::string& aHlavniTabulka, int aBrowse,
                      const std::string& aWhereSys, const std::string& aTitulekPrenos, const std::string& aSysNazevKey,
                      TLocalField* aField, TGetWhereSys aGetWhereSys, TGetTitulekPrenos aGetTitulekPrenos,
                      TGetWhereSys aDoplnujiciWhereSys, TGetWhereSys aGetSoftWhereProPrenos);
    // update(False), initExtension and adding to the manager: after construction,
    // so that descendants' overrides run.
    void Dokonci(TNapoj& aNapoj);
    // 2 from the validity check refuses the key.
    bool Odmitnout(const std::string& key, TComboContrN* combo, bool seriesCombo);
    std::string PodminkaRady() const;

private:
    void RadaExit();
    void RadaButton();
    std::string KlicSQL(const std::string& key) const;
};

// ---- the manager ----

class TObjectStromAllIn1;
class TObjectMzdObd;
class TObjectPrPostup;
class TObjectPlanPrPostup;
class TObjNapojKmenZbozi;
class TObjNapojZakazModif;
enum class TJakZobrazitVarianty { jzvAno, jzvNe, jzvAnoVzdy };

// The controls of a catalogue entry, in parameter order: a combo with its
// column and normalisation, a read-only edit or a label with its column.
// Each is a tuple that the declarations and the definitions read in their own way.
#define PLG_NAPOJ_C(name, column, zarovnani) (Combo, name, column, zarovnani)
#define PLG_NAPOJ_E(name, column) (Edit, name, column, zrNic)
#define PLG_NAPOJ_L(name, column) (Label, name, column, zrNic)
#define PLG_NAPOJ_PARAM(kind, name, column, zarovnani) ui::TControl* name
#define PLG_NAPOJ_MAP1(m, a) m a
#define PLG_NAPOJ_MAP2(m, a, b) m a, m b
#define PLG_NAPOJ_MAP3(m, a, b, c) m a, m b, m c
#define PLG_NAPOJ_MAP4(m, a, b, c, d) m a, m b, m c, m d
#define PLG_NAPOJ_MAP_N(_1, _2, _3, _4, N, ...) N
#define PLG_NAPOJ_MAP(m, ...) \
    PLG_NAPOJ_MAP_N(__VA_ARGS__, PLG_NAPOJ_MAP4, PLG_NAPOJ_MAP3, PLG_NAPOJ_MAP2, PLG_NAPOJ_MAP1)(m, __VA_ARGS__)

// The regular entries of the catalogue, one line per code list: name, host
// table, key column, series table and browse (empty and 0 without series),
// whether the entry takes DoplnujiciUQWhereSys, then the controls with their
// columns and normalisations (C combo, E read-only edit, L label).
#define PLG_NAPOJ_KATALOG(X)                                                                                          \
    X(BarCodeZbo, "TabBarCodeZbo", "BarCode", "", 0, false, PLG_NAPOJ_C(ComboBarCode, "BarCode", zrNic))             \
    X(CisKOs, "TabCisKOs", "ID", "", 0, false, PLG_NAPOJ_C(ComboCislo, "Cislo", zrNumber),                           \
      PLG_NAPOJ_C(ComboPrijmeni, "Prijmeni", zrNic), PLG_NAPOJ_E(EditJmeno, "Jmeno"))                                 \
    X(CisMzSl, "TabCisMzSl", "ID", "", 0, false, PLG_NAPOJ_C(ComboCislo, "CisloMzSl", zrTrimOnly),                   \
      PLG_NAPOJ_C(ComboNazev, "NazevMS", zrNic))                                                                      \
    X(CisNC, "TabCisNC", "CenovaUroven", "", 0, false, PLG_NAPOJ_C(ComboCenovaUroven, "CenovaUroven", zrNumber),     \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(CisObr, "TabCisObr", "ID", "", 0, false, PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly),                             \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(CisOPN, "TabCisOPN", "ID", "", 0, false, PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly),                             \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic), PLG_NAPOJ_L(MJ, "KodMJ"))                                              \
    X(CisOrg, "TabCisOrg", "ID", "", 0, false, PLG_NAPOJ_C(ComboCislo, "CisloOrg", zrNumber),                        \
      PLG_NAPOJ_C(ComboNazev, "Firma", zrNic))                                                                        \
    X(CisStroju, "TabCisStroju", "ID", "", 0, false, PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly),                       \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(CisZam, "TabCisZam", "ID", "", 0, false, PLG_NAPOJ_C(ComboCislo, "Cislo", zrNumber),                           \
      PLG_NAPOJ_C(ComboPrijmeni, "Prijmeni", zrNic), PLG_NAPOJ_E(EditJmeno, "Jmeno"))                                 \
    X(CKalkVzor, "TabCKalkVzor", "ID", "", 0, false, PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly),                       \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(CKoop, "TabCKoop", "ID", "TabRadyCKoop", 11149, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),             \
      PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly), PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic),                              \
      PLG_NAPOJ_E(EditMJ, "KodMJ"))                                                                                   \
    X(COdchylek, "TabCOdchylek", "ID", "TabRadyOdchylek", 11097, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),  \
      PLG_NAPOJ_C(ComboOdchylka, "Odchylka", zrTrimOnly), PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                    \
    X(CSmeny, "TabCSmeny", "ID", "", 0, false, PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly),                             \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(CVariant, "TabCVariant", "ID", "TabRadyVariant", 11160, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),     \
      PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly), PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                              \
    X(CVzorcuSpotMat, "TabCVzorcuSpotMat", "ID", "", 0, false, PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly),             \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(CZavad_ID, "TabCZavad", "ID", "", 0, false, PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly),                          \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(CZavad_Kod, "TabCZavad", "Kod", "", 0, false, PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly),                        \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(DICOrg, "TabDICOrg", "DIC", "", 0, true, PLG_NAPOJ_C(ComboDIC, "DIC", zrTrimOnly))                             \
    X(DokZbo_ParZnak, "TabDokladyZbozi", "ID", "", 0, false, PLG_NAPOJ_C(ComboParZnak, "ParovaciZnak", zrTrimOnly))  \
    X(DruhDZ, "TabDruhDokZbo", "RadaDokladu", "", 0, true, PLG_NAPOJ_C(ComboRada, "RadaDokladu", zrTrimOnly))        \
    X(FormaDopravy, "TabFormaDopravy", "FormaDopravy", "", 0, false,                                                  \
      PLG_NAPOJ_C(ComboFormaDopravy, "FormaDopravy", zrTrimOnly))                                                     \
    X(FormaUhrady, "TabFormaUhrady", "FormaUhrady", "", 0, false,                                                     \
      PLG_NAPOJ_C(ComboFormaUhrady, "FormaUhrady", zrTrimOnly))                                                       \
    X(FormDef, "TabFormDef", "ID", "", 0, false, PLG_NAPOJ_C(ComboID, "ID", zrNumber),                               \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(KatVyrDokum, "TabKatVyrDokum", "ID", "", 0, false, PLG_NAPOJ_C(ComboKateg, "Kategorie", zrTrimOnly),           \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(KoopObj, "TabKoopObj", "ID", "TabRadyKoopObj", 11142, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),       \
      PLG_NAPOJ_C(ComboCislo, "Cislo", zrNumber))                                                                     \
    X(MaKar, "TabMaKar", "ID", "", 0, false, PLG_NAPOJ_C(ComboKod, "CisloMaj", zrTrimOnly),                          \
      PLG_NAPOJ_C(ComboNazev, "Nazev1", zrNic))                                                                       \
    X(Meny, "TabKodMen", "Kod", "", 0, false, PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly))                              \
    X(MJ, "TabMJ", "Kod", "", 0, false, PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly), PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic)) \
    X(NOkruh, "TabNakladovyOkruh", "ID", "", 0, false, PLG_NAPOJ_C(ComboCislo, "Cislo", zrTrimOnly),                 \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(PlanKalend, "TabPlanKalendare", "ID", "", 0, false, PLG_NAPOJ_C(ComboOznaceni, "Oznaceni", zrTrimOnly),        \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(PlanPrikaz, "TabPlanPrikaz", "ID", "", 0, false, PLG_NAPOJ_C(ComboPrikaz, "ID", zrNumber))                     \
    X(PolKoopObj, "TabPolKoopObj", "ID", "", 0, false, PLG_NAPOJ_C(ComboPolozka, "Polozka", zrNumber))               \
    X(Prikaz, "TabPrikaz", "ID", "TabRadyPrikazu", 11089, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),         \
      PLG_NAPOJ_C(ComboPrikaz, "Prikaz", zrNumber), PLG_NAPOJ_E(EditEvidJedn, "EvidJednotka"))                        \
    X(RadyCKoop, "TabRadyCKoop", "Rada", "", 0, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),                   \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(RadyKoopObj, "TabRadyKoopObj", "Rada", "", 0, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),               \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(RadyOdchylek, "TabRadyOdchylek", "Rada", "", 0, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),             \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(RadyPlanu, "TabRadyPlanu", "Rada", "", 0, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),                   \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(RadyPrikazu, "TabRadyPrikazu", "Rada", "", 0, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),               \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(RadyVariant, "TabRadyVariant", "Rada", "", 0, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),               \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(RadyZakazModif, "TabRadyZakazModif", "Rada", "", 0, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),         \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(RadyZmen, "TabRadyZmen", "Rada", "", 0, false, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),                     \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(SchvalRole, "TabSchvalovaciRole", "ID", "", 0, false, PLG_NAPOJ_C(ComboRole, "JmenoRole", zrTrimOnly))         \
    X(SkPlanu, "TabSkPlanu", "Skupina", "", 0, true, PLG_NAPOJ_C(ComboSkupina, "Skupina", zrTrimOnly),               \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(SkupZbo, "TabSkupinyZbozi", "SkupZbo", "", 0, false, PLG_NAPOJ_C(ComboSkupZbo, "SkupZbo", zrTrimOnly),         \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(Strom, "TabStrom", "Cislo", "", 0, false, PLG_NAPOJ_C(ComboCislo, "Cislo", zrTrimOnly),                        \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(TarH, "TabTarH", "ID", "", 0, false, PLG_NAPOJ_C(ComboTarif, "Tarif", zrTrimOnly),                             \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(TypPostup, "TabTypPostup", "Cislo", "", 0, false, PLG_NAPOJ_C(ComboCislo, "Cislo", zrNumber))                  \
    X(UKod, "TabUKod", "ID", "", 0, false, PLG_NAPOJ_C(ComboCislo, "ID", zrNumber),                                  \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(Umisteni, "TabUmisteni", "ID", "", 0, false, PLG_NAPOJ_C(ComboKod, "Kod", zrTrimOnly),                         \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(VyrCisPrikaz_ID, "TabVyrCisPrikaz", "ID", "", 0, false, PLG_NAPOJ_C(ComboVyrCis, "VyrCislo", zrTrimOnly))      \
    X(VyrCisPrikaz_VyrCislo, "TabVyrCisPrikaz", "VyrCislo", "", 0, true,                                              \
      PLG_NAPOJ_C(ComboVyrCis, "VyrCislo", zrTrimOnly))                                                               \
    X(VyrCisPrKV, "TabVyrCisPrKV", "ID", "", 0, false, PLG_NAPOJ_C(ComboVyrCislo, "VyrCislo", zrNic))                \
    X(VyrCS, "TabVyrCS", "ID", "", 0, false, PLG_NAPOJ_C(ComboVyrCis, "Nazev1", zrTrimOnly))                         \
    X(VyrProfese, "TabVyrProfese", "ID", "", 0, false, PLG_NAPOJ_C(ComboProfese, "Profese", zrTrimOnly),             \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))                                                                        \
    X(Zakazka, "TabZakazka", "ID", "", 0, false, PLG_NAPOJ_C(ComboCislo, "CisloZakazky", zrTrimOnly),                \
      PLG_NAPOJ_C(ComboNazev, "Nazev", zrNic))

// The declarations of one regular entry: the DB and the Fr operation.
#define PLG_NAPOJ_UQ_PARAM_true TGetWhereSys DoplnujiciUQWhereSys,
#define PLG_NAPOJ_UQ_PARAM_false
#define PLG_NAPOJ_DEKLARACE(Name, Table, Key, RadaTable, RadaBrowse, UQ, ...)                                 \
    TObjNapojStandard* napoj_##Name##DB(                                                                       \
        ui::TCustomForm* form, int browse, PLG_NAPOJ_UQ_PARAM_##UQ const std::string& whereSys,               \
        const std::string& titulekPrenos, PLG_NAPOJ_MAP(PLG_NAPOJ_PARAM, __VA_ARGS__),                         \
        const std::string& field_Name, ui::TDataSource* DataSource, TProcZmena procZmena = {},                 \
        TGetWhereSys GetWhereSys = {}, TGetTitulekPrenos GetTitulekPrenos = {});                               \
    TObjNapojStandard* napoj_##Name##Fr(                                                                       \
        ui::TCustomForm* form, int browse, PLG_NAPOJ_UQ_PARAM_##UQ const std::string& whereSys,               \
        const std::string& titulekPrenos, PLG_NAPOJ_MAP(PLG_NAPOJ_PARAM, __VA_ARGS__), TLocalField* fieldID,   \
        TGetWhereSys GetWhereSys = {}, TGetTitulekPrenos GetTitulekPrenos = {});

class TNapoj {
public:
    TNapoj(HeliosPtr aHelios, ui::TCustomForm* aForm);
    ~TNapoj();
    TNapoj(const TNapoj&) = delete;
    TNapoj& operator=(const TNapoj&) = delete;

    HeliosPtr Helios;
    ui::TCustomForm* form;
    // Owns the bindings.
    std::vector<std::unique_ptr<TObjNapoj>> seznam;

    void Add(TObjNapoj* N);
    void UpdateAll(bool UpdatovatFloatField, bool WithProcZmena);
    void UpdateAndNaplnAll(bool UpdatovatFloatField, bool WithProcZmena, bool naplnSFiltrem);
    void UpdateAtr(const std::string& atr, bool UpdatovatFloatField, bool WithProcZmena);
    void UpdateAndNaplnAtr(const std::string& atr, bool UpdatovatFloatField, bool WithProcZmena, bool naplnSFiltrem);
    void UpdateField(TLocalField* LField, bool UpdatovatFloatField, bool WithProcZmena);
    void UpdateAndNaplnField(TLocalField* LField, bool UpdatovatFloatField, bool WithProcZmena, bool naplnSFiltrem);
    TObjNapoj* GetObjNapojeniAtr(const std::string& atr) const;
    TObjNapoj* GetObjNapojeniField(const TLocalField* LField) const;
    // False (after the host's message) at the first binding whose text is unresolved.
    bool AllDataOK();
    void ClearSeznam();

    // ---- the catalogue ----
    PLG_NAPOJ_KATALOG(PLG_NAPOJ_DEKLARACE)

    // Entries with parameters of their own.
    TObjNapojStandard* napoj_CPracoDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                      const std::string& titulekPrenos, ui::TControl* ComboStredisko,
                                      ui::TControl* ComboPracoviste, ui::TControl* ComboNazev,
                                      const std::string& field_Name, ui::TDataSource* DataSource,
                                      TProcZmena procZmena = {}, TGetWhereSys GetWhereSys = {},
                                      TGetTitulekPrenos GetTitulekPrenos = {}, TGetWhereSys GetWhereSysStrediska = {});
    TObjNapojStandard* napoj_CPracoFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                      const std::string& titulekPrenos, ui::TControl* ComboStredisko,
                                      ui::TControl* ComboPracoviste, ui::TControl* ComboNazev, TLocalField* fieldID,
                                      TGetWhereSys GetWhereSys = {}, TGetTitulekPrenos GetTitulekPrenos = {});
    TObjNapojStandard* napoj_CZmenyDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                      const std::string& Rada_WhereSys, const std::string& titulekPrenos,
                                      ui::TControl* ComboRada, ui::TControl* ComboCislo, ui::TControl* ComboNavrh,
                                      const std::string& field_Name, ui::TDataSource* DataSource,
                                      TProcZmena procZmena = {}, TGetWhereSys GetWhereSys = {},
                                      TGetTitulekPrenos GetTitulekPrenos = {});
    TObjNapojStandard* napoj_CZmenyFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                      const std::string& Rada_WhereSys, const std::string& titulekPrenos,
                                      ui::TControl* ComboRada, ui::TControl* ComboCislo, ui::TControl* ComboNavrh,
                                      TLocalField* fieldID, TGetWhereSys GetWhereSys = {},
                                      TGetTitulekPrenos GetTitulekPrenos = {});
    TObjNapojStandard* napoj_Postup_textDB(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                                           const std::string& whereSys, const std::string& titulekPrenos,
                                           ui::TControl* ComboOperace, const std::string& field_Name,
                                           ui::TDataSource* DataSource, TGetWhereSys GetWhereSys = {},
                                           TGetTitulekPrenos GetTitulekPrenos = {});
    TObjNapojStandard* napoj_PostupFr_textFr(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                                             const std::string& whereSys, const std::string& titulekPrenos,
                                             ui::TControl* ComboOperace, TLocalField* fieldID,
                                             TGetWhereSys GetWhereSys = {}, TGetTitulekPrenos GetTitulekPrenos = {});
    TObjNapojStandard* napoj_KmenZboziDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                         const std::string& titulekPrenos, ui::TControl* ComboSZ,
                                         ui::TControl* ComboRegCis, ui::TControl* ComboNazev1, ui::TControl* EditMJ,
                                         ui::TButton* BtnZmenaVari, const std::string& field_Name,
                                         ui::TDataSource* DataSource, TJakZobrazitVarianty ZobrazVarianty,
                                         TProcZmena procZmena = {}, TGetWhereSys GetWhereSys = {});
    TObjNapojStandard* napoj_KmenZboziFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                         const std::string& titulekPrenos, ui::TControl* ComboSZ,
                                         ui::TControl* ComboRegCis, ui::TControl* ComboNazev1, ui::TControl* EditMJ,
                                         ui::TButton* BtnZmenaVari, TLocalField* fieldID,
                                         TJakZobrazitVarianty ZobrazVarianty, TGetWhereSys GetWhereSys = {});
    TObjNapojStandard* napoj_ZakazModifDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                          const std::string& titulekPrenos, ui::TControl* ComboKod,
                                          ui::TControl* ComboNazev, const std::string& field_Name,
                                          ui::TDataSource* DataSource, TProcZmena procZmena = {},
                                          TGetWhereSys GetWhereSys = {}, TGetIDKmeneZbozi GetIDKmeneZbozi = {});
    TObjNapojStandard* napoj_ZakazModifFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                          const std::string& titulekPrenos, ui::TControl* ComboKod,
                                          ui::TControl* ComboNazev, TLocalField* fieldID,
                                          TGetWhereSys GetWhereSys = {}, TGetIDKmeneZbozi GetIDKmeneZbozi = {});

    // The special bindings (they add themselves; no result).
    void napoj_StromAllIn1DB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                             const std::string& titulekPrenos, ui::TControl* ComboXY, const std::string& field_Name,
                             ui::TDataSource* DataSource, TProcZmena procZmena = {}, TGetWhereSys GetWhereSys = {},
                             TGetTitulekPrenos GetTitulekPrenos = {});
    void napoj_StromAllIn1Fr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                             const std::string& titulekPrenos, ui::TControl* ComboXY, TLocalField* fieldID,
                             TGetWhereSys GetWhereSys = {}, TGetTitulekPrenos GetTitulekPrenos = {});
    void napoj_MzdObdDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                        const std::string& titulekPrenos, ui::TControl* ComboMesic_Rok, const std::string& field_Name,
                        ui::TDataSource* DataSource, TProcZmena procZmena = {}, TGetWhereSys GetWhereSys = {},
                        TGetTitulekPrenos GetTitulekPrenos = {});
    void napoj_MzdObdFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                        const std::string& titulekPrenos, ui::TControl* ComboMesic_Rok, TLocalField* fieldID,
                        TGetWhereSys GetWhereSys = {}, TGetTitulekPrenos GetTitulekPrenos = {});
    void napoj_PrPostupDB(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                          const std::string& whereSys, const std::string& titulekPrenos, ui::TControl* ComboDoklad,
                          ui::TControl* ComboOperace, ui::TControl* ComboAlt, ui::TControl* EditNazev,
                          const std::string& field_NameDoklad, const std::string& field_NameAlt,
                          ui::TDataSource* DataSource, TProcZmena procZmena = {}, TGetWhereSys GetWhereSys = {},
                          TGetTitulekPrenos GetTitulekPrenos = {});
    void napoj_PrPostupFr(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                          const std::string& whereSys, const std::string& titulekPrenos, ui::TControl* ComboDoklad,
                          ui::TControl* ComboOperace, ui::TControl* ComboAlt, ui::TControl* EditNazev,
                          TLocalField* fieldIDDoklad, TLocalField* fieldAlt);
    void napoj_PlanPrPostupDB(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                              const std::string& whereSys, const std::string& titulekPrenos,
                              ui::TControl* ComboDoklad, ui::TControl* ComboOperace, ui::TControl* EditNazev,
                              const std::string& field_NameDoklad, ui::TDataSource* DataSource,
                              TProcZmena procZmena = {}, TGetWhereSys GetWhereSys = {},
                              TGetTitulekPrenos GetTitulekPrenos = {});
    void napoj_PlanPrPostupFr(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                              const std::string& whereSys, const std::string& titulekPrenos,
                              ui::TControl* ComboDoklad, ui::TControl* ComboOperace, ui::TControl* EditNazev,
                              TLocalField* fieldIDDoklad);
    // A number field; returns its value (owned by the binding).
    TLocalField* napoj_floatDB(ui::TCustomForm* form, ui::TControl* Cislo, const std::string& field_Name,
                               ui::TDataSource* DataSource, TProcZmena procZmena = {});
};

}  // namespace plg
