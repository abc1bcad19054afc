/*
 * Checks the size limits and window behaviour that a dialog inherits from TfrmPlgPredek. Each test
 * builds a TDesignedDialog with chosen maximum sizes, then either resizes it or shows it modally
 * on a headless backend, where a callback plays the user. The fixtures are declared before the
 * form, so the form is destroyed while they still exist.
 */
#include <gtest/gtest.h>

#include "browse/plgForm.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"

using namespace plg;
using namespace plg::ui;

namespace {

class TDesignedDialog : public TfrmPlgPredek {
public:
    PLG_CLASSNAME(TDesignedDialog)
    TDesignedDialog(int maxWidth, int maxHeight) : TfrmPlgPredek(nullptr) {
        Name = "DesignedDialog";
        Constraints = TSizeConstraints{0, 0, maxWidth, maxHeight};
        Close = new TButton(this);
        Close->SetParent(this);
        Close->ModalResult = mrOk;
    }
    TButton* Close;
};

TEST(FormPredek, TheDesignersSizeCapsAreRemovedAndOtherMaximaStay) {
    plg::test::ServicesFixture env;
    struct Case {
        int maxWidth, maxHeight;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {800, 600, 0, 0},
        {900, 600, 900, 0},
        {800, 700, 0, 700},
        {1024, 768, 1024, 768},
    };
    // The two caps are judged separately: 900x600 keeps 900 and loses only its height limit,
    // 800x700 keeps only 700. A maximum of 0 means no limit, so a width of 1500 is then reached in
    // full.
    for (const Case& c : cases) {
        auto form = Create<TDesignedDialog>(c.maxWidth, c.maxHeight);
        EXPECT_EQ(form->Constraints().MaxWidth, c.expectedWidth) << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(form->Constraints().MaxHeight, c.expectedHeight) << c.maxWidth << "x" << c.maxHeight;
        form->SetBounds(0, 0, 1500, 1200);
        EXPECT_EQ(form->Width(), c.expectedWidth ? c.expectedWidth : 1500);
        EXPECT_EQ(form->Height(), c.expectedHeight ? c.expectedHeight : 1200);
    }
}

TEST(FormPredek, ShowingCentresTheFormAndMinimisingMinimisesTheWholeApplication) {
    plg::test::ServicesFixture env;
    plg::test::HeadlessFixture headless;
    env.fake.PrimaryWorkArea = {0, 0, 1280, 1000};
    auto form = Create<TDesignedDialog>(0, 0);
    EXPECT_EQ(form->ClientWidth(), 312);
    EXPECT_EQ(form->ClientHeight(), 213);
    EXPECT_FALSE(form->Scaled());
    // Starts at a state the check below would reject, so wsNormal proves that the callback ran.
    TWindowState stateAfterMinimise = wsMaximized;
    headless.backend.WhenShown("DesignedDialog", [&](TCustomForm& f) {
        plg::test::Driver user(f);
        user.SystemCommand(scmMinimize);
        stateAfterMinimise = f.WindowState();
        user.SystemCommand(scmMaximize);
        user.Click("Close");
    });
    // The constructor gives the button no name, and the callback clicks it by name during
    // ShowModal.
    form->Close->Name = "Close";
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(form->Left(), (1280 - form->Width()) / 2);
    EXPECT_EQ(form->Top(), (1000 - form->Height()) / 2);
    EXPECT_EQ(headless.backend.ApplicationMinimized, 1);
    EXPECT_EQ(stateAfterMinimise, wsNormal) << "the dialog itself is not minimised";
    EXPECT_EQ(form->WindowState(), wsMaximized) << "other commands keep their default handling";
}

}  // namespace
