// UI timing goals (here, never in tests):
//   one pointer hit test on a canvas of 500 widgets                < 0.5 ms

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace {

// 50 panels of 9 buttons, each button with a label: 500 raycast-target widgets.
void BuildCanvas() {
    using namespace engine;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    int widgets = 0;
    for (int p = 0; p < 50; ++p) {
        GameObject* panel = GameObject::Create("Panel", &canvas->transform());
        auto* prt = panel->AddComponent<RectTransform>();
        // Five columns 200 apart and ten rows 180 apart, centred on zero: p = 7 gives (0, -630).
        // The 190 by 170 size leaves a gap of 10 between neighbours.
        prt->anchoredPosition = {static_cast<float>((p % 5) * 200 - 400), static_cast<float>((p / 5) * 180 - 810)};
        prt->sizeDelta = {190, 170};
        panel->AddComponent<Image>();
        ++widgets;
        // Each panel adds itself and nine buttons, so 50 panels reach exactly 500 and the cap
        // would only bite if the counts grew.
        for (int b = 0; b < 9 && widgets < 500; ++b) {
            GameObject* button = GameObject::Create("Button", &panel->transform());
            auto* rt = button->AddComponent<RectTransform>();
            // A 3 by 3 grid around the panel's centre: b = 5 gives (60, 0).
            rt->anchoredPosition = {static_cast<float>((b % 3) * 60 - 60), static_cast<float>((b / 3) * 55 - 55)};
            rt->sizeDelta = {55, 50};
            // Even b only, so five of the nine buttons take raycasts.
            button->AddComponent<Image>()->raycastTarget = (b % 2 == 0);
            button->AddComponent<Button>();
            ++widgets;
        }
    }
}

void BM_UiHitTest500Widgets(benchmark::State& state) {
    engine::WorldConfig config;
    config.captureLog = true;
    engine::World world(config);
    // Built after the world, since the objects are created without naming one.
    BuildCanvas();
    // One frame runs before the timed loop, so its cost stays out of the result.
    world.Step();
    int i = 0;
    for (auto _ : state) {
        // The strides scatter successive points yet repeat identically in every run: i = 30 gives
        // (30, 810).
        const engine::Vector2 point{static_cast<float>((i * 37) % 1080), static_cast<float>((i * 91) % 1920)};
        benchmark::DoNotOptimize(engine::EventSystem::Raycast(point));
        ++i;
    }
}
BENCHMARK(BM_UiHitTest500Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
