/*
 * Carries a dialog from creation to destruction around its field bindings. DoCreate calls
 * FormCreate, which builds the binding manager, restores the size stored under the form's class
 * name and turns the action list into a popup menu. FormShow then fills the bindings and hands out
 * accelerator letters, Validace checks the bindings, and FormDestroy stores the size and drops the
 * manager. The size history is shared by all these forms in the process, so a new instance of a
 * class starts with what the last one left.
 */
#include "planning/plgForm_Vorlen.h"

#include "base/plgText.h"
#include "bindings/PomFunkPlg.h"
#include "ui/DBEditHE.h"

namespace plg {

using namespace ui;

std::map<std::string, std::unique_ptr<TPrvekHistorie>>& HistorieVelikosti() {
    // Allocated once and not deleted, so a form destroyed late during process exit can still store
    // its size here.
    static auto* seznam = new std::map<std::string, std::unique_ptr<TPrvekHistorie>>();
    return *seznam;
}

TPrvekHistorie::TPrvekHistorie(const TCustomForm& AForm)
    : IsMax(AForm.WindowState() == wsMaximized),
      hLeft(AForm.Left()),
      hTop(AForm.Top()),
      hHeight(AForm.Height()),
      hWidth(AForm.Width()) {}

void TPrvekHistorie::NactiSe(TCustomForm& AForm) const {
    // A maximized form gets only its state back; the stored bounds are those of the maximized
    // window and are not applied.
    if (IsMax) {
        AForm.WindowState = wsMaximized;
        return;
    }
    AForm.SetBounds(hLeft, hTop, hWidth, hHeight);
}

TfrmPlgPredek_Vorlen::TfrmPlgPredek_Vorlen(TComponent* AOwner, HeliosPtr aHelios)
    : TfrmPlgPredek(AOwner), Helios(std::move(aHelios)) {
    // Reads through the member because the parameter has already been moved from. The pointer is
    // dereferenced here, so it must not be null.
    HGlob().NactiHGlob(*Helios);
    PopupMenuEdit = new TPopupMenu(this);
    PopupMenuEdit->Name = "PopupMenuEdit";
    ActionListEdit = new TActionList(this);
    ActionListEdit->Name = "ActionListEdit";
    SpeedButtonAkce = new TSpeedButton(this);
    SpeedButtonAkce->Name = "SpeedButtonAkce";
    SpeedButtonAkce->SetParent(this);
    SpeedButtonAkce->Flat = true;
    SpeedButtonAkce->Caption = "...";
    SpeedButtonAkce->Anchors = TAnchors{akLeft, akBottom};
    SpeedButtonAkce->OnClick = [this](TObject* s) { SpeedButtonAkceClick(s); };
}

// A virtual call from a destructor reaches this class's FormDestroy, not a descendant's override;
// destroyed_ turns a second call into a no-op.
TfrmPlgPredek_Vorlen::~TfrmPlgPredek_Vorlen() { FormDestroy(); }

void TfrmPlgPredek_Vorlen::DoCreate() {
    FormCreate();
    TfrmPlgPredek::DoCreate();
}

void TfrmPlgPredek_Vorlen::FormCreate() {
    // SaveHistory and zakazaneZnaky are reset here, so a descendant's own values must be set after
    // this method runs, and the forbidden letters before FormShow assigns accelerators.
    SaveHistory = true;
    zakazaneZnaky.clear();
    napojovatko = std::make_unique<TNapoj>(Helios, this);
    // Taken now: in the destructor the class is only this ancestor.
    trida_ = ClassName();
    // Restoring the size comes before the button is placed, because its position is computed from
    // ClientHeight. With a client height of 300 the button's top is 278, which leaves 2 below it.
    if (auto it = HistorieVelikosti().find(trida_); it != HistorieVelikosti().end()) it->second->NactiSe(*this);
    upravKomponenty();
    // Bottom left, below whatever the descendant designed.
    SpeedButtonAkce->SetBounds(2, ClientHeight() - 22, 20, 20);
    SestavMenu();
}

void TfrmPlgPredek_Vorlen::upravKomponenty() {
    for (TComponent* c : Components()) {
        if (auto* e = dynamic_cast<TRxDBCalcEditHe*>(c)) e->CheckAutoSize();
        else if (auto* e = dynamic_cast<TRxCalcEditHe*>(c)) e->CheckAutoSize();
        else if (auto* e = dynamic_cast<TDBDateEditHE*>(c)) e->CheckAutoSize();
        else if (auto* e = dynamic_cast<TComboEditHE*>(c)) e->CheckAutoSize();
    }
}

// Groups by runs of equal category: a category that returns after a different one opens a second
// submenu. Leading actions with an empty category go straight to the root.
void TfrmPlgPredek_Vorlen::SestavMenu() {
    TMenuItem* koren = PopupMenuEdit->Items();
    TMenuItem* podmenu = nullptr;
    std::string kategorie;
    for (TAction* akce : ActionListEdit->Actions()) {
        // Skipped before the category comparison, so a hidden action does not break the run around
        // it.
        if (akce->Category() == "NO_PopupMenu") continue;
        if (akce->Category() != kategorie) {
            // The finished submenu is attached when its run ends, which keeps the root in action
            // order; the last one is attached after the loop.
            if (podmenu) koren->Add(podmenu);
            podmenu = nullptr;
            kategorie = akce->Category();
            if (!kategorie.empty()) {
                // The first action of a category names its submenu and is not offered itself.
                podmenu = new TMenuItem(this);
                podmenu->Caption = akce->Caption();
                continue;
            }
        }
        auto* polozka = new TMenuItem(this);
        polozka->Action = akce;
        (podmenu ? podmenu : koren)->Add(polozka);
    }
    if (podmenu) koren->Add(podmenu);
    SpeedButtonAkce->Visible = koren->Count() > 0;
}

void TfrmPlgPredek_Vorlen::FormShow() {
    // Centring replaces a remembered position; the remembered size stays.
    TfrmPlgPredek::FormShow();
    NastaveniCtiOznamu();
    napojovatko->UpdateAndNaplnAll(true, false, false);
    doplnLabely();
}

void TfrmPlgPredek_Vorlen::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // trida_ is empty if FormCreate never got as far as setting it, and then nothing is stored.
    if (SaveHistory && !trida_.empty()) HistorieVelikosti()[trida_] = std::make_unique<TPrvekHistorie>(*this);
    napojovatko.reset();
}

