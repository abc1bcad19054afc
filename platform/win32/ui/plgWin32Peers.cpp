/*
 * Creates and drives the native window behind each control of the model. RealisePeer picks a peer
 * class by the control's type, gives the peer to the control and has it create its window, copy
 * the model's state over and do the same for the children. Afterwards property changes come in by
 * name through Changed and Update and become window messages, while user actions come in through
 * WindowProc, are reflected from parent window to child peer and end as model calls. The syncing
 * flags keep one direction from echoing into the other, and alive tokens tell whether a peer
 * outlived a model call.
 */
#include "platform/win32/ui/plgWin32Peers.h"

#include <uxtheme.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "base/plgText.h"
#include "core/plgAplikace.h"
#include "platform/win32/ui/plgWin32Ui.h"

namespace plg::win32ui {

namespace {

// The window property that ties a window to its WinPeer. It is set in WindowProc or Realise, read
// by WindowProc and Reflect, and removed when the window goes.
const wchar_t* const kPeerProp = L"plgPeer";
const wchar_t* const kFormClass = L"plgForm";
const wchar_t* const kPanelClass = L"plgPanel";
const wchar_t* const kEditButtonClass = L"plgEditButton";

// Travels in the low word of the button's WM_COMMAND. EditPeer recognises its button by the window
// handle in lParam, not by this number.
constexpr UINT kEditButtonId = 1;

// The button inside a combo edit: drawn by itself, it never takes the focus.
LRESULT CALLBACK EditButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window's GWLP_USERDATA slot holds the whole state of the button: 1 from the press until
    // the release, 0 otherwise. There is no peer behind this window.
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT r;
            GetClientRect(hwnd, &r);
            const bool pressed = GetWindowLongPtrW(hwnd, GWLP_USERDATA) != 0;
            DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
            // The caption is the short glyph EditPeer chose at creation, such as "v" or "...", so
            // 16 characters are ample.
            wchar_t text[16] = L"";
            GetWindowTextW(hwnd, text, 16);
            SetBkMode(dc, TRANSPARENT);
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(GetParent(hwnd), WM_GETFONT, 0, 0)));
            DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
            // The focus goes to the edit around the button. The capture then makes sure the
            // release arrives here even when the mouse has left the button.
            SetFocus(GetParent(hwnd));
            SetCapture(hwnd);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 1);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_LBUTTONUP: {
            // A release that did not begin with a press on this button is not a click.
            if (GetWindowLongPtrW(hwnd, GWLP_USERDATA) == 0) return 0;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            ReleaseCapture();
            InvalidateRect(hwnd, nullptr, TRUE);
            RECT r;
            GetClientRect(hwnd, &r);
            // With the mouse captured, the position may lie left of or above the button, so the
            // halves of lParam are read as signed numbers.
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // Dragging off the button before letting go cancels the click. Otherwise the parent
            // edit gets a WM_COMMAND, which EditPeer::Proc turns into DoClick.
            if (PtInRect(&r, p))
                SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(kEditButtonId, BN_CLICKED),
                             reinterpret_cast<LPARAM>(hwnd));
            return 0;
        }
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Called at the start of each Realise, and does its work the first time. The form and panel
// classes share WinPeer::WindowProc, while the edit button has a procedure of its own.
void RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpfnWndProc = WinPeer::WindowProc;
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kFormClass;
    RegisterClassExW(&wc);
    // A panel centres its caption and draws its edges along its borders, so a change of size must
    // repaint the whole of it and not just the uncovered strip.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpszClassName = kPanelClass;
    RegisterClassExW(&wc);

    // Double clicks are switched off for this class: a fast second press then comes as
    // WM_LBUTTONDOWN and counts as a click of its own.
    wc.style = 0;
    wc.lpszClassName = kEditButtonClass;
    wc.lpfnWndProc = EditButtonProc;
    RegisterClassExW(&wc);

    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES |
                                              ICC_PROGRESS_CLASS | ICC_DATE_CLASSES | ICC_BAR_CLASSES |
                                              ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
}

// Null when the control is not of the type asked for, so the result can be tested and used in one
// if.
template <class T>
T* As(ui::TControl& c) {
    return dynamic_cast<T*>(&c);
}

// An image list of the model as a native one (32-bit with alpha).
HIMAGELIST MakeImageList(const ui::TImageList* list, bool blankFirst) {
    // No model list gives a null handle, and setting a null image list on a list or tree view
    // removes the one it had. Any other result belongs to the caller, who must destroy it.
    if (!list) return nullptr;
    const int w = list->Width(), h = list->Height();
    // The extra place is for the blank image that blankFirst puts in front.
    HIMAGELIST native = ImageList_Create(w, h, ILC_COLOR32 | ILC_MASK, list->Count() + 1, 4);
    auto add = [&](const ui::TImageData* image) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        // A negative height makes the bitmap top-down, so row 0 of the model is row 0 in memory
        // and px[y * w + x] needs no flipping.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        // Mask rows are padded to 16 bits: a width of 16 takes 2 bytes a row, a width of 20 takes
        // 4. All bits start as 1, which is transparent.
        std::vector<uint8_t> maskBits(static_cast<size_t>(((w + 15) / 16) * 2 * h), 0xFF);
        auto* px = static_cast<uint32_t*>(bits);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t v = 0;
                // An image smaller than the list's cell is filled up with transparent pixels, a
                // larger one is cut off. The null image used for the blank entry stays 0
                // throughout.
                if (image && x < image->Width && y < image->Height)
                    v = image->Pixels[static_cast<size_t>(y * image->Width + x)];
                px[y * w + x] = v;
                // The top byte is the alpha value; from half opacity upwards the pixel counts as
                // solid and its mask bit is cleared. For x = 10 that is byte 1 of the row, bit
                // 0x80 >> 2 = 0x20.
                if ((v >> 24) >= 0x80) maskBits[static_cast<size_t>(y * ((w + 15) / 16) * 2 + x / 8)] &= ~(0x80 >> (x % 8));
            }
        HBITMAP mask = CreateBitmap(w, h, 1, 1, maskBits.data());
        // The image list copies both bitmaps, so they can be deleted straight away.
        ImageList_Add(native, color, mask);
        DeleteObject(color);
        DeleteObject(mask);
    };
    // Moves every model image up by one: image 0 of the model becomes native image 1.
    if (blankFirst) add(nullptr);
    for (int i = 0; i < list->Count(); ++i) add(&list->Image(i));
    return native;
}

// ---------------------------------------------------------------- labels

class LabelPeer : public WinPeer {
public:
    explicit LabelPeer(ui::TLabel& label) : WinPeer(label), label_(label) {}

protected:
    HWND CreateNative(HWND parent) override {
        // Without SS_NOTIFY a static control sends no click notifications, and OnCommand would not
        // hear of them.
        return Child(parent, L"STATIC", label_.Caption(), StyleBits() | SS_NOTIFY);
    }
    DWORD StyleBits() const {
        // WordWrap matters for left-aligned text alone, because native right-aligned and centred
        // statics wrap by themselves.
        DWORD style = label_.Alignment() == ui::taRightJustify ? SS_RIGHT
                      : label_.Alignment() == ui::taCenter     ? SS_CENTER
                      : label_.WordWrap()                      ? SS_LEFT
                                                               : SS_LEFTNOWORDWRAP;
        if (!label_.ShowAccelChar()) style |= SS_NOPREFIX;
        return style;
    }
    void ApplyAll() override {
        // The model's bounds are applied first; FitText may then replace them with the measured
        // size.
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
            // The mask clears the low nine bits, which hold the alignment type, SS_NOPREFIX and
            // SS_NOTIFY. That is why SS_NOTIFY must be put back along with the new bits.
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
        // The transparent look is made by filling with the parent's colour and drawing the text
        // without a background of its own. The disabled grey of the base is not used on this path.
        if (!label_.Transparent()) return WinPeer::OnCtlColor(dc);
        SetTextColor(dc, ColorToRGB(label_.Font().Color));
        SetBkMode(dc, TRANSPARENT);
        ui::TWinControl* parent = label_.Parent();
        return BrushHandle(ColorToRGB(parent ? parent->Color() : label_.Color()));
    }

private:
    // An auto-sized label takes the size of its text.
    void FitText() {
        // A wrapping label keeps the width given by the model, so it is not measured. syncing_
        // keeps the method from being entered again while it writes the new size.
        if (!label_.AutoSize() || label_.WordWrap() || syncing_) return;
        HDC dc = GetDC(hwnd_);
        // A device context fresh from GetDC does not carry the window's font, so the text would be
        // measured in the system font without this.
        HGDIOBJ old = SelectObject(dc, FontHandle(label_.Font()));
        RECT r{0, 0, 0, 0};
        std::wstring text = Wide(label_.Caption());
        // An empty caption is measured as one space, so the label keeps the height of a line
        // instead of collapsing to nothing.
        if (text.empty()) text = L" ";
        DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | (label_.ShowAccelChar() ? 0 : DT_NOPREFIX));
        SelectObject(dc, old);
        ReleaseDC(hwnd_, dc);
        syncing_ = true;
        // The size is written to the model, not to the window. The window follows when the model
        // reports Width and Height back through Changed.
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

    // True leaves the key to the native edit, false keeps it with the model. Up, Down and the page
    // keys are for the window only in a memo, where there are lines to move through.
    bool PassKey(uint16_t key, ui::TShiftState shift) const override {
        // The model moves the caret left and right and deletes; lines and pages are the window's.
        if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT)
            return As<ui::TCustomMemo>(edit_) != nullptr;
        // Clipboard keys of the window.
        if ((shift & ui::ssCtrl) && (key == 'C' || key == 'V' || key == 'X' || key == VK_INSERT)) return true;
        // The older clipboard keys: Shift+Insert pastes and Shift+Delete cuts, both done by the
        // window.
        if ((shift & ui::ssShift) && (key == VK_INSERT || key == VK_DELETE)) return true;
        return false;
    }
    // These are the control characters of Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z: the place of the
    // letter in the alphabet, so C is 3 and V is 22. The native edit acts on them when they arrive
    // as characters.
    bool PassChar(wchar_t ch) const override { return ch == 3 || ch == 22 || ch == 24 || ch == 26; }

    // Copies the window's caret and selection to the model, after mouse work or a change of text
    // made by the window.
    void SyncToModel() override {
        if (!hwnd_) return;
        DWORD start = 0, end = 0;
        SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // The window speaks of start and end, the model of start and length: 2 to 5 is start 2,
        // length 3. When both already agree the model is left in peace.
        if (static_cast<int>(start) == edit_.SelStart() && static_cast<int>(end - start) == edit_.SelLength()) return;
        // The model gets start and length in two steps. ShowSelection does nothing while syncing_
        // is set, so the half-changed state in between is not sent back to the window.
        syncing_ = true;
        Call([&] {
            edit_.SetSelStart(static_cast<int>(start));
            edit_.SetSelLength(static_cast<int>(end - start));
        });
        syncing_ = false;
    }

    bool OnCommand(UINT code, LRESULT&) override {
        // EN_CHANGE also comes when ShowText itself writes the text; settingText_ marks that case.
        // Returning true ends the reflection either way.
        if (code != EN_CHANGE || settingText_) return true;
        // The window changed its text itself (paste, cut, undo): the model follows as if typed.
        const std::string text = WindowText(hwnd_);
        if (text == edit_.Text()) return true;
        auto alive = AliveToken();
        syncing_ = true;
        // The whole text is replaced through the selection, the way typed input goes in. The
        // window's own caret is then read back by SyncToModel, since the replacement leaves the
        // model's caret somewhere else.
        Call([&] {
            edit_.SelectAll();
            edit_.SetSelText(text);
        });
        // The model's handlers may have destroyed this peer, so neither the flag nor the window is
        // touched without asking.
        if (*alive) {
            syncing_ = false;
            SyncToModel();
        }
        return true;
    }

    HBRUSH OnCtlColor(HDC dc) override { return WinPeer::OnCtlColor(dc); }

