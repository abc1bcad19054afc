#pragma once

// Registration of the plug-in in the host's metadata: the installation
// steps that write its external attributes (step 2) and its browses with
// their views and actions, the actions on host browses, relations, the order
// of its groups, its translated messages, its tool group and its own script
// (step 10). Every batch is an upsert keyed by the plug-in's own names and
// GUIDs, so running the installation again updates the same rows.
//
// A step builds two parallel lists, the batches and the items shown for
// them, and hands both to the change review dialog, which runs the batches
// when the user confirms:
//
//     TplgRegistrace registrace(helios, legislativa);   // one per installation run
//     if (!registrace.ExterniAtributy()) return false;  // step 2
//     ...
//     if (!registrace.Prehledy()) return false;         // step 10

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ddPlugin_TLB.h"
#include "definitions/plgType.h"
#include "install/sqViewAttr.h"

namespace plg {

// Markers of the items: they select the item's icon in the review dialog.
inline constexpr const char* kZnackaInfo = "$INFO$";
inline constexpr const char* kZnackaExAtr = "$EXATR$";
inline constexpr const char* kZnackaView = "$VIEW$";
inline constexpr const char* kZnackaAkce = "$AKCE$";
inline constexpr const char* kZnackaVztah = "$VZTAH$";
inline constexpr const char* kZnackaSoudek = "$SOUDEK$";
inline constexpr const char* kZnackaHlasky = "$HLASKY$";
inline constexpr const char* kZnackaVlastni = "$VLASTNI$";

// The host numbers its general overviews as browses from here on.
inline constexpr int kOffsetCislaPrehledu = 100000;
// At most this many message rows go into one MERGE batch.
inline constexpr int kRadkuHlasekVDavce = 30;

// The batches of a step and, in parallel, the items the review dialog shows.
struct TplgSkriptRegistrace {
    std::vector<std::string> Skripty;
    std::vector<std::string> Polozky;

    // A section: a comment batch and a group item.
    void Sekce(const std::string& titulek);
    // An entry: its batch, preceded by a comment with the item text, and the
    // item text followed by its marker.
    void Polozka(const std::string& text, const char* znacka, const std::string& skript);
    bool Prazdny() const { return Skripty.empty(); }
};

// An external attribute whose browse the host knows only by system name:
// step 10 fills its browse number once the browse is registered.
struct TplgDPSN_ExtAttr {
    std::string Tabulka;
    std::string Atribut;
    std::string DPSN;
    bool operator==(const TplgDPSN_ExtAttr&) const = default;
};

// Shows the items and runs the batches (the review dialog's registration
// form); false when the user cancelled or a batch failed.
using TplgZobrazeniRegistrace =
    std::function<bool(IHelios& helios, const std::vector<std::string>& polozky, const std::vector<std::string>& skripty)>;

// The change review dialog's registration form (the default).
bool plgZobrazRegistraci(IHelios& helios, const std::vector<std::string>& polozky,
                         const std::vector<std::string>& skripty);

// ---- values every batch shares ----

// The author expression: system name, " (", the login name and ")".
std::string plgAutorSQL();
// The first 30 characters of the plug-in's public name, as a literal.
std::string plgSkupinaSQL();

// ---- single batches (the steps put them together) ----

// The attribute definitions of a browse over its main table (the DefAttrs
// lines), one per column in column order.
std::vector<T_OP_DefiniceAtributu> plgDefiniceAtributuPrehledu(const TplgVychoziNastaveniBrowse& browse,
                                                               const TplgTabulkaDef& tabulka);

// The TabUzivAtr batch of an external attribute. A browse named by system
// name is appended to `dpsn` for step 10.
std::string plgSkriptExterniAtributu(const TplgExterniAtribut& a, std::vector<TplgDPSN_ExtAttr>& dpsn);

// One message row of a MERGE (appended to the rows so far).
std::string plgRadekHlasky(const std::string& dosud, const std::string& guidBezZavorek, int jazyk,
                           const std::string& text, const std::string& skupinaSQL);
// The MERGE batch of rows built by plgRadekHlasky.
std::string plgDavkaHlasek(const std::string& radky);

class TplgRegistrace {
public:
    // One object per installation run: it starts the run's list of
    // registered action GUIDs afresh. `zobrazeni` defaults to the review dialog.
    TplgRegistrace(HeliosPtr helios, int legislativa, TplgZobrazeniRegistrace zobrazeni = {});

    // Step 2. False when the dialog was cancelled; true otherwise, also when
    // there is nothing to register.
    bool ExterniAtributy();
    // Step 10, likewise.
    bool Prehledy();

    // The lists the steps show (they also record what step 10 needs).
    TplgSkriptRegistrace SkriptExterniAtributu();
    TplgSkriptRegistrace SkriptPrehledu();

    const std::vector<TplgDPSN_ExtAttr>& DPSN_ExtAttrs() const { return FDPSN_ExtAttrs; }

private:
    bool Plati(const TplgMnozinaLegislativa& l) const { return l.Plati(FLegislativa); }
    bool Zobraz(const TplgSkriptRegistrace& s);

    void SekcePrehledu(TplgSkriptRegistrace& s);
    void SekceDoplneniPrehledu(TplgSkriptRegistrace& s);
    void SekceExterniAkce(TplgSkriptRegistrace& s);
    void SekceVazby(TplgSkriptRegistrace& s);
    void SekceSoudky(TplgSkriptRegistrace& s);
    void SekceHlasky(TplgSkriptRegistrace& s);
    void SekceSkupinaNastroju(TplgSkriptRegistrace& s);
    void SekceVlastniSkript(TplgSkriptRegistrace& s);

    HeliosPtr FHelios;
    int FLegislativa;
    TplgZobrazeniRegistrace FZobrazeni;
    std::vector<TplgDPSN_ExtAttr> FDPSN_ExtAttrs;
};

}  // namespace plg
