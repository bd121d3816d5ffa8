/*
 * Drives the event system with pointer calls or scripted input and checks which UI objects hear a
 * press, drag or click, and in what order. Widgets come from the fixture, whose buttons append
 * their name and .click to the shared events list, and the tests compare that list with the
 * expected sequence. Direct calls such as Tap take effect at once, while scripted input is tied to
 * frame numbers and acts only as Step runs them. Tests that loop over cases reset the world and
 * clear the list first, so that one case cannot answer for the next.
 */
#include <gtest/gtest.h>

#include "engine/input/scripted_input.hpp"
#include "engine/ui/event_trigger.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace ui_test {
namespace {

using EventSystemTest = UiTest;

// Both buttons have the same centre and size, so sibling order alone decides which one takes the
// tap.
TEST_F(EventSystemTest, LaterSiblingIsOnTopWithinACanvas) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeButton("A", canvas, {540, 960});
    MakeButton("B", canvas, {540, 960});
    EventSystem::Tap({540, 960});
    EXPECT_EQ(events, (std::vector<std::string>{"B.click"}));

    // Moving A last puts it on top.
    canvas->transform().GetChild(0)->SetAsLastSibling();
    events.clear();
    EventSystem::Tap({540, 960});
    EXPECT_EQ(events, (std::vector<std::string>{"A.click"}));
}

TEST_F(EventSystemTest, CanvasSortOrderDecidesBeforeHierarchyOrder) {
    struct Case {
        int firstSort;
        int secondSort;
        const char* expected;
    };
    // First is built first and loses a tie, so it can win only through its sort order. The last
    // row shows that negative orders compare as signed numbers: -1 lies above -2.
    const Case cases[] = {
        {0, 0, "Second.click"},  // equal: the later root canvas is on top
        {5, 0, "First.click"},
        {0, 5, "Second.click"},
        {-1, -2, "First.click"},
    };
    for (const Case& c : cases) {
        ResetWorld();
        events.clear();
        MakeButton("First", MakeCanvas("C1", c.firstSort), {300, 300});
        MakeButton("Second", MakeCanvas("C2", c.secondSort), {300, 300});
        EventSystem::Tap({300, 300});
        EXPECT_EQ(events, (std::vector<std::string>{c.expected})) << c.firstSort << " vs " << c.secondSort;
    }
}

TEST_F(EventSystemTest, PressAndReleaseMustMeetOnTheSameButton) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeButton("A", canvas, {200, 200});
    MakeButton("B", canvas, {800, 200});
    // A spans x 100 to 300 and B 700 to 900, so the press and the release land on different
    // buttons and neither may report a click.
    EventSystem::PointerDown(0, {200, 200});
    EventSystem::PointerUp(0, {800, 200});
    EXPECT_TRUE(events.empty());
    // Pressing on a child image of the button bubbles up to it.
    GameObject* icon = GameObject::Create("Icon", &FindUiObject("Canvas/A")->transform());
    icon->AddComponent<RectTransform>()->sizeDelta = {50, 50};
    icon->AddComponent<Image>();
    EventSystem::Tap({200, 200});
    EXPECT_EQ(events, (std::vector<std::string>{"A.click"}));
}

TEST_F(EventSystemTest, NonInteractableButtonTakesThePressAndCallsNothing) {
    GameObject* canvas = MakeCanvas("Canvas");
    // Below lies under the button and logs presses. If the disabled button let the press through,
    // below.down would show up in the list.
    GameObject* below = MakeUi("Below", canvas, {540, 960}, {400, 400});
    below->AddComponent<Image>();
    auto* belowTrigger = below->AddComponent<EventTrigger>();
    belowTrigger->AddEntry(EventTriggerType::PointerDown).Add(Receiver(), [this](const PointerEventData&) {
        events.push_back("below.down");
    });
    Button* button = MakeButton("Off", canvas, {540, 960});
    auto* recorder = canvas->AddComponent<Recorder>();
    recorder->log = &events;
    // Added after the run-time listener from MakeButton, yet called before it: the last check
    // expects Canvas.Hit and then Off.click.
    button->AddPersistentListener(Ref<Component>(recorder), "Hit");
    button->SetInteractable(false);

    EventSystem::PointerDown(0, {540, 960});
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(button->State(), SelectionState::Disabled);
    EventSystem::PointerUp(0, {540, 960});
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(EventSystem::Click(*button));
    EXPECT_TRUE(events.empty());

    button->SetInteractable(true);
    EXPECT_TRUE(EventSystem::Click(*button));
    EXPECT_EQ(events, (std::vector<std::string>{"Canvas.Hit", "Off.click"}));
}

