/*
 * Checks components that fit the layout to the screen size, safe area and dpi, and one that
 * scrolls water materials with game time. Each test sets the screen values first, because the
 * components read them when they start working. Some act as soon as they are added or switched on,
 * so their objects are created inactive where fields must be filled beforehand; others do their
 * work in a Step. Table tests reset the world for each row to keep the rows apart.
 */
#include "game/core/screen_fitting.hpp"

#include <gtest/gtest.h>

#include "engine/backend/screen.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/event_system.hpp"
#include "game/core/water_basic_for_jux.hpp"
#include "tests/support/world_fixture.hpp"

namespace game_test {
namespace {

using engine::GameObject;
using engine::Screen;
using engine::Vector2;
using engine::Vector3;
using game::BackgroundSize;
using game::EventSystemController;
using game::SafeAreaSupporter;
using game::ScreenSupporter;

using ScreenFittingTest = testing_support::WorldTest;

TEST_F(ScreenFittingTest, SafeAreaSupporterAnchorsToTheSafeArea) {
    Screen::SetSize(1000, 2000);
    // The anchors are the edges of the area divided by the screen size: 50/1000 and 100/2000 give
    // 0.05 and 0.05, and (50 + 900)/1000 and (100 + 1700)/2000 give 0.95 and 0.9.
    Screen::SetSafeArea(engine::Rect(50, 100, 900, 1700));
    GameObject* g = GameObject::Create("Safe");
    auto* rect = g->AddComponent<engine::RectTransform>();
    g->AddComponent<SafeAreaSupporter>();
    EXPECT_EQ(rect->anchorMin, (Vector2{0.05f, 0.05f}));
    EXPECT_EQ(rect->anchorMax, (Vector2{0.95f, 0.9f}));
}

// Which array applies for a screen of height / width; each array moves its
// own target to a distinct place.
TEST_F(ScreenFittingTest, ScreenSupporterPicksTheArrayByRatio) {
    struct Row {
        int width, height;
        int chosen;  // 0 ipad_, 1 ratioHigher2_, 2 ratioHigher1_85_, -1 none
    };
    // The ratios are 1.5 and 1.33 for ipad_, 2.0 and 2.17 for ratioHigher2_, and 1.85 and 1.9 for
    // ratioHigher1_85_. Both named limits are inclusive: 1850/1000 is chosen while 1849/1000
    // matches nothing. The gap below 1.85 is deliberate in the expectations, as 1.7 also leaves
    // every target alone.
    for (const Row& row : {Row{1000, 1500, 0}, Row{1536, 2048, 0}, Row{1000, 2000, 1}, Row{1080, 2340, 1},
                           Row{1000, 1850, 2}, Row{1000, 1900, 2}, Row{1000, 1700, -1}, Row{1000, 1849, -1}}) {
        ResetWorld();
        Screen::SetSize(row.width, row.height);
        GameObject* host = GameObject::Create("Fit");
        auto* fit = host->AddComponent<ScreenSupporter>();
        GameObject* targets[3];
        for (int i = 0; i < 3; ++i) {
            targets[i] = GameObject::Create("t");
            // The start position differs from all three target positions. Array 0 moves its target
            // to the origin, so a target starting there would look the same whether or not the
            // array applied.
            targets[i]->transform().SetLocalPosition({9, 9, 9});
            ScreenSupporter::TransformSet set;
            set.target_object_ = &targets[i]->transform();
            set.pos_ = Vector3{static_cast<float>(i), 0, 0};
            set.size_ = 2.0f;
            (i == 0 ? fit->ipad_ : i == 1 ? fit->ratioHigher2_ : fit->ratioHigher1_85_).push_back(set);
        }
        // The arrays are filled after the component was added, which is early enough because they
        // are applied during this Step.
        Step();
        for (int i = 0; i < 3; ++i) {
            const bool applied = i == row.chosen;
            const Vector3 pos = applied ? Vector3{static_cast<float>(i), 0, 0} : Vector3{9, 9, 9};
            const Vector3 scale = applied ? Vector3{2, 2, 2} : Vector3::One();
            EXPECT_EQ(targets[i]->transform().LocalPosition(), pos) << row.width << "x" << row.height << " array " << i;
            EXPECT_EQ(targets[i]->transform().LocalScale(), scale);
        }
    }
}

TEST_F(ScreenFittingTest, ScreenSupporterEntryRules) {
    // A ratio of 1.5 selects ipad_, the array filled below.
    Screen::SetSize(1000, 1500);
    GameObject* host = GameObject::Create("Fit");
    auto* fit = host->AddComponent<ScreenSupporter>();
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform().SetLocalPosition({4, 5, 6});
    // With the flag set, only the pair at the end counts: it becomes the x and y scale, and z
    // stays 1. The position {1, 1, 1} and the size 3 are ignored, so a keeps {4, 5, 6}.
    fit->ipad_.push_back({&a->transform(), true, Vector3{1, 1, 1}, 3.0f, Vector2{0.5f, 0.25f}});
    fit->ipad_.push_back({{}, false, Vector3{}, 1.0f, Vector2{}});  // no target: logged, skipped
    // With the flag clear, position and uniform size apply and the pair is ignored. Standing after
    // the entry without a target, it also shows that the loop carries on.
    fit->ipad_.push_back({&b->transform(), false, Vector3{7, 8, 9}, 3.0f, Vector2{}});
    Step();
    EXPECT_EQ(a->transform().LocalScale(), (Vector3{0.5f, 0.25f, 1}));
    EXPECT_EQ(a->transform().LocalPosition(), (Vector3{4, 5, 6}));
    EXPECT_EQ(b->transform().LocalScale(), (Vector3{3, 3, 3}));
    EXPECT_EQ(b->transform().LocalPosition(), (Vector3{7, 8, 9}));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "has no target object"));
}

