#pragma once

// The host's COM interfaces seen as the portable plg::IHelios / plg::IHeQuery:
// texts become UTF-8, VARIANTs plg::Variants, and a failing HRESULT throws
// plg::com::ComError (a plg::Error) with the host's message.

#include "com/plgComInterfaces.h"
#include "platform/win32/plgWin32ComPtr.h"
#include "core/ddPlugin_TLB.h"

namespace plg::com {

// The wrapper keeps a COM reference to the interface; null gives null.
plg::HeliosPtr WrapHelios(IHelios* helios);
plg::HeQueryPtr WrapQuery(IHeQuery* query);

// The COM interface behind a wrapper made by WrapHelios; null for any other
// implementation of the portable interface.
IHelios* ComInterfaceOf(const plg::IHelios& helios);

}  // namespace plg::com
