// The run's own panels in the real run scene: the HUD with its item slots
// and start-item buttons, the pause popup and its mission gauge, the resume
// countdown and the continue offer, driven through their buttons and the
// back key while the scripted hero runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/event_system.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/standin/run_world_standins.hpp"
#include "game/runner/standin/test_runner_controller.hpp"
#include "game/runner/ui/run_panels_factory.hpp"
#include "game/services/ad_mediation_manager.hpp"
#include "game/services/ad_reward_video.hpp"
#include "game/ui/popup/popup_manager.hpp"
#include "game/ui/popup/reward_popups.hpp"
#include "game/ui/tab/tab_manager.hpp"
#include "platform/ads/fake_ads.hpp"
#include "tests/game/runner/run_fixture.hpp"

namespace runner_test {
namespace {

using game::ITEM_PREDEFINED_ID;
using ItemState = game::RunningData::RunningItemState::State;

// Tests turn seconds into frames with it: 2 * kFps is 128 frames, or 2 s. A frame of 1/64 s is
// exact in binary, so the frame time itself adds no rounding.
constexpr int kFps = 64;  // the fixture's fixed frame time

// Runs the scene's own panels instead of the doubles used for the result screen. The accessors
// below reach them through the hub, so they are valid once a run scene is loaded, while time is
// moved on by Step and RunUntil.
class PanelsTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // Has to be set before StartRun loads the run scene, which is when the panels are chosen.
        m_realPanels = true;
        m_ads = std::make_shared<platform::FakeAds>();
        // The fake must be in place before StartAdSdk creates the manager component that uses it.
        game::AdMediationManager::SetAdsService(m_ads);
        game::AdMediationManager::SetAppKey("1a2b3c4d");
    }
    void TearDown() override {
        // Waits for the fake's worker threads first, so no late answer arrives while the service
        // and the world are taken down.
        m_ads->Responder().JoinWorkers();
        game::AdMediationManager::SetAdsService(nullptr);
        RunTest::TearDown();
    }

    // From the lobby into a playing run whose hero meets only `events`.
    void StartRun(std::vector<game::TestHeroSchedule::Event> events = {}) {
        BootToLobby();
        StartAdSdk();
        game::LobbyUIManager::Instance->OnClick_StartGame();
        RunUntil([] { return Hero() != nullptr; });
        // Fatal, because the next line writes through the hero.
        ASSERT_NE(Hero(), nullptr);
        // Replaced as soon as the hero exists and before play begins, so none of the default
        // events can reach it. An empty list means an undisturbed run.
        Hero()->schedule.events = std::move(events);
        RunUntil([] { return Playing(); });
        ASSERT_TRUE(Playing());
    }
    // The SDK starts on the fake once the boot is through, as the app does.
    static void StartAdSdk() {
        // The manager outlives scene changes through DontDestroyOnLoad, so an existing one is kept
        // rather than doubled.
        if (game::AdMediationManager::instance_) return;
        engine::GameObject* sdk = engine::GameObject::Create("AdSdk");
        engine::DontDestroyOnLoad(sdk);
        sdk->AddComponent<game::AdMediationManager>();
    }
    // A run whose hero dies a moment after the play starts, up to the offer.
    void StartRunToDeath() {
        StartRun({{20.0f, game::TestHeroSchedule::Kind::Death, 0}});
        RunUntil([this] { return Continue().IsOpened(); });
        ASSERT_TRUE(Continue().IsOpened());
    }

