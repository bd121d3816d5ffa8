/*
 * Stores position, rotation and scale relative to the parent and works out world values on demand
 * by recursing up the parent chain, caching nothing here. World-space setters go the other way,
 * converting through the parent's inverse before they store. Searches walk down the child lists,
 * while sibling order, reparenting and active state are handed to the current world. The code here
 * that writes local values also raises a shared change counter.
 */
#include "engine/core/transform.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

// One counter for all transforms: a new value tells that something was written, not which
// transform or whether its value differs.
uint64_t detail::g_transformChanges = 0;

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform* Transform::GetChild(size_t index) const {
    if (index >= m_children.size()) {
        Log::Error("child index " + std::to_string(index) + " out of range on '" + Name() + "'");
        return nullptr;
    }
    return m_children[index];
}

int Transform::GetSiblingIndex() const { return World::Current().SiblingIndex(this); }
void Transform::SetSiblingIndex(int index) { World::Current().SetSiblingIndex(this, index); }
void Transform::SetAsLastSibling() { World::Current().SetSiblingIndex(this, 1 << 30); }

// Follows a slash-separated path through direct children: "Arm/Hand" takes the child "Arm", then
// its child "Hand". The first match at each level is final; a second "Arm" is not tried if the
// first has no "Hand".
Transform* Transform::Find(std::string_view name) const {
    const Transform* at = this;
    while (true) {
        size_t slash = name.find('/');
        std::string_view part = name.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->m_children) {
            if (c->gameObject().Name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        if (slash == std::string_view::npos) return const_cast<Transform*>(next);
        at = next;
        name = name.substr(slash + 1);
    }
}

// Checks each child and then its whole subtree before the next sibling. The name is compared
// whole, so a slash does not split it.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : m_children) {
        if (c->gameObject().Name() == name) return c;
        if (Transform* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}

void Transform::SetLocalRotation(const Quaternion& q) {
    m_localRotation = Quaternion::Normalize(q);
    ++detail::g_transformChanges;
}

Vector3 Transform::Position() const {
    return m_parent ? m_parent->LocalToWorldMatrix().MultiplyPoint3x4(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(const Vector3& p) {
    // Under an unrotated, unscaled parent at (10, 0, 0), setting (12, 0, 0) stores (2, 0, 0).
    m_localPosition = m_parent ? m_parent->WorldToLocalMatrix().MultiplyPoint3x4(p) : p;
    ++detail::g_transformChanges;
}

Quaternion Transform::Rotation() const { return m_parent ? m_parent->Rotation() * m_localRotation : m_localRotation; }

void Transform::SetRotation(const Quaternion& q) {
    Quaternion world = Quaternion::Normalize(q);
    // World rotation is parent * local, so local is inverse(parent) * world; normalizing again
    // removes rounding error from the product.
    m_localRotation = m_parent ? Quaternion::Normalize(Quaternion::Inverse(m_parent->Rotation()) * world) : world;
    ++detail::g_transformChanges;
}

Vector3 Transform::LossyScale() const {
    return m_parent ? Vector3::Scale(m_parent->LossyScale(), m_localScale) : m_localScale;
}

Vector3 Transform::Forward() const { return Rotation() * Vector3::Forward(); }
Vector3 Transform::Right() const { return Rotation() * Vector3::Right(); }
Vector3 Transform::Up() const { return Rotation() * Vector3::Up(); }

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    // The parent goes on the left so that a point passes through the local matrix first and the
    // ancestors after it.
    return m_parent ? m_parent->LocalToWorldMatrix() * local : local;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
// Uses rotation alone, so scale does not change the length, unlike TransformVector.
Vector3 Transform::TransformDirection(const Vector3& d) const { return Rotation() * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return LocalToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return WorldToLocalMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(Rotation()) * d; }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return WorldToLocalMatrix().MultiplyVector(v); }

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 dir = worldPoint - Position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    Quaternion r = Quaternion::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case below
        // multiplies on the left.
        SetLocalRotation(m_localRotation * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self) {
        SetLocalRotation(m_localRotation * Quaternion::AngleAxis(degrees, axis));
    } else {
        SetRotation(Quaternion::AngleAxis(degrees, axis) * Rotation());
    }
}

void Transform::Translate(const Vector3& delta, Space space) {
    if (space == Space::Self) {
        // The step follows the object's own axes but is measured in world units, since scale is
        // not applied.
        SetPosition(Position() + TransformDirection(delta));
    } else {
        SetPosition(Position() + delta);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // Finding this transform above the new parent would mean a cycle, and upward walks such as
    // Root would never end.
    for (Transform* p = parent; p; p = p->m_parent) {
        if (p == this) {
            Log::Error("cannot parent '" + Name() + "' under its own child");
            return;
        }
    }
    // Read before reparenting, because all three depend on the old parent.
    Vector3 pos = Position();
    Quaternion rot = Rotation();
    Vector3 scale = LossyScale();
    World& w = World::Current();
    w.Reparent(this, parent);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 3 becomes 2; a zero parent scale leaves the
        // value undivided.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        m_localScale = Vector3(div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z));
        ++detail::g_transformChanges;
    }
    w.ApplyActiveChange(&gameObject());
}

}  // namespace engine
