// The libcurl back end against a real server on 127.0.0.1.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/world.hpp"
#include "platform/http/curl_http_client.hpp"
#include "platform/http/fake_http_client.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/progress_wait.hpp"
#include "tests/support/world_fixture.hpp"

// The test server's library is not built for ThreadSanitizer, so the
// sanitizer cannot see its own locking and reports its worker threads' use
// of memory through intercepted calls (memcmp) as races. Only accesses that
// library makes itself are ignored; our code is checked in full.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so\n"; }

using platform::CurlHttpClient;
using platform::CurlHttpOptions;
using platform::HttpError;
using platform::HttpRequestPtr;

namespace {

using testing_support::RefusingPort;

// A listening port whose accept queue is full: a further connection attempt
// gets no answer at all, so only the connect time-out can end it.
class SilentPort {
public:
    SilentPort() {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the system for a free one.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 0);
        socklen_t len = sizeof addr;
        // Reads back the port that was chosen; the same address then serves the filler's connect.
        // Nothing here accepts that connection, so it keeps its place in the queue until the
        // destructor.
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_filler = socket(AF_INET, SOCK_STREAM, 0);
        connect(m_filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr);  // takes the one queue place
    }
    ~SilentPort() {
        close(m_filler);
        close(m_listen);
    }
    int Port() const { return m_port; }

private:
    int m_listen = -1;
    int m_filler = -1;
    int m_port = 0;
};

class HttpLoopbackTest : public testing_support::WorldTest {
protected:
    static void SetUpTestSuite() { testing_support::PrepareForLoopback(); }

    void SetUp() override {
        WorldTest::SetUp();
        // Handlers run on the server's threads, so what they share with the test is touched under
        // m_lock. The routes are set before Start.
        m_server.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_formBody = req.body;
            m_formType = req.get_header_value("Content-Type");
            m_formParams.clear();
            for (const auto& [k, v] : req.params) m_formParams[k] = v;
            res.set_content("ok", "text/plain");
        });
        m_server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            // A fixed date lets the test compare the header exactly.
            res.set_header("Date", "Sat, 01 Jan 2000 00:00:00 GMT");
            res.set_header("X-Reward", "3");
            res.set_content("hello", "text/plain");
        });
        m_server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        // The leading space and the line end must reach the caller untrimmed.
        m_server.Get("/raw",
                     [](const httplib::Request&, httplib::Response& res) { res.set_content(" 7x\r\n", "text/plain"); });
        m_server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        m_server.Get("/to-hello", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        m_server.Get("/to-file",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        // The target is this server's own port, read when the request comes in, after Start.
        // Something listens there, so a client that followed the redirect would get a connection
        // and not a plain refusal.
        m_server.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(m_server.Port()) + "/");
        });
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Waiting gives the lock up, so the test can read the counters and other handlers can
            // run meanwhile. m_slowServed counts only handlers that got past the wait.
            std::unique_lock<std::mutex> lock(m_lock);
            ++m_slowStarted;
            // Held past any wait of the test; the tear-down releases it.
            m_wake.wait_for(lock, 2 * testing_support::kProgressLimit, [this] { return m_releaseSlow; });
            ++m_slowServed;
            res.set_content("finally", "text/plain");
        });
        m_port = m_server.Start();
        ASSERT_GT(m_port, 0);
    }

    void TearDown() override {
        {
            // The flag is set under the lock so a handler cannot miss it between its check and its
            // sleep. The release comes before Stop, since a handler still waiting would hold one
            // of the server's threads.
            std::lock_guard<std::mutex> guard(m_lock);
            m_releaseSlow = true;
        }
        m_wake.notify_all();
        WorldTest::TearDown();  // the world's worker closes its connections
        m_server.Stop();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // Steps frames, letting the worker and the server run, until `done` holds.
    template <class F>
    bool StepUntil(F done) {
        return testing_support::StepUntil(world(), done);
    }
    // False means the wait gave up before the request was done.
    bool Wait(const HttpRequestPtr& r) {
        return StepUntil([&] { return r->IsDone(); });
    }
    int SlowStarted() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_slowStarted;
    }
    int SlowServed() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_slowServed;
    }

    testing_support::LoopbackServer m_server;
    int m_port = 0;
    // Guards the flag, the counters and the form fields below, which server threads and the test
    // both use.
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_releaseSlow = false;
    int m_slowStarted = 0;
    // Still 0 when the client gave up on the slow answer instead of waiting for it.
    int m_slowServed = 0;
    std::string m_formBody;
    std::string m_formType;
    std::map<std::string, std::string> m_formParams;
};

