/*
 * Runs a scripted hero straight along the track and plays the events of a JSON schedule at their
 * distances. Parse builds the sorted list, START_INGAME rewinds the hero to its first entry, and
 * Update moves the hero and hands each event that falls due to Meet. Meet turns the event into
 * calls on the run's manager or the game data. Two distances are kept: m_distance places the hero
 * in the scene, while m_playDistance grows only during play and decides when events are due.
 */
#include "game/runner/standin/test_runner_controller.hpp"

#include <algorithm>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/json/json.hpp"
#include "engine/resource/resources.hpp"
#include "game/core/resource_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/runner/game_data_manager.hpp"
#include "game/runner/jux_in_game_manager.hpp"
#include "game/runner/scene_data.hpp"

namespace game {

namespace {

std::optional<float> ReadDistance(const engine::JsonValue& event) {
    const auto found = event.find("distance");
    if (found == event.end() || !found->is_number()) return std::nullopt;
    const float distance = found->get<float>();
    // Written as a negated comparison so that NaN is refused along with negative numbers; the
    // upper bound also refuses infinity.
    if (!(distance >= 0.0f) || distance > 1e9f) return std::nullopt;
    return distance;
}

std::optional<int32_t> ReadInt(const engine::JsonValue& value) {
    if (!value.is_number_integer()) return std::nullopt;
    const int64_t n = value.get<int64_t>();
    // The range is checked in 64 bits before narrowing, so 3000000000 is refused instead of
    // wrapping to a negative id.
    if (n <= 0 || n > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(n);
}

// Gives an event only when the distance is valid and exactly one kind is present with a valid
// value; otherwise none, and Parse logs the entry and leaves it out.
std::optional<TestHeroSchedule::Event> ReadEvent(const engine::JsonValue& json) {
    if (!json.is_object()) return std::nullopt;
    TestHeroSchedule::Event event;
    const std::optional<float> distance = ReadDistance(json);
    if (!distance) return std::nullopt;
    event.distance = *distance;
    const int kinds = static_cast<int>(json.contains("pickup")) + static_cast<int>(json.contains("material")) +
                      static_cast<int>(json.contains("death"));
    // An entry with both "pickup" and "death" counts 2 and one with neither counts 0; both are
    // refused, so the branches below need not rank the kinds.
    if (kinds != 1) return std::nullopt;
    if (const auto pickup = json.find("pickup"); pickup != json.end()) {
        std::optional<int32_t> id;
        // A pickup may be given as text, which TryConvertItemId resolves, or as a positive whole
        // number.
        if (pickup->is_string()) {
            id = TryConvertItemId(pickup->get<std::string>());
        } else {
            id = ReadInt(*pickup);
        }
        if (!id || *id <= 0) return std::nullopt;
        event.kind = TestHeroSchedule::Kind::Pickup;
        event.id = *id;
    } else if (const auto material = json.find("material"); material != json.end()) {
        const std::optional<int32_t> id = ReadInt(*material);
        if (!id) return std::nullopt;
        event.kind = TestHeroSchedule::Kind::Material;
        event.id = *id;
    } else {
        const engine::JsonValue& death = json.at("death");
        // "death": false is refused too, as it would be an event in which nothing happens.
        if (!death.is_boolean() || !death.get<bool>()) return std::nullopt;
        event.kind = TestHeroSchedule::Kind::Death;
    }
    return event;
}

}  // namespace

TestHeroSchedule TestHeroSchedule::Parse(std::string_view text, std::string_view origin) {
    TestHeroSchedule schedule;
    engine::JsonValue json;
    if (!engine::ParseJson(text, json, origin)) return schedule;
    if (!json.is_object()) {
        engine::Log::Error("test hero schedule " + std::string(origin) + ": not a JSON object; no events");
        return schedule;
    }
    if (const auto speed = json.find("speed"); speed != json.end()) {
        // A value that is not a number becomes 0, which the range test below refuses, so both
        // mistakes share one message and keep the default speed.
        const float value = speed->is_number() ? speed->get<float>() : 0.0f;
        if (value > 0.0f && value <= 1000.0f) {
            schedule.speed = value;
        } else {
            engine::Log::Error("test hero schedule " + std::string(origin) + ": speed is not a number in (0, 1000]; " +
                               "running at " + std::to_string(static_cast<int>(kDefaultSpeed)));
        }
    }
    const auto events = json.find("events");
    if (events == json.end() || !events->is_array()) {
        engine::Log::Error("test hero schedule " + std::string(origin) + ": no \"events\" list; no events");
        return schedule;
    }
    for (size_t i = 0; i < events->size(); ++i) {
        if (const auto event = ReadEvent((*events)[i])) {
            schedule.events.push_back(*event);
        } else {
            engine::Log::Error("test hero schedule " + std::string(origin) + ": event " + std::to_string(i) +
                               " needs a distance >= 0 and one of pickup (an item), material (an id) or death "
                               "(true); left out");
        }
    }
    // Update walks the list with a single index, so it must ascend by distance. Events at the same
    // distance keep the file's order.
    std::stable_sort(schedule.events.begin(), schedule.events.end(),
                     [](const Event& a, const Event& b) { return a.distance < b.distance; });
    return schedule;
}

TestHeroSchedule TestHeroSchedule::Load(std::string_view resourcePath) {
    return LoadSceneData<TestHeroSchedule>(resourcePath, "test hero schedule", "the hero runs with no events");
}

// INITIALIZED and LOBBY stop the hero at distance 0, and START_INGAME also rewinds the schedule
// and clears any flight. Other states change nothing here, so the hero keeps running through them.
void TestRunnerController::OnStateChanged(InGameManager::STATE state) {
    switch (state) {
        case InGameManager::STATE::INITIALIZED:
        case InGameManager::STATE::LOBBY:
            m_state = State::Idle;
            m_distance = 0.0f;
            break;
        case InGameManager::STATE::START_INGAME:
            m_state = State::Running;
            m_distance = 0.0f;
            m_playDistance = 0.0f;
            m_nextEvent = 0;
            m_flightLeft = 0.0f;
            m_openingSpeed = 1.0f;
            break;
        default: break;
    }
}

void TestRunnerController::InitModel(engine::GameObject* model, int32_t characterId, int32_t costumeId) {
    if (model && model != m_model.Get()) model->transform().SetParent(&transform(), false);
    m_model = engine::Ref<engine::GameObject>(model);
    m_characterId = characterId;
    m_costumeId = costumeId;
}

void TestRunnerController::InitBoard(engine::GameObject* board) {
    // The old board is released only when a different one, or none, replaces it; passing the same
    // board again must not give it back while it is still in use.
    if (engine::GameObject* old = m_board.Get(); old && old != board) {
        ResourceManager::Instance().ReleaseVehicleModel(this, old);
    }
    m_board = engine::Ref<engine::GameObject>(board);
    // A new board starts hidden.
    if (board) board->SetActive(false);
}

// Has an effect only after a death. The distances and m_nextEvent are kept, so the run goes on
// from the same spot and the death event is not met again.
void TestRunnerController::Revival() {
    if (m_state == State::Death) m_state = State::Running;
}

void TestRunnerController::OnExpireRunningItem(int32_t nID) {
    JuxInGameManager* manager = JuxInGameManager::Current();
    switch (static_cast<ITEM_PREDEFINED_ID>(nID)) {
        case ITEM_PREDEFINED_ID::ITEM_01:
            // The is_under flags keep an expiry from being reported for an item that is not
            // running.
            if (manager && manager->is_under_item_01) manager->OnExpiredItem_01();
            break;
        case ITEM_PREDEFINED_ID::ITEM_02:
            if (manager && manager->is_under_item_02) manager->OnExpiredItem_02();
            break;
        case ITEM_PREDEFINED_ID::T_MEGA_HEAD_START: m_flightLeft = 0.0f; break;
        default: break;
    }
}

// Flights do not add up: with 5 s left, a new one of 3 s leaves 5 s, and one of 8 s gives 8 s.
void TestRunnerController::OnMegaHeadStart(float duration) { m_flightLeft = std::max(m_flightLeft, duration); }

// The board goes back to ResourceManager, while the model is destroyed. Both references are
// cleared, so a second call finds nothing to release.
void TestRunnerController::ReleaseModel() {
    if (engine::GameObject* board = m_board.Get()) ResourceManager::Instance().ReleaseVehicleModel(this, board);
    m_board.Reset();
    if (engine::GameObject* model = m_model.Get()) engine::Destroy(model);
    m_model.Reset();
}

void TestRunnerController::Update() {
    if (m_state != State::Running) return;
    // At speed 10, with an opening factor of 1 and a frame of 0.02 s, the hero moves 0.2.
    const float step = schedule.speed * m_openingSpeed * engine::Time::DeltaTime();
    if (m_flightLeft > 0.0f) m_flightLeft = std::max(0.0f, m_flightLeft - engine::Time::DeltaTime());
    m_distance += step;
    transform().SetLocalPosition({0.0f, 0.0f, m_distance});
    JuxInGameManager* manager = JuxInGameManager::Current();
    // The hero has already moved by now, but ground covered outside play earns no score and does
    // not count towards event distances.
    if (!manager || !manager->isPlaying()) return;
    manager->AddScore(step);
    m_playDistance += step;
    // A long frame can pass several events, so they are met in a loop. The state is tested again
    // each time: after a death the remaining events wait until the hero runs again.
    while (m_state == State::Running && m_nextEvent < schedule.events.size() &&
           schedule.events[m_nextEvent].distance <= m_playDistance) {
        Meet(schedule.events[m_nextEvent++]);
    }
}

void TestRunnerController::Meet(const TestHeroSchedule::Event& event) {
    JuxInGameManager* manager = JuxInGameManager::Current();
    if (!manager) return;
    switch (event.kind) {
        case TestHeroSchedule::Kind::Death:
            // The state changes before the manager is told, so a Revival called from within
            // OnCharacterDead would find Death and take effect; set afterwards, it would overwrite
            // that revival.
            m_state = State::Death;
            engine::Log::Trace("hero dead at " + std::to_string(static_cast<int>(m_playDistance)));
            manager->OnCharacterDead(this);
            return;
        case TestHeroSchedule::Kind::Material: GameDataManager::Instance().AddMaterial(event.id, 1); return;
        case TestHeroSchedule::Kind::Pickup: break;
    }
    switch (static_cast<ITEM_PREDEFINED_ID>(event.id)) {
        // A coin returns at once and skips OnGettingItem below, while the two usable items are
        // first put to use and then reported there like the rest.
        case ITEM_PREDEFINED_ID::COIN: manager->OnGettingCoin(); return;
        case ITEM_PREDEFINED_ID::ITEM_01: manager->UseItem01(); break;
        case ITEM_PREDEFINED_ID::ITEM_02: manager->UseItem02(); break;
        default: break;
    }
    manager->OnGettingItem(event.id);
}

}  // namespace game
