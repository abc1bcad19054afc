// The standard actions end to end: the statements New, Edit and Delete send,
// in order, with and without the editor lock.

#include "tests/support/AkcePomoc.h"

namespace plg::test {
namespace {

// The read of the stored window geometry marks the point in the log just before the editor shows.
// In an edit it follows the read of the record and the lock write; for a new record that is not
// inserted beforehand it is the first statement.
const std::string kVelikost =
    "SELECT FormLeft,FormTop,FormWidth,FormHeight,Maximized\rFROM TabVelikostEditOkna\r"
    "WHERE LoginName = SUSER_SNAME() AND FormIdent = N'TfrmTestEditor0'";

// The delete script for ID 9 without the test of BlokovaniEditoru. It is expected when a
// pre-inserted new record is cancelled: that row still carries the lock 7 it was inserted with, so
// the checked script below would refuse to delete it.
const std::string kSmazani9 =
    "DECLARE @ID INT\rSET @ID = 9\r\rDECLARE @Mazat BIT\rSET @Mazat = 1\rBEGIN TRANSACTION\r"
    "DELETE FROM QTabRadek WHERE IDTest=@ID\rIF @@ERROR <> 0 GOTO CHYBAROLLBACK\rIF @Mazat = 1\rBEGIN\r"
    "DELETE QTabTest WHERE ID=@ID\rIF @@ERROR <> 0 GOTO CHYBAROLLBACK\rEND\rIF @@TRANCOUNT <> 0 COMMIT\rRETURN\r"
    "CHYBAROLLBACK:\rIF @@TRANCOUNT <> 0 ROLLBACK";

// The delete script for a record picked in the browse. The lock test is part of the same batch as
// the delete, so it sees the state at the moment of deleting, and its RETURN comes before BEGIN
// TRANSACTION, leaving nothing to roll back. Rows of QTabRadek go before their QTabTest record,
// and an error in either DELETE undoes both.
std::string SmazaniSKontrolou(const std::string& id) {
    return "DECLARE @ID INT\rSET @ID = " + id +
           "\rIF EXISTS(SELECT*FROM QTabTest WHERE ID=@ID AND BlokovaniEditoru IS NOT NULL)\rBEGIN\r"
           "RAISERROR(N'Záznam je blokován jiným uživatelem - nelze smazat!', 16, 1)\rRETURN\rEND\r"
           "\rDECLARE @Mazat BIT\rSET @Mazat = 1\rBEGIN TRANSACTION\r"
           "DELETE FROM QTabRadek WHERE IDTest=@ID\rIF @@ERROR <> 0 GOTO CHYBAROLLBACK\rIF @Mazat = 1\rBEGIN\r"
           "DELETE QTabTest WHERE ID=@ID\rIF @@ERROR <> 0 GOTO CHYBAROLLBACK\rEND\rIF @@TRANCOUNT <> 0 COMMIT\r"
           "RETURN\rCHYBAROLLBACK:\rIF @@TRANCOUNT <> 0 ROLLBACK";
}

// A module whose writes carry after-scripts.
class TdmSeSkripty : public TplgAkcePrehledu {
public:
    PLG_CLASSNAME(TdmSeSkripty)
    using TplgAkcePrehledu::TplgAkcePrehledu;
    // Both scripts rely on the surrounding batch to declare @ID and set it before they run: from
    // SCOPE_IDENTITY() after an insert, to the edited ID after an update.
    std::string AfterInsertSkript() override { return "EXEC dbo.ep_PoVlozeni @ID"; }
    std::string AfterUpdateSkript() override { return "EXEC dbo.ep_PoOprave @ID"; }
};

// The helpers only register what the user will do once the editor appears. They must be called
// before SpustAkci, since the editor is opened, used and closed inside that call.
class AkceZapis : public AkceTest {
protected:
    // The name is captured by value because the handler runs later, inside SpustAkci, when the
    // string made from the caller's literal is already gone.
    void Uprav(const std::string& nazev) {
        headless.WhenShown("TfrmTestEditor", [this, nazev](ui::TCustomForm& f) {
            auto& e = dynamic_cast<TfrmTestEditor&>(f);
            Napis(*e.EditNazev, nazev);
            Klikni(headless, *e.ButtonOK);
        });
    }
    // Closes the editor without typing anything, for the cases where the record stays unchanged.
    // Only the pointer is captured, so the button name must live until the handler has run; the
    // callers pass string literals.
    void Stiskni(const char* tlacitko) {
        headless.WhenShown("TfrmTestEditor", [this, tlacitko](ui::TCustomForm& f) {
            Klikni(headless, *f.Find<ui::TButton>(tlacitko));
        });
    }
    // Relies on BlokovaniEditoru being the last attribute of the test table. A second call on the
    // same definition, or a column added behind it, would take away a different column.
    void BezZamku() {
        Tabulka().Atributy.pop_back();  // BlokovaniEditoru
    }
};

// Saving takes a single UPDATE that writes the changed column, the audit columns and the release
// of the lock together, so there is no moment when the record is unlocked but not yet written.
// Norma was not touched and is therefore missing from the SET list. The closing SELECT returns 5
// only if a row was hit, which lets an update of a vanished record be told from a successful one.
TEST_F(AkceZapis, EditWithAChangeLocksThenWritesOnlyTheChangeWithTheAuditColumnsAndReleasesTheLock) {
    h->CurrentID = 5;
    Zaznam(Variant::Null());
    Uprav("Beta");
    Modul()->SpustAkci(kGuidEdit);
    EXPECT_EQ(h->SqlTexts(), (std::vector<std::string>{
                                 std::string(kSelectTest) + "5",
                                 ZamekSQL(7, 5),
                                 kVelikost,
                                 "UPDATE QTabTest SET \rNazev=N'Beta',\rZmenil=SUSER_SNAME(),\rDatZmeny=GETDATE(),"
                                 "\rBlokovaniEditoru=NULL\rWHERE ID=5\rSELECT 5 WHERE @@ROWCOUNT>0",
                             }));
    // An edit refreshes the browse once with false and locates nothing; New and Delete are
    // expected to pass true.
    EXPECT_EQ(h->Refreshes, std::vector<bool>{false});
    EXPECT_TRUE(h->Locates.empty());
    EXPECT_TRUE(h->YesNoCancelQuestions.empty());
    EXPECT_TRUE(h->Errors.empty());
}

// What the screen showed while a statement ran on the server.
struct Obrazovka {
    ui::TCursor Kurzor;
    std::string Zamceno;  // class name of the window whose updates were locked, "" none
    bool operator==(const Obrazovka&) const = default;
};

// Meant to be called from inside a query or editor callback, while the state still holds. The
// class name is copied into a string, so the snapshot can be compared after the window is gone;
// with no window locked the pointer is null.
Obrazovka TedObrazovka() {
    const ui::TWinControl* zamceno = ui::Screen().LockedWindow();
    return {ui::Screen().Cursor(), zamceno ? zamceno->ClassName() : std::string()};
}

// Takes the same snapshot at three moments: when the editor is shown, while the UPDATE runs and
// after the action has ended. Only the middle one may show the wait cursor and a locked window.
TEST_F(AkceZapis, WhileTheRecordIsWrittenTheWaitCursorShowsAndTheEditorIsLockedAndAfterwardsNeither) {
    h->CurrentID = 5;
    Zaznam(Variant::Null());
    std::vector<Obrazovka> priZapisu;
    // The condition picks out the save by the typed value, so the read and the lock write before
    // it are not sampled. The callback has to return the ID 5 itself, in place of the row the
    // UPDATE batch would select.
    h->OnQueryMatch([](const std::string& s) { return s.find("Nazev=N'Beta'") != std::string::npos; },
                    [&](const std::string&) {
                        priZapisu.push_back(TedObrazovka());
                        return FakeTable::Scalar(5);
                    });
    std::vector<Obrazovka> priZobrazeni;
    headless.WhenShown("TfrmTestEditor", [&](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        // Taken before the click, because the click already runs the whole save.
        priZobrazeni.push_back(TedObrazovka());
        Napis(*e.EditNazev, "Beta");
        Klikni(headless, *e.ButtonOK);
    });
    Modul()->SpustAkci(kGuidEdit);
    EXPECT_EQ(priZobrazeni, (std::vector<Obrazovka>{{ui::crDefault, ""}}));
    EXPECT_EQ(priZapisu, (std::vector<Obrazovka>{{ui::crSQLWait, "TfrmTestEditor"}}));
    EXPECT_EQ(TedObrazovka(), (Obrazovka{ui::crDefault, ""}));
    // Locked once by the save, unlocked once when the editor went.
    EXPECT_EQ(headless.WindowLocks, (std::vector<std::string>{"frmPlgEditor", ""}));
    ASSERT_FALSE(headless.ScreenCursors.empty());
    EXPECT_EQ(headless.ScreenCursors.back(), ui::crDefault);
    EXPECT_EQ(h->Refreshes, std::vector<bool>{false});
}

TEST_F(AkceZapis, AFailedSaveLeavesTheEditorOpenUnlockedWithTheDefaultCursor) {
    h->CurrentID = 5;
    Zaznam(Variant::Null());
    // The explicit return type is needed because the body only throws; without it the lambda would
    // be deduced to return void and could not serve as a query answer.
    h->OnQueryMatch([](const std::string& s) { return s.find("Nazev=N'Beta'") != std::string::npos; },
                    [&](const std::string&) -> FakeTable {
                        EXPECT_EQ(TedObrazovka(), (Obrazovka{ui::crSQLWait, "TfrmTestEditor"}));
                        throw Error("deadlock");
                    });
    // The typed text is still unsaved when Storno is clicked, so the editor asks whether to save;
    // 7 is the answer No.
    h->YesNoCancelAnswers = {7};
    std::vector<Obrazovka> poChybe;
    headless.WhenShown("TfrmTestEditor", [&](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        Napis(*e.EditNazev, "Beta");
        Klikni(headless, *e.ButtonOK);
        // The click returns after the failed save, so the handler can go on working with the same
        // editor. Cursor and lock must be back to normal here already, not only after the editor
        // closes.
        EXPECT_TRUE(e.Showing());
        poChybe.push_back(TedObrazovka());
        Klikni(headless, *e.ButtonStorno);
    });
    Modul()->SpustAkci(kGuidEdit);
    EXPECT_EQ(h->Errors, std::vector<std::string>{"deadlock"});
    EXPECT_EQ(poChybe, (std::vector<Obrazovka>{{ui::crDefault, ""}}));
    EXPECT_EQ(TedObrazovka(), (Obrazovka{ui::crDefault, ""}));
}

// With an after-script the UPDATE and the script share one transaction, so a failing script also
// takes back the change and the release of the lock.
TEST_F(AkceZapis, EditWithAnAfterScriptWritesOneTransactionBatch) {
    h->CurrentID = 5;
    Zaznam(Variant::Null());
    Uprav("Beta");
    TdmSeSkripty(h, bObdobiPlanu, defs.Browse[bObdobiPlanu].EditorClass).SpustAkci(kGuidEdit);
    const std::vector<std::string> sql = h->SqlTexts();
    ASSERT_EQ(sql.size(), 4u);
    // Only a user's change runs the after-script; the lock write does not.
    EXPECT_EQ(sql[1], ZamekSQL(7, 5));
    // The order inside the batch matters: @@ERROR is reset by each statement, so it is tested
    // right after the UPDATE, before SET @ID=5, and again right after the script. Success jumps
    // over the rollback with GOTO KONEC, and SELECT @ID hands the ID back as the plain UPDATE
    // does.
    EXPECT_EQ(sql[3],
              "BEGIN TRANSACTION\rDECLARE @ID INT\r"
              "UPDATE QTabTest SET \rNazev=N'Beta',\rZmenil=SUSER_SNAME(),\rDatZmeny=GETDATE(),\rBlokovaniEditoru=NULL"
              "\rWHERE ID=5\r"
              "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rSET @ID=5\rEXEC dbo.ep_PoOprave @ID\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
              "COMMIT\rSELECT @ID\rGOTO KONEC\rCHYBAROLLBACK:\rROLLBACK\rKONEC:");
}

// The lock was taken before the editor opened, so it has to be released even when nothing was
// changed. OK does it through the save, as a query that returns the ID; Storno sends a bare UPDATE
// with Exec. Neither touches Zmenil or DatZmeny.
TEST_F(AkceZapis, EditWithoutAChangeOnlyReleasesTheLock) {
    struct Case {
        const char* tlacitko;
        SqlCall::Type druh;
        std::string uvolneni;
    };
    const std::vector<Case> cases = {
        {"ButtonOK", SqlCall::Type::Open, "UPDATE QTabTest SET \rBlokovaniEditoru=NULL\rWHERE ID=5\rSELECT 5 WHERE @@ROWCOUNT>0"},
        {"ButtonStorno", SqlCall::Type::Exec, "UPDATE QTabTest SET BlokovaniEditoru=NULL WHERE ID=5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tlacitko);
        // A new host per case keeps the statements of the first case out of the second one's log.
        // The settings that the lock and the browse check need must then be made again, before
        // Modul() is called.
        h = std::make_shared<FakeHelios>();
        ZamekVolny(*h);
        h->BrowseSystemName = "hvw_Test";
        h->EditorLockValue = 7;
        h->CurrentID = 5;
        Zaznam(Variant::Null());
        Stiskni(c.tlacitko);
        Modul()->SpustAkci(kGuidEdit);
        // The log is read, lock, window size, release. ASSERT stops here on a shorter log, since
        // index 3 below would lie past its end.
        ASSERT_EQ(h->SqlLog.size(), 4u);
        EXPECT_EQ(h->SqlLog[3].Kind, c.druh);
        EXPECT_EQ(h->SqlLog[3].Text, c.uvolneni);
        EXPECT_TRUE(h->YesNoCancelQuestions.empty());
    }
}

TEST_F(AkceZapis, WithoutALockColumnAnUnchangedEditWritesNothing) {
    BezZamku();
    h->CurrentID = 5;
    // Without the lock column the SELECT has a different column list, so the text from kSelectTest
    // does not match and the answer is set here, with one value for each of the nine columns.
    h->OnQuery("SELECT ID,Nazev,Norma,Poznamka,Aktivni,Autor,DatPorizeni,Zmenil,DatZmeny FROM QTabTest WHERE ID=5",
               FakeTable({{5, "Alfa", 8.0, Variant::Null(), true, "sa", 44000.0, Variant::Null(), Variant::Null()}}));
    Stiskni("ButtonOK");
    Modul()->SpustAkci(kGuidEdit);
    EXPECT_EQ(h->SqlTexts(), (std::vector<std::string>{
                                 "SELECT ID,Nazev,Norma,Poznamka,Aktivni,Autor,DatPorizeni,Zmenil,DatZmeny FROM "
                                 "QTabTest WHERE ID=5",
                                 kVelikost}));
    // The browse is refreshed after OK even though no write was sent.
    EXPECT_EQ(h->Refreshes, std::vector<bool>{false});
}

// Where the lock applies to new records, a row must exist to carry it. New therefore inserts the
// defaults together with the lock 7, reads the row back by its new ID 9 and lets the editor work
// on it, so the save is an UPDATE that also clears the lock.
TEST_F(AkceZapis, NewWithTheLockIsInsertedBeforeTheEditorAndSavedByUpdate) {
    h->OnQueryPrefix("INSERT QTabTest", FakeTable::Scalar(9));
    h->OnQueryPrefix("UPDATE QTabTest", FakeTable::Scalar(9));
    h->OnQuery(std::string(kSelectTest) + "9", FakeTable({RadekTestu(9, "", 0, 7)}));
    headless.WhenShown("TfrmTestEditor", [this](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        // The editor still treats the record as new, although its row is already in the table.
        EXPECT_TRUE(e.NovaVeta());
        Napis(*e.EditNazev, "Nový");
        // Typed with a decimal comma; the statement below must carry it with a point, as 4.500000.
        Napis(*e.EditNorma, "4,5");
        Klikni(headless, *e.ButtonOK);
    });
    Modul()->SpustAkci(kGuidNew);
    EXPECT_EQ(h->SqlTexts(), (std::vector<std::string>{
                                 "INSERT QTabTest(Nazev,Norma,BlokovaniEditoru)VALUES(N'',0.000000,7)\r"
                                 "SELECT SCOPE_IDENTITY()",
                                 std::string(kSelectTest) + "9",
                                 kVelikost,
                                 "UPDATE QTabTest SET \rNazev=N'Nový',\rNorma=4.500000,\rZmenil=SUSER_SNAME(),"
                                 "\rDatZmeny=GETDATE(),\rBlokovaniEditoru=NULL\rWHERE ID=9\rSELECT 9 WHERE @@ROWCOUNT>0",
                             }));
    EXPECT_EQ(h->Refreshes, std::vector<bool>{true});
    // After the refresh the browse is moved to the new record by its ID.
    ASSERT_EQ(h->Locates.size(), 1u);
    EXPECT_EQ(h->Locates[0].first, "ID");
    EXPECT_EQ(h->Locates[0].second, Variant(9));
}

// The row exists only because New inserted it to hold the lock, so Storno has to delete it or an
// empty locked record would stay in the table.
TEST_F(AkceZapis, CancellingAPreInsertedNewRecordDeletesItWithTheDeleteScript) {
    h->OnQueryPrefix("INSERT QTabTest", FakeTable::Scalar(9));
    h->OnQuery(std::string(kSelectTest) + "9", FakeTable({RadekTestu(9, "", 0, 7)}));
    Stiskni("ButtonStorno");
    Modul()->SpustAkci(kGuidNew);
    // Insert, read back, window size, delete.
    ASSERT_EQ(h->SqlLog.size(), 4u);
    EXPECT_EQ(h->SqlLog[3].Kind, SqlCall::Type::Exec);
    EXPECT_EQ(h->SqlLog[3].Text, kSmazani9);
    EXPECT_TRUE(h->YesNoCancelQuestions.empty());
}

// With no lock to hold there is no reason for a row before the save. The typed values go straight
// into the INSERT, which comes after the window size query, and cancelling would have nothing to
// remove.
TEST_F(AkceZapis, NewWithoutALockIsInsertedOnlyOnSave) {
    struct Case {
        const char* name;
        bool bezSloupce;
    };
    for (const Case c : {Case{"no lock column", true}, Case{"no lock for new records", false}}) {
        SCOPED_TRACE(c.name);
        // Each round starts from a full table definition. The first round removes the lock column,
        // and the second needs it present to show that dtBezBlokaceNove alone prevents the early
        // insert.
        defs.Tabulky[tObdobiPlanu] = TestovaciTabulka();
        if (c.bezSloupce) BezZamku();
        else Tabulka().DalsiVlastnosti = dtBezBlokaceNove;
        h = std::make_shared<FakeHelios>();
        ZamekVolny(*h);
        h->BrowseSystemName = "hvw_Test";
        h->OnQueryPrefix("INSERT QTabTest", FakeTable::Scalar(12));
        headless.WhenShown("TfrmTestEditor", [this](ui::TCustomForm& f) {
            auto& e = dynamic_cast<TfrmTestEditor&>(f);
            Napis(*e.EditNazev, "Nový");
            Napis(*e.EditNorma, "4,5");
            Klikni(headless, *e.ButtonOK);
        });
        Modul()->SpustAkci(kGuidNew);
        EXPECT_EQ(h->SqlTexts(), (std::vector<std::string>{
                                     kVelikost,
                                     "INSERT QTabTest(Nazev,Norma)VALUES(N'Nový',4.500000)\rSELECT SCOPE_IDENTITY()"}));
        EXPECT_EQ(h->Locates.size(), 1u);
    }
}

// The defaults filled in for a new record do not count as a change, so Storno closes without the
// question about saving. The refresh still takes place, but with no new ID nothing is located.
TEST_F(AkceZapis, CancellingAnUntouchedNewRecordWithoutALockAsksNothingAndWritesNothing) {
    BezZamku();
    Stiskni("ButtonStorno");
    Modul()->SpustAkci(kGuidNew);
    EXPECT_EQ(h->SqlTexts(), std::vector<std::string>{kVelikost});
    EXPECT_TRUE(h->YesNoCancelQuestions.empty());
    EXPECT_EQ(h->Refreshes, std::vector<bool>{true});
    EXPECT_TRUE(h->Locates.empty());
}

// ID is assigned by the server and Poznamka has no default and stays null, so no column is left to
// insert. The save then sends no INSERT at all, and LastID stays null.
TEST_F(AkceZapis, ANewRecordWithOnlyAnIdentityValueInsertsNothing) {
    Tabulka().Atributy = {TestovaciTabulka().Atributy[0], TestovaciTabulka().Atributy[3]};  // ID, Poznamka
    Stiskni("ButtonOK");
    // The module is kept in a variable because LastID is read after the action.
    auto m = Modul();
    m->SpustAkci(kGuidNew);
    EXPECT_EQ(h->SqlTexts(), std::vector<std::string>{kVelikost});
    EXPECT_TRUE(m->LastID().IsNull());
    EXPECT_TRUE(h->Locates.empty());
}

// An override of AfterInsertSkript may do more than return text, so the number of calls matters:
// it is asked once even if there is nothing to insert, and the script it returns is then not sent.
TEST_F(AkceZapis, TheAfterInsertScriptIsAskedEvenWithNothingToInsert) {
    class TdmPocitaDotazy : public TplgAkcePrehledu {
    public:
        using TplgAkcePrehledu::TplgAkcePrehledu;
        int Dotazu = 0;
        std::string AfterInsertSkript() override {
            ++Dotazu;
            return "EXEC dbo.ep_PoVlozeni @ID";
        }
    };
    Tabulka().Atributy = {TestovaciTabulka().Atributy[0], TestovaciTabulka().Atributy[3]};  // ID, Poznamka
    Stiskni("ButtonOK");
    TdmPocitaDotazy m(h, bObdobiPlanu, defs.Browse[bObdobiPlanu].EditorClass);
    m.SpustAkci(kGuidNew);
    EXPECT_EQ(m.Dotazu, 1);
    EXPECT_EQ(h->SqlTexts(), std::vector<std::string>{kVelikost});
    EXPECT_TRUE(m.LastID().IsNull());
}

TEST_F(AkceZapis, InsertWithAnAfterScriptAndA64BitIdentity) {
    BezZamku();
    // A 64-bit identity changes the declaration of @ID in the batch from INT to BIGINT.
    Tabulka().Atributy[0].Typ = taIdentity64;
    // With an after-script the insert starts with BEGIN TRANSACTION, so an answer for the prefix
    // INSERT would not match.
    h->OnQueryPrefix("BEGIN TRANSACTION", FakeTable::Scalar(12));
    headless.WhenShown("TfrmTestEditor", [this](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        Napis(*e.EditNazev, "O'Neil");
        Klikni(headless, *e.ButtonOK);
    });
    TdmSeSkripty(h, bObdobiPlanu, defs.Browse[bObdobiPlanu].EditorClass).SpustAkci(kGuidNew);
    ASSERT_EQ(h->SqlLog.size(), 2u);
    // The apostrophe in the typed name is doubled, O'Neil becoming O''Neil, and the untouched
    // Norma goes in with its default 0.000000. @ID is filled from SCOPE_IDENTITY() before the
    // script uses it, and the final SELECT returns it for the Locate.
    EXPECT_EQ(h->SqlLog[1].Text,
              "BEGIN TRANSACTION\rDECLARE @ID BIGINT\rINSERT QTabTest(Nazev,Norma)VALUES(N'O''Neil',0.000000)\r"
              "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rSET @ID=SCOPE_IDENTITY()\rEXEC dbo.ep_PoVlozeni @ID\r"
              "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rCOMMIT\rSELECT @ID\rGOTO KONEC\rCHYBAROLLBACK:\rROLLBACK\rKONEC:");
    EXPECT_EQ(h->Locates.at(0).second, Variant(12));
}

// OnNovaVeta is called when the defaults are already in the buffer: Nazev is an empty text and
// Norma zero, while the listed columns are still null. An override can therefore rely on these
// values or replace them.
TEST_F(AkceZapis, NewDefaultsAndOnNovaVeta) {
    struct TdmPrerusit : TplgAkcePrehledu {
        using TplgAkcePrehledu::TplgAkcePrehledu;
        void OnNovaVeta(TplgQuery& pole, bool& prerusit, bool prvni) override {
            EXPECT_TRUE(prvni);
            EXPECT_EQ(pole.PoleDleJmena("Nazev").Value(), Variant(""));
            EXPECT_EQ(pole.PoleDleJmena("Norma").Value(), Variant(0.0));
            for (const char* nic : {"ID", "Poznamka", "Aktivni", "Autor", "DatPorizeni", "Zmenil", "BlokovaniEditoru"})
                EXPECT_TRUE(pole.PoleDleJmena(nic).IsNull()) << nic;
            // Stops the action before the early insert, although this table has the lock column.
            // No statement is sent, no editor is shown and the browse is not refreshed.
            prerusit = true;
        }
    };
    TdmPrerusit(h, bObdobiPlanu, defs.Browse[bObdobiPlanu].EditorClass).SpustAkci(kGuidNew);
    EXPECT_TRUE(h->SqlLog.empty());
    EXPECT_TRUE(h->Refreshes.empty());
    EXPECT_EQ(headless.ShownForms.size(), 0u);
}

// The record comes back with the lock value 3, not the 7 that this connection writes. The editor
// opens for reading only, and no lock is written or released, so closing it leaves the other
// connection's lock in place.
TEST_F(AkceZapis, ARecordHeldByAnotherConnectionOpensReadOnlyAndNothingIsWritten) {
    h->CurrentID = 5;
    Zaznam(3);
    headless.WhenShown("TfrmTestEditor", [this](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        EXPECT_TRUE(e.Blokovano());
        EXPECT_EQ(e.Caption(), "Testovací záznam (pouze ke čtení)");
        EXPECT_FALSE(e.ButtonOK->Visible());
        EXPECT_EQ(e.ButtonStorno->Caption(), "Zavřít");
        EXPECT_TRUE(e.ButtonStorno->Default());
        EXPECT_FALSE(e.Buffer().CanModify());
        // Text put into the control must not reach the buffer, which keeps Alfa. For the same
        // reason Storno asks nothing.
        Napis(*e.EditNazev, "Beta");
        EXPECT_EQ(e.Buffer().PoleDleJmena("Nazev").Value(), Variant("Alfa"));
        Klikni(headless, *e.ButtonStorno);
    });
    Modul()->SpustAkci(kGuidEdit);
    EXPECT_EQ(h->SqlTexts(), (std::vector<std::string>{std::string(kSelectTest) + "5", kVelikost}));
    EXPECT_TRUE(h->YesNoCancelQuestions.empty());
}

TEST_F(AkceZapis, AFailingInsertLeavesTheEditorOpenWithTheRecordAsTyped) {
    // Moves the insert from before the editor to the save, so that its failure happens while the
    // editor is open.
    Tabulka().DalsiVlastnosti = dtBezBlokaceNove;
    h->OnQueryMatch([](const std::string& s) { return s.starts_with("INSERT"); },
                    [](const std::string&) -> FakeTable { throw Error("Violation of UNIQUE KEY constraint"); });
    h->YesNoCancelAnswers = {7};
    headless.WhenShown("TfrmTestEditor", [this](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        Napis(*e.EditNazev, "Nový");
        Klikni(headless, *e.ButtonOK);
        EXPECT_TRUE(e.Showing());
        EXPECT_EQ(h->Errors, std::vector<std::string>{"Violation of UNIQUE KEY constraint"});
        // The buffer stays in insert state with the typed values, and mrNone keeps the form from
        // closing, so the user can correct the record and save again.
        EXPECT_EQ(e.Buffer().State(), ui::TDataSetState::dsInsert);
        EXPECT_EQ(e.Buffer().PoleDleJmena("Nazev").Value(), Variant("Nový"));
        EXPECT_EQ(e.EditNazev->Text(), "Nový");
        EXPECT_EQ(e.ModalResult(), ui::mrNone);
        Klikni(headless, *e.ButtonStorno);  // "Uložit změny ?" - No
    });
    Modul()->SpustAkci(kGuidNew);
    EXPECT_EQ(h->SqlTexts(), (std::vector<std::string>{
                                 kVelikost, "INSERT QTabTest(Nazev,Norma)VALUES(N'Nový',0.000000)\rSELECT SCOPE_IDENTITY()"}));
    EXPECT_EQ(h->YesNoCancelQuestions, std::vector<std::string>{"Uložit změny ?"});
    // No row was ever created, so Storno has no record to delete and no lock to release.
    EXPECT_TRUE(h->ExecTexts().empty());
}

// The release of the lock is part of the UPDATE that failed, so the record is still locked while
// the editor stays open. Storno, with the question answered No, must send the separate release.
TEST_F(AkceZapis, AFailingUpdateKeepsTheLockUntilTheEditorIsCancelled) {
    h->CurrentID = 5;
    Zaznam(Variant::Null());
    h->OnQueryMatch([](const std::string& s) { return s.find("Nazev=N'Beta'") != std::string::npos; },
                    [](const std::string&) -> FakeTable { throw Error("deadlock"); });
    h->YesNoCancelAnswers = {7};
    headless.WhenShown("TfrmTestEditor", [this](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        Napis(*e.EditNazev, "Beta");
        Klikni(headless, *e.ButtonOK);
        EXPECT_TRUE(e.Showing());
        Klikni(headless, *e.ButtonStorno);
    });
    Modul()->SpustAkci(kGuidEdit);
    EXPECT_EQ(h->Errors, std::vector<std::string>{"deadlock"});
    EXPECT_EQ(h->ExecTexts(), std::vector<std::string>{"UPDATE QTabTest SET BlokovaniEditoru=NULL WHERE ID=5"});
}

TEST_F(AkceZapis, DeleteOfOneRecordRunsTheCheckedScriptWithItsTrigger) {
    h->CurrentID = 9;
    Modul()->SpustAkci(kGuidDelete);
    EXPECT_EQ(h->Questions, std::vector<std::string>{"Opravdu si přejete smazat aktuální záznam ?"});
    EXPECT_EQ(h->ExecTexts(), std::vector<std::string>{SmazaniSKontrolou("9")});
    EXPECT_EQ(h->Refreshes, std::vector<bool>{true});
}

// Marked records take precedence over the current record 9, and the space in the list is accepted:
// 3,4, 8 counts as three. Each record is deleted by its own batch, so when 4 fails, 3 stays
// deleted and 8 is not tried.
TEST_F(AkceZapis, DeleteOfMarkedRecordsAsksWithTheirCountAndStopsAtTheFirstError) {
    h->CurrentID = 9;
    h->MarkedIDs = "3,4, 8";
    // The trailing \r makes the condition match the ID 4 alone and not a longer number starting
    // with 4.
    h->OnExec([](const std::string& s) { return s.find("SET @ID = 4\r") != std::string::npos; },
              [](const std::string&) { throw Error("Záznam je blokován jiným uživatelem - nelze smazat!"); });
    EXPECT_THROW(Modul()->SpustAkci(kGuidDelete), Error);
    EXPECT_EQ(h->Questions,
              std::vector<std::string>{"Opravdu si přejete smazat\001 všechny \001označené záznamy (3) ?"});
    EXPECT_EQ(h->ExecTexts(), (std::vector<std::string>{SmazaniSKontrolou("3"), SmazaniSKontrolou("4")}));
    // The refresh happens although the error is passed on to the caller, because part of the
    // records may already be gone.
    EXPECT_EQ(h->Refreshes, std::vector<bool>{true});

    h = std::make_shared<FakeHelios>();

    ZamekVolny(*h);
    h->BrowseSystemName = "hvw_Test";
    h->CurrentID = 9;
    h->MarkedIDs = "3,4,8,10,11";
    // Refusing the question sends no delete, yet the browse is refreshed here too.
    h->QuestionAnswers = {false};
    Modul()->SpustAkci(kGuidDelete);
    EXPECT_EQ(h->Questions,
              std::vector<std::string>{"Opravdu si přejete smazat\001 všechny \001označené záznamy (5) ?"});
    EXPECT_TRUE(h->ExecTexts().empty());
    EXPECT_EQ(h->Refreshes, std::vector<bool>{true});
}

// IDs are pasted into the SQL texts, so they are checked to be numbers before use. For a marked
// list all parts are checked ahead of the question: the valid 3 is not deleted when the part after
// it is refused.
TEST_F(AkceZapis, IdsFromTheHostThatAreNoNumbersAreRefusedBeforeAnySql) {
    h->CurrentID = "5 OR 1=1";
    EXPECT_THROW(Modul()->SpustAkci(kGuidEdit), Error);
    h->MarkedIDs = "3,4;DELETE FROM QTabTest";
    try {
        Modul()->SpustAkci(kGuidDelete);
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        // The list is split at commas first, so the message names just the offending part.
        EXPECT_EQ(e.Message(), "Neplatné ID záznamu: '4;DELETE FROM QTabTest'!");
    }
    EXPECT_TRUE(h->SqlLog.empty());
    EXPECT_TRUE(h->Questions.empty());
    // The single refresh belongs to the delete; the refused edit adds none.
    EXPECT_EQ(h->Refreshes, std::vector<bool>{true});
}

// Each case breaks one condition, and the action then ends quietly: it throws nothing, asks
// nothing and sends nothing.
TEST_F(AkceZapis, StandardActionsRunOnlyInThePluginsViewsOverStoredTablesWithACurrentRecord) {
    struct Case {
        const char* name;
        std::string view;
        TplgDalsiVlastnostiTabulky vlastnosti;
        Variant id;
        const char* guid;
    };
    const std::vector<Case> cases = {
        {"host browse", "TabPrikaz", 0, 5, kGuidEdit},
        {"table outside the database", "hvw_Test", dtMimoDB, 5, kGuidNew},
        {"no current record", "hvw_Test", 0, Variant(), kGuidEdit},
        {"no current record to delete", "hvw_Test", 0, Variant(""), kGuidDelete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, so that dtMimoDB from the second case does not carry over to the
        // later ones.
        Tabulka().DalsiVlastnosti = c.vlastnosti;
        h = std::make_shared<FakeHelios>();
        ZamekVolny(*h);
        h->BrowseSystemName = c.view;
        h->CurrentID = c.id;
        Modul()->SpustAkci(c.guid);
        EXPECT_TRUE(h->SqlLog.empty());
        EXPECT_TRUE(h->Refreshes.empty());
        EXPECT_TRUE(h->Questions.empty());
    }
}

// No answer is set for the read of record 5, so it finds no row. The action must stop there, ahead
// of the lock write and the window size query.
TEST_F(AkceZapis, EditingARecordThatVanishedOpensNoEditorAndLocksNothing) {
    h->CurrentID = 5;
    Modul()->SpustAkci(kGuidEdit);
    EXPECT_EQ(h->SqlTexts(), std::vector<std::string>{std::string(kSelectTest) + "5"});
    EXPECT_TRUE(headless.ShownForms.empty());
}

}  // namespace
}  // namespace plg::test
