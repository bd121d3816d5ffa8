// The run manager and the hub at their edges: the state broadcast, the time
// scales of the boost and the shield, the mega head-start, a replay, the
// pickup table, the continue and its failures, the result video's prize,
// the review offer, and the lifetimes of the run's subscriptions across
// scene visits.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/backend/screen.hpp"
#include "engine/core/time.hpp"
#include "engine/message/message.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/event_trigger.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/weekly_event_manager.hpp"
#include "game/runner/jux_in_game_camera.hpp"
#include "game/runner/jux_in_game_input_manager.hpp"
#include "game/runner/standin/mystery_box_manager.hpp"
#include "game/services/analytics_event.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/popup/confirm_popup.hpp"
#include "platform/analytics/fake_analytics.hpp"
#include "tests/game/runner/run_fixture.hpp"

namespace runner_test {
namespace {

using game::InGameManager;
using game::ITEM_PREDEFINED_ID;
using STATE = game::InGameManager::STATE;

// Adds to the run fixture a start straight into play, a fixed config table and a round trip
// through the lobby. The fixture's panel flags are read while the run scene is being built, so a
// test that changes them does so before Play().
class RunFlowTest : public RunTest {
protected:
    void Play() {
        BootToLobby();
        StartRunFromLobby();
    }
    // The config table holds only these keys (and what the run itself reads).
    static void SetConfig(const std::map<std::string, std::string>& values) {
        // Defaults sit in a map so that a test names just the keys it cares about. Passing
        // AdReward_Result as "PEANUT:5" replaces "COIN:100" and leaves the other four entries as
        // they are.
        std::map<std::string, std::string> all = {{"Game_Countinue_First", "1"},
                                                  {"MegaHeadStartDuration_Base", "5"},
                                                  {"MegaHeadStartDuration_Delta", "2"},
                                                  {"ReviewOpen_GamePlayCount", "5"},
                                                  {"AdReward_Result", "COIN:100"}};
        for (const auto& [key, value] : values) all[key] = value;
        std::vector<game::EtcConfigData> rows;
        // The rows are built from the merged map, so each key appears once even when the test
        // overrides a default.
        for (const auto& [key, value] : all) {
            game::EtcConfigData row;
            row.Key = key;
            row.Value = value;
            rows.push_back(row);
        }
        game::EtcConfigManager::Instance().SetData(rows);
    }
    void BackToLobbyAndRunAgain() {
        // Read before leaving the run: the boot has already traced a lobby start, so the wait
        // needs a count one higher, not just the presence of the line.
        const int lobbies = TraceCount("lobby start");
        Hub()->ReturnToLobby();
        RunUntil([this, lobbies] { return TraceCount("lobby start") == lobbies + 1; });
        StartRunFromLobby();
    }
};

// Records the state broadcasts it gets.
class StateRecorder : public engine::Behaviour {
    // The recorder subscribes to nothing. The name in this table is what ties the method to the
    // manager's broadcast.
    ENGINE_HANDLERS(StateRecorder, engine::Behaviour, table) {
        table.Add("OnStateChanged", &StateRecorder::OnStateChanged);
    }

public:
    // Points at a vector local to the test, and is null outside the recording stretch. A recorder
    // that hears a broadcast while it is null drops it.
    static inline std::vector<std::string>* log = nullptr;
    void OnStateChanged(InGameManager::STATE state) {
        // Entries read like "First:PLAYING", so one list shows both who was reached and in what
        // order.
        if (log) log->push_back(gameObject().Name() + ":" + engine::EnumName(state));
    }
};

// Deep gets its recorder before its parent First does, yet First is expected ahead of it. That
// separates tree order from the order in which components were added. Outside has no parent under
// the manager and must be missing from the list.
TEST_F(RunFlowTest, TheStateReachesEveryoneBelowTheManagerInTreeOrderAndNooneElse) {
    Play();
    std::vector<std::string> got;
    StateRecorder::log = &got;
    engine::GameObject* manager = &Manager()->gameObject();
    engine::GameObject* first = engine::GameObject::Create("First", &manager->transform());
    engine::GameObject::Create("Deep", &first->transform())->AddComponent<StateRecorder>();
    first->AddComponent<StateRecorder>();
    engine::GameObject::Create("Second", &manager->transform())->AddComponent<StateRecorder>();
    engine::GameObject::Create("Outside")->AddComponent<StateRecorder>();
    // The run is already PLAYING here, so this also pins that setting the same state again still
    // broadcasts.
    Manager()->SetState(STATE::PLAYING);
    // Detached before the local vector goes out of scope, since the recorders stay in the scene
    // and could hear a later broadcast.
    StateRecorder::log = nullptr;
    EXPECT_EQ(got, (std::vector<std::string>{"First:PLAYING", "Deep:PLAYING", "Second:PLAYING"}));
}

// A manager whose start can be run again, as a scene started twice would.
class StartedTwice : public game::JuxInGameManager {
public:
    // Start() is otherwise left to the engine; this lets the test call it a second time at a
    // moment of its choosing.
    void StartAgain() { Start(); }
};

// The frame step lets the engine run the first Start(), which moves the new manager to
// INITIALIZED. The second Start() finds it PLAYING and must leave it so; otherwise starting again
// would throw a running game back to its beginning.
TEST_F(RunFlowTest, TheSceneStartingAgainEntersInitializedOnlyFromUninit) {
    Play();
    auto* manager = Make<StartedTwice>("SecondManager", nullptr);
    Step();
    EXPECT_EQ(manager->GetState(), STATE::INITIALIZED);
    manager->SetState(STATE::PLAYING);
    manager->StartAgain();
    EXPECT_EQ(manager->GetState(), STATE::PLAYING);
}

// One sequence of steps, run in order on a playing run, and the engine's time scale expected after
// the last of them.
struct ScaleCase {
    const char* name;
    std::vector<std::string> steps;  // boost, shield, boost-end, shield-end, pause, resume
    float expected;
};

class TimeScaleTest : public RunFlowTest, public ::testing::WithParamInterface<ScaleCase> {};

// Items are used and expired by calling the manager directly, so no case waits for a duration to
// run out. A step word that matches none of the six comparisons does nothing.
TEST_P(TimeScaleTest, EndsAtTheItemsScale) {
    Play();
    game::JuxInGameManager* manager = Manager();
    for (const std::string& step : GetParam().steps) {
        if (step == "boost") manager->UseItem01();
        if (step == "shield") manager->UseItem02();
        if (step == "boost-end") manager->OnExpiredItem_01();
        if (step == "shield-end") manager->OnExpiredItem_02();
        if (step == "pause") Hub()->Pause();
        // Calls the hub's own handler for the countdown's end, so the resume happens at once
        // without a countdown being played.
        if (step == "resume") Hub()->OnFinish_ResumeCountdown();
    }
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), GetParam().expected);
}

