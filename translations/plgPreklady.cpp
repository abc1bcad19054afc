/*
 * Sends message texts to the translation portal or downloads its language files into a folder,
 * from a modal dialog that asks for the password. The OK button leads through bOKClick, PrenesSmer
 * and Prenes to one of the two transfers, and each opens its portal session through Prenos. Prenes
 * runs the transfer on a second thread that never touches the controls: lines, progress and errors
 * cross over in a structure guarded by a mutex, and the dialog's thread shows them. Cancelling
 * goes the other way, through the atomic FZrusit, which the progress callback reads. A static
 * initializer at the end registers the dialog as the plug-in's translation entry.
 */
#include "translations/plgPreklady.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "core/plgKonfigBase.h"
#include "platform/plgFiles.h"
#include "platform/plgFolderDialog.h"
#include "platform/plgService.h"
#include "translations/plgTajne.h"
#include "translations/wsTranslationPortal.h"

namespace plg {

using namespace ui;

namespace {

#ifdef _WIN32
constexpr char kOddelovacCesty = '\\';
#else
constexpr char kOddelovacCesty = '/';
#endif

// A forward slash at the end is accepted on Windows too, so "C:/x/" stays as it is while "C:\x"
// gets a backslash. An empty folder becomes the bare delimiter, so the dialog refuses an empty
// path before it gets here.
std::string STrailingDelimiter(std::string slozka) {
    if (slozka.empty() || (slozka.back() != kOddelovacCesty && slozka.back() != '/')) slozka += kOddelovacCesty;
    return slozka;
}

// One transfer: login, the steps, log-off on every way out. An error of a
// step wins over an error of the log-off that follows it. The password goes
// into no text: the portal's texts that quote it are not shown.
template <class Kroky>
void Prenos(const std::string& heslo, const ws::TplgMezePortalu& meze, const ws::TplgPrubehVolani& prubeh,
            Kroky&& kroky) {
    TPluginKonfigBase& k = PluginKonfig();
    // Refused before anything goes out, the log-off included.
    if (!ws::JeTextProXml(heslo))
        throw Error("Heslo nelze poslat překladovému portálu: obsahuje znak, který XML nedovoluje.");
    std::unique_ptr<ws::wsSoap> klient =
        ws::GetwsSoap(k.PrekladyUrlSluzby(), k.PrekladyNamespacePortalu(), k.PluginSystemoveJmeno(), meze, prubeh);
    try {
        // A failed login is logged off as well: the portal may hold half a session.
        klient->Login(k.PluginSystemoveJmeno(), heslo, 2);
        kroky(*klient);
    } catch (...) {
        // The log-off has its own try so that its failure cannot replace the error being handled.
        // Once this inner handler ends, the plain throw below raises the step's error again.
        try {
            klient->Logoff();
        } catch (const std::exception&) {
            // The step's error is the one the user needs.
        }
        throw;
    }
    // Stands outside the try: after successful steps a failing log-off is reported to the caller,
    // and it does not lead to a second log-off.
    klient->Logoff();
}

// True for an empty text as well. It reads the characters in place, so testing the password makes
// no further copy of it.
bool JePrazdne(const std::string& text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

// A null pointer and an empty text both become "no value", so a missing translation is not sent as
// an empty one.
std::optional<std::string> Bajty(const char* text) {
    if (!text || !*text) return std::nullopt;
    return std::string(text);
}

}  // namespace

// Skips indexes 0 to 172, the extra one being the row at index 0. With a count of 180 the rows 173
// to 179 would remain, with 173 the span is empty; the table must never hold fewer than 173, since
// subspan may not start past the end.
std::span<const TplgHlaska> plgVlastniHlasky() {
    return std::span<const TplgHlaska>(GplgHlasky, kPocetHlasek).subspan(kPocetHlasekFrameworku + 1);
}

void plgOdesliTexty(std::span<const TplgHlaska> hlasky, const std::string& heslo, const TplgRadekVysledku& radek,
                    const ws::TplgMezePortalu& meze, const ws::TplgPrubehVolani& prubeh) {
    // Without texts there is no login at all. One line says so and the call returns normally, so
    // the dialog treats it as a completed transfer.
    if (hlasky.empty()) {
        radek(plgHlaska(167));
        return;
    }
    Prenos(heslo, meze, prubeh, [&](ws::wsSoap& klient) {
        ws::ArrayOfText texty;
        for (const TplgHlaska& h : hlasky) {
            ws::Text t;
            t.ID = std::to_string(h.W);
            // Unlike the translations below, this field is always filled: a null pointer gives an
            // empty string.
            t.CZ = std::string(h.H ? h.H : "");
            t.SK = Bajty(h.SK);
            t.EN = Bajty(h.E);
            t.DE = Bajty(h.D);
            t.I = Bajty(h.I);
            texty.push_back(std::move(t));
        }
        // The order counts: the texts go out first, then CheckTexts is asked, and the ids it
        // returns are handed to Commit. The numbers reported below come from the result of that
        // Commit.
        klient.PutTexts(texty);
        ws::ArrayOfString smazat;
        for (const ws::OldText& stary : klient.CheckTexts()) smazat.push_back(stary.ID);
        const ws::CommitResult r = klient.Commit(smazat, {});
        radek("New texts: " + std::to_string(r.New));
        radek("Changed texts: " + std::to_string(r.Changed));
        radek("Activated texts: " + std::to_string(r.Activated));
        radek("Deactivated texts: " + std::to_string(r.Deactivated));
        radek("InfosChanged texts: " + std::to_string(r.InfosChanged));
        radek("AuthorsChanged texts: " + std::to_string(r.AuthorsChanged));
        radek("CategoriesChanged texts: " + std::to_string(r.CategoriesChanged));
    });
}

// Fetches and writes one language at a time, so when a later one fails or the user stops, the
// files already written stay in the folder. For folder "/tmp/a", system name "X" and language 5
// the file is "/tmp/a/XLng5.zip".
void plgStahniJazykoveSoubory(const std::string& slozka, const std::string& heslo, const TplgRadekVysledku& radek,
                              const ws::TplgMezePortalu& meze, const ws::TplgPrubehVolani& prubeh) {
    const std::string F = STrailingDelimiter(slozka);
    const std::string jmeno = PluginKonfig().PluginSystemoveJmeno();
    Prenos(heslo, meze, prubeh, [&](ws::wsSoap& klient) {
        for (const ws::Language& jazyk : klient.GetLanguages()) {
            // The portal's name may not forge lines of the memo.
            radek(ws::TextPortalu(jazyk.PubName, heslo) + " (" + std::to_string(jazyk.ID) + ")");
            const std::string bajty = klient.GetLanguageFile(jazyk.ID, ws::TypeOfFile::HeliosOrangePluginLangDll);
            // The name comes from the number alone: nothing of the portal's can leave the folder.
            const std::string soubor = F + jmeno + "Lng" + std::to_string(jazyk.ID) + ".zip";
            platform::Service<platform::Files>().WriteFile(soubor, bajty);
            radek(soubor + " (" + std::to_string(bajty.size()) + " bytes)");
            radek("");
        }
    });
}

TfrmPreklady::TfrmPreklady(TComponent* aOwner) : TfrmPlgPredek(aOwner) { VytvorOvladace(); }

// Covers a dialog that is destroyed without its OnClose having run; wiping an edit that is already
// empty does no harm.
TfrmPreklady::~TfrmPreklady() { VymazHeslo(); }

void TfrmPreklady::VymazHeslo() {
    if (!EditHeslo) return;
    // Overwritten in place first: the edit's buffer keeps its size, so the password's bytes go.
    const size_t delka = EditHeslo->Text().size();
    if (delka > 0) EditHeslo->Text = std::string(delka, '*');
    EditHeslo->Text = "";
}

void TfrmPreklady::VytvorOvladace() {
    Name = "frmPreklady";
    Caption = PluginKonfig().PluginSystemoveJmeno();
    SetClientWidth(440);
    // The panel heights add up to this: 52 + 50 + 178 + 40 = 320. Change one and the others, or
    // this value, must follow.
    SetClientHeight(320);
    Position = poScreenCenter;

    PanelHeslo = new TPanel(this);
    PanelHeslo->Name = "PanelHeslo";
    PanelHeslo->SetParent(this);
    PanelHeslo->SetBounds(0, 0, 440, 52);
    PanelHeslo->Align = alTop;
    PanelHeslo->BevelOuter = bvNone;
    PanelHeslo->Caption = "";
    PanelHeslo->TabOrder = 0;

    lbHeslo = new TLabel(this);
    lbHeslo->Name = "lbHeslo";
    lbHeslo->SetParent(PanelHeslo);
    lbHeslo->SetBounds(8, 8, 200, 13);
    lbHeslo->Caption = plgHlaska(163) + ":";

    EditHeslo = new TEdit(this);
    EditHeslo->Name = "EditHeslo";
    EditHeslo->SetParent(PanelHeslo);
    EditHeslo->SetBounds(8, 24, 200, 21);
    EditHeslo->PasswordChar = U'*';
    EditHeslo->Text = "";
    EditHeslo->TabOrder = 0;
    lbHeslo->FocusControl = EditHeslo;

    chbZobrazitHeslo = new TCheckBox(this);
    chbZobrazitHeslo->Name = "chbZobrazitHeslo";
    chbZobrazitHeslo->SetParent(PanelHeslo);
    chbZobrazitHeslo->SetBounds(220, 26, 200, 17);
    chbZobrazitHeslo->Caption = plgHlaska(164);
    chbZobrazitHeslo->TabOrder = 1;

    PanelCesta = new TPanel(this);
    PanelCesta->Name = "PanelCesta";
    PanelCesta->SetParent(this);
    PanelCesta->SetBounds(0, 52, 440, 50);
    PanelCesta->Align = alTop;
    PanelCesta->BevelOuter = bvNone;
    PanelCesta->Caption = "";
    PanelCesta->TabOrder = 1;

    lbCesta = new TLabel(this);
    lbCesta->Name = "lbCesta";
    lbCesta->SetParent(PanelCesta);
    lbCesta->SetBounds(8, 4, 300, 13);
    lbCesta->Caption = plgHlaska(165) + ":";

    ceCesta = new TComboEdit(this);
    ceCesta->Name = "ceCesta";
    ceCesta->SetParent(PanelCesta);
    ceCesta->SetBounds(8, 20, 424, 21);
    ceCesta->Anchors = TAnchors{akLeft, akTop, akRight};
    ceCesta->GlyphKind = gkEllipsis;
    ceCesta->Text = "";
    ceCesta->TabOrder = 0;
    lbCesta->FocusControl = ceCesta;

    PanelButtons = new TPanel(this);
    PanelButtons->Name = "PanelButtons";
    PanelButtons->SetParent(this);
    PanelButtons->SetBounds(0, 280, 440, 40);
    PanelButtons->Align = alBottom;
    PanelButtons->BevelOuter = bvNone;
    PanelButtons->Caption = "";
    // The tab order follows the panels from top to bottom, not the order in which they are
    // created: the result panel made after this one takes 2.
    PanelButtons->TabOrder = 3;

    bOK = new TButton(this);
    bOK->Name = "bOK";
    bOK->SetParent(PanelButtons);
    bOK->SetBounds(272, 8, 75, 25);
    bOK->Anchors = TAnchors{akTop, akRight};
    bOK->Caption = plgHlaska(1);
    bOK->Default = true;
    bOK->TabOrder = 0;

    bStorno = new TButton(this);
    bStorno->Name = "bStorno";
    bStorno->SetParent(PanelButtons);
    bStorno->SetBounds(356, 8, 75, 25);
    bStorno->Anchors = TAnchors{akTop, akRight};
    bStorno->Caption = plgHlaska(2);
    bStorno->Cancel = true;
    // Closes the dialog when nothing runs. Prenes takes this value away for the length of a
    // transfer, so that the button then only cancels.
    bStorno->ModalResult = mrCancel;
    bStorno->TabOrder = 1;

    PanelVysledek = new TPanel(this);
    PanelVysledek->Name = "PanelVysledek";
    PanelVysledek->SetParent(this);
    PanelVysledek->SetBounds(0, 102, 440, 178);
    PanelVysledek->Align = alClient;
    PanelVysledek->BevelOuter = bvNone;
    PanelVysledek->Caption = "";
    PanelVysledek->TabOrder = 2;

    lbVysledek = new TLabel(this);
    lbVysledek->Name = "lbVysledek";
    lbVysledek->SetParent(PanelVysledek);
    lbVysledek->SetBounds(8, 4, 200, 13);
    lbVysledek->Caption = plgHlaska(166) + ":";

    MemoVysledek = new TMemo(this);
    MemoVysledek->Name = "MemoVysledek";
    MemoVysledek->SetParent(PanelVysledek);
    MemoVysledek->SetBounds(8, 20, 424, 154);
    MemoVysledek->Anchors = TAnchors{akLeft, akTop, akRight, akBottom};
    MemoVysledek->ReadOnly = true;
    MemoVysledek->ScrollBars = ssVertical;
    MemoVysledek->Text = "";
    MemoVysledek->TabOrder = 0;
    lbVysledek->FocusControl = MemoVysledek;

    bOK->OnClick = [this](TObject* s) { bOKClick(s); };
    // While a transfer runs, Storno and closing the window stop the transfer instead of closing.
    bStorno->OnClick = [this](TObject*) {
        if (FPrenasi) FZrusit = true;
    };
    // The form has to outlive the transfer, because the loop in Prenes still works with its
    // members. Closing is therefore refused and only asks for a stop; the user can close again
    // once the transfer has ended.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (!FPrenasi) return;
        FZrusit = true;
        canClose = false;
    };
    chbZobrazitHeslo->OnClick = [this](TObject* s) { chbZobrazitHesloClick(s); };
    ceCesta->OnButtonClick = [this](TObject* s) { ceCestaButtonClick(s); };
    OnClose = [this](TObject*, TCloseAction&) { VymazHeslo(); };
    ActiveControl = EditHeslo;
}

// The fields are set before ShowModal because the OK handler reads them while the dialog is open.
// The folder panel shows only for the download.
TModalResult TfrmPreklady::ShowModalEx(HeliosPtr AHelios, TplgSmerPrenosuHlasek ASmerPrenosu) {
    FHelios = std::move(AHelios);
    FSmerPrenosu = ASmerPrenosu;
    PanelCesta->Visible = FSmerPrenosu == TplgSmerPrenosuHlasek::sphDoDLL;
    return ShowModal();
}

void TfrmPreklady::chbZobrazitHesloClick(TObject*) {
    EditHeslo->PasswordChar = chbZobrazitHeslo->Checked() ? U'\0' : U'*';
}

void TfrmPreklady::ceCestaButtonClick(TObject*) {
    // A folder dialog left without a choice gives no value, and the path already typed stays.
    const std::optional<std::string> slozka =
        platform::Service<platform::FolderDialog>().ChooseFolder(plgHlaska(165), Trim(ceCesta->Text()));
    if (slozka) ceCesta->Text = *slozka;
}

void TfrmPreklady::PridejRadek(const std::string& radek) {
    // Each line ends with a line break, so an empty line stays a line.
    FVysledek += radek + "\r\n";
    UkazMemo();
}

// The progress line is added only to what is shown, never to FVysledek, so each new progress text
// replaces the last one instead of piling up.
void TfrmPreklady::UkazMemo() {
    MemoVysledek->Text = FPrubeh.empty() ? FVysledek : FVysledek + FPrubeh + "\r\n";
}

// Blocks until the worker has ended, but pumps messages meanwhile, so the dialog's handlers can
// run in the middle of this method. The controls and flags are put back before an error is raised
// again, which leaves the dialog ready for another try.
bool TfrmPreklady::Prenes(const TplgPrace& prace) {
    // Lives on this method's stack and the worker uses it by reference, so the method must not
    // return before the join. Until then its members are touched only under the mutex.
    struct Sdilene {
        std::mutex m;
        std::condition_variable cv;
        std::vector<std::string> radky;
        std::string prubeh;
        bool zmena = false, hotovo = false;
        std::exception_ptr chyba;
    } s;
    // Runs on the worker and only queues the line. A finished line also clears the progress text,
    // which belonged to the call before it.
    const TplgRadekVysledku radek = [&](const std::string& r) {
        std::lock_guard lock(s.m);
        s.radky.push_back(r);
        s.prubeh.clear();
        s.zmena = true;
        s.cv.notify_one();
    };
    // Also runs on the worker. It does not wake the waiting thread; the new progress is picked up
    // when the 20 ms wait runs out. Answering false is what stops the call, and the flag is atomic
    // because it is read here without the lock.
    const ws::TplgPrubehVolani prubeh = [&](const std::string& operation, size_t bajtu) {
        if (operation == "GetLanguageFile") {
            std::lock_guard lock(s.m);
            s.prubeh = Format("(přijato %d bajtů)", {static_cast<int64_t>(bajtu)});
            s.zmena = true;
        }
        return !FZrusit.load();
    };
    // Reset for every run, otherwise the cancel of an earlier try would stop this one at its first
    // progress call.
    FZrusit = false;
    FPrenasi = true;
    bOK->Enabled = false;
    const TModalResult stornoZavira = bStorno->ModalResult();
    bStorno->ModalResult = mrNone;
    std::thread vlakno([&] {
        // An exception leaving a thread's function would end the whole program, so whatever is
        // thrown is kept and raised later on the dialog's thread. The lock in the handler is
        // released before the one below is taken; the mutex is not recursive.
        try {
            prace(radek, prubeh);
        } catch (...) {
            std::lock_guard lock(s.m);
            s.chyba = std::current_exception();
        }
        std::lock_guard lock(s.m);
        s.hotovo = true;
        s.cv.notify_one();
    });
    for (bool hotovo = false; !hotovo;) {
        std::vector<std::string> radky;
        bool zmena = false;
        {
            std::unique_lock lock(s.m);
            // The time limit keeps the dialog answering when the worker is silent, for example
            // during a long call: messages are handled after at most about 20 ms of waiting.
            s.cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return s.zmena || s.hotovo; });
            // Lines and the end flag are read under one lock, and the worker sets the flag after
            // its last line, so the final round cannot miss any. The swap keeps the lock short;
            // the memo is updated outside it.
            radky.swap(s.radky);
            zmena = std::exchange(s.zmena, false);
            FPrubeh = s.prubeh;
            hotovo = s.hotovo;
        }
        for (const std::string& r : radky) FVysledek += r + "\r\n";
        if (zmena || hotovo) UkazMemo();
        // Here the clicks on Storno and the closing of the window are handled, which set FZrusit.
        Application().ProcessMessages();
    }
    // After the join only this thread is left, so the stored error is read below without the lock.
    vlakno.join();
    FPrenasi = false;
    bOK->Enabled = true;
    bStorno->ModalResult = stornoZavira;
    // A call that was stopped or failed leaves its progress text behind; it must not stay under
    // the results.
    FPrubeh.clear();
    UkazMemo();
    if (!s.chyba) return true;
    // Only the user's own cancel is caught here. Any other error leaves this method and goes on
    // through PrenesSmer and bOKClick.
    try {
        std::rethrow_exception(s.chyba);
    } catch (const ws::TplgPrenosZrusen& e) {
        // What the user asked for is no error: the memo says it, the dialog stays for another try.
        PridejRadek(e.what());
    }
    return false;
}

