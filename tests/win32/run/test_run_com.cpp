// The run sequence through the built DLL, as the host calls it: the result
// and error description of Run, and what the plug-in keeps of the host
// afterwards, seen from the host's reference count.

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "base/plgError.h"
#include "tests/support/RunTexty.h"
#include "tests/win32/support/plgTestHost.h"

namespace plg::wintest {
namespace {

using com::ComPtr;
using com::ScopedVariant;
using test::FakeTable;
using test::kGuid;
using test::kGuidSQL;
using test::kHlava;
using test::kJazykSQL;
using test::kLegislativaSQL;
using test::kProcedura;
using test::kProceduraSQL;
using test::kVerzeSQL;

ScopedVariant RawInt(LONG value) {
    return Raw(VT_I4, [&](VARIANT& v) { v.lVal = value; });
}

RawTable OneRow(std::vector<ScopedVariant> values) {
    RawTable t;
    t.Rows.push_back(std::move(values));
    return t;
}

struct Outcome {
    HRESULT Result;
    std::string Description;
};

class RunThroughCom : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dll = new PluginDll(); }
    static void TearDownTestSuite() {
        delete dll;
        dll = nullptr;
    }
    static PluginDll* dll;

    ComPtr<com::IHePlugin3> plugin = dll->CreatePlugin();

    // A host whose plug-in version record matches the plug-in; the fixture
    // holds the test's only reference to it.
    TestHelios& NewHost() {
        hosts_.push_back(TestHelios::Create());
        TestHelios& host = *hosts_.back().Get();
        host.Fake().OnQuery(kVerzeSQL, FakeTable({{"020020210212", 1}}));
        host.Fake().OnQuery(kLegislativaSQL, FakeTable::Scalar(0));
        return host;
    }

    // One Run. Afterwards the plug-in object keeps the host it was given,
    // one COM reference; every other host must be free again: whatever stays
    // registered or held by the process shows up here.
    Outcome Run(TestHelios* host) {
        const HRESULT hr = plugin->Run(host);
        Outcome o{hr, TakeErrorDescription()};
        latest_ = host;
        for (size_t i = 0; i < hosts_.size(); ++i)
            EXPECT_EQ(hosts_[i]->RefCount(), hosts_[i].Get() == latest_ ? 2u : 1u) << "host " << i;
        return o;
    }
    Outcome Run(TestHelios& host) { return Run(&host); }

    // The host's SQL after the version record was read.
    static std::vector<std::string> SqlPoVerzi(test::FakeHelios& fake) {
        std::vector<std::string> out;
        bool po = false;
        for (const auto& s : fake.SqlTexts()) {
            if (po) out.push_back(s);
            if (s == kVerzeSQL) po = true;
        }
        return out;
    }

private:
    std::vector<ComPtr<TestHelios>> hosts_;
    TestHelios* latest_ = nullptr;
};
PluginDll* RunThroughCom::dll = nullptr;

TEST_F(RunThroughCom, ZeroRunsTheHookAndSucceeds) {
    ASSERT_TRUE(plugin);
    TestHelios& host = NewHost();
    host.Fake().ExtKomID = 0;
    const Outcome o = Run(host);
    EXPECT_EQ(o.Result, S_OK);
    EXPECT_EQ(o.Description, "");
    EXPECT_TRUE(SqlPoVerzi(host.Fake()).empty());
    EXPECT_EQ(host.Fake().Calls.back(), "GetExtKomID");
    // Run after run the plug-in keeps only the latest host.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Run(NewHost()).Result, S_OK);
    EXPECT_EQ(TestHelios::LiveQueries(), 0);
}

TEST_F(RunThroughCom, VersionRulesRefuseTheRequestWithTheirTexts) {
    ASSERT_TRUE(plugin);
    for (const auto& c : test::kVersionRules) {
        if (c.chyba.empty()) continue;  // the refusals; a request that goes on needs its action
        TestHelios& host = NewHost();
        host.Fake().SQLServerVersion = c.sql;
        host.Fake().HostVersion = c.host;
        host.Fake().OnQuery(kVerzeSQL, FakeTable({{c.verze, c.zmenyOK}}));
        host.Fake().ExtKomID = 77;
        const Outcome o = Run(host);
        EXPECT_EQ(o.Result, E_FAIL) << c.name;
        EXPECT_EQ(o.Description, c.chyba) << c.name;
        // Refused before anything of the request ran.
        EXPECT_TRUE(SqlPoVerzi(host.Fake()).empty()) << c.name;
    }
    EXPECT_EQ(Run(NewHost()).Result, S_OK);
}

TEST_F(RunThroughCom, AMessageNumberFromTheHostReachesItAsTheMessageText) {
    ASSERT_TRUE(plugin);
    TestHelios& host = NewHost();
    test::FakeHelios& fake = host.Fake();
    fake.ExtKomID = 77;
    fake.OnQuery(kGuidSQL, FakeTable::Scalar(kGuid));
    fake.OnQuery(kProceduraSQL, FakeTable::Scalar(1));
    fake.OnQueryMatch([](const std::string& sql) { return sql == "EXEC " + kProcedura; },
                      [](const std::string&) -> FakeTable { throw Error("5000063"); });
    const Outcome o = Run(host);
    EXPECT_EQ(o.Result, E_FAIL);
    EXPECT_EQ(o.Description, "Při minulé instalaci nebyly korektně provedeny všechny změny!");
    EXPECT_EQ(SqlPoVerzi(fake), (std::vector<std::string>{kGuidSQL, kProceduraSQL, "EXEC " + kProcedura}));
    EXPECT_EQ(Run(NewHost()).Result, S_OK);
}

