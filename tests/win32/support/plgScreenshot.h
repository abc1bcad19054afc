#pragma once

// A window as the screen shows it, written to a PNG file: what a person
// looking at the test display would see.

#include <string>

#include "platform/win32/plgWindows.h"

namespace plg::wintest {

// Captures the window's rectangle from the screen and writes it as an RGB
// PNG. False when the capture or the file failed, or when the picture is of
// one colour only (nothing drawn).
bool SaveWindowPng(HWND hwnd, const std::wstring& file);

}  // namespace plg::wintest
