// The catalogue text parsers' fuzz target driven over random texts rich in
// the parsers' keywords: the target's own checks abort on a fault.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#define PLG_FUZZ_ENTRY FuzzCatalogueTextOneInput
#include "tests/fuzz/fuzz_catalogue_text.cpp"

namespace plg::test {
namespace {

TEST(SchemaFuzz, NahodneTextyKatalogu) {
    std::mt19937 nahoda(20261222);
    const std::vector<std::string> kusy = {"CREATE ", "PROC", "PROCEDURE ", "FUNCTION", "TRIGGER ", " ON ", "dbo.", "[", "]",
                                           "(", ")", " IN ", " IN(", " BETWEEN ", " AND ", " OR ", "[Stav]=", ",0)", "/*",
                                           "*/", "--", "\r", "\n", " ", ",", "|", "#", "\x01", "Stav", "1", "é", "\xff"};
    constexpr int kPocet = 20000;
    for (int i = 0; i < kPocet; ++i) {
        std::string vstup;
        const int n = static_cast<int>(nahoda() % 24);
        for (int k = 0; k < n; ++k) {
            if (nahoda() % 5 == 0)
                vstup += static_cast<char>(nahoda());
            else
                vstup += kusy[nahoda() % kusy.size()];
        }
        FuzzCatalogueTextOneInput(reinterpret_cast<const uint8_t*>(vstup.data()), vstup.size());
    }
    std::printf("fuzz_catalogue_text: %d random inputs\n", kPocet);
}

}  // namespace
}  // namespace plg::test
