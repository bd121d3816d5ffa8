/*
 * Init sets a tunnel's pose at each spawn, and Update then compares its z with the boss's and
 * smashes a standing entrance once the gap is under FALLDOWN_POINT. The flag m_crushShown links
 * the two: it lets blast, animation and sound fire once per approach, and Init clears it for the
 * next spawn. Awake must collect the box colliders before Init runs, because the single resize is
 * used up even on an empty list.
 */
#include "game/runner/platform_tunnel.hpp"

#include "game/core/sound_manager.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/standin/run_world_standins.hpp"

namespace game {

using engine::Vector3;

namespace {

// The smash of an entrance: 0.5 s after it shows, below the boss.
constexpr float kCrushDelay = 0.5f;
constexpr Vector3 kCrushBelowBoss{0.0f, -10.0f, 0.0f};
constexpr float kCrushRadius = 30.0f;
constexpr float kCrushForce = 10000.0f;
constexpr float kCrushDespawn = 1.0f;

}  // namespace

void PlatformTunnel::VisitReferences(engine::ReferenceVisitor& visitor) {
    visitor(obj_crush_effect_);
    visitor(animator_);
    for (engine::Ref<engine::BoxCollider>& box : boxColliders) visitor(box);
}

void PlatformTunnel::Awake() {
    boxColliders.clear();
    for (engine::BoxCollider* box : gameObject().GetComponents<engine::BoxCollider>()) boxColliders.emplace_back(box);
}

void PlatformTunnel::Init(bool is_first_one) {
    engine::Animator* animator = animator_.Get();
    if (is_first_one) {
        if (animator) animator->Play("Normal");
        ResizeCollider(Vector3::Forward());
    } else {
        if (animator) animator->Play("Fall");
        ResizeCollider(Vector3::Back());
    }
    ShowCrush(false);
}

void PlatformTunnel::ShowCrush(bool show) {
    m_crushShown = show;
    if (engine::GameObject* crush = obj_crush_effect_.Get()) crush->SetActive(show);
}

void PlatformTunnel::ResizeCollider(Vector3 dir) {
    if (isResizedCollider) return;
    isResizedCollider = true;
    for (const engine::Ref<engine::BoxCollider>& ref : boxColliders) {
        engine::BoxCollider* box = ref.Get();
        if (!box) continue;
        // A box with centre z 5 and size z 10 spans 0 to 10. Forward gives centre 10 and size 20,
        // so 0 to 20; Back gives centre 0, so -10 to 10.
        box->SetCenter(box->Center() + dir * box->Center().z);
        box->SetSize(box->Size() + Vector3(0.0f, 0.0f, box->Size().z));
    }
}

void PlatformTunnel::Update() {
    engine::Animator* animator = animator_.Get();
    if (animator && animator->GetCurrentStateInfo(0).IsName("Fall")) return;
    DynamicPlatform* track = DynamicPlatform::Instance.Get();
    BossController* boss = track ? track->obj_boss_.Get() : nullptr;
    if (!boss) return;
    const Vector3 bossPosition = boss->transform().Position();
    // Signed: a boss beyond the tunnel gives a negative gap, which still counts as close.
    distance = transform().Position().z - bossPosition.z;
    if (distance < FALLDOWN_POINT) {
        if (m_crushShown) return;
        ShowCrush(true);
        track->BlowupWithDelay(kCrushDelay, bossPosition + kCrushBelowBoss, kCrushRadius, kCrushForce, kCrushDespawn);
        if (animator) animator->Play("Down");
        if (SoundManager* sound = SoundManager::Instance.Get())
            sound->PlayEffect(SoundManager::EFFECT::IG_Explosion_Tunnel);
    } else {
        // Out of range the flag drops again, so a later approach can trigger a new smash.
        ShowCrush(false);
    }
}

}  // namespace game
