// The DLL's face to the host: its exports, the class factory of the plug-in
// object and the load-time initialisation. Only the DLL links this unit.

#include "platform/win32/plgWindows.h"

#include <olectl.h>

#include <cstring>
#include <new>

#include "base/plgText.h"
#include "com/plgComConvert.h"
#include "com/plgComRegistry.h"
#include "com/plgPluginObject.h"
#include "core/plgKonfigBase.h"
#include "install/plgInstalace.h"
#include "platform/plgFiles.h"
#include "platform/plgRegional.h"
#include "platform/plgService.h"
#include "platform/win32/plgWin32IconResources.h"
#include "platform/win32/plgWin32Net.h"
#include "platform/win32/plgWin32Quit.h"
#include "platform/win32/plgWin32Services.h"
#include "run/plgObjekt.h"

namespace plg::com {
namespace {

// The services go in before any other static initialiser of the DLL runs,
// so that whatever touches the configuration can show its message box.
platform::Win32Services gServices __attribute__((init_priority(101)));
// The host's icons come from the executable that loaded the DLL.
platform::Win32IconResources gIconResources __attribute__((init_priority(101)));
struct ServicesInstaller {
    ServicesInstaller() {
        platform::InstallWin32Services(gServices);
        platform::SetService<platform::IconResources>(&gIconResources);
        platform::InstallWin32NetServices();
    }
} gServicesInstaller __attribute__((init_priority(101)));

// After an interactive installation the host ends. Its main window is asked
// of the run in progress at that moment, so that no run's host stays here.
void QuitHost() {
    HWND window = nullptr;
    if (const HeliosPtr helios = plgStavBehu().Helios) {
        try {
            window = reinterpret_cast<HWND>(helios->GetMainWindowHandle());
        } catch (const std::exception&) {
            // The user has been told the host ends: then it is the calling thread's loop.
        }
    }
    win32::PostQuitToOwnerThread(window);
}
[[maybe_unused]] const bool gQuitHost = (plgUkonceniAplikace() = QuitHost, true);

GUID ToGuid(const TGUID& g) {
    GUID r{};
    r.Data1 = g.D1;
    r.Data2 = g.D2;
    r.Data3 = g.D3;
    std::memcpy(r.Data4, g.D4.data(), sizeof r.Data4);
    return r;
}

// Multi-instance: every CreateInstance makes a new plug-in object.
class TPluginFactory final : public IClassFactory {
public:
    explicit TPluginFactory(const GUID& classId) : FClassId(classId) {}

    const GUID& ClassId() const { return FClassId; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    // The factory lives as long as the DLL; holding it does not keep the DLL
    // loaded (that is what LockServer is for).
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        TPluginObject* object = new (std::nothrow) TPluginObject();
        if (!object) return E_OUTOFMEMORY;
        object->AddRef();
        const HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock)
            ++ModuleCounts::Locks;
        else
            --ModuleCounts::Locks;
        return S_OK;
    }

private:
    GUID FClassId;
};

TPluginFactory* gFactory = nullptr;

// "PlugVorlenPlanPrace.PlugVorlenPlanPraceRun": the DLL carries the system
// name, so this is both the ProgID and what PluginGetSysAndClassName answers.
std::string SysAndClassName() {
    const TPluginKonfigBase& k = PluginKonfig();
    return k.PluginSystemoveJmeno() + "." + k.PluginClassName();
}

ComRegistration Registration() {
    return ComRegistration{
        .ClassId = win32::Wide(PluginKonfig().PluginClass_ID().ToString()),
        .ProgId = win32::Wide(SysAndClassName()),
        .ServerPath = win32::Wide(platform::Service<platform::Files>().ModulePath()),
    };
}

}  // namespace
}  // namespace plg::com

using namespace plg::com;

extern "C" {

LONG __stdcall PluginGetSysAndClassName(char* buffer) {
    try {
        const std::string text = SysAndClassName();
        const LONG length = static_cast<LONG>(plg::CharLength(text));
        if (!buffer) return length;
        std::string ansi = plg::platform::Service<plg::platform::Regional>().Utf8ToCodePage(text, plg::platform::Service<plg::platform::Regional>().AnsiCodePage());
        // The caller sized the buffer for length characters and the zero.
        if (ansi.size() > static_cast<size_t>(length)) ansi.resize(static_cast<size_t>(length));
        std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
        return length;
    } catch (...) {
        return 0;
    }
}

// Markers only: the host looks for the exports, not for what they do.
void __stdcall PluginReadyForSilentInstall() {}
void __stdcall PluginReadyForSuperSilentInstall() {}

HRESULT __stdcall plgDllGetClassObject(const CLSID* rclsid, const IID* riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!rclsid || !riid) return E_POINTER;
    if (!gFactory || *rclsid != gFactory->ClassId()) return CLASS_E_CLASSNOTAVAILABLE;
    return gFactory->QueryInterface(*riid, ppv);
}

HRESULT __stdcall plgDllCanUnloadNow() { return ModuleCounts::CanUnload() ? S_OK : S_FALSE; }

HRESULT __stdcall plgDllRegisterServer() {
    try {
        return RegisterServer(Registration());
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

HRESULT __stdcall plgDllUnregisterServer() {
    try {
        return UnregisterServer(Registration());
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    DisableThreadLibraryCalls(instance);
    try {
        // Creates and checks the configuration; an error there ends the
        // process with a message box before the host can call anything.
        gFactory = new TPluginFactory(ToGuid(plg::PluginKonfig().PluginClass_ID()));
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

}  // extern "C"
