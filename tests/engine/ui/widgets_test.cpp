/*
 * Checks how widgets get their size, place and value, and what they hand to the renderer. Each
 * test builds a small hierarchy through the fixture, acts on it with setters, pointer calls or
 * scripted input, and reads back screen centres, corners, values or a render snapshot. Results of
 * layout groups are read only after a Step or RebuildLayoutNow has placed the children, while
 * other geometry is read straight after it is set. Callbacks write into lists, so a test can also
 * count the notifications and see their order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend/screen.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/scene/instantiate.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/ui_service.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace ui_test {
namespace {

using WidgetTest = UiTest;

TEST_F(WidgetTest, GridPlacesCellsBySizeAndSpacingInTheRenderPhase) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* grid = MakeUi("Grid", canvas, {540, 960}, {700, 1000});
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    // Cells start 30 from the left and 40 from the top; a column step is 200 + 20 = 220 and a row
    // step 100 + 10 = 110.
    layout->cellSize = {200, 100};
    layout->spacing = {20, 10};
    layout->padding.left = 30;
    layout->padding.top = 40;
    layout->constraint = GridConstraint::FixedColumnCount;
    layout->constraintCount = 3;
    std::vector<GameObject*> cells;
    // Their own 10x10 size is replaced by cellSize, which the loop at the end checks.
    for (int i = 0; i < 5; ++i) cells.push_back(MakeUi("Cell" + std::to_string(i), grid, {0, 0}, {10, 10}));
    GameObject* ignored = MakeUi("Ignored", grid, {540, 960}, {10, 10});
    ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
    cells[1]->SetActive(false);  // inactive children take no cell

    Step();
    // The grid's upper left is at (190, 1460).
    const Vector2 expected[] = {{190 + 30 + 100, 1460 - 40 - 50},
                                {190 + 30 + 220 + 100, 1460 - 40 - 50},
                                {190 + 30 + 440 + 100, 1460 - 40 - 50},
                                {190 + 30 + 100, 1460 - 40 - 110 - 50}};
    // Cell1 is inactive, so Cell2 moves up into the second column and Cell4 is the fourth one
    // placed: with three columns it wraps to the second row, at (320, 1260).
    const GameObject* placed[] = {cells[0], cells[2], cells[3], cells[4]};
    for (int i = 0; i < 4; ++i) {
        const auto centre = UiScreenCenter(*placed[i]);
        EXPECT_TRUE(centre.has_value()) << placed[i]->Name();
        // EXPECT_TRUE does not end the test, so an empty optional must be skipped before it is
        // dereferenced.
        if (!centre) continue;
        EXPECT_EQ(*centre, expected[i]) << placed[i]->Name() << " at " << centre->x << "," << centre->y;
        EXPECT_EQ(placed[i]->GetComponent<RectTransform>()->Rect().Size(), Vector2(200, 100));
    }
    EXPECT_EQ(*UiScreenCenter(*ignored), Vector2(540, 960));
}

TEST_F(WidgetTest, VerticalListWithFitterSizesToItsChildren) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* list = MakeUi("List", canvas, {540, 960}, {400, 10});
    auto* layout = list->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 5;
    layout->padding.top = 10;
    layout->padding.bottom = 10;
    list->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) MakeUi("Row" + std::to_string(i), list, {0, 0}, {400, 50});
    RebuildLayoutNow();
    // The height is 10 + 150 + 10 + 10 = 180, while the width stays at 400. The list grows evenly
    // about its centre at 960, which puts its top at 1050 and the middle row at 1050 - 10 - 55 -
    // 25 = 960.
    EXPECT_EQ(list->GetComponent<RectTransform>()->Rect().Size(), Vector2(400, 10 + 3 * 50 + 2 * 5 + 10));
    // Rows go down from the top: the list's top is at 960 + 90.
    EXPECT_EQ(*UiScreenCenter(*FindUiObject("Canvas/List/Row1")), Vector2(540, 1050 - 10 - 55 - 25));
}

TEST_F(WidgetTest, MovingTheTransformMovesTheWidgetOnScreen) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* timer = &MakeButton("Timer", canvas, {540, 960})->gameObject();
    // The local position counts from the canvas centre: 540 + 300 = 840 and 960 - 2 = 958. The 200
    // px wide button then spans x 740 to 940, so a point at 560 no longer hits it.
    timer->transform().SetLocalPosition(Vector3(300, -2, 0));
    EXPECT_EQ(*UiScreenCenter(*timer), Vector2(840, 958));
    // The hit area moves with it.
    EXPECT_EQ(EventSystem::Raycast({840, 958}), timer);
    EXPECT_NE(EventSystem::Raycast({560, 960}), timer);
}

TEST_F(WidgetTest, SliderKeepsItsValueWithinItsRange) {
    struct Case {
        float set;
        float expected;
    };
    // The slider starts at 0, so setting -1 clamps to the value it already has and notifies
    // nobody: five sets give four notifications.
    const Case cases[] = {{-1.0f, 0.0f}, {2.0f, 1.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    GameObject* canvas = MakeCanvas("Canvas");
    auto* slider = MakeUi("Slider", canvas, {540, 960}, {400, 40})->AddComponent<Slider>();
    std::vector<float> changes;
    slider->OnValueChanged().Add(Receiver(), [&](float v) { changes.push_back(v); });
    for (const Case& c : cases) {
        slider->SetValue(c.set);
        EXPECT_EQ(slider->Value(), c.expected) << c.set;
    }
    EXPECT_EQ(changes, (std::vector<float>{1.0f, 0.25f, 1.0f, 0.0f}));  // the first set changed nothing

    // NaN compares false with both ends of a range, so a clamp made of plain comparisons could let
    // it through. Here the value stays 0 and an error is logged.
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(slider->Value(), 0.0f);
    EXPECT_TRUE(LogContains(LogLevel::Error, "NaN"));

    // A press sets the value from where it lands across the slider.
    slider->gameObject().AddComponent<Image>();
    // The image added above makes the slider a target for the pointer. The slider spans x 340 to
    // 740, so 440 is (440 - 340) / 400 = 0.25 of the way.
    EventSystem::Tap({440, 960});
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
}

TEST_F(WidgetTest, VerticalNormalizedPositionZeroIsTheBottom) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* view = MakeUi("View", canvas, {540, 960}, {600, 600});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = GameObject::Create("Content", &view->transform());
    auto* crt = content->AddComponent<RectTransform>();
    crt->sizeDelta = {600, 1800};
    scroll->content = Ref<RectTransform>(crt);
    std::vector<Vector2> changes;
    scroll->OnValueChanged().Add(Receiver(), [&](Vector2 v) { changes.push_back(v); });

    // Corner 0 is the lower left and corner 1 the upper left, so their y values stand for the
    // bottom and top edges.
    std::array<Vector3, 4> view4, content4;
    scroll->SetVerticalNormalizedPosition(0.0f);
    view->GetComponent<RectTransform>()->GetWorldCorners(view4);
    crt->GetWorldCorners(content4);
    EXPECT_FLOAT_EQ(content4[0].y, view4[0].y);  // bottoms meet
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);

    scroll->SetVerticalNormalizedPosition(1.0f);
    crt->GetWorldCorners(content4);
    EXPECT_FLOAT_EQ(content4[1].y, view4[1].y);  // tops meet
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    EXPECT_EQ(changes.size(), 2u);

    // 3 is above the upper bound, so the rate becomes 1 and a warning is logged.
    scroll->SetDecelerationRate(3.0f);
    EXPECT_EQ(scroll->DecelerationRate(), 1.0f);
    EXPECT_TRUE(LogContains(LogLevel::Warning, "deceleration rate"));
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* group = canvas->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        // The centres are at x 200, 500 and 800, so the taps at 800 below land on the third
        // toggle.
        GameObject* go = MakeUi("T" + std::to_string(i), canvas, {200.0f + 300.0f * i, 500}, {100, 100});
        go->AddComponent<Image>();
        auto* t = go->AddComponent<Toggle>();
        // Set before the toggle joins the group, so exactly one member is on when the group is
        // complete.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(Ref<ToggleGroup>(group));
        toggles.push_back(t);
    }
    // One character per toggle in creation order: 001 means only the third is on.
    auto states = [&] {
        std::string s;
        for (Toggle* t : toggles) s += t->IsOn() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(states(), "100");
    EventSystem::Tap({800, 500});
    EXPECT_EQ(states(), "001");
    EventSystem::Tap({800, 500});  // the one that is on stays on
    EXPECT_EQ(states(), "001");
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(states(), "100");

    // Only with allowSwitchOff may the last toggle that is on go off and leave none.
    group->allowSwitchOff = true;
    toggles[0]->SetIsOn(false);
    EXPECT_EQ(states(), "000");
}

TEST_F(WidgetTest, CopiedButtonKeepsItsBindingsRemappedAndDropsRunTimeListeners) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeUi("Panel", canvas, {540, 960}, {300, 300});
    // This recorder sits inside the copied tree and the next one outside it. The copied binding
    // must therefore lead to the copy's own recorder in the first case and to the same shared
    // object in the second.
    auto* inside = panel->AddComponent<Recorder>();
    auto* outside = GameObject::Create("Outside")->AddComponent<Recorder>();
    inside->log = outside->log = &events;
    Button* button = MakeButton("Button", panel, {540, 960});
    button->AddPersistentListener(Ref<Component>(inside), "Hit");
    button->AddPersistentListener(Ref<Component>(outside), "Hit");

    GameObject* copy = Instantiate(*panel, &canvas->transform());
    copy->SetName("Copy");
    copy->GetComponent<Recorder>()->log = &events;
    Button* copied = copy->transform().Find("Button")->gameObject().GetComponent<Button>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(EventSystem::Click(*copied));
    EXPECT_EQ(events, (std::vector<std::string>{"Copy.Hit", "Outside.Hit"}));  // no run-time listener
    events.clear();
    // The original keeps its run-time listener, so copying took nothing from it.
    EXPECT_TRUE(EventSystem::Click(*button));
    EXPECT_EQ(events, (std::vector<std::string>{"Panel.Hit", "Outside.Hit", "Button.click"}));
}

TEST_F(WidgetTest, BindingToAMissingHandlerIsLoggedAndTheRestRun) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* recorder = canvas->AddComponent<Recorder>();
    recorder->log = &events;
    Button* button = MakeButton("Button", canvas, {540, 960});
    button->AddPersistentListener(Ref<Component>(recorder), "Nope");
    button->AddPersistentListener(Ref<Component>(recorder), "Hit");
    // A null target is reported when the binding is added, while a name with no handler gives a
    // warning by the time of the click. Neither stops the good binding from running.
    button->AddPersistentListener(Ref<Component>(), "Hit");
    EXPECT_TRUE(LogContains(LogLevel::Error, "needs a target"));
    EventSystem::Tap({540, 960});
    EXPECT_EQ(events, (std::vector<std::string>{"Canvas.Hit", "Button.click"}));
    EXPECT_TRUE(LogContains(LogLevel::Warning, "no handler 'Nope'"));
}

TEST_F(WidgetTest, InputFieldTakesTypingUpToItsLimitAndEndsOnEnter) {
    ScriptedInput& input = ScriptedInput::Install();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* go = MakeUi("Field", canvas, {540, 960}, {600, 100});
    go->AddComponent<Image>();
    auto* field = go->AddComponent<InputField>();
    field->SetCharacterLimit(4);
    std::vector<std::string> ended;
    field->OnEndEdit().Add(Receiver(), [&](const std::string& s) { ended.push_back(s); });

    // The first argument is the frame: focus on 1, text on 3, Backspace down on 4, and its release
    // together with Enter on 5. The Step calls below stop between these frames to look at the
    // field.
    input.Tap(1, {540, 960});
    // Five characters meet a limit of four, so the d is dropped. The kept text is five bytes long,
    // because the limit counts characters and not bytes.
    input.Text(3,
               "ab\xC3\xA9"
               "cd");  // a two-byte character counts as one
    input.Key(4, KeyCode::Backspace, true);
    input.Key(5, KeyCode::Backspace, false);
    input.Key(5, KeyCode::Enter, true);
    Step(2);
    EXPECT_TRUE(field->IsFocused());
    Step();
    EXPECT_EQ(field->GetText(),
              "ab\xC3\xA9"
              "c");
    Step();
    EXPECT_EQ(field->GetText(), "ab\xC3\xA9");
    Step();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"ab\xC3\xA9"}));
}

TEST_F(WidgetTest, CanvasScalerBlendsWidthAndHeight) {
    struct Case {
        int width, height;
        float match, expected;
    };
    // The row with match 0.5 shows the kind of blend: width gives 2160 / 1080 = 2 and height 960 /
    // 1920 = 0.5, and the result is 1, the square root of 2 x 0.5, not the plain average of 1.25.
    const Case cases[] = {
        {1080, 1920, 0.0f, 1.0f}, {540, 960, 1.0f, 0.5f}, {2160, 960, 0.5f, 1.0f}, {2160, 960, 0.0f, 2.0f}};
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        GameObject* go = MakeCanvas("Canvas");
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->matchWidthOrHeight = c.match;
        EXPECT_FLOAT_EQ(go->GetComponent<Canvas>()->ScaleFactor(), c.expected) << c.width << "x" << c.height;
        DestroyImmediate(go);
    }
    // A centred button keeps its place on the screen at any scale.
    Screen::SetSize(540, 960);
    GameObject* canvas = MakeCanvas("Scaled");
    canvas->AddComponent<CanvasScaler>();
    // At scale 0.5 the 200x100 button measures 100x50 on screen with its centre at (270, 480), so
    // its lower left corner is (220, 455).
    MakeButton("B", canvas, {540, 960});
    std::array<Vector3, 4> corners;
    ASSERT_TRUE(FindUiObject("Scaled/B")->GetComponent<RectTransform>()->GetWorldCorners(corners));
    EXPECT_EQ(Vector2(corners[0].x, corners[0].y), Vector2(270 - 50, 480 - 25));
}

TEST_F(WidgetTest, DrawListHoldsEachCanvasBackToFront) {
    GameObject* canvas = MakeCanvas("Canvas", 2);
    GameObject* bg = MakeUi("Bg", canvas, {540, 960}, {100, 100});
    auto* image = bg->AddComponent<Image>();
    image->sprite = "panel";
    image->type = ImageType::Filled;
    image->SetFillAmount(0.5f);
    // A child is drawn after its parent, so the image is item 0 and the label item 1.
    auto* label = MakeUi("Label", bg, {540, 960}, {100, 100})->AddComponent<Text>();
    label->text = "<color=#FFD800>7</color>";
    label->fontSize = 30;
    RenderSnapshot snapshot;
    UiService::Get().FillSnapshot(snapshot);
    ASSERT_EQ(snapshot.canvases.size(), 1u);
    const CanvasDraw& draw = snapshot.canvases[0];
    EXPECT_EQ(draw.sortOrder, 2);
    ASSERT_EQ(draw.items.size(), 2u);
    EXPECT_EQ(draw.items[0].kind, UiDrawKind::Image);
    // The item does not carry the sprite's name itself; SpriteName turns what it holds back into
    // the name.
    EXPECT_EQ(UiService::Get().SpriteName(draw.items[0].sprite), "panel");
    EXPECT_EQ(draw.items[0].fill, 0.5f);
    EXPECT_EQ(draw.items[1].kind, UiDrawKind::Text);
    // The tags go into the draw list unparsed.
    EXPECT_EQ(draw.items[1].text, "<color=#FFD800>7</color>");
}

// What the drawing needs beyond the rect: how a fill is cut and how a text breaks and reads its tags.
TEST_F(WidgetTest, DrawListCarriesFillCutAndTextWrapping) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* bar = MakeUi("Bar", canvas, {540, 960}, {400, 30})->AddComponent<Image>();
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Vertical;
    bar->fillOrigin = 1;
    bar->fillClockwise = false;
    bar->SetFillAmount(0.25f);
    auto* plain = MakeUi("Plain", canvas, {540, 960}, {50, 50})->AddComponent<Image>();
    plain->SetFillAmount(0.25f);  // a simple image ignores its fill
    auto* wrapped = MakeUi("Wrapped", canvas, {540, 960}, {100, 100})->AddComponent<Text>();
    wrapped->text = "a b";
    auto* oneLine = MakeUi("OneLine", canvas, {540, 960}, {100, 100})->AddComponent<Text>();
    oneLine->text = "<b>a</b>";
    oneLine->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    oneLine->richText = false;

    RenderSnapshot snapshot;
    UiService::Get().FillSnapshot(snapshot);
    ASSERT_EQ(snapshot.canvases.size(), 1u);
    const auto& items = snapshot.canvases[0].items;
    // Siblings keep their order, so items 0 to 3 are bar, plain, wrapped and oneLine.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].fill, 0.25f);
    EXPECT_EQ(items[0].fillMethod, engine::UiFillMethod::Vertical);
    EXPECT_EQ(items[0].fillOrigin, 1);
    EXPECT_FALSE(items[0].fillClockwise);
    EXPECT_EQ(items[1].fill, 1.0f);
    EXPECT_EQ(items[1].fillMethod, engine::UiFillMethod::Radial360) << "the image's own default";
    EXPECT_TRUE(items[2].wrap) << "texts wrap unless told to overflow";
    EXPECT_TRUE(items[2].richText);
    EXPECT_FALSE(items[3].wrap);
    EXPECT_FALSE(items[3].richText);
}

// The font size is in screen pixels like the rect: a scaled object's letters shrink with it.
TEST_F(WidgetTest, DrawListFontSizeFollowsTheScale) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* holder = MakeUi("Holder", canvas, {540, 960}, {400, 400});
    // Halves everything below it: the label's font size goes from 40 to 20 and its height from 100
    // to 50. Where the label sits plays no part in the checks.
    holder->transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    auto* label = MakeUi("Label", holder, {200, 200}, {100, 100})->AddComponent<Text>();
    label->fontSize = 40;
    RenderSnapshot snapshot;
    UiService::Get().FillSnapshot(snapshot);
    ASSERT_EQ(snapshot.canvases.size(), 1u);
    ASSERT_EQ(snapshot.canvases[0].items.size(), 1u);
    EXPECT_EQ(snapshot.canvases[0].items[0].fontSize, 20);
    EXPECT_FLOAT_EQ(snapshot.canvases[0].items[0].rect.height, 50.0f);
}

}  // namespace
}  // namespace ui_test
