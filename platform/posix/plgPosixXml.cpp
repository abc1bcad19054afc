/*
 * Reads XML text into a tree of XmlElement and writes such a tree back with libxml2, and codes
 * base64 with OpenSSL. Parse lets libxml2 build its own document, refuses one with a document
 * type, and has Convert copy the rest, so the result holds nothing of the library's. Write walks
 * the tree through WriteElement, which carries a stack of prefix maps to decide where a namespace
 * is declared. Decode has Base64DecodedSize check the text first and then works in chunks, as
 * Encode does.
 */
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>
#include <openssl/evp.h>

#include <climits>
#include <map>
#include <vector>

#include "base/plgError.h"
#include "base/plgText.h"
#include "platform/posix/plgPosixNet.h"

namespace plg::platform {

namespace {

const char* Chars(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

struct Document {
    xmlDocPtr doc = nullptr;
    ~Document() { xmlFreeDoc(doc); }
};

struct ParserContext {
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    ~ParserContext() { xmlFreeParserCtxt(ctxt); }
};

// The root comes in at depth 1, so 256 levels pass and the 257th throws, which also bounds this
// recursion. Prefix stays empty, and namespace declarations do not show up among the attributes.
XmlElement Convert(xmlNodePtr node, int depth) {
    if (depth > Xml::kMaxDepth) throw Error("XML: prvky jsou vnořeny příliš hluboko");
    XmlElement e;
    e.LocalName = Chars(node->name);
    if (node->ns && node->ns->href) e.NamespaceUri = Chars(node->ns->href);
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
        XmlAttribute attribute;
        attribute.LocalName = Chars(a->name);
        if (a->ns && a->ns->href) attribute.NamespaceUri = Chars(a->ns->href);
        for (xmlNodePtr t = a->children; t; t = t->next)
            if (t->type == XML_TEXT_NODE && t->content) attribute.Value += Chars(t->content);
        e.Attributes.push_back(std::move(attribute));
    }
    // Text "a", a child element and text "c" give the Text "ac"; the child's place between them is
    // lost. Comments and processing instructions are passed over.
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            e.Children.push_back(Convert(c, depth + 1));
        else if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
            e.Text += Chars(c->content);
        else if (c->type == XML_ENTITY_REF_NODE)
            throw Error("XML: odkaz na entitu není dovolen");
    }
    return e;
}

struct Writer {
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlTextWriterPtr writer = nullptr;
    Writer() {
        if (buffer) writer = xmlNewTextWriterMemory(buffer, 0);
    }
    // The writer goes first, as freeing it can still flush into the buffer.
    ~Writer() {
        if (writer) xmlFreeTextWriter(writer);
        if (buffer) xmlBufferFree(buffer);
    }
};

void Check(int result) {
    if (result < 0) throw Error("XML: dokument se nepodařilo zapsat");
}

// Prefix -> namespace in scope, one map per open element.
void WriteElement(xmlTextWriterPtr w, const XmlElement& e, std::vector<std::map<std::string, std::string>>& scopes) {
    // A copy of the parent's map, so a prefix bound here is not seen by siblings.
    std::map<std::string, std::string> scope = scopes.back();
    const auto known = scope.find(e.Prefix);
    // With p bound to urn:a above, an element p in urn:a declares nothing and one in urn:b
    // declares p again. An unknown prefix is declared unless prefix and namespace are both empty,
    // which is the state before any declaration.
    const bool declare = known == scope.end() ? !(e.Prefix.empty() && e.NamespaceUri.empty())
                                              : known->second != e.NamespaceUri;
    scope[e.Prefix] = e.NamespaceUri;
    scopes.push_back(scope);
    Check(xmlTextWriterStartElementNS(w, e.Prefix.empty() ? nullptr : X(e.Prefix), X(e.LocalName),
                                      declare ? X(e.NamespaceUri) : nullptr));
    // Attributes come before any content, because the first text or child closes the start tag.
    for (const XmlAttribute& a : e.Attributes) Check(xmlTextWriterWriteAttribute(w, X(a.LocalName), X(a.Value)));
    if (!e.Text.empty()) Check(xmlTextWriterWriteString(w, X(e.Text)));
    for (const XmlElement& c : e.Children) WriteElement(w, c, scopes);
    Check(xmlTextWriterEndElement(w));
    scopes.pop_back();
}

}  // namespace

