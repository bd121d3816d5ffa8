#pragma once
// The phone services the start-up hands to the game: notifications, the
// share sheet and the web client of the network time, with the components
// that use them on the object kept for the whole process; and the store's
// stand-in as the desktop service settings describe it.

#include <filesystem>
#include <memory>

#include "engine/core/game_object.hpp"
#include "platform/billing/fake_billing.hpp"
#include "platform/config/program_config.hpp"
#include "platform/http/http.hpp"
#include "platform/notifications/notifications.hpp"
#include "platform/share/share.hpp"

namespace app {

struct DeviceServices {
    std::shared_ptr<platform::NotificationClient> notifications;
    std::shared_ptr<platform::ShareService> share;
    std::shared_ptr<platform::HttpClient> http;
};

// The desktop's: no tray (permission granted), shares written to
// "<saveDir>/shared", and a web client that speaks https only.
DeviceServices DesktopDeviceServices(const std::filesystem::path& saveDir);

// Hands `services` to the game and adds the notification, sharing and
// network time components to `kept`, with the download link and the time
// endpoints of `settings`. The notifications are prepared once, when the
// object starts; the time is not asked for here.
void AddDeviceServices(engine::GameObject& kept, const platform::ProgramConfig& settings, DeviceServices services);

// The store's stand-in from the "billing" section of `desktopServices`
// (defaults without the file), its purchases kept in `storeDir`. A
// connection that succeeds answers a frame later, as a real one is never
// instant.
std::shared_ptr<platform::FakeBilling> MakeStartupBilling(const std::filesystem::path& desktopServices,
                                                          const std::filesystem::path& storeDir);

}  // namespace app
