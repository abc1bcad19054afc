#pragma once

// The schema reconciliation: compares the described schema with the live
// one read from the catalogue and collects the statements that bring the
// live schema in line, each with a readable description. It changes nothing
// itself; `Konec` hands the collection to the change review dialog.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ddPlugin_TLB.h"
#include "definitions/plgType.h"
#include "install/plgAlter.h"
#include "install/schema/plgKatalog.h"
#include "install/schema/plgZavislosti.h"

namespace plg {

struct TplgTypPorovnani;

// Where an added statement goes in XSL (Pridat).
enum : int {
    kPridatPredKoncem = 0,     // before the trailing block, in the order added
    kPridatZaZacatkem = 1,     // after the leading block, the last added first
    kPridatNaKonec = 2,        // the trailing block, in the order added
    kPridatNaZacatek = 3,      // the leading block, the last added first
    kPridatRutina = -1         // routines: appended, the blocks untouched
};

// Names found by their upper-case form, each within a group (0 when the
// index has no groups), without a heap block of their own: the upper-case
// keys one after another in one text, their slots a power of two in
// number. An ASCII name is hashed and compared upper-cased in place.
class TIndexKlicu {
public:
    static constexpr uint32_t kNic = UINT32_MAX;
    // The value under the name; kNic when none.
    uint32_t Najdi(std::string_view jmeno, uint32_t skupina = 0) const;
    // The value under the name; when none, `hodnota` is put there and given back.
    uint32_t Zarad(std::string_view jmeno, uint32_t hodnota, uint32_t skupina = 0);
    // Room for `polozek` names of `znaku` bytes in all, before the first is put in.
    void Rezervuj(size_t polozek, size_t znaku);

private:
    struct TSlot {
        uint32_t Kontrola = 0;  // the hash's upper half
        uint32_t Polozka = 0;   // 1 + index into FPolozky, 0 free
    };
    struct TPolozka {
        uint32_t Od, Delka;  // in FKlice
        uint32_t Skupina;
        uint32_t Hodnota;
        uint64_t Hash;
    };
    // The slot of the name, or the free one where it goes; `hash` its hash.
    size_t Slot(std::string_view jmeno, uint32_t skupina, uint64_t& hash) const;
    [[gnu::noinline]] size_t SlotVelkymi(std::string_view jmeno, uint32_t skupina, uint64_t& hash) const;
    template <class Shoda>
    size_t Sonda(uint64_t hash, uint32_t skupina, Shoda shoda) const;
    void Rozsir();
    std::string FKlice;
    std::vector<TPolozka> FPolozky;
    std::vector<TSlot> FSloty;
    mutable std::string FVelke;  // a name that is not ASCII, upper-cased
};

// A described constraint of an applicable table, its kind read with it.
struct TPopsaneOmezeni {
    const TplgConstraintTabulky* C;
    const TplgTabulkaDef* T;
    TplgConstraint Typ;
};

class Tx : public IplgPrijemceSloupcu {
public:
    // One object per wizard block; the definition set must outlive it.
    Tx(IHelios& helios, bool prepinat, std::string aktDB, TplgDefinice& definice, int legislativa);

    IHelios& FHelios;
    std::string FAktDB;
    std::string FTestDB;
    bool FPrepinat;

    // The columns of one live table at a time.
    void SetTabulka(int tabulka) override;
    void Kontrola(const TplgSloupecDB& sloupec) override;

    void KontrolujOmezeni_PK_UQ(const TSeznamOmezeni& zive);
    void KontrolujDefaultyChecky(const TSeznamOmezeni& zive);
    void KontrolujOmezeni_FK(const TSeznamCizichKlicu& zive);
    void KontrolujUlozeneProcedury(const TSeznamObjektu& zive, const TSeznamObjektu& popsane);
    void KontrolujUzivatelskeFunkce(const TSeznamObjektu& zive, const TSeznamObjektu& popsane);
    void KontrolujTriggers(const TSeznamObjektu& zive, const TSeznamObjektu& popsane);
    void KontrolujIndex(const TSeznamIndexu& zive);

    // True when nothing was collected (no dialog); otherwise the review
    // dialog lists and runs the collection and this answers whether the
    // user confirmed it.
    bool Konec();
    // Ends the collection without the dialog: the last table closed, the
    // tables to rebuild written. Konec does it first; a second call adds nothing.
    void Uzavri();

