/*
 * Builds the objects a run's track needs and wires them together. BuildTrack reads the scene data,
 * makes sleeping templates for segments and obstacles, and hands them to the pools before it
 * creates the track holder, its builder, the pattern state and the twist controller. Which builder
 * is made depends on the track kind, so SetInGameTrack or SelectInGameTrack has to run before
 * BuildTrack. Bad scene data is logged and replaced by defaults or left out, so the objects are
 * built even when there are no segments to spawn.
 */
#include "game/runner/track_scene.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world_local.hpp"
#include "engine/json/json.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/physics.hpp"
#include "engine/resource/resources.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/jux_in_game_item.hpp"
#include "game/runner/material_pool_manager.hpp"
#include "game/runner/moving_obstacles.hpp"
#include "game/runner/pattern_item_pool_manager.hpp"
#include "game/runner/pattern_item_templates.hpp"
#include "game/runner/pattern_state.hpp"
#include "game/runner/platform_builder.hpp"
#include "game/runner/platform_node.hpp"
#include "game/runner/standin/test_platform_builder.hpp"
#include "game/runner/track_scenery.hpp"

namespace game {

using engine::GameObject;
using engine::Vector3;

namespace {

// BuildTrack reads this once, when it picks the builder; a later change does not touch a track
// already built.
constinit engine::WorldLocal<TrackKind> s_trackKind{};

// Used for the segments' placeholder model only; the path itself is a line without width.
constexpr float kTrackWidth = 16.5f;

// A length of 0 means none was read, and LoadSceneData leaves such a segment out.
struct SegmentShape {
    std::string name;
    float length = 0.0f;
};

// The numbers here stand when the data gives none or a bad one. Segments and twist patterns have
// no such fallback and stay empty.
struct TrackSceneData {
    float cameraFar = 130.0f;
    float cameraFogStart = 70.0f;
    std::vector<SegmentShape> segments;
    std::vector<engine::Vector2> twistPatterns;
    float twistDuration = 1.0f;
    float twistStart = 700.0f;
    float twistEvery = 10.0f;
};

// A missing key keeps the present value silently; a bad value keeps it too, but is logged. For
// example, "every": 0 leaves twistEvery at 10.
void ReadPositive(const engine::JsonValue& json, const char* key, float& out, const std::string& where) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    // Anything but a number becomes -1, so the one range check below turns it away as well.
    const float value = it->is_number() ? it->get<float>() : -1.0f;
    if (std::isfinite(value) && value > 0.0f) {
        out = value;
    } else {
        engine::Log::Error(where + ": " + key + " is not a number above 0; kept " + std::to_string(out));
    }
}

// Reads the scene part of the test track's resource, which serves the real track as well. It
// returns usable data in every case handled here: at worst the defaults with both lists empty.
TrackSceneData LoadSceneData() {
    TrackSceneData data;
    const std::string where = "track scene data " + std::string(TestTrackLayout::kResource);
    const auto text = engine::Resources::LoadText(TestTrackLayout::kResource);
    engine::JsonValue root;
    // The order matters: the text must exist before it is parsed, and root must be an object that
    // holds "scene" before at() may be used on it.
    if (!text || !engine::ParseJson(text->text, root, TestTrackLayout::kResource) || !root.is_object() ||
        !root.contains("scene") || !root.at("scene").is_object()) {
        engine::Log::Error(where + ": no \"scene\" object; no segments");
        return data;
    }
    const engine::JsonValue& scene = root.at("scene");
    ReadPositive(scene, "cameraFar", data.cameraFar, where);
    ReadPositive(scene, "cameraFogStart", data.cameraFogStart, where);
    if (const auto list = scene.find("segments"); list != scene.end() && list->is_array()) {
        for (size_t i = 0; i < list->size(); ++i) {
            const engine::JsonValue& entry = (*list)[i];
            SegmentShape shape;
            if (entry.is_object() && entry.contains("name") && entry.at("name").is_string()) {
                shape.name = entry.at("name").get<std::string>();
            }
            ReadPositive(entry, "length", shape.length, where);
            // A length of -5 is refused by ReadPositive and stays 0, so the segment is caught here
            // and logged a second time. The index counts the entries of the list, including those
            // left out.
            if (shape.name.empty() || shape.length <= 0.0f) {
                engine::Log::Error(where + ": segment " + std::to_string(i) + " needs a name and a length; left out");
                continue;
            }
            data.segments.push_back(shape);
        }
    }
    if (const auto twist = scene.find("twist"); twist != scene.end() && twist->is_object()) {
        ReadPositive(*twist, "duration", data.twistDuration, where);
        ReadPositive(*twist, "start", data.twistStart, where);
        ReadPositive(*twist, "every", data.twistEvery, where);
        if (const auto list = twist->find("patterns"); list != twist->end() && list->is_array()) {
            for (const engine::JsonValue& p : *list) {
                // Unlike the other numbers, a pattern's x and y may be 0 or negative.
                if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number()) {
                    data.twistPatterns.push_back({p[0].get<float>(), p[1].get<float>()});
                } else {
                    engine::Log::Error(where + ": a twist pattern is not [x, y]; left out");
                }
            }
        }
    }
    if (data.twistPatterns.empty()) engine::Log::Error(where + ": no twist patterns; the track never bends");
    return data;
}

