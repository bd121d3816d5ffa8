/*
 * Draws small hand-built snapshots into an offscreen target, reads the frame back and checks
 * pixels at chosen points. Most scenes sit in a table: each entry builds a snapshot and names
 * points of the virtual screen with the colour rule that must hold there, and one parameterised
 * test runs them all on a fresh backend. The tests that follow keep a backend over several submits
 * where the point is what carries over from frame to frame, such as leftover pixels, logged errors
 * and cached texts. PNG writing and reading are checked with frames drawn the same way.
 */
#include "engine/backend/sdl/sdl_render_backend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/png_file.hpp"
#include "engine/math/matrix.hpp"
#include "engine/math/quaternion.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::CameraView;
using engine::Color;
using engine::Matrix4x4;
using engine::Rect;
using engine::RenderItem;
using engine::RenderSnapshot;
using engine::UiDrawItem;
using engine::UiDrawKind;
using engine::Vector2;
using engine::Vector3;
using engine::sdl::FrameImage;
using engine::sdl::SdlRenderBackend;

// A quarter of the virtual 1080x1920 screen: the same aspect, no bars.
constexpr int kWidth = 270;
constexpr int kHeight = 480;
// Must stay equal to kWidth / 1080 and kHeight / 1920, because AtVirtual turns virtual points into
// pixels with it.
constexpr float kScale = 0.25f;

struct Pixel {
    int r, g, b;
};

