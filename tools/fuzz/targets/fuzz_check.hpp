#pragma once
// A broken property ends the run as a crash, which the fuzzer reports with
// the input that caused it.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// A folder of the target's own for files it writes, made once and removed at
// exit; on tmpfs where there is one, so the writes and syncs stay cheap.
inline const std::filesystem::path& ScratchDir(const char* name) {
    static const std::filesystem::path dir = [name] {
        std::string pattern =
            std::string(std::filesystem::exists("/dev/shm") ? "/dev/shm/" : "/tmp/") + name + "-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        return std::filesystem::path(pattern);
    }();
    return dir;
}

}  // namespace fuzz
