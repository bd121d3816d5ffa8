// The gold pocket, driven as the scene would: SetState(Tap) and
// SetState(End) called directly on a live run (tables, inventory, a run in
// the ledger, the hub and a run manager in PLAYING).

#include "game/runner/gold_pocket.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/pool/pool.hpp"
#include "engine/resource/resources.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/in_game_manager.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/game/data/run_table_load.hpp"
#include "tests/game/runner/frame_times.hpp"
#include "tests/game/runner/run_parts_fixture.hpp"

namespace gold_pocket_test {
namespace {

using engine::GameObject;
using game::GameDataManager;
using game::GoldPocketController;
using State = GoldPocketController::State;
using STATE = game::InGameManager::STATE;

using runner_parts_test::StateOnlyManager;

// Puts together the least a pocket needs to pay out: loaded tables, a run to hold the coins, the
// hub, a manager in PLAYING and a pooled coin. The credits are logged one by one, so tests can
// check single payments as well as the sum.
class GoldPocketTest : public runner_frame_times::AtFrameTime<game_test::PrefsTest> {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        engine::Resources::SetContentRoot(PELMO_CONTENT_DIR);
        ASSERT_TRUE(game_test::RunTableLoad([this] { Step(); }));
        game::Inventory::Instance();
        game::MyInfo::Instance();
        // The coin listener below dereferences the run, so one has to exist before any coin is
        // paid.
        GameDataManager::Instance().NewGame();

        GameObject* hub = GameObject::Create("GameUIManager");
        hub->AddComponent<game::GameUIManager>();
        manager = GameObject::Create("Manager")->AddComponent<StateOnlyManager>();
        manager->SetState(STATE::PLAYING);

        // The template is created inactive and registered under the very name the controller gives
        // for its coins, so the pool can supply them.
        GameObject* coin = GameObject::Create(std::string(GoldPocketController::COIN_TEMPLATE), nullptr, false);
        coin->AddComponent<game::GoldPocketCoin>();
        engine::Pools::Get("Default").RegisterTemplate(std::string(GoldPocketController::COIN_TEMPLATE), *coin);

        GameObject* pocketObject = GameObject::Create("GoldPocket");
        pocket = pocketObject->AddComponent<GoldPocketController>();
        GameObject* point = GameObject::Create("CollectionPoint", &pocketObject->transform());
        point->transform().SetLocalPosition({0.0f, 3.0f, 0.0f});
        pocket->m_effectParent = engine::Ref<engine::Transform>(&point->transform());

        // The run only exposes a running total, so each payment is recovered as the difference
        // from the last one: 100 then 105 logs a 5. A payment of 0 raises the event too and is
        // logged as 0.
        watch = GameDataManager::OnChangeCoin->Subscribe([this] {
            const int64_t now = GameDataManager::Instance().GetRunningData()->Coin();
            credits.push_back(now - last);
            last = now;
        });
        Step();
    }

    void SetTuningCoin(int32_t g) {
        // Puts a changed copy in place of the shared row instead of editing it, so the other
        // tuning values stay as shipped. With no row loaded, the defaults are used.
        auto tuning = std::make_shared<game::JuxInGameConfigCSV>();
        if (const auto& shipped = *game::JuxInGameConfig::config) *tuning = *shipped;
        tuning->goldPocketCoin = g;
        *game::JuxInGameConfig::config = tuning;
    }
    int64_t Coins() const { return GameDataManager::Instance().GetRunningData()->Coin(); }
    size_t CoinsOut() const { return engine::Pools::Get("Default").SpawnedCount(GoldPocketController::COIN_TEMPLATE); }

