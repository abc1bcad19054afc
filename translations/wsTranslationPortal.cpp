/*
 * Talks to a translation portal over SOAP 1.2 on HTTP: typed calls go out as XML envelopes, and
 * the answers come back as plain structures or decoded bytes. GetwsSoap refuses a bad address or
 * namespace before it builds the client. A client method builds its parameters, SoapRequest turns
 * them into an envelope, Posli posts it under size and time limits, and ReadSoapAnswer checks the
 * answer and hands its result element to a reader. Login takes its own path, so that the password
 * stays out of the XML tree. The client remembers the password's address and whether a call was
 * stopped, and both change how later calls behave.
 */
#include "translations/wsTranslationPortal.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "platform/plgBase64.h"
#include "platform/plgHttp.h"
#include "platform/plgService.h"
#include "translations/plgTajne.h"

namespace plg::ws {

using platform::XmlElement;

namespace {

constexpr const char* kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// What an error text may quote of the portal's answer (cut on a character's boundary).
std::string Ukazka(std::string_view text) {
    // Starts at 60 bytes and steps back while the first byte left out is a UTF-8 continuation
    // byte. With a two-byte character at offsets 59 and 60, n drops to 59 and the character is
    // left out whole.
    size_t n = std::min<size_t>(text.size(), 60);
    while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::string s = Trim(TextPortalu(text.substr(0, n)));
    if (text.size() > n) s += "...";
    return s;
}

// The code point at `at` of valid UTF-8, and its length; -1 for a broken sequence.
std::pair<long, size_t> ZnakUtf8(std::string_view t, size_t at) {
    // Bytes are read as unsigned, because with a signed char the comparisons with 0x80 and above
    // would fail.
    const auto b = [&](size_t i) { return static_cast<unsigned char>(t[i]); };
    const unsigned char c = b(at);
    if (c < 0x80) return {c, 1};
    // The lead byte decides the length. 0x80 to 0xC1 give 0: they are continuation bytes, or leads
    // that could only start an overlong two-byte form. This is why the later overlong check needs
    // only lengths 3 and 4.
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // A broken sequence is reported with length 1, so a caller that adds the length moves on by
    // one byte and tries again at the next, and its loop cannot stand still.
    if (n == 0 || c > 0xF4 || at + n > t.size()) return {-1, 1};
    // The mask keeps the payload bits of the lead byte, and each continuation byte adds six more.
    // For C5 99, n is 2 and the mask 0x1F: 0xC5 gives 5, then 5 * 64 + 0x19 = 345, which is
    // U+0159.
    long cp = c & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((b(at + i) & 0xC0) != 0x80) return {-1, 1};
        cp = (cp << 6) | (b(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are no characters.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return {-1, 1};
    return {cp, n};
}

// Covers the C0 and C1 controls with DEL, the line and paragraph separators, and the marks,
// embeddings, overrides and isolates that change the direction of text. Tab and line breaks count
// as controls here, although JeTextProXml lets them through.
bool JeRidici(long cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x200E && cp <= 0x200F) ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// Being noreturn matters to the callers: CtiInt and ReadSoapAnswer use a pointer right after the
// branch that calls this for null.
[[noreturn]] void Chybna(const std::string& co) {
    throw Error("Odpověď překladového portálu je chybná: " + co);
}

XmlElement Prvek(const std::string& ns, const std::string& name, std::string text = {}) {
    XmlElement e;
    e.NamespaceUri = ns;
    e.LocalName = name;
    e.Text = std::move(text);
    return e;
}

// An unset value adds no element at all, while a value that is set but empty still adds one, so
// the two stay distinct in the request.
void PridejBase64(XmlElement& parent, const std::string& ns, const char* name, const std::optional<std::string>& bytes) {
    if (!bytes) return;
    parent.Add(Prvek(ns, name, platform::Service<platform::Base64>().Encode(*bytes)));
}

void PridejText(XmlElement& parent, const std::string& ns, const char* name, const std::optional<std::string>& text) {
    if (text) parent.Add(Prvek(ns, name, *text));
}

// Only the nil attribute of the XML Schema instance namespace counts, whatever its prefix, and
// both spellings of a true xs:boolean are accepted. Without the attribute the element is taken as
// having a value.
bool JeNil(const XmlElement& e) {
    for (const auto& a : e.Attributes)
        if (a.NamespaceUri == kXsiNamespace && a.LocalName == "nil") return Trim(a.Value) == "true" || Trim(a.Value) == "1";
    return false;
}

// The number is mandatory: a missing element, empty text, trailing characters such as "12a" and a
// value that overflows int all throw, so no caller gets a made-up 0.
int CtiInt(const XmlElement& parent, const std::string& ns, const char* name) {
    const XmlElement* e = parent.Child(ns, name);
    if (!e) Chybna(Format("v prvku %s chybí pole %s.", {parent.LocalName, name}));
    const std::string text = Trim(e->Text);
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars does not take a leading plus, which xs:int allows, so it is stepped over
    // first.
    if (!text.empty() && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || end != last)
        Chybna(Format("pole %s.%s není celé číslo (%s).", {parent.LocalName, name, Ukazka(text)}));
    return value;
}

// A missing element and an empty one both read as "", so use this only for fields where the
// difference does not matter.
std::string CtiString(const XmlElement& parent, const std::string& ns, const char* name) {
    const XmlElement* e = parent.Child(ns, name);
    return e ? e->Text : std::string();
}

// Missing and nil both become nullopt. Content that is present but malformed throws from
// ReadBase64 instead of passing for a missing value.
std::optional<std::string> CtiBase64(const XmlElement& parent, const std::string& ns, const char* name) {
    const XmlElement* e = parent.Child(ns, name);
    if (!e || JeNil(*e)) return std::nullopt;
    return ReadBase64(*e);
}

// Turns the direct children with the given name into a vector in document order, and passes over
// children with another name or namespace. An exception from read abandons the whole list, so a
// caller does not get part of one.
template <class T, class Read>
std::vector<T> CtiPole(const XmlElement& result, const std::string& ns, const char* item, Read read) {
    std::vector<T> out;
    for (const XmlElement& c : result.Children)
        if (c.NamespaceUri == ns && c.LocalName == item) out.push_back(read(c));
    return out;
}

// Best effort: the password's bytes do not stay behind in freed memory.
void Vymaz(std::string& s) {
    // Writing through a volatile pointer keeps the compiler from dropping the stores as dead,
    // which it may do with a plain fill just before the string is cleared.
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = '\0';
    s.clear();
}

// Wipes the text of the element and of its descendants. Names and attribute values are left as
// they are.
void VymazStrom(XmlElement& e) {
    Vymaz(e.Text);
    for (XmlElement& c : e.Children) VymazStrom(c);
}

// Walks the whole subtree before anything is written, so a bad character is reported with the name
// of its field. The message leaves the content out.
void ZkontrolujZnaky(const XmlElement& e) {
    if (!JeTextProXml(e.Text))
        throw Error(Format("Pole %s nelze poslat překladovému portálu: obsahuje znak, který XML nedovoluje.",
                           {e.LocalName}));
    for (const platform::XmlAttribute& a : e.Attributes)
        if (!JeTextProXml(a.Value))
            throw Error(Format("Atribut %s nelze poslat překladovému portálu: obsahuje znak, který XML nedovoluje.",
                               {a.LocalName}));
    for (const XmlElement& c : e.Children) ZkontrolujZnaky(c);
}

// Stands for the password while the envelope is written: the writer never
// sees the password, which goes into a buffer of ours only.
constexpr std::string_view kZnackaHesla = "plg-heslo-7f3a9c1e";

// Escapes element text only, so quotes pass unchanged; the result must not be used inside an
// attribute. A carriage return is sent as a character reference because an XML parser turns a
// literal one into a line feed, and the password would arrive changed.
void PridejEscapovane(TplgTajne& cil, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': cil.Append("&amp;"); break;
            case '<': cil.Append("&lt;"); break;
            case '>': cil.Append("&gt;"); break;
            case '\r': cil.Append("&#13;"); break;
            default: cil.Append(c);
        }
    }
}

bool JeLoopback(const std::string& host) {
    if (SameText(host, "localhost") || host == "[::1]") return true;
    // 127.0.0.0/8, written as four decimal parts.
    int parts = 0, value = -1, first = -1;
    // Runs one step past the end so that the last part is closed by the same branch as a dot. A
    // value of -1 means that no digit has been seen yet, which refuses empty parts as in
    // "127..0.1".
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (value < 0 || value > 255) return false;
            if (parts == 0) first = value;
            ++parts;
            value = -1;
        } else if (host[i] >= '0' && host[i] <= '9') {
            value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
            // Checking after each digit also keeps value far from overflowing, however long the
            // run of digits is.
            if (value > 255) return false;
        } else {
            return false;
        }
    }
    return parts == 4 && first == 127;
}

