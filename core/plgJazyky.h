#pragma once

// The user's language. Framework texts come from the message table; other
// languages than Czech come from language DLLs beside the plug-in's DLL
// (Slovak is also built in). plgHlaska (definitions/plgHlasky.h) asks the
// loaded languages in order and falls back to Czech.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ddPlugin_TLB.h"
#include "core/plgHlasky.h"
#include "platform/plgLanguageLibraries.h"

namespace plg {

// One loaded language. CtiOznam answers the row's text in this language, or
// "" when the language has none.
class TplgAktivniJazyk {
public:
    explicit TplgAktivniJazyk(std::unique_ptr<platform::LanguageLibrary> handle = nullptr)
        : FHandle_JazykDLL(std::move(handle)) {}
    // Unloads the language DLL, if any.
    virtual ~TplgAktivniJazyk() = default;
    TplgAktivniJazyk(const TplgAktivniJazyk&) = delete;
    TplgAktivniJazyk& operator=(const TplgAktivniJazyk&) = delete;

    virtual std::string CtiOznam(TplgTxt AHlaska) = 0;

protected:
    std::unique_ptr<platform::LanguageLibrary> FHandle_JazykDLL;
};

// Export answering 8-bit texts in code page 1250.
class TplgJazykPrekladHlasekA : public TplgAktivniJazyk {
public:
    TplgJazykPrekladHlasekA(std::unique_ptr<platform::LanguageLibrary> handle, std::string FPreklad);
    std::string CtiOznam(TplgTxt AHlaska) override;

private:
    std::string FPreklad;  // export name
};

// Export answering wide texts.
class TplgJazykPrekladHlasekW : public TplgAktivniJazyk {
public:
    TplgJazykPrekladHlasekW(std::unique_ptr<platform::LanguageLibrary> handle, std::string FPreklad);
    std::string CtiOznam(TplgTxt AHlaska) override;

private:
    std::string FPreklad;
};

// Export answering 8-bit texts in a code page it reports.
class TplgJazykPrekladHlasekCP : public TplgAktivniJazyk {
public:
    TplgJazykPrekladHlasekCP(std::unique_ptr<platform::LanguageLibrary> handle, std::string FPreklad);
    std::string CtiOznam(TplgTxt AHlaska) override;

private:
    std::string FPreklad;
};

// Slovak from the message table; no DLL.
class TplgJazykPrekladHlasek04 : public TplgAktivniJazyk {
public:
    std::string CtiOznam(TplgTxt AHlaska) override;
};

// The row whose number the text is (5000000 + index) in the user's
// language; any other text unchanged. SQL code raises framework messages so.
std::string plgPrelozHlasku(std::string_view text);

// Loads the languages: Czech for primary 0 or 1, else the primary and (when
// it differs and is not -1) the secondary. -2 for either stands for the pair
// remembered by plgPripravJazyky. Answers whether texts of the language are
// available (Czech always is). A language DLL that fails to load is shown
// with ShowError and skipped.
bool plgNactiJazyky(IHelios& helios, int primarni, int sekundarni);

// The pair of the user's languages loaded for the runs, unset at first.
std::optional<std::pair<int, int>> plgPosledniJazyky();
// Whether the pair differs from the remembered one (or none is remembered).
bool plgJazykyZmeneny(int primarni, int sekundarni);
// Remembers the pair and loads it when it changed; answers whether it did
// (the caller then re-translates the definition texts).
bool plgPripravJazyky(IHelios& helios, int primarni, int sekundarni);

// Numbers of the loaded languages in asking order ("2", "4").
std::vector<std::string> plgNacteneJazyky();
// Unloads every language and forgets the remembered pair (as at process start).
void plgUvolniJazyky();

// The language numbers the host keeps texts for, in registration order.
extern const std::array<int, 38> GplgJazykyHeliosu;

// Fonts present on the screen device.
bool plgFontExistuje(std::string_view font);
// "MS Sans Serif" as its modern face when the system has it.
std::string plgNahradFont(std::string_view font);

}  // namespace plg
