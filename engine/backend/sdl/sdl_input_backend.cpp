/*
 * Turns SDL's events into one RawInput for each Poll. Handle sorts an event into what is collected
 * for the next poll (keys, text and quit in m_pending, focus changes in a queue) or what lasts
 * across polls (contacts, mouse position, held buttons). Mouse and fingers share one contact list
 * through Press, Move and Release, keyed by device and finger. Poll drains the queue, hands over
 * the collected part, drops the contacts that ended and lists the rest.
 */
#include "engine/backend/sdl/sdl_input_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/backend/screen.hpp"
#include "engine/backend/sdl/sdl_context.hpp"

namespace engine::sdl {

namespace {

// The device half of the mouse's contact key; the finger half is 0, so the left button has at most
// one live contact.
constexpr int64_t kMouseDevice = -1;

KeyCode Translate(SDL_Keycode key) {
    // SDL's codes for letters and digits are consecutive, so an offset maps them: SDLK_c is 2 past
    // SDLK_a and gives KeyCode::A + 2. KeyCode must therefore list its letters, and its digits, in
    // order and without gaps.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (key - SDLK_0));
    switch (key) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        default: return KeyCode::Unknown;
    }
}

// The result indexes m_buttons and m_clicked, which have three slots; -1 makes Handle drop the
// event.
int ButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

SdlInputBackend::SdlInputBackend(std::shared_ptr<SdlContext> context) : m_context(std::move(context)) {}

void SdlInputBackend::SetFallbackWindowSize(int width, int height) {
    m_fallbackWidth = width;
    m_fallbackHeight = height;
}

Letterbox SdlInputBackend::CurrentLetterbox() const {
    int width = m_context ? m_context->WindowWidth() : 0;
    int height = m_context ? m_context->WindowHeight() : 0;
    // No context and no window both end up as 0 here, and the fallback size takes over.
    if (width <= 0 || height <= 0) {
        width = m_fallbackWidth;
        height = m_fallbackHeight;
    }
    return Letterbox::Fit(width, height, Screen::kDefaultWidth, Screen::kDefaultHeight);
}

Vector2 SdlInputBackend::FromWindow(float x, float y) const { return CurrentLetterbox().WindowToVirtual(x, y); }

Vector2 SdlInputBackend::FromTouch(float normalisedX, float normalisedY) const {
    // The window's size is rebuilt from the fit as the scaled screen plus a bar on both sides: 200
    // units at scale 2 with an offset of 50 make 400 + 100 = 500 pixels, so a touch at 0.5 lies at
    // pixel 250.
    const Letterbox box = CurrentLetterbox();
    // Touch positions come as fractions of the window.
    const float width = (static_cast<float>(box.virtualWidth) * box.scale) + 2.0f * box.offsetX;
    const float height = (static_cast<float>(box.virtualHeight) * box.scale) + 2.0f * box.offsetY;
    return box.WindowToVirtual(normalisedX * width, normalisedY * height);
}

SdlInputBackend::Contact* SdlInputBackend::Find(int64_t device, int64_t finger) {
    // Released contacts are passed over, so a finger that lifts and lands again between two polls
    // gets a new contact instead of reviving the old one.
    for (Contact& c : m_contacts)
        if (!c.released && c.touchDevice == device && c.finger == finger) return &c;
    return nullptr;
}

// Gives the smallest id that no listed contact holds: with 0 and 2 in use, 1. Released contacts
// count until Poll removes them, so a new touch cannot take an id whose end the game has yet to
// see.
int SdlInputBackend::FreeId() const {
    for (int id = 0;; ++id) {
        const bool taken =
            std::any_of(m_contacts.begin(), m_contacts.end(), [id](const Contact& c) { return c.id == id; });
        if (!taken) return id;
    }
}

void SdlInputBackend::Press(int64_t device, int64_t finger, Vector2 position) {
    // A second press of a contact that is still down moves it instead of adding a duplicate.
    if (Contact* c = Find(device, finger)) {
        c->position = position;
        return;
    }
    m_contacts.push_back({FreeId(), device, finger, position, false, true});
}

void SdlInputBackend::Move(int64_t device, int64_t finger, Vector2 position) {
    if (Contact* c = Find(device, finger)) c->position = position;
}

// Only marks the contact; Poll takes it off the list, after listing it once if it is still fresh.
void SdlInputBackend::Release(int64_t device, int64_t finger, Vector2 position) {
    if (Contact* c = Find(device, finger)) {
        c->position = position;
        c->released = true;
    }
}

void SdlInputBackend::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // Touch screens also send made-up mouse events; the finger events count.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            m_mouse = FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            // Finds a contact only while the left button is down, so plain hovering changes
            // m_mouse alone.
            Move(kMouseDevice, 0, m_mouse);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const int index = ButtonIndex(event.button.button);
            if (index < 0) break;
            m_mouse = FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            m_buttons[static_cast<size_t>(index)] = down;
            if (down) m_clicked[static_cast<size_t>(index)] = true;
            if (index == 0) {
                if (down) {
                    Press(kMouseDevice, 0, m_mouse);
                } else {
                    Release(kMouseDevice, 0, m_mouse);
                }
            }
            break;
        }
        case SDL_FINGERDOWN:
            Press(event.tfinger.touchId, event.tfinger.fingerId, FromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            Move(event.tfinger.touchId, event.tfinger.fingerId, FromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            Release(event.tfinger.touchId, event.tfinger.fingerId, FromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key sends repeats; just the real press and release are passed on.
            if (event.key.repeat) break;
            const KeyCode key = Translate(event.key.keysym.sym);
            if (key == KeyCode::Unknown) break;
            m_pending.keys.push_back({key, event.type == SDL_KEYDOWN});
            break;
        }
        case SDL_TEXTINPUT: m_pending.text += event.text.text; break;
        case SDL_WINDOWEVENT: {
            FocusChange change = FocusChange::None;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) change = FocusChange::Lost;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) change = FocusChange::Gained;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) m_pending.quitRequested = true;
            if (change != FocusChange::None) m_focus.push_back(change);
            break;
        }
        case SDL_QUIT: m_pending.quitRequested = true; break;
        default: break;
    }
}

RawInput SdlInputBackend::Poll() {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) Handle(event);

    // A moved-from RawInput has no promised contents, so m_pending is set anew for the next poll.
    RawInput raw = std::move(m_pending);
    m_pending = RawInput{};
    // With Lost and Gained both waiting, this poll reports Lost and the next one Gained.
    if (!m_focus.empty()) {
        raw.focus = m_focus.front();
        m_focus.pop_front();
    }
    // The virtual screen keeps its size whatever the window does: a resize
    // only moves the letterbox, so none is reported.
    // A lifted finger leaves the list, so the game sees it end this frame;
    // one that touched and lifted since the last poll is listed this once.
    m_contacts.erase(
        std::remove_if(m_contacts.begin(), m_contacts.end(), [](const Contact& c) { return c.released && !c.fresh; }),
        m_contacts.end());
    for (Contact& c : m_contacts) {
        raw.contacts.push_back({c.id, c.position});
        // A contact that is already released is no longer fresh from here on, so the next poll
        // erases it.
        c.fresh = false;
    }
    raw.mousePosition = m_mouse;
    for (size_t i = 0; i < m_buttons.size(); ++i) raw.mouseButtons[i] = m_buttons[i] || m_clicked[i];
    m_clicked.fill(false);
    return raw;
}

}  // namespace engine::sdl
