#pragma once
// Notifications for tests. The test sets the notification the app was
// "opened from" and makes notifications arrive (with a timing); arrived
// ones count as shown until RemoveAllDelivered. Permission answers come
// from a script (default: granted). Every call is recorded.

#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/fake_script.hpp"
#include "platform/notifications/notifications.hpp"

namespace platform {

struct NotificationPermissionStep : Timed<NotificationPermissionStep> {
    NotificationPermission answer;

    static NotificationPermissionStep Grant() { return NotificationPermissionStep(); }
    static NotificationPermissionStep Refuse(std::string refusal = "the player refused") {
        NotificationPermissionStep s;
        s.answer.granted = false;
        s.answer.refusal = std::move(refusal);
        return s;
    }
};

class FakeNotifications : public NotificationClient {
public:
    void SetLastOpened(std::optional<Notification> notification) { m_lastOpened = std::move(notification); }
    // The notification arrives as its timing says: it is then shown and
    // Received is raised (on the main thread, also with FromWorker).
    void Arrive(Notification notification, FakeTiming timing = {});
    FakeScript<NotificationPermissionStep>& PermissionScript() { return m_permission; }

    std::optional<Notification> LastOpenedNotification() const override;
    void RemoveAllDelivered() override;
    void RequestPermission(engine::Callback<NotificationPermission> done) override;

    // Arrived and not yet removed, in arrival order.
    const std::vector<Notification>& Shown() const { return m_shown; }
    std::vector<std::string> Calls() const { return m_calls.Calls(); }
    FakeResponder& Responder() { return m_responder; }

private:
    std::optional<Notification> m_lastOpened;
    std::vector<Notification> m_shown;
    FakeScript<NotificationPermissionStep> m_permission;
    mutable CallLog m_calls;
    FakeResponder m_responder;  // last: joins its workers first
};

}  // namespace platform
