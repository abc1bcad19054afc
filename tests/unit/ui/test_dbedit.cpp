/*
 * Drives edit controls on a headless form through simulated focus moves and keys, and checks their
 * colour, text, hint and the value that reaches the data set. The fixture fixes the locale and
 * builds the form; a test places a control on its panel, binds it to a field where one is needed,
 * and acts through the driver that Show returns. Leaving a control matters as much as typing into
 * it, because rounding, date completion and the write to the field are checked after the focus has
 * moved on. Tests that loop over cases delete their control at the end of a pass, so the next one
 * starts fresh under the same name.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/MemoryDataSet.h"
#include "ui/DBEditHE.h"
#include "ui/plgOkna.h"

using namespace plg;
using namespace plg::ui;
using plg::test::Driver;

namespace {

// Has to differ from the system colours used in the checks, or a control keeping its own colour
// would pass for one that took the panel's.
constexpr TColor kPanelColor = RgbColor(1, 2, 3);

// A form with a coloured panel holding the control under test and a plain
// edit to move the focus to; the data set has a float, a date and a memo field.
class DBEditHe : public ::testing::Test {
public:
    // The expected texts below depend on these separators; the thousands separator is a no-break
    // space in UTF-8, two bytes long.
    DBEditHe() {
        env.fake.UserLocaleValue.DecimalSeparator = ",";
        env.fake.UserLocaleValue.ThousandSeparator = "\xC2\xA0";
        env.fake.UserLocaleValue.ShortDateFormat = "d.M.yyyy";
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->Color = kPanelColor;
        other = new TEdit(&form);
        other->Name = "Other";
        other->SetParent(panel);
        source = new TDataSource(&form);
        data.AddField("Norma", TFieldType::ftFloat);
        data.AddField("Datum", TFieldType::ftDateTime);
        data.AddField("Poznamka", TFieldType::ftMemo);
        source->DataSet = &data;
    }
    // The default name is what the tests compare with FocusedName. The control is created after
    // Other on the same panel, so one Tab from Other enters it.
    template <class T>
    T* Place(const char* name = "Tested") {
        T* c = new T(&form);
        c->Name = name;
        c->SetParent(panel);
        return c;
    }
    // Sets both properties by name, so one helper serves control classes that share no data-aware
    // base; the control must have a DataSource and a DataField.
    void Bind(TWinControl* control, const char* field) {
        plgSetPropertiesOfObjectRTTI(control, {"DataSource", "DataField"}, {source, field});
    }
    Driver Show() {
        form.Show();
        return Driver(form);
    }

    // The order of the members matters: the services and the headless backend are built before the
    // form and destroyed after it, and the data set outlives the form whose data source points to
    // it.
    plg::test::ServicesFixture env;
    plg::test::HeadlessFixture headless;
    plg::test::MemoryDataSet data;
    TForm form{nullptr};
    TPanel* panel;
    TEdit* other;
    TDataSource* source;
};

TEST_F(DBEditHe, ReadOnlyControlsTakeTheParentsColourAndEditableOnesHighlightTheFocus) {
    struct Kind {
        const char* name;
        // A factory, not a ready control, so that each one is created only after the previous one
        // has been deleted.
        std::function<TCustomEdit*(DBEditHe&)> make;
    };
    const Kind kinds[] = {
        {"TEditHe", [](DBEditHe& t) { return t.Place<TEditHe>(); }},
        {"TMemoHe", [](DBEditHe& t) { return t.Place<TMemoHe>(); }},
        {"TComboEditHE", [](DBEditHe& t) { return t.Place<TComboEditHE>(); }},
        {"TRxCalcEditHe", [](DBEditHe& t) { return t.Place<TRxCalcEditHe>(); }},
        {"TRxDBCalcEditHe", [](DBEditHe& t) { return t.Place<TRxDBCalcEditHe>(); }},
        {"TDBMemoHE", [](DBEditHe& t) { return t.Place<TDBMemoHE>(); }},
        {"TDBDateEditHE", [](DBEditHe& t) { return t.Place<TDBDateEditHE>(); }},
    };
    Driver user = Show();
    for (const Kind& kind : kinds) {
        TCustomEdit* edit = kind.make(*this);
        EXPECT_EQ(edit->Color(), clWindow) << kind.name << " at rest";
        user.Focus(*edit);
        EXPECT_EQ(edit->Color(), clInfoBk) << kind.name << " focused";
        user.Focus(*other);
        EXPECT_EQ(edit->Color(), clWindow) << kind.name << " left";
        // Set while the focus is elsewhere: the colour has to follow the property at once, without
        // waiting for the next focus change.
        edit->ReadOnly = true;
        EXPECT_EQ(edit->Color(), kPanelColor) << kind.name << " read-only";
        user.Focus(*edit);
        EXPECT_EQ(edit->Color(), kPanelColor) << kind.name << " read-only and focused";
        user.Focus(*other);
        // Cleared first, so that the panel's colour seen next can come only from Enabled being
        // false.
        edit->ReadOnly = false;
        edit->Enabled = false;
        EXPECT_EQ(edit->Color(), kPanelColor) << kind.name << " disabled";
        delete edit;
    }
}

TEST_F(DBEditHe, LeavingACalculatorEditRoundsByTheDisplayFormat) {
    struct Case {
        const char* displayFormat;
        const char* before;  // the text when the edit is entered
        const char* typed;   // nullptr: left unchanged; "": blanked
        const char* expected;
    };
    // The format supplies the number of decimals but no grouping: with ,0.00 the text 1234,567
    // becomes 1234,57, with no space after the 1. An empty format leaves all decimals. The case
    // 1,005 to 1,01 guards against rounding the raw binary value, which lies just under 1.005 and
    // would give 1,00.
    const Case cases[] = {
        {",0.00", "0", "1234,567", "1234,57"},
        {",0.00", "0", "1234.567", "1234,57"},  // the decimal key gives the locale's separator
        {",0", "0", "1234,567", "1235"},
        {"", "0", "1234,567", "1234,567"},
        {",0.00", "0", "-2,345", "-2,35"},  // half away from zero
        {"#,##0.00;(#,##0.00)", "0", "1,005", "1,01"},
        {",0.00", "1\xC2\xA0" "234,5", nullptr, "1\xC2\xA0" "234,5"},  // unchanged: not reformatted
        {",0.00", "12,5", "", "0"},
    };
    Driver user = Show();
    for (const Case& c : cases) {
        auto* calc = Place<TRxCalcEditHe>();
        calc->DisplayFormat = c.displayFormat;
        calc->Text = c.before;
        user.Focus(*other);
        user.Tab();  // entering by keyboard selects all
        ASSERT_EQ(user.FocusedName(), "Tested");
        if (c.typed && *c.typed) user.Type(c.typed);
        // Tab has selected the whole text, so one Delete blanks it; typing in the line above
        // replaces it for the same reason.
        if (c.typed && !*c.typed) user.Key(vkDelete);
        user.Tab();
        EXPECT_EQ(calc->Text(), c.expected) << c.displayFormat << " " << (c.typed ? c.typed : "(unchanged)");
        delete calc;
    }
}

TEST_F(DBEditHe, ASpacedThousandsTextIsReadAndWrittenToTheField) {
    auto* calc = Place<TRxDBCalcEditHe>();
    calc->DisplayFormat = ",0.00";
    Bind(calc, "Norma");
    Driver user = Show();
    user.Focus(*calc);
    // Inserts the text in one piece, bypassing the key handling, so the no-break space reaches the
    // parser as it would from a paste.
    calc->SetSelText("1\xC2\xA0" "234,567");
    user.Tab();
    EXPECT_EQ(calc->Text(), "1234,57");
    // The field holds 1234.57 and not 1234.567, so the rounding has to happen before the value is
    // written.
    EXPECT_DOUBLE_EQ(data.FieldByName("Norma").Value().AsFloat(), 1234.57);
}

// With a field that can't be written, leaving the edit must neither reformat the text nor store
// it: 7,777 stays and the field is still null.
TEST_F(DBEditHe, ACalculatorEditOnAReadOnlyFieldKeepsItsText) {
    static_cast<plg::test::MemoryField&>(data.FieldByName("Norma")).SetReadOnly(true);
    auto* calc = Place<TRxDBCalcEditHe>();
    Bind(calc, "Norma");
    Driver user = Show();
    user.Focus(*calc);
    calc->SetSelText("7,777");
    user.Tab();
    EXPECT_EQ(calc->Text(), "7,777");
    EXPECT_TRUE(data.FieldByName("Norma").IsNull());
}

TEST_F(DBEditHe, EmptyIfNullShowsNothingForANullField) {
    auto* calc = Place<TRxDBCalcEditHe>();
    // With ZeroEmpty off the null field shows as 0, so the blank text further down can come only
    // from EmptyIfNull, which has to refresh the text as soon as it is set.
    calc->ZeroEmpty = false;
    Bind(calc, "Norma");
    EXPECT_EQ(calc->Text(), "0");
    calc->EmptyIfNull = true;
    EXPECT_EQ(calc->Text(), "");
}

TEST_F(DBEditHe, CtrlEnterClicksTheComboButtonOnceAndInsertsNothing) {
    struct Case {
        bool readOnly, alwaysEnable;
        int expectedClicks;
    };
    // A read-only combo ignores the key unless AlwaysEnable is set as well. The key is swallowed
    // and the text kept in all three cases, also when no click follows.
    const Case cases[] = {{false, false, 1}, {true, false, 0}, {true, true, 1}};
    Driver user = Show();
    for (const Case& c : cases) {
        auto* combo = Place<TComboEditHE>();
        combo->Text = "12";
        combo->ReadOnly = c.readOnly;
        combo->AlwaysEnable = c.alwaysEnable;
        int clicks = 0, presses = 0;
        // The handlers refer to counters local to this pass, so the combo must be deleted before
        // the pass ends.
        combo->OnButtonClick = [&](TObject*) { ++clicks; };
        combo->OnKeyPress = [&](TObject*, char32_t&) { ++presses; };
        user.Focus(*combo);
        user.Key(vkReturn, ssCtrl);
        EXPECT_EQ(clicks, c.expectedClicks) << c.readOnly << c.alwaysEnable;
        EXPECT_EQ(presses, 0) << "the line feed is swallowed";
        EXPECT_EQ(combo->Text(), "12");
        EXPECT_FALSE(combo->FBylClickKey);
        delete combo;
    }
}

TEST_F(DBEditHe, AComboEditHintShowsATextTooWideForIt) {
    auto* combo = Place<TComboEditHE>();
    combo->Width = 121;  // 100 pixels for text beside the 21 of the button; 6 per character
    combo->DefaultHint = "Zaměstnanec";
    struct Case {
        const char* text;
        const char* hint;
    };
    // At 6 pixels a character, 16 characters take 96 of the 100 pixels and the plain hint remains;
    // 17 take 102, so the text goes in front of it. A text with a line break counts as not
    // fitting, however short it is.
    const Case cases[] = {
        {"1234567890123456", "Zaměstnanec"},
        {"12345678901234567", "12345678901234567\r[Zaměstnanec]"},
        {"a\r\nb", "a\r\nb\r[Zaměstnanec]"},
    };
    for (const Case& c : cases) {
        combo->Text = c.text;
        EXPECT_EQ(combo->Hint(), c.hint) << c.text;
    }
    EXPECT_TRUE(combo->ShowHint());
    EXPECT_EQ(combo->ClickKey(), 16397);
    EXPECT_EQ(combo->GlyphKind(), gkEllipsis);
}

TEST_F(DBEditHe, CtrlDPutsTodayIntoAModifiableDateFieldOnly) {
    auto* date = Place<TDBDateEditHE>();
    Bind(date, "Datum");
    int presses = 0;
    date->OnKeyPress = [&](TObject*, char32_t& k) {
        // Control characters are not counted, only printable ones: a letter d getting through
        // would show up here.
        if (k >= 32) ++presses;
    };
    Driver user = Show();
    auto& field = static_cast<plg::test::MemoryField&>(data.FieldByName("Datum"));
    field.SetReadOnly(true);
    user.Focus(*date);
    user.Key('D', ssCtrl);
    EXPECT_EQ(date->Text(), "");
    EXPECT_TRUE(field.IsNull());
    // Still browsing: the refused key must not even put the data set into edit mode.
    EXPECT_EQ(data.State(), TDataSetState::dsBrowse);

    field.SetReadOnly(false);
    user.Key('D', ssCtrl);
    EXPECT_EQ(field.Value().AsDateTime(), 44189.0);  // the fake clock's day, without the time
    EXPECT_EQ(date->Text(), "24.12.2020");
    EXPECT_EQ(presses, 0);
}

TEST_F(DBEditHe, ADayAloneIsCompletedWithTheGivenMonthAndYear) {
    struct Case {
        bool fill;
        const char* typed;
        const char* expectedText;
        int expectedErrors;
    };
    // 15 alone takes month 3 and year 2021 from the two fields set below. Once a month is typed
    // both are ignored, and 15.4 gets 2020 from the fake clock. The month comes out with two
    // digits although the locale's short format is d.M.yyyy.
    const Case cases[] = {
        {true, "15", "15.03.2021", 0},
        {true, "15.4", "15.04.2020", 0},  // month typed: the current year
        {true, "150421", "15.04.2021", 0},  // the looser reading
        {false, "15", "15", 1},             // no completion: the check refuses it
    };
    std::vector<std::string> errors;
    // Collects the error raised on leaving the date so the test can go on and examine it.
    Application().OnException = [&](const std::exception& e) { errors.push_back(e.what()); };
    Driver user = Show();
    for (const Case& c : cases) {
        errors.clear();
        // Drops what the previous pass left in edit before the field is loaded with null;
        // otherwise its date would show in the new control.
        data.Cancel();
        static_cast<plg::test::MemoryField&>(data.FieldByName("Datum")).Load(Variant::Null());
        auto* date = Place<TDBDateEditHE>();
        Bind(date, "Datum");
        date->FillMonthYear = c.fill;
        date->FDoplnMesic = 3;
        date->FDoplnRok = 2021;
        user.Focus(*other);
        user.Tab();
        ASSERT_EQ(user.FocusedName(), "Tested");
        user.Type(c.typed);
        user.Tab();
        EXPECT_EQ(date->Text(), c.expectedText) << c.typed;
        EXPECT_EQ(static_cast<int>(errors.size()), c.expectedErrors) << c.typed;
        if (c.expectedErrors) {
            EXPECT_EQ(errors[0], "'15' is not a valid date");
            EXPECT_EQ(user.FocusedName(), "Tested") << "the focus stays on the date";
        }
        user.Focus(*other);
        delete date;
    }
    // The handler refers to the local list of errors, while the application object lives on after
    // this test.
    Application().OnException = nullptr;
}

TEST_F(DBEditHe, MemoLimitsRefuseCharactersAndLinesWithABeep) {
    auto* memo = Place<TDBMemoHE>();
    Bind(memo, "Poznamka");
    // Three characters to a line and two lines: the d of abcd is refused with the first beep, and
    // the Enter after de, which would open a third line, with the second.
    memo->MaxXChars = 3;
    memo->MaxYChars = 2;
    Driver user = Show();
    user.Focus(*memo);
    user.Type("abcd");
    EXPECT_EQ(memo->Text(), "abc");
    EXPECT_EQ(headless.backend.Beeps, 1);
    user.Key(vkReturn);  // a full line may still be ended while lines are left
    user.Type("de");
    user.Key(vkReturn);  // two lines: no third
    EXPECT_EQ(memo->Text(), "abc\r\nde");
    EXPECT_EQ(headless.backend.Beeps, 2);
    user.Key('A', ssCtrl);
    // The line break counts as two characters: 3 for abc, 2 for the break and 2 for de.
    EXPECT_EQ(memo->SelLength(), 7);
    user.Tab();
    EXPECT_EQ(data.FieldByName("Poznamka").Value(), Variant("abc\r\nde"));
}

// MaxYChars keeps its default here, which must mean no limit on lines. Each line is filled to
// exactly two characters, so an Enter counted as a character of the line would be refused with a
// beep.
TEST_F(DBEditHe, AColumnLimitAloneLetsEnterStartNewLines) {
    auto* memo = Place<TDBMemoHE>();
    Bind(memo, "Poznamka");
    memo->MaxXChars = 2;
    Driver user = Show();
    user.Focus(*memo);
    user.Type("ab\rcd\ref");
    EXPECT_EQ(memo->Text(), "ab\r\ncd\r\nef");
    EXPECT_EQ(headless.backend.Beeps, 0);
}

TEST_F(DBEditHe, SetControlReadOnlyActsByClass) {
    struct Case {
        const char* name;
        std::function<TControl*(DBEditHe&)> make;
        bool expectEnabled;
        bool expectReadOnly;
        TColor expectColor;
    };
    // A bit button and a check box are disabled, edits stay enabled and become read-only, and a
    // plain TButton is left alone. TEditHe ends in clBtnFace here, though setting ReadOnly by
    // itself gives it the panel's colour, as the first test shows; TMemo keeps clWindow.
    const Case cases[] = {
        {"TBitBtn", [](DBEditHe& t) { return t.Place<TBitBtn>(); }, false, false, kPanelColor},
        {"TCheckBox", [](DBEditHe& t) { return t.Place<TCheckBox>(); }, false, false, kPanelColor},
        {"TComboEditHE", [](DBEditHe& t) { return t.Place<TComboEditHE>(); }, true, true, clBtnFace},
        {"TEditHe", [](DBEditHe& t) { return t.Place<TEditHe>(); }, true, true, clBtnFace},
        {"TEdit", [](DBEditHe& t) { return t.Place<TEdit>(); }, true, true, clBtnFace},
        {"TMemo", [](DBEditHe& t) { return t.Place<TMemo>(); }, true, true, clWindow},
        {"TRxCalcEditHe", [](DBEditHe& t) { return t.Place<TRxCalcEditHe>(); }, true, true, kPanelColor},
        {"TDBDateEditHE", [](DBEditHe& t) { return t.Place<TDBDateEditHE>(); }, true, true, kPanelColor},
        {"TDBMemo", [](DBEditHe& t) { return t.Place<TDBMemo>(); }, true, true, clBtnFace},
        {"TButton", [](DBEditHe& t) { return t.Place<TButton>(); }, true, false, kPanelColor},
    };
    for (const Case& c : cases) {
        TControl* control = c.make(*this);
        SetControlReadOnly(control, true);
        EXPECT_EQ(control->Enabled(), c.expectEnabled) << c.name;
        std::string readOnly;
        // The property is read by name as text, since TControl offers no common ReadOnly; a failed
        // read counts as not read-only.
        const bool hasReadOnly = plgCtiVlastnost(control, "ReadOnly", readOnly);
        EXPECT_EQ(hasReadOnly && readOnly == "True", c.expectReadOnly) << c.name;
        EXPECT_EQ(control->Color(), c.expectColor) << c.name;
        delete control;
    }
}

}  // namespace
