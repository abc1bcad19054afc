/*
 * Gives a form one object through which it creates, refreshes, looks up and checks its bindings.
 * The entries come mostly in pairs: the DB form takes a field name and a data source, the Fr form
 * takes a TLocalField supplied by the caller. Bindings end up in one shared list, and the group
 * calls walk that list. Pointers handed out by the lookups point into it, so they last no longer
 * than the binding itself.
 */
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
//
// The bound value is in NapojPole.h, the control wrappers in NapojOvladace.h,
// one binding in NapojObjekt.h, the catalogue's table in NapojKatalog.h.

#include <memory>
#include <string>
#include <vector>

#include "base/plgVariant.h"
#include "bindings/NapojKatalog.h"
#include "bindings/NapojObjekt.h"
#include "bindings/NapojOvladace.h"
#include "bindings/NapojPole.h"
#include "core/ddPlugin_TLB.h"
#include "ui/plgUiData.h"

namespace plg {

// The form should keep this object no longer than its host connection and controls are needed, and
// should register bindings before the first group call, since a group call reaches just those
// already in the list.
class TNapoj {
public:
    TNapoj(HeliosPtr aHelios, ui::TCustomForm* aForm);
    ~TNapoj();
    // Not copyable, because each binding in the list has a single owner.
    TNapoj(const TNapoj&) = delete;
    TNapoj& operator=(const TNapoj&) = delete;

    // Shows the message of AllDataOK, and the planned-operation entries hand it to the bindings
    // they build.
    HeliosPtr Helios;
    // The planned-operation entries pass on their own form argument, not this member.
    ui::TCustomForm* form;
    // Owns the bindings.
    std::vector<std::unique_ptr<TObjNapoj>> seznam;

