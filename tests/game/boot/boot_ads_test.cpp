// The ads as the real boot sets them up: the boot scenes with the lobby scene
// "Main", the desktop ads stand-in (videos granted, interstitials shown, each
// after a second) and the SDK started once the consent step is behind the
// boot, as the app does it. Nothing here makes an ad object itself.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/selectable.hpp"
#include "game/boot/game_data_loader.hpp"
#include "game/lobby/lobby_scene.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/services/ad_interstitial.hpp"
#include "game/services/ad_mediation_manager.hpp"
#include "game/services/ad_reward_video.hpp"
#include "game/services/analytics_event.hpp"
#include "game/services/perform_main_thread.hpp"
#include "platform/ads/desktop_ads.hpp"
#include "platform/analytics/fake_analytics.hpp"
#include "tests/game/boot/boot_fixture.hpp"

namespace boot_test {
namespace {

using game::ITEM_PREDEFINED_ID;

// Both tests run with each case, so that ads set up by a first boot are also tried after the boot
// scenes have run a second time.
struct AdsBootCase {
    const char* name;
    int softRestarts;  // before the ad is asked for
};

// Lets GoogleTest print the case by name in its messages; it is found because it stands in the
// same namespace as the type.
void PrintTo(const AdsBootCase& c, std::ostream* os) { *os << c.name; }

class BootAdsTest : public BootTest, public testing::WithParamInterface<AdsBootCase> {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp(), so the lobby used here is the one RegisterLobbyScene()
        // adds after it.
        m_withLobby = false;
        BootTest::SetUp();
        game::RegisterLobbyScene();
        game::PerformMainThread::Clear();
        // The manager pointer is static and would carry over from an earlier test; the hook below
        // makes a manager only when it is empty.
        game::AdMediationManager::instance_ = {};
        game::AdMediationManager::SetAdsService(m_ads);
        game::AdMediationManager::SetAppKey("1a2b3c4d");
        game::AnalyticsEvent::SetAnalytics(m_analytics);

        game::BootSetup& boot = game::BootSetup::Current();
        // Runs on each boot, including the one after a soft restart. The task hub comes first, and
        // the check on instance_ keeps a later boot from adding a second manager while the first
        // is alive.
        boot.afterInventoryInit = [] {
            game::UserTaskManager::Instance();
            if (!game::AdMediationManager::instance_) {
                game::SharedData::Instance->gameObject().AddComponent<game::AdMediationManager>();
            }
        };
        boot.lobbyDataClear = [] { game::LobbyUIManager::DataClear(); };
    }

    void TearDown() override {
        // The services are held statically and would outlive this fixture, so the fakes are taken
        // out and the manager pointer and the queue emptied before the base class tears down its
        // world.
        game::AnalyticsEvent::SetAnalytics(nullptr);
        game::AdMediationManager::SetAdsService(nullptr);
        game::AdMediationManager::instance_ = {};
        game::PerformMainThread::Clear();
        BootTest::TearDown();
    }

    // Boots into the lobby and takes the case's soft restarts from there.
    void BootAsTheCaseSays() {
        Boot();
        // A failed ASSERT leaves only this helper, not the test that called it, so the tests still
        // check their own pointers before using them.
        ASSERT_EQ(TraceCount("lobby start"), 1);
        for (int i = 0; i < GetParam().softRestarts; ++i) {
            // Taken before the scene is loaded, so the wait is for a lobby start beyond those
            // already traced; exactly one more is then required.
            const int lobbies = TraceCount("lobby start");
            engine::SceneManager::LoadScene(game::scene_names::kRestart);
            RunUntil([&] { return TraceCount("lobby start") > lobbies; });
            ASSERT_EQ(TraceCount("lobby start"), lobbies + 1);
        }
    }

    static int64_t Peanuts() { return game::Inventory::Instance().GetItemCount(ITEM_PREDEFINED_ID::PEANUT); }

    size_t Calls(const std::string& name) const {
        size_t n = 0;
        // Matches the name at the start of the call together with its opening bracket, so a longer
        // name with the same beginning is not counted.
        for (const std::string& call : m_ads->Calls()) n += call.rfind(name + "(", 0) == 0 ? 1 : 0;
        return n;
    }

