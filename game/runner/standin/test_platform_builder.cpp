/*
 * Reads the test track's layout from JSON and places its obstacles while the track grows. Parse
 * checks and sorts the entries; Init then rewinds two cursors, m_nextObject for the single objects
 * and m_nextRowZ for the repeating rows. NewPlatform spawns the next queued segment and lets
 * PlaceObjects move both cursors up to that segment's far end. The cursors move forward until the
 * next Init, so the layout has to be filled in before Init is called.
 */
#include "game/runner/standin/test_platform_builder.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/json/json.hpp"
#include "engine/resource/resources.hpp"
#include "engine/text/enum_names.hpp"
#include "game/data/thema_data_manager.hpp"
#include "game/runner/boss_controller.hpp"
#include "game/runner/dynamic_platform.hpp"
#include "game/runner/moving_obstacles.hpp"
#include "game/runner/platform_node.hpp"
#include "game/runner/platform_tunnel.hpp"
#include "game/runner/scene_data.hpp"
#include "game/runner/standin/run_world_standins.hpp"

namespace game {

using engine::Vector3;

namespace {

// Not a number when missing or not finite (a plain float: g++ warns about
// optional floats read behind a condition in release builds).
constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();

// A missing key, a wrong type and a value that does not fit a finite float all come back as NaN.
// Callers must test with isnan, since NaN compares unequal even to itself.
float ReadNumber(const engine::JsonValue& json, const char* key) {
    if (!json.is_object()) return kMissing;
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number()) return kMissing;
    const float value = it->get<float>();
    return std::isfinite(value) ? value : kMissing;
}

float ReadLane(const engine::JsonValue& json) {
    const float lane = ReadNumber(json, "lane");
    // The floor test refuses a lane such as 0.5, which lies in range but between two lanes.
    if (std::isnan(lane) || lane != std::floor(lane) || lane < TrackSpace::minLineX || lane > TrackSpace::maxLineX) {
        return kMissing;
    }
    return lane;
}

// An empty name counts as missing. Both callers check that the value is an object first.
std::optional<std::string> ReadTemplate(const engine::JsonValue& json) {
    const auto it = json.find("template");
    if (it == json.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

// Text that does not parse, or whose root is not an object, gives an empty layout. A bad object
// costs that object alone, while a bad part of "rows" costs the rows as a whole.
TestTrackLayout TestTrackLayout::Parse(std::string_view text, std::string_view origin) {
    TestTrackLayout layout;
    const std::string where = "test track layout " + std::string(origin);
    engine::JsonValue json;
    if (!engine::ParseJson(text, json, origin)) return layout;
    if (!json.is_object()) {
        engine::Log::Error(where + ": not a JSON object; no obstacles");
        return layout;
    }
    if (const auto objects = json.find("objects"); objects != json.end() && objects->is_array()) {
        for (size_t i = 0; i < objects->size(); ++i) {
            const engine::JsonValue& entry = (*objects)[i];
            const auto name = entry.is_object() ? ReadTemplate(entry) : std::nullopt;
            const float lane = ReadLane(entry);
            const float z = ReadNumber(entry, "z");
            if (!name || std::isnan(lane) || std::isnan(z) || z < 0.0f) {
                engine::Log::Error(where + ": object " + std::to_string(i) +
                                   " needs a template, a whole lane -2..2 and a distance z >= 0; left out");
                continue;
            }
            layout.objects.push_back({*name, lane, z});
        }
    }
    // PlaceObjects stops at the first object beyond the segment, so the list must ascend by z. The
    // stable sort keeps the file's order for objects at the same distance.
    std::stable_sort(layout.objects.begin(), layout.objects.end(),
                     [](const Placement& a, const Placement& b) { return a.z < b.z; });
    if (const auto rows = json.find("rows"); rows != json.end()) {
        const auto name = rows->is_object() ? ReadTemplate(*rows) : std::nullopt;
        const float from = ReadNumber(*rows, "from");
        const float every = ReadNumber(*rows, "every");
        std::vector<float> lanes;
        bool lanesOk = false;
        if (rows->is_object()) {
            if (const auto list = rows->find("lanes"); list != rows->end() && list->is_array() && !list->empty()) {
                lanesOk = true;
                for (const engine::JsonValue& lane : *list) {
                    // ReadLane looks up a "lane" key, so the bare list element is wrapped to go
                    // through the same check as an object's lane.
                    const engine::JsonValue probe = {{"lane", lane}};
                    if (const float value = ReadLane(probe); !std::isnan(value)) {
                        lanes.push_back(value);
                    } else {
                        // One bad lane rejects the whole list: [-2, 0, 3] gives no rows, not rows
                        // in two lanes.
                        lanesOk = false;
                    }
                }
            }
        }
        // A step below 1 would place without end in one segment.
        if (!name || std::isnan(from) || from < 0.0f || std::isnan(every) || every < 1.0f || !lanesOk) {
            engine::Log::Error(where + ": rows need a template, from >= 0, every >= 1 and whole lanes -2..2; no rows");
        } else {
            // The row fields are filled together or not at all; otherwise rowEvery stays 0, which
            // PlaceObjects takes as no rows.
            layout.rowTemplate = *name;
            layout.rowFrom = from;
            layout.rowEvery = every;
            layout.rowLanes = std::move(lanes);
        }
    }
    return layout;
}

TestTrackLayout TestTrackLayout::Load(std::string_view resourcePath) {
    return LoadSceneData<TestTrackLayout>(resourcePath, "test track layout", "the track has no obstacles");
}

void TestPlatformBuilder::VisitReferences(engine::ReferenceVisitor& visitor) {
    visitor(obj_boss_);
    visitor(m_track);
    visitor(current_node);
}

DynamicPlatform* TestPlatformBuilder::Track() const {
    if (DynamicPlatform* track = m_track.Get()) return track;
    return DynamicPlatform::Instance.Get();
}

// The first row distance is copied from the layout here, so a layout assigned later needs another
// Init for its rows to start at the right place.
void TestPlatformBuilder::Init(bool) {
    engine::StopAllRoutines(*this);
    m_platformObjects.clear();
    m_platformQueue.clear();
    m_platformQueue.emplace_back("start", ThemaType::Bakeshop);
    m_nextObject = 0;
    m_nextRowZ = layout.rowFrom;
}

// Appends one cycle of the theme's background names. The theme is read at this moment, so a
// SetTheme call leaves the names already queued as they are and shows from the next refill on.
void TestPlatformBuilder::RefillQueue() {
    const ThemaDataManager::ThemaDataPtr theme = ThemaDataManager::Instance().GetThemaDataByThemaType(m_theme);
    if (!theme) {
        engine::Log::Error("TestPlatformBuilder: no theme row of type " + std::string(engine::EnumName(m_theme)) +
                           "; no segments to queue");
        return;
    }
    for (const std::string& name : theme->backgroundName) m_platformQueue.emplace_back(name, theme->themaType);
}

PlatformNode* TestPlatformBuilder::NewPlatform(Vector3 pos) {
    PlatformNode* node = SpawnQueuedSegment(Track(), pos, "TestPlatformBuilder");
    // When no segment was spawned the cursors stay put, and the objects due go onto the next
    // segment that does spawn.
    if (node) PlaceObjects(*node);
    return node;
}

// Takes what lies before the segment's far end; an object exactly at the end belongs to the next
// segment. With rows from 600 every 100, a segment from 650 to 850 whose cursor stands at 700 gets
// the rows at 700 and 800 and leaves the cursor at 900.
void TestPlatformBuilder::PlaceObjects(PlatformNode& node) {
    const float end = node.bounds.max;
    // Objects behind the segment (a layout that starts inside "start") are placed on it as well.
    while (m_nextObject < layout.objects.size() && layout.objects[m_nextObject].z < end) {
        const TestTrackLayout::Placement& p = layout.objects[m_nextObject++];
        // The z is raised to the segment's near edge when the object lies before it: z = 10 on a
        // segment starting at 50 is placed at 50.
        Place(node, p.templateName, {p.lane, 0.0f, std::max(p.z, node.bounds.min)});
    }
    // A step of 0 would never move the cursor, and the loop below would not end.
    if (layout.rowEvery < 1.0f) return;
    while (m_nextRowZ < end) {
        for (float lane : layout.rowLanes)
            Place(node, layout.rowTemplate, {lane, 0.0f, std::max(m_nextRowZ, node.bounds.min)});
        m_nextRowZ += layout.rowEvery;
    }
}

void TestPlatformBuilder::Place(PlatformNode& node, const std::string& templateName, Vector3 pos) {
    engine::GameObject* go = DynamicPlatform::defaultPool().Spawn(templateName, &node.transform());
    if (!go) return;
    // Known by its template's name (the trace names what the hero hit), as segments are.
    go->SetName(templateName);
    JuxInGameObject* obj = go->GetComponent<JuxInGameObject>();
    if (!obj) {
        engine::Log::Error("TestPlatformBuilder: the template " + templateName + " is not a track object; returned");
        // The object came from the pool, so it goes back there instead of staying on the segment
        // as a stray.
        DynamicPlatform::defaultPool().Despawn(*go);
        return;
    }
    // Boxes and ramps have no Init branch below, so this call is what puts them in place.
    JuxInGameObject::UpdateTransform(&go->transform(), pos, true);
    // The layout's bus parks (no speed); the crossing object sweeps to the mirror lane.
    if (auto* bus = dynamic_cast<Bus*>(obj)) {
        bus->Init(pos, 0.0f, "B", obj->m_type == JuxInGameObject::TYPE::Shift);
    } else if (auto* across = dynamic_cast<AcrossObject*>(obj)) {
        across->Init(pos, across->m_type);
    } else if (auto* shovel = dynamic_cast<Shovel*>(obj)) {
        shovel->Init(pos);
    }
}

// Erases from the front up to the first record at or after z, which relies on the records
// ascending by m_z. With records at 10, 50 and 90, Dispose(50) leaves 50 and 90.
void TestPlatformBuilder::Dispose(float z) {
    const auto firstKept = std::find_if(m_platformObjects.begin(), m_platformObjects.end(),
                                        [z](const PlatformObject& record) { return record.m_z >= z; });
    m_platformObjects.erase(m_platformObjects.begin(), firstKept);
}

// Relies on the same ascending order: with records at 50 and 90, z = 60 finds the one at 90. The
// pointer goes into the vector, so it must not be kept across a change to the records.
const PlatformObject* TestPlatformBuilder::GetPlatformObject(float z) const {
    for (const PlatformObject& record : m_platformObjects) {
        if (z <= record.m_z) return &record;
    }
    return nullptr;
}

}  // namespace game
