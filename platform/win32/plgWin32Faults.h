#pragma once

// Hardware faults (access violation, division by zero, stack overflow and
// the like) inside the plug-in must not take the host down with it. The run
// sequence and every event dispatch of the window backend run guarded.
// RunGuardingFaults puts a structured-exception frame of its own on the
// calling thread for the time of one call: a fault that no frame below
// handles ends the call at once and comes back as SystemFaultError, a plain
// plg::Error whose message is the fault's text.
//
// A frame, not a vectored handler: whoever sits below and handles its own
// faults (the system probing memory, the host's try blocks) keeps doing so.
//
// The price of resuming at the guard: C++ destructors of the frames between
// the fault and the guard do not run (what they held stays held or leaks), so
// the caller undoes by hand what matters to it. Structured-exception frames
// in between (the host's, the system's) are unwound properly. The thread's
// C++ exception state, the x87 FPU and the stack's guard page are put back
// as they were at the guard.

#include <cstdint>
#include <memory>
#include <string>

#include "base/plgError.h"
#include "platform/win32/plgWindows.h"

namespace plg::win32 {

struct SystemFault {
    DWORD Code = 0;
    uintptr_t Address = 0;  // of the faulting instruction
    // Access violations and in-page errors: what was done (0 read, 1 write,
    // 8 execute) to which address.
    bool HasTarget = false;
    ULONG_PTR Access = 0;
    uintptr_t Target = 0;
};

// The fault as the user is shown it (not translated), e.g. "Access violation
// at address 0x6A81C2F3 in module 'PlugVorlenPlanPrace.dll' reading address
// 0x00000010".
std::string SystemFaultText(const SystemFault& fault);

class SystemFaultError : public Error {
public:
    explicit SystemFaultError(const SystemFault& fault) : Error(SystemFaultText(fault)), fault_(fault) {}
    const SystemFault& Fault() const { return fault_; }

private:
    SystemFault fault_;
};

// Runs body(context). A hardware fault that no frame below handles throws
// SystemFaultError from here; C++ exceptions of body pass through unchanged.
void RunGuardingFaults(void (*body)(void*), void* context);

template <class F>
void RunGuardingFaults(F&& body) {
    auto* callable = std::addressof(body);
    RunGuardingFaults([](void* f) { (*static_cast<decltype(callable)>(f))(); },
                      const_cast<void*>(static_cast<const void*>(callable)));
}

}  // namespace plg::win32
