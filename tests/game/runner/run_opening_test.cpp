// The opening of a run from the lobby, with the real boss, camera and hero:
// its steps in order (the camera at the boss, following it off, the hero
// catching up at triple speed, the turn), the boss's own move on each
// physics step, and the end in PLAYING with the HUD shown. A pause by the
// back key in the middle of it holds everything; the resume goes on from
// where it stood and the opening still ends in PLAYING.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/text/enum_names.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "tests/game/runner/real_run_fixture.hpp"

namespace runner_test {
namespace {

using OStep = game::OpeningContorller::OpeningState;
using STATE = game::InGameManager::STATE;

struct OpeningCase {
    const char* name;
    // The step at which the back key pauses the run; None: no pause.
    OStep pauseAt;
};

class OpeningTest : public RealRunTest, public ::testing::WithParamInterface<OpeningCase> {
protected:
    void SetUp() override {
        RealRunTest::SetUp();
        m_realPanels = true;
    }

    // The boss's world move on each physics step of the opening, by step.
    void WatchTheBoss() {
        EachPhysicsStep([this] {
            game::BossController* boss = Boss();
            game::OpeningContorller* opening = Opening();
            if (!boss || !opening || game::InGameManager::CurrentState() != STATE::START_INGAME) return;
            const float z = boss->transform().Position().z;
            const OStep step = opening->openingState();
            if (m_hasLast && step == m_lastStep && (step == OStep::Start || step == OStep::Boss)) {
                if (std::fabs(z - m_lastZ - 34.0f * 0.02f) > 1e-3f) ++m_slowMisses;
                ++m_slowSteps;
            }
            if (m_hasLast && step == m_lastStep && step == OStep::RunnerFromBoss) {
                if (std::fabs(z - m_lastZ - 80.0f * 0.02f) > 1e-3f) ++m_fastMisses;
                ++m_fastSteps;
            }
            m_hasLast = true;
            m_lastStep = step;
            m_lastZ = z;
        });
    }

    // The opening's steps seen at the end of each frame, and the hero's
    // opening speed in each.
    void Note() {
        const game::OpeningContorller* opening = Opening();
        if (!opening) return;
        const OStep step = opening->openingState();
        if (m_steps.empty() || m_steps.back() != step) m_steps.push_back(step);
        if (const game::JuxRunnerController* hero = RealHero(); hero && step == OStep::RunnerFromBoss) {
            m_catchUpSpeed = hero->openingSpeed;
        }
    }

    std::vector<OStep> m_steps;
    float m_catchUpSpeed = 0.0f;
    bool m_hasLast = false;
    OStep m_lastStep = OStep::None;
    float m_lastZ = 0.0f;
    int m_slowSteps = 0;
    int m_slowMisses = 0;
    int m_fastSteps = 0;
    int m_fastMisses = 0;
};

TEST_P(OpeningTest, GoesThroughItsStepsInOrderAndEndsInPlaying) {
    const OpeningCase& c = GetParam();
    BootWith(game::PatternType::Normal, game::ThemaType::BakeryTown);
    WatchTheBoss();
    game::LobbyUIManager::Instance->OnClick_StartGame();
    RunUntil([] { return game::InGameManager::CurrentState() == STATE::START_INGAME; }, 600);
    ASSERT_EQ(game::InGameManager::CurrentState(), STATE::START_INGAME);
    bool paused = false;
    RunUntil(
        [&] {
            Note();
            if (c.pauseAt != OStep::None && !paused && Opening() && Opening()->openingState() == c.pauseAt)
                paused = true;
            return paused || Playing();
        },
        1800);

    if (c.pauseAt != OStep::None) {
        ASSERT_TRUE(paused) << "the opening never reached " << engine::EnumName(c.pauseAt);
        game::BackButtonHandler* back = game::BackButtonHandler::Instance.Get();
        ASSERT_TRUE(back && back->Top()) << "nothing takes the back key during the opening";
        back->Top()->OnClick_BackButton();
        Step();
        ASSERT_EQ(engine::Time::TimeScale(), 0.0f) << "the back key did not pause the opening";
        const float bossZ = Boss()->transform().Position().z;
        const float heroZ = RealHero()->TrackPosition().z;
        // Held: however long the pause, nothing of the opening moves.
        for (int i = 0; i < 120; ++i) {
            Step();
            Note();
        }
        EXPECT_EQ(Opening()->openingState(), c.pauseAt);
        EXPECT_EQ(game::InGameManager::CurrentState(), STATE::START_INGAME);
        EXPECT_EQ(Boss()->transform().Position().z, bossZ);
        EXPECT_EQ(RealHero()->TrackPosition().z, heroZ);
        // The pause popup's resume: the countdown, then on.
        Hub()->OnClick_Resume();
        RunUntil(
            [this] {
                Note();
                return Playing();
            },
            1800);
    }
    ASSERT_TRUE(Playing()) << "the opening did not end in PLAYING";
    EXPECT_EQ(m_steps,
              (std::vector<OStep>{OStep::Start, OStep::Boss, OStep::RunnerFromBoss, OStep::Runner, OStep::End}));
    // The camera's part, in order, once each, before the play.
    Lines camera = TracedWith("camera ");
    // Whatever the rig played before the opening (its lobby view) comes first.
    camera.erase(camera.begin(), std::find(camera.begin(), camera.end(), "camera OpeningStart"));
    const Lines expected = {"camera OpeningStart", "camera follow Boss", "camera follow RunnerFromBoss",
                            "camera follow Runner", "camera CameraRotation"};
    ASSERT_GE(camera.size(), expected.size());
    EXPECT_EQ(Lines(camera.begin(), camera.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_LT(FrameOf("camera CameraRotation"), FrameOf("run state PLAYING"));
    // The boss ran off ahead at its own pace, faster while the hero caught up.
    EXPECT_GT(m_slowSteps, 10);
    EXPECT_EQ(m_slowMisses, 0);
    EXPECT_GT(m_fastSteps, 0);
    EXPECT_EQ(m_fastMisses, 0);
    EXPECT_EQ(m_catchUpSpeed, 3.0f);
    EXPECT_EQ(RealHero()->openingSpeed, 1.0f);
    // The HUD shows once the play starts.
    ASSERT_NE(Hub()->i_objRunningUI.Get(), nullptr);
    EXPECT_TRUE(Hub()->i_objRunningUI->IsShown());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Pauses, OpeningTest,
                         ::testing::Values(OpeningCase{"Unpaused", OStep::None},
                                           OpeningCase{"PausedFollowingTheBoss", OStep::Boss},
                                           OpeningCase{"PausedWhileTheHeroCatchesUp", OStep::RunnerFromBoss},
                                           OpeningCase{"PausedInTheTurn", OStep::End}),
                         [](const ::testing::TestParamInfo<OpeningCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

}  // namespace
}  // namespace runner_test
