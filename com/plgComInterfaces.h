/*
 * Sets out the binary contract between host and plug-in as abstract structs with their interface
 * IDs. The host calls Run on a plug-in interface and passes in an IHelios; through that the
 * plug-in reaches host services and gets IHeQuery objects for result sets. Data crosses as plain
 * COM types, and by COM's rules the caller releases or frees what comes back in out parameters.
 * Reordering, inserting or retyping a method would make calls land in the wrong slot or with the
 * wrong arguments.
 */
#pragma once

// The host's COM interfaces, binary layout as the host expects it: stdcall,
// HRESULT results, one vtable slot per method in this order, each interface
// continuing its parent's vtable.

#include "platform/win32/plgWindows.h"

namespace plg::com {

// {B14756BC-2A8D-4697-B744-530D82A628DA}
inline constexpr GUID IID_IHelios = {0xB14756BC, 0x2A8D, 0x4697, {0xB7, 0x44, 0x53, 0x0D, 0x82, 0xA6, 0x28, 0xDA}};
// {BF709E36-6321-492B-9D76-9C712589FA24}
inline constexpr GUID IID_IHeQuery = {0xBF709E36, 0x6321, 0x492B, {0x9D, 0x76, 0x9C, 0x71, 0x25, 0x89, 0xFA, 0x24}};
// {473C7D89-F220-497E-8E8E-9B1905FACB0D}
inline constexpr GUID IID_IHePlugin2 = {0x473C7D89, 0xF220, 0x497E, {0x8E, 0x8E, 0x9B, 0x19, 0x05, 0xFA, 0xCB, 0x0D}};
// {B1368F77-DE3D-4EBD-A29C-27115B4D5437}
inline constexpr GUID IID_IHePlugin3 = {0xB1368F77, 0xDE3D, 0x4EBD, {0xA2, 0x9C, 0x27, 0x11, 0x5B, 0x4D, 0x54, 0x37}};

// IUnknown takes vtable slots 0 to 2, so GetFieldValue is slot 3 and Bof, the eighth method, is
// slot 10.
struct IHeQuery : public IUnknown {
    // Lets ComPtr::As find the interface ID from the type. Being static, it takes no vtable slot.
    static constexpr const GUID& Iid() { return IID_IHeQuery; }

