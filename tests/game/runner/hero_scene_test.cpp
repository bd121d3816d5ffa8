// The run scene's hero: the real one dressed from the profile through the
// model cache, with every animation it asks for, and the switch to the
// scripted test hero.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "game/core/resource_catalog.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/in_game_scene.hpp"
#include "game/runner/jux_runner_controller.hpp"
#include "game/runner/look_at_controller.hpp"
#include "game/runner/standin/test_runner_controller.hpp"
#include "tests/game/runner/run_fixture.hpp"

namespace runner_test {
namespace {

using game::HeroKind;
using game::JuxRunnerController;

class RealHeroTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        game::SetInGameHero(HeroKind::Real);
    }
    static JuxRunnerController* RealHero() { return engine::FindObjectOfType<JuxRunnerController>(); }
    static std::string ParentName(const engine::Transform* t) {
        return t && t->Parent() ? t->Parent()->gameObject().Name() : std::string("(none)");
    }
};

TEST_F(RealHeroTest, IsDressedFromTheProfilesCharacterAndCostumeWhenARunStarts) {
    BootToLobby();
    // Not the default pair, so a hero dressed from anything but the profile shows.
    game::MyInfo::Instance().ChangeCharacter(1, 2);
    StartRunFromLobby();
    JuxRunnerController* hero = RealHero();
    ASSERT_NE(hero, nullptr) << "the run scene holds no real hero";
    EXPECT_EQ(engine::FindObjectOfType<game::TestRunnerController>(), nullptr);
    EXPECT_EQ(Manager()->m_runner.Get(), hero) << "the run manager does not hold the real hero as its runner";

    EXPECT_EQ(hero->m_characterID, 1);
    EXPECT_EQ(hero->m_costumeID, 2);
    engine::GameObject* model = hero->m_modelFromResourceManager();
    ASSERT_NE(model, nullptr) << "the hero has no model";
    const std::optional<std::string> file = game::ResourceCatalog::Current().CostumeGameModelFile(1, 2);
    ASSERT_TRUE(file);
    EXPECT_EQ(model->Name().rfind(*file, 0), 0u) << "model " << model->Name() << ", costume model " << *file;
    EXPECT_EQ(ParentName(&model->transform()), "Runner");
    EXPECT_TRUE(model->ActiveInHierarchy());

    // The shipped content has no vehicle models yet, so the run hands over
    // none; a board given to the hero hangs hidden at its jetpack point.
    engine::LogCapture* log = world().Capture();
    ASSERT_NE(log, nullptr);
    log->Clear();
    engine::GameObject* board = engine::GameObject::Create("Board");
    hero->InitBoard(board);
    EXPECT_EQ(hero->currentBoard.Get(), &board->transform());
    EXPECT_EQ(ParentName(&board->transform()), "Point_Jetpack");
    EXPECT_FALSE(board->ActiveSelf()) << "the board hangs hidden until a ride";
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "Point_Jetpack"));

    ASSERT_NE(hero->animator(), nullptr) << "the model has no animator";
    // Once the blend from "Idle" is over.
    RunUntil([hero] { return hero->IsAnimating("run"); }, 120);
    EXPECT_TRUE(hero->IsAnimating("run")) << "a started run plays \"run\"";
}

TEST_F(RealHeroTest, HoldsItsSceneParts) {
    BootToLobby();
    StartRunFromLobby();
    JuxRunnerController* hero = RealHero();
    ASSERT_NE(hero, nullptr);
    struct Part {
        const char* name;
        engine::GameObject* object;
        bool shown;
    };
    const std::vector<Part> parts = {
        {"obj_fx_rush", hero->obj_fx_rush.Get(), false},
        {"obj_fx_boost", hero->obj_fx_boost.Get(), false},
        {"obj_fx_shield", hero->obj_fx_shield.Get(), false},
        {"obj_fx_shield_broken", hero->obj_fx_shield_broken.Get(), false},
        {"obj_fx_hit_left_side", hero->obj_fx_hit_left_side.Get(), true},
        {"obj_fx_hit_right_side", hero->obj_fx_hit_right_side.Get(), true},
        {"Shadow", hero->m_shadow.Get(), true},
    };
    for (const Part& part : parts) {
        ASSERT_NE(part.object, nullptr) << part.name << " is not set";
        EXPECT_EQ(part.object->ActiveSelf(), part.shown) << part.name;
    }
    const engine::Transform& self = hero->transform();
    ASSERT_TRUE(hero->pos_front && hero->pos_closeFront);
    const float front = self.InverseTransformPoint(hero->pos_front->Position()).z;
    const float closeFront = self.InverseTransformPoint(hero->pos_closeFront->Position()).z;
    EXPECT_GT(closeFront, 0.0f) << "pos_closeFront is not in front of the runner";
    EXPECT_GT(front, closeFront) << "pos_front is not beyond pos_closeFront";
    EXPECT_LT(self.InverseTransformPoint(hero->obj_fx_hit_left_side->transform().Position()).x, 0.0f);
    EXPECT_GT(self.InverseTransformPoint(hero->obj_fx_hit_right_side->transform().Position()).x, 0.0f);
}

