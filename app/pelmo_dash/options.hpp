#pragma once
// Command-line options of the game executable.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool trace = false;
    bool demo = false;      // --demo: the engine demo scenes instead of the game
    bool autoplay = false;  // --autoplay: a built-in player plays a run to its result
    int frames = 300;
    bool framesGiven = false;  // --frames was on the command line
    std::string script;        // --script FILE; empty without one
    std::string saveDir;       // --save-dir DIR; empty: the platform's data folder
    uint64_t seed = 1;
    int64_t screenshotFrame = 0;  // --screenshot FRAME FILE; 0: none
    std::string screenshotFile;
};

// A session service a script can call, as the help shows it.
struct ServiceUsage {
    std::string_view name;
    std::string_view args;
};
// What the game's session registers (RegisterBootServices and the session
// clock) and what the demo's does; the help lists these.
inline constexpr ServiceUsage kGameServices[] = {{"clock", "set DATE TIME|advance N minutes|hours|days"},
                                                 {"country", "CODE"},
                                                 {"online", "0|1"},
                                                 {"restart", ""},
                                                 {"hero", "test|real"},
                                                 {"track", "test|real"}};
inline constexpr ServiceUsage kDemoServices[] = {{"clock", "set DATE TIME|advance N minutes|hours|days"},
                                                 {"mark", "WORDS"}};

// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

}  // namespace app
