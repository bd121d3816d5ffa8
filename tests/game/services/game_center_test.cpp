/*
 * Exercises the manager that links the game to platform sign-in, achievements, leaderboard and
 * cloud saves, using scripted fakes that record calls and answer some frames later. Each simulated
 * process gets new fakes and a new manager object, while the cloud directory and the clock object
 * last for the whole test, so a snapshot saved by one process can be loaded by the next. A cloud
 * save takes the dictionary in SharedData through JSON, RC4 and base64 into a saved game, and a
 * load goes the other way and replaces that dictionary. Tests issue a request, step frames until
 * it has settled, then check answers, calls, stored values and log lines.
 */
#include "game/services/game_center_manager.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/datetime/clock.hpp"
#include "engine/datetime/timezone.hpp"
#include "engine/json/variant_dictionary.hpp"
#include "engine/text/encoding.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/level_data_manager.hpp"
#include "game/profile/achievement_data_manager.hpp"
#include "game/profile/achievement_manager.hpp"
#include "game/profile/game_services_hook.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/services/rc4_crypt.hpp"
#include "platform/game_services/fake_game_services.hpp"
#include "platform/game_services/fake_saved_games.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/game/data/predefined_item_table.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/time_zone_env.hpp"

namespace {

using engine::Variant;
using engine::VariantDictionary;
using game::GameCenterManager;
using game::USERTASK_EVENT_TYPE;
using platform::FakeStep;
using platform::SavedGameOpenStep;

// The characters are the cipher key as they stand: Blob feeds them to RC4 without decoding them
// first.
constexpr const char* kKey = "c2F2ZWtleWZvcnRoZXRlc3RzMDEyMzQ=";
constexpr const char* kFile = "orv_pelmo_dash.bin";
constexpr const char* kUserId = "u7f3a9c0d2e1b";

// RC4 written out here again, so the stored bytes are checked against a
// cipher that is not the one under test.
std::vector<uint8_t> ReferenceRc4(std::string_view key, std::string_view data) {
    // RC4's state is a permutation of 0 to 255. It starts as the identity and from then on changes
    // only by swaps, so it stays a permutation.
    uint8_t s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        // The key repeats to fill 256 rounds, so it must not be empty, or the modulo would divide
        // by zero. The cast keeps bytes from 0x80 up from turning negative where char is signed.
        j = (j + s[i] + static_cast<uint8_t>(key[static_cast<size_t>(i) % key.size()])) % 256;
        std::swap(s[i], s[j]);
    }
    std::vector<uint8_t> out;
    int i = 0;
    int j = 0;
    for (char c : data) {
        // The index moves before it is used, so the first output byte starts from s[1]. The state
        // must be swapped before the key byte is picked, or the stream differs from standard RC4.
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        // XOR with the key stream undoes itself, so the same routine would also decrypt, and the
        // output is as long as the input.
        out.push_back(static_cast<uint8_t>(static_cast<uint8_t>(c) ^ s[(s[i] + s[j]) % 256]));
    }
    return out;
}

// Builds the text a valid save must contain. Tests use it both to check what the manager stored
// and to plant snapshots that the manager has to read.
std::string Blob(std::string_view key, std::string_view json) {
    return engine::Base64Encode(std::span<const uint8_t>(ReferenceRc4(key, json)));
}

// Records every answer a caller gets.
struct Answers {
    // A list and not a flag, so a missing answer ({}), a single one ({true}) and a repeated one
    // ({true, true}) all look different.
    std::vector<bool> got;
    // The callback holds a raw pointer to this object and is tied to no component, so the object
    // must outlive any answer still on its way.
    engine::Callback<bool> Callback() {
        return engine::Callback<bool>::Free([this](bool ok) { got.push_back(ok); });
    }
};

// A caller that can go away before its answer comes.
struct Caller : engine::Component {
    // Shared ownership lets a test keep the counter and read it after the component has been
    // destroyed.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    // The callback is bound to a reference to this component, while the lambda captures only the
    // counter. If it did run after the component's end, it would be counted without touching the
    // dead object.
    engine::Callback<bool> Callback() {
        auto counter = calls;
        return engine::Callback<bool>(engine::Ref<Caller>(this), [counter](bool) { ++*counter; });
    }
};

constexpr const char* kItemTable = game_test::kPredefinedItemTable;
constexpr const char* kLevelTable = "Level,RequiredExp,OldRequiredExp,RewardID,RewardCount\n1,100,100,,\n2,200,200,,\n";

