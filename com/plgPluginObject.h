#pragma once

// The COM plug-in object the host creates: IHePlugin3 (whose first methods
// are IHePlugin2's) with COM error information. Run hands the host interface
// to the portable run sequence.

#include <atomic>

#include "com/plgComInterfaces.h"
#include "core/ddPlugin_TLB.h"

namespace plg::com {

// What keeps the DLL loaded: live objects and class-factory locks.
struct ModuleCounts {
    static std::atomic<long> Objects;
    static std::atomic<long> Locks;
    static bool CanUnload() { return Objects == 0 && Locks == 0; }
};

class TPluginObject final : public IHePlugin3, public ISupportErrorInfo {
public:
    TPluginObject();
    ~TPluginObject();
    TPluginObject(const TPluginObject&) = delete;
    TPluginObject& operator=(const TPluginObject&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

    // IHePlugin2 / IHePlugin3
    HRESULT STDMETHODCALLTYPE Run(IHelios* helios) override;
    HRESULT STDMETHODCALLTYPE GetPartnerIdentification(BSTR* text) override;
    HRESULT STDMETHODCALLTYPE GetPluginConstant(LONG* value) override;

private:
    std::atomic<ULONG> FRefCount{0};
    // The host interface of the latest Run, kept until the next one.
    plg::HeliosPtr FHelios;
};

}  // namespace plg::com
