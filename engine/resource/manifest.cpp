/*
 * Turns the JSON text of a resource manifest into a table from resource path to entry, and gives
 * the text names of kinds and shapes. ReadManifest() parses the text, checks each path under
 * "resources" and has ReadEntry() fill the entry, using small readers that return nullopt for an
 * unfit value. A bad row costs only that row and leaves a warning; a document that cannot be read
 * gives an empty table and an error. Messages are collected beside the table, and ParseManifest()
 * is the variant that writes them to the log.
 */
#include "engine/resource/manifest.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/json/json.hpp"
#include "engine/resource/resource_path.hpp"

namespace engine {
namespace {

using Json = JsonValue;

// The sprite message in ReadEntry() spells this limit out as 65536, so the two must change
// together.
constexpr int kMaxPixels = 1 << 16;

// One table serves both directions: ReadEntry() goes from name to shape, ModelShapeName() from
// shape to name. A new shape needs a row here and a place in the message that lists the shapes.
struct Shape {
    const char* name;
    ModelShape shape;
};
constexpr Shape kShapes[] = {
    {"box", ModelShape::Box},           {"sphere", ModelShape::Sphere}, {"capsule", ModelShape::Capsule},
    {"cylinder", ModelShape::Cylinder}, {"quad", ModelShape::Quad},
};

std::optional<float> FiniteNumber(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // The range is checked before the cast, because converting a double too large for a float is
    // undefined: 1e39 is refused, as a float ends near 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

// A whole number of pixels, 1 .. 65536.
std::optional<int> Pixels(const Json& v) {
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<int64_t>();
    // Compared at 64 bits, before narrowing: 4294967297 is refused here, where a cast to int first
    // could have turned it into 1.
    if (n < 1 || n > kMaxPixels) return std::nullopt;
    return static_cast<int>(n);
}

// The array must have exactly N elements, and one unfit element refuses the whole of it.
template <size_t N>
std::optional<std::array<float, N>> Numbers(const Json& v) {
    if (!v.is_array() || v.size() != N) return std::nullopt;
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
        auto n = FiniteNumber(v[i]);
        if (!n) return std::nullopt;
        out[i] = *n;
    }
    return out;
}

// The value 0 to 15 of a digit in either case, or -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> HexColor(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    // Alpha starts at 255, so the short form without alpha is opaque.
    uint8_t bytes[4] = {0, 0, 0, 255};
    // Takes the digits in pairs after the '#': i = 0 reads characters 1 and 2 into bytes[0], and i
    // = 6, reached only by the long form, reads 7 and 8 into bytes[3]. "#FF8000" gives 255, 128, 0
    // and keeps alpha 255.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i + 1]);
        const int lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Color32(bytes[0], bytes[1], bytes[2], bytes[3]).ToColor();
}

// Fills `entry` from one manifest row; the reason it is unusable otherwise.
std::optional<std::string> ReadEntry(const Json& row, ManifestEntry& entry) {
    // An empty result means success here, the reverse of the readers above. After a failure
    // `entry` may be half filled, so the caller must drop it.
    if (!row.is_object()) return "not an object";
    // Null for an absent key. This lets optional fields keep the defaults of ManifestEntry when
    // left out, while one that is present but malformed refuses the row.
    auto field = [&row](const char* key) -> const Json* {
        auto it = row.find(key);
        return it == row.end() ? nullptr : &*it;
    };
    const Json* kind = field("kind");
    if (!kind || !kind->is_string()) return "no \"kind\"";
    const std::string& k = kind->get_ref<const std::string&>();

    if (k == "text") {
        entry.kind = ResourceKind::Text;
        const Json* file = field("file");
        if (!file || !file->is_string()) return "a text needs a \"file\"";
        entry.file = file->get<std::string>();
        // The file path has to pass the same check as the resource paths that ReadManifest() uses
        // as keys.
        if (const char* problem = ResourcePathProblem(entry.file)) {
            return std::string("its file path is refused (") + problem + "): \"" + EscapeForLog(entry.file) + "\"";
        }
    } else if (k == "sprite") {
        entry.kind = ResourceKind::Sprite;
        const Json* w = field("width");
        const Json* h = field("height");
        auto width = w ? Pixels(*w) : std::nullopt;
        auto height = h ? Pixels(*h) : std::nullopt;
        if (!width || !height) return "a sprite needs a whole \"width\" and \"height\" from 1 to 65536";
        entry.width = *width;
        entry.height = *height;
        if (const Json* p = field("pivot")) {
            auto pivot = Numbers<2>(*p);
            if (!pivot) return "\"pivot\" must be two numbers";
            entry.pivot = Vector2((*pivot)[0], (*pivot)[1]);
        }
        if (const Json* ppu = field("pixelsPerUnit")) {
            auto n = FiniteNumber(*ppu);
            // The test sees the value after narrowing, so a tiny 1e-60, which becomes 0 as a
            // float, is refused too.
            if (!n || *n <= 0.0f) return "\"pixelsPerUnit\" must be a positive number";
            entry.pixelsPerUnit = *n;
        }
    } else if (k == "clip") {
        entry.kind = ResourceKind::Clip;
        const Json* len = field("length");
        auto length = len ? FiniteNumber(*len) : std::nullopt;
        // A missing length and a malformed one end up here alike; zero is accepted.
        if (!length || *length < 0.0f) return "a clip needs a \"length\" in seconds, not negative";
        entry.length = *length;
        if (const Json* loop = field("loop")) {
            if (!loop->is_boolean()) return "\"loop\" must be true or false";
            entry.loop = loop->get<bool>();
        }
    } else if (k == "model") {
        entry.kind = ResourceKind::Model;
        if (const Json* shape = field("shape")) {
            bool known = false;
            if (shape->is_string()) {
                for (const Shape& s : kShapes) {
                    // The comparison is case-sensitive: "box" is known, "Box" is not. A shape that
                    // is not a string never gets here and is refused below.
                    if (shape->get_ref<const std::string&>() == s.name) {
                        entry.shape = s.shape;
                        known = true;
                    }
                }
            }
            if (!known) return "\"shape\" must be box, sphere, capsule, cylinder or quad";
        }
        if (const Json* size = field("size")) {
            auto v = Numbers<3>(*size);
            if (!v) return "\"size\" must be three numbers";
            entry.size = Vector3((*v)[0], (*v)[1], (*v)[2]);
        }
        if (const Json* color = field("color")) {
            auto c = HexColor(*color);
            if (!c) return "\"color\" must be \"#RRGGBB\" or \"#RRGGBBAA\"";
            entry.color = *c;
        }
    } else {
        return "unknown kind \"" + EscapeForLog(k) + "\"";
    }
    return std::nullopt;
}

}  // namespace