class GameCenterTest : public game_test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        StartProcess();
    }

    // What a start does: services from the configuration, then the manager
    // on its object, started.
    void StartProcess(const std::string& key = kKey) {
        // It is the same clock object at each start, so a time zone that a test puts on it stays
        // in force after RestartProcess.
        engine::SetClock(m_clock);
        // New fakes lose the remembered account, the scripts and the recorded calls. A test must
        // therefore call SignedIn or Script after a restart, not before it.
        m_services = std::make_shared<platform::FakeGameServices>();
        // The saved-games fake is new but works on the same directory, which is how snapshots get
        // from one process to the next.
        m_saved = std::make_shared<platform::FakeSavedGames>(m_cloud.Path());
        platform::ProgramConfig config;
        for (size_t i = 0; i < config.achievementIds.size(); ++i) config.achievementIds[i] = AchievementId(i + 1);
        config.leaderboardId = "board-1";
        config.cloudCipherKey = platform::SecretText(key);
        // Services and configuration must be in place before the component exists, because its
        // start maps the achievement ids and requests the push token.
        GameCenterManager::SetServices(m_services, m_saved, config);
        m_manager = engine::Ref<GameCenterManager>(
            engine::GameObject::Create("GameCenterManager")->AddComponent<GameCenterManager>());
        // One frame lets the new component start before a test uses it.
        Step();
    }
    void RestartProcess() {
        // Always comes back with the default key. A test that needs another key calls Restart and
        // StartProcess itself.
        Restart();
        StartProcess();
    }

    static std::string AchievementId(size_t number) {
        // Two digits with a leading zero: 1 gives "ach-01" and 16 gives "ach-16". Numbers are
        // one-based while the configuration array is zero-based.
        char id[32];
        std::snprintf(id, sizeof id, "ach-%02zu", number);
        return id;
    }

    // Valid only while the manager lives; tests that destroy it must not call this afterwards.
    GameCenterManager& Manager() { return *m_manager; }
    // The platform remembers an account from an earlier session.
    void SignedIn() { m_services->SetRemembered(platform::PlayerAccount{"fake-player", "Player"}); }
    // Long enough for every answer of one operation to arrive.
    void Settle() { Step(8); }

    // Runs one save (true) or load (false) to its end and returns the answers received. Exactly
    // one element is expected, whatever the outcome.
    std::vector<bool> Cloud(bool save) {
        auto answers = std::make_shared<Answers>();
        // The fixture keeps the answers alive, since the callback holds a raw pointer to them and
        // an answer later than Settle would otherwise write to freed memory.
        m_answers.push_back(answers);
        Manager().SaveAndLoadData(save, answers->Callback());
        Settle();
        return answers->got;
    }
    // Writes under the file name the fake itself uses for this saved game, so the next load finds
    // the bytes without a save having run.
    void PlantSnapshot(const std::string& bytes) { m_cloud.Write(m_saved->FileFor(kFile).filename(), bytes); }
    std::string StoredSnapshot() {
        auto bytes = m_saved->Stored(kFile);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }

    // A missing key gives -1, and -99 is the fallback passed to GetInt for a key that is present.
    // With LoginType, 0 stands for a successful sign-in and 1 for a failed one, so neither marker
    // can be confused with a result.
    int32_t StoredInt(const char* key) { return Store().HasKey(key) ? Store().GetInt(key, -99) : -1; }
    std::vector<std::string> CallsNamed(const std::string& name) const {
        std::vector<std::string> out;
        for (const std::string& call : m_services->Calls()) {
            // The parenthesis is part of the prefix, so a name matches only in full and not as the
            // beginning of a longer one.
            if (call.rfind(name + "(", 0) == 0) out.push_back(call);
        }
        return out;
    }
    // Looks at log lines of every level, as a value must stay out of all of them.
    bool AnyLineContains(const std::string& fragment) const {
        for (const auto& line : LogLines()) {
            if (line.text.find(fragment) != std::string::npos) return true;
        }
        return false;
    }

    testing_support::TempDir m_cloud{"cloud-saves"};
    // Fixed at 21:00 UTC on 27 December 2026, which is 06:00 on the 28th in Seoul.
    std::shared_ptr<engine::FakeClock> m_clock =
        std::make_shared<engine::FakeClock>(engine::DateTime(2026, 12, 27, 21, 0, 0, engine::DateTimeKind::Utc));
    std::shared_ptr<platform::FakeGameServices> m_services;
    std::shared_ptr<platform::FakeSavedGames> m_saved;
    engine::Ref<GameCenterManager> m_manager;
    std::vector<std::shared_ptr<Answers>> m_answers;
};

// ---- the object -------------------------------------------------------------

TEST_F(GameCenterTest, StartMapsTheSixteenTypesInOrderAndAsksForThePushToken) {
    // Position decides the platform id: LEVEL_UP is first and gets ach-01, JUMP is sixth and gets
    // ach-06, OBTAIN_SCORE_CHEESE is last and gets ach-16. Moving an entry would unlock someone
    // else's achievement.
    const std::vector<USERTASK_EVENT_TYPE> order = {
        USERTASK_EVENT_TYPE::LEVEL_UP,
        USERTASK_EVENT_TYPE::OBTAIN_SCORE_CHOCO,
        USERTASK_EVENT_TYPE::OBTAIN_SCORE_PELMO,
        USERTASK_EVENT_TYPE::OBTAIN_SCORE_DORB,
        USERTASK_EVENT_TYPE::OBTAIN_SCORE_SAUSAGE,
        USERTASK_EVENT_TYPE::JUMP,
        USERTASK_EVENT_TYPE::ROLL,
        USERTASK_EVENT_TYPE::OBTAIN,
        USERTASK_EVENT_TYPE::OBTAIN_BULL,
        USERTASK_EVENT_TYPE::OBTAIN_CUPCAKE,
        USERTASK_EVENT_TYPE::DECO_TOTAL,
        USERTASK_EVENT_TYPE::DECO_SUCCESS,
        USERTASK_EVENT_TYPE::DECO_FAIL,
        USERTASK_EVENT_TYPE::OBTAIN_INTERIOR,
        USERTASK_EVENT_TYPE::OBTAIN_SCORE_BUTTER,
        USERTASK_EVENT_TYPE::OBTAIN_SCORE_CHEESE,
    };
    std::vector<std::pair<USERTASK_EVENT_TYPE, std::string>> expected;
    for (size_t i = 0; i < order.size(); ++i) expected.emplace_back(order[i], AchievementId(i + 1));
    std::vector<std::pair<USERTASK_EVENT_TYPE, std::string>> mapped;
    // Copied in the container's own iteration order, so the comparison covers the order as well as
    // the pairs.
    for (const auto& [type, id] : Manager().gpgsTypes) mapped.emplace_back(type, id);
    EXPECT_EQ(mapped, expected);
    EXPECT_EQ(CallsNamed("RequestPushToken").size(), 1u);

    Manager().OnMessagingToken("token-123");
    EXPECT_EQ(Manager().messagingToken(), "token-123");
}

