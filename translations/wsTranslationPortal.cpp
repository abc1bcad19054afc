/*
 * Speaks SOAP 1.2 to the translation portal: a call is built as a tree of XML elements, written to
 * text, posted, and its answer read back into plain structs. GetwsSoap checks the address and the
 * namespace before it creates a client, and every operation of that client then goes through
 * Volej, which joins SoapRequest, the POST and ReadSoapAnswer. The Read functions take the result
 * element and look up its fields in the namespace the request was made with. A failed connection,
 * an error status, a foreign envelope or a malformed field is raised as Error with a Czech text.
 * Login alone asks Volej to overwrite its parameters and request body after use, because they hold
 * the password.
 */
#include "translations/wsTranslationPortal.h"

#include <algorithm>
#include <charconv>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "platform/plgBase64.h"
#include "platform/plgHttp.h"
#include "platform/plgService.h"

namespace plg::ws {

using platform::XmlElement;

namespace {

constexpr const char* kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// What an error text may quote of the portal's answer.
std::string Ukazka(std::string_view text) {
    // The cut comes before the trimming and counts bytes, so the quote may be shorter than 60.
    std::string s = Trim(std::string(text.substr(0, 60)));
    // Line breaks and tabs become spaces so that the quote keeps the error text on one line.
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    // The length tested is that of the whole text: 60 bytes are quoted without dots, 61 bytes get
    // them.
    if (text.size() > 60) s += "...";
    return s;
}

// Never returns, so a reader can test a pointer, call this for null and use the pointer right
// after without an else branch.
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

// Presence decides, not length: a field without a value adds no element, while one set to an empty
// string still adds its element.
void PridejBase64(XmlElement& parent, const std::string& ns, const char* name, const std::optional<std::string>& bytes) {
    if (!bytes) return;
    parent.Add(Prvek(ns, name, platform::Service<platform::Base64>().Encode(*bytes)));
}

void PridejText(XmlElement& parent, const std::string& ns, const char* name, const std::optional<std::string>& text) {
    if (text) parent.Add(Prvek(ns, name, *text));
}

// Compares the namespace and not the prefix, so the answer may bind any prefix to it. Both
// spellings of a true XML Schema boolean count, "true" and "1".
bool JeNil(const XmlElement& e) {
    for (const auto& a : e.Attributes)
        if (a.NamespaceUri == kXsiNamespace && a.LocalName == "nil") return Trim(a.Value) == "true" || Trim(a.Value) == "1";
    return false;
}

// Reads a mandatory whole number: a missing element, empty text, trailing characters and a value
// outside int all raise an error. Blanks around the number are allowed.
int CtiInt(const XmlElement& parent, const std::string& ns, const char* name) {
    const XmlElement* e = parent.Child(ns, name);
    if (!e) Chybna(Format("v prvku %s chybí pole %s.", {parent.LocalName, name}));
    const std::string text = Trim(e->Text);
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus sign but no plus sign, so a leading plus is skipped here. The
    // test for empty text must come first because *first is read.
    if (!text.empty() && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole text has to be used up: for "12a" from_chars yields 12 but stops at the "a", so
    // end differs from last and the field is refused.
    if (text.empty() || ec != std::errc() || end != last)
        Chybna(Format("pole %s.%s není celé číslo (%s).", {parent.LocalName, name, Ukazka(text)}));
    return value;
}

// A missing element and an empty one both read as an empty string; the text is not trimmed.
std::string CtiString(const XmlElement& parent, const std::string& ns, const char* name) {
    const XmlElement* e = parent.Child(ns, name);
    return e ? e->Text : std::string();
}

// Keeps "no value" apart from "empty value": a missing element or one marked nil gives nullopt,
// anything else must decode or raises an error.
std::optional<std::string> CtiBase64(const XmlElement& parent, const std::string& ns, const char* name) {
    const XmlElement* e = parent.Child(ns, name);
    if (!e || JeNil(*e)) return std::nullopt;
    return ReadBase64(*e);
}

// Collects the matching children in document order. Children with another name or namespace are
// skipped, and an error raised by `read` ends the whole reading, so there is no partial list.
template <class T, class Read>
std::vector<T> CtiPole(const XmlElement& result, const std::string& ns, const char* item, Read read) {
    std::vector<T> out;
    for (const XmlElement& c : result.Children)
        if (c.NamespaceUri == ns && c.LocalName == item) out.push_back(read(c));
    return out;
}

// Best effort: the password's bytes do not stay behind in freed memory.
void Vymaz(std::string& s) {
    // Writing through a volatile pointer keeps the compiler from dropping the zeroing as dead
    // stores. It must come before clear(), which sets the size the loop runs on to zero.
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = '\0';
    s.clear();
}

// Overwrites the text of the element and of everything below it; names and attributes stay as they
// are.
void VymazStrom(XmlElement& e) {
    Vymaz(e.Text);
    for (XmlElement& c : e.Children) VymazStrom(c);
}

bool JeLoopback(const std::string& host) {
    if (SameText(host, "localhost") || host == "[::1]") return true;
    // 127.0.0.0/8, written as four decimal parts.
    int parts = 0, value = -1, first = -1;
    // Runs one step past the end so that the last part is closed by the same branch as those
    // before a dot; the test for the end stands first, so host[i] is not read there.
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            // A value of -1 means no digit since the last dot, which refuses "127..0.1" and a
            // trailing dot.
            if (value < 0 || value > 255) return false;
            if (parts == 0) first = value;
            ++parts;
            value = -1;
        } else if (host[i] >= '0' && host[i] <= '9') {
            value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
            // Checking after each digit also keeps a long run of digits from overflowing value.
            if (value > 255) return false;
        } else {
            return false;
        }
    }
    return parts == 4 && first == 127;
}

// The strings given to Volej and Prvek are the names that travel in the request, so renaming one
// changes the protocol. The client does not log in or off by itself, not even when it is
// destroyed; that order is up to the caller.
class TwsSoapKlient final : public wsSoap {
public:
    TwsSoapKlient(std::string url, std::string ns, const std::string& userAgent)
        : url_(std::move(url)), ns_(std::move(ns)),
          session_(platform::Service<platform::Http>().OpenSession(userAgent)) {}

