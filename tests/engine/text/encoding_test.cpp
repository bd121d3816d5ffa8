/*
 * Checks the conversions between UTF-8 and UTF-16 and the Base64 encoder and decoder, mostly with
 * tables of input and expected output. The two halves treat bad input differently: the UTF
 * conversions put U+FFFD in its place and carry on, while Base64 decoding returns an empty
 * optional. IsValidUtf8 is the way to learn that a text was malformed.
 */
#include "engine/text/encoding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

TEST(Utf8Test, Utf16LengthCountsCodeUnits) {
    struct Row {
        std::string text;
        size_t want;
    };
    // The number of replacements depends on how far a sequence was still possible. E2 82 is a
    // valid beginning, so it becomes one U+FFFD. C0 can't start any character, and ED can't be
    // followed by A0, so there each byte is replaced by itself.
    const Row rows[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9", 1},                              // é
        {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", 3},  // 한국어
        {"\xF0\x9F\x98\x80", 2},                      // an emoji: a surrogate pair
        {"\xFF", 1},                                  // invalid byte: one U+FFFD
        {"\xE2\x82", 1},                              // truncated sequence: one U+FFFD
        {"\xC0\xAF", 2},                              // overlong form: two
        {"\xED\xA0\x80", 3},                          // encoded surrogate: invalid bytes
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Utf16Length(r.text), r.want) << r.text;
        // The length function and the conversion have to agree on malformed input too, or a length
        // computed up front would not fit the converted text.
        EXPECT_EQ(Utf8ToUtf16(r.text).size(), r.want) << r.text;
    }
}

TEST(Utf8Test, ValidityFollowsTheStandard) {
    // The last character is U+FFFD itself, which is valid when properly encoded, so finding it in
    // a text does not prove the text was broken.
    EXPECT_TRUE(IsValidUtf8("plain \xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD"));
    EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));   // U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));          // overlong NUL
    EXPECT_FALSE(IsValidUtf8("ab\x80"));            // stray continuation
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));          // truncated at the end
}

TEST(Utf8Test, Utf16RoundTripAndReplacement) {
    std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
    std::u16string wide = Utf8ToUtf16(text);
    // U+1F600 minus 0x10000 is 0xF600. Its upper ten bits, 0x3D, give 0xD83D and its lower ten
    // bits, 0x200, give 0xDE00.
    EXPECT_EQ(wide, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(Utf16ToUtf8(wide), text);
    // A high surrogate without its partner is replaced alone, and the "y" after it is not
    // swallowed.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', 0xD800, u'y'}), "x\xEF\xBF\xBDy");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
    // The literal is split because "b" is a hex digit and would otherwise become part of the \xFF
    // escape.
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("a\xFF"
                                      "b")),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(Base64Test, StandardVectors) {
    struct Row {
        const char* plain;
        const char* encoded;
    };
    // Goes through each remainder of the length by three: one byte left over gives two padding
    // signs, two bytes give one, none gives no padding.
    const Row rows[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"}};
    for (const Row& r : rows) {
        EXPECT_EQ(Base64Encode(std::string_view(r.plain)), r.encoded);
        EXPECT_EQ(Base64DecodeText(r.encoded), std::optional<std::string>(r.plain));
    }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
    std::vector<uint8_t> bytes;
    // Counting down from 255 puts the bytes FF FE FD first, which the check after the loop needs
    // to reach "/", the last character of the alphabet.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(255 - i));
    // 37 leaves a remainder of 1 when divided by 3, so the lengths 0, 37, 74 and on cycle through
    // all three padding cases.
    for (size_t length = 0; length <= bytes.size(); length += 37) {
        std::span<const uint8_t> part(bytes.data(), length);
        std::string text = Base64Encode(part);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        auto back = Base64Decode(text);
        EXPECT_TRUE(back.has_value()) << "length " << length;
        if (!back) continue;
        EXPECT_EQ(*back, std::vector<uint8_t>(part.begin(), part.end()));
    }
    EXPECT_EQ(Base64Encode(std::span<const uint8_t>(bytes.data(), 3)), "//79");  // the alphabet's end
}

TEST(Base64Test, RejectsMalformedText) {
    // Padding is required and must close the text, so "Zg" and "Zg==Zg==" both fail. The "-" and
    // "_" of the URL-safe alphabet are refused as well.
    const char* bad[] = {"Zg=", "Zg", "Z===", "====", "=Zg=", "Zg==Zg==", "Zm9v!", "Zm9-", "Zm9_", "Zm=v"};
    for (const char* text : bad) {
        EXPECT_FALSE(Base64Decode(text).has_value()) << text;
    }
    EXPECT_EQ(Base64DecodeText("Zm9v\r\nYmFy"), std::optional<std::string>("foobar"));  // line breaks skipped
}

}  // namespace
