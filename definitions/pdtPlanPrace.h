#pragma once

// Plan items: table QTabPlanPrace and the breakdown browse.

#include "definitions/plgType.h"

namespace plg {

TplgTabulkaDef pdtPlanPrace_Tabulka();
TplgVychoziNastaveniBrowse pdtPlanPrace_Browse();

}  // namespace plg
