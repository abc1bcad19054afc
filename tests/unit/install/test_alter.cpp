/*
 * Drives the dialog that shows pending database changes and runs their statements, using a
 * headless user and a fake host that records what was executed. A test calls one of the plgAlter
 * entry functions through AlterFixture::Run, which first registers a script to act as the user
 * once the form is shown. Run stores the tree and label before that script touches anything, so
 * tests can compare the first view with the statements executed afterwards. The tree and the run
 * list are separate inputs: the tree explains the changes, the list decides what runs and in which
 * order. Silent mode and certain installation codes let the dialog run with no script. The last
 * test covers the input containers without a form.
 */
#include <gtest/gtest.h>

#include <map>

#include "base/plgError.h"
#include "core/plgAplikace.h"
#include "install/plgAlter.h"
#include "ui/plgDmGlob.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeIconResources.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ProcessState.h"

using namespace plg;
using namespace plg::ui;

namespace {

// The host's icons the dialog uses, each one colour of its own, loaded
// from fake resources into the global icon lists; a node's index then names
// exactly one icon.
class IconsFixture {
public:
    // Registers the fake icons, rebuilds the global icon lists from them and records which index
    // each icon got, so that Tree can print names instead of numbers that depend on loading order.
    IconsFixture() {
        const char* const names[] = {"X_DATABASE", "X_TABULKA", "X_ATRIBUT", "X_TRIGGER",    "X_CHANGE",
                                     "X_LOCK",     "X_INFO",    "X_SESTAVY", "X_SYSTEM",     "X_DATABASEEXT",
                                     "X_CHAR",     "X_STOREDPROC", "X_CHECKED", "X_NOTCHECKED", "X_DBCHANGE",
                                     "X__VYKRICNIK"};
        uint32_t colour = 0xFF102030;
        for (const char* name : names) {
            // Each of the three colour bytes grows by 8 per icon. Over the 16 names they run from
            // 0xFF182838 to 0xFF90A0B0, so no byte carries into the next and no two icons share a
            // colour.
            colour += 0x00080808;
            // The lambda captures the colour by value; a reference would see the later additions
            // of this loop.
            resources.fake.AddIcon(name, {{16, 32}, {24, 32}, {32, 32}}, [colour](int, int) { return colour; });
        }
        // Any global lists left from before must go first, and the new ones must be created after
        // the icons are registered, or the indexes below would not belong to these icons.
        plgZrusDmGlob();
        const ui::TImageIndexes& idx = plgVytvorDmGlob().FIdx;
        const std::pair<int, const char*> known[] = {
            {idx.iiDatabase, "database"}, {idx.iiTabulka, "table"},   {idx.iiAtribut, "attribute"},
            {idx.iiTrigger, "trigger"},   {idx.iiChange, "change"},   {idx.iiLock, "lock"},
            {idx.iiInfo, "info"},         {idx.iiSestavy, "reports"}, {idx.iiSystem, "system"},
            {idx.iiDatabaseExt, "dbext"}, {idx.iiChar, "text"},       {idx.iiStoredProc, "proc"},
            {idx.iiChecked, "checked"},   {idx.iiNotChecked, "unchecked"}, {idx.iiDBChange, "dbchange"},
            {idx.iiVykricnik, "warning"},
        };
        for (const auto& [index, name] : known) {
            // An index below zero means the icon was not found. If two icons shared an index, the
            // later name would replace the earlier one in the map and the expected trees would no
            // longer match.
            EXPECT_GE(index, 0) << name;
            names_[index] = name;
        }
    }
    // The body runs before the members are destroyed, so the global lists are dropped while the
    // fake resources still exist.
    ~IconsFixture() { plgZrusDmGlob(); }
    // An unknown index, including -1 for a node without an icon, gives "none" rather than a
    // failure, so the difference shows up in the compared tree text.
    std::string Name(int index) const {
        auto it = names_.find(index);
        return it == names_.end() ? "none" : it->second;
    }
    // Reads the current global object on each call, so it may be used only while that object
    // exists, that is during the life of a fixture or after plgVytvorDmGlob.
    static const ui::TImageIndexes& Idx() { return plgDmGlob()->FIdx; }

private:
    test::IconResourcesFixture resources;
    std::map<int, std::string> names_;
};

// Everything a test of the dialog needs: services, the headless user, the
// icons and a host; exceptions reaching the loop go to the host's ShowError.
struct AlterFixture {
    AlterFixture() {
        // The handler captures this fixture, which is why the destructor has to clear it: the
        // application object outlives the test, and a later exception would otherwise reach a
        // destroyed host.
        Application().OnException = [this](const std::exception& e) { host->ShowError(e.what()); };
    }
    ~AlterFixture() { Application().OnException = nullptr; }
    // Members are built in this order and destroyed in reverse. The process state, services and
    // headless backend are therefore in place before the icons are loaded, and outlast them.
    test::ProcessStateFixture state;
    test::ServicesFixture env;
    test::HeadlessFixture headless;
    IconsFixture icons;
    std::shared_ptr<test::FakeHelios> host = std::make_shared<test::FakeHelios>();

