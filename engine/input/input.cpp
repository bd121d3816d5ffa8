/*
 * Turns raw device reports into one frame's worth of touches, pointer, buttons, keys and typed
 * text. A per-world service registers a hook for the Input phase; each poll compares the new
 * report with the state kept from the last one to work out phases and press or release edges.
 * Touches are settled first, since the pointer and button 0 follow finger 0, and window events are
 * applied last. The static Input functions only check their argument and read what the latest poll
 * left in the service.
 */
#include "engine/input/input.hpp"

#include <array>
#include <cmath>
#include <string>

#include "engine/backend/backends.hpp"
#include "engine/backend/screen.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/text/encoding.hpp"

namespace engine {
namespace {

// Sizes the key arrays, which are indexed by key code. Codes above Digit9 are rejected as unknown,
// so a key added after it needs this bound raised.
constexpr int kKeyCount = static_cast<int>(KeyCode::Digit9) + 1;
constexpr int kButtonCount = 3;

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Valid text passes through unchanged. Otherwise it is decoded and encoded again one code point at
// a time, the loop relying on DecodeUtf8 to advance `pos`.
std::string Sanitized(const std::string& text) {
    if (IsValidUtf8(text)) return text;
    Log::Warning("Input: typed text is not valid UTF-8; bad bytes replaced");
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) AppendUtf8(out, DecodeUtf8(text, pos));
    return out;
}

class InputService {
public:
    InputService() {
        // The hook captures `this`, so the service must stay at one address (hence no copying) and
        // must remove the hook before it dies.
        m_hook = World::Current().AddPhaseHook(FramePhase::Input, [this] { Poll(); });
    }
    InputService(const InputService&) = delete;
    InputService& operator=(const InputService&) = delete;
    ~InputService() {
        if (World* world = World::CurrentOrNull()) world->RemovePhaseHook(m_hook);
    }

    std::vector<Touch> touches;
    std::array<bool, kButtonCount> buttonHeld{};
    std::array<bool, kButtonCount> buttonDown{};
    std::array<bool, kButtonCount> buttonUp{};
    Vector2 pointer;
    std::array<bool, kKeyCount> keyHeld{};
    std::array<bool, kKeyCount> keyDown{};
    std::array<bool, kKeyCount> keyUp{};
    std::string text;

private:
    void Poll() {
        RawInput raw = Backends::Input().Poll();
        // Must be worked out before ApplyWindowEvents clears m_focused. A repeated loss report
        // while already unfocused cancels nothing.
        const bool losingFocus = raw.focus == FocusChange::Lost && m_focused;
        UpdateTouches(raw.contacts, losingFocus);
        UpdatePointer(raw);
        UpdateKeys(raw.keys);
        text = Sanitized(raw.text);
        // Comes last so that focus, pause and quit handling runs with this frame's input already
        // in place.
        ApplyWindowEvents(raw);
    }

    // Builds the new list in two passes: fingers from the last frame are matched by id and
    // continued or ended, then contacts not yet seen begin.
    void UpdateTouches(const std::vector<RawContact>& contacts, bool cancel) {
        std::vector<Touch> next;
        std::vector<bool> seen(contacts.size(), false);
        auto findContact = [&](int finger) -> int {
            for (size_t i = 0; i < contacts.size(); ++i)
                if (contacts[i].id == finger) return static_cast<int>(i);
            return -1;
        };
        auto positionOf = [&](const RawContact& c, Vector2 fallback) {
            if (Finite(c.position)) return c.position;
            Log::Warning("Input: touch " + std::to_string(c.id) + " has a non-finite position; kept the last one");
            return fallback;
        };
        // Fingers already down keep their place in the list.
        for (const Touch& previous : touches) {
            // Ended and canceled touches are listed for a single frame. If the same id is still
            // reported, it is left unseen here and the second pass begins it as a new touch.
            if (previous.phase == TouchPhase::Ended || previous.phase == TouchPhase::Canceled) continue;
            const int i = findContact(previous.fingerId);
            if (i < 0) {
                next.push_back({previous.fingerId, previous.position, Vector2::Zero(), TouchPhase::Ended});
                continue;
            }
            seen[static_cast<size_t>(i)] = true;
            // A finger going from (10, 20) to (13, 20) gets delta (3, 0) and Moved. A non-finite
            // position falls back to the previous one, giving zero delta and Stationary.
            const Vector2 now = positionOf(contacts[static_cast<size_t>(i)], previous.position);
            const bool moved = now.x != previous.position.x || now.y != previous.position.y;
            next.push_back(
                {previous.fingerId, now, now - previous.position, moved ? TouchPhase::Moved : TouchPhase::Stationary});
        }
        for (size_t i = 0; i < contacts.size(); ++i) {
            if (seen[i]) continue;
            // findContact returns the first index with an id, so a later duplicate fails this
            // test: with ids 4, 4 the entry at index 1 finds 0 and is dropped.
            if (findContact(contacts[i].id) != static_cast<int>(i)) {
                Log::Warning("Input: touch " + std::to_string(contacts[i].id) +
                             " reported twice; the first one counts");
                continue;
            }
            next.push_back(
                {contacts[i].id, positionOf(contacts[i], Vector2::Zero()), Vector2::Zero(), TouchPhase::Began});
        }
        // Losing focus cancels every touch: the game will not see them lift.
        // A finger still down when focus comes back begins again.
        if (cancel) {
            for (Touch& t : next) {
                t.phase = TouchPhase::Canceled;
                t.deltaPosition = Vector2::Zero();
            }
        }
        touches = std::move(next);
    }

