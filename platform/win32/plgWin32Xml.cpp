#include "platform/win32/plgWindows.h"

#include <wincrypt.h>
#include <xmllite.h>

#include <optional>
#include <string>
#include <vector>

#include "base/plgError.h"
#include "base/plgText.h"
#include "platform/win32/plgWin32ComPtr.h"
#include "platform/win32/plgWin32Net.h"
#include "platform/win32/plgWin32Text.h"

namespace plg::platform {

namespace {

using com::ComPtr;
using win32::Wide;

// Not in MinGW's import libraries: taken from the system's xmllite.dll.
constexpr IID kIID_IXmlReader = {0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};
constexpr IID kIID_IXmlWriter = {0x7279fc88, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};
constexpr const wchar_t* kXmlnsNamespace = L"http://www.w3.org/2000/xmlns/";

std::string Utf8(const wchar_t* text, UINT length) { return win32::Utf8(std::wstring_view(text, length)); }

using CreateFn = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
using CreateOutputFn = HRESULT(WINAPI*)(IUnknown*, IMalloc*, LPCWSTR, IUnknown**);

struct XmlLite {
    HMODULE module = nullptr;
    CreateFn createReader = nullptr;
    CreateFn createWriter = nullptr;
    CreateOutputFn createOutput = nullptr;
    XmlLite() {
        // From the system folder only, never from the current one.
        module = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module) module = LoadLibraryW(L"xmllite.dll");
        if (!module) return;
        createReader = reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")));
        createWriter = reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlWriter")));
        createOutput = reinterpret_cast<CreateOutputFn>(
            reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlWriterOutputWithEncodingName")));
    }
};

// The library is loaded at the first use and stays loaded. The check runs at every call, so if a
// function is absent each Parse or Write throws instead of calling a null pointer.
XmlLite& Library() {
    static XmlLite library;
    if (!library.createReader || !library.createWriter || !library.createOutput)
        throw Error("XML: knihovna systému xmllite.dll není k dispozici");
    return library;
}

[[noreturn]] void Fail(const char* what, HRESULT hr, UINT line = 0) {
    char code[16];
    wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
    std::string text = std::string("XML: ") + what + " (" + code;
    if (line) text += ", řádek " + std::to_string(line);
    throw Error(text + ")");
}

void Check(HRESULT hr, const char* what) {
    if (FAILED(hr)) Fail(what, hr);
}

std::string Value(IXmlReader* reader) {
    const wchar_t* value = nullptr;
    UINT length = 0;
    Check(reader->GetValue(&value, &length), "hodnotu nelze přečíst");
    // The reader owns the characters and may reuse them once it moves on, so they are copied at
    // once.
    return Utf8(value, length);
}

// Writes the element and, by recursion, its subtree. Attributes have to come right after the start
// tag, before text or children. Text goes out in one piece ahead of the children, so "a<b/>c" as
// parsed is written as "ac<b/>".
void WriteElement(IXmlWriter* w, const XmlElement& e) {
    const std::wstring prefix = Wide(e.Prefix), name = Wide(e.LocalName), ns = Wide(e.NamespaceUri);
    Check(w->WriteStartElement(prefix.empty() ? nullptr : prefix.c_str(), name.c_str(), ns.c_str()),
          "prvek nelze zapsat");
    for (const XmlAttribute& a : e.Attributes)
        Check(w->WriteAttributeString(nullptr, Wide(a.LocalName).c_str(), nullptr, Wide(a.Value).c_str()),
              "atribut nelze zapsat");
    if (!e.Text.empty()) Check(w->WriteString(Wide(e.Text).c_str()), "text nelze zapsat");
    for (const XmlElement& c : e.Children) WriteElement(w, c);
    Check(w->WriteEndElement(), "prvek nelze uzavřít");
}

}  // namespace

XmlElement Win32Xml::Parse(std::string_view document) {
    XmlLite& lib = Library();
    ComPtr<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), "paměť pro dokument");
    Check(stream->Write(document.data(), static_cast<ULONG>(document.size()), nullptr), "paměť pro dokument");
    Check(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), "paměť pro dokument");

    ComPtr<IXmlReader> reader;
    Check(lib.createReader(kIID_IXmlReader, reinterpret_cast<void**>(reader.Put()), nullptr), "čtení nelze spustit");
    Check(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit), "nastavení čtení");
    Check(reader->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxDepth), "nastavení čtení");
    Check(reader->SetInput(stream.Get()), "vstup čtení");

    std::vector<XmlElement> open;
    std::optional<XmlElement> root;
    auto attach = [&](XmlElement e) {
        if (!open.empty())
            open.back().Children.push_back(std::move(e));
        else if (!root)
            root = std::move(e);
        else
            throw Error("XML: dokument má více kořenových prvků");
    };
    XmlNodeType type;
    HRESULT hr;
    while ((hr = reader->Read(&type)) == S_OK) {
        switch (type) {
            case XmlNodeType_Element: {
                XmlElement e;
                const wchar_t* text = nullptr;
                UINT length = 0;
                Check(reader->GetLocalName(&text, &length), "jméno prvku");
                e.LocalName = Utf8(text, length);
                Check(reader->GetNamespaceUri(&text, &length), "jmenný prostor prvku");
                e.NamespaceUri = Utf8(text, length);
                const bool empty = reader->IsEmptyElement() != FALSE;
                for (HRESULT a = reader->MoveToFirstAttribute(); a == S_OK; a = reader->MoveToNextAttribute()) {
                    Check(reader->GetNamespaceUri(&text, &length), "jmenný prostor atributu");
                    if (std::wstring_view(text, length) == kXmlnsNamespace) continue;
                    XmlAttribute attribute;
                    attribute.NamespaceUri = Utf8(text, length);
                    Check(reader->GetLocalName(&text, &length), "jméno atributu");
                    attribute.LocalName = Utf8(text, length);
                    attribute.Value = Value(reader.Get());
                    e.Attributes.push_back(std::move(attribute));
                }
                reader->MoveToElement();
                if (open.size() >= static_cast<size_t>(kMaxDepth)) throw Error("XML: prvky jsou vnořeny příliš hluboko");
                if (empty)
                    attach(std::move(e));
                else
                    open.push_back(std::move(e));
                break;
            }
            case XmlNodeType_EndElement: {
                if (open.empty()) throw Error("XML: koncová značka bez počáteční");
                XmlElement e = std::move(open.back());
                open.pop_back();
                attach(std::move(e));
                break;
            }
            case XmlNodeType_Text:
            case XmlNodeType_CDATA:
            case XmlNodeType_Whitespace:
                if (!open.empty()) open.back().Text += Value(reader.Get());
                break;
            case XmlNodeType_DocumentType: throw Error("XML: deklarace typu dokumentu není dovolena");
            default: break;
        }
    }
    if (FAILED(hr)) {
        UINT line = 0;
        reader->GetLineNumber(&line);
        Fail("dokument není správně utvořen", hr, line);
    }
    if (!open.empty()) throw Error("XML: dokument končí uprostřed prvku");
    if (!root) throw Error("XML: dokument nemá kořenový prvek");
    return std::move(*root);
}

