#pragma once

// A small dialog with bound fields for the binding tests, headless and under
// Wine: an employee (number, surname, first name), an operation of a
// production order (document, operation, alternative, name) and a cost
// centre in one combo, then a free edit, OK and Storno. The labels carry the
// column names as their design-time captions, as the plug-in's forms do.

#include <memory>
#include <string>

#include "bindings/NapojPlg.h"
#include "ui/DBEditHE.h"
#include "ui/plgUi.h"

namespace plg::test {

class TNapojFormular : public ui::TForm {
public:
    PLG_CLASSNAME(TNapojFormular)
    explicit TNapojFormular(ui::TComponent* owner) : ui::TForm(owner) {
        Name = "NapojFormular";
        Caption = "Vázaná pole";
        SetClientWidth(480);
        SetClientHeight(332);
        cZamCislo = Combo("cZamCislo", "Cislo:", 12, 130);
        cZamPrij = Combo("cZamPrij", "Prijmeni:", 40, 200);
        cZamJmeno = Edit("cZamJmeno", "Jmeno:", 68);
        cDoklad = Combo("cDoklad", "Doklad:", 106, 100);
        cOperace = Combo("cOperace", "Operace:", 134, 100);
        cAlt = Combo("cAlt", "Alt:", 162, 60);
        eNazev = Edit("eNazev", "Nazev:", 190);
        cStredisko = Combo("cStredisko", "Cislo:", 228, 260);
        EditDalsi = Edit("EditDalsi", "Poznámka:", 256);
        EditDalsi->ReadOnly = false;
        btnOK = Button("btnOK", "OK", 300);
        btnOK->Default = true;
        btnOK->ModalResult = ui::mrOk;
        btnOK->OnClick = [this](ui::TObject*) {
            // The active field finishes its input first, as the dialog ancestor does.
            if (btnOK->CanFocus()) btnOK->SetFocus();
            if (napojovatko && !napojovatko->AllDataOK()) ModalResult = ui::mrNone;
        };
        btnStorno = Button("btnStorno", "Storno", 385);
        btnStorno->Cancel = true;
        btnStorno->ModalResult = ui::mrCancel;
    }

    TComboEditHE* cZamCislo;
    TComboEditHE* cZamPrij;
    TEditHe* cZamJmeno;
    TComboEditHE* cDoklad;
    TComboEditHE* cOperace;
    TComboEditHE* cAlt;
    TEditHe* eNazev;
    TComboEditHE* cStredisko;
    TEditHe* EditDalsi;
    ui::TButton* btnOK;
    ui::TButton* btnStorno;
    // Set by the test; freed before the form.
    std::unique_ptr<TNapoj> napojovatko;

private:
    ui::TLabel* Popisek(const std::string& caption, int top, ui::TWinControl* focus) {
        auto* l = new ui::TLabel(this);
        l->SetParent(this);
        l->Name = "l" + focus->Name();
        l->Caption = caption;
        l->SetBounds(10, top + 3, 135, 16);
        l->FocusControl = focus;
        return l;
    }
    TComboEditHE* Combo(const std::string& name, const std::string& caption, int top, int width) {
        auto* c = new TComboEditHE(this);
        c->SetParent(this);
        c->Name = name;
        c->TabStop = true;
        c->SetBounds(150, top, width, 21);
        Popisek(caption, top, c);
        return c;
    }
    TEditHe* Edit(const std::string& name, const std::string& caption, int top) {
        auto* e = new TEditHe(this);
        e->SetParent(this);
        e->Name = name;
        e->TabStop = true;
        e->SetBounds(150, top, 260, 21);
        Popisek(caption, top, e);
        return e;
    }
    ui::TButton* Button(const std::string& name, const std::string& caption, int left) {
        auto* b = new ui::TButton(this);
        b->SetParent(this);
        b->Name = name;
        b->Caption = caption;
        b->TabStop = true;
        b->SetBounds(left, 296, 75, 25);
        return b;
    }
};

}  // namespace plg::test
