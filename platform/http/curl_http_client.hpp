#pragma once
// The real HTTP back end: libcurl on one worker thread per world, owned by a
// world service, so tearing the world down stops every open request and
// joins the thread. Only http and https are spoken, redirects included.
// Results are posted to the main-thread dispatcher; the worker only fills
// the transfer's own buffers and touches no engine object.

#include <cstddef>

#include "platform/http/http.hpp"

namespace platform {

struct CurlHttpOptions {
    HttpTimeouts timeouts;                   // both reported as connection errors
    size_t maxBodyBytes = size_t(64) << 20;  // larger answers are a data error
    long maxRedirects = 10;
    // Speak https only, redirects included (for hosts that must be https,
    // where a plain-http hop would drop the certificate check).
    bool httpsOnly = false;
};

class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(CurlHttpOptions options = {});

    HttpRequestPtr Get(const std::string& url) override;
    HttpRequestPtr PostForm(const std::string& url, const HttpForm& form) override;

    // Requests the current world's worker has been given and not yet
    // finished or dropped (tests).
    static size_t OpenTransfers();

private:
    HttpRequestPtr Start(const char* method, const std::string& url, std::string body);
    CurlHttpOptions m_options;
};

}  // namespace platform
