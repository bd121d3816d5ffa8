/*
 * Round-trips plain structs through engine::WriteJson and engine::ReadJson. The record types
 * describe themselves with a static JsonFields() tuple that pairs each key with a member pointer,
 * and the file-level ones have a defaulted operator== so that whole records can be compared.
 * Successful cases mostly go through one fixture helper that writes a record, compares the text,
 * reads it into a fresh record and compares again. Failing reads check the returned status and
 * that the target still holds what it held before the call; some also look for the logged error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/json/record.hpp"
#include "tests/support/world_fixture.hpp"

using engine::JsonField;
using engine::LogLevel;

namespace {

// The tuple's order is the order of the keys in the written text, so swapping two entries breaks
// the expected strings even though reading would still work.
struct Character {
    int ID = 0;
    std::vector<int> CostumeList;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField("ID", &Character::ID), JsonField("CostumeList", &Character::CostumeList)};
    }
    bool operator==(const Character&) const = default;
};
// A list of records gives error paths with both an index and a property, such as
// CharacterList[1].ID.
struct Characters {
    std::vector<Character> CharacterList;
    static constexpr auto JsonFields() { return std::tuple{JsonField("CharacterList", &Characters::CharacterList)}; }
    bool operator==(const Characters&) const = default;
};

// Three properties in a row let a test fail on the last one after the first two have already
// parsed.
struct Vehicle {
    int ID = 0;
    std::vector<int> optPList;
    std::vector<int> optAList;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField("ID", &Vehicle::ID), JsonField("optPList", &Vehicle::optPList),
                          JsonField("optAList", &Vehicle::optAList)};
    }
    bool operator==(const Vehicle&) const = default;
};
struct Vehicles {
    std::vector<Vehicle> VehicleList;
    static constexpr auto JsonFields() { return std::tuple{JsonField("VehicleList", &Vehicles::VehicleList)}; }
    bool operator==(const Vehicles&) const = default;
};

// Used in two positions: as an array element inside Materials and as a directly nested object
// inside Everything.
struct Material {
    int ItemID = 0;
    int MaterialCount = 0;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField("ItemID", &Material::ItemID), JsonField("MaterialCount", &Material::MaterialCount)};
    }
    bool operator==(const Material&) const = default;
};
struct Materials {
    std::vector<Material> MaterialList;
    static constexpr auto JsonFields() { return std::tuple{JsonField("MaterialList", &Materials::MaterialList)}; }
    bool operator==(const Materials&) const = default;
};

// Every supported property type, with values at the edges of their ranges.
struct Everything {
    bool flag = false;
    int8_t small = 0;
    uint16_t unsignedShort = 0;
    int32_t number = 0;
    int64_t wide = 0;
    uint64_t huge = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string text;
    // std::vector<bool> hands out proxy objects instead of bool&, so code that fills elements
    // through a plain reference does not work for it. That makes it a case of its own next to the
    // other vectors.
    std::vector<bool> flags;
    // Arrays inside arrays: the element type is itself a list, so reading and writing have to
    // recurse without a record in between.
    std::vector<std::vector<int>> grid;
    std::vector<std::string> names;
    Material nested;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField("flag", &Everything::flag),
                          JsonField("small", &Everything::small),
                          JsonField("unsignedShort", &Everything::unsignedShort),
                          JsonField("number", &Everything::number),
                          JsonField("wide", &Everything::wide),
                          JsonField("huge", &Everything::huge),
                          JsonField("ratio", &Everything::ratio),
                          JsonField("precise", &Everything::precise),
                          JsonField("text", &Everything::text),
                          JsonField("flags", &Everything::flags),
                          JsonField("grid", &Everything::grid),
                          JsonField("names", &Everything::names),
                          JsonField("nested", &Everything::nested)};
    }
    bool operator==(const Everything&) const = default;
};

class JsonRecordTest : public testing_support::WorldTest {
protected:
    // Needs T to be default-constructible and comparable. The read starts from T{}, so a property
    // that is written but not read back shows up as a difference whenever the test gave it a
    // non-default value.
    template <class T>
    void ExpectWrittenAndReadBack(const T& record, const std::string& text) {
        // A failed write becomes the text "<failed>", which is reported as an ordinary mismatch
        // instead of dereferencing an empty optional.
        EXPECT_EQ(engine::WriteJson(record).value_or("<failed>"), text);
        T read{};
        // ASSERT_TRUE returns from this helper only. The calling test carries on with its next
        // record.
        ASSERT_TRUE(engine::ReadJson(text, read));
        EXPECT_EQ(read, record);
    }
};

TEST_F(JsonRecordTest, CollectionTextsAreWrittenByteForByteInDeclaredOrder) {
    // The braces nest as record, vector, element: the outermost pair is Characters, the next its
    // CharacterList, and each inner pair one Character with its ID and CostumeList.
    ExpectWrittenAndReadBack(Characters{{{1, {0, 2}}, {3, {0}}}},
                             R"({"CharacterList":[{"ID":1,"CostumeList":[0,2]},{"ID":3,"CostumeList":[0]}]})");
    ExpectWrittenAndReadBack(Vehicles{{{0, {1, 0, 0}, {1, 0, 0}}}},
                             R"({"VehicleList":[{"ID":0,"optPList":[1,0,0],"optAList":[1,0,0]}]})");
    ExpectWrittenAndReadBack(Materials{{{5, 12}, {7, 1}}},
                             R"({"MaterialList":[{"ItemID":5,"MaterialCount":12},{"ItemID":7,"MaterialCount":1}]})");
    // An empty list is still written, as [], and its key is not dropped.
    ExpectWrittenAndReadBack(Characters{}, R"({"CharacterList":[]})");
}

TEST_F(JsonRecordTest, EveryPropertyTypeRoundTripsAtItsLimits) {
    Everything e;
    e.flag = true;
    // int8_t is a character type in C++, so this also proves that it is written as the number -128
    // and not as a character.
    e.small = -128;
    e.unsignedShort = 65535;
    e.number = std::numeric_limits<int32_t>::min();
    // 2^40 is 1099511627776, too large for 32 bits, so any narrowing on the way would change it.
    e.wide = int64_t{1} << 40;
    // 2^64 - 1 fits neither int64_t nor a double exactly, so it has to stay unsigned throughout.
    e.huge = std::numeric_limits<uint64_t>::max();
    // Widened to double, 0.1f is about 0.10000000149. The expected text 0.1 therefore requires
    // digits chosen for float precision, not for the widened value.
    e.ratio = 0.1f;
    e.precise = 0.1;
    // The byte escapes are UTF-8 for é and an emoji. They are expected as raw characters in the
    // output, while newline, tab, quote and backslash are expected as two-character JSON escapes.
    e.text = "line one\nline \"two\"\t\\ caf\xc3\xa9 \xf0\x9f\x98\x80";
    e.flags = {true, false, true};
    e.grid = {{1, 2}, {}, {3}};
    e.names = {"", "a"};
    e.nested = {5, 12};
    ExpectWrittenAndReadBack(
        e, R"({"flag":true,"small":-128,"unsignedShort":65535,"number":-2147483648,"wide":1099511627776,)"
           R"("huge":18446744073709551615,"ratio":0.1,"precise":0.1,)"
           R"("text":"line one\nline \"two\"\t\\ café 😀","flags":[true,false,true],)"
           R"("grid":[[1,2],[],[3]],"names":["","a"],"nested":{"ItemID":5,"MaterialCount":12}})");

    // The lowest int64_t has no positive counterpart, so a reader that parsed the digits first and
    // negated afterwards would overflow. Only the value is compared here, not the text.
    e.wide = std::numeric_limits<int64_t>::min();
    const std::string text = engine::WriteJson(e).value_or("");
    Everything read;
    ASSERT_TRUE(engine::ReadJson(text, read));
    EXPECT_EQ(read.wide, std::numeric_limits<int64_t>::min());
}

TEST_F(JsonRecordTest, ReadingSkipsUnknownPropertiesAndKeepsMissingOnes) {
    // Starts with non-default values so that a kept property can be told from a reset one: ID
    // becomes 7, while CostumeList is absent from the text and stays {4, 4}. The unknown object is
    // skipped whole, including the null inside it.
    Character c{9, {4, 4}};
    ASSERT_TRUE(engine::ReadJson(R"({"Unknown":{"deep":[1,[2,{"x":null}]]},"ID":7,"Other":"x"})", c));
    EXPECT_EQ(c, (Character{7, {4, 4}}));

    // Elements of an array start from the record's defaults.
    Characters list;
    ASSERT_TRUE(engine::ReadJson(R"({"CharacterList":[{"CostumeList":[1]},{"ID":2}]})", list));
    // The first element has no ID and gets 0; the second has no CostumeList and gets an empty one.
    EXPECT_EQ(list, (Characters{{{0, {1}}, {2, {}}}}));

    // Names match exactly.
    Character exact{1, {}};
    // "id" differs in case and "ID " has a trailing space. Both count as unknown and are skipped,
    // so the read succeeds and changes nothing.
    ASSERT_TRUE(engine::ReadJson(R"({"id":5,"ID ":6})", exact));
    EXPECT_EQ(exact.ID, 1);
}

// The conversion goes one way only: 3 is accepted for a float, but 1.5 for an int is an error in
// the malformed-text test below.
TEST_F(JsonRecordTest, IntegersIntoRealPropertiesAreAccepted) {
    Everything e;
    ASSERT_TRUE(engine::ReadJson(R"({"ratio":3,"precise":-2})", e));
    EXPECT_EQ(e.ratio, 3.0f);
    EXPECT_EQ(e.precise, -2.0);
}

struct BadCase {
    const char* text;
    const char* error;  // fragment of the error result
};

TEST_F(JsonRecordTest, WrongTypesAndMalformedTextFailAndLeaveTheRecordAsItWas) {
    // The expected fragments begin with the path to the offending value, with zero-based indexes,
    // or with "document" when the top level itself has the wrong type. The range rows use
    // 2147483648 and -2147483649, each one step outside int32_t.
    const BadCase cases[] = {
        {R"({"CharacterList":[{"ID":1},{"ID":"2"}]})", "CharacterList[1].ID: expected an integer, got string"},
        {R"({"CharacterList":{"ID":1}})", "CharacterList: expected an array, got object"},
        {R"({"CharacterList":[{"ID":1.5}]})", "CharacterList[0].ID: expected an integer, got number"},
        {R"({"CharacterList":[{"ID":2147483648}]})", "CharacterList[0].ID: integer out of range"},
        {R"({"CharacterList":[{"ID":-2147483649}]})", "CharacterList[0].ID: integer out of range"},
        {R"({"CharacterList":[null]})", "CharacterList[0]: expected an object, got null"},
        {R"({"CharacterList":[{"ID":1,"CostumeList":[0,true]}]})",
         "CharacterList[0].CostumeList[1]: expected an integer, got boolean"},
        {R"([{"ID":1}])", "document: expected an object, got array"},
        {R"("text")", "document: expected an object, got string"},
        {R"({"CharacterList":[{"ID":1})", "malformed"},
        {R"({"CharacterList":[]} trailing)", "malformed"},
        {R"({"CharacterList":[],})", "malformed"},
        {"", "malformed"},
        {"{\"CharacterList\":[{\"ID\":1,\"Name\":\"\xff\"}]}", "malformed"},
        {R"({"CharacterList":[]} /* comment */)", "malformed"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The target is filled beforehand so that a partial read would show. In the first case
        // element 0 is valid and only element 1 fails, yet neither may reach the list.
        Characters list{{{42, {1}}}};
        const engine::JsonStatus status = engine::ReadJson(c.text, list, "cloud save");
        EXPECT_FALSE(status.ok);
        EXPECT_NE(status.error.find(c.error), std::string::npos) << status.error;
        EXPECT_EQ(list, (Characters{{{42, {1}}}}));
        // The label passed to ReadJson precedes the message in the log. Since the fragment follows
        // it directly here, it must be the start of the message, although the status check above
        // would accept it anywhere.
        EXPECT_TRUE(LogContains(LogLevel::Error, std::string("cloud save: ") + c.error));
    }
}

