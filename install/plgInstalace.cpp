/*
 * Runs the installation wizard: a modal form that brings the database up to the plug-in's version
 * through twelve registered steps, and builds the SQL batches it sends. ShowModalEx registers the
 * steps, the OK button (or a posted message in a silent run) calls Spust, and Spust calls Beh,
 * which does the work in order. Steps 3 to 9 and 11 to 12 run inside Blok, which repeats them per
 * target database around a shared Tx; the others run once. The version record is first written as
 * unfinished and gets the plug-in's own version near the end, so a broken-off run stays
 * recognisable. FAktDB, FJinaDB and FXactAbort carry what is needed to hand the host's connection
 * back after success or failure.
 */
#include "install/plgInstalace.h"

#include <algorithm>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgSql.h"
#include "base/plgText.h"
#include "browse/plgAbout.h"
#include "core/plgAplikace.h"
#include "core/plgHlasky.h"
#include "core/plgJazyky.h"
#include "core/plgKonfigBase.h"
#include "core/plgMain.h"
#include "definitions/pdtDefinice.h"
#include "install/plgAlter.h"
#include "ui/plgDmGlob.h"
#include "install/plgAutoImp.h"
#include "install/plgInstalaceRegistrace.h"
#include "install/schema/plgDDL.h"
#include "install/schema/plgSchemaKroky.h"
#include "install/schema/plgTx.h"
#include "run/plgVstupy.h"

