/*
 * Turns a fraction t along a track segment into a position, a direction and an up vector, with
 * PlatformNodeLine and PlatformNodeArc supplying the formulas from their control points and
 * normals. Link joins a segment to the end of the previous one and continues its z range, which is
 * what lets a track position be converted to t. Setup spreads the bones along the segment, and
 * Bake then freezes the posed skin into a plain mesh. Bounds must therefore be set before lookups
 * by track position, and the bones posed before baking.
 */
#include "game/runner/platform_node.hpp"

#include <cstdio>
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"

namespace game {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Both kinds of segment run along the chord from c0 to c1.
float ChordLength(Vector3 c0, Vector3 c1) { return (c1 - c0).Magnitude(); }
Vector3 ChordPosition(Vector3 c0, Vector3 c1, float t) { return Vector3::Lerp(c0, c1, t); }
// Clamping holds the end normals when t lies outside 0 to 1.
Vector3 ChordNormal(Vector3 u0, Vector3 u1, float t) { return Vector3::Slerp(u0, u1, engine::Mathf::Clamp01(t)); }

// Depth first, the object itself first, inactive objects included.
void CollectTransforms(Transform& t, std::vector<Transform*>& out) {
    // Parents come before children, which decides the winner when InitBones finds two objects of
    // the same name.
    out.push_back(&t);
    for (size_t i = 0; i < t.ChildCount(); ++i) CollectTransforms(*t.GetChild(i), out);
}

}  // namespace

// Widens this range to cover both: 0 to 10 joined with 10 to 25 gives 0 to 25.
void PlatformNode::Bounds::Encapsulate(const Bounds& node) {
    min = engine::Mathf::Min(min, node.min);
    max = engine::Mathf::Max(max, node.max);
}

void PlatformNode::VisitReferences(engine::ReferenceVisitor& visitor) {
    JuxInGameObject::VisitReferences(visitor);
    for (engine::Ref<Transform>& bone : bones) visitor(bone);
}

// Writing past the end grows the list, so points can be set in any order. The normals have their
// own list and do not grow along with it.
void PlatformNode::SetControl(size_t i, Vector3 v) {
    if (controls.size() <= i) controls.resize(i + 1);
    controls[i] = v;
}

void PlatformNode::SetNormal(size_t i, Vector3 v) {
    if (normals.size() <= i) normals.resize(i + 1);
    normals[i] = v;
}

// Only z counts: with bounds 10 to 30, z = 15 gives 0.25. The result is not clamped, so a point
// before or past the segment gives a value below 0 or above 1. The bounds must have a non-zero
// size.
float PlatformNode::GetScaledValue(Vector3 p) const { return (p.z - bounds.min) / (bounds.max - bounds.min); }

void PlatformNode::GetPositionAndDirection(float t, Vector3& pos, Vector3& direction, Vector3& up) const {
    pos = CalculatePosition(t);
    direction = CalculateDirection(t);
    up = CalculateNormal(t);
    // The line and arc directions are raw chords. This makes direction unit length and bends up to
    // a right angle with it, leaving the heading unchanged.
    Vector3::OrthoNormalize(direction, up);
}

void PlatformNode::GetPositionAndDirection(Vector3 trackPos, Vector3& pos, Vector3& direction, Vector3& up) const {
    GetPositionAndDirection(GetScaledValue(trackPos), pos, direction, up);
}

void PlatformNode::GetTransformedPositionAndDirection(float t, Vector3& pos, Vector3& direction, Vector3& up) const {
    GetPositionAndDirection(t, pos, direction, up);
    const Transform& own = transform();
    pos = own.TransformPoint(pos);
    // Directions are transformed as vectors, so the node's position does not shift them.
    direction = own.TransformVector(direction);
    up = own.TransformVector(up);
}

// Returns the t it derived, so a caller need not compute it again.
float PlatformNode::GetTransformedPositionAndDirection(Vector3 trackPos, Vector3& center, Vector3& direction,
                                                       Vector3& up) const {
    const float t = GetScaledValue(trackPos);
    GetTransformedPositionAndDirection(t, center, direction, up);
    return t;
}

