// The bindings with logic of their own and entries of the catalogue, with
// the exact queries they send.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bindings/NapojZvlastni.h"
#include "tests/support/MemoryDataSet.h"
#include "tests/support/NapojPomoc.h"

namespace {

using namespace plg;
using plg::test::Driver;
using plg::test::FakeTable;
using plg::test::Hledani;

// Checks bindings that differ from the plain lookup and fill: keys computed from text, keys of two
// columns, extra data kept beside the key, checks before a choice and a series typed before a
// number. Each test registers answers for exact SQL texts, binds controls of the form and then
// acts as the user or calls the binding directly. A query text that differs by one blank misses
// its answer, so most expected texts end in a deliberate space. The Operation fixture shares one
// binding among its tests, while the others make their own.
class Special : public test::NapojTest {};

// ---- payroll period ----

TEST(MzdObd, MonthAndYearWithTheirDefaultsAndCenturies) {
    struct Case {
        std::string text;
        int m, r;
    };
    // In C++ source, "\\" is a single backslash between month and year. A missing month becomes 1
    // and a missing year 1951. Short years up to 50 belong to 2000 and those from 51 to 1900, so
    // 50 gives 2050 and 51 gives 1951; a year of four digits stays as typed.
    const std::vector<Case> cases = {
        {"3 \\ 12", 3, 2012}, {"3 \\ 75", 3, 1975}, {"3 \\ ", 3, 1951},   {"3", 3, 1951},       {"", 1, 1951},
        {" \\ 2020", 1, 2020}, {"3  \\ 12  ", 3, 2012}, {"11 \\ 50", 11, 2050}, {"11 \\ 51", 11, 1951}, {"1 \\ 0", 1, 2000},
    };
    for (const auto& c : cases) {
        const auto v = TObjectMzdObd::Precti(c.text);
        EXPECT_EQ(v.M, c.m) << c.text;
        EXPECT_EQ(v.R, c.r) << c.text;
    }
}

TEST_F(Special, APayrollPeriodIsLookedUpByMonthAndYear) {
    f->napojovatko->napoj_MzdObdFr(f.get(), 40, "", "", f->cStredisko, FIDZam);
    h->OnQuery("SELECT TOP 2 IdObdobi FROM TabMzdObd WHERE Mesic=3 AND Rok=2012 ", FakeTable::Scalar(77));
    h->OnQuery("SELECT Mesic,Rok FROM TabMzdObd WHERE IdObdobi=77 ", test::Radky({{3, 2012}}));
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cStredisko);
        user.Type("3 \\ 12");
        user.Tab();
    });
    EXPECT_EQ(FIDZam->GetAsInteger(), 77);
    EXPECT_EQ(f->cStredisko->Text(), "3 \\ 2012");
    EXPECT_TRUE(browses.empty());
}

TEST_F(Special, APayrollPeriodPickedInTheBrowseIsReadByItsYearAndMonth) {
    f->napojovatko->napoj_MzdObdFr(f.get(), 40, "", "", f->cStredisko, FIDZam);
    // This browse returns two parts of the period, not its ID: the month in SearchValue and the
    // year in ReturnValue, matching Column and KeyColumn. A further query has to turn 4 and 2013
    // into the key 78.
    pick = [](SelectFromBrowseArgs& a) {
        a.SearchValue = 4;
        a.ReturnValue = 2013;
        return true;
    };
    h->OnQuery("SELECT IdObdobi FROM TabMzdObd WHERE Rok=2013 AND Mesic=4", FakeTable::Scalar(78));
    h->OnQuery("SELECT Mesic,Rok FROM TabMzdObd WHERE IdObdobi=78 ", test::Radky({{4, 2013}}));
    Uzivatel([&](Driver& user) { user.ClickButtonOf(*f->cStredisko); });
    ASSERT_EQ(browses.size(), 1u);
    EXPECT_EQ(browses[0].Column, "Mesic");
    EXPECT_EQ(browses[0].KeyColumn, "Rok");
    // The combo is empty, so the browse is positioned by the same defaults that an empty text
    // gives when parsed: month 1 of 1951.
    EXPECT_EQ(browses[0].SearchValue, Variant(1));
    EXPECT_EQ(browses[0].ReturnValue, Variant(1951));
    EXPECT_EQ(browses[0].Mode, 2);
    EXPECT_EQ(FIDZam->GetAsInteger(), 78);
    EXPECT_EQ(f->cStredisko->Text(), "4 \\ 2013");
}

