// The snapshot reader's fuzz target driven over its seeds and mutations of
// them, so that every unit test run, with the sanitizers too, covers it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#define PLG_FUZZ_ENTRY FuzzKatalogSnimekOneInput
#include "tests/fuzz/fuzz_katalog_snimek.cpp"

namespace plg::test {
namespace {

std::vector<std::string> Seeds() {
    std::vector<std::string> out;
    for (const char* jmeno : {"nainstalovano", "vsechny_druhy"}) {
        std::ifstream in(std::filesystem::path(PLG_KATALOG_SNIMEK_CORPUS) / jmeno, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

TEST(KatalogSnimekFuzz, SeedySeCtouAZmenyJsouPrectenyNeboOdmitnuty) {
    const std::vector<std::string> seeds = Seeds();
    for (const std::string& s : seeds) EXPECT_NO_THROW(CtiSnimek(s)) << s.substr(0, 80);
    std::mt19937 nahoda(20261222);
    const std::string kusy[] = {"|", "$", "\n", "\r\n", "|$\n", "0", "-1", "D800", "00", "G", "konec|$\n", "tabulka|", "99999999999"};
    int prijato = 0;
    for (int i = 0; i < 2000; ++i) {
        std::string vstup = seeds[nahoda() % seeds.size()];
        const int zmen = 1 + static_cast<int>(nahoda() % 3);
        for (int z = 0; z < zmen && vstup.size() > 1; ++z) {
            const size_t at = 1 + nahoda() % (vstup.size() - 1);
            switch (nahoda() % 4) {
                case 0: vstup[at] = "0123456789ABCDEF|$"[nahoda() % 18]; break;
                case 1: vstup.erase(at, nahoda() % 8); break;
                case 2: vstup.insert(at, kusy[nahoda() % std::size(kusy)]); break;
                default: vstup.resize(at); break;
            }
        }
        FuzzKatalogSnimekOneInput(reinterpret_cast<const uint8_t*>(vstup.data()), vstup.size());
        try {
            CtiSnimek(vstup);
            ++prijato;
        } catch (const Error&) {
        }
    }
    // Both outcomes occur: the mutations reach the end of the reader too.
    EXPECT_GT(prijato, 50);
    EXPECT_LT(prijato, 1950);
}

}  // namespace
}  // namespace plg::test
