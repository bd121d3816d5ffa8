/*
 * Checks the HTTP layer in two halves: table tests for the string helpers that escape, validate,
 * redact and match URLs, and fixture tests that drive a scripted fake client frame by frame. In
 * the second half a test scripts answers per URL pattern, makes a request and then steps the
 * world, because an answer is delivered only while frames run. The request handle is what both
 * sides share: the client fills it in, and the test reads status, body and error from it once it
 * is done.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "platform/http/fake_http_client.hpp"
#include "platform/http/http.hpp"
#include "tests/support/world_fixture.hpp"

using platform::EncodeForm;
using platform::EscapeUrl;
using platform::FakeHttpAnswer;
using platform::FakeHttpClient;
using platform::HttpError;
using platform::HttpRequestPtr;

namespace {

TEST(EscapeUrlTest, FormStyleTable) {
    struct Case {
        std::string in;
        std::string out;
    };
    // This is form escaping: a space becomes a plus, so a literal plus has to become %2B to stay
    // distinct. Bytes are escaped one at a time in upper-case hex, so C3 A9 gives %C3%A9. Input is
    // not taken as already escaped, which is why %41 turns into %2541. The explicit length 3 keeps
    // the NUL inside the string, where a plain literal would end at it.
    const Case cases[] = {
        {"", ""},
        {"AZaz09", "AZaz09"},
        {"-._~", "-._~"},
        {"a b  c", "a+b++c"},
        {"+", "%2B"},
        {"&=?#/:;,", "%26%3D%3F%23%2F%3A%3B%2C"},
        {"!*'()", "%21%2A%27%28%29"},
        {"%41", "%2541"},
        {"\n\t", "%0A%09"},
        {std::string("a\0b", 3), "a%00b"},
        {"\x7f\xff", "%7F%FF"},
        {"caf\xc3\xa9", "caf%C3%A9"},                        // é
        {"\xed\x95\x9c\xea\xb8\x80", "%ED%95%9C%EA%B8%80"},  // 한글
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeUrl(c.in), c.out) << "input: " << c.in;
}

TEST(EscapeUrlTest, FormKeepsFieldOrderAndEscapesNamesAndValues) {
    EXPECT_EQ(EncodeForm({}), "");
    EXPECT_EQ(EncodeForm({{"idx", "42"}, {"gameid", "7"}}), "idx=42&gameid=7");
    // Fields are not sorted, and an empty value still writes its equals sign. Name and value are
    // escaped before they are joined, so the & and = inside x&y=z become %26 and %3D and cannot be
    // read as separators.
    EXPECT_EQ(EncodeForm({{"b", "2"}, {"a", ""}, {"a b", "x&y=z"}}), "b=2&a=&a+b=x%26y%3Dz");
}

TEST(HttpUrlTest, OnlyHttpAndHttpsWithAHostAreAccepted) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The scheme is compared without regard to case, and a port alone does not count as a host. A
    // line break is refused because it would carry the rest of the URL into the header lines of a
    // request.
    const Case cases[] = {
        {"http://example.com", true},
        {"HTTPS://example.com:8443/a?b=c", true},
        {"http://user@host/", true},
        {"http://", false},
        {"http://:80/", false},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.com/path", false},
        {"http://exa mple.com/", false},
        {"http://example.com/\r\nHost: evil", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::IsHttpUrl(c.url), c.ok) << c.url;
}

TEST(HttpUrlTest, RedactionKeepsHostAndPathOnly) {
    // Scheme and port survive along with host and path; user info, query and fragment are dropped.
    // Text that does not parse is replaced by a fixed marker instead of being echoed.
    EXPECT_EQ(platform::RedactUrl("http://user:pw@host:81/a/b?idx=5&name=kim#top"), "http://host:81/a/b");
    EXPECT_EQ(platform::RedactUrl("https://host?q=1"), "https://host");
    EXPECT_EQ(platform::RedactUrl("garbage"), "(not a URL)");
}

TEST(HttpHeadersTest, LookupIgnoresCaseAndTakesTheFirst) {
    platform::HttpHeaders h;
    h.Add("Date", "Tue, 15 Nov 1994 08:12:31 GMT");
    h.Add("Set-Cookie", "a=1");
    h.Add("set-cookie", "b=2");
    EXPECT_EQ(h.Get("date"), "Tue, 15 Nov 1994 08:12:31 GMT");
    EXPECT_EQ(h.Get("DATE"), "Tue, 15 Nov 1994 08:12:31 GMT");
    // Add appends even when the name is already there in another case: the lookup finds a=1, and
    // the size below still counts both cookies.
    EXPECT_EQ(h.Get("SET-COOKIE"), "a=1");
    EXPECT_TRUE(h.Has("Set-cookie"));
    EXPECT_FALSE(h.Has("Dat"));
    // A missing name reads as an empty string instead of failing, so Has is the call that tells
    // whether a header is there.
    EXPECT_EQ(h.Get("missing"), "");
    EXPECT_EQ(h.Size(), 3u);
}

TEST(UrlPatternTest, StarMatchesAnyRun) {
    EXPECT_TRUE(platform::MatchUrlPattern("http://a/x", "http://a/x"));
    EXPECT_FALSE(platform::MatchUrlPattern("http://a/x", "http://a/xy"));
    EXPECT_TRUE(platform::MatchUrlPattern("http://a/*", "http://a/"));
    EXPECT_TRUE(platform::MatchUrlPattern("*/reward*", "http://a/reward?idx=1"));
    // The pattern must cover the whole URL. The first star takes h and the second must take XbY,
    // leaving the last b for the end; stopping at the first b would leave Yb unmatched.
    EXPECT_TRUE(platform::MatchUrlPattern("http://*/a*b", "http://h/aXbYb"));
    EXPECT_FALSE(platform::MatchUrlPattern("http://*/a*b", "http://h/aXbY"));
    EXPECT_TRUE(platform::MatchUrlPattern("*", ""));
}

