#pragma once
// Rect fills straight into a 32-bit ARGB surface, with the very pixels SDL's
// software renderer gives for the same rect and colour, but a blended fill
// goes many pixels at a time where SDL blends one by one.

#include <SDL.h>

namespace engine::sdl {

// Fills `rect` (cut to the surface's clip rect) with `color`: written as it
// is with SDL_BLENDMODE_NONE, laid over what is there with
// SDL_BLENDMODE_BLEND. False, with nothing drawn, for other blend modes and
// pixel formats (the caller leaves those to the renderer).
bool FillSurfaceRect(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color, SDL_BlendMode mode);

// Fills a triangle (target pixels) with an opaque colour, cut to the
// surface's clip rect: the very pixels SDL's software renderer fills for
// it (corners cut to whole pixels, a pixel taken when its centre is inside,
// one on an edge by the edge's direction), a row's run at a time where SDL
// tests every pixel of the triangle's bounds. False, with nothing drawn, for
// other pixel formats.
bool FillSurfaceTriangle(SDL_Surface* surface, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color);

}  // namespace engine::sdl
