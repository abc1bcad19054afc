// Two users, two connections, one row: the editor lock keeps the second
// user's editor read-only while the first one holds the record.

#include <regex>

#include "tests/support/AkcePomoc.h"

namespace plg::test {
namespace {

// The row of QTabTest both connections see.
struct SdilenyRadek {
    std::string Nazev = "Alfa";
    Variant Blokovani = Variant::Null();
};

// What the server does with the statements of the browse actions on that row.
void Server(FakeHelios& h, SdilenyRadek& radek) {
    h.OnQueryMatch([](const std::string& s) { return s == std::string(kSelectTest) + "5"; },
                   [&radek](const std::string&) { return FakeTable({RadekTestu(5, radek.Nazev, 8, radek.Blokovani)}); });
    h.OnQueryMatch([](const std::string& s) { return s.starts_with("UPDATE QTabTest SET \r") && s.ends_with("WHERE ID=5\rSELECT 5 WHERE @@ROWCOUNT>0"); },
                   [&radek](const std::string& s) {
                       std::smatch m;
                       if (std::regex_search(s, m, std::regex("BlokovaniEditoru=(NULL|-?[0-9]+)")))
                           radek.Blokovani = m[1] == "NULL" ? Variant::Null() : Variant(std::stoi(m[1]));
                       if (std::regex_search(s, m, std::regex("Nazev=N'([^']*)'"))) radek.Nazev = m[1];
                       return FakeTable::Scalar(5);
                   });
    // The lock is taken only where it is still free.
    h.OnQueryMatch([](const std::string& s) { return s.starts_with("UPDATE QTabTest SET BlokovaniEditoru=") && s.ends_with(kZamekVolny); },
                   [&radek](const std::string& s) {
                       if (!radek.Blokovani.IsNull()) return FakeTable::Scalar(0);
                       std::smatch m;
                       std::regex_search(s, m, std::regex("BlokovaniEditoru=(-?[0-9]+)"));
                       radek.Blokovani = Variant(std::stoi(m[1]));
                       return FakeTable::Scalar(1);
                   });
    h.OnExec([](const std::string& s) { return s == "UPDATE QTabTest SET BlokovaniEditoru=NULL WHERE ID=5"; },
             [&radek](const std::string&) { radek.Blokovani = Variant::Null(); });
}

std::shared_ptr<FakeHelios> Uzivatel(int16_t zamek, SdilenyRadek& radek) {
    auto h = std::make_shared<FakeHelios>();
    h->BrowseSystemName = "hvw_Test";
    h->CurrentID = 5;
    h->EditorLockValue = zamek;
    Server(*h, radek);
    return h;
}

bool ZapsalNeco(const FakeHelios& h) {
    for (const auto& s : h.SqlTexts())
        if (!s.starts_with("SELECT")) return true;
    return false;
}

class DvaUzivatele : public AkceTest {};

TEST_F(DvaUzivatele, TheSecondEditorIsReadOnlyWhileTheFirstHoldsTheLockAndTheLockIsFreeAfterSaving) {
    SdilenyRadek radek;
    auto prvni = Uzivatel(7, radek);
    auto druhy = Uzivatel(9, radek);
    TplgAkcePrehledu modulPrvniho(prvni, bObdobiPlanu, defs.Browse[bObdobiPlanu].EditorClass);
    TplgAkcePrehledu modulDruheho(druhy, bObdobiPlanu, defs.Browse[bObdobiPlanu].EditorClass);

    headless.WhenShown("TfrmTestEditor", [&](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        EXPECT_EQ(radek.Blokovani, Variant(7));
        EXPECT_FALSE(e.Blokovano());
        // Meanwhile the second user opens the same record.
        modulDruheho.SpustAkci(kGuidEdit);
        EXPECT_EQ(radek.Blokovani, Variant(7));
        Napis(*e.EditNazev, "Beta");
        Klikni(headless, *e.ButtonOK);
    });
    headless.WhenShown("TfrmTestEditor", [&](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        EXPECT_TRUE(e.Blokovano());
        EXPECT_EQ(e.Caption(), "Testovací záznam (pouze ke čtení)");
        EXPECT_FALSE(e.ButtonOK->Visible());
        EXPECT_EQ(e.EditNazev->Text(), "Alfa");
        Klikni(headless, *e.ButtonStorno);
    });
    modulPrvniho.SpustAkci(kGuidEdit);

    EXPECT_TRUE(radek.Blokovani.IsNull());
    EXPECT_EQ(radek.Nazev, "Beta");
    EXPECT_FALSE(ZapsalNeco(*druhy));
    EXPECT_EQ(headless.PendingScripts(), 0);

    // Now the second user gets the record, with the first user's change, and locks it himself.
    headless.WhenShown("TfrmTestEditor", [&](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        EXPECT_FALSE(e.Blokovano());
        EXPECT_EQ(e.EditNazev->Text(), "Beta");
        EXPECT_EQ(radek.Blokovani, Variant(9));
        Klikni(headless, *e.ButtonStorno);
    });
    modulDruheho.SpustAkci(kGuidEdit);
    EXPECT_TRUE(radek.Blokovani.IsNull());
    EXPECT_EQ(druhy->ExecTexts(), std::vector<std::string>{"UPDATE QTabTest SET BlokovaniEditoru=NULL WHERE ID=5"});
}

TEST_F(DvaUzivatele, WhoLocksSecondAfterBothReadTheFreeRecordGetsItReadOnly) {
    SdilenyRadek radek;
    auto prvni = Uzivatel(7, radek);
    auto druhy = Uzivatel(9, radek);
    // The first user's lock lands between the second user's read and lock.
    druhy->OnQueryMatch([](const std::string& s) { return s == std::string(kSelectTest) + "5"; },
                        [&radek, pocet = 0](const std::string&) mutable {
                            const Variant videno = radek.Blokovani;
                            if (++pocet == 1) radek.Blokovani = Variant(7);
                            return FakeTable({RadekTestu(5, radek.Nazev, 8, pocet == 1 ? Variant::Null() : videno)});
                        });
    TplgAkcePrehledu modulDruheho(druhy, bObdobiPlanu, defs.Browse[bObdobiPlanu].EditorClass);
    headless.WhenShown("TfrmTestEditor", [&](ui::TCustomForm& f) {
        auto& e = dynamic_cast<TfrmTestEditor&>(f);
        EXPECT_TRUE(e.Blokovano());
        EXPECT_FALSE(e.ButtonOK->Visible());
        Klikni(headless, *e.ButtonStorno);
    });
    modulDruheho.SpustAkci(kGuidEdit);
    EXPECT_EQ(radek.Blokovani, Variant(7));  // the first user's lock stays
    // Read, the refused lock, the re-read; then only the editor's own window-size read. Nothing written.
    const std::vector<std::string> sql = druhy->SqlTexts();
    ASSERT_EQ(sql.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(sql.begin(), sql.begin() + 3),
              (std::vector<std::string>{std::string(kSelectTest) + "5", ZamekSQL(9, 5), std::string(kSelectTest) + "5"}));
    EXPECT_TRUE(sql[3].starts_with("SELECT FormLeft,FormTop,FormWidth,FormHeight,Maximized"));
    EXPECT_EQ(headless.PendingScripts(), 0);
    (void)prvni;
}

}  // namespace
}  // namespace plg::test
