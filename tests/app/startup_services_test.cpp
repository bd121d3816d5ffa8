// What the start-up hands to the game for notifications, sharing, the
// network time and the store, over the platforms' fakes.
#include "app/pelmo_dash/startup_services.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/services/network_time_manager.hpp"
#include "game/services/sharing_manager.hpp"
#include "platform/http/fake_http_client.hpp"
#include "platform/notifications/fake_notifications.hpp"
#include "platform/share/fake_share.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using platform::BillingResponse;
using platform::BillingResult;

// Compares the whole recorded text, arguments and brackets included, so "RemoveAllDelivered"
// without "()" would count as 0.
int Count(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class StartupServicesTest : public testing_support::WorldTest {
protected:
    testing_support::TempDir m_dir{"startup-services"};
};

TEST_F(StartupServicesTest, TheKeptObjectPreparesTheTrayOnceAndTakesTheConfiguredAddresses) {
    auto notifications = std::make_shared<platform::FakeNotifications>();
    auto share = std::make_shared<platform::FakeShare>();
    auto http = std::make_shared<platform::FakeHttpClient>();
    // Puts a notification in the tray before the services exist. The assert below makes sure it is
    // shown, since otherwise the later check for an empty tray would prove nothing.
    notifications->Arrive({4, "from yesterday", "text", ""});
    Step();
    ASSERT_EQ(notifications->Shown().size(), 1u);

    platform::ProgramConfig settings;
    settings.shareDownloadLink = "https://store.example/pelmo";
    settings.networkTimeUrls = {"https://time-a.example/", "https://time-b.example/"};
    engine::GameObject* kept = engine::GameObject::Create("SharedData");
    engine::DontDestroyOnLoad(kept);
    app::AddDeviceServices(*kept, settings, {notifications, share, http});
    // Five steps instead of one, so a clean-up or permission request repeated every frame would
    // push the counts below past 1.
    Step(5);

    EXPECT_TRUE(notifications->Shown().empty());
    EXPECT_EQ(Count(notifications->Calls(), "RemoveAllDelivered()"), 1);
    EXPECT_EQ(Count(notifications->Calls(), "RequestPermission()"), 1);

    game::NetworkTimeManager* time = game::NetworkTimeManager::Instance.Get();
    ASSERT_NE(time, nullptr);
    // Being on the kept object ties the manager's lifetime to it, so a scene change does not take
    // it away.
    EXPECT_EQ(&time->gameObject(), kept);
    EXPECT_EQ(time->ntpURLs, settings.networkTimeUrls);
    EXPECT_TRUE(http->Calls().empty());  // nothing asks for the time at start-up
    EXPECT_NE(kept->GetComponent<game::SharingManager>(), nullptr);

    // No link is passed here, so the one found in the recorded share can only have come from the
    // settings.
    game::SharingManager::ShareUsingTextureInResources("my score");
    Step();
    ASSERT_EQ(share->Shared().size(), 1u);
    EXPECT_EQ(share->Shared()[0].link, "https://store.example/pelmo");
}

// The store's stand-in follows the "billing" section of the desktop
// service settings.
TEST_F(StartupServicesTest, TheStoreFollowsTheDesktopServiceSettings) {
    struct Row {
        const char* what;
        const char* json;  // none: no settings file
        BillingResponse connect;
        // Left empty where the connection fails, because that row ends before a price is asked
        // for.
        std::string price;  // of "peanut_small"
    };
    const std::vector<Row> rows = {
        {"no file", nullptr, BillingResponse::Ok, "$0.99"},
        {"connect fails", R"({"billing": {"connect": "fail"}})", BillingResponse::BillingUnavailable, ""},
        {"priced products",
         R"({"billing": {"products": [{"sku": "peanut_small", "price": "1,09 EUR", "currency": "EUR"}]}})",
         BillingResponse::Ok, "1,09 EUR"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ResetWorld();
        const std::filesystem::path file = m_dir.Path() / "desktop_services.json";
        // The rows share one path, so the file of the row before has to go; a row without json
        // then runs without a file wherever it stands in the table.
        std::filesystem::remove(file);
        if (row.json) std::ofstream(file) << row.json;
        // Each row gets a folder named after it, so nothing written there by one row is found by
        // the next.
        std::shared_ptr<platform::FakeBilling> billing =
            app::MakeStartupBilling(file, m_dir.Path() / ("billing-" + std::string(row.what)));

        // Unset means the callback never ran, which a plain result could not tell apart from an
        // answer.
        std::optional<BillingResult> connected;
        billing->StartConnection(engine::Callback<BillingResult>::Free([&](BillingResult r) { connected = r; }),
                                 engine::Callback<>());
        Step(3);
        EXPECT_TRUE(connected.has_value());
        // Skips only this row, where a failed ASSERT would end the test and the remaining rows
        // with it; it also keeps the empty optional from being read.
        if (!connected) continue;
        EXPECT_EQ(connected->response, row.connect);
        if (!connected->IsOk()) continue;

        std::optional<std::string> price;
        billing->QuerySkuDetails({"peanut_small"},
                                 engine::Callback<BillingResult, std::vector<platform::SkuDetails>>::Free(
                                     [&](BillingResult, std::vector<platform::SkuDetails> list) {
                                         if (!list.empty()) price = list[0].formattedPrice;
                                     }));
        Step();
        // A query that is never answered and an empty product list both leave price unset, and an
        // unset optional does not equal any string, not even an empty one, so either fails here.
        EXPECT_EQ(price, row.price);
    }
}

}  // namespace
