/*
 * Lets portable code call the host through plg::IHelios and plg::IHeQuery while COM does the work
 * underneath. A call turns its texts into BSTRs and its values into VARIANTs, invokes the host,
 * passes the HRESULT to Check, which throws on failure, and then converts the out values back. The
 * wrappers hold a counted reference and cache no answers, so results come fresh from the host.
 * Queries and owners the host hands out are wrapped the same way. In the other direction, an
 * editor controller travels to the host inside a small reference-counted COM object.
 */
#include "com/plgComHelios.h"

#include <atomic>
#include <utility>

#include "com/plgComConvert.h"

namespace plg::com {

namespace {

// Inside classes derived from the portable interfaces, their names mean those.
using ComHelios = com::IHelios;
using ComQuery = com::IHeQuery;

// The cursor position lives in the host's query object, so everyone sharing this wrapper, or
// another wrapper around the same interface, moves the same cursor.
class TQueryCom final : public plg::IHeQuery {
public:
    // ComPtr's pointer constructor does an AddRef, so the caller keeps its own reference and still
    // has to release it.
    explicit TQueryCom(ComQuery* query) : FQuery(query) {}

    // The index goes to the host unchanged, without a range check here. A field of a kind
    // FromVariant does not know throws even though the host call succeeded; the VARIANT is still
    // cleared, because v owns it.
    Variant GetFieldValue(int index) override {
        ScopedVariant v;
        Check(FQuery->GetFieldValue(index, v.Put()), "IHeQuery.GetFieldValue");
        return FromVariant(v.Ref());
    }
    Variant GetFieldValueByName(const std::string& name) override {
        // The BSTR needs a named owner that outlives the call, since Get only lends the pointer.
        const Bstr n = Bstr::FromUtf8(name);
        ScopedVariant v;
        Check(FQuery->GetFieldValueByName(n.Get(), v.Put()), "IHeQuery.GetFieldValueByName");
        return FromVariant(v.Ref());
    }
    bool Eof() override {
        VARIANT_BOOL b = VARIANT_FALSE;
        Check(FQuery->Eof(&b), "IHeQuery.Eof");
        // Compares with VARIANT_FALSE rather than VARIANT_TRUE, so both -1 (VARIANT_TRUE) and a
        // plain 1 count as true.
        return FromVariantBool(b);
    }
    void Next() override { Check(FQuery->Next(), "IHeQuery.Next"); }
    int RecordCount() override {
        LONG n = 0;
        Check(FQuery->RecordCount(&n), "IHeQuery.RecordCount");
        return n;
    }
    void Prior() override { Check(FQuery->Prior(), "IHeQuery.Prior"); }
    // Absence is reported by a successful call that leaves the pointer null; a failing HRESULT
    // throws instead of answering false. The field object serves as proof of existence and is
    // released on return.
    bool FindField(const std::string& name) override {
        const Bstr n = Bstr::FromUtf8(name);
        ComPtr<IUnknown> field;
        Check(FQuery->FindField(n.Get(), field.Put()), "IHeQuery.FindField");
        return static_cast<bool>(field);
    }
    bool Bof() override {
        VARIANT_BOOL b = VARIANT_FALSE;
        Check(FQuery->Bof(&b), "IHeQuery.Bof");
        return FromVariantBool(b);
    }

private:
    ComPtr<ComQuery> FQuery;
};

// Keeps a portable editor controller alive for as long as the host holds it.
class TEditorControllerCom final : public IUnknown {
public:
    explicit TEditorControllerCom(std::shared_ptr<plg::IEditorController> controller)
        : FController(std::move(controller)) {}

    // Answers to IUnknown alone, so the host can hold and release the object but cannot reach the
    // controller through it. The out pointer is nulled before the check because COM callers expect
    // null on E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown) return E_NOINTERFACE;
        *ppv = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefCount; }
    // The new count is kept in a local because the object, and FRefCount with it, is gone after
    // the delete. Deleting itself means the object must come from new. The delete also drops this
    // share of the controller.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG n = --FRefCount;
        if (n == 0) delete this;
        return n;
    }

private:
    // Starts at zero, so the first owner must be a ComPtr built from the raw pointer, which raises
    // it to 1. Adopting a new object with ComPtr::Attach would leave the count one short.
    std::atomic<ULONG> FRefCount{0};
    std::shared_ptr<plg::IEditorController> FController;
};

