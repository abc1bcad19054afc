/*
 * Drives the planning-period browse module, its editor and the planning configuration editor
 * against a fake host and a headless screen. A typical test registers the host's answers, builds
 * the module with Modul() and starts an action by its GUID. A form is inspected through a script
 * queued with WhenShown before the action starts, since the action shows the form and the script
 * has to close it again. The outcome is then read from the form or from the fake's logs of errors,
 * opened browses and SQL texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/plgFormat.h"
#include "base/plgText.h"
#include "bindings/PomFunkPlg.h"
#include "browse/plgQuery.h"
#include "definitions/plgDefinice.h"
#include "planning/pdmObdobiPlanu.h"
#include "planning/pedObdobiPlanu.h"
#include "planning/pedPlanPracConfig.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/ProcessState.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ZaznamHost.h"

namespace {

using namespace plg;
using plg::test::Driver;
using plg::test::FakeHelios;
using plg::test::FakeTable;

// A new period takes its norm from the answer to this query, so the tests vary the configuration
// by registering different answers under this text.
const std::string kNormaSQL = "select Norma from QTabPlanPracConfig";

// gtest builds a new fixture for each test, so answers, logs and the cursor do not carry over
// between tests. They do carry over between the passes of a loop inside one test, which is why the
// loops clear the logs they check.
class Periods : public ::testing::Test {
protected:
    test::ServicesFixture env;
    test::ProcessStateFixture state;
    test::HeadlessFixture screen;
    // Shared with the modules under test, so a test can still read the logs after a module is
    // gone. It is declared after the three environment fixtures and is therefore released before
    // them.
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();

    void SetUp() override {
        // The host's browse number is the Cislo of TabObecnyPrehled plus 100000: 100001 here goes
        // with Cislo=1 in the query below.
        h->BrowseNumber = 100001;
        h->BrowseSystemName = "hvw_ObdobiPlanu";
        // The editors keep their window size under the browse's view name.
        h->OnQuery("SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=1", FakeTable::Scalar("hvw_ObdobiPlanu"));
        // The actions that open another browse look up its number by view name. The answers 2 and
        // 3 come back in the tests as browses 100002 and 100003.
        h->OnQuery("SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=N'hvw_Rozpis'", FakeTable::Scalar(2));
        h->OnQuery("SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=N'hvw_Pracovnici'", FakeTable::Scalar(3));
    }

    // The editor class comes from the browse definition, so the tests open the editor that the
    // definition names and not one chosen here.
    std::unique_ptr<TdmObdobiPlanu> Modul() {
        const TplgVychoziNastaveniBrowse* def = plgDefPrehledu(bObdobiPlanu);
        return std::make_unique<TdmObdobiPlanu>(h, bObdobiPlanu, def->EditorClass);
    }

    // The record under the cursor (the standard columns are there only once the definitions were prepared).
    void Zaznam(const std::string& tabulka, int id, const std::map<std::string, Variant>& hodnoty) {
        test::OdpovezZaznam(*h, tabulka, id, hodnoty);
    }
    // Takes Variants so that a test can leave a date or the norm Null. Call it before the action
    // that opens the editor.
    void Obdobi(const Variant& od, const Variant& do_, const Variant& norma) {
        Zaznam("QTabObdobiPlanu", 7, {{"ID", 7}, {"DatumOd", od}, {"DatumDo", do_}, {"Norma", norma}});
    }
};

// The order of registration is checked too, because entry i of the module's list is compared with
// expected[i].
TEST_F(Periods, TheModuleRegistersEditAndItsThreeActions) {
    auto m = Modul();
    struct Expected {
        std::string NazevSys, Nazev, GUID;
        int HotKey;
    };
    const std::vector<Expected> expected = {
        {"ActionEdit", "Oprava", "{ED78002B-2375-462C-A8D5-426BA97EBD45}", 13},
        {"ZobrazPlanovani", "Plánování...", "{5D554877-3F93-454A-828C-B36ABE50E3E8}", 123},
        {"Rozpis", "Rozpis...", "{A02AA985-6E5F-4FF8-B636-E33A0436718D}", 0},
        {"SeznamPracovniku", "Seznam pracovníků...", "{5EDFD39D-3849-4773-8EC5-8C5F8A51F0A2}", 0},
    };
    // Fatal on purpose: with more actions than expected entries the loop below would index past
    // the end of the vector.
    ASSERT_EQ(m->SeznamAkci().Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < m->SeznamAkci().Count(); ++i) {
        const TplgAkctionContainer& a = m->SeznamAkci()[i];
        const Expected& e = expected[static_cast<size_t>(i)];
        EXPECT_EQ(a.NazevSys, e.NazevSys);
        EXPECT_EQ(a.Nazev, e.Nazev);
        EXPECT_EQ(a.GUID, e.GUID);
        EXPECT_EQ(a.HotKey, e.HotKey) << e.NazevSys;
        EXPECT_TRUE(a.Verejna) << e.NazevSys;
        EXPECT_EQ(a.KdyZapsatParametry, kzpNikdy) << e.NazevSys;
        // The edit action at index 0 is exempt from the submenu check; the three actions after it
        // must have an empty submenu name.
        if (i > 0) {
            EXPECT_EQ(a.NazevPodmenu, "") << e.NazevSys;
        }
    }
    // The host's code settings are asked for as the module is created.
    EXPECT_EQ(h->OpenTexts().front(), "SELECT * FROM TabHGlob");
}

TEST_F(Periods, BreakdownAndEmployeesOpenOnlyForACurrentPeriod) {
    struct Case {
        Variant id;
        std::vector<std::pair<int, std::string>> opened;
    };
    // Each pair is a browse number and its filter, in the order in which the two actions are
    // started below. An empty, Null or zero ID counts as no current period.
    const std::vector<Case> cases = {
        {7, {{100002, "hvw_Rozpis.IDObdobi=:ID"}, {100003, "hvw_Pracovnici.IDObdobi=:ID"}}},
        {Variant(), {}},
        {Variant::Null(), {}},
        {0, {}},
    };
    for (const auto& c : cases) {
        h->FilteredBrowses.clear();
        h->SqlLog.clear();
        h->CurrentID = c.id;
        // Built after the cursor is set and anew for each case, so no state of a module used for
        // the previous ID can influence the result.
        auto m = Modul();
        // Passed in lower case although the action is registered in upper case, so the search for
        // an action has to ignore case.
        m->SpustAkci("{a02aa985-6e5f-4ff8-b636-e33a0436718d}");
        m->SpustAkci("{5EDFD39D-3849-4773-8EC5-8C5F8A51F0A2}");
        EXPECT_EQ(h->FilteredBrowses, c.opened) << c.id.TypeName();
        if (c.opened.empty()) {
            // Without a period the actions must stop before they look up the browse number;
            // reading the code settings is the one query tolerated.
            for (const auto& s : h->SqlTexts()) EXPECT_EQ(s, "SELECT * FROM TabHGlob");
        }
    }
}

TEST_F(Periods, PlanningOpensNoFormWithoutACurrentPeriod) {
    for (const Variant& id : {Variant(), Variant::Null(), Variant(0)}) {
        h->Errors.clear();
        h->CurrentID = id;
        Modul()->SpustAkci("{5D554877-3F93-454A-828C-B36ABE50E3E8}");
        // The log was cleared in this pass, so each attempt must report exactly one message, not
        // merely at least one.
        EXPECT_EQ(h->Errors, (std::vector<std::string>{"Vyberte období plánu."})) << id.TypeName();
        EXPECT_TRUE(screen.backend.ShownForms.empty()) << id.TypeName();
        for (const auto& s : h->SqlTexts()) EXPECT_EQ(s, "SELECT * FROM TabHGlob");
    }
}

// Calls OnNovaVeta directly on an in-memory record, without an editor. A Null norm and a missing
// configuration row both give 0, which the editor's validation refuses, so the user has to enter a
// norm before such a period can pass.
TEST_F(Periods, ANewPeriodGetsTheConfiguredNorm) {
    struct Case {
        const char* name;
        FakeTable config;
        double norma;
    };
    const std::vector<Case> cases = {
        {"configured 40", FakeTable::Scalar(40), 40},
        {"configured 7,5", FakeTable::Scalar(7.5), 7.5},
        {"Null", FakeTable::Scalar(Variant::Null()), 0},
        {"no row", FakeTable{}, 0},
    };
    for (const auto& c : cases) {
        // Registered again under the same text in each pass, so the new answer has to take the
        // place of the previous one.
        h->OnQuery(kNormaSQL, c.config);
        auto m = Modul();
        auto buffer = plgVytvorPametovyDataSet(*plgDefTabulky(tObdobiPlanu));
        buffer->OtevriPrazdny();
        // Goes in and comes out by reference: the module must leave it false here, and at the end
        // of the test it must respect a value that arrives as true.
        bool prerusit = false;
        m->OnNovaVeta(*buffer, prerusit, true);
        EXPECT_FALSE(prerusit) << c.name;
        EXPECT_EQ(buffer->PoleDleJmena("Norma").Value(), Variant(c.norma)) << c.name;
    }
    // A cancelled New asks nothing.
    h->SqlLog.clear();
    auto m = Modul();
    // Cleared a second time because creating the module may read the code settings, which would
    // break the check for an empty log.
    h->SqlLog.clear();
    auto buffer = plgVytvorPametovyDataSet(*plgDefTabulky(tObdobiPlanu));
    buffer->OtevriPrazdny();
    bool prerusit = true;
    m->OnNovaVeta(*buffer, prerusit, true);
    EXPECT_TRUE(h->SqlTexts().empty());
}

TEST_F(Periods, TheNewActionOpensTheEditorWithNorm40) {
    h->OnQuery(kNormaSQL, FakeTable::Scalar(40));
    h->YesNoCancelAnswers = {7};  // discard the new period
    std::string norma;
    // The script runs inside ActionNew() below, so the local norma it captures by reference is
    // still alive.
    screen.backend.WhenShown("TfrmPlgObdobiPlanu", [&](ui::TCustomForm& f) {
        Driver user(f);
        norma = user.Get<TRxDBCalcEditHe>("RxDBCalcEditHeNorma").Text();
        user.Click("ButtonStorno");
    });
    auto m = Modul();
    m->ActionNew();
    EXPECT_EQ(norma, "40");
    EXPECT_EQ(screen.backend.PendingScripts(), 0);
}

TEST_F(Periods, TheEditorLaysOutItsFourFields) {
    Obdobi(Variant::FromDateTime(EncodeDate(2021, 3, 1)), Variant::FromDateTime(EncodeDate(2021, 3, 7)), 40.0);
    screen.backend.WhenShown("TfrmPlgObdobiPlanu", [&](ui::TCustomForm& form) {
        // The cast to a reference throws when another form class is shown, so the checks cannot
        // run on the wrong editor.
        auto& f = dynamic_cast<TfrmPlgObdobiPlanu&>(form);
        EXPECT_EQ(f.Caption(), "Období plánu");
        EXPECT_EQ(f.TabSheetEdit1->Caption(), "1 - Období plánu");
        EXPECT_EQ(f.ClientWidth(), 513);
        EXPECT_EQ(f.ClientHeight(), 406);
        EXPECT_EQ(f.Constraints().MaxWidth, 0);
        EXPECT_EQ(f.BorderIcons(), (ui::TBorderIcons{ui::biSystemMenu, ui::biMaximize}));
        // The controls say DatumOD and DatumDO while the record has DatumOd and DatumDo, so fields
        // must be found regardless of case.
        EXPECT_EQ(f.DBDateEditHEOD->DataField(), "DatumOD");
        EXPECT_EQ(f.DBDateEditHEDO->DataField(), "DatumDO");
        EXPECT_EQ(f.RxDBCalcEditHeNorma->DataField(), "Norma");
        EXPECT_EQ(f.DBMemoHEPoznamka->DataField(), "Poznamka");
        EXPECT_TRUE(f.DBDateEditHEOD->CheckOnExit());
        EXPECT_EQ(f.DBDateEditHEDO->CalendarStyle(), ui::csDialog);
        // A norm of 0 has to stay visible as 0 and not look like an empty field.
        EXPECT_FALSE(f.RxDBCalcEditHeNorma->ZeroEmpty());
        EXPECT_EQ(f.DBMemoHEPoznamka->ScrollBars(), ui::ssBoth);
        EXPECT_EQ(f.lbNorma->FocusControl(), f.RxDBCalcEditHeNorma);
        EXPECT_NE(f.lbNorma->Caption().find("Norma [hod]"), std::string::npos) << f.lbNorma->Caption();
        EXPECT_EQ(f.RxDBCalcEditHeNorma->Text(), "40");
        Driver(form).Click("ButtonStorno");
    });
    auto m = Modul();
    m->SpustAkci("{ED78002B-2375-462C-A8D5-426BA97EBD45}");
    // Zero pending scripts proves that the editor was shown; without this, the checks inside the
    // script could be skipped unnoticed.
    EXPECT_EQ(screen.backend.PendingScripts(), 0);
}

TEST_F(Periods, ValidationChecksTheDatesBeforeTheNorm) {
    const Variant prvni = Variant::FromDateTime(EncodeDate(2021, 3, 1));
    const Variant druhy = Variant::FromDateTime(EncodeDate(2021, 3, 2));
    struct Case {
        const char* name;
        Variant od, do_, norma;
        bool ok;
        std::vector<std::string> errors;
    };
    // Start and end on the same day are valid. From 2 March to 1 March with norm 0 both rules are
    // broken, yet just the date message is expected, which fixes the order of the checks.
    const std::vector<Case> cases = {
        {"one day, norm 8", prvni, prvni, 8.0, true, {}},
        {"end before start, norm 0 too", druhy, prvni, 0.0, false, {"Datumy nejsou korektně vyplněny."}},
        {"no start", Variant::Null(), prvni, 8.0, false, {"Datumy nejsou korektně vyplněny."}},
        {"no end", prvni, Variant::Null(), 8.0, false, {"Datumy nejsou korektně vyplněny."}},
        {"norm 0", prvni, druhy, 0.0, false, {"Norma musí být >0."}},
        {"negative norm", prvni, druhy, -1.0, false, {"Norma musí být >0."}},
        {"no norm", prvni, druhy, Variant::Null(), false, {"Norma musí být >0."}},
    };
    for (const auto& c : cases) {
        Obdobi(c.od, c.do_, c.norma);
        h->Errors.clear();
        screen.backend.WhenShown("TfrmPlgObdobiPlanu", [&](ui::TCustomForm& form) {
            auto& f = dynamic_cast<TfrmPlgObdobiPlanu&>(form);
            EXPECT_EQ(f.Validace(), c.ok) << c.name;
            Driver(form).Click("ButtonStorno");
        });
        auto m = Modul();
        m->SpustAkci("{ED78002B-2375-462C-A8D5-426BA97EBD45}");
        // Compared after the editor was cancelled, so cancelling must not add a message of its
        // own.
        EXPECT_EQ(h->Errors, c.errors) << c.name;
    }
}

// The definitions refer to module and editor by class, and that class has to be registered before
// a browse can create it. The null check is fatal because def is dereferenced right after it.
TEST(PlanningClasses, EveryClassThePeriodAndConfigurationBrowsesNameIsRegistered) {
    for (TplgBrowse b : {bObdobiPlanu, bplanPracConfig}) {
        const TplgVychoziNastaveniBrowse* def = plgDefPrehledu(b);
        ASSERT_NE(def, nullptr);
        EXPECT_TRUE(def->DMAkceClass.JeRegistrovana()) << def->DMAkceClass.ClassName();
        EXPECT_TRUE(def->EditorClass.JeRegistrovana()) << def->EditorClass.ClassName();
    }
}

TEST_F(Periods, TheConfigurationEditorShowsTheNormOfItsOneRow) {
    // Replaces the period browse chosen in SetUp; 100004 pairs with Cislo=4 in the query
    // registered next.
    h->BrowseNumber = 100004;
    h->BrowseSystemName = "hvw_planPracConfig";
    h->OnQuery("SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=4", FakeTable::Scalar("hvw_planPracConfig"));
    Zaznam("QTabPlanPracConfig", 1, {{"ID", 1}, {"Norma", 40.0}});
    screen.backend.WhenShown("TfrmPlgPlanPracConfig", [&](ui::TCustomForm& form) {
        auto& f = dynamic_cast<TfrmPlgPlanPracConfig&>(form);
        EXPECT_EQ(f.Caption(), "Konfigurace");
        EXPECT_EQ(f.TabSheetEdit1->Caption(), "1 - Konfigurace");
        EXPECT_EQ(f.ClientWidth(), 313);
        EXPECT_EQ(f.ClientHeight(), 218);
        EXPECT_EQ(f.BorderStyle(), ui::bsSingle);
        EXPECT_EQ(f.BorderIcons(), ui::TBorderIcons{ui::biSystemMenu});
        EXPECT_EQ(f.lbNumeric->FocusControl(), f.RxDBCalcEditHe1);
        EXPECT_NE(f.lbNumeric->Caption().find("Norma [hod]"), std::string::npos) << f.lbNumeric->Caption();
        EXPECT_EQ(f.RxDBCalcEditHe1->Text(), "40");
        Driver(form).Click("ButtonStorno");
    });
    const TplgVychoziNastaveniBrowse* def = plgDefPrehledu(bplanPracConfig);
    // Created through the class in the definition instead of Modul(), so the path from definition
    // to registered class is exercised as well.
    auto m = def->DMAkceClass.Create(h, bplanPracConfig, def->EditorClass);
    m->SpustAkci("{6122E2DD-DD74-4E49-AC92-79498AC5F350}");
    EXPECT_EQ(screen.backend.PendingScripts(), 0);
}

}  // namespace
