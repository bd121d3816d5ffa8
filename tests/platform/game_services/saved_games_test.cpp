/*
 * Checks saved games that the fake keeps on disk: opening, reading, committing and closing, and
 * how these fail. Reading and committing need a handle from Open; a commit, even a scripted
 * failure, uses it up, while a handle that was only read is given back with Close. Small helpers
 * make one call, step one frame and return the answer. Each test works in a temporary folder of
 * its own, so a second instance on the same folder can play the part of a restarted game.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_services/fake_saved_games.hpp"
#include "tests/support/world_fixture.hpp"

namespace fs = std::filesystem;
using platform::FakeSavedGames;
using platform::FakeStep;
using platform::SavedBytes;
using platform::SavedGame;
using platform::SavedGameOpen;
using platform::SavedGameOpenStep;
using platform::SavedGameStatus;

namespace {

// Copies by range and not as a C string, so zero bytes inside the text are kept.
SavedBytes Bytes(const std::string& text) { return SavedBytes(text.begin(), text.end()); }

class SavedGamesTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep parallel runs out of each other's folder; what a killed
        // run with the same id left behind is removed first.
        m_dir =
            fs::temp_directory_path() / ("saved-games-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        WorldTest::TearDown();
    }

    struct Opened {
        // Starts as Failed so that an answer that never came is not taken for a success.
        SavedGameStatus status = SavedGameStatus::Failed;
        SavedGame game;
    };
    Opened Open(FakeSavedGames& saves, const std::string& name, SavedGameOpen options = {}) {
        std::optional<Opened> out;
        // The callback writes to a local, so the answer has to come within the one Step below;
        // Read and Commit work the same way.
        saves.Open(name, options,
                   engine::Callback<SavedGameStatus, SavedGame>::Free([&](SavedGameStatus s, SavedGame g) {
                       out = Opened{s, g};
                   }));
        Step();
        EXPECT_TRUE(out.has_value());
        return out.value_or(Opened{});
    }
    std::pair<SavedGameStatus, SavedBytes> Read(FakeSavedGames& saves, const SavedGame& game) {
        std::optional<std::pair<SavedGameStatus, SavedBytes>> out;
        saves.ReadAll(game, engine::Callback<SavedGameStatus, SavedBytes>::Free(
                                [&](SavedGameStatus s, SavedBytes b) { out.emplace(s, std::move(b)); }));
        Step();
        EXPECT_TRUE(out.has_value());
        return out.value_or(std::pair{SavedGameStatus::Failed, SavedBytes()});
    }
    SavedGameStatus Commit(FakeSavedGames& saves, const SavedGame& game, SavedBytes bytes) {
        std::optional<SavedGameStatus> out;
        saves.CommitAndClose(game, std::move(bytes),
                             engine::Callback<SavedGameStatus>::Free([&](SavedGameStatus s) { out = s; }));
        Step();
        EXPECT_TRUE(out.has_value());
        return out.value_or(SavedGameStatus::Failed);
    }
    // Open, commit, as the game's save path does.
    void Save(FakeSavedGames& saves, const std::string& name, const std::string& text) {
        // ASSERT needs a void function and leaves only this helper, so the calling test goes on
        // after a failed save.
        Opened o = Open(saves, name);
        ASSERT_EQ(o.status, SavedGameStatus::Success);
        ASSERT_EQ(Commit(saves, o.game, Bytes(text)), SavedGameStatus::Success);
    }

    fs::path m_dir;
};

TEST_F(SavedGamesTest, ASaveThenALoadAcrossARestartReturnsTheBytes) {
    // The length is given because the text holds a zero byte: 5 + 1 + 4 + 1 + 1 = 12. Without it
    // the string would end after "cloud".
    const std::string content("cloud\0save\xff\n", 12);
    {
        FakeSavedGames saves(m_dir);
        Save(saves, "progress", content);
    }
    // The first instance is gone and the world is new, so the bytes can come only from the folder.
    // The second instance's call log starts afresh too and holds no commit.
    ResetWorld();
    FakeSavedGames saves(m_dir);
    Opened o = Open(saves, "progress", {false, platform::ConflictPolicy::LongestPlaytime});
    ASSERT_EQ(o.status, SavedGameStatus::Success);
    auto [status, bytes] = Read(saves, o.game);
    EXPECT_EQ(status, SavedGameStatus::Success);
    EXPECT_EQ(bytes, Bytes(content));
    saves.Close(o.game);
    EXPECT_EQ(saves.OpenCount(), 0u);
    EXPECT_EQ(saves.Calls(), (std::vector<std::string>{"Open(progress, existing, longest-playtime)",
                                                       "ReadAll(progress)", "Close(progress)"}));
}

TEST_F(SavedGamesTest, EmptyAndMissingSnapshotsTable) {
    struct Case {
        const char* name;
        bool stored;
        bool create;
        std::optional<SavedGameOpenStep> step;
        SavedGameStatus status;
    };
    const Case cases[] = {
        {"new with create", false, true, std::nullopt, SavedGameStatus::Success},
        {"missing without create", false, false, std::nullopt, SavedGameStatus::NotFound},
        {"stored but handed out empty", true, false, SavedGameOpenStep::EmptySnapshot(), SavedGameStatus::Success},
        {"stored, open fails", true, true, SavedGameOpenStep::Fail(), SavedGameStatus::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        FakeSavedGames saves(m_dir);
        // The save must come before the script is filled, since Save opens the slot itself and
        // would use up the queued step.
        if (c.stored) Save(saves, "slot", "kept");
        if (c.step) saves.OpenScript().Then(*c.step);
        Opened o = Open(saves, "slot", {c.create, platform::ConflictPolicy::MostRecentlySaved});
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.game.IsValid(), c.status == SavedGameStatus::Success);
        if (o.game.IsValid()) {
            auto [status, bytes] = Read(saves, o.game);
            EXPECT_EQ(status, SavedGameStatus::Success);
            EXPECT_TRUE(bytes.empty());
            saves.Close(o.game);
        }
        // Nothing on disk changed.
        EXPECT_EQ(saves.Stored("slot"), c.stored ? std::optional(Bytes("kept")) : std::nullopt);
    }
}

TEST_F(SavedGamesTest, AFailedCommitKeepsTheOldContentAndClosesTheSnapshot) {
    FakeSavedGames saves(m_dir);
    Save(saves, "slot", "old");
    // Open and commit have scripts of their own, so the Open on the next line does not use this
    // step.
    saves.CommitScript().Then(FakeStep::Fail());
    Opened o = Open(saves, "slot");
    EXPECT_EQ(Commit(saves, o.game, Bytes("new")), SavedGameStatus::Failed);
    EXPECT_EQ(saves.Stored("slot"), Bytes("old"));
    EXPECT_EQ(saves.OpenCount(), 0u);
    // The handle is used up.
    EXPECT_EQ(Commit(saves, o.game, Bytes("new")), SavedGameStatus::Failed);
    EXPECT_EQ(Read(saves, o.game).first, SavedGameStatus::Failed);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "which is not open"));
}

TEST_F(SavedGamesTest, ReadGivesTheContentAsOpenedAndCanBeScriptedToFail) {
    FakeSavedGames saves(m_dir);
    Save(saves, "slot", "first");
    // This handle stays open while Save opens the same name again and commits over it; reading it
    // still gives "first", the content at the time of its own Open.
    Opened reader = Open(saves, "slot");
    Save(saves, "slot", "second");
    EXPECT_EQ(Read(saves, reader.game).second, Bytes("first"));
    // A canceled step is reported as Failed here. It serves one read, and the handle stays usable
    // for the next.
    saves.ReadScript().Then(FakeStep::Cancel());
    EXPECT_EQ(Read(saves, reader.game).first, SavedGameStatus::Failed);
    EXPECT_EQ(Read(saves, reader.game).second, Bytes("first"));
}

TEST_F(SavedGamesTest, ALeftoverTemporaryFileFromACrashIsIgnored) {
    FakeSavedGames saves(m_dir);
    Save(saves, "slot", "whole");
    std::ofstream(m_dir / "slot.save.tmp") << "half writ";  // killed before the rename
    ResetWorld();
    FakeSavedGames again(m_dir);
    Opened o = Open(again, "slot");
    EXPECT_EQ(Read(again, o.game).second, Bytes("whole"));
    EXPECT_EQ(Commit(again, o.game, Bytes("next")), SavedGameStatus::Success);
    EXPECT_EQ(again.Stored("slot"), Bytes("next"));
    EXPECT_FALSE(fs::exists(m_dir / "slot.save.tmp"));
}

TEST_F(SavedGamesTest, AWriteErrorIsLoggedAndReportedAsFailure) {
    fs::create_directories(m_dir);
    std::ofstream(m_dir / "blocker") << "a file where the folder should be";
    // The save folder's path names a plain file, so nothing can be written under it. Open still
    // succeeds, as a new snapshot needs no file yet, and the error comes out at the commit.
    FakeSavedGames saves(m_dir / "blocker");
    Opened o = Open(saves, "slot");
    ASSERT_EQ(o.status, SavedGameStatus::Success);
    EXPECT_EQ(Commit(saves, o.game, Bytes("data")), SavedGameStatus::Failed);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "saved games: cannot write \"slot\""));
}

// Opening one of these used to throw (a folder), block (a FIFO) or read
// without end (a device); now the open fails with a line saying why.
TEST_F(SavedGamesTest, ASaveThatIsNoPlainFileFailsTheOpenWithALogLine) {
    fs::create_directories(m_dir);
    fs::create_directory(m_dir / "folder.save");
    ASSERT_EQ(::mkfifo((m_dir / "fifo.save").c_str(), 0600), 0);
    // The check follows the link: the expected log line speaks of a device, not of a link.
    fs::create_symlink("/dev/zero", m_dir / "zero.save");
    FakeSavedGames saves(m_dir);
    struct Case {
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        {"folder", "is a folder, not a file"}, {"fifo", "is a FIFO, not a file"}, {"zero", "is a device, not a file"}};
    for (const Case& c : cases) {
        // Cleared so that a line from an earlier row cannot satisfy this one.
        world().Capture()->Clear();
        EXPECT_EQ(Open(saves, c.name).status, SavedGameStatus::Failed) << c.name;
        EXPECT_TRUE(
            LogContains(engine::LogLevel::Error, "saved games: " + saves.FileFor(c.name).string() + " " + c.why))
            << c.name;
        EXPECT_FALSE(saves.Stored(c.name)) << c.name;
    }
}

TEST_F(SavedGamesTest, NamesThatCouldLeaveTheFolderAreRefused) {
    // The saves live one level down, so "../escape" would land in m_dir, where the last check
    // looks and the tear-down cleans up.
    fs::create_directories(m_dir / "inner");
    FakeSavedGames saves(m_dir / "inner");
    for (const std::string& name :
         std::vector<std::string>{"../escape", "a/b", "", "with space", std::string(101, 'x')}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Open(saves, name).status, SavedGameStatus::Failed);
    }
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "refused the name \"../escape\""));
    EXPECT_EQ(Open(saves, "ok-Name_1.2~").status, SavedGameStatus::Success);
    EXPECT_FALSE(fs::exists(m_dir / "escape.save"));
}

TEST_F(SavedGamesTest, NoSnapshotIsLeftOpenForACallerThatIsGone) {
    FakeSavedGames saves(m_dir);
    {
        engine::Lifetime owner;
        // The owner dies before the answer is due. Nobody could close the snapshot then, so the
        // service itself must not leave it open.
        saves.Open("slot", {}, {owner, [](SavedGameStatus, SavedGame) {}});
    }
    Step(2);
    EXPECT_EQ(saves.OpenCount(), 0u);
}

}  // namespace
