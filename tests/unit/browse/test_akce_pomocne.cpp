// The module's helpers for descendants (numbering, header IDs) and the
// editor's walk through the calling browse.

#include "run/plgSpravce.h"
#include "tests/support/AkcePomoc.h"

namespace plg::test {
namespace {

// These tests drive a module through a fake host and judge it mainly by the SQL the host logged.
// One part calls the helpers directly: the free-number lookup, and the header ID that a row module
// gets through its host's Owner. The other opens the editor with kGuidEdit and steps it through
// the browse cursor, so a move to another record has to move the editor lock too. WhenShown
// scripts run while SpustAkci is still inside the editor, so they are queued before that call.
class AkcePomocne : public AkceTest {};

TEST_F(AkcePomocne, NajdiPrvniVolnyAsksTheHostProcedureAndKeepsToTheRange) {
    // The filter travels inside an N'' literal, so its own quotes are doubled: Rada=N'A' becomes
    // N'Rada=N''A'''.
    const std::string exec = "EXEC dbo.hp_NajdiPrvniVolny N'QTabTest',N'Cislo',1,999,N'Rada=N''A''',0,1";
    struct Case {
        Variant odpoved;
        int vysledek;
    };
    // With the range 1 to 999, the answer 12 is passed on, while 1000, 0 and NULL turn into -1.
    for (const Case& c : {Case{12, 12}, Case{1000, -1}, Case{0, -1}, Case{Variant::Null(), -1}}) {
        h = std::make_shared<FakeHelios>();
        ZamekVolny(*h);
        h->OnQuery(exec, FakeTable::Scalar(c.odpoved));
        EXPECT_EQ(Modul()->NajdiPrvniVolny(tObdobiPlanu, "Cislo", "Rada=N'A'", 1, 999, true), c.vysledek);
        EXPECT_EQ(h->SqlTexts(), std::vector<std::string>{exec});
    }
    h = std::make_shared<FakeHelios>();
    ZamekVolny(*h);
    // A lower bound of 10 above the upper bound of 9 gives -1, and so does a module call without a
    // table; the empty log covers both calls.
    EXPECT_EQ(Modul()->NajdiPrvniVolny(tObdobiPlanu, "Cislo", "", 10, 9, false), -1);
    EXPECT_EQ(Modul()->NajdiPrvniVolny(tZadna, "Cislo", "", 1, 9, false), -1);
    EXPECT_TRUE(h->SqlLog.empty());
}

TEST_F(AkcePomocne, TheHeaderIdComesFromTheOwnersEditorOrItsCurrentRow) {
    TSpravceHeliosu& spravce = SpravceHeliosu();
    auto radky = std::make_shared<FakeHelios>();
    auto modulRadku = std::make_unique<TplgAkcePrehledu>(radky, bZadny, TplgEditorClass());
    int id = 0;

    // The row module's host has no Owner yet. The lookup then returns false and reports through
    // the host's Errors instead of throwing.
    EXPECT_FALSE(modulRadku->GetIDHlavicky(id));
    EXPECT_EQ(radky->Errors, std::vector<std::string>{"NastavIDHlavickyDoRadku: Není přiřazen HeliosVlastnik!"});

    h->InstanceNumber = 4343;
    h->CurrentID = 31;
    radky->Owner = h;
    spravce.PridejHelios(h);
    // No module has been created over the owner host so far, so the ID comes from that host's
    // current row, 31.
    EXPECT_TRUE(modulRadku->GetIDHlavicky(id));
    EXPECT_EQ(id, 31);

    // The owner's module has its editor open on a new header: that record's ID counts.
    h->OnQueryPrefix("INSERT QTabTest", FakeTable::Scalar(77));
    // New inserts the header before it shows the editor, so the 77 returned by the insert is read
    // back here and is already known when the script runs.
    h->OnQuery(std::string(kSelectTest) + "77", FakeTable({RadekTestu(77, "", 0, 7)}));
    auto modulHlavicky = Modul();
    headless.WhenShown("TfrmTestEditor", [&](ui::TCustomForm& f) {
        TplgQuery radek;
        TplgField& pole = radek.AddField("IDHlavicky", TplgDruhPole::dpInteger);
        radek.OtevriPrazdny();
        // The owner's CurrentID was set to 31, so getting 77 proves that the record in the open
        // editor goes before the current row.
        EXPECT_TRUE(modulRadku->NastavIDHlavickyDoRadku(pole));
        EXPECT_EQ(pole.AsInteger(), 77);
        Klikni(headless, *dynamic_cast<TfrmPlgEditor&>(f).ButtonStorno);
    });
    modulHlavicky->SpustAkci(kGuidNew);
    EXPECT_EQ(headless.PendingScripts(), 0);
    modulHlavicky.reset();
    spravce.OdeberHelios(h.get());
}

// A host whose current row follows its browse cursor, as the host's does.
class HostSProhlizenim : public FakeHelios {
public:
    // One cursor is created and then shared, so a move made by the editor is seen by GetCurrentID.
    // A new cursor for each call would start at the first row again.
    HeQueryPtr GetBrowseQuery() override {
        Calls.emplace_back("GetBrowseQuery");
        if (!kurzor_) kurzor_ = std::make_shared<FakeQuery>(BrowseRows);
        return kurzor_;
    }
    // The ID must be the first column of BrowseRows. Without a cursor, or past its end, the fixed
    // CurrentID counts.
    Variant GetCurrentID() override {
        Calls.emplace_back("GetCurrentID");
        if (!kurzor_ || kurzor_->Eof()) return CurrentID;
        return kurzor_->GetFieldValue(0);
    }

private:
    std::shared_ptr<FakeQuery> kurzor_;
};

TEST_F(AkcePomocne, TheEditorWalksToTheNextRecordReleasingAndTakingTheLock) {
    auto host = std::make_shared<HostSProhlizenim>();
    h = host;
    ZamekVolny(*h);
    h->BrowseSystemName = "hvw_Test";
    h->EditorLockValue = 7;
    h->BrowseRows = FakeTable(std::vector<std::vector<Variant>>{{Variant(5)}, {Variant(6)}});
    h->CurrentID = 5;
    Zaznam(Variant::Null());
    h->OnQuery(std::string(kSelectTest) + "6", FakeTable({RadekTestu(6, "Gama", 2, Variant::Null())}));
    // The old record is given up under the wait cursor with the editor locked.
    std::vector<std::pair<ui::TCursor, const ui::TWinControl*>> priUvolneni;
    // The release of record 6 at the end lands here too, which is why the script checks for
    // exactly one entry before it clicks ButtonStorno.
    h->OnExec([](const std::string& s) { return s.starts_with("UPDATE QTabTest SET BlokovaniEditoru=NULL"); },
              [&](const std::string&) { priUvolneni.emplace_back(ui::Screen().Cursor(), ui::Screen().LockedWindow()); });
    headless.WhenShown("TfrmTestEditor", [&](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        EXPECT_EQ(e.EditNazev->Text(), "Alfa");
        EXPECT_TRUE(e.A_Next->Enabled());
        uint16_t klavesa = ui::vkNext;
        EXPECT_TRUE(e.KeyDownMessage(klavesa, ui::ssCtrl));
        headless.AfterInput();
        EXPECT_TRUE(e.Showing());
        ASSERT_EQ(priUvolneni.size(), 1u);
        EXPECT_EQ(priUvolneni[0].first, ui::crSQLWait);
        EXPECT_EQ(priUvolneni[0].second, &e);
        // The step is over: the editor is drawn again and the cursor is the user's.
        EXPECT_EQ(ui::Screen().LockedWindow(), nullptr);
        EXPECT_EQ(ui::Screen().Cursor(), ui::crDefault);
        EXPECT_EQ(e.EditNazev->Text(), "Gama");
        EXPECT_TRUE(e.A_Prior->Enabled());
        Klikni(headless, *e.ButtonStorno);
    });
    Modul()->SpustAkci(kGuidEdit);
    const std::vector<std::string> sql = h->SqlTexts();
    // The order is read 5, lock 5, the window-size read, release 5, read 6, lock 6, release 6. The
    // old record is given up before the next one is read.
    ASSERT_EQ(sql.size(), 7u);
    EXPECT_EQ(sql[0], std::string(kSelectTest) + "5");
    EXPECT_EQ(sql[1], ZamekSQL(7, 5));
    EXPECT_EQ(sql[3], "UPDATE QTabTest SET BlokovaniEditoru=NULL WHERE ID=5");
    EXPECT_EQ(sql[4], std::string(kSelectTest) + "6");
    EXPECT_EQ(sql[5], ZamekSQL(7, 6));
    EXPECT_EQ(sql[6], "UPDATE QTabTest SET BlokovaniEditoru=NULL WHERE ID=6");
}

TEST_F(AkcePomocne, WalkingToARecordThatVanishedClosesTheEditorWithoutAQuestion) {
    auto host = std::make_shared<HostSProhlizenim>();
    h = host;
    ZamekVolny(*h);
    h->BrowseSystemName = "hvw_Test";
    h->BrowseRows = FakeTable(std::vector<std::vector<Variant>>{{Variant(5)}, {Variant(6)}});
    h->CurrentID = 5;
    Zaznam(Variant::Null());
    headless.WhenShown("TfrmTestEditor", [this](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        e.A_Next->Execute();
        headless.AfterInput();
        EXPECT_FALSE(e.Showing());
    });
    Modul()->SpustAkci(kGuidEdit);
    EXPECT_TRUE(h->YesNoCancelQuestions.empty());
    // The browse still offers 6 but no answer is set up for its SELECT, so the read finds no row
    // and no lock or release may follow it.
    EXPECT_EQ(h->SqlTexts().back(), std::string(kSelectTest) + "6");
}

}  // namespace
}  // namespace plg::test