class FakeHttpTest : public testing_support::WorldTest {
protected:
    // Returns how many frames this call stepped until the request was done, or -1 after the limit.
    // The count starts at the call, not when the request was made, and a request that is already
    // done gives 1 because the step comes before the check.
    int FramesUntilDone(const HttpRequestPtr& r, int limit = 5000) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (r->IsDone()) return i;
        }
        return -1;
    }
};

TEST_F(FakeHttpTest, ScriptedAnswersArriveAfterTheirFramesWithStatusBodyAndHeaders) {
    FakeHttpClient http;
    http.On("http://time.test/").Then(FakeHttpAnswer::Ok("now").Header("Date", "Sat, 01 Jan 2000 00:00:00 GMT"));
    http.On("http://reward.test/*").Then(FakeHttpAnswer::Ok("1").AfterFrames(5));

    HttpRequestPtr time = http.Get("http://time.test/");
    HttpRequestPtr reward = http.PostForm("http://reward.test/get", {{"idx", "42"}, {"gameid", "3"}});
    EXPECT_FALSE(time->IsDone());  // never inside the call
    EXPECT_EQ(FramesUntilDone(time), 1);
    EXPECT_TRUE(time->Succeeded());
    EXPECT_EQ(time->StatusCode(), 200);
    EXPECT_EQ(time->Body(), "now");
    EXPECT_EQ(time->Header("date"), "Sat, 01 Jan 2000 00:00:00 GMT");
    EXPECT_FALSE(reward->IsDone());
    // The frame stepped for the time request counted for this one too, so four of its five frames
    // remain.
    EXPECT_EQ(FramesUntilDone(reward), 4);
    EXPECT_EQ(reward->Body(), "1");

    EXPECT_EQ(http.Calls(),
              (std::vector<std::string>{"GET(http://time.test/)", "POST(http://reward.test/get, idx=42&gameid=3)"}));
    ASSERT_EQ(http.Requests().size(), 2u);
    EXPECT_EQ(http.Requests()[1].form[0].name, "idx");
}

