// Prints, as a script sqlcmd can run, every batch the plug-in's installation
// sends to a fresh database, in order: the real installer runs in silent
// mode through the run sequence against a simulated server (the catalogue
// model with the host's metadata and version-record tables). A database
// administrator can read exactly what an installation will do before it runs.
//
//   plg_instalacni_skript [output.sql]     (standard output without a file)
//
// Batches go out byte for byte as the installer sends them (their lines
// joined by a bare carriage return), each followed by a line "GO". The
// installer's own step comments ("/* Kontrola tabulek */") mark where each
// step begins; a batch that can lose data is preceded by a comment saying so.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "core/plgAplikace.h"
#include "core/plgKonfigBase.h"
#include "core/plgMain.h"
#include "install/plgAlter.h"
#include "platform/posix/plgPosixServices.h"
#include "run/plgObjekt.h"
#include "tests/support/FakeHelios.h"
#include "tests/support/InstalaceHost.h"
#include "tests/support/RegistraceHost.h"
#include "ui/plgUiHeadless.h"

int main(int argc, char** argv) {
    using namespace plg;
    if (argc > 2) {
        std::cerr << "usage: plg_instalacni_skript [output.sql]\n";
        return 2;
    }
    platform::PosixServices services;
    platform::ScopedServices<platform::Shell, platform::Files, platform::Clock, platform::Regional,
                             platform::LanguageLibraries, platform::Fonts>
        use(services);
    ui::HeadlessBackend backend;
    ui::ScopedBackend screen(backend);
    // Browse modules the DLL does not register yet stand in with their actions.
    test::ZaregistrujChybejiciModuly();

    auto host = std::make_shared<test::FakeHelios>();
    test::InstalaceDB db;
    db.Pripoj(*host);
    host->BrowseNumber = 871;
    host->ExtKomID = -3;
    std::string chyba;
    ui::Application().OnException = [&](const std::exception& e) { chyba = e.what(); };
    try {
        PluginRun(host);
    } catch (const std::exception& e) {
        chyba = e.what();
    }
    if (chyba.empty() && !host->Errors.empty()) chyba = host->Errors.front();
    if (!chyba.empty() || !db.Zaznam() || db.Zaznam()->ZmenyOK != 1) {
        std::cerr << "The installation did not complete: " << (chyba.empty() ? "no error reported" : chyba) << "\n";
        return 1;
    }

    std::string skript = "-- " + PluginKonfig().PluginSystemoveJmeno() + " " + plgVerzePluginu(5) +
                         ": installation into a fresh database, " + std::to_string(host->ExecTexts().size()) +
                         " batches in the order the installer sends them\n";
    for (const std::string& davka : host->ExecTexts()) {
        if (sqMuzeZtratitData({"", davka}) && !davka.starts_with("/* ")) skript += "-- CAN LOSE DATA\n";
        skript += davka + "\nGO\n";
    }
    if (argc == 2) {
        std::ofstream out(argv[1], std::ios::binary);
        out << skript;
        if (!out) {
            std::cerr << "Cannot write " << argv[1] << "\n";
            return 1;
        }
    } else {
        std::cout << skript;
    }
    return 0;
}
