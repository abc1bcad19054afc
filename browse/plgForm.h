#pragma once

// The ancestor of the plug-in's dialogs that are not record editors: no
// design-time size caps, centred when shown, and the minimise command sends
// the whole host to the task bar.

#include "ui/plgUiForms.h"

namespace plg {

class TfrmPlgPredek : public ui::TForm {
public:
    PLG_CLASSNAME(TfrmPlgPredek)
    explicit TfrmPlgPredek(ui::TComponent* aOwner);

    // After the descendant's design is in place: a maximum height of 600 and
    // a maximum width of 800 (the designer's caps) become no limit.
    void AfterConstruction() override;
    void WMSysCommand(ui::TMessage& message) override;

protected:
    // Centres the form; descendants that override it call it first.
    virtual void FormShow();
    void DoShow() override;
};

}  // namespace plg
