#pragma once
// Opens the system share sheet with a text, the game's download link and the
// picture a screen has drawn into the render texture "sharing_image".
//
// The picture is always kSharingImageSize square. The source is copied from
// its lower left corner, clamped to both sizes: a larger source is cut, a
// smaller one fills only its part and the rest stays transparent black.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/world_local.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/cloneable.hpp"
#include "platform/share/share.hpp"

namespace game {

// Render textures by resource name. The screens that draw something to be
// read back register their target here.
class RenderTextureResources {
public:
    // Replaces one registered under the same name.
    static void Register(std::shared_ptr<engine::RenderTexture> texture);
    static void Unregister(std::string_view name);
    // None when nothing is registered under the name.
    static std::shared_ptr<engine::RenderTexture> Find(std::string_view name);
};

class SharingManager : public engine::Cloneable<SharingManager> {
public:
    static constexpr std::string_view kSharingImage = "sharing_image";
    static constexpr int kSharingImageSize = 1024;
    // The built-in download link; the settings' "share.download_link" replaces it.
    static constexpr std::string_view kBuiltInDownloadLink = "https://example.org/download";

    // This world's share service and the download link (configuration).
    static void SetShareService(std::shared_ptr<platform::ShareService> service);
    static void SetDownloadLink(std::string link);

    // Shares `text`, the link and the picture. A missing picture is logged
    // and the rest is shared; the outcome is only logged.
    static void ShareUsingTextureInResources(const std::string& text);

    // The picture as shared: kSharingImageSize square, rows from the top,
    // filled from `source` (rows from the bottom) over the `width` x `height`
    // rectangle at its lower left, clamped to what the source really holds.
    static platform::ShareImage CopyIntoSharingImage(const engine::PixelImage& source, int width, int height);

    void VisitReferences(engine::ReferenceVisitor&) override {}

private:
    struct Setup {
        std::shared_ptr<platform::ShareService> service;
        std::string downloadLink;
    };
    static constinit inline engine::WorldLocal<Setup> s_setup{};
};

}  // namespace game
