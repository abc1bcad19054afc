#pragma once

// What the special bindings share: the host's IDs as integers, and the text
// of a combo that may be missing.

#include <cstdint>
#include <memory>
#include <string>

#include "base/plgError.h"
#include "base/plgText.h"
#include "base/plgVariant.h"
#include "bindings/NapojPlg.h"

namespace plg::napoj {

// An ID from the host goes into SQL as an integer or not at all.
inline int CeleCislo(const Variant& v) {
    if (v.IsNumeric()) return v.AsInteger();
    int32_t id = 0;
    if (!TryStrToInt(Trim(v.AsString()), id)) throw ConvertError("'" + v.AsString() + "' is not a valid integer value");
    return id;
}

inline void Nastav(const std::unique_ptr<TComboContrN>& c, const std::string& text) {
    if (c) c->SetTextQuietly(text);
}

inline std::string Text(const std::unique_ptr<TComboContrN>& c) { return c ? c->Text() : std::string(); }

}  // namespace plg::napoj
