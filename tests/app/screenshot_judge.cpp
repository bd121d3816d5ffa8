/*
 * Reduces pictures to shares of pixels and holds those against the header's limits. Both measures
 * use the same pixel count and four-byte read, so a short buffer is not overrun. Alpha is part of
 * the value, so pixels differing only there count as different.
 */
#include "tests/app/screenshot_judge.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace app::test {

namespace {

size_t PixelCount(const engine::sdl::FrameImage& image) {
    if (image.width <= 0 || image.height <= 0) return 0;
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    // A short buffer counts only the pixels it holds.
    return std::min(count, image.rgba.size() / 4);
}

uint32_t Pixel(const engine::sdl::FrameImage& image, size_t index) {
    uint32_t value = 0;
    // Copying avoids alignment and aliasing trouble; byte order does not matter, as values are
    // only compared for equality.
    std::memcpy(&value, image.rgba.data() + index * 4, sizeof value);
    return value;
}

}  // namespace

double ContentShare(const engine::sdl::FrameImage& image) {
    const size_t count = PixelCount(image);
    if (count == 0) return 0.0;
    std::unordered_map<uint32_t, size_t> colours;
    size_t commonest = 0;
    // 200 white pixels among 10000 black ones give (10000 - 9800) / 10000 = 0.02.
    for (size_t i = 0; i < count; ++i) commonest = std::max(commonest, ++colours[Pixel(image, i)]);
    return static_cast<double>(count - commonest) / static_cast<double>(count);
}

double DifferenceShare(const engine::sdl::FrameImage& a, const engine::sdl::FrameImage& b) {
    if (a.width != b.width || a.height != b.height) return 1.0;
    const size_t count = std::min(PixelCount(a), PixelCount(b));
    // Two empty pictures of equal size therefore count as the same.
    if (count == 0) return 0.0;
    size_t differing = 0;
    for (size_t i = 0; i < count; ++i) differing += Pixel(a, i) != Pixel(b, i) ? 1 : 0;
    return static_cast<double>(differing) / static_cast<double>(count);
}

bool Blank(const engine::sdl::FrameImage& image) { return ContentShare(image) < kMinContentShare; }

bool SamePicture(const engine::sdl::FrameImage& a, const engine::sdl::FrameImage& b) {
    return DifferenceShare(a, b) < kMinDifferenceShare;
}

}  // namespace app::test
