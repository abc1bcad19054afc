// The reader of the translation portal's answers over any bytes: the first
// byte picks the operation, the rest is the answer. Whatever arrives, it
// reads without undefined behaviour and either gives the operation's result
// or refuses with plg::Error; a result it gave reads the same a second time.
// A file it decoded is the one base64 text the answer held (encoded again,
// it gives that text back), and a language's name as the memo shows it
// holds no control character.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/plgError.h"
#include "platform/plgBase64.h"
#include "platform/plgService.h"
#include "platform/posix/plgPosixNet.h"
#include "translations/wsTranslationPortal.h"

// A unit test drives the same check under another name.
#ifndef PLG_FUZZ_ENTRY
#define PLG_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

namespace {

const std::string kNs = "http://preklady.test/ws/";
const char* const kOperace[] = {"GetLanguages", "GetLanguageFile", "CheckTexts", "Commit", "GetTexts", "Login"};

[[noreturn]] void Selhani(const char* co) {
    std::fprintf(stderr, "fuzz_soap_reader: %s\n", co);
    std::abort();
}

void NainstalujSluzby() {
    static plg::platform::PosixXml xml;
    static plg::platform::PosixBase64 base64;
    plg::platform::SetService<plg::platform::Xml>(&xml);
    plg::platform::SetService<plg::platform::Base64>(&base64);
}

// The result as one text, to compare two readings.
std::string Precti(const std::string& operace, const plg::platform::XmlElement& r) {
    std::string out;
    if (operace == "GetLanguages") {
        for (const auto& l : plg::ws::ReadArrayOfLanguage(r, kNs)) {
            out += std::to_string(l.ID) + '\x1f' + l.SysName + '\x1f' + l.PubName + '\x1e';
            for (unsigned char c : plg::ws::TextPortalu(l.PubName))
                if (c < 0x20 || c == 0x7F) Selhani("a control character in a name the memo shows");
        }
    } else if (operace == "GetLanguageFile") {
        out = plg::ws::ReadBase64(r);
        std::string text;
        for (char c : r.Text)
            if (!plg::platform::IsBase64Blank(c)) text += c;
        if (plg::platform::Service<plg::platform::Base64>().Encode(out) != text)
            Selhani("decoded bytes that are not the answer's one base64 text");
    } else if (operace == "CheckTexts") {
        for (const auto& t : plg::ws::ReadArrayOfOldText(r, kNs)) out += t.ID + '\x1f' + t.CZ.value_or("-") + '\x1e';
    } else if (operace == "Commit") {
        const auto c = plg::ws::ReadCommitResult(r, kNs);
        for (int v : {c.New, c.Changed, c.Activated, c.Deactivated, c.InfosChanged, c.AuthorsChanged,
                      c.CategoriesChanged})
            out += std::to_string(v) + ',';
    } else if (operace == "GetTexts") {
        for (const auto& t : plg::ws::ReadArrayOfTrText(r, kNs)) out += t.I + '\x1f' + t.T + '\x1e';
    }
    return out;
}

std::string Jednou(const std::string& operace, std::string_view odpoved, bool& precteno) {
    precteno = false;
    try {
        const auto result = plg::ws::ReadSoapAnswer(odpoved, kNs, operace);
        if (!result) return "(none)";
        std::string text = Precti(operace, *result);
        precteno = true;
        return text;
    } catch (const plg::Error& e) {
        if (std::string_view(e.what()).empty()) Selhani("a refusal without a text");
        return std::string("refused: ") + e.what();
    }
}

}  // namespace

extern "C" int PLG_FUZZ_ENTRY(const uint8_t* data, size_t size) {
    NainstalujSluzby();
    if (size == 0) return 0;
    const std::string operace = kOperace[data[0] % (sizeof kOperace / sizeof kOperace[0])];
    const std::string_view odpoved(reinterpret_cast<const char*>(data + 1), size - 1);
    bool prvni = false, druhe = false;
    const std::string a = Jednou(operace, odpoved, prvni);
    const std::string b = Jednou(operace, odpoved, druhe);
    if (a != b || prvni != druhe) Selhani("two readings of one answer differ");
    return 0;
}
