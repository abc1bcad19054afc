/*
 * Runs the real installer against a simulated database, records the batches it sends, and writes
 * the record out as a script for sqlcmd. SkriptZeSnimku loads a snapshot into an InstalaceDB and
 * goes on through SkriptInstalace to SpustTichouInstalaci, whose PrubehInstalace is turned into
 * text by SkriptPrubehu. The run changes the database object it is given, so anything to be said
 * of the state before it has to be read first.
 */
#include "tools/InstalacniSkript.h"

#include <exception>
#include <memory>
#include <optional>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "core/plgKonfigBase.h"
#include "core/plgMain.h"
#include "install/schema/plgZtrataDat.h"
#include "run/plgObjekt.h"
#include "tools/FakeHelios.h"
#include "tools/KatalogSnimek.h"
#include "ui/plgUiBackend.h"

namespace plg::test {

namespace {

// A text from outside (a database name, a file name) for the script's
// comment line: a line break there would end the comment.
std::string NaJedenRadek(std::string_view text) {
    std::string s(text);
    // The cast matters where char is signed: bytes of 0x80 and above would be negative there and
    // be replaced too. A tab or line break becomes a question mark.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return s;
}

bool ZnakSlova(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The first line of the batch that sqlcmd would run as its own command
// instead of passing it to the server: GO, EXIT, QUIT, RESET or ED as the
// line's first word, or a line beginning with ':' or "!!".
std::optional<std::string> PrikazSqlcmd(std::string_view davka) {
    size_t od = 0;
    while (od <= davka.size()) {
        size_t konec = davka.find_first_of("\r\n", od);
        if (konec == std::string_view::npos) konec = davka.size();
        std::string_view radek = davka.substr(od, konec - od);
        od = konec + 1;
        while (!radek.empty() && (radek.front() == ' ' || radek.front() == '\t')) radek.remove_prefix(1);
        if (radek.starts_with(":") || radek.starts_with("!!")) return std::string(radek);
        size_t delka = 0;
        while (delka < radek.size() && ZnakSlova(radek[delka])) ++delka;
        // The whole word is compared, so "GO 5" is a command while "GOTO konec" is not. Blanks
        // before it were removed above, so an indented GO counts as well.
        const std::string_view slovo = radek.substr(0, delka);
        for (const char* prikaz : {"GO", "EXIT", "QUIT", "RESET", "ED"})
            if (SameText(slovo, prikaz)) return std::string(radek);
    }
    return std::nullopt;
}

}  // namespace

PrubehInstalace SpustTichouInstalaci(InstalaceDB& db, int32_t verzeServeru,
                                     const std::function<void(std::shared_ptr<FakeHelios>)>& hostem) {
    auto host = std::make_shared<FakeHelios>();
    db.Pripoj(*host);
    // Each batch is judged against the database as it stands before it runs.
    std::vector<std::vector<ZtrataDat>> ztraty;
    std::optional<size_t> selhala;
    std::string chybaDavky;
    host->OnExec([](const std::string&) { return true; },
                 [&](const std::string& b) {
                     // Added before the batch runs, also when it then fails, so positions here
                     // match those of the batches. That is why the failing batch is at size() - 1
                     // below. Only the first failure is kept; errors during the later cleanup do
                     // not replace it.
                     ztraty.push_back(ZtratyDavky(b, db));
                     try {
                         db.Proved(b);
                     } catch (const std::exception& e) {
                         if (!selhala) {
                             selhala = ztraty.size() - 1;
                             chybaDavky = e.what();
                         }
                         // Passed on so that the installer meets the refusal as a server error and
                         // goes through its own failure handling.
                         throw;
                     }
                 });
    host->BrowseNumber = 871;
    host->ExtKomID = -3;
    if (verzeServeru != 0) host->SQLServerVersion = verzeServeru;
    if (hostem) hostem(host);
    std::string chyba;
    auto& aplikace = ui::Application();
    // The handler belongs to the whole application, so it is borrowed for the run and put back
    // afterwards. An error can arrive through it, as an exception out of PluginRun, or in the
    // host's Errors, which count only when the other two gave nothing.
    auto predtim = aplikace.OnException;
    aplikace.OnException = [&](const std::exception& e) { chyba = e.what(); };
    try {
        PluginRun(host);
    } catch (const std::exception& e) {
        chyba = e.what();
    }
    aplikace.OnException = predtim;
    if (chyba.empty() && !host->Errors.empty()) chyba = host->Errors.front();
    const ZaznamPluginu* z = db.Zaznam(PluginKonfig().PluginSystemoveJmeno());
    // Silence is not success: the run counts as complete only when the version record exists with
    // ZmenyOK = 1. Otherwise Chyba gets a text, because callers take an empty one for completion.
    if (chyba.empty() && (!z || z->ZmenyOK != 1)) chyba = "no error reported";
    return {host->ExecTexts(), chyba, std::move(ztraty), selhala, chybaDavky};
}

std::vector<std::string> TichaInstalace(InstalaceDB& db, int32_t verzeServeru) {
    PrubehInstalace p = SpustTichouInstalaci(db, verzeServeru);
    if (!p.Chyba.empty()) throw Error("The installation did not complete: " + p.Chyba);
    // The explicit move is needed because a member of a local object is otherwise copied on
    // return.
    return std::move(p.Davky);
}

namespace {

// Every line of a text as a comment line of the script.
std::string JakoKomentar(std::string_view text) {
    std::string s;
    // \r\n is replaced first; taken as two separate breaks it would add an empty comment line.
    // "a\r\nb" gives "-- a" and "-- b".
    for (const std::string& radek : Split(StringReplaceAll(StringReplaceAll(text, "\r\n", "\r"), "\n", "\r"), "\r"))
        s += "-- " + radek + "\n";
    return s;
}

// The step comment a batch is ("/* Kontrola tabulek */"), else empty.
std::string Krok(std::string_view davka) {
    if (!davka.starts_with("/* ") || !davka.ends_with(" */") || davka.find('\r') != std::string_view::npos ||
        davka.starts_with("/* skript: "))
        return "";
    return std::string(davka.substr(3, davka.size() - 6));
}

}  // namespace

std::string SkriptPrubehu(std::string_view co, const PrubehInstalace& prubeh) {
    const std::vector<std::string>& davky = prubeh.Davky;
    const bool stoji = !prubeh.Chyba.empty();
    size_t pocet = davky.size();
    if (prubeh.Selhala) {
        // The position counts from 0, so it equals the number of batches before the failure: with
        // Selhala = 3, batches 1 to 3 are written to run and batch 4 only as a comment.
        pocet = std::min(*prubeh.Selhala, davky.size());
    } else if (stoji) {
        // What the failed run sent after its failure to give the connection back.
        for (size_t i = 0; i < pocet; ++i)
            if (davky[i].starts_with("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION\r")) pocet = i;
    }
    std::string skript = "-- " + PluginKonfig().PluginSystemoveJmeno() + " " + plgVerzePluginu(5) + ": " + std::string(co) +
                         ", " + std::to_string(pocet) + " batches in the order the installer sends them" +
                         (stoji ? ", then it stops" : "") + "\n";
    std::string krok;
    for (size_t i = 0; i < pocet; ++i) {
        const std::string& davka = davky[i];
        // One such line refuses the whole script. The failed batch is not tested, as it is written
        // only in comment lines.
        if (std::optional<std::string> radek = PrikazSqlcmd(davka))
            throw Error(Format("Batch %d has a line sqlcmd would run as its own command, not as SQL: \"%s\". "
                               "The script would not do what the installer does, so it is not written.",
                               {static_cast<int>(i + 1), NaJedenRadek(CharLeft(*radek, 60))}));
        // Ztraty may be shorter than Davky; SkriptDavek leaves it empty, and then no loss lines
        // are written.
        if (i < prubeh.Ztraty.size())
            for (const ZtrataDat& z : prubeh.Ztraty[i]) skript += NaJedenRadek(ZnackaZtraty(z)) + "\n";
        if (std::string k = Krok(davka); !k.empty()) krok = k;
        skript += davka + "\nGO\n";
    }
    if (!stoji) return skript;
    std::string kde = krok.empty() ? "" : " in step \"" + NaJedenRadek(krok) + "\"";
    if (prubeh.Selhala && *prubeh.Selhala < davky.size()) {
        const std::string& davka = davky[*prubeh.Selhala];
        const std::string objekt = ObjektDavky(davka);
        skript += Format("-- THE INSTALLATION STOPS HERE%s: batch %d%s fails with the error\n",
                         {kde, static_cast<int>(*prubeh.Selhala + 1), objekt.empty() ? "" : " (" + NaJedenRadek(objekt) + ")"});
        // The server's own error is preferred to the one the installer reported, which may be
        // worded differently or come from a later step.
        skript += JakoKomentar(prubeh.ChybaDavky.empty() ? prubeh.Chyba : prubeh.ChybaDavky);
        skript += "-- The batch that fails, not run:\n" + JakoKomentar(davka);
    } else {
        skript += "-- THE INSTALLATION STOPS HERE" + kde + " with the error\n" + JakoKomentar(prubeh.Chyba);
    }
    return skript;
}

// Packs the batches as a run without an error, so they are all written and no stop is reported.
std::string SkriptDavek(std::string_view co, const std::vector<std::string>& davky) {
    PrubehInstalace p;
    p.Davky = davky;
    return SkriptPrubehu(co, p);
}

std::string SkriptInstalace(InstalaceDB& db, int32_t verzeServeru, std::string_view co, std::string* chyba) {
    PrubehInstalace p = SpustTichouInstalaci(db, verzeServeru);
    // The pointer decides how a stopped run ends: with it the caller gets the error and the script
    // up to the failure, without it an exception and no script.
    if (chyba) *chyba = p.Chyba;
    else if (!p.Chyba.empty()) throw Error("The installation did not complete: " + p.Chyba);
    return SkriptPrubehu(co, p);
}

SnimekKatalogu NactiSnimekZeSouboru(std::string_view snimek, std::string_view soubor) {
    try {
        return CtiSnimek(snimek);
    } catch (const Error& e) {
        throw Error(std::string(soubor) + ", " + e.what());
    }
}

std::string PopisInstalaceZeSnimku(InstalaceDB& db, const SnimekKatalogu& s, std::string_view soubor) {
    std::string co = "database " + NaJedenRadek(s.Databaze) + " described by " + NaJedenRadek(soubor);
    if (const ZaznamPluginu* z = db.Zaznam(PluginKonfig().PluginSystemoveJmeno())) {
        co = "upgrade of " + co + " from its installed version " + NaJedenRadek(z->Verze);
        if (z->ZmenyOK != 1) co += " (whose last installation did not complete)";
    } else {
        co = "first installation into " + co;
    }
    return co;
}

std::string SkriptZeSnimku(std::string_view snimek, std::string_view soubor, std::string* chyba) {
    const SnimekKatalogu s = NactiSnimekZeSouboru(snimek, soubor);
    InstalaceDB db(s.Databaze);
    NactiSnimek(s, db);
    // Must come before the installation, which overwrites the version record that the description
    // reads the old version from.
    const std::string co = PopisInstalaceZeSnimku(db, s, soubor);
    return SkriptInstalace(db, s.VerzeServeru, co, chyba);
}

}  // namespace plg::test
