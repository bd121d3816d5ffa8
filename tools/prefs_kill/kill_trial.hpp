#pragma once
// One trial of the crash-safety check of the preference store: a child
// process saves new generations of a known store over and over, the parent
// kills it (SIGKILL) after a given delay and then checks that the file reads
// back whole, as one generation, no older than the last save the child
// finished. Shared by the test and the tool.

#include <cstdint>
#include <filesystem>
#include <string>

namespace prefs_kill {

struct TrialResult {
    bool ok = false;
    std::string problem;    // why not ok
    int finished = 0;       // last generation the child reported saved
    int found = 0;          // generation on disk after the kill
    bool tempLeft = false;  // a temporary file was left behind (a kill inside a save)
};

// `file` holds the previous trial's generation (or nothing). The child
// starts from it, so generations grow across trials.
TrialResult RunTrial(const std::filesystem::path& file, uint32_t delayMicros);

}  // namespace prefs_kill
