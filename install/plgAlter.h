#pragma once

// The change review dialog: every change the installer makes to the host's
// database is listed here first, as a tree of what changes and why, and the
// statements run in their fixed order once the user confirms.
//
// Callers hand the dialog two things:
//  - the run list: the statements (each one batch for ExecSQL) in the order
//    they must run. The dialog runs exactly these, in this order; it only
//    leaves out those whose check mark the user cleared after Alt+C.
//  - what to show: tables with their items and changes (TsqStromTabulek),
//    and/or a list of routines or registration items (TsqSeznamPolozek).
//    Every change carries the statement it stands for, written exactly as
//    in the run list: a cleared mark removes the first run-list entry equal
//    to it (ignoring case), so a statement that appears twice loses one
//    occurrence per cleared mark.
//
// The four entry points create the dialog, show it modally, free it and
// answer true when it ended with OK (every kept statement ran). False: the
// user cancelled, before the run or after a failed statement; statements
// that ran before a failure stay in effect, nothing is rolled back.
//
// In a silent installation (plgTichaInstalace) the dialog runs by itself as
// soon as it is shown; so it does on hosts whose installation code begins
// with ASDT or ASDE, except for the change-script form.
//
// Changes that can lose data (a dropped table, column, default, check or
// trigger; a column altered to a narrower or another type) carry the host's
// exclamation icon and are listed first among their siblings, with their
// parents expanded. Only the tree is ordered so; the run list is not touched.
//
// Typical use by the schema reconciliation:
//
//     TsqStromTabulek tabulky;
//     std::vector<std::string> xsl;
//     TsqSeznamPolozek rutiny;
//     // ... for every difference:
//     xsl.insert(position, prikaz);
//     tabulky.Pridej("QTabPlanPrace", "Norma", "INT NULL -> INT NOT NULL", prikaz);
//     // ... at the end of the block:
//     return xsl.empty() || plgAlterStruktury(helios, tabulky, xsl, rutiny);

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ddPlugin_TLB.h"
#include "install/schema/plgZtrataDat.h"
#include "ui/plgUi.h"
#include "ui/sqIcons.h"

namespace plg {

// An item of a table: a column, constraint or index name, or "$TRIGGER$" +
// a trigger name (shown without the marker, with the trigger icon).
struct TsqPolozkaTabulky {
    std::string Nazev;
    std::vector<TsqZmena> Zmeny;
    bool operator==(const TsqPolozkaTabulky&) const = default;
};

// A table of the tree. Missing tables and the change-script caption are
// tables without items.
struct TsqTabulkaZmen {
    std::string Nazev;
    std::vector<TsqPolozkaTabulky> Polozky;
    bool operator==(const TsqTabulkaZmen&) const = default;
};

// The table tree (the reconciliation's FSL_Tab): table -> item -> change.
struct TsqStromTabulek {
    std::vector<TsqTabulkaZmen> Tabulky;

    // Finds the table, then its item, without regard to case (appending
    // each when new), and appends the change, always, even an equal one.
    void Pridej(std::string_view tabulka, std::string_view polozka, std::string popis, std::string prikaz);
    // Appends a table without items (missing tables); an existing one stays.
    void PridejTabulku(std::string_view tabulka);
    bool Prazdny() const { return Tabulky.empty(); }
    bool operator==(const TsqStromTabulek&) const = default;
};

// An entry of the routine tree (the reconciliation's FSL_UProc) or of the
// registration's item list. Its name may end with a marker that selects
// the icon and is not shown:
//   "$INFO$"     a group: the following entries go under it (information icon)
//   "$VIEW$"     a browse or view (reports icon)
//   "$AKCE$", "$VZTAH$", "$EXATR$", "$VLASTNI$"   actions, relations,
//                external attributes, own script (system icon)
//   "$SOUDEK$"   order of groups (extended database icon)
//   "$HLASKY$"   messages and tool group (text icon)
//   no marker    a stored procedure or user function (stored procedure icon)
// Markers are recognised without regard to case.
struct TsqPolozkaSeznamu {
    std::string Nazev;
    std::vector<TsqZmena> Zmeny;
    bool operator==(const TsqPolozkaSeznamu&) const = default;
};

struct TsqSeznamPolozek {
    std::vector<TsqPolozkaSeznamu> Polozky;

