#pragma once

// A host whose metadata tables keep what the registration batches write:
// the general overviews with their numbers and views, the groups with their
// rights, external commands, relations, the order of groups, the translated
// messages, the tool groups and the user attributes. The fake reads each
// batch the way the server would run it (its variables, upserts and error
// branches), so that running the installation twice can be checked on the
// rows. A batch it does not know fails the test's host call.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/FakeHelios.h"

namespace plg::test {

struct MetaPrehled {
    int Cislo = 0;
    std::string Nazev, Skupina, Pomocnicek, BlobTableName, DefView, DefAttrs;
    bool PomocnicekNULL = false, DefAttrsNULL = false;
    int JeToDBView = 0;
    int Systemovy = 0;
};

struct MetaSoudek {
    int ID = 0;
    std::string Soudek, Skupina;
    int Poradi = 0;
    std::optional<int> IDPredek;
};

struct MetaExtKom {
    int IdBrowse = 0;
    std::string Popis, UP, Skupina, NazevPodmenu, Napoveda, Parametry;
    int HotKey = 0, PoradiVPodmenu = 0, VerejnaAkce = 0;
    bool operator==(const MetaExtKom&) const = default;
};

struct MetaVazba {
    std::string Popis, Skupina, TabL, NazevLP, NazevLPSys, TabP, NazevPL, NazevPLSys, Podminka;
    int TypLP = 0, TypPL = 0;
    bool operator==(const MetaVazba&) const = default;
};

struct MetaUzivAtr {
    std::string NazevAtrVer, TypAtr, ExtEd_Atr, Definice;
    std::optional<int> ExtEd_BrowseID;
    int Externi = 0;
};

struct MetaDB {
    std::map<std::string, MetaPrehled> Prehledy;    // by NazevSys (case kept as written)
    std::set<std::string> Views;                    // existing views (lower case)
    std::map<std::string, MetaSoudek> Soudky;       // Systemovy rows by BrowseID
    std::vector<std::pair<int, int>> PravaSoudky;   // (user, IDSoudek)
    std::map<std::string, MetaExtKom> ExtKom;       // by GUID (upper case, braced)
    std::map<std::string, MetaVazba> Vazby;         // by GUIDVazby (upper case, braced)
    std::map<std::string, int> SoudkyPoradi;        // Soudek -> Poradi
    std::map<std::pair<std::string, int>, std::pair<std::string, std::string>> ExtHlasky;  // (GUID without braces, upper case; Jazyk) -> (Hlaska, Skupina)
    std::set<std::string> SkupinaExt;
    std::map<std::pair<std::string, std::string>, MetaUzivAtr> UzivAtr;  // (table, attribute)
    std::set<std::pair<std::string, std::string>> ExterniSloupce;       // hp_ExterniTabulka calls
    int MaxCisloPrehledu = 9999999;  // hp_NajdiPrvniVolny's range
    int DalsiIDSoudku = 1;
};

// Installs the tables' behaviour on the host's ExecSQL.
void PripojMetaDB(FakeHelios& helios, MetaDB& db);

// Registers stand-ins for the browse action modules the planning layer does
// not provide yet, with the actions their browses are specified to have
// (only where no real module is registered under that name).
void ZaregistrujChybejiciModuly();

}  // namespace plg::test
