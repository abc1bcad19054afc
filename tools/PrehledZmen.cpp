/*
 * Runs the installer silently against an InstalaceDB and turns the batches it sends into a
 * described list, from which the HTML report, the one-line summary and the drift check are made.
 * PrehledInstalace does the run under a screen backend that records each review dialog together
 * with the number of batches sent before it. That number is the link between the two sources: it
 * says where in the batch list the statements of a dialog begin. The output functions only read
 * the finished PrehledNasazeni, so the list can be rendered, summed up and checked in any order.
 */
#include "tools/PrehledZmen.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <memory>
#include <map>
#include <set>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "core/plgKonfigBase.h"
#include "core/plgMain.h"
#include "core/plgHlasky.h"
#include "install/plgAlter.h"
#include "tools/InstalaceHost.h"
#include "tools/KatalogSnimek.h"
#include "tools/InstalacniSkript.h"
#include "ui/plgUiBackend.h"
#include "ui/plgUiHeadless.h"

namespace plg::test {

namespace {

// ---------------------------------------------------------------- describing the batches

// Where a batch of a review dialog comes from in its tree.
struct Puvod {
    // Tabulka stays empty for an entry of the dialog's list, which belongs to no table; for a
    // table item it repeats the bare table name that Objekt shows before the slash.
    std::string Objekt, Popis, Tabulka;
};

// A text that does not start with the marker comes back unchanged, so callers need not test for
// it.
std::string BezZnacky(const std::string& text, std::string_view znacka) {
    return StartsText(znacka, text) ? text.substr(znacka.size()) : text;
}

// The changes of the dialog's trees by statement, each used once, in tree order.
class StromDialogu {
public:
    // Flattens both trees into one list, tables before list entries. Vezmi searches in this order,
    // so the order decides which origin a repeated statement gets first.
    explicit StromDialogu(const TsqAlterVstup& v) {
        for (const TsqTabulkaZmen& t : v.Tabulky.Tabulky)
            for (const TsqPolozkaTabulky& p : t.Polozky)
                for (const TsqZmena& z : p.Zmeny)
                    FZmeny.push_back({z.Prikaz, {t.Nazev + " / " + BezZnacky(p.Nazev, "$TRIGGER$"), z.Popis, t.Nazev}});
        for (const TsqPolozkaSeznamu& p : v.Seznam.Polozky)
            for (const TsqZmena& z : p.Zmeny)
                FZmeny.push_back({z.Prikaz, {p.Nazev, BezZnacky(z.Popis, "$PRAVA$"), ""}});
    }

    // Finds the first unused change with this statement and marks it used. When two changes share
    // one statement, the first call gives the origin of the first, the second call that of the
    // second, and a third call gives nullopt.
    std::optional<Puvod> Vezmi(const std::string& prikaz) {
        for (Zmena& z : FZmeny) {
            if (z.Pouzita || !SameText(z.Prikaz, prikaz)) continue;
            z.Pouzita = true;
            return z.Kde;
        }
        return std::nullopt;
    }

private:
    struct Zmena {
        std::string Prikaz;
        Puvod Kde;
        bool Pouzita = false;
    };
    std::vector<Zmena> FZmeny;
};

enum class DruhDialogu { ZmenoveSkripty, ChybejiciTabulky, Struktura, Registrace };

// The dialog is recognised by its input alone, and the order of the tests matters. The risk flag
// wins over the text, then message 38 means the registration, and an explanation that is neither
// 38 nor 36 counts as the missing-table dialog. The comparison is on the whole message text, so
// the dialog must have been given exactly what plgHlaska returns here.
DruhDialogu Druh(const TsqAlterVstup& v) {
    if (v.RizikoZaSeznam) return DruhDialogu::ZmenoveSkripty;
    if (v.Vysvetleni == plgHlaska(38)) return DruhDialogu::Registrace;
    if (v.Vysvetleni != plgHlaska(36)) return DruhDialogu::ChybejiciTabulky;
    return DruhDialogu::Struktura;
}

std::string KrokZKomentare(const std::string& davka) {
    if (!davka.starts_with("/* ") || !davka.ends_with(" */") || davka.find('\r') != std::string::npos ||
        davka.find('\n') != std::string::npos)
        return "";
    return davka.substr(3, davka.size() - 6);
}

// Observes every review dialog of the run: what it lists and how many
// batches had gone out before it.
class SledovaniDialogu : public ui::HeadlessBackend {
public:
    // The count comes from a callback because the host that holds the sent texts does not exist
    // yet when this object is made.
    explicit SledovaniDialogu(std::function<size_t()> odeslano) : FOdeslano(std::move(odeslano)) {}

