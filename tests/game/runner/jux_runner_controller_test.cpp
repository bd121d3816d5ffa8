/*
 * Checks a runner from dressing to running: InitModel hangs a model on it, the animation calls
 * drive that model's animator, and boards, pooled attachments and effects are hung on it. The
 * fixture makes one runner the manager's player, and much depends on that link: a runner that is
 * not the player ignores the animation calls, and hands its model back on release. Results are
 * read from the runner's fields, the animator and the pools' spawn counts. An animator takes up a
 * clip when a frame runs, so tests call Step between asking for a clip and looking at it.
 */
#include "game/runner/jux_runner_controller.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/pool/pool.hpp"
#include "game/core/effect_manager.hpp"
#include "game/core/resource_manager.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/runner/jux_in_game_effect.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "tests/game/core/model_cache_fixture.hpp"

namespace runner_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using game::EffectManager;
using game::JuxInGameManager;
using game::JuxRunnerController;
using MovingType = JuxRunnerController::MOVING_TYPE;

// The hero's states as the character models author them (every clip 1 s),
// starting in "Start" so that a played "Idle" shows.
constexpr const char* kHeroController = R"({
  "name": "hero",
  "parameters": [{"name": "is_boosting", "type": "bool"}, {"name": "Jump_Normal", "type": "int"}],
  "layers": [{"name": "Base", "defaultState": "Start", "states": [
    {"name": "Start", "length": 1.0, "loop": true},
    {"name": "Idle", "length": 1.0, "loop": true},
    {"name": "run", "length": 1.0, "loop": true},
    {"name": "Boost_Run", "length": 1.0, "loop": true},
    {"name": "Jump0", "length": 1.0},
    {"name": "Right_Move1", "length": 1.0},
    {"name": "Jet_Right_Move", "length": 1.0},
    {"name": "Jet_run", "length": 1.0, "loop": true},
    {"name": "listen", "length": 1.0, "loop": true},
    {"name": "knockdown", "length": 1.0}
  ]}]
})";

// A power of two fraction, so adding it up in floats is exact: 64 steps make one second and 13
// steps make 0.203 s, just past a 0.2 s blend.
constexpr float kDt = 1.0f / 64.0f;

// A run manager holding the runner as its player, an effect manager over the
// fixture's effect templates ("FX_Coin", "FX_levelup"), and a runner with its
// jetpack point. Models are built here: a body with an animator, and an
// inactive "Bip001" carrying "Dummy001".
class RunnerModelTest : public game_test::ModelCacheTest {
protected:
    // The manager has to exist before a runner is dressed, since InitModel hangs the runner under
    // it. Setting m_runner is what makes this runner the player; the final step lets the new
    // components start.
    void SetUp() override {
        ModelCacheTest::SetUp();
        costumes = {{0, 0, "pelmo_00"}};
        effects = GameObject::Create("EffectManager")->AddComponent<EffectManager>();
        manager = GameObject::Create("InGameManager")->AddComponent<JuxInGameManager>();
        runner = MakeRunner("Runner");
        manager->m_runner = engine::Ref<game::RunnerController>(runner);
        Step();
    }

    // The jetpack point is created before the component is added, so it is there whenever the
    // controller looks for it. The result is not the player until the manager's m_runner refers to
    // it.
    static JuxRunnerController* MakeRunner(const char* name) {
        GameObject* object = GameObject::Create(name);
        GameObject::Create("Point_Jetpack", &object->transform());
        return object->AddComponent<JuxRunnerController>();
    }

    // The model and both bones start inactive, so InitModel has to switch the model on and search
    // inactive children too. The biped's offset of 0.3 to the side is what the shadow tests look
    // for, as it separates the biped's position from the runner's.
    static GameObject* MakeModel(const char* name = "pelmo") {
        GameObject* model = GameObject::Create(name, nullptr, false);
        GameObject* biped = GameObject::Create("Bip001", &model->transform(), false);
        biped->transform().SetLocalPosition({0.3f, 0.5f, 0.0f});
        GameObject::Create("Dummy001", &biped->transform(), false);
        EXPECT_TRUE(model->AddComponent<engine::Animator>()->SetControllerFromJson(kHeroController));
        return model;
    }

