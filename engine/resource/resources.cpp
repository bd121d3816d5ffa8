/*
 * Serves texts, sprites, clips and templates by path for the current world. The static calls at
 * the end go to one service per world, which holds the manifest, the caches, the template builders
 * and the waiting requests. A load looks in its cache first, then in the manifest; for templates a
 * registered builder comes before a manifest model. Asynchronous requests wait in a list that a
 * phase hook advances, and end in the same loaders as direct calls. Setting the content root swaps
 * the manifest and empties the caches, while builders and waiting requests stay.
 */
#include "engine/resource/resources.hpp"

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "engine/core/file_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/resource/model_placeholder.hpp"
#include "engine/resource/resource_path.hpp"

namespace engine {
namespace {

constexpr int kDefaultAsyncFrames = 2;
constexpr const char* kManifestFile = "manifest.json";
constexpr const char* kSlotName = "Resources";

// "Sprite/hat_01" gives "hat_01"; a path without a slash is its own name.
std::string LastSegment(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Refuses (with a log line) paths that fail the safety rules.
bool Accept(std::string_view path) {
    if (const char* problem = ResourcePathProblem(path)) {
        Log::Error(std::string("resource path refused (") + problem + "): \"" + EscapeForLog(path) + "\"");
        return false;
    }
    return true;
}

// Content is outside input too: a folder, FIFO or device in place of a file,
// or a file past the cap, is refused rather than read.
bool ReadFile(const std::filesystem::path& file, std::vector<uint8_t>& out, std::string& problem) {
    FileRead read = ReadFileBounded(file, Resources::kMaxFileBytes);
    // On failure `out` stays as it was and only `problem` is filled.
    if (!read.Ok()) {
        problem = read.Problem();
        return false;
    }
    out.assign(read.bytes.begin(), read.bytes.end());
    return true;
}

// Length of the well-formed UTF-8 sequence at `i`, or 0.
size_t Utf8Sequence(const std::vector<uint8_t>& b, size_t i) {
    const uint8_t c = b[i];
    if (c < 0x80) return 1;
    size_t n;
    uint32_t cp;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, so leaving them out here is why the
    // overlong test below needs no case for n == 2.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data is malformed; this must come before the loop reads
    // the bytes after `i`.
    if (i + n > b.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b[i + k] & 0xC0u) != 0x80u) return 0;
        // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b[i + k] & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Where the first malformed byte from `i` on is, or the end. Runs of ASCII,
// most of every table, are skipped eight bytes at a time.
size_t WellFormedEnd(const std::vector<uint8_t>& b, size_t i) {
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    while (i < b.size()) {
        if (b.size() - i >= 8) {
            uint64_t word;
            // Copied rather than read through a cast pointer, since `i` can be at any alignment.
            // Byte order does not matter: the mask is the same for each byte.
            std::memcpy(&word, b.data() + i, sizeof word);
            if ((word & kHighBits) == 0) {
                i += 8;
                continue;
            }
        }
        // Reached near the end or when the next eight bytes hold a non-ASCII one. It moves by one
        // character, then the eight-byte step is tried again.
        const size_t n = Utf8Sequence(b, i);
        if (n == 0) return i;
        i += n;
    }
    return i;
}

// The bytes as UTF-8 text: a leading byte-order mark dropped, and each
// malformed byte replaced by U+FFFD so later readers always get valid text.
std::string TextFromBytes(const std::vector<uint8_t>& bytes, bool& repaired) {
    size_t i = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    std::string out;
    out.reserve(bytes.size() - i);
    repaired = false;
    while (true) {
        // Each well-formed stretch goes over whole; it ends at a bad byte.
        const size_t good = WellFormedEnd(bytes, i);
        out.append(reinterpret_cast<const char*>(bytes.data() + i), good - i);
        if (good == bytes.size()) return out;
        out += "\xEF\xBF\xBD";
        repaired = true;
        // Only the bad byte itself is skipped, so valid text right after it is kept: E2 82 41
        // becomes two replacement characters and then "A".
        i = good + 1;
    }
}

// One shared empty catalogue, so that m_manifest is never null and lookups need no check.
std::shared_ptr<const Manifest> EmptyManifest() {
    static const auto empty = std::make_shared<const Manifest>();
    return empty;
}

// The manifest is read once for the same file and bytes: worlds made one
// after another (tests, benchmarks) set the same root, and parsing the
// manifest is the dearest part of that. The catalogue is shared read-only;
// the lines its reading logged are written again each time, so a world
// sees what a fresh read would have shown it.
std::shared_ptr<const Manifest> SharedManifest(std::string origin, std::string bytes) {
    struct Last {
        std::string origin;
        std::string bytes;
        std::shared_ptr<const Manifest> manifest;
        std::vector<LogLine> lines;
    };
    static std::mutex lock;
    static Last last;
    std::shared_ptr<const Manifest> manifest;
    std::vector<LogLine> lines;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The origin has to match as well as the bytes, because the kept lines can name it.
        if (last.manifest && last.origin == origin && last.bytes == bytes) {
            manifest = last.manifest;
            lines = last.lines;
        }
    }
    // Parsing runs outside the lock, so two threads may both read the same manifest. Each then
    // returns its own valid result, and the later one to store is remembered.
    if (!manifest) {
        ManifestRead read = ReadManifest(bytes, origin);
        manifest = std::make_shared<const Manifest>(std::move(read.manifest));
        lines = std::move(read.lines);
        std::lock_guard<std::mutex> guard(lock);
        // `origin` and `bytes` can be moved only now that ReadManifest is done with them;
        // `manifest` and `lines` are copied because they are still used below.
        last = Last{std::move(origin), std::move(bytes), manifest, lines};
    }
    // Written from the local copy, after the lock is released, so logging never happens while it
    // is held.
    for (const LogLine& line : lines) Log::Write(line.level, line.text);
    return manifest;
}

}  // namespace

// The resource state of one world. It cannot be copied because the phase hook holds its address,
// and the destructor takes that hook out again so it is not called on a dead service.
class ResourceService {
public:
    ResourceService() {
        // Early in the frame, so code that polls in Update sees the result
        // of the frame it completes in.
        m_hook = World::Current().AddPhaseHook(FramePhase::SceneSwitch, [this] { AdvanceRequests(); });
    }
    ~ResourceService() {
        // There may be no current world by the time this runs, and then there is nothing to take
        // the hook out of.
        if (World* w = World::CurrentOrNull()) w->RemovePhaseHook(m_hook);
    }
    ResourceService(const ResourceService&) = delete;
    ResourceService& operator=(const ResourceService&) = delete;

