// A pointer to a component that someone else may free, and the number field.

#include "bindings/NapojZvlastni.h"

#include <memory>
#include <utility>

namespace plg {

class TSledovanaKomponenta::THlidac : public ui::TComponent {
public:
    // Created without an owner component, because its lifetime belongs to the unique_ptr in the
    // tracking object. It keeps a reference to that object, so the two must stay together at one
    // address.
    explicit THlidac(TSledovanaKomponenta& owner) : ui::TComponent(nullptr), owner_(owner) {}

protected:
    void Notification(ui::TComponent* component) override {
        ui::TComponent::Notification(component);
        // Notifications may concern other components, so the pointer is dropped only when the
        // tracked one is reported. From then on a lookup gives null instead of a dangling pointer.
        if (component == owner_.FKomponenta) owner_.FKomponenta = nullptr;
    }

private:
    TSledovanaKomponenta& owner_;
};

TSledovanaKomponenta::TSledovanaKomponenta() = default;

// Defined here, where THlidac is a complete type, because the unique_ptr needs that to destroy it.
TSledovanaKomponenta::~TSledovanaKomponenta() = default;

// Each call replaces the watcher with a new one, so the previous component is no longer followed
// through it. Null is a valid argument and leaves an empty tracker with nothing registered.
void TSledovanaKomponenta::Set(ui::TComponent* component) {
    FKomponenta = component;
    FHlidac = std::make_unique<THlidac>(*this);
    if (component) FHlidac->FreeNotification(component);
}

// ---- TObjectFloat ----

TObjectFloat::TObjectFloat(HeliosPtr aHelios, ui::TCustomForm* aForm, ui::TControl* aCislo, TLocalField* aField)
    : TObjNapoj(std::move(aHelios), false, aForm, "", 0, {}, "", "", {}, {}, aField),
      Cislo(TCalcContrN::Create(this, aCislo)) {
    // The number goes into the value when the control loses focus, not on each keystroke. A
    // missing control is tolerated here, unlike the combos that the lookup bindings insist on.
    if (Cislo) Cislo->SetOnExit([this](ui::TObject*) { fieldID->SetAsFloat(Cislo->Value()); });
    // Called from this constructor and not left to the base, since a virtual call during base
    // construction would not reach this class and the control wrapper would not exist yet.
    update(false);
}

// The handler set on the control captures this object, so the wrapper is released while the object
// is still whole. The other bindings' destructors follow the same order.
TObjectFloat::~TObjectFloat() { Cislo.reset(); }

// The filter flag is ignored because no table is consulted: the number is copied straight from the
// value to the control.
void TObjectFloat::napln(bool) {
    if (Cislo) Cislo->SetValueQuietly(fieldID->GetAsFloat());
}

void TObjectFloat::update(bool WithProcZmena) {
    TObjNapoj::update(WithProcZmena);
    if (Cislo) Cislo->SetColor(IsRO() ? ui::clBtnFace : ui::clWindow);
}

// Without a control nothing can be edited, so that case counts as read-only. The test order also
// guards the last call, which needs the control.
bool TObjectFloat::IsRO() { return fieldID->isRO() || !Cislo || Cislo->ReadOnly(); }

// ---- its entries of the catalogue ----

TLocalField* TNapoj::napoj_floatDB(ui::TCustomForm* form, ui::TControl* Cislo, const std::string& field_Name,
                                   ui::TDataSource* DataSource, TProcZmena procZmena) {
    // The same pointer goes to the binding and back to the caller, who can then work with the
    // number directly through the value.
    auto* value = new TLocalField(field_Name, DataSource, std::move(procZmena));
    Add(new TObjectFloat(Helios, form, Cislo, value));
    return value;
}

}  // namespace plg
