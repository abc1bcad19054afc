#pragma once

// XML documents as the system's XML library reads and writes them, as a
// small tree: elements with their namespace, attributes and text.

#include <string>
#include <string_view>
#include <vector>

namespace plg::platform {

struct XmlAttribute {
    std::string NamespaceUri;
    std::string LocalName;
    std::string Value;
};

struct XmlElement {
    // Only for writing: the prefix the element is written with ("" = default namespace).
    std::string Prefix;
    std::string NamespaceUri;
    std::string LocalName;
    std::vector<XmlAttribute> Attributes;
    // The element's own character data (text and CDATA of its direct children, joined).
    std::string Text;
    std::vector<XmlElement> Children;

    // The first child of that name, or null.
    const XmlElement* Child(std::string_view namespaceUri, std::string_view localName) const {
        for (const XmlElement& c : Children)
            if (c.LocalName == localName && c.NamespaceUri == namespaceUri) return &c;
        return nullptr;
    }
    XmlElement& Add(XmlElement child) {
        Children.push_back(std::move(child));
        return Children.back();
    }
};

class Xml {
public:
    static constexpr const char* kServiceName = "XML";
    // Elements nested deeper than this are refused when reading.
    static constexpr int kMaxDepth = 256;

    virtual ~Xml() = default;
    // Throws plg::Error for a document that is not well-formed, is nested
    // deeper than kMaxDepth or carries a document type declaration (no
    // entity of the sender's is ever expanded).
    virtual XmlElement Parse(std::string_view document) = 0;
    // UTF-8 with an XML declaration; each namespace is declared on the
    // element that first uses it.
    virtual std::string Write(const XmlElement& root) = 0;
};

}  // namespace plg::platform
