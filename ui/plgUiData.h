#pragma once

// Data binding: data-aware controls show and edit one field of a data set
// (the single-record buffer) through a data source.
//
// TDataSet and TField are the small interface the controls need; the
// record buffer implements it. Controls never hold a field across record
// changes: they ask their link for it each time.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/plgScopeExit.h"
#include "base/plgVariant.h"
#include "ui/plgUiControls.h"

namespace plg::ui {

enum class TFieldType {
    ftUnknown,
    ftString,
    ftWideString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftLargeint,
    ftAutoInc,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo,
    ftWideMemo,
    ftBlob,
    ftBytes,
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TDataSet;

class TField {
public:
    virtual ~TField() = default;
    virtual TDataSet& DataSet() const = 0;
    virtual const std::string& FieldName() const = 0;
    virtual TFieldType DataType() const = 0;
    // Characters of a text field, 0 for other kinds.
    virtual int Size() const = 0;
    virtual Variant Value() const = 0;
    // The data set must be in edit or insert state; observers hear of the change.
    virtual void SetValue(const Variant& value) = 0;
    // The value as shown (the user's number and date format).
    virtual std::string DisplayText() const = 0;
    // The value as edited; SetText converts it back in the user's format
    // (blank is Null) and throws plg::ConvertError for text that does not fit.
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual bool ReadOnly() const = 0;

    bool IsNull() const { return Value().IsNullOrEmpty(); }
    bool IsNumeric() const;
    // Not read-only, on a data set that can be modified.
    bool CanModify() const;
};

class TDataSetObserver {
public:
    virtual ~TDataSetObserver() = default;
    // A field (null: the whole record) changed value.
    virtual void DataSetChanged(TField* field) = 0;
    virtual void DataSetStateChanged() = 0;
    // Write pending edits of controls into the fields (before a post).
    virtual void DataSetUpdateData() = 0;
    virtual void DataSetDestroyed() = 0;
};

class TDataSet : public TObject {
public:
    ~TDataSet() override;
    PLG_CLASSNAME(TDataSet)

    // By name without regard to case; null when there is none.
    virtual TField* FindField(std::string_view name) = 0;
    virtual int FieldCount() const = 0;
    virtual TField* Fields(int index) = 0;
    virtual TDataSetState State() const = 0;
    virtual bool CanModify() const = 0;
    // Browse -> edit; throws when the data set cannot be modified.
    virtual void Edit() = 0;

    // Throws plg::Error "Field 'x' not found".
    TField& FieldByName(std::string_view name);
    bool Editing() const { return State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert; }
    // Asks the controls to write what they hold into the fields.
    void UpdateRecord();
    // Change notifications wait while controls are disabled (counted).
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    void AddObserver(TDataSetObserver* observer);
    void RemoveObserver(TDataSetObserver* observer);

protected:
    // For implementations: tell the controls.
    void NotifyDataChanged(TField* field);
    void NotifyStateChanged();

private:
    std::vector<TDataSetObserver*> observers_;
    int disableCount_ = 0;
    bool changedWhileDisabled_ = false;
};

class TFieldDataLink;

class TDataSource : public TComponent, public TDataSetObserver {
public:
    explicit TDataSource(TComponent* owner) : TComponent(owner) {}
    ~TDataSource() override;
    PLG_CLASSNAME(TDataSource)

    Property<TDataSet*> DataSet{this, "DataSet", nullptr};
    // Typing into a bound control puts the data set into edit state.
    Property<bool> AutoEdit{this, "AutoEdit", true};
    Property<bool> Enabled{this, "Enabled", true};
    TNotifyEvent OnStateChange;
    std::function<void(TObject* Sender, TField* Field)> OnDataChange;

    TDataSetState State() const;
    // Edit state when AutoEdit allows it; answers whether the set is editing.
    bool Edit();

    void DataSetChanged(TField* field) override;
    void DataSetStateChanged() override;
    void DataSetUpdateData() override;
    void DataSetDestroyed() override;
    void PropertyChanged(PropertyBase& property) override;

private:
    friend class TFieldDataLink;
    void Observe(TDataSet* set);
    TDataSet* observed_ = nullptr;
    std::vector<TFieldDataLink*> links_;
};

// The tie of one control to one field.
class TFieldDataLink {
public:
    TFieldDataLink() = default;
    ~TFieldDataLink();
    TFieldDataLink(const TFieldDataLink&) = delete;
    TFieldDataLink& operator=(const TFieldDataLink&) = delete;

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return source_; }
    void SetFieldName(const std::string& name);
    const std::string& FieldName() const { return fieldName_; }
    // The field now (null without a source, data set or such a field).
    TField* Field() const;
    // The control's own read-only flag.
    bool ReadOnly = false;
    bool CanModify() const;
    bool Editing() const;
    // Puts the data set into edit state when it may; answers Editing().
    bool Edit();
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    // Shows the field's value again (forgets what was typed).
    void Reset();
    // Writes what the control holds into the field, when it changed.
    void UpdateRecord();

