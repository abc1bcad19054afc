// The icon group reader over any resources: the input is split into image
// resources and a group resource. Reading never leaves the data, fails only
// with "Invalid Icon or Cursor", and what it read writes an ICO stream of
// the right length whose icons fit the three lists with equal indexes.
//
// Input: a byte n (images, at most 7), then n times a 16-bit length and the
// image's bytes (resource ids 1..n), then the group resource.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "platform/plgIconResources.h"
#include "platform/plgService.h"
#include "ui/sqIcons.h"
#include "ui/unitExIcon.h"

// A unit test drives the same check under another name.
#ifndef PLG_FUZZ_ENTRY
#define PLG_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

namespace {

[[noreturn]] void Selhani(const char* co) {
    std::fprintf(stderr, "fuzz_icon_group: %s\n", co);
    std::abort();
}

class Zdroje : public plg::platform::IconResources {
public:
    std::string Skupina;
    std::map<int, std::string> Obrazky;
    plg::platform::ModuleHandle HostModule() override { return 1; }
    std::optional<std::string> ResourceBytes(plg::platform::ModuleHandle, int type, const std::string& name) override {
        if (type != plg::platform::kResGroupIcon || name != "X_FUZZ") return std::nullopt;
        return Skupina;
    }
    std::optional<std::string> ResourceBytes(plg::platform::ModuleHandle, int type, int id) override {
        if (type != plg::platform::kResIcon) return std::nullopt;
        const auto it = Obrazky.find(id);
        if (it == Obrazky.end()) return std::nullopt;
        return it->second;
    }
};

bool JenNeplatna(const std::exception& e) { return std::strcmp(e.what(), plg::ui::kInvalidIconText) == 0; }

}  // namespace

extern "C" int PLG_FUZZ_ENTRY(const uint8_t* data, size_t size) {
    using namespace plg::ui;
    Zdroje zdroje;
    size_t at = 0;
    const int pocet = size > 0 ? data[at++] % 8 : 0;
    for (int i = 1; i <= pocet && at + 2 <= size; ++i) {
        const size_t delka = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
        at += 2;
        zdroje.Obrazky[i] = std::string(reinterpret_cast<const char*>(data + at), delka);
        at += delka;
    }
    zdroje.Skupina.assign(reinterpret_cast<const char*>(data + at), size - at);
    plg::platform::ScopedService<plg::platform::IconResources> pouzij(zdroje);

    TExIcon ex;
    try {
        ex.LoadFromResourceName(1, "X_FUZZ");
    } catch (const std::exception& e) {
        if (!JenNeplatna(e)) Selhani("reading failed with another error");
        return 0;
    }
    std::string ico;
    try {
        ex.SaveToStream(ico);
    } catch (const std::exception& e) {
        if (!JenNeplatna(e)) Selhani("writing failed with another error");
        return 0;
    }
    size_t ocekavano = 6 + 16 * static_cast<size_t>(ex.ImageCount());
    for (int i = 0; i < ex.ImageCount(); ++i) ocekavano += ex.GetImage(i).FMemoryImage.size();
    if (ico.size() != ocekavano) Selhani("the stream's length is not header, directory and data");

    TImageListHe l16(nullptr), l24(nullptr), l32(nullptr);
    l16.NastavRozmer(16);
    l24.NastavRozmer(24);
    l32.NastavRozmer(32);
    for (int kolo = 0; kolo < 2; ++kolo) {
        TIcon icon;
        try {
            icon.LoadFromStream(ico);
        } catch (const std::exception&) {
            Selhani("a written stream does not load");
        }
        int index = l16.AddIcon_He(icon);
        if (index >= 0) index = l32.AddIcon_He(icon, {&l16});
        if (index >= 0) index = l24.AddIcon_He(icon, {&l16, &l32});
        if (l16.Count() != l24.Count() || l16.Count() != l32.Count()) Selhani("the lists lost their alignment");
        if (index >= 0 && index != l16.Count() - 1) Selhani("the index is not the last image");
    }
    TBitmap glyph;
    if (l16.Count() > 0 && !l16.VytvorGlyph(0, &glyph, 0)) Selhani("no glyph of a loaded icon");
    return 0;
}
