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

}  // namespace engine::sdl
