// The installation wizard through the run sequence over a host database
// that keeps its state: fresh installations, reruns, upgrades with change
// scripts and the Unicode marker, several target databases, the failure
// paths, and the automatic import of distributed settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/plgError.h"
#include "base/plgDateTime.h"
#include "base/plgScopeExit.h"
#include "base/plgText.h"
#include "core/plgAplikace.h"
#include "definitions/pdtDefinice.h"
#include "install/plgAutoImp.h"
#include "install/plgInstalace.h"
#include "install/schema/plgKatalog.h"
#include "install/schema/plgSchemaKroky.h"
#include "run/plgObjekt.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tools/InstalaceHost.h"
#include "tests/support/ProcessState.h"
#include "tools/RegistraceHost.h"
#include "tests/support/RunTexty.h"

namespace plg::test {
namespace {

// Two, two, four and four digits: 02 00 2021 0212 is the 2.0.2021.0212 that the journal texts and
// the wizard's caption show. The width is fixed, so comparing two versions as text also orders
// them, which the upgrade tests and the SQL in Obal rely on. A completed run must leave exactly
// this value in the record.
constexpr const char* kVerze = "020020210212";
const std::string kZurnalOK = "PlugVorlenPlanPrace - Instalace OK - 2.0.2021.0212 - UNICODE 10.3";

// The complete batch expected around one change script, compared character by character with what
// the host received, so spacing and \r count too. The table lock is taken inside the transaction,
// so two installations cannot both pass the version check. The version is written in the same
// transaction as the script's changes: both commit or neither does. ZapisVerze sits inside
// EXEC(N'...'), hence its doubled apostrophes.
std::string Obal(const std::string& verze, const std::string& skript) {
    return "/* skript: " + verze + " */\r"
           "DECLARE @plgXactAbort INT, @plgChyba NVARCHAR(2048)\r"
           "SET @plgXactAbort = @@OPTIONS & 16384\r"
           "SET XACT_ABORT ON\r"
           "BEGIN TRANSACTION\r"
           "IF(SELECT VerzePluginu FROM TabPluginInfo WITH(TABLOCKX) WHERE NazevSys=N'PlugVorlenPlanPrace')>=N'" + verze + "'\r"
           "BEGIN\r"
           "ROLLBACK\r"
           "IF @plgXactAbort = 0 SET XACT_ABORT OFF\r"
           "RAISERROR(N'Změnový skript už byl proveden někým jiným - informace by měla být v žurnálu !', 16, 1)\r"
           "RETURN\r"
           "END\r"
           "BEGIN TRY\r" + skript + "\r"
           "END TRY\r"
           "BEGIN CATCH\r"
           "SET @plgChyba = ERROR_MESSAGE()\r"
           "END CATCH\r"
           "IF @plgChyba IS NULL AND @@TRANCOUNT = 1 AND XACT_STATE() = 1\r"
           "BEGIN\r"
           "EXEC(N'" + StringReplaceAll(ZapisVerze(verze, 0), "'", "''") + "')\r"
           "COMMIT\r"
           "END\r"
           "ELSE\r"
           "BEGIN\r"
           "SET @plgChyba = N'Změnový skript " + verze + " nebyl dokončen, jeho verze se nezapsala: ' + "
           "ISNULL(@plgChyba, N'skript sám ukončil nebo otevřel transakci')\r"
           "IF @@TRANCOUNT > 0 ROLLBACK\r"
           "RAISERROR(N'%s', 16, 1, @plgChyba)\r"
           "END\r"
           "IF @plgXactAbort = 0 SET XACT_ABORT OFF";
}

// Base for the wizard tests. The host h answers from the database model db, so what one run writes
// is what the next run on the same fixture finds. Tests imitate an older or unfinished
// installation by editing db between runs, and usually clear h->SqlLog so that only the second
// run's statements are examined.
struct Pruvodce : ::testing::Test {
    ServicesFixture env;
    ProcessStateFixture stav;
    HeadlessFixture obrazovka;
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    InstalaceDB db;
    TplgDefinice d = plgNoveDefinicePluginu();

    void SetUp() override {
        ZaregistrujChybejiciModuly();
        db.Pripoj(*h);
        h->BrowseNumber = 871;
        h->ExtKomID = -3;
    }
    // Changes to d matter only once this has been called. Some upgrade tests edit d after their
    // SetUp has called it and expect the edit to take effect, so they rely on the active
    // definitions following d.
    void Aktivuj() { stav.Definitions(d); }
    // The code goes to the host's ExtKomID and selects the kind of run: with -3 the tests expect
    // no form, with -1 the frmInstalace window appears and needs a scripted user registered
    // beforehand. The value set in SetUp is overwritten here on each call.
    void Spust(int kod = -3) {
        h->ExtKomID = kod;
        PluginRun(h);
    }
    std::vector<std::string> Exec() const { return h->ExecTexts(); }
    size_t Pozice(const std::string& text) const {
        const auto e = Exec();
        return static_cast<size_t>(std::find(e.begin(), e.end(), text) - e.begin());
    }
    // Journal number 77 carries the outcome of a run, OK or ERROR. Change scripts write 8, the
    // Unicode conversion 80 and a declined import 55, so this filter leaves one entry for each run
    // that got as far as reporting.
    std::vector<ZaznamZurnalu> Zurnal77() const {
        std::vector<ZaznamZurnalu> v;
        for (const auto& z : db.Zurnal)
            if (z.Cislo == 77) v.push_back(z);
        return v;
    }
};

// A database without a plug-in record goes through the whole silent run. The record starts at
// version zero with ZmenyOK 0 and reaches kVerze with 1 only near the end, so a run that stops
// between the two can be told from a finished one.
TEST_F(Pruvodce, CerstvaDatabazeTichoBezVstupu) {
    Spust(-3);
    const auto e = Exec();
    ASSERT_GE(e.size(), 3u);
    // The record says "in progress" before any step runs.
    EXPECT_EQ(e[0], ZapisVerze("000000000000", 0));
    EXPECT_EQ(e[1], "/* Změnové skripty */");
    EXPECT_EQ(db.Snimky, 0);  // a fresh database runs no scripts
    EXPECT_NE(db.Katalog.Databaze("Helios").Tabulka("QTabObdobiPlanu"), nullptr);
    EXPECT_NE(db.Katalog.Databaze("Helios").Tabulka("QTabPlanPrace"), nullptr);
    // The configuration table gets its initial row once, in the batch that creates it.
    ASSERT_NE(db.Katalog.Databaze("Helios").Tabulka("QTabPlanPracConfig"), nullptr);
    EXPECT_EQ(db.Katalog.Databaze("Helios").Tabulka("QTabPlanPracConfig")->PocetRadku, 1);
    // Both checks are needed: the row count shows the final state, while counting the batches
    // shows that the insert was sent exactly once and not repeated by a later step.
    EXPECT_EQ(std::count_if(e.begin(), e.end(),
                            [](const std::string& s) {
                                return s.find("insert into QTabPlanPracConfig (Norma) values (40)") != std::string::npos;
                            }),
              1);
    EXPECT_NE(std::find(e.begin(), e.end(), plgDavkyNoveTabulky(plgDefinice(), tPlanPracConfig).at(0)), e.end());
    ASSERT_NE(db.Zaznam(), nullptr);
    EXPECT_EQ(db.Zaznam()->Verze, kVerze);
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 1);
    EXPECT_TRUE(db.Zaznam()->DatumInstalace.has_value());
    EXPECT_EQ(Zurnal77(), (std::vector<ZaznamZurnalu>{{0, 77, kZurnalOK}}));
    EXPECT_TRUE(db.RestartPlease);
    // This plug-in distributes no settings files: the import asks nothing.
    for (const auto& s : h->OpenTexts()) EXPECT_FALSE(s.starts_with("SELECT DatumDistrib")) << s;
    EXPECT_TRUE(h->Messages.empty());
    EXPECT_TRUE(h->Errors.empty());
    EXPECT_EQ(plgPocetPozadavkuUkonceni(), 0);
    // Steps in their order, each with its comment.
    const std::vector<std::string> nazvy = {
                         "/* Změnové skripty */", "/* Kontrola externích atributů */", "/* Kontrola tabulek */",
                         "/* Kontrola jednotlivých atributů */", "/* Kontrola unikátních klíčů */",
                         "/* Kontrola integritních omezení */", "/* Kontrola cizích klíčů */", "/* Kontrola triggerů */",
                         "/* Kontrola indexů */", "/* Kontrola def.přehledů a externích akcí */",
                         "/* Kontrola uložených procedur */", "/* Kontrola uživatelských funkcí */"};
    // The executed texts are reduced to those that are step comments. Comparing the result with
    // the full list then proves the order, that no step is missing and that none ran twice,
    // whatever statements lie between them.
    std::vector<std::string> kroky;
    for (const auto& s : e)
        if (std::find(nazvy.begin(), nazvy.end(), s) != nazvy.end()) kroky.push_back(s);
    EXPECT_EQ(kroky, nazvy);
    EXPECT_EQ(e.back(), "IF OBJECT_ID(N'tempdb..#RestartPlease', N'U')IS NULL CREATE TABLE #RestartPlease(ID INT NOT NULL)");
    // The completed record goes out third from the end, after the last step and before the restart
    // table that closes the run. Were it written earlier, a failure in a step could leave a record
    // claiming completion.
    EXPECT_EQ(e[e.size() - 3], ZapisVerze(kVerze, 1));

