// The translation dialog and the portal client against a portal of our own
// on loopback (tests/support/preklady_portal.py), through the real HTTP,
// XML and base64 of the Linux build.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/plgError.h"
#include "platform/plgService.h"
#include "platform/posix/plgPosixNet.h"
#include "run/plgObjekt.h"
#include "run/plgVstupy.h"
#include "tests/support/Base64Contract.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ProcessState.h"
#include "tests/support/RunTexty.h"
#include "tests/support/TestPortal.h"
#include "translations/plgTajne.h"
#include "translations/plgPreklady.h"
#include "translations/wsTranslationPortal.h"

namespace {

using plg::test::Driver;
using plg::test::FakeHelios;
using plg::test::FakeTable;
using plg::test::TestPortal;
using namespace plg::ui;
namespace platform = plg::platform;

// Goes into both the portal's scenario and the client's settings, which have to agree. The closing
// slash matters: the SOAP action is this text followed directly by the operation's name.
const std::string kNamespace = "http://preklady.test/ws/";
// Contains an accented letter, so a login succeeds only if the password arrives in the right
// encoding.
const std::string kHeslo = "Tajné-Heslo42";
// A folder of the fake file system, made known in SetUp; nothing is written to the real disk
// there.
const std::string kSlozka = "/data/jazyky";

// Counts what goes out, so that a refusal can show that nothing did.
class CountingHttp : public platform::Http {
public:
    // Keeps a reference and does not own the real service, which must therefore live longer than
    // this object.
    explicit CountingHttp(platform::Http& real) : real_(real) {}
    int Sessions = 0;
    std::unique_ptr<platform::HttpSession> OpenSession(const std::string& userAgent) override {
        // Counted before the call is passed on, so even an attempt that fails is seen. Tests of
        // refusals expect 0 here, which says more than an empty portal log: not even a session was
        // opened.
        ++Sessions;
        return real_.OpenSession(userAgent);
    }

private:
    platform::Http& real_;
};

// The portal's script in JSON. The extra text is put right before the closing brace, so it has to
// begin with a comma. The two files are 6 and 9 bytes long, the sizes shown later in the memo. The
// commit counters all differ, so two of them swapped would show up in the result lines.
std::string Scenar(const std::string& extra = "") {
    return R"({"namespace": ")" + kNamespace + R"(", "password": ")" + kHeslo + R"(",
        "languages": [{"ID": 2, "SysName": "EN", "PubName": "English", "file_hex": "504b0304ff00"},
                      {"ID": 3, "SysName": "DE", "PubName": "Deutsch", "file_hex": "504b03040102030405"}],
        "old_texts": ["5000900", "5000901"],
        "commit": {"New": 2, "Changed": 1, "Activated": 0, "Deactivated": 7, "InfosChanged": 3,
                   "AuthorsChanged": 4, "CategoriesChanged": 5})" +
           extra + "}";
}

// The name under which the client is expected to store a language's file, with the portal's ID in
// it: 2 gives the one ending in Lng2.zip.
std::string Soubor(int id) { return kSlozka + "/PlugVorlenPlanPraceLng" + std::to_string(id) + ".zip"; }

// Runs the dialog against the real HTTP, XML and base64 code, with settings, folder dialog, files
// and host replaced by fakes. The order of the members matters: the scoped services come after the
// objects they register, so on destruction they are withdrawn first.
class Preklady : public ::testing::Test {
protected:
    plg::test::ServicesFixture env;
    plg::test::ProcessStateFixture state;
    plg::test::HeadlessFixture headless;
    platform::PosixHttp realHttp;
    // Wraps realHttp and so has to be declared after it.
    CountingHttp http{realHttp};
    platform::PosixXml xml;
    platform::PosixBase64 base64;
    plg::test::FakeSettings settings;
    plg::test::FakeFolderDialog folderDialog;
    platform::ScopedService<platform::Http> useHttp{http};
    platform::ScopedService<platform::Xml> useXml{xml};
    platform::ScopedService<platform::Base64> useBase64{base64};
    platform::ScopedService<platform::Settings> useSettings{settings};
    platform::ScopedService<platform::FolderDialog> useFolderDialog{folderDialog};
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    // Stays null until a test calls Portal; the tests about a missing or refused address do
    // without it.
    std::unique_ptr<TestPortal> portal;

    void SetUp() override {
        h->OnQuery(plg::test::kLegislativaSQL, FakeTable::Scalar(0));
        h->BrowseNumber = 871;
        // Makes the folder exist for the dialog's check. Without it each fetch would end with the
        // message that the folder does not exist.
        env.fake.Directories.insert(kSlozka);
    }

    // Starts a portal and points the settings at it. Calling it again replaces the portal, and
    // with it the log, so a loop that calls it per case sees the requests of that case alone.
    void Portal(const std::string& scenar = Scenar()) {
        portal = std::make_unique<TestPortal>(scenar);
        settings.Values[{"PlugVorlenPlanPrace\\Preklady", "Adresa"}] = portal->Address();
        settings.Values[{"PlugVorlenPlanPrace\\Preklady", "Namespace"}] = kNamespace;
    }

    // The host's plug-in browse asks for translations; the user does `script`.
    void Spust(int kod, std::function<void(Driver&)> script) {
        // Selects the action: -6 opens the dialog for fetching language files, -5 the one for
        // sending texts, which has no folder.
        h->ExtKomID = kod;
        bool shown = false;
        // Registered before the run, because PluginRun returns only after the dialog has closed.
        // The script runs inside that call and has to close the dialog itself, which is why the
        // scripts end with bStorno.
        headless.backend.WhenShown("frmPreklady", [&](TCustomForm& form) {
            shown = true;
            Driver user(form);
            script(user);
        });
        plg::PluginRun(h);
        // Without this check a dialog that did not open would skip the whole script, and the test
        // would pass with nothing tested.
        EXPECT_TRUE(shown) << "the translation dialog did not open";
    }

    // Typing goes to the control with the focus and adds to what is there; a test that enters a
    // second password selects the old one first.
    static void Heslo(Driver& user, const std::string& heslo) {
        user.Focus(user.Get<TEdit>("EditHeslo"));
        user.Type(heslo);
    }
    static void Slozka(Driver& user, const std::string& slozka) {
        user.Focus(user.Get<TComboEdit>("ceCesta"));
        user.Type(slozka);
    }
    static std::string Memo(Driver& user) { return user.Get<TMemo>("MemoVysledek").Text(); }
    static bool OKVisible(Driver& user) { return user.Get<TButton>("bOK").Visible(); }
    static std::string Storno(Driver& user) { return user.Get<TButton>("bStorno").Caption(); }