protected:
    HWND CreateNative(HWND parent) override {
        DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
        if (auto* memo = As<ui::TCustomMemo>(edit_)) {
            style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
            // A native multi-line edit wraps its lines when it has no horizontal auto-scroll, so
            // word wrap is expressed by leaving the style out.
            if (!memo->WordWrap()) style |= ES_AUTOHSCROLL;
            const ui::TScrollStyle bars = memo->ScrollBars();
            if (bars == ui::ssVertical || bars == ui::ssBoth) style |= WS_VSCROLL;
            if (bars == ui::ssHorizontal || bars == ui::ssBoth) style |= WS_HSCROLL;
        }
        if (edit_.PasswordChar() != 0) style |= ES_PASSWORD;
        if (As<ui::TRxCalcEdit>(edit_)) style |= ES_RIGHT;
        // Created empty on purpose: what is shown may differ from the model's text, and ShowText
        // works that out once hwnd_ is set.
        HWND hwnd = Child(parent, L"EDIT", "", style, WS_EX_CLIENTEDGE);
        if (auto* combo = As<ui::TCustomComboEdit>(edit_)) {
            // The drop-down kind is tested first, so such an edit shows "v" whatever its class is.
            // Of the rest, a calculator edit shows "=" and the others "...".
            const wchar_t* glyph = combo->GlyphKind() == ui::gkDropDown ? L"v"
                                   : As<ui::TCustomDateEdit>(edit_) ? L"..."
                                   : As<ui::TRxCalcEdit>(edit_)     ? L"="
                                                                    : L"...";
            // The button is a child of the edit window itself, so it moves and dies with it. It
            // starts hidden and without size until PlaceButton has run.
            button_ = CreateWindowExW(0, kEditButtonClass, glyph, WS_CHILD, 0, 0, 0, 0, hwnd, nullptr, Instance(),
                                      nullptr);
        }
        return hwnd;
    }
    void ApplyAll() override {
        WinPeer::ApplyAll();
        ShowText();
        SendMessageW(hwnd_, EM_SETREADONLY, edit_.ReadOnly(), 0);
        // A limit of 0 tells the native edit to use its own maximum, so a MaxLength of 0 or less
        // means unlimited input.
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
            SendMessageW(hwnd_, EM_SETPASSWORDCHAR, edit_.PasswordChar(), 0);
            InvalidateRect(hwnd_, nullptr, TRUE);
        } else if (what == "ButtonWidth" || what == "ButtonVisible" || what == "Width" || what == "Height") {
            // Changed has already resized the window when this runs, so PlaceButton measures the
            // new client area.
            PlaceButton();
        } else if (what == "DisplayFormat" || what == "DecimalPlaces" || what == "ZeroEmpty") {
            ShowText();
        }
    }
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_COMMAND:
                // The button's parent is this edit, so its click lands here and not in the form.
                // It has no peer property, and Reflect would find nobody to give it to.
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
                // The native edit has just moved its caret or selection, and the model follows on
                // release and during a drag. Plain mouse movement without the left button changes
                // nothing and is skipped.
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
    std::string ShownText() const {
        // While a calculator edit has the focus the user must see the raw text being edited, not
        // the formatted number.
        if (auto* calc = As<ui::TRxCalcEdit>(edit_); calc && GetFocus() != hwnd_) return calc->DisplayText();
        return edit_.Text();
    }
    void ShowText() {
        const std::string text = ShownText();
        // Writing a text resets the caret and can raise EN_CHANGE, so an equal text is not written
        // again.
        if (WindowText(hwnd_) != text) {
            settingText_ = true;
            SetTextOf(hwnd_, text);
            settingText_ = false;
        }
        // Runs even when the text was the same, because the model's selection may have changed
        // with it. After a real write it puts the caret back where the model has it.
        ShowSelection();
    }
    void ShowSelection() {
        // While syncing_ is set the window is the source of the selection, and writing the model's
        // older one would undo what the user did.
        if (syncing_) return;
        const int start = edit_.SelStart();
        SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + edit_.SelLength()));
        SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
    }
    void PlaceButton() {
        auto* combo = As<ui::TCustomComboEdit>(edit_);
        if (!button_ || !combo) return;
        RECT r;
        GetClientRect(hwnd_, &r);
        const int space = combo->ButtonSpace();
        // The right margin sits in the high word. It keeps the text from running under the button.
        // In a client area 120 wide with a space of 17, the button starts at 103.
        SendMessageW(hwnd_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, space));
        MoveWindow(button_, r.right - space, 0, space, r.bottom, TRUE);
        // No space means no button: the window is kept but hidden, and the margin above has become
        // 0 as well.
        ShowWindow(button_, space > 0 ? SW_SHOWNA : SW_HIDE);
    }

    ui::TCustomEdit& edit_;
    // Null for an edit that is not a combo edit, which Proc and PlaceButton test for. It needs no
    // destruction of its own, since it goes with the edit window.
    HWND button_ = nullptr;
    // Set by ShowText around its own write, so OnCommand can tell it from a change made by the
    // user.
    bool settingText_ = false;
};

// ---------------------------------------------------------------- buttons and check boxes

class ButtonPeer : public WinPeer {
public:
    explicit ButtonPeer(ui::TButton& button) : WinPeer(button), button_(button) {}
    // Space and Enter are the model's; the window would click a second time.
    bool PassKey(uint16_t, ui::TShiftState) const override { return false; }
    bool PassChar(wchar_t) const override { return false; }
    bool OnCommand(UINT code, LRESULT&) override {
        // With keys and characters kept from the window, the click reported here comes from the
        // mouse or from a message sent to the button.
        if (code == BN_CLICKED) Call([&] { button_.Click(); });
        return true;
    }

protected:
    HWND CreateNative(HWND parent) override {
        return Child(parent, L"BUTTON", button_.Caption(),
                     WS_TABSTOP | (button_.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
    }
    // Caption and Default are all that differs from a plain window; the rest has been done in
    // Changed.
    void Update(std::string_view what) override {
        if (what == "Caption") SetTextOf(hwnd_, button_.Caption());
        else if (what == "Default")
            SendMessageW(hwnd_, BM_SETSTYLE, button_.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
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
        // The native box does not change its mark by itself with these styles. Toggle changes the
        // model, whose notification reaches ShowState, so the mark shows what the model decided.
        if (code == BN_CLICKED) Call([&] { box_.Toggle(); });
        return true;
    }

protected:
    HWND CreateNative(HWND parent) override {
        // The non-automatic styles are chosen so that the model stays in charge of the state.
        // BS_AUTOCHECKBOX would flip the mark before the model was asked.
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
    // The native states are set from the model's State, where anything other than checked or
    // grayed shows as unchecked.
    void ShowState() {
        const WPARAM state = box_.State() == ui::cbChecked ? BST_CHECKED
                             : box_.State() == ui::cbGrayed ? BST_INDETERMINATE
                                                            : BST_UNCHECKED;
        SendMessageW(hwnd_, BM_SETCHECK, state, 0);
    }
    ui::TCheckBox& box_;
};

// A control drawn as a button that never keeps the focus (speed and tool buttons).
class FlatButtonPeer : public WinPeer {
public:
    // The caption is passed in because speed and tool buttons are reached by separate casts, and
    // RealisePeer already has the right type at hand.
    FlatButtonPeer(ui::TControl& control, const std::string& caption) : WinPeer(control), caption_(caption) {}
    bool OnCommand(UINT code, LRESULT&) override {
        if (code == BN_CLICKED) Call([&] { control_->Click(); });
        return true;
    }

protected:
    // No WS_TABSTOP, so the Tab key passes the button by.
    HWND CreateNative(HWND parent) override { return Child(parent, L"BUTTON", caption_, BS_PUSHBUTTON); }
    void Update(std::string_view what) override {
        if (what != "Caption") return;
        // At most one of the two casts is expected to hit, and each reads the current caption from
        // the model; caption_ serves for creation alone.
        if (auto* b = As<ui::TSpeedButton>(*control_)) SetTextOf(hwnd_, b->Caption());
        if (auto* b = As<ui::TToolButton>(*control_)) SetTextOf(hwnd_, b->Caption());
    }

private:
    std::string caption_;
};

// ---------------------------------------------------------------- panels, sheets, other containers

class PanelPeer : public WinPeer {
public:
    explicit PanelPeer(ui::TControl& control) : WinPeer(control) {}
    // Children are kept off the border and the bevels. A BorderWidth of 2 with both bevels gives
    // an inset of 4. A bvSpace bevel counts for its pixel too, although no edge is drawn for it.
    RECT ChildArea() const override {
        RECT r = WinPeer::ChildArea();
        if (auto* panel = dynamic_cast<ui::TPanel*>(control_)) {
            const int inset = panel->BorderWidth() + (panel->BevelOuter() != ui::bvNone ? 1 : 0) +
                              (panel->BevelInner() != ui::bvNone ? 1 : 0);
            InflateRect(&r, -inset, -inset);
        }
        return r;
    }

protected:
    HWND CreateNative(HWND parent) override {
        // Passing this as creation parameter lets WindowProc bind the peer in WM_NCCREATE, and
        // Realise then sees the property and does not subclass. WS_EX_CONTROLPARENT lets dialog
        // navigation step into the children.
        return CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                               control_->Left(), control_->Top(), control_->Width(), control_->Height(), parent,
                               nullptr, Instance(), this);
    }
    void Update(std::string_view what) override {
        if (what == "Caption" || what == "BevelOuter" || what == "BevelInner" || what == "BorderWidth" ||
            what == "Alignment") {
            // Bevels and border width change ChildArea as well as the picture, so the children are
            // laid out again after the repaint is asked for.
            InvalidateRect(hwnd_, nullptr, TRUE);
            LayoutChildren();
        }
    }
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            RECT r;
            GetClientRect(hwnd_, &r);
            // The background is filled here because WM_ERASEBKGND below claims to have done it.
            // Filling and drawing in one go avoids flicker.
            FillRect(dc, &r, BrushHandle(ColorToRGB(control_->Color())));
            if (auto* panel = dynamic_cast<ui::TPanel*>(control_)) {
                auto edge = [](ui::TBevelCut cut) { return cut == ui::bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER; };
                // bvSpace takes room without a line, so it is left out here just like bvNone.
                if (panel->BevelOuter() != ui::bvNone && panel->BevelOuter() != ui::bvSpace)
                    DrawEdge(dc, &r, edge(panel->BevelOuter()), BF_RECT);
                if (panel->BevelInner() != ui::bvNone && panel->BevelInner() != ui::bvSpace) {
                    RECT inner = r;
                    // The inner edge lies one pixel for the outer bevel plus the border width
                    // further in: 3 pixels for a BorderWidth of 2.
                    InflateRect(&inner, -1 - panel->BorderWidth(), -1 - panel->BorderWidth());
                    DrawEdge(dc, &inner, edge(panel->BevelInner()), BF_RECT);
                }
                if (!panel->Caption().empty()) {
                    SetBkMode(dc, TRANSPARENT);
                    SetTextColor(dc, ColorToRGB(panel->Font().Color));
                    HGDIOBJ old = SelectObject(dc, FontHandle(panel->Font()));
                    const UINT align = panel->Alignment() == ui::taLeftJustify  ? DT_LEFT
                                       : panel->Alignment() == ui::taRightJustify ? DT_RIGHT
                                                                                  : DT_CENTER;
                    std::wstring text = Wide(panel->Caption());
                    DrawTextW(dc, text.c_str(), -1, &r, align | DT_VCENTER | DT_SINGLELINE);
                    SelectObject(dc, old);
                }
            } else if (auto* box = dynamic_cast<ui::TPaintBox*>(control_)) {
                // The paint cycle is closed before the model's Paint runs. BeginPaint has already
                // validated the window, so drawing afterwards does not bring a new WM_PAINT.
                EndPaint(hwnd_, &ps);
                Call([&] { box->Paint(); });
                return 0;
            }
            EndPaint(hwnd_, &ps);
            return 0;
        }
        if (message == WM_ERASEBKGND) return 1;
        // A control that is not a TWinControl has no native button or static behind it to report a
        // click, so the release of the mouse is taken as one.
        if (message == WM_LBUTTONUP && !dynamic_cast<ui::TWinControl*>(control_)) {
            Call([&] { control_->Click(); });
            return 0;
        }
        return WinPeer::Proc(message, wParam, lParam);
    }
};

class PageControlPeer : public WinPeer {
public:
    explicit PageControlPeer(ui::TPageControl& pages) : WinPeer(pages), pages_(pages) {}

