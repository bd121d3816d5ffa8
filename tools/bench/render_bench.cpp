// Drawing one frame offscreen with the SDL render back end (software
// renderer, 1080x1920): a lobby-like frame (the world map over the lobby:
// panels, buttons, a scrolled list and texts) and a run-like frame (a camera
// over the track, obstacles, coins and the hero, under the HUD), with as
// many items as the game's own frames hold, and a busy run frame with four
// times the things on the track. Goal: under 4 ms a frame.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/backend/sdl/sdl_render_backend.hpp"
#include "engine/core/world.hpp"
#include "engine/math/matrix.hpp"
#include "engine/math/quaternion.hpp"

namespace {

using engine::Color;
using engine::Rect;
using engine::RenderSnapshot;
using engine::UiDrawItem;
using engine::UiDrawKind;

UiDrawItem Panel(Rect rect, Color color, int sprite = -1) {
    UiDrawItem item;
    item.kind = sprite >= 0 ? UiDrawKind::Image : UiDrawKind::Rect;
    item.sprite = sprite;
    item.rect = rect;
    item.color = color;
    return item;
}

UiDrawItem Label(Rect rect, std::string text, int size) {
    UiDrawItem item;
    item.kind = UiDrawKind::Text;
    item.rect = rect;
    item.text = std::move(text);
    item.fontSize = size;
    item.alignment = 4;
    item.color = Color(1, 1, 1, 1);
    return item;
}

// As the world map over the lobby: 40 items, a third of them texts.
RenderSnapshot LobbyFrame() {
    RenderSnapshot s;
    engine::CanvasDraw canvas;
    const Color white(1, 1, 1, 1);
    canvas.items.push_back(Panel({0, 0, 1080, 1920}, Color(0.2f, 0.3f, 0.4f, 1)));
    canvas.items.push_back(Panel({20, 1600, 240, 120}, white));
    canvas.items.push_back(Panel({820, 1600, 240, 120}, white));
    canvas.items.push_back(Panel({850, 1620, 80, 80}, white, 1));
    canvas.items.push_back(Label({910, 1630, 160, 60}, "x5", 40));
    canvas.items.push_back(Panel({0, 0, 1080, 1920}, Color(0, 0, 0, 0.5f)));
    canvas.items.push_back(Panel({40, 440, 1000, 1200}, white));
    for (int i = 0; i < 5; ++i) {
        const float y = 450.0f + 300.0f * static_cast<float>(i);
        UiDrawItem card = Panel({60, y, 960, 280}, Color(0.9f, 0.8f, 0.6f, 1), 2);
        card.clip = Rect{40, 440, 1000, 1200};
        canvas.items.push_back(card);
        UiDrawItem level = Label({90, y + 190, 240, 80}, "Lv. " + std::to_string(i + 1), 40);
        level.clip = card.clip;
        canvas.items.push_back(level);
        UiDrawItem play = Panel({750, y + 30, 240, 100}, Color(0.3f, 0.8f, 0.3f, 1), 3);
        play.clip = card.clip;
        canvas.items.push_back(play);
        UiDrawItem label = Label({750, y + 30, 240, 100}, "Play", 44);
        label.clip = card.clip;
        canvas.items.push_back(label);
    }
    for (int i = 0; i < 4; ++i) {
        const float x = 30.0f + 260.0f * static_cast<float>(i);
        canvas.items.push_back(Panel({x, 210, 240, 100}, Color(0.5f, 0.5f, 0.5f, 1)));
        canvas.items.push_back(Label({x, 210, 240, 100}, i == 0 ? "Easy" : "Hard", 40));
    }
    canvas.items.push_back(Panel({340, 60, 400, 100}, white));
    canvas.items.push_back(Label({340, 60, 400, 100}, "\xec\x8b\x9c\xec\x9e\x91 Start \xe5\xa7\x8b\xe3\x82\x81", 48));
    canvas.items.push_back(Panel({900, 1760, 160, 120}, white, 4));
    s.canvases.push_back(std::move(canvas));
    return s;
}

engine::RenderItem Item(int shape, engine::Vector3 at, engine::Vector3 size, Color color,
                        engine::Quaternion rotation = engine::Quaternion::Identity()) {
    engine::RenderItem item;
    item.shape = shape;
    item.world = engine::Matrix4x4::TRS(at, rotation, engine::Vector3::One());
    item.size = size;
    item.color = color;
    return item;
}

// A camera behind and above the hero over the track, `things` obstacles and
// coins on it, the hero and its see-through shadow, under the HUD (13 items,
// 6 of them texts). A real run frame late in a run holds about 40 items.
RenderSnapshot RunFrame(int trackPieces, int things) {
    RenderSnapshot s;
    engine::CameraView camera;
    camera.projection = engine::Matrix4x4::Perspective(60.0f, 1080.0f / 1920.0f, 0.3f, 1000.0f);
    camera.view =
        engine::Matrix4x4::TRS({0, 4, -8}, engine::Quaternion::Euler(15, 0, 0), engine::Vector3::One()).Inverse();
    camera.clear = Color(0.5f, 0.7f, 0.9f, 1);
    const float pieceLength = 300.0f / static_cast<float>(trackPieces);
    for (int i = 0; i < trackPieces; ++i) {
        camera.items.push_back(Item(engine::builtin_shape::kQuad, {0, 0, pieceLength * static_cast<float>(i)},
                                    {10, pieceLength, 0}, Color(0.6f, 0.55f, 0.5f, 1),
                                    engine::Quaternion::Euler(90, 0, 0)));
    }
    const float spacing = 300.0f / static_cast<float>(things);
    for (int i = 0; i < things; ++i) {
        const float lane = static_cast<float>(i % 5 - 2) * 2.0f;
        const float z = 5.0f + spacing * static_cast<float>(i);
        const int kind = i % 4;
        const int shapes[] = {engine::builtin_shape::kBox, engine::builtin_shape::kCylinder,
                              engine::builtin_shape::kSphere, engine::builtin_shape::kCapsule};
        camera.items.push_back(Item(shapes[kind], {lane, 0.5f, z}, {1, 1, 1}, Color(0.8f, 0.3f, 0.2f, 1)));
    }
    camera.items.push_back(
        Item(engine::builtin_shape::kCapsule, {0, 0.9f, 0}, {0.6f, 1.8f, 0.6f}, Color(1, 0.6f, 0.2f, 1)));
    camera.items.push_back(Item(engine::builtin_shape::kQuad, {0, 0.01f, 0}, {1.2f, 1.2f, 0}, Color(0, 0, 0, 0.4f),
                                engine::Quaternion::Euler(90, 0, 0)));
    s.cameras.push_back(std::move(camera));
    engine::CanvasDraw hud;
    hud.sortOrder = 10;
    hud.items.push_back(Panel({40, 1760, 120, 120}, Color(1, 1, 1, 1), 1));
    hud.items.push_back(Label({340, 1860, 400, 60}, "154", 48));
    hud.items.push_back(Label({340, 1780, 400, 80}, "12345", 60));
    hud.items.push_back(Panel({720, 1780, 80, 80}, Color(1, 0.8f, 0, 1), 2));
    for (int i = 0; i < 3; ++i) {
        hud.items.push_back(Label({40.0f + 300.0f * static_cast<float>(i), 1700, 400, 80}, std::to_string(i * 7), 44));
    }
    hud.items.push_back(Panel({910, 1750, 140, 140}, Color(1, 1, 1, 1), 3));
    hud.items.push_back(Panel({250, 1470, 100, 100}, Color(1, 1, 1, 1), 5));
    hud.items.push_back(Label({350, 1470, 60, 40}, "50", 30));
    UiDrawItem bonus = Panel({380, 1505, 400, 30}, Color(1, 1, 1, 1), 6);
    bonus.fill = 0.2f;
    hud.items.push_back(bonus);
    UiDrawItem gauge = Panel({430, 1408, 220, 24}, Color(0.2f, 0.9f, 0.2f, 1), 4);
    gauge.fill = 0.6f;
    hud.items.push_back(gauge);
    hud.items.push_back(Panel({0, 0, 1080, 200}, Color(0, 0, 0, 0.3f)));
    s.canvases.push_back(std::move(hud));
    return s;
}

void DrawFrames(benchmark::State& state, const RenderSnapshot& snapshot) {
    engine::WorldConfig config;
    config.captureLog = true;
    engine::World world(config);
    auto backend = engine::sdl::SdlRenderBackend::Offscreen(1080, 1920);
    if (!backend) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    backend->Submit(snapshot);  // the texts are laid out once, then reused
    for (auto _ : state) {
        backend->BeginFrame();
        backend->Submit(snapshot);
        backend->Present();
    }
}

void BM_DrawLobbyFrame(benchmark::State& state) { DrawFrames(state, LobbyFrame()); }
BENCHMARK(BM_DrawLobbyFrame)->Unit(benchmark::kMillisecond);

void BM_DrawRunFrame(benchmark::State& state) { DrawFrames(state, RunFrame(8, 36)); }
BENCHMARK(BM_DrawRunFrame)->Unit(benchmark::kMillisecond);

void BM_DrawBusyRunFrame(benchmark::State& state) { DrawFrames(state, RunFrame(30, 150)); }
BENCHMARK(BM_DrawBusyRunFrame)->Unit(benchmark::kMillisecond);

}  // namespace