// Each operation names its parameters in the client's namespace, sends them through Volej or Posli
// and passes the result element to a reader. The HTTP session is opened in the constructor and
// shared by the calls, so cookies set at Login go with the later ones. The instance keeps state
// between calls without any locking, so calls must not overlap.
class TwsSoapKlient final : public wsSoap {
public:
    TwsSoapKlient(std::string url, std::string ns, const std::string& userAgent, const TplgMezePortalu& meze,
                  TplgPrubehVolani prubeh)
        : url_(std::move(url)), ns_(std::move(ns)), meze_(meze), prubeh_(std::move(prubeh)),
          session_(platform::Service<platform::Http>().OpenSession(userAgent)) {}

    // Puts a marker where the password belongs, has the envelope written, then copies it into a
    // TplgTajne buffer with the escaped password in the marker's place. Later calls go on using
    // the address of Password, so the caller's string must stay alive and unmoved for as long as
    // this client is used.
    void Login(const std::string& LoginName, const std::string& Password, int ApiVer) override {
        std::vector<XmlElement> p;
        p.push_back(Prvek(ns_, "LoginName", LoginName));
        p.push_back(Prvek(ns_, "Password", std::string(kZnackaHesla)));
        p.push_back(Prvek(ns_, "ApiVer", std::to_string(ApiVer)));
        // SoapRequest checks only the tree, which holds the marker, so the password needs this
        // check of its own.
        if (!JeTextProXml(Password))
            throw Error("Heslo nelze poslat překladovému portálu: obsahuje znak, který XML nedovoluje.");
        // The portal's texts are kept from showing the password from now on.
        heslo_ = &Password;
        const std::string obalka = SoapRequest(ns_, "Login", std::move(p));
        const size_t at = obalka.find(kZnackaHesla);
        // The marker must occur exactly once. If the login name contained it too, the password
        // could be put in the wrong element, so the login stops before anything is sent.
        if (at == std::string::npos || obalka.find(kZnackaHesla, at + 1) != std::string::npos)
            throw Error("Obálku přihlášení k překladovému portálu se nepodařilo sestavit.");
        // An upper bound of the final length: the longest escapes, "&amp;" and "&#13;", take five
        // characters for one byte. For "a&b" that allows 15 characters where 7 are needed.
        TplgTajne body(obalka.size() + Password.size() * 5);
        body.Append(std::string_view(obalka).substr(0, at));
        PridejEscapovane(body, Password);
        body.Append(std::string_view(obalka).substr(at + kZnackaHesla.size()));
        Posli("Login", body.Text());
    }

