/*
 * Feeds hand-made SDL events into the queue of an offscreen window and checks what the input
 * backend makes of them. The push helpers queue events without touching the backend; nothing is
 * read until Poll drains the queue and returns one RawInput for the frame. So a test's pushes
 * between two polls count as one frame, and their order matters. The last fixture puts the same
 * backend behind the engine's input module, where Step takes the place of Poll and the checks look
 * at touches, keys and the quit request.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/backends.hpp"
#include "engine/backend/sdl/letterbox.hpp"
#include "engine/backend/sdl/sdl_context.hpp"
#include "engine/backend/sdl/sdl_input_backend.hpp"
#include "engine/input/input.hpp"
#include "tests/support/world_fixture.hpp"

using engine::FocusChange;
using engine::KeyCode;
using engine::RawInput;
using engine::sdl::SdlContext;
using engine::sdl::SdlInputBackend;

namespace {

// A 540x1200 window: the 1080x1920 screen at half size, 120 px bars at the
// top and bottom.
constexpr int kWindowWidth = 540;
// The height is deliberately too tall for the 1080x1920 shape: 540 px of width give a scale of
// 0.5, so the screen takes 960 px and (1200 - 960) / 2 = 120 px are left on each side.
constexpr int kWindowHeight = 1200;

// Returns null when either video or the window fails to open, and the fixtures turn that into a
// skipped test instead of a failed one. The driver variable is set before Open because SDL reads
// it when video starts; the last argument makes it replace a value already in the environment.
std::shared_ptr<SdlContext> OpenWindow() {
    // No display in tests: SDL's offscreen driver still makes windows.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto context = SdlContext::Open(engine::sdl::kVideo);
    if (!context->Ok()) return nullptr;
    engine::sdl::WindowOptions options;
    options.width = kWindowWidth;
    options.height = kWindowHeight;
    options.hidden = true;
    if (!context->OpenWindow(options)) return nullptr;
    return context;
}

// Coordinates are window pixels with y growing downwards, as SDL reports them. SDL_PushEvent gives
// 1 only when the event was queued, so the assertion also catches an event dropped by a filter. An
// ASSERT here leaves just this helper: the test is marked failed but its body goes on.
void PushMouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushMouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Unlike the mouse helpers, x and y are fractions of the window from 0 to 1. In the 540x1200
// window (0.5, 0.5) means pixel (270, 600). The touch device id is the same for each call, so
// fingers differ by their finger id alone.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Fills in the key code but leaves the scancode at zero, so the key has to be recognised by its
// symbol. The repeat flag marks the extra key-down events a held key produces.
void PushKey(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The window id stays 0, which is no open window's id in SDL, so these events are told apart by
// their kind alone.
void PushWindowEvent(Uint8 what) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Gives each test its own window and a backend with an empty queue. A skip or a failed assertion
// in SetUp keeps the test body from running, so the bodies use the context and input without null
// checks.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = OpenWindow();
        if (!context) GTEST_SKIP() << "SDL offscreen video is not available: " << SDL_GetError();
        // The expected positions are worked out for exactly this size, so a driver that opened
        // another one would make them meaningless.
        ASSERT_EQ(context->WindowWidth(), kWindowWidth);
        ASSERT_EQ(context->WindowHeight(), kWindowHeight);
        input = std::make_unique<SdlInputBackend>(context);
        // What the window's own opening queued.
        input->Poll();
        // Focus changes come out one per poll, so a single poll could leave a second one waiting,
        // and it would then turn up in the test's first result.
        input->Poll();
    }

    std::shared_ptr<SdlContext> context;
    std::unique_ptr<SdlInputBackend> input;
};

// One window pixel and the virtual point it must become. The virtual screen has its origin at the
// bottom left, so y is flipped as well as scaled.
struct MappedPoint {
    // Becomes part of the test's name, where gtest allows only letters, digits and underscores.
    const char* name;
    int windowX;
    int windowY;
    float virtualX;
    float virtualY;
};

class SdlInputMapping : public SdlInputTest, public ::testing::WithParamInterface<MappedPoint> {};

// With the scale of 0.5 and the 120 px bar, x is doubled and y becomes 1920 - (y - 120) * 2. For
// the quarter point (135, 840) that is x 270 and y 1920 - 1440 = 480. A point on a bar is not
// clamped: window y 20 gives 1920 + 200 = 2120. The mouse position must agree with the contact,
// since both come from the same press.
TEST_P(SdlInputMapping, LeftMouseIsFingerZeroInVirtualPixels) {
    const MappedPoint& p = GetParam();
    PushMouseButton(true, p.windowX, p.windowY);
    const RawInput raw = input->Poll();
    ASSERT_EQ(raw.contacts.size(), 1u);
    EXPECT_EQ(raw.contacts[0].id, 0);
    EXPECT_FLOAT_EQ(raw.contacts[0].position.x, p.virtualX);
    EXPECT_FLOAT_EQ(raw.contacts[0].position.y, p.virtualY);
    EXPECT_TRUE(raw.mouseButtons[0]);
    EXPECT_FLOAT_EQ(raw.mousePosition.x, p.virtualX);
    EXPECT_FLOAT_EQ(raw.mousePosition.y, p.virtualY);
}

INSTANTIATE_TEST_SUITE_P(Letterbox, SdlInputMapping,
                         ::testing::Values(MappedPoint{"centre", 270, 600, 540.0f, 960.0f},
                                           MappedPoint{"screen_top_left", 0, 120, 0.0f, 1920.0f},
                                           MappedPoint{"screen_bottom_right", 540, 1080, 1080.0f, 0.0f},
                                           MappedPoint{"quarter", 135, 840, 270.0f, 480.0f},
                                           // On the bar above the screen: beyond its top edge.
                                           MappedPoint{"top_bar", 270, 20, 540.0f, 2120.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SdlInputTest, PressMoveReleaseIsOneFingerThatMovesAndLifts) {
    PushMouseButton(true, 270, 600);
    RawInput down = input->Poll();
    ASSERT_EQ(down.contacts.size(), 1u);

    // Two moves in one frame collapse into one contact at the last place: y 400 gives 1920 - 280 *
    // 2 = 1360, and the 1160 of the first move is never seen.
    PushMouseMove(270, 500);
    PushMouseMove(270, 400);
    RawInput moved = input->Poll();
    ASSERT_EQ(moved.contacts.size(), 1u);
    EXPECT_EQ(moved.contacts[0].id, 0);
    EXPECT_FLOAT_EQ(moved.contacts[0].position.y, 1360.0f);  // a swipe up of 400 virtual px

    RawInput still = input->Poll();
    ASSERT_EQ(still.contacts.size(), 1u) << "held without moving is still touching";

    // The release carries its own position, with no move event before it. The mouse must still
    // follow it: y 300 gives 1920 - 180 * 2 = 1560.
    PushMouseButton(false, 270, 300);
    RawInput up = input->Poll();
    EXPECT_TRUE(up.contacts.empty()) << "the finger ends in the frame that sees it lift";
    EXPECT_FLOAT_EQ(up.mousePosition.y, 1560.0f);
    EXPECT_FALSE(up.mouseButtons[0]);
}

// When press and release arrive in the same poll, the release is held back until the next one.
// Applying both at once would leave no contact and no button in either frame, and a quick tap
// would be lost.
TEST_F(SdlInputTest, AClickBetweenTwoPollsIsStillSeen) {
    PushMouseButton(true, 270, 600);
    PushMouseButton(false, 270, 600);
    RawInput raw = input->Poll();
    ASSERT_EQ(raw.contacts.size(), 1u);
    EXPECT_TRUE(raw.mouseButtons[0]);
    RawInput after = input->Poll();
    EXPECT_TRUE(after.contacts.empty());
    EXPECT_FALSE(after.mouseButtons[0]);
}

// Only the left button acts as a finger. The right one shows up at index 1 of the button states
// and leaves index 0, the left, alone.
TEST_F(SdlInputTest, OtherButtonsAreNoFinger) {
    PushMouseButton(true, 270, 600, SDL_BUTTON_RIGHT);
    RawInput raw = input->Poll();
    EXPECT_TRUE(raw.contacts.empty());
    EXPECT_TRUE(raw.mouseButtons[1]);
    EXPECT_FALSE(raw.mouseButtons[0]);
}

// SDL's finger ids are arbitrary numbers, here 100 and 200, and are mapped to small ids in order
// of touching down: 0 and 1. An id belongs to its finger until that finger lifts, so the remaining
// one does not slide down to 0.
TEST_F(SdlInputTest, TouchFingersAreContactsWithStableIds) {
    PushFinger(SDL_FINGERDOWN, 100, 0.5f, 0.5f);
    RawInput one = input->Poll();
    ASSERT_EQ(one.contacts.size(), 1u);
    EXPECT_EQ(one.contacts[0].id, 0) << "a touch screen's first finger drives the primary pointer";
    EXPECT_FLOAT_EQ(one.contacts[0].position.x, 540.0f);
    EXPECT_FLOAT_EQ(one.contacts[0].position.y, 960.0f);

    // The made-up mouse events a touch screen also sends count for nothing.
    PushMouseButton(true, 10, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    PushFinger(SDL_FINGERDOWN, 200, 0.25f, 0.5f);
    // Finger 100 moves after finger 200 has landed, so the move must be matched by finger id and
    // not go to the newest contact. 0.75 * 540 = 405 window px, doubled to 810.
    PushFinger(SDL_FINGERMOTION, 100, 0.75f, 0.5f);
    RawInput two = input->Poll();
    ASSERT_EQ(two.contacts.size(), 2u);
    EXPECT_EQ(two.contacts[0].id, 0);
    EXPECT_FLOAT_EQ(two.contacts[0].position.x, 810.0f);
    EXPECT_EQ(two.contacts[1].id, 1);
    EXPECT_FLOAT_EQ(two.contacts[1].position.x, 270.0f);

    PushFinger(SDL_FINGERUP, 100, 0.75f, 0.5f);
    RawInput left = input->Poll();
    ASSERT_EQ(left.contacts.size(), 1u);
    EXPECT_EQ(left.contacts[0].id, 1) << "the finger still down keeps its id";
}

struct KeyCase {
    const char* name;
    SDL_Keycode sdl;
    KeyCode key;
};

class SdlInputKeys : public SdlInputTest, public ::testing::WithParamInterface<KeyCase> {};

// Three events give two entries, because the repeat is dropped. Press and release stay together in
// one poll, in order: keys are reported as a list of changes, so a quick press cannot vanish as a
// mouse click could.
TEST_P(SdlInputKeys, KeyPressAndReleaseInOrder) {
    PushKey(GetParam().sdl, true);
    PushKey(GetParam().sdl, true, true);  // the key repeat of a held key
    PushKey(GetParam().sdl, false);
    const RawInput raw = input->Poll();
    ASSERT_EQ(raw.keys.size(), 2u);
    EXPECT_EQ(raw.keys[0].key, GetParam().key);
    EXPECT_TRUE(raw.keys[0].down);
    EXPECT_EQ(raw.keys[1].key, GetParam().key);
    EXPECT_FALSE(raw.keys[1].down);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SdlInputKeys,
    ::testing::Values(KeyCase{"left", SDLK_LEFT, KeyCode::Left}, KeyCase{"right", SDLK_RIGHT, KeyCode::Right},
                      KeyCase{"up", SDLK_UP, KeyCode::Up}, KeyCase{"down", SDLK_DOWN, KeyCode::Down},
                      KeyCase{"escape", SDLK_ESCAPE, KeyCode::Escape},
                      KeyCase{"android_back", SDLK_AC_BACK, KeyCode::Back},
                      KeyCase{"enter", SDLK_RETURN, KeyCode::Enter},
                      KeyCase{"backspace", SDLK_BACKSPACE, KeyCode::Backspace}, KeyCase{"letter", SDLK_q, KeyCode::Q},
                      KeyCase{"digit", SDLK_7, KeyCode::Digit7}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SdlInputTest, KeysTheEngineHasNoCodeForAreDropped) {
    PushKey(SDLK_F5, true);
    EXPECT_TRUE(input->Poll().keys.empty());
}

TEST_F(SdlInputTest, TypedTextIsPassedOn) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "\xea\xb0\x80", sizeof e.text.text);  // Korean "ga"
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // SDL_PushEvent copies the event into the queue, so the same struct can be refilled for the
    // second text. The size limit counts the terminating zero.
    SDL_strlcpy(e.text.text, "b", sizeof e.text.text);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // Texts from one poll are joined in order. The literal is split because a hex escape takes in
    // as many hex digits as follow, and the b would be read as part of the last byte.
    EXPECT_EQ(input->Poll().text,
              "\xea\xb0\x80"
              "b");
    EXPECT_EQ(input->Poll().text, "");
}

// A RawInput holds one focus change, so a second one waits for the next poll. Keeping only the
// latest of lost and gained would hide that the game was ever away.
TEST_F(SdlInputTest, FocusChangesReachTheGameOnePerPoll) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(input->Poll().focus, FocusChange::Lost);
    EXPECT_EQ(input->Poll().focus, FocusChange::None);
    // Away and back between two frames: the pause (which saves) still happens.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(input->Poll().focus, FocusChange::Lost);
    EXPECT_EQ(input->Poll().focus, FocusChange::Gained);
}

struct QuitCase {
    const char* name;
    Uint32 type;
    Uint8 windowEvent;
};

class SdlInputQuit : public SdlInputTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(SdlInputQuit, ClosingAsksToQuit) {
    SDL_Event e;
    SDL_zero(e);
    e.type = GetParam().type;
    // SDL_Event is a union: for SDL_QUIT this writes 0 into memory that is already zero, so both
    // cases can share the code.
    e.window.event = GetParam().windowEvent;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_TRUE(input->Poll().quitRequested);
    // The request is reported once and does not stick to later polls.
    EXPECT_FALSE(input->Poll().quitRequested);
}

INSTANTIATE_TEST_SUITE_P(Close, SdlInputQuit,
                         ::testing::Values(QuitCase{"quit", SDL_QUIT, 0},
                                           QuitCase{"window_close", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SdlInputTest, ResizingMovesTheLetterboxNotTheVirtualScreen) {
    SDL_SetWindowSize(context->Window(), 1000, 900);  // wide: bars at the sides
    input->Poll();
    // 900 / 1920 px per virtual px; the screen is 506.25 px wide, from x 246.875.
    PushMouseButton(true, 500, 450);
    RawInput raw = input->Poll();
    EXPECT_FALSE(raw.resize.has_value());
    ASSERT_EQ(raw.contacts.size(), 1u);
    EXPECT_NEAR(raw.contacts[0].position.x, 540.0f, 1.5f);
    EXPECT_NEAR(raw.contacts[0].position.y, 960.0f, 0.01f);
}

// Through the engine's input module: what the game reads each frame.
class SdlInputInWorld : public testing_support::WorldTest {
protected:
    // Opening events are drained while this function still owns the backend, since Install takes
    // it over by move. Attach follows once the backend is installed.
    void SetUp() override {
        WorldTest::SetUp();
        context = OpenWindow();
        if (!context) GTEST_SKIP() << "SDL offscreen video is not available";
        auto backend = std::make_unique<SdlInputBackend>(context);
        backend->Poll();
        backend->Poll();
        engine::Backends::Install(nullptr, std::move(backend), nullptr);
        engine::Input::Attach();
    }
    std::shared_ptr<SdlContext> context;
};

// The raw contact is already gone in the frame of the release, so the input module has to notice
// its absence and report the touch once more as Ended. The move of 324 - 270 = 54 window px
// becomes a delta of 108 virtual px.
TEST_F(SdlInputInWorld, ATapIsATouchThatBeginsAndEnds) {
    PushMouseButton(true, 270, 600);
    Step();
    ASSERT_EQ(engine::Input::TouchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    PushMouseMove(324, 600);
    Step();
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(engine::Input::GetTouch(0).deltaPosition.x, 108.0f);
    PushMouseButton(false, 324, 600);
    Step();
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
}

// Neither key is released, so the second Step tells the two kinds of query apart: the down checks
// hold for the first frame only, while GetKey stays true for as long as the key is held.
TEST_F(SdlInputInWorld, EscapeIsTheBackKeyAndArrowsAreKeys) {
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_LEFT, true);
    Step();
    EXPECT_TRUE(engine::Input::BackKeyDown());
    EXPECT_TRUE(engine::Input::GetKeyDown(KeyCode::Left));
    Step();
    EXPECT_FALSE(engine::Input::BackKeyDown());
    EXPECT_TRUE(engine::Input::GetKey(KeyCode::Left));
}

TEST_F(SdlInputInWorld, WindowCloseEndsTheWorld) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    Step();
    EXPECT_TRUE(world().QuitRequested());
}

}  // namespace
