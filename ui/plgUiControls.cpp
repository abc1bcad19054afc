/*
 * Gives the standard controls their behaviour, built on property notifications: assigning a
 * property leads to the control's PropertyChanged, which calls its base class first and then
 * brings dependent state into line, such as the caret, a paired property, the visible sheet or an
 * item's text. SetQuietly stores a value without that reaction; constructors use it for defaults,
 * and a few methods use it so that they don't undo their own work. Typed input enters through
 * DefaultChar and DefaultKeyDown, while accelerators and dialog keys enter through DialogChar and
 * DialogKey, which return true once the key is used up. State that isn't a property, such as the
 * selection or the item list, is announced with NotifyPeer.
 */
#include "ui/plgUiControls.h"

#include "base/plgText.h"

namespace plg::ui {

// ---- TLabel ----

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    Width.SetQuietly(65);
    Height.SetQuietly(13);
}

// A matching accelerator counts as handled even when the target can't take the focus at the
// moment.
bool TLabel::DialogChar(char32_t ch) {
    TWinControl* target = FocusControl();
    if (!target || !Enabled() || !ShowAccelChar() || !IsAccel(ch, Caption())) return false;
    if (target->CanFocus()) target->SetFocus();
    return true;
}

// ---- TCustomEdit ----

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    TabStop.SetQuietly(true);
    ParentColor.SetQuietly(false);
    Color.SetQuietly(clWindow);
    Width.SetQuietly(121);
    Height.SetQuietly(21);
}

// Moving the start drops the selection, so to select a range call this first and SetSelLength
// second. Positions count characters, not UTF-8 bytes.
void TCustomEdit::SetSelStart(int start) {
    selStart_ = std::clamp(start, 0, static_cast<int>(CharLength(Text())));
    selLength_ = 0;
    NotifyPeer("Selection");
}

void TCustomEdit::SetSelLength(int length) {
    // The upper limit is what remains after the start: with 10 characters and the start at 7, a
    // length of 5 becomes 3.
    selLength_ = std::clamp(length, 0, static_cast<int>(CharLength(Text())) - selStart_);
    NotifyPeer("Selection");
}

void TCustomEdit::SelectAll() {
    selStart_ = 0;
    selLength_ = static_cast<int>(CharLength(Text()));
    NotifyPeer("Selection");
}

std::string TCustomEdit::SelText() const { return CharMid(Text(), static_cast<size_t>(selStart_), static_cast<size_t>(selLength_)); }

void TCustomEdit::SetSelText(const std::string& text) { ReplaceSelection(Utf8ToUtf32(text)); }

void TCustomEdit::SetTextKeepCaret(const std::string& text, int caret) {
    // While this is set, the Text branch of PropertyChanged leaves the selection and Modified
    // alone. The caret is stored before the assignment so that OnChange handlers already see the
    // new position.
    keepCaret_ = true;
    selStart_ = caret;
    selLength_ = 0;
    Text = text;
    keepCaret_ = false;
    NotifyPeer("Selection");
}

// Common path for typing, deleting and SetSelText. With "abcd", start 1 and length 2, inserting
// "X" gives "aXd" and puts the caret at 2. An empty insertion is a plain delete.
void TCustomEdit::ReplaceSelection(const std::u32string& inserted) {
    std::u32string text = Utf8ToUtf32(Text());
    // Both values are cut to the current text, because u32string::replace throws when the start
    // lies past the end.
    const size_t start = std::min(static_cast<size_t>(selStart_), text.size());
    const size_t length = std::min(static_cast<size_t>(selLength_), text.size() - start);
    text.replace(start, length, inserted);
    // Set before the text changes, so that an OnChange handler reads it as true. UserModified
    // follows only after text and caret are in place.
    Modified = true;
    SetTextKeepCaret(Utf32ToUtf8(text), static_cast<int>(start + inserted.size()));
    UserModified();
}

bool TCustomEdit::AcceptsChar(char32_t) const { return true; }
bool TCustomEdit::CanEditText() { return true; }

