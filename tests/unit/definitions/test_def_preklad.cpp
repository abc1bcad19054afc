// Language-dependent texts of the definitions: messages, the main table's
// name for "*" browses, relation names from the other side's browse, and
// captions and conversions of host attributes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "definitions/pdtDefinice.h"
#include "definitions/plgPriprava.h"
#include "tests/support/DefPomoc.h"
#include "tools/FakeHelios.h"

namespace plg {
namespace {

using test::ChybaZ;
using test::FakeHelios;

// The fixture pairs fresh plugin definitions with a fake host that knows three captions but only
// one conversion. A test may alter d first; Preloz then prepares and translates it, and the
// results are read from d and from the host's list of recorded calls.
class PrekladDefinic : public ::testing::Test {
protected:
    void SetUp() override {
        helios->AttributeCaptions = {{"TabCisZam.Cislo", "Osobní číslo"},
                                     {"TabCisZam.Jmeno", "Jméno"},
                                     {"TabCisZam.Prijmeni", "Příjmení"}};
        helios->AttributeConversions = {{"TabCisZam.Cislo", "0=Nový"}};
    }
    void Preloz() {
        // Preparation and translation share one lambda, so an error text from either step fails
        // the same assertion. Changes a test makes to d must come before this call to have an
        // effect.
        ASSERT_EQ(ChybaZ([&] {
                      plgPripravDefinice(d);
                      plgPrelozDefinice(*helios, d);
                  }),
                  "");
    }
    // Matches recorded method names exactly and covers the whole life of the host, so a second
    // translation in the same test would add to the first one's calls.
    long Volani(const char* metoda) const { return std::count(helios->Calls.begin(), helios->Calls.end(), metoda); }

    TplgDefinice d = plgNoveDefinicePluginu();
    std::shared_ptr<FakeHelios> helios = std::make_shared<FakeHelios>();
};

TEST_F(PrekladDefinic, PrehledSHvezdickouDostaneJmenoHlavniTabulky) {
    Preloz();
    EXPECT_EQ(d.Browse[bObdobiPlanu].Jmeno, "Období plánu");
    EXPECT_EQ(d.Browse[bRozpis].Jmeno, "Plán práce");
    EXPECT_EQ(d.Browse[bPracovnici].Jmeno, "Pracovníci");
    EXPECT_EQ(d.Browse[bplanPracConfig].Jmeno, "Konfigurace");
}

TEST_F(PrekladDefinic, PrazdnyNazevVazbyZPrehleduNaDruheStrane) {
    Preloz();
    // Relation 6 leaves NazevPL empty; its left side is the employees' view.
    EXPECT_EQ(d.Vazby[6].NazevPL, "Pracovníci");
    EXPECT_EQ(d.Vazby[6].NazevLP, "Rozpis");
    // Names given in the definition stay.
    EXPECT_EQ(d.Vazby[1].NazevPL, "Plán práce");
}

TEST_F(PrekladDefinic, AtributHeliosuBezHlaskyBereTextyZHeliosu) {
    Preloz();
    const auto& a = d.Tabulka(tPracovnici)->Atributy;
    EXPECT_EQ(a[3].JmenoVerejne, "Osobní číslo");
    EXPECT_EQ(a[3].Konverze, "0=Nový");
    EXPECT_EQ(a[4].JmenoVerejne, "Jméno");
    EXPECT_EQ(a[5].JmenoVerejne, "Příjmení");
    // Only the three host attributes are asked for, each once.
    EXPECT_EQ(Volani("GetAttributeCaption"), 3);
    // The conversion is asked for even where the host has none: three calls, although only
    // TabCisZam.Cislo has one.
    EXPECT_EQ(Volani("GetAttributeConversion"), 3);
}

TEST_F(PrekladDefinic, HlaskaMaPrednostPredHeliosem) {
    d.Tabulka(tPracovnici)->Atributy[3].JmenoVerejneTxt = 51;  // "Název"
    Preloz();
    EXPECT_EQ(d.Tabulka(tPracovnici)->Atributy[3].JmenoVerejne, "Název");
    // The attribute with its own message number is not asked about, which leaves two of the three
    // captions. Its conversion still comes from the host.
    EXPECT_EQ(Volani("GetAttributeCaption"), 2);
    EXPECT_EQ(d.Tabulka(tPracovnici)->Atributy[3].Konverze, "0=Nový");
}

TEST_F(PrekladDefinic, TextyZHlasek) {
    // The written name replaces the "*", so message 94 can take effect; it wins over "Nastavení"
    // as well.
    d.Browse[bplanPracConfig].Jmeno = "Nastavení";
    d.Browse[bplanPracConfig].JmenoTxt = 94;
    d.Vazby[2].NazevLPTxt = 75;
    Preloz();
    const auto& id = d.Tabulka(tObdobiPlanu)->Atributy[0];
    EXPECT_EQ(id.JmenoVerejne, "Systémové číslo");
    EXPECT_EQ(id.JmenoVerejneZkr, "Sys.č.");
    EXPECT_EQ(d.Tabulka(tObdobiPlanu)->Atributy[7].JmenoVerejne, "Autor");
    EXPECT_EQ(d.Browse[bplanPracConfig].Jmeno, "Uživatelské soudečky");
    EXPECT_EQ(d.Vazby[2].NazevLP, "Autor");
}

TEST_F(PrekladDefinic, HvezdickaMaPrednostPredHlaskouPrehledu) {
    d.Browse[bplanPracConfig].JmenoTxt = 94;  // Jmeno stays "*"
    Preloz();
    EXPECT_EQ(d.Browse[bplanPracConfig].Jmeno, "Konfigurace");
}

TEST_F(PrekladDefinic, DalsiNacteniJazykaNechaOdvozenaJmena) {
    Preloz();
    // Only the translation is repeated. By now the "*" and the empty relation name have been
    // replaced by derived texts, and the second pass must keep those.
    ASSERT_EQ(ChybaZ([&] { plgPrelozDefinice(*helios, d); }), "");
    EXPECT_EQ(d.Browse[bRozpis].Jmeno, "Plán práce");
    EXPECT_EQ(d.Vazby[6].NazevPL, "Pracovníci");
}

}  // namespace
}  // namespace plg