    // After the installation other requests are no longer refused.
    h->BrowseNumber = 0;
    h->ExtKomID = 0;
    EXPECT_NO_THROW(PluginRun(h));
}

// An existing record with ZmenyOK 0 makes the next run do everything again even though the version
// already equals kVerze. The first statement must keep that version instead of starting from
// zeros, and the equal catalogue snapshots prove that repeating the steps changes nothing.
TEST_F(Pruvodce, NedokoncenaInstalaceSeProvedeZnovuCelaAStejnyKatalog) {
    Spust(-3);
    const std::string snimek = db.Katalog.Snimek();
    db.Zaznam()->ZmenyOK = 0;
    // Here the rerun has to complete without a DatumInstalace to fill in, so the value must still
    // be absent afterwards while ZmenyOK becomes 1.
    db.MaDatumInstalace = false;
    db.Zaznam()->DatumInstalace.reset();
    h->SqlLog.clear();
    Spust(-3);
    EXPECT_EQ(Exec().front(), ZapisVerze(kVerze, 0));
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 1);
    EXPECT_FALSE(db.Zaznam()->DatumInstalace.has_value());
    EXPECT_EQ(db.Katalog.Snimek(), snimek);
    // The journal was not cleared between the runs, so two entries mean one for each run.
    EXPECT_EQ(Zurnal77().size(), 2u);
}

// The whole installation runs inside the Return key press: when u.Key comes back, the step label
// already says it is finished. The SQL dialogs therefore open while the wizard's own handler is
// still active, and that is where the refusal to close can be observed.
TEST_F(Pruvodce, InteraktivneOknoASpustitAUkonceni) {
    ui::TCustomForm* pruvodce = nullptr;
    obrazovka.backend.WhenShown("frmInstalace", [&](ui::TCustomForm& f) {
        pruvodce = &f;
        Driver u(f);
        EXPECT_EQ(u.Prop("bOK", "Caption"), "Spustit");
        EXPECT_EQ(u.Prop("bStorno", "Caption"), "Storno");
        EXPECT_EQ(u.Prop("lbNadpis", "Caption"), "Kontrola pluginu Tarvelo (2.0.2021.0212 - UNICODE 10.3)");
        EXPECT_EQ(u.Prop("ProgressBar", "Max"), "13");
        EXPECT_EQ(u.Prop("lbKrok", "Caption"), "");
        // Closing is refused while the run goes; here it has not started.
        u.Key(ui::vkReturn);
        EXPECT_EQ(u.Prop("lbKrok", "Caption"), "===  hotovo  ===");
    });
    int odmitnuto = 0;
    // One answer is queued for each dialog that may open, up to twelve. The test does not check
    // how many were used, only that the wizard refused to close at least once while a dialog was
    // open.
    for (int i = 0; i < 12; ++i)
        obrazovka.backend.WhenShown("sqAlterForm", [&](ui::TCustomForm& f) {
            // While the run goes, the wizard refuses to close.
            if (pruvodce && !pruvodce->CloseQuery()) ++odmitnuto;
            Driver(f).Click("ButtonProvest");
        });
    Spust(-1);
    EXPECT_GT(odmitnuto, 0);
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 1);
    // An interactive run ends by announcing that the host will be closed and by requesting it
    // once. The silent run does the opposite: no message, no request, only the #RestartPlease
    // table.
    EXPECT_EQ(h->Messages, (std::vector<std::string>{"Aplikace Helios bude ukončena."}));
    EXPECT_EQ(plgPocetPozadavkuUkonceni(), 1);
    EXPECT_FALSE(db.RestartPlease);
}

// No record at all, not even one with ZmenyOK 0, shows that opening the window writes nothing; the
// first write waits for the start button.
TEST_F(Pruvodce, StornoPredSpustenimNicNemeni) {
    obrazovka.backend.WhenShown("frmInstalace", [](ui::TCustomForm& f) { Driver(f).Click("bStorno"); });
    Spust(-1);
    EXPECT_EQ(db.Zaznam(), nullptr);
    EXPECT_TRUE(db.Zurnal.empty());
}

// Refusing a statement counts as a failed run: the record stays at ZmenyOK 0 and the journal
// receives ERROR. The first silent run supplies a complete database, so the column taken away
// afterwards is the one difference that makes a dialog open.
TEST_F(Pruvodce, ZruseniDialoguUkonciBehSChybou) {
    Spust(-3);
    db.Katalog.Databaze("Helios").Tabulka("QTabObdobiPlanu")->Sloupce.pop_back();
    obrazovka.backend.WhenShown("frmInstalace", [](ui::TCustomForm& f) { Driver(f).Click("bOK"); });
    // The first dialog is the block's: the missing column is refused.
    obrazovka.backend.WhenShown("sqAlterForm", [](ui::TCustomForm& f) { Driver(f).Click("ButtonStorno"); });
    Spust(-1);
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 0);
    EXPECT_EQ(db.Zurnal.back(), (ZaznamZurnalu{0, 77, "PlugVorlenPlanPrace - Instalace ERROR - 2.0.2021.0212 - UNICODE 10.3"}));
    EXPECT_TRUE(h->Messages.empty());
}

// A database error differs from a refused dialog: it goes to the host's error list and the run
// leaves no journal entry. The record is complete before the second run, so finding ZmenyOK 0
// afterwards proves that this run had already marked itself in progress.
TEST_F(Pruvodce, ChybaDatabazeVKrokuUkonciBehBezZurnalu) {
    Spust(-3);
    db.Zaznam()->ZmenyOK = 1;
    const size_t zurnal = db.Zurnal.size();
    // Any query mentioning syscolumns throws, so the run gets past its opening statements and
    // fails inside a step that reads the catalogue.
    h->OnQueryMatch([](const std::string& t) { return t.find("syscolumns") != std::string::npos; },
                    [](const std::string&) -> FakeTable { throw Error("Timeout expired."); });
    EXPECT_NO_THROW(Spust(-3));
    EXPECT_EQ(h->Errors, (std::vector<std::string>{"Timeout expired."}));
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 0);
    EXPECT_EQ(db.Zurnal.size(), zurnal);
}

// One table is moved to another database, so the steps that work per database run twice. The
// progress maximum rises from 13 to 13 + 9 = 22, and the connection has to finish in Helios.
TEST_F(Pruvodce, DveCiloveDatabazeMaxBaruAUse) {
    d.Tabulky[1]->Databaze = "Druha";
    Aktivuj();
    int max = 0;
    obrazovka.backend.WhenShown("frmInstalace", [&](ui::TCustomForm& f) {
        Driver u(f);
        // Silence is switched on only after the window is up, so the wizard still appears but no
        // SQL dialogs follow. Max is read after the click because the run, which ends before Click
        // returns, is what raises it.
        plgNastavTichouInstalaci(true);
        u.Click("bOK");
        max = std::stoi(u.Prop("ProgressBar", "Max"));
    });
    Spust(-1);
    EXPECT_EQ(max, 13 + 9);
    // Every block step runs once per database, each after its USE.
    const auto e = Exec();
    for (const char* krok : {"/* Kontrola tabulek */", "/* Kontrola indexů */", "/* Kontrola uživatelských funkcí */"}) {
        // For each occurrence of the step's comment the statement just before it is kept. The
        // expected pair shows at once that the step ran exactly twice, that each run had its own
        // USE directly ahead of it, and that Druha came before Helios.
        std::vector<std::string> pred;
        for (size_t i = 1; i < e.size(); ++i)
            if (e[i] == krok) pred.push_back(e[i - 1]);
        EXPECT_EQ(pred, (std::vector<std::string>{"USE [Druha]", "USE [Helios]"})) << krok;
    }
    EXPECT_NE(db.Katalog.Databaze("Druha").Tabulka(d.Tabulky[1]->JmenoSys), nullptr);
    EXPECT_EQ(db.Katalog.JmenoAktualni(), "Helios");
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 1);
}

// ---------------------------------------------------------------- look