    // The parameters of every rewarded-video report, in order.
    std::vector<std::string> WatchReports() const {
        std::vector<std::string> out;
        for (const platform::AnalyticsEvent& event : m_analytics->Events()) {
            if (event.name != "watch_reward_ad") continue;
            std::string line;
            // Joins the parameters with single spaces in the event's own order, as in "from=lobby
            // count=1", so one comparison covers names, values and order.
            for (const auto& [key, value] : event.params)
                line += (line.empty() ? "" : " ") + key + "=" + value.ToString();
            out.push_back(line);
        }
        return out;
    }

    // Two seconds of game on: anything a second end or credit would need.
    static constexpr int kSettleFrames = static_cast<int>(2.0 / kFrameTime);
    // The five-second wait for a video, with room to spare.
    static constexpr int kAdFrames = static_cast<int>(10.0 / kFrameTime);

    // The test and the ad manager share this object, which is how Calls() can count what the game
    // asked of it.
    std::shared_ptr<platform::FakeAds> m_ads = platform::MakeDesktopAds(platform::DesktopAdsOptions{});
    std::shared_ptr<platform::FakeAnalytics> m_analytics = std::make_shared<platform::FakeAnalytics>();
};

TEST_P(BootAdsTest, TheLobbyFreeRewardVideoPaysItsRewardOnce) {
    BootAsTheCaseSays();
    // Only the difference is compared later, so the amount a new profile starts with does not
    // matter.
    const int64_t before = Peanuts();
    engine::GameObject* canvas = engine::FindGameObject("Canvas_Lobby");
    ASSERT_NE(canvas, nullptr);
    // Searches inactive objects too, so a missing button fails here, while one that cannot be
    // pressed fails at the click.
    engine::Transform* button = engine::FindIncludingInactive(canvas->transform(), "Button_AdReward");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(engine::EventSystem::Click(*button->gameObject().GetComponent<engine::Button>()));

    // The wait ends at the first report or at the frame limit. The steps after it give a second
    // report or payment time to appear, which checking straight away would miss.
    RunUntil([&] { return !WatchReports().empty(); }, kAdFrames);
    Step(kSettleFrames);

    EXPECT_FALSE(LogContains("no rewarded video service"));
    EXPECT_EQ(Calls("ShowRewardedVideo"), 1u);
    EXPECT_EQ(WatchReports(), (std::vector<std::string>{"from=lobby count=1"}));
    // "AdReward_Lobby" of the shipped configuration: PEANUT:5.
    EXPECT_EQ(Peanuts() - before, 5);
    // The overlay must be gone once the reward is paid, or it would stay over the lobby.
    EXPECT_FALSE(game::GameDataLoader::IndicatorShown());
}

TEST_P(BootAdsTest, TheInterstitialRunsItsListenerOnceAndHidesTheOverlay) {
    BootAsTheCaseSays();
    game::AdInterstitial* ad = game::AdInterstitial::Instance.Get();
    ASSERT_NE(ad, nullptr);
    int runs = 0;
    // Declared before the callback so that the lambda can capture it and end its own subscription
    // during the first run. Both locals live to the end of the test, past the frames stepped
    // below.
    engine::Subscription listener;
    listener = ad->Callback_OnClosed_Ad_.Subscribe([&] {
        ++runs;
        listener.Reset();
    });

    ad->ShowIfPossible();
    // Checked before any frame is stepped: the overlay has to be up as soon as the call returns,
    // not when the ad appears.
    EXPECT_TRUE(game::GameDataLoader::IndicatorShown());
    // If the ad never closes, the frame limit ends the wait and the count of runs fails below.
    RunUntil([&] { return runs > 0; }, kAdFrames);
    Step(kSettleFrames);

    EXPECT_EQ(Calls("ShowInterstitial"), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(game::GameDataLoader::IndicatorShown());
    // No work may be left in the main-thread queue, where it would run in a later frame after the
    // ad is over.
    EXPECT_EQ(game::PerformMainThread::WaitingCount(), 0u);
}

// Gives each test two runs, whose names end in /FirstBoot and /AfterASoftRestart.
INSTANTIATE_TEST_SUITE_P(Boots, BootAdsTest,
                         testing::Values(AdsBootCase{"FirstBoot", 0}, AdsBootCase{"AfterASoftRestart", 1}),
                         [](const testing::TestParamInfo<AdsBootCase>& testCase) {
                             // GoogleTest allows only letters, digits and underscores here and
                             // needs each name to be unique, so a new case's name must keep to
                             // that.
                             return std::string(testCase.param.name);
                         });

}  // namespace
}  // namespace boot_test
