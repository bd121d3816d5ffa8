#pragma once
// Sharing a text, a link and a picture with another app. On a desktop (and
// in the fake) "sharing" writes them to an output folder and logs where.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/event/event.hpp"

namespace platform {

// 8-bit RGBA pixels, rows from the top, width * height * 4 bytes.
struct ShareImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct ShareContent {
    std::string text;
    std::string link;
    ShareImage image;  // none when width and height are 0
    // Base name for what is written ("photo"); only letters, digits, '-'
    // and '_' are kept, the rest become '_'. Empty means "share".
    std::string name;

    bool HasImage() const { return image.width != 0 || image.height != 0 || !image.rgba.empty(); }
};

enum class ShareResult { Shared, Dismissed, Failed };

const char* ShareResultName(ShareResult result);

class ShareService {
public:
    virtual ~ShareService() = default;
    // The result arrives on the main thread at a dispatcher drain, never
    // inside this call. A callback whose owner is gone does nothing.
    virtual void Share(const ShareContent& content, engine::Callback<ShareResult> done) = 0;
};

// What one share wrote.
struct ShareFiles {
    std::filesystem::path text;   // empty when there was no text or link
    std::filesystem::path image;  // empty without an image
};

// Writes shares into a folder as "<name>-<n>.txt" (the text, then the link
// on its own line) and "<name>-<n>.png", with n the first number not yet
// taken, so nothing earlier is overwritten.
class ShareWriter {
public:
    explicit ShareWriter(std::filesystem::path directory) : m_directory(std::move(directory)) {}

    // False, with a log line and nothing left behind, on bad content or a
    // write error.
    bool Write(const ShareContent& content, ShareFiles* written = nullptr);
    const std::filesystem::path& Directory() const { return m_directory; }

private:
    std::filesystem::path m_directory;
};

// "../My Photo!" -> "___My_Photo_"; at most 64 characters; "share" if empty.
std::string SanitizeShareName(std::string_view name);
// A PNG (8-bit RGBA, stored without compression); empty on bad dimensions.
std::vector<uint8_t> EncodePng(const ShareImage& image);
// Checks the image: positive sizes up to 16384 and exactly w * h * 4 bytes.
bool IsValidShareImage(const ShareImage& image, std::string* why = nullptr);
// Something to share (a text, a link or an image) and a valid image if any.
bool IsShareableContent(const ShareContent& content, std::string* why = nullptr);

class DesktopShare : public ShareService {
public:
    explicit DesktopShare(std::filesystem::path directory) : m_writer(std::move(directory)) {}
    void Share(const ShareContent& content, engine::Callback<ShareResult> done) override;

private:
    ShareWriter m_writer;
};

}  // namespace platform
