#pragma once
// Replaces a file so that a crash at any moment leaves either the old or the
// new contents: write "<file>.tmp", sync it, rename it over the file, sync
// the folder. The folder must exist; callers decide how to make it.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The points of a write, for tests that stop a process at one of them.
enum class DurableWriteStep {
    TempWritten,  // the temporary file is written and synced, not yet renamed
    Renamed,      // it replaced the old file; the folder is not yet synced
};

struct DurableWriteOptions {
    mode_t mode = 0644;  // of a newly made file, before the umask
    std::function<void(DurableWriteStep)> stepHook;
};

// Why a write failed.
struct DurableWriteProblem {
    // "creating the temporary file", "writing", "syncing", "closing",
    // "replacing the file" or "syncing the folder".
    std::string step;
    int error = 0;  // the errno
    // Only the folder sync failed: the new contents are in place but may
    // not survive a power cut.
    bool fileReplaced = false;

    std::string Text() const;  // "<step>: <system message>"
};

// False, with `problem` filled in when given, when any step failed; the
// temporary file is removed unless it was already renamed.
bool WriteFileDurably(const std::filesystem::path& file, std::string_view bytes, DurableWriteProblem* problem = nullptr,
                      const DurableWriteOptions& options = {});

}  // namespace engine