// ---- cost centre in one combo ----

TEST_F(Special, ACostCentreIsTriedAsNumberOrNameFirstThenTheOtherWay) {
    struct Case {
        std::string typed;
        std::string first, second;  // columns searched in order
    };
    // A typed number is searched in Cislo first, other text in Nazev first. The column in second
    // gets the only answer set below, so both searches have to run before the key is found.
    const std::vector<Case> cases = {{"12", "Cislo", "Nazev"}, {"Lis", "Nazev", "Cislo"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Novy();
        h->SqlLog.clear();
        // The current period goes into the state check as D.IdObdobi=9, since a cost centre is
        // blocked or forbidden per period.
        h->PeriodID = 9;
        f->napojovatko->napoj_StromAllIn1Fr(f.get(), 11006, "", "", f->cStredisko, FIDZam);
        const std::string like = "N'" + c.typed + "%'";
        const std::string exact = "N'" + c.typed + "'";
        // The key is the number as text. It has to keep its leading zero, so it is quoted as
        // N'012' in the check and in the fill.
        h->OnQuery(Hledani("Cislo", "TabStrom", c.second, exact, like), FakeTable::Scalar("012"));
        h->OnQuery("SELECT Cislo,Nazev FROM TabStrom WHERE cislo=N'012' ", test::Radky({{"012", "Lisovna"}}));
        Uzivatel([&](Driver& user) {
            user.Focus(*f->cStredisko);
            user.Type(c.typed);
            user.Tab();
        });
        // The order matters: both lookups, then the state check, and the fill only after the check
        // has let the item through. The check has no answer set here, and the choice still goes
        // ahead.
        EXPECT_EQ(h->OpenTexts(),
                  (std::vector<std::string>{
                      Hledani("Cislo", "TabStrom", c.first, exact, like), Hledani("Cislo", "TabStrom", c.second, exact, like),
                      "SELECT X.Cislo+N' '+X.Nazev, convert(int,D.Blokovano), convert(int,D.Zakazano), NULL FROM TabStrom X "
                      "INNER JOIN TabStromDef D ON (D.IdStrom=X.ID AND D.IdObdobi=9) WHERE X.Cislo=N'012'",
                      "SELECT Cislo,Nazev FROM TabStrom WHERE cislo=N'012' "}));
        EXPECT_EQ(FIDZam->GetAsString(), "012");
        EXPECT_EQ(f->cStredisko->Text(), "Lisovna (012)");
        EXPECT_EQ(f->cStredisko->Hint(), "Lisovna (012)");
    }
}

// A NULL name must not leave empty brackets behind. With a name the text would be "Lisovna (012)";
// without one it is just the number.
TEST_F(Special, ACostCentreWithoutANameShowsItsNumberAlone) {
    FIDZam->data = Variant("012");
    f->napojovatko->napoj_StromAllIn1Fr(f.get(), 11006, "", "", f->cStredisko, FIDZam);
    h->OnQuery("SELECT Cislo,Nazev FROM TabStrom WHERE cislo=N'012' ", test::Radky({{"012", Variant::Null()}}));
    f->napojovatko->UpdateAndNaplnAll(true, false, false);
    EXPECT_EQ(f->cStredisko->Text(), "012");
}

TEST_F(Special, AForbiddenCostCentreIsNotTakenAndItsComboKeepsTheFocus) {
    h->PeriodID = 9;
    f->napojovatko->napoj_StromAllIn1Fr(f.get(), 11006, "", "", f->cStredisko, FIDZam);
    h->OnQuery(Hledani("Cislo", "TabStrom", "Cislo", "N'012'", "N'012%'"), FakeTable::Scalar("012"));
    // Only the start of the check query is matched here. The row has 0 for blocked and 1 for
    // forbidden: forbidden gives a message and a refusal without asking, while blocked would put a
    // question to the user.
    h->OnQueryPrefix("SELECT X.Cislo+N' '+X.Nazev", test::Radky({{"012 Lisovna", 0, 1, Variant::Null()}}));
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cStredisko);
        user.Type("012");
        user.Tab();
        EXPECT_TRUE(FIDZam->isNull());
        EXPECT_EQ(user.FocusedName(), "cStredisko");
    });
    EXPECT_EQ(h->Messages,
              std::vector<std::string>{"\001\003Upozornění\003\001\r\r012 Lisovna\r\rVybrané středisko je zakázáno."});
}

