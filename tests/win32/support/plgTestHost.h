#pragma once

// A Windows test host: the COM IHelios / IHeQuery of the host, answered by a
// plg::test::FakeHelios (which records every call and SQL text, answers
// queries by rules, scripts the user and can fail the n-th call), and the
// plug-in DLL loaded by path as the host loads it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/plgComInterfaces.h"
#include "platform/win32/plgWin32ComPtr.h"
#include "platform/win32/plgWin32Handles.h"
#include "platform/win32/plgWin32Text.h"
#include "tools/FakeHelios.h"

namespace plg::wintest {

// The plug-in's COM class: {11AB9BAC-F3A9-4744-832A-52B9B72E365E}.
inline constexpr GUID kPluginClassId = {0x11AB9BAC, 0xF3A9, 0x4744, {0x83, 0x2A, 0x52, 0xB9, 0xB7, 0x2E, 0x36, 0x5E}};

// "/a/b.dll" (a Unix path as Wine maps it) -> "Z:\a\b.dll"; others unchanged.
std::wstring FromUnixPath(const std::string& path);
// The environment variable as a Windows path; fails the test when unset.
std::wstring EnvPath(const char* variable);
// The built plug-in DLL (PLG_PLUGIN_DLL).
std::wstring PluginDllPath();

using win32::Utf8;
using win32::Wide;

// The description of this thread's COM error information ("" when none); takes it.
std::string TakeErrorDescription();

// The plug-in DLL, loaded with LoadLibraryW and freed at the end.
class PluginDll {
public:
    using GetClassObjectFn = HRESULT(__stdcall*)(const CLSID*, const IID*, void**);
    using PlainFn = HRESULT(__stdcall*)();
    using SysAndClassNameFn = LONG(__stdcall*)(char*);

    explicit PluginDll(const std::wstring& path = PluginDllPath());
    ~PluginDll();
    PluginDll(const PluginDll&) = delete;
    PluginDll& operator=(const PluginDll&) = delete;

    HMODULE Handle() const { return module_.Get(); }
    FARPROC Proc(const char* name) const { return GetProcAddress(module_.Get(), name); }

    HRESULT GetClassObject(const CLSID* clsid, const IID* iid, void** ppv) const;
    HRESULT CanUnloadNow() const;
    HRESULT RegisterServer() const;
    HRESULT UnregisterServer() const;
    LONG SysAndClassName(char* buffer) const;

    // The plug-in's class factory and a new plug-in object (fail the test when absent).
    com::ComPtr<IClassFactory> Factory() const;
    com::ComPtr<com::IHePlugin3> CreatePlugin() const;

private:
    template <class F>
    F Required(const char* name) const;
    win32::Module module_;
};

// A row of raw host values, for kinds a plg::Variant cannot carry (VT_CY,
// VT_DECIMAL, ...).
using RawRow = std::vector<com::ScopedVariant>;
struct RawTable {
    std::vector<std::string> Columns;
    std::vector<RawRow> Rows;
};

// A raw host value of the kind: `set` fills the VARIANT's member.
template <class Set>
com::ScopedVariant Raw(VARTYPE vt, Set set) {
    com::ScopedVariant v;
    v.Ref().vt = vt;
    set(v.Ref());
    return v;
}

// A VT_BSTR of the UTF-8 text, as the host hands texts over.
inline com::ScopedVariant RawText(const std::string& utf8) {
    const std::wstring w = Wide(utf8);
    return Raw(VT_BSTR, [&](VARIANT& v) { v.bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size())); });
}

// The COM host interface over a FakeHelios. Created with a reference count
// of 1 (held by the ComPtr Create gives).
class TestHelios final : public com::IHelios, public ISupportErrorInfo {
public:
    static com::ComPtr<TestHelios> Create(std::shared_ptr<test::FakeHelios> fake = nullptr);

    test::FakeHelios& Fake() { return *fake_; }
    ULONG RefCount() const { return refCount_; }

    // OpenSQL of exactly this text answers these raw rows (the fake still
    // records the call and may fail it).
    void OnRawQuery(const std::string& exactText, RawTable rows);
    // OpenSQL of exactly this text answers this pointer as it is, not
    // AddRef'd and never released: a host handing out a broken interface.
    void OnForgedQuery(const std::string& exactText, com::IHeQuery* query);
    // GetCurrentID answers this raw value instead of the fake's.
    std::optional<com::ScopedVariant> RawCurrentID;
    // GetOwner answers this host (null by default).
    com::ComPtr<com::IHelios> Owner;
    // The next host call fails with this code and without error information.
    std::optional<HRESULT> BareFailure;

    // What the plug-in sent, exactly as it arrived.
    std::vector<com::ScopedVariant> ReceivedVariants;  // LocateInBrowse value, SelectFromBrowse in values
    std::vector<VARIANT_BOOL> ReceivedBools;           // RefreshBrowse, SelectFromBrowse read-only
    std::vector<com::ComPtr<IUnknown>> EditorControllers;