XmlElement PosixXml::Parse(std::string_view document) {
    if (document.size() > static_cast<size_t>(INT_MAX)) throw Error("XML: dokument je příliš velký");
    ParserContext parser;
    if (!parser.ctxt) throw Error("XML: knihovnu libxml2 se nepodařilo spustit");
    // No network, no external subset, no entity substitution; errors come back here, not on stderr.
    Document d;
    d.doc = xmlCtxtReadMemory(parser.ctxt, document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!d.doc) {
        const xmlError* error = xmlCtxtGetLastError(parser.ctxt);
        std::string text = error && error->message ? Trim(error->message) : "neznámá chyba";
        if (error) text += " (řádek " + std::to_string(error->line) + ")";
        throw Error("XML: " + text);
    }
    // Even a document type declaration without content creates an internal subset, so testing the
    // pointers catches it.
    if (d.doc->intSubset || d.doc->extSubset) throw Error("XML: deklarace typu dokumentu není dovolena");
    xmlNodePtr root = xmlDocGetRootElement(d.doc);
    if (!root) throw Error("XML: dokument nemá kořenový prvek");
    return Convert(root, 1);
}

std::string PosixXml::Write(const XmlElement& root) {
    Writer w;
    if (!w.writer) throw Error("XML: knihovnu libxml2 se nepodařilo spustit");
    Check(xmlTextWriterStartDocument(w.writer, "1.0", "UTF-8", nullptr));
    std::vector<std::map<std::string, std::string>> scopes(1);
    WriteElement(w.writer, root, scopes);
    Check(xmlTextWriterEndDocument(w.writer));
    // Moves what the writer still holds into the buffer, which is read next.
    Check(xmlTextWriterFlush(w.writer));
    return std::string(Chars(xmlBufferContent(w.buffer)), static_cast<size_t>(xmlBufferLength(w.buffer)));
}

std::string PosixBase64::Encode(std::string_view bytes) {
    std::string out;
    // 3 bytes become 4 characters; EVP writes a terminating zero as well.
    constexpr size_t kChunk = 3 * 65536;
    // Room for 196608 bytes as 262144 characters and the zero. A full chunk is a multiple of three
    // and needs no padding, so "=" can appear only at the end of the whole text.
    std::string part(kChunk / 3 * 4 + 1, '\0');
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        const size_t n = std::min(kChunk, bytes.size() - at);
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(part.data()),
                                            reinterpret_cast<const unsigned char*>(bytes.data() + at),
                                            static_cast<int>(n));
        out.append(part.data(), static_cast<size_t>(written));
    }
    return out;
}

std::optional<std::string> PosixBase64::Decode(std::string_view text) {
    const std::optional<size_t> size = Base64DecodedSize(text);
    if (!size) return std::nullopt;
    std::string out;
    out.reserve(*size + 2);
    // The groups go to OpenSSL without the blanks, a chunk at a time (a multiple of four).
    constexpr size_t kChunk = 64 * 1024;
    std::string groups;
    groups.reserve(kChunk);
    std::string part(kChunk / 4 * 3, '\0');
    // True also when nothing is left, as after a text that filled its last chunk exactly.
    auto decode = [&] {
        if (groups.empty()) return true;
        const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(part.data()),
                                      reinterpret_cast<const unsigned char*>(groups.data()),
                                      static_cast<int>(groups.size()));
        if (n < 0) return false;
        out.append(part.data(), static_cast<size_t>(n));
        groups.clear();
        return true;
    };
    for (char c : text) {
        if (IsBase64Blank(c)) continue;
        groups += c;
        // A full chunk holds whole groups, so no group is split between two calls.
        if (groups.size() == kChunk && !decode()) return std::nullopt;
    }
    if (!decode()) return std::nullopt;
    // EVP_DecodeBlock gives three bytes for every group, the padded last one too.
    if (out.size() < *size || out.size() - *size > 2) return std::nullopt;
    // For "TQ==" the size is 4 / 4 * 3 - 2 = 1 while OpenSSL yields 3 bytes; the 2 that stand for
    // the padding are cut off.
    out.resize(*size);
    return out;
}

}  // namespace plg::platform
