// Prints, as a script sqlcmd can run, every batch the plug-in's installation
// sends to a database, in order: the real installer runs in silent mode
// through the run sequence against a simulated server (the catalogue model
// with the host's metadata and version-record tables). A database
// administrator can read exactly what an installation will do before it runs.
//
//   plg_instalacni_skript [output.sql]
//       a fresh database
//   plg_instalacni_skript --snapshot snapshot.txt [output.sql]
//       the database a catalogue snapshot describes: the upgrade it would get
//   plg_instalacni_skript --snapshot-queries [queries.sql]
//       the queries whose sqlcmd output is such a snapshot
//
// Output goes to standard output without a file. Batches go out byte for
// byte as the installer sends them (their lines joined by a bare carriage
// return), each followed by a line "GO". The installer's own step comments
// ("/* Kontrola tabulek */") mark where each step begins; a batch that can
// lose data is preceded by a comment saying so.

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "core/plgKonfigBase.h"
#include "definitions/pdtDefinice.h"
#include "definitions/plgPriprava.h"
#include "platform/posix/plgPosixServices.h"
#include "tools/InstalaceHost.h"
#include "tools/KatalogSnimek.h"
#include "tools/InstalacniSkript.h"
#include "ui/plgUiHeadless.h"

namespace {

void Pouziti(std::ostream& out) {
    out << "usage: plg_instalacni_skript [output.sql]\n"
           "         the script of an installation into a fresh database\n"
           "       plg_instalacni_skript --snapshot snapshot.txt [output.sql]\n"
           "         the script of the installation (upgrade) of the database the snapshot describes\n"
           "       plg_instalacni_skript --snapshot-queries [queries.sql]\n"
           "         the queries that take such a snapshot of a real database; run them there with\n"
           "           "
        << plg::test::kPrikazSqlcmd
        << "\n"
           "         (SERVER and DATABASE yours, -U LOGIN for a SQL login); they only read.\n"
           "\n"
           "The snapshot tells the plug-in's tables (columns, row counts, keys, checks, defaults,\n"
           "foreign keys, indexes), its procedures, functions and triggers, its version record in\n"
           "TabPluginInfo, the legislation and the SQL Server version. The rest of the simulated\n"
           "database starts empty: the host's browse and message tables that the registration\n"
           "fills, the journal, the rows of the trigger snapshot table and the import dates of the\n"
           "version record; objects the definitions place in another database are not covered.\n"
           "Run the scripts with sqlcmd -x, so that a \"$(\" in a text stays as it is.\n";
}

int Chyba(const std::string& text) {
    std::cerr << text << "\n";
    return 1;
}

int Zapis(const std::string& text, const char* soubor) {
    if (!soubor) {
        std::cout << text;
        return 0;
    }
    std::ofstream out(soubor, std::ios::binary);
    out << text;
    out.close();
    if (!out) return Chyba(std::string("Cannot write ") + soubor);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace plg;
    const std::string_view rezim = argc > 1 ? argv[1] : "";
    const bool snimek = rezim == "--snapshot", dotazy = rezim == "--snapshot-queries";
    const int prvniSoubor = snimek ? 3 : dotazy ? 2 : 1;
    if (rezim == "--help" || rezim == "-h") {
        Pouziti(std::cout);
        return 0;
    }
    if ((snimek && argc < 3) || argc > prvniSoubor + 1 || (!snimek && !dotazy && rezim.starts_with("--"))) {
        Pouziti(std::cerr);
        return 2;
    }
    const char* vystup = argc > prvniSoubor ? argv[prvniSoubor] : nullptr;
    platform::PosixServices services;
    platform::ScopedServices<platform::Shell, platform::Files, platform::Clock, platform::Regional,
                             platform::LanguageLibraries, platform::Fonts>
        use(services);
    ui::HeadlessBackend backend;
    ui::ScopedBackend screen(backend);

    try {
        if (dotazy) {
            TplgDefinice d = plgNoveDefinicePluginu();
            plgPripravDefinice(d);
            plgInitConstraintsVsechTabulek(d);
            return Zapis(test::DotazySnimku(d, PluginKonfig().PluginSystemoveJmeno()), vystup);
        }
        if (snimek) {
            std::ifstream in(argv[2], std::ios::binary);
            if (!in) return Chyba(std::string("Cannot read ") + argv[2]);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return Zapis(test::SkriptZeSnimku(text, argv[2]), vystup);
        }
        test::InstalaceDB db;
        return Zapis(test::SkriptInstalace(db, 0, "installation into a fresh database"), vystup);
    } catch (const std::exception& e) {
        return Chyba(e.what());
    }
}
