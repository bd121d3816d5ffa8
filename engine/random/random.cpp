/*
 * Turns a 64-bit seed into a stream of 32-bit draws and shapes them into integers, floats, points
 * and list indices. Integers and indices go through Below, floats through Value, and points
 * through the float Range. Each draw advances m_state, so adding or removing a call shifts what
 * the same generator gives later. RandomService holds a world's shared generator and derives seeds
 * for separate ones, and SharedRandom forwards to it.
 */
#include "engine/random/random.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

// Advances the caller's state, so repeated calls give a sequence. Each mixing step is reversible,
// so different states give different results; MakeFresh relies on that.
uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must lie in 1 to 31: with 0 the right shift would be by 32, which is undefined.
constexpr uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

constexpr uint64_t kTwoTo32 = uint64_t{1} << 32;

}  // namespace

// ---- Random -----------------------------------------------------------------

void Random::Seed(uint64_t seed) {
    uint64_t sm = seed;
    const uint64_t a = SplitMix64(sm);
    const uint64_t b = SplitMix64(sm);
    m_state[0] = static_cast<uint32_t>(a);
    m_state[1] = static_cast<uint32_t>(a >> 32);
    m_state[2] = static_cast<uint32_t>(b);
    m_state[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would only ever give zeros.
    if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0) m_state[0] = 1;
}

uint32_t Random::NextUInt() {
    uint32_t* s = m_state;
    // The result and t both read s[1] before the steps below change it; reordering them gives
    // another sequence.
    const uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

uint32_t Random::Below(uint64_t span) {
    assert(span >= 1 && span <= kTwoTo32);
    // 2^32 does not fit the 32-bit n below and would become 0.
    if (span == kTwoTo32) return NextUInt();
    const auto n = static_cast<uint32_t>(span);
    // The high half of the product is the result. With span 6, a draw of 0x80000001 gives 3 * 2^32
    // + 6, so 3. The threshold is 4 there, so low halves 0 to 3 are redrawn.
    uint64_t m = uint64_t{NextUInt()} * n;
    auto low = static_cast<uint32_t>(m);
    if (low < n) {
        // 2^32 mod n: draws whose low half falls below it would make some
        // results more likely than others, so they are drawn again.
        const uint32_t threshold = static_cast<uint32_t>(-n) % n;
        while (low < threshold) {
            m = uint64_t{NextUInt()} * n;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

int Random::Range(int lo, int hi) {
    // Returns without a draw, so the generator does not advance; RangeInclusive with equal ends
    // does use one.
    if (lo == hi) return lo;
    // Spans are computed in 64 bits so Range(INT_MIN, INT_MAX) cannot overflow.
    if (lo < hi) return static_cast<int>(int64_t{lo} + Below(int64_t{hi} - lo));
    // Range(5, 2) has span 3 and gives 3, 4 or 5.
    return static_cast<int>(int64_t{hi} + 1 + Below(int64_t{lo} - hi));
}

int Random::RangeInclusive(int a, int b) {
    if (a > b) std::swap(a, b);
    return static_cast<int>(int64_t{a} + Below(uint64_t(int64_t{b} - a) + 1));
}

float Random::Value() { return UnitFromBits(NextUInt() >> 8); }

float Random::Range(float lo, float hi) {
    // In double so hi - lo cannot overflow; the clamp keeps rounding from
    // stepping past either end.
    const double v = double{lo} + (double{hi} - double{lo}) * double{Value()};
    const auto result = static_cast<float>(v);
    // std::clamp needs its bounds in order, hence min and max for a reversed range.
    return std::clamp(result, std::min(lo, hi), std::max(lo, hi));
}

Vector2 Random::InsideUnitCircle() {
    // Points outside are drawn again, not pulled in, which keeps the density even. The number of
    // draws per call therefore varies.
    for (;;) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

size_t Random::PickIndex(size_t count) {
    if (count == 0) {
        Log::Error("Random::PickIndex: empty list, using index 0");
        return 0;
    }
    // Below accepts spans up to 2^32.
    if (count > kTwoTo32) {
        Log::Error("Random::PickIndex: list of " + std::to_string(count) + " items, picking among the first 2^32");
        count = kTwoTo32;
    }
    return Below(count);
}

// ---- RandomService ----------------------------------------------------------

RandomService::RandomService() : m_worldSeed(World::Current().Config().seed), m_shared(m_worldSeed) {}

Random RandomService::MakeFresh() {
    if (m_seedSource) return Random(m_seedSource());
    // The world seed is hashed first so nearby world seeds do not hand out
    // each other's fresh seeds.
    uint64_t state = m_worldSeed;
    const uint64_t base = SplitMix64(state);
    // The count is raised first, so the first call uses 1. Different counts give different states
    // and so different seeds.
    uint64_t counter = base ^ ++m_freshCount;
    return Random(SplitMix64(counter));
}

// ---- SharedRandom -----------------------------------------------------------

Random& SharedRandom::Generator() { return World::Current().Service<RandomService>().Shared(); }
// Reseeds the shared generator; the seeds MakeFresh derives do not change.
void SharedRandom::InitState(uint64_t seed) { World::Current().Service<RandomService>().InitState(seed); }
Random SharedRandom::MakeFresh() { return World::Current().Service<RandomService>().MakeFresh(); }
void SharedRandom::SetSeedSource(std::function<uint64_t()> source) {
    World::Current().Service<RandomService>().SetSeedSource(std::move(source));
}

}  // namespace engine
