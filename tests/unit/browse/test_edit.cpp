// The editor base: closing with and without the save question, sheets and
// accelerators, labels from the column definitions, the descendant contract,
// the focus guard before OK and the stored window size.

#include "tests/support/AkcePomoc.h"
#include "tests/support/FakeIconResources.h"
#include "ui/plgDmGlob.h"

#include <algorithm>

namespace plg::test {
namespace {

// The key is already a quoted N'' literal, so the expected statements below splice it in as it
// stands. It joins the editor's name with a suffix, here 0; with browse number 100123 the suffix
// becomes the view name instead.
const std::string kKlic = "N'TfrmTestEditor0'";
// Compared as whole text, with \r between the lines, so a changed space or line end in the
// editor's statement breaks the match. It is built from kKlic at start-up and therefore has to be
// defined after it.
const std::string kVelikost =
    "SELECT FormLeft,FormTop,FormWidth,FormHeight,Maximized\rFROM TabVelikostEditOkna\r"
    "WHERE LoginName = SUSER_SNAME() AND FormIdent = " + kKlic;

// Labels for the accelerator rules, in component order.
class TfrmPopisky : public TfrmTestEditor {
public:
    PLG_CLASSNAME(TfrmPopisky)
    TfrmPopisky(ui::TComponent* o, const HeliosPtr& h, TplgAkcePrehledu& a, ui::TDataSource& d)
        : TfrmTestEditor(o, h, a, d) {
        // Each caption covers one rule: a plain word, one whose first letter is already taken, one
        // with its own &, one starting with accented letters, one with its own colon, one that
        // wants no colon and one that focuses nothing.
        for (const char* caption : {"Norma", "Název", "Po&známka", "Číslo", "Konec:", "Bez dvojtečky", "Volný"}) {
            auto* l = new ui::TLabel(this);
            l->SetParent(TabSheetEdit1);
            l->Caption = caption;
            // Without a FocusControl the label is expected to stay untouched: Volný gets neither
            // an accelerator nor a colon.
            if (std::string(caption) != "Volný") l->FocusControl = EditNorma;
            Popisky.push_back(l);
        }
        // Tag 1 suppresses the colon but not the accelerator, so the expected text is &Bez
        // dvojtečky.
        Popisky[5]->Tag = 1;
        // The sheet is added in the constructor so that it exists when the base numbers the
        // sheets; its caption is later expected as "2 - Další".
        TabSheet2 = new ui::TTabSheet(this);
        TabSheet2->Caption = "Další";
        TabSheet2->SetPageControl(PageControlEdit);
    }
    std::vector<ui::TLabel*> Popisky;
    ui::TTabSheet* TabSheet2;

protected:
    // Calls the editor base directly and passes over TfrmTestEditor's own FormCreate. The
    // inherited call is still made, so no contract error arises.
    void FormCreate() override { TfrmPlgEditor::FormCreate(); }  // captions as designed
};

// A descendant that forgets the inherited call in one of the hooks.
class TfrmBezInherited : public TfrmTestEditor {
public:
    PLG_CLASSNAME(TfrmBezInherited)
    TfrmBezInherited(ui::TComponent* o, const HeliosPtr& h, TplgAkcePrehledu& a, ui::TDataSource& d)
        : TfrmTestEditor(o, h, a, d) {}
    // Static because FormCreate already reads it while the form is being created, before a test
    // holds the object. It must be set before Vytvor or Ukaz, and it keeps its value from one test
    // to the next.
    static inline std::string Zapomenuto;
    static inline bool ValidacePlati = true;
    void OpenAllQueries() override {
        if (Zapomenuto != "OpenAllQueries") TfrmPlgEditor::OpenAllQueries();
    }
    void CloseAllQueries() override {
        if (Zapomenuto != "CloseAllQueries") TfrmPlgEditor::CloseAllQueries();
    }
    // The inherited result is dropped on purpose: the call only fulfils the contract, and
    // ValidacePlati alone decides whether OK may go on.
    bool Validace() override {
        if (Zapomenuto != "Validace") TfrmPlgEditor::Validace();
        return ValidacePlati;
    }
    // When the call is forgotten the hook still answers true, so the skipped inherited call is the
    // only thing wrong with it.
    bool ValidaceCancel() override { return Zapomenuto == "ValidaceCancel" ? true : TfrmPlgEditor::ValidaceCancel(); }

protected:
    // Forgetting here skips both levels, TfrmTestEditor's FormCreate and the base's.
    void FormCreate() override {
        if (Zapomenuto != "FormCreate") TfrmTestEditor::FormCreate();
    }
    void FormDestroy() override {
        if (Zapomenuto != "FormDestroy") TfrmPlgEditor::FormDestroy();
    }
};

class Editor : public AkceTest {
protected:
    // Members are destroyed in reverse order, so the data source goes before the query it points
    // to, and the query before the module.
    std::unique_ptr<TplgAkcePrehledu> modul;
    std::unique_ptr<TplgQuery> q;
    ui::TDataSource ds{nullptr};

