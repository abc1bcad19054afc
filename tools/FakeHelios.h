#pragma once

// A host for tests: records every call and every SQL text in order, answers
// queries from rules, scripts the user's answers and can fail the n-th call.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ddPlugin_TLB.h"

namespace plg::test {

// Rows a server would return, read by column position (or name).
struct FakeTable {
    std::vector<std::string> Columns;
    std::vector<std::vector<Variant>> Rows;

    FakeTable() = default;
    FakeTable(std::vector<std::vector<Variant>> rows) : Rows(std::move(rows)) {}
    FakeTable(std::vector<std::string> columns, std::vector<std::vector<Variant>> rows)
        : Columns(std::move(columns)), Rows(std::move(rows)) {}
    // One row of one value.
    static FakeTable Scalar(const Variant& value) { return FakeTable({{value}}); }
};

class FakeQuery : public IHeQuery {
public:
    explicit FakeQuery(FakeTable table, std::function<void(const char*)> onCall = {})
        : table_(std::move(table)), onCall_(std::move(onCall)) {}
    Variant GetFieldValue(int index) override;
    Variant GetFieldValueByName(const std::string& name) override;
    bool Eof() override;
    void Next() override;
    int RecordCount() override;
    void Prior() override;
    bool FindField(const std::string& name) override;
    bool Bof() override;
    size_t Position() const { return row_; }

private:
    void Count(const char* name) {
        if (onCall_) onCall_(name);
    }
    FakeTable table_;
    std::function<void(const char*)> onCall_;
    size_t row_ = 0;
    bool bof_ = true;
};

struct SqlCall {
    enum class Type { Exec, Open };
    Type Kind;
    std::string Text;
};

class FakeHelios : public IHelios, public std::enable_shared_from_this<FakeHelios> {
public:
    // ---- recorded ----
    std::vector<SqlCall> SqlLog;
    std::vector<std::string> Calls;  // method names in call order (query cursor calls too, as "IHeQuery.Next")
    std::vector<std::string> Messages;
    std::vector<std::string> Errors;
    std::vector<std::string> Questions;      // AskQuestion texts
    std::vector<std::string> YesNoCancelQuestions;
    std::vector<std::pair<int, std::string>> FilteredBrowses;  // OpenBrowseFiltered
    std::vector<int> OpenedBrowses;                            // OpenBrowse
    std::vector<bool> Refreshes;
    std::vector<std::pair<std::string, Variant>> Locates;
    std::vector<std::string> UnicodeConversions;
    std::vector<std::pair<int, std::string>> ImportedFiles;
    std::vector<std::shared_ptr<IEditorController>> Controllers;

    // ---- scripted answers ----
    std::deque<bool> QuestionAnswers;  // empty: DefaultQuestionAnswer
    bool DefaultQuestionAnswer = true;
    std::deque<int> YesNoCancelAnswers;  // empty: 2 (Cancel)
    bool LocateResult = true;
    std::function<bool(SelectFromBrowseArgs&)> OnSelectFromBrowse;
    std::function<bool(int, const std::string&)> OnImportDistributionFile;
    std::function<void(const std::string&)> OnConvertTablesToUnicode;  // may throw, as the host's conversion can

    // ---- state ----
    Variant CurrentID;
    std::string MarkedIDs;
    int BrowseNumber = 0;
    int PeriodID = 0;
    int ExtKomID = 0;
    std::string FontName = "Tahoma";
    int FontHeight = -11;
    int FontCharset = 238;
    intptr_t MainWindowHandle = 0;
    intptr_t IconHandle = 0;
    int16_t EditorLockValue = 1;
    uint64_t HostVersion = 0x0000030020210101ULL;
    int32_t SQLServerVersion = 0x0D0013F4;  // 13.0.5108
    std::string BrowseSystemName;
    FakeTable BrowseRows;  // GetBrowseQuery
    size_t BrowseRow = 0;
    HeliosPtr Owner;
    int InstanceNumber = 1;
    std::string InstallationCode = "ABCD1234";
    std::string ConfigDatabaseName;
    std::map<std::string, std::string> AttributeCaptions;
    std::map<std::string, std::string> AttributeConversions;
    std::map<int, std::string> HostTexts;
    std::string EditorFormIdent;

    // ---- rules ----
    // OpenSQL rules; the rule registered last wins.
    void OnQuery(const std::string& exactText, FakeTable rows);
    void OnQueryPrefix(const std::string& prefix, FakeTable rows);
    void OnQueryMatch(std::function<bool(const std::string&)> match, std::function<FakeTable(const std::string&)> rows);
    // ExecSQL handlers (to model effects or throw a server error); last wins.
    void OnExec(std::function<bool(const std::string&)> match, std::function<void(const std::string&)> effect);
    // With no matching rule, OpenSQL answers no rows; strict mode throws instead.
    bool StrictQueries = false;

    // The n-th host call (1-based, counting every IHelios method) throws plg::Error(message).
    void FailCall(int n, std::string message);

    // ---- reading back ----
    std::vector<std::string> SqlTexts() const;  // Exec and Open, in order
    std::vector<std::string> ExecTexts() const;
    std::vector<std::string> OpenTexts() const;
    size_t CallCount() const { return Calls.size(); }

    // ---- IHelios ----
    Variant GetCurrentID() override;
    std::string GetMarkedIDs() override;
    int GetBrowseNumber() override;
    int GetPeriodID() override;
    std::string GetFontName() override;
    int GetFontHeight() override;
    int GetFontCharset() override;
    void ExecSQL(const std::string& batch) override;
    HeQueryPtr OpenSQL(const std::string& batch) override;
    void RefreshBrowse(bool afterInsertOrDelete) override;
    bool LocateInBrowse(const std::string& column, const Variant& value) override;
    intptr_t GetMainWindowHandle() override;
    intptr_t GetIconHandle() override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskQuestion(const std::string& text, int flag) override;
    void OpenBrowseFiltered(int browse, const std::string& condition) override;
    void OpenBrowse(int browse, int zero) override;
    int16_t GetEditorLockValue() override;
    std::string GetAttributeCaption(const std::string& tableDotColumn) override;
    std::string GetAttributeConversion(const std::string& tableDotColumn) override;
    uint64_t GetHostVersion() override;
    int32_t GetSQLServerVersion() override;
    int GetExtKomID() override;
    int AskYesNoCancel(const std::string& text, int zero) override;
    HeQueryPtr GetBrowseQuery() override;
    std::string GetBrowseSystemName() override;
    HeliosPtr GetOwner() override;
    int GetInstanceNumber() override;
    bool SelectFromBrowse(SelectFromBrowseArgs& args) override;
    bool ImportDistributionFile(int kind, const std::string& filePath) override;
    std::string GetInstallationCode() override;
    std::string GetConfigDatabaseName() override;
    void ConvertTablesToUnicode(const std::string& commaListOfTables) override;
    std::string GetHostText(int number) override;
    void SetEditorController(std::shared_ptr<IEditorController> controller) override;
    std::string GetEditorFormIdent() override;

private:
    void Call(const char* name);
    struct QueryRule {
        std::function<bool(const std::string&)> Match;
        std::function<FakeTable(const std::string&)> Rows;
    };
    struct ExecRule {
        std::function<bool(const std::string&)> Match;
        std::function<void(const std::string&)> Effect;
    };
    std::vector<QueryRule> queryRules_;
    std::vector<ExecRule> execRules_;
    std::map<int, std::string> failures_;
};

}  // namespace plg::test