// The host's font and the fonts the system has: MS Sans Serif gives way to
// Microsoft Sans Serif, else Tahoma; any other font stays.
struct PripadPisma {
    const char* Nazev;
    std::string Hostitel;
    std::set<std::string> Fonty;
    std::string Cekane;
};
// Shared by the wizard test and the import form test, so both windows are held to the same rule.
// The last case has both substitutes installed and still expects Segoe UI: the replacement depends
// on the host's font name, not on which fonts are available. The third keeps the old font because
// neither substitute exists.
const std::vector<PripadPisma> kPripadyPisma = {
    {"NahradaPritomna", "MS Sans Serif", {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma"}, "Microsoft Sans Serif"},
    {"JenTahoma", "MS Sans Serif", {"MS Sans Serif", "Tahoma", "Arial"}, "Tahoma"},
    {"ZadnaNahrada", "MS Sans Serif", {"MS Sans Serif", "Arial"}, "MS Sans Serif"},
    {"JinePismoHostiteleZustane", "Segoe UI", {"Segoe UI", "Microsoft Sans Serif", "Tahoma"}, "Segoe UI"},
};

// All cases use one database, so the first performs a fresh installation and the later ones are
// reruns. The control's name is stored with its font so that a mismatch shows which control has
// the wrong one.
TEST_F(Pruvodce, PopiskyATlacitkaMajiNahraduPismaHostitele) {
    for (const PripadPisma& p : kPripadyPisma) {
        env.fake.Fonts = p.Fonty;
        h->FontName = p.Hostitel;
        std::vector<std::string> pisma;
        obrazovka.backend.WhenShown("frmInstalace", [&](ui::TCustomForm& f) {
            // A cast to a reference throws if another form appears under this name, so the test
            // cannot go on with the wrong window.
            auto& w = dynamic_cast<TfrmInstalace&>(f);
            for (ui::TControl* c : std::initializer_list<ui::TControl*>{w.lbNadpis, w.lbKrok, w.bOK, w.bStorno})
                pisma.push_back(c->Name() + "=" + c->Font().Name);
            plgNastavTichouInstalaci(true);
            Driver(f).Click("bOK");
        });
        Spust(-1);
        EXPECT_EQ(pisma, (std::vector<std::string>{"lbNadpis=" + p.Cekane, "lbKrok=" + p.Cekane, "bOK=" + p.Cekane,
                                                   "bStorno=" + p.Cekane}))
            << p.Nazev;
    }
}

// A 24-bit BMP of the size, one colour.
TplgObrazek Bmp(int w, int h) {
    // BMP rows are padded to a multiple of four bytes. A width of 100 gives 300 bytes and needs no
    // padding; a width of 1 would give 3, rounded up to 4. The pixels start after 14 + 40 = 54
    // bytes of headers, so a 100 x 40 picture takes 54 + 300 * 40 = 12054 bytes.
    const int radek = (w * 3 + 3) / 4 * 4;
    const uint32_t velikost = 54 + static_cast<uint32_t>(radek * h);
    std::string b(velikost, '\0');
    // Writes the value lowest byte first, as the BMP headers require, independently of the byte
    // order of the machine running the test. The remaining header fields stay zero from the
    // string's initial fill.
    auto u32 = [&](size_t i, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[i + static_cast<size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    u32(2, velikost);
    u32(10, 54);
    u32(14, 40);
    u32(18, static_cast<uint32_t>(w));
    u32(22, static_cast<uint32_t>(h));
    b[26] = 1;
    b[28] = 24;
    for (size_t i = 54; i < b.size(); ++i) b[i] = '\x40';
    return {"bmp", b};
}

struct PripadVzhledu {
    const char* Nazev;
    size_t ZnakuNadpisu;
    int LogoW, LogoH;       // 0: no logo
    int Sirka, Vyska;       // the client area expected
    int LogoLeft;
};

// The headless backend measures 7 pixels a character of the bold caption;
// the form is 400 x 110 before it fits itself.
TEST(PruvodceVzhled, FormularSeRozsiriNaNadpisALogoAZafixuje) {
    ServicesFixture env;
    ProcessStateFixture stav;
    HeadlessFixture obrazovka;
    // The expected width is the largest of 400, 7 * characters + 16 and logo width + 16. Twenty
    // characters need 156 and a 100 pixel logo 116, so 400 stays; a 500 pixel logo gives 516 and
    // eighty characters 560 + 16 = 576. The height is 110 plus the logo's height. The logo's left
    // edge is half the remaining width, for example (576 - 100) / 2 = 238.
    const std::vector<PripadVzhledu> pripady = {
        {"BezLoga", 20, 0, 0, 400, 110, 0},
        {"UzkeLogoSirkuNemeni", 20, 100, 40, 400, 150, 150},
        {"SirsiLogoNezFormular", 20, 500, 60, 516, 170, 8},
        {"DlouhyNadpis", 80, 0, 0, 576, 110, 0},
        {"DlouhyNadpisAUzkeLogo", 80, 100, 40, 576, 150, 238},
    };
    for (const PripadVzhledu& p : pripady) {
        auto w = ui::Create<TfrmInstalace>(nullptr);
        w->lbNadpis->Caption = std::string(p.ZnakuNadpisu, 'x');
        const ui::TImageData logo = p.LogoW ? plgObrazekLoga(Bmp(p.LogoW, p.LogoH)) : ui::TImageData{};
        // Stops at once if the generated picture was not decoded, since the layout checks that
        // follow would otherwise fail for a misleading reason. Without a logo both sides are 0.
        ASSERT_EQ(logo.Width, p.LogoW) << p.Nazev;
        w->NastavVzhled(logo, 0xFFFFFF);
        EXPECT_EQ(w->ClientWidth(), p.Sirka) << p.Nazev;
        EXPECT_EQ(w->ClientHeight(), p.Vyska) << p.Nazev;
        // Minimum and maximum are both the outer size, so the form can no longer be resized once
        // it has fitted itself.
        EXPECT_EQ(w->Constraints(), (ui::TSizeConstraints{w->Width(), w->Height(), w->Width(), w->Height()})) << p.Nazev;
        // The caption fits its line; the buttons keep to the right edge.
        EXPECT_EQ(w->lbNadpis->Width(), p.Sirka - 16) << p.Nazev;
        EXPECT_LE(ui::backend().TextWidth(w->lbNadpis->Font(), w->lbNadpis->Caption()), w->lbNadpis->Width()) << p.Nazev;
        EXPECT_EQ(w->bStorno->Left() + w->bStorno->Width(), p.Sirka - 8) << p.Nazev;
        // Everything below the logo moved down by its height.
        EXPECT_EQ(w->lbNadpis->Top(), 8 + p.LogoH) << p.Nazev;
        EXPECT_EQ(w->ProgressBar->Top(), 32 + p.LogoH) << p.Nazev;
        EXPECT_EQ(w->bOK->Top(), 78 + p.LogoH) << p.Nazev;
        EXPECT_EQ(w->ImageLogo->Picture(), logo) << p.Nazev;
        // LogoLeft has no meaning without a logo, so those cases end here.
        if (!p.LogoW) continue;
        EXPECT_EQ(w->ImageLogo->Left(), p.LogoLeft) << p.Nazev;
        EXPECT_EQ(w->ImageLogo->Left() * 2 + p.LogoW, p.Sirka) << p.Nazev;  // centred
        EXPECT_EQ(w->ImageLogo->Width(), p.LogoW) << p.Nazev;
        EXPECT_EQ(w->ImageLogo->Height(), p.LogoH) << p.Nazev;
        EXPECT_LE(w->ImageLogo->Top() + p.LogoH, w->lbNadpis->Top()) << p.Nazev;
    }
}

// White is the only one of the three colours to be replaced. Black must come through unchanged,
// which rules out treating a zero colour as not configured.
TEST(PruvodceVzhled, BarvaPrubehuZKonfiguraceKromeBile) {
    ServicesFixture env;
    ProcessStateFixture stav;
    HeadlessFixture obrazovka;
    for (const auto& [konfigurace, cekana] : std::vector<std::pair<TColor, TColor>>{
             {0xFFFFFF, 0x2B82F5}, {0x00FF00, 0x00FF00}, {0x000000, 0x000000}}) {
        auto w = ui::Create<TfrmInstalace>(nullptr);
        w->NastavVzhled({}, konfigurace);
        EXPECT_EQ(w->ProgressBar->BarColor(), cekana) << konfigurace;
    }
}

// All tables name the connected database in different letter case. The list must hold it once,
// spelled as in the definitions, because a second entry would run each per-database step twice on
// the same data. The last check shows that a closing bracket inside a name is doubled, so it
// cannot end the quoted identifier early.
TEST(PruvodceCile, JednaDatabazeBezOhleduNaVelikostPismen) {
    TplgDefinice d = plgNoveDefinicePluginu();
    for (auto& t : d.Tabulky)
        if (t) t->Databaze = "HELIOS";
    const auto cile = plgCiloveDatabaze(d, 0, "Helios");
    EXPECT_EQ(cile, (std::vector<std::string>{"HELIOS"}));
    EXPECT_TRUE(plgJednaDatabaze(cile, "Helios"));
    EXPECT_FALSE(plgJednaDatabaze({"Helios", "Druha"}, "Helios"));
    EXPECT_EQ(plgUseDB("a]b"), "USE [a]]b]");
}

// An item applies when its legislation set is empty, or when the host's
// legislation is at most 255 and in the set. Each kind of item lives in a
// database of its own, so the target list shows which of them applied; an
// external trigger brings the connected database.
TEST(PruvodceCile, PlatnostPodleLegislativy) {
    // Nad255NeniClenem0 is the case to keep: 256 reduced to one byte is 0, so a narrowing
    // conversion before the lookup would wrongly find it in {0}. PrazdnaPri256 shows that the
    // limit of 255 does not apply when the set is empty.
    struct Pripad {
        const char* Nazev;
        TplgMnozinaLegislativa Mnozina;
        int Legislativa;
        bool Plati;
    };
    const std::vector<Pripad> pripady = {
        {"PrazdnaPri0", {}, 0, true},
        {"PrazdnaPri256", {}, 256, true},
        {"Clen0", {0}, 0, true},
        {"Clen1", {1}, 1, true},
        {"Clen255", {255}, 255, true},
        {"Nad255NeniClenem0", {0}, 256, false},
        {"ClenVetsiMnoziny", {1, 4}, 4, true},
        {"NeniClenem", {1, 4}, 2, false},
        {"NulaNeniClenem", {1}, 0, false},
    };
    for (const Pripad& p : pripady) {
        TplgDefinice d;
        // The definition lists leave entry 0 empty and put real items from 1 on. The single table
        // is therefore at index 1, the number FSLTabs pairs with its name below.
        d.Tabulky.resize(2);
        d.Tabulky[1] = TplgTabulkaDef{.JmenoSys = "QTabA", .Legislativa = p.Mnozina, .Databaze = "Tabulkova"};
        d.UlozeneProcedury = {{}, {.Legislativa = p.Mnozina, .Databaze = "Procedurova"}};
        d.UzivatelskeFunkce = {{}, {.Legislativa = p.Mnozina, .Databaze = "Funkcni"}};
        d.ExterniTriggery = {{}, {.JmenoTabulky = "TabHost", .Legislativa = p.Mnozina}};
        // The order is part of the expectation: tables, procedures, functions, and last the
        // connected database brought in by the trigger. An item that does not apply must leave no
        // database behind, hence the empty list.
        EXPECT_EQ(plgCiloveDatabaze(d, p.Legislativa, "Helios"),
                  p.Plati ? (std::vector<std::string>{"Tabulkova", "Procedurova", "Funkcni", "Helios"})
                          : std::vector<std::string>{})
            << p.Nazev;
        using Seznam = std::vector<std::pair<std::string, int>>;
        EXPECT_EQ(TplgPouziteTabulky(d, p.Legislativa, "Helios", "Tabulkova").FSLTabs(),
                  p.Plati ? (Seznam{{"QTabA", 1}}) : Seznam{})
            << p.Nazev;
    }
}

// A table takes part in the reconciliation of a target database only as a
// real table ("#" names and flag 2 stay out; flag 4 matters only to the
// Unicode conversion) that lives there, names compared without regard to case.
TEST(PruvodceCile, TabulkaVSadePlatnychTabulek) {
    // In these cases an empty Databaze means the connected database, which is Helios throughout.
    // That is why PripojenaNeniJina fails for the target Druha, while PripojenaJinymiPismeny
    // passes although the target is written HELIOS.
    struct Pripad {
        const char* Nazev;
        std::string JmenoSys;
        TplgDalsiVlastnostiTabulky Priznaky;
        std::string Databaze;
        std::string Cilova;
        bool Plati;
    };
    const std::vector<Pripad> pripady = {
        {"Obycejna", "QTabA", 0, "", "Helios", true},
        {"DocasnaSKrizkem", "#QTabA", 0, "", "Helios", false},
        {"MimoDatabazi", "QTabA", dtMimoDB, "", "Helios", false},
        {"MimoDatabaziIBezPrevodu", "QTabA", dtMimoDB | dtBezPrevoduUnicode, "", "Helios", false},
        {"BezPrevoduUnicodeSeKontroluje", "QTabA", dtBezPrevoduUnicode, "", "Helios", true},
        {"PripojenaJinymiPismeny", "QTabA", 0, "", "HELIOS", true},
        {"VlastniDatabazeJinymiPismeny", "QTabA", 0, "druha", "DRUHA", true},
        {"JmenovanaPripojena", "QTabA", 0, "HELIOS", "helios", true},
        {"JinaDatabaze", "QTabA", 0, "Druha", "Helios", false},
        {"PripojenaNeniJina", "QTabA", 0, "", "Druha", false},
    };
    for (const Pripad& p : pripady) {
        TplgDefinice d;
        d.Tabulky.resize(2);
        d.Tabulky[1] = TplgTabulkaDef{.JmenoSys = p.JmenoSys, .Databaze = p.Databaze, .DalsiVlastnosti = p.Priznaky};
        const TplgPouziteTabulky t(d, 0, "Helios", p.Cilova);
        EXPECT_EQ(t.FSLTabs().size(), p.Plati ? 1u : 0u) << p.Nazev;
        // FTabWhere is SQL text of quoted names. With one valid table it is just N'QTabA', and
        // with none it is empty, so code that builds a condition from it has to handle the empty
        // text.
        EXPECT_EQ(t.FTabWhere(), p.Plati ? "N'" + p.JmenoSys + "'" : "") << p.Nazev;
    }
}

// ---------------------------------------------------------------- change scripts

struct PruvodceUpgrade : Pruvodce {
    void SetUp() override {
        Pruvodce::SetUp();
        d.ZmenoveSkripty = {{}, {0x0000020020200101ULL, "CREATE TABLE dbo.QTabS1(A INT NULL)"},
                            {0x0000020020200601ULL, "UNICODE"},
                            {0x0000020020201001ULL, "CREATE TABLE dbo.QTabS2(A INT NULL)"}};
        Aktivuj();
        // A failure here would otherwise show only the exception. The message boxes recorded so
        // far are reported first, then the exception goes on so that the test does not continue on
        // a half-prepared database.
        try {
            Spust(-3);  // fresh
        } catch (...) {
            for (const auto& m : env.fake.MessageBoxes) ADD_FAILURE() << m.Text;
            throw;
        }  // fresh: the scripts do not run
        EXPECT_TRUE(db.SpusteneSkripty.empty());
        // The tables are already at their current form; only the recorded version is moved back,
        // below all three entries, so each becomes pending. The logs are emptied next so that the
        // tests see nothing of this preparatory installation.
        db.Zaznam()->Verze = "020020190101";
        db.Zurnal.clear();
        h->SqlLog.clear();
        h->UnicodeConversions.clear();
    }
};

// Follows an upgrade from 020020190101 through script, marker and script. The disabled triggers
// are noted before the first script, and after each entry the reached version is written with
// ZmenyOK 0, so an interrupted upgrade resumes behind the last finished entry. The two USE
// statements go to the database being converted and back; here both are Helios.
TEST_F(PruvodceUpgrade, SkriptyZnackaAZaznamPoKazdem) {
    Spust(-3);
    const auto e = Exec();
    const std::vector<std::string> cekane = {
        ZapisVerze("020020190101", 0),
        "/* Změnové skripty */",
        "IF OBJECT_ID('dbo.TabTriggeryZakazane') IS NULL CREATE TABLE dbo.TabTriggeryZakazane (ID INT IDENTITY, "
        "Tabulka SYSNAME, Triger SYSNAME, Datum DATETIME DEFAULT GETDATE())\r"
        "IF NOT EXISTS(SELECT * FROM TabTriggeryZakazane)    --Jestlize v tabulce uz nejake zaznamy jsou, tak to je "
        "puvodni stav a v tom pripade nic nemenime\r"
        "INSERT INTO TabTriggeryZakazane(Tabulka, Triger)\r"
        "SELECT OBJECT_NAME(parent_id) AS Tabulka, name AS Triger FROM sys.triggers WHERE is_disabled <> 0 AND "
        "parent_id <> 0 /*DDL trigger*/",
        Obal("020020200101", "CREATE TABLE dbo.QTabS1(A INT NULL)"),
        ZapisVerze("020020200101", 0),
        "USE [Helios]",
        "USE [Helios]",
        ZapisVerze("020020200601", 0),
        "EXEC dbo.hp_ZapisDoZurnalu 0,80,N'PlugVorlenPlanPrace - 020020200601 Převod do UNICODE'",
        Obal("020020201001", "CREATE TABLE dbo.QTabS2(A INT NULL)"),
        ZapisVerze("020020201001", 0),
    };
    ASSERT_GT(e.size(), cekane.size() + 2);
    std::vector<std::string> zacatek;
    // Journal writes number 8 are left out because they fall between the expected statements and
    // are checked separately below. Collecting stops at the expected length, so the reconciliation
    // steps that follow do not matter here.
    for (const auto& s : e) {
        if (s.starts_with("EXEC dbo.hp_ZapisDoZurnalu 0,8,")) continue;
        zacatek.push_back(s);
        if (zacatek.size() == cekane.size()) break;
    }
    EXPECT_EQ(zacatek, cekane);
    EXPECT_EQ(db.SpusteneSkripty, (std::vector<std::string>{"020020200101", "020020201001"}));
    ASSERT_EQ(h->UnicodeConversions.size(), 1u);
    EXPECT_EQ(h->UnicodeConversions[0], "dbo.QTabObdobiPlanu,dbo.QTabPlanPrace,dbo.QTabPlanPracConfig");
    std::vector<ZaznamZurnalu> skriptove;
    for (const auto& z : db.Zurnal)
        if (z.Cislo == 8 || z.Cislo == 80) skriptove.push_back(z);
    // The marker splits the scripts into two groups, each counted on its own. The first group's
    // entry carries the version of its last script, 020020200101, but the final group's carries
    // the plug-in's version 020020210212, not 020020201001.
    EXPECT_EQ(skriptove, (std::vector<ZaznamZurnalu>{
                             {0, 8, "PlugVorlenPlanPrace - 020020200101 změnových skriptů: 1"},
                             {0, 80, "PlugVorlenPlanPrace - 020020200601 Převod do UNICODE"},
                             {0, 8, "PlugVorlenPlanPrace - 020020210212 změnových skriptů: 1"}}));
    // One restore for the whole upgrade: the triggers noted before the first script are dealt with
    // once after the last one, not after each group.
    EXPECT_EQ(db.Obnovy, 1);
    EXPECT_EQ(db.Zaznam()->Verze, kVerze);
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 1);
}

// The record equals the first script's version, so that script counts as done and only later ones
// are pending. With no script ahead of the marker, the trigger snapshot must be followed directly
// by the USE of the conversion.
TEST_F(PruvodceUpgrade, ZnackaPrvniNejdrivNicPakPrevod) {
    db.Zaznam()->Verze = "020020200101";
    Spust(-3);
    const auto e = Exec();
    EXPECT_EQ(e[2].substr(0, 40), plgSkriptSnimkuTriggeru().substr(0, 40));
    EXPECT_EQ(e[3], "USE [Helios]");
    EXPECT_EQ(db.SpusteneSkripty, (std::vector<std::string>{"020020201001"}));
    EXPECT_EQ(h->UnicodeConversions.size(), 1u);
}

// The wrapper compares with >=, so a record that is exactly at the script's version already stops
// it. The script must not run a second time, the run ends as ERROR, and the triggers are not
// restored.
TEST_F(PruvodceUpgrade, SkriptProvedenyNekymJinymSeVratiAKrokSelze) {
    // Another installation reaches the first script's version meanwhile.
    h->OnExec([](const std::string& s) { return s.starts_with("IF OBJECT_ID('dbo.TabTriggeryZakazane')"); },
              [this](const std::string& s) {
                  db.Proved(s);
                  db.Zaznam()->Verze = "020020200101";
              });
    obrazovka.backend.WhenShown("sqAlterForm", [](ui::TCustomForm& f) { Driver(f).Click("ButtonStorno"); });
    Spust(-3);
    EXPECT_EQ(h->Errors, (std::vector<std::string>{
                             "Změnový skript už byl proveden někým jiným - informace by měla být v žurnálu !"}));
    EXPECT_TRUE(db.SpusteneSkripty.empty());
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 0);
    EXPECT_EQ(db.Zurnal.back(), (ZaznamZurnalu{0, 77, "PlugVorlenPlanPrace - Instalace ERROR - 2.0.2021.0212 - UNICODE 10.3"}));
    EXPECT_EQ(db.Obnovy, 0);
}

// A statement that fails inside a script takes back all of that script and
// the record it would have reached; the scripts before it stay done.
TEST_F(PruvodceUpgrade, ChybaUprostredSkriptuNicZNejNepotvrdi) {
    // Three statements, the middle one failing. The table from the first must disappear again, and
    // the third must not add its row, so the configuration table keeps its single initial row.
    d.ZmenoveSkripty[3].Skript = "CREATE TABLE dbo.QTabS2(A INT NULL)\rINSERT INTO dbo.QTabNeni(A) VALUES(1)\r"
                                 "INSERT INTO dbo.QTabPlanPracConfig(Norma) VALUES(40)";
    Spust(-3);
    EXPECT_EQ(h->Errors, (std::vector<std::string>{"Změnový skript 020020201001 nebyl dokončen, jeho verze se nezapsala: "
                                                   "Invalid object name 'QTabNeni'."}));
    EXPECT_EQ(db.SpusteneSkripty, (std::vector<std::string>{"020020200101"}));
    ModelDatabaze& helios = db.Katalog.Databaze("Helios");
    EXPECT_NE(helios.Tabulka("QTabS1"), nullptr);
    EXPECT_EQ(helios.Tabulka("QTabS2"), nullptr);
    EXPECT_EQ(helios.Tabulka("QTabPlanPracConfig")->PocetRadku, 1);
    EXPECT_EQ(db.Katalog.PocetTransakci(), 0);
    // The aborted batch never reached its end; the failed run gives the connection its setting back.
    EXPECT_FALSE(db.Katalog.XactAbort());
    EXPECT_EQ(Exec().back(), "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION\rSET XACT_ABORT OFF");
    // The record stays at the marker reached before the script.
    EXPECT_EQ(db.Zaznam()->Verze, "020020200601");
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 0);
    EXPECT_EQ(db.Zurnal.back(), (ZaznamZurnalu{0, 77, "PlugVorlenPlanPrace - Instalace ERROR - 2.0.2021.0212 - UNICODE 10.3"}));
    EXPECT_EQ(db.Obnovy, 0);
}

// An upgrade broken off at any host call, then run again: each script's
// change is made exactly once, and after the broken run the record names
// exactly the scripts that committed.
TEST_F(PruvodceUpgrade, ChybaVKazdemVolaniUpgraduSkriptJednou) {
    const std::string v1 = "020020200101", v3 = "020020201001";
    // The first fails when run again, the second would silently add a second row.
    d.ZmenoveSkripty[1].Skript = "CREATE TABLE dbo.QTabS1(A INT NULL)\rINSERT INTO dbo.QTabS1(A) VALUES(1)";
    d.ZmenoveSkripty[3].Skript = "INSERT INTO dbo.QTabPlanPracConfig(Norma) VALUES(40)";
    // Builds the starting point anew for each broken run: a fresh installation, then the version
    // moved back. It uses a host object of its own so that its calls do not shift the numbering of
    // the upgrade that follows.
    auto stara = [](InstalaceDB& cil) {
        auto h0 = std::make_shared<FakeHelios>();
        cil.Pripoj(*h0);
        plgInstalace(h0, true);
        cil.Zaznam()->Verze = "020020190101";
    };
    std::vector<std::string> chyby;
    // Errors can arrive in two ways: caught by the application and passed to OnException, or
    // thrown out of plgInstalace. Both end up in chyby. The handler refers to this local list, so
    // the ScopeExit removes it even when a failed ASSERT leaves the test early.
    ui::Application().OnException = [&](const std::exception& ex) { chyby.push_back(ex.what()); };
    ScopeExit zpet([] { ui::Application().OnException = nullptr; });
    auto instaluj = [&](const std::shared_ptr<FakeHelios>& hx) {
        chyby.clear();
        try {
            plgInstalace(hx, true);
        } catch (const std::exception& ex) {
            chyby.push_back(ex.what());
        }
    };
    // The configuration table holds two rows when all is well: the initial one and the one from
    // the second script. A repeated script would make it three, which the database itself would
    // accept without an error. A repeated first script would fail on its CREATE TABLE instead.
    auto hotovo = [&](InstalaceDB& x, const std::string& kde) {
        EXPECT_TRUE(chyby.empty()) << kde << ": " << (chyby.empty() ? "" : chyby[0]);
        EXPECT_EQ(x.SpusteneSkripty, (std::vector<std::string>{v1, v3})) << kde;
        ModelDatabaze& helios = x.Katalog.Databaze("Helios");
        ASSERT_NE(helios.Tabulka("QTabS1"), nullptr) << kde;
        EXPECT_EQ(helios.Tabulka("QTabS1")->PocetRadku, 1) << kde;
        EXPECT_EQ(helios.Tabulka("QTabPlanPracConfig")->PocetRadku, 2) << kde;
        EXPECT_EQ(x.Zaznam()->Verze, kVerze) << kde;
        EXPECT_EQ(x.Zaznam()->ZmenyOK, 1) << kde;
    };

    // An unbroken upgrade names each call and its batch.
    std::vector<std::string> volani, texty;
    {
        InstalaceDB db0;
        stara(db0);
        auto h0 = std::make_shared<FakeHelios>();
        db0.Pripoj(*h0);
        instaluj(h0);
        hotovo(db0, "unbroken");
        volani = h0->Calls;
        size_t sql = 0;
        for (const std::string& c : volani)
            texty.push_back(c == "ExecSQL" || c == "OpenSQL" ? h0->SqlLog.at(sql++).Text : "");
        ASSERT_EQ(sql, h0->SqlLog.size());
    }

    int pokryto = 0;
    std::set<std::string> zlomene;
    // Call numbers start at 1, hence volani[n - 1].
    for (size_t n = 1; n <= volani.size(); ++n) {
        // The fake numbers cursor calls too; they cannot fail.
        if (volani[n - 1].starts_with("IHeQuery.")) continue;
        InstalaceDB dbn;
        stara(dbn);
        auto hn = std::make_shared<FakeHelios>();
        dbn.Pripoj(*hn);
        hn->FailCall(static_cast<int>(n), "Vadne spojeni");
        instaluj(hn);
        ASSERT_GE(hn->Calls.size(), n);
        // The broken run must reach the same call under the same number as the unbroken one.
        // Otherwise the texts taken from the first pass would describe a different call from the
        // one that failed.
        ASSERT_EQ(hn->Calls[n - 1], volani[n - 1]);
        ++pokryto;
        zlomene.insert(texty[n - 1]);
        const std::string kde = "call " + std::to_string(n) + " " + volani[n - 1] + " " + texty[n - 1].substr(0, 160);
        EXPECT_EQ(chyby, (std::vector<std::string>{"Vadne spojeni"})) << kde;
        const std::string verze = dbn.Zaznam()->Verze;
        // A script must have run once if the record has reached its version and not at all
        // otherwise. If the separate write after script 1 fails, the wrapper has already recorded
        // 020020200101 in its own transaction, so the count for v1 is 1 and for v3 it is 0.
        for (const std::string& v : {v1, v3}) {
            const auto pocet = std::count(dbn.SpusteneSkripty.begin(), dbn.SpusteneSkripty.end(), v);
            EXPECT_EQ(pocet, CompareStr(verze, v) >= 0 ? 1 : 0) << kde << ": record " << verze << ", script " << v;
        }
        auto hc = std::make_shared<FakeHelios>();
        dbn.Pripoj(*hc);
        instaluj(hc);
        hotovo(dbn, kde);
    }
    // The breaks that matter were among them: at each wrapper and at the write after it.
    for (const std::string& v : {v1, v3})
        for (const std::string& t : {Obal(v, d.ZmenoveSkripty[v == v1 ? 1 : 3].Skript), ZapisVerze(v, 0)})
            EXPECT_EQ(zlomene.count(t), 1u) << t.substr(0, 80);
    std::printf("upgrade fault injection: %d host calls failed one at a time\n", pokryto);
}

// The flag takes the table out of the conversion list and nothing else. The second half removes a
// column and expects the next run to add it back, which shows that the table still takes part in
// the ordinary checks.
TEST_F(PruvodceUpgrade, PrevodDoUnicodeVynechaTabulkySPriznakem4) {
    d.Tabulka(tPlanPrace)->DalsiVlastnosti |= dtBezPrevoduUnicode;
    Spust(-3);
    EXPECT_EQ(h->UnicodeConversions, (std::vector<std::string>{"dbo.QTabObdobiPlanu,dbo.QTabPlanPracConfig"}));
    // Otherwise the table is one of the others: still reconciled, nothing to change.
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 1);
    db.Katalog.Databaze("Helios").Tabulka("QTabPlanPrace")->Sloupce.pop_back();
    h->SqlLog.clear();
    Spust(-3);
    const auto e = Exec();
    EXPECT_TRUE(std::any_of(e.begin(), e.end(), [](const std::string& s) { return s.starts_with("ALTER TABLE QTabPlanPrace ADD "); }));
}