    void Logoff() override {
        // After a stopped call the log-off gets a short time of its own and is not stopped again.
        Posli("Logoff", SoapRequest(ns_, "Logoff", {}), zastaveno_);
    }

    ArrayOfLanguage GetLanguages() override {
        const auto result = Volej("GetLanguages", {});
        return result ? ReadArrayOfLanguage(*result, ns_) : ArrayOfLanguage{};
    }

    // A missing or nil result is an error here, unlike in the list calls, where a missing result
    // means an empty list. The result is kept non-const so that its base64 text can be wiped once
    // it has been decoded.
    std::string GetLanguageFile(int Language, TypeOfFile Typ) override {
        std::vector<XmlElement> p;
        p.push_back(Prvek(ns_, "Language", std::to_string(Language)));
        p.push_back(Prvek(ns_, "Typ", TypeOfFileName(Typ)));
        auto result = Volej("GetLanguageFile", std::move(p));
        if (!result || JeNil(*result)) Chybna(Format("jazyk %d nemá soubor (GetLanguageFileResult chybí).", {Language}));
        std::string bytes = ReadBase64(*result);
        Vymaz(result->Text);
        return bytes;
    }

    void PutTexts(const ArrayOfText& Texts) override {
        XmlElement pole = Prvek(ns_, "Texts");
        for (const Text& t : Texts) {
            XmlElement& e = pole.Add(Prvek(ns_, "Text"));
            e.Add(Prvek(ns_, "ID", t.ID));
            PridejBase64(e, ns_, "CZ", t.CZ);
            PridejBase64(e, ns_, "I", t.I);
            PridejBase64(e, ns_, "EN", t.EN);
            PridejBase64(e, ns_, "DE", t.DE);
            PridejBase64(e, ns_, "SK", t.SK);
            PridejBase64(e, ns_, "PL", t.PL);
            PridejBase64(e, ns_, "RO", t.RO);
            PridejText(e, ns_, "A", t.A);
            PridejText(e, ns_, "C", t.C);
        }
        std::vector<XmlElement> p;
        p.push_back(std::move(pole));
        Volej("PutTexts", std::move(p));
    }