    RECT ChildArea() const override {
        RECT r;
        GetClientRect(hwnd_, &r);
        // Turns the client rectangle into the display area inside the tabs, whose height depends
        // on the font and the number of tab rows.
        SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    bool OnNotify(NMHDR* header, LRESULT& result) override {
        if (header->code == TCN_SELCHANGING) {
            // FALSE allows the change. The model is asked afterwards, in TCN_SELCHANGE, and
            // ShowActive puts the tab back if it refused.
            result = FALSE;
            return true;
        }
        if (header->code != TCN_SELCHANGE) return false;
        const int tab = static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
        // The tab number counts visible tabs, so it is looked up in tabs_ and not in the pages.
        // With pages A, B and C and B's tab hidden, tab 1 is C.
        if (tab >= 0 && tab < static_cast<int>(tabs_.size())) {
            ui::TTabSheet* sheet = tabs_[static_cast<size_t>(tab)];
            // When Call reports false the handler leaves at once and touches no members.
            if (!Call([&] { pages_.SelectTab(sheet); })) return true;
        }
        ShowActive();
        return true;
    }
    // A sheet's caption or visibility of its tab changed.
    void RebuildTabs() {
        syncing_ = true;
        // The tabs are thrown away and made anew from the pages. That is simpler than matching
        // single changes, and it keeps the native tabs and tabs_ in step.
        SendMessageW(hwnd_, TCM_DELETEALLITEMS, 0, 0);
        tabs_.clear();
        for (int i = 0; i < pages_.PageCount(); ++i) {
            ui::TTabSheet* sheet = pages_.Pages(i);
            if (!sheet->TabVisible()) continue;
            std::wstring text = Wide(sheet->Caption());
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = text.data();
            // Inserting at tabs_.size() appends. The sheet is pushed just afterwards, so the
            // native index and the place in tabs_ stay equal.
            SendMessageW(hwnd_, TCM_INSERTITEMW, tabs_.size(), reinterpret_cast<LPARAM>(&item));
            tabs_.push_back(sheet);
        }
        syncing_ = false;
        ShowActive();
        // Other captions can mean another number of tab rows, and with it another display area for
        // the sheets.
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
        // For Controls the sheets have got their windows in Changed before this runs, so
        // RebuildTabs can lay them out.
        if (what == "Pages" || what == "Controls") RebuildTabs();
        else if (what == "ActivePage") ShowActive();
    }
    // Keys for the tab row (arrows) stay with the model's focus rules.
    bool PassKey(uint16_t key, ui::TShiftState) const override {
        return key != VK_LEFT && key != VK_RIGHT;
    }

private:
    // Selects the tab of the model's active page. If that page has no visible tab, -1 leaves none
    // selected. Setting the selection by message raises no TCN_SELCHANGE, so there is no echo.
    void ShowActive() {
        const auto it = std::find(tabs_.begin(), tabs_.end(), pages_.ActivePage());
        SendMessageW(hwnd_, TCM_SETCURSEL, it == tabs_.end() ? static_cast<WPARAM>(-1) : it - tabs_.begin(), 0);
    }
    ui::TPageControl& pages_;
    // The sheets with a visible tab in native tab order. RebuildTabs is the one place that fills
    // it.
    std::vector<ui::TTabSheet*> tabs_;
};

// A sheet is drawn as a panel, but its caption lives in the page control's tab row, so the change
// is passed to that peer.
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

// ---------------------------------------------------------------- progress bars

class ProgressPeer : public WinPeer {
public:
    explicit ProgressPeer(ui::TProgressBar& bar) : WinPeer(bar), bar_(bar) {}

protected:
    HWND CreateNative(HWND parent) override {
        return Child(parent, PROGRESS_CLASSW, "", bar_.Smooth() ? PBS_SMOOTH : 0);
    }
    void ApplyAll() override {
        WinPeer::ApplyAll();
        // One name is enough: Min, Max and Position go through the same branch, which sends all
        // three.
        Update("Max");
        Update("BarColor");
    }
    void Update(std::string_view what) override {
        if (what == "Min" || what == "Max" || what == "Position") {
            // The range goes first because the control clips the position to it. Raising Max from
            // 100 to 200 with Position at 150 would stick at 100 the other way round.
            SendMessageW(hwnd_, PBM_SETRANGE32, static_cast<WPARAM>(bar_.Min()), bar_.Max());
            SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(bar_.Position()), 0);
        } else if (what == "BarColor") {
            // A visual style draws its own bar: a colour of the form's own needs the classic look.
            if (bar_.BarColor() != ui::clDefault) SetWindowTheme(hwnd_, L" ", L" ");
            // The model's default colour has its own native value and must not go through
            // ColorToRGB.
            SendMessageW(hwnd_, PBM_SETBARCOLOR, 0,
                         bar_.BarColor() == ui::clDefault ? CLR_DEFAULT : ColorToRGB(bar_.BarColor()));
        } else if (what == "Color") {
            SendMessageW(hwnd_, PBM_SETBKCOLOR, 0, ColorToRGB(bar_.Color()));
        }
    }

private:
    ui::TProgressBar& bar_;
};

// ---------------------------------------------------------------- combo boxes

class ComboBoxPeer : public WinPeer {
public:
    explicit ComboBoxPeer(ui::TCustomComboBox& combo) : WinPeer(combo), combo_(combo) {}
    // Typing edits the model's text; the window opens its list and moves in it.
    bool PassChar(wchar_t) const override { return false; }
    bool OnCommand(UINT code, LRESULT&) override {
        // The native index can be handed over as it is, because the list is filled in model order.
        // syncing_ shuts out changes made by Update.
        if (code == CBN_SELCHANGE && !syncing_) {
            const int index = static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
            Call([&] { combo_.SelectByUser(index); });
        }
        return true;
    }

protected:
    HWND CreateNative(HWND parent) override {
        // There is no CBS_SORT, so native item numbers match those of the model. An edit field
        // exists in every style but csDropDownList.
        const DWORD style = WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL |
                            (combo_.Style() == ui::csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
        return Child(parent, L"COMBOBOX", "", style);
    }
    void ApplyAll() override {
        WinPeer::ApplyAll();
        // Items leads on to ItemIndex, which also sets the text, so this one call brings over the
        // whole content.
        Update("Items");
    }
    void Update(std::string_view what) override {
        if (what == "Items") {
            syncing_ = true;
            // Emptying the list also drops the native selection and the edit text, which is why
            // ItemIndex is applied again at the end.
            SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
            for (const ui::TComboItem& item : combo_.Items()) {
                std::wstring text = Wide(item.Text);
                SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            }
            syncing_ = false;
            Update("ItemIndex");
        } else if (what == "ItemIndex" || what == "Text") {
            syncing_ = true;
            // An index of -1 clears the selection. In a box with an edit field this also sets the
            // field's text, so the text is compared and corrected after it.
            SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo_.ItemIndex()), 0);
            if (combo_.Style() != ui::csDropDownList && WindowText(hwnd_) != combo_.Text()) {
                SetTextOf(hwnd_, combo_.Text());
                // The caret goes behind the last character. It counts UTF-16 units, not the bytes
                // of the model's UTF-8: a two-byte letter such as an accented e is one place.
                const int end = static_cast<int>(Wide(combo_.Text()).size());
                SendMessageW(hwnd_, CB_SETEDITSEL, 0, MAKELPARAM(end, end));
            }
            syncing_ = false;
        } else if (what == "Height" || what == "DropDownCount") {
            // The height of the drop-down list is part of the window's height, so a new
            // DropDownCount means new bounds.
            ApplyBounds();
        }
    }

private:
    ui::TCustomComboBox& combo_;
};

