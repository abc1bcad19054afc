#pragma once

// The run sequence: one start of the plug-in by the host. The COM object's
// Run calls PluginRun; whatever it throws leaves Run as a failing HRESULT
// whose error description is the exception's text.

#include <cstddef>
#include <exception>
#include <string>

#include "core/ddPlugin_TLB.h"

namespace plg {

void PluginRun(const HeliosPtr& helios);

// The handler for exceptions that reach a modal window's message loop: shows
// the translated message with the host's ShowError, or a plain box when that fails.
void plgZobrazVyjimku(std::exception_ptr e);

// The text of an exception as the host is shown it (message numbers translated).
std::string plgTextVyjimky(std::exception_ptr e);

// Icon set of the user (TabUserCfg.SadaIkonek), read once; 0 when unknown.
int plgSadaIkonek();
// The host's legislation (TabHGlob.Legislativa), read once; -1 until read.
int plgLegislativa();

// The minimum host version that applies to a host: the configured one for
// its generation, raised to that generation's floor. The major part is
// compared as text, so a major version 0x10 ("10") counts as below 3.
uint64_t plgMinimalniVerzeHeliosu(uint64_t verzeHeliosu, uint64_t minimum, uint64_t minimum3);

// What a run changes in the process, noted before it starts, so that a run
// cut short without its own clean-up (its stack abandoned after a processor
// fault) can be undone: its registry entry and its place as the run in progress.
struct TplgStavBehu {
    HeliosPtr Helios;  // the run in progress before it
    size_t Registrovano = 0;
};
TplgStavBehu plgStavBehu();
void plgObnovStavBehu(const TplgStavBehu& stav, const IHelios* helios);

// Forgets the once-per-process reads (tests only).
void plgResetStavuBehu();

}  // namespace plg
