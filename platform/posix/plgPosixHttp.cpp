/*
 * Sends HTTP POSTs through libcurl. Each session owns one easy handle whose fixed options are set
 * in the constructor, while Post sets the address, headers and body for a single request. Reusing
 * the handle is what carries cookies from one request to the next, so one session must not run two
 * Posts at once.
 */
#include <curl/curl.h>

#include <climits>

#include "base/plgError.h"
#include "platform/posix/plgPosixNet.h"

namespace plg::platform {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// The static is built on the first session, once even with several threads, and cleaned up at
// process exit.
void InitCurl() { static CurlGlobal global; }

size_t AppendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    // Returning any other count would make libcurl abort the transfer as a write error.
    return size * count;
}

class CurlSession : public HttpSession {
public:
    explicit CurlSession(const std::string& userAgent) {
        InitCurl();
        curl_ = curl_easy_init();
        if (!curl_) throw Error("HTTP: knihovnu libcurl se nepodařilo spustit");
        curl_easy_setopt(curl_, CURLOPT_USERAGENT, userAgent.c_str());
        // The cookies of this session only, in memory.
        curl_easy_setopt(curl_, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for its time-outs, which matters in a multithreaded
        // process.
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 30L);
        // A stalled answer ends after a minute; a long download that moves does not.
        curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(curl_, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        // libcurl keeps this address and writes to it later, one reason the session cannot be
        // copied.
        curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &AppendBody);
    }
    ~CurlSession() override { curl_easy_cleanup(curl_); }
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    HttpResponse Post(const std::string& url, const std::string& contentType, const std::string& body) override {
        HttpResponse response;
        struct curl_slist* headers = nullptr;
        headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
        // An empty Expect header stops libcurl from asking for "100 Continue" and waiting before
        // it sends a larger body.
        headers = curl_slist_append(headers, "Expect:");
        struct HeaderList {
            curl_slist* list;
            ~HeaderList() { curl_slist_free_all(list); }
        } owner{headers};
        // libcurl may fail without writing a message, so an old text must not remain; the error
        // below then falls back to the general text for the code.
        error_[0] = '\0';
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl_, CURLOPT_POST, 1L);
        // libcurl does not copy the body, so it must live until the transfer ends. The explicit
        // size lets it contain zero bytes.
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &response.Body);
        const CURLcode code = curl_easy_perform(curl_);
        // The handle outlives this call, but the body and header list do not, so their pointers
        // are removed before either can be freed.
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
        if (code != CURLE_OK)
            throw Error("HTTP: " + std::string(error_[0] ? error_ : curl_easy_strerror(code)) + " (" + url + ")");
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        response.Status = static_cast<int>(status);
        char* type = nullptr;
        curl_easy_getinfo(curl_, CURLINFO_CONTENT_TYPE, &type);
        // The pointer is null when the answer had no Content-Type, and its text belongs to the
        // handle, so it is copied.
        if (type) response.ContentType = type;
        return response;
    }

private:
    CURL* curl_ = nullptr;
    char error_[CURL_ERROR_SIZE] = {};
};

}  // namespace

std::unique_ptr<HttpSession> PosixHttp::OpenSession(const std::string& userAgent) {
    return std::make_unique<CurlSession>(userAgent);
}

}  // namespace plg::platform
