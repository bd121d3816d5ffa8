#pragma once
// LookAtController: turns a character model's head toward a point for a
// while (fade in over half a second, hold, fade out over the last half
// second) and keeps the switch for the lobby's touch interactions with the
// hero preview. The run manager of the lobby switches it with the lobby's
// show and hide events.
//
// `Instance` is a weak handle: once the controller's scene is gone it reads
// none, so a late call of the static switch touches nothing.

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"

namespace game {

class LookAtController : public engine::Behaviour {
public:
    static inline engine::Ref<LookAtController> Instance;
    static inline bool interactionEnabled = true;
    static constexpr float blendDuration = 0.5f;
    // How far the looked-at point moves toward its target per second.
    static constexpr float kFollowSpeed = 8.0f;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> neck;   // "Bip001 Head"
    engine::Ref<engine::Transform> belly;  // "Bip001 Spine1"
    engine::Ref<engine::Transform> head;   // "Bip001 HeadNub"
    engine::Ref<engine::Transform> lfoot;  // "Bip001 L Foot"
    engine::Ref<engine::Transform> rfoot;  // "Bip001 R Foot"

    engine::Vector3 curLookAtPosition{};
    engine::Vector3 targetLookAtPosition{};
    float weight = 0.0f;
    float lookAtStartTime = 0.0f;
    float lookAtEndTime = 0.0f;
    engine::Quaternion prevRot = engine::Quaternion::Identity();

    float headhitTime = 0.0f;
    int headhitCount = 0;
    float draggingStartTime = 0.0f;
    bool dragging = false;
    engine::Vector3 clickedPos{};
    bool purring = false;
    float interactionEndTime = 0.0f;

    // Becomes the instance; takes the first animator below and the bones.
    void Init();
    static void SetInteractionEnable(bool on);
    void LookAt(engine::Vector3 p, float duration);
    void Cancel() { lookAtStartTime = lookAtEndTime = 0.0f; }
    void PlayAnimation(std::string_view name, float transitionDuration);
    static bool IsDoingUnstoppableAnimation();
    static bool IsDoingInteraction();

    // The weight for the game time `now` (fade in, hold, fade out).
    float WeightAt(float now) const;

protected:
    void Awake() override { Init(); }
    void LateUpdate() override;
};

}  // namespace game