    // A template for a pool, kept inactive so that only its copies run.
    static GameObject& Template(const char* name) { return *GameObject::Create(name, nullptr, false); }

    engine::Animator* Animator() const { return runner->animator(); }
    // The state the layer is in, or blends toward.
    std::string Playing() const {
        // A blended clip stays the next state until its blend is over, so one step after a 0.2 s
        // blend begins only the next state names the clip that was asked for.
        engine::Animator* a = runner->animator();
        if (!a) return "";
        return a->IsInTransition(0) ? a->GetNextStateInfo(0).Name() : a->GetCurrentStateInfo(0).Name();
    }

    void DressRunner(int32_t character = 0) {
        runner->InitModel(MakeModel(), character, 0);
        Step();
    }

    // Swaps the shared config for a fresh one, so it has to come before the calls that read it. By
    // these figures the climb from 10 to 20 at 0.01 per unit takes 1000 units.
    static void SetTuning(float jumpHeight) {
        auto tuning = std::make_shared<game::JuxInGameConfigCSV>();
        tuning->initSpeed = 10.0f;
        tuning->finalSpeed = 20.0f;
        tuning->speedIncreasePerDistance = 0.01f;
        tuning->MultiplySpeedMode = 1.0f;
        tuning->jumpHeight = jumpHeight;
        *game::JuxInGameConfig::config = tuning;
    }

    EffectManager* effects = nullptr;
    JuxInGameManager* manager = nullptr;
    JuxRunnerController* runner = nullptr;
};

// ---- the model ----

TEST_F(RunnerModelTest, CharacterTwoIsShownAtFourFifthsAndEveryOtherAtFullSize) {
    struct Case {
        int32_t character;
        float scale;
    };
    // Character 2 comes up twice, each time followed by another, to show that the scale is set
    // outright. If it were multiplied in, the second time would give 0.64 and the characters after
    // it would stay below 1.
    for (const Case& c : {Case{0, 1.0f}, Case{1, 1.0f}, Case{2, 0.8f}, Case{3, 1.0f}, Case{2, 0.8f}, Case{4, 1.0f}}) {
        GameObject* model = MakeModel();
        // Odd values on the model show that InitModel resets them. The 0.8 belongs on the runner,
        // with the model at one below it, or the two would multiply.
        model->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
        model->transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
        runner->InitModel(model, c.character, 0);
        const std::string name = "character " + std::to_string(c.character);
        EXPECT_EQ(runner->transform().LocalScale(), Vector3(c.scale, c.scale, c.scale)) << name;
        EXPECT_EQ(model->transform().LocalScale(), Vector3::One()) << name;
        EXPECT_EQ(model->transform().LocalPosition(), Vector3::Zero()) << name;
        EXPECT_EQ(model->transform().Parent(), &runner->transform()) << name;
    }
}

TEST_F(RunnerModelTest, InitModelFindsInactiveBonesPlaysIdleAtOnceAndHangsTheRunnerUnderTheManager) {
    // Set as if left over from an earlier run: the position must be cleared, and a runner marked
    // dead must still come up in Idle.
    runner->platformPos = {1.0f, 2.0f, 30.0f};
    runner->m_state = JuxRunnerController::State::Death;
    GameObject* model = MakeModel();
    runner->InitModel(model, 0, 0);

    EXPECT_TRUE(model->ActiveSelf());
    ASSERT_TRUE(runner->m_biped);
    EXPECT_EQ(runner->m_biped->Name(), "Bip001");
    ASSERT_TRUE(runner->boardTransform);
    EXPECT_EQ(runner->boardTransform->Name(), "Dummy001");
    EXPECT_EQ(runner->platformPos, Vector3::Zero());
    EXPECT_EQ(runner->transform().Parent(), &manager->transform());
    EXPECT_EQ(runner->m_modelFromResourceManager(), model);
    Step();
    // Asks for the current state and not the next, so a blend into Idle would fail here.
    EXPECT_TRUE(Animator()->GetCurrentStateInfo(0).IsName("Idle"));
}

