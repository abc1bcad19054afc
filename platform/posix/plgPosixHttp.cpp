/*
 * Sends POST requests through libcurl and gives back the complete answer. A session owns one easy
 * handle, which holds the options and cookies, and one multi handle, which runs it; Post reuses
 * both, so two calls on one session must not overlap. Post attaches the easy handle and steps the
 * transfer on the caller's thread, checking the limits between steps, while AppendBody gathers the
 * answer through a Receiver. The allocation functions are installed for the process before the
 * first handle is made.
 */
#include <curl/curl.h>
#include <malloc.h>
#include <string.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "base/plgError.h"
#include "platform/posix/plgPosixNet.h"

namespace plg::platform {

namespace {

// libcurl copies a small request's body (a password among it) into buffers
// of its own: whatever it frees is wiped first.
void WipeAndFree(void* p) {
    if (!p) return;
    // The usable size may exceed what was asked for, so the slack is cleared too. A plain memset
    // before free could be dropped by the optimizer; explicit_bzero is not.
    explicit_bzero(p, malloc_usable_size(p));
    free(p);
}
void* CurlMalloc(size_t n) { return malloc(n); }
void* CurlCalloc(size_t count, size_t n) { return calloc(count, n); }
// Never calls realloc, which may move the block and release the old one with its contents. A new
// block is filled and the old one wiped instead.
void* CurlRealloc(void* p, size_t n) {
    if (!p) return malloc(n);
    if (n == 0) {
        WipeAndFree(p);
        return nullptr;
    }
    void* moved = malloc(n);
    if (!moved) return nullptr;
    // Growing from 24 usable bytes to 100 copies 24; shrinking to 10 copies 10, so neither block
    // is overrun.
    memcpy(moved, p, std::min(n, malloc_usable_size(p)));
    WipeAndFree(p);
    return moved;
}
char* CurlStrdup(const char* s) {
    const size_t n = strlen(s) + 1;
    auto* copy = static_cast<char*>(malloc(n));
    if (copy) memcpy(copy, s, n);
    return copy;
}

struct CurlGlobal {
    CurlGlobal() {
        curl_global_init_mem(CURL_GLOBAL_DEFAULT, &CurlMalloc, &WipeAndFree, &CurlRealloc, &CurlStrdup, &CurlCalloc);
    }
    ~CurlGlobal() { curl_global_cleanup(); }
};

void InitCurl() { static CurlGlobal global; }

// Where one answer goes, and why its reading stopped early.
struct Receiver {
    std::string* body = nullptr;
    size_t max = 0;
    bool tooLarge = false;
};

size_t AppendBody(char* data, size_t size, size_t count, void* target) {
    auto* r = static_cast<Receiver*>(target);
    const size_t n = size * count;
    // An answer of exactly max bytes passes: with max 10 and 8 held, a piece of 2 is taken and one
    // of 3 refused whole.
    if (r->body->size() + n > r->max) {
        r->tooLarge = true;
        return 0;  // curl ends the transfer
    }
    r->body->append(data, n);
    return n;
}

class CurlSession : public HttpSession {
public:
    explicit CurlSession(const std::string& userAgent) {
        InitCurl();
        curl_ = curl_easy_init();
        multi_ = curl_multi_init();
        if (!curl_ || !multi_) throw Error("HTTP: knihovnu libcurl se nepodařilo spustit");
        curl_easy_setopt(curl_, CURLOPT_USERAGENT, userAgent.c_str());
        // The cookies of this session only, in memory.
        curl_easy_setopt(curl_, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(curl_, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        // The handle keeps this pointer into the object, so a session can be neither copied nor
        // moved.
        curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &AppendBody);
    }
    ~CurlSession() override {
        curl_multi_cleanup(multi_);
        curl_easy_cleanup(curl_);
    }
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    HttpResponse Post(const std::string& url, const std::string& contentType, std::string_view body,
                      const HttpLimits& limits) override {
        HttpResponse response;
        struct curl_slist* headers = nullptr;
        headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
        // The empty value removes the header with which libcurl would wait for the server's
        // consent before sending a larger body.
        headers = curl_slist_append(headers, "Expect:");
        // Declared before Attached and so destroyed after it: the handle lets go of the list
        // before the list is freed.
        struct HeaderList {
            curl_slist* list;
            ~HeaderList() { curl_slist_free_all(list); }
        } owner{headers};
        Receiver receiver{&response.Body, limits.MaxBytes};
        error_[0] = '\0';
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl_, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer, so the caller's bytes must last until Post ends. With
        // the explicit size they need no terminating zero.
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &receiver);
        // A length announced past the bound ends the request before its body is read.
        curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxBytes));

        // The multi interface lets the request be watched while it runs.
        curl_multi_add_handle(multi_, curl_);
        // Also runs when the loop throws, which drops an unfinished transfer and leaves the handle
        // free for the next Post.
        struct Attached {
            CURLM* multi;
            CURL* curl;
            ~Attached() {
                curl_multi_remove_handle(multi, curl);
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
                curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
            }
        } attached{multi_, curl_};
        CURLcode code = CURLE_OK;
        for (;;) {
            int running = 0;
            if (curl_multi_perform(multi_, &running) != CURLM_OK) throw Error("HTTP: libcurl selhala (" + url + ")");
            // Tested before the deadline, so an answer completed in this step counts even if time
            // has just run out.
            if (running == 0) {
                int left = 0;
                while (CURLMsg* m = curl_multi_info_read(multi_, &left))
                    if (m->msg == CURLMSG_DONE) code = m->data.result;
                break;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= limits.Deadline) throw HttpStopped(HttpStopped::Why::TimedOut, "HTTP: odpověď nepřišla včas (" + url + ")");
            if (limits.Continue && !limits.Continue(response.Body.size()))
                throw HttpStopped(HttpStopped::Why::Cancelled, "HTTP: přenos byl zrušen (" + url + ")");
            const auto wait = std::min<std::chrono::steady_clock::duration>(
                std::chrono::milliseconds(100), limits.Deadline - now);
            // The cast rounds down: 0.4 ms left would become 0 and the loop would spin, so 1 is
            // added.
            const int ms =
                static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + 1;
            curl_multi_poll(multi_, nullptr, 0, ms, nullptr);
        }
        // A refused piece ends as a write error, so the flag tells it from a real failure; the
        // curl code covers a length announced too large.
        if (receiver.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            throw HttpStopped(HttpStopped::Why::TooLarge, "HTTP: odpověď je příliš velká (" + url + ")");
        if (code != CURLE_OK)
            throw Error("HTTP: " + std::string(error_[0] ? error_ : curl_easy_strerror(code)) + " (" + url + ")");
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        response.Status = static_cast<int>(status);
        // The string belongs to the handle, so it is copied; null means the answer had no usable
        // Content-Type.
        char* type = nullptr;
        curl_easy_getinfo(curl_, CURLINFO_CONTENT_TYPE, &type);
        if (type) response.ContentType = type;
        return response;
    }

private:
    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    char error_[CURL_ERROR_SIZE] = {};
};

}  // namespace

std::unique_ptr<HttpSession> PosixHttp::OpenSession(const std::string& userAgent) {
    return std::make_unique<CurlSession>(userAgent);
}

}  // namespace plg::platform
