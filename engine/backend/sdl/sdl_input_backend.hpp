#pragma once
// Input from SDL's event queue, in the engine's terms: the left mouse button
// is a finger, touch screens give one contact per finger, positions are
// mapped through the letterbox into the virtual screen, and the window's
// focus and close become the application pause and the quit request.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/backend/input_backend.hpp"
#include "engine/backend/sdl/letterbox.hpp"

union SDL_Event;

namespace engine::sdl {

class SdlContext;

class SdlInputBackend : public InputBackend {
public:
    explicit SdlInputBackend(std::shared_ptr<SdlContext> context);

    RawInput Poll() override;

    // The window size the letterbox is fitted to when there is no window
    // (tests on the bare event queue); a window's own size wins.
    void SetFallbackWindowSize(int width, int height);

    // One event, as Poll handles each it takes from the queue.
    void Handle(const SDL_Event& event);

private:
    struct Contact {
        int id = 0;
        int64_t touchDevice = 0;  // the mouse: -1
        int64_t finger = 0;
        Vector2 position;
        bool released = false;
        bool fresh = true;  // not yet reported
    };

    Letterbox CurrentLetterbox() const;
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromTouch(float normalisedX, float normalisedY) const;
    Contact* Find(int64_t device, int64_t finger);
    void Press(int64_t device, int64_t finger, Vector2 position);
    void Move(int64_t device, int64_t finger, Vector2 position);
    void Release(int64_t device, int64_t finger, Vector2 position);
    int FreeId() const;

    std::shared_ptr<SdlContext> m_context;
    int m_fallbackWidth = 0;
    int m_fallbackHeight = 0;

    std::vector<Contact> m_contacts;
    Vector2 m_mouse;
    std::array<bool, 3> m_buttons{};
    // A click that went down and up between two polls still counts as held
    // in the poll that reports it.
    std::array<bool, 3> m_clicked{};
    RawInput m_pending;
    // One focus change per poll, so a pause and a return between two polls
    // both reach the game.
    std::deque<FocusChange> m_focus;
};

}  // namespace engine::sdl
