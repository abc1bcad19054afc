/*
 * These tests run the value-normalising, record-checking and small database helpers against a
 * scripted fake host, so that both the returned values and the SQL and messages they cause can be
 * compared. Settings reach the normaliser through a loader that reads one row and remembers having
 * done so. The record checks share a fixture that feeds them prepared rows and counts how often
 * focus is handed back. Canned query results have to be registered before the helper under test
 * runs, because it reads them during the call.
 */
#include <gtest/gtest.h>

#include "bindings/PomFunkPlg.h"
#include "tools/FakeHelios.h"

namespace {

using plg::TZarovnani;
using plg::test::FakeHelios;
using plg::test::FakeTable;
using plg::Variant;

// Loads the settings through the real reader instead of setting fields, so the cases below also
// depend on the column names. The fake host dies on return, so the result must stand on its own
// without it.
plg::THGlob Nastaveni(int delkaPozice, int zarPozice, int delkaRegCis, int zarRegCis, int zarOperace) {
    FakeHelios h;
    h.OnQuery("SELECT * FROM TabHGlob",
              FakeTable({"DelkaPoziceKV", "ZarovnaniPoziceKV", "DelkaRegCislaZbozi", "ZarovnaniRegCislaZbozi",
                         "ZarovnaniOperaceTechPos"},
                        {{delkaPozice, zarPozice, delkaRegCis, zarRegCis, zarOperace}}));
    plg::THGlob g;
    g.NactiHGlob(h);
    return g;
}

TEST(Zarovnej, EveryKindOfNormalisation) {
    // Never loaded: positions and registration numbers are then expected to be merely trimmed,
    // while operations still get padded to four with spaces.
    const plg::THGlob nenacteno;
    // Zeros on the left throughout: position "12" at length 5 becomes "00012", registration number
    // "123" at length 6 becomes "000123".
    const plg::THGlob zleva = Nastaveni(5, 2, 6, 2, 1);
    // Position mode 1 pads with spaces on the left, registration mode 3 pads with zeros on the
    // right ("123" gives "123000"), and operation mode 0 pads with spaces.
    const plg::THGlob mezery = Nastaveni(5, 1, 6, 3, 0);
    // Mode 0 adds no padding, yet the length still cuts: "12345" at length 3 becomes "123".
    const plg::THGlob bez = Nastaveni(3, 0, 6, 0, 0);
    struct Case {
        TZarovnani z;
        // Held by reference, so the settings objects must outlive the table of cases.
        const plg::THGlob& g;
        std::string in, out;
    };
    // Numbers are cut toward zero (-7.9 gives -7) and clamped to the 32-bit range, bytes to
    // 0..255. Text that is no number, including one with a decimal comma, gives "0", but blank
    // input stays empty rather than turning into zero.
    const std::vector<Case> cases = {
        {TZarovnani::zrNic, zleva, " a b ", " a b "},
        {TZarovnani::zrTrimOnly, zleva, " a b ", "a b"},
        {TZarovnani::zrNumber, zleva, " 12,5 ", "0"},
        {TZarovnani::zrNumber, zleva, "12.9", "12"},
        {TZarovnani::zrNumber, zleva, "-7.9", "-7"},
        {TZarovnani::zrNumber, zleva, "99999999999", "2147483647"},
        {TZarovnani::zrNumber, zleva, "-99999999999", "-2147483648"},
        {TZarovnani::zrNumber, zleva, "abc", "0"},
        {TZarovnani::zrNumber, zleva, "   ", ""},
        {TZarovnani::zrByte, zleva, "300", "255"},
        {TZarovnani::zrByte, zleva, "-4", "0"},
        {TZarovnani::zrByte, zleva, "17.8", "17"},
        {TZarovnani::zrByte, zleva, "", ""},
        {TZarovnani::zrPoziceKVazby, nenacteno, " 12 ", "12"},
        {TZarovnani::zrPoziceKVazby, zleva, "12", "00012"},
        {TZarovnani::zrPoziceKVazby, mezery, "12", "   12"},
        {TZarovnani::zrPoziceKVazby, bez, "12345", "123"},
        {TZarovnani::zrOperace, zleva, "5", "0005"},
        {TZarovnani::zrOperace, mezery, "5", "   5"},
        {TZarovnani::zrOperace, nenacteno, "5", "   5"},
        {TZarovnani::zrOperace, zleva, "123456", "1234"},
        {TZarovnani::zrRegCis, nenacteno, " 123 ", "123"},
        {TZarovnani::zrRegCis, zleva, "123", "000123"},
        {TZarovnani::zrRegCis, mezery, "123", "123000"},
        {TZarovnani::zrRegCis, zleva, "12345678", "123456"},
        {TZarovnani::zrRegCis, bez, "123", "123"},
    };
    for (const auto& c : cases) EXPECT_EQ(plg::Zarovnej(c.z, c.in, c.g), c.out) << static_cast<int>(c.z) << " " << c.in;
}

// Guards the one-time read: the second load must send no further query. The row lacks the
// operation column, which has to leave that field at 0 instead of failing.
TEST(HGlob, ReadOnceAndTheOperationColumnOnlyWhenPresent) {
    FakeHelios h;
    h.OnQuery("SELECT * FROM TabHGlob", FakeTable({"DelkaPoziceKV", "ZarovnaniPoziceKV", "DelkaRegCislaZbozi",
                                                   "ZarovnaniRegCislaZbozi"},
                                                  {{4, 2, 10, 3}}));
    plg::THGlob g;
    EXPECT_FALSE(g.JeNacten());
    g.NactiHGlob(h);
    g.NactiHGlob(h);
    EXPECT_TRUE(g.JeNacten());
    EXPECT_EQ(h.OpenTexts().size(), 1u);
    EXPECT_EQ(g.DelkaPoziceKV, 4);
    EXPECT_EQ(g.ZarovnaniPoziceKV, 2);
    EXPECT_EQ(g.DelkaRegCislaZbozi, 10);
    EXPECT_EQ(g.ZarovnaniRegCislaZbozi, 3);
    EXPECT_EQ(g.ZarovnaniOperaceTechPos, 0);
}

// Having found no row still counts as loaded; otherwise an empty table would be queried again on
// each call.
TEST(HGlob, AnEmptyTableIsReadOnceAndLeavesTheSettingsAtZero) {
    FakeHelios h;
    h.OnQuery("SELECT * FROM TabHGlob", FakeTable({"DelkaPoziceKV", "ZarovnaniPoziceKV", "DelkaRegCislaZbozi",
                                                   "ZarovnaniRegCislaZbozi"},
                                                  {}));
    plg::THGlob g;
    g.NactiHGlob(h);
    g.NactiHGlob(h);
    EXPECT_TRUE(g.JeNacten());
    EXPECT_EQ(h.OpenTexts().size(), 1u);
    EXPECT_EQ(g.DelkaPoziceKV, 0);
    EXPECT_EQ(g.ZarovnaniOperaceTechPos, 0);
}

// Common ground for the record checks. A row holds the display text, the blocked flag, the closed
// flag and the warning, in that order. The expected results are 0 for accepted, 1 for blocked but
// let through and 2 for refused.
struct Kontrola : ::testing::Test {
    FakeHelios h;
    int focused = 0;
    // Stands in for the input control; the checks call it to return focus after a refusal, and the
    // counter shows whether they did.
    plg::TZamerOvladac control = [this] { ++focused; };
    void Rows(std::vector<std::vector<Variant>> rows) {
        // Matches whatever SQL arrives, so a wrong statement would still get rows; tests that care
        // about the text compare OpenTexts() themselves.
        h.OnQueryMatch([](const std::string&) { return true; }, [rows](const std::string&) { return FakeTable(rows); });
    }
};

TEST_F(Kontrola, BlockedOrganisationAsksAndNoRefusesAndFocuses) {
    Rows({{"1001 Žluťoučký kůň s.r.o. ", 1, 0, Variant::Null()}});
    // Consumed in order: the first call is answered yes and gives 1 without focusing, the second
    // no and gives 2 with one focus call.
    h.QuestionAnswers = {true, false};
    EXPECT_EQ(plg::ZkontrolujPolozkuID(h, "tabcisorg", 5, true, control, 0), 1);
    EXPECT_EQ(focused, 0);
    EXPECT_EQ(plg::ZkontrolujPolozkuID(h, "TabCisOrg", 5, true, control, 0), 2);
    EXPECT_EQ(focused, 1);
    const std::string text =
        "\001\003Upozornění\003\001\r\r1001 Žluťoučký kůň s.r.o.\r\rVybraná organizace je blokovaná.\r\rPřesto vybrat ?";
    EXPECT_EQ(h.Questions, (std::vector<std::string>{text, text}));
    // This is the statement of the first call, which passed the table name in lower case: the
    // lookup ignores case and the SQL carries the canonical spelling.
    EXPECT_EQ(h.OpenTexts()[0],
              "SELECT convert(nvarchar(20),X.CisloOrg)+N' '+ISNULL(X.Firma,''), CASE WHEN X.Stav=1 THEN 1 ELSE 0 END, "
              "CASE WHEN X.Stav=2 THEN 1 ELSE 0 END, X.Upozorneni FROM TabCisOrg X WHERE X.ID=5");
}

// With asking switched off, a blocked row produces a plain message and still returns 1, leaving
// the caller to decide.
TEST_F(Kontrola, BlockedWithoutAskingIsOnlyTold) {
    Rows({{"A", 1, 0, Variant::Null()}});
    EXPECT_EQ(plg::ZkontrolujPolozku(h, "TabCisStroju", "X.Kod=N'A'", false, control, 0), 1);
    EXPECT_EQ(h.Messages, (std::vector<std::string>{"\001\003Upozornění\003\001\r\rA\r\rVybraný stroj je blokován."}));
    EXPECT_TRUE(h.Questions.empty());
}

TEST_F(Kontrola, ABitColumnArrivingAsATrueBooleanCountsAsSet) {
    struct Case {
        Variant blokovano, uzavreno;
        int expected;
    };
    // A flag counts as set when it is true or above zero: 2 blocks, while -1 and null do not.
    const std::vector<Case> cases = {
        {true, false, 1}, {false, true, 2}, {false, false, 0}, {Variant::Null(), Variant::Null(), 0}, {2, 0, 1},
        {-1, 0, 0},
    };
    for (const auto& c : cases) {
        Rows({{"Z-7 Zakázka", c.blokovano, c.uzavreno, Variant::Null()}});
        EXPECT_EQ(plg::ZkontrolujPolozku(h, "TabZakazka", "X.ID=7", false, nullptr, 0), c.expected)
            << c.blokovano.AsString() << " " << c.uzavreno.AsString();
    }
    // Messages pile up over the loop, so three entries mean that the cases returning 0 stayed
    // silent.
    EXPECT_EQ(h.Messages, (std::vector<std::string>{
                              "\001\003Upozornění\003\001\r\rZ-7 Zakázka\r\rVybraná zakázka je blokovaná.",
                              "\001\003Upozornění\003\001\r\rZ-7 Zakázka\r\rVybraná zakázka je uzavřená.",
                              "\001\003Upozornění\003\001\r\rZ-7 Zakázka\r\rVybraná zakázka je blokovaná.",
                          }));
}

TEST_F(Kontrola, SevenBlockedRowsListFiveThenDotsThenTheCount) {
    std::vector<std::vector<Variant>> rows;
    // Each row carries a warning, yet the expected text has none: with several rows the warnings
    // are left out.
    for (int i = 1; i <= 7; ++i) rows.push_back({"R" + std::to_string(i), 1, 0, "varování"});
    Rows(rows);
    EXPECT_EQ(plg::ZkontrolujPolozku(h, "TabCSmeny", "1=1", false, nullptr, 0), 1);
    EXPECT_EQ(h.Messages[0],
              "\001\003Upozornění\003\001\r\rR1\rR2\rR3\rR4\rR5\r...\r(Celkový počet záznamů: 7)\r\r"
              "Vybraná směna je blokovaná.");
}

TEST_F(Kontrola, AWarningAloneShowsTheRowAndReturnsZero) {
    Rows({{"Z-100 Zakázka", 0, 0, " Pozor na termín "}});
    EXPECT_EQ(plg::ZkontrolujPolozku(h, "TabZakazka", "X.ID=1", true, control, 0), 0);
    EXPECT_EQ(h.Messages, (std::vector<std::string>{"\001\003Upozornění\003\001\r\rZ-100 Zakázka\r\rPozor na termín"}));
}

// Closed outranks the permission to ask: a message instead of a question, result 2 and focus
// returned. The row's warning is appended as the last paragraph.
TEST_F(Kontrola, ClosedContractIsRefusedEvenWhenAskingIsAllowed) {
    Rows({{"Z-1 Stará", 0, 1, "Konec"}});
    EXPECT_EQ(plg::ZkontrolujPolozku(h, "TabZakazka", "X.ID=1", true, control, 0), 2);
    EXPECT_EQ(h.Messages,
              (std::vector<std::string>{"\001\003Upozornění\003\001\r\rZ-1 Stará\r\rVybraná zakázka je uzavřená.\r\rKonec"}));
    EXPECT_TRUE(h.Questions.empty());
    EXPECT_EQ(focused, 1);
}

// For a table with per-period definitions the period number 17 goes into the join and the caller's
// condition into WHERE. No matching row means nothing to object to, hence 0 and no message.
TEST_F(Kontrola, PeriodTablesPutTheConditionFirstAndThePeriodSecond) {
    Rows({});
    EXPECT_EQ(plg::ZkontrolujPolozku(h, "TabStrom", "X.Cislo=N'100'", true, control, 17), 0);
    EXPECT_EQ(h.OpenTexts()[0],
              "SELECT X.Cislo+N' '+X.Nazev, convert(int,D.Blokovano), convert(int,D.Zakazano), NULL FROM TabStrom X "
              "INNER JOIN TabStromDef D ON (D.IdStrom=X.ID AND D.IdObdobi=17) WHERE X.Cislo=N'100'");
    EXPECT_TRUE(h.Messages.empty());
    EXPECT_EQ(plg::ZkontrolujPolozku(h, "TabNeznama", "1=1", true, control, 0), 0);
    EXPECT_EQ(h.OpenTexts().size(), 1u);  // unknown table: nothing asked
}

TEST(PomFunkPlg, NeexistujeZaznamAndAktualniID) {
    FakeHelios h;
    h.OnQuery("IF EXISTS(SELECT * FROM TabKmenZbozi KZ WHERE KZ.ID=3) SELECT 1 ELSE SELECT 0", FakeTable::Scalar(0));
    h.OnQuery("IF EXISTS(SELECT * FROM TabCisZam) SELECT 1 ELSE SELECT 0", FakeTable::Scalar(1));
    // The query answers 0 for "no such row" and the helper inverts it, so 0 gives true.
    EXPECT_TRUE(plg::NeexistujeZaznam(h, "TabKmenZbozi KZ", "KZ.ID=3"));
    // A condition of spaces drops the WHERE clause entirely, which turns the check into "is the
    // table empty".
    EXPECT_FALSE(plg::NeexistujeZaznam(h, "TabCisZam", "  "));
    EXPECT_EQ(plg::AktualniID(h), 0);
    h.CurrentID = Variant::Null();
    EXPECT_EQ(plg::AktualniID(h), 0);
    // The host may deliver the ID as text; it is converted, and null above counts as 0.
    h.CurrentID = Variant("42");
    EXPECT_EQ(plg::AktualniID(h), 42);
}

}  // namespace