void PlatformNode::UpdateBounds(Vector3 min, float length) {
    bounds.min = min.z;
    bounds.max = min.z + length;
}

// The frame at t = 1, in this node's local space; Link converts it to world space. Up (0,1,0) and
// forward (0,0,1) give right (1,0,0).
void PlatformNode::GetAttachTransform(Vector3& position, Vector3& right, Vector3& up, Vector3& forward) const {
    GetPositionAndDirection(1.0f, position, forward, up);
    right = Vector3::Cross(up, forward);
}

// The new segment takes over the previous one's end point and heading, or starts at its parent's
// origin facing forward. Link segments in track order, since both the pose and the z range are
// read from prevNode.
void PlatformNode::Link(PlatformNode* prevNode) {
    Transform& own = transform();
    Vector3 forward = Vector3::Forward();
    Vector3 up = Vector3::Up();
    if (prevNode) {
        Vector3 position;
        Vector3 right;
        prevNode->GetAttachTransform(position, right, up, forward);
        const Transform& prev = prevNode->transform();
        own.SetPosition(prev.TransformPoint(position));
        forward = prev.TransformVector(forward);
        up = prev.TransformVector(up);
    } else {
        own.SetLocalPosition(Vector3::Zero());
    }
    own.SetRotation(Quaternion::LookRotation(forward, up));
    // Track z runs on without a gap even where the path turns: after a segment ending at 40, one
    // of length 20 covers 40 to 60.
    UpdateBounds(prevNode ? prevNode->GetMax() : Vector3::Zero(), GetLength());
}

void PlatformNode::ResetNormals() {
    for (Vector3& n : normals) n = Vector3::Up();
}

// Collects Bone001, Bone002 and so on up to the first missing number, so a gap at Bone003 also
// leaves out Bone004. If the first two controls coincide, the segment's line is then derived from
// the bones.
void PlatformNode::InitBones() {
    std::vector<Transform*> all;
    CollectTransforms(transform(), all);
    bones.clear();
    for (int k = 1; k <= MAX_BONES; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "Bone%03d", k);
        Transform* found = nullptr;
        for (Transform* t : all) {
            if (t->gameObject().Name() == name) {
                found = t;
                break;
            }
        }
        if (!found) break;
        bones.emplace_back(found);
    }
    // Two equal points serve as a blank line, which the block below stretches when there are
    // bones.
    if (controls.empty()) {
        controls.assign(2, Vector3::Zero());
        normals.assign(2, Vector3::Zero());
    }
    ResetNormals();
    // Coinciding controls mean no length was given, so the distance from first to last bone
    // supplies it. Three controls over a distance of 12 land at 0, 6 and 12 along local forward.
    if (!bones.empty() && Control(0) == Control(1)) {
        const Transform* first = bones.front().Get();
        const Transform* last = bones.back().Get();
        const float d = (first && last) ? Vector3::Distance(last->Position(), first->Position()) : 0.0f;
        const Vector3 c0 = Control(0);
        const size_t count = controls.size();
        // count is at least 2 here: an empty list was made two entries above.
        for (size_t i = 0; i < count; ++i) {
            controls[i] = c0 + Vector3::Forward() * (static_cast<float>(i) * d / static_cast<float>(count - 1));
        }
        ResetNormals();
    }
}

void PlatformNode::Setup() {
    // Bones are searched for once. A later call keeps them and poses them again from the current
    // controls, which SetStartDirection of the line relies on.
    if (bones.empty()) InitBones();
    const size_t count = bones.size();
    if (count == 1)
        engine::Log::Warning("PlatformNode: " + gameObject().Name() + " has one bone; it sits at the start");
    const Transform& own = transform();
    for (size_t i = 0; i < count; ++i) {
        Transform* bone = bones[i].Get();
        // A lost bone is skipped without moving the others, since t comes from the index.
        if (!bone) continue;
        // One bone has no spread: it takes the start of the line.
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        Vector3 pos;
        Vector3 direction;
        Vector3 up;
        GetPositionAndDirection(t, pos, direction, up);
        bone->SetPosition(own.TransformPoint(pos));
        // The bone's z axis follows the segment's up and its y axis follows direction x up. For
        // direction (0,0,1) and up (0,1,0), y points to (-1,0,0), so the bone's x axis runs
        // backwards along the segment.
        bone->SetRotation(Quaternion::LookRotation(own.TransformDirection(up),
                                                   own.TransformDirection(Vector3::Cross(direction, up))));
    }
    // A range already given by Link is kept; a node without one gets a range starting at 0.
    if (bounds.size() == 0.0f) UpdateBounds(Vector3::Zero(), GetLength());
}

