#pragma once

// The definition records: everything the plug-in owns in the host's database
// (tables, columns, constraints, browses, relations, objects added to host
// tables, procedures, change scripts) described as plain data. The installer
// builds the database from them, the browse layer reads them at run time and
// the self-check guards them.
//
// Arrays are indexed from 0 and entry 0 stays empty. Text fields are mutable
// std::string: the preparation and every language load overwrite them.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/ddPlugin_TLB.h"
#include "core/plgHlasky.h"
#include "definitions/plgTypPluginu.h"

namespace plg {

// ---------------------------------------------------------------- enumerations

enum TplgTypAtributu : uint8_t {
    taBlbe,
    taInt,
    taIdentity,
    taInt64,
    taIdentity64,
    taSmallInt,
    taByte,
    taBoolean,
    taVarChar,
    taChar,
    taText,
    taNVarChar,
    taNChar,
    taNText,
    taBinary,
    taVarBinary,
    taImage,
    taDateTime,
    taTime,
    taNumeric_4_2,
    taNumeric_5_2,
    taNumeric_7_2,
    taNumeric_9_2,
    taNumeric_15_0,
    taNumeric_19_2,
    taNumeric_19_6,
    taNumeric_20_6,
    taNumeric_28_0,
    taFloat
};
constexpr int kPocetTypuAtributu = taFloat + 1;

enum TplgPodtypAtributu : uint8_t { ptaZadny, ptaIdentity };

enum TplgNULL : uint8_t { nNic, nNOTNULL, nNULL };

enum TplgBool : uint8_t { vDefault, vFalse, vTrue };

enum TplgPK_UQ : uint8_t { puNic, puPrimaryKey, puUnique };

enum TplgConstraint : uint8_t {
    coChyba,
    coPrimaryKey,
    coUnique,
    coCheck,
    coForeignKey,
    coDefault,
    coIndex,
    coIndexClustered
};
constexpr int kPocetConstraintTypu = coIndexClustered + 1;

enum TplgUzivatelskyTypAtributu : uint8_t {
    plg_utaZadny,
    plg_utaSystemoveCislo,
    plg_utaSystemoveCislo64,
    plg_utaAutor,
    plg_utaDatPorizeni,
    plg_utaZmenil,
    plg_utaDatZmeny,
    plg_utaBlokovaniEditoru,
    plg_utaGUID,
    plg_utaSazbaDPH,
    plg_utaCena,
    plg_utaMena,
    plg_utaTextChyby,
    plg_utaImpSoubor,
    plg_utaSkupZbo,
    plg_utaRegCis
};
constexpr int kPocetUzivatelskychTypu = plg_utaRegCis + 1;

enum TplgTypVztahu : uint8_t { tvZadny, tv11, tv1N };

enum TplgTypExtAtr : uint8_t {
    eaChyba,
    eaUserDef,
    eaNormal,
    eaMemo,
    eaComboBox,
    eaBrowse,
    eaDateTime,
    eaTime,
    eaFile,
    eaDirectory,
    eaCalcEdit
};

// ---------------------------------------------------------------- bit sets

// DalsiVlastnosti of a column.
using TplgDalsiVlastnostiAtributu = uint8_t;
constexpr TplgDalsiVlastnostiAtributu daNeniVDB = 0x01;        // only in the browse's view, no column
constexpr TplgDalsiVlastnostiAtributu daObrazek = 0x02;        // a picture
constexpr TplgDalsiVlastnostiAtributu daProcentniPruh = 0x04;  // percentage bar
constexpr TplgDalsiVlastnostiAtributu daBarva = 0x08;          // a colour
constexpr TplgDalsiVlastnostiAtributu daStav = 0x10;           // a status column

// DalsiVlastnosti of a table.
using TplgDalsiVlastnostiTabulky = uint8_t;
constexpr TplgDalsiVlastnostiTabulky dtBezID = 0x01;              // needs no "ID" column
constexpr TplgDalsiVlastnostiTabulky dtMimoDB = 0x02;             // not created nor compared; no record actions
constexpr TplgDalsiVlastnostiTabulky dtBezPrevoduUnicode = 0x04;  // left out of the Unicode conversion
constexpr TplgDalsiVlastnostiTabulky dtDedeneOmezeni = 0x08;      // inherited columns keep key, FK and check
constexpr TplgDalsiVlastnostiTabulky dtBezBlokaceNove = 0x10;     // a new record gets no editor lock

// A set of legislation numbers; empty means every legislation.
struct TplgMnozinaLegislativa {
    std::array<uint32_t, 8> Bity{};