    // Routines: finds the entry without regard to case (appending it when
    // new) and appends the change, always.
    void Pridej(std::string_view nazev, std::string popis, std::string prikaz);
    // Registration: appends an entry without changes, even an equal one
    // (sections repeat their titles).
    void PridejPolozku(std::string nazev);
    bool Prazdny() const { return Polozky.empty(); }
    bool operator==(const TsqSeznamPolozek&) const = default;
};

// ---- the four entry points ----

// Change scripts (wizard step 1): one node captioned `popis` ("Update z
// verze ... na verzi ..."), the whole list runs in order. Never runs by
// itself under the installation codes; it does in a silent installation.
bool plgAlterZmenoveSkripty(IHelios& helios, const std::string& popis, const std::vector<std::string>& skripty);

// Missing tables (wizard step 3): one node per table; the batches (one per
// table, its initial rows inside) run in order.
bool plgAlterChybejiciTabulky(IHelios& helios, const std::vector<std::string>& tabulky,
                              const std::vector<std::string>& skripty);

// Reconciliation (end of a wizard block): the table tree and the routine
// tree, and the collected statements XSL in their run order.
bool plgAlterStruktury(IHelios& helios, const TsqStromTabulek& tabulky, const std::vector<std::string>& xsl,
                       const TsqSeznamPolozek& rutiny);

// Registration (wizard steps 2 and 10): the item list (sections end with
// "$INFO$") and the batches in their run order.
bool plgAlterRegistrace(IHelios& helios, const TsqSeznamPolozek& polozky, const std::vector<std::string>& skripty);

// ---- the dialog itself ----

// What one showing of the dialog lists and runs.
struct TsqAlterVstup {
    std::string Vysvetleni;             // the explanation label
    TsqStromTabulek Tabulky;            // may be empty
    TsqSeznamPolozek Seznam;            // may be empty
    std::vector<std::string> Prikazy;   // the run list
    bool TestujKodInstalace = true;     // run by itself under ASDT/ASDE
    // The single table node stands for the whole run list (change scripts):
    // it carries the exclamation icon when any statement can lose data.
    bool RizikoZaSeznam = false;
};

class TsqAlterForm : public ui::TForm {
public:
    PLG_CLASSNAME(TsqAlterForm)
    explicit TsqAlterForm(ui::TComponent* owner);
    ~TsqAlterForm() override;

    // Builds the tree from the input and shows the dialog modally.
    ui::TModalResult ShowModalEx(IHelios& helios, TsqAlterVstup vstup);

    // The statements that ran, in order (what is left of the run list once
    // the cleared marks are taken out, up to a failure).
    const std::vector<std::string>& Provedene() const { return FProvedene; }
    // What the dialog was given to list and run.
    const TsqAlterVstup& Vstup() const { return FVstup; }
    bool Bezi() const { return FBezim; }
    // An abort request: the run stops before its next statement and the
    // dialog closes with Cancel.
    void PrerusBeh();

    ui::TLabel* Label1;
    ui::TImage* ImageZmena;  // the 32x32 "database change" picture
    ui::TTreeView* TreeView1;
    ui::TPopupMenu* PopupMenu1;
    ui::TMenuItem* MenuUkazSQL;
    ui::TMenuItem* MenuUnselAll;
    ui::TActionList* ActionList1;
    ui::TAction* A;
    ui::TAction* A_UnselAll;
    ui::TAction* A_AltC;
    ui::TAction* A_AltB;
    ui::TProgressBar* ProgressBar;
    ui::TMemo* MemoSkript;
    ui::TPanel* PanelZaloha;
    ui::TLabel* lbZalohaInfo;
    ui::TButton* B_Zal;
    ui::TLabel* Label3;
    ui::TLabel* lbVerze;
    ui::TButton* ButtonProvest;
    ui::TButton* ButtonStorno;

    void Dispatch(ui::TMessage& message) override;

    struct TUzelZmeny;

private:
    void PostavStrom();
    void PrepniZaskrtavani();
    void Oznac(ui::TTreeNode* node, bool zaskrtnuto);
    void OdznacVse();
    void UkazSQL();
    void Zalohovani();
    void Provest();

    IHelios* FHelios = nullptr;
    std::vector<std::string> FXSL;
    std::vector<std::string> FProvedene;
    TsqAlterVstup FVstup;
    // The change nodes' data (node data points into it).
    std::vector<std::unique_ptr<TUzelZmeny>> FUzly;
    // The host's 16-pixel icons (null without the global data module), the
    // indexes the tree uses and the "database change" picture.
    ui::TImageList* FMale = nullptr;
    ui::TImageIndexes FIdx;
    ui::TImageData FObrazek;
    bool FBezim = false;
    bool FTestujGermany = true;
    bool FByloOnActivate = false;
    bool FPreruseno = false;
};

// The private message that makes the dialog run by itself.
constexpr uint32_t kAlterAutoRun = ui::wmUser + 100;

}  // namespace plg