// Callers make the COM call inside the first argument and pass the receiving Bstr as the second.
// That works in whatever order the arguments are evaluated, because text is a reference and is
// read in the body, after the call has filled it.
std::string ReadText(HRESULT hr, const Bstr& text, const char* operation) {
    Check(hr, operation);
    return text.Utf8();
}

// Method for method counterpart of the COM interface. The operation names given to Check end up in
// error messages when the host leaves no description, so keep them in step with the method called.
class THeliosCom final : public plg::IHelios {
public:
    explicit THeliosCom(ComHelios* helios) : FHelios(helios) {}

    // Lends the pointer without an AddRef; it stays valid as long as this wrapper lives.
    ComHelios* Com() const { return FHelios.Get(); }

    Variant GetCurrentID() override {
        ScopedVariant v;
        Check(FHelios->GetCurrentID(v.Put()), "IHelios.GetCurrentID");
        return FromVariant(v.Ref());
    }
    std::string GetMarkedIDs() override {
        Bstr s;
        return ReadText(FHelios->GetMarkedIDs(s.Put()), s, "IHelios.GetMarkedIDs");
    }
    int GetBrowseNumber() override { return ReadInt(&ComHelios::GetBrowseNumber, "IHelios.GetBrowseNumber"); }
    int GetPeriodID() override { return ReadInt(&ComHelios::GetPeriodID, "IHelios.GetPeriodID"); }
    std::string GetFontName() override {
        Bstr s;
        return ReadText(FHelios->GetFontName(s.Put()), s, "IHelios.GetFontName");
    }
    int GetFontHeight() override { return ReadInt(&ComHelios::GetFontHeight, "IHelios.GetFontHeight"); }
    int GetFontCharset() override { return ReadInt(&ComHelios::GetFontCharset, "IHelios.GetFontCharset"); }
    void ExecSQL(const std::string& batch) override {
        const Bstr b = Bstr::FromUtf8(batch);
        Check(FHelios->ExecSQL(b.Get()), "IHelios.ExecSQL");
    }
    // The host's reference lands in q and the wrapper takes a second one. If the host hands out a
    // count of 1, it rises to 2 in WrapQuery and falls back to 1 when q goes out of scope, leaving
    // the wrapper as owner.
    HeQueryPtr OpenSQL(const std::string& batch) override {
        const Bstr b = Bstr::FromUtf8(batch);
        ComPtr<ComQuery> q;
        Check(FHelios->OpenSQL(b.Get(), q.Put()), "IHelios.OpenSQL");
        return RequireQuery(q, "IHelios.OpenSQL");
    }
    void RefreshBrowse(bool afterInsertOrDelete) override {
        Check(FHelios->RefreshBrowse(ToVariantBool(afterInsertOrDelete)), "IHelios.RefreshBrowse");
    }
    bool LocateInBrowse(const std::string& column, const Variant& value) override {
        const Bstr c = Bstr::FromUtf8(column);
        // The VARIANT is passed by value, which copies the structure but not a BSTR inside it.
        // Ownership stays with v, which clears it after the call.
        ScopedVariant v = ToVariant(value);
        VARIANT_BOOL found = VARIANT_FALSE;
        Check(FHelios->LocateInBrowse(c.Get(), v.Ref(), &found), "IHelios.LocateInBrowse");
        return FromVariantBool(found);
    }
    // LONG_PTR and intptr_t both have pointer width, so the handle is not cut in a 64-bit process.
    intptr_t GetMainWindowHandle() override {
        LONG_PTR h = 0;
        Check(FHelios->GetMainWindowHandle(&h), "IHelios.GetMainWindowHandle");
        return h;
    }
    intptr_t GetIconHandle() override {
        LONG_PTR h = 0;
        Check(FHelios->GetIconHandle(&h), "IHelios.GetIconHandle");
        return h;
    }
    void ShowMessage(const std::string& text) override {
        const Bstr t = Bstr::FromUtf8(text);
        Check(FHelios->ShowMessage(t.Get()), "IHelios.ShowMessage");
    }
    void ShowError(const std::string& text) override {
        const Bstr t = Bstr::FromUtf8(text);
        Check(FHelios->ShowError(t.Get()), "IHelios.ShowError");
    }
    // The flag is handed on unchanged, and the answer is reduced to a bool; AskYesNoCancel returns
    // the host's number as it is, since two values cannot hold three answers.
    bool AskQuestion(const std::string& text, int flag) override {
        const Bstr t = Bstr::FromUtf8(text);
        VARIANT_BOOL yes = VARIANT_FALSE;
        Check(FHelios->AskQuestion(t.Get(), flag, &yes), "IHelios.AskQuestion");
        return FromVariantBool(yes);
    }
    void OpenBrowseFiltered(int browse, const std::string& condition) override {
        const Bstr c = Bstr::FromUtf8(condition);
        Check(FHelios->OpenBrowseFiltered(browse, c.Get()), "IHelios.OpenBrowseFiltered");
    }
    void OpenBrowse(int browse, int zero) override {
        Check(FHelios->OpenBrowse(browse, zero), "IHelios.OpenBrowse");
    }
    int16_t GetEditorLockValue() override {
        SHORT v = 0;
        Check(FHelios->GetEditorLockValue(&v), "IHelios.GetEditorLockValue");
        return v;
    }
    std::string GetAttributeCaption(const std::string& tableDotColumn) override {
        const Bstr a = Bstr::FromUtf8(tableDotColumn);
        Bstr s;
        return ReadText(FHelios->GetAttributeCaption(a.Get(), s.Put()), s, "IHelios.GetAttributeCaption");
    }
    std::string GetAttributeConversion(const std::string& tableDotColumn) override {
        const Bstr a = Bstr::FromUtf8(tableDotColumn);
        Bstr s;
        return ReadText(FHelios->GetAttributeConversion(a.Get(), s.Put()), s, "IHelios.GetAttributeConversion");
    }
    uint64_t GetHostVersion() override {
        LONGLONG v = 0;
        Check(FHelios->GetHostVersion(&v), "IHelios.GetHostVersion");
        // The cast keeps all 64 bits; a value with the top bit set, negative as LONGLONG, becomes
        // a large unsigned number.
        return static_cast<uint64_t>(v);
    }
    int32_t GetSQLServerVersion() override {
        return ReadInt(&ComHelios::GetSQLServerVersion, "IHelios.GetSQLServerVersion");
    }
    int GetExtKomID() override { return ReadInt(&ComHelios::GetExtKomID, "IHelios.GetExtKomID"); }
    int AskYesNoCancel(const std::string& text, int zero) override {
        const Bstr t = Bstr::FromUtf8(text);
        LONG answer = 0;
        Check(FHelios->AskYesNoCancel(t.Get(), zero, &answer), "IHelios.AskYesNoCancel");
        return answer;
    }
    HeQueryPtr GetBrowseQuery() override {
        ComPtr<ComQuery> q;
        Check(FHelios->GetBrowseQuery(q.Put()), "IHelios.GetBrowseQuery");
        return RequireQuery(q, "IHelios.GetBrowseQuery");
    }
    std::string GetBrowseSystemName() override {
        Bstr s;
        return ReadText(FHelios->GetBrowseSystemName(s.Put()), s, "IHelios.GetBrowseSystemName");
    }
    // Unlike a missing query, a null owner is a valid answer and comes back as a null HeliosPtr,
    // so callers must test it. Repeated calls build separate wrappers, so comparing the returned
    // pointers does not tell whether the owner is the same.
    HeliosPtr GetOwner() override {
        ComPtr<ComHelios> owner;
        Check(FHelios->GetOwner(owner.Put()), "IHelios.GetOwner");
        return WrapHelios(owner.Get());
    }
    int GetInstanceNumber() override { return ReadInt(&ComHelios::GetInstanceNumber, "IHelios.GetInstanceNumber"); }
    // SearchValue and ReturnValue go both ways: they are sent as VARIANTs the host may overwrite
    // and are then read back into args. If the call fails, Check throws before args is touched.
    bool SelectFromBrowse(SelectFromBrowseArgs& args) override {
        const Bstr column = Bstr::FromUtf8(args.Column);
        const Bstr keyColumn = Bstr::FromUtf8(args.KeyColumn);
        const Bstr condition = Bstr::FromUtf8(args.Condition);
        const Bstr title = Bstr::FromUtf8(args.Title);
        ScopedVariant search = ToVariant(args.SearchValue);
        ScopedVariant result = ToVariant(args.ReturnValue);
        VARIANT_BOOL selected = VARIANT_FALSE;
        Check(FHelios->SelectFromBrowse(args.Browse, column.Get(), keyColumn.Get(), search.Get(), result.Get(),
                                        condition.Get(), title.Get(), args.Param1, args.Param2,
                                        ToVariantBool(args.ReadOnly), args.Mode, &selected),
              "IHelios.SelectFromBrowse");
        // Both values are copied back even when nothing was selected, so the caller should go by
        // the returned bool and not by a change in args.
        args.SearchValue = FromVariant(search.Ref());
        args.ReturnValue = FromVariant(result.Ref());
        return FromVariantBool(selected);
    }
    bool ImportDistributionFile(int kind, const std::string& filePath) override {
        const Bstr f = Bstr::FromUtf8(filePath);
        VARIANT_BOOL done = VARIANT_FALSE;
        Check(FHelios->ImportDistributionFile(kind, f.Get(), &done), "IHelios.ImportDistributionFile");
        return FromVariantBool(done);
    }
    std::string GetInstallationCode() override {
        Bstr s;
        return ReadText(FHelios->GetInstallationCode(s.Put()), s, "IHelios.GetInstallationCode");
    }
    std::string GetConfigDatabaseName() override {
        Bstr s;
        return ReadText(FHelios->GetConfigDatabaseName(s.Put()), s, "IHelios.GetConfigDatabaseName");
    }
    void ConvertTablesToUnicode(const std::string& commaListOfTables) override {
        const Bstr t = Bstr::FromUtf8(commaListOfTables);
        Check(FHelios->ConvertTablesToUnicode(t.Get()), "IHelios.ConvertTablesToUnicode");
    }
    std::string GetHostText(int number) override {
        Bstr s;
        return ReadText(FHelios->GetHostText(number, s.Put()), s, "IHelios.GetHostText");
    }
    void SetEditorController(std::shared_ptr<IEditorController> controller) override {
        ComPtr<IUnknown> holder;
        // The holder's reference makes the count 1. A host that keeps the object raises it to 2,
        // and it drops to 1 when holder is destroyed; a host that does not keep it lets the object
        // and its share of the controller go on return. A null controller skips this step and
        // sends the host a null pointer.
        if (controller) holder = ComPtr<IUnknown>(new TEditorControllerCom(std::move(controller)));
        Check(FHelios->SetEditorController(holder.Get()), "IHelios.SetEditorController");
    }
    std::string GetEditorFormIdent() override {
        Bstr s;
        return ReadText(FHelios->GetEditorFormIdent(s.Put()), s, "IHelios.GetEditorFormIdent");
    }

private:
    // Fits the getters whose sole parameter is a LONG out value. The member pointer carries the
    // stdcall convention in its type and still calls through the vtable, so it reaches the host's
    // implementation.
    int ReadInt(HRESULT (STDMETHODCALLTYPE ComHelios::*method)(LONG*), const char* operation) {
        LONG v = 0;
        Check((FHelios.Get()->*method)(&v), operation);
        return v;
    }
    // A host that reports success must hand out a query; a null one would
    // only fail later and further from its cause.
    static HeQueryPtr RequireQuery(const ComPtr<ComQuery>& q, const char* operation) {
        // The error carries E_POINTER although the host reported success. Without this test
        // WrapQuery would turn the null into an empty HeQueryPtr.
        if (!q) throw ComError(std::string(operation) + ": hostitel nevrátil dotaz.", E_POINTER);
        return WrapQuery(q.Get());
    }

    // Never null, because WrapHelios, the one place that creates this class, turns null away
    // first. The methods therefore use it unchecked.
    ComPtr<ComHelios> FHelios;
};

}  // namespace

// Within this namespace the unqualified IHelios is the COM interface, while plg::IHelios is the
// portable one. Wrapping the same pointer twice gives two independent wrappers, each with its own
// reference.
plg::HeliosPtr WrapHelios(IHelios* helios) {
    if (!helios) return nullptr;
    return std::make_shared<THeliosCom>(helios);
}

plg::HeQueryPtr WrapQuery(IHeQuery* query) {
    if (!query) return nullptr;
    return std::make_shared<TQueryCom>(query);
}

// The cast goes through the address because a pointer dynamic_cast gives null for a foreign
// implementation, where a reference cast would throw. The result is borrowed, so a caller that
// keeps it beyond the wrapper's life needs its own AddRef.
IHelios* ComInterfaceOf(const plg::IHelios& helios) {
    const auto* wrapper = dynamic_cast<const THeliosCom*>(&helios);
    return wrapper ? wrapper->Com() : nullptr;
}

}  // namespace plg::com
