// The peer of a progress bar.

#include "platform/win32/ui/plgWin32PeerKinds.h"

#include <uxtheme.h>

namespace plg::win32ui {

namespace {

// ---------------------------------------------------------------- progress bars

class ProgressPeer : public WinPeer {
public:
    explicit ProgressPeer(ui::TProgressBar& bar) : WinPeer(bar), bar_(bar) {}

protected:
    HWND CreateNative(HWND parent) override {
        // Smooth is read once, when the window is created; Update has no case for it.
        return Child(parent, PROGRESS_CLASSW, "", bar_.Smooth() ? PBS_SMOOTH : 0);
    }
    void ApplyAll() override {
        WinPeer::ApplyAll();
        // One "Max" is enough here: its branch sends both limits and the position, so "Min" and
        // "Position" need no calls of their own.
        Update("Max");
        Update("BarColor");
    }
    void Update(std::string_view what) override {
        if (what == "Min" || what == "Max" || what == "Position") {
            // The range goes out before the position because the control clamps a position to the
            // range it has at that moment. With an old range of 0 to 100 and a new Max of 500, a
            // position of 300 sent first would end up as 100.
            SendMessageW(hwnd_, PBM_SETRANGE32, static_cast<WPARAM>(bar_.Min()), bar_.Max());
            SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(bar_.Position()), 0);
        } else if (what == "BarColor") {
            // A visual style draws its own bar: a colour of the form's own needs the classic look.
            if (bar_.BarColor() != ui::clDefault) SetWindowTheme(hwnd_, L" ", L" ");
            SendMessageW(hwnd_, PBM_SETBARCOLOR, 0,
                         bar_.BarColor() == ui::clDefault ? CLR_DEFAULT : ColorToRGB(bar_.BarColor()));
        } else if (what == "Color") {
            SendMessageW(hwnd_, PBM_SETBKCOLOR, 0, ColorToRGB(bar_.Color()));
        }
    }

private:
    ui::TProgressBar& bar_;
};
}  // namespace

std::unique_ptr<WinPeer> MakeProgressPeer(ui::TControl& control) {
    // A control of another kind gives null, not an error.
    if (auto* bar = As<ui::TProgressBar>(control)) return std::make_unique<ProgressPeer>(*bar);
    return nullptr;
}

}  // namespace plg::win32ui
