/*
 * Turns shared content into numbered files in a folder: text and link go into a .txt, the image
 * into a .png encoded here without a compression library. A write checks the content, encodes the
 * image in memory, makes the folder and then looks for a number whose two names are both free.
 * Files are created exclusively, so an existing one is not replaced, and the text is removed again
 * if its image cannot be written.
 */
#include "platform/share/share.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/core/log.hpp"
#include "platform/dispatch/main_thread.hpp"

namespace platform {
namespace {

// Bounds the pixels to 16384 * 16384 * 4 bytes, 1 GiB, so the encoded data still fits a chunk's
// 32-bit length.
constexpr int kMaxImageSide = 16384;
constexpr size_t kMaxNameLength = 64;
// A stored deflate block holds its length in 16 bits, so this is the most one block can carry.
constexpr size_t kStoredBlock = 65535;

// Table-driven CRC-32 as PNG needs it. Passing an earlier result as `crc` continues it over more
// data, because the first inversion undoes the last one. The table is built once, on the first
// call.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static uint32_t table[256];
    static bool made = [] {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return true;
    }();
    (void)made;
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG and the zlib checksum require: 258 becomes 0, 0, 1, 2.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutU32(out, uint32_t(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out, Crc32(out.data() + start, out.size() - start));
}

// Writes `data` to a new file; fails rather than replace an existing one.
bool WriteNewFile(const std::filesystem::path& path, const std::string_view data, bool* exists) {
    *exists = false;
    // The "x" mode makes creation fail when the path exists, leaving no gap between a check and
    // the creation.
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) {
        *exists = errno == EEXIST;
        if (!*exists) engine::Log::Error("share: cannot create " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose stands first so that it runs even after a short write; buffered bytes may fail to
    // reach the disk only here.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        engine::Log::Error("share: cannot write " + path.string());
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return ok;
}

}  // namespace

const char* ShareResultName(ShareResult result) {
    switch (result) {
        case ShareResult::Shared: return "shared";
        case ShareResult::Dismissed: return "dismissed";
        case ShareResult::Failed: return "failed";
    }
    return "?";
}

std::string SanitizeShareName(std::string_view name) {
    std::string out;
    // Works on bytes, so a character of two UTF-8 bytes becomes two underscores. Dots and slashes
    // are replaced too, which keeps the name a single path component inside the folder.
    for (char c : name.substr(0, kMaxNameLength)) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        out += keep ? c : '_';
    }
    return out.empty() ? std::string("share") : out;
}

bool IsValidShareImage(const ShareImage& image, std::string* why) {
    auto fail = [why](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    // Must come before the size product below: a negative side converted to size_t would become
    // huge.
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
        return fail("image size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                    " is outside 1.." + std::to_string(kMaxImageSide));
    }
    size_t expected = size_t(image.width) * size_t(image.height) * 4;
    if (image.rgba.size() != expected) {
        return fail("image has " + std::to_string(image.rgba.size()) + " bytes, expected " + std::to_string(expected));
    }
    return true;
}

bool IsShareableContent(const ShareContent& content, std::string* why) {
    if (content.text.empty() && content.link.empty() && !content.HasImage()) {
        if (why) *why = "nothing to share";
        return false;
    }
    // A malformed image refuses the whole share, even when there is text or a link to go with it.
    return !content.HasImage() || IsValidShareImage(content.image, why);
}

std::vector<uint8_t> EncodePng(const ShareImage& image) {
    if (!IsValidShareImage(image)) return {};
    const size_t rowBytes = size_t(image.width) * 4;
    // Scanlines, each with filter type 0 (none).
    std::vector<uint8_t> raw;
    // The extra byte per row is the filter type: a 200x100 image gives 801 * 100 = 80100 bytes.
    raw.reserve((rowBytes + 1) * size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const uint8_t* row = image.rgba.data() + size_t(y) * rowBytes;
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // A zlib stream of stored deflate blocks.
    std::vector<uint8_t> z = {0x78, 0x01};
    z.reserve(raw.size() + raw.size() / kStoredBlock * 5 + 16);
    size_t off = 0;
    do {
        // Those 80100 bytes make two blocks, 65535 and then 14565, and only the second is flagged
        // as last.
        size_t n = std::min(kStoredBlock, raw.size() - off);
        bool last = off + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement: 14565 is 0x38E5, stored as
        // E5 38 1A C7.
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(off), raw.begin() + std::ptrdiff_t(off + n));
        off += n;
    } while (off < raw.size());
    // Adler-32 over the uncompressed scanlines, not over the blocks. Reducing at each step keeps
    // both sums within 16 bits, so they can be packed together; bytes 0 and 1 give a = 2, b = 3.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, uint32_t(image.width));
    PutU32(header, uint32_t(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

bool ShareWriter::Write(const ShareContent& content, ShareFiles* written) {
    std::string why;
    if (!IsShareableContent(content, &why)) {
        engine::Log::Error("share: " + why);
        return false;
    }
    const bool hasText = !content.text.empty() || !content.link.empty();
    const bool hasImage = content.HasImage();
    std::vector<uint8_t> png;
    if (hasImage) png = EncodePng(content.image);
    std::string text;
    if (!content.text.empty()) text += content.text + "\n";
    if (!content.link.empty()) text += content.link + "\n";

    std::error_code ec;
    std::filesystem::create_directories(m_directory, ec);
    if (ec || !std::filesystem::is_directory(m_directory, ec)) {
        engine::Log::Error("share: cannot use folder " + m_directory.string());
        return false;
    }
    const std::string base = SanitizeShareName(content.name);
    // Both files share one number, so either name being taken skips it: with pic-1.txt and
    // pic-2.png present, the next share named pic gets pic-3.
    for (int n = 1; n <= 100000; ++n) {
        const std::string stem = base + "-" + std::to_string(n);
        const std::filesystem::path textPath = m_directory / (stem + ".txt");
        const std::filesystem::path imagePath = m_directory / (stem + ".png");
        // symlink_status does not follow links, so a link to a missing target also counts as
        // taken.
        if (std::filesystem::exists(std::filesystem::symlink_status(textPath, ec)) ||
            std::filesystem::exists(std::filesystem::symlink_status(imagePath, ec))) {
            continue;
        }
        bool taken = false;
        if (hasText && !WriteNewFile(textPath, text, &taken)) {
            // The name may have been created since the check above; that moves on to the next
            // number, while another error ends the write.
            if (taken) continue;
            return false;
        }
        if (hasImage) {
            std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
            if (!WriteNewFile(imagePath, bytes, &taken)) {
                // Takes back the text just written under this number, so no half of a pair stays
                // behind on a retry or a failure.
                if (hasText) std::filesystem::remove(textPath, ec);
                if (taken) continue;
                return false;
            }
        }
        ShareFiles files;
        if (hasText) files.text = textPath;
        if (hasImage) files.image = imagePath;
        std::string what = hasText ? files.text.string() : "";
        if (hasImage) what += (what.empty() ? "" : " and ") + files.image.string();
        engine::Log::Info("share: wrote " + what);
        // Filled only on success; after a failure the caller's ShareFiles is untouched.
        if (written) *written = files;
        return true;
    }
    engine::Log::Error("share: no free file name for " + base + " in " + m_directory.string());
    return false;
}

void DesktopShare::Share(const ShareContent& content, engine::Callback<ShareResult> done) {
    // The files are written inside this call; only the result is deferred.
    ShareResult result = m_writer.Write(content) ? ShareResult::Shared : ShareResult::Failed;
    DeliverOnMainThread(std::move(done), result);
}

}  // namespace platform