// Whatever ends a script's transaction early or raises an error inside it,
// the script is taken back and its version is not recorded, and the error
// names the script; XACT_ABORT ends as the connection had it.
struct PripadSkriptu {
    const char* Nazev;
    std::string Skript;
    bool XactAbortPred;
    std::string Chyba;  // empty: the script commits
    bool ZmenaZustane = false;  // its own COMMIT made the change for good, unrecorded
};

TEST_F(PruvodceUpgrade, ZaznamJenKdyzTransakceSkriptuPlati) {
    const std::string nedokoncen = "Změnový skript 020020201001 nebyl dokončen, jeho verze se nezapsala: ";
    // The wrapper commits only with no caught error and a transaction count of exactly 1. An own
    // COMMIT or ROLLBACK leaves 0 and an own BEGIN TRANSACTION leaves 2, and as no error was
    // caught the message falls back to the text about the script ending or opening a transaction.
    // RAISERROR jumps to the CATCH block, so QTabS3 is not created and the message carries the
    // script's own text.
    const std::vector<PripadSkriptu> pripady = {
        {"commits", "CREATE TABLE dbo.QTabS2(A INT NULL)", false, ""},
        {"commits, XACT_ABORT on before", "CREATE TABLE dbo.QTabS2(A INT NULL)", true, ""},
        {"own ROLLBACK", "CREATE TABLE dbo.QTabS2(A INT NULL)\rROLLBACK", false,
         nedokoncen + "skript sám ukončil nebo otevřel transakci"},
        {"own COMMIT", "CREATE TABLE dbo.QTabS2(A INT NULL)\rCOMMIT", true,
         nedokoncen + "skript sám ukončil nebo otevřel transakci", true},
        {"own transaction left open", "BEGIN TRANSACTION\rCREATE TABLE dbo.QTabS2(A INT NULL)", false,
         nedokoncen + "skript sám ukončil nebo otevřel transakci"},
        {"RAISERROR", "CREATE TABLE dbo.QTabS2(A INT NULL)\rRAISERROR(N'Chybí kurz', 16, 1)\rCREATE TABLE dbo.QTabS3(A INT NULL)",
         false, nedokoncen + "Chybí kurz"},
        {"failing statement, XACT_ABORT on before", "CREATE TABLE dbo.QTabS2(A INT NULL)\rINSERT INTO dbo.QTabNeni(A) VALUES(1)",
         true, nedokoncen + "Invalid object name 'QTabNeni'."},
    };
    for (const PripadSkriptu& p : pripady) {
        // Each case gets its own database, because a script that commits would otherwise leave
        // QTabS2 in place for the next one.
        InstalaceDB dbp;
        auto hp = std::make_shared<FakeHelios>();
        dbp.Pripoj(*hp);
        plgInstalace(hp, true);
        dbp.Zaznam()->Verze = "020020200601";  // the marker reached: only the last script is pending
        d.ZmenoveSkripty[3].Skript = p.Skript;
        Aktivuj();
        // Set after the preparatory installation and just before the upgrade, so the comparison at
        // the end concerns the setting that the upgrade itself found.
        dbp.Katalog.Proved(p.XactAbortPred ? "SET XACT_ABORT ON" : "SET XACT_ABORT OFF");
        // A second host object keeps the upgrade's statements and errors apart from those of the
        // first installation.
        auto h2 = std::make_shared<FakeHelios>();
        dbp.Pripoj(*h2);
        std::vector<std::string> chyby;
        ui::Application().OnException = [&](const std::exception& ex) { chyby.push_back(ex.what()); };
        ScopeExit zpet([] { ui::Application().OnException = nullptr; });
        plgInstalace(h2, true);
        // An error may reach either the application's handler or the host's error list, so the two
        // are joined and the case then expects exactly one message in total.
        chyby.insert(chyby.end(), h2->Errors.begin(), h2->Errors.end());
        ModelDatabaze& helios = dbp.Katalog.Databaze("Helios");
        EXPECT_EQ(dbp.Katalog.PocetTransakci(), 0) << p.Nazev;
        EXPECT_EQ(dbp.Katalog.XactAbort(), p.XactAbortPred) << p.Nazev;
        EXPECT_EQ(helios.Tabulka("QTabS3"), nullptr) << p.Nazev;
        if (p.Chyba.empty()) {
            EXPECT_TRUE(chyby.empty()) << p.Nazev << ": " << (chyby.empty() ? "" : chyby[0]);
            EXPECT_NE(helios.Tabulka("QTabS2"), nullptr) << p.Nazev;
            EXPECT_EQ(dbp.SpusteneSkripty, (std::vector<std::string>{"020020201001"})) << p.Nazev;
            EXPECT_EQ(dbp.Zaznam()->Verze, kVerze) << p.Nazev;
            EXPECT_EQ(dbp.Zaznam()->ZmenyOK, 1) << p.Nazev;
            continue;
        }
        EXPECT_EQ(chyby, (std::vector<std::string>{p.Chyba})) << p.Nazev;
        // Only the script with its own COMMIT leaves its table behind, since that change was final
        // before the wrapper's check. The version stays unrecorded even then, so the record is
        // judged separately from the table.
        EXPECT_EQ(helios.Tabulka("QTabS2") != nullptr, p.ZmenaZustane) << p.Nazev;
        EXPECT_TRUE(dbp.SpusteneSkripty.empty()) << p.Nazev;
        EXPECT_EQ(dbp.Zaznam()->Verze, "020020200601") << p.Nazev;
        EXPECT_EQ(dbp.Zaznam()->ZmenyOK, 0) << p.Nazev;
        const auto e = h2->ExecTexts();
        EXPECT_EQ(e.back(), plgSkriptObnovySpojeni(p.XactAbortPred)) << p.Nazev;
    }
}