namespace plg {

namespace {

// The separator goes in front of a line, and not while the result is still empty: {"A", "B"} gives
// "A\rB", and empty lines at the start disappear.
std::string Radky(std::initializer_list<std::string_view> radky) {
    std::string s;
    for (std::string_view r : radky) {
        if (!s.empty()) s += '\r';
        s += r;
    }
    return s;
}

std::string Q(const std::string& s) { return plgQuotedStrN(s); }

// Versions compare as text in one case: the record may hold either.
int PorovnejVerze(const std::string& a, const std::string& b) { return CompareStr(UpperCase(a), UpperCase(b)); }

// Spust raises this before it looks at the callback, so a request is counted even when no callback
// is set.
int gPozadavkyUkonceni = 0;

// The version replaces %s before the text is quoted into the batch. The reason is appended on the
// server: the script's own error message or, when there was none, the second text.
constexpr const char* kSkriptNedokoncen = "Změnový skript %s nebyl dokončen, jeho verze se nezapsala: ";
constexpr const char* kSkriptUkoncilTransakci = "skript sám ukončil nebo otevřel transakci";

}  // namespace

// ---------------------------------------------------------------- batches

std::string plgVerze12(uint64_t verze) { return UpperCase(plgVerzeText(6, verze)); }

// The placeholder %2:s takes the class name again by its zero-based index. Dynamic SQL sets
// DatumInstalace because COLUMNPROPERTY gives NULL where the column is absent, and a direct UPDATE
// naming it would make the batch fail there. The system name is concatenated into that text, since
// an EXEC string cannot see the variables of the batch around it.
std::string plgSkriptZapisuVerze(const std::string& verze, bool zmenyOK) {
    TPluginKonfigBase& k = PluginKonfig();
    return Format(Radky({"DECLARE @VerzePluginu NVARCHAR(12), @NazevSys NVARCHAR(100)",
                         "SET @VerzePluginu = %s",
                         "SET @NazevSys = %s",
                         "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=@NazevSys)",
                         "UPDATE TabPluginInfo SET",
                         "VerzePluginu=@VerzePluginu,",
                         "NazevObjektu=%s,",
                         "NazevVerejny=%s,",
                         "ZmenyOK=%d",
                         "WHERE NazevSys=@NazevSys",
                         "ELSE",
                         "INSERT TabPluginInfo(VerzePluginu,NazevSys,NazevObjektu,NazevVerejny,ZmenyOK)",
                         "VALUES(@VerzePluginu,@NazevSys,%2:s,%s,%d)",
                         "IF COLUMNPROPERTY(OBJECT_ID(N'dbo.TabPluginInfo',N'U'),N'DatumInstalace',N'AllowsNull')IS NOT NULL",
                         "BEGIN",
                         "DECLARE @Skript NVARCHAR(500)",
                         "SET @Skript = N'UPDATE TabPluginInfo SET DatumInstalace = GETDATE() WHERE NazevSys=' + ''''+@NazevSys+'''' ",
                         "EXEC(@Skript)",
                         "END"}),
                  {Q(verze), Q(k.PluginSystemoveJmeno()), Q(k.PluginClassName()), Q(k.PluginVerejneJmeno()),
                   zmenyOK ? 1 : 0, Q(k.PluginVerejneJmeno()), zmenyOK ? 1 : 0});
}

// Rows left from an upgrade that did not finish block a new snapshot. The scripts of that upgrade
// may already have enabled some triggers, so a second snapshot would lose them. The condition on
// parent_id leaves out database-level triggers, which belong to no table.
std::string plgSkriptSnimkuTriggeru() {
    return Radky({"IF OBJECT_ID('dbo.TabTriggeryZakazane') IS NULL CREATE TABLE dbo.TabTriggeryZakazane (ID INT IDENTITY, "
                  "Tabulka SYSNAME, Triger SYSNAME, Datum DATETIME DEFAULT GETDATE())",
                  "IF NOT EXISTS(SELECT * FROM TabTriggeryZakazane)    --Jestlize v tabulce uz nejake zaznamy jsou, tak to "
                  "je puvodni stav a v tom pripade nic nemenime",
                  "INSERT INTO TabTriggeryZakazane(Tabulka, Triger)",
                  "SELECT OBJECT_NAME(parent_id) AS Tabulka, name AS Triger FROM sys.triggers WHERE is_disabled <> 0 AND "
                  "parent_id <> 0 /*DDL trigger*/"});
}

// A trigger is disabled again if it is in the snapshot and enabled now; one dropped meanwhile is
// missing from sys.triggers and is passed over. The TRUNCATE comes after the loop inside the TRY,
// so a failing command jumps past it and the snapshot survives for the next attempt. The CATCH
// raises the error again with the command that caused it.
std::string plgSkriptObnovyTriggeru() {
    return Radky({"DECLARE @cmd NVARCHAR(MAX)",
                  "DECLARE @ErrMsg NVARCHAR(4000)",
                  "BEGIN TRY",
                  "DECLARE Trig CURSOR LOCAL FAST_FORWARD",
                  "FOR SELECT N'DISABLE TRIGGER ' + Triger + N' ON ' + Tabulka FROM TabTriggeryZakazane WHERE Triger IN "
                  "(SELECT name FROM sys.triggers WHERE is_disabled = 0) --Zakazame jen triggery, ktere puvodne byly "
                  "zakazane a ted jsou obnovene",
                  "OPEN TRIG",
                  "WHILE 1 = 1",
                  "BEGIN",
                  "FETCH Trig INTO @cmd",
                  "IF @@FETCH_STATUS <> 0 BREAK",
                  "EXEC(@cmd)",
                  "END",
                  "CLOSE Trig",
                  "DEALLOCATE Trig",
                  "TRUNCATE TABLE TabTriggeryZakazane  --Kdyz vsechno dobre dopadne, tak promazeme tabulku",
                  "END TRY",
                  "BEGIN CATCH",
                  "SET @ErrMsg = N'Chyba prikazu: \"' + @cmd + N'\", Cislo: ' + CONVERT(NVARCHAR(10), ERROR_NUMBER()) + "
                  "', Hlaska: ' + ERROR_MESSAGE()",
                  "RAISERROR(@ErrMsg, 16, 1)",
                  "END CATCH"});
}

// The guard compares the recorded version with the script's under an exclusive table lock held to
// the end of the transaction, so two installations cannot both pass it. A record at or above the
// script's version rolls back and raises an error. The doubled %%s leaves a %s in the batch for
// RAISERROR, which then takes the message as an argument, and percent signs inside it do no harm.
// The record is written with the flag 0, because later steps are still to come.
std::string plgSkriptZmenovy(const std::string& verze, const std::string& skript) {
    // The record moves in the script's own transaction: an installation broken
    // off after the COMMIT cannot run the script again. It is written only
    // when that transaction is still the one begun here and can commit: the
    // script's own ROLLBACK or COMMIT ends it (the record would then commit
    // alone), and a RAISERROR is no reason for XACT_ABORT, so any error the
    // script raises is caught. The record goes through EXEC so that its
    // variables cannot clash with the script's; the wrapper's own carry the
    // prefix @plg. XACT_ABORT ends as the connection had it.
    return Format(Radky({"/* skript: %s */",
                         "DECLARE @plgXactAbort INT, @plgChyba NVARCHAR(2048)",
                         "SET @plgXactAbort = @@OPTIONS & 16384",
                         "SET XACT_ABORT ON",
                         "BEGIN TRANSACTION",
                         "IF(SELECT VerzePluginu FROM TabPluginInfo WITH(TABLOCKX) WHERE NazevSys=%s)>=%s",
                         "BEGIN",
                         "ROLLBACK",
                         "IF @plgXactAbort = 0 SET XACT_ABORT OFF",
                         "RAISERROR(%s, 16, 1)",
                         "RETURN",
                         "END",
                         "BEGIN TRY",
                         "%s",
                         "END TRY",
                         "BEGIN CATCH",
                         "SET @plgChyba = ERROR_MESSAGE()",
                         "END CATCH",
                         "IF @plgChyba IS NULL AND @@TRANCOUNT = 1 AND XACT_STATE() = 1",
                         "BEGIN",
                         "EXEC(%s)",
                         "COMMIT",
                         "END",
                         "ELSE",
                         "BEGIN",
                         "SET @plgChyba = %s + ISNULL(@plgChyba, %s)",
                         "IF @@TRANCOUNT > 0 ROLLBACK",
                         "RAISERROR(N'%%s', 16, 1, @plgChyba)",
                         "END",
                         "IF @plgXactAbort = 0 SET XACT_ABORT OFF"}),
                  {verze, Q(PluginKonfig().PluginSystemoveJmeno()), Q(verze), Q(plgHlaska(31)), skript,
                   Q(plgSkriptZapisuVerze(verze, false)), Q(Format(kSkriptNedokoncen, {verze})),
                   Q(kSkriptUkoncilTransakci)});
}

// The rollback is conditional because ROLLBACK without an open transaction is itself an error.
std::string plgSkriptObnovySpojeni(bool xactAbort) {
    return Format("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION\rSET XACT_ABORT %s", {xactAbort ? "ON" : "OFF"});
}

// A database named a]b becomes USE [a]]b]; a single bracket would end the name early.
std::string plgUseDB(const std::string& databaze) { return "USE [" + StringReplaceAll(databaze, "]", "]]") + "]"; }

// An empty database name in a definition means the connected database. With "Data1" connected,
// tables naming "", "DATA1" and "Sklad" give Data1, Sklad. External triggers add the connected
// database alone, so the first one that applies ends the loop. The result is empty when nothing
// applies to the legislation, and Beh then puts in the connected database.
std::vector<std::string> plgCiloveDatabaze(const TplgDefinice& d, int legislativa, const std::string& aktDB) {
    std::vector<std::string> cile;
    auto pridej = [&](const std::string& db) {
        const std::string jmeno = db.empty() ? aktDB : db;
        if (std::none_of(cile.begin(), cile.end(), [&](const std::string& c) { return SameText(c, jmeno); }))
            cile.push_back(jmeno);
    };
    for (size_t i = 1; i < d.Tabulky.size(); ++i)
        if (const TplgTabulkaDef* t = d.Tabulka(static_cast<int>(i)); t && t->Legislativa.Plati(legislativa))
            pridej(t->Databaze);
    for (size_t i = 1; i < d.UlozeneProcedury.size(); ++i)
        if (d.UlozeneProcedury[i].Legislativa.Plati(legislativa)) pridej(d.UlozeneProcedury[i].Databaze);
    for (size_t i = 1; i < d.UzivatelskeFunkce.size(); ++i)
        if (d.UzivatelskeFunkce[i].Legislativa.Plati(legislativa)) pridej(d.UzivatelskeFunkce[i].Databaze);
    for (size_t i = 1; i < d.ExterniTriggery.size(); ++i)
        if (d.ExterniTriggery[i].Legislativa.Plati(legislativa)) {
            pridej("");
            break;
        }
    return cile;
}

// A single target that is not the connected database gives false, since the run must still switch
// there and back.
bool plgJednaDatabaze(const std::vector<std::string>& cile, const std::string& aktDB) {
    return cile.size() == 1 && SameText(cile[0], aktDB);
}

// The function object is created at the first call, so another unit may assign it during its own
// static initialisation.
std::function<void()>& plgUkonceniAplikace() {
    static std::function<void()> ukonceni;
    return ukonceni;
}

int plgPocetPozadavkuUkonceni() { return gPozadavkyUkonceni; }

// A width of 0 marks a picture that is not configured or could not be decoded; both cases fall
// through to the image list. The index is checked against the list's size, and without the global
// data module the result stays empty.
ui::TImageData plgLogoInstalace() {
    ui::TImageData logo;
    if (auto obrazek = PluginKonfig().PluginLogo()) logo = plgObrazekLoga(*obrazek);
    if (logo.Width == 0) {
        if (TplgDmGlob* dm = plgDmGlob())
            if (dm->FIdx.iiDBChange >= 0 && dm->FIdx.iiDBChange < dm->ImageList32_32.Count())
                logo = dm->ImageList32_32.Image(dm->FIdx.iiDBChange);
    }
    return logo;
}

ui::TImageData plgObrazekLoga(const TplgObrazek& obrazek) {
    const std::string& b = obrazek.Data;
    // Reads little-endian and gives 0 beyond the end of the data, so a truncated header fails the
    // checks below instead of being read out of bounds.
    auto u32 = [&](size_t i) -> uint32_t {
        return i + 4 <= b.size() ? static_cast<uint32_t>(static_cast<uint8_t>(b[i])) |
                                       static_cast<uint32_t>(static_cast<uint8_t>(b[i + 1])) << 8 |
                                       static_cast<uint32_t>(static_cast<uint8_t>(b[i + 2])) << 16 |
                                       static_cast<uint32_t>(static_cast<uint8_t>(b[i + 3])) << 24
                                 : 0;
    };
    auto u16 = [&](size_t i) -> uint32_t { return i + 2 <= b.size() ? u32(i) & 0xFFFF : 0; };
    // The 54 bytes are the 14-byte file header and the 40-byte information header, which hold all
    // the fields read here.
    if (!SameText(obrazek.Format, "bmp") || b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
    const uint32_t data = u32(10);
    const int32_t w = static_cast<int32_t>(u32(18));
    const int32_t hRaw = static_cast<int32_t>(u32(22));
    const uint32_t bpp = u16(28);
    const uint32_t komprese = u32(30);
    // The limits come before any arithmetic on the sizes: the height can then be negated without
    // overflow, and the pixel buffer stays within 1024 x 1024.
    if (w <= 0 || w > 1024 || hRaw == 0 || hRaw < -1024 || hRaw > 1024 || (bpp != 24 && bpp != 32) ||
        (komprese != 0 && !(komprese == 3 && bpp == 32)))
        return {};
    const int h = hRaw < 0 ? -hRaw : hRaw;
    // BMP rows are padded to a multiple of four bytes: 10 pixels at 24 bits take 30 bytes, and (30
    // + 3) / 4 * 4 gives 32.
    const size_t radek = (static_cast<size_t>(w) * (bpp / 8) + 3) / 4 * 4;
    // The offset is compared first, because the unsigned subtraction after it would wrap around
    // for an offset beyond the data.
    if (data > b.size() || b.size() - data < radek * static_cast<size_t>(h)) return {};
    ui::TImageData img;
    img.Width = w;
    img.Height = h;
    img.Pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        // A positive height means that the bottom row is stored first: with h = 3, output row 0
        // reads stored row 2. A negative height means top-down storage, read as it stands.
        const size_t zdroj = data + radek * static_cast<size_t>(hRaw < 0 ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const size_t p = zdroj + static_cast<size_t>(x) * (bpp / 8);
            const uint32_t bgr = static_cast<uint8_t>(b[p]) | static_cast<uint8_t>(b[p + 1]) << 8 |
                                 static_cast<uint32_t>(static_cast<uint8_t>(b[p + 2])) << 16;
            // The fourth byte of a 32-bit pixel is ignored and every pixel is made opaque. The
            // bytes 2B 82 F5 become 0xFFF5822B.
            img.Pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 0xFF000000u | bgr;
        }
    }
    return img;
}

// ---------------------------------------------------------------- the form

TfrmInstalace::TfrmInstalace(ui::TComponent* owner) : ui::TForm(owner), FlbKroky(kPocetKroku + 1) {
    using namespace ui;
    // The step list already has 13 entries here, so steps are addressed by their numbers 1 to 12
    // and entry 0 stays empty.
    Name = "frmInstalace";
    Caption = plgHlaska(96);
    Position = poScreenCenter;
    BorderStyle = bsDialog;
    BorderIcons = TBorderIcons{biSystemMenu};
    SetClientWidth(400);
    SetClientHeight(110);

    TFont pismo;
    pismo.Name = plgNahradFont(Aplikace().DefaultFont.Name);

    ImageLogo = new TImage(this);
    ImageLogo->Name = "ImageLogo";
    ImageLogo->SetParent(this);
    ImageLogo->Transparent = true;
    // The logo has no size until NastavVzhled gives it a picture and moves the other controls
    // down.
    ImageLogo->SetBounds(8, 8, 0, 0);

    lbNadpis = new TLabel(this);
    lbNadpis->Name = "lbNadpis";
    lbNadpis->SetParent(this);
    lbNadpis->Font = pismo;
    TFont tucne = pismo;
    tucne.Style.Include(fsBold);
    lbNadpis->Font = tucne;
    lbNadpis->SetBounds(8, 8, 384, 16);

    ProgressBar = new TProgressBar(this);
    ProgressBar->Name = "ProgressBar";
    ProgressBar->SetParent(this);
    ProgressBar->SetBounds(8, 32, 384, 18);
    ProgressBar->Min = 0;
    // Twelve steps and one more for the automatic import. Beh raises this when the block steps
    // repeat for several databases.
    ProgressBar->Max = kPocetKroku + 1;
    ProgressBar->Step = 1;
    ProgressBar->Smooth = true;
    ProgressBar->BarColor = kBarvaPrubehu;

    lbKrok = new TLabel(this);
    lbKrok->Name = "lbKrok";
    lbKrok->SetParent(this);
    lbKrok->Font = pismo;
    lbKrok->Caption = "";
    lbKrok->SetBounds(8, 56, 384, 16);

    bOK = new TButton(this);
    bOK->Name = "bOK";
    bOK->SetParent(this);
    bOK->Font = pismo;
    bOK->Caption = plgHlaska(19);
    bOK->Default = true;
    bOK->SetBounds(236, 78, 75, 25);
    bOK->OnClick = [this](TObject*) { Spust(); };

    bStorno = new TButton(this);
    bStorno->Name = "bStorno";
    bStorno->SetParent(this);
    bStorno->Font = pismo;
    bStorno->Caption = plgHlaska(2);
    bStorno->Cancel = true;
    bStorno->ModalResult = mrCancel;
    bStorno->SetBounds(317, 78, 75, 25);

    // The run pumps messages, so the user could close the window from the system menu in the
    // middle of it; closing is refused while FPracuji is set.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = !FPracuji; };
    // Activation can come repeatedly, so the flag lets a silent run start once. The start is
    // posted, not called, so that it happens from the message loop after this handler has
    // returned.
    OnActivate = [this](TObject*) {
        if (FByloOnActivate) return;
        FByloOnActivate = true;
        if (plgTichaInstalace()) Post(kInstalaceAutoRun);
    };
}

TfrmInstalace::~TfrmInstalace() = default;

// The count is not reset, so the steps can be registered once per form: a second ShowModalEx on
// the same instance would throw at its first step.
void TfrmInstalace::PridejKrok(int index, TplgTxt nazev, std::function<bool()> akce) {
    if (FPocetKroku >= kPocetKroku || index < 1 || index > kPocetKroku) throw Error("Chybny pocet kroku !!");
    ++FPocetKroku;
    FlbKroky[static_cast<size_t>(index)] = {plgHlaska(nazev), std::move(akce)};
}

ui::TModalResult TfrmInstalace::ShowModalEx(const HeliosPtr& helios) {
    FHelios = helios;
    {
        const HeQueryPtr q = FHelios->OpenSQL("SELECT Legislativa FROM TabHGlob");
        // Without a row in TabHGlob the legislation is 0.
        FLegislativa = q && !q->Eof() ? q->GetFieldValue(0).AsInteger() : 0;
    }
    // The returned closure asks for the Tx when the step runs, not now: at registration there is
    // none yet, and Blok creates a new one for each block.
    auto blok = [this](bool (*krok)(Tx&)) { return [this, krok] { return krok(LokT()); }; };
    PridejKrok(1, 20, [this] { return ZmenoveSkripty(); });
    // FRegistrace is created at the start of Beh, before this step or step 10 can use it.
    PridejKrok(2, 111, [this] { return FRegistrace->ExterniAtributy(); });
    PridejKrok(3, 21, blok(&plgKrokTabulky));
    PridejKrok(4, 22, blok(&plgKrokAtributy));
    PridejKrok(5, 23, blok(&plgKrokKlice));
    PridejKrok(6, 24, blok(&plgKrokOmezeni));
    PridejKrok(7, 25, blok(&plgKrokCiziKlice));
    PridejKrok(8, 27, blok(&plgKrokTriggery));
    PridejKrok(9, 28, blok(&plgKrokIndexy));
    PridejKrok(10, 29, [this] { return FRegistrace->Prehledy(); });
    PridejKrok(11, 26, blok(&plgKrokProcedury));
    PridejKrok(12, 133, blok(&plgKrokFunkce));
    // These limits split the run: 1 and 2 before the first block, 3 to 9 in it, 10 between the
    // blocks, 11 and 12 in the second. A step built with blok must lie within a block, or LokT
    // throws.
    FKrokStartTx1 = 3;
    FKrokKonecTx1 = 9;
    FKrokStartTx2 = 11;
    FKrokKonecTx2 = 12;

    TPluginKonfigBase& k = PluginKonfig();
    // The caption must be set before NastavVzhled, which measures it to find the form's width.
    lbNadpis->Caption = Format(plgHlaska(18), {k.PluginVerejneJmeno(), plgVerzePluginu(5)});
    NastavVzhled(plgLogoInstalace(), k.PluginProgressBarColor());
    return ShowModal();
}

void TfrmInstalace::NastavVzhled(const ui::TImageData& logo, TColor barvaPrubehu) {
    if (barvaPrubehu != 0xFFFFFF) ProgressBar->BarColor = barvaPrubehu;
    const int textSirka = ui::backend().TextWidth(lbNadpis->Font(), lbNadpis->Caption()) + 16;
    // The 16 added to the text and the logo are the margins of 8 on both sides. A logo 500 wide
    // makes the form 516 wide and puts the buttons at 433 and 352; at the default 400 they stay at
    // 317 and 236.
    const int sirka = std::max({ClientWidth(), textSirka, logo.Width + 16});
    SetClientWidth(sirka);
    if (logo.Width > 0) {
        // The logo takes the top margin's place; everything else moves down by its height.
        ImageLogo->Picture = logo;
        ImageLogo->SetBounds((sirka - logo.Width) / 2, 4, logo.Width, logo.Height);
        for (ui::TControl* c : std::initializer_list<ui::TControl*>{lbNadpis, ProgressBar, lbKrok, bOK, bStorno})
            c->Top = c->Top() + logo.Height;
        SetClientHeight(ClientHeight() + logo.Height);
    }
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{lbNadpis, ProgressBar, lbKrok})
        c->Width = sirka - 16;
    bStorno->Left = sirka - 83;
    bOK->Left = sirka - 164;
    // This comes last, since the constraints take over the size reached above as both minimum and
    // maximum.
    Constraints = ui::TSizeConstraints{Width(), Height(), Width(), Height()};
}

