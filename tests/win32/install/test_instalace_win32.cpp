// The installation through the built DLL and COM, as the host's plug-in
// browse asks for it: a silent request installs into the host database
// (the catalogue model with the metadata and version-record tables) without
// any input and returns; the next request is no longer refused. After an
// interactive one the host's main loop (this thread's, owning the stand-in
// main window) is asked to quit.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/plgWin32Handles.h"
#include "tools/InstalaceHost.h"
#include "tests/win32/support/plgScreenshot.h"
#include "tests/win32/support/plgTestHost.h"
#include "tests/win32/support/plgWinInput.h"

#include <commctrl.h>

namespace plg::wintest {
namespace {

// The host's plug-in browse (871) asking for an installation through COM,
// over the host database and the stand-in main window of the host.
class InstalaceCom : public ::testing::Test {
protected:
    PluginDll dll;
    com::ComPtr<com::IHePlugin3> plugin = dll.CreatePlugin();
    com::ComPtr<TestHelios> host = TestHelios::Create();
    test::InstalaceDB db;
    const win32::Window hlavniOkno{CreateHostWindow()};

    void SetUp() override {
        db.Pripoj(host->Fake());
        host->Fake().BrowseNumber = 871;
        host->Fake().MainWindowHandle = reinterpret_cast<intptr_t>(hlavniOkno.Get());
    }
};

// The silent request reaches the wizard through COM and its steps run, with
// the review dialogs as real windows, without any input; Run returns.
TEST_F(InstalaceCom, TichyPozadavekSpustiPruvodceBezVstupu) {
    host->Fake().ExtKomID = -3;

    EXPECT_EQ(plugin->Run(host.Get()), S_OK) << TakeErrorDescription();
    ASSERT_NE(db.Zaznam(), nullptr);
    for (const char* t : {"QTabObdobiPlanu", "QTabPlanPrace", "QTabPlanPracConfig"})
        EXPECT_NE(db.Katalog.Databaze("Helios").Tabulka(t), nullptr) << t;
    EXPECT_TRUE(host->Fake().Messages.empty());
    EXPECT_TRUE(host->Fake().Questions.empty());
    // A silent installation leaves ending to the host: nothing asks it to quit.
    EXPECT_EQ(TakeQuitMessages(), 0);
    EXPECT_EQ(FindWindowW(L"plgForm", nullptr), nullptr);
    EXPECT_TRUE(IsWindowEnabled(hlavniOkno.Get()));
}

// The interactive request shows the wizard as a real window; Enter presses
// its default button "Spustit" and the installation runs to its end (the
// review dialogs confirmed with Enter too), telling the user the host ends:
// the host's main loop gets the quit once the call returns, with every
// window of the plug-in gone and the main window enabled again.
TEST_F(InstalaceCom, InteraktivniPozadavekUkazePruvodceASpustiSeKlavesnici) {
    host->Fake().ExtKomID = -1;

    HWND pruvodce = nullptr;
    std::wstring tlacitko;
    User user;
    user.Until([&] { return (pruvodce = FindWindowW(nullptr, L"Instalace")) != nullptr && IsWindowVisible(pruvodce); })
        .Then([&] {
            for (HWND c : Children(pruvodce))
                if (Text(c) == L"Spustit") tlacitko = Text(c);
            RedrawWindow(pruvodce, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        })
        .Then([&] {
            const char* path = std::getenv("PLG_INSTALACE_SCREENSHOT");
            ASSERT_NE(path, nullptr);
            EXPECT_TRUE(SaveWindowPng(pruvodce, FromUnixPath(path))) << "no screenshot, or one that shows nothing";
            std::printf("screenshot of the installation wizard: %s\n", path);
            Key(VK_RETURN);
        });
    // Two review dialogs come up in turn: the missing tables' and the
    // registration's; behind each the wizard shows how far the run is.
    HWND posledni = nullptr;
    std::vector<std::pair<LRESULT, std::wstring>> prubeh;
    for (int i = 0; i < 2; ++i)
        user.Until([&] {
                HWND d = FindWindowW(nullptr, L"Změna struktury databáze");
                return d && d != posledni && IsWindowVisible(d) && GetForegroundWindow() == d;
            })
            .Then([&] {
                posledni = FindWindowW(nullptr, L"Změna struktury databáze");
                LRESULT pozice = -1;
                std::wstring krok;
                for (HWND c : Children(pruvodce)) {
                    if (ClassOf(c) == L"msctls_progress32") pozice = SendMessageW(c, PBM_GETPOS, 0, 0);
                    if (Text(c).starts_with(L"Kontrola ")) krok = Text(c);
                }
                prubeh.emplace_back(pozice, krok);
                Key(VK_RETURN);
            });
    user.Start();
    const HRESULT hr = plugin->Run(host.Get());
    user.Stop();
    TakeErrorDescription();
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(user.Done()) << user.StepsRun() << " of " << user.Steps() << " steps";
    EXPECT_EQ(tlacitko, L"Spustit");
    EXPECT_EQ(prubeh, (std::vector<std::pair<LRESULT, std::wstring>>{
                          {3, L"Kontrola tabulek"}, {10, L"Kontrola def.přehledů a externích akcí"}}));
    ASSERT_NE(db.Zaznam(), nullptr);
    for (const char* t : {"QTabObdobiPlanu", "QTabPlanPrace", "QTabPlanPracConfig"})
        EXPECT_NE(db.Katalog.Databaze("Helios").Tabulka(t), nullptr) << t;
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 1);
    EXPECT_EQ(host->Fake().Messages, std::vector<std::string>{"Aplikace Helios bude ukončena."});
    EXPECT_FALSE(db.RestartPlease);
    EXPECT_EQ(FindWindowW(L"plgForm", nullptr), nullptr);
    EXPECT_TRUE(IsWindowEnabled(hlavniOkno.Get()));
    EXPECT_EQ(TakeQuitMessages(), 1);
}

// The whole silent installation: record, tables, browses, journal, restart table.
TEST_F(InstalaceCom, TichyPozadavekZPrehleduPluginuNainstalujeBezVstupu) {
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
