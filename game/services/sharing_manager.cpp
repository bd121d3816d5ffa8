/*
 * Builds one share request from a text, a stored link and a picture, and hands it to the platform
 * service. Textures are registered by name in a per-world table; sharing looks one up, reads its
 * pixels back and copies them into a square image with the rows turned over. Link and picture may
 * be missing, but without a service nothing is built. The result comes back through a callback
 * that only writes a log line.
 */
#include "game/services/sharing_manager.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "engine/core/log.hpp"

namespace game {

namespace {

struct TextureTable {
    // The transparent comparison lets find take a string_view without building a string. The table
    // shares ownership, so a registered texture lives at least until it is unregistered or
    // replaced.
    std::map<std::string, std::shared_ptr<engine::RenderTexture>, std::less<>> byName;
};
constinit engine::WorldLocal<TextureTable> s_textures{};

void LogShareResult(platform::ShareResult result) {
    if (result == platform::ShareResult::Shared) {
        engine::Log::Info("Sharing started " + std::string(platform::ShareResultName(result)));
    } else {
        engine::Log::Info("Failed to share: " + std::string(platform::ShareResultName(result)));
    }
}

}  // namespace

void RenderTextureResources::Register(std::shared_ptr<engine::RenderTexture> texture) {
    if (!texture) {
        engine::Log::Error("RenderTextureResources: no texture to register");
        return;
    }
    std::string name = texture->Name();
    s_textures->byName[std::move(name)] = std::move(texture);
}

void RenderTextureResources::Unregister(std::string_view name) {
    if (!s_textures.Exists()) return;
    auto& table = s_textures->byName;
    if (auto it = table.find(name); it != table.end()) table.erase(it);
}

std::shared_ptr<engine::RenderTexture> RenderTextureResources::Find(std::string_view name) {
    if (!s_textures.Exists()) return nullptr;
    const auto& table = s_textures->byName;
    auto it = table.find(name);
    // The caller gets its own share, so the texture outlives an Unregister made while it is in
    // use.
    return it == table.end() ? nullptr : it->second;
}

void SharingManager::SetShareService(std::shared_ptr<platform::ShareService> service) {
    s_setup->service = std::move(service);
}

void SharingManager::SetDownloadLink(std::string link) { s_setup->downloadLink = std::move(link); }

platform::ShareImage SharingManager::CopyIntoSharingImage(const engine::PixelImage& source, int width, int height) {
    constexpr int size = kSharingImageSize;
    platform::ShareImage image;
    image.width = size;
    image.height = size;
    // Cleared first, so the early return below and the pixels no row covers are transparent black.
    // The cast makes the whole product size_t: 1024 x 1024 x 4 = 4194304 bytes.
    image.rgba.assign(static_cast<size_t>(size) * size * 4, 0);

    const size_t held = source.rgba.size();
    // The row copies below rely on this exact size: a 2 x 3 source must hold 24 bytes. Signs are
    // tested first, because a negative size would turn into a huge one in the cast.
    const bool consistent = source.width >= 0 && source.height >= 0 &&
                            held == static_cast<size_t>(source.width) * static_cast<size_t>(source.height) * 4;
    if (!consistent) {
        engine::Log::Error("SharingManager: source pixels do not match their size " + std::to_string(source.width) +
                           "x" + std::to_string(source.height) + ", sharing a blank picture");
        return image;
    }
    // The smallest of the asked size, the source and the square wins, and a negative request
    // becomes 0, which copies nothing. Asking 2048 x 600 of a source that size gives 1024 x 600.
    const int w = std::max(0, std::min({width, source.width, size}));
    const int h = std::max(0, std::min({height, source.height, size}));
    if (w != width || h != height) {
        engine::Log::Warning("SharingManager: copy of " + std::to_string(width) + "x" + std::to_string(height) +
                             " clamped to " + std::to_string(w) + "x" + std::to_string(h));
    }
    // The source offset steps by the full source width while only w pixels are copied, so columns
    // cut by the clamp are skipped.
    for (int y = 0; y < h; ++y) {
        // Source rows run from the bottom, shared rows from the top.
        const size_t from = static_cast<size_t>(y) * static_cast<size_t>(source.width) * 4;
        // With h = 600, source row 0 lands in row 1023 and source row 599 in row 424; rows 0 to
        // 423 stay blank.
        const size_t to = static_cast<size_t>(size - 1 - y) * size * 4;
        std::memcpy(image.rgba.data() + to, source.rgba.data() + from, static_cast<size_t>(w) * 4);
    }
    return image;
}

void SharingManager::ShareUsingTextureInResources(const std::string& text) {
    platform::ShareService* service = s_setup->service.get();
    if (!service) {
        engine::Log::Error("SharingManager: no share service set, nothing shared");
        return;
    }
    platform::ShareContent content;
    content.text = text;
    content.link = s_setup->downloadLink;
    content.name = "sharing";
    if (content.link.empty()) engine::Log::Warning("SharingManager: no download link set, shared without it");

    if (auto texture = RenderTextureResources::Find(kSharingImage)) {
        const engine::PixelImage pixels = texture->ReadPixels();
        // The texture's size is only the request; if the pixels read back are smaller, the copy is
        // clamped to them.
        content.image = CopyIntoSharingImage(pixels, texture->Width(), texture->Height());
        engine::Log::Info("Sharing texture " + texture->Name() + " " + std::to_string(content.image.width) + "x" +
                          std::to_string(content.image.height));
    } else {
        engine::Log::Error("SharingManager: render texture \"" + std::string(kSharingImage) +
                           "\" is missing, shared without a picture");
    }
    // The callback is a free function, so it needs no manager object to be alive when the result
    // comes.
    service->Share(content, engine::Callback<platform::ShareResult>::Free(LogShareResult));
}

}  // namespace game
