/*
 * Keeps a queue of input events sorted by frame and, at each Poll, applies the ones that are due
 * to a lasting picture of fingers, buttons and pointer. The scripting calls only add to the queue;
 * nothing takes effect until Poll reaches the event's frame. Touches and mouse buttons live on
 * from poll to poll and are copied whole into the result, while keys and text are handed over
 * once, in the poll that consumes them. An event that must wait stays in the queue under its old
 * frame, so the next poll meets it again before newer ones.
 */
#include "engine/input/scripted_input.hpp"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/backend/backends.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

namespace engine {

ScriptedInput::ScriptedInput() { Input::Attach(); }

ScriptedInput& ScriptedInput::Install() {
    auto made = std::make_unique<ScriptedInput>();
    // Taken before the move, which empties `made` but leaves the object itself where it is.
    ScriptedInput& ref = *made;
    Backends::Install(nullptr, std::move(made), nullptr);
    return ref;
}

void ScriptedInput::Add(int64_t frame, Event event) { m_events.emplace(frame, std::move(event)); }

void ScriptedInput::TouchDown(int64_t frame, int finger, Vector2 position) {
    Add(frame, {Kind::TouchDown, finger, position, true, {}});
}

void ScriptedInput::TouchMove(int64_t frame, int finger, Vector2 position) {
    Add(frame, {Kind::TouchMove, finger, position, false, {}});
}

void ScriptedInput::TouchUp(int64_t frame, int finger) { Add(frame, {Kind::TouchUp, finger, {}, false, {}}); }

void ScriptedInput::Key(int64_t frame, KeyCode key, bool down) {
    Add(frame, {Kind::Key, static_cast<int>(key), {}, down, {}});
}

void ScriptedInput::Text(int64_t frame, std::string text) { Add(frame, {Kind::Text, 0, {}, false, std::move(text)}); }

void ScriptedInput::Tap(int64_t frame, Vector2 position) {
    TouchDown(frame, 0, position);
    TouchUp(frame + 1, 0);
}

void ScriptedInput::Swipe(int64_t frame, Vector2 from, Vector2 to, int frames) {
    if (frames < 1) {
        Log::Error("ScriptedInput::Swipe: needs at least 1 frame, got " + std::to_string(frames) + "; using 1");
        frames = 1;
    }
    TouchDown(frame, 0, from);
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        // The last move uses `to` itself, so rounding in the interpolation cannot leave the finger
        // slightly off. With 4 frames from x 0 to x 8 the moves give 2, 4, 6 and 8, and the finger
        // lifts on the fifth frame after the down.
        TouchMove(frame + i, 0, i == frames ? to : Vector2::LerpUnclamped(from, to, t));
    }
    TouchUp(frame + frames + 1, 0);
}

void ScriptedInput::MouseButton(int64_t frame, int button, bool down, Vector2 position) {
    // Poll uses the button as an array index without a check of its own, so a bad number must be
    // stopped here.
    if (button < 0 || button >= static_cast<int>(m_mouseButtons.size())) {
        Log::Error("ScriptedInput::MouseButton: button " + std::to_string(button) + " does not exist (0..2); ignored");
        return;
    }
    Add(frame, {Kind::Mouse, button, position, down, {}});
}

RawInput ScriptedInput::Poll() {
    const World* world = World::CurrentOrNull();
    // With no world the frame counts as 0, so events for frame 1 and later stay queued.
    const int64_t now = world ? world->FrameCount() : 0;
    RawInput raw;

    // Fingers and buttons pressed or released in this poll, and those whose
    // remaining events wait for the next one.
    std::set<int> touchedFingers, heldBackFingers, pressedButtons, heldBackButtons;

    for (auto it = m_events.begin(); it != m_events.end() && it->first <= now;) {
        const Event& e = it->second;
        bool consumed = true;
        switch (e.kind) {
            case Kind::TouchDown:
            case Kind::TouchUp:
            case Kind::TouchMove: {
                // Once one event of a finger waits, its later ones must wait too, moves included,
                // or they would overtake it and be applied out of order.
                if (heldBackFingers.count(e.id)) {
                    consumed = false;
                    break;
                }
                auto contact = std::find_if(m_contacts.begin(), m_contacts.end(),
                                            [&](const Contact& c) { return c.finger == e.id; });
                // If a down for frame 5 and an up for frame 6 are both first seen at frame 10, the
                // down is applied and the up stays for the next poll. Moves are exempt because
                // they do not change whether the finger is held.
                if (e.kind != Kind::TouchMove && touchedFingers.count(e.id)) {
                    heldBackFingers.insert(e.id);
                    consumed = false;
                    break;
                }
                if (e.kind == Kind::TouchDown) {
                    if (contact != m_contacts.end()) {
                        Log::Warning("ScriptedInput: finger " + std::to_string(e.id) +
                                     " is already down; moved instead");
                        contact->position = e.position;
                    } else {
                        m_contacts.push_back({e.id, e.position});
                        touchedFingers.insert(e.id);
                    }
                } else if (contact == m_contacts.end()) {
                    Log::Warning("ScriptedInput: finger " + std::to_string(e.id) + " is not down; event ignored");
                } else if (e.kind == Kind::TouchMove) {
                    contact->position = e.position;
                } else {
                    m_contacts.erase(contact);
                    touchedFingers.insert(e.id);
                }
                break;
            }
            case Kind::Mouse: {
                if (heldBackButtons.count(e.id)) {
                    consumed = false;
                    break;
                }
                bool& held = m_mouseButtons[static_cast<size_t>(e.id)];
                // Only a real change of state counts as a press or release. An event that repeats
                // the current state just moves the pointer, and a second change waits along with
                // its position.
                if (held != e.down && pressedButtons.count(e.id)) {
                    heldBackButtons.insert(e.id);
                    consumed = false;
                    break;
                }
                m_mousePosition = e.position;
                if (held != e.down) pressedButtons.insert(e.id);
                held = e.down;
                break;
            }
            // Keys are passed on as a list of changes, so a down and an up in one poll both
            // arrive, in order, and neither needs to wait.
            case Kind::Key: raw.keys.push_back({static_cast<KeyCode>(e.id), e.down}); break;
            case Kind::Text: raw.text += e.text; break;
        }
        // Erasing destroys the event `e` refers to, so nothing may use it after this point.
        it = consumed ? m_events.erase(it) : std::next(it);
    }

    raw.contacts.reserve(m_contacts.size());
    for (const Contact& c : m_contacts) raw.contacts.push_back({c.finger, c.position});
    raw.mousePosition = m_mousePosition;
    raw.mouseButtons = m_mouseButtons;
    return raw;
}

}  // namespace engine