TEST_F(GameCenterTest, FirstInstanceStaysUntilItIsDestroyed) {
    GameCenterManager* first = m_manager.Get();
    engine::GameObject::Create("Second")->AddComponent<GameCenterManager>();
    EXPECT_EQ(GameCenterManager::Instance.Get(), first);
    // Instance becomes null here; the second component does not take the first one's place.
    engine::DestroyImmediate(m_manager);
    EXPECT_EQ(GameCenterManager::Instance.Get(), nullptr);
    // The hook finds nobody and does nothing.
    SignedIn();
    // The player is signed in, the type is mapped and the score is 100, so the absent manager is
    // the only reason left for nothing to be unlocked.
    game::game_services_hook::UnlockAchievement(USERTASK_EVENT_TYPE::LEVEL_UP, 0, 100);
    EXPECT_TRUE(m_services->Unlocked().empty());
}

// ---- sign-in ----------------------------------------------------------------

TEST_F(GameCenterTest, SignInRecordsHowItEndedAndAnswersOnce) {
    struct Case {
        bool signedInBefore;
        FakeStep answer;
        const char* mode;
        bool result;
        int32_t loginType;
        const char* log;
    };
    // The flag left by an earlier sign-in picks the mode: set means silent, clear means
    // interactive. Failure and cancellation both end as LoginType 1.
    const std::vector<Case> cases = {
        {false, FakeStep::Succeed(), "interactive", true, 0, "Player is signed"},
        {true, FakeStep::Succeed(), "silent", true, 0, "Player is signed"},
        {true, FakeStep::Fail("no network"), "silent", false, 1, "Sing in failed: no network"},
        {false, FakeStep::Cancel(), "interactive", false, 1, "Sing in failed: canceled"},
    };
    for (const Case& c : cases) {
        RestartProcess();
        Shared().isPlatformLogin = c.signedInBefore;
        // Scripts just the mode that should be used.
        m_services->Script(c.signedInBefore ? platform::SignInMode::Silent : platform::SignInMode::Interactive)
            .Then(c.answer);
        Answers answers;
        Manager().PlatformLogin(answers.Callback());
        EXPECT_TRUE(answers.got.empty()) << c.log;  // never inside the call
        Settle();
        EXPECT_EQ(answers.got, std::vector<bool>{c.result}) << c.log;
        EXPECT_EQ(CallsNamed("SignIn"), std::vector<std::string>{std::string("SignIn(") + c.mode + ")"}) << c.log;
        EXPECT_EQ(StoredInt("LoginType"), c.loginType) << c.log;
        // The flag follows the latest result, so a failed silent sign-in clears it.
        EXPECT_EQ(Shared().isPlatformLogin, c.result) << c.log;
        EXPECT_TRUE(LogContains(c.log)) << c.log;
    }
}

TEST_F(GameCenterTest, SignInAnswerForAGoneCallerRunsNothingOfIt) {
    auto* caller = engine::GameObject::Create("Caller")->AddComponent<Caller>();
    // Copied before the object is destroyed, because the component cannot be asked afterwards.
    std::shared_ptr<int> calls = caller->calls;
    Manager().PlatformLogin(caller->Callback());
    // Falls between the request and its answer, as PlatformLogin never answers inside the call.
    engine::DestroyImmediate(&caller->gameObject());
    Settle();
    EXPECT_EQ(*calls, 0);
    // The manager's own part still happens.
    EXPECT_EQ(StoredInt("LoginType"), 0);
    EXPECT_TRUE(Shared().isPlatformLogin);
}

TEST_F(GameCenterTest, SignInAnswerAfterTheManagerIsGoneDoesNothing) {
    Answers answers;
    Manager().PlatformLogin(answers.Callback());
    engine::DestroyImmediate(&m_manager->gameObject());
    Settle();
    EXPECT_TRUE(answers.got.empty());
    // -1 means LoginType was never written: with the manager gone, neither its own bookkeeping nor
    // the caller's callback runs.
    EXPECT_EQ(StoredInt("LoginType"), -1);
}

TEST_F(GameCenterTest, ExecuteWithAuthAnswersAtOnceWhenSignedIn) {
    SignedIn();
    EXPECT_TRUE(Manager().isSignedIn());
    Answers answers;
    Manager().ExecuteWithAuth(answers.Callback());
    // No frame has been stepped since the call, so the answer came from inside it. Callers must be
    // ready for that when the player is already signed in.
    EXPECT_EQ(answers.got, std::vector<bool>{true});
    EXPECT_TRUE(CallsNamed("SignIn").empty());
}

