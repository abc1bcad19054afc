#pragma once

// What the plug-in keeps for the whole process, put back to a fresh start
// before a test and again after it: the loaded languages, the run state (the
// once-per-run reads and the run in progress, the silent-install flag), the
// active definition set, the host's code settings, the global icon lists and
// the exception handler a run installs. A test that needs its own definition
// set makes it active through the fixture, which ends the scope before it
// resets the rest.

#include <memory>

#include "bindings/PomFunkPlg.h"
#include "core/plgAplikace.h"
#include "core/plgJazyky.h"
#include "definitions/pdtDefinice.h"
#include "run/plgObjekt.h"
#include "ui/plgDmGlob.h"

namespace plg::test {

class ProcessStateFixture {
public:
    ProcessStateFixture() { Reset(); }
    ~ProcessStateFixture() {
        scope_.reset();
        Reset();
    }
    ProcessStateFixture(const ProcessStateFixture&) = delete;
    ProcessStateFixture& operator=(const ProcessStateFixture&) = delete;

    // Makes d the active definition set until the fixture ends (or another set is made active).
    void Definitions(TplgDefinice& d) {
        scope_.reset();
        scope_ = std::make_unique<TplgDefiniceScope>(d);
    }

    // The state of a freshly loaded plug-in, without touching the active definition set.
    static void Reset() {
        plgUvolniJazyky();
        plgResetStavuBehu();
        plgNastavTichouInstalaci(false);
        // A run installs the process's exception handler and leaves it: a test
        // that shows errors outside a run must not find an earlier test's.
        Aplikace().OnException = nullptr;
        HGlob() = THGlob();
        plgZrusDmGlob();
    }

private:
    std::unique_ptr<TplgDefiniceScope> scope_;
};

}  // namespace plg::test
