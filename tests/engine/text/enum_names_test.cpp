/*
 * Checks the conversion between enum values and their names, and how Format prints enums. An enum
 * opts in with a table of entries and an EnumNamesOf overload that returns it. Values without a
 * name fall back to their number in both directions.
 */
#include "engine/text/enum_names.hpp"

#include <gtest/gtest.h>

#include "engine/text/format.hpp"

namespace fruit_test {

// The gap between 0 and 5 leaves values without a member, such as 9, and the 8-bit underlying type
// makes 256 the first number that can't be parsed.
enum class Fruit : uint8_t { Apple = 0, Pear = 5, Plum = 6 };
inline constexpr engine::EnumEntry<Fruit> kFruitNames[] = {
    {Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"}, {Fruit::Plum, "Plum"}};
// Sits in the enum's own namespace so that argument-dependent lookup finds it from engine code.
// The parameter has no name because its type alone picks the overload.
constexpr std::span<const engine::EnumEntry<Fruit>> EnumNamesOf(Fruit) { return kFruitNames; }

// Has no name table on purpose, so Format has to print its number.
enum class Unnamed { A = -3 };

}  // namespace fruit_test

namespace {

using engine::EnumName;
using engine::ParseEnum;
using fruit_test::Fruit;

TEST(EnumNamesTest, NamesAndNumbers) {
    EXPECT_EQ(EnumName(Fruit::Pear), "Pear");
    EXPECT_EQ(EnumName(static_cast<Fruit>(9)), "9");  // no member: the number
}

TEST(EnumNamesTest, ParsesExactNamesAndNumbersInRange) {
    struct Row {
        const char* text;
        std::optional<Fruit> want;
    };
    const Row rows[] = {
        {"Apple", Fruit::Apple},      {" Plum\t", Fruit::Plum},
        {"5", Fruit::Pear},           {"9", static_cast<Fruit>(9)},  // a number needs no member, as in .NET
        {"apple", std::nullopt},                                     // exact case
        {"APPLE", std::nullopt},      {"", std::nullopt},
        {"Apple,Pear", std::nullopt}, {"256", std::nullopt},  // past the underlying uint8_t
        {"-1", std::nullopt},         {"1.0", std::nullopt},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ParseEnum<Fruit>(r.text), r.want) << r.text;
    }
}

TEST(EnumNamesTest, FormatPrintsNames) {
    // The D format asks for the number even where a name exists: Plum prints as 6.
    EXPECT_EQ(engine::Format("{0}/{0:D}/{1}", Fruit::Plum, static_cast<Fruit>(9)), "Plum/6/9");
    EXPECT_EQ(engine::Format("{0}", fruit_test::Unnamed::A), "-3");
}

}  // namespace
