#pragma once
// The render back end on SDL2's 2D renderer: each camera's items drawn from
// their stand-in shapes (back to front by depth, clipped at the near plane),
// then the canvases' draw lists in sort order (rects, images with their
// fill, texts through SDL2_ttf). The virtual screen keeps its aspect in the
// target, scaled to fit with black bars.
//
// Two targets: a window (its own accelerated renderer, or SDL's software
// one when there is none), or an offscreen surface drawn by SDL's software
// renderer, which needs no display and no SDL video driver (screenshots,
// tests, benchmarks).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/render_backend.hpp"
#include "engine/backend/sdl/sdl_context.hpp"

namespace engine::sdl {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct RenderSettings {
    // A font that covers Korean, Japanese and Chinese. A font that cannot be
    // opened logs one error and texts are left out.
    std::string fontPath = kDefaultFontPath;
    // Laid-out texts kept at most; past it the one drawn longest ago goes
    // (a counter or a scrolled list makes new texts every frame).
    size_t mostCachedTexts = 256;
};

// A drawn frame: rows of RGBA bytes, the top row first (as image files store them).
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class SdlRenderBackend final : public RenderBackend {
public:
    // An offscreen target of that size in pixels; null (with an error line)
    // when SDL cannot make it.
    static std::unique_ptr<SdlRenderBackend> Offscreen(int width, int height, RenderSettings settings = {});
    // Draws into the context's window; null (with an error line) without one.
    static std::unique_ptr<SdlRenderBackend> ForWindow(std::shared_ptr<SdlContext> context,
                                                       RenderSettings settings = {});
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    void BeginFrame() override {}
    // Draws the snapshot into the target at once.
    void Submit(const RenderSnapshot& snapshot) override;
    // Shows the frame in the window (nothing offscreen).
    void Present() override;
    // Cameras aimed at a render texture are not drawn: a declared texture
    // reads back blank, as with the null back end.
    bool ReadPixels(int renderTextureId, int& width, int& height, std::vector<uint8_t>& rgba) override;
    void DeclareRenderTexture(int id, int width, int height) override;

    // The target's pixels as last drawn (in a window: before Present).
    FrameImage ReadFrame();
    int Width() const;
    int Height() const;
    // False once the font failed to open (texts are then left out).
    bool HasFont() const;

    // Laid-out texts are kept as textures, keyed by what their look depends
    // on (letters, size, wrap width, rich text, colour), until not drawn for
    // a while or crowded out by newer ones.
    struct TextCacheStats {
        size_t kept = 0;      // texts held now
        int64_t laidOut = 0;  // texts laid out and rendered since the start
    };
    TextCacheStats TextCache() const;

    struct State;

private:
    explicit SdlRenderBackend(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace engine::sdl
