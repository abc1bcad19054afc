// The record buffer: which fields a table gets, how values read and convert,
// loading a record, and the change marks.

#include "browse/plgQuery.h"
#include "tests/support/AkcePomoc.h"

namespace plg::test {
namespace {

// Sets only name, type and length. The other members keep their defaults, and a test that needs
// them sets them afterwards by index.
TplgAtributTabulky Sloupec(const char* jmeno, TplgTypAtributu typ, int16_t delka = 0) {
    return {.JmenoSys = jmeno, .Typ = typ, .Delka = delka};
}

// The length helps to choose the kind: taVarChar with 50 gives a string field of size 50, but with
// -1 a memo of size 0. The same holds for taNVarChar and its wide kinds. The three rows with pole
// false expect no field, so their druh and size are never read.
TEST(Query, FieldKindsFollowTheColumnTypesAndSomeColumnsGetNoField) {
    struct Case {
        TplgTypAtributu typ;
        int16_t delka;
        bool pole;
        TplgDruhPole druh;
        int size;
    };
    const std::vector<Case> cases = {
        {taInt, 0, true, TplgDruhPole::dpInteger, 0},
        {taIdentity, 0, true, TplgDruhPole::dpInteger, 0},
        {taInt64, 0, true, TplgDruhPole::dpLargeInt, 0},
        {taIdentity64, 0, true, TplgDruhPole::dpLargeInt, 0},
        {taSmallInt, 0, true, TplgDruhPole::dpSmallInt, 0},
        {taByte, 0, true, TplgDruhPole::dpByte, 0},
        {taBoolean, 0, true, TplgDruhPole::dpBoolean, 0},
        {taVarChar, 50, true, TplgDruhPole::dpString, 50},
        {taVarChar, -1, true, TplgDruhPole::dpMemo, 0},
        {taChar, 3, true, TplgDruhPole::dpString, 3},
        {taText, 0, true, TplgDruhPole::dpMemo, 0},
        {taNVarChar, 40, true, TplgDruhPole::dpWideString, 40},
        {taNVarChar, -1, true, TplgDruhPole::dpWideMemo, 0},
        {taNChar, 2, true, TplgDruhPole::dpWideString, 2},
        {taNText, 0, true, TplgDruhPole::dpWideMemo, 0},
        {taImage, 0, true, TplgDruhPole::dpBlob, 0},
        {taDateTime, 0, true, TplgDruhPole::dpDateTime, 0},
        {taTime, 0, true, TplgDruhPole::dpTime, 0},
        {taNumeric_4_2, 0, true, TplgDruhPole::dpFloat, 0},
        {taNumeric_28_0, 0, true, TplgDruhPole::dpFloat, 0},
        {taFloat, 0, true, TplgDruhPole::dpFloat, 0},
        {taBinary, 16, false, {}, 0},
        {taVarBinary, 100, false, {}, 0},
        {taBlbe, 0, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.typ));
        TplgTabulkaDef t{.JmenoSys = "QTabX", .Atributy = {Sloupec("A", c.typ, c.delka)}};
        auto q = plgVytvorPametovyDataSet(t);
        // A wrong count must end the test here, because Pole(0) below needs a field to exist.
        ASSERT_EQ(q->FieldCount(), c.pole ? 1 : 0);
        if (!c.pole) continue;
        EXPECT_EQ(q->Pole(0).Druh(), c.druh);
        EXPECT_EQ(q->Pole(0).Size(), c.size);
    }
}

// Seven columns leave three fields. Soucet drops out as computed, Tyden through daNeniVDB, GUID
// and Data through their binary types. Field numbers therefore differ from column numbers: Norma
// is column 5 but field 1.
TEST(Query, ComputedViewOnlyAndBinaryColumnsAreLeftOutAndFieldsKnowTheirColumn) {
    TplgTabulkaDef t{.JmenoSys = "QTabX",
                     .Atributy = {Sloupec("ID", taIdentity), Sloupec("Soucet", taInt), Sloupec("Tyden", taInt),
                                  Sloupec("GUID", taBinary, 16), Sloupec("Data", taVarBinary, 100),
                                  Sloupec("Norma", taNumeric_19_6), Sloupec("Cislo", taFloat)}};
    t.Atributy[1].Pocitany = "(A+B)";
    t.Atributy[2].DalsiVlastnosti = daNeniVDB;
    t.Atributy[5].MaskaDisplay = "0.00";
    t.Atributy[5].NULL_ = nNOTNULL;
    auto q = plgVytvorPametovyDataSet(t);
    ASSERT_EQ(q->FieldCount(), 3);
    EXPECT_EQ(q->Pole(0).FieldName(), "ID");
    EXPECT_EQ(q->Pole(1).FieldName(), "Norma");
    EXPECT_EQ(q->Pole(2).FieldName(), "Cislo");
    EXPECT_EQ(q->Pole(1).Origin, "QTabX.Norma");
    // Compared by address: the field refers to the caller's own column definition, not to a copy,
    // so the definition has to stay alive and in place as long as the field uses it.
    EXPECT_EQ(q->Pole(1).Atribut, &t.Atributy[5]);
    // Required stays false even though the column was set to nNOTNULL above.
    EXPECT_FALSE(q->Pole(1).Required);
    EXPECT_EQ(q->Pole(1).DisplayFormat, "0.00");
    EXPECT_EQ(q->Pole(1).Precision, 6);
    EXPECT_EQ(q->Pole(2).Precision, 15);
}

// Gives each test an open, empty record with one column per kind of conversion. The fields point
// into the table definition, so it is declared before the data set and destroyed after it.
class QueryHodnoty : public ::testing::Test {
protected:
    ServicesFixture env;
    TplgTabulkaDef t{.JmenoSys = "QTabX",
                     .Atributy = {Sloupec("Stav", taInt), Sloupec("Kod", taNVarChar, 5), Sloupec("Aktivni", taBoolean),
                                  Sloupec("Norma", taNumeric_19_6), Sloupec("Den", taDateTime),
                                  Sloupec("Maly", taSmallInt)}};
    std::unique_ptr<TplgQuery> q;