    // The scene's panels, through the hub's fields (hidden ones included).
    static game::Running& Hud() { return *dynamic_cast<game::Running*>(Hub()->i_objRunningUI.Get()); }
    static game::InGameItemList& Items() { return *Hud().i_objInGameItemList; }
    static game::StartingPointItemList& StartItems() { return *Hud().i_objStartingPointItemList; }
    // The cast gives null if the hub's field holds another class, such as a test double, and the
    // result is dereferenced at once. These accessors therefore rely on the real panels being in
    // use.
    static game::Pause& PausePopup() { return *dynamic_cast<game::Pause*>(Hub()->i_objPauseUI.Get()); }
    static game::Countdown& Resume() { return *dynamic_cast<game::Countdown*>(Hub()->i_objCountdown.Get()); }
    static game::Continue& Continue() { return *dynamic_cast<game::Continue*>(Hub()->i_objContinue.Get()); }
    static game::ADRewardPopup& RewardPopup() {
        return *game::PopupManager::Instance->i_objADRewardPopup->GetComponent<game::ADRewardPopup>();
    }
    static game::BackButtonHandler& Back() { return *game::BackButtonHandler::Instance; }
    static game::ConfirmPopup& Confirm() { return *game::ConfirmPopup::Instance; }
    static game::TabManager& Store() {
        return *game::PopupManager::Instance->i_objStorePopup->GetComponent<game::TabManager>();
    }
    // A button by its path under the run's canvas, tapped as a player would.
    static bool Tap(const std::string& path) {
        // False means a wrong path, an object without a button or a click that was not taken,
        // which is why callers assert it. "Continue/Frame/Button_SaveMe" is looked up as
        // "GameUIManager/i_cvsGame/Continue/Frame/Button_SaveMe".
        engine::GameObject* go = engine::FindUiObject("GameUIManager/i_cvsGame/" + path);
        engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
        return button && engine::EventSystem::Click(*button);
    }
    static int64_t Peanut() { return Held(ITEM_PREDEFINED_ID::PEANUT); }
    // Sets an exact amount by emptying the stock and filling it again: with 7 held, SetPeanut(3)
    // consumes 7 and adds 3. Zero or less just leaves the stock empty.
    static void SetPeanut(int64_t n) {
        game::Inventory& inv = game::Inventory::Instance();
        inv.ConsumeItem(ITEM_PREDEFINED_ID::PEANUT, inv.GetItemCount(ITEM_PREDEFINED_ID::PEANUT));
        if (n > 0) inv.AddItem(ITEM_PREDEFINED_ID::PEANUT, n);
    }
    // Reloads the shipped table with one extra row placed straight after the header line, ahead of
    // the shipped row for the same key. The other settings keep their shipped values.
    void SetConfig(const std::string& key, const std::string& value) {
        std::string text = engine::Resources::LoadText(game::EtcConfigManager::TABLE_PATH)->text;
        text.insert(text.find('\n') + 1, key + "," + value + "\n");
        game::EtcConfigDataLoader().SetData(text);
    }
    // Counts lines, not occurrences, and matches any part of a line. The expiry checks stay apart
    // because none of the ids 6 and 15 to 20, following ": ", is the beginning of another.
    int Count(const std::string& fragment) const {
        int n = 0;
        for (const auto& line : LogLines()) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
    static int Played(const std::string& effect) {
        int n = 0;
        // The space after the name keeps similar effects apart: "play IG_COUNTDOWN " does not
        // match a line of IG_COUNTDOWN_HURRY.
        for (const auto& line : engine::AudioLog::Lines()) n += line.rfind("play " + effect + " ", 0) == 0 ? 1 : 0;
        return n;
    }
    // Counts the run's finishes from the start of the test.
    void CountFinishes() {
        // Counting begins with this call, so finishes before it are not included.
        m_finishes = game::GameUIManager::OnFinishRunning->Subscribe([this] { ++m_finished; });
    }

    std::shared_ptr<platform::FakeAds> m_ads;
    engine::Subscription m_finishes;
    int m_finished = 0;
};

// ---- HUD: item slots ----

TEST_F(PanelsTest, TheRideAndTheSixTimedItemsAtOnceTakeSevenSlotsAndEachExpires) {
    StartRun();
    game::Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::T_USE_RIDE);
    ASSERT_TRUE(game::GameDataManager::Instance().TryRide());
    // Ids 15 to 20 are the six timed items; with the ride in its own slot they fill the grid of
    // seven.
    for (int id = 15; id <= 20; ++id) Hub()->ObtainItem(id);
    Step();
    EXPECT_EQ(Items().SlotCount(), game::kItemSlotIds.size());
    EXPECT_EQ(Items().InUseCount(), 7u);
    for (int id : game::kItemSlotIds) EXPECT_NE(Items().Find(id), nullptr) << "slot of item " << id;
    // No pickup was turned away for want of a slot. The same count is taken again after the items
    // have run out.
    EXPECT_EQ(Count(game::InGameItemList::kNoSlotLog), 0);

    // Up to 80 s of frames, so that the longest item can finish. The count is checked again below
    // in case the limit ended the wait.
    RunUntil([] { return Items().InUseCount() == 0; }, 80 * kFps);
    EXPECT_EQ(Items().InUseCount(), 0u);
    for (int id : game::kItemSlotIds) {
        // Exactly one expiry line per item: zero would mean it never ended, two that it was ended
        // twice.
        EXPECT_EQ(Count("Expire Running Item : " + std::to_string(id)), 1) << "item " << id;
        EXPECT_EQ(game::GameDataManager::Instance().GetRunningItemState(id)->m_eState, ItemState::INVALID)
            << "item " << id;
    }
    EXPECT_EQ(Count(game::InGameItemList::kNoSlotLog), 0);
}

