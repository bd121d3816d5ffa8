/*
 * Plays whole runs against the run ledger and checks what each call leaves behind in the run, the
 * inventory, the profile, the log and the outgoing services. NewGame makes the run from the
 * profile and the configuration; pickups, items and start items then change it, and FinishGame
 * moves its totals into the profile and the inventory before raising its event. The ledger,
 * inventory and profile are singletons, so balances are compared with values taken beforehand or
 * topped up to a known count. Table and configuration changes are made before the NewGame that has
 * to see them.
 */
#include "game/runner/game_data_manager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/datetime/clock.hpp"
#include "engine/datetime/timespan.hpp"
#include "engine/resource/resources.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/instant_item_duration_data_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/material_inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/services/analytics_event.hpp"
#include "game/services/game_center_manager.hpp"
#include "platform/analytics/fake_analytics.hpp"
#include "platform/game_services/fake_game_services.hpp"
#include "platform/game_services/fake_saved_games.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/game/data/run_table_load.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using game::GameDataManager;
using game::Inventory;
using game::ITEM_PREDEFINED_ID;
using game::MyInfo;
using game::RunningData;
using game::ToInt;
using ItemState = RunningData::RunningItemState::State;
using ID = ITEM_PREDEFINED_ID;

// The ledger's running-item calls take plain integers while the inventory takes the enum, so the
// ids used on both sides exist in both forms. The booster's number is 15, as the missing-duration
// test shows.
constexpr int32_t kBooster = ToInt(ID::II_BOOSTER);
constexpr int32_t kShoes = ToInt(ID::II_SHOES);
constexpr int32_t kRide = ToInt(ID::T_USE_RIDE);
constexpr int32_t kDoubleScore = ToInt(ID::II_2X_OBTAIN);

// The shipped tables, loaded through the load list as at start-up; the
// profile and the inventory are made on them.
class LedgerTest : public game_test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        game::AnalyticsEvent::SetAnalytics(m_analytics);
        // The content root has to be known before LoadTables, which reads the tables beneath it.
        engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
        LoadTables();
        Inventory::Instance();
        MyInfo::Instance();
    }
    void TearDown() override {
        // The analytics target is set through a static call and would outlast the test, so it is
        // cleared before the base fixture is torn down.
        game::AnalyticsEvent::SetAnalytics(nullptr);
        PrefsTest::TearDown();
    }

    void LoadTables() {
        // Loading spans frames: the loader is handed a callback that steps the world, so it can
        // wait on work that finishes in a later frame.
        ASSERT_TRUE(game_test::RunTableLoad([this] { Step(); }));
    }

    // A configuration value in front of the shipped one (the first row of a
    // key wins).
    void SetConfig(const std::string& key, const std::string& value) {
        // This edits a copy of the shipped text. The new row goes right behind the header's
        // newline, so SetConfig("Game_Countinue_First", "5") makes "Game_Countinue_First,5" the
        // first data row, ahead of the shipped row with the same key.
        std::string text = engine::Resources::LoadText(game::EtcConfigManager::TABLE_PATH)->text;
        text.insert(text.find('\n') + 1, key + "," + value + "\n");
        game::EtcConfigDataLoader().SetData(text);
    }

    GameDataManager& Ledger() { return GameDataManager::Instance(); }
    // Dereferences the run pointer, which is null until the first NewGame, so call it only after
    // one. The run is fetched anew on each call and is therefore the current one.
    RunningData& Run() { return *Ledger().GetRunningData(); }
    // Fetched on each call rather than kept, because MyInfo::DataClear drops the inventory in the
    // middle of a test and a stored reference would be left pointing at the old one.
    Inventory& Inv() { return Inventory::Instance(); }
    int64_t Count(ID id) { return Inv().GetItemCount(id); }

    // Leaderboard and game services, signed in.
    std::shared_ptr<platform::FakeGameServices> StartGameServices() {
        // The fakes and the leaderboard id are handed over before the manager component is added
        // and given its first frame. The account is remembered after that frame. The caller keeps
        // the returned pointer to read the scores sent to "board-1".
        auto services = std::make_shared<platform::FakeGameServices>();
        platform::ProgramConfig config;
        config.leaderboardId = "board-1";
        game::GameCenterManager::SetServices(services, std::make_shared<platform::FakeSavedGames>(m_saved.Path()),
                                             config);
        engine::GameObject::Create("GameCenterManager")->AddComponent<game::GameCenterManager>();
        Step();
        services->SetRemembered(platform::PlayerAccount{"fake-player", "Player"});
        return services;
    }

    std::shared_ptr<platform::FakeAnalytics> m_analytics = std::make_shared<platform::FakeAnalytics>();
    testing_support::TempDir m_saved{"ledger-saved"};
};

