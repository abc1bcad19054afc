/*
 * Puts a scripted fake behind the host's COM interface and loads the plug-in DLL, so that tests
 * drive the plug-in across a real COM boundary. A host call enters TestHelios and runs inside
 * Answer: BSTR and VARIANT inputs become plain values, the fake is asked, its result goes out as
 * newly allocated COM values, and a C++ exception becomes an HRESULT. OpenSQL and GetBrowseQuery
 * normally hand out TestQuery objects, which walk either a fake query or a table of raw rows.
 * These objects share one live count, so a test can see references that were not released.
 */
#include "tests/win32/support/plgTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include "base/plgError.h"
#include "base/plgText.h"
#include "com/plgComConvert.h"

namespace plg::wintest {

using com::Bstr;
using com::ComPtr;
using com::ScopedVariant;

namespace {

// Raised by both TestQuery constructors and lowered by the destructor. Forged queries are passed
// on as bare pointers, so handing one out does not change it.
std::atomic<long> gLiveQueries{0};

Bstr Text(const std::string& utf8) { return Bstr(Wide(utf8)); }

// The length comes from the BSTR itself, so text with embedded NUL characters survives. A null
// BSTR reads as empty text, which is the COM convention.
std::string Read(BSTR b) { return b ? Utf8(std::wstring(b, SysStringLen(b))) : std::string(); }

}  // namespace

std::wstring FromUnixPath(const std::string& path) {
    std::wstring w = Wide(path);
    // Returns before any slash is changed, so "C:\x.dll" and a relative "a/b.dll" both come back
    // as they are.
    if (w.empty() || w[0] != L'/') return w;
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    return L"Z:" + w;
}

std::wstring EnvPath(const char* variable) {
    const char* value = std::getenv(variable);
    // A variable set to empty text counts as unset. ADD_FAILURE does not stop the test, so the
    // caller carries on with an empty path.
    if (!value || !*value) {
        ADD_FAILURE() << "environment variable " << variable << " is not set";
        return {};
    }
    return FromUnixPath(value);
}

std::wstring PluginDllPath() { return EnvPath("PLG_PLUGIN_DLL"); }

std::string TakeErrorDescription() {
    ComPtr<IErrorInfo> info;
    // With no error object the call returns S_FALSE, which SUCCEEDED would accept, hence the
    // comparison with S_OK. A successful call also clears the thread's slot, so a second call here
    // gives "".
    if (GetErrorInfo(0, info.Put()) != S_OK || !info) return {};
    Bstr d;
    if (FAILED(info->GetDescription(d.Put()))) return {};
    return Read(d.Get());
}

// ---- PluginDll ----

PluginDll::PluginDll(const std::wstring& path) {
    module_.Reset(LoadLibraryW(path.c_str()));
    if (!module_)
        throw std::runtime_error("LoadLibraryW(" + Utf8(path) + ") failed: " + std::to_string(GetLastError()));
}

// Destroying module_ lets go of the DLL. Release every object that came from the plug-in first,
// since its method table and code live in that module.
PluginDll::~PluginDll() = default;

template <class F>
F PluginDll::Required(const char* name) const {
    const FARPROC p = Proc(name);
    if (!p) throw std::runtime_error(std::string("export missing: ") + name);
    // Nothing checks F against the export, so the signature and calling convention must match
    // exactly. The step through void* avoids the warning about casting between unrelated function
    // types.
    return reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

HRESULT PluginDll::GetClassObject(const CLSID* clsid, const IID* iid, void** ppv) const {
    return Required<GetClassObjectFn>("DllGetClassObject")(clsid, iid, ppv);
}

HRESULT PluginDll::CanUnloadNow() const { return Required<PlainFn>("DllCanUnloadNow")(); }
HRESULT PluginDll::RegisterServer() const { return Required<PlainFn>("DllRegisterServer")(); }
HRESULT PluginDll::UnregisterServer() const { return Required<PlainFn>("DllUnregisterServer")(); }

LONG PluginDll::SysAndClassName(char* buffer) const {
    return Required<SysAndClassNameFn>("PluginGetSysAndClassName")(buffer);
}

ComPtr<IClassFactory> PluginDll::Factory() const {
    ComPtr<IClassFactory> f;
    const HRESULT hr = GetClassObject(&kPluginClassId, &IID_IClassFactory, reinterpret_cast<void**>(f.Put()));
    // EXPECT_EQ records the failure and goes on, so a null pointer can be returned; CreatePlugin
    // tests for it before using the factory.
    EXPECT_EQ(hr, S_OK);
    return f;
}

ComPtr<com::IHePlugin3> PluginDll::CreatePlugin() const {
    ComPtr<com::IHePlugin3> plugin;
    ComPtr<IClassFactory> f = Factory();
    if (!f) return plugin;
    const HRESULT hr = f->CreateInstance(nullptr, com::IID_IHePlugin3, reinterpret_cast<void**>(plugin.Put()));
    EXPECT_EQ(hr, S_OK);
    return plugin;
}

// ---- host-side values ----

ScopedVariant HostVariant(const Variant& value) {
    ScopedVariant r;
    VARIANT& v = r.Ref();
    switch (value.Type()) {
        case VarType::Empty: break;
        case VarType::Null: v.vt = VT_NULL; break;
        case VarType::Bool:
            v.vt = VT_BOOL;
            v.boolVal = value.AsBoolean() ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VarType::Int:
            // Picks the narrowest type that keeps the value. 2147483647 survives the cast and goes
            // as VT_I4; 2147483648 would turn into -2147483648, compares unequal and goes as
            // VT_I8.
            if (value.AsInt64() == static_cast<LONG>(value.AsInt64())) {
                v.vt = VT_I4;
                v.lVal = static_cast<LONG>(value.AsInt64());
            } else {
                v.vt = VT_I8;
                v.llVal = value.AsInt64();
            }
            break;
        case VarType::Float:
            v.vt = VT_R8;
            v.dblVal = value.AsFloat();
            break;
        case VarType::DateTime:
            v.vt = VT_DATE;
            v.date = value.AsDateTime();
            break;
        case VarType::Text: {
            const std::wstring w = Wide(value.AsString());
            // Allocated by length, not up to a terminator, so embedded NUL characters reach the
            // plug-in; Read is the matching way back.
            v.bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
            v.vt = VT_BSTR;
            break;
        }
    }
    return r;
}

Variant HostValue(const VARIANT& v) {
    switch (v.vt) {
        case VT_EMPTY: return Variant();
        case VT_NULL: return Variant::Null();
        case VT_BOOL: return Variant(v.boolVal != VARIANT_FALSE);
        case VT_I4: return Variant(static_cast<int>(v.lVal));
        case VT_I8: return Variant(static_cast<long long>(v.llVal));
        case VT_R8: return Variant(v.dblVal);
        case VT_DATE: return Variant::FromDateTime(v.date);
        case VT_BSTR: return Variant(Read(v.bstrVal));
        // A plug-in argument of another type, VT_I2 for example, ends here. Within a host call,
        // Answer turns the throw into a failed HRESULT, so an unexpected type is noticed instead
        // of being coerced.
        default: throw Error("test host: unexpected VARIANT type " + std::to_string(v.vt));
    }
}

// ---- queries ----

namespace {

// One cursor with two sources: when fake_ is set each call goes to it, otherwise raw_ and row_
// supply the answers. Raw cells are copied out as they are, without passing through Variant, which
// could not carry all their types.
class TestQuery final : public com::IHeQuery {
public:
    explicit TestQuery(HeQueryPtr fake) : fake_(std::move(fake)) { ++gLiveQueries; }
    explicit TestQuery(RawTable raw) : raw_(std::move(raw)) { ++gLiveQueries; }
    ~TestQuery() { --gLiveQueries; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != com::IID_IHeQuery) return E_NOINTERFACE;
        *ppv = static_cast<com::IHeQuery*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refCount_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the object no longer exists when the value is
        // returned.
        const ULONG n = --refCount_;
        if (n == 0) delete this;
        return n;
    }

    HRESULT STDMETHODCALLTYPE GetFieldValue(LONG index, VARIANT* value) override {
        return Answer([&] {
            if (fake_) {
                *value = HostVariant(fake_->GetFieldValue(index)).Detach();
                return;
            }
            // Columns count from 0. Reading after the last row fails in the same way as a column
            // outside the row.
            if (row_ >= raw_.Rows.size() || index < 0 || static_cast<size_t>(index) >= raw_.Rows[row_].size())
                throw Error("test host: no value at column " + std::to_string(index));
            *value = ScopedVariant::CopyOf(raw_.Rows[row_][static_cast<size_t>(index)].Ref()).Detach();
        });
    }
    HRESULT STDMETHODCALLTYPE GetFieldValueByName(BSTR name, VARIANT* value) override {
        return Answer([&] {
            if (fake_) {
                *value = HostVariant(fake_->GetFieldValueByName(Read(name))).Detach();
                return;
            }
            // The first matching column wins. Once row_ is past the end nothing matches, so a
            // known name also ends in the "not found" error below.
            for (size_t i = 0; i < raw_.Columns.size(); ++i)
                if (SameText(raw_.Columns[i], Read(name)) && row_ < raw_.Rows.size()) {
                    *value = ScopedVariant::CopyOf(raw_.Rows[row_][i].Ref()).Detach();
                    return;
                }
            throw Error("Field '" + Read(name) + "' not found");
        });
    }
    HRESULT STDMETHODCALLTYPE Eof(VARIANT_BOOL* eof) override {
        return Answer([&] { *eof = (fake_ ? fake_->Eof() : row_ >= raw_.Rows.size()) ? VARIANT_TRUE : VARIANT_FALSE; });
    }
    // In a raw table row_ runs from 0 to Rows.size(), the end position. With 2 rows, two calls
    // reach 2 and Eof is true; a third changes nothing, and Prior then steps back to 1, the last
    // row.
    HRESULT STDMETHODCALLTYPE Next() override {
        return Answer([&] {
            if (fake_)
                fake_->Next();
            else if (row_ < raw_.Rows.size())
                ++row_;
        });
    }
    HRESULT STDMETHODCALLTYPE RecordCount(LONG* count) override {
        return Answer([&] { *count = fake_ ? fake_->RecordCount() : static_cast<LONG>(raw_.Rows.size()); });
    }
    HRESULT STDMETHODCALLTYPE Prior() override {
        return Answer([&] {
            if (fake_)
                fake_->Prior();
            else if (row_ > 0)
                --row_;
        });
    }
    HRESULT STDMETHODCALLTYPE FindField(BSTR name, IUnknown** field) override {
        return Answer([&] {
            *field = nullptr;
            bool found = false;
            if (fake_) {
                found = fake_->FindField(Read(name));
            } else {
                for (const auto& c : raw_.Columns) found = found || SameText(c, Read(name));
            }
            // Any object stands for the field; the plug-in only asks whether there is one.
            if (found) {
                // The caller receives a reference of its own and must release it; until then this
                // query stays alive and counted. A missing field is no error: the result is S_OK
                // with a null pointer.
                AddRef();
                *field = static_cast<com::IHeQuery*>(this);
            }
        });
    }
    HRESULT STDMETHODCALLTYPE Bof(VARIANT_BOOL* bof) override {
        // A raw table reports Bof while standing on its first row, not before it. An empty table
        // is at Bof and Eof together.
        return Answer([&] { *bof = (fake_ ? fake_->Bof() : row_ == 0) ? VARIANT_TRUE : VARIANT_FALSE; });
    }

private:
    // C++ exceptions must not cross a COM call, so whatever body throws is converted here, inside
    // the handler where it is still current.
    template <class Body>
    HRESULT Answer(Body&& body) {
        try {
            body();
            return S_OK;
        } catch (...) {
            return com::CurrentExceptionToHResult(com::IID_IHeQuery);
        }
    }

    HeQueryPtr fake_;
    RawTable raw_;
    size_t row_ = 0;
    // Starts at 1 for the creator, which is why new queries are handed out without AddRef. The
    // count is not atomic, so keep a query on one thread.
    ULONG refCount_ = 1;
};

// Null stays null: a TestQuery built on a null fake would quietly answer from its empty raw table
// instead.
com::IHeQuery* NewQuery(HeQueryPtr fake) { return fake ? new TestQuery(std::move(fake)) : nullptr; }

// Holds the plug-in's controller in the fake's records.
struct RecordedController : IEditorController {
    explicit RecordedController(ComPtr<IUnknown> c) : Controller(std::move(c)) {}
    ComPtr<IUnknown> Controller;
};

}  // namespace

long TestHelios::LiveQueries() { return gLiveQueries; }

// ---- TestHelios ----

TestHelios::TestHelios(std::shared_ptr<test::FakeHelios> fake)
    : fake_(fake ? std::move(fake) : std::make_shared<test::FakeHelios>()) {}

// Attach takes over the initial count of 1. Adding a reference here would keep the object from
// ever reaching 0.
ComPtr<TestHelios> TestHelios::Create(std::shared_ptr<test::FakeHelios> fake) {
    return ComPtr<TestHelios>::Attach(new TestHelios(std::move(fake)));
}

// Entries are appended, not replaced. OpenSQL searches from the back, so the latest rows given for
// a text win.
void TestHelios::OnRawQuery(const std::string& exactText, RawTable rows) {
    rawQueries_.emplace_back(exactText, std::move(rows));
}

void TestHelios::OnForgedQuery(const std::string& exactText, com::IHeQuery* query) {
    forgedQueries_.emplace_back(exactText, query);
}

template <class Body>
HRESULT TestHelios::Answer(Body&& body) {
    // Works once: with E_FAIL set, the next call returns E_FAIL and the one after it runs
    // normally. The body is skipped, so the fake neither sees nor records the failed call.
    // Clearing the thread's error object keeps the plug-in from reading a description left by an
    // earlier failure.
    if (BareFailure) {
        const HRESULT hr = *BareFailure;
        BareFailure.reset();
        SetErrorInfo(0, nullptr);
        return hr;
    }
    try {
        body();
        return S_OK;
    } catch (...) {
        return com::CurrentExceptionToHResult(com::IID_IHelios);
    }
}

HRESULT TestHelios::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // IUnknown is answered through the IHelios base each time, because COM compares IUnknown
    // pointers to decide whether two interfaces belong to one object.
    if (riid == IID_IUnknown || riid == com::IID_IHelios)
        *ppv = static_cast<com::IHelios*>(this);
    else if (riid == IID_ISupportErrorInfo)
        *ppv = static_cast<ISupportErrorInfo*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG TestHelios::AddRef() { return ++refCount_; }

ULONG TestHelios::Release() {
    const ULONG n = --refCount_;
    // Also drops the references in Owner and EditorControllers. The latter may point to plug-in
    // objects, so the DLL must still be loaded at this moment.
    if (n == 0) delete this;
    return n;
}

// S_OK tells a caller that error information after a failed IHelios call belongs to that call.
HRESULT TestHelios::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == com::IID_IHelios ? S_OK : S_FALSE;
}

