// The boot from the permission scene into the lobby: the gate, the logos,
// the loading steps with their bar, and the scene that comes after.

#include <gtest/gtest.h>

#include "engine/prefs/preference_store.hpp"
#include "game/boot/check_permission.hpp"
#include "game/boot/loading.hpp"
#include "game/core/stubs/game_data_loader_flags.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/services/game_center_manager.hpp"
#include "platform/game_services/fake_game_services.hpp"
#include "platform/permissions/fake_permissions.hpp"
#include "tests/game/boot/boot_fixture.hpp"

namespace boot_test {
namespace {

using game::Loading;
using game::scene_names::kLoading;

TEST_F(BootTest, FirstLaunchRunsEveryStepAndOpensTheFirstLaunchScene) {
    std::optional<bool> gateOpenDuringLoad;
    game::BootSetup::Current().afterInventoryInit = [&] {
        gateOpenDuringLoad = game::PlayerPrefsManager::Instance().IsAllow_UpdatePlayerPrefs();
    };
    Boot();

    EXPECT_EQ(TracedWith("scene "), (Lines{"scene Permission", "scene Loading", "scene Opening", "scene Main"}));
    // The logos take 1.5 s of game time before loading starts.
    const int64_t loadingFrame = FrameOf("scene Loading");
    const int64_t barFrame = FrameOf("progress 0");
    ASSERT_GE(loadingFrame, 0);
    EXPECT_NEAR((barFrame - loadingFrame) * kFrameTime, 1.5, 3 * kFrameTime);
    // First: the empty store is marked as launched, and this is the first launch.
    EXPECT_EQ(game::PlayerPrefsManager::Instance().GetInt("FirstRun", 0), 1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "First Run!!!"));
    // A fresh install plays on the device path.
    EXPECT_EQ(engine::PreferenceStore::Current().GetInt(Loading::kLoginTypeKey, -9),
              static_cast<int>(Loading::LoginType::Device));
    // The write gate is closed while the tables load and the inventory is set
    // up, and open again afterwards.
    EXPECT_EQ(gateOpenDuringLoad, false);
    EXPECT_TRUE(game::Inventory::Instance().GetItem(game::Inventory::PredefinedItems().front().id));
    EXPECT_TRUE(game::PlayerPrefsManager::Instance().IsAllow_UpdatePlayerPrefs());
    EXPECT_TRUE(game::GameDataLoaderFlags::Current().is_data_loaded_);
    EXPECT_TRUE(game::SharedData::Instance->isRestart);
    EXPECT_TRUE(game::BillingManager::Instance()->IsInitialized());
}

TEST_F(BootTest, TheLogosReadTheNetworkCountryCode) {
    SetCountry("KR");
    Boot([this] { return Traced("progress 0"); });
    EXPECT_EQ(game::SharedData::Instance->currentMCC, "KR");
    EXPECT_FALSE(game::SharedData::Instance->isGDPRCountry);
}

// The loading scene's own language start-up runs one frame after the scene
// starts, so the tip the screen picks after the logos is in the chosen
// language; a soft restart starts it again in the newly saved language.
TEST_F(BootTest, TheLanguageComesUpBeforeTheLoadingScreenPicksItsTip) {
    std::vector<std::pair<std::string, std::string>> startUps;  // scene, language
    game::BootSetup::Current().afterLanguageStartUp = [&](const std::string& language) {
        startUps.emplace_back(engine::SceneManager::ActiveSceneName(), language);
        engine::Log::Trace("language up");
    };
    engine::PreferenceStore::Current().SetString("SelectLanguage", "German");
    Boot([this] { return Traced("progress 0"); });
    ASSERT_EQ(startUps, (std::vector<std::pair<std::string, std::string>>{{kLoading, "German"}}));
    EXPECT_EQ(FrameOf("language up"), FrameOf("scene Loading") + 1);
    const Loading* loading = engine::FindObjectOfType<Loading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->tipText.empty());
    EXPECT_FALSE(LogContains("Not Tip Phrase"));
    EXPECT_FALSE(LogContains("language start-up has not run"));

    RunUntil([this] { return Traced("lobby start"); });
    engine::PreferenceStore::Current().SetString("SelectLanguage", "Turkish");
    engine::SceneManager::LoadScene(game::scene_names::kRestart);
    RunUntil([this] { return TraceCount("lobby start") == 2; });
    ASSERT_EQ(startUps.size(), 2u);
    EXPECT_EQ(startUps[1], (std::pair<std::string, std::string>{kLoading, "Turkish"}));
    EXPECT_EQ(game::LocalizationManager::Instance().Language(), "Turkish");
}

struct BarCase {
    int asyncFrames;
    Lines shown;
};

class BootBarTest : public BootTest, public ::testing::WithParamInterface<BarCase> {};