    // Gives an empty list when no portal was started, so the same check serves both kinds of test.
    std::vector<std::string> Log() const { return portal ? portal->Log() : std::vector<std::string>{}; }
};

// Goes through the dialog without pressing OK, and finally makes sure that opening, typing and
// closing did not contact the portal.
TEST_F(Preklady, TheDialogShowsItsControlsMasksThePasswordAndPicksTheFolder) {
    Portal();
    Spust(-6, [&](Driver& user) {
        auto& form = user.Form();
        EXPECT_EQ(form.Caption(), "PlugVorlenPlanPrace");
        EXPECT_EQ(user.Get<TLabel>("lbHeslo").Caption(), "Heslo:");
        auto& heslo = user.Get<TEdit>("EditHeslo");
        EXPECT_EQ(heslo.Text(), "");
        EXPECT_EQ(heslo.PasswordChar(), U'*');
        auto& zobrazit = user.Get<TCheckBox>("chbZobrazitHeslo");
        EXPECT_EQ(zobrazit.Caption(), "Zobrazit heslo");
        EXPECT_FALSE(zobrazit.Checked());
        EXPECT_TRUE(user.Get<TPanel>("PanelCesta").Visible());
        EXPECT_EQ(user.Get<TLabel>("lbCesta").Caption(), "Adresář pro uložení jazykových DLL:");
        auto& cesta = user.Get<TComboEdit>("ceCesta");
        EXPECT_EQ(cesta.Text(), "");
        EXPECT_EQ(cesta.GlyphKind(), gkEllipsis);
        EXPECT_EQ(user.Get<TLabel>("lbVysledek").Caption(), "Výsledek:");
        auto& memo = user.Get<TMemo>("MemoVysledek");
        EXPECT_TRUE(memo.ReadOnly());
        EXPECT_EQ(memo.ScrollBars(), ssVertical);
        EXPECT_EQ(memo.Text(), "");
        auto& ok = user.Get<TButton>("bOK");
        EXPECT_EQ(ok.Caption(), "OK");
        EXPECT_TRUE(ok.Default());
        auto& storno = user.Get<TButton>("bStorno");
        EXPECT_EQ(storno.Caption(), "Storno");
        EXPECT_TRUE(storno.Cancel());
        EXPECT_EQ(user.FocusedName(), "EditHeslo");
        EXPECT_EQ(user.Get<TPanel>("PanelVysledek").Align(), alClient);
        EXPECT_EQ(user.Get<TPanel>("PanelButtons").Align(), alBottom);

        Heslo(user, kHeslo);
        // Clicked twice, since the mask has to come back and the text must survive both changes.
        user.Click(zobrazit);
        EXPECT_EQ(heslo.PasswordChar(), U'\0') << "checked: the password in clear";
        user.Click(zobrazit);
        EXPECT_EQ(heslo.PasswordChar(), U'*') << "unchecked: masked again";
        EXPECT_EQ(heslo.Text(), kHeslo);

        // The folder dialog starts in what was typed; a cancel leaves the edit alone.
        Slozka(user, "  /data  ");
        // No answer stands for a cancelled folder dialog. The typed spaces must then stay as they
        // are, although the start folder handed to the dialog was trimmed to "/data".
        folderDialog.Answer = std::nullopt;
        user.ClickButtonOf(cesta);
        EXPECT_EQ(cesta.Text(), "  /data  ");
        folderDialog.Answer = "/data/jazyky";
        user.ClickButtonOf(cesta);
        EXPECT_EQ(cesta.Text(), "/data/jazyky");
        ASSERT_EQ(folderDialog.Asked.size(), 2u);
        EXPECT_EQ(folderDialog.Asked[0].Title, "Adresář pro uložení jazykových DLL");
        EXPECT_EQ(folderDialog.Asked[0].StartFolder, "/data");

        // The form object outlives its closing within the script, which allows the edit to be read
        // once more below.
        user.Click(storno);
        EXPECT_EQ(heslo.Text(), "") << "the password goes when the dialog closes";
    });
    EXPECT_TRUE(Log().empty());

    Spust(-5, [&](Driver& user) {
        EXPECT_FALSE(user.Get<TPanel>("PanelCesta").Visible()) << "no folder for sending";
        user.Click("bStorno");
    });
}

// The order of the checks shows in the second case: the password consists of spaces and the folder
// does not exist, yet only the password is reported. Spaces alone count as empty in both fields.
TEST_F(Preklady, ThePasswordIsCheckedFirstThenTheFolderWithTheFocusOnWhatIsMissing) {
    Portal();
    struct Case {
        int kod;
        std::string heslo, slozka;
        std::string chyba, fokus;
    };
    const Case cases[] = {
        {-6, "", "", "Není zadáno heslo!", "EditHeslo"},
        {-6, "   ", "/nikde", "Není zadáno heslo!", "EditHeslo"},
        {-5, "", "", "Není zadáno heslo!", "EditHeslo"},
        {-6, kHeslo, "", "Není zadán adresář pro uložení jazykových DLL!", "ceCesta"},
        {-6, kHeslo, "   ", "Není zadán adresář pro uložení jazykových DLL!", "ceCesta"},
        {-6, kHeslo, "/nikde", "Adresář pro uložení jazykových DLL neexistuje!", "ceCesta"},
    };
    for (const Case& c : cases) {
        // Errors pile up in the host, so they are cleared to let the comparison below demand
        // exactly one message per case.
        h->Errors.clear();
        Spust(c.kod, [&](Driver& user) {
            Heslo(user, c.heslo);
            if (c.kod == -6) Slozka(user, c.slozka);
            // Moves the focus to a neutral control first; otherwise it could already be on the
            // expected one and the check would prove nothing.
            user.Focus(user.Get<TCheckBox>("chbZobrazitHeslo"));
            user.Click("bOK");
            EXPECT_EQ(user.FocusedName(), c.fokus) << c.chyba;
            EXPECT_TRUE(OKVisible(user));
            EXPECT_EQ(Memo(user), "");
            user.Click("bStorno");
        });
        EXPECT_EQ(h->Errors, std::vector<std::string>{c.chyba}) << "'" << c.heslo << "' '" << c.slozka << "'";
    }
    EXPECT_TRUE(Log().empty()) << "nothing reached the portal";
    EXPECT_EQ(http.Sessions, 0);
}

