#pragma once

// The installation wizard: twelve steps that bring the host's database in
// line with the definitions (change scripts, tables and their parts,
// registration, routines), the plug-in's own installation procedure, the
// version record in TabPluginInfo and the automatic import of distributed
// settings. The run sequence reaches it through its installation entry,
// which this unit fills in.
//
//     plgInstalace(helios, tichy);   // the outcome is in the version record and the journal

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ddPlugin_TLB.h"
#include "core/plgKonfigBase.h"
#include "definitions/plgType.h"
#include "ui/plgUi.h"

namespace plg {

class Tx;
class TplgRegistrace;

inline constexpr const char* kVerzeNeinstalovana = "000000000000";
inline constexpr int kPocetKroku = 12;
// The private message that starts a silent installation.
constexpr uint32_t kInstalaceAutoRun = ui::wmUser + 100;
// The default colour of the progress bar (red 245, green 130, blue 43).
constexpr uint32_t kBarvaPrubehu = 0x2B82F5;

// ---- the batches (exact texts) ----

// A version as the record keeps it: twelve uppercase hexadecimal digits.
std::string plgVerze12(uint64_t verze);
// The version record written with this version and changes-completed flag.
std::string plgSkriptZapisuVerze(const std::string& verze, bool zmenyOK);
// Remembers the table triggers disabled before an upgrade.
std::string plgSkriptSnimkuTriggeru();
// Disables again what was disabled before and empties the snapshot.
std::string plgSkriptObnovyTriggeru();
// A change script wrapped in its transaction with the version record it
// reaches, and the guard against a second run.
std::string plgSkriptZmenovy(const std::string& verze, const std::string& skript);
// After a failed run: rolls back a transaction left open and sets XACT_ABORT
// as the connection had it.
std::string plgSkriptObnovySpojeni(bool xactAbort);
// "USE [name]" with "]" doubled.
std::string plgUseDB(const std::string& databaze);

// The target databases, unique without regard to case, in the order tables,
// procedures, functions, and the connected one when an external trigger applies.
std::vector<std::string> plgCiloveDatabaze(const TplgDefinice& d, int legislativa, const std::string& aktDB);
// One target equal to the connected database (ignoring case).
bool plgJednaDatabaze(const std::vector<std::string>& cile, const std::string& aktDB);

// Ends the host application after an interactive installation (the quit
// request goes to the host's main thread). The DLL sets it; unset, the
// request is only counted.
std::function<void()>& plgUkonceniAplikace();
int plgPocetPozadavkuUkonceni();

// The wizard's logo from the configuration's picture (an uncompressed 24- or
// 32-bit BMP); empty when it cannot be read.
ui::TImageData plgObrazekLoga(const TplgObrazek& obrazek);
// The wizard's logo: the configuration's, else the database-change picture
// of the global 32 x 32 list (empty when neither is there).
ui::TImageData plgLogoInstalace();

struct TplgKrokKontroly {
    std::string nazev;
    std::function<bool()> akce;
};

class TfrmInstalace : public ui::TForm {
public:
    PLG_CLASSNAME(TfrmInstalace)
    explicit TfrmInstalace(ui::TComponent* owner);
    ~TfrmInstalace() override;

    ui::TModalResult ShowModalEx(const HeliosPtr& helios);
    // Fits the form to its caption (already set) and the logo (empty: none):
    // wider when either needs it, the logo centred on top and the form that
    // much higher, then fixed in size. A progress colour other than 0xFFFFFF
    // replaces the default one.
    void NastavVzhled(const ui::TImageData& logo, TColor barvaPrubehu);

    ui::TImage* ImageLogo;
    ui::TLabel* lbNadpis;
    ui::TProgressBar* ProgressBar;
    ui::TLabel* lbKrok;
    ui::TButton* bOK;
    ui::TButton* bStorno;

    // Registering a thirteenth step is a programming error.
    void PridejKrok(int index, TplgTxt nazev, std::function<bool()> akce);
    const TplgKrokKontroly& Krok(int index) const { return FlbKroky.at(static_cast<size_t>(index)); }

    int FKrokStartTx1 = 0, FKrokKonecTx1 = 0, FKrokStartTx2 = 0, FKrokKonecTx2 = 0;
    bool Pracuji() const { return FPracuji; }
    bool Vicedatabazovy() const { return FVicedatabazovy; }
    const std::vector<std::string>& CiloveDatabaze() const { return FCile; }

    void Dispatch(ui::TMessage& message) override;

private:
    void Spust();
    bool Beh();
    bool KrokProved(int i);
    bool Blok(int a, int b);
    void Prikaz(const std::string& sql);
    void ObnovSpojeni() noexcept;
    void Zurnal(bool ok);
    void ZpetDoAktDB();
    void ZpetPoChybe() noexcept;
    void Pouzij(const std::string& databaze);

    bool ZmenoveSkripty();
    bool PrevodDoUnicode();
    Tx& LokT();

    HeliosPtr FHelios;
    std::vector<TplgKrokKontroly> FlbKroky;
    int FPocetKroku = 0;
    bool FPracuji = false;
    bool FByloOnActivate = false;
    bool FVicedatabazovy = false;
    bool FPrepnutoZpet = false;
    bool FJinaDB = false;
    bool FXactAbort = false;  // the connection's XACT_ABORT before the run  // the connection may be in a database other than FAktDB
    int FLegislativa = 0;
    std::string FAktVerze;
    std::string FAktDB;
    std::string FTestDB;
    std::vector<std::string> FCile;
    std::unique_ptr<Tx> FLokT;
    std::unique_ptr<TplgRegistrace> FRegistrace;
};

// The installation entry of the run sequence.
void plgInstalace(const HeliosPtr& helios, bool tichy);

}  // namespace plg