    void Login(const std::string& LoginName, const std::string& Password, int ApiVer) override {
        std::vector<XmlElement> p;
        p.push_back(Prvek(ns_, "LoginName", LoginName));
        p.push_back(Prvek(ns_, "Password", Password));
        p.push_back(Prvek(ns_, "ApiVer", std::to_string(ApiVer)));
        // The list is moved, so this method keeps no second tree with the password; the last
        // argument has Volej overwrite the one it receives.
        Volej("Login", std::move(p), true);
    }

    void Logoff() override { Volej("Logoff", {}); }

    ArrayOfLanguage GetLanguages() override {
        const auto result = Volej("GetLanguages", {});
        // An answer without the result element counts as an empty list, not as an error.
        return result ? ReadArrayOfLanguage(*result, ns_) : ArrayOfLanguage{};
    }

    std::string GetLanguageFile(int Language, TypeOfFile Typ) override {
        std::vector<XmlElement> p;
        p.push_back(Prvek(ns_, "Language", std::to_string(Language)));
        p.push_back(Prvek(ns_, "Typ", TypeOfFileName(Typ)));
        const auto result = Volej("GetLanguageFile", std::move(p));
        // Unlike the lists, a file has no sensible empty default: a missing or nil result raises
        // an error that names the language.
        if (!result || JeNil(*result)) Chybna(Format("jazyk %d nemá soubor (GetLanguageFileResult chybí).", {Language}));
        return ReadBase64(*result);
    }