TEST_F(JsonRecordTest, RealValuesOutsideTheirTypeFail) {
    // 1e39 and -3.5e38 are ordinary doubles but lie beyond float's largest magnitude of about
    // 3.4e38, so the range check depends on the property's type. The integer rows sit one step
    // outside their types, such as 128 for int8_t.
    const BadCase cases[] = {
        {R"({"ratio":1e39})", "ratio: number out of range"},
        {R"({"ratio":-3.5e38})", "ratio: number out of range"},
        {R"({"precise":1e400})", "malformed"},  // the library refuses numbers past double
        {R"({"huge":-1})", "huge: integer out of range"},
        {R"({"small":128})", "small: integer out of range"},
        {R"({"unsignedShort":65536})", "unsignedShort: integer out of range"},
        {R"({"flag":1})", "flag: expected a boolean, got integer"},
        {R"({"text":5})", "text: expected a string, got integer"},
        {R"({"nested":[]})", "nested: expected an object, got array"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        Everything e;
        // None of the texts mentions this property, so it must still be 3 afterwards; a failed
        // read may not reset the record to its defaults either.
        e.number = 3;
        const engine::JsonStatus status = engine::ReadJson(c.text, e);
        EXPECT_FALSE(status.ok);
        EXPECT_NE(status.error.find(c.error), std::string::npos) << status.error;
        EXPECT_EQ(e.number, 3);
    }
}

TEST_F(JsonRecordTest, AFailureLateInTheTextLeavesEarlierPropertiesUnread) {
    // The record is all or nothing: the first property is valid, the last is not.
    Vehicle v{1, {9}, {9}};
    EXPECT_FALSE(engine::ReadJson(R"({"ID":5,"optPList":[1,2],"optAList":"x"})", v));
    EXPECT_EQ(v, (Vehicle{1, {9}, {9}}));
}

TEST_F(JsonRecordTest, DuplicateKeysTakeTheLastValue) {
    Character c;
    // Another property stands between the two IDs, so the later value has to win even when the
    // duplicates are not adjacent.
    ASSERT_TRUE(engine::ReadJson(R"({"ID":1,"CostumeList":[1],"ID":2})", c));
    EXPECT_EQ(c.ID, 2);
}

TEST_F(JsonRecordTest, NonFiniteRealsCannotBeWritten) {
    // JSON has no such numbers; null would not read back into the record.
    Everything e;
    // The other properties are all writable, so this single value is what makes the whole write
    // fail, and the log names it by its property.
    e.ratio = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(engine::WriteJson(e, "event record").has_value());
    EXPECT_TRUE(LogContains(LogLevel::Error, "event record: cannot be written: ratio: not a finite number"));

    struct Reals {
        std::vector<double> values;
        static constexpr auto JsonFields() { return std::tuple{JsonField("values", &Reals::values)}; }
    };
    EXPECT_FALSE(engine::WriteJson(Reals{{1.0, std::numeric_limits<double>::quiet_NaN()}}).has_value());
    // The first element, 1.0, is fine, so the path has to point at index 1. No label was passed to
    // this write, so the check starts at the path.
    EXPECT_TRUE(LogContains(LogLevel::Error, "values[1]: not a finite number"));
}

TEST_F(JsonRecordTest, TextThatIsNotUtf8IsNotWritten) {
    Everything e;
    // 0xC3 opens a two-byte UTF-8 sequence, but the string ends before the second byte.
    e.text = "ab\xc3";
    EXPECT_FALSE(engine::WriteJson(e, "event record").has_value());
    EXPECT_TRUE(LogContains(LogLevel::Error, "event record: cannot be written"));
}

}  // namespace
