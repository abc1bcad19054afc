#pragma once

// The translation portal's SOAP service (port wsSoap): document/literal,
// SOAP 1.2, UTF-8. The action of an operation is the namespace followed by
// its name; a result comes in the element named operation + "Result".
// Binary fields travel as base64.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/plgError.h"
#include "platform/plgXml.h"

namespace plg::ws {

// Binary fields hold bytes (the texts' UTF-8); a field left empty is not sent.
struct Text {
    std::string ID;
    std::optional<std::string> CZ, I, EN, DE, SK, PL, RO;
    std::optional<std::string> A, C;
};

struct Language {
    int ID = 0;
    std::string SysName;
    std::string PubName;
};

struct TrText {
    std::string I;
    std::string T;
};

struct OldText {
    std::string ID;
    std::optional<std::string> CZ, SK, EN, DE, PL, RO, RU;
};

struct CommitResult {
    int New = 0;
    int Changed = 0;
    int Activated = 0;
    int Deactivated = 0;
    int InfosChanged = 0;
    int AuthorsChanged = 0;
    int CategoriesChanged = 0;
};

enum class TypeOfFile {
    HeliosOrangeLangDll,
    HeliosOrangeLangDllSource,
    HeliosOrangePluginLangDll,
    HeliosOrangePluginLangDllSource,
    VisualStudioResx,
    HeliosGreenLangXml,
    GenericDelphiSource,
    GenericCSharpSource,
};
// The enumeration is sent by name.
const char* TypeOfFileName(TypeOfFile typ);

using ArrayOfText = std::vector<Text>;
using ArrayOfLanguage = std::vector<Language>;
using ArrayOfTrText = std::vector<TrText>;
using ArrayOfOldText = std::vector<OldText>;
using ArrayOfString = std::vector<std::string>;

class wsSoap {
public:
    virtual ~wsSoap() = default;
    virtual void Login(const std::string& LoginName, const std::string& Password, int ApiVer) = 0;
    virtual void Logoff() = 0;
    virtual ArrayOfLanguage GetLanguages() = 0;
    virtual std::string GetLanguageFile(int Language, TypeOfFile Typ) = 0;
    virtual void PutTexts(const ArrayOfText& Texts) = 0;
    virtual ArrayOfOldText CheckTexts() = 0;
    virtual CommitResult Commit(const ArrayOfString& ResolveByDeleting, const ArrayOfString& ResolveByPreserving) = 0;
    virtual ArrayOfTrText GetTexts(int Language) = 0;
};

// How much of an answer is read and how long a call may take. The host is
// a 32-bit process: an answer, its tree and its decoded bytes must fit in it
// beside everything else, whatever the portal sends.
struct TplgMezeXml {
    int MaxPrvku = 10000;
    int MaxAtributu = 32;  // of one element, namespace declarations included
    int MaxHloubka = 32;
};
struct TplgMezePortalu {
    size_t MaxOdpovedi = 1024 * 1024;           // every call but these two:
    size_t MaxSeznamuTextu = 8 * 1024 * 1024;   // CheckTexts, GetTexts
    size_t MaxSouboru = 16 * 1024 * 1024;       // GetLanguageFile (its base64 text)
    TplgMezeXml Xml;
    int MaxPrvkuSeznamuTextu = 100000;
    std::chrono::milliseconds Lhuta{60000};           // one call, whole
    std::chrono::milliseconds LhutaSouboru{180000};   // GetLanguageFile
    std::chrono::milliseconds LhutaOdhlaseni{1000};   // the log-off after a call was stopped
};

// A call the caller stopped (Storno), as opposed to one that failed.
class TplgPrenosZrusen : public Error {
public:
    using Error::Error;
};

// Asked while a call runs (on the thread that runs it) with the operation
// and the bytes of its answer so far; false stops the call.
using TplgPrubehVolani = std::function<bool(const std::string& operation, size_t bytes)>;

// An HTTP SOAP client bound to the service address (no WSDL is read), with
// its own HTTP session (cookies) that ends with it. The address must be
// https://, or http:// to a loopback address, and the namespace an absolute
// URI; anything else is refused before a byte is sent.
std::unique_ptr<wsSoap> GetwsSoap(const std::string& url, const std::string& xmlNamespace,
                                  const std::string& userAgent, const TplgMezePortalu& meze = {},
                                  TplgPrubehVolani prubeh = {});

// Why the namespace cannot go into a request ("" when it can).
std::string plgChybaNamespacePortalu(const std::string& xmlNamespace);

// A text of the portal's as it may be shown: without control characters
// (line breaks, bidirectional overrides, the host's bold toggle), and not at
// all when it holds the password.
std::string TextPortalu(std::string_view text, std::string_view heslo = {});

// Whether the text is UTF-8 of characters an XML document may carry.
bool JeTextProXml(std::string_view text);

// The element count, attributes and nesting of a document, read from its
// characters before any parser builds it (throws plg::Error past a bound).
void plgZkontrolujMezeXml(std::string_view document, const TplgMezeXml& meze, const std::string& operation);

// Why the address may not carry the password ("" when it may).
std::string plgChybaAdresyPortalu(const std::string& url);

// ---- the envelope, written and read (exposed for the tests and the fuzz target) ----

inline constexpr const char* kSoap12Namespace = "http://www.w3.org/2003/05/soap-envelope";

// The request's envelope with the operation's element (in the portal's
// namespace) holding the parameters in order.
std::string SoapRequest(const std::string& xmlNamespace, const std::string& operation,
                        std::vector<platform::XmlElement> parameters);
// The Content-Type of a request: SOAP 1.2 carries the action in it.
std::string SoapContentType(const std::string& xmlNamespace, const std::string& operation);

// Reads an answer to the operation: a fault or anything but the operation's
// response element throws plg::Error with a clear text. Answers the
// element operation + "Result" (null when the response holds none).
std::optional<platform::XmlElement> ReadSoapAnswer(std::string_view answer, const std::string& xmlNamespace,
                                                   const std::string& operation, const TplgMezeXml& meze = {},
                                                   std::string_view heslo = {});

// The results, read from the element operation + "Result" (throw plg::Error
// for a field of the wrong type or a malformed base64 value).
ArrayOfLanguage ReadArrayOfLanguage(const platform::XmlElement& result, const std::string& xmlNamespace);
ArrayOfOldText ReadArrayOfOldText(const platform::XmlElement& result, const std::string& xmlNamespace);
ArrayOfTrText ReadArrayOfTrText(const platform::XmlElement& result, const std::string& xmlNamespace);
CommitResult ReadCommitResult(const platform::XmlElement& result, const std::string& xmlNamespace);
std::string ReadBase64(const platform::XmlElement& element);

}  // namespace plg::ws
