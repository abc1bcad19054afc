#pragma once

// A one-record data set in memory for tests of data-aware controls: typed
// fields, edit state, read-only flags, text in the user's format.

#include <memory>
#include <string>
#include <vector>

#include "ui/plgUiData.h"

namespace plg::test {

class MemoryDataSet;

class MemoryField : public ui::TField {
public:
    MemoryField(MemoryDataSet& owner, std::string name, ui::TFieldType type, int size)
        : owner_(owner), name_(std::move(name)), type_(type), size_(size) {}

    ui::TDataSet& DataSet() const override;
    const std::string& FieldName() const override { return name_; }
    ui::TFieldType DataType() const override { return type_; }
    int Size() const override { return size_; }
    Variant Value() const override { return value_; }
    void SetValue(const Variant& value) override;
    std::string DisplayText() const override;
    std::string Text() const override { return DisplayText(); }
    void SetText(const std::string& text) override;
    bool ReadOnly() const override { return readOnly_; }

    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Puts a value in without edit state or notification (the record as loaded).
    void Load(const Variant& value) { value_ = value; }

private:
    MemoryDataSet& owner_;
    std::string name_;
    ui::TFieldType type_;
    int size_;
    Variant value_ = Variant::Null();
    bool readOnly_ = false;
};

class MemoryDataSet : public ui::TDataSet {
public:
    MemoryField& AddField(const std::string& name, ui::TFieldType type, int size = 0);

    ui::TField* FindField(std::string_view name) override;
    int FieldCount() const override { return static_cast<int>(fields_.size()); }
    ui::TField* Fields(int index) override { return fields_.at(static_cast<size_t>(index)).get(); }
    ui::TDataSetState State() const override { return state_; }
    bool CanModify() const override { return !ReadOnly; }
    void Edit() override;
    // Writes what the controls hold, then back to browse state.
    void Post();
    void Cancel();

    bool ReadOnly = false;
    int EditCalls = 0;

private:
    friend class MemoryField;
    void SetState(ui::TDataSetState state);
    std::vector<std::unique_ptr<MemoryField>> fields_;
    ui::TDataSetState state_ = ui::TDataSetState::dsBrowse;
};

}  // namespace plg::test
