#include "app/pelmo_dash/demo_scene.hpp"

#include <cstdio>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/event/event.hpp"
#include "engine/random/random.hpp"

namespace app {
namespace {

using engine::GameObject;
using engine::Time;

constinit engine::StaticEvent<int> s_sparkGone;

class Spinner : public engine::Behaviour {
public:
    float degreesPerSecond = 90.0f;

protected:
    void Update() override { transform().Rotate(engine::Vector3(0, degreesPerSecond * Time::DeltaTime(), 0)); }
};

class Spark : public engine::Behaviour {
public:
    int number = 0;

protected:
    void OnDestroy() override { s_sparkGone->Raise(number); }
};

class Spawner : public engine::Behaviour {
protected:
    void Start() override { m_gone = s_sparkGone->Subscribe(this, &Spawner::OnSparkGone); }

    void Update() override {
        // Sparks come every 0.25 s of scaled time, so they stop while paused.
        m_untilNext -= Time::DeltaTime();
        if (m_untilNext > 0.0f) return;
        m_untilNext += 0.25f;
        auto* spark = GameObject::Create("Spark", &transform());
        Spark* s = spark->AddComponent<Spark>();
        s->number = ++m_spawned;
        float life = engine::SharedRandom::Range(0.2f, 1.5f);
        char text[96];
        std::snprintf(text, sizeof text, "spark %d lives %.3f s", s->number, static_cast<double>(life));
        engine::Log::Info(text);
        engine::Destroy(spark, life);
    }

private:
    void OnSparkGone(int number) {
        ++m_goneCount;
        engine::Log::Info("spark " + std::to_string(number) + " gone (" + std::to_string(m_goneCount) + " so far)");
    }

    engine::Subscription m_gone;
    float m_untilNext = 0.0f;
    int m_spawned = 0;
    int m_goneCount = 0;
};

// Freezes the game clock for a second now and then, as a pause would.
class Pauser : public engine::Behaviour {
protected:
    void Update() override {
        int64_t f = Time::FrameCount();
        if (f % 150 == 90) {
            Time::SetTimeScale(0.0f);
            engine::Log::Info("time scale 0");
        } else if (f % 150 == 120) {
            Time::SetTimeScale(1.0f);
            engine::Log::Info("time scale 1");
        }
    }
};

}  // namespace

void BuildDemoScene() {
    auto* root = GameObject::Create("Demo");
    root->AddComponent<Pauser>();
    for (int i = 0; i < 3; ++i) {
        auto* spinner = GameObject::Create("Spinner " + std::to_string(i), &root->transform());
        spinner->transform().SetLocalPosition(engine::Vector3(static_cast<float>(i) * 2.0f, 0, 0));
        spinner->AddComponent<Spinner>()->degreesPerSecond = 45.0f * static_cast<float>(i + 1);
    }
    GameObject::Create("Spawner", &root->transform())->AddComponent<Spawner>();
}

}  // namespace app
