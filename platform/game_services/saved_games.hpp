#pragma once
// Saved games: named snapshots of bytes kept by the platform. A snapshot is
// opened by name, read whole, then either committed with new bytes (which
// closes it) or closed unchanged. Results arrive on the main thread at a
// dispatcher drain, never inside the call; a callback whose owner is gone
// does nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event/event.hpp"

namespace platform {

// Which version wins when the platform holds two of one snapshot.
enum class ConflictPolicy { MostRecentlySaved, LongestPlaytime, Original };

const char* ConflictPolicyName(ConflictPolicy policy);

struct SavedGameOpen {
    bool createIfMissing = true;
    ConflictPolicy conflictPolicy = ConflictPolicy::MostRecentlySaved;
};

enum class SavedGameStatus { Success, NotFound, Failed };

const char* SavedGameStatusName(SavedGameStatus status);

// An open snapshot. The handle is 0 for none.
struct SavedGame {
    uint64_t handle = 0;
    std::string name;

    bool IsValid() const { return handle != 0; }
};

using SavedBytes = std::vector<uint8_t>;

class SavedGames {
public:
    virtual ~SavedGames() = default;

    // A new snapshot (created because it was missing) has no content; so
    // may an existing one. Callers treat an empty read as a failed load.
    virtual void Open(std::string_view name, SavedGameOpen options,
                      engine::Callback<SavedGameStatus, SavedGame> done) = 0;
    // The content as it was when the snapshot was opened.
    virtual void ReadAll(const SavedGame& game, engine::Callback<SavedGameStatus, SavedBytes> done) = 0;
    // Replaces the whole content with `bytes` and closes the snapshot,
    // whether or not the write worked.
    virtual void CommitAndClose(const SavedGame& game, SavedBytes bytes, engine::Callback<SavedGameStatus> done) = 0;
    // Closes without writing.
    virtual void Close(const SavedGame& game) = 0;
};

// Names the platforms accept: 1 to 100 of A-Z a-z 0-9 - . _ ~
bool IsValidSavedGameName(std::string_view name);

}  // namespace platform
