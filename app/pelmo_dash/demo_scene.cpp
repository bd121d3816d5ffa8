/*
 * Builds two small scenes that load each other in turn, from behaviours private to this code.
 * BuildDemoScenes needs a live world: it parks a coin template in the pool, registers one builder
 * function per scene name and requests the meadow. A builder then puts its objects together, and
 * from there the behaviours act on their own in their per-frame updates. The meadow leaves by
 * timer or by its start button, the tunnel by timer only. Sparks tell the spawner about their end
 * through one static event, and the other links go by name: scenes, the pool entry and the delayed
 * greeting.
 */
#include "app/pelmo_dash/demo_scene.hpp"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/backend/screen.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/event/event.hpp"
#include "engine/input/input.hpp"
#include "engine/math/ray.hpp"
#include "engine/message/message.hpp"
#include "engine/physics/physics.hpp"
#include "engine/pool/pool.hpp"
#include "engine/random/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/routine/invoke.hpp"
#include "engine/routine/routine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace app {
namespace {

using engine::GameObject;
using engine::Time;

// Links each Spark to the Spawner without either holding a pointer to the other. The value raised
// is the spark's number.
constinit engine::StaticEvent<int> s_sparkGone;

class Spinner : public engine::Behaviour {
public:
    float degreesPerSecond = 90.0f;

protected:
    void Update() override { transform().Rotate(engine::Vector3(0, degreesPerSecond * Time::DeltaTime(), 0)); }
};

// Reports from OnDestroy, so the count follows the real end of the object and not the lifetime
// that was planned for it.
class Spark : public engine::Behaviour {
public:
    int number = 0;

protected:
    void OnDestroy() override { s_sparkGone->Raise(number); }
};

// Creates sparks as its own children and counts the ones that end. Both counters live in the
// component, so numbering starts again at 1 whenever the meadow is rebuilt.
class Spawner : public engine::Behaviour {
protected:
    void Start() override { m_gone = s_sparkGone->Subscribe(this, &Spawner::OnSparkGone); }

    void Update() override {
        // Sparks come every 0.25 s of scaled time, so they stop while paused.
        m_untilNext -= Time::DeltaTime();
        if (m_untilNext > 0.0f) return;
        // Adding instead of assigning keeps the overshoot: at -0.01 the next wait is 0.24 s, so
        // the average rate holds. One update makes one spark at most, and a long frame is made up
        // for over the following updates.
        m_untilNext += 0.25f;
        auto* spark = GameObject::Create("Spark", &transform());
        Spark* s = spark->AddComponent<Spark>();
        s->number = ++m_spawned;
        // One draw per spark from the shared generator, so another draw added elsewhere shifts the
        // lifetimes that follow. With at most 1.5 s of life and a spark every 0.25 s, about six
        // exist at once.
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
        // Must be unscaled time: the scaled delta is 0 during the pause, so the second step would
        // never be reached.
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
    // The time scale outlives this object. If the scene ended in mid-pause, the next one would
    // start frozen without this reset.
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
        // A requested scene is built in a later frame, so this may update again before it is gone;
        // the flag keeps it to one request.
        if (m_elapsed < after || m_requested) return;
        m_requested = true;
        engine::SceneManager::LoadScene(next);
    }

private:
    float m_elapsed = 0.0f;
    bool m_requested = false;
};

// Formats through a fixed buffer, so text beyond 95 characters is cut. The arguments go straight
// to snprintf and must match the format: pass C strings, not std::string.
template <class... Args>
std::string Format(const char* format, Args... args) {
    char text[96];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Echoes the input the demo reacts to. A tap casts a ray into the world, straight ahead from where the screen
// point sits on a 10-unit-wide view of the scene (until the demo has a
// camera), and names the collider it hits.
class InputEcho : public engine::Behaviour {
protected:
    void Update() override {
        if (engine::Input::BackKeyDown()) engine::Log::Info("back key");
        if (!engine::Input::InputString().empty()) engine::Log::Info("typed '" + engine::Input::InputString() + "'");
        for (const engine::Touch& touch : engine::Input::Touches()) {
            if (touch.phase == engine::TouchPhase::Began) m_down = touch.position;
            if (touch.phase != engine::TouchPhase::Ended) continue;
            engine::Vector2 move = touch.position - m_down;
            // The distance from press to release decides, and nothing happens before the release.
            // Moving from (100, 500) to (340, 500) is 240 and a swipe; a move of 50 is a tap at
            // the release point.
            if (move.Magnitude() >= 200.0f) {
                Swiped(move);
                continue;
            }
            Tapped(touch.position);
        }
    }

private:
    // A tap casts a ray from the main camera through the touched point.
    void Tapped(engine::Vector2 screen) {
        std::string where = Format("tap %.0f %.0f", static_cast<double>(screen.x), static_cast<double>(screen.y));
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) {
            engine::Log::Warning(where + ": no main camera");
            return;
        }
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(camera->ScreenPointToRay(engine::Vector3(screen.x, screen.y, 0.0f)), hit,
                                     100.0f)) {
            engine::Log::Info(where + " hits " + hit.collider->gameObject().Name() +
                              Format(" at distance %.2f", static_cast<double>(hit.distance)));
        } else {
            engine::Log::Info(where + " hits nothing");
        }
    }