// ---- a new run ----------------------------------------------------------------

TEST_F(LedgerTest, NoRunBeforeTheFirstNewGameAndTheCallsAreHarmless) {
    // With no run the pointer is null, so each call below has to cope without one: the void calls
    // do nothing to a run, the bool calls answer false and the result score reads 0. FinishGame
    // also leaves an error in the log.
    EXPECT_EQ(Ledger().GetRunningData(), nullptr);
    Ledger().AddRunningScore(10.0f);
    Ledger().AddCoin(3);
    Ledger().ObtainRunningItem(kBooster);
    Ledger().FinishGame();
    EXPECT_FALSE(Ledger().ContinueRunning());
    EXPECT_FALSE(Ledger().TryRide());
    EXPECT_EQ(Ledger().ResultScore(), 0);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "FinishGame with no run"));
}

TEST_F(LedgerTest, NewGameStartsARunFromTheProfileAndTheConfiguration) {
    // Set before NewGame, because the run takes its target from the top score as it starts.
    MyInfo::Instance().SetMyTopScore(250);
    Ledger().NewGame();
    EXPECT_EQ(Run().CurrentState(), RunningData::State::RUNNING);
    EXPECT_EQ(Run().Score(), 0);
    EXPECT_EQ(Run().TargetScore(), 250);
    EXPECT_EQ(Run().KeyForContinue(), game::EtcConfigManager::Instance().GetInteger("Game_Countinue_First"));
    EXPECT_EQ(Run().ScoreMultiplier(), 1);
    EXPECT_FALSE(Ledger().NewTopScore());
    // The run's score overtakes the target once above it.
    Ledger().AddRunningScore(300.0f);
    // The target is the larger of the two: 250 at the start, then 300 once the run has scored more
    // than that.
    EXPECT_EQ(Run().TargetScore(), 300);
}

// ---- score ------------------------------------------------------------------

TEST_F(LedgerTest, ScoreCountsHundredthsUnderBothMultipliers) {
    // The inventory's 3 and the double score's 2 multiply to the 6 points a unit used below.
    Inv().SetScoreMultiplier(3);
    Ledger().NewGame();
    Ledger().ObtainRunningItem(kDoubleScore);
    int changes = 0;
    engine::Subscription watch = GameDataManager::OnChangeScore->Subscribe([&changes] { ++changes; });
    // 6 points a unit: 0.333 units are 199.8 hundredths, truncated.
    Ledger().AddRunningScore(0.333f);
    // The amplified score holds hundredths and the score is its whole part: 199 hundredths read as
    // 1 point.
    EXPECT_EQ(Run().AmplifiedScore(), 199);
    EXPECT_EQ(Run().Score(), 1);
    Ledger().AddRunningScore(0.0001f);  // 0.06 hundredths: nothing
    EXPECT_EQ(Run().AmplifiedScore(), 199);
    Ledger().AddRunningScore(0.333f);
    // Each call truncates on its own and carries no fraction over: 199 + 199 = 398, where adding
    // first would give 399.6. The score is then 3.
    EXPECT_EQ(Run().AmplifiedScore(), 398);
    EXPECT_EQ(Run().Score(), 3);
    // Three calls, three events: the one that was too small to add anything raised the event as
    // well.
    EXPECT_EQ(changes, 3);
    // The double score ends: 3 points a unit again.
    Ledger().ExpireRunningItem(kDoubleScore);
    Ledger().AddRunningScore(1.0f);
    // One unit at 3 points is 300 hundredths, on top of the 398 already there.
    EXPECT_EQ(Run().AmplifiedScore(), 698);
}

