#pragma once
// Small operations shared by every scene: scene check, percentage roll,
// Bezier points, child search, the value easer, scene-tree helpers, comma
// lists and the silent log facade.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/ray.hpp"
#include "engine/math/vector.hpp"

namespace game {

class Util {
public:
    // True when the active scene's name equals `sceneName`, both lower-cased.
    static bool CheckCurrentScene(std::string_view sceneName);
    // Always false for 0; else a real draw in [0, 100] (both ends) below the percentage.
    static bool CheckProbability(float percentage);
    // `t` itself or the first descendant (inactive ones too, depth-first) named exactly `name`.
    static engine::Transform* FindChildIncludingDeactivated(engine::Transform* t, std::string_view name);

    // Cubic Bezier point of the first four control points. Fewer than four
    // (or a missing transform) logs and gives the zero point.
    static engine::Vector3 CalculateBezierCurve(float t, const std::vector<engine::Ref<engine::Transform>>& points);
    static engine::Vector3 CalculateBezierCurve(float t, const std::vector<engine::Vector3>& points);
    static engine::Vector2 CalculateBezierCurve(float t, const std::vector<engine::Vector2>& points);
    static engine::Vector3 CalculateQuadraticBezierCurve(float t, engine::Vector3 p0, engine::Vector3 p1,
                                                         engine::Vector3 p2);
    // Distance from `point` to the ray's line.
    static float DistanceToLine(const engine::Ray& ray, engine::Vector3 point);

    // Eases a value toward a target over game (scaled) time.
    class Transistor {
    public:
        enum class Mode : int32_t { LINEAR = 0, X2 = 1 };

        float targetX = 0.0f;
        float startX = 0.0f;
        float prevX = 0.0f;
        float currentX = 0.0f;
        float startTime = 0.0f;
        float endTime = 0.0f;  // 0: no move runs
        Mode mode = Mode::LINEAR;

        void Init(float value);
        void Move(float x, float duration, Mode moveMode);
        float Update();
        float GetTargetX() const { return targetX; }
        bool IsTransitioning() const { return endTime > 0.0f; }

    private:
        void Finish();
    };
};

// Nothing lives here; kept as the home of UI helpers.
class UIUtil {};

// Operations on the scene tree.
class SceneObjectTool {
public:
    // A copy of `source`, active as asked, under `parent`, at local position 0 and scale 1.
    static engine::GameObject* CreateAndAttach(const engine::GameObject* source, engine::Transform* parent,
                                               bool activate);
    // Detaches every child at once (last first) and destroys it at the end of the frame.
    static void RemoveAllChild(engine::Transform* parent);
    static void DisableAllChild(engine::Transform* parent);
    // The first direct child whose own active flag is off, or null.
    static engine::Transform* FindFirstSelfInactiveChild(engine::Transform* parent);
    // Shows or hides `object`; nothing when it is gone.
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
};

class StringUtil {
public:
    static const std::vector<char> DEFAULT_DELIMITER_CHAR_LIST;

    // What happens to a piece that is not a 32-bit integer (logged either way).
    enum class BadPiece {
        Skip,         // plain lists: the piece is left out
        KeepDefault,  // lists whose positions mean something: the piece stays as 0
    };

    // Splits on any of the delimiters (a comma when none are given), drops
    // empty pieces and converts the rest.
    static std::vector<int32_t> ConvertStrListToIntArray(std::string_view text,
                                                         const std::vector<char>& delimiters = {},
                                                         BadPiece badPiece = BadPiece::Skip);
};

// Diagnostics of the ads, billing, game-services and store code: discarded.
class TLog {
public:
    template <class T>
    static void Log(const T&) {}
    template <class T>
    static void LogError(const T&) {}
    template <class T>
    static void LogWarning(const T&) {}
};

}  // namespace game
