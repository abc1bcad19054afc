#include "platform/win32/plgWin32Quit.h"

namespace plg::win32 {

DWORD PostQuitToOwnerThread(HWND mainWindow) {
    const DWORD self = GetCurrentThreadId();
    DWORD process = 0;
    const DWORD owner = mainWindow && IsWindow(mainWindow) ? GetWindowThreadProcessId(mainWindow, &process) : 0;
    // A handle of another process is a stale one reused: that program is not our host.
    if (owner != 0 && owner != self && process == GetCurrentProcessId() && PostThreadMessageW(owner, WM_QUIT, 0, 0))
        return owner;
    PostQuitMessage(0);
    return self;
}

}  // namespace plg::win32