TEST_F(LedgerTest, ScoreMultiplierFollowsTheStartItemsAndTheMultiplierItem) {
    Ledger().NewGame();
    int raised = 0;
    engine::Subscription watch = GameDataManager::OnChangeScoreMultiplier->Subscribe([&raised] { ++raised; });
    Inv().AddItem(ID::S_MULTIPLY_SCORE, 2);  // base 1 + 2
    EXPECT_EQ(Run().ScoreMultiplier(), 3);
    Inv().AddItem(ID::T_2X_OBTAIN_START, 2);
    ASSERT_TRUE(Inv().ConsumeItem(ID::T_2X_OBTAIN_START, 2));  // doubles, whatever the count
    EXPECT_EQ(Run().ScoreMultiplier(), 6);
    // One event for the multiplier item when it is added and one for the start item when it is
    // consumed; merely adding the start item raises none. The doubling gives 3 x 2 = 6 even though
    // two were spent.
    EXPECT_EQ(raised, 2);
}

// A soft restart drops the inventory and makes it anew: the next run still
// hears the start items spent on the new one.
TEST_F(LedgerTest, StartItemsReachTheRunAfterTheInventoryIsRebuilt) {
    // A full first run comes before the rebuild, so the ledger has already listened on the
    // inventory that is about to be dropped.
    Ledger().NewGame();
    Ledger().FinishGame();
    MyInfo::DataClear();  // drops the inventory, as the soft restart does
    Ledger().NewGame();
    Inv().AddItem(ID::T_2X_OBTAIN_START, 1);
    ASSERT_TRUE(Inv().ConsumeItem(ID::T_2X_OBTAIN_START));
    Inv().AddItem(ID::T_MEGA_HEAD_START, 1);
    ASSERT_TRUE(Inv().ConsumeItem(ID::T_MEGA_HEAD_START));
    Ledger().AddRunningScore(1.0f);
    // One unit at the base multiplier 1, doubled by the start item, is 2 points.
    EXPECT_EQ(Run().Score(), 2);
    EXPECT_EQ(Run().MegaHeadStartCount(), 1);
    // One listener each: the old inventory's tokens went with the new run.
    EXPECT_EQ(Inv().EventManager().ListenerCount(game::InventoryEventType::CONSUME, ToInt(ID::T_2X_OBTAIN_START)), 1u);
}

TEST_F(LedgerTest, ANewRunDoesNotListenTwice) {
    Ledger().NewGame();
    // Starts a run over one that was never finished. The listeners of the first must not add to
    // those of the second, and the multiplier reads 1 x 2 = 2.
    Ledger().NewGame();
    Inv().AddItem(ID::T_2X_OBTAIN_START, 1);
    ASSERT_TRUE(Inv().ConsumeItem(ID::T_2X_OBTAIN_START));
    EXPECT_EQ(Run().ScoreMultiplier(), 2);
}

// ---- coins and materials ------------------------------------------------------

TEST_F(LedgerTest, CoinsDoubleWithTheCoinDoubler) {
    struct Case {
        const char* name;
        int64_t doublers;
        int64_t coin;     // one coin pickup
        int64_t special;  // one special coin
    };
    const std::vector<Case> cases = {{"no doubler", 0, 1, 5}, {"one doubler", 1, 2, 10}, {"two doublers", 2, 2, 10}};
    for (const Case& c : cases) {
        // The cases name how many doublers are held, so only the difference is added: going from
        // one to two adds 2 - 1 = 1. Nothing is taken away between cases, so they have to stay in
        // rising order with the empty one first.
        if (c.doublers > 0) Inv().AddItem(ID::COIN_2X_OBTAIN, c.doublers - Count(ID::COIN_2X_OBTAIN));
        Ledger().NewGame();
        Ledger().AddCoin(1);
        EXPECT_EQ(Run().Coin(), c.coin) << c.name;
        Ledger().AddSpecialCoin(1);
        // The count runs on within a case and starts from zero with each NewGame. With one doubler
        // it reads 2, then 2 + 10 = 12, then 2 x 2 + 10 = 14, as a gold pocket coin is worth the
        // same as a plain one.
        EXPECT_EQ(Run().Coin(), c.coin + c.special) << c.name;
        Ledger().AddGoldPocketCoin(1);
        EXPECT_EQ(Run().Coin(), 2 * c.coin + c.special) << c.name;
    }
}

