/*
 * Keeps the regular code lists as rows of data, so one row settles a binding's name, parameters
 * and columns in a single place. PLG_NAPOJ_KATALOG hands its rows to the macro passed as X;
 * PLG_NAPOJ_DEKLARACE is one such X and walks a row's controls with PLG_NAPOJ_MAP and
 * PLG_NAPOJ_PARAM. The table is not expanded here, so TObjNapojStandard, TGetWhereSys and the ui
 * types have to be declared only where it is. Rows with a series table put the series combo first
 * among their controls. Goods items and order modifications need parameters of their own and
 * therefore stay out of the table.
 */
#pragma once

// The catalogue of code lists a form can bind to: the special bindings'
// classes and the regular entries' table, whose X-macro TNapoj expands into
// its operations (NapojKatalog.cpp into their definitions).

namespace plg {

// Forward declarations are enough for pointers and references to these classes; code that creates,
// deletes or calls one needs its full definition.
class TObjectStromAllIn1;
class TObjectMzdObd;
class TObjectPrPostup;
class TObjectPlanPrPostup;
// Binding of a goods item over TabKmenZbozi: besides its combos it carries a popup menu and an
// optional button that swap the chosen item for another one with the same IDKusovnik.
class TObjNapojKmenZbozi;
// Binding of an order modification over TabZakazModif: a callback can supply the ID of a goods
// item, and a positive ID narrows the transfer filter to modifications concerning that item.
class TObjNapojZakazModif;
// Decides when the goods binding offers the variant switch, provided that an item is chosen: jzvNe
// does not offer it, jzvAno offers it only while the binding is not read-only, jzvAnoVzdy offers
// it in both states. jzvAnoVzdy also keeps the browse of variants from opening read-only because
// of a read-only first combo. With an item chosen in a read-only binding, jzvAno hides the menu
// item and jzvAnoVzdy shows it.
enum class TJakZobrazitVarianty { jzvAno, jzvNe, jzvAnoVzdy };

// The controls of a catalogue entry, in parameter order: a combo with its
// column and normalisation, a read-only edit or a label with its column.
// Each is a tuple that the declarations and the definitions read in their own way.
#define PLG_NAPOJ_C(name, column, zarovnani) (Combo, name, column, zarovnani)
// An edit takes no normalisation argument, so zrNic is filled in: all control tuples then have
// four fields and one reader macro fits the three kinds. PLG_NAPOJ_E(EditJmeno, "Jmeno") gives
// (Edit, EditJmeno, "Jmeno", zrNic).
#define PLG_NAPOJ_E(name, column) (Edit, name, column, zrNic)
// Edit and label tuples differ only in their first token, so a reader that has to treat them
// differently must look at kind.
#define PLG_NAPOJ_L(name, column) (Label, name, column, zrNic)
// The reader used for declarations keeps the name and drops the other three fields, so Combo or
// zrTrimOnly need not be declared where only declarations are expanded. (Combo, ComboKod, "Kod",
// zrTrimOnly) becomes ui::TControl* ComboKod. The controls all get the same type, so after two of
// them are swapped in a row, existing callers still compile and pass them in the old order.
#define PLG_NAPOJ_PARAM(kind, name, column, zarovnani) ui::TControl* name
// Placing m directly before a tuple turns the tuple's own parentheses into the argument list, and
// the preprocessor calls m when it rescans the result. An argument without parentheses would leave
// m standing as a plain word.
#define PLG_NAPOJ_MAP1(m, a) m a
// Commas stand only between the results, so the expansion fits into the middle of a parameter list
// whose surrounding commas are written by the user of PLG_NAPOJ_MAP.
#define PLG_NAPOJ_MAP2(m, a, b) m a, m b
// Three controls, as in Prikaz: ComboRada, ComboPrikaz and EditEvidJedn come out in table order,
// which is also the order in which callers pass them.
#define PLG_NAPOJ_MAP3(m, a, b, c) m a, m b, m c
// Four controls are the longest list supported, and CKoop uses it in full. A row with five needs a
// PLG_NAPOJ_MAP5, one more placeholder in PLG_NAPOJ_MAP_N and the new name ahead of PLG_NAPOJ_MAP4
// in PLG_NAPOJ_MAP.
#define PLG_NAPOJ_MAP4(m, a, b, c, d) m a, m b, m c, m d
// Yields its fifth argument and ignores the rest. The controls passed in front push the mapper
// names to the right, so the name that lands in fifth place depends on the number of controls.
#define PLG_NAPOJ_MAP_N(_1, _2, _3, _4, N, ...) N
// Picks the mapper by the number of tuples, then calls it. The names are appended in descending
// order so that the right one comes fifth: one tuple gives a, MAP4, MAP3, MAP2, MAP1 and selects
// MAP1; three give a, b, c, MAP4, MAP3 and select MAP3. A tuple counts as one argument because its
// parentheses shield its commas. With five tuples the fifth would itself be taken for the mapper,
// and a row needs at least one.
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
// DB and Fr differ in their target: DB takes a field name, a data source and a procZmena, Fr takes
// a TLocalField. Name and UQ are pasted into identifiers, so each row needs its own Name, as with
// CZavad_ID and CZavad_Kod over one table, and UQ must be the bare word true or false: true
// inserts the extra parameter with its comma, false inserts nothing. Table, Key and the series
// arguments do not affect the signature. The default arguments belong here, since a definition may
// not repeat them. CisOrg yields napoj_CisOrgDB and napoj_CisOrgFr.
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

}  // namespace plg