TEST_F(ScreenFittingTest, BackgroundSizeSetsMatchAndLowersTopBarOnNarrowScreens) {
    struct Row {
        bool heightChk;
        int width, height;
        float match;
        float topY;
    };
    // The flag alone decides the match value, 0 when set and 1 when clear. The top bar drops by
    // 50, from 10 to -40, only for 900x2000, whose ratio is about 2.22; at exactly 2.0 it stays.
    for (const Row& row : {Row{true, 1080, 1920, 0.0f, 10.0f}, Row{false, 1080, 1920, 1.0f, 10.0f},
                           Row{false, 900, 2000, 1.0f, -40.0f}, Row{false, 1000, 2000, 1.0f, 10.0f}}) {
        ResetWorld();
        Screen::SetSize(row.width, row.height);
        GameObject* canvas = GameObject::Create("Canvas");
        auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
        // Starts between the two expected results, so a component that did nothing would fail
        // either way.
        scaler->matchWidthOrHeight = 0.5f;
        auto* top = GameObject::Create("Top", &canvas->transform())->AddComponent<engine::RectTransform>();
        top->anchoredPosition = {0, 10};
        // Created inactive so that the scaler, the top bar and the flag are in place before
        // SetActive lets the component run.
        GameObject* g = GameObject::Create("Bg", nullptr, false);
        auto* bg = g->AddComponent<BackgroundSize>();
        bg->m_cavasScaler = scaler;
        bg->m_topPos = top;
        bg->isHeightChk = row.heightChk;
        g->SetActive(true);
        EXPECT_EQ(scaler->matchWidthOrHeight, row.match);
        EXPECT_EQ(top->anchoredPosition.y, row.topY) << row.width << "x" << row.height;
    }
    // Empty fields are skipped.
    GameObject::Create("Empty")->AddComponent<BackgroundSize>()->SetBackgroundSize();
}

