/*
 * Checks that the echo level limits what is printed to stderr without limiting what LogContains
 * can find.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

class LogEchoTest : public testing_support::WorldTest {
protected:
    void TearDown() override {
        // The echo settings are not part of the fixture, so they are put back here to keep a
        // Warning threshold or an enabled echo from leaking into later tests.
        engine::log_config::SetEchoLevel(engine::LogLevel::Info);
        engine::log_config::SetEcho(false);
        WorldTest::TearDown();
    }
};

// The terminal may be spared the info lines; the capture keeps every line.
TEST_F(LogEchoTest, TheEchoLevelFiltersStderrOnly) {
    engine::log_config::SetEcho(true);
    engine::log_config::SetEchoLevel(engine::LogLevel::Warning);
    testing::internal::CaptureStderr();
    engine::Log::Info("table text");
    engine::Log::Warning("music missing");
    engine::Log::Error("First Run!!!");
    const std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(echoed, "[warning] music missing\n[error] First Run!!!\n");
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "table text"));
}

}  // namespace
