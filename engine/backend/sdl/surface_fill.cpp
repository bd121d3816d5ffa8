#include "engine/backend/sdl/surface_fill.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::sdl {
namespace {

// x / 255 for x up to 255 * 255, without a division.
inline uint16_t Div255(uint16_t x) { return static_cast<uint16_t>((x + 1 + (x >> 8)) >> 8); }

// SDL's blend: each channel keeps (255 - a) / 255 of itself, rounded down,
// and gains the colour premultiplied by a. The keeping is the same for every
// byte, so it runs over the row's bytes many at a time; the gain, one packed
// word per pixel, never carries from one channel into the next.
void BlendRow(uint32_t* row, int count, uint32_t gain, uint16_t keep) {
    auto* bytes = reinterpret_cast<uint8_t*>(row);
    const int n = count * 4;
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(Div255(static_cast<uint16_t>(keep * bytes[i])));
    for (int i = 0; i < count; ++i) row[i] += gain;
}

}  // namespace

bool FillSurfaceRect(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color, SDL_BlendMode mode) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND) return false;
    SDL_Rect area{};
    if (!SDL_IntersectRect(&rect, &surface->clip_rect, &area)) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    auto rowAt = [&](int y) {
        return reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * surface->pitch) + area.x;
    };
    if (mode == SDL_BLENDMODE_NONE) {
        // Plain stores: SDL's own fill streams past the cache, and the next
        // item drawn over this one reads the pixels straight back.
        const uint32_t value = (static_cast<uint32_t>(color.a) << 24) | (static_cast<uint32_t>(color.r) << 16) |
                               (static_cast<uint32_t>(color.g) << 8) | color.b;
        for (int y = area.y; y < area.y + area.h; ++y) std::fill_n(rowAt(y), area.w, value);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return true;
    }
    const uint16_t a = color.a;
    const uint32_t r = Div255(static_cast<uint16_t>(color.r * a));
    const uint32_t g = Div255(static_cast<uint16_t>(color.g * a));
    const uint32_t b = Div255(static_cast<uint16_t>(color.b * a));
    const uint32_t gain = (static_cast<uint32_t>(a) << 24) | (r << 16) | (g << 8) | b;
    const auto keep = static_cast<uint16_t>(255 - a);
    for (int y = area.y; y < area.y + area.h; ++y) BlendRow(rowAt(y), area.w, gain, keep);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One edge of a triangle (half-pixel units, turning so the inside is on
// its left): a point is inside when its edge value is at least `least`.
struct Edge {
    int64_t x0, y0, dx, dy;
    int64_t least;  // 0 on an edge that takes the centres lying on it, else 1
};

}  // namespace

bool FillSurfaceTriangle(SDL_Surface* surface, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    // Corners cut toward zero to whole pixels, in half pixels so a pixel's
    // centre (2x + 1) is a whole number too.
    auto half = [](float v) { return 2 * static_cast<int64_t>(v); };
    int64_t p[3][2] = {{half(a.x), half(a.y)}, {half(b.x), half(b.y)}, {half(c.x), half(c.y)}};
    const int64_t area = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]);
    if (area == 0) return true;
    if (area < 0) {
        std::swap(p[1][0], p[2][0]);
        std::swap(p[1][1], p[2][1]);
    }
    Edge edges[3];
    for (int e = 0; e < 3; ++e) {
        const int64_t* from = p[e];
        const int64_t* to = p[(e + 1) % 3];
        const int64_t dx = to[0] - from[0];
        const int64_t dy = to[1] - from[1];
        edges[e] = {from[0], from[1], dx, dy, (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1};
    }
    const SDL_Rect& clip = surface->clip_rect;
    const int64_t top = std::min({p[0][1], p[1][1], p[2][1]}) / 2;
    const int64_t bottom = std::max({p[0][1], p[1][1], p[2][1]}) / 2;
    const int64_t firstRow = std::max<int64_t>(clip.y, top - 1);
    const int64_t endRow = std::min<int64_t>(clip.y + clip.h, bottom + 1);
    if (firstRow >= endRow) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const uint32_t value =
        (0xffu << 24) | (static_cast<uint32_t>(color.r) << 16) | (static_cast<uint32_t>(color.g) << 8) | color.b;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int64_t y = firstRow; y < endRow; ++y) {
        const int64_t py = 2 * y + 1;
        // The columns x whose centre px = 2x + 1 passes every edge:
        // dx * (py - y0) - dy * (px - x0) >= least.
        int64_t from = clip.x;
        int64_t to = static_cast<int64_t>(clip.x) + clip.w - 1;
        for (const Edge& e : edges) {
            const int64_t rest = e.dx * (py - e.y0) + e.dy * e.x0 - e.least;  // dy * px <= rest
            if (e.dy == 0) {
                if (rest < 0) from = to + 1;
            } else if (e.dy > 0) {
                to = std::min(to, FloorDiv(FloorDiv(rest, e.dy) - 1, 2));
            } else {
                // px >= ceil(rest / dy), dy < 0
                const int64_t least = -FloorDiv(rest, -e.dy);
                from = std::max(from, -FloorDiv(-(least - 1), 2));
            }
        }
        if (from > to) continue;
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * surface->pitch);
        std::fill(row + from, row + to + 1, value);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

}  // namespace engine::sdl
