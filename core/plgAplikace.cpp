/*
 * Keeps the process-wide application record, the window-lock release hook and the
 * silent-installation decision, which takes the stored flag first and the host's command line
 * second.
 */
#include "core/plgAplikace.h"

#include "base/plgText.h"
#include "platform/plgService.h"
#include "platform/plgShell.h"

namespace plg {

namespace {
bool gTichaInstalace = false;
void (*gUvolneniZamku)() = nullptr;
}

TplgAplikace& Aplikace() {
    static TplgAplikace* instance = new TplgAplikace();
    return *instance;
}

void plgUvolniZamekOkna() {
    // Counted even when no hook is installed, so a headless run still records it.
    ++Aplikace().UvolneniZamkuOkna;
    if (gUvolneniZamku) gUvolneniZamku();
}

void plgNastavUvolneniZamku(void (*uvolni)()) { gUvolneniZamku = uvolni; }

void plgNastavTichouInstalaci(bool tichy) { gTichaInstalace = tichy; }

bool plgTichaInstalace() {
    if (gTichaInstalace) return true;
    for (const std::string& arg : platform::Service<platform::Shell>().CommandLineArguments()) {
        if (CharLength(arg) < 3) continue;
        if (arg[0] != '-' && arg[0] != '/') continue;
        // Position 1 is the second character.
        if (SameText(CharMid(arg, 1, 2), "XX")) return true;
    }
    return false;
}

}  // namespace plg