TEST_F(PanelsTest, ARepeatedPickupRestartsItsOwnSlotFromTheFullDuration) {
    StartRun();
    const int id = ToInt(ITEM_PREDEFINED_ID::II_VACUUM_CLEANER);
    const float duration = game::GameDataManager::Instance().GetInstantItemDuration(id);
    ASSERT_GT(duration, 1.0f);
    Hub()->ObtainItem(id);
    // Half the duration has gone when the second pickup comes, so a slot that merely ran on would
    // end clearly too early.
    Step(static_cast<int>(duration * kFps / 2));
    Hub()->ObtainItem(id);
    // The remaining time is measured from the second pickup. With a duration of 10 s the slot must
    // last another 640 frames; without the restart it would be about 320.
    const int64_t again = engine::Time::FrameCount();
    EXPECT_EQ(Items().InUseCount(), 1u);
    RunUntil([&] { return Items().Find(id) == nullptr; }, static_cast<int>(duration * kFps * 2));
    EXPECT_NEAR(static_cast<double>(engine::Time::FrameCount() - again), duration * kFps, 4.0);
    // One expiry for two pickups: the second one reuses the running slot instead of adding an
    // expiry of its own.
    EXPECT_EQ(Count("Expire Running Item : " + std::to_string(id)), 1);
}

TEST_F(PanelsTest, ABlockedSlotHoldsUntilItsBlockerEnds) {
    StartRun();
    const int shoes = ToInt(ITEM_PREDEFINED_ID::II_SHOES);
    Hub()->ObtainItem(ITEM_PREDEFINED_ID::II_BOOSTER);
    Hub()->ObtainItem(shoes);
    Step(kFps);
    ASSERT_NE(Items().Find(shoes), nullptr);
    EXPECT_TRUE(Items().Find(shoes)->IsBlocked());
    // Read while the booster blocks the shoes. It is the reference for both the standstill and the
    // later count-down.
    const float held = Items().Find(shoes)->i_imgGauge->FillAmount();
    Step(kFps);
    // Compared exactly, since a held gauge must not change at all.
    EXPECT_EQ(Items().Find(shoes)->i_imgGauge->FillAmount(), held) << "no count-down while blocked";
    // The booster's slot has to disappear before the shoes may count again; 60 s is the upper
    // limit for that.
    RunUntil([] { return Items().Find(ToInt(ITEM_PREDEFINED_ID::II_BOOSTER)) == nullptr; }, 60 * kFps);
    ASSERT_NE(Items().Find(shoes), nullptr) << "the shoes still have their whole time";
    EXPECT_FALSE(Items().Find(shoes)->IsBlocked());
    Step(kFps);
    EXPECT_LT(Items().Find(shoes)->i_imgGauge->FillAmount(), held);
}

TEST_F(PanelsTest, ARideCountsDownThenCoolsDownBeforeItCanBeUsedAgain) {
    StartRun();
    // Two rides: the first is used now and leaves the "1" in the slot, the second is for the
    // attempt after the cool-down.
    game::Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::T_USE_RIDE, 2);
    ASSERT_TRUE(game::GameDataManager::Instance().TryRide());
    const auto run = Run();
    game::InGameItem* slot = Items().Find(6);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Duration(), run->RideTime());
    EXPECT_EQ(slot->InhibitTime(), run->RideCooltime());
    EXPECT_EQ(slot->i_txtRemainCount->text, "1");

    // Half a second past the end of the ride, which puts the test inside the cool-down.
    Step(static_cast<int>((run->RideTime() + 0.5f) * kFps));
    EXPECT_EQ(Count("Expire Running Item : 6"), 1);
    EXPECT_EQ(Items().Find(6), slot) << "the slot stays for the cool-down";
    EXPECT_EQ(game::GameDataManager::Instance().GetRunningItemState(6)->m_eState, ItemState::INHIBIT);
    // Refused because of the INHIBIT state and not for lack of rides, as one is still in the
    // inventory.
    EXPECT_FALSE(game::GameDataManager::Instance().TryRide());

    // Half a second of the cool-down is already over, so its full length plus ten frames leaves
    // enough room.
    RunUntil([] { return Items().Find(6) == nullptr; }, static_cast<int>(run->RideCooltime() * kFps) + 10);
    EXPECT_EQ(Items().Find(6), nullptr);
    EXPECT_EQ(game::GameDataManager::Instance().GetRunningItemState(6)->m_eState, ItemState::INVALID);
    EXPECT_TRUE(game::GameDataManager::Instance().TryRide());
}

TEST_F(PanelsTest, CancelWithoutASlotIsLogged) {
    StartRun();
    // Nothing has been picked up, so item 17 has no slot. The cancel must report that and return.
    Items().CancelItem(17);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "There's no running item to cancel : 17"));
}

