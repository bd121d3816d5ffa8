/*
 * Plays the system's part in tests: arrivals and permission answers go to the responder with their
 * timing, and Shown() changes only once the responder runs the arrival.
 */
#include "platform/notifications/fake_notifications.hpp"

namespace platform {

void FakeNotifications::Arrive(Notification notification, FakeTiming timing) {
    m_responder.Answer(timing, [this, notification = std::move(notification)]() {
        // Stored before the event is raised, so a handler that looks at Shown() already finds this
        // notification.
        m_shown.push_back(notification);
        m_received.Raise(notification);
    });
}

std::optional<Notification> FakeNotifications::LastOpenedNotification() const {
    m_calls.Record("LastOpenedNotification", {});
    return m_lastOpened;
}

void FakeNotifications::RemoveAllDelivered() {
    m_calls.Record("RemoveAllDelivered", {});
    m_shown.clear();
}

void FakeNotifications::RequestPermission(engine::Callback<NotificationPermission> done) {
    m_calls.Record("RequestPermission", {});
    NotificationPermissionStep step = m_permission.Next().value_or(NotificationPermissionStep::Grant());
    m_responder.Answer(step.timing, [done = std::move(done), answer = step.answer]() { done.Invoke(answer); });
}

}  // namespace platform
