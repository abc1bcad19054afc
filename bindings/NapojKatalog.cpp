// The catalogue of standard bindings: each regular entry of
// PLG_NAPOJ_KATALOG (NapojPlg.h) becomes its DB and Fr operation here; the
// entries with parameters of their own follow by hand.

#include <initializer_list>

#include "bindings/NapojPlg.h"

namespace plg {

namespace {

// Selects which Add call Vybav makes. PLG_NAPOJ_PRVEK pastes its kind after TDruh::, so a
// catalogue element can only use a kind listed here, and a new one also needs a case in Vybav.
enum class TDruh { Combo, Edit, Label };

// One control of a binding together with the column it shows. Control may be null when the
// caller's form lacks it. Zarovnani takes effect for combos only, since edits and labels are added
// without it.
struct TPrvek {
    TDruh Druh;
    ui::TControl* Control;
    const char* Sloupec;
    TZarovnani Zarovnani;
};

// Adds the controls to a freshly created binding in list order and then, if there is one, declares
// the series combo. Order matters because SetCombo1AsRada works on combo 1, so an entry with a
// series has to list that combo first. Returns the same n, so callers can create, equip and return
// in one expression.
TObjNapojStandard* Vybav(TObjNapojStandard* n, std::initializer_list<TPrvek> prvky, const char* radaTabulka,
                         int radaBrowse, const std::string& radaWhereSys, TGetWhereSys radaGetWhereSys) {
    for (const TPrvek& p : prvky) {
        switch (p.Druh) {
            case TDruh::Combo: n->AddCombo(p.Control, p.Sloupec, p.Zarovnani); break;
            case TDruh::Edit: n->AddROEdit(p.Control, p.Sloupec); break;
            case TDruh::Label: n->AddLabel(p.Control, p.Sloupec); break;
        }
    }
    // The series combo comes first; without it combo 1 is the number, which must not become a series.
    const bool sRadou = radaBrowse != 0 && prvky.size() > 0 && prvky.begin()->Control;
    // A radaBrowse of 0 marks an entry without a series, and the table and condition arguments are
    // then ignored. The same happens when the first control is null, even though the entry names a
    // series.
    if (sRadou) n->SetCombo1AsRada(radaTabulka, radaBrowse, radaWhereSys, "", std::move(radaGetWhereSys));
    return n;
}

}  // namespace

// The list element as Vybav reads it: name is the operation's own parameter of that name, passed
// as the control, while kind and zarovnani are bare enumerator names that get their scope here.
#define PLG_NAPOJ_PRVEK(kind, name, column, zarovnani) TPrvek{TDruh::kind, name, column, TZarovnani::zarovnani}
// The catalogue's UQ column is pasted onto this name, so it must be the literal word true or
// false. With true the operation hands on its DoplnujiciUQWhereSys parameter; with false it passes
// an empty callback.
#define PLG_NAPOJ_UQ_ARG_true DoplnujiciUQWhereSys
#define PLG_NAPOJ_UQ_ARG_false TGetWhereSys()

// Defines two operations per entry: a Name of X gives napoj_XDB and napoj_XFr. The element list is
// expanded twice in each, first into control parameters and then into the TPrvek list, so the two
// cannot drift apart. PLG_NAPOJ_UQ_PARAM_ is followed by no comma and has to bring its own when it
// adds a parameter. The DB form binds through a field name, data source and change callback, the
// Fr form through a TLocalField. The series condition is fixed as empty, so an entry that needs
// one must be written by hand.
#define PLG_NAPOJ_DEFINICE(Name, Table, Key, RadaTable, RadaBrowse, UQ, ...)                                        \
    TObjNapojStandard* TNapoj::napoj_##Name##DB(                                                                   \
        ui::TCustomForm* form, int browse, PLG_NAPOJ_UQ_PARAM_##UQ const std::string& whereSys,                   \
        const std::string& titulekPrenos, PLG_NAPOJ_MAP(PLG_NAPOJ_PARAM, __VA_ARGS__),                             \
        const std::string& field_Name, ui::TDataSource* DataSource, TProcZmena procZmena, TGetWhereSys GetWhereSys, \
        TGetTitulekPrenos GetTitulekPrenos) {                                                                      \
        return Vybav(TObjNapojStandard::CreateDB(*this, form, Table, browse, whereSys, titulekPrenos, Key,          \
                                                 field_Name, DataSource, std::move(procZmena),                      \
                                                 std::move(GetWhereSys), std::move(GetTitulekPrenos),               \
                                                 PLG_NAPOJ_UQ_ARG_##UQ, TGetWhereSys()),                            \
                     {PLG_NAPOJ_MAP(PLG_NAPOJ_PRVEK, __VA_ARGS__)}, RadaTable, RadaBrowse, "", TGetWhereSys());    \
    }                                                                                                              \
    TObjNapojStandard* TNapoj::napoj_##Name##Fr(                                                                   \
        ui::TCustomForm* form, int browse, PLG_NAPOJ_UQ_PARAM_##UQ const std::string& whereSys,                   \
        const std::string& titulekPrenos, PLG_NAPOJ_MAP(PLG_NAPOJ_PARAM, __VA_ARGS__), TLocalField* fieldID,       \
        TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos) {                                            \
        return Vybav(TObjNapojStandard::CreateFR(*this, form, Table, browse, whereSys, titulekPrenos, Key, fieldID, \
                                                 std::move(GetWhereSys), std::move(GetTitulekPrenos),               \
                                                 PLG_NAPOJ_UQ_ARG_##UQ, TGetWhereSys()),                            \
                     {PLG_NAPOJ_MAP(PLG_NAPOJ_PRVEK, __VA_ARGS__)}, RadaTable, RadaBrowse, "", TGetWhereSys());    \
    }

// Applies the macro above to the catalogue entries. A regular binding added to the catalogue
// therefore gets both its definitions here without further code.
PLG_NAPOJ_KATALOG(PLG_NAPOJ_DEFINICE)

// Work centres within a cost centre: the series combo holds the cost
// centre's number; only the DB operation takes a condition for it.
TObjNapojStandard* TNapoj::napoj_CPracoDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                          const std::string& titulekPrenos, ui::TControl* ComboStredisko,
                                          ui::TControl* ComboPracoviste, ui::TControl* ComboNazev,
                                          const std::string& field_Name, ui::TDataSource* DataSource,
                                          TProcZmena procZmena, TGetWhereSys GetWhereSys,
                                          TGetTitulekPrenos GetTitulekPrenos, TGetWhereSys GetWhereSysStrediska) {
    // The last two arguments are the additional UQ condition, which this binding does not have,
    // and a callback that is left empty in each operation here.
    auto* n = TObjNapojStandard::CreateDB(*this, form, "TabCPraco", browse, whereSys, titulekPrenos, "ID", field_Name,
                                          DataSource, std::move(procZmena), std::move(GetWhereSys),
                                          std::move(GetTitulekPrenos), TGetWhereSys(), TGetWhereSys());
    // The cost centre must be added first, because the series call below refers to combo 1.
    n->AddCombo(ComboStredisko, "IDTabStrom", TZarovnani::zrTrimOnly)
        ->AddCombo(ComboPracoviste, "Pracoviste", TZarovnani::zrTrimOnly)
        ->AddCombo(ComboNazev, "Nazev", TZarovnani::zrNic);
    // Vybav is not used because it passes "" where this series needs "Cislo". When ComboStredisko
    // is null the series is skipped and GetWhereSysStrediska goes unused; otherwise the work
    // centre combo could be taken for the series.
    return ComboStredisko ? n->SetCombo1AsRada("TabStrom", 11006, "", "Cislo", std::move(GetWhereSysStrediska)) : n;
}