// ---- operation of a production order ----

class Operation : public test::NapojTest {
protected:
    // The second part of the key. The binding reads and writes it together with FIDZam, because a
    // document number alone does not say which alternative is meant.
    TLocalField* alt = new TLocalField(Variant::Null(), true);
    int zmeny = 0;
    // The base SetUp() goes first, since the lines after it already use the form and FIDZam. The
    // callback counts change notifications, which lets a test see a write that leaves the document
    // number as it was.
    void SetUp() override {
        NapojTest::SetUp();
        FIDZam->procZmena = [this] { ++zmeny; };
        f->napojovatko->napoj_PrPostupFr(f.get(), 11051, {}, "", "", f->cDoklad, f->cOperace, f->cAlt, f->eNazev,
                                          FIDZam, alt);
    }
};

// As the form shows (unfiltered) and after a choice (with the condition).
const std::string kDoklad20A =
    "SELECT Doklad, Operace, Alt, Nazev FROM TabPrPostup WHERE TabPrPostup.IDOdchylkyDo IS NULL AND Doklad=20 AND "
    "Alt=N'A' ";
// The successor condition stands in it twice: once as a fixed part of the fill query and once as
// the filter added after a choice. kDoklad20A must stay above this line, as strings at namespace
// scope are initialised in the order of their definitions within a file.
const std::string kDoklad20AFiltr = kDoklad20A + " AND ((TabPrPostup.IDOdchylkyDo IS NULL))";
const std::string kDoklad20B =
    "SELECT Doklad, Operace, Alt, Nazev FROM TabPrPostup WHERE TabPrPostup.IDOdchylkyDo IS NULL AND Doklad=20 AND "
    "Alt=N'B'  AND ((TabPrPostup.IDOdchylkyDo IS NULL))";

TEST_F(Operation, TypedDocumentOnlyFindsOperationsWithoutADeviationSuccessor) {
    // The lookup reads three columns at once: the document and the alternative form the key, and
    // IDPrikaz is kept as extra data. Two rows would be ambiguous; the single one here is taken
    // without a browse.
    h->OnQuery(Hledani("Doklad,Alt,IDPrikaz", "TabPrPostup", "Doklad", "N'20'", "N'20%'",
                       " AND ((TabPrPostup.IDOdchylkyDo IS NULL))"),
               test::Radky({{20, "A", 300}}));
    h->OnQuery(kDoklad20AFiltr, test::Radky({{20, "0010", "A", "Soustružení"}}));
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cDoklad);
        user.Type("20");
        user.Tab();
        // The focus skips what the lookup filled in.
        EXPECT_EQ(user.FocusedName(), "cStredisko");
    });
    EXPECT_EQ(FIDZam->GetAsInteger(), 20);
    EXPECT_EQ(alt->GetAsString(), "A");
    EXPECT_EQ(f->cOperace->Text(), "0010");
    EXPECT_EQ(f->eNazev->Text(), "Soustružení");
    auto* n = f->napojovatko->GetObjNapojeniField(FIDZam);
    // The third lookup column, the order's ID, is not displayed and can be read back from the
    // binding as getData(0).
    EXPECT_EQ(n->getData(0), Variant(300));
}

TEST_F(Operation, AnotherAlternativeOfTheSameDocumentIsWrittenAgainAndRefills) {
    // Both fields are set through data, which bypasses the notification, so zmeny is still 0 when
    // the user starts.
    FIDZam->data = 20;
    alt->data = Variant("A");
    // Two forms of the fill query are used: the one without the added filter when the form shows,
    // and the filtered one after the pick.
    h->OnQuery(kDoklad20A, test::Radky({{20, "0010", "A", "Soustružení"}}));
    h->OnQuery(kDoklad20B, test::Radky({{20, "0010", "B", "Frézování"}}));
    // The browse returns the row's ID 501, which is not the key. It is translated into document
    // 20, alternative B and order 300 before anything is written.
    h->OnQuery("SELECT Doklad, Alt, IDPrikaz FROM TabPrPostup WHERE ID=501", test::Radky({{20, "B", 300}}));
    pick = [](SelectFromBrowseArgs& a) {
        a.ReturnValue = 501;
        return true;
    };
    Uzivatel([&](Driver& user) {
        EXPECT_EQ(f->eNazev->Text(), "Soustružení");
        user.ClickButtonOf(*f->cAlt);
    });
    ASSERT_EQ(browses.size(), 1u);
    EXPECT_EQ(browses[0].Column, "Doklad");
    EXPECT_EQ(browses[0].KeyColumn, "ID");
    EXPECT_EQ(browses[0].SearchValue, Variant("20"));
    EXPECT_EQ(browses[0].Condition, "((TabPrPostup.IDOdchylkyDo IS NULL))");
    EXPECT_EQ(browses[0].Mode, 2);
    EXPECT_EQ(alt->GetAsString(), "B");
    EXPECT_EQ(f->eNazev->Text(), "Frézování");
    // Written although the document stayed 20: the notification ran.
    EXPECT_EQ(zmeny, 1);
    EXPECT_EQ(h->OpenTexts().back(), kDoklad20B);
}

