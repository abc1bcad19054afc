#pragma once

// HTTP POST as the system's HTTP client does it. A session is one user's
// conversation with one server: it keeps the cookies the server sets (a
// login lives in them) until it ends. No redirect is followed and the
// server's certificate is always checked.

#include <memory>
#include <string>

namespace plg::platform {

struct HttpResponse {
    int Status = 0;
    std::string ContentType;
    std::string Body;
};

class HttpSession {
public:
    virtual ~HttpSession() = default;
    // Throws plg::Error when no answer arrives (name, connection, TLS,
    // certificate, time-out). The text never holds the request's body.
    // An HTTP error status is an answer.
    virtual HttpResponse Post(const std::string& url, const std::string& contentType, const std::string& body) = 0;
};

class Http {
public:
    static constexpr const char* kServiceName = "HTTP";
    virtual ~Http() = default;
    virtual std::unique_ptr<HttpSession> OpenSession(const std::string& userAgent) = 0;
};

}  // namespace plg::platform
