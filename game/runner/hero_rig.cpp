/*
 * Turns the rig's JSON text into a HeroRig and builds the "Runner" object from it. Parse starts
 * from the defaults and overwrites only what it can read, so a bad field costs that field and not
 * the hero. BuildHeroRunner then creates one child object per position, adds the controller and
 * points its references at those children. The shadow alone is copied from a model, and its
 * reference stays empty when that fails.
 */
#include "game/runner/hero_rig.hpp"
#include "game/runner/scene_data.hpp"

#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/json/json.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/instantiate.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::JsonValue;
using engine::Vector3;

// Reads vectors for Parse and reports bad fields, with the text's origin in each log line so the
// faulty file can be told.
class RigReader {
public:
    explicit RigReader(std::string_view origin) : m_origin(origin) {}

    void Complain(const std::string& what) const { engine::Log::Error("hero rig " + m_origin + ": " + what); }

    // Accepts exactly three finite numbers and leaves the fallback to the caller: Vector uses the
    // origin, ReadPoints drops the point. [1, 2] is refused for its length.
    static std::optional<Vector3> ToVector(const JsonValue& value) {
        if (!value.is_array() || value.size() != 3) return std::nullopt;
        float xyz[3] = {};
        for (size_t i = 0; i < 3; ++i) {
            if (!value[i].is_number()) return std::nullopt;
            xyz[i] = value[i].get<float>();
            // Checked after the conversion to float, since a number that is finite in the text,
            // such as 1e39, is too large for a float.
            if (!std::isfinite(xyz[i])) return std::nullopt;
        }
        return Vector3(xyz[0], xyz[1], xyz[2]);
    }

    // The vector under `key` of `object`; the origin (logged) when missing or bad.
    Vector3 Vector(const JsonValue& object, const char* key, const std::string& where) const {
        // `object` has to be a JSON object. `where` is the path in front of the key, so a bad rush
        // reads "effects.rush is not three numbers" in the log.
        const auto found = object.find(key);
        const std::optional<Vector3> v = found == object.end() ? std::nullopt : ToVector(*found);
        if (!v) Complain(where + key + " is not three numbers; at the origin");
        return v.value_or(Vector3::Zero());
    }

private:
    std::string m_origin;
};

// Adds the usable entries in file order. A bad entry is skipped alone, and its log line gives its
// index in the file, counted from 0. Names are not checked for duplicates.
void ReadPoints(const JsonValue& json, const RigReader& reader, HeroRig& rig) {
    const auto points = json.find("points");
    if (points == json.end() || !points->is_array()) {
        reader.Complain("no \"points\" list; the hero's points hang from the runner itself");
        return;
    }
    for (size_t i = 0; i < points->size(); ++i) {
        const JsonValue& point = (*points)[i];
        // An entry that is not an object gets end() for both fields, so the one check below covers
        // wrong type, missing field and bad value alike.
        const auto name = point.is_object() ? point.find("name") : point.end();
        const auto position = point.is_object() ? point.find("position") : point.end();
        std::optional<Vector3> at = position == point.end() ? std::nullopt : RigReader::ToVector(*position);
        // The order matters: the name must be known to exist and be a string before its text is
        // read.
        if (name == point.end() || !name->is_string() || name->get<std::string>().empty() || !at) {
            reader.Complain("point " + std::to_string(i) + " needs a name and a position of three numbers; left out");
            continue;
        }
        rig.points.push_back({name->get<std::string>(), *at});
    }
}

// Creates a child of the runner, placed in the runner's local space. Whether it is active is
// settled at creation, so a hidden effect is never shown for a moment first.
GameObject* Part(const char* name, GameObject& runner, Vector3 position, bool active) {
    GameObject* part = GameObject::Create(name, &runner.transform(), active);
    part->transform().SetLocalPosition(position);
    return part;
}

// Copies the shadow model under the runner. A model that can't be loaded and a copy that fails end
// the same way: one log line and an empty reference.
engine::Ref<GameObject> Shadow(const HeroRig& rig, GameObject& runner) {
    const GameObject* source = engine::Resources::LoadTemplate(rig.shadow);
    GameObject* shadow = source ? engine::Instantiate(*source, &runner.transform()) : nullptr;
    if (!shadow) {
        engine::Log::Error("hero rig: no shadow model \"" + rig.shadow + "\"; the hero runs without a shadow");
        return {};
    }
    shadow->SetName("Shadow");
    // The model's own offset and rotation are replaced, so only the rig decides how the shadow
    // lies; its scale is left as the model has it.
    shadow->transform().SetLocalPosition(Vector3::Zero());
    shadow->transform().SetLocalEulerAngles(rig.shadowEuler);
    return engine::Ref<GameObject>(shadow);
}

}  // namespace