TEST_F(LedgerTest, MaterialsCountByKindAndInAll) {
    Ledger().NewGame();
    int changes = 0;
    engine::Subscription watch = GameDataManager::OnChangeMaterial->Subscribe([&changes] { ++changes; });
    // Kind 11 is added twice with kind 12 in between: the total is 2 + 1 + 1 = 4, kind 11 holds 3
    // and kind 12 holds 1. The event comes once per call, whatever the amount.
    Ledger().AddMaterial(11, 2);
    Ledger().AddMaterial(12, 1);
    Ledger().AddMaterial(11, 1);
    EXPECT_EQ(Run().Materials(), 4);
    EXPECT_EQ(Run().DicMaterialsCount().ValueOr(11, 0), 3);
    EXPECT_EQ(Run().DicMaterialsCount().ValueOr(12, 0), 1);
    EXPECT_EQ(changes, 3);
}

// ---- running items ------------------------------------------------------------

TEST_F(LedgerTest, InstantItemDurationsFollowTheUpgradesButTheDoubleScoreStaysAtLevelZero) {
    // The expected seconds come from the loaded table, so new balancing values do not break the
    // test; only the level picked for each item matters. The booster is read at level 2, while the
    // double score is read at 0 in spite of its one upgrade.
    const auto& table = game::InstantItemDurationDataManager::Instance();
    Inv().AddItem(ID::U_BOOSTER, 2);
    Inv().AddItem(ID::U_2X_OBTAIN, 1);
    Ledger().NewGame();
    struct Case {
        int32_t id;
        float seconds;
    };
    const std::vector<Case> cases = {
        {kBooster, table.GetDuration(kBooster, 2)},
        {kShoes, table.GetDuration(kShoes, 0)},
        {kDoubleScore, table.GetDuration(kDoubleScore, 0)},
        {ToInt(ID::ITEM_01), table.GetDuration(ToInt(ID::ITEM_01), 0)},
    };
    std::vector<std::pair<int32_t, float>> gauges;
    engine::Subscription watch = GameDataManager::OnObtainRunningItem_NeedTimeoutGauge->Subscribe(
        [&gauges](int32_t id, float seconds) { gauges.emplace_back(id, seconds); });
    for (const Case& c : cases) {
        // Guards the comparison below: a missing row that read as 0 on both sides would otherwise
        // pass as a match.
        EXPECT_GT(c.seconds, 0.0f) << c.id;
        EXPECT_EQ(Ledger().GetInstantItemDuration(c.id), c.seconds) << c.id;
        // Emptied for each case, so that obtaining the item has to produce exactly one gauge event
        // with its own id and seconds.
        gauges.clear();
        Ledger().ObtainRunningItem(c.id);
        EXPECT_EQ(gauges, (std::vector<std::pair<int32_t, float>>{{c.id, c.seconds}})) << c.id;
    }
}

TEST_F(LedgerTest, AnIdOutsideTheInstantItemsOrAMissingDurationHasNone) {
    // Level 0 of the booster is gone from the table.
    std::string text = engine::Resources::LoadText(game::InstantItemDurationDataManager::TABLE_PATH)->text;
    // Cuts the row together with its newline, hence the + 1: a row starting at 100 with its
    // newline at 117 loses 18 characters, and no blank line is left in the table.
    text.erase(text.find("II_BOOSTER,0,"),
               text.find('\n', text.find("II_BOOSTER,0,")) - text.find("II_BOOSTER,0,") + 1);
    // The rows from the start-up load are cleared first, so the level that was cut out cannot
    // survive from them.
    game::InstantItemDurationDataManager::Instance().DataClear();
    game::InstantItemDurationDataManager::Instance().SetData(text);
    Ledger().NewGame();
    // The error is already in the log before the test asks for a duration; the lookup that follows
    // answers 0 rather than failing.
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "No Duration Data : 15, 0"));
    EXPECT_EQ(Ledger().GetInstantItemDuration(kBooster), 0.0f);
    // 14 lies one below the booster's 15, and 21 and -1 are outside as well. These ids get their
    // own error text, apart from the one for a missing row.
    for (int32_t id : {14, 21, -1}) {
        EXPECT_EQ(Ledger().GetInstantItemDuration(id), 0.0f) << id;
        EXPECT_TRUE(LogContains(engine::LogLevel::Error,
                                "GetInstantItemDuration: " + std::to_string(id) + " is no instant item"))
            << id;
    }
}

