/*
 * Checks the world's clock and frame loop: scaled and unscaled time, the number of fixed steps a
 * frame runs, and the order of its phases. Step advances by 1/64 s, a power of two that floats add
 * without rounding, which allows exact comparisons; Frame takes a chosen duration instead. Phase
 * hooks and small behaviours record what they see from inside the frame.
 */
#include <gtest/gtest.h>

#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "tests/engine/core/probe.hpp"
#include "tests/support/world_fixture.hpp"

using engine::FramePhase;
using engine::GameObject;
using engine::Time;

namespace {

class TimeTest : public testing_support::WorldTest {
protected:
    int fixedSteps = 0;
    void CountFixedSteps() {
        // The hook belongs to the current world, so it must be added again after ResetWorld.
        world().AddPhaseHook(FramePhase::AfterFixedStep, [this] { ++fixedSteps; });
    }
};

TEST_F(TimeTest, ScaleZeroFreezesScaledTimeAndFixedSteps) {
    CountFixedSteps();
    world().SetTimeScale(0.0f);
    Step(64);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::UnscaledDeltaTime(), 1.0f / 64.0f);
    EXPECT_EQ(Time::ScaledTime(), 0.0f);
    // 64 frames of 1/64 s add up to exactly 1, while scaled time stays at 0.
    EXPECT_EQ(Time::UnscaledTime(), 1.0f);
    EXPECT_EQ(fixedSteps, 0);
    EXPECT_EQ(Time::FrameCount(), 64);
}

TEST_F(TimeTest, FixedStepsFollowTheScaleExactly) {
    // At scale 2 the second becomes 2 s, or 100 steps. One frame is 0.015625 s, short of a step;
    // two make 0.03125 s, which pays for one and leaves 0.01125 s over.
    struct Case {
        float scale;
        int frames;
        int steps;
    };
    // 64 frames of 1/64 s make one second; 0.02 s steps.
    for (Case c : {Case{1.0f, 64, 50}, Case{2.0f, 64, 100}, Case{0.5f, 64, 25}, Case{1.0f, 1, 0}, Case{1.0f, 2, 1}}) {
        ResetWorld();
        fixedSteps = 0;
        CountFixedSteps();
        world().SetTimeScale(c.scale);
        Step(c.frames);
        EXPECT_EQ(fixedSteps, c.steps) << "scale " << c.scale << " frames " << c.frames;
    }
}

TEST_F(TimeTest, ScaleSetDuringAFrameAppliesFromTheNext) {
    std::vector<float> deltas;
    auto* go = GameObject::Create("clock");
    struct Setter : engine::Behaviour {
        std::vector<float>* deltas;
        void Update() override {
            // The late update of frame 3 still reads 1/64 s, so a frame keeps one delta
            // throughout; frame 4 is the first to read zero.
            if (Time::FrameCount() == 3) Time::SetTimeScale(0.0f);
        }
        void LateUpdate() override { deltas->push_back(Time::DeltaTime()); }
    };
    go->AddComponent<Setter>()->deltas = &deltas;
    Step(4);
    const float d = 1.0f / 64.0f;
    EXPECT_EQ(deltas, (std::vector<float>{d, d, d, 0.0f}));
}

TEST_F(TimeTest, DeltaTimeInsideAFixedStepIsTheFixedStep) {
    struct Reader : engine::Behaviour {
        // No step length is negative, so a leftover -1 would show that FixedUpdate did not run.
        float seen = -1;
        void FixedUpdate() override { seen = Time::DeltaTime(); }
    };
    auto* reader = GameObject::Create("r")->AddComponent<Reader>();
    // Three frames make 0.046875 s, enough for two fixed steps.
    Step(3);
    EXPECT_FLOAT_EQ(reader->seen, 0.02f);
}

TEST_F(TimeTest, AStallRunsAtMostEightFixedSteps) {
    CountFixedSteps();
    // One second would ask for 50 steps of 0.02 s; the cap stops at 8.
    world().Frame(1.0);
    EXPECT_EQ(fixedSteps, 8);
    world().Frame(0.0);
    EXPECT_EQ(fixedSteps, 8);  // the rest of the stall is not carried over
}

TEST_F(TimeTest, PhasesRunInTheirFixedOrder) {
    testing_support::Journal journal;
    // Builds a hook that writes one name. The text pointer is copied, while the journal is held by
    // reference and must outlive the hook's last call.
    auto note = [&](const char* s) { return [&journal, s] { journal.push_back(s); }; };
    world().AddPhaseHook(FramePhase::Input, note("input"));
    world().AddPhaseHook(FramePhase::SceneSwitch, note("scene-switch"));
    world().AddPhaseHook(FramePhase::AfterFixedStep, note("after-fixed"));
    world().AddPhaseHook(FramePhase::DelayedCalls, note("delayed-calls"));
    world().AddPhaseHook(FramePhase::Routines, note("routines"));
    world().AddPhaseHook(FramePhase::Animators, note("animators"));
    world().AddPhaseHook(FramePhase::Render, note("render"));
    world().AddPhaseHook(FramePhase::EndOfFrame, note("end-of-frame"));
    world().AddPhaseHook(FramePhase::Reclaim, note("reclaim"));
    auto* go = GameObject::Create("probe");
    auto* probe = go->AddComponent<testing_support::Probe>(&journal, "p");
    probe->recordFixed = true;
    // Drops the awake and enable entries written when the probe was added.
    journal.clear();
    // Destruction and the dispatcher come last: a task posted during the
    // frame sees the destroyed object already gone.
    engine::Ref<GameObject> victim(GameObject::Create("victim"));
    probe->onUpdate = [&] {
        probe->onUpdate = nullptr;
        engine::Destroy(victim.Get());
        // The handle is tested when the task runs, not when it is posted, so the text shows
        // whether destruction came first.
        world().Dispatcher()->Post([&] { journal.push_back(victim ? "task: victim alive" : "task: victim gone"); });
    };
    world().Frame(0.04);  // two fixed steps
    EXPECT_EQ(journal,
              (testing_support::Journal{"input", "scene-switch", "p:start@1", "p:fixed@1", "after-fixed", "p:fixed@1",
                                        "after-fixed", "p:update@1", "delayed-calls", "routines", "animators",
                                        "p:late@1", "render", "end-of-frame", "task: victim gone", "reclaim"}));
    engine::DestroyImmediate(go);  // the journal is local
}

TEST_F(TimeTest, RunUntilStopsWhenTheConditionHolds) {
    EXPECT_TRUE(world().RunUntil([] { return Time::FrameCount() == 10; }, 100));
    EXPECT_EQ(Time::FrameCount(), 10);
    // A condition that does not come true uses up its limit of 5 frames, from 10 to 15, and
    // returns false.
    EXPECT_FALSE(world().RunUntil([] { return false; }, 5));
    EXPECT_EQ(Time::FrameCount(), 15);
}

TEST_F(TimeTest, NegativeOrNonFiniteScaleIsRefused) {
    // A value other than 1 shows that a refused scale leaves the old one in place instead of
    // resetting it.
    world().SetTimeScale(2.0f);
    world().SetTimeScale(-1.0f);
    world().SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::TimeScale(), 2.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "time scale"));
}

}  // namespace
