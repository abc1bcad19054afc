#pragma once

// Planning configuration: table QTabPlanPracConfig and its browse.

#include "definitions/plgType.h"

namespace plg {

TplgTabulkaDef pdtPlanPracConfig_Tabulka();
TplgVychoziNastaveniBrowse pdtPlanPracConfig_Browse();

}  // namespace plg