    void SetUp() override {
        AkceTest::SetUp();
        Priprav();
    }

    // A fresh host and the record 5 loaded for editing, as the module hands it over.
    void Priprav() {
        // Tests that loop over cases call this again for each round: a new host starts with empty
        // logs and without registered answers, so an OnQuery set earlier is lost and has to come
        // after this call.
        h = std::make_shared<FakeHelios>();
        ZamekVolny(*h);
        h->BrowseSystemName = "hvw_Test";
        h->HostTexts = {{11820, "Původní velikost"}, {8921, "Akce"}};
        // Detached first, because assigning q below destroys the old query and the data source
        // would be left pointing at it.
        ds.DataSet = nullptr;
        modul = Modul();
        q = plgVytvorPametovyDataSet(Tabulka());
        Zaznam(Variant::Null());
        // The editor takes its mode from the Tag; a test that needs a new record overwrites it
        // before creating the form.
        q->Tag = kRezimEditace;
        q->NactiZaznam(*h, "QTabTest", "5");
        // An empty handler takes the place of any BeforePost the query had, so a post here depends
        // on nothing but the editor.
        q->BeforePost = [](TplgQuery&) {};
        // Loading must not count as a change, otherwise Storno on an untouched record would ask
        // whether to save.
        q->SetModified(false);
        ds.DataSet = q.get();
        // Cleared last, so the log holds only what the editor itself sends and tests can compare
        // it whole.
        h->SqlLog.clear();
    }

    template <class T = TfrmTestEditor>
    std::unique_ptr<T> Vytvor() {
        return ui::Create<T>(nullptr, h, *modul, ds);
    }