// Pixels are four bytes each, in rows from the top down; alpha is left out. There is no range
// check, so callers must stay inside the image and make sure it is not empty.
Pixel At(const FrameImage& image, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// The pixel under a point of the virtual screen (origin bottom left).
Pixel AtVirtual(const FrameImage& image, Vector2 p) {
    // Flips y and scales: (540, 960) becomes pixel (135, 240). Points must have y above 0 and x
    // below 1080, as y 0 would give row 480, one past the last.
    return At(image, static_cast<int>(p.x * kScale), static_cast<int>((1920.0f - p.y) * kScale));
}

std::string Describe(Pixel p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

// A camera at the origin looking down +z, as the game's cameras do.
CameraView Camera(Color clear) {
    CameraView camera;
    // The 60 degrees are the vertical field of view, so at depth z one unit covers 960 / tan(30
    // degrees) / z virtual px. That is about 333 px at z 5, the figure behind the probe points in
    // the table.
    camera.projection = Matrix4x4::Perspective(60.0f, 1080.0f / 1920.0f, 0.3f, 1000.0f);
    camera.clear = clear;
    return camera;
}

// The dimensions travel in the item's size and the matrix keeps a scale of one, so the renderer
// has to apply the size itself.
RenderItem Shape(int shape, Vector3 position, Vector3 size, Color color,
                 engine::Quaternion rotation = engine::Quaternion::Identity()) {
    RenderItem item;
    item.shape = shape;
    item.world = Matrix4x4::TRS(position, rotation, Vector3::One());
    item.size = size;
    item.color = color;
    return item;
}

// Rects are x, y, width and height from the bottom left of the virtual screen: {440, 860, 200,
// 200} spans 440 to 640 and 860 to 1060, with (540, 960) at its middle.
UiDrawItem Box(Rect rect, Color color) {
    UiDrawItem item;
    item.kind = UiDrawKind::Rect;
    item.rect = rect;
    item.color = color;
    return item;
}

// Asks only for clearly more red than anything else, so the checks on solid shapes do not depend
// on how brightly a face is shaded.
bool Reddish(Pixel p) { return p.r > 100 && p.g < 40 && p.b < 40; }
// The margin of 2 takes up rounding in blends: half of 255 may come out as 127 or 128.
bool Is(Pixel p, int r, int g, int b) {
    return std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2;
}

// One point to look at, with the rule its pixel must meet; the text names the point in a failure
// message.
struct Probe {
    Vector2 at;  // virtual screen
    const char* what;
    std::function<bool(Pixel)> holds;
};

struct PixelCase {
    const char* name;
    // A function and not a finished snapshot, so each scene is built inside the test that draws
    // it.
    std::function<RenderSnapshot()> build;
    std::vector<Probe> probes;
};

const Color kBlue(0, 0, 1, 1);
const Color kRed(1, 0, 0, 1);
const Color kGreen(0, 1, 0, 1);
const Color kWhite(1, 1, 1, 1);

// Copied into kPixelCases while the program starts. Objects in one source file are initialised in
// the order they are defined, so these and the colours have to stay above the table.
const std::function<bool(Pixel)> kIsBlue = [](Pixel p) { return Is(p, 0, 0, 255); };
const std::function<bool(Pixel)> kIsBlack = [](Pixel p) { return Is(p, 0, 0, 0); };
const std::function<bool(Pixel)> kIsWhite = [](Pixel p) { return Is(p, 255, 255, 255); };
const std::function<bool(Pixel)> kIsGreen = [](Pixel p) { return Is(p, 0, 255, 0); };

// The clear colour is blue, so a probe can tell a place the camera cleared from one that was left
// black.
RenderSnapshot WithCamera(std::vector<RenderItem> items) {
    RenderSnapshot s;
    s.cameras.push_back(Camera(kBlue));
    s.cameras[0].items = std::move(items);
    return s;
}

RenderSnapshot WithCanvas(std::vector<UiDrawItem> items, int sortOrder = 0) {
    RenderSnapshot s;
    s.canvases.push_back({sortOrder, std::move(items)});
    return s;
}

// What the origin means depends on the method. In the cases below 0 fills from the left for
// Horizontal, 1 from the top for Vertical, and 2 starts at the top for Radial360.
UiDrawItem Filled(Rect rect, float fill, engine::UiFillMethod method, int origin) {
    UiDrawItem item = Box(rect, kWhite);
    item.kind = UiDrawKind::Image;
    item.sprite = 3;  // no art: drawn as its coloured rect
    item.fill = fill;
    item.fillMethod = method;
    item.fillOrigin = origin;
    return item;
}

const PixelCase kPixelCases[] = {
    {"box_in_the_centre_is_coloured",
     [] {
         // The near face is at z 4.5, where a unit is about 370 px, so the box reaches some 185 px
         // from the centre and (60, 60) is well clear of it.
         return WithCamera({Shape(engine::builtin_shape::kBox, {0, 0, 5}, {1, 1, 1}, kRed)});
     },
     {{{540, 960}, "the box", Reddish}, {{60, 60}, "the clear colour", kIsBlue}}},
    {"sphere_and_capsule_draw_round",
     [] {
         // The sphere's corner probe is 140 px off both ways: inside the 166 px box, but 198 px
         // from the centre. The capsule's is 85 across and 86 above the centre of its top end,
         // about 121 px away where the round end reaches 100.
         return WithCamera({Shape(engine::builtin_shape::kSphere, {-1, 0, 5}, {1, 1, 1}, kRed),
                            Shape(engine::builtin_shape::kCapsule, {1, 0, 5}, {0.6f, 1.8f, 0.6f}, kRed)});
     },
     // At z 5 the sphere's centre is at x 207 with a radius of 166 pixels, the
     // capsule's at 873, 100 wide, its top end's centre at y 1159. The
     // corners of their bounding boxes stay clear: they are round.
     {{{207, 960}, "sphere centre", Reddish},
      {{207 + 140, 960 + 140}, "sphere box corner", kIsBlue},
      {{873, 1210}, "capsule top", Reddish},
      {{873 + 85, 960 + 285}, "capsule box corner", kIsBlue}}},
    {"item_behind_the_camera_draws_nothing",
     [] {
         // A point straight behind the camera would land in the middle of the screen if it were
         // simply divided by its depth, so this item must be dropped before projection.
         return WithCamera({Shape(engine::builtin_shape::kBox, {0, 0, -5}, {1, 1, 1}, kRed)});
     },
     {{{540, 960}, "the clear colour", kIsBlue}}},
    // Ground reaching far behind the camera: clipped at the near plane it
    // covers only what is below the horizon.
    {"ground_through_the_near_plane_stays_below_the_horizon",
     [] {
         // Turned by 90 degrees the quad lies flat at y -1 and runs from z -50 to 50. The probe at
         // y 100 is 860 px below the horizon and meets the ground at a depth of about 1.9; the far
         // edge ends some 33 px below the horizon.
         return WithCamera({Shape(engine::builtin_shape::kQuad, {0, -1, 0}, {100, 100, 0}, kGreen,
                                  engine::Quaternion::Euler(90, 0, 0))});
     },
     {{{540, 100}, "the ground", kIsGreen}, {{540, 1800}, "the sky", kIsBlue}}},
    // A floor slab from behind the camera far ahead, its middle nearer than
    // the box standing on it: the box still shows over the floor.
    {"box_standing_on_a_long_floor_shows_over_it",
     [] {
         // The slab's centre is at z 5 and the box's at 10, so drawing whole items from far to
         // near by their centres would paint the floor over the box. The slab's top is at y -1.4,
         // exactly the box's underside.
         return WithCamera({Shape(engine::builtin_shape::kBox, {0, -1.5f, 5}, {20, 0.2f, 50}, kGreen),
                            Shape(engine::builtin_shape::kBox, {0, -0.9f, 10}, {1, 1, 1}, kRed)});
     },
     {{{540, 805}, "the box", Reddish}, {{540, 300}, "the floor", [](Pixel p) { return p.g > 100 && p.r < 40; }}}},
    {"ui_rect_over_a_camera_item_wins",
     [] {
         RenderSnapshot s = WithCamera({Shape(engine::builtin_shape::kBox, {0, 0, 5}, {1, 1, 1}, kRed)});
         // The rect is smaller than the box and lies within its outline, so green at the centre
         // shows that canvases are drawn after the cameras' items.
         s.canvases.push_back({0, {Box({440, 860, 200, 200}, kGreen)}});
         return s;
     },
     {{{540, 960}, "the rect", kIsGreen}}},
    {"canvases_draw_in_sort_order",
     [] {
         RenderSnapshot s;
         // Pushed with the higher sort order first, so drawing in list order would leave the red
         // rect on top and fail at the centre.
         s.canvases.push_back({5, {Box({440, 860, 200, 200}, kGreen)}});
         s.canvases.push_back({1, {Box({340, 760, 400, 400}, kRed)}});
         return s;
     },
     {{{540, 960}, "the higher sort order", kIsGreen}, {{360, 780}, "the lower one", Reddish}}},
    {"half_transparent_rect_blends",
     [] {
         return WithCanvas({Box({0, 0, 1080, 1920}, Color(1, 1, 1, 0.5f))});
     },
     {{{540, 960}, "grey", [](Pixel p) { return Is(p, 128, 128, 128); }}}},
    {"clip_keeps_scroll_content_inside_its_view",
     [] {
         UiDrawItem row = Box({140, 560, 800, 800}, kWhite);
         // The row spans y 560 to 1360 but the clip leaves only 860 to 1060. The green box comes
         // after it without a clip, to show that one item's clip does not carry over to the next.
         row.clip = Rect{140, 860, 800, 200};
         return WithCanvas({row, Box({0, 0, 100, 100}, kGreen)});
     },
     {{{540, 960}, "inside the view", kIsWhite},
      {{540, 700}, "below the view", kIsBlack},
      {{50, 50}, "an unclipped item after it", kIsGreen}}},
    {"image_with_fill_half_fills_half",
     [] {
         // Half of 800 px is 400, so the white ends at x 540. The probes sit in the middle of each
         // half, 200 px from that edge.
         return WithCanvas({Filled({140, 860, 800, 200}, 0.5f, engine::UiFillMethod::Horizontal, 0)});
     },
     {{{340, 960}, "the filled left", kIsWhite}, {{740, 960}, "the empty right", kIsBlack}}},
    {"vertical_fill_from_the_top",
     [] {
         return WithCanvas({Filled({140, 560, 800, 800}, 0.5f, engine::UiFillMethod::Vertical, 1)});
     },
     {{{540, 1200}, "the top half", kIsWhite}, {{540, 700}, "the bottom half", kIsBlack}}},
    {"radial_quarter_from_the_top_clockwise",
     [] {
         // A quarter turn clockwise from the top sweeps the upper right part around the centre
         // (540, 960), and each probe is 200 px off the centre both ways.
         return WithCanvas({Filled({140, 560, 800, 800}, 0.25f, engine::UiFillMethod::Radial360, 2)});
     },
     {{{740, 1160}, "top right", kIsWhite},
      {{340, 1160}, "top left", kIsBlack},
      {{740, 760}, "bottom right", kIsBlack}}},
    // Fills under later opaque ones are partly left out: what shows must be
    // what drawing every item in full gives.
    {"layers_of_opaque_and_see_through_rects",
     [] {
         // Opaque, but shown only from x 140 to 540. Treating its whole rect as a cover would
         // leave out the layers under its right part, and the probe at (800, 1550) would not find
         // the dark red.
         UiDrawItem clipped = Box({140, 1400, 800, 300}, kWhite);
         clipped.clip = Rect{140, 1400, 400, 300};
         // The half black covers the screen without hiding it, so the red below must still be
         // drawn: 255 halves to 127. Half white over that gives 127 / 2 + 128 = 191 in red and 128
         // in the other two channels.
         return WithCanvas({Box({0, 0, 1080, 1920}, kRed), Box({0, 0, 1080, 1920}, Color(0, 0, 0, 0.5f)),
                            Box({340, 760, 400, 400}, kGreen), clipped,
                            Box({540, 860, 400, 200}, Color(1, 1, 1, 0.5f))});
     },
     {{{100, 100}, "red under the half black", [](Pixel p) { return Is(p, 127, 0, 0); }},
      {{400, 800}, "the opaque green", kIsGreen},
      {{700, 960}, "green under half white", [](Pixel p) { return Is(p, 128, 255, 128); }},
      {{900, 960}, "dark red under half white", [](Pixel p) { return Is(p, 191, 128, 128); }},
      {{300, 1550}, "the clipped rect's shown part", kIsWhite},
      {{800, 1550}, "beside the clipped rect, what lies under it", [](Pixel p) { return Is(p, 127, 0, 0); }}}},
    {"camera_clear_then_an_opaque_screen_over_it",
     [] {
         RenderSnapshot s = WithCamera({Shape(engine::builtin_shape::kBox, {0, 0, 5}, {1, 1, 1}, kRed)});
         // The viewport is given in fractions of the screen, so this camera clears x 0 to 540
         // only. The green over it is half transparent and lets both the blue and the black beside
         // it show through: (0, 128, 127) against (0, 128, 0).
         s.cameras[0].viewport = Rect{0, 0, 0.5f, 1};
         s.canvases.push_back({0, {Box({0, 0, 1080, 1920}, Color(0, 1, 0, 0.5f))}});
         return s;
     },
     {{{100, 960}, "the camera's half under half green", [](Pixel p) { return Is(p, 0, 128, 127); }},
      {{900, 960}, "the other half, cleared black, under half green", [](Pixel p) { return Is(p, 0, 128, 0); }}}},
};

class SdlDrawTest : public testing_support::WorldTest {
protected:
    // Makes a new backend for each call, so no cached text or old frame can help a test pass.
    // Without a backend it returns an empty image; the table test then stops at its size check.
    FrameImage Draw(const RenderSnapshot& snapshot, engine::sdl::RenderSettings settings = {}) {
        auto backend = SdlRenderBackend::Offscreen(kWidth, kHeight, std::move(settings));
        if (!backend) return {};
        backend->BeginFrame();
        backend->Submit(snapshot);
        backend->Present();
        return backend->ReadFrame();
    }
};

class SdlDrawPixels : public SdlDrawTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(SdlDrawPixels, DrawsWhatTheSnapshotSays) {
    const PixelCase& c = GetParam();
    const FrameImage image = Draw(c.build());
    // The sizes are asserted before any probe because the pixel lookup has no range check. The
    // probes themselves use EXPECT, so one run reports each wrong point of a scene.
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    for (const Probe& probe : c.probes) {
        const Pixel p = AtVirtual(image, probe.at);
        EXPECT_TRUE(probe.holds(p)) << probe.what << " at " << probe.at.x << "," << probe.at.y << " is " << Describe(p);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SdlDrawPixels, ::testing::ValuesIn(kPixelCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A window (or target) of another shape shows the whole virtual screen
// scaled to fit, centred between black bars.
TEST_F(SdlDrawTest, LetterboxBarsAreBlack) {
    auto backend = SdlRenderBackend::Offscreen(400, 400);
    ASSERT_NE(backend, nullptr);
    RenderSnapshot s;
    s.cameras.push_back(Camera(kRed));
    // Submit alone is enough for ReadFrame to see the frame; BeginFrame and Present are not needed
    // here. The pixels are read with At, as kScale fits only the 270x480 target.
    backend->Submit(s);
    const FrameImage image = backend->ReadFrame();
    ASSERT_EQ(image.width, 400);
    // 400 high holds 1920 virtual pixels: 225 wide, from 87.5 to 312.5.
    EXPECT_TRUE(Is(At(image, 10, 200), 0, 0, 0)) << Describe(At(image, 10, 200));
    EXPECT_TRUE(Is(At(image, 390, 200), 0, 0, 0)) << Describe(At(image, 390, 200));
    // 92 and 308 are 4.5 px inside the picture's edges, which keeps the check off the columns at
    // 87 and 312 that the picture covers only in part.
    EXPECT_TRUE(Is(At(image, 92, 200), 255, 0, 0)) << Describe(At(image, 92, 200));
    EXPECT_TRUE(Is(At(image, 308, 200), 255, 0, 0)) << Describe(At(image, 308, 200));
    EXPECT_TRUE(Is(At(image, 200, 2), 255, 0, 0)) << "no bars above: the height fits";
}

int LitPixels(const FrameImage& image) {
    int lit = 0;
    // Written as i + 3 < size because size - 3 would wrap round to a huge number for an empty
    // image. An empty image therefore counts as 0 lit pixels.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        if (image.rgba[i] > 60 || image.rgba[i + 1] > 60 || image.rgba[i + 2] > 60) ++lit;
    }
    return lit;
}

// White text in the middle of the screen, with wrapping and rich text left at their defaults. The
// cache test switches both off, one at a time.
UiDrawItem Label(std::string text) {
    UiDrawItem item;
    item.kind = UiDrawKind::Text;
    item.rect = {140, 860, 800, 200};
    item.text = std::move(text);
    item.fontSize = 80;
    item.alignment = 4;  // middle centre
    item.color = kWhite;
    return item;
}

TEST_F(SdlDrawTest, TextDrawsLettersInItsRect) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {{"latin", "Play"},
                          {"korean", "\xea\xb2\x8c\xec\x9e\x84"},
                          {"japanese", "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0"}};
    for (const Case& c : cases) {
        const FrameImage image = Draw(WithCanvas({Label(c.text)}));
        ASSERT_FALSE(image.rgba.empty());
        EXPECT_GT(LitPixels(image), 100) << c.name;
        // Centred: the letters are in the rect, not at the screen's corner.
        EXPECT_EQ(LitPixels(image) > 0 && AtVirtual(image, {20, 1900}).r == 0, true) << c.name;
    }
    // The tag's alpha of 00 must win over the label's white and leave nothing visible. If the tag
    // were taken as plain letters, those would be lit.
    EXPECT_EQ(LitPixels(Draw(WithCanvas({Label("<color=#00000000>Play</color>")}))), 0)
        << "a tag's colour is the letters' colour";
}

TEST_F(SdlDrawTest, MissingFontLogsOnceAndDrawsTheRest) {
    auto backend = SdlRenderBackend::Offscreen(kWidth, kHeight, {"/nonexistent/font.ttf"});
    ASSERT_NE(backend, nullptr);
    RenderSnapshot s = WithCanvas({Label("Play"), Box({0, 0, 100, 100}, kGreen)});
    backend->Submit(s);
    // The second submit is what shows that the failure is remembered: trying the font again for
    // each text would log the path twice.
    backend->Submit(s);
    const FrameImage image = backend->ReadFrame();
    EXPECT_FALSE(backend->HasFont());
    EXPECT_TRUE(Is(AtVirtual(image, {50, 50}), 0, 255, 0)) << "the rect after the text still draws";
    EXPECT_TRUE(Is(AtVirtual(image, {540, 960}), 0, 0, 0)) << "no text";
    int errors = 0;
    for (const engine::LogLine& line : LogLines()) {
        if (line.text.find("/nonexistent/font.ttf") != std::string::npos) ++errors;
    }
    EXPECT_EQ(errors, 1);
}

TEST_F(SdlDrawTest, PngRoundTripKeepsSizeAndPixels) {
    // Picked by position: entry 4 is the box on the long floor, a picture with several colours.
    // Adding a case above it in the table changes which scene is written.
    const FrameImage image = Draw(kPixelCases[4].build());
    ASSERT_FALSE(image.rgba.empty());
    testing_support::TempDir dir;
    std::string error;
    ASSERT_TRUE(engine::sdl::WritePng(dir / "shot.png", image, error)) << error;
    const auto back = engine::sdl::ReadPng(dir / "shot.png", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, image.width);
    EXPECT_EQ(back->height, image.height);
    // Compares all 270 * 480 * 4 = 518400 bytes, alpha included, so neither the colour channels
    // nor the order of rows may change on the way.
    EXPECT_TRUE(back->rgba == image.rgba);
}

// Covers three failures: a folder that does not exist, an image without pixels, which must leave
// no file behind, and a file that is not a PNG. Each has to come back as a failed result.
TEST_F(SdlDrawTest, PngThatCannotBeWrittenSaysWhy) {
    testing_support::TempDir dir;
    const FrameImage image = Draw(WithCanvas({}));
    std::string error;
    EXPECT_FALSE(engine::sdl::WritePng(dir / "missing" / "shot.png", image, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(engine::sdl::WritePng(dir / "empty.png", FrameImage{}, error));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
    // The stream is a temporary, so it is closed at the end of this statement and the text is on
    // disk before ReadPng opens the file.
    std::ofstream(dir / "text.png") << "not an image";
    EXPECT_FALSE(engine::sdl::ReadPng(dir / "text.png", error));
}

// Each frame starts from black, however the frame before it was covered.
TEST_F(SdlDrawTest, EachFrameStartsBlack) {
    // Keeps one backend on purpose: each pair of submits fills the screen with opaque green and
    // then draws something that covers less. Green at a probe would mean the second frame was laid
    // over the first without being cleared.
    auto backend = SdlRenderBackend::Offscreen(kWidth, kHeight);
    ASSERT_NE(backend, nullptr);
    backend->Submit(WithCanvas({Box({0, 0, 1080, 1920}, kGreen)}));
    backend->Submit(WithCanvas({Box({0, 0, 100, 100}, kWhite)}));
    FrameImage image = backend->ReadFrame();
    EXPECT_TRUE(Is(AtVirtual(image, {540, 960}), 0, 0, 0))
        << "after a small rect: " << Describe(AtVirtual(image, {540, 960}));
    EXPECT_TRUE(Is(AtVirtual(image, {50, 50}), 255, 255, 255));
    backend->Submit(WithCanvas({Box({0, 0, 1080, 1920}, kGreen)}));
    // With neither cameras nor canvases there is nothing that could trigger a clear, so the frame
    // has to turn black by itself.
    backend->Submit(RenderSnapshot{});
    image = backend->ReadFrame();
    EXPECT_TRUE(Is(AtVirtual(image, {540, 960}), 0, 0, 0))
        << "after nothing: " << Describe(AtVirtual(image, {540, 960}));
    backend->Submit(WithCanvas({Box({0, 0, 1080, 1920}, kGreen)}));
    RenderSnapshot halfCamera = WithCamera({});
    // The camera's own clear reaches only the left half, so it cannot stand in for clearing the
    // whole target.
    halfCamera.cameras[0].viewport = Rect{0, 0, 0.5f, 1};
    backend->Submit(halfCamera);
    image = backend->ReadFrame();
    EXPECT_TRUE(Is(AtVirtual(image, {100, 960}), 0, 0, 255)) << "the camera's clear";
    EXPECT_TRUE(Is(AtVirtual(image, {900, 960}), 0, 0, 0))
        << "beside a camera on half the screen: " << Describe(AtVirtual(image, {900, 960}));
}

// A text's look is rendered once and reused while only its place changes.
TEST_F(SdlDrawTest, TextIsRenderedOnceUntilItsLookChanges) {
    struct Case {
        const char* name;
        std::function<void(UiDrawItem&)> change;
        // The count beyond the first rendering: 0 when the cached picture can be used again, 1
        // when the change is part of the text's look. Position and alignment only move the
        // picture, while colour, alpha, size, wrap width, wrapping and rich text alter it.
        int64_t rendered;  // when drawn again after the change
    };
    const Case cases[] = {
        {"the same text", [](UiDrawItem&) {}, 0},
        {"moved", [](UiDrawItem& t) { t.rect.y -= 300; }, 0},
        {"aligned otherwise", [](UiDrawItem& t) { t.alignment = 0; }, 0},
        {"other letters", [](UiDrawItem& t) { t.text = "Pley"; }, 1},
        {"another colour", [](UiDrawItem& t) { t.color = kGreen; }, 1},
        {"fainter", [](UiDrawItem& t) { t.color.a = 0.5f; }, 1},
        {"another size", [](UiDrawItem& t) { t.fontSize = 60; }, 1},
        {"another wrap width", [](UiDrawItem& t) { t.rect.width = 400; }, 1},
        {"no wrapping", [](UiDrawItem& t) { t.wrap = false; }, 1},
        {"tags as letters", [](UiDrawItem& t) { t.richText = false; }, 1},
    };
    for (const Case& c : cases) {
        // A new backend for each case starts the count at 0, so the expected totals are simply 1
        // after the two equal frames and 1 or 2 after the change.
        auto backend = SdlRenderBackend::Offscreen(kWidth, kHeight);
        ASSERT_NE(backend, nullptr);
        UiDrawItem text = Label("Play");
        backend->Submit(WithCanvas({text}));
        backend->Submit(WithCanvas({text}));
        EXPECT_EQ(backend->TextCache().laidOut, 1) << c.name << ": drawn twice unchanged";
        c.change(text);
        backend->Submit(WithCanvas({text}));
        EXPECT_EQ(backend->TextCache().laidOut, 1 + c.rendered) << c.name;
    }
}

// Draws a fixed title beside 40 different counters with room for 8 texts. The title is used in
// each frame and must never be the one thrown out, so the total is 1 + 40 = 41; dropping it even
// once would add another rendering.
TEST_F(SdlDrawTest, TextCacheStaysBoundedAndKeepsWhatIsStillDrawn) {
    engine::sdl::RenderSettings settings;
    settings.mostCachedTexts = 8;
    auto backend = SdlRenderBackend::Offscreen(kWidth, kHeight, settings);
    ASSERT_NE(backend, nullptr);
    UiDrawItem title = Label("Score");
    size_t mostKept = 0;
    for (int i = 0; i < 40; ++i) {
        UiDrawItem counter = Label(std::to_string(i));
        counter.rect.y = 300;
        backend->Submit(WithCanvas({title, counter}));
        // Looks at the number kept after each frame, since a look at the end alone would miss a
        // cache that had grown past the limit and shrunk again.
        mostKept = std::max(mostKept, backend->TextCache().kept);
    }
    EXPECT_LE(mostKept, 8u);
    EXPECT_EQ(backend->TextCache().laidOut, 41) << "the title drawn every frame stays; each counter once";
    UiDrawItem first = Label("0");
    first.rect.y = 300;
    // The 0 was last drawn 39 frames before and has been pushed out by later counters, while the
    // title is still there. So this frame adds exactly one rendering, from 41 to 42.
    backend->Submit(WithCanvas({title, first}));
    EXPECT_EQ(backend->TextCache().laidOut, 42) << "a counter crowded out is rendered again";
}

// Here a text goes because it has not been drawn lately. After 200 frames without it only Always
// is kept, and drawing Once again makes the third rendering: Once, Always, Once.
TEST_F(SdlDrawTest, TextNotDrawnForAWhileIsLetGo) {
    auto backend = SdlRenderBackend::Offscreen(kWidth, kHeight);
    ASSERT_NE(backend, nullptr);
    backend->Submit(WithCanvas({Label("Once")}));
    for (int i = 0; i < 200; ++i) backend->Submit(WithCanvas({Label("Always")}));
    EXPECT_EQ(backend->TextCache().kept, 1u);
    backend->Submit(WithCanvas({Label("Once")}));
    EXPECT_EQ(backend->TextCache().laidOut, 3);
}

}  // namespace