// Boost alone resumes at 2.0 and shield alone at 1.2. A shield used during a boost leaves 2.0 in
// place, but a pause and resume with both active picks the shield's 1.2. From there the boost's
// end keeps 1.2 and the shield's end brings 1.0, while a shield that ends inside a boost without a
// pause leaves 2.0.
INSTANTIATE_TEST_SUITE_P(
    BoostAndShield, TimeScaleTest,
    ::testing::Values(
        ScaleCase{"pause", {"pause"}, 0.0f}, ScaleCase{"resume_plain", {"pause", "resume"}, 1.0f},
        ScaleCase{"resume_boost", {"boost", "pause", "resume"}, 2.0f},
        ScaleCase{"resume_shield", {"shield", "pause", "resume"}, 1.2f},
        ScaleCase{"resume_both", {"boost", "shield", "pause", "resume"}, 1.2f},
        ScaleCase{"shield_in_boost", {"boost", "shield"}, 2.0f},
        ScaleCase{"both_boost_ends", {"boost", "shield", "pause", "resume", "boost-end"}, 1.2f},
        ScaleCase{"both_then_both_end", {"boost", "shield", "pause", "resume", "boost-end", "shield-end"}, 1.0f},
        ScaleCase{"shield_ends_in_boost", {"boost", "shield", "shield-end"}, 2.0f}),
    [](const ::testing::TestParamInfo<ScaleCase>& param) { return std::string(param.param.name); });