// The plug-in has no messages of its own, as the last line confirms, so there is nothing to send.
// The transfer still counts as finished: OK disappears and Storno turns into Zavřít.
TEST_F(Preklady, SendingThePluginsOwnMessagesAddsOnlyTheNoticeAndConnectsNowhere) {
    Portal();
    Spust(-5, [&](Driver& user) {
        Heslo(user, kHeslo);
        user.Click("bOK");
        EXPECT_EQ(Memo(user), "Plugin neobsahuje žádné hlášky!\r\n");
        EXPECT_FALSE(OKVisible(user));
        EXPECT_EQ(Storno(user), "Zavřít");
        user.Click("bStorno");
    });
    EXPECT_TRUE(h->Errors.empty());
    EXPECT_EQ(http.Sessions, 0);
    EXPECT_TRUE(Log().empty());
    // The precondition of this test. Once the plug-in gets its own messages, the notice above will
    // no longer appear.
    EXPECT_TRUE(plg::plgVlastniHlasky().empty());
}

// Calls the sending function directly with made-up rows, because the dialog would send the
// plug-in's own list, which is empty.
TEST_F(Preklady, OwnRowsArePutCheckedAndCommittedWithTheOldOnesDeleted) {
    Portal();
    // The first row is filled in for every language, the second has Czech only. The log shows that
    // empty translations are left out of the request, and that the \001 marks arrive unchanged.
    const plg::TplgHlaska vlastni[] = {
        {173, "Plán práce", "Plán práce SK", 5000173, "", "poznámka", "Work plan", "Arbeitsplan"},
        {174, "Jen česky \001tučně\001", "", 5000174, "", "", "", ""},
    };
    std::vector<std::string> radky;
    plg::plgOdesliTexty(vlastni, kHeslo, [&](const std::string& r) { radky.push_back(r); });
    // The order is part of the contract: all texts are put, the check then names the old ones,
    // 5000900 and 5000901, and the commit passes those on for deletion. The log-off comes last.
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "Login LoginName=PlugVorlenPlanPrace ApiVer=2 Password=ok",
                         "PutTexts Text ID=5000173 CZ=Plán práce I=poznámka EN=Work plan DE=Arbeitsplan SK=Plán práce SK",
                         "PutTexts Text ID=5000174 CZ=Jen česky \001tučně\001",
                         "PutTexts 2",
                         "CheckTexts",
                         "Commit ResolveByDeleting=5000900,5000901 ResolveByPreserving=",
                         "Logoff",
                     }));
    // One line per counter, in the order of the scenario's commit object; a zero is shown too.
    EXPECT_EQ(radky, (std::vector<std::string>{"New texts: 2", "Changed texts: 1", "Activated texts: 0",
                                               "Deactivated texts: 7", "InfosChanged texts: 3",
                                               "AuthorsChanged texts: 4", "CategoriesChanged texts: 5"}));
}

TEST_F(Preklady, FetchingWritesEachLanguagesFileInOrderAndReplacesAnOldOne) {
    Portal();
    // Longer than the 6 bytes that replace it, so that a write over the beginning without cutting
    // the rest would be noticed.
    env.fake.Files[Soubor(2)] = "an older file, longer than the new one";
    Spust(-6, [&](Driver& user) {
        Heslo(user, kHeslo);
        // Spaces around the folder must not reach the file names; the checks below expect the
        // trimmed path both in the edit and in the memo.
        Slozka(user, "  " + kSlozka + "  ");
        user.Click("bOK");
        EXPECT_EQ(user.Get<TComboEdit>("ceCesta").Text(), kSlozka) << "the folder is trimmed and written back";
        EXPECT_EQ(Memo(user), "English (2)\r\n" + Soubor(2) + " (6 bytes)\r\n\r\nDeutsch (3)\r\n" + Soubor(3) +
                                  " (9 bytes)\r\n\r\n");
        // Two languages with three lines apiece: the name, the file with its size, and an empty
        // line.
        EXPECT_EQ(user.Get<TMemo>("MemoVysledek").Lines().size(), 6u);
        EXPECT_FALSE(OKVisible(user));
        EXPECT_EQ(Storno(user), "Zavřít");
        user.Click("bStorno");
    });
    EXPECT_TRUE(h->Errors.empty()) << h->Errors.front();
    // The length is given explicitly because the content ends with a zero byte, at which a plain C
    // string would stop.
    EXPECT_EQ(env.fake.Files[Soubor(2)], std::string("PK\x03\x04\xff\x00", 6));
    EXPECT_EQ(env.fake.Files[Soubor(3)], std::string("PK\x03\x04\x01\x02\x03\x04\x05", 9));
    EXPECT_EQ(Log(), (std::vector<std::string>{"Login LoginName=PlugVorlenPlanPrace ApiVer=2 Password=ok",
                                               "GetLanguages",
                                               "GetLanguageFile Language=2 Typ=HeliosOrangePluginLangDll",
                                               "GetLanguageFile Language=3 Typ=HeliosOrangePluginLangDll",
                                               "Logoff"}));
}

// An empty list is a successful transfer, not an error: OK disappears, the session is logged off,
// and no file request is made.
TEST_F(Preklady, APortalWithoutLanguagesLeavesTheMemoEmptyAndWritesNothing) {
    Portal(R"({"namespace": ")" + kNamespace + R"(", "password": ")" + kHeslo + R"(", "languages": []})");
    Spust(-6, [&](Driver& user) {
        Heslo(user, kHeslo);
        Slozka(user, kSlozka);
        user.Click("bOK");
        EXPECT_EQ(Memo(user), "");
        EXPECT_FALSE(OKVisible(user));
        user.Click("bStorno");
    });
    EXPECT_TRUE(env.fake.Files.empty());
    EXPECT_EQ(Log(), (std::vector<std::string>{"Login LoginName=PlugVorlenPlanPrace ApiVer=2 Password=ok",
                                               "GetLanguages", "Logoff"}));
}

