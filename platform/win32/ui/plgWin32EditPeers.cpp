// Peers of labels, edits (memos, combo, date and calculator edits), push
// buttons, check boxes, speed and tool buttons.

#include "platform/win32/ui/plgWin32PeerKinds.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/win32/plgWin32Handles.h"

namespace plg::win32ui {

namespace {

// Gives edits, labels, check boxes and buttons their native windows and keeps these in step with
// the model. MakeEditOrButtonPeer picks a peer for a control; CreateNative makes the window,
// ApplyAll and Update carry model properties to it, and OnCommand and Proc turn window messages
// into model calls wrapped in Call. Data runs both ways, so flags such as syncing_ and
// settingText_ stop a change from echoing back to the side it came from. Model calls can run
// handlers that destroy the peer, hence the alive tokens taken before touching members again.
// Buttons with pictures share one painter, PaintButton.
constexpr UINT kEditButtonId = 1;

}  // namespace

// The button inside a combo edit: drawn by itself, it never takes the focus.
LRESULT CALLBACK EditButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            const win32::PaintDC paint(hwnd);
            const HDC dc = paint.Get();
            RECT r;
            GetClientRect(hwnd, &r);
            const bool pressed = GetWindowLongPtrW(hwnd, GWLP_USERDATA) != 0;
            DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
            // Room for 15 characters and the terminator; the glyphs given in
            // EditPeer::CreateNative have at most three.
            wchar_t text[16] = L"";
            GetWindowTextW(hwnd, text, 16);
            SetBkMode(dc, TRANSPARENT);
            // The button stores no font of its own, so it borrows the one of the edit around it.
            const win32::Selected font(dc, reinterpret_cast<HFONT>(SendMessageW(GetParent(hwnd), WM_GETFONT, 0, 0)));
            DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            return 0;
        }
        case WM_LBUTTONDOWN:
            // The focus goes to the edit so that typing continues there. The capture brings the
            // button-up message here even when the mouse is let go elsewhere; without it the
            // button would stay drawn as pressed.
            SetFocus(GetParent(hwnd));
            SetCapture(hwnd);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 1);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_LBUTTONUP: {
            // A release whose press did not begin on this button is no click.
            if (GetWindowLongPtrW(hwnd, GWLP_USERDATA) == 0) return 0;
            // The state is cleared before the click is sent, because SendMessageW returns only
            // after the handler has run and the button must not look pressed meanwhile.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            ReleaseCapture();
            InvalidateRect(hwnd, nullptr, TRUE);
            RECT r;
            GetClientRect(hwnd, &r);
            // Under capture the coordinates can be negative, so the words are read as signed: 5
            // pixels left of the button arrives as 65531 and becomes -5, which PtInRect rejects.
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (PtInRect(&r, p))
                SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(kEditButtonId, BN_CLICKED),
                             reinterpret_cast<LPARAM>(hwnd));
            return 0;
        }
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

