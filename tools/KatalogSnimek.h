#pragma once

// A catalogue snapshot: what the installer reads of a real database (the
// plug-in's tables with their columns, keys, checks, defaults, foreign keys
// and indexes, its routines and triggers, the version record, the
// legislation, whether the trigger-snapshot table exists) as a text file an
// administrator makes with sqlcmd from the queries of DotazySnimku. Loaded
// into InstalaceDB, it lets the real installer show what an upgrade of that
// database would do before anything runs there.
//
// One object per line, "kind|field|...|$": texts are the hexadecimal digits
// of their UTF-16LE bytes (so that line breaks and any character inside a
// module or a name survive), numbers and flags are decimal, and the closing
// "$" shows that sqlcmd did not cut the line. The first line names the
// format ("PLGSNIMEK|1|$"), the last one is "konec|$".
//
//     SnimekKatalogu s = CtiSnimek(text);     // plg::Error "line 7: ..."
//     InstalaceDB db(s.Databaze);
//     NactiSnimek(s, db);

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/plgType.h"
#include "tools/InstalaceHost.h"
#include "tools/KatalogModel.h"

namespace plg::test {

struct SnimekKatalogu {
    std::string Databaze;           // DB_NAME()
    int32_t VerzeServeru = 0;       // major<<24 + minor<<16 + build, as GetSQLServerVersion
    int Legislativa = 0;
    bool MaDatumInstalace = false;  // TabPluginInfo has the column
    bool SnimekTabulky = false;     // TabTriggeryZakazane exists
    std::vector<ZaznamPluginu> Zaznamy;  // NazevSys, Verze, NazevObjektu, NazevVerejny, ZmenyOK
    ModelDatabaze Schema;
};

// ---------------------------------------------------------------- kinds

enum class TypPole { Text, Cislo, Priznak };

// One fixed field of a line and the SQL expression that gives it.
struct PoleSnimku {
    std::string Nazev;
    TypPole Typ = TypPole::Text;
    std::string Vyraz;
};

enum class SeznamSnimku { Zadny, Jmena, Dvojice };
enum class VyskytSnimku { Jednou, NejvyseJednou, Libovolne };

// A kind of line: its fields, an optional trailing list of names (key and
// index columns; pairs of own and referenced columns of a foreign key), and
// where the query takes its rows from. The reader and the query writer both
// work from this one table.
struct DruhSnimku {
    std::string Jmeno;
    std::vector<PoleSnimku> Pole;
    SeznamSnimku Seznam = SeznamSnimku::Zadny;
    std::string VyrazSeznamu;  // gives "|hex|hex..." or NULL
    // FROM ... WHERE ... ORDER BY, with %0:s the tables, %1:s the procedures,
    // %2:s the functions and %3:s the plug-in's system name as literal lists.
    std::string Zdroj;
    VyskytSnimku Vyskyt = VyskytSnimku::Libovolne;
};

const std::vector<DruhSnimku>& DruhySnimku();

// ---------------------------------------------------------------- reading and writing

// The snapshot in the text; a bad line throws plg::Error naming its number
// and what is wrong with it.
SnimekKatalogu CtiSnimek(std::string_view text);

// The snapshot as text, kind by kind in the order of the queries.
std::string ZapisSnimek(const SnimekKatalogu& s);

// The state of the database (its current catalogue database) as a snapshot.
SnimekKatalogu SnimekZDatabaze(InstalaceDB& db, int32_t verzeServeru);

// Puts the snapshot into a database made for it (InstalaceDB db(s.Databaze)).
void NactiSnimek(const SnimekKatalogu& s, InstalaceDB& db);

// The T-SQL whose sqlcmd output is a snapshot of the database it runs in,
// restricted to what the prepared definitions describe in the connected
// database.
std::string DotazySnimku(const TplgDefinice& d, std::string_view nazevSys);

// The sqlcmd command line the queries' header and the tool's usage give.
extern const char* const kPrikazSqlcmd;

}  // namespace plg::test
