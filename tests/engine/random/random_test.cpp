/*
 * Pins down a seeded generator: its exact sequence, how integer and float ranges treat their
 * bounds, and how evenly the results spread. Each generator starts from a fixed seed, so a run
 * repeats exactly and the statistical limits give the same verdict each time. Integer range tests
 * check each draw against the allowed interval and then that the ends were reached, since staying
 * inside alone would also pass for a generator stuck on one value. The pick test runs inside a
 * world because it reads the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/random/random.hpp"
#include "tests/support/failure_count.hpp"
#include "tests/support/world_fixture.hpp"

using engine::Random;
using testing_support::FailureCount;

namespace {

// The widest small range drawn this often has 7 values, so missing one by chance is practically
// impossible.
constexpr int kDraws = 100000;

TEST(Random, SeedOneGivesThePinnedSequence) {
    // Other modules' tests build on these exact values; changing the
    // generator, the seeding or the reduction changes them.
    const std::vector<uint32_t> raw = {0x650941ba, 0x54d30301, 0x25d2f321, 0x3fabdca9,
                                       0x2ab8e0a6, 0xf9890067, 0xe12b0ad9, 0xa193d86a};
    // Each entry is the raw draw at the same index scaled by 100 / 2^32 and rounded down:
    // 0x650941ba is about 0.3947 of 2^32, which gives 39.
    const std::vector<int> range = {39, 33, 14, 24, 16, 97, 87, 63};

    Random a(1);
    for (uint32_t expected : raw) EXPECT_EQ(a.NextUInt(), expected);
    Random b(1);
    for (int expected : range) EXPECT_EQ(b.Range(0, 100), expected);
}

TEST(Random, SameSeedSameSequenceAndSeedRestarts) {
    Random a(12345);
    Random b(12345);
    std::vector<uint32_t> first;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(a.NextUInt());
        ASSERT_EQ(first.back(), b.NextUInt()) << "draw " << i;
    }
    // Reseeding after 1000 draws must drop all progress, not continue from the current state.
    a.Seed(12345);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.NextUInt(), first[static_cast<size_t>(i)]) << "draw " << i;

    Random other(12346);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += other.NextUInt() == first[static_cast<size_t>(i)];
    // Unrelated 32-bit draws match at one position with a chance of 1 in 2^32, so even a few
    // matches would show that neighbouring seeds give related streams.
    EXPECT_LT(same, 3);
}

struct IntCase {
    int lo, hi;    // arguments
    int min, max;  // every draw lands in [min, max] and both are seen
};

TEST(Random, IntegerRangesFollowTheirBoundRules) {
    const IntCase cases[] = {
        {0, 2, 0, 1},                                    // upper bound excluded
        {-3, 4, -3, 3}, {7, 8, 7, 7},     {5, 5, 5, 5},  // empty range gives lo
        {5, 2, 3, 5},                                    // lo > hi: [hi + 1, lo]
        {0, -1, 0, 0},  {-1, -4, -3, -1},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.lo << ", " << c.hi << ")");
        Random r(7);
        int seenMin = INT_MAX, seenMax = INT_MIN;
        // Read anew for each case, so a failure in one case does not switch off the checks of the
        // next.
        const int failures = FailureCount();
        for (int i = 0; i < kDraws; ++i) {
            const int v = r.Range(c.lo, c.hi);
            if (FailureCount() == failures) {  // each case stops at its first draw out of range
                EXPECT_GE(v, c.min) << "draw " << i;
                EXPECT_LE(v, c.max) << "draw " << i;
            }
            seenMin = std::min(seenMin, v);
            seenMax = std::max(seenMax, v);
        }
        EXPECT_EQ(seenMin, c.min);
        EXPECT_EQ(seenMax, c.max);
    }
}

TEST(Random, RangeInclusiveYieldsBothBoundsInEitherOrder) {
    const IntCase cases[] = {{0, 3, 0, 3}, {3, 0, 0, 3}, {-2, -2, -2, -2}, {-5, 1, -5, 1}};
    for (const IntCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "RangeInclusive(" << c.lo << ", " << c.hi << ")");
        Random r(9);
        std::set<int> seen;
        const int failures = FailureCount();
        for (int i = 0; i < kDraws; ++i) {
            const int v = r.RangeInclusive(c.lo, c.hi);
            if (FailureCount() == failures) {
                EXPECT_GE(v, c.min) << "draw " << i;
                EXPECT_LE(v, c.max) << "draw " << i;
            }
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min + 1);
    }
}

TEST(Random, FullIntSpansDoNotOverflow) {
    // Under UBSan a 32-bit span computation would abort here.
    Random r(3);
    int negative = 0, positive = 0;
    for (int i = 0; i < 10000; ++i) {
        const int a = r.Range(INT_MIN, INT_MAX);
        ASSERT_NE(a, INT_MAX);
        const int b = r.Range(INT_MAX, INT_MIN);  // [INT_MIN + 1, INT_MAX]
        ASSERT_NE(b, INT_MIN);
        // The inclusive span is 2^32, one more than a 32-bit unsigned value can hold, where it
        // would wrap to 0.
        const int c = r.RangeInclusive(INT_MIN, INT_MAX);
        negative += (a < 0) + (b < 0) + (c < 0);
        positive += (a > 0) + (b > 0) + (c > 0);
    }
    // Of 30000 draws about half fall on each side; the standard deviation is near 87, so 13000
    // leaves wide room for chance.
    EXPECT_GT(negative, 13000);
    EXPECT_GT(positive, 13000);
}

TEST(Random, LargeSpansAreUnbiased) {
    // Span 3 * 2^30 shows both classic faults: reducing a 32-bit draw by `%`
    // puts half of all draws in the first third, and multiply-shift without
    // the rejection step gives offsets divisible by 3 half of the time.
    const int64_t span = int64_t{3} << 30;
    const int lo = INT_MIN;
    const int hi = static_cast<int>(lo + span);
    Random r(11);
    int inFirstThird = 0, divisibleByThree = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) {
        // Widened before subtracting, as offsets reach 3 * 2^30 - 1 and an int stops at 2^31 - 1.
        const int64_t offset = int64_t{r.Range(lo, hi)} - lo;
        inFirstThird += offset < span / 3;
        divisibleByThree += offset % 3 == 0;
    }
    // The standard deviation of each share is about 0.0027, so 0.02 tolerates chance but not the
    // 0.5 that a biased reduction gives.
    EXPECT_NEAR(static_cast<double>(inFirstThird) / draws, 1.0 / 3.0, 0.02);
    EXPECT_NEAR(static_cast<double>(divisibleByThree) / draws, 1.0 / 3.0, 0.02);
}

TEST(Random, ValueCoversZeroToOneInclusive) {
    EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
    EXPECT_EQ(Random::UnitFromBits(0xFFFFFF), 1.0f);
    // A float holds 24 significant bits, enough to keep the value one step below the top distinct
    // from 1.
    EXPECT_LT(Random::UnitFromBits(0xFFFFFE), 1.0f);
    EXPECT_GT(Random::UnitFromBits(1), 0.0f);

    // Value() is that mapping applied to the top 24 bits of a draw.
    Random r(5);
    // Stays in step with r as long as Value() uses up exactly one draw.
    Random twin(5);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(r.Value(), Random::UnitFromBits(twin.NextUInt() >> 8));

    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < kDraws; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

TEST(Random, FloatRangeStaysBetweenItsEnds) {
    struct Case {
        float lo, hi;
    };
    // Covers reversed ends, an empty range, a span of 6.8e38 that exceeds the largest float, and
    // ends so far apart that 0.1 is lost in rounding beside 1e8.
    const Case cases[] = {{2.0f, 5.0f}, {5.0f, 2.0f}, {-1.5f, -1.5f}, {-3.4e38f, 3.4e38f}, {0.1f, 1e8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.lo << ", " << c.hi << ")");
        const float min = std::min(c.lo, c.hi), max = std::max(c.lo, c.hi);
        Random r(13);
        const int failures = FailureCount();
        for (int i = 0; i < 10000 && FailureCount() == failures; ++i) {
            const float v = r.Range(c.lo, c.hi);
            EXPECT_GE(v, min) << "draw " << i;
            EXPECT_LE(v, max) << "draw " << i;
        }
    }
}

TEST(Random, InsideUnitShapesStayWithinRadiusOneAndReachEverySide) {
    // Per axis: circle x, circle y, sphere x, sphere y, sphere z.
    float low[5] = {1, 1, 1, 1, 1};
    float high[5] = {-1, -1, -1, -1, -1};
    Random r(17);
    for (int i = 0; i < 10000; ++i) {
        const engine::Vector2 c = r.InsideUnitCircle();
        ASSERT_LE(c.SqrMagnitude(), 1.0f);
        const engine::Vector3 s = r.InsideUnitSphere();
        ASSERT_LE(s.SqrMagnitude(), 1.0f);
        const float axes[5] = {c.x, c.y, s.x, s.y, s.z};
        for (int a = 0; a < 5; ++a) {
            low[a] = std::min(low[a], axes[a]);
            high[a] = std::max(high[a], axes[a]);
        }
    }
    for (int a = 0; a < 5; ++a) {
        // The limit is 0.95 because thin caps are rarely hit: with uniform points about 67 of
        // 10000 pass it on a circle axis and about 18 on a sphere axis.
        EXPECT_LT(low[a], -0.95f) << "axis " << a;
        EXPECT_GT(high[a], 0.95f) << "axis " << a;
    }
}

class RandomPickTest : public testing_support::WorldTest {};

TEST_F(RandomPickTest, PickCoversTheListAndAnEmptyCountIsSafe) {
    Random r(19);
    const std::vector<std::string> names = {"a", "b", "c"};
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(r.Pick(names));
    EXPECT_EQ(seen.size(), names.size());

    // Zero is no valid index into an empty list, so callers have to check the size themselves; the
    // logged error is the sign that this was missed.
    EXPECT_EQ(r.PickIndex(0), 0u);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "empty list"));
}

}  // namespace