TEST_F(LedgerTest, TheBoosterBlocksShoesUntilItExpires) {
    Ledger().NewGame();
    std::vector<std::pair<int32_t, bool>> blocks;
    engine::Subscription watch = RunningData::Event_OnRunningItemBlock->Subscribe(
        [&blocks](int32_t id, bool blocked) { blocks.emplace_back(id, blocked); });
    Ledger().ObtainRunningItem(kBooster);
    EXPECT_TRUE(blocks.empty());  // nothing to block yet
    Ledger().ObtainRunningItem(kShoes);
    // A blocked item keeps the state VALID and carries the block as a separate flag.
    // RunningItemValidity needs both the state and a clear flag, so it says false here.
    EXPECT_EQ(Ledger().GetRunningItemState(kShoes)->m_eState, ItemState::VALID);
    EXPECT_TRUE(Ledger().GetRunningItemState(kShoes)->m_bBlock);
    EXPECT_FALSE(Ledger().RunningItemValidity(kShoes));
    EXPECT_TRUE(Ledger().RunningItemValidity(kBooster));
    EXPECT_EQ(blocks, (std::vector<std::pair<int32_t, bool>>{{kShoes, true}}));
    blocks.clear();
    // The end of the booster lifts the block with a single event carrying false, and the shoes
    // count as valid again without being obtained a second time.
    Ledger().ExpireRunningItem(kBooster);
    EXPECT_TRUE(Ledger().RunningItemValidity(kShoes));
    EXPECT_EQ(blocks, (std::vector<std::pair<int32_t, bool>>{{kShoes, false}}));
    Ledger().ExpireRunningItem(kShoes);
    EXPECT_FALSE(Ledger().RunningItemValidity(kShoes));
    // An item never obtained in this run has no state at all, so callers must be ready for null as
    // well as for INVALID.
    EXPECT_EQ(Ledger().GetRunningItemState(ToInt(ID::II_VACUUM_CLEANER)), nullptr);
}

TEST_F(LedgerTest, CancelTellsTheHudAndTheRideCoolsDownBeforeItEnds) {
    Ledger().NewGame();
    std::vector<int32_t> cancelled;
    engine::Subscription watch =
        GameDataManager::OnCancelRunningItem->Subscribe([&cancelled](int32_t id) { cancelled.push_back(id); });
    Ledger().ObtainRunningItem(kShoes);
    // Cancelling takes the shoes straight to INVALID and raises the event with their id.
    Ledger().CancelRunningItem(kShoes);
    EXPECT_EQ(cancelled, std::vector<int32_t>{kShoes});
    EXPECT_EQ(Ledger().GetRunningItemState(kShoes)->m_eState, ItemState::INVALID);
    Inv().AddItem(ID::T_USE_RIDE, 1);
    ASSERT_TRUE(Ledger().TryRide());
    // A ride passes through one more state: expiring it leads to INHIBIT, and only
    // FinishInhibitItem takes it on to INVALID.
    Ledger().ExpireRunningItem(kRide);
    EXPECT_EQ(Ledger().GetRunningItemState(kRide)->m_eState, ItemState::INHIBIT);
    Ledger().FinishInhibitItem(kRide);
    EXPECT_EQ(Ledger().GetRunningItemState(kRide)->m_eState, ItemState::INVALID);
}

TEST_F(LedgerTest, ARideNeedsARunningRunNoRideOrBoosterAndOneRideItem) {
    struct Case {
        const char* name;
        std::function<void(GameDataManager&)> before;
        int64_t rides;
        bool rode;
    };
    const std::vector<Case> cases = {
        {"free", [](GameDataManager&) {}, 1, true},
        {"no ride item", [](GameDataManager&) {}, 0, false},
        {"paused", [](GameDataManager& l) { l.PauseRunning(); }, 1, false},
        {"dead", [](GameDataManager& l) { l.JuxDead(); }, 1, false},
        {"booster running", [](GameDataManager& l) { l.ObtainRunningItem(kBooster); }, 1, false},
        {"cooling down",
         [](GameDataManager& l) {
             // This ride spends one of the case's two items, so the refusal that follows comes
             // from the cooldown and not from an empty inventory.
             ASSERT_TRUE(l.TryRide());
             l.ExpireRunningItem(kRide);
         },
         2, false},
    };
    for (const Case& c : cases) {
        // Brings the count to the number the case asks for, taking into account what earlier cases
        // left unspent.
        Inv().AddItem(ID::T_USE_RIDE, c.rides - Count(ID::T_USE_RIDE));
        Ledger().NewGame();
        c.before(Ledger());
        // Taken after the case's preparation, so a ride spent there is not counted. A refused ride
        // must leave the item in the inventory.
        const int64_t held = Count(ID::T_USE_RIDE);
        EXPECT_EQ(Ledger().TryRide(), c.rode) << c.name;
        EXPECT_EQ(Count(ID::T_USE_RIDE), c.rode ? held - 1 : held) << c.name;
        EXPECT_EQ(Ledger().RunningItemValidity(kRide), c.rode) << c.name;
    }
}

