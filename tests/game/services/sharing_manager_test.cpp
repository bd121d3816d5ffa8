/*
 * Shares a render texture through the static SharingManager and checks what reaches a fake share
 * service. The fixture installs a render back end that answers reads with a computed pattern, then
 * hands the manager the fake service and a link. A test registers a texture under the name
 * "sharing_image" and calls the manager, which reads the pixels back and passes text, link and
 * picture to the service. The fake records the content at once, while the outcome shows up in the
 * log some steps later. Back end and service have to be in place before a test creates its texture
 * and shares.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/backends.hpp"
#include "engine/backend/null_backend.hpp"
#include "game/services/sharing_manager.hpp"
#include "platform/share/fake_share.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Every pixel tells where it came from, so a wrong copy shows.
std::array<uint8_t, 4> SourcePixel(int x, int y) {
    // The third byte holds the high bits of both coordinates, since the first two wrap at 256.
    // Pixel (300, 1000) gives 44, 232, 1 | (3 << 4) = 49 and 255; without that third byte, x = 300
    // would look like x = 44. The pattern stays unique for coordinates below 4096. Alpha 255 sets
    // a copied pixel apart from the all-zero filler.
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>((x >> 8) | ((y >> 8) << 4)), 255};
}

// Reads back textures as the pattern, at their size or at one the test sets
// (a back end that hands out less than the texture claims).
class PatternBackend : public engine::NullRenderBackend {
public:
    std::map<int, std::pair<int, int>> sizes;
    // An entry here wins over the declared size, so a test can make one texture id answer with
    // fewer pixels than it was created with.
    std::map<int, std::pair<int, int>> answerSizes;

    void DeclareRenderTexture(int id, int width, int height) override { sizes[id] = {width, height}; }
    bool ReadPixels(int id, int& width, int& height, std::vector<uint8_t>& rgba) override {
        auto it = answerSizes.count(id) ? answerSizes.find(id) : sizes.find(id);
        if (it == sizes.end()) return false;
        width = it->second.first;
        height = it->second.second;
        // Rows are appended from y = 0 upwards, so the first row in the buffer is the lowest one
        // of the source.
        rgba.clear();
        rgba.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                auto p = SourcePixel(x, y);
                rgba.insert(rgba.end(), p.begin(), p.end());
            }
        }
        return true;
    }
};

class SharingManagerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto backend = std::make_unique<PatternBackend>();
        // The raw pointer has to be taken before the move, because the unique_ptr is empty
        // afterwards.
        render = backend.get();
        engine::Backends::Install(std::move(backend), nullptr, nullptr);
        share = std::make_shared<platform::FakeShare>();
        // The fixture keeps its own reference, so a test can still look at the fake after the
        // manager has been given another service or none.
        game::SharingManager::SetShareService(share);
        game::SharingManager::SetDownloadLink("https://example.com/download");
    }

    // The shared pixel at (x, y) counted from the lower left, as the source is.
    static std::array<uint8_t, 4> SharedPixel(const platform::ShareImage& image, int x, int y) {
        // The shared picture stores its top row first, so y is turned over: in a 1024 square, y =
        // 0 lies in row 1023 and starts at byte 1023 * 1024 * 4 = 4190208. Nothing is
        // bounds-checked here; the caller has to verify the picture's size first.
        const size_t at = (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
        return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
    }

    int LinesWith(const std::string& fragment) const {
        int n = 0;
        for (const auto& line : LogLines()) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    PatternBackend* render = nullptr;  // owned by the world's back ends
    std::shared_ptr<platform::FakeShare> share;
};

TEST_F(SharingManagerTest, ThePictureIsAlways1024SquareCopiedFromTheLowerLeft) {
    struct Row {
        int width, height;
        int answerWidth, answerHeight;  // what the back end really gives
        // The part expected to hold source pixels: the size really read, cut to 1024 in each
        // direction. A 300x2000 read gives 300x1024.
        int copiedWidth, copiedHeight;
    };
    const std::vector<Row> rows = {
        {2048, 2048, 2048, 2048, 1024, 1024}, {512, 512, 512, 512, 512, 512}, {1024, 1024, 1024, 1024, 1024, 1024},
        {300, 2000, 300, 2000, 300, 1024},    {512, 512, 10, 20, 10, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height) + " read as " +
                     std::to_string(row.answerWidth) + "x" + std::to_string(row.answerHeight));
        auto texture = engine::RenderTexture::Create("sharing_image", row.width, row.height);
        if (row.answerWidth != row.width || row.answerHeight != row.height) {
            render->answerSizes[texture->Id()] = {row.answerWidth, row.answerHeight};
        }
        game::RenderTextureResources::Register(texture);
        // The fake keeps the shares of earlier rows, so each row checks for one more than before.
        const size_t before = share->Shared().size();

        game::SharingManager::ShareUsingTextureInResources("my score");
        EXPECT_EQ(share->Shared().size(), before + 1);
        if (share->Shared().size() != before + 1) continue;
        const platform::ShareContent& content = share->Shared().back();
        EXPECT_EQ(content.text, "my score");
        EXPECT_EQ(content.link, "https://example.com/download");
        const platform::ShareImage& image = content.image;
        EXPECT_EQ(image.width, 1024);
        EXPECT_EQ(image.height, 1024);
        EXPECT_EQ(image.rgba.size(), 1024u * 1024u * 4u);
        // SharedPixel would index past the buffer of a smaller picture, so the pixel check is
        // skipped for this row.
        if (image.width != 1024 || image.height != 1024 || image.rgba.size() != 1024u * 1024u * 4u) continue;

        int wrong = 0;
        for (int y = 0; y < 1024; ++y) {
            for (int x = 0; x < 1024; ++x) {
                const bool copied = x < row.copiedWidth && y < row.copiedHeight;
                // Whatever the source does not cover must be transparent black rather than
                // stretched or left over from another row.
                const std::array<uint8_t, 4> expected = copied ? SourcePixel(x, y) : std::array<uint8_t, 4>{0, 0, 0, 0};
                // Mismatches are counted and checked once, so a bad copy gives one failure instead
                // of up to a million.
                wrong += SharedPixel(image, x, y) != expected ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_TRUE(LogContains("Sharing texture sharing_image 1024x1024"));
}

TEST_F(SharingManagerTest, TheOutcomeIsOnlyLogged) {
    struct Row {
        platform::FakeStep step;
        const char* line;
    };
    const std::vector<Row> rows = {
        {platform::FakeStep::Succeed(), "Sharing started shared"},
        {platform::FakeStep::Fail("no app"), "Failed to share: failed"},
        {platform::FakeStep::Cancel(), "Failed to share: dismissed"},
    };
    game::RenderTextureResources::Register(engine::RenderTexture::Create("sharing_image", 64, 64));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // The outcome has to be scripted before the share call that will use it.
        share->Script().Then(row.step);
        game::SharingManager::ShareUsingTextureInResources("text");
        EXPECT_EQ(LinesWith(row.line), 0);  // the answer comes at a drain
        Step(3);
        // Each row looks for its own text, so the count starts at zero and exactly one line also
        // rules out a double report.
        EXPECT_EQ(LinesWith(row.line), 1);
    }
}

TEST_F(SharingManagerTest, AMissingPictureIsLoggedAndTheRestShared) {
    game::SharingManager::ShareUsingTextureInResources("no picture");
    // A fatal check, since the lines below index the first entry.
    ASSERT_EQ(share->Shared().size(), 1u);
    EXPECT_FALSE(share->Shared()[0].HasImage());
    EXPECT_EQ(share->Shared()[0].text, "no picture");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"sharing_image\" is missing"));
}

TEST_F(SharingManagerTest, WithoutAServiceNothingIsShared) {
    game::SharingManager::SetShareService(nullptr);
    game::RenderTextureResources::Register(engine::RenderTexture::Create("sharing_image", 64, 64));
    game::SharingManager::ShareUsingTextureInResources("text");
    Step();
    EXPECT_TRUE(share->Shared().empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no share service"));
}

}  // namespace
