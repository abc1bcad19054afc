/*
 * Drives whole plug-in runs against a fake host. Each test prepares the host's answers to SQL
 * queries, the browse number and the request code, calls PluginRun through Chyba(), and then reads
 * what the host, the fake services and the test modules recorded. The modules are created by
 * registered factories, out of the tests' reach, so they report and take orders through the global
 * variables below, which SetUp clears. Language, icons and definitions live for the whole process,
 * and the state fixture keeps one test's leftovers from the next.
 */
#include <gtest/gtest.h>

#include "base/plgError.h"
#include "core/plgAplikace.h"
#include "core/plgJazyky.h"
#include "definitions/pdtDefinice.h"
#include "run/plgObjekt.h"
#include "run/plgSpravce.h"
#include "run/plgVstupy.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeIconResources.h"
#include "tests/support/FakeServices.h"
#include "tests/support/ProcessState.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/RunTexty.h"
#include "ui/plgDmGlob.h"
#include "ui/plgUi.h"

namespace {

using plg::Variant;
using plg::test::FakeHelios;
using plg::test::FakeTable;
using plg::test::kGuid;
using plg::test::kGuidSQL;
using plg::test::kHlava;
using plg::test::kJazykSQL;
using plg::test::kLegislativaSQL;
using plg::test::kProcedura;
using plg::test::kProceduraSQL;
using plg::test::kVerzeSQL;

// What the test module was asked to do.
struct Volani {
    // Written by the factory that built the module, so it tells which registration the dispatch
    // picked.
    std::string Trida;
    plg::TplgBrowse Browse = plg::bZadny;
    // Stays 0 for a module built for a plug-in browse; only the external-action factory fills it.
    int ExtBrowseID = 0;
    // Empty until SpustAkci receives it.
    std::string Guid;
};
// One entry for each action started since the last clear, in order. An empty list proves that no
// module ran.
std::vector<Volani> gVolani;
// Text the action throws as its last step; empty lets it finish normally.
std::string gVyhodit;
std::vector<std::string> gChybyOken;  // raised "inside a modal window" during the action
std::string gChybaTlacitka;            // thrown by a button of a modal form the action shows

// A modal form with one button that fails and one that closes it, used to see whether the form
// survives an exception in its own event.
class TFormSChybou : public plg::ui::TForm {
public:
    PLG_CLASSNAME(TFormSChybou)
    TFormSChybou() : plg::ui::TForm(nullptr) {
        // The headless backend finds the form by this name, and the driver clicks the buttons by
        // theirs, so the names must match those in the test.
        Name = "FormSChybou";
        Chyba = new plg::ui::TButton(this);
        Chyba->SetParent(this);
        Chyba->Name = "Chyba";
        // The text is read when the button is clicked, not when the form is built.
        Chyba->OnClick = [](plg::ui::TObject*) { throw plg::Error(gChybaTlacitka); };
        Zavrit = new plg::ui::TButton(this);
        Zavrit->SetParent(this);
        Zavrit->Name = "Zavrit";
        // The modal result is what lets a click end ShowModal. The other button has none, so the
        // form stays open after its error.
        Zavrit->ModalResult = plg::ui::mrOk;
    }
    plg::ui::TButton* Chyba;
    plg::ui::TButton* Zavrit;
};

// Stands in for a real action module: it records how it was reached and then fails in whatever
// ways the globals ask for.
class TestModul : public plg::TplgAkcePrehleduBase {
public:
    explicit TestModul(Volani v) : v_(std::move(v)) {}
    // The call is recorded before anything can fail, so a test can tell an action that failed from
    // one that was never started.
    std::string SpustAkci(const std::string& guid) override {
        v_.Guid = guid;
        gVolani.push_back(v_);
        // Hands the error straight to the application's handler. Nothing is thrown through this
        // method, so the action carries on as it would after an error inside a window.
        for (const auto& chyba : gChybyOken) plg::Aplikace().OnException(std::make_exception_ptr(plg::Error(chyba)));
        if (!gChybaTlacitka.empty()) plg::ui::Create<TFormSChybou>()->ShowModal();
        if (!gVyhodit.empty()) throw plg::Error(gVyhodit);
        return "";
    }

private:
    Volani v_;
};

// Factory for a plug-in browse; the module keeps which browse it was created for.
std::unique_ptr<plg::TplgAkcePrehleduBase> VytvorModul(const plg::HeliosPtr&, plg::TplgBrowse b,
                                                         const plg::TplgEditorClass&) {
    return std::make_unique<TestModul>(Volani{"TdmTestModul", b, 0, ""});
}
// Factory for an external action on a host browse. It keeps the browse number from the definition,
// which shows that the right definition was found.
std::unique_ptr<plg::TplgAkcePrehleduBase> VytvorExtModul(const plg::HeliosPtr&, const plg::TplgExtAkceDef& d) {
    return std::make_unique<TestModul>(Volani{"TdmTestExt", plg::bZadny, d.BrowseID, ""});
}

class Run : public ::testing::Test {
protected:
    plg::test::ServicesFixture env;
    plg::test::ProcessStateFixture state;
    plg::TplgDefinice defs = plg::plgNoveDefinicePluginu();
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    // One pair for each installation: the silent flag passed in, and what plgTichaInstalace()
    // answered at that moment.
    std::vector<std::pair<bool, int>> instalace;
    // The tests replace the dialogs' entries; the units' own come back after each.
    plg::TplgVstupyPluginu vstupy = plg::VstupyPluginu();

