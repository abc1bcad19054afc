// Loads the plug-in DLL as the host does and prints what the host learns
// from it: its system and class name, its constant and its partner text.
//
//   plg_demo_host [path\to\PlugVorlenPlanPrace.dll]

#include "platform/win32/plgWindows.h"

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "com/plgComConvert.h"
#include "com/plgComInterfaces.h"
#include "platform/win32/plgWin32ComPtr.h"
#include "platform/win32/plgWin32Handles.h"

namespace {

using plg::com::ComPtr;

// {11AB9BAC-F3A9-4744-832A-52B9B72E365E}
constexpr GUID kPluginClassId = {0x11AB9BAC, 0xF3A9, 0x4744, {0x83, 0x2A, 0x52, 0xB9, 0xB7, 0x2E, 0x36, 0x5E}};

// The bytes go out as they are: a percent sign has no effect and the length comes from the string.
// Czech letters are readable on a console because main sets its code page to UTF-8.
void Print(const std::string& utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
}

// Errors go to stderr, so stdout carries just the results. The returned 1 is meant to be passed on
// as the exit code of main.
int Fail(const std::string& what, HRESULT hr) {
    std::fprintf(stderr, "%s failed (0x%08lX)\n", what.c_str(), static_cast<unsigned long>(hr));
    return 1;
}

std::wstring DefaultDllPath() {
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe, n);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"PlugVorlenPlanPrace.dll";
}

}  // namespace

int main() {
    SetConsoleOutputCP(CP_UTF8);
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // The array from CommandLineToArgvW is one block to be freed with LocalFree; this owner does
    // so on each return path. It is null when the call fails, hence the test of argv below.
    const plg::win32::LocalMemory ownedArgv(argv);
    const std::wstring path = argv && argc > 1 ? argv[1] : DefaultDllPath();
    // Freed last, after every object of the plug-in has gone.
    const plg::win32::Module library(LoadLibraryW(path.c_str()));
    const HMODULE dll = library.Get();
    if (!dll) return Fail("LoadLibrary " + plg::win32::Utf8(path), HRESULT_FROM_WIN32(GetLastError()));

    using SysAndClassNameFn = LONG(__stdcall*)(char*);
    using GetClassObjectFn = HRESULT(__stdcall*)(REFCLSID, REFIID, void**);
    const auto sysAndClassName = reinterpret_cast<SysAndClassNameFn>(
        reinterpret_cast<void*>(GetProcAddress(dll, "PluginGetSysAndClassName")));
    const auto getClassObject =
        reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")));
    if (!sysAndClassName || !getClassObject) return Fail("GetProcAddress", E_NOINTERFACE);

    // As the host asks: the length first, then the text.
    const LONG length = sysAndClassName(nullptr);
    // One more character leaves room for the terminating zero, which the resize after the call
    // cuts off again.
    std::string name(static_cast<size_t>(length) + 1, '\0');
    sysAndClassName(name.data());
    name.resize(static_cast<size_t>(length));
    Print("PluginGetSysAndClassName: " + name + " (" + std::to_string(length) + ")");

    int rc = 0;
    {
        // The block ends the life of the factory and the plug-in before main returns. An early
        // return inside it keeps the same order, as these locals are destroyed before library
        // unloads the code they call.
        ComPtr<IClassFactory> factory;
        HRESULT hr = getClassObject(kPluginClassId, IID_IClassFactory, reinterpret_cast<void**>(factory.Put()));
        if (FAILED(hr)) return Fail("DllGetClassObject", hr);
        ComPtr<plg::com::IHePlugin3> plugin;
        hr = factory->CreateInstance(nullptr, plg::com::IID_IHePlugin3, reinterpret_cast<void**>(plugin.Put()));
        if (FAILED(hr)) return Fail("CreateInstance", hr);

        LONG constant = 0;
        hr = plugin->GetPluginConstant(&constant);
        if (FAILED(hr)) return Fail("GetPluginConstant", hr);
        // The text needs 11 characters: 0x, eight digits and the terminating zero.
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(constant));
        Print(std::string("GetPluginConstant: ") + hex);

        // Put hands the plug-in the place for its string; the Bstr then owns it, and Utf8 converts
        // it for Print.
        plg::com::Bstr partner;
        hr = plugin->GetPartnerIdentification(partner.Put());
        if (FAILED(hr)) return Fail("GetPartnerIdentification", hr);
        Print("GetPartnerIdentification: " + partner.Utf8());
    }
    return rc;
}
