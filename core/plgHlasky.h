#pragma once

// The framework's message table: Czech texts with a Slovak column, numbered
// 5000000 + index host-wide. Every framework text is taken through plgHlaska.

#include <cstdint>
#include <string>

namespace plg {

using TplgTxt = uint8_t;

struct TplgHlaska {
    TplgTxt SelfIdent;
    const char* H;     // Czech (base language)
    const char* SK;    // Slovak
    uint32_t W;        // 5000000 + index
    const char* GUID;  // host action text GUID, else empty
    const char* I;     // note for translators
    const char* E;     // English
    const char* D;     // German
};

constexpr int kPocetHlasek = 173;  // rows 0..172, row 0 empty
extern const TplgHlaska GplgHlasky[kPocetHlasek];

// The text of row `index` in the user's language (Czech when none is loaded,
// "" for an index outside the table). The languages live in core/plgJazyky.
std::string plgHlaska(TplgTxt index);

}  // namespace plg