TEST_F(RunnerModelTest, TheAnimatorIsRefoundForEachModel) {
    DressRunner();
    engine::Animator* first = Animator();
    ASSERT_TRUE(first);
    GameObject* second = MakeModel("second");
    runner->InitModel(second, 0, 0);
    // A cached animator would still be the first model's. After the release there is none,
    // although the player's model stays a child of the runner, so the lookup has to go by the
    // recorded model and not by the children.
    EXPECT_EQ(Animator(), second->GetComponent<engine::Animator>());
    runner->ReleaseModel();
    EXPECT_EQ(Animator(), nullptr);
    EXPECT_FALSE(runner->HasModel());
}

TEST_F(RunnerModelTest, AModelCopiedByTheModelCacheDressesTheRunner) {
    // This copy comes from the model cache and not from MakeModel, so it has no bones and no
    // animator. Dressing must still succeed, with the missing parts left empty.
    GameObject* model = game::ResourceManager::Instance().CopyGameCharacterModel(0, 0);
    ASSERT_TRUE(model);
    runner->InitModel(model, 0, 0);
    EXPECT_TRUE(runner->HasModel());
    EXPECT_EQ(model->transform().Parent(), &runner->transform());
    EXPECT_TRUE(model->ActiveInHierarchy());
    // A model without bones or animator plays nothing and finds nothing.
    EXPECT_EQ(Animator(), nullptr);
    EXPECT_FALSE(runner->m_biped);
    EXPECT_FALSE(runner->IsAnimating("Idle"));
}

TEST_F(RunnerModelTest, NoModelIsLoggedAndLeavesTheRunnerWithout) {
    DressRunner();
    runner->InitModel(nullptr, 5, 1);
    EXPECT_FALSE(runner->HasModel());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no model for character 5"));
}

TEST_F(RunnerModelTest, ThePlayersModelIsOnlyDroppedWhileACompanionsGoesBackToTheModelCache) {
    DressRunner();
    GameObject* playerModel = runner->m_modelFromResourceManager();
    runner->AttachEffect("FX_Coin");
    runner->ReleaseModel();
    EXPECT_FALSE(runner->HasModel());
    ASSERT_NE(playerModel, nullptr);
    EXPECT_TRUE(playerModel->ActiveSelf()) << "the run's own copy goes with the scene";
    EXPECT_EQ(playerModel->transform().Parent(), &runner->transform());
    EXPECT_EQ(runner->EffectCount(), 0u);
    EXPECT_EQ(EffectManager::effectPool().SpawnedCount("FX_Coin"), 0u);

    // Not referred to by the manager's m_runner, so it counts as a companion. Its release switches
    // the model off and announces it with the manager, not the companion, as the requester.
    JuxRunnerController* companion = MakeRunner("Companion");
    GameObject* toy = MakeModel("toy");
    companion->InitModel(toy, 0, 0);
    std::vector<std::pair<const engine::Object*, GameObject*>> released;
    auto token = game::ResourceManager::Instance().OnToyModelReleased.Subscribe(
        [&released](const engine::Object* requester, GameObject* model) { released.emplace_back(requester, model); });
    companion->ReleaseModel();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].first, manager);
    EXPECT_EQ(released[0].second, toy);
    EXPECT_FALSE(toy->ActiveSelf());
    EXPECT_FALSE(companion->HasModel());
}

// ---- animations ----