TEST_F(PanelsTest, AGridWithFewerSlotsThanItemsIsReportedWhenBuilt) {
    BootToLobby();
    // Created inactive, so this second hub is not set up as a running one; the test needs it just
    // as a place for the panels.
    engine::GameObject* hubObject = engine::GameObject::Create("Hub", nullptr, false);
    auto* hub = hubObject->AddComponent<game::GameUIManager>();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas", &hubObject->transform());
    game::RunPanelOptions options;
    // One slot fewer than the seven items, the smallest shortage the builder has to report.
    options.itemSlots = 6;
    game::BuildRunPanels(*hub, *canvas, options);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "the item grid has 6 slots for 7 items"));
}

// ---- HUD: the test panel, the new-record mark, the pause button ----

TEST_F(PanelsTest, TheTestPanelIsInTheRunSceneExactlyInDeveloperBuilds) {
    StartRun();
    // Checked in both directions: the panel must exist in a developer build and must be absent in
    // any other.
    EXPECT_EQ(engine::FindUiObject("GameUIManager/i_cvsGame/Running/i_objRunningUI/TestPlay") != nullptr,
              game::kDeveloperBuild);
    // What a release build makes: no test panel.
    engine::GameObject* hubObject = engine::GameObject::Create("Hub", nullptr, false);
    auto* hub = hubObject->AddComponent<game::GameUIManager>();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas", &hubObject->transform());
    game::RunPanelOptions release;
    release.testPlay = false;
    EXPECT_FALSE(game::BuildRunPanels(*hub, *canvas, release).testPlay);
    // The true argument includes inactive objects, so a panel that was built but hidden would be
    // found too.
    EXPECT_EQ(canvas->GetComponentInChildren<game::TestPlay>(true), nullptr);
}

TEST_F(PanelsTest, TheNewRecordMarkShowsOnlyOnceTheScoreIsAboveTheTopScore) {
    StartRun();
    const auto& mark = Hud().i_imgNewRecord;
    const int64_t top = game::MyInfo::Instance().MyTopScore();
    // The score may jump past the top score without ever being equal to it. The equality check
    // that follows applies just when the run happens to stop on the same number.
    RunUntil([&] { return Run()->Score() >= top; }, 120 * kFps);
    // Equal is no record.
    if (Run()->Score() == top) {
        EXPECT_FALSE(mark->gameObject().ActiveSelf());
    }
    RunUntil([&] { return Run()->Score() > top; }, 120 * kFps);
    ASSERT_GT(Run()->Score(), top);
    // Refreshes the HUD at this moment, so the mark and the text belong to the score they are
    // compared with.
    Hud().UpdateUI_Score();
    EXPECT_TRUE(mark->gameObject().ActiveSelf());
    EXPECT_EQ(Hud().i_txtScore->text, std::to_string(Run()->Score()));
}

TEST_F(PanelsTest, ThePauseButtonPausesAndTheDeadHeroCannotPause) {
    // The death is scheduled far enough ahead for the pause and the resume to be tested while the
    // hero is alive.
    StartRun({{60.0f, game::TestHeroSchedule::Kind::Death, 0}});
    ASSERT_TRUE(Hud().IsShown());
    ASSERT_TRUE(Tap("Running/i_objRunningUI/Button_Pause"));
    Step();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(PausePopup().IsOpen());
    EXPECT_EQ(Back().Top(), &PausePopup());
    ASSERT_TRUE(Tap("Pause/i_objPauseUI/Frame/Button_Resume"));
    // Time starts again when the resume countdown ends, which takes about three seconds; the limit
    // is five.
    RunUntil([] { return engine::Time::TimeScale() > 0.0f; }, 5 * kFps);
    RunUntil([this] { return Continue().IsOpened(); }, 60 * kFps);
    ASSERT_TRUE(Continue().IsOpened());
    // Called directly on the HUD of a dead hero. The state below must still be DEAD, because a
    // pause would have replaced it.
    Hud().OnClick_Pause();
    Step();
    EXPECT_FALSE(PausePopup().IsOpen());
    EXPECT_EQ(Run()->CurrentState(), game::RunningData::State::DEAD);
}

// The back key on the HUD pauses the run; while the runner tutorial runs
// (its probe is live) it does nothing.
TEST_F(PanelsTest, TheBackKeyPausesTheRunExceptInTheTutorial) {
    StartRun();
    ASSERT_EQ(Back().Top(), &Hud());
    engine::GameObject* tutorialObject = engine::GameObject::Create("TutorialProbe");
    // Setting the static instance makes the tutorial count as running, without playing it.
    game::TutorialController::instance_ =
        engine::Ref<game::TutorialController>(tutorialObject->AddComponent<game::TutorialController>());
    Hud().OnClick_BackButton();
    Step();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(PausePopup().IsOpen());

    engine::Destroy(tutorialObject);
    // The destroyed object is gone after one more frame, and the static reference then reads as
    // empty. The back key must not be tried again before that.
    Step();
    EXPECT_FALSE(game::TutorialController::instance_);
    Hud().OnClick_BackButton();
    Step();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(PausePopup().IsOpen());
}

