#pragma once
// What a front end's renderer receives each frame: a plain-data snapshot of
// the cameras and canvases, filled by the render and UI modules. The back end
// draws it however it likes; nothing here knows a graphics API.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/color.hpp"
#include "engine/math/matrix.hpp"
#include "engine/math/rect.hpp"

namespace engine {

struct RenderItem {
    int shape = -1;   // built-in shape or mesh id
    Matrix4x4 world;  // object to world
    Color color = Color::White();
    int texture = -1;  // -1: untextured
};

struct CameraView {
    Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};  // normalised to the target
    int targetTexture = -1;                 // -1: the screen
    Matrix4x4 view;
    Matrix4x4 projection;
    Color clear = Color::Black();
    std::vector<RenderItem> items;  // in draw order
};

enum class UiDrawKind { Rect, Image, Text };

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Rect;
    Rect rect;  // screen pixels
    int sprite = -1;
    float fill = 1.0f;  // filled fraction of an image, 0..1
    Color color = Color::White();
    std::string text;  // UTF-8
    int fontSize = 0;
    int alignment = 0;
};

struct CanvasDraw {
    int sortOrder = 0;
    std::vector<UiDrawItem> items;  // back to front
};

struct RenderSnapshot {
    std::vector<CameraView> cameras;   // in render order
    std::vector<CanvasDraw> canvases;  // drawn over the cameras
    int64_t frame = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void BeginFrame() = 0;
    virtual void Submit(const RenderSnapshot& snapshot) = 0;
    virtual void Present() = 0;
    // Copies a render texture out as rows of RGBA bytes; false when the id is
    // unknown (the outputs are then empty).
    virtual bool ReadPixels(int renderTextureId, int& width, int& height, std::vector<uint8_t>& rgba) = 0;
    // A render texture the game made; later snapshots may draw into it.
    virtual void DeclareRenderTexture(int id, int width, int height) = 0;
};

}  // namespace engine