TEST_F(GameCenterTest, LogoutSignsOutOnlyASignedInPlayerAndKeepsTheLoginRecord) {
    Manager().PlatformLogout();
    EXPECT_TRUE(CallsNamed("SignOut").empty());

    Answers answers;
    Manager().PlatformLogin(answers.Callback());
    Settle();
    Manager().PlatformLogout();
    EXPECT_EQ(CallsNamed("SignOut").size(), 1u);
    EXPECT_TRUE(LogContains("Player is just out"));
    EXPECT_FALSE(Manager().isSignedIn());
    // Signing out changes neither LoginType nor the flag. Since the flag selects the mode, a later
    // PlatformLogin would try a silent sign-in.
    EXPECT_EQ(StoredInt("LoginType"), 0);
    EXPECT_TRUE(Shared().isPlatformLogin);
}

// ---- achievements and leaderboard ---------------------------------------------

TEST_F(GameCenterTest, AchievementUnlocksAtAHundredForAMappedTypeWhenSignedIn) {
    struct Case {
        USERTASK_EVENT_TYPE type;
        int32_t score;
        bool signedIn;
        std::vector<std::string> unlocked;
    };
    // The threshold is 100 or more: 99 unlocks nothing and 250 does. COMPLETE_RUN is not among the
    // mapped types, so even 100 has no effect, and a signed-out player unlocks nothing.
    const std::vector<Case> cases = {
        {USERTASK_EVENT_TYPE::LEVEL_UP, 99, true, {}},
        {USERTASK_EVENT_TYPE::LEVEL_UP, 100, true, {"ach-01"}},
        {USERTASK_EVENT_TYPE::OBTAIN_SCORE_CHEESE, 250, true, {"ach-16"}},
        {USERTASK_EVENT_TYPE::COMPLETE_RUN, 100, true, {}},
        {USERTASK_EVENT_TYPE::LEVEL_UP, 100, false, {}},
    };
    for (const Case& c : cases) {
        RestartProcess();
        if (c.signedIn) SignedIn();
        // The way the achievements reach it.
        game::game_services_hook::UnlockAchievement(c.type, 7, c.score);
        EXPECT_EQ(m_services->Unlocked(), c.unlocked) << static_cast<int>(c.type) << " at " << c.score;
    }
}

TEST_F(GameCenterTest, ScoreGoesToTheLeaderboardOnlyWhenSignedIn) {
    Manager().ReportScore(1234);
    EXPECT_TRUE(m_services->Scores().empty());
    SignedIn();
    // Five billion does not fit in 32 bits, so a narrowing anywhere on the way would change the
    // recorded score.
    Manager().ReportScore(5000000000);
    EXPECT_EQ(m_services->Scores(), (std::vector<std::pair<std::string, int64_t>>{{"board-1", 5000000000}}));
}