TEST_F(Preklady, AFaultInTheMiddleLogsOffKeepsWhatWasWrittenAndLeavesTheDialogOpen) {
    // The second file request fails, so the first language is already on disk when the error
    // comes.
    Portal(Scenar(R"(, "fault": {"op": "GetLanguageFile", "nth": 2, "text": "Soubor není k dispozici"})"));
    Spust(-6, [&](Driver& user) {
        Heslo(user, kHeslo);
        Slozka(user, kSlozka);
        user.Click("bOK");
        // The heading of the second language stays in the memo without a file line under it, which
        // tells the user where the transfer ended.
        EXPECT_EQ(Memo(user), "English (2)\r\n" + Soubor(2) + " (6 bytes)\r\n\r\nDeutsch (3)\r\n");
        EXPECT_TRUE(OKVisible(user)) << "a failed transfer can be tried again";
        EXPECT_EQ(Storno(user), "Storno");
        user.Click("bStorno");
    });
    EXPECT_EQ(h->Errors,
              std::vector<std::string>{"Překladový portál ohlásil při volání GetLanguageFile chybu: Soubor není k dispozici"});
    // What was completed before the fault is kept, and no part of the second file is left behind.
    EXPECT_EQ(env.fake.Files.count(Soubor(2)), 1u);
    EXPECT_EQ(env.fake.Files.count(Soubor(3)), 0u);
    // The failed request is in the log too, and the log-off follows it although the transfer ended
    // with an error.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Login LoginName=PlugVorlenPlanPrace ApiVer=2 Password=ok",
                                               "GetLanguages",
                                               "GetLanguageFile Language=2 Typ=HeliosOrangePluginLangDll",
                                               "GetLanguageFile FAULT", "Logoff"}));
}

// Covers three places where an answer can go wrong: the content of a field, the XML as such, and a
// number. The expected files show how far the transfer got. The first case fails on the second
// file, so the first one is there; the others fail earlier and write nothing.
TEST_F(Preklady, AMalformedAnswerEndsTheTransferWithAClearErrorAfterTheLogoff) {
    struct Case {
        std::string malformed;
        std::string chyba;  // the start of the error
        std::vector<std::string> soubory;
    };
    const Case cases[] = {
        {R"({"op": "GetLanguageFile", "nth": 2, "kind": "base64"})",
         "Odpověď překladového portálu je chybná: pole GetLanguageFileResult nemá platný obsah base64", {Soubor(2)}},
        {R"({"op": "GetLanguageFile", "nth": 1, "kind": "xml"})",
         "Odpověď překladového portálu na GetLanguageFile není platné XML: XML: ", {}},
        {R"({"op": "GetLanguages", "kind": "id"})",
         "Odpověď překladového portálu je chybná: pole Language.ID není celé číslo (abc).", {}},
    };
    for (const Case& c : cases) {
        // A new portal for each case, so that its log and its request counter start afresh.
        Portal(Scenar(R"(, "malformed": )" + c.malformed));
        h->Errors.clear();
        env.fake.Files.clear();
        Spust(-6, [&](Driver& user) {
            Heslo(user, kHeslo);
            Slozka(user, kSlozka);
            user.Click("bOK");
            EXPECT_TRUE(OKVisible(user));
            user.Click("bStorno");
        });
        // Fatal, because the next line takes the first error.
        ASSERT_EQ(h->Errors.size(), 1u) << c.malformed;
        // Compares the beginning only, since the parser's own words may follow.
        EXPECT_EQ(h->Errors[0].rfind(c.chyba, 0), 0u) << h->Errors[0];
        std::vector<std::string> soubory;
        for (const auto& [jmeno, obsah] : env.fake.Files) soubory.push_back(jmeno);
        EXPECT_EQ(soubory, c.soubory) << c.malformed;
        const auto log = Log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "Logoff") << c.malformed;
    }

    // A commit answered with something that is not SOAP at all.
    Portal(Scenar(R"(, "malformed": {"op": "Commit", "kind": "xml"})"));
    // Sending is tried without the dialog here, with one made-up row.
    const plg::TplgHlaska vlastni[] = {{173, "Plán", "", 5000173, "", "", "", ""}};
    std::vector<std::string> radky;
    try {
        plg::plgOdesliTexty(vlastni, kHeslo, [&](const std::string& r) { radky.push_back(r); });
        // Reached only if no error was thrown. Without it, a commit wrongly taken for a success
        // would slip through.
        ADD_FAILURE() << "a commit without a result passed";
    } catch (const plg::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Odpověď překladového portálu je chybná: odpověď na Commit není obálka SOAP 1.2.");
    }
    // No counters may be reported when the commit's answer could not be read.
    EXPECT_TRUE(radky.empty());
    EXPECT_EQ(Log().back(), "Logoff");
}

