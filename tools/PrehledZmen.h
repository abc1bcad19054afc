#pragma once

// What an installation would do, batch by batch, with what the review
// dialogs say of each change: the deployment report an administrator reads
// before a change window, and the drift check a scheduled job runs between
// upgrades.
//
//     PrehledNasazeni p = PrehledZeSnimku(text, "helios.txt");
//     std::string html = ZpravaHtml(p);          // --report
//     std::vector<std::string> r = Odchylky(p);  // --check: empty when the schema matches

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/InstalacniSkript.h"

namespace plg::test {

// One batch of the run, in the order the installer sends it.
struct ZmenaNasazeni {
    std::string Prikaz;
    // The installer's step comment the batch follows ("Kontrola tabulek"),
    // and the batch is that comment itself.
    std::string Krok;
    bool JeKrok = false;
    // From the review dialog that ran the batch: the object (table, table
    // and item, routine or entry) and the change's description as the
    // dialog's tree shows it. Empty for the installer's own batches.
    std::string Objekt;
    std::string Popis;
    bool ZDialogu = false;
    // A schema difference the reconciliation or the missing-table check
    // found (what the drift check reports), not a change script or the
    // registration.
    bool Odchylka = false;
    bool Ztrata = false;
    // Rows of the table whose data the batch can lose, as the snapshot
    // counted them; none when the table is not known.
    std::optional<int64_t> Radky;
    std::string Tabulka;
};

struct PrehledNasazeni {
    std::string Plugin;
    std::string Databaze;
    std::string InstalovanaVerze;  // empty: not installed yet
    bool PosledniNedokoncena = false;
    std::string NovaVerze;
    std::string Co;  // the script's header: what is installed where
    std::vector<ZmenaNasazeni> Davky;
    // The run itself: what each batch can lose (the script's marks) and the
    // error the installation stopped with after the batches above.
    PrubehInstalace Prubeh;
};

// Runs the installation silently against the database, as the script tool
// does, and describes every batch it sends. A failing run is described up
// to its failure (Prubeh.Chyba). What a batch can lose is the script's mark of it,
// with the rows the database held just before the batch.
PrehledNasazeni PrehledInstalace(InstalaceDB& db, int32_t verzeServeru, std::string co);

// The same for the database a snapshot describes (the text of the file
// `soubor`); a bad snapshot throws plg::Error "soubor, line N: ...".
PrehledNasazeni PrehledZeSnimku(std::string_view snimek, std::string_view soubor);

// The kind a description belongs to, for counting: the review dialog's
// message with the names it was filled with left out.
std::string DruhZmeny(const ZmenaNasazeni& z);

// The report as one self-contained HTML page (XHTML syntax, so that any XML
// parser reads it): a summary and every batch in its run order.
std::string ZpravaHtml(const PrehledNasazeni& p);

// Its summary in one line: "N batches, M changes, K can lose data (R rows at stake)".
std::string SouhrnZpravy(const PrehledNasazeni& p);

// The drift check: one line per difference between the database and the
// definitions, "object: what differs: statement that mends it" (the
// statement on one line). Empty when the database matches.
std::vector<std::string> Odchylky(const PrehledNasazeni& p);

// --check on the text of the snapshot file `soubor`: the differences on
// `out`, and the status 0 (none), 1 (some) or 2 (the snapshot cannot be
// read, said on `err`).
int KontrolaSnimku(std::string_view snimek, std::string_view soubor, std::ostream& out, std::ostream& err);

}  // namespace plg::test