TEST_F(Operation, AnOperationWithADeviationSuccessorIsNotDisplayed) {
    FIDZam->data = 20;
    alt->data = Variant("A");
    // The server finds no row without a successor: the binding empties.
    h->OnQuery(kDoklad20A, FakeTable());
    // Although this fill is the unfiltered one, the successor condition is built into its query.
    // An empty result therefore clears both parts of the key, not just the combos.
    f->napojovatko->UpdateAndNaplnAll(true, false, false);
    EXPECT_EQ(h->OpenTexts(), std::vector<std::string>{kDoklad20A});
    EXPECT_TRUE(FIDZam->isNull());
    EXPECT_TRUE(alt->isNull());
    EXPECT_EQ(f->cDoklad->Text(), "");
}

TEST_F(Operation, ATypedOperationNumberIsPaddedAndTriedAsEveryPrefix) {
    // The fifth argument closes the first LIKE pattern itself and appends the other three, as the
    // helper is made for a single pattern. The two rows, documents 20 and 21, make the typed
    // number ambiguous.
    h->OnQuery(Hledani("Doklad,Alt,IDPrikaz", "TabPrPostup", "Operace", "N'0005'",
                       "N'5%'  OR LTRIM(Operace) LIKE N'05%'  OR LTRIM(Operace) LIKE N'005%'  OR LTRIM(Operace) LIKE "
                       "N'0005%' ",
                       " AND ((TabPrPostup.IDOdchylkyDo IS NULL))"),
               test::Radky({{20, "A", 300}, {21, "A", 300}}));
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cOperace);
        user.Type("5");
        user.Tab();
        // Padding is used for searching only. After the cancelled browse the combo shows "5" as
        // typed, while the browse was given "0005".
        EXPECT_EQ(f->cOperace->Text(), "5");
    });
    ASSERT_EQ(browses.size(), 1u);
    EXPECT_EQ(browses[0].Column, "Operace");
    EXPECT_EQ(browses[0].SearchValue, Variant("0005"));
    EXPECT_EQ(browses[0].Mode, 1);
}

// ---- planned operation ----

TEST_F(Special, APlannedOperationPickedByDocumentKeepsItsPlannedOrder) {
    f->napojovatko->napoj_PlanPrPostupFr(f.get(), 11100, {}, "", "", f->cDoklad, f->cOperace, f->eNazev, FIDZam);
    // SearchValue carries the document, which becomes the key, and ReturnValue the planned order.
    // No query is needed to translate them, unlike for the production order; 808 is kept as extra
    // data beside key 31.
    pick = [](SelectFromBrowseArgs& a) {
        a.SearchValue = 31;
        a.ReturnValue = 808;
        return true;
    };
    h->OnQuery("SELECT Doklad, Operace, Nazev FROM TabPlanPrPostup WHERE Doklad=31 ", test::Radky({{31, "0020", "Lakování"}}));
    Uzivatel([&](Driver& user) { user.ClickButtonOf(*f->cDoklad); });
    ASSERT_EQ(browses.size(), 1u);
    EXPECT_EQ(browses[0].KeyColumn, "IDPlanPrikaz");
    EXPECT_EQ(FIDZam->GetAsInteger(), 31);
    EXPECT_EQ(f->cOperace->Text(), "0020");
    EXPECT_EQ(f->napojovatko->GetObjNapojeniField(FIDZam)->getData(0), Variant(808));
}

// ---- goods item with variants, order modification, number ----

