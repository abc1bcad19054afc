// Peers of panels, paint boxes and the other plain containers, page
// controls and their tab sheets.

#include "platform/win32/ui/plgWin32PeerKinds.h"

#include <algorithm>
#include <vector>

#include "platform/win32/plgWin32Handles.h"

namespace plg::win32ui {

namespace {

// ---------------------------------------------------------------- panels, sheets, other containers

// An image's picture blended over the background colour, at the top left
// or centred.
void DrawPicture(HDC dc, const ui::TImage& image, COLORREF background, const RECT& area) {
    const ui::TImageData& picture = image.Picture();
    const int w = picture.Width, h = picture.Height;
    // A pixel buffer shorter than the stated size draws nothing, since the loop below would read
    // past its end.
    if (w <= 0 || h <= 0 || picture.Pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    // A COLORREF keeps red in the low byte while the pixels keep it in bits 16 to 23, so the
    // background is split into red, green and blue first.
    const uint32_t back[3] = {GetRValue(background), GetGValue(background), GetBValue(background)};
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t v = picture.Pixels[i];
        const uint32_t a = v >> 24;
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const uint32_t front = (v >> (16 - 8 * c)) & 0xFF;
            // Weighted by alpha: front 200 over back 100 at alpha 128 gives (200 * 128 + 100 *
            // 127) / 255 = 150. The shift is 16, 8 and 0 for red, green and blue.
            out |= ((front * a + back[c] * (255 - a)) / 255) << (16 - 8 * c);
        }
        pixels[i] = out;
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height means the rows run from the top down; a positive one would show the
    // picture upside down.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    // A picture wider than the area gets a negative offset and is cut equally on both sides: 140
    // in 100 starts at -20.
    const int x = image.Center() ? (area.right - area.left - w) / 2 : 0;
    const int y = image.Center() ? (area.bottom - area.top - h) / 2 : 0;
    SetDIBitsToDevice(dc, area.left + x, area.top + y, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                      static_cast<UINT>(h), pixels.data(), &bi, DIB_RGB_COLORS);
}

// One window class serves panels, images, paint boxes and plain containers. The methods ask for
// the control's type where the behaviour differs.
class PanelPeer : public WinPeer {
public:
    explicit PanelPeer(ui::TControl& control) : WinPeer(control) {}
    RECT ChildArea() const override {
        RECT r = WinPeer::ChildArea();
        if (auto* panel = dynamic_cast<ui::TPanel*>(control_)) {
            // A border of 2 with both bevels leaves children 4 pixels from each edge. bvSpace
            // takes its pixel too, although the painting draws no edge for it.
            const int inset = panel->BorderWidth() + (panel->BevelOuter() != ui::bvNone ? 1 : 0) +
                              (panel->BevelInner() != ui::bvNone ? 1 : 0);
            InflateRect(&r, -inset, -inset);
        }
        return r;
    }

protected:
    HWND CreateNative(HWND parent) override {
        // WS_CLIPCHILDREN keeps the background fill off the child windows, and WS_EX_CONTROLPARENT
        // lets Tab navigation reach them.
        return CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                               control_->Left(), control_->Top(), control_->Width(), control_->Height(), parent,
                               nullptr, Instance(), this);
    }
    void Update(std::string_view what) override {
        // The picture has no effect on where children lie, so a repaint is enough. Bevels and
        // border change ChildArea and need a new layout as well.
        if (what == "Picture" || what == "Center") {
            InvalidateRect(hwnd_, nullptr, TRUE);
            return;
        }
        if (what == "Caption" || what == "BevelOuter" || what == "BevelInner" || what == "BorderWidth" ||
            what == "Alignment") {
            InvalidateRect(hwnd_, nullptr, TRUE);
            LayoutChildren();
        }
    }
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            // A paint box paints itself once the system's painting is over.
            if (auto* box = dynamic_cast<ui::TPaintBox*>(control_)) {
                { const win32::PaintDC paint(hwnd_); }
                // The empty PaintDC above has validated the window. Without it Windows would go on
                // sending WM_PAINT.
                Call([&] { box->Paint(); });
                return 0;
            }
            const win32::PaintDC paint(hwnd_);
            const HDC dc = paint.Get();
            RECT r;
            GetClientRect(hwnd_, &r);
            // Fills the whole client area, because WM_ERASEBKGND below leaves the background to
            // this step.
            FillRect(dc, &r, BrushHandle(ColorToRGB(control_->Color())));
            if (auto* image = dynamic_cast<ui::TImage*>(control_)) DrawPicture(dc, *image, ColorToRGB(control_->Color()), r);
            if (auto* panel = dynamic_cast<ui::TPanel*>(control_)) {
                // Both edges are one pixel wide, which matches the single pixel ChildArea reserves
                // for each bevel.
                auto edge = [](ui::TBevelCut cut) { return cut == ui::bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER; };
                if (panel->BevelOuter() != ui::bvNone && panel->BevelOuter() != ui::bvSpace)
                    DrawEdge(dc, &r, edge(panel->BevelOuter()), BF_RECT);
                if (panel->BevelInner() != ui::bvNone && panel->BevelInner() != ui::bvSpace) {
                    RECT inner = r;
                    // Steps over the outer edge and the border: with a border of 2 the inner edge
                    // is drawn 3 pixels in, just outside the children at 4.
                    InflateRect(&inner, -1 - panel->BorderWidth(), -1 - panel->BorderWidth());
                    DrawEdge(dc, &inner, edge(panel->BevelInner()), BF_RECT);
                }
                if (!panel->Caption().empty()) {
                    SetBkMode(dc, TRANSPARENT);
                    SetTextColor(dc, ColorToRGB(panel->Font().Color));
                    const win32::Selected font(dc, FontHandle(panel->Font()));
                    const UINT align = panel->Alignment() == ui::taLeftJustify  ? DT_LEFT
                                       : panel->Alignment() == ui::taRightJustify ? DT_RIGHT
                                                                                  : DT_CENTER;
                    std::wstring text = Wide(panel->Caption());
                    // DT_VCENTER works only together with DT_SINGLELINE. An ampersand in the
                    // caption underlines the next letter.
                    DrawTextW(dc, text.c_str(), -1, &r, align | DT_VCENTER | DT_SINGLELINE);
                }
            }
            return 0;
        }
        // Claims the background as erased, so it is not painted twice and does not flicker.
        if (message == WM_ERASEBKGND) return 1;
        // Controls that are not a TWinControl get their click here; the others leave the message
        // to WinPeer.
        if (message == WM_LBUTTONUP && !dynamic_cast<ui::TWinControl*>(control_)) {
            Call([&] { control_->Click(); });
            return 0;
        }
        return WinPeer::Proc(message, wParam, lParam);
    }
};

