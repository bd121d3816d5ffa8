/*
 * Answers ray and sphere queries against the current world's colliders and moves its bodies after
 * each fixed step. Colliders and bodies add themselves to PhysicsWorld in Awake, and dead handles
 * are dropped during later passes. A query goes through ForEachCandidate, which filters by state,
 * layer and trigger flag, and then tests the collider's WorldShape, a world-space box or sphere
 * that is rebuilt only when needed. Moving bodies does not consult the colliders, so no contacts
 * are resolved here.
 */
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/math/matrix.hpp"

namespace engine {

// Per-world physics state: the colliders and bodies in the order they woke,
// the settings, and the fixed-step hook that moves the bodies.
class PhysicsWorld {
public:
    PhysicsWorld() {
        // The hook captures this, so the object must not be copied and has to remove the hook
        // before it goes away.
        m_hook = World::Current().AddPhaseHook(FramePhase::AfterFixedStep, [this] { Integrate(); });
    }
    ~PhysicsWorld() {
        // There may be no current world by now, and then there is nothing to unhook from.
        if (World* w = World::CurrentOrNull()) w->RemovePhaseHook(m_hook);
    }
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Get() { return World::Current().Service<PhysicsWorld>(); }

    // Calls f(collider) for every collider the query may see, in wake order.
    template <class F>
    void ForEachCandidate(int layerMask, QueryTriggerInteraction triggers, F&& f) {
        const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                                 (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
        // As unsigned, a mask of -1 has all 32 bits set, and the right shift below brings in
        // zeros.
        const uint32_t mask = static_cast<uint32_t>(layerMask);
        bool sawDead = false;
        for (const Ref<Collider>& ref : colliders) {
            const Collider* c = ref.Get();
            if (!c) {
                sawDead = true;
                continue;
            }
            if (!c->IsActiveAndEnabled()) continue;
            if (((mask >> c->gameObject().Layer()) & 1u) == 0) continue;
            if (c->IsTrigger() && !hitTriggers) continue;
            f(*c);
        }
        // Erasing waits until the loop has ended, since it would invalidate the loop's iterators.
        // For the same reason f must not add colliders.
        if (sawDead) std::erase_if(colliders, [](const Ref<Collider>& r) { return !r; });
    }

    std::vector<Ref<Collider>> colliders;
    std::vector<Ref<Rigidbody>> bodies;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;

private:
    void Integrate() {
        const float dt = static_cast<float>(World::Current().Config().fixedStep);
        bool sawDead = false;
        // Indexing with the size read anew on each pass would stay valid if a body were appended
        // meanwhile.
        for (size_t i = 0; i < bodies.size(); ++i) {
            Rigidbody* body = bodies[i].Get();
            if (!body) {
                sawDead = true;
                continue;
            }
            // Skipped before its pending force is cleared, so a disabled body keeps that force
            // until it is stepped again.
            if (!body->IsActiveAndEnabled()) continue;
            body->Integrate(dt, gravity);
        }
        if (sawDead) std::erase_if(bodies, [](const Ref<Rigidbody>& r) { return !r; });
    }

    World::HookId m_hook = 0;
};

namespace {

// Below this a ray counts as parallel to a box face pair.
constexpr float kParallelEpsilon = 1e-6f;
// Below this a transformed axis counts as squashed to nothing.
constexpr float kMinAxisLength = 1e-12f;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Slab test against an oriented box. `entry` is the distance where the ray
// enters; false when it misses or starts inside.
bool RayBox(const ColliderShape& s, const Ray& ray, float& entry, Vector3& normal) {
    // The ray is inside all slabs seen so far between tEnter and tExit. Each axis can only narrow
    // this interval, and the ray misses once it is empty.
    float tEnter = -Physics::kInfinity;
    float tExit = Physics::kInfinity;
    int enterAxis = -1;
    float enterSign = 0.0f;
    const Vector3 rel = ray.origin - s.center;
    for (int i = 0; i < 3; ++i) {
        const float e = s.extent[i];
        const float o = Vector3::Dot(rel, s.axis[i]);
        const float d = Vector3::Dot(ray.direction, s.axis[i]);
        // Handled apart because the divisions below would blow up as d nears zero.
        if (std::fabs(d) < kParallelEpsilon) {
            // Parallel to this pair of faces: inside the slab or never.
            if (o < -e || o > e) return false;
            continue;
        }
        // With e = 1, o = -5 and d = 1 the crossings are 4 and 6, so the ray enters the negative
        // face at 4. With o = 5 and d = -1 they are 6 and 4; the swap makes 4 the entry and turns
        // the sign to the positive face.
        float t1 = (-e - o) / d;  // crossing the face on the negative side
        float t2 = (e - o) / d;
        float sign = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        // The last slab entered decides the face that is hit. On an exact tie, as at an edge, the
        // earlier axis supplies the normal.
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        if (t2 < tExit) tExit = t2;
        // Equality passes, so a ray that only touches an edge still hits.
        if (tEnter > tExit) return false;
    }
    // No entry at or after the origin: the box is behind, or the ray starts inside it.
    if (enterAxis < 0 || tEnter < 0.0f) return false;
    entry = tEnter + 0.0f;  // no negative zero
    normal = s.axis[enterAxis] * enterSign;
    return true;
}

bool RaySphere(const ColliderShape& s, const Ray& ray, float& entry, Vector3& normal) {
    const Vector3 m = ray.origin - s.center;
    // Squared distance from the centre minus squared radius: negative inside, zero on the surface,
    // positive outside.
    const float c = Vector3::Dot(m, m) - s.radius * s.radius;
    if (c < 0.0f) return false;  // starts inside
    const float b = Vector3::Dot(m, ray.direction);
    if (b > 0.0f) return false;  // outside and pointing away
    // The quadratic is solved with a leading coefficient of 1, which requires a unit direction.
    // From 5 units away straight at a sphere of radius 1, b = -5 and c = 24, so disc = 1 and the
    // entry is 5 - 1 = 4.
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    // Clamped because rounding near the surface could give a slightly negative distance.
    entry = std::max(-b - std::sqrt(disc), 0.0f);
    const Vector3 point = ray.GetPoint(entry);
    // A sphere of radius zero has no outward direction at the hit, and dividing by the radius
    // would fail, so the normal faces back along the ray.
    normal = s.radius > 0.0f ? (point - s.center) / s.radius : -ray.direction;
    return true;
}

// Shared checks of every ray query; false (with a log line for bad input)
// when the query can hit nothing.
bool UsableRay(const Ray& ray, float maxDistance, const char* query) {
    // Only NaN is refused for the distance; infinity is a valid way to ask for an unlimited ray.
    if (!Finite(ray.origin) || !Finite(ray.direction) || std::isnan(maxDistance)) {
        Log::Error(std::string(query) + ": non-finite ray or distance");
        return false;
    }
    if (ray.direction.SqrMagnitude() == 0.0f) {
        Log::Warning(std::string(query) + ": the ray has no direction");
        return false;
    }
    // A negative distance is a quiet miss, not an error.
    return maxDistance >= 0.0f;
}

}  // namespace

// ---- Collider ---------------------------------------------------------------

void Collider::Awake() { PhysicsWorld::Get().colliders.emplace_back(this); }

bool Collider::ChainMatches() const {
    // Compared bit for bit: equal bits give the same matrix, and a change of
    // any kind (even -0 to 0) only costs a rebuild.
    static_assert(sizeof(Pose) == 10 * sizeof(float), "poses are compared as plain bytes");
    // Walks from this object up to the root, comparing each local pose with the one Rebuild kept
    // at the same position in the chain.
    size_t i = 0;
    for (const Transform* t = &transform(); t; t = t->Parent(), ++i) {
        // The object now has more ancestors than were recorded.
        if (i >= m_chainLength) return false;
        const Pose live{t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
        const Pose& kept = i < kInlinePoses ? m_poses[i] : m_deepPoses[i - kInlinePoses];
        if (std::memcmp(&kept, &live, sizeof(Pose)) != 0) return false;
    }
    // Catches the opposite case, a chain that has become shorter while the poses still present all
    // match.
    return i == m_chainLength;
}

void Collider::Rebuild() const {
    // The poses are recorded together with the shape they lead to; ChainMatches is meaningful only
    // while the two belong together.
    m_chainLength = 0;
    m_deepPoses.clear();
    for (const Transform* t = &transform(); t; t = t->Parent(), ++m_chainLength) {
        const Pose pose{t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
        // The first kInlinePoses poses sit in the object itself, and only deeper hierarchies use
        // the vector. ChainMatches splits the index in the same way.
        if (m_chainLength < kInlinePoses) {
            m_poses[m_chainLength] = pose;
        } else {
            m_deepPoses.push_back(pose);
        }
    }
    const ColliderShape local = LocalShape();
    const Matrix4x4 m = transform().LocalToWorldMatrix();
    ColliderShape w;
    w.kind = local.kind;
    w.center = m.MultiplyPoint3x4(local.center);
    w.valid = Finite(w.center);
    float maxScale = 0.0f;
    float sumSquares = 0.0f;
    const Vector3 units[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int i = 0; i < 3; ++i) {
        // A transformed unit vector shows both where the local axis points in the world and, by
        // its length, how much it is scaled.
        const Vector3 column = m.MultiplyVector(units[i]);
        const float length = column.Magnitude();
        // Written as a negated comparison so that NaN fails too. The axis is left unset, which is
        // harmless only because users of the shape check valid first.
        if (!(length >= kMinAxisLength) || !std::isfinite(length)) {
            w.valid = false;
            continue;
        }
        w.axis[i] = column / length;
        // The absolute value lets a negative size act like a positive one. A local half size of 1
        // under a scale of 3 becomes 3.
        w.extent[i] = std::fabs(local.extent[i]) * length;
        sumSquares += w.extent[i] * w.extent[i];
        maxScale = std::max(maxScale, length);
    }
    // A sphere stays a sphere under uneven scale and takes the largest factor: radius 0.5 with
    // scales 1, 3 and 2 becomes 1.5. For a box this is the half diagonal, the radius of the sphere
    // around it: half sizes 1, 2 and 2 give 3.
    w.radius = local.kind == ColliderShape::Kind::Sphere ? local.radius * maxScale : std::sqrt(sumSquares);
    m_world = w;
    m_shapeDirty = false;
}

const ColliderShape& Collider::WorldShape() const {
    // Nothing anywhere moved since the last look: the kept shape holds.
    const uint64_t changes = Transform::ChangeCount();
    if (!m_shapeDirty && m_seenChanges == changes) return m_world;
    // Some transform has changed, though perhaps not one of ours. If this object's own chain still
    // matches, the kept shape is reused and only the counter is brought up to date below.
    if (m_shapeDirty || !ChainMatches()) Rebuild();
    m_seenChanges = changes;
    return m_world;
}

bool Collider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const ColliderShape& s = WorldShape();
    if (!s.valid) return false;
    float entry = 0.0f;
    Vector3 normal;
    if (s.kind == ColliderShape::Kind::Box) {
        // Cheap rejection against the sphere around the box first; padded
        // so that rounding never rejects a ray that grazes a corner.
        const Vector3 toCenter = s.center - ray.origin;
        // Distance along the ray to the point closest to the centre; like the test below, it takes
        // the direction to be of unit length.
        const float along = Vector3::Dot(toCenter, ray.direction);
        const float reach = s.radius * 1.0001f + 1e-5f;
        // The surrounding sphere lies wholly behind the origin or wholly beyond the allowed
        // distance.
        if (along + reach < 0.0f || along - reach > maxDistance) return false;
        // By Pythagoras the left side is the squared distance between the ray's line and the
        // centre.
        if (toCenter.SqrMagnitude() - along * along > reach * reach) return false;
        if (!RayBox(s, ray, entry, normal)) return false;
    } else if (!RaySphere(s, ray, entry, normal)) {
        return false;
    }
    // The hit is filled in only after this last check, so a miss leaves the caller's value
    // untouched.
    if (entry > maxDistance) return false;
    hit.point = ray.GetPoint(entry);
    hit.normal = normal;
    hit.distance = entry;
    hit.collider = Ref<Collider>(const_cast<Collider*>(this));
    return true;
}

bool Collider::OverlapsSphere(Vector3 center, float radius) const {
    const ColliderShape& s = WorldShape();
    if (!s.valid) return false;
    const Vector3 rel = center - s.center;
    if (s.kind == ColliderShape::Kind::Sphere) {
        // Two spheres overlap when their centres are no farther apart than the sum of the radii.
        // Touching counts, and squares avoid the root.
        const float reach = radius + s.radius;
        return rel.SqrMagnitude() <= reach * reach;
    }
    // Distance from the centre to the nearest point of the box.
    float outside = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // How far the centre lies beyond the faces on this axis; negative means between them and
        // adds nothing. With half sizes of 1 and a centre at (4, 5, 0) in box axes, the excesses
        // are 3 and 4, so the squared distance is 25 and a radius of 5 just touches.
        const float excess = std::fabs(Vector3::Dot(rel, s.axis[i])) - s.extent[i];
        if (excess > 0.0f) outside += excess * excess;
    }
    return outside <= radius * radius;
}

// ---- Shapes -----------------------------------------------------------------

void BoxCollider::SetCenter(Vector3 center) {
    m_center = center;
    // The transforms do not change here, so comparing poses could not reveal that the kept world
    // shape is out of date.
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
    m_size = size;
    ShapeChanged();
}

namespace {
// A box in local space from its centre and full size.
ColliderShape LocalBox(Vector3 center, Vector3 size) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    // Extents are half sizes, measured from the centre to a face.
    s.extent[0] = size.x * 0.5f;
    s.extent[1] = size.y * 0.5f;
    s.extent[2] = size.z * 0.5f;
    return s;
}
}  // namespace

ColliderShape BoxCollider::LocalShape() const { return LocalBox(m_center, m_size); }

void SphereCollider::SetCenter(Vector3 center) {
    m_center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    // The negated comparison also refuses NaN, which would pass a plain test for radius < 0.
    if (!(radius >= 0.0f) || !std::isfinite(radius)) {
        Log::Error("SphereCollider: the radius must be finite and not negative");
        return;
    }
    m_radius = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = m_center;
    s.radius = m_radius;
    return s;
}

void MeshCollider::SetBounds(Vector3 center, Vector3 size) {
    m_center = center;
    m_size = size;
    ShapeChanged();
}

// Queries see a mesh as the box of its bounds, not as its triangles.
ColliderShape MeshCollider::LocalShape() const { return LocalBox(m_center, m_size); }

// ---- Rigidbody --------------------------------------------------------------

Rigidbody::Rigidbody(const Rigidbody& other)
    : Cloneable(other),
      m_kinematic(other.m_kinematic),
      m_useGravity(other.m_useGravity),
      m_mass(other.m_mass),
      m_velocity(other.m_velocity) {}

void Rigidbody::Awake() { PhysicsWorld::Get().bodies.emplace_back(this); }

void Rigidbody::SetMass(float mass) {
    // Integrate divides by the mass, so zero must never be stored; the negated form refuses NaN as
    // well.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error("Rigidbody: the mass must be positive and finite; kept " + std::to_string(m_mass));
        return;
    }
    m_mass = mass;
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius) {
    if (!std::isfinite(force) || !Finite(position) || std::isnan(radius)) {
        Log::Error("AddExplosionForce: non-finite force, position or radius");
        return;
    }
    if (m_kinematic) return;
    const Vector3 away = transform().Position() - position;
    const float distance = away.Magnitude();
    float strength = force;
    // The force fades linearly to nothing at the radius: 100 with radius 10 at distance 4 gives
    // 100 * (1 - 0.4) = 60. A radius of zero or less means full force at any distance.
    if (radius > 0.0f) {
        if (distance >= radius) return;
        strength *= 1.0f - distance / radius;
    }
    // A body exactly at the centre has no direction away from it and is pushed straight up.
    const Vector3 direction = distance > 0.0f ? away / distance : Vector3::Up();
    // Added up here and applied by the next Integrate, so several explosions before one step
    // combine.
    m_pendingForce += direction * strength;
}