HRESULT TestHelios::GetCurrentID(VARIANT* id) {
    return Answer([&] {
        // The fake is asked even when RawCurrentID replaces its answer, so the call is still
        // recorded and can still be made to fail.
        Variant v = fake_->GetCurrentID();
        *id = RawCurrentID ? ScopedVariant::CopyOf(RawCurrentID->Ref()).Detach() : HostVariant(v).Detach();
    });
}

HRESULT TestHelios::GetMarkedIDs(BSTR* ids) {
    // The fake runs before anything is stored, so if it throws, *ids is left unwritten. The other
    // getters that return text work the same way. Detach passes ownership of the string to the
    // caller.
    return Answer([&] { *ids = Text(fake_->GetMarkedIDs()).Detach(); });
}

HRESULT TestHelios::GetBrowseNumber(LONG* browse) {
    return Answer([&] { *browse = fake_->GetBrowseNumber(); });
}

HRESULT TestHelios::GetPeriodID(LONG* period) {
    return Answer([&] { *period = fake_->GetPeriodID(); });
}

HRESULT TestHelios::GetFontName(BSTR* name) {
    return Answer([&] { *name = Text(fake_->GetFontName()).Detach(); });
}

HRESULT TestHelios::GetFontHeight(LONG* height) {
    return Answer([&] { *height = fake_->GetFontHeight(); });
}

