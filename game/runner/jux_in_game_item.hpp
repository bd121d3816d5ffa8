#pragma once
// The pickups on the track.
// - JuxInGameItem: a pickup (coin, box, timed item, letter, ...). Every item
//   out of its pool is listed in m_items, in spawn order, for the runner's
//   pickup sweep. It shrinks away once collected (disappearTimer), follows
//   the magnet's target, and coins and boxes turn.
// - InGameMaterialItem: the material box; which material it gives.
// - JuxInGameItemAlphabet: a letter item showing one of its 26 letters.
//
// m_items holds the world's items by reference: an item leaves it when it
// goes back to its pool or is destroyed (its scene unloaded), so a scan never
// meets an item of a scene left behind. Scan a copy when the scan may
// despawn items.

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world_local.hpp"
#include "engine/math/vector.hpp"
#include "engine/message/message.hpp"
#include "engine/scene/cloneable.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

class JuxInGameItem : public engine::Cloneable<JuxInGameItem, JuxInGameObject> {
    ENGINE_HANDLERS(JuxInGameItem, JuxInGameObject, table) {
        table.Add("OnSpawned", &JuxInGameItem::OnSpawned);
        table.Add("OnDespawned", &JuxInGameItem::OnDespawned);
    }

public:
    using ItemList = std::vector<engine::Ref<JuxInGameItem>>;
    // Every item currently out of its pool, in spawn order.
    static constinit inline engine::WorldLocal<ItemList> m_items{};

    JuxInGameItem() = default;
    JuxInGameItem(const JuxInGameItem& other);
    void VisitReferences(engine::ReferenceVisitor& visitor) override {
        JuxInGameObject::VisitReferences(visitor);
        visitor(effect);
        visitor(m_magnetizedTarget);
    }

    // The base's hand-out, then listed.
    void OnSpawned();
    // Taken back: scale 1, unlisted, no magnet, active again, its effect returned.
    void OnDespawned();

    // Starts following target (at offset in its space); the same target again changes nothing.
    void SetMagnetized(engine::Transform* target, engine::Vector3 offset);
    // Shrinks away in 0.1 s, then back to the pool.
    void Disappear() { disappearTimer = 1.0f; }
    void Init(float aniOffset) { animationOffset = aniOffset; }

    bool isRotating() const { return m_type == TYPE::Coin || m_type == TYPE::Material; }
    bool IsActiveItem() const { return disappearTimer == 0.0f; }
    bool hasLightEffect() const { return m_type == TYPE::Material; }

    float animationOffset = 0.0f;
    int groupID = 0;
    engine::Ref<engine::Transform> effect;
    engine::Ref<engine::Transform> m_magnetizedTarget;
    float m_magnetizedTime = 0.0f;
    engine::Vector3 m_magnetizedTargetOffset;
    float disappearTimer = 0.0f;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Unlist();
};

class InGameMaterialItem : public engine::Cloneable<InGameMaterialItem, JuxInGameItem> {
public:
    static constexpr std::string_view kSparkleEffect = "FX_Itemdeco";
    static constexpr float kSparkleLifetime = 10.0f;

    InGameMaterialItem() { m_type = TYPE::Material; }
    InGameMaterialItem(const InGameMaterialItem&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override { JuxInGameItem::VisitReferences(visitor); }

    // The sparkle, when the box carries at most 2 children (a box back from
    // the pool still carries its last one).
    void Init();

    int material_id_ = -1;

protected:
    void Start() override { m_type = TYPE::Material; }
};

class JuxInGameItemAlphabet : public engine::Cloneable<JuxInGameItemAlphabet, JuxInGameItem> {
public:
    JuxInGameItemAlphabet() = default;
    JuxInGameItemAlphabet(const JuxInGameItemAlphabet&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override {
        JuxInGameItem::VisitReferences(visitor);
        for (engine::Ref<engine::Transform>& letter : alphabet) visitor(letter);
    }

    // Shows the descendant "Alphabet_<letter>" and hides the other 25.
    void SetLetter(const std::string& letter);

    std::array<engine::Ref<engine::Transform>, 26> alphabet;
};

}  // namespace game
