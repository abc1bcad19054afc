/*
 * Keeps one process-wide pointer to the installed services, throws while it is null, and returns
 * the previous pointer on replacement so callers can restore it.
 */
#include "platform/plgPlatform.h"

#include <cstdlib>

#include "base/plgError.h"

namespace plg::platform {

namespace {
Services* gServices = nullptr;
}

Services& services() {
    if (!gServices) throw Error("Platform services are not installed");
    return *gServices;
}

Services* SetServices(Services* s) {
    Services* previous = gServices;
    gServices = s;
    return previous;
}

void EndProcess(int exitCode) {
    services().ExitProcess(exitCode);
    std::abort();
}

}  // namespace plg::platform
