// The boot from the permission scene into the lobby: the gate, the logos,
// the loading steps with their bar, and the scene that comes after.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/audio/audio_source.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "game/boot/check_permission.hpp"
#include "game/boot/loading.hpp"
#include "game/core/game_data_loader_flags.hpp"
#include "game/core/resource_manager.hpp"
#include "game/core/sound_manager.hpp"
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

// What the store's file holds under `key`, read as the next process would.
std::optional<std::string> OnDisk(const std::filesystem::path& file, const std::string& key) {
    // A second store object is opened on the file, so the answer comes from what was really
    // written and not from values that Current() still holds only in memory. A missing key gives
    // nullopt.
    engine::PreferenceStore disk;
    disk.Open(file);
    if (!disk.HasKey(key)) return std::nullopt;
    // The key is known to exist here, so the default can only come back when the stored value is
    // not readable as text. It then shows up in a failed comparison instead of passing for an
    // absent key.
    return disk.GetString(key, "(a number)");
}

// An empty reference and an object without an audio source both give null, so callers need a
// single check.
engine::AudioSource* SourceOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::AudioSource>() : nullptr;
}

bool TitleMusicPlaying() {
    // With no sound manager yet, or no title source on it, the answer is false, so this can be
    // called from a hook at any stage of the boot.
    const game::SoundManager* sound = game::SoundManager::Instance.Get();
    const engine::AudioSource* title = sound ? SourceOf(sound->i_objBGMTitle) : nullptr;
    return title && title->IsPlaying();
}

// Counts the starts noted in the audio log rather than looking at the present state, so music that
// was stopped and begun again gives 2 even though it is playing at both looks. Only the start of
// the line is matched; whatever follows the clip name is ignored.
size_t TitleMusicStarts() {
    const auto& lines = engine::AudioLog::Lines();
    return static_cast<size_t>(std::count_if(
        lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("play BGM_Title", 0) == 0; }));
}

TEST_F(BootTest, FirstLaunchRunsEveryStepAndOpensTheFirstLaunchScene) {
    const std::filesystem::path file = SaveDir() / "preferences.json";
    // The store gets its file before the boot begins, so that the flush during loading has
    // somewhere to write and OnDisk can read it back.
    ASSERT_TRUE(engine::PreferenceStore::Current().Open(file));
    // Left empty until the hook runs. The later comparison with false therefore fails both for an
    // open gate and for a hook that was never called.
    std::optional<bool> gateOpenDuringLoad;
    // The value hoped for at the end is nullopt, so this starts as a text: if the hook never ran,
    // the check would fail instead of passing by accident.
    std::optional<std::string> coinBeforeFlush = "(not looked at)";
    game::BootSetup::Current().afterInventoryInit = [&] {
        gateOpenDuringLoad = game::PlayerPrefsManager::Instance().IsAllow_UpdatePlayerPrefs();
        // Made by Inventory.Init, and changed while the gate is closed.
        game::Inventory::Instance().AddItem(game::ITEM_PREDEFINED_ID::COIN, 25);
        coinBeforeFlush = OnDisk(file, "Coin");
        // The file is looked at first and the store in memory second; a value found in memory
        // replaces the file's result, so nullopt at the end means that neither place had it.
        if (engine::PreferenceStore::Current().HasKey("Coin")) coinBeforeFlush = "in the store";
    };
    Boot();

    EXPECT_EQ(TracedWith("scene "), (Lines{"scene Permission", "scene Loading", "scene Opening", "scene Main"}));
    // The logos take 1.5 s of game time before loading starts.
    const int64_t loadingFrame = FrameOf("scene Loading");
    const int64_t barFrame = FrameOf("progress 0");
    ASSERT_GE(loadingFrame, 0);
    // Frames are turned into seconds by the fixed frame time. Three frames of slack allow for the
    // scene change and the routine's own steps around the wait.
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
    // Neither the store nor its file had the value until the flush wrote it.
    EXPECT_EQ(coinBeforeFlush, std::nullopt);
    EXPECT_EQ(OnDisk(file, "Coin"), "25");
    EXPECT_TRUE(game::GameDataLoaderFlags::Current().is_data_loaded_);
    // The fixture's restart query reads this flag, so any load after this first one is treated as
    // a restart.
    EXPECT_TRUE(game::SharedData::Instance->isRestart);
    EXPECT_TRUE(game::BillingManager::Instance()->IsInitialized());
}

