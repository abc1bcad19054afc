#pragma once

// The plug-in's global data module: the host's icons in three lists of 16,
// 24 and 32 pixels with their named indexes. Created once, by the first
// run (after the user's language and icon set are known), and kept until
// the process ends. Forms built before it exists go without icons.
//
//     if (TplgDmGlob* dm = plgDmGlob()) ToolBar->Images = &dm->ImageList20_20;

#include "ui/sqIcons.h"

namespace plg {

class TplgDmGlob {
public:
    // Loads the icons of the host executable when the platform offers them.
    TplgDmGlob();
    TplgDmGlob(const TplgDmGlob&) = delete;
    TplgDmGlob& operator=(const TplgDmGlob&) = delete;

    ui::TImageListHe ImageList16_16{nullptr};
    // 24 x 24 pixels, whatever the name says.
    ui::TImageListHe ImageList20_20{nullptr};
    ui::TImageListHe ImageList32_32{nullptr};
    ui::TImageIndexes FIdx;
};

// Null until created.
TplgDmGlob* plgDmGlob();
// Creates it when it does not exist yet.
TplgDmGlob& plgVytvorDmGlob();
// Drops it (tests only).
void plgZrusDmGlob();

}  // namespace plg