TEST_F(Preklady, APlainHttpAddressOutsideTheMachineIsRefusedBeforeAnythingIsSent) {
    // Set by hand instead of through Portal, as no server is needed: the address has to be refused
    // before a connection is opened.
    settings.Values[{"PlugVorlenPlanPrace\\Preklady", "Adresa"}] = "http://preklady.example.com";
    settings.Values[{"PlugVorlenPlanPrace\\Preklady", "Namespace"}] = kNamespace;
    Spust(-6, [&](Driver& user) {
        Heslo(user, kHeslo);
        Slozka(user, kSlozka);
        user.Click("bOK");
        EXPECT_TRUE(OKVisible(user));
        user.Click("bStorno");
    });
    // The message quotes the full address, so it also shows the service path that the client adds
    // to the configured one.
    EXPECT_EQ(h->Errors, std::vector<std::string>{
                             "Překladový portál \"http://preklady.example.com/preklady/wsTranslationPortal.asmx\" není "
                             "zabezpečen (HTTPS): heslo se nezabezpečeným spojením neposílá. Nastavte adresu začínající "
                             "https://."});
    EXPECT_EQ(http.Sessions, 0) << "no connection was even opened";

    // smi says whether the address may be used; the function under test answers with an empty text
    // for yes.
    struct Case {
        const char* url;
        bool smi;
    };
    const Case cases[] = {
        {"https://preklady.example.com/preklady/wsTranslationPortal.asmx", true},
        {"HTTPS://preklady.example.com:8443/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.1.2.3/x", true},
        {"http://localhost:1/x", true},
        {"http://[::1]:8080/x", true},
        {"http://127.0.0.1.example.com/x", false},
        {"http://user@127.0.0.1/x", false},
        {"http://127.0.0.1@example.com/x", false},
        {"http://10.0.0.1/x", false},
        {"http://128.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"preklady.example.com/x", false},
        {"https:// example.com/x", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(plg::ws::plgChybaAdresyPortalu(c.url).empty(), c.smi) << c.url;
}

TEST_F(Preklady, APortalWhoseCertificateIsNotTrustedGetsNoPassword) {
    // The portal speaks TLS with a certificate that the client has no reason to trust.
    Portal(Scenar(R"(, "tls": true)"));
    // Makes sure the portal really runs over HTTPS; a plain one would make the rest of the test
    // meaningless.
    ASSERT_EQ(portal->Address().rfind("https://127.0.0.1:", 0), 0u);
    Spust(-6, [&](Driver& user) {
        Heslo(user, kHeslo);
        Slozka(user, kSlozka);
        user.Click("bOK");
        EXPECT_TRUE(OKVisible(user));
        user.Click("bStorno");
    });
    ASSERT_EQ(h->Errors.size(), 1u);
    const std::string& chyba = h->Errors[0];
    EXPECT_EQ(chyba.rfind("Spojení s překladovým portálem selhalo (Login): HTTP: ", 0), 0u) << chyba;
    // The reason has to be the certificate; a refused connection would also start with the text
    // checked above.
    EXPECT_NE(chyba.find("certificate"), std::string::npos) << chyba;
    EXPECT_TRUE(Log().empty()) << "the handshake failed before any request reached the portal";
    EXPECT_TRUE(env.fake.Files.empty());
}

// Leaves out Portal, so the settings hold no address. The password and the folder are valid, which
// lets the dialog's own checks pass.
TEST_F(Preklady, ANotSetAddressIsAClearError) {
    Spust(-6, [&](Driver& user) {
        Heslo(user, kHeslo);
        Slozka(user, kSlozka);
        user.Click("bOK");
        user.Click("bStorno");
    });
    EXPECT_EQ(h->Errors, std::vector<std::string>{"Adresa překladového portálu není nastavena."});
    EXPECT_EQ(http.Sessions, 0);
}

TEST_F(Preklady, ThePasswordAppearsNowhereAfterAFailedAndASuccessfulTransfer) {
    // A portal that quotes the wrong password in its fault.
    Portal(Scenar(R"(, "echo_password": true)"));
    // Contains the right password, so a leak of the wrong one would also be found by the search
    // for the right one.
    const std::string spatne = "Spatne-" + kHeslo;
    std::vector<std::string> memo;
    std::string hesloPoZavreni = "?";
    Spust(-6, [&](Driver& user) {
        Heslo(user, spatne);
        Slozka(user, kSlozka);
        user.Click("bOK");
        memo.push_back(Memo(user));
        // Shows the password in clear between the two tries, so that the later checks cover that
        // state as well.
        user.Click("chbZobrazitHeslo");
        user.Focus(user.Get<TEdit>("EditHeslo"));
        // Selects the old text so that the typing replaces it; otherwise the second try would send
        // both passwords joined.
        user.Get<TEdit>("EditHeslo").SelectAll();
        user.Type(kHeslo);
        user.Click("bOK");
        memo.push_back(Memo(user));
        user.Click("bStorno");
        // Read after the dialog has closed, when the edit must already be empty.
        hesloPoZavreni = user.Get<TEdit>("EditHeslo").Text();
    });
    ASSERT_EQ(h->Errors.size(), 1u);
    EXPECT_EQ(h->Errors[0], "Překladový portál ohlásil při volání Login chybu: (text portálu obsahoval zadané heslo, "
                            "proto se neukazuje)");
    EXPECT_EQ(env.fake.Files.size(), 2u) << "the second try went through";
    EXPECT_EQ(hesloPoZavreni, "");

    // Gathers what the run left behind: errors, messages, SQL, memo texts, file names and
    // contents, the portal's log and message boxes. An output added to the dialog later should be
    // added here too.
    std::vector<std::string> everything = h->Errors;
    everything.insert(everything.end(), h->Messages.begin(), h->Messages.end());
    for (const auto& s : h->SqlTexts()) everything.push_back(s);
    for (const auto& s : memo) everything.push_back(s);
    for (const auto& [jmeno, obsah] : env.fake.Files) {
        everything.push_back(jmeno);
        everything.push_back(obsah);
    }
    for (const auto& s : Log()) everything.push_back(s);
    for (const auto& box : env.fake.MessageBoxes) everything.push_back(box.Text);
    // Guards against a search through an almost empty list, which would find nothing and pass.
    ASSERT_GT(everything.size(), 10u);
    for (const auto& s : everything) {
        EXPECT_EQ(s.find(kHeslo), std::string::npos) << s;
        EXPECT_EQ(s.find(spatne), std::string::npos) << s;
    }
    // The portal logs its verdict on the password, not the password itself, so its log can be
    // searched along with the rest.
    EXPECT_EQ(Log().front(), "Login LoginName=PlugVorlenPlanPrace ApiVer=2 Password=wrong");
    EXPECT_EQ(Log()[1], "Logoff without a session") << "a failed login is logged off too";
}

// Finds the line beginning with the field and reads the number after it. stod skips the blanks in
// front and stops at the unit, so "VmRSS: 2048 kB" gives 2048 / 1024 = 2 MB. A missing field gives
// -1.
double StatusMB(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024.0;
    return -1;
}

// How far the process's resident memory rose over `work` at its peak, in MB
// (Linux resets the high-water mark to the present size on request).
double PeakRssMB(const std::function<void()>& work) {
    // The temporary stream closes at the end of this statement, so the reset has taken place
    // before the next line measures.
    std::ofstream("/proc/self/clear_refs") << "5";
    // Taken after the reset: memory held before the work is subtracted and does not count towards
    // the peak.
    const double before = StatusMB("VmRSS:");
    work();
    return StatusMB("VmHWM:") - before;
}

// The portal sends answers that are broken, oversized, badly nested or very slow. For each one the
// test asks for the exact error, an untouched old file, limited memory and a log-off.
TEST_F(Preklady, AHostileAnswerEndsTheTransferWithAClearErrorInBoundedMemoryAndKeepsTheOldFile) {
    plg::ws::TplgMezePortalu velke;  // answers allowed large enough to reach the tree's own bounds
    // With the default limits the answer with many elements already stops at 1048576 bytes. The
    // larger allowance lets the same answer through to the parser, where the limit of 10000
    // elements applies, so both bounds get tested.
    velke.MaxOdpovedi = 32 * 1024 * 1024;
    plg::ws::TplgMezePortalu kratke;
    // Shortens the time allowed for a file to one second, which keeps the slow answer from holding
    // up the test and appears in its message as "1 s".
    kratke.LhutaSouboru = std::chrono::milliseconds(1000);
    struct Case {
        const char* kind;
        plg::ws::TplgMezePortalu meze;
        std::string chyba;
    };
    const Case cases[] = {
        {"junk_base64", {},
         "Odpověď překladového portálu je chybná: pole GetLanguageFileResult nemá platný obsah base64 "
         "(UEsDBAAA-this is not base64 at all !!)."},
        {"padding_inside", {},
         "Odpověď překladového portálu je chybná: pole GetLanguageFileResult nemá platný obsah base64 (QQ==QUJD)."},
        {"huge_file", {},
         "Odpověď překladového portálu na GetLanguageFile je delší než 16777216 bajtů; přenos byl ukončen a nic z ní "
         "nebylo použito."},
        {"many_elements", {},
         "Odpověď překladového portálu na GetLanguages je delší než 1048576 bajtů; přenos byl ukončen a nic z ní "
         "nebylo použito."},
        {"many_elements", velke,
         "Odpověď překladového portálu na GetLanguages má příliš mnoho prvků (více než 10000)."},
        {"many_attributes", velke,
         "Odpověď překladového portálu na GetLanguages má prvek s příliš mnoha atributy (více než 32)."},
        {"deep", {}, "Odpověď překladového portálu na GetLanguages je vnořena příliš hluboko (více než 32 úrovní)."},
        {"trickle", kratke, "Překladový portál nedokončil odpověď na GetLanguageFile do 1 s; přenos byl ukončen."},
    };
    Portal();
    const std::string stary = "the old file of language 2";
    for (const Case& c : cases) {
        env.fake.Files.clear();
        env.fake.Files[Soubor(2)] = stary;
        // One portal serves all the cases and its log keeps growing, so its length is noted to
        // tell this case's requests from earlier ones.
        const size_t pred = Log().size();
        // The last part of the address picks the kind of answer the portal gives.
        settings.Values[{"PlugVorlenPlanPrace\\Preklady", "Adresa"}] = portal->Address() + "/hostile/" + c.kind;
        std::string chyba;
        std::vector<std::string> radky;
        const double peak = PeakRssMB([&] {
            try {
                // Called directly, without the dialog, because the limits can be passed in this
                // way.
                plg::plgStahniJazykoveSoubory(kSlozka, kHeslo, [&](const std::string& r) { radky.push_back(r); },
                                              c.meze);
            } catch (const plg::Error& e) {
                chyba = e.what();
            }
        });
        std::printf("[ peak RSS ] %-16s +%6.1f MB\n", c.kind, peak);
        EXPECT_EQ(chyba, c.chyba) << c.kind;
        // Compares the whole file system: the old file keeps its content, and no partial or
        // temporary file stays beside it.
        EXPECT_EQ(env.fake.Files, (std::map<std::string, std::string>{{Soubor(2), stary}})) << c.kind;
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer holds freed memory in quarantine
        EXPECT_LT(peak, 150.0) << c.kind;
#endif
        const auto log = Log();
        // Without new entries the closing "Logoff" checked below could be the one left by the
        // previous case.
        ASSERT_GT(log.size(), pred) << c.kind;
        EXPECT_EQ(log.back(), "Logoff") << c.kind << ": logged off after the answer was refused";
    }
}

TEST_F(Preklady, ThePortalsNamesGoIntoTheMemoWithoutControlCharacters) {
    Portal();
    // The portal returns a language name made to look like a further line of the memo, with a file
    // and a size of its own.
    settings.Values[{"PlugVorlenPlanPrace\\Preklady", "Adresa"}] = portal->Address() + "/hostile/forged_name";
    std::vector<std::string> radky;
    plg::plgStahniJazykoveSoubory(kSlozka, kHeslo, [&](const std::string& r) { radky.push_back(r); });
    // The name stays on one line because its line breaks have become spaces. The three lines are
    // the heading, the file and the empty one.
    EXPECT_EQ(radky, (std::vector<std::string>{"English (2)  C:\\Windows\\evil.zip (99 bytes) (2)",
                                               Soubor(2) + " (6 bytes)", ""}));
    struct Case {
        std::string text, shown;
    };
    // Control characters, line separators and direction marks turn into one space apiece, an
    // invalid byte into U+FFFD, and accented letters stay.
    const Case cases[] = {
        {"a\rb\nc\td", "a b c d"},
        {"tu\001čné\001", "tu čné "},
        {"x\xe2\x80\xa8y\xe2\x80\xaez\xc2\x85", "x y z "},  // line separator, right-to-left override, NEL
        {"bad \xff utf-8", "bad \xef\xbf\xbd utf-8"},
        {"Čeština zůstává", "Čeština zůstává"},
    };
    for (const Case& c : cases) EXPECT_EQ(plg::ws::TextPortalu(c.text), c.shown) << c.text;
    // The second argument is the password. If the portal's text contains it, even as the single
    // letter "e", the whole text is replaced and not just the matching part.
    EXPECT_EQ(plg::ws::TextPortalu("Neplatné heslo e", "e"), "(text portálu obsahoval zadané heslo, proto se neukazuje)");
    EXPECT_EQ(plg::ws::TextPortalu("Neplatné heslo", "HTTP"), "Neplatné heslo") << "our own words are never masked";
}

TEST_F(Preklady, APasswordOrNamespaceThatCannotGoIntoARequestIsRefusedBeforeAnythingIsSent) {
    Portal();
    struct Case {
        std::string heslo, ns, chyba;
    };
    // The password is refused for a character that XML does not allow or for invalid UTF-8. The
    // namespace also stands in the action of the Content-Type header, where a line break would
    // begin a new header; it must be an absolute URI without quotes or broken percent escapes. In
    // the message its line break is shown as two spaces.
    const Case cases[] = {
        {"abc\001def", kNamespace,
         "Heslo nelze poslat překladovému portálu: obsahuje znak, který XML nedovoluje."},
        {"abc\xff", kNamespace, "Heslo nelze poslat překladovému portálu: obsahuje znak, který XML nedovoluje."},
        {kHeslo, "http://preklady.test/ws/\r\nX-Injected: 1",
         "Jmenný prostor (namespace) překladového portálu \"http://preklady.test/ws/  X-Injected: 1\" není platná "
         "absolutní adresa URI."},
        {kHeslo, "preklady.test/ws/",
         "Jmenný prostor (namespace) překladového portálu \"preklady.test/ws/\" není platná absolutní adresa URI."},
        {kHeslo, "http://preklady.test/\"ws\"",
         "Jmenný prostor (namespace) překladového portálu \"http://preklady.test/\"ws\"\" není platná absolutní "
         "adresa URI."},
        {kHeslo, "http://preklady.test/%zz", "Jmenný prostor (namespace) překladového portálu "
                                             "\"http://preklady.test/%zz\" není platná absolutní adresa URI."},
    };
    for (const Case& c : cases) {
        settings.Values[{"PlugVorlenPlanPrace\\Preklady", "Namespace"}] = c.ns;
        std::string chyba;
        try {
            plg::plgStahniJazykoveSoubory(kSlozka, c.heslo, [](const std::string&) {});
        } catch (const plg::Error& e) {
            chyba = e.what();
        }
        // Also fails when nothing was thrown, because the text is then still empty.
        EXPECT_EQ(chyba, c.chyba);
    }
    EXPECT_TRUE(Log().empty()) << "nothing reached the portal, not even a log-off";
    EXPECT_EQ(http.Sessions, 0);
    // The counterpart to the refusals above: a URN, a percent escape, a query and a fragment are
    // all allowed.
    for (const char* ns : {"http://preklady.test/ws/", "urn:preklady:ws", "https://p.test/a%20b?x=1#f"})
        EXPECT_EQ(plg::ws::plgChybaNamespacePortalu(ns), "") << ns;
}

TEST_F(Preklady, StornoStopsATricklingTransferWhileTheDialogKeepsAnswering) {
    // The portal sends the file a little at a time, which leaves room to press Storno in the
    // middle.
    Portal(Scenar(R"(, "hostile": {"kind": "trickle"})"));
    env.fake.Files[Soubor(2)] = "the old file";
    std::string prubeh;
    // Its default value means that Storno has not been pressed yet; the hook below tests for it.
    std::chrono::steady_clock::time_point kliknuto;
    double konecPoKliknutiMs = -1;
    int kol = 0;
    Spust(-6, [&](Driver& user) {
        Heslo(user, kHeslo);
        Slozka(user, kSlozka);
        // Called each time the dialog handles its messages during the transfer, that is, from
        // inside the click on OK below. This is how the test acts as a user while the transfer is
        // running.
        headless.backend.WhileProcessing = [&] {
            ++kol;
            auto& form = dynamic_cast<plg::TfrmPreklady&>(user.Form());
            const std::string memo = Memo(user);
            // Storno once the file has been coming for a while.
            if (kliknuto == std::chrono::steady_clock::time_point() && memo.find("(přijato ") != std::string::npos &&
                memo.find("(přijato 2") == std::string::npos && kol > 20) {
                EXPECT_TRUE(form.Prenasi());
                prubeh = memo;
                // Set before the click: should the click run the hook again, the condition no
                // longer holds and Storno is not pressed twice.
                kliknuto = std::chrono::steady_clock::now();
                user.Click("bStorno");
            }
        };
        // Returns once the transfer has ended, here because of the Storno pressed in the hook.
        user.Click("bOK");
        konecPoKliknutiMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kliknuto).count();
        // The hook refers to local variables and to the driver, so it must not remain set after
        // the script.
        headless.backend.WhileProcessing = nullptr;
        // The progress line is gone and the notice of the stop has taken its place under the
        // language's name.
        EXPECT_EQ(Memo(user), "English (2)\r\nPřenos byl zrušen (Storno) během volání GetLanguageFile.\r\n");
        EXPECT_TRUE(OKVisible(user)) << "a stopped transfer can be tried again";
        EXPECT_EQ(Storno(user), "Storno");
        EXPECT_TRUE(user.Form().Visible()) << "Storno stopped the transfer, not the dialog";
        // Now that nothing is being transferred, the same button closes the dialog.
        user.Click("bStorno");
    });
    // The time is printed for information and not checked, since it depends on the machine.
    std::printf("[ Storno ] the transfer ended %.0f ms after the click (%d rounds of the dialog's messages)\n",
                konecPoKliknutiMs, kol);
    EXPECT_EQ(prubeh.rfind("English (2)\r\n(přijato ", 0), 0u) << prubeh;
    EXPECT_TRUE(h->Errors.empty()) << h->Errors.front();
    // The part already received must not replace the older file.
    EXPECT_EQ(env.fake.Files[Soubor(2)], "the old file");
    EXPECT_EQ(Log().back(), "Logoff") << "logged off after the stop";
}

// What the process's writable memory holds: the heap and anonymous mappings.
[[maybe_unused]] bool InMemory(const char* needle, size_t length) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream in(line);
        std::string range, perms, offset, dev, inode, path;
        in >> range >> perms >> offset >> dev >> inode;
        // Reads the rest of the line instead of one word, because a path may contain spaces. For
        // an anonymous mapping it is empty.
        std::getline(in, path);
        path.erase(0, path.find_first_not_of(' '));
        // Keeps readable and writable regions that are the heap or have no name. The stack and the
        // writable data of files have a name and are left out, and so is read-only memory, where
        // the needle itself lies.
        if (perms.substr(0, 2) != "rw" || !(path.empty() || path == "[heap]")) continue;
        // The range has the form "from-to" in hexadecimal, without a 0x in front.
        const uintptr_t from = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
        const uintptr_t to = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
        // Leaves out regions above 1 GiB, so huge reserved areas are not read through.
        if (to - from > (size_t{1} << 30)) continue;
        if (memmem(reinterpret_cast<const void*>(from), to - from, needle, length)) return true;
    }
    return false;
}

