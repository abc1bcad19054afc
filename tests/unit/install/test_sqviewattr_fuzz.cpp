// The decoder's fuzz target, whose own checks abort on a fault, driven over
// random lines rich in separators, line breaks and digits.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#define PLG_FUZZ_ENTRY FuzzAttrCodecOneInput
#include "tests/fuzz/fuzz_attr_codec.cpp"

namespace plg::test {
namespace {

TEST(DefiniceAtributuFuzz, RandomLinesDecodeAndSurviveEncoding) {
    std::mt19937 nahoda(20261222);
    const char abeceda[] = {'\001', '\001', '\001', '\002', '\r', '\n', '0', '1', '1', '9', '-', '$', 'a', ' ', '\0'};
    constexpr int kPocet = 20000;
    for (int i = 0; i < kPocet; ++i) {
        std::vector<uint8_t> vstup(nahoda() % 200);
        for (uint8_t& b : vstup) {
            if (nahoda() % 4 == 0)
                b = static_cast<uint8_t>(nahoda());
            else
                b = static_cast<uint8_t>(abeceda[nahoda() % sizeof abeceda]);
            // Half of the lines without line breaks, so that they reach the round trip.
            if (i % 2 == 0 && (b == '\r' || b == '\n')) b = 'x';
        }
        FuzzAttrCodecOneInput(vstup.data(), vstup.size());
    }
    std::printf("fuzz_attr_codec: %d random inputs\n", kPocet);
}

}  // namespace
}  // namespace plg::test
