#include "engine/backend/sdl/surface_fill.hpp"

#include <cstdint>

namespace engine::sdl {
namespace {

// x / 255 for x up to 255 * 255, without a division.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's blend: each channel keeps (255 - a) / 255 of itself and gains the
// colour premultiplied by a, each product rounded down.
void BlendRow(uint32_t* row, int count, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint32_t keep = 255 - a;
    for (int i = 0; i < count; ++i) {
        const uint32_t p = row[i];
        const uint32_t pa = Div255(keep * (p >> 24)) + a;
        const uint32_t pr = Div255(keep * ((p >> 16) & 0xff)) + r;
        const uint32_t pg = Div255(keep * ((p >> 8) & 0xff)) + g;
        const uint32_t pb = Div255(keep * (p & 0xff)) + b;
        row[i] = (pa << 24) | (pr << 16) | (pg << 8) | pb;
    }
}

}  // namespace

bool FillSurfaceRect(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color, SDL_BlendMode mode) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (mode == SDL_BLENDMODE_NONE) {
        return SDL_FillRect(surface, &rect, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a)) == 0;
    }
    if (mode != SDL_BLENDMODE_BLEND) return false;
    SDL_Rect area{};
    if (!SDL_IntersectRect(&rect, &surface->clip_rect, &area)) return true;
    const uint32_t a = color.a;
    const uint32_t r = Div255(color.r * a);
    const uint32_t g = Div255(color.g * a);
    const uint32_t b = Div255(color.b * a);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = area.y; y < area.y + area.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * surface->pitch) + area.x;
        BlendRow(row, area.w, r, g, b, a);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

}  // namespace engine::sdl