void TfrmInstalace::Dispatch(ui::TMessage& message) {
    if (message.Msg == kInstalaceAutoRun) {
        message.Handled = true;
        // The silent start goes through the button, so it takes the same path as a user's click.
        bOK->Click();
        return;
    }
    ui::TForm::Dispatch(message);
}

// A batch broken off under XACT_ABORT (a new table with its rows, a change
// script) leaves the setting on for the host's connection, and a table's
// transaction spanning batches may still be open; the connection gets back
// what it had. The run's own error is the one to report, so a failure here
// is not.
void TfrmInstalace::ObnovSpojeni() noexcept {
    try {
        FHelios->ExecSQL(plgSkriptObnovySpojeni(FXactAbort));
    } catch (...) {
    }
}

void TfrmInstalace::Prikaz(const std::string& sql) {
    // Messages are handled before each statement so that the window keeps repainting. Event
    // handlers can therefore run in the middle of the installation, which is why Spust returns at
    // once when FPracuji is set.
    ui::Application().ProcessMessages();
    FHelios->ExecSQL(sql);
}

void TfrmInstalace::Pouzij(const std::string& databaze) {
    // Another database counts from the moment its USE is sent: should the
    // statement fail on the way back, the connection may still be there.
    if (!SameText(databaze, FAktDB)) FJinaDB = true;
    Prikaz(plgUseDB(databaze));
    // Reached when the USE has succeeded. If it throws, the flag stays set and ZpetPoChybe tries
    // the way back once more.
    if (SameText(databaze, FAktDB)) FJinaDB = false;
}