    struct Dialog {
        // Number of batches sent before the dialog opened, and so the index of the first batch the
        // dialog itself can send.
        size_t PrvniDavka = 0;
        TsqAlterVstup Vstup;
    };
    std::vector<Dialog> Dialogy;

    ui::TModalResult ShowModal(ui::TCustomForm& form) override {
        // The count and the copy of the input are taken before the base class handles the form, so
        // whatever is sent while the dialog is open lands at or after PrvniDavka. Other forms pass
        // through unrecorded.
        if (const auto* f = dynamic_cast<const TsqAlterForm*>(&form)) Dialogy.push_back({FOdeslano(), f->Vstup()});
        return HeadlessBackend::ShowModal(form);
    }

private:
    std::function<size_t()> FOdeslano;
};

}  // namespace

PrehledNasazeni PrehledInstalace(InstalaceDB& db, int32_t verzeServeru, std::string co) {
    PrehledNasazeni p;
    p.Plugin = PluginKonfig().PluginSystemoveJmeno();
    p.Databaze = db.Katalog.JmenoAktualni();
    p.NovaVerze = plgVerzePluginu(6);
    p.Co = std::move(co);
    // Read before the run, because the installation below works on this same database and its
    // record. Without a record the installed version stays empty, which the report and the drift
    // check read as "not installed".
    if (const ZaznamPluginu* z = db.Zaznam(p.Plugin)) {
        p.InstalovanaVerze = z->Verze;
        p.PosledniNedokoncena = z->ZmenyOK != 1;
    }

    std::shared_ptr<FakeHelios> host;
    // The lambda holds host by reference: it answers 0 until SpustTichouInstalaci hands over the
    // host, and the real count from then on. obrazovka is declared before nahrada so that it
    // outlives the replacement that refers to it.
    SledovaniDialogu obrazovka([&] { return host ? host->ExecTexts().size() : 0; });
    ui::ScopedBackend nahrada(obrazovka);
    PrubehInstalace prubeh = SpustTichouInstalaci(db, verzeServeru, [&](std::shared_ptr<FakeHelios> h) { host = h; });

    std::vector<ZmenaNasazeni>& davky = p.Davky;
    // One entry per sent batch, in the same order, so an index into davky is also an index into
    // prubeh.Ztraty and fits the counts recorded with the dialogs.
    for (const std::string& d : prubeh.Davky) davky.push_back({.Prikaz = d});
    for (const SledovaniDialogu::Dialog& dialog : obrazovka.Dialogy) {
        const TsqAlterVstup& v = dialog.Vstup;
        const DruhDialogu druh = Druh(v);
        StromDialogu strom(v);
        // Statement k of the dialog is expected at batch PrvniDavka + k: with 5 batches sent
        // before the dialog, its third statement is davky[7]. The second condition ends the loop
        // when the run stopped before sending them all.
        for (size_t k = 0; k < v.Prikazy.size() && dialog.PrvniDavka + k < davky.size(); ++k) {
            ZmenaNasazeni& z = davky[dialog.PrvniDavka + k];
            if (z.Prikaz != v.Prikazy[k]) break;  // the dialog ran no further
            z.ZDialogu = true;
            // Only these two kinds count as drift. Change scripts and the registration belong to
            // any upgrade and say nothing about a schema that differs.
            z.Odchylka = druh == DruhDialogu::Struktura || druh == DruhDialogu::ChybejiciTabulky;
            switch (druh) {
                case DruhDialogu::ZmenoveSkripty:
                    // The batches of a change script are not matched one by one; they all get the
                    // name of the first table in the dialog, or none when it lists no table.
                    z.Objekt = v.Tabulky.Tabulky.empty() ? "" : v.Tabulky.Tabulky.front().Nazev;
                    z.Popis = plgHlaska(36);
                    break;
                case DruhDialogu::ChybejiciTabulky:
                    // Here statement k is taken to create table k of the tree, so the two lists
                    // must keep the same order. A statement beyond the last table gets no name.
                    z.Objekt = z.Tabulka = k < v.Tabulky.Tabulky.size() ? v.Tabulky.Tabulky[k].Nazev : "";
                    z.Popis = plgHlaska(37);
                    break;
                case DruhDialogu::Registrace:
                    z.Objekt = p.Plugin;
                    z.Popis = plgHlaska(38);
                    break;
                case DruhDialogu::Struktura:
                    // A statement the trees do not contain keeps its dialog flag but has empty
                    // object and description.
                    if (std::optional<Puvod> nalez = strom.Vezmi(z.Prikaz)) {
                        z.Objekt = nalez->Objekt;
                        z.Popis = nalez->Popis;
                        z.Tabulka = nalez->Tabulka;
                    }
                    break;
            }
        }
    }
    std::string krok;
    for (ZmenaNasazeni& z : davky) {
        // A comment sent by a dialog is one of its changes, so it neither starts a step nor
        // becomes a step row.
        if (std::string k = KrokZKomentare(z.Prikaz); !k.empty() && !z.ZDialogu) {
            krok = k;
            z.JeKrok = true;
        }
        // The step carries over to the batches that follow until the next step comment; batches
        // before the first one have an empty step.
        z.Krok = krok;
        // The script's marks: the first loss of the batch names its table and rows.
        const size_t k = static_cast<size_t>(&z - davky.data());
        // The list of losses may be shorter than the list of batches, hence the bounds test before
        // the lookup.
        if (k >= prubeh.Ztraty.size() || prubeh.Ztraty[k].empty()) continue;
        const ZtrataDat& ztrata = prubeh.Ztraty[k].front();
        z.Ztrata = true;
        // The table named by the dialog has precedence; the loss mark only fills a gap.
        if (z.Tabulka.empty()) z.Tabulka = ztrata.Tabulka;
        z.Radky = ztrata.Radky;
    }
    // Moved last, since the loop above still reads prubeh.Ztraty. The batch texts were copied into
    // davky and do not depend on it.
    p.Prubeh = std::move(prubeh);
    return p;
}

PrehledNasazeni PrehledZeSnimku(std::string_view snimek, std::string_view soubor) {
    SnimekKatalogu s = NactiSnimekZeSouboru(snimek, soubor);
    InstalaceDB db(s.Databaze);
    NactiSnimek(s, db);
    // The description is an argument, so it is made before the run starts and sees the database as
    // the snapshot loaded it.
    return PrehledInstalace(db, s.VerzeServeru, PopisInstalaceZeSnimku(db, s, soubor));
}

// ---------------------------------------------------------------- kinds and summary

std::string DruhZmeny(const ZmenaNasazeni& z) {
    // The tests go from the special to the general. Messages 143 to 145 contain " -> " themselves,
    // so they must be tried before the type change, which is recognised by that arrow alone.
    if (!z.ZDialogu) return "";
    // A format message: its fixed text without the names filled in.
    for (int cislo : {143, 144, 145}) {
        const std::string vzor = plgHlaska(cislo);
        const size_t i = vzor.find("%s -> %s");
        if (i == std::string::npos) continue;
        // The placeholder pair "%s -> %s" is 8 characters long. A message "abc %s -> %s def"
        // splits into "abc " and " def", and a description that begins and ends with these is
        // counted as "abc def", whatever names stand between.
        const std::string pred = vzor.substr(0, i), po = vzor.substr(i + 8);
        if (z.Popis.starts_with(pred) && z.Popis.ends_with(po)) return TrimRight(pred) + po;
    }
    // What makes way for a column change and comes back after it, named by the column.
    for (const char* uvod : {"Zrušení před změnou atributu ", "Obnovení po změně atributu "})
        if (z.Popis.starts_with(uvod)) return TrimRight(uvod);
    // A change ALTER cannot make: the table built anew under a temporary name and renamed.
    const std::string prikaz = UpperCase(z.Prikaz);
    // Both parts are required: sp_rename with another object type, such as a column, is not a
    // rebuild and falls through to the tests below. The statement is in upper case so that its
    // spelling does not matter.
    if (prikaz.find("SP_RENAME") != std::string::npos && prikaz.find("'OBJECT'") != std::string::npos)
        return "Přestavba tabulky";
    // The reconciliation describes a type change as "live type -> described type".
    if (z.Popis.find(" -> ") != std::string::npos) return "Změna datového typu atributu";
    // The description itself is the kind, so changes are counted together only if their
    // descriptions are identical.
    return z.Popis;
}

namespace {

struct Souhrn {
    size_t Zmen = 0, Ztrat = 0;
    int64_t Radku = 0;
    // A vector rather than a map, so that the kinds stay in the order in which they first appear
    // in the run.
    std::vector<std::pair<std::string, std::pair<size_t, size_t>>> Druhy;  // kind -> changes, of them losing data
};

Souhrn Spocitej(const PrehledNasazeni& p) {
    Souhrn s;
    std::set<std::string> tabulky;
    for (const ZmenaNasazeni& z : p.Davky) {
        // The installer's own batches are left out of all the sums, even one with a loss mark;
        // such a mark still shows in its row of the report.
        if (!z.ZDialogu) continue;
        ++s.Zmen;
        const std::string druh = DruhZmeny(z);
        auto it = std::find_if(s.Druhy.begin(), s.Druhy.end(), [&](const auto& d) { return d.first == druh; });
        // insert may move the elements, so the iterator it returns replaces the old one.
        if (it == s.Druhy.end()) it = s.Druhy.insert(s.Druhy.end(), {druh, {0, 0}});
        ++it->second.first;
        if (!z.Ztrata) continue;
        ++it->second.second;
        ++s.Ztrat;
        // Rows are added once per table, with the first count met: three risky changes to a table
        // of 500 rows add 500, not 1500. The count is tested first, so a batch without one does
        // not use up the table's name.
        if (z.Radky && tabulky.insert(UpperCase(z.Tabulka)).second) s.Radku += *z.Radky;
    }
    return s;
}

// Czech plural forms: 1 řádek, 2 to 4 řádky, otherwise řádků, so also for 0 and for 22.
std::string Radku(int64_t n) {
    const char* slovo = n == 1 ? "řádek" : (n >= 2 && n <= 4) ? "řádky" : "řádků";
    return std::to_string(n) + " " + slovo;
}

// Text for XML: the five special characters escaped; control characters
// that XML does not allow shown as their pictures (U+2400 + code); line
// breaks as LF.
std::string Xml(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&': s += "&amp;"; break;
            case '<': s += "&lt;"; break;
            case '>': s += "&gt;"; break;
            case '"': s += "&quot;"; break;
            case '\'': s += "&#39;"; break;
            case '\r':
                // CR LF gives one line feed, as does a lone CR.
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                s += '\n';
                break;
            default:
                // The cast keeps the bytes of multi-byte UTF-8 characters, negative where char is
                // signed, out of this branch.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') {
                    // XML carries no control character, not even as a reference: its picture instead.
                    s += "\xE2\x90";
                    // Third byte of the UTF-8 form of U+2400 + code: code 7 becomes E2 90 87.
                    // Codes below 0x20 stay within the range of a continuation byte.
                    s += static_cast<char>(0x80 + c);
                } else {
                    s += c;
                }
        }
    }
    return s;
}

