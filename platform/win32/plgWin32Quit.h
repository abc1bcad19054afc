#pragma once

// Ending the host application from inside one of its calls: the thread whose
// message loop is the application's main one is asked to quit (WM_QUIT), as
// when the application closes itself. Modal loops on the way out end and
// pass the request on.

#include "platform/win32/plgWindows.h"

namespace plg::win32 {

// Posts WM_QUIT to the thread owning mainWindow. Without a window of this
// process there (none, destroyed, or another program's) the calling thread
// quits instead: in-process calls come on the host's main thread. Answers
// the thread asked.
DWORD PostQuitToOwnerThread(HWND mainWindow);

}  // namespace plg::win32