void TfrmInstalace::ZpetDoAktDB() {
    if ((FVicedatabazovy && !FPrepnutoZpet) || FJinaDB) Pouzij(FAktDB);
}

// The host's connection must not stay in another database after a failed
// run; the run's own error is the one to report.
void TfrmInstalace::ZpetPoChybe() noexcept {
    if (!FJinaDB) return;
    try {
        Pouzij(FAktDB);
    } catch (...) {
    }
}

void TfrmInstalace::Zurnal(bool ok) {
    // The connection returns to FAktDB before the entry is written, so that the journal of the
    // connected database gets it and not that of the last target.
    if ((FVicedatabazovy && !FPrepnutoZpet) || FJinaDB) {
        Pouzij(FAktDB);
        FPrepnutoZpet = true;
    }
    plgZapisDoZurnalu(*FHelios, 0, 77, Format("%s %s - %s", {plgHlaska(96), ok ? "OK" : "ERROR", plgVerzePluginu(5)}));
}

// Guards against a block step that is run outside Blok, where no Tx exists.
Tx& TfrmInstalace::LokT() {
    if (!FLokT) throw Error("Krok kontroly mimo blok");
    return *FLokT;
}

void TfrmInstalace::Spust() {
    if (FPracuji) return;
    bOK->Enabled = false;
    bStorno->Enabled = false;
    FPracuji = true;
    bool ok = false;
    try {
        ok = Beh();
    } catch (...) {
        // The clean-up has an order: the Tx goes first, then the connection returns to its
        // database, and last an open transaction is rolled back and XACT_ABORT restored. The error
        // is rethrown after that, with the form free to close.
        FLokT.reset();
        FPracuji = false;
        bStorno->Enabled = true;
        ModalResult = ui::mrCancel;
        ZpetPoChybe();
        ObnovSpojeni();
        throw;
    }
    FPracuji = false;
    bStorno->Enabled = true;
    // A step that returned false has ended without an exception, so nothing is thrown here; the
    // connection is restored in the same way and the form closes as cancelled.
    if (!ok) {
        ModalResult = ui::mrCancel;
        ZpetPoChybe();
        ObnovSpojeni();
        return;
    }
    ModalResult = ui::mrOk;
    if (!plgTichaInstalace()) {
        FHelios->ShowMessage(Format(plgHlaska(35), {"Helios"}));
        ++gPozadavkyUkonceni;
        if (plgUkonceniAplikace()) plgUkonceniAplikace()();
    } else if (PluginKonfig().PluginJeVyzadovanRestartHeliosu()) {
        // A silent run shows no message and does not end the host; it leaves this temporary table
        // as the sign that a restart is wanted. The OBJECT_ID test keeps a second run in the same
        // session from failing on the CREATE.
        Prikaz("IF OBJECT_ID(N'tempdb..#RestartPlease', N'U')IS NULL CREATE TABLE #RestartPlease(ID INT NOT NULL)");
    }
}