    constexpr TplgMnozinaLegislativa() = default;
    constexpr TplgMnozinaLegislativa(std::initializer_list<uint8_t> cisla) {
        for (uint8_t c : cisla) Bity[c / 32] |= 1u << (c % 32);
    }
    constexpr bool Prazdna() const {
        for (uint32_t b : Bity)
            if (b) return false;
        return true;
    }
    constexpr bool Obsahuje(uint8_t cislo) const { return (Bity[cislo / 32] >> (cislo % 32)) & 1u; }
    // Whether the object exists under the host's legislation.
    constexpr bool Plati(int legislativa) const {
        return Prazdna() || (legislativa >= 0 && legislativa <= 255 && Obsahuje(static_cast<uint8_t>(legislativa)));
    }
    bool operator==(const TplgMnozinaLegislativa&) const = default;
};

// ---------------------------------------------------------------- class references

// A definition names the classes that serve it (browse action module, editor
// form, editor controller). The reference holds the class name, which the
// installer writes into the host, and creates an instance through the factory
// that the class's own unit registers under that name. A reference whose class
// was never registered fails loudly when it is asked to create one.

class TplgAkcePrehledu;  // browse action module (browse/plgAkce)
class TfrmPlgEditor;     // record editor form (browse/plgEdit)
namespace ui {
class TDataSource;  // data source over the record buffer
}
struct TplgExtAkceDef;
class TplgEditorClass;

// Root of the browse action modules.
class TplgAkcePrehleduBase {
public:
    virtual ~TplgAkcePrehleduBase() = default;
    // Runs the action with that GUID; the answer is empty except for the
    // reserved "list your actions" GUID.
    virtual std::string SpustAkci(const std::string& GUIDAkce) = 0;
};

// Root of the editor controllers handed to the host's SetEditorController.
class TplgEditorControllerBase : public IEditorController {};

namespace detail {
[[noreturn]] void TridaNeniRegistrovana(const char* className);
}

// Class reference of a browse action module (DMAkceClass).
class TplgAkcePrehleduClass {
public:
    using CreateFn = std::unique_ptr<TplgAkcePrehleduBase> (*)(const HeliosPtr& aHelios, TplgBrowse aBrowse,
                                                                const TplgEditorClass& aPlgEditorClass);
    using CreateTabFn = std::unique_ptr<TplgAkcePrehleduBase> (*)(const HeliosPtr& AHelios,
                                                                   const TplgExtAkceDef& AExtAkceDef);
    struct Factories {
        CreateFn Create = nullptr;
        // None: Create with bZadny and the definition's EditorClass.
        CreateTabFn CreateTab = nullptr;
    };

    constexpr TplgAkcePrehleduClass() = default;
    constexpr explicit TplgAkcePrehleduClass(const char* className) : FClassName(className) {}

    bool Prirazena() const { return FClassName != nullptr && *FClassName != '\0'; }
    std::string ClassName() const { return FClassName ? FClassName : ""; }
    bool JeRegistrovana() const;

    std::unique_ptr<TplgAkcePrehleduBase> Create(const HeliosPtr& aHelios, TplgBrowse aBrowse,
                                                 const TplgEditorClass& aPlgEditorClass) const;
    std::unique_ptr<TplgAkcePrehleduBase> CreateTab(const HeliosPtr& AHelios, const TplgExtAkceDef& AExtAkceDef) const;

    // Called by the module's unit (at static initialisation or from an explicit
    // registration function). A later registration replaces an earlier one.
    static void Registruj(const std::string& className, Factories factories);

private:
    const char* FClassName = nullptr;
};

// Class reference of a record editor form (EditorClass).
class TplgEditorClass {
public:
    // Creates the editor (owned by the caller) over the module's record buffer.
    using CreateFn = std::unique_ptr<TfrmPlgEditor> (*)(const HeliosPtr& aHelios, TplgAkcePrehledu& aAkcePrehledu,
                                                         ui::TDataSource& aDataSource);