    void SetUp() override {
        // The number texts in the tests, such as 12,5 and 1234,57, depend on this decimal comma.
        env.fake.UserLocaleValue.DecimalSeparator = ",";
        // A conversion list holds value=text lines separated by a carriage return. A NULL= line
        // names the text for an empty value; Stav has no such line and falls back to the general
        // "(není)".
        t.Atributy[0].Konverze = "0=Ne\r1=Ano";
        t.Atributy[1].Konverze = "0=Ne\r1=Ano\rNULL=Nic";
        t.Atributy[3].MaskaDisplay = "0.00";
        q = plgVytvorPametovyDataSet(t);
        // Leaves the data set in insert state, so the tests can set values at once without calling
        // Edit.
        q->OtevriPrazdny();
    }
    TplgField& P(const char* jmeno) { return q->PoleDleJmena(jmeno); }
};

TEST_F(QueryHodnoty, BooleansShowAAndN) {
    P("Aktivni").SetValue(true);
    EXPECT_EQ(P("Aktivni").DisplayText(), "A");
    P("Aktivni").SetValue(false);
    EXPECT_EQ(P("Aktivni").Text(), "N");
    P("Aktivni").SetText("a");
    EXPECT_TRUE(P("Aktivni").AsBoolean());
    P("Aktivni").SetText("N");
    EXPECT_FALSE(P("Aktivni").AsBoolean());
    // Empty text clears the field instead of storing false, and null shows as nothing, not as N.
    P("Aktivni").SetText("");
    EXPECT_TRUE(P("Aktivni").IsNull());
    EXPECT_EQ(P("Aktivni").DisplayText(), "");
    EXPECT_THROW(P("Aktivni").SetText("X"), ConvertError);
}

TEST_F(QueryHodnoty, AConversionListShowsAndStoresItsValues) {
    TplgField& stav = P("Stav");
    stav.SetValue(1);
    EXPECT_EQ(stav.DisplayText(), "Ano");
    EXPECT_EQ(stav.Text(), "Ano");
    stav.SetText("Ne");
    EXPECT_EQ(stav.Value(), Variant(0));
    // Typed text is matched with the display texts regardless of case, so "ano" stores 1. In the
    // other direction, a value without a line in the list, such as 5 below, shows as itself.
    stav.SetText("ano");
    EXPECT_EQ(stav.Value(), Variant(1));
    stav.SetValue(5);
    EXPECT_EQ(stav.DisplayText(), "5");
    stav.Clear();
    EXPECT_EQ(stav.DisplayText(), "(není)");
    // A typed text that is no display text goes in as typed: a number column refuses X ...
    EXPECT_THROW(stav.SetText("X"), ConvertError);
    EXPECT_EQ(stav.Alignment, ui::taLeftJustify);

    // ... a text column keeps it; its NULL line shows and clears.
    TplgField& kod = P("Kod");
    kod.SetText("X");
    EXPECT_EQ(kod.Value(), Variant("X"));
    kod.SetText("Ano");
    EXPECT_EQ(kod.Value(), Variant("1"));
    // The text of the NULL line stores null, not the word. Only a text found nowhere in the list
    // is kept as typed, as X was above.
    kod.SetText("Nic");
    EXPECT_TRUE(kod.IsNull());
    EXPECT_EQ(kod.DisplayText(), "Nic");
}

TEST_F(QueryHodnoty, NumbersDatesAndTextsConvertInTheUsersFormat) {
    P("Norma").SetText("12,5");
    EXPECT_DOUBLE_EQ(P("Norma").AsFloat(), 12.5);
    EXPECT_EQ(P("Norma").DisplayText(), "12,50");
    // The mask 0.00 also applies to the edit text, so 1234.5678912 reads back rounded as 1234,57.
    // Saving that text again would store the rounded number.
    P("Norma").SetValue(1234.5678912);
    EXPECT_EQ(P("Norma").Text(), "1234,57");
    EXPECT_THROW(P("Norma").SetText("abc"), ConvertError);
    // Blanks alone count as empty and clear the number, while other text that is no number throws.
    P("Norma").SetText(" ");
    EXPECT_TRUE(P("Norma").IsNull());

    P("Den").SetText("24.12.2020");
    EXPECT_DOUBLE_EQ(P("Den").Value().AsDateTime(), EncodeDate(2020, 12, 24));
    EXPECT_EQ(P("Den").DisplayText(), "24.12.2020");
    // The time part shows only when there is one, and then with seconds: 13:45 becomes 13:45:00,
    // while the plain date above stays a date.
    P("Den").SetText("24.12.2020 13:45");
    EXPECT_EQ(P("Den").DisplayText(), "24.12.2020 13:45:00");

    // Text longer than the column is cut to its length, here 5 characters, without an error. A
    // number out of range is refused instead: 40000 is above 32767, the largest smallint.
    P("Kod").SetValue("ABCDEFG");
    EXPECT_EQ(P("Kod").Value(), Variant("ABCDE"));

    EXPECT_THROW(P("Maly").SetValue(40000), ConvertError);
    P("Maly").SetText("-12");
    EXPECT_EQ(P("Maly").AsInteger(), -12);
}

// Post ends the insert state, so the next SetValue throws until Edit is called. Cancel then brings
// back the posted 1, not an empty field. With ReadOnly set, Edit itself already throws.
TEST_F(QueryHodnoty, ValuesNeedEditOrInsertState) {
    P("Stav").SetValue(1);
    q->Post();
    EXPECT_THROW(P("Stav").SetValue(2), Error);
    q->Edit();
    P("Stav").SetValue(2);
    q->Cancel();
    EXPECT_EQ(P("Stav").AsInteger(), 1);
    q->ReadOnly = true;
    EXPECT_THROW(q->Edit(), Error);
}

TEST_F(QueryHodnoty, ChangeMarksAppearOnlyWhileTheWriterIsHooked) {
    P("Stav").SetValue(1);
    EXPECT_EQ(P("Stav").ZnackaZmeny, "");
    // An empty hook is enough: marks depend on BeforePost being set, not on what it does. The next
    // line assigns the same 1 again and still gets a mark, so a mark records the assignment, not a
    // difference in value.
    q->BeforePost = [](TplgQuery&) {};
    P("Stav").SetValue(1);
    EXPECT_EQ(P("Stav").ZnackaZmeny, "1");
    EXPECT_EQ(P("Kod").ZnackaZmeny, "");
    EXPECT_TRUE(q->Modified());
    // Resetting Modified leaves the value alone. VycistiStav below goes further and also drops the
    // marks, the hook and ReadOnly.
    q->SetModified(false);
    EXPECT_FALSE(q->Modified());
    EXPECT_EQ(P("Stav").AsInteger(), 1);
    q->ReadOnly = true;
    q->VycistiStav();
    EXPECT_EQ(P("Stav").ZnackaZmeny, "");
    EXPECT_FALSE(q->BeforePost);
    EXPECT_FALSE(q->ReadOnly);
}

// The exception leaves Post before the state changes, so the typed value survives and saving can
// be tried again. AfterCancel runs once the data set is already back in dsBrowse, and the record
// that was never posted is gone.
TEST_F(QueryHodnoty, AFailingBeforePostKeepsTheRecordBeingEditedAndCancelRunsAfterCancel) {
    int zruseno = 0;
    q->BeforePost = [](TplgQuery&) { throw Error("server"); };
    q->AfterCancel = [&](TplgQuery& d) {
        EXPECT_EQ(d.State(), ui::TDataSetState::dsBrowse);
        ++zruseno;
    };
    P("Kod").SetValue("abc");
    EXPECT_THROW(q->Post(), Error);
    EXPECT_EQ(q->State(), ui::TDataSetState::dsInsert);
    EXPECT_EQ(P("Kod").Value(), Variant("abc"));
    q->Cancel();
    EXPECT_EQ(zruseno, 1);
    EXPECT_EQ(q->RecordCount(), 0);
}

class QueryNacteni : public AkceTest {};

TEST_F(QueryNacteni, LoadingRunsTheExactSelectAndEndsInEditState) {
    Zaznam(Variant::Null(), "Alfa", 8.25);
    auto q = plgVytvorPametovyDataSet(Tabulka());
    // The blanks around the id are trimmed before it is appended, so the expected statement ends
    // in a bare 5.
    q->NactiZaznam(*h, "QTabTest", " 5 ");
    EXPECT_EQ(h->SqlTexts(), std::vector<std::string>{std::string(kSelectTest) + "5"});
    EXPECT_EQ(q->State(), ui::TDataSetState::dsEdit);
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->PoleDleJmena("ID").AsInteger(), 5);
    EXPECT_EQ(q->PoleDleJmena("Nazev").Value(), Variant("Alfa"));
    EXPECT_DOUBLE_EQ(q->PoleDleJmena("Norma").AsFloat(), 8.25);
    EXPECT_TRUE(q->PoleDleJmena("BlokovaniEditoru").IsNull());
    // Filling the fields from the database must not count as a change, although the record ends up
    // in edit state. Otherwise an untouched record would look modified.
    EXPECT_FALSE(q->Modified());
    for (int i = 0; i < q->FieldCount(); ++i) EXPECT_EQ(q->Pole(i).ZnackaZmeny, "");
}