    ArrayOfOldText CheckTexts() override {
        const auto result = Volej("CheckTexts", {});
        return result ? ReadArrayOfOldText(*result, ns_) : ArrayOfOldText{};
    }

    CommitResult Commit(const ArrayOfString& ResolveByDeleting, const ArrayOfString& ResolveByPreserving) override {
        std::vector<XmlElement> p;
        // Both lists are sent, deletions first, and an empty list still goes out as an empty
        // element.
        for (const auto& [name, ids] : {std::pair{"ResolveByDeleting", &ResolveByDeleting},
                                        std::pair{"ResolveByPreserving", &ResolveByPreserving}}) {
            XmlElement pole = Prvek(ns_, name);
            for (const std::string& id : *ids) pole.Add(Prvek(ns_, "string", id));
            p.push_back(std::move(pole));
        }
        const auto result = Volej("Commit", std::move(p));
        if (!result) Chybna("CommitResult chybí.");
        return ReadCommitResult(*result, ns_);
    }

    ArrayOfTrText GetTexts(int Language) override {
        std::vector<XmlElement> p;
        p.push_back(Prvek(ns_, "Language", std::to_string(Language)));
        const auto result = Volej("GetTexts", std::move(p));
        return result ? ReadArrayOfTrText(*result, ns_) : ArrayOfTrText{};
    }

private:
    std::optional<XmlElement> Volej(const std::string& operation, std::vector<XmlElement> parameters) {
        return Posli(operation, SoapRequest(ns_, operation, std::move(parameters)));
    }

    // The bounds of an operation's answer.
    size_t MaxBajtu(const std::string& operation) const {
        if (operation == "GetLanguageFile") return meze_.MaxSouboru;
        if (operation == "CheckTexts" || operation == "GetTexts") return meze_.MaxSeznamuTextu;
        return meze_.MaxOdpovedi;
    }
    TplgMezeXml MezeXml(const std::string& operation) const {
        TplgMezeXml m = meze_.Xml;
        if (operation == "CheckTexts" || operation == "GetTexts") m.MaxPrvku = meze_.MaxPrvkuSeznamuTextu;
        return m;
    }

    // Sends one finished envelope and returns the result element, or throws. Here the limits are
    // chosen by operation and transport failures are turned into Error texts. With poZastaveni
    // set, the call gets the log-off time limit and the progress callback is not installed, so a
    // cancel request that still stands cannot end it.
    std::optional<XmlElement> Posli(const std::string& operation, std::string_view body, bool poZastaveni = false) {
        const size_t max = MaxBajtu(operation);
        const auto lhuta = poZastaveni ? meze_.LhutaOdhlaseni
                           : operation == "GetLanguageFile" ? meze_.LhutaSouboru
                                                            : meze_.Lhuta;
        platform::HttpLimits limits;
        limits.MaxBytes = max;
        // The deadline is a fixed point on the steady clock, counted from before the request is
        // sent, so changes of the system time do not move it.
        limits.Deadline = std::chrono::steady_clock::now() + lhuta;
        if (prubeh_ && !poZastaveni)
            limits.Continue = [&](size_t bytes) { return prubeh_(operation, bytes); };
        platform::HttpResponse response;
        try {
            response = session_->Post(url_, SoapContentType(ns_, operation), body, limits);
        } catch (const platform::HttpStopped& e) {
            // Set for all three reasons, whether size, time or the user's cancel, and not reset
            // afterwards, so a later Logoff uses the short limit.
            zastaveno_ = true;
            switch (e.Reason) {
                case platform::HttpStopped::Why::TooLarge:
                    throw Error(Format("Odpověď překladového portálu na %s je delší než %d bajtů; přenos byl ukončen "
                                       "a nic z ní nebylo použito.",
                                       {operation, static_cast<int64_t>(max)}));
                case platform::HttpStopped::Why::TimedOut:
                    throw Error(Format("Překladový portál nedokončil odpověď na %s do %d s; přenos byl ukončen.",
                                       {operation, static_cast<int64_t>(lhuta.count() / 1000)}));
                case platform::HttpStopped::Why::Cancelled:
                    // Cancelling has its own exception type so that callers can tell it from a
                    // failure. It derives from Error, so a handler for it must come before one for
                    // Error.
                    throw TplgPrenosZrusen(Format("Přenos byl zrušen (Storno) během volání %s.", {operation}));
            }
            // Reached only for a reason outside the three above, which is passed on unchanged.
            throw;
        } catch (const std::exception& e) {
            throw Error(Format("Spojení s překladovým portálem selhalo (%s): %s", {operation, e.what()}));
        }
        if (response.Status == 200) return ReadSoapAnswer(response.Body, ns_, operation, MezeXml(operation), Heslo());
        // An error status may carry a SOAP fault, which says more than the status.
        try {
            // Called only for the exception it may throw. A result, or an error that is not a
            // fault (say, an HTML page that does not parse), leads to the plain status message
            // below.
            ReadSoapAnswer(response.Body, ns_, operation, MezeXml(operation), Heslo());
        } catch (const Error& e) {
            // Recognises a fault by the opening words of the message that ReadSoapAnswer throws.
            // If that wording changes there, it must change here too, or faults sent with an error
            // status will be reported only by their number.
            if (StartsText("Překladový portál ohlásil", e.what())) throw;
        }
        throw Error(Format("Překladový portál odpověděl na %s stavem HTTP %d.", {operation, response.Status}));
    }

