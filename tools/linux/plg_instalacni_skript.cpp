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
//   plg_instalacni_skript [--snapshot snapshot.txt] --report report.html [output.sql]
//       also a deployment report: every batch with what the review dialog says of it
//   plg_instalacni_skript --check snapshot.txt
//       the drift check: the differences, exit status 0 (none), 1 (some), 2 (bad snapshot)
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
#include <vector>

#include "core/plgKonfigBase.h"
#include "definitions/pdtDefinice.h"
#include "definitions/plgPriprava.h"
#include "platform/posix/plgPosixServices.h"
#include "tools/InstalaceHost.h"
#include "tools/KatalogSnimek.h"
#include "tools/InstalacniSkript.h"
#include "tools/PrehledZmen.h"
#include "ui/plgUiHeadless.h"

namespace {

void Pouziti(std::ostream& out) {
    out << "usage: plg_instalacni_skript [--report report.html] [output.sql]\n"
           "         the script of an installation into a fresh database\n"
           "       plg_instalacni_skript --snapshot snapshot.txt [--report report.html] [output.sql]\n"
           "         the script of the installation (upgrade) of the database the snapshot describes\n"
           "       plg_instalacni_skript --snapshot-queries [queries.sql]\n"
           "         the queries that take such a snapshot of a real database; run them there with\n"
           "           "
        << plg::test::kPrikazSqlcmd
        << "\n"
           "         (SERVER and DATABASE yours, -U LOGIN for a SQL login); they only read.\n"
           "       plg_instalacni_skript --check snapshot.txt\n"
           "         the drift check: one line per difference between the database the snapshot\n"
           "         describes and the plug-in's definitions (object: what differs: the statement\n"
           "         that mends it); exit status 0 when it matches, 1 when it differs, 2 when the\n"
           "         snapshot cannot be read. Nothing is printed on a match.\n"
           "\n"
           "--report writes, beside the script, one self-contained HTML page: a summary (database,\n"
           "installed and new version, changes by kind, those that can lose data and the rows at\n"
           "stake) and every batch in the order it runs, with the review dialog's description.\n"
           "\n"
           "The snapshot tells the plug-in's tables (columns, row counts, keys, checks, defaults,\n"
           "foreign keys, indexes), its procedures, functions and triggers, its version record in\n"
           "TabPluginInfo, the legislation and the SQL Server version. The rest of the simulated\n"
           "database starts empty: the host's browse and message tables that the registration\n"
           "fills, the journal, the rows of the trigger snapshot table and the import dates of the\n"
           "version record; objects the definitions place in another database are not covered.\n"
           "An installation that would stop is written up to the batch that fails, then comment\n"
           "lines with the error, the object and the step and that batch commented out; the\n"
           "exit status is then 3 (1 for other errors, 2 for a wrong command line).\n"
           "Run the scripts with sqlcmd -x, so that a \"$(\" in a text stays as it is.\n";
}

int Chyba(const std::string& text, int status = 1) {
    std::cerr << text << "\n";
    return status;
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

bool Cti(const char* soubor, std::string& text) {
    std::ifstream in(soubor, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

struct Volby {
    const char* Snimek = nullptr;
    const char* Zprava = nullptr;
    const char* Kontrola = nullptr;
    bool Dotazy = false;
    const char* Vystup = nullptr;
};

// The options in any order, each once, and at most one output file.
bool Rozeber(int argc, char** argv, Volby& v) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const char** hodnota = a == "--snapshot" ? &v.Snimek : a == "--report" ? &v.Zprava : a == "--check" ? &v.Kontrola : nullptr;
        if (hodnota) {
            if (*hodnota || i + 1 >= argc) return false;
            *hodnota = argv[++i];
        } else if (a == "--snapshot-queries") {
            if (v.Dotazy) return false;
            v.Dotazy = true;
        } else if (a.starts_with("--") || v.Vystup) {
            return false;
        } else {
            v.Vystup = argv[i];
        }
    }
    if (v.Dotazy) return !v.Snimek && !v.Zprava && !v.Kontrola;
    if (v.Kontrola) return !v.Snimek && !v.Zprava && !v.Vystup;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace plg;
    const std::string_view prvni = argc > 1 ? argv[1] : "";
    if (prvni == "--help" || prvni == "-h") {
        Pouziti(std::cout);
        return 0;
    }
    Volby v;
    if (!Rozeber(argc, argv, v)) {
        Pouziti(std::cerr);
        return 2;
    }
    platform::PosixServices services;
    platform::ScopedServices<platform::Shell, platform::Files, platform::Clock, platform::Regional,
                             platform::LanguageLibraries, platform::Fonts>
        use(services);
    ui::HeadlessBackend backend;
    ui::ScopedBackend screen(backend);

    if (v.Kontrola) {
        std::string text;
        if (!Cti(v.Kontrola, text)) return Chyba(std::string("Cannot read ") + v.Kontrola, 2);
        return test::KontrolaSnimku(text, v.Kontrola, std::cout, std::cerr);
    }
    try {
        if (v.Dotazy) {
            TplgDefinice d = plgNoveDefinicePluginu();
            plgPripravDefinice(d);
            plgInitConstraintsVsechTabulek(d);
            return Zapis(test::DotazySnimku(d, PluginKonfig().PluginSystemoveJmeno()), v.Vystup);
        }
        std::string snimek;
        if (v.Snimek && !Cti(v.Snimek, snimek)) return Chyba(std::string("Cannot read ") + v.Snimek);
        if (!v.Zprava) {
            std::string chyba, skript;
            if (v.Snimek) {
                skript = test::SkriptZeSnimku(snimek, v.Snimek, &chyba);
            } else {
                test::InstalaceDB db;
                skript = test::SkriptInstalace(db, 0, "installation into a fresh database", &chyba);
            }
            if (Zapis(skript, v.Vystup) != 0) return 1;
            return chyba.empty() ? 0 : Chyba("The installation stops: " + chyba, 3);
        }
        test::PrehledNasazeni p;
        if (v.Snimek) {
            p = test::PrehledZeSnimku(snimek, v.Snimek);
        } else {
            test::InstalaceDB db;
            p = test::PrehledInstalace(db, 0, "installation into a fresh database");
        }
        if (Zapis(test::ZpravaHtml(p), v.Zprava) != 0) return 1;
        (v.Vystup ? std::cout : std::cerr) << "Report: " << v.Zprava << ": " << test::SouhrnZpravy(p) << "\n";
        if (Zapis(test::SkriptPrubehu(p.Co, p.Prubeh), v.Vystup) != 0) return 1;
        return p.Prubeh.Chyba.empty() ? 0 : Chyba("The installation stops: " + p.Prubeh.Chyba, 3);
    } catch (const std::exception& e) {
        return Chyba(e.what());
    }
}
