/*
 * Draws the same shape twice, through SDL's software renderer and through the direct fill
 * functions, and requires the two surfaces to hold the same pixels. The fixture gives both
 * surfaces one background before a test runs; the test then sets clip, blend mode and colour,
 * draws on both sides and asks Difference() for the first mismatch. Shapes come from tables of
 * rects and triangles and from a seeded run of random triangles on surfaces that are not cleared
 * in between. The last test covers input the direct functions turn down, where they must return
 * false and leave the pixels alone.
 */
#include "engine/backend/sdl/surface_fill.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using engine::sdl::FillSurfaceRect;
using engine::sdl::FillSurfaceTriangle;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Two surfaces with the same busy background (every byte value of every
// channel, alpha too): one drawn by SDL's software renderer, one directly.
class SurfaceFillTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown.
    void SetUp() override {
        for (SDL_Surface*& s : m_surfaces) {
            s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
            ASSERT_NE(s, nullptr);
            for (int y = 0; y < kHeight; ++y) {
                // The pitch is in bytes, so the row offset is added to a byte pointer before the
                // cast to whole pixels.
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < kWidth; ++x) {
                    // Runs from 0 to 63 * 4 + 47 * 5 = 487, so the masks below wrap it into a
                    // byte. At x 10, y 2 it is 50, which gives alpha 350 & 255 = 94, red 50, green
                    // 150 and blue 205, packed from the top byte down as ARGB8888 lays them out.
                    const auto v = static_cast<uint32_t>(x * 4 + y * 5);
                    row[x] = ((v * 7) & 0xff) << 24 | (v & 0xff) << 16 | ((v * 3) & 0xff) << 8 | ((255 - v) & 0xff);
                }
            }
        }
        m_renderer = SDL_CreateSoftwareRenderer(m_surfaces[0]);
        ASSERT_NE(m_renderer, nullptr);
    }
    // The renderer draws into the first surface, so it has to go before that surface is freed.
    // After a SetUp that stopped early the renderer may be null and is skipped, and
    // SDL_FreeSurface ignores a null surface.
    void TearDown() override {
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        for (SDL_Surface* s : m_surfaces) SDL_FreeSurface(s);
    }

    // Clips both: SDL's renderer through its clip rect, the direct one through the surface's.
    void Clip(const SDL_Rect* clip) {
        // A null clip turns clipping off on both sides.
        SDL_RenderSetClipRect(m_renderer, clip);
        SDL_SetClipRect(m_surfaces[1], clip);
    }

    // Where the two differ: "" when they are the same, else the first pixel.
    std::string Difference() const {
        // Goes row by row from the top, so the pixel reported is the topmost, then the leftmost.
        // Whole 32-bit values are compared, so a difference in alpha alone counts too; the message
        // gives them in decimal.
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t a = PixelOf(m_surfaces[0], x, y);
                const uint32_t b = PixelOf(m_surfaces[1], x, y);
                if (a != b) {
                    return "at " + std::to_string(x) + "," + std::to_string(y) + " SDL " + std::to_string(a) +
                           ", direct " + std::to_string(b);
                }
            }
        }
        return "";
    }

    // Expects four bytes per pixel and does not check x and y, which must lie on the surface.
    static uint32_t PixelOf(SDL_Surface* s, int x, int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
    }

    // The renderer draws on the first, the functions under test on the second. Both start null so
    // that TearDown can tell what SetUp managed to create.
    SDL_Surface* m_surfaces[2] = {nullptr, nullptr};
    SDL_Renderer* m_renderer = nullptr;
};

struct RectCase {
    // Ends up in the test's name, so it must be unique in its table and hold nothing but letters,
    // digits and underscores.
    const char* name;
    SDL_FRect rect;
    SDL_Color color;
    SDL_BlendMode mode;
    bool clipped;
};

