/*
 * Ends the process through the installed shell service, aborting should that call return.
 */
#include "platform/plgShell.h"

#include <cstdlib>

#include "platform/plgService.h"

namespace plg::platform {

void EndProcess(int exitCode) {
    Service<Shell>().ExitProcess(exitCode);
    std::abort();
}

}  // namespace plg::platform
