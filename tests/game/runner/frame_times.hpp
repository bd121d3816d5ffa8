#pragma once
// The run's tests play at both frame times the game meets (1/60 and 1/30 s):
// a fixture base that takes the frame time as its parameter, and the one
// instantiation every such suite uses, with cases named At60fps / At30fps.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.hpp"

namespace runner_frame_times {

// Base with the frame time of the case it runs.
template <class Base>
class AtFrameTime : public Base, public ::testing::WithParamInterface<double> {
protected:
    engine::WorldConfig Config() const override {
        engine::WorldConfig config = Base::Config();
        config.frameTime = this->GetParam();
        return config;
    }
    // Frames in `seconds`, to the nearest whole frame.
    int Frames(double seconds) const { return static_cast<int>(seconds / this->GetParam() + 0.5); }
};

inline std::string FrameTimeName(const ::testing::TestParamInfo<double>& info) {
    return info.param > 1.0 / 45.0 ? "At30fps" : "At60fps";
}

}  // namespace runner_frame_times

#define RUNNER_FRAME_TIMES(Suite)                                                          \
    INSTANTIATE_TEST_SUITE_P(FrameTimes, Suite, ::testing::Values(1.0 / 60.0, 1.0 / 30.0), \
                             ::runner_frame_times::FrameTimeName)