// The second use extends the end time set by the first instead of starting a new span. With base 5
// and delta 2 the end is start + 5 + 2 = start + 7, in scaled time, however many frames lie
// between the uses.
TEST_F(RunFlowTest, TwoMegaHeadStartsEndTogetherFromTheFirstsStart) {
    Play();
    SetConfig({});
    game::Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::T_MEGA_HEAD_START, 2);
    game::JuxInGameManager* manager = Manager();
    const float start = engine::Time::ScaledTime();
    // Taking the item out of the inventory is what sets it off; the test never calls the manager
    // to start the flight.
    game::Inventory::Instance().ConsumeItem(ITEM_PREDEFINED_ID::T_MEGA_HEAD_START);
    // The gap makes the two uses differ in time, so an end counted from the second use would miss
    // the expected value.
    Step(30);
    game::Inventory::Instance().ConsumeItem(ITEM_PREDEFINED_ID::T_MEGA_HEAD_START);
    EXPECT_FLOAT_EQ(manager->m_megaHeadStartItemEndTime, start + 5.0f + 2.0f);
    EXPECT_TRUE(Hero()->Flying());
    // The end time going back to zero marks the expiry. The use count must be cleared with it, and
    // the hero must have stopped flying.
    RunUntil([manager] { return manager->m_megaHeadStartItemEndTime == 0.0f; });
    EXPECT_EQ(manager->m_megaHeadUseCount, 0);
    EXPECT_FALSE(Hero()->Flying());
}

// The manager is told of the death of a runner that is not the run's hero, so the run must stay
// RUNNING with no popup waiting. Hero() searches by type and could find either runner once the
// companion exists, which is why it is not used here.
TEST_F(RunFlowTest, ACompanionsDeathOpensNoContinue) {
    Play();
    auto* companion = Make<game::TestRunnerController>("Friend", nullptr);
    Manager()->OnCharacterDead(companion);
    EXPECT_EQ(Run()->CurrentState(), game::RunningData::State::RUNNING);
    EXPECT_FALSE(ContinuePopup()->Waiting());
}

// The counter and the state are checked right after the call, with no frame in between: a replay
// has to raise the start event and reach START_INGAME within StartGame itself.
TEST_F(RunFlowTest, AReplayStartsAtOnceWithoutPassingInitialized) {
    Play();
    int started = 0;
    engine::Subscription count = game::GameUIManager::OnStartRunning->Subscribe([&started] { ++started; });
    // The first start has already traced INITIALIZED, so the test compares counts from before and
    // after the replay.
    const int initialized = TraceCount("run state INITIALIZED");
    Hub()->StartGame(true);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(InGameManager::CurrentState(), STATE::START_INGAME);
    EXPECT_EQ(engine::Application::TargetFrameRate(), -1);
    RunUntil([] { return Playing(); });
    EXPECT_TRUE(Playing());
    EXPECT_EQ(TraceCount("run state INITIALIZED"), initialized);
}

// Says where a picked up item should end up: the inventory, the waiting mystery boxes or the
// ledger of running items. A case with NULL_ as its watched item skips the inventory check.
struct PickupCase {
    const char* name;
    ITEM_PREDEFINED_ID id;
    ITEM_PREDEFINED_ID held;  // the inventory item watched, NULL_ for none
    int64_t added;            // what it gains
    size_t boxes;             // mystery boxes waiting afterwards
    bool runningItem;         // a running item of the ledger afterwards
};

