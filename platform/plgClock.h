#pragma once

// The wall clock, in the user's local time.

#include "base/plgDateTime.h"

namespace plg::platform {

class Clock {
public:
    static constexpr const char* kServiceName = "clock";
    virtual ~Clock() = default;

    virtual TDateTime Now() = 0;
};

}  // namespace plg::platform
