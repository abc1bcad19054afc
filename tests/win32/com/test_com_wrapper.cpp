// The plug-in's COM wrapper of the host interface, against the COM test host:
// values of every kind, Czech texts, booleans, 64-bit numbers, null
// interfaces, failures and reference counts.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/plgError.h"
#include "com/plgComHelios.h"
#include "tests/win32/support/plgTestHost.h"

namespace plg::wintest {
namespace {

using com::ComPtr;
using com::ScopedVariant;
using test::FakeTable;

// The accented letters take two bytes each in UTF-8 and the dash three, so a text copied byte by
// byte into UTF-16, or cut by a wrong length, no longer compares equal.
const std::string kCzech = "Plánování – Žluťoučký kůň";

// The value is magnitude / 10^scale with the sign kept apart: 12345 with scale 2 is 123.45. Hi32
// stays zero, so magnitudes are limited to 64 bits.
ScopedVariant RawDecimal(uint64_t magnitude, BYTE scale, bool negative) {
    return Raw(VT_DECIMAL, [&](VARIANT& v) {
        v.decVal.scale = scale;
        v.decVal.sign = negative ? DECIMAL_NEG : 0;
        v.decVal.Hi32 = 0;
        v.decVal.Lo64 = magnitude;
        v.vt = VT_DECIMAL;  // the DECIMAL overlays the whole VARIANT, vt included
    });
}

// Calls go through helios, the wrapper under test, into the COM object host, which hands them to
// its fake. Tests set answers and read records on fake for portable values, and on host for the
// raw COM ones. The fake is a reference into host, so it is valid only while host is held.
class ComWrapperTest : public ::testing::Test {
protected:
    ComPtr<TestHelios> host = TestHelios::Create();
    test::FakeHelios& fake = host->Fake();
    HeliosPtr helios = com::WrapHelios(host.Get());

    // The message of the plg::Error the call throws ("" when it throws none).
    template <class F>
    static std::string ErrorOf(F&& call) {
        // Only plg::Error is turned into text. Another exception type leaves the helper and fails
        // the test, so an empty result means that the call succeeded or that the message itself
        // was empty.
        try {
            call();
        } catch (const Error& e) {
            return e.Message();
        }
        return "";
    }
};

TEST_F(ComWrapperTest, HostValuesOfEveryKindBecomePortableValues) {
    struct Case {
        const char* name;
        ScopedVariant raw;
        Variant expected;
        VarType type;
    };
    // This is 2^40 + 5; cut to 32 bits it would read 5.
    const int64_t big = 0x10000000005LL;
    // Static storage lets the lambda below use it without a capture, and keeps the address stored
    // in the VARIANT valid while the value is being read.
    static LONG referenced = 31;
    // VT_CY counts ten-thousandths, so 12345678 is 1234.5678. A decimal becomes Float or Int by
    // its scale: 12345 with scale 2 gives 123.45, while 9007199254740993 (2^53 + 1) with scale 0
    // must stay an integer, since a double would round it to an even neighbour.
    Case cases[] = {
        {"VT_EMPTY", ScopedVariant(), Variant(), VarType::Empty},
        {"VT_NULL", Raw(VT_NULL, [](VARIANT&) {}), Variant::Null(), VarType::Null},
        {"VT_I4", Raw(VT_I4, [](VARIANT& v) { v.lVal = -7; }), Variant(-7), VarType::Int},
        {"VT_I8", Raw(VT_I8, [&](VARIANT& v) { v.llVal = big; }), Variant(static_cast<long long>(big)), VarType::Int},
        {"VT_I2", Raw(VT_I2, [](VARIANT& v) { v.iVal = -3; }), Variant(-3), VarType::Int},
        {"VT_UI1", Raw(VT_UI1, [](VARIANT& v) { v.bVal = 200; }), Variant(200), VarType::Int},
        {"VT_R8", Raw(VT_R8, [](VARIANT& v) { v.dblVal = 1.25; }), Variant(1.25), VarType::Float},
        {"VT_R4", Raw(VT_R4, [](VARIANT& v) { v.fltVal = 0.5f; }), Variant(0.5), VarType::Float},
        {"VT_CY", Raw(VT_CY, [](VARIANT& v) { v.cyVal.int64 = 12345678; }), Variant(1234.5678), VarType::Float},
        {"VT_DECIMAL fraction", RawDecimal(12345, 2, false), Variant(123.45), VarType::Float},
        // Beyond a double's 53 bits: an integral decimal stays exact.
        {"VT_DECIMAL integer", RawDecimal(9007199254740993ULL, 0, true),
         Variant(static_cast<long long>(-9007199254740993LL)), VarType::Int},
        {"VT_BOOL true", Raw(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), Variant(true), VarType::Bool},
        {"VT_BOOL false", Raw(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_FALSE; }), Variant(false), VarType::Bool},
        {"VT_DATE", Raw(VT_DATE, [](VARIANT& v) { v.date = 44189.5; }), Variant::FromDateTime(44189.5),
         VarType::DateTime},
        {"VT_BSTR", RawText(kCzech), Variant(kCzech), VarType::Text},
        {"VT_BYREF|VT_I4", Raw(VT_BYREF | VT_I4, [](VARIANT& v) { v.plVal = &referenced; }), Variant(31),
         VarType::Int},
    };
    RawTable table;
    table.Rows.emplace_back();
    // One row carries one column per case, so the column index is also the index into cases.
    for (Case& c : cases) table.Rows[0].push_back(c.raw);
    host->OnRawQuery("SELECT hodnoty", table);