TEST_F(Special, TheVariantChangeShowsByModeAndReadOnlyState) {
    struct Case {
        TJakZobrazitVarianty mode;
        bool readOnly;
        bool visible;
        bool browseReadOnly;
    };
    // In a read-only set jzvAno hides the change, and its browse can only be looked at. jzvAnoVzdy
    // ignores the read-only state in both respects. With jzvNe the action stays hidden even in an
    // editable set.
    const std::vector<Case> cases = {
        {TJakZobrazitVarianty::jzvNe, false, false, false},
        {TJakZobrazitVarianty::jzvAno, false, true, false},
        {TJakZobrazitVarianty::jzvAno, true, false, true},
        {TJakZobrazitVarianty::jzvAnoVzdy, true, true, false},
    };
    for (const auto& c : cases) {
        // Combines both inputs into one number for the failure message: the mode in the tens and
        // the read-only flag in the units.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.readOnly);
        Novy();
        test::MemoryDataSet set;
        set.AddField("IDKmen", ui::TFieldType::ftInteger).Load(55);
        set.ReadOnly = c.readOnly;
        ui::TDataSource source(nullptr);
        source.DataSet = &set;
        auto* button = new ui::TButton(f.get());
        auto* n = dynamic_cast<TObjNapojKmenZbozi*>(f->napojovatko->napoj_KmenZboziDB(
            f.get(), 3, "", "", f->cZamCislo, f->cZamPrij, f->cDoklad, nullptr, button, "IDKmen", &source, c.mode));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(f->cZamCislo->PopupMenu(), n->FPopupMenu());
        EXPECT_EQ(button->Caption(), "Změna varianty");
        // Reports that another item besides 55 meets the query, so in every case the visibility
        // depends on the mode and the read-only state alone. StavAkce() must be called after this
        // answer is set, as it updates the menu item and the button.
        h->OnQueryPrefix("IF EXISTS(SELECT * FROM TabKmenZbozi KZ WHERE KZ.ID<>55", FakeTable::Scalar(1));
        n->StavAkce();
        EXPECT_EQ(n->MenuZmenaVarianty->Visible(), c.visible);
        EXPECT_EQ(button->Enabled(), c.visible);
        // Called directly, even where the action is hidden, so that the arguments of its browse
        // can be checked in all cases. The condition offers the items with the same IDKusovnik and
        // montaz as item 55.
        n->ZmenaVarianty();
        ASSERT_FALSE(browses.empty());
        EXPECT_EQ(browses.back().ReadOnly, c.browseReadOnly);
        EXPECT_EQ(browses.back().Condition,
                  "TabKmenZbozi.IDKusovnik=(SELECT KZ.IDKusovnik FROM TabKmenZbozi KZ WHERE KZ.ID=55 AND "
                  "KZ.montaz=TabKmenZbozi.montaz)");
        // The binding was given &source, which ends with this pass of the loop together with its
        // data set. It has to be removed while both still exist.
        f->napojovatko->ClearSeznam();
    }
}

TEST_F(Special, AnOrderModificationFiltersSoftlyByItsGoodsItem) {
    int kmen = 0;
    // The goods item comes from a callback that is asked each time the filter is built. The lambda
    // refers to kmen by reference, so the later change to 42 is seen without binding again; 0
    // means no item and gives no filter.
    auto* n = f->napojovatko->napoj_ZakazModifFr(f.get(), 4, "", "", f->cZamCislo, f->cZamPrij, FIDZam, {},
                                                 [&] { return kmen; });
    EXPECT_EQ(n->MekkyFiltr(1), "");
    kmen = 42;
    EXPECT_EQ(n->MekkyFiltr(1), "(VZakazModifDilceZakazModif.IDKmenZbozi=42)");
}

TEST_F(Special, ANumberFieldWritesItsValueOnLeaving) {
    test::MemoryDataSet set;
    set.AddField("Mnozstvi", ui::TFieldType::ftFloat).Load(2.5);
    ui::TDataSource source(nullptr);
    source.DataSet = &set;
    auto* edit = new TRxCalcEditHe(f.get());
    edit->SetParent(f.get());
    edit->Name = "Mnozstvi";
    // Without TabStop the Tab key could not be relied on to treat this edit as part of the form's
    // order, and leaving it is what the test is about.
    edit->TabStop = true;
    TLocalField* value = f->napojovatko->napoj_floatDB(f.get(), edit, "Mnozstvi", &source);
    Uzivatel([&](Driver& user) {
        EXPECT_EQ(edit->Value(), 2.5);
        user.Focus(*edit);
        // SetValue() changes just the edit. The Tab that follows moves the number on to the
        // binding's field and to the data set, where both are checked.
        edit->SetValue(4.25);
        user.Tab();
    });
    EXPECT_EQ(value->GetAsFloat(), 4.25);
    EXPECT_EQ(set.FindField("Mnozstvi")->Value(), Variant(4.25));
}

