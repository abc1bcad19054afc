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
    host->BrowseNumber = 871;
    host->ExtKomID = -3;
    if (verzeServeru != 0) host->SQLServerVersion = verzeServeru;
    if (hostem) hostem(host);
    std::string chyba;
    auto& aplikace = ui::Application();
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
    if (chyba.empty() && (!z || z->ZmenyOK != 1)) chyba = "no error reported";
    return {host->ExecTexts(), chyba};
}

std::vector<std::string> TichaInstalace(InstalaceDB& db, int32_t verzeServeru) {
    PrubehInstalace p = SpustTichouInstalaci(db, verzeServeru);
    if (!p.Chyba.empty()) throw Error("The installation did not complete: " + p.Chyba);
    return std::move(p.Davky);
}

std::string SkriptDavek(std::string_view co, const std::vector<std::string>& davky) {
    std::string skript = "-- " + PluginKonfig().PluginSystemoveJmeno() + " " + plgVerzePluginu(5) + ": " + std::string(co) +
                         ", " + std::to_string(davky.size()) + " batches in the order the installer sends them\n";
    for (size_t i = 0; i < davky.size(); ++i) {
        const std::string& davka = davky[i];
        if (std::optional<std::string> radek = PrikazSqlcmd(davka))
            throw Error(Format("Batch %d has a line sqlcmd would run as its own command, not as SQL: \"%s\". "
                               "The script would not do what the installer does, so it is not written.",
                               {static_cast<int>(i + 1), NaJedenRadek(CharLeft(*radek, 60))}));
        if (sqMuzeZtratitData({"", davka}) && !davka.starts_with("/* ")) skript += "-- CAN LOSE DATA\n";
        skript += davka + "\nGO\n";
    }
    return skript;
}

std::string SkriptInstalace(InstalaceDB& db, int32_t verzeServeru, std::string_view co) {
    return SkriptDavek(co, TichaInstalace(db, verzeServeru));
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

std::string SkriptZeSnimku(std::string_view snimek, std::string_view soubor) {
    const SnimekKatalogu s = NactiSnimekZeSouboru(snimek, soubor);
    InstalaceDB db(s.Databaze);
    NactiSnimek(s, db);
    const std::string co = PopisInstalaceZeSnimku(db, s, soubor);
    return SkriptInstalace(db, s.VerzeServeru, co);
}

}  // namespace plg::test
