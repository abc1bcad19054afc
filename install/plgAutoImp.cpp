/*
 * Offers the plug-in's own distribution files for import into the host when they are newer than
 * the day stored for them in TabPluginInfo. Three offers, each with one or two candidate files,
 * are described by constant tables; the tables lead to file names in the plug-in configuration,
 * and those are looked up in the SYSTEM folder. A first pass fills the dialog's check boxes from
 * what was found, and a second pass, after OK or at once in a silent installation, looks each file
 * up again, imports it and stores its day. That stored day is the only memory between runs.
 */
#include "install/plgAutoImp.h"

#include <cmath>

#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "core/plgAplikace.h"
#include "core/plgHlasky.h"
#include "core/plgJazyky.h"
#include "core/plgMain.h"
#include "ui/plgDmGlob.h"
#include "platform/plgFiles.h"
#include "platform/plgService.h"

namespace plg {

namespace {

// Getters are kept as member pointers, so the table is constant while the names are read from the
// configuration at each lookup. Zaklad is only tested for being empty, which switches the kind
// off; the file name comes from Cesky or Jazyk.
struct TDruh {
    const std::string& (TPluginKonfigBase::*Zaklad)() const;
    const std::string& (TPluginKonfigBase::*Cesky)() const;
    const std::string& (TPluginKonfigBase::*Jazyk)() const;
};

// The row number is the kind that A and B in kNabidky refer to, so the order must not change. Rows
// 1 and 2 share one Zaklad, as do 3 and 4: emptying it switches off both.
const TDruh kDruhy[kDruhuSouboru] = {
    {&TPluginKonfigBase::PluginAutoImp_FileName_Formulare, &TPluginKonfigBase::AutoImp_Formulare_Cesky,
     &TPluginKonfigBase::AutoImp_Formulare_Jazyk},
    {&TPluginKonfigBase::PluginAutoImp_FileName_Filtry, &TPluginKonfigBase::AutoImp_Filtry_Cesky,
     &TPluginKonfigBase::AutoImp_Filtry_Jazyk},
    {&TPluginKonfigBase::PluginAutoImp_FileName_Filtry, &TPluginKonfigBase::AutoImp_FiltryN_Cesky,
     &TPluginKonfigBase::AutoImp_FiltryN_Jazyk},
    {&TPluginKonfigBase::PluginAutoImp_FileName_Opisy, &TPluginKonfigBase::AutoImp_Opisy_Cesky,
     &TPluginKonfigBase::AutoImp_Opisy_Jazyk},
    {&TPluginKonfigBase::PluginAutoImp_FileName_Opisy, &TPluginKonfigBase::AutoImp_OpisyN_Cesky,
     &TPluginKonfigBase::AutoImp_OpisyN_Jazyk},
};

// A and B are rows of kDruhy, equal when the offer has a single file. Sloupec goes into the SQL
// text unquoted, so it must stay a constant column name.
struct TNabidka {
    int A, B;
    const char* Sloupec;
    int DruhImportu;
    TplgTxt Text;
};
// Row order must match Box(), which maps the same index to a check box.
const TNabidka kNabidky[3] = {{0, 0, "DatumDistribTiskForm", 1, 45},
                              {1, 2, "DatumDistribFiltru", 2, 46},
                              {3, 4, "DatumDistribOpisu", 2, 47}};

// Drops the time of day, so that dates compare by whole days: 45000.75 becomes 45000.
double Den(TDateTime t) { return std::floor(t); }

}  // namespace

std::optional<std::string> plgSouborAutoImportu(int druh, int legislativa) {
    if (druh < 0 || druh >= kDruhuSouboru) return std::nullopt;
    TPluginKonfigBase& k = PluginKonfig();
    const TDruh& d = kDruhy[druh];
    if ((k.*d.Zaklad)().empty()) return std::nullopt;
    platform::Files& soubory = platform::Service<platform::Files>();
    const std::string adresar = plgAdresarModulu() + "SYSTEM\\";
    std::string kandidat = adresar + (k.*d.Cesky)();
    if (legislativa == 1 || legislativa == 2) {
        // Legislation 1 puts 4 into the name pattern and 2 puts 7. The result is used only if that
        // file exists; otherwise the Cesky name stays the candidate.
        const std::string jazyk = adresar + Format((k.*d.Jazyk)(), {legislativa == 1 ? 4 : 7});
        if (soubory.FileExists(jazyk)) kandidat = jazyk;
    }
    if (!soubory.FileExists(kandidat)) return std::nullopt;
    return kandidat;
}

// The index is not checked and must be 0 to 2.
std::optional<TplgNabidkaImportu> plgNovejsiSoubor(IHelios& helios, int nabidka, int legislativa) {
    const TNabidka& n = kNabidky[nabidka];
    const std::optional<std::string> a = plgSouborAutoImportu(n.A, legislativa);
    const std::optional<std::string> b = n.B == n.A ? std::nullopt : plgSouborAutoImportu(n.B, legislativa);
    if (!a && !b) return std::nullopt;
    const HeQueryPtr q = helios.OpenSQL(Format("SELECT %s FROM TabPluginInfo WHERE NazevSys=%s",
                                               {n.Sloupec, plgQuotedStrN(PluginKonfig().PluginSystemoveJmeno())}));
    // Stays empty when there is no row or no date; any file with a readable time then counts as
    // newer.
    std::optional<double> ulozeny;
    if (q && !q->Eof()) {
        const Variant v = q->GetFieldValue(0);
        if (!v.IsNullOrEmpty()) ulozeny = Den(v.AsDateTime());
    }
    // A is tried first and ends the search if it is newer; B gets its turn only when A is missing,
    // has no readable time or is not newer.
    for (const std::optional<std::string>& soubor : {a, b}) {
        if (!soubor) continue;
        const std::optional<TDateTime> cas = platform::Service<platform::Files>().FileModifiedTime(*soubor);
        if (!cas) continue;
        // Strictly newer by day: with 45000 stored, a file from 45000.9 is passed over and one
        // from 45001.1 is offered.
        if (!ulozeny || Den(*cas) > *ulozeny) return TplgNabidkaImportu{*soubor, Den(*cas)};
    }
    return std::nullopt;
}

TfrmPlgAutoImport::TfrmPlgAutoImport(ui::TComponent* owner) : TfrmPlgPredek(owner) {
    using namespace ui;
    Name = "frmPlgAutoImport";
    BorderStyle = bsDialog;
    SetClientWidth(410);
    SetClientHeight(295);

    ImageZmena = new TImage(this);
    ImageZmena->Name = "ImageZmena";
    ImageZmena->SetParent(this);
    ImageZmena->SetBounds(8, 8, 32, 32);
    ImageZmena->Transparent = true;
    if (TplgDmGlob* dm = plgDmGlob())
        if (dm->FIdx.iiDBChange >= 0 && dm->FIdx.iiDBChange < dm->ImageList32_32.Count())
            ImageZmena->Picture = dm->ImageList32_32.Image(dm->FIdx.iiDBChange);

    lbInfo = new TLabel(this);
    lbInfo->Name = "lbInfo";
    lbInfo->SetParent(this);
    lbInfo->AutoSize = false;
    lbInfo->WordWrap = true;
    lbInfo->SetBounds(48, 8, 354, 140);

    auto box = [&](const char* jmeno, int top) {
        auto* c = new TCheckBox(this);
        c->Name = jmeno;
        c->SetParent(this);
        c->SetBounds(48, top, 354, 17);
        c->ShowHint = true;
        return c;
    };
    chbTiskForm = box("chbTiskForm", 160);
    chbFiltry = box("chbFiltry", 184);
    chbOpisy = box("chbOpisy", 208);

    bOK = new TButton(this);
    bOK->Name = "bOK";
    bOK->SetParent(this);
    bOK->Default = true;
    bOK->ModalResult = mrOk;
    bOK->SetBounds(246, 262, 75, 25);

    bStorno = new TButton(this);
    bStorno->Name = "bStorno";
    bStorno->SetParent(this);
    bStorno->Cancel = true;
    bStorno->ModalResult = mrCancel;
    bStorno->SetBounds(327, 262, 75, 25);

    // Like the wizard's, the host's font with its substitute for MS Sans Serif.
    TFont pismo;
    pismo.Name = plgNahradFont(Aplikace().DefaultFont.Name);
    for (TControl* c : std::initializer_list<TControl*>{lbInfo, chbTiskForm, chbFiltry, chbOpisy, bOK, bStorno})
        c->Font = pismo;
}

ui::TCheckBox* TfrmPlgAutoImport::Box(int nabidka) const {
    return nabidka == 0 ? chbTiskForm : nabidka == 1 ? chbFiltry : chbOpisy;
}

void plgAutomatickyImport(IHelios& helios, ui::TComponent* owner, int legislativa) {
    TPluginKonfigBase& k = PluginKonfig();
    auto form = ui::Create<TfrmPlgAutoImport>(owner);
    form->FHelios = &helios;
    form->Caption = Format("Import - plugin %s", {k.PluginVerejneJmeno()});
    form->bOK->Caption = plgHlaska(1);
    form->bStorno->Caption = plgHlaska(2);
    // The message carries both sentences, the second one naming the plug-in.
    form->lbInfo->Caption = Format(plgHlaska(48), {k.PluginVerejneJmeno()});
    bool nejaky = false;
    for (int n = 0; n < 3; ++n) {
        ui::TCheckBox* box = form->Box(n);
        box->Caption = plgHlaska(kNabidky[n].Text);
        const std::optional<TplgNabidkaImportu> soubor = plgNovejsiSoubor(helios, n, legislativa);
        // Enabled also marks, for the second pass, that an offer exists; the user can clear
        // Checked but not this.
        box->Enabled = soubor.has_value();
        box->Checked = soubor.has_value();
        if (soubor) {
            box->Hint = soubor->Soubor;
            nejaky = true;
        }
    }
    if (!nejaky) return;
    // A silent installation has nobody to answer: the offers are taken as
    // they stand, every newer file imported.
    if (!plgTichaInstalace()) {
        ui::backend().BringToFront(*form);
        // Cancel leaves the stored days alone, so the same files are offered next time.
        if (form->ShowModal() != ui::mrOk) return;
    }
    for (int n = 0; n < 3; ++n) {
        ui::TCheckBox* box = form->Box(n);
        if (!box->Enabled()) continue;
        const std::optional<TplgNabidkaImportu> soubor = plgNovejsiSoubor(helios, n, legislativa);
        if (!soubor) continue;
        if (box->Checked()) {
            // After a failed import the day is not stored, and the offer returns at the next run.
            if (!helios.ImportDistributionFile(kNabidky[n].DruhImportu, soubor->Soubor)) continue;
        } else {
            // A declined offer is written to the journal and its day is still stored below, so it
            // comes back only with a file of a later day.
            plgZapisDoZurnalu(helios, 1, 55, box->Caption());
        }
        // Stores the file's day, not today's, so a file dated between the two is still recognised
        // as newer.
        helios.ExecSQL(Format("UPDATE TabPluginInfo SET %s=%s WHERE NazevSys=%s",
                              {kNabidky[n].Sloupec, plgDatumSQL(soubor->Den),
                               plgQuotedStrN(k.PluginSystemoveJmeno())}));
    }
}

}  // namespace plg
