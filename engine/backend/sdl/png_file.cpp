/*
 * Moves RGBA images between memory and PNG files through libpng. Both directions hand libpng an
 * array of row pointers into one tightly packed buffer, first row first. Failures come back as a
 * false or empty result, with the message in the caller's `error` string, which is also given to
 * libpng as its error pointer so that OnPngError can fill it.
 */
#include "engine/backend/sdl/png_file.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace engine::sdl {
namespace {

// Closes the file on early returns. WritePng releases the pointer at the end because it needs
// fclose's result.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors through longjmp by default; these throw-free
// handlers keep the message and jump back to the caller's setjmp.
void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message;
    // libpng does not allow an error handler to return, so this jump must stay last.
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

bool WriteRows(std::FILE* file, const FrameImage& image, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Built before setjmp, so a jump back from libpng does not skip the vector's destructor.
    std::vector<png_const_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] =
            image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4;
    bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(rows.size()));
        png_write_end(png, nullptr);
        ok = true;
    }
    // Reached on success and after a jump alike. `ok` is set only after the last libpng write
    // call, so an error leaves it false.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

}  // namespace

bool WritePng(const std::filesystem::path& file, const FrameImage& image, std::string& error) {
    // WriteRows derives its row pointers from width and height alone, so a shorter buffer would be
    // read past its end. A 2x2 image must hold exactly 16 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "there is no image to write";
        return false;
    }
    File out(std::fopen(file.c_str(), "wb"));
    if (!out) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = WriteRows(out.get(), image, error);
    // Buffered bytes may fail to reach the disk only here or in fclose, so both results count.
    // Testing `ok` keeps an earlier libpng message from being overwritten.
    if (std::fflush(out.get()) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (std::fclose(out.release()) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        // The error_code overload does not throw on a failed removal, and `error` keeps the
        // original reason. Opening with "wb" already emptied any earlier file of this name.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    return ok;
}

std::optional<FrameImage> ReadPng(const std::filesystem::path& file, std::string& error) {
    File in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    png_byte signature[8] = {};
    // A file shorter than eight bytes gets the same message as one with a wrong signature.
    if (std::fread(signature, 1, sizeof signature, in.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        error = "not a PNG file";
        return std::nullopt;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    FrameImage image;
    bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, in.get());
        // The signature has already been read from the file; without this call libpng would look
        // for it again in the bytes that follow.
        png_set_sig_bytes(png, sizeof signature);
        png_read_info(png, info);
        // Any PNG comes out as 8-bit RGBA.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        // Images without alpha become opaque; existing alpha is kept.
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        // Applies the conversions requested above to the row layout, so it must follow them and
        // precede reading. The buffer below counts on four bytes a pixel.
        png_read_update_info(png, info);
        image.width = static_cast<int>(png_get_image_width(png, info));
        image.height = static_cast<int>(png_get_image_height(png, info));
        image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
        std::vector<png_bytep> rows(static_cast<size_t>(image.height));
        for (int y = 0; y < image.height; ++y)
            rows[static_cast<size_t>(y)] =
                image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4;
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        ok = true;
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) return std::nullopt;
    return image;
}

}  // namespace engine::sdl
