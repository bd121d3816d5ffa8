#pragma once
// Saved games for tests and the desktop build, kept as files in a folder
// the caller gives ("<name>.save"), so a save followed by a load works
// across a restart. A commit writes a temporary file, syncs it and renames
// it over the old one: a crash leaves the old or the new content, never a
// mix. Open, read and commit answers come from scripts (default: succeed);
// an open can also be told to hand out an empty snapshot whatever is
// stored. Every call is recorded.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/fake_script.hpp"
#include "platform/game_services/saved_games.hpp"

namespace platform {

struct SavedGameOpenStep : Timed<SavedGameOpenStep> {
    enum class Kind { Succeed, Fail, EmptySnapshot };
    Kind kind = Kind::Succeed;

    static SavedGameOpenStep Succeed() { return SavedGameOpenStep(); }
    static SavedGameOpenStep Fail() { return With(Kind::Fail); }
    // Opens, but with no content, as the platforms sometimes do.
    static SavedGameOpenStep EmptySnapshot() { return With(Kind::EmptySnapshot); }

private:
    static SavedGameOpenStep With(Kind kind) {
        SavedGameOpenStep s;
        s.kind = kind;
        return s;
    }
};

class FakeSavedGames : public SavedGames {
public:
    // A saved game holds the player's preference dictionary; a file past
    // this (or one that is no regular file) is refused as unreadable.
    static constexpr size_t kMaxSavedGameBytes = 8u << 20;

    explicit FakeSavedGames(std::filesystem::path directory) : m_directory(std::move(directory)) {}

    FakeScript<SavedGameOpenStep>& OpenScript() { return m_openScript; }
    // Fail and cancel both answer Failed.
    FakeScript<FakeStep>& ReadScript() { return m_readScript; }
    FakeScript<FakeStep>& CommitScript() { return m_commitScript; }

    void Open(std::string_view name, SavedGameOpen options, engine::Callback<SavedGameStatus, SavedGame> done) override;
    void ReadAll(const SavedGame& game, engine::Callback<SavedGameStatus, SavedBytes> done) override;
    void CommitAndClose(const SavedGame& game, SavedBytes bytes, engine::Callback<SavedGameStatus> done) override;
    void Close(const SavedGame& game) override;

    // What is on disk for `name`; none when nothing is (or it cannot be read).
    std::optional<SavedBytes> Stored(std::string_view name) const;
    std::filesystem::path FileFor(std::string_view name) const;
    size_t OpenCount() const { return m_open.size(); }
    const std::filesystem::path& Directory() const { return m_directory; }
    std::vector<std::string> Calls() const { return m_calls.Calls(); }
    FakeResponder& Responder() { return m_responder; }

private:
    struct Snapshot {
        std::string name;
        SavedBytes bytes;
    };
    // Not found when missing; false with a log line on a read error.
    bool ReadFile(const std::string& name, bool* found, SavedBytes* bytes) const;
    bool WriteFile(const std::string& name, const SavedBytes& bytes);

    std::filesystem::path m_directory;
    std::map<uint64_t, Snapshot> m_open;
    uint64_t m_nextHandle = 1;
    FakeScript<SavedGameOpenStep> m_openScript;
    FakeScript<FakeStep> m_readScript;
    FakeScript<FakeStep> m_commitScript;
    CallLog m_calls;
    FakeResponder m_responder;  // last: joins its workers first
};

}  // namespace platform
