#pragma once
// Command-line options of the game executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool trace = false;
    int frames = 300;
    bool framesGiven = false;  // --frames was on the command line
    std::string script;        // --script FILE; empty without one
    std::string saveDir;       // --save-dir DIR; empty without one
    uint64_t seed = 1;
};

// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

}  // namespace app
