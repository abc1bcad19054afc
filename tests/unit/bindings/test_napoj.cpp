// The standard binding on a headless dialog: what typing, the keys and the
// host's browse do to the value and the displays, with the exact queries sent.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bindings/NapojPlg.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/MemoryDataSet.h"
#include "tests/support/NapojPomoc.h"

namespace {

using namespace plg;
using plg::test::Driver;
using plg::test::FakeHelios;
using plg::test::FakeTable;
using plg::test::Hledani;
using plg::test::kNaplnZam105;
using plg::test::TNapojFormular;

// Binds combos of a test form to one key field and plays a user on it, then compares the key, the
// texts, the focus, the SQL and the browse calls with exact expectations. Text typed into a combo
// goes through a lookup query; a single hit gives the key and a fill query then loads the
// displays, while no hit or several hits lead to the host's browse. Tests set answers with
// OnQuery() before the step that needs them, and act inside Uzivatel() or a WhenShown() handler. A
// browse counts as cancelled unless the test sets pick, and its arguments are collected in
// browses.
class Binding : public test::NapojTest {
protected:
    // Binds browse 86 to number, surname and first name with FIDZam as the key. Number and surname
    // become combos 1 and 2; the first name is only displayed. whereSys is the condition that a
    // filtered fill adds to its query, and left empty it adds nothing.
    TObjNapojStandard* Zamestnanec(const std::string& whereSys = "") {
        return f->napojovatko->napoj_CisZamFr(f.get(), 86, whereSys, "Zaměstnanci", f->cZamCislo, f->cZamPrij,
                                              f->cZamJmeno, FIDZam);
    }
};

// ---- typing into the employee's combos ----

TEST_F(Binding, TypedEmployeeTextsAreLookedUpExactlyThenByPrefixThenInTheBrowse) {
    // In sql the lookup must come first, because the loop registers found as the answer to
    // sql.front(). A second entry is the fill query, expected just where one row was found.
    struct Case {
        std::string name;
        std::string combo;  // "cislo" or "prijmeni"
        std::string typed;
        std::vector<std::vector<Variant>> found;
        std::vector<std::string> sql;
        Variant value;
        std::string cislo, prijmeni, jmeno;
        int browsesOpened;
        std::string searchValue;
    };
    // One row resolves the text; none or two do not. "Nov" with the single row 105 ends in a fill,
    // while "Novák" with 105 and 107 opens the browse. For "12,5" the exact part of the lookup
    // searches 0, the prefix part keeps the text as typed, and the browse is given "0".
    const std::vector<Case> cases = {
        {"number found and normalised",
         "cislo",
         " 12 ",
         {{105}},
         {Hledani("ID", "TabCisZam", "Cislo", "N'12'", "N'12%'"), kNaplnZam105},
         105,
         "12",
         "Novák",
         "Jan",
         0,
         ""},
        {"a number with a decimal comma is no number: 0",
         "cislo",
         "12,5",
         {},
         {Hledani("ID", "TabCisZam", "Cislo", "N'0'", "N'12,5%'")},
         Variant::Null(),
         "12,5",
         "",
         "",
         1,
         "0"},
        {"a duplicate surname opens the browse with the text",
         "prijmeni",
         "Novák",
         {{105}, {107}},
         {Hledani("ID", "TabCisZam", "Prijmeni", "N'Novák'", "N'Novák%'")},
         Variant::Null(),
         "",
         "Novák",
         "",
         1,
         "Novák"},
        {"a single prefix match is taken without a browse",
         "prijmeni",
         "Nov",
         {{105}},
         {Hledani("ID", "TabCisZam", "Prijmeni", "N'Nov'", "N'Nov%'"), kNaplnZam105},
         105,
         "12",
         "Novák",
         "Jan",
         0,
         ""},
    };
    // Each pass needs a new form, a new binding and an empty browses list: the last case expects
    // no browse although the one before it opened one. The SQL log is cleared after binding, so
    // the comparison below covers only what the user's actions send.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Novy();
        Zamestnanec();
        const std::string lookup = c.sql.front();
        h->OnQuery(lookup, FakeTable(c.found));
        h->SqlLog.clear();
        Uzivatel([&](Driver& user) {
            auto& combo = c.combo == "cislo" ? *f->cZamCislo : *f->cZamPrij;
            user.Focus(combo);
            user.Type(c.typed);
            user.Tab();
            EXPECT_EQ(h->OpenTexts(), c.sql);
            EXPECT_EQ(FIDZam->GetAsVariant(), c.value);
            EXPECT_EQ(f->cZamCislo->Text(), c.cislo);
            EXPECT_EQ(f->cZamPrij->Text(), c.prijmeni);
            EXPECT_EQ(f->cZamJmeno->Text(), c.jmeno);
            // ASSERT_EQ returns from the lambda when the count is wrong, so browses.front() below
            // is not reached with an empty vector.
            ASSERT_EQ(static_cast<int>(browses.size()), c.browsesOpened);
            if (c.browsesOpened) {
                const auto& a = browses.front();
                EXPECT_EQ(a.Browse, 86);
                EXPECT_EQ(a.Column, c.combo == "cislo" ? "Cislo" : "Prijmeni");
                EXPECT_EQ(a.KeyColumn, "ID");
                EXPECT_EQ(a.SearchValue, Variant(c.searchValue));
                // No key was chosen before, so the browse starts with a null ReturnValue. Mode is
                // 1 when typed text leads to the browse; the tests that start from the combo's
                // button expect 2.
                EXPECT_TRUE(a.ReturnValue.IsNull());
                EXPECT_EQ(a.Title, "Zaměstnanci");
                EXPECT_EQ(a.Mode, 1);
                EXPECT_FALSE(a.ReadOnly);
                // Cancelled: the typed text is back and the combo has the focus again.
                EXPECT_EQ(user.FocusedName(), combo.Name());
                EXPECT_EQ(combo.Text(), c.typed);
            } else {
                // Found after Tab: the focus skips the filled surname and first name.
                EXPECT_EQ(user.FocusedName(), "cDoklad");
            }
        });
    }
}