TEST_F(Preklady, NoCopyOfThePasswordStaysInTheProcessAfterTheDialog) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks aside unwiped by design";
#else
    // The password only ever in read-only memory of the test: typed from here, searched from here.
    static const char heslo[] = "Jin\xc3\xa9-Heslo-77";
    std::string scenar = Scenar();
    // Must match the way Scenar writes the field. If it did not, find would return npos and
    // replace would throw, so the test could not go on with the clear password in the scenario.
    const std::string jako = "\"password\": \"" + kHeslo + "\"";
    // The portal knows its hash only (SHA-256 of the UTF-8).
    scenar.replace(scenar.find(jako), jako.size(),
                   "\"password_sha256\": \"a7a0c7fe5864620b974edb4ce44c7ddac38ad5c8744ef7911bef18d548172173\"");
    Portal(scenar);
    // The search length leaves out the terminating zero. If the password were already found here,
    // the final check could not say where a copy came from.
    ASSERT_FALSE(InMemory(heslo, sizeof heslo - 1)) << "the needle itself is no part of the writable memory";
    Spust(-6, [&](Driver& user) {
        Heslo(user, heslo);
        Slozka(user, kSlozka);
        user.Click("bOK");
        EXPECT_EQ(Memo(user).rfind("English (2)\r\n", 0), 0u);
        // Proves that the scan works at all; without it, the final "not found" could simply mean a
        // blind search.
        EXPECT_TRUE(InMemory(heslo, sizeof heslo - 1)) << "the scan finds the password while it is in the edit";
        user.Click("bStorno");
    });
    EXPECT_TRUE(h->Errors.empty()) << h->Errors.front();
    // The login has to succeed, so the password really went through the request and all the
    // buffers on the way.
    EXPECT_EQ(Log().front(), "Login LoginName=PlugVorlenPlanPrace ApiVer=2 Password=ok");
    EXPECT_FALSE(InMemory(heslo, sizeof heslo - 1));
