/*
 * Checks the engine's text helpers for case mapping, trimming, splitting and joining against
 * literal results. No test shares state with another, so each can run alone. Text outside ASCII is
 * written as UTF-8 byte escapes, which keeps the expected bytes the same whatever encoding a
 * compiler assumes for the source.
 */
#include "engine/text/strings.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace engine;
using Pieces = std::vector<std::string>;

TEST(CaseTest, InvariantUpperAndLower) {
    struct Row {
        const char* mixed;
        const char* lower;
        const char* upper;
    };
    // Some literals are cut in two after an escape because a hex escape takes in every hex digit
    // that follows: without the cut, the d after \xB3 would be read as part of it.
    const Row rows[] = {
        {"Hello, World 42", "hello, world 42", "HELLO, WORLD 42"},
        {"\xC3\x80\xC3\xA9\xC3\x8E\xC3\xB5", "\xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5",
         "\xC3\x80\xC3\x89\xC3\x8E\xC3\x95"},  // ÀéÎõ
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA",
         "\xC5\x81\xC3\x93"
         "D\xC5\xB9"},                                                                         // Łódź
        {"\xCE\xA3\xCE\xBF\xCF\x82", "\xCF\x83\xCE\xBF\xCF\x82", "\xCE\xA3\xCE\x9F\xCE\xA3"},  // Σος
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
         "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2"},  // Привет
        {"Stra\xC3\x9F"
         "e",
         "stra\xC3\x9F"
         "e",
         "STRA\xC3\x9F"
         "E"},  // ß has no one-letter upper case
        {"\xED\x95\x9C"
         "A",
         "\xED\x95\x9C"
         "a",
         "\xED\x95\x9C"
         "A"},  // Hangul has no case
    };
    // Final sigma stays as it is when lowered, but both small forms become the same capital, so
    // upper case cannot be undone exactly.
    for (const Row& r : rows) {
        EXPECT_EQ(ToLowerInvariant(r.mixed), r.lower) << r.mixed;
        EXPECT_EQ(ToUpperInvariant(r.mixed), r.upper) << r.mixed;
    }
    // 0xFF cannot occur in UTF-8 and becomes U+FFFD, so two input bytes give four.
    EXPECT_EQ(ToLowerInvariant("A\xFF"), "a\xEF\xBF\xBD");  // bad bytes do not pass through
}

TEST(CaseTest, EqualsIgnoreCase) {
    EXPECT_TRUE(EqualsIgnoreCase("MainScene", "mainscene"));
    EXPECT_TRUE(EqualsIgnoreCase("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"));
    EXPECT_TRUE(EqualsIgnoreCase("", ""));
    // Tried both ways round, so comparing only up to the shorter text would fail.
    EXPECT_FALSE(EqualsIgnoreCase("Main", "Mainx"));
    EXPECT_FALSE(EqualsIgnoreCase("Mainx", "Main"));
    EXPECT_FALSE(EqualsIgnoreCase("e", "\xC3\xA9"));
}

TEST(TrimTest, RemovesUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Trim("\xE3\x80\x80x\xC2\xA0"), "x");  // ideographic and no-break spaces
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("\xC3\xA9"), "\xC3\xA9");
}

TEST(SplitTest, PiecesAndOptions) {
    EXPECT_EQ(Split("a,,b", ','), (Pieces{"a", "", "b"}));
    EXPECT_EQ(Split("a,,b,", ',', SplitOptions::RemoveEmpty), (Pieces{"a", "b"}));
    EXPECT_EQ(Split(" a , ,b ", ',', SplitOptions::Trim), (Pieces{"a", "", "b"}));
    // Trimming comes before removal: the lone space becomes empty and is then dropped.
    EXPECT_EQ(Split(" a , ,b ", ',', SplitOptions::Trim | SplitOptions::RemoveEmpty), (Pieces{"a", "b"}));
    // Empty text is one empty piece, not none, unless empty pieces are removed.
    EXPECT_EQ(Split("", ','), (Pieces{""}));
    EXPECT_EQ(Split("", ',', SplitOptions::RemoveEmpty), (Pieces{}));
    EXPECT_EQ(Split("1::2::", "::"), (Pieces{"1", "2", ""}));
    // An empty separator leaves the text whole.
    EXPECT_EQ(Split("abc", ""), (Pieces{"abc"}));
    EXPECT_EQ(Split("3,1\n5,2\n", '\n', SplitOptions::RemoveEmpty), (Pieces{"3,1", "5,2"}));
}

TEST(JoinTest, AnyRangeOfTexts) {
    EXPECT_EQ(Join(",", Pieces{"a", "b", "c"}), "a,b,c");
    EXPECT_EQ(Join(", ", std::array<std::string_view, 2>{"x", "y"}), "x, y");
    EXPECT_EQ(Join(",", Pieces{}), "");
    EXPECT_EQ(Join(",", Pieces{""}), "");
    EXPECT_EQ(Join("\n", Split("a\nb", '\n')), "a\nb");
}

}  // namespace
