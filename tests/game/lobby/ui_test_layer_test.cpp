/*
 * Drives one UI test layer through scripted mouse and keyboard input and checks how it opens and
 * closes. Each test gets a new layer on its own object, and the input is installed before it. The
 * tests open the layer, step the world so it can see input, then compare its open flag and active
 * state with the entries on the back-key handler. Closing has to clear all three together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/scripted_input.hpp"
#include "game/lobby/ui_test_layer.hpp"
#include "tests/game/ui/tab/tab_fixture.hpp"

namespace lobby_test {
namespace {

using tab_test::TabTest;

class UiTestLayerTest : public TabTest {
protected:
    void SetUp() override {
        TabTest::SetUp();
        input = &engine::ScriptedInput::Install();
        engine::GameObject* go = engine::GameObject::Create("UITestLayer", nullptr, false);
        layer = go->AddComponent<game::UITestLayer>();
    }
    // Presses on the next frame and releases on the one after: at frame 10, down is set for 11 and
    // up for 12. Step(2) runs both, so no button stays held for a later press.
    void PressNextFrame() {
        const int64_t frame = world().FrameCount() + 1;
        input->MouseButton(frame, 0, true, {10, 10});
        input->MouseButton(frame + 1, 0, false, {10, 10});
        Step(2);
    }
    // The back key through the engine's input, read by the handler's Update.
    void PressBackKeyNextFrame() {
        const int64_t frame = world().FrameCount() + 1;
        input->Key(frame, engine::KeyCode::Escape, true);
        input->Key(frame + 1, engine::KeyCode::Escape, false);
        Step(2);
    }

    engine::ScriptedInput* input = nullptr;
    engine::Ref<game::UITestLayer> layer;
};

TEST_F(UiTestLayerTest, OpensOnceAndClosesOnTheFirstPressOrTheBackKey) {
    struct Row {
        const char* what;
        std::function<void()> close;
    };
    const std::vector<Row> rows = {
        {"press", [this] { PressNextFrame(); }},
        {"back key", [this] { PressBackKeyNextFrame(); }},
    };
    // Both rows use the same layer, so the second one also checks that a closed layer can open
    // again.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        layer->Open();
        // The second Open must add no entry, or the count below would be 2 and one close would
        // leave a stale receiver.
        layer->Open();
        Step();  // started, so it sees presses
        EXPECT_EQ(handler->Count(), 1u);
        EXPECT_EQ(handler->Top(), layer.Get());
        EXPECT_TRUE(layer->IsOpened());
        row.close();
        EXPECT_FALSE(layer->IsOpened());
        EXPECT_FALSE(layer->gameObject().ActiveSelf());
        EXPECT_EQ(handler->Count(), 0u);
    }
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "Wrong Receiver!"));
    EXPECT_TRUE(LogContains("UITestLayer::Opened"));
    EXPECT_TRUE(LogContains("UITestLayer::Closed"));
}

TEST_F(UiTestLayerTest, WithTouchOffNeitherPressNorBackKeyCloses) {
    layer->Open();
    layer->DisableTouch();
    Step();
    PressNextFrame();
    PressBackKeyNextFrame();
    // A direct Close is refused too while touch is off, so the layer stays open and keeps its
    // handler entry.
    layer->Close();
    EXPECT_TRUE(layer->IsOpened());
    EXPECT_TRUE(layer->gameObject().ActiveSelf());
    EXPECT_EQ(handler->Count(), 1u);
    EXPECT_EQ(handler->Top(), layer.Get());

    layer->EnableTouch();
    PressNextFrame();
    EXPECT_FALSE(layer->IsOpened());
    EXPECT_EQ(handler->Count(), 0u);
}

}  // namespace
}  // namespace lobby_test