// ---- catalogue entries ----

TEST_F(Special, TheDefectCodeListBindsTheCodeOrTheID) {
    test::MemoryDataSet set;
    set.AddField("Kod", ui::TFieldType::ftString, 10).Load("Z1");
    set.AddField("IDZavada", ui::TFieldType::ftInteger).Load(5);
    ui::TDataSource source(nullptr);
    source.DataSet = &set;
    // Two bindings on the same table differ in their key: the code is text and appears quoted as
    // N'Z1', the ID is an integer and appears as a bare 5. The fills run in the order in which the
    // bindings were made.
    auto* kod = f->napojovatko->napoj_CZavad_KodDB(f.get(), 7, "", "", f->cZamCislo, f->cZamPrij, "Kod", &source);
    auto* id = f->napojovatko->napoj_CZavad_IDDB(f.get(), 7, "", "", f->cDoklad, f->cOperace, "IDZavada", &source);
    EXPECT_FALSE(kod->KeyIsInt);
    EXPECT_TRUE(id->KeyIsInt);
    f->napojovatko->UpdateAndNaplnAll(true, false, false);
    EXPECT_EQ(h->OpenTexts(), (std::vector<std::string>{"SELECT Kod,Nazev FROM TabCZavad WHERE Kod=N'Z1' ",
                                                        "SELECT Kod,Nazev FROM TabCZavad WHERE ID=5 "}));
}

TEST_F(Special, ThePlannedOrderIsSearchedByItsIDAsANumber) {
    test::MemoryDataSet set;
    set.AddField("IDPlanPrikaz", ui::TFieldType::ftInteger);
    ui::TDataSource source(nullptr);
    source.DataSet = &set;
    auto* n = f->napojovatko->napoj_PlanPrikazDB(f.get(), 11200, "", "", f->cDoklad, "IDPlanPrikaz", &source);
    // The only combo shows the key column itself, so lookup and fill both read ID. The numeric
    // alignment makes " 12" be searched as 12, without its leading blank.
    EXPECT_EQ(n->SysNazevComboX[1], "ID");
    EXPECT_EQ(n->ZarovnaniComboX[1], TZarovnani::zrNumber);
    h->OnQuery(Hledani("ID", "TabPlanPrikaz", "ID", "N'12'", "N'12%'"), FakeTable::Scalar(12));
    h->OnQuery("SELECT ID FROM TabPlanPrikaz WHERE ID=12 ", FakeTable::Scalar(12));
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cDoklad);
        user.Type(" 12");
        user.Tab();
    });
    EXPECT_EQ(n->fieldID->GetAsInteger(), 12);
    EXPECT_EQ(set.FindField("IDPlanPrikaz")->Value(), Variant(12));
    EXPECT_EQ(f->cDoklad->Text(), "12");
}

TEST_F(Special, ASeriesEntryLooksUpTheNumberInAllSeriesOrOnlyInTheTypedOne) {
    struct Case {
        std::string rada;
        std::string cond;
    };
    // The series narrows the number lookup only when it is filled in. Left empty, no condition is
    // added and number 77 is searched in all series.
    const std::vector<Case> cases = {{"", ""}, {"P1", " AND TabPrikaz.Rada=N'P1'"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rada);
        Novy();
        h->SqlLog.clear();
        auto* n = f->napojovatko->napoj_PrikazFr(f.get(), 11090, "", "", f->cZamCislo, f->cZamPrij, f->cZamJmeno, FIDZam);
        EXPECT_EQ(n->Rada_Browse, 11089);
        EXPECT_EQ(n->Rada_HlavniTabulka, "TabRadyPrikazu");
        EXPECT_EQ(n->Rada_SysNazev, "Rada");
        // Registered for both cases but asked for only when P1 is typed; leaving the empty series
        // combo sends no query, as the expected list below shows.
        h->OnQuery(Hledani("Rada", "TabRadyPrikazu", "Rada", "N'P1'", "N'P1%'"), FakeTable::Scalar("P1"));
        const std::string lookup = Hledani("ID", "TabPrikaz", "Prikaz", "N'77'", "N'77%'", c.cond);
        h->OnQuery(lookup, FakeTable::Scalar(900));
        h->OnQuery("SELECT Rada,Prikaz,EvidJednotka FROM TabPrikaz WHERE ID=900 ", test::Radky({{"P1", 77, "ks"}}));
        Uzivatel([&](Driver& user) {
            user.Focus(*f->cZamCislo);
            user.Type(c.rada);
            user.Tab();
            // The series combo is a step on the way and does not finish the entry: Tab goes to the
            // number, and only the number's lookup yields the key 900. The fill then writes the
            // series P1 back, also where none was typed.
            EXPECT_EQ(user.FocusedName(), "cZamPrij");
            user.Type("77");
            user.Tab();
        });
        std::vector<std::string> expected;
        if (!c.rada.empty()) expected.push_back(Hledani("Rada", "TabRadyPrikazu", "Rada", "N'P1'", "N'P1%'"));
        expected.push_back(lookup);
        expected.push_back("SELECT Rada,Prikaz,EvidJednotka FROM TabPrikaz WHERE ID=900 ");
        EXPECT_EQ(h->OpenTexts(), expected);
        EXPECT_EQ(FIDZam->GetAsInteger(), 900);
        EXPECT_EQ(f->cZamJmeno->Text(), "ks");
    }
}

