/*
 * Paints over plain pictures to get an exact share of odd pixels, then checks the blank and
 * same-picture verdicts on them. At 100 by 100 pixels one row is 1% and one pixel 0.01%, which
 * makes it easy to land on either side of the 1% limits. The painters take the picture by value,
 * so one source can serve several cases.
 */
#include "tests/app/screenshot_judge.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using engine::sdl::FrameImage;

constexpr int kWidth = 100;
constexpr int kHeight = 100;

FrameImage Filled(uint8_t r, uint8_t g, uint8_t b) {
    FrameImage image{kWidth, kHeight, {}};
    image.rgba.reserve(static_cast<size_t>(kWidth) * kHeight * 4);
    // Alpha is 255 everywhere and the painters leave it alone, so only colour makes a difference.
    for (int i = 0; i < kWidth * kHeight; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    return image;
}

// Paints the first `rows` rows.
FrameImage WithRows(FrameImage image, int rows, uint8_t r, uint8_t g, uint8_t b) {
    for (int i = 0; i < rows * kWidth; ++i) {
        const size_t at = static_cast<size_t>(i) * 4;
        image.rgba[at] = r;
        image.rgba[at + 1] = g;
        image.rgba[at + 2] = b;
    }
    return image;
}

// Paints `count` pixels from the first one.
FrameImage WithPixels(FrameImage image, int count, uint8_t r) {
    // Only red is written, so r must differ from the red already there to have an effect.
    for (int i = 0; i < count; ++i) image.rgba[static_cast<size_t>(i) * 4] = r;
    return image;
}

struct BlankCase {
    std::string name;
    FrameImage image;
    bool blank;
};

TEST(ScreenshotJudge, BlankMeansOneColourOverAllButASliver) {
    // 20 stray pixels are 0.2%, under the limit and so blank; two rows are 2% and already count as
    // content.
    const BlankCase cases[] = {
        {"black", Filled(0, 0, 0), true},
        {"white", Filled(255, 255, 255), true},
        {"a few stray pixels", WithPixels(Filled(0, 0, 0), 20, 200), true},
        {"a thin band of HUD", WithRows(Filled(0, 0, 0), 2, 255, 255, 255), false},
        // The commonest colour need not be the background: mostly white with a black band.
        {"white with a black band", WithRows(Filled(255, 255, 255), 30, 0, 0, 0), false},
        {"half and half", WithRows(Filled(0, 0, 0), 50, 255, 0, 0), false},
        {"empty", FrameImage{}, true},
    };
    for (const BlankCase& c : cases) EXPECT_EQ(app::test::Blank(c.image), c.blank) << c.name;
}

struct SameCase {
    std::string name;
    FrameImage a;
    FrameImage b;
    bool same;
};

TEST(ScreenshotJudge, SamePictureUnlessAMeaningfulShareDiffers) {
    const FrameImage lobby = WithRows(Filled(255, 255, 255), 10, 128, 128, 128);
    // The bytes stay the same, 200 by 50 instead of 100 by 100, so only the size check can tell
    // this picture from lobby.
    FrameImage wide = lobby;
    wide.width = kWidth * 2;
    wide.height = kHeight / 2;
    // The cursor changes 5 of 10000 pixels, 0.05%; the panel changes 40 rows, 40%.
    const SameCase cases[] = {
        {"one picture twice", lobby, lobby, true},
        {"a blinking cursor apart", lobby, WithPixels(lobby, 5, 0), true},
        {"another panel", lobby, WithRows(lobby, 40, 0, 0, 200), false},
        {"black and white", Filled(0, 0, 0), Filled(255, 255, 255), false},
        {"another size", lobby, wide, false},
    };
    for (const SameCase& c : cases) EXPECT_EQ(app::test::SamePicture(c.a, c.b), c.same) << c.name;
}

}  // namespace