namespace {

// ---------------------------------------------------------------- labels

class LabelPeer : public WinPeer {
public:
    explicit LabelPeer(ui::TLabel& label) : WinPeer(label), label_(label) {}

protected:
    HWND CreateNative(HWND parent) override {
        // Without SS_NOTIFY a static window sends no STN_CLICKED or STN_DBLCLK, and OnCommand
        // would have nothing to react to.
        return Child(parent, L"STATIC", label_.Caption(), StyleBits() | SS_NOTIFY);
    }
    // WordWrap only matters for left-aligned text, as SS_RIGHT and SS_CENTER wrap by themselves.
    // SS_NOPREFIX makes an ampersand show as a plain character.
    DWORD StyleBits() const {
        DWORD style = label_.Alignment() == ui::taRightJustify ? SS_RIGHT
                      : label_.Alignment() == ui::taCenter     ? SS_CENTER
                      : label_.WordWrap()                      ? SS_LEFT
                                                               : SS_LEFTNOWORDWRAP;
        if (!label_.ShowAccelChar()) style |= SS_NOPREFIX;
        return style;
    }
    void ApplyAll() override {
        WinPeer::ApplyAll();
        FitText();
    }
    void Update(std::string_view what) override {
        if (what == "Caption") {
            SetTextOf(hwnd_, label_.Caption());
            FitText();
        } else if (what == "Font" || what == "AutoSize" || what == "WordWrap") {
            FitText();
        } else if (what == "Alignment" || what == "ShowAccelChar") {
            // The mask clears the low bits that hold the static styles and keeps the WS_ bits. The
            // alignment is a number and not a set of flags: going from SS_CENTER (1) to SS_RIGHT
            // (2) by OR alone would give 3, which is SS_ICON.
            SetWindowLongPtrW(hwnd_, GWL_STYLE,
                              (GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~0x1FF) | StyleBits() | SS_NOTIFY);
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
    }
    bool OnCommand(UINT code, LRESULT&) override {
        if (code == STN_CLICKED) Call([&] { label_.Click(); });
        else if (code == STN_DBLCLK) Call([&] { label_.DblClick(); });
        return true;
    }
    HBRUSH OnCtlColor(HDC dc) override {
        // Transparent here means filled with the parent's plain colour, not seen through; a label
        // without a parent falls back on its own colour.
        if (!label_.Transparent()) return WinPeer::OnCtlColor(dc);
        SetTextColor(dc, ColorToRGB(label_.Font().Color));
        SetBkMode(dc, TRANSPARENT);
        ui::TWinControl* parent = label_.Parent();
        return BrushHandle(ColorToRGB(parent ? parent->Color() : label_.Color()));
    }

private:
    // An auto-sized label takes the size of its text.
    void FitText() {
        // A wrapped label keeps the width it was given, so only unwrapped text sets the size. The
        // syncing_ test keeps the method from running again inside its own size change.
        if (!label_.AutoSize() || label_.WordWrap() || syncing_) return;
        RECT r{0, 0, 0, 0};
        {
            const win32::WindowDC dc(hwnd_);
            // A fresh device context holds the system font; the text must be measured in the
            // label's font or the size would be wrong.
            const win32::Selected font(dc.Get(), FontHandle(label_.Font()));
            std::wstring text = Wide(label_.Caption());
            // An empty caption is measured as one space, so the label keeps the height of a line.
            if (text.empty()) text = L" ";
            // DT_CALCRECT draws nothing and only grows r to fit the text. The prefix flag must
            // agree with StyleBits: with accelerators on, the ampersand in "&Name" takes no width.
            DrawTextW(dc.Get(), text.c_str(), -1, &r, DT_CALCRECT | (label_.ShowAccelChar() ? 0 : DT_NOPREFIX));
        }
        syncing_ = true;
        Call([&] {
            label_.Width = r.right - r.left;
            label_.Height = r.bottom - r.top;
        });
        syncing_ = false;
    }
    ui::TLabel& label_;
};
// ---------------------------------------------------------------- edits and memos

class EditPeer : public WinPeer {
public:
    explicit EditPeer(ui::TCustomEdit& edit) : WinPeer(edit), edit_(edit) {}

    // A key answered with true is left to the window, so it must be one the model does not act on,
    // or it would take effect twice. Up, Down and the page keys mean something only in a memo.
    bool PassKey(uint16_t key, ui::TShiftState shift) const override {
        // The model moves the caret left and right and deletes; lines and pages are the window's.
        if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT)
            return As<ui::TCustomMemo>(edit_) != nullptr;
        // Clipboard keys of the window.
        if ((shift & ui::ssCtrl) && (key == 'C' || key == 'V' || key == 'X' || key == VK_INSERT)) return true;
        // Shift+Insert pastes and Shift+Delete cuts; Delete alone falls through to false because
        // the model does the deleting.
        if ((shift & ui::ssShift) && (key == VK_INSERT || key == VK_DELETE)) return true;
        return false;
    }
    // These are the control characters of Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z, counted from Ctrl+A
    // as 1. The edit window acts on the character, not on the key press.
    bool PassChar(wchar_t ch) const override { return ch == 3 || ch == 22 || ch == 24 || ch == 26; }

