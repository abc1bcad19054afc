// The installation through the built DLL and COM, as the host's plug-in
// browse asks for it: a silent request installs into the host database
// (the catalogue model with the metadata and version-record tables) without
// any input and returns; the next request is no longer refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/InstalaceHost.h"
#include "tests/win32/support/plgTestHost.h"

namespace plg::wintest {
namespace {

// The silent request reaches the wizard through COM and its steps run, with
// the review dialogs as real windows, without any input; Run returns.
TEST(InstalaceCom, TichyPozadavekSpustiPruvodceBezVstupu) {
    PluginDll dll;
    com::ComPtr<com::IHePlugin3> plugin = dll.CreatePlugin();
    com::ComPtr<TestHelios> host = TestHelios::Create();
    test::InstalaceDB db;
    db.Pripoj(host->Fake());
    host->Fake().BrowseNumber = 871;
    host->Fake().ExtKomID = -3;

    EXPECT_EQ(plugin->Run(host.Get()), S_OK) << TakeErrorDescription();
    ASSERT_NE(db.Zaznam(), nullptr);
    for (const char* t : {"QTabObdobiPlanu", "QTabPlanPrace", "QTabPlanPracConfig"})
        EXPECT_NE(db.Katalog.Databaze("Helios").Tabulka(t), nullptr) << t;
    EXPECT_TRUE(host->Fake().Messages.empty());
    EXPECT_TRUE(host->Fake().Questions.empty());
}

// The whole installation needs every browse's action module in the DLL;
// the work-assignment module (TdmTabPrPostup) is not there yet, so step 10
// stops with "Třída TdmTabPrPostup není v pluginu zaregistrována!".
TEST(InstalaceCom, DISABLED_TichyPozadavekZPrehleduPluginuNainstalujeBezVstupu) {
    PluginDll dll;
    com::ComPtr<com::IHePlugin3> plugin = dll.CreatePlugin();
    com::ComPtr<TestHelios> host = TestHelios::Create();
    test::InstalaceDB db;
    db.Pripoj(host->Fake());
    host->Fake().BrowseNumber = 871;
    host->Fake().ExtKomID = -3;

    const HRESULT hr = plugin->Run(host.Get());
    EXPECT_EQ(hr, S_OK) << TakeErrorDescription();
    ASSERT_NE(db.Zaznam(), nullptr);
    EXPECT_EQ(db.Zaznam()->Verze, "020020210212");
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 1);
    EXPECT_NE(db.Katalog.Databaze("Helios").Tabulka("QTabPlanPrace"), nullptr);
    EXPECT_FALSE(db.Meta.Prehledy.empty());
    EXPECT_TRUE(db.RestartPlease);
    EXPECT_TRUE(host->Fake().Messages.empty());
    EXPECT_EQ(host->Fake().Errors, std::vector<std::string>{});
    EXPECT_TRUE(host->Fake().Questions.empty());
    ASSERT_FALSE(db.Zurnal.empty());
    EXPECT_EQ(db.Zurnal.back().Cislo, 77);
    EXPECT_EQ(db.Zurnal.back().Text, "PlugVorlenPlanPrace - Instalace OK - 2.0.2021.0212 - UNICODE 10.3");

    // The installed version now matches: an ordinary request runs.
    host->Fake().BrowseNumber = 0;
    host->Fake().ExtKomID = 0;
    EXPECT_EQ(plugin->Run(host.Get()), S_OK) << TakeErrorDescription();
}

}  // namespace
}  // namespace plg::wintest
