#pragma once

// A small model of SQL Server's catalogue for the installer's tests and the
// installation-script tool: it applies the DDL the schema engine emits (and a
// few statements tests use to change the live schema), and answers the
// catalogue statements of the reader as the server would, with texts in the server's stored forms:
// computed columns, defaults and checks in parentheses with bracketed names
// and constants in their own parentheses, an IN list as equalities joined by
// OR (last value first), a BETWEEN as two comparisons. Errors are raised
// with the server's wording, as the host raises them.
//
//     KatalogModel db("Helios");
//     db.Pripoj(*host);                 // the host's ExecSQL/OpenSQL reach the model
//     db.Proved("CREATE TABLE dbo.QTabX(\r\nID INT IDENTITY NOT NULL)");
//     db.Aktualni().Tabulka("QTabX")->PocetRadku = 3;
//
// The catalogue's state, transactions and snapshot are in KatalogModel.cpp,
// the statement interpreter in KatalogModelStatements.cpp, the catalogue
// queries in KatalogModelQueries.cpp.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/FakeHelios.h"

namespace plg::test {

struct ModelSloupec {
    std::string Jmeno;
    std::string Typ;        // systypes.name: "int", "nvarchar", "numeric", ...
    int Delka = 0;          // the length of character and binary types, -1 for MAX
    int Presnost = 0;       // numeric precision
    int Scale = 0;
    bool Nullable = true;
    bool Identita = false;
    std::string Pocitany;   // the stored text of a computed column, else empty
};

// A row value: its text (numbers in their shortest decimal form), or NULL.
using ModelHodnota = std::optional<std::string>;

struct ModelTabulka {
    int Id = 0;
    std::string Jmeno;
    std::vector<ModelSloupec> Sloupce;
    int PocetRadku = 0;
    // The values of a small table's rows, one per column as in Sloupce (a
    // computed column holds NULL). Rows a test only counts (PocetRadku
    // beyond Radky) have none; the model takes them to fit whatever a
    // statement asks of them.
    std::vector<std::vector<ModelHodnota>> Radky;
    int64_t PosledniIdentita = 0;
    bool IdentityInsert = false;

    ModelSloupec* Sloupec(std::string_view jmeno);
    // Every row's values are known.
    bool MaHodnoty() const { return PocetRadku == static_cast<int>(Radky.size()); }
};

enum class DruhOmezeni { PrimaryKey, Unique, Check, Default, ForeignKey };

struct ModelOmezeni {
    int Id = 0;
    std::string Jmeno;
    DruhOmezeni Druh = DruhOmezeni::Check;
    std::string Tabulka;
    std::vector<std::string> Sloupce;  // key columns, the own columns of a foreign key, a default's column
    std::string Text;                  // the stored text of a check or default
    std::string CiziTabulka;
    std::vector<std::string> CiziSloupce;
    bool Vypnuto = false;
    bool Clustered = false;            // keys
};

struct ModelIndex {
    std::string Jmeno;
    std::string Tabulka;
    std::vector<std::string> Sloupce;
    bool Clustered = false;
};

// A right on an object: GRANT, GRANT_WITH_GRANT_OPTION or DENY of one
// permission (SELECT, INSERT, UPDATE, DELETE, REFERENCES, EXECUTE) to a principal.
struct ModelPravo {
    std::string Objekt;
    std::string Pravo;
    std::string Komu;
    std::string Stav;
};

// A stored procedure ("P"), user function ("FN") or trigger ("TR").
struct ModelModul {
    int Id = 0;
    std::string Jmeno;  // without the owner
    std::string Druh;
    std::string Tabulka;  // triggers
    std::string Text;     // as the server keeps it: the whole batch, an ALTER kept as CREATE
    bool Vypnuto = false;
    std::string Vlastnik = "dbo";  // the schema
};

class ModelDatabaze {
public:
    std::string Jmeno;
    std::vector<ModelTabulka> Tabulky;
    std::vector<ModelOmezeni> Omezeni;
    std::vector<ModelIndex> Indexy;
    std::vector<ModelModul> Moduly;
    std::vector<ModelPravo> Prava;

