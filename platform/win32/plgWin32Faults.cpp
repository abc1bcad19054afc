#include "platform/win32/plgWin32Faults.h"

#include <cxxabi.h>
#include <malloc.h>

#include <exception>

#include "base/plgText.h"
#include "platform/win32/plgWin32Text.h"

#if !defined(__i386__)
#error "The fault guard keeps an x86 structured-exception frame; other targets need their own."
#endif

namespace plg::win32 {

namespace {

// Lives in the guard's stack frame. The registration comes first: the
// dispatcher hands its address back to the handler as the establisher frame.
struct GuardFrame {
    EXCEPTION_REGISTRATION_RECORD Registration;
    void* Resume[5];  // __builtin_setjmp buffer
    SystemFault Fault;
};

// What libstdc++ keeps per thread about exceptions in flight; the layout is
// the one the Itanium C++ ABI fixes for __cxa_get_globals.
struct CxaGlobals {
    void* CaughtExceptions;
    unsigned int UncaughtExceptions;
};

CxaGlobals& ThreadCxaGlobals() { return *reinterpret_cast<CxaGlobals*>(abi::__cxa_get_globals()); }

EXCEPTION_REGISTRATION_RECORD* ChainHead() {
    EXCEPTION_REGISTRATION_RECORD* head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

void SetChainHead(EXCEPTION_REGISTRATION_RECORD* head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

uint16_t X87ControlWord() {
    uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

// A floating-point fault leaves its exception pending in the x87 status
// word; the next FPU instruction would raise it again.
void ResetX87(uint16_t controlWord) { asm volatile("fninit\n\tfldcw %0" : : "m"(controlWord)); }

// Faults of the processor and of memory. Software exceptions (C++ of other
// compilers, the host's own, debugger events) are none of the guard's business.
bool IsHardwareFault(DWORD code) {
    switch (code) {
        case EXCEPTION_STACK_OVERFLOW:
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_DATATYPE_MISALIGNMENT:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_FLT_DENORMAL_OPERAND:
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_FLT_INEXACT_RESULT:
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_FLT_STACK_CHECK:
        case EXCEPTION_FLT_UNDERFLOW:
        case STATUS_FLOAT_MULTIPLE_FAULTS:
        case STATUS_FLOAT_MULTIPLE_TRAPS:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
            return true;
        default:
            return false;
    }
}

[[noreturn]] void ResumeAtGuard(GuardFrame* frame) {
    // Frames registered below the guard (the dispatcher's, the host's) get
    // their unwind call; afterwards the guard's registration heads the chain.
    RtlUnwind(&frame->Registration, nullptr, nullptr, nullptr);
    // Not every RtlUnwind keeps ebx, esi and edi, so frame is not trusted
    // after the call: the chain head is the same address.
    GuardFrame* guard = reinterpret_cast<GuardFrame*>(ChainHead());
    __builtin_longjmp(guard->Resume, 1);
}

EXCEPTION_DISPOSITION NTAPI GuardHandler(EXCEPTION_RECORD* record, PVOID establisher, CONTEXT*, PVOID) {
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
    if (!IsHardwareFault(record->ExceptionCode)) return ExceptionContinueSearch;
    GuardFrame* frame = static_cast<GuardFrame*>(establisher);
    SystemFault& fault = frame->Fault;
    fault.Code = record->ExceptionCode;
    fault.Address = reinterpret_cast<uintptr_t>(record->ExceptionAddress);
    const bool access = fault.Code == EXCEPTION_ACCESS_VIOLATION || fault.Code == EXCEPTION_IN_PAGE_ERROR;
    if (access && record->NumberParameters >= 2) {
        fault.HasTarget = true;
        fault.Access = record->ExceptionInformation[0];
        fault.Target = record->ExceptionInformation[1];
    }
    ResumeAtGuard(frame);
}

// Kept out of the guard's own frame so that nothing of body's lives there.
__attribute__((noinline)) void CallBody(void (*body)(void*), void* context, std::exception_ptr& error) noexcept {
    try {
        body(context);
    } catch (...) {
        error = std::current_exception();
    }
}

std::string Hex(uintptr_t value) { return "0x" + IntToHex(value, 8); }

// "PlugVorlenPlanPrace.dll" for an address inside that module; "" outside any.
std::string ModuleNameAt(uintptr_t address) {
    // A null address would name the host's executable.
    if (address == 0) return {};
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(address), &module))
        return {};
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    const std::wstring_view full(path, n);
    const size_t slash = full.find_last_of(L"\\/");
    return Utf8(slash == std::wstring_view::npos ? full : full.substr(slash + 1));
}

const char* FaultName(DWORD code) {
    switch (code) {
        case EXCEPTION_STACK_OVERFLOW: return "Stack overflow";
        case EXCEPTION_ACCESS_VIOLATION: return "Access violation";
        case EXCEPTION_IN_PAGE_ERROR: return "In-page I/O error";
        case EXCEPTION_DATATYPE_MISALIGNMENT: return "Misaligned data access";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "Array bounds exceeded";
        case EXCEPTION_FLT_DENORMAL_OPERAND: return "Denormal floating point operand";
        case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "Floating point division by zero";
        case EXCEPTION_FLT_INEXACT_RESULT: return "Inexact floating point result";
        case EXCEPTION_FLT_INVALID_OPERATION: return "Invalid floating point operation";
        case EXCEPTION_FLT_OVERFLOW: return "Floating point overflow";
        case EXCEPTION_FLT_STACK_CHECK: return "Floating point stack check";
        case EXCEPTION_FLT_UNDERFLOW: return "Floating point underflow";
        case STATUS_FLOAT_MULTIPLE_FAULTS: return "Multiple floating point faults";
        case STATUS_FLOAT_MULTIPLE_TRAPS: return "Multiple floating point traps";
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "Integer division by zero";
        case EXCEPTION_INT_OVERFLOW: return "Integer overflow";
        case EXCEPTION_PRIV_INSTRUCTION: return "Privileged instruction";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "Illegal instruction";
        default: return nullptr;
    }
}

const char* AccessVerb(ULONG_PTR access) {
    switch (access) {
        case 1: return "writing";
        case 8: return "executing";
        default: return "reading";
    }
}

}  // namespace

std::string SystemFaultText(const SystemFault& fault) {
    const char* name = FaultName(fault.Code);
    std::string text = name ? std::string(name) : "Exception " + Hex(fault.Code);
    text += " at address " + Hex(fault.Address);
    const std::string module = ModuleNameAt(fault.Address);
    if (!module.empty()) text += " in module '" + module + "'";
    if (fault.HasTarget) text += std::string(" ") + AccessVerb(fault.Access) + " address " + Hex(fault.Target);
    return text;
}

void RunGuardingFaults(void (*body)(void*), void* context) {
    GuardFrame frame{};
    frame.Registration.Next = ChainHead();
    frame.Registration.Handler = GuardHandler;
    // Read again after a fault, so they live in the frame, not in registers.
    struct Saved {
        CxaGlobals Cxa;
        uint16_t X87;
    };
    volatile Saved saved{ThreadCxaGlobals(), X87ControlWord()};
    std::exception_ptr error;
    if (__builtin_setjmp(frame.Resume) == 0) {
        SetChainHead(&frame.Registration);
        CallBody(body, context, error);
        SetChainHead(frame.Registration.Next);
        if (error) std::rethrow_exception(error);
        return;
    }
    // Back from a fault with only esp and ebp restored. Naming the other
    // callee-saved registers clobbered makes the prologue keep the caller's
    // values, which the epilogue and the C++ unwinder put back.
    asm volatile("" : : : "ebx", "esi", "edi", "memory");
    // The frames between have been unwound; what C++ was doing in them
    // (caught or unwinding exceptions) is forgotten.
    SetChainHead(frame.Registration.Next);
    ThreadCxaGlobals() = CxaGlobals{saved.Cxa.CaughtExceptions, saved.Cxa.UncaughtExceptions};
    ResetX87(saved.X87);
    // The overflow used up the stack's guard page; without a new one the
    // next overflow would end the process.
    if (frame.Fault.Code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
    throw SystemFaultError(frame.Fault);
}

}  // namespace plg::win32
