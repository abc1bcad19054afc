#pragma once

// A silent installation over the catalogue model, for the schema engine's
// tests: the review dialogs run by themselves, the host's statements reach
// the model from the start.

#include <memory>

#include <gtest/gtest.h>

#include "core/plgAplikace.h"
#include "tests/support/DefPomoc.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ProcessState.h"
#include "tests/support/SchemaPomoc.h"

namespace plg::test {

struct InstalaceNadModelem {
    InstalaceNadModelem() {
        plgNastavTichouInstalaci(true);
        db.Pripoj(*host);
    }
    ProcessStateFixture stav;
    ServicesFixture env;
    HeadlessFixture headless;
    std::shared_ptr<FakeHelios> host = std::make_shared<FakeHelios>();
    KatalogModel db{"Helios"};
    TplgDefinice d;

    // The definitions, checked, become the process's.
    void Definice(TplgDefinice definice) {
        d = std::move(definice);
        ASSERT_EQ(ChybaDefinic(d), "");
        stav.Definitions(d);
    }
    BehSchematu Kontrola() { return SpustKontrolu(*host, d); }
    // An installation from the empty database on: the tables by their own
    // dialog, then everything the blocks collected.
    void Instaluj() {
        BehSchematu beh = Kontrola();
        ProvedVse(*host, beh.XSL());
    }
    int Dialogy() const { return static_cast<int>(headless.backend.ShownForms.size()); }
};

}  // namespace plg::test