    // Shows the editor with the script as its user; answers the modal result.
    template <class T = TfrmTestEditor>
    int Ukaz(std::type_identity_t<std::function<void(T&)>> uzivatel) {
        auto e = Vytvor<T>();
        // Registered before ShowModal, which returns only once the form has closed; the script
        // therefore has to close it, usually by a click on OK or Storno. The cast to a reference
        // throws if the shown form is not a T.
        headless.WhenShown(e->ClassName(), [&](ui::TCustomForm& f) { uzivatel(dynamic_cast<T&>(f)); });
        const int vysledek = e->ShowModal();
        // Called while the object is still whole: a virtual call from a base destructor would no
        // longer reach a descendant's FormDestroy. The window size is also written during this
        // call.
        e->BeforeDestruction();
        return vysledek;
    }
};

TEST_F(Editor, OnlyARecordThatIsNotNewAsksTheBrowsesCursor) {
    h->BrowseRows = FakeTable({{1}, {2}, {3}});
    const auto dotazy = [&] { return std::count(h->Calls.begin(), h->Calls.end(), "GetBrowseQuery"); };
    {
        auto e = Vytvor();
        EXPECT_EQ(dotazy(), 1);
        EXPECT_TRUE(e->A_Next->Enabled());
        e->BeforeDestruction();
    }
    // Drops the first editor's call, so the zero below speaks for the new record alone.
    h->Calls.clear();
    q->Tag = kRezimNovaVeta;
    auto e = Vytvor();
    EXPECT_EQ(dotazy(), 0);
    EXPECT_FALSE(e->A_Prior->Enabled());
    EXPECT_FALSE(e->A_Next->Enabled());
    e->BeforeDestruction();
}

TEST_F(Editor, CancelOfAnUnchangedRecordClosesWithoutAQuestion) {
    EXPECT_EQ(Ukaz([this](TfrmTestEditor& e) { Klikni(headless, *e.ButtonStorno); }), ui::mrCancel);
    EXPECT_TRUE(h->YesNoCancelQuestions.empty());
    EXPECT_EQ(q->State(), ui::TDataSetState::dsBrowse);
}

TEST_F(Editor, CancelOfAChangedRecordAsksWhetherToSave) {
    struct Case {
        int odpoved;
        int vysledek;
        const char* nazev;
    };
    // Answer 6 saves, so even a click on Storno ends with mrOk and Beta stays. Answer 7 discards,
    // which gives mrCancel and brings Alfa back.
    for (const Case c : {Case{6, ui::mrOk, "Beta"}, Case{7, ui::mrCancel, "Alfa"}}) {
        SCOPED_TRACE(c.odpoved);
        Priprav();
        h->YesNoCancelAnswers = {c.odpoved};
        EXPECT_EQ(Ukaz([this](TfrmTestEditor& e) {
                      Napis(*e.EditNazev, "Beta");
                      Klikni(headless, *e.ButtonStorno);
                  }),
                  c.vysledek);
        EXPECT_EQ(h->YesNoCancelQuestions, std::vector<std::string>{"Uložit změny ?"});
        EXPECT_EQ(q->PoleDleJmena("Nazev").Value(), Variant(c.nazev));
        EXPECT_EQ(q->State(), ui::TDataSetState::dsBrowse);
    }
}

TEST_F(Editor, AnsweringCancelKeepsTheFormOpenWithTheChange) {
    // Answers are used up in order: 2 keeps the form open after the first click, 7 discards the
    // change after the second and lets the modal loop end.
    h->YesNoCancelAnswers = {2, 7};
    EXPECT_EQ(Ukaz([this](TfrmTestEditor& e) {
                  Napis(*e.EditNazev, "Beta");
                  Klikni(headless, *e.ButtonStorno);
                  EXPECT_TRUE(e.Showing());
                  // The result has to be back at mrNone, since any other value would end the modal
                  // loop.
                  EXPECT_EQ(e.ModalResult(), ui::mrNone);
                  EXPECT_EQ(e.EditNazev->Text(), "Beta");
                  EXPECT_EQ(q->State(), ui::TDataSetState::dsEdit);
                  Klikni(headless, *e.ButtonStorno);
              }),
              ui::mrCancel);
    EXPECT_EQ(h->YesNoCancelQuestions.size(), 2u);
    EXPECT_EQ(q->PoleDleJmena("Nazev").Value(), Variant("Alfa"));
}

TEST_F(Editor, AFailedValidationKeepsTheFormOpen) {
    TfrmBezInherited::Zapomenuto.clear();
    TfrmBezInherited::ValidacePlati = false;
    EXPECT_EQ(Ukaz<TfrmBezInherited>([this](TfrmBezInherited& e) {
                  Klikni(headless, *e.ButtonOK);
                  EXPECT_TRUE(e.Showing());
                  EXPECT_EQ(q->State(), ui::TDataSetState::dsEdit);
                  // The verdict changes between two clicks on the same form: the first OK must
                  // leave the record in edit, the second posts it.
                  TfrmBezInherited::ValidacePlati = true;
                  Klikni(headless, *e.ButtonOK);
              }),
              ui::mrOk);
    EXPECT_EQ(q->State(), ui::TDataSetState::dsBrowse);
    // A false result alone produces no message from the base; telling the user why is left to the
    // descendant.
    EXPECT_TRUE(h->Errors.empty());
}

TEST_F(Editor, ADescendantThatSkipsTheInheritedCallIsReported) {
    // Whole messages are listed because the Czech preposition varies between v and ve, so the text
    // cannot be put together from the hook's name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"FormCreate", "plgEdit - Není voláno inherited ve FormCreate!"},
        {"OpenAllQueries", "plgEdit - Není voláno inherited v OpenAllQueries!"},
        {"CloseAllQueries", "plgEdit - Není voláno inherited v CloseAllQueries!"},
        {"Validace", "plgEdit - Není voláno inherited ve Validace!"},
        {"ValidaceCancel", "plgEdit - Není voláno inherited ve ValidaceCancel!"},
        {"FormDestroy", "plgEdit - Není voláno inherited ve FormDestroy!"},
    };
    for (const auto& [hook, chyba] : cases) {
        SCOPED_TRACE(hook);
        TfrmBezInherited::Zapomenuto = hook;
        TfrmBezInherited::ValidacePlati = true;
        Priprav();
        // The init-capture copies hook, a structured binding, into the lambda. Only ValidaceCancel
        // lies on the Storno path; the other hooks are all passed on the way through OK and
        // closing.
        Ukaz<TfrmBezInherited>([&, hook = hook](TfrmBezInherited& e) {
            Klikni(headless, hook == "ValidaceCancel" ? *e.ButtonStorno : *e.ButtonOK);
        });
        // Equality with a one-element list also proves that the hooks which did call inherited
        // reported nothing.
        EXPECT_EQ(h->Errors, std::vector<std::string>{chyba});
    }
    // The static outlives this test, so a leftover hook name would make a later one report an
    // error.
    TfrmBezInherited::Zapomenuto.clear();
}

TEST_F(Editor, AltDigitSwitchesToAVisibleSheetOnly) {
    Ukaz<TfrmPopisky>([this](TfrmPopisky& e) {
        ASSERT_EQ(e.PageControlEdit->PageCount(), 2);
        // The designed caption is empty, so only the number and the dash remain.
        EXPECT_EQ(e.TabSheetEdit1->Caption(), "1 - ");
        EXPECT_EQ(e.TabSheet2->Caption(), "2 - Další");
        EXPECT_EQ(e.PageControlEdit->ActivePage(), e.TabSheetEdit1);
        int zmeny = 0;
        e.PageControlEdit->OnChange = [&](ui::TObject*) { ++zmeny; };
        // The key is set again before each call, so the result does not depend on whether the
        // handler clears it.
        uint16_t klavesa = '2';
        EXPECT_TRUE(e.KeyDownMessage(klavesa, ui::ssAlt));
        EXPECT_EQ(e.PageControlEdit->ActivePage(), e.TabSheet2);
        EXPECT_EQ(zmeny, 1);
        // There is no third sheet: the active page stays and OnChange must not fire, so the count
        // remains 1.
        klavesa = '3';
        e.KeyDownMessage(klavesa, ui::ssAlt);
        EXPECT_EQ(e.PageControlEdit->ActivePage(), e.TabSheet2);
        EXPECT_EQ(zmeny, 1);
        klavesa = '1';
        e.KeyDownMessage(klavesa, ui::ssAlt);
        EXPECT_EQ(e.PageControlEdit->ActivePage(), e.TabSheetEdit1);
        // A hidden sheet keeps its place in the page control, but its digit must no longer
        // activate it.
        e.TabSheet2->TabVisible = false;
        klavesa = '2';
        e.KeyDownMessage(klavesa, ui::ssAlt);
        EXPECT_EQ(e.PageControlEdit->ActivePage(), e.TabSheetEdit1);
        Klikni(headless, *e.ButtonStorno);
    });
}

TEST_F(Editor, LabelsGetTheNextFreeAcceleratorAndAColon) {
    auto e = Vytvor<TfrmPopisky>();
    std::vector<std::string> popisky;
    for (ui::TLabel* l : e->Popisky) popisky.push_back(l->Caption());
    // Norma takes N. In Název the N is taken and á is passed over, which leaves z. Poznámka keeps
    // its designed z although Název now has it too. Číslo skips Č and í and gets s, Konec keeps
    // its single colon.
    EXPECT_EQ(popisky, (std::vector<std::string>{"&Norma:", "Ná&zev:", "Po&známka:", "Čí&slo:", "&Konec:",
                                                 "&Bez dvojtečky", "Volný"}));
}

TEST_F(Editor, BindingTakesCaptionHintAndFieldFromTheColumn) {
    auto e = Vytvor();
    EXPECT_EQ(e->LabelNazev->Caption(), "&Název:");
    EXPECT_EQ(e->LabelNazev->FocusControl(), e->EditNazev);
    EXPECT_EQ(e->EditNazev->DataField(), "Nazev");
    EXPECT_EQ(e->EditNazev->DataSource(), &ds);
    EXPECT_EQ(e->EditNazev->Hint(), "Název záznamu");
    EXPECT_TRUE(e->EditNazev->ShowHint());
    // The Norma column brings no hint, so hints stay switched off for its edit.
    EXPECT_FALSE(e->EditNorma->ShowHint());
    EXPECT_EQ(e->EditNazev->Field(), &q->PoleDleJmena("Nazev"));

    ui::TLabel popisek(nullptr);
    ui::TDBEdit edit(nullptr);
    // The last argument picks another caption of the column, here the short Náz. No accelerator or
    // colon is added, so those do not come from this call.
    e->SetLabelAndDBEdit(&popisek, &edit, "Nazev", {}, 2);
    EXPECT_EQ(popisek.Caption(), "Náz.");
    e->SetLabelAndDBEdit(&popisek, &edit, "Neni");
    EXPECT_EQ(popisek.Caption(), "???");
    EXPECT_EQ(edit.DataField(), "Neni");
}

TEST_F(Editor, ButtonsAndCaptionsOfTheBase) {
    auto e = Vytvor();
    EXPECT_EQ(e->ButtonOK->Caption(), "OK");
    EXPECT_EQ(e->ButtonStorno->Caption(), "Storno");
    // This text and the one for tbAkce come from the host's numbered texts set in Priprav, 11820
    // and 8921.
    EXPECT_EQ(e->miOriginalniVelikost->Caption(), "Původní velikost");
    EXPECT_EQ(e->tbAkce->Caption(), "Akce");
    // A maximum of 0 means no limit, so the form may grow freely but not get narrower than its
    // initial width.
    EXPECT_EQ(e->Constraints().MaxWidth, 0);
    EXPECT_EQ(e->Constraints().MaxHeight, 0);
    EXPECT_EQ(e->Constraints().MinWidth, e->Width());
    EXPECT_EQ(e->ActiveControl(), e->EditNazev);
    EXPECT_FALSE(e->A_Prior->Enabled());  // the browse has no rows to walk
}

TEST_F(Editor, RequiredFieldErrorsNameTheLabel) {
    auto e = Vytvor();
    // A single space counts as empty. The message then names the field as Název, without the & and
    // the colon that the label itself carries.
    q->PoleDleJmena("Nazev").SetValue(" ");
    EXPECT_FALSE(e->TestujVyplnenost(e->EditNazev, q->PoleDleJmena("Nazev")));
    EXPECT_TRUE(e->TestujVyplnenost(e->EditNorma, q->PoleDleJmena("Norma")));
    EXPECT_EQ(h->Errors, std::vector<std::string>{"Prázdná nebo chybně zadaná položka \001Název\001 !"});
}

TEST_F(Editor, TabbingPastTheLastEditLandsOnOkAndBack) {
    Ukaz([this](TfrmTestEditor& e) {
        e.FocusControl(e.EditNorma);
        uint16_t tab = ui::vkTab;
        e.KeyDownMessage(tab, 0);
        EXPECT_EQ(e.FocusedControl(), e.ButtonOK);
        // Set again for the way back; Shift+Tab from OK must return to the last edit, not to the
        // first.
        tab = ui::vkTab;
        e.KeyDownMessage(tab, ui::ssShift);
        EXPECT_EQ(e.FocusedControl(), e.EditNorma);
        Klikni(headless, *e.ButtonStorno);
    });
}

// ---- window size ----

class EditorVelikost : public Editor {
protected:
    // The base's initial bounds, centred in the fake's 1920 x 1040 work area.
    static constexpr int kSirka = TfrmPlgEditor::kClientWidth + 16;
    static constexpr int kVyska = TfrmPlgEditor::kClientHeight + 39;
    // Integer division drops an odd half pixel, so the editor has to centre with the same rounding
    // for these positions to match.
    static constexpr int kLeft = (1920 - kSirka) / 2;
    static constexpr int kTop = (1040 - kVyska) / 2;

