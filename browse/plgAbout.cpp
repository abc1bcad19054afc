/*
 * Builds the About dialog entirely in code and registers the entry that opens it. The constructor
 * creates the controls, FormCreate gives them message texts and fonts, and ShowModalEx fills them
 * from the plug-in's configuration, the host and the database before showing the form. Each list
 * row carries a kind in Data, which later decides how it is drawn and whether a double-click opens
 * a folder. The sheets are reached by tab or by Alt with their number.
 */
#include "browse/plgAbout.h"

#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "core/plgHlasky.h"
#include "core/plgKonfigBase.h"
#include "core/plgMain.h"
#include "platform/plgFonts.h"
#include "platform/plgService.h"
#include "platform/plgShell.h"
#include "run/plgVstupy.h"
#include "ui/plgDmGlob.h"

namespace plg {

// Returned by reference so that another layer can assign the function. It may still be empty, so
// callers test it before calling it.
std::function<ui::TImageData()>& plgLogoPruvodce() {
    static std::function<ui::TImageData()> logo;
    return logo;
}

using namespace ui;

namespace {

// The framework's own version and the lowest host it was built for.
constexpr uint64_t kVerzeJadra = 0x0000020020200630ULL;
constexpr uint64_t kMinimalniHeliosJadra = 0x0000020020150300ULL;

// Sheets appear in the order of these calls, which has to match the numbers FormCreate writes into
// their captions.
TTabSheet* Zalozka(TfrmAbout* form, TPageControl* pages, const char* name) {
    auto* t = new TTabSheet(form);
    t->Name = name;
    t->SetPageControl(pages);
    return t;
}

TMemo* Memo(TfrmAbout* form, TTabSheet* sheet, const char* name) {
    auto* m = new TMemo(form);
    m->Name = name;
    m->SetParent(sheet);
    m->Align = alClient;
    m->ReadOnly = true;
    return m;
}

// Any character but a digit gives the default, so std::stoi sees digits only. The callers pass two
// characters, which cannot overflow: "02" gives 2, while "1 " and "" give the default.
int CisloNeboVychozi(const std::string& text, int vychozi) {
    for (char c : text)
        if (c < '0' || c > '9') return vychozi;
    return text.empty() ? vychozi : std::stoi(text);
}

// Keeps the closing separator: "C:\dir\a.dll" gives "C:\dir\". A bare file name gives "", which
// LV_InfoDblClick takes as nothing to open.
std::string SlozkaSouboru(const std::string& cesta) {
    const size_t konec = cesta.find_last_of("\\/:");
    return konec == std::string::npos ? "" : cesta.substr(0, konec + 1);
}

}  // namespace

TfrmAbout::TfrmAbout(TComponent* AOwner) : TfrmPlgPredek(AOwner) {
    Name = "frmAbout";
    SetClientWidth(728);
    SetClientHeight(530);
    // Lets the form see Ctrl+C and Ctrl+Insert before the focused control does.
    KeyPreview = true;
    OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };

    PageControlMain = new TPageControl(this);
    PageControlMain->Name = "PageControlMain";
    PageControlMain->SetParent(this);
    PageControlMain->SetBounds(8, 8, 712, 480);
    PageControlMain->Anchors = TAnchors{akLeft, akTop, akRight, akBottom};
    tsInfo = Zalozka(this, PageControlMain, "tsInfo");
    tsLogo = Zalozka(this, PageControlMain, "tsLogo");
    tsTechPopis = Zalozka(this, PageControlMain, "tsTechPopis");
    tsHistorieVerzi = Zalozka(this, PageControlMain, "tsHistorieVerzi");

    PaintBoxInfo = new TImage(this);
    PaintBoxInfo->Name = "PaintBoxInfo";
    PaintBoxInfo->SetParent(tsInfo);
    PaintBoxInfo->SetBounds(0, 1, 32, 32);
    LV_Info = new TListView(this);
    LV_Info->Name = "LV_Info";
    LV_Info->SetParent(tsInfo);
    LV_Info->SetBounds(40, 4, 660, 412);
    LV_Info->Anchors = TAnchors{akLeft, akTop, akRight, akBottom};
    LV_Info->ViewStyle = vsReport;
    LV_Info->GridLines = true;
    LV_Info->RowSelect = true;
    LV_Info->ReadOnly = true;
    // Both columns must exist before FormCreate, which replaces them by index once the captions
    // can be read.
    LV_Info->AddColumn({.Caption = "", .Width = 200});
    LV_Info->AddColumn({.Caption = "", .Width = 350});
    // The designer's font; FormCreate swaps it for one the system has.
    TFont pismo = LV_Info->Font();
    pismo.Name = "MS Sans Serif";
    LV_Info->Font = pismo;
    LV_Info->OnCustomDrawItem = [this](TListView* s, TListItem* i, TCustomDrawState st, bool& d) {
        LV_InfoCustomDrawItem(s, i, st, d);
    };
    LV_Info->OnDblClick = [this](TObject* s) { LV_InfoDblClick(s); };
    bCopy = new TButton(this);
    bCopy->Name = "bCopy";
    bCopy->SetParent(tsInfo);
    bCopy->SetBounds(40, 424, 100, 25);
    bCopy->Anchors = TAnchors{akLeft, akBottom};
    bCopy->OnClick = [this](TObject* s) { bCopyClick(s); };

