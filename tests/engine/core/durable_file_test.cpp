/*
 * Writes files with WriteFileDurably in a temporary folder and looks at what is on disk: the
 * bytes, the permission bits and the ".tmp" file beside the target. The step hook lets one test
 * look while a write is under way, before and after the rename. A write that fails must name the
 * step and the errno value and leave no temporary file. The Temp helper spells out the temporary
 * name itself, so it has to follow the writer's naming.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/durable_file.hpp"

namespace fs = std::filesystem;
using engine::DurableWriteOptions;
using engine::DurableWriteProblem;
using engine::DurableWriteStep;
using engine::WriteFileDurably;

namespace {

class DurableFileTest : public ::testing::Test {
protected:
    testing_support::TempDir m_temp{"durable-file-test"};
    void SetUp() override { m_dir = m_temp.Path(); }

    // A missing file reads as an empty string, just like an empty one, so a test that must tell
    // them apart asks fs::exists first.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void Put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    // += appends without a separator, so data.bin gives data.bin.tmp in the same folder.
    static fs::path Temp(const fs::path& p) { return fs::path(p) += ".tmp"; }

    fs::path m_dir;
};

TEST_F(DurableFileTest, WritesANewFileThenReplacesItWithExactlyTheNewBytes) {
    const fs::path file = m_dir / "data.bin";
    // The length is given because the literal holds a NUL, where the constructor would otherwise
    // stop after five bytes.
    const std::string first("first\0with a NUL and\nlines", 26);
    ASSERT_TRUE(WriteFileDurably(file, first));
    EXPECT_EQ(Read(file), first);

    // A longer temporary file left by an earlier crash must not leak into the next write.
    Put(Temp(file), std::string(4096, 'x'));
    DurableWriteProblem problem;
    ASSERT_TRUE(WriteFileDurably(file, "2nd", &problem)) << problem.Text();
    EXPECT_EQ(Read(file), "2nd");
    EXPECT_FALSE(fs::exists(Temp(file)));

    // Empty contents must leave an empty file, not remove the old one.
    ASSERT_TRUE(WriteFileDurably(file, ""));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(DurableFileTest, ANewFileGetsTheRequestedMode) {
    // umask can be read only by setting it, so the second call puts the process's own value back
    // at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    for (mode_t mode : {mode_t{0600}, mode_t{0644}}) {
        SCOPED_TRACE(mode);
        // A new name for each mode, since the mode asked for is tested on a file that did not
        // exist before. The number is decimal: 0600 gives "mode384".
        const fs::path file = m_dir / ("mode" + std::to_string(mode));
        DurableWriteOptions options;
        options.mode = mode;
        EXPECT_TRUE(WriteFileDurably(file, "x", nullptr, options));
        struct stat info {};
        const int statted = ::stat(file.c_str(), &info);
        EXPECT_EQ(statted, 0);
        if (statted == 0) {
            // The process's mask still applies: under 022 both modes come out as asked, under 077
            // a request for 0644 gives 0600.
            EXPECT_EQ(info.st_mode & 0777, mode & ~mask);
        }
    }
}

TEST_F(DurableFileTest, TheHookSeesTheOldFileUntilTheRenameAndTheNewOneAfter) {
    const fs::path file = m_dir / "data.json";
    Put(file, "old");
    std::vector<std::string> seen;
    DurableWriteOptions options;
    // Runs inside WriteFileDurably, once after the temporary file is written and once after the
    // rename, so it can read both files at those moments.
    options.stepHook = [&](DurableWriteStep step) {
        const char* name = step == DurableWriteStep::TempWritten ? "temp written" : "renamed";
        const std::string temp = fs::exists(Temp(file)) ? Read(Temp(file)) : "none";
        seen.push_back(std::string(name) + ": file " + Read(file) + ", temp " + temp);
    };
    ASSERT_TRUE(WriteFileDurably(file, "new", nullptr, options));
    EXPECT_EQ(seen, (std::vector<std::string>{"temp written: file old, temp new", "renamed: file new, temp none"}));
}

TEST_F(DurableFileTest, FailuresAreReportedWithTheStepAndLeaveNoTemporaryFile) {
    Put(m_dir / "plain", "a file where a folder should be");
    // The folder inside keeps "taken" from being empty, which the third case below relies on.
    fs::create_directories(m_dir / "taken" / "inside");
    struct Case {
        const char* name;
        fs::path file;
        const char* step;
        int error;
    };
    const std::vector<Case> cases = {
        // Making the folder is the caller's choice; a missing one is an error here.
        {"missing folder", m_dir / "absent" / "data", "creating the temporary file", ENOENT},
        {"parent is a file", m_dir / "plain" / "data", "creating the temporary file", ENOTDIR},
        // A folder that is not empty cannot be renamed over, even by root.
        {"target is a folder", m_dir / "taken", "replacing the file", EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DurableWriteProblem problem;
        EXPECT_FALSE(WriteFileDurably(c.file, "bytes", &problem));
        EXPECT_EQ(problem.step, c.step);
        EXPECT_EQ(problem.error, c.error) << problem.Text();
        EXPECT_FALSE(problem.fileReplaced);
        EXPECT_EQ(problem.Text(), std::string(c.step) + ": " + std::strerror(c.error));
        // In the first two cases the temporary file could not be created; in the third the write
        // got as far as the replacing step, so a temporary file already written has to be removed
        // again.
        EXPECT_FALSE(fs::exists(Temp(c.file)));
        // Also without a problem to fill in.
        EXPECT_FALSE(WriteFileDurably(c.file, "bytes"));
    }
    // A failed write must not create the missing folder or disturb what stood in its way.
    EXPECT_FALSE(fs::exists(m_dir / "absent"));
    EXPECT_TRUE(fs::is_directory(m_dir / "taken" / "inside"));
    EXPECT_EQ(Read(m_dir / "plain"), "a file where a folder should be");
}

}  // namespace