// A new table's trigger that fails as its own batch leaves the table's
// transaction open; the failed run rolls it back, so the table is not left
// without its trigger, and the next installation creates both.
TEST_F(Pruvodce, ChybaPocatecnihoTriggeruNenechaTabulku) {
    const std::string trigger = "CREATE TRIGGER dbo.et_QTabPlanPracConfig ON dbo.QTabPlanPracConfig FOR INSERT AS\r\n"
                                "SET NOCOUNT ON";
    d.Tabulka(tPlanPracConfig)->AfterCreateTable = trigger;
    Aktivuj();
    // As a compile error would: the batch does not run, the transaction stays.
    h->OnExec([&](const std::string& s) { return s == trigger; },
              [](const std::string&) { throw Error("Incorrect syntax near 'NOCOUNT'."); });
    Spust(-3);
    EXPECT_EQ(h->Errors, (std::vector<std::string>{"Incorrect syntax near 'NOCOUNT'."}));
    EXPECT_EQ(db.Katalog.Databaze("Helios").Tabulka("QTabPlanPracConfig"), nullptr);
    EXPECT_NE(db.Katalog.Databaze("Helios").Tabulka("QTabObdobiPlanu"), nullptr);
    EXPECT_EQ(db.Katalog.PocetTransakci(), 0);
    EXPECT_FALSE(db.Katalog.XactAbort());
    EXPECT_EQ(Exec().back(), plgSkriptObnovySpojeni(false));

    // A new host without the throwing hook, on the same database: the trigger text is still in the
    // active definitions, and this time it must be created together with its table.
    auto h2 = std::make_shared<FakeHelios>();
    db.Pripoj(*h2);
    plgInstalace(h2, true);
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 1);
    EXPECT_NE(db.Katalog.Databaze("Helios").Tabulka("QTabPlanPracConfig"), nullptr);
    EXPECT_NE(db.Katalog.Databaze("Helios").Modul("et_QTabPlanPracConfig"), nullptr);
}

