/*
 * Turns packed version numbers into text, compares the installed version with the plug-in's own,
 * and offers small helpers for the journal, general overviews, conversion lists and module paths.
 * Version checking runs from plgNactiVerziVDB, which reads the database's twelve-digit text, to
 * plgPorovnejVerzi, which sets it against mode 6 of plgVerzeText. Both sides must keep that fixed
 * width, because they are compared as text. SQL texts are assembled with Format, with string
 * values quoted by plgQuotedStrN. Conversion lists are plain name=value lines, split at the first
 * equals sign.
 */
#include "core/plgMain.h"

#include <array>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "core/plgHlasky.h"
#include "core/plgKonfigBase.h"
#include "platform/plgFiles.h"
#include "platform/plgService.h"

namespace plg {

namespace {

// Two lowercase hexadecimal digits, the leading zero dropped.
std::string CastVerze(uint32_t value) {
    // The mask keeps the lowest byte, so callers may pass a shifted word without clearing its
    // upper bits.
    std::string s = LowerCase(IntToHex(value & 0xFF, 2));
    // At most one digit is dropped, so zero gives "0" and not an empty text; 0x20 stays "20".
    if (s[0] == '0') s.erase(0, 1);
    return s;
}

// The build must stay below 65536, or it would carry into the minor version. For example,
// 10.50.2500 becomes 0x0A3209C4.
constexpr uint32_t SqlVerze(uint32_t major, uint32_t minor, uint32_t build) {
    return (major << 24) + (minor << 16) + build;
}

// `Od` is an inclusive lower bound and the search stops at the first one not above the version, so
// the entries must stay in descending order. Version 10.50.3000 passes over 10.50.4000 and stops
// at 10.50.2500, "2008 R2 SP1".
struct TSqlVydani {
    uint32_t Od;  // first version of the release
    const char* Nazev;
};

// First match from the top.
constexpr std::array<TSqlVydani, 26> kVydaniSQLServeru = {{
    {0x0C000000, "2014"},
    {SqlVerze(11, 0, 5058), "2012 SP2"},
    {SqlVerze(11, 0, 3000), "2012 SP1"},
    {SqlVerze(11, 0, 0), "2012"},
    {SqlVerze(10, 50, 6000), "2008 R2 SP3"},
    {SqlVerze(10, 50, 4000), "2008 R2 SP2"},
    {SqlVerze(10, 50, 2500), "2008 R2 SP1"},
    {SqlVerze(10, 50, 0), "2008 R2"},
    {SqlVerze(10, 0, 6000), "2008 SP4"},
    {SqlVerze(10, 0, 5500), "2008 SP3"},
    {SqlVerze(10, 0, 4000), "2008 SP2"},
    {SqlVerze(10, 0, 2531), "2008 SP1"},
    {SqlVerze(10, 0, 0), "2008"},
    {SqlVerze(9, 0, 4035), "2005 SP3"},
    {SqlVerze(9, 0, 3042), "2005 SP2"},
    {SqlVerze(9, 0, 2047), "2005 SP1"},
    {SqlVerze(9, 0, 0), "2005"},
    {SqlVerze(8, 0, 2039), "2000 SP4"},
    {SqlVerze(8, 0, 760), "2000 SP3"},
    {SqlVerze(8, 0, 534), "2000 SP2"},
    {SqlVerze(8, 0, 384), "2000 SP1"},
    {SqlVerze(7, 50, 0), "2000"},
    {SqlVerze(7, 0, 1063), "7.00 SP4"},
    {SqlVerze(7, 0, 961), "7.00 SP3"},
    {SqlVerze(7, 0, 842), "7.00 SP2"},
    {SqlVerze(7, 0, 699), "7.00 SP1"},
}};

// Twelve digits like mode 6 of plgVerzeText, so it sorts below every real version and the plug-in
// counts as newer.
const char* const kNeinstalovano = "000000000000";

}  // namespace

// The upper 32 bits hold major and minor in one byte each, the lower 32 the build, written so that
// its hexadecimal digits read as a date-like number. For 0x0000020020210212, mode 4 gives
// "2.0.2021.0212" and mode 6 "020020210212", padded with a leading zero.
std::string plgVerzeText(int mode, uint64_t verze) {
    const auto hi = static_cast<uint32_t>(verze >> 32);
    const auto lo = static_cast<uint32_t>(verze);
    const std::string major = CastVerze(hi >> 8);
    const std::string minor = CastVerze(hi);
    const std::string build = IntToHex(lo, 8);
    switch (mode) {
        case 0: return major + "." + minor;
        case 1: return major;
        case 2: return minor;
        case 3: return build;
        case 4:
        case 5: {
            std::string s = major + "." + minor + "." + build.substr(0, 4) + "." + build.substr(4);
            if (mode == 5) s += std::string(" - UNICODE") + " 10.3";
            return s;
        }
        case 6: return LowerCase(IntToHex(verze, 12));
        default: return "";
    }
}

std::string plgVerzePluginu(int mode) { return plgVerzeText(mode, kVerzePluginu); }

std::string plgVerzeSQLServeruText(uint32_t verze) {
    // Remains the answer when the version lies below every entry of the table.
    const char* nazev = "7.00";
    for (const auto& v : kVydaniSQLServeru) {
        if (verze >= v.Od) {
            nazev = v.Nazev;
            break;
        }
    }
    return Format("MS SQL Server %s", {nazev});
}

// The query answers with one row in either case: the stored record, or the all-zero version with 0
// when the plug-in has none. The %0:s reuses the system name, so the last %s takes the second
// argument.
TplgVerzeVDB plgNactiVerziVDB(IHelios& helios) {
    const std::string sql = Format(
        "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=%s)\r"
        "SELECT VerzePluginu, CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE NazevSys=%0:s\r"
        "ELSE\r"
        "SELECT %s, CAST(0 AS INT)",
        {plgQuotedStrN(PluginKonfig().PluginSystemoveJmeno()), plgQuotedStrN(kNeinstalovano)});
    const HeQueryPtr q = helios.OpenSQL(sql);
    TplgVerzeVDB result;
    // No cursor or no row is reported like a plug-in that is not installed, with ZmenyOK left
    // false.
    if (!q || q->Eof()) {
        result.Verze = kNeinstalovano;
        return result;
    }
    result.Verze = q->GetFieldValue(0).AsString();
    result.ZmenyOK = q->GetFieldValue(1).AsInteger() == 1;
    return result;
}

// Text order equals numeric order only because both texts have twelve digits. A database at
// "010020050210" against "020020210212" gives 2.
int plgPorovnejVerzi(std::string_view verzeVDB) {
    const std::string verzePluginu = plgVerzePluginu(6);
    if (SameText(verzeVDB, verzePluginu)) return 0;
    // The record holds uppercase digits, the plug-in's text is lowercase: compare
    // in one case, so that the text order stays the numeric order.
    return CompareStr(UpperCase(verzeVDB), UpperCase(verzePluginu)) > 0 ? 1 : 2;
}

std::string plgNazevDB(IHelios& helios) {
    const HeQueryPtr q = helios.OpenSQL("SELECT DB_NAME()");
    if (!q || q->Eof()) return "";
    return q->GetFieldValue(0).AsString();
}

void plgZapisDoZurnalu(IHelios& helios, uint8_t druh, int32_t cislo, std::string_view text) {
    // The journal's column holds 255 characters; a longer text would fail the whole call.
    const std::string zaznam = CharLeft(PluginKonfig().PluginSystemoveJmeno() + " - " + std::string(text), 255);
    // Quoting comes after the cut to 255 characters, so doubled quotes do not use up the limit and
    // the cut cannot split a pair. The cast makes `druh` an int, so it is formatted as a number
    // and not as a character.
    helios.ExecSQL(Format("EXEC dbo.hp_ZapisDoZurnalu %d,%d,%s", {static_cast<int>(druh), cislo, plgQuotedStrN(zaznam)}));
}

// Only the first equals sign separates, so "a=b=c" has the name "a" and the value "b=c". Lines
// without one are skipped, and a found but empty value differs from nullopt.
std::optional<std::string> plgHodnotaRadku(std::string_view radky, std::string_view jmeno) {
    for (const std::string& radek : SplitLines(radky)) {
        const size_t rovnitko = radek.find('=');
        if (rovnitko == std::string::npos) continue;
        if (SameText(std::string_view(radek).substr(0, rovnitko), jmeno)) return radek.substr(rovnitko + 1);
    }
    return std::nullopt;
}

std::string plgTextHodnoty(bool jeNull, std::string_view hodnota, std::string_view konverze) {
    if (jeNull) {
        if (auto text = plgHodnotaRadku(konverze, "NULL")) return *text;
        return plgHlaska(7);
    }
    if (auto text = plgHodnotaRadku(konverze, hodnota)) return *text;
    return std::string(hodnota);
}

bool plgJeView(std::string_view jmeno) { return StartsText("hvw_", jmeno); }

bool plgJeObecnyPrehled(int cisloPrehledu) { return cisloPrehledu > 99999; }

// Browse 100042 looks up overview 42. An overview number without a record throws, so "" only means
// that the browse is not a general overview, or that its stored name is empty.
std::string plgViewPrehledu(IHelios& helios, int cisloPrehledu) {
    if (!plgJeObecnyPrehled(cisloPrehledu)) return "";
    const int cislo = cisloPrehledu - 100000;
    const HeQueryPtr q = helios.OpenSQL(Format("SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=%d", {cislo}));
    if (q && !q->Eof()) return q->GetFieldValue(0).AsString();
    throw Error(Format(plgHlaska(87), {IntToStr(cislo)}) + "\r\r\001" + plgHlaska(61) + "\001");
}

// Order and number of lines are kept. Since the split is at the first equals sign, "a=b=c" becomes
// "b=c=a", and a second swap does not restore it.
std::vector<std::string> plgProhodJmenoHodnotu(std::string_view radky) {
    std::vector<std::string> out;
    for (const std::string& radek : SplitLines(radky)) {
        const size_t rovnitko = radek.find('=');
        if (rovnitko == std::string::npos) {
            out.push_back(radek);
            continue;
        }
        out.push_back(radek.substr(rovnitko + 1) + "=" + radek.substr(0, rovnitko));
    }
    return out;
}

std::string plgCestaModulu() { return platform::Service<platform::Files>().ModulePath(); }

// Accepts either kind of slash; a path without one gives "", so a file name appended to the result
// stays relative.
std::string plgAdresarModulu() {
    const std::string cesta = plgCestaModulu();
    const size_t oddelovac = cesta.find_last_of("\\/");
    return oddelovac == std::string::npos ? std::string() : cesta.substr(0, oddelovac + 1);
}

// Only the first four characters count, in either case, so a longer code starting with "asdt" also
// matches.
bool plgJeKodInstalaceASD(IHelios& helios) {
    const std::string kod = UpperCase(CharLeft(helios.GetInstallationCode(), 4));
    return kod == "ASDT" || kod == "ASDE";
}

}  // namespace plg