    // Empty until Login has set the pointer, and TextPortalu skips its password check for an empty
    // value.
    std::string_view Heslo() const { return heslo_ ? std::string_view(*heslo_) : std::string_view(); }

    std::string url_;
    std::string ns_;
    TplgMezePortalu meze_;
    TplgPrubehVolani prubeh_;
    std::unique_ptr<platform::HttpSession> session_;
    // The caller's password, for the time of the session (never a copy).
    const std::string* heslo_ = nullptr;
    bool zastaveno_ = false;
};

}  // namespace

// These strings go into the request as the Typ parameter, so renaming an enumerator must not
// change them. A value outside the enumeration gives "".
const char* TypeOfFileName(TypeOfFile typ) {
    switch (typ) {
        case TypeOfFile::HeliosOrangeLangDll: return "HeliosOrangeLangDll";
        case TypeOfFile::HeliosOrangeLangDllSource: return "HeliosOrangeLangDllSource";
        case TypeOfFile::HeliosOrangePluginLangDll: return "HeliosOrangePluginLangDll";
        case TypeOfFile::HeliosOrangePluginLangDllSource: return "HeliosOrangePluginLangDllSource";
        case TypeOfFile::VisualStudioResx: return "VisualStudioResx";
        case TypeOfFile::HeliosGreenLangXml: return "HeliosGreenLangXml";
        case TypeOfFile::GenericDelphiSource: return "GenericDelphiSource";
        case TypeOfFile::GenericCSharpSource: return "GenericCSharpSource";
    }
    return "";
}

std::string plgChybaAdresyPortalu(const std::string& url) {
    if (Trim(url).empty())
        return "Adresa překladového portálu není nastavena.";
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7F) return Format("Adresa překladového portálu \"%s\" není platná.", {url});
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return Format("Adresa překladového portálu \"%s\" není platná.", {url});
    const std::string schema = url.substr(0, scheme);
    // The authority ends at the first slash, question mark or hash, so an "@" or a colon later in
    // the path or query does not affect the checks below.
    const size_t konec = url.find_first_of("/?#", scheme + 3);
    const std::string autorita = url.substr(scheme + 3, konec == std::string::npos ? std::string::npos : konec - scheme - 3);
    if (autorita.find('@') != std::string::npos)
        return Format("Adresa překladového portálu \"%s\" nesmí obsahovat jméno ani heslo.", {url});
    std::string host = autorita;
    // An IPv6 address in brackets has colons of its own, so it is cut after the closing bracket.
    // Cutting at the last colon, as done for other hosts, would turn "[::1]" into "[:".
    if (!host.empty() && host[0] == '[') {
        host = host.substr(0, host.find(']') == std::string::npos ? host.size() : host.find(']') + 1);
    } else if (const size_t port = host.rfind(':'); port != std::string::npos) {
        host = host.substr(0, port);
    }
    if (host.empty()) return Format("Adresa překladového portálu \"%s\" není platná.", {url});
    if (SameText(schema, "https")) return "";
    if (SameText(schema, "http")) {
        if (JeLoopback(host)) return "";
        return Format("Překladový portál \"%s\" není zabezpečen (HTTPS): heslo se nezabezpečeným spojením neposílá. "
                      "Nastavte adresu začínající https://.",
                      {url});
    }
    return Format("Adresa překladového portálu \"%s\" není adresa HTTPS.", {url});
}

