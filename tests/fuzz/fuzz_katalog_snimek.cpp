// The catalogue snapshot reader over any bytes: a bad file ends in plg::Error
// naming its line, never in another exception or a read outside the input,
// and what it accepts writes out as a snapshot that reads back the same.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/plgError.h"
#include "tools/KatalogSnimek.h"

#ifndef PLG_FUZZ_ENTRY
#define PLG_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

namespace {

[[noreturn]] void Selhani(const char* co) {
    std::fprintf(stderr, "fuzz_katalog_snimek: %s\n", co);
    std::abort();
}

}  // namespace

extern "C" int PLG_FUZZ_ENTRY(const uint8_t* data, size_t size) {
    const std::string_view vstup(reinterpret_cast<const char*>(data), size);
    plg::test::SnimekKatalogu s;
    try {
        s = plg::test::CtiSnimek(vstup);
    } catch (const plg::Error& e) {
        if (!std::string_view(e.what()).starts_with("line ")) Selhani("an error without its line");
        return 0;
    }
    const std::string zapsany = plg::test::ZapisSnimek(s);
    try {
        if (plg::test::ZapisSnimek(plg::test::CtiSnimek(zapsany)) != zapsany) Selhani("written snapshot reads back otherwise");
    } catch (const plg::Error&) {
        Selhani("written snapshot refused");
    }
    return 0;
}
