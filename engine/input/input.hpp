#pragma once
// What the player is doing this frame: touches, the pointer, keys and typed
// text. The input module polls the current world's input back end once per
// frame, in the Input phase, and everything here reads that frame's result,
// so scripts in Update, routines and the UI all see the same input.
//
// The module's per-world state is made by the first call into it (any
// Input:: function, or making a ScriptedInput); from then on it polls at the
// start of every frame. Until it exists nothing is polled, so the app calls
// Input::Attach() before its first frame (ScriptedInput::Install() already
// does).
//
// Besides input, each poll applies the window's events: a resize sets the
// screen size (Screen::SetSize), focus lost or gained goes to the world's
// application events, and a quit request ends the loop (World::Quit).

#include <string>
#include <vector>

#include "engine/backend/input_backend.hpp"
#include "engine/math/vector.hpp"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger this frame. The list is rebuilt every frame: keep the finger
// id, not the touch, across frames.
struct Touch {
    int fingerId = -1;
    Vector2 position;       // screen pixels, origin bottom left, y up
    Vector2 deltaPosition;  // movement since last frame; zero when it began or ended
    TouchPhase phase = TouchPhase::Canceled;
};

struct Input {
    // Makes the module's state for the current world (polling starts with
    // the next frame's Input phase). Any other call does this as well.
    static void Attach();

    static int TouchCount();
    // Out of range: an error line and a touch with finger id -1, phase Canceled.
    static Touch GetTouch(int index);
    // This frame's touches, in the order the fingers first touched. A finger
    // that lifted this frame is still listed, with phase Ended.
    static const std::vector<Touch>& Touches();

    // Buttons 0 (left, primary), 1 (right), 2 (middle); others log an error
    // and read false. Button 0 is also held while finger 0 touches, so
    // touch-only input drives the primary pointer.
    static bool GetMouseButtonDown(int button);  // pressed this frame
    static bool GetMouseButton(int button);      // held now
    static bool GetMouseButtonUp(int button);    // released this frame
    // Finger 0's position while it touches (and the frame it lifts); else
    // the mouse's, once it moved or a button is held; else where the pointer
    // last was.
    static Vector2 MousePosition();

    static bool GetKeyDown(KeyCode key);  // pressed this frame
    static bool GetKey(KeyCode key);      // held now
    static bool GetKeyUp(KeyCode key);    // released this frame
    // Text typed this frame, valid UTF-8.
    static const std::string& InputString();
    // Escape or the Android back key pressed this frame.
    static bool BackKeyDown();
};

}  // namespace engine