// ---------------------------------------------------------------- list views

class ListViewPeer : public WinPeer {
public:
    explicit ListViewPeer(ui::TListView& list) : WinPeer(list), list_(list) {}

    // Auto-size columns share what the fixed ones leave of the client width,
    // in the proportion of their designed widths.
    void SizeAutoColumns() {
        const auto& columns = list_.Columns();
        int fixed = 0, designed = 0;
        // Splits the widths into two sums: what fixed columns take, and the designed total against
        // which the auto-size ones are weighed.
        for (const ui::TListColumn& column : columns) (column.AutoSize ? designed : fixed) += column.Width;
        // Without an auto-size column, or with designed widths adding up to 0, there is nothing to
        // share out, and the division below would fail.
        if (designed <= 0) return;
        RECT client{};
        GetClientRect(hwnd_, &client);
        const int rest = std::max(0, static_cast<int>(client.right - client.left) - fixed);
        for (size_t i = 0; i < columns.size(); ++i) {
            const ui::TListColumn& column = columns[i];
            if (!column.AutoSize) continue;
            // Client 400, one fixed column of 100, auto columns designed at 50 and 100: the rest
            // of 300 is shared as 100 and 200. The model's designed width is used, not the current
            // one, so repeated resizing does not drift.
            int width = rest * column.Width / designed;
            // The maximum is applied last and wins over a larger minimum. Width gained or lost by
            // these limits is not spread over the other columns.
            if (column.MinWidth > 0) width = std::max(width, column.MinWidth);
            if (column.MaxWidth > 0) width = std::min(width, column.MaxWidth);
            SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), MAKELPARAM(width, 0));
        }
    }
    ~ListViewPeer() override {
        // The list view is created with LVS_SHAREIMAGELISTS, so it does not destroy the image list
        // itself.
        if (images_) ImageList_Destroy(images_);
    }

    bool OnNotify(NMHDR* header, LRESULT& result) override {
        switch (header->code) {
            // The list is virtual: the control stores no texts and asks for each cell as it needs
            // it.
            case LVN_GETDISPINFOW: {
                auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
                const int index = info->item.iItem;
                if (index < 0 || index >= list_.ItemCount()) return true;
                ui::TListItem* item = list_.Item(index);
                if (info->item.mask & LVIF_TEXT) {
                    const int sub = info->item.iSubItem;
                    // Column 0 is the caption, column n is SubItems[n - 1]. With a single
                    // sub-item, column 2 falls beyond the end and gets the empty text.
                    const std::string& text = sub == 0 ? item->Caption()
                                              : sub - 1 < static_cast<int>(item->SubItems().size())
                                                  ? item->SubItems()[static_cast<size_t>(sub - 1)]
                                                  : empty_;
                    // The control reads the text after this handler has returned, so it must live
                    // in a member. The next request overwrites it.
                    dispText_ = Wide(text);
                    info->item.pszText = dispText_.data();
                }
                if (info->item.mask & LVIF_IMAGE) info->item.iImage = item->ImageIndex();
                return true;
            }
            case LVN_ITEMCHANGED: {
                auto* change = reinterpret_cast<NMLISTVIEW*>(header);
                // Focus and other state changes come through the same notification. Only a change
                // of the selected bit matters, and not one that Update made itself.
                if (syncing_ || !((change->uNewState ^ change->uOldState) & LVIS_SELECTED)) return true;
                // Asks the control for its first selected row instead of trusting the single
                // change, as one click deselects one row and selects another. -1 means none is
                // selected.
                const int selected = static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                                   LVNI_SELECTED));
                if (selected != list_.ItemIndex()) {
                    syncing_ = true;
                    // The flag is cleared only when Call reports success; otherwise the members
                    // are left alone.
                    if (Call([&] { list_.SetItemIndex(selected); })) syncing_ = false;
                }
                return true;
            }
            case NM_CLICK: Call([&] { list_.Click(); }); return true;
            case NM_DBLCLK: Call([&] { list_.DblClick(); }); return true;
            case NM_CUSTOMDRAW: {
                auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
                if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
                    // Asks for a notification per row. Without this answer the item stage below
                    // would not be reached.
                    result = CDRF_NOTIFYITEMDRAW;
                    return true;
                }
                if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) {
                    result = CDRF_DODEFAULT;
                    return true;
                }
                const int index = static_cast<int>(draw->nmcd.dwItemSpec);
                if (index < 0 || index >= list_.ItemCount()) return true;
                ui::TFont font;
                ui::TColor background = list_.Color();
                // The brush colour is read after ItemDrawFont has run, so whatever that call
                // leaves on the canvas becomes the background of the row.
                if (!Call([&] {
                        font = list_.ItemDrawFont(list_.Item(index));
                        background = list_.Canvas.BrushColor;
                    }))
                    return true;
                draw->clrText = ColorToRGB(font.Color);
                draw->clrTextBk = ColorToRGB(background);
                result = CDRF_DODEFAULT;
                // The control uses a newly selected font only if the answer is CDRF_NEWFONT. An
                // unchanged font saves that step.
                if (!(font == list_.Font())) {
                    SelectObject(draw->nmcd.hdc, FontHandle(font));
                    result = CDRF_NEWFONT;
                }
                return true;
            }
            default: return false;
        }
    }

protected:
    HWND CreateNative(HWND parent) override {
        // LVS_OWNERDATA makes the list virtual, which OnNotify serves through LVN_GETDISPINFOW.
        // LVS_SHAREIMAGELISTS leaves the image list to this peer.
        DWORD style = WS_TABSTOP | LVS_OWNERDATA | LVS_SHAREIMAGELISTS;
        switch (list_.ViewStyle()) {
            case ui::vsReport: style |= LVS_REPORT; break;
            case ui::vsList: style |= LVS_LIST; break;
            case ui::vsSmallIcon: style |= LVS_SMALLICON; break;
            default: style |= LVS_ICON; break;
        }
        if (!list_.MultiSelect()) style |= LVS_SINGLESEL;
        if (!list_.HideSelection()) style |= LVS_SHOWSELALWAYS;
        if (list_.ReadOnly()) style |= 0;
        return Child(parent, WC_LISTVIEWW, "", style, WS_EX_CLIENTEDGE);
    }
    void ApplyAll() override {
        WinPeer::ApplyAll();
        Update("RowSelect");
        Update("SmallImages");
        // Columns leads on to Items and from there to Selected, so the rows and the selection need
        // no calls of their own.
        Update("Columns");
        Update("Color");
    }
    void Update(std::string_view what) override {
        if (what == "Columns") {
            // Deletes the first column again and again until the message fails because there is
            // none left.
            while (SendMessageW(hwnd_, LVM_DELETECOLUMN, 0, 0)) {
            }
            int i = 0;
            for (const ui::TListColumn& column : list_.Columns()) {
                std::wstring text = Wide(column.Caption);
                LVCOLUMNW c{};
                c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
                c.fmt = column.Alignment == ui::taRightJustify ? LVCFMT_RIGHT
                        : column.Alignment == ui::taCenter     ? LVCFMT_CENTER
                                                               : LVCFMT_LEFT;
                c.cx = column.Width;
                c.pszText = text.data();
                c.iSubItem = i;
                SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i++), reinterpret_cast<LPARAM>(&c));
            }
            // The designed widths have just been set, so the auto-size columns must be fitted
            // before the rows are shown.
            SizeAutoColumns();
            Update("Items");
        } else if (what == "Width" || what == "Height") {
            SizeAutoColumns();
        } else if (what == "Items") {
            syncing_ = true;
            // Only the number of rows is told. LVSICF_NOSCROLL keeps the scroll position. The
            // repaint is needed because the contents may differ even when the count is the same.
            SendMessageW(hwnd_, LVM_SETITEMCOUNT, static_cast<WPARAM>(list_.ItemCount()), LVSICF_NOSCROLL);
            InvalidateRect(hwnd_, nullptr, TRUE);
            syncing_ = false;
            Update("Selected");
        } else if (what == "Selected") {
            syncing_ = true;
            LVITEMW state{};
            state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            // Index -1 addresses all rows at once: selection and focus are cleared everywhere, and
            // then one row gets both. syncing_ hides the notifications this causes from OnNotify.
            SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
            if (const int index = list_.ItemIndex(); index >= 0) {
                state.state = LVIS_SELECTED | LVIS_FOCUSED;
                SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
                SendMessageW(hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
            }
            syncing_ = false;
        } else if (what == "RowSelect" || what == "GridLines") {
            DWORD ex = 0;
            if (list_.RowSelect()) ex |= LVS_EX_FULLROWSELECT;
            if (list_.GridLines()) ex |= LVS_EX_GRIDLINES;
            // The mask limits the change to these two bits, so other extended styles stay as they
            // are.
            SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, ex);
        } else if (what == "SmallImages") {
            if (images_) ImageList_Destroy(images_);
            images_ = MakeImageList(list_.SmallImages(), false);
            SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
        } else if (what == "Color") {
            SendMessageW(hwnd_, LVM_SETBKCOLOR, 0, ColorToRGB(list_.Color()));
            SendMessageW(hwnd_, LVM_SETTEXTBKCOLOR, 0, ColorToRGB(list_.Color()));
            SendMessageW(hwnd_, LVM_SETTEXTCOLOR, 0, ColorToRGB(list_.Font().Color));
            InvalidateRect(hwnd_, nullptr, TRUE);
        } else if (what == "Font") {
            // The text colour belongs to the font in the model, while the native list wants it by
            // its own message.
            Update("Color");
        }
    }

private:
    ui::TListView& list_;
    HIMAGELIST images_ = nullptr;
    // The text last handed out for LVN_GETDISPINFOW, kept here because the control holds a pointer
    // into it.
    std::wstring dispText_;
    const std::string empty_;
};

// ---------------------------------------------------------------- tree views

class TreeViewPeer : public WinPeer {
public:
    explicit TreeViewPeer(ui::TTreeView& tree) : WinPeer(tree), tree_(tree) {}
    ~TreeViewPeer() override {
        if (images_) ImageList_Destroy(images_);
        if (stateImages_) ImageList_Destroy(stateImages_);
    }

