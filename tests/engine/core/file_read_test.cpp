/*
 * Checks that ReadFileBounded returns the whole contents of a file that fits under a byte cap, and
 * otherwise a status and a reason with no bytes. A table sets up names that cannot be read as
 * plain files, such as a folder, a FIFO, a device and a link loop, and puts them through the same
 * checks. The last test reads from /proc, where the reported size says nothing of the real length,
 * so it needs Linux.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/file_read.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using engine::FileRead;
using engine::FileReadStatus;
using engine::ReadFileBounded;

namespace {

// Puts a readable name in failure messages. The switch has no default, so a compiler can warn when
// a new status is left out; the "?" catches values outside the enum.
const char* StatusName(FileReadStatus status) {
    switch (status) {
        case FileReadStatus::Read: return "Read";
        case FileReadStatus::Missing: return "Missing";
        case FileReadStatus::NotAFile: return "NotAFile";
        case FileReadStatus::TooLarge: return "TooLarge";
        case FileReadStatus::Failed: return "Failed";
    }
    return "?";
}

class FileReadTest : public ::testing::Test {
protected:
    testing_support::TempDir m_temp{"file-read-test"};
};

TEST_F(FileReadTest, AFileAtOrUnderTheCapIsReadByteForByte) {
    // The length counts the NUL inside: 4 + 1 + 4 + 2 + 1 = 12. The NUL, the line ending and the
    // 0xff byte would each show up a reader that treats the file as text.
    const std::string bytes("head\0tail\r\n\xff", 12);
    m_temp.Write("exact", bytes);
    m_temp.Write("empty", "");

    // The cap equals the file's size, so the limit itself is still allowed.
    FileRead exact = ReadFileBounded(m_temp / "exact", bytes.size());
    EXPECT_EQ(exact.status, FileReadStatus::Read);
    EXPECT_EQ(exact.bytes, bytes);
    EXPECT_TRUE(exact.Problem().empty());

    // Nothing to read fits even a cap of 0, and must count as a successful read, not a missing
    // file.
    FileRead empty = ReadFileBounded(m_temp / "empty", 0);
    EXPECT_EQ(empty.status, FileReadStatus::Read);
    EXPECT_TRUE(empty.bytes.empty());
}

TEST_F(FileReadTest, ASymbolicLinkToAFileIsFollowed) {
    m_temp.Write("real", "through the link");
    fs::create_symlink(m_temp / "real", m_temp / "link");
    FileRead read = ReadFileBounded(m_temp / "link", 64);
    EXPECT_EQ(read.status, FileReadStatus::Read);
    EXPECT_EQ(read.bytes, "through the link");
}

// Whatever sits under the name, the reader returns at once with a status
// and a reason for the caller's log line, and never bytes it should not
// have read.
TEST_F(FileReadTest, WhatIsNotAReadableFileIsRefusedWithAReason) {
    m_temp.Write("big", std::string(65, 'x'));
    m_temp.Write("plain", "a file");
    fs::create_directory(m_temp / "folder");
    // Fatal on failure, because without the FIFO its case would find nothing there and test the
    // wrong thing.
    ASSERT_EQ(::mkfifo((m_temp / "fifo").c_str(), 0600), 0) << std::strerror(errno);
    fs::create_symlink("/dev/zero", m_temp / "zero_link");
    // A symbolic link may point at a name that does not exist yet, so the loop can be closed by
    // the next line.
    fs::create_symlink(m_temp / "loop_b", m_temp / "loop_a");
    fs::create_symlink(m_temp / "loop_a", m_temp / "loop_b");

    struct Case {
        const char* name;
        fs::path file;
        size_t cap;
        FileReadStatus status;
        // Looked for anywhere in the reason, so the link loop's case leaves open what follows the
        // bracket.
        const char* problem;
    };
    // The device cases get a cap of 1 GiB, so they must be refused for what they are, not for
    // going over a small limit.
    const std::vector<Case> cases = {
        {"nothing there", m_temp / "absent", 64, FileReadStatus::Missing, "does not exist"},
        {"a folder on the way is missing", m_temp / "no" / "file", 64, FileReadStatus::Missing, "does not exist"},
        {"a file on the way", m_temp / "plain" / "file", 64, FileReadStatus::Missing, "does not exist"},
        {"a folder", m_temp / "folder", 64, FileReadStatus::NotAFile, "is a folder, not a file"},
        // Opening it for reading would wait for a writer forever.
        {"a FIFO with no writer", m_temp / "fifo", 64, FileReadStatus::NotAFile, "is a FIFO, not a file"},
        // Reading either would never end.
        {"a character device", "/dev/zero", 1u << 30, FileReadStatus::NotAFile, "is a device, not a file"},
        {"a link to a device", m_temp / "zero_link", 1u << 30, FileReadStatus::NotAFile, "is a device"},
        {"one byte over the cap", m_temp / "big", 64, FileReadStatus::TooLarge, "is over the limit of 64 bytes"},
        {"a link loop", m_temp / "loop_a", 64, FileReadStatus::Failed, "cannot be read ("},
    };
    for (const Case& c : cases) {
        // Each case is read once and checked with EXPECT, so one failure does not hide the cases
        // after it.
        FileRead read = ReadFileBounded(c.file, c.cap);
        EXPECT_EQ(read.status, c.status) << c.name << ": got " << StatusName(read.status);
        EXPECT_NE(read.Problem().find(c.problem), std::string::npos) << c.name << ": " << read.Problem();
        EXPECT_TRUE(read.bytes.empty()) << c.name;
    }
}

// Files under /proc say they hold 0 bytes: the cap holds on what is read,
// not on the size the file reports.
TEST_F(FileReadTest, TheCapHoldsOnTheBytesReadNotTheReportedSize) {
    struct stat info;
    ASSERT_EQ(::stat("/proc/self/status", &info), 0);
    // If the size were reported truthfully, the checks below would no longer show that the cap
    // holds on the bytes read.
    ASSERT_EQ(info.st_size, 0);

    FileRead whole = ReadFileBounded("/proc/self/status", 1u << 20);
    EXPECT_EQ(whole.status, FileReadStatus::Read);
    EXPECT_NE(whole.bytes.find("Name:"), std::string::npos);

    // The contents run past 16 bytes, which shows only while reading; what was read up to then
    // must not be handed back.
    FileRead capped = ReadFileBounded("/proc/self/status", 16);
    EXPECT_EQ(capped.status, FileReadStatus::TooLarge);
    EXPECT_TRUE(capped.bytes.empty());
}

}  // namespace
