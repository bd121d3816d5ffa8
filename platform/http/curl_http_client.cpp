/*
 * Runs HTTP requests through one libcurl multi handle driven by a worker thread. Start checks the
 * URL on the main thread, packs everything the worker needs into a Transfer and queues it in the
 * Inbox. The worker's loop takes the queue, lets libcurl move the data through the two callbacks,
 * and posts each outcome back, where the HttpRequest is finished on the main thread. A request
 * given up early sets its transfer's cancel flag and wakes the worker. The Inbox lock guards the
 * queue, the stop flag and the shared multi pointer.
 */
#include "platform/http/curl_http_client.hpp"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "platform/dispatch/main_thread.hpp"

namespace platform {
namespace {

// One request as the worker sees it. Everything above `cancelled` is set on
// the main thread before the hand-over and only read afterwards; the rest is
// the worker's own until it posts the result.
struct Transfer {
    std::string method;
    std::string url;
    std::string body;
    CurlHttpOptions options;
    std::weak_ptr<HttpRequest> request;  // locked on the main thread only
    MainThreadPoster poster;

    // Set by the request's abandon callback and polled by the worker without the Inbox lock, hence
    // atomic.
    std::atomic<bool> cancelled{false};

    // Non-null from Begin until Drop, which uses it to tell whether there is anything left to
    // release.
    CURL* easy = nullptr;
    // libcurl keeps only the pointer to this list, so it must live until the easy handle is done
    // with it.
    curl_slist* headerList = nullptr;
    std::string received;
    HttpHeaders headers;
    bool tooLarge = false;
    bool outOfMemory = false;
    // libcurl writes its message here during the transfer, so a Transfer must stay at one address
    // while it runs.
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// What the main thread and the worker share.
struct Inbox {
    std::mutex lock;
    CURLM* multi = nullptr;  // null once the worker is gone
    std::deque<std::shared_ptr<Transfer>> incoming;
    bool stop = false;
    std::atomic<size_t> running{0};

    // Holding the lock keeps the handle alive during the call: the worker's destructor sets the
    // pointer to null under the same lock before it cleans the handle up.
    void Wake() {
        std::lock_guard<std::mutex> guard(lock);
        if (multi) curl_multi_wakeup(multi);
    }
};

// libcurl calls this for each piece of the body and ends the transfer if the return value differs
// from the bytes offered. Exceptions are caught because they must not travel through libcurl's C
// frames; the flags tell Result what happened.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    try {
        // The limit itself is allowed: with a maximum of 10 and 8 bytes received, a piece of 2 is
        // kept and a piece of 3 is refused.
        if (t->received.size() + bytes > t->options.maxBodyBytes) {
            t->tooLarge = true;
            return 0;  // ends the transfer with a write error
        }
        t->received.append(data, bytes);
        return bytes;
    } catch (...) {
        t->outOfMemory = true;
        return 0;
    }
}

// Header lines arrive with their line ending, which goes along with the blanks; a field of nothing
// but blanks becomes empty.
std::string TrimField(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// Called once per header line, including the status line and the blank line that ends the block;
// the latter has no colon and is passed over.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    try {
        std::string_view line(data, bytes);
        if (line.rfind("HTTP/", 0) == 0) {
            t->headers.Clear();  // a new answer (after a redirect or a 100 Continue)
        } else if (size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            // Splits at the first colon only, so "Date: 10:15" gives the name "Date" and the value
            // "10:15".
            t->headers.Add(TrimField(line.substr(0, colon)), TrimField(line.substr(colon + 1)));
        }
        return bytes;
    } catch (...) {
        t->outOfMemory = true;
        return 0;
    }
}

// Global set-up is done once per process, however many worlds make a worker.
std::once_flag g_curlInit;

class CurlWorker {
public:
    CurlWorker() : m_inbox(std::make_shared<Inbox>()) {
        std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        m_inbox->multi = curl_multi_init();
        if (!m_inbox->multi) {
            engine::Log::Error("http: cannot start libcurl; every request will fail");
            return;
        }
        // Set before the thread starts, because the worker reads this copy without the lock.
        m_multi = m_inbox->multi;
        m_thread = std::thread([this] { Run(); });
    }

    // The order matters: raise the stop flag and wake the poll, join, then take the pointer away
    // from late Wake calls, then clean up. By the join the worker has dropped its easy handles,
    // which must leave the multi handle before that is destroyed. Transfers still queued have no
    // easy handle yet and can simply be cleared.
    ~CurlWorker() {
        {
            std::lock_guard<std::mutex> guard(m_inbox->lock);
            m_inbox->stop = true;
            m_inbox->incoming.clear();
            if (m_inbox->multi) curl_multi_wakeup(m_inbox->multi);
        }
        if (m_thread.joinable()) m_thread.join();
        {
            std::lock_guard<std::mutex> guard(m_inbox->lock);
            m_inbox->multi = nullptr;
        }
        if (m_multi) curl_multi_cleanup(m_multi);
    }