    void PutTexts(const ArrayOfText& Texts) override {
        XmlElement pole = Prvek(ns_, "Texts");
        for (const Text& t : Texts) {
            // Add returns the stored child, which is then filled in place. The reference is used
            // only until the next Add to pole, which may move the children.
            XmlElement& e = pole.Add(Prvek(ns_, "Text"));
            e.Add(Prvek(ns_, "ID", t.ID));
            PridejBase64(e, ns_, "CZ", t.CZ);
            PridejBase64(e, ns_, "I", t.I);
            PridejBase64(e, ns_, "EN", t.EN);
            PridejBase64(e, ns_, "DE", t.DE);
            PridejBase64(e, ns_, "SK", t.SK);
            PridejBase64(e, ns_, "PL", t.PL);
            PridejBase64(e, ns_, "RO", t.RO);
            // A and C go as plain text, while the seven fields before them go as base64.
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
        // Both lists are sent in this order, and an empty one still sends its own empty element.
        for (const auto& [name, ids] : {std::pair{"ResolveByDeleting", &ResolveByDeleting},
                                        std::pair{"ResolveByPreserving", &ResolveByPreserving}}) {
            XmlElement pole = Prvek(ns_, name);
            for (const std::string& id : *ids) pole.Add(Prvek(ns_, "string", id));
            p.push_back(std::move(pole));
        }
        const auto result = Volej("Commit", std::move(p));
        // Zeros in place of a missing result would look like a commit that changed nothing, so
        // this raises an error.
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
    // One round trip: returns the result element, or nullopt when the response has none. With
    // `tajne` the parameters and the body are overwritten once they have served.
    std::optional<XmlElement> Volej(const std::string& operation, std::vector<XmlElement> parameters,
                                    bool tajne = false) {
        // SoapRequest takes the parameters by value and overwrites its own copy, so the tree held
        // here needs the separate loop below.
        std::string body = SoapRequest(ns_, operation, parameters);
        if (tajne)
            for (XmlElement& e : parameters) VymazStrom(e);
        platform::HttpResponse response;
        try {
            response = session_->Post(url_, SoapContentType(ns_, operation), body);
        } catch (const std::exception& e) {
            // The body has to be cleared on this path too, since the throw leaves the function
            // before the common clearing below.
            if (tajne) Vymaz(body);
            throw Error(Format("Spojení s překladovým portálem selhalo (%s): %s", {operation, e.what()}));
        }
        // Done before the answer is read, because reading it may throw.
        if (tajne) Vymaz(body);
        if (response.Status == 200) return ReadSoapAnswer(response.Body, ns_, operation);
        // An error status may carry a SOAP fault, which says more than the status.
        try {
            ReadSoapAnswer(response.Body, ns_, operation);
        } catch (const Error& e) {
            // ReadSoapAnswer raises the same type for a fault and for an unreadable answer, so the
            // two are told apart by how the text starts. This prefix must match the fault message
            // there; if they drift apart, faults are reported only as a status.
            if (StartsText("Překladový portál ohlásil", e.what())) throw;
        }
        // Reached for an answer that carries no fault. An HTML page sent with status 502 fails as
        // an envelope, that error is dropped, and the status 502 is reported instead.
        throw Error(Format("Překladový portál odpověděl na %s stavem HTTP %d.", {operation, response.Status}));
    }

    std::string url_;
    std::string ns_;
    std::unique_ptr<platform::HttpSession> session_;
};

}  // namespace

// A new enumerator needs its own case here; without one it falls through to the empty string at
// the end.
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
    // The characters are taken as unsigned so that UTF-8 bytes above 0x7F do not turn negative and
    // count as control characters. A blank at either end is refused as well, since Trim above
    // serves only the test for emptiness.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7F) return Format("Adresa překladového portálu \"%s\" není platná.", {url});
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return Format("Adresa překladového portálu \"%s\" není platná.", {url});
    const std::string schema = url.substr(0, scheme);
    // The authority ends at the first slash, question mark or hash, so an "@" later in the path
    // does not trip the test for a name or password.
    const size_t konec = url.find_first_of("/?#", scheme + 3);
    const std::string autorita = url.substr(scheme + 3, konec == std::string::npos ? std::string::npos : konec - scheme - 3);
    if (autorita.find('@') != std::string::npos)
        return Format("Adresa překladového portálu \"%s\" nesmí obsahovat jméno ani heslo.", {url});
    std::string host = autorita;
    if (!host.empty() && host[0] == '[') {
        // The brackets stay part of the host, because JeLoopback compares with "[::1]";
        // "[::1]:8080" is cut to that form. A colon inside the brackets must not be taken for the
        // start of a port.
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

std::unique_ptr<wsSoap> GetwsSoap(const std::string& url, const std::string& xmlNamespace,
                                  const std::string& userAgent) {
    if (const std::string chyba = plgChybaAdresyPortalu(url); !chyba.empty()) throw Error(chyba);
    // The namespace goes into each request element and into the action. Trim is used only for the
    // test; the client gets the string unchanged.
    if (Trim(xmlNamespace).empty()) throw Error("Jmenný prostor (namespace) překladového portálu není nastaven.");
    return std::make_unique<TwsSoapKlient>(url, xmlNamespace, userAgent);
}

std::string SoapRequest(const std::string& xmlNamespace, const std::string& operation,
                        std::vector<XmlElement> parameters) {
    XmlElement envelope;
    envelope.Prefix = "soap12";
    envelope.NamespaceUri = kSoap12Namespace;
    envelope.LocalName = "Envelope";
    // Each parent gets a single child here, so the references to body and op stay valid until the
    // envelope is written.
    XmlElement& body = envelope.Add(XmlElement{.Prefix = "soap12", .NamespaceUri = kSoap12Namespace, .LocalName = "Body"});
    XmlElement& op = body.Add(Prvek(xmlNamespace, operation));
    op.Children = std::move(parameters);
    std::string text = platform::Service<platform::Xml>().Write(envelope);
    // Overwrites the tree for every operation, since this function does not know which parameters
    // are secret. The returned text still holds them, and clearing it is left to the caller, as
    // Volej does.
    VymazStrom(envelope);
    return text;
}

std::string SoapContentType(const std::string& xmlNamespace, const std::string& operation) {
    // Namespace and name are joined with nothing between them, so any separator must be the last
    // character of the namespace: "urn:p/" and "Login" give the action "urn:p/Login".
    return "application/soap+xml; charset=utf-8; action=\"" + xmlNamespace + operation + "\"";
}

std::optional<XmlElement> ReadSoapAnswer(std::string_view answer, const std::string& xmlNamespace,
                                         const std::string& operation) {
    XmlElement envelope;
    try {
        envelope = platform::Service<platform::Xml>().Parse(answer);
    } catch (const Error& e) {
        throw Error(Format("Odpověď překladového portálu na %s není platné XML: %s", {operation, e.what()}));
    }
    // A SOAP 1.1 envelope has another namespace and is refused here.
    if (envelope.NamespaceUri != kSoap12Namespace || envelope.LocalName != "Envelope")
        Chybna(Format("odpověď na %s není obálka SOAP 1.2.", {operation}));
    const XmlElement* body = envelope.Child(kSoap12Namespace, "Body");
    if (!body) Chybna(Format("odpověď na %s nemá tělo (Body).", {operation}));
    // Looked for before the response element: a body with a fault has no such element, and the
    // portal's own explanation would be lost behind a "missing element" error.
    if (const XmlElement* fault = body->Child(kSoap12Namespace, "Fault")) {
        std::string duvod;
        if (const XmlElement* reason = fault->Child(kSoap12Namespace, "Reason"))
            if (const XmlElement* text = reason->Child(kSoap12Namespace, "Text")) duvod = Trim(text->Text);
        // The code stands in when the reason is missing or blank; if that is empty too, the
        // message says there is no description.
        if (duvod.empty())
            if (const XmlElement* code = fault->Child(kSoap12Namespace, "Code"))
                if (const XmlElement* value = code->Child(kSoap12Namespace, "Value")) duvod = Trim(value->Text);
        // Volej recognises a fault by the beginning of this text, so change both together.
        throw Error(Format("Překladový portál ohlásil při volání %s chybu: %s",
                           {operation, duvod.empty() ? std::string("(bez popisu)") : duvod}));
    }
    const XmlElement* response = body->Child(xmlNamespace, operation + "Response");
    if (!response) Chybna(Format("odpověď na %s neobsahuje prvek %sResponse.", {operation, operation}));
    const XmlElement* result = response->Child(xmlNamespace, operation + "Result");
    // Not an error at this level: callers for whom a result is mandatory raise their own.
    if (!result) return std::nullopt;
    return *result;
}

// The ID is mandatory, while a missing name reads as an empty string.
ArrayOfLanguage ReadArrayOfLanguage(const XmlElement& result, const std::string& ns) {
    return CtiPole<Language>(result, ns, "Language", [&](const XmlElement& e) {
        Language l;
        l.ID = CtiInt(e, ns, "ID");
        l.SysName = CtiString(e, ns, "SysName");
        l.PubName = CtiString(e, ns, "PubName");
        return l;
    });
}

// Each language stays optional, so a text the portal did not send remains distinct from an empty
// one.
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
        // Here a missing or nil translation is merged with an empty one.
        t.T = CtiBase64(e, ns, "T").value_or(std::string());
        return t;
    });
}

// All seven counts must be present; one missing or malformed count fails the whole result.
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

std::string ReadBase64(const XmlElement& element) {
    std::optional<std::string> bytes = platform::Service<platform::Base64>().Decode(element.Text);
    // The error quotes only the start of the content, as a language file may be large.
    if (!bytes) Chybna(Format("pole %s nemá platný obsah base64 (%s).", {element.LocalName, Ukazka(element.Text)}));
    return std::move(*bytes);
}

}  // namespace plg::ws
