#include <gtest/gtest.h>
#include <iostream>
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/KatalogSnimek.h"
#include "tests/support/ProcessState.h"
#include "tests/tools/InstalacniSkript.h"
namespace plg::test {
namespace {
struct Skript : ::testing::Test {
    ServicesFixture env;
    ProcessStateFixture stav;
    HeadlessFixture obrazovka;
};
TEST_F(Skript, Pokus) {
    InstalaceDB db;
    TichaInstalace(db, 0);
    SnimekKatalogu s = SnimekZDatabaze(db, 0x0D0013F4);
    FILE* f = fopen("/tmp/seed_installed.txt", "w"); fputs(ZapisSnimek(s).c_str(), f); fclose(f);
    auto& t = *s.Schema.Tabulka("QTabObdobiPlanu");
    t.PocetRadku = 5;
    std::erase_if(t.Sloupce, [](auto& c){ return c.Jmeno == "Zmenil" || c.Jmeno == "DatumOd"; });
    s.Schema.NajdiOmezeni("CK__QTabObdobiPlanu__Norma")->Text = "([Norma]>=(0))";
    s.Schema.Moduly.push_back({.Id = 5000, .Jmeno = "hp_Stara", .Druh = "P", .Tabulka = "", .Text = "CREATE PROCEDURE hp_Stara AS SELECT 1", .Vypnuto = false});
    s.Schema.Moduly.push_back({.Id = 5001, .Jmeno = "et_Navic", .Druh = "TR", .Tabulka = "QTabPlanPrace", .Text = "CREATE TRIGGER et_Navic ON QTabPlanPrace FOR INSERT AS SELECT 1", .Vypnuto = false});
    s.Zaznamy[0].Verze = "010020050210";
    std::string out;
    try { out = SkriptZeSnimku(ZapisSnimek(s), "stara.txt"); } catch (const std::exception& e) { std::cout << "ERR: " << e.what() << "\n"; }
    for (char& c : out) if (c == '\r') c = '\n';
    std::cout << out.substr(0, 6000);
}
}
}
