/*
 * Checks the parser that turns a JSON manifest into a map from resource path to entry. Three
 * outcomes are kept apart: a good document gives its entries with defaults filled in and logs
 * nothing, a bad entry is dropped with a warning, and a document without a usable "resources"
 * object gives an empty map and an error. The parser's second argument is the name its log lines
 * carry, which the failure tests look for.
 */
#include "engine/resource/manifest.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/world_fixture.hpp"

namespace {

using engine::LogLevel;
using engine::ParseManifest;

class ManifestTest : public testing_support::WorldTest {};

TEST_F(ManifestTest, ReadsEveryKindWithItsMetadataAndDefaults) {
    // The fuller rows use values that differ from the defaults, and s2, c2 and m2 leave the
    // optional fields out, so a field that is ignored shows up in one of the two. A clip length of
    // 0 is accepted.
    const auto m = ParseManifest(R"({"resources": {
        "t": {"kind": "text", "file": "t.txt"},
        "s": {"kind": "sprite", "width": 3, "height": 4, "pivot": [0, 1], "pixelsPerUnit": 32},
        "s2": {"kind": "sprite", "width": 1, "height": 1},
        "c": {"kind": "clip", "length": 1.5, "loop": true},
        "c2": {"kind": "clip", "length": 0},
        "m": {"kind": "model", "shape": "sphere", "size": [2, 3, 4], "color": "#00FF0080"},
        "m2": {"kind": "model"}
    }})",
                                 "test");
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m.at("t").kind, engine::ResourceKind::Text);
    EXPECT_EQ(m.at("t").file, "t.txt");
    const auto& s = m.at("s");
    EXPECT_EQ(s.kind, engine::ResourceKind::Sprite);
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(s.height, 4);
    EXPECT_EQ(s.pivot, engine::Vector2(0.0f, 1.0f));
    EXPECT_EQ(s.pixelsPerUnit, 32.0f);
    EXPECT_EQ(m.at("s2").pivot, engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(m.at("s2").pixelsPerUnit, 100.0f);
    EXPECT_EQ(m.at("c").length, 1.5f);
    EXPECT_TRUE(m.at("c").loop);
    EXPECT_FALSE(m.at("c2").loop);
    const auto& model = m.at("m");
    EXPECT_EQ(model.shape, engine::ModelShape::Sphere);
    EXPECT_EQ(model.size, engine::Vector3(2.0f, 3.0f, 4.0f));
    // The colour is read as pairs of hex digits in the order red, green, blue, alpha, so the final
    // 80 gives alpha 128. Without an alpha pair or a colour at all, other rows fall back to
    // opaque.
    EXPECT_EQ(model.color.ToColor32(), engine::Color32(0, 255, 0, 128));
    EXPECT_EQ(m.at("m2").shape, engine::ModelShape::Box);
    EXPECT_EQ(m.at("m2").size, engine::Vector3::One());
    EXPECT_EQ(m.at("m2").color.ToColor32(), engine::Color32(255, 255, 255, 255));
    EXPECT_TRUE(LogLines().empty());
}

// One bad row costs that row only, with a line that names it and says why.
TEST_F(ManifestTest, BadEntryIsSkippedWithAWarningAndTheRestLoads) {
    // The row is a piece of JSON that is spliced into a document, and the reason is a fragment
    // that the warning must contain.
    struct Case {
        const char* row;
        const char* why;
    };
    // Several rows sit at a limit: width 0 is too small, 2.5 is not whole, 99999999999 does not
    // fit a 32-bit integer, and 1e300 is beyond the range of a float.
    const Case cases[] = {
        {R"("x": 5)", "not an object"},
        {R"("x": {"file": "x.txt"})", "no \"kind\""},
        {R"("x": {"kind": "video"})", "unknown kind"},
        {R"("x": {"kind": "text"})", "needs a \"file\""},
        {R"("x": {"kind": "text", "file": "../outside.txt"})", "file path is refused"},
        {R"("x": {"kind": "text", "file": "/etc/passwd"})", "file path is refused"},
        {R"("x": {"kind": "sprite", "width": 4})", "\"height\""},
        {R"("x": {"kind": "sprite", "width": 4, "height": 2.5})", "\"height\""},
        {R"("x": {"kind": "sprite", "width": 0, "height": 2})", "\"width\""},
        {R"("x": {"kind": "sprite", "width": 1, "height": 99999999999})", "\"height\""},
        {R"("x": {"kind": "sprite", "width": 1, "height": 1, "pivot": [1]})", "\"pivot\""},
        {R"("x": {"kind": "sprite", "width": 1, "height": 1, "pixelsPerUnit": 0})", "\"pixelsPerUnit\""},
        {R"("x": {"kind": "clip"})", "\"length\""},
        {R"("x": {"kind": "clip", "length": -1})", "\"length\""},
        {R"("x": {"kind": "clip", "length": 1e300})", "\"length\""},
        {R"("x": {"kind": "clip", "length": 1, "loop": "yes"})", "\"loop\""},
        {R"("x": {"kind": "model", "shape": "teapot"})", "\"shape\""},
        {R"("x": {"kind": "model", "size": [1, 2]})", "\"size\""},
        {R"("x": {"kind": "model", "color": "orange"})", "\"color\""},
        {R"("x": {"kind": "model", "color": "#12345G"})", "\"color\""},
        {R"("../x": {"kind": "clip", "length": 1})", "path refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Without clearing, a warning left by the row before could satisfy the checks for this
        // one.
        world().Capture()->Clear();
        // The good entry comes first and the row under test follows the comma; the two closing
        // braces end the resources object and the document.
        const std::string doc = std::string(R"({"resources": {"good": {"kind": "clip", "length": 2}, )") + c.row + "}}";
        const auto m = ParseManifest(doc, "test.json");
        // Size 1 together with the count of "good" proves that the bad row is the one that was
        // dropped.
        EXPECT_EQ(m.size(), 1u);
        EXPECT_EQ(m.count("good"), 1u);
        EXPECT_TRUE(LogContains(LogLevel::Warning, "skipped")) << "no warning";
        EXPECT_TRUE(LogContains(LogLevel::Warning, c.why)) << "reason missing";
        EXPECT_TRUE(LogContains(LogLevel::Warning, "test.json"));
    }
}

TEST_F(ManifestTest, DocumentThatIsNotAManifestGivesNothingAndAnError) {
    // From top to bottom: no input, cut-off JSON, no JSON, a wrong top-level type, a missing key,
    // a wrong type under the key, and a key holding the byte FF, which cannot occur in UTF-8.
    const char* docs[] = {
        "",
        "{",
        "not json at all",
        "[1, 2]",
        R"({"resource": {}})",
        R"({"resources": []})",
        "{\"resources\": {\"a\xff\": {}}}",
    };
    for (const char* doc : docs) {
        SCOPED_TRACE(doc);
        world().Capture()->Clear();
        EXPECT_TRUE(ParseManifest(doc, "broken.json").empty());
        EXPECT_TRUE(LogContains(LogLevel::Error, "broken.json"));
    }
}

}  // namespace