TEST_F(FakeHttpTest, ErrorKindsTable) {
    struct Case {
        const char* name;
        FakeHttpAnswer answer;
        HttpError error;
        int status;
        std::string body;
    };
    // In these rows a status outside 2xx is a Protocol error that still keeps its status and body.
    // A connection error has status 0 because no response came, while a data error keeps 200.
    const Case cases[] = {
        {"ok", FakeHttpAnswer::Ok("x"), HttpError::None, 200, "x"},
        {"204 counts as success", FakeHttpAnswer::Status(204), HttpError::None, 204, ""},
        {"500 keeps its body", FakeHttpAnswer::Status(500, "oops"), HttpError::Protocol, 500, "oops"},
        {"404", FakeHttpAnswer::Status(404), HttpError::Protocol, 404, ""},
        {"redirect not followed is not success", FakeHttpAnswer::Status(302), HttpError::Protocol, 302, ""},
        {"network error", FakeHttpAnswer::ConnectionError("unreachable"), HttpError::Connection, 0, ""},
        {"data error", FakeHttpAnswer::DataError(), HttpError::Data, 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpClient http;
        http.On("*").Then(c.answer);
        HttpRequestPtr r = http.Get("http://h.test/");
        const int frames = FramesUntilDone(r);
        EXPECT_GT(frames, 0);
        // EXPECT_GT does not stop the test, so an unfinished request is skipped by hand; an ASSERT
        // would also drop the cases after it.
        if (frames <= 0) continue;
        EXPECT_EQ(r->Error(), c.error);
        EXPECT_EQ(r->StatusCode(), c.status);
        EXPECT_EQ(r->Body(), c.body);
        EXPECT_EQ(r->Succeeded(), c.error == HttpError::None);
        EXPECT_EQ(r->ErrorText().empty(), c.error == HttpError::None);
    }
}

TEST_F(FakeHttpTest, AHangTimesOutAsAConnectionErrorAfterTheLoweredTotal) {
    FakeHttpClient http({1000, 250});  // 250 ms of fake time: 16 frames of 15.625 ms
    // Answers are taken in request order: the first request hangs and the second is due at frame
    // 100, long after the time-out at frame 16. Both were made on the same frame, so they run out
    // together.
    http.On("*").Then(FakeHttpAnswer::Hang()).Then(FakeHttpAnswer::Ok("late").AfterFrames(100));
    HttpRequestPtr hang = http.Get("http://h.test/a");
    HttpRequestPtr slow = http.Get("http://h.test/b");
    EXPECT_EQ(FramesUntilDone(hang), 16);
    EXPECT_TRUE(slow->IsDone());
    for (const HttpRequestPtr& r : {hang, slow}) {
        EXPECT_EQ(r->Error(), HttpError::Connection);
        EXPECT_NE(r->ErrorText().find("timed out"), std::string::npos);
    }
    // This brings the count to 116 frames, past the frame where the late answer was due.
    Step(100);
    EXPECT_EQ(slow->Body(), "");  // the late answer does not overwrite the time-out
}

TEST_F(FakeHttpTest, PatternsAreTriedInOrderAndAnExhaustedOneFallsThrough) {
    FakeHttpClient http;
    http.On("http://h.test/special").Then(FakeHttpAnswer::Ok("special"));
    http.On("http://h.test/*").Always(FakeHttpAnswer::Ok("general"));
    auto a = http.Get("http://h.test/special");
    // Then gives an answer that is used once, while Always does not run out. The first request
    // used up the only answer of the exact pattern, so this one moves on to the wildcard.
    auto b = http.Get("http://h.test/special");
    auto c = http.Get("http://h.test/other");
    Step();
    EXPECT_EQ(a->Body(), "special");
    EXPECT_EQ(b->Body(), "general");
    EXPECT_EQ(c->Body(), "general");
}

TEST_F(FakeHttpTest, UnscriptedAndDisallowedUrlsFailAsConnectionErrors) {
    FakeHttpClient http;
    http.On("*").Always(FakeHttpAnswer::Ok());
    // The URL check wins over the script: even a client that answers everything with Ok refuses
    // this scheme. The refusal is reported through the handle, like other failures.
    auto bad = http.Get("file:///etc/passwd");
    FakeHttpClient empty;
    auto none = empty.Get("http://nowhere.test/x?idx=9");
    Step();
    EXPECT_EQ(bad->Error(), HttpError::Connection);
    EXPECT_NE(bad->ErrorText().find("not allowed"), std::string::npos);
    EXPECT_EQ(none->Error(), HttpError::Connection);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "nothing scripted for GET http://nowhere.test/x"));
    EXPECT_FALSE(LogContains("idx=9"));
}

