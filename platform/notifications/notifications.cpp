/*
 * Answers each permission request with a default-constructed NotificationPermission, which means
 * granted, by way of the main thread.
 */
#include "platform/notifications/notifications.hpp"

#include "platform/dispatch/main_thread.hpp"

namespace platform {

void DesktopNotifications::RequestPermission(engine::Callback<NotificationPermission> done) {
    DeliverOnMainThread(std::move(done), NotificationPermission{});
}

}  // namespace platform
