#pragma once

// The translation dialog of the host's plug-in browse: sends the plug-in's
// own messages to the translation portal (request -5) or fetches the
// translated language files from it into a folder (request -6).

#include <atomic>
#include <functional>
#include <span>
#include <string>

#include "browse/plgForm.h"
#include "core/ddPlugin_TLB.h"
#include "core/plgHlasky.h"
#include "run/plgVstupy.h"
#include "translations/wsTranslationPortal.h"
#include "ui/plgUi.h"

namespace plg {

// The framework's rows of the message table; the plug-in's own follow them.
inline constexpr int kPocetHlasekFrameworku = 172;

// The plug-in's own rows of the message table (this plug-in has none).
std::span<const TplgHlaska> plgVlastniHlasky();

using TplgRadekVysledku = std::function<void(const std::string& radek)>;

// The two transfers. Each makes its own client, logs in with the system name
// and the password, and logs off at the end, also when a step fails (the
// error of the step is what is raised). Result lines go to `radek` as they
// come, on the thread that runs the transfer; `prubeh` is asked while a call
// runs and stops it by answering false.
void plgOdesliTexty(std::span<const TplgHlaska> hlasky, const std::string& heslo, const TplgRadekVysledku& radek,
                    const ws::TplgMezePortalu& meze = {}, const ws::TplgPrubehVolani& prubeh = {});
void plgStahniJazykoveSoubory(const std::string& slozka, const std::string& heslo, const TplgRadekVysledku& radek,
                              const ws::TplgMezePortalu& meze = {}, const ws::TplgPrubehVolani& prubeh = {});


class TfrmPreklady : public TfrmPlgPredek {
public:
    PLG_CLASSNAME(TfrmPreklady)
    explicit TfrmPreklady(ui::TComponent* aOwner);
    // The password goes with the dialog.
    ~TfrmPreklady() override;

    ui::TPanel* PanelHeslo;
    ui::TLabel* lbHeslo;
    ui::TEdit* EditHeslo;
    ui::TCheckBox* chbZobrazitHeslo;
    ui::TPanel* PanelCesta;
    ui::TLabel* lbCesta;
    ui::TComboEdit* ceCesta;
    ui::TPanel* PanelVysledek;
    ui::TLabel* lbVysledek;
    ui::TMemo* MemoVysledek;
    ui::TPanel* PanelButtons;
    ui::TButton* bOK;
    ui::TButton* bStorno;

    HeliosPtr FHelios;
    TplgSmerPrenosuHlasek FSmerPrenosu = TplgSmerPrenosuHlasek::sphNaWeb;

    ui::TModalResult ShowModalEx(HeliosPtr AHelios, TplgSmerPrenosuHlasek ASmerPrenosu);

    void bOKClick(ui::TObject* Sender);
    void chbZobrazitHesloClick(ui::TObject* Sender);
    void ceCestaButtonClick(ui::TObject* Sender);
    void PridejRadek(const std::string& radek);
    // Whether a transfer is running (the dialog answers meanwhile).
    bool Prenasi() const { return FPrenasi; }

private:
    using TplgPrace = std::function<void(const TplgRadekVysledku& radek, const ws::TplgPrubehVolani& prubeh)>;
    // Runs the transfer on a thread of its own while this thread keeps the
    // dialog answering: result lines and progress come into the memo,
    // Storno stops the transfer. The transfer's error is raised here; false
    // when the user stopped it.
    bool Prenes(const TplgPrace& prace);
    // The transfer of the dialog's direction; false when none completed.
    bool PrenesSmer(const std::string& heslo);
    void UkazMemo();
    void VytvorOvladace();
    void VymazHeslo();

    bool FPrenasi = false;
    std::atomic<bool> FZrusit{false};
    std::string FVysledek;  // the memo's lines so far
    std::string FPrubeh;    // the line of a call in progress, below them
};

}  // namespace plg