TEST_F(RunnerModelTest, OnTheJetpackMovesDropTheirVariantAndEveryStateTakesTheJetPrefix) {
    DressRunner();
    struct Case {
        const char* name;
        bool jetpack;
        const char* request;
        const char* plays;
    };
    // Right_Move1 loses its trailing variant number and gains the prefix, giving Jet_Right_Move;
    // run has no number and becomes Jet_run. curAniState keeps the name that was asked for, so
    // code comparing against it need not know about the jetpack.
    const Case cases[] = {
        {"move on foot", false, "Right_Move1", "Right_Move1"},
        {"move on the jetpack", true, "Right_Move1", "Jet_Right_Move"},
        {"run on the jetpack", true, "run", "Jet_run"},
        {"run on foot", false, "run", "run"},
    };
    for (const Case& c : cases) {
        runner->m_movingTypeOn[static_cast<size_t>(MovingType::JETPACK)] = c.jetpack;
        runner->PlayAnimation(c.request, 0.2f);
        Step();
        EXPECT_EQ(Playing(), c.plays) << c.name;
        EXPECT_EQ(runner->curAniState, c.request) << c.name;
    }
    runner->m_movingTypeOn[static_cast<size_t>(MovingType::JETPACK)] = true;
    runner->PlayAnimationWithoutMovingType("Right_Move1", 0.2f);
    Step();
    EXPECT_EQ(Playing(), "Right_Move1") << "without the moving type";
}

TEST_F(RunnerModelTest, OnlyThePlayerPlaysAnimations) {
    DressRunner();
    // InitModel played Idle while the runner was still the player. Once the link is gone the calls
    // are ignored altogether: clip, recorded name and animator flag all stay as they were.
    manager->m_runner.Reset();
    runner->PlayAnimation("run");
    runner->PlayAnimationFromStart("Jump0");
    runner->SetAnimationBool("is_boosting", true);
    Step();
    EXPECT_EQ(Playing(), "Idle");
    EXPECT_EQ(runner->curAniState, "");
    EXPECT_FALSE(Animator()->GetBool("is_boosting"));
}

TEST_F(RunnerModelTest, ANormalizedStartIsAFractionOfTheTargetClip) {
    DressRunner();
    // No blend, starting halfway. The clip lasts 1 s, so one frame adds 1/64 to the fraction: 0.5
    // + 0.015625.
    runner->PlayAnimation("Jump0", 0.0f, 0.5f);
    Step();
    const engine::AnimatorStateInfo info = Animator()->GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("Jump0"));
    EXPECT_FLOAT_EQ(info.NormalizedTime(), 0.5f + kDt);

    // The target clip's time counts from the start of the blend, not its end, so after 13 frames
    // it has played 13/64 of its second.
    runner->PlayAnimationFromStart("run");
    Step(13);  // past the 0.2 s blend
    EXPECT_TRUE(Animator()->GetCurrentStateInfo(0).IsName("run"));
    EXPECT_FLOAT_EQ(Animator()->GetCurrentStateInfo(0).NormalizedTime(), 13 * kDt);
}

TEST_F(RunnerModelTest, TheBoostRunSwitchesClipFlagAndRushEffect) {
    DressRunner();
    GameObject* rush = GameObject::Create("FX_Rush", &runner->transform(), false);
    runner->obj_fx_rush = engine::Ref<GameObject>(rush);

    runner->PlayBoostRunAnimation(true);
    Step();
    EXPECT_EQ(Playing(), "Boost_Run");
    EXPECT_TRUE(Animator()->GetBool("is_boosting"));
    EXPECT_TRUE(rush->ActiveSelf());
    // The jump replaces the clip but leaves the boost on, so the conditional call picks Boost_Run
    // again. Once the boost is switched off, the same call picks run.
    runner->PlayAnimation("Jump0", 0.0f);
    runner->PlayRunAnimationWithCondition();
    Step();
    EXPECT_EQ(Playing(), "Boost_Run") << "the run after a jump keeps the boost";

    runner->PlayBoostRunAnimation(false);
    runner->PlayRunAnimationWithCondition();
    Step();
    EXPECT_EQ(Playing(), "run");
    EXPECT_FALSE(Animator()->GetBool("is_boosting"));
    EXPECT_FALSE(rush->ActiveSelf());
}