    std::function<void()> OnDataChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnEditingChange;

private:
    friend class TDataSource;
    void RecordChanged(TField* field);
    void StateChanged();
    void UpdateData();
    void Detach();

    TDataSource* source_ = nullptr;
    std::string fieldName_;
    bool modified_ = false;
    bool editing_ = false;
};

// What every data-aware control shares: its data source and field, the link
// to the field, and telling the text the field puts in from the user's own
// typing. Base is the plain control the class makes data-aware.
template <class Base>
class TDataAware : public Base {
public:
    explicit TDataAware(TComponent* owner) : Base(owner) {
        link_.OnDataChange = [this] { DataChange(); };
    }

    Property<TDataSource*> DataSource{this, "DataSource", nullptr};
    Property<std::string> DataField{this, "DataField"};
    TField* Field() const { return link_.Field(); }

    void PropertyChanged(PropertyBase& property) override {
        Base::PropertyChanged(property);
        if (&property == &DataSource) link_.SetDataSource(DataSource());
        else if (&property == &DataField) link_.SetFieldName(DataField());
        else if constexpr (requires(Base& b) { b.ReadOnly(); }) {
            if (&property == &this->ReadOnly) link_.ReadOnly = this->ReadOnly();
        }
    }

protected:
    // Shows the field's value again.
    virtual void DataChange() = 0;
    // Puts the field's text into the control without it counting as the user's change.
    void ShowFieldText(const std::string& text) {
        const bool previous = loading_;
        loading_ = true;
        ScopeExit back([&] { loading_ = previous; });
        this->Text = text;
    }
    // A change of the text: the user's, unless the field is being shown.
    void NoteChange() {
        if (!loading_) link_.Modified();
    }
    // Esc forgets what was typed and shows the field again; answers whether it was Esc.
    bool ResetOnEscape(char32_t& key, bool selectAll) {
        if (key != U'\x1B') return false;
        link_.Reset();
        if constexpr (requires(Base& b) { b.SelectAll(); }) {
            if (selectAll) this->SelectAll();
        }
        key = 0;
        return true;
    }
    // Writes what the control holds into the field; when the field refuses it,
    // the control keeps (or takes back) the focus so that the user can mend it.
    void UpdateRecordOnExit(bool selectAll) {
        ScopeFail back([&] {
            if constexpr (requires(Base& b) { b.SelectAll(); }) {
                if (selectAll) this->SelectAll();
            }
            if (this->CanFocus()) this->SetFocus();
        });
        link_.UpdateRecord();
    }

    TFieldDataLink link_;
    bool loading_ = false;
};

// Data-aware edit: shows the field's display text, or its edit text while focused.
class TDBEdit : public TDataAware<TCustomEdit> {
public:
    explicit TDBEdit(TComponent* owner);
    PLG_CLASSNAME(TDBEdit)

    void KeyPress(char32_t& key) override;
    void DoEnter() override;
    void DoExit() override;

protected:
    void Change() override;
    bool CanEditText() override { return link_.Edit(); }
    void DataChange() override;
};

class TDBMemo : public TDataAware<TCustomMemo> {
public:
    explicit TDBMemo(TComponent* owner);
    PLG_CLASSNAME(TDBMemo)

    void KeyPress(char32_t& key) override;
    void DoExit() override;

protected:
    void Change() override;
    bool CanEditText() override { return link_.Edit(); }
    void DataChange() override;
};

class TDBComboBox : public TDataAware<TCustomComboBox> {
public:
    explicit TDBComboBox(TComponent* owner);
    PLG_CLASSNAME(TDBComboBox)

    Property<bool> ReadOnly{this, "ReadOnly"};

    void SelectByUser(int index) override;
    void DoExit() override;
    void PropertyChanged(PropertyBase& property) override;

protected:
    void DataChange() override;
};

}  // namespace plg::ui
