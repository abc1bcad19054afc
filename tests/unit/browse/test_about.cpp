/*
 * These tests open the plug-in's About dialog through the real run sequence on a fake host and
 * inspect it from a script that plays the user. A test first sets what the host and database will
 * report, then hands over the script, which runs while the form is shown; checks after that look
 * at what the fakes recorded. The list of captions and values is the main subject, because
 * colours, copying and the double-click all work from its rows. Several tests address those rows
 * by fixed position, so inserting a line in the dialog shifts them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/plgAbout.h"
#include "core/plgKonfigBase.h"
#include "run/plgObjekt.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeIconResources.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ProcessState.h"
#include "tests/support/RunTexty.h"

namespace {

using namespace plg;
using plg::test::Driver;
using plg::test::FakeHelios;
using plg::test::FakeTable;

struct Radek {
    std::string caption, value;
    // The item's Data value, which steers how a row behaves: -1 goes with the headings, -2 with
    // values drawn in red, -3 with the path that a double-click opens, and 0 with plain rows.
    int kind;
    bool operator==(const Radek&) const = default;
};

// Lets GoogleTest print readable rows when a list comparison fails; it has to stay in the
// namespace of Radek to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Radek& r) {
    return os << "{" << r.caption << " | " << r.value << " | " << r.kind << "}";
}

// The About request of the host's plug-in browse: 871, external command -2.
class AboutDialog : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the fake services and process
    // state exist before the host and outlast the fixture's own reference to it.
    test::ServicesFixture env;
    test::ProcessStateFixture state;
    test::HeadlessFixture screen;
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();

    void SetUp() override {
        h->BrowseNumber = 871;
        h->ExtKomID = -2;
        h->OnQuery(test::kLegislativaSQL, FakeTable::Scalar(0));
    }
    // Call it before Otevri, since the version is queried while the plug-in runs. The version is
    // twelve characters without separators, grouped 2-2-4-4.
    void Instalovano(const char* verze, int zmenyOK) { h->OnQuery(test::kVerzeSQL, FakeTable({{verze, zmenyOK}})); }

    void Otevri(const std::function<void(Driver&, TfrmAbout&)>& script) {
        // Registered before PluginRun, because the form appears inside that call and the script
        // must already be waiting. The reference cast throws if some other form turns up under
        // this name.
        screen.backend.WhenShown("frmAbout", [script](ui::TCustomForm& f) {
            Driver user(f);
            script(user, dynamic_cast<TfrmAbout&>(f));
            // A script may have closed the dialog itself; otherwise it is closed here so that
            // PluginRun can return.
            if (f.Showing()) user.Click("bOK");
        });
        PluginRun(h);
        // Without this check a dialog that never opened would pass, as none of the expectations in
        // the script would have run.
        EXPECT_EQ(screen.backend.PendingScripts(), 0);
    }

    static std::vector<Radek> Seznam(const TfrmAbout& f) {
        std::vector<Radek> out;
        for (int i = 0; i < f.LV_Info->ItemCount(); ++i) {
            const ui::TListItem* it = f.LV_Info->Item(i);
            // The value is the first sub-item; at() throws for a row without one, so even blank
            // separator rows must have it.
            out.push_back({it->Caption(), it->SubItems().at(0), static_cast<int>(it->Data)});
        }
        return out;
    }
    static const Radek& Instalovana(const TfrmAbout& f) {
        // One shared buffer: the next call overwrites what an earlier returned reference shows, so
        // copy the row if two are to be compared.
        static Radek r;
        // Row 5 is the installed version, counted from 0 with headings included.
        r = Seznam(f).at(5);
        return r;
    }
};

TEST_F(AboutDialog, TheRunSequenceOpensItWithEveryLineOfIdentityAndVersions) {
    // All zeros is the database's way of saying not installed, shown as a text instead of 0.0.0.0.
    Instalovano("000000000000", 0);
    // The hex digits read as the version itself: 02 00 2010 0101 is 2.0.2010.0101, less than both
    // 2.0.2011.0101 and 2.0.2015.0300, so both minimum-version rows below carry -2.
    h->HostVersion = 0x0000020020100101ULL;  // below the plug-in's minimum and the framework's
    Otevri([](Driver&, TfrmAbout& f) {
        EXPECT_EQ(f.Caption(), "O pluginu... [Tarvelo]");
        EXPECT_EQ(f.PageControlMain->ActivePage(), f.tsInfo);
        // Compares the whole list at once, so order, headings and blank separators are all fixed
        // here; the positions used by the other tests follow from it.
        EXPECT_EQ(Seznam(f),
                  (std::vector<Radek>{
                      {"PLUGIN", "", -1},
                      {"Název", "Tarvelo", 0},
                      {"Verze", "2.0.2021.0212 - UNICODE 10.3 (beta)", 0},
                      {"Min. verze Helios", "2.0.2011.0101", -2},
                      {"Min. verze SQL Serveru", "MS SQL Server 2008 SP1", 0},
                      {"Instalovaná verze", "<neinstalováno>", 0},
                      {"", "", 0},
                      {"VÝROBCE", "", -1},
                      {"Výrobce", PluginKonfig().PluginCopyrightVyrobce(), 0},
                      {"Identifikace výrobce", PluginKonfig().PluginCopyrightVyrobce(), 0},
                      {"", "", 0},
                      {"PLUGIN (SYS)", "", -1},
                      {"ClassID", "{11AB9BAC-F3A9-4744-832A-52B9B72E365E}", 0},
                      {"SysName", "PlugVorlenPlanPrace", 0},
                      {"ClassName", "PlugVorlenPlanPraceRun", 0},
                      {"Identifikátor", "<nepoužito>", 0},
                      {"Umístění", "C:\\Helios\\Plugins\\PlugVorlenPlanPrace.dll", -3},
                      {"", "", 0},
                      {"JÁDRO", "", -1},
                      {"Verze", "2.0.2020.0630 - UNICODE 10.3 / IHePlugin3 / 33.0", 0},
                      {"Min. verze Helios", "2.0.2015.0300", -2},
                      {"Podpora tiché instalace pluginů", "Ano", 0},
                  }));
        // Not installed is no problem: the normal colour.
        EXPECT_EQ(f.LV_Info->ItemDrawFont(f.LV_Info->Item(5)).Color, f.LV_Info->Font().Color);
        // Rows 0 and 3 stand for their kinds: a heading is bold, an unmet minimum version is red.
        EXPECT_TRUE(f.LV_Info->ItemDrawFont(f.LV_Info->Item(0)).Style.Contains(ui::fsBold));
        EXPECT_EQ(f.LV_Info->ItemDrawFont(f.LV_Info->Item(3)).Color, ui::clRed);
        EXPECT_EQ(f.bCopy->Caption(), "Kopírovat");
        EXPECT_EQ(f.tsInfo->Caption(), "1 - Základní informace");
        EXPECT_EQ(f.tsLogo->Caption(), "2 - Logo");
        EXPECT_EQ(f.tsTechPopis->Caption(), "3 - Technický popis");
        EXPECT_EQ(f.LV_Info->Columns().at(0).Caption, "Název");
        EXPECT_EQ(f.LV_Info->Columns().at(1).Caption, "Hodnota");
        EXPECT_EQ(f.LV_Info->Columns().at(1).Width, 350);
        EXPECT_EQ(f.LV_Info->Font().Name, "Microsoft Sans Serif");
        EXPECT_EQ(f.MemoTechPopis->Text(), "Tarvelo po jednotlivých zaměstnancích");
        EXPECT_TRUE(f.tsTechPopis->TabVisible());
        // This plug-in keeps no version history.
        EXPECT_FALSE(f.tsHistorieVerzi->TabVisible());
        EXPECT_EQ(f.ClientWidth(), 728);
        EXPECT_EQ(f.ClientHeight(), 530);
    });
    // The About request skips the version checks: nothing is refused.
    EXPECT_TRUE(h->Errors.empty());
}

TEST_F(AboutDialog, TheInstalledVersionLosesTheLeadingZerosOfItsFirstTwoGroups) {
    struct Case {
        const char* verze;
        int zmenyOK;
        Radek radek;
        bool cervena;
    };
    // "010220210212" splits into 01, 02, 2021 and 0212; the first two lose their zero and the last
    // keeps it, giving 1.2.2021.0212. The second column then decides between OK and ERROR, and
    // only ERROR brings kind -2 and the red colour.
    const Case cases[] = {
        {"010220210212", 0, {"Instalovaná verze", "1.2.2021.0212 (ERROR)", -2}, true},
        {"010220210212", 1, {"Instalovaná verze", "1.2.2021.0212 (OK)", 0}, false},
        {"020020210212", 1, {"Instalovaná verze", "2.0.2021.0212 (OK)", 0}, false},
        // Groups that are not numbers: 1 and 0.
        {"xx0a20210212", 1, {"Instalovaná verze", "1.0.2021.0212 (OK)", 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verze);
        // Registers the same query again for each round and relies on the newest answer being
        // used.
        Instalovano(c.verze, c.zmenyOK);
        Otevri([&](Driver&, TfrmAbout& f) {
            EXPECT_EQ(Instalovana(f), c.radek);
            EXPECT_EQ(f.LV_Info->ItemDrawFont(f.LV_Info->Item(5)).Color == ui::clRed, c.cervena);
        });
    }
}

TEST_F(AboutDialog, AltAndADigitSwitchSheetsAndHiddenOnesStayHidden) {
    Instalovano("020020210212", 1);
    Otevri([](Driver& user, TfrmAbout& f) {
        // 32818 is 32768, the Alt flag of a VCL shortcut, plus 50, the code of the character '2'.
        EXPECT_EQ(f.A_Zalozka2->ShortCut(), 32818);
        user.Key('2', ui::ssAlt);
        EXPECT_EQ(f.PageControlMain->ActivePage(), f.tsLogo);
        user.Key('3', ui::ssAlt);
        EXPECT_EQ(f.PageControlMain->ActivePage(), f.tsTechPopis);
        user.Key('4', ui::ssAlt);  // no version history: the sheet is hidden
        EXPECT_EQ(f.PageControlMain->ActivePage(), f.tsTechPopis);
        user.Key('1', ui::ssAlt);
        EXPECT_EQ(f.PageControlMain->ActivePage(), f.tsInfo);
    });
}

// The logo sheet shows the installation wizard's logo, here the host's
// database-change picture (the configuration has none), centred.
TEST_F(AboutDialog, TheLogoSheetShowsTheWizardsLogoCentred) {
    test::IconResourcesFixture ikony;
    // The two halves differ in colour so that a mirrored or blank picture cannot pass: columns 0
    // to 15 get one value, 16 to 31 the other.
    ikony.fake.AddIcon("X_DBCHANGE", {{32, 32}}, [](int x, int) { return x < 16 ? 0xFF0000C0u : 0xFFC00000u; });
    Instalovano("020020210212", 1);
    Otevri([](Driver&, TfrmAbout& f) {
        const ui::TImageData logo = f.ImageLogoAbout->Picture();
        ASSERT_EQ(logo.Width, 32);
        ASSERT_EQ(logo.Height, 32);
        // Pixels lie row by row, so this is row 3, column 4, in the left half; column 20 in the
        // next check is in the right half.
        EXPECT_EQ(logo.Pixels.at(3 * 32 + 4), 0xFF0000C0u);
        EXPECT_EQ(logo.Pixels.at(3 * 32 + 20), 0xFFC00000u);
        // Drawn in the middle of the whole sheet, whatever size the sheet gets.
        EXPECT_EQ(f.ImageLogoAbout->Parent(), f.tsLogo);
        EXPECT_EQ(f.ImageLogoAbout->Align(), ui::alClient);
        EXPECT_TRUE(f.ImageLogoAbout->Center());
    });
}

// Without any picture the sheet stays empty.
TEST_F(AboutDialog, WithoutAnyPictureTheLogoSheetIsEmpty) {
    Instalovano("020020210212", 1);
    Otevri([](Driver&, TfrmAbout& f) { EXPECT_EQ(f.ImageLogoAbout->Picture().Width, 0); });
}

TEST_F(AboutDialog, CtrlCCopiesTheListOnTheInformationSheetOnly) {
    Instalovano("020020210212", 1);
    Otevri([this](Driver& user, TfrmAbout& f) {
        user.Key('2', ui::ssAlt);
        // With the logo sheet in front the shortcut must leave the clipboard untouched.
        user.Key('C', ui::ssCtrl);
        EXPECT_EQ(env.fake.Clipboard, "");
        user.Key('1', ui::ssAlt);
        // Ctrl+Insert is the older copy shortcut and has to do the same as Ctrl+C, which is tried
        // below on a cleared clipboard.
        user.Key(ui::vkInsert, ui::ssCtrl);
        const std::string schranka = env.fake.Clipboard;
        // rfind with position 0 can match at the very start alone, so this is a prefix test. A
        // heading has an empty value and therefore ends in a bare tab.
        EXPECT_EQ(schranka.rfind("PLUGIN\t\r\nNázev\tTarvelo\r\nVerze\t2.0.2021.0212 - UNICODE 10.3 (beta)\r\n", 0), 0u)
            << schranka;
        // Line breaks separate the rows and do not terminate them: nothing follows the last value.
        EXPECT_TRUE(schranka.ends_with("\r\nPodpora tiché instalace pluginů\tAno")) << schranka;
        // Ctrl+C copies the same lines.
        env.fake.Clipboard.clear();
        user.Key('C', ui::ssCtrl);
        EXPECT_EQ(env.fake.Clipboard, schranka);
        EXPECT_EQ(f.PageControlMain->ActivePage(), f.tsInfo);
    });
}

TEST_F(AboutDialog, ADoubleClickOnThePathOpensItsFolder) {
    Instalovano("020020210212", 1);
    Otevri([](Driver& user, TfrmAbout& f) {
        user.SelectItem(*f.LV_Info, 1);
        user.DblClick(*f.LV_Info);  // not a path: nothing
        // Row 16 is the location of the DLL, the row of kind -3.
        user.SelectItem(*f.LV_Info, 16);
        user.DblClick(*f.LV_Info);
    });
    // A single entry shows that the double-click on the name row opened nothing. The file name is
    // cut off and the trailing backslash kept.
    EXPECT_EQ(env.fake.Opened, (std::vector<std::string>{"C:\\Helios\\Plugins\\"}));
}

TEST_F(AboutDialog, TheListFontFallsBackToTahomaWithoutMicrosoftSansSerif) {
    Instalovano("020020210212", 1);
    // Replaces the set of fonts the fake reports, and must come before the dialog opens, when the
    // list font is chosen.
    env.fake.Fonts = {"Tahoma"};
    Otevri([](Driver&, TfrmAbout& f) { EXPECT_EQ(f.LV_Info->Font().Name, "Tahoma"); });
}

}  // namespace
