#pragma once

// Process-wide state of the plug-in's "application": the owner window of all
// its windows, its icon and fonts (aligned with the host in each run), the
// silent-installation flag and the handler for exceptions that reach a modal
// window's message loop. The window backend reads it; headless it is only
// recorded.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "core/ddPlugin_TLB.h"

namespace plg {

struct TplgPismo {
    std::string Name;
    int Height = 0;
    int Charset = 1;  // DEFAULT_CHARSET
    bool operator==(const TplgPismo&) const = default;
};

struct TplgAplikace {
    intptr_t OwnerWindow = 0;
    intptr_t Icon = 0;
    TplgPismo DefaultFont{"MS Sans Serif", -11, 1};
    TplgPismo MenuFont{"Tahoma", -11, 1};
    // How many times a window-update lock was released after a failure.
    int UvolneniZamkuOkna = 0;
    // Called by the window backends for an exception escaping an event handler.
    std::function<void(std::exception_ptr)> OnException;
};

TplgAplikace& Aplikace();

// Releases a pending window-update lock (LockWindowUpdate on Windows).
void plgUvolniZamekOkna();
// The widget model's release of its lock, which plgUvolniZamekOkna calls.
void plgNastavUvolneniZamku(void (*uvolni)());

// Silent installation: the flag set by the installation request, or a host
// command-line argument of at least three characters beginning with "-" or
// "/" whose second and third characters are "XX".
void plgNastavTichouInstalaci(bool tichy);
bool plgTichaInstalace();

}  // namespace plg
