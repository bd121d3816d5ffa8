#include "app/pelmo_dash/demo_scene.hpp"

#include <cstdio>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/event/event.hpp"
#include "engine/random/random.hpp"
#include "engine/scene/scene_manager.hpp"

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

// Freezes the game clock for half a second, as a pause would.
class Pauser : public engine::Behaviour {
protected:
    void Update() override {
        m_elapsed += Time::UnscaledDeltaTime();
        if (m_step == 0 && m_elapsed >= 0.5f) {
            m_step = 1;
            Time::SetTimeScale(0.0f);
            engine::Log::Info("time scale 0");
        } else if (m_step == 1 && m_elapsed >= 1.0f) {
            m_step = 2;
            Time::SetTimeScale(1.0f);
            engine::Log::Info("time scale 1");
        }
    }
    void OnDestroy() override { Time::SetTimeScale(1.0f); }

private:
    float m_elapsed = 0.0f;
    int m_step = 0;
};

// Loads the other scene after a few seconds of game time.
class SceneSwitcher : public engine::Behaviour {
public:
    std::string next;
    float after = 2.0f;

protected:
    void Update() override {
        m_elapsed += Time::DeltaTime();
        if (m_elapsed < after || m_requested) return;
        m_requested = true;
        engine::SceneManager::LoadScene(next);
    }

private:
    float m_elapsed = 0.0f;
    bool m_requested = false;
};

GameObject* BuildSpinners(int count) {
    auto* root = GameObject::Create("Demo");
    for (int i = 0; i < count; ++i) {
        auto* spinner = GameObject::Create("Spinner " + std::to_string(i), &root->transform());
        spinner->transform().SetLocalPosition(engine::Vector3(static_cast<float>(i) * 2.0f, 0, 0));
        spinner->AddComponent<Spinner>()->degreesPerSecond = 45.0f * static_cast<float>(i + 1);
    }
    return root;
}

void BuildMeadow() {
    GameObject* root = BuildSpinners(3);
    GameObject::Create("Spawner", &root->transform())->AddComponent<Spawner>();
    auto* switcher = root->AddComponent<SceneSwitcher>();
    switcher->next = "Tunnel";
    switcher->after = 2.0f;
}

void BuildTunnel() {
    GameObject* root = BuildSpinners(2);
    root->AddComponent<Pauser>();
    auto* switcher = root->AddComponent<SceneSwitcher>();
    switcher->next = "Meadow";
    switcher->after = 1.5f;
}

}  // namespace

void BuildDemoScenes() {
    engine::SceneManager::Register("Meadow", &BuildMeadow);
    engine::SceneManager::Register("Tunnel", &BuildTunnel);
    engine::SceneManager::SetBuildList({"Meadow", "Tunnel"});
    engine::SceneManager::LoadScene("Meadow");
}

}  // namespace app
