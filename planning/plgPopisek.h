#pragma once

// A label of the planning forms, placed on its parent.

#include <string>

#include "ui/plgUi.h"

namespace plg {

ui::TLabel* NovyPopisek(ui::TComponent* owner, ui::TWinControl* parent, const char* name, const std::string& caption,
                        int left, int top, bool tucne = false);

}  // namespace plg
