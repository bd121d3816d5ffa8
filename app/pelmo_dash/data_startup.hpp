#pragma once
// The game's start-up data path, run headless until the boot chain exists:
// the preference store in a save folder, the object kept across scenes, the
// first-launch check, the language and the whole table load list over the
// content folder. Flushes the preferences and returns the exit code.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace app {

struct DataStartupOptions {
    std::filesystem::path saveDir;     // holds preferences.json
    std::filesystem::path contentDir;  // holds manifest.json
    std::filesystem::path script;      // a session script to play after the start-up; empty: none
    bool trace = false;
    uint64_t seed = 1;
};

// 0 when every step ran and the preferences are on disk; 1 otherwise (with
// an error line saying why).
int RunDataStartup(const DataStartupOptions& options);

// Data rows of a table text: its non-empty lines minus the header.
int TableRowCount(std::string_view text);

}  // namespace app
