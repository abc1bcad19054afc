#pragma once

// The About dialog the host opens through the plug-in: the plug-in's
// identity, its versions against what the host and the database have, the
// maker, the logo, the technical description and the version history.

#include <functional>
#include <string>

#include "browse/plgForm.h"
#include "core/ddPlugin_TLB.h"
#include "ui/plgUi.h"

namespace plg {

// The installation wizard's logo, which the logo sheet shows; the installer
// (a layer above) fills it in.
std::function<ui::TImageData()>& plgLogoPruvodce();

// Kinds of the list's items (the item's Data).
enum TplgDruhPolozkyAbout : int { kapNadpis = -1, kapProblem = -2, kapSoubor = -3, kapBezna = 0 };

class TfrmAbout : public TfrmPlgPredek {
public:
    PLG_CLASSNAME(TfrmAbout)
    explicit TfrmAbout(ui::TComponent* AOwner);

    ui::TModalResult ShowModalEx(const HeliosPtr& Helios);

    // The installed version's twelve digits as the list shows them ("1.2.2021.0212").
    static std::string TextInstalovaneVerze(const std::string& verze);

    ui::TButton* bOK;
    ui::TPageControl* PageControlMain;
    ui::TTabSheet* tsInfo;
    ui::TTabSheet* tsLogo;
    ui::TTabSheet* tsTechPopis;
    ui::TTabSheet* tsHistorieVerzi;
    // The information icon of the global 32 x 32 list.
    ui::TImage* PaintBoxInfo;
    ui::TListView* LV_Info;
    ui::TButton* bCopy;
    ui::TImage* ImageLogoAbout;
    ui::TMemo* MemoTechPopis;
    ui::TMemo* MemoHistorieVerzi;
    ui::TActionList* ActionList1;
    ui::TAction* A_Zalozka1;
    ui::TAction* A_Zalozka2;
    ui::TAction* A_Zalozka3;
    ui::TAction* A_Zalozka4;

    void A_Zalozka_X_Execute(ui::TObject* Sender);
    void LV_InfoCustomDrawItem(ui::TListView* Sender, ui::TListItem* Item, ui::TCustomDrawState State,
                               bool& DefaultDraw);
    void LV_InfoDblClick(ui::TObject* Sender);
    void FormKeyDown(ui::TObject* Sender, uint16_t& Key, ui::TShiftState Shift);
    void bCopyClick(ui::TObject* Sender);

protected:
    void DoCreate() override;
    virtual void FormCreate();

private:
    void Pridej(const std::string& caption, const std::string& value, int kind);
};

}  // namespace plg
