// Look-ups of definitions, the delete batch of a table, the host browse
// number of a plug-in browse and the class references.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "definitions/pdtDefinice.h"
#include "definitions/plgDefinice.h"
#include "definitions/plgPriprava.h"
#include "tests/support/DefPomoc.h"
#include "tools/FakeHelios.h"
#include "tests/support/ProcessState.h"

namespace plg {
namespace {

using test::ChybaZ;
using test::FakeHelios;
using test::FakeTable;

// Gives a test its own definition set, registered through state and then prepared, as the look-ups
// expect. The look-ups work on d itself, so a test can edit d later and see the effect. d is
// declared before state and is therefore destroyed after it.
class DefiniceTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.Definitions(d);
        Priprav();
    }
    // Preparation comes before the language load, and an error text from either step fails the
    // test. A test that replaces d calls this again. ASSERT_EQ returns only from this method, not
    // from the calling test.
    void Priprav() {
        ASSERT_EQ(ChybaZ([&] {
                      plgPripravDefinice(d);
                      plgPrelozDefinice(*helios, d);
                  }),
                  "");
    }
    TplgDefinice d = plgNoveDefinicePluginu();
    test::ProcessStateFixture state;
    std::shared_ptr<FakeHelios> helios = std::make_shared<FakeHelios>();
};

TEST_F(DefiniceTest, SkriptSmazaniSBlokovanimATriggerem) {
    // SetUp has already prepared d, so the set is replaced by an unprepared one before the lock
    // column is added. Assigning into d keeps the same object registered; a new local set would
    // not be the one plgSkriptSmazani looks at.
    d = plgNoveDefinicePluginu();
    d.Tabulka(tObdobiPlanu)->Atributy.push_back({.UTyp = plg_utaBlokovaniEditoru});
    Priprav();
    const std::string skript = plgSkriptSmazani(tObdobiPlanu, true);
    // The lock check precedes BEGIN TRANSACTION, so a refused delete returns with nothing to roll
    // back. The table's own trigger statement, which removes the dependent plan rows, runs inside
    // the transaction ahead of the delete. The RETURN before the CHYBAROLLBACK label keeps the
    // successful path out of the rollback.
    EXPECT_EQ(skript,
              "DECLARE @ID INT\r"
              "SET @ID = %s\r"
              "IF EXISTS(SELECT*FROM QTabObdobiPlanu WHERE ID=@ID AND BlokovaniEditoru IS NOT NULL)\r"
              "BEGIN\r"
              "RAISERROR(N'Záznam je blokován jiným uživatelem - nelze smazat!', 16, 1)\r"
              "RETURN\r"
              "END\r"
              "\r"
              "DECLARE @Mazat BIT\r"
              "SET @Mazat = 1\r"
              "BEGIN TRANSACTION\r"
              "delete from QTabPlanPrace where IDObdobi=@ID\r"
              "IF @@ERROR <> 0 GOTO CHYBAROLLBACK\r"
              "IF @Mazat = 1\r"
              "BEGIN\r"
              "DELETE QTabObdobiPlanu WHERE ID=@ID\r"
              "IF @@ERROR <> 0 GOTO CHYBAROLLBACK\r"
              "END\r"
              "IF @@TRANCOUNT <> 0 COMMIT\r"
              "RETURN\r"
              "CHYBAROLLBACK:\r"
              "IF @@TRANCOUNT <> 0 ROLLBACK");
    // The caller fills in the record's ID: exactly one place takes it.
    const std::string proZaznam = Format(skript, {"42"});
    EXPECT_NE(proZaznam.find("SET @ID = 42\rIF EXISTS"), std::string::npos);
}

TEST_F(DefiniceTest, SkriptSmazaniBezKontrolyBlokovani) {
    EXPECT_EQ(plgSkriptSmazani(tPlanPrace, true), "DECLARE @ID INT\rSET @ID = %s\r\rDELETE QTabPlanPrace WHERE ID=@ID");
    // Without the column there is no lock to check, whatever the flag.
    EXPECT_EQ(plgSkriptSmazani(tPlanPrace, false), plgSkriptSmazani(tPlanPrace, true));
    // rfind with position 0 can match only at the start, so this is a prefix test: with the flag
    // off, the trigger part follows the ID directly.
    EXPECT_EQ(plgSkriptSmazani(tObdobiPlanu, false).rfind("DECLARE @ID INT\rSET @ID = %s\r\rDECLARE @Mazat BIT\r", 0), 0u);
}

TEST_F(DefiniceTest, CisloPrehleduZObecnehoPrehledu) {
    helios->OnQuery("SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=N'hvw_Rozpis'", FakeTable::Scalar(17));
    // A general overview's browse number is its Cislo plus 100000, here 17 + 100000.
    EXPECT_EQ(plgCisloPrehledu(*helios, bRozpis), 100017);
    EXPECT_EQ(helios->OpenTexts(), std::vector<std::string>{"SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=N'hvw_Rozpis'"});
}