    // Everything from the old root goes, and the empty manifest is put in place, before the new
    // one is read; a failed read therefore leaves no resources rather than the old ones.
    // Registered builders stay and build afresh on the next load. Requests still waiting are
    // resolved against the new manifest.
    void SetContentRoot(std::filesystem::path root) {
        m_root = std::move(root);
        m_texts.clear();
        m_sprites.clear();
        m_clips.clear();
        DropBuiltTemplates();
        m_manifest = EmptyManifest();
        const std::filesystem::path file = m_root / kManifestFile;
        FileRead read = ReadFileBounded(file, Resources::kMaxFileBytes);
        if (!read.Ok()) {
            Log::Error("resource manifest " + file.string() + " " + read.Problem() + "; no resources available");
            return;
        }
        m_manifest = SharedManifest(file.string(), std::move(read.bytes));
    }
    const std::filesystem::path& ContentRoot() const { return m_root; }

    // Any kind of entry counts, so a path can exist and still give null from the loader of another
    // kind.
    bool Exists(std::string_view path) const { return Entry(path) || m_builders.count(path) > 0; }

    std::shared_ptr<const TextAsset> LoadText(std::string_view path) {
        // The cached value may be null, which means the file was tried before and could not be
        // read.
        if (auto it = m_texts.find(path); it != m_texts.end()) return it->second;
        // A path without a text entry is not remembered, so it is looked up again on each call.
        const ManifestEntry* entry = EntryOfKind(path, ResourceKind::Text);
        if (!entry) return nullptr;
        auto asset = std::make_shared<TextAsset>();
        asset->name = LastSegment(path);
        const std::filesystem::path file = m_root / entry->file;
        std::string problem;
        if (!ReadFile(file, asset->bytes, problem)) {
            Log::Error("resource \"" + std::string(path) + "\": file " + file.string() + " " + problem);
            // Tried once, like every asset: later loads give none without a line.
            m_texts.emplace(std::string(path), nullptr);
            return nullptr;
        }
        bool repaired = false;
        // The text is made from a separate pass over the bytes; asset->bytes keeps the file as
        // stored, byte-order mark and malformed bytes included.
        asset->text = TextFromBytes(asset->bytes, repaired);
        if (repaired)
            Log::Warning("resource \"" + std::string(path) + "\": bytes that are not UTF-8 were replaced in its text");
        m_texts.emplace(std::string(path), asset);
        return asset;
    }