TEST_F(Binding, OperationNumbersPaddedWithZerosAreTriedExactlyThenAsEveryPrefix) {
    // Here the key column is Operace itself, so the key is text and goes into SQL quoted. The
    // lambda supplies the additional condition, which appears in brackets behind each WHERE.
    auto* n = TObjNapojStandard::CreateFR(*f->napojovatko, f.get(), "TabPostup", 0, "", "", "Operace", FIDZam, {},
                                          {}, [] { return "TabPostup.IDKmenZbozi=7"; }, {});
    n->AddCombo(f->cOperace, "Operace", TZarovnani::zrOperace);
    // "5" is padded to "0005" for the exact search. The ELSE branch runs only when that finds
    // nothing and tries 5, 05, 005 and 0005 as prefixes, with LTRIM removing leading blanks of the
    // stored value. TOP 2 is enough to tell a single match from an ambiguous one.
    const std::string lookup =
        "IF EXISTS(SELECT Operace FROM TabPostup WHERE Operace=N'0005'  AND (TabPostup.IDKmenZbozi=7)) \r\n"
        "  SELECT TOP 2 Operace FROM TabPostup WHERE Operace=N'0005'  AND (TabPostup.IDKmenZbozi=7) \r\n"
        " ELSE \r\n"
        "  SELECT TOP 2 Operace FROM TabPostup WHERE  (LTRIM(Operace) LIKE N'5%'  OR LTRIM(Operace) LIKE N'05%'  OR "
        "LTRIM(Operace) LIKE N'005%'  OR LTRIM(Operace) LIKE N'0005%' )   AND (TabPostup.IDKmenZbozi=7) ";
    h->OnQuery(lookup, FakeTable::Scalar("0005"));
    const std::string fill = "SELECT Operace FROM TabPostup WHERE Operace=N'0005'  AND (TabPostup.IDKmenZbozi=7)";
    h->OnQuery(fill, FakeTable::Scalar("0005"));
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cOperace);
        user.Type("5");
        user.Tab();
    });
    // The additional condition goes into every query.
    EXPECT_EQ(h->OpenTexts(), (std::vector<std::string>{lookup, fill}));
    EXPECT_EQ(FIDZam->GetAsString(), "0005");
    EXPECT_EQ(f->cOperace->Text(), "0005");
}

