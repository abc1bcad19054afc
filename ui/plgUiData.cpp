/*
 * Carries one record's field values between a data set and the controls bound to it. A change in
 * the data set goes to its observers; a data source is one of them and passes it to its field
 * links, whose callbacks make the controls show the field again. Edits travel the other way:
 * typing marks a link as modified, and leaving the control or an UpdateRecord call on the data set
 * writes the text into the field. Links look their field up on each use, so a data source must
 * clear its data set pointer before it refreshes them when that set goes away.
 */
#include "ui/plgUiData.h"

#include "base/plgError.h"
#include "base/plgFormat.h"

namespace plg::ui {

// ---- fields and data sets ----

bool TField::IsNumeric() const {
    switch (DataType()) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftLargeint:
        case TFieldType::ftAutoInc:
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD: return true;
        default: return false;
    }
}

bool TField::CanModify() const { return !ReadOnly() && DataSet().CanModify(); }

TDataSet::~TDataSet() {
    // Loops here and below walk a copy of the list, because a callback may add or remove entries
    // and so invalidate iterators of the original.
    for (TDataSetObserver* o : std::vector<TDataSetObserver*>(observers_)) o->DataSetDestroyed();
    observers_.clear();
}

TField& TDataSet::FieldByName(std::string_view name) {
    if (TField* f = FindField(name)) return *f;
    throw Error(Format("Field '%s' not found", {name}));
}

void TDataSet::UpdateRecord() {
    for (TDataSetObserver* o : std::vector<TDataSetObserver*>(observers_)) o->DataSetUpdateData();
}

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
    // Calls nest: after two DisableControls the first EnableControls goes from 2 to 1 and returns,
    // the second reaches 0 and notifies. A surplus call at 0 does nothing.
    if (disableCount_ == 0 || --disableCount_ > 0) return;
    if (!changedWhileDisabled_) return;
    changedWhileDisabled_ = false;
    NotifyStateChanged();
    // Which fields changed meanwhile is not recorded, so one whole-record notification stands for
    // all of them.
    NotifyDataChanged(nullptr);
}

void TDataSet::AddObserver(TDataSetObserver* observer) {
    // An observer added twice is still told once, and a single RemoveObserver drops it.
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
}

