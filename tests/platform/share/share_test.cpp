/*
 * Checks that shared content reaches the disk and that its outcome is reported, using the desktop
 * version, the bare file writer and a scripted fake. Files land in a folder under a cleaned name
 * with a running number, and the result reaches a holder component when the world steps. Images
 * are read back by a small PNG decoder kept here, so the pixels are checked without relying on the
 * writer's own code. The fixture gives each test its own temporary folder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "platform/share/fake_share.hpp"
#include "platform/share/share.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace fs = std::filesystem;
using platform::DesktopShare;
using platform::FakeShare;
using platform::FakeStep;
using platform::ShareContent;
using platform::ShareImage;
using platform::ShareResult;

namespace {

// Binary mode matters for the PNG: text mode would translate line ends on some platforms. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// PNG numbers are big-endian, so the bytes 00 00 01 2C give 300. The cast to uint8_t comes first
// because a negative char would otherwise extend its sign into the upper bits. The caller must
// make sure that four bytes are there.
uint32_t U32(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// Decodes a PNG with zlib, checking every chunk's CRC; only what the writer
// produces (8-bit RGBA, filter 0) is understood.
bool DecodePng(const std::string& png, ShareImage* out) {
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    std::string idat;
    size_t at = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes is the
    // smallest possible and the data starts 8 bytes in.
    while (at + 12 <= png.size()) {
        uint32_t len = U32(png, at);
        std::string type = png.substr(at + 4, 4);
        if (at + 12 + len > png.size()) return false;
        // The CRC covers the type and the data but not the length, hence the start at offset 4 and
        // the run of len + 4 bytes.
        uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), len + 4));
        if (crc != U32(png, at + 8 + len)) return false;
        if (type == "IHDR") {
            out->width = int(U32(png, at + 8));
            out->height = int(U32(png, at + 12));
            // Depth 8, colour type 6 for RGBA, then zeros for compression, filter method and no
            // interlacing. The length 5 is needed because the literal contains NULs.
            if (png.substr(at + 16, 5) != std::string("\x08\x06\x00\x00\x00", 5)) return false;
        } else if (type == "IDAT") {
            // The chunks may each hold a piece of one zlib stream, so they are joined before being
            // unpacked.
            idat += png.substr(at + 8, len);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + len;
    }
    const size_t row = size_t(out->width) * 4;
    // Each row has one filter byte in front of its pixels: at 300 x 230 a row takes 1201 bytes and
    // the image 276230. Data that unpacks to more makes uncompress fail, and less is caught by the
    // size check after it.
    std::vector<uint8_t> raw((row + 1) * size_t(out->height));
    uLongf rawSize = raw.size();
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK)
        return false;
    if (rawSize != raw.size()) return false;
    out->rgba.clear();
    for (int y = 0; y < out->height; ++y) {
        if (raw[size_t(y) * (row + 1)] != 0) return false;
        auto begin = raw.begin() + std::ptrdiff_t(size_t(y) * (row + 1) + 1);
        out->rgba.insert(out->rgba.end(), begin, begin + std::ptrdiff_t(row));
    }
    return true;
}

// The channels depend on x and y in different ways, so swapped axes or channels would show up.
// Values wrap at 256: at x = 299 red is 43 and alpha is 212.
ShareImage Gradient(int w, int h) {
    ShareImage img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            img.rgba.insert(img.rgba.end(), {uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(255 - x)});
    }
    return img;
}

class Holder : public engine::Behaviour {
public:
    std::vector<ShareResult> results;
    void OnShared(ShareResult r) { results.push_back(r); }
};

class ShareTest : public testing_support::WorldTest {
protected:
    testing_support::TempDir m_temp{"share-test"};
    void SetUp() override {
        WorldTest::SetUp();
        dir = m_temp.Path();
        holder = engine::GameObject::Create("holder")->AddComponent<Holder>();
    }
    engine::Callback<ShareResult> Done() { return {holder, &Holder::OnShared}; }
    // Directory order is unspecified, so the names are sorted to make comparisons stable. The
    // folder must exist, since the iterator throws if it does not.
    std::vector<std::string> Listing() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir / "out")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir;
    Holder* holder = nullptr;
};

TEST_F(ShareTest, TheDesktopWritesTheTextLinkAndAPngWithTheSamePixels) {
    DesktopShare share(dir / "out");
    ShareContent content;
    content.text = "I scored 1,234!\nBeat that.";
    content.link = "https://example.com/game";
    // The 276230 raw bytes need at least five stored blocks, as one holds at most 65535.
    content.image = Gradient(300, 230);  // more than one stored block
    content.name = "photo";
    share.Share(content, Done());
    EXPECT_TRUE(holder->results.empty());  // never inside the call
    Step();
    EXPECT_EQ(holder->results, std::vector<ShareResult>{ShareResult::Shared});
    EXPECT_EQ(Listing(), (std::vector<std::string>{"photo-1.png", "photo-1.txt"}));
    EXPECT_EQ(ReadAll(dir / "out" / "photo-1.txt"), "I scored 1,234!\nBeat that.\nhttps://example.com/game\n");
    ShareImage decoded;
    ASSERT_TRUE(DecodePng(ReadAll(dir / "out" / "photo-1.png"), &decoded));
    EXPECT_EQ(decoded.width, 300);
    EXPECT_EQ(decoded.height, 230);
    EXPECT_EQ(decoded.rgba, content.image.rgba);
    EXPECT_TRUE(LogContains(engine::LogLevel::Info, "photo-1.png"));
}

TEST_F(ShareTest, NamesAreSanitisedAndStayInsideTheFolder) {
    struct Case {
        std::string name;
        std::string file;
    };
    // Replacement works per byte, dots included: ../../ becomes six underscores and one three-byte
    // character becomes three. A long name is cut to 64 characters before the number is added, and
    // an empty one falls back to share.
    const Case cases[] = {
        {"", "share-1.txt"},
        {"My Photo!", "My_Photo_-1.txt"},
        {"../../etc/passwd", "______etc_passwd-1.txt"},
        {"/abs/path", "_abs_path-1.txt"},
        {".hidden", "_hidden-1.txt"},
        {"\xea\xb9\x80", "___-1.txt"},
        {std::string(100, 'a'), std::string(64, 'a') + "-1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ShareWriter writer(dir / "out");
        ShareContent content;
        content.text = "t";
        content.name = c.name;
        platform::ShareFiles files;
        const bool written = writer.Write(content, &files);
        EXPECT_TRUE(written);
        if (!written) continue;
        EXPECT_EQ(files.text.filename().string(), c.file);
        EXPECT_EQ(files.text.parent_path(), dir / "out");
        EXPECT_TRUE(files.image.empty());
    }
}

TEST_F(ShareTest, EarlierSharesAreNeverOverwritten) {
    fs::create_directories(dir / "out");
    std::ofstream(dir / "out" / "photo-1.png") << "someone else's";
    platform::ShareWriter writer(dir / "out");
    ShareContent content;
    content.text = "first";
    content.name = "photo";
    // The existing photo-1.png blocks number 1 even for a share that writes only text, so this
    // goes to photo-2.txt. An image and a text with the same number therefore belong to the same
    // share.
    ASSERT_TRUE(writer.Write(content));
    content.text = "second";
    ASSERT_TRUE(writer.Write(content));
    EXPECT_EQ(ReadAll(dir / "out" / "photo-1.png"), "someone else's");
    EXPECT_EQ(ReadAll(dir / "out" / "photo-2.txt"), "first\n");
    EXPECT_EQ(ReadAll(dir / "out" / "photo-3.txt"), "second\n");
}

TEST_F(ShareTest, BadContentFailsWithALogLineAndWritesNothing) {
    auto image = [](int w, int h, size_t bytes) {
        ShareImage img;
        img.width = w;
        img.height = h;
        img.rgba.assign(bytes, 7);
        return img;
    };
    struct Case {
        const char* name;
        ShareContent content;
        const char* log;
    };
    // A 4 x 4 image needs 4 * 4 * 4 = 64 bytes. The 16385-wide row has the right byte count, so
    // only the size range can fail it. In the rows with text, a bad image fails the whole share
    // and the text is not written alone.
    const Case cases[] = {
        {"nothing at all", {}, "nothing to share"},
        {"too few bytes", {"t", "", image(4, 4, 63), ""}, "expected 64"},
        {"too many bytes", {"t", "", image(4, 4, 65), ""}, "expected 64"},
        {"zero width", {"", "", image(0, 4, 0), ""}, "outside"},
        {"negative height", {"", "", image(4, -4, 0), ""}, "outside"},
        {"too wide", {"", "", image(16385, 1, 16385 * 4), ""}, "outside"},
        {"pixels without a size", {"t", "", image(0, 0, 4), ""}, "outside"},
    };
    DesktopShare share(dir / "out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The holder is shared by all the cases, so earlier results must go before the exact
        // comparison below.
        holder->results.clear();
        share.Share(c.content, Done());
        Step();
        EXPECT_EQ(holder->results, std::vector<ShareResult>{ShareResult::Failed});
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.log));
    }
    EXPECT_FALSE(fs::exists(dir / "out") && !fs::is_empty(dir / "out"));
}

TEST_F(ShareTest, AFolderThatCannotBeUsedFails) {
    // A regular file stands where the folder should be, so no directory can be made there.
    std::ofstream(dir / "file") << "x";
    DesktopShare share(dir / "file");
    ShareContent content;
    content.text = "t";
    share.Share(content, Done());
    Step();
    EXPECT_EQ(holder->results, std::vector<ShareResult>{ShareResult::Failed});
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "cannot use folder"));
}

TEST_F(ShareTest, TheFakeAnswersAsScriptedRecordsAndWrites) {
    FakeShare share(dir / "out");
    // The first and third results are due on frame 1 and the cancel on frame 3, so the failure
    // arrives before the cancel, which is reported as Dismissed.
    share.Script().Then(FakeStep::Succeed()).Then(FakeStep::Cancel().AfterFrames(3)).Then(FakeStep::Fail("no app"));
    ShareContent content;
    content.text = "hi";
    content.image = Gradient(2, 2);
    content.name = "pic";
    share.Share(content, Done());
    share.Share(content, Done());
    share.Share(content, Done());
    Step();
    EXPECT_EQ(holder->results, (std::vector<ShareResult>{ShareResult::Shared, ShareResult::Failed}));
    Step(2);
    EXPECT_EQ(holder->results,
              (std::vector<ShareResult>{ShareResult::Shared, ShareResult::Failed, ShareResult::Dismissed}));
    EXPECT_EQ(share.Calls(), (std::vector<std::string>{"Share(pic, 2x2)", "Share(pic, 2x2)", "Share(pic, 2x2)"}));
    ASSERT_EQ(share.Shared().size(), 3u);
    EXPECT_EQ(share.Shared()[0].text, "hi");
    // The fake writes files whatever result is scripted, so the failed third share still has its
    // image, and three shares of two files each make the six listed below.
    EXPECT_EQ(share.Files()[2].image, dir / "out" / "pic-3.png");
    EXPECT_EQ(Listing().size(), 6u);
}

TEST_F(ShareTest, TheFakeFailsBadContentWhateverTheScriptAndSkipsAGoneOwner) {
    FakeShare share;  // no folder: nothing is written
    share.Script().Always(FakeStep::Succeed());
    ShareContent bad;
    // A 3 x 3 image with no pixel bytes falls short of the 36 expected, and that check wins over
    // the scripted success.
    bad.image.width = 3;
    bad.image.height = 3;
    share.Share(bad, Done());
    auto* leaving = engine::GameObject::Create("leaving")->AddComponent<Holder>();
    ShareContent good;
    good.link = "https://example.com/";
    share.Share(good, {leaving, &Holder::OnShared});
    // The owner is destroyed between the request and the step, so the success scripted for it has
    // nowhere to go.
    engine::Destroy(&leaving->gameObject());
    Step();
    EXPECT_EQ(holder->results, std::vector<ShareResult>{ShareResult::Failed});
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "expected 36"));
    // The refused share takes index 0, so index 1 is the good one, and its path is empty because
    // the fake was given no folder.
    EXPECT_TRUE(share.Files()[1].text.empty());
}

}  // namespace
