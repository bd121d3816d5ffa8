/*
 * Checks how a time request works through its two endpoints, with a scripted fake client in place
 * of the web. A request is a routine owned by the manager, and scripted answers come in while the
 * test steps frames, so results are read after Settle. The tests then compare the addresses asked,
 * the stored time and the log. The client is set on the manager class and not on one object, so it
 * has to be in place before the request starts, and the table tests install a new one for each
 * row.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/datetime/datetime.hpp"
#include "engine/routine/routine.hpp"
#include "game/services/network_time_manager.hpp"
#include "platform/http/fake_http_client.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using platform::FakeHttpAnswer;

// The .test domain is reserved for testing, so these names belong to no real host.
constexpr const char* kFirst = "http://time-a.test/";
constexpr const char* kSecond = "http://time-b.test/";

// Takes the date as plain text and does not check it, so a row can also pass one that cannot be
// parsed.
FakeHttpAnswer Dated(int status, const std::string& date) {
    return FakeHttpAnswer::Status(status).Header("Date", date);
}

class NetworkTimeTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        http = std::make_shared<platform::FakeHttpClient>(platform::HttpTimeouts{100, 200});
        game::NetworkTimeManager::SetHttpClient(http);
    }
    // Fills both endpoints in the order they are to be asked. A test that needs other addresses
    // overwrites ntpURLs before it calls Request.
    engine::Ref<game::NetworkTimeManager> MakeManager() {
        auto* manager = engine::GameObject::Create("NetworkTimeManager")->AddComponent<game::NetworkTimeManager>();
        manager->ntpURLs = {kFirst, kSecond};
        return manager;
    }
    // The manager is passed as the routine's owner, which ties the request to its lifetime: once
    // the manager is destroyed, the routine has to end too.
    engine::RoutineHandle Request(game::NetworkTimeManager& manager) {
        return engine::StartRoutine(manager, manager.RequestUTC());
    }
    // Enough frames for every answer or time-out.
    void Settle() { Step(40); }

    std::shared_ptr<platform::FakeHttpClient> http;
};

// Wherever both endpoints can give a date, the dates differ, so the stored time shows which answer
// was used: 2026 comes from the first and 2027 from the second.
TEST_F(NetworkTimeTest, AsksTheEndpointsInOrderUntilOneGivesADate) {
    // A default-constructed time is what a new manager must still hold when no endpoint gave a
    // date.
    const engine::DateTime unset;
    const engine::DateTime at2026 = engine::DateTime(2026, 12, 27, 21, 10, 49, engine::DateTimeKind::Utc);
    const engine::DateTime at2027 = engine::DateTime(2027, 1, 2, 3, 4, 5, engine::DateTimeKind::Utc);
    struct Row {
        const char* what;
        std::function<void(platform::FakeHttpClient&)> script;
        std::vector<std::string> calls;
        engine::DateTime time;
    };
    const std::vector<Row> rows = {
        {"the first answers",
         [](auto& h) { h.On(kFirst).Then(Dated(200, "Sun, 27 Dec 2026 21:10:49 GMT")); },
         {std::string("GET(") + kFirst + ")"},
         at2026},
        {"the first cannot be reached",
         [](auto& h) {
             h.On(kFirst).Then(FakeHttpAnswer::ConnectionError());
             h.On(kSecond).Then(Dated(200, "Sat, 02 Jan 2027 03:04:05 GMT"));
         },
         {std::string("GET(") + kFirst + ")", std::string("GET(") + kSecond + ")"},
         at2027},
        {"the first times out",
         [](auto& h) {
             // This answer never arrives, so the row passes only if the client's time-out falls
             // within the frames of Settle and leaves enough of them for the second endpoint.
             h.On(kFirst).Then(FakeHttpAnswer::Hang());
             h.On(kSecond).Then(Dated(200, "Sat, 02 Jan 2027 03:04:05 GMT"));
         },
         {std::string("GET(") + kFirst + ")", std::string("GET(") + kSecond + ")"},
         at2027},
        {"an error status still carries the server's date",
         [](auto& h) {
             // The second endpoint is scripted as well, so moving on after the 503 would show up
             // as a second call and a 2027 time.
             h.On(kFirst).Then(Dated(503, "Sun, 27 Dec 2026 21:10:49 GMT"));
             h.On(kSecond).Then(Dated(200, "Sat, 02 Jan 2027 03:04:05 GMT"));
         },
         {std::string("GET(") + kFirst + ")"},
         at2026},
        {"an answer without a readable date counts as failed",
         [](auto& h) {
             // Status 200 does not help here. Together with the 503 row this shows that the
             // readable date decides, not the status.
             h.On(kFirst).Then(Dated(200, "yesterday"));
             h.On(kSecond).Then(Dated(200, "Sat, 02 Jan 2027 03:04:05 GMT"));
         },
         {std::string("GET(") + kFirst + ")", std::string("GET(") + kSecond + ")"},
         at2027},
        {"every endpoint fails",
         [](auto& h) {
             // Two different kinds of failure, one call each: the list is walked once and not
             // started again.
             h.On(kFirst).Then(FakeHttpAnswer::ConnectionError());
             h.On(kSecond).Then(FakeHttpAnswer::DataError());
         },
         {std::string("GET(") + kFirst + ")", std::string("GET(") + kSecond + ")"},
         unset},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ResetWorld();
        // A new fake starts with no scripted answers and no recorded calls, so nothing from the
        // row before counts in this one.
        http = std::make_shared<platform::FakeHttpClient>(platform::HttpTimeouts{100, 200});
        game::NetworkTimeManager::SetHttpClient(http);
        row.script(*http);
        auto manager = MakeManager();
        engine::RoutineHandle routine = Request(*manager);
        Settle();
        EXPECT_FALSE(routine.IsRunning());
        EXPECT_EQ(http->Calls(), row.calls);
        EXPECT_EQ(manager->ConnectTime(), row.time);
        // Kind is compared on its own, so the check does not depend on whether equality of two
        // times looks at it.
        EXPECT_EQ(manager->ConnectTime().Kind(), row.time.Kind());
    }
}

TEST_F(NetworkTimeTest, AFailedRequestKeepsTheTimeOfTheLastSuccess) {
    // Answers chained with Then are used up in order: the first request gets the date, the second
    // gets the connection error.
    http->On(kFirst).Then(Dated(200, "Sun, 27 Dec 2026 21:10:49 GMT")).Then(FakeHttpAnswer::ConnectionError());
    http->On(kSecond).Then(FakeHttpAnswer::ConnectionError());
    auto manager = MakeManager();
    Request(*manager);
    Settle();
    const engine::DateTime first = manager->ConnectTime();
    Request(*manager);
    Settle();
    // One call for the first request, which stops at its first answer, and two for the second,
    // which tries both endpoints: 1 + 2 = 3.
    EXPECT_EQ(http->Calls().size(), 3u);
    EXPECT_EQ(manager->ConnectTime(), first);
    // Pins the log format, month before day and a 24-hour clock, and proves that the time kept is
    // the scripted one and not an unset value.
    EXPECT_TRUE(LogContains("ConnectTime: 12/27/2026 21:10:49"));
}

TEST_F(NetworkTimeTest, TheLastCreatedIsTheInstanceAndIsInitialised) {
    auto first = MakeManager();
    auto second = MakeManager();
    // A later manager replaces the earlier one as Instance, but the earlier one stays alive and
    // initialised.
    EXPECT_EQ(game::NetworkTimeManager::Instance, second);
    EXPECT_TRUE(first->IsInitialized());
    EXPECT_TRUE(second->IsInitialized());
    engine::DestroyImmediate(&second->gameObject());
    // Instance becomes empty when its manager goes. It does not fall back to the first manager,
    // although that one still exists.
    EXPECT_FALSE(game::NetworkTimeManager::Instance);
}

TEST_F(NetworkTimeTest, AManagerGoneMidRequestEndsItQuietly) {
    // The answer is due after five frames and the manager is destroyed after one, so the request
    // is still waiting at that point. Settle then runs well past the fifth frame, where a late
    // answer would show.
    http->On(kFirst).Then(Dated(200, "Sun, 27 Dec 2026 21:10:49 GMT").AfterFrames(5));
    auto manager = MakeManager();
    engine::RoutineHandle routine = Request(*manager);
    Step();
    engine::DestroyImmediate(&manager->gameObject());
    Settle();
    EXPECT_FALSE(routine.IsRunning());
    // The manager can no longer be asked for its time, so the log has to show that no answer was
    // taken.
    EXPECT_FALSE(LogContains("ConnectTime:"));
}

// An endpoint left out of the settings is empty: it is skipped, and with
// none configured nothing goes out at all.
TEST_F(NetworkTimeTest, AnEndpointLeftEmptyIsNotAsked) {
    struct Row {
        const char* what;
        std::array<std::string, 2> urls;
        std::vector<std::string> calls;
    };
    const std::vector<Row> rows = {
        {"none configured", {"", ""}, {}},
        {"only the second", {"", kSecond}, {std::string("GET(") + kSecond + ")"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The second row expects the message logged by the first to be absent, so the reset has to
        // clear the log along with the world.
        ResetWorld();
        http = std::make_shared<platform::FakeHttpClient>(platform::HttpTimeouts{100, 200});
        game::NetworkTimeManager::SetHttpClient(http);
        // Scripted in both rows, so the missing call in the first row comes from the empty
        // addresses and not from a missing answer.
        http->On(kSecond).Then(Dated(200, "Sat, 02 Jan 2027 03:04:05 GMT"));
        auto manager = MakeManager();
        manager->ntpURLs = row.urls;
        engine::RoutineHandle routine = Request(*manager);
        Settle();
        EXPECT_FALSE(routine.IsRunning());
        EXPECT_EQ(http->Calls(), row.calls);
        // Checks both directions: the message must appear when no call is expected and must not
        // appear when one is.
        EXPECT_EQ(LogContains("no time endpoint configured"), row.calls.empty());
    }
}

TEST_F(NetworkTimeTest, WithoutAClientNothingIsAsked) {
    // Takes out the fake that SetUp installed. Both endpoints stay filled in, so the missing
    // client is the only reason to stop.
    game::NetworkTimeManager::SetHttpClient(nullptr);
    auto manager = MakeManager();
    engine::RoutineHandle routine = Request(*manager);
    // No frame is stepped before this check, so the routine has to finish while it is being
    // started, before any wait.
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no web client"));
}

}  // namespace