bool TfrmInstalace::Beh() {
    TplgDefinice& d = plgDefinice();
    plgPripravConstraints(d);
    FRegistrace = std::make_unique<TplgRegistrace>(FHelios, FLegislativa);
    FPrepnutoZpet = false;
    FJinaDB = false;

    FAktVerze = plgNactiVerziVDB(*FHelios).Verze;
    // Writes the version found back unchanged but with the flag 0. Until the final write sets it
    // to 1, the record shows an installation that has not finished.
    Prikaz(plgSkriptZapisuVerze(FAktVerze, false));

    FAktDB = plgNazevDB(*FHelios);
    {
        // Bit 16384 of @@OPTIONS is XACT_ABORT. It is read before the first step, because a change
        // script broken off can leave it switched on.
        const HeQueryPtr q = FHelios->OpenSQL("SELECT @@OPTIONS & 16384");
        FXactAbort = q && !q->Eof() && q->GetFieldValue(0).AsInteger() != 0;
    }
    FCile = plgCiloveDatabaze(d, FLegislativa, FAktDB);
    if (FCile.empty()) FCile.push_back(FAktDB);
    FVicedatabazovy = !plgJednaDatabaze(FCile, FAktDB);
    // The blocks hold 7 + 2 = 9 steps. With three databases the maximum is 13 + 2 * 9 = 31: 27
    // block steps, 3 single ones and the import.
    const int krokuVBlocich = (FKrokKonecTx1 - FKrokStartTx1 + 1) + (FKrokKonecTx2 - FKrokStartTx2 + 1);
    ProgressBar->Max = kPocetKroku + 1 + (static_cast<int>(FCile.size()) - 1) * krokuVBlocich;
    ProgressBar->Position = 0;
    ProgressBar->Visible = true;

    for (int i = 1; i < FKrokStartTx1; ++i)
        if (!KrokProved(i)) return false;
    if (!Blok(FKrokStartTx1, FKrokKonecTx1)) return false;
    for (int i = FKrokKonecTx1 + 1; i < FKrokStartTx2; ++i)
        if (!KrokProved(i)) return false;
    if (!Blok(FKrokStartTx2, FKrokKonecTx2)) return false;

    lbKrok->Caption = plgHlaska(138);
    ui::Application().ProcessMessages();
    // A false here ends the run before the final record, so the flag stays 0.
    if (!PluginKonfig().VlastniInstalacniProcedura(*FHelios)) return false;

    lbKrok->Caption = plgHlaska(34);
    Prikaz(plgSkriptZapisuVerze(plgVerzePluginu(6), true));
    Zurnal(true);

    lbKrok->Caption = plgHlaska(30);
    ProgressBar->StepIt();
    ui::Application().ProcessMessages();
    // The version is already recorded as complete at this point; an exception from the import
    // still makes Spust end the form as cancelled.
    plgAutomatickyImport(*FHelios, this, FLegislativa);

    lbKrok->Caption = Format("===  %s  ===", {plgHlaska(139)});
    return true;
}