TEST_F(LedgerTest, RideAndHeadStartTimesFollowTheStartItems) {
    struct Case {
        int64_t boosters;
        bool reducer;
        float ride;
        float cooldown;
    };
    // The first booster adds 5 s to the 30, the second only 1 more, which makes 36. The reducer
    // brings the cooldown from 5 s down to 1.5.
    const std::vector<Case> cases = {{0, false, 30.0f, 5.0f}, {1, false, 35.0f, 5.0f}, {2, true, 36.0f, 1.5f}};
    for (const Case& c : cases) {
        // The start items are consumed after NewGame because the run picks them up from the
        // inventory's consume events; a new run is back at the plain times.
        Ledger().NewGame();
        if (c.boosters > 0) {
            Inv().AddItem(ID::T_RIDE_TIME_BOOSTER, c.boosters);
            ASSERT_TRUE(Inv().ConsumeItem(ID::T_RIDE_TIME_BOOSTER, c.boosters));
        }
        if (c.reducer) {
            Inv().AddItem(ID::T_RIDE_COOLTIME_REDUCER, 1);
            ASSERT_TRUE(Inv().ConsumeItem(ID::T_RIDE_COOLTIME_REDUCER));
        }
        EXPECT_EQ(Run().RideTime(), c.ride) << c.boosters;
        EXPECT_EQ(Run().RideCooltime(), c.cooldown) << c.boosters;
    }
    SetConfig("MegaHeadStartDuration_Base", "5");
    SetConfig("MegaHeadStartDuration_Delta", "2");
    Ledger().NewGame();
    // Without a head start item the duration is 0, not the configured base of 5.
    EXPECT_EQ(Ledger().GetMegaHeadStartDuration(), 0.0f);
    Inv().AddItem(ID::T_MEGA_HEAD_START, 3);
    ASSERT_TRUE(Inv().ConsumeItem(ID::T_MEGA_HEAD_START, 3));
    // The base covers the first item and the delta each further one: 5 + 2 x (3 - 1) = 9.
    EXPECT_EQ(Ledger().GetMegaHeadStartDuration(), 9.0f);
}

// ---- continue -----------------------------------------------------------------

TEST_F(LedgerTest, EveryContinueOfARunCostsTheSame) {
    // The run takes its continue price when it starts, so the price is set before NewGame.
    SetConfig("Game_Countinue_First", "5");
    // Tops the peanuts up to 12, enough for two continues at 5 each: 12 to 7, then 7 to 2, and 2
    // no longer pays for a third.
    Inv().AddItem(ID::PEANUT, 12 - Count(ID::PEANUT));
    Ledger().NewGame();
    Ledger().JuxDead();
    ASSERT_TRUE(Ledger().ContinueRunning());
    EXPECT_EQ(Count(ID::PEANUT), 7);
    EXPECT_EQ(Run().CurrentState(), RunningData::State::RUNNING);
    Ledger().JuxDead();
    ASSERT_TRUE(Ledger().ContinueRunning());
    EXPECT_EQ(Count(ID::PEANUT), 2);
    EXPECT_EQ(Run().use_ressuraction_count_, 2);
    // Too few left: nothing changes.
    Ledger().JuxDead();
    EXPECT_FALSE(Ledger().ContinueRunning());
    EXPECT_EQ(Count(ID::PEANUT), 2);
    EXPECT_EQ(Run().use_ressuraction_count_, 2);
    EXPECT_EQ(Run().CurrentState(), RunningData::State::DEAD);
    std::vector<std::string> sent;
    // The fake keeps other analytics calls too, so the continue events are picked out by name.
    // There are two, numbered 1 and 2; the refused third attempt sent none.
    for (const std::string& call : m_analytics->Calls()) {
        if (call.find("use_resurrection") != std::string::npos) sent.push_back(call);
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].find("1"), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find("2"), std::string::npos) << sent[1];
}

