#pragma once
// A scripted headless session: a plain-text list of input, waits and fake
// service calls keyed by frame. See tools/README.md for the format.
//
// The parser either accepts the whole script or refuses it: every malformed
// line is logged with its line number and nothing is returned, so a session
// never runs half a script.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/input_backend.hpp"
#include "engine/math/vector.hpp"

namespace engine {

enum class SessionCommandKind {
    Tap,          // finger 0 at a screen point
    TapObject,    // finger 0 at the screen centre of a UI object, found by path
    Swipe,        // finger 0 from a point to a point over some frames
    Key,          // a key press, or only its down or up half
    Text,         // typed text
    WaitFrames,   // let this many frames run
    WaitSeconds,  // let this many unscaled seconds pass
    Service,      // a line for a named fake-service handler
    Expect,       // the trace so far must hold a line containing the text
    ExpectNot,    // the trace so far must hold no line containing the text
    Quit,         // end the session
};

enum class KeyAction { Press, Down, Up };

struct SessionCommand {
    SessionCommandKind kind = SessionCommandKind::Quit;
    int line = 0;                  // 1-based line in the script
    std::optional<int64_t> frame;  // from "at N"; else the frame the script has reached
    Vector2 from;                  // tap point, swipe start
    Vector2 to;                    // swipe end
    int frames = 0;                // swipe length, frames to wait
    double seconds = 0.0;          // unscaled seconds to wait
    KeyCode key = KeyCode::Unknown;
    KeyAction keyAction = KeyAction::Press;
    std::string text;               // typed text, object path, service name or expected text
    std::vector<std::string> args;  // service arguments
    std::string source;             // the line as written, without its comment
};

struct SessionScript {
    std::optional<uint64_t> seed;
    std::vector<SessionCommand> commands;  // in script order
};

// Frames from "at" and waits stay below this, so frame sums never overflow.
inline constexpr int64_t kMaxSessionFrame = 1'000'000'000;

// Parses a script. On any malformed line: one error line per bad line
// ("session script line 7: ..."), also appended to `errors` when given, and
// no script. A script taken whose last wait is followed only by checks (and
// quit) gets one warning line naming those checks' lines.
std::optional<SessionScript> ParseSessionScript(std::string_view text, std::vector<std::string>* errors = nullptr);

// Scripts are small; a larger file is refused as unreadable.
inline constexpr size_t kMaxSessionScriptBytes = 1u << 20;

// Reads the file at `path` as given and parses it. A file that cannot be
// read (missing, not a regular file, over the cap) is an error line and no
// script.
std::optional<SessionScript> LoadSessionScript(const std::string& path, std::vector<std::string>* errors = nullptr);

// The script's key names ("back", "space", "a", "7", ...); Unknown for others.
KeyCode SessionKeyFromName(std::string_view name);

}  // namespace engine
