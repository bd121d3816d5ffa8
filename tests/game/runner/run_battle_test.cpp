// A boss battle on a whole run from the lobby, on the shipped patterns: it
// is asked for once the run has covered "ChangeThemeDistance" (here a test
// row with a short one), starts only when the theme's background cycle has
// been spawned to its end, shows the warning, brings the hit point pips,
// loses them to the rockets the hero picks up, and once won inserts the
// clear pattern.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/thema_data_manager.hpp"
#include "game/runner/platform_node.hpp"
#include "game/runner/rocket.hpp"
#include "game/runner/ui/boss_hp.hpp"
#include "game/runner/ui/boss_warning.hpp"
#include "tests/game/runner/real_run_fixture.hpp"

namespace runner_test {
namespace {

using BattleState = game::BossController::BattleState;

constexpr float kBattleEvery = 300.0f;

class BattleTest : public RealRunTest {
protected:
    void SetUp() override {
        RealRunTest::SetUp();
        // The boss's displays are the HUD's.
        m_realPanels = true;
        m_invincible = true;
        m_tune = [](game::JuxInGameConfig::Config& tuning) { tuning.ChangeThemeDistance = kBattleEvery; };
    }

    // What a frame of the run shows, noted when it changes.
    void Note() {
        const int64_t frame = world().FrameCount();
        if (Builder() && Builder()->isBossBattleStart && m_requestFrame < 0) {
            m_requestFrame = frame;
            m_requestDistance = game::PatternState::RunDistance();
        }
        if (game::PlatformNode* latest = Track() ? Track()->TheLatest() : nullptr; latest != m_latest) {
            m_latest = latest;
            m_spawned.push_back({frame, latest ? latest->gameObject().Name() : std::string("(none)")});
        }
        if (Boss() && Boss()->isBossBattle() && m_startFrame < 0) {
            m_startFrame = frame;
            m_startSegments = m_spawned;
        }
        if (game::GameUIManager* hub = Hub()) {
            const game::BossWarning* warning = hub->i_objBossWarning.Get();
            if (warning && warning->i_objBossWarningUI && warning->i_objBossWarningUI->ActiveSelf()) m_warned = true;
        }
        if (const game::BossHP* hp = Boss() ? Boss()->i_objBossHp.Get() : nullptr; hp && m_startFrame >= 0) {
            int shown = 0;
            for (const auto& pip : hp->i_objHps) shown += pip && pip->ActiveSelf() ? 1 : 0;
            if (m_pips.empty() || m_pips.back() != shown) m_pips.push_back(shown);
        }
        m_rocketsSeen += static_cast<int>(engine::FindObjectsOfType<game::Rocket>().size()) > 0 ? 1 : 0;
    }

    struct Spawn {
        int64_t frame;
        std::string name;
    };
    int64_t m_requestFrame = -1;
    float m_requestDistance = 0.0f;
    int64_t m_startFrame = -1;
    game::PlatformNode* m_latest = nullptr;
    std::vector<Spawn> m_spawned;
    std::vector<Spawn> m_startSegments;
    bool m_warned = false;
    std::vector<int> m_pips;
    int m_rocketsSeen = 0;
};

TEST_F(BattleTest, StartsAtTheCyclesEndAfterTheDistanceIsWonByRocketsAndBringsTheClearPattern) {
    BootWith(game::PatternType::Normal, game::ThemaType::BakeryTown);
    const auto theme = game::ThemaDataManager::Instance().GetThemaDataByThemaType(game::ThemaType::BakeryTown);
    ASSERT_TRUE(theme && theme->backgroundName.size() >= 2);
    StartRunFromLobby();
    ASSERT_NE(Builder(), nullptr);
    const int maxHp = (*game::JuxInGameConfig::config)->BossMaxHp;
    ASSERT_GT(maxHp, 0);
    RunUntil(
        [this] {
            Note();
            return Traced("pattern Boss_Clear");
        },
        20000);
    ASSERT_TRUE(Traced("pattern Boss_Clear")) << "no clear pattern after the battle";

    // Asked for only once the distance was run.
    ASSERT_GE(m_requestFrame, 0) << "no battle was asked for";
    EXPECT_GE(m_requestDistance, kBattleEvery);
    EXPECT_LT(m_requestDistance, kBattleEvery + 5.0f) << "asked for late";
    // Started later, when the cycle was refilled: the segment of the start is
    // the cycle's first, the one before it the cycle's last.
    ASSERT_GT(m_startFrame, m_requestFrame);
    ASSERT_GE(m_startSegments.size(), 2u);
    EXPECT_EQ(m_startSegments.back().name, theme->backgroundName.front());
    EXPECT_EQ(m_startSegments[m_startSegments.size() - 2].name, theme->backgroundName.back());
    EXPECT_EQ(m_startSegments.back().frame, m_startFrame) << "the battle did not start with the cycle's refill";
    for (size_t i = 0; i + 1 < m_startSegments.size(); ++i) {
        if (m_startSegments[i].frame <= m_requestFrame || m_startSegments[i].name != theme->backgroundName.front()) {
            continue;
        }
        ADD_FAILURE() << "a new cycle began at frame " << m_startSegments[i].frame << " without the battle";
    }

    // The warning, then the pips one by one, lost one by one to the rockets.
    EXPECT_EQ(TraceCount("boss warning"), 1);
    EXPECT_TRUE(m_warned) << "the warning panel never showed";
    Lines hp;
    for (int n = maxHp; n >= 0; --n) hp.push_back("boss hp " + std::to_string(n));
    EXPECT_EQ(TracedWith("boss hp "), hp);
    EXPECT_GT(m_rocketsSeen, 0) << "no rocket flew";
    std::vector<int> pips;
    for (int n = 0; n <= maxHp; ++n) pips.push_back(n);
    for (int n = maxHp - 1; n >= 0; --n) pips.push_back(n);
    EXPECT_EQ(m_pips, pips) << "the pips shown over the battle";
    // Won, then cleared: the clear pattern comes after the last hit.
    EXPECT_GT(FrameOf("pattern Boss_Clear"), FrameOf("boss hp 0"));
    EXPECT_LT(FrameOf("pattern Boss"), FrameOf("pattern Boss_Rocket"));
    EXPECT_LT(FrameOf("pattern Boss_Rocket"), FrameOf("boss hp " + std::to_string(maxHp - 1)));
    EXPECT_EQ(Boss()->b_state, BattleState::Ready);
}

}  // namespace
}  // namespace runner_test
