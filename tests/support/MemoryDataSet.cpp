/*
 * Moves a field's value between typed text and a Variant, and tracks whether the one record is
 * being edited. SetText converts by field type and ends in SetValue, where edit state and the
 * read-only flag are checked and the change is announced. Edit therefore has to come before either
 * of them, and Post or Cancel brings the browse state back.
 */
#include "tests/support/MemoryDataSet.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "platform/plgClock.h"
#include "platform/plgService.h"
#include "ui/plgUiNumbers.h"

namespace plg::test {

using ui::TFieldType;

ui::TDataSet& MemoryField::DataSet() const { return owner_; }

void MemoryField::SetValue(const Variant& value) {
    if (!owner_.Editing()) throw Error("Dataset not in edit or insert mode");
    if (readOnly_) throw Error(Format("Field '%s' cannot be modified", {name_}));
    value_ = value;
    owner_.NotifyDataChanged(this);
}

std::string MemoryField::DisplayText() const {
    if (value_.IsNullOrEmpty()) return "";
    switch (type_) {
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD: return ui::FloatToStr(value_.AsFloat(), ui::UserFormatSettings());
        case TFieldType::ftDate:
        case TFieldType::ftDateTime: return FormatDateTime(ui::UserDateFormat(), value_.AsDateTime());
        default: return value_.AsString();
    }
}

void MemoryField::SetText(const std::string& text) {
    // Blank text means Null for every field type, so a string field given only spaces holds Null
    // and not the spaces.
    if (Trim(text).empty()) {
        SetValue(Variant::Null());
        return;
    }
    switch (type_) {
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD: {
            // Conversion comes before SetValue, so text that does not parse leaves the old value
            // in place and announces nothing.
            auto v = ui::TextToFloat(text, ui::UserFormatSettings());
            if (!v) throw ConvertError(Format("'%s' is not a valid floating point value", {text}));
            SetValue(Variant(*v));
            return;
        }
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint: SetValue(Variant(StrToInt(Trim(text)))); return;
        case TFieldType::ftDate:
        case TFieldType::ftDateTime: {
            const int year = DecodeDateTime(platform::Service<platform::Clock>().Now()).Year;
            auto d = ui::TextToDate(text, ui::UserDateFormat(), year);
            if (!d) throw ConvertError(Format("'%s' is not a valid date", {text}));
            SetValue(Variant::FromDateTime(*d));
            return;
        }
        default: SetValue(Variant(text)); return;
    }
}

MemoryField& MemoryDataSet::AddField(const std::string& name, TFieldType type, int size) {
    // The fields are held by pointer, so the returned reference stays valid when later fields make
    // the vector grow.
    fields_.push_back(std::make_unique<MemoryField>(*this, name, type, size));
    return *fields_.back();
}

ui::TField* MemoryDataSet::FindField(std::string_view name) {
    for (auto& f : fields_)
        if (SameText(f->FieldName(), name)) return f.get();
    return nullptr;
}

void MemoryDataSet::Edit() {
    // Counts every call, including those made while already editing and those refused below.
    ++EditCalls;
    if (Editing()) return;
    if (!CanModify()) throw Error("Cannot modify a read-only dataset");
    SetState(ui::TDataSetState::dsEdit);
}

void MemoryDataSet::Post() {
    // Has to run before the state changes: a control writing its text back goes through SetValue,
    // which throws in browse state.
    UpdateRecord();
    SetState(ui::TDataSetState::dsBrowse);
}

void MemoryDataSet::Cancel() { SetState(ui::TDataSetState::dsBrowse); }

void MemoryDataSet::SetState(ui::TDataSetState state) {
    if (state_ == state) return;
    state_ = state;
    NotifyStateChanged();
}

}  // namespace plg::test
