#pragma once
// Test servers on 127.0.0.1 for the web client: a cpp-httplib server that
// runs on a thread of its own, and a port that refuses every connection.

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace testing_support {

// Once per test suite, before any thread runs: loopback never goes through a
// proxy, and a client hanging up on the server must not kill the test.
inline void PrepareForLoopback() {
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    std::signal(SIGPIPE, SIG_IGN);
}

// Add the handlers first, then Start; Stop (or the destructor) ends it.
class LoopbackServer : public httplib::Server {
public:
    ~LoopbackServer() override { Stop(); }

    // The port it listens on; 0 when it could not bind.
    int Start() {
        set_keep_alive_timeout(1);
        const int port = bind_to_any_port("127.0.0.1");
        if (port <= 0) return 0;
        m_port = port;  // before the thread, so handlers may read Port()
        m_thread = std::thread([this] { listen_after_bind(); });
        while (!is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return port;
    }
    int Port() const { return m_port; }
    void Stop() {
        if (!m_thread.joinable()) return;
        stop();
        m_thread.join();
    }

private:
    std::thread m_thread;
    int m_port = 0;
};

// A port on 127.0.0.1 that is bound but not listening: connecting to it is
// refused, and nobody else can take it while the socket is open.
class RefusingPort {
public:
    RefusingPort() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~RefusingPort() { close(m_fd); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace testing_support