TEST_F(BootTest, TheLoadStepStartsTheTitleMusicAndOneSoundManagerOutlivesARestart) {
    // The hook adds one entry per load, so the length of the list also proves how often loading
    // ran: one entry after the boot, two after the soft restart.
    std::vector<bool> titleWhileLoading;
    game::BootSetup::Current().afterInventoryInit = [&] { titleWhileLoading.push_back(TitleMusicPlaying()); };
    Boot();
    ASSERT_EQ(titleWhileLoading, std::vector<bool>{true});
    const game::SoundManager* sound = game::SoundManager::Instance.Get();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<game::SoundManager>().size(), 1u);

    engine::SceneManager::LoadScene(game::scene_names::kRestart);
    // The first boot's line stays in the trace, so the second arrival in the lobby is recognised
    // by the count and not by Traced, which would be true at once.
    RunUntil([this] { return TraceCount("lobby start") == 2; });
    ASSERT_EQ(TraceCount("lobby start"), 2);
    // The loading scene's copy removed itself; the first one went on playing.
    EXPECT_EQ(titleWhileLoading, (std::vector<bool>{true, true}));
    // The pointer was taken before the restart, so equality shows that the same object survived,
    // not merely that some sound manager exists.
    EXPECT_EQ(game::SoundManager::Instance.Get(), sound);
    EXPECT_EQ(engine::FindObjectsOfType<game::SoundManager>().size(), 1u);
    // One start over two loads: the music carried on through the restart and was not begun afresh
    // by the second loading step.
    EXPECT_EQ(TitleMusicStarts(), 1u);
}

TEST_F(BootTest, PreloadedModelsAreKeptUnderTheLoaderObjectIntoTheLobby) {
    engine::Ref<engine::GameObject> model;
    game::BootSetup::Current().afterInventoryInit = [&] {
        engine::GameObject* hidden = game::ResourceManager::Instance().HiddenObjectContainer();
        // A failed ASSERT leaves only this lambda, not the test. The model reference then stays
        // empty and the check after the boot stops the test.
        ASSERT_NE(hidden, nullptr);
        model = engine::GameObject::Create("Model", &hidden->transform());
    };
    Boot();
    ASSERT_TRUE(Traced("lobby start"));
    ASSERT_NE(model.Get(), nullptr);
    const engine::GameObject* loader = engine::SceneManager::FindGameObject("GameLoader");
    ASSERT_NE(loader, nullptr);
    // The chain is followed upwards from the model: its parent is the hidden container, whose
    // parent is the loader object. The container must still be inactive, or the preloaded models
    // would be seen in the lobby.
    const engine::Transform* container = model->transform().Parent();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->Parent(), &loader->transform());
    EXPECT_FALSE(container->gameObject().ActiveSelf());
}

class BootWithoutLobbyTest : public BootTest {
public:
    // Set in the constructor because gtest runs it before SetUp, and SetUp is where the lobby
    // scene is registered or left out.
    BootWithoutLobbyTest() { m_withLobby = false; }
};

// Nothing would move the game on from the loading screen: the program ends
// with the error rather than waiting there for ever.
TEST_F(BootWithoutLobbyTest, ANextSceneThatCannotLoadEndsTheProgramWithTheError) {
    // A first start would go to the opening scene next; a used store makes "Main" the next scene,
    // which is the one not registered here.
    UsedStore();
    Boot([this] { return Traced("progress 50"); });
    // The condition is never met, so this gives the failed load up to ten frames to be noticed and
    // stops sooner once the quit is requested.
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), kLoading);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Loading: the scene \"Main\" could not be loaded"));
    EXPECT_TRUE(world().QuitRequested());
    EXPECT_NE(world().QuitError().find("the game cannot start"), std::string::npos) << world().QuitError();
}

// Behaves as the usual fake device until the locale is read, so the boot gets as far as the
// language start-up before anything fails.
class ThrowingLocaleDevice : public platform::FakeDeviceInfo {
public:
    std::optional<std::string> DefaultLocaleLanguage() const override {
        throw std::runtime_error("the locale cannot be read");
    }
};