    bool Usable() const { return m_multi != nullptr; }
    std::weak_ptr<Inbox> WeakInbox() const { return m_inbox; }

    // Call only when Usable() is true, since the multi pointer is passed on unchecked. The wake-up
    // cuts the worker's poll short so the request starts at once.
    void Submit(std::shared_ptr<Transfer> t) {
        std::lock_guard<std::mutex> guard(m_inbox->lock);
        m_inbox->incoming.push_back(std::move(t));
        curl_multi_wakeup(m_inbox->multi);
    }

    size_t Open() {
        std::lock_guard<std::mutex> guard(m_inbox->lock);
        return m_inbox->incoming.size() + m_inbox->running.load();
    }

private:
    void Run() {
        // Kept outside the try block so that transfers still open can be dropped even when Loop
        // throws.
        std::vector<std::shared_ptr<Transfer>> active;
        try {
            Loop(active);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("http: worker stopped: ") + e.what());
        } catch (...) {
            engine::Log::Error("http: worker stopped");
        }
        for (auto& t : active) Drop(*t);
        m_inbox->running = 0;
    }

    void Loop(std::vector<std::shared_ptr<Transfer>>& active) {
        for (;;) {
            std::deque<std::shared_ptr<Transfer>> fresh;
            {
                std::lock_guard<std::mutex> guard(m_inbox->lock);
                if (m_inbox->stop) return;
                // Swapping empties the queue in one step, so the main thread never waits on the
                // lock while requests are being set up.
                fresh.swap(m_inbox->incoming);
                // Counted before the lock goes, so no request is ever seen as
                // neither queued nor running.
                m_inbox->running = active.size() + fresh.size();
            }
            for (auto& t : fresh) {
                // Given up before it began: there is no easy handle to drop, and nobody to answer.
                if (t->cancelled.load()) continue;
                if (Begin(*t)) {
                    active.push_back(std::move(t));
                } else {
                    Post(*t, HttpResponse::Failure(HttpError::Connection, "cannot set up the request"));
                }
            }
            // Abandoned by their callers: stop them, deliver nothing.
            std::erase_if(active, [this](const std::shared_ptr<Transfer>& t) {
                if (!t->cancelled.load()) return false;
                Drop(*t);
                return true;
            });

            int stillRunning = 0;
            // Does not wait; it moves whatever data is ready and returns.
            curl_multi_perform(m_multi, &stillRunning);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // Both values are copied out now because the message is no longer valid once Drop
                // removes the handle.
                CURL* easy = msg->easy_handle;
                CURLcode code = msg->data.result;
                for (size_t i = 0; i < active.size(); ++i) {
                    if (active[i]->easy != easy) continue;
                    // This reference keeps the transfer alive after it leaves the active list,
                    // until its result is posted.
                    std::shared_ptr<Transfer> t = active[i];
                    active.erase(active.begin() + std::ptrdiff_t(i));
                    // Must come before Drop, as it still asks the easy handle for the status code.
                    HttpResponse response = Result(*t, code);
                    Drop(*t);
                    Post(*t, std::move(response));
                    break;
                }
            }
            m_inbox->running = active.size();
            // Sleeps until a socket is ready, a wake-up arrives or a second has passed. libcurl
            // remembers a wake-up sent before the poll starts, so a request queued during this
            // pass is not left waiting.
            curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
        }
    }

    // Sets up the easy handle and adds it to the multi handle. Each step runs only if the ones
    // before it worked, and on failure everything made here is released, so the caller has nothing
    // to drop.
    bool Begin(Transfer& t) {
        t.easy = curl_easy_init();
        if (!t.easy) return false;
        CURL* e = t.easy;
        bool ok = curl_easy_setopt(e, CURLOPT_URL, t.url.c_str()) == CURLE_OK;
        const char* protocols = t.options.httpsOnly ? "https" : "http,https";
        ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK;
        // Redirect targets have a list of their own; with httpsOnly, a hop from https to http is
        // therefore refused as well.
        ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, protocols) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_MAXREDIRS, t.options.maxRedirects) == CURLE_OK;
        // The option call is variadic, so numbers must be passed as exactly the type libcurl
        // reads, here long.
        ok = ok && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(t.options.timeouts.connectMs)) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(t.options.timeouts.totalMs)) == CURLE_OK;
        // Stops libcurl from using signals for time-outs, which does not work well in a program
        // with several threads.
        ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_HEADERDATA, &t) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer) == CURLE_OK;
        if (ok && t.method == "POST") {
            t.headerList = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
            ok = t.headerList != nullptr;
            ok = ok && curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList) == CURLE_OK;
            ok = ok && curl_easy_setopt(e, CURLOPT_POST, 1L) == CURLE_OK;
            ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.body.size())) == CURLE_OK;
            // libcurl does not copy these bytes: the body must stay unchanged until the handle is
            // dropped.
            ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.c_str()) == CURLE_OK;
        }
        ok = ok && curl_multi_add_handle(m_multi, e) == CURLM_OK;
        if (!ok) {
            curl_slist_free_all(t.headerList);
            t.headerList = nullptr;
            curl_easy_cleanup(e);
            t.easy = nullptr;
        }
        return ok;
    }

    // Turns libcurl's outcome into a response. An answer such as 404 is CURLE_OK here and keeps
    // its body and headers; HttpRequest::Finish is what makes it a protocol error.
    HttpResponse Result(Transfer& t, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        HttpResponse r;
        r.status = int(status);
        auto text = [&t, code](const char* ours) {
            // The buffer usually says more than the general text for the code, which serves when
            // the buffer is empty.
            std::string detail = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
            return ours ? std::string(ours) + " (" + detail + ")" : detail;
        };
        if (code == CURLE_OK) {
            r.body = std::move(t.received);
            r.headers = std::move(t.headers);
        } else if (t.tooLarge) {
            r.error = HttpError::Data;
            r.errorText = "answer larger than " + std::to_string(t.options.maxBodyBytes) + " bytes";
        } else if (t.outOfMemory || code == CURLE_BAD_CONTENT_ENCODING) {
            r.error = HttpError::Data;
            r.errorText = text("cannot take in the answer");
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.error = HttpError::Connection;
            r.errorText = text("timed out");
        } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
            r.error = HttpError::Connection;
            r.errorText = text(t.options.httpsOnly ? "redirect to a scheme that is not https"
                                                   : "redirect to a scheme that is not http(s)");
        } else {
            r.error = HttpError::Connection;
            r.errorText = text(nullptr);
        }
        return r;
    }

    // A second call does nothing. The handle leaves the multi handle before it is cleaned up, and
    // the header list goes last because the handle points to it.
    void Drop(Transfer& t) {
        if (!t.easy) return;
        curl_multi_remove_handle(m_multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
    }

    // Hands the result to the main thread; the closure holds the request
    // weakly, so an abandoned one gets nothing.
    void Post(Transfer& t, HttpResponse response) {
        t.poster.Post([request = t.request, response = std::move(response)]() mutable {
            if (HttpRequestPtr r = request.lock()) r->Finish(std::move(response));
        });
    }

    std::shared_ptr<Inbox> m_inbox;
    CURLM* m_multi = nullptr;
    std::thread m_thread;
};

}  // namespace

