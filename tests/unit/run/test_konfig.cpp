/*
 * Exercises the check that a plug-in configuration goes through when it is created. A test
 * subclass fills in values that pass, a callback of the test then spoils or extends them, and
 * Create() either returns quietly or collects the errors into one message box and ends the
 * process. The fixture's fake services record boxes and exit codes, so both outcomes can be read
 * afterwards. The later tests read the defaults, the derived import file names and the values of
 * the plug-in's own shared configuration.
 */
#include <gtest/gtest.h>

#include "base/plgFormat.h"
#include "run/plgKonfig.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"

namespace {

using plg::TGUID;

// A configuration whose values a test sets before Create() checks them.
class TestKonfig : public plg::TPluginKonfigBase {
public:
    // Runs as the last step of NastavKonfiguraci, so what it writes wins over the valid values.
    // Left empty, the configuration stays valid.
    std::function<void(TestKonfig&)> setup;
    // The public name is asked through a virtual getter and has no field to overwrite, so cases
    // change it here.
    std::string verejneJmeno = "Tarvelo";

    // Sets just enough for the check to pass. The SQL Server minimum is left alone on purpose of
    // the defaults test: it has to come from Create() itself.
    void NastavKonfiguraci() override {
        FPluginClass_ID = *TGUID::Parse("{11AB9BAC-F3A9-4744-832A-52B9B72E365E}");
        FPluginSystemoveJmeno = "PlugVorlenPlanPrace";
        FPluginClassName = "PlugVorlenPlanPraceRun";
        FPluginPrefixTabulek = "QTab";
        // The hex digits are read as decimal ones: 0x0000020020110101 is version 2.0.2011.0101.
        FPluginMinimalniPozadovanaVerzeHeliosu = 0x0000020020110101ULL;
        // Calling an empty std::function throws std::bad_function_call, hence the test before the
        // call.
        if (setup) setup(*this);
    }
    std::string GetPluginVerejneJmeno() override { return verejneJmeno; }
    std::string PartnerIdentification() override { return "x"; }