// ---- start-item buttons ----

TEST_F(PanelsTest, StartItemButtonsSlideInWaitAndOutOnUnscaledTimeHoldingWhilePaused) {
    BootToLobby();
    // Both items are added before the run starts, because the buttons are made from the inventory
    // at its beginning.
    game::Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::T_MEGA_HEAD_START, 3);
    game::Inventory::Instance().AddItem(ITEM_PREDEFINED_ID::T_2X_OBTAIN_START, 3);
    game::LobbyUIManager::Instance->OnClick_StartGame();
    RunUntil([] { return Hero() != nullptr && StartItems().ButtonCount() > 0; });
    // With no events left the hero cannot die during the seconds this test waits.
    Hero()->schedule.events.clear();
    const size_t buttons = game::Inventory::Instance().GetStartingPointItemList().size();
    ASSERT_EQ(StartItems().ButtonCount(), buttons);
    // Two buttons are needed: one is spent by hand, the other is left alone to show the timing.
    ASSERT_GE(buttons, 2u);
    game::StartingPointItem* left = StartItems().Button(0);
    game::StartingPointItem* used = StartItems().Button(1);
    const auto x = [](game::StartingPointItem* b) {
        return b->GetComponent<engine::RectTransform>()->anchoredPosition.x;
    };

    // Spent up to its limit (or until none is left), a button slides out at once.
    const int64_t held = used->GameItem()->Count();
    const int32_t limit = used->GameItem()->StartingPointConsumeLimit();
    Step(3);
    // Presses as often as both the stock and the limit allow. With 3 held and a limit of 2 that is
    // two presses, leaving 1 in the inventory.
    for (int64_t i = 0; i < std::min<int64_t>(held, limit); ++i) used->OnClick_Use();
    EXPECT_FALSE(used->IsUsable());
    EXPECT_EQ(used->GameItem()->Count(), held - std::min<int64_t>(held, limit));

    // The other one: 0.5 s in, 5 s wait, 0.5 s out; a pause of 2 s holds it.
    Step(kFps);
    // After a good second the 0.5 s slide is over and the button rests at its shown position.
    EXPECT_EQ(x(left), StartItems().i_fRight_X);
    Hub()->Pause();
    Step(2 * kFps);
    EXPECT_TRUE(left->IsUsable());
    Hub()->Resume();
    // About 5 s of the button's own time have now passed, short of the 5.5 s at which it leaves.
    // Had the 2 s pause counted, it would be past 7 s and gone.
    Step(4 * kFps);
    EXPECT_TRUE(left->IsUsable()) << "the pause did not count";
    // Another 1.5 s brings it to about 6.5 s, beyond the 0.5 + 5 + 0.5 = 6 s of its whole stay.
    Step(kFps + kFps / 2);
    EXPECT_FALSE(left->IsUsable());
    EXPECT_EQ(x(left), StartItems().i_fLeft_X);
}

// ---- pause popup, mission gauge and resume countdown ----

TEST_F(PanelsTest, ResumeClosesThePausePopupAtTimeScaleZeroThenCountsThreeTwoOneOnUnscaledTime) {
    StartRun();
    Hub()->Pause();
    Step();
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    ASSERT_TRUE(PausePopup().IsOpen());
    // No mission set: the gauge shows 0 and a reward of 0.
    auto* gauge = engine::FindObjectOfType<game::MissionGauge>();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->i_imgGauge->FillAmount(), 0.0f);
    EXPECT_EQ(gauge->i_txtReward->text, "x0");

    ASSERT_TRUE(Tap("Pause/i_objPauseUI/Frame/Button_Resume"));
    // Checked before any further frame, so the block has to begin with the tap itself. It keeps a
    // second tap from landing while the popup closes.
    EXPECT_TRUE(game::PopupManager::Instance->IsBlocking()) << "input blocked while \"Hide\" plays";
    Step(kFps / 2);
    EXPECT_FALSE(PausePopup().IsOpen()) << "\"Hide\" ended at time scale 0";
    EXPECT_FALSE(game::PopupManager::Instance->IsBlocking());
    // The closed popup has left the back-key stack, so a back key during the countdown reaches the
    // HUD. The next test depends on this.
    EXPECT_EQ(Back().Top(), &Hud());

    // 3, 2, 1, about a second each, while the game's time stands still.
    std::vector<std::string> digits;
    // Counts the frames left after the half second above: 3 x 64 - 32 = 160 are expected, give or
    // take 4.
    int frames = 0;
    // The second condition ends the loop after 5 s if the countdown never closes.
    while (Resume().IsShown() && frames < 5 * kFps) {
        const std::string& digit = Resume().i_imgRemainTime->sprite;
        // A digit is noted when it differs from the last one, so 64 frames of the same sprite
        // become one entry and the list shows the order alone.
        if (digits.empty() || digits.back() != digit) digits.push_back(digit);
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        Step();
        ++frames;
    }
    EXPECT_EQ(digits,
              (std::vector<std::string>{Resume().i_asprDigit[2], Resume().i_asprDigit[1], Resume().i_asprDigit[0]}));
    // Three seconds from the tap, half of which the "Hide" took.
    EXPECT_NEAR(frames, 3 * kFps - kFps / 2, 4);
    // One more frame lets the end of the countdown take effect before the time scale and the state
    // are read.
    Step();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Run()->CurrentState(), game::RunningData::State::RUNNING);
}