#endif
}

// ---- the libraries underneath ----

TEST(PrekladyKnihovny, Base64DecodesOneWellFormedTextAndRefusesEverythingElse) {
    platform::PosixBase64 b;
    // The shared list of cases holds valid texts with their bytes and invalid ones without. The
    // decoder and the function that computes the size in advance must agree on which texts are
    // valid, and on the length.
    for (const plg::test::Base64Case& c : plg::test::Base64Contract()) {
        EXPECT_EQ(b.Decode(c.Text), c.Bytes) << c.Text.substr(0, 40);
        const std::optional<size_t> size = platform::Base64DecodedSize(c.Text);
        EXPECT_EQ(size.has_value(), c.Bytes.has_value()) << c.Text.substr(0, 40);
        if (size && c.Bytes) {
            EXPECT_EQ(*size, c.Bytes->size()) << c.Text.substr(0, 40);
        }
    }
    const std::string all = [] {
        std::string s;
        // 769 bytes: every byte value three times. As 256 leaves 1 when divided by 3, each value
        // falls once on each of the three positions in a base64 group. The one byte left over
        // tests the padding as well.
        for (int i = 0; i < 256 * 3 + 1; ++i) s += static_cast<char>(i % 256);
        return s;
    }();
    EXPECT_EQ(b.Decode(b.Encode(all)), all);
    EXPECT_EQ(b.Encode("foob"), "Zm9vYg==");
}

