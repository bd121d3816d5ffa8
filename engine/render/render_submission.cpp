#include "engine/render/render_submission.hpp"

#include <algorithm>
#include <utility>

#include "engine/backend/backends.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"

namespace engine {
namespace {

RenderItem ItemOf(const Renderer& r) {
    RenderItem item;
    item.shape = r.Shape();
    item.world = r.transform().LocalToWorldMatrix();
    item.color = r.PlaceholderColor();
    if (const MaterialPtr& m = r.GetSharedMaterial()) {
        if (m->HasProperty(Material::kMainColor)) item.color = m->GetColor(Material::kMainColor);
        item.texture = m->GetTexture(Material::kMainTexture);
    }
    return item;
}

void Submit() {
    RenderSnapshot snapshot = RenderSubmission::BuildCameraViews();
    // A copy, so a provider may add or remove providers.
    const auto providers = RenderSystem::Get().providers;
    for (const auto& [id, provider] : providers) provider(snapshot);
    RenderBackend& backend = Backends::Render();
    backend.BeginFrame();
    backend.Submit(snapshot);
    backend.Present();
}

}  // namespace

RenderSystem::~RenderSystem() {
    if (World* w = World::CurrentOrNull(); w && submitHook != 0) w->RemovePhaseHook(submitHook);
}

void RenderSubmission::Ensure() {
    RenderSystem& system = RenderSystem::Get();
    if (system.submitHook != 0) return;
    system.submitHook = World::Current().AddPhaseHook(FramePhase::Render, [] { Submit(); });
}

RenderSubmission::HookId RenderSubmission::AddProvider(std::function<void(RenderSnapshot&)> provider) {
    Ensure();
    RenderSystem& system = RenderSystem::Get();
    const uint64_t id = system.nextProviderId++;
    if (provider) system.providers.emplace_back(id, std::move(provider));
    return id;
}

void RenderSubmission::RemoveProvider(HookId id) {
    std::erase_if(RenderSystem::Get().providers, [id](const auto& p) { return p.first == id; });
}

RenderSnapshot RenderSubmission::BuildCameraViews() {
    RenderSystem& system = RenderSystem::Get();
    RenderSnapshot snapshot;
    snapshot.frame = World::Current().FrameCount();
    std::erase_if(system.renderers, [](const Ref<Renderer>& r) { return !r; });
    for (const Camera* camera : Camera::AllCameras()) {
        if (camera->IsPendingDestroy()) continue;
        CameraView view;
        view.viewport = camera->ViewportRect();
        view.targetTexture = camera->TargetTexture() ? camera->TargetTexture()->Id() : -1;
        view.view = camera->WorldToCameraMatrix();
        view.projection = camera->ProjectionMatrix();
        view.clear = camera->BackgroundColor();
        const uint32_t mask = static_cast<uint32_t>(camera->CullingMask());
        for (const Ref<Renderer>& ref : system.renderers) {
            const Renderer* r = ref.Get();
            // Objects marked for destruction are gone by the time anything is drawn.
            if (!r || !r->IsActiveAndEnabled() || !r->Visible() || r->IsPendingDestroy()) continue;
            if (((mask >> r->gameObject().Layer()) & 1u) == 0) continue;
            view.items.push_back(ItemOf(*r));
        }
        snapshot.cameras.push_back(std::move(view));
    }
    return snapshot;
}

}  // namespace engine
