#pragma once

// The run sequence: one start of the plug-in by the host. The COM object's
// Run calls PluginRun; whatever it throws leaves Run as a failing HRESULT
// whose error description is the exception's text.

#include "core/ddPlugin_TLB.h"

namespace plg {

void PluginRun(const HeliosPtr& helios);

}  // namespace plg
