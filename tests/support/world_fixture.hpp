#pragma once
// A fresh world per test: fixed frame time (1/64 s, exact in binary), the log
// captured instead of echoed, and helpers to step frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace testing_support {

class WorldTest : public ::testing::Test {
protected:
    static constexpr double kFrameTime = 1.0 / 64.0;

    void SetUp() override;
    void TearDown() override;

    engine::World& world() { return *m_world; }
    void Step(int frames = 1) { m_world->Step(frames); }
    // Tears the world down and makes a new one (a process restart, as far
    // as the engine can tell).
    void ResetWorld();
    virtual engine::WorldConfig Config() const;

    bool LogContains(engine::LogLevel level, const std::string& fragment) const;
    bool LogContains(const std::string& fragment) const;
    std::vector<engine::LogLine> LogLines() const;

private:
    std::unique_ptr<engine::World> m_world;
};

}  // namespace testing_support