HRESULT TestHelios::GetFontCharset(LONG* charset) {
    return Answer([&] { *charset = fake_->GetFontCharset(); });
}

HRESULT TestHelios::ExecSQL(BSTR batch) {
    return Answer([&] { fake_->ExecSQL(Read(batch)); });
}

HRESULT TestHelios::OpenSQL(BSTR batch, com::IHeQuery** query) {
    return Answer([&] {
        *query = nullptr;
        const std::string sql = Read(batch);
        // Comes before the lookups so that the fake can record the SQL or throw, even if its
        // answer is then dropped.
        HeQueryPtr answer = fake_->OpenSQL(sql);
        // Forged answers take precedence over raw ones for the same text. The match is exact: one
        // extra space in the SQL falls through to the fake's own answer.
        for (auto it = forgedQueries_.rbegin(); it != forgedQueries_.rend(); ++it)
            if (it->first == sql) {
                *query = it->second;
                return;
            }
        for (auto it = rawQueries_.rbegin(); it != rawQueries_.rend(); ++it)
            if (it->first == sql) {
                *query = new TestQuery(it->second);
                return;
            }
        *query = NewQuery(std::move(answer));
    });
}

HRESULT TestHelios::RefreshBrowse(VARIANT_BOOL afterInsertOrDelete) {
    return Answer([&] {
        // Kept unconverted, since a bool would hide whether the plug-in sent VARIANT_TRUE (-1) or
        // a plain 1.
        ReceivedBools.push_back(afterInsertOrDelete);
        fake_->RefreshBrowse(afterInsertOrDelete != VARIANT_FALSE);
    });
}