// Makes a straight segment that starts at its own origin and runs along +z for its length. The
// holder is expected to be asleep, so that the template does not act as part of the track.
GameObject* SegmentTemplate(GameObject& holder, const SegmentShape& shape) {
    GameObject* go = GameObject::Create(shape.name, &holder.transform());
    auto* node = go->AddComponent<PlatformNodeLine>();
    node->controls = {Vector3::Zero(), {0.0f, 0.0f, shape.length}};
    node->normals = {Vector3::Up(), Vector3::Up()};
    // This is the template's theme only; SpawnQueuedSegment overwrites it on a copy with the theme
    // that was queued.
    node->theme_type_ = shape.name == "start" ? ThemaType::Bakeshop : ThemaType::None;
    // The slab is 0.2 thick and centred at -0.1, so its top lies at height 0. A length of 30 puts
    // its centre at 15 and its ends at 0 and 30.
    AddPlaceholderModel(*go, shape.name, {kTrackWidth, 0.2f, shape.length}, {0.0f, -0.1f, shape.length / 2.0f});
    return go;
}

// T has to be a JuxInGameObject, since the type is set through its m_type. The object's name
// matters too: RegisterObstacleTemplates finds the templates again by it.
template <class T = JuxInGameObject>
T* ObstacleTemplate(GameObject& holder, const char* name, JuxInGameObject::TYPE type) {
    GameObject* go = GameObject::Create(name, &holder.transform());
    T* obj = go->AddComponent<T>();
    obj->m_type = type;
    return obj;
}

}  // namespace