// ---- the value ----

TEST(LocalField, IntegerZeroIsEmptyAnEmptyStringIsNot) {
    struct Case {
        Variant v;
        bool empty;
    };
    // Only null, an unset variant and the integer 0 count as empty. The type matters, not just the
    // value: 0.0 and "" are kept as values.
    const std::vector<Case> cases = {{Variant::Null(), true}, {Variant(), true}, {0, true},
                                     {Variant(""), false},    {12, false},       {0.0, false}};
    for (const auto& c : cases) {
        TLocalField f(c.v, false);
        EXPECT_EQ(f.isNull(), c.empty) << c.v.TypeName();
    }
    // An integer 0 can be read in two ways: GetAsInteger() still gives 0, but GetAsVariant() gives
    // null. Code that takes the variant therefore cannot tell a stored 0 from no value.
    TLocalField nula(0, false);
    EXPECT_EQ(nula.GetAsInteger(), 0);
    EXPECT_TRUE(nula.GetAsVariant().IsNull());
}

// An empty string is not null for TLocalField, so a null check alone would let it through to a
// query. The fill has to treat it as nothing to look for and leave the displays blank.
TEST_F(Binding, AnEmptyStringFillsNothingAndAZeroIDQueriesNothing) {
    FIDZam->data = Variant("");
    Zamestnanec();
    f->napojovatko->UpdateAndNaplnAll(true, false, false);
    EXPECT_TRUE(h->OpenTexts().empty());
    EXPECT_EQ(f->cZamPrij->Text(), "");
}

TEST_F(Binding, AFourthComboIsIgnoredAndANullControlTakesNoSlot) {
    auto* n = Zamestnanec();
    // Slots count from 1, and the employee binding has used two. The null control must leave slot
    // 3 free, so that Doklad can still take it; Operace then comes fourth and is dropped without
    // an error.
    n->AddCombo(nullptr, "Nic", TZarovnani::zrNic);
    EXPECT_FALSE(n->ComboX[3]);
    n->AddCombo(f->cDoklad, "Doklad", TZarovnani::zrNumber);
    n->AddCombo(f->cOperace, "Operace", TZarovnani::zrOperace);
    EXPECT_EQ(n->SysNazevComboX[3], "Doklad");
    EXPECT_EQ(n->ComboX[3]->Control(), f->cDoklad);
    FIDZam->data = 105;
    // The fill query lists the combo columns first in slot order, then the plain displays: Cislo,
    // Prijmeni, Doklad, Jmeno. The row is assigned by position, so a changed order would put
    // values into the wrong controls. Operace is absent because its combo was not accepted.
    h->OnQuery("SELECT Cislo,Prijmeni,Doklad,Jmeno FROM TabCisZam WHERE ID=105 ", FakeTable({{12, "Novák", 7, "Jan"}}));
    n->napln(false);
    EXPECT_EQ(h->OpenTexts(), std::vector<std::string>{"SELECT Cislo,Prijmeni,Doklad,Jmeno FROM TabCisZam WHERE ID=105 "});
    EXPECT_EQ(f->cOperace->Text(), "");
}

