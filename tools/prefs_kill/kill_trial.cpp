/*
 * Forks a child that saves numbered generations, kills it and judges what is left on disk. The two
 * processes share only the preference file and a pipe, down which the child sends each number once
 * its save has succeeded. Each value follows from generation and key index alone, so the parent
 * can rebuild the expected contents from the number in the file. The child must be reaped before
 * the pipe is drained and the file opened, or both could still change.
 */
#include "tools/prefs_kill/kill_trial.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "engine/prefs/preference_store.hpp"

namespace prefs_kill {
namespace {

constexpr int kKeys = 24;

std::string Key(int i) { return "key" + std::to_string(i); }

// Lengths change with the generation, so a torn or mixed file cannot pass
// for a whole one.
std::string Value(int generation, int i) {
    // Lengths run from 0 to 2999. For key 3, generation 1 gives (131 + 2931) % 3000 = 62 and
    // generation 2 gives 193.
    const size_t length = static_cast<size_t>((generation * 131 + i * 977) % 3000);
    std::string text = std::to_string(generation) + ":" + std::to_string(i) + "\n";
    text.append(length, static_cast<char>('a' + (generation + i) % 26));
    return text + "\xc3\xa9\n";
}

void Fill(engine::PreferenceStore& store, int generation) {
    store.SetInt("generation", generation);
    for (int i = 0; i < kKeys; ++i) store.SetString(Key(i), Value(generation, i));
}

// Leaves only through _exit, so exit handlers and output buffers inherited from the parent do not
// run or flush twice. The codes tell a failed open, save and report apart.
[[noreturn]] void ChildLoop(const std::filesystem::path& file, int ackFd) {
    engine::PreferenceStore store;
    if (!store.Open(file)) _exit(3);
    int generation = store.GetInt("generation", 0);
    for (;;) {
        Fill(store, ++generation);
        if (!store.Save()) _exit(4);
        // Reported after the save, so a kill between the two leaves the file one generation ahead
        // of the pipe.
        if (::write(ackFd, &generation, sizeof generation) != sizeof generation) _exit(5);
    }
}

bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

}  // namespace

TrialResult RunTrial(const std::filesystem::path& file, uint32_t delayMicros) {
    TrialResult result;
    {
        engine::PreferenceStore before;
        if (!before.Open(file)) {
            result.problem = "the file did not read back before the trial";
            return result;
        }
        // Stands as the result if the child dies before its first report.
        result.finished = before.GetInt("generation", 0);
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        result.problem = "no pipe";
        return result;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        result.problem = "no fork";
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (child == 0) {
        ::close(fds[0]);
        ChildLoop(file, fds[1]);
    }
    ::close(fds[1]);
    ::usleep(delayMicros);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    // With the child dead and the parent's write end closed, read ends once the queued numbers are
    // used up instead of blocking; the last number wins.
    int generation = 0;
    while (::read(fds[0], &generation, sizeof generation) == sizeof generation) result.finished = generation;
    ::close(fds[0]);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        result.problem = "the child ended by itself (status " + std::to_string(status) + ")";
        return result;
    }
    std::filesystem::path temp = file;
    temp += ".tmp";
    result.tempLeft = Exists(temp);

    engine::PreferenceStore store;
    const bool opened = store.Open(file);
    std::filesystem::path bad = file;
    bad += ".bad";
    // A refused file is moved aside under this name, so its presence fails the trial too.
    if (!opened || Exists(bad)) {
        result.problem = "the file does not read back";
        return result;
    }
    result.found = store.GetInt("generation", 0);
    // After a report of 41, both 41 and 42 pass; 40 would mean a finished save was lost.
    if (result.found < result.finished || result.found > result.finished + 1) {
        result.problem = "generation " + std::to_string(result.found) + " on disk after generation " +
                         std::to_string(result.finished) + " was saved";
        return result;
    }
    if (result.found == 0) {
        if (store.Size() != 0) result.problem = "a store without a generation holds values";
        result.ok = result.problem.empty();
        return result;
    }
    // The keys plus the generation entry make 25. The loop below looks up known names only, so
    // this count is what catches extra ones.
    if (store.Size() != static_cast<size_t>(kKeys + 1)) {
        result.problem =
            "generation " + std::to_string(result.found) + " has " + std::to_string(store.Size()) + " values";
        return result;
    }
    for (int i = 0; i < kKeys; ++i) {
        if (store.GetString(Key(i)) != Value(result.found, i)) {
            result.problem = "generation " + std::to_string(result.found) + " is mixed at " + Key(i);
            return result;
        }
    }
    result.ok = true;
    return result;
}

}  // namespace prefs_kill