// Makes one template of each kind under the holder, then registers them. The obstacles go to the
// default pool, the same one the segments are spawned from, and the material box goes to its own
// pool. The holder should be asleep already, as nothing here puts the templates to sleep.
void RegisterObstacleTemplates(GameObject& holder) {
    using TYPE = JuxInGameObject::TYPE;
    engine::Pool& pool = DynamicPlatform::defaultPool();

    // A box the runner must dodge or jump.
    JuxInGameObject* block = ObstacleTemplate(holder, kTrackBlockTemplate, TYPE::Block);
    // The centre is at half the height, which sets the box on the ground; the bus and the crossing
    // object follow the same rule.
    block->gameObject().AddComponent<engine::BoxCollider>(Vector3{2.4f, 2.4f, 2.4f}, Vector3{0.0f, 1.2f, 0.0f});
    AddPlaceholderModel(block->gameObject(), kTrackBlockTemplate, {2.4f, 2.4f, 2.4f}, {0.0f, 1.2f, 0.0f});

    // A ramp up to a bus roof. Placed objects face the oncoming runner, so
    // local -z points down the track: the ramp rises toward -z.
    JuxInGameObject* slope = ObstacleTemplate(holder, kTrackSlopeTemplate, TYPE::Slope);
    // The tilt sits on a child, so the root keeps a plain rotation and can be turned when it is
    // placed.
    GameObject* surface = GameObject::Create("Surface", &slope->transform());
    const float rise = Bus::carHeight;
    // The angle and the length of the sloping side come from the rise and the ground length. A
    // rise of 3 over a length of 4 would give about 36.9 degrees and a side of 5.
    const float angle = std::atan2(rise, kSlopeLength) * 180.0f / 3.14159265f;
    const float hyp = std::sqrt(rise * rise + kSlopeLength * kSlopeLength);
    // Raised by half the rise, the tilted surface starts at ground height and ends at the full
    // rise. The collider is sunk by half its thickness, so its top face and not its middle follows
    // that line.
    surface->transform().SetLocalPosition({0.0f, rise / 2.0f, 0.0f});
    surface->transform().SetLocalRotation(engine::Quaternion::AngleAxis(angle, Vector3::Right()));
    surface->AddComponent<engine::BoxCollider>(Vector3{3.0f, 0.2f, hyp}, Vector3{0.0f, -0.1f, 0.0f});
    AddPlaceholderModel(*surface, kTrackSlopeTemplate, {3.0f, 0.2f, hyp}, {0.0f, -0.1f, 0.0f});

    // A parked bus, its roof at carHeight.
    Bus* bus = ObstacleTemplate<Bus>(holder, kTrackBusTemplate, TYPE::Straight);
    GameObject* car = GameObject::Create("Car", &bus->transform());
    const Vector3 carSize{2.6f, Bus::carHeight, Bus::carLength};
    car->AddComponent<engine::BoxCollider>(carSize, Vector3{0.0f, Bus::carHeight / 2.0f, 0.0f});
    AddPlaceholderModel(*car, kTrackBusTemplate, carSize, {0.0f, Bus::carHeight / 2.0f, 0.0f});

    // A crossing object.
    AcrossObject* across = ObstacleTemplate<AcrossObject>(holder, kTrackAcrossTemplate, TYPE::Across_L);
    across->gameObject().AddComponent<engine::BoxCollider>(Vector3{2.0f, 2.0f, 2.0f}, Vector3{0.0f, 1.0f, 0.0f});
    AddPlaceholderModel(across->gameObject(), kTrackAcrossTemplate, {2.0f, 2.0f, 2.0f}, {0.0f, 1.0f, 0.0f});

    // Each template is looked up among the holder's children by the name it was created with. A
    // name that is not found is passed over without a log line.
    for (const char* name : {kTrackBlockTemplate, kTrackSlopeTemplate, kTrackBusTemplate, kTrackAcrossTemplate}) {
        if (const engine::Transform* t = holder.transform().Find(name)) pool.RegisterTemplate(name, t->gameObject());
    }

    // The material box of the box pool: a pickup, so no collider.
    const std::string boxName(MaterialPoolManager::BOX_TEMPLATE);
    InGameMaterialItem* box = ObstacleTemplate<InGameMaterialItem>(holder, boxName.c_str(), TYPE::Material);
    AddPlaceholderModel(box->gameObject(), boxName, {0.8f, 0.8f, 0.8f}, {0.0f, 0.4f, 0.0f});
    MaterialPoolManager::materialPool().RegisterTemplate(boxName, box->gameObject());
}

// Changes the choice only; nothing is built or rebuilt here.
void SetInGameTrack(TrackKind kind) { *s_trackKind = kind; }

TrackKind InGameTrack() { return *s_trackKind; }