// The bake captures the current pose, so moving bones afterwards no longer changes the shape.
void PlatformNode::Bake() {
    for (engine::SkinnedMeshRenderer* skinned :
         gameObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
        engine::GameObject& owner = skinned->gameObject();
        // An object that already has a plain renderer is left as it is, skinned renderer included.
        if (owner.GetComponent<engine::MeshRenderer>()) continue;
        // The baked mesh stands in as the placeholder shape; a mesh collider
        // keeps its bounds, which the bake does not change here.
        auto* baked = owner.AddComponent<engine::MeshRenderer>();
        baked->SetShape(skinned->BakeMesh());
        baked->SetPlaceholderColor(skinned->PlaceholderColor());
        baked->SetSharedMaterials(skinned->SharedMaterials());
        // Shape, colour and materials are read from the skinned renderer above, so it can go only
        // now.
        engine::DestroyImmediate(skinned);
    }
}

float PlatformNodeLine::GetLength() const { return ChordLength(Control(0), Control(1)); }

Vector3 PlatformNodeLine::CalculatePosition(float t) const { return ChordPosition(Control(0), Control(1), t); }

// The same at any t, and as long as the chord; GetPositionAndDirection normalizes it.
Vector3 PlatformNodeLine::CalculateDirection(float) const { return Control(1) - Control(0); }

Vector3 PlatformNodeLine::CalculateNormal(float t) const { return ChordNormal(Normal(0), Normal(1), t); }

// Swings the end point around the fixed start while keeping the length, so worldForward need not
// be a unit vector. Only the start normal changes, so up blends from worldUp to the old end normal
// along the segment.
void PlatformNodeLine::SetStartDirection(Vector3 worldForward, Vector3 worldUp) {
    const Transform& own = transform();
    const float d = (Control(0) - Control(1)).Magnitude();
    SetControl(1, Control(0) + own.InverseTransformVector(worldForward.Normalized() * d));
    SetNormal(0, own.InverseTransformVector(worldUp));
    // The bones still stand on the old line until they are posed again.
    Setup();
}

float PlatformNodeArc::GetLength() const { return ChordLength(Control(0), Control(1)); }

Vector3 PlatformNodeArc::CalculatePosition(float t) const { return ChordPosition(Control(0), Control(1), t); }

Vector3 PlatformNodeArc::CalculateDirection(float) const { return Control(1) - Control(0); }

Vector3 PlatformNodeArc::CalculateNormal(float t) const { return ChordNormal(Normal(0), Normal(1), t); }

// Moves the centre so that the arc leaves c0 along local forward, keeping radius and angle. With
// c0 at the origin, centre (10,0,0) and 90 degrees, the end point becomes (10,0,10).
void PlatformNodeArc::SetStartDirection(Vector3, Vector3 worldUp) {
    const Vector3 c0 = Control(0);
    Vector3 from = c0 - center;
    // Angle and radius are taken first, because OrthoNormalize below reduces from to unit length.
    const float angle = Vector3::Angle(from, Control(1) - center);
    const float radius = from.Magnitude();
    Vector3 f = Vector3::Forward();
    // Forward is passed first and keeps its heading; from is turned square to it, which makes
    // forward the tangent at the start.
    Vector3::OrthoNormalize(f, from);
    center = c0 - from * radius;
    // The axis from x f turns the start radius towards forward, whichever side the centre lies on.
    SetControl(1, center + Quaternion::AngleAxis(angle, Vector3::Cross(from, f)) * (c0 - center));
    SetNormal(0, transform().InverseTransformVector(worldUp));
}

}  // namespace game