    bool OnNotify(NMHDR* header, LRESULT& result) override {
        switch (header->code) {
            case TVN_SELCHANGEDW: {
                // Selecting, deleting and inserting items from this side raises the same
                // notification; syncing_ marks those.
                if (syncing_) return true;
                auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
                ui::TTreeNode* node = NodeOf(change->itemNew.hItem);
                syncing_ = true;
                if (Call([&] { tree_.SetSelected(node); })) syncing_ = false;
                return true;
            }
            case TVN_ITEMEXPANDEDW: {
                if (syncing_) return true;
                auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
                ui::TTreeNode* node = NodeOf(change->itemNew.hItem);
                if (!node) return true;
                syncing_ = true;
                // The action is either collapse (1) or expand (2), so testing the expand bit tells
                // them apart. The native branch has already moved; the model follows.
                const bool expand = change->action & TVE_EXPAND;
                if (Call([&] { expand ? node->Expand(false) : node->Collapse(false); })) syncing_ = false;
                return true;
            }
            case NM_DBLCLK: Call([&] { tree_.DblClick(); }); return true;
            case NM_CUSTOMDRAW: {
                auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
                if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
                    result = CDRF_NOTIFYITEMDRAW;
                    return true;
                }
                // Other drawing stages keep the answer result already had.
                if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return true;
                ui::TTreeNode* node = NodeOf(reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec));
                if (!node) return true;
                ui::TFont font;
                ui::TColor background = tree_.Color();
                if (!Call([&] {
                        font = tree_.NodeDrawFont(node);
                        background = tree_.Canvas.BrushColor;
                    }))
                    return true;
                // A selected node keeps the system's highlight colours, so the selection stays
                // visible whatever colour the model gives the node.
                if (!(draw->nmcd.uItemState & CDIS_SELECTED)) {
                    draw->clrText = ColorToRGB(font.Color);
                    draw->clrTextBk = ColorToRGB(background);
                }
                result = CDRF_DODEFAULT;
                if (!(font == tree_.Font())) {
                    SelectObject(draw->nmcd.hdc, FontHandle(font));
                    result = CDRF_NEWFONT;
                }
                return true;
            }
            default: return false;
        }
    }

protected:
    HWND CreateNative(HWND parent) override {
        DWORD style = WS_TABSTOP;
        if (tree_.ShowLines()) style |= TVS_HASLINES;
        if (tree_.ShowButtons()) style |= TVS_HASBUTTONS;
        if (tree_.ShowRoot()) style |= TVS_LINESATROOT;
        if (!tree_.HideSelection()) style |= TVS_SHOWSELALWAYS;
        if (tree_.RowSelect()) style |= TVS_FULLROWSELECT;
        return Child(parent, WC_TREEVIEWW, "", style, WS_EX_CLIENTEDGE);
    }
    void ApplyAll() override {
        WinPeer::ApplyAll();
        // The image lists are in place before the items are built, since Fill sets image and state
        // numbers that refer to them.
        Update("Images");
        Update("StateImages");
        Update("Color");
        Rebuild();
    }
    void Update(std::string_view what) override {
        if (what == "Items" || what == "TopItem") {
            // Refresh updates the existing items in place, which keeps the scroll position. When
            // nodes were added, removed or moved it answers false and the tree is built anew.
            if (!Refresh()) Rebuild();
            if (what == "TopItem" && tree_.TopItem())
                if (HTREEITEM h = HandleOf(tree_.TopItem())) SendMessageW(hwnd_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(h));
        } else if (what == "Selected") {
            ShowSelection();
        } else if (what == "Images") {
            if (images_) ImageList_Destroy(images_);
            images_ = MakeImageList(tree_.Images(), false);
            SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
        } else if (what == "StateImages") {
            if (stateImages_) ImageList_Destroy(stateImages_);
            // Native state image 0 means none: the model's images start at 1.
            stateImages_ = MakeImageList(tree_.StateImages(), true);
            SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(stateImages_));
            // The state number in each item depends on whether there is a state list at all, so
            // the items are gone through again.
            if (!Refresh()) Rebuild();
        } else if (what == "Color" || what == "Font") {
            SendMessageW(hwnd_, TVM_SETBKCOLOR, 0, ColorToRGB(tree_.Color()));
            SendMessageW(hwnd_, TVM_SETTEXTCOLOR, 0, ColorToRGB(tree_.Font().Color));
        }
    }
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // A click on the state icon is taken out of the native handling, so it does not change the
        // selection.
        if (message == WM_LBUTTONDOWN) {
            TVHITTESTINFO hit{};
            hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            SendMessageW(hwnd_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.hItem && (hit.flags & TVHT_ONITEMSTATEICON)) {
                ui::TTreeNode* node = NodeOf(hit.hItem);
                // The native handling would have set the focus, so it is done by hand. mouseFocus_
                // makes the WM_SETFOCUS handler treat it as a focus won by the mouse.
                if (GetFocus() != hwnd_) {
                    mouseFocus_ = true;
                    SetFocus(hwnd_);
                    mouseFocus_ = false;
                }
                if (node) Call([&] { tree_.ClickStateIcon(node); });
                return 0;
            }
        }
        return WinPeer::Proc(message, wParam, lParam);
    }

private:
    // Null for a handle that is not in the map, including the null handle of an empty selection.
    ui::TTreeNode* NodeOf(HTREEITEM h) const {
        const auto it = nodes_.find(h);
        return it == nodes_.end() ? nullptr : it->second;
    }
    // A linear search through the nodes in display order; null when the node has no item in the
    // native tree.
    HTREEITEM HandleOf(const ui::TTreeNode* node) const {
        for (size_t i = 0; i < order_.size(); ++i)
            if (order_[i] == node) return handles_[i];
        return nullptr;
    }
    // The item points into text, so the caller provides the string and must keep it until the
    // message has been sent.
    void Fill(TVITEMW& item, ui::TTreeNode* node, std::wstring& text) {
        text = Wide(node->Text());
        item.mask |= TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
        item.pszText = text.data();
        item.iImage = node->ImageIndex();
        // A node without a selected image of its own keeps its normal image when selected.
        item.iSelectedImage = node->SelectedIndex() >= 0 ? node->SelectedIndex() : node->ImageIndex();
        item.lParam = reinterpret_cast<LPARAM>(node);
        item.stateMask = TVIS_STATEIMAGEMASK | TVIS_BOLD;
        // State images are shifted by one for the blank in front: StateIndex 0 becomes native 1. A
        // negative index, or no state list, leaves the field at 0, which shows nothing.
        item.state = (node->Bold() ? TVIS_BOLD : 0) |
                     (tree_.StateImages() && node->StateIndex() >= 0 ? INDEXTOSTATEIMAGEMASK(node->StateIndex() + 1) : 0);
    }
    // The same nodes as shown: their texts, images, states and expansion are brought up to date.
    bool Refresh() {
        std::vector<ui::TTreeNode*> all = tree_.AllNodes();
        // A different set or order of nodes cannot be mended in place.
        if (all != order_) return false;
        // The flat list alone does not show a move: A followed by B looks the same whether B is
        // A's sibling or its child. So the parent handles from the last build are compared too.
        for (size_t i = 0; i < all.size(); ++i)
            if ((all[i]->Parent() ? HandleOf(all[i]->Parent()) : nullptr) != parents_[i]) return false;
        syncing_ = true;
        for (size_t i = 0; i < all.size(); ++i) {
            TVITEMW item{};
            std::wstring text;
            Fill(item, all[i], text);
            item.hItem = handles_[i];
            item.mask |= TVIF_HANDLE;
            SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        // Goes from the end to the front, so children are set before the parents that precede them
        // in the list.
        for (size_t i = all.size(); i-- > 0;) ShowExpanded(all[i], handles_[i]);
        syncing_ = false;
        ShowSelection();
        return true;
    }
    void Rebuild() {
        syncing_ = true;
        // Deletes every item. This can raise selection changes, which syncing_ keeps away from the
        // model.
        SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        nodes_.clear();
        order_ = tree_.AllNodes();
        handles_.assign(order_.size(), nullptr);
        parents_.assign(order_.size(), nullptr);
        std::map<const ui::TTreeNode*, HTREEITEM> made;
        for (size_t i = 0; i < order_.size(); ++i) {
            ui::TTreeNode* node = order_[i];
            TVINSERTSTRUCTW insert{};
            // Relies on AllNodes listing a parent before its children; the parent's handle must
            // already be in made.
            insert.hParent = node->Parent() ? made[node->Parent()] : TVI_ROOT;
            insert.hInsertAfter = TVI_LAST;
            std::wstring text;
            Fill(insert.item, node, text);
            HTREEITEM h = reinterpret_cast<HTREEITEM>(
                SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
            made[node] = h;
            handles_[i] = h;
            // A root node is noted as null and not as TVI_ROOT, because Refresh compares with null
            // for nodes without a parent.
            parents_[i] = node->Parent() ? made[node->Parent()] : nullptr;
            nodes_[h] = node;
        }
        for (size_t i = order_.size(); i-- > 0;) ShowExpanded(order_[i], handles_[i]);
        syncing_ = false;
        ShowSelection();
    }
    void ShowExpanded(ui::TTreeNode* node, HTREEITEM h) {
        // A node without children has nothing to open, and the native item would not take the
        // expanded state.
        if (node->Count() == 0) return;
        const bool shown = SendMessageW(hwnd_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(h), TVIS_EXPANDED) & TVIS_EXPANDED;
        // The message is sent only when native and model state differ, which spares needless work
        // during Refresh.
        if (shown != node->Expanded())
            SendMessageW(hwnd_, TVM_EXPAND, node->Expanded() ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(h));
    }
    void ShowSelection() {
        // The old value is put back instead of false, because this also runs while OnNotify has
        // the flag set and is still in the middle of its model call.
        const bool was = syncing_;
        syncing_ = true;
        HTREEITEM h = tree_.Selected() ? HandleOf(tree_.Selected()) : nullptr;
        // Selecting the current item again is avoided. A null handle clears the selection.
        if (reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_GETNEXTITEM, TVGN_CARET, 0)) != h)
            SendMessageW(hwnd_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(h));
        syncing_ = was;
    }

    ui::TTreeView& tree_;
    HIMAGELIST images_ = nullptr;
    HIMAGELIST stateImages_ = nullptr;
    // Leads from a native handle back to the model's node, for notifications and hit tests.
    std::map<HTREEITEM, ui::TTreeNode*> nodes_;
    // order_, handles_ and parents_ run in parallel: place i holds a node, its native item and the
    // item of its parent. Rebuild fills them together.
    std::vector<ui::TTreeNode*> order_;
    std::vector<HTREEITEM> handles_;
    std::vector<HTREEITEM> parents_;
};

}  // namespace