// The bar's last part feeds its own value back, so it creeps towards 99 one
// frame after another until the next scene takes over.
TEST_P(BootBarTest, TheBarShowsEachValueOnceUntilTheSceneSwitch) {
    engine::SceneManager::SetAsyncLoadFrames(GetParam().asyncFrames);
    Boot();
    EXPECT_EQ(TracedWith("progress "), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    AsyncFrames, BootBarTest,
    ::testing::Values(BarCase{7, {"progress 0", "progress 10", "progress 30", "progress 50", "progress 75", "progress 87",
                                  "progress 93", "progress 96", "progress 98", "progress 99"}},
                      BarCase{2, {"progress 0", "progress 10", "progress 30", "progress 50", "progress 75"}}));

struct ConsentCase {
    const char* name;
    bool online;
    const char* country;
    bool consentStored;
    bool popup;
};

class BootConsentTest : public BootTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(BootConsentTest, OnlyAnOnlineEuStartWithoutConsentAsks) {
    const ConsentCase& c = GetParam();
    SetOnline(c.online);
    SetCountry(c.country);
    if (c.consentStored) {
        // A later launch: the first-run check would wipe an empty store's consent.
        engine::PreferenceStore::Current().SetInt("FirstRun", 1);
        game::SharedData::SetGDPRAgreed(true);
    }
    m_consentAnswer = game::ConfirmPopup::RESULT::OK;
    Boot();
    EXPECT_EQ(m_consentOpened, c.popup ? 1 : 0);
    EXPECT_TRUE(Traced("lobby start"));
    if (!c.online) {
        // Offline nothing leaves the device: no sign-in step, "LoginType" untouched.
        EXPECT_FALSE(engine::PreferenceStore::Current().HasKey(Loading::kLoginTypeKey));
    }
}

INSTANTIATE_TEST_SUITE_P(Countries, BootConsentTest,
                         ::testing::Values(ConsentCase{"OnlineDE", true, "DE", false, true},
                                           ConsentCase{"OnlineLowerCase", true, "de", false, true},
                                           ConsentCase{"OnlineEmptyCode", true, "", false, false},
                                           ConsentCase{"OnlineKR", true, "KR", false, false},
                                           ConsentCase{"OnlineDEConsentStored", true, "DE", true, false},
                                           ConsentCase{"OfflineDE", false, "DE", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootTest, ARefusedConsentIsStoredAndQuits) {
    SetCountry("FR");
    m_consentAnswer = game::ConfirmPopup::RESULT::CANCEL;
    Boot();
    EXPECT_TRUE(world().QuitRequested());
    EXPECT_FALSE(game::SharedData::isGDPRAgreed());
    EXPECT_TRUE(engine::PreferenceStore::Current().HasKey("GDPRAgreed"));
    EXPECT_FALSE(Traced("lobby start"));
}

// The loading scene's consent popup, reached once its controller is built.
game::GDPR* SceneConsentPopup() {
    engine::GameObject* root = engine::SceneManager::FindGameObject("Loading");
    game::Loading* loading = root ? root->GetComponent<game::Loading>() : nullptr;
    return loading ? loading->i_objGDPR.Get() : nullptr;
}

TEST_F(BootTest, WithoutAHookTheLoadingScenesConsentPopupAsksAndAnAgreementGoesOn) {
    SetCountry("DE");
    game::BootSetup::Current().openConsent = nullptr;
    Boot([this] { return Traced("consent popup open"); });
    game::GDPR* popup = SceneConsentPopup();
    ASSERT_NE(popup, nullptr);
    popup->OnClick_Agree();
    RunUntil([this] { return Traced("lobby start"); });
    EXPECT_TRUE(Traced("lobby start"));
    EXPECT_FALSE(world().QuitRequested());
}

TEST_F(BootTest, WithoutAHookARefusalInTheLoadingScenesConsentPopupQuits) {
    SetCountry("DE");
    game::BootSetup::Current().openConsent = nullptr;
    Boot([this] { return Traced("consent popup open"); });
    game::GDPR* popup = SceneConsentPopup();
    ASSERT_NE(popup, nullptr);
    popup->OnClick_Disagree(false);
    Step(2);
    EXPECT_TRUE(world().QuitRequested());
    EXPECT_FALSE(Traced("lobby start"));
}

TEST_F(BootTest, NoConsentPopupAtAllCountsAsRefused) {
    SetCountry("DE");
    game::BootSetup::Current().openConsent = nullptr;
    Boot([] { return SceneConsentPopup() != nullptr; });
    engine::DestroyImmediate(&SceneConsentPopup()->gameObject());
    RunUntil([this] { return Traced("lobby start"); });
    EXPECT_TRUE(world().QuitRequested());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no consent popup"));
}

TEST_F(BootTest, ABillingAnswerThatNeverComesLeavesTheSceneWaiting) {
    m_billing->ConnectScript().Always(platform::BillingStep::Ok().Pending());
    Boot({}, 400);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), kLoading);
    EXPECT_EQ(TracedWith("progress ").back(), "progress 30");
    m_billing->Responder().ReleaseHeld();
    RunUntil([this] { return Traced("lobby start"); });
    EXPECT_TRUE(Traced("lobby start"));
}

struct GateCase {
    const char* name;
    platform::PlatformKind platform;
    bool granted;
    std::optional<platform::PermissionStep> answer;  // the request's answer; none: no request
    bool reachesLoading;
};

class PermissionGateTest : public BootTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(PermissionGateTest, OnlyAGrantedPermissionGoesOn) {
    const GateCase& c = GetParam();
    auto permissions = std::make_shared<platform::FakePermissions>(c.platform);
    permissions->SetGranted(game::CheckPermission::READ_PHONE_STATE, c.granted);
    if (c.answer) permissions->SetDefaultAnswer(*c.answer);
    game::BootSetup::Current().permissions = permissions;
    engine::SceneManager::LoadScene(0);
    Step(3);
    // The explaining popup's button asks the platform.
    if (auto* popup = engine::FindObjectOfType<game::PermissionPopup>()) popup->OnClick_OK();
    Step(3);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName() == kLoading, c.reachesLoading);
    const auto calls = permissions->Calls();
    const bool asked = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("Request", 0) == 0;
    });
    EXPECT_EQ(asked, c.answer.has_value());
    if (!c.reachesLoading) {
        // The refusal popup's quit button ends the game.
        auto* popup = engine::FindObjectOfType<game::PermissionPopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->i_txtTitle.empty());
        popup->OnClick_OK();
        EXPECT_TRUE(world().QuitRequested());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, PermissionGateTest,
    ::testing::Values(GateCase{"Desktop", platform::PlatformKind::Desktop, false, std::nullopt, true},
                      GateCase{"AndroidGranted", platform::PlatformKind::Android, true, std::nullopt, true},
                      GateCase{"AndroidAskedGranted", platform::PlatformKind::Android, false,
                               platform::PermissionStep::Grant(), true},
                      GateCase{"AndroidDenied", platform::PlatformKind::Android, false,
                               platform::PermissionStep::Deny(), false},
                      GateCase{"AndroidDeniedForGood", platform::PlatformKind::Android, false,
                               platform::PermissionStep::DenyForGood(), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boot_test

namespace boot_test {
namespace {

struct LoginCase {
    const char* name;
    int storedLoginType;  // -1: no key
    bool online;
    bool signInSucceeds;
    bool signInTried;
    int loginTypeAfter;
};

class BootLoginTest : public BootTest, public ::testing::WithParamInterface<LoginCase> {};

// Only a player whose last platform sign-in succeeded is signed in again, and
// whatever the answer, loading goes on; a failure sends the next start down
// the device path.
TEST_P(BootLoginTest, SignInOnlyAfterAnEarlierSuccess) {
    const LoginCase& c = GetParam();
    engine::PreferenceStore::Current().SetInt("FirstRun", 1);
    if (c.storedLoginType >= 0) engine::PreferenceStore::Current().SetInt(Loading::kLoginTypeKey, c.storedLoginType);
    SetOnline(c.online);
    auto services = std::make_shared<platform::FakeGameServices>();
    if (!c.signInSucceeds) {
        services->Script(platform::SignInMode::Silent).Always(platform::FakeStep::Fail("no account"));
        services->Script(platform::SignInMode::Interactive).Always(platform::FakeStep::Fail("no account"));
    }
    game::GameCenterSetup setup;
    setup.gameServices = services;
    game::GameCenterManager::SetServices(std::move(setup));
    engine::GameObject* object = engine::GameObject::Create("GameCenter");
    engine::DontDestroyOnLoad(object);
    object->AddComponent<game::GameCenterManager>();

    Boot();
    EXPECT_TRUE(Traced("lobby start"));
    const auto calls = services->Calls();
    const bool tried = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("SignIn", 0) == 0;
    });
    EXPECT_EQ(tried, c.signInTried);
    EXPECT_EQ(engine::PreferenceStore::Current().GetInt(Loading::kLoginTypeKey, -1), c.loginTypeAfter);
}

INSTANTIATE_TEST_SUITE_P(
    LoginTypes, BootLoginTest,
    ::testing::Values(LoginCase{"FreshInstall", -1, true, true, false, 1},
                      LoginCase{"DeviceBefore", 1, true, true, false, 1},
                      LoginCase{"PlatformBeforeSucceeds", 0, true, true, true, 0},
                      LoginCase{"PlatformBeforeFails", 0, true, false, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boot_test
