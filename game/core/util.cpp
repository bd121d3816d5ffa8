/*
 * Stateless helpers over the engine's scene, random, maths and text services, plus one small easer
 * that keeps state. The easer is driven from outside: Init or Move sets it up, and the value
 * advances only when Update is called, with a non-zero endTime marking a running move. The
 * scene-tree helpers work on direct children and accept a null parent. Bad input gives a neutral
 * result (null, a zero point, a skipped piece) instead of an exception, in several places with an
 * error line in the log.
 */
#include "game/core/util.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/random/random.hpp"
#include "engine/scene/instantiate.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"

namespace game {

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

bool Util::CheckCurrentScene(std::string_view sceneName) {
    return engine::ToLowerInvariant(engine::SceneManager::ActiveSceneName()) == engine::ToLowerInvariant(sceneName);
}

bool Util::CheckProbability(float percentage) {
    // No draw is below 0, so the answer would be false anyway; returning here also leaves the
    // shared generator unasked.
    if (percentage == 0.0f) return false;
    // Real range: both 0 and 100 can be drawn.
    return engine::SharedRandom::Range(0.0f, 100.0f) < percentage;
}

Transform* Util::FindChildIncludingDeactivated(Transform* t, std::string_view name) {
    if (t == nullptr) {
        engine::Log::Error("Util.FindChildIncludingDeactivated: no transform to search for \"" + std::string(name) +
                           "\"");
        return nullptr;
    }
    return engine::FindIncludingInactive(*t, name);
}

namespace {

template <class V>
V Cubic(float t, const V& p0, const V& p1, const V& p2, const V& p3) {
    // The four weights add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. t is not
    // clamped, so a value outside 0 to 1 runs past the end points.
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

bool HasFourPoints(size_t count) {
    if (count >= 4) return true;
    engine::Log::Error("Util.CalculateBezierCurve: needs 4 control points, got " + std::to_string(count));
    return false;
}

}  // namespace

// Positions are read anew on each call, so the curve follows transforms that move. One missing
// point among the first four gives up the whole curve.
Vector3 Util::CalculateBezierCurve(float t, const std::vector<engine::Ref<Transform>>& points) {
    if (!HasFourPoints(points.size())) return Vector3::Zero();
    Vector3 p[4];
    for (int i = 0; i < 4; ++i) {
        const Transform* point = points[static_cast<size_t>(i)].Get();
        if (point == nullptr) {
            engine::Log::Error("Util.CalculateBezierCurve: control point " + std::to_string(i) + " is missing");
            return Vector3::Zero();
        }
        p[i] = point->Position();
    }
    return Cubic(t, p[0], p[1], p[2], p[3]);
}

Vector3 Util::CalculateBezierCurve(float t, const std::vector<Vector3>& points) {
    if (!HasFourPoints(points.size())) return Vector3::Zero();
    return Cubic(t, points[0], points[1], points[2], points[3]);
}

Vector2 Util::CalculateBezierCurve(float t, const std::vector<Vector2>& points) {
    if (!HasFourPoints(points.size())) return Vector2::Zero();
    return Cubic(t, points[0], points[1], points[2], points[3]);
}

Vector3 Util::CalculateQuadraticBezierCurve(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

float Util::DistanceToLine(const engine::Ray& ray, Vector3 point) {
    // The cross product's length is the distance times the length of the direction, so the result
    // is a true distance for a direction of length 1. With origin 0, direction (1,0,0) and point
    // (5,3,0) it is 3. Points behind the origin are measured to the same endless line.
    return Vector3::Cross(ray.direction, point - ray.origin).Magnitude();
}

// ---- Transistor

void Util::Transistor::Init(float value) {
    // Also drops a running move. startX may stay stale because Move sets it before Update reads
    // it.
    targetX = prevX = currentX = value;
    endTime = 0.0f;
}

void Util::Transistor::Move(float x, float duration, Mode moveMode) {
    // Starting from the current value lets a new move interrupt a running one without a jump.
    startX = currentX;
    targetX = x;
    mode = moveMode;
    if (!(duration > 0.0f)) {
        // Nothing to ease over: the move is complete. A negative or NaN
        // duration is a caller's mistake; 0 is a legitimate jump.
        if (!(duration == 0.0f)) {
            engine::Log::Warning("Util.Transistor.Move: duration " + std::to_string(duration) +
                                 " is not a time; jumping to the target");
        }
        Finish();
        return;
    }
    startTime = engine::Time::ScaledTime();
    endTime = startTime + duration;
}

void Util::Transistor::Finish() {
    // Zero is the idle mark that Update and IsTransitioning test. Copying the target makes the
    // move end on it exactly, free of interpolation rounding.
    endTime = 0.0f;
    prevX = currentX = targetX;
}

float Util::Transistor::Update() {
    if (endTime > 0.0f) {
        const float now = engine::Time::ScaledTime();
        const float span = endTime - startTime;
        // At now == endTime the value is already the target, but the move still counts as running
        // until an Update with a later time calls Finish.
        if (now <= endTime && span > 0.0f) {
            float p = engine::Mathf::Min((now - startTime) / span, 1.0f);
            // Squaring gives a slow start: from 0 to 100 over 2 seconds, the value after 1 second
            // is 25 where LINEAR gives 50.
            if (mode == Mode::X2) p = p * p;
            currentX = engine::Mathf::Lerp(startX, targetX, p);
            // prevX holds the rounded value during a move and the exact target once it is
            // finished.
            prevX = engine::Mathf::Round(currentX);
        } else {
            // Past the end, or a span that cannot be divided by (fields set by hand).
            Finish();
        }
    }
    return currentX;
}

// ---- SceneObjectTool

engine::GameObject* SceneObjectTool::CreateAndAttach(const engine::GameObject* source, Transform* parent,
                                                     bool activate) {
    if (source == nullptr) {
        engine::Log::Error("SceneObjectTool.CreateAndAttach: no source object");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(*source);
    if (copy == nullptr) return nullptr;
    // The flag is set before the copy is under its parent and before its position and scale are
    // reset, so code run by the activation must not rely on those.
    copy->SetActive(activate);
    copy->transform().SetParent(parent);
    // Local values are relative to the parent, so they are set after SetParent. The rotation is
    // left alone.
    copy->transform().SetLocalPosition(Vector3::Zero());
    copy->transform().SetLocalScale(Vector3::One());
    return copy;
}

void SceneObjectTool::RemoveAllChild(Transform* parent) {
    if (parent == nullptr) return;
    // Detaching shortens the child list, so counting up would skip children. The test before the
    // decrement stops the unsigned index at 0: three children are visited as 2, 1, 0.
    for (size_t i = parent->ChildCount(); i-- > 0;) {
        Transform* child = parent->GetChild(i);
        if (child == nullptr) continue;
        // Destruction waits for the end of the frame; detaching now keeps the old children out of
        // the parent's count if it is refilled before then.
        child->SetParent(nullptr);
        engine::Destroy(&child->gameObject());
    }
}

void SceneObjectTool::SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

void SceneObjectTool::DisableAllChild(Transform* parent) {
    if (parent == nullptr) return;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        if (Transform* child = parent->GetChild(i)) child->gameObject().SetActive(false);
    }
}

Transform* SceneObjectTool::FindFirstSelfInactiveChild(Transform* parent) {
    if (parent == nullptr) return nullptr;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        Transform* child = parent->GetChild(i);
        // Tests the child's own flag, so a child that is hidden just because its parent is
        // inactive does not match.
        if (child != nullptr && !child->gameObject().ActiveSelf()) return child;
    }
    return nullptr;
}

// ---- StringUtil

const std::vector<char> StringUtil::DEFAULT_DELIMITER_CHAR_LIST{','};

std::vector<int32_t> StringUtil::ConvertStrListToIntArray(std::string_view text, const std::vector<char>& delimiters,
                                                          BadPiece badPiece) {
    const std::vector<char>& cuts = delimiters.empty() ? DEFAULT_DELIMITER_CHAR_LIST : delimiters;
    auto isCut = [&cuts](char c) {
        for (char d : cuts) {
            if (c == d) return true;
        }
        return false;
    };
    std::vector<int32_t> out;
    size_t begin = 0;
    // The extra round at i == size closes the last piece, which has no delimiter after it.
    // "1,,x,3" gives 1, 3 with Skip and 1, 0, 3 with KeepDefault; the empty piece takes no
    // position in either.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isCut(text[i])) continue;
        const std::string_view piece = text.substr(begin, i - begin);
        begin = i + 1;
        if (piece.empty()) continue;
        if (const auto value = engine::ParseInt32(piece)) {
            out.push_back(*value);
            continue;
        }
        engine::Log::Error("StringUtil.ConvertStrListToIntArray: \"" + std::string(piece) + "\" in \"" +
                           std::string(text) + "\" is not an integer" +
                           (badPiece == BadPiece::KeepDefault ? "; kept as 0" : "; skipped"));
        if (badPiece == BadPiece::KeepDefault) out.push_back(0);
    }
    return out;
}

}  // namespace game
