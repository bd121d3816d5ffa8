#pragma once
// Web requests: GET, and POST of a form. A request is a handle the caller
// polls (or waits on as an async operation); its result is filled in on the
// main thread at a dispatcher drain, never inside the call that made it.
// Dropping the last handle abandons the request: the back end stops it and
// nothing is delivered.
//
// Errors: connection (nothing usable came back: refused, unreachable, timed
// out, a URL or redirect that is not http(s)), protocol (an answer with a
// status outside 200-299; its body and headers are kept) and data (the
// answer could not be taken in: too large, badly encoded). The body is
// passed on exactly as received; reading a number out of it, and treating
// anything else as a failure, is up to the caller.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/async_operation.hpp"

namespace platform {

enum class HttpError { None, Connection, Protocol, Data };

const char* HttpErrorName(HttpError error);

// Header fields in the order received; names compare without regard to case.
class HttpHeaders {
public:
    void Add(std::string name, std::string value);
    // The first field with this name, or null.
    const std::string* Find(std::string_view name) const;
    // The first field's value; empty when there is none.
    std::string Get(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<std::pair<std::string, std::string>>& All() const { return m_fields; }
    size_t Size() const { return m_fields.size(); }
    void Clear() { m_fields.clear(); }

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

struct FormField {
    std::string name;
    std::string value;
};
using HttpForm = std::vector<FormField>;

// Form-style URL escaping of UTF-8 text: letters, digits and "-._~" stay,
// a space becomes '+', every other byte becomes %XX (upper-case hex).
std::string EscapeUrl(std::string_view text);
// "name=value&name=value" with both parts escaped, fields in order.
std::string EncodeForm(const HttpForm& form);

// True for an http or https URL (any case) with a host and no spaces or
// control characters; otherwise `why` says what is wrong.
bool IsHttpUrl(std::string_view url, std::string* why = nullptr);
// The URL without user info, query and fragment: what log lines may show.
std::string RedactUrl(std::string_view url);

struct HttpTimeouts {
    int64_t connectMs = 10000;
    int64_t totalMs = 30000;
};
// Non-positive values are logged and replaced by the defaults.
HttpTimeouts CheckedTimeouts(HttpTimeouts timeouts);

struct HttpResponse {
    HttpError error = HttpError::None;
    std::string errorText;
    int status = 0;  // 0 when no answer arrived
    std::string body;
    HttpHeaders headers;

    static HttpResponse Failure(HttpError error, std::string text) {
        HttpResponse r;
        r.error = error;
        r.errorText = std::move(text);
        return r;
    }
};

// An OnDone callback must not hold the request itself: the request could then
// never be abandoned, and one still open at world teardown would never be
// freed.
class HttpRequest : public engine::AsyncOperation {
public:
    HttpRequest(std::string method, std::string url) : m_method(std::move(method)), m_url(std::move(url)) {}
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& Method() const { return m_method; }
    const std::string& Url() const { return m_url; }

    // Valid once IsDone().
    HttpError Error() const { return m_response.error; }
    bool Succeeded() const { return IsDone() && m_response.error == HttpError::None; }
    const std::string& ErrorText() const { return m_response.errorText; }
    int StatusCode() const { return m_response.status; }
    const std::string& Body() const { return m_response.body; }
    const HttpHeaders& Headers() const { return m_response.headers; }
    std::string Header(std::string_view name) const { return m_response.headers.Get(name); }

    // Back-end side, main thread. The first result wins; a status outside
    // 200-299 turns a result without error into a protocol error. Failures
    // are logged (method and redacted URL only, never the form).
    void Finish(HttpResponse response);
    // Runs when the last handle goes while the request is still open.
    void SetOnAbandon(std::function<void()> onAbandon) { m_onAbandon = std::move(onAbandon); }

private:
    std::string m_method;
    std::string m_url;
    HttpResponse m_response;
    std::function<void()> m_onAbandon;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpRequestPtr Get(const std::string& url) = 0;
    // Sent as application/x-www-form-urlencoded, fields in order.
    virtual HttpRequestPtr PostForm(const std::string& url, const HttpForm& form) = 0;
};

// Finishes `request` with `response` at the next drain (unless it has been
// abandoned by then).
void FinishSoon(const HttpRequestPtr& request, HttpResponse response);

}  // namespace platform
