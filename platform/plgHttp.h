#pragma once

// HTTP POST as the system's HTTP client does it. A session is one user's
// conversation with one server: it keeps the cookies the server sets (a
// login lives in them) until it ends. No redirect is followed and the
// server's certificate is always checked.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/plgError.h"

namespace plg::platform {

struct HttpResponse {
    int Status = 0;
    std::string ContentType;
    std::string Body;
};

// The bounds of one request. Nothing past MaxBytes of the answer is read.
struct HttpLimits {
    size_t MaxBytes = 1024 * 1024;
    std::chrono::steady_clock::time_point Deadline = std::chrono::steady_clock::time_point::max();
    // Asked while the request runs, on the thread that runs it, at least ten
    // times a second while the server is silent (the Win32 client: after each
    // piece of the answer), with the bytes of the answer so far; false stops it.
    std::function<bool(size_t received)> Continue;
};

// A request stopped by its bounds or by its caller before the answer was complete.
class HttpStopped : public Error {
public:
    enum class Why { TooLarge, TimedOut, Cancelled };
    HttpStopped(Why why, const std::string& text) : Error(text), Reason(why) {}
    Why Reason;
};

class HttpSession {
public:
    virtual ~HttpSession() = default;
    // Throws HttpStopped as the limits say, plg::Error when no answer
    // arrives (name, connection, TLS, certificate). The text never holds the
    // request's body. An HTTP error status is an answer. The body is sent
    // from the caller's memory as it is, without a copy of ours.
    virtual HttpResponse Post(const std::string& url, const std::string& contentType, std::string_view body,
                              const HttpLimits& limits) = 0;
};

class Http {
public:
    static constexpr const char* kServiceName = "HTTP";
    virtual ~Http() = default;
    virtual std::unique_ptr<HttpSession> OpenSession(const std::string& userAgent) = 0;
};

}  // namespace plg::platform