class SurfaceFillRects : public SurfaceFillTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(SurfaceFillRects, GivesTheSoftwareRenderersPixels) {
    const RectCase& c = GetParam();
    // Covers x 10 to 39 and y 6 to 25, well inside the larger shapes, so a clipped case has pixels
    // to lose on each side.
    const SDL_Rect clip{10, 6, 30, 20};
    Clip(c.clipped ? &clip : nullptr);
    // Blend mode and colour are state of the renderer and must be in place before its fill; the
    // direct function takes them as arguments.
    SDL_SetRenderDrawBlendMode(m_renderer, c.mode);
    SDL_SetRenderDrawColor(m_renderer, c.color.r, c.color.g, c.color.b, c.color.a);
    SDL_RenderFillRectF(m_renderer, &c.rect);
    // Cut to whole pixels as the back end cuts a rect before filling it.
    const SDL_Rect pixels{static_cast<int>(c.rect.x), static_cast<int>(c.rect.y),
                          std::max(static_cast<int>(c.rect.w), 1), std::max(static_cast<int>(c.rect.h), 1)};
    // The cut above turns the case at 20.2, 10 with size 0.4 by 0.3 into one pixel at 20,10. The
    // cast goes toward zero, so -10.5 becomes -10, not -11. The result must be true, since false
    // stands for a fill that was not done.
    ASSERT_TRUE(FillSurfaceRect(m_surfaces[1], pixels, c.color, c.mode));
    EXPECT_EQ(Difference(), "");
}

// Under blending the alphas are 1, 64, 100, 128, 200, 254 and 255, and a rounding difference of
// one in a single channel is enough to fail. The case partly off the surface runs past its left,
// right and bottom edges.
const RectCase kRectCases[] = {
    {"opaque", {4, 3, 40, 30}, {200, 30, 90, 255}, SDL_BLENDMODE_NONE, false},
    {"opaque_clipped", {4, 3, 40, 30}, {200, 30, 90, 255}, SDL_BLENDMODE_NONE, true},
    {"half_black", {0, 0, 64, 48}, {0, 0, 0, 128}, SDL_BLENDMODE_BLEND, false},
    {"faint_white", {2.7f, 1.2f, 50.6f, 40.9f}, {255, 255, 255, 1}, SDL_BLENDMODE_BLEND, false},
    {"mostly_opaque_colour", {5, 5, 30, 30}, {17, 200, 255, 254}, SDL_BLENDMODE_BLEND, false},
    {"quarter_colour_clipped", {0, 0, 64, 48}, {255, 128, 7, 64}, SDL_BLENDMODE_BLEND, true},
    {"opaque_under_blending", {8, 8, 20, 20}, {90, 90, 90, 255}, SDL_BLENDMODE_BLEND, false},
    {"partly_off_the_surface", {-10.5f, 30, 100, 40}, {60, 120, 180, 200}, SDL_BLENDMODE_BLEND, false},
    {"thinner_than_a_pixel", {20.2f, 10, 0.4f, 0.3f}, {255, 0, 0, 100}, SDL_BLENDMODE_BLEND, false},
};