// Every state the hero asks its animator for, on foot and with the jetpack,
// and the state that plays. A state the controller lacks would leave the
// animator where it was.
TEST_F(RealHeroTest, ItsModelPlaysEveryStateTheHeroAsksFor) {
    BootToLobby();
    StartRunFromLobby();
    JuxRunnerController* hero = RealHero();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->animator(), nullptr);
    struct Case {
        const char* asked;
        bool jetpack;
        const char* plays;
    };
    const std::vector<Case> cases = {
        {"Idle", false, "Idle"},
        {"run", false, "run"},
        {"Boost_Run", false, "Boost_Run"},
        {"Jump0", false, "Jump0"},
        {"Jump_Down", false, "Jump_Down"},
        {"Sliding0", false, "Sliding0"},
        {"Sliding1", false, "Sliding1"},
        {"Right_Move0", false, "Right_Move0"},
        {"Right_Move1", false, "Right_Move1"},
        {"Left_Move0", false, "Left_Move0"},
        {"Left_Move1", false, "Left_Move1"},
        {"Jump_Right_Move0", false, "Jump_Right_Move0"},
        {"Jump_Right_Move1", false, "Jump_Right_Move1"},
        {"Jump_Left_Move0", false, "Jump_Left_Move0"},
        {"Jump_Left_Move1", false, "Jump_Left_Move1"},
        {"Right_Bump", false, "Right_Bump"},
        {"Left_Bump", false, "Left_Bump"},
        {"Front_Bump", false, "Front_Bump"},
        {"listen", false, "listen"},
        {"run", true, "Jet_run"},
        {"Boost_Run", true, "Jet_Boost_Run"},
        {"Idle", true, "Jet_Idle"},
        {"Jump0", true, "Jet_Jump0"},
        {"Jump_Down", true, "Jet_Jump_Down"},
        {"Sliding0", true, "Jet_Sliding0"},
        {"Sliding1", true, "Jet_Sliding1"},
        {"Right_Move1", true, "Jet_Right_Move"},
        {"Left_Move0", true, "Jet_Left_Move"},
        {"Jump_Right_Move0", true, "Jet_Jump_Right_Move"},
        {"Jump_Left_Move1", true, "Jet_Jump_Left_Move"},
        {"Right_Bump", true, "Jet_Right_Bump"},
        {"Left_Bump", true, "Jet_Left_Bump"},
    };
    engine::Animator* animator = hero->animator();
    for (const Case& c : cases) {
        // From a state that is none of the cases'.
        animator->Play("knockdown");
        Step();
        hero->m_movingTypeOn[0] = c.jetpack;
        hero->PlayAnimation(c.asked, 0.0f);
        Step();
        EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName(c.plays))
            << c.asked << (c.jetpack ? " with the jetpack" : "") << " should play " << c.plays;
    }
    hero->m_movingTypeOn[0] = false;
    // Death plays without the jetpack's clips.
    hero->m_movingTypeOn[0] = true;
    hero->PlayAnimationWithoutMovingType("Dead", 0.0f);
    Step();
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Dead"));
    hero->m_movingTypeOn[0] = false;
}

