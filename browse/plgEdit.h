#pragma once

// The base of every record editor: a modal form over the action module's
// record buffer with the OK/Cancel panel, a page control whose first sheet
// holds the descendant's controls, previous/next record actions over the
// calling browse, the save question, the validation protocol, the read-only
// display of a record another connection holds, captions from the column
// definitions, accelerators, Alt+digit for the sheets and the window size
// stored per user in TabVelikostEditOkna.
//
// A descendant:
//
//     class TfrmPlgObdobiPlanu : public TfrmPlgEditor {
//     public:
//         PLG_CLASSNAME(TfrmPlgObdobiPlanu)
//         TfrmPlgObdobiPlanu(ui::TComponent* o, const HeliosPtr& h, TplgAkcePrehledu& a, ui::TDataSource& d)
//             : TfrmPlgEditor(o, h, a, d) {
//             LabelNorma = new ui::TLabel(this);  LabelNorma->SetParent(TabSheetEdit1);
//             EditNorma = new ui::TDBEdit(this);  EditNorma->SetParent(TabSheetEdit1);
//         }
//     protected:
//         void FormCreate() override {
//             TfrmPlgEditor::FormCreate();  // first, always
//             SetLabelAndDBEdit(LabelNorma, EditNorma, "Norma");
//         }
//         bool Validace() override {
//             if (!TfrmPlgEditor::Validace()) return false;
//             return TestujVyplnenost(EditNorma, Buffer().PoleDleJmena("Norma"));
//         }
//     };
//     static const bool registrovano = plgRegistrujEditor<TfrmPlgObdobiPlanu>("TfrmPlgObdobiPlanu");

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "browse/plgAkce.h"
#include "browse/plgQuery.h"
#include "core/ddPlugin_TLB.h"
#include "ui/plgUi.h"

namespace plg {

class TfrmPlgEditor : public ui::TForm {
public:
    TfrmPlgEditor(ui::TComponent* aOwner, const HeliosPtr& aHelios, TplgAkcePrehledu& aAkcePrehledu,
                  ui::TDataSource& aDataSource);
    ~TfrmPlgEditor() override;
    PLG_CLASSNAME(TfrmPlgEditor)

    // ---- components of the base form ----
    ui::TToolBar* ToolBarEdit;
    ui::TToolButton* TBPrior;
    ui::TToolButton* TBNext;
    ui::TToolButton* tbAkce;
    ui::TPageControl* PageControlEdit;
    ui::TTabSheet* TabSheetEdit1;
    ui::TPanel* PanelEdit;
    ui::TEdit* EditProFocusPredButtonOK;
    ui::TButton* ButtonOK;
    ui::TButton* ButtonStorno;
    ui::TPopupMenu* PopupMenuEdit;
    ui::TMenuItem* miOriginalniVelikost;
    ui::TActionList* AL_Nav;
    ui::TAction* A_Prior;
    ui::TAction* A_Next;
    ui::TDataSource* DataSourceEdit;

    // ---- state the module and descendants read ----
    bool BylaZmena();
    bool Blokovano() const;
    bool NovaVeta() const;
    bool TestovatOnExit() const;
    TplgQuery& Buffer() const;
    TplgAkcePrehledu& AkcePrehledu() const { return FAkcePrehledu; }
    const std::string& KlicProRozmeryOkna() const { return FKlicProRozmeryOkna; }

    // ---- helpers for descendants ----
    // Binds the control to the buffer's field and labels it from the column's definition.
    void SetLabelAndDBEdit(ui::TLabel* aLabel, ui::TControl* aDBEdit, const std::string& aFName,
                           const std::vector<std::vector<ui::TControl*>*>& aObjectList = {}, int aLabelTag = 0);
    std::string GetEditCaption(ui::TControl* aControl) const;
    void ChybneZadanoStr(ui::TWinControl* aControl, const std::string& Textik, bool Fokusovat);
    void ChybneZadano(ui::TWinControl* aControl, bool Fokusovat);
    bool TestujVyplnenost(ui::TWinControl* aControl, const ui::TField& F);
    void SetComponentFocus(ui::TWinControl* aControl);
    void VynutZmenuFocusu();
    void NastavConstraints();
    // 1 saved, 2 discarded, 0 the form stays open.
    int UkonciEditaci(int result);

    // ---- the protocol descendants extend (each must call the base) ----
    virtual std::string GetTitulek() { return ""; }
    virtual void OpenAllQueries();
    virtual void CloseAllQueries();
    virtual bool Validace();
    virtual bool ValidaceCancel();
    virtual void NastavTlacitka();

    void AfterConstruction() override;
    // Runs the form's OnDestroy protocol and stores the window size; the
    // module calls it before freeing the form (the destructor does it otherwise).
    void BeforeDestruction();
    void WMSysCommand(ui::TMessage& message) override;

    // The base's design: 398 x 346 client, size caps 1280 x 768.
    static constexpr int kClientWidth = 398;
    static constexpr int kClientHeight = 346;

protected:
    // OnCreate of the base; descendants override it and call it first.
    virtual void FormCreate();
    // OnDestroy of the base; descendants override it and call it.
    virtual void FormDestroy();
    void DoCreate() override;
    void DoShow() override;
    void DoClose(ui::TCloseAction& action) override;

    void AktualizujTitulek();
    void ProvedPosun(ui::TAction* akce);

    bool FBylButtonOK = false;
    TplgAkcePrehledu& FAkcePrehledu;
    bool FTestovatOnChange = false;
    HeliosPtr FHelios;
    bool FUkoncitBezDotazu = false;
    std::string FReadOnlyStr;
    bool FByloInherited = false;
    bool FByloNactenoDB = false;
    int FOriginalLeft = 0, FOriginalTop = 0, FOriginalHeight = 0, FOriginalWidth = 0;
    bool FOriginalMaximized = false;
    int FMemLeft = 0, FMemTop = 0, FMemHeight = 0, FMemWidth = 0;
    bool FMemMaximized = false;
    std::string FKlicProRozmeryOkna;
    std::array<bool, 26> Pole{};
    bool FDotazStorno = true;
    bool FBylaZmenaNeDB = false;
    bool FTestujiDataSetState = false;
    std::string FStaticCaption;

private:
    // Default cursor and no window-update lock.
    static void UvolniObrazovku();
    void PripravZalozky();
    void ZalozkaClick(ui::TObject* Sender);
    void DoplnPopisky();
    void NastavPosun(const HeQueryPtr& kurzor);
    void NactiVelikostOkna();
    void UlozVelikostOkna();
    void OriginalniVelikost();
    void ButtonOKExit();
    void EditProFocusEnter();
    void ZobrazChybu();

    bool FZniceni = false;
};

// ---- registration of editor classes under their class names ----

template <class T>
std::unique_ptr<TfrmPlgEditor> plgVytvorEditor(const HeliosPtr& aHelios, TplgAkcePrehledu& aAkcePrehledu,
                                               ui::TDataSource& aDataSource) {
    return ui::Create<T>(nullptr, aHelios, aAkcePrehledu, aDataSource);
}

template <class T>
bool plgRegistrujEditor(const std::string& className) {
    TplgEditorClass::Registruj(className, &plgVytvorEditor<T>);
    return true;
}

}  // namespace plg
