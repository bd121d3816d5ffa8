/*
 * Keeps the boss a variable gap ahead of the runner, puts out the builder's rows as it advances
 * and runs the rocket battle against it. START_INGAME resets it; after that each FixedUpdate lays
 * a row if one is due, takes the gap from distanceGapUpdater and converts the resulting track
 * position into a world position. Methods that move the boss give the updater a new goal and leave
 * the placing to FixedUpdate. A battle is started by SetBattleState(Playing), counted down in
 * OnRocketHit and closed through End, which falls back to Ready.
 */
#include "game/runner/boss_controller.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/math/quaternion.hpp"
#include "game/core/developer_build.hpp"
#include "game/core/effect_manager.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/opening_controller.hpp"
#include "game/runner/pattern_state.hpp"
#include "game/runner/platform_builder.hpp"
#include "game/runner/platform_node.hpp"
#include "game/runner/standin/run_world_standins.hpp"
#include "game/runner/ui/boss_hp.hpp"
#include "game/runner/ui/boss_warning.hpp"

namespace game {

using engine::Vector3;
using Mode = Util::Transistor::Mode;

namespace {

constexpr Vector3 kModelOffset{0.0f, 1.5f, 0.0f};
constexpr Vector3 kBlowupBelow{0.0f, -10.0f, 0.0f};
constexpr float kBlowupRadius = 100.0f;
constexpr float kBlowupForce = 10000.0f;
constexpr float kBlowupDespawn = 2.0f;
constexpr float kOpeningBossSpeed = 34.0f;
constexpr float kOpeningPassSpeed = 80.0f;
constexpr float kRevivalGap = 50.0f;
constexpr float kStartGap = 10.0f;

const JuxInGameConfig::Config* Tuning() { return JuxInGameConfig::config->get(); }

// The start, in seconds, of `normalizedTime` of the named state's clip (the
// engine cross-fades by fixed time); a negative time keeps a playing state's time.
float FixedStart(const engine::Animator& animator, std::string_view state, float normalizedTime, int layer) {
    if (normalizedTime < 0.0f) return engine::Animator::kKeepTime;
    const auto& controller = animator.Controller();
    if (!controller) return 0.0f;
    for (int l = 0; l < static_cast<int>(controller->layers.size()); ++l) {
        // A negative layer searches the layers in order and the first one with the state decides
        // the clip length. If none has it, the start is 0.
        if (layer >= 0 && l != layer) continue;
        const int index = controller->StateIndex(l, state);
        // Turns a fraction into seconds: 0.1 of a clip lasting 2 seconds starts it at 0.2.
        if (index >= 0) return normalizedTime * controller->layers[l].states[index].length;
    }
    return 0.0f;
}

}  // namespace

void BossAnimatorReciever::SetAnimation(int boost_on) {
    // Exactly 1 selects the boost effect and any other number the normal one, so the two are
    // switched in opposition.
    if (engine::GameObject* fx = fx_boost_.Get()) fx->SetActive(boost_on == 1);
    if (engine::GameObject* fx = fx_normal_.Get()) fx->SetActive(boost_on != 1);
}

void BossController::VisitReferences(engine::ReferenceVisitor& visitor) {
    visitor(bossT);
    visitor(modelNormal);
    visitor(modelBeach);
    visitor(i_objBossHp);
    visitor(i_openingController);
    visitor(m_track);
    visitor(objectPoint);
    visitor(robotAnimator);
    visitor(potAnimator);
}

void BossController::Awake() {
    bossT = engine::Ref<engine::Transform>(&transform());
    if (InGameManager* manager = InGameManager::Instance.Get()) {
        if (transform().Parent() != &manager->transform()) transform().SetParent(&manager->transform(), false);
    }
    const SharedData* shared = SharedData::Instance.Get();
    const bool beach = shared && shared->currentThemeType == ThemaType::Beach;
    const engine::GameObject* model = beach ? modelBeach.Get() : modelNormal.Get();
    // Without a model the boss still runs and lays rows; its animator references simply stay as
    // they were.
    if (!model) return;
    engine::GameObject* copy = SceneObjectTool::CreateAndAttach(model, &transform(), true);
    if (!copy) return;
    copy->transform().SetLocalPosition(kModelOffset);
    // Looked up in the copy rather than in the template, so that later animations play on the
    // model that is on the track.
    if (auto* reciever = copy->GetComponentInChildren<BossAnimatorReciever>()) {
        objectPoint = reciever->objectPoint;
        potAnimator = reciever->potAnimator;
        robotAnimator = reciever->robotAnimator;
    } else {
        engine::Log::Warning("BossController: the boss model has no BossAnimatorReciever; no throw point or animators");
    }
}

void BossController::OnStateChanged(InGameManager::STATE state) {
    if (state == InGameManager::STATE::START_INGAME) {
        m_state = State::Running;
        SoundManager::Play(SoundManager::EFFECT::IG_Robot_Boost);
        Init();
    } else if (state == InGameManager::STATE::PLAYING) {
        distanceGapUpdater.Move(defaultDistance, 0.1f, Mode::LINEAR);
        // Shows the final gap at once to code that reads it before the next FixedUpdate, which
        // replaces it with the updater's moving value.
        distanceGap = defaultDistance;
    }
}

void BossController::Init() {
    transform().SetPosition(kStartPosition);
    m_trackPosition = Vector3::Zero();
    distanceGapUpdater.Init(kStartGap);
    distanceGap = distanceGapUpdater.Update();
    const SharedData* shared = SharedData::Instance.Get();
    // The battle display is hidden for the VeryEasy pattern, on the beach, during a tutorial and
    // when there is no shared data.
    const bool battles = shared && shared->currentPatternType != PatternType::VeryEasy &&
                         shared->currentThemeType != ThemaType::Beach && !TutorialController::instance_.Get();
    InitHpDisplay(battles, Tuning() ? Tuning()->BossMaxHp : 0);
    SetBattleState(BattleState::Ready);
}

void BossController::FixedUpdate() {
    if (!isRunning()) return;
    // Runs before the position is advanced, so rows are placed from the boss's position of the
    // previous step.
    CheckCreateObject();
    distanceGap = distanceGapUpdater.Update();

    JuxInGameManager* manager = JuxInGameManager::Current();
    const RunnerController* runner = manager ? manager->m_runner.Get() : nullptr;
    const float runnerZ = runner ? runner->TrackPosition().z : 0.0f;
    const float step = engine::Time::FixedDeltaTime();
    // The gap is stretched in proportion to the step length. With a step of 0.02 seconds the
    // factor is 1.4, so a gap of 10 puts the boss 14 ahead.
    m_trackPosition.z = runnerZ + distanceGap * (1.0f + 20.0f * step);

    Vector3 position{};
    Vector3 forward = Vector3::Forward();
    Vector3 up = Vector3::Up();
    Vector3 right{};
    Vector3 center{};
    DynamicPlatform* track = Track();
    // Without a track there is nowhere to stand: it stays where it is.
    if (!track) return;
    track->Convert(m_trackPosition, position, forward, up, right, center);
    transform().SetRotation(engine::Quaternion::LookRotation(forward, up));

    using Opening = OpeningContorller::OpeningState;
    const OpeningContorller* opening = i_openingController.Get();
    const Opening step5 = opening ? opening->openingState() : Opening::None;
    // In these opening steps the boss moves on from where it stands at a fixed speed along world
    // forward, 34 * 0.02 = 0.68 per step of 0.02 seconds. The track position is still kept up to
    // date, and the boss is set onto it once the opening has moved past these steps.
    if (step5 == Opening::Start || step5 == Opening::Boss) {
        transform().SetPosition(transform().Position() + Vector3::Forward() * (kOpeningBossSpeed * step));
    } else if (step5 == Opening::RunnerFromBoss) {
        transform().SetPosition(transform().Position() + Vector3::Forward() * (kOpeningPassSpeed * step));
    } else {
        transform().SetPosition(position);
    }

    const float every = Tuning() ? Tuning()->ChangeThemeDistance : 0.0f;
    const PatternState* patterns = Patterns();
    // The share of the theme's length covered so far: 250 run out of 1000 gives 0.25. The test for
    // a positive length prevents a division by zero.
    if (every > 0.0f && patterns) UpdateGauge((PatternState::RunDistance() - patterns->curDistance) / every);
}

void BossController::Update() {
    // A debug command: no player's keyboard may reach it in a release build.
    if constexpr (kDeveloperBuild) {
        if (isRunning() && engine::Input::GetKeyDown(engine::KeyCode::Digit0)) Escape();
    }
}

void BossController::SetBattleState(BattleState state) {
    // Set before the switch because End calls this method again with Ready, and that inner value
    // has to be the one that remains.
    b_state = state;
    switch (state) {
        case BattleState::Playing: {
            // Refilled from the configuration at each battle. Without a configuration it is 0, and
            // hits then bring just the effect and the sound.
            bossHp = Tuning() ? Tuning()->BossMaxHp : 0;
            engine::Log::Trace("boss hp " + std::to_string(bossHp));
            ShowWarning();
            SoundManager::Play(SoundManager::EFFECT::BossAlert);
            if (DynamicPlatform* track = Track()) {
                track->Blowup(GetPosition() + kBlowupBelow, kBlowupRadius, kBlowupForce, kBlowupDespawn);
            }
            break;
        }
        case BattleState::End:
            // A battle can also be ended while hp is left; it then counts as over but not as
            // cleared.
            if (bossHp <= 0) MarkBattleCleared();
            if (PatternState* patterns = Patterns()) patterns->UpdateThemaDistance();
            SetHpDisplay(-1);
            SetBattleState(BattleState::Ready);
            break;
        case BattleState::Ready: SetScreenEffect(false); break;
    }
}

void BossController::OnRocketHit() {
    if (EffectManager* effects = EffectManager::Instance.Get()) {
        const EffectManager::Handle fx = effects->Spawn("Fx_Rocket_Crush", 3.0f);
        if (engine::GameObject* object = fx.Get()) {
            // The effect follows the pot, or the boss itself when the model supplied no pot
            // animator.
            engine::Transform* pot = potAnimator.Get() ? &potAnimator->transform() : &transform();
            object->transform().SetParent(pot, false);
            object->transform().SetLocalPosition(Vector3::Zero());
        }
    }
    SoundManager::Play(SoundManager::EFFECT::RobotHit);
    // Lets defeat happen once. With 1 hp left, the first hit takes it to 0 and ends the battle,
    // and further hits stop here after their effect and sound.
    if (bossHp <= 0) return;
    bossHp -= 1;
    engine::Log::Trace("boss hp " + std::to_string(bossHp));
    // Has to come before the End state below, which puts its own value on the display; in the
    // other order this 0 would replace it.
    SetHpDisplay(bossHp);
    if (bossHp > 0) {
        PlayAnimation(AnimatorType::Robot, robot_Damage, 0.0f, 0.0f);
        PlayAnimation(AnimatorType::Pot, pot_Damage, 0.0f, 0.0f);
    } else {
        SetBattleState(BattleState::End);
        PlayAnimation(AnimatorType::Robot, robot_Stun, 0.0f, 0.0f);
        PlayAnimation(AnimatorType::Pot, pot_Stun, 0.0f, 0.0f);
        SoundManager::Play(SoundManager::EFFECT::RobotStun);
    }
}

void BossController::SetMove(float distance, float time, Mode m) { distanceGapUpdater.Move(distance, time, m); }

void BossController::PlayAnimation(AnimatorType animatorType, std::string_view stateName, float transitionDuration,
                                   float normalizedTime, int layer) {
    engine::Animator* animator = nullptr;
    if (animatorType == AnimatorType::Robot) animator = robotAnimator.Get();
    if (animatorType == AnimatorType::Pot) animator = potAnimator.Get();
    // The animators come from the model, so a boss without one skips the animation and the rest of
    // the caller's work goes on.
    if (!animator) return;
    animator->CrossFadeInFixedTime(stateName, transitionDuration, layer,
                                   FixedStart(*animator, stateName, normalizedTime, layer));
}

void BossController::PlayBoostRunAnimation(bool is_run) {
    const std::string_view state = is_run ? "Boost_Run" : "Run";
    // Switches directly, without the cross-fade PlayAnimation uses. Robot and pot receive the same
    // state name so that they stay in step.
    if (engine::Animator* robot = robotAnimator.Get()) robot->Play(state);
    if (engine::Animator* pot = potAnimator.Get()) pot->Play(state);
}

void BossController::BossRevival() {
    // Init places the gap at 50 and Move then closes it to the default within half a second, so
    // the boss comes back from far ahead.
    distanceGapUpdater.Init(kRevivalGap);
    distanceGapUpdater.Move(defaultDistance, 0.5f, Mode::LINEAR);
    distanceGap = defaultDistance;
}

Vector3 BossController::GetPosition() const { return transform().Position(); }

void BossController::StartRunning() { distanceGapUpdater.Move(defaultDistance, 0.1f, Mode::LINEAR); }

void BossController::Escape() {
    // A routine still waiting from an earlier call is stopped, so the one-second wait starts
    // afresh and two of them cannot both move the gap.
    engine::StopRoutine(m_escape);
    m_escape = engine::StartRoutine(*this, SetEscapeDistance());
    if (distanceGap <= defaultDistance) escapeCount = 0;
    distanceGapUpdater.Move(defaultDistance + attackDistance * static_cast<float>(escapeCount), 0.1f, Mode::X2);
    escapeCount += 1;
}

engine::Routine BossController::SetEscapeDistance() {
    float left = 1.0f;
    while (left > 0.0f) {
        // Waits before it subtracts, so the frame in which the routine was started does not count
        // towards the second.
        co_await engine::NextFrame{};
        left -= engine::Time::DeltaTime();
    }
    // A gap beyond the default is brought back slowly, over 5 seconds; one at or below it is left
    // alone.
    if (distanceGap > defaultDistance) distanceGapUpdater.Move(defaultDistance, 5.0f, Mode::LINEAR);
}

void BossController::CheckCreateObject() {
    if (InGameManager::CurrentState() != InGameManager::STATE::PLAYING) return;
    const JuxInGameConfig::Config* tuning = Tuning();
    const float u = tuning ? tuning->patternUnitSize : 0.0f;
    // Written as a negation so that NaN is refused along with zero and negative sizes. With a size
    // of 0 the distance test below would let a row through in every step.
    if (!(u > 0.0f)) return;
    curObstacleZ = m_trackPosition.z;
    // At most one row per unit of travel. The absolute value makes a jump back, such as the reset
    // to 0 in Init, count as travel too.
    if (std::fabs(curObstacleZ - prevObstacleZ) < u) return;
    DynamicPlatform* track = Track();
    const PlatformNode* node = track ? track->GetNode({0.0f, 0.0f, curObstacleZ}) : nullptr;
    // Looks six units ahead, so that rows stop before the boss reaches a tunnel and not just
    // inside it.
    const PlatformNode* node2 = track ? track->GetNode({0.0f, 0.0f, curObstacleZ + 6.0f * u}) : nullptr;
    const bool tunnel = node && node->theme_type_ == ThemaType::Turnel;
    const bool tunnel2 = node2 && node2->theme_type_ == ThemaType::Turnel;
    JuxInGameManager* manager = JuxInGameManager::Current();
    if (manager && manager->is_under_item_01) {
        prevObstacleZ = curObstacleZ;
        const int n = manager->item_01_line_count_;
        // The coin trail swings from side to side, ten coins at each x. Counts 0 to 9 give d = 0
        // and x = -2, and counts 40 to 49 give d = 4 and x = 2. In the next fifty the sign is
        // turned, so 50 starts at x = 2 and 99 ends at -2, where 100 carries on.
        const int d = n / 10 - (n / 50) * 5;
        float x = static_cast<float>(d - 2);
        if (tunnel) {
            // In a tunnel the trail keeps to the middle, but the count goes on and the swing
            // resumes where it would have been.
            x = 0.0f;
        } else if ((n / 50) % 2 == 1) {
            x = static_cast<float>(2 - d);
        }
        LayBoostCoin({x, 0.0f, curObstacleZ - u});
        manager->item_01_line_count_ = n + 1;
        // While this item runs, coins take the place of the builder's rows, so nothing is taken
        // from the builder.
        return;
    }
    // Recorded before the tunnel test, so rows due inside a tunnel are skipped and the first one
    // after it comes at the normal spacing.
    prevObstacleZ = curObstacleZ;
    if (tunnel || tunnel2) return;
    const bool allowThrow = !(manager && manager->is_under_item_02);
    bool isFiveLine = false;
    const int thrown = TakeRow(isFiveLine, allowThrow);
    // No throw animation when the builder produced nothing for this row.
    if (thrown == 0) return;
    PlayAnimation(AnimatorType::Robot, isFiveLine || thrown == 5 ? robot_5Line : robot_1Line, 0.2f, 0.1f);
    PlayAnimation(AnimatorType::Pot, pot_put, 0.2f, 0.0f);
}

DynamicPlatform* BossController::Track() const {
    // The track assigned to this boss comes before the shared instance. Both may be missing, so
    // callers test the result.
    if (DynamicPlatform* track = m_track.Get()) return track;
    return DynamicPlatform::Instance.Get();
}

PatternState* BossController::Patterns() const {
    DynamicPlatform* track = Track();
    return track ? track->patternState.Get() : nullptr;
}

PlatformBuilder* BossController::Builder() const {
    // The test track's builder has no rows: the boss takes none there.
    DynamicPlatform* track = Track();
    return track ? dynamic_cast<PlatformBuilder*>(track->m_builder.Get()) : nullptr;
}

// ---- The builder's rows and the HUD's displays.

int BossController::TakeRow(bool& isFiveLine, bool allowThrow) {
    PlatformBuilder* builder = Builder();
    if (!builder) return 0;
    return static_cast<int>(builder->CreateObject(curObstacleZ, isFiveLine, 6, allowThrow).size());
}

void BossController::LayBoostCoin(Vector3 trackPosition) {
    PlatformBuilder* builder = Builder();
    DynamicPlatform* track = Track();
    PlatformNode* latest = track ? track->TheLatest() : nullptr;
    // Tested before Spawn, so no coin is taken from the pool when there is nowhere to put it.
    if (!builder || !latest) return;
    engine::GameObject* coin = DynamicPlatform::defaultPool().Spawn("Coin", &latest->transform());
    if (!coin) {
        engine::Log::Error("BossController: no \"Coin\" in the pool \"Default\"; the boost trail has a gap");
        return;
    }
    builder->AddToPlatform(&coin->transform(), &latest->transform(), trackPosition, false, true);
}

void BossController::MarkBattleCleared() {
    DynamicPlatform* track = Track();
    // Goes through the base TrackBuilder, so the mark also reaches a builder for which Builder()
    // returns null.
    if (TrackBuilder* builder = track ? track->m_builder.Get() : nullptr) builder->isBossBattleClear = true;
}

void BossController::InitHpDisplay(bool shown, int maxHp) {
    BossHP* display = i_objBossHp.Get();
    if (!display) return;
    display->gameObject().SetActive(shown);
    // The maximum is handed over even when the display has just been hidden.
    display->Init(maxHp);
}

void BossController::UpdateGauge(float amount) {
    if (BossHP* display = i_objBossHp.Get()) display->UpdateGauge(amount);
}

void BossController::SetHpDisplay(int hp) {
    if (BossHP* display = i_objBossHp.Get()) display->SetHp(hp);
}

namespace {

BossWarning* Warning() {
    GameUIManager* hub = GameUIManager::Instance.Get();
    return hub ? hub->i_objBossWarning.Get() : nullptr;
}

}  // namespace

void BossController::ShowWarning() {
    engine::Log::Trace("boss warning");
    BossWarning* warning = Warning();
    if (!warning) {
        // No warning to wait for: the pips come at once.
        if (BossHP* display = i_objBossHp.Get()) display->ResetHp();
        return;
    }
    BossHP* display = i_objBossHp.Get();
    // ResetHp is passed on for the warning to call. Without a display an empty callback goes
    // along, so the warning itself still appears.
    warning->OnBossWarning(display ? engine::Callback<>(display, &BossHP::ResetHp) : engine::Callback<>());
}

void BossController::SetScreenEffect(bool on) {
    // Does nothing when the HUD or its warning is absent, which lets Init reach Ready without
    // either.
    if (BossWarning* warning = Warning()) warning->SetBossScreenEffect(on);
}

}  // namespace game
