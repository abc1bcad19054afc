#pragma once

// A host database for whole installations: the catalogue model (tables,
// keys, routines, triggers), the registration's metadata tables, and the
// rows the wizard itself reads and writes (the version record in
// TabPluginInfo, the journal, the trigger snapshot, the restart table, the
// legislation in TabHGlob). Each batch is read the way the server would run
// it; the state survives between installations.
//
//     InstalaceDB db;
//     db.Pripoj(*host);
//     plgInstalace(host, true);
//     EXPECT_EQ(db.Zaznam()->Verze, "020020210212");

#include <optional>
#include <string>
#include <vector>

#include "base/plgDateTime.h"
#include "tools/FakeHelios.h"
#include "tools/KatalogModel.h"
#include "tools/RegistraceHost.h"

namespace plg::test {

struct ZaznamPluginu {
    std::string NazevSys, Verze, NazevObjektu, NazevVerejny;
    int ZmenyOK = 0;
    std::optional<TDateTime> DatumInstalace;
    std::optional<TDateTime> DatumDistribTiskForm, DatumDistribFiltru, DatumDistribOpisu;
};

struct ZaznamZurnalu {
    int Druh = 0;
    int Cislo = 0;
    std::string Text;
    bool operator==(const ZaznamZurnalu&) const = default;
};

class InstalaceDB {
public:
    explicit InstalaceDB(std::string pripojenaDB = "Helios");

    KatalogModel Katalog;
    MetaDB Meta;
    std::vector<ZaznamPluginu> TabPluginInfo;
    bool MaDatumInstalace = true;  // older hosts lack the column
    int Legislativa = 0;
    std::vector<ZaznamZurnalu> Zurnal;
    int Snimky = 0, Obnovy = 0;   // trigger snapshot and restore batches run
    bool SnimekTabulky = false;   // TabTriggeryZakazane exists
    bool RestartPlease = false;
    TDateTime Ted = 44189.5;      // GETDATE()
    std::vector<std::string> SpusteneSkripty;  // change scripts that committed, by version

    ZaznamPluginu* Zaznam(const std::string& nazevSys = "PlugVorlenPlanPrace");

    void Pripoj(FakeHelios& host);
    void Proved(const std::string& davka);
    FakeTable Dotaz(const std::string& text);

private:
    std::shared_ptr<FakeHelios> FMetaHost;

    void ProvedZmenovySkript(const std::string& davka);
};

// Whether a batch is one of the registration's (metadata tables).
bool JeDavkaRegistrace(const std::string& davka);

}  // namespace plg::test
