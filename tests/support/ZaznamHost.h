#pragma once

// The host's answer to the record read of a single-record buffer: the
// columns asked for, by name (without regard to case), from the given
// values; a column without a value reads as Null.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/plgFormat.h"
#include "base/plgText.h"
#include "base/plgVariant.h"
#include "tools/FakeHelios.h"

namespace plg::test {

inline void OdpovezZaznam(FakeHelios& h, const std::string& tabulka, int id,
                          const std::map<std::string, Variant>& hodnoty) {
    const std::string konec = Format(" FROM %s WHERE ID=%d", {tabulka, id});
    h.OnQueryMatch([=](const std::string& s) { return StartsText("SELECT ", s) && s.ends_with(konec); },
                   [=](const std::string& s) {
                       std::vector<Variant> radek;
                       for (const auto& sloupec : Split(s.substr(7, s.size() - 7 - konec.size()), ",")) {
                           auto it = std::find_if(hodnoty.begin(), hodnoty.end(),
                                                  [&](const auto& p) { return SameText(p.first, sloupec); });
                           radek.push_back(it == hodnoty.end() ? Variant::Null() : it->second);
                       }
                       return FakeTable({radek});
                   });
    h.CurrentID = id;
}

}  // namespace plg::test
