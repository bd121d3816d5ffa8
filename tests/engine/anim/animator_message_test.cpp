// Animation events and exit hooks through the default route: a message by
// handler name to the components of the animator's object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/transform.hpp"
#include "engine/message/message.hpp"
#include "tests/engine/anim/anim_test_support.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace engine;

// Plays the authored controller on objects whose components register handlers by name, and checks
// which of them receive the animator's events and exit hooks. No event sink is installed here, so
// calls travel as messages. Each listener records what reached it, in order of arrival, and the
// tests compare those records after stepping the world. OnHelloStart is left out of the handler
// table on purpose of the test that counts the log line for an event nobody takes.
class Listener : public Behaviour {
public:
    ENGINE_HANDLERS(Listener, Behaviour, table) {
        table.Add("OnStep", &Listener::OnStep);
        table.Add("OnWave", &Listener::OnWave);
        table.Add("OnHelloDone", &Listener::OnHelloDone);
        table.Add("OnFlash", &Listener::OnFlash);
    }
    std::vector<std::string> heard;

private:
    void OnStep(int v) { heard.push_back("step " + std::to_string(v)); }
    void OnWave(float v) { heard.push_back("wave " + std::to_string(v)); }
    void OnHelloDone() { heard.push_back("hello done"); }
    void OnFlash(const std::string& how) { heard.push_back("flash " + how); }
};

// Takes the step event's argument as a float, which it is not.
class FloatStepListener : public Behaviour {
public:
    // The name matches the event but the parameter type does not, so a call counted here would
    // mean that the int had been converted.
    ENGINE_HANDLERS(FloatStepListener, Behaviour, table) { table.Add("OnStep", &FloatStepListener::OnStep); }
    int calls = 0;

private:
    void OnStep(float) { ++calls; }
};

class AnimatorMessageTest : public testing_support::WorldTest {
protected:
    Animator* Make(GameObject* go) {
        auto* a = go->AddComponent<Animator>();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a pointer.
        EXPECT_TRUE(a->SetControllerFromJson(anim_test::ReadData("test_controller.json")));
        return a;
    }
};

TEST_F(AnimatorMessageTest, EventsAndExitHooksReachEveryComponentOfTheAnimatorsObjectOnly) {
    auto* go = GameObject::Create("hero");
    Ref<Listener> first = go->AddComponent<Listener>();
    Ref<Animator> a = Make(go);
    // Added after the animator, while the first listener was added before it, so delivery is shown
    // not to depend on the order of components.
    Ref<Listener> second = go->AddComponent<Listener>();
    second->SetEnabled(false);  // disabled components still take messages
    Ref<Listener> child = GameObject::Create("child", &go->transform())->AddComponent<Listener>();

    a->Play("Hello");
    // Hello lasts 0.5 s, which is 32 frames, so its wave event and its exit hook both fall within
    // this step.
    Step(32);
    a->Play("Flash");
    Step();
    // std::to_string writes 1.5f as "1.500000". Building the expected text the same way as OnWave
    // keeps the two equal.
    const std::vector<std::string> expected{"wave " + std::to_string(1.5f), "hello done", "flash bright"};
    EXPECT_EQ(first->heard, expected);
    EXPECT_EQ(second->heard, expected);
    EXPECT_TRUE(child->heard.empty());

    // Nobody takes the start event: said once, not per play.
    a->Play("Hello");
    // Hello starts for the second time here, so its start event has now gone untaken twice, yet
    // the count below must be one.
    Step(2);
    int lines = 0;
    for (const LogLine& line : LogLines()) {
        lines += line.text.find("animator on 'hero': no component takes 'OnHelloStart'") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(AnimatorMessageTest, AnIntArgumentIsNotTurnedIntoAFloat) {
    auto* go = GameObject::Create("hero");
    Ref<Listener> takesInt = go->AddComponent<Listener>();
    Ref<FloatStepListener> takesFloat = go->AddComponent<FloatStepListener>();
    Make(go);
    Step(32);  // Idle crosses its step event at 0.5
    EXPECT_EQ(takesInt->heard, (std::vector<std::string>{"step 7"}));
    EXPECT_EQ(takesFloat->calls, 0);
}

}  // namespace
