/*
 * Supplies the fixed side of the definitions: how column types are written in SQL, which values a
 * standard attribute brings, and how a class named in a definition becomes an object. A class
 * reference finds its factory by name at the moment of use, so the class has to be registered
 * before that. An unregistered name ends in an exception, which a caller can rule out by asking
 * JeRegistrovana first. Actions, editors and controllers have separate registries, so a name
 * registered in one is unknown to the others.
 */
#include "definitions/plgType.h"

#include <map>

#include "base/plgError.h"
#include "base/plgFormat.h"

namespace plg {

// ---------------------------------------------------------------- type mapping

const TplgDefTypu GplgDefTypu[kPocetTypuAtributu] = {
    {taBlbe, "", ptaZadny, 0, 0},
    {taInt, "INT", ptaZadny, 0, 0},
    {taIdentity, "INT", ptaIdentity, 0, 0},
    {taInt64, "BIGINT", ptaZadny, 0, 0},
    {taIdentity64, "BIGINT", ptaIdentity, 0, 0},
    {taSmallInt, "SMALLINT", ptaZadny, 0, 0},
    {taByte, "TINYINT", ptaZadny, 0, 0},
    {taBoolean, "BIT", ptaZadny, 0, 0},
    {taVarChar, "VARCHAR", ptaZadny, 0, 0},
    {taChar, "CHAR", ptaZadny, 0, 0},
    {taText, "TEXT", ptaZadny, 0, 0},
    {taNVarChar, "NVARCHAR", ptaZadny, 0, 0},
    {taNChar, "NCHAR", ptaZadny, 0, 0},
    {taNText, "NTEXT", ptaZadny, 0, 0},
    {taBinary, "BINARY", ptaZadny, 0, 0},
    {taVarBinary, "VARBINARY", ptaZadny, 0, 0},
    {taImage, "IMAGE", ptaZadny, 0, 0},
    {taDateTime, "DATETIME", ptaZadny, 0, 0},
    {taTime, "TIME", ptaZadny, 0, 0},
    {taNumeric_4_2, "NUMERIC", ptaZadny, 4, 2},
    {taNumeric_5_2, "NUMERIC", ptaZadny, 5, 2},
    {taNumeric_7_2, "NUMERIC", ptaZadny, 7, 2},
    {taNumeric_9_2, "NUMERIC", ptaZadny, 9, 2},
    {taNumeric_15_0, "NUMERIC", ptaZadny, 15, 0},
    {taNumeric_19_2, "NUMERIC", ptaZadny, 19, 2},
    {taNumeric_19_6, "NUMERIC", ptaZadny, 19, 6},
    {taNumeric_20_6, "NUMERIC", ptaZadny, 20, 6},
    {taNumeric_28_0, "NUMERIC", ptaZadny, 28, 0},
    {taFloat, "FLOAT", ptaZadny, 0, 0},
};

// GplgDefTypu gives taIdentity the plain type INT; the IDENTITY keyword comes from here.
const char* plgTextPodtypu(TplgPodtypAtributu x) { return x == ptaIdentity ? "IDENTITY" : ""; }

// Preparation turns nNic into nNOTNULL, so a prepared column does not reach the default branch
// through nNic. The text returned there is not valid SQL and cannot pass for a real setting.
const char* plgTextNULL(TplgNULL n) {
    switch (n) {
        case nNOTNULL: return "NOT NULL";
        case nNULL: return "NULL";
        default: return "!chyba!";
    }
}

const char* plgPrefixConstraint(TplgConstraint c) {
    // The position in the array is the enumeration value, so a new constraint type needs its
    // prefix at the matching place. If kPocetConstraintTypu grows without one, the last entry is a
    // null pointer, from which VygenerujJmeno could not build a string.
    static const char* const prefixy[kPocetConstraintTypu] = {"!chyba!", "PK", "UQ", "CK", "FK", "DF", "IX", "IC"};
    return c < kPocetConstraintTypu ? prefixy[c] : prefixy[0];
}

// taTime belongs here because TIME in SQL Server also takes a number in brackets, its
// fractional-second digits. The numeric types do not: their precision and scale are fixed in
// GplgDefTypu, such as 19 and 6 for taNumeric_19_6.
bool plgTypSDelkou(TplgTypAtributu t) {
    switch (t) {
        case taVarChar:
        case taChar:
        case taNVarChar:
        case taNChar:
        case taBinary:
        case taVarBinary:
        case taTime: return true;
        default: return false;
    }
}

// ---------------------------------------------------------------- standard attributes

std::span<const TplgUzivatelskeAtributyDef> GplgUzivatelskeAtributy() {
    // The preparation indexes this table directly by UTyp and does not compare the first member of
    // the row, so the rows must stay in enumeration order. A field left out here supplies nothing:
    // plg_utaCena and plg_utaSazbaDPH have no JmenoSys, so a column using them has to name itself.
    // Values set in the column win over those of the row.
    static const TplgUzivatelskeAtributyDef atributy[kPocetUzivatelskychTypu] = {
        {plg_utaZadny, {}},
        {plg_utaSystemoveCislo,
         {.JmenoSys = "ID",
          .Typ = taIdentity,
          .PK_UQ = puPrimaryKey,
          .JmenoVerejneTxt = 73,
          .JmenoVerejneZkrTxt = 74,
          .Vyzadovany = vTrue,
          .Verejny = vFalse}},
        {plg_utaSystemoveCislo64,
         {.JmenoSys = "ID",
          .Typ = taIdentity64,
          .PK_UQ = puPrimaryKey,
          .JmenoVerejneTxt = 73,
          .JmenoVerejneZkrTxt = 74,
          .Vyzadovany = vTrue,
          .Verejny = vFalse}},
        {plg_utaAutor,
         {.JmenoSys = "Autor",
          .Typ = taNVarChar,
          .Delka = 128,
          .JmenoVerejneTxt = 75,
          .ServerDEFAULT = "SUSER_SNAME()",
          .Verejny = vTrue,
          .SirkaSloupce = 15}},
        {plg_utaDatPorizeni,
         {.JmenoSys = "DatPorizeni",
          .Typ = taDateTime,
          .JmenoVerejneTxt = 76,
          .ServerDEFAULT = "GETDATE()",
          .Verejny = vTrue,
          .SirkaSloupce = 20}},
        {plg_utaZmenil,
         {.JmenoSys = "Zmenil",
          .Typ = taNVarChar,
          .Delka = 128,
          .NULL_ = nNULL,
          .JmenoVerejneTxt = 77,
          .Verejny = vTrue,
          .SirkaSloupce = 20}},
        {plg_utaDatZmeny,
         {.JmenoSys = "DatZmeny",
          .Typ = taDateTime,
          .NULL_ = nNULL,
          .JmenoVerejneTxt = 78,
          .Verejny = vTrue,
          .SirkaSloupce = 20}},
        {plg_utaBlokovaniEditoru,
         {.JmenoSys = "BlokovaniEditoru",
          .Typ = taSmallInt,
          .NULL_ = nNULL,
          .JmenoVerejneTxt = 79,
          .Vyzadovany = vTrue,
          .Verejny = vFalse}},
        {plg_utaGUID, {.JmenoSys = "GUID", .Typ = taBinary, .Delka = 16, .JmenoVerejne = "GUID", .Verejny = vFalse}},
        {plg_utaSazbaDPH, {.Typ = taNumeric_5_2, .NULL_ = nNULL, .ForeignKey = "TabDPH(Sazba)", .Verejny = vTrue}},
        {plg_utaCena,
         {.Typ = taNumeric_19_6,
          .ServerDEFAULT = "0.0",
          .Verejny = vTrue,
          .MaskaDisplay = "#,##0.00",
          .Sumovat = true}},
        {plg_utaMena,
         {.JmenoSys = "Mena",
          .Typ = taNVarChar,
          .Delka = 3,
          .JmenoVerejne = "Měna",
          .ForeignKey = "TabKodMen(Kod)",
          .Verejny = vTrue}},
        {plg_utaTextChyby,
         {.JmenoSys = "TextChyby",
          .Typ = taNVarChar,
          .Delka = 255,
          .JmenoVerejne = "Text chyby",
          .ServerDEFAULT = "''",
          .Verejny = vTrue,
          .SirkaSloupce = 30}},
        {plg_utaImpSoubor,
         {.JmenoSys = "ImpSoubor",
          .Typ = taNVarChar,
          .Delka = 255,
          .JmenoVerejne = "Importní soubor",
          .ServerDEFAULT = "''",
          .Verejny = vTrue,
          .SirkaSloupce = 30}},
        {plg_utaSkupZbo,
         {.JmenoSys = "SkupZbo",
          .Typ = taNVarChar,
          .Delka = 3,
          .Verejny = vTrue,
          .HeliosAttr = "TabKmenZbozi.SkupZbo"}},
        {plg_utaRegCis,
         {.JmenoSys = "RegCis",
          .Typ = taNVarChar,
          .Delka = 30,
          .Verejny = vTrue,
          .HeliosAttr = "TabKmenZbozi.RegCis"}},
    };
    // The array is static, so the returned span stays valid after the call.
    return atributy;
}

// ---------------------------------------------------------------- class references

namespace detail {

// Has to leave by throwing: the callers dereference their look-up result right after this call. A
// null name is shown as an empty text.
void TridaNeniRegistrovana(const char* className) {
    throw Error(Format("Třída %s není v pluginu zaregistrována!", {className ? className : ""}));
}

}  // namespace detail

namespace {

// Function-local registries: units register at static initialisation, in any order.
std::map<std::string, TplgAkcePrehleduClass::Factories>& RegistrAkci() {
    static std::map<std::string, TplgAkcePrehleduClass::Factories> r;
    return r;
}
std::map<std::string, TplgEditorClass::CreateFn>& RegistrEditoru() {
    static std::map<std::string, TplgEditorClass::CreateFn> r;
    return r;
}
std::map<std::string, TplgEditorControllerClass::CreateFn>& RegistrControlleru() {
    static std::map<std::string, TplgEditorControllerClass::CreateFn> r;
    return r;
}

template <class Map>
auto Najdi(Map& registr, const char* className) -> decltype(&registr.begin()->second) {
    // A null name must be caught before find, which would build a std::string from it. The result
    // points into a map node, so registering further classes does not invalidate it.
    if (!className || !*className) return nullptr;
    const auto it = registr.find(className);
    return it == registr.end() ? nullptr : &it->second;
}

}  // namespace

// An entry without a Create function counts as not registered, even if it has CreateTab, because
// Create and CreateTab both refuse it.
bool TplgAkcePrehleduClass::JeRegistrovana() const {
    const auto* f = Najdi(RegistrAkci(), FClassName);
    return f && f->Create;
}

std::unique_ptr<TplgAkcePrehleduBase> TplgAkcePrehleduClass::Create(const HeliosPtr& aHelios, TplgBrowse aBrowse,
                                                                    const TplgEditorClass& aPlgEditorClass) const {
    const auto* f = Najdi(RegistrAkci(), FClassName);
    if (!f || !f->Create) detail::TridaNeniRegistrovana(FClassName);
    return f->Create(aHelios, aBrowse, aPlgEditorClass);
}

std::unique_ptr<TplgAkcePrehleduBase> TplgAkcePrehleduClass::CreateTab(const HeliosPtr& AHelios,
                                                                       const TplgExtAkceDef& AExtAkceDef) const {
    const auto* f = Najdi(RegistrAkci(), FClassName);
    if (!f || !f->Create) detail::TridaNeniRegistrovana(FClassName);
    // The special factory is optional. Without it the general one is used, with bZadny because no
    // browse is involved and with the editor class taken from the action's definition.
    if (f->CreateTab) return f->CreateTab(AHelios, AExtAkceDef);
    return f->Create(AHelios, bZadny, AExtAkceDef.EditorClass);
}

// A second registration under the same name replaces the first. The order of static initialisation
// between units is not fixed, so with a duplicate name it would be open which class wins.
void TplgAkcePrehleduClass::Registruj(const std::string& className, Factories factories) {
    RegistrAkci()[className] = factories;
}

bool TplgEditorClass::JeRegistrovana() const {
    const auto* f = Najdi(RegistrEditoru(), FClassName);
    return f && *f;
}

// Hands out the registered function instead of an object, so the caller supplies the arguments and
// makes the call. The result is never null, since a missing entry throws.
TplgEditorClass::CreateFn TplgEditorClass::Factory() const {
    const auto* f = Najdi(RegistrEditoru(), FClassName);
    if (!f || !*f) detail::TridaNeniRegistrovana(FClassName);
    return *f;
}

void TplgEditorClass::Registruj(const std::string& className, CreateFn create) { RegistrEditoru()[className] = create; }

bool TplgEditorControllerClass::JeRegistrovana() const {
    const auto* f = Najdi(RegistrControlleru(), FClassName);
    return f && *f;
}

// Calls the registered function each time and keeps no copy of the pointer, so the registry does
// not extend the controller's life.
std::shared_ptr<TplgEditorControllerBase> TplgEditorControllerClass::Create(const HeliosPtr& aHelios) const {
    const auto* f = Najdi(RegistrControlleru(), FClassName);
    if (!f || !*f) detail::TridaNeniRegistrovana(FClassName);
    return (*f)(aHelios);
}

void TplgEditorControllerClass::Registruj(const std::string& className, CreateFn create) {
    RegistrControlleru()[className] = create;
}

}  // namespace plg
