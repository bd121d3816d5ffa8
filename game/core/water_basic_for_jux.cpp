/*
 * Computes the wave offset of each material on the object's renderer from the total scaled time
 * every frame, so no offset is accumulated.
 */
#include "game/core/water_basic_for_jux.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/render/renderer.hpp"

namespace game {

namespace {

// Into [0, 1), also for negative values.
float Wrap01(float v) { return v - std::floor(v); }

}  // namespace

void WaterBasicForJux::Update() {
    engine::Renderer* renderer = gameObject().GetComponent<engine::Renderer>();
    if (renderer == nullptr) return;
    const float t = engine::Time::ScaledTime() / 20.0f;
    for (const engine::MaterialPtr& material : renderer->SharedMaterials()) {
        if (!material) continue;
        const engine::Vector4 speed = material->GetVector("WaveSpeed");
        const float k = t * material->GetFloat("_WaveScale");
        // With t = 5, scale 0.1 and speed 9, the product 4.5 wraps to 0.5. Shared materials are
        // written, so other renderers using them scroll too.
        material->SetVector("_WaveOffset", engine::Vector4{Wrap01(speed.x * k), Wrap01(speed.y * k),
                                                           Wrap01(speed.z * k), Wrap01(speed.w * k)});
    }
}

}  // namespace game
