#pragma once

// Bindings with logic of their own: a number field, a cost centre typed and
// shown in one combo, a payroll period as month and year, an operation of a
// production order and of a planned order, a goods item whose variant can be
// switched, and an order modification restricted to a goods item. Each
// binding's code, with its entries of the catalogue, is a file of its own
// (NapojStromAllIn1.cpp, NapojMzdObd.cpp, NapojPrPostup.cpp,
// NapojPlanPrPostup.cpp, NapojKmenZbozi.cpp; the number field in
// NapojZvlastni.cpp).

#include <memory>
#include <string>

#include "bindings/NapojPlg.h"

namespace plg {

// Keeps a pointer to a component that may be freed by someone else.
class TSledovanaKomponenta {
public:
    // Both out of line, where the watcher's type is complete.
    TSledovanaKomponenta();
    ~TSledovanaKomponenta();
    TSledovanaKomponenta(const TSledovanaKomponenta&) = delete;
    TSledovanaKomponenta& operator=(const TSledovanaKomponenta&) = delete;
    void Set(ui::TComponent* component);
    ui::TComponent* Get() const { return FKomponenta; }

private:
    class THlidac;
    ui::TComponent* FKomponenta = nullptr;
    std::unique_ptr<THlidac> FHlidac;
};

class TObjectFloat : public TObjNapoj {
public:
    // The value is a DB value the binding owns.
    TObjectFloat(HeliosPtr aHelios, ui::TCustomForm* aForm, ui::TControl* aCislo, TLocalField* aField);
    ~TObjectFloat() override;

    std::unique_ptr<TCalcContrN> Cislo;

    void napln(bool sFiltrem) override;
    void update(bool WithProcZmena) override;
    bool dataOK() override { return true; }
    void nextControl() override {}
    bool IsRO() override;
};

class TObjectStromAllIn1 : public TObjNapoj {
public:
    TObjectStromAllIn1(HeliosPtr aHelios, ui::TCustomForm* aForm, int aBrowse, const std::string& aWhereSys,
                       const std::string& aTitulekPrenos, ui::TControl* aComboXY, TLocalField* aField,
                       TGetWhereSys aGetWhereSys, TGetTitulekPrenos aGetTitulekPrenos);
    ~TObjectStromAllIn1() override;

    std::unique_ptr<TComboContrN> ComboXY;

    // The text starts with a digit (an empty one does not).
    bool VstupJeCislo() const;
    // True (refused) when the validity check of the cost centre in the
    // host's current accounting period refuses it.
    bool PozorNaBlokovani(const std::string& Cislo, TComboContrN* CurControl);

    void napln(bool sFiltrem) override;
    void update(bool WithProcZmena) override;
    bool dataOK() override;
    void nextControl() override;
    bool IsRO() override;

    void ComboExit();
    void ComboButton();
};

class TObjectMzdObd : public TObjNapoj {
public:
    static constexpr const char* kMaska = "99 \\ 9999;1; ";
    static constexpr const char* kPrazdnyText = "   \\     ";

    TObjectMzdObd(HeliosPtr aHelios, ui::TCustomForm* aForm, int aBrowse, const std::string& aWhereSys,
                  const std::string& aTitulekPrenos, ui::TControl* aComboMesic_Rok, TLocalField* aField,
                  TGetWhereSys aGetWhereSys, TGetTitulekPrenos aGetTitulekPrenos);
    ~TObjectMzdObd() override;

    std::unique_ptr<TComboContrN> ComboMR;

    struct TMesicRok {
        std::string Mesic, Rok;  // as typed, trimmed
        int M = 1, R = 1951;     // with the defaults and the century
    };
    // "3 \ 12" or the masked "3  \ 12  ": month before the backslash, year after it.
    static TMesicRok Precti(const std::string& text);

    void napln(bool sFiltrem) override;
    void update(bool WithProcZmena) override;
    bool dataOK() override;
    void nextControl() override;
    bool IsRO() override;

