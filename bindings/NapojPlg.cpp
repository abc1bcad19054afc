/*
 * Holds the bindings of one form in a list and runs them as a group, in the order they were added.
 * The update calls go to all bindings or to those matched by field name or by field object, and
 * the UpdateAndNapln variants call napln right after update on each. Bindings whose napojovatko is
 * unset take part only when UpdatovatFloatField is true.
 */
#include "bindings/NapojPlg.h"

#include <memory>

#include "base/plgText.h"

namespace plg {

TNapoj::TNapoj(HeliosPtr aHelios, ui::TCustomForm* aForm) : Helios(std::move(aHelios)), form(aForm) {}

TNapoj::~TNapoj() { ClearSeznam(); }

// Ownership passes to the list; a null is ignored, so the loops below can use the entries without
// a test.
void TNapoj::Add(TObjNapoj* N) {
    if (N) seznam.emplace_back(N);
}

void TNapoj::UpdateAll(bool UpdatovatFloatField, bool WithProcZmena) {
    for (auto& n : seznam)
        if (UpdatovatFloatField || n->napojovatko) n->update(WithProcZmena);
}

void TNapoj::UpdateAndNaplnAll(bool UpdatovatFloatField, bool WithProcZmena, bool naplnSFiltrem) {
    for (auto& n : seznam)
        if (UpdatovatFloatField || n->napojovatko) {
            n->update(WithProcZmena);
            n->napln(naplnSFiltrem);
        }
}

void TNapoj::UpdateAtr(const std::string& atr, bool UpdatovatFloatField, bool WithProcZmena) {
    for (auto& n : seznam)
        if ((UpdatovatFloatField || n->napojovatko) && SameText(n->fieldID->fieldName, atr)) n->update(WithProcZmena);
}

void TNapoj::UpdateAndNaplnAtr(const std::string& atr, bool UpdatovatFloatField, bool WithProcZmena,
                               bool naplnSFiltrem) {
    for (auto& n : seznam)
        if ((UpdatovatFloatField || n->napojovatko) && SameText(n->fieldID->fieldName, atr)) {
            n->update(WithProcZmena);
            n->napln(naplnSFiltrem);
        }
}

void TNapoj::UpdateField(TLocalField* LField, bool UpdatovatFloatField, bool WithProcZmena) {
    for (auto& n : seznam)
        if ((UpdatovatFloatField || n->napojovatko) && n->fieldID == LField) n->update(WithProcZmena);
}

void TNapoj::UpdateAndNaplnField(TLocalField* LField, bool UpdatovatFloatField, bool WithProcZmena,
                                 bool naplnSFiltrem) {
    for (auto& n : seznam)
        if ((UpdatovatFloatField || n->napojovatko) && n->fieldID == LField) {
            n->update(WithProcZmena);
            n->napln(naplnSFiltrem);
        }
}

// If two bindings share a field name, the one added first is returned, whereas UpdateAtr runs
// both.
TObjNapoj* TNapoj::GetObjNapojeniAtr(const std::string& atr) const {
    for (const auto& n : seznam)
        if (SameText(n->fieldID->fieldName, atr)) return n.get();
    return nullptr;
}

TObjNapoj* TNapoj::GetObjNapojeniField(const TLocalField* LField) const {
    for (const auto& n : seznam)
        if (n->fieldID == LField) return n.get();
    return nullptr;
}

// Stops at the first failure, so later bindings are not asked and cannot move the focus away from
// the entry at fault.
bool TNapoj::AllDataOK() {
    for (auto& n : seznam)
        if (!n->dataOK()) {
            Helios->ShowMessage("Údaje nejsou korektně zadány.");
            return false;
        }
    return true;
}

void TNapoj::ClearSeznam() {
    // Last first: a later binding may stand on an earlier one's controls.
    while (!seznam.empty()) seznam.pop_back();
}

}  // namespace plg