// A language start-up that throws: the loading steps run it again inside
// the logos' routine, which it ends too. That used to leave the loading
// screen up for ever with nothing logged as fatal.
TEST_F(BootTest, AStepThatThrowsEndsTheProgramWithTheErrorInsteadOfWaiting) {
    // Only SharedData gets the throwing device; the country data manager keeps the one the fixture
    // gave it.
    game::SharedData::Instance->SetDeviceInfo(std::make_shared<ThrowingLocaleDevice>());
    // With an empty condition Boot waits for the lobby, which must not come. The requested quit
    // ends the loop early, and the cap keeps a hang from running on for the full default.
    Boot({}, 300);
    EXPECT_FALSE(Traced("lobby start"));
    EXPECT_TRUE(world().QuitRequested());
    // The quit error has to name the routine that died as well as carry the exception's own text,
    // so that the log alone tells where and why the start failed.
    EXPECT_NE(world().QuitError().find("Logo"), std::string::npos) << world().QuitError();
    EXPECT_NE(world().QuitError().find("the locale cannot be read"), std::string::npos) << world().QuitError();
}

TEST_F(BootTest, TheLogosReadTheNetworkCountryCode) {
    SetCountry("KR");
    // The bar's first value appears only after the logos, so by then the country code has been
    // read, while the rest of the loading is left out.
    Boot([this] { return Traced("progress 0"); });
    EXPECT_EQ(game::SharedData::Instance->currentMCC, "KR");
    EXPECT_FALSE(game::SharedData::Instance->isGDPRCountry);
}

// The loading scene's own language start-up runs one frame after the scene
// starts, so the tip the screen picks after the logos is in the chosen
// language; a soft restart starts it again in the newly saved language.
TEST_F(BootTest, TheLanguageComesUpBeforeTheLoadingScreenPicksItsTip) {
    std::vector<std::pair<std::string, std::string>> startUps;  // scene, language
    // The active scene is recorded with the language, so a start-up run from another scene would
    // show as a wrong pair, and an extra run as an extra entry.
    game::BootSetup::Current().afterLanguageStartUp = [&](const std::string& language) {
        startUps.emplace_back(engine::SceneManager::ActiveSceneName(), language);
        engine::Log::Trace("language up");
    };
    engine::PreferenceStore::Current().SetString("SelectLanguage", "German");
    Boot([this] { return Traced("progress 0"); });
    ASSERT_EQ(startUps, (std::vector<std::pair<std::string, std::string>>{{kLoading, "German"}}));
    // FrameOf gives the first matching line, so this pins the first start-up exactly one frame
    // after the loading scene and not just somewhere before the tip.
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
    // The size is asserted first because the next line reads the second entry.
    ASSERT_EQ(startUps.size(), 2u);
    EXPECT_EQ(startUps[1], (std::pair<std::string, std::string>{kLoading, "Turkish"}));
    EXPECT_EQ(game::LocalizationManager::Instance().Language(), "Turkish");
}

// The number of frames the next scene's asynchronous load is made to take, and the complete list
// of bar values expected for it, in order.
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
    // The whole list is compared, so a value traced twice, skipped or out of order fails, as does
    // one traced after the last expected value.
    EXPECT_EQ(TracedWith("progress "), GetParam().shown);
}