    // Built from the manifest entry alone, without reading a file. The cache makes repeated loads
    // share one object.
    std::shared_ptr<const Sprite> LoadSprite(std::string_view path) {
        if (auto it = m_sprites.find(path); it != m_sprites.end()) return it->second;
        const ManifestEntry* entry = EntryOfKind(path, ResourceKind::Sprite);
        if (!entry) return nullptr;
        auto sprite = std::make_shared<const Sprite>(
            Sprite{LastSegment(path), entry->width, entry->height, entry->pivot, entry->pixelsPerUnit});
        m_sprites.emplace(std::string(path), sprite);
        return sprite;
    }

    // Like LoadSprite, filled from the manifest entry alone and shared through its cache.
    std::shared_ptr<const AudioClip> LoadClip(std::string_view path) {
        if (auto it = m_clips.find(path); it != m_clips.end()) return it->second;
        const ManifestEntry* entry = EntryOfKind(path, ResourceKind::Clip);
        if (!entry) return nullptr;
        auto clip = std::make_shared<const AudioClip>(AudioClip{LastSegment(path), entry->length, entry->loop});
        m_clips.emplace(std::string(path), clip);
        return clip;
    }

    // Returns the built template while it is alive, and otherwise builds one under the holder,
    // with the registered builder or as a placeholder for a model entry. Null means an unknown
    // path, an entry of another kind, a builder that failed or destroyed its root, or a template
    // that loads itself.
    GameObject* LoadTemplate(std::string_view path) {
        if (auto it = m_built.find(path); it != m_built.end()) {
            if (GameObject* go = it->second.Get(); go && !go->IsPendingDestroy()) return go;
            m_built.erase(it);  // destroyed by someone: build it again
        }
        auto builder = m_builders.find(path);
        // The manifest is asked only when no builder is registered, so a builder can stand in for
        // a model entry, or for an entry of any other kind.
        const ManifestEntry* model = builder == m_builders.end() ? EntryOfKind(path, ResourceKind::Model) : nullptr;
        if (builder == m_builders.end() && !model) return nullptr;

        const std::string key(path);
        // Without this, a builder that loads its own path, directly or through another template,
        // would recurse without end.
        if (m_building.count(key)) {
            Log::Error("template \"" + key + "\" uses itself while it is being built; none given");
            return nullptr;
        }
        GameObject* holder = Holder();
        // Placed under the inactive holder from the start, so that components added during the
        // build do not wake.
        GameObject* root = GameObject::Create(LastSegment(path), &holder->transform(), true);
        // A builder can destroy the root it is given, so from here on its survival is judged
        // through the reference, not the raw pointer.
        Ref<GameObject> ref(root);
        if (model) {
            root->AddComponent<ModelPlaceholder>(model->shape, model->size, model->color);
        } else {
            // A copy: the builder may register templates and move the table.
            std::function<void(GameObject&)> build = builder->second;
            m_building.insert(key);
            bool failed = false;
            // Nothing thrown may leave this block: a key left in m_building would make each later
            // load of this path look like a template using itself.
            try {
                build(*root);
            } catch (const std::exception& e) {
                Log::Error("template \"" + key + "\": its builder failed: " + EscapeForLog(e.what()));
                failed = true;
            } catch (...) {
                Log::Error("template \"" + key + "\": its builder failed");
                failed = true;
            }
            m_building.erase(key);
            if (failed) {
                // The half-built root is removed at once, unless the builder had destroyed it
                // already.
                if (ref) DestroyImmediate(ref.Get());
                return nullptr;
            }
            // Covers both a root that is already gone and one that is only marked for destruction.
            if (!ref || ref->IsPendingDestroy()) {
                Log::Error("template \"" + key + "\": its builder destroyed the root; none given");
                return nullptr;
            }
        }
        // Recorded only after success, so a failed build is tried again on the next load.
        m_built[key] = ref;
        return ref.Get();
    }