TEST_F(Special, ASeriesEntryWithoutItsSeriesComboBindsOnlyTheOthersAndHasNoSeries) {
    struct Case {
        std::string name;
        std::function<TObjNapojStandard*()> bind;
        std::string combo1;
    };
    // A null control takes no slot, so the number column moves up to combo 1. The series settings
    // must stay empty with it, otherwise slot 1 would be handled as a series although it holds the
    // number.
    const std::vector<Case> cases = {
        {"order", [this] { return f->napojovatko->napoj_PrikazFr(f.get(), 11090, "", "", nullptr, f->cZamCislo,
                                                                 f->cZamJmeno, FIDZam); },
         "Prikaz"},
        {"change", [this] { return f->napojovatko->napoj_CZmenyFr(f.get(), 11086, "", "", "", nullptr, f->cZamCislo,
                                                                  nullptr, FIDZam); },
         "CisZmeny"},
        {"work centre", [this] { return f->napojovatko->napoj_CPracoFr(f.get(), 11007, "", "", nullptr, f->cZamCislo,
                                                                       nullptr, FIDZam); },
         "Pracoviste"},
        {"goods item", [this] { return f->napojovatko->napoj_KmenZboziFr(f.get(), 4, "", "", nullptr, f->cZamCislo,
                                                                         nullptr, nullptr, nullptr, FIDZam,
                                                                         TJakZobrazitVarianty::jzvNe); },
         "RegCis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Novy();
        TObjNapojStandard* n = c.bind();
        EXPECT_EQ(n->Rada_Browse, 0);
        EXPECT_EQ(n->Rada_HlavniTabulka, "");
        EXPECT_EQ(n->SysNazevComboX[1], c.combo1);
    }
    // The number typed is looked up as a number in every series.
    Novy();
    h->SqlLog.clear();
    f->napojovatko->napoj_PrikazFr(f.get(), 11090, "", "", nullptr, f->cZamCislo, f->cZamJmeno, FIDZam);
    const std::string lookup = Hledani("ID", "TabPrikaz", "Prikaz", "N'77'", "N'77%'");
    h->OnQuery(lookup, FakeTable::Scalar(900));
    // Without the series combo the fill leaves Rada out of its columns as well, so the row has two
    // values instead of three.
    h->OnQuery("SELECT Prikaz,EvidJednotka FROM TabPrikaz WHERE ID=900 ", test::Radky({{77, "ks"}}));
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cZamCislo);
        user.Type("77");
        user.Tab();
    });
    EXPECT_EQ(h->OpenTexts(), (std::vector<std::string>{lookup, "SELECT Prikaz,EvidJednotka FROM TabPrikaz WHERE ID=900 "}));
    EXPECT_EQ(FIDZam->GetAsInteger(), 900);
}

