/*
 * Builds a world from Config before each test and drops it afterwards; a subclass with its own
 * SetUp calls this one first, since the helpers use the world.
 */
#include "tests/support/world_fixture.hpp"

#include "engine/core/log.hpp"

namespace testing_support {

engine::WorldConfig WorldTest::Config() const {
    engine::WorldConfig config;
    config.frameTime = kFrameTime;
    config.seed = 1;
    return config;
}

void WorldTest::SetUp() {
    engine::log_config::SetEcho(false);
    m_world = std::make_unique<engine::World>(Config());
}

void WorldTest::TearDown() {
    // Prints the log of a failed test only, and before the reset, because the capture is reached
    // through the world.
    if (HasFailure() && m_world && m_world->Capture()) {
        for (const auto& line : m_world->Capture()->Lines()) {
            std::fprintf(stderr, "  log %s: %s\n", engine::LogLevelName(line.level), line.text.c_str());
        }
    }
    m_world.reset();
    engine::log_config::SetEcho(true);
}

void WorldTest::ResetWorld() {
    // Without this, the new world would be constructed while the old one still existed.
    m_world.reset();
    m_world = std::make_unique<engine::World>(Config());
}

bool WorldTest::LogContains(engine::LogLevel level, const std::string& fragment) const {
    return m_world->Capture() && m_world->Capture()->Contains(level, fragment);
}

bool WorldTest::LogContains(const std::string& fragment) const {
    return m_world->Capture() && m_world->Capture()->Contains(fragment);
}

std::vector<engine::LogLine> WorldTest::LogLines() const {
    return m_world->Capture() ? m_world->Capture()->Lines() : std::vector<engine::LogLine>{};
}

}  // namespace testing_support