// Joins lines with a single space: "a", a space, CR LF, two spaces and "b" give "a b". Runs of
// plain spaces within a line are kept, because only spaces after a break or a tab are dropped.
std::string JedenRadek(std::string_view text) {
    std::string s;
    bool mezera = false;
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\t' || (c == ' ' && mezera)) {
            while (!s.empty() && s.back() == ' ') s.pop_back();
            // The space is only remembered here and written before the next character, so breaks
            // at the start or the end of the text leave none behind.
            mezera = !s.empty();
            continue;
        }
        if (mezera && c != ' ') s += ' ';
        mezera = false;
        s += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
    return s;
}

// Goes into the page unescaped, so a "<" or "&" in it would break the XML syntax. The print rule
// hides the summary lines and relies on kTisk opening the folded statements first; a closed one
// would print as an empty cell.
constexpr const char* kStyl = R"(
body{font:14px/1.4 "Segoe UI",Tahoma,Arial,sans-serif;color:#1b1b1b;margin:24px;max-width:1200px}
h1{font-size:22px;margin:0 0 4px}
h2{font-size:17px;margin:24px 0 8px}
p.co{color:#555;margin:0 0 16px}
table{border-collapse:collapse;width:100%}
th,td{border:1px solid #c8c8c8;padding:4px 8px;text-align:left;vertical-align:top}
th{background:#eef1f5}
table.souhrn{width:auto;min-width:480px}
table.souhrn th:first-child{width:220px}
table.druhy td:first-child{width:400px}
table.zmeny{table-layout:fixed}
td.cislo{text-align:right;white-space:nowrap}
tr.krok td{background:#f4f4f4;font-weight:bold}
tr.ztrata td{background:#fdecea}
.varovani{border:1px solid #d9534f;background:#fdecea;padding:8px 12px;font-weight:bold;margin:12px 0}
.chyba{border:2px solid #a94442;background:#f2dede;padding:8px 12px;margin:12px 0}
span.ztrata{color:#a94442;font-weight:bold}
pre{margin:0;white-space:pre-wrap;word-break:break-word;font:12px/1.35 Consolas,"DejaVu Sans Mono",monospace}
summary{cursor:pointer;font:12px/1.35 Consolas,"DejaVu Sans Mono",monospace;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
@media print{body{margin:0;max-width:none}tr{break-inside:avoid}summary{display:none}}
)";

// Opens every folded statement for printing.
constexpr const char* kTisk =
    "window.addEventListener('beforeprint',function(){"
    "document.querySelectorAll('details').forEach(function(d){d.open=true;});});";

}  // namespace

std::string SouhrnZpravy(const PrehledNasazeni& p) {
    const Souhrn s = Spocitej(p);
    // The first number includes step comments and the installer's own batches, while the other two
    // count dialog changes only.
    std::string text = Format("%d batches, %d changes, %d can lose data", {static_cast<int>(p.Davky.size()),
                                                                             static_cast<int>(s.Zmen),
                                                                             static_cast<int>(s.Ztrat)});
    if (s.Ztrat > 0) text += " (" + std::to_string(s.Radku) + " rows at stake)";
    // The error is put on one line because the whole summary must stay on one.
    if (!p.Prubeh.Chyba.empty()) text += "; the installation fails: " + JedenRadek(p.Prubeh.Chyba);
    return text;
}

// Names, statements and messages pass through Xml before they join the page; a new cell must do
// the same, or a "<" in a statement would make the page unreadable to an XML parser.
std::string ZpravaHtml(const PrehledNasazeni& p) {
    const Souhrn s = Spocitej(p);
    std::string h;
    h += "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"cs\">\n<head>\n<meta charset=\"utf-8\"/>\n";
    h += "<title>" + Xml(p.Plugin + ": " + plgHlaska(39) + " " + p.Databaze) + "</title>\n";
    h += std::string("<style>") + kStyl + "</style>\n<script>" + kTisk + "</script>\n</head>\n<body>\n";
    h += "<h1>" + Xml(plgHlaska(39)) + ": " + Xml(p.Databaze) + "</h1>\n";
    h += "<p class=\"co\">" + Xml(p.Co) + "</p>\n";
    if (!p.Prubeh.Chyba.empty())
        h += "<div class=\"chyba\"><b>Instalace by skončila chybou po dávce " + std::to_string(p.Davky.size()) +
             ":</b> " + Xml(p.Prubeh.Chyba) + "</div>\n";
    if (s.Ztrat > 0) h += "<div class=\"varovani\">" + Xml(plgHlaska(41)) + "</div>\n";

    h += "<h2>Souhrn</h2>\n<table class=\"souhrn\">\n";
    // Escapes both arguments itself, so callers hand over plain text; escaping earlier would show
    // the entities to the reader.
    auto radek = [&](const std::string& nazev, const std::string& hodnota) {
        h += "<tr><th>" + Xml(nazev) + "</th><td>" + Xml(hodnota) + "</td></tr>\n";
    };
    radek("Plug-in", p.Plugin);
    radek("Databáze", p.Databaze);
    radek("Nainstalovaná verze", p.InstalovanaVerze.empty()
                                     ? std::string("není nainstalován")
                                     : p.InstalovanaVerze + (p.PosledniNedokoncena ? " (instalace nedokončena)" : ""));
    radek("Nová verze", p.NovaVerze + " (" + plgVerzePluginu(5) + ")");
    radek("Dávek celkem", std::to_string(p.Davky.size()));
    radek("Změn v seznamu změn", std::to_string(s.Zmen));
    radek("Mohou ztratit data", std::to_string(s.Ztrat) + (s.Ztrat > 0 ? ", dotčeno " + Radku(s.Radku) : ""));
    h += "</table>\n";

    if (!s.Druhy.empty()) {
        h += "<h2>Změny podle druhu</h2>\n<table class=\"souhrn druhy\">\n<tr><th>Druh změny</th><th>Počet</th>"
             "<th>Z toho mohou ztratit data</th></tr>\n";
        for (const auto& [druh, pocty] : s.Druhy)
            h += "<tr><td>" + Xml(druh) + "</td><td class=\"cislo\">" + std::to_string(pocty.first) +
                 "</td><td class=\"cislo\">" + std::to_string(pocty.second) + "</td></tr>\n";
        h += "</table>\n";
    }

    h += "<h2>Dávky v pořadí provedení</h2>\n<table class=\"zmeny\">\n<colgroup><col style=\"width:3.5em\"/>"
         "<col style=\"width:20%\"/><col style=\"width:20%\"/><col style=\"width:12em\"/><col/></colgroup>\n<thead><tr><th>#</th><th>Objekt</th>"
         "<th>Druh změny</th><th>Ztráta dat</th><th>Příkaz</th></tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < p.Davky.size(); ++i) {
        const ZmenaNasazeni& z = p.Davky[i];
        const std::string cislo = "<td class=\"cislo\">" + std::to_string(i + 1) + "</td>";
        const std::string prikaz = "<pre class=\"prikaz\">" + Xml(z.Prikaz) + "</pre>";
        // A step row still fills the five columns: the number, one cell across three, and the
        // statement.
        if (z.JeKrok) {
            h += "<tr class=\"krok\">" + cislo + "<td colspan=\"3\">" + Xml(z.Krok) + "</td><td>" + prikaz +
                 "</td></tr>\n";
            continue;
        }
        std::string ztrata;
        // The warning does not depend on the row count, which is added only when known.
        if (z.Ztrata)
            ztrata = "<span class=\"ztrata\">&#9888; může ztratit data" + (z.Radky ? " (" + Radku(*z.Radky) + ")" : "") +
                     "</span>";
        // A statement is folded when it has a line break or more than 90 bytes. Its summary is cut
        // to 120 first and put on one line afterwards, so it can come out shorter.
        const bool dlouhy = z.Prikaz.find_first_of("\r\n") != std::string::npos || z.Prikaz.size() > 90;
        const std::string bunka =
            dlouhy ? "<details><summary>" + Xml(JedenRadek(CharLeft(z.Prikaz, 120))) + "</summary>" + prikaz + "</details>"
                   : prikaz;
        // The object column falls back to the step for the installer's own batches, and to a dash
        // when no step has begun.
        h += std::string("<tr") + (z.Ztrata ? " class=\"ztrata\"" : "") + ">" + cislo + "<td>" +
             Xml(z.ZDialogu ? z.Objekt : z.Krok.empty() ? std::string("\xE2\x80\x94") : z.Krok) + "</td><td>" + Xml(z.ZDialogu ? z.Popis : "Krok instalace") +
             "</td><td>" + ztrata + "</td><td>" + bunka + "</td></tr>\n";
    }
    h += "</tbody>\n</table>\n<p class=\"co\">" + Xml(plgVerzePluginu(5)) + "</p>\n</body>\n</html>\n";
    return h;
}

// ---------------------------------------------------------------- drift

std::vector<std::string> Odchylky(const PrehledNasazeni& p) {
    // Version differences come first, then the schema differences in run order, then the failure.
    // A missing plug-in is itself a difference, so such a database never gives an empty result.
    std::vector<std::string> r;
    if (p.InstalovanaVerze.empty())
        r.push_back("TabPluginInfo: " + p.Plugin + " není nainstalován");
    else if (p.InstalovanaVerze != p.NovaVerze)
        r.push_back("TabPluginInfo: nainstalovaná verze " + p.InstalovanaVerze + ", definice " + p.NovaVerze);
    if (!p.InstalovanaVerze.empty() && p.PosledniNedokoncena)
        r.push_back("TabPluginInfo: poslední instalace verze " + p.InstalovanaVerze + " nebyla dokončena");
    for (const ZmenaNasazeni& z : p.Davky)
        if (z.Odchylka)
            r.push_back(JedenRadek(z.Objekt) + ": " + JedenRadek(z.Popis) + ": " +
                        (z.Prikaz.empty() ? std::string("(bez příkazu)") : JedenRadek(z.Prikaz)));
    // A failed run sends no further batches, so the differences above may be incomplete; this line
    // also keeps a failure with no difference before it from looking like a match.
    if (!p.Prubeh.Chyba.empty()) r.push_back(p.Plugin + ": instalace by skončila chybou: " + JedenRadek(p.Prubeh.Chyba));
    return r;
}

int KontrolaSnimku(std::string_view snimek, std::string_view soubor, std::ostream& out, std::ostream& err) {
    std::vector<std::string> odchylky;
    // The differences are collected before anything is printed, so with status 2 nothing has been
    // written to out. The handler takes any std::exception, including one thrown by the run and
    // not only by reading the snapshot.
    try {
        odchylky = Odchylky(PrehledZeSnimku(snimek, soubor));
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 2;
    }
    for (const std::string& o : odchylky) out << o << "\n";
    return odchylky.empty() ? 0 : 1;
}

}  // namespace plg::test
