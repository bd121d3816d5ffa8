/*
 * Holds the data that drawing reads: material properties, the materials of each renderer, global
 * shader floats and render textures. Renderers enter the world's RenderSystem when they wake, and
 * the shader floats and the texture id counter live there too, so all of these belong to one
 * world. A renderer's material list is either shared or its own; m_own records which, and
 * Materials() moves it from the first state to the second.
 */
#include "engine/render/renderer.hpp"

#include <algorithm>

#include "engine/backend/backends.hpp"
#include "engine/core/log.hpp"
#include "engine/render/render_system.hpp"

namespace engine {
namespace {

// Returns a copy of the value, and a missing name gives the fallback without being inserted. The
// maps compare with std::less<>, so a string_view is looked up without building a std::string.
template <class Map, class T>
T Lookup(const Map& map, std::string_view name, T fallback) {
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}

}  // namespace

// ---- Material ---------------------------------------------------------------

std::shared_ptr<Material> Material::Clone() const {
    // The property maps are copied by value, so later changes to either material do not reach the
    // other. Cloning a clone adds the suffix again.
    auto copy = std::make_shared<Material>(*this);
    copy->m_name = m_name + " (Instance)";
    return copy;
}

float Material::GetFloat(std::string_view name) const { return Lookup(m_floats, name, 0.0f); }
Vector4 Material::GetVector(std::string_view name) const { return Lookup(m_vectors, name, Vector4::Zero()); }
Color Material::GetColor(std::string_view name) const { return Lookup(m_colors, name, Color()); }
Vector2 Material::GetTextureOffset(std::string_view name) const { return Lookup(m_offsets, name, Vector2::Zero()); }
int Material::GetTexture(std::string_view name) const { return Lookup(m_textures, name, -1); }

bool Material::HasProperty(std::string_view name) const {
    // Each kind has its own map, so true does not tell which getter will find the name.
    return m_floats.contains(name) || m_vectors.contains(name) || m_colors.contains(name) || m_offsets.contains(name) ||
           m_textures.contains(name);
}

// ---- Renderer ---------------------------------------------------------------

Renderer::Renderer(const Renderer& other)
    : Cloneable(other),
      m_materials(other.m_materials),
      m_own(false),
      m_shape(other.m_shape),
      m_placeholderColor(other.m_placeholderColor),
      m_visible(other.m_visible) {}

// A renderer that has not woken is in no snapshot; the order of waking is the order of its items
// in a view.
void Renderer::Awake() { RenderSystem::Get().renderers.emplace_back(this); }

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    m_materials = std::move(materials);
    m_own = false;
}

const std::vector<MaterialPtr>& Renderer::Materials() {
    if (!m_own) {
        for (MaterialPtr& m : m_materials) {
            // Empty slots stay empty, so indices keep their meaning. A material that fills two
            // slots becomes two separate copies.
            if (m) m = m->Clone();
        }
        m_own = true;
    }
    return m_materials;
}

void Renderer::SetMaterials(std::vector<MaterialPtr> materials) {
    m_materials = std::move(materials);
    // The flag stops Materials() from cloning, so the caller's own objects stay in use.
    m_own = true;
}

// ---- Shader globals ---------------------------------------------------------

void ShaderGlobals::SetFloat(std::string_view name, float value) {
    auto& floats = RenderSystem::Get().shaderFloats;
    auto it = floats.find(name);
    // Only a new name builds a std::string; setting a known one again, perhaps every frame, does
    // not.
    if (it == floats.end()) {
        floats.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

float ShaderGlobals::GetFloat(std::string_view name) { return Lookup(RenderSystem::Get().shaderFloats, name, 0.0f); }

bool ShaderGlobals::HasFloat(std::string_view name) { return RenderSystem::Get().shaderFloats.contains(name); }

// ---- Render textures --------------------------------------------------------

std::shared_ptr<RenderTexture> RenderTexture::Create(std::string name, int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("RenderTexture '" + name + "': size " + std::to_string(width) + "x" + std::to_string(height) +
                   " made at least 1x1");
        // Each side is raised by itself: 0x256 becomes 1x256.
        width = std::max(width, 1);
        height = std::max(height, 1);
    }
    const int id = RenderSystem::Get().nextTextureId++;
    // The back end learns of it, so that it can draw into it and read it back.
    Backends::Render().DeclareRenderTexture(id, width, height);
    return std::make_shared<RenderTexture>(std::move(name), width, height, id);
}

PixelImage RenderTexture::ReadPixels() const {
    PixelImage image;
    // A new image is returned on failure, so nothing the back end may have written into the first
    // one gets out.
    if (!Backends::Render().ReadPixels(m_id, image.width, image.height, image.rgba)) return PixelImage{};
    return image;
}

}  // namespace engine
