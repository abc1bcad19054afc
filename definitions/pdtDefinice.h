#pragma once

// The plug-in's own definition set and the active set the framework reads.

#include <cstdint>

#include "core/plgMain.h"
#include "definitions/plgType.h"

namespace plg {


// A fresh, unprepared copy of the plug-in's definitions (tests and tools build
// variants from it). Prefix and identifier come from the configuration.
TplgDefinice plgNoveDefinicePluginu();

// The plug-in's own set, created on first use and living until the process ends.
TplgDefinice& plgDefinicePluginu();

// The set every look-up reads: the plug-in's own unless a scope replaced it.
TplgDefinice& plgDefinice();

// Makes another set the active one for its lifetime (tests, tools).
class TplgDefiniceScope {
public:
    explicit TplgDefiniceScope(TplgDefinice& d);
    ~TplgDefiniceScope();
    TplgDefiniceScope(const TplgDefiniceScope&) = delete;
    TplgDefiniceScope& operator=(const TplgDefiniceScope&) = delete;

private:
    TplgDefinice* previous_;
};

}  // namespace plg
