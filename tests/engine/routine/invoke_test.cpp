/*
 * Drives calls scheduled by handler name through a simulated world and compares what ran, in which
 * frame and phase, with frames worked out by hand. Caller's handlers write into a Record that the
 * test owns, adding the frame count and g_phase, which hooks on the world set as a frame advances.
 * A test schedules with Invoke or InvokeRepeating, steps the world, then reads the Record. The
 * hooks go with their world, so a test that resets the world installs them again before stepping.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/message/message.hpp"
#include "engine/random/random.hpp"
#include "engine/routine/invoke.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::GameObject;
using engine::LogLevel;

// What the calls did, kept outside the component so it can be read after
// the component is gone.
struct Record {
    std::vector<std::string> calls;  // "name@frame:phase"
    std::vector<int64_t> spawnFrames;
    std::vector<bool> pendingWhileRunning;
    // Runs inside the handler, after its entry is in `calls`, so a test can destroy or schedule
    // things while the delayed calls are being run.
    std::function<void(const std::string&)> onCall;
    std::function<void()> onUpdate;
};

// Keeps the last hook's value until the next hook runs: after a full frame it still reads
// "routines", even during the next frame's Update.
std::string g_phase;

class Caller : public engine::Behaviour {
    ENGINE_HANDLERS(Caller, engine::Behaviour, table) {
        table.Add("Spawn", &Caller::Spawn)
            .Add("Tick", &Caller::Tick)
            .Add("Named", &Caller::Named)
            .Add("A", &Caller::A)
            .Add("B", &Caller::B)
            .Add("C", &Caller::C)
            .Add("R", &Caller::R);
    }

public:
    Caller(Record* record, uint64_t seed = 7) : m_record(record), m_rng(seed) {}

protected:
    void Update() override {
        if (m_record->onUpdate) m_record->onUpdate();
    }

private:
    // Schedules itself again at a random interval, as spawners do.
    void Spawn() {
        m_record->spawnFrames.push_back(engine::Time::FrameCount());
        // Asked before the Invoke below. After it the answer would be true because of the next
        // call, which says nothing about the running one.
        m_record->pendingWhileRunning.push_back(engine::IsInvoking(*this, "Spawn"));
        // One draw per firing. The test repeats these draws with its own generator from the same
        // seed, so an extra draw here would shift the later predictions.
        engine::Invoke(*this, "Spawn", m_rng.Range(3.5f, 7.0f));
    }
    void Tick() { Note("Tick"); }
    void Named() { Note("Named"); }
    void A() { Note("A"); }
    void B() { Note("B"); }
    void C() { Note("C"); }
    void R() { Note("R"); }
    void Note(const std::string& name) {
        m_record->calls.push_back(name + "@" + std::to_string(engine::Time::FrameCount()) + ":" + g_phase);
        if (m_record->onCall) m_record->onCall(name);
    }

    Record* m_record;
    engine::Random m_rng;
};

class InvokeTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallPhases();
    }
    void InstallPhases() {
        g_phase = "outside";
        world().AddPhaseHook(engine::FramePhase::DelayedCalls, [] { g_phase = "delayed"; });
        world().AddPhaseHook(engine::FramePhase::Routines, [] { g_phase = "routines"; });
    }
    Caller* MakeCaller(uint64_t seed = 7) { return GameObject::Create("caller")->AddComponent<Caller>(&record, seed); }

    Record record;
};

TEST_F(InvokeTest, ASelfReschedulingCallFiresOnThePredictedFramesAndHaltsWhilePaused) {
    Caller* caller = MakeCaller(7);
    engine::Invoke(*caller, "Spawn", 2.0f);
    const int kRun = 64 * 30;  // 30 s, then 1000 paused frames, then 30 s more
    Step(kRun);
    world().SetTimeScale(0.0f);
    Step(1000);
    world().SetTimeScale(1.0f);
    Step(kRun);

    // The same draws from the same seed: each call is due at its firing time
    // plus the draw, and fires on the first frame whose scaled time reaches it.
    // Scaled time stands still during the pause, so later frames shift by 1000.
    engine::Random rng(7);
    std::vector<int64_t> predicted;
    double due = 2.0;
    for (int64_t scaledFrame = 1; scaledFrame <= 2 * kRun; ++scaledFrame) {
        // 1/64 is exact in binary, so the comparison has no rounding error. A due time of 2.0
        // skips frames 1 to 127 and is met at frame 128.
        if (static_cast<double>(scaledFrame) / 64.0 < due) continue;
        // With kRun at 1920, scaled frame 1920 keeps its number and scaled frame 1921 is played as
        // frame 2921.
        predicted.push_back(scaledFrame <= kRun ? scaledFrame : scaledFrame + 1000);
        // The delay counts from the frame that fired, not from the earlier due time, because Spawn
        // schedules from inside its handler.
        due = static_cast<double>(scaledFrame) / 64.0 + static_cast<double>(rng.Range(3.5f, 7.0f));
    }
    EXPECT_EQ(record.spawnFrames, predicted);
    EXPECT_GE(predicted.size(), 10u);
    // The running call is no longer pending when its handler runs.
    EXPECT_EQ(record.pendingWhileRunning, std::vector<bool>(record.spawnFrames.size(), false));
    EXPECT_TRUE(engine::IsInvoking(*caller, "Spawn"));
}

TEST_F(InvokeTest, ARepeatingCallAtOnceThenEvery60SecondsHasFiredFiveTimesAfter240Seconds) {
    Caller* caller = MakeCaller();
    engine::InvokeRepeating(*caller, "Tick", 0.0f, 60.0f);
    Step(1);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"Tick@1:delayed"}));  // after Update, before routines
    // Ends at frame 15359, after the calls due at 0, 60, 120 and 180 s. The fifth lands on frame
    // 15360 because periods count from the due time 0; counted from the first firing in frame 1,
    // it would come at 15361.
    Step(240 * 64 - 2);
    EXPECT_EQ(record.calls.size(), 4u);
    Step(1);  // scaled time reaches 240 s
    EXPECT_EQ(record.calls.size(), 5u);
    EXPECT_EQ(record.calls.back(), "Tick@15360:delayed");
    EXPECT_TRUE(engine::IsInvoking(*caller, "Tick"));
}

TEST_F(InvokeTest, CancelAndDestructionStopCallsWhileDeactivationAndDisablingDoNot) {
    struct Row {
        const char* what;
        std::function<void(Caller&)> act;  // at t = 40/64 s
        size_t ticks;                      // by t = 200/64 s: due every 0.5 s
        size_t named;                      // due once at 1 s
    };
    // At 40/64 = 0.625 s one Tick has run and Named has not. Left alone, Tick runs at 0.5, 1, 1.5,
    // 2, 2.5 and 3 s before 200/64 = 3.125 s, hence 6; a row that stops it stays at 1.
    const Row rows[] = {
        {"nothing", [](Caller&) {}, 6, 1},
        {"cancel one name", [](Caller& c) { engine::CancelInvoke(c, "Tick"); }, 1, 1},
        {"cancel all", [](Caller& c) { engine::CancelInvoke(c); }, 1, 0},
        {"destroy the component", [](Caller& c) { engine::World::Current().Destroy(&c); }, 1, 0},
        {"destroy the object", [](Caller& c) { engine::World::Current().DestroyImmediate(&c.gameObject()); }, 1, 0},
        {"deactivate the object", [](Caller& c) { c.gameObject().SetActive(false); }, 6, 1},
        {"disable the component", [](Caller& c) { c.SetEnabled(false); }, 6, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ResetWorld();
        InstallPhases();
        record = Record();
        Caller* caller = MakeCaller();
        engine::InvokeRepeating(*caller, "Tick", 0.5f, 0.5f);
        engine::Invoke(*caller, "Named", 1.0f);
        EXPECT_TRUE(engine::IsInvoking(*caller, "Tick"));
        EXPECT_TRUE(engine::IsInvoking(*caller, "Named"));
        EXPECT_FALSE(engine::IsInvoking(*caller, "A"));
        Step(40);
        engine::Ref<Caller> ref(caller);
        row.act(*caller);
        // The two destroying rows skip this block, so `caller` is not used once its component is
        // going. In the other rows, an expected count above 1 for Tick or above 0 for Named means
        // that a call is still to come.
        if (ref && !ref->IsPendingDestroy()) {
            EXPECT_EQ(engine::IsInvoking(*caller, "Tick"), row.ticks > 1);
            EXPECT_EQ(engine::IsInvoking(*caller, "Named"), row.named > 0);
        }
        Step(160);
        size_t ticks = 0, named = 0;
        for (const std::string& c : record.calls) {
            ticks += c.rfind("Tick@", 0) == 0;
            named += c.rfind("Named@", 0) == 0;
        }
        EXPECT_EQ(ticks, row.ticks);
        EXPECT_EQ(named, row.named);
    }
}

TEST_F(InvokeTest, CallsDueInOneFrameRunInDueOrderThenSchedulingOrder) {
    Caller* caller = MakeCaller();
    Caller* victim = MakeCaller();
    engine::Invoke(*caller, "A", 0.5f);
    engine::Invoke(*caller, "B", 0.25f);
    engine::Invoke(*caller, "C", 0.25f);
    engine::InvokeRepeating(*caller, "R", 0.125f, 0.25f);  // due 0.125, 0.375, 0.625, 0.875
    engine::Invoke(*victim, "Named", 0.5625f);
    record.onCall = [&](const std::string& name) {
        if (name == "B") engine::World::Current().DestroyImmediate(victim);
        if (name == "C") engine::Invoke(*caller, "Named", 0.0f);  // due now, but made in the phase: next frame
    };
    // One frame of 1 s makes these calls due together. B runs at 0.25 and destroys `victim`, so
    // the victim's Named, due at 0.5625, leaves no entry although it was due in this same frame.
    world().Frame(1.0);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"R@1:delayed", "B@1:delayed", "C@1:delayed", "R@1:delayed",
                                                      "A@1:delayed", "R@1:delayed", "R@1:delayed"}));
    Step(1);
    EXPECT_EQ(record.calls.back(), "Named@2:delayed");
}

TEST_F(InvokeTest, ACallMadeInUpdateWithNoDelayRunsInThatFramesDelayedCallsPhase) {
    Caller* caller = MakeCaller();
    record.onUpdate = [&] {
        if (engine::Time::FrameCount() == 3) engine::Invoke(*caller, "Named", 0.0f);
    };
    Step(4);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"Named@3:delayed"}));
}

TEST_F(InvokeTest, BadRequestsAreLoggedWithASafeDefault) {
    Caller* caller = MakeCaller();
    engine::Invoke(*caller, "Nope", 1.0f);
    engine::Invoke(*caller, "Nope", 1.0f);
    engine::InvokeRepeating(*caller, "Nope", 1.0f, 1.0f);
    size_t lines = 0;
    for (const auto& line : LogLines()) lines += line.text.find("no handler named 'Nope'") != std::string::npos;
    EXPECT_EQ(lines, 1u);  // once per type and name
    EXPECT_FALSE(engine::IsInvoking(*caller, "Nope"));

    // A period of 0 is refused and nothing is scheduled, unlike the negative delay below, which is
    // raised to 0 and still runs.
    engine::InvokeRepeating(*caller, "Tick", 0.0f, 0.0f);
    EXPECT_TRUE(LogContains(LogLevel::Error, "needs a period above 0"));
    EXPECT_FALSE(engine::IsInvoking(*caller, "Tick"));

    engine::Invoke(*caller, "Named", -3.0f);  // as if 0
    EXPECT_TRUE(LogContains(LogLevel::Warning, "got a delay of -3"));
    Step(1);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"Named@1:delayed"}));
}

}  // namespace
