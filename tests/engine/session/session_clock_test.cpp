/*
 * Checks a clock driven by the session's frames instead of the machine's time. Each test installs
 * one shared SessionClock as the global clock, so the script service that sets it and the code
 * that reads it see the same object. Good calls are checked through the runner's trace and refused
 * ones through the error count, the log and an unchanged reading.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/datetime/clock.hpp"
#include "engine/session/session_clock.hpp"
#include "engine/session/session_runner.hpp"
#include "tests/support/time_zone_env.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::DateTime;
using engine::DateTimeKind;

std::string LocalText() { return engine::Clock::Now().ToString("yyyy-MM-dd HH:mm:ss"); }

class SessionClockTest : public testing_support::WorldTest {
protected:
    // Seoul has no daylight saving, so its offset is +9 all year.
    testing_support::TimeZoneEnv m_zone{"Asia/Seoul"};
};

// The day a session runs on is fixed; it moves with unscaled time only.
TEST_F(SessionClockTest, StartsOnItsFixedLocalDayAndMovesWithUnscaledTime) {
    auto clock = std::make_shared<engine::SessionClock>();
    engine::SetClock(clock);
    EXPECT_EQ(LocalText(), "2026-01-05 10:00:00");
    // Ten o'clock in Seoul less nine hours gives 01:00 UTC on the same day.
    EXPECT_EQ(engine::Clock::UtcNow(), DateTime(2026, 1, 5, 1, 0, 0, DateTimeKind::Utc));
    world().SetTimeScale(0.0f);
    world().Step(128);  // two unscaled seconds at the fixture's 64 frames a second
    EXPECT_EQ(LocalText(), "2026-01-05 10:00:02");
}

TEST_F(SessionClockTest, AScriptSetsTheClockAndMovesItOn) {
    auto clock = std::make_shared<engine::SessionClock>();
    engine::SetClock(clock);
    engine::SessionRunner runner;
    engine::RegisterClockService(runner, clock);
    // The three advances share frame 65, since only the wait moves the script on. The 64 frames
    // from frame 1 add one second, so 09:30:00 plus 90 minutes reads 11:00:01, and each later
    // advance starts from the previous result.
    auto script = engine::ParseSessionScript(
        "service clock set 2026-03-02 09:30\n"
        "wait 64 frames\n"
        "service clock advance 90 minutes\n"
        "service clock advance -1 days\n"
        "service clock advance 2 hours\n");
    ASSERT_TRUE(script);
    ASSERT_TRUE(runner.Start(*script));
    runner.Run();
    EXPECT_EQ(runner.Errors(), 0);
    std::string trace = runner.TraceText();
    EXPECT_NE(trace.find("1 service clock: now 2026-03-02 09:30:00\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("65 service clock: now 2026-03-02 11:00:01\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("65 service clock: now 2026-03-01 11:00:01\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("65 service clock: now 2026-03-01 13:00:01\n"), std::string::npos) << trace;
}

class SessionClockRefusalTest : public testing_support::WorldTest, public testing::WithParamInterface<const char*> {};

TEST_P(SessionClockRefusalTest, IsAnErrorAndLeavesTheClock) {
    auto clock = std::make_shared<engine::SessionClock>();
    engine::SetClock(clock);
    engine::SessionRunner runner;
    engine::RegisterClockService(runner, clock);
    auto script = engine::ParseSessionScript(std::string("service clock ") + GetParam() + "\n");
    ASSERT_TRUE(script);
    ASSERT_TRUE(runner.Start(*script));
    runner.Run();
    EXPECT_EQ(runner.Errors(), 1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "service 'clock' refused the call"));
    // No zone is pinned here, so the start must read 10:00 local in any zone. The single frame run
    // adds 1/64 s, too little to show in whole seconds.
    EXPECT_EQ(LocalText(), "2026-01-05 10:00:00");
}

// Covers an unknown verb, absent or surplus words, out-of-range fields, a zone suffix, an unknown
// unit, non-whole amounts and a well-formed number whose result is some 273,000 years away.
INSTANTIATE_TEST_SUITE_P(BadCalls, SessionClockRefusalTest,
                         testing::Values("jump", "set", "set 2026-03-02", "set 2026-13-02 09:30",
                                         "set 2026-03-02 25:00", "set 2026-03-02 09:30Z", "advance 5 weeks",
                                         "advance x minutes", "advance 1.5 hours", "advance 99999999 days",
                                         "advance 5 minutes now"));

}  // namespace
