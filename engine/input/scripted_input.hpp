#pragma once
// An input back end that plays events keyed by frame number: for tests and
// the headless session. An event for frame F is seen by the Input phase of
// the frame whose World::FrameCount() is F (the first frame is 1). Events
// may be added while the world runs; one for the current or a past frame
// comes out at the next poll. Events of one frame come out in the order they
// were added.
//
// A finger (or mouse button) that goes down and up within one poll would be
// invisible to the game, which only sees what is held from frame to frame.
// So its second down or up, and the finger's later events, wait for the
// next poll: every press lasts at least one frame.
//
// Making one also makes the input module's state for the current world, so
// polling runs from the next frame on.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/input_backend.hpp"
#include "engine/math/vector.hpp"

namespace engine {

class ScriptedInput : public InputBackend {
public:
    ScriptedInput();

    // Makes one and installs it as the current world's input back end. The
    // reference is valid while it stays installed in that world.
    static ScriptedInput& Install();

    void TouchDown(int64_t frame, int finger, Vector2 position);
    void TouchMove(int64_t frame, int finger, Vector2 position);
    void TouchUp(int64_t frame, int finger);
    void Key(int64_t frame, KeyCode key, bool down);
    void Text(int64_t frame, std::string text);
    // Finger 0 down at `frame`, up at the next frame.
    void Tap(int64_t frame, Vector2 position);
    // Finger 0 down at `from` on `frame`, then one move per frame reaching
    // `to` after `frames` frames (linear), then up on the frame after that.
    // Fewer than 1 frame logs an error and counts as 1.
    void Swipe(int64_t frame, Vector2 from, Vector2 to, int frames);
    // Button 0..2 pressed or released with the pointer at `position`.
    void MouseButton(int64_t frame, int button, bool down, Vector2 position);

    // Events not yet delivered.
    size_t Pending() const { return m_events.size(); }

    RawInput Poll() override;

private:
    enum class Kind { TouchDown, TouchMove, TouchUp, Key, Text, Mouse };
    struct Event {
        Kind kind;
        int id = 0;  // finger, key or button
        Vector2 position;
        bool down = false;
        std::string text;
    };
    struct Contact {
        int finger;
        Vector2 position;
    };

    void Add(int64_t frame, Event event);

    std::multimap<int64_t, Event> m_events;  // equal frames keep insertion order
    std::vector<Contact> m_contacts;         // fingers down, in the order they touched
    Vector2 m_mousePosition;
    std::array<bool, 3> m_mouseButtons{};
};

}  // namespace engine