    ImageLogoAbout = new TImage(this);
    ImageLogoAbout->Name = "ImageLogoAbout";
    ImageLogoAbout->SetParent(tsLogo);
    ImageLogoAbout->AutoSize = true;
    ImageLogoAbout->Transparent = true;
    // Centred in its sheet, whatever size the logo and the sheet have.
    ImageLogoAbout->Align = alClient;
    ImageLogoAbout->Center = true;

    MemoTechPopis = Memo(this, tsTechPopis, "MemoTechPopis");
    MemoTechPopis->ScrollBars = ssVertical;
    MemoHistorieVerzi = Memo(this, tsHistorieVerzi, "MemoHistorieVerzi");

    bOK = new TButton(this);
    bOK->Name = "bOK";
    bOK->SetParent(this);
    bOK->Caption = "OK";
    bOK->Default = true;
    // Being both the default and the cancel button, it closes the dialog on Enter and on Esc, with
    // mrOk either way.
    bOK->Cancel = true;
    bOK->ModalResult = mrOk;
    bOK->SetBounds(645, 497, 75, 25);
    bOK->Anchors = TAnchors{akRight, akBottom};

    ActionList1 = new TActionList(this);
    ActionList1->Name = "ActionList1";
    // Addresses of the members, so the loop can fill them by index. For i = 2 it sets A_Zalozka3,
    // with Tag 3 and Alt+3; A_Zalozka_X_Execute chooses the sheet by that Tag.
    TAction** akce[] = {&A_Zalozka1, &A_Zalozka2, &A_Zalozka3, &A_Zalozka4};
    for (int i = 0; i < 4; ++i) {
        auto* a = new TAction(this, ActionList1);
        a->Name = "A_Zalozka" + std::to_string(i + 1);
        a->Tag = i + 1;
        a->ShortCut = static_cast<TShortCut>(scAlt | ('1' + i));  // 32817 ... 32820
        a->OnExecute = [this](TObject* s) { A_Zalozka_X_Execute(s); };
        *akce[i] = a;
    }
}

void TfrmAbout::DoCreate() {
    // Comes before the inherited step, which thus finds the captions and fonts already set.
    FormCreate();
    TfrmPlgPredek::DoCreate();
}

void TfrmAbout::FormCreate() {
    auto& fonty = platform::Service<platform::Fonts>();
    TFont pismo = LV_Info->Font();
    // Only the constructor's font is replaced. If the system has neither substitute, the same name
    // is written back.
    if (pismo.Name == "MS Sans Serif") {
        if (fonty.FontExists("Microsoft Sans Serif")) pismo.Name = "Microsoft Sans Serif";
        else if (fonty.FontExists("Tahoma")) pismo.Name = "Tahoma";
        LV_Info->Font = pismo;
    }
    bCopy->Caption = plgHlaska(50);
    tsInfo->Caption = "1 - " + plgHlaska(97);
    tsLogo->Caption = "2 - " + plgHlaska(116);
    tsTechPopis->Caption = "3 - " + plgHlaska(98);
    tsHistorieVerzi->Caption = "4 - " + plgHlaska(120);
    // A fixed-pitch font keeps text aligned with spaces in its columns.
    for (TMemo* m : {MemoTechPopis, MemoHistorieVerzi}) {
        TFont f = m->Font();
        f.Name = "Courier New";
        m->Font = f;
    }
    LV_Info->SetColumn(0, {.Caption = plgHlaska(51), .Width = 200});
    LV_Info->SetColumn(1, {.Caption = plgHlaska(52), .Width = 350});

    // The icon is optional: without the global module, or with an index outside its list, the
    // image stays empty and the dialog still opens.
    if (TplgDmGlob* dm = plgDmGlob(); dm && dm->FIdx.iiInfo >= 0 && dm->FIdx.iiInfo < dm->ImageList32_32.Count())
        PaintBoxInfo->Picture = dm->ImageList32_32.Image(dm->FIdx.iiInfo);
}