    // The values must follow the column order of the SELECT in kVelikost.
    void Ulozeno(const Variant& left, const Variant& top, int width, int height, int maximized) {
        h->OnQuery(kVelikost, FakeTable({{left, top, width, height, maximized}}));
    }
    // Bounds are passed as text so that NULL can stand in for a number. Each value appears twice,
    // once in the UPDATE and once in the INSERT, and both must agree.
    std::string Zapis(const std::string& l, const std::string& t, const std::string& w, const std::string& v, int m) {
        return "IF EXISTS(SELECT*FROM TabVelikostEditOkna\rWHERE LoginName = SUSER_SNAME() AND FormIdent = " + kKlic +
               ")\rUPDATE TabVelikostEditOkna SET\rFormLeft=" + l + ",\rFormTop=" + t + ",\rFormWidth=" + w +
               ",\rFormHeight=" + v + ",\rMaximized=" + std::to_string(m) +
               "\rWHERE LoginName = SUSER_SNAME() AND FormIdent = " + kKlic +
               "\rELSE\rINSERT TabVelikostEditOkna(\rFormIdent, FormLeft, FormTop, FormWidth, FormHeight, Maximized)\r"
               "VALUES(" + kKlic + "," + l + "," + t + "," + w + "," + v + "," + std::to_string(m) + ")";
    }
};

TEST_F(EditorVelikost, NothingStoredAndNothingMovedWritesNothing) {
    auto e = Vytvor();
    EXPECT_EQ(e->Left(), kLeft);
    EXPECT_EQ(e->Top(), kTop);
    e->BeforeDestruction();
    // SqlTexts is compared whole, so the single read also proves that nothing was written on
    // closing.
    EXPECT_EQ(h->SqlTexts(), std::vector<std::string>{kVelikost});
}

TEST_F(EditorVelikost, AMovedEditorStoresItsBounds) {
    auto e = Vytvor();
    e->SetBounds(100, 50, 600, 500);
    e->BeforeDestruction();
    EXPECT_EQ(h->ExecTexts(), std::vector<std::string>{Zapis("100", "50", "600", "500", 0)});
}

TEST_F(EditorVelikost, AMaximizedEditorStoresOnlyThatItWasMaximized) {
    auto e = Vytvor();
    e->WindowState = ui::wsMaximized;
    e->BeforeDestruction();
    // The bounds go out as NULL, so no maximized size can later come back as the normal one.
    EXPECT_EQ(h->ExecTexts(), std::vector<std::string>{Zapis("NULL", "NULL", "NULL", "NULL", 1)});
}

TEST_F(EditorVelikost, TheStoredBoundsAreUsedAndKeptWithoutAWrite) {
    Ulozeno(100, 50, 600, 500, 0);
    auto e = Vytvor();
    EXPECT_EQ(e->Left(), 100);
    EXPECT_EQ(e->Top(), 50);
    EXPECT_EQ(e->Width(), 600);
    EXPECT_EQ(e->Height(), 500);
    e->BeforeDestruction();
    // The bounds are compared with the stored ones, not with the initial ones; 100, 50, 600, 500
    // differ from the initial size, yet nothing changed since loading.
    EXPECT_TRUE(h->ExecTexts().empty());
}

TEST_F(EditorVelikost, ReturningToTheInitialBoundsDeletesTheStoredRow) {
    Ulozeno(100, 50, 600, 500, 0);
    auto e = Vytvor();
    e->miOriginalniVelikost->Click();
    EXPECT_EQ(e->Left(), kLeft);
    EXPECT_EQ(e->Width(), kSirka);
    e->BeforeDestruction();
    // Initial bounds need no row, so the stored one is deleted instead of being updated with the
    // default values.
    EXPECT_EQ(h->ExecTexts(), std::vector<std::string>{"DELETE FROM TabVelikostEditOkna\r"
                                                       "WHERE LoginName = SUSER_SNAME() AND FormIdent = " + kKlic});
}

TEST_F(EditorVelikost, StoredPositionsOutsideTheWorkAreaAreClamped) {
    // Given as left, top, right, bottom: a second monitor directly to the right of the primary
    // one, so the columns run from 0 to 3840 in total.
    env.fake.WorkAreas = {{1920, 0, 3840, 1040}};
    struct Case {
        int left, top;
        int ocekavanyLeft, ocekavanyTop;
    };
    const std::vector<Case> cases = {
        {2000, 100, 2000, 100},    // on the second monitor
        {-300, 100, 0, 100},       // left of the work area: its left edge
        {100, -50, 100, 0},        // above it: its top edge
        {5000, 100, kLeft, 100},   // right of every monitor: where the form is now
        {100, 2000, 100, kTop},    // below: likewise
    };
    for (const auto& c : cases) {
        // Packs both coordinates into one number for the failure message, for example 2000 and 100
        // into 20000100.
        SCOPED_TRACE(c.left * 10000 + c.top);
        // Must come before Ulozeno, because it replaces the host that holds the stored row. The
        // monitors belong to env and survive it.
        Priprav();
        Ulozeno(c.left, c.top, 600, 500, 0);
        auto e = Vytvor();
        EXPECT_EQ(e->Left(), c.ocekavanyLeft);
        EXPECT_EQ(e->Top(), c.ocekavanyTop);
        EXPECT_EQ(e->Width(), 600);
    }
}

TEST_F(EditorVelikost, AStoredPositionOffEveryMonitorIsClampedToTheNearestOne) {
    // The second monitor stands lower than the primary one; the stored form lies just below it.
    env.fake.WorkAreas = {{1920, 200, 3840, 1240}};
    // Top 1300 lies 60 below the second monitor's bottom of 1240, while left 2500 lies within its
    // columns 1920 to 3840. Measured against the primary monitor, left would be out of range as
    // well and would fall back to kLeft.
    Ulozeno(2500, 1300, 600, 500, 0);
    auto e = Vytvor();
    EXPECT_EQ(e->Left(), 2500) << "inside the nearest monitor's columns";
    EXPECT_EQ(e->Top(), kTop) << "below its bottom: where the form is now";
}

TEST_F(EditorVelikost, AGeneralOverviewTheHostDoesNotKnowStopsTheEditorWithMessage87) {
    h->BrowseNumber = 100124;
    // Browse number 100124 is looked up as overview 124, that is without the 100000; the empty
    // table means no such row.
    h->OnQuery("SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=124", FakeTable());
    std::string chyba;
    try {
        Vytvor();
    } catch (const Error& e) {
        chyba = e.what();
    }
    EXPECT_EQ(chyba, "Nebyl nalezen def.přehled číslo \001124\001!\r\r\001Je třeba spustit instalaci pluginu!\001");
    // The view name is part of the key, so the lookup has to fail before any statement touches the
    // size table.
    for (const auto& s : h->SqlTexts()) EXPECT_EQ(s.find("TabVelikostEditOkna"), std::string::npos) << s;
}

TEST_F(EditorVelikost, AStoredMaximizedStateIsRestoredAndTheKeyNamesTheBrowseView) {
    h->BrowseNumber = 100123;
    h->OnQuery("SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=123", FakeTable::Scalar("hvw_Test"));
    const std::string velikost =
        "SELECT FormLeft,FormTop,FormWidth,FormHeight,Maximized\rFROM TabVelikostEditOkna\r"
        "WHERE LoginName = SUSER_SNAME() AND FormIdent = N'TfrmTestEditorhvw_Test'";
    h->OnQuery(velikost, FakeTable({{Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), 1}}));
    auto e = Vytvor();
    EXPECT_EQ(e->KlicProRozmeryOkna(), "N'TfrmTestEditorhvw_Test'");
    EXPECT_EQ(e->WindowState(), ui::wsMaximized);
    e->BeforeDestruction();
    // The order matters, since the looked-up name goes into the size key. The lookup appears once
    // although the key is asked for again above, so the name is remembered; the unchanged
    // maximized state causes no write.
    EXPECT_EQ(h->SqlTexts(),
              (std::vector<std::string>{"SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=123", velikost}));
}