TEST_F(EventSystemTest, FullScreenBlockerStopsEveryClickBelow) {
    GameObject* canvas = MakeCanvas("Canvas");
    // The last two points are opposite corners of the 1080x1920 screen, so the blocker must count
    // its own edges as inside.
    const Vector2 points[] = {{100, 100}, {540, 960}, {980, 1800}, {0, 0}, {1080, 1920}};
    int i = 0;
    for (Vector2 p : points) MakeButton("B" + std::to_string(i++), canvas, p, {40, 40});
    GameObject* popup = MakeCanvas("Popup", 10);
    GameObject* blocker = MakeBlocker(popup);

    for (Vector2 p : points) {
        EventSystem::Tap(p, 3);
        EXPECT_TRUE(EventSystem::IsPointerOverGameObject(3));
        EXPECT_EQ(EventSystem::Raycast(p), blocker);
    }
    EXPECT_TRUE(events.empty());

    // The popup canvas stays active but has no other image, so it no longer stops anything and
    // each of the five buttons gets its tap.
    blocker->SetActive(false);
    for (Vector2 p : points) EventSystem::Tap(p, 3);
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(EventSystemTest, PointerOverUiIsPerFingerForThisFrame) {
    ScriptedInput& input = ScriptedInput::Install();
    GameObject* canvas = MakeCanvas("Canvas");
    MakeButton("A", canvas, {200, 200});
    // The first argument is the frame, the second the finger. Finger 1 goes down on an empty spot,
    // so only finger 0 counts as over the UI although both touch the screen.
    input.TouchDown(1, 0, {200, 200});
    input.TouchDown(1, 1, {700, 1500});
    input.TouchUp(3, 0);
    input.TouchUp(4, 1);

    Step();  // frame 1: both down
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(1));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(7));
    Step(2);  // frame 3: finger 0 lifts, still listed
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    Step();  // frame 4: finger 0 gone
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0));
    EXPECT_EQ(events, (std::vector<std::string>{"A.click"}));
}

// Records the drag calls of a trigger.
struct DragLog {
    // Not owned. The handlers copy this pointer and not the DragLog, so a temporary DragLog may be
    // used for Attach, but the list must outlive the handlers.
    std::vector<std::string>* events;
    void Attach(EventTrigger& trigger) {
        auto add = [&](EventTriggerType type, std::string name) {
            // Copies name, because the parameter is gone by the time an event arrives.
            trigger.AddEntry(type).Add(Receiver(), [log = events, name](const PointerEventData& d) {
                log->push_back(name + "@" + std::to_string(static_cast<int>(d.position.x)));
            });
        };
        add(EventTriggerType::PointerDown, "down");
        add(EventTriggerType::BeginDrag, "begin");
        add(EventTriggerType::Drag, "drag");
        add(EventTriggerType::EndDrag, "end");
        add(EventTriggerType::PointerUp, "up");
        add(EventTriggerType::PointerClick, "click");
    }
};

TEST_F(EventSystemTest, DragBeginsAtTheThresholdInPixels) {
    struct Case {
        int threshold;
        float move;
        bool drags;
    };
    // A move equal to the threshold already drags: 10 px with a threshold of 10 does, 9 px does
    // not. With a threshold of 0, 1 px is enough.
    const Case cases[] = {{10, 9.0f, false}, {10, 10.0f, true}, {0, 1.0f, true}, {40, 39.5f, false}};
    for (const Case& c : cases) {
        ResetWorld();
        events.clear();
        EventSystem::SetPixelDragThreshold(c.threshold);
        GameObject* pad = MakeUi("Pad", MakeCanvas("Canvas"), {540, 960}, {600, 600});
        pad->AddComponent<Image>();
        DragLog{&events}.Attach(*pad->AddComponent<EventTrigger>());
        EventSystem::PointerDown(0, {500, 960});
        EventSystem::PointerMove(0, {500 + c.move, 960});
        EventSystem::PointerUp(0, {500 + c.move, 960});
        // Both sides cut the position to a whole number: 500 + 39.5 is logged as 539, and
        // int(39.5) also leads to 539. The last entry then tells the outcomes apart, since end
        // comes after click when there was a drag.
        const bool began =
            std::find(events.begin(), events.end(), "begin@" + std::to_string(500 + int(c.move))) != events.end();
        EXPECT_EQ(began, c.drags) << c.threshold << " " << c.move;
        // A drag on the pressed object itself still clicks on release.
        EXPECT_EQ(events.back(),
                  c.drags ? "end@" + std::to_string(500 + int(c.move)) : "click@" + std::to_string(500 + int(c.move)));
    }
}