// Keeps the native tab row and the model's active page in step. The model decides: a click on a
// tab is offered to SelectTab, and the row is then set to whatever page is active.
class PageControlPeer : public WinPeer {
public:
    explicit PageControlPeer(ui::TPageControl& pages) : WinPeer(pages), pages_(pages) {}

    RECT ChildArea() const override {
        RECT r;
        GetClientRect(hwnd_, &r);
        // FALSE asks for the conversion from the whole control to the area below the tabs, where
        // the sheets go.
        SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    bool OnNotify(NMHDR* header, LRESULT& result) override {
        if (header->code == TCN_SELCHANGING) {
            // FALSE lets the change go ahead for now; the model has its say at TCN_SELCHANGE.
            result = FALSE;
            return true;
        }
        if (header->code != TCN_SELCHANGE) return false;
        const int tab = static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
        if (tab >= 0 && tab < static_cast<int>(tabs_.size())) {
            ui::TTabSheet* sheet = tabs_[static_cast<size_t>(tab)];
            // When Call returns false, no member of this peer is used any more.
            if (!Call([&] { pages_.SelectTab(sheet); })) return true;
        }
        // The control has already switched by now, so this moves the tab back if the model kept
        // another page.
        ShowActive();
        return true;
    }
    // A sheet's caption or visibility of its tab changed.
    void RebuildTabs() {
        syncing_ = true;
        SendMessageW(hwnd_, TCM_DELETEALLITEMS, 0, 0);
        tabs_.clear();
        for (int i = 0; i < pages_.PageCount(); ++i) {
            ui::TTabSheet* sheet = pages_.Pages(i);
            // Hidden tabs are left out, so tab numbers and page numbers can differ: with the
            // second of three pages hidden, tab 1 is the third page.
            if (!sheet->TabVisible()) continue;
            std::wstring text = Wide(sheet->Caption());
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = text.data();
            // The size before push_back is the index of the new tab, which keeps tabs_ parallel to
            // the native row.
            SendMessageW(hwnd_, TCM_INSERTITEMW, tabs_.size(), reinterpret_cast<LPARAM>(&item));
            tabs_.push_back(sheet);
        }
        syncing_ = false;
        // Deleting the items lost the selection, so it is set again. The layout follows because
        // the height of the tab row may have changed.
        ShowActive();
        LayoutChildren();
    }

protected:
    HWND CreateNative(HWND parent) override {
        return Child(parent, WC_TABCONTROLW, "", WS_TABSTOP | WS_CLIPCHILDREN);
    }
    void ApplyAll() override {
        WinPeer::ApplyAll();
        RebuildTabs();
    }
    void Update(std::string_view what) override {
        if (what == "Pages" || what == "Controls") RebuildTabs();
        else if (what == "ActivePage") ShowActive();
    }
    // Keys for the tab row (arrows) stay with the model's focus rules.
    bool PassKey(uint16_t key, ui::TShiftState) const override {
        return key != VK_LEFT && key != VK_RIGHT;
    }

private:
    void ShowActive() {
        const auto it = std::find(tabs_.begin(), tabs_.end(), pages_.ActivePage());
        // With no active page, or one whose tab is hidden, -1 leaves no tab selected.
        // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not lead back into OnNotify.
        SendMessageW(hwnd_, TCM_SETCURSEL, it == tabs_.end() ? static_cast<WPARAM>(-1) : it - tabs_.begin(), 0);
    }
    ui::TPageControl& pages_;
    std::vector<ui::TTabSheet*> tabs_;
};

// Paints and lays out like a panel, but its caption belongs to the tab row, so those changes go to
// the page control's peer. If that peer does not exist yet, nothing is lost: its ApplyAll builds
// the tabs from the model.
class SheetPeer : public PanelPeer {
public:
    explicit SheetPeer(ui::TTabSheet& sheet) : PanelPeer(sheet), sheet_(sheet) {}

protected:
    void Update(std::string_view what) override {
        if (what == "Caption" || what == "TabVisible")
            if (auto* pc = sheet_.PageControl())
                if (auto* peer = dynamic_cast<PageControlPeer*>(pc->Peer())) peer->RebuildTabs();
    }

private:
    ui::TTabSheet& sheet_;
};
}  // namespace

// Null means the control is neither a sheet nor a page control, and nothing has been created.
std::unique_ptr<WinPeer> MakeContainerPeer(ui::TControl& control) {
    if (auto* sheet = As<ui::TTabSheet>(control)) return std::make_unique<SheetPeer>(*sheet);
    if (auto* pages = As<ui::TPageControl>(control)) return std::make_unique<PageControlPeer>(*pages);
    return nullptr;
}

// Accepts any control without a test.
std::unique_ptr<WinPeer> MakePanelPeer(ui::TControl& control) { return std::make_unique<PanelPeer>(control); }

}  // namespace plg::win32ui