TEST_F(LedgerTest, RunStatesFollowPauseDeathAndClose) {
    Ledger().NewGame();
    Ledger().PauseRunning();
    EXPECT_EQ(Run().CurrentState(), RunningData::State::PAUSE);
    Ledger().ResumeRunning();
    EXPECT_EQ(Run().CurrentState(), RunningData::State::RUNNING);
    Ledger().JuxDead();
    // FinishGame does not touch the state, so a dead run stays DEAD until CloseGame. The run
    // object is still there to be read afterwards.
    Ledger().FinishGame();
    EXPECT_EQ(Run().CurrentState(), RunningData::State::DEAD);
    Ledger().CloseGame();
    EXPECT_EQ(Run().CurrentState(), RunningData::State::NOT_IN_GAME);
}

// ---- finish -------------------------------------------------------------------

TEST_F(LedgerTest, FinishCreditsEverythingBeforeItsEvent) {
    auto services = StartGameServices();
    MyInfo& info = MyInfo::Instance();
    // Balances before the run, so that the checks measure what the run added and not what the
    // profile started with.
    const int64_t coins = Count(ID::COIN);
    const int64_t peanuts = Count(ID::PEANUT);
    const int64_t total = info.MyTotalScore();
    Ledger().NewGame();
    Ledger().AddRunningScore(123.0f);
    Ledger().AddCoin(40);
    Run().AddScoreBonus(3);
    Ledger().AddMaterial(11, 2);
    bool credited = false;
    // The comparison is made inside the handler, so it records what a listener sees at the moment
    // of the event. Reading the same values after FinishGame would also pass if the credits came
    // late.
    engine::Subscription watch = GameDataManager::Event_OnFinishRunning->Subscribe([&] {
        credited = info.MyTopScore() == 123 && Count(ID::COIN) == coins + 40 && Count(ID::PEANUT) == peanuts + 3 &&
                   game::MaterialInventory::Instance().GetMaterialCount(11) > 0;
    });
    Ledger().FinishGame();
    EXPECT_TRUE(credited);
    EXPECT_TRUE(Ledger().NewTopScore());
    EXPECT_EQ(Ledger().ResultScore(), 123);
    EXPECT_EQ(info.MyTotalScore(), total + 123);
    // Exactly one report went out, to the configured board.
    EXPECT_EQ(services->Scores(), (std::vector<std::pair<std::string, int64_t>>{{"board-1", 123}}));
}

TEST_F(LedgerTest, ARunBelowTheTopScoreStillReportsTheUnchangedTopScore) {
    auto services = StartGameServices();
    // The run's 100 stays below this, so the value sent at the end is the stored 500 and not the
    // run's own score.
    MyInfo::Instance().SetMyTopScore(500);
    Ledger().NewGame();
    Ledger().AddRunningScore(100.0f);
    Ledger().FinishGame();
    EXPECT_FALSE(Ledger().NewTopScore());
    EXPECT_EQ(MyInfo::Instance().MyTopScore(), 500);
    EXPECT_EQ(services->Scores(), (std::vector<std::pair<std::string, int64_t>>{{"board-1", 500}}));
}

TEST_F(LedgerTest, ATopScoreBeyondThirtyTwoBitsIsReportedSaturated) {
    auto services = StartGameServices();
    // Larger than a signed 32-bit integer can hold. The report has to stop at 2147483647; cutting
    // off the upper bits would send 705032704 instead.
    MyInfo::Instance().SetMyTopScore(5000000000);
    Ledger().NewGame();
    Ledger().FinishGame();
    EXPECT_EQ(services->Scores(), (std::vector<std::pair<std::string, int64_t>>{{"board-1", 2147483647}}));
}