// Padding to twelve characters keeps each substr within the text, as a start beyond the end would
// throw. "010220210212" splits into 01, 02, 2021 and 0212 and gives "1.2.2021.0212". The first two
// groups are read as numbers and lose their leading zero; the last two stay text and keep it.
std::string TfrmAbout::TextInstalovaneVerze(const std::string& verze) {
    const std::string v = verze + std::string(verze.size() < 12 ? 12 - verze.size() : 0, ' ');
    return Format("%d.%d.%s.%s",
                  {CisloNeboVychozi(v.substr(0, 2), 1), CisloNeboVychozi(v.substr(2, 2), 0), v.substr(4, 4),
                   v.substr(8, 4)});
}

// The value becomes subitem 0, which the copy and the double-click read back.
void TfrmAbout::Pridej(const std::string& caption, const std::string& value, int kind) {
    TListItem* i = LV_Info->AddItem();
    i->SetCaption(caption);
    i->AddSubItem(value);
    i->Data = kind;
}

// Helios must not be null, as it is dereferenced at once. Rows are added without clearing the
// list, so a form is meant to be shown once; the registered entry creates a new one for each call.
TModalResult TfrmAbout::ShowModalEx(const HeliosPtr& Helios) {
    TPluginKonfigBase& k = PluginKonfig();
    IHelios& h = *Helios;
    PageControlMain->ActivePage = tsInfo;
    Caption = Format("%s [%s]", {plgHlaska(49), k.PluginVerejneJmeno()});

    const uint64_t verzeHeliosu = h.GetHostVersion();
    LV_Info->BeginUpdate();
    Pridej("PLUGIN", "", kapNadpis);
    Pridej(plgHlaska(51), k.PluginVerejneJmeno(), kapBezna);
    Pridej(plgHlaska(53), plgVerzePluginu(5) + " (beta)", kapBezna);
    // The row turns red when the host is older than the plug-in requires; an equal version passes.
    // The framework's own minimum is compared in the same way further down.
    Pridej(Format(plgHlaska(55), {"Helios"}), plgVerzeText(4, k.PluginMinimalniPozadovanaVerzeHeliosu()),
           verzeHeliosu < k.PluginMinimalniPozadovanaVerzeHeliosu() ? kapProblem : kapBezna);
    Pridej(plgHlaska(99), plgVerzeSQLServeruText(k.PluginMinimalniPozadovanaVerzeSQLServeru()),
           static_cast<uint32_t>(h.GetSQLServerVersion()) < k.PluginMinimalniPozadovanaVerzeSQLServeru() ? kapProblem
                                                                                                         : kapBezna);
    // Three outcomes: twelve zeros show a message in place of a version, ZmenyOK shows the version
    // with a confirming message, and anything else adds ERROR and marks the row as a problem.
    const TplgVerzeVDB vdb = plgNactiVerziVDB(h);
    if (vdb.Verze == "000000000000")
        Pridej(plgHlaska(101), plgHlaska(100), kapBezna);
    else if (vdb.ZmenyOK)
        Pridej(plgHlaska(101), Format("%s (%s)", {TextInstalovaneVerze(vdb.Verze), plgHlaska(1)}), kapBezna);
    else
        Pridej(plgHlaska(101), Format("%s (ERROR)", {TextInstalovaneVerze(vdb.Verze)}), kapProblem);
    Pridej("", "", kapBezna);
    Pridej(UpperCase(plgHlaska(54)), "", kapNadpis);
    Pridej(plgHlaska(54), k.PluginCopyrightVyrobce(), kapBezna);
    Pridej(plgHlaska(119), k.PartnerIdentification(), kapBezna);
    Pridej("", "", kapBezna);
    Pridej("PLUGIN (SYS)", "", kapNadpis);
    Pridej("ClassID", k.PluginClass_ID().ToString(), kapBezna);
    Pridej("SysName", k.PluginSystemoveJmeno(), kapBezna);
    Pridej("ClassName", k.PluginClassName(), kapBezna);
    Pridej(plgHlaska(114), k.PluginIdentifikator().empty() ? plgHlaska(115) : k.PluginIdentifikator(), kapBezna);
    // The only row of kind kapSoubor, hence the only one that reacts to a double-click.
    Pridej(plgHlaska(102), plgCestaModulu(), kapSoubor);
    Pridej("", "", kapBezna);
    Pridej(plgHlaska(56), "", kapNadpis);
    Pridej(plgHlaska(53), plgVerzeText(5, kVerzeJadra) + " / IHePlugin3 / " + plgCisloSQL("%.1f", 33), kapBezna);
    Pridej(Format(plgHlaska(55), {"Helios"}), plgVerzeText(4, kMinimalniHeliosJadra),
           verzeHeliosu < kMinimalniHeliosJadra ? kapProblem : kapBezna);
    Pridej(plgHlaska(171), plgHlaska(84), kapBezna);
    LV_Info->EndUpdate();

    const std::string popis = k.PluginTechnickyPopis();
    MemoTechPopis->Text = popis;
    // An empty text hides its sheet. A_Zalozka_X_Execute asks for the same TabVisible, so Alt+3
    // and Alt+4 do not lead to a hidden sheet.
    tsTechPopis->TabVisible = !popis.empty();
    const std::string historie = k.PluginHistorieVerzi();
    MemoHistorieVerzi->Text = historie;
    tsHistorieVerzi->TabVisible = !historie.empty();
    // The first parentheses fetch the stored function, the second run it. Without a function the
    // sheet stays, but with no picture.
    if (plgLogoPruvodce()) ImageLogoAbout->Picture = plgLogoPruvodce()();
    return ShowModal();
}