    constexpr TplgEditorClass() = default;
    constexpr explicit TplgEditorClass(const char* className) : FClassName(className) {}

    bool Prirazena() const { return FClassName != nullptr && *FClassName != '\0'; }
    std::string ClassName() const { return FClassName ? FClassName : ""; }
    bool JeRegistrovana() const;

    // The registered factory; throws when the class was never registered.
    CreateFn Factory() const;
    // A template so that only the code that creates editors (and knows the
    // complete editor class) instantiates it.
    template <class Editor = TfrmPlgEditor>
    std::unique_ptr<Editor> Create(const HeliosPtr& aHelios, TplgAkcePrehledu& aAkcePrehledu,
                                   ui::TDataSource& aDataSource) const {
        return Factory()(aHelios, aAkcePrehledu, aDataSource);
    }

    static void Registruj(const std::string& className, CreateFn create);

private:
    const char* FClassName = nullptr;
};

// Class reference of an editor controller (ControllerClass).
class TplgEditorControllerClass {
public:
    using CreateFn = std::shared_ptr<TplgEditorControllerBase> (*)(const HeliosPtr& aHelios);

    constexpr TplgEditorControllerClass() = default;
    constexpr explicit TplgEditorControllerClass(const char* className) : FClassName(className) {}

    bool Prirazena() const { return FClassName != nullptr && *FClassName != '\0'; }
    std::string ClassName() const { return FClassName ? FClassName : ""; }
    bool JeRegistrovana() const;

    std::shared_ptr<TplgEditorControllerBase> Create(const HeliosPtr& aHelios) const;

    static void Registruj(const std::string& className, CreateFn create);

private:
    const char* FClassName = nullptr;
};

// ---------------------------------------------------------------- records

// One column of a table. What the schema check reads of every column comes
// first, within the first cache line of a record (thousands of tables of
// definitions are read from memory once per check).
struct TplgAtributTabulky {
    std::string JmenoSys;
    TplgTypAtributu Typ = taBlbe;
    TplgUzivatelskyTypAtributu UTyp = plg_utaZadny;
    int16_t Delka = 0;  // -1 = MAX
    TplgNULL NULL_ = nNic;  // "NULL" itself is the language's macro
    TplgPK_UQ PK_UQ = puNic;
    TplgDalsiVlastnostiAtributu DalsiVlastnosti = 0;
    std::string Pocitany;
    std::string JmenoVerejne;
    TplgTxt JmenoVerejneTxt = 0;
    std::string JmenoVerejneZkr;
    TplgTxt JmenoVerejneZkrTxt = 0;
    std::string ForeignKey;  // "Table(Column)"
    std::string ServerDEFAULT;
    std::string CHECK;
    TplgBool Vyzadovany = vDefault;
    TplgBool Verejny = vDefault;
    std::string Konverze;  // lines value=text
    TplgTxt KonverzeTxt = 0;
    uint8_t SirkaSloupce = 0;
    std::string MaskaDisplay;
    bool Sumovat = false;
    std::string SkupinaNastav;
    TplgTxt SkupinaNastavTxt = 0;
    std::string Hint;
    TplgTxt HintTxt = 0;
    std::string HeliosAttr;  // "Table.Column" of a host attribute
};

// One constraint or index of a table.
struct TplgConstraintTabulky {
    std::string JmenoSys;
    TplgConstraint Typ = coChyba;
    std::string Atributy;  // comma list: primary key, unique, index
    std::string Vyraz;     // check condition, default expression
    std::string VlastniAtributy;
    std::string CiziTabulka;
    std::string CiziAtributy;
    std::string Included;
    std::string Where;
};

struct TplgTabulkaDef {
    TplgTabulka SelfIdent = tZadna;
    std::string JmenoSys;
    std::string Jmeno;
    TplgTxt JmenoTxt = 0;
    TplgMnozinaLegislativa Legislativa;
    std::string Databaze;
    TplgTabulka Predek = tZadna;
    std::string VyjmuteAttrPredka;  // one column name per line
    std::vector<TplgAtributTabulky> Atributy;
    std::vector<TplgConstraintTabulky> Constraints;
    TplgDalsiVlastnostiTabulky DalsiVlastnosti = 0;
    std::string PrimarniKlic;  // empty = "ID"
    std::string TriggerBeforeDelete;
    std::string AfterCreateTable;
    std::string DefiniceTriggeru;
    // The column-level constraints were already turned into table constraints.
    bool BylInitConstraints = false;

