// Reading and checking controller data.

#include "engine/anim/animator_controller.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "tests/engine/anim/anim_test_support.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace engine;

using ControllerTest = testing_support::WorldTest;

// Feeds controller JSON, and one controller assembled in memory, to the reader and the Animator,
// then checks the fields that come out or the error that is logged. A well-formed document becomes
// a shared controller whose layers hold states, which in turn hold transitions, events and hooks.
// A broken one gives an empty result and a log line. The tests share the fixture's log capture, so
// a loop that looks for messages must clear it between cases. The last test pins the name hash
// used by both the free function and the Animator.
TEST_F(ControllerTest, ReadsTheAuthoredController) {
    auto c = ReadAnimatorController(anim_test::ReadData("test_controller.json"), "test_controller.json");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "test");
    // The size checks are ASSERTs because the lines after them index the vectors. A short vector
    // has to end the test before it is read past its end.
    ASSERT_EQ(c->parameters.size(), 4u);
    EXPECT_EQ(c->parameters[0].type, AnimatorParameterType::Trigger);
    EXPECT_EQ(c->parameters[2].defaultFloat, 0.5f);
    EXPECT_EQ(c->parameters[3].type, AnimatorParameterType::Int);
    EXPECT_EQ(c->parameters[3].defaultInt, 2);

    ASSERT_EQ(c->layers.size(), 2u);
    EXPECT_EQ(c->layers[1].weight, 0.5f);
    // The default of layer 0 is compared by name, so it may sit at any index, while layer 1 must
    // resolve to its first state.
    EXPECT_EQ(c->DefaultStateIndex(0), c->StateIndex(0, "Idle"));
    EXPECT_EQ(c->DefaultStateIndex(1), 0);

    // Taken by position, unlike Hello and Flash below, which are looked up by name. Moving Idle
    // from the front of the authored layer would point these checks at another state.
    const AnimatorState& idle = c->layers[0].states[0];
    EXPECT_TRUE(idle.loop);
    ASSERT_EQ(idle.transitions.size(), 1u);
    const AnimatorTransition& toJump = idle.transitions[0];
    EXPECT_EQ(toJump.destination, "Jump");
    EXPECT_FALSE(toJump.hasExitTime);
    EXPECT_TRUE(toJump.fixedDuration);
    EXPECT_EQ(toJump.duration, 0.25f);
    ASSERT_EQ(toJump.conditions.size(), 1u);
    EXPECT_EQ(toJump.conditions[0].mode, AnimatorConditionMode::If);

    const AnimatorState& hello = c->layers[0].states[static_cast<size_t>(c->StateIndex(0, "Hello"))];
    EXPECT_FALSE(hello.loop);
    EXPECT_EQ(hello.speed, 1.0f);
    ASSERT_EQ(hello.transitions.size(), 1u);
    EXPECT_TRUE(hello.transitions[0].hasExitTime);
    EXPECT_EQ(hello.transitions[0].exitTime, 1.0f);
    EXPECT_FALSE(hello.transitions[0].fixedDuration);
    EXPECT_EQ(hello.exitHooks, (std::vector<std::string>{"OnHelloDone"}));
    // A JSON integer is an int argument, a number with a point a float one.
    ASSERT_EQ(hello.events.size(), 2u);
    // std::get throws when the variant holds another type, so this line checks that the argument
    // was read as a float as well as its value.
    EXPECT_EQ(std::get<float>(hello.events[0].arg), 1.5f);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(hello.events[1].arg));
    EXPECT_EQ(std::get<int>(idle.events[0].arg), 7);
    const AnimatorState& flash = c->layers[0].states[static_cast<size_t>(c->StateIndex(0, "Flash"))];
    EXPECT_EQ(std::get<std::string>(flash.events[0].arg), "bright");
    // A length of zero is legal. The malformed documents below show that a negative one is
    // refused.
    EXPECT_EQ(flash.length, 0.0f);

    auto floatArg = ReadAnimatorController(R"({"layers": [{"name": "L", "states": [{"name": "S", "length": 1,
        "events": [{"time": 0.5, "handler": "H", "arg": 2.0}]}]}]})");
    ASSERT_TRUE(floatArg);
    // 2.0 is a whole number, but its point makes it a float argument. Reading it as an int would
    // make std::get throw here.
    EXPECT_EQ(std::get<float>(floatArg->layers[0].states[0].events[0].arg), 2.0f);
}