TEST_F(GameCenterTest, LeaderboardScreenSubmitsTheTopScoreOnlyAfterAFreshSignIn) {
    struct Case {
        const char* name;
        bool signedInBefore;
        FakeStep signIn;
        std::vector<std::string> calls;
    };
    // The leaderboard opens in all three cases, even when sign-in fails. The stored top score is
    // submitted only when this very request signed the player in.
    const std::vector<Case> cases = {
        {"not signed in",
         false,
         FakeStep::Succeed(),
         {"SignIn(interactive)", "ReportScore(board-1, 4321)", "ShowLeaderboards()"}},
        {"signed in", true, FakeStep::Succeed(), {"ShowLeaderboards()"}},
        {"sign-in fails", false, FakeStep::Fail(), {"SignIn(interactive)", "ShowLeaderboards()"}},
    };
    for (const Case& c : cases) {
        RestartProcess();
        game::ItemDataManager::Instance().SetData(kItemTable);
        game::LevelDataManager::Instance().SetData(kLevelTable);
        game::MyInfo::Instance().SetMyTopScore(4321);
        if (c.signedInBefore) SignedIn();
        m_services->Script(platform::SignInMode::Interactive).Then(c.signIn);
        Manager().ShowLeaderboardUI();
        Settle();
        std::vector<std::string> calls;
        // One filtered list keeps the relative order of the three calls, which separate CallsNamed
        // lists would lose, and leaves out others such as the push token request made at start.
        for (const std::string& call : m_services->Calls()) {
            if (call.rfind("SignIn(", 0) == 0 || call.rfind("ReportScore(", 0) == 0 ||
                call.rfind("ShowLeaderboards(", 0) == 0) {
                calls.push_back(call);
            }
        }
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

// ---- achievements ---------------------------------------------------------------

constexpr const char* kAchievementTable =
    "Index,EventType,TargetItemIDList,ResetEventType,CompleteCountList,RewardItemID,RewardItemCountList,isActive\n"
    "0,JUMP,,,100;500;1000,PEANUT,5;10;20,1\n"
    "1,LEVEL_UP,,,1;2,PEANUT,1;2,1\n"
    "2,COMPLETE_RUN,,,1,PEANUT,1,1\n";

// Adds data tables with three achievements: jumps with tiers 100, 500 and 1000, level with tiers 1
// and 2, and a run count that has no platform achievement.
class GameCenterAchievementTest : public GameCenterTest {
protected:
    void SetUp() override {
        GameCenterTest::SetUp();
        LoadTables();
    }
    // The tables are loaded again after each restart, before the test touches the achievements.
    void NewProcess() {
        RestartProcess();
        LoadTables();
    }
    void LoadTables() {
        game::ItemDataManager::Instance().SetData(kItemTable);
        game::LevelDataManager::Instance().SetData(kLevelTable);
        game::MakeAchievementDataLoader()->SetData(kAchievementTable);
        game::MakeAchievementStringLoader()->SetData("ID,Korean,English\n");
    }
    std::vector<std::string> UnlockCalls() const { return CallsNamed("UnlockAchievement"); }
};

TEST_F(GameCenterAchievementTest, TiersReachThePlatformOnlyWhenTheLastOneIsComplete) {
    SignedIn();
    game::UserTaskManager& hub = game::UserTaskManager::Instance();
    // 600 jumps pass the tiers at 100 and 500, but the platform gets the share of the last tier:
    // 600 of 1000 is 60 percent, below the 100 needed to unlock.
    for (int i = 0; i < 600; ++i) hub.OnJump(0);
    // 600 of 1000: the wrapper hears 60 and unlocks nothing.
    EXPECT_EQ(Store().GetString("Achievement_Progress", ""), "1;0,0,-1,-1,600;1,0,-1,1;2,0,0");
    EXPECT_TRUE(m_services->Unlocked().empty());
    // Brings the sum to 999, one short. The calls pass 0, 1 and 2 as argument, yet all add to the
    // same count, so the next one completes 1000.
    for (int i = 0; i < 399; ++i) hub.OnJump(1);
    EXPECT_TRUE(m_services->Unlocked().empty());
    hub.OnJump(2);
    EXPECT_EQ(m_services->Unlocked(), (std::vector<std::string>{"ach-06"}));
    // Further jumps change nothing and unlock nothing new.
    hub.OnJump(0);
    // Counts requests and not unlocked ids, so a repeated request for the same achievement would
    // show.
    EXPECT_EQ(UnlockCalls().size(), 1u);
}

TEST_F(GameCenterAchievementTest, AchievementScreenCatchesThePlatformUpWhateverTheSignIn) {
    struct Case {
        const char* name;
        bool signedIn;
        FakeStep signIn;
        std::vector<std::string> unlocked;
    };
    const std::vector<Case> cases = {
        // Level 1 of the tiers 1 and 2 is 50 percent of the last tier: nothing.
        {"signed in, level 1", true, FakeStep::Succeed(), {}},
        {"sign-in fails", false, FakeStep::Fail(), {}},
    };
    for (const Case& c : cases) {
        NewProcess();
        // Called for its effect alone: the hub should exist before the screen asks for the state
        // of the achievements.
        game::UserTaskManager::Instance();
        if (c.signedIn) SignedIn();
        m_services->Script(platform::SignInMode::Interactive).Then(c.signIn);
        Manager().ShowAchievementUI();
        Settle();
        EXPECT_EQ(m_services->Unlocked(), c.unlocked) << c.name;
        // The screen opens once in either case; a failed sign-in does not hold it back.
        EXPECT_EQ(CallsNamed("ShowAchievements").size(), 1u) << c.name;
    }
}

TEST_F(GameCenterAchievementTest, AchievementReachedWhileSignedOutUnlocksWhenTheScreenOpens) {
    game::UserTaskManager& hub = game::UserTaskManager::Instance();
    // Both goals are reached while signed out: 1000 of 1000 jumps, then level 2 of 2. The requests
    // are dropped at that moment, so opening the screen has to send them again.
    for (int i = 0; i < 1000; ++i) hub.OnJump(0);
    hub.LevelUp(2);
    EXPECT_TRUE(m_services->Unlocked().empty());

    m_services->Script(platform::SignInMode::Interactive).Then(FakeStep::Succeed());
    Manager().ShowAchievementUI();
    Settle();
    // In list order; the run count has no platform achievement.
    EXPECT_EQ(m_services->Unlocked(), (std::vector<std::string>{"ach-06", "ach-01"}));
    EXPECT_EQ(CallsNamed("ShowAchievements").size(), 1u);
}

// ---- cloud save ---------------------------------------------------------------

TEST_F(GameCenterTest, SavedGameIsBase64OfRc4OfTheJsonWithTheSettingsKey) {
    SignedIn();
    game::PlayerPrefsString::Create("UserID", kUserId);
    game::PlayerPrefsInteger::Create("Level", 12);
    // Taken from the live dictionary before saving, so the expected text has the same keys in the
    // same order as the manager's own.
    const std::string json = *engine::WriteVariantDictionary(Shared().localDatas());

    EXPECT_EQ(Cloud(true), std::vector<bool>{true});
    EXPECT_EQ(StoredSnapshot(), Blob(kKey, json));
    // The open request creates the file if it is missing and settles conflicting copies by the
    // longest play time.
    EXPECT_EQ(m_saved->Calls().front(), std::string("Open(") + kFile + ", create, longest-playtime)");
    // No snapshot may stay open after an operation. The failure tests check this too, since each
    // way out has to close what it opened.
    EXPECT_EQ(m_saved->OpenCount(), 0u);
    EXPECT_TRUE(LogContains("OnSavedGameOpened : IsSucceeded True"));
    EXPECT_TRUE(LogContains("OnSavedGameWritten : IsSucceeded True"));
}

TEST_F(GameCenterTest, SaveThenLoadInALaterProcessGivesBackTheDictionary) {
    const engine::DateTime when(2025, 6, 1, 12, 30, 15, engine::DateTimeKind::Utc);
    // One value of each stored type. 1 << 40 is 1099511627776 and needs 64 bits, and 0.1f has no
    // exact binary form, so it comes back equal only if enough digits were written.
    Shared().SetLocalData("Level", int32_t{7});
    Shared().SetLocalData("MyTopScore", int64_t{1} << 40);
    Shared().SetLocalData("Exp", 0.1f);
    Shared().SetLocalData("UserID", kUserId);
    Shared().SetLocalData("LastPackageTime", when);
    SignedIn();
    ASSERT_EQ(Cloud(true), std::vector<bool>{true});

    RestartProcess();
    SignedIn();
    Shared().SetLocalData("Level", int32_t{1});
    Shared().SetLocalData("OnlyHere", "x");
    ASSERT_EQ(Cloud(false), std::vector<bool>{true});
    const VariantDictionary& back = Shared().localDatas();
    // An ASSERT, because the lookups below dereference their results and a missing key must end
    // the test here.
    ASSERT_EQ(back.Size(), 5u);
    EXPECT_FALSE(back.Contains("OnlyHere"));  // the whole map is replaced
    EXPECT_EQ(back.Find("Level")->AsInt32(), 7);
    EXPECT_EQ(back.Find("MyTopScore")->AsInt64(), int64_t{1} << 40);
    EXPECT_EQ(back.Find("Exp")->AsFloat(), 0.1f);
    EXPECT_EQ(back.Find("UserID")->AsText(), kUserId);
    EXPECT_EQ(back.Find("LastPackageTime")->AsDate()->ToUniversalTime().Ticks(), when.Ticks());
    EXPECT_EQ(m_saved->OpenCount(), 0u);
}

// A device in Seoul: a local date must not come back universal, which
// would move the weekly event by nine hours.
TEST_F(GameCenterTest, DatesKeepTheirInstantAndKindThroughASaveALoadAndARestartInSeoul) {
    testing_support::TimeZoneEnv seoul("Asia/Seoul");
    // Created after the environment is switched, so that it picks up Seoul.
    m_clock->SetZone(std::make_shared<engine::SystemTimeZone>());
    // Stops the test if the zone did not take effect; at an offset of zero, local and universal
    // times agree and the checks below would prove nothing.
    ASSERT_EQ(engine::Clock::Zone().UtcOffset(m_clock->UtcNow().Ticks()), engine::TimeSpan::FromHours(9));
    struct DatePref {
        const char* key;
        engine::DateTime value;
    };
    // 04:00 local on the 28th is 19:00 UTC on the 27th. Read back as universal with the same
    // digits, it would name an instant nine hours later. The second date is universal from the
    // start and must stay so.
    const DatePref dates[] = {
        {"WeeklyEventStartTime", engine::DateTime(2026, 12, 28, 4, 0, 0, engine::DateTimeKind::Local)},
        {"CurrentDailyMissionExpireDateTime", engine::DateTime(2026, 12, 29, 4, 0, 0, engine::DateTimeKind::Utc)},
    };
    // Made as their owners make them: the default carries the kind.
    auto make = [](const DatePref& d) { return game::PlayerPrefsDateTime::Create(d.key, d.value.AddDays(14)); };
    // Ticks and kind are checked in memory, then the text on disk. That text is the ToBinary
    // number, which encodes the kind along with the time.
    auto expectSame = [&](engine::DateTime got, const DatePref& d, const char* when) {
        EXPECT_EQ(got.Ticks(), d.value.Ticks()) << d.key << " " << when;
        EXPECT_EQ(got.Kind(), d.value.Kind()) << d.key << " " << when;
        EXPECT_EQ(OnDisk(d.key), std::to_string(d.value.ToBinary())) << d.key << " " << when;
    };
    // Creation alone would leave the default, 14 days later, so the real value is set on top. A
    // default that slips through later is then easy to tell from the stored date.
    for (const DatePref& d : dates) make(d)->SetValue(d.value);
    SignedIn();
    ASSERT_EQ(Cloud(true), std::vector<bool>{true});

    // Another process: the weekly start is live (and a week off) before the
    // load; the other date is made after it, as the soft restart does.
    RestartProcess();
    auto kept = make(dates[0]);
    // Gives the live object a wrong date, 21 December, so the check after the load shows that the
    // object itself took the cloud value.
    kept->SetValue(dates[0].value.AddDays(-7));
    SignedIn();
    Shared().isCloudLoad = true;
    ASSERT_EQ(Cloud(false), std::vector<bool>{true});
    expectSame(kept->Value(), dates[0], "kept through the load");
    for (const DatePref& d : dates) expectSame(make(d)->Value(), d, "made after the load");

    RestartProcess();
    for (const DatePref& d : dates) expectSame(make(d)->Value(), d, "read back by the next process");
}

TEST_F(GameCenterTest, SaveAndLoadLogSizesButNeverAStoredValueOrTheKey) {
    SignedIn();
    game::PlayerPrefsString::Create("UserID", kUserId);
    game::PlayerPrefsInteger::Create("Level", 3);
    ASSERT_EQ(Cloud(true), std::vector<bool>{true});
    // Both directions run before the log is examined, so the checks below cover the lines of the
    // save and of the load.
    ASSERT_EQ(Cloud(false), std::vector<bool>{true});

    for (const char* label : {"SaveGame : json", "SaveGame : bytes", "SaveGame : json length", "Load Game  : json",
                              "SavedGameLoaded : IsSucceeded True"}) {
        EXPECT_TRUE(LogContains(label)) << label;
    }
    EXPECT_TRUE(LogContains("SaveGame : json 2 keys"));
    EXPECT_FALSE(AnyLineContains(kUserId));
    EXPECT_FALSE(AnyLineContains(kKey));
    // The key name in quotes would appear if the JSON text itself had been logged.
    EXPECT_FALSE(AnyLineContains("\"Level\""));
}

TEST_F(GameCenterTest, SnapshotThatIsNotOurJsonObjectFailsTheLoadAndKeepsTheDictionary) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The contents fail at different stages: the encoding, the cipher, the JSON syntax, then the
    // kind of value. RC4 has no integrity check, so another key still yields bytes, and only the
    // JSON parser turns them down. The last two are well-formed JSON holding values the dictionary
    // does not take.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"garbage", "\x01\x02 not base64 at all \xFF"},
        {"base64 of noise", "q83vASNFZ4mrze8BI0VniavN7wEjRWeJ"},
        {"another key", Blob("AnotherKeyAnotherKeyAnotherKey1=", "{\"Level\":9}")},
        {"not JSON", Blob(kKey, "Level=9")},
        {"truncated JSON", Blob(kKey, "{\"Level\":9")},
        {"malformed after a value", Blob(kKey, "{\"UserID\":\"c0ffee42beef\",\"Level\":tru}")},
        {"an array", Blob(kKey, "[1,2,3]")},
        {"a boolean value", Blob(kKey, "{\"Level\":true}")},
        {"a nested object", Blob(kKey, "{\"Level\":{\"a\":1}}")},
    };
    for (const Case& c : cases) {
        RestartProcess();
        SignedIn();
        PlantSnapshot(c.content);
        // A local 4 against the planted 9 reveals a load that changed the dictionary before it
        // failed.
        Shared().SetLocalData("Level", int32_t{4});
        EXPECT_EQ(Cloud(false), std::vector<bool>{false}) << c.name;
        EXPECT_EQ(Shared().localDatas().Size(), 1u) << c.name;
        // Keeps the lookup below from dereferencing a missing entry; the other cases still run.
        if (Shared().localDatas().Size() != 1u) continue;
        EXPECT_EQ(Shared().localDatas().Find("Level")->AsInt32(), 4) << c.name;
        EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "Load Game  : ")) << c.name;
        EXPECT_EQ(m_saved->OpenCount(), 0u) << c.name;
        // Only the case that breaks after a readable value contains this text. A parser message
        // quoting its input would put it in the log.
        EXPECT_FALSE(AnyLineContains("c0ffee42beef")) << c.name;
    }
}

