#pragma once
// Per-world state of the render module (internal): cameras and renderers in
// the order they woke, shader globals, render texture ids, and the
// submission hook with its providers.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/render_backend.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"

namespace engine {

class Camera;
class Renderer;

struct RenderSystem {
    RenderSystem() = default;
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem& Get() { return World::Current().Service<RenderSystem>(); }

    std::vector<Ref<Camera>> cameras;
    std::vector<Ref<Renderer>> renderers;
    std::map<std::string, float, std::less<>> shaderFloats;
    int nextTextureId = 1;

    World::HookId submitHook = 0;
    uint64_t nextProviderId = 1;
    std::vector<std::pair<uint64_t, std::function<void(RenderSnapshot&)>>> providers;
    std::vector<std::pair<uint64_t, std::function<void(const RenderSnapshot&)>>> observers;
};

}  // namespace engine