TEST_F(ControllerTest, MalformedDocumentsLogWhatIsWrongAndGiveNone) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // Each problem is only a fragment of the expected message. Some documents have a second flaw,
    // such as the parameter of type "vector" beside an empty layer list, and pass as long as the
    // named problem is logged. The range cases are valid JSON: 1e300 fits a double but not a
    // float, and 4294967296 is 2^32, which would wrap to 0 in 32 bits.
    const Case cases[] = {
        {"{\"layers\": [", "not valid JSON"},
        {"[]", "$: expected an object"},
        {R"({"layers": {}})", "$.layers: expected an array"},
        {R"({"layers": []})", "a controller needs at least one layer"},
        {R"({"layers": [{"states": []}]})", "$.layers[0].name: missing"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S"}]}]})", "$.layers[0].states[0].length: missing"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "length": "1"}]}]})",
         "$.layers[0].states[0].length: expected a number"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "length": 1e300}]}]})", "length: number out of range"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "length": -1}]}]})",
         "length must be finite and not negative"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "length": 1, "loop": 1}]}]})",
         "loop: expected true or false"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "length": 1}, {"name": "S", "length": 2}]}]})",
         "state 'S' is declared twice"},
        {R"({"layers": [{"name": "L", "defaultState": "X", "states": [{"name": "S", "length": 1}]}]})",
         "default state 'X' does not exist"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "length": 1, "transitions": [{"to": "T", "exitTime": 1}]}]}]})",
         "transition to 'T': no such state"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "length": 1, "transitions": [{"to": "S"}]}]}]})",
         "needs an exit time or a condition"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "length": 1, "transitions": [{"to": "S",
            "conditions": [{"parameter": "P", "mode": "if"}]}]}]}]})",
         "unknown parameter 'P'"},
        {R"({"parameters": [{"name": "P", "type": "trigger"}], "layers": [{"name": "L", "states": [{"name": "S", "length": 1,
            "transitions": [{"to": "S", "conditions": [{"parameter": "P", "mode": "greater"}]}]}]}]})",
         "the condition does not fit the type of 'P'"},
        {R"({"parameters": [{"name": "P", "type": "int"}], "layers": [{"name": "L", "states": [{"name": "S", "length": 1,
            "transitions": [{"to": "S", "conditions": [{"parameter": "P", "mode": "above"}]}]}]}]})",
         "mode: expected if, ifNot, greater, less, equals or notEqual"},
        {R"({"parameters": [{"name": "P", "type": "vector"}], "layers": []})", "$.parameters[0].type: expected float"},
        {R"({"parameters": [{"name": "P", "type": "int", "default": 4294967296}], "layers": []})",
         "default: integer out of range"},
        {R"({"parameters": [{"name": "P", "type": "int", "default": 1.5}], "layers": []})",
         "default: expected an integer"},
        {R"({"parameters": [{"name": "P", "type": "trigger", "default": true}], "layers": []})",
         "a trigger has no default"},
        {R"({"parameters": [{"name": "P", "type": "bool"}, {"name": "P", "type": "int"}], "layers": [{"name": "L"}]})",
         "parameter 'P' is declared twice"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "length": 1, "events": [{"time": 0.5}]}]}]})",
         "events[0].handler: missing"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "length": 1, "events": [{"time": 0.5, "handler": "H",
            "arg": true}]}]}]})",
         "arg: expected an integer, a number or a string"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "length": 1, "onExit": [3]}]}]})",
         "onExit[0]: expected a handler name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Without this, a message left by an earlier case could satisfy the searches below. The
        // prefix, for one, is the same in every case.
        world().Capture()->Clear();
        EXPECT_FALSE(ReadAnimatorController(c.json, "bad.json"));
        EXPECT_TRUE(LogContains(LogLevel::Error, "animator controller 'bad.json': "));
        EXPECT_TRUE(LogContains(LogLevel::Error, c.problem));
    }
}

TEST_F(ControllerTest, AnimatorRefusesAnInvalidControllerBuiltInCode) {
    // Kept as a pointer to a non-const controller so that the test can repair the same object
    // later. The references taken from emplace_back stay valid because nothing more is added to
    // those vectors.
    auto bad = std::make_shared<AnimatorController>();
    bad->name = "handmade";
    AnimatorLayer& layer = bad->layers.emplace_back();
    layer.name = "Base";
    AnimatorState& s = layer.states.emplace_back();
    s.name = "Idle";
    s.length = 1.0f;
    AnimatorTransition& t = s.transitions.emplace_back();
    t.destination = "Gone";
    // A transition needs an exit time or a condition. Giving it one leaves the missing destination
    // as the only flaw.
    t.hasExitTime = true;

    auto* a = GameObject::Create("hero")->AddComponent<Animator>();
    a->SetController(bad);
    EXPECT_FALSE(a->Controller());
    EXPECT_TRUE(
        LogContains(LogLevel::Error,
                    "controller 'handmade' refused: layer 'Base', state 'Idle', transition to 'Gone': no such state"));
    Step(3);  // nothing to advance, nothing to break

    // The object refused above is corrected in place and set again. It is accepted now, so the
    // check runs on each SetController call and a refusal is not remembered.
    s.transitions[0].destination = "Idle";
    a->SetController(bad);
    EXPECT_EQ(a->Controller(), bad);
    a->Play("Idle");
    // 70 frames of 1/64 s carry the state past its length of 1 s, and it must still be Idle, the
    // only state there is.
    Step(70);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));
}

TEST_F(ControllerTest, HashIsTheSameFunctionForNamesAndStates) {
    EXPECT_EQ(AnimatorStringToHash("Idle"), Animator::StringToHash("Idle"));
    EXPECT_NE(AnimatorStringToHash("Idle"), AnimatorStringToHash("idle"));
    EXPECT_NE(AnimatorStringToHash("Hello"), AnimatorStringToHash("Idle"));
    // Fixed across runs and builds: saved or authored hashes stay valid.
    EXPECT_EQ(AnimatorStringToHash(""), static_cast<int>(2166136261u));
}

}  // namespace
