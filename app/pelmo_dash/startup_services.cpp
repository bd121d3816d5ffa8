#include "app/pelmo_dash/startup_services.hpp"

#include <utility>

#include "game/services/network_time_manager.hpp"
#include "game/services/notification_manager.hpp"
#include "game/services/sharing_manager.hpp"
#include "platform/billing/desktop_billing.hpp"
#include "platform/http/curl_http_client.hpp"

namespace app {

DeviceServices DesktopDeviceServices(const std::filesystem::path& saveDir) {
    DeviceServices services;
    services.notifications = std::make_shared<platform::DesktopNotifications>();
    services.share = std::make_shared<platform::DesktopShare>(saveDir / "shared");
    platform::CurlHttpOptions http;
    // The time endpoints are https only, redirects included.
    http.httpsOnly = true;
    services.http = std::make_shared<platform::CurlHttpClient>(http);
    return services;
}

// Each client is set before its component is added, so the component can find it from its first
// moment. `services` comes by value and its pointers are moved on to the managers.
void AddDeviceServices(engine::GameObject& kept, const platform::ProgramConfig& settings, DeviceServices services) {
    game::NotificationManager::SetNotificationClient(std::move(services.notifications));
    kept.AddComponent<game::NotificationManager>();

    game::SharingManager::SetShareService(std::move(services.share));
    game::SharingManager::SetDownloadLink(settings.shareDownloadLink);
    kept.AddComponent<game::SharingManager>();

    game::NetworkTimeManager::SetHttpClient(std::move(services.http));
    // The addresses are assigned after AddComponent returns, so code that runs during the adding
    // does not see them yet.
    kept.AddComponent<game::NetworkTimeManager>()->ntpURLs = settings.networkTimeUrls;
}

std::shared_ptr<platform::FakeBilling> MakeStartupBilling(const std::filesystem::path& desktopServices,
                                                          const std::filesystem::path& storeDir) {
    const platform::DesktopBillingOptions options = platform::LoadDesktopBillingOptions(desktopServices);
    std::shared_ptr<platform::FakeBilling> billing = platform::MakeDesktopBilling(options, storeDir);
    // Only a connection set to succeed gets this answer; otherwise the connect script stays as
    // MakeDesktopBilling left it.
    if (options.connect) billing->ConnectScript().Always(platform::BillingStep::Ok().AfterFrames(1));
    return billing;
}

}  // namespace app
