/*
 * Blends a character's head toward a point by feeding the animator a position and a weight. LookAt
 * records the target and the time window, LateUpdate turns these into the current point and
 * weight, and the pose function set in Init hands both to the animator. Init has to run first,
 * since it finds the animator and the bones that the rest works on.
 */
#include "game/runner/look_at_controller.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "game/core/util.hpp"

namespace game {

namespace {

float Now() { return engine::Time::ScaledTime(); }

// Adds a bone that isn't found to `missing`, separated by commas, so that Init can log one line
// for the whole skeleton. The returned handle is then empty.
engine::Ref<engine::Transform> FindBone(engine::Transform& root, std::string_view name, std::string& missing) {
    engine::Transform* bone = Util::FindChildIncludingDeactivated(&root, name);
    if (!bone) missing += (missing.empty() ? "" : ", ") + std::string(name);
    return engine::Ref<engine::Transform>(bone);
}

}  // namespace

void LookAtController::Init() {
    Instance = engine::Ref<LookAtController>(this);
    animator = engine::Ref<engine::Animator>(gameObject().GetComponentInChildren<engine::Animator>(true));
    std::string missing;
    neck = FindBone(transform(), "Bip001 Head", missing);
    belly = FindBone(transform(), "Bip001 Spine1", missing);
    head = FindBone(transform(), "Bip001 HeadNub", missing);
    lfoot = FindBone(transform(), "Bip001 L Foot", missing);
    rfoot = FindBone(transform(), "Bip001 R Foot", missing);
    // Without a neck the head never turns; the switch still works.
    if (!missing.empty()) engine::Log::Info("LookAtController: no bones " + missing + " under " + gameObject().Name());
    if (engine::Animator* a = animator.Get()) {
        // The animator's look-at pass reads what the last late update left.
        const engine::Ref<LookAtController> self(this);
        a->SetPoseFunction([self](engine::Animator& target) {
            if (const LookAtController* controller = self.Get()) {
                target.SetLookAtPosition(controller->curLookAtPosition);
                target.SetLookAtWeight(controller->weight);
            }
        });
    }
}

// The flag is set even when no controller exists. Switching off also zeroes both look-at times,
// which makes WeightAt return 0 at the next late update; switching on restores nothing.
void LookAtController::SetInteractionEnable(bool on) {
    interactionEnabled = on;
    if (on) return;
    LookAtController* instance = Instance.Get();
    if (!instance) return;
    instance->lookAtStartTime = instance->lookAtEndTime = 0.0f;
    instance->dragging = false;
    instance->headhitTime = 0.0f;
    instance->headhitCount = 0;
}

void LookAtController::LookAt(engine::Vector3 p, float duration) {
    if (engine::Animator* a = animator.Get()) a->SetLookAtPosition(p);
    targetLookAtPosition = p;
    const float now = Now();
    // With the head at rest the point jumps to `p` and a new fade in starts. While a look is still
    // showing, the start time stays and the point glides over in LateUpdate, so the head doesn't
    // snap.
    if (weight == 0.0f) {
        curLookAtPosition = p;
        lookAtStartTime = now;
    }
    lookAtEndTime = now + duration;
    if (const engine::Transform* bone = neck.Get()) prevRot = bone->Rotation();
}

void LookAtController::PlayAnimation(std::string_view name, float transitionDuration) {
    if (engine::Animator* a = animator.Get()) a->CrossFadeInFixedTime(name, transitionDuration, 0, 0.0f);
}

bool LookAtController::IsDoingUnstoppableAnimation() {
    const LookAtController* instance = Instance.Get();
    const engine::Animator* a = instance ? instance->animator.Get() : nullptr;
    return a && a->GetCurrentStateInfo(0).IsName("knockdown");
}

bool LookAtController::IsDoingInteraction() {
    const LookAtController* instance = Instance.Get();
    return instance && instance->interactionEndTime > Now();
}

// For a look of 3 seconds asked for at time 10, the weight is 0.5 at 10.25, 1 from 10.5 to 12.5,
// 0.5 again at 12.75 and 0 from 13 on. The clamp is what holds it at 1 in the middle.
float LookAtController::WeightAt(float now) const {
    // Nothing asked for (or cancelled): no fade in from the clock's start.
    if (lookAtEndTime == 0.0f) return 0.0f;
    if (now < lookAtStartTime + blendDuration) {
        return engine::Mathf::Clamp01((now - lookAtStartTime) / blendDuration);
    }
    if (now < lookAtEndTime) return engine::Mathf::Clamp01((lookAtEndTime - now) / blendDuration);
    return 0.0f;
}

void LookAtController::LateUpdate() {
    const engine::Transform* bone = neck.Get();
    if (!bone) return;
    const float now = Now();
    weight = WeightAt(now);
    if (now >= lookAtStartTime + blendDuration && now < lookAtEndTime) prevRot = bone->Rotation();
    curLookAtPosition =
        engine::Vector3::MoveTowards(curLookAtPosition, targetLookAtPosition, kFollowSpeed * engine::Time::DeltaTime());
}

}  // namespace game