class PickupTest : public RunFlowTest, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(PickupTest, RoutesAndReportsTheItem) {
    // Must come before Play(). The fixture then clears the hub's HUD, continue, pause and
    // countdown references, so the pickups are also shown to work with no HUD to notify.
    m_withPanels = false;
    Play();
    const PickupCase& c = GetParam();
    const size_t boxes = game::MysteryBoxManager::Instance().Count();
    const int64_t peanut = Held(ITEM_PREDEFINED_ID::PEANUT);
    const int64_t held = c.held == ITEM_PREDEFINED_ID::NULL_ ? 0 : Held(c.held);
    const int32_t weekly = game::WeeklyEventManager::Instance().ObtainItemCount();
    Hub()->ObtainItem(c.id);
    // The log line carries the item's number and is expected in all cases, even for the coin,
    // which changes nothing else.
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "Obtain Running Item : " + std::to_string(ToInt(c.id))));
    if (c.held != ITEM_PREDEFINED_ID::NULL_) {
        EXPECT_EQ(Held(c.held), held + c.added);
    }
    // A pickup of anything else must not leak into the peanut count.
    if (c.held != ITEM_PREDEFINED_ID::PEANUT) {
        EXPECT_EQ(Held(ITEM_PREDEFINED_ID::PEANUT), peanut);
    }
    EXPECT_EQ(game::MysteryBoxManager::Instance().Count(), boxes + c.boxes);
    EXPECT_EQ(game::GameDataManager::Instance().RunningItemValidity(ToInt(c.id)), c.runningItem);
    // The weekly event's counter goes up by one for its own item and stays put for the others.
    EXPECT_EQ(game::WeeklyEventManager::Instance().ObtainItemCount(),
              weekly + (c.id == ITEM_PREDEFINED_ID::WEEKLY_EVENT_ITEM ? 1 : 0));
}

// The random box is the odd one: it adds one waiting box while the inventory count of the same
// item stays unchanged. The vacuum cleaner goes to the running items alone, and a coin passed this
// way gains nothing.
INSTANTIATE_TEST_SUITE_P(
    Items, PickupTest,
    ::testing::Values(
        PickupCase{"peanut", ITEM_PREDEFINED_ID::PEANUT, ITEM_PREDEFINED_ID::PEANUT, 1, 0, false},
        PickupCase{"mega", ITEM_PREDEFINED_ID::T_MEGA_HEAD_START, ITEM_PREDEFINED_ID::T_MEGA_HEAD_START, 1, 0, false},
        PickupCase{"double", ITEM_PREDEFINED_ID::T_2X_OBTAIN_START, ITEM_PREDEFINED_ID::T_2X_OBTAIN_START, 1, 0, false},
        PickupCase{"box_stacked_not_held", ITEM_PREDEFINED_ID::T_RANDOM_BOX, ITEM_PREDEFINED_ID::T_RANDOM_BOX, 0, 1,
                   false},
        PickupCase{"vacuum", ITEM_PREDEFINED_ID::II_VACUUM_CLEANER, ITEM_PREDEFINED_ID::NULL_, 0, 0, true},
        PickupCase{"weekly", ITEM_PREDEFINED_ID::WEEKLY_EVENT_ITEM, ITEM_PREDEFINED_ID::NULL_, 0, 0, false},
        PickupCase{"coin_does_nothing", ITEM_PREDEFINED_ID::COIN, ITEM_PREDEFINED_ID::COIN, 0, 0, false}),
    [](const ::testing::TestParamInfo<PickupCase>& param) { return std::string(param.param.name); });

// Says yes to the continue with an empty peanut purse. The run must end as if finished, with the
// result opened during the answer itself, but without the coins that a decline brings.
TEST_F(RunFlowTest, AContinueWithTooFewPeanutsEndsTheRunWithoutTheDeclineCoins) {
    Play();
    const int64_t peanut = Held(ITEM_PREDEFINED_ID::PEANUT);
    // The guard avoids consuming a zero amount when the profile starts without peanuts.
    if (peanut > 0) game::Inventory::Instance().ConsumeItem(ITEM_PREDEFINED_ID::PEANUT, peanut);
    RunUntil([] { return ContinuePopup()->Waiting(); });
    // Read while the popup waits, so any coin added by the failed continue would show up in the
    // comparison.
    const int64_t coins = Run()->Coin();
    ContinuePopup()->Answer(true);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "not enough keys for continue"));
    EXPECT_EQ(PanelCalls().back(), "Result.Open");
    EXPECT_EQ(Run()->Coin(), coins);
    // The preference gate is closed while a run plays; ending the run by this path has to open it
    // too, or the run's results would stay out of the store.
    EXPECT_TRUE(game::PlayerPrefsManager::Instance().IsAllow_UpdatePlayerPrefs());
}