    // The replaced entries capture the fixture or local variables of a test by reference, so they
    // must not outlive it.
    void TearDown() override { plg::VstupyPluginu() = vstupy; }

    // Order matters: the module classes are registered, then tied to the definitions, and the
    // finished definitions are handed to the process state.
    void SetUp() override {
        gVolani.clear();
        gVyhodit.clear();
        gChybyOken.clear();
        gChybaTlacitka.clear();
        plg::TplgAkcePrehleduClass::Registruj("TdmTestModul", {VytvorModul, nullptr});
        // Registered with both factories, so a redirect or a host browse can reach it through the
        // external-action one.
        plg::TplgAkcePrehleduClass::Registruj("TdmTestExt", {VytvorModul, VytvorExtModul});
        defs.Browse[plg::bObdobiPlanu].DMAkceClass = plg::TplgAkcePrehleduClass("TdmTestModul");
        // 11052 is the only host browse these tests add an action for; the tests below use other
        // numbers to miss it.
        defs.ExtAkce.push_back({.BrowseID = 11052, .DMAkceClass = plg::TplgAkcePrehleduClass("TdmTestExt")});
        state.Definitions(defs);
        // Records the request in place of a real installation.
        plg::VstupyPluginu().Instalace = [this](const plg::HeliosPtr&, bool tichy) {
            instalace.push_back({tichy, plg::plgTichaInstalace()});
        };
        NovyHost();
    }

    // A fresh host has no call log and no answers but these two: an installed version 020020210212
    // with its changes marked complete, and a zero for the legislation query. Tests that add
    // answers must do so after this.
    void NovyHost() {
        h = std::make_shared<FakeHelios>();
        h->OnQuery(kVerzeSQL, FakeTable({{"020020210212", 1}}));
        h->OnQuery(kLegislativaSQL, FakeTable::Scalar(0));
    }

    // Replaces the answer to the version query with one row: the installed version and whether its
    // changes completed.
    void Verze(const std::string& verze, int zmenyOK) { h->OnQuery(kVerzeSQL, FakeTable({{verze, zmenyOK}})); }

    // Makes one run and returns the error it ended with, or an empty text when it returned
    // normally. An exception of another type is not caught and fails the test.
    std::string Chyba() {
        try {
            plg::PluginRun(h);
        } catch (const plg::Error& e) {
            return e.what();
        }
        return "";
    }

