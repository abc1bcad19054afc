#pragma once

// HTTP, XML and base64 for the Linux build, with Debian's libcurl, libxml2
// and OpenSSL.

#include "platform/plgBase64.h"
#include "platform/plgHttp.h"
#include "platform/plgXml.h"

namespace plg::platform {

class PosixHttp : public Http {
public:
    std::unique_ptr<HttpSession> OpenSession(const std::string& userAgent) override;
};

class PosixXml : public Xml {
public:
    XmlElement Parse(std::string_view document) override;
    std::string Write(const XmlElement& root) override;
};

class PosixBase64 : public Base64 {
public:
    std::string Encode(std::string_view bytes) override;
    std::optional<std::string> Decode(std::string_view text) override;
};

}  // namespace plg::platform