    // Pass an object made with new that nobody else deletes, and pass it once: a second Add of the
    // same pointer would destroy it twice. Null is ignored.
    void Add(TObjNapoj* N);
    // With UpdatovatFloatField false, bindings whose napojovatko is unset are skipped; with true,
    // none is. WithProcZmena is handed on to each binding's update.
    void UpdateAll(bool UpdatovatFloatField, bool WithProcZmena);
    // Each binding is updated and filled before the next one is touched. naplnSFiltrem goes to
    // napln, where it can do more than hide a row: a planned-operation binding that is editable
    // clears its key when the filter excludes the stored document.
    void UpdateAndNaplnAll(bool UpdatovatFloatField, bool WithProcZmena, bool naplnSFiltrem);
    // Acts on each binding whose field has this name, so two bindings on one field both run; an
    // unknown name does nothing.
    void UpdateAtr(const std::string& atr, bool UpdatovatFloatField, bool WithProcZmena);
    void UpdateAndNaplnAtr(const std::string& atr, bool UpdatovatFloatField, bool WithProcZmena, bool naplnSFiltrem);
    // Compares the TLocalField pointer, not the name. Two separate value objects with the same
    // field name are therefore told apart, which the calls by name cannot do.
    void UpdateField(TLocalField* LField, bool UpdatovatFloatField, bool WithProcZmena);
    void UpdateAndNaplnField(TLocalField* LField, bool UpdatovatFloatField, bool WithProcZmena, bool naplnSFiltrem);
    // Gives the first match in the order of adding, or null. The list keeps ownership, so the
    // caller must not delete the result.
    TObjNapoj* GetObjNapojeniAtr(const std::string& atr) const;
    // The argument is just compared with each binding's fieldID and is never dereferenced.
    TObjNapoj* GetObjNapojeniField(const TLocalField* LField) const;
    // False (after the host's message) at the first binding whose text is unresolved.
    bool AllDataOK();
    // Destroys the bindings, so pointers obtained earlier from the lookups or from an entry's
    // result must not be used afterwards. The destructor calls it too.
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
    // Unlike the DB entry, it has no procZmena and no GetWhereSysStrediska; the value comes from
    // the caller.
    TObjNapojStandard* napoj_CPracoFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                      const std::string& titulekPrenos, ui::TControl* ComboStredisko,
                                      ui::TControl* ComboPracoviste, ui::TControl* ComboNazev, TLocalField* fieldID,
                                      TGetWhereSys GetWhereSys = {}, TGetTitulekPrenos GetTitulekPrenos = {});
    // whereSys, Rada_WhereSys and titulekPrenos are neighbouring strings, so a call with two of
    // them swapped still compiles; check their order at each call.
    TObjNapojStandard* napoj_CZmenyDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                      const std::string& Rada_WhereSys, const std::string& titulekPrenos,
                                      ui::TControl* ComboRada, ui::TControl* ComboCislo, ui::TControl* ComboNavrh,
                                      const std::string& field_Name, ui::TDataSource* DataSource,
                                      TProcZmena procZmena = {}, TGetWhereSys GetWhereSys = {},
                                      TGetTitulekPrenos GetTitulekPrenos = {});
    // Keeps the same run of three neighbouring strings as the DB entry, so the same care with
    // their order applies.
    TObjNapojStandard* napoj_CZmenyFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                      const std::string& Rada_WhereSys, const std::string& titulekPrenos,
                                      ui::TControl* ComboRada, ui::TControl* ComboCislo, ui::TControl* ComboNavrh,
                                      TLocalField* fieldID, TGetWhereSys GetWhereSys = {},
                                      TGetTitulekPrenos GetTitulekPrenos = {});
    // Has no procZmena even though it binds a data set field, so a call copied from another DB
    // entry needs its arguments shifted.
    TObjNapojStandard* napoj_Postup_textDB(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                                           const std::string& whereSys, const std::string& titulekPrenos,
                                           ui::TControl* ComboOperace, const std::string& field_Name,
                                           ui::TDataSource* DataSource, TGetWhereSys GetWhereSys = {},
                                           TGetTitulekPrenos GetTitulekPrenos = {});
    // The counterpart of napoj_Postup_textDB for a caller's value, in spite of the different stem
    // of its name.
    TObjNapojStandard* napoj_PostupFr_textFr(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                                             const std::string& whereSys, const std::string& titulekPrenos,
                                             ui::TControl* ComboOperace, TLocalField* fieldID,
                                             TGetWhereSys GetWhereSys = {}, TGetTitulekPrenos GetTitulekPrenos = {});
    // ZobrazVarianty has no default and must be given. There is no title callback here, so the
    // fixed titulekPrenos is the only title a caller can pass.
    TObjNapojStandard* napoj_KmenZboziDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                         const std::string& titulekPrenos, ui::TControl* ComboSZ,
                                         ui::TControl* ComboRegCis, ui::TControl* ComboNazev1, ui::TControl* EditMJ,
                                         ui::TButton* BtnZmenaVari, const std::string& field_Name,
                                         ui::TDataSource* DataSource, TJakZobrazitVarianty ZobrazVarianty,
                                         TProcZmena procZmena = {}, TGetWhereSys GetWhereSys = {});
    // Here fieldID stands before ZobrazVarianty, in the place of the field name and data source of
    // the DB entry.
    TObjNapojStandard* napoj_KmenZboziFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                         const std::string& titulekPrenos, ui::TControl* ComboSZ,
                                         ui::TControl* ComboRegCis, ui::TControl* ComboNazev1, ui::TControl* EditMJ,
                                         ui::TButton* BtnZmenaVari, TLocalField* fieldID,
                                         TJakZobrazitVarianty ZobrazVarianty, TGetWhereSys GetWhereSys = {});
    // The last callback is GetIDKmeneZbozi, where many other entries have GetTitulekPrenos. It may
    // be left out, as it defaults to empty.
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
    // Returns nothing, like the other special entries. A caller who needs the binding later has to
    // ask the lookups for it.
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
    // Binds two fields, field_NameDoklad and field_NameAlt, and both are read from the one
    // DataSource. The two names are neighbouring strings, so their order matters.
    void napoj_PrPostupDB(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                          const std::string& whereSys, const std::string& titulekPrenos, ui::TControl* ComboDoklad,
                          ui::TControl* ComboOperace, ui::TControl* ComboAlt, ui::TControl* EditNazev,
                          const std::string& field_NameDoklad, const std::string& field_NameAlt,
                          ui::TDataSource* DataSource, TProcZmena procZmena = {}, TGetWhereSys GetWhereSys = {},
                          TGetTitulekPrenos GetTitulekPrenos = {});
    // Takes two values from the caller and offers no callbacks for the condition or the title.
    void napoj_PrPostupFr(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                          const std::string& whereSys, const std::string& titulekPrenos, ui::TControl* ComboDoklad,
                          ui::TControl* ComboOperace, ui::TControl* ComboAlt, ui::TControl* EditNazev,
                          TLocalField* fieldIDDoklad, TLocalField* fieldAlt);
    // ComboDoklad is required and a null one raises an Error, in which case no binding is added;
    // ComboOperace and EditNazev may be null. The field receives the document number of the
    // operation, not the ID of its row. The planned order's ID is available from the binding's
    // getData.
    void napoj_PlanPrPostupDB(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                              const std::string& whereSys, const std::string& titulekPrenos,
                              ui::TControl* ComboDoklad, ui::TControl* ComboOperace, ui::TControl* EditNazev,
                              const std::string& field_NameDoklad, ui::TDataSource* DataSource,
                              TProcZmena procZmena = {}, TGetWhereSys GetWhereSys = {},
                              TGetTitulekPrenos GetTitulekPrenos = {});
    // Without the callbacks of the DB entry, the choice can be narrowed just by
    // DoplnujiciUQWhereSys and the fixed whereSys. ComboDoklad is required here as well.
    void napoj_PlanPrPostupFr(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                              const std::string& whereSys, const std::string& titulekPrenos,
                              ui::TControl* ComboDoklad, ui::TControl* ComboOperace, ui::TControl* EditNazev,
                              TLocalField* fieldIDDoklad);
    // A number field; returns its value (owned by the binding).
    TLocalField* napoj_floatDB(ui::TCustomForm* form, ui::TControl* Cislo, const std::string& field_Name,
                               ui::TDataSource* DataSource, TProcZmena procZmena = {});
};

}  // namespace plg