HRESULT TestHelios::LocateInBrowse(BSTR column, VARIANT value, VARIANT_BOOL* found) {
    return Answer([&] {
        // Stored before HostValue runs, so a value of a refused type can still be inspected by the
        // test.
        ReceivedVariants.push_back(ScopedVariant::CopyOf(value));
        *found = fake_->LocateInBrowse(Read(column), HostValue(value)) ? VARIANT_TRUE : VARIANT_FALSE;
    });
}

HRESULT TestHelios::GetMainWindowHandle(LONG_PTR* handle) {
    return Answer([&] { *handle = fake_->GetMainWindowHandle(); });
}

HRESULT TestHelios::GetIconHandle(LONG_PTR* handle) {
    return Answer([&] { *handle = fake_->GetIconHandle(); });
}

HRESULT TestHelios::ShowMessage(BSTR text) {
    return Answer([&] { fake_->ShowMessage(Read(text)); });
}

HRESULT TestHelios::ShowError(BSTR text) {
    return Answer([&] { fake_->ShowError(Read(text)); });
}

HRESULT TestHelios::AskQuestion(BSTR text, LONG flag, VARIANT_BOOL* yes) {
    return Answer([&] { *yes = fake_->AskQuestion(Read(text), flag) ? VARIANT_TRUE : VARIANT_FALSE; });
}

