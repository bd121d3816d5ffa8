// The time request over the real web client, against a server on 127.0.0.1.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/game_object.hpp"
#include "engine/datetime/datetime.hpp"
#include "engine/routine/routine.hpp"
#include "game/services/network_time_manager.hpp"
#include "platform/http/curl_http_client.hpp"
#include "tests/support/world_fixture.hpp"

// The server library is not built for ThreadSanitizer; only its own
// accesses are ignored.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so\n"; }

namespace {

// Bound but not listening, so a connection to it is refused.
class RefusingPort {
public:
    RefusingPort() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~RefusingPort() { close(m_fd); }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

class NetworkTimeLoopbackTest : public testing_support::WorldTest {
protected:
    static void SetUpTestSuite() {
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        std::signal(SIGPIPE, SIG_IGN);
    }
    void SetUp() override {
        WorldTest::SetUp();
        m_server.set_keep_alive_timeout(1);
        m_server.Get("/time", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", "Mon, 28 Dec 2026 04:00:00 GMT");
            res.set_content("", "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        WorldTest::TearDown();
        m_server.stop();
        m_thread.join();
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

TEST_F(NetworkTimeLoopbackTest, ARefusedEndpointIsPassedAndTheNextOnesDateRead) {
    RefusingPort refused;
    game::NetworkTimeManager::SetHttpClient(std::make_shared<platform::CurlHttpClient>());
    auto* manager = engine::GameObject::Create("NetworkTimeManager")->AddComponent<game::NetworkTimeManager>();
    manager->ntpURLs = {"http://127.0.0.1:" + std::to_string(refused.Port()) + "/time",
                        "http://127.0.0.1:" + std::to_string(m_port) + "/time"};
    engine::RoutineHandle routine = engine::StartRoutine(*manager, manager->RequestUTC());
    for (int i = 0; i < 20000 && routine.IsRunning(); ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(routine.IsRunning());
    EXPECT_EQ(manager->ConnectTime(), engine::DateTime(2026, 12, 28, 4, 0, 0, engine::DateTimeKind::Utc));
    EXPECT_EQ(manager->ConnectTime().Kind(), engine::DateTimeKind::Utc);
}

}  // namespace
