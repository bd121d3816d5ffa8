#include "engine/backend/sdl/png_file.hpp"

#include <png.h>

#include <cstring>
#include <system_error>

namespace engine::sdl {

// libpng's simplified interface: whole images in and out, errors as
// messages rather than long jumps.

bool WritePng(const std::filesystem::path& file, const FrameImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "there is no image to write";
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&png, file.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
    if (!ok) {
        error = png.message[0] ? png.message : "the file cannot be written";
        png_image_free(&png);
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    return ok;
}

std::optional<FrameImage> ReadPng(const std::filesystem::path& file, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, file.c_str()) == 0) {
        error = png.message[0] ? png.message : "not a PNG file";
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    FrameImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        error = png.message[0] ? png.message : "the image cannot be read";
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

}  // namespace engine::sdl
