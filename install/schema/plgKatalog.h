#pragma once

// The catalogue reader: the statements that read the live schema of the
// target database from SQL Server's compatibility views (one statement per
// kind of object for all tables of the database), and the structures their
// rows become for the reconciliation.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/ddPlugin_TLB.h"
#include "definitions/plgType.h"

namespace plg {

// ---- the applicable tables of one target database ----

// A table takes part when the host's legislation admits it, it is a real
// database table (no "#" name, no dtMimoDB) and it lives in the target
// database (an empty Databaze is the connected one).
bool plgTabulkaPlati(const TplgTabulkaDef& t, int legislativa, std::string_view aktDB, std::string_view testDB);

class TplgPouziteTabulky {
public:
    TplgPouziteTabulky() = default;
    TplgPouziteTabulky(const TplgDefinice& d, int legislativa, std::string_view aktDB, std::string_view testDB);

    // The names with their table index, in table order.
    const std::vector<std::pair<std::string, int>>& FSLTabs() const { return FSeznam; }
    // The names as Unicode literals joined by commas, for IN(...).
    const std::string& FTabWhere() const { return FWhere; }
    // The index of a listed table by name (without regard to case); 0 when not listed.
    int Index(std::string_view jmeno) const;
    // The listed table whose name comes next in the order of the upper-case
    // names, which is mostly the order a catalogue sorted by name lists them
    // in; 0 after the last one and for a table not listed. Worked out on the
    // first call.
    int DalsiPodleJmena(int index) const;

private:
    // The slot of an upper-case name: the position of its entry in FSeznam,
    // or of the free slot where it would go.
    size_t Slot(std::string_view velke) const;
    std::string_view VelkeJmeno(size_t i) const { return std::string_view(FVelka).substr(FOd[i], FOd[i + 1] - FOd[i]); }

