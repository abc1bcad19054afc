/*
 * Keeps an ordered list of loaded languages and answers message texts by asking each in turn, with
 * the table's Czech column as the last resort. plgPripravJazyky compares the wanted pair with the
 * remembered one and, on a change, rebuilds the list through plgNactiJazyky, where NactiJazyk
 * picks a reader class by the exports a library offers. The list and the pair live in one
 * process-wide state, so a reload changes what later plgHlaska calls answer. Two font helpers at
 * the end are independent of that state.
 */
#include "core/plgJazyky.h"

#include <vector>

#include "base/plgError.h"
#include "base/plgText.h"
#include "core/plgKonfigBase.h"
#include "core/plgMain.h"
#include "platform/plgFiles.h"
#include "platform/plgFonts.h"
#include "platform/plgRegional.h"
#include "platform/plgService.h"

namespace plg {

namespace {

// The texts the language DLLs answer are in this code page unless they say otherwise.
constexpr int kKodovaStrankaJazykovychDLL = 1250;
constexpr uint32_t kPrvniCisloHlasky = 5000000;
constexpr int kPosledniZeStejnehoNacteni = -2;

struct TJazyk {
    std::string Cislo;
    std::unique_ptr<TplgAktivniJazyk> Objekt;
};

struct TStavJazyku {
    std::vector<TJazyk> Seznam;
    // Written by plgPripravJazyky and reset by plgUvolniJazyky; plgNactiJazyky only reads it, so
    // calling that directly does not change what counts as loaded.
    std::optional<std::pair<int, int>> PosledniPar;
};

// Created on first use and deliberately never destroyed: freeing language
// libraries while the process unloads the plug-in is not safe, and the
// system releases them anyway.
TStavJazyku& Stav() {
    static TStavJazyku* stav = new TStavJazyku;
    return *stav;
}

// The type is unsigned, so an upper bound is enough: 172 passes, 173 to 255 do not.
bool PlatnyIndex(TplgTxt index) { return index < kPocetHlasek; }

std::string Text(const std::optional<std::string>& odpoved) { return odpoved ? *odpoved : std::string(); }

// Appends at most one language. A missing file is passed over silently, except that language 4
// then gets the built-in Slovak column; an existing DLL for 4 is used instead of that column.
void NactiJazyk(IHelios& helios, int jazyk) {
    const std::string soubor = plgAdresarModulu() + PluginKonfig().PluginJazykoveDLL_Ext(jazyk);
    if (!platform::Service<platform::Files>().FileExists(soubor)) {
        if (jazyk == 4) Stav().Seznam.push_back({IntToStr(jazyk), std::make_unique<TplgJazykPrekladHlasek04>()});
        return;
    }
    try {
        std::unique_ptr<platform::LanguageLibrary> knihovna = platform::Service<platform::LanguageLibraries>().LoadLanguageLibrary(soubor);
        std::unique_ptr<TplgAktivniJazyk> objekt;
        // The first export found decides: a library with both CtiOznamID and CtiOznamIDW is read
        // as 8-bit text. Each test must precede the move, which leaves knihovna empty.
        if (knihovna->HasExport("CtiOznamID"))
            objekt = std::make_unique<TplgJazykPrekladHlasekA>(std::move(knihovna), "CtiOznamID");
        else if (knihovna->HasExport("TranslateCP"))
            objekt = std::make_unique<TplgJazykPrekladHlasekCP>(std::move(knihovna), "TranslateCP");
        else if (knihovna->HasExport("CtiOznamIDW"))
            objekt = std::make_unique<TplgJazykPrekladHlasekW>(std::move(knihovna), "CtiOznamIDW");
        else if (knihovna->HasExport("TranslateW"))
            objekt = std::make_unique<TplgJazykPrekladHlasekW>(std::move(knihovna), "TranslateW");
        else
            throw Error("The specified procedure could not be found.");
        Stav().Seznam.push_back({IntToStr(jazyk), std::move(objekt)});
    } catch (const std::exception& e) {
        // The \001 pair sets the heading in bold. Nothing was appended, so lookups simply go on to
        // the next language or Czech.
        helios.ShowError("\001Chyba při načítání jazykového DLL\001\r" + soubor + "\r\r" + e.what());
    }
}

}  // namespace

TplgJazykPrekladHlasekA::TplgJazykPrekladHlasekA(std::unique_ptr<platform::LanguageLibrary> handle,
                                                 std::string preklad)
    : TplgAktivniJazyk(std::move(handle)), FPreklad(std::move(preklad)) {}

std::string TplgJazykPrekladHlasekA::CtiOznam(TplgTxt AHlaska) {
    if (!PlatnyIndex(AHlaska)) return "";
    // The library is asked by the host-wide number, not the row index: row 12 is asked for as
    // 5000012.
    const std::string text = Text(FHandle_JazykDLL->CallAnsi(FPreklad, GplgHlasky[AHlaska].W));
    return platform::Service<platform::Regional>().CodePageToUtf8(text, kKodovaStrankaJazykovychDLL);
}

TplgJazykPrekladHlasekW::TplgJazykPrekladHlasekW(std::unique_ptr<platform::LanguageLibrary> handle,
                                                 std::string preklad)
    : TplgAktivniJazyk(std::move(handle)), FPreklad(std::move(preklad)) {}

std::string TplgJazykPrekladHlasekW::CtiOznam(TplgTxt AHlaska) {
    if (!PlatnyIndex(AHlaska)) return "";
    return Text(FHandle_JazykDLL->CallWide(FPreklad, GplgHlasky[AHlaska].W));
}

TplgJazykPrekladHlasekCP::TplgJazykPrekladHlasekCP(std::unique_ptr<platform::LanguageLibrary> handle,
                                                   std::string preklad)
    : TplgAktivniJazyk(std::move(handle)), FPreklad(std::move(preklad)) {}

std::string TplgJazykPrekladHlasekCP::CtiOznam(TplgTxt AHlaska) {
    if (!PlatnyIndex(AHlaska)) return "";
    // Stays 1250 unless the call reports another code page.
    int32_t kodovaStranka = kKodovaStrankaJazykovychDLL;
    const std::optional<std::string> text = FHandle_JazykDLL->CallAnsiCodePage(FPreklad, GplgHlasky[AHlaska].W, kodovaStranka);
    if (!text || text->empty()) return "";
    return platform::Service<platform::Regional>().CodePageToUtf8(*text, kodovaStranka);
}

std::string TplgJazykPrekladHlasek04::CtiOznam(TplgTxt AHlaska) {
    if (!PlatnyIndex(AHlaska)) return "";
    return GplgHlasky[AHlaska].SK;
}

// The first non-empty answer wins. With 6 and 4 loaded, a row that 6 lacks comes from 4, and one
// that both lack comes out in Czech.
std::string plgHlaska(TplgTxt index) {
    if (!PlatnyIndex(index)) return "";
    for (const TJazyk& jazyk : Stav().Seznam) {
        std::string text = jazyk.Objekt->CtiOznam(index);
        if (!text.empty()) return text;
    }
    return GplgHlasky[index].H;
}

std::string plgPrelozHlasku(std::string_view text) {
    int64_t cislo = 0;
    if (!TryStrToInt64(text, cislo) || cislo < kPrvniCisloHlasky) return std::string(text);
    // Row 0 is the empty row, so the search starts at 1. 5000012 finds row 12, while 5000173 lies
    // past the last row and is returned unchanged.
    for (int i = 1; i < kPocetHlasek; ++i) {
        if (GplgHlasky[i].W != cislo) continue;
        // A row without text (the unused one) must not swallow the message.
        std::string hlaska = plgHlaska(static_cast<TplgTxt>(i));
        return hlaska.empty() ? std::string(text) : hlaska;
    }
    return std::string(text);
}

bool plgNactiJazyky(IHelios& helios, int primarni, int sekundarni) {
    TStavJazyku& stav = Stav();
    // With (6, 4) remembered, -2 and -2 load 6 and then 4. With nothing remembered they become 1
    // and -1, which is Czech alone.
    if (primarni == kPosledniZeStejnehoNacteni) primarni = stav.PosledniPar ? stav.PosledniPar->first : 1;
    if (sekundarni == kPosledniZeStejnehoNacteni) sekundarni = stav.PosledniPar ? stav.PosledniPar->second : -1;

    // Destroying the old objects unloads their DLLs, and Czech needs no entry in the list.
    stav.Seznam.clear();
    // The cast makes negative numbers large, so only 0 and 1 leave here, and the secondary
    // language is then ignored.
    if (static_cast<unsigned>(primarni) <= 1) return true;

    NactiJazyk(helios, primarni);
    if (sekundarni != primarni && sekundarni != -1) NactiJazyk(helios, sekundarni);
    return !stav.Seznam.empty();
}

std::optional<std::pair<int, int>> plgPosledniJazyky() { return Stav().PosledniPar; }

bool plgJazykyZmeneny(int primarni, int sekundarni) {
    // An unset optional differs from every pair, so the first call reports a change.
    return Stav().PosledniPar != std::make_pair(primarni, sekundarni);
}

bool plgPripravJazyky(IHelios& helios, int primarni, int sekundarni) {
    if (!plgJazykyZmeneny(primarni, sekundarni)) return false;
    // Stored before loading and kept whatever the load's result, so a DLL that fails is reported
    // once and not again on each run with the same pair.
    Stav().PosledniPar = std::make_pair(primarni, sekundarni);
    plgNactiJazyky(helios, primarni, sekundarni);
    return true;
}

std::vector<std::string> plgNacteneJazyky() {
    std::vector<std::string> cisla;
    for (const TJazyk& jazyk : Stav().Seznam) cisla.push_back(jazyk.Cislo);
    return cisla;
}

// Forgetting the pair matters as much as emptying the list: otherwise plgPripravJazyky would take
// the same pair as unchanged and load nothing.
void plgUvolniJazyky() {
    Stav().Seznam.clear();
    Stav().PosledniPar.reset();
}

const std::array<int, 38> GplgJazykyHeliosu = {0,    1,    4,    6,    7,    8,    9,    10,   11,   12,
                                               1033, 1031, 1036, 1030, 3082, 1040, 1043, 2068, 2070, 1035,
                                               1053, 1038, 1045, 1048, 1050, 1051, 1060, 1032, 1026, 1049,
                                               1055, 1061, 1062, 1063, 1041, 1042, 1028, 2052};

bool plgFontExistuje(std::string_view font) { return platform::Service<platform::Fonts>().FontExists(std::string(font)); }

// Only this one name is replaced, by the first candidate present; with neither installed it is
// returned as given.
std::string plgNahradFont(std::string_view font) {
    if (!SameText(font, "MS Sans Serif")) return std::string(font);
    if (plgFontExistuje("Microsoft Sans Serif")) return "Microsoft Sans Serif";
    if (plgFontExistuje("Tahoma")) return "Tahoma";
    return std::string(font);
}

}  // namespace plg