TEST_F(EditorVelikost, AFailingSizeReadIsShownAndTheEditorOpensAnyway) {
    // Matches by table name, so the read fails whatever key it uses. The error must be shown once
    // and the initial bounds kept.
    h->OnQueryMatch([](const std::string& s) { return s.find("TabVelikostEditOkna") != std::string::npos; },
                    [](const std::string&) -> FakeTable { throw Error("Invalid object name 'TabVelikostEditOkna'."); });
    auto e = Vytvor();
    EXPECT_EQ(h->Errors, std::vector<std::string>{"Invalid object name 'TabVelikostEditOkna'."});
    EXPECT_EQ(e->Left(), kLeft);
}

}  // namespace
}  // namespace plg::test

namespace plg::test {
namespace {

TEST_F(Editor, ToolBarTakesTheHostIconsOfTheGlobalLists) {
    IconResourcesFixture r;
    const auto barva = [](uint32_t b) { return [b](int, int) { return b; }; };
    r.fake.AddIcon("X_POPUPMENU", {{24, 32}}, barva(0xFF00FF00u));
    r.fake.AddIcon("X_DBPRIOR", {{24, 32}}, barva(0xFFFF0000u));
    r.fake.AddIcon("X_DBNEXT", {{24, 32}}, barva(0xFF0000FFu));
    // The icons have to be registered before this call, which loads them. Their indexes follow the
    // loading order, not the order above: X_POPUPMENU is added first but ends up at 2.
    const TplgDmGlob& dm = plgVytvorDmGlob();
    ASSERT_EQ(dm.FIdx.iiPopupMenu, 2);  // loaded after X_DBPRIOR and X_DBNEXT

    auto e = Vytvor();
    EXPECT_EQ(e->ToolBarEdit->Images(), &dm.ImageList20_20);
    // With an icon the step buttons lose their arrow captions, while tbAkce keeps its text next to
    // the icon.
    EXPECT_EQ(e->A_Prior->Caption(), "");
    EXPECT_EQ(e->A_Next->Caption(), "");
    EXPECT_EQ(e->TBPrior->ImageIndex(), dm.FIdx.iiDBPrior);
    EXPECT_EQ(e->TBNext->ImageIndex(), dm.FIdx.iiDBNext);
    EXPECT_EQ(e->tbAkce->ImageIndex(), dm.FIdx.iiPopupMenu);
    EXPECT_EQ(e->tbAkce->Caption(), "Akce");
    // The lists are global and would otherwise still be there for the tests that follow.
    plgZrusDmGlob();
}

TEST_F(Editor, WithoutTheGlobalListsTheToolBarKeepsItsCaptions) {
    // Dropped first, so the test does not depend on whether an earlier one left the lists behind.
    plgZrusDmGlob();
    auto e = Vytvor();
    EXPECT_EQ(e->ToolBarEdit->Images(), nullptr);
    EXPECT_EQ(e->TBPrior->Caption(), "<--");
    EXPECT_EQ(e->TBNext->Caption(), "-->");
    // An index of -1 means no image, so the arrows remain the buttons' only marking.
    EXPECT_EQ(e->TBPrior->ImageIndex(), -1);
}

}  // namespace
}  // namespace plg::test