// The words must match exactly, so "Real" is refused. A refused word returns false, logs the kind
// still in force and changes nothing.
bool SelectInGameTrack(std::string_view word) {
    if (word == "real") {
        SetInGameTrack(TrackKind::Real);
    } else if (word == "test") {
        SetInGameTrack(TrackKind::Test);
    } else {
        engine::Log::Error("track: \"" + std::string(word) + "\" is neither real nor test; the run keeps the " +
                           (InGameTrack() == TrackKind::Test ? "test" : "real") + " track");
        return false;
    }
    engine::Log::Info(std::string("track: the run builds the ") + (word == "real" ? "real" : "test") + " track");
    return true;
}

// Expects the track kind to be chosen already, and returns the track with its builder and pattern
// state set. All but the templates is created under the manager.
engine::Ref<DynamicPlatform> BuildTrack(GameObject& manager) {
    const TrackSceneData data = LoadSceneData();

    // Templates stay asleep; the pool wakes its copies.
    GameObject* templates = GameObject::Create("TrackTemplates", nullptr, false);
    RegisterObstacleTemplates(*templates);

    // Created asleep and woken only after its list is filled, so that it finds every segment
    // template when it wakes.
    auto* poolRegister =
        GameObject::Create("PlatformPoolRegister", &manager.transform(), false)->AddComponent<PlatformPoolRegister>();
    for (const SegmentShape& shape : data.segments) {
        GameObject* go = SegmentTemplate(*templates, shape);
        poolRegister->platformNodes.emplace_back(go->GetComponent<PlatformNode>());
    }
    poolRegister->gameObject().SetActive(true);

    // Under the run manager, for the run start's broadcast.
    GameObject::Create("MaterialPoolManager", &manager.transform())->AddComponent<MaterialPoolManager>();

    GameObject* trackObject = GameObject::Create("DynamicPlatform", &manager.transform());
    auto* track = trackObject->AddComponent<DynamicPlatform>();
    track->cameraFar = data.cameraFar;
    track->cameraFogStart = data.cameraFogStart;
    // The builder is a child of the track and also holds a reference back to it, which is set for
    // both kinds.
    GameObject* builderObject = GameObject::Create("PlatformBuilder", &trackObject->transform());
    TrackBuilder* builder = nullptr;
    if (InGameTrack() == TrackKind::Test) {
        auto* test = builderObject->AddComponent<TestPlatformBuilder>();
        test->layout = TestTrackLayout::Load();
        test->m_track = engine::Ref<DynamicPlatform>(track);
        builder = test;
    } else {
        auto* real = builderObject->AddComponent<PlatformBuilder>();
        real->m_track = engine::Ref<DynamicPlatform>(track);
        builder = real;
        // Only the real builder gets the pattern item pool. It too sleeps until its templates are
        // in place.
        auto* items = GameObject::Create("PatternItemPoolManager", &manager.transform(), false)
                          ->AddComponent<PatternItemPoolManager>();
        items->patternTemplates = BuildPatternItemTemplates(*templates);
        items->gameObject().SetActive(true);
    }
    auto* state = GameObject::Create("PatternState", &manager.transform())->AddComponent<PatternState>();
    // The pattern state and the track share one builder through its base class, so neither depends
    // on which kind was chosen.
    state->m_builder = engine::Ref<TrackBuilder>(builder);
    track->m_builder = engine::Ref<TrackBuilder>(builder);
    track->patternState = engine::Ref<PatternState>(state);

    auto* twist =
        GameObject::Create("TwistPlatformController", &manager.transform())->AddComponent<TwistPlatformController>();
    // The curve goes from 0 to 1 over a time of 0 to 1; the length of a bend is held apart from
    // it, in duration_.
    twist->curve_ = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    twist->duration_ = data.twistDuration;
    twist->start_position_ = data.twistStart;
    twist->change_pattern_duration_ = data.twistEvery;
    twist->patterns_ = data.twistPatterns;
    return engine::Ref<DynamicPlatform>(track);
}

}  // namespace game
