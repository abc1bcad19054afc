#include "platform/win32/plgWindows.h"

#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <string>

#include "base/plgError.h"
#include "base/plgText.h"
#include "platform/win32/plgWin32Handles.h"
#include "platform/win32/plgWin32Net.h"
#include "platform/win32/plgWin32Text.h"

namespace plg::platform {

namespace {

using win32::Utf8;
using win32::Wide;

// Owns a WinHTTP handle.
using HInternet = win32::Owned<HINTERNET, win32::NullTraits<HINTERNET, &WinHttpCloseHandle>>;

std::string WinHttpMessage(DWORD code) {
    switch (code) {
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
            return "certifikát serveru není platný nebo mu nelze důvěřovat";
        case ERROR_WINHTTP_CANNOT_CONNECT: return "k serveru se nelze připojit";
        case ERROR_WINHTTP_TIMEOUT: return "server neodpověděl včas";
        case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "jméno serveru nelze přeložit";
        case ERROR_WINHTTP_CONNECTION_ERROR: return "spojení se serverem bylo přerušeno";
        case ERROR_WINHTTP_INVALID_URL:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: return "adresa není platná";
        default: break;
    }
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                       FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&buffer), 0,
                                   nullptr);
    const win32::LocalMemory owned(buffer);
    if (n == 0 || !buffer) return "chyba WinHTTP " + std::to_string(code);
    return Trim(Utf8(std::wstring_view(buffer, n))) + " (" + std::to_string(code) + ")";
}

// A failed call: a time-out past the caller's deadline is the deadline's.
[[noreturn]] void Fail(const std::string& url, const HttpLimits* limits = nullptr) {
    const DWORD code = GetLastError();
    if (limits && code == ERROR_WINHTTP_TIMEOUT && std::chrono::steady_clock::now() >= limits->Deadline)
        throw HttpStopped(HttpStopped::Why::TimedOut, "HTTP: odpověď nepřišla včas (" + url + ")");
    throw Error("HTTP: " + WinHttpMessage(code) + " (" + url + ")");
}

// What is left of the deadline, for each blocking step of a request: a
// stalled answer ends with the request's deadline, not one per read.
int Remaining(const HttpLimits& limits, int cap) {
    const auto left = limits.Deadline - std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::clamp<long long>(ms, 1, cap));
}

void BoundSteps(HINTERNET request, const HttpLimits& limits) {
    WinHttpSetTimeouts(request, Remaining(limits, 30000), Remaining(limits, 30000), Remaining(limits, 60000),
                       Remaining(limits, 120000));
}

void CheckBounds(const HttpLimits& limits, size_t received, const std::string& url) {
    if (received > limits.MaxBytes)
        throw HttpStopped(HttpStopped::Why::TooLarge, "HTTP: odpověď je příliš velká (" + url + ")");
    if (std::chrono::steady_clock::now() >= limits.Deadline)
        throw HttpStopped(HttpStopped::Why::TimedOut, "HTTP: odpověď nepřišla včas (" + url + ")");
    if (limits.Continue && !limits.Continue(received))
        throw HttpStopped(HttpStopped::Why::Cancelled, "HTTP: přenos byl zrušen (" + url + ")");
}

class WinHttpSession : public HttpSession {
public:
    explicit WinHttpSession(const std::string& userAgent)
        : session_(WinHttpOpen(Wide(userAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0)) {
        // No address exists yet, so the function's name takes its place in the message.
        if (!session_) Fail("WinHttpOpen");
        // A minute to connect and to send; a stalled answer ends after two.
        WinHttpSetTimeouts(session_.Get(), 30000, 30000, 60000, 120000);
        // Redirects are not followed: a 3xx answer reaches the caller of Post as its Status.
        DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        WinHttpSetOption(session_.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
        DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
#ifdef WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3
        protocols |= WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
#endif
        // Older systems without TLS 1.3 keep their own choice of the strong ones.
        if (!WinHttpSetOption(session_.Get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) {
            // The option is refused as a whole if it holds an unknown flag, so TLS 1.2 is asked
            // for again alone.
            protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
            WinHttpSetOption(session_.Get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
        }
    }

    HttpResponse Post(const std::string& url, const std::string& contentType, std::string_view body,
                      const HttpLimits& limits) override {
        const std::wstring wurl = Wide(url);
        URL_COMPONENTS parts{};
        parts.dwStructSize = sizeof parts;
        parts.dwSchemeLength = static_cast<DWORD>(-1);
        parts.dwHostNameLength = static_cast<DWORD>(-1);
        parts.dwUrlPathLength = static_cast<DWORD>(-1);
        parts.dwExtraInfoLength = static_cast<DWORD>(-1);
        if (!WinHttpCrackUrl(wurl.c_str(), static_cast<DWORD>(wurl.size()), 0, &parts)) Fail(url);
        const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
        const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
        std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
        if (parts.lpszExtraInfo) path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        if (path.empty()) path = L"/";

        HInternet connection(WinHttpConnect(session_.Get(), host.c_str(), parts.nPort, 0));
        if (!connection) Fail(url);
        HInternet request(WinHttpOpenRequest(connection.Get(), L"POST", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                             WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0));
        if (!request) Fail(url);
        DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
        WinHttpSetOption(request.Get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects);

        const std::wstring headers = L"Content-Type: " + Wide(contentType) + L"\r\n";
        BoundSteps(request.Get(), limits);
        if (!WinHttpSendRequest(request.Get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                                const_cast<char*>(body.data()), static_cast<DWORD>(body.size()),
                                static_cast<DWORD>(body.size()), 0))
            Fail(url, &limits);
        BoundSteps(request.Get(), limits);
        if (!WinHttpReceiveResponse(request.Get(), nullptr)) Fail(url, &limits);

        HttpResponse response;
        DWORD status = 0, size = sizeof status;
        if (!WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
            Fail(url);
        response.Status = static_cast<int>(status);
        wchar_t type[256] = L"";
        size = sizeof type;
        if (WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX, type, &size,
                                WINHTTP_NO_HEADER_INDEX))
            response.ContentType = Utf8(type);
        // A length announced past the bound ends the request before its body is read.
        wchar_t length[32] = L"";
        size = sizeof length;
        if (WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, length,
                                &size, WINHTTP_NO_HEADER_INDEX))
            CheckBounds(limits, static_cast<size_t>(std::min<unsigned long long>(wcstoull(length, nullptr, 10),
                                                                                 limits.MaxBytes + 1ull)),
                        url);
        for (;;) {
            CheckBounds(limits, response.Body.size(), url);
            BoundSteps(request.Get(), limits);
            DWORD available = 0;
            if (!WinHttpQueryDataAvailable(request.Get(), &available)) Fail(url, &limits);
            if (available == 0) break;
            // Never more than one byte past the bound.
            available = static_cast<DWORD>(std::min<size_t>(available, limits.MaxBytes + 1 - response.Body.size()));
            const size_t at = response.Body.size();
            response.Body.resize(at + available);
            DWORD read = 0;
            if (!WinHttpReadData(request.Get(), response.Body.data() + at, available, &read)) Fail(url, &limits);
            response.Body.resize(at + read);
            if (read == 0) break;
        }
        CheckBounds(limits, response.Body.size(), url);
        return response;
    }

private:
    // Cookies the server sets live in this handle, for this session only.
    HInternet session_;
};

}  // namespace

// A session that cannot be opened throws from the constructor, so the returned pointer is never
// null.
std::unique_ptr<HttpSession> Win32Http::OpenSession(const std::string& userAgent) {
    return std::make_unique<WinHttpSession>(userAgent);
}

}  // namespace plg::platform
