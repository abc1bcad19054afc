#pragma once

// Employee summary: the view-only table QTabPracovnici and its browse.

#include "definitions/plgType.h"

namespace plg {

TplgTabulkaDef pdtPracovnici_Tabulka();
TplgVychoziNastaveniBrowse pdtPracovnici_Browse();

}  // namespace plg