// ================================================================ helpers

std::wstring Wide(std::string_view utf8) {
    // The conversion call fails for a length of 0, so an empty string is answered here.
    if (utf8.empty()) return {};
    // The first call only counts, the second fills. The length is given explicitly, so no
    // terminating zero is counted, and the text may be a part of a longer string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    // Counts the bytes first: one UTF-16 unit can need up to three of them, so the size cannot be
    // taken from the input.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Reads a window's text as UTF-8, the form in which the model keeps its strings, so the two can be
// compared directly.
std::string WindowText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    // One place more than the length, since GetWindowTextW counts the terminating zero in the size
    // it is given. The resize afterwards removes it.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    return Utf8(text);
}

// Finds the module by an address inside it, here that of this function, so window classes are
// registered and used under the same module even in a DLL. No reference is added that would have
// to be released.
HINSTANCE Instance() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&Instance), &module);
    return module;
}

// Returns a shared font for name, size, style bits and the application's default charset. Peers
// hand it to their windows and select it for drawing, so a caller must not delete it.
HFONT FontHandle(const ui::TFont& font) {
    static std::map<std::tuple<std::string, int, uint32_t, int>, HFONT> fonts;
    const int charset = Aplikace().DefaultFont.Charset;
    const auto key = std::make_tuple(font.Name, font.Size, font.Style.Bits(), charset);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    LOGFONTW lf{};
    HDC screen = GetDC(nullptr);
    // Points become pixels: size 10 at 96 dpi is 10 * 96 / 72, rounded to 13, and stored as -13,
    // since negative values mean the height of the characters without the internal leading.
    lf.lfHeight = -MulDiv(font.Size, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    lf.lfWeight = font.Style.Contains(ui::fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.Style.Contains(ui::fsItalic);
    lf.lfUnderline = font.Style.Contains(ui::fsUnderline);
    lf.lfStrikeOut = font.Style.Contains(ui::fsStrikeOut);
    lf.lfCharSet = static_cast<BYTE>(charset);
    // Names longer than the field are cut so that at least one zero of the cleared structure
    // remains as terminator.
    const std::wstring face = Wide(font.Name).substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT handle = CreateFontIndirectW(&lf);
    fonts.emplace(key, handle);
    return handle;
}

// Returns one shared brush per colour. It serves FillRect as well as the answers to WM_CTLCOLOR
// messages, and it must outlive both, so callers do not delete it.
HBRUSH BrushHandle(COLORREF color) {
    static std::map<COLORREF, HBRUSH> brushes;
    if (auto it = brushes.find(color); it != brushes.end()) return it->second;
    HBRUSH brush = CreateSolidBrush(color);
    brushes.emplace(color, brush);
    return brush;
}

// ================================================================ WinPeer

WinPeer::WinPeer(ui::TControl& control) : control_(&control) {}

WinPeer::~WinPeer() {
    *alive_ = false;
    Detach();
}

// Lets go of the window from our side. hwnd_ and the property are cleared before the destruction,
// so WindowProc finds no peer for the messages that come with it. Without a window there is
// nothing to do.
void WinPeer::Detach() {
    if (!hwnd_) return;
    HWND hwnd = hwnd_;
    hwnd_ = nullptr;
    RemovePropW(hwnd, kPeerProp);
    // The system class has data of its own to free during destruction, so it must get its
    // procedure back first.
    if (oldProc_) SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc_));
    DestroyWindow(hwnd);
}

// Takes no argument, so it is called from inside a catch block, where the exception is still the
// current one.
void WinPeer::HandleModelException() { Backend().HandleException(); }

// The order matters: the class must be registered before the window is created, hwnd_ set before
// state is sent to it, and the children made last, inside a window that has its bounds.
void WinPeer::Realise(HWND parent) {
    RegisterClasses();
    HWND hwnd = CreateNative(parent);
    if (!hwnd) return;
    hwnd_ = hwnd;
    if (!GetPropW(hwnd, kPeerProp)) {
        // A system class: its own window procedure goes behind ours.
        SetPropW(hwnd, kPeerProp, this);
        oldProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WinPeer::WindowProc)));
    }
    ApplyAll();
    RealiseChildren();
}

// Creates a child window of a system class with the control's bounds. The last argument, the
// creation parameter, stays null, which is how Realise knows that it has to subclass the window.
HWND WinPeer::Child(HWND parent, const wchar_t* className, const std::string& text, DWORD style, DWORD exStyle) {
    std::wstring caption = Wide(text);
    HWND hwnd = CreateWindowExW(exStyle, className, caption.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style,
                                control_->Left(), control_->Top(), control_->Width(), control_->Height(), parent,
                                nullptr, Instance(), nullptr);
    return hwnd;
}

void WinPeer::SetTextOf(HWND hwnd, const std::string& text) {
    std::wstring wide = Wide(text);
    SetWindowTextW(hwnd, wide.c_str());
}

void WinPeer::ApplyAll() {
    ApplyFont();
    ApplyBounds();
    EnableWindow(hwnd_, control_->Enabled());
    // A form is not shown or hidden here. SW_SHOWNA shows a window without activating it.
    if (!dynamic_cast<ui::TCustomForm*>(control_)) ShowWindow(hwnd_, control_->Visible() ? SW_SHOWNA : SW_HIDE);
}

void WinPeer::ApplyFont() { SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(control_->Font())), TRUE); }

void WinPeer::ApplyBounds() {
    int height = control_->Height();
    // A combo box counts its drop-down list in the window height, so 16 pixels a row are added.
    // Height 24 with 10 rows becomes 184.
    if (auto* combo = dynamic_cast<ui::TCustomComboBox*>(control_)) height += 16 * std::max(combo->DropDownCount(), 1);
    MoveWindow(hwnd_, control_->Left(), control_->Top(), control_->Width(), height, TRUE);
}

// Brings the child windows in line with the model's list of controls; called when the peer is
// realised and whenever Controls changes.
void WinPeer::RealiseChildren() {
    auto* container = dynamic_cast<ui::TWinControl*>(control_);
    if (!container) return;
    std::vector<ui::TControl*> now(container->Controls());
    // Children that left this parent lose their windows (they may be dying: no model calls).
    for (ui::TControl* old : std::vector<ui::TControl*>(realised_))
        if (std::find(now.begin(), now.end(), old) == now.end()) {
            // The parent is checked because the control may have moved to another container and
            // got its window there already.
            if (auto* peer = dynamic_cast<WinPeer*>(old->Peer()); peer && peer->hwnd_ && GetParent(peer->hwnd_) == hwnd_)
                UnrealisePeer(*old);
        }
    realised_ = now;
    // A control that has a peer keeps it, so repeated calls create windows for the newcomers
    // alone.
    for (ui::TControl* child : now)
        if (!child->Peer()) RealisePeer(*child, hwnd_);
    LayoutChildren();
}

RECT WinPeer::ChildArea() const {
    RECT r{0, 0, 0, 0};
    if (hwnd_) GetClientRect(hwnd_, &r);
    return r;
}

// Places the children inside ChildArea, which derived peers narrow by borders or tabs. Each
// SetBounds reports back through Changed and would start another layout; syncingLayout_ makes that
// inner call return at once.
void WinPeer::LayoutChildren() {
    auto* container = dynamic_cast<ui::TWinControl*>(control_);
    if (!container || !hwnd_ || syncingLayout_) return;
    syncingLayout_ = true;
    auto alive = AliveToken();
    RECT area = ChildArea();
    const SIZE size{area.right - area.left, area.bottom - area.top};
    const std::vector<ui::TControl*> children(container->Controls());
    try {
        // Anchored children keep their distance to the right and bottom edges.
        if (lastArea_.cx >= 0 && (size.cx != lastArea_.cx || size.cy != lastArea_.cy)) {
            // The change since the last layout is what anchored controls follow. If the height
            // shrinks by 30, a child anchored at the bottom alone moves up 30, and one anchored at
            // top and bottom loses 30 in height.
            const int dx = size.cx - lastArea_.cx, dy = size.cy - lastArea_.cy;
            for (ui::TControl* c : children) {
                if (c->Align() != ui::alNone) continue;
                const ui::TAnchors a = c->Anchors();
                int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
                // The conditional picks the variable to change: the width when the left side is
                // held too, otherwise the left edge.
                if (a.Contains(ui::akRight)) (a.Contains(ui::akLeft) ? w : l) += dx;
                if (a.Contains(ui::akBottom)) (a.Contains(ui::akTop) ? h : t) += dy;
                if (l != c->Left() || t != c->Top() || w != c->Width() || h != c->Height()) c->SetBounds(l, t, w, h);
            }
        }
        // Noted before the aligned children are placed, so the next difference is measured from
        // this size even if a model call below throws.
        lastArea_ = size;
        for (ui::TControl* c : children)
            if (dynamic_cast<ui::TTabSheet*>(c) && dynamic_cast<ui::TPageControl*>(control_))
                c->SetBounds(area.left, area.top, size.cx, size.cy);
        // Earlier kinds take their strip off the area before later ones see it. In 300 x 200, a
        // bottom of height 30 and a right of width 80 leave the client 220 x 170 at (0, 0).
        for (ui::TAlign kind : {ui::alTop, ui::alBottom, ui::alLeft, ui::alRight, ui::alClient}) {
            std::vector<ui::TControl*> aligned;
            for (ui::TControl* c : children)
                if (c->Align() == kind && c->Visible()) aligned.push_back(c);
            // Sorts by the edge that faces the docking side: the smallest Top for alTop, the
            // largest lower edge for alBottom. Equal ones stay in child order.
            std::stable_sort(aligned.begin(), aligned.end(), [kind](ui::TControl* a, ui::TControl* b) {
                switch (kind) {
                    case ui::alTop: return a->Top() < b->Top();
                    case ui::alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
                    case ui::alLeft: return a->Left() < b->Left();
                    case ui::alRight: return a->Left() + a->Width() > b->Left() + b->Width();
                    default: return false;
                }
            });
            for (ui::TControl* c : aligned) {
                const int w = area.right - area.left, h = area.bottom - area.top;
                switch (kind) {
                    case ui::alTop:
                        c->SetBounds(area.left, area.top, w, c->Height());
                        area.top += c->Height();
                        break;
                    case ui::alBottom:
                        c->SetBounds(area.left, area.bottom - c->Height(), w, c->Height());
                        // Uses the height the control has after SetBounds, which the model may
                        // have set differently from what was asked.
                        area.bottom -= c->Height();
                        break;
                    case ui::alLeft:
                        c->SetBounds(area.left, area.top, c->Width(), h);
                        area.left += c->Width();
                        break;
                    case ui::alRight:
                        c->SetBounds(area.right - c->Width(), area.top, c->Width(), h);
                        area.right -= c->Width();
                        break;
                    // Client controls do not use up the area, so several of them lie on top of
                    // each other. Width and height do not go below 0.
                    default: c->SetBounds(area.left, area.top, std::max(w, 0), std::max(h, 0)); break;
                }
            }
        }
    } catch (...) {
        // An exception ends this layout but not the method, so the flag below is still cleared;
        // left set, it would block later layouts.
        HandleModelException();
    }
    if (*alive) syncingLayout_ = false;
}

