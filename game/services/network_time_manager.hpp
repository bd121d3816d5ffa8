#pragma once
// Reads the current universal time from the "date" header of a web server's
// answer, asking the configured endpoints in order until one answers.
//
// Only a request that brought no answer (a connection or data error) moves
// on to the next endpoint; an answer with an error status still carries the
// server's date. An answer without a readable date is logged and counts as a
// failed endpoint. When every endpoint fails the stored time is unchanged.
// An empty endpoint is not configured and is not asked.

#include <array>
#include <memory>
#include <string>

#include "engine/core/ref.hpp"
#include "engine/core/world_local.hpp"
#include "engine/datetime/datetime.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "engine/scene/cloneable.hpp"
#include "platform/http/http.hpp"

namespace game {

class NetworkTimeManager : public engine::Cloneable<NetworkTimeManager> {
    ENGINE_HANDLERS(NetworkTimeManager, engine::Behaviour, table) {
        table.Add("RequestUTC", &NetworkTimeManager::RequestUTC);
    }

public:
    // The last one created.
    static inline engine::Ref<NetworkTimeManager> Instance;

    // This world's web client.
    static void SetHttpClient(std::shared_ptr<platform::HttpClient> client);

    // The endpoints to ask, in order (configuration); empty ones are skipped.
    std::array<std::string, 2> ntpURLs;

    // The time read from the last successful answer (universal).
    engine::DateTime ConnectTime() const { return m_connectTime; }
    bool IsInitialized() const { return m_bInit; }

    void Init();
    // Start with engine::StartRoutine(manager, manager.RequestUTC()).
    engine::Routine RequestUTC();

    void VisitReferences(engine::ReferenceVisitor&) override {}

protected:
    void Awake() override;

private:
    bool m_bInit = false;
    engine::DateTime m_connectTime;

    struct Setup {
        std::shared_ptr<platform::HttpClient> client;
    };
    static constinit inline engine::WorldLocal<Setup> s_setup{};
};

}  // namespace game