    HeQueryPtr q = helios->OpenSQL("SELECT hodnoty");
    ASSERT_TRUE(q);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Variant v = q->GetFieldValue(static_cast<int>(i));
        // The kind is checked apart from the value, so a right number under a wrong kind is
        // reported whatever the equality operator makes of kinds.
        EXPECT_EQ(v.Type(), cases[i].type) << cases[i].name;
        EXPECT_EQ(v, cases[i].expected) << cases[i].name << ": " << v.AsString();
    }
    EXPECT_EQ(fake.OpenTexts(), std::vector<std::string>{"SELECT hodnoty"});
}

TEST_F(ComWrapperTest, UnsupportedHostValueKindIsAnError) {
    RawTable table;
    // The null pointer leaves nothing to release; the kind alone, VT_UNKNOWN = 13, must cause the
    // error. Opening the query still succeeds, and the message comes when the value is read.
    table.Rows.push_back({Raw(VT_UNKNOWN, [](VARIANT& v) { v.punkVal = nullptr; })});
    host->OnRawQuery("SELECT objekt", table);
    HeQueryPtr q = helios->OpenSQL("SELECT objekt");
    EXPECT_EQ(ErrorOf([&] { q->GetFieldValue(0); }), "Hodnotu typu VARIANT 13 nelze převést.");
}

TEST_F(ComWrapperTest, PortableValuesReachTheHostAsTheirVariantKinds) {
    struct Case {
        const char* name;
        Variant value;
        VARTYPE vt;
    };
    // The integer kind follows the size of the value: 5 travels as VT_I4, 2^40 as VT_I8. The
    // checks after the loop use positions 3, 5, 6 and 8 of this table, so a case inserted before
    // them shifts those numbers.
    const Case cases[] = {
        {"Empty", Variant(), VT_EMPTY},
        {"Null", Variant::Null(), VT_NULL},
        {"Int", Variant(5), VT_I4},
        {"Int64", Variant(static_cast<long long>(1) << 40), VT_I8},
        {"Float", Variant(2.5), VT_R8},
        {"Bool true", Variant(true), VT_BOOL},
        {"Bool false", Variant(false), VT_BOOL},
        {"DateTime", Variant::FromDateTime(44189.25), VT_DATE},
        {"Text", Variant(kCzech), VT_BSTR},
    };
    for (const Case& c : cases) helios->LocateInBrowse(kCzech, c.value);

    // The loop below indexes the received values by case, so a missing one has to stop the test
    // here.
    ASSERT_EQ(host->ReceivedVariants.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const VARIANT& raw = host->ReceivedVariants[i].Ref();
        EXPECT_EQ(raw.vt, cases[i].vt) << cases[i].name;
        EXPECT_EQ(HostValue(raw), cases[i].value) << cases[i].name;
        EXPECT_EQ(fake.Locates[i].first, kCzech);
    }
    // VARIANT_TRUE is -1, not 1. The raw field is compared because converting it back would accept
    // other nonzero values if the conversion just tests for zero.
    EXPECT_EQ(host->ReceivedVariants[5].Ref().boolVal, VARIANT_TRUE);
    EXPECT_EQ(host->ReceivedVariants[6].Ref().boolVal, VARIANT_FALSE);
    EXPECT_EQ(host->ReceivedVariants[3].Ref().llVal, static_cast<LONGLONG>(1) << 40);
    EXPECT_EQ(std::wstring(host->ReceivedVariants[8].Ref().bstrVal), L"Plánování – Žluťoučký kůň");
}

