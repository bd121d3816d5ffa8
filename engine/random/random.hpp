#pragma once
// Deterministic random numbers, bit-identical on every machine.
//
// Random is xoshiro128** (32-bit output) seeded from a 64-bit seed through
// splitmix64. Integer draws use Lemire's multiply-shift with rejection, so
// they are unbiased and depend on nothing the standard library defines.
//
// Ranges:
//   Range(int lo, int hi)       [lo, hi); lo == hi gives lo; lo > hi draws in [hi + 1, lo]
//   RangeInclusive(int a, int b) [a, b]; a > b swaps
//   Range(float lo, float hi)   both ends included (lo > hi works too)
//   Value()                     [0, 1], both ends included
//
// SharedRandom draws from the current world's shared generator, seeded with
// the world's seed. MakeFresh() hands out generators for code that wants its
// own "seeded from the clock" stream; in the engine they derive from the world
// seed and a per-world counter, so runs stay reproducible.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/math/vector.hpp"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextUInt();

    int Range(int lo, int hi);
    int RangeInclusive(int a, int b);
    float Range(float lo, float hi);
    float Value();

    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();

    // Uniform in [0, count). Count 0 logs an error and gives 0.
    size_t PickIndex(size_t count);
    // A copy of one entry; an empty list logs an error and gives T{}.
    template <class T>
    T Pick(const std::vector<T>& items) {
        if (items.empty()) {
            PickIndex(0);
            return T{};
        }
        return items[PickIndex(items.size())];
    }

    // How Value() turns the top 24 bits of a draw into [0, 1]:
    // 0 maps to 0 and 0xFFFFFF to exactly 1.
    static constexpr float UnitFromBits(uint32_t bits24) {
        return static_cast<float>(bits24 & 0xFFFFFFu) / 16777215.0f;
    }

private:
    // Uniform in [0, span), span in [1, 2^32].
    uint32_t Below(uint64_t span);

    uint32_t m_state[4] = {};
};

// The world service behind SharedRandom. Made on first use in a world.
class RandomService {
public:
    RandomService();

    Random& Shared() { return m_shared; }
    void InitState(uint64_t seed) { m_shared.Seed(seed); }

    // A new generator with its own seed: from the seed source if one is set,
    // else from the world seed and a per-world call counter, so two calls
    // never share a sequence.
    Random MakeFresh();
    // Tests may choose the seeds; an empty function restores the default.
    void SetSeedSource(std::function<uint64_t()> source) { m_seedSource = std::move(source); }

private:
    uint64_t m_worldSeed;
    Random m_shared;
    uint64_t m_freshCount = 0;
    std::function<uint64_t()> m_seedSource;
};

// Static access to the current world's shared generator.
struct SharedRandom {
    static Random& Generator();
    static void InitState(uint64_t seed);
    static int Range(int lo, int hi) { return Generator().Range(lo, hi); }
    static int RangeInclusive(int a, int b) { return Generator().RangeInclusive(a, b); }
    static float Range(float lo, float hi) { return Generator().Range(lo, hi); }
    static float Value() { return Generator().Value(); }
    static Vector3 InsideUnitSphere() { return Generator().InsideUnitSphere(); }
    static Vector2 InsideUnitCircle() { return Generator().InsideUnitCircle(); }
    static Random MakeFresh();
    static void SetSeedSource(std::function<uint64_t()> source);
};

}  // namespace engine
