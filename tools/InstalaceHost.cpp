/*
 * Plays the database server during an installation run. Pripoj routes a host's batches to Proved
 * and its queries to Dotaz; both recognise a text by its wording, answer from the fields kept
 * here, and hand catalogue work to Katalog. Registration batches go to a private host bound to
 * Meta, and change scripts are unwrapped and run in a modelled transaction. The first matching
 * test wins, so the order of the tests matters. A missing literal or an altered wrapper line
 * throws instead of being passed over.
 */
#include "tools/InstalaceHost.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "base/plgError.h"
#include "base/plgSql.h"
#include "base/plgText.h"

namespace plg::test {

namespace {

bool Obsahuje(std::string_view s, std::string_view co) { return s.find(co) != std::string_view::npos; }

// The N'...' literal right after `pred`; nothing when it is not there.
std::optional<std::string> Literal(std::string_view s, std::string_view pred, size_t od = 0) {
    const size_t p = s.find(pred, od);
    if (p == std::string_view::npos) return std::nullopt;
    size_t i = p + pred.size();
    if (i < s.size() && s[i] == 'N') ++i;
    if (i >= s.size() || s[i] != '\'') return std::nullopt;
    std::string out;
    for (++i; i < s.size(); ++i) {
        // A quote inside the literal is written twice, so N'a''b' gives a'b, while a single quote
        // ends the literal.
        if (s[i] == '\'') {
            if (i + 1 < s.size() && s[i + 1] == '\'') {
                out += '\'';
                ++i;
                continue;
            }
            return out;
        }
        out += s[i];
    }
    // The closing quote never came; a cut-off literal counts as none, and its partial value is
    // dropped.
    return std::nullopt;
}

std::string Povinny(std::string_view s, std::string_view pred) {
    auto v = Literal(s, pred);
    if (!v) throw Error("InstalaceDB: no literal after " + std::string(pred) + " in:\n" + std::string(s));
    return *v;
}

// Splits by position: characters 0-3 are the year, 4-5 the month, 6-7 the day. Only the length is
// checked here; std::stoi throws its own exception for a part that does not begin with a number.
TDateTime DatumZLiteralu(const std::string& yyyymmdd) {
    if (yyyymmdd.size() != 8) throw Error("InstalaceDB: bad date " + yyyymmdd);
    return EncodeDate(std::stoi(yyyymmdd.substr(0, 4)), std::stoi(yyyymmdd.substr(4, 2)), std::stoi(yyyymmdd.substr(6, 2)));
}

}  // namespace

// A leading step comment is cut off first, because several tests compare the opening text of the
// batch. The patterns that begin with \r look for a statement at the start of a later line
// instead.
bool JeDavkaRegistrace(const std::string& davka) {
    std::string_view d = davka;
    if (d.starts_with("/* ")) {
        const size_t konec = d.find(" */");
        if (konec == std::string_view::npos) return false;
        if (konec + 3 == d.size()) return false;  // a comment alone
        // A change script may contain the statements tested for below, yet it has to run through
        // its own wrapper.
        if (d.starts_with("/* skript: ")) return false;
        d = d.substr(konec + 3);
        if (d.starts_with("\r")) d = d.substr(1);
    }
    return Obsahuje(d, "\rINSERT TabObecnyPrehled(") ||
           d.starts_with("DECLARE @Cislo INT, @GUID BINARY(16), @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r") ||
           Obsahuje(d, "\rIF EXISTS(SELECT*FROM TabObecnaVazba WHERE GUIDVazby = @GUIDVazby)\r") ||
           d.starts_with("DECLARE @Offset INT, @Poradi INT\r") || d.starts_with("WITH IMP (GUID, Jazyk, Hlaska, Skupina) AS ( \r") ||
           d.starts_with("IF NOT EXISTS(SELECT*FROM TabSkupinaExt WHERE Skupina = ") ||
           d.starts_with("BEGIN TRANSACTION\rDECLARE @Externi BIT,") || d.starts_with("DECLARE @ExtEd_BrowseID INT\r");
}

InstalaceDB::InstalaceDB(std::string pripojenaDB)
    : Katalog(std::move(pripojenaDB)), FMetaHost(std::make_shared<FakeHelios>()) {
    PripojMetaDB(*FMetaHost, Meta);
}

// Names compare without regard to case. The pointer leads into the TabPluginInfo vector, so adding
// a record can invalidate it; null means the plug-in has no record.
ZaznamPluginu* InstalaceDB::Zaznam(const std::string& nazevSys) {
    for (ZaznamPluginu& z : TabPluginInfo)
        if (SameText(z.NazevSys, nazevSys)) return &z;
    return nullptr;
}

// Both predicates accept any text and leave the sorting to Proved and Dotaz. The handlers hold
// `this`, so the object must stay in place for as long as the host uses them.
void InstalaceDB::Pripoj(FakeHelios& host) {
    host.OnExec([](const std::string&) { return true; }, [this](const std::string& b) { Proved(b); });
    host.OnQueryMatch([](const std::string&) { return true; }, [this](const std::string& t) { return Dotaz(t); });
}

void InstalaceDB::Proved(const std::string& davka) {
    // A comment alone: the wizard's step marks.
    if (davka.starts_with("/* ") && davka.ends_with(" */") && davka.find('\r') == std::string::npos) return;
    // The version record, inserted or updated. It also arrives from ProvedZmenovySkript, which
    // unpacks it from the wrapper's EXEC and calls back into this method.
    if (davka.starts_with("DECLARE @VerzePluginu NVARCHAR(12), @NazevSys NVARCHAR(100)\r")) {
        const std::string verze = Povinny(davka, "SET @VerzePluginu = ");
        const std::string sys = Povinny(davka, "SET @NazevSys = ");
        const size_t zm = davka.find("ZmenyOK=");
        if (zm == std::string::npos) throw Error("InstalaceDB: no ZmenyOK in the version record");
        ZaznamPluginu* z = Zaznam(sys);
        if (!z) {
            TabPluginInfo.push_back({.NazevSys = sys});
            // Taken only now, because push_back may have moved the records.
            z = &TabPluginInfo.back();
        }
        z->Verze = verze;
        z->NazevObjektu = Povinny(davka, "NazevObjektu=");
        z->NazevVerejny = Povinny(davka, "NazevVerejny=");
        // "ZmenyOK=" has 8 characters, so zm + 8 is the digit after it: ZmenyOK=1 stores 1.
        z->ZmenyOK = davka[zm + 8] - '0';
        if (MaDatumInstalace && Obsahuje(davka, "N'DatumInstalace',N'AllowsNull')IS NOT NULL\rBEGIN\r")) z->DatumInstalace = Ted;
        return;
    }
    // The wizard's cleanup after a failed run.
    if (davka.starts_with("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION\r")) {
        // The condition in the batch's first line is evaluated here, since the catalogue throws on
        // a ROLLBACK without an open transaction. The lines after it go to the catalogue as a
        // batch of their own.
        if (Katalog.PocetTransakci() > 0) Katalog.Proved("ROLLBACK TRANSACTION");
        Katalog.Proved(davka.substr(davka.find('\r') + 1));
        return;
    }
    if (davka.starts_with("/* skript: ")) {
        ProvedZmenovySkript(davka);
        return;
    }
    if (davka.starts_with("EXEC dbo.hp_ZapisDoZurnalu ")) {
        int druh = 0, cislo = 0;
        // A result of 2 means both numbers were read. The text is then sought behind the same
        // pair: for 3,7,N'x' the search is for "3,7," and Text becomes x.
        if (std::sscanf(davka.c_str(), "EXEC dbo.hp_ZapisDoZurnalu %d,%d,", &druh, &cislo) != 2)
            throw Error("InstalaceDB: bad journal call");
        Zurnal.push_back({druh, cislo, Povinny(davka, std::to_string(druh) + "," + std::to_string(cislo) + ",")});
        return;
    }
    if (davka.starts_with("IF OBJECT_ID('dbo.TabTriggeryZakazane') IS NULL CREATE TABLE dbo.TabTriggeryZakazane")) {
        ++Snimky;
        SnimekTabulky = true;
        return;
    }
    if (davka.starts_with("DECLARE @cmd NVARCHAR(MAX)\rDECLARE @ErrMsg NVARCHAR(4000)\rBEGIN TRY\r")) {
        if (!SnimekTabulky) throw Error("Invalid object name 'TabTriggeryZakazane'.");
        ++Obnovy;
        return;
    }
    if (davka == "IF OBJECT_ID(N'tempdb..#RestartPlease', N'U')IS NULL CREATE TABLE #RestartPlease(ID INT NOT NULL)") {
        RestartPlease = true;
        return;
    }
    if (davka.starts_with("UPDATE TabPluginInfo SET DatumDistrib")) {
        const size_t rovno = davka.find('=');
        // "UPDATE TabPluginInfo SET " takes 25 characters, so the column name runs from there to
        // the equals sign; the date is the 8 characters after the next quote.
        const std::string sloupec = davka.substr(25, rovno - 25);
        const size_t q = davka.find('\'', rovno);
        const std::string den = davka.substr(q + 1, 8);
        ZaznamPluginu* z = Zaznam(Povinny(davka, "WHERE NazevSys="));
        if (!z) return;
        if (sloupec == "DatumDistribTiskForm") z->DatumDistribTiskForm = DatumZLiteralu(den);
        else if (sloupec == "DatumDistribFiltru") z->DatumDistribFiltru = DatumZLiteralu(den);
        else if (sloupec == "DatumDistribOpisu") z->DatumDistribOpisu = DatumZLiteralu(den);
        else throw Error("Invalid column name '" + sloupec + "'.");
        return;
    }
    if (JeDavkaRegistrace(davka)) {
        FMetaHost->ExecSQL(davka);
        return;
    }
    Katalog.Proved(davka);
}

// The wrapper as the server runs it. The version record takes part in its
// transaction and is written only when no error reached the CATCH and the
// transaction begun by the wrapper is the only one, still open. Inside the
// TRY any error of the script ends it there: a statement the model refuses
// (under XACT_ABORT the model has already rolled back, as the server would
// on leaving the doomed transaction) and a line RAISERROR(N'...', ...),
// which rolls nothing back by itself.
void InstalaceDB::ProvedZmenovySkript(const std::string& davka) {
    // The wrapper is consumed from the front: `d` is what has not been read yet, and radek() takes
    // one line with its CR. Fixed lines must match character for character, otherwise the batch is
    // refused.
    std::string_view d = davka;
    auto radek = [&]() -> std::string_view {
        const size_t cr = d.find('\r');
        const std::string_view r = d.substr(0, cr);
        d.remove_prefix(cr == std::string_view::npos ? d.size() : cr + 1);
        return r;
    };
    auto chybny = [&]() -> Error { return Error("InstalaceDB: bad script wrapper:\n" + davka); };
    auto cekej = [&](std::initializer_list<std::string_view> radky) {
        for (std::string_view r : radky)
            if (radek() != r) throw chybny();
    };

    radek();  // the comment
    cekej({"DECLARE @plgXactAbort INT, @plgChyba NVARCHAR(2048)", "SET @plgXactAbort = @@OPTIONS & 16384",
           "SET XACT_ABORT ON", "BEGIN TRANSACTION"});
    const std::string_view podminka = radek();
    if (!podminka.starts_with("IF(SELECT VerzePluginu FROM TabPluginInfo WITH(TABLOCKX) WHERE NazevSys=")) throw chybny();
    const std::string sys = Povinny(podminka, "WHERE NazevSys=");
    const std::string verze = Povinny(podminka, ")>=");
    cekej({"BEGIN", "ROLLBACK", "IF @plgXactAbort = 0 SET XACT_ABORT OFF"});
    const std::string hlaska = Povinny(radek(), "RAISERROR(");
    cekej({"RETURN", "END", "BEGIN TRY"});
    constexpr std::string_view kKonecTry =
        "\rEND TRY\rBEGIN CATCH\rSET @plgChyba = ERROR_MESSAGE()\rEND CATCH\r"
        "IF @plgChyba IS NULL AND @@TRANCOUNT = 1 AND XACT_STATE() = 1\rBEGIN\r";
    // Searched from the end, so a script that contains the same lines is not cut at its own copy.
    const size_t konecTry = d.rfind(kKonecTry);
    if (konecTry == std::string_view::npos) throw chybny();
    const std::string skript(d.substr(0, konecTry));
    d.remove_prefix(konecTry + kKonecTry.size());
    if (!d.starts_with("EXEC(")) throw chybny();
    const std::string zapis = Povinny(d, "EXEC(");
    // zapis has its doubled quotes undone and is shorter than its source, so it is quoted again to
    // get the length to skip: a'b has 3 characters, N'a''b' has 7. The CR expected next checks the
    // result.
    d.remove_prefix(("EXEC(" + plgQuotedStrN(zapis) + ")").size());
    if (!d.starts_with("\r")) throw chybny();
    d.remove_prefix(1);
    cekej({"COMMIT", "END", "ELSE", "BEGIN"});
    const std::string_view chybaRadek = radek();
    const std::string predpona = Povinny(chybaRadek, "SET @plgChyba = ");
    const std::string duvod = Povinny(chybaRadek, "ISNULL(@plgChyba, ");
    cekej({"IF @@TRANCOUNT > 0 ROLLBACK", "RAISERROR(N'%s', 16, 1, @plgChyba)", "END",
           "IF @plgXactAbort = 0 SET XACT_ABORT OFF"});
    if (!d.empty()) throw chybny();

    const bool xactAbort = Katalog.XactAbort();
    auto obnov = [&] { Katalog.Proved(xactAbort ? "SET XACT_ABORT ON" : "SET XACT_ABORT OFF"); };
    Katalog.Proved("SET XACT_ABORT ON");
    const bool vnejsi = Katalog.PocetTransakci() == 0;
    // A rollback in the catalogue does not reach TabPluginInfo, hence this copy. vrat puts it back
    // only when no transaction was open before the wrapper, and checks the count first because a
    // refused statement may already have rolled back.
    const std::vector<ZaznamPluginu> pred = TabPluginInfo;
    auto vrat = [&] {
        if (Katalog.PocetTransakci() > 0) Katalog.Proved("ROLLBACK");
        if (vnejsi) TabPluginInfo = pred;
    };
    Katalog.Proved("BEGIN TRANSACTION");
    const ZaznamPluginu* z = Zaznam(sys);
    // Versions compare as upper-cased text, not as numbers. With 0200 installed a script for 0300
    // runs; with 0300 or 0400 installed it is refused with the wrapper's message. Without a record
    // the server would compare NULL, which is not true, so the script runs.
    if (z && CompareStr(UpperCase(z->Verze), UpperCase(verze)) >= 0) {
        vrat();
        obnov();
        throw Error(hlaska);
    }

    std::optional<std::string> chyba;
    std::string_view zbytek = skript;
    while (!chyba && !zbytek.empty()) {
        // Finds the next line that begins with RAISERROR(. In "A\rRAISERROR(N'x', 16, 1)\rB" the
        // search gives 1 and the increment steps over the CR, so "A\r" is run, x becomes the error
        // and B is not reached. A script that opens with RAISERROR has an empty first part, which
        // is skipped.
        size_t raise = zbytek.starts_with("RAISERROR(") ? 0 : zbytek.find("\rRAISERROR(");
        if (raise != 0 && raise != std::string_view::npos) ++raise;
        const std::string cast(zbytek.substr(0, raise == std::string_view::npos ? zbytek.size() : raise));
        zbytek.remove_prefix(cast.size());
        try {
            if (!Trim(cast).empty()) Katalog.Proved(cast);
        } catch (const std::exception& e) {
            chyba = e.what();
        }
        if (!chyba && !zbytek.empty()) chyba = Povinny(zbytek, "RAISERROR(");
    }
    // A ROLLBACK in the script leaves the count at 0, an unmatched BEGIN TRANSACTION at 2, and
    // neither may commit. No error was caught in those cases, so the message below falls back to
    // duvod.
    if (!chyba && Katalog.PocetTransakci() == 1) {
        try {
            Proved(zapis);
        } catch (...) {
            // XACT_ABORT ends the batch here.
            vrat();
            // obnov is not called on this path: the batch ends before the wrapper's line that
            // switches XACT_ABORT back, so the setting stays on.
            throw;
        }
        Katalog.Proved("COMMIT");
        if (vnejsi) SpusteneSkripty.push_back(verze);
        obnov();
        return;
    }
    const std::string text = predpona + chyba.value_or(duvod);
    vrat();
    obnov();
    throw Error(text);
}

FakeTable InstalaceDB::Dotaz(const std::string& text) {
    if (text.starts_with("IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=")) {
        const ZaznamPluginu* z = Zaznam(Povinny(text, "WHERE NazevSys="));
        // The server would take the ELSE branch here, so its literal is returned with 0 for
        // ZmenyOK.
        if (!z) return FakeTable({{Povinny(text, "ELSE\rSELECT "), 0}});
        return FakeTable({{z->Verze, z->ZmenyOK}});
    }
    if (text == "SELECT DB_NAME()") return FakeTable::Scalar(Katalog.JmenoAktualni());
    if (text == "SELECT @@OPTIONS & 16384") return FakeTable::Scalar(Katalog.XactAbort() ? 16384 : 0);
    if (text == "SELECT Legislativa FROM TabHGlob") return FakeTable::Scalar(Legislativa);
    if (text.starts_with("SELECT OBJECT_ID(N'dbo.")) {
        const std::string jmeno = Povinny(text, "SELECT OBJECT_ID(").substr(4);
        const ModelTabulka* t = Katalog.Aktualni().Tabulka(jmeno);
        return FakeTable::Scalar(t ? Variant(t->Id) : Variant::Null());
    }
    if (text.starts_with("SELECT DatumDistrib")) {
        const std::string sloupec = text.substr(7, text.find(' ', 7) - 7);
        const ZaznamPluginu* z = Zaznam(Povinny(text, "WHERE NazevSys="));
        // A missing record gives no row at all, while a record without the date gives one row
        // holding NULL.
        if (!z) return FakeTable();
        const std::optional<TDateTime>& d = sloupec == "DatumDistribTiskForm" ? z->DatumDistribTiskForm
                                            : sloupec == "DatumDistribFiltru" ? z->DatumDistribFiltru
                                                                              : z->DatumDistribOpisu;
        return FakeTable::Scalar(d ? Variant::FromDateTime(*d) : Variant::Null());
    }
    // The run sequence's own reads (language, settings) find nothing here.
    if (!Obsahuje(text, "sys") && !Obsahuje(text, "OBJECT") && !Obsahuje(text, "PROPERTY")) return FakeTable();
    return Katalog.Dotaz(text);
}

}  // namespace plg::test
