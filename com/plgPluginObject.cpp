#include "com/plgPluginObject.h"

#include "com/plgComConvert.h"
#include "com/plgComHelios.h"
#include "core/plgAplikace.h"
#include "core/plgKonfigBase.h"
#include "platform/win32/plgWin32Faults.h"
#include "platform/win32/ui/plgWin32Ui.h"
#include "run/plgObjekt.h"

namespace plg::com {

namespace {

// The body of Run with hardware faults caught. A fault skips the run's own
// clean-up on its way out, so what the run changed in the process, the modal
// loops it left and any window-update lock are undone here.
template <class Body>
void RunGuarded(HeliosPtr& helios, Body&& body) {
    const TplgStavBehu pred = plgStavBehu();
    const int modalDepth = win32ui::Backend().ModalDepth();
    try {
        win32::RunGuardingFaults(body);
    } catch (const win32::SystemFaultError&) {
        win32ui::Backend().AbandonModalLoops(modalDepth);
        plgObnovStavBehu(pred, helios.get());
        plgUvolniZamekOkna();
        throw;
    }
}

}  // namespace

std::atomic<long> ModuleCounts::Objects{0};
std::atomic<long> ModuleCounts::Locks{0};

TPluginObject::TPluginObject() { ++ModuleCounts::Objects; }

TPluginObject::~TPluginObject() { --ModuleCounts::Objects; }

HRESULT TPluginObject::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // IHePlugin2 alone is not answered: the host asks for IHePlugin3.
    if (riid == IID_IUnknown || riid == IID_IHePlugin3)
        *ppv = static_cast<IHePlugin3*>(this);
    else if (riid == IID_ISupportErrorInfo)
        *ppv = static_cast<ISupportErrorInfo*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG TPluginObject::AddRef() { return ++FRefCount; }

ULONG TPluginObject::Release() {
    const ULONG n = --FRefCount;
    if (n == 0) delete this;
    return n;
}

HRESULT TPluginObject::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IID_IHePlugin3 ? S_OK : S_FALSE;
}

HRESULT TPluginObject::Run(IHelios* helios) {
    try {
        // Even when the new one cannot be taken, the previous run's host is not this run's.
        FHelios.reset();
        RunGuarded(FHelios, [&] {
            FHelios = WrapHelios(helios);
            if (!FHelios) throw Error("Plugin byl spuštěn bez rozhraní hostitele (IHelios).");
            PluginRun(FHelios);
        });
        return S_OK;
    } catch (...) {
        return CurrentExceptionToHResult(IID_IHePlugin3);
    }
}

HRESULT TPluginObject::GetPartnerIdentification(BSTR* text) {
    try {
        if (!text) return E_POINTER;
        *text = nullptr;
        *text = Bstr::FromUtf8(PluginKonfig().PartnerIdentification()).Detach();
        return S_OK;
    } catch (...) {
        return CurrentExceptionToHResult(IID_IHePlugin3);
    }
}

HRESULT TPluginObject::GetPluginConstant(LONG* value) {
    try {
        if (!value) return E_POINTER;
        *value = kPluginConstant;
        return S_OK;
    } catch (...) {
        return CurrentExceptionToHResult(IID_IHePlugin3);
    }
}

}  // namespace plg::com
