// The module's actions: what the constructor registers, how SpustAkci
// dispatches, and the registration batch the installer asks for.

#include "run/plgSpravce.h"
#include "definitions/plgController.h"
#include "tests/support/AkcePomoc.h"

namespace plg::test {
namespace {

// These tests follow an action from registration to dispatch. The constructor adds the standard
// actions from the browse definition, PridejAkci adds further ones, and SpustAkci either runs the
// action with the given GUID or, for the reserved GUID, returns the installer's batch as text.
// GUIDs are entered in the list behind plgRegistrovanaGUIDAkci when the batch is built, so a
// malformed or duplicate GUID shows up there and not in PridejAkci.
class AkceRegistrace : public AkceTest {
protected:
    void SetUp() override {
        AkceTest::SetUp();
        // The list is shared by modules and outlives them. Without emptying it, the standard GUIDs
        // left by one test would be duplicates in the next.
        plgRegistrovanaGUIDAkci().Vyprazdni();
    }
};

// One TabExtKom block as the installer writes it (the standard actions share everything but these).
std::string StandardniBlok(const std::string& guid, const std::string& popis, int hotKey, int poradi) {
    const std::string hk = std::to_string(hotKey);
    const std::string n = std::to_string(poradi);
    // ISNULL decides the hot key: a number replaces the stored one, while NULL keeps it on update
    // and gives 0 on insert. The block starts with a line break and ends without one, so blocks
    // can simply be joined.
    return "\rSET @GUID = CAST(CAST(N'" + guid + "' AS uniqueidentifier) AS BINARY(16))\r"
           "IF EXISTS(SELECT*FROM TabExtKom WHERE GUID = @GUID)\r"
           "UPDATE TabExtKom SET\r"
           "Typ=3,\r"
           "IdBrowse=@Cislo,\r"
           "Popis=N'" + popis + "',\r"
           "UP=N'PlugVorlenPlanPrace.PlugVorlenPlanPraceRun',\r"
           "ParamHe=0,\r"
           "HotKey=ISNULL(" + hk + ",HotKey),\r"
           "Skupina=N'Tarvelo',\r"
           "NazevPodmenu=N'Editace',\r"
           "PoradiVPodmenu=" + n + ",\r"
           "DatZmeny=@DatPorizeni,\r"
           "Zmenil=@Autor,\r"
           "Napoveda=N'',\r"
           "VerejnaAkce=1\r"
           "WHERE GUID = @GUID\r"
           "ELSE\r"
           "INSERT TabExtKom(Typ,IdBrowse,GUID,Popis,UP,ParamHe,HotKey,\r"
           "Skupina,NazevPodmenu,PoradiVPodmenu,DatPorizeni,Autor,Napoveda,VerejnaAkce,Parametry)\r"
           "VALUES(3,@Cislo,@GUID,N'" + popis + "',N'PlugVorlenPlanPrace.PlugVorlenPlanPraceRun',0,ISNULL(" + hk +
           ",0),N'Tarvelo',N'Editace'," + n + ",@DatPorizeni,@Autor,N'',1,N'')\r"
           "IF @@ERROR<>0 GOTO CHYBAROLLBACK";
}

TEST_F(AkceRegistrace, StandardAndCustomActionsGiveTheExactBatchWithSeparatorAndNoHotKey) {
    auto m = Modul();
    // Text 34 goes in as Hotovo with a leading dash for the separator, hot key 0 becomes NULL, and
    // the final false gives VerejnaAkce=0. Three standard actions come first, so the position is
    // 4.
    m->PridejAkci("Prepocet", 34, [] {}, "{44444444-4444-4444-8444-444444444444}", 0, 0, kzpInsertUpdate, "X='1'",
                  true, 0, false);
    // kzpInsertUpdate writes the parameters in both branches, with quotes doubled: X='1' becomes
    // N'X=''1'''.
    const std::string vlastni =
        "\rSET @GUID = CAST(CAST(N'{44444444-4444-4444-8444-444444444444}' AS uniqueidentifier) AS BINARY(16))\r"
        "IF EXISTS(SELECT*FROM TabExtKom WHERE GUID = @GUID)\r"
        "UPDATE TabExtKom SET\r"
        "Typ=3,\r"
        "IdBrowse=@Cislo,\r"
        "Popis=N'-Hotovo',\r"
        "UP=N'PlugVorlenPlanPrace.PlugVorlenPlanPraceRun',\r"
        "ParamHe=0,\r"
        "HotKey=ISNULL(NULL,HotKey),\r"
        "Skupina=N'Tarvelo',\r"
        "NazevPodmenu=N'',\r"
        "PoradiVPodmenu=4,\r"
        "DatZmeny=@DatPorizeni,\r"
        "Zmenil=@Autor,\r"
        "Napoveda=N'',\r"
        "VerejnaAkce=0\r"
        ",Parametry=N'X=''1'''\r"
        "WHERE GUID = @GUID\r"
        "ELSE\r"
        "INSERT TabExtKom(Typ,IdBrowse,GUID,Popis,UP,ParamHe,HotKey,\r"
        "Skupina,NazevPodmenu,PoradiVPodmenu,DatPorizeni,Autor,Napoveda,VerejnaAkce,Parametry)\r"
        "VALUES(3,@Cislo,@GUID,N'-Hotovo',N'PlugVorlenPlanPrace.PlugVorlenPlanPraceRun',0,ISNULL(NULL,0),"
        "N'Tarvelo',N'',4,@DatPorizeni,@Autor,N'',0,N'X=''1''')\r"
        "IF @@ERROR<>0 GOTO CHYBAROLLBACK";

    // The reserved GUID, here in lower case, asks for text. The batch is returned, and the host is
    // neither sent SQL nor told to refresh.
    const std::string davka = m->SpustAkci("{224bfce4-62a1-4990-b723-fcf5bd14f45d}");

    // Captions of messages with a GUID go in as that GUID, for the host to translate.
    EXPECT_EQ(davka, StandardniBlok(kGuidNew, "B24F7317-2850-4E23-84C2-23759E2104BD", 113, 1) +
                         StandardniBlok(kGuidEdit, "E72DC09D-A06D-4712-B44E-40F8D4023DD9", 13, 2) +
                         StandardniBlok(kGuidDelete, "69B3748A-4A0D-4FAF-95DA-C5A86EAAF64C", 46, 3) + vlastni);
    EXPECT_TRUE(h->SqlLog.empty());
    EXPECT_TRUE(h->Refreshes.empty());
}

TEST_F(AkceRegistrace, ParametersAreWrittenOnInsertOnlyOrNever) {
    // bZadny brings no standard actions, so the batch holds just the two blocks added here and the
    // searches below cannot hit others.
    auto m = std::make_unique<TplgAkcePrehledu>(h, bZadny, TplgEditorClass());
    m->PridejAkci("Jen", "Jen insert", [] {}, "{55555555-5555-4555-8555-555555555555}", "", 0, kzpInsert, "P=1");
    m->PridejAkci("Nikdy", "Nikdy", [] {}, "{66666666-6666-4666-8666-666666666666}", "", 0, kzpNikdy, "P=2");
    const std::string davka = m->SpustAkci(kRezervovaneGUIDAkce);
    // The equals sign matters: the INSERT column list also contains ",Parametry", but the
    // assignment form belongs to the UPDATE branch.
    EXPECT_EQ(davka.find(",Parametry="), std::string::npos);
    EXPECT_NE(davka.find("VerejnaAkce=1\rWHERE GUID = @GUID"), std::string::npos);
    EXPECT_NE(davka.find("@DatPorizeni,@Autor,N'',1,N'P=1')"), std::string::npos);
    // kzpNikdy still fills the Parametry column on insert, with an empty text in place of P=2.
    EXPECT_NE(davka.find("@DatPorizeni,@Autor,N'',1,N'')"), std::string::npos);
    EXPECT_EQ(davka.find("P=2"), std::string::npos);
}

TEST_F(AkceRegistrace, DuplicateOrMalformedGuidStopsWithTheExactError) {
    struct Case {
        const char* name;
        std::string druhe;
        std::string chyba;
    };
    const std::vector<Case> cases = {
        {"same GUID in another case", "{11111111-1111-4111-8111-111111111111}",
         "Duplicitni GUID externi akce Druha - trida TplgAkcePrehledu !"},
        {"no braces", "11111111-1111-4111-8111-11111111111A", "Chybne GUID externi akce Druha - trida TplgAkcePrehledu !"},
        {"not a GUID", "{XYZ}", "Chybne GUID externi akce Druha - trida TplgAkcePrehledu !"},
        {"empty", "", "Chybne GUID externi akce Druha - trida TplgAkcePrehledu !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round registers the GUID of Prvni again. With the list left filled, the error would
        // name Prvni instead of Druha.
        plgRegistrovanaGUIDAkci().Vyprazdni();
        auto m = std::make_unique<TplgAkcePrehledu>(h, bZadny, TplgEditorClass());
        m->PridejAkci("Prvni", "Prvni", [] {}, "{11111111-1111-4111-8111-111111111111}");
        // PridejAkci takes even a malformed GUID without complaint; the error is expected from the
        // batch below.
        m->PridejAkci("Druha", "Druha", [] {}, c.druhe);
        try {
            m->SpustAkci(kRezervovaneGUIDAkce);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.Message(), c.chyba);
        }
    }
}

TEST_F(AkceRegistrace, AGuidRegisteredByAnotherModuleOfTheSameRunIsADuplicate) {
    // This module is gone at the end of the statement, but its three GUIDs stay registered. The
    // next module therefore fails at its first action, ActionNew.
    Modul()->SpustAkci(kRezervovaneGUIDAkce);
    try {
        Modul()->SpustAkci(kRezervovaneGUIDAkce);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Message(), "Duplicitni GUID externi akce ActionNew - trida TplgAkcePrehledu !");
    }
    plgRegistrovanaGUIDAkci().Vyprazdni();
    EXPECT_NO_THROW(Modul()->SpustAkci(kRezervovaneGUIDAkce));
}

TEST_F(AkceRegistrace, TheReservedGuidCannotBeAnAction) {
    auto m = Modul();
    for (const char* guid : {"{224BFCE4-62A1-4990-B723-FCF5BD14F45D}", "{224bfce4-62a1-4990-b723-fcf5bd14f45d}"}) {
        env.fake.MessageBoxes.clear();
        // Unlike a duplicate, the reserved GUID is refused at once in either letter case: a
        // message box appears and the process ends, which arrives here as ProcessEnded.
        EXPECT_THROW(m->PridejAkci("X", "X", [] {}, guid), platform::ProcessEnded);
        ASSERT_EQ(env.fake.MessageBoxes.size(), 1u);
        EXPECT_EQ(env.fake.MessageBoxes[0].Caption, "Chyba");
        EXPECT_EQ(env.fake.MessageBoxes[0].Text, "GUID akce nemůže být {224BFCE4-62A1-4990-B723-FCF5BD14F45D}!");
        // The overload that takes a text number refuses the GUID as well.
        EXPECT_THROW(m->PridejAkci("X", 11, [] {}, guid), platform::ProcessEnded);
    }
    // The refused actions left no trace in the list; the three are the standard ones.
    EXPECT_EQ(m->SeznamAkci().Count(), 3);
}

TEST_F(AkceRegistrace, OnlyTheStandardActionsWithAGuidAreRegistered) {
    defs.Browse[bObdobiPlanu].GUID_ActionNew.clear();
    defs.Browse[bObdobiPlanu].GUID_ActionDelete.clear();
    auto m = Modul();
    // An empty GUID in the browse definition drops the action, so Edit is alone at index 0, with
    // the hot key 13 that its block has in the batch.
    ASSERT_EQ(m->SeznamAkci().Count(), 1);
    const TplgAkctionContainer& a = m->SeznamAkci()[0];
    EXPECT_EQ(a.NazevSys, "ActionEdit");
    EXPECT_EQ(a.Nazev, "Oprava");
    EXPECT_EQ(a.NazevPodmenu, "Editace");
    EXPECT_EQ(a.HotKey, 13);
    EXPECT_TRUE(a.Verejna);
    EXPECT_EQ(a.GUID, kGuidEdit);
    EXPECT_EQ(Modul()->Tabulka(), tObdobiPlanu);
    EXPECT_EQ(std::make_unique<TplgAkcePrehledu>(h, bZadny, TplgEditorClass())->SeznamAkci().Count(), 0);
}

TEST_F(AkceRegistrace, SpustAkciRunsTheRegisteredActionIgnoringCaseAndNothingElse) {
    auto m = Modul();
    int spusteno = 0;
    m->PridejAkci("Vlastni", "Vlastní", [&] { ++spusteno; }, "{ABCDEF00-0000-4000-8000-0000000000AA}");
    EXPECT_EQ(m->SpustAkci("{abcdef00-0000-4000-8000-0000000000aa}"), "");
    EXPECT_EQ(spusteno, 1);
    // The count is taken after the custom action ran, so the unknown GUID must return an empty
    // string without a single further host call.
    const size_t volani = h->CallCount();
    EXPECT_EQ(m->SpustAkci("{99999999-9999-4999-8999-999999999999}"), "");
    EXPECT_EQ(spusteno, 1);
    EXPECT_EQ(h->CallCount(), volani);
}

TEST_F(AkceRegistrace, TheModuleIsInTheHostRegistryWhileItLives) {
    TSpravceHeliosu& spravce = SpravceHeliosu();
    h->InstanceNumber = 4242;
    spravce.PridejHelios(h);
    auto dite = std::make_shared<FakeHelios>();
    dite->Owner = h;
    {
        auto m = Modul();
        // The lookup starts from a child host and finds the module that stands over the child's
        // Owner.
        EXPECT_EQ(spravce.VratAkcePrehledu(dite.get()), m.get());
    }
    // The host is still registered here. The lookup fails because the module withdrew when it was
    // destroyed.
    EXPECT_EQ(spravce.VratAkcePrehledu(dite.get()), nullptr);
    spravce.OdeberHelios(h.get());
}

TEST_F(AkceRegistrace, TextReferencesUseTheMessageGuidOrTheText) {
    // Text 11 has a GUID, which wins over the given wording. Text 10 has none, so the wording is
    // used, or the text's own wording when the given one is empty. Number 0 stands for no text
    // number.
    EXPECT_EQ(plgOdkazNaText("Nový", 11), "B24F7317-2850-4E23-84C2-23759E2104BD");
    EXPECT_EQ(plgOdkazNaText("Editace", 10), "Editace");
    EXPECT_EQ(plgOdkazNaText("", 10), "Editace");
    EXPECT_EQ(plgOdkazNaText("vlastní", 0), "vlastní");
}

}  // namespace
}  // namespace plg::test