TEST_F(GameCenterTest, EveryFailedStepStillAnswersOnceWithFalse) {
    struct Case {
        const char* name;
        bool save;
        // Run after the restart, because scripts belong to the fakes. The lambdas capture the
        // fixture and so reach the fakes of that moment.
        std::function<void()> script;
    };
    // Cases that script no sign-in get the interactive one, which succeeds by default. No case
    // commits anything, so the cloud directory is still empty when the last one tries to load.
    const std::vector<Case> cases = {
        {"sign-in fails (save)", true,
         [this] { m_services->Script(platform::SignInMode::Interactive).Then(FakeStep::Fail()); }},
        {"sign-in canceled (load)", false,
         [this] { m_services->Script(platform::SignInMode::Interactive).Then(FakeStep::Cancel()); }},
        {"open fails (save)", true, [this] { m_saved->OpenScript().Then(SavedGameOpenStep::Fail()); }},
        {"open fails (load)", false, [this] { m_saved->OpenScript().Then(SavedGameOpenStep::Fail()); }},
        {"read fails", false, [this] { m_saved->ReadScript().Then(FakeStep::Fail()); }},
        {"commit fails", true, [this] { m_saved->CommitScript().Then(FakeStep::Fail()); }},
        {"nothing saved yet (load)", false, [] {}},
    };
    for (const Case& c : cases) {
        RestartProcess();
        Shared().SetLocalData("Level", int32_t{4});
        c.script();
        EXPECT_EQ(Cloud(c.save), std::vector<bool>{false}) << c.name;
        EXPECT_EQ(Shared().localDatas().Find("Level")->AsInt32(), 4) << c.name;
        EXPECT_EQ(m_saved->OpenCount(), 0u) << c.name;
        if (c.save) {
            // A failed save leaves no file behind, not even an empty one.
            EXPECT_EQ(StoredSnapshot(), "<none>") << c.name;
        }
    }
}

