#pragma once

// The translation portal's SOAP service (port wsSoap): document/literal,
// SOAP 1.2, UTF-8. The action of an operation is the namespace followed by
// its name; a result comes in the element named operation + "Result".
// Binary fields travel as base64.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// An HTTP SOAP client bound to the service address (no WSDL is read), with
// its own HTTP session (cookies) that ends with it. The address must be
// https://, or http:// to a loopback address; anything else is refused
// before a byte is sent.
std::unique_ptr<wsSoap> GetwsSoap(const std::string& url, const std::string& xmlNamespace,
                                  const std::string& userAgent);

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
                                                   const std::string& operation);

// The results, read from the element operation + "Result" (throw plg::Error
// for a field of the wrong type or a malformed base64 value).
ArrayOfLanguage ReadArrayOfLanguage(const platform::XmlElement& result, const std::string& xmlNamespace);
ArrayOfOldText ReadArrayOfOldText(const platform::XmlElement& result, const std::string& xmlNamespace);
ArrayOfTrText ReadArrayOfTrText(const platform::XmlElement& result, const std::string& xmlNamespace);
CommitResult ReadCommitResult(const platform::XmlElement& result, const std::string& xmlNamespace);
std::string ReadBase64(const platform::XmlElement& element);

}  // namespace plg::ws