void TfrmPlgPredek_Vorlen::SpeedButtonAkceClick(TObject*) {
    const TPoint kurzor = backend().CursorPos();
    PopupMenuEdit->Popup(kurzor.X, kurzor.Y);
}

void TfrmPlgPredek_Vorlen::NastaveniCtiOznamu() { SpeedButtonAkce->Caption = ""; }

bool TfrmPlgPredek_Vorlen::Validace(TWinControl* ButtonOK) {
    if (ButtonOK && ButtonOK->CanFocus()) ButtonOK->SetFocus();
    const bool ok = napojovatko->AllDataOK();
    // Clearing the modal result is what keeps the dialog open after a refused check.
    if (!ok) ModalResult = mrNone;
    return ok;
}

namespace {

// The caption of an accelerator candidate, or null for a component that is not one.
Property<std::string>* Titulek(TComponent* c) {
    if (auto* l = dynamic_cast<TLabel*>(c)) return l->FocusControl() ? &l->Caption : nullptr;
    if (auto* t = dynamic_cast<TTabSheet*>(c)) return &t->Caption;
    if (auto* b = dynamic_cast<TButton*>(c)) return &b->Caption;
    if (auto* ch = dynamic_cast<TCheckBox*>(c)) return &ch->Caption;
    return nullptr;
}

char32_t VelkePismeno(char32_t ch) { return ch >= U'a' && ch <= U'z' ? ch - U'a' + U'A' : ch; }

}  // namespace

// The first pass collects the letters already marked, so that automatic choices cannot collide
// with them. The second gives each unmarked caption its first free letter: if Z is taken and A is
// free, "Zavřít" becomes "Z&avřít". Earlier components choose first, and a caption with no free
// letter stays unchanged. A repeated call keeps the earlier choices, since marked captions are
// skipped.
void TfrmPlgPredek_Vorlen::doplnLabely() {
    Pole.clear();
    for (TComponent* c : Components()) {
        Property<std::string>* titulek = Titulek(c);
        if (!titulek) continue;
        const std::u32string text = Utf8ToUtf32((*titulek)());
        // Written as i + 1 < size so that an empty text does not underflow and a trailing & is not
        // read past.
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == U'&') Pole.insert(VelkePismeno(text[i + 1]));
    }
    for (TComponent* c : Components()) {
        Property<std::string>* titulek = Titulek(c);
        if (!titulek) continue;
        std::u32string text = Utf8ToUtf32((*titulek)());
        if (text.find(U'&') != std::u32string::npos) continue;
        for (size_t i = 0; i < text.size(); ++i) {
            // Accented letters are not offered: á upper-cased is not a letter A-Z.
            const char32_t pismeno = VelkePismeno(text[i]);
            if (pismeno < U'A' || pismeno > U'Z' || Pole.count(pismeno) || zakazaneZnaky.count(pismeno)) continue;
            text.insert(i, 1, U'&');
            Pole.insert(pismeno);
            *titulek = Utf32ToUtf8(text);
            break;
        }
    }
}

}  // namespace plg
