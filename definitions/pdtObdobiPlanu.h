#pragma once

// Planning periods: table QTabObdobiPlanu and its browse.

#include "definitions/plgType.h"

namespace plg {

TplgTabulkaDef pdtObdobiPlanu_Tabulka();
TplgVychoziNastaveniBrowse pdtObdobiPlanu_Browse();

}  // namespace plg
