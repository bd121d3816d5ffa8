// Controllers authored as text resources under the content root.

#include "engine/anim/animator_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/resource/resources.hpp"

namespace engine {

std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view path) {
    auto asset = Resources::LoadText(path);
    if (!asset) {
        Log::Error("animator controller '" + std::string(path) + "' not found");
        return nullptr;
    }
    return ReadAnimatorController(asset->text, path);
}

}  // namespace engine