// The third argument of UpdateAndNaplnAll() decides whether the condition goes into the fill
// query. Without it, key 105 is displayed although it breaks the condition. With it, the empty
// result clears the key as well as the texts, so the call can change the value and not only the
// display.
TEST_F(Binding, FillingWithTheConditionClearsAKeyThatNoLongerMeetsIt) {
    FIDZam->data = 105;
    Zamestnanec("Vystup IS NULL");
    // With the filter the row is gone; without it the row is there.
    h->OnQuery("SELECT Cislo,Prijmeni,Jmeno FROM TabCisZam WHERE ID=105  AND ((Vystup IS NULL))", FakeTable());
    f->napojovatko->UpdateAndNaplnAll(true, false, false);
    EXPECT_EQ(FIDZam->GetAsInteger(), 105);
    EXPECT_EQ(f->cZamPrij->Text(), "Novák");
    f->napojovatko->UpdateAndNaplnAll(true, false, true);
    EXPECT_TRUE(FIDZam->isNull());
    EXPECT_EQ(f->cZamPrij->Text(), "");
    EXPECT_EQ(f->cZamJmeno->Text(), "");
    EXPECT_EQ(h->OpenTexts(), (std::vector<std::string>{
                                  kNaplnZam105, "SELECT Cislo,Prijmeni,Jmeno FROM TabCisZam WHERE ID=105  AND ((Vystup IS NULL))"}));
}

// ---- keys ----

TEST_F(Binding, CtrlDelEmptiesTheComboAndTheValueUnlessTheBindingIsReadOnly) {
    test::MemoryDataSet set;
    test::MemoryField& pole = set.AddField("IDZam", ui::TFieldType::ftInteger);
    ui::TDataSource source(nullptr);
    source.DataSet = &set;
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        // ReadOnly must be set before binding, because the combo's colour is checked right after
        // the binding is made. The 105 is loaded again in each pass since the editable pass
        // empties the field, and ClearSeznam() removes the earlier binding from the same combos.
        set.ReadOnly = readOnly;
        pole.Load(105);
        f->napojovatko->ClearSeznam();
        auto* n = f->napojovatko->napoj_CisZamDB(f.get(), 86, "", "", f->cZamCislo, f->cZamPrij, f->cZamJmeno,
                                                 "IDZam", &source);
        EXPECT_EQ(f->cZamPrij->Color(), readOnly ? ui::clBtnFace : ui::clWindow);
        Uzivatel([&](Driver& user) {
            EXPECT_EQ(f->cZamPrij->Text(), "Novák");
            user.Focus(*f->cZamPrij);
            user.Key(ui::vkDelete, ui::ssCtrl);
            EXPECT_EQ(f->cZamPrij->Text(), readOnly ? "Novák" : "");
            EXPECT_EQ(n->fieldID->isNull(), !readOnly);
        });
        // Ctrl+Del has to reach the data set too, not just the combo and the binding's own field.
        // In the read-only pass all three keep 105.
        EXPECT_EQ(set.FindField("IDZam")->Value().IsNull(), !readOnly);
        set.Cancel();
    }
}

// The three key presses show that the filter lasts for one browse: the first and the third have no
// condition, only the second, with Shift, has one. The browses are cancelled, so the text stays
// the same between them.
TEST_F(Binding, CtrlEnterOpensTheBrowseAndCtrlShiftEnterFiltersItToTheTypedTextLiterally) {
    Zamestnanec();
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cZamPrij);
        user.Type("N_v%");
        user.Key(ui::vkReturn, ui::ssCtrl);
        user.Key(ui::vkReturn, ui::ssCtrl | ui::ssShift);
        user.Key(ui::vkReturn, ui::ssCtrl);
        // Neither key typed its line feed.
        EXPECT_EQ(f->cZamPrij->Text(), "N_v%");
    });
    ASSERT_EQ(browses.size(), 3u);
    EXPECT_EQ(browses[0].Condition, "");
    // The wildcards of the typed text are put in brackets, so N_v% becomes N[_]v[%] and LIKE
    // compares them as plain characters. Only the last % is a wildcard and makes it a prefix
    // search. The search value handed to the browse stays unescaped.
    EXPECT_EQ(browses[1].Condition, "(TabCisZam.Prijmeni LIKE N'N[_]v[%]%')");
    EXPECT_EQ(browses[2].Condition, "");
    EXPECT_EQ(browses[1].SearchValue, Variant("N_v%"));
    EXPECT_FALSE(f->napojovatko->seznam.front()->FFiltrovatNaLike);
}

