/*
 * Plays popup motions on small test panels and checks when the after action runs and how long
 * touches stay blocked. The panels share the block held by PopupManager, while a button on a lower
 * canvas counts the taps that get through. World steps of 1/64 s drive the motions, so a 0.5 s
 * motion is measured in frames. The tests cover a motion that ends, is cut short, is replaced or
 * cannot start.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/ui/popup/popup_factory.hpp"
#include "tests/game/ui/popup/popup_fixture.hpp"

namespace {

using game::PopupAnimation;
using game::PopupManager;
using popup_test::PopupTest;

constexpr const char* kController = R"({"name":"panel","layers":[{"name":"Base","defaultState":"Show","states":[
    {"name":"Show","length":0.0},{"name":"Hide","length":0.5}]}]})";

class PopupAnimationTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // The popup layer has to exist before a test calls Blocking(), which goes through
        // PopupManager::Instance.
        m_layer = game::BuildPopupLayer();
        MakeGameButton();
        Step();
    }

    // A popup with the "Hide" motion (0.5 s) or without an animator.
    PopupAnimation& MakePanel(const std::string& name, bool withAnimator = true, const char* controller = kController) {
        // Created inactive so that the animator has its controller before the panel wakes;
        // SetActive(true) then wakes the finished object.
        engine::GameObject* go = engine::GameObject::Create(name, nullptr, false);
        if (withAnimator) go->AddComponent<engine::Animator>()->SetControllerFromJson(controller, name);
        auto* animation = go->AddComponent<PopupAnimation>();
        go->SetActive(true);
        return *animation;
    }

    // A button under the popup layer, where a blocked touch would land.
    void MakeGameButton() {
        engine::GameObject* canvas = engine::GameObject::Create("GameCanvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>()->sortOrder = 0;
        engine::GameObject* go = engine::GameObject::Create("Play", &canvas->transform());
        go->AddComponent<engine::RectTransform>()->sizeDelta = {400.0f, 200.0f};
        go->AddComponent<engine::Image>();
        m_button = engine::Ref<engine::Button>(go->AddComponent<engine::Button>());
        m_button->OnClick().Add(engine::Receiver(), [this] { ++taps; });
    }
    // Sends the tap through the event system at the button's place on the screen instead of
    // calling the button directly, so a blocker above it can catch the touch.
    void TapButton() { engine::EventSystem::Tap(*engine::UiScreenCenter(m_button->gameObject())); }

    // The callback holds a reference to the counter, so the counter must live as long as the
    // callback can still run.
    engine::Callback<> After(int& count) {
        return engine::Callback<>::Free([&count] { ++count; });
    }
    bool Blocking() { return PopupManager::Instance->IsBlocking(); }

    game::PopupLayer m_layer;
    engine::Ref<engine::Button> m_button;
    int taps = 0;
};

TEST_F(PopupAnimationTest, HideEndsOnRealTimeWhilePausedAndBlocksTouchesOnlyMeanwhile) {
    PopupAnimation& panel = MakePanel("Pause");
    world().SetTimeScale(0.0f);
    Step();
    int after = 0;
    panel.PlayPopupMotion("Hide", After(after), true);
    EXPECT_TRUE(Blocking());
    int frames = 0;
    // Taps on every frame to show that the block has no gap. The limit of 200 frames ends the loop
    // if the after action never runs.
    while (after == 0 && frames < 200) {
        TapButton();
        Step();
        ++frames;
    }
    EXPECT_EQ(after, 1);
    // 0.5 s is 32 frames of 1/64 s; the check trails the animator by a frame.
    EXPECT_GE(frames, 32);
    EXPECT_LE(frames, 34);
    EXPECT_EQ(taps, 0) << "touches were blocked during the motion";
    EXPECT_FALSE(Blocking());
    TapButton();
    EXPECT_EQ(taps, 1);
    Step(40);
    EXPECT_EQ(after, 1);
}

TEST_F(PopupAnimationTest, AMotionEndedByHidingOrDestroyingThePopupReleasesTheBlock) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        PopupAnimation& panel = MakePanel(destroy ? "Destroyed" : "Hidden");
        int after = 0;
        panel.PlayPopupMotion("Hide", After(after), true);
        // Ten of the 32 frames, so the motion is cut off midway. The 60 frames stepped later
        // exceed the 22 that were left, so a late after action would be noticed.
        Step(10);
        EXPECT_TRUE(Blocking());
        if (destroy) {
            engine::Destroy(&panel.gameObject());
        } else {
            panel.gameObject().SetActive(false);
        }
        Step();
        EXPECT_FALSE(Blocking());
        Step(60);
        EXPECT_EQ(after, 0);
    }
}

TEST_F(PopupAnimationTest, ASecondMotionAbandonsTheFirstWhoseAfterActionNeverRuns) {
    PopupAnimation& panel = MakePanel("Panel");
    int first = 0;
    int second = 0;
    // The first motion starts at frame 0 and would end near 32, the second starts at 20 and ends
    // near 52. At frame 40 the block must therefore still hold, and at 60 only the second counter
    // has moved.
    panel.PlayPopupMotion("Hide", After(first), true);
    Step(20);
    panel.PlayPopupMotion("Hide", After(second), true);
    EXPECT_TRUE(Blocking());
    Step(20);
    EXPECT_TRUE(Blocking()) << "the second motion restarted the state";
    Step(20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(Blocking());
}

TEST_F(PopupAnimationTest, WithoutAPlayableStateTheAfterActionRunsAtOnceAndTheBlockIsLeftAlone) {
    struct Case {
        const char* name;
        bool animator;
        const char* controller;
        bool active;
    };
    const Case cases[] = {
        {"NoAnimator", false, kController, true},
        {"NoHideState", true, R"({"layers":[{"name":"Base","states":[{"name":"Show","length":0.0}]}]})", true},
        {"Inactive", true, kController, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupAnimation& panel = MakePanel(c.name, c.animator, c.controller);
        if (!c.active) panel.gameObject().SetActive(false);
        // The block is set by hand beforehand. A call that took the block and released it again
        // would leave it off, so finding it still on shows that it was not touched. It is cleared
        // afterwards so that the next case starts unblocked.
        PopupManager::Instance->SetBlock(true);
        int after = 0;
        panel.PlayPopupMotion("Hide", After(after), true);
        EXPECT_EQ(after, 1);
        EXPECT_TRUE(Blocking());
        PopupManager::Instance->SetBlock(false);
    }
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "Popup Animator not found :  NoAnimator"));
}

}  // namespace