TEST_F(HttpLoopbackTest, TheServerReceivesTheFormFieldsExactly) {
    CurlHttpClient http;
    // Some values hold characters that have a meaning in a form body. A space becomes +, a real +
    // becomes %2B, and & = % become %26 %3D %25; text outside ASCII is escaped byte by byte, so EA
    // B9 80 is sent as %EA%B9%80.
    const platform::HttpForm form = {
        {"idx", "12345"}, {"gameid", "7"}, {"note", "a b+c&d=e%"}, {"name", "\xea\xb9\x80 \xc3\xbc"},  // 김 ü
    };
    HttpRequestPtr r = http.PostForm(Url("/form"), form);
    ASSERT_TRUE(Wait(r));
    EXPECT_TRUE(r->Succeeded()) << r->ErrorText();
    EXPECT_EQ(r->Body(), "ok");
    std::lock_guard<std::mutex> guard(m_lock);
    EXPECT_EQ(m_formBody, "idx=12345&gameid=7&note=a+b%2Bc%26d%3De%25&name=%EA%B9%80+%C3%BC");
    EXPECT_EQ(m_formType, "application/x-www-form-urlencoded");
    for (const auto& f : form) EXPECT_EQ(m_formParams[f.name], f.value) << f.name;
}

TEST_F(HttpLoopbackTest, AGetReturnsStatusBodyAndHeadersReadInAnyCase) {
    CurlHttpClient http;
    HttpRequestPtr r = http.Get(Url("/hello"));
    // The result is delivered by stepping, so right after the call the request is still open.
    EXPECT_FALSE(r->IsDone());
    ASSERT_TRUE(Wait(r));
    EXPECT_TRUE(r->Succeeded()) << r->ErrorText();
    EXPECT_EQ(r->StatusCode(), 200);
    EXPECT_EQ(r->Body(), "hello");
    // The server sent "Date" and "X-Reward"; the lookup ignores case.
    EXPECT_EQ(r->Header("date"), "Sat, 01 Jan 2000 00:00:00 GMT");
    EXPECT_EQ(r->Header("x-reward"), "3");
    EXPECT_EQ(r->Header("Content-Length"), "5");
}