void TfrmAbout::A_Zalozka_X_Execute(TObject* Sender) {
    auto* akce = dynamic_cast<TAction*>(Sender);
    if (!akce) return;
    switch (akce->Tag()) {
        case 1: PageControlMain->ActivePage = tsInfo; break;
        case 2: PageControlMain->ActivePage = tsLogo; break;
        case 3:
            if (tsTechPopis->TabVisible()) PageControlMain->ActivePage = tsTechPopis;
            break;
        case 4:
            if (tsHistorieVerzi->TabVisible()) PageControlMain->ActivePage = tsHistorieVerzi;
            break;
        default: break;
    }
}

// Only the canvas font is changed and the last parameter is left alone, so the list still draws
// the row itself. Headings are bold and problems red; ordinary and file rows keep their look.
void TfrmAbout::LV_InfoCustomDrawItem(TListView* Sender, TListItem* Item, TCustomDrawState, bool&) {
    if (!Item) return;
    if (Item->Data == kapNadpis) Sender->Canvas.Font.Style.Include(fsBold);
    else if (Item->Data == kapProblem) Sender->Canvas.Font.Color = clRed;
}

void TfrmAbout::LV_InfoDblClick(TObject*) {
    TListItem* i = LV_Info->Selected();
    if (!i || i->Data != kapSoubor || i->SubItems().empty()) return;
    const std::string slozka = SlozkaSouboru(i->SubItems()[0]);
    if (slozka.empty()) return;
    platform::Service<platform::Shell>().ShellOpen(slozka);
}

void TfrmAbout::FormKeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
    // On the other sheets the keys pass through, so a memo can copy its own selection.
    if (PageControlMain->ActivePage() != tsInfo) return;
    if (!(Shift & ssCtrl) || (Key != 'C' && Key != vkInsert)) return;
    bCopyClick(bCopy);
    // Marks the key as handled, so the focused control does not act on it as well.
    Key = 0;
}

// Copies the whole list, not just the selected row. Caption and value are parted by a tab and rows
// by a line break, with none after the last, so the text pastes into a spreadsheet as two columns.
void TfrmAbout::bCopyClick(TObject*) {
    std::string text;
    for (int n = 0; n < LV_Info->ItemCount(); ++n) {
        const TListItem* i = LV_Info->Item(n);
        if (n > 0) text += "\r\n";
        text += i->Caption() + "\t" + (i->SubItems().empty() ? "" : i->SubItems()[0]);
    }
    platform::Service<platform::Shell>().SetClipboardText(text);
}

namespace {

// The constant exists only so that its initialiser runs when the module's statics are set up,
// which registers the entry without a call from elsewhere.
const bool gVstupZapsan = [] {
    VstupyPluginu().OPluginu = [](const HeliosPtr& helios) {
        // The unique_ptr destroys the form when the dialog closes, and also when ShowModalEx
        // throws.
        std::unique_ptr<TfrmAbout> dialog = Create<TfrmAbout>(nullptr);
        dialog->ShowModalEx(helios);
    };
    return true;
}();

}  // namespace

}  // namespace plg