TEST_F(FakeHttpTest, FailuresAreLoggedWithoutTheFormOrQuery) {
    FakeHttpClient http;
    http.On("*").Then(FakeHttpAnswer::Status(500));
    // The query and the form each carry their own marker word, so the log can be searched for a
    // leak from either.
    auto r = http.PostForm("http://h.test/save?token=abc", {{"idx", "5"}, {"nickname", "Secret Name"}});
    Step();
    ASSERT_TRUE(r->IsDone());
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "POST http://h.test/save failed (protocol)"));
    EXPECT_FALSE(LogContains("Secret"));
    EXPECT_FALSE(LogContains("token"));
}

TEST_F(FakeHttpTest, ADroppedHandleGetsNothingAndHeldAnswersWaitForRelease) {
    FakeHttpClient http;
    http.On("*").Then(FakeHttpAnswer::Ok("a").AfterFrames(2)).Then(FakeHttpAnswer::Ok("b").Pending());
    // The handle returned by Get is a temporary that dies at the end of this statement. That the
    // weak pointer has expired shows the client keeps no owning reference, so a caller must hold
    // the handle for as long as it wants the answer.
    std::weak_ptr<platform::HttpRequest> dropped = http.Get("http://h.test/a");
    EXPECT_TRUE(dropped.expired());
    // The dropped request has already used the first scripted answer, so this one gets the pending
    // b.
    HttpRequestPtr held = http.Get("http://h.test/b");
    Step(5);
    EXPECT_FALSE(held->IsDone());
    // Releasing only makes the answer due; the step that follows delivers it.
    http.Responder().ReleaseHeld();
    Step();
    EXPECT_EQ(held->Body(), "b");
}

TEST_F(FakeHttpTest, CompletionRunsTheOperationsCallbacksOnce) {
    FakeHttpClient http;
    http.On("*").Then(FakeHttpAnswer::Ok().AfterFrames(2));
    HttpRequestPtr r = http.Get("http://h.test/");
    engine::AsyncOperationPtr op = r;  // what a routine would wait on
    int calls = 0;
    op->OnDone([&] { ++calls; });
    Step();
    EXPECT_EQ(calls, 0);
    // The answer is due on frame 2 and this runs on to frame 4, so a repeated callback would show
    // in the count.
    Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
}

TEST_F(FakeHttpTest, NonPositiveTimeoutsFallBackToTheDefaults) {
    EXPECT_EQ(platform::HttpTimeouts{}.connectMs, 10000);
    EXPECT_EQ(platform::HttpTimeouts{}.totalMs, 30000);
    FakeHttpClient http({0, -5});
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "connect time-out must be positive"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "total time-out must be positive"));
    http.On("*").Then(FakeHttpAnswer::Hang());
    auto r = http.Get("http://h.test/");
    // A frame is 1/64 s, so this is 29 s, one short of the 30 s total, and the next two seconds
    // cross it. Still waiting here also shows that the 10 s connect time-out does not end a hang.
    Step(64 * 29);
    EXPECT_FALSE(r->IsDone());
    Step(64 * 2);
    EXPECT_TRUE(r->IsDone());  // 30 s of fake time
}

}  // namespace
