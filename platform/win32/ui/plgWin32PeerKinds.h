#pragma once

// What the peer files of the Win32 backend share among themselves: the
// window classes of ours and one factory per kind of peer. Each factory
// answers null for a control that is not of its kind.

#include "platform/win32/ui/plgWin32Peers.h"

#include <memory>

namespace plg::win32ui {

extern const wchar_t* const kPeerProp;
extern const wchar_t* const kFormClass;
extern const wchar_t* const kPanelClass;
extern const wchar_t* const kEditButtonClass;

// The button inside a combo edit (in the edits' file).
LRESULT CALLBACK EditButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the form, panel and edit button classes and the common controls once.
void RegisterClasses();

template <class T>
T* As(ui::TControl& c) {
    return dynamic_cast<T*>(&c);
}

// Labels, edits, memos, buttons, check boxes, speed and tool buttons.
std::unique_ptr<WinPeer> MakeEditOrButtonPeer(ui::TControl& control);
// Tab sheets and page controls.
std::unique_ptr<WinPeer> MakeContainerPeer(ui::TControl& control);
// Progress bars.
std::unique_ptr<WinPeer> MakeProgressPeer(ui::TControl& control);
// Combo boxes, list views and tree views.
std::unique_ptr<WinPeer> MakeListPeer(ui::TControl& control);
// The native 32-bit image list realising a model image list: one per list,
// shared by every control that shows it and kept in step with its images
// (the same handle throughout). Null for no list.
HIMAGELIST NativeImages(ui::TImageList* list);
// Its images after a blank one, for state images (native state 0 is none).
HIMAGELIST NativeStateImages(ui::TImageList* list);
// The window is repainted whenever the list's images change.
void RepaintOnImageChange(ui::TImageList* list, HWND hwnd);

// A panel, or any other control drawn as a plain window of ours.
std::unique_ptr<WinPeer> MakePanelPeer(ui::TControl& control);

}  // namespace plg::win32ui
