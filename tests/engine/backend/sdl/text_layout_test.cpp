/*
 * Checks how LayoutText cuts a string into lines and styled runs. No font is needed: the measuring
 * function passed in counts 10 pixels a byte, so the expected breaks are plain arithmetic. The
 * table compares the text of the lines, with wrapping on or off and tags read or kept as letters.
 * The last test looks at the runs within one line, to see what a tag changes and where its effect
 * ends.
 */
#include "engine/backend/sdl/text_layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::sdl::LayoutText;
using engine::sdl::TextLine;
using engine::sdl::TextStyle;

// Every byte is 10 pixels wide, so widths can be read off the text.
float TenPerByte(std::string_view text, const TextStyle&) { return 10.0f * static_cast<float>(text.size()); }

// Joins the runs of a line, so the table sees where lines break but not how they are split or
// styled.
std::vector<std::string> Lines(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& line : lines) {
        std::string text;
        for (const auto& run : line.runs) text += run.text;
        out.push_back(text);
    }
    return out;
}

TextStyle Base() {
    TextStyle s;
    s.color = Color(1, 1, 1, 1);
    s.size = 20;
    return s;
}

struct LayoutCase {
    const char* name;
    std::string text;
    bool richText;
    bool wrap;
    // A width of 0 sets no limit: "<foo>x" measures 60 pixels and stays on one line with wrapping
    // on.
    float width;
    std::vector<std::string> lines;
};

class TextLayoutLines : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayoutLines, BreaksWhereTheTextAllows) {
    const LayoutCase& c = GetParam();
    // At width 90, "play the" measures 80 and fits while the whole text measures 130, so the line
    // breaks before "game" and the space there is dropped.
    EXPECT_EQ(Lines(LayoutText(c.text, c.richText, Base(), c.wrap, c.width, 1.0f, TenPerByte)), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutLines,
    ::testing::Values(LayoutCase{"words_wrap_at_the_width", "play the game", true, true, 90, {"play the", "game"}},
                      LayoutCase{"no_wrap_keeps_one_line", "play the game", true, false, 90, {"play the game"}},
                      LayoutCase{"newline_always_breaks", "a\nb", true, false, 0, {"a", "b"}},
                      LayoutCase{"long_word_breaks_between_letters", "abcdef", true, true, 30, {"abc", "def"}},
                      // Each CJK character is three bytes here: 30 pixels.
                      LayoutCase{"cjk_breaks_between_characters",
                                 "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
                                 true,
                                 true,
                                 60,
                                 {"\xe6\x97\xa5\xe6\x9c\xac", "\xe8\xaa\x9e"}},
                      LayoutCase{"tags_take_no_room", "<color=#FF0000>ab</color> <b>cd</b>", true, true, 50, {"ab cd"}},
                      LayoutCase{"unknown_tag_stays_as_letters", "<foo>x", true, true, 0, {"<foo>x"}},
                      LayoutCase{"plain_text_keeps_tags", "<b>x</b>", false, true, 0, {"<b>x</b>"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TextLayout, TagsStyleTheirRuns) {
    // The runs come out as a, b, c and d, since the style changes at each tag. The 0.5 is the
    // scale, which makes the size tag's 60 a 30.
    const auto lines =
        LayoutText("a<color=#00FF0080>b<size=60>c</size></color><b>d</b>", true, Base(), true, 0, 0.5f, TenPerByte);
    ASSERT_EQ(lines.size(), 1u);
    const auto& runs = lines[0].runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].style.color.g, 1.0f);
    EXPECT_EQ(runs[0].style.color.r, 1.0f) << "outside the tag: the base colour";
    EXPECT_EQ(runs[1].style.color.r, 0.0f);
    EXPECT_NEAR(runs[1].style.color.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(runs[2].style.size, 30) << "a size tag is scaled like the text";
    EXPECT_EQ(runs[3].style.bold, true);
    EXPECT_EQ(runs[3].style.color.r, 1.0f) << "the colour ends with its closing tag";
    // Four letters at 10 pixels; the measuring function ignores the style, so the larger c counts
    // no more than the others.
    EXPECT_EQ(lines[0].width, 40.0f);
}

}  // namespace