    const Touch* FingerZero() const {
        for (const Touch& t : touches)
            if (t.fingerId == 0) return &t;
        return nullptr;
    }

    void UpdatePointer(const RawInput& raw) {
        const Touch* zero = FingerZero();
        // An ended or canceled finger counts as up, so button 0 is released in that same frame
        // unless the mouse itself holds it.
        const bool zeroDown = zero && (zero->phase == TouchPhase::Began || zero->phase == TouchPhase::Moved ||
                                       zero->phase == TouchPhase::Stationary);
        bool anyButton = false;
        for (int b = 0; b < kButtonCount; ++b) {
            const bool held = raw.mouseButtons[static_cast<size_t>(b)] || (b == 0 && zeroDown);
            const size_t i = static_cast<size_t>(b);
            // Both edges compare with last frame's buttonHeld, so they must be set before it is
            // overwritten. Held false then true gives down for one frame, then plain held.
            buttonDown[i] = held && !buttonHeld[i];
            buttonUp[i] = !held && buttonHeld[i];
            buttonHeld[i] = held;
            anyButton = anyButton || raw.mouseButtons[i];
        }
        const bool mouseMoved = raw.mousePosition.x != m_lastRawMouse.x || raw.mousePosition.y != m_lastRawMouse.y;
        if (Finite(raw.mousePosition)) {
            // Tracked even while finger 0 drives the pointer, so after the lift the pointer stays
            // put until the mouse really moves or a button is held.
            m_lastRawMouse = raw.mousePosition;
        } else {
            Log::Warning("Input: the mouse position is not finite; ignored");
        }
        if (zero) {
            pointer = zero->position;
        } else if ((mouseMoved || anyButton) && Finite(raw.mousePosition)) {
            pointer = raw.mousePosition;
        }
    }

    // Input is a list of transitions, not a snapshot, so keyHeld carries over between frames while
    // the edges are cleared. A down and an up in one poll set both keyDown and keyUp and leave the
    // key not held.
    void UpdateKeys(const std::vector<KeyTransition>& keys) {
        keyDown.fill(false);
        keyUp.fill(false);
        for (const KeyTransition& k : keys) {
            const int index = static_cast<int>(k.key);
            if (index <= 0 || index >= kKeyCount) {
                Log::Warning("Input: unknown key code " + std::to_string(index) + " ignored");
                continue;
            }
            const size_t i = static_cast<size_t>(index);
            if (k.down && !keyHeld[i]) {
                keyDown[i] = true;
                keyHeld[i] = true;
            } else if (!k.down && keyHeld[i]) {
                keyUp[i] = true;
                keyHeld[i] = false;
            }
            // A repeated down while held, or an up of a key not held, changes nothing.
        }
    }

    void ApplyWindowEvents(const RawInput& raw) {
        if (raw.resize) Screen::SetSize(raw.resize->width, raw.resize->height);
        World& world = World::Current();
        // Focus loss is also the application pause (the moment to save);
        // coming back undoes them in reverse order.
        if (raw.focus == FocusChange::Lost && m_focused) {
            // Set before the world is notified, so the state is already current when handlers run,
            // and a second loss report sends nothing.
            m_focused = false;
            world.SendApplicationFocus(false);
            world.SendApplicationPause(true);
        } else if (raw.focus == FocusChange::Gained && !m_focused) {
            m_focused = true;
            world.SendApplicationPause(false);
            world.SendApplicationFocus(true);
        }
        if (raw.quitRequested) world.Quit();
    }

    World::HookId m_hook = 0;
    Vector2 m_lastRawMouse;
    bool m_focused = true;
};

InputService& State() { return World::Current().Service<InputService>(); }

bool ValidButton(int button) {
    if (button >= 0 && button < kButtonCount) return true;
    Log::Error("Input: mouse button " + std::to_string(button) + " does not exist (0..2)");
    return false;
}

// Returns -1 for a code that has no slot. Code 0 is refused silently, others out of range with an
// error.
int KeyIndex(KeyCode key) {
    const int index = static_cast<int>(key);
    if (index > 0 && index < kKeyCount) return index;
    if (index != 0) Log::Error("Input: unknown key code " + std::to_string(index));
    return -1;
}

}  // namespace

void Input::Attach() { State(); }

int Input::TouchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = State().touches;
    if (index >= 0 && static_cast<size_t>(index) < touches.size()) return touches[static_cast<size_t>(index)];
    Log::Error("Input::GetTouch: index " + std::to_string(index) + " out of range (" + std::to_string(touches.size()) +
               " touches)");
    return Touch{};
}

// Refers to the service's own list, whose contents the next poll replaces; copy what must outlast
// the frame.
const std::vector<Touch>& Input::Touches() { return State().touches; }

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && State().buttonDown[static_cast<size_t>(button)];
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && State().buttonHeld[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && State().buttonUp[static_cast<size_t>(button)];
}

Vector2 Input::MousePosition() { return State().pointer; }

bool Input::GetKeyDown(KeyCode key) {
    const int i = KeyIndex(key);
    return i > 0 && State().keyDown[static_cast<size_t>(i)];
}
bool Input::GetKey(KeyCode key) {
    const int i = KeyIndex(key);
    return i > 0 && State().keyHeld[static_cast<size_t>(i)];
}
bool Input::GetKeyUp(KeyCode key) {
    const int i = KeyIndex(key);
    return i > 0 && State().keyUp[static_cast<size_t>(i)];
}

const std::string& Input::InputString() { return State().text; }

bool Input::BackKeyDown() { return GetKeyDown(KeyCode::Escape) || GetKeyDown(KeyCode::Back); }

}  // namespace engine
