// The catalogue text parsers over any text: routine and trigger headers,
// texts assembled from catalogue rows, and the comparisons of stored
// expressions. Nothing outside the input is read, every comparison ends,
// and what the parsers promise holds: a routine name always carries its
// owner, putting the owner into the text gives the same name back, now with
// the owner present, and any name written as statements write it is read
// back as it was.
//
// The input holds up to four texts separated by \x01: a live text, a
// described text, a column name and a text cut into catalogue rows.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/plgSql.h"
#include "base/plgText.h"
#include "install/schema/plgKatalogTexty.h"
#include "install/schema/plgNormalizace.h"

// A unit test drives the same check under another name.
#ifndef PLG_FUZZ_ENTRY
#define PLG_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

namespace {

[[noreturn]] void Selhani(const char* co) {
    std::fprintf(stderr, "fuzz_catalogue_text: %s\n", co);
    std::abort();
}

void Rutina(const std::string& text, bool funkce) {
    auto jmeno = plg::plgJmenoRutiny(text, funkce);
    if (!jmeno) return;
    if (jmeno->Nazev.empty() || jmeno->Vlastnik.empty()) Selhani("routine name");
    if (jmeno->Jmeno != jmeno->Vlastnik + "." + jmeno->Nazev) Selhani("routine name not owner.name");
    if (jmeno->PoziceJmena > text.size()) Selhani("name position outside the text");
    const std::string sVlastnikem = plg::plgSVlastnikem(text, *jmeno);
    if (sVlastnikem.size() != text.size() + (jmeno->BezVlastnika ? 4 : 0)) Selhani("owner inserted wrongly");
    auto znovu = plg::plgJmenoRutiny(sVlastnikem, funkce);
    if (!znovu || znovu->BezVlastnika || znovu->Jmeno != jmeno->Jmeno) Selhani("owner not found again");
}

void Trigger(const std::string& text) {
    for (auto jmeno : {plg::plgJmenoTriggeru(text), plg::plgTabulkaTriggeru(text)})
        if (jmeno && jmeno->empty()) Selhani("trigger name");
}

// Any name written as a statement writes it comes back from the text as it was.
void JmenoTam_a_Zpet(const std::string& jmeno, const std::string& tabulka) {
    if (jmeno.empty() || tabulka.empty()) return;
    const std::string text = "CREATE TRIGGER dbo." + plg::plgJmenoSQL(jmeno) + " ON " + plg::plgJmenoSQL(tabulka) + " FOR INSERT AS";
    if (plg::plgJmenoTriggeru(text) != jmeno) Selhani("trigger name not read back");
    if (plg::plgTabulkaTriggeru(text) != tabulka) Selhani("trigger table not read back");
    auto rutina = plg::plgJmenoRutiny("CREATE PROCEDURE " + plg::plgJmenoSQL(jmeno) + " AS SELECT 1", false);
    if (plg::Trim(jmeno).empty()) return;
    if (!rutina || rutina->Nazev != jmeno || !rutina->BezVlastnika) Selhani("routine name not read back");
}

}  // namespace

extern "C" int PLG_FUZZ_ENTRY(const uint8_t* data, size_t size) {
    const std::string vstup(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> casti = plg::Split(vstup, "\x01");
    casti.resize(4);
    const std::string& zivy = casti[0];
    const std::string& popsany = casti[1];
    const std::string& sloupec = casti[2];

    Rutina(vstup, false);
    Rutina(vstup, true);
    Trigger(vstup);
    JmenoTam_a_Zpet(popsany, sloupec);

    for (int32_t verze : {0x08000000, 0x0D0013F4}) {
        (void)plg::plgStejneVyrazy(zivy, popsany, verze);
        (void)plg::plgStejnyDefault(zivy, popsany, verze);
        (void)plg::plgStejnyCheck(zivy, popsany, sloupec, verze);
    }
    if (!plg::plgStejneVyrazy(zivy, zivy, 0x08000000)) Selhani("an expression differs from itself");
    if (!plg::plgStejneUlozeneFormy(zivy, zivy)) Selhani("a stored form differs from itself");
    if (!plg::plgStejneTextyObjektu(popsany, popsany + "\r\n  \n")) Selhani("trailing line breaks count");

    // The last text as catalogue rows: chunks of up to 7 bytes, two marked
    // halves each, a new object at every '#'.
    plg::TplgSkladacTextu skladac;
    int id = 1;
    size_t delka = 0;
    const std::string& radky = casti[3];
    for (size_t od = 0; od < radky.size(); od += 7) {
        const std::string kus = radky.substr(od, 7);
        if (kus.find('#') != std::string::npos) ++id;
        const size_t pul = kus.size() / 2;
        auto text = plg::plgSpojPulky(plg::Variant(kus.substr(0, pul) + "|"), plg::Variant(kus.substr(pul) + "|"));
        if (!text || *text != kus) Selhani("halves joined wrongly");
        skladac.Pridej(id, *text);
        delka += kus.size();
    }
    size_t slozeno = 0;
    for (const auto& o : skladac.Objekty()) slozeno += o.Text.size();
    if (slozeno > delka) Selhani("assembled text longer than its rows");
    return 0;
}
