/*
 * Follows a signal from its handler to a stopped world: raising it sets a pending mark, the next
 * frame turns that into a quit request, and resetting the world notifies behaviours.
 */
#include "engine/core/quit_signal.hpp"

#include <gtest/gtest.h>

#include <csignal>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Kept outside the component because the count is read after the world has destroyed it.
int g_quitNotifications = 0;

class QuitCounter : public engine::Behaviour {
public:
    void OnApplicationQuit() override { ++g_quitNotifications; }
};

using QuitSignalTest = testing_support::WorldTest;

// SIGINT and SIGTERM alike: the next frame asks the loop to stop, and the
// world's end sends the quit notification exactly once.
TEST_F(QuitSignalTest, SignalBecomesAQuitRequestAtTheNextFrame) {
    engine::InstallQuitSignalHandlers();
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        g_quitNotifications = 0;
        engine::GameObject::Create("counter")->AddComponent<QuitCounter>();
        Step();
        EXPECT_FALSE(world().QuitRequested());
        // raise returns after the handler has run, so the checks can follow directly.
        std::raise(signal);
        EXPECT_TRUE(engine::QuitSignalPending());
        EXPECT_FALSE(world().QuitRequested()) << "nothing happens inside the handler";
        Step();
        EXPECT_TRUE(world().QuitRequested()) << signal;
        EXPECT_FALSE(engine::QuitSignalPending()) << "the frame took the signal";
        // Ends this world, which sends the notification, and gives the next signal a fresh one.
        ResetWorld();
        EXPECT_EQ(g_quitNotifications, 1) << signal;
    }
    EXPECT_FALSE(world().QuitRequested()) << "a new world starts without the old request";
}

}  // namespace
