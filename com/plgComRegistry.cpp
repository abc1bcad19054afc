/*
 * Writes and removes the registry entries through which COM finds an in-process server by class ID
 * and by ProgID. Registration tries the machine-wide classes first and falls back to the current
 * user's when access is denied; removal clears both places. The same helpers serve both, taking a
 * root key and a path prefix that is empty for HKEY_CLASSES_ROOT.
 */
#include "com/plgComRegistry.h"

#include <olectl.h>

#include "platform/win32/plgWin32Handles.h"

#include <utility>
#include <vector>

namespace plg::com {

namespace {

// An empty prefix must not yield a leading backslash: "" and "CLSID" give "CLSID", while
// "Software\Classes" gives "Software\Classes\CLSID".
std::wstring Join(const std::wstring& classesKey, const std::wstring& path) {
    return classesKey.empty() ? path : classesKey + L"\\" + path;
}

LONG SetDefaultValue(HKEY root, const std::wstring& path, const std::wstring& value) {
    HKEY key = nullptr;
    // Creates missing parent keys on the way and opens the key if it already exists, so
    // registering again overwrites the value.
    const LONG rc = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                                    &key, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    const win32::RegistryKey owned(key);
    // The byte count of a REG_SZ includes the terminating null: three characters make (3 + 1) * 2
    // = 8 bytes.
    return RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

struct OurKey {
    std::wstring Path;
    // Parents may hold what others wrote under them; such a parent stays.
    bool Parent;
};

// Leaf keys first, so that each parent is empty when its turn comes.
std::vector<OurKey> KeysOf(const std::wstring& classesKey, const ComRegistration& r) {
    // These paths must match the ones WriteRegistration creates, or removal leaves keys behind.
    const std::wstring clsid = Join(classesKey, L"CLSID\\" + r.ClassId);
    const std::wstring progId = Join(classesKey, r.ProgId);
    return {{clsid + L"\\InprocServer32", false},
            {clsid + L"\\ProgID", false},
            {clsid, true},
            {progId + L"\\CLSID", false},
            {progId, true}};
}

// A key that cannot be opened counts as empty; for a missing one, the delete that follows reports
// ERROR_FILE_NOT_FOUND, which RemoveRegistration ignores.
bool HoldsAnything(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    const win32::RegistryKey owned(key);
    DWORD subKeys = 0, values = 0;
    const LONG rc = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                                     nullptr, nullptr, nullptr);
    return rc == ERROR_SUCCESS && (subKeys > 0 || values > 0);
}

// Windows merges this per-user branch into its HKEY_CLASSES_ROOT view, so COM finds classes
// registered here for that user.
const wchar_t kUserClasses[] = L"Software\\Classes";

}  // namespace

// Stops at the first failure and leaves earlier keys in place; undoing them is up to the caller.
LONG WriteRegistration(HKEY root, const std::wstring& classesKey, const ComRegistration& r) {
    const std::wstring clsid = Join(classesKey, L"CLSID\\" + r.ClassId);
    const std::pair<std::wstring, std::wstring> values[] = {
        {clsid + L"\\InprocServer32", r.ServerPath},
        {clsid + L"\\ProgID", r.ProgId},
        {Join(classesKey, r.ProgId + L"\\CLSID"), r.ClassId},
    };
    for (const auto& [path, value] : values) {
        const LONG rc = SetDefaultValue(root, path, value);
        if (rc != ERROR_SUCCESS) return rc;
    }
    return ERROR_SUCCESS;
}

LONG RemoveRegistration(HKEY root, const std::wstring& classesKey, const ComRegistration& r) {
    LONG result = ERROR_SUCCESS;
    for (const OurKey& key : KeysOf(classesKey, r)) {
        if (key.Parent && HoldsAnything(root, key.Path)) continue;
        const LONG rc = RegDeleteKeyW(root, key.Path.c_str());
        // Carries on after an error to remove as much as possible, but reports the first real one.
        // Missing keys are no error, so removing twice succeeds.
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND && result == ERROR_SUCCESS) result = rc;
    }
    return result;
}

HRESULT RegisterServer(const ComRegistration& r) {
    LONG rc = WriteRegistration(HKEY_CLASSES_ROOT, L"", r);
    if (rc == ERROR_ACCESS_DENIED) {
        // Leave no half-written machine-wide keys behind.
        RemoveRegistration(HKEY_CLASSES_ROOT, L"", r);
        rc = WriteRegistration(HKEY_CURRENT_USER, kUserClasses, r);
    }
    return rc == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

// Clears both places because nothing records which one registration used. Both removals run before
// either result is judged, so a failure in the first does not skip the second.
HRESULT UnregisterServer(const ComRegistration& r) {
    const LONG user = RemoveRegistration(HKEY_CURRENT_USER, kUserClasses, r);
    const LONG machine = RemoveRegistration(HKEY_CLASSES_ROOT, L"", r);
    return user == ERROR_SUCCESS && machine == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

}  // namespace plg::com
