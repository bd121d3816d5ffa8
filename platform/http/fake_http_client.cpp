/*
 * Answers HTTP requests from scripts instead of a network. Start records the request, refuses bad
 * URLs as the real client does, and takes the next answer from the first matching route that has
 * one left. The responder delivers it with the scripted timing, while a timer on the frame
 * scheduler ends the request if no answer came first. Both hold the request weakly, so one that
 * was given up gets nothing.
 */
#include "platform/http/fake_http_client.hpp"

#include <memory>
#include <optional>

#include "engine/core/log.hpp"
#include "platform/dispatch/frame_scheduler.hpp"

namespace platform {

FakeHttpAnswer FakeHttpAnswer::Status(int status, std::string body) {
    FakeHttpAnswer a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

FakeHttpAnswer FakeHttpAnswer::ConnectionError(std::string text) {
    FakeHttpAnswer a;
    a.kind = Kind::ConnectionError;
    // No answer arrived, so there is no status; a data error keeps the default 200, because there
    // the answer did begin.
    a.status = 0;
    a.errorText = std::move(text);
    return a;
}

FakeHttpAnswer FakeHttpAnswer::DataError(std::string text) {
    FakeHttpAnswer a;
    a.kind = Kind::DataError;
    a.errorText = std::move(text);
    return a;
}

FakeHttpAnswer FakeHttpAnswer::Hang() {
    FakeHttpAnswer a;
    a.kind = Kind::Hang;
    return a;
}

bool MatchUrlPattern(std::string_view pattern, std::string_view url) {
    // Greedy glob with backtracking to the last star.
    size_t p = 0, u = 0, star = std::string_view::npos, mark = 0;
    while (u < url.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = u;
        } else if (p < pattern.size() && pattern[p] == url[u]) {
            ++p;
            ++u;
        } else if (star != std::string_view::npos) {
            // Mismatch: let the last star swallow one more character and try again. For "*ab" on
            // "aab", the star first takes nothing, 'b' fails against the second 'a', then the star
            // takes the first 'a' and "ab" matches.
            p = star + 1;
            u = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Naming a pattern again returns its existing script, so its answers add up and its place in the
// order stays.
FakeScript<FakeHttpAnswer>& FakeHttpClient::On(const std::string& pattern) {
    for (Route& r : m_routes) {
        if (r.pattern == pattern) return r.script;
    }
    m_routes.push_back({pattern, {}});
    return m_routes.back().script;
}

HttpRequestPtr FakeHttpClient::Get(const std::string& url) {
    m_calls.Record("GET", {url});
    return Start("GET", url, {});
}

HttpRequestPtr FakeHttpClient::PostForm(const std::string& url, const HttpForm& form) {
    m_calls.Record("POST", {url, EncodeForm(form)});
    return Start("POST", url, form);
}

HttpRequestPtr FakeHttpClient::Start(const char* method, const std::string& url, const HttpForm& form) {
    // Recorded before any check, so refused URLs are listed too.
    m_requests.push_back({method, url, form});
    auto request = std::make_shared<HttpRequest>(method, url);
    std::string why;
    if (!IsHttpUrl(url, &why)) {
        FinishSoon(request, HttpResponse::Failure(HttpError::Connection, "URL not allowed: " + why));
        return request;
    }
    std::optional<FakeHttpAnswer> answer;
    for (Route& r : m_routes) {
        // A route whose script has run out is passed over, which lets a later, wider pattern
        // answer.
        if (r.script.HasAnswer() && MatchUrlPattern(r.pattern, url)) {
            answer = r.script.Next();
            break;
        }
    }
    if (!answer) {
        engine::Log::Warning(std::string("fake http: nothing scripted for ") + method + " " + RedactUrl(url));
        answer = FakeHttpAnswer::ConnectionError("nothing scripted for this URL");
    }

    std::weak_ptr<HttpRequest> weak = request;
    if (answer->kind != FakeHttpAnswer::Kind::Hang) {
        HttpResponse response;
        response.status = answer->status;
        response.body = answer->body;
        response.headers = answer->headers;
        if (answer->kind == FakeHttpAnswer::Kind::ConnectionError) {
            response = HttpResponse::Failure(HttpError::Connection, answer->errorText);
        } else if (answer->kind == FakeHttpAnswer::Kind::DataError) {
            response = HttpResponse::Failure(HttpError::Data, answer->errorText);
            // Failure built a fresh response, so the scripted status has to be put back.
            response.status = answer->status;
        }
        m_responder.Answer(answer->timing, [weak, response = std::move(response)]() mutable {
            if (HttpRequestPtr r = weak.lock()) r->Finish(std::move(response));
        });
    }
    // Scheduled after the answer, so an answer due in the same frame wins.
    const int64_t totalMs = m_timeouts.totalMs;
    // The timer is not taken back when an answer arrives; Finish ignores the second result. For a
    // hang it is the only thing that ends the request.
    FrameScheduler::Current().After(Delay::Milliseconds(totalMs), engine::Receiver(), [weak, totalMs]() {
        if (HttpRequestPtr r = weak.lock()) {
            r->Finish(
                HttpResponse::Failure(HttpError::Connection, "timed out after " + std::to_string(totalMs) + " ms"));
        }
    });
    return request;
}

}  // namespace platform