// The empty entry 0 of the change scripts is no script, whatever its PlatiOd.
TEST_F(Pruvodce, PrazdnaPolozkaNulaSeNespusti) {
    d.ZmenoveSkripty = {{.PlatiOd = 0x0000010020050210ULL}};
    Aktivuj();
    Spust(-3);
    db.Zaznam()->Verze = "010020050101";
    h->SqlLog.clear();
    db.Zurnal.clear();
    plgNastavTichouInstalaci(false);
    Spust(-3);
    const auto e = Exec();
    for (const std::string& s : e) {
        EXPECT_FALSE(s.starts_with("/* skript: ")) << s;
        EXPECT_NE(s, ZapisVerze("010020050210", 0));
    }
    EXPECT_EQ(db.Snimky, 1);
    EXPECT_EQ(db.Obnovy, 1);
    for (const ZaznamZurnalu& z : db.Zurnal) EXPECT_NE(z.Cislo, 8) << z.Text;
    EXPECT_EQ(db.Zaznam()->Verze, kVerze);
}

// A conversion to Unicode that fails in another database leaves the host's
// connection in the connected one.
TEST_F(Pruvodce, ChybaPrevoduVJineDatabaziVratiSpojeni) {
    d.Tabulky[1]->Databaze = "Druha";
    d.ZmenoveSkripty = {{}, {0x0000020020200601ULL, "UNICODE"}};
    Aktivuj();
    Spust(-3);
    ASSERT_EQ(db.Zaznam()->ZmenyOK, 1);
    db.Zaznam()->Verze = "020020190101";
    h->SqlLog.clear();
    h->OnConvertTablesToUnicode = [](const std::string&) { throw Error("Převod tabulky selhal."); };
    Spust(-3);
    EXPECT_EQ(h->Errors, (std::vector<std::string>{"Převod tabulky selhal."}));
    EXPECT_EQ(db.Katalog.JmenoAktualni(), "Helios");
    const auto e = Exec();
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(e.end() - 3, e.end()),
              (std::vector<std::string>{"USE [Druha]", "USE [Helios]", plgSkriptObnovySpojeni(false)}));
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 0);
}

