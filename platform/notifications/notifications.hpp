#pragma once
// Local and push notifications as the game sees them: the one the player
// opened the app from, the ones that arrive while it runs, clearing the
// tray, and asking the player for permission. Nothing is scheduled.

#include <optional>
#include <string>

#include "engine/event/event.hpp"

namespace platform {

struct Notification {
    int id = 0;
    std::string title;
    std::string text;
    std::string data;  // what the sender attached, for the game to act on

    bool operator==(const Notification& other) const = default;
};

// The answer to a permission request. A refused request says why, in the
// platform's words, when it does.
struct NotificationPermission {
    bool granted = true;
    std::string refusal;  // empty when granted
};

class NotificationClient {
public:
    virtual ~NotificationClient() = default;

    // The notification whose tap started or resumed the app; none otherwise.
    virtual std::optional<Notification> LastOpenedNotification() const = 0;
    // Removes every notification of the game still shown by the system.
    virtual void RemoveAllDelivered() = 0;
    // The answer arrives on the main thread at a dispatcher drain, never
    // inside this call. A callback whose owner is gone does nothing.
    virtual void RequestPermission(engine::Callback<NotificationPermission> done) = 0;

    // A notification that arrives while the game runs, raised on the main
    // thread.
    engine::Event<const Notification&>& Received() { return m_received; }

protected:
    engine::Event<const Notification&> m_received;
};

// A desktop shows no notifications: none was opened, none arrives, and the
// permission is granted.
class DesktopNotifications : public NotificationClient {
public:
    std::optional<Notification> LastOpenedNotification() const override { return std::nullopt; }
    void RemoveAllDelivered() override {}
    void RequestPermission(engine::Callback<NotificationPermission> done) override;
};

}  // namespace platform
