#pragma once
// The game's start-up, headless: the preference store in a save folder, the
// object kept across scenes, the desktop's fake services, then the boot
// scenes (permission gate, logos, the loading steps with the whole table
// load list over the content folder) into the lobby. Flushes the
// preferences and returns the exit code.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace app {

class FrontEnd;

struct DataStartupOptions {
    std::filesystem::path saveDir;     // holds preferences.json
    std::filesystem::path contentDir;  // holds manifest.json
    std::filesystem::path script;      // a session script played from the first frame; empty: none
    int frames = 300;                  // frames to run (with a script: the cap, when given)
    bool framesGiven = false;
    bool trace = false;
    // The built-in player (autoplay.hpp); the session then ends when it is
    // done, at --frames or at the script's quit, not at the script's end.
    bool autoplay = false;
    uint64_t seed = 1;
    // --screenshot: frame FRAME drawn offscreen to this PNG file (0: none).
    int64_t screenshotFrame = 0;
    std::filesystem::path screenshotFile;
    // The window, when the run has one (front_end.hpp): its back ends go
    // into the world and it hears of every frame. Null: headless.
    FrontEnd* frontEnd = nullptr;
};

// 0 when every step ran and the preferences are on disk; 1 otherwise (with
// an error line saying why), also when the boot could not go on and ended
// the world with an error. Without a trace, a run that got to its frames
// ends with a short summary on stdout: the scenes, the save folder, where
// to see more. The save folder is made private (0700) when missing.
int RunDataStartup(const DataStartupOptions& options);

// Data rows of a table text: its non-empty lines minus the header.
int TableRowCount(std::string_view text);

}  // namespace app