TEST_F(RunThroughCom, AHostThatFailsOrIsMissingFailsTheRunCleanly) {
    ASSERT_TRUE(plugin);
    TestHelios& failing = NewHost();
    failing.Fake().FailCall(3, "Hostitel selhal");  // GetFontCharset, inside the registered run
    const Outcome o = Run(failing);
    EXPECT_EQ(o.Result, E_FAIL);
    EXPECT_EQ(o.Description, "Hostitel selhal");

    const Outcome none = Run(nullptr);
    EXPECT_EQ(none.Result, E_FAIL);
    EXPECT_EQ(none.Description, "Plugin byl spuštěn bez rozhraní hostitele (IHelios).");

    EXPECT_EQ(Run(failing).Result, S_OK);  // its one failure is spent
    const HRESULT bogus = plugin->Run(reinterpret_cast<com::IHelios*>(0x10));
    EXPECT_EQ(bogus, E_FAIL);
    EXPECT_NE(TakeErrorDescription().find("reading address 0x00000010"), std::string::npos);
    EXPECT_EQ(failing.RefCount(), 1u) << "the previous run's host is let go";

    EXPECT_EQ(Run(NewHost()).Result, S_OK);
}

TEST_F(RunThroughCom, OddValuesFromTheHostGetAClearErrorText) {
    ASSERT_TRUE(plugin);
    struct Case {
        const char* name;
        std::string sql;
        std::function<RawTable()> answer;
        std::string chyba;
    };
    const std::string junk = "x'; DROP TABLE TabCisZam --";
    const std::vector<Case> cases = {
        {"GUID Null", kGuidSQL, [] { return OneRow({Raw(VT_NULL, [](VARIANT&) {})}); },
         "Externí akce číslo 77 nemá platný GUID ()."},
        {"GUID a number", kGuidSQL, [] { return OneRow({RawInt(5)}); }, "Externí akce číslo 77 nemá platný GUID (5)."},
        {"GUID junk text", kGuidSQL, [&] { return OneRow({RawText(junk)}); },
         "Externí akce číslo 77 nemá platný GUID (" + junk + ")."},
        {"GUID an interface", kGuidSQL, [] { return OneRow({Raw(VT_UNKNOWN, [](VARIANT& v) { v.punkVal = nullptr; })}); },
         "Hodnotu typu VARIANT 13 nelze převést."},
        {"installed version Null", kVerzeSQL, [] { return OneRow({Raw(VT_NULL, [](VARIANT&) {}), RawInt(1)}); },
         std::string(kHlava) +
             "Verze pluginu je vyšší než verze v databázi!\r\001Je třeba spustit instalaci pluginu!\001\r\r"
             "Verze v DB: \rVerze pluginu: 020020210212"},
        {"changes flag a text", kVerzeSQL, [] { return OneRow({RawText("020020210212"), RawText("ano")}); },
         "Could not convert variant of type (String) into type (Int64)"},
    };
    for (const Case& c : cases) {
        TestHelios& host = NewHost();
        host.Fake().ExtKomID = 77;
        host.OnRawQuery(c.sql, c.answer());
        const Outcome o = Run(host);
        EXPECT_EQ(o.Result, E_FAIL) << c.name;
        EXPECT_EQ(o.Description, c.chyba) << c.name;
        // Nothing is built from a value that is no GUID.
        if (c.sql == kGuidSQL) {
            EXPECT_EQ(SqlPoVerzi(host.Fake()), (std::vector<std::string>{kGuidSQL})) << c.name;
        }
    }
    EXPECT_EQ(Run(NewHost()).Result, S_OK);
}

// A query object that is none: a pointer into the first page, and an object
// whose table of methods is all zeros.
struct ZeroedObject {
    void* const* Methods;
};
void* const kZeroMethods[16] = {};
ZeroedObject gZeroed{kZeroMethods};

bool InsideModule(uintptr_t address, HMODULE module) {
    const auto base = reinterpret_cast<uintptr_t>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return address >= base && address < base + nt->OptionalHeader.SizeOfImage;
}

TEST_F(RunThroughCom, AFaultInsideTheRunFailsItAndTheHostCarriesOn) {
    ASSERT_TRUE(plugin);
    struct Case {
        const char* name;
        com::IHeQuery* query;
        std::string pattern;  // the fault's own address as (0x........)
        bool inPlugin;
    };
    const std::vector<Case> cases = {
        {"pointer into the first page", reinterpret_cast<com::IHeQuery*>(0x10),
         "Access violation at address (0x[0-9A-F]{8}) in module 'PlugVorlenPlanPrace\\.dll' reading address "
         "0x00000010",
         true},
        {"zeroed methods", reinterpret_cast<com::IHeQuery*>(&gZeroed),
         "Access violation at address (0x00000000) executing address 0x00000000", false},
    };
    for (const Case& c : cases) {
        TestHelios& host = NewHost();
        host.OnForgedQuery(kJazykSQL, c.query);
        const Outcome o = Run(host);
        EXPECT_EQ(o.Result, E_FAIL) << c.name;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(o.Description, m, std::regex(c.pattern))) << c.name << ": " << o.Description;
        EXPECT_EQ(InsideModule(std::stoul(m[1].str(), nullptr, 16), dll->Handle()), c.inPlugin) << c.name;
        // The host goes on, and so does the plug-in.
        EXPECT_EQ(Run(NewHost()).Result, S_OK) << c.name;
    }
}

}  // namespace
}  // namespace plg::wintest
