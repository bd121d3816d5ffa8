#pragma once
// Reads a whole file that anyone could have put there (the save folder, the
// settings, the content) without trusting it: only a regular file is read,
// so a FIFO cannot block the caller and a device cannot feed it without end;
// never more than the caller's cap; and nothing throws. The read side of
// durable_file.hpp.
//
//   engine::FileRead read = engine::ReadFileBounded(file, 4u << 20);
//   if (read.status == engine::FileReadStatus::Missing) ...   // nothing there
//   else if (!read.Ok()) Log::Error(file.string() + " " + read.Problem());
//
// It logs nothing: the caller knows what the file is and what it does
// instead (defaults, setting the file aside), and says so in one line.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

enum class FileReadStatus {
    Read,      // `bytes` holds the whole file
    Missing,   // nothing there, or a folder on the way is not a folder
    NotAFile,  // a folder, FIFO, device or socket; not opened for reading
    TooLarge,  // holds more than the cap; `bytes` is empty
    Failed,    // opening or reading failed; `error` holds the errno
};

struct [[nodiscard]] FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;
    int error = 0;     // Failed: the errno
    std::string kind;  // NotAFile: "a folder", "a FIFO", "a device", "a socket"
    size_t limit = 0;  // TooLarge: the cap it went over

    bool Ok() const { return status == FileReadStatus::Read; }
    // Why it was not read, to follow the file's name in a log line: "is a
    // folder, not a file", "is over the limit of 4194304 bytes", "cannot be
    // read (Permission denied)". Empty when read; "does not exist" when
    // missing.
    std::string Problem() const;
};

// Reads `file` whole when it is a regular file (symbolic links followed) of
// at most `maxBytes` bytes. A file that grows past the cap while being read
// counts as too large.
FileRead ReadFileBounded(const std::filesystem::path& file, size_t maxBytes) noexcept;

}  // namespace engine