TEST_F(Special, TheSeriesBrowseFillsTheSeriesAndKeepsItWhileTheNumberIsTyped) {
    auto* n = f->napojovatko->napoj_PrikazFr(f.get(), 11090, "", "", f->cZamCislo, f->cZamPrij, f->cZamJmeno, FIDZam);
    // The chosen series comes back in SearchValue alone. ReturnValue is left as it was, which fits
    // the empty KeyColumn: a series is no key of the order, and the bound field stays null.
    pick = [](SelectFromBrowseArgs& a) {
        a.SearchValue = "P2";
        return true;
    };
    Uzivatel([&](Driver& user) {
        user.ClickButtonOf(*f->cZamCislo);
        EXPECT_EQ(f->cZamCislo->Text(), "P2");
        EXPECT_EQ(user.FocusedName(), "cZamPrij");
        // Typing a number usually starts a new search, but the series just chosen must survive it,
        // because it limits that search.
        user.Type("7");
        EXPECT_EQ(f->cZamCislo->Text(), "P2");
    });
    // At least one, not exactly one: the test checks only the first browse, the one for the
    // series, and leaves open what the unresolved "7" does when the form ends.
    ASSERT_GE(browses.size(), 1u);
    EXPECT_EQ(browses[0].Browse, 11089);
    EXPECT_EQ(browses[0].Column, "Rada");
    EXPECT_EQ(browses[0].KeyColumn, "");
    EXPECT_EQ(browses[0].Title, "");
    EXPECT_TRUE(n->fieldID->isNull());
}

}  // namespace

namespace {

TEST_F(Special, ACostCentreOfTheStandardCatalogueIsCheckedInTheCurrentPeriod) {
    h->PeriodID = 9;
    f->napojovatko->napoj_StromFr(f.get(), 11006, "", "", f->cZamCislo, f->cZamPrij, FIDZam);
    h->OnQuery(Hledani("Cislo", "TabStrom", "Cislo", "N'012'", "N'012%'"), FakeTable::Scalar("012"));
    // The row has 1 for blocked and 0 for forbidden, so the user is asked, and the prepared answer
    // is no.
    h->OnQueryPrefix("SELECT X.Cislo+N' '+X.Nazev", test::Radky({{"012 Lisovna", 1, 0, Variant::Null()}}));
    h->QuestionAnswers = {false};
    Uzivatel([&](Driver& user) {
        user.Focus(*f->cZamCislo);
        user.Type("012");
        user.Tab();
    });
    // Blocked in period 9 and refused by the user: not taken.
    EXPECT_TRUE(FIDZam->isNull());
    // The check has to be the last query. A fill after it would mean that the refused cost centre
    // was taken after all.
    EXPECT_EQ(h->OpenTexts().back(),
              "SELECT X.Cislo+N' '+X.Nazev, convert(int,D.Blokovano), convert(int,D.Zakazano), NULL FROM TabStrom X "
              "INNER JOIN TabStromDef D ON (D.IdStrom=X.ID AND D.IdObdobi=9) WHERE X.Cislo=N'012'");
    EXPECT_EQ(h->Questions.size(), 1u);
}

TEST_F(Special, UpdatingFromTheDataSetNotifiesOnceWithTheNewValue) {
    test::MemoryDataSet set;
    test::MemoryField& pole = set.AddField("IDZam", ui::TFieldType::ftInteger);
    pole.Load(105);
    ui::TDataSource source(nullptr);
    source.DataSet = &set;
    std::vector<int> videno;
    // Declared before the call because the callback captures n by reference and reads the field
    // through it. It may run only after the assignment, as n is null until then.
    TObjNapojStandard* n = nullptr;
    n = f->napojovatko->napoj_CisZamDB(f.get(), 86, "", "", f->cZamCislo, f->cZamPrij, f->cZamJmeno, "IDZam", &source,
                                       [&] { videno.push_back(n->fieldID->GetAsInteger()); });
    // The attribute name is matched without regard to case, so this call does reach the binding.
    // The value is still 105, and an unchanged value gives no notification.
    f->napojovatko->UpdateAtr("idzam", true, true);
    EXPECT_TRUE(videno.empty());
    // Load() changes the data set's field only; the binding keeps 105 until UpdateAtr() names its
    // attribute. "Jiny" belongs to no binding here and has no effect. When the callback finally
    // runs, the field already holds 106.
    pole.Load(106);
    f->napojovatko->UpdateAtr("Jiny", true, true);
    EXPECT_TRUE(videno.empty());
    f->napojovatko->UpdateAtr("IDZAM", true, true);
    EXPECT_EQ(videno, std::vector<int>{106});
    EXPECT_EQ(f->napojovatko->GetObjNapojeniAtr("idZam"), n);
}

}  // namespace