void TCustomEdit::DefaultChar(char32_t ch) {
    if (ch == U'\b') {
        if (ReadOnly() || !CanEditText()) {
            backend().Beep();
            return;
        }
        // Without a selection, Backspace selects the character before the caret and lets
        // ReplaceSelection remove it. At position 0 there is nothing to remove, and it returns
        // without a beep.
        if (selLength_ == 0) {
            if (selStart_ == 0) return;
            --selStart_;
            selLength_ = 1;
        }
        ReplaceSelection(U"");
        return;
    }
    // Other control characters (Enter, Ctrl+letters) insert nothing.
    if (ch < 32) return;
    if (ReadOnly() || !AcceptsChar(ch) || !CanEditText()) {
        backend().Beep();
        return;
    }
    const int length = static_cast<int>(CharLength(Text()));
    // The selected characters are about to go, so they don't count. With MaxLength 5 and 5
    // characters, 2 of them selected, the result is 5 - 2 + 1 = 4 and the key is accepted; with
    // none selected it is 6 and is refused. A MaxLength of 0 means no limit.
    if (MaxLength() > 0 && length - selLength_ + 1 > MaxLength()) {
        backend().Beep();
        return;
    }
    ReplaceSelection(std::u32string(1, ch));
}

void TCustomEdit::DefaultKeyDown(uint16_t key, TShiftState) {
    const int length = static_cast<int>(CharLength(Text()));
    switch (key) {
        case vkDelete:
            if (ReadOnly() || !CanEditText()) return;
            // Mirrors Backspace: the character after the caret becomes the selection, and at the
            // end of the text nothing happens.
            if (selLength_ == 0) {
                if (selStart_ >= length) return;
                selLength_ = 1;
            }
            ReplaceSelection(U"");
            return;
        // The arrow cases can pass -1 or a position past the end, since SetSelStart clamps them.
        case vkLeft: SetSelStart(selStart_ - 1); return;
        case vkRight: SetSelStart(selStart_ + selLength_ + 1); return;
        case vkHome: SetSelStart(0); return;
        case vkEnd: SetSelStart(length); return;
        default: return;
    }
}

// A mouse click puts the caret at the end, while other ways of entering select the whole text if
// AutoSelect is on.
void TCustomEdit::DoEnter() {
    if (MouseFocusing())
        SetSelStart(static_cast<int>(CharLength(Text())));
    else if (AutoSelect())
        SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

void TCustomEdit::PropertyChanged(PropertyBase& property) {
    TWinControl::PropertyChanged(property);
    // The division rounds up for positive sizes: size 8 gives (32 + 2) / 3 = 11, plus 10 makes 21,
    // the height set by the constructor.
    if ((&property == &AutoSize || &property == &Font) && AutoSize()) {
        // One line of the font with the edit's border.
        Height = (Font().Size * 4 + 2) / 3 + 10;
    } else if (&property == &Text) {
        // Text assigned directly counts as fresh content: the caret goes to the start and Modified
        // is cleared. Edits made through SetTextKeepCaret skip this. Change runs in both cases.
        if (!keepCaret_) {
            selStart_ = 0;
            selLength_ = 0;
            Modified = false;
        }
        Change();
    }
}

// ---- TCustomMemo ----

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) {
    // Switched off because the inherited auto-size would shrink the memo to the height of one line
    // when the font changes.
    AutoSize.SetQuietly(false);
    Width.SetQuietly(185);
    Height.SetQuietly(89);
}

std::vector<std::string> TCustomMemo::Lines() const { return SplitLines(Text()); }

void TCustomMemo::SetLines(const std::vector<std::string>& lines) { Text = Join(lines, "\r\n"); }

// Counts from the start of the text up to the caret. A '\r' takes no column and a '\n' starts the
// next line: in "ab\r\ncd" with the caret at 5, the result is X 1, Y 1.
TPoint TCustomMemo::CaretPos() const {
    std::u32string text = Utf8ToUtf32(Text());
    TPoint p;
    const size_t caret = std::min(static_cast<size_t>(selStart_), text.size());
    for (size_t i = 0; i < caret; ++i) {
        if (text[i] == U'\n') {
            ++p.Y;
            p.X = 0;
        } else if (text[i] != U'\r') {
            ++p.X;
        }
    }
    return p;
}

bool TCustomMemo::WantsKey(uint16_t key, TShiftState) const {
    if (key == vkTab) return WantTabs();
    // Enter and Escape both follow WantReturns.
    if (key == vkReturn || key == vkEscape) return WantReturns();
    return false;
}

void TCustomMemo::DefaultChar(char32_t ch) {
    const bool lineBreak = ch == U'\r' && WantReturns();
    const bool tab = ch == U'\t' && WantTabs();
    // An unwanted Enter or Tab goes to the base class too, which ignores control characters other
    // than Backspace.
    if (!lineBreak && !tab) {
        TCustomEdit::DefaultChar(ch);
        return;
    }
    if (ReadOnly() || !CanEditText()) {
        backend().Beep();
        return;
    }
    // A line break is stored as two characters, so the caret moves on by 2.
    ReplaceSelection(lineBreak ? U"\r\n" : U"\t");
}

