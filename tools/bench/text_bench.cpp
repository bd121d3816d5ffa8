// Text formatting timing goal (here, never in tests):
//   100,000 "{0:N0}" formats (a coin counter, every frame at worst)  < 20 ms

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/text/format.hpp"
#include "engine/text/number.hpp"

namespace {

// Serves as both the loop bound and the item count, so items per second stays a rate of single
// values while the reported time covers a whole batch.
constexpr int kValues = 100'000;

void BM_FormatN0Int100k(benchmark::State& state) {
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0; i < kValues; ++i) {
            // Runs from -400,000,000 at i = 0 to 597,290,027 at i = 99,999, turning positive at i
            // = 40,109, so both signs and many lengths are formatted.
            std::string text = engine::Format("{0:N0}", static_cast<int64_t>(i) * 9973 - 400'000'000);
            total += text.size();
        }
        // Makes the sum observable, so the compiler cannot drop the formatting that feeds it.
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_FormatN0Int100k)->Unit(benchmark::kMillisecond);

void BM_FormatN0Float100k(benchmark::State& state) {
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0; i < kValues; ++i) {
            // Steps of 12.75 leave fractions for N0 to remove: -3.5, 9.25, 22, 34.75.
            std::string text = engine::Format("{0:N0}", static_cast<float>(i) * 12.75f - 3.5f);
            total += text.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_FormatN0Float100k)->Unit(benchmark::kMillisecond);

void BM_FormatFloatRoundTrip100k(benchmark::State& state) {
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0; i < kValues; ++i) {
            std::string text = engine::FormatFloat(static_cast<float>(i) * 0.37f);
            // The length counts only if the text parses, which ties the parse to the total; the
            // parsed value itself is not compared.
            total += engine::ParseFloat(text).has_value() ? text.size() : 0;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_FormatFloatRoundTrip100k)->Unit(benchmark::kMillisecond);

}  // namespace