    // One line per node: indentation by level, caption, icon, mark, and
    // "+" for an expanded node with children, "*" for a bold one.
    std::string Tree(TTreeView& tree) const {
        std::string out;
        const ui::TImageIndexes& ik = IconsFixture::Idx();
        for (TTreeNode* n : tree.AllNodes()) {
            // Two spaces per level, so a change under an item under a table is indented by six.
            out += std::string(static_cast<size_t>(n->Level()) * 2, ' ') + n->Text() + " [" + icons.Name(n->ImageIndex()) + "]";
            // Printed only when the icon for the selected state differs, so its absence in the
            // expected trees also checks that both icons are equal.
            if (n->SelectedIndex() != n->ImageIndex()) out += " selected:" + icons.Name(n->SelectedIndex());
            // This comparison needs loaded icons. If iiChecked were -1, a node whose state index
            // is also -1 would be printed as ticked. "{?}" stands for a state image that is
            // neither of the two marks.
            if (n->StateIndex() == ik.iiChecked) out += " {x}";
            else if (n->StateIndex() == ik.iiNotChecked) out += " { }";
            else if (n->StateIndex() >= 0) out += " {?}";
            if (n->Expanded() && n->Count() > 0) out += " +";
            if (n->Bold()) out += " *";
            out += "\n";
        }
        return out;
    }

