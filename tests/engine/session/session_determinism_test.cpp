// A whole session twice in fresh worlds gives the same trace, byte for byte.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/message/message.hpp"
#include "engine/physics/physics.hpp"
#include "engine/pool/pool.hpp"
#include "engine/random/random.hpp"
#include "engine/routine/invoke.hpp"
#include "engine/routine/routine.hpp"
#include "engine/session/session_runner.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::GameObject;

// Four fixed decimals make equal distances print as equal text; differences smaller than that do
// not reach the trace.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    return text;
}

// Turns about the y axis; the box on it is what taps hit, so hit distances
// depend on how far it has turned.
class Spin : public engine::Behaviour {
protected:
    void Update() override { transform().Rotate(engine::Vector3(0, 37.0f * engine::Time::DeltaTime(), 0)); }
};

// Everything the session exercises, logging what it sees.
class Stage : public engine::Behaviour {
    // Invoke finds its target by text, so the name added here must match the "Late" passed in
    // Start.
    ENGINE_HANDLERS(Stage, engine::Behaviour, table) { table.Add("Late", &Stage::Late); }

public:
    // The subscription is kept in a member so that it lasts as long as the stage does.
    void Bind(engine::Button& button) { m_click = button.OnClick().Subscribe(this, &Stage::Clicked); }
    void Clicked() {
        // The draw comes from the generator that the script's "seed 11" sets, so any extra or lost
        // draw earlier in a run changes this number and shows up in the comparison.
        engine::Log::Info("clicked, draw " + std::to_string(engine::SharedRandom::Range(0, 1000)));
        if (m_sound) m_sound->Play();
    }

protected:
    void Awake() override {
        m_sound = gameObject().AddComponent<engine::AudioSource>();
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = "blip";
        clip->length = 0.1f;
        m_sound->SetClip(clip);
    }
    void Start() override {
        engine::StartRoutine(*this, Tick());
        // Due after 96 frames at 64 a second, well inside the 600 that the session runs.
        engine::Invoke(*this, "Late", 1.5f);
    }
    void Update() override {
        // A gesture is judged on release: its start is stored when the touch begins and compared
        // when it ends. One m_down is enough because the script never has two touches down at
        // once.
        for (const engine::Touch& t : engine::Input::Touches()) {
            if (t.phase == engine::TouchPhase::Began) m_down = t.position;
            if (t.phase != engine::TouchPhase::Ended) continue;
            // Both swipes travel 800 units and so spawn a Bit, while a tap travels none and falls
            // through to the raycast.
            if ((t.position - m_down).Magnitude() > 100.0f) {
                GameObject* bit = engine::Pools::Get("Default").Spawn("Bit");
                if (bit) {
                    engine::Log::Info("bit out, hand-out " +
                                      std::to_string(engine::Pools::Get("Default").SpawnGeneration(*bit)));
                    // Half a second is 32 frames, so the Bit from frame 53 is back in the pool
                    // long before the second swipe ends at frame 409. That lets the second spawn
                    // reuse it and log hand-out 2.
                    engine::Pools::Get("Default").Despawn(*bit, 0.5f);
                }
                continue;
            }
            // Maps the screen point to world units, 100 to one, with (540, 960) as the origin. A
            // tap at x 240 gives -3, which is the centre of Spinner0; the ray starts ten units in
            // front of the boxes.
            engine::Vector3 origin((t.position.x - 540.0f) / 100.0f, (t.position.y - 960.0f) / 100.0f, -10.0f);
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(engine::Ray(origin, engine::Vector3::Forward()), hit)) {
                engine::Log::Info("hit " + hit.collider->gameObject().Name() + " at " + Number(hit.distance));
            } else {
                engine::Log::Info("miss");
            }
        }
        if (engine::Input::BackKeyDown()) engine::Log::Info("back");
    }

private:
    // The loop has no exit of its own and ticks about nine times in 600 frames before the session
    // ends.
    engine::Routine Tick() {
        for (int i = 1;; ++i) {
            co_await engine::WaitForSeconds(1.0f);
            engine::Log::Info("tick " + std::to_string(i));
        }
    }
    void Late() { engine::Log::Info("late call"); }

    engine::Ref<engine::AudioSource> m_sound;
    engine::Subscription m_click;
    engine::Vector2 m_down;
};

