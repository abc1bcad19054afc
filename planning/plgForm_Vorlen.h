#pragma once

// The maker's ancestor of dialogs with bound fields: it owns the form's
// binding manager, loads the host's code settings, keeps each dialog class's
// last size for the rest of the process, gives every caption an accelerator
// letter and offers the form's actions behind a small button.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "bindings/NapojPlg.h"
#include "browse/plgForm.h"
#include "core/ddPlugin_TLB.h"
#include "ui/plgUi.h"

namespace plg {

// The last size of one dialog class.
class TPrvekHistorie {
public:
    explicit TPrvekHistorie(const ui::TCustomForm& AForm);
    void NactiSe(ui::TCustomForm& AForm) const;

    bool IsMax = false;
    int hLeft = 0;
    int hTop = 0;
    int hHeight = 0;
    int hWidth = 0;
};

// Form class name -> its last size; lives as long as the process.
std::map<std::string, std::unique_ptr<TPrvekHistorie>>& HistorieVelikosti();

class TfrmPlgPredek_Vorlen : public TfrmPlgPredek {
public:
    PLG_CLASSNAME(TfrmPlgPredek_Vorlen)
    TfrmPlgPredek_Vorlen(ui::TComponent* AOwner, HeliosPtr aHelios);
    ~TfrmPlgPredek_Vorlen() override;

    ui::TPopupMenu* PopupMenuEdit;
    ui::TActionList* ActionListEdit;
    ui::TSpeedButton* SpeedButtonAkce;
    // Accelerator letters in use, upper case.
    std::set<char32_t> Pole;
    HeliosPtr Helios;
    std::unique_ptr<TNapoj> napojovatko;
    // Letters that must not become accelerators (upper case).
    std::set<char32_t> zakazaneZnaky;
    bool SaveHistory = true;

    virtual void NastaveniCtiOznamu();
    // Lets the active field finish its input, then checks every binding; a
    // refusal keeps the dialog open.
    virtual bool Validace(ui::TWinControl* ButtonOK);

    void SpeedButtonAkceClick(ui::TObject* Sender);
    void doplnLabely();
    void upravKomponenty();

protected:
    virtual void FormCreate();
    virtual void FormDestroy();
    void FormShow() override;
    void DoCreate() override;

private:
    void SestavMenu();
    bool destroyed_ = false;
    std::string trida_;
};

}  // namespace plg