// Calls TWinControl directly and so passes over the edit's AutoSelect: entering by keyboard keeps
// the caret and selection as they were.
void TCustomMemo::DoEnter() {
    if (MouseFocusing()) SetSelStart(static_cast<int>(CharLength(Text())));
    TWinControl::DoEnter();
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
    TabStop.SetQuietly(true);
    Width.SetQuietly(97);
    Height.SetQuietly(17);
}

void TCheckBox::Toggle() { Checked = !Checked(); }

void TCheckBox::DefaultChar(char32_t ch) {
    if (ch == U' ') Toggle();
}

bool TCheckBox::DialogChar(char32_t ch) {
    if (!IsAccel(ch, Caption()) || !CanFocus()) return false;
    SetFocus();
    // SetFocus may not have succeeded, so the mark changes only if the focus really arrived here.
    if (Focused()) Toggle();
    return true;
}

void TCheckBox::PropertyChanged(PropertyBase& property) {
    TWinControl::PropertyChanged(property);
    // Checked and State mirror each other, and writing one from the other's notification would
    // come back here. The flag stops that nested call, so one change runs Click once.
    if (syncing_) return;
    if (&property == &Checked) {
        syncing_ = true;
        State = Checked() ? cbChecked : cbUnchecked;
        syncing_ = false;
        Click();
    } else if (&property == &State) {
        syncing_ = true;
        // A grayed state reads as not checked.
        Checked = State() == cbChecked;
        syncing_ = false;
        Click();
    }
}

// ---- buttons ----

TButton::TButton(TComponent* owner) : TWinControl(owner) {
    TabStop.SetQuietly(true);
    Width.SetQuietly(75);
    Height.SetQuietly(25);
}

void TButton::Click() {
    // The form gets the result before the click handler runs, so the handler can still replace it,
    // for example with mrNone to keep a dialog open.
    if (TCustomForm* form = ParentForm()) form->ModalResult = ModalResult();
    TWinControl::Click();
}

bool TButton::DialogKey(uint16_t key, TShiftState shift) {
    if (shift != 0 || !CanFocus()) return false;
    if (key == vkReturn) {
        TCustomForm* form = ParentForm();
        TWinControl* focused = form ? form->FocusedControl() : nullptr;
        // If the focus is on a button, only that button answers Enter, even when another one is
        // the default. With the focus elsewhere, or nowhere, the default button answers.
        const bool active = dynamic_cast<TButton*>(focused) ? focused == this : Default();
        if (!active) return false;
        Click();
        return true;
    }
    if (key == vkEscape && Cancel()) {
        Click();
        return true;
    }
    return false;
}

bool TButton::DialogChar(char32_t ch) {
    if (!IsAccel(ch, Caption()) || !CanFocus()) return false;
    Click();
    return true;
}

void TButton::DefaultChar(char32_t ch) {
    if (ch == U' ') Click();
}

void TBitBtn::PropertyChanged(PropertyBase& property) {
    TButton::PropertyChanged(property);
    // The presets are written only when Kind changes, so values assigned afterwards stay until the
    // next change. Kinds without a case leave the properties as they are.
    if (&property != &Kind) return;
    switch (Kind()) {
        case bkOK: ModalResult = mrOk; Default = true; break;
        case bkCancel: ModalResult = mrCancel; Cancel = true; break;
        case bkYes: ModalResult = mrYes; Default = true; break;
        case bkNo: ModalResult = mrNo; Cancel = true; break;
        case bkAbort: ModalResult = mrAbort; break;
        case bkRetry: ModalResult = mrRetry; break;
        case bkIgnore: ModalResult = mrIgnore; break;
        default: break;
    }
}

// ---- TPanel ----

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
    ParentColor.SetQuietly(false);
    Width.SetQuietly(185);
    Height.SetQuietly(41);
}

// ---- page controls ----

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    ParentColor.SetQuietly(false);
    // Sheets start hidden; UpdateSheets shows the one that becomes active.
    Visible.SetQuietly(false);
}

