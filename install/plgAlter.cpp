/*
 * Shows pending database changes as a tree in a modal dialog and, once confirmed, runs their SQL
 * statements one by one through the host. The entry functions at the end fill a TsqAlterVstup and
 * pass it through Ukaz to ShowModalEx, which builds the tree and waits for the user. The tree and
 * the run list are separate: change nodes hold their own copy of a statement, while Provest
 * executes the list in FXSL in its given order. The two meet only by statement text, when an
 * unticked node takes its statement off the list. Changes that can lose data are moved up and
 * marked in the tree, which does not alter the order of execution.
 */
#include "install/plgAlter.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/plgFormat.h"
#include "base/plgScopeExit.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "core/plgAplikace.h"
#include "core/plgHlasky.h"
#include "core/plgKonfigBase.h"
#include "core/plgMain.h"
#include "ui/plgDmGlob.h"

namespace plg {

namespace {

// $TRIGGER$ and $PRAVA$ are tested as prefixes, $INFO$ as a suffix; each is cut off before the
// text reaches the tree.
constexpr std::string_view kTrigger = "$TRIGGER$";
constexpr std::string_view kInfo = "$INFO$";
constexpr std::string_view kPrava = "$PRAVA$";
// The host's facility of database backups.
constexpr int kPrehledZaloh = 138;

// The root's data: the marker value -1.
void* const kKoren = reinterpret_cast<void*>(static_cast<intptr_t>(-1));

}  // namespace

// What a change's node carries: its one-element statement list and its mark.
// The mark is kept here, not read back from the state image, so that a
// missing icon (index -1) can never make a node look cleared.
struct TsqAlterForm::TUzelZmeny {
    std::vector<std::string> Seznam;
    // Starts ticked to agree with the iiChecked state index that PostavStrom gives the node; Oznac
    // later changes both together.
    bool Zaskrtnuto = true;
};

namespace {

// Gives null for no node, for a node without data (table, item, group) and for the root, whose -1
// must not be dereferenced. Callers use the null as the test for "not a change".
TsqAlterForm::TUzelZmeny* UzelZmeny(const ui::TTreeNode* node) {
    if (!node || !node->Data || node->Data == kKoren) return nullptr;
    return static_cast<TsqAlterForm::TUzelZmeny*>(node->Data);
}

// ---- tree ----

bool KonciMarkerem(std::string_view text, std::string_view marker) { return EndsText(marker, text); }

// The caller must have checked the suffix first: with n greater than the length the subtraction
// would wrap around. "abc$INFO$" with n = 6 gives "abc".
std::string BezKonce(std::string_view text, size_t n) { return std::string(text.substr(0, text.size() - n)); }

// Holds a pointer to member instead of an icon number, because the numbers are only known at run
// time from the form's FIdx.
struct MarkerIkony {
    std::string_view Marker;
    int ui::TImageIndexes::*Ikona;
};

// The first suffix that matches wins and just that one is cut off; an entry with none of them
// keeps the stored procedure icon.
const std::array<MarkerIkony, 7> kMarkery{{
    {"$VIEW$", &ui::TImageIndexes::iiSestavy},
    {"$AKCE$", &ui::TImageIndexes::iiSystem},
    {"$VZTAH$", &ui::TImageIndexes::iiSystem},
    {"$EXATR$", &ui::TImageIndexes::iiSystem},
    {"$VLASTNI$", &ui::TImageIndexes::iiSystem},
    {"$SOUDEK$", &ui::TImageIndexes::iiDatabaseExt},
    {"$HLASKY$", &ui::TImageIndexes::iiChar},
}};

// An empty list gives false, so an item without changes does not count as risky.
bool ZtraciNektera(const std::vector<TsqZmena>& zmeny) {
    return std::any_of(zmeny.begin(), zmeny.end(), [](const TsqZmena& z) { return sqMuzeZtratitData(z); });
}

// Positions 0..n-1 with those that can lose data first, each part in its own order.
template <class T, class Pred>
std::vector<size_t> NejdrivRizikove(const std::vector<T>& prvky, Pred rizikovy) {
    std::vector<size_t> poradi(prvky.size());
    for (size_t i = 0; i < poradi.size(); ++i) poradi[i] = i;
    // The partition has to be stable to keep each part's order: with elements 1 and 3 of four
    // risky, the result is 1, 3, 0, 2. Only positions move, the input list stays as it was.
    std::stable_partition(poradi.begin(), poradi.end(), [&](size_t i) { return rizikovy(prvky[i]); });
    return poradi;
}

// Both indexes get the same icon so that the node looks the same when it is selected.
void SetIkonu(ui::TTreeNode* node, int ikona) {
    node->SetImageIndex(ikona);
    node->SetSelectedIndex(ikona);
}

// Climbs from the parent to the root and opens what is closed; the node itself is not expanded.
void RozbalRodice(ui::TTreeNode* node) {
    for (ui::TTreeNode* p = node->Parent(); p; p = p->Parent())
        if (!p->Expanded()) p->Expand(false);
}

}  // namespace

// ---- input lists ----

void TsqStromTabulek::Pridej(std::string_view tabulka, std::string_view polozka, std::string popis,
                             std::string prikaz) {
    // Finds or creates the table, then the item within it, so repeated calls with the same names
    // collect their changes under one node, in order of first appearance.
    auto t = std::find_if(Tabulky.begin(), Tabulky.end(), [&](const auto& x) { return SameText(x.Nazev, tabulka); });
    // Takes the iterator that insert returns, because growing the vector can invalidate the
    // earlier one.
    if (t == Tabulky.end()) t = Tabulky.insert(Tabulky.end(), TsqTabulkaZmen{std::string(tabulka), {}});
    auto p = std::find_if(t->Polozky.begin(), t->Polozky.end(),
                          [&](const auto& x) { return SameText(x.Nazev, polozka); });
    if (p == t->Polozky.end()) p = t->Polozky.insert(t->Polozky.end(), TsqPolozkaTabulky{std::string(polozka), {}});
    p->Zmeny.push_back({std::move(popis), std::move(prikaz)});
}

// Enters a table without any item; a name already present is left alone together with its items.
void TsqStromTabulek::PridejTabulku(std::string_view tabulka) {
    if (std::none_of(Tabulky.begin(), Tabulky.end(), [&](const auto& x) { return SameText(x.Nazev, tabulka); }))
        Tabulky.push_back({std::string(tabulka), {}});
}

// The one-level counterpart of the table tree: changes with the same name gather under one entry.
void TsqSeznamPolozek::Pridej(std::string_view nazev, std::string popis, std::string prikaz) {
    auto p = std::find_if(Polozky.begin(), Polozky.end(), [&](const auto& x) { return SameText(x.Nazev, nazev); });
    if (p == Polozky.end()) p = Polozky.insert(Polozky.end(), TsqPolozkaSeznamu{std::string(nazev), {}});
    p->Zmeny.push_back({std::move(popis), std::move(prikaz)});
}

// Does no lookup, unlike Pridej, so each call appends an entry. That keeps a group heading at its
// place in the list, where PostavStrom starts the group. A later Pridej of the same name adds to
// the first entry that matches.
void TsqSeznamPolozek::PridejPolozku(std::string nazev) { Polozky.push_back({std::move(nazev), {}}); }

// ---- the form ----

TsqAlterForm::TsqAlterForm(ui::TComponent* owner) : ui::TForm(owner) {
    using namespace ui;
    // The host's icons; without the global data module the dialog goes without them.
    if (TplgDmGlob* dm = plgDmGlob()) {
        // FMale points into the data module, which therefore has to outlive this form.
        FMale = &dm->ImageList16_16;
        FIdx = dm->FIdx;
        if (FIdx.iiDBChange >= 0 && FIdx.iiDBChange < dm->ImageList32_32.Count())
            FObrazek = dm->ImageList32_32.Image(FIdx.iiDBChange);
    }
    Name = "sqAlterForm";
    Caption = plgHlaska(39);
    Position = poScreenCenter;
    Constraints = TSizeConstraints{433, 462, 0, 0};
    SetClientWidth(450);
    SetClientHeight(530);
    KeyPreview = true;

    ImageZmena = new TImage(this);
    ImageZmena->Name = "ImageZmena";
    ImageZmena->SetParent(this);
    ImageZmena->SetBounds(8, 8, 32, 32);
    ImageZmena->Transparent = true;
    ImageZmena->Picture = FObrazek;

    Label1 = new TLabel(this);
    Label1->Name = "Label1";
    Label1->SetParent(this);
    Label1->AutoSize = false;
    Label1->WordWrap = true;
    Label1->SetBounds(48, 8, 394, 34);
    Label1->Anchors = TAnchors{akLeft, akTop, akRight};

    ActionList1 = new TActionList(this);
    ActionList1->Name = "ActionList1";
    auto akce = [&](const char* name, const std::string& caption, TShortCut shortCut) {
        auto* a = new TAction(this, ActionList1);
        a->Name = name;
        a->Caption = caption;
        a->ShortCut = shortCut;
        return a;
    };
    // Disabled until the tree's OnChange reports a selected node that carries a change.
    A = akce("A", plgHlaska(44), scNone);
    A->Enabled = false;
    A->OnExecute = [this](TObject*) { UkazSQL(); };
    // Stays hidden and disabled until PrepniZaskrtavani has found at least one change node to
    // untick.
    A_UnselAll = akce("A_UnselAll", "Odznač vše", ShortCut('D', ssCtrl));
    A_UnselAll->Visible = false;
    A_UnselAll->Enabled = false;
    A_UnselAll->OnExecute = [this](TObject*) { OdznacVse(); };
    // The popup menu has no item for this action; ticking is switched on by Alt+C.
    A_AltC = akce("A_AltC", "", ShortCut('C', ssAlt));
    A_AltC->OnExecute = [this](TObject*) { PrepniZaskrtavani(); };
    // Kept so that Alt+B stays a no-op here.
    A_AltB = akce("A_AltB", "", ShortCut('B', ssAlt));
    A_AltB->OnExecute = [](TObject*) {};

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->Name = "PopupMenu1";
    PopupMenu1->Images = FMale;
    MenuUkazSQL = new TMenuItem(this);
    MenuUkazSQL->Name = "MenuUkazSQL";
    MenuUkazSQL->Action = A;
    PopupMenu1->Items()->Add(MenuUkazSQL);
    MenuUnselAll = new TMenuItem(this);
    MenuUnselAll->Name = "MenuUnselAll";
    MenuUnselAll->Action = A_UnselAll;
    PopupMenu1->Items()->Add(MenuUnselAll);

    TreeView1 = new TTreeView(this);
    TreeView1->Name = "TreeView1";
    TreeView1->SetParent(this);
    TreeView1->SetBounds(8, 48, 434, 300);
    TreeView1->Anchors = TAnchors{akLeft, akTop, akRight, akBottom};
    TreeView1->ReadOnly = true;
    TreeView1->ShowRoot = false;
    TreeView1->HideSelection = false;
    TreeView1->Images = FMale;
    TreeView1->PopupMenu = PopupMenu1;
    TreeView1->OnChange = [this](TObject*, TTreeNode* node) { A->Enabled = UzelZmeny(node) != nullptr; };
    // The new state is derived from the mark in the node's data, not from the icon shown; nodes
    // without a change ignore the click.
    TreeView1->OnStateIconClick = [this](TObject*, TTreeNode* node) {
        if (TUzelZmeny* u = UzelZmeny(node)) Oznac(node, !u->Zaskrtnuto);
    };

    // The progress bar and the memo occupy the same area as PanelZaloha: both end at 428 (376 + 52
    // and 356 + 72). Provest hides the panel when it shows them, so the three have to be moved
    // together.
    ProgressBar = new TProgressBar(this);
    ProgressBar->Name = "ProgressBar";
    ProgressBar->SetParent(this);
    ProgressBar->SetBounds(8, 356, 434, 16);
    ProgressBar->Anchors = TAnchors{akLeft, akRight, akBottom};
    ProgressBar->Step = 1;
    ProgressBar->Visible = false;

    MemoSkript = new TMemo(this);
    MemoSkript->Name = "MemoSkript";
    MemoSkript->SetParent(this);
    MemoSkript->SetBounds(8, 376, 434, 52);
    MemoSkript->Anchors = TAnchors{akLeft, akRight, akBottom};
    MemoSkript->ReadOnly = true;
    MemoSkript->ScrollBars = ssVertical;
    MemoSkript->TabStop = false;
    MemoSkript->Visible = false;

    PanelZaloha = new TPanel(this);
    PanelZaloha->Name = "PanelZaloha";
    PanelZaloha->SetParent(this);
    PanelZaloha->SetBounds(8, 356, 434, 72);
    PanelZaloha->Anchors = TAnchors{akLeft, akRight, akBottom};
    PanelZaloha->BevelOuter = bvLowered;

    lbZalohaInfo = new TLabel(this);
    lbZalohaInfo->Name = "lbZalohaInfo";
    lbZalohaInfo->SetParent(PanelZaloha);
    lbZalohaInfo->Caption = plgHlaska(41);
    lbZalohaInfo->SetBounds(8, 10, 418, 14);
    // A copy of the label's font with bold added; Label3 uses the same copy below.
    TFont tucne = lbZalohaInfo->Font();
    tucne.Style.Include(fsBold);
    lbZalohaInfo->Font = tucne;

    B_Zal = new TButton(this);
    B_Zal->Name = "B_Zal";
    B_Zal->SetParent(PanelZaloha);
    B_Zal->Caption = plgHlaska(42);
    B_Zal->SetBounds(8, 34, 130, 25);
    B_Zal->OnClick = [this](TObject*) { Zalohovani(); };

    Label3 = new TLabel(this);
    Label3->Name = "Label3";
    Label3->SetParent(this);
    Label3->Caption = plgHlaska(40);
    Label3->SetBounds(8, 440, 434, 14);
    Label3->Anchors = TAnchors{akLeft, akBottom};
    Label3->Font = tucne;

    lbVerze = new TLabel(this);
    lbVerze->Name = "lbVerze";
    lbVerze->SetParent(this);
    lbVerze->Caption = plgVerzePluginu(5);
    lbVerze->SetBounds(8, 504, 250, 14);
    lbVerze->Anchors = TAnchors{akLeft, akBottom};

    ButtonProvest = new TButton(this);
    ButtonProvest->Name = "ButtonProvest";
    ButtonProvest->SetParent(this);
    ButtonProvest->Caption = plgHlaska(43);
    ButtonProvest->Default = true;
    ButtonProvest->SetBounds(286, 498, 75, 25);
    ButtonProvest->Anchors = TAnchors{akRight, akBottom};
    ButtonProvest->OnClick = [this](TObject*) { Provest(); };

    ButtonStorno = new TButton(this);
    ButtonStorno->Name = "ButtonStorno";
    ButtonStorno->SetParent(this);
    ButtonStorno->Caption = plgHlaska(2);
    ButtonStorno->Cancel = true;
    ButtonStorno->ModalResult = mrCancel;
    ButtonStorno->SetBounds(367, 498, 75, 25);
    ButtonStorno->Anchors = TAnchors{akRight, akBottom};

    OnCreate = [this](TObject*) { ui::backend().BringToFront(*this); };
    // Provest processes messages between statements, so a close request can arrive in the middle
    // of a run; it is refused as long as FBezim is set.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = !FBezim; };
    OnActivate = [this](TObject*) {
        // Activation can come repeatedly while the dialog is open; the flag lets it start at most
        // one automatic run.
        if (FByloOnActivate) return;
        FByloOnActivate = true;
        // Runs unattended in a silent installation, or when the caller allowed the installation
        // code test and the code matches. The run is posted, not called, so that it starts from
        // the message queue after activation has finished.
        if (plgTichaInstalace() || (FTestujGermany && FHelios && plgJeKodInstalaceASD(*FHelios)))
            Post(kAlterAutoRun);
    };
}

TsqAlterForm::~TsqAlterForm() = default;

// The host is kept by address and must outlive the modal run. The input has to be stored before
// PostavStrom, which reads both FVstup and FXSL.
ui::TModalResult TsqAlterForm::ShowModalEx(IHelios& helios, TsqAlterVstup vstup) {
    FHelios = &helios;
    FVstup = std::move(vstup);
    FXSL = FVstup.Prikazy;
    FTestujGermany = FVstup.TestujKodInstalace;
    Label1->Caption = FVstup.Vysvetleni;
    PostavStrom();
    return ShowModal();
}

void TsqAlterForm::Dispatch(ui::TMessage& message) {
    if (message.Msg == kAlterAutoRun) {
        message.Handled = true;
        // Nobody is there to cancel a run that ran by itself: after a failed
        // statement the dialog closes as cancelled, the error still shown.
        try {
            // Goes through the button's OnClick to Provest, so an exception from a failed
            // statement comes out here.
            ButtonProvest->Click();
        } catch (...) {
            ModalResult = ui::mrCancel;
            throw;
        }
        return;
    }
    ui::TForm::Dispatch(message);
}

void TsqAlterForm::PostavStrom() {
    const ui::TImageIndexes& ik = FIdx;
    TreeView1->BeginUpdate();
    // Nodes go first, because their Data points into FUzly; clearing in the other order would
    // leave them with dangling pointers for a moment.
    TreeView1->ClearNodes();
    FUzly.clear();
    // Collected during the build and opened at the end, when all their ancestors are in place.
    std::vector<ui::TTreeNode*> rizikove;

    auto zmena = [&](ui::TTreeNode* parent, const TsqZmena& z, std::string text, int ikona) {
        // Each record is allocated on its own, so the raw pointer given to the node stays valid
        // when the vector grows.
        FUzly.push_back(std::make_unique<TUzelZmeny>(TUzelZmeny{{z.Prikaz}}));
        ui::TTreeNode* node = TreeView1->AddChild(parent, text, FUzly.back().get());
        const bool riziko = sqMuzeZtratitData(z);
        // The warning icon takes precedence over the one passed in, including the lock of a
        // permission change.
        SetIkonu(node, riziko ? ik.iiVykricnik : ikona);
        // The tick is set right away but remains unseen until PrepniZaskrtavani assigns the state
        // images.
        node->SetStateIndex(ik.iiChecked);
        if (riziko) rizikove.push_back(node);
    };
    auto zmeny = [&](ui::TTreeNode* parent, const std::vector<TsqZmena>& seznam) {
        for (size_t i : NejdrivRizikove(seznam, [](const TsqZmena& z) { return sqMuzeZtratitData(z); })) {
            const TsqZmena& z = seznam[i];
            // "$PRAVA$Text" appears as "Text" with a lock; the risk itself is still judged from
            // the whole change.
            if (StartsText(kPrava, z.Popis))
                zmena(parent, z, z.Popis.substr(kPrava.size()), ik.iiLock);
            else
                zmena(parent, z, z.Popis, ik.iiChange);
        }
    };

    ui::TTreeNode* root = TreeView1->AddChild(nullptr, PluginKonfig().PluginSystemoveJmeno(), kKoren);
    root->SetBold(true);
    SetIkonu(root, ik.iiDatabase);

    // Tables with their items and changes.
    const auto& tabulky = FVstup.Tabulky.Tabulky;
    // Computed once over all scripts, and only on request, since a caption without items has no
    // changes of its own to judge by.
    const bool skriptyRizikove = FVstup.RizikoZaSeznam &&
                                 std::any_of(FXSL.begin(), FXSL.end(), [](const std::string& s) {
                                     return sqMuzeZtratitData({"", s});
                                 });
    auto tabulkaRiziko = [](const TsqTabulkaZmen& t) {
        return std::any_of(t.Polozky.begin(), t.Polozky.end(),
                           [](const TsqPolozkaTabulky& p) { return ZtraciNektera(p.Zmeny); });
    };
    // A table counts as risky as soon as one change of one of its items does; the same rule then
    // orders the items and the changes within them.
    for (size_t ti : NejdrivRizikove(tabulky, tabulkaRiziko)) {
        const TsqTabulkaZmen& t = tabulky[ti];
        ui::TTreeNode* tn = TreeView1->AddChild(root, t.Nazev);
        SetIkonu(tn, ik.iiTabulka);
        // The change-script caption stands for the whole script list.
        if (skriptyRizikove && t.Polozky.empty()) {
            SetIkonu(tn, ik.iiVykricnik);
            rizikove.push_back(tn);
        }
        for (size_t pi : NejdrivRizikove(t.Polozky, [](const TsqPolozkaTabulky& p) { return ZtraciNektera(p.Zmeny); })) {
            const TsqPolozkaTabulky& p = t.Polozky[pi];
            const bool trigger = StartsText(kTrigger, p.Nazev);
            ui::TTreeNode* pn = TreeView1->AddChild(tn, trigger ? p.Nazev.substr(kTrigger.size()) : p.Nazev);
            SetIkonu(pn, trigger ? ik.iiTrigger : ik.iiAtribut);
            zmeny(pn, p.Zmeny);
        }
    }

    // Routines or registration items, grouped under "$INFO$" entries.
    const auto& seznam = FVstup.Seznam.Polozky;
    std::vector<ui::TTreeNode*> skupiny;
    size_t i = 0;
    // For the names A, B$INFO$, C, D the entry A hangs on the root, and C and D under the group B.
    // Each pass consumes a heading or at least one entry, so the loop always ends.
    while (i < seznam.size()) {
        ui::TTreeNode* parent = root;
        if (KonciMarkerem(seznam[i].Nazev, kInfo)) {
            parent = TreeView1->AddChild(root, BezKonce(seznam[i].Nazev, kInfo.size()));
            SetIkonu(parent, ik.iiInfo);
            skupiny.push_back(parent);
            ++i;
        }
        // The entries up to the next group, those that can lose data first.
        std::vector<TsqPolozkaSeznamu> cast;
        while (i < seznam.size() && !KonciMarkerem(seznam[i].Nazev, kInfo)) cast.push_back(seznam[i++]);
        // Sorting one section at a time keeps a risky entry inside its own group.
        for (size_t ci : NejdrivRizikove(cast, [](const TsqPolozkaSeznamu& p) { return ZtraciNektera(p.Zmeny); })) {
            const TsqPolozkaSeznamu& p = cast[ci];
            std::string text = p.Nazev;
            int ikona = ik.iiStoredProc;
            for (const MarkerIkony& m : kMarkery)
                if (KonciMarkerem(text, m.Marker)) {
                    text = BezKonce(text, m.Marker.size());
                    ikona = ik.*m.Ikona;
                    break;
                }
            ui::TTreeNode* node = TreeView1->AddChild(parent, text);
            SetIkonu(node, ikona);
            zmeny(node, p.Zmeny);
        }
    }

    root->Expand(false);
    for (ui::TTreeNode* g : skupiny) g->Expand(false);
    // Tables otherwise stay closed; this opens just the paths to the changes that can lose data,
    // so the user sees them without searching.
    for (ui::TTreeNode* r : rizikove) RozbalRodice(r);
    TreeView1->EndUpdate();
    root->MakeVisible();
}

void TsqAlterForm::PrepniZaskrtavani() {
    // Assigning the state images does two things: it makes the ticks visible, and it is the sign
    // by which Provest takes the marks into account. A second call leaves ticking switched on.
    TreeView1->StateImages = FMale;
    bool nejaky = false;
    for (ui::TTreeNode* node : TreeView1->AllNodes()) {
        if (!UzelZmeny(node)) continue;
        nejaky = true;
        RozbalRodice(node);
    }
    if (ui::TTreeNode* vybrany = TreeView1->Selected()) vybrany->MakeVisible();
    if (nejaky) {
        A_UnselAll->Visible = true;
        A_UnselAll->Enabled = true;
    }
}

// The node must carry a change, as the result of UzelZmeny is used unchecked; both callers test it
// beforehand. The mark in the data decides what runs, the icon only follows it.
void TsqAlterForm::Oznac(ui::TTreeNode* node, bool zaskrtnuto) {
    UzelZmeny(node)->Zaskrtnuto = zaskrtnuto;
    node->SetStateIndex(zaskrtnuto ? FIdx.iiChecked : FIdx.iiNotChecked);
}

void TsqAlterForm::OdznacVse() {
    for (ui::TTreeNode* node : TreeView1->AllNodes())
        if (UzelZmeny(node)) Oznac(node, false);
}

void TsqAlterForm::UkazSQL() {
    // With nothing selected, or a node that is not a change, the result is null and nothing is
    // shown.
    const TUzelZmeny* u = UzelZmeny(TreeView1->Selected());
    if (!u || !FHelios) return;
    std::string text;
    for (const std::string& radek : u->Seznam) text += radek + "\r\n";
    FHelios->ShowMessage(text);
}

void TsqAlterForm::Zalohovani() {
    if (!FHelios) return;
    const std::string db = plgNazevDB(*FHelios);
    // Limits the host's list of backups to the current database, whose name goes into the
    // condition as a quoted literal.
    FHelios->OpenBrowseFiltered(kPrehledZaloh, Format("#TabZalohy.database_name=%s", {plgQuotedStrN(db)}));
}

void TsqAlterForm::Provest() {
    // Guards against a second start from the messages processed inside the loop below.
    if (FBezim || !FHelios) return;
    TreeView1->Enabled = false;
    ButtonProvest->Enabled = false;
    ButtonStorno->Enabled = false;
    B_Zal->Enabled = false;
    PanelZaloha->Visible = false;
    ProgressBar->Visible = true;
    MemoSkript->Visible = true;
    FBezim = true;
    FPreruseno = false;

    // Works on a copy, so FXSL keeps the full list whatever the user has unticked.
    std::vector<std::string> zbyva = FXSL;
    // Without state images the user never saw any ticks, and the whole list runs.
    if (TreeView1->StateImages()) {
        for (ui::TTreeNode* node : TreeView1->AllNodes()) {
            const TUzelZmeny* u = UzelZmeny(node);
            if (!u || u->Zaskrtnuto || u->Seznam.empty()) continue;
            // Each unticked node removes at most one statement, the first with the same text. From
            // X, Y, X one unticked X leaves Y, X. A node whose text is not in the list removes
            // nothing.
            auto it = std::find_if(zbyva.begin(), zbyva.end(),
                                   [&](const std::string& s) { return SameText(s, u->Seznam.front()); });
            if (it != zbyva.end()) zbyva.erase(it);
        }
    }

    ProgressBar->Position = 0;
    ProgressBar->Max = static_cast<int>(zbyva.size());
    FProvedene.clear();
    // However the run ends, the tree and the cancel button come back; the run
    // button stays off, so after a failure the user can only cancel.
    bool dobehl = false;
    {
        // The inner block ends before ModalResult is set, so FBezim is already false and
        // OnCloseQuery lets the dialog close. When a statement throws, this still runs, but
        // ModalResult is not set here and the dialog stays open unless Dispatch closes it.
        ScopeExit konec([this] {
            FBezim = false;
            TreeView1->Enabled = true;
            ButtonStorno->Enabled = true;
        });
        // Wrapped in a lambda so that an interruption can leave the loop with false.
        dobehl = [&] {
            for (const std::string& prikaz : zbyva) {
                ProgressBar->StepIt();
                // The batch's lines are joined by a bare CR; the memo shows them as lines.
                MemoSkript->SetLines(SplitLines(prikaz));
                // Lets the bar and the memo repaint before the statement blocks the thread, and
                // lets a call of PrerusBeh come through.
                ui::Application().ProcessMessages();
                // An interruption takes effect only between statements; those already executed are
                // not rolled back here.
                if (FPreruseno) return false;
                // An information entry carries no statement: it runs as nothing
                // instead of handing the host an empty batch.
                if (!Trim(prikaz).empty()) FHelios->ExecSQL(prikaz);
                // Reached only after ExecSQL has returned, so a statement that threw is not
                // recorded; blank entries are.
                FProvedene.push_back(prikaz);
                MemoSkript->Text = "";
            }
            return true;
        }();
    }
    ModalResult = dobehl ? ui::mrOk : ui::mrCancel;
}

// Only raises a flag; the loop in Provest reads it before the next statement, and the dialog then
// ends as cancelled.
void TsqAlterForm::PrerusBeh() { FPreruseno = true; }

// ---- entry points ----

namespace {

// True only for a run that got through its whole list; cancelling or interrupting gives false.
bool Ukaz(IHelios& helios, TsqAlterVstup vstup) {
    auto form = ui::Create<TsqAlterForm>(nullptr);
    return form->ShowModalEx(helios, std::move(vstup)) == ui::mrOk;
}

}  // namespace

bool plgAlterZmenoveSkripty(IHelios& helios, const std::string& popis, const std::vector<std::string>& skripty) {
    TsqAlterVstup vstup;
    vstup.Vysvetleni = plgHlaska(36);
    // One caption without items stands for all the scripts, so there are no change nodes and
    // single scripts cannot be unticked.
    vstup.Tabulky.Tabulky.push_back({popis, {}});
    vstup.Prikazy = skripty;
    // Switches off the automatic start by installation code; a silent installation still runs by
    // itself.
    vstup.TestujKodInstalace = false;
    // Makes the caption carry the warning icon if any of the scripts can lose data.
    vstup.RizikoZaSeznam = true;
    return Ukaz(helios, std::move(vstup));
}

bool plgAlterChybejiciTabulky(IHelios& helios, const std::vector<std::string>& tabulky,
                              const std::vector<std::string>& skripty) {
    TsqAlterVstup vstup;
    vstup.Vysvetleni = plgHlaska(36) + "\r" + plgHlaska(37);
    // Table names serve as information only: they carry no changes, so the scripts run as a whole
    // or not at all.
    for (const std::string& t : tabulky) vstup.Tabulky.Tabulky.push_back({t, {}});
    vstup.Prikazy = skripty;
    return Ukaz(helios, std::move(vstup));
}

bool plgAlterStruktury(IHelios& helios, const TsqStromTabulek& tabulky, const std::vector<std::string>& xsl,
                       const TsqSeznamPolozek& rutiny) {
    TsqAlterVstup vstup;
    vstup.Vysvetleni = plgHlaska(36);
    vstup.Tabulky = tabulky;
    vstup.Seznam = rutiny;
    // The statements run in the order of xsl. For unticking to work, the text of a change in
    // either tree has to equal its entry here.
    vstup.Prikazy = xsl;
    return Ukaz(helios, std::move(vstup));
}

bool plgAlterRegistrace(IHelios& helios, const TsqSeznamPolozek& polozky, const std::vector<std::string>& skripty) {
    TsqAlterVstup vstup;
    vstup.Vysvetleni = plgHlaska(38);
    // Only the list is filled, so the tree has groups and registration items but no tables.
    vstup.Seznam = polozky;
    vstup.Prikazy = skripty;
    return Ukaz(helios, std::move(vstup));
}

}  // namespace plg