HRESULT TestHelios::OpenBrowseFiltered(LONG browse, BSTR condition) {
    return Answer([&] { fake_->OpenBrowseFiltered(browse, Read(condition)); });
}

HRESULT TestHelios::OpenBrowse(LONG browse, LONG zero) {
    return Answer([&] { fake_->OpenBrowse(browse, zero); });
}

HRESULT TestHelios::GetEditorLockValue(SHORT* value) {
    return Answer([&] { *value = fake_->GetEditorLockValue(); });
}

HRESULT TestHelios::GetAttributeCaption(BSTR tableDotColumn, BSTR* caption) {
    return Answer([&] { *caption = Text(fake_->GetAttributeCaption(Read(tableDotColumn))).Detach(); });
}

HRESULT TestHelios::GetAttributeConversion(BSTR tableDotColumn, BSTR* conversion) {
    return Answer([&] { *conversion = Text(fake_->GetAttributeConversion(Read(tableDotColumn))).Detach(); });
}

HRESULT TestHelios::GetHostVersion(LONGLONG* version) {
    return Answer([&] { *version = static_cast<LONGLONG>(fake_->GetHostVersion()); });
}

HRESULT TestHelios::GetSQLServerVersion(LONG* version) {
    return Answer([&] { *version = fake_->GetSQLServerVersion(); });
}

HRESULT TestHelios::GetExtKomID(LONG* id) {
    return Answer([&] { *id = fake_->GetExtKomID(); });
}

HRESULT TestHelios::AskYesNoCancel(BSTR text, LONG zero, LONG* answer) {
    return Answer([&] { *answer = fake_->AskYesNoCancel(Read(text), zero); });
}