bool TfrmInstalace::KrokProved(int i) {
    const TplgKrokKontroly& krok = FlbKroky.at(static_cast<size_t>(i));
    lbKrok->Caption = krok.nazev;
    ProgressBar->StepIt();
    ui::Application().ProcessMessages();
    // The batch is nothing but a comment: it changes no data, yet marks in a server trace where
    // the step begins.
    Prikaz(Format("/* %s */", {plgTextDoKomentare(krok.nazev)}));
    // A step without an action counts as done.
    if (!krok.akce) return true;
    if (krok.akce()) {
        ui::Application().ProcessMessages();
        return true;
    }
    // Only a step that returns false is journalled here; an exception passes straight through to
    // the caller.
    Zurnal(false);
    return false;
}

bool TfrmInstalace::Blok(int a, int b) {
    FLokT = std::make_unique<Tx>(*FHelios, FVicedatabazovy, FAktDB, plgDefinice(), FLegislativa);
    bool ok = true;
    try {
        // Steps form the outer loop and databases the inner one, so a step is finished everywhere
        // before the next begins: with databases A and B the second block runs 11 A, 11 B, 12 A,
        // 12 B. Foreign keys thus come after the tables of all targets.
        for (int i = a; i <= b && ok; ++i) {
            for (const std::string& db : FCile) {
                if (FVicedatabazovy) {
                    FTestDB = db;
                    Pouzij(db);
                } else {
                    FTestDB = FAktDB;
                }
                FLokT->FTestDB = FTestDB;
                if (!KrokProved(i)) {
                    ok = false;
                    break;
                }
                if (!FVicedatabazovy) break;
            }
        }
        // The review dialog's statements carry their own USE.
        if (FVicedatabazovy) FJinaDB = true;
        // Konec is called when every step has succeeded; its refusal fails the block just as a
        // failed step does.
        if (ok && !FLokT->Konec()) {
            Zurnal(false);
            ok = false;
        }
    } catch (...) {
        FLokT.reset();
        // The error that stopped the block is the one the user must see.
        try {
            // A failure on the way back is swallowed so that it cannot replace the original error.
            // FJinaDB then stays set, and Spust tries again.
            ZpetDoAktDB();
        } catch (...) {
        }
        throw;
    }
    FLokT.reset();
    ZpetDoAktDB();
    return ok;
}

