#pragma once

// The translation dialog of the host's plug-in browse: sends the plug-in's
// own messages to the translation portal (request -5) or fetches the
// translated language files from it into a folder (request -6).

#include <functional>
#include <span>
#include <string>

#include "browse/plgForm.h"
#include "core/ddPlugin_TLB.h"
#include "core/plgHlasky.h"
#include "run/plgVstupy.h"
#include "ui/plgUi.h"

namespace plg {

// The framework's rows of the message table; the plug-in's own follow them.
inline constexpr int kPocetHlasekFrameworku = 172;

// The plug-in's own rows of the message table (this plug-in has none).
std::span<const TplgHlaska> plgVlastniHlasky();

using TplgRadekVysledku = std::function<void(const std::string& radek)>;

// The two transfers. Each makes its own client, logs in with the system name
// and the password, and logs off at the end, also when a step fails (the
// error of the step is what is raised). Result lines go to `radek` as they come.
void plgOdesliTexty(std::span<const TplgHlaska> hlasky, const std::string& heslo, const TplgRadekVysledku& radek);
void plgStahniJazykoveSoubory(const std::string& slozka, const std::string& heslo, const TplgRadekVysledku& radek);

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

private:
    void VytvorOvladace();
    void VymazHeslo();
};

}  // namespace plg
