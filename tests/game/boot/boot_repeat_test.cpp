// Checks of single services, made again on the real boot and the soft
// restart: what is kept across scenes, what is dropped and rebuilt, and what
// answers after its owner is gone.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/datetime/clock.hpp"
#include "engine/datetime/timezone.hpp"
#include "engine/json/variant_dictionary.hpp"
#include "engine/prefs/preference_store.hpp"
#include "game/boot/loading.hpp"
#include "game/data/player_prefs_key.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/mission_manager.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/profile/weekly_event_manager.hpp"
#include "game/services/ad_mediation_manager.hpp"
#include "game/services/analytics_event.hpp"
#include "game/services/analytics_timer.hpp"
#include "game/services/game_center_manager.hpp"
#include "game/services/rc4_crypt.hpp"
#include "platform/ads/fake_ads.hpp"
#include "platform/analytics/fake_analytics.hpp"
#include "platform/game_services/fake_game_services.hpp"
#include "platform/game_services/fake_saved_games.hpp"
#include "tests/game/boot/boot_fixture.hpp"
#include "tests/support/time_zone_env.hpp"

namespace boot_test {
namespace {

using game::Loading;

constexpr const char* kCloudKey = "Ym9vdC1yZXBlYXQtY2xvdWQta2V5MDE=";

// The kept object's services as the app puts them there: game services and
// saved games on fakes, the task hub made once the tables are in, and the
// ads SDK started once the consent step is behind the boot.
class BootRepeatTest : public BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        engine::SetClock(m_clock);
        game::AdMediationManager::instance_ = {};
        m_services = std::make_shared<platform::FakeGameServices>();
        m_saved = std::make_shared<platform::FakeSavedGames>(m_cloudDir.Path());
        platform::ProgramConfig config;
        config.cloudCipherKey = platform::SecretText(kCloudKey);
        game::GameCenterManager::SetServices(m_services, m_saved, config);
        Kept()->AddComponent<game::GameCenterManager>();
        game::AdMediationManager::SetAdsService(m_ads);
        game::AdMediationManager::SetAppKey("repeat-key");
        game::AnalyticsEvent::SetAnalytics(m_analytics);

        game::BootSetup::Current().afterInventoryInit = [] {
            game::UserTaskManager::Instance();
            if (!game::AdMediationManager::instance_) {
                game::SharedData::Instance->gameObject().AddComponent<game::AdMediationManager>();
            }
        };
    }

    void TearDown() override {
        game::AnalyticsEvent::SetAnalytics(nullptr);
        game::AdMediationManager::SetAdsService(nullptr);
        game::AdMediationManager::instance_ = {};
        BootTest::TearDown();
    }

    static engine::GameObject* Kept() { return &game::SharedData::Instance->gameObject(); }

    // A soft restart from wherever the game is, back to the lobby.
    void SoftRestart() {
        const int lobbies = TraceCount("lobby start");
        engine::SceneManager::LoadScene(game::scene_names::kRestart);
        RunUntil([&] { return TraceCount("lobby start") > lobbies; });
        ASSERT_EQ(TraceCount("lobby start"), lobbies + 1);
    }

    std::vector<std::string> PlayTimeEvents(const std::string& name) const {
        std::vector<std::string> out;
        for (const platform::AnalyticsEvent& event : m_analytics->Events()) {
            if (event.name != name) continue;
            for (const auto& [key, value] : event.params) {
                if (key == "play_time") out.push_back(value.ToString());
            }
        }
        return out;
    }

    std::shared_ptr<engine::FakeClock> m_clock =
        std::make_shared<engine::FakeClock>(engine::DateTime(2026, 12, 27, 21, 0, 0, engine::DateTimeKind::Utc));
    std::shared_ptr<platform::FakeGameServices> m_services;
    std::shared_ptr<platform::FakeSavedGames> m_saved;
    std::shared_ptr<platform::FakeAds> m_ads = std::make_shared<platform::FakeAds>();
    std::shared_ptr<platform::FakeAnalytics> m_analytics = std::make_shared<platform::FakeAnalytics>();
    testing_support::TempDir m_cloudDir{"cloud-saves"};
};