TEST_F(HttpLoopbackTest, OutcomeTable) {
    RefusingPort refusing;
    CurlHttpOptions options;
    // /big sends 4096 bytes and so goes over this limit.
    options.maxBodyBytes = 1000;
    CurlHttpClient http(options);
    struct Case {
        const char* name;
        std::string url;
        HttpError error;
        int status;
        std::string body;
        std::string text;
    };
    // The status is that of the last response received: 302 for a redirect that is not followed,
    // 200 for a body that is too large, and 0 where no response came. A 404 or 500 is a protocol
    // error, while a refused redirect or scheme counts as a connection error.
    const Case cases[] = {
        {"500 is a protocol error with its body", Url("/fail"), HttpError::Protocol, 500, "boom", "HTTP 500"},
        {"404 too", Url("/nowhere"), HttpError::Protocol, 404, "", "HTTP 404"},
        {"refused", "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/", HttpError::Connection, 0, "", ""},
        {"the body comes as sent, for the caller to judge", Url("/raw"), HttpError::None, 200, " 7x\r\n", ""},
        {"an http redirect is followed", Url("/to-hello"), HttpError::None, 200, "hello", ""},
        {"a redirect to file: is not", Url("/to-file"), HttpError::Connection, 302, "", "not http(s)"},
        {"nor one to ftp:", Url("/to-ftp"), HttpError::Connection, 302, "", "not http(s)"},
        {"too large", Url("/big"), HttpError::Data, 200, "", "larger than 1000 bytes"},
        {"not http", "ftp://127.0.0.1:" + std::to_string(m_port) + "/", HttpError::Connection, 0, "", "not allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequestPtr r = http.Get(c.url);
        EXPECT_TRUE(Wait(r));
        // An unfinished request has no result to compare, so the row ends here and the next still
        // runs.
        if (!r->IsDone()) continue;
        EXPECT_EQ(r->Error(), c.error) << r->ErrorText();
        EXPECT_EQ(r->StatusCode(), c.status);
        EXPECT_EQ(r->Body(), c.body);
        EXPECT_NE(r->ErrorText().find(c.text), std::string::npos) << r->ErrorText();
    }
}

// A client held to https refuses plain http before any connection, so the
// loopback server never sees the request.
TEST_F(HttpLoopbackTest, HttpsOnlyClientRefusesPlainHttp) {
    CurlHttpOptions options;
    options.httpsOnly = true;
    CurlHttpClient http(options);
    // The second address would answer with a redirect; status 0 shows that the client refused
    // before asking for it.
    for (const std::string& url : {Url("/hello"), Url("/to-hello")}) {
        SCOPED_TRACE(url);
        HttpRequestPtr r = http.Get(url);
        EXPECT_TRUE(Wait(r));
        if (!r->IsDone()) continue;
        EXPECT_EQ(r->Error(), HttpError::Connection);
        EXPECT_EQ(r->StatusCode(), 0);
        EXPECT_NE(r->ErrorText().find("https only"), std::string::npos) << r->ErrorText();
    }
    CurlHttpClient plain;
    HttpRequestPtr r = plain.Get(Url("/hello"));
    ASSERT_TRUE(Wait(r));
    EXPECT_EQ(r->Body(), "hello") << "the same server answers an ordinary client";
}

TEST_F(HttpLoopbackTest, TheLoweredTotalTimeoutEndsASlowAnswerAsAConnectionError) {
    CurlHttpOptions options;
    // Connect limit first, then the limit for the whole request. Connecting to the loopback server
    // is quick, so it is the second, 300, that ends this request while /slow is held.
    options.timeouts = {5000, 300};
    CurlHttpClient http(options);
    HttpRequestPtr r = http.Get(Url("/slow"));
    ASSERT_TRUE(Wait(r));
    EXPECT_EQ(r->Error(), HttpError::Connection);
    EXPECT_NE(r->ErrorText().find("timed out"), std::string::npos) << r->ErrorText();
    EXPECT_EQ(SlowServed(), 0);
}

TEST_F(HttpLoopbackTest, TheLoweredConnectTimeoutEndsAConnectionThatGetsNoAnswer) {
    SilentPort silent;
    CurlHttpOptions options;
    options.timeouts = {200, 60000};  // the total alone would outlast the wait below
    CurlHttpClient http(options);
    HttpRequestPtr r = http.Get("http://127.0.0.1:" + std::to_string(silent.Port()) + "/");
    ASSERT_TRUE(Wait(r));
    EXPECT_EQ(r->Error(), HttpError::Connection);
    // No connection was made, so there is no status.
    EXPECT_EQ(r->StatusCode(), 0);
    EXPECT_NE(r->ErrorText().find("timed out"), std::string::npos) << r->ErrorText();
}

TEST_F(HttpLoopbackTest, DroppingTheHandleStopsTheTransfer) {
    CurlHttpClient http;
    HttpRequestPtr r = http.Get(Url("/slow"));
    // Waits until the handler runs, so that the reset below hits a transfer under way and not one
    // still queued.
    ASSERT_TRUE(StepUntil([&] { return SlowStarted() == 1; }));
    EXPECT_EQ(CurlHttpClient::OpenTransfers(), 1u);
    r.reset();
    // The count may fall only some time after the handle is dropped, so frames are stepped until
    // it does.
    ASSERT_TRUE(StepUntil([] { return CurlHttpClient::OpenTransfers() == 0; }));
    EXPECT_EQ(SlowServed(), 0);  // stopped, not answered
}

TEST_F(HttpLoopbackTest, TearingTheWorldDownStopsOpenRequestsAndJoinsTheWorker) {
    CurlHttpClient http;
    HttpRequestPtr a = http.Get(Url("/slow"));
    // A second request of another kind is started beside the slow one; it may or may not be done
    // by the time of the reset, and the test does not ask.
    HttpRequestPtr b = http.PostForm(Url("/form"), {{"idx", "1"}});
    ASSERT_TRUE(StepUntil([&] { return SlowStarted() == 1; }));
    ResetWorld();
    // The join did not wait for the slow answer, which is still held.
    EXPECT_EQ(SlowServed(), 0);
    // Tear-down does not finish the request: the handle just stays not done.
    EXPECT_FALSE(a->IsDone());
    a.reset();  // a handle outliving its world is harmless
    b.reset();
    // Checked without stepping, since ResetWorld has already joined the worker.
    EXPECT_EQ(CurlHttpClient::OpenTransfers(), 0u);

    CurlHttpClient again;  // the new world gets a worker of its own
    HttpRequestPtr c = again.Get(Url("/hello"));
    ASSERT_TRUE(Wait(c));
    EXPECT_TRUE(c->Succeeded()) << c->ErrorText();
}

TEST_F(HttpLoopbackTest, ManyRequestsAtOnceAllFinish) {
    CurlHttpClient http;
    std::vector<HttpRequestPtr> requests;
    // Odd places get 200 and even ones 500, so answers mixed up between the two kinds would show
    // in the status check below.
    for (int i = 0; i < 8; ++i) requests.push_back(i % 2 ? http.Get(Url("/hello")) : http.Get(Url("/fail")));
    ASSERT_TRUE(StepUntil([&] {
        for (auto& r : requests)
            if (!r->IsDone()) return false;
        return true;
    }));
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i]->StatusCode(), i % 2 ? 200 : 500);
    }
}

TEST_F(HttpLoopbackTest, AFakeAnswerFromAWorkerThreadLandsOnTheMainThread) {
    platform::FakeHttpClient fake;
    // The fake answers without the server. Its worker thread only hands the answer over, and the
    // handler must still run on the main thread.
    fake.On("*").Then(platform::FakeHttpAnswer::Ok("w").FromWorker().AfterFrames(2));
    HttpRequestPtr r = fake.Get("http://h.test/");
    bool onMain = false;
    // Registered before stepping begins, so the answer finds the handler in place.
    r->OnDone([&] { onMain = world().IsMainThread(); });
    ASSERT_TRUE(Wait(r));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(r->Body(), "w");
}

}  // namespace
