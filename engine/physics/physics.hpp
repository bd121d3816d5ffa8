#pragma once
// Colliders, rigid bodies and scene queries (ray, line and sphere casts).
//
// Queries are a linear scan over the colliders of the current world and
// read the transforms as they are at the moment of the call, so a move made
// in Update is seen by a query later in the same frame. A collider takes
// part while it is enabled and its object is active in the hierarchy.
// Hits carry collider handles: a collider destroyed after the query simply
// reads as absent.

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/ray.hpp"
#include "engine/math/vector.hpp"
#include "engine/scene/cloneable.hpp"

namespace engine {

class Collider;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Ref<Collider> collider;  // empty for "no hit"
};

// Whether a query sees trigger colliders. UseGlobal follows
// Physics::QueriesHitTriggers() (true unless changed).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// The world-space shape a collider had at its last query (internal to the
// queries, public so tests and benchmarks can look at it).
struct ColliderShape {
    enum class Kind { Box, Sphere } kind = Kind::Box;
    Vector3 center;
    Vector3 axis[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};  // unit box axes
    float extent[3] = {0.0f, 0.0f, 0.0f};                                     // box half sizes
    float radius = 0.0f;  // the sphere's radius, or a sphere around the whole box
    bool valid = false;   // false for a zero scale: such a collider is skipped
};

class Collider : public Component {
public:
    bool IsTrigger() const { return m_trigger; }
    void SetTrigger(bool trigger) { m_trigger = trigger; }

    // The current world-space shape; cached until the collider's own
    // settings or a local pose on its transform chain change.
    const ColliderShape& WorldShape() const;

    // Exact tests against the current world shape. A ray that starts inside
    // (or a degenerate ray) does not hit.
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const;
    bool OverlapsSphere(Vector3 center, float radius) const;

protected:
    Collider() = default;
    Collider(const Collider& other) : Component(other), m_trigger(other.m_trigger) {}

    // The shape in the object's local space, before the transform applies.
    virtual ColliderShape LocalShape() const = 0;
    void ShapeChanged() { m_shapeDirty = true; }

private:
    void Awake() final;

    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    static constexpr size_t kInlinePoses = 4;
    bool ChainMatches() const;
    void Rebuild() const;

    bool m_trigger = false;
    mutable bool m_shapeDirty = true;
    mutable uint64_t m_seenChanges = 0;  // Transform::ChangeCount() when the shape was last checked
    mutable ColliderShape m_world;
    // The local poses the cached shape was made from: own first, then each
    // parent's. Kept inline for the usual shallow chains, so checking them
    // touches no extra memory.
    mutable size_t m_chainLength = 0;
    mutable Pose m_poses[kInlinePoses];
    mutable std::vector<Pose> m_deepPoses;  // beyond the inline ones
};

// A box given by its centre and size in the object's local space, so it
// turns and scales with the object. Negative sizes count as their magnitude.
class BoxCollider final : public Cloneable<BoxCollider, Collider> {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vector3 size, Vector3 center = Vector3::Zero()) : m_center(center), m_size(size) {}
    BoxCollider(const BoxCollider&) = default;

    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center);
    Vector3 Size() const { return m_size; }
    void SetSize(Vector3 size);

    void VisitReferences(ReferenceVisitor&) override {}

protected:
    ColliderShape LocalShape() const override;

private:
    Vector3 m_center;
    Vector3 m_size = Vector3::One();
};

// A sphere around a local centre. Its world radius is the radius times the
// largest axis of the object's scale.
class SphereCollider final : public Cloneable<SphereCollider, Collider> {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, Vector3 center = Vector3::Zero()) : m_center(center), m_radius(radius) {}
    SphereCollider(const SphereCollider&) = default;

    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center);
    float Radius() const { return m_radius; }
    // A negative or non-finite radius is logged and ignored.
    void SetRadius(float radius);

    void VisitReferences(ReferenceVisitor&) override {}

protected:
    ColliderShape LocalShape() const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f;
};

// A mesh collider stands in as its mesh's local bounds (an oriented box);
// no triangles are kept.
class MeshCollider final : public Cloneable<MeshCollider, Collider> {
public:
    MeshCollider() = default;
    explicit MeshCollider(Vector3 boundsSize, Vector3 boundsCenter = Vector3::Zero())
        : m_center(boundsCenter), m_size(boundsSize) {}
    MeshCollider(const MeshCollider&) = default;

    Vector3 BoundsCenter() const { return m_center; }
    Vector3 BoundsSize() const { return m_size; }
    void SetBounds(Vector3 center, Vector3 size);

    void VisitReferences(ReferenceVisitor&) override {}

protected:
    ColliderShape LocalShape() const override;

private:
    Vector3 m_center;
    Vector3 m_size = Vector3::One();
};

// A body moved by the fixed step: gravity (when used) and pending forces
// change its velocity, the velocity moves its transform. There is no
// collision response. A kinematic body is not moved.
class Rigidbody final : public Cloneable<Rigidbody, Component> {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);

    bool IsKinematic() const { return m_kinematic; }
    void SetKinematic(bool kinematic) { m_kinematic = kinematic; }
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool use) { m_useGravity = use; }
    float Mass() const { return m_mass; }
    // Must be positive and finite; anything else is logged and ignored.
    void SetMass(float mass);
    Vector3 Velocity() const { return m_velocity; }
    void SetVelocity(Vector3 velocity) { m_velocity = velocity; }

    // A push away from `position`, applied as a force over the next fixed
    // step: full strength at the point, falling linearly to none at
    // `radius` (a radius of 0 or less reaches everywhere at full strength).
    // A body exactly at the point is pushed straight up. Ignored while
    // kinematic.
    void AddExplosionForce(float force, Vector3 position, float radius);

    void VisitReferences(ReferenceVisitor&) override {}

private:
    friend class PhysicsWorld;
    void Awake() override;
    void Integrate(float dt, Vector3 gravity);

    bool m_kinematic = false;
    bool m_useGravity = true;
    float m_mass = 1.0f;
    Vector3 m_velocity;
    Vector3 m_pendingForce;  // applied and cleared by the next fixed step
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kAllLayers = ~0;
    // Every layer but "Ignore Raycast" (layer 2), for callers that want it.
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);

    // The nearest hit along the ray within maxDistance. On a miss `out` is
    // reset to an empty hit.
    static bool Raycast(const Ray& ray, RaycastHit& out, float maxDistance = kInfinity, int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Up to results.size() hits, nearest first (equal distances in the order
    // the colliders were made); the count is returned and entries past it
    // are reset to empty hits.
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = kInfinity,
                               int layerMask = kAllLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest hit on the segment from start to end.
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& out, int layerMask = kAllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, in the order they were made.
    static std::vector<Ref<Collider>> OverlapSphere(
        Vector3 center, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // World settings, reset with the world.
    static Vector3 Gravity();  // (0, -9.81, 0)
    static void SetGravity(Vector3 gravity);
    static bool QueriesHitTriggers();  // true
    static void SetQueriesHitTriggers(bool hit);
};

}  // namespace engine
