#pragma once

// The planning form: the planner scans an operation's barcode, gives an
// employee number and a quantity, and the quantity is added to that
// employee's plan row for the operation in the period. The employee list
// shows the norm hours already assigned in the period and how much of the
// period's norm they make up.

#include <memory>
#include <vector>
#include <optional>
#include <string>

#include "base/plgDateTime.h"
#include "core/ddPlugin_TLB.h"
#include "ui/plgUi.h"

namespace plg {

class TBarCodeEd;
class TRxCalcEditHe;

class TPlanovani : public ui::TForm {
public:
    PLG_CLASSNAME(TPlanovani)
    TPlanovani(ui::TComponent* AOwner, HeliosPtr AHelios, int AIDObdobi);
    ~TPlanovani() override;

    ui::TLabel* LabelIObdobiOD;
    ui::TLabel* LabelIObdobiDO;
    ui::TLabel* LabelObdobiOd;
    ui::TLabel* LabelObdobiDo;
    ui::TLabel* LabelIPocetNormohodin;
    ui::TLabel* LabelPocetNormohodin;
    ui::TLabel* LabelICarovyKodOperace;
    ui::TEdit* EditCarKodOperace;
    ui::TLabel* LabelIPrikazOperace;
    ui::TLabel* LabelPrikazOperace;
    ui::TLabel* LabelITextOperace;
    ui::TLabel* LabelTextOperace;
    ui::TLabel* LabelIZamestnanci;
    ui::TListView* ListViewZam;
    ui::TLabel* LabelICisloZamestnance;
    ui::TEdit* EditCisZam;
    ui::TLabel* LabelIKusyZive;
    ui::TLabel* LabelKusyZive;
    ui::TLabel* LabelIKusy;
    TRxCalcEditHe* RxCalcEditHeKusy;
    ui::TBitBtn* BitBtnUlozANovaOperace;
    ui::TBitBtn* BitBtnUlozANovyZamestnanec;
    ui::TBitBtn* BitBtnPrehledPrace;
    ui::TBitBtn* BitBtnSmazaniNeodvedenehoPlanu;
    ui::TBitBtn* BitBtnTisk;
    // Under the list: the employee proposed for the loaded operation, and
    // the period's assigned hours against the listed employees' norm.
    ui::TLabel* LabelNavrh;
    ui::TLabel* LabelSouhrn;

    bool operaceZadana = false;
    std::unique_ptr<TBarCodeEd> BarCodeEd;
    int IDPrikaz = 0;
    int Prikaz = 0;
    int IDObdobi = 0;
    int cisZam = 0;
    int IDZam = 0;
    int doklad = 0;
    double kusy = 0;
    double kusyZive = 0;
    HeliosPtr helios;
    HeQueryPtr query;
    std::string PocetNormohodin;
    std::string TextOperace;
    std::string operace;
    std::string alt;
    TDateTime ObdobiOD = 0;
    TDateTime ObdobiDO = 0;
    std::string chybovaHlaska;

    void BitBtnUlozANovaOperaceClick(ui::TObject* Sender);
    void BitBtnUlozANovyZamestnanecClick(ui::TObject* Sender);
    void BitBtnPrehledPraceClick(ui::TObject* Sender);
    void BitBtnSmazaniNeodvedenehoPlanuClick(ui::TObject* Sender);
    void FormKeyDown(ui::TObject* Sender, uint16_t& Key, ui::TShiftState Shift);
    void ListViewZamAdvancedCustomDrawItem(ui::TListView* Sender, ui::TListItem* Item, ui::TCustomDrawState State,
                                           ui::TCustomDrawStage Stage, bool& DefaultDraw);

    void VycistiVstupy();
    void NactiZamestnance();
    void NactiOperaci();
    void UlozPrirazeni();

    // The employee with the lowest utilisation (ties: the lowest number) of
    // the list as read, selected and shown; none for an empty list.
    void NavrhniZamestnance();
    void ZrusNavrh();

private:
    void VytvorOvladace();
    void UkazSouhrn();

    // The list's figures as read, item by item, so that nothing is parsed back.
    struct RadekZamestnance {
        int Cislo = 0;
        std::string Jmeno;
        double PrirazenoNH = 0;
        double ProcVytizeni = 0;
    };
    std::vector<RadekZamestnance> zamestnanci_;
    double norma_ = 0;
    std::optional<size_t> navrh_;
};

}  // namespace plg
