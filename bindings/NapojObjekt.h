#pragma once

// One binding of a value to a host code list: the base of every binding, and
// the standard one of up to three combos with read-only columns beside them.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/plgVariant.h"
#include "bindings/NapojOvladace.h"
#include "bindings/NapojPole.h"
#include "bindings/PomFunkPlg.h"
#include "core/ddPlugin_TLB.h"
#include "ui/plgUiData.h"

namespace plg {

class TNapoj;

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

}  // namespace plg