void TDataSet::RemoveObserver(TDataSetObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TDataSet::NotifyDataChanged(TField* field) {
    if (ControlsDisabled()) {
        changedWhileDisabled_ = true;
        return;
    }
    for (TDataSetObserver* o : std::vector<TDataSetObserver*>(observers_)) o->DataSetChanged(field);
}

void TDataSet::NotifyStateChanged() {
    if (ControlsDisabled()) {
        changedWhileDisabled_ = true;
        return;
    }
    for (TDataSetObserver* o : std::vector<TDataSetObserver*>(observers_)) o->DataSetStateChanged();
}

// ---- data sources ----

TDataSource::~TDataSource() {
    // Stops observing first, then cuts the links, so the data set keeps no pointer to this source
    // and the links none either.
    SetDestroying();
    Observe(nullptr);
    for (TFieldDataLink* link : std::vector<TFieldDataLink*>(links_)) link->Detach();
    links_.clear();
}

void TDataSource::Observe(TDataSet* set) {
    if (observed_ == set) return;
    if (observed_) observed_->RemoveObserver(this);
    observed_ = set;
    if (observed_) observed_->AddObserver(this);
}

TDataSetState TDataSource::State() const { return observed_ ? observed_->State() : TDataSetState::dsInactive; }

bool TDataSource::Edit() {
    // A set that is already editing answers true even with AutoEdit off; AutoEdit only governs
    // starting an edit.
    if (!observed_ || !Enabled()) return false;
    if (!observed_->Editing() && AutoEdit() && observed_->CanModify()) observed_->Edit();
    return observed_->Editing();
}

void TDataSource::DataSetChanged(TField* field) {
    if (!Enabled()) return;
    for (TFieldDataLink* link : std::vector<TFieldDataLink*>(links_)) link->RecordChanged(field);
    if (OnDataChange) OnDataChange(this, field);
}

void TDataSource::DataSetStateChanged() {
    if (!Enabled()) return;
    for (TFieldDataLink* link : std::vector<TFieldDataLink*>(links_)) link->StateChanged();
    if (OnStateChange) OnStateChange(this);
}

void TDataSource::DataSetUpdateData() {
    for (TFieldDataLink* link : std::vector<TFieldDataLink*>(links_)) link->UpdateData();
}

void TDataSource::DataSetDestroyed() {
    // Called from ~TDataSet, when the derived set's FindField is already gone. Both pointers are
    // cleared before the links refresh, so their Field() gives null and the controls go blank.
    observed_ = nullptr;
    DataSet.SetQuietly(nullptr);
    NotifyPeer("DataSet");
    for (TFieldDataLink* link : std::vector<TFieldDataLink*>(links_)) link->RecordChanged(nullptr);
}

void TDataSource::PropertyChanged(PropertyBase& property) {
    TComponent::PropertyChanged(property);
    if (&property == &DataSet) {
        Observe(DataSet());
        // The state goes first, so links know whether they can edit before they show the new set's
        // record.
        DataSetStateChanged();
        DataSetChanged(nullptr);
    }
}

// ---- field links ----

TFieldDataLink::~TFieldDataLink() {
    // SetDataSource below reports state and record changes; with these callbacks emptied, nothing
    // reaches a control that is being destroyed.
    OnDataChange = nullptr;
    OnEditingChange = nullptr;
    SetDataSource(nullptr);
}

void TFieldDataLink::SetDataSource(TDataSource* source) {
    if (source_ == source) return;
    if (source_) {
        auto& links = source_->links_;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    source_ = source;
    if (source_) source_->links_.push_back(this);
    StateChanged();
    RecordChanged(nullptr);
}

void TFieldDataLink::SetFieldName(const std::string& name) {
    if (fieldName_ == name) return;
    fieldName_ = name;
    RecordChanged(nullptr);
}

TField* TFieldDataLink::Field() const {
    if (!source_ || fieldName_.empty()) return nullptr;
    TDataSet* set = source_->DataSet();
    return set ? set->FindField(fieldName_) : nullptr;
}

bool TFieldDataLink::CanModify() const {
    TField* f = Field();
    return !ReadOnly && f && f->CanModify();
}

bool TFieldDataLink::Editing() const {
    return CanModify() && source_ && source_->Enabled() && source_->DataSet() && source_->DataSet()->Editing();
}

bool TFieldDataLink::Edit() {
    // The source may decline, for instance with AutoEdit off, so the answer comes from the
    // resulting state and not from the attempt.
    if (CanModify() && source_) source_->Edit();
    return Editing();
}

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::UpdateRecord() {
    if (!modified_) return;
    // A field that cannot take the text keeps its value; the text stays for the user to see.
    if (Field() && OnUpdateData && Edit()) OnUpdateData();
    // Not reached when OnUpdateData throws on text that does not convert: the link stays modified,
    // and the next exit tries the write again.
    modified_ = false;
}

void TFieldDataLink::RecordChanged(TField* field) {
    // Null means the whole record and always passes; a change to another field must not overwrite
    // text being typed here.
    if (field && field != Field()) return;
    if (OnDataChange) OnDataChange();
    // Cleared after the callback, so that filling the control cannot leave the link marked as
    // edited by the user.
    modified_ = false;
}

void TFieldDataLink::StateChanged() {
    const bool editing = Editing();
    // Compares with the last known state, so OnEditingChange fires on a real switch only; going
    // from edit to insert stays silent.
    if (editing == editing_) return;
    editing_ = editing;
    if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::UpdateData() { UpdateRecord(); }

void TFieldDataLink::Detach() {
    // Leaves the source's list alone, since ~TDataSource is walking a copy of it and clears the
    // original afterwards.
    source_ = nullptr;
    RecordChanged(nullptr);
}

// ---- data-aware edit ----

TDBEdit::TDBEdit(TComponent* owner) : TDataAware(owner) {
    link_.OnUpdateData = [this] {
        if (TField* f = Field()) f->SetText(Text());
    };
}

void TDBEdit::DataChange() {
    TField* f = Field();
    std::string text;
    // The edit form appears only where typing is possible; a focused control on a read-only field
    // keeps the display format.
    if (f) text = Focused() && link_.CanModify() ? f->Text() : f->DisplayText();
    ShowFieldText(text);
}

void TDBEdit::Change() {
    NoteChange();
    TCustomEdit::Change();
}

void TDBEdit::KeyPress(char32_t& key) {
    TCustomEdit::KeyPress(key);
    // Runs after the base, so a key the base has set to 0 no longer counts as Escape.
    ResetOnEscape(key, true);
}

void TDBEdit::DoEnter() {
    // Swaps display text for edit text. Without a field this is skipped, as DataChange would blank
    // the control.
    if (Field()) DataChange();
    TCustomEdit::DoEnter();
}

void TDBEdit::DoExit() {
    // If the field refuses the text, the exception skips the rest, so the typed text stays to be
    // corrected. After a successful write the next line returns to the display format.
    UpdateRecordOnExit(true);
    if (Field()) DataChange();
    TCustomEdit::DoExit();
}

// ---- data-aware memo ----

TDBMemo::TDBMemo(TComponent* owner) : TDataAware(owner) {
    link_.OnUpdateData = [this] {
        if (TField* f = Field()) f->SetText(Text());
    };
}

void TDBMemo::DataChange() {
    TField* f = Field();
    // A memo has one form of its text whether focused or not, so entering and leaving need no
    // redisplay.
    ShowFieldText(f ? f->Text() : std::string());
}

void TDBMemo::Change() {
    NoteChange();
    TCustomMemo::Change();
}

void TDBMemo::KeyPress(char32_t& key) {
    TCustomMemo::KeyPress(key);
    ResetOnEscape(key, false);
}

void TDBMemo::DoExit() {
    UpdateRecordOnExit(false);
    TCustomMemo::DoExit();
}

// ---- data-aware combo box ----

TDBComboBox::TDBComboBox(TComponent* owner) : TDataAware(owner) {
    link_.OnUpdateData = [this] {
        if (TField* f = Field()) f->SetText(Text());
    };
}

void TDBComboBox::DataChange() {
    TField* f = Field();
    const std::string text = f ? f->DisplayText() : std::string();
    const int index = IndexOf(text);
    if (index >= 0) ItemIndex = index;
    else {
        // A value missing from the list is still shown as text, with no item selected.
        ItemIndex.SetQuietly(-1);
        Text = text;
    }
}

void TDBComboBox::SelectByUser(int index) {
    // Asked before the selection moves, so a refused choice leaves the shown item as it was.
    if (!link_.Edit()) {
        backend().Beep();
        return;
    }
    TCustomComboBox::SelectByUser(index);
    // Marked last, because a record refresh set off by Edit() would clear the mark. The field
    // itself is written later, on exit or UpdateRecord.
    link_.Modified();
}

void TDBComboBox::DoExit() {
    UpdateRecordOnExit(false);
    TCustomComboBox::DoExit();
}

void TDBComboBox::PropertyChanged(PropertyBase& property) {
    TDataAware::PropertyChanged(property);
    // ReadOnly is declared in this class, while the check in TDataAware looks only at its Base, so
    // the flag is passed on here.
    if (&property == &ReadOnly) link_.ReadOnly = ReadOnly();
}

}  // namespace plg::ui
