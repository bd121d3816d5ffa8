#pragma once
// HTTP for tests. Answers are scripted per URL pattern ('*' matches any run
// of characters); patterns are tried in the order they were first named and
// the first one with an answer left is used. An answer is a status with body
// and headers, a connection or data error, or a hang, each with a timing
// (after N frames or unscaled ms, from a worker thread, held). Every
// request times out as a connection error once the total time-out (fake
// time, lowerable) has passed without an answer. A URL with nothing
// scripted fails as a connection error, with a warning. Every request is
// recorded in order.

#include <deque>
#include <string>
#include <vector>

#include "platform/dispatch/fake_script.hpp"
#include "platform/http/http.hpp"

namespace platform {

struct FakeHttpAnswer : Timed<FakeHttpAnswer> {
    enum class Kind { Respond, ConnectionError, DataError, Hang };

    Kind kind = Kind::Respond;
    int status = 200;
    std::string body;
    HttpHeaders headers;
    std::string errorText;

    static FakeHttpAnswer Ok(std::string body = {}) { return Status(200, std::move(body)); }
    static FakeHttpAnswer Status(int status, std::string body = {});
    static FakeHttpAnswer ConnectionError(std::string text = "connection refused");
    static FakeHttpAnswer DataError(std::string text = "cannot take in the answer");
    // Never answers; the request ends by timing out.
    static FakeHttpAnswer Hang();

    FakeHttpAnswer& Header(std::string name, std::string value) {
        headers.Add(std::move(name), std::move(value));
        return *this;
    }
};

struct FakeHttpCall {
    std::string method;
    std::string url;
    HttpForm form;
};

// '*' matches any run of characters (also none); everything else itself.
bool MatchUrlPattern(std::string_view pattern, std::string_view url);

class FakeHttpClient : public HttpClient {
public:
    explicit FakeHttpClient(HttpTimeouts timeouts = {}) : m_timeouts(CheckedTimeouts(timeouts)) {}

    void SetTimeouts(HttpTimeouts timeouts) { m_timeouts = CheckedTimeouts(timeouts); }
    FakeScript<FakeHttpAnswer>& On(const std::string& pattern);

    HttpRequestPtr Get(const std::string& url) override;
    HttpRequestPtr PostForm(const std::string& url, const HttpForm& form) override;

    const std::vector<FakeHttpCall>& Requests() const { return m_requests; }
    // "GET(url)", "POST(url, encoded form)".
    std::vector<std::string> Calls() const { return m_calls.Calls(); }
    FakeResponder& Responder() { return m_responder; }

private:
    struct Route {
        std::string pattern;
        FakeScript<FakeHttpAnswer> script;
    };
    HttpRequestPtr Start(const char* method, const std::string& url, const HttpForm& form);

    HttpTimeouts m_timeouts;
    std::deque<Route> m_routes;  // stable: On() hands out references
    std::vector<FakeHttpCall> m_requests;
    CallLog m_calls;
    FakeResponder m_responder;  // last: joins its workers first
};

}  // namespace platform