TEST_F(ComWrapperTest, CzechTextsCrossTheBoundaryUnchanged) {
    // The lone carriage return must arrive as it is, neither dropped nor turned into another line
    // end. The \001 marks in the message below are checked in the same way.
    const std::string batch = "UPDATE QTabPlanPrace SET Poznamka=N'" + kCzech + "'\rSELECT 1";
    fake.FontName = kCzech;
    fake.AttributeCaptions["QTabPlanPrace.Poznamka"] = "Poznámka – " + kCzech;
    fake.HostTexts[12] = kCzech;
    fake.MarkedIDs = "1,2,3";

    helios->ExecSQL(batch);
    helios->ShowMessage("\001Tučně\001 " + kCzech);
    helios->ShowError(kCzech);

    EXPECT_EQ(fake.ExecTexts(), std::vector<std::string>{batch});
    EXPECT_EQ(fake.Messages, std::vector<std::string>{"\001Tučně\001 " + kCzech});
    EXPECT_EQ(fake.Errors, std::vector<std::string>{kCzech});
    EXPECT_EQ(helios->GetFontName(), kCzech);
    EXPECT_EQ(helios->GetAttributeCaption("QTabPlanPrace.Poznamka"), "Poznámka – " + kCzech);
    EXPECT_EQ(helios->GetHostText(12), kCzech);
    EXPECT_EQ(helios->GetMarkedIDs(), "1,2,3");
    // No identifier was set on the fake, and the wrapper gives back an empty text instead of an
    // error.
    EXPECT_EQ(helios->GetEditorFormIdent(), "");
}

TEST_F(ComWrapperTest, BooleansAndNumbersKeepTheirValues) {
    // The answers are used up in order: the first question gets true, the second false.
    fake.QuestionAnswers = {true, false};
    // The top bit is set and the halves differ, so a cut to 32 bits, or swapped halves, would
    // change the number.
    fake.HostVersion = 0xFFFFFFFF00000001ULL;
    fake.SQLServerVersion = 0x0D0013F4;
    fake.MainWindowHandle = 0x7FFF1234;
    fake.EditorLockValue = -2;
    fake.YesNoCancelAnswers = {0x106};
    fake.BrowseNumber = 100871;

    EXPECT_TRUE(helios->AskQuestion(kCzech, -1));
    EXPECT_FALSE(helios->AskQuestion(kCzech, 0));
    helios->RefreshBrowse(true);
    helios->RefreshBrowse(false);
    // The flags are checked twice: here as the raw COM values that crossed the interface, and on
    // the next line as the fake recorded them.
    EXPECT_EQ(host->ReceivedBools, (std::vector<VARIANT_BOOL>{VARIANT_TRUE, VARIANT_FALSE}));
    EXPECT_EQ(fake.Refreshes, (std::vector<bool>{true, false}));
    EXPECT_EQ(helios->GetHostVersion(), 0xFFFFFFFF00000001ULL);
    EXPECT_EQ(helios->GetSQLServerVersion(), 0x0D0013F4);
    EXPECT_EQ(helios->GetMainWindowHandle(), 0x7FFF1234);
    EXPECT_EQ(helios->GetEditorLockValue(), -2);
    EXPECT_EQ(helios->AskYesNoCancel(kCzech, 0), 0x106);
    EXPECT_EQ(helios->GetBrowseNumber(), 100871);
}