TEST_F(QueryNacteni, AVanishedRecordLeavesOneEmptyInsertedRecord) {
    auto q = plgVytvorPametovyDataSet(Tabulka());
    EXPECT_NO_THROW(q->NactiZaznam(*h, "QTabTest", "5"));
    EXPECT_EQ(q->State(), ui::TDataSetState::dsInsert);
    // The inserted record is not counted until it is posted, hence 0 although its fields can be
    // read.
    EXPECT_EQ(q->RecordCount(), 0);
    EXPECT_TRUE(q->PoleDleJmena("ID").IsNull());
}

TEST_F(QueryNacteni, AnIdThatIsNoWholeNumberNeverReachesSql) {
    auto q = plgVytvorPametovyDataSet(Tabulka());
    // The id becomes part of the SQL text, so it must be a whole number. The list tries appended
    // SQL, an empty id, a decimal number, hexadecimal notation and a word.
    for (const char* id : {"5 OR 1=1", "5;DROP TABLE QTabTest", "", "1.5", "$1F", "abc"}) {
        SCOPED_TRACE(id);
        try {
            q->NactiZaznam(*h, "QTabTest", id);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.Message(), Format("Neplatné ID záznamu: '%s'!", {id}));
        }
    }
    // Checked after the whole loop: every id was refused before a statement was run.
    EXPECT_TRUE(h->SqlLog.empty());
    // A floating-point value is accepted when it is whole, and its text carries no decimals.
    // Negative numbers pass too, null does not.
    EXPECT_EQ(plgIDJakoCislo(Variant(7.0)), "7");
    EXPECT_EQ(plgIDJakoCislo(Variant("-3")), "-3");
    EXPECT_THROW(plgIDJakoCislo(Variant::Null()), Error);
}

}  // namespace
}  // namespace plg::test