TEST_F(ScreenFittingTest, SetBackgroundSizeSizes) {
    auto* rect = GameObject::Create("bg")->AddComponent<engine::RectTransform>();
    auto* bg = GameObject::Create("Bg")->AddComponent<BackgroundSize>();
    // Only the background is assigned; the scaler and top bar stay empty. The size is set outright
    // and not scaled from the previous one, so the second call on the same object gives the plain
    // values for the other flag.
    bg->m_bgT = rect;
    bg->isHeightChk = true;
    bg->SetBackgroundSize();
    EXPECT_EQ(rect->sizeDelta, (Vector2{1325, 2346}));
    bg->isHeightChk = false;
    bg->SetBackgroundSize();
    EXPECT_EQ(rect->sizeDelta, (Vector2{960, 1710}));
}

TEST_F(ScreenFittingTest, EventSystemControllerDragThresholdFromCentimetres) {
    struct Row {
        float dpi;
        float cm;
        int pixels;
    };
    // 0.5 cm at 254 dpi is 50 px; 441 dpi gives 86.8 -> 86 (truncated).
    for (const Row& row : {Row{254.0f, 0.5f, 50}, Row{441.0f, 0.5f, 86}, Row{160.0f, 1.0f, 62}}) {
        ResetWorld();
        Screen::SetDpi(row.dpi);
        GameObject* g = GameObject::Create("EventSystem", nullptr, false);
        // The field has to be set while the object is inactive, since the threshold is worked out
        // on activation.
        g->AddComponent<EventSystemController>()->dragThresholdCM = row.cm;
        g->SetActive(true);
        EXPECT_EQ(engine::EventSystem::PixelDragThreshold(), row.pixels) << row.dpi;
    }
}

TEST_F(ScreenFittingTest, UnknownDpiKeepsTheCurrentThreshold) {
    Screen::SetDpi(0.0f);
    // By the usual formula a dpi of 0 would give a threshold of 0 pixels, so the value already
    // there must stay. 17 is set here to make it recognisable.
    engine::EventSystem::SetPixelDragThreshold(17);
    GameObject::Create("EventSystem")->AddComponent<EventSystemController>();
    EXPECT_EQ(engine::EventSystem::PixelDragThreshold(), 17);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "dpi unknown"));
}

TEST_F(ScreenFittingTest, WaterScrollsEachMaterialWrappedIntoZeroToOne) {
    GameObject* g = GameObject::Create("Water");
    auto* renderer = g->AddComponent<engine::MeshRenderer>();
    auto fast = engine::Material::Create("fast");
    // Each component is speed times factor, wrapped: with 0.5 the raw offsets are 0.5, -0.5, 0.25
    // and 1.5. They cover a plain value, a negative one and one above 1.
    fast->SetVector("WaveSpeed", engine::Vector4{1, -1, 0.5f, 3});
    fast->SetFloat("_WaveScale", 2.0f);
    auto still = engine::Material::Create("still");  // no properties: offset 0
    // The empty slot sits in the middle, so the material after it is reached only if the null is
    // skipped.
    renderer->SetSharedMaterials({fast, nullptr, still});
    g->AddComponent<game::WaterBasicForJux>();
    // 320 frames of 1/64 s add up to 5 s without rounding error, as 1/64 is exact in binary.
    Step(64 * 5);  // game time 5 s: t = 0.25, scale 2 -> factor 0.5
    const engine::Vector4 offset = fast->GetVector("_WaveOffset");
    EXPECT_FLOAT_EQ(offset.x, 0.5f);
    EXPECT_FLOAT_EQ(offset.y, 0.5f);  // -0.5 wraps to 0.5
    EXPECT_FLOAT_EQ(offset.z, 0.25f);
    EXPECT_FLOAT_EQ(offset.w, 0.5f);  // 1.5 wraps to 0.5
    EXPECT_EQ(still->GetVector("_WaveOffset").x, 0.0f);
    // Shows that the zero offset was really written, and is not just what reading a missing
    // property gives.
    EXPECT_TRUE(still->HasProperty("_WaveOffset"));
}

}  // namespace
}  // namespace game_test
