#pragma once

// The widget model in one include: components, controls, forms, lists,
// menus and actions, data binding, the edits with a button, and the backend seam.

#include "ui/plgUiBackend.h"
#include "ui/plgUiBitmap.h"
#include "ui/plgUiComponent.h"
#include "ui/plgUiControl.h"
#include "ui/plgUiControls.h"
#include "ui/plgUiData.h"
#include "ui/plgUiForms.h"
#include "ui/plgUiLists.h"
#include "ui/plgUiMenus.h"
#include "ui/plgUiNumbers.h"
#include "ui/plgUiRx.h"
#include "ui/plgUiTypes.h"
