#include "game/services/notification_manager.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/resource/resource_path.hpp"

namespace game {

void NotificationManager::SetNotificationClient(std::shared_ptr<platform::NotificationClient> client) {
    s_setup->client = std::move(client);
}

platform::NotificationClient* NotificationManager::Client() {
    return s_setup.Exists() ? s_setup->client.get() : nullptr;
}

void NotificationManager::Start() {
    platform::NotificationClient* client = Client();
    if (!client) {
        engine::Log::Error("NotificationManager: no notification client set, notifications not prepared");
        return;
    }
    // Read as the platform expects at start-up; the game does not act on it.
    (void)client->LastOpenedNotification();
    m_received = client->Received().Subscribe(this, &NotificationManager::OnNotificationReceived);
    client->RemoveAllDelivered();
    client->RequestPermission(
        engine::Callback<platform::NotificationPermission>(this, &NotificationManager::OnPermission));
}

void NotificationManager::OnNotificationReceived(const platform::Notification& notification) {
    // Titles and refusals are the platform's (or a sender's) text: escaped, so
    // they cannot forge or break log lines.
    engine::Log::Info("Notification received: " + std::to_string(notification.id) + " " +
                      engine::EscapeForLog(notification.title));
}

void NotificationManager::OnPermission(platform::NotificationPermission answer) {
    if (!answer.granted) engine::Log::Info("User declined: " + engine::EscapeForLog(answer.refusal));
}

}  // namespace game