TEST_F(EventSystemTest, NegativeDragThresholdIsLoggedAndBecomesZero) {
    // The call still takes effect, with 0 in place of -5.
    EventSystem::SetPixelDragThreshold(-5);
    EXPECT_EQ(EventSystem::PixelDragThreshold(), 0);
    EXPECT_TRUE(LogContains(LogLevel::Error, "drag threshold"));
}

TEST_F(EventSystemTest, TriggerEntriesGetDownDragAndUpFromScriptedInput) {
    ScriptedInput& input = ScriptedInput::Install();
    GameObject* pad = MakeUi("Pad", MakeCanvas("Canvas"), {540, 960}, {600, 600});
    pad->AddComponent<Image>();
    DragLog{&events}.Attach(*pad->AddComponent<EventTrigger>());
    // Three moves of 100 px each. The first one crosses the threshold, so begin and drag both
    // arrive at 500, and the release at 700 sends up, click and end in that order.
    input.Swipe(1, {400, 960}, {700, 960}, 3);
    Step(6);
    EXPECT_EQ(events, (std::vector<std::string>{"down@400", "begin@500", "drag@500", "drag@600", "drag@700", "up@700",
                                                "click@700", "end@700"}));
}

TEST_F(EventSystemTest, DisabledTriggerGetsNothingAndTheEventGoesUp) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Button", canvas, {540, 960}, {600, 600});
    // The offset to the parent's centre is zero, so the pad covers the middle of the button. Its
    // image still takes the hit while the trigger is disabled, and the click then climbs to the
    // button.
    GameObject* pad = MakeUi("Pad", &button->gameObject(), {540, 960}, {300, 300});
    pad->AddComponent<Image>();
    auto* trigger = pad->AddComponent<EventTrigger>();
    DragLog{&events}.Attach(*trigger);

    trigger->SetTriggerEnabled(false);
    EventSystem::Tap({540, 960});
    EXPECT_EQ(events, (std::vector<std::string>{"Button.click"}));

    events.clear();
    trigger->SetTriggerEnabled(true);
    EventSystem::Tap({540, 960});
    EXPECT_EQ(events, (std::vector<std::string>{"down@540", "up@540", "click@540"}));
}

TEST_F(EventSystemTest, ClickHandlerThatRemovesItsButtonLeavesTheDispatchValid) {
    struct Case {
        const char* handler;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Gone at once: later bindings still run, its own listeners are gone with it.
        {"DestroyTarget", {"destroy", "Second.Hit"}},
        // Still there until the end of the frame.
        {"DestroyTargetLater", {"destroy later", "Second.Hit", "Button.click"}},
        {"HideTarget", {"hide", "Second.Hit", "Button.click"}},
    };
    for (const Case& c : cases) {
        ResetWorld();
        events.clear();
        GameObject* canvas = MakeCanvas("Canvas");
        Button* button = MakeButton("Button", canvas, {540, 960});
        auto* first = GameObject::Create("First")->AddComponent<Recorder>();
        auto* second = GameObject::Create("Second")->AddComponent<Recorder>();
        first->log = second->log = &events;
        // The target is the button that sends the click, so the handler removes the sender while
        // its listeners are still being called.
        first->target = Ref<GameObject>(&button->gameObject());
        button->AddPersistentListener(Ref<Component>(first), c.handler);
        button->AddPersistentListener(Ref<Component>(second), "Hit");
        EventSystem::Tap({540, 960});
        EXPECT_EQ(events, c.expected) << c.handler;
        // DestroyTargetLater takes effect only at the end of the frame, so the hit test waits for
        // one Step before it expects an empty spot.
        Step();
        EXPECT_EQ(EventSystem::Raycast({540, 960}), nullptr) << c.handler;
    }
}