    void SyncToModel() override {
        if (!hwnd_) return;
        DWORD start = 0, end = 0;
        // The positions are fetched through pointers because the return value packs them into 16
        // bits each, too few for a long memo.
        SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // The window gives start and end, the model keeps start and length: 3 and 7 match SelStart
        // 3 and SelLength 4, and then the model is left alone.
        if (static_cast<int>(start) == edit_.SelStart() && static_cast<int>(end - start) == edit_.SelLength()) return;
        syncing_ = true;
        Call([&] {
            edit_.SetSelStart(static_cast<int>(start));
            edit_.SetSelLength(static_cast<int>(end - start));
        });
        syncing_ = false;
    }

    bool OnCommand(UINT code, LRESULT&) override {
        // Writing the text in ShowText can raise EN_CHANGE as well; settingText_ keeps that from
        // being taken for the user's input.
        if (code != EN_CHANGE || settingText_) return true;
        // The window changed its text itself (paste, cut, undo): the model follows as if typed.
        const std::string text = WindowText(hwnd_);
        if (text == edit_.Text()) return true;
        auto alive = AliveToken();
        // This holds back only the selection. If the model settles on another text and reports it,
        // ShowText still writes that text to the window.
        syncing_ = true;
        Call([&] {
            edit_.SelectAll();
            edit_.SetSelText(text);
        });
        // A change handler may have destroyed the peer, in which case syncing_ no longer exists.
        // Otherwise the caret is read from the window, since replacing the whole text in the model
        // says nothing about where the paste or undo left it.
        if (*alive) {
            syncing_ = false;
            SyncToModel();
        }
        return true;
    }

