#pragma once

// The framework's shared functions: version texts, the installed version,
// the host's journal, browse numbers of general overviews, conversion lists
// and the plug-in's own path. They keep no state; those that talk to the
// database take the host first and use only OpenSQL, ExecSQL and the cursor.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ddPlugin_TLB.h"

namespace plg {

// The plug-in's own version: 2.0, build 2021.0212.
constexpr uint64_t kVerzePluginu = 0x0000020020210212ULL;

// Version texts. Modes: 0 "major.minor", 1 major, 2 minor, 3 build (eight
// hexadecimal digits), 4 "major.minor.bbbb.bbbb", 5 the same with
// " - UNICODE 10.3", 6 twelve lowercase hexadecimal digits; any other mode "".
std::string plgVerzeText(int mode, uint64_t verze);
std::string plgVerzePluginu(int mode);
// "MS SQL Server 2012 SP1" for major<<24 + minor<<16 + build.
std::string plgVerzeSQLServeruText(uint32_t verze);

// The plug-in's row in TabPluginInfo as the database holds it.
struct TplgVerzeVDB {
    std::string Verze;    // twelve hexadecimal digits, "000000000000" when not installed
    bool ZmenyOK = false; // the last installation completed all changes
};
TplgVerzeVDB plgNactiVerziVDB(IHelios& helios);
// 0 the same version as the plug-in, 1 the database is newer, 2 the plug-in
// is newer (or nothing is installed).
int plgPorovnejVerzi(std::string_view verzeVDB);

std::string plgNazevDB(IHelios& helios);
// Writes "<system name> - <text>" (its first 255 characters) to the host's journal.
void plgZapisDoZurnalu(IHelios& helios, uint8_t druh, int32_t cislo, std::string_view text);

// The display text of a value through a conversion list (lines value=text).
std::string plgTextHodnoty(bool jeNull, std::string_view hodnota, std::string_view konverze);
// The value of the first line named `jmeno` (ignoring case) in lines name=value.
std::optional<std::string> plgHodnotaRadku(std::string_view radky, std::string_view jmeno);

bool plgJeView(std::string_view jmeno);
// Numbers above 99999 are the host's general overviews (+ 100000).
bool plgJeObecnyPrehled(int cisloPrehledu);
// The view behind a general overview's browse number; "" for other browses.
std::string plgViewPrehledu(IHelios& helios, int cisloPrehledu);

// Lines a=b as b=a; lines without "=" stay as they are.
std::vector<std::string> plgProhodJmenoHodnotu(std::string_view radky);

// Full path of the plug-in's DLL.
std::string plgCestaModulu();
// The directory of the plug-in's DLL, with its trailing separator.
std::string plgAdresarModulu();

// Installation codes ASDT/ASDE belong to the host maker's own installations.
bool plgJeKodInstalaceASD(IHelios& helios);

}  // namespace plg
