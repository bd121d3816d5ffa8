#pragma once
// Render-only stand-ins: materials with named properties, renderers that
// hold them, global shader values, render textures, and the outline
// highlight. Nothing is drawn here; the render submission turns renderers
// into the frame snapshot for the back end.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"
#include "engine/scene/cloneable.hpp"

namespace engine {

// Properties by name. A property never set reads as zero (a transparent
// black colour, texture -1); materials have no shader that would know
// defaults.
class Material {
public:
    explicit Material(std::string name = "") : m_name(std::move(name)) {}
    static std::shared_ptr<Material> Create(std::string name = "") {
        return std::make_shared<Material>(std::move(name));
    }

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // A separate copy with the same properties, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    void SetFloat(std::string_view name, float value) { m_floats[std::string(name)] = value; }
    float GetFloat(std::string_view name) const;
    void SetVector(std::string_view name, Vector4 value) { m_vectors[std::string(name)] = value; }
    Vector4 GetVector(std::string_view name) const;
    void SetColor(std::string_view name, Color value) { m_colors[std::string(name)] = value; }
    Color GetColor(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset) { m_offsets[std::string(name)] = offset; }
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTexture(std::string_view name, int textureId) { m_textures[std::string(name)] = textureId; }
    int GetTexture(std::string_view name) const;
    // Whether any kind of property of that name was set.
    bool HasProperty(std::string_view name) const;

    // The main colour ("_Color") and texture ("_MainTex") the snapshot draws with.
    static constexpr std::string_view kMainColor = "_Color";
    static constexpr std::string_view kMainTexture = "_MainTex";

private:
    template <class T>
    using Table = std::map<std::string, T, std::less<>>;
    std::string m_name;
    Table<float> m_floats;
    Table<Vector4> m_vectors;
    Table<Color> m_colors;
    Table<Vector2> m_offsets;
    Table<int> m_textures;
};

using MaterialPtr = std::shared_ptr<Material>;

// Draws its object's placeholder shape with its materials.
//
// Shared materials are the ones it was given, possibly used by other
// renderers too: a property set on one changes every renderer using it.
// Materials() makes this renderer's own copies the first time it is called
// (from then on the shared list is those copies too), so a property set on
// them changes this renderer only. SetMaterials() hands over materials to
// use as its own, as they are; SetSharedMaterials() goes back to shared
// ones (the next Materials() copies again). A copy of the object shares the
// materials its original is using until it asks for its own.
class Renderer : public Cloneable<Renderer, Component> {
public:
    Renderer() = default;
    Renderer(const Renderer& other);

    const std::vector<MaterialPtr>& SharedMaterials() const { return m_materials; }
    MaterialPtr GetSharedMaterial() const { return m_materials.empty() ? nullptr : m_materials.front(); }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    void SetSharedMaterial(MaterialPtr material) { SetSharedMaterials({std::move(material)}); }

    const std::vector<MaterialPtr>& Materials();
    MaterialPtr GetMaterial() { return Materials().empty() ? nullptr : Materials().front(); }
    void SetMaterials(std::vector<MaterialPtr> materials);
    void SetMaterial(MaterialPtr material) { SetMaterials({std::move(material)}); }
    // True once this renderer uses materials of its own.
    bool HasOwnMaterials() const { return m_own; }

    // What a front end draws while there is no art: a built-in shape or
    // mesh id (-1: nothing) and a colour used when the first material has
    // no main colour.
    int Shape() const { return m_shape; }
    void SetShape(int shape) { m_shape = shape; }
    Color PlaceholderColor() const { return m_placeholderColor; }
    void SetPlaceholderColor(Color color) { m_placeholderColor = color; }

    // A hidden renderer is left out of drawing; its object stays active.
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    void VisitReferences(ReferenceVisitor&) override {}

private:
    void Awake() override;

    std::vector<MaterialPtr> m_materials;
    bool m_own = false;
    int m_shape = -1;
    Color m_placeholderColor = Color::White();
    bool m_visible = true;
};

class MeshRenderer final : public Cloneable<MeshRenderer, Renderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;
    void VisitReferences(ReferenceVisitor& v) override { Renderer::VisitReferences(v); }
};

class SkinnedMeshRenderer final : public Cloneable<SkinnedMeshRenderer, Renderer> {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer&) = default;
    // No mesh is baked: the placeholder shape id stands in for the result.
    int BakeMesh() const { return Shape(); }
    void VisitReferences(ReferenceVisitor& v) override { Renderer::VisitReferences(v); }
};

// Global shader values by name, world state (a new world starts empty).
class ShaderGlobals {
public:
    static void SetFloat(std::string_view name, float value);
    // 0 for a name never set.
    static float GetFloat(std::string_view name);
    static bool HasFloat(std::string_view name);
};

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows of RGBA bytes, bottom row first
};

// An off-screen target a camera can draw into, known to the back end by id.
class RenderTexture {
public:
    // A size below 1 is logged and made 1.
    static std::shared_ptr<RenderTexture> Create(std::string name, int width, int height);

    const std::string& Name() const { return m_name; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Id() const { return m_id; }

    // The pixels through the back end (the null one gives a blank image of
    // the right size); empty when the back end does not know the texture.
    PixelImage ReadPixels() const;

    RenderTexture(std::string name, int width, int height, int id)
        : m_name(std::move(name)), m_width(width), m_height(height), m_id(id) {}

private:
    std::string m_name;
    int m_width;
    int m_height;
    int m_id;
};

// The highlight drawn around a mesh (its settings only; the component's
// enabled flag switches it).
class MeshOutline final : public Cloneable<MeshOutline, Component> {
public:
    MeshOutline() = default;
    MeshOutline(const MeshOutline&) = default;

    Color OutlineColor() const { return m_color; }
    void SetOutlineColor(Color color) { m_color = color; }
    float OutlineWidth() const { return m_width; }
    void SetOutlineWidth(float width) { m_width = width; }

    void VisitReferences(ReferenceVisitor&) override {}

private:
    Color m_color = Color::White();
    float m_width = 2.0f;
};

}  // namespace engine
