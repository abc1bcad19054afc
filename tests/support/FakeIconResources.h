#pragma once

// Icon resources for tests: a host module whose icon groups and images are
// built in the test, and the little writers that build them.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/plgIconResources.h"
#include "platform/plgService.h"

namespace plg::test {

// The pixel (0xAARRGGBB) of an icon image at (x, y).
using IconPixels = std::function<uint32_t(int x, int y)>;

// One icon image as an ICO file or an icon resource stores it: the bitmap
// header (height doubled), the colour table of 1-, 4- and 8-bit images
// (the colours of the picture, at most 2^bits), the colours bottom up and
// the 1-bit mask (alpha below 128 is transparent).
std::string IconImage(int width, int height, int bits, const IconPixels& pixels);

// An icon group resource: header and 14-byte entries naming the image ids.
struct GroupEntry {
    int Width = 0, Height = 0, ColorCount = 0, Planes = 1, BitCount = 0;
    uint32_t Size = 0;
    int Id = 0;
};
std::string IconGroup(const std::vector<GroupEntry>& entries, int type = 1);

class FakeIconResources : public platform::IconResources {
public:
    static constexpr platform::ModuleHandle kHost = 0x400000;
    platform::ModuleHandle Host = kHost;
    // By (type, name in upper case) and by (type, number).
    std::map<std::pair<int, std::string>, std::string> Named;
    std::map<std::pair<int, int>, std::string> Numbered;
    std::vector<std::string> Asked;  // "14:X_INFO", "3:7"

    // A group under the name with the images given (each an IconImage of
    // the size and bit count given), image ids counted on from NextId.
    struct Image {
        int Size;
        int Bits;
    };
    void AddIcon(const std::string& name, const std::vector<Image>& images, const IconPixels& pixels);
    int NextId = 1;

    platform::ModuleHandle HostModule() override { return Host; }
    std::optional<std::string> ResourceBytes(platform::ModuleHandle module, int type, const std::string& name) override;
    std::optional<std::string> ResourceBytes(platform::ModuleHandle module, int type, int id) override;
};

class IconResourcesFixture {
public:
    IconResourcesFixture() : scope_(fake) {}
    FakeIconResources fake;

private:
    platform::ScopedService<platform::IconResources> scope_;
};

}  // namespace plg::test