void TfrmPreklady::bOKClick(TObject*) {
    // Prenes handles messages while it runs, so this handler could be entered again; a second
    // transfer must not start inside the first.
    if (FPrenasi) return;
    // The edit's text goes into a buffer of ours at once; the copy read from the edit is wiped.
    std::string text = EditHeslo->Text();
    const TplgTajne heslo(text);
    TplgTajne::Vymaz(text);
    // Only a wholly blank password is refused. Spaces around other characters are kept and sent as
    // typed.
    if (JePrazdne(heslo.Text())) {
        FHelios->ShowError(plgHlaska(168));
        FocusControl(EditHeslo);
        return;
    }
    // False means a stopped transfer or a missing folder: the button stays for another try. After
    // success it is hidden, and the other button, with its new caption, closes the dialog.
    if (!PrenesSmer(heslo.Text())) return;
    bOK->Visible = false;
    bStorno->Caption = plgHlaska(15);
}

bool TfrmPreklady::PrenesSmer(const std::string& heslo) {
    if (FSmerPrenosu == TplgSmerPrenosuHlasek::sphNaWeb) {
        // Capturing by reference is sound because Prenes returns only after the worker has ended,
        // so the password's buffer in bOKClick outlives its use.
        return Prenes([&](const TplgRadekVysledku& radek, const ws::TplgPrubehVolani& prubeh) {
            plgOdesliTexty(plgVlastniHlasky(), heslo, radek, {}, prubeh);
        });
    } else if (FSmerPrenosu == TplgSmerPrenosuHlasek::sphDoDLL) {
        // Read on the dialog's thread before the worker starts, which then uses this string and
        // not the control. The trimmed path is written back so that the user sees the one really
        // used.
        const std::string slozka = Trim(ceCesta->Text());
        ceCesta->Text = slozka;
        if (slozka.empty()) {
            FHelios->ShowError(plgHlaska(169));
            FocusControl(ceCesta);
            return false;
        }
        // Checked before the transfer, so a wrong path costs no login. The folder is not created.
        if (!platform::Service<platform::Files>().DirectoryExists(slozka)) {
            FHelios->ShowError(plgHlaska(170));
            FocusControl(ceCesta);
            return false;
        }
        return Prenes([&](const TplgRadekVysledku& radek, const ws::TplgPrubehVolani& prubeh) {
            plgStahniJazykoveSoubory(slozka, heslo, radek, {}, prubeh);
        });
    }
    // Any other direction: nothing to transfer.
    return true;
}

namespace {

// The variable exists so that its initializer runs during static initialization and registers the
// entry. Each call builds a new dialog without an owner; the unique_ptr destroys it when the modal
// run ends, also by an exception, and the password is wiped with it.
const bool gVstupZapsan = [] {
    VstupyPluginu().Preklady = [](const HeliosPtr& helios, TplgSmerPrenosuHlasek smer) {
        std::unique_ptr<TfrmPreklady> dialog = Create<TfrmPreklady>(nullptr);
        dialog->ShowModalEx(helios, smer);
    };
    return true;
}();

}  // namespace

}  // namespace plg
