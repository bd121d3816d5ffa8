#pragma once
// What a model template carries while there is no art: the stand-in shape,
// size and colour from the content manifest, for a front end to draw. Each
// one that has woken (a copy in a scene, not the template itself) is listed
// for the render submission.

#include <vector>

#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"
#include "engine/resource/manifest.hpp"
#include "engine/scene/cloneable.hpp"

namespace engine {

class ModelPlaceholder final : public Cloneable<ModelPlaceholder, Component> {
public:
    ModelPlaceholder(ModelShape shape, Vector3 size, Color color) : m_shape(shape), m_size(size), m_color(color) {}
    ModelPlaceholder(const ModelPlaceholder&) = default;

    ModelShape Shape() const { return m_shape; }
    Vector3 Size() const { return m_size; }
    Color ShapeColor() const { return m_color; }

    void VisitReferences(ReferenceVisitor&) override {}

    // The current world's placeholders that have woken and are not gone, in
    // the order they woke.
    static std::vector<ModelPlaceholder*> AllAwake();

private:
    void Awake() override;

    ModelShape m_shape;
    Vector3 m_size;
    Color m_color;
};

}  // namespace engine
