/*
 * Pins down how the engine's JSON layer parses, limits, writes and reports faults. Most checks
 * parse or build a JsonValue and compare its written text, or look in the captured log for the
 * line a refused text leaves. Limits are passed with each call. The log keeps growing during a
 * test, so tests that judge each line clear the capture before each new input.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/json/json.hpp"
#include "engine/json/variant_dictionary.hpp"
#include "engine/random/random.hpp"
#include "tests/support/world_fixture.hpp"

using engine::JsonValue;
using engine::LogLevel;

namespace {

// No frames are stepped in these tests; the fixture is used for its captured log.
class JsonTest : public testing_support::WorldTest {};

// The fallback is not valid JSON, so a failed write shows up as a plain mismatch in the
// comparison.
std::string Write(const JsonValue& v) { return engine::WriteJson(v).value_or("<failed>"); }

TEST_F(JsonTest, DuplicateKeysKeepTheFirstPositionAndTheLastValue) {
    // Cloud data is outside input, so this library behaviour is pinned here.
    JsonValue v;
    ASSERT_TRUE(engine::ParseJson(R"({"a":1,"b":2,"a":3,"c":{"x":1,"x":"y"}})", v));
    EXPECT_EQ(Write(v), R"({"a":3,"b":2,"c":{"x":"y"}})");

    // A container replaced by a later duplicate, inside arrays and objects.
    ASSERT_TRUE(engine::ParseJson(R"([{"a":{"x":[1]},"b":2,"a":[1,{"k":1,"k":2}]},{"a":0}])", v));
    EXPECT_EQ(Write(v), R"([{"a":[1,{"k":2}],"b":2},{"a":0}])");

    // Many members, with duplicates spread among them.
    std::string text = "{";
    auto member = [&](int i, const std::string& value) {
        text += "\"k";
        text += std::to_string(i);
        text += "\":";
        text += value;
        text += ",";
    };
    for (int i = 0; i < 5000; ++i) member(i, std::to_string(i));
    // Repeats k0, k1000, k2000, k3000 and k4000 after all 5000 members are in. The size must stay
    // 5000 and the five keys keep their places, now with the value -1.
    for (int i = 0; i < 5000; i += 1000) member(i, "-1");
    // Turns the comma after the last member into the closing brace.
    text.back() = '}';
    ASSERT_TRUE(engine::ParseJson(text, v));
    ASSERT_EQ(v.size(), 5000u);
    size_t index = 0;
    for (const auto& [key, value] : v.items()) {
        ASSERT_EQ(key, std::string("k") + std::to_string(index));
        ASSERT_EQ(value.get<int>(), index % 1000 == 0 ? -1 : static_cast<int>(index));
        ++index;
    }
}

TEST_F(JsonTest, ObjectsKeepInsertionOrderAndWriteCompact) {
    JsonValue v = JsonValue::object();
    v["z"] = 1;
    v["a"] = JsonValue::array({1, "two", nullptr, true});
    v["m"] = JsonValue::object();
    // The members come out as z, a, m, in the order they were added and not sorted.
    EXPECT_EQ(Write(v), R"({"z":1,"a":[1,"two",null,true],"m":{}})");
}

TEST_F(JsonTest, FloatsAreWrittenFromTheirShortestDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // The cases include the largest finite float, the smallest one above zero and 2 to the power
    // 24. Whole numbers keep ".0", so the text still reads as a floating-point number.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1.0"},
        {-2.5f, "-2.5"},
        {1e-5f, "1e-05"},
        {16777216.0f, "16777216.0"},
        {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"},
        {0.3f, "0.3"},
        {100.7f, "100.7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Write(engine::JsonFromFloat(c.value).value()), c.text) << c.value;
    }
    // What plain widening would have written.
    EXPECT_EQ(Write(JsonValue(static_cast<double>(0.1f))), "0.10000000149011612");
}

TEST_F(JsonTest, EveryWrittenFloatReadsBackToTheSameBits) {
    // A fixed seed gives the same bit patterns on each run. Random bits, unlike random values from
    // a range, spread the samples over all exponents, tiny and huge alike.
    engine::Random random(7);
    for (int i = 0; i < 100000; ++i) {
        const uint32_t bits = random.NextUInt();
        const float f = std::bit_cast<float>(bits);
        // JSON has no number form for NaN or the infinities.
        if (!std::isfinite(f)) continue;
        const std::string text = Write(engine::JsonFromFloat(f).value());
        JsonValue back;
        ASSERT_TRUE(engine::ParseJson(text, back)) << text;
        ASSERT_TRUE(back.is_number()) << text;
        // Parsed as a double and then narrowed, so the short text has to survive both roundings.
        const float read = static_cast<float>(back.get<double>());
        // Comparing bits also tells -0.0 from 0.0, which compare equal as floats.
        ASSERT_EQ(std::bit_cast<uint32_t>(read), bits) << text;
    }
}

TEST_F(JsonTest, NestingPastTheLimitIsRefusedBeforeParsing) {
    engine::JsonLimits limits;
    limits.maxDepth = 8;
    // Gives that many opening brackets and then as many closing ones: depth 2 gives "[[]]".
    auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
    };
    JsonValue v;
    EXPECT_TRUE(engine::ParseJson(nested(8, '[', ']'), v, "cloud", limits));
    EXPECT_FALSE(engine::ParseJson(nested(9, '[', ']'), v, "cloud", limits));
    EXPECT_TRUE(LogContains(LogLevel::Error, "cloud: nesting deeper than 8"));

    // Mixed objects and arrays count alike.
    EXPECT_FALSE(engine::ParseJson(R"({"a":[{"b":[{"c":[{"d":[{"e":1}]}]}]}]})", v, "cloud", limits));
    // Brackets inside strings do not count, escaped quotes included.
    EXPECT_TRUE(engine::ParseJson(R"({"s":"[[[[[[[[[[\"{{{{{{{{{{"})", v, "cloud", limits));
    EXPECT_EQ(v["s"], "[[[[[[[[[[\"{{{{{{{{{{");

    // The default limit holds against a very deep document without harm.
    EXPECT_FALSE(engine::ParseJson(nested(200000, '[', ']'), v));
    // The default limit is inclusive as well: 64 levels pass and 65 are refused.
    EXPECT_TRUE(engine::ParseJson(nested(64, '[', ']'), v));
    EXPECT_FALSE(engine::ParseJson(nested(65, '[', ']'), v));
}

TEST_F(JsonTest, TextOverTheSizeLimitIsRefused) {
    engine::JsonLimits limits;
    limits.maxBytes = 10;
    JsonValue v = 5;
    // This text is exactly 10 bytes, so the limit itself is allowed; one more digit makes it 11.
    EXPECT_TRUE(engine::ParseJson("[1,2,3,44]", v, "cloud", limits));
    EXPECT_FALSE(engine::ParseJson("[1,2,3,444]", v, "cloud", limits));
    EXPECT_TRUE(LogContains(LogLevel::Error, "cloud: text of 11 bytes is over the limit of 10"));
    EXPECT_EQ(Write(v), "[1,2,3,44]");  // untouched by the refused parse
}

TEST_F(JsonTest, ParseErrorsLogAShortSafeExcerpt) {
    JsonValue v;
    EXPECT_FALSE(engine::ParseJson(R"({"count": 12, "name": tru, "rest": [1, 2, 3, 4, 5, 6, 7, 8, 9]})", v, "cloud"));
    // Without this flag the test would pass if no error line had been logged at all.
    bool found = false;
    for (const auto& line : LogLines()) {
        if (line.level != LogLevel::Error) continue;
        found = true;
        EXPECT_NE(line.text.find("cloud: malformed at byte"), std::string::npos) << line.text;
        // The excerpt is cut on both sides of the fault, so neither the start nor the end of the
        // text appears.
        EXPECT_NE(line.text.find("near '... 12, \"name\": tru, \"rest\": [1, 2,...'"), std::string::npos) << line.text;
    }
    EXPECT_TRUE(found);

    // A long unterminated string and control bytes stay out of the log.
    world().Capture()->Clear();
    // The string is never closed, and it ends in a control byte and a line break that must not
    // reach the log as they are.
    std::string text = "{\"a\":\"" + std::string(100000, 'x') + "\x01\n";
    EXPECT_FALSE(engine::ParseJson(text, v, "cloud"));
    for (const auto& line : LogLines()) {
        EXPECT_LT(line.text.size(), 400u);
        // The bytes are read as unsigned so that values from 0x80 up don't turn negative. The
        // range is printable ASCII.
        for (unsigned char c : line.text) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
    }
}

TEST_F(JsonTest, TextThatMustNotBeQuotedGivesOnlyThePositionOfTheFault) {
    engine::JsonLimits limits;
    limits.quoteText = false;
    // The second text nests four deep, so this limit refuses it for its depth and not for its
    // syntax.
    limits.maxDepth = 2;
    const char* texts[] = {
        R"({"UserID": "a1b2c3", "Coin": tru})",        // malformed
        R"({"UserID": "a1b2c3", "Deep": [[["x"]]]})",  // too deep
    };
    for (const char* text : texts) {
        // Each text is judged by its own log lines only.
        world().Capture()->Clear();
        JsonValue v;
        engine::VariantDictionary d;
        EXPECT_FALSE(engine::ParseJson(text, v, "cloud", limits)) << text;
        // The dictionary reader takes the same limits and must keep the text out of its log lines
        // too.
        EXPECT_FALSE(engine::ReadVariantDictionary(text, d, "cloud", limits)) << text;
        EXPECT_TRUE(LogContains(LogLevel::Error, "cloud: ")) << text;
        for (const auto& line : LogLines()) {
            // Neither the value nor the member name may appear, in any line of any level.
            EXPECT_EQ(line.text.find("a1b2c3"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("UserID"), std::string::npos) << line.text;
        }
    }
}

// A caller that reports the fault in a line of its own gets the error back
// and nothing logged, so one fault gives one line.
TEST_F(JsonTest, WithLoggingOffTheErrorIsReturnedAndNotLogged) {
    engine::JsonLimits limits;
    limits.logErrors = false;
    limits.maxBytes = 16;
    limits.maxDepth = 2;
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text breaks one rule only. The first is 10 bytes long and one level deep, so just its
    // syntax is at fault; the third is well formed but 27 bytes long.
    const Case cases[] = {{R"({"a": tru})", "malformed at byte"},
                          {"[[[1]]]", "nesting deeper than 2"},
                          {R"({"a": "over sixteen bytes"})", "over the limit of 16"}};
    for (const Case& c : cases) {
        world().Capture()->Clear();
        JsonValue v;
        const engine::JsonStatus status = engine::ParseJson(c.text, v, "quiet", limits);
        EXPECT_FALSE(status) << c.text;
        EXPECT_NE(status.error.find(c.error), std::string::npos) << c.text << ": " << status.error;
        EXPECT_TRUE(LogLines().empty()) << c.text;
    }
}

TEST_F(JsonTest, WritingTextThatIsNotUtf8FailsWithALogLine) {
    // Four ways to break UTF-8: a byte that never occurs in it, a lead byte without its
    // continuation, an encoded surrogate, and an overlong form of "/".
    const char* bad[] = {"\xff", "\xc3", "\xed\xa0\x80", "\xc0\xaf"};
    for (const char* text : bad) {
        // A failed write gives an empty optional, not partly written text.
        EXPECT_FALSE(engine::WriteJson(JsonValue::array({text}), "records").has_value()) << text;
    }
    EXPECT_TRUE(LogContains(LogLevel::Error, "records: cannot be written"));
}

}  // namespace
