/*
 * Builds one snapshot of the scene in each Render phase and hands it to the render back end. The
 * hook that Ensure() registers runs Submit(): BuildCameraViews() turns the cameras and what they
 * see into views, providers then change the snapshot, and observers look at the result before the
 * back end gets it. The hook id and both callback lists live in the current world's RenderSystem.
 */
#include "engine/render/render_submission.hpp"

#include <algorithm>
#include <utility>

#include "engine/backend/backends.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/resource/model_placeholder.hpp"

namespace engine {
namespace {

// The placeholder colour holds only until the first material has a main colour. The texture needs
// no such check, because GetTexture() already gives -1 for a name never set.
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

int ShapeId(ModelShape shape) {
    switch (shape) {
        case ModelShape::Box: return builtin_shape::kBox;
        case ModelShape::Sphere: return builtin_shape::kSphere;
        case ModelShape::Capsule: return builtin_shape::kCapsule;
        case ModelShape::Cylinder: return builtin_shape::kCylinder;
        case ModelShape::Quad: return builtin_shape::kQuad;
    }
    // Reached only by a value outside the enum; -1 is also what a Renderer uses for "no shape".
    return -1;
}

RenderItem ItemOf(const ModelPlaceholder& p) {
    RenderItem item;
    item.shape = ShapeId(p.Shape());
    item.world = p.transform().LocalToWorldMatrix();
    item.size = p.Size();
    item.color = p.ShapeColor();
    return item;
}

// Whether a component on that object is drawn by a camera with that mask.
bool Visible(const Component& c, uint32_t mask) {
    if (!c.IsActiveAndEnabled() || c.IsPendingDestroy()) return false;
    // Layer n is bit n of the mask: mask 5 (binary 101) draws layers 0 and 2, since 5 >> 2 is 1,
    // but not layer 1, since 5 >> 1 is 2 and its lowest bit is 0.
    return ((mask >> c.gameObject().Layer()) & 1u) != 0;
}

void Submit() {
    RenderSnapshot snapshot = RenderSubmission::BuildCameraViews();
    // A copy, so a provider may add or remove providers.
    const auto providers = RenderSystem::Get().providers;
    for (const auto& [id, provider] : providers) provider(snapshot);
    // Copied like the providers: an observer that removes itself would otherwise invalidate the
    // iterators of this loop.
    const auto observers = RenderSystem::Get().observers;
    for (const auto& [id, observer] : observers) observer(snapshot);
    RenderBackend& backend = Backends::Render();
    backend.BeginFrame();
    backend.Submit(snapshot);
    backend.Present();
}

}  // namespace

RenderSystem::~RenderSystem() {
    // There may be no current world by now, and a hook id of 0 means that Ensure() never
    // registered one.
    if (World* w = World::CurrentOrNull(); w && submitHook != 0) w->RemovePhaseHook(submitHook);
}

void RenderSubmission::Ensure() {
    RenderSystem& system = RenderSystem::Get();
    // Without this check every AddProvider() would add another hook, and each frame would be
    // submitted several times.
    if (system.submitHook != 0) return;
    system.submitHook = World::Current().AddPhaseHook(FramePhase::Render, [] { Submit(); });
}

RenderSubmission::HookId RenderSubmission::AddProvider(std::function<void(RenderSnapshot&)> provider) {
    Ensure();
    RenderSystem& system = RenderSystem::Get();
    const uint64_t id = system.nextProviderId++;
    // An empty function is not stored, because calling it in Submit() would throw. Its id is still
    // used up, and removing that id later finds nothing.
    if (provider) system.providers.emplace_back(id, std::move(provider));
    return id;
}

void RenderSubmission::RemoveProvider(HookId id) {
    std::erase_if(RenderSystem::Get().providers, [id](const auto& p) { return p.first == id; });
}

RenderSubmission::HookId RenderSubmission::AddObserver(std::function<void(const RenderSnapshot&)> observer) {
    // Watching registers no submission: the hook's place among the render hooks stays the owner's.
    RenderSystem& system = RenderSystem::Get();
    // Providers and observers share one counter, so an id never stands in both lists.
    const uint64_t id = system.nextProviderId++;
    if (observer) system.observers.emplace_back(id, std::move(observer));
    return id;
}

void RenderSubmission::RemoveObserver(HookId id) {
    std::erase_if(RenderSystem::Get().observers, [id](const auto& o) { return o.first == id; });
}

RenderSnapshot RenderSubmission::BuildCameraViews() {
    RenderSystem& system = RenderSystem::Get();
    RenderSnapshot snapshot;
    snapshot.frame = World::Current().FrameCount();
    // Renderers add themselves in Awake(); entries whose object is gone are dropped here, once per
    // build.
    std::erase_if(system.renderers, [](const Ref<Renderer>& r) { return !r; });
    const std::vector<ModelPlaceholder*> placeholders = ModelPlaceholder::AllAwake();
    for (const Camera* camera : Camera::AllCameras()) {
        if (camera->IsPendingDestroy()) continue;
        CameraView view;
        view.viewport = camera->ViewportRect();
        // Texture ids count up from 1, so -1 cannot be mistaken for a render texture.
        view.targetTexture = camera->TargetTexture() ? camera->TargetTexture()->Id() : -1;
        view.view = camera->WorldToCameraMatrix();
        view.projection = camera->ProjectionMatrix();
        view.clear = camera->BackgroundColor();
        const uint32_t mask = static_cast<uint32_t>(camera->CullingMask());
        // Objects marked for destruction are gone by the time anything is drawn.
        for (const Ref<Renderer>& ref : system.renderers) {
            if (const Renderer* r = ref.Get(); r && Visible(*r, mask)) view.items.push_back(ItemOf(*r));
        }
        for (const ModelPlaceholder* p : placeholders) {
            if (Visible(*p, mask)) view.items.push_back(ItemOf(*p));
        }
        snapshot.cameras.push_back(std::move(view));
    }
    return snapshot;
}

}  // namespace engine