TEST_F(Binding, TheComboHintNamesItsKeys) {
    Zamestnanec();
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cZamCislo);
        user.Type("1");
    });
    EXPECT_EQ(f->cZamCislo->Hint(), "Návazný číselník = Ctrl+Enter\rVymazat = Ctrl+Del");
    EXPECT_FALSE(f->cZamCislo->AutoHint());
}

// ---- picking, refusing, failing ----

TEST_F(Binding, APickFromTheBrowseWritesTheKeyAndMovesOn) {
    Zamestnanec();
    // Plays the host: it writes the chosen key into ReturnValue and returns true to accept the
    // pick.
    pick = [](SelectFromBrowseArgs& a) {
        a.ReturnValue = 105;
        return true;
    };
    Uzivatel([&](Driver& user) {
        user.ClickButtonOf(*f->cZamCislo);
        EXPECT_EQ(FIDZam->GetAsInteger(), 105);
        EXPECT_EQ(f->cZamPrij->Text(), "Novák");
        EXPECT_EQ(user.FocusedName(), "cDoklad");
        // A second pick starts from the chosen item.
        user.ClickButtonOf(*f->cZamCislo);
    });
    ASSERT_EQ(browses.size(), 2u);
    // With a value present, the browse receives the current key as the text "105" and the text of
    // the clicked combo, "12", as its search value.
    EXPECT_EQ(browses[1].Mode, 2);
    EXPECT_EQ(browses[1].ReturnValue, Variant("105"));
    EXPECT_EQ(browses[1].SearchValue, Variant("12"));
}

TEST_F(Binding, AfterALookupOrAPickTheActiveControlIsToldItHasTheFocusUnlessItIsAButton) {
    struct Case {
        std::string name;
        std::function<void(Driver&)> leave;
        std::string focused;  // "": nothing posted
    };
    // The lambdas read the controls through f when they run, not when the table is built, so they
    // act on the form that exists after Novy() in that pass.
    const std::vector<Case> cases = {
        {"left by Tab", [](Driver& u) { u.Tab(); }, "cDoklad"},
        {"left for another field", [this](Driver& u) { u.Focus(*f->EditDalsi); }, "EditDalsi"},
        {"left for a button", [this](Driver& u) { u.Focus(*f->btnStorno); }, ""},
        {"picked in the browse", [this](Driver& u) { u.ClickButtonOf(*f->cZamCislo); }, "cDoklad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Novy();
        Zamestnanec();
        h->OnQuery(Hledani("ID", "TabCisZam", "Cislo", "N'12'", "N'12%'"), FakeTable::Scalar(105));
        // Set for all cases, but needed only where the browse is opened by the button. The other
        // three resolve "12" by the lookup's single row.
        pick = [](SelectFromBrowseArgs& a) {
            a.ReturnValue = 105;
            return true;
        };
        // Emptied after the binding is made, so only messages posted during the user's actions are
        // compared.
        screen.backend.Posted.clear();
        Uzivatel([&](Driver& user) {
            user.Focus(*f->cZamCislo);
            user.Type("12");
            c.leave(user);
        });
        EXPECT_EQ(FIDZam->GetAsInteger(), 105);
        std::vector<intptr_t> posted;
        // LParam carries the pointer of the control that is told it has the focus. Other messages
        // are skipped, and for the button the expected list stays empty.
        for (const ui::TMessage& m : screen.backend.Posted)
            if (m.Msg == ui::wmSetFocus) posted.push_back(m.LParam);
        std::vector<intptr_t> expected;
        if (!c.focused.empty()) expected.push_back(reinterpret_cast<intptr_t>(f->Find<ui::TWinControl>(c.focused)));
        EXPECT_EQ(posted, expected);
    }
}

TEST_F(Binding, ABlockedItemIsRefusedWhenTheUserSaysNo) {
    auto* org = new TLocalField(Variant::Null(), true);
    f->napojovatko->napoj_CisOrgFr(f.get(), 5, "", "", f->cZamCislo, f->cZamPrij, org);
    h->OnQuery(Hledani("ID", "TabCisOrg", "CisloOrg", "N'7'", "N'7%'"), FakeTable::Scalar(70));
    // After the lookup and before the key is taken, the item's state is read: display text,
    // blocked flag, forbidden flag and warning. Row 70 has only the blocked flag, which leads to a
    // question. Answered with no, the key stays null and the focus stays in the combo.
    h->OnQuery(
        "SELECT convert(nvarchar(20),X.CisloOrg)+N' '+ISNULL(X.Firma,''), CASE WHEN X.Stav=1 THEN 1 ELSE 0 END, CASE "
        "WHEN X.Stav=2 THEN 1 ELSE 0 END, X.Upozorneni FROM TabCisOrg X WHERE X.ID=70",
        FakeTable({{"7 Kovo", 1, 0, Variant::Null()}}));
    h->QuestionAnswers = {false};
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cZamCislo);
        user.Type("7");
        user.Tab();
        EXPECT_TRUE(org->isNull());
        EXPECT_EQ(user.FocusedName(), "cZamCislo");
    });
    ASSERT_EQ(h->Questions.size(), 1u);
    EXPECT_EQ(h->Questions[0],
              "\001\003Upozornění\003\001\r\r7 Kovo\r\rVybraná organizace je blokovaná.\r\rPřesto vybrat ?");
}