// The lambda's argument is gtest's TestParamInfo, whose own param member is the table's case.
INSTANTIATE_TEST_SUITE_P(Cases, SurfaceFillRects, ::testing::ValuesIn(kRectCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct TriangleCase {
    const char* name;
    SDL_FPoint a, b, c;
    bool clipped;
};

class SurfaceFillTriangles : public SurfaceFillTest, public ::testing::WithParamInterface<TriangleCase> {
protected:
    // The triangle function takes no blend mode, so the colour is opaque and the renderer is set
    // to overwrite, not blend. With no texture the texture coordinates have no effect and stay 0.
    void DrawBoth(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c) {
        const SDL_Color colour{250, 20, 120, 255};
        const SDL_Vertex v[3] = {{a, colour, {0, 0}}, {b, colour, {0, 0}}, {c, colour, {0, 0}}};
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(m_renderer, nullptr, v, 3, nullptr, 0);
        // Must be true even when there is nothing to draw, as for the flat case, whose corners
        // 2,2, 20,20 and 40,40 lie on one line. A failure here leaves this helper but not the
        // test, which still goes on to compare the pixels.
        ASSERT_TRUE(FillSurfaceTriangle(m_surfaces[1], a, b, c, colour));
    }
};

TEST_P(SurfaceFillTriangles, GivesTheSoftwareRenderersPixels) {
    const TriangleCase& c = GetParam();
    const SDL_Rect clip{10, 6, 30, 20};
    Clip(c.clipped ? &clip : nullptr);
    DrawBoth(c.a, c.b, c.c);
    EXPECT_EQ(Difference(), "");
}

// Edges of every direction, centres lying on edges, corners off the
// surface and far outside it, both windings, nothing for a flat one.
const TriangleCase kTriangleCases[] = {
    {"whole_pixels", {2, 2}, {40, 2}, {2, 40}, false},
    {"other_winding", {2, 2}, {2, 40}, {40, 2}, false},
    {"fractions_cut_to_whole_pixels", {2.9f, 2.4f}, {40.6f, 3.5f}, {3.1f, 40.99f}, false},
    {"diagonal_edges_through_centres", {20, 0}, {40, 20}, {20, 40}, false},
    {"steep_and_shallow", {1, 1}, {63, 5}, {3, 47}, false},
    {"clipped", {0, 0}, {63, 10}, {20, 47}, true},
    {"corners_off_the_surface", {-30.5f, -10}, {90, 20}, {10, 70.25f}, false},
    {"far_outside", {-8000, -4000}, {9000, 30}, {30, 7000}, false},
    {"flat", {2, 2}, {20, 20}, {40, 40}, false},
    {"thinner_than_a_pixel", {5, 5}, {50, 5.5f}, {50, 6}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SurfaceFillTriangles, ::testing::ValuesIn(kTriangleCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Many triangles, seeded, drawn over one another: each must match.
TEST_F(SurfaceFillTest, RandomTrianglesGiveTheSoftwareRenderersPixels) {
    // The seed is fixed, so with the same standard library a triangle number from a failure
    // message leads to the same triangle again.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-20.0f, kWidth + 20.0f);
    std::uniform_real_distribution<float> y(-20.0f, kHeight + 20.0f);
    std::uniform_int_distribution<int> whole(0, 1);
    auto point = [&] {
        // Braces evaluate from left to right, so x is drawn before y and the order of the random
        // numbers is settled.
        SDL_FPoint p{x(random), y(random)};
        // About half the points lose their fractions, because uniform floats would hardly ever
        // land on whole coordinates. The cast goes toward zero: -3.7 becomes -3.
        if (whole(random)) p = {static_cast<float>(static_cast<int>(p.x)), static_cast<float>(static_cast<int>(p.y))};
        return p;
    };
    for (int i = 0; i < 300; ++i) {
        // Both channels wrap past 255: triangle 256 has red 0 and green 255 again, like triangle
        // 0. Neighbouring triangles therefore differ in colour, and one drawn over the last still
        // shows.
        const SDL_Color colour{static_cast<Uint8>(i), static_cast<Uint8>(255 - i), 77, 255};
        const SDL_FPoint a = point(), b = point(), c = point();
        const SDL_Vertex v[3] = {{a, colour, {0, 0}}, {b, colour, {0, 0}}, {c, colour, {0, 0}}};
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(m_renderer, nullptr, v, 3, nullptr, 0);
        ASSERT_TRUE(FillSurfaceTriangle(m_surfaces[1], a, b, c, colour));
        const std::string difference = Difference();
        EXPECT_EQ(difference, "") << "triangle " << i << ": " << a.x << "," << a.y << " " << b.x << "," << b.y << " "
                                  << c.x << "," << c.y;
        if (!difference.empty()) return;  // the rest would only repeat it
    }
}

// The first two calls are refused for the surface's channel order, the third for its blend mode,
// on a surface whose format is accepted elsewhere.
TEST_F(SurfaceFillTest, OtherPixelFormatsAreLeftToTheRenderer) {
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(rgb, nullptr);
    // Cleared to zero so that anything drawn would show.
    SDL_FillRect(rgb, nullptr, 0);
    EXPECT_FALSE(FillSurfaceRect(rgb, {0, 0, 8, 8}, {255, 0, 0, 128}, SDL_BLENDMODE_BLEND));
    EXPECT_FALSE(FillSurfaceTriangle(rgb, {0, 0}, {8, 0}, {0, 8}, {255, 0, 0, 255}));
    EXPECT_FALSE(FillSurfaceRect(m_surfaces[1], {0, 0, 8, 8}, {255, 0, 0, 128}, SDL_BLENDMODE_ADD));
    // Pixel 1,1 lies inside both the rect and the triangle, so either fill would have changed it.
    EXPECT_EQ(PixelOf(rgb, 1, 1), 0u) << "nothing drawn";
    EXPECT_EQ(Difference(), "") << "nothing drawn";
    SDL_FreeSurface(rgb);
}

}  // namespace
