#pragma once
// Resources by path. Paths are extension-less, relative and '/'-separated
// ("Sprite/ItemIcon/hat_01"); they name entries of the content manifest
// (<content root>/manifest.json, see content/README.md) or templates
// registered in code. A path that fails the safety rules (resource_path.hpp)
// is refused with an error line before anything touches the file system.
// A missing resource gives none without a log line: the caller knows what
// it means and logs.
//
// Loaded assets are cached for the life of the world (releasing unused
// assets does nothing). State lives in the current world; a new world starts
// with no content root.
//
// Templates: LoadTemplate gives the source object of a template, built once
// (by its registered builder, or as a stand-in for a manifest model) and
// kept outside every game scene, where scene loads never reach it. It is
// active itself but sits under an inactive holder, so it never wakes or
// updates; copies made from it with Instantiate enter the active scene and
// come out active. Builders make every child under the root they are given.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/async_operation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/resource/manifest.hpp"

namespace engine {

struct TextAsset {
    std::string name;
    std::string text;            // UTF-8, without a byte-order mark
    std::vector<uint8_t> bytes;  // the file as stored
};

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    Vector2 pivot{0.5f, 0.5f};  // 0..1 of the size, from the bottom left
    float pixelsPerUnit = 100.0f;
};

struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds
    bool loop = false;
};

// A load that completes after a number of frames; the result is there once
// it is done (none for a missing resource).
class ResourceService;

class ResourceRequest : public AsyncOperation {
public:
    explicit ResourceRequest(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }
    std::shared_ptr<const TextAsset> AsText() const { return m_text; }
    std::shared_ptr<const Sprite> AsSprite() const { return m_sprite; }
    std::shared_ptr<const AudioClip> AsClip() const { return m_clip; }
    GameObject* AsTemplate() const { return m_template.Get(); }

private:
    friend class ResourceService;
    std::string m_path;
    std::shared_ptr<const TextAsset> m_text;
    std::shared_ptr<const Sprite> m_sprite;
    std::shared_ptr<const AudioClip> m_clip;
    Ref<GameObject> m_template;
};

using ResourceRequestPtr = std::shared_ptr<ResourceRequest>;

struct Resources {
    // A content file (the manifest, a text) larger than this is broken
    // content: refused with an error line, like one that cannot be read.
    static constexpr size_t kMaxFileBytes = 4u << 20;

    // The folder holding manifest.json. Reads the manifest at once; a missing
    // or broken one logs and leaves an empty catalogue. Drops every cached
    // asset and built template.
    static void SetContentRoot(std::filesystem::path root);
    static std::filesystem::path ContentRoot();

    // A manifest entry or a registered template.
    static bool Exists(std::string_view path);

    static std::shared_ptr<const TextAsset> LoadText(std::string_view path);
    static std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
    static std::shared_ptr<const AudioClip> LoadClip(std::string_view path);
    // Valid for the current call only; keep a Ref to hold on to it.
    static GameObject* LoadTemplate(std::string_view path);

    // The builder fills in the root it is given, which is named after the
    // last path segment. Registering again replaces the builder; the old
    // template, if built, is destroyed (copies made from it stay).
    static void RegisterTemplate(std::string path, std::function<void(GameObject& root)> builder);

    // Done after AsyncFrames() frames, counting from the next one, with
    // progress 0, 1/N, ... on the way; with 0 frames it is done on return.
    // A refused path gives a request that is already done, with no result.
    static ResourceRequestPtr LoadAsync(std::string_view path);
    static void SetAsyncFrames(int frames);  // 0 or more; default 2
    static int AsyncFrames();

    // Cached assets live as long as the world; this does nothing.
    static void UnloadUnusedAssets() {}
};

}  // namespace engine
