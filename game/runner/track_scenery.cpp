/*
 * Chooses which segment templates enter the pool "Default" and animates the scenery around the
 * running track. Registration happens once, on waking; after that each component works alone in
 * its own frame update, without calling the others. They meet only in shared state: the run
 * manager, the live track and the scaled game clock, from which bend, swing and scroll are
 * computed rather than added up frame by frame. The bend and the far scenery also listen for
 * START_INGAME, which sets them back for a new run. A gate set has to be given its track position
 * through Init before its updates mean anything.
 */
#include "game/runner/track_scenery.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/random/random.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/thema_data_manager.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/jux_in_game_camera.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/running_data.hpp"

namespace game {

using engine::Vector3;

namespace {

// Null when there is no manager or when the current one is of another kind, so callers test the
// result.
JuxInGameManager* RunManager() { return dynamic_cast<JuxInGameManager*>(InGameManager::Instance.Get()); }

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

engine::Pool& DefaultPool::pool() { return DynamicPlatform::defaultPool(); }

// Filters the templates by theme, prepares the wanted ones and registers each under its object's
// name. Without shared data the theme falls back to BakeryTown; without theme data the name list
// is empty, so just tunnel and Bakeshop templates pass.
void PlatformPoolRegister::Register() {
    if (platformNodes.empty()) engine::Log::Error("PlatformPoolRegister: no segment templates; the track stays empty");
    const SharedData* shared = SharedData::Instance.Get();
    const ThemaType current = shared ? shared->currentThemeType : ThemaType::BakeryTown;
    const ThemaDataManager::ThemaDataPtr theme = ThemaDataManager::Instance().GetThemaDataByThemaType(current);
    // Has to live as long as names, which is a reference and binds to this empty list when there
    // is no theme.
    const std::vector<std::string> none;
    const std::vector<std::string>& names = theme ? theme->backgroundName : none;
    engine::Pool& pool = DefaultPool::pool();
    for (const engine::Ref<PlatformNode>& ref : platformNodes) {
        PlatformNode* node = ref.Get();
        if (!node) continue;
        const std::string& name = node->gameObject().Name();
        const bool tunnel = node->theme_type_ == ThemaType::Turnel;
        const bool wanted = tunnel || node->theme_type_ == ThemaType::Bakeshop ||
                            std::find(names.begin(), names.end(), name) != names.end();
        if (!wanted) continue;
        // Tunnel templates are registered as they are. The others go through Setup, then Bake, and
        // only then into the pool.
        if (!tunnel) {
            node->Setup();
            node->Bake();
        }
        pool.RegisterTemplate(name, node->gameObject());
    }
}

// The reset comes first, so that StartLerp records a flat bend as its starting point and takes
// entry 0 of the patterns.
void TwistPlatformController::Start() {
    if (JuxInGameManager* manager = RunManager()) runner = manager->m_runner;
    ResetStrength();
    StartLerp();
}

void TwistPlatformController::OnStateChanged(InGameManager::STATE state) {
    if (state == InGameManager::STATE::START_INGAME) ResetStrength();
}

// Also runs on destruction: the shader globals are not part of this component, so the last bend
// would otherwise stay in them after it is gone.
void TwistPlatformController::ResetStrength() {
    pattern_index_ = 0;
    is_running_ = false;
    curveStrengthX = 0.0f;
    curveStrengthY = 0.0f;
    ApplyStrengthToShader();
}

void TwistPlatformController::ApplyStrengthToShader() const {
    engine::ShaderGlobals::SetFloat(kCurveStrengthX, curveStrengthX);
    engine::ShaderGlobals::SetFloat(kCurveStrengthY, curveStrengthY);
}

void TwistPlatformController::Update() {
    // No bend targets: the twist never starts.
    if (patterns_.empty()) return;
    if (const auto data = GameDataManager::Instance().GetRunningData()) {
        // A latch: a score of exactly 700 does not pass a start of 700, and once set the flag
        // stays until ResetStrength, even if the score drops.
        if (static_cast<float>(data->Score()) > start_position_) is_running_ = true;
    }
    if (!is_running_) return;
    const InGameManager* manager = InGameManager::Instance.Get();
    const RunnerController* hero = runner.Get();
    if (!manager || !manager->isPlaying() || !hero || hero->GetRunnerState() == RunnerController::State::Death) {
        return;
    }
    // The bend moves before the next target is chosen, because StartLerp takes the current
    // strengths as its new starting point. With a duration of 1 and a change every 10, the bend
    // eases for one second and holds for about nine.
    LerpStrengths();
    if (engine::Time::ScaledTime() > start_time_ + change_pattern_duration_) StartLerp();
}

void TwistPlatformController::LerpStrengths() {
    if (!(duration_ > 0.0f)) return;  // a zero length would divide by zero; the bend holds
    const float p = (engine::Time::ScaledTime() - start_time_) / duration_;
    if (p > 1.0f) return;
    const float e = curve_.Evaluate(p);
    // Pattern entries are fractions of the maximum. For the entry (-1, 0.5) the bend heads for
    // -0.006 and 0.003; from flat, an eased value of 0.5 gives -0.003 and 0.0015.
    curveStrengthX = Lerp(previous_x_, HORIZONTAL_MAXIMUM_STRENTH * target_x_, e);
    curveStrengthY = Lerp(previous_y_, VERTICAL_MAXIMUM_STRENTH * target_y_, e);
    ApplyStrengthToShader();
}

void TwistPlatformController::StartLerp() {
    start_time_ = engine::Time::ScaledTime();
    previous_x_ = curveStrengthX;
    previous_y_ = curveStrengthY;
    if (patterns_.empty()) return;
    // The index keeps counting and wraps here: with three entries, index 3 is entry 0 again. The
    // empty check above also prevents a modulo by zero.
    const engine::Vector2 target = patterns_[static_cast<size_t>(pattern_index_) % patterns_.size()];
    target_x_ = target.x;
    target_y_ = target.y;
    pattern_index_ += 1;
}

// Ignores an index out of range and a gate whose animator is gone, so callers can pass the stored
// index unchecked.
void TunnelGatesControler::PlayGate(int index, std::string_view state) {
    if (index < 0 || static_cast<size_t>(index) >= m_gateAnimators.size()) return;
    if (engine::Animator* gate = m_gateAnimators[static_cast<size_t>(index)].Get()) gate->Play(state);
}

void TunnelGatesControler::PlayAll(std::string_view state) {
    for (size_t i = 0; i < m_gateAnimators.size(); ++i) PlayGate(static_cast<int>(i), state);
}

// Puts the gates in their starting pose, picks the one that will move and re-arms Update by
// clearing operating.
void TunnelGatesControler::Init(Vector3 p) {
    platformPos = p;
    // Whole thousands of track distance: 2500 gives 2. The clamp comes before the cast because
    // converting a float outside the range of int is undefined.
    level = static_cast<int>(std::clamp(p.z / 1000.0f, -2.0e9f, 2.0e9f));
    const int count = static_cast<int>(m_gateAnimators.size());
    if (count == 0) {
        operating = false;
        return;
    }
    if (opeationMode) {
        PlayAll("Door_opened");
        operatingGateIndex = engine::SharedRandom::Range(0, count);
    } else {
        // In an opening set one random gate already stands open if the set lies before distance
        // 2000; from there on all start closed.
        operatingGateIndex = engine::SharedRandom::Range(0, count);
        for (int i = 0; i < count; ++i)
            PlayGate(i, i == operatingGateIndex && p.z < 2000.0f ? "Door_opened" : "Door_closed");
        openGateIndex = operatingGateIndex;
        // With one gate there is no other to pick: it stays the operating one.
        if (count > 1) operatingGateIndex = (openGateIndex + engine::SharedRandom::Range(1, count)) % count;
        for (int i = 0; i < count; ++i) PlayGate(i, i == operatingGateIndex ? "SmileFace" : "NormalFace");
    }
    operating = false;
}

void TunnelGatesControler::Update() {
    if (operating) return;
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    if (!track) return;
    const float eta = track->GetEstimatedArrivalTimeFromPlayer(platformPos);
    // Gates before distance 4000 (level 0 to 3) move at an arrival estimate below 1.0, later ones
    // below 0.5. Setting operating afterwards limits this to one move for each Init.
    if (eta >= (level < 4 ? 1.0f : 0.5f)) return;
    operating = true;
    PlayGate(operatingGateIndex, opeationMode ? "Door_close" : "Door_open");
}

// Keeps the authored offset, since LateUpdate overwrites the position and needs the same starting
// point every frame. A renderer that is already set is kept.
void FarAwayObject::Awake() {
    initLocalPosition = transform().LocalPosition();
    if (!m_renderer) m_renderer = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
}

void FarAwayObject::OnStateChanged(InGameManager::STATE state) {
    if (state == InGameManager::STATE::START_INGAME) startTime = engine::Time::ScaledTime();
}

void FarAwayObject::LateUpdate() {
    const float cycle = (engine::Time::ScaledTime() - startTime) / 60.0f;
    // The fraction of the current minute: 90 seconds give 1.5 cycles and p = 0.5. The swing below
    // then stands at 0 degrees; it runs from -10 towards 10 and jumps back when p wraps, so the
    // alpha curve near its ends decides how visible the jump is.
    const float p = cycle - std::floor(cycle);
    if (engine::Renderer* renderer = m_renderer.Get()) {
        if (const engine::MaterialPtr material = renderer->GetMaterial()) {
            material->SetColor(engine::Material::kMainColor, engine::Color{1.0f, 1.0f, 1.0f, m_alphaCurve.Evaluate(p)});
        }
    }
    const JuxInGameManager* manager = RunManager();
    const JuxInGameCamera* camera = manager ? manager->m_camera.Get() : nullptr;
    // Without a camera the object stays where it is, though its fade has already been updated.
    if (!camera) return;
    const engine::Quaternion rotation = camera->GetInGameRotation();
    // Applied from right to left: the offset is swung about the up axis, turned with the camera,
    // then moved to the camera's centre.
    transform().SetPosition(rotation * engine::Quaternion::AngleAxis(20.0f * p - 10.0f, Vector3::Up()) *
                                initLocalPosition +
                            camera->GetInGameCenter());
    transform().SetRotation(rotation);
}

void UvScroll::Awake() {
    if (!rend) rend = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
}

void UvScroll::Update() {
    engine::Renderer* renderer = rend.Get();
    if (!renderer) return;
    if (const engine::MaterialPtr material = renderer->GetMaterial()) {
        const float now = engine::Time::ScaledTime();
        // Taken from the clock itself, so the frame rate cannot make it drift: speed 0.5 at time 3
        // gives -1.5.
        material->SetTextureOffset(engine::Material::kMainTexture, {-(now * scrollSpeed_u), -(now * scrollSpeed_v)});
    }
}

}  // namespace game