TEST_F(PanelsTest, APauseDuringTheCountdownHidesItAndTheRunStaysPaused) {
    StartRun();
    Hub()->Pause();
    Step();
    PausePopup().OnClick_Resume();
    // After 1.5 s the popup has closed and the countdown is still under way, which is the moment
    // this test needs.
    Step(kFps + kFps / 2);
    ASSERT_TRUE(Resume().IsShown());
    Back().Back();  // the HUD is on top: pause again
    Step();
    EXPECT_FALSE(Resume().IsShown());
    EXPECT_TRUE(PausePopup().IsOpen());
    // Longer than a whole countdown of 3 s, so one that kept running while hidden would have
    // restarted the game by now.
    Step(4 * kFps);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(Run()->CurrentState(), game::RunningData::State::PAUSE);
    EXPECT_TRUE(PausePopup().IsOpen());
}

TEST_F(PanelsTest, HomeFromThePausePopupGoesBackToTheLobby) {
    StartRun();
    Hub()->Pause();
    Step();
    ASSERT_TRUE(Tap("Pause/i_objPauseUI/Frame/Button_Home"));
    // Waits for the lobby's own instance as well as the scene name, so the lobby is really up
    // before the checks.
    RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Main" && game::LobbyUIManager::Instance; });
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Main");
    // The time scale is global and was 0 in the pause; left like that, the lobby would stand
    // still.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

// ---- continue offer ----

TEST_F(PanelsTest, TheOfferGivesUpAfterTenUnscaledSecondsWithTicksAndTheHurryInTheLastThree) {
    StartRunToDeath();
    CountFinishes();
    engine::AudioLog::Clear();
    // With game time stopped, the offer can still run out on unscaled time alone.
    engine::Time::SetTimeScale(0.0f);
    // The reference for the length of the offer: 10.25 s are 656 frames, and 6 either way are
    // allowed.
    const int64_t opened = engine::Time::FrameCount();
    RunUntil([this] { return !Continue().IsOpened(); }, 15 * kFps);
    // Ten seconds, then the "Hide" of the close.
    EXPECT_NEAR(static_cast<double>(engine::Time::FrameCount() - opened), 10.25 * kFps, 6.0);
    EXPECT_EQ(m_finished, 1);
    // A tick each second: the last ones, from 3 s left, are the hurry.
    EXPECT_EQ(Played("IG_COUNTDOWN"), 6);
    // With the six plain ticks this makes ten for the ten seconds. Played() keeps the two names
    // apart.
    EXPECT_EQ(Played("IG_COUNTDOWN_HURRY"), 4);
}

TEST_F(PanelsTest, TheBackKeyDeclinesOnlyHalfASecondAfterTheOfferOpened) {
    StartRunToDeath();
    CountFinishes();
    Back().Back();
    Step();
    EXPECT_TRUE(Continue().IsOpened()) << "locked for 0.5 s";
    // With the single step before it, 33 frames have passed since the offer opened, just over the
    // 0.5 s lock.
    Step(kFps / 2);
    Back().Back();
    RunUntil([this] { return !Continue().IsOpened(); }, kFps);
    EXPECT_FALSE(Continue().IsOpened());
    // The ignored back key must not have finished the run as well, so exactly one finish is
    // expected.
    EXPECT_EQ(m_finished, 1);
}

// One case of the price check, placed around the exact price so that both sides of the limit are
// covered.
struct PriceCase {
    const char* name;
    int64_t belowPrice;  // PEANUT held = price - this
    bool continues;
};

class PanelsPriceTest : public PanelsTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PanelsPriceTest, TheContinueButtonPaysThePriceOrShowsTheShortage) {
    StartRunToDeath();
    const int64_t price = Run()->KeyForContinue();
    // A price of at least 1 is needed, or the case "one less" would ask for a negative stock.
    ASSERT_GT(price, 0);
    // The offer was set up with the PEANUT of the death; set them up again as the case wants.
    SetPeanut(price - GetParam().belowPrice);
    // The open offer still works with the amount it was given at the death, so it is set up again
    // with the new stock.
    Continue().Reset(Peanut(), price, 0.5f);
    ASSERT_TRUE(Tap("Continue/Frame/Button_SaveMe"));
    // Waits for either outcome, the closed offer or the notice, so both cases share this line and
    // the branches below decide which one was right.
    RunUntil([this] { return !Continue().IsOpened() || Confirm().IsOpen(); }, kFps);
    if (GetParam().continues) {
        EXPECT_FALSE(Continue().IsOpened());
        // The stock was exactly the price, so paying it must leave nothing.
        EXPECT_EQ(Peanut(), 0);
        EXPECT_EQ(Run()->CurrentState(), game::RunningData::State::RUNNING);
        EXPECT_FALSE(Hud().IsJuxDead());
    } else {
        EXPECT_TRUE(Continue().IsOpened());
        EXPECT_TRUE(Confirm().IsOpen());
        // The notice must name the missing amount, which is 1 in the case "OneLess".
        EXPECT_NE(Confirm().i_txtContents->text.find(std::to_string(GetParam().belowPrice)), std::string::npos)
            << Confirm().i_txtContents->text;
        EXPECT_FALSE(Continue().IsCounting()) << "the countdown stops behind the notice";
    }
}

