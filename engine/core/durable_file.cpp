/*
 * Writes to a sibling temporary name and stops at the first step that fails. Each failure goes
 * through one local lambda, which cleans up, fills in the caller's record and supplies the false
 * result.
 */
#include "engine/core/durable_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

std::string DurableWriteProblem::Text() const { return step + ": " + std::strerror(error); }

bool WriteFileDurably(const std::filesystem::path& file, std::string_view bytes, DurableWriteProblem* problem,
                      const DurableWriteOptions& options) {
    std::filesystem::path temp = file;
    temp += ".tmp";
    // Once the rename has happened the temporary name is gone, so later failures pass true and
    // skip the unlink.
    auto fail = [&](const char* step, int error, bool replaced = false) {
        if (!replaced) ::unlink(temp.c_str());
        if (problem) *problem = DurableWriteProblem{step, error, replaced};
        return false;
    };

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, options.mode);
    if (fd < 0) return fail("creating the temporary file", errno);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so EIO stands in for it.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return fail("writing", error);
        }
        // A write may take only part: 10 bytes offered and 4 taken leaves 6 for the next pass.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    if (::fsync(fd) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return fail("syncing", error);
    }
    if (::close(fd) != 0) return fail("closing", errno);
    if (options.stepHook) options.stepHook(DurableWriteStep::TempWritten);

    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("replacing the file", errno);
    if (options.stepHook) options.stepHook(DurableWriteStep::Renamed);

    const std::filesystem::path folder = file.parent_path();
    // A bare file name has an empty parent path, so the current folder is synced.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return fail("syncing the folder", errno, true);
    const int synced = ::fsync(dir);
    const int error = errno;
    ::close(dir);
    if (synced != 0) return fail("syncing the folder", error, true);
    return true;
}

}  // namespace engine
