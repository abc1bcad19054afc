#pragma once

// The value a binding writes: a field of a data set or a free value held by
// the form, and the callbacks a binding takes.

#include <functional>
#include <string>

#include "base/plgVariant.h"
#include "ui/plgUiData.h"

namespace plg {

class TObjNapoj;

using TProcZmena = std::function<void()>;
using TGetWhereSys = std::function<std::string()>;
using TGetTitulekPrenos = std::function<std::string()>;
using TGetIDKmeneZbozi = std::function<int()>;

class TLocalField {
public:
    // A free value held by the form; with autoDestroy_ the binding frees it.
    TLocalField(const Variant& data_, bool autoDestroy_, TProcZmena procZmena_ = {});
    // A field of a data set; read at once, freed by its binding.
    TLocalField(const std::string& field_Name, ui::TDataSource* data_Source, TProcZmena procZmena_ = {});
    TLocalField(const TLocalField&) = delete;
    TLocalField& operator=(const TLocalField&) = delete;

    bool autoDestroy = false;
    // An integer zero counts as no value.
    const bool FNula_is_null = true;
    // The next assignment is written even when it equals the current value.
    bool FPriNextSETOffOpti = false;
    Variant data;
    std::string fieldName;
    TProcZmena procZmena;
    ui::TDataSource* dataSource = nullptr;
    TObjNapoj* ObjectNapojTab = nullptr;

    // 0, "", 0 and Null while the value is empty.
    int GetAsInteger() const;
    std::string GetAsString() const;
    double GetAsFloat() const;
    Variant GetAsVariant() const;
    void SetAsInteger(int value) { SetAsVariant(Variant(value)); }
    void SetAsString(const std::string& value) { SetAsVariant(Variant(value)); }
    void SetAsFloat(double value) { SetAsVariant(Variant(value)); }
    // Writes the field (DB), refills the displaying binding and notifies; an
    // assignment that fails on the way leaves the value as it was.
    void SetAsVariant(const Variant& value);

    // Null, or an integer 0; an empty string is a value.
    bool isNull() const;
    bool isDB() const { return dataSource != nullptr; }
    // A DB value whose data set cannot be modified.
    bool isRO() const;
    int Precision() const;
    void clear(bool bezNaplneni);
    // DB only: takes the field's value (notifying when it differs).
    void updateData(bool WithProcZmena);
    void updateField(bool bezNaplneni);
    void PriNextSETOffOpti() { FPriNextSETOffOpti = true; }

    // The data-set field now (null for a free value or a missing field).
    ui::TField* Field() const;
};

}  // namespace plg