    // Host calls after the request code was read for the dispatch.
    std::vector<std::string> SqlPoVerzi() {
        // The flag is tested before it is raised, so the version query itself is left out:
        // language, version, GUID gives just GUID. A run that stops before the version query gives
        // an empty list.
        std::vector<std::string> out;
        bool po = false;
        for (const auto& s : h->SqlTexts()) {
            if (po) out.push_back(s);
            if (s == kVerzeSQL) po = true;
        }
        return out;
    }
};

TEST_F(Run, VersionRulesStopTheRequestWithTheirTexts) {
    for (const auto& c : plg::test::kVersionRules) {
        // Each rule needs its own host, or answers and versions set for the previous row would
        // remain.
        NovyHost();
        h->SQLServerVersion = c.sql;
        h->HostVersion = c.host;
        Verze(c.verze, c.zmenyOK);
        EXPECT_EQ(Chyba(), c.chyba) << c.name;
        // Checked whether or not the rule raised an error: the host must be unregistered on both
        // ways out.
        EXPECT_EQ(plg::SpravceHeliosu().Pocet(), 0u) << c.name;
    }
}

TEST(MinimalniVerzeHeliosu, MajorPartIsComparedAsText) {
    // Major 0x10 prints "10", which sorts below "3": the rules of hosts below 3 apply.
    EXPECT_EQ(plg::plgMinimalniVerzeHeliosu(0x0000100000000000ULL, 0, 0x0000110000000000ULL), 0x0000020020150300ULL);
    // A host of major version 3 takes the third argument as its minimum.
    EXPECT_EQ(plg::plgMinimalniVerzeHeliosu(0x0000030000000000ULL, 0, 0x0000110000000000ULL), 0x0000110000000000ULL);
    // A host of major version 2 takes the second one, here 2.0.2016.0000, above the 2.0.2015.0300
    // that the first case falls back to.
    EXPECT_EQ(plg::plgMinimalniVerzeHeliosu(0x0000020000000000ULL, 0x0000020020160000ULL, 0), 0x0000020020160000ULL);
    // With no minimum given, a host from version 3 up still gets 3.0.2017.0300.
    EXPECT_EQ(plg::plgMinimalniVerzeHeliosu(0x0000040000000000ULL, 0, 0), 0x0000030020170300ULL);
}

TEST_F(Run, PluginBrowseRequestsSkipTheVersionChecks) {
    // Version zero with incomplete changes, together with the SQL Server version below, would stop
    // an ordinary request.
    Verze("000000000000", 0);
    h->SQLServerVersion = 1;  // would fail every check
    h->BrowseNumber = 871;
    h->ExtKomID = -7;
    EXPECT_EQ(Chyba(), "");
    EXPECT_EQ(h->Messages, (std::vector<std::string>{"Tento plugin nepodporuje automatickou odinstalaci."}));
    std::vector<int> otevreno;
    // The three entries write the request code they stand for into one list, so a single
    // comparison checks both the target and the order.
    plg::VstupyPluginu().OPluginu = [&](const plg::HeliosPtr&) { otevreno.push_back(-2); };
    // One entry serves two requests, and only the direction argument tells -6 from -5.
    plg::VstupyPluginu().Preklady = [&](const plg::HeliosPtr&, plg::TplgSmerPrenosuHlasek s) {
        otevreno.push_back(s == plg::TplgSmerPrenosuHlasek::sphDoDLL ? -6 : -5);
    };
    for (int kod : {-2, -6, -5}) {
        h->ExtKomID = kod;
        EXPECT_EQ(Chyba(), "");
    }
    EXPECT_EQ(otevreno, (std::vector<int>{-2, -6, -5}));
    // Each run reads the user's language; nothing else is asked.
    EXPECT_EQ(h->OpenTexts(), (std::vector<std::string>{kJazykSQL, kLegislativaSQL, kJazykSQL, kJazykSQL, kJazykSQL}));
}

TEST_F(Run, InstallationRunsWhateverTheInstalledVersionSilentOnlyForMinus3) {
    Verze("000000000000", 0);
    h->BrowseNumber = 871;
    h->ExtKomID = -3;
    EXPECT_EQ(Chyba(), "");
    h->ExtKomID = -1;
    EXPECT_EQ(Chyba(), "");
    // The first pair comes from -3 and the second from -1. Both halves agree, so the argument and
    // the global answer say the same during an installation.
    EXPECT_EQ(instalace, (std::vector<std::pair<bool, int>>{{true, true}, {false, false}}));

    // The host's -XX switch makes it silent too.
    env.fake.Arguments = {"/db=Helios", "-xXq"};
    // The switch is recognised in either case and with more characters after it: "-xXq" counts as
    // -XX.
    EXPECT_TRUE(plg::plgTichaInstalace());
    env.fake.Arguments = {"-X"};
    // A single X is not enough.
    EXPECT_FALSE(plg::plgTichaInstalace());

    // The database newer than the plug-in stops even the installation.
    Verze("030020210212", 1);
    EXPECT_NE(Chyba().find("Verze pluginu je nižší než verze v databázi!"), std::string::npos);
    // Still the two installations from above, so the error came before the entry was called.
    EXPECT_EQ(instalace.size(), 2u);
}

TEST_F(Run, ZeroCallsItsHookAndNothingElse) {
    h->ExtKomID = 0;
    EXPECT_EQ(Chyba(), "");
    // Nothing is asked once the version has been read: no GUID, no procedure, no browse.
    EXPECT_TRUE(SqlPoVerzi().empty());
    EXPECT_EQ(h->Calls.back(), "GetExtKomID");
    EXPECT_TRUE(gVolani.empty());
}

TEST_F(Run, TheWholeSequenceOfHostCallsInOrder) {
    h->ExtKomID = 0;
    EXPECT_EQ(Chyba(), "");
    std::vector<std::string> calls;
    // The number of these calls depends on how many columns the definitions have, so they are
    // counted apart and kept out of the exact list.
    int popisky = 0;
    for (const auto& c : h->Calls) {
        if (c == "GetAttributeCaption" || c == "GetAttributeConversion") ++popisky;  // re-translation of host columns
        else if (c.rfind("IHeQuery.", 0) != 0) calls.push_back(c);
    }
    // Guards the filter above: had the calls been renamed, they would show up in the list and this
    // count would be zero.
    EXPECT_GT(popisky, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"GetMainWindowHandle", "GetIconHandle", "GetFontCharset", "GetFontName",
                                               "GetFontHeight", "OpenSQL", "GetHostVersion", "GetConfigDatabaseName",
                                               "OpenSQL", "GetBrowseNumber", "GetSQLServerVersion", "GetHostVersion",
                                               "GetHostVersion", "OpenSQL", "GetBrowseNumber", "GetExtKomID"}));
    EXPECT_EQ(h->OpenTexts(), (std::vector<std::string>{kJazykSQL, kLegislativaSQL, kVerzeSQL}));
    // The font comes from the host's name, height and character set, which is why those calls
    // stand near the start of the list.
    EXPECT_EQ(plg::Aplikace().DefaultFont, (plg::TplgPismo{"Tahoma", -11, 238}));
    EXPECT_EQ(plg::Aplikace().MenuFont, plg::Aplikace().DefaultFont);
}

