/*
 * Runs one time request as a routine: it walks a copy of the address list, suspends on each
 * request and keeps the first date it can parse, converted to universal time. The client is
 * per-world state read once at the start, so SetHttpClient must have run before the routine does.
 * The routine returns no result; the outcome shows only in ConnectTime and the log.
 */
#include "game/services/network_time_manager.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/log.hpp"
#include "game/core/util.hpp"

namespace game {

void NetworkTimeManager::SetHttpClient(std::shared_ptr<platform::HttpClient> client) {
    s_setup->client = std::move(client);
}

void NetworkTimeManager::Awake() {
    Instance = this;
    // Only the flag is set here; no request starts until RequestUTC is run as a routine.
    if (!m_bInit) Init();
}

void NetworkTimeManager::Init() { m_bInit = true; }

engine::Routine NetworkTimeManager::RequestUTC() {
    // Held for the whole routine, so the client outlives the requests made.
    std::shared_ptr<platform::HttpClient> client = s_setup->client;
    if (!client) {
        engine::Log::Error("NetworkTimeManager: no web client set, time not requested");
        co_return;
    }
    // The loop holds a reference into this array across co_await, so it walks a copy: changing
    // ntpURLs while a request is pending cannot alter the string in use.
    const std::array<std::string, 2> urls = ntpURLs;
    if (std::all_of(urls.begin(), urls.end(), [](const std::string& url) { return url.empty(); })) {
        engine::Log::Info("NetworkTimeManager: no time endpoint configured, time not requested");
        co_return;
    }
    for (const std::string& url : urls) {
        if (url.empty()) continue;  // not configured
        platform::HttpRequestPtr request = client->Get(url);
        // The same request seen as something to wait for; request itself is kept to read the error
        // and header afterwards.
        engine::AsyncOperationPtr wait = request;
        co_await wait;
        const platform::HttpError error = request->Error();
        if (error == platform::HttpError::Connection || error == platform::HttpError::Data) {
            TLog::Log(request->ErrorText() + " - " + url);
            continue;
        }
        TLog::Log("connect NTP URL:" + url);
        const std::string header = request->Header("date");
        std::optional<engine::DateTime> date = engine::ParseDateTime(header);
        if (!date) {
            engine::Log::Warning("NetworkTimeManager: no readable date in the answer of " + platform::RedactUrl(url) +
                                 ", trying the next address");
            continue;
        }
        m_connectTime = date->ToUniversalTime();
        engine::Log::Info("ConnectTime: " + m_connectTime.ToString());
        co_return;
    }
}

}  // namespace game
