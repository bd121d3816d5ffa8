/*
 * Keeps saved games as files in one folder and answers the calls on them from scripts. Open reads
 * the file into memory and files the bytes under a new handle in m_open; ReadAll serves that copy,
 * and CommitAndClose writes new bytes to disk and drops the handle. Scripted steps are taken when
 * a call is made, while handles and files are looked at when its answer is delivered. A game
 * therefore has to be opened, and its callback reached, before it can be read or committed.
 */
#include "platform/game_services/fake_saved_games.hpp"

#include <string_view>
#include <system_error>

#include "engine/core/durable_file.hpp"
#include "engine/core/file_read.hpp"
#include "engine/core/log.hpp"

namespace platform {
std::filesystem::path FakeSavedGames::FileFor(std::string_view name) const {
    return m_directory / (std::string(name) + ".save");
}

// A missing file is not an error: the result is true with found false and bytes untouched. False
// means that the file is there but could not be read.
bool FakeSavedGames::ReadFile(const std::string& name, bool* found, SavedBytes* bytes) const {
    const std::filesystem::path file = FileFor(name);
    engine::FileRead read = engine::ReadFileBounded(file, kMaxSavedGameBytes);
    *found = read.status != engine::FileReadStatus::Missing;
    if (!*found) return true;
    if (!read.Ok()) {
        engine::Log::Error("saved games: " + file.string() + " " + read.Problem());
        return false;
    }
    bytes->assign(read.bytes.begin(), read.bytes.end());
    return true;
}

bool FakeSavedGames::WriteFile(const std::string& name, const SavedBytes& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(m_directory, ec);
    std::string why;
    if (ec) {
        why = "creating the folder: " + ec.message();
    } else {
        // A failed write still counts as success if the new file has already replaced the old one,
        // since a later read will find the new bytes.
        engine::DurableWriteProblem problem;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // The folder sync is best effort here: the new file is already in place.
        if (engine::WriteFileDurably(FileFor(name), text, &problem) || problem.fileReplaced) return true;
        why = problem.Text();
    }
    engine::Log::Error("saved games: cannot write \"" + name + "\" in " + m_directory.string() + ": " + why);
    return false;
}

std::optional<SavedBytes> FakeSavedGames::Stored(std::string_view name) const {
    bool found = false;
    SavedBytes bytes;
    // The name is checked first because it becomes part of a path. An invalid name, an unreadable
    // file and a missing one all give nullopt.
    if (!IsValidSavedGameName(name) || !ReadFile(std::string(name), &found, &bytes) || !found) return std::nullopt;
    return bytes;
}

void FakeSavedGames::Open(std::string_view name, SavedGameOpen options,
                          engine::Callback<SavedGameStatus, SavedGame> done) {
    m_calls.Record("Open",
                   {name, options.createIfMissing ? "create" : "existing", ConflictPolicyName(options.conflictPolicy)});
    // Taken before the name is checked, so a refused name uses up a queued step as well.
    SavedGameOpenStep step = m_openScript.Next().value_or(SavedGameOpenStep::Succeed());
    std::string wanted(name);
    if (!IsValidSavedGameName(wanted)) {
        engine::Log::Error("saved games: refused the name \"" + wanted + "\" (1 to 100 of A-Z a-z 0-9 - . _ ~)");
        // Even a refusal goes through the responder, with default timing, so done never runs
        // inside Open.
        m_responder.Answer({}, [done = std::move(done)]() { done.Invoke(SavedGameStatus::Failed, SavedGame()); });
        return;
    }
    m_responder.Answer(step.timing, [this, wanted, options, kind = step.kind, done = std::move(done)]() {
        if (kind == SavedGameOpenStep::Kind::Fail) {
            done.Invoke(SavedGameStatus::Failed, SavedGame());
            return;
        }
        SavedBytes bytes;
        // Any other kind that gets here skips the disk and opens the game with empty bytes,
        // whatever the file holds and even if createIfMissing is false.
        if (kind == SavedGameOpenStep::Kind::Succeed) {
            bool found = false;
            if (!ReadFile(wanted, &found, &bytes)) {
                done.Invoke(SavedGameStatus::Failed, SavedGame());
                return;
            }
            // A missing file that may be created opens with empty bytes; nothing is written until
            // a commit.
            if (!found && !options.createIfMissing) {
                done.Invoke(SavedGameStatus::NotFound, SavedGame());
                return;
            }
        }
        // Nobody would ever close it.
        if (!done.OwnerAlive()) return;
        // Each open gets its own handle, so the same name opened twice gives two independent
        // entries with their own bytes.
        SavedGame game{m_nextHandle++, wanted};
        m_open[game.handle] = {wanted, std::move(bytes)};
        done.Invoke(SavedGameStatus::Success, game);
    });
}

void FakeSavedGames::ReadAll(const SavedGame& game, engine::Callback<SavedGameStatus, SavedBytes> done) {
    m_calls.Record("ReadAll", {game.name});
    FakeStep step = m_readScript.Next().value_or(FakeStep::Succeed());
    m_responder.Answer(step.timing, [this, game, outcome = step.outcome, done = std::move(done)]() {
        // Looked up at delivery: a game closed while the read was waiting fails here, even if the
        // script says succeed.
        auto open = m_open.find(game.handle);
        if (open == m_open.end()) {
            engine::Log::Warning("saved games: read of \"" + game.name + "\", which is not open");
            done.Invoke(SavedGameStatus::Failed, SavedBytes());
            return;
        }
        if (outcome != FakeOutcome::Succeed) {
            done.Invoke(SavedGameStatus::Failed, SavedBytes());
            return;
        }
        // These are the bytes as they were at Open; a commit made since through another handle
        // doesn't show.
        done.Invoke(SavedGameStatus::Success, open->second.bytes);
    });
}

void FakeSavedGames::CommitAndClose(const SavedGame& game, SavedBytes bytes, engine::Callback<SavedGameStatus> done) {
    m_calls.Record("CommitAndClose", {game.name, std::to_string(bytes.size()) + " bytes"});
    FakeStep step = m_commitScript.Next().value_or(FakeStep::Succeed());
    auto commit = [this, game, outcome = step.outcome, bytes = std::move(bytes), done = std::move(done)]() {
        auto open = m_open.find(game.handle);
        if (open == m_open.end()) {
            engine::Log::Warning("saved games: commit of \"" + game.name + "\", which is not open");
            done.Invoke(SavedGameStatus::Failed);
            return;
        }
        // Copied out because erase destroys the entry that holds it.
        const std::string name = open->second.name;
        // The handle is gone whether or not the write succeeds, so a retry needs a new Open. A
        // scripted failure or cancel leaves the file as it was.
        m_open.erase(open);
        bool written = outcome == FakeOutcome::Succeed && WriteFile(name, bytes);
        done.Invoke(written ? SavedGameStatus::Success : SavedGameStatus::Failed);
    };
    m_responder.Answer(step.timing, std::move(commit));
}

void FakeSavedGames::Close(const SavedGame& game) {
    m_calls.Record("Close", {game.name});
    // Closing a handle that is not open, or closing twice, does nothing. The file is not touched.
    m_open.erase(game.handle);
}

}  // namespace platform