TEST_F(BootRepeatTest, OnlyTheLiveTaskHubHearsAMissionSetCompleteAfterTwoRestarts) {
    Boot();
    SoftRestart();
    SoftRestart();

    // Each dropped hub took its subscription with it.
    game::MissionManager& missions = game::MissionManager::Instance();
    EXPECT_EQ(missions.OnMissionSetComplete.Count(), 1u);

    game::UserTaskManager& hub = game::UserTaskManager::Instance();
    hub.OnBreakMyTopScore();
    ASSERT_TRUE(hub.IsBreakMyTopScore());
    game::MissionSet set(0);
    missions.OnMissionSetComplete(set);
    // The live hub's handler ran: the record may be broken again.
    EXPECT_FALSE(hub.IsBreakMyTopScore());
    hub.OnBreakMyTopScore();
    EXPECT_TRUE(hub.IsBreakMyTopScore());
}

TEST_F(BootRepeatTest, PlayTimeKeepsCountingOnTheKeptObjectThroughARestart) {
    UsedStore();
    // Two minutes short of the first total milestone.
    engine::PreferenceStore::Current().SetString(std::string(game::PlayerPrefsKey::TOTAL_PLAY_TIME), "3");
    auto* timer = Kept()->AddComponent<game::AnalyticsTimer>();
    const int64_t start = world().FrameCount();
    auto runUntilSeconds = [&](double seconds) {
        const auto frames = static_cast<int64_t>(seconds / kFrameTime);
        while (world().FrameCount() - start < frames) Step();
    };

    Boot();
    runUntilSeconds(130.0);
    SoftRestart();
    runUntilSeconds(190.0);
    // Minutes counted at 0, 60, 120 and 180 s.
    EXPECT_EQ(timer->TotalPlayTime(), 3 + 4);
    EXPECT_EQ(timer->CurrentSessionPlayTime(), 4);

    // On past the session's five minutes (at 240 s): each milestone once.
    runUntilSeconds(250.0);
    EXPECT_EQ(timer->CurrentSessionPlayTime(), 5);
    EXPECT_EQ(PlayTimeEvents("total_play_time"), (std::vector<std::string>{"5"}));
    EXPECT_EQ(PlayTimeEvents("session_play_time"), (std::vector<std::string>{"5"}));
}