// The text disables again those noted triggers that are now enabled. TRUNCATE comes after the loop
// within the same TRY, so if one DISABLE fails, control jumps to CATCH and the list survives for a
// later attempt; moving it ahead of the loop would lose the list.
TEST(PruvodceSkripty, ObnovaTriggeruCelyText) {
    EXPECT_EQ(plgSkriptObnovyTriggeru(),
              "DECLARE @cmd NVARCHAR(MAX)\rDECLARE @ErrMsg NVARCHAR(4000)\rBEGIN TRY\rDECLARE Trig CURSOR LOCAL FAST_FORWARD\r"
              "FOR SELECT N'DISABLE TRIGGER ' + Triger + N' ON ' + Tabulka FROM TabTriggeryZakazane WHERE Triger IN (SELECT "
              "name FROM sys.triggers WHERE is_disabled = 0) --Zakazame jen triggery, ktere puvodne byly zakazane a ted jsou "
              "obnovene\rOPEN TRIG\rWHILE 1 = 1\rBEGIN\rFETCH Trig INTO @cmd\rIF @@FETCH_STATUS <> 0 BREAK\rEXEC(@cmd)\rEND\r"
              "CLOSE Trig\rDEALLOCATE Trig\rTRUNCATE TABLE TabTriggeryZakazane  --Kdyz vsechno dobre dopadne, tak promazeme "
              "tabulku\rEND TRY\rBEGIN CATCH\rSET @ErrMsg = N'Chyba prikazu: \"' + @cmd + N'\", Cislo: ' + CONVERT(NVARCHAR(10), "
              "ERROR_NUMBER()) + ', Hlaska: ' + ERROR_MESSAGE()\rRAISERROR(@ErrMsg, 16, 1)\rEND CATCH");
}

// ---------------------------------------------------------------- faults at every host call

TEST_F(Pruvodce, ChybaVKazdemVolaniHostitele) {
    std::string cisty;
    {
        auto h0 = std::make_shared<FakeHelios>();
        InstalaceDB db0;
        db0.Pripoj(*h0);
        plgInstalace(h0, true);
        ASSERT_EQ(db0.Zaznam()->ZmenyOK, 1);
        cisty = db0.Katalog.Snimek();
    }
    int pokryto = 0;
    // One run per call, until the installation makes fewer calls than the
    // failing one's number. The fake numbers cursor calls too; they cannot fail.
    for (int n = 1;; ++n) {
        auto hn = std::make_shared<FakeHelios>();
        InstalaceDB dbn;
        dbn.Pripoj(*hn);
        std::vector<std::string> chyby;
        ui::Application().OnException = [&](const std::exception& ex) { chyby.push_back(ex.what()); };
        hn->FailCall(n, "Vadne spojeni");
        try {
            plgInstalace(hn, true);
        } catch (const std::exception& ex) {
            chyby.push_back(ex.what());
        }
        ui::Application().OnException = nullptr;
        // Fewer calls than n means that the failure never came about, so the run was complete and
        // must be free of errors. This is the way out of the loop, and it keeps the test
        // independent of the number of calls an installation makes.
        if (hn->Calls.size() < static_cast<size_t>(n)) {
            EXPECT_TRUE(chyby.empty());
            break;
        }
        if (hn->Calls[static_cast<size_t>(n) - 1].starts_with("IHeQuery.")) continue;
        ++pokryto;
        const std::string kde = "call " + std::to_string(n) + " " + hn->Calls[static_cast<size_t>(n) - 1] + " after " +
                                (hn->SqlLog.empty() ? "" : hn->SqlLog.back().Text.substr(0, 160));
        // The error reached the user, and nothing else went wrong (a window
        // left waiting would show as a form without a scripted user).
        EXPECT_EQ(chyby, (std::vector<std::string>{"Vadne spojeni"})) << kde;
        // The record says not completed (or is still missing, as before the
        // run), unless the failure came after it was written complete.
        const auto e = hn->ExecTexts();
        const bool zapsanoHotovo = std::find(e.begin(), e.end(), ZapisVerze(kVerze, 1)) != e.end();
        // If the failure comes before the first write there is no record yet, so its absence is
        // accepted as long as the completed version was not written either.
        if (dbn.Zaznam()) EXPECT_EQ(dbn.Zaznam()->ZmenyOK, zapsanoHotovo ? 1 : 0) << kde;
        else EXPECT_FALSE(zapsanoHotovo) << kde;
        // A following clean installation completes with a clean installation's
        // catalogue, initial rows included.
        auto hc = std::make_shared<FakeHelios>();
        dbn.Pripoj(*hc);
        plgInstalace(hc, true);
        EXPECT_EQ(dbn.Zaznam()->ZmenyOK, 1) << kde;
        EXPECT_EQ(dbn.Katalog.Snimek(), cisty) << kde;
    }
    // A lower bound, so that a loop which ended after a few calls does not pass as full coverage.
    EXPECT_GT(pokryto, 50);
    std::printf("fault injection: %d host calls failed one at a time\n", pokryto);
}

}  // namespace
}  // namespace plg::test

namespace plg::test {
namespace {

// ---------------------------------------------------------------- automatic import

// Sets the configuration's base names (and the names derived from them) for one test.
struct KonfigAutoImportu : TPluginKonfigBase {
    using S = std::string TPluginKonfigBase::*;
    static void Nastav(const std::string& formulare, const std::string& filtry, const std::string& opisy) {
        TPluginKonfigBase& k = PluginKonfig();
        // From QForm come QForm.HFMX and, with a number, QForm%.2d.HFMX, which for 4 gives
        // QForm04.HFMX. Filters and descriptions also have an N variant; forms do not. An empty
        // base still yields ".HFMX" here, so it is the empty base name, not the derived one, that
        // has to switch the import off.
        const std::vector<std::pair<S, std::string>> hodnoty = {
            {&KonfigAutoImportu::FPluginAutoImp_FileName_Formulare, formulare},
            {&KonfigAutoImportu::FPluginAutoImp_FileName_Filtry, filtry},
            {&KonfigAutoImportu::FPluginAutoImp_FileName_Opisy, opisy},
            {&KonfigAutoImportu::FAutoImp_Formulare_Cesky, formulare + ".HFMX"},
            {&KonfigAutoImportu::FAutoImp_Formulare_Jazyk, formulare + "%.2d.HFMX"},
            {&KonfigAutoImportu::FAutoImp_Filtry_Cesky, filtry + ".HFLX"},
            {&KonfigAutoImportu::FAutoImp_Filtry_Jazyk, filtry + "%.2d.HFLX"},
            {&KonfigAutoImportu::FAutoImp_FiltryN_Cesky, filtry + "N.HFLX"},
            {&KonfigAutoImportu::FAutoImp_FiltryN_Jazyk, filtry + "N%.2d.HFLX"},
            {&KonfigAutoImportu::FAutoImp_Opisy_Cesky, opisy + ".HDOX"},
            {&KonfigAutoImportu::FAutoImp_Opisy_Jazyk, opisy + "%.2d.HDOX"},
            {&KonfigAutoImportu::FAutoImp_OpisyN_Cesky, opisy + "N.HDOX"},
            {&KonfigAutoImportu::FAutoImp_OpisyN_Jazyk, opisy + "N%.2d.HDOX"},
        };
        for (const auto& [clen, hodnota] : hodnoty) k.*clen = hodnota;
    }
};

const std::string kSystem = "C:\\Helios\\Plugins\\SYSTEM\\";

struct AutoImport : ::testing::Test {
    ServicesFixture env;
    ProcessStateFixture stav;
    HeadlessFixture obrazovka;
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    InstalaceDB db;

