#pragma once

// Shared by the browse action, record buffer and editor tests: a small table
// with an editor lock in the slot of the periods table, its browse, a test
// editor over two of its columns, and a headless user.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/plgError.h"
#include "base/plgText.h"
#include "browse/plgAkce.h"
#include "browse/plgEdit.h"
#include "core/plgAplikace.h"
#include "definitions/pdtDefinice.h"
#include "tools/FakeHelios.h"
#include "tests/support/ProcessState.h"
#include "tests/support/FakeServices.h"
#include "ui/plgUiHeadless.h"

namespace plg::test {

inline constexpr const char* kGuidNew = "{11111111-1111-4111-8111-111111111111}";
inline constexpr const char* kGuidEdit = "{22222222-2222-4222-8222-222222222222}";
inline constexpr const char* kGuidDelete = "{33333333-3333-4333-8333-333333333333}";

// QTabTest: ID, Nazev, Norma, Poznamka, Aktivni, Autor, DatPorizeni, Zmenil, DatZmeny, BlokovaniEditoru.
inline TplgTabulkaDef TestovaciTabulka() {
    return {
        .SelfIdent = tObdobiPlanu,
        .JmenoSys = "QTabTest",
        .Jmeno = "Test",
        .Atributy =
            {
                {.JmenoSys = "ID", .Typ = taIdentity, .PK_UQ = puPrimaryKey, .JmenoVerejne = "ID"},
                {.JmenoSys = "Nazev",
                 .Typ = taNVarChar,
                 .Delka = 50,
                 .NULL_ = nNOTNULL,
                 .JmenoVerejne = "Název",
                 .JmenoVerejneZkr = "Náz.",
                 .Hint = "Název záznamu"},
                {.JmenoSys = "Norma", .Typ = taNumeric_19_6, .NULL_ = nNOTNULL, .JmenoVerejne = "Norma"},
                {.JmenoSys = "Poznamka", .Typ = taNText, .NULL_ = nNULL, .JmenoVerejne = "Poznámka"},
                {.JmenoSys = "Aktivni", .Typ = taBoolean, .NULL_ = nNULL, .JmenoVerejne = "Aktivní"},
                {.JmenoSys = "Autor", .Typ = taNVarChar, .Delka = 128, .ServerDEFAULT = "SUSER_SNAME()"},
                {.JmenoSys = "DatPorizeni", .Typ = taDateTime, .ServerDEFAULT = "GETDATE()"},
                {.JmenoSys = "Zmenil", .Typ = taNVarChar, .Delka = 128, .NULL_ = nNULL},
                {.JmenoSys = "DatZmeny", .Typ = taDateTime, .NULL_ = nNULL},
                {.JmenoSys = "BlokovaniEditoru", .Typ = taSmallInt, .NULL_ = nNULL},
            },
        .TriggerBeforeDelete = "DELETE FROM QTabRadek WHERE IDTest=@ID",
    };
}

inline const char* const kSelectTest =
    "SELECT ID,Nazev,Norma,Poznamka,Aktivni,Autor,DatPorizeni,Zmenil,DatZmeny,BlokovaniEditoru FROM QTabTest "
    "WHERE ID=";

// A row of QTabTest as the server returns it.
inline std::vector<Variant> RadekTestu(int id, const std::string& nazev, double norma, const Variant& blokovani) {
    return {id, nazev, norma, Variant::Null(), true, "sa", Variant::FromDateTime(44000.5), Variant::Null(),
            Variant::Null(), blokovani};
}

// The editor of the tests: Nazev and Norma on the first sheet.
class TfrmTestEditor : public TfrmPlgEditor {
public:
    PLG_CLASSNAME(TfrmTestEditor)
    TfrmTestEditor(ui::TComponent* o, const HeliosPtr& h, TplgAkcePrehledu& a, ui::TDataSource& d)
        : TfrmPlgEditor(o, h, a, d) {
        Caption = "Testovací záznam";
        LabelNazev = new ui::TLabel(this);
        LabelNazev->Name = "LabelNazev";
        LabelNazev->SetParent(TabSheetEdit1);
        EditNazev = new ui::TDBEdit(this);
        EditNazev->Name = "EditNazev";
        EditNazev->SetParent(TabSheetEdit1);
        LabelNorma = new ui::TLabel(this);
        LabelNorma->Name = "LabelNorma";
        LabelNorma->SetParent(TabSheetEdit1);
        EditNorma = new ui::TDBEdit(this);
        EditNorma->Name = "EditNorma";
        EditNorma->SetParent(TabSheetEdit1);
    }
    ui::TLabel* LabelNazev;
    ui::TDBEdit* EditNazev;
    ui::TLabel* LabelNorma;
    ui::TDBEdit* EditNorma;

protected:
    void FormCreate() override {
        TfrmPlgEditor::FormCreate();
        SetLabelAndDBEdit(LabelNazev, EditNazev, "Nazev");
        SetLabelAndDBEdit(LabelNorma, EditNorma, "Norma");
    }
};

inline const bool kTestEditorRegistrovan = plgRegistrujEditor<TfrmTestEditor>("TfrmTestEditor");

// Types the text into the edit as a user does: focus, select all, characters.
inline void Napis(ui::TCustomEdit& edit, const std::string& text) {
    ui::TCustomForm& form = *edit.ParentForm();
    form.FocusControl(&edit);
    edit.SelectAll();
    for (char32_t c : Utf8ToUtf32(text)) form.CharMessage(c);
}

// Clicks a button and lets the message loop run, as one user input.
inline void Klikni(ui::HeadlessBackend& headless, ui::TButton& button) {
    button.Click();
    headless.AfterInput();
}

// The tail of the statement that takes the editor lock only where it is free.
inline constexpr const char* kZamekVolny = " AND BlokovaniEditoru IS NULL\rSELECT @@ROWCOUNT";

// The statement that takes this connection's lock on a record.
inline std::string ZamekSQL(int zamek, int id) {
    return "UPDATE QTabTest SET BlokovaniEditoru=" + std::to_string(zamek) + "\rWHERE ID=" + std::to_string(id) +
           kZamekVolny;
}

// The server takes the lock of a free record (one row changed).
inline void ZamekVolny(FakeHelios& host) {
    host.OnQueryMatch([](const std::string& s) { return s.ends_with(kZamekVolny); },
                      [](const std::string&) { return FakeTable::Scalar(1); });
}

class AkceTest : public ::testing::Test {
protected:
    ServicesFixture env;
    TplgDefinice defs = plgNoveDefinicePluginu();
    ProcessStateFixture state;
    ui::HeadlessBackend headless;
    std::unique_ptr<ui::ScopedBackend> backendScope;
    std::shared_ptr<FakeHelios> h = std::make_shared<FakeHelios>();
    std::function<void(std::exception_ptr)> puvodniObsluha;

