#pragma once
// TestRunnerController: the scripted test hero. It stands in for the real
// runner and stays on as a test double: it runs straight down the middle
// lane at the schedule's speed while its state is Running, adds its distance
// to the score while the run is PLAYING, and meets what its schedule lists
// at each distance of play (run since PLAYING began; it also runs through
// the opening, at the opening's speed factor, but meets nothing there): a pickup (through the run manager, as the real
// hero's pickup check would), a hair material, or its death. Scripts then only press buttons.
//
// The schedule is a JSON text resource:
//   { "speed": 12, "events": [ { "distance": 20, "pickup": "COIN" },
//                              { "distance": 40, "material": 501 },
//                              { "distance": 90, "death": true } ] }
// "pickup" names an item (member name or number); each event has exactly one
// of "pickup", "material" and "death". A bad event is logged and left out;
// the events run in order of distance. A missing or broken schedule is
// logged and the hero runs on with no events.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/message/message.hpp"
#include "game/runner/in_game_manager.hpp"
#include "game/runner/runner_controller.hpp"

namespace game {

struct TestHeroSchedule {
    enum class Kind { Pickup, Material, Death };
    struct Event {
        float distance = 0.0f;
        Kind kind = Kind::Pickup;
        int32_t id = 0;  // the item or material id
    };
    static constexpr float kDefaultSpeed = 12.0f;

    float speed = kDefaultSpeed;
    std::vector<Event> events;  // by distance

    static constexpr const char* kResourcePath = "Runner/TestHeroSchedule";
    // `origin` names the text in log lines.
    static TestHeroSchedule Parse(std::string_view text, std::string_view origin);
    static TestHeroSchedule Load(std::string_view resourcePath = kResourcePath);
};

class TestRunnerController : public RunnerController {
    ENGINE_HANDLERS(TestRunnerController, engine::Behaviour, table) {
        table.Add("OnStateChanged", &TestRunnerController::OnStateChanged);
    }

public:
    TestHeroSchedule schedule;

    void OnStateChanged(InGameManager::STATE state);

    engine::Vector3 TrackPosition() const override { return {0.0f, 0.0f, m_distance}; }
    float Speed() const override { return m_state == State::Running ? schedule.speed : 0.0f; }
    State GetRunnerState() const override { return m_state; }

    void InitModel(engine::GameObject* model, int32_t characterId, int32_t costumeId) override;
    void InitBoard(engine::GameObject* board) override;
    bool HasModel() const override { return m_model.IsAlive(); }
    void Revival() override;
    void OnExpireRunningItem(int32_t nID) override;
    void OnMegaHeadStart(float duration) override;
    void SetOpeningSpeed(float factor) override { m_openingSpeed = factor; }
    void PlayBoostRunAnimation(bool isRun) override { m_boostRun = isRun; }
    void ReleaseModel() override;
    void ShowBoostEffect(bool show) override { m_boostEffect = show; }
    void ShowShieldEffect(bool show) override { m_shieldEffect = show; }

    bool BoostRun() const { return m_boostRun; }
    bool BoostEffectShown() const { return m_boostEffect; }
    bool ShieldEffectShown() const { return m_shieldEffect; }
    bool Flying() const { return m_flightLeft > 0.0f; }
    int32_t CharacterId() const { return m_characterId; }
    int32_t CostumeId() const { return m_costumeId; }

protected:
    void Update() override;

private:
    void Meet(const TestHeroSchedule::Event& event);

    State m_state = State::Idle;
    float m_distance = 0.0f;
    float m_playDistance = 0.0f;
    size_t m_nextEvent = 0;
    float m_flightLeft = 0.0f;
    float m_openingSpeed = 1.0f;
    engine::Ref<engine::GameObject> m_model;
    engine::Ref<engine::GameObject> m_board;
    int32_t m_characterId = -1;
    int32_t m_costumeId = -1;
    bool m_boostRun = false;
    bool m_boostEffect = false;
    bool m_shieldEffect = false;
};

}  // namespace game