    // The import keeps its dates in the plug-in's record, so one marked complete is inserted
    // directly and no installation has to run first.
    void SetUp() override {
        db.Pripoj(*h);
        db.TabPluginInfo.push_back({.NazevSys = "PlugVorlenPlanPrace", .Verze = kVerze, .ZmenyOK = 1});
        KonfigAutoImportu::Nastav("QForm", "QFil", "QOpis");
    }
    void TearDown() override { KonfigAutoImportu::Nastav("", "", ""); }
    // The time is in days, with the time of day as the fraction: 44000.75 is 18:00 on day 44000.
    // The import stores whole days, so the fractions in these tests check that it is cut off.
    void Soubor(const std::string& jmeno, TDateTime cas) {
        env.fake.Files[kSystem + jmeno] = "x";
        env.fake.FileTimes[kSystem + jmeno] = cas;
    }
    std::vector<std::string> DotazyNaData() const {
        std::vector<std::string> v;
        for (const auto& s : h->OpenTexts())
            if (s.starts_with("SELECT DatumDistrib")) v.push_back(s);
        return v;
    }
};

// The file is there on purpose: without configured base names the import must stop before it asks
// the database anything.
TEST_F(AutoImport, BezZakladnichJmenZadnyDotazAniOkno) {
    KonfigAutoImportu::Nastav("", "", "");
    Soubor("QForm.HFMX", 44000.5);
    plgAutomatickyImport(*h, nullptr, 0);
    EXPECT_TRUE(h->SqlLog.empty());
    EXPECT_TRUE(obrazovka.backend.ShownForms.empty());
}

TEST_F(AutoImport, NovySouborSeNabidneAImportujeSDatem) {
    Soubor("QForm.HFMX", 44000.75);
    obrazovka.backend.WhenShown("frmPlgAutoImport", [](ui::TCustomForm& f) {
        Driver u(f);
        EXPECT_EQ(f.Caption(), "Import - plugin Tarvelo");
        EXPECT_EQ(f.ClientWidth(), 410);
        EXPECT_EQ(f.ClientHeight(), 295);
        EXPECT_EQ(u.Prop("chbTiskForm", "Checked"), "True");
        EXPECT_EQ(u.Prop("chbTiskForm", "Caption"), "Definované formuláře");
        EXPECT_EQ(u.Prop("chbTiskForm", "Hint"), kSystem + "QForm.HFMX");
        EXPECT_EQ(u.Prop("chbFiltry", "Enabled"), "False");
        EXPECT_EQ(u.Prop("lbInfo", "Caption"),
                  "Byly nalezeny nové soubory pro import.\r\rPokud neprovedete import v tuto chvíli, máte možnost ho "
                  "provést později ručně - soubory jsou umístěny v podadresáři SYSTEM v cestě, kde se nachází plugin Tarvelo.");
        u.Click("bOK");
    });
    h->OnImportDistributionFile = [](int, const std::string&) { return true; };
    plgAutomatickyImport(*h, nullptr, 0);
    EXPECT_EQ(h->ImportedFiles, (std::vector<std::pair<int, std::string>>{{1, kSystem + "QForm.HFMX"}}));
    ASSERT_TRUE(db.Zaznam()->DatumDistribTiskForm.has_value());
    EXPECT_EQ(*db.Zaznam()->DatumDistribTiskForm, 44000.0);
    EXPECT_EQ(h->ExecTexts().back(),
              "UPDATE TabPluginInfo SET DatumDistribTiskForm='" + FormatDateTime("yyyymmdd", 44000.0) +
                  "' WHERE NazevSys=N'PlugVorlenPlanPrace'");
    EXPECT_EQ(DotazyNaData().front(), "SELECT DatumDistribTiskForm FROM TabPluginInfo WHERE NazevSys=N'PlugVorlenPlanPrace'");

    // The same day, even changed later that day, is not offered again.
    Soubor("QForm.HFMX", 44000.95);
    plgAutomatickyImport(*h, nullptr, 0);
    EXPECT_EQ(obrazovka.backend.ShownForms.size(), 1u);
}

// Each case cancels the form, which stores no date, so the same file is offered again for the next
// case. The default font belongs to the application object, not to this fixture, and is therefore
// saved first and put back at the end.
TEST_F(AutoImport, PismoJakoPruvodceNahradaPismaHostitele) {
    Soubor("QForm.HFMX", 44000.5);
    const TplgPismo puvodni = Aplikace().DefaultFont;
    for (const PripadPisma& p : kPripadyPisma) {
        env.fake.Fonts = p.Fonty;
        Aplikace().DefaultFont.Name = p.Hostitel;
        std::vector<std::string> pisma;
        obrazovka.backend.WhenShown("frmPlgAutoImport", [&](ui::TCustomForm& f) {
            auto& w = dynamic_cast<TfrmPlgAutoImport&>(f);
            for (ui::TControl* c : std::initializer_list<ui::TControl*>{w.lbInfo, w.chbTiskForm, w.chbFiltry, w.chbOpisy,
                                                                        w.bOK, w.bStorno})
                pisma.push_back(c->Font().Name);
            Driver(f).Click("bStorno");
        });
        plgAutomatickyImport(*h, nullptr, 0);
        EXPECT_EQ(pisma, std::vector<std::string>(6, p.Cekane)) << p.Nazev;
    }
    Aplikace().DefaultFont = puvodni;
}

// Clearing the box and confirming is a decision against the file: nothing is imported, but the
// refusal is journalled under number 55 and the date is stored, so the file is not offered again.
TEST_F(AutoImport, OdmitnutiZapiseZurnalIDatum) {
    Soubor("QOpis.HDOX", 44001.2);
    obrazovka.backend.WhenShown("frmPlgAutoImport", [](ui::TCustomForm& f) {
        Driver u(f);
        u.Click("chbOpisy");
        u.Click("bOK");
    });
    plgAutomatickyImport(*h, nullptr, 0);
    EXPECT_TRUE(h->ImportedFiles.empty());
    EXPECT_EQ(db.Zurnal, (std::vector<ZaznamZurnalu>{{1, 55, "PlugVorlenPlanPrace - Definované opisy"}}));
    EXPECT_EQ(db.Zaznam()->DatumDistribOpisu, std::optional<TDateTime>(44001.0));
    plgAutomatickyImport(*h, nullptr, 0);  // not offered at the next installation
    EXPECT_EQ(obrazovka.backend.ShownForms.size(), 1u);
}

// Unlike a cleared box, cancelling decides nothing: no date and no journal entry, so the file
// still counts as new.
TEST_F(AutoImport, StornoNicNezapise) {
    Soubor("QForm.HFMX", 44000.5);
    obrazovka.backend.WhenShown("frmPlgAutoImport", [](ui::TCustomForm& f) { Driver(f).Click("bStorno"); });
    plgAutomatickyImport(*h, nullptr, 0);
    EXPECT_TRUE(h->ImportedFiles.empty());
    EXPECT_FALSE(db.Zaznam()->DatumDistribTiskForm.has_value());
    EXPECT_TRUE(db.Zurnal.empty());
}

// The date is stored only when the host reports that it imported the file. ImportedFiles counts
// the attempt even though the answer was false, so the size of 1 shows that the import was tried.
TEST_F(AutoImport, HostNeimportovalNicSeNezapise) {
    Soubor("QForm.HFMX", 44000.5);
    obrazovka.backend.WhenShown("frmPlgAutoImport", [](ui::TCustomForm& f) { Driver(f).Click("bOK"); });
    h->OnImportDistributionFile = [](int, const std::string&) { return false; };
    plgAutomatickyImport(*h, nullptr, 0);
    EXPECT_EQ(h->ImportedFiles.size(), 1u);
    EXPECT_FALSE(db.Zaznam()->DatumDistribTiskForm.has_value());
}

// Nobody answers in a silent installation: every newer file is imported
// without the form, and the wizard finishes its run.
TEST_F(AutoImport, TichaInstalaceImportujeBezOkna) {
    Soubor("QForm.HFMX", 44000.5);
    Soubor("QOpisN.HDOX", 44003.5);
    h->OnImportDistributionFile = [](int, const std::string&) { return true; };
    plgNastavTichouInstalaci(true);
    plgAutomatickyImport(*h, nullptr, 0);
    EXPECT_TRUE(obrazovka.backend.ShownForms.empty());
    EXPECT_EQ(h->ImportedFiles, (std::vector<std::pair<int, std::string>>{{1, kSystem + "QForm.HFMX"},
                                                                          {2, kSystem + "QOpisN.HDOX"}}));
    // Each kind has its own date column, so importing two kinds in one run must fill both, each
    // with the day of its own file. No journal entry appears, since nothing was declined.
    EXPECT_EQ(db.Zaznam()->DatumDistribTiskForm, std::optional<TDateTime>(44000.0));
    EXPECT_EQ(db.Zaznam()->DatumDistribOpisu, std::optional<TDateTime>(44003.0));
    EXPECT_TRUE(db.Zurnal.empty());
}

TEST_F(Pruvodce, TichaInstalaceSeSouboremKImportuDobehne) {
    KonfigAutoImportu::Nastav("QForm", "", "");
    // This test uses the wizard's fixture, which does not reset the import names as AutoImport
    // does, so the reset is arranged here and also happens if the test is left early.
    ScopeExit zpet([] { KonfigAutoImportu::Nastav("", "", ""); });
    env.fake.Files[kSystem + "QForm.HFMX"] = "x";
    env.fake.FileTimes[kSystem + "QForm.HFMX"] = 44000.5;
    h->OnImportDistributionFile = [](int, const std::string&) { return true; };
    Spust(-3);
    EXPECT_TRUE(h->Errors.empty());
    for (const std::string& f : obrazovka.backend.ShownForms) EXPECT_NE(f, "frmPlgAutoImport");
    EXPECT_EQ(h->ImportedFiles, (std::vector<std::pair<int, std::string>>{{1, kSystem + "QForm.HFMX"}}));
    EXPECT_TRUE(db.RestartPlease);
    EXPECT_EQ(db.Zaznam()->ZmenyOK, 1);
}

// Legislation 1 is turned into language number 4, and %.2d makes that 04, so QForm04.HFMX is taken
// although the plain file is just as new. For legislation 2 no matching file exists, and the
// search falls back to QForm.HFMX.
TEST_F(AutoImport, LegislativaJednaBereSoubor04) {
    Soubor("QForm.HFMX", 44000.5);
    Soubor("QForm04.HFMX", 44000.5);
    obrazovka.backend.WhenShown("frmPlgAutoImport", [](ui::TCustomForm& f) { Driver(f).Click("bOK"); });
    h->OnImportDistributionFile = [](int, const std::string&) { return true; };
    plgAutomatickyImport(*h, nullptr, 1);
    EXPECT_EQ(h->ImportedFiles, (std::vector<std::pair<int, std::string>>{{1, kSystem + "QForm04.HFMX"}}));
    // Without the language file the Czech one.
    EXPECT_EQ(plgSouborAutoImportu(0, 2), std::optional<std::string>(kSystem + "QForm.HFMX"));
}

// Both files share one date column. The first call takes QFil and stores day 44000; QFilN at 44002
// is still newer and comes with the second call, after which nothing is left. The order matters:
// had QFilN come first, the stored 44002 would have hidden QFil.
TEST_F(AutoImport, JedenSouborNabidkyZaInstalaci) {
    Soubor("QFil.HFLX", 44000.5);
    Soubor("QFilN.HFLX", 44002.5);
    for (int i = 0; i < 2; ++i)
        obrazovka.backend.WhenShown("frmPlgAutoImport", [](ui::TCustomForm& f) { Driver(f).Click("bOK"); });
    h->OnImportDistributionFile = [](int, const std::string&) { return true; };
    plgAutomatickyImport(*h, nullptr, 0);
    plgAutomatickyImport(*h, nullptr, 0);
    plgAutomatickyImport(*h, nullptr, 0);  // nothing newer any more
    EXPECT_EQ(h->ImportedFiles, (std::vector<std::pair<int, std::string>>{{2, kSystem + "QFil.HFLX"},
                                                                          {2, kSystem + "QFilN.HFLX"}}));
    EXPECT_EQ(db.Zaznam()->DatumDistribFiltru, std::optional<TDateTime>(44002.0));
    EXPECT_EQ(obrazovka.backend.ShownForms.size(), 2u);
}

}  // namespace
}  // namespace plg::test
