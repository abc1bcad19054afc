#pragma once

// The automatic import of distributed settings: print forms, filters and
// descriptions in the host's export formats, in the folder SYSTEM beside the
// plug-in's DLL. At the end of an installation a file newer (by whole days)
// than the date recorded in TabPluginInfo is offered for import through the
// host; the file's day is recorded also when the user declines it, so that
// every file is offered once.

#include <optional>
#include <string>

#include "browse/plgForm.h"
#include "core/ddPlugin_TLB.h"
#include "core/plgKonfigBase.h"
#include "ui/plgUi.h"

namespace plg {

// The five kinds of files (0 forms, 1 and 2 filters, 3 and 4 descriptions).
inline constexpr int kDruhuSouboru = 5;

// The file of a kind as it exists beside the DLL (the language file of
// legislation 1 or 2 when present), or nothing.
std::optional<std::string> plgSouborAutoImportu(int druh, int legislativa);

// An offer (0 forms, 1 filters, 2 descriptions): its newer file and its day.
struct TplgNabidkaImportu {
    std::string Soubor;
    TDateTime Den = 0;
};
std::optional<TplgNabidkaImportu> plgNovejsiSoubor(IHelios& helios, int nabidka, int legislativa);

class TfrmPlgAutoImport : public TfrmPlgPredek {
public:
    PLG_CLASSNAME(TfrmPlgAutoImport)
    explicit TfrmPlgAutoImport(ui::TComponent* owner);

    ui::TImage* ImageZmena;
    ui::TLabel* lbInfo;
    ui::TCheckBox* chbTiskForm;
    ui::TCheckBox* chbFiltry;
    ui::TCheckBox* chbOpisy;
    ui::TButton* bOK;
    ui::TButton* bStorno;
    IHelios* FHelios = nullptr;

    ui::TCheckBox* Box(int nabidka) const;
};

// Offers the newer files and imports what the user keeps; a silent
// installation imports them all without asking.
void plgAutomatickyImport(IHelios& helios, ui::TComponent* owner, int legislativa);

}  // namespace plg
