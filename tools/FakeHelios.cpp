#include "tools/FakeHelios.h"

#include "base/plgError.h"
#include "base/plgText.h"

namespace plg::test {

// ---- FakeQuery ----

Variant FakeQuery::GetFieldValue(int index) {
    Count("IHeQuery.GetFieldValue");
    if (row_ >= table_.Rows.size()) throw Error("FakeQuery: no current row");
    const auto& row = table_.Rows[row_];
    if (index < 0 || static_cast<size_t>(index) >= row.size())
        throw Error("FakeQuery: column " + std::to_string(index) + " out of range");
    return row[static_cast<size_t>(index)];
}

Variant FakeQuery::GetFieldValueByName(const std::string& name) {
    Count("IHeQuery.GetFieldValueByName");
    for (size_t i = 0; i < table_.Columns.size(); ++i) {
        if (!SameText(table_.Columns[i], name)) continue;
        if (row_ >= table_.Rows.size()) throw Error("FakeQuery: no current row");
        return table_.Rows[row_].at(i);
    }
    throw Error("Field '" + name + "' not found");
}

bool FakeQuery::Eof() {
    Count("IHeQuery.Eof");
    return row_ >= table_.Rows.size();
}

void FakeQuery::Next() {
    Count("IHeQuery.Next");
    if (row_ < table_.Rows.size()) ++row_;
    bof_ = false;
}

int FakeQuery::RecordCount() {
    Count("IHeQuery.RecordCount");
    return static_cast<int>(table_.Rows.size());
}

void FakeQuery::Prior() {
    Count("IHeQuery.Prior");
    if (row_ > 0) {
        --row_;
        bof_ = false;
    } else {
        bof_ = true;
    }
}

bool FakeQuery::FindField(const std::string& name) {
    Count("IHeQuery.FindField");
    for (const auto& c : table_.Columns)
        if (SameText(c, name)) return true;
    return false;
}

bool FakeQuery::Bof() {
    Count("IHeQuery.Bof");
    return bof_ && row_ == 0;
}

// ---- FakeHelios ----

void FakeHelios::OnQuery(const std::string& exactText, FakeTable rows) {
    queryRules_.push_back({[exactText](const std::string& s) { return s == exactText; },
                           [rows](const std::string&) { return rows; }});
}

void FakeHelios::OnQueryPrefix(const std::string& prefix, FakeTable rows) {
    queryRules_.push_back({[prefix](const std::string& s) { return s.rfind(prefix, 0) == 0; },
                           [rows](const std::string&) { return rows; }});
}

void FakeHelios::OnQueryMatch(std::function<bool(const std::string&)> match,
                              std::function<FakeTable(const std::string&)> rows) {
    queryRules_.push_back({std::move(match), std::move(rows)});
}

void FakeHelios::OnExec(std::function<bool(const std::string&)> match, std::function<void(const std::string&)> effect) {
    execRules_.push_back({std::move(match), std::move(effect)});
}

void FakeHelios::FailCall(int n, std::string message) { failures_[n] = std::move(message); }

std::vector<std::string> FakeHelios::SqlTexts() const {
    std::vector<std::string> out;
    for (const auto& c : SqlLog) out.push_back(c.Text);
    return out;
}

std::vector<std::string> FakeHelios::ExecTexts() const {
    std::vector<std::string> out;
    for (const auto& c : SqlLog)
        if (c.Kind == SqlCall::Type::Exec) out.push_back(c.Text);
    return out;
}

std::vector<std::string> FakeHelios::OpenTexts() const {
    std::vector<std::string> out;
    for (const auto& c : SqlLog)
        if (c.Kind == SqlCall::Type::Open) out.push_back(c.Text);
    return out;
}

void FakeHelios::Call(const char* name) {
    Calls.emplace_back(name);
    const auto it = failures_.find(static_cast<int>(Calls.size()));
    if (it != failures_.end()) throw Error(it->second);
}

Variant FakeHelios::GetCurrentID() {
    Call("GetCurrentID");
    return CurrentID;
}

std::string FakeHelios::GetMarkedIDs() {
    Call("GetMarkedIDs");
    return MarkedIDs;
}

int FakeHelios::GetBrowseNumber() {
    Call("GetBrowseNumber");
    return BrowseNumber;
}

int FakeHelios::GetPeriodID() {
    Call("GetPeriodID");
    return PeriodID;
}

std::string FakeHelios::GetFontName() {
    Call("GetFontName");
    return FontName;
}

int FakeHelios::GetFontHeight() {
    Call("GetFontHeight");
    return FontHeight;
}

int FakeHelios::GetFontCharset() {
    Call("GetFontCharset");
    return FontCharset;
}

void FakeHelios::ExecSQL(const std::string& batch) {
    Call("ExecSQL");
    SqlLog.push_back({SqlCall::Type::Exec, batch});
    for (auto it = execRules_.rbegin(); it != execRules_.rend(); ++it) {
        if (it->Match(batch)) {
            it->Effect(batch);
            return;
        }
    }
}

HeQueryPtr FakeHelios::OpenSQL(const std::string& batch) {
    Call("OpenSQL");
    SqlLog.push_back({SqlCall::Type::Open, batch});
    auto counter = [this](const char* name) { Calls.emplace_back(name); };
    for (auto it = queryRules_.rbegin(); it != queryRules_.rend(); ++it)
        if (it->Match(batch)) return std::make_shared<FakeQuery>(it->Rows(batch), counter);
    if (StrictQueries) throw Error("FakeHelios: no rule for query:\n" + batch);
    return std::make_shared<FakeQuery>(FakeTable{}, counter);
}

void FakeHelios::RefreshBrowse(bool afterInsertOrDelete) {
    Call("RefreshBrowse");
    Refreshes.push_back(afterInsertOrDelete);
}

bool FakeHelios::LocateInBrowse(const std::string& column, const Variant& value) {
    Call("LocateInBrowse");
    Locates.emplace_back(column, value);
    return LocateResult;
}

intptr_t FakeHelios::GetMainWindowHandle() {
    Call("GetMainWindowHandle");
    return MainWindowHandle;
}

intptr_t FakeHelios::GetIconHandle() {
    Call("GetIconHandle");
    return IconHandle;
}

void FakeHelios::ShowMessage(const std::string& text) {
    Call("ShowMessage");
    Messages.push_back(text);
}

void FakeHelios::ShowError(const std::string& text) {
    Call("ShowError");
    Errors.push_back(text);
}

bool FakeHelios::AskQuestion(const std::string& text, int) {
    Call("AskQuestion");
    Questions.push_back(text);
    if (QuestionAnswers.empty()) return DefaultQuestionAnswer;
    const bool answer = QuestionAnswers.front();
    QuestionAnswers.pop_front();
    return answer;
}

void FakeHelios::OpenBrowseFiltered(int browse, const std::string& condition) {
    Call("OpenBrowseFiltered");
    FilteredBrowses.emplace_back(browse, condition);
}

void FakeHelios::OpenBrowse(int browse, int) {
    Call("OpenBrowse");
    OpenedBrowses.push_back(browse);
}

int16_t FakeHelios::GetEditorLockValue() {
    Call("GetEditorLockValue");
    return EditorLockValue;
}

std::string FakeHelios::GetAttributeCaption(const std::string& tableDotColumn) {
    Call("GetAttributeCaption");
    const auto it = AttributeCaptions.find(tableDotColumn);
    return it == AttributeCaptions.end() ? std::string() : it->second;
}

std::string FakeHelios::GetAttributeConversion(const std::string& tableDotColumn) {
    Call("GetAttributeConversion");
    const auto it = AttributeConversions.find(tableDotColumn);
    return it == AttributeConversions.end() ? std::string() : it->second;
}

uint64_t FakeHelios::GetHostVersion() {
    Call("GetHostVersion");
    return HostVersion;
}

int32_t FakeHelios::GetSQLServerVersion() {
    Call("GetSQLServerVersion");
    return SQLServerVersion;
}

int FakeHelios::GetExtKomID() {
    Call("GetExtKomID");
    return ExtKomID;
}

int FakeHelios::AskYesNoCancel(const std::string& text, int) {
    Call("AskYesNoCancel");
    YesNoCancelQuestions.push_back(text);
    if (YesNoCancelAnswers.empty()) return 2;
    const int answer = YesNoCancelAnswers.front();
    YesNoCancelAnswers.pop_front();
    return answer;
}

HeQueryPtr FakeHelios::GetBrowseQuery() {
    Call("GetBrowseQuery");
    auto q = std::make_shared<FakeQuery>(BrowseRows, [this](const char* name) { Calls.emplace_back(name); });
    for (size_t i = 0; i < BrowseRow; ++i) q->Next();
    return q;
}

std::string FakeHelios::GetBrowseSystemName() {
    Call("GetBrowseSystemName");
    return BrowseSystemName;
}

HeliosPtr FakeHelios::GetOwner() {
    Call("GetOwner");
    return Owner;
}

int FakeHelios::GetInstanceNumber() {
    Call("GetInstanceNumber");
    return InstanceNumber;
}

bool FakeHelios::SelectFromBrowse(SelectFromBrowseArgs& args) {
    Call("SelectFromBrowse");
    return OnSelectFromBrowse ? OnSelectFromBrowse(args) : false;
}

bool FakeHelios::ImportDistributionFile(int kind, const std::string& filePath) {
    Call("ImportDistributionFile");
    ImportedFiles.emplace_back(kind, filePath);
    return OnImportDistributionFile ? OnImportDistributionFile(kind, filePath) : true;
}

std::string FakeHelios::GetInstallationCode() {
    Call("GetInstallationCode");
    return InstallationCode;
}

std::string FakeHelios::GetConfigDatabaseName() {
    Call("GetConfigDatabaseName");
    return ConfigDatabaseName;
}

void FakeHelios::ConvertTablesToUnicode(const std::string& commaListOfTables) {
    Call("ConvertTablesToUnicode");
    UnicodeConversions.push_back(commaListOfTables);
    if (OnConvertTablesToUnicode) OnConvertTablesToUnicode(commaListOfTables);
}

std::string FakeHelios::GetHostText(int number) {
    Call("GetHostText");
    const auto it = HostTexts.find(number);
    return it == HostTexts.end() ? std::string() : it->second;
}

void FakeHelios::SetEditorController(std::shared_ptr<IEditorController> controller) {
    Call("SetEditorController");
    Controllers.push_back(std::move(controller));
}

std::string FakeHelios::GetEditorFormIdent() {
    Call("GetEditorFormIdent");
    return EditorFormIdent;
}

}  // namespace plg::test
