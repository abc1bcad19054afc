#include "bindings/NapojPole.h"

#include "bindings/NapojObjekt.h"
#include "bindings/PomFunk.h"

namespace plg {

namespace {

bool JeCelociselna(const Variant& v) { return v.Type() == VarType::Int; }

}  // namespace

TLocalField::TLocalField(const Variant& data_, bool autoDestroy_, TProcZmena procZmena_)
    : autoDestroy(autoDestroy_), data(data_), procZmena(std::move(procZmena_)) {}

TLocalField::TLocalField(const std::string& field_Name, ui::TDataSource* data_Source, TProcZmena procZmena_)
    : autoDestroy(true),
      data(Variant::Null()),
      fieldName(field_Name),
      procZmena(std::move(procZmena_)),
      dataSource(data_Source) {
    if (ui::TField* f = Field()) data = f->Value();
}

ui::TField* TLocalField::Field() const {
    if (!dataSource || !dataSource->DataSet()) return nullptr;
    return dataSource->DataSet()->FindField(fieldName);
}

bool TLocalField::isNull() const {
    if (data.IsNullOrEmpty()) return true;
    return FNula_is_null && JeCelociselna(data) && data.AsInt64() == 0;
}

bool TLocalField::isRO() const {
    if (!isDB()) return false;
    ui::TDataSet* set = dataSource->DataSet();
    return !set || !set->CanModify();
}

int TLocalField::GetAsInteger() const { return isNull() ? 0 : data.AsInteger(); }
std::string TLocalField::GetAsString() const { return isNull() ? std::string() : data.AsString(); }
double TLocalField::GetAsFloat() const { return isNull() ? 0.0 : data.AsFloat(); }
Variant TLocalField::GetAsVariant() const { return isNull() ? Variant::Null() : data; }

int TLocalField::Precision() const {
    if (ui::TField* f = Field()) {
        const ui::TFieldType t = f->DataType();
        // The toolkit's float and currency fields keep 15 digits.
        if (t == ui::TFieldType::ftFloat || t == ui::TFieldType::ftCurrency || t == ui::TFieldType::ftBCD) return 15;
    }
    return 6;
}

void TLocalField::SetAsVariant(const Variant& value) {
    const bool plovouci = data.Type() == VarType::Float;
    if (!FPriNextSETOffOpti) {
        if (value == data) return;
        if (plovouci && !isNull() && value.IsNumeric() &&
            RoundHalfUp(Precision(), false, data.AsFloat()) == RoundHalfUp(Precision(), false, value.AsFloat()))
            return;
    }
    FPriNextSETOffOpti = false;
    const Variant puvodni = data;
    data = plovouci && value.IsNumeric() ? Variant(RoundHalfUp(Precision(), false, value.AsFloat())) : value;
    // What fails on the way (the host, the notification) keeps the old value.
    ScopeFail vrat([&] {
        data = puvodni;
        if (ui::TField* f = Field(); f && f->CanModify() && f->DataSet().Editing()) f->SetValue(puvodni);
    });
    updateField(false);
}

void TLocalField::updateField(bool bezNaplneni) {
    if (ui::TField* f = Field(); f && f->CanModify()) {
        if (!f->DataSet().Editing()) f->DataSet().Edit();
        f->SetValue(data);
    }
    if (!bezNaplneni && ObjectNapojTab) ObjectNapojTab->napln(true);
    if (procZmena) procZmena();
}

void TLocalField::updateData(bool WithProcZmena) {
    if (!isDB()) return;
    ui::TField* f = Field();
    const Variant hodnota = f ? f->Value() : Variant::Null();
    const bool jina = !(hodnota == data);
    // The notification is told after the value changed, so it reads the new one.
    data = hodnota;
    if (WithProcZmena && procZmena && jina) procZmena();
}

void TLocalField::clear(bool bezNaplneni) {
    if (isNull()) return;
    data = Variant::Null();
    updateField(bezNaplneni);
}

}  // namespace plg