// From 50 on, each step roughly halves the gap to 100: 50, 25, 13, 7, 4, 2, 1, which shows as 75,
// 87, 93, 96, 98, 99. In these two rows a load of seven frames leaves room for six such values and
// one of two frames for just one, 75.
INSTANTIATE_TEST_SUITE_P(
    AsyncFrames, BootBarTest,
    ::testing::Values(BarCase{7,
                              {"progress 0", "progress 10", "progress 30", "progress 50", "progress 75", "progress 87",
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
    // An answer is ready in every case, even where no question is expected. A popup opened by
    // mistake then shows in the count instead of stopping the boot.
    m_consentAnswer = game::ConfirmPopup::RESULT::OK;
    Boot();
    EXPECT_EQ(m_consentOpened, c.popup ? 1 : 0);
    EXPECT_TRUE(Traced("lobby start"));
    if (!c.online) {
        // Offline nothing leaves the device: no sign-in step, "LoginType" untouched.
        EXPECT_FALSE(engine::PreferenceStore::Current().HasKey(Loading::kLoginTypeKey));
    }
}

// Offline beats the country: "DE" asks online but not offline. The lower-case row shows that the
// code's case does not matter, and the empty code counts as outside the consent countries.
INSTANTIATE_TEST_SUITE_P(Countries, BootConsentTest,
                         ::testing::Values(ConsentCase{"OnlineDE", true, "DE", false, true},
                                           ConsentCase{"OnlineLowerCase", true, "de", false, true},
                                           ConsentCase{"OnlineEmptyCode", true, "", false, false},
                                           ConsentCase{"OnlineKR", true, "KR", false, false},
                                           ConsentCase{"OnlineDEConsentStored", true, "DE", true, false},
                                           ConsentCase{"OfflineDE", false, "DE", false, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(BootTest, ARefusedConsentIsStoredAndQuits) {
    SetCountry("FR");
    m_consentAnswer = game::ConfirmPopup::RESULT::CANCEL;
    Boot();
    EXPECT_TRUE(world().QuitRequested());
    EXPECT_FALSE(game::SharedData::isGDPRAgreed());
    // The flag reading false could also be a default; the key being there shows that the refusal
    // itself was written before the quit.
    EXPECT_TRUE(engine::PreferenceStore::Current().HasKey("GDPRAgreed"));
    EXPECT_FALSE(Traced("lobby start"));
}

// The loading scene's consent popup, reached once its controller is built.
game::GDPR* SceneConsentPopup() {
    // Each missing link gives null, from the scene's root object to its controller and the popup
    // it holds, so this can serve as a waiting condition before the loading scene is even there.
    engine::GameObject* root = engine::SceneManager::FindGameObject("Loading");
    game::Loading* loading = root ? root->GetComponent<game::Loading>() : nullptr;
    return loading ? loading->i_objGDPR.Get() : nullptr;
}

TEST_F(BootTest, WithoutAHookTheLoadingScenesConsentPopupAsksAndAnAgreementGoesOn) {
    SetCountry("DE");
    // Clearing the fixture's hook makes the boot fall back on the scene's own popup. That popup
    // traces "consent popup open", which differs from the hook's "consent open", so the wait
    // cannot be satisfied by the wrong one.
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
    // Destroyed at once and not at the end of a frame, so that the consent step cannot still find
    // the popup when its turn comes.
    engine::DestroyImmediate(&SceneConsentPopup()->gameObject());
    RunUntil([this] { return Traced("lobby start"); });
    EXPECT_TRUE(world().QuitRequested());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no consent popup"));
}

TEST_F(BootTest, ABillingAnswerThatNeverComesLeavesTheSceneWaiting) {
    // Takes the place of the fixture's answer after one frame: the connection is now held until
    // the responder releases it.
    m_billing->ConnectScript().Always(platform::BillingStep::Ok().Pending());
    Boot({}, 400);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), kLoading);
    // The bar stands at 30 because the step that would show 50 comes only after the billing
    // answer. Once that is released, the same boot goes on to the lobby.
    EXPECT_EQ(TracedWith("progress ").back(), "progress 30");
    m_billing->Responder().ReleaseHeld();
    RunUntil([this] { return Traced("lobby start"); });
    EXPECT_TRUE(Traced("lobby start"));
}

// `granted` is the state before the gate looks. An `answer` also means that the explaining popup
// is expected, since the request is made only from its button.
struct GateCase {
    const char* name;
    platform::PlatformKind platform;
    bool granted;
    std::optional<platform::PermissionStep> answer;  // the request's answer; none: no request
    bool reachesLoading;
};

class PermissionTest : public BootTest {
protected:
    // The runtime permissions the gate asks, Android unless told otherwise.
    std::shared_ptr<platform::FakePermissions> InstallPermissions(
        std::optional<platform::PermissionStep> answer, platform::PlatformKind kind = platform::PlatformKind::Android,
        bool granted = false) {
        // Must be called before the permission scene loads, because the gate takes the permissions
        // from the boot setup. The test shares the object, so it can read the recorded calls
        // afterwards.
        auto permissions = std::make_shared<platform::FakePermissions>(kind);
        permissions->SetGranted(game::CheckPermission::READ_PHONE_STATE, granted);
        if (answer) permissions->SetDefaultAnswer(*answer);
        game::BootSetup::Current().permissions = permissions;
        return permissions;
    }
    static bool Requested(const platform::FakePermissions& permissions) {
        const auto calls = permissions.Calls();
        return std::any_of(calls.begin(), calls.end(),
                           [](const std::string& call) { return call.rfind("Request", 0) == 0; });
    }
    // A tap on the middle of a button, through the UI's event system.
    static void TapOn(const engine::Ref<engine::GameObject>& button) {
        // These checks leave only this helper, not the test that called it; a tap that could not
        // be made shows in the caller's next checks.
        ASSERT_NE(button.Get(), nullptr);
        const std::optional<engine::Vector2> centre = engine::UiScreenCenter(*button);
        ASSERT_TRUE(centre.has_value());
        engine::EventSystem::Tap(*centre);
    }
};

class PermissionGateTest : public PermissionTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(PermissionGateTest, OnlyAGrantedPermissionGoesOn) {
    const GateCase& c = GetParam();
    auto permissions = InstallPermissions(c.answer, c.platform, c.granted);
    engine::SceneManager::LoadScene(0);
    Step(3);
    // The explaining popup waits for its button; only the press asks the platform.
    auto* popup = engine::FindObjectOfType<game::PermissionPopup>();
    // The popup is there exactly when an answer is scripted: on the desktop, or with the
    // permission already granted, the gate passes without showing anything.
    ASSERT_EQ(popup != nullptr, c.answer.has_value());
    EXPECT_FALSE(Requested(*permissions));
    if (popup) {
        EXPECT_TRUE(popup->i_objButtonType_OK->ActiveSelf());
        EXPECT_FALSE(popup->i_objButtonType_Quit->ActiveSelf());
        TapOn(popup->i_objButtonType_OK);
    }
    Step(3);
    // Both sides are booleans, so this checks the refusal as strictly as the grant: a denied case
    // that reached the loading scene would fail too.
    EXPECT_EQ(engine::SceneManager::ActiveSceneName() == kLoading, c.reachesLoading);
    EXPECT_EQ(Requested(*permissions), c.answer.has_value());
    if (!c.reachesLoading) {
        // The refusal popup's quit button ends the game.
        popup = engine::FindObjectOfType<game::PermissionPopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->i_objButtonType_OK->ActiveSelf());
        EXPECT_TRUE(popup->i_objButtonType_Quit->ActiveSelf());
        EXPECT_FALSE(world().QuitRequested());
        TapOn(popup->i_objButtonType_Quit);
        EXPECT_TRUE(world().QuitRequested());
    }
}

// The desktop row goes on although nothing is granted, and without a request. A plain refusal and
// a refusal for good end in the same quit popup.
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
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct PermissionTextCase {
    const char* name;
    platform::SystemLanguage language;
    bool texts;
};

// The device's own language decides; in any language but Korean only the
// buttons are seen.
TEST_F(PermissionTest, OnlyAKoreanDeviceShowsThePopupsTexts) {
    const PermissionTextCase cases[] = {{"Korean", platform::SystemLanguage::Korean, true},
                                        {"English", platform::SystemLanguage::English, false}};
    // Both languages run in one world, one after the other: loading scene 0 again starts the gate
    // afresh with the language and permissions just set.
    for (const PermissionTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_device->SetLanguage(c.language);
        InstallPermissions(platform::PermissionStep::Deny());
        engine::SceneManager::LoadScene(0);
        Step(3);
        auto* popup = engine::FindObjectOfType<game::PermissionPopup>();
        EXPECT_NE(popup, nullptr);
        // Moves on to the next language instead of ending the test, so one missing popup does not
        // hide the other result.
        if (!popup) continue;
        // Copied before the tap, because the refusal writes new text into the same popup: the
        // title stays as it was and the info changes.
        const std::string askTitle = popup->i_txtTitle;
        const std::string askInfo = popup->i_txtInfo;
        TapOn(popup->i_objButtonType_OK);
        Step(3);
        if (c.texts) {
            EXPECT_EQ(askTitle, "<전화 걸기 및 관리>\n-필수권한-");
            EXPECT_EQ(askInfo.rfind("단말기를 식별 하기 위한 권한입니다.\r\n", 0), 0u);
            EXPECT_EQ(popup->i_txtTitle, askTitle);
            EXPECT_EQ(popup->i_txtInfo, "권한 설정이 취소되었습니다.\n게임 이용을 위해서는 권한 설정이 필요합니다.");
        } else {
            // Four texts joined together are empty only if each of them is, both when asking and
            // after the refusal.
            EXPECT_EQ(askTitle + askInfo + popup->i_txtTitle + popup->i_txtInfo, "");
        }
    }
}

}  // namespace
}  // namespace boot_test

namespace boot_test {
namespace {

// At most one of the two stored values is set in each row, as the key can hold a number or a text.
// In the expected results 0 stands for the platform path and 1 for the device path.
struct LoginCase {
    const char* name;
    std::optional<int> storedNumber;  // none: see storedText
    const char* storedText;           // null: no text either, so no key
    bool signInSucceeds;
    bool signInTried;
    int loginTypeAfter;
    bool unreadableLogged = false;
};

class BootLoginTest : public BootTest, public ::testing::WithParamInterface<LoginCase> {};

// Only a player whose last platform sign-in succeeded is signed in again, and
// whatever the answer, loading goes on; a failure sends the next start down
// the device path.
TEST_P(BootLoginTest, SignInOnlyAfterAnEarlierSuccess) {
    const LoginCase& c = GetParam();
    // Without this the first-run wipe would remove the login type stored just below, and every row
    // would behave like a fresh install.
    UsedStore();
    engine::PreferenceStore& store = engine::PreferenceStore::Current();
    if (c.storedNumber) store.SetInt(Loading::kLoginTypeKey, *c.storedNumber);
    if (c.storedText) store.SetString(Loading::kLoginTypeKey, c.storedText);
    auto services = std::make_shared<platform::FakeGameServices>();
    // Both modes are made to fail, so that a silent attempt followed by an interactive one cannot
    // end in a success.
    if (!c.signInSucceeds) {
        services->Script(platform::SignInMode::Silent).Always(platform::FakeStep::Fail("no account"));
        services->Script(platform::SignInMode::Interactive).Always(platform::FakeStep::Fail("no account"));
    }
    game::GameCenterSetup setup;
    setup.gameServices = services;
    game::GameCenterManager::SetServices(std::move(setup));
    engine::GameObject* object = engine::GameObject::Create("GameCenter");
    // The manager must live from the permission scene into the loading scene, where the sign-in is
    // made, so its object is kept across scene loads.
    engine::DontDestroyOnLoad(object);
    object->AddComponent<game::GameCenterManager>();

    Boot();
    EXPECT_TRUE(Traced("lobby start"));
    const auto calls = services->Calls();
    const bool tried =
        std::any_of(calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("SignIn", 0) == 0; });
    EXPECT_EQ(tried, c.signInTried);
    // The default -1 is not an expected result in any row, so a key that is missing after the boot
    // fails instead of passing for 0 or 1.
    EXPECT_EQ(engine::PreferenceStore::Current().GetInt(Loading::kLoginTypeKey, -1), c.loginTypeAfter);
    size_t unreadable = 0;
    for (const auto& line : LogLines()) {
        unreadable += line.level == engine::LogLevel::Error && line.text.find("\"LoginType\"") != std::string::npos;
    }
    // An unreadable value must be reported exactly once; reading it again with a second error line
    // would fail as well.
    EXPECT_EQ(unreadable, c.unreadableLogged ? 1u : 0u);
}

// A text "1" is read as the number 1, so no sign-in is tried and 1 stays. "abc" cannot be read:
// the error is logged, the sign-in is tried, and its success stores 0. The number 7 is also tried,
// and as that attempt fails it ends as 1.
INSTANTIATE_TEST_SUITE_P(LoginTypes, BootLoginTest,
                         ::testing::Values(LoginCase{"FreshInstall", std::nullopt, nullptr, true, false, 1},
                                           LoginCase{"DeviceBefore", 1, nullptr, true, false, 1},
                                           LoginCase{"PlatformBeforeSucceeds", 0, nullptr, true, true, 0},
                                           LoginCase{"PlatformBeforeFails", 0, nullptr, false, true, 1},
                                           // The key is there, so the sign-in is tried whatever it holds but Device.
                                           LoginCase{"StoredNone", -1, nullptr, true, true, 0},
                                           LoginCase{"StoredOtherNumber", 7, nullptr, false, true, 1},
                                           LoginCase{"StoredDeviceAsText", std::nullopt, "1", true, false, 1},
                                           LoginCase{"StoredPlatformAsText", std::nullopt, "0", true, true, 0},
                                           LoginCase{"StoredNotANumber", std::nullopt, "abc", true, true, 0, true},
                                           LoginCase{"StoredEmptyText", std::nullopt, "", true, true, 0, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace boot_test