TEST_F(RunnerModelTest, TheAnimatorPaceIsTheCapAtEverySpeedAndTheFrameWritesIt) {
    SetTuning(2.0f);
    DressRunner();
    for (const float z : {0.0f, 300.0f, 1000.0f, 5000.0f}) {
        runner->platformPos.z = z;
        EXPECT_FLOAT_EQ(runner->animatorSpeed(), 1.3f) << "at distance " << z;
    }
    runner->platformPos.z = 0.0f;
    // Asking for the pace writes nothing to the animator; it still runs at 1 until a frame passes
    // after StartRun.
    EXPECT_FLOAT_EQ(Animator()->Speed(), 1.0f);
    runner->StartRun();
    Step();
    EXPECT_FLOAT_EQ(Animator()->Speed(), 1.3f);
}

TEST_F(RunnerModelTest, IsAnimatingAsksLayerZeroAndFocusListensUnlessKnockedDown) {
    EXPECT_FALSE(runner->IsAnimating("Idle")) << "no animator";
    DressRunner();
    EXPECT_TRUE(runner->IsAnimating("Idle"));
    EXPECT_FALSE(runner->IsAnimating("run"));

    runner->SetFocus(true);
    Step(13);
    EXPECT_TRUE(runner->IsAnimating("listen"));
    EXPECT_FLOAT_EQ(runner->idleTimer, 60.0f);

    // The knockdown clip lasts 1 s and the 14 steps take about 0.22 s, so it is still playing when
    // checked. Gaining focus leaves it alone, while losing focus goes to Idle even from a
    // knockdown.
    runner->PlayAnimation("knockdown", 0.0f);
    Step();
    runner->SetFocus(true);
    Step(13);
    EXPECT_TRUE(runner->IsAnimating("knockdown"));

    runner->SetFocus(false);
    Step(13);
    EXPECT_TRUE(runner->IsAnimating("Idle"));
    EXPECT_FLOAT_EQ(runner->idleTimer, 5.0f);
}

// ---- board, attachments and effects ----

TEST_F(RunnerModelTest, TheBoardHangsHiddenAtTheJetpackPointAndShowsWithItsTrail) {
    DressRunner();
    GameObject* board = GameObject::Create("wing");
    board->transform().SetLocalPosition({5.0f, 5.0f, 5.0f});
    runner->InitBoard(nullptr);
    EXPECT_FALSE(runner->currentBoard);
    runner->InitBoard(board);
    EXPECT_EQ(board->transform().Parent()->Name(), "Point_Jetpack");
    EXPECT_EQ(board->transform().LocalPosition(), Vector3::Zero());
    EXPECT_FALSE(board->ActiveSelf());

    // Registered before the first AttachBoard, so the missing trail is down to the vehicle's trail
    // type and not to a missing template.
    EffectManager::effectPool().RegisterTemplate("FX_StarTrail", Template("FX_StarTrail"));
    runner->AttachBoard();
    EXPECT_TRUE(board->ActiveSelf());
    EXPECT_EQ(runner->Effect("FX_StarTrail"), nullptr) << "no trail on this vehicle";
    runner->DetachBoard();
    EXPECT_FALSE(board->ActiveSelf());

    manager->m_vehicleTrailType = 1;
    runner->AttachBoard();
    EXPECT_NE(runner->Effect("FX_StarTrail"), nullptr);
    runner->DetachBoard();
    EXPECT_EQ(runner->Effect("FX_StarTrail"), nullptr);
    EXPECT_EQ(EffectManager::effectPool().SpawnedCount("FX_StarTrail"), 0u);
}

