#pragma once
// The headless session's player (--autoplay). It gives input only through
// the session's scripted input source and reads only what the game shows
// anyone: the scene, the UI objects on screen, the track objects ahead on
// the live segments and the hero's lane and state. In the lobby it opens the
// world map and starts a `Normal` run on BakeryTown (unless a script is
// still at work there); in a run it swipes away from what is ahead, for a
// limited time of play, and into the lane of a rocket ahead when the way
// there is clear; it declines the continue offer and leaves the result
// screen for the lobby.
// Its work is over once the lobby opens again after a result.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/input/scripted_input.hpp"
#include "engine/math/vector.hpp"

namespace app {

class Autoplay {
public:
    // The UI it taps, by object path (as a session script names them).
    static constexpr const char* kRunButton = "Canvas_Lobby/i_UILobby/Button_Run";
    static constexpr const char* kNormalButton = "Canvas_Lobby/WorldMap/Pattern_Normal";
    static constexpr const char* kPlayButton = "Canvas_Lobby/WorldMap/Scroll/Content/Theme_BakeryTown/Button_Play";
    static constexpr const char* kLobbyButton = "GameUIManager/i_cvsGame/Result/i_objResultUI/Button_Lobby";

    // Swipes go to the touch area, ahead of the hero in its lane.
    struct Look {
        float reach = 1.1f;       // seconds of running ahead it reacts to
        float minReach = 25.0f;   // track units it always looks ahead
        int swipeFrames = 4;      // frames a swipe takes
        int settleFrames = 12;    // frames after a swipe before the next
        int lookEveryFrames = 3;  // the track is read this often
        // Seconds of play after which it stops steering, so that every run
        // reaches its end (a good run on an easy track would not).
        float giveUpSeconds = 150.0f;
    };

    // `frameTime`: the session's fixed frame time.
    Autoplay(engine::ScriptedInput& input, double frameTime) : m_input(input), m_frameTime(frameTime) {}
    Autoplay(engine::ScriptedInput& input, double frameTime, Look look)
        : m_input(input), m_look(look), m_frameTime(frameTime) {}

    // Before frame `frame` runs. `menusFree`: no script is left to choose
    // in the lobby.
    void BeforeFrame(int64_t frame, bool menusFree);
    // Only the run's part, whatever the scene is called (a scene of the
    // benchmark's own): the result, the continue offer and the steering.
    void PlayRun(int64_t frame) { InRun(frame); }
    // The run is over and the lobby is open again.
    bool Done() const { return m_done; }

private:
    void InLobby(int64_t frame, bool menusFree);
    void InRun(int64_t frame);
    void Steer(int64_t frame);
    bool TapUi(int64_t frame, const char* path);
    void Swipe(int64_t frame, engine::Vector2 from, engine::Vector2 to);

    engine::ScriptedInput& m_input;
    Look m_look;
    double m_frameTime;
    int64_t m_playFrames = 0;  // frames of play in this run
    bool m_done = false;
    bool m_resultSeen = false;
    bool m_inRun = false;
    int64_t m_nextMenuTap = 0;  // no menu tap before this frame
    int64_t m_nextLook = 0;     // the track is not read before this frame
    int64_t m_nextSwipe = 0;    // no swipe before this frame
    int m_lobbyStep = 0;        // taps done toward a run
};

}  // namespace app
