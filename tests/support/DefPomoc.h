#pragma once

// Shared by the definition tests: running a definition set through every
// stage that checks it, and reading what the "Chyba" box said.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "definitions/plgPriprava.h"
#include "platform/plgShell.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"

namespace plg::test {

// The text of the definition error box that ended the process, or "" when
// the code ran through.
inline std::string ChybaZ(const std::function<void()>& kod) {
    ServicesFixture env;
    try {
        kod();
    } catch (const platform::ProcessEnded&) {
        EXPECT_EQ(env.fake.MessageBoxes.size(), 1u);
        EXPECT_EQ(env.fake.ExitCodes.size(), 1u);
        if (env.fake.MessageBoxes.empty()) return "<no message box>";
        EXPECT_EQ(env.fake.MessageBoxes[0].Caption, "Chyba");
        return env.fake.MessageBoxes[0].Text;
    }
    EXPECT_TRUE(env.fake.MessageBoxes.empty());
    return "";
}

// Self-check, preparation, constraint conversion and a language load, in the
// order the plug-in runs them.
inline std::string ChybaDefinic(TplgDefinice& d) {
    return ChybaZ([&] {
        auto helios = std::make_shared<FakeHelios>();
        plgPripravDefinice(d);
        plgInitConstraintsVsechTabulek(d);
        plgPrelozDefinice(*helios, d);
    });
}

}  // namespace plg::test
