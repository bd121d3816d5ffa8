// Kills a saving process at random moments, many times over, and checks
// after each kill that the preference file reads back whole.
//
//   prefs_kill [--trials N] [--max-delay-us U] [--seed S] [--dir PATH]
//
// Without --dir it works in a fresh temporary folder and removes it after.

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/log.hpp"
#include "engine/random/random.hpp"
#include "tools/prefs_kill/kill_trial.hpp"

int main(int argc, char** argv) {
    int trials = 2000;
    int maxDelay = 12000;
    uint64_t seed = 1;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value falls through to the usage message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--trials" && hasValue) {
            // Text that is not a number becomes 0 here, which the check after the loop refuses.
            trials = std::atoi(argv[++i]);
        } else if (arg == "--max-delay-us" && hasValue) {
            maxDelay = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--dir" && hasValue) {
            dir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--trials N] [--max-delay-us U] [--seed S] [--dir PATH]\n", argv[0]);
            return 2;
        }
    }
    if (trials < 1 || maxDelay < 1) {
        std::fprintf(stderr, "trials and delay must be positive\n");
        return 2;
    }
    // Only a folder made here is removed at the end. One given with --dir keeps its file, so a
    // later run goes on from the generation it holds.
    const bool temporary = dir.empty();
    if (temporary) {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/prefs-kill-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = pattern;
    }
    engine::log_config::SetEcho(false);
    // All trials use this one file, so each starts from what the previous kill left behind.
    const std::filesystem::path file = std::filesystem::path(dir) / "preferences.json";
    engine::Random random(seed);
    int tempLeft = 0;
    int failures = 0;
    int lastGeneration = 0;
    for (int trial = 0; trial < trials; ++trial) {
        // A delay near 0 can kill the child before its first save; longer ones let it finish
        // several.
        const uint32_t delay = static_cast<uint32_t>(random.Range(0, maxDelay));
        const prefs_kill::TrialResult result = prefs_kill::RunTrial(file, delay);
        tempLeft += result.tempLeft;
        // Stays 0 when the trial stopped before reading the generation back from disk.
        lastGeneration = result.found;
        // A failure is counted and printed, and the remaining trials still run.
        if (!result.ok) {
            ++failures;
            std::printf("trial %d (kill after %u us): %s\n", trial, delay, result.problem.c_str());
        }
    }
    std::printf("%d trials, %d failures, %d left a temporary file, %d generations saved\n", trials, failures, tempLeft,
                lastGeneration);
    if (temporary) {
        // With an error code, a failed cleanup does not throw and so cannot replace the exit
        // status.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return failures == 0 ? 0 : 1;
}