    // Live IHeQuery objects handed out and not yet released.
    static long LiveQueries();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

    // IHelios
    HRESULT STDMETHODCALLTYPE GetCurrentID(VARIANT* id) override;
    HRESULT STDMETHODCALLTYPE GetMarkedIDs(BSTR* ids) override;
    HRESULT STDMETHODCALLTYPE GetBrowseNumber(LONG* browse) override;
    HRESULT STDMETHODCALLTYPE GetPeriodID(LONG* period) override;
    HRESULT STDMETHODCALLTYPE GetFontName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE GetFontHeight(LONG* height) override;
    HRESULT STDMETHODCALLTYPE GetFontCharset(LONG* charset) override;
    HRESULT STDMETHODCALLTYPE ExecSQL(BSTR batch) override;
    HRESULT STDMETHODCALLTYPE OpenSQL(BSTR batch, com::IHeQuery** query) override;
    HRESULT STDMETHODCALLTYPE RefreshBrowse(VARIANT_BOOL afterInsertOrDelete) override;
    HRESULT STDMETHODCALLTYPE LocateInBrowse(BSTR column, VARIANT value, VARIANT_BOOL* found) override;
    HRESULT STDMETHODCALLTYPE GetMainWindowHandle(LONG_PTR* handle) override;
    HRESULT STDMETHODCALLTYPE GetIconHandle(LONG_PTR* handle) override;
    HRESULT STDMETHODCALLTYPE ShowMessage(BSTR text) override;
    HRESULT STDMETHODCALLTYPE ShowError(BSTR text) override;
    HRESULT STDMETHODCALLTYPE AskQuestion(BSTR text, LONG flag, VARIANT_BOOL* yes) override;
    HRESULT STDMETHODCALLTYPE OpenBrowseFiltered(LONG browse, BSTR condition) override;
    HRESULT STDMETHODCALLTYPE OpenBrowse(LONG browse, LONG zero) override;
    HRESULT STDMETHODCALLTYPE GetEditorLockValue(SHORT* value) override;
    HRESULT STDMETHODCALLTYPE GetAttributeCaption(BSTR tableDotColumn, BSTR* caption) override;
    HRESULT STDMETHODCALLTYPE GetAttributeConversion(BSTR tableDotColumn, BSTR* conversion) override;
    HRESULT STDMETHODCALLTYPE GetHostVersion(LONGLONG* version) override;
    HRESULT STDMETHODCALLTYPE GetSQLServerVersion(LONG* version) override;
    HRESULT STDMETHODCALLTYPE GetExtKomID(LONG* id) override;
    HRESULT STDMETHODCALLTYPE AskYesNoCancel(BSTR text, LONG zero, LONG* answer) override;
    HRESULT STDMETHODCALLTYPE GetBrowseQuery(com::IHeQuery** query) override;
    HRESULT STDMETHODCALLTYPE GetBrowseSystemName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE GetOwner(com::IHelios** owner) override;
    HRESULT STDMETHODCALLTYPE GetInstanceNumber(LONG* number) override;
    HRESULT STDMETHODCALLTYPE SelectFromBrowse(LONG browse, BSTR column, BSTR keyColumn, VARIANT* searchValue,
                                               VARIANT* returnValue, BSTR condition, BSTR title, LONG param1,
                                               LONG param2, VARIANT_BOOL readOnly, LONG mode,
                                               VARIANT_BOOL* selected) override;
    HRESULT STDMETHODCALLTYPE ImportDistributionFile(LONG kind, BSTR filePath, VARIANT_BOOL* done) override;
    HRESULT STDMETHODCALLTYPE GetInstallationCode(BSTR* code) override;
    HRESULT STDMETHODCALLTYPE GetConfigDatabaseName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE ConvertTablesToUnicode(BSTR commaListOfTables) override;
    HRESULT STDMETHODCALLTYPE GetHostText(LONG number, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE SetEditorController(IUnknown* controller) override;
    HRESULT STDMETHODCALLTYPE GetEditorFormIdent(BSTR* ident) override;

private:
    explicit TestHelios(std::shared_ptr<test::FakeHelios> fake);
    template <class Body>
    HRESULT Answer(Body&& body);

    std::shared_ptr<test::FakeHelios> fake_;
    std::vector<std::pair<std::string, RawTable>> rawQueries_;
    std::vector<std::pair<std::string, com::IHeQuery*>> forgedQueries_;
    ULONG refCount_ = 1;
};

// Host-side conversion of values, written apart from the plug-in's own so
// that a fault in one is not mirrored by the other.
com::ScopedVariant HostVariant(const Variant& value);
Variant HostValue(const VARIANT& value);

}  // namespace plg::wintest