// Two visits of the run scene with the real hero, and the lobby between:
// the first visit's hero and model go with their scene, and nothing of them
// is touched afterwards (the ASan build checks the second half).
TEST_F(RealHeroTest, LeavingTheRunSceneTakesTheHeroAndItsModelAlong) {
    BootToLobby();
    StartRunFromLobby();
    JuxRunnerController* first = RealHero();
    ASSERT_NE(first, nullptr);
    const engine::Ref<JuxRunnerController> hero(first);
    const engine::Ref<engine::GameObject> model(first->m_modelFromResourceManager());
    ASSERT_TRUE(model);
    const int lobbies = TraceCount("lobby start");
    Hub()->ReturnToLobby();
    RunUntil([lobbies, this] { return TraceCount("lobby start") == lobbies + 1; });
    EXPECT_FALSE(hero) << "the hero outlived its scene";
    EXPECT_FALSE(model) << "the hero's model outlived its scene";
    StartRunFromLobby();
    JuxRunnerController* second = RealHero();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->HasModel());
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(second->GetRunnerState(), game::RunnerController::State::Running);
}

// The lobby's hero preview turns its head only while the lobby's main
// screen shows; once its scene is gone the lobby's events reach the run's
// manager, whose switch then finds no controller to touch.
TEST_F(RealHeroTest, TheLobbysShowAndHideSwitchThePreviewsLookAtAndTouchNothingOnceItIsGone) {
    BootToLobby();
    const engine::Ref<game::LookAtController> preview = game::LookAtController::Instance;
    ASSERT_TRUE(preview) << "the lobby's hero preview has no look-at controller";
    game::LobbyUIManager::Event_OnLobbyMainHide->Raise();
    EXPECT_FALSE(game::LookAtController::interactionEnabled);
    game::LobbyUIManager::Event_OnLobbyMainShow->Raise();
    EXPECT_TRUE(game::LookAtController::interactionEnabled);

    StartRunFromLobby();
    EXPECT_FALSE(preview) << "the preview outlived the lobby scene";
    EXPECT_FALSE(game::LookAtController::Instance);
    game::LobbyUIManager::Event_OnLobbyMainHide->Raise();
    EXPECT_FALSE(game::LookAtController::interactionEnabled);
    game::LookAtController::SetInteractionEnable(true);
    EXPECT_TRUE(game::LookAtController::interactionEnabled);
}

// The session's word for the hero, from either kind: it decides the kind the
// next run scene builds; any other word changes nothing and says why.
struct SelectCase {
    const char* name;
    HeroKind before;
    const char* word;
    bool accepted;
    HeroKind after;
};

class HeroSelectionTest : public RunTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(HeroSelectionTest, TheWordDecidesWhichHeroTheRunSceneBuilds) {
    const SelectCase& c = GetParam();
    BootToLobby();
    game::SetInGameHero(c.before);
    engine::LogCapture* log = world().Capture();
    ASSERT_NE(log, nullptr);
    log->Clear();
    EXPECT_EQ(game::SelectInGameHero(c.word), c.accepted);
    EXPECT_EQ(game::InGameHero(), c.after);
    const bool complained = log->Contains(engine::LogLevel::Error, std::string("hero: \"") + c.word + "\"");
    EXPECT_EQ(complained, !c.accepted) << "a refused word names itself in an error line, and only then";
    StartRunFromLobby();
    const bool test = c.after == HeroKind::Test;
    EXPECT_EQ(engine::FindObjectOfType<game::TestRunnerController>() != nullptr, test);
    EXPECT_EQ(engine::FindObjectOfType<JuxRunnerController>() != nullptr, !test);
    EXPECT_EQ(Hero() != nullptr && Manager()->m_runner.Get() == Hero(), test);
}

INSTANTIATE_TEST_SUITE_P(
    Words, HeroSelectionTest,
    ::testing::Values(SelectCase{"TestFromReal", HeroKind::Real, "test", true, HeroKind::Test},
                      SelectCase{"RealFromTest", HeroKind::Test, "real", true, HeroKind::Real},
                      SelectCase{"BadWordKeepsTest", HeroKind::Test, "Real", false, HeroKind::Test},
                      SelectCase{"BadWordKeepsReal", HeroKind::Real, "", false, HeroKind::Real}),
    [](const ::testing::TestParamInfo<SelectCase>& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace runner_test
