// Data timing goals (here, never in tests):
//   preference flush of 500 dirty values   < 2 ms plus one durable write
//                                           (compare PrefsFlush500Dirty with DurableWriteBaseline)
//   JSON round trip of a 1,000-entry variant dictionary (write, then read)

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.hpp"
#include "engine/json/variant_dictionary.hpp"
#include "engine/prefs/preference_store.hpp"

namespace {

class TempDir {
public:
    explicit TempDir(const char* base) {
        std::string pattern = std::string(base) + "/data-bench-XXXXXX";
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// A store of 500 values like the game's: short numbers and texts of a few
// dozen bytes, a few with newlines.
void Fill(engine::PreferenceStore& store, int round) {
    for (int i = 0; i < 500; ++i) {
        const std::string key = "Key_" + std::to_string(i);
        if (i % 2 == 0) {
            store.SetInt(key, round * 1000 + i);
        } else {
            store.SetString(key, "value " + std::to_string(round) + "," + std::to_string(i) + "\nline two of the text");
        }
    }
}

void PrefsFlush(benchmark::State& state, const char* base) {
    engine::log_config::SetEcho(false);
    TempDir dir(base);
    engine::PreferenceStore store;
    store.Open(dir.Path() / "preferences.json");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(store, ++round);  // 500 dirty values
        state.ResumeTiming();
        if (!store.Save()) state.SkipWithError("save failed");
    }
    std::error_code ec;
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(dir.Path() / "preferences.json", ec));
}

// On the disk the game's data lives on: includes two fsyncs.
void BM_PrefsFlush500Dirty(benchmark::State& state) { PrefsFlush(state, "/tmp"); }
BENCHMARK(BM_PrefsFlush500Dirty)->Unit(benchmark::kMicrosecond);

// In memory (fsync is nearly free there): the store's own cost.
void BM_PrefsFlush500DirtyOnTmpfs(benchmark::State& state) { PrefsFlush(state, "/dev/shm"); }
BENCHMARK(BM_PrefsFlush500DirtyOnTmpfs)->Unit(benchmark::kMicrosecond);

// One durable write of a file that size, and nothing else.
void BM_DurableWriteBaseline(benchmark::State& state) {
    TempDir dir("/tmp");
    const std::string bytes(18000, 'x');
    const std::string temp = (dir.Path() / "f.tmp").string();
    const std::string file = (dir.Path() / "f").string();
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0) {
            state.SkipWithError("write failed");
        }
        ::close(fd);
        ::rename(temp.c_str(), file.c_str());
        const int dirFd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dirFd);
        ::close(dirFd);
    }
}
BENCHMARK(BM_DurableWriteBaseline)->Unit(benchmark::kMicrosecond);

engine::VariantDictionary MakeDictionary() {
    engine::VariantDictionary d;
    for (int i = 0; i < 1000; ++i) {
        const std::string key = "Pref_" + std::to_string(i);
        switch (i % 4) {
            case 0: d.Set(key, int32_t{i * 37}); break;
            case 1: d.Set(key, (int64_t{1} << 40) + i); break;
            case 2: d.Set(key, 0.1f * static_cast<float>(i)); break;
            case 3: d.Set(key, "text value " + std::to_string(i)); break;
        }
    }
    return d;
}

void BM_JsonDictionaryRoundTrip1000(benchmark::State& state) {
    engine::log_config::SetEcho(false);
    const engine::VariantDictionary source = MakeDictionary();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::optional<std::string> text = engine::WriteVariantDictionary(source);
        engine::VariantDictionary back;
        if (!text || !engine::ReadVariantDictionary(*text, back) || back.Size() != source.Size()) {
            state.SkipWithError("round trip failed");
        }
        bytes = text ? text->size() : 0;
        benchmark::DoNotOptimize(back);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_JsonDictionaryRoundTrip1000)->Unit(benchmark::kMicrosecond);

}  // namespace