// The way in for changes of the model. Bounds, visibility, font, colour and children are handled
// for the peers in common, and the name is then passed on to Update for the rest.
void WinPeer::Changed(ui::TComponent&, std::string_view what) {
    if (!hwnd_) return;
    if (what == "Left" || what == "Top" || what == "Width" || what == "Height") {
        ApplyBounds();
        if (ui::TWinControl* parent = control_->Parent())
            if (auto* peer = dynamic_cast<WinPeer*>(parent->Peer()); peer && control_->Align() != ui::alNone)
                peer->LayoutChildren();
    } else if (what == "Visible") {
        if (!dynamic_cast<ui::TCustomForm*>(control_)) ShowWindow(hwnd_, control_->Visible() ? SW_SHOWNA : SW_HIDE);
        // A hidden control gives up its strip to its siblings, so the parent lays out again
        // whether this control is aligned or not.
        if (ui::TWinControl* parent = control_->Parent())
            if (auto* peer = dynamic_cast<WinPeer*>(parent->Peer())) peer->LayoutChildren();
    } else if (what == "Align" || what == "Anchors") {
        if (ui::TWinControl* parent = control_->Parent())
            if (auto* peer = dynamic_cast<WinPeer*>(parent->Peer())) peer->LayoutChildren();
    } else if (what == "Enabled") {
        EnableWindow(hwnd_, control_->Enabled());
    } else if (what == "Font" || what == "ParentFont") {
        ApplyFont();
        InvalidateRect(hwnd_, nullptr, TRUE);
    } else if (what == "Color" || what == "ParentColor") {
        InvalidateRect(hwnd_, nullptr, TRUE);
    } else if (what == "Controls") {
        RealiseChildren();
    }
    // Tested once more because laying out or realising children runs model code, which may have
    // taken the window away.
    if (hwnd_) Update(what);
}

void WinPeer::Update(std::string_view) {}

// By default keys and characters go on to the native window; peers whose model handles them itself
// answer false.
bool WinPeer::PassKey(uint16_t, ui::TShiftState) const { return true; }
bool WinPeer::PassChar(wchar_t) const { return true; }
bool WinPeer::OnCommand(UINT, LRESULT&) { return false; }
bool WinPeer::OnNotify(NMHDR*, LRESULT&) { return false; }

HBRUSH WinPeer::OnCtlColor(HDC dc) {
    // The text background and the brush get the same colour; otherwise the text would stand in a
    // box of another shade.
    const COLORREF background = ColorToRGB(control_->Color());
    SetTextColor(dc, ColorToRGB(control_->Enabled() ? control_->Font().Color : ui::clGray));
    SetBkColor(dc, background);
    return BrushHandle(background);
}

// The parent window receives what its children have to say, so this hands each message to the
// sender's peer. A true answer goes back to Windows with result; false lets Proc treat the message
// in the usual way.
bool WinPeer::Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_COMMAND: {
            HWND from = reinterpret_cast<HWND>(lParam);
            // A null handle means a menu or an accelerator and not a control.
            if (!from || from == hwnd_) return false;
            auto* peer = static_cast<WinPeer*>(GetPropW(from, kPeerProp));
            return peer && peer->OnCommand(HIWORD(wParam), result);
        }
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (!header || header->hwndFrom == hwnd_) return false;
            auto* peer = static_cast<WinPeer*>(GetPropW(header->hwndFrom, kPeerProp));
            return peer && peer->OnNotify(header, result);
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX: {
            WinPeer* peer = Win32Backend::PeerOf(reinterpret_cast<HWND>(lParam));
            if (!peer) return false;
            HBRUSH brush = peer->OnCtlColor(reinterpret_cast<HDC>(wParam));
            if (!brush) return false;
            result = reinterpret_cast<LRESULT>(brush);
            return true;
        }
        default: return false;
    }
}

// The end of the line for a message. oldProc_ is set only for subclassed windows, so its presence
// also tells a system class from one of ours.
LRESULT WinPeer::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return oldProc_ ? CallWindowProcW(oldProc_, hwnd_, message, wParam, lParam)
                    : DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT WinPeer::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // Notifications of children come first, and a handled one does not reach the switch below.
    if (Reflect(message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_SETFOCUS: {
            // The native window must finish taking the focus before the model runs, since the
            // model may move it on at once.
            const LRESULT r = Default(message, wParam, lParam);
            auto* control = dynamic_cast<ui::TWinControl*>(control_);
            ui::TCustomForm* form = control_->ParentForm();
            if (!form) return r;
            // A control that is no TWinControl cannot be the model's focused control, so the focus
            // is given back to the one that is.
            if (!control) {
                if (auto* peer = dynamic_cast<FormPeer*>(form->Peer())) peer->SyncFocus();
                return r;
            }
            // When the model itself moved the focus it already names this control. Stopping here
            // ends the loop between model and window.
            if (form->FocusedControl() == control || control == form) return r;
            auto alive = AliveToken();
            const bool mouse = mouseFocus_;
            Call([&] {
                if (!control->CanFocus()) return;
                if (mouse) {
                    ui::MouseFocusScope scope;
                    form->FocusControl(control);
                } else {
                    form->FocusControl(control);
                }
            });
            if (*alive)
                if (auto* peer = dynamic_cast<FormPeer*>(form->Peer())) peer->SyncFocus();
            return r;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            auto alive = AliveToken();
            // Set around the native handling because the focus changes inside it: the WM_SETFOCUS
            // that arrives meanwhile reads the flag and opens a MouseFocusScope.
            mouseFocus_ = true;
            const LRESULT r = Default(message, wParam, lParam);
            if (*alive) mouseFocus_ = false;
            return r;
        }
        case WM_CONTEXTMENU: {
            ui::TPopupMenu* menu = control_->PopupMenu();
            if (!menu || !menu->AutoPopup()) break;
            // The halves are signed, as monitors to the left of the primary one have negative
            // coordinates.
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // Opened from the keyboard, the message carries no position, so the window's own
            // corner is used.
            if (lParam == -1) {
                RECT r;
                GetWindowRect(hwnd_, &r);
                p = {r.left + 4, r.top + 4};
            }
            Call([&] { menu->Popup(p.x, p.y); });
            return 0;
        }
        case WM_SIZE: {
            auto alive = AliveToken();
            const LRESULT r = Default(message, wParam, lParam);
            // The native control gets its new size first, and ChildArea then measures the result.
            if (*alive) LayoutChildren();
            return r;
        }
        case WM_ERASEBKGND:
            // Classes of ours were registered without a background brush, so the model's colour is
            // filled in here.
            if (!oldProc_) {
                RECT r;
                GetClientRect(hwnd_, &r);
                FillRect(reinterpret_cast<HDC>(wParam), &r, BrushHandle(ColorToRGB(control_->Color())));
                return 1;
            }
            break;
        default: break;
    }
    return Default(message, wParam, lParam);
}

LRESULT CALLBACK WinPeer::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* peer = static_cast<WinPeer*>(GetPropW(hwnd, kPeerProp));
    // Binds a window of our own classes on its first creation message. The property is then
    // present before Realise looks for it, and hwnd_ is usable during creation.
    if (!peer && message == WM_NCCREATE) {
        peer = static_cast<WinPeer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (peer) {
            SetPropW(hwnd, kPeerProp, peer);
            peer->hwnd_ = hwnd;
        }
    }
    if (!peer) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Default needs hwnd_, so the handle is cleared after it. This path is for windows
        // destroyed from outside; Detach would have removed the property already.
        const LRESULT r = peer->Default(message, wParam, lParam);
        RemovePropW(hwnd, kPeerProp);
        peer->hwnd_ = nullptr;
        return r;
    }
    // Nothing thrown may cross the system's frames.
    try {
        return peer->Proc(message, wParam, lParam);
    } catch (...) {
        HandleModelException();
        return 0;
    }
}

// ================================================================ creating peers

void RealisePeer(ui::TControl& control, HWND parent) {
    // The first type that fits wins, so a class derived from another in this chain must stand
    // before it. What fits none gets a PanelPeer, so there is a peer in every case.
    std::unique_ptr<WinPeer> peer;
    if (auto* form = dynamic_cast<ui::TCustomForm*>(&control)) peer = std::make_unique<FormPeer>(*form);
    else if (auto* edit = dynamic_cast<ui::TCustomEdit*>(&control)) peer = std::make_unique<EditPeer>(*edit);
    else if (auto* label = dynamic_cast<ui::TLabel*>(&control)) peer = std::make_unique<LabelPeer>(*label);
    else if (auto* box = dynamic_cast<ui::TCheckBox*>(&control)) peer = std::make_unique<CheckBoxPeer>(*box);
    else if (auto* button = dynamic_cast<ui::TButton*>(&control)) peer = std::make_unique<ButtonPeer>(*button);
    else if (auto* sheet = dynamic_cast<ui::TTabSheet*>(&control)) peer = std::make_unique<SheetPeer>(*sheet);
    else if (auto* pages = dynamic_cast<ui::TPageControl*>(&control)) peer = std::make_unique<PageControlPeer>(*pages);
    else if (auto* bar = dynamic_cast<ui::TProgressBar*>(&control)) peer = std::make_unique<ProgressPeer>(*bar);
    else if (auto* combo = dynamic_cast<ui::TCustomComboBox*>(&control)) peer = std::make_unique<ComboBoxPeer>(*combo);
    else if (auto* list = dynamic_cast<ui::TListView*>(&control)) peer = std::make_unique<ListViewPeer>(*list);
    else if (auto* tree = dynamic_cast<ui::TTreeView*>(&control)) peer = std::make_unique<TreeViewPeer>(*tree);
    else if (auto* speed = dynamic_cast<ui::TSpeedButton*>(&control)) peer = std::make_unique<FlatButtonPeer>(control, speed->Caption());
    else if (auto* tool = dynamic_cast<ui::TToolButton*>(&control)) peer = std::make_unique<FlatButtonPeer>(control, tool->Caption());
    else peer = std::make_unique<PanelPeer>(control);
    // Ownership passes to the control before the window is made, and the raw pointer is kept to go
    // on with. Code that runs during Realise can thus reach the peer through the control.
    WinPeer* raw = peer.get();
    control.SetPeer(std::move(peer));
    raw->Realise(parent);
}