    // Shows the dialog with the user's script; the tree as the user saw it first.
    template <class Entry>
    bool Run(Entry entry, std::function<void(test::Driver&, TsqAlterForm&)> script = {}) {
        // Registered before the entry function is called, because that call returns only after the
        // dialog has closed. The script is copied into the callback, the rest is captured by
        // reference and stays alive until Run returns.
        headless.backend.WhenShown("sqAlterForm", [&, script](TCustomForm& f) {
            test::Driver user(f);
            // The reference form of the cast throws if some other form is shown under this name,
            // instead of handing a null pointer to the script.
            auto& form = dynamic_cast<TsqAlterForm&>(f);
            // Taken before the script runs, so clicks, expansions and cleared marks made by the
            // test don't appear in shownTree. If the dialog is not shown, it stays empty.
            shownTree = Tree(*form.TreeView1);
            label = form.Label1->Caption();
            if (script) script(user, form);
        });
        return entry();
    }
    std::string shownTree;
    std::string label;
};

// Returns the first match in tree order, so it suits only captions that occur once; a test with
// repeated captions has to pick its node another way. Throwing on a missing node spares the
// callers a null check.
TTreeNode* NodeByText(TTreeView& tree, const std::string& text) {
    for (TTreeNode* n : tree.AllNodes())
        if (n->Text() == text) return n;
    throw Error("no node " + text);
}

TEST(AlterDialog, TheChangeScriptFormShowsOneCaptionNodeAndRunsTheWholeListInOrder) {
    AlterFixture fx;
    // The three scripts are run one by one but are not listed in the tree: it has a single node,
    // whose caption is the text passed in. That node has no tick mark, so single scripts can't be
    // left out here.
    const std::vector<std::string> scripts = {"/* skript: 1 */\rBEGIN TRANSACTION", "UPDATE X SET A=1", "SELECT 2"};
    const bool ok = fx.Run([&] { return plgAlterZmenoveSkripty(*fx.host, "Update z verze 000000000001 na verzi 020020210212.", scripts); },
                           [](test::Driver& user, TsqAlterForm&) { user.Click("ButtonProvest"); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fx.label, "Byla detekována změna struktury.");
    EXPECT_EQ(fx.shownTree,
              "PlugVorlenPlanPrace [database] + *\n"
              "  Update z verze 000000000001 na verzi 020020210212. [table]\n");
    EXPECT_EQ(fx.host->ExecTexts(), scripts);
}

TEST(AlterDialog, TheFormCarriesItsTextsAndLayout) {
    AlterFixture fx;
    fx.Run([&] { return plgAlterChybejiciTabulky(*fx.host, {"QTabA"}, {"CREATE TABLE QTabA(ID INT)"}); },
           [](test::Driver& user, TsqAlterForm& form) {
               EXPECT_EQ(form.Caption(), "Změna struktury databáze");
               EXPECT_EQ(user.Prop("lbZalohaInfo", "Caption"), "Před provedením změn doporučujeme provést zálohu databáze.");
               EXPECT_TRUE(form.lbZalohaInfo->Font().Style.Contains(fsBold));
               EXPECT_EQ(user.Prop("B_Zal", "Caption"), "&Zálohování...");
               EXPECT_EQ(user.Prop("Label3", "Caption"), "Opravdu si přejete provést výše uvedené změny ?");
               EXPECT_TRUE(form.Label3->Font().Style.Contains(fsBold));
               EXPECT_EQ(user.Prop("lbVerze", "Caption"), "2.0.2021.0212 - UNICODE 10.3");
               EXPECT_EQ(user.Prop("ButtonProvest", "Caption"), "Provést");
               EXPECT_TRUE(form.ButtonProvest->Default());
               EXPECT_EQ(user.Prop("ButtonStorno", "Caption"), "Storno");
               EXPECT_TRUE(form.ButtonStorno->Cancel());
               // The modal result closes the form by itself, which is why tests that click this
               // button get false from the entry function.
               EXPECT_EQ(form.ButtonStorno->ModalResult(), mrCancel);
               EXPECT_EQ(form.A->Caption(), "&Ukaž SQL skript...");
               EXPECT_EQ(form.A_UnselAll->Caption(), "Odznač vše");
               EXPECT_EQ(form.A_UnselAll->ShortCut(), ShortCut('D', ssCtrl));
               // Hidden until Alt+C is pressed in a tree that has marks; later tests cover both
               // sides of that rule.
               EXPECT_FALSE(form.A_UnselAll->Visible());
               EXPECT_EQ(form.A_AltC->ShortCut(), ShortCut('C', ssAlt));
               EXPECT_EQ(form.A_AltB->ShortCut(), ShortCut('B', ssAlt));
               EXPECT_EQ(form.Constraints(), (TSizeConstraints{433, 462, 0, 0}));
               EXPECT_EQ(form.ClientWidth(), 450);
               EXPECT_EQ(form.ClientHeight(), 530);
               EXPECT_EQ(form.Position(), poScreenCenter);
               EXPECT_TRUE(form.TreeView1->ReadOnly());
               EXPECT_FALSE(form.TreeView1->ShowRoot());
               EXPECT_EQ(form.TreeView1->StateImages(), nullptr) << "no marks before Alt+C";
               EXPECT_EQ(form.TreeView1->PopupMenu(), form.PopupMenu1);
               EXPECT_TRUE(form.MemoSkript->ReadOnly());
               EXPECT_EQ(form.ProgressBar->Step(), 1);
               EXPECT_TRUE(form.PanelZaloha->Visible());
               EXPECT_FALSE(form.ProgressBar->Visible());
               EXPECT_EQ(form.ImageZmena->Picture(), plgDmGlob()->ImageList32_32.Image(IconsFixture::Idx().iiDBChange));
               // The form is modal, so the script must close it; otherwise the entry function
               // would keep waiting.
               user.Click("ButtonStorno");
           });
}

TEST(AlterDialog, TheMissingTablesFormListsEveryTableAndRunsTheirBatchesInOrder) {
    AlterFixture fx;
    // Table names and batches are independent lists; the tree is built from the names and the run
    // from the batches. The second batch holds several commands separated by carriage returns and
    // must reach the host as one text, so that its transaction stays in one execution.
    const std::vector<std::string> scripts = {
        "CREATE TABLE QTabA(ID INT)",
        "SET XACT_ABORT ON\rBEGIN TRANSACTION\rCREATE TABLE QTabB(ID INT)\rinsert into QTabB (Norma) values (40)\r"
        "COMMIT TRANSACTION\rSET XACT_ABORT OFF"};
    const bool ok = fx.Run([&] { return plgAlterChybejiciTabulky(*fx.host, {"QTabA", "QTabB"}, scripts); },
                           [](test::Driver& user, TsqAlterForm&) { user.Click("ButtonProvest"); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fx.label, "Byla detekována změna struktury.\rUvedené tabulky v databázi chybí.");
    EXPECT_EQ(fx.shownTree,
              "PlugVorlenPlanPrace [database] + *\n"
              "  QTabA [table]\n"
              "  QTabB [table]\n");
    EXPECT_EQ(fx.host->ExecTexts(), scripts);
}

// A reconciliation as the schema engine hands it over.
struct Reconciliation {
    // The changes for the tree, grouped by table and item in the order they were found. The lists
    // here and the run list hold the same six statements, but in different orders, so a test can
    // tell which of them drove the run.
    TsqStromTabulek tables;
    TsqSeznamPolozek routines;
    std::vector<std::string> xsl;
    Reconciliation() {
        tables.Pridej("QTabPlanPrace", "Mnozstvi", "NUMERIC(19,6) NULL -> NUMERIC(19,6) NOT NULL",
                      "ALTER TABLE QTabPlanPrace ALTER COLUMN Mnozstvi NUMERIC(19,6) NOT NULL");
        // The $TRIGGER$ prefix selects the trigger icon and is cut from the caption: the node
        // reads "et_QTabPlanPrace".
        tables.Pridej("QTabPlanPrace", "$TRIGGER$et_QTabPlanPrace", "Trigger je v databázi vypnut",
                      "ALTER TABLE QTabPlanPrace ENABLE TRIGGER et_QTabPlanPrace");
        tables.Pridej("QTabObdobiPlanu", "Poznamka", "Atribut tohoto názvu v tabulce chybí",
                      "ALTER TABLE QTabObdobiPlanu ADD Poznamka NVARCHAR(255) NULL");
        // Added last among the table changes on purpose: as a dropped column it has to move to the
        // front of the tree, together with its table.
        tables.Pridej("QTabObdobiPlanu", "Stary", "Atribut tohoto názvu v tabulce přebývá",
                      "ALTER TABLE QTabObdobiPlanu DROP COLUMN Stary");
        routines.Pridej("DBO.EP_PLAN", "Uložená procedura tohoto názvu v databázi chybí",
                        "CREATE PROCEDURE dbo.ep_Plan AS SELECT 1");
        // The $PRAVA$ prefix sits in the description here, not in the name. It gives the change
        // the lock icon and is removed from the text shown.
        routines.Pridej("DBO.EP_PLAN", "$PRAVA$Nastavení práv k nové uložené proceduře",
                        "GRANT ALL ON DBO.EP_PLAN TO PUBLIC");
        // The order of execution. A cleared mark finds its entry here by the statement text, so
        // the texts must match those in the lists above apart from letter case.
        xsl = {"ALTER TABLE QTabObdobiPlanu DROP COLUMN Stary",
               "ALTER TABLE QTabPlanPrace ALTER COLUMN Mnozstvi NUMERIC(19,6) NOT NULL",
               "ALTER TABLE QTabPlanPrace ENABLE TRIGGER et_QTabPlanPrace",
               "ALTER TABLE QTabObdobiPlanu ADD Poznamka NVARCHAR(255) NULL",
               "CREATE PROCEDURE dbo.ep_Plan AS SELECT 1",
               "GRANT ALL ON DBO.EP_PLAN TO PUBLIC"};
    }
};

TEST(AlterDialog, TheReconciliationTreePutsChangesThatLoseDataFirstAndRunsTheListAsGiven) {
    AlterFixture fx;
    Reconciliation r;
    const bool ok = fx.Run([&] { return plgAlterStruktury(*fx.host, r.tables, r.xsl, r.routines); },
                           [](test::Driver& user, TsqAlterForm&) { user.Click("ButtonProvest"); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fx.label, "Byla detekována změna struktury.");
    // QTabPlanPrace was added first, yet QTabObdobiPlanu leads because it holds the dropped
    // column, and inside it Stary moves ahead of Poznamka. The path to the warning is already
    // expanded, while the other branches start closed. The change from NULL to NOT NULL keeps the
    // plain icon, since the type stays the same.
    EXPECT_EQ(fx.shownTree,
              "PlugVorlenPlanPrace [database] + *\n"
              "  QTabObdobiPlanu [table] +\n"
              "    Stary [attribute] +\n"
              "      Atribut tohoto názvu v tabulce přebývá [warning] {x}\n"
              "    Poznamka [attribute]\n"
              "      Atribut tohoto názvu v tabulce chybí [change] {x}\n"
              "  QTabPlanPrace [table]\n"
              "    Mnozstvi [attribute]\n"
              "      NUMERIC(19,6) NULL -> NUMERIC(19,6) NOT NULL [change] {x}\n"
              "    et_QTabPlanPrace [trigger]\n"
              "      Trigger je v databázi vypnut [change] {x}\n"
              "  DBO.EP_PLAN [proc]\n"
              "    Uložená procedura tohoto názvu v databázi chybí [change] {x}\n"
              "    Nastavení práv k nové uložené proceduře [lock] {x}\n");
    // The run follows the list and not the rearranged tree: here the ALTER COLUMN is second,
    // although it is third among the changes shown.
    EXPECT_EQ(fx.host->ExecTexts(), r.xsl);
}

TEST(AlterDialog, TheRegistrationTreeGroupsItemsUnderTheirSectionsWithTheIconsTheirMarkersSelect) {
    AlterFixture fx;
    TsqSeznamPolozek items;
    // Comes before the first section, so it hangs directly under the root instead of under a
    // heading.
    items.PridejPolozku("Bez skupiny$VLASTNI$");
    // An $INFO$ item opens a section, and the items after it become its children until the next
    // one. Markers are matched without regard to case, as $info$ and $akce$ show, and are stripped
    // from the captions.
    items.PridejPolozku("*** Přehledy ***$INFO$");
    items.PridejPolozku("Období plánu$VIEW$");
    items.PridejPolozku("Akce období$akce$");
    items.PridejPolozku("Vazba$VZTAH$");
    items.PridejPolozku("*** Ostatní ***$info$");
    items.PridejPolozku("Atribut$EXATR$");
    items.PridejPolozku("Pořadí skupin$SOUDEK$");
    items.PridejPolozku("Hlášky$HLASKY$");
    items.PridejPolozku("Vlastní skript$VLASTNI$");
    // An item with no marker gets the procedure icon.
    items.PridejPolozku("dbo.ep_Neco");
    // Two batches against eleven items: the items only describe the registration, and what runs is
    // this list. That is also why the nodes have no marks.
    const std::vector<std::string> batches = {"/* Přehledy */", "/* Období plánu */\rEXEC x"};
    const bool ok = fx.Run([&] { return plgAlterRegistrace(*fx.host, items, batches); },
                           [](test::Driver& user, TsqAlterForm&) { user.Click("ButtonProvest"); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fx.label, "Vytvoření a změna základních přehledů, akcí a vazeb.");
    EXPECT_EQ(fx.shownTree,
              "PlugVorlenPlanPrace [database] + *\n"
              "  Bez skupiny [system]\n"
              "  *** Přehledy *** [info] +\n"
              "    Období plánu [reports]\n"
              "    Akce období [system]\n"
              "    Vazba [system]\n"
              "  *** Ostatní *** [info] +\n"
              "    Atribut [system]\n"
              "    Pořadí skupin [dbext]\n"
              "    Hlášky [text]\n"
              "    Vlastní skript [system]\n"
              "    dbo.ep_Neco [proc]\n");
    EXPECT_EQ(fx.host->ExecTexts(), batches);
}

TEST(AlterDialog, WithoutAltCTheMarksCannotBeClickedAndEveryStatementRuns) {
    AlterFixture fx;
    Reconciliation r;
    const bool ok = fx.Run([&] { return plgAlterStruktury(*fx.host, r.tables, r.xsl, r.routines); },
                           [](test::Driver& user, TsqAlterForm& form) {
                               TTreeNode* node = NodeByText(*form.TreeView1, "Atribut tohoto názvu v tabulce chybí");
                               user.ClickStateIcon(*form.TreeView1, node);
                               // The state is already "checked" before Alt+C, only without images
                               // to draw it. The click must leave it alone, or a statement would
                               // be skipped with nothing visible to the user.
                               EXPECT_EQ(node->StateIndex(), IconsFixture::Idx().iiChecked);
                               user.Key('D', ssCtrl);
                               EXPECT_EQ(node->StateIndex(), IconsFixture::Idx().iiChecked) << "Ctrl+D waits for Alt+C";
                               user.Click("ButtonProvest");
                           });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fx.host->ExecTexts(), r.xsl);
}

TEST(AlterDialog, AfterAltCAClearedMarkSkipsExactlyThatStatement) {
    AlterFixture fx;
    Reconciliation r;
    const bool ok = fx.Run([&] { return plgAlterStruktury(*fx.host, r.tables, r.xsl, r.routines); },
                           [&](test::Driver& user, TsqAlterForm& form) {
                               // Alt+C gives the tree its state images, makes the marks clickable
                               // and opens the closed branches.
                               user.Key('C', ssAlt);
                               EXPECT_EQ(form.TreeView1->StateImages(), &plgDmGlob()->ImageList16_16);
                               EXPECT_TRUE(form.A_UnselAll->Visible());
                               EXPECT_TRUE(form.A_UnselAll->Enabled());
                               // Every change can be seen now.
                               EXPECT_TRUE(NodeByText(*form.TreeView1, "QTabPlanPrace")->Expanded());
                               EXPECT_TRUE(NodeByText(*form.TreeView1, "et_QTabPlanPrace")->Expanded());
                               EXPECT_TRUE(NodeByText(*form.TreeView1, "DBO.EP_PLAN")->Expanded());
                               TTreeNode* node = NodeByText(*form.TreeView1, "Trigger je v databázi vypnut");
                               user.ClickStateIcon(*form.TreeView1, node);
                               EXPECT_EQ(node->StateIndex(), IconsFixture::Idx().iiNotChecked);
                               // Table and item nodes carry no mark; a click on them changes nothing.
                               user.ClickStateIcon(*form.TreeView1, NodeByText(*form.TreeView1, "QTabObdobiPlanu"));
                               user.ClickStateIcon(*form.TreeView1, NodeByText(*form.TreeView1, "Stary"));
                               user.Click("ButtonProvest");
                           });
    EXPECT_TRUE(ok);
    std::vector<std::string> expected = r.xsl;
    // Entry 2, counted from zero, is the ENABLE TRIGGER statement whose mark was cleared. The
    // other five must run in their old order.
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(fx.host->ExecTexts(), expected);
}

// Sets up its own environment because AlterFixture would load the icons. With the checked and
// unchecked indexes both -1, a state index can't tell a cleared mark from a set one, so the run
// has to treat such changes as wanted. Even a click on a mark must not drop a statement.
TEST(AlterDialog, WithoutTheHostsIconsNoChangeLooksClearedAndEveryStatementRuns) {
    test::ProcessStateFixture state;
    test::ServicesFixture env;
    test::HeadlessFixture headless;
    auto host = std::make_shared<test::FakeHelios>();
    plgVytvorDmGlob();  // no icon resources: every index is -1
    Reconciliation r;
    headless.backend.WhenShown("sqAlterForm", [](TCustomForm& f) {
        test::Driver user(f);
        auto& form = dynamic_cast<TsqAlterForm&>(f);
        user.Key('C', ssAlt);
        EXPECT_NE(form.TreeView1->StateImages(), nullptr);
        user.ClickStateIcon(*form.TreeView1, NodeByText(*form.TreeView1, "Trigger je v databázi vypnut"));
        user.Click("ButtonProvest");
    });
    EXPECT_TRUE(plgAlterStruktury(*host, r.tables, r.xsl, r.routines));
    EXPECT_EQ(host->ExecTexts(), r.xsl);
}

TEST(AlterDialog, ClickingAMarkTwiceKeepsTheStatementAndCtrlDClearsEveryMark) {
    AlterFixture fx;
    Reconciliation r;
    // This entry has no node and hence no mark, so clearing every mark can't remove it. It is the
    // one statement left at the end.
    r.xsl.insert(r.xsl.begin(), "/* not shown in the tree */");
    fx.Run([&] { return plgAlterStruktury(*fx.host, r.tables, r.xsl, r.routines); },
           [&](test::Driver& user, TsqAlterForm& form) {
               user.Key('C', ssAlt);
               TTreeNode* node = NodeByText(*form.TreeView1, "Trigger je v databázi vypnut");
               user.ClickStateIcon(*form.TreeView1, node);
               // The first click clears the mark and the second sets it again, which shows that
               // clicks toggle.
               user.ClickStateIcon(*form.TreeView1, node);
               EXPECT_EQ(node->StateIndex(), IconsFixture::Idx().iiChecked);
               user.Key('D', ssCtrl);
               // Table and item nodes have a negative state index and are passed over; those with
               // a mark must all be cleared.
               for (TTreeNode* n : form.TreeView1->AllNodes())
                   if (n->StateIndex() >= 0) {
                       EXPECT_EQ(n->StateIndex(), IconsFixture::Idx().iiNotChecked) << n->Text();
                   }
               user.Click("ButtonProvest");
           });
    EXPECT_EQ(fx.host->ExecTexts(), std::vector<std::string>{"/* not shown in the tree */"});
}

TEST(AlterDialog, AClearedMarkRemovesOneOccurrenceOfAStatementListedTwiceIgnoringCase) {
    AlterFixture fx;
    TsqStromTabulek tables;
    tables.Pridej("QTabA", "IX__QTabA__X", "Index v databázi chybí", "CREATE INDEX X ON QTabA (X)");
    tables.Pridej("QTabA", "IX__QTabA__Y", "Index v databázi chybí", "create index x on QTabA (x)");
    // The two equal statements are kept apart by another one and differ in case, so the result
    // shows which of them was removed.
    const std::vector<std::string> xsl = {"CREATE INDEX X ON QTabA (X)", "SELECT 1", "create index x on QTabA (x)"};
    fx.Run([&] { return plgAlterStruktury(*fx.host, tables, xsl, {}); },
           [&](test::Driver& user, TsqAlterForm& form) {
               user.Key('C', ssAlt);
               // The mark of the second change removes the first equal entry.
               user.ClickStateIcon(*form.TreeView1, form.TreeView1->AllNodes().back());
               user.Click("ButtonProvest");
           });
    // The last node holds the lower-case text, but the search ignores case and stops at entry 0,
    // the upper-case one. One clearing removes one entry, so the second copy still runs.
    EXPECT_EQ(fx.host->ExecTexts(), (std::vector<std::string>{"SELECT 1", "create index x on QTabA (x)"}));
}

TEST(AlterDialog, AltCWithoutAnyMarkKeepsTheUnselectActionHidden) {
    AlterFixture fx;
    fx.Run([&] { return plgAlterChybejiciTabulky(*fx.host, {"QTabA"}, {"CREATE TABLE QTabA(ID INT)"}); },
           [](test::Driver& user, TsqAlterForm& form) {
               user.Key('C', ssAlt);
               // The images are attached even though no node has a mark; the visibility of the
               // unselect action depends on the marks alone.
               EXPECT_EQ(form.TreeView1->StateImages(), &plgDmGlob()->ImageList16_16);
               EXPECT_FALSE(form.A_UnselAll->Visible());
               user.Key('B', ssAlt);
               user.Click("ButtonProvest");
           });
    EXPECT_EQ(fx.host->ExecTexts(), std::vector<std::string>{"CREATE TABLE QTabA(ID INT)"});
}

TEST(AlterDialog, AFailingThirdStatementLeavesTheFirstTwoRunAndTheDialogOpenForCancel) {
    AlterFixture fx;
    const std::vector<std::string> xsl = {"S1", "S2", "S3", "S4"};
    TsqStromTabulek tables;
    for (const std::string& s : xsl) tables.Pridej("QTabA", s, "popis " + s, s);
    // The first function selects the statements and the second is their effect. Throwing from it
    // imitates a server error on S3.
    fx.host->OnExec([](const std::string& s) { return s == "S3"; },
                    [](const std::string&) { throw Error("Invalid column name 'X'."); });
    const bool ok = fx.Run([&] { return plgAlterStruktury(*fx.host, tables, xsl, {}); },
                           [&](test::Driver& user, TsqAlterForm& form) {
                               user.Click("ButtonProvest");
                               EXPECT_TRUE(form.Showing());
                               EXPECT_FALSE(form.Bezi());
                               // Stays disabled after a failure, because a second run would start
                               // with statements that have already taken effect. Cancel and the
                               // tree become usable again.
                               EXPECT_FALSE(form.ButtonProvest->Enabled());
                               EXPECT_TRUE(form.ButtonStorno->Enabled());
                               EXPECT_TRUE(form.TreeView1->Enabled());
                               EXPECT_EQ(form.MemoSkript->Text(), "S3") << "the failing statement stays in view";
                               EXPECT_EQ(fx.host->Errors, std::vector<std::string>{"Invalid column name 'X'."});
                               // The run button cannot be pressed again, not even by Enter.
                               user.Key(vkReturn);
                               user.Click("ButtonStorno");
                           });
    EXPECT_FALSE(ok);
    // The host records a text before its effect throws, so S3 is listed. S4 was not reached.
    EXPECT_EQ(fx.host->ExecTexts(), (std::vector<std::string>{"S1", "S2", "S3"}));
}

TEST(AlterDialog, TheRunShowsProgressAndTheStatementAndRefusesToClose) {
    AlterFixture fx;
    const std::vector<std::string> xsl = {"S1", "S2a\rS2b", "S3"};
    std::vector<std::string> seen;
    // Set by the user script before it presses the run button; the host callback dereferences it
    // during the run, so this order is required.
    TsqAlterForm* shown = nullptr;
    fx.host->OnExec([](const std::string&) { return true; }, [&](const std::string& s) {
        // Samples the form from inside each execution, the one moment when the running state can
        // be seen. The backup panel has given way to the progress bar, and the tree and the cancel
        // button are disabled.
        seen.push_back(Format("%s %d/%d memo=%s panel=%d bar=%d tree=%d storno=%d", {s, shown->ProgressBar->Position(),
                                                                             shown->ProgressBar->Max(),
                                                                             shown->MemoSkript->Text(),
                                                                             int(shown->PanelZaloha->Visible()),
                                                                             int(shown->ProgressBar->Visible()),
                                                                             int(shown->TreeView1->Enabled()),
                                                                             int(shown->ButtonStorno->Enabled())}));
        // The close box while running is refused.
        test::Driver(*shown).CloseBox();
        // Closing in the middle would leave the run loop working on a form that is gone, so the
        // request must have no effect.
        EXPECT_TRUE(shown->Showing());
    });
    const bool ok = fx.Run([&] { return plgAlterChybejiciTabulky(*fx.host, {"A"}, xsl); },
                           [&](test::Driver& user, TsqAlterForm& form) {
                               shown = &form;
                               user.Click("ButtonProvest");
                               // The memo is emptied after a successful run, unlike after a
                               // failure, where the failing statement stays.
                               EXPECT_EQ(form.MemoSkript->Text(), "");
                           });
    EXPECT_TRUE(ok);
    // The bar moves before the statement is executed, so the first one already sees 1/3. The memo
    // turns a lone carriage return into a full line break, while the host receives the text
    // unchanged.
    EXPECT_EQ(seen, (std::vector<std::string>{"S1 1/3 memo=S1 panel=0 bar=1 tree=0 storno=0",
                                              "S2a\rS2b 2/3 memo=S2a\r\nS2b panel=0 bar=1 tree=0 storno=0",
                                              "S3 3/3 memo=S3 panel=0 bar=1 tree=0 storno=0"}));
}

TEST(AlterDialog, AnInformationEntryWithoutAStatementRunsAsNothing) {
    AlterFixture fx;
    TsqStromTabulek tables;
    // A change that can only be reported: its statement is empty, and the run list holds an empty
    // entry for it.
    tables.Pridej("??????", "CK__Ztraceny", "Omezení tohoto názvu v databázi přebývá", "");
    tables.Pridej("QTabA", "X", "Atribut tohoto názvu v tabulce chybí", "ALTER TABLE QTabA ADD X INT NULL");
    TsqAlterForm* shown = nullptr;
    std::vector<int> positions;
    fx.host->OnExec([](const std::string&) { return true; },
                    [&](const std::string&) { positions.push_back(shown->ProgressBar->Position()); });
    const bool ok = fx.Run([&] { return plgAlterStruktury(*fx.host, tables, {"", "ALTER TABLE QTabA ADD X INT NULL"}, {}); },
                           [&](test::Driver& user, TsqAlterForm& form) {
                               shown = &form;
                               user.Click("ButtonProvest");
                           });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fx.host->ExecTexts(), std::vector<std::string>{"ALTER TABLE QTabA ADD X INT NULL"});
    // The callback isn't called for the empty entry, so there is a single sample. It is 2 because
    // the skipped entry moved the bar from 0 to 1.
    EXPECT_EQ(positions, std::vector<int>{2}) << "the entry still counts as a step of the bar";
}

TEST(AlterDialog, AnAbortRequestDuringTheRunClosesWithCancelBeforeTheNextStatement) {
    AlterFixture fx;
    TsqAlterForm* shown = nullptr;
    // The request comes while S1 is executing. S1 is not interrupted; the check takes place before
    // S2, and the dialog then closes without any click.
    fx.host->OnExec([](const std::string& s) { return s == "S1"; }, [&](const std::string&) { shown->PrerusBeh(); });
    const bool ok = fx.Run([&] { return plgAlterChybejiciTabulky(*fx.host, {"A"}, {"S1", "S2"}); },
                           [&](test::Driver& user, TsqAlterForm& form) {
                               shown = &form;
                               user.Click("ButtonProvest");
                           });
    EXPECT_FALSE(ok);
    EXPECT_EQ(fx.host->ExecTexts(), std::vector<std::string>{"S1"});
}

TEST(AlterDialog, CancelBeforeTheRunRunsNothing) {
    AlterFixture fx;
    Reconciliation r;
    // Before the run the close box works like the cancel button, in contrast to the refusal while
    // statements are running.
    EXPECT_FALSE(fx.Run([&] { return plgAlterStruktury(*fx.host, r.tables, r.xsl, r.routines); },
                        [](test::Driver& user, TsqAlterForm&) { user.CloseBox(); }));
    EXPECT_TRUE(fx.host->ExecTexts().empty());
}

TEST(AlterDialog, ShowSqlShowsTheSelectedChangesStatementAndIsOffElsewhere) {
    AlterFixture fx;
    Reconciliation r;
    fx.Run([&] { return plgAlterStruktury(*fx.host, r.tables, r.xsl, r.routines); },
           [&](test::Driver& user, TsqAlterForm& form) {
               // A table node, like the root below, stands for no single statement, so the action
               // is disabled there. It becomes available on a change node, which has exactly one
               // statement to show.
               user.SelectNode(*form.TreeView1, NodeByText(*form.TreeView1, "QTabPlanPrace"));
               EXPECT_FALSE(form.A->Enabled());
               user.SelectNode(*form.TreeView1, form.TreeView1->GetFirstNode());
               EXPECT_FALSE(form.A->Enabled());
               user.SelectNode(*form.TreeView1, NodeByText(*form.TreeView1, "Trigger je v databázi vypnut"));
               EXPECT_TRUE(form.A->Enabled());
               // The choice must be queued before Popup is called, since the backend answers the
               // menu from this list.
               fx.headless.backend.PopupChoices.push_back("MenuUkazSQL");
               form.PopupMenu1->Popup(0, 0);
               user.Click("ButtonStorno");
           });
    // The statement is shown with a line break added at its end.
    EXPECT_EQ(fx.host->Messages, std::vector<std::string>{"ALTER TABLE QTabPlanPrace ENABLE TRIGGER et_QTabPlanPrace\r\n"});
}

TEST(AlterDialog, TheBackupButtonOpensTheHostsBackupsOfTheConnectedDatabase) {
    AlterFixture fx;
    // The apostrophe in the database name is deliberate. The name goes into a quoted filter, so
    // Helios'001 must come out as N'Helios''001'; without the doubling, the literal would end
    // early.
    fx.host->OnQuery("SELECT DB_NAME()", test::FakeTable::Scalar(Variant("Helios'001")));
    fx.Run([&] { return plgAlterChybejiciTabulky(*fx.host, {"A"}, {"S1"}); },
           [](test::Driver& user, TsqAlterForm&) {
               user.Click("B_Zal");
               user.Click("ButtonStorno");
           });
    EXPECT_EQ(fx.host->FilteredBrowses,
              (std::vector<std::pair<int, std::string>>{{138, "#TabZalohy.database_name=N'Helios''001'"}}));
}

TEST(AlterDialog, SilentModeRunsAndClosesWithoutInput) {
    AlterFixture fx;
    plgNastavTichouInstalaci(true);
    Reconciliation r;
    // Called directly and not through Run: no user script is registered, so the dialog must start
    // and close on its own. Both calls share one host, whose record therefore holds the six
    // statements followed by SKRIPT.
    EXPECT_TRUE(plgAlterStruktury(*fx.host, r.tables, r.xsl, r.routines));
    EXPECT_TRUE(plgAlterZmenoveSkripty(*fx.host, "Update", {"SKRIPT"}));
    std::vector<std::string> expected = r.xsl;
    expected.push_back("SKRIPT");
    EXPECT_EQ(fx.host->ExecTexts(), expected);
    EXPECT_EQ(fx.headless.backend.PendingScripts(), 0);
}

TEST(AlterDialog, TheInstallationCodesRunEveryFormButTheChangeScriptFormByItself) {
    // The two codes differ in case and in what follows the first four letters, so neither may
    // matter for the match.
    for (const char* code : {"ASDT0001", "asde-42"}) {
        // A new fixture for each code, so the counts of executed statements start from zero.
        AlterFixture fx;
        fx.host->InstallationCode = code;
        EXPECT_TRUE(plgAlterChybejiciTabulky(*fx.host, {"A"}, {"CREATE TABLE A(ID INT)"})) << code;
        EXPECT_TRUE(plgAlterRegistrace(*fx.host, {}, {"/* reg */"})) << code;
        bool waited = false;
        const bool ok = fx.Run([&] { return plgAlterZmenoveSkripty(*fx.host, "Update", {"SKRIPT"}); },
                               [&](test::Driver& user, TsqAlterForm&) {
                                   // Evaluated when the third form appears. Two recorded
                                   // statements mean that the earlier forms ran by themselves and
                                   // that this one has not started its script.
                                   waited = fx.host->ExecTexts().size() == 2;
                                   user.Click("ButtonStorno");
                               });
        EXPECT_TRUE(waited) << code;
        EXPECT_FALSE(ok) << code;
        EXPECT_EQ(fx.host->ExecTexts(), (std::vector<std::string>{"CREATE TABLE A(ID INT)", "/* reg */"})) << code;
    }
}

TEST(AlterDialog, OtherInstallationCodesWaitForTheUser) {
    AlterFixture fx;
    // Differs from the accepted ASDT0001 in the fourth letter only, so a match on "ASD" alone
    // would be too wide.
    fx.host->InstallationCode = "ASDX0001";
    const bool ok = fx.Run([&] { return plgAlterChybejiciTabulky(*fx.host, {"A"}, {"S"}); },
                           [&](test::Driver& user, TsqAlterForm&) {
                               EXPECT_TRUE(fx.host->ExecTexts().empty());
                               user.Click("ButtonStorno");
                           });
    EXPECT_FALSE(ok);
}

TEST(AlterDataLoss, AChangeScriptThatDropsSomethingMarksTheScriptNode) {
    AlterFixture fx;
    plgNastavTichouInstalaci(true);
    std::string tree;
    // The tree is read while the dialog is open: through the first statement's effect.
    fx.host->OnExec([](const std::string&) { return true; }, [&](const std::string&) {
        // Read once, at the first statement. In silent mode no user script receives the form, so
        // it is looked up among the open forms of the screen.
        if (tree.empty())
            for (TCustomForm* f : Screen().Forms())
                if (auto* form = dynamic_cast<TsqAlterForm*>(f)) tree = fx.Tree(*form->TreeView1);
    });
    // The drop stands between two other commands of one script and is still found. It changes the
    // icon of the script node from table to warning.
    EXPECT_TRUE(plgAlterZmenoveSkripty(*fx.host, "Update", {"BEGIN TRANSACTION\rALTER TABLE QTabA DROP COLUMN X\rCOMMIT"}));
    EXPECT_EQ(tree,
              "PlugVorlenPlanPrace [database] + *\n"
              "  Update [warning]\n");
}

TEST(AlterInput, TablesItemsAndRoutinesAreFoundIgnoringCaseAndChangesAlwaysAppended) {
    TsqStromTabulek t;
    // The first spelling is kept as the name. The next call differs only in case, so it lands in
    // the same table and item and adds a second, identical change; equal changes are not merged.
    t.Pridej("QTabA", "Col", "d1", "s1");
    t.Pridej("qtaba", "COL", "d1", "s1");
    t.Pridej("QTABA", "Other", "d2", "s2");
    t.Pridej("QTabB", "X", "d3", "s3");
    // Finds QTabB despite the case and leaves its item in place, so this adds no fourth table.
    // QTabC is new and starts empty.
    t.PridejTabulku("qtabb");
    t.PridejTabulku("QTabC");
    // An assertion that stops the test, because the checks below index into the vector and would
    // read past its end if tables were missing.
    ASSERT_EQ(t.Tabulky.size(), 3u);
    EXPECT_EQ(t.Tabulky[0].Nazev, "QTabA");
    ASSERT_EQ(t.Tabulky[0].Polozky.size(), 2u);
    EXPECT_EQ(t.Tabulky[0].Polozky[0].Zmeny, (std::vector<TsqZmena>{{"d1", "s1"}, {"d1", "s1"}}));
    EXPECT_EQ(t.Tabulky[1].Polozky.size(), 1u);
    EXPECT_TRUE(t.Tabulky[2].Polozky.empty());

    TsqSeznamPolozek r;
    r.Pridej("DBO.P", "a", "x");
    r.Pridej("dbo.p", "b", "y");
    // Unlike Pridej, PridejPolozku appends without looking for an equal name. The two identical
    // headings stay separate, which with DBO.P makes three entries.
    r.PridejPolozku("*** S ***$INFO$");
    r.PridejPolozku("*** S ***$INFO$");
    ASSERT_EQ(r.Polozky.size(), 3u);
    EXPECT_EQ(r.Polozky[0].Zmeny, (std::vector<TsqZmena>{{"a", "x"}, {"b", "y"}}));
}

}  // namespace
