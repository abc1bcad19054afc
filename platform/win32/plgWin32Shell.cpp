#include "platform/win32/plgWindows.h"

#include <shlobj.h>

#include "base/plgText.h"
#include "platform/plgService.h"
#include "platform/win32/plgWin32Handles.h"
#include "platform/win32/plgWin32Net.h"
#include "platform/win32/plgWin32Text.h"

namespace plg::platform {

namespace {

using win32::Utf8;
using win32::Wide;

// The start folder can be selected only once the dialog exists, so it is set on the initialized
// message. The pointer comes from lParam of BROWSEINFOW, and the string behind it must live until
// the dialog closes.
int CALLBACK StartIn(HWND dialog, UINT message, LPARAM, LPARAM folder) {
    if (message == BFFM_INITIALIZED && folder && *reinterpret_cast<const wchar_t*>(folder))
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, folder);
    return 0;
}

std::optional<std::string> ReadValue(HKEY root, const std::wstring& key, const std::wstring& name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return std::nullopt;
    const win32::RegistryKey owner(opened);
    std::optional<std::string> value;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(opened, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size < 64 * 1024) {
        // Sizes are in bytes, and a registry string may be stored without its null, so one spare
        // character is added. "abc" stored with its null has size 8: five characters are reserved,
        // four kept and the null stripped, leaving three.
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(opened, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) ==
            ERROR_SUCCESS) {
            text.resize(size / sizeof(wchar_t));
            while (!text.empty() && text.back() == L'\0') text.pop_back();
            value = Utf8(text);
        }
    }
    return value;
}

}  // namespace

std::optional<std::string> Win32FolderDialog::ChooseFolder(const std::string& title, const std::string& startFolder) {
    const std::wstring caption = Wide(title), start = Wide(startFolder);
    BROWSEINFOW info{};
    info.hwndOwner = GetActiveWindow();
    info.lpszTitle = caption.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = &StartIn;
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    // The new dialog style needs OLE on this thread; the host's UI thread has it already.
    const HRESULT ole = OleInitialize(nullptr);
    const win32::TaskMemory chosen(SHBrowseForFolderW(&info));
    std::optional<std::string> folder;
    if (chosen) {
        wchar_t path[MAX_PATH] = L"";
        if (SHGetPathFromIDListW(static_cast<PIDLIST_ABSOLUTE>(chosen.Get()), path)) folder = Utf8(path);
    }
    if (SUCCEEDED(ole)) OleUninitialize();
    return folder;
}

std::optional<std::string> Win32Settings::Read(const std::string& key, const std::string& name) {
    const std::wstring path = L"Software\\" + Wide(key), value = Wide(name);
    // A value present for the user wins even when it is empty; the machine's is read only if the
    // user has none of a string type.
    if (auto user = ReadValue(HKEY_CURRENT_USER, path, value)) return user;
    return ReadValue(HKEY_LOCAL_MACHINE, path, value);
}

void InstallWin32NetServices() {
    // SetService is given plain addresses, so the objects are static and outlive this call.
    static Win32Http http;
    static Win32Xml xml;
    static Win32Base64 base64;
    static Win32FolderDialog folderDialog;
    static Win32Settings settings;
    SetService<Http>(&http);
    SetService<Xml>(&xml);
    SetService<Base64>(&base64);
    SetService<FolderDialog>(&folderDialog);
    SetService<Settings>(&settings);
}

}  // namespace plg::platform
