#pragma once

// The Windows headers as every Win32 unit of the plug-in includes them. The
// MessageBox macro would rename platform::Shell::MessageBox in some units
// and not in others, so it goes; call MessageBoxW by name.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#undef MessageBox
