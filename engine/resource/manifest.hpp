#pragma once
// The content manifest: every resource path with its kind, its file and its
// metadata. See content/README.md for the format.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"

namespace engine {

enum class ResourceKind { Text, Sprite, Clip, Model };

// Stand-in shapes for models until there is art.
enum class ModelShape { Box, Sphere, Capsule, Cylinder, Quad };

const char* ResourceKindName(ResourceKind kind);
const char* ModelShapeName(ModelShape shape);

struct ManifestEntry {
    ResourceKind kind = ResourceKind::Text;
    std::string file;  // text: relative to the content root
    // sprite
    int width = 0;
    int height = 0;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    // clip
    float length = 0.0f;
    bool loop = false;
    // model
    ModelShape shape = ModelShape::Box;
    Vector3 size = Vector3::One();
    Color color = Color::White();
};

using Manifest = std::map<std::string, ManifestEntry, std::less<>>;

// Reads manifest text. A document that is not a manifest logs an error and
// gives an empty manifest; a bad entry logs a warning and is left out.
// `origin` names the source in log lines.
Manifest ParseManifest(std::string_view text, std::string_view origin);

// The same read with the lines it would log kept in order instead, for a
// caller that keeps the result and writes them again when it hands it out.
struct ManifestRead {
    Manifest manifest;
    std::vector<LogLine> lines;
};
ManifestRead ReadManifest(std::string_view text, std::string_view origin);

}  // namespace engine