    // These accessors hand out references to inherited protected fields, which the callbacks,
    // being lambdas outside the class, could not reach themselves.
    std::string& systemName() { return FPluginSystemoveJmeno; }
    std::string& className() { return FPluginClassName; }
    std::string& prefix() { return FPluginPrefixTabulek; }
    TGUID& classId() { return FPluginClass_ID; }
    uint64_t& minHost() { return FPluginMinimalniPozadovanaVerzeHeliosu; }
    uint64_t& minHost3() { return FPluginMinimalniPozadovanaVerzeHeliosu_ver3; }
    uint32_t& minSql() { return FPluginMinimalniPozadovanaVerzeSQLServeru; }
    std::string& formsBase() { return FPluginAutoImp_FileName_Formulare; }
    std::string& filtersBase() { return FPluginAutoImp_FileName_Filtry; }
    std::string& descriptionsBase() { return FPluginAutoImp_FileName_Opisy; }
};

// One row of the table: how to spoil a valid configuration and the exact error lines expected,
// without the heading of the box.
struct BrokenCase {
    const char* name;
    std::function<void(TestKonfig&)> setup;
    const char* errors;  // "" = accepted
};

TEST(Konfigurace, BrokenConfigurationsShowTheCollectedErrorsAndEndTheProcess) {
    // The limits are probed on both sides, 30 against 31 characters. The name made of 29 letters A
    // and one Ž takes 31 bytes in UTF-8 but counts as 30 characters, so a check that counted bytes
    // would fail this row.
    const std::vector<BrokenCase> cases = {
        {"valid", [](TestKonfig&) {}, ""},
        {"null class id", [](TestKonfig& k) { k.classId() = TGUID{}; },
         "\r- nevyplneno FPluginClass_ID (GUID pluginu)"},
        {"no system name", [](TestKonfig& k) { k.systemName() = ""; }, "\r- nevyplneno FPluginSystemoveJmeno"},
        {"30-character system name", [](TestKonfig& k) { k.systemName() = std::string(29, 'A') + "Ž"; }, ""},
        {"31-character system name", [](TestKonfig& k) { k.systemName() = std::string(31, 'A'); },
         "\r- delka FPluginSystemoveJmeno muze byt max. 30 znaku"},
        {"no class name", [](TestKonfig& k) { k.className() = ""; }, "\r- nevyplneno FPluginClassName"},
        {"30-character class name", [](TestKonfig& k) { k.className() = std::string(30, 'C'); }, ""},
        {"31-character class name", [](TestKonfig& k) { k.className() = std::string(31, 'C'); },
         "\r- delka FPluginClassName muze byt max. 30 znaku"},
        {"no public name", [](TestKonfig& k) { k.verejneJmeno = ""; }, "\r- nevyplneno GetPluginVerejneJmeno"},
        {"100-character public name", [](TestKonfig& k) { k.verejneJmeno = std::string(100, 'p'); }, ""},
        {"101-character public name", [](TestKonfig& k) { k.verejneJmeno = std::string(101, 'p'); },
         "\r- delka PluginVerejneJmeno muze byt max. 30 znaku"},
        {"prefix Tab", [](TestKonfig& k) { k.prefix() = "Tab"; }, ""},
        {"no prefix", [](TestKonfig& k) { k.prefix() = ""; }, "\r- nevyplneno FPluginPrefixTabulek"},
        {"prefix V...", [](TestKonfig& k) { k.prefix() = "VTab"; }, "\r- FPluginPrefixTabulek nesmi zacinat na 'V'"},
        {"prefix hvw_", [](TestKonfig& k) { k.prefix() = "hvw_Tab"; },
         "\r- FPluginPrefixTabulek nesmi zacinat na 'hvw_'"},
        {"only the version-3 minimum", [](TestKonfig& k) {
             // One of the two host minimums is enough: with the general one at zero the version-3
             // value alone satisfies the check.
             k.minHost() = 0;
             k.minHost3() = 0x0000030020170300ULL;
         }, ""},
        {"both host minimums zero", [](TestKonfig& k) { k.minHost() = 0; },
         "\r- nevyplneno FPluginMinimalniPozadovanaVerzeHeliosu[_ver3]"},
        {"SQL Server minimum zero", [](TestKonfig& k) { k.minSql() = 0; },
         "\r- nevyplneno FPluginMinimalniPozadovanaVerzeSQLServeru"},
        {"SQL Server 2005", [](TestKonfig& k) { k.minSql() = 0x08FFFFFF; },
         "\r- FPluginMinimalniPozadovanaVerzeSQLServeru - MS SQL 2005 ci nizsi uz nelze"},
        {"SQL Server 9.0 exactly", [](TestKonfig& k) { k.minSql() = 0x09000000; }, ""},
        {"several at once, in order",
         [](TestKonfig& k) {
             // The values are spoiled in a different order from the expected text. SQL Server
             // comes first here and last in the message, so the order of the errors is that of the
             // checks.
             k.minSql() = 0;
             k.prefix() = "V";
             k.systemName() = "";
             k.classId() = TGUID{};
             k.minHost() = 0;
         },
         "\r- nevyplneno FPluginClass_ID (GUID pluginu)\r- nevyplneno FPluginSystemoveJmeno"
         "\r- FPluginPrefixTabulek nesmi zacinat na 'V'\r- nevyplneno FPluginMinimalniPozadovanaVerzeHeliosu[_ver3]"
         "\r- nevyplneno FPluginMinimalniPozadovanaVerzeSQLServeru"},
    };
    for (const auto& c : cases) {
        // A new fixture for each row starts the lists of boxes and exit codes empty, which the
        // counts below rely on.
        plg::test::ServicesFixture env;
        TestKonfig k;
        k.setup = c.setup;
        if (std::string(c.errors).empty()) {
            EXPECT_NO_THROW(k.Create()) << c.name;
            EXPECT_TRUE(env.fake.MessageBoxes.empty()) << c.name;
            continue;
        }
        // Under the fake services the end of the process arrives as an exception, so the loop can
        // go on to the next row.
        EXPECT_THROW(k.Create(), plg::platform::ProcessEnded) << c.name;
        // ASSERT rather than EXPECT, because the next lines index the first box. A failure here
        // leaves the whole test, not just this row.
        ASSERT_EQ(env.fake.MessageBoxes.size(), 1u) << c.name;
        EXPECT_EQ(env.fake.MessageBoxes[0].Caption, "Chyba");
        // The heading ends with a carriage return and each error begins with one, so a missing
        // prefix gives "Chyby konfigurace\r\r- nevyplneno FPluginPrefixTabulek".
        EXPECT_EQ(env.fake.MessageBoxes[0].Text, std::string("Chyby konfigurace\r") + c.errors) << c.name;
        EXPECT_EQ(env.fake.ExitCodes.size(), 1u);
    }
}

TEST(Konfigurace, CreateSetsDefaultsBeforeThePluginsValues) {
    plg::test::ServicesFixture env;
    TestKonfig k;
    k.setup = [](TestKonfig& t) { t.prefix() = "Tab"; };
    k.Create();
    // Neither NastavKonfiguraci nor this setup touches the SQL Server minimum, so the value is the
    // default. Defaults set after the plug-in's values would overwrite them, and the rows above
    // with a spoiled minimum would no longer fail.
    EXPECT_EQ(k.PluginMinimalniPozadovanaVerzeSQLServeru(), 0x0A0009E3u);
    EXPECT_TRUE(k.PluginJeVyzadovanRestartHeliosu());
    EXPECT_EQ(k.PluginProgressBarColor(), 0xFFFFFFu);
    EXPECT_EQ(k.PluginLogo(), nullptr);
}

// Three base names give all the file names: the Czech ones add the extension, the N variants put
// an N before it, and the language ones keep a %.2d placeholder for the language number.
TEST(Konfigurace, DerivedAutomaticImportFileNames) {
    plg::test::ServicesFixture env;
    TestKonfig k;
    k.setup = [](TestKonfig& t) {
        t.formsBase() = "PlanForm";
        t.filtersBase() = "PlanFiltr";
        t.descriptionsBase() = "PlanOpis";
    };
    k.Create();
    EXPECT_EQ(k.AutoImp_Formulare_Cesky(), "PlanForm.HFMX");
    EXPECT_EQ(k.AutoImp_Formulare_Jazyk(), "PlanForm%.2d.HFMX");
    EXPECT_EQ(k.AutoImp_Filtry_Cesky(), "PlanFiltr.HFLX");
    EXPECT_EQ(k.AutoImp_FiltryN_Cesky(), "PlanFiltrN.HFLX");
    EXPECT_EQ(k.AutoImp_Filtry_Jazyk(), "PlanFiltr%.2d.HFLX");
    EXPECT_EQ(k.AutoImp_FiltryN_Jazyk(), "PlanFiltrN%.2d.HFLX");
    EXPECT_EQ(k.AutoImp_Opisy_Cesky(), "PlanOpis.HDOX");
    EXPECT_EQ(k.AutoImp_OpisyN_Cesky(), "PlanOpisN.HDOX");
    EXPECT_EQ(k.AutoImp_Opisy_Jazyk(), "PlanOpis%.2d.HDOX");
    EXPECT_EQ(k.AutoImp_OpisyN_Jazyk(), "PlanOpisN%.2d.HDOX");
    // The placeholder pads to two digits, so language 7 becomes 07.
    EXPECT_EQ(plg::Format(k.AutoImp_FiltryN_Jazyk(), {7}), "PlanFiltrN07.HFLX");

    // Without a base name the derived name is empty too, not a bare extension such as ".HFMX".
    TestKonfig none;
    none.Create();
    EXPECT_EQ(none.AutoImp_Formulare_Cesky(), "");
    EXPECT_EQ(none.AutoImp_OpisyN_Jazyk(), "");
}

TEST(Konfigurace, ThePluginsOwnValues) {
    plg::test::ServicesFixture env;
    // This is the plug-in's real configuration, shared by the process; the address comparison
    // below holds it to one object.
    plg::TPluginKonfigBase& k = plg::PluginKonfig();
    EXPECT_EQ(k.PluginClass_ID().ToString(), "{11AB9BAC-F3A9-4744-832A-52B9B72E365E}");
    EXPECT_EQ(k.PluginSystemoveJmeno(), "PlugVorlenPlanPrace");
    EXPECT_EQ(k.PluginClassName(), "PlugVorlenPlanPraceRun");
    EXPECT_EQ(k.PluginPrefixTabulek(), "QTab");
    EXPECT_EQ(k.PluginMinimalniPozadovanaVerzeHeliosu(), 0x0000020020110101ULL);
    // Zero is accepted here because the general host minimum is set.
    EXPECT_EQ(k.PluginMinimalniPozadovanaVerzeHeliosu_ver3(), 0u);
    EXPECT_EQ(k.PluginMinimalniPozadovanaVerzeSQLServeru(), 0x0A0009E3u);
    EXPECT_EQ(k.PluginVerejneJmeno(), "Tarvelo");
    EXPECT_EQ(k.PluginTechnickyPopis(), "Tarvelo po jednotlivých zaměstnancích");
    EXPECT_EQ(k.PluginHistorieVerzi(), "");
    EXPECT_EQ(k.PartnerIdentification(), k.PluginCopyrightVyrobce());
    EXPECT_NE(k.PluginCopyrightVyrobce().find("Vorlen"), std::string::npos);
    // The language number goes into the library name without padding, unlike in the import file
    // names.
    EXPECT_EQ(k.PluginJazykoveDLL_Ext(2), "PlugVorlenPlanPraceLng2.DLL");
    EXPECT_EQ(&k, &plg::PluginKonfig());
    EXPECT_TRUE(env.fake.MessageBoxes.empty());
}

TEST(Konfigurace, UninstallTellsTheUserItIsNotSupported) {
    plg::test::ServicesFixture env;
    auto helios = std::make_shared<plg::test::FakeHelios>();
    plg::PluginKonfig().PluginUninstall(*helios);
    EXPECT_EQ(helios->Messages, (std::vector<std::string>{"Tento plugin nepodporuje automatickou odinstalaci."}));
    // Uninstalling only shows the message; no SQL may reach the host.
    EXPECT_TRUE(helios->SqlLog.empty());
    EXPECT_TRUE(plg::PluginKonfig().VlastniInstalacniProcedura(*helios));
    EXPECT_EQ(plg::PluginKonfig().VlastniInstalacniSkript(), "");
}

}  // namespace
