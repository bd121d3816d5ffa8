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
#include "engine/math/vector.hpp"

namespace engine {

// The built-in stand-in shapes, centred on the object's origin and spanning
// the item's size in object space: a box; a sphere (drawn as a disc facing
// the camera); a capsule standing along y; a cylinder standing along y; a
// flat quad in the object's xy plane. Other ids are meshes a back end may
// not know, which it skips.
namespace builtin_shape {
inline constexpr int kBox = 0;
inline constexpr int kSphere = 1;
inline constexpr int kCapsule = 2;
inline constexpr int kCylinder = 3;
inline constexpr int kQuad = 4;
}  // namespace builtin_shape

struct RenderItem {
    int shape = -1;                 // built-in shape or mesh id
    Matrix4x4 world;                // object to world
    Vector3 size = Vector3::One();  // the shape's extent in object space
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

// How an image's fill fraction is cut. Horizontal: origin 0 fills from the
// left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
// Radial90 turns about a corner (0 bottom left, 1 top left, 2 top right,
// 3 bottom right), Radial180 about an edge's middle (0 bottom, 1 left, 2 top,
// 3 right), Radial360 about the centre starting at an edge (0 bottom, 1
// right, 2 top, 3 left).
enum class UiFillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Rect;
    Rect rect;  // screen pixels
    int sprite = -1;
    float fill = 1.0f;  // filled fraction of an image, 0..1
    UiFillMethod fillMethod = UiFillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    Color color = Color::White();
    std::string text;      // UTF-8
    int fontSize = 0;      // screen pixels
    int alignment = 0;     // 0..8: upper, middle, lower rows of left, centre, right
    bool wrap = true;      // text: break lines at the rect's width
    bool richText = true;  // text: <color>, <b>, <i>, <size> tags are markup, not letters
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