    StateOnlyManager* manager = nullptr;
    GoldPocketController* pocket = nullptr;
    std::vector<int64_t> credits;
    int64_t last = 0;
    engine::Subscription watch;
};

struct PayoutCase {
    const char* name;
    int32_t g;
    int64_t perCoin;
    int64_t remainder;
};

TEST_P(GoldPocketTest, TheEndBurstPaysTwentySharesThenTheRemainder) {
    // A total of G is split over twenty coins by whole division: 30 gives 1 each and leaves 10,
    // while 7 gives 0 each and leaves all 7 for the remainder.
    const std::vector<PayoutCase> cases = {{"G100", 100, 5, 0}, {"G30", 30, 1, 10}, {"G7", 7, 0, 7}};
    for (const PayoutCase& c : cases) {
        SetTuningCoin(c.g);
        credits.clear();
        const int64_t before = Coins();
        // Has to be reset along with the log, or the first difference would be measured from a
        // stale total.
        last = before;
        pocket->SetState(State::End);
        Step(Frames(4.0));
        // Twenty equal entries and one more for the remainder, even where the share or the
        // remainder is 0.
        std::vector<int64_t> expected(GoldPocketController::kEndCoins, c.perCoin);
        expected.push_back(c.remainder);
        EXPECT_EQ(credits, expected) << c.name << ": twenty arrivals, then the remainder a second later";
        EXPECT_EQ(Coins() - before, c.g) << c.name;
        EXPECT_EQ(CoinsOut(), 0u) << c.name << ": every coin went back to its pool";
    }
}

TEST_P(GoldPocketTest, LeavingPlayingMidBurstStopsTheSpawningButEveryCoinOutAndTheRemainderStillPay) {
    SetTuningCoin(100);
    pocket->SetState(State::End);
    Step(5);
    const size_t out = CoinsOut();
    // Both bounds make sure that the phase change really falls inside the burst at either frame
    // time: some coins are out, but not all twenty.
    ASSERT_GT(out, 0u);
    ASSERT_LT(out, 20u);
    manager->SetState(STATE::GAME_END);
    Step(2);
    EXPECT_EQ(CoinsOut(), 0u) << "the coins in flight land at once";
    // A copy, because the log grows by one more entry when the remainder arrives.
    const std::vector<int64_t> flown(credits);
    EXPECT_EQ(static_cast<int64_t>(flown.size()), static_cast<int64_t>(out)) << "one credit per coin out";
    for (int64_t credit : flown) EXPECT_EQ(credit, 5);
    Step(Frames(1.5));
    ASSERT_EQ(credits.size(), flown.size() + 1);
    // 100 - 20 x 5 = 0. The shares of coins that were never spawned are not added to the
    // remainder.
    EXPECT_EQ(credits.back(), 0) << "the remainder is that of the full twenty-coin split";
}

TEST_P(GoldPocketTest, TapCoinsFollowACurveOneEveryDropTimeAndPayOneEach) {
    std::vector<GameObject*> points;
    GoldPocketController::Bezier curve;
    const engine::Vector3 at[4] = {{0, 0, 0}, {0, 4, 0}, {2, 4, 0}, {2, 0, 0}};
    for (const engine::Vector3& p : at) {
        GameObject* point = GameObject::Create("P", &pocket->transform());
        point->transform().SetLocalPosition(p);
        curve.points.emplace_back(&point->transform());
    }
    pocket->controlPoints = {curve};
    pocket->SetState(State::Tap);
    EXPECT_EQ(CoinsOut(), 1u) << "the first coin drops at once";
    // Just past 4 s: the coins dropped at 0 and 2 s have landed and the third has only just left.
    Step(Frames(4.1));
    // Two entries of 1, by the count-and-value constructor, not the list 2, 1.
    EXPECT_EQ(credits, std::vector<int64_t>(2, 1)) << "a coin lands once its curve is done (t = 1)";
    EXPECT_EQ(CoinsOut(), 1u) << "the third, dropped at 4 s, is in flight";
    pocket->SetState(State::None);
    // Long enough for another drop, due at 6 s, to show up if the phase change had not stopped it.
    // The coin in flight still lands and pays.
    Step(Frames(3.0));
    EXPECT_EQ(credits.size(), 3u) << "no drop after the phase changed";
}

TEST_P(GoldPocketTest, TheCoinSoundClimbsFromOnePointFiveWhileCoinsComeQuickly) {
    // The underscore keeps this type from hiding the fixture's Step method, which the loop below
    // calls.
    struct Step_ {
        double wait;
        float pitch;
    };
    // First coin at 1; quick ones from 1.5 up by 0.01; a gap of 0.3 s or more back to 1.
    const std::vector<Step_> steps = {{0.0, 1.0f}, {0.1, 1.5f}, {0.1, 1.51f}, {0.3, 1.0f}, {0.5, 1.0f}};
    // Far enough back that the first coin counts as coming after a long gap and sounds at 1.
    pocket->coinPitchTimer = -10.0f;
    for (size_t i = 0; i < steps.size(); ++i) {
        // A wait of 0 gives no frames at all; 0.1 s is 6 or 3 frames and 0.3 s is 18 or 9,
        // depending on the frame time.
        Step(Frames(steps[i].wait));
        pocket->CoinSound();
        EXPECT_NEAR(pocket->coinPitch, steps[i].pitch, 1e-5f) << "coin " << i;
    }
}

// Parameterised tests run only once they are instantiated; this runs each of the suite's tests at
// both frame times. It stands in the suite's own namespace so that the name resolves.
RUNNER_FRAME_TIMES(GoldPocketTest);

}  // namespace
}  // namespace gold_pocket_test
