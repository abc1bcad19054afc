#pragma once

// The host's plug-in interfaces as portable abstract classes: the operations
// the host offers, with UTF-8 texts and Variants. A failing host call throws
// (plg::Error); on Windows the COM wrapper turns failing HRESULTs into that.

#include <cstdint>
#include <memory>
#include <string>

#include "base/plgVariant.h"

namespace plg {

class IHeQuery {
public:
    virtual ~IHeQuery() = default;

    // Column by 0-based index; Null for SQL NULL.
    virtual Variant GetFieldValue(int index) = 0;
    virtual Variant GetFieldValueByName(const std::string& name) = 0;
    virtual bool Eof() = 0;
    virtual void Next() = 0;
    virtual int RecordCount() = 0;
    virtual void Prior() = 0;
    // The host answers a field object or nil; the plug-in only asks whether it exists.
    virtual bool FindField(const std::string& name) = 0;
    virtual bool Bof() = 0;
};
using HeQueryPtr = std::shared_ptr<IHeQuery>;

// Something the plug-in hands to the host's SetEditorController.
class IEditorController {
public:
    virtual ~IEditorController() = default;
};

class IHelios;
using HeliosPtr = std::shared_ptr<IHelios>;

struct SelectFromBrowseArgs {
    int Browse = 0;
    std::string Column;
    std::string KeyColumn;
    Variant SearchValue;  // in/out
    Variant ReturnValue;  // in/out
    std::string Condition;
    std::string Title;
    int Param1 = 0;
    int Param2 = 0;
    bool ReadOnly = false;
    int Mode = 1;  // 1 or 2
};

class IHelios {
public:
    virtual ~IHelios() = default;

    // ID of the current row; Empty when there is none.
    virtual Variant GetCurrentID() = 0;
    // Comma list of marked IDs; empty when none.
    virtual std::string GetMarkedIDs() = 0;
    // 871 = the host's plug-in browse; above 99999 a general overview + 100000.
    virtual int GetBrowseNumber() = 0;
    virtual int GetPeriodID() = 0;
    virtual std::string GetFontName() = 0;
    virtual int GetFontHeight() = 0;
    virtual int GetFontCharset() = 0;
    virtual void ExecSQL(const std::string& batch) = 0;
    // The query stands on its first row (or at its end when empty).
    virtual HeQueryPtr OpenSQL(const std::string& batch) = 0;
    virtual void RefreshBrowse(bool afterInsertOrDelete) = 0;
    virtual bool LocateInBrowse(const std::string& column, const Variant& value) = 0;
    virtual intptr_t GetMainWindowHandle() = 0;
    virtual intptr_t GetIconHandle() = 0;
    // Modal boxes; the byte \001 toggles bold.
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // flag is 0 or -1; true = Yes.
    virtual bool AskQuestion(const std::string& text, int flag) = 0;
    // "a colon and a column name stand for that column of the caller's row".
    virtual void OpenBrowseFiltered(int browse, const std::string& condition) = 0;
    virtual void OpenBrowse(int browse, int zero) = 0;
    virtual int16_t GetEditorLockValue() = 0;
    virtual std::string GetAttributeCaption(const std::string& tableDotColumn) = 0;
    virtual std::string GetAttributeConversion(const std::string& tableDotColumn) = 0;
    // High dword major<<8 + minor, low dword build.
    virtual uint64_t GetHostVersion() = 0;
    // major<<24 + minor<<16 + build.
    virtual int32_t GetSQLServerVersion() = 0;
    // TabExtKom.ID; 0 none; negative = a request code.
    virtual int GetExtKomID() = 0;
    // Answer's low byte: 6 Yes, 7 No, else Cancel.
    virtual int AskYesNoCancel(const std::string& text, int zero) = 0;
    virtual HeQueryPtr GetBrowseQuery() = 0;
    virtual std::string GetBrowseSystemName() = 0;
    // May be null.
    virtual HeliosPtr GetOwner() = 0;
    // Equal numbers = the same host instance.
    virtual int GetInstanceNumber() = 0;
    virtual bool SelectFromBrowse(SelectFromBrowseArgs& args) = 0;
    virtual bool ImportDistributionFile(int kind, const std::string& filePath) = 0;
    virtual std::string GetInstallationCode() = 0;
    // Database holding TabUserCfg.
    virtual std::string GetConfigDatabaseName() = 0;
    virtual void ConvertTablesToUnicode(const std::string& commaListOfTables) = 0;
    virtual std::string GetHostText(int number) = 0;
    virtual void SetEditorController(std::shared_ptr<IEditorController> controller) = 0;
    virtual std::string GetEditorFormIdent() = 0;
};

// AskYesNoCancel's answer, read from its low byte.
enum class YesNoCancel { Yes, No, Cancel };
inline YesNoCancel ReadYesNoCancel(int answer) {
    const int low = answer & 0xFF;
    return low == 6 ? YesNoCancel::Yes : (low == 7 ? YesNoCancel::No : YesNoCancel::Cancel);
}

}  // namespace plg