TEST_F(EventSystemTest, PopupOpenedByAClickBlocksTheNextOne) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Open", canvas, {540, 960});
    // No Step runs between the two taps, so a canvas built inside the first click must already
    // take hits when the second arrives.
    button->OnClick().Add(Receiver(), [this] { MakeBlocker(MakeCanvas("Popup", 1)); });
    EventSystem::Tap({540, 960});
    EventSystem::Tap({540, 960});
    EXPECT_EQ(events, (std::vector<std::string>{"Open.click"}));
}

TEST_F(EventSystemTest, DestroyedDragObjectGetsNoEndDrag) {
    GameObject* pad = MakeUi("Pad", MakeCanvas("Canvas"), {540, 960}, {600, 600});
    pad->AddComponent<Image>();
    DragLog{&events}.Attach(*pad->AddComponent<EventTrigger>());
    EventSystem::PointerDown(0, {540, 960});
    EventSystem::PointerMove(0, {600, 960});
    // The pad goes away in the middle of its own drag. The later move and release must find it
    // gone and call nothing, so the list ends at drag@600.
    DestroyImmediate(pad);
    EventSystem::PointerMove(0, {650, 960});
    EventSystem::PointerUp(0, {650, 960});
    EXPECT_EQ(events, (std::vector<std::string>{"down@540", "begin@600", "drag@600"}));
}

TEST_F(EventSystemTest, DragOnAScrollViewLetsGoOfTheButtonUnderIt) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* view = MakeUi("View", canvas, {540, 960}, {600, 600});
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = GameObject::Create("Content", &view->transform());
    auto* crt = content->AddComponent<RectTransform>();
    // 1800 px of content in a 600 px view leaves 1200 px hidden, the range that the normalized
    // position covers.
    crt->sizeDelta = {600, 1800};
    scroll->content = Ref<RectTransform>(crt);
    scroll->SetVerticalNormalizedPosition(1.0f);
    // The view spans y 660 to 1260. With the content's top at 1260 its centre is 1260 - 900 = 360,
    // and the offset of 600 set below puts the item at 960, right under the press.
    Button* item = MakeButton("Item", content, {540, 960});
    // The content's centre is at y 360 once it shows its top.
    item->gameObject().GetComponent<RectTransform>()->anchoredPosition = {0, 600};

    EventSystem::PointerDown(0, {540, 960});
    EXPECT_TRUE(item->IsPressed());
    // 100 px is past the threshold, so the scroll view takes over the drag and the button drops
    // its press. That is why the release sends no click.
    EventSystem::PointerMove(0, {540, 1060});
    EXPECT_FALSE(item->IsPressed());
    EXPECT_TRUE(scroll->IsDragging());
    EventSystem::PointerUp(0, {540, 1060});
    EXPECT_TRUE(events.empty());
    // Dragging up by 100 px shows 100 px further down the 1200 px that are hidden.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f - 100.0f / 1200.0f, 1e-5f);
    EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(EventSystemTest, UiObjectFoundByPathAndTappedAtItsCentre) {
    ScriptedInput& input = ScriptedInput::Install();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeUi("Panel", canvas, {540, 960}, {800, 800});
    Button* ok = MakeButton("Ok", panel, {0, 0});
    // Replaces the offset that MakeButton worked out. The panel's centre is (540, 960), so the
    // button's centre becomes (540 + 100, 960 - 200) = (640, 760).
    ok->gameObject().GetComponent<RectTransform>()->anchoredPosition = {100, -200};

    GameObject* found = FindUiObject("Canvas/Panel/Ok");
    ASSERT_EQ(found, &ok->gameObject());
    EXPECT_EQ(FindUiObject("Canvas/Nope"), nullptr);
    const auto centre = UiScreenCenter(*found);
    ASSERT_TRUE(centre.has_value());
    EXPECT_EQ(*centre, Vector2(640, 760));
    input.Tap(1, *centre);
    Step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"Ok.click"}));

    // The button itself stays active; an inactive parent is enough to leave it without a screen
    // centre.
    panel->SetActive(false);
    EXPECT_FALSE(UiScreenCenter(*found).has_value());
}

}  // namespace
}  // namespace ui_test
