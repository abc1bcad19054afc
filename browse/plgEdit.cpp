/*
 * Runs the editing of one record in a modal form: the constructor builds the controls,
 * AfterConstruction labels them and restores the window, and DoShow opens the record. Closing the
 * form and stepping to a neighbouring record both go through UkonciEditaci, which asks about
 * changes, validates, and then posts or cancels the buffer. Callers of the overridable steps clear
 * FByloInherited beforehand and check it afterwards, so a descendant that skips the base
 * implementation is reported. FTestovatOnChange and FTestujiDataSetState tell exit handlers when
 * field checks apply. Window bounds are loaded once the designed ones are known and stored again
 * on destruction.
 */
#include "browse/plgEdit.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgScopeExit.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "core/plgAplikace.h"
#include "core/plgHlasky.h"
#include "core/plgMain.h"
#include "platform/plgService.h"
#include "platform/plgShell.h"
#include "run/plgObjekt.h"
#include "ui/plgDmGlob.h"
#include "ui/plgOkna.h"

namespace plg {

namespace {

// A shortcut is a key code plus modifier bits: 16417 is 0x4000 (Ctrl) + 33 (Page Up), and 16418 is
// the same with 34 (Page Down).
constexpr ui::TShortCut kCtrlPageUp = 16417;
constexpr ui::TShortCut kCtrlPageDown = 16418;

// Visible and enabled up to the form: whether the control could take the
// focus once the form shows.
bool MuzeMitFokus(const ui::TWinControl* c) {
    // The form itself is left out of the walk, because it is not yet visible when
    // AfterConstruction picks the first control.
    for (const ui::TControl* p = c; p && !dynamic_cast<const ui::TCustomForm*>(p); p = p->Parent())
        if (!p->Visible() || !p->Enabled()) return false;
    return true;
}

}  // namespace

// Builds the base controls in code. The components get this form as owner, while the data source
// and the action module are only referenced and must outlive the form.
TfrmPlgEditor::TfrmPlgEditor(ui::TComponent* aOwner, const HeliosPtr& aHelios, TplgAkcePrehledu& aAkcePrehledu,
                             ui::TDataSource& aDataSource)
    : ui::TForm(aOwner), DataSourceEdit(&aDataSource), FAkcePrehledu(aAkcePrehledu), FHelios(aHelios) {
    using namespace ui;
    Name = "frmPlgEditor";
    Scaled = false;
    ParentFont = true;
    AutoScroll = false;
    SetClientWidth(kClientWidth);
    SetClientHeight(kClientHeight);
    // FormCreate recognises these caps by their values and lifts them, so changing a number here
    // means changing it there too.
    Constraints = TSizeConstraints{0, 0, 1280, 768};

    AL_Nav = new TActionList(this);
    AL_Nav->Name = "AL_Nav";
    A_Prior = new TAction(this, AL_Nav);
    A_Prior->Name = "A_Prior";
    A_Prior->Caption = "<--";
    A_Prior->ShortCut = kCtrlPageUp;
    A_Prior->OnExecute = [this](TObject*) { ProvedPosun(A_Prior); };
    A_Next = new TAction(this, AL_Nav);
    A_Next->Name = "A_Next";
    A_Next->Caption = "-->";
    A_Next->ShortCut = kCtrlPageDown;
    A_Next->OnExecute = [this](TObject*) { ProvedPosun(A_Next); };

    PopupMenuEdit = new TPopupMenu(this);
    PopupMenuEdit->Name = "PopupMenuEdit";
    miOriginalniVelikost = new TMenuItem(this);
    miOriginalniVelikost->Name = "miOriginalniVelikost";
    miOriginalniVelikost->OnClick = [this](TObject*) { OriginalniVelikost(); };
    PopupMenuEdit->Items()->Add(miOriginalniVelikost);

    ToolBarEdit = new TToolBar(this);
    ToolBarEdit->Name = "ToolBarEdit";
    ToolBarEdit->SetParent(this);
    ToolBarEdit->AutoSize = true;
    ToolBarEdit->ShowCaptions = true;
    ToolBarEdit->List = true;
    TBPrior = new TToolButton(this);
    TBPrior->Name = "TBPrior";
    TBPrior->SetParent(ToolBarEdit);
    TBPrior->Action = A_Prior;
    TBNext = new TToolButton(this);
    TBNext->Name = "TBNext";
    TBNext->SetParent(ToolBarEdit);
    TBNext->Action = A_Next;
    tbAkce = new TToolButton(this);
    tbAkce->Name = "tbAkce";
    tbAkce->SetParent(ToolBarEdit);
    tbAkce->OnClick = [this](TObject*) {
        const TPoint kde = backend().CursorPos();
        PopupMenuEdit->Popup(kde.X, kde.Y);
    };

    PageControlEdit = new TPageControl(this);
    PageControlEdit->Name = "PageControlEdit";
    PageControlEdit->SetParent(this);
    PageControlEdit->TabStop = false;
    PageControlEdit->Anchors = TAnchors{akLeft, akTop, akRight, akBottom};
    // The height leaves room for the tool bar above and the 35 pixel button panel below.
    PageControlEdit->SetBounds(0, ToolBarEdit->Height(), kClientWidth, kClientHeight - ToolBarEdit->Height() - 35);
    TabSheetEdit1 = new TTabSheet(this);
    TabSheetEdit1->Name = "TabSheetEdit1";
    TabSheetEdit1->SetPageControl(PageControlEdit);

    PanelEdit = new TPanel(this);
    PanelEdit->Name = "PanelEdit";
    PanelEdit->SetParent(this);
    PanelEdit->Align = alBottom;
    PanelEdit->SetBounds(0, kClientHeight - 35, kClientWidth, 35);
    EditProFocusPredButtonOK = new TEdit(this);
    EditProFocusPredButtonOK->Name = "EditProFocusPredButtonOK";
    EditProFocusPredButtonOK->SetParent(PanelEdit);
    // With zero width the edit cannot be seen, yet it still takes part in the tab order ahead of
    // OK, where EditProFocusEnter redirects the focus.
    EditProFocusPredButtonOK->Width = 0;
    EditProFocusPredButtonOK->TabOrder = 0;
    EditProFocusPredButtonOK->OnEnter = [this](TObject*) { EditProFocusEnter(); };
    ButtonOK = new TButton(this);
    ButtonOK->Name = "ButtonOK";
    ButtonOK->SetParent(PanelEdit);
    ButtonOK->Default = true;
    ButtonOK->ModalResult = mrOk;
    ButtonOK->OnExit = [this](TObject*) { ButtonOKExit(); };
    ButtonStorno = new TButton(this);
    ButtonStorno->Name = "ButtonStorno";
    ButtonStorno->SetParent(PanelEdit);
    ButtonStorno->Cancel = true;
    ButtonStorno->ModalResult = mrCancel;
    ButtonStorno->OnExit = [this](TObject*) { ButtonOKExit(); };
}

TfrmPlgEditor::~TfrmPlgEditor() {
    if (!FZniceni) {
        // Freed without BeforeDestruction: only the base's part can run now.
        FZniceni = true;
        // An exception leaving a destructor would terminate the program, so it is swallowed here.
        try {
            TfrmPlgEditor::FormDestroy();
        } catch (...) {
        }
    }
}

// Looks the data set up on each call, so a replaced data set is picked up. A missing one, or one
// of another class, throws instead of giving a null reference.
TplgQuery& TfrmPlgEditor::Buffer() const {
    auto* q = dynamic_cast<TplgQuery*>(DataSourceEdit->DataSet());
    if (!q) throw Error("plgEdit - DataSourceEdit nemá datovou sadu!");
    return *q;
}

// The buffer's Tag packs two values: the low byte is the editing mode and the next byte is 1 for a
// blocked record. A Tag of 258 is 0x0102, so it reads as blocked with mode 2.
bool TfrmPlgEditor::Blokovano() const { return ((Buffer().Tag >> 8) & 0xFF) == 1; }

bool TfrmPlgEditor::NovaVeta() const { return (Buffer().Tag & 0xFF) == kRezimNovaVeta; }

// Lets exit handlers skip their checks while the form is closing, while UkonciEditaci moves the
// focus itself, and when the user is heading for OK or Cancel.
bool TfrmPlgEditor::TestovatOnExit() const {
    const ui::TWinControl* aktivni = ActiveControl();
    return !FTestujiDataSetState && ModalResult() == ui::mrNone && aktivni != ButtonOK && aktivni != ButtonStorno &&
           FTestovatOnChange;
}

// ---------------------------------------------------------------- construction

void TfrmPlgEditor::DoCreate() {
    FormCreate();
    ui::TForm::DoCreate();
}

void TfrmPlgEditor::AfterConstruction() {
    // Cleared before the base call because FormCreate is expected to run inside it and set the
    // flag.
    FByloInherited = false;
    ui::TForm::AfterConstruction();
    if (!FByloInherited) FHelios->ShowError("plgEdit - Není voláno inherited ve FormCreate!");
    // Labels get their accelerators only now, after FormCreate has had the chance to assign
    // captions and focus controls.
    PripravZalozky();
    DoplnPopisky();

    std::vector<ui::TWinControl*> poradi;
    GetTabOrderList(poradi);
    for (ui::TWinControl* c : poradi) {
        // The form is not shown yet, so the choice rests on each control's own flags and those of
        // its parents. The first match in tab order wins.
        if (!c->TabStop() || !MuzeMitFokus(c)) continue;
        ActiveControl = c;
        break;
    }

    FReadOnlyStr = plgHlaska(14);
    const std::string puvodni = FHelios->GetHostText(11820);
    miOriginalniVelikost->Caption = puvodni.empty() ? "Původní velikost" : puvodni;
    const std::string akce = FHelios->GetHostText(8921);
    tbAkce->Caption = akce.empty() ? "Akce" : akce;
    if (TplgDmGlob* dm = plgDmGlob()) tbAkce->ImageIndex = dm->FIdx.iiPopupMenu;
    tbAkce->Visible = PopupMenuEdit->Items()->Count() > 0;
    if (ButtonOK->Caption().empty()) ButtonOK->Caption = plgHlaska(1);
    if (ButtonStorno->Caption().empty()) ButtonStorno->Caption = plgHlaska(2);

    // The minimum size is taken before the stored size is loaded; otherwise a window once enlarged
    // could not be made smaller again.
    NastavConstraints();
    plgVycentrujFormular(*this);

    // Taken after centring and before the stored bounds are applied. UlozVelikostOkna compares
    // against these values and OriginalniVelikost returns to them.
    FOriginalLeft = Left();
    FOriginalTop = Top();
    FOriginalWidth = Width();
    FOriginalHeight = Height();
    FOriginalMaximized = WindowState() == ui::wsMaximized;

    const int cislo = FHelios->GetBrowseNumber();
    // A general overview the host no longer knows is an installation fault: said, not hidden
    // behind a key of its number.
    std::string cast = plgViewPrehledu(*FHelios, cislo);
    if (cast.empty()) cast = IntToStr(cislo);
    // The key joins the editor class and the browse, so one editor keeps separate sizes for
    // different browses. It is cut to 100 characters and already quoted, which is why the SQL
    // below inserts it bare.
    FKlicProRozmeryOkna = plgQuotedStrN(CharLeft(ClassName() + cast, 100));
    NactiVelikostOkna();
}

void TfrmPlgEditor::FormCreate() {
    FByloInherited = true;
    ui::TSizeConstraints c = Constraints();
    // Zero means no limit. Only the known design caps are lifted, so a descendant's own limit such
    // as 900 stays in force.
    if (c.MaxHeight == 768) c.MaxHeight = 0;
    if (c.MaxWidth == 1024 || c.MaxWidth == 1280) c.MaxWidth = 0;
    Constraints = c;
    // Without the global icon lists the tool bar keeps its captions.
    if (TplgDmGlob* dm = plgDmGlob()) {
        ToolBarEdit->Images = &dm->ImageList20_20;
        A_Prior->Caption = "";
        A_Prior->ImageIndex = dm->FIdx.iiDBPrior;
        A_Next->Caption = "";
        A_Next->ImageIndex = dm->FIdx.iiDBNext;
    }
    // A new record is not in the browse: its cursor is not asked.
    NastavPosun(NovaVeta() ? nullptr : FHelios->GetBrowseQuery());
}

void TfrmPlgEditor::NastavPosun(const HeQueryPtr& kurzor) {
    // A single record has no neighbour and a new one has no place in the browse, so both actions
    // are then disabled.
    const bool lze = !NovaVeta() && kurzor && kurzor->RecordCount() > 1;
    A_Prior->Enabled = lze;
    A_Next->Enabled = lze;
}

void TfrmPlgEditor::PripravZalozky() {
    PopupMenu = PopupMenuEdit;
    // Stops at nine sheets because the shortcut and the item name each carry a single digit.
    for (int i = 0; i < PageControlEdit->PageCount() && i < 9; ++i) {
        const int n = i + 1;
        ui::TTabSheet* list = PageControlEdit->Pages(i);
        list->Caption = Format("%d - %s", {n, list->Caption()});
        auto* polozka = new ui::TMenuItem(this);
        // ZalozkaClick reads the digit from the fourth character of this name, so "Alt3" opens the
        // sheet with index 2. The format must not change on one side alone.
        polozka->Name = Format("Alt%d", {n});
        polozka->Caption = Format("Zalozka %d", {n});
        polozka->ShortCut = ui::ShortCut(static_cast<uint16_t>('0' + n), ui::ssAlt);
        polozka->Visible = false;
        polozka->OnClick = [this](ui::TObject* s) { ZalozkaClick(s); };
        PopupMenuEdit->Items()->Add(polozka);
    }
}

void TfrmPlgEditor::ZalozkaClick(ui::TObject* Sender) {
    auto* polozka = dynamic_cast<ui::TMenuItem*>(Sender);
    if (!polozka || polozka->Name().size() < 4) return;
    const char cislice = polozka->Name()[3];
    if (cislice < '1' || cislice > '9') return;
    const int index = cislice - '1';
    if (index >= PageControlEdit->PageCount()) return;
    ui::TTabSheet* list = PageControlEdit->Pages(index);
    // A sheet whose tab is hidden must not be reachable through its shortcut either.
    if (!list->TabVisible()) return;
    PageControlEdit->ActivePage = list;
    // The handler is called by hand after the switch, so it already sees the new sheet as the
    // active one.
    if (PageControlEdit->OnChange) PageControlEdit->OnChange(PageControlEdit);
}

void TfrmPlgEditor::DoplnPopisky() {
    // Walks a copy of the component list, so the loop does not depend on the list staying
    // unchanged while properties are set.
    for (ui::TComponent* c : std::vector<ui::TComponent*>(Components())) {
        if (auto* stranky = dynamic_cast<ui::TPageControl*>(c)) {
            if (stranky->PageCount() > 0) stranky->ActivePage = stranky->Pages(0);
            continue;
        }
        if (dynamic_cast<ui::TPanel*>(c)) continue;
        auto* popisek = dynamic_cast<ui::TLabel*>(c);
        if (!popisek) {
            if (ui::PropertyBase* p = c->FindProperty("AutoSize")) p->SetOrd(1);
            continue;
        }
        if (!popisek->FocusControl()) continue;
        // Works on whole code points, so an accented letter is one element and the ampersand
        // cannot land inside its UTF-8 bytes.
        std::u32string text = Utf8ToUtf32(popisek->Caption());
        if (text.find(U'&') == std::u32string::npos) {
            for (size_t i = 0; i < text.size(); ++i) {
                const char32_t velke = CharUpper(text[i]);
                // Takes the first letter from A to Z that Pole does not show as used. "Číslo"
                // skips Č and í, and if S is free it becomes "Čí&slo:". With no free letter the
                // label gets no accelerator.
                if (velke < U'A' || velke > U'Z' || Pole[velke - U'A']) continue;
                Pole[velke - U'A'] = true;
                text.insert(i, 1, U'&');
                break;
            }
        }
        // A label with Tag 1 opts out of the added colon.
        if (!(text.size() > 0 && text.back() == U':') && popisek->Tag() != 1) text += U':';
        popisek->Caption = Utf32ToUtf8(text);
    }
}

// ---------------------------------------------------------------- helpers

void TfrmPlgEditor::SetLabelAndDBEdit(ui::TLabel* aLabel, ui::TControl* aDBEdit, const std::string& aFName,
                                      const std::vector<std::vector<ui::TControl*>*>& aObjectList, int aLabelTag) {
    const TplgAtributTabulky* a = FAkcePrehledu.SetrideneAtributy().Najdi(aFName);
    std::string popis = "???";
    // Label tag 2 asks for the short public name, and falls back to the full one when the short
    // name is empty.
    if (a) popis = aLabelTag == 2 && !a->JmenoVerejneZkr.empty() ? a->JmenoVerejneZkr : a->JmenoVerejne;
    const std::string hint = a ? a->Hint : "";
    if (aLabel) {
        aLabel->Caption = popis;
        aLabel->FocusControl = dynamic_cast<ui::TWinControl*>(aDBEdit);
    }
    if (!aDBEdit) return;
    if (!hint.empty()) {
        aDBEdit->Hint = hint;
        aDBEdit->ShowHint = true;
    }
    // The properties are set by name, so controls of different classes can be bound without a
    // common data-aware base.
    plgSetPropertiesOfObjectRTTI(aDBEdit, {"Caption", "DataField", "DataSource"},
                                 {plgConstArg(popis), plgConstArg(aFName), plgConstArg(DataSourceEdit)});
    for (std::vector<ui::TControl*>* seznam : aObjectList)
        if (seznam) seznam->push_back(aDBEdit);
}

std::string TfrmPlgEditor::GetEditCaption(ui::TControl* aControl) const {
    const ui::TComponent* vlastnik = aControl ? aControl->ParentForm() : nullptr;
    if (!vlastnik) vlastnik = this;
    for (ui::TComponent* c : vlastnik->Components()) {
        auto* popisek = dynamic_cast<ui::TLabel*>(c);
        // The first test matters for a null aControl, which would otherwise match any label that
        // has no focus control. The accelerator mark and colon are stripped, so "Čí&slo:" is
        // reported as "Číslo".
        if (popisek && popisek->FocusControl() && popisek->FocusControl() == aControl)
            return plgOdstranZnaky(popisek->Caption(), U"&:");
    }
    return "";
}

void TfrmPlgEditor::ChybneZadanoStr(ui::TWinControl* aControl, const std::string& Textik, bool Fokusovat) {
    FHelios->ShowError(Format("%s \001%s\001 !", {plgHlaska(4), Textik}));
    if (Fokusovat) SetComponentFocus(aControl);
}

void TfrmPlgEditor::ChybneZadano(ui::TWinControl* aControl, bool Fokusovat) {
    ChybneZadanoStr(aControl, GetEditCaption(aControl), Fokusovat);
}

// Reports an empty field and moves the focus to its control. Text made of blanks counts as empty,
// while a numeric zero counts as filled because only null is tested there.
bool TfrmPlgEditor::TestujVyplnenost(ui::TWinControl* aControl, const ui::TField& F) {
    bool vyplneno = !F.IsNull();
    switch (F.DataType()) {
        case ui::TFieldType::ftString:
        case ui::TFieldType::ftWideString:
        case ui::TFieldType::ftMemo:
        case ui::TFieldType::ftWideMemo: vyplneno = vyplneno && !Trim(F.Value().AsString()).empty(); break;
        default: break;
    }
    if (!vyplneno) ChybneZadano(aControl, true);
    return vyplneno;
}

void TfrmPlgEditor::SetComponentFocus(ui::TWinControl* aControl) {
    if (!aControl) return;
    // A control on an inactive sheet cannot take the focus, so each enclosing sheet is activated
    // first. Going up to the top also covers nested page controls.
    for (ui::TWinControl* p = aControl->Parent(); p; p = p->Parent())
        if (auto* list = dynamic_cast<ui::TTabSheet*>(p); list && list->PageControl())
            list->PageControl()->ActivePage = list;
    if (aControl->CanFocus()) aControl->SetFocus();
}

// Data-aware controls write typed text to their field when they lose the focus. Moving it to
// Cancel and back forces that, so the last entry is in the buffer before changes are tested.
void TfrmPlgEditor::VynutZmenuFocusu() {
    ui::TWinControl* predchozi = ActiveControl();
    if (ButtonStorno->CanFocus()) ButtonStorno->SetFocus();
    if (predchozi && predchozi != ButtonStorno && predchozi->CanFocus()) predchozi->SetFocus();
}

void TfrmPlgEditor::NastavConstraints() {
    Constraints.Modify([this](ui::TSizeConstraints& c) {
        c.MinWidth = Width();
        c.MinHeight = Height();
    });
}

// Reads the exception currently being handled, so it may be called only from within a catch block.
void TfrmPlgEditor::ZobrazChybu() {
    if (Aplikace().OnException) Aplikace().OnException(std::current_exception());
    else FHelios->ShowError(plgTextVyjimky(std::current_exception()));
}

// ---------------------------------------------------------------- protocol

void TfrmPlgEditor::UvolniObrazovku() {
    ui::Screen().SetCursor(ui::crDefault);
    ui::Screen().UnlockWindowUpdate();
}

void TfrmPlgEditor::OpenAllQueries() {
    FByloInherited = true;
    // Exit checks apply from here until CloseAllQueries turns them off again.
    FTestovatOnChange = true;
    TplgQuery& q = Buffer();
    if (!q.ReadOnly && Blokovano()) q.ReadOnly = true;
}

void TfrmPlgEditor::CloseAllQueries() {
    FByloInherited = true;
    // The record is written or given up now: the form is not redrawn half way
    // and the user sees the server at work.
    ui::Screen().LockWindowUpdate(*this);
    ui::Screen().SetCursor(ui::crSQLWait);
    FTestovatOnChange = false;
}

bool TfrmPlgEditor::Validace() {
    FByloInherited = true;
    return true;
}

bool TfrmPlgEditor::ValidaceCancel() {
    FByloInherited = true;
    return true;
}

void TfrmPlgEditor::NastavTlacitka() {
    if (Buffer().CanModify()) {
        ButtonOK->Visible = true;
        ButtonOK->Default = true;
        ButtonStorno->Default = false;
        ButtonStorno->Caption = plgHlaska(2);
    } else {
        ButtonOK->Visible = false;
        ButtonOK->Default = false;
        // With OK hidden, Enter has to close the form, so the default role passes to the other
        // button.
        ButtonStorno->Default = true;
        ButtonStorno->Caption = plgHlaska(15);
    }
}

void TfrmPlgEditor::AktualizujTitulek() {
    const std::string pripona =
        !Buffer().CanModify() && !FReadOnlyStr.empty() ? Format(" (%s)", {FReadOnlyStr}) : std::string();
    const std::string titulek = GetTitulek();
    // Built from the caption saved in DoShow and not from the current one, so stepping through
    // read-only records does not pile up suffixes.
    Caption = (titulek.empty() ? FStaticCaption : titulek) + pripona;
    NastavTlacitka();
}

void TfrmPlgEditor::DoShow() {
    ScopeExit hotovo([] { UvolniObrazovku(); });
    // Must be saved before AktualizujTitulek overwrites the caption.
    FStaticCaption = Caption();
    FByloInherited = false;
    OpenAllQueries();
    if (!FByloInherited) FHelios->ShowError("plgEdit - Není voláno inherited v OpenAllQueries!");
    AktualizujTitulek();
    ui::TForm::DoShow();
}

bool TfrmPlgEditor::BylaZmena() {
    TplgQuery& q = Buffer();
    if (!q.CanModify() || !q.Editing()) return false;
    bool zmena = false;
    if (q.Modified()) {
        for (int i = 0; i < q.FieldCount() && !zmena; ++i) {
            const TplgField& f = q.Pole(i);
            // In a new record a field with any value counts as a change, including one filled in
            // beforehand. In an existing record the action module compares the field with its
            // earlier state.
            zmena = q.State() == ui::TDataSetState::dsInsert ? !f.IsNull() : FAkcePrehledu.FieldWasChanged(f);
        }
    }
    // FBylaZmenaNeDB adds changes made outside the buffer's fields, but it has no effect when the
    // buffer is not being edited.
    return zmena || FBylaZmenaNeDB;
}

void TfrmPlgEditor::DoClose(ui::TCloseAction& action) {
    if (FUkoncitBezDotazu) {
        // ProvedPosun sets this flag after the previous record has already been posted or
        // cancelled, so there is nothing left to ask about.
        ModalResult = ui::mrCancel;
    } else {
        ModalResult = UkonciEditaci(ModalResult());
        // No result means the user chose to stay or validation refused, so the close itself is
        // called off.
        if (ModalResult() == ui::mrNone) action = ui::caNone;
    }
    ui::TForm::DoClose(action);
}

// Finishes the current record and returns what really happened, which can differ from the result
// asked for. A cancel request answered with Yes goes on as OK, passes Validace and ends in Post.
int TfrmPlgEditor::UkonciEditaci(int result) {
    // Set before the focus is moved, so the exit handlers this triggers see TestovatOnExit as
    // false.
    FTestujiDataSetState = true;
    ScopeExit stav([this] { FTestujiDataSetState = false; });

    VynutZmenuFocusu();
    TplgQuery& q = Buffer();
    if (!q.CanModify()) {
        // A read-only record has nothing to save, so even OK ends as a cancel, without a question
        // or validation.
        result = ui::mrCancel;
    } else {
        if (BylaZmena() && FDotazStorno && result == ui::mrCancel) {
            switch (ReadYesNoCancel(FHelios->AskYesNoCancel(plgHlaska(3), 0))) {
                case YesNoCancel::Yes: result = ui::mrOk; break;
                case YesNoCancel::No: result = ui::mrCancel; break;
                case YesNoCancel::Cancel: result = ui::mrNone; break;
            }
        }
        if (result == ui::mrOk) {
            FByloInherited = false;
            if (!Validace()) result = ui::mrNone;
            if (!FByloInherited) FHelios->ShowError("plgEdit - Není voláno inherited ve Validace!");
        } else if (result == ui::mrCancel) {
            FByloInherited = false;
            if (!ValidaceCancel()) result = ui::mrNone;
            if (!FByloInherited) FHelios->ShowError("plgEdit - Není voláno inherited ve ValidaceCancel!");
        }
        // Leaves before CloseAllQueries, so the form carries on with its queries open and its
        // screen unlocked.
        if (result == ui::mrNone) return ui::mrNone;
    }

    FByloInherited = false;
    CloseAllQueries();
    if (!FByloInherited) FHelios->ShowError("plgEdit - Není voláno inherited v CloseAllQueries!");

    q.DisableControls();
    // A refused write leaves the form open with the record as it was typed.
    ScopeFail zustanOtevren([this] {
        OpenAllQueries();
        AktualizujTitulek();
        plgUvolniZamekOkna();
        ui::Screen().SetCursor(ui::crDefault);
    });
    // Declared after the failure guard, so it runs before it: the controls are connected again by
    // the time OpenAllQueries reopens the form. The loop undoes nested disabling as well.
    ScopeExit povol([&q] {
        while (q.ControlsDisabled()) q.EnableControls();
    });
    if (result == ui::mrOk) q.Post();
    else if (result == ui::mrCancel) q.Cancel();
    // Reached only when the write or cancel has succeeded; after a failure the change is still
    // pending.
    FBylaZmenaNeDB = false;
    return result;
}

// ---------------------------------------------------------------- navigation

void TfrmPlgEditor::ProvedPosun(ui::TAction* akce) {
    const HeQueryPtr kurzor = FHelios->GetBrowseQuery();
    // The browse may have gained or lost rows since the last step, so the actions are set anew
    // before the check.
    NastavPosun(kurzor);
    if (!akce->Enabled() || !kurzor) return;
    // Whatever the step ends in, the form is drawn again and the cursor is the user's.
    ScopeExit hotovo([] { UvolniObrazovku(); });
    // Asking for a cancel lets an unchanged record pass silently, while a changed one brings up
    // the save question.
    const int vysledek = UkonciEditaci(ui::mrCancel);
    if (vysledek == ui::mrNone) return;
    // The saved record is refreshed in the browse before the cursor leaves it.
    if (vysledek == ui::mrOk) FAkcePrehledu.ObnovPrehled(NovaVeta());
    bool priorEnabled = A_Prior->Enabled();
    bool nextEnabled = A_Next->Enabled();
    if (akce == A_Prior) {
        kurzor->Prior();
        // Only the direction just taken can have run out, so the other button keeps its state.
        priorEnabled = !kurzor->Bof();
    } else {
        kurzor->Next();
        nextEnabled = !kurzor->Eof();
    }
    // Both actions stay off during the load and come back only if it succeeds.
    A_Prior->Enabled = false;
    A_Next->Enabled = false;
    bool nacteno = false;
    try {
        nacteno = FAkcePrehledu.NactiAktualni();
    } catch (...) {
        ZobrazChybu();
        nacteno = false;
    }
    if (nacteno) {
        FTestujiDataSetState = false;
        FBylaZmenaNeDB = false;
        OpenAllQueries();
        AktualizujTitulek();
        A_Prior->Enabled = priorEnabled;
        A_Next->Enabled = nextEnabled;
    } else {
        // Without a loaded record there is nothing to edit, so the form closes and DoClose skips
        // its questions.
        FUkoncitBezDotazu = true;
        ModalResult = ui::mrCancel;
    }
}

// ---------------------------------------------------------------- focus guard before OK

void TfrmPlgEditor::ButtonOKExit() { FBylButtonOK = ActiveControl() == EditProFocusPredButtonOK; }

void TfrmPlgEditor::EditProFocusEnter() {
    // ButtonOKExit notes whether the focus went from a button straight to this edit. If so the
    // user is tabbing backwards and is sent to the control before it; otherwise on to OK. The flag
    // is cleared at once, so it describes a single move.
    const bool zpet = FBylButtonOK;
    FBylButtonOK = false;
    if (zpet) {
        if (ui::TWinControl* c = FindNextControl(EditProFocusPredButtonOK, false, true, false)) c->SetFocus();
        return;
    }
    if (ButtonOK->CanFocus()) {
        ButtonOK->SetFocus();
        return;
    }
    // OK is hidden for a read-only record, so the focus moves on to the next control.
    if (ui::TWinControl* c = FindNextControl(EditProFocusPredButtonOK, true, true, false)) c->SetFocus();
}

// ---------------------------------------------------------------- window size

void TfrmPlgEditor::NactiVelikostOkna() {
    FByloNactenoDB = false;
    // Starting from the original bounds makes a missing row look like an unchanged window when
    // UlozVelikostOkna compares them.
    FMemLeft = FOriginalLeft;
    FMemTop = FOriginalTop;
    FMemWidth = FOriginalWidth;
    FMemHeight = FOriginalHeight;
    FMemMaximized = FOriginalMaximized;
    try {
        const HeQueryPtr q = FHelios->OpenSQL(
            Format("SELECT FormLeft,FormTop,FormWidth,FormHeight,Maximized\rFROM TabVelikostEditOkna\r"
                   "WHERE LoginName = SUSER_SNAME() AND FormIdent = %s",
                   {FKlicProRozmeryOkna}));
        if (!q || q->Eof()) return;  // nothing stored: the form keeps its centred bounds
        FByloNactenoDB = true;
        FMemMaximized = q->GetFieldValue(4).AsBoolean();
        // A maximized window is stored with NULL bounds, so they are not read.
        if (!FMemMaximized) {
            FMemLeft = q->GetFieldValue(0).AsInteger();
            FMemTop = q->GetFieldValue(1).AsInteger();
            FMemWidth = q->GetFieldValue(2).AsInteger();
            FMemHeight = q->GetFieldValue(3).AsInteger();
        }
        if (FMemMaximized) {
            WindowState = ui::wsMaximized;
            return;
        }
        WindowState = ui::wsNormal;
        const platform::Rect oblast =
            platform::Service<platform::Shell>().WorkArea(platform::Rect{FMemLeft, FMemTop, FMemLeft + FMemWidth, FMemTop + FMemHeight});
        // Keeps the corner inside the work area. With an area from 0 to 1920, a stored 100 stays,
        // -50 becomes 0, and 2000 gives way to the current position.
        const auto poloha = [](int ulozena, int od, int po, int soucasna) {
            if (ulozena >= od && ulozena < po) return ulozena;
            return ulozena < od ? od : soucasna;
        };
        SetBounds(poloha(FMemLeft, oblast.Left, oblast.Right, Left()), poloha(FMemTop, oblast.Top, oblast.Bottom, Top()),
                  FMemWidth, FMemHeight);
    } catch (...) {
        ZobrazChybu();
    }
}

// Writes only when the window differs from both the original and the stored state. If it is back
// at the original and a row was loaded, that row is deleted; otherwise the database is left alone.
void TfrmPlgEditor::UlozVelikostOkna() {
    const bool maximalizovano = WindowState() == ui::wsMaximized;
    const bool jakoPuvodne = Left() == FOriginalLeft && Top() == FOriginalTop && Width() == FOriginalWidth &&
                             Height() == FOriginalHeight && maximalizovano == FOriginalMaximized;
    const bool jakoUlozeno = Left() == FMemLeft && Top() == FMemTop && Width() == FMemWidth &&
                             Height() == FMemHeight && maximalizovano == FMemMaximized;
    try {
        if (!jakoPuvodne && !jakoUlozeno) {
            const auto cislo = [&](int v) { return maximalizovano ? std::string("NULL") : IntToStr(v); };
            // %0:s goes back to the key and the placeholders after it continue from the second
            // argument, so one argument list fills both the UPDATE and the INSERT.
            FHelios->ExecSQL(Format(
                "IF EXISTS(SELECT*FROM TabVelikostEditOkna\rWHERE LoginName = SUSER_SNAME() AND FormIdent = %s)\r"
                "UPDATE TabVelikostEditOkna SET\rFormLeft=%s,\rFormTop=%s,\rFormWidth=%s,\rFormHeight=%s,\r"
                "Maximized=%d\rWHERE LoginName = SUSER_SNAME() AND FormIdent = %0:s\rELSE\r"
                "INSERT TabVelikostEditOkna(\rFormIdent, FormLeft, FormTop, FormWidth, FormHeight, Maximized)\r"
                "VALUES(%0:s,%s,%s,%s,%s,%d)",
                {FKlicProRozmeryOkna, cislo(Left()), cislo(Top()), cislo(Width()), cislo(Height()),
                 maximalizovano ? 1 : 0}));
        } else if (jakoPuvodne && FByloNactenoDB) {
            FHelios->ExecSQL(Format("DELETE FROM TabVelikostEditOkna\rWHERE LoginName = SUSER_SNAME() AND FormIdent = %s",
                                    {FKlicProRozmeryOkna}));
        }
    } catch (...) {
        // The error is shown and not passed on, so failing to store the size does not stop the
        // form's destruction.
        ZobrazChybu();
    }
}

void TfrmPlgEditor::OriginalniVelikost() {
    // Maximized state is left first, so that the bounds apply to a normal window. Closing the form
    // in this state makes UlozVelikostOkna remove the stored row.
    WindowState = ui::wsNormal;
    SetBounds(FOriginalLeft, FOriginalTop, FOriginalWidth, FOriginalHeight);
    if (FOriginalMaximized) WindowState = ui::wsMaximized;
}

void TfrmPlgEditor::WMSysCommand(ui::TMessage& message) {
    // A true result means the minimizing was dealt with there, so the base must not process the
    // message again.
    if (plgMinimalizace(*this, message)) return;
    ui::TForm::WMSysCommand(message);
}

// ---------------------------------------------------------------- destruction

void TfrmPlgEditor::FormDestroy() {
    FByloInherited = true;
    UvolniObrazovku();
    UlozVelikostOkna();
}

// Must be called while the object is still whole, so that the virtual FormDestroy reaches the
// descendant. FZniceni makes a second call do nothing and keeps the destructor from storing the
// size again.
void TfrmPlgEditor::BeforeDestruction() {
    if (FZniceni) return;
    FZniceni = true;
    FByloInherited = false;
    FormDestroy();
    if (!FByloInherited) FHelios->ShowError("plgEdit - Není voláno inherited ve FormDestroy!");
}

}  // namespace plg