INSTANTIATE_TEST_SUITE_P(Prices, PanelsPriceTest,
                         ::testing::Values(PriceCase{"ExactlyThePrice", 0, true}, PriceCase{"OneLess", 1, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PanelsTest, TheStoreOpenedFromTheShortageReArmsTheOfferOnceWhenItCloses) {
    StartRunToDeath();
    SetPeanut(0);
    Continue().Reset(0, Run()->KeyForContinue(), 0.5f);
    // Taken as a base, so the checks below count just the lines written after the store has been
    // used.
    const int shortageLines = Count("shortage ");
    Continue().OnClick_SaveMe();
    Step();
    // Accepting the notice is what opens the store, and this way of opening it is the one that
    // re-arms the offer on closing.
    Confirm().OnClick_OK();
    RunUntil([] { return Store().gameObject().ActiveSelf(); }, kFps);
    ASSERT_TRUE(Store().gameObject().ActiveSelf());
    EXPECT_FALSE(Continue().IsCounting());
    Store().Close();
    Step();
    EXPECT_TRUE(Continue().IsCounting()) << "re-armed";
    // One new line for the one re-arm. The same number is expected after the second visit to the
    // store.
    EXPECT_EQ(Count("shortage "), shortageLines + 1);
    // The same store opened later without a callback does not re-arm it again.
    Store().Open(false);
    Store().Close();
    Step();
    EXPECT_EQ(Count("shortage "), shortageLines + 1);
}

TEST_F(PanelsTest, TheVideoGrantsItsItemsAndHoldsTheCountdownButOnlyThePressContinues) {
    SetPeanut(0);
    StartRunToDeath();
    // Emptied once more right before the video, so whatever the stock shows afterwards comes from
    // the prize.
    SetPeanut(0);
    // The fake will grant the reward but keeps its answer back until ReleaseHeld, which gives the
    // test time to watch the countdown being held.
    m_ads->RewardedShowScript().Then(platform::RewardedShowStep::Reward().Pending());
    // The button can start a video only when one is loaded, so the tap has to wait for that.
    RunUntil([] { return game::AdRewardVideo::Instance && game::AdRewardVideo::Instance->IsLoaded(); }, 2 * kFps);
    ASSERT_TRUE(Tap("Continue/Frame/Button_AdRewardVideo"));
    EXPECT_TRUE(Continue().IsViewingAd());
    // A second more than the offer's ten, so a countdown that ran on behind the video would have
    // closed it.
    Step(11 * kFps);
    EXPECT_TRUE(Continue().IsOpened()) << "held at 10 s during the video";
    EXPECT_EQ(Continue().i_txtRemainTime->text, "10");
    m_ads->Responder().ReleaseHeld();
    RunUntil([] { return Peanut() > 0; }, 2 * kFps);
    EXPECT_EQ(Peanut(), 5);  // "AdReward_Countinue" is PEANUT:5
    EXPECT_TRUE(RewardPopup().IsOpened());
    EXPECT_TRUE(Continue().IsOpened()) << "the video does not continue the run";
    // The viewing ends with the reward popup and not with the video, so the offer stays held until
    // the player has closed it.
    RewardPopup().Close();
    EXPECT_FALSE(Continue().IsViewingAd());
    Step(2 * kFps);
    EXPECT_TRUE(Continue().IsOpened());
    EXPECT_EQ(Run()->CurrentState(), game::RunningData::State::DEAD);
    ASSERT_TRUE(Tap("Continue/Frame/Button_SaveMe"));
    RunUntil([this] { return !Continue().IsOpened(); }, kFps);
    EXPECT_EQ(Run()->CurrentState(), game::RunningData::State::RUNNING);
    // The price comes out of the five granted, as the stock was empty before the video.
    EXPECT_EQ(Peanut(), 5 - Run()->KeyForContinue());
}

TEST_F(PanelsTest, OfflineTheVideoButtonShowsTheNoticeAndTheOfferStillGivesUpAfterTenSeconds) {
    StartRunToDeath();
    m_device->SetInternetReachability(platform::NetworkReachability::NotReachable);
    const int64_t opened = engine::Time::FrameCount();
    ASSERT_TRUE(Tap("Continue/Frame/Button_AdRewardVideo"));
    EXPECT_FALSE(Continue().IsViewingAd()) << "the answer came in the same frame";
    EXPECT_TRUE(Confirm().IsOpen());
    EXPECT_FALSE(game::PopupManager::Instance->i_objLoadingIndicator->IsOpened());
    RunUntil([this] { return !Continue().IsOpened(); }, 12 * kFps);
    EXPECT_FALSE(Continue().IsOpened());
    // At most 704 frames from before the tap: the notice must neither hold the countdown nor start
    // it afresh in a way that adds more than a second.
    EXPECT_LE(engine::Time::FrameCount() - opened, 11 * kFps);
}

TEST_F(PanelsTest, ABadVideoPrizeGrantsNothingAndTheOfferGoesOn) {
    StartRunToDeath();
    // Set after the offer is open and before the video, since the prize text is read when the
    // video has ended.
    SetConfig("AdReward_Countinue", "PEANUTS:x");
    const int64_t before = Peanut();
    RunUntil([] { return game::AdRewardVideo::Instance && game::AdRewardVideo::Instance->IsLoaded(); }, 2 * kFps);
    Continue().OnClick_AdRewardVideo();
    // The viewing must end although no prize is granted, or the offer would stay held for good.
    RunUntil([this] { return !Continue().IsViewingAd(); }, 3 * kFps);
    EXPECT_FALSE(Continue().IsViewingAd());
    EXPECT_EQ(Peanut(), before);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "AdReward_Countinue = \"PEANUTS:x\""));
    EXPECT_TRUE(Continue().IsOpened());
}

