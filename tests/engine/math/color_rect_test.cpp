/*
 * Covers two small value types: colours, held as floats or as bytes, and axis-aligned rectangles.
 * Converting a colour to bytes clamps and rounds, whereas plain colour arithmetic leaves results
 * out of range. Rectangles are stored as a corner and a size and include all their edges, both for
 * points and for overlaps.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/color.hpp"
#include "engine/math/rect.hpp"

namespace engine {
namespace {

TEST(ColorTest, EveryByteSurvivesARoundTrip) {
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<std::uint8_t>(v);
        // The channels get different values, so a mix-up between them would show for nearly every
        // v: green runs backwards from 255 and alpha covers 0 to 127.
        const Color32 c(b, static_cast<std::uint8_t>(255 - v), b, static_cast<std::uint8_t>(v / 2));
        EXPECT_EQ(c.ToColor().ToColor32(), c) << v;
    }
}

TEST(ColorTest, ConversionToBytesClampsAndRoundsHalfToEven) {
    // Exact halves go to the even neighbour: 2.5 becomes 2 but 3.5 becomes 4, and 127.5 becomes
    // 128. Always rounding halves up would give 3 for the first of these.
    const struct {
        float channel;
        int byte;
    } cases[] = {
        {0.0f, 0},
        {1.0f, 255},
        {-0.5f, 0},
        {7.0f, 255},
        // n.5 / 255 scales back to exactly n.5, so these are true halves.
        {0.5f, 128},  // 127.5
        {0.5f / 255.0f, 0},
        {2.5f / 255.0f, 2},
        {3.5f / 255.0f, 4},
        {254.5f / 255.0f, 254},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Color(c.channel, 0.0f, 0.0f, 0.0f).ToColor32().r, c.byte) << c.channel;
    }
    EXPECT_EQ(Color::White().ToColor32(), Color32(255, 255, 255, 255));
    EXPECT_EQ(Color::Clear().ToColor32(), Color32(0, 0, 0, 0));
}

TEST(ColorTest, LerpClampsAndOperatorsWorkPerChannel) {
    const Color a(0.0f, 0.2f, 0.4f, 1.0f), b(1.0f, 0.4f, 0.0f, 0.0f);
    const Color mid = Color::Lerp(a, b, 0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.g, 0.3f);
    EXPECT_FLOAT_EQ(mid.b, 0.2f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    // The factor 4 is clamped to 1 and gives b's red; without the clamp it would be 4. In the next
    // line -4 is clamped to 0 and gives a's alpha, where extrapolating would give 5.
    EXPECT_EQ(Color::Lerp(a, b, 4.0f).r, 1.0f);
    EXPECT_EQ(Color::Lerp(a, b, -4.0f).a, 1.0f);

    const Color tinted = Color(1.0f, 0.5f, 0.2f, 1.0f) * Color(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(tinted.g, 0.25f);
    EXPECT_FLOAT_EQ(tinted.a, 0.5f);
    EXPECT_FLOAT_EQ((2.0f * a).b, 0.8f);
    EXPECT_FLOAT_EQ((a + b).g, 0.6f);
    EXPECT_FLOAT_EQ((a - b).r, -1.0f);  // arithmetic itself does not clamp
}

TEST(RectTest, ContainsIncludesEveryEdge) {
    const Rect r(1.0f, 2.0f, 4.0f, 3.0f);  // x 1..5, y 2..5
    const struct {
        Vector2 p;
        bool inside;
    } cases[] = {
        {{1.0f, 2.0f}, true},    {{5.0f, 5.0f}, true},    {{1.0f, 5.0f}, true},
        {{5.0f, 2.0f}, true},    {{3.0f, 3.5f}, true},    {{0.999f, 3.0f}, false},
        {{5.001f, 3.0f}, false}, {{3.0f, 1.999f}, false}, {{3.0f, 5.001f}, false},
    };
    // The outside points miss an edge by only 0.001, one for each side, so a shifted or missing
    // comparison is caught.
    for (const auto& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
}

TEST(RectTest, OverlapsWhenAnyPointIsShared) {
    const Rect r(0.0f, 0.0f, 2.0f, 2.0f);
    EXPECT_TRUE(r.Overlaps({1.0f, 1.0f, 2.0f, 2.0f}));
    // The braces are x, y, width and height. This one starts at x = 2, exactly where r ends, so
    // the two share only points on that edge.
    EXPECT_TRUE(r.Overlaps({2.0f, 0.5f, 1.0f, 1.0f}));  // touching the right edge
    EXPECT_TRUE(r.Overlaps({2.0f, 2.0f, 1.0f, 1.0f}));  // corner to corner
    EXPECT_TRUE(r.Overlaps({0.5f, 0.5f, 0.1f, 0.1f}));  // inside
    // The same pair with the roles swapped: the result may not depend on which rectangle is asked.
    EXPECT_TRUE(Rect(0.5f, 0.5f, 0.1f, 0.1f).Overlaps(r));
    EXPECT_FALSE(r.Overlaps({2.1f, 0.0f, 1.0f, 1.0f}));
    // Spans y from -1.5 to -0.5, so it ends below r although their x ranges overlap.
    EXPECT_FALSE(r.Overlaps({0.0f, -1.5f, 1.0f, 1.0f}));
}

TEST(RectTest, DerivedProperties) {
    // The arguments are two corners, not a corner and a size: the width is 3 - (-1) = 4, the
    // height 8 - 2 = 6, and the centre (-1 + 2, 2 + 3) = (1, 5). All these values are exact in
    // float, so plain equality works.
    const Rect r = Rect::MinMaxRect(-1.0f, 2.0f, 3.0f, 8.0f);
    EXPECT_EQ(r.width, 4.0f);
    EXPECT_EQ(r.height, 6.0f);
    EXPECT_EQ(r.XMax(), 3.0f);
    EXPECT_EQ(r.YMax(), 8.0f);
    EXPECT_EQ(r.Center(), Vector2(1.0f, 5.0f));
    EXPECT_EQ(r.Position(), Vector2(-1.0f, 2.0f));
    EXPECT_EQ(r.Size(), Vector2(4.0f, 6.0f));
}

}  // namespace
}  // namespace engine
