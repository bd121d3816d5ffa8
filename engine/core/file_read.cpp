#include "engine/core/file_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>

namespace engine {
namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

FileRead Failure(int error) {
    FileRead out;
    out.status = FileReadStatus::Failed;
    out.error = error;
    return out;
}

FileRead TooLarge(size_t limit) {
    FileRead out;
    out.status = FileReadStatus::TooLarge;
    out.limit = limit;
    return out;
}

}  // namespace

std::string FileRead::Problem() const {
    switch (status) {
        case FileReadStatus::Read: return std::string();
        case FileReadStatus::Missing: return "does not exist";
        case FileReadStatus::NotAFile: return "is " + kind + ", not a file";
        case FileReadStatus::TooLarge: return "is over the limit of " + std::to_string(limit) + " bytes";
        case FileReadStatus::Failed:
            return "cannot be read (" + std::error_code(error, std::generic_category()).message() + ")";
    }
    return "cannot be read";
}

FileRead ReadFileBounded(const std::filesystem::path& file, size_t maxBytes) noexcept {
    try {
        // Non-blocking, so opening a FIFO with no writer returns at once;
        // no controlling terminal from a tty device.
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            const int error = errno;
            // ENOTDIR: a parent is not a folder, so no file can be there.
            if (error == ENOENT || error == ENOTDIR) return FileRead{};
            return Failure(error);
        }
        Descriptor descriptor(fd);
        // What was opened, not what the name pointed at a moment before.
        struct stat info;
        if (::fstat(fd, &info) != 0) return Failure(errno);
        if (!S_ISREG(info.st_mode)) {
            FileRead out;
            out.status = FileReadStatus::NotAFile;
            out.kind = KindOf(info.st_mode);
            return out;
        }
        if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > maxBytes) return TooLarge(maxBytes);

        FileRead out;
        out.status = FileReadStatus::Read;
        // Some files (under /proc, /sys) report a size that is not theirs;
        // the loop below reads to the end whatever the size said.
        out.bytes.reserve(static_cast<size_t>(info.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                if (static_cast<size_t>(n) > maxBytes - out.bytes.size()) return TooLarge(maxBytes);
                out.bytes.append(buffer, static_cast<size_t>(n));
            } else if (n == 0) {
                return out;
            } else if (errno != EINTR) {
                return Failure(errno);
            }
        }
    } catch (const std::bad_alloc&) {
        return Failure(ENOMEM);
    } catch (...) {
        return Failure(EIO);
    }
}

}  // namespace engine
