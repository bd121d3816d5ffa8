// The time request over the real web client, against a server on 127.0.0.1.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/datetime/datetime.hpp"
#include "engine/routine/routine.hpp"
#include "game/services/network_time_manager.hpp"
#include "platform/http/curl_http_client.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/progress_wait.hpp"
#include "tests/support/world_fixture.hpp"

// The server library is not built for ThreadSanitizer; only its own
// accesses are ignored.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so\n"; }

namespace {

// Serves a fixed Date header from a server on this machine, so the time the test expects depends
// on no clock and no outside host.
class NetworkTimeLoopbackTest : public testing_support::WorldTest {
protected:
    static void SetUpTestSuite() { testing_support::PrepareForLoopback(); }
    void SetUp() override {
        WorldTest::SetUp();
        // The route is registered before Start, so it already exists when the first request can
        // come in. The body is empty because the time is read from the Date header alone.
        m_server.Get("/time", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", "Mon, 28 Dec 2026 04:00:00 GMT");
            res.set_content("", "text/plain");
        });
        m_port = m_server.Start();
        // A fatal failure in SetUp keeps the test body from running, so no address is built from a
        // port of zero or below.
        ASSERT_GT(m_port, 0);
    }
    void TearDown() override {
        // The world goes first, with whatever routine still runs in it, and the server that
        // routine may be talking to goes last.
        WorldTest::TearDown();
        m_server.Stop();
    }

    testing_support::LoopbackServer m_server;
    int m_port = 0;
};

TEST_F(NetworkTimeLoopbackTest, ARefusedEndpointIsPassedAndTheNextOnesDateRead) {
    testing_support::RefusingPort refused;
    game::NetworkTimeManager::SetHttpClient(std::make_shared<platform::CurlHttpClient>());
    auto* manager = engine::GameObject::Create("NetworkTimeManager")->AddComponent<game::NetworkTimeManager>();
    manager->ntpURLs = {"http://127.0.0.1:" + std::to_string(refused.Port()) + "/time",
                        "http://127.0.0.1:" + std::to_string(m_port) + "/time"};
    engine::RoutineHandle routine = engine::StartRoutine(*manager, manager->RequestUTC());
    // A real transfer takes an unknown number of frames, so the test steps until the routine ends
    // instead of counting them.
    ASSERT_TRUE(testing_support::StepUntil(world(), [&] { return !routine.IsRunning(); }));
    EXPECT_EQ(manager->ConnectTime(), engine::DateTime(2026, 12, 28, 4, 0, 0, engine::DateTimeKind::Utc));
    EXPECT_EQ(manager->ConnectTime().Kind(), engine::DateTimeKind::Utc);
}

}  // namespace