// Two materials of one item: 3 + floor(0.5 x 3) and 1 + floor(0.5 x 1).
TEST_F(LedgerTest, MaterialsAreCreditedByItemWithTheBonus) {
    game::MaterialDataManager& table = game::MaterialDataManager::Instance();
    // The shipped rows are cleared so that only these two remain. Both carry item id 11, so
    // materials 11 and 12 are paid into the same inventory entry.
    table.DataClear();
    table.SetData(
        "ID,NAME,MODEL,DECO_TYPE,CREAM_TYPE,VERTICAL_TYPE,EXPECTED_REWARD_TYPE,EXPECTED_REWARD_VALUE,DROP_RATE,DROP_"
        "LEVEL,SPRITE_ICON,ITEM_ID,DROP_THEMA_ID\n"
        "11,a,Hair_A,CREAMSHAPE,BASIC,NONE,COIN,10,0,1,Deco_A,11,None\n"
        "12,b,Hair_B,CREAMSHAPE,PONY,NONE,COIN,10,0,1,Deco_B,11,None\n");
    // The shipped costume gives 0.1; the speed mode adds the rest.
    SetConfig("SpeedMode_MultiplyMaterials", "0.4");
    MyInfo::Instance().SetSpeedMode(true);
    const int32_t before = game::MaterialInventory::Instance().GetMaterialCount(11);
    Ledger().NewGame();
    EXPECT_FLOAT_EQ(Ledger().MaterialBonus(), 0.5f);
    // The same bonus as a percentage: 0.5 becomes 50.
    EXPECT_DOUBLE_EQ(Ledger().MaterialResultBonus(), 50.0);
    Ledger().AddMaterial(11, 3);
    Ledger().AddMaterial(12, 1);
    Ledger().FinishGame();
    // The bonus is rounded down for each material before the two are added: 3 + 1 and 1 + 0 make
    // 5. Rounding the pooled 4 would give 6.
    EXPECT_EQ(game::MaterialInventory::Instance().GetMaterialCount(11), before + 5);
}

TEST_F(LedgerTest, AnUnknownMaterialIsSkippedAndTheRestOfTheFinishRuns) {
    const int64_t coins = Count(ID::COIN);
    const int32_t known = game::MaterialInventory::Instance().GetMaterialCount(11);
    Ledger().NewGame();
    Ledger().AddCoin(7);
    // The unknown material is added next to a known one and some coins, to show that its error
    // costs neither of them and that the finish event still comes.
    Ledger().AddMaterial(999999, 2);
    Ledger().AddMaterial(11, 1);
    bool finished = false;
    engine::Subscription watch = GameDataManager::Event_OnFinishRunning->Subscribe([&finished] { finished = true; });
    Ledger().FinishGame();
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "material 999999 (x2) is not in the material table"));
    EXPECT_EQ(Count(ID::COIN), coins + 7);
    EXPECT_GT(game::MaterialInventory::Instance().GetMaterialCount(11), known);
    EXPECT_TRUE(finished);
}

// ---- the material bonus -------------------------------------------------------

TEST_F(LedgerTest, MaterialBonusAddsTheCostumeTheAdBonusAndTheSpeedModeOffTheBeach) {
    struct Case {
        const char* name;
        bool adBonus;
        bool speedMode;
        game::ThemaType theme;
        float bonus;  // over the costume's 0.1
    };
    SetConfig("ADReward_MultiplyMaterials", "1");
    SetConfig("SpeedMode_MultiplyMaterials", "0.5");
    const std::vector<Case> cases = {
        {"costume only", false, false, game::ThemaType::BakeryTown, 0.0f},
        {"ad bonus running", true, false, game::ThemaType::BakeryTown, 1.0f},
        {"speed mode", false, true, game::ThemaType::BakeryTown, 0.5f},
        {"speed mode on the beach", false, true, game::ThemaType::Beach, 0.0f},
        {"all", true, true, game::ThemaType::Harlem, 1.5f},
    };
    // A clock under the test's control, because the ad bonus depends on the time passed since it
    // was started.
    auto clock = std::make_shared<engine::FakeClock>(engine::DateTime(2026, 3, 2, 12, 0, 0, engine::DateTimeKind::Utc));
    engine::SetClock(clock);
    for (const Case& c : cases) {
        if (c.adBonus) MyInfo::Instance().UpdateADBonusMaterialTime();
        clock->Advance(engine::TimeSpan::FromMinutes(9));  // still within the ten minutes
        MyInfo::Instance().SetSpeedMode(c.speedMode);
        Shared().currentThemeType = c.theme;
        // Speed mode, theme and ad bonus are all in place before the run starts. With everything
        // on, the costume's 0.1 plus 1 plus 0.5 gives 1.6; on the beach the speed mode adds
        // nothing.
        Ledger().NewGame();
        EXPECT_FLOAT_EQ(Ledger().MaterialBonus(), 0.1f + c.bonus) << c.name;
        // Goes well past the ten minutes, so an ad bonus started in this case has run out before
        // the next one.
        clock->Advance(engine::TimeSpan::FromMinutes(60));
    }
}

}  // namespace
