// The test portal as the translation tests use it.

#include <gtest/gtest.h>

#include "tests/support/TestPortal.h"

namespace {

using plg::test::TestPortal;

// A portal started while another runs must not keep the other's input open:
// the first one then ends when its input closes instead of being killed.
TEST(TestPortal, EachPortalEndsByItselfWhenItsInputClosesWhileAnotherRuns) {
    TestPortal first(R"({"namespace": "http://preklady.test/ws/"})");
    TestPortal second(R"({"namespace": "http://preklady.test/ws/"})");
    EXPECT_TRUE(first.Stop());
    EXPECT_TRUE(second.Stop());
}

}  // namespace
