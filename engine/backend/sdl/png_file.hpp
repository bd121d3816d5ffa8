#pragma once
// Drawn frames to and from PNG files (libpng, 8-bit RGBA).

#include <filesystem>
#include <optional>
#include <string>

#include "engine/backend/sdl/sdl_render_backend.hpp"

namespace engine::sdl {

// False, with the reason in `error`, when the image is empty or the file
// cannot be written; a half-written file is removed.
bool WritePng(const std::filesystem::path& file, const FrameImage& image, std::string& error);
// None, with the reason in `error`, when the file is missing or not a PNG.
std::optional<FrameImage> ReadPng(const std::filesystem::path& file, std::string& error);

}  // namespace engine::sdl
