/*
 * Drives the frame pacer on a fake clock that sleeping moves forward, so timing is checked without
 * real waiting, then checks when no front end opens. Each pacer test first calls Wait once to set
 * the start.
 */
#include "app/pelmo_dash/front_end.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A clock that moves only when slept on or when the test says so.
struct FakeTime {
    double now = 100.0;
    std::vector<double> sleeps;
    // The callbacks hold this object's address, so it must outlive the pacer and not move.
    app::FramePacer Pacer() {
        return app::FramePacer(
            kFrame, [this] { return now; },
            [this](double s) {
                sleeps.push_back(s);
                now += s;
            });
    }
};

TEST(FramePacer, FastFramesWaitForTheirSlot) {
    FakeTime time;
    app::FramePacer pacer = time.Pacer();
    pacer.Wait();  // the first frame sets the start
    const double start = time.now;
    for (int i = 0; i < 10; ++i) {
        time.now += 0.004;  // a frame that took 4 ms
        pacer.Wait();
    }
    ASSERT_EQ(time.sleeps.size(), 10u);
    // 4 ms of a 16.67 ms frame leaves about 12.67 ms to sleep.
    EXPECT_NEAR(time.sleeps[0], kFrame - 0.004, 1e-9);
    EXPECT_NEAR(time.now - start, 10 * kFrame, 1e-9) << "ten frames take ten frame times";
}

TEST(FramePacer, ASlowFrameIsMadeUpByTheNextOnes) {
    FakeTime time;
    app::FramePacer pacer = time.Pacer();
    pacer.Wait();
    const double start = time.now;
    time.now += 2.5 * kFrame;  // one slow frame
    pacer.Wait();
    EXPECT_TRUE(time.sleeps.empty());
    for (int i = 0; i < 4; ++i) pacer.Wait();  // instant frames
    // Five waits after the start end at slot 5. The clock stood at 2.5, so the sleeps add up to
    // 2.5 frame times.
    EXPECT_NEAR(time.now - start, 5 * kFrame, 1e-9) << "back on the beat, no frame lost";
}

TEST(FramePacer, FarBehindStartsAfreshInsteadOfRushing) {
    FakeTime time;
    app::FramePacer pacer = time.Pacer();
    pacer.Wait();
    time.now += 2.0;  // stopped in a debugger
    // Two seconds are 120 frame times; catching up slot by slot would leave both waits without a
    // sleep.
    pacer.Wait();
    pacer.Wait();
    ASSERT_EQ(time.sleeps.size(), 1u) << "the frame after the stop waits its own frame time";
    EXPECT_NEAR(time.sleeps[0], kFrame, 1e-9);
}

TEST(FrontEnd, HeadlessIsChosenWhenForcedOrWithoutADisplay) {
    app::FrontEndChoice forced;
    forced.headless = true;
    EXPECT_EQ(app::FrontEnd::Open(forced), nullptr);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(app::DisplayNamed());
    EXPECT_EQ(app::FrontEnd::Open(app::FrontEndChoice{}), nullptr);
    setenv("DISPLAY", "", 1);
    EXPECT_FALSE(app::DisplayNamed()) << "an empty DISPLAY names none";
}

}  // namespace