    int32_t PocetAtributu() const { return static_cast<int32_t>(Atributy.size()); }
    int32_t PocetConstraints() const { return static_cast<int32_t>(Constraints.size()); }
};

struct TplgVychoziNastaveniBrowse {
    TplgBrowse SelfIdent = bZadny;
    std::string Jmeno;  // "*" = the main table's public name
    TplgTxt JmenoTxt = 0;
    TplgTabulka HlavniTabulka = tZadna;
    std::string JmenoView;
    std::string DefiniceView;
    bool Neni_v_DB = false;
    std::string BlobTableName;
    std::string SELECT;   // one column per line
    std::string ORDERBY;  // one column per line, optionally " ASC"/" DESC"
    TplgAkcePrehleduClass DMAkceClass;
    TplgEditorClass EditorClass;
    TplgSoudek Soudek = sdNeniVidet;
    TplgBrowse Predek = bZadny;
    TplgMnozinaLegislativa Legislativa;
    std::string Pomocnicek;
    TplgTxt PomocnicekTxt = 0;
    std::string AttrFor_sqlSklad;
    std::string AttrFor_sqlSbornik;
    std::string AttrFor_sqlPokladna;
    std::string AttrFor_sqlIDObdobi;
    std::string AttrFor_sqlIDMzdObd;
    std::string AttrFor_sqlKategorieKJ;
    std::string AttrFor_sqlRadaUctenek;
    std::string GUID_ActionNew;
    std::string GUID_ActionEdit;
    std::string GUID_ActionDelete;
};

struct TplgSoudekDef {
    TplgSoudek SelfIdent = sdNeniVidet;
    std::string Jmeno;  // at most 40 characters
};

// A relation between two browses or tables, offered in both directions.
struct TplgVztahDef {
    std::string GUIDVazby;
    TplgMnozinaLegislativa Legislativa;
    std::string TabLStr;
    std::string NazevLP;
    TplgTxt NazevLPTxt = 0;
    std::string NazevLPSys;
    TplgTypVztahu TypLP = tvZadny;
    std::string TabPStr;
    std::string NazevPL;
    TplgTxt NazevPLTxt = 0;
    std::string NazevPLSys;
    TplgTypVztahu TypPL = tvZadny;
    std::string Join;
};

// An action module attached to one of the host's own browses.
struct TplgExtAkceDef {
    int32_t BrowseID = 0;  // 1 to 99999
    TplgAkcePrehleduClass DMAkceClass;
    TplgEditorClass EditorClass;
    std::string GUID_ActionNew;
    std::string GUID_ActionEdit;
    TplgMnozinaLegislativa Legislativa;
};

struct TplgEditorControllerDef {
    std::string FormIdent;  // the host editor form's identifier
    TplgEditorControllerClass ControllerClass;
};

// A column the plug-in adds to a host table as a user attribute.
struct TplgExterniAtribut {
    std::string JmenoTabulky;
    std::string JmenoSys;
    std::string JmenoVerejne;
    TplgTxt JmenoVerejneTxt = 0;
    std::string JmenoVerejneZkr;
    TplgTxt JmenoVerejneZkrTxt = 0;
    TplgTypAtributu Typ = taBlbe;
    uint16_t Delka = 0;
    bool Verejny = false;
    TplgBool Editovatelny = vDefault;
    uint8_t SirkaSloupce = 0;
    std::string MaskaDisplay;
    bool Sumovat = false;
    bool ProcentniPruh = false;
    bool Barva = false;
    bool Tisknout = false;
    bool StavAtr = false;
    bool Kopirovat = false;
    std::string Konverze;
    TplgTxt KonverzeTxt = 0;
    std::string Poznamka;
    TplgTxt PoznamkaTxt = 0;
    std::string Bublina;
    TplgTxt BublinaTxt = 0;
    TplgTypExtAtr TypExtAtr = eaChyba;
    int32_t ExtEd_BrowseID = 0;
    std::string ExtEd_BrowseDPSN;
    std::string ExtEd_Atr;
    bool ExtEd_PrimaEditace = false;
    std::string ExtEd_Podminka;
    std::string ExtEd_Zalozka;
    TplgTxt ExtEd_ZalozkaTxt = 0;
    int32_t ExtEd_Poradi = 0;
    TplgMnozinaLegislativa Legislativa;
};

// A trigger the plug-in puts on a host table.
struct TplgExterniTrigger {
    std::string JmenoTabulky;
    TplgMnozinaLegislativa Legislativa;
    std::string TriggerSkript;
};

struct TplgUlozenaProcedura {
    TplgMnozinaLegislativa Legislativa;
    std::string Databaze;
    std::string Text;  // CREATE PROCEDURE ...
};

struct TplgUzivatelskaFunkce {
    TplgMnozinaLegislativa Legislativa;
    std::string Databaze;
    std::string Text;  // CREATE FUNCTION ...
};

struct TplgZmenovySkript {
    uint64_t PlatiOd = 0;  // version from which the script applies
    std::string Skript;
};

// ---------------------------------------------------------------- type mapping

struct TplgDefTypu {
    TplgTypAtributu SelfIdent;
    const char* T;  // SQL type name
    TplgPodtypAtributu X;
    uint8_t P;  // precision
    uint8_t S;  // scale
};
extern const TplgDefTypu GplgDefTypu[kPocetTypuAtributu];

// SQL text of a modifier ("IDENTITY") and of a nullability ("NOT NULL", "NULL", "!chyba!").
const char* plgTextPodtypu(TplgPodtypAtributu x);
const char* plgTextNULL(TplgNULL n);
// Name prefix of a constraint kind ("PK", "UQ", ...; "!chyba!" for coChyba).
const char* plgPrefixConstraint(TplgConstraint c);

// Types that take a length (Delka).
bool plgTypSDelkou(TplgTypAtributu t);

// ---------------------------------------------------------------- standard attributes

struct TplgUzivatelskeAtributyDef {
    TplgUzivatelskyTypAtributu SelfIdent;
    TplgAtributTabulky A;
};
// One entry per kind, indexed by TplgUzivatelskyTypAtributu.
std::span<const TplgUzivatelskeAtributyDef> GplgUzivatelskeAtributy();

// ---------------------------------------------------------------- a definition set

// Everything the framework reads about the plug-in, as one set: the plug-in's
// own (plgDefinice) or one a test or tool builds. Arrays keep entry 0 empty;
// tables, browses and drawers are indexed by their enumeration.
struct TplgDefinice {
    std::span<const TplgHlaska> Hlasky;
    std::vector<std::optional<TplgTabulkaDef>> Tabulky;
    std::vector<TplgSoudekDef> Soudky;
    std::vector<TplgVychoziNastaveniBrowse> Browse;
    std::vector<TplgVztahDef> Vazby;
    std::vector<TplgExtAkceDef> ExtAkce;
    std::vector<TplgEditorControllerDef> EditorControllers;
    std::vector<TplgExterniAtribut> ExterniAtributy;
    std::vector<TplgExterniTrigger> ExterniTriggery;
    std::vector<TplgUlozenaProcedura> UlozeneProcedury;
    std::vector<TplgUzivatelskaFunkce> UzivatelskeFunkce;
    std::vector<TplgZmenovySkript> ZmenoveSkripty;

    // From the configuration: required table name prefix = PrefixTabulek + Identifikator,
    // view name prefix = "hvw_" + Identifikator.
    std::string PrefixTabulek;
    std::string Identifikator;
    uint64_t VerzePluginu = 0;

    // Once-per-process marks (plgPripravDefinice).
    bool Zkontrolovano = false;
    bool Pripraveno = false;

    TplgTabulkaDef* Tabulka(int t) {
        return t >= 0 && t < static_cast<int>(Tabulky.size()) && Tabulky[static_cast<size_t>(t)]
                   ? &*Tabulky[static_cast<size_t>(t)]
                   : nullptr;
    }
    const TplgTabulkaDef* Tabulka(int t) const { return const_cast<TplgDefinice*>(this)->Tabulka(t); }
};

}  // namespace plg