    void RegisterTemplate(std::string path, std::function<void(GameObject&)> builder) {
        if (!Accept(path)) return;
        if (!builder) {
            Log::Error("template \"" + path + "\" registered without a builder; ignored");
            return;
        }
        // LoadTemplate prefers a built template to the builder, so the old one has to go or the
        // new builder would not be used.
        if (auto it = m_built.find(path); it != m_built.end()) {
            if (GameObject* old = it->second.Get()) DestroyImmediate(old);
            m_built.erase(it);
        }
        m_builders[std::move(path)] = std::move(builder);
    }

    // Always returns a request, never null. It is already complete when the path is refused or the
    // frame count is 0; otherwise AdvanceRequests completes it.
    ResourceRequestPtr LoadAsync(std::string_view path) {
        auto request = std::make_shared<ResourceRequest>(std::string(path));
        if (!Accept(path)) {
            request->Complete();
            return request;
        }
        if (m_asyncFrames == 0) {
            Resolve(*request);
            request->Complete();
            return request;
        }
        // The frame count is stored with the request, so a later SetAsyncFrames affects new loads
        // only.
        m_pending.push_back({request, World::Current().FrameCount(), m_asyncFrames});
        return request;
    }

    void SetAsyncFrames(int frames) {
        if (frames < 0) {
            Log::Error("an async resource load cannot take " + std::to_string(frames) + " frames; kept " +
                       std::to_string(m_asyncFrames));
            return;
        }
        m_asyncFrames = frames;
    }
    int AsyncFrames() const { return m_asyncFrames; }

private:
    struct Pending {
        ResourceRequestPtr request;
        int64_t startFrame;
        int frames;
    };

    // The pointer leads into the manifest, so it must not be kept past a SetContentRoot call,
    // which replaces it.
    const ManifestEntry* Entry(std::string_view path) const {
        auto it = m_manifest->find(path);
        return it == m_manifest->end() ? nullptr : &it->second;
    }

    // A missing entry gives null silently; one of the wrong kind gives null with a debug line.
    const ManifestEntry* EntryOfKind(std::string_view path, ResourceKind kind) const {
        const ManifestEntry* entry = Entry(path);
        if (entry && entry->kind != kind) {
            Log::Debug("resource \"" + std::string(path) + "\" is a " + ResourceKindName(entry->kind) + ", not a " +
                       ResourceKindName(kind));
            return nullptr;
        }
        return entry;
    }

    // The inactive parent of every template, in a scene slot of our own.
    GameObject* Holder() {
        // A holder that was destroyed, or is about to be, is replaced, so templates are not built
        // under a dying parent.
        if (GameObject* h = m_holder.Get(); h && !h->IsPendingDestroy()) return h;
        World& w = World::Current();
        // An empty name is taken to mean that the slot no longer exists, and a new one is made.
        if (m_slot < 0 || w.SceneSlotName(m_slot).empty()) m_slot = w.CreateSceneSlot(kSlotName);
        GameObject* holder = GameObject::Create("Templates", nullptr, false);
        w.MoveToSceneSlot(holder, m_slot);
        m_holder = Ref<GameObject>(holder);
        return holder;
    }

    void DropBuiltTemplates() {
        // The table is moved out first, so code that runs during destruction and loads or
        // registers templates cannot disturb the loop. The clear() is needed because a moved-from
        // map has no promised content.
        auto built = std::move(m_built);
        m_built.clear();
        for (auto& [path, ref] : built) {
            if (GameObject* go = ref.Get()) DestroyImmediate(go);
        }
    }