    HBRUSH OnCtlColor(HDC dc) override { return WinPeer::OnCtlColor(dc); }

protected:
    HWND CreateNative(HWND parent) override {
        // Without ES_AUTOHSCROLL a one-line edit would take no more text than fits its width.
        DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
        if (auto* memo = As<ui::TCustomMemo>(edit_)) {
            style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
            // In a multi-line edit this style is what turns wrapping off: lines scroll sideways
            // instead.
            if (!memo->WordWrap()) style |= ES_AUTOHSCROLL;
            const ui::TScrollStyle bars = memo->ScrollBars();
            if (bars == ui::ssVertical || bars == ui::ssBoth) style |= WS_VSCROLL;
            if (bars == ui::ssHorizontal || bars == ui::ssBoth) style |= WS_HSCROLL;
        }
        if (edit_.PasswordChar() != 0) style |= ES_PASSWORD;
        if (As<ui::TRxCalcEdit>(edit_)) style |= ES_RIGHT;
        // The button lives inside the edit: a long text painted over it would hide it.
        if (As<ui::TCustomComboEdit>(edit_)) style |= WS_CLIPCHILDREN;
        // The window starts empty; ApplyAll fills it through ShowText, where the text is written
        // under settingText_.
        HWND hwnd = Child(parent, L"EDIT", "", style, WS_EX_CLIENTEDGE);
        if (auto* combo = As<ui::TCustomComboEdit>(edit_)) {
            // The drop-down kind wins over the type of edit: a calculator edit with gkDropDown
            // shows "v", not "=".
            const wchar_t* glyph = combo->GlyphKind() == ui::gkDropDown ? L"v"
                                   : As<ui::TCustomDateEdit>(edit_) ? L"..."
                                   : As<ui::TRxCalcEdit>(edit_)     ? L"="
                                                                    : L"...";
            // Created hidden and with no size; PlaceButton positions and shows it once the edit is
            // set up. As a child of the edit it is destroyed together with it.
            button_ = CreateWindowExW(0, kEditButtonClass, glyph, WS_CHILD, 0, 0, 0, 0, hwnd, nullptr, Instance(),
                                      nullptr);
        }
        return hwnd;
    }
    void ApplyAll() override {
        WinPeer::ApplyAll();
        ShowText();
        SendMessageW(hwnd_, EM_SETREADONLY, edit_.ReadOnly(), 0);
        // Zero stands for no limit of our own, as EM_LIMITTEXT then sets the largest the control
        // allows. A negative MaxLength is treated the same way.
        SendMessageW(hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(std::max(edit_.MaxLength(), 0)), 0);
        if (edit_.PasswordChar() != 0) SendMessageW(hwnd_, EM_SETPASSWORDCHAR, edit_.PasswordChar(), 0);
        PlaceButton();
    }
    void Update(std::string_view what) override {
        if (what == "Text") {
            ShowText();
        } else if (what == "Selection") {
            ShowSelection();
        } else if (what == "ReadOnly") {
            SendMessageW(hwnd_, EM_SETREADONLY, edit_.ReadOnly(), 0);
        } else if (what == "MaxLength") {
            SendMessageW(hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(std::max(edit_.MaxLength(), 0)), 0);
        } else if (what == "PasswordChar") {
            // Zero is sent here too, unlike in ApplyAll: it takes the mask away and shows the
            // characters again.
            SendMessageW(hwnd_, EM_SETPASSWORDCHAR, edit_.PasswordChar(), 0);
            InvalidateRect(hwnd_, nullptr, TRUE);
        } else if (what == "ButtonWidth" || what == "ButtonVisible" || what == "Width" || what == "Height") {
            // The button hangs on the right edge of the edit, so a new size moves it as well.
            PlaceButton();
        } else if (what == "DisplayFormat" || what == "DecimalPlaces" || what == "ZeroEmpty") {
            // These alter only what a calculator edit displays, not its Text; ShowText works out
            // anew which of the two to show.
            ShowText();
        }
    }
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_COMMAND:
                // The button's parent is the edit, so its click arrives here and not at the form.
                // Nothing touches a member after DoClick, whose handler may close the form and
                // take this peer with it.
                if (button_ && reinterpret_cast<HWND>(lParam) == button_) {
                    if (auto* combo = As<ui::TCustomComboEdit>(edit_)) Call([&] { combo->DoClick(); });
                    return 0;
                }
                break;
            case WM_SETFOCUS:
            case WM_KILLFOCUS: {
                auto alive = AliveToken();
                const LRESULT r = WinPeer::Proc(message, wParam, lParam);
                // A calculator edit shows its formatted number while it has no focus.
                if (*alive && As<ui::TRxCalcEdit>(edit_)) ShowText();
                return r;
            }
            case WM_LBUTTONUP:
            case WM_MOUSEMOVE: {
                auto alive = AliveToken();
                const LRESULT r = WinPeer::Proc(message, wParam, lParam);
                // An edit window does not notify when its selection changes, so it is read back
                // after a release and during a drag. Moves without the left button cannot change
                // it and are skipped.
                if (*alive && (message == WM_LBUTTONUP || (wParam & MK_LBUTTON))) SyncToModel();
                return r;
            }
            case WM_CHAR:
                // Characters reach the window only when the model passed them on (clipboard keys).
                break;
            default: break;
        }
        return WinPeer::Proc(message, wParam, lParam);
    }

private:
    // A calculator edit without the focus shows DisplayText, otherwise Text is shown. The
    // formatted text is written only under settingText_, so it does not come back into the model
    // as input.
    std::string ShownText() const {
        if (auto* calc = As<ui::TRxCalcEdit>(edit_); calc && GetFocus() != hwnd_) return calc->DisplayText();
        return edit_.Text();
    }
    void ShowText() {
        const std::string text = ShownText();
        // Setting equal text would still reset the caret, the scroll position and the undo buffer.
        // The test also ends the round trip after a paste, when the model reports back the text
        // the window already has.
        if (WindowText(hwnd_) != text) {
            settingText_ = true;
            SetTextOf(hwnd_, text);
            settingText_ = false;
        }
        ShowSelection();
    }
    void ShowSelection() {
        // While the model follows the window, its selection may be half set, with a new start and
        // the old length; sending that back would spoil the window's selection.
        if (syncing_) return;
        const int start = edit_.SelStart();
        // EM_SETSEL wants an end, not a length: start 3 and length 4 select 3 to 7, and length 0
        // just places the caret.
        SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + edit_.SelLength()));
        SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
    }
    void PlaceButton() {
        auto* combo = As<ui::TCustomComboEdit>(edit_);
        if (!button_ || !combo) return;
        RECT r;
        GetClientRect(hwnd_, &r);
        const int space = combo->ButtonSpace();
        // The right margin travels in the high word and keeps the text from running under the
        // button. In a client area 120 wide, a space of 17 gives a margin of 17 and a button
        // starting at 103.
        SendMessageW(hwnd_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, space));
        MoveWindow(button_, r.right - space, 0, space, r.bottom, TRUE);
        // SW_SHOWNA shows the button without activating it; a space of 0 means no button, and the
        // margin is then 0 too.
        ShowWindow(button_, space > 0 ? SW_SHOWNA : SW_HIDE);
    }

    ui::TCustomEdit& edit_;
    // Stays null for edits that are not combo edits; PlaceButton and Proc test for that.
    HWND button_ = nullptr;
    bool settingText_ = false;
};

