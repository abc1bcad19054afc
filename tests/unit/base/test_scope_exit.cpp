/*
 * Pins down when the two scope guards run their clean-up: ScopeExit on leaving a scope by either
 * route, ScopeFail just when an exception leaves it. Guards run in reverse order of declaration,
 * as C++ destroys locals. The tests count runs or log letters, then compare after the scope has
 * closed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/plgScopeExit.h"

namespace {

using plg::ScopeExit;
using plg::ScopeFail;

TEST(ScopeExit, RunsOnEveryWayOutAndThePassingErrorGoesOn) {
    std::string log;
    {
        ScopeExit a([&] { log += "a"; });
        log += "body,";
    }
    EXPECT_EQ(log, "body,a");

    log.clear();
    EXPECT_THROW(
        {
            ScopeExit a([&] { log += "a"; });
            ScopeExit b([&] { log += "b"; });
            throw std::runtime_error("x");
        },
        std::runtime_error);
    EXPECT_EQ(log, "ba") << "the later clean-up first, as nested try/finally blocks";
}

TEST(ScopeExit, FailRunsOnlyWhenAnExceptionLeavesTheScope) {
    int runs = 0;
    { ScopeFail f([&] { ++runs; }); }
    EXPECT_EQ(runs, 0);
    try {
        ScopeFail f([&] { ++runs; });
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(runs, 1);
}

// An exception that escapes a destructor during unwinding ends the program through std::terminate.
// A guard may therefore let its clean-up's error out on a normal exit, but has to swallow it while
// another exception is in flight.
TEST(ScopeExit, AFailingCleanUpReachesTheCallerUnlessAnErrorIsAlreadyOnItsWay) {
    std::string seen;
    try {
        ScopeExit a([] { throw std::runtime_error("clean-up"); });
    } catch (const std::runtime_error& e) {
        seen = e.what();
    }
    EXPECT_EQ(seen, "clean-up");
    try {
        ScopeExit a([] { throw std::runtime_error("clean-up"); });
        // Declared last, so it fails first; both clean-up errors must vanish and leave "first" to
        // arrive.
        ScopeFail f([] { throw std::runtime_error("on failure"); });
        throw std::logic_error("first");
    } catch (const std::logic_error& e) {
        seen = e.what();
    } catch (const std::exception& e) {
        seen = e.what();
    }
    EXPECT_EQ(seen, "first");
}

TEST(ScopeExit, AGuardMadeWhileUnwindingStillRunsItsCleanUp) {
    // Clean-up code that itself runs while an exception leaves (a destructor) keeps its own guards.
    int runs = 0;
    struct Destructor {
        int& runs;
        ~Destructor() {
            ScopeExit inner([&] { ++runs; });
            // The outer exception is in flight but did not start in this scope. A guard that
            // merely asked whether any exception is active would fire here and make runs 101.
            ScopeFail notFailing([&] { runs += 100; });
        }
    };
    try {
        Destructor d{runs};
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(runs, 1);
}

TEST(ScopeExit, ReleasedGuardDoesNothing) {
    int runs = 0;
    {
        ScopeExit a([&] { ++runs; });
        a.Release();
    }
    EXPECT_EQ(runs, 0);
}

}  // namespace