    // ---- what was collected ----
    const std::vector<std::string>& XSL() const { return FXSL; }
    int IndexZacatek() const { return FIndexZacatek; }
    int IndexKonec() const { return FIndexKonec; }
    const TsqStromTabulek& FSL_Tab() const { return FStromTabulek; }
    const TsqSeznamPolozek& FSL_UProc() const { return FStromRutin; }
    bool Prazdny() const { return FXSL.empty(); }

    // Every addition in the order made: position, table (or routine), item,
    // description and the statement as it went into XSL. Written out from
    // the trees when asked for: a list taken before later additions does not
    // show them until Zaznamy is called again.
    struct TZaznam {
        int Pozice;
        std::string Tabulka;
        std::string Polozka;
        std::string Popis;
        std::string Prikaz;
    };
    const std::vector<TZaznam>& Zaznamy() const;
    // Live columns compared so far.
    uint64_t PocetPorovnaniSloupcu() const { return FPocetPorovnani; }

    TplgDefinice& Definice() const { return FDefinice; }
    int Legislativa() const { return FLegislativa; }
    // The applicable tables of the target database (built when FTestDB changes).
    const TplgPouziteTabulky& Tabulky();
    // Every described constraint of the applicable tables in table order:
    // the constraint steps each take their kinds from one walk over the
    // definitions (built when the applicable tables are).
    const std::vector<TPopsaneOmezeni>& PopsanaOmezeni();

private:
    void PridejDoSL_Tab(const std::string& tabulka, const std::string& polozka, int pridat, std::string prikaz,
                        std::string popis);
    void PridejDoSL_UProc(const std::string& rutina, const std::string& popis, const std::string& prikaz);
    std::string Zabal(std::string prikaz) const;
    int32_t VerzeSQL();
    void ZavriTabulku();
    // The attribute of the current table that is this live column; -1 when none.
    int NajdiAtribut(const TplgTabulkaDef& t, std::string_view sloupec);
    [[gnu::noinline]] int NajdiAtributPodleJmena(const TplgTabulkaDef& t, std::string_view sloupec);
    void ZmenaPocitaneho(const TplgTabulkaDef& t, const TplgAtributTabulky& a, std::string_view zivyText);
    // The rarer turns of a column's check, apart from its short path: a live
    // column the table does not describe, a computed column on either side
    // (true when the column goes on to the type check), a type that differs.
    [[gnu::noinline]] void ZmenaChybejiciho(const TplgTabulkaDef& t, const TplgSloupecDB& s);
    [[gnu::noinline]] bool KontrolaPocitaneho(const TplgTabulkaDef& t, const TplgAtributTabulky& a,
                                              std::string_view pocitany);
    [[gnu::noinline]] void ZmenaTypu(const TplgTabulkaDef& t, const TplgAtributTabulky& a, const TplgSloupecDB& s,
                                     const TplgTypPorovnani& zivyTyp);
    void ZrusPrebyvajiciOmezeni(const std::string& tabulka, const std::string& jmeno);
    void KontrolujRutiny(const TSeznamObjektu& zive, const TSeznamObjektu& popsane, bool funkce);
    bool JePridavanyDefault(const std::string& jmeno) const;

    // ---- column changes and what stands in their way ----
    // The change of the column, made anew (one already there is replaced) with
    // the table and column set, for the caller to fill in.
    TplgMenenySloupec& ZaregistrujZmenu(std::string_view tabulka, std::string_view sloupec);
    // The first changed column of the table that an object of that kind
    // using the given columns (or, with `vyraz`, the stored expression) must
    // make way for; null when none.
    const TplgMenenySloupec* Prekazi(std::string_view tabulka, TplgZavisly druh, std::string_view sloupce,
                                     std::string_view vyraz = {}) const;
    // Drops a live constraint before the change and re-adds the described one after.
    void Uvolni(const std::string& tabulka, const std::string& jmeno, const TplgMenenySloupec& zmena,
                const std::string& pridani);
    bool Prestavovana(std::string_view tabulka) const;
    std::string KontrolaNotNull(const TplgTabulkaDef& t, const TplgAtributTabulky& a);
    struct TPrestavbaTabulky {
        int Tabulka = 0;
        std::string Databaze;
        std::string Sloupec;
        std::string Popis;
        TplgPrestavba P;
    };
    TPrestavbaTabulky* Prestavba(std::string_view tabulka);
    struct TOdlozene {
        std::string Polozka;
        int Pridat;
        std::string Prikaz;
        std::string Popis;
    };
    // While a table's columns are checked, its statements wait here: a
    // rebuild found at any column replaces all of them.
    bool FOdkladat = false;
    std::vector<TOdlozene> FOdlozene;
    bool FPrestavit = false;
    std::string FSloupecPrestavby, FPopisPrestavby;
    std::vector<size_t> FKopirovane;  // attributes a rebuild copies, in the catalogue's order
    std::vector<std::string> FDoplneni;