TEST_F(GameCenterTest, WithoutACloudKeyNothingIsWrittenOrRead) {
    PlantSnapshot(Blob(kKey, "{\"Level\":9}"));
    // Restart and StartProcess are called separately to pass an empty key. The planted snapshot
    // stays, as the directory outlives the process.
    Restart();
    StartProcess("");
    SignedIn();
    Shared().SetLocalData("Level", int32_t{4});
    EXPECT_EQ(Cloud(true), std::vector<bool>{false});
    // The old snapshot must survive the refused save. The load is refused as well, so the local
    // Level stays 4 and does not become 9.
    EXPECT_EQ(StoredSnapshot(), Blob(kKey, "{\"Level\":9}"));  // untouched
    EXPECT_EQ(Cloud(false), std::vector<bool>{false});
    EXPECT_EQ(Shared().localDatas().Find("Level")->AsInt32(), 4);
    EXPECT_EQ(m_saved->OpenCount(), 0u);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "cloud_save_key"));
}

TEST_F(GameCenterTest, CloudValuesThatDoNotConvertGiveTheDefaultWithOneLogLine) {
    SignedIn();
    // Valid JSON with three kinds of entry: text that is no number for Coin, a usable Level, and a
    // key the game does not know. The load succeeds, as conversion happens only when a typed value
    // is created.
    PlantSnapshot(Blob(kKey, "{\"Coin\":\"abc\",\"Level\":7,\"Unknown\":\"kept\"}"));
    Shared().isCloudLoad = true;  // as the settings screen sets it first
    ASSERT_EQ(Cloud(false), std::vector<bool>{true});
    EXPECT_TRUE(Shared().localDatas().Contains("Unknown"));  // no key filtering

    // The soft restart: every value is made again from the dictionary.
    std::shared_ptr<game::PlayerPrefsLong> coin;
    ASSERT_NO_THROW(coin = game::PlayerPrefsLong::Create("Coin", 0));
    EXPECT_EQ(coin->Value(), 0);
    EXPECT_EQ(game::PlayerPrefsInteger::Create("Level", 1)->Value(), 7);
    size_t lines = 0;
    for (const auto& line : LogLines()) {
        // Counts non-Info lines naming the quoted key. Exactly one is required: none would hide
        // the fallback to 0, and more would repeat the same message.
        lines += line.level != engine::LogLevel::Info && line.text.find("\"Coin\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1u);
}

TEST_F(GameCenterTest, CloudCopyOfAFirstLaunchDoesNotWipeTheStoreAfterALoad) {
    // First launch: the check, the keys kept outside typed values, a date.
    Prefs().CheckFirst();
    ASSERT_TRUE(LogContains("First Run!!!"));
    const engine::DateTime when(2026, 12, 24, 18, 0, 0, engine::DateTimeKind::Utc);
    game::PlayerPrefsDateTime::Create("LastPackageTime", engine::DateTime(2000, 1, 1))->SetValue(when);
    game::SharedData::SetGDPRAgreed(true);
    game::SharedData::SetInAppPurchaseState(3, game::SharedData::InAppPurchaseState::SaveSuccess);
    Prefs().SetString("SelectLanguage", "English");
    Answers signIn;
    Manager().PlatformLogin(signIn.Callback());
    Settle();
    ASSERT_EQ(signIn.got, std::vector<bool>{true});
    // Writes out what was set directly in the store, so the next process finds it.
    Store().Save();

    // A later process: the date is read back untouched, then saved to the cloud.
    RestartProcess();
    Prefs().CheckFirst();
    // Creating the typed value is enough to bring the stored date into the dictionary, which is
    // what a cloud save sends. The default of the year 2000 must not replace it.
    game::PlayerPrefsDateTime::Create("LastPackageTime", engine::DateTime(2000, 1, 1));
    SignedIn();
    ASSERT_EQ(Cloud(true), std::vector<bool>{true});
    VariantDictionary snapshot;
    ASSERT_TRUE(GameCenterManager::DecodeCloudBlob(*m_saved->Stored(kFile), kKey, snapshot));
    // The snapshot has to carry the first-run mark. The load replaces the whole dictionary, and
    // without the mark CheckFirst would take the next start for a first launch.
    EXPECT_EQ(snapshot.Find("FirstRun")->AsInt32(), 1);
    ASSERT_TRUE(snapshot.Contains("LastPackageTime"));

    // Another process loads it and restarts on it.
    RestartProcess();
    SignedIn();
    Shared().isCloudLoad = true;
    ASSERT_EQ(Cloud(false), std::vector<bool>{true});
    // Runs after the load, as it would on a soft restart, and must find the mark that came from
    // the cloud.
    Prefs().CheckFirst();
    EXPECT_FALSE(LogContains("First Run!!!"));
    // These keys are kept outside the typed values, so a wipe of the store would lose them.
    for (const char* key : {"GDPRAgreed", "InApp_Purchase_State", "LoginType", "SelectLanguage"}) {
        EXPECT_TRUE(Store().HasKey(key)) << key;
    }
    EXPECT_EQ(StoredInt("LoginType"), 0);
    // The default is far from the stored date, so equal ticks prove that the value came through
    // the cloud copy.
    const engine::DateTime back =
        game::PlayerPrefsDateTime::Create("LastPackageTime", engine::DateTime(2000, 1, 1))->Value();
    EXPECT_EQ(back.ToUniversalTime().Ticks(), when.Ticks());
}

}  // namespace