TEST_F(RunnerModelTest, AnAttachmentComesFromTheDefaultPoolAndHangsAtItsPoint) {
    engine::Pool& pool = JuxRunnerController::defaultPool();
    EXPECT_EQ(pool.Name(), "Default");
    pool.RegisterTemplate("JetpackForAttachment", Template("JetpackForAttachment"));

    // No model is dressed here: the point belongs to the runner itself, so attachments do not
    // depend on a model.
    runner->Attach("JetpackForAttachment", "Point_Jetpack");
    GameObject* jetpack = runner->Attachment("JetpackForAttachment");
    ASSERT_TRUE(jetpack);
    EXPECT_EQ(jetpack->transform().Parent()->Name(), "Point_Jetpack");
    EXPECT_EQ(jetpack->transform().LocalPosition(), Vector3::Zero());

    // A name already held is returned before it is spawned again. The other way round the pool
    // would have two instances out and the first would be lost from the record.
    runner->Attach("JetpackForAttachment", "Point_Jetpack");
    EXPECT_EQ(pool.SpawnedCount("JetpackForAttachment"), 1u) << "the first went back before the second came";
    EXPECT_EQ(runner->AttachmentCount(), 1u);

    runner->Detach("JetpackForAttachment");
    EXPECT_EQ(pool.SpawnedCount("JetpackForAttachment"), 0u);
    EXPECT_EQ(pool.DespawnedCount("JetpackForAttachment"), 1u);
    EXPECT_EQ(runner->AttachmentCount(), 0u);

    runner->Attach("NoSuchThing", "Point_Jetpack");
    EXPECT_EQ(runner->AttachmentCount(), 0u);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"NoSuchThing\" Not found"));
}

TEST_F(RunnerModelTest, TheTracksPoolTakesOverThroughTheSeam) {
    engine::Pool& track = engine::Pools::Get("TrackPool");
    track.RegisterTemplate("JetpackForAttachment", Template("JetpackForAttachment"));
    // The runner was made before the source changed, so Attach has to ask for the pool when it is
    // used and not keep one from its creation. The source is set on the class, not on one runner.
    JuxRunnerController::SetDefaultPoolSource([]() -> engine::Pool& { return engine::Pools::Get("TrackPool"); });
    runner->Attach("JetpackForAttachment", "Point_Jetpack");
    EXPECT_EQ(track.SpawnedCount("JetpackForAttachment"), 1u);
    runner->ClearAllAttachments();
    EXPECT_EQ(track.DespawnedCount("JetpackForAttachment"), 1u);
}

TEST_F(RunnerModelTest, AnAttachmentTakenBackAndLentToAnotherIsLeftToItsNewOwner) {
    engine::Pool& pool = JuxRunnerController::defaultPool();
    pool.RegisterTemplate("JetpackForAttachment", Template("JetpackForAttachment"));
    runner->Attach("JetpackForAttachment", "Point_Jetpack");
    GameObject* jetpack = runner->Attachment("JetpackForAttachment");
    ASSERT_TRUE(jetpack);
    // Returned behind the runner's back and lent out again as the same object. The runner's record
    // still points at it, so the pointer alone cannot tell whose loan it is.
    pool.Despawn(*jetpack);
    GameObject* other = pool.Spawn("JetpackForAttachment");
    ASSERT_EQ(other, jetpack) << "the pool lends the same instance again";

    EXPECT_EQ(runner->Attachment("JetpackForAttachment"), nullptr);
    runner->Detach("JetpackForAttachment");
    EXPECT_TRUE(pool.IsSpawned(*other));
    // This spawns a second instance beside the other user's. Clearing must return just that one,
    // which leaves a spawned count of 1.
    runner->Attach("JetpackForAttachment", "Point_Jetpack");
    runner->ClearAllAttachments();
    EXPECT_TRUE(pool.IsSpawned(*other));
    EXPECT_EQ(pool.SpawnedCount("JetpackForAttachment"), 1u);
}