// The counterpart of napoj_CPracoDB for a TLocalField. Table, key, columns and combo order are the
// same and should be changed in both together.
TObjNapojStandard* TNapoj::napoj_CPracoFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                          const std::string& titulekPrenos, ui::TControl* ComboStredisko,
                                          ui::TControl* ComboPracoviste, ui::TControl* ComboNazev,
                                          TLocalField* fieldID, TGetWhereSys GetWhereSys,
                                          TGetTitulekPrenos GetTitulekPrenos) {
    auto* n = TObjNapojStandard::CreateFR(*this, form, "TabCPraco", browse, whereSys, titulekPrenos, "ID", fieldID,
                                          std::move(GetWhereSys), std::move(GetTitulekPrenos), TGetWhereSys(),
                                          TGetWhereSys());
    n->AddCombo(ComboStredisko, "IDTabStrom", TZarovnani::zrTrimOnly)
        ->AddCombo(ComboPracoviste, "Pracoviste", TZarovnani::zrTrimOnly)
        ->AddCombo(ComboNazev, "Nazev", TZarovnani::zrNic);
    // This form has no parameter for a cost centre condition, so the series gets an empty
    // callback.
    return ComboStredisko ? n->SetCombo1AsRada("TabStrom", 11006, "", "Cislo", TGetWhereSys()) : n;
}

