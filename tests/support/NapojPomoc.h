#pragma once

// What the binding tests share: the host's code settings they need, the
// lookup statement written out, and a fixture with the bound-field dialog,
// a fake host that records the browses opened, and a scripted user.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bindings/NapojPlg.h"
#include "tools/FakeHelios.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/NapojFormular.h"
#include "tests/support/NapojHost.h"
#include "tests/support/ProcessState.h"

namespace plg::test {

// The host's code settings as the tests need them: operation numbers padded
// with zeros, registration numbers of six digits padded on the left.
inline void NastavHGlob(int zarovnaniOperace) {
    HGlob() = THGlob();
    FakeHelios g;
    g.OnQuery("SELECT * FROM TabHGlob",
              FakeTable({"DelkaPoziceKV", "ZarovnaniPoziceKV", "DelkaRegCislaZbozi", "ZarovnaniRegCislaZbozi",
                         "ZarovnaniOperaceTechPos"},
                        {{0, 0, 6, 2, zarovnaniOperace}}));
    HGlob().NactiHGlob(g);
}

class NapojTest : public ::testing::Test {
protected:
    test::ProcessStateFixture state;
    test::ServicesFixture env;
    test::HeadlessFixture screen;
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    std::unique_ptr<TNapojFormular> f = ui::Create<TNapojFormular>(nullptr);
    TLocalField* FIDZam = new TLocalField(Variant::Null(), true);
    std::vector<SelectFromBrowseArgs> browses;
    std::function<bool(SelectFromBrowseArgs&)> pick;  // none: the user cancels the browse

    void SetUp() override {
        NastavHGlob(1);
        ui::Application().OnException = [this](const std::exception& e) { h->ShowError(e.what()); };
        h->OnSelectFromBrowse = [this](SelectFromBrowseArgs& a) {
            browses.push_back(a);
            return pick ? pick(a) : false;
        };
        h->OnQuery(kNaplnZam105, FakeTable({{12, "Novák", "Jan"}}));
        f->napojovatko = std::make_unique<TNapoj>(h, f.get());
    }
    void TearDown() override {
        ui::Application().OnException = nullptr;
        Uvolni();
    }
    // The manager frees the bindings and the values they own; FIDZam unbound is the test's.
    void Uvolni() {
        const bool svazana = f->napojovatko && f->napojovatko->GetObjNapojeniField(FIDZam);
        f->napojovatko.reset();
        if (!svazana) delete FIDZam;
        FIDZam = nullptr;
    }
    // A fresh dialog, value and manager.
    void Novy() {
        Uvolni();
        f = ui::Create<TNapojFormular>(nullptr);
        FIDZam = new TLocalField(Variant::Null(), true);
        f->napojovatko = std::make_unique<TNapoj>(h, f.get());
        browses.clear();
    }

    // Shows the dialog; the script is its user and the dialog closes after it.
    void Uzivatel(const std::function<void(Driver&)>& script) {
        screen.backend.WhenShown("NapojFormular", [&](ui::TCustomForm& form) {
            Driver user(form);
            script(user);
            if (form.Showing()) form.ModalResult = ui::mrCancel;
        });
        f->napojovatko->UpdateAndNaplnAll(true, false, false);
        f->ShowModal();
    }
};

}  // namespace plg::test