TEST_F(PanelsTest, InTheBackgroundAfterTheDeathTheOfferHolds) {
    StartRunToDeath();
    world().SendApplicationPause(true);
    EXPECT_TRUE(Continue().IsHeldInBackground());
    // Frames go on here, so without the hold the ten seconds would run out during these twelve.
    Step(12 * kFps);
    EXPECT_TRUE(Continue().IsOpened());
    world().SendApplicationPause(false);
    // Once back in the foreground, the offer must run out within 11 s, so the hold does not
    // outlast the background.
    RunUntil([this] { return !Continue().IsOpened(); }, 11 * kFps);
    EXPECT_FALSE(Continue().IsOpened());
}

}  // namespace
}  // namespace runner_test

namespace runner_test {
namespace {

// A continue pressed in the offer's last moments: its "Hide" outlasts the
// countdown, and the answer stays the continue.
TEST_F(PanelsTest, AContinueInTheLastMomentIsTheOnlyAnswer) {
    StartRunToDeath();
    CountFinishes();
    // Exactly the price, so the continue can be paid and no shortage notice gets in the way.
    SetPeanut(Run()->KeyForContinue());
    // 636 of the 640 frames, which leaves the offer about four frames before it gives up by
    // itself.
    Step(10 * kFps - 4);
    ASSERT_TRUE(Continue().IsOpened());
    ASSERT_TRUE(Tap("Continue/Frame/Button_SaveMe"));
    RunUntil([this] { return !Continue().IsOpened(); }, kFps);
    // Another full second, so a give-up from the old countdown would have come by now and shown in
    // the count below.
    Step(kFps);
    EXPECT_EQ(m_finished, 0);
    EXPECT_EQ(Run()->CurrentState(), game::RunningData::State::RUNNING);
}

}  // namespace
}  // namespace runner_test