TEST_F(Binding, AFailingHostCallIsShownAsTheHostsErrorAndTheValueKeepsWhatItHad) {
    FIDZam->data = 105;
    Zamestnanec();
    Uzivatel([&](Driver& user) {
        // FailCall() takes the number of the call, counted from the start, so CallCount() + 1
        // means the very next one. It must be set right before the click, or an earlier call would
        // use up the failure.
        h->FailCall(static_cast<int>(h->CallCount()) + 1, "SQL Server: spojení přerušeno");
        user.ClickButtonOf(*f->cZamCislo);
        EXPECT_EQ(FIDZam->GetAsInteger(), 105);
        EXPECT_EQ(f->cZamCislo->Text(), "12");
        EXPECT_EQ(f->cZamPrij->Text(), "Novák");
    });
    EXPECT_EQ(h->Errors, std::vector<std::string>{"SQL Server: spojení přerušeno"});
}

TEST_F(Binding, AnAssignmentWhoseFillFailsLeavesTheValueAsItWas) {
    FIDZam->data = 105;
    Zamestnanec();
    h->FailCall(static_cast<int>(h->CallCount()) + 1, "chyba");
    // Assigning 106 triggers a fill, and its failure reaches the caller as an exception. The field
    // must go back to 105, or it would hold a key that the displays do not show. A failure during
    // a user's action ends up in h->Errors instead.
    EXPECT_THROW(FIDZam->SetAsInteger(106), Error);
    EXPECT_EQ(FIDZam->GetAsInteger(), 105);
}

// Integer keys stand unquoted in the SQL, as in WHERE ID=105. The value must therefore be
// converted to an integer before the text is built, and a failed conversion stops the fill before
// a query is sent.
TEST_F(Binding, AnIntegerKeyThatIsNoIntegerNeverReachesSql) {
    FIDZam->data = Variant("105 OR 1=1");
    Zamestnanec();
    EXPECT_THROW(f->napojovatko->UpdateAndNaplnAll(true, false, false), ConvertError);
    EXPECT_TRUE(h->OpenTexts().empty());
}

// ---- leaving, validation ----

TEST_F(Binding, LeavingAComboWhileTheFormIsCancelledOpensNoBrowse) {
    Zamestnanec();
    h->OnQuery(Hledani("ID", "TabCisZam", "Prijmeni", "N'Xyz'", "N'Xyz%'"), FakeTable());
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cZamPrij);
        user.Type("Xyz");
        user.Click(*f->btnStorno);
    });
    // The lookup is still sent on leaving and finds nothing, which would normally open the browse.
    // Because the focus went to the cancel button, the browse is left out.
    EXPECT_TRUE(browses.empty());
    EXPECT_EQ(h->OpenTexts().size(), 1u);
}