    // A swipe hands out a coin from the pool, which goes back after a second.
    void Swiped(engine::Vector2 move) {
        // The longer axis names the direction, and a tie counts as horizontal. A move of (150,
        // -180) is "down", since y grows upwards.
        const char* way =
            std::abs(move.x) >= std::abs(move.y) ? (move.x > 0 ? "right" : "left") : (move.y > 0 ? "up" : "down");
        engine::Pool& pool = engine::Pools::Get("Default");
        // The swipe's horizontal length sets the place: 300 pixels to the right puts the coin at x
        // = 3.
        GameObject* coin = pool.Spawn("Coin", engine::Vector3(move.x / 100.0f, 0, 0), engine::Quaternion::Identity());
        if (!coin) return;
        engine::Log::Info(std::string("swipe ") + way + ": coin out (" + std::to_string(pool.SpawnedCount("Coin")) +
                          " out, hand-out " + std::to_string(pool.SpawnGeneration(*coin)) + ")");
        pool.Despawn(*coin, 1.0f);
    }

    engine::Vector2 m_down;
};

// A heartbeat routine on scaled time and a delayed greeting by name.
class Pulse : public engine::Behaviour {
    // Invoke finds the method through this table by its text, so the name here and the one in
    // Start have to change together.
    ENGINE_HANDLERS(Pulse, engine::Behaviour, table) { table.Add("Greet", &Pulse::Greet); }

protected:
    void Start() override {
        engine::StartRoutine(*this, Beat());
        engine::Invoke(*this, "Greet", 0.75f);
    }

private:
    // Never finishes by itself; the wait in each turn hands control back to the engine, and
    // without it the loop would hang the frame. Beats fall near 0.5, 1.0 and 1.5 s, with the
    // greeting between the first two.
    engine::Routine Beat() {
        for (int beat = 1;; ++beat) {
            co_await engine::WaitForSeconds(0.5f);
            engine::Log::Info("pulse " + std::to_string(beat));
        }
    }
    void Greet() { engine::Log::Info("hello from " + gameObject().Name()); }
};

// The menu's start button: a click plays the click sound and loads the
// tunnel at once.
class Menu : public engine::Behaviour {
public:
    void Bind(engine::Button& button) { m_click = button.OnClick().Subscribe(this, &Menu::OnStart); }

protected:
    // The clip gets only a name and a length here, no sample data.
    void Awake() override {
        m_sound = gameObject().AddComponent<engine::AudioSource>();
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = "click";
        clip->length = 0.25f;
        m_sound->SetClip(clip);
    }

private:
    void OnStart() {
        engine::Log::Info("start pressed");
        if (m_sound) m_sound->Play();
        engine::SceneManager::LoadScene("Tunnel");
    }

    engine::Subscription m_click;
    engine::Ref<engine::AudioSource> m_sound;
};