const char* ResourceKindName(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Text: return "text";
        case ResourceKind::Sprite: return "sprite";
        case ResourceKind::Clip: return "clip";
        case ResourceKind::Model: return "model";
    }
    // Reached only by a value outside the enum.
    return "?";
}

const char* ModelShapeName(ModelShape shape) {
    for (const Shape& s : kShapes) {
        if (s.shape == shape) return s.name;
    }
    return "?";
}

ManifestRead ReadManifest(std::string_view text, std::string_view origin) {
    const std::string where(origin);
    ManifestRead read;
    Manifest& out = read.manifest;
    auto note = [&read](LogLevel level, std::string line) { read.lines.push_back({level, std::move(line)}); };
    Json doc;
    JsonLimits limits;
    // A parse failure goes into read.lines instead, so that the caller decides whether it is
    // logged.
    limits.logErrors = false;
    // Its own line names the fault; the catalogue simply stays empty.
    const std::string what = "resource manifest " + where;
    if (JsonStatus parsed = ParseJson(text, doc, what, limits); !parsed) {
        note(LogLevel::Error, what + ": " + parsed.error);
        return read;
    }
    try {
        if (!doc.is_object()) {
            note(LogLevel::Error, "resource manifest " + where + " is not a JSON object; no resources available");
            return read;
        }
        auto resources = doc.find("resources");
        if (resources == doc.end() || !resources->is_object()) {
            note(LogLevel::Error,
                 "resource manifest " + where + " has no \"resources\" object; no resources available");
            return read;
        }
        for (auto it = resources->begin(); it != resources->end(); ++it) {
            const std::string& path = it.key();
            if (const char* problem = ResourcePathProblem(path)) {
                note(LogLevel::Warning, "resource manifest " + where + ": entry \"" + EscapeForLog(path) +
                                            "\" skipped: path refused (" + problem + ")");
                continue;
            }
            // A new entry for each row, so nothing from a refused row carries over into the next.
            ManifestEntry entry;
            if (auto why = ReadEntry(it.value(), entry)) {
                std::string line = "resource manifest " + where + ": entry \"";
                line += path;
                line += "\" skipped: ";
                line += *why;
                note(LogLevel::Warning, std::move(line));
                continue;
            }
            out.emplace(path, std::move(entry));
        }
    } catch (const std::exception& e) {
        note(LogLevel::Error,
             "resource manifest " + where + " cannot be read: " + EscapeForLog(e.what()) + "; no resources available");
        // Rows read before the exception are dropped as well, so the table never holds just the
        // first part of a manifest that failed midway.
        out.clear();
    }
    return read;
}

Manifest ParseManifest(std::string_view text, std::string_view origin) {
    ManifestRead read = ReadManifest(text, origin);
    for (const LogLine& line : read.lines) Log::Write(line.level, line.text);
    // A member of a local is not moved by a plain return; without std::move the whole table would
    // be copied.
    return std::move(read.manifest);
}

}  // namespace engine
