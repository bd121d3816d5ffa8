/*
 * Holds what the HTTP clients share: header lookup, form encoding, URL checks, time-out checks and
 * the end of a request's life. A client makes an HttpRequest and later hands it one response
 * through Finish, which judges the status, logs failures and completes it. FinishSoon does the
 * same by way of the main-thread queue, for results known before the call has returned. URLs go to
 * the log only through RedactUrl.
 */
#include "platform/http/http.hpp"

#include "engine/core/log.hpp"
#include "platform/dispatch/main_thread.hpp"

namespace platform {
namespace {

// Touches only A to Z, whatever the locale, which suits header names and schemes.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

}  // namespace

const char* HttpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None: return "none";
        case HttpError::Connection: return "connection";
        case HttpError::Protocol: return "protocol";
        case HttpError::Data: return "data";
    }
    return "?";
}

// ---- Headers ----------------------------------------------------------------

void HttpHeaders::Add(std::string name, std::string value) { m_fields.emplace_back(std::move(name), std::move(value)); }

// With repeated names the first one added wins. The pointer leads into the stored fields, so do
// not keep it across Add or Clear.
const std::string* HttpHeaders::Find(std::string_view name) const {
    for (const auto& [n, v] : m_fields) {
        if (EqualsNoCase(n, name)) return &v;
    }
    return nullptr;
}

// A missing header and one with an empty value look the same here; use Find to tell them apart.
std::string HttpHeaders::Get(std::string_view name) const {
    const std::string* v = Find(name);
    return v ? *v : std::string();
}

// ---- Escaping ---------------------------------------------------------------

std::string EscapeUrl(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Read as unsigned so that bytes above 127 give a table index from 0 to 15 after the shift.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += char(c);
        } else if (c == ' ') {
            // Form encoding writes a space as '+', so a real plus sign goes the other way and
            // becomes "%2B".
            out += '+';
        } else {
            out += '%';
            // High half first: '&' is 0x26, so the digits are 2 and 6 and the result is "%26".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string EncodeForm(const HttpForm& form) {
    std::string out;
    for (const FormField& f : form) {
        // Each field adds at least its '=', so the text is empty only before the first one, even
        // when names are empty.
        if (!out.empty()) out += '&';
        out += EscapeUrl(f.name);
        out += '=';
        out += EscapeUrl(f.value);
    }
    return out;
}

// ---- URLs -------------------------------------------------------------------

bool IsHttpUrl(std::string_view url, std::string* why) {
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    for (unsigned char c : url) {
        // Bytes above 0x7f pass; only blanks, control characters and DEL are refused.
        if (c <= 0x20 || c == 0x7f) return fail("spaces or control characters");
    }
    size_t sep = url.find("://");
    if (sep == std::string_view::npos) return fail("no scheme");
    std::string_view scheme = url.substr(0, sep);
    if (!EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "https")) return fail("scheme is not http or https");
    std::string_view rest = url.substr(sep + 3);
    size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority = authority.substr(at + 1);
    if (authority.empty() || authority[0] == ':') return fail("no host");
    return true;
}

std::string RedactUrl(std::string_view url) {
    size_t sep = url.find("://");
    if (sep == std::string_view::npos) return "(not a URL)";
    std::string_view scheme = url.substr(0, sep);
    std::string_view rest = url.substr(sep + 3);
    size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string_view path;
    if (authorityEnd != std::string_view::npos && rest[authorityEnd] == '/') {
        path = rest.substr(authorityEnd);
        path = path.substr(0, path.find_first_of("?#"));
    }
    return std::string(scheme) + "://" + std::string(authority) + std::string(path);
}

// Each value is checked by itself, so a bad one falls back to its default while the other stays as
// given.
HttpTimeouts CheckedTimeouts(HttpTimeouts timeouts) {
    const HttpTimeouts defaults;
    if (timeouts.connectMs <= 0) {
        engine::Log::Warning("http: connect time-out must be positive; using " + std::to_string(defaults.connectMs) +
                             " ms");
        timeouts.connectMs = defaults.connectMs;
    }
    if (timeouts.totalMs <= 0) {
        engine::Log::Warning("http: total time-out must be positive; using " + std::to_string(defaults.totalMs) +
                             " ms");
        timeouts.totalMs = defaults.totalMs;
    }
    return timeouts;
}

// ---- Request ----------------------------------------------------------------

HttpRequest::~HttpRequest() {
    // Tells the client that nobody waits for the result any more; a finished request has nothing
    // left to stop.
    if (!IsDone() && m_onAbandon) m_onAbandon();
}

void HttpRequest::Finish(HttpResponse response) {
    // The first result wins, so a late answer or time-out changes nothing.
    if (IsDone()) return;
    // A 204 stays a success, while a 304 becomes a protocol error with the text "HTTP 304". An
    // error already set is left as it is.
    if (response.error == HttpError::None && (response.status < 200 || response.status > 299)) {
        response.error = HttpError::Protocol;
        if (response.errorText.empty()) response.errorText = "HTTP " + std::to_string(response.status);
    }
    m_response = std::move(response);
    // Lets go of whatever the callback holds, as there is nothing left to abandon.
    m_onAbandon = nullptr;
    if (m_response.error != HttpError::None) {
        engine::Log::Warning("http: " + m_method + " " + RedactUrl(m_url) + " failed (" +
                             HttpErrorName(m_response.error) + "): " + m_response.errorText);
    }
    Complete();
}

// Finishes the request from a later main-thread drain, so the caller has it in hand before it
// completes. It is held weakly: if dropped in the meantime, the response is discarded.
void FinishSoon(const HttpRequestPtr& request, HttpResponse response) {
    std::weak_ptr<HttpRequest> weak = request;
    PostToMainThread(engine::Receiver(), [weak, response = std::move(response)]() mutable {
        if (HttpRequestPtr r = weak.lock()) r->Finish(std::move(response));
    });
}

}  // namespace platform