void BuildScene() {
    auto* stage = GameObject::Create("Stage");
    Stage* logic = stage->AddComponent<Stage>();
    for (int i = 0; i < 3; ++i) {
        auto* spinner = GameObject::Create("Spinner" + std::to_string(i));
        // The boxes stand at x -3, 0 and 3, which the raycast mapping reaches from screen x 240,
        // 540 and 840, the three places the script taps.
        spinner->transform().SetPosition(engine::Vector3(static_cast<float>(i) * 3.0f - 3.0f, 0, 0));
        spinner->AddComponent<Spin>();
        spinner->AddComponent<engine::BoxCollider>(engine::Vector3(2.0f, 2.0f, 2.0f));
    }
    auto* bit = GameObject::Create("Bit", nullptr, false);
    // Registered under the name that Stage passes to Spawn; without it a swipe would have no
    // template to hand out.
    engine::Pools::Get("Default").RegisterTemplate("Bit", *bit);

    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    // The object names form the path "Canvas/Go" that the script's tap-ui lines look up, so
    // renaming either breaks them.
    auto* button = GameObject::Create("Go", &canvas->transform());
    auto* rect = button->AddComponent<engine::RectTransform>();
    rect->sizeDelta = engine::Vector2(300.0f, 120.0f);
    // The offset keeps the button clear of the boxes. Stage also reads taps on the button as
    // touches, and their rays are where the "miss" lines come from.
    rect->anchoredPosition = engine::Vector2(0.0f, 700.0f);
    button->AddComponent<engine::Image>();
    logic->Bind(*button->AddComponent<engine::Button>());
}

// Lines without "at" follow on from the previous one: the wait after frame 90 puts the back key at
// 120, two seconds are 128 frames and put the tap at 248, and five more put the second button tap
// at 253. A tap ends one frame after it begins, so that click is logged at 254.
constexpr const char* kScript =
    "seed 11\n"
    "at 10 tap 540 960\n"
    "at 40 swipe 100 500 900 500 12\n"
    "at 70 tap-ui Canvas/Go\n"
    "at 90 service shop buy gem\n"
    "wait 30 frames\n"
    "key back\n"
    "wait 2 seconds\n"
    "tap 240 960\n"
    "wait 5 frames\n"
    "tap-ui Canvas/Go\n"
    "at 400 swipe 900 300 100 300 8\n"
    "at 450 tap 840 960\n"
    "at 601 quit\n";

class SessionDeterminismTest : public testing_support::WorldTest {
protected:
    std::string RunOnce() {
        // Frame numbers, pool hand-outs and objects must start afresh, or the second trace would
        // carry on from the first.
        ResetWorld();
        engine::SessionRunner runner;
        runner.RegisterService("shop", [&runner](const engine::ServiceCall& call) {
            runner.Record("service shop", call.args.at(0) + " " + call.args.at(1) + " ok");
            return call.args.size() == 2;
        });
        auto script = engine::ParseSessionScript(kScript);
        EXPECT_TRUE(script);
        EXPECT_TRUE(runner.Start(*script));
        // Built after Start, so the script's seed is already in place when the scene's objects
        // come to life.
        BuildScene();
        // The quit at 601 stops the session before that frame runs.
        EXPECT_EQ(runner.Run(), 600);
        EXPECT_EQ(runner.Errors(), 0);
        return runner.TraceText();
    }
};

TEST_F(SessionDeterminismTest, TwoRunsGiveTheSameTrace) {
    std::string first = RunOnce();
    std::string second = RunOnce();
    EXPECT_EQ(first, second);

    // The trace holds the session's work, not just its script lines.
    for (const char* expected :
         {"11 log info: hit Spinner1 at ", "53 log info: bit out, hand-out 1", "71 log info: clicked, draw ",
          "254 log info: clicked, draw ", "audio: play Stage clip=blip", "90 service shop: buy gem ok",
          "120 log info: back", "log info: tick 1", "log info: late call", "log info: bit out, hand-out 2",
          "log info: miss"}) {
        // Entries with a frame number pin down when something happened, the others only that it
        // did. The first swipe begins at 40, takes 12 steps and ends one frame later, hence 53.
        EXPECT_NE(first.find(expected), std::string::npos) << expected << "\n" << first;
    }
}

}  // namespace
