/*
 * Runs the desktop and the fake application through the same checks, so that a test written
 * against the fake also holds for the real one. A recorder component and some hooks write what
 * happens into one shared journal, and its order is what the tests compare. The loops reset the
 * world and clear the journal between implementations where leftovers would show. The last test
 * covers what belongs to the fake alone: a settable platform and a list of calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "platform/app/application.hpp"
#include "platform/app/fake_application.hpp"
#include "platform/dispatch/main_thread.hpp"
#include "tests/support/world_fixture.hpp"

using engine::GameObject;
using platform::Application;
using platform::DesktopApplication;
using platform::FakeApplication;
using platform::PlatformKind;

namespace {

// Writes its engine callbacks into a journal it does not own. `journal` must be set before the
// first callback other than `Update`, because those use it unchecked; `onUpdate` may stay empty.
class Recorder : public engine::Behaviour {
public:
    std::vector<std::string>* journal = nullptr;
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { journal->push_back("late-update"); }
    void OnApplicationPause(bool paused) override { journal->push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { journal->push_back(focused ? "focus" : "blur"); }
    void OnDestroy() override { journal->push_back("destroy"); }
};

class AppTest : public testing_support::WorldTest {
protected:
    Recorder* MakeRecorder() {
        auto* r = GameObject::Create("recorder")->AddComponent<Recorder>();
        r->journal = &journal;
        return r;
    }
    // Both implementations must behave the same way.
    std::vector<std::unique_ptr<Application>> Implementations() {
        std::vector<std::unique_ptr<Application>> v;
        v.push_back(std::make_unique<DesktopApplication>());
        v.push_back(std::make_unique<FakeApplication>());
        return v;
    }
    std::vector<std::string> journal;
};

TEST_F(AppTest, QuitFromACallbackOnlyAsksForTheEndOfTheLoop) {
    for (auto& app : Implementations()) {
        ResetWorld();
        // The order matters: a recorder torn down with the old world can still write "destroy", so
        // the journal is cleared after the reset.
        journal.clear();
        Recorder* recorder = MakeRecorder();
        engine::Ref<Recorder> ref(recorder);
        // Quits from inside a posted task, with a second task queued behind it. If `Quit` ended
        // the loop at once, neither "after-quit" nor "next-task" would be written.
        platform::PostToMainThread(engine::Receiver(), [&] {
            app->Quit();
            journal.push_back("after-quit");
        });
        platform::PostToMainThread(engine::Receiver(), [&] { journal.push_back("next-task"); });
        Step();
        EXPECT_TRUE(app->QuitRequested());
        EXPECT_TRUE(world().QuitRequested());
        EXPECT_TRUE(ref.IsAlive());  // nothing was torn down under the caller
        // The tasks run after the late update of the same frame, and no "destroy" appears among
        // the entries.
        EXPECT_EQ(journal, (std::vector<std::string>{"late-update", "after-quit", "next-task"}));
    }
}

TEST_F(AppTest, QuitDuringUpdateLetsTheFrameFinish) {
    for (auto& app : Implementations()) {
        ResetWorld();
        journal.clear();
        Recorder* recorder = MakeRecorder();
        recorder->onUpdate = [&] {
            // The check makes `Quit` run once, however many frames follow.
            if (!app->QuitRequested()) app->Quit();
        };
        world().AddPhaseHook(engine::FramePhase::EndOfFrame, [&] { journal.push_back("end-of-frame"); });
        Step();
        EXPECT_TRUE(world().QuitRequested());
        // `Quit` came in the update, yet the two later phases of that frame still ran.
        EXPECT_EQ(journal, (std::vector<std::string>{"late-update", "end-of-frame"}));
    }
}

TEST_F(AppTest, PauseResumeAndFocusReachComponentsAndListeners) {
    for (auto& app : Implementations()) {
        ResetWorld();
        journal.clear();
        MakeRecorder();
        engine::ApplicationListener listener;
        listener.pause = [&](bool p) { journal.push_back(p ? "listener-pause" : "listener-resume"); };
        listener.focus = [&](bool f) { journal.push_back(f ? "listener-focus" : "listener-blur"); };
        world().AddApplicationListener(listener);
        // No `Step` follows these four calls: the changes must arrive during the call itself, not
        // at the next frame.
        app->SetFocus(false);
        app->Pause();
        app->Resume();
        app->SetFocus(true);
        // For each change the component hears first and the listener second.
        EXPECT_EQ(journal, (std::vector<std::string>{"blur", "listener-blur", "pause", "listener-pause", "resume",
                                                     "listener-resume", "focus", "listener-focus"}));
    }
}

TEST_F(AppTest, FrameRateTargetGoesToTheWorldAndNonPositiveMeansDefault) {
    for (auto& app : Implementations()) {
        // Positive rates pass through, while 0, -1 and -30 all read back as -1. The cases share
        // one world, so each must replace the rate before it; -1 after 60 shows that the default
        // really is restored.
        const std::pair<int, int> cases[] = {{30, 30}, {60, 60}, {0, -1}, {-1, -1}, {-30, -1}};
        for (auto [in, out] : cases) {
            app->SetTargetFrameRate(in);
            EXPECT_EQ(app->TargetFrameRate(), out) << in;
            EXPECT_EQ(world().TargetFrameRate(), out) << in;
        }
    }
}

TEST_F(AppTest, TheFakeReportsTheKindItIsGivenAndRecordsEveryCall) {
    DesktopApplication desktop;
    EXPECT_EQ(desktop.Platform(), PlatformKind::Desktop);
    FakeApplication fake;
    EXPECT_EQ(fake.Platform(), PlatformKind::Desktop);
    fake.SetPlatform(PlatformKind::Android);
    EXPECT_EQ(fake.Platform(), PlatformKind::Android);
    fake.SetTargetFrameRate(30);
    fake.Pause();
    fake.Resume();
    fake.SetFocus(false);
    fake.Quit();
    // Reading the platform counts as a call and appears twice, while `SetPlatform` is test control
    // and is left out. The list keeps the order of the calls.
    EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"Platform()", "Platform()", "SetTargetFrameRate(30)", "Pause()",
                                                      "Resume()", "SetFocus(false)", "Quit()"}));
}

}  // namespace
