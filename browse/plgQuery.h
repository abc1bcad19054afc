#pragma once

// The single-record working buffer of the browse actions: one typed field per
// column of the browse's main table, filled from a SELECT or from defaults,
// shown by an editor through a data source and turned into INSERT/UPDATE by
// the action module. The database is never edited through a live cursor.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ddPlugin_TLB.h"
#include "definitions/plgType.h"
#include "ui/plgUiData.h"

namespace plg {

class TplgQuery;

// Field kinds of the buffer, one per column type group.
enum class TplgDruhPole {
    dpInteger,     // 32-bit
    dpLargeInt,    // 64-bit
    dpSmallInt,    // 16-bit
    dpByte,        // 8-bit unsigned
    dpBoolean,
    dpString,      // ANSI, Size characters
    dpMemo,        // ANSI, unlimited
    dpWideString,  // Unicode, Size characters
    dpWideMemo,    // Unicode, unlimited
    dpBlob,
    dpDateTime,
    dpTime,
    dpFloat,
};

// Mode word kept in the buffer's Tag.
constexpr int kRezimEditace = 0x55;     // an existing record loaded for editing
constexpr int kRezimNovaVeta = 0xAA;    // a new record
constexpr int kRezimBlokovano = 0x100;  // held by another connection: read-only

class TplgField : public ui::TField {
public:
    TplgField(TplgQuery& dataSet, std::string name, TplgDruhPole druh, int size);

    // ---- ui::TField ----
    ui::TDataSet& DataSet() const override;
    const std::string& FieldName() const override { return FFieldName; }
    ui::TFieldType DataType() const override;
    int Size() const override { return FSize; }
    Variant Value() const override;
    void SetValue(const Variant& value) override;
    std::string DisplayText() const override;
    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool ReadOnly() const override { return FReadOnly; }

    TplgQuery& Query() const { return FQuery; }
    TplgDruhPole Druh() const { return FDruh; }
    bool JeTextove() const;
    void Clear() { SetValue(Variant::Null()); }

    // The value as text without the display hooks ("" for null).
    std::string AsString() const;
    // Converts the text by the field's kind (blank is null except for texts).
    void SetAsString(const std::string& text);
    int64_t AsInt64() const { return Value().AsInt64(); }
    int32_t AsInteger() const { return Value().AsInteger(); }
    double AsFloat() const { return Value().AsFloat(); }
    bool AsBoolean() const { return Value().AsBoolean(); }

    // "Table.Column" of the column the field stands for.
    std::string Origin;
    // The column's definition; fields without one are left out of every statement.
    const TplgAtributTabulky* Atribut = nullptr;
    bool Required = false;
    bool FReadOnly = false;
    // Boolean fields: "true text;false text".
    std::string DisplayValues;
    // Number fields: the display format of the column ("" = general).
    std::string DisplayFormat;
    // Significant digits of a number's text without a display format.
    int Precision = 15;
    ui::TAlignment Alignment = ui::taRightJustify;
    // "1" = changed by the user since the record was loaded or locked.
    std::string ZnackaZmeny;

    // Run after every assignment of a value.
    std::function<void(TplgField& field)> OnChange;
    // Replace the text shown (displayText) or edited.
    std::function<void(TplgField& field, std::string& text, bool displayText)> OnGetText;
    std::function<void(TplgField& field, const std::string& text)> OnSetText;

private:
    std::string VychoziText(bool displayText) const;
    Variant Prevod(const Variant& value) const;

    friend class TplgQuery;
    TplgQuery& FQuery;
    size_t FIndex = 0;
    std::string FFieldName;
    TplgDruhPole FDruh;
    int FSize;
};

class TplgQuery : public ui::TDataSet {
public:
    TplgQuery() = default;
    ~TplgQuery() override;
    PLG_CLASSNAME(TplgQuery)

    // ---- fields ----
    TplgField& AddField(const std::string& name, TplgDruhPole druh, int size = 0);
    ui::TField* FindField(std::string_view name) override;
    int FieldCount() const override { return static_cast<int>(FFields.size()); }
    ui::TField* Fields(int index) override { return FFields.at(static_cast<size_t>(index)).get(); }
    TplgField& Pole(int index) const { return *FFields.at(static_cast<size_t>(index)); }
    TplgField* NajdiPole(std::string_view name) const;
    TplgField& PoleDleJmena(std::string_view name) const;

    // ---- data set ----
    ui::TDataSetState State() const override { return FState; }
    bool CanModify() const override { return Active() && !ReadOnly; }
    bool Active() const { return FState != ui::TDataSetState::dsInactive; }
    void Open();
    void Close();
    // Leaves pending changes: posts when modified, cancels otherwise.
    void CheckBrowseMode();
    void Insert();
    // On an empty data set Edit inserts, as the toolkit does.
    void Edit() override;
    // Asks the controls for pending input, runs BeforePost, stores the record.
    void Post();
    // Drops the pending record and runs AfterCancel.
    void Cancel();
    void Delete();
    void First();
    int RecordCount() const { return static_cast<int>(FRecords.size()); }
    bool Modified() const { return FModified; }
    // Sets the modified flag without touching any field.
    void SetModified(bool value) { FModified = value; }

    int Tag = 0;
    bool ReadOnly = false;
    std::function<void(TplgQuery&)> BeforePost;
    std::function<void(TplgQuery&)> AfterCancel;

    // ---- the buffer's own steps ----
    // Open, empty, and one inserted record.
    void OtevriPrazdny();
    // Read-only off, both handlers removed, every change mark cleared.
    void VycistiStav();
    // Loads the record of the table with that ID (an integer); a vanished
    // record leaves the empty inserted one. A text that is no integer is refused.
    void NactiZaznam(IHelios& helios, const std::string& tabulka, const std::string& id);

private:
    friend class TplgField;
    const Variant& Hodnota(const TplgField& field) const;
    void NastavHodnotu(TplgField& field, const Variant& value);
    void NastavStav(ui::TDataSetState state);
    void NeniVEditaci() const;

    std::vector<std::unique_ptr<TplgField>> FFields;
    std::vector<std::vector<Variant>> FRecords;
    std::vector<Variant> FBuffer;
    size_t FCurrent = 0;
    ui::TDataSetState FState = ui::TDataSetState::dsInactive;
    bool FModified = false;
};

// The field kind of a column type; false for types that get no field.
bool plgDruhPole(TplgTypAtributu typ, int16_t delka, TplgDruhPole& druh, int& size);

// Builds the buffer of a table: one field per stored column (none for computed,
// view-only and plain binary columns), each with its change-mark hook and,
// for columns with a conversion list, the conversion hooks.
std::unique_ptr<TplgQuery> plgVytvorPametovyDataSet(const TplgTabulkaDef& tabulka);

// The decimal text of a record ID given by the host or read back from the
// server; throws for anything that is not a whole number.
std::string plgIDJakoCislo(const Variant& id);
std::string plgIDJakoCislo(std::string_view id);

}  // namespace plg