HRESULT TestHelios::GetBrowseQuery(com::IHeQuery** query) {
    return Answer([&] {
        *query = nullptr;
        *query = NewQuery(fake_->GetBrowseQuery());
    });
}

HRESULT TestHelios::GetBrowseSystemName(BSTR* name) {
    return Answer([&] { *name = Text(fake_->GetBrowseSystemName()).Detach(); });
}

HRESULT TestHelios::GetOwner(com::IHelios** owner) {
    return Answer([&] {
        *owner = nullptr;
        // Called for its record and its possible failure; the result is ignored. Copying Owner
        // before Detach gives the caller a separate reference while the test keeps its own.
        fake_->GetOwner();
        *owner = ComPtr<com::IHelios>(Owner).Detach();
    });
}

HRESULT TestHelios::GetInstanceNumber(LONG* number) {
    return Answer([&] { *number = fake_->GetInstanceNumber(); });
}

HRESULT TestHelios::SelectFromBrowse(LONG browse, BSTR column, BSTR keyColumn, VARIANT* searchValue,
                                     VARIANT* returnValue, BSTR condition, BSTR title, LONG param1, LONG param2,
                                     VARIANT_BOOL readOnly, LONG mode, VARIANT_BOOL* selected) {
    return Answer([&] {
        // One call adds two entries, the search value and then the return value, both as they were
        // before the fake changed anything.
        ReceivedVariants.push_back(ScopedVariant::CopyOf(*searchValue));
        ReceivedVariants.push_back(ScopedVariant::CopyOf(*returnValue));
        ReceivedBools.push_back(readOnly);
        SelectFromBrowseArgs args;
        args.Browse = browse;
        args.Column = Read(column);
        args.KeyColumn = Read(keyColumn);
        args.SearchValue = HostValue(*searchValue);
        args.ReturnValue = HostValue(*returnValue);
        args.Condition = Read(condition);
        args.Title = Read(title);
        args.Param1 = param1;
        args.Param2 = param2;
        args.ReadOnly = readOnly != VARIANT_FALSE;
        args.Mode = mode;
        const bool ok = fake_->SelectFromBrowse(args);
        // Clearing first frees a string the plug-in passed in, which overwriting would leak. This
        // waits until the fake has returned, so a throw from it leaves the caller's values intact.
        // Both values are written back even when nothing was selected.
        VariantClear(searchValue);
        *searchValue = HostVariant(args.SearchValue).Detach();
        VariantClear(returnValue);
        *returnValue = HostVariant(args.ReturnValue).Detach();
        *selected = ok ? VARIANT_TRUE : VARIANT_FALSE;
    });
}

HRESULT TestHelios::ImportDistributionFile(LONG kind, BSTR filePath, VARIANT_BOOL* done) {
    return Answer([&] { *done = fake_->ImportDistributionFile(kind, Read(filePath)) ? VARIANT_TRUE : VARIANT_FALSE; });
}

HRESULT TestHelios::GetInstallationCode(BSTR* code) {
    return Answer([&] { *code = Text(fake_->GetInstallationCode()).Detach(); });
}

HRESULT TestHelios::GetConfigDatabaseName(BSTR* name) {
    return Answer([&] { *name = Text(fake_->GetConfigDatabaseName()).Detach(); });
}

HRESULT TestHelios::ConvertTablesToUnicode(BSTR commaListOfTables) {
    return Answer([&] { fake_->ConvertTablesToUnicode(Read(commaListOfTables)); });
}

HRESULT TestHelios::GetHostText(LONG number, BSTR* text) {
    return Answer([&] { *text = Text(fake_->GetHostText(number)).Detach(); });
}

HRESULT TestHelios::SetEditorController(IUnknown* controller) {
    return Answer([&] {
        ComPtr<IUnknown> held(controller);
        fake_->SetEditorController(controller ? std::make_shared<RecordedController>(held) : nullptr);
        // A null controller is stored too, so the list shows when the plug-in took its controller
        // away. If the fake throws, nothing is added.
        EditorControllers.push_back(held);
    });
}

HRESULT TestHelios::GetEditorFormIdent(BSTR* ident) {
    return Answer([&] { *ident = Text(fake_->GetEditorFormIdent()).Detach(); });
}

}  // namespace plg::wintest