    std::vector<std::pair<std::string, int>> FSeznam;
    std::string FWhere;
    // The names upper-case one after another (entry i from FOd[i] to
    // FOd[i + 1]) and an open-addressed table of entries + 1 (0: free): the
    // index of thousands of tables is two blocks, not a node per name.
    std::string FVelka;
    std::vector<uint32_t> FOd;
    std::vector<uint32_t> FSloty;
    mutable std::vector<int> FDalsi;  // by table index
};

// ---- what the rows become ----

// A live primary key, unique key, default or check.
struct TPomConstraintObject {
    std::string FVyraz;  // empty for keys
    int FBlokovano = 0;
    std::string FVlastniTabulka;
};
// A live foreign key.
struct TPomConstraintFKObject {
    std::string FTabulka;   // the referenced table
    std::string FAtributy;  // the referenced columns in key order, comma-separated
    int FBlokovano = 0;
    std::string FVlastniTabulka;
};
// An index, live or described.
struct TIndexKontrola {
    std::string Jmeno;
    std::string Atributy;
    bool Clustered = false;
};
// A stored procedure, user function or trigger: its key (routines: the
// upper-case name with "DBO."; triggers: the upper-case table, a line feed
// and the upper-case trigger name) and text. Names keep their spelling: a
// database of a case-sensitive collation knows an object only by it.
struct TplgObjektDB {
    std::string Klic;
    std::string Text;
    bool Vypnuto = false;   // triggers
    std::string Tabulka;    // triggers
    std::string Jmeno;      // the object's own name, without owner
    std::string Vlastnik;   // its owner (schema); live triggers: as the catalogue gives it
    std::string VlastnikTabulky;  // live triggers: the schema of their table
    bool Externi = false;   // a trigger the plug-in puts on a host table
};
// The key of a trigger on a table.
std::string plgKlicTriggeru(std::string_view tabulka, std::string_view jmeno);

template <class T>
using TplgSeznam = std::vector<std::pair<std::string, T>>;
using TSeznamOmezeni = TplgSeznam<TPomConstraintObject>;
using TSeznamCizichKlicu = TplgSeznam<TPomConstraintFKObject>;
using TSeznamIndexu = TplgSeznam<TIndexKontrola>;  // keyed by table
using TSeznamObjektu = std::vector<TplgObjektDB>;

// ---- the statements ----

std::string plgSqlExistujiciTabulky(std::string_view tabWhere);
std::string plgSqlSloupce(std::string_view tabWhere);
std::string plgSqlPocitaneSloupce(std::string_view tabWhere);
std::string plgSqlKlice(std::string_view tabWhere);
std::string plgSqlDefaultyChecky(std::string_view tabWhere);
std::string plgSqlCiziKlice(std::string_view tabWhere);
// jmena: the routine names without "DBO." as Unicode literals joined by commas.
std::string plgSqlProcedury(std::string_view jmena);
std::string plgSqlFunkce(std::string_view jmena);
// Pass 1 (externi false): the plug-in's tables without external triggers;
// pass 2: the external triggers ("et_" + table + anything) of host tables.
// Each row also carries the trigger's name and schema and its table's name
// and schema as the catalogue has them, so that no name is taken from a text.
std::string plgSqlTriggery(std::string_view tabWhere, bool externi);
std::string plgSqlIndexy(std::string_view prefixTabulek);

// ---- the readers (each one statement, read to the end) ----

// The listed tables the catalogue does not know, in table order.
std::vector<std::pair<std::string, int>> plgNactiChybejiciTabulky(IHelios& helios, const TplgPouziteTabulky& tabulky);
TSeznamOmezeni plgNactiKlice(IHelios& helios, std::string_view tabWhere);
TSeznamOmezeni plgNactiDefaultyChecky(IHelios& helios, std::string_view tabWhere);
TSeznamCizichKlicu plgNactiCiziKlice(IHelios& helios, std::string_view tabWhere);
TSeznamIndexu plgNactiIndexy(IHelios& helios, std::string_view prefixTabulek);

// One column of the live catalogue, as the reconciliation takes it.
// The texts are views: a reader hands a row over while its values live.
struct TplgSloupecDB {
    std::string_view Tabulka;
    std::string_view Jmeno;
    std::string_view Typ;
    bool Identita = false;
    bool Nullable = false;
    int Prec = 0;
    int XPrec = 0;
    int Scale = 0;
    std::string_view Pocitany;  // empty for an ordinary column
};
// Both column statements; the rows merged table by table (ordinary rows,
// then the computed rows of the same table) and handed to `naSloupec`,
// table changes to `naTabulku` (the table index, 0 after the last table).
class IplgPrijemceSloupcu {
public:
    virtual ~IplgPrijemceSloupcu() = default;
    virtual void SetTabulka(int tabulka) = 0;
    virtual void Kontrola(const TplgSloupecDB& sloupec) = 0;
};
void plgNactiSloupce(IHelios& helios, const TplgPouziteTabulky& tabulky, IplgPrijemceSloupcu& prijemce);

// Routines: the described side (applicable definitions of the target
// database, their names parsed and the owner put into the text where it
// lacked) and the live side read for exactly those names.
TSeznamObjektu plgPopsaneRutiny(const TplgDefinice& d, bool funkce, int legislativa, std::string_view aktDB,
                                std::string_view testDB);
TSeznamObjektu plgNactiRutiny(IHelios& helios, const TSeznamObjektu& popsane, bool funkce);

// Triggers: the described side (the tables' own triggers, and the external
// triggers when the target is the connected database) and the live side in
// up to two passes.
TSeznamObjektu plgPopsaneTriggery(const TplgDefinice& d, const TplgPouziteTabulky& tabulky, int legislativa,
                                  bool pripojenaDB);
TSeznamObjektu plgNactiTriggery(IHelios& helios, const TplgPouziteTabulky& tabulky, const TSeznamObjektu& popsane);

}  // namespace plg