    // The changed columns by upper-case table: each table's changes linked in
    // the order of their upper-case columns; a rebuilt table's are unlinked.
    struct TZmenaSloupce {
        std::string Sloupec;  // upper-case
        TplgMenenySloupec Zmena;
        uint32_t Dalsi = TIndexKlicu::kNic;
    };
    std::vector<TZmenaSloupce> FZmeny;
    // What the block has of a table: its node in the tree and its first
    // changed column, found by its upper-case name in FIndexTabulek.
    struct TTabulkaBloku {
        uint32_t Uzel = TIndexKlicu::kNic;
        uint32_t PrvniZmena = TIndexKlicu::kNic;  // -> FZmeny
    };
    std::vector<TTabulkaBloku> FTabulkyBloku;
    // A bit for each ASCII upper-case table name of eight bytes or more that
    // has had a change, by its first and last eight bytes: Prekazi tells most
    // tables no change touches from it without a look-up.
    std::bitset<16384> FTabulkyZmen;
    TIndexKlicu FIndexTabulek;  // upper-case table -> FTabulkyBloku
    // The table looked up last, by its spelling: a table's changes and
    // statements come one after another.
    std::string FPosledniTabulka;
    uint32_t FPosledniTabulkaBloku = TIndexKlicu::kNic;
    TTabulkaBloku& TabulkaBloku(std::string_view tabulka);
    std::vector<TPrestavbaTabulky> FPrestavby;
    bool FUzavreno = false;

    TplgDefinice& FDefinice;
    int FLegislativa;
    std::vector<std::string> FXSL;
    int FIndexZacatek = 0;
    int FIndexKonec = 0;
    TsqStromTabulek FStromTabulek;
    // A node's items are compared one by one while they are few, then
    // indexed: upper-case item in the group of its node -> item in the node.
    static constexpr size_t kPolozekBezIndexu = 8;
    TIndexKlicu FIndexPolozek;
    TsqSeznamPolozek FStromRutin;
    std::vector<std::string> PridavaneDefaultySL;
    std::unordered_set<std::string> FPridavaneDefaulty;  // upper-case
    // The additions as indexes into the trees; Zaznamy writes them out.
    struct TPridani {
        int Pozice;
        uint32_t Tabulka, Polozka, Zmena;  // a routine's: Tabulka into FZaznamyRutin
        uint32_t Jmena = TIndexKlicu::kNic;  // into FJinaJmena when not spelt as in the tree
    };
    std::vector<TPridani> FPridani;
    std::vector<std::pair<std::string, std::string>> FJinaJmena;  // table, item
    std::vector<TZaznam> FZaznamyRutin;
    mutable std::vector<TZaznam> FZaznamy;

    int FTabulka = 0;
    const TplgTabulkaDef* FDefTabulky = nullptr;  // of FTabulka
    std::vector<char> FPole;  // attributes of the table found live (a byte each: set per column)
    size_t FNalezeno = 0;     // how many of them are set
    size_t FDalsiAtribut = 0;
    std::unordered_map<int, std::unordered_map<std::string, int>> FAtributyTabulek;  // table -> upper-case name -> index
    uint64_t FPocetPorovnani = 0;
    int32_t FVerzeSQL = 0;
    bool FMamVerzi = false;
    TplgPouziteTabulky FTabulky;
    std::string FTabulkyProDB;
    bool FMamTabulky = false;
    std::vector<TPopsaneOmezeni> FPopsanaOmezeni;
    bool FMamOmezeni = false;  // for FTabulky
};

}  // namespace plg
