#include "engine/backend/sdl/scene_geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/matrix.hpp"

namespace engine::sdl {
namespace {

constexpr int kRoundSegments = 20;
constexpr float kTwoPi = 6.28318530718f;
// Points are clipped to this many times the view's half size, so a polygon
// reaching far past the edges keeps coordinates the rasteriser can take.
constexpr float kGuardBand = 4.0f;

struct Clip {
    float x, y, z, w;
};

// A polygon on its way through the camera: view-space points (for depth)
// and their clip-space ones.
struct Face {
    std::vector<Vector3> view;
    Color color;
};

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Normalized(Vector3 v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 1e-12f ? Vector3(v.x / length, v.y / length, v.z / length) : Vector3(0, 0, 0);
}
float ColumnLength(const Matrix4x4& m, int col) {
    return std::sqrt(m(0, col) * m(0, col) + m(1, col) * m(1, col) + m(2, col) * m(2, col));
}

Color Shaded(Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

// Light from above, a little from the left and the front: every face of a box
// reads apart from its neighbours.
float LightFactor(Vector3 worldNormal) {
    const Vector3 light = Normalized({-0.35f, 0.85f, -0.4f});
    return 0.55f + 0.45f * std::max(0.0f, Dot(Normalized(worldNormal), light));
}

class CameraProjector {
public:
    CameraProjector(const CameraView& camera, float screenWidth, float screenHeight)
        : m_projection(camera.projection), m_camera(camera) {
        m_left = camera.viewport.x * screenWidth;
        m_bottom = camera.viewport.y * screenHeight;
        m_width = camera.viewport.width * screenWidth;
        m_height = camera.viewport.height * screenHeight;
        m_orthographic = camera.projection(3, 2) == 0.0f;
    }

    bool Orthographic() const { return m_orthographic; }
    const Matrix4x4& View() const { return m_camera.view; }

    // A face seen from its front: its outward normal (view space) points
    // back toward the camera.
    bool FacesCamera(Vector3 viewCentre, Vector3 viewNormal) const {
        const Vector3 toCamera =
            m_orthographic ? Vector3(0, 0, -1) : Vector3(-viewCentre.x, -viewCentre.y, -viewCentre.z);
        return Dot(viewNormal, toCamera) > 0.0f;
    }

    void Emit(const Face& face, std::vector<ScreenPolygon>& out) const {
        if (face.view.size() < 3) return;
        std::vector<Clip> poly;
        poly.reserve(face.view.size());
        // Sorted by its farthest corner: a long floor under the camera has its
        // centre nearer than whoever stands on it, yet must be drawn first.
        float depth = face.view.front().z;
        for (const Vector3& p : face.view) {
            const Vector4 c = m_projection * Vector4(p.x, p.y, p.z, 1.0f);
            poly.push_back({c.x, c.y, c.z, c.w});
            depth = std::max(depth, p.z);
        }
        // The near plane (z >= -w) first: nothing behind the camera survives it.
        ClipAgainst(poly, [](const Clip& c) { return c.z + c.w; });
        ClipAgainst(poly, [](const Clip& c) { return kGuardBand * c.w - c.x; });
        ClipAgainst(poly, [](const Clip& c) { return kGuardBand * c.w + c.x; });
        ClipAgainst(poly, [](const Clip& c) { return kGuardBand * c.w - c.y; });
        ClipAgainst(poly, [](const Clip& c) { return kGuardBand * c.w + c.y; });
        if (poly.size() < 3) return;
        ScreenPolygon screen;
        screen.color = face.color;
        screen.depth = depth;
        screen.points.reserve(poly.size());
        for (const Clip& c : poly) {
            if (c.w <= 0.0f) return;
            const float nx = c.x / c.w;
            const float ny = c.y / c.w;
            screen.points.push_back({m_left + (nx * 0.5f + 0.5f) * m_width, m_bottom + (ny * 0.5f + 0.5f) * m_height});
        }
        out.push_back(std::move(screen));
    }

private:
    // Sutherland-Hodgman against one plane: keeps the side where `distance` >= 0.
    template <class Distance>
    static void ClipAgainst(std::vector<Clip>& poly, Distance distance) {
        if (poly.empty()) return;
        std::vector<Clip> kept;
        kept.reserve(poly.size() + 2);
        for (size_t i = 0; i < poly.size(); ++i) {
            const Clip& a = poly[i];
            const Clip& b = poly[(i + 1) % poly.size()];
            const float da = distance(a);
            const float db = distance(b);
            if (da >= 0.0f) kept.push_back(a);
            if ((da >= 0.0f) != (db >= 0.0f)) {
                const float t = da / (da - db);
                kept.push_back(
                    {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
            }
        }
        poly = std::move(kept);
    }

    Matrix4x4 m_projection;
    const CameraView& m_camera;
    float m_left = 0, m_bottom = 0, m_width = 0, m_height = 0;
    bool m_orthographic = false;
};

// A closed solid made of faces in object space, each with its outward normal.
struct SolidFace {
    std::vector<Vector3> points;
    Vector3 normal;
};

void EmitSolid(const CameraProjector& projector, const RenderItem& item, const std::vector<SolidFace>& faces, bool cull,
               std::vector<ScreenPolygon>& out) {
    const Matrix4x4 toView = projector.View() * item.world;
    for (const SolidFace& f : faces) {
        Face face;
        face.view.reserve(f.points.size());
        Vector3 centre(0, 0, 0);
        for (const Vector3& p : f.points) {
            const Vector3 v = toView.MultiplyPoint3x4(p);
            face.view.push_back(v);
            centre = centre + v;
        }
        centre = centre * (1.0f / static_cast<float>(f.points.size()));
        // Under a scale along the axes a face's normal keeps its direction.
        const Vector3 viewNormal = toView.MultiplyVector(f.normal);
        if (cull && !projector.FacesCamera(centre, viewNormal)) continue;
        face.color = cull ? Shaded(item.color, LightFactor(item.world.MultiplyVector(f.normal))) : item.color;
        projector.Emit(face, out);
    }
}

std::vector<SolidFace> BoxFaces(Vector3 size) {
    const float x = size.x * 0.5f, y = size.y * 0.5f, z = size.z * 0.5f;
    const std::array<Vector3, 8> c = {Vector3(-x, -y, -z), Vector3(x, -y, -z), Vector3(x, y, -z), Vector3(-x, y, -z),
                                      Vector3(-x, -y, z),  Vector3(x, -y, z),  Vector3(x, y, z),  Vector3(-x, y, z)};
    return {{{c[0], c[1], c[2], c[3]}, {0, 0, -1}}, {{c[5], c[4], c[7], c[6]}, {0, 0, 1}},
            {{c[4], c[0], c[3], c[7]}, {-1, 0, 0}}, {{c[1], c[5], c[6], c[2]}, {1, 0, 0}},
            {{c[3], c[2], c[6], c[7]}, {0, 1, 0}},  {{c[4], c[5], c[1], c[0]}, {0, -1, 0}}};
}

std::vector<SolidFace> CylinderFaces(Vector3 size) {
    const float rx = size.x * 0.5f, rz = size.z * 0.5f, y = size.y * 0.5f;
    std::vector<SolidFace> faces;
    SolidFace top{{}, {0, 1, 0}};
    SolidFace bottom{{}, {0, -1, 0}};
    for (int i = 0; i < kRoundSegments; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / kRoundSegments;
        const float a1 = kTwoPi * static_cast<float>(i + 1) / kRoundSegments;
        const Vector3 p0(std::cos(a0) * rx, 0, std::sin(a0) * rz);
        const Vector3 p1(std::cos(a1) * rx, 0, std::sin(a1) * rz);
        const float mid = (a0 + a1) * 0.5f;
        faces.push_back(
            {{Vector3(p0.x, -y, p0.z), Vector3(p1.x, -y, p1.z), Vector3(p1.x, y, p1.z), Vector3(p0.x, y, p0.z)},
             {std::cos(mid), 0, std::sin(mid)}});
        top.points.push_back({p0.x, y, p0.z});
        bottom.points.insert(bottom.points.begin(), Vector3(p0.x, -y, p0.z));
    }
    faces.push_back(std::move(top));
    faces.push_back(std::move(bottom));
    return faces;
}

// A disc facing the camera, or a stadium (two half discs joined) for a
// capsule, laid out in view space.
void EmitRound(const CameraProjector& projector, const RenderItem& item, Vector3 viewBottom, Vector3 viewTop,
               float radius, std::vector<ScreenPolygon>& out) {
    Face face;
    face.color = item.color;
    const float ax = viewTop.x - viewBottom.x;
    const float ay = viewTop.y - viewBottom.y;
    const float length = std::sqrt(ax * ax + ay * ay);
    const float start = length > 1e-6f ? std::atan2(ay, ax) : 0.0f;
    // The top half turns from one side of the axis over the top to the other,
    // the bottom half on round.
    for (int half = 0; half < 2; ++half) {
        const Vector3& c = half == 0 ? viewTop : viewBottom;
        for (int i = 0; i <= kRoundSegments / 2; ++i) {
            const float a = start - kTwoPi * 0.25f +
                            kTwoPi * 0.5f * static_cast<float>(i) / (static_cast<float>(kRoundSegments) * 0.5f) +
                            (half == 0 ? 0.0f : kTwoPi * 0.5f);
            face.view.push_back({c.x + std::cos(a) * radius, c.y + std::sin(a) * radius, c.z});
        }
    }
    // Counter-clockwise from the camera is the one winding the screen needs; any is fine for a fan.
    projector.Emit(face, out);
}

void EmitItem(const CameraProjector& projector, const RenderItem& item, std::vector<ScreenPolygon>& out) {
    const Vector3 s = item.size;
    switch (item.shape) {
        case builtin_shape::kBox: EmitSolid(projector, item, BoxFaces(s), true, out); return;
        case builtin_shape::kCylinder: EmitSolid(projector, item, CylinderFaces(s), true, out); return;
        case builtin_shape::kQuad: {
            const float x = s.x * 0.5f, y = s.y * 0.5f;
            EmitSolid(projector, item, {{{{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}}, {0, 0, -1}}}, false, out);
            return;
        }
        case builtin_shape::kSphere: {
            const Matrix4x4 toView = projector.View() * item.world;
            const Vector3 centre = toView.MultiplyPoint3x4({0, 0, 0});
            const float scale =
                std::max({ColumnLength(item.world, 0), ColumnLength(item.world, 1), ColumnLength(item.world, 2)});
            const float radius = 0.5f * std::max({s.x, s.y, s.z}) * scale;
            EmitRound(projector, item, centre, centre, radius, out);
            return;
        }
        case builtin_shape::kCapsule: {
            const Matrix4x4 toView = projector.View() * item.world;
            const float scale = std::max(ColumnLength(item.world, 0), ColumnLength(item.world, 2));
            const float radius = 0.5f * std::max(s.x, s.z) * scale;
            // The round ends sit inside the height; a capsule shorter than it is wide is a ball.
            const float yScale = ColumnLength(item.world, 1);
            const float half = yScale > 1e-6f ? std::max(0.0f, s.y * 0.5f - radius / yScale) : 0.0f;
            EmitRound(projector, item, toView.MultiplyPoint3x4({0, -half, 0}), toView.MultiplyPoint3x4({0, half, 0}),
                      radius, out);
            return;
        }
        default: return;
    }
}

}  // namespace

void BuildCameraPolygons(const CameraView& camera, float screenWidth, float screenHeight,
                         std::vector<ScreenPolygon>& out) {
    const CameraProjector projector(camera, screenWidth, screenHeight);
    const size_t first = out.size();
    for (const RenderItem& item : camera.items) EmitItem(projector, item, out);
    // Farthest first; equal depths keep the items' own order.
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [](const ScreenPolygon& a, const ScreenPolygon& b) { return a.depth > b.depth; });
}

}  // namespace engine::sdl