// ---------------------------------------------------------------- step 1

bool TfrmInstalace::PrevodDoUnicode() {
    // Collects the databases of the applicable tables, then handles each in turn: it switches
    // there, keeps the tables that exist and converts them in one call. Tables marked
    // dtBezPrevoduUnicode are left out.
    const TplgDefinice& d = plgDefinice();
    std::vector<std::string> databaze;
    for (size_t i = 1; i < d.Tabulky.size(); ++i) {
        const TplgTabulkaDef* t = d.Tabulka(static_cast<int>(i));
        if (!t || !t->Legislativa.Plati(FLegislativa)) continue;
        const std::string db = t->Databaze.empty() ? FAktDB : t->Databaze;
        if (std::none_of(databaze.begin(), databaze.end(), [&](const std::string& x) { return SameText(x, db); }))
            databaze.push_back(db);
    }
    for (const std::string& db : databaze) {
        std::vector<std::string> jmena;
        for (size_t i = 1; i < d.Tabulky.size(); ++i) {
            const TplgTabulkaDef* t = d.Tabulka(static_cast<int>(i));
            if (!t || !plgTabulkaPlati(*t, FLegislativa, FAktDB, db) || (t->DalsiVlastnosti & dtBezPrevoduUnicode))
                continue;
            jmena.push_back("dbo." + t->JmenoSys);
        }
        Pouzij(db);
        std::vector<std::string> existujici;
        for (const std::string& jmeno : jmena) {
            // OBJECT_ID without a database name looks in the current database, hence the switch
            // before this loop. It gives NULL for a table not created yet, which step 3 will build
            // later.
            const HeQueryPtr q = FHelios->OpenSQL(Format("SELECT OBJECT_ID(%s,'U')", {Q(jmeno)}));
            if (q && !q->Eof() && !q->GetFieldValue(0).IsNull()) existujici.push_back(jmeno);
        }
        if (!existujici.empty()) FHelios->ConvertTablesToUnicode(Join(existujici, ","));
        Pouzij(FAktDB);
    }
    return true;
}