TEST_F(DefiniceTest, CisloPrehleduBezObecnehoPrehledu) {
    // No answer is registered for the query, so the overview is not found. The message must carry
    // both the view name and the public name.
    try {
        plgCisloPrehledu(*helios, bRozpis);
        FAIL() << "expected an error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Message(),
                  "Nebyl nalezen def.přehled \001hvw_Rozpis\001 (Plán práce)!\r\r\001Je třeba spustit instalaci pluginu!\001");
    }
}

// Neither the empty browse nor a view name without the hvw_ prefix can be a general overview. Both
// give 0, and the empty log proves that the database is not asked.
TEST_F(DefiniceTest, CisloPrehleduBezView) {
    EXPECT_EQ(plgCisloPrehledu(*helios, bZadny), 0);
    d.Browse[bRozpis].JmenoView = "TabRozpis";
    EXPECT_EQ(plgCisloPrehledu(*helios, bRozpis), 0);
    EXPECT_TRUE(helios->SqlLog.empty());
}

TEST_F(DefiniceTest, VyhledaniPodleJmena) {
    // Table names are matched after trimming and without regard to case. Unknown names give
    // tZadna, an empty name or a null pointer, not an error.
    EXPECT_EQ(plgTabulkaPodleJmena(" qtabplanprace "), tPlanPrace);
    EXPECT_EQ(plgTabulkaPodleJmena(""), tZadna);
    EXPECT_EQ(plgTabulkaPodleJmena("TabCisZam"), tZadna);
    EXPECT_EQ(plgJmenoTabulky(tPlanPracConfig), "QTabPlanPracConfig");
    EXPECT_EQ(plgJmenoTabulky(tZadna), "");
    EXPECT_EQ(plgDefTabulky(tZadna), nullptr);
    EXPECT_EQ(plgPrehledPodleView("HVW_ROZPIS"), bRozpis);
    EXPECT_EQ(plgPrehledPodleView("hvw_Nic"), bZadny);

    const TplgAtributTabulky* m = plgAtributPodleJmena("QTabPlanPrace.mnozstvi");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->JmenoSys, "Mnozstvi");
    // Both look-ups must return the same object, not equal copies. The form with a dot needs a
    // table of this set before the dot; a bare table name gives null.
    EXPECT_EQ(m, plgAtribut(tPlanPrace, "MNOZSTVI"));
    EXPECT_EQ(plgAtributPodleJmena("QTabPlanPrace"), nullptr);
    EXPECT_EQ(plgAtributPodleJmena("TabCisZam.Mnozstvi"), nullptr);
    EXPECT_EQ(plgAtribut(tPlanPrace, "Nic"), nullptr);
}

TEST_F(DefiniceTest, SetrideneAtributy) {
    // The list is ordered by name, not by the order of definition, and Najdi ignores case. For
    // tZadna it is empty.
    const TplgSetrideneAtributy s = plgSetrideneAtributy(tPracovnici);
    std::vector<std::string> jmena;
    for (int i = 0; i < s.Count(); ++i) jmena.push_back(s.Strings(i));
    EXPECT_EQ(jmena, (std::vector<std::string>{"Cislo", "ID", "IDObdobi", "IDZam", "Jmeno", "Prijmeni", "PrirazenoNH",
                                               "ProcVytizeni"}));
    ASSERT_NE(s.Najdi("prijmeni"), nullptr);
    EXPECT_EQ(s.Najdi("prijmeni")->HeliosAttr, "TabCisZam.Prijmeni");
    EXPECT_EQ(s.Najdi("Nic"), nullptr);
    EXPECT_EQ(plgSetrideneAtributy(tZadna).Count(), 0);
}

TEST(DefinicePluginu, DavkySqlOddeleneJenCR) {
    // The host runs these texts as batches whose lines end with a lone CR.
    const TplgDefinice d = plgNoveDefinicePluginu();
    for (size_t i = 1; i < d.Browse.size(); ++i) {
        EXPECT_EQ(d.Browse[i].DefiniceView.find('\n'), std::string::npos) << d.Browse[i].JmenoView;
        EXPECT_EQ(d.Browse[i].SELECT.find('\n'), std::string::npos) << d.Browse[i].JmenoView;
    }
    // SELECT holds bare column names, one per line, with no CR after the last.
    EXPECT_EQ(d.Browse[bPracovnici].SELECT, "Cislo\rJmeno\rPrijmeni\rPrirazenoNH\rProcVytizeni");
    EXPECT_EQ(d.Browse[bObdobiPlanu].DefiniceView.rfind("select OP.ID, OP.DatumOd, OP.DatumDo, OP.Norma, OP.Poznamka,\r", 0),
              0u);
}