// Works from the leaves upwards: a child's peer lets go of its window while that still exists,
// before the parent's window is destroyed with everything in it.
void UnrealisePeer(ui::TControl& control) {
    if (auto* container = dynamic_cast<ui::TWinControl*>(&control))
        for (ui::TControl* child : container->Controls()) UnrealisePeer(*child);
    if (control.Peer()) control.SetPeer(nullptr);
}

// ================================================================ forms

FormPeer::~FormPeer() { destroyingOurselves_ = true; }

// Turns border style and icons into window styles, with the extended ones in exStyle. Creation and
// later changes both use it, so they cannot drift apart.
DWORD FormPeer::StyleOf(const ui::TCustomForm& form, DWORD& exStyle) {
    const ui::TBorderIcons icons = form.BorderIcons();
    DWORD style = WS_CLIPCHILDREN;
    exStyle = WS_EX_CONTROLPARENT;
    switch (form.BorderStyle()) {
        case ui::bsNone: style |= WS_POPUP; break;
        case ui::bsDialog:
            style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
            exStyle |= WS_EX_DLGMODALFRAME;
            break;
        case ui::bsToolWindow:
            style |= WS_CAPTION;
            exStyle |= WS_EX_TOOLWINDOW;
            break;
        case ui::bsSizeToolWin:
            style |= WS_CAPTION | WS_THICKFRAME;
            exStyle |= WS_EX_TOOLWINDOW;
            break;
        case ui::bsSingle: style |= WS_CAPTION | WS_BORDER; break;
        default: style |= WS_CAPTION | WS_THICKFRAME; break;
    }
    // Windows shows the caption buttons only together with a system menu, so without biSystemMenu
    // the other icons are not looked at. Dialogs and tool windows get the close button at most.
    if (form.BorderStyle() != ui::bsNone && icons.Contains(ui::biSystemMenu)) {
        style |= WS_SYSMENU;
        if (form.BorderStyle() != ui::bsDialog && form.BorderStyle() != ui::bsToolWindow &&
            form.BorderStyle() != ui::bsSizeToolWin) {
            if (icons.Contains(ui::biMinimize)) style |= WS_MINIMIZEBOX;
            if (icons.Contains(ui::biMaximize)) style |= WS_MAXIMIZEBOX;
        }
    }
    return style;
}

HWND FormPeer::CreateNative(HWND owner) {
    DWORD exStyle = 0;
    const DWORD style = StyleOf(form_, exStyle);
    std::wstring caption = Wide(form_.Caption());
    // Without WS_CHILD the given window becomes the owner and not the parent, so the form stays
    // above it. Passing this lets WindowProc bind the peer during creation.
    HWND hwnd = CreateWindowExW(exStyle, kFormClass, caption.c_str(), style, form_.Left(), form_.Top(), form_.Width(),
                                form_.Height(), owner, nullptr, Instance(), this);
    if (hwnd && Aplikace().Icon) {
        SendMessageW(hwnd, WM_SETICON, ICON_BIG, static_cast<LPARAM>(Aplikace().Icon));
        SendMessageW(hwnd, WM_SETICON, ICON_SMALL, static_cast<LPARAM>(Aplikace().Icon));
    }
    return hwnd;
}

// The base version is not called: Place sets the bounds, as the position may have to be worked out
// first.
void FormPeer::ApplyAll() {
    ApplyFont();
    Place();
    EnableWindow(hwnd_, form_.Enabled());
}

void FormPeer::Place() {
    int left = form_.Left(), top = form_.Top();
    const int w = form_.Width(), h = form_.Height();
    // The whole screen serves as a fallback in case the work area, which leaves out the taskbar,
    // cannot be read.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    switch (form_.Position()) {
        case ui::poScreenCenter:
        case ui::poDesktopCenter:
        case ui::poMainFormCenter:
        case ui::poOwnerFormCenter: {
            RECT around = area;
            HWND owner = GetWindow(hwnd_, GW_OWNER);
            // Centring on the owner makes sense only if it can be seen; otherwise the form is
            // centred in the work area.
            if ((form_.Position() == ui::poMainFormCenter || form_.Position() == ui::poOwnerFormCenter) && owner &&
                IsWindowVisible(owner))
                GetWindowRect(owner, &around);
            left = around.left + (around.right - around.left - w) / 2;
            top = around.top + (around.bottom - around.top - h) / 2;
            // Limits the far side first and the near side last, so a form too large for the screen
            // starts at the near edge. With 1920 pixels and a width of 2000, left goes from -40 to
            // -80 and then to 0.
            left = std::max<int>(area.left, std::min<int>(left, area.right - w));
            top = std::max<int>(area.top, std::min<int>(top, area.bottom - h));
            break;
        }
        case ui::poDefault:
        case ui::poDefaultPosOnly:
            left = area.left + 40;
            top = area.top + 40;
            break;
        default: break;
    }
    // SetWindowPos sends WM_MOVE and WM_SIZE at once, and Proc would write them to the model. The
    // flag holds that back, and the final position is written below.
    syncing_ = true;
    SetWindowPos(hwnd_, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    Call([&] {
        form_.Left = left;
        form_.Top = top;
    });
    syncing_ = false;
}

RECT FormPeer::ChildArea() const {
    RECT r{0, 0, 0, 0};
    if (hwnd_) GetClientRect(hwnd_, &r);
    return r;
}

// Moves the native focus to where the model has it. Proc calls it on activation and focus
// messages, and Update when ActiveControl changes.
void FormPeer::SyncFocus() {
    if (!hwnd_ || !IsWindowVisible(hwnd_) || !form_.Showing()) return;
    ui::TWinControl* target = form_.FocusedControl();
    // Without a focused control, or when that control has no window yet, the form's own window
    // takes the focus.
    HWND want = target ? Win32Backend::WindowOf(*target) : hwnd_;
    if (!want) want = hwnd_;
    // The focus is not taken while another window is active. Nothing happens when it is already
    // right, which ends the chain of focus messages.
    if (GetFocus() != want && GetActiveWindow() == hwnd_) ::SetFocus(want);
}

void FormPeer::Update(std::string_view what) {
    if (what == "Caption") {
        SetTextOf(hwnd_, form_.Caption());
    } else if (what == "ActiveControl") {
        SyncFocus();
    } else if (what == "WindowState") {
        // ShowWindow would make a hidden form appear, so the state is applied to a visible one
        // alone.
        if (IsWindowVisible(hwnd_))
            ShowWindow(hwnd_, form_.WindowState() == ui::wsMinimized   ? SW_MINIMIZE
                              : form_.WindowState() == ui::wsMaximized ? SW_MAXIMIZE
                                                                       : SW_RESTORE);
    } else if (what == "BorderStyle" || what == "BorderIcons") {
        DWORD exStyle = 0;
        const DWORD style = StyleOf(form_, exStyle);
        // The whole style is replaced, so the visible bit must be carried over or the system would
        // take the window for hidden.
        SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(style | (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE)));
        SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));
        // Moves and resizes nothing. SWP_FRAMECHANGED makes the system work out the frame anew,
        // which a changed style does not do by itself.
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

LRESULT FormPeer::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Default handling would destroy the window. The message goes to the model's form instead,
        // which decides what closing means.
        case WM_CLOSE: {
            Call([&] {
                ui::TMessage m;
                m.Msg = WM_CLOSE;
                form_.Dispatch(m);
            });
            return 0;
        }
        case WM_SYSCOMMAND: {
            // The system uses the low four bits for itself: 0xF012 is SC_MOVE, 0xF010, with such a
            // bit set. They must go before the comparison.
            const UINT command = static_cast<UINT>(wParam & 0xFFF0);
            // Moving, sizing and the rest stay with the system.
            if (command != SC_CLOSE && command != SC_MINIMIZE && command != SC_MAXIMIZE && command != SC_RESTORE) break;
            Call([&] {
                ui::TMessage m;
                m.Msg = WM_SYSCOMMAND;
                m.WParam = wParam;
                m.LParam = lParam;
                form_.Dispatch(m);
            });
            return 0;
        }
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            const ui::TSizeConstraints& c = form_.Constraints();
            // A constraint of 0 or less means no limit, and the value supplied by the system is
            // kept.
            if (c.MinWidth > 0) info->ptMinTrackSize.x = c.MinWidth;
            if (c.MinHeight > 0) info->ptMinTrackSize.y = c.MinHeight;
            // The maximised size is limited as well, or maximising would go past the constraint.
            if (c.MaxWidth > 0) info->ptMaxTrackSize.x = info->ptMaxSize.x = c.MaxWidth;
            if (c.MaxHeight > 0) info->ptMaxTrackSize.y = info->ptMaxSize.y = c.MaxHeight;
            return 0;
        }
        case WM_SIZE:
        case WM_MOVE: {
            // A minimised window reports a place and size that mean nothing to the model, so they
            // are not stored. syncing_ shuts out moves that Place makes itself.
            if (!syncing_ && wParam != SIZE_MINIMIZED && !IsIconic(hwnd_)) {
                RECT r;
                GetWindowRect(hwnd_, &r);
                syncing_ = true;
                auto alive = AliveToken();
                Call([&] {
                    if (message == WM_MOVE) {
                        form_.Left = r.left;
                        form_.Top = r.top;
                    } else {
                        form_.Width = r.right - r.left;
                        form_.Height = r.bottom - r.top;
                    }
                });
                // A handler in the model may have destroyed the form. The flag is a member, so it
                // is not touched then.
                if (!*alive) return 0;
                syncing_ = false;
            }
            // Runs even when the model was not updated, because the children must fit the client
            // area however the size came about.
            if (message == WM_SIZE) LayoutChildren();
            return 0;
        }
        case WM_ACTIVATE:
            // Returning here skips the default handling, which would put the focus on the form
            // window instead of on the model's focused control.
            if (LOWORD(wParam) != WA_INACTIVE) {
                SyncFocus();
                return 0;
            }
            break;
        case WM_SETFOCUS: SyncFocus(); return 0;
        case WM_DESTROY:
            // Reached when the window is destroyed from outside while the peer still lives. The
            // backend is told, so that it learns of the loss of the form's window.
            if (!destroyingOurselves_) Backend().WindowLost(form_);
            break;
        default: break;
    }
    return WinPeer::Proc(message, wParam, lParam);
}

}  // namespace plg::win32ui