bool TfrmInstalace::ZmenoveSkripty() {
    // A database without an earlier installation has nothing to upgrade; its tables come from the
    // definitions in the later steps.
    if (PorovnejVerze(FAktVerze, kVerzeNeinstalovana) <= 0) return true;
    Prikaz(plgSkriptSnimkuTriggeru());

    const std::vector<TplgZmenovySkript>& skripty = plgDefinice().ZmenoveSkripty;
    std::string dosazena = FAktVerze;
    std::string posledni;
    bool znacka = false;
    // A pass collects scripts up to a UNICODE entry, which must wait until those before it have
    // run. With the record at 05 and entries 10, 20 (UNICODE) and 30, the first pass stops at 20
    // and runs 10; the second converts at 20, then collects and runs 30. A marker with nothing
    // before it just starts another pass.
    for (;;) {
        std::vector<std::string> pruchod;
        int pocet = 0;
        // Entry 0 is the empty one of every definition array, never a script.
        for (size_t i = 1; i < skripty.size(); ++i) {
            const TplgZmenovySkript& s = skripty[i];
            const std::string verze = plgVerze12(s.PlatiOd);
            // Both sides have twelve digits, so text order is numeric order. Entries must be
            // stored in ascending order: a lower version after a higher one would be refused by
            // the guard in plgSkriptZmenovy.
            if (PorovnejVerze(verze, dosazena) <= 0) continue;
            if (SameText(Trim(s.Skript), "UNICODE")) {
                if (!znacka) {
                    znacka = true;
                    break;
                }
                PrevodDoUnicode();
                Prikaz(plgSkriptZapisuVerze(verze, false));
                plgZapisDoZurnalu(*FHelios, 0, 80, Format("%s %s", {verze, plgHlaska(134)}));
                dosazena = verze;
                znacka = false;
                continue;
            }
            posledni = verze;
            pruchod.push_back(plgSkriptZmenovy(verze, s.Skript));
            // The wrapper wrote the same already; the review dialog still lists the write.
            pruchod.push_back(plgSkriptZapisuVerze(verze, false));
            ++pocet;
        }
        if (!pruchod.empty()) {
            // In the last pass the message and the journal name the plug-in's own version as the
            // goal, even when the last script is older. The record itself still holds that
            // script's version until Beh writes the final one.
            if (!znacka) posledni = plgVerzePluginu(6);
            // On false the triggers are not restored and the snapshot stays in its table for the
            // next run.
            if (!plgAlterZmenoveSkripty(*FHelios, Format(plgHlaska(32), {dosazena, posledni}), pruchod)) return false;
            plgZapisDoZurnalu(*FHelios, 0, 8, posledni + " " + Format(plgHlaska(33), {pocet}));
            dosazena = posledni;
        }
        if (!znacka) break;
    }
    Prikaz(plgSkriptObnovyTriggeru());
    return true;
}

// ---------------------------------------------------------------- entry

void plgInstalace(const HeliosPtr& helios, bool tichy) {
    // Set before the form exists, because its activation handler and Spust read the setting.
    plgNastavTichouInstalaci(tichy);
    auto form = ui::Create<TfrmInstalace>(nullptr);
    form->ShowModalEx(helios);
}

namespace {

// The constant exists so that its initialiser runs when the module loads and hooks the
// installation and the logo into the entries.
const bool gVstupInstalace = [] {
    VstupyPluginu().Instalace = [](const HeliosPtr& helios, bool tichy) { plgInstalace(helios, tichy); };
    plgLogoPruvodce() = &plgLogoInstalace;
    return true;
}();

}  // namespace

}  // namespace plg