// A config text and what it should grant. Zero in both amounts means that the text must be
// refused.
struct PrizeCase {
    const char* name;
    const char* value;
    int64_t coins;  // COIN granted
    int64_t peanut;
};

class ResultPrizeTest : public RunFlowTest, public ::testing::WithParamInterface<PrizeCase> {};

// Reports a finished video straight to the hub, so no ad is involved, and checks both currencies
// so that a prize can't land in the wrong one.
TEST_P(ResultPrizeTest, OnlyAWellFormedPrizeIsGranted) {
    Play();
    SetConfig({{"AdReward_Result", GetParam().value}});
    const int64_t coins = Held(ITEM_PREDEFINED_ID::COIN);
    const int64_t peanut = Held(ITEM_PREDEFINED_ID::PEANUT);
    Hub()->OnFinishedRewardAd(true);
    EXPECT_EQ(Held(ITEM_PREDEFINED_ID::COIN), coins + GetParam().coins);
    EXPECT_EQ(Held(ITEM_PREDEFINED_ID::PEANUT), peanut + GetParam().peanut);
    // A grant and an error exclude each other: "PEANUT:5" gives 0 + 5 > 0 and must log no error,
    // while "PEANUTS:5" gives 0 and must log one that names the config key.
    const bool granted = GetParam().coins + GetParam().peanut > 0;
    EXPECT_EQ(LogContains(engine::LogLevel::Error, "AdReward_Result"), !granted);
}

// The accepted form is an item name in its exact spelling and case, one colon and a count. A lower
// case name, a missing count, a third field or an item number in place of the name gets nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, ResultPrizeTest,
    ::testing::Values(PrizeCase{"good", "PEANUT:5", 0, 5}, PrizeCase{"coins", "COIN:100", 100, 0},
                      PrizeCase{"bad_name", "PEANUTS:5", 0, 0}, PrizeCase{"bad_count", "PEANUTS:x", 0, 0},
                      PrizeCase{"lower_case", "peanut:5", 0, 0}, PrizeCase{"no_count", "PEANUT", 0, 0},
                      PrizeCase{"extra_field", "PEANUT:5:1", 0, 0}, PrizeCase{"number_name", "1:5", 0, 0}),
    [](const ::testing::TestParamInfo<PrizeCase>& param) { return std::string(param.param.name); });

TEST_F(RunFlowTest, TheTripleCoinVideoAddsTwiceTheRunsCoins) {
    Play();
    RunUntil([] { return ContinuePopup()->Waiting(); });
    ContinuePopup()->Answer(false);
    // Read after the decline, so whatever the run's end added is already in the baseline. If the
    // run holds 30 coins, the video has to add 60 on top.
    const int64_t coins = Held(ITEM_PREDEFINED_ID::COIN);
    const int64_t run = Run()->Coin();
    Hub()->OnFinishedRewardAd_TripleCoin(true);
    EXPECT_EQ(Held(ITEM_PREDEFINED_ID::COIN), coins + 2 * run);
    EXPECT_EQ(PanelCalls().back(), "Result.DisableCoinAdButton");
}

// With the threshold at 2, a play count of 1 offers nothing and a count of 2 opens the popup and
// sets the flag. The third call has the same count, so it is the flag that must hold the popup
// back.
TEST_F(RunFlowTest, TheReviewOfferIsMadeOnceAtTheConfiguredPlayCount) {
    Play();
    SetConfig({{"ReviewOpen_GamePlayCount", "2"}});
    game::SharedData::SetReviewGamePlayCount(1);
    Hub()->CheckReviewPopup();
    EXPECT_FALSE(game::SharedData::isReviewOpen());
    game::SharedData::SetReviewGamePlayCount(2);
    Hub()->CheckReviewPopup();
    EXPECT_TRUE(game::SharedData::isReviewOpen());
    EXPECT_EQ(TraceCount("confirm NOTIFY_REVIEW"), 1);
    Hub()->CheckReviewPopup();
    EXPECT_EQ(TraceCount("confirm NOTIFY_REVIEW"), 1);
}

