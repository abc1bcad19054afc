#pragma once

// The host's code settings (how a few kinds of codes are stored), the
// normalisation of typed codes, and the validity check of a chosen
// code-list item.

#include <functional>
#include <string>

#include "core/ddPlugin_TLB.h"

namespace plg {

class THGlob {
public:
    bool JeNacten() const { return FNacteno; }
    // Reads TabHGlob once; the first host that asks fixes the settings.
    void NactiHGlob(IHelios& aHelios);

    int DelkaPoziceKV = 0;
    int ZarovnaniPoziceKV = 0;
    int DelkaRegCislaZbozi = 0;
    int ZarovnaniRegCislaZbozi = 0;
    int ZarovnaniOperaceTechPos = 0;

private:
    bool FNacteno = false;
};

// The module's one instance.
THGlob& HGlob();

enum class TZarovnani { zrNic, zrTrimOnly, zrNumber, zrPoziceKVazby, zrOperace, zrRegCis, zrByte };

std::string Zarovnej(TZarovnani aZarovnani, const std::string& text);
// The same against given settings (the module's instance by default).
std::string Zarovnej(TZarovnani aZarovnani, const std::string& text, const THGlob& nastaveni);

// Focuses the control the user chose the item in, when it can take the focus.
using TZamerOvladac = std::function<void()>;

// 0 = the item may be used; 1 = blocked, and the user was only told or chose
// to use it anyway; 2 = it must not be used (already reported, control focused).
int ZkontrolujPolozku(IHelios& aHelios, const std::string& table, const std::string& condition, bool askAllowed,
                      const TZamerOvladac& control, int periodID);
int ZkontrolujPolozkuID(IHelios& aHelios, const std::string& table, int id, bool askAllowed,
                        const TZamerOvladac& control, int periodID);

// True when no row of the table (which may carry an alias) meets the condition.
bool NeexistujeZaznam(IHelios& aHelios, const std::string& table, const std::string& condition);

// ID of the current row of the calling browse; 0 when there is none.
int AktualniID(IHelios& aHelios);

}  // namespace plg
