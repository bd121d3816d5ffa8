#pragma once
// Drawable UI pieces: images and texts (plain data for tests and the draw
// list), and the 3D text mesh.

#include <string>

#include "engine/math/color.hpp"
#include "engine/scene/cloneable.hpp"

namespace engine {

// What the pointer can hit: an enabled graphic with raycastTarget set.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    bool WantsFrameHooks() const override { return false; }
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image final : public Cloneable<Image, Graphic> {
public:
    std::string sprite;  // resource name; empty draws a plain rect
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;

    float FillAmount() const { return m_fillAmount; }
    // Kept within 0..1; NaN is refused with an error line.
    void SetFillAmount(float amount);

    void VisitReferences(ReferenceVisitor&) override {}

private:
    float m_fillAmount = 1.0f;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Whether a text longer than its rect's width breaks into lines (Wrap) or
// runs on past the rect (Overflow).
enum class HorizontalWrapMode { Wrap, Overflow };

// The text is kept raw: rich-text tags such as <color=#FFD800>..</color>
// stay in it; the front end interprets them.
class Text final : public Cloneable<Text, Graphic> {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

    void VisitReferences(ReferenceVisitor&) override {}
};

// Text placed in the world, drawn by the renderer (not part of a canvas).
class TextMesh final : public Cloneable<TextMesh> {
public:
    std::string text;
    Color color = Color::White();
    int fontSize = 0;
    float characterSize = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;

    void VisitReferences(ReferenceVisitor&) override {}

protected:
    bool WantsFrameHooks() const override { return false; }
};

}  // namespace engine