    void ComboExit();
    void ComboButton();
};

class TObjectPrPostup : public TObjNapoj {
public:
    // ComboDoklad and ComboAlt are required.
    TObjectPrPostup(HeliosPtr aHelios, ui::TCustomForm* aForm, int aBrowse, TGetWhereSys aDoplnujiciUQWhereSys,
                    const std::string& aWhereSys, const std::string& aTitulekPrenos, ui::TControl* aComboDoklad,
                    ui::TControl* aComboOperace, ui::TControl* aComboAlt, ui::TControl* aEditNazev,
                    TLocalField* aFieldDoklad, TLocalField* aFieldAlt, TGetWhereSys aGetWhereSys,
                    TGetTitulekPrenos aGetTitulekPrenos);
    ~TObjectPrPostup() override;

    TLocalField* fieldAlt;
    std::unique_ptr<TComboContrN> ComboDoklad, ComboOperace, ComboAlt;
    std::unique_ptr<TEditContrN> EditNazev;
    int FIDPrikaz = 0;

    void napln(bool sFiltrem) override;
    void update(bool WithProcZmena) override;
    bool dataOK() override;
    void nextControl() override;
    bool IsRO() override;
    Variant getData(int ix) override;

    void DokladExit();
    void OperaceExit();
    void AltExit();
    void DokladButton(TComboContrN* own);
    void OperaceButton();
    void DokladChange(TComboContrN* sender);
    void OperaceChange();
    void AltChange();

private:
    void Vezmi(IHeQuery& q);
    void VezmiPodleID(const Variant& id, TComboContrN* own);
    std::string Klice() const { return "Doklad,Alt,IDPrikaz"; }
};

class TObjectPlanPrPostup : public TObjNapoj {
public:
    // ComboDoklad is required.
    TObjectPlanPrPostup(HeliosPtr aHelios, ui::TCustomForm* aForm, int aBrowse, TGetWhereSys aDoplnujiciUQWhereSys,
                        const std::string& aWhereSys, const std::string& aTitulekPrenos, ui::TControl* aComboDoklad,
                        ui::TControl* aComboOperace, ui::TControl* aEditNazev, TLocalField* aFieldDoklad,
                        TGetWhereSys aGetWhereSys, TGetTitulekPrenos aGetTitulekPrenos);
    ~TObjectPlanPrPostup() override;

    std::unique_ptr<TComboContrN> ComboDoklad, ComboOperace;
    std::unique_ptr<TEditContrN> EditNazev;
    int FIDPrikaz = 0;

    void napln(bool sFiltrem) override;
    void update(bool WithProcZmena) override;
    bool dataOK() override;
    void nextControl() override;
    bool IsRO() override;
    Variant getData(int ix) override;

    void DokladExit();
    void OperaceExit();
    void DokladButton();
    void OperaceButton();
    void DokladChange(TComboContrN* sender);
    void OperaceChange();

private:
    void Vezmi(int doklad, int idPlanPrikaz);
};

class TObjNapojKmenZbozi : public TObjNapojStandard {
public:
    using TObjNapojStandard::TObjNapojStandard;
    ~TObjNapojKmenZbozi() override;

    ui::TButton* BtnZmenaVari = nullptr;
    TJakZobrazitVarianty FZobrazVarianty = TJakZobrazitVarianty::jzvAno;
    ui::TPopupMenu* FPopupMenu() const { return static_cast<ui::TPopupMenu*>(FMenu.Get()); }
    ui::TMenuItem* MenuZmenaVarianty = nullptr;

    void InitZbytek(ui::TButton* aBtnZmenaVari, TJakZobrazitVarianty aZobrazVarianty);
    // The menu item and the button offered only while another variant exists.
    void StavAkce();
    void ZmenaVarianty();

    void napln(bool sFiltrem) override;
    void clearExcept(TComboContrN* combo) override;
    void initExtension() override;

private:
    TSledovanaKomponenta FMenu;
    TSledovanaKomponenta FTlacitko;
};

class TObjNapojZakazModif : public TObjNapojStandard {
public:
    using TObjNapojStandard::TObjNapojStandard;

    TGetIDKmeneZbozi FGetIDKmeneZbozi;
    // Also makes the soft condition of the browse the modifications of that goods item.
    void SetGetIDKmeneZbozi(TGetIDKmeneZbozi value);

    void initExtension() override;
};

}  // namespace plg