void Rigidbody::Integrate(float dt, Vector3 gravity) {
    const Vector3 force = m_pendingForce;
    // Cleared before the kinematic check, so a force left from earlier cannot act when the body
    // stops being kinematic.
    m_pendingForce = Vector3::Zero();
    if (m_kinematic) return;
    // Gravity is added after the division because it is already an acceleration and does not
    // depend on mass.
    Vector3 acceleration = force / m_mass;
    if (m_useGravity) acceleration += gravity;
    // The velocity is updated first and the new value moves the body. Without gravity, a force of
    // 10 on mass 2 over 0.02 s adds 5 * 0.02 = 0.1 to the velocity; from rest the body then moves
    // 0.002.
    m_velocity += acceleration * dt;
    Transform& t = transform();
    t.SetPosition(t.Position() + m_velocity * dt);
}

// ---- Queries ----------------------------------------------------------------

bool Physics::Raycast(const Ray& ray, RaycastHit& out, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // Reset before validation, so a failed query does not leave an old hit in the caller's hands.
    out = RaycastHit{};
    if (!UsableRay(ray, maxDistance, "Raycast")) return false;
    bool found = false;
    RaycastHit candidate;
    PhysicsWorld::Get().ForEachCandidate(layerMask, triggers, [&](const Collider& c) {
        // Strictly nearer only, so equal distances keep the earlier collider.
        const float limit = found ? out.distance : maxDistance;
        // The best distance so far serves as the limit, letting IntersectRay reject farther
        // colliders early. It still accepts an equal distance, hence the second test.
        if (c.IntersectRay(ray, limit, candidate) && (!found || candidate.distance < out.distance)) {
            out = candidate;
            found = true;
        }
    });
    return found;
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers) {
    // Slots beyond the returned count are left as empty hits.
    for (RaycastHit& r : results) r = RaycastHit{};
    if (results.empty() || !UsableRay(ray, maxDistance, "RaycastNonAlloc")) return 0;
    std::vector<RaycastHit> hits;
    RaycastHit candidate;
    PhysicsWorld::Get().ForEachCandidate(layerMask, triggers, [&](const Collider& c) {
        if (c.IntersectRay(ray, maxDistance, candidate)) hits.push_back(candidate);
    });
    // All hits are gathered before the cut, so a short span receives the nearest ones and not the
    // first found. The stable sort keeps wake order between equal distances.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    const size_t count = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), count, results.begin());
    return static_cast<int>(count);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& out, int layerMask, QueryTriggerInteraction triggers) {
    const Vector3 delta = end - start;
    const float length = delta.Magnitude();
    // A start that is not finite goes on to Raycast, which logs the bad input.
    if (length == 0.0f && Finite(start)) {
        out = RaycastHit{};
        return false;  // an empty segment touches nothing
    }
    return Raycast(Ray(start, delta), out, length, layerMask, triggers);
}

std::vector<Ref<Collider>> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                                  QueryTriggerInteraction triggers) {
    std::vector<Ref<Collider>> found;
    if (!Finite(center) || !std::isfinite(radius)) {
        Log::Error("OverlapSphere: non-finite centre or radius");
        return found;
    }
    // A negative radius finds nothing and is not logged; zero is allowed and tests a single point.
    if (radius < 0.0f) return found;
    PhysicsWorld::Get().ForEachCandidate(layerMask, triggers, [&](const Collider& c) {
        if (c.OverlapsSphere(center, radius)) found.emplace_back(const_cast<Collider*>(&c));
    });
    return found;
}

Vector3 Physics::Gravity() { return PhysicsWorld::Get().gravity; }

void Physics::SetGravity(Vector3 gravity) {
    // Integrate adds gravity to velocities, so one bad value here would spread into the positions
    // of the bodies that use it.
    if (!Finite(gravity)) {
        Log::Error("SetGravity: non-finite gravity ignored");
        return;
    }
    PhysicsWorld::Get().gravity = gravity;
}

bool Physics::QueriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Get().queriesHitTriggers = hit; }

}  // namespace engine