// The lobby's events keep no handler of a run manager that is gone, and the
// back key reads the live manager's state only.
TEST_F(RunFlowTest, BackInTheLobbyTheRunsManagerHearsNothing) {
    Play();
    // This reference does not keep the manager alive: it turns false once the manager is destroyed
    // with the run scene, which is checked below.
    engine::Ref<game::JuxInGameManager> runManager(Manager());
    Manager()->m_lobbyIsShowing = false;
    const int lobbies = TraceCount("lobby start");
    Hub()->ReturnToLobby();
    RunUntil([this, lobbies] { return TraceCount("lobby start") == lobbies + 1; });
    ASSERT_FALSE(runManager);
    // The same accessor now gives the lobby scene's manager, a different object from the one that
    // ran the game.
    game::JuxInGameManager* lobbyManager = Manager();
    ASSERT_NE(lobbyManager, nullptr);
    // One handler each: the lobby's own manager.
    EXPECT_EQ(game::LobbyUIManager::Event_OnLobbyMainShow->Count(), 1u);
    // The events are static and outlive a scene, so a handler left behind by the run's manager
    // would make these counts 2.
    EXPECT_EQ(game::LobbyUIManager::Event_OnLobbyMainHide->Count(), 1u);
    game::LobbyUIManager::Event_OnLobbyMainHide->Raise();
    EXPECT_FALSE(lobbyManager->m_lobbyIsShowing);
    game::LobbyUIManager::Event_OnLobbyMainShow->Raise();
    EXPECT_TRUE(lobbyManager->m_lobbyIsShowing);
    // The back key must see the lobby manager's INITIALIZED, not the PLAYING that the run was left
    // in.
    EXPECT_EQ(game::BackButtonHandler::CurrentRunState(), static_cast<int32_t>(STATE::INITIALIZED));
}

// A countdown's end reaches the live hub only.
TEST_F(RunFlowTest, OnASecondVisitAResumeIsRaisedOnce) {
    // The second visit builds a new hub while the countdown event stays the same static one. A
    // handler still held for the first hub would raise the resume twice.
    Play();
    BackToLobbyAndRunAgain();
    int resumed = 0;
    engine::Subscription count = game::GameUIManager::OnResumeRunning->Subscribe([&resumed] { ++resumed; });
    Hub()->Pause();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // Raised through the event instead of calling the hub, because who is still subscribed to it
    // is the very thing under test.
    game::ICountdownUI::OnFinishCountdown->Raise();
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

// With the scene's own panels up, the middle of the screen is the swipe
// area's, which the run's start switched on and a pause switches off; the
// camera sits on the hero.
TEST_F(RunFlowTest, InPlayTheSwipeAreaTakesTheScreenAndTheCameraFollowsTheHero) {
    // Set before Play(), since the fixture swaps the scene's panels for recording ones while the
    // run scene is built.
    m_realPanels = true;
    Play();
    auto* input = engine::FindObjectOfType<game::JuxInGameInputManager>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(&input->gameObject(), &Hero()->gameObject()) << "on the hero's object";
    engine::EventTrigger* trigger = input->i_eventTrigger.Get();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->Enabled());
    const engine::Vector2 middle{engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f};
    // The raycast returns what would take a touch at that point, so a panel lying over the swipe
    // area would fail this even with the trigger enabled.
    EXPECT_EQ(engine::EventSystem::Raycast(middle), &trigger->gameObject());

    game::JuxInGameCamera* camera = Manager()->m_camera.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->FollowTargetType(), game::JuxInGameCamera::TargetType::Runner);
    // Gives the camera a few frames to follow before positions are compared. Height is left out of
    // the comparison, so just x and z have to match.
    Step(3);
    const engine::Vector3 at = camera->transform().Position();
    const engine::Vector3 hero = Hero()->transform().Position();
    EXPECT_FLOAT_EQ(at.x, hero.x);
    EXPECT_FLOAT_EQ(at.z, hero.z);

    Hub()->Pause();
    // Checked without a frame step: the pause has to cut the input off immediately.
    EXPECT_FALSE(trigger->Enabled());
}