    ModelTabulka* Tabulka(std::string_view jmeno);
    ModelOmezeni* NajdiOmezeni(std::string_view jmeno);
    ModelModul* Modul(std::string_view jmeno);
    ModelIndex* Index(std::string_view tabulka, std::string_view jmeno);
    // Whether any object of the database's namespace has the name.
    bool ExistujeObjekt(std::string_view jmeno);
    // The database's collation: names by exact spelling when it is case-sensitive.
    bool RozlisujeVelikost() const { return FRozlisujeVelikost; }
    void NastavRozlisovaniVelikosti(bool rozlisuje);
    int NoveId() { return ++FPosledniId; }

    struct Rejstrik {
        size_t Velikost = static_cast<size_t>(-1);  // objects taken in
        std::string Posledni;                        // the key of the last of them
        std::unordered_multimap<std::string, size_t> Pozice;
    };

private:
    int FPosledniId = 1000;
    bool FRozlisujeVelikost = false;
    Rejstrik FRejstrikTabulek, FRejstrikOmezeni, FRejstrikModulu;
};

class KatalogModel {
public:
    explicit KatalogModel(std::string pripojenaDB = "Helios");

    // The database of that name (created when new) and the current one.
    ModelDatabaze& Databaze(std::string_view jmeno);
    ModelDatabaze& Aktualni() { return Databaze(FAktualni); }
    // The database of that name, or null; nothing is created.
    ModelDatabaze* NajdiDatabazi(std::string_view jmeno);
    const std::string& JmenoAktualni() const { return FAktualni; }
    // The collation of every database, those created later too: names by
    // exact spelling when it is case-sensitive (set it before they hold objects).
    void NastavRozlisovaniVelikosti(bool rozlisuje);

    // ExecSQL: runs the batch statement by statement; a failing statement
    // throws plg::Error with the server's message (earlier ones stay done).
    void Proved(const std::string& batch);
    // OpenSQL: the rows of a catalogue statement; other texts throw.
    FakeTable Dotaz(const std::string& text);

    // The host's ExecSQL and OpenSQL reach the model from now on.
    void Pripoj(FakeHelios& host);

    // Statements the model does not know (tests of other parts add theirs).
    void PridejPrikaz(std::function<bool(const std::string&)> shoda, std::function<void(const std::string&)> akce);
    void PridejDotaz(std::function<bool(const std::string&)> shoda, std::function<FakeTable(const std::string&)> radky);

    // Catalogue statements answered so far, by kind ("tabulky", "sloupce",
    // "pocitane", "klice", "omezeni", "cizi_klice", "procedury", "funkce",
    // "triggery", "indexy").
    std::map<std::string, int> PocetDotazu;
    int PocetPrikazu = 0;  // batches run

    // The host's data access trims trailing blanks of text values.
    bool OrezavatMezery = true;

    // The connection's transaction state: BEGIN TRANSACTION, COMMIT and
    // ROLLBACK nest as @@TRANCOUNT does; with SET XACT_ABORT ON a failing
    // statement rolls back everything since the outermost BEGIN. Both stay
    // from one batch to the next, as on the server.
    int PocetTransakci() const { return FPocetTransakci; }
    bool XactAbort() const { return FXactAbort; }

    // Every database's schema as sorted text lines (columns by name, ids
    // left out): two equal snapshots are the same schema.
    std::string Snimek();

    // The server's stored form of an expression ("Norma >0" -> "([Norma]>(0))").
    static std::string UlozenaForma(std::string_view vyraz);

private:
    struct Rozsireni {
        std::function<bool(const std::string&)> Shoda;
        std::function<void(const std::string&)> Akce;
    };
    struct RozsireniDotazu {
        std::function<bool(const std::string&)> Shoda;
        std::function<FakeTable(const std::string&)> Radky;
    };
    std::string FPripojena;
    bool FRozlisujeVelikost = false;
    std::string FAktualni;
    std::vector<std::unique_ptr<ModelDatabaze>> FDatabaze;
    std::vector<Rozsireni> FRozsireni;
    std::vector<RozsireniDotazu> FRozsireniDotazu;
    int FPocetTransakci = 0;
    bool FXactAbort = false;
    std::vector<ModelDatabaze> FPredTransakci;

    void ZacniTransakci();
    void PotvrdTransakci();
    void VratTransakci();

    friend class ModelProvadec;
};

}  // namespace plg::test
