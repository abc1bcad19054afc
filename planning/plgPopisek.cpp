/*
 * Creates a label, names it and places it on the given parent, and makes its font bold only when
 * asked to.
 */
#include "planning/plgPopisek.h"

namespace plg {

ui::TLabel* NovyPopisek(ui::TComponent* owner, ui::TWinControl* parent, const char* name, const std::string& caption,
                        int left, int top, bool tucne) {
    auto* l = new ui::TLabel(owner);
    l->Name = name;
    l->SetParent(parent);
    l->SetBounds(left, top, 0, 13);
    l->Caption = caption;
    if (tucne) l->Font.Modify([](ui::TFont& f) { f.Style.Include(ui::fsBold); });
    return l;
}

}  // namespace plg