TEST_F(RunnerModelTest, AttachingTheSameEffectTwiceKeepsOneRecordedAndReturnsTheFirst) {
    runner->AttachEffect("FX_Coin", 0.0f, Vector3::Up() * 1.5f);
    GameObject* first = runner->Effect("FX_Coin");
    ASSERT_TRUE(first);
    // The generation tells one loan of an instance from the next. Pointers would not do, since the
    // pool may lend the same object again.
    const uint64_t firstGeneration = EffectManager::effectPool().SpawnGeneration(*first);
    runner->AttachEffect("FX_Coin", 0.0f, Vector3::Up() * 1.5f);
    EXPECT_EQ(runner->EffectCount(), 1u);
    EXPECT_EQ(EffectManager::effectPool().SpawnedCount("FX_Coin"), 1u);
    GameObject* second = runner->Effect("FX_Coin");
    ASSERT_TRUE(second);
    EXPECT_NE(EffectManager::effectPool().SpawnGeneration(*second), firstGeneration);
}

TEST_F(RunnerModelTest, ATimedEffectThatWentBackIsNeverTakenFromItsNextUser) {
    runner->AttachEffect("FX_Coin", 1.0f, Vector3::Up() * 1.5f);
    GameObject* coin = runner->Effect("FX_Coin");
    ASSERT_TRUE(coin);
    Step(64);  // its second is over: back in the pool, still recorded
    EXPECT_EQ(runner->EffectCount(), 1u);
    EXPECT_EQ(runner->Effect("FX_Coin"), nullptr);

    EffectManager::Handle other = effects->Spawn("FX_Coin", 0.0f);
    ASSERT_EQ(other.Get(), coin) << "the pool lends the same instance to someone else";
    GameObject* holder = GameObject::Create("OtherUser");
    // Given a parent of its own, so that a runner taking the instance back or moving it would be
    // noticed.
    other->transform().SetParent(&holder->transform());

    runner->AttachEffect("FX_Coin", 0.0f);
    EXPECT_TRUE(other);
    EXPECT_EQ(other->transform().Parent(), &holder->transform());
    EXPECT_EQ(EffectManager::effectPool().SpawnedCount("FX_Coin"), 2u);
    runner->ClearAllAttachments();
    EXPECT_TRUE(other);
    EXPECT_EQ(EffectManager::effectPool().SpawnedCount("FX_Coin"), 1u);
}

TEST_F(RunnerModelTest, AFollowingEffectSitsAtItsOffsetFromTheRunnerAndFollowsIt) {
    GameObject& magnet = Template("FX_Magnet");
    magnet.AddComponent<game::JuxInGameEffect>();
    EffectManager::effectPool().RegisterTemplate("FX_Magnet", magnet);
    runner->transform().SetPosition({1.0f, 0.0f, 10.0f});
    // Comes to (0, 0.6, 0.6), so a runner at (1, 0, 10) puts the effect at (1, 0.6, 10.6).
    const Vector3 offset = (Vector3::Forward() + Vector3::Up()) * 0.6f;

    runner->AttachEffect("FX_Magnet", 0.0f, offset);
    GameObject* effect = runner->Effect("FX_Magnet");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->transform().Position(), Vector3(1.0f, 0.6f, 10.6f)) << "placed at once";
    runner->transform().SetPosition({-1.0f, 0.0f, 20.0f});
    Step();
    EXPECT_EQ(effect->transform().Position(), Vector3(-1.0f, 0.6f, 20.6f));

    runner->DetachEffect("FX_Magnet");
    // The pool hands out the same instance again, so a target left from the last use would make it
    // trail the runner.
    EffectManager::Handle again = effects->Spawn("FX_Magnet", 0.0f);
    ASSERT_EQ(again.Get(), effect);
    EXPECT_FALSE(again->GetComponent<game::JuxInGameEffect>()->target) << "a new hand-out follows nothing";
}

TEST_F(RunnerModelTest, EffectObjectsAreSwitchedAndTheShieldTakesItsBrokenFormAlong) {
    auto make = [this](const char* name) {
        return engine::Ref<GameObject>(GameObject::Create(name, &runner->transform(), false));
    };
    runner->obj_fx_boost = make("boost");
    runner->obj_fx_shield = make("shield");
    runner->obj_fx_shield_broken = make("broken");
    runner->ShowBoostEffect(true);
    runner->ShowShieldEffect(true);
    runner->obj_fx_shield_broken->SetActive(true);
    EXPECT_TRUE(runner->obj_fx_boost->ActiveSelf());
    EXPECT_TRUE(runner->obj_fx_shield->ActiveSelf());
    runner->ShowShieldEffect(false);
    EXPECT_FALSE(runner->obj_fx_shield->ActiveSelf());
    EXPECT_FALSE(runner->obj_fx_shield_broken->ActiveSelf());
    runner->ShowBoostEffect(false);
    EXPECT_FALSE(runner->obj_fx_boost->ActiveSelf());
}

