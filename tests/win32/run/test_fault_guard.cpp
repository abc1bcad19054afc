// The fault guard around the run sequence: real processor faults raised in
// this process, caught, reported and survived; everything that is not a
// fault of ours left alone.

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>

#include "com/plgPluginObject.h"
#include "core/plgAplikace.h"
#include "platform/win32/plgWin32Faults.h"
#include "run/plgSpravce.h"
#include "tests/support/FakeServices.h"
#include "tests/win32/support/plgTestHost.h"

namespace plg::com {
namespace {

using win32::RunGuardingFaults;
using win32::SystemFault;
using win32::SystemFaultError;

// On 32-bit x86 Windows, fs:0 holds the head of the thread's list of structured-exception frames.
// The asm is volatile so that each call reads it afresh.
EXCEPTION_REGISTRATION_RECORD* ChainHead() {
    EXCEPTION_REGISTRATION_RECORD* head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

uint16_t X87ControlWord() {
    uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

void SetX87ControlWord(uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

// A module handle is its load address, and the headers found there give the size of the image. The
// end is exclusive: base 0x400000 with size 0x20000 covers 0x400000 to 0x41FFFF.
bool InsideModule(uintptr_t address, HMODULE module) {
    const auto base = reinterpret_cast<uintptr_t>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return address >= base && address < base + nt->OptionalHeader.SizeOfImage;
}

struct Reported {
    bool Faulted = false;
    SystemFault Fault;
    std::string Text;
};

// Only a SystemFaultError becomes a report; any other exception goes on to the caller. Without a
// fault the defaults remain, with an empty text.
Reported RunAndReport(const std::function<void()>& body) {
    Reported r;
    try {
        RunGuardingFaults(body);
    } catch (const SystemFaultError& e) {
        r.Faulted = true;
        r.Fault = e.Fault();
        r.Text = e.what();
    }
    return r;
}

// Through a volatile, so that the compiler sees no constant address to judge.
volatile int* At(uintptr_t address) {
    volatile uintptr_t a = address;
    return reinterpret_cast<volatile int*>(a);
}
void ReadAt(uintptr_t address) { (void)*At(address); }
void WriteAt(uintptr_t address) { *At(address) = 1; }
// The pointer is volatile so that the compiler cannot see the null and drop or replace the call.
// The fault's address is then 0, which lies in no module, so the expected message names none.
void CallNull() {
    void (*volatile function)() = nullptr;
    function();
}
// Volatile operands keep the division from being worked out at compile time; the processor has to
// carry it out and fault.
void DivideByZero() {
    volatile int seven = 7, zero = 0;
    volatile int result = seven / zero;
    (void)result;
}

TEST(FaultGuard, ProcessorFaultsComeBackAsTheirMessage) {
    const std::string here = "in module 'plg_win32_fault_tests\\.exe'";
    struct Case {
        const char* name;
        std::function<void()> body;
        DWORD code;
        std::string pattern;  // the text, the fault's own address as (0x........)
        bool inThisModule;
    };
    const std::vector<Case> cases = {
        {"read", [] { ReadAt(0x10); }, EXCEPTION_ACCESS_VIOLATION,
         "Access violation at address (0x[0-9A-F]{8}) " + here + " reading address 0x00000010", true},
        {"write", [] { WriteAt(0x20); }, EXCEPTION_ACCESS_VIOLATION,
         "Access violation at address (0x[0-9A-F]{8}) " + here + " writing address 0x00000020", true},
        {"execute", CallNull, EXCEPTION_ACCESS_VIOLATION,
         "Access violation at address (0x00000000) executing address 0x00000000", false},
        {"divide", DivideByZero, EXCEPTION_INT_DIVIDE_BY_ZERO,
         "Integer division by zero at address (0x[0-9A-F]{8}) " + here, true},
    };
    // Taken before the first fault. The same head after each case shows that the guard's own frame
    // is off the chain again; one left behind would point into stack that is no longer in use.
    EXCEPTION_REGISTRATION_RECORD* const head = ChainHead();
    for (const Case& c : cases) {
        const Reported r = RunAndReport(c.body);
        ASSERT_TRUE(r.Faulted) << c.name;
        EXPECT_EQ(r.Fault.Code, c.code) << c.name;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.Text, m, std::regex(c.pattern))) << c.name << ": " << r.Text;
        // The address in the text and the one in the record must agree. With base 16, stoul
        // accepts the "0x" prefix, so "0x00401234" reads as 0x401234.
        EXPECT_EQ(std::stoul(m[1].str(), nullptr, 16), r.Fault.Address) << c.name;
        EXPECT_EQ(InsideModule(r.Fault.Address, GetModuleHandleW(nullptr)), c.inThisModule) << c.name;
        EXPECT_EQ(ChainHead(), head) << c.name;
    }
}

// Never ends by itself: a page of stack for every call.
__attribute__((noinline)) int Recurse(int depth) {
    volatile char page[4096];
    page[0] = static_cast<char>(depth);
    volatile int next = depth + 1;
    // Adding page[0] after the call keeps this from being a tail call, which could become a loop
    // that uses no stack. With a page or more per call, 1 MB of stack lasts fewer than 256 calls,
    // long before next could turn negative.
    return next < 0 ? page[0] : Recurse(next) + page[0];
}

TEST(FaultGuard, AStackOverflowIsCaughtAgainAndAgain) {
    // The second one finds a guard page again.
    for (int i = 0; i < 2; ++i) {
        // Windows takes the guard page away when it reports an overflow. Unless it is put back,
        // the second round would not be reported as a stack overflow.
        const Reported r = RunAndReport([] { (void)Recurse(0); });
        ASSERT_TRUE(r.Faulted) << i;
        EXPECT_EQ(r.Fault.Code, static_cast<DWORD>(EXCEPTION_STACK_OVERFLOW)) << i;
        EXPECT_EQ(r.Text.rfind("Stack overflow at address 0x", 0), 0u) << r.Text;
    }
}

TEST(FaultGuard, CppExceptionsPassThroughUnchanged) {
    EXCEPTION_REGISTRATION_RECORD* const head = ChainHead();
    try {
        RunGuardingFaults([] { throw std::out_of_range("mimo rozsah"); });
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "mimo rozsah");
    }
    // The guard's frame must also come off the chain when a C++ exception leaves the body, not
    // just after a fault or a normal return.
    EXPECT_EQ(ChainHead(), head);
    int ran = 0;
    RunGuardingFaults([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ChainHead(), head);
}

TEST(FaultGuard, FaultsHandledBelowNeverReachTheGuard) {
    // The system probes the memory itself and answers.
    BOOL bad = FALSE;
    // IsBadReadPtr handles the fault in a frame of its own, nearer to it than the guard's. A guard
    // that saw faults before such frames would wrongly report this one.
    const Reported probe = RunAndReport([&] { bad = IsBadReadPtr(reinterpret_cast<void*>(0x10), 4); });
    EXPECT_FALSE(probe.Faulted) << probe.Text;
    EXPECT_TRUE(bad);

    // An inner guard takes its fault; the outer body carries on.
    bool carriedOn = false;
    std::string inner;
    const Reported outer = RunAndReport([&] {
        inner = RunAndReport([] { ReadAt(0x30); }).Text;
        carriedOn = true;
    });
    EXPECT_FALSE(outer.Faulted) << outer.Text;
    EXPECT_TRUE(carriedOn);
    EXPECT_NE(inner.find("reading address 0x00000030"), std::string::npos) << inner;
}

// A structured-exception frame below the guard, as a host or the system
// keeps one, counting the unwind calls it gets.
struct CountingFrame {
    // Must stay the first member: the system passes the handler the address of this record, and
    // the handler casts it back to the whole frame.
    EXCEPTION_REGISTRATION_RECORD Registration;
    int* Unwinds;

    static EXCEPTION_DISPOSITION NTAPI Handler(EXCEPTION_RECORD* record, PVOID establisher, CONTEXT*, PVOID) {
        // The handler is called once while a taker for the fault is sought and again during the
        // unwind. Only the second call carries the unwinding flag, so the search is not counted.
        if (record->ExceptionFlags & EXCEPTION_UNWINDING) ++*static_cast<CountingFrame*>(establisher)->Unwinds;
        return ExceptionContinueSearch;
    }
};

// Kept out of line so that the frame lies in a stack frame of its own, below the guard's.
__attribute__((noinline)) void FaultUnderFrame(int& unwinds) {
    CountingFrame frame{{}, &unwinds};
    frame.Registration.Next = ChainHead();
    frame.Registration.Handler = &CountingFrame::Handler;
    // The record is filled in before it becomes the head, and the "memory" clobber makes the
    // compiler store its fields first. Nothing here takes it off again: ReadAt does not return, so
    // that is left to the guard's unwinding.
    asm volatile("movl %0, %%fs:0" : : "r"(&frame.Registration) : "memory");
    ReadAt(0x40);
}

TEST(FaultGuard, FramesBetweenTheFaultAndTheGuardAreUnwound) {
    int unwinds = 0;
    EXCEPTION_REGISTRATION_RECORD* const head = ChainHead();
    const Reported r = RunAndReport([&] { FaultUnderFrame(unwinds); });
    EXPECT_TRUE(r.Faulted);
    EXPECT_EQ(unwinds, 1);
    EXPECT_EQ(ChainHead(), head);
}

struct FaultingDestructor {
    ~FaultingDestructor() { ReadAt(0x50); }
};

TEST(FaultGuard, AFaultInsideExceptionHandlingLeavesNoExceptionBehind) {
    struct Case {
        const char* name;
        std::function<void()> body;
    };
    const std::vector<Case> cases = {
        {"inside a catch block",
         [] {
             try {
                 throw std::runtime_error("chyčená");
             } catch (const std::exception&) {
                 ReadAt(0x50);
             }
         }},
        {"in a destructor while unwinding",
         [] {
             try {
                 FaultingDestructor d;
                 throw std::runtime_error("letící");
             } catch (const std::exception&) {
             }
         }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(RunAndReport(c.body).Faulted) << c.name;
        // A fault that leaves a catch block skips the C++ runtime's end-of-catch work, and one in
        // the destructor cuts an unwind short. Leftovers of either would make later code believe
        // that an exception is still being handled or in flight.
        EXPECT_FALSE(std::current_exception()) << c.name;
        EXPECT_EQ(std::uncaught_exceptions(), 0) << c.name;
    }
}

TEST(FaultGuard, AFloatingPointFaultLeavesTheFpuAsItWas) {
    const uint16_t before = X87ControlWord();
    const Reported r = RunAndReport([] {
        // Zero divide unmasked, as some hosts keep it.
        SetX87ControlWord(static_cast<uint16_t>(X87ControlWord() & ~0x0004));
        volatile double zero = 0;
        // The x87 unit reports the error at the next floating-point instruction that waits for it,
        // at the latest the store into the volatile result.
        volatile double result = 1.0 / zero;
        (void)result;
    });
    ASSERT_TRUE(r.Faulted);
    EXPECT_EQ(r.Fault.Code, static_cast<DWORD>(EXCEPTION_FLT_DIVIDE_BY_ZERO));
    EXPECT_EQ(r.Text.rfind("Floating point division by zero at address 0x", 0), 0u) << r.Text;
    EXPECT_EQ(X87ControlWord(), before);
    // Nothing pending is left to fire at the next FPU instruction.
    volatile double third = 1.0;
    third = third / 3.0;
    EXPECT_DOUBLE_EQ(third, 1.0 / 3.0);
}

// The plug-in object of this process (not the DLL's), so that what a fault
// leaves behind in the process can be looked at.
TEST(FaultGuard, AFaultedRunLeavesNoRegistrationAndNoWindowLock) {
    test::ServicesFixture env;
    ComPtr<IHePlugin3> plugin(new TPluginObject());
    ComPtr<wintest::TestHelios> host = wintest::TestHelios::Create();
    // The host answers this SQL with a pointer that is no object, so the first method called
    // through it reads its table of methods at 0x10 and faults in the middle of the run.
    host->OnForgedQuery("SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()",
                        reinterpret_cast<IHeQuery*>(0x10));
    // The counter belongs to the process and other tests may have raised it, so only its growth by
    // exactly one is checked.
    const int uvolneni = Aplikace().UvolneniZamkuOkna;

    EXPECT_EQ(plugin->Run(host.Get()), E_FAIL);
    EXPECT_NE(wintest::TakeErrorDescription().find("reading address 0x00000010"), std::string::npos);
    EXPECT_EQ(SpravceHeliosu().Pocet(), 0u);
    EXPECT_EQ(Aplikace().UvolneniZamkuOkna, uvolneni + 1);
}

}  // namespace
}  // namespace plg::com