TEST_F(Run, ConfigurationRequestOpensTheConfigurationBrowse) {
    h->ExtKomID = -4;
    h->OnQuery("SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=N'hvw_planPracConfig'", FakeTable::Scalar(5));
    EXPECT_EQ(Chyba(), "");
    EXPECT_EQ(SqlPoVerzi(),
              (std::vector<std::string>{"SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=N'hvw_planPracConfig'"}));
    // The query answers 5 and browse 100005 is opened: a user-defined browse is numbered 100000
    // plus its Cislo.
    EXPECT_EQ(h->OpenedBrowses, (std::vector<int>{100005}));
}

TEST_F(Run, ExternalCommandOfAPluginBrowseReachesItsModuleWithTheGuid) {
    h->ExtKomID = 77;
    h->BrowseNumber = 100003;
    // The browse is recognised by its system name, regardless of case, as its number says nothing
    // about the definition.
    h->BrowseSystemName = "HVW_OBDOBIPLANU";
    h->OnQuery(kGuidSQL, FakeTable::Scalar(kGuid));
    // Zero means there is no redirect procedure, so the action goes to the browse it was started
    // from and no EXEC follows.
    h->OnQuery(kProceduraSQL, FakeTable::Scalar(0));
    EXPECT_EQ(Chyba(), "");
    EXPECT_EQ(SqlPoVerzi(), (std::vector<std::string>{kGuidSQL, kProceduraSQL}));
    ASSERT_EQ(gVolani.size(), 1u);
    EXPECT_EQ(gVolani[0].Trida, "TdmTestModul");
    EXPECT_EQ(gVolani[0].Browse, plg::bObdobiPlanu);
    // The database gives the GUID without braces; the module receives it with them.
    EXPECT_EQ(gVolani[0].Guid, "{" + kGuid + "}");
}