TEST_F(ComWrapperTest, CurrentIdCanBeAnyKind) {
    // A decimal without a fraction becomes the integer 4711. Once the raw value is reset, the
    // wrapper must report Empty and not 0.
    host->RawCurrentID = RawDecimal(4711, 0, false);
    EXPECT_EQ(helios->GetCurrentID(), Variant(4711));
    host->RawCurrentID.reset();
    EXPECT_TRUE(helios->GetCurrentID().IsEmpty());
}

TEST_F(ComWrapperTest, QueryCursorFollowsTheHost) {
    fake.OnQuery("SELECT ID, Nazev FROM QTabObdobiPlanu",
                 FakeTable({"ID", "Nazev"}, {{1, "Leden"}, {2, kCzech}}));
    HeQueryPtr q = helios->OpenSQL("SELECT ID, Nazev FROM QTabObdobiPlanu");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_TRUE(q->Bof());
    EXPECT_FALSE(q->Eof());
    EXPECT_EQ(q->GetFieldValue(0), Variant(1));
    q->Next();
    EXPECT_EQ(q->GetFieldValueByName("Nazev"), Variant(kCzech));
    // The second Next moves past the last of the two rows, which sets Eof; Prior then steps back
    // onto the row with ID 2.
    q->Next();
    EXPECT_TRUE(q->Eof());
    q->Prior();
    EXPECT_FALSE(q->Eof());
    EXPECT_EQ(q->GetFieldValue(0), Variant(2));
    EXPECT_TRUE(q->FindField("Nazev"));
    // An unknown column name is answered with false, not with an error, also when the name holds a
    // letter outside ASCII.
    EXPECT_FALSE(q->FindField("Chybí"));
}

TEST_F(ComWrapperTest, BrowseQueryStandsOnTheBrowseRow) {
    fake.BrowseRows = FakeTable({"ID"}, {{10}, {20}});
    // The row index counts from zero, so 1 stands on the row with ID 20.
    fake.BrowseRow = 1;
    HeQueryPtr q = helios->GetBrowseQuery();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->GetFieldValueByName("ID"), Variant(20));
}

TEST_F(ComWrapperTest, SelectFromBrowsePassesAllArgumentsBothWays) {
    SelectFromBrowseArgs seen;
    fake.OnSelectFromBrowse = [&](SelectFromBrowseArgs& a) {
        // The copy is taken before the answer is written, so seen keeps the incoming values and
        // its ReturnValue is still Empty.
        seen = a;
        a.SearchValue = Variant("Kůň");
        a.ReturnValue = Variant(42);
        return true;
    };
    // Neighbouring arguments get different values, such as Param1 = 1 and Param2 = 2, so that two
    // of them swapped on the way would show.
    SelectFromBrowseArgs args;
    args.Browse = 11;
    args.Column = "Cislo";
    args.KeyColumn = "ID";
    args.SearchValue = Variant("Žluť");
    args.Condition = "Cislo>0";
    args.Title = kCzech;
    args.Param1 = 1;
    args.Param2 = 2;
    args.ReadOnly = true;
    args.Mode = 2;

    EXPECT_TRUE(helios->SelectFromBrowse(args));
    EXPECT_EQ(seen.Browse, 11);
    EXPECT_EQ(seen.Column, "Cislo");
    EXPECT_EQ(seen.KeyColumn, "ID");
    EXPECT_EQ(seen.SearchValue, Variant("Žluť"));
    EXPECT_TRUE(seen.ReturnValue.IsEmpty());
    EXPECT_EQ(seen.Condition, "Cislo>0");
    EXPECT_EQ(seen.Title, kCzech);
    EXPECT_EQ(seen.Param1, 1);
    EXPECT_EQ(seen.Param2, 2);
    EXPECT_TRUE(seen.ReadOnly);
    EXPECT_EQ(seen.Mode, 2);
    EXPECT_EQ(host->ReceivedBools, std::vector<VARIANT_BOOL>{VARIANT_TRUE});
    // SearchValue travels both ways: the host's text replaces the one sent, and ReturnValue brings
    // the chosen key.
    EXPECT_EQ(args.SearchValue, Variant("Kůň"));
    EXPECT_EQ(args.ReturnValue, Variant(42));
}

