#pragma once

// The enumerations that belong to this plug-in: its tables, browses and
// drawers. Every other plug-in built on the framework has its own.

#include <cstdint>

namespace plg {

enum TplgTabulka : uint8_t { tZadna, tObdobiPlanu, tPlanPrace, tPracovnici, tPlanPracConfig };
constexpr int kPocetTabulek = 5;  // members including tZadna

enum TplgBrowse : uint8_t { bZadny, bObdobiPlanu, bRozpis, bPracovnici, bplanPracConfig };
constexpr int kPocetBrowse = 5;

enum TplgSoudek : uint8_t { sdNeniVidet, sdPlanovani };
constexpr int kPocetSoudku = 2;

}  // namespace plg
