/*
 * Checks one shared generator, tied to the running world, by comparing its draws with those of
 * plain generators built from the expected seed. The fixture gives each world seed 42, so both a
 * new world and a reset one must start the same sequence. Draws taken from the shared generator
 * move it on, so the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/random/random.hpp"
#include "tests/support/world_fixture.hpp"

using engine::Random;
using engine::SharedRandom;

namespace {

// Takes the generator by value, so the caller's own copy does not advance.
std::vector<uint32_t> Draws(Random r, int count = 8) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(r.NextUInt());
    return out;
}

std::vector<uint32_t> SharedDraws(int count = 8) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(SharedRandom::Generator().NextUInt());
    return out;
}

class SharedRandomTest : public testing_support::WorldTest {
protected:
    engine::WorldConfig Config() const override {
        engine::WorldConfig config = WorldTest::Config();
        config.seed = 42;
        return config;
    }
};

TEST_F(SharedRandomTest, StartsFromTheWorldSeedAndRestartsWithAFreshWorld) {
    const std::vector<uint32_t> first = SharedDraws();
    EXPECT_EQ(first, Draws(Random(42)));

    ResetWorld();
    EXPECT_EQ(SharedDraws(), first);
}

TEST_F(SharedRandomTest, InitStateReseedsTheSharedGenerator) {
    SharedDraws(3);
    SharedRandom::InitState(7);
    Random expected(7);
    // Both sides must make the same calls in the same order, since a call uses up draws.
    EXPECT_EQ(SharedRandom::Range(0, 1000), expected.Range(0, 1000));
    EXPECT_EQ(SharedRandom::RangeInclusive(-5, 5), expected.RangeInclusive(-5, 5));
    EXPECT_EQ(SharedRandom::Range(1.0f, 2.0f), expected.Range(1.0f, 2.0f));
    EXPECT_EQ(SharedRandom::Value(), expected.Value());
    EXPECT_EQ(SharedRandom::InsideUnitCircle(), expected.InsideUnitCircle());
    EXPECT_EQ(SharedRandom::InsideUnitSphere(), expected.InsideUnitSphere());
}

TEST_F(SharedRandomTest, FreshGeneratorsDifferPerCallAndRepeatPerWorldSeed) {
    std::vector<std::vector<uint32_t>> firstWorld;
    for (int i = 0; i < 4; ++i) firstWorld.push_back(Draws(SharedRandom::MakeFresh()));
    for (size_t i = 1; i < firstWorld.size(); ++i) EXPECT_NE(firstWorld[i], firstWorld[i - 1]) << "call " << i;
    EXPECT_NE(firstWorld[0], Draws(Random(42))) << "a fresh generator must not repeat the shared one";

    ResetWorld();
    std::vector<std::vector<uint32_t>> secondWorld;
    for (int i = 0; i < 4; ++i) secondWorld.push_back(Draws(SharedRandom::MakeFresh()));
    // The reset also restarts the per-world count behind fresh seeds, so all four sequences return
    // in order.
    EXPECT_EQ(secondWorld, firstWorld);
}

TEST_F(SharedRandomTest, AnInstalledSeedSourceChoosesFreshSeeds) {
    const std::vector<uint32_t> defaultFirst = Draws(SharedRandom::MakeFresh());

    uint64_t next = 100;
    // The source holds a reference to next, so it has to be replaced before this test returns.
    SharedRandom::SetSeedSource([&next] { return next++; });
    EXPECT_EQ(Draws(SharedRandom::MakeFresh()), Draws(Random(100)));
    EXPECT_EQ(Draws(SharedRandom::MakeFresh()), Draws(Random(101)));

    SharedRandom::SetSeedSource({});
    const std::vector<uint32_t> restored = Draws(SharedRandom::MakeFresh());
    EXPECT_NE(restored, defaultFirst);  // the per-world counter went on
    // 102 is what next holds now; a match would mean the old source is still installed.
    EXPECT_NE(restored, Draws(Random(102)));
}

}  // namespace