// Each early return hands back the rig as filled so far, with defaults for the rest. The effects
// are read last, so a missing "effects" object costs nothing but the effect positions.
HeroRig HeroRig::Parse(std::string_view text, std::string_view origin) {
    HeroRig rig;
    const RigReader reader(origin);
    JsonValue json;
    if (!engine::ParseJson(text, json, origin)) return rig;
    if (!json.is_object()) {
        reader.Complain("not a JSON object; every part at the runner's origin");
        return rig;
    }
    if (const auto shadow = json.find("shadow"); shadow != json.end() && shadow->is_string()) {
        rig.shadow = shadow->get<std::string>();
    } else {
        reader.Complain(std::string("no \"shadow\" model; using ") + kShadowModel);
    }
    // The one vector that may be left out without a log line: it is read only when present, and
    // otherwise stays at no rotation.
    if (json.contains("shadowEuler")) rig.shadowEuler = reader.Vector(json, "shadowEuler", "");
    ReadPoints(json, reader, rig);
    rig.front = reader.Vector(json, "front", "");
    rig.closeFront = reader.Vector(json, "closeFront", "");
    rig.hitLeft = reader.Vector(json, "hitLeft", "");
    rig.hitRight = reader.Vector(json, "hitRight", "");
    const auto effects = json.find("effects");
    if (effects == json.end() || !effects->is_object()) {
        reader.Complain("no \"effects\" object; the effect objects sit at the runner's origin");
        return rig;
    }
    rig.rush = reader.Vector(*effects, "rush", "effects.");
    rig.boost = reader.Vector(*effects, "boost", "effects.");
    rig.shield = reader.Vector(*effects, "shield", "effects.");
    rig.shieldBroken = reader.Vector(*effects, "shieldBroken", "effects.");
    return rig;
}

HeroRig HeroRig::Load(std::string_view resourcePath) {
    return LoadSceneData<HeroRig>(resourcePath, "hero rig", "every part at the runner's origin");
}

// Builds the hero from the inside out and returns its controller. A reference the controller gains
// needs its part created and assigned here.
JuxRunnerController* BuildHeroRunner(engine::Transform& parent, const HeroRig& rig) {
    GameObject* object = GameObject::Create("Runner", &parent);
    // The named points are created before the controller is added, so they already exist for any
    // lookup by name it makes.
    for (const HeroRig::Point& point : rig.points) Part(point.name.c_str(), *object, point.position, true);
    auto* hero = object->AddComponent<JuxRunnerController>();
    hero->pos_front = engine::Ref<engine::Transform>(&Part("pos_front", *object, rig.front, true)->transform());
    hero->pos_closeFront =
        engine::Ref<engine::Transform>(&Part("pos_closeFront", *object, rig.closeFront, true)->transform());
    hero->obj_fx_hit_left_side = engine::Ref<GameObject>(Part("obj_fx_hit_left_side", *object, rig.hitLeft, true));
    hero->obj_fx_hit_right_side = engine::Ref<GameObject>(Part("obj_fx_hit_right_side", *object, rig.hitRight, true));
    // Shown by the run manager and the boost only.
    hero->obj_fx_rush = engine::Ref<GameObject>(Part("obj_fx_rush", *object, rig.rush, false));
    // These parts start inactive, unlike the points and hit objects above, but their references
    // are set all the same, so they can be switched on later without a search.
    hero->obj_fx_boost = engine::Ref<GameObject>(Part("obj_fx_boost", *object, rig.boost, false));
    hero->obj_fx_shield = engine::Ref<GameObject>(Part("obj_fx_shield", *object, rig.shield, false));
    hero->obj_fx_shield_broken =
        engine::Ref<GameObject>(Part("obj_fx_shield_broken", *object, rig.shieldBroken, false));
    hero->m_shadow = Shadow(rig, *object);
    return hero;
}

}  // namespace game
