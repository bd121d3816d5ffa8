#pragma once
// Whether screenshots show something: a frame is blank when one colour
// covers all but a sliver of it (a cleared screen, perhaps with a stray
// pixel or two), and two frames are the same picture when all but a sliver
// of their pixels agree. Screenshots are of the whole virtual screen, so no
// letterbox bars take part.

#include "engine/backend/sdl/sdl_render_backend.hpp"

namespace app::test {

// Less than this share of pixels apart from the commonest colour: blank.
inline constexpr double kMinContentShare = 0.01;
// Less than this share of pixels differing: the same picture.
inline constexpr double kMinDifferenceShare = 0.01;

// The share of pixels (0..1) whose colour is not the commonest one; 0 for an
// empty image.
double ContentShare(const engine::sdl::FrameImage& image);
// The share of pixels (0..1) that differ; 1 when the sizes differ.
double DifferenceShare(const engine::sdl::FrameImage& a, const engine::sdl::FrameImage& b);

bool Blank(const engine::sdl::FrameImage& image);
bool SamePicture(const engine::sdl::FrameImage& a, const engine::sdl::FrameImage& b);

}  // namespace app::test
