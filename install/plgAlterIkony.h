#pragma once

// The icons the change review dialog draws with: the plug-in's shared
// 16-pixel list for the tree and its state marks, the 32-pixel list for the
// "database change" picture, and the indexes of the icons it uses (-1: the
// icon is not available and nothing is drawn).

#include "ui/plgUiMenus.h"

namespace plg {

struct TsqAlterIkony {
    ui::TImageList* Male = nullptr;   // 16 x 16
    ui::TImageList* Velke = nullptr;  // 32 x 32
    int iiDatabase = -1;
    int iiTabulka = -1;
    int iiAtribut = -1;
    int iiTrigger = -1;
    int iiChange = -1;
    int iiLock = -1;
    int iiInfo = -1;
    int iiSestavy = -1;
    int iiSystem = -1;
    int iiDatabaseExt = -1;
    int iiChar = -1;
    int iiStoredProc = -1;
    int iiChecked = -1;
    int iiNotChecked = -1;
    int iiDBChange = -1;
    int iiVykricnik = -1;
};

// The set the dialog reads when it is created.
TsqAlterIkony& sqAlterIkony();

}  // namespace plg
