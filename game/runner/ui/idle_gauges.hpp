#pragma once
// Gauges of the HUD that no part of the run drives; they stay as the scene
// places them. BoosterGauge listens to the run and to three start items
// and does nothing with what it hears; FriendHPGauge and RunningGauge_UI
// are set only by whoever calls them.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/event/event.hpp"
#include "engine/math/color.hpp"
#include "engine/routine/routine.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

class Item;

class BoosterGauge : public engine::Behaviour {
public:
    static constexpr float kOpenSeconds = 5.0f;

    struct GaugeData {
        engine::Ref<engine::Image> image;
        std::vector<float> angles;
        int count = 0;
        float targetAngle = 0.0f;  // angles[count]
    };

    // Scene data.
    engine::Ref<engine::Image> i_imgScoreBoosterGaugeBar;
    engine::Ref<engine::Image> i_imgMegaHeadStartGaugeBar;
    engine::Ref<engine::Image> i_imgRideTimeBoosterGaugeBar;
    std::vector<float> i_afAngle_ScoreBoosterGaugeBar;
    std::vector<float> i_afAngle_MegaHeadStartGaugeBar;
    std::vector<float> i_afAngle_RideTimeBoosterGaugeBar;
    float i_fFillAnglePerSecond = 90.0f;

    int scoreBoosterCount = 0;
    int megaHeadStartCount = 0;
    int rideTimeBoosterCount = 0;
    bool isOpen = false;
    std::array<GaugeData, 3> gauges;

    void OnStartRunning() {}
    void OnPauseRunning() {}
    void OnResumeRunning() {}
    void OnConsumeScoreBooster(Item&, int64_t) {}
    void OnConsumeMegaHeadStart(Item&, int64_t) {}
    void OnConsumeRideTimeBooster(Item&, int64_t) {}

    void Reset();
    void Open();

protected:
    void Awake() override;
    void OnDestroy() override { m_subscriptions.Clear(); }

private:
    engine::Routine CloseLater();
    engine::Routine FillGauge(size_t index);

    engine::Subscriptions m_subscriptions;
};

class FriendHPGauge : public engine::Behaviour {
public:
    static inline engine::Ref<FriendHPGauge> Instance;

    engine::Ref<engine::Image> i_imgGaugeBar;

    void SetGaugeBar(float fFillAmount);

protected:
    void Awake() override { Instance = engine::Ref<FriendHPGauge>(this); }
};

class RunningGauge_UI : public engine::Behaviour {
public:
    // The upper bounds of the needle's ranges; range k runs from path point
    // k to point k + 1.
    static constexpr std::array<float, 13> kRangeBounds{0.0f, 0.2f,  0.22f, 0.25f, 0.27f, 0.3f, 0.5f,
                                                        0.7f, 0.72f, 0.75f, 0.77f, 0.8f,  1.0f};

    engine::Ref<engine::Text> text_round_;
    std::vector<engine::Ref<engine::Transform>> path_objs_;
    engine::Ref<engine::Transform> pointer_;
    std::vector<float> angles_;
    engine::Color rayColor = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);

    void SetValue(int round, float value);
};

class RunningGaugeIcon_UI : public engine::Behaviour {};

}  // namespace game