// The play-start event keeps its handlers over a return to the lobby, but
// only live ones are called.
TEST_F(RunFlowTest, OnASecondRunScenePlayStartReachesOnlyLiveHandlers) {
    Play();
    struct Listener : engine::Behaviour {
        int heard = 0;
        engine::Subscription token;
    };
    auto* first = Make<Listener>("FirstHud", nullptr);
    // The receiver ties the handler to the listener's lifetime. The lambda holds a plain pointer,
    // so calling it after the object is destroyed would touch dead memory.
    first->token = game::GameUIManager::OnStartPlaying->Subscribe(engine::Receiver(engine::Ref<Listener>(first)),
                                                                  [first] { ++first->heard; });
    engine::Ref<Listener> firstRef(first);
    const int lobbies = TraceCount("lobby start");
    Hub()->ReturnToLobby();
    // Leaving the run must not wipe the event's handlers; at this point the first listener is
    // still registered.
    EXPECT_EQ(game::GameUIManager::OnStartPlaying->Count(), 1u);
    RunUntil([this, lobbies] { return TraceCount("lobby start") == lobbies + 1; });
    ASSERT_FALSE(firstRef);
    // Kept across the load, so that it is live in the next run scene.
    auto* second = Make<Listener>("SecondHud", nullptr);
    engine::DontDestroyOnLoad(&second->gameObject());
    second->token = game::GameUIManager::OnStartPlaying->Subscribe(engine::Receiver(engine::Ref<Listener>(second)),
                                                                   [second] { ++second->heard; });
    StartRunFromLobby();
    EXPECT_EQ(second->heard, 1);
    // The handler of the destroyed listener has dropped out, which leaves the second one alone in
    // the list.
    EXPECT_EQ(game::GameUIManager::OnStartPlaying->Count(), 1u);
}

// Three finished runs, the last one ended with the gate closed (as the
// tutorial's result does): each adds one play, counted once.
TEST_F(RunFlowTest, ThreeFinishedRunsCountThreePlays) {
    // Installed before the run starts, so the play count events of all three runs land in this one
    // list.
    auto analytics = std::make_shared<platform::FakeAnalytics>();
    game::AnalyticsEvent::SetAnalytics(analytics);
    Play();
    const int64_t before = game::MyInfo::Instance().TotalPlayRunGameCount();
    for (int run = 0; run < 3; ++run) {
        if (run < 2) {
            RunUntil([] { return ContinuePopup()->Waiting(); });
            ContinuePopup()->Answer(false);
        } else {
            // The first two runs end through a declined continue, which opens the gate. The replay
            // closes it again, and the third result is opened directly from play to keep it
            // closed.
            ASSERT_FALSE(game::PlayerPrefsManager::Instance().IsAllow_UpdatePlayerPrefs());
            Hub()->StartGameResult();
        }
        // The result screen's own count.
        game::MyInfo::Instance().AddRunGamePlayCount();
        // A replay follows the first two runs only, so the third stays at its result for the
        // checks below.
        if (run < 2) {
            Hub()->StartGame(true);
            RunUntil([] { return Playing(); });
        }
    }
    std::vector<std::string> counts;
    for (const auto& sent : analytics->Events()) {
        if (sent.name != "game_play_count") continue;
        for (const auto& [key, value] : sent.params) {
            if (key == "count") counts.push_back(value.ToString());
        }
    }
    // With 4 plays before, the events must read 5, 6, 7 in that order. A run counted twice would
    // add an entry, and a lost one would leave a gap.
    EXPECT_EQ(counts, (std::vector<std::string>{std::to_string(before + 1), std::to_string(before + 2),
                                                std::to_string(before + 3)}));
    EXPECT_EQ(game::MyInfo::Instance().TotalPlayRunGameCount(), before + 3);
    // The third count was made behind the closed gate. Once the gate opens, the store must hold
    // the full total as well.
    game::PlayerPrefsManager::Instance().Allow_UpdatePlayerPrefs(true);
    EXPECT_EQ(engine::PreferenceStore::Current().GetString("TotalPlayCount", ""), std::to_string(before + 3));
    // The analytics target is set through a static call and would otherwise carry over into later
    // tests.
    game::AnalyticsEvent::SetAnalytics(nullptr);
}

}  // namespace
}  // namespace runner_test