TTabSheet::~TTabSheet() {
    SetDestroying();
    if (pageControl_) {
        auto& pages = pageControl_->pages_;
        pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
        // Cleared quietly, so UpdateSheets doesn't run while the sheet is being destroyed. shown_
        // must be cleared as well, because it is handed to UpdateSheets later as the previous
        // sheet and would dangle.
        if (pageControl_->ActivePage() == this) pageControl_->ActivePage.SetQuietly(nullptr);
        if (pageControl_->shown_ == this) pageControl_->shown_ = nullptr;
        pageControl_ = nullptr;
    }
}

void TTabSheet::SetPageControl(TPageControl* pageControl) {
    if (pageControl_ == pageControl) return;
    if (pageControl_) {
        TPageControl* old = pageControl_;
        auto& pages = old->pages_;
        pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
        // The link is cut before the old control loses its active page, so its UpdateSheets runs
        // with this sheet already gone from both sides.
        pageControl_ = nullptr;
        if (old->ActivePage() == this) old->ActivePage = nullptr;
    }
    pageControl_ = pageControl;
    SetParent(pageControl);
    if (!pageControl_) return;
    pageControl_->pages_.push_back(this);
    // pageControl_ must be set by now, since UpdateSheets rejects a sheet that belongs elsewhere.
    // The first sheet added becomes active and later ones stay hidden.
    if (!pageControl_->ActivePage()) pageControl_->ActivePage = this;
    else Visible = false;
    pageControl_->NotifyPeer("Pages");
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
    TabStop.SetQuietly(true);
    Width.SetQuietly(289);
    Height.SetQuietly(193);
}

TPageControl::~TPageControl() {
    SetDestroying();
    // Sheets that outlive this destructor body find a null link, so their own destructors don't
    // reach into the page list.
    for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
    pages_.clear();
    shown_ = nullptr;
}

int TPageControl::ActivePageIndex() const {
    TTabSheet* active = ActivePage();
    if (!active) return -1;
    return static_cast<int>(std::find(pages_.begin(), pages_.end(), active) - pages_.begin());
}

void TPageControl::SetActivePageIndex(int index) {
    // An index outside the list leaves no page active.
    ActivePage = (index >= 0 && index < PageCount()) ? pages_[static_cast<size_t>(index)] : nullptr;
}

bool TPageControl::SelectTab(TTabSheet* page) {
    if (!page || page->pageControl_ != this || !page->TabVisible()) return false;
    // Choosing the tab that is already active succeeds without running either event.
    if (page == ActivePage()) return true;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return false;
    ActivePage = page;
    if (OnChange) OnChange(this);
    return true;
}

bool TPageControl::DialogChar(char32_t ch) {
    for (TTabSheet* page : pages_)
        if (page->TabVisible() && IsAccel(ch, page->Caption())) {
            // The key is used up even if OnChanging refuses the switch. The first visible tab that
            // matches wins.
            SelectTab(page);
            return true;
        }
    return TWinControl::DialogChar(ch);
}

// Runs after ActivePage has its new value, which is why the sheet shown until now has to come in
// as an argument.
void TPageControl::UpdateSheets(TTabSheet* previous) {
    TTabSheet* active = ActivePage();
    if (active && active->pageControl_ != this) {
        // A sheet of another page control is refused by putting the old value back quietly; an
        // ordinary assignment would call this method again.
        ActivePage.SetQuietly(previous);
        return;
    }
    TCustomForm* form = ParentForm();
    // Has to be asked before the sheets are hidden, as hiding may move the focus. If the focus was
    // inside the old sheet, the page control itself takes it below.
    const bool focusInside = previous && form && previous->ContainsControl(form->FocusedControl());
    shown_ = active;
    if (active) active->Visible = true;
    for (TTabSheet* page : pages_)
        if (page != active) page->Visible = false;
    if (focusInside && CanFocus()) SetFocus();
}

void TPageControl::PropertyChanged(PropertyBase& property) {
    TWinControl::PropertyChanged(property);
    if (&property == &ActivePage) UpdateSheets(shown_);
}

// ---- TProgressBar ----

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
    Width.SetQuietly(150);
    Height.SetQuietly(17);
}

void TProgressBar::StepIt() {
    int next = Position() + Step();
    // Wraps around and carries the excess over: in 0..100, 95 plus a step of 10 is 105 and becomes
    // 5. StepBy doesn't wrap and would stop at 100.
    if (next > Max()) next = Min() + (next - Max());
    Position = next;
}

void TProgressBar::StepBy(int delta) { Position = Position() + delta; }