TEST(PrekladyKnihovny, XmlRefusesDocumentTypesDeepNestingAndBrokenDocuments) {
    platform::PosixXml x;
    // Two nested entities: b expands to four times a. It is refused because of the document type
    // itself, however small the result would be, and the external entity below for the same
    // reason.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><l>&b;</l>";
    const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><l>&e;</l>";
    std::string deep;
    // Well formed, but nested 300 levels deep, so depth alone is the reason for the refusal.
    for (int i = 0; i < 300; ++i) deep += "<a>";
    for (int i = 0; i < 300; ++i) deep += "</a>";
    for (const std::string& doc : {laughs, external, deep, std::string("<a><b></a>"), std::string(""),
                                   std::string("<a>&undefined;</a>")})
        EXPECT_THROW(x.Parse(doc), plg::Error) << doc.substr(0, 60);

    // A prefix resolves to its own namespace, for the attribute as well, while the element without
    // a prefix inherits the default one. The text joins the resolved entity and the CDATA section
    // into "t&<c>".
    const platform::XmlElement e = x.Parse(
        "<r xmlns='urn:a' xmlns:b='urn:b'><b:x b:at='1'>t&amp;<![CDATA[<c>]]></b:x><y/></r>");
    EXPECT_EQ(e.NamespaceUri, "urn:a");
    ASSERT_EQ(e.Children.size(), 2u);
    EXPECT_EQ(e.Children[0].NamespaceUri, "urn:b");
    EXPECT_EQ(e.Children[0].Text, "t&<c>");
    ASSERT_EQ(e.Children[0].Attributes.size(), 1u);
    EXPECT_EQ(e.Children[0].Attributes[0].NamespaceUri, "urn:b");
    EXPECT_EQ(e.Children[1].NamespaceUri, "urn:a");
}

TEST(PrekladyKnihovny, TheEnvelopeIsSoap12WithTheOperationInThePortalsNamespace) {
    platform::PosixXml x;
    platform::PosixBase64 b;
    // A plain TEST has no fixture to register the services, so it does so itself for the duration
    // of the test.
    platform::ScopedService<platform::Xml> useXml(x);
    platform::ScopedService<platform::Base64> useBase64(b);
    std::vector<platform::XmlElement> p(1);
    p[0].NamespaceUri = kNamespace;
    p[0].LocalName = "Language";
    // Markup characters in a value must be escaped in the request, or the envelope would break.
    p[0].Text = "<2&>";
    EXPECT_EQ(plg::ws::SoapRequest(kNamespace, "GetTexts", p),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
              "<GetTexts xmlns=\"http://preklady.test/ws/\"><Language>&lt;2&amp;&gt;</Language></GetTexts>"
              "</soap12:Body></soap12:Envelope>\n");
    // In SOAP 1.2 the action is a parameter of the content type and not a separate header.
    EXPECT_EQ(plg::ws::SoapContentType(kNamespace, "GetTexts"),
              "application/soap+xml; charset=utf-8; action=\"http://preklady.test/ws/GetTexts\"");

    // A nil result is no file; an absent array is an empty one.
    const std::string soap = "<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope' "
                             "xmlns:i='http://www.w3.org/2001/XMLSchema-instance'><s:Body>";
    // The response element is there but has no result inside, which gives no value rather than an
    // error.
    const auto languages = plg::ws::ReadSoapAnswer(
        soap + "<GetLanguagesResponse xmlns='" + kNamespace + "'/></s:Body></s:Envelope>", kNamespace, "GetLanguages");
    EXPECT_FALSE(languages.has_value());
    // A response named after another operation is refused, even though the envelope itself is
    // valid.
    EXPECT_THROW(plg::ws::ReadSoapAnswer(soap + "<OtherResponse xmlns='" + kNamespace + "'/></s:Body></s:Envelope>",
                                         kNamespace, "GetLanguages"),
                 plg::Error);
}

}  // namespace