    virtual HRESULT STDMETHODCALLTYPE GetFieldValue(LONG index, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFieldValueByName(BSTR name, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Eof(VARIANT_BOOL* eof) = 0;
    virtual HRESULT STDMETHODCALLTYPE Next() = 0;
    virtual HRESULT STDMETHODCALLTYPE RecordCount(LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Prior() = 0;
    // Success with a null field is how TQueryCom recognises a field that does not exist.
    virtual HRESULT STDMETHODCALLTYPE FindField(BSTR name, IUnknown** field) = 0;
    virtual HRESULT STDMETHODCALLTYPE Bof(VARIANT_BOOL* bof) = 0;
};

// The 37 methods fill slots 3 to 39, from GetCurrentID to GetEditorFormIdent; OpenSQL, the ninth,
// is slot 11.
struct IHelios : public IUnknown {
    static constexpr const GUID& Iid() { return IID_IHelios; }

    virtual HRESULT STDMETHODCALLTYPE GetCurrentID(VARIANT* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMarkedIDs(BSTR* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBrowseNumber(LONG* browse) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPeriodID(LONG* period) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFontName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFontHeight(LONG* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFontCharset(LONG* charset) = 0;
    virtual HRESULT STDMETHODCALLTYPE ExecSQL(BSTR batch) = 0;
    // The query comes back with a reference that belongs to the caller. THeliosCom treats success
    // with a null query as an error, here and for GetBrowseQuery.
    virtual HRESULT STDMETHODCALLTYPE OpenSQL(BSTR batch, IHeQuery** query) = 0;
    virtual HRESULT STDMETHODCALLTYPE RefreshBrowse(VARIANT_BOOL afterInsertOrDelete) = 0;
    // The VARIANT travels by value as an in parameter, so the caller still owns and clears it.
    virtual HRESULT STDMETHODCALLTYPE LocateInBrowse(BSTR column, VARIANT value, VARIANT_BOOL* found) = 0;
    // The width follows the process, 4 bytes in 32-bit and 8 in 64-bit, and so must the variable
    // receiving it.
    virtual HRESULT STDMETHODCALLTYPE GetMainWindowHandle(LONG_PTR* handle) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIconHandle(LONG_PTR* handle) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowMessage(BSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowError(BSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE AskQuestion(BSTR text, LONG flag, VARIANT_BOOL* yes) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenBrowseFiltered(LONG browse, BSTR condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenBrowse(LONG browse, LONG zero) = 0;
    // Writes 16 bits, unlike the LONG getters around it, so it cannot be read through
    // THeliosCom::ReadInt.
    virtual HRESULT STDMETHODCALLTYPE GetEditorLockValue(SHORT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAttributeCaption(BSTR tableDotColumn, BSTR* caption) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAttributeConversion(BSTR tableDotColumn, BSTR* conversion) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHostVersion(LONGLONG* version) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSQLServerVersion(LONG* version) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetExtKomID(LONG* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE AskYesNoCancel(BSTR text, LONG zero, LONG* answer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBrowseQuery(IHeQuery** query) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBrowseSystemName(BSTR* name) = 0;
    // May succeed with a null owner; the wrapper passes that on as null.
    virtual HRESULT STDMETHODCALLTYPE GetOwner(IHelios** owner) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInstanceNumber(LONG* number) = 0;
    // The two VARIANT pointers are in and out: they must hold initialised values on entry, and the
    // wrapper reads both back afterwards.
    virtual HRESULT STDMETHODCALLTYPE SelectFromBrowse(LONG browse, BSTR column, BSTR keyColumn, VARIANT* searchValue,
                                                       VARIANT* returnValue, BSTR condition, BSTR title, LONG param1,
                                                       LONG param2, VARIANT_BOOL readOnly, LONG mode,
                                                       VARIANT_BOOL* selected) = 0;
    virtual HRESULT STDMETHODCALLTYPE ImportDistributionFile(LONG kind, BSTR filePath, VARIANT_BOOL* done) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInstallationCode(BSTR* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetConfigDatabaseName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE ConvertTablesToUnicode(BSTR commaListOfTables) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHostText(LONG number, BSTR* text) = 0;
    // Takes a bare IUnknown, so what the host gets here is an object to hold and release.
    // THeliosCom passes null when there is no controller.
    virtual HRESULT STDMETHODCALLTYPE SetEditorController(IUnknown* controller) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEditorFormIdent(BSTR* ident) = 0;
};

// This pair of interfaces runs the other way: the plug-in implements them and the host calls them.
struct IHePlugin2 : public IUnknown {
    static constexpr const GUID& Iid() { return IID_IHePlugin2; }

    // The helios pointer is an in parameter, so a plug-in that keeps it after returning needs its
    // own reference, which WrapHelios takes.
    virtual HRESULT STDMETHODCALLTYPE Run(IHelios* helios) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPartnerIdentification(BSTR* text) = 0;
};

// Continues IHePlugin2: Run is slot 3, GetPartnerIdentification slot 4 and GetPluginConstant slot
// 5, so a pointer to this interface also serves where the parent is expected.
struct IHePlugin3 : public IHePlugin2 {
    static constexpr const GUID& Iid() { return IID_IHePlugin3; }

    // Always 0x42040000.
    virtual HRESULT STDMETHODCALLTYPE GetPluginConstant(LONG* value) = 0;
};

// The constant the host expects from GetPluginConstant (33.0 as a float).
inline constexpr LONG kPluginConstant = 0x42040000;

}  // namespace plg::com