    void SetUp() override {
        defs.Tabulky[tObdobiPlanu] = TestovaciTabulka();
        defs.Browse[bObdobiPlanu] = TplgVychoziNastaveniBrowse{
            .SelfIdent = bObdobiPlanu,
            .Jmeno = "Test",
            .HlavniTabulka = tObdobiPlanu,
            .JmenoView = "hvw_Test",
            .EditorClass = TplgEditorClass("TfrmTestEditor"),
            .GUID_ActionNew = kGuidNew,
            .GUID_ActionEdit = kGuidEdit,
            .GUID_ActionDelete = kGuidDelete,
        };
        state.Definitions(defs);
        backendScope = std::make_unique<ui::ScopedBackend>(headless);
        // Errors escaping the editor go to the host as the run shows them.
        puvodniObsluha = Aplikace().OnException;
        Aplikace().OnException = nullptr;
        h->BrowseSystemName = "hvw_Test";
        h->EditorLockValue = 7;
        h->HostTexts = {{11820, "Původní velikost"}, {8921, "Akce"}};
        ZamekVolny(*h);
    }

    void TearDown() override { Aplikace().OnException = puvodniObsluha; }

    TplgTabulkaDef& Tabulka() { return *defs.Tabulka(tObdobiPlanu); }

    std::unique_ptr<TplgAkcePrehledu> Modul() {
        return std::make_unique<TplgAkcePrehledu>(h, bObdobiPlanu, defs.Browse[bObdobiPlanu].EditorClass);
    }

    // The record with ID 5 as the server returns it.
    void Zaznam(const Variant& blokovani, const std::string& nazev = "Alfa", double norma = 8) {
        h->OnQuery(std::string(kSelectTest) + "5", FakeTable({RadekTestu(5, nazev, norma, blokovani)}));
        // The save finds the row and answers its ID.
        h->OnQueryMatch([](const std::string& s) { return s.starts_with("UPDATE QTabTest SET \r"); },
                        [](const std::string&) { return FakeTable::Scalar(5); });
    }
};

}  // namespace plg::test
