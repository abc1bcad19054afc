#pragma once

// What plg_instalacni_skript does, apart from its command line: runs the
// real installer silently against a simulated database and writes the
// batches it sends as a script for sqlcmd.
//
//     InstalaceDB db;
//     std::string skript = SkriptInstalace(db, 0x0D0013F4, "into a fresh database");

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/InstalaceHost.h"
#include "tools/KatalogSnimek.h"
#include "tools/ZtratyDat.h"

namespace plg::test {

// A silent installation's run: the batches it sent, in order, and the error
// it stopped with (empty when it completed).
struct PrubehInstalace {
    std::vector<std::string> Davky;
    std::string Chyba;
    // What each batch can lose, judged against the database just before it
    // ran; one entry per batch of Davky.
    std::vector<std::vector<ZtrataDat>> Ztraty;
    // The first batch the server refused (its position in Davky) and its
    // error; none when the run stopped elsewhere or completed.
    std::optional<size_t> Selhala;
    std::string ChybaDavky;
};

// Runs the installation silently (request -3 from browse 871 through the
// run sequence); `hostem` learns the simulated host before the run starts.
PrubehInstalace SpustTichouInstalaci(InstalaceDB& db, int32_t verzeServeru,
                                     const std::function<void(std::shared_ptr<FakeHelios>)>& hostem = {});

// The batches of a silent installation (request -3 from browse 871 through
// the run sequence) into the database; throws plg::Error when it does not
// complete. Platform services and a UI backend must be in place.
std::vector<std::string> TichaInstalace(InstalaceDB& db, int32_t verzeServeru);

// The batches as a sqlcmd script under a first line "-- <plug-in> <version>:
// <what>, N batches in the order the installer sends them". Throws
// plg::Error when a batch holds a line sqlcmd would take for one of its own
// commands (GO, :r, !!, EXIT, ...): such a script would not do what the
// installer does.
std::string SkriptDavek(std::string_view co, const std::vector<std::string>& davky);

// The run as a sqlcmd script: every batch, each that can lose data after a
// line per loss "-- CAN LOSE DATA: table (N rows): what". A run that
// stopped is written up to the batch that failed, then comment lines naming
// the failure, the object and the step, and that batch commented out; the
// batches the installer sent after it (switching back, rolling back) are
// left out. Throws plg::Error as SkriptDavek does.
std::string SkriptPrubehu(std::string_view co, const PrubehInstalace& prubeh);

// The run into the database as such a script; `chyba` (when given) learns
// the error the installation stopped with, empty when it completed.
std::string SkriptInstalace(InstalaceDB& db, int32_t verzeServeru, std::string_view co, std::string* chyba = nullptr);

// The snapshot in the text of the file `soubor`; a bad one throws
// plg::Error "soubor, line N: ...".
SnimekKatalogu NactiSnimekZeSouboru(std::string_view snimek, std::string_view soubor);

// What the script's header says of the installation into the database the
// snapshot was loaded into.
std::string PopisInstalaceZeSnimku(InstalaceDB& db, const SnimekKatalogu& s, std::string_view soubor);

// Mode 2: the upgrade script of the database a snapshot describes (the text
// of the file `soubor`). A bad snapshot throws plg::Error "soubor, line N: ...";
// an upgrade that stops is written up to its failure, `chyba` as above.
std::string SkriptZeSnimku(std::string_view snimek, std::string_view soubor, std::string* chyba = nullptr);

}  // namespace plg::test