// The canvas is a root object of its own, not a child of "Demo". Menu sits on the button's parent
// and is bound last, once the button exists.
void BuildMenu() {
    auto* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>();
    auto* menuObject = GameObject::Create("Menu", &canvasObject->transform());
    menuObject->AddComponent<engine::RectTransform>();
    auto* menu = menuObject->AddComponent<Menu>();
    auto* buttonObject = GameObject::Create("StartButton", &menuObject->transform());
    auto* rect = buttonObject->AddComponent<engine::RectTransform>();
    rect->sizeDelta = engine::Vector2(400.0f, 160.0f);
    rect->anchoredPosition = engine::Vector2(0.0f, -600.0f);
    buttonObject->AddComponent<engine::Image>();
    menu->Bind(*buttonObject->AddComponent<engine::Button>());
}

// Places the spinners two units apart, each faster than the one before: a count of 3 gives x = 0,
// 2, 4 and 45, 90, 135 degrees per second. The returned root is where the scene builders attach
// their other behaviours.
GameObject* BuildSpinners(int count) {
    auto* root = GameObject::Create("Demo");
    for (int i = 0; i < count; ++i) {
        auto* spinner = GameObject::Create("Spinner " + std::to_string(i), &root->transform());
        spinner->transform().SetLocalPosition(engine::Vector3(static_cast<float>(i) * 2.0f, 0, 0));
        spinner->AddComponent<Spinner>()->degreesPerSecond = 45.0f * static_cast<float>(i + 1);
    }
    return root;
}

// An orthographic camera ten units wide, looking down +z at the demo.
void BuildCamera(engine::Transform& parent) {
    auto* go = GameObject::Create("Main Camera", &parent);
    go->transform().SetLocalPosition(engine::Vector3(0.0f, 0.0f, -10.0f));
    auto* camera = go->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    // The orthographic size is half the view's height, so the width is converted through the pixel
    // ratio: on a 1080 x 1920 screen, 10 / 1080 * 960 gives about 8.89. It is worked out once,
    // when the scene is built.
    const float unitsPerPixel = 10.0f / static_cast<float>(engine::Screen::Width());
    camera->SetOrthographicSize(0.5f * static_cast<float>(engine::Screen::Height()) * unitsPerPixel);
    // InputEcho looks up the main camera for its taps and only warns when there is none.
    camera->SetMain(true);
}

void BuildMeadow() {
    GameObject* root = BuildSpinners(3);
    BuildCamera(root->transform());
    GameObject::Create("Spawner", &root->transform())->AddComponent<Spawner>();
    root->AddComponent<InputEcho>();
    root->AddComponent<Pulse>();
    auto* target = GameObject::Create("Target", &root->transform());
    target->AddComponent<engine::BoxCollider>(engine::Vector3(4.0f, 4.0f, 1.0f));
    BuildMenu();
    auto* switcher = root->AddComponent<SceneSwitcher>();
    switcher->next = "Tunnel";
    switcher->after = 2.0f;
}

// Has no InputEcho, camera or menu, so taps and swipes do nothing here.
void BuildTunnel() {
    GameObject* root = BuildSpinners(2);
    root->AddComponent<Pauser>();
    auto* switcher = root->AddComponent<SceneSwitcher>();
    switcher->next = "Meadow";
    // Counted in game time, which stands still for the Pauser's half second, so the switch comes
    // after about 2 s of unscaled time.
    switcher->after = 1.5f;
}

}  // namespace

void BuildDemoScenes() {
    // The pool's template is kept across loads, inactive, so it never runs.
    auto* coin = GameObject::Create("Coin", nullptr, false);
    // Has to come before any scene switch, or the template would be destroyed with the scene and
    // later swipes would have nothing to copy.
    engine::DontDestroyOnLoad(coin);
    engine::Pools::Get("Default").RegisterTemplate("Coin", *coin);

    // The builder runs anew on each load, so no behaviour state carries over from one visit to the
    // next.
    engine::SceneManager::Register("Meadow", &BuildMeadow);
    engine::SceneManager::Register("Tunnel", &BuildTunnel);
    engine::SceneManager::SetBuildList({"Meadow", "Tunnel"});
    engine::SceneManager::LoadScene("Meadow");
}

}  // namespace app
