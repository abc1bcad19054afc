// Format with a format string and arguments taken from the input. It either
// returns a text or raises plg::Error; never undefined behaviour, never a
// runaway allocation (the run's memory limit catches that).

#include <cstdint>
#include <vector>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

plg::FormatArg Argument(plg::fuzz::Input& in) {
    switch (in.Byte() % 5) {
        case 0: return plg::FormatArg(in.Value<int32_t>());
        case 1: return plg::FormatArg(static_cast<long long>(in.Value<int64_t>()));
        case 2: return plg::FormatArg(in.Value<double>());
        case 3: return plg::FormatArg(in.Text());
        default: return plg::FormatArg(reinterpret_cast<const void*>(static_cast<uintptr_t>(in.Value<uint32_t>())));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plg::fuzz::Input in(data, size);
    const std::string fmt = in.Text();
    const int count = in.Byte() % 7;
    std::vector<plg::FormatArg> a;
    for (int i = 0; i < 6; ++i) a.push_back(Argument(in));
    try {
        switch (count) {
            case 0: plg::Format(fmt, {}); break;
            case 1: plg::Format(fmt, {a[0]}); break;
            case 2: plg::Format(fmt, {a[0], a[1]}); break;
            case 3: plg::Format(fmt, {a[0], a[1], a[2]}); break;
            case 4: plg::Format(fmt, {a[0], a[1], a[2], a[3]}); break;
            case 5: plg::Format(fmt, {a[0], a[1], a[2], a[3], a[4]}); break;
            default: plg::Format(fmt, {a[0], a[1], a[2], a[3], a[4], a[5]}); break;
        }
    } catch (const plg::Error&) {
    }
    // A plain "%s" gives its text back unchanged, whatever bytes it holds.
    if (a[0].kind() == plg::FormatArg::Kind::Text && plg::Format("%s", {a[0]}) != a[0].asText())
        plg::fuzz::Fail("%s changed its text");
    return 0;
}