TEST(TridaTypu, TridyAHranice) {
    const std::vector<std::pair<TplgTypAtributu, int>> pripady = {
        {taBlbe, 0},         {taInt, 1},          {taBoolean, 1},    {taVarChar, 3}, {taNText, 3},
        {taBinary, 5},       {taVarBinary, 0},    {taImage, 5},      {taDateTime, 4}, {taTime, 4},
        {taNumeric_4_2, 2},  {taNumeric_28_0, 2}, {taFloat, 2}};
    // The classes are 1 for integers and bits, 2 for decimals and floats, 3 for texts, 4 for dates
    // and times, 5 for binary data and 0 for the rest. Being numeric is a separate question:
    // taBoolean shares class 1 with taInt but is not a numeric type.
    for (const auto& [typ, trida] : pripady) EXPECT_EQ(plgTridaTypu(typ), trida) << GplgDefTypu[typ].T;
    EXPECT_TRUE(plgJeCiselnyTyp(taSmallInt));
    EXPECT_TRUE(plgJeCiselnyTyp(taNumeric_19_6));
    EXPECT_FALSE(plgJeCiselnyTyp(taBoolean));
    EXPECT_FALSE(plgJeCiselnyTyp(taDateTime));
}

// Keeps the constructor arguments so that a test can see what the registered factory passed on.
// SpustAkci returns its argument, which shows that a call through the base class arrives here.
class TestovaciModul : public TplgAkcePrehleduBase {
public:
    TestovaciModul(TplgBrowse b, std::string editor) : browse(b), editor(std::move(editor)) {}
    std::string SpustAkci(const std::string& GUIDAkce) override { return GUIDAkce; }
    TplgBrowse browse;
    std::string editor;
};

// A class reference holds just a name, and the registry is consulted when an object is wanted. So
// Prirazena is true for a name nobody registered, and the error comes from Create or Factory. Only
// a default-made reference counts as not assigned.
TEST(TridyDefinic, NeregistrovanaTridaSeHlasiJmenem) {
    // A name no unit registers (the plug-in's own modules are all registered).
    const TplgAkcePrehleduClass modul("TdmNeregistrovany");
    EXPECT_TRUE(modul.Prirazena());
    EXPECT_EQ(modul.ClassName(), "TdmNeregistrovany");
    try {
        modul.Create(nullptr, bObdobiPlanu, TplgEditorClass("TfrmPlgObdobiPlanu"));
        FAIL() << "expected an error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Message(), "Třída TdmNeregistrovany není v pluginu zaregistrována!");
    }
    EXPECT_THROW(TplgEditorControllerClass("TctlNic").Create(nullptr), Error);
    EXPECT_THROW(TplgEditorClass("TfrmNic").Factory(), Error);
    EXPECT_FALSE(TplgAkcePrehleduClass().Prirazena());
}

TEST(TridyDefinic, RegistrovanaTridaVytvoriModul) {
    // The name belongs to this test alone, so none of the plug-in's own modules is replaced. The
    // factory ignores the host pointer, which is why nullptr can be passed below.
    TplgAkcePrehleduClass::Registruj(
        "TdmTestDefinic",
        {.Create = [](const HeliosPtr&, TplgBrowse b, const TplgEditorClass& e) -> std::unique_ptr<TplgAkcePrehleduBase> {
            return std::make_unique<TestovaciModul>(b, e.ClassName());
        }});
    const TplgAkcePrehleduClass trida("TdmTestDefinic");
    ASSERT_TRUE(trida.JeRegistrovana());
    auto m = trida.Create(nullptr, bRozpis, TplgEditorClass("TfrmPlgPlanPrace"));
    // Create returns the base type; the cast is needed to reach the stored arguments and also
    // proves which class was made.
    auto* modul = dynamic_cast<TestovaciModul*>(m.get());
    ASSERT_NE(modul, nullptr);
    EXPECT_EQ(modul->browse, bRozpis);
    EXPECT_EQ(modul->editor, "TfrmPlgPlanPrace");
    EXPECT_EQ(m->SpustAkci("{X}"), "{X}");

    // An external action without its own constructor: Create for no browse with the definition's editor.
    const TplgExtAkceDef ext{.BrowseID = 11051, .DMAkceClass = trida, .EditorClass = TplgEditorClass("TfrmExt")};
    auto t = trida.CreateTab(nullptr, ext);
    auto* tab = dynamic_cast<TestovaciModul*>(t.get());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->browse, bZadny);
    EXPECT_EQ(tab->editor, "TfrmExt");
}

}  // namespace
}  // namespace plg