TEST_F(ComWrapperTest, MissingOwnerIsNullAndAPresentOneIsWrapped) {
    // Without an owner the caller gets a null pointer to test, not a wrapper around a null
    // interface. WrapHelios keeps the same rule at the end of this test.
    EXPECT_EQ(helios->GetOwner(), nullptr);

    ComPtr<TestHelios> owner = TestHelios::Create();
    owner->Fake().InstanceNumber = 7;
    host->Owner = ComPtr<com::IHelios>(owner.Get());
    HeliosPtr wrapped = helios->GetOwner();
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->GetInstanceNumber(), 7);
    // The wrapper leads back to the very interface pointer it was made from, so the identity of
    // the COM object is kept.
    EXPECT_EQ(com::ComInterfaceOf(*wrapped), owner.Get());
    EXPECT_EQ(com::WrapHelios(nullptr), nullptr);
}

TEST_F(ComWrapperTest, WrappersHoldTheirComReferencesExactlyAsLongAsTheyLive) {
    EXPECT_EQ(host->RefCount(), 2u);  // ours and the wrapper's
    {
        HeQueryPtr q = helios->OpenSQL("SELECT 1");
        // The count is static, shared by the TestHelios objects, so this test also relies on no
        // query being alive when it starts. It must fall back to 0 as soon as q leaves the block.
        EXPECT_EQ(TestHelios::LiveQueries(), 1);
    }
    EXPECT_EQ(TestHelios::LiveQueries(), 0);
    helios.reset();
    EXPECT_EQ(host->RefCount(), 1u);
}

TEST_F(ComWrapperTest, EditorControllerLivesWhileTheHostHoldsIt) {
    auto controller = std::make_shared<IEditorController>();
    std::weak_ptr<IEditorController> watch = controller;
    // The move gives up the test's own reference. From here the controller lives through the
    // references held on the host's side, and watch observes it without adding one.
    helios->SetEditorController(std::move(controller));
    ASSERT_EQ(host->EditorControllers.size(), 1u);
    EXPECT_TRUE(host->EditorControllers[0]);
    EXPECT_FALSE(watch.expired());
    // Both records, the COM one and the fake's, are dropped before the check, since a reference
    // left in either could keep the controller alive.
    host->EditorControllers.clear();
    fake.Controllers.clear();
    EXPECT_TRUE(watch.expired());

    // A null controller still reaches the host as a call, recorded as an empty entry.
    helios->SetEditorController(nullptr);
    ASSERT_EQ(host->EditorControllers.size(), 1u);
    EXPECT_FALSE(host->EditorControllers[0]);
}

TEST_F(ComWrapperTest, HostFailureThrowsTheHostsMessage) {
    // Calls are counted from one: the first ExecSQL passes and the second fails. The failed one
    // counts too, hence the 2 at the end.
    fake.FailCall(2, "Chyba SQL: " + kCzech);
    helios->ExecSQL("SELECT 1");
    EXPECT_EQ(ErrorOf([&] { helios->ExecSQL("SELECT 2"); }), "Chyba SQL: " + kCzech);
    EXPECT_EQ(fake.CallCount(), 2u);
}

TEST_F(ComWrapperTest, QueryFailureThrowsTheHostsMessage) {
    fake.OnQuery("SELECT 1", FakeTable::Scalar(1));
    HeQueryPtr q = helios->OpenSQL("SELECT 1");
    // The result has one column, so index 5 fails inside the host's query object, and the text
    // must cross through that object's own error information.
    EXPECT_EQ(ErrorOf([&] { q->GetFieldValue(5); }), "FakeQuery: column 5 out of range");
}

TEST_F(ComWrapperTest, FailureWithoutErrorInfoNamesTheCallAndTheCode) {
    host->BareFailure = E_ACCESSDENIED;
    const std::string message = ErrorOf([&] { helios->GetBrowseNumber(); });
    // rfind from position 0 matches only at the start, so this is a prefix test. The text between
    // the call name and the code is not compared; the code is E_ACCESSDENIED written in
    // hexadecimal.
    EXPECT_EQ(message.rfind("IHelios.GetBrowseNumber: ", 0), 0u) << message;
    EXPECT_NE(message.find("(HRESULT 0x80070005)"), std::string::npos) << message;
}

}  // namespace
}  // namespace plg::wintest