    void Resolve(ResourceRequest& request) {
        const std::string& path = request.m_path;
        // A registered builder wins over an entry of any kind: a path with both a text entry and a
        // builder resolves to the template.
        if (const ManifestEntry* entry = Entry(path); entry && !m_builders.count(path)) {
            switch (entry->kind) {
                case ResourceKind::Text: request.m_text = LoadText(path); return;
                case ResourceKind::Sprite: request.m_sprite = LoadSprite(path); return;
                case ResourceKind::Clip: request.m_clip = LoadClip(path); return;
                case ResourceKind::Model: break;
            }
        }
        // Model entries, registered templates and unknown paths all end here; an unknown one
        // leaves the request without a result.
        request.m_template = Ref<GameObject>(LoadTemplate(path));
    }

    void AdvanceRequests() {
        if (m_pending.empty()) return;
        const int64_t frame = World::Current().FrameCount();
        std::vector<ResourceRequestPtr> done;
        std::erase_if(m_pending, [&](Pending& p) {
            // With 2 frames and a start at frame 10, frame 11 sets progress to 1/2 and frame 12
            // completes the request. The division below is fine because a request with 0 frames is
            // never queued.
            const int64_t elapsed = frame - p.startFrame;
            if (elapsed >= p.frames) {
                done.push_back(p.request);
                return true;
            }
            p.request->SetProgress(static_cast<float>(elapsed) / static_cast<float>(p.frames));
            return false;
        });
        // Completion callbacks may start new loads; the list above is settled.
        for (auto& request : done) {
            // The result goes in before Complete(), so that whoever is told of the completion can
            // read it.
            Resolve(*request);
            request->Complete();
        }
    }

    std::filesystem::path m_root;
    std::shared_ptr<const Manifest> m_manifest = EmptyManifest();
    // A null value marks a text whose file could not be read.
    std::map<std::string, std::shared_ptr<const TextAsset>, std::less<>> m_texts;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> m_sprites;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> m_clips;
    std::map<std::string, std::function<void(GameObject&)>, std::less<>> m_builders;
    // References rather than pointers, since a template can be destroyed from outside this
    // service.
    std::map<std::string, Ref<GameObject>, std::less<>> m_built;
    // Paths whose builders are running at this moment.
    std::set<std::string, std::less<>> m_building;
    std::vector<Pending> m_pending;
    int m_asyncFrames = kDefaultAsyncFrames;
    // Negative until the first template needs a holder.
    int m_slot = -1;
    Ref<GameObject> m_holder;
    World::HookId m_hook = 0;
};

namespace {
// The service, and with it the phase hook, is made on first use in each world.
ResourceService& Service() { return World::Current().Service<ResourceService>(); }
}  // namespace

void Resources::SetContentRoot(std::filesystem::path root) { Service().SetContentRoot(std::move(root)); }
std::filesystem::path Resources::ContentRoot() { return Service().ContentRoot(); }

// A refused path counts as not existing, but still logs its error line.
bool Resources::Exists(std::string_view path) { return Accept(path) && Service().Exists(path); }

std::shared_ptr<const TextAsset> Resources::LoadText(std::string_view path) {
    return Accept(path) ? Service().LoadText(path) : nullptr;
}
std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view path) {
    return Accept(path) ? Service().LoadSprite(path) : nullptr;
}
std::shared_ptr<const AudioClip> Resources::LoadClip(std::string_view path) {
    return Accept(path) ? Service().LoadClip(path) : nullptr;
}
GameObject* Resources::LoadTemplate(std::string_view path) {
    return Accept(path) ? Service().LoadTemplate(path) : nullptr;
}

void Resources::RegisterTemplate(std::string path, std::function<void(GameObject& root)> builder) {
    Service().RegisterTemplate(std::move(path), std::move(builder));
}

// The path is not checked here because the service does it, and answers with a completed request
// instead of null.
ResourceRequestPtr Resources::LoadAsync(std::string_view path) { return Service().LoadAsync(path); }
void Resources::SetAsyncFrames(int frames) { Service().SetAsyncFrames(frames); }
int Resources::AsyncFrames() { return Service().AsyncFrames(); }

}  // namespace engine