// The accepted characters matter beyond the XML: SoapContentType puts the namespace inside a
// quoted header parameter without escaping. Double quotes, spaces, line breaks and bytes outside
// ASCII are refused here, so they cannot break that header.
std::string plgChybaNamespacePortalu(const std::string& ns) {
    if (Trim(ns).empty()) return "Jmenný prostor (namespace) překladového portálu není nastaven.";
    const std::string chyba =
        Format("Jmenný prostor (namespace) překladového portálu \"%s\" není platná absolutní adresa URI.",
               {TextPortalu(ns)});
    // scheme ":" and the characters a URI may carry (RFC 3986), "%" only before two hexadecimal digits.
    const size_t colon = ns.find(':');
    // Refuses a text without a scheme, and also a bare scheme such as "urn:" with nothing after
    // it.
    if (colon == std::string::npos || colon == 0 || colon + 1 == ns.size()) return chyba;
    if (!((ns[0] >= 'a' && ns[0] <= 'z') || (ns[0] >= 'A' && ns[0] <= 'Z'))) return chyba;
    for (size_t i = 1; i < colon; ++i) {
        const char c = ns[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return chyba;
    }
    static constexpr std::string_view kZnakyUri = "-._~:/?#[]@!$&'()*+,;=";
    for (size_t i = colon + 1; i < ns.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(ns[i]);
        if (c == '%') {
            if (i + 2 >= ns.size() || !std::isxdigit(static_cast<unsigned char>(ns[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(ns[i + 2])))
                return chyba;
            // Steps over the two hexadecimal digits, and the loop's own increment then passes the
            // last of the three characters.
            i += 2;
            continue;
        }
        if (c >= 0x80 || !(std::isalnum(c) || kZnakyUri.find(static_cast<char>(c)) != std::string_view::npos))
            return chyba;
    }
    return "";
}

std::unique_ptr<wsSoap> GetwsSoap(const std::string& url, const std::string& xmlNamespace,
                                  const std::string& userAgent, const TplgMezePortalu& meze,
                                  TplgPrubehVolani prubeh) {
    // Both checks come before the client is made, because its constructor already opens an HTTP
    // session. The address comes first, so its message is the one shown when both are wrong.
    if (const std::string chyba = plgChybaAdresyPortalu(url); !chyba.empty()) throw Error(chyba);
    if (const std::string chyba = plgChybaNamespacePortalu(xmlNamespace); !chyba.empty()) throw Error(chyba);
    return std::make_unique<TwsSoapKlient>(url, xmlNamespace, userAgent, meze, std::move(prubeh));
}

// Makes a string fit for display one character at a time. A control character becomes a space, so
// the words around it stay apart, and each byte that starts no valid character becomes one U+FFFD.
std::string TextPortalu(std::string_view text, std::string_view heslo) {
    // The search runs on the raw text, before any character is replaced, because a replacement
    // could alter the password's bytes and hide the match. A match drops the whole text, not just
    // the matching part.
    if (!heslo.empty() && text.find(heslo) != std::string_view::npos)
        return "(text portálu obsahoval zadané heslo, proto se neukazuje)";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto [cp, n] = ZnakUtf8(text, i);
        if (cp < 0)
            out += "\xEF\xBF\xBD";  // U+FFFD
        else if (JeRidici(cp))
            out += ' ';
        else
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

// Applies the character range of XML 1.0: of the controls below 0x20 only tab, line feed and
// carriage return pass, and U+FFFE and U+FFFF are refused. Surrogates already come back from
// ZnakUtf8 as broken. An empty text passes.
bool JeTextProXml(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto [cp, n] = ZnakUtf8(text, i);
        if (cp < 0) return false;
        if (cp < 0x20 && cp != 0x09 && cp != 0x0A && cp != 0x0D) return false;
        if (cp == 0xFFFE || cp == 0xFFFF) return false;
        i += n;
    }
    return true;
}

// A single forward scan that builds no tree, so an answer past a bound is refused before the
// parser allocates memory for it. It does not check well-formedness: an unclosed construct just
// ends the scan, and the verdict is left to the parser.
void plgZkontrolujMezeXml(std::string_view d, const TplgMezeXml& meze, const std::string& operation) {
    int prvku = 0, hloubka = 0;
    // Gives the position just after the terminator, or the end of the document when there is none,
    // which also ends the main loop.
    const auto preskoc = [&](size_t from, std::string_view konec) {
        const size_t at = d.find(konec, from);
        return at == std::string_view::npos ? d.size() : at + konec.size();
    };
    for (size_t i = d.find('<'); i < d.size(); i = d.find('<', i)) {
        const std::string_view zbytek = d.substr(i);
        // Comments and CDATA are tested before the general "<!" case, which would otherwise refuse
        // them as a document type. They are skipped whole, so any "<" inside them is not counted
        // as an element.
        if (zbytek.starts_with("<!--")) {
            i = preskoc(i + 4, "-->");
        } else if (zbytek.starts_with("<![CDATA[")) {
            i = preskoc(i + 9, "]]>");
        } else if (zbytek.starts_with("<!")) {
            throw Error(Format("Odpověď překladového portálu na %s obsahuje deklaraci typu dokumentu, která není "
                               "dovolena.",
                               {operation}));
        } else if (zbytek.starts_with("<?")) {
            i = preskoc(i + 2, "?>");
        } else if (zbytek.starts_with("</")) {
            --hloubka;
            i = preskoc(i + 2, ">");
        } else {
            // A start tag: its attributes are counted by their "=" outside the quoted values.
            if (++prvku > meze.MaxPrvku)
                throw Error(Format("Odpověď překladového portálu na %s má příliš mnoho prvků (více než %d).",
                                   {operation, meze.MaxPrvku}));
            int atributu = 0;
            char posledni = 0;
            size_t j = i + 1;
            for (; j < d.size() && d[j] != '>'; ++j) {
                const char c = d[j];
                if (c == '"' || c == '\'') {
                    // Jumps to the closing quote, since a ">" or "=" inside a value is legal and
                    // must neither end the tag nor count as an attribute. In <a x="1>2"/> this
                    // gives one attribute and a tag that ends at the last character.
                    const size_t konec = d.find(c, j + 1);
                    j = konec == std::string_view::npos ? d.size() - 1 : konec;
                } else if (c == '=' && ++atributu > meze.MaxAtributu) {
                    throw Error(Format("Odpověď překladového portálu na %s má prvek s příliš mnoha atributy (více "
                                       "než %d).",
                                       {operation, meze.MaxAtributu}));
                }
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') posledni = c;
            }
            // A last non-blank character of "/" marks an empty element, which has no end tag to
            // lower the depth again, so it must not raise it. With a bound of 32, the 33rd element
            // open at once is refused.
            if (posledni != '/' && ++hloubka > meze.MaxHloubka)
                throw Error(Format("Odpověď překladového portálu na %s je vnořena příliš hluboko (více než %d "
                                   "úrovní).",
                                   {operation, meze.MaxHloubka}));
            i = j;
        }
    }
}

// Checks the parameters first, then moves them under the operation's element and has the
// platform's writer produce the text. The tree is wiped afterwards, but the returned string still
// holds the parameters in the clear.
std::string SoapRequest(const std::string& xmlNamespace, const std::string& operation,
                        std::vector<XmlElement> parameters) {
    for (const XmlElement& p : parameters) ZkontrolujZnaky(p);
    XmlElement envelope;
    envelope.Prefix = "soap12";
    envelope.NamespaceUri = kSoap12Namespace;
    envelope.LocalName = "Envelope";
    XmlElement& body = envelope.Add(XmlElement{.Prefix = "soap12", .NamespaceUri = kSoap12Namespace, .LocalName = "Body"});
    XmlElement& op = body.Add(Prvek(xmlNamespace, operation));
    op.Children = std::move(parameters);
    std::string text = platform::Service<platform::Xml>().Write(envelope);
    VymazStrom(envelope);
    return text;
}

// Namespace and operation are joined with nothing between them, so the namespace must bring its
// own separator: "urn:x/" and "Login" give the action "urn:x/Login".
std::string SoapContentType(const std::string& xmlNamespace, const std::string& operation) {
    return "application/soap+xml; charset=utf-8; action=\"" + xmlNamespace + operation + "\"";
}

// Goes from the outside in: bounds, parsing, envelope, body, fault, response, result. A fault is
// looked for before the response element and wins if both are present. A missing result is not an
// error here; each caller decides whether that means an empty list or a failure.
std::optional<XmlElement> ReadSoapAnswer(std::string_view answer, const std::string& xmlNamespace,
                                         const std::string& operation, const TplgMezeXml& meze,
                                         std::string_view heslo) {
    plgZkontrolujMezeXml(answer, meze, operation);
    XmlElement envelope;
    try {
        envelope = platform::Service<platform::Xml>().Parse(answer);
    } catch (const Error& e) {
        throw Error(Format("Odpověď překladového portálu na %s není platné XML: %s", {operation, e.what()}));
    }
    if (envelope.NamespaceUri != kSoap12Namespace || envelope.LocalName != "Envelope")
        Chybna(Format("odpověď na %s není obálka SOAP 1.2.", {operation}));
    const XmlElement* body = envelope.Child(kSoap12Namespace, "Body");
    if (!body) Chybna(Format("odpověď na %s nemá tělo (Body).", {operation}));
    if (const XmlElement* fault = body->Child(kSoap12Namespace, "Fault")) {
        std::string duvod;
        if (const XmlElement* reason = fault->Child(kSoap12Namespace, "Reason"))
            if (const XmlElement* text = reason->Child(kSoap12Namespace, "Text")) duvod = Trim(text->Text);
        // Falls back to the fault's code when the reason is missing or blank, so that the message
        // still says something.
        if (duvod.empty())
            if (const XmlElement* code = fault->Child(kSoap12Namespace, "Code"))
                if (const XmlElement* value = code->Child(kSoap12Namespace, "Value")) duvod = Trim(value->Text);
        throw Error(Format("Překladový portál ohlásil při volání %s chybu: %s",
                           {operation, duvod.empty() ? std::string("(bez popisu)") : TextPortalu(duvod, heslo)}));
    }
    const XmlElement* response = body->Child(xmlNamespace, operation + "Response");
    if (!response) Chybna(Format("odpověď na %s neobsahuje prvek %sResponse.", {operation, operation}));
    const XmlElement* result = response->Child(xmlNamespace, operation + "Result");
    if (!result) return std::nullopt;
    // The result can be the whole answer (a language file): moved out, not copied.
    return std::move(*const_cast<XmlElement*>(result));
}

// ID must be a valid integer or the whole list fails, while a missing name just reads as empty.
ArrayOfLanguage ReadArrayOfLanguage(const XmlElement& result, const std::string& ns) {
    return CtiPole<Language>(result, ns, "Language", [&](const XmlElement& e) {
        Language l;
        l.ID = CtiInt(e, ns, "ID");
        l.SysName = CtiString(e, ns, "SysName");
        l.PubName = CtiString(e, ns, "PubName");
        return l;
    });
}

// The language fields stay optional, so a caller can tell a text the portal left out or sent as
// nil from one that has a value.
ArrayOfOldText ReadArrayOfOldText(const XmlElement& result, const std::string& ns) {
    return CtiPole<OldText>(result, ns, "OldText", [&](const XmlElement& e) {
        OldText t;
        t.ID = CtiString(e, ns, "ID");
        t.CZ = CtiBase64(e, ns, "CZ");
        t.SK = CtiBase64(e, ns, "SK");
        t.EN = CtiBase64(e, ns, "EN");
        t.DE = CtiBase64(e, ns, "DE");
        t.PL = CtiBase64(e, ns, "PL");
        t.RO = CtiBase64(e, ns, "RO");
        t.RU = CtiBase64(e, ns, "RU");
        return t;
    });
}

ArrayOfTrText ReadArrayOfTrText(const XmlElement& result, const std::string& ns) {
    return CtiPole<TrText>(result, ns, "TrText", [&](const XmlElement& e) {
        TrText t;
        t.I = CtiString(e, ns, "I");
        // Unlike the fields of OldText, a missing or nil T becomes an empty string, so that
        // difference is lost here.
        t.T = CtiBase64(e, ns, "T").value_or(std::string());
        return t;
    });
}

// All the counters are required. A missing one throws through CtiInt, so an incomplete answer is
// not taken for a commit that changed nothing.
CommitResult ReadCommitResult(const XmlElement& result, const std::string& ns) {
    CommitResult r;
    r.New = CtiInt(result, ns, "New");
    r.Changed = CtiInt(result, ns, "Changed");
    r.Activated = CtiInt(result, ns, "Activated");
    r.Deactivated = CtiInt(result, ns, "Deactivated");
    r.InfosChanged = CtiInt(result, ns, "InfosChanged");
    r.AuthorsChanged = CtiInt(result, ns, "AuthorsChanged");
    r.CategoriesChanged = CtiInt(result, ns, "CategoriesChanged");
    return r;
}

// Does not look at nil, so a caller for whom nil is possible must test it first, as CtiBase64 and
// GetLanguageFile do. The error quotes only a short sample of the content, since the field may be
// megabytes long.
std::string ReadBase64(const XmlElement& element) {
    std::optional<std::string> bytes = platform::Service<platform::Base64>().Decode(element.Text);
    if (!bytes) Chybna(Format("pole %s nemá platný obsah base64 (%s).", {element.LocalName, Ukazka(element.Text)}));
    return std::move(*bytes);
}

}  // namespace plg::ws