// ---- shadow ----

TEST_F(RunnerModelTest, TheShadowLiesUnderTheBipedAndShrinksToHalfAtJumpHeight) {
    SetTuning(2.0f);
    DressRunner();
    GameObject* shadow = GameObject::Create("Shadow");
    runner->m_shadow = engine::Ref<GameObject>(shadow);
    struct Case {
        float height;
        float size;
    };
    // Size is 1 - 0.5 * height / jump height, held at 0.5 from the jump height up: 1 of 2 gives
    // 0.75, and 6 gives the same as 2. Height is the runner's, not the biped's; the biped's extra
    // 0.5 would already shrink the first case to 0.875.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{1.0f, 0.75f}, Case{2.0f, 0.5f}, Case{6.0f, 0.5f}}) {
        runner->transform().SetPosition({0.0f, c.height, 5.0f});
        runner->UpdateShadow({0.0f, 0.0f, 5.0f}, Vector3::Up());
        const std::string name = "height " + std::to_string(c.height);
        // The 0.3 comes from the biped's offset; the 0.05 lifts the shadow off the ground point
        // along the given up vector.
        EXPECT_EQ(shadow->transform().Position(), Vector3(0.3f, 0.05f, 5.0f)) << name;
        EXPECT_EQ(shadow->transform().LocalScale(), Vector3(c.size, c.size, c.size)) << name;
    }
}

TEST_F(RunnerModelTest, WithoutAJumpHeightTheShadowKeepsItsSizeAndSaysSoOnce) {
    // Zero would be the divisor of the shrink ratio, so the size is left alone while the position
    // is still updated.
    SetTuning(0.0f);
    DressRunner();
    GameObject* shadow = GameObject::Create("Shadow");
    runner->m_shadow = engine::Ref<GameObject>(shadow);
    runner->transform().SetPosition({0.0f, 3.0f, 0.0f});
    runner->UpdateShadow(Vector3::Zero(), Vector3::Up());
    // The second call is there to show that the log line is not repeated.
    runner->UpdateShadow(Vector3::Zero(), Vector3::Up());
    EXPECT_EQ(shadow->transform().LocalScale(), Vector3::One());
    EXPECT_EQ(shadow->transform().Position(), Vector3(0.3f, 0.05f, 0.0f));
    int lines = 0;
    for (const engine::LogLine& line : LogLines()) lines += line.text.find("jump height") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// ---- the run's broadcast ----

TEST_F(RunnerModelTest, StartingTheRunClearsAttachmentsRunsAndPlaysTheRunClip) {
    DressRunner();
    runner->AttachEffect("FX_Coin");
    // Left on from before; the start must put the runner back on foot, or the clip would come out
    // as Jet_run.
    runner->m_movingTypeOn[static_cast<size_t>(MovingType::JETPACK)] = true;
    runner->OnStateChanged(game::InGameManager::STATE::START_INGAME);
    EXPECT_EQ(runner->EffectCount(), 0u);
    EXPECT_EQ(runner->GetRunnerState(), JuxRunnerController::State::Running);
    EXPECT_EQ(runner->movingType(), MovingType::FOOT);
    Step();
    EXPECT_EQ(Playing(), "run");

    runner->OnStateChanged(game::InGameManager::STATE::LOBBY);
    Step();
    EXPECT_EQ(runner->GetRunnerState(), JuxRunnerController::State::Idle);
    EXPECT_EQ(Playing(), "Idle");
}

}  // namespace
}  // namespace runner_test
