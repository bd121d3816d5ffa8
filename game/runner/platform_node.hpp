#pragma once
// Track segments. A segment is a piece of scenery whose centre line runs
// from controls[0] to controls[1] (local space), with an up direction at
// each end; segments are linked end to end so that their distance
// intervals (bounds) chain without gaps from 0. A point in track space
// (lane, height, distance) maps to the world through the segment whose
// bounds hold its distance (TrackSpace::Convert).
//
// Both kinds interpolate along the chord; an arc's bend comes only from
// SetStartDirection having turned its end point about the arc's centre.

#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "game/core/thema_type.hpp"
#include "game/runner/jux_in_game_object.hpp"

namespace game {

class PlatformNode : public JuxInGameObject {
public:
    // A distance interval of track space; only the z of points counts.
    struct Bounds {
        float min = 0.0f;
        float max = 0.0f;

        Bounds() = default;
        Bounds(float center, float size) : min(center - size / 2.0f), max(center + size / 2.0f) {}

        float size() const { return max - min; }
        float center() const { return (min + max) / 2.0f; }
        void SetMinMax(engine::Vector3 m, engine::Vector3 m2) {
            min = m.z;
            max = m2.z;
        }
        void Encapsulate(const Bounds& node);
        // Touching counts as intersecting.
        bool Intersects(const Bounds& node) const { return !(min > node.max || max < node.min); }
        bool Contains(const Bounds& b) const { return b.min >= min && b.max <= max; }
        bool Contains(engine::Vector3 p) const { return min <= p.z && p.z <= max; }
    };

    // The most deform bones a segment takes (Bone001 .. Bone064).
    static constexpr int MAX_BONES = 64;

    PlatformNode() = default;
    PlatformNode(const PlatformNode&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override;

    virtual float GetLength() const = 0;
    virtual void SetStartDirection(engine::Vector3 worldForward, engine::Vector3 worldUp) = 0;
    // Local space, t the fraction 0..1 along the segment (clamped where it matters).
    virtual engine::Vector3 CalculatePosition(float t) const = 0;
    virtual engine::Vector3 CalculateDirection(float t) const = 0;
    virtual engine::Vector3 CalculateNormal(float t) const = 0;
    virtual void Link(PlatformNode* prevNode);
    // The fraction along the segment of p's distance; not clamped.
    virtual float GetScaledValue(engine::Vector3 p) const;

    // Position, direction and up at t; direction and up ortho-normalised.
    void GetPositionAndDirection(float t, engine::Vector3& pos, engine::Vector3& direction, engine::Vector3& up) const;
    void GetPositionAndDirection(engine::Vector3 trackPos, engine::Vector3& pos, engine::Vector3& direction,
                                 engine::Vector3& up) const;
    // The same in world space (through the node's transform, scale included).
    void GetTransformedPositionAndDirection(float t, engine::Vector3& pos, engine::Vector3& direction,
                                            engine::Vector3& up) const;
    // Returns the t used.
    float GetTransformedPositionAndDirection(engine::Vector3 trackPos, engine::Vector3& center,
                                             engine::Vector3& direction, engine::Vector3& up) const;

    engine::Vector3 GetMin() const { return {0.0f, 0.0f, bounds.min}; }
    engine::Vector3 GetMax() const { return {0.0f, 0.0f, bounds.max}; }
    bool Contains(engine::Vector3 p) const { return bounds.min <= p.z && p.z <= bounds.max; }
    void UpdateBounds(engine::Vector3 min, float length);
    // The far end, local: position, right, up and forward at t = 1.
    void GetAttachTransform(engine::Vector3& position, engine::Vector3& right, engine::Vector3& up,
                            engine::Vector3& forward) const;

    // Places the bones along the centre line (finding them first when none
    // are set) and gives a segment without bounds [0, length].
    void Setup();
    void InitBones();
    void ResetNormals();
    // Turns skinned scenery into static meshes shaped by the bones.
    void Bake();
    // Static batching of segments without animators; the engine batches
    // nothing, so there is nothing to do.
    void Optimize() {}
    void Validate() {}

    std::vector<engine::Ref<engine::Transform>> bones;
    ThemaType theme_type_ = ThemaType::None;
    std::vector<engine::Vector3> controls;  // start and end of the centre line
    std::vector<engine::Vector3> normals;   // up at the start and at the end
    Bounds bounds;

protected:
    // A segment takes none of a track object's creation steps (no rigid
    // body); it prepares its scenery instead.
    void Awake() override { Setup(); }

    // Read with a zero vector for a missing entry.
    engine::Vector3 Control(size_t i) const { return i < controls.size() ? controls[i] : engine::Vector3::Zero(); }
    engine::Vector3 Normal(size_t i) const { return i < normals.size() ? normals[i] : engine::Vector3::Zero(); }
    void SetControl(size_t i, engine::Vector3 v);
    void SetNormal(size_t i, engine::Vector3 v);
};

// A straight segment.
class PlatformNodeLine final : public engine::Cloneable<PlatformNodeLine, PlatformNode> {
public:
    PlatformNodeLine() = default;
    PlatformNodeLine(const PlatformNodeLine&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override { PlatformNode::VisitReferences(visitor); }

    float GetLength() const override;
    void SetStartDirection(engine::Vector3 worldForward, engine::Vector3 worldUp) override;
    engine::Vector3 CalculatePosition(float t) const override;
    engine::Vector3 CalculateDirection(float t) const override;
    engine::Vector3 CalculateNormal(float t) const override;
};

// A bent segment: the same chord formulas, its end point turned about
// `center` by SetStartDirection.
class PlatformNodeArc final : public engine::Cloneable<PlatformNodeArc, PlatformNode> {
public:
    PlatformNodeArc() = default;
    PlatformNodeArc(const PlatformNodeArc&) = default;
    void VisitReferences(engine::ReferenceVisitor& visitor) override { PlatformNode::VisitReferences(visitor); }

    float GetLength() const override;
    void SetStartDirection(engine::Vector3 worldForward, engine::Vector3 worldUp) override;
    engine::Vector3 CalculatePosition(float t) const override;
    engine::Vector3 CalculateDirection(float t) const override;
    engine::Vector3 CalculateNormal(float t) const override;

    engine::Vector3 center{-300.0f, -300.0f, 0.0f};
};

}  // namespace game