// Written by hand because the caller supplies Rada_WhereSys, a condition for the series, where the
// macro passes an empty one. It stands between whereSys and titulekPrenos, all three being
// strings, so swapped arguments would still compile.
TObjNapojStandard* TNapoj::napoj_CZmenyDB(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                          const std::string& Rada_WhereSys, const std::string& titulekPrenos,
                                          ui::TControl* ComboRada, ui::TControl* ComboCislo, ui::TControl* ComboNavrh,
                                          const std::string& field_Name, ui::TDataSource* DataSource,
                                          TProcZmena procZmena, TGetWhereSys GetWhereSys,
                                          TGetTitulekPrenos GetTitulekPrenos) {
    // The element list uses the same macros as the catalogue, with ComboRada first as Vybav
    // expects. If ComboRada is null, "TabRadyZmen", 11085 and Rada_WhereSys have no effect and the
    // other two combos are still passed on.
    return Vybav(TObjNapojStandard::CreateDB(*this, form, "TabCZmeny", browse, whereSys, titulekPrenos, "ID",
                                             field_Name, DataSource, std::move(procZmena), std::move(GetWhereSys),
                                             std::move(GetTitulekPrenos), TGetWhereSys(), TGetWhereSys()),
                 {PLG_NAPOJ_MAP(PLG_NAPOJ_PRVEK, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),
                                PLG_NAPOJ_C(ComboCislo, "CisZmeny", zrTrimOnly), PLG_NAPOJ_C(ComboNavrh, "Navrh", zrNic))},
                 "TabRadyZmen", 11085, Rada_WhereSys, TGetWhereSys());
}

// The same binding through a TLocalField, with no data source or change callback. The series
// condition is passed on just as in napoj_CZmenyDB.
TObjNapojStandard* TNapoj::napoj_CZmenyFr(ui::TCustomForm* form, int browse, const std::string& whereSys,
                                          const std::string& Rada_WhereSys, const std::string& titulekPrenos,
                                          ui::TControl* ComboRada, ui::TControl* ComboCislo, ui::TControl* ComboNavrh,
                                          TLocalField* fieldID, TGetWhereSys GetWhereSys,
                                          TGetTitulekPrenos GetTitulekPrenos) {
    return Vybav(TObjNapojStandard::CreateFR(*this, form, "TabCZmeny", browse, whereSys, titulekPrenos, "ID", fieldID,
                                             std::move(GetWhereSys), std::move(GetTitulekPrenos), TGetWhereSys(),
                                             TGetWhereSys()),
                 {PLG_NAPOJ_MAP(PLG_NAPOJ_PRVEK, PLG_NAPOJ_C(ComboRada, "Rada", zrTrimOnly),
                                PLG_NAPOJ_C(ComboCislo, "CisZmeny", zrTrimOnly), PLG_NAPOJ_C(ComboNavrh, "Navrh", zrNic))},
                 "TabRadyZmen", 11085, Rada_WhereSys, TGetWhereSys());
}

// The operation text of a procedure: the DB operation has no change notification.
TObjNapojStandard* TNapoj::napoj_Postup_textDB(ui::TCustomForm* form, int browse, TGetWhereSys DoplnujiciUQWhereSys,
                                               const std::string& whereSys, const std::string& titulekPrenos,
                                               ui::TControl* ComboOperace, const std::string& field_Name,
                                               ui::TDataSource* DataSource, TGetWhereSys GetWhereSys,
                                               TGetTitulekPrenos GetTitulekPrenos) {
    // The key is "Operace" rather than the "ID" of the other handwritten bindings, so the linked
    // field works with the same column the combo shows. The empty TProcZmena fills the place of
    // the change callback, and DoplnujiciUQWhereSys goes where the catalogue macro puts its UQ
    // argument.
    auto* n = TObjNapojStandard::CreateDB(*this, form, "TabPostup", browse, whereSys, titulekPrenos, "Operace",
                                          field_Name, DataSource, TProcZmena(), std::move(GetWhereSys),
                                          std::move(GetTitulekPrenos), std::move(DoplnujiciUQWhereSys),
                                          TGetWhereSys());
    // The single combo is the operation itself, so SetCombo1AsRada is not called.
    return n->AddCombo(ComboOperace, "Operace", TZarovnani::zrOperace);
}

// The TLocalField counterpart of napoj_Postup_textDB. Its name does not follow the catalogue's
// pattern of one name with DB or Fr appended, so a search for the DB name's stem will not find it.
TObjNapojStandard* TNapoj::napoj_PostupFr_textFr(ui::TCustomForm* form, int browse,
                                                 TGetWhereSys DoplnujiciUQWhereSys, const std::string& whereSys,
                                                 const std::string& titulekPrenos, ui::TControl* ComboOperace,
                                                 TLocalField* fieldID, TGetWhereSys GetWhereSys,
                                                 TGetTitulekPrenos GetTitulekPrenos) {
    // Key, table and combo column match the DB operation; CreateFR takes no change callback, so
    // there is no empty one to pass.
    auto* n = TObjNapojStandard::CreateFR(*this, form, "TabPostup", browse, whereSys, titulekPrenos, "Operace",
                                          fieldID, std::move(GetWhereSys), std::move(GetTitulekPrenos),
                                          std::move(DoplnujiciUQWhereSys), TGetWhereSys());
    return n->AddCombo(ComboOperace, "Operace", TZarovnani::zrOperace);
}

}  // namespace plg
