// The preference file reader on arbitrary bytes: never crashes; a file it
// accepts saves and reads back to the same size; a file it refuses is kept
// aside byte for byte. The same bytes as a text: refused exactly when they
// are not UTF-8, and once accepted they always save and read back.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/text/encoding.hpp"
#include "tools/fuzz/targets/fuzz_check.hpp"

namespace {

const std::filesystem::path& Dir() { return fuzz::ScratchDir("prefs"); }

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::log_config::SetEcho(false);
    const std::filesystem::path file = Dir() / "preferences.json";
    std::filesystem::path bad = file;
    bad += ".bad";
    std::error_code ec;
    std::filesystem::remove(bad, ec);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    engine::PreferenceStore store;
    if (store.Open(file)) {
        const size_t count = store.Size();
        store.SetInt("\x01probe", 1);
        store.DeleteKey("\x01probe");
        if (!store.Save()) std::abort();
        engine::PreferenceStore again;
        if (!again.Open(file) || again.Size() != count) std::abort();
    } else {
        if (store.Size() != 0 || Read(bad) != bytes) std::abort();
    }

    engine::PreferenceStore text;
    if (!text.Open(Dir() / "text.json")) std::abort();
    text.DeleteAll();  // only this run's values
    if (text.SetString("value", bytes) != engine::IsValidUtf8(bytes)) std::abort();
    if (text.SetString("k:" + bytes, "key") != engine::IsValidUtf8(bytes)) std::abort();
    if (!text.Save()) std::abort();
    engine::PreferenceStore back;
    if (!back.Open(Dir() / "text.json")) std::abort();
    if (engine::IsValidUtf8(bytes) && (back.GetString("value") != bytes || back.GetString("k:" + bytes) != "key")) {
        std::abort();
    }
    return 0;
}
