/*
 * Dresses the runner, plays its clips and works out its speed. InitModel releases the model worn
 * before, hangs the new one and looks up the bones again; InitBoard adds the vehicle, hidden until
 * AttachBoard shows it. Animation requests pass a player test and then go through CrossFade, which
 * turns clip fractions into seconds. Attachments and effects sit in two maps keyed by name, at
 * most one record per name, and ClearAllAttachments empties both before a live model is let go.
 * Speed and shadow size come from the tuning row, with a fallback for when it is absent.
 */
#include "game/runner/jux_runner_controller.hpp"

#include <memory>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quaternion.hpp"
#include "game/core/resource_manager.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/util.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/profile/my_info.hpp"
#include "game/runner/jux_in_game_effect.hpp"
#include "game/runner/jux_in_game_manager.hpp"

namespace game {

namespace {

// Compared with characterID in InitModel; every other id is shown at scale 1.
constexpr int32_t kSmallCharacterId = 2;
constexpr float kSmallCharacterScale = 0.8f;
constexpr float kShadowLift = 0.05f;
constexpr float kShadowSmallest = 0.5f;

// Leaves the scale alone. Call it after SetParent, because the zero offset and turn are relative
// to the parent in force at that time.
void PlaceAtOrigin(engine::Transform& t) {
    t.SetLocalPosition(engine::Vector3::Zero());
    t.SetLocalRotation(engine::Quaternion::Identity());
}

}  // namespace

// ---- the default pool ----

void JuxRunnerController::SetDefaultPoolSource(DefaultPoolSource source) { *s_defaultPoolSource = std::move(source); }

// Asks the installed source on every call, and an empty source falls back to the named pool.
// Attachment records do not store their pool, so attaching and detaching rely on this giving the
// same pool while instances are out.
engine::Pool& JuxRunnerController::defaultPool() {
    if (const DefaultPoolSource& source = *s_defaultPoolSource) return source();
    return engine::Pools::Get(DEFAULT_POOL_NAME);
}

// Returns the instance only while this record still owns it. The object must exist, be out of the
// pool, and carry the generation noted at the hand-out: if 3 was noted and the instance now
// reports 4, it was handed out again and belongs to another owner.
engine::GameObject* JuxRunnerController::PooledAttachment::Live(const engine::Pool& pool) const {
    engine::GameObject* o = object.Get();
    if (!o || !pool.IsSpawned(*o) || pool.SpawnGeneration(*o) != generation) return nullptr;
    return o;
}

const JuxInGameConfigCSV* JuxRunnerController::Tuning() { return JuxInGameConfig::config->get(); }

void JuxRunnerController::PlayCamera(const std::string& name) {
    if (JuxInGameManager* manager = JuxInGameManager::Current()) manager->PlayAnimation(name, 0.0f);
}

// Speed mode scales the pace everywhere but on the beach.
bool JuxRunnerController::SpeedModeApplies() {
    if (!MyInfo::Instance().isSpeedMode()) return false;
    const SharedData* shared = SharedData::Instance.Get();
    // With no shared data the theme is unknown, and speed mode then counts as applying.
    return !shared || shared->currentThemeType != ThemaType::Beach;
}

// ---- state ----

bool JuxRunnerController::isPlayerCharacter() const {
    const JuxInGameManager* manager = JuxInGameManager::Current();
    // Without a current run manager no runner counts as the player, so the animation requests
    // guarded by this do nothing.
    return manager && manager->m_runner.Get() == this;
}

// Several flags can be on at once and the lowest index wins: with board and shoes both on the
// result is BOARD, and the jetpack beats both. The cast needs the enum values to match the indices
// of m_movingTypeOn.
JuxRunnerController::MOVING_TYPE JuxRunnerController::movingType() const {
    for (int i = 0; i < 3; ++i) {
        if (m_movingTypeOn[static_cast<size_t>(i)]) return static_cast<MOVING_TYPE>(i);
    }
    return MOVING_TYPE::FOOT;
}

bool JuxRunnerController::bikeTrailEnabled() const {
    const JuxInGameManager* manager = JuxInGameManager::Current();
    return manager && manager->m_vehicleTrailType != 0;
}

// The jetpack is tested first, so it gives the final speed at any distance and overrides even the
// test speed. Without tuning the result is 0.
float JuxRunnerController::GetSpeed(float z) const {
    const JuxInGameConfigCSV* tuning = Tuning();
    if (!tuning) return 0.0f;
    const float scale = SpeedModeApplies() ? tuning->MultiplySpeedMode : 1.0f;
    if (isJetpackOn()) return tuning->finalSpeed * scale;
    // The test speed is returned as set, without the speed mode factor.
    if (isTest) return testSpeed;
    // Speeds up by speedIncreasePerDistance per unit run, up to finalSpeed;
    // speed mode scales all three alike, so only the speed is scaled.
    const float initSpeed = tuning->initSpeed * scale;
    const float finalSpeed = tuning->finalSpeed * scale;
    const float perDistance = tuning->speedIncreasePerDistance * scale;
    // Distance over which the speed climbs. With an initial speed of 10, a final speed of 20 and
    // 0.01 per unit, the span is 1000, so z = 500 gives 15 and anything past 1000 gives 20. An
    // increase of 0 or less leaves the span at 0, which means final speed from the start.
    const float span = perDistance > 0.0f ? (finalSpeed - initSpeed) / perDistance : 0.0f;
    const float t = span > 0.0f ? engine::Mathf::Clamp01(z / span) : 1.0f;
    return initSpeed + (finalSpeed - initSpeed) * t;
}

// Current speed over initial speed. Both carry the speed mode factor, so on the normal curve the
// factor cancels out: 15 over 10 is 1.5 in either mode. It uses the runner's distance whether or
// not it is running, unlike moveSpeed.
float JuxRunnerController::speedRatio() const {
    const JuxInGameConfigCSV* tuning = Tuning();
    if (!tuning) return 1.0f;
    const float initSpeed = tuning->initSpeed * (SpeedModeApplies() ? tuning->MultiplySpeedMode : 1.0f);
    // Written as a negated test so that NaN is caught along with 0 and negative values before the
    // division.
    if (!(initSpeed > 0.0f)) return 1.0f;
    return GetSpeed(platformPos.z) / initSpeed;
}

// ---- the model ----

engine::Transform* JuxRunnerController::FindPoint(std::string_view name, const char* what) {
    if (engine::Transform* point = Util::FindChildIncludingDeactivated(&transform(), name)) return point;
    engine::Log::Error("JuxRunnerController: no \"" + std::string(name) + "\" for " + what +
                       "; it hangs from the runner");
    // The fallback is never null, so callers pass the result straight to SetParent.
    return &transform();
}

// Can be called again to change the model. The references found in the old model are looked up
// anew at the end, and a null model still goes through those steps, leaving the runner without
// one.
void JuxRunnerController::InitModel(engine::GameObject* model, int32_t characterID, int32_t costumeID,
                                    engine::Transform* holder) {
    m_characterID = characterID;
    m_costumeID = costumeID;
    // The board may hang from the old model, which is let go below.
    if (engine::Transform* board = currentBoard.Get()) board->SetParent(nullptr);
    // Passing the model already worn skips the release, which would also give back the board and
    // clear the attachments. A null model does release the one worn.
    if (model != m_model.Get()) ReleaseModel();
    if (model) {
        model->SetActive(true);
        m_model = engine::Ref<engine::GameObject>(model);
        engine::Transform* hold = holder ? holder : &transform();
        model->transform().SetParent(hold, false);
        const float scale = characterID == kSmallCharacterId ? kSmallCharacterScale : 1.0f;
        // The character's scale goes on the holder and the model itself stays at 1. Without a
        // holder this is the runner's own object, so everything else hanging from it shrinks too.
        // Writing 1 for the other characters undoes an earlier 0.8 on the same holder.
        hold->SetLocalScale({scale, scale, scale});
        model->transform().SetLocalScale(engine::Vector3::One());
        PlaceAtOrigin(model->transform());
    } else {
        engine::Log::Error("JuxRunnerController: no model for character " + std::to_string(characterID) + ", costume " +
                           std::to_string(costumeID) + "; the runner shows none");
    }
    // Dropped even when the model is unchanged, so the next animator() call searches the model
    // again.
    m_animator.Reset();
    // Both searches start at the runner, so they have to come after the model has been parented.
    boardTransform = engine::Ref<engine::Transform>(Util::FindChildIncludingDeactivated(&transform(), "Dummy001"));
    m_biped = engine::Ref<engine::Transform>(Util::FindChildIncludingDeactivated(&transform(), "Bip001"));
    if (m_state == State::Death) platformPos = engine::Vector3::Zero();
    if (InGameManager* manager = InGameManager::Instance.Get()) transform().SetParent(&manager->transform());
    // Played directly on the animator: PlayAnimation would ignore the request for a companion.
    if (engine::Animator* a = animator()) a->Play("Idle");
}

// A null board leaves the current one in place. Passing the board already held skips its return to
// the cache and only hangs it again, which is how it gets back under the runner after InitModel
// has unparented it.
void JuxRunnerController::InitBoard(engine::GameObject* board) {
    if (!board) return;
    // A borrowed board goes back to the model cache when another one comes.
    if (engine::Transform* old = currentBoard.Get(); old && old != &board->transform()) {
        ResourceManager::Instance().ReleaseVehicleModel(this, &old->gameObject());
    }
    currentBoard = engine::Ref<engine::Transform>(&board->transform());
    board->transform().SetParent(FindPoint("Point_Jetpack", "the board"));
    PlaceAtOrigin(board->transform());
    board->SetActive(false);
}

void JuxRunnerController::ReleaseModel() {
    // The board is borrowed from the model cache: it goes back there, not
    // down with the run's scene.
    if (engine::Transform* board = currentBoard.Get()) {
        ResourceManager::Instance().ReleaseVehicleModel(this, &board->gameObject());
    }
    currentBoard.Reset();
    if (engine::GameObject* model = m_model.Get()) {
        // Has to come before the model is handed back, since attachments may hang from points
        // inside it and would otherwise go along to the cache.
        ClearAllAttachments();
        // The player's model is the run's own copy: it goes with the scene.
        // A companion's is the cache's.
        JuxInGameManager* manager = JuxInGameManager::Current();
        if (manager && manager->m_runner.Get() != this) manager->ReleaseToyModel(model);
    }
    m_model.Reset();
    m_animator.Reset();
}

engine::Animator* JuxRunnerController::animator() {
    if (engine::Animator* cached = m_animator.Get()) return cached;
    engine::GameObject* model = m_model.Get();
    if (!model) return nullptr;
    // A failed search leaves the reference empty, so the next call searches again instead of
    // remembering the miss.
    m_animator = engine::Ref<engine::Animator>(model->GetComponentInChildren<engine::Animator>());
    return m_animator.Get();
}

// ---- animations ----

void JuxRunnerController::CrossFade(std::string_view state, float transitionDuration, float normalizedTime, int layer) {
    engine::Animator* a = animator();
    if (!a) return;
    float fixedTime = engine::Animator::kKeepTime;
    // The keep-time marker is not a fraction of a clip, so it is passed on as it is and never
    // multiplied by a length.
    if (normalizedTime != engine::Animator::kKeepTime) {
        // The start is a fraction of the target clip; the blend is in seconds.
        float length = 0.0f;
        if (const auto& controller = a->Controller()) {
            // A negative layer means every layer from 0 up, and the first one that has the state
            // supplies the length. If none has it the length stays 0 and the clip starts at its
            // beginning.
            const int first = layer < 0 ? 0 : layer;
            const int last = layer < 0 ? a->LayerCount() : layer + 1;
            for (int l = first; l < last; ++l) {
                const int index = controller->StateIndex(l, state);
                if (index < 0) continue;
                length = controller->layers[static_cast<size_t>(l)].states[static_cast<size_t>(index)].length;
                break;
            }
        }
        // For example, 0.5 of a 1.2 second clip starts it at 0.6 seconds.
        fixedTime = normalizedTime * length;
    }
    a->CrossFadeInFixedTime(state, transitionDuration, layer, fixedTime);
}

void JuxRunnerController::PlayAnimation(std::string_view state, float transitionDuration, float normalizedTime,
                                        int layer) {
    if (!isPlayerCharacter()) return;
    // Keeps the name as requested, without the jetpack's changes made below.
    curAniState = std::string(state);
    std::string name(state);
    if (movingType() == MOVING_TYPE::JETPACK) {
        // The jetpack has one clip per move: the variant digit goes.
        if (name.find("Move") != std::string::npos) name.pop_back();
        name = "Jet_" + name;
    }
    CrossFade(name, transitionDuration, normalizedTime, layer);
}

// Plays the state under the given name even with the jetpack on, where PlayAnimation would look
// for a "Jet_" clip.
void JuxRunnerController::PlayAnimationWithoutMovingType(std::string_view state, float transitionDuration,
                                                         float normalizedTime, int layer) {
    if (!isPlayerCharacter()) return;
    curAniState = std::string(state);
    CrossFade(state, transitionDuration, normalizedTime, layer);
}

void JuxRunnerController::SetAnimationInt(std::string_view name, int value) {
    if (!isPlayerCharacter()) return;
    if (engine::Animator* a = animator()) a->SetInteger(name, value);
}

void JuxRunnerController::SetAnimationBool(std::string_view name, bool value) {
    if (!isPlayerCharacter()) return;
    if (engine::Animator* a = animator()) a->SetBool(name, value);
}

void JuxRunnerController::PlayRunAnimationWithCondition() {
    PlayAnimation(is_boost_running ? "Boost_Run" : "run", 0.2f, engine::Animator::kKeepTime, -1);
}

void JuxRunnerController::PlayBoostRunAnimation(bool run) {
    PlayAnimation(run ? "Boost_Run" : "run", 0.2f);
    // Stored for the companion too, though its animation calls do nothing.
    // PlayRunAnimationWithCondition reads it later to choose between the two run clips.
    is_boost_running = run;
    SetAnimationBool("is_boosting", run);
    SceneObjectTool::SetShown(obj_fx_rush, run);
}

float JuxRunnerController::animatorSpeed() const {
    // Kept as it always played: the cap wins at every speed.
    return engine::Mathf::Min(1.3f, (speedRatio() - 1.0f) * 0.1f + 100.0f);
}

bool JuxRunnerController::IsAnimating(std::string_view name) {
    engine::Animator* a = animator();
    return a && a->GetCurrentStateInfo(0).NameHash() == engine::Animator::StringToHash(name);
}

void JuxRunnerController::SetFocus(bool on) {
    if (on) {
        // A knockdown in progress is not cut short by gaining focus, but the timer is still set.
        // Losing focus plays "Idle" in either case.
        if (!IsAnimating("knockdown")) PlayAnimation("listen");
        idleTimer = 60.0f;
    } else {
        PlayAnimation("Idle");
        idleTimer = 5.0f;
    }
}

void JuxRunnerController::ShowBoostEffect(bool show) { SceneObjectTool::SetShown(obj_fx_boost, show); }

void JuxRunnerController::ShowShieldEffect(bool show) {
    SceneObjectTool::SetShown(obj_fx_shield, show);
    if (!show) SceneObjectTool::SetShown(obj_fx_shield_broken, false);
}

// ---- attachments and effects ----

void JuxRunnerController::Attach(const std::string& name, std::string_view target) {
    // Lets go of an earlier instance under this name first; overwriting its record would leave it
    // out of the pool with nobody to return it. The old one is therefore gone even when the new
    // one cannot be found.
    Detach(name);
    engine::Pool& pool = defaultPool();
    engine::GameObject* object = pool.HasTemplate(name) ? pool.Spawn(name) : nullptr;
    if (!object) {
        engine::Log::Error("JuxRunnerController: attachment \"" + name + "\" Not found");
        return;
    }
    // The generation is read right after the spawn, while the instance is surely this runner's;
    // Live compares against it later.
    attachments[name] = PooledAttachment{engine::Ref<engine::GameObject>(object), pool.SpawnGeneration(*object)};
    object->transform().SetParent(FindPoint(target, "an attachment"));
    PlaceAtOrigin(object->transform());
}

void JuxRunnerController::Detach(const std::string& name) {
    const auto found = attachments.find(name);
    if (found == attachments.end()) return;
    engine::Pool& pool = defaultPool();
    // A stale record is only erased, and the instance stays with whoever holds it now.
    if (engine::GameObject* object = found->second.Live(pool)) pool.Despawn(*object);
    attachments.erase(found);
}

void JuxRunnerController::AttachEffect(const std::string& effectName, float destroyTime, engine::Vector3 offset) {
    // Runs before the manager check, so the old effect ends even if no new one can be spawned.
    DetachEffect(effectName);
    EffectManager* manager = EffectManager::Instance.Get();
    if (!manager) {
        engine::Log::Error("JuxRunnerController: no effect manager for \"" + effectName + "\"");
        return;
    }
    EffectManager::Handle effect = manager->Spawn(effectName, destroyTime);
    if (!effect) return;
    // An effect template without its follower gets one, so every attached
    // effect stays with the hero; it is kept for the instance's next hand-outs.
    auto* follower = effect->GetComponent<JuxInGameEffect>();
    if (!follower) follower = effect->AddComponent<JuxInGameEffect>();
    follower->SetTarget(&transform(), offset);
    // A timed effect stays recorded after it went back; its handle is then stale.
    effects[effectName] = effect;
}

void JuxRunnerController::DetachEffect(const std::string& effectName) {
    const auto found = effects.find(effectName);
    if (found == effects.end()) return;
    // While the effect manager exists it takes the effect back. Without one, the instance goes
    // straight to the effect pool, provided the handle is still valid.
    if (EffectManager* manager = EffectManager::Instance.Get()) {
        manager->Despawn(found->second, 0.0f);
    } else if (engine::GameObject* object = found->second.Get()) {
        EffectManager::effectPool().Despawn(*object);
    }
    effects.erase(found);
}

void JuxRunnerController::ClearAllAttachments() {
    if (!attachments.empty()) {
        // The pool is asked for only when there are attachments to return.
        engine::Pool& pool = defaultPool();
        for (const auto& [name, attachment] : attachments) {
            if (engine::GameObject* object = attachment.Live(pool)) pool.Despawn(*object);
        }
    }
    for (const auto& [name, effect] : effects) {
        // Goes to the pool directly, so it works with or without an effect manager. Handles whose
        // effect already returned give null and are skipped.
        if (engine::GameObject* object = effect.Get()) EffectManager::effectPool().Despawn(*object);
    }
    attachments.clear();
    effects.clear();
}

engine::GameObject* JuxRunnerController::Attachment(std::string_view name) const {
    const auto found = attachments.find(name);
    // A record can outlast its instance, so a name that is found may still give null, and
    // AttachmentCount can be higher than the number of live attachments.
    return found == attachments.end() ? nullptr : found->second.Live(defaultPool());
}

engine::GameObject* JuxRunnerController::Effect(std::string_view effectName) const {
    const auto found = effects.find(effectName);
    return found == effects.end() ? nullptr : found->second.Get();
}

// Only shows a board InitBoard has already hung; with none, the trail can still start.
void JuxRunnerController::AttachBoard() {
    if (engine::Transform* board = currentBoard.Get()) board->gameObject().SetActive(true);
    if (bikeTrailEnabled()) AttachEffect("FX_StarTrail");
}

void JuxRunnerController::DetachBoard() {
    if (engine::Transform* board = currentBoard.Get()) board->gameObject().SetActive(false);
    if (bikeTrailEnabled()) DetachEffect("FX_StarTrail");
}

// ---- shadow and the frame ----

void JuxRunnerController::UpdateShadow(engine::Vector3 ground, engine::Vector3 up) {
    const engine::Transform* biped = m_biped.Get();
    engine::GameObject* shadow = m_shadow.Get();
    if (!biped || !shadow) return;
    // Taking out the part of this vector along `up` leaves the offset within the ground plane.
    // With ground at the origin, up (0, 1, 0) and the biped at (1, 3, 2), the shadow lands at (1,
    // 0.05, 2). `up` must have length 1 for the lift to be exactly kShadowLift.
    const engine::Vector3 rise = biped->Position() - ground;
    shadow->transform().SetPosition(ground + (rise - engine::Vector3::Project(rise, up)) + up * kShadowLift);
    const JuxInGameConfigCSV* tuning = Tuning();
    const float jumpHeight = tuning ? tuning->jumpHeight : 0.0f;
    // Guards the division below. The shadow has already been moved by this point, so only its size
    // stays as it was, and the flag keeps the error from being logged every frame.
    if (!(jumpHeight > 0.0f)) {
        if (!m_reportedJumpHeight) {
            engine::Log::Error("JuxRunnerController: no jump height above 0 in the tuning; the shadow keeps its size");
            m_reportedJumpHeight = true;
        }
        return;
    }
    // Measured from the runner's own position, not from the biped, so the pose of the model does
    // not change the shadow's size.
    const float height = engine::Vector3::Distance(ground, transform().Position());
    // With a jump height of 8, a runner 4 above the ground gets a shadow of size 0.75, and at 8 it
    // gets 0.5.
    const float size = engine::Mathf::Lerp(1.0f, kShadowSmallest, height / jumpHeight);
    shadow->transform().SetLocalScale({size, size, size});
}

}  // namespace game
