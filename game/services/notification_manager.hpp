#pragma once
// Prepares local notifications when the game starts: clears the ones still
// shown in the tray and asks for permission to post. Nothing is scheduled.

#include <memory>

#include "engine/core/world_local.hpp"
#include "engine/event/event.hpp"
#include "engine/scene/cloneable.hpp"
#include "platform/notifications/notifications.hpp"

namespace game {

class NotificationManager : public engine::Cloneable<NotificationManager> {
public:
    // A notification two days ahead; declared, never scheduled.
    static constexpr int id_2days_ = 1;
    static constexpr int two_days_in_seconds_ = 172800;

    // This world's notification client, before the object starts.
    static void SetNotificationClient(std::shared_ptr<platform::NotificationClient> client);
    // None until one is set.
    static platform::NotificationClient* Client();

    void VisitReferences(engine::ReferenceVisitor&) override {}

protected:
    void Start() override;

private:
    void OnNotificationReceived(const platform::Notification& notification);
    void OnPermission(platform::NotificationPermission answer);

    engine::Subscription m_received;

    struct Setup {
        std::shared_ptr<platform::NotificationClient> client;
    };
    static constinit inline engine::WorldLocal<Setup> s_setup{};
};

}  // namespace game