CurlHttpClient::CurlHttpClient(CurlHttpOptions options) : m_options(options) {
    m_options.timeouts = CheckedTimeouts(m_options.timeouts);
    // libcurl takes -1 as "no limit", so a negative count is turned into no redirects at all.
    if (m_options.maxRedirects < 0) m_options.maxRedirects = 0;
}

HttpRequestPtr CurlHttpClient::Get(const std::string& url) { return Start("GET", url, std::string()); }

HttpRequestPtr CurlHttpClient::PostForm(const std::string& url, const HttpForm& form) {
    return Start("POST", url, EncodeForm(form));
}

// Every path returns a request that finishes later, refusals included, so callers handle errors in
// one place.
HttpRequestPtr CurlHttpClient::Start(const char* method, const std::string& url, std::string body) {
    auto request = std::make_shared<HttpRequest>(method, url);
    std::string why;
    if (!IsHttpUrl(url, &why)) {
        FinishSoon(request, HttpResponse::Failure(HttpError::Connection, "URL not allowed: " + why));
        return request;
    }
    std::string scheme = url.substr(0, url.find(':'));
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (m_options.httpsOnly && scheme != "https") {
        FinishSoon(request,
                   HttpResponse::Failure(HttpError::Connection, "URL not allowed: this client speaks https only"));
        return request;
    }
    CurlWorker& worker = engine::World::Current().Service<CurlWorker>();
    if (!worker.Usable()) {
        FinishSoon(request, HttpResponse::Failure(HttpError::Connection, "libcurl is not available"));
        return request;
    }
    auto t = std::make_shared<Transfer>();
    t->method = method;
    t->url = url;
    t->body = std::move(body);
    t->options = m_options;
    t->request = request;
    t->poster = MainThreadPoster::ForCurrentWorld();
    // The request keeps the callback and may outlive both the transfer and the worker; weak
    // references make it do nothing then.
    std::weak_ptr<Transfer> weakTransfer = t;
    std::weak_ptr<Inbox> weakInbox = worker.WeakInbox();
    request->SetOnAbandon([weakTransfer, weakInbox]() {
        // The flag is set before the wake-up, so the pass that follows already sees it.
        if (auto transfer = weakTransfer.lock()) transfer->cancelled = true;
        if (auto inbox = weakInbox.lock()) inbox->Wake();
    });
    worker.Submit(std::move(t));
    return request;
}

size_t CurlHttpClient::OpenTransfers() {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return 0;
    CurlWorker* worker = world->FindService<CurlWorker>();
    return worker ? worker->Open() : 0;
}

}  // namespace platform