// ---------------------------------------------------------------- buttons and check boxes

// An image on a button: its size and how to draw it at a place.
struct ButtonImage {
    int Width = 0;
    int Height = 0;
    // The position passed in already contains the shift of a pressed button.
    std::function<void(HDC dc, int x, int y, bool enabled)> Draw;
};

// A push button drawn by us: the frame, the image, then the caption beside
// it (the image alone centred); a default button gets the dark outline.
void PaintButton(HWND hwnd, const std::string& caption, const ButtonImage& image, bool isDefault) {
    // Must be paired with the EndPaint at the bottom, so the code between has no early return.
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT r{};
    GetClientRect(hwnd, &r);
    // The system button tracks the mouse itself, so its own state is asked for instead of keeping
    // a copy.
    const bool pushed = (SendMessageW(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    if (isDefault) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The frame, image, caption and focus mark are laid out in r, so shrinking it here keeps
        // them inside the outline.
        InflateRect(&r, -1, -1);
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
    const int shift = pushed ? 1 : 0;
    const std::wstring text = Wide(caption);
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    const int gap = text.empty() ? 0 : 4;
    // Image, gap and caption are centred as one block: in a width of 100, with an image of 16, a
    // gap of 4 and text of 40, the image starts at 20 and the caption at 40. With text of 90 the
    // sum gives -5, so the block starts at 3 and the caption is cut on the right.
    const int x = std::max<int>(r.left + 3, (r.left + r.right - image.Width - gap - extent.cx) / 2);
    image.Draw(dc, x + shift, (r.top + r.bottom - image.Height) / 2 + shift, enabled);
    if (!text.empty()) {
        RECT t = r;
        t.left = x + image.Width + gap + shift;
        t.top += shift;
        t.bottom += shift;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    SelectObject(dc, oldFont);
    if (GetFocus() == hwnd) {
        RECT f = r;
        InflateRect(&f, -3, -3);
        DrawFocusRect(dc, &f);
    }
    EndPaint(hwnd, &ps);
}

// The part of a glyph for the state (the second image is the disabled one),
// its transparent colour replaced by the button's face.
ButtonImage GlyphImage(const ui::TBitmap& glyph, int numGlyphs) {
    // The clamp also keeps the division below from meeting zero: 0 counts as 1 and 7 as 4. A
    // bitmap 64 wide with 4 parts gives images 16 wide.
    const int parts = std::clamp(numGlyphs, 1, 4);
    ButtonImage image{glyph.Width() / parts, glyph.Height(), nullptr};
    // The bitmap is captured by reference, so the image must be drawn while the bitmap lives; the
    // callers hand it straight to PaintButton.
    image.Draw = [&glyph, parts, w = image.Width, h = image.Height](HDC dc, int x, int y, bool enabled) {
        // A bitmap narrower than its number of parts, such as 3 pixels for 4, comes out with width
        // 0 and draws nothing.
        if (w <= 0 || h <= 0) return;
        // A glyph with one part looks the same when disabled; a third or fourth part is not drawn
        // here.
        const int part = !enabled && parts >= 2 ? 1 : 0;
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        // COLORREF keeps red in the lowest byte, the pixels here keep it in the highest: a face of
        // 212, 208, 200 becomes 0xD4D0C8.
        const uint32_t faceRgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
        const uint32_t key = ui::ArgbOf(glyph.TransparentColor) & 0xFFFFFF;
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                // The parts lie side by side: column 3 of part 1, at a width of 16, is bitmap
                // column 19. The mask drops the alpha byte so that colours compare by red, green
                // and blue alone.
                const uint32_t p = glyph.Pixel(part * w + col, row) & 0xFFFFFF;
                pixels[static_cast<size_t>(row * w + col)] = glyph.Transparent && p == key ? faceRgb : p;
            }
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        // A negative height means the first row is the top one, the order in which pixels was
        // filled.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                          pixels.data(), &bi, DIB_RGB_COLORS);
    };
    return image;
}

class ButtonPeer : public WinPeer {
public:
    explicit ButtonPeer(ui::TButton& button) : WinPeer(button), button_(button) {}
    // Space and Enter are the model's; the window would click a second time.
    bool PassKey(uint16_t, ui::TShiftState) const override { return false; }
    bool PassChar(wchar_t) const override { return false; }
    bool OnCommand(UINT code, LRESULT&) override {
        if (code == BN_CLICKED) Call([&] { button_.Click(); });
        return true;
    }

protected:
    HWND CreateNative(HWND parent) override {
        return Child(parent, L"BUTTON", button_.Caption(),
                     WS_TABSTOP | (button_.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
    }
    void Update(std::string_view what) override {
        if (what == "Caption") SetTextOf(hwnd_, button_.Caption());
        else if (what == "Default")
            SendMessageW(hwnd_, BM_SETSTYLE, button_.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        // The system does not know about our glyph, so a change to it must ask for the repaint
        // itself.
        if (what == "Caption" || what == "Glyph" || what == "NumGlyphs" || what == "Enabled")
            InvalidateRect(hwnd_, nullptr, TRUE);
    }
    // A bit button with a glyph is painted here; the others as the system draws them.
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        auto* bit = As<ui::TBitBtn>(button_);
        if (message == WM_PAINT && bit && !bit->Glyph().Empty()) {
            PaintButton(hwnd_, button_.Caption(), GlyphImage(bit->Glyph(), bit->NumGlyphs()), button_.Default());
            return 0;
        }
        return WinPeer::Proc(message, wParam, lParam);
    }

private:
    ui::TButton& button_;
};

class CheckBoxPeer : public WinPeer {
public:
    explicit CheckBoxPeer(ui::TCheckBox& box) : WinPeer(box), box_(box) {}
    bool PassKey(uint16_t, ui::TShiftState) const override { return false; }
    bool PassChar(wchar_t) const override { return false; }
    bool OnCommand(UINT code, LRESULT&) override {
        if (code == BN_CLICKED) Call([&] { box_.Toggle(); });
        return true;
    }

protected:
    HWND CreateNative(HWND parent) override {
        // These are the styles that do not change their mark on a click: the model toggles and
        // ShowState displays the result. With the automatic styles the window would flip the mark
        // as well.
        DWORD style = WS_TABSTOP | (box_.AllowGrayed() ? BS_3STATE : BS_CHECKBOX);
        if (box_.Alignment() == ui::taLeftJustify) style |= BS_LEFTTEXT;
        return Child(parent, L"BUTTON", box_.Caption(), style);
    }
    void ApplyAll() override {
        WinPeer::ApplyAll();
        ShowState();
    }
    void Update(std::string_view what) override {
        if (what == "Caption") SetTextOf(hwnd_, box_.Caption());
        else if (what == "Checked" || what == "State") ShowState();
    }

private:
    // State is read even when "Checked" was reported, since it carries all three values.
    void ShowState() {
        const WPARAM state = box_.State() == ui::cbChecked ? BST_CHECKED
                             : box_.State() == ui::cbGrayed ? BST_INDETERMINATE
                                                            : BST_UNCHECKED;
        SendMessageW(hwnd_, BM_SETCHECK, state, 0);
    }
    ui::TCheckBox& box_;
};

// A control drawn as a button that never keeps the focus (speed and tool
// buttons). A speed button with a glyph and a tool button with an image of
// its tool bar's list are painted here: the image, then the caption beside it.
class FlatButtonPeer : public WinPeer {
public:
    FlatButtonPeer(ui::TControl& control, const std::string& caption) : WinPeer(control), caption_(caption) {}
    bool OnCommand(UINT code, LRESULT&) override {
        if (code == BN_CLICKED) Call([&] { control_->Click(); });
        return true;
    }

protected:
    // No WS_TABSTOP, so the Tab key passes the button by.
    HWND CreateNative(HWND parent) override { return Child(parent, L"BUTTON", caption_, BS_PUSHBUTTON); }
    void ApplyAll() override {
        WinPeer::ApplyAll();
        if (ui::TImageList* images = ToolImages()) RepaintOnImageChange(images, hwnd_);
    }
    void Update(std::string_view what) override {
        if (what == "ImageIndex" || what == "Glyph" || what == "NumGlyphs" || what == "Enabled")
            InvalidateRect(hwnd_, nullptr, TRUE);
        if (what != "Caption") return;
        // The copy is what PaintButton draws, so it is refreshed along with the window's text.
        if (auto* b = As<ui::TSpeedButton>(*control_)) caption_ = b->Caption();
        if (auto* b = As<ui::TToolButton>(*control_)) caption_ = b->Caption();
        SetTextOf(hwnd_, caption_);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            if (auto* speed = As<ui::TSpeedButton>(*control_); speed && !speed->Glyph().Empty()) {
                PaintButton(hwnd_, caption_, GlyphImage(speed->Glyph(), speed->NumGlyphs()), false);
                return 0;
            }
            // A valid index implies an image list, as ImageIndex gives -1 without one; that is why
            // images is used below without a test.
            if (const int index = ImageIndex(); index >= 0) {
                ui::TImageList* images = ToolImages();
                ButtonImage image{images->Width(), images->Height(), nullptr};
                image.Draw = [images, index](HDC dc, int x, int y, bool enabled) {
                    // One picture serves both states: a disabled button draws it blended.
                    ImageList_DrawEx(NativeImages(images), index, dc, x, y, images->Width(), images->Height(), CLR_NONE,
                                     CLR_NONE, enabled ? ILD_TRANSPARENT : (ILD_TRANSPARENT | ILD_BLEND50));
                };
                PaintButton(hwnd_, caption_, image, false);
                return 0;
            }
        }
        return WinPeer::Proc(message, wParam, lParam);
    }

private:
    ui::TImageList* ToolImages() const {
        auto* tool = As<ui::TToolButton>(*control_);
        // A tool button placed outside a tool bar has no images and is drawn by the system.
        auto* bar = tool ? dynamic_cast<ui::TToolBar*>(tool->Parent()) : nullptr;
        return bar ? bar->Images() : nullptr;
    }
    int ImageIndex() const {
        ui::TImageList* images = ToolImages();
        if (!images) return -1;
        const int index = As<ui::TToolButton>(*control_)->ImageIndex();
        // With 3 images, index 2 is kept and index 3 becomes -1. A negative index passes through
        // and means no image to the caller.
        return index < images->Count() ? index : -1;
    }
    std::string caption_;
};
}  // namespace

// The tests go by base class: EditPeer also takes memos and combo, date and calculator edits, and
// ButtonPeer takes bit buttons; they tell these apart themselves. The peers refer to the control
// and do not copy it. Null means that none of the kinds here fits.
std::unique_ptr<WinPeer> MakeEditOrButtonPeer(ui::TControl& control) {
    if (auto* edit = As<ui::TCustomEdit>(control)) return std::make_unique<EditPeer>(*edit);
    if (auto* label = As<ui::TLabel>(control)) return std::make_unique<LabelPeer>(*label);
    if (auto* box = As<ui::TCheckBox>(control)) return std::make_unique<CheckBoxPeer>(*box);
    if (auto* button = As<ui::TButton>(control)) return std::make_unique<ButtonPeer>(*button);
    if (auto* speed = As<ui::TSpeedButton>(control)) return std::make_unique<FlatButtonPeer>(control, speed->Caption());
    if (auto* tool = As<ui::TToolButton>(control)) return std::make_unique<FlatButtonPeer>(control, tool->Caption());
    return nullptr;
}

}  // namespace plg::win32ui
