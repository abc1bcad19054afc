// The icon group reader's fuzz target, whose own checks abort on a fault,
// driven over random resources: groups of random entries naming random
// ids, and images that are good bitmaps with bytes changed, cut short or
// lengthened, or plain noise.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

// Must stand before the include below: the fuzz source takes its entry function's name from this
// macro, which is how the test can call that function as FuzzIconGroupOneInput.
#define PLG_FUZZ_ENTRY FuzzIconGroupOneInput
#include "tests/fuzz/fuzz_icon_group.cpp"
#include "tests/support/FakeIconResources.h"

namespace plg::test {
namespace {

// Appends the low bytes of v, lowest first, and drops the rest: Le(out, 0x0102, 2) adds 02 and
// then 01. Random 32-bit values can therefore go straight into two-byte fields.
void Le(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

TEST(IconGroupFuzz, RandomResourcesReadWithoutFault) {
    // The fixed seed repeats the same draws, so a failing input comes back on the next run. Adding
    // or removing a draw changes the inputs after it.
    std::mt19937 nahoda(20261222);
    const int velikosti[] = {1, 2, 7, 16, 24, 32};
    const int hloubky[] = {1, 4, 8, 16, 24, 32};
    constexpr int kPocet = 6000;
    int nactenych = 0;
    for (int i = 0; i < kPocet; ++i) {
        const int pocet = static_cast<int>(nahoda() % 5);
        std::vector<std::string> obrazky;
        for (int j = 0; j < pocet; ++j) {
            const int v = velikosti[nahoda() % 6];
            const int bits = hloubky[nahoda() % 6];
            std::string d = nahoda() % 6 == 0 ? std::string(nahoda() % 80, '\0')
                                              : IconImage(v, v, bits == 16 ? 24 : bits, [&](int x, int y) {
                                                    return static_cast<uint32_t>(nahoda()) | ((x + y) % 3 ? 0xFF000000u : 0);
                                                });
            // Byte 14 is the low byte of the header's bit count. The picture was laid out with 24
            // bits, so its header now disagrees with the pixels behind it.
            if (bits == 16 && d.size() >= 40) d[14] = 16;
            for (auto& c : d)
                if (nahoda() % 4 == 0 && d.size() > 0 && nahoda() % 32 == 0) c = static_cast<char>(nahoda());
            if (nahoda() % 5 == 0 && !d.empty()) d.resize(nahoda() % d.size());
            if (nahoda() % 7 == 0) d += std::string(nahoda() % 30, 'x');
            // Headers that lie about the size now and then.
            if (nahoda() % 6 == 0 && d.size() >= 12) d[4 + 4 * (nahoda() % 2)] = static_cast<char>(nahoda());
            // The length is written in two bytes below, so 0xFFFF is the longest image the layout
            // can carry.
            obrazky.push_back(d.substr(0, 0xFFFF));
        }
        // The input is one byte with the number of images, then a two-byte length and the bytes of
        // each image, then the group, which takes the rest.
        std::string vstup(1, static_cast<char>(pocet));
        for (const std::string& d : obrazky) {
            Le(vstup, static_cast<uint32_t>(d.size()), 2);
            vstup += d;
        }
        const int polozek = static_cast<int>(nahoda() % 6);
        std::string skupina;
        Le(skupina, nahoda() % 16 == 0 ? nahoda() : 0, 2);
        Le(skupina, nahoda() % 10 == 0 ? nahoda() % 3 : 1, 2);
        Le(skupina, nahoda() % 10 == 0 ? nahoda() % 9 : polozek, 2);
        for (int j = 0; j < polozek; ++j) {
            for (int k = 0; k < 4; ++k) skupina.push_back(static_cast<char>(nahoda() % 3 == 0 ? nahoda() : 16));
            Le(skupina, 1, 2);
            Le(skupina, hloubky[nahoda() % 6], 2);
            Le(skupina, nahoda(), 4);
            // Mostly ids 1 to 5, while at most four images exist, so some entries name an image
            // that is not there.
            Le(skupina, nahoda() % 8 == 0 ? nahoda() : 1 + nahoda() % 5, 2);
        }
        if (nahoda() % 6 == 0 && !skupina.empty()) skupina.resize(nahoda() % skupina.size());
        vstup += skupina;
        FuzzIconGroupOneInput(reinterpret_cast<const uint8_t*>(vstup.data()), vstup.size());

        // How many were good icons, so that the run is known to reach the lists.
        ui::TExIcon ex;
        ::Zdroje z;
        z.Skupina = skupina;
        for (int j = 0; j < pocet; ++j) z.Obrazky[j + 1] = obrazky[static_cast<size_t>(j)];
        platform::ScopedService<platform::IconResources> pouzij(z);
        try {
            ex.LoadFromResourceName(1, "X_FUZZ");
            if (ex.ImageCount() > 0) ++nactenych;
        } catch (const std::exception&) {
        }
    }
    // Plain noise as well.
    for (int i = 0; i < 2000; ++i) {
        std::string vstup(nahoda() % 300, '\0');
        for (char& c : vstup) c = static_cast<char>(nahoda());
        FuzzIconGroupOneInput(reinterpret_cast<const uint8_t*>(vstup.data()), vstup.size());
    }
    // More than 300 of the 6000 inputs must load, or the generator has drifted into making little
    // but refused data.
    EXPECT_GT(nactenych, kPocet / 20);
    std::printf("fuzz_icon_group: %d random inputs, %d of them read as icons\n", kPocet + 2000, nactenych);
}

}  // namespace
}  // namespace plg::test