TEST_F(Binding, OkWithAnUnresolvedTextKeepsTheDialogOpenAndTellsTheUser) {
    Zamestnanec();
    h->OnQuery(Hledani("ID", "TabCisZam", "Prijmeni", "N'Xyz'", "N'Xyz%'"), FakeTable());
    ui::TModalResult vysledek = ui::mrNone;
    // The handler has to be registered before ShowModal(), which returns only when the dialog
    // closes. ShowModal() is called directly because its result is checked.
    screen.backend.WhenShown("NapojFormular", [&](ui::TCustomForm& form) {
        Driver user(form);
        user.Focus(*f->cZamPrij);
        user.Type("Xyz");
        // Enter presses the default OK: the field finishes its input, the browse is cancelled.
        user.Key(ui::vkReturn);
        EXPECT_TRUE(form.Showing());
        EXPECT_EQ(user.FocusedName(), "cZamPrij");
        // Emptying the combo removes the unresolved text, so the second Enter can close the dialog
        // with mrOk. The message and the browse come from the first Enter alone.
        user.Key(ui::vkDelete, ui::ssCtrl);
        user.Key(ui::vkReturn);
    });
    vysledek = f->ShowModal();
    EXPECT_EQ(vysledek, ui::mrOk);
    EXPECT_EQ(h->Messages, std::vector<std::string>{"Údaje nejsou korektně zadány."});
    EXPECT_EQ(browses.size(), 1u);
}

TEST_F(Binding, HostCaptionsReplaceTheColumnNamesOfTheLabels) {
    // The captions must be set before binding, which is when the labels are written. A host
    // caption is used as it is; an empty one falls back to the column name with a colon.
    h->AttributeCaptions["TabCisZam.Cislo"] = "Osobní číslo";
    h->AttributeCaptions["TabCisZam.Prijmeni"] = "";
    Zamestnanec();
    EXPECT_EQ(f->Find<ui::TLabel>("lcZamCislo")->Caption(), "Osobní číslo");
    EXPECT_EQ(f->Find<ui::TLabel>("lcZamPrij")->Caption(), "Prijmeni:");
    EXPECT_TRUE(f->cZamJmeno->ReadOnly());
    EXPECT_FALSE(f->cZamJmeno->TabStop());
}

}  // namespace

namespace {

TEST_F(Binding, TheFilteredPickEndsItsFilterAlsoWhenTheHostFails) {
    Zamestnanec();
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cZamPrij);
        user.Type("Nov");
        // The failing call is the one made by the next key press. The one-time filter flag must be
        // reset on this path too, otherwise the next plain Ctrl+Enter would still be filtered.
        h->FailCall(static_cast<int>(h->CallCount()) + 1, "Přehled nelze otevřít");
        user.Key(ui::vkReturn, ui::ssCtrl | ui::ssShift);
        EXPECT_EQ(f->cZamPrij->Text(), "Nov");
    });
    EXPECT_EQ(h->Errors, std::vector<std::string>{"Přehled nelze otevřít"});
    EXPECT_FALSE(f->napojovatko->seznam.front()->FFiltrovatNaLike);
}

TEST_F(Binding, ACancelledPickOnAComboThatCannotTakeTheFocusClearsTheValue) {
    FIDZam->data = 105;
    auto* n = Zamestnanec();
    Uzivatel([&](Driver& user) {
        EXPECT_EQ(f->cZamPrij->Text(), "Novák");
        // Hidden only after the form has been filled, and the pick is then started by calling
        // ComboButton(2), the surname's slot. A combo that can take the focus gets its text back
        // after a cancel; this one cannot, so the key and all texts are emptied.
        f->cZamPrij->Visible = false;
        // The host's browse is cancelled; the combo is hidden, so the value goes.
        n->ComboButton(2);
        EXPECT_TRUE(FIDZam->isNull());
        EXPECT_EQ(f->cZamCislo->Text(), "");
        EXPECT_EQ(user.FocusedName(), "cZamCislo");
    });
    ASSERT_EQ(browses.size(), 1u);
    EXPECT_EQ(browses[0].Mode, 2);
}

}  // namespace
