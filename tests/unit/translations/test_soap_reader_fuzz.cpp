// The portal answer reader's fuzz target, whose own checks abort on a fault,
// driven over the seed answers cut, spliced and with bytes changed.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Feeds the soap reader's fuzz entry with altered copies of the corpus files, then reads the
// unaltered seeds and checks their results. Byte 0 of an input selects the operation and the rest
// is the answer text. The macro has to be defined ahead of the include, since the test calls the
// entry by that name.
#define PLG_FUZZ_ENTRY FuzzSoapReaderOneInput
#include "tests/fuzz/fuzz_soap_reader.cpp"

namespace plg::test {
namespace {

std::vector<std::string> Seeds() {
    std::vector<std::string> out;
    for (const auto& f : std::filesystem::directory_iterator(PLG_SOAP_READER_CORPUS)) {
        std::ifstream in(f.path(), std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

TEST(SoapReaderFuzz, MutatedAnswersAreReadOrRefusedAndReadTheSameTwice) {
    const std::vector<std::string> seeds = Seeds();
    // Pins the corpus size, so adding or removing a seed file means changing this number; it also
    // keeps the modulo below from dividing by zero.
    ASSERT_EQ(seeds.size(), 6u);
    std::mt19937 nahoda(20261222);
    const std::string kusy[] = {"<", ">", "/", "=", "\"", "&amp;", "&#0;", "<![CDATA[", "]]>", "xsi:nil=\"true\"",
                                "<!DOCTYPE a [<!ENTITY e \"x\">]>", "==", "\xC3", "-1", "99999999999", " "};
    constexpr int kPocet = 5000;
    for (int i = 0; i < kPocet; ++i) {
        std::string vstup = seeds[nahoda() % seeds.size()];
        const int zmen = 1 + static_cast<int>(nahoda() % 4);
        // Edits stop once only the selector byte is left, as size() - 1 would then be a zero
        // divisor.
        for (int z = 0; z < zmen && vstup.size() > 1; ++z) {
            // Starts at 1 so that these edits leave the selector alone: a 10-byte input gives
            // positions 1 to 9.
            const size_t at = 1 + nahoda() % (vstup.size() - 1);
            switch (nahoda() % 4) {
                case 0: vstup[at] = static_cast<char>(nahoda()); break;
                case 1: vstup.erase(at, nahoda() % 16); break;
                case 2: vstup.insert(at, kusy[nahoda() % std::size(kusy)]); break;
                default: vstup.resize(at); break;
            }
        }
        if (i % 7 == 0) vstup[0] = static_cast<char>(nahoda());  // another operation's reader
        FuzzSoapReaderOneInput(reinterpret_cast<const uint8_t*>(vstup.data()), vstup.size());
    }
    // The seeds themselves are read; the fault is the portal's refusal with its text.
    for (const std::string& seed : seeds) {
        bool precteno = false;
        // The unsigned cast keeps bytes above 0x7F from giving a negative index; '1' is 49, so it
        // picks entry 1.
        const std::string operace = kOperace[static_cast<uint8_t>(seed[0]) % 6];
        const std::string a = Jednou(operace, std::string_view(seed).substr(1), precteno);
        if (operace == "Login")
            EXPECT_EQ(a, "refused: Překladový portál ohlásil při volání Login chybu: Neplatné heslo.");
        else
            EXPECT_TRUE(precteno) << operace << ": " << a;
    }
    std::printf("fuzz_soap_reader: %d random inputs\n", kPocet);
}

}  // namespace
}  // namespace plg::test