std::string Win32Xml::Write(const XmlElement& root) {
    XmlLite& lib = Library();
    ComPtr<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), "paměť pro dokument");
    ComPtr<IUnknown> output;
    Check(lib.createOutput(stream.Get(), nullptr, L"utf-8", output.Put()), "výstup zápisu");
    ComPtr<IXmlWriter> writer;
    Check(lib.createWriter(kIID_IXmlWriter, reinterpret_cast<void**>(writer.Put()), nullptr), "zápis nelze spustit");
    Check(writer->SetOutput(output.Get()), "výstup zápisu");
    Check(writer->WriteStartDocument(XmlStandalone_Omit), "deklarace dokumentu");
    WriteElement(writer.Get(), root);
    Check(writer->WriteEndDocument(), "konec dokumentu");
    Check(writer->Flush(), "zápis dokumentu");

    ULARGE_INTEGER size{};
    Check(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &size), "délka dokumentu");
    HGLOBAL memory = nullptr;
    Check(GetHGlobalFromStream(stream.Get(), &memory), "paměť dokumentu");
    const char* bytes = static_cast<const char*>(GlobalLock(memory));
    if (!bytes) throw Error("XML: paměť dokumentu nelze přečíst");
    std::string text(bytes, static_cast<size_t>(size.QuadPart));
    GlobalUnlock(memory);
    // The HTTP body starts with the declaration itself, without a byte order mark.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
}

std::string Win32Base64::Encode(std::string_view bytes) {
    if (bytes.empty()) return {};
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD n = 0;
    // With no buffer the size includes the terminating null; the second call reports the length
    // without it. For the bytes "abc" n is first 5, then 4, and the text is "YWJj".
    if (!CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, nullptr, &n))
        throw Error("Base64: data nelze zakódovat");
    std::string text(n, '\0');
    if (!CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, text.data(), &n))
        throw Error("Base64: data nelze zakódovat");
    text.resize(n);
    while (!text.empty() && (text.back() == '\0' || text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}

std::optional<std::string> Win32Base64::Decode(std::string_view text) {
    const std::optional<size_t> size = Base64DecodedSize(text);
    if (!size) return std::nullopt;
    if (*size == 0) return std::string();
    // CryptoAPI gets the groups alone: what it does with blanks differs between systems.
    std::string groups;
    groups.reserve(text.size());
    for (char c : text)
        if (!IsBase64Blank(c)) groups += c;
    DWORD n = static_cast<DWORD>(*size);
    std::string bytes(*size, '\0');
    if (!CryptStringToBinaryA(groups.data(), static_cast<DWORD>(groups.size()), CRYPT_STRING_BASE64,
                              reinterpret_cast<BYTE*>(bytes.data()), &n, nullptr, nullptr))
        return std::nullopt;
    if (n != *size) return std::nullopt;
    return bytes;
}

}  // namespace plg::platform