TEST_F(Run, ExternalCommandOfAHostBrowseRunsTheExternalAction) {
    h->ExtKomID = 77;
    h->BrowseNumber = 11052;
    h->OnQuery(kGuidSQL, FakeTable::Scalar(kGuid));
    h->OnQuery(kProceduraSQL, FakeTable::Scalar(0));
    EXPECT_EQ(Chyba(), "");
    ASSERT_EQ(gVolani.size(), 1u);
    EXPECT_EQ(gVolani[0].Trida, "TdmTestExt");
    EXPECT_EQ(gVolani[0].ExtBrowseID, 11052);
    // A host browse without an external action runs nothing.
    gVolani.clear();
    // No external action is defined for this number, which is not an error: the run ends quietly.
    h->BrowseNumber = 12345;
    EXPECT_EQ(Chyba(), "");
    EXPECT_TRUE(gVolani.empty());
}

TEST_F(Run, RedirectProcedureNamesTheTarget) {
    h->ExtKomID = 77;
    h->OnQuery(kGuidSQL, FakeTable::Scalar(kGuid));
    // One means the redirect procedure exists, so it is run and its row decides the target.
    h->OnQuery(kProceduraSQL, FakeTable::Scalar(1));
    struct Case {
        Variant cil;
        std::string trida;
        std::string chyba;
    };
    // A target is looked up as a browse name, ignoring case and trailing spaces, and otherwise
    // read as a number. That is why an unknown name ends in the complaint about an integer.
    const std::vector<Case> cases = {
        {"HVW_ObdobiPlanu ", "TdmTestModul", ""},
        {"11052", "TdmTestExt", ""},
        {"hvw_Neznamy", "", "'hvw_Neznamy' is not a valid integer value"},
        {"abc", "", "'abc' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        gVolani.clear();
        // The same host serves all the rows, so the log is cleared to leave only the queries of
        // this run.
        h->SqlLog.clear();
        // The row carries a GUID of its own, and the module must receive that one in place of the
        // GUID of the action that was started.
        h->OnQuery("EXEC " + kProcedura, FakeTable({{"{0F0F0F0F-0000-4000-8000-000000000001}", c.cil}}));
        EXPECT_EQ(Chyba(), c.chyba) << c.cil.AsString();
        EXPECT_EQ(SqlPoVerzi(), (std::vector<std::string>{kGuidSQL, kProceduraSQL, "EXEC " + kProcedura}));
        if (c.trida.empty()) {
            EXPECT_TRUE(gVolani.empty());
            continue;
        }
        ASSERT_EQ(gVolani.size(), 1u);
        EXPECT_EQ(gVolani[0].Trida, c.trida);
        EXPECT_EQ(gVolani[0].Guid, "{0F0F0F0F-0000-4000-8000-000000000001}");
    }
}

TEST_F(Run, AGuidThatIsNoGuidIsRefusedBeforeAnyNameIsBuilt) {
    h->ExtKomID = 77;
    // A null, a number and a piece of SQL: three values that are not GUIDs and must not get into
    // the name of a procedure.
    for (const Variant& v : {Variant::Null(), Variant(5), Variant("x'; DROP TABLE TabCisZam --")}) {
        h->SqlLog.clear();
        h->OnQuery(kGuidSQL, FakeTable::Scalar(v));
        EXPECT_EQ(Chyba(), "Externí akce číslo 77 nemá platný GUID (" + v.AsString() + ").");
        // The run stops right after the GUID query, with no look for the procedure and no EXEC.
        EXPECT_EQ(SqlPoVerzi(), (std::vector<std::string>{kGuidSQL}));
    }
    // No row at all is told apart from a row with a bad value and has its own message.
    h->OnQuery(kGuidSQL, FakeTable{});
    EXPECT_EQ(Chyba(), "Externí akce číslo 77 nebyla v TabExtKom nalezena.");
}

TEST_F(Run, UnknownEditorControllerIsReported) {
    h->ExtKomID = -8;
    h->EditorFormIdent = "frmNeco";
    EXPECT_EQ(Chyba(), "");
    // The error is shown through the host and the run still ends normally, as the empty result
    // above shows.
    EXPECT_EQ(h->Errors, (std::vector<std::string>{"{Ladit} - Controller nenalezen!"}));
}

TEST_F(Run, AMessageRaisedByNumberReachesTheHostAsItsText) {
    h->ExtKomID = 77;
    h->BrowseNumber = 11052;
    h->OnQuery(kGuidSQL, FakeTable::Scalar(kGuid));
    h->OnQuery(kProceduraSQL, FakeTable::Scalar(0));
    // A text made only of a message number is replaced by that message before it leaves PluginRun.
    gVyhodit = "5000063";
    EXPECT_EQ(Chyba(), "Při minulé instalaci nebyly korektně provedeny všechny změny!");
    // The host is unregistered although the action threw.
    EXPECT_EQ(plg::SpravceHeliosu().Pocet(), 0u);
    EXPECT_EQ(plg::Aplikace().UvolneniZamkuOkna > 0, true);
}

TEST_F(Run, AFailingHostCallLeavesTheRegistryEmpty) {
    // Calls are counted from 1, so this breaks the third one, while the run is still preparing.
    h->FailCall(3, "Host selhal");
    EXPECT_EQ(Chyba(), "Host selhal");
    EXPECT_EQ(plg::SpravceHeliosu().Pocet(), 0u);
    // A null host is refused with the plug-in's own error type.
    EXPECT_THROW(plg::PluginRun(nullptr), plg::Error);
}

TEST_F(Run, TheWindowHandlerShowsTheTranslatedMessageThroughTheHost) {
    h->ExtKomID = 77;
    h->BrowseNumber = 11052;
    h->OnQuery(kGuidSQL, FakeTable::Scalar(kGuid));
    h->OnQuery(kProceduraSQL, FakeTable::Scalar(0));
    gChybyOken = {"5000003"};
    // The handler dealt with the error inside the action, so nothing comes out of PluginRun.
    EXPECT_EQ(Chyba(), "");
    EXPECT_EQ(h->Errors, (std::vector<std::string>{"Uložit změny ?"}));
    EXPECT_TRUE(env.fake.MessageBoxes.empty());
}

TEST_F(Run, AnExceptionInAModalFormsEventReachesTheHostAndTheFormGoesOn) {
    // Lets the modal form be shown without a screen; it must exist before the run that opens the
    // form.
    plg::test::HeadlessFixture headless;
    h->ExtKomID = 77;
    h->BrowseNumber = 11052;
    h->OnQuery(kGuidSQL, FakeTable::Scalar(kGuid));
    h->OnQuery(kProceduraSQL, FakeTable::Scalar(0));
    gChybaTlacitka = "5000121";
    int zavreno = 0;
    // The callback plays the user while ShowModal waits. The second click is only reached if the
    // exception from the first did not escape.
    headless.backend.WhenShown("FormSChybou", [&](plg::ui::TCustomForm& f) {
        plg::test::Driver user(f);
        user.Click("Chyba");
        user.Click("Zavrit");
        ++zavreno;
    });
    EXPECT_EQ(Chyba(), "");
    EXPECT_EQ(zavreno, 1);
    EXPECT_EQ(h->Errors, (std::vector<std::string>{"Záznam je blokován jiným uživatelem - nelze smazat!"}));
}

TEST_F(Run, TheWindowHandlerFallsBackToABoxWhenShowErrorFails) {
    h->ExtKomID = 77;
    h->BrowseNumber = 11052;
    h->OnQuery(kGuidSQL, FakeTable::Scalar(kGuid));
    h->OnQuery(kProceduraSQL, FakeTable::Scalar(0));
    gChybyOken = {"Chyba formuláře"};
    // Fail the host's ShowError: find its position by a dry run first.
    {
        // The copy has the same answers but keeps its own log, so the dry run leaves h untouched.
        auto probe = std::make_shared<FakeHelios>(*h);
        plg::PluginRun(probe);
        const auto it = std::find(probe->Calls.begin(), probe->Calls.end(), "ShowError");
        ASSERT_NE(it, probe->Calls.end());
        // The dry run has already loaded the language and other things kept for the process.
        // Without a reset the second run would make fewer host calls and the position found would
        // be wrong.
        plg::test::ProcessStateFixture::Reset();
        // The iterator distance counts from 0 and FailCall from 1, hence the added one.
        h->FailCall(static_cast<int>(it - probe->Calls.begin()) + 1, "ShowError selhal");
    }
    EXPECT_EQ(Chyba(), "");
    // Just one box: the dry run showed its error through the host and added none.
    ASSERT_EQ(env.fake.MessageBoxes.size(), 1u);
    EXPECT_EQ(env.fake.MessageBoxes[0].Caption, "PlugVorlenPlanPrace");
    EXPECT_EQ(env.fake.MessageBoxes[0].Text, "Chyba formuláře");
    // Outside a run there is no host to show it: the box again.
    plg::Aplikace().OnException(std::make_exception_ptr(plg::Error("Mimo běh")));
    EXPECT_EQ(env.fake.MessageBoxes.size(), 2u);
}

TEST_F(Run, LanguageIsLoadedOnlyWhenThePairChanges) {
    // The fake library answers "X" for whatever text is asked.
    env.fake.Libraries["C:\\Helios\\Plugins\\PlugVorlenPlanPraceLng2.DLL"] = {
        .Ansi = [](uint32_t) { return std::optional<std::string>("X"); }};
    env.fake.Files["C:\\Helios\\Plugins\\PlugVorlenPlanPraceLng2.DLL"] = "";
    // Host captions asked during a run: the definitions' texts were translated again.
    const auto preklady = [this] {
        // The log grows over all the runs of this host, so only the calls after this point belong
        // to the run being measured.
        const size_t pred = h->Calls.size();
        EXPECT_EQ(Chyba(), "");
        return std::count(h->Calls.begin() + static_cast<std::ptrdiff_t>(pred), h->Calls.end(), "GetAttributeCaption");
    };
    // No user row: Czech, nothing loaded.
    EXPECT_GT(preklady(), 0);
    EXPECT_TRUE(plg::plgNacteneJazyky().empty());
    EXPECT_EQ(preklady(), 0);  // the same pair: nothing again
    // The row holds the pair of languages. With -1 as the second, only language 2 is loaded.
    h->OnQuery(kJazykSQL, FakeTable({{2, -1}}));
    EXPECT_GT(preklady(), 0);
    EXPECT_EQ(preklady(), 0);
    EXPECT_EQ(env.fake.LoadedLibraries.size(), 1u);
    EXPECT_EQ(plg::plgNacteneJazyky(), (std::vector<std::string>{"2"}));
    // Changing just the second number makes a new pair, so the texts are translated again.
    h->OnQuery(kJazykSQL, FakeTable({{2, 4}}));
    EXPECT_GT(preklady(), 0);
    EXPECT_EQ(env.fake.LoadedLibraries.size(), 2u);
    EXPECT_EQ(plg::plgNacteneJazyky(), (std::vector<std::string>{"2", "4"}));
}

TEST_F(Run, IconSetIsReadOnceFromTheConfigurationDatabase) {
    h->HostVersion = 0x0000030020200152ULL;
    // The space in the name shows that the query has to put the database in brackets.
    h->ConfigDatabaseName = "Helios Config";
    const std::string sql = "SELECT SadaIkonek FROM [Helios Config]..TabUserCfg WHERE LoginName = SUSER_SNAME()";
    h->OnQuery(sql, FakeTable::Scalar(3));
    EXPECT_EQ(Chyba(), "");
    EXPECT_EQ(Chyba(), "");
    EXPECT_EQ(plg::plgSadaIkonek(), 3);
    const std::vector<std::string> dotazy = h->OpenTexts();
    // Two runs and one query: the answer is kept for the process, not for the run.
    EXPECT_EQ(std::count(dotazy.begin(), dotazy.end(), sql), 1);
    EXPECT_EQ(std::count(dotazy.begin(), dotazy.end(), kLegislativaSQL), 1);
}

TEST_F(Run, TheFirstRunCreatesTheGlobalIconListsFromTheHostModule) {
    plg::test::IconResourcesFixture ikony;
    ikony.fake.AddIcon("X_INFO", {{16, 8}, {32, 32}}, [](int, int) { return 0xFF2040C0u; });
    // The lists must not exist yet, otherwise the run below would have nothing to create.
    ASSERT_EQ(plg::plgDmGlob(), nullptr);
    EXPECT_EQ(Chyba(), "");
    const plg::TplgDmGlob* dm = plg::plgDmGlob();
    ASSERT_NE(dm, nullptr);
    // Only X_INFO is available, so it takes the first index and the list holds one image.
    EXPECT_EQ(dm->FIdx.iiInfo, 0);
    EXPECT_EQ(dm->ImageList20_20.Count(), 1);
    const size_t dotazu = ikony.fake.Asked.size();
    EXPECT_EQ(dotazu, 158u + 2u);  // every group once, and the two images of X_INFO
    EXPECT_EQ(Chyba(), "");
    EXPECT_EQ(plg::plgDmGlob(), dm);
    // The second run reuses the same object and asks for no resource again: the count stays at
    // 160.
    EXPECT_EQ(ikony.fake.Asked.size(), dotazu);
}

}  // namespace