TEST_F(BootRepeatTest, ACloudValueThatDoesNotConvertGivesTheDefaultAfterTheRestart) {
    UsedStore();
    engine::PreferenceStore::Current().SetString(std::string(game::PlayerPrefsKey::COIN), "500");
    Boot();
    ASSERT_EQ(game::Inventory::Instance().GetItemCount(game::ITEM_PREDEFINED_ID::COIN), 500);

    const auto blob = game::RC4Crypt::EncryptRC4(kCloudKey, "{\"Coin\":\"abc\",\"Level\":7}");
    ASSERT_TRUE(blob);
    std::ofstream(m_saved->FileFor(game::GameCenterManager::m_saveFileName), std::ios::binary) << *blob;
    std::vector<bool> loaded;
    // As the settings screen does it: the flag first, then the load.
    game::SharedData::Instance->isCloudLoad = true;
    game::GameCenterManager::Instance->SaveAndLoadData(
        false, engine::Callback<bool>::Free([&loaded](bool ok) { loaded.push_back(ok); }));
    RunUntil([&] { return !loaded.empty(); }, 60);
    ASSERT_EQ(loaded, std::vector<bool>{true});

    SoftRestart();
    EXPECT_EQ(game::Inventory::Instance().GetItemCount(game::ITEM_PREDEFINED_ID::COIN), 0);
    // A value that converts is taken from the same dictionary.
    EXPECT_EQ(game::MyInfo::Instance().CurrentLevel(), 7);
    size_t lines = 0;
    for (const auto& line : LogLines()) {
        lines += line.level != engine::LogLevel::Info && line.text.find("\"Coin\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1u);
}

// Owners the soft restart keeps (the play-time timer on the kept object, the
// weekly event) must go on from the loaded values, not write their own back.
// In Seoul, nine hours ahead, so a week start read as universal would show.
TEST_F(BootRepeatTest, ValuesKeptThroughTheRestartGoOnFromACloudLoadInSeoul) {
    using Key = game::PlayerPrefsKey;
    testing_support::TimeZoneEnv seoul("Asia/Seoul");
    m_clock->SetZone(std::make_shared<engine::SystemTimeZone>());
    ASSERT_EQ(engine::Clock::Zone().UtcOffset(m_clock->UtcNow().Ticks()), engine::TimeSpan::FromHours(9));
    UsedStore();
    engine::PreferenceStore::Current().SetString(std::string(Key::TOTAL_PLAY_TIME), "3");
    auto* timer = Kept()->AddComponent<game::AnalyticsTimer>();
    const int64_t start = world().FrameCount();
    auto seconds = [&] { return static_cast<double>(world().FrameCount() - start) * kFrameTime; };
    auto runUntilSeconds = [&](double until) {
        while (seconds() < until) Step();
    };

    Boot();
    // The lobby's weekly panel: this week's event, three items in.
    game::WeeklyEventManager& weekly = game::WeeklyEventManager::Instance();
    for (int i = 0; i < 3; ++i) weekly.ObtainItem();
    const engine::DateTime weekStart = weekly.StartTime();
    const engine::TimeSpan remain = weekly.RemainTime();
    ASSERT_EQ(weekStart.Kind(), engine::DateTimeKind::Local);
    ASSERT_EQ(weekStart.Hour(), 4);

    // The same player's save from another device: this week too, seven items
    // and one raise, 500 minutes of play.
    engine::VariantDictionary snapshot = game::SharedData::Instance->localDatas();
    snapshot.Set(Key::TOTAL_PLAY_TIME, int32_t{500});
    snapshot.Set(Key::WEEKLY_EVENT_OBTAIN_ITEM_COUNT, int32_t{7});
    snapshot.Set(Key::WEEKLY_EVENT_RAISE_COUNT, int32_t{1});
    const auto json = engine::WriteVariantDictionary(snapshot);
    ASSERT_TRUE(json);
    const auto blob = game::RC4Crypt::EncryptRC4(kCloudKey, *json);
    ASSERT_TRUE(blob);
    std::ofstream(m_saved->FileFor(game::GameCenterManager::m_saveFileName), std::ios::binary) << *blob;
    std::vector<bool> loaded;
    game::SharedData::Instance->isCloudLoad = true;
    game::GameCenterManager::Instance->SaveAndLoadData(
        false, engine::Callback<bool>::Free([&loaded](bool ok) { loaded.push_back(ok); }));
    RunUntil([&] { return !loaded.empty(); }, 60);
    ASSERT_EQ(loaded, std::vector<bool>{true});
    ASSERT_LT(seconds(), 60.0);  // the timer's second minute is still to come

    SoftRestart();
    runUntilSeconds(130.0);  // two minutes counted, at 60 and 120 s
    EXPECT_EQ(timer->TotalPlayTime(), 502);
    EXPECT_EQ(weekly.ObtainItemCount(), 7);
    EXPECT_EQ(weekly.RaiseCount(), 1);
    EXPECT_EQ(weekly.CurrentWeekNumber_WithExpireCheck(), 0);
    EXPECT_EQ(weekly.StartTime().Ticks(), weekStart.Ticks());
    EXPECT_EQ(weekly.StartTime().Kind(), engine::DateTimeKind::Local);
    EXPECT_EQ(weekly.RemainTime(), remain);

    struct Stored {
        std::string_view key;
        std::string text;
    };
    const Stored stored[] = {
        {Key::TOTAL_PLAY_TIME, "502"},
        {Key::WEEKLY_EVENT_OBTAIN_ITEM_COUNT, "7"},
        {Key::WEEKLY_EVENT_RAISE_COUNT, "1"},
        {Key::WEEKLY_EVENT_CURRENT_WEEK_NUMBER, "0"},
        {Key::WEEKLY_EVENT_START_TIME, std::to_string(weekStart.ToBinary())},  // still local
    };
    for (const Stored& s : stored) {
        EXPECT_EQ(engine::PreferenceStore::Current().GetString(s.key, "<absent>"), s.text) << s.key;
    }
}

TEST_F(BootRepeatTest, ASignInAnsweredAfterTheLoadingSceneIsGoneRunsNothingOfIt) {
    UsedStore();
    engine::PreferenceStore::Current().SetInt(Loading::kLoginTypeKey, static_cast<int>(Loading::LoginType::Platform));
    m_services->Script(platform::SignInMode::Interactive).Always(platform::FakeStep::Succeed().Pending());
    int loads = 0;
    auto configure = game::BootSetup::Current().configureLoadData;
    game::BootSetup::Current().configureLoadData = [&loads, configure](game::LoadData& loader) {
        ++loads;
        configure(loader);
    };

    Boot([this] { return m_services->Responder().HeldCount() == 1; });
    ASSERT_EQ(m_services->Responder().HeldCount(), 1u);
    engine::SceneManager::LoadScene(game::scene_names::kMain);
    RunUntil([this] { return Traced("lobby start"); });
    ASSERT_EQ(engine::FindObjectOfType<Loading>(), nullptr);

    m_services->Responder().ReleaseHeld();
    Step(10);
    // The manager got its answer; the gone controller's next step never ran.
    EXPECT_TRUE(game::GameCenterManager::Instance->isSignedIn());
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(TracedWith("scene "), (Lines{"scene Permission", "scene Loading", "scene Main"}));
    EXPECT_EQ(m_ads->Initialized(), false);
}

struct OfflineConsentCase {
    const char* name;
    const char* country;
    std::optional<bool> storedConsent;  // none: a first start, nothing stored
    bool sdkConsent;
};

class OfflineConsentTest : public BootRepeatTest, public ::testing::WithParamInterface<OfflineConsentCase> {};

// Offline the consent step is skipped, so the SDK gets what is stored, and
// nothing stored inside the consent countries means no consent.
TEST_P(OfflineConsentTest, TheAdsSdkStartsWithTheStoredConsent) {
    const OfflineConsentCase& c = GetParam();
    if (c.storedConsent) {
        UsedStore();
        game::SharedData::SetGDPRAgreed(*c.storedConsent);
    }
    SetCountry(c.country);
    SetOnline(false);

    Boot();
    EXPECT_EQ(m_consentOpened, 0);
    const auto calls = m_services->Calls();
    EXPECT_TRUE(
        std::none_of(calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("SignIn", 0) == 0; }));
    const Lines firstStart = {"scene Permission", "scene Loading", "scene Opening", "scene Main"};
    const Lines laterStart = {"scene Permission", "scene Loading", "scene Main"};
    EXPECT_EQ(TracedWith("scene "), c.storedConsent ? laterStart : firstStart);
    ASSERT_TRUE(m_ads->Initialized());
    EXPECT_EQ(m_ads->InitOptions().consent, c.sdkConsent);
    EXPECT_EQ(m_ads->AppKey(), "repeat-key");
}

INSTANTIATE_TEST_SUITE_P(Countries, OfflineConsentTest,
                         ::testing::Values(OfflineConsentCase{"EuNothingStored", "DE", std::nullopt, false},
                                           OfflineConsentCase{"EuStoredTrue", "DE", true, true},
                                           OfflineConsentCase{"NonEuNothingStored", "KR", std::nullopt, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace boot_test
