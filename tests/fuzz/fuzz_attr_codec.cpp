// The attribute definition decoder over any line: it reads every input
// without undefined behaviour, and what it read encodes (or is refused with
// plg::Error) and then survives encoding and decoding unchanged.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/plgError.h"
#include "install/sqViewAttr.h"

// A unit test drives the same check under another name.
#ifndef PLG_FUZZ_ENTRY
#define PLG_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

namespace {

[[noreturn]] void Selhani(const char* co) {
    std::fprintf(stderr, "fuzz_attr_codec: %s\n", co);
    std::abort();
}

}  // namespace

extern "C" int PLG_FUZZ_ENTRY(const uint8_t* data, size_t size) {
    const std::string_view radek(reinterpret_cast<const char*>(data), size);
    plg::T_OP_DefiniceAtributu prvni;
    prvni.Dekoduj(radek);

    std::string zakodovano;
    try {
        zakodovano = prvni.Zakoduj();
    } catch (const plg::Error&) {
        // A line break in a single-line field: refused, nothing written.
        return 0;
    }
    if (zakodovano.find('\r') != std::string::npos || zakodovano.find('\n') != std::string::npos)
        Selhani("an encoded line holds a line break");

    plg::T_OP_DefiniceAtributu druhy;
    druhy.Dekoduj(zakodovano);
    const std::string znovu = druhy.Zakoduj();
    if (znovu != zakodovano) Selhani("encoding is not stable");
    plg::T_OP_DefiniceAtributu treti;
    treti.Dekoduj(znovu);
    if (!(treti == druhy)) Selhani("decoding an encoded line changed it");
    return 0;
}
