/*
 * Writes a dictionary of string keys and loosely typed values as one flat JSON object and reads it
 * back. The text carries no type tags, so the reader picks a kind from the token itself: integers
 * become Int32 or Int64 while they fit, other numbers Double, and strings Text. Floats and dates
 * therefore return as a different kind than they were stored in, but the As... getters still
 * recover them, giving an empty optional when a value has no form in the requested type. Failed
 * reads must leave the target's keys as they were.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/datetime/clock.hpp"
#include "engine/datetime/timezone.hpp"
#include "engine/json/variant_dictionary.hpp"
#include "tests/support/world_fixture.hpp"

using engine::DateTime;
using engine::DateTimeKind;
using engine::LogLevel;
using engine::Variant;
using engine::VariantDictionary;

namespace {

class VariantDictionaryTest : public testing_support::WorldTest {
protected:
    // Follows the order of Entries(), so comparing two results checks the order of the keys as
    // well as which ones exist.
    static std::vector<std::string> Keys(const VariantDictionary& d) {
        std::vector<std::string> keys;
        for (const auto& entry : d.Entries()) keys.push_back(entry.first);
        return keys;
    }
};

TEST_F(VariantDictionaryTest, EveryKindRoundTripsThroughItsWrittenForm) {
    VariantDictionary d;
    d.Set("int", int32_t{-7});
    d.Set("min", std::numeric_limits<int32_t>::min());
    d.Set("wide", int64_t{1} << 40);
    d.Set("widest", std::numeric_limits<int64_t>::min());
    d.Set("float", 0.1f);
    // Has to be written as 2.0 and not 2. Without the fraction it would be read back as Int32.
    d.Set("whole", 2.0f);
    d.Set("double", 0.1);
    d.Set("text", "line\n\"two\" caf\xc3\xa9");
    // The kind of a date survives only through its suffix: Utc is written with a trailing Z and
    // Unspecified without one, and AsDate reads the kind back from that.
    d.Set("utc", DateTime(2024, 3, 4, 5, 6, 7, DateTimeKind::Utc));
    d.Set("plain", DateTime(2000, 1, 1, 0, 0, 0, DateTimeKind::Unspecified));

    const std::string text = engine::WriteVariantDictionary(d).value_or("<failed>");
    EXPECT_EQ(text, R"({"int":-7,"min":-2147483648,"wide":1099511627776,"widest":-9223372036854775808,)"
                    R"("float":0.1,"whole":2.0,"double":0.1,"text":"line\n\"two\" café",)"
                    R"("utc":"2024-03-04T05:06:07Z","plain":"2000-01-01T00:00:00"})");

    VariantDictionary back;
    ASSERT_TRUE(engine::ReadVariantDictionary(text, back));
    EXPECT_EQ(Keys(back), Keys(d));

    struct Expect {
        const char* key;
        Variant::Kind kind;
    };
    // The last five number and date rows show the narrowing of kinds: both floats come back as
    // Double and both dates as Text.
    for (const Expect& e : {Expect{"int", Variant::Kind::Int32}, Expect{"min", Variant::Kind::Int32},
                            Expect{"wide", Variant::Kind::Int64}, Expect{"widest", Variant::Kind::Int64},
                            Expect{"float", Variant::Kind::Double}, Expect{"whole", Variant::Kind::Double},
                            Expect{"double", Variant::Kind::Double}, Expect{"text", Variant::Kind::Text},
                            Expect{"utc", Variant::Kind::Text}, Expect{"plain", Variant::Kind::Text}}) {
        // A missing key is reported without ending the test, and the check below avoids
        // dereferencing null, so the remaining keys are still examined.
        EXPECT_NE(back.Find(e.key), nullptr) << e.key;
        if (back.Find(e.key)) {
            EXPECT_EQ(back.Find(e.key)->GetKind(), e.kind) << e.key;
        }
    }
    EXPECT_EQ(back.Find("int")->AsInt32(), -7);
    EXPECT_EQ(back.Find("wide")->AsInt64(), int64_t{1} << 40);
    EXPECT_EQ(back.Find("widest")->AsInt64(), std::numeric_limits<int64_t>::min());
    // The text 0.1 is read as a double, and converting that to float lands on 0.1f again, so exact
    // equality holds.
    EXPECT_EQ(back.Find("float")->AsFloat(), 0.1f);
    EXPECT_EQ(back.Find("whole")->AsFloat(), 2.0f);
    EXPECT_EQ(back.Find("double")->AsDouble(), 0.1);
    EXPECT_EQ(back.Find("text")->AsText(), "line\n\"two\" caf\xc3\xa9");

    const std::optional<DateTime> utc = back.Find("utc")->AsDate();
    // Stops the test here if the text did not parse as a date, since the next lines dereference
    // the optional.
    ASSERT_TRUE(utc.has_value());
    EXPECT_EQ(*utc, DateTime(2024, 3, 4, 5, 6, 7, DateTimeKind::Utc));
    EXPECT_EQ(utc->Kind(), DateTimeKind::Utc);
    const std::optional<DateTime> plain = back.Find("plain")->AsDate();
    ASSERT_TRUE(plain.has_value());
    // 2000-01-01 is 730119 days after 0001-01-01, and a day has 864000000000 ticks of 100 ns;
    // their product is this number.
    EXPECT_EQ(plain->Ticks(), 630822816000000000);
    EXPECT_EQ(plain->Kind(), DateTimeKind::Unspecified);

    // Written again, the text is the same.
    EXPECT_EQ(engine::WriteVariantDictionary(back), text);
}

TEST_F(VariantDictionaryTest, ALocalDateIsWrittenAsUniversalTime) {
    const auto zone = std::make_shared<engine::FixedTimeZone>(engine::TimeSpan::FromHours(9));
    // Installs a zone nine hours ahead of UTC before the local date is converted. 09:00 local
    // minus nine hours gives 00:00 on the same day, so the expected text does not depend on the
    // machine's own zone.
    engine::SetClock(std::make_shared<engine::FakeClock>(DateTime(2024, 1, 1, DateTimeKind::Utc), zone));
    VariantDictionary d;
    d.Set("local", DateTime(2024, 3, 4, 9, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(engine::WriteVariantDictionary(d), R"({"local":"2024-03-04T00:00:00Z"})");
}

TEST_F(VariantDictionaryTest, NumbersComeBackInTheKindThatHoldsThem) {
    struct Case {
        const char* json;
        Variant::Kind kind;
        // The three optionals are the expected getter results; nullopt means that the number
        // cannot be given in that type.
        std::optional<int32_t> int32;
        std::optional<int64_t> int64;
        std::optional<double> real;
    };
    // The rows walk across each boundary. 2147483648 is one past int32_t and becomes Int64;
    // 9223372036854775808 is one past int64_t and becomes Double. A fraction or an exponent alone
    // also decides for Double, so 1.0 and 1e2 refuse both integer getters although their values
    // are whole.
    const Case cases[] = {
        {"2147483647", Variant::Kind::Int32, 2147483647, 2147483647, 2147483647.0},
        {"-2147483648", Variant::Kind::Int32, INT32_MIN, INT32_MIN, -2147483648.0},
        {"2147483648", Variant::Kind::Int64, std::nullopt, 2147483648, 2147483648.0},
        {"-2147483649", Variant::Kind::Int64, std::nullopt, -2147483649, -2147483649.0},
        {"9223372036854775807", Variant::Kind::Int64, std::nullopt, INT64_MAX, 9223372036854775807.0},
        {"9223372036854775808", Variant::Kind::Double, std::nullopt, std::nullopt, 9223372036854775808.0},
        {"18446744073709551615", Variant::Kind::Double, std::nullopt, std::nullopt, 18446744073709551615.0},
        {"1.0", Variant::Kind::Double, std::nullopt, std::nullopt, 1.0},
        {"1e2", Variant::Kind::Double, std::nullopt, std::nullopt, 100.0},
        {"-0", Variant::Kind::Int32, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        VariantDictionary d;
        EXPECT_TRUE(engine::ReadVariantDictionary(std::string("{\"v\":") + c.json + "}", d));
        const Variant* v = d.Find("v");
        EXPECT_NE(v, nullptr);
        // Moves on to the next row when the key is missing, as the checks below need a value.
        if (!v) continue;
        EXPECT_EQ(v->GetKind(), c.kind);
        EXPECT_EQ(v->AsInt32(), c.int32);
        EXPECT_EQ(v->AsInt64(), c.int64);
        EXPECT_EQ(v->AsDouble(), c.real);
        EXPECT_FALSE(v->AsText().has_value());
        EXPECT_FALSE(v->AsDate().has_value());
    }
    VariantDictionary d;
    ASSERT_TRUE(engine::ReadVariantDictionary(R"({"big":1e300,"text":"12","date":"not a date"})", d));
    // 1e300 is far beyond the range of float, so AsFloat gives nothing instead of infinity, while
    // AsDouble still returns it.
    EXPECT_FALSE(d.Find("big")->AsFloat().has_value());
    EXPECT_EQ(d.Find("big")->AsDouble(), 1e300);
    // Digits inside a string stay text; the number getters do not parse them.
    EXPECT_FALSE(d.Find("text")->AsInt32().has_value());
    EXPECT_FALSE(d.Find("date")->AsDate().has_value());
}

TEST_F(VariantDictionaryTest, KeysKeepInsertionOrder) {
    VariantDictionary d;
    d.Set("zeta", 1);
    d.Set("alpha", 2);
    d.Set("mid", 3);
    d.Set("zeta", "replaced");  // keeps its place
    EXPECT_EQ(Keys(d), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    // Replacing a value may also change its kind: this slot held an integer before.
    EXPECT_EQ(d.Find("zeta")->AsText(), "replaced");
    EXPECT_EQ(engine::WriteVariantDictionary(d), R"({"zeta":"replaced","alpha":2,"mid":3})");

    VariantDictionary read;
    // A repeated key in the text acts like a second Set: "b" keeps its first position but takes
    // the last value, 3.
    ASSERT_TRUE(engine::ReadVariantDictionary(R"({"b":1,"a":2,"b":3})", read));
    EXPECT_EQ(Keys(read), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(read.Find("b")->AsInt32(), 3);
    EXPECT_FALSE(read.Contains("c"));
}

TEST_F(VariantDictionaryTest, AnythingElseFailsTheWholeReadAndKeepsTheTarget) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Only numbers and strings are accepted as values. Errors about a value start with its quoted
    // key, and errors about the top level have no key.
    const Case cases[] = {
        {R"({"a":1,"b":true})", "\"b\": expected a number or a string, got boolean"},
        {R"({"a":null})", "\"a\": expected a number or a string, got null"},
        {R"({"a":[1]})", "\"a\": expected a number or a string, got array"},
        {R"({"a":{"b":1}})", "\"a\": expected a number or a string, got object"},
        {R"([1,2])", "expected an object, got array"},
        {R"({"a":1)", "malformed"},
        {R"({"a":1e999})", "malformed"},
        {"", "malformed"},
        {"{\"a\":\"\xc3\"}", "malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        VariantDictionary d;
        d.Set("kept", 1);
        const engine::JsonStatus status = engine::ReadVariantDictionary(c.json, d, "cloud save");
        EXPECT_FALSE(status.ok);
        EXPECT_NE(status.error.find(c.error), std::string::npos) << status.error;
        EXPECT_TRUE(LogContains(LogLevel::Error, std::string("cloud save: ") + c.error));
        // In the first row "a" is valid and comes before the failing "b", so a reader that stored
        // entries as it went would leave "a" behind here.
        EXPECT_EQ(Keys(d), std::vector<std::string>{"kept"});
    }

    // Cloud data is outside input: nesting is limited here too.
    engine::JsonLimits limits;
    // A depth of 1 allows the outer object and nothing nested in it. Brackets inside a string do
    // not count, so "[[[" passes, while the array [1] is a second level and fails.
    limits.maxDepth = 1;
    VariantDictionary d;
    EXPECT_TRUE(engine::ReadVariantDictionary(R"({"a":"[[["})", d, "cloud save", limits));
    EXPECT_FALSE(engine::ReadVariantDictionary(R"({"a":[1]})", d, "cloud save", limits));
    EXPECT_TRUE(LogContains(LogLevel::Error, "cloud save: nesting deeper than 1"));
}

TEST_F(VariantDictionaryTest, ValuesWithNoJsonFormFailTheWrite) {
    // NaN and infinity have no JSON number, and the byte 0xFF never occurs in valid UTF-8.
    const std::vector<std::pair<std::string, Variant>> cases = {
        {"nan", Variant(std::numeric_limits<float>::quiet_NaN())},
        {"inf", Variant(std::numeric_limits<double>::infinity())},
        {"text", Variant("\xff")},
    };
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        VariantDictionary d;
        // A valid entry comes first, so the case also shows that one bad value fails the write as
        // a whole and no partial text is returned.
        d.Set("ok", 1);
        d.Set(key, value);
        EXPECT_FALSE(engine::WriteVariantDictionary(d, "cloud save").has_value());
        EXPECT_TRUE(LogContains(LogLevel::Error, "cloud save: cannot be written"));
    }
    VariantDictionary badKey;
    // Keys have to be valid UTF-8 as well; the value here is harmless.
    badKey.Set("\xc3", 1);
    EXPECT_FALSE(engine::WriteVariantDictionary(badKey).has_value());
}

}  // namespace
