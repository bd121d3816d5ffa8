#pragma once
// What a front end's input layer hands the engine once per frame: raw touches,
// mouse, key transitions, typed text and window events, already translated
// out of the window system's types.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vector.hpp"

namespace engine {

enum class KeyCode {
    Unknown,
    Escape,
    Back,  // the Android back button
    Enter,
    Space,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
};

struct RawContact {
    int id = 0;        // stable while the finger stays down
    Vector2 position;  // screen pixels, origin bottom left
};

struct KeyTransition {
    KeyCode key = KeyCode::Unknown;
    bool down = false;  // false: released
};

enum class FocusChange { None, Lost, Gained };

struct ScreenSize {
    int width = 0;
    int height = 0;
};

struct RawInput {
    std::vector<RawContact> contacts;
    Vector2 mousePosition;               // screen pixels, origin bottom left
    std::array<bool, 3> mouseButtons{};  // left, right, middle: held now
    std::vector<KeyTransition> keys;     // in the order they happened
    std::string text;                    // typed this frame, UTF-8
    std::optional<ScreenSize> resize;    // the new size when the window changed
    FocusChange focus = FocusChange::None;
    bool quitRequested = false;
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Everything that happened since the last call.
    virtual RawInput Poll() = 0;
};

}  // namespace engine