void TProgressBar::PropertyChanged(PropertyBase& property) {
    TWinControl::PropertyChanged(property);
    if (&property == &Position || &property == &Min || &property == &Max) {
        // std::clamp is undefined when the limits are reversed, which can happen while they are
        // set one by one: Min 200 with Max still 100. Once Max becomes 300, Position moves up to
        // 200.
        if (Max() < Min()) return;
        Position = std::clamp(Position(), Min(), Max());
    }
}

// ---- combo boxes ----

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) {
    TabStop.SetQuietly(true);
    ParentColor.SetQuietly(false);
    Color.SetQuietly(clWindow);
    Width.SetQuietly(145);
    Height.SetQuietly(21);
}

int TCustomComboBox::AddItem(const std::string& text, intptr_t object) {
    items_.push_back({text, object});
    int index = ItemCount() - 1;
    if (Sorted()) {
        SortItems();
        // Sorting may have moved the new entry, so its index is looked up again.
        index = IndexOf(text);
    }
    NotifyPeer("Items");
    return index;
}

void TCustomComboBox::ClearItems() {
    items_.clear();
    // Leaving a selected item this way also empties Text, through PropertyChanged.
    ItemIndex = -1;
    NotifyPeer("Items");
}

void TCustomComboBox::SetItems(std::vector<TComboItem> items) {
    items_ = std::move(items);
    if (Sorted()) SortItems();
    if (ItemIndex() >= ItemCount()) ItemIndex = -1;
    NotifyPeer("Items");
}

int TCustomComboBox::IndexOf(const std::string& text) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (SameText(items_[i].Text, text)) return static_cast<int>(i);
    return -1;
}

void TCustomComboBox::SortItems() {
    // The stable sort keeps entries with equal texts in their existing order.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TComboItem& a, const TComboItem& b) { return CompareText(a.Text, b.Text) < 0; });
}

// Text already holds the item's text when the handlers run. Both events run even if the same item
// is chosen again.
void TCustomComboBox::SelectByUser(int index) {
    ItemIndex = index;
    if (OnChange) OnChange(this);
    if (OnSelect) OnSelect(this);
}

void TCustomComboBox::DefaultChar(char32_t ch) {
    // A drop-down list has no free text, so a character selects the first item that begins with
    // it, ignoring case. Without a match nothing changes.
    if (Style() == csDropDownList) {
        for (int i = 0; i < ItemCount(); ++i) {
            std::u32string t = Utf8ToUtf32(items_[static_cast<size_t>(i)].Text);
            if (!t.empty() && CharUpper(t[0]) == CharUpper(ch)) {
                SelectByUser(i);
                return;
            }
        }
        return;
    }
    std::u32string text = Utf8ToUtf32(Text());
    if (ch == U'\b') {
        if (text.empty()) return;
        text.pop_back();
    } else if (ch >= 32) {
        text.push_back(ch);
    } else {
        return;
    }
    Text = Utf32ToUtf8(text);
    // Set quietly to keep what was typed: with an item "Alpha", typing "alpha" selects it but
    // leaves the text in lower case. A normal assignment would replace the text with the item's,
    // or empty it when nothing matches.
    ItemIndex.SetQuietly(IndexOf(Text()));
    if (OnChange) OnChange(this);
}

void TCustomComboBox::PropertyChanged(PropertyBase& property) {
    TWinControl::PropertyChanged(property);
    if (&property != &ItemIndex) return;
    if (ItemIndex() >= ItemCount() || ItemIndex() < -1) {
        // This assignment calls the method again with -1, and that call empties Text.
        ItemIndex = -1;
        return;
    }
    Text = ItemIndex() >= 0 ? items_[static_cast<size_t>(ItemIndex())].Text : std::string();
}

// ---- tool bars ----

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
    Align.SetQuietly(alTop);
    Height.SetQuietly(29);
}

std::vector<TToolButton*> TToolBar::Buttons() const {
    std::vector<TToolButton*> buttons;
    for (TControl* c : Controls())
        if (auto* b = dynamic_cast<TToolButton*>(c)) buttons.push_back(b);
    return buttons;
}

void TToolButton::ActionChanged() {
    TGraphicControl::ActionChanged();
    // Only a TAction supplies an image index here; with another kind of action, or none, the
    // button keeps its current one.
    if (auto* a = dynamic_cast<TAction*>(Action())) ImageIndex = a->ImageIndex();
}

}  // namespace plg::ui
