/*
 * Checks the material counts from four sides: what the inventory answers, the text under its one
 * preference key, the copy on disk and the error log. Tests change counts through the singleton,
 * or plant a text in the store and then call Rebuild so that the next Inventory() call loads it.
 * The order matters, because a collection that is already built does not notice a text planted
 * behind it.
 */
#include "game/profile/material_inventory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/core/prefs_fixture.hpp"

namespace {

using game::MaterialInventory;

constexpr const char* kKey = "MaterialList";
constexpr const char* kEmpty = R"({"MaterialList":[]})";

class MaterialInventoryTest : public game_test::PrefsTest {
protected:
    MaterialInventory& Inventory() { return MaterialInventory::Instance(); }
    // The fallback text tells a missing key from one that holds an empty text.
    std::string Saved() { return Store().GetString(kKey, "<absent>"); }
    // The collection a new process would build from the store as it is now.
    void Rebuild() { MaterialInventory::DataClear(); }

    // "item:count" of every entry in order.
    std::string Describe() {
        std::string out;
        // Nothing is sorted here, so comparing the result also checks the order in which the
        // entries were first added.
        for (const auto& [item, count] : Inventory().GetMaterialDic()) {
            out += (out.empty() ? "" : " ") + std::to_string(item) + ":" + std::to_string(count);
        }
        return out;
    }
};

TEST_F(MaterialInventoryTest, AFreshStoreHoldsNothingAndSavesTheEmptyList) {
    EXPECT_EQ(Describe(), "");
    EXPECT_EQ(Inventory().GetMaterialCount(5), 0);
    EXPECT_FALSE(Inventory().ContainsMaterial(5));
    // No add or consume has run, so this text comes from building the collection alone.
    EXPECT_EQ(Saved(), kEmpty);
    EXPECT_EQ(OnDisk(kKey), kEmpty);
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(MaterialInventoryTest, CountsAreSavedAtOnceInTheirOrderAndSurviveARestart) {
    Inventory().AddMaterial(5, 12);
    Inventory().AddMaterial(9, 999);
    const std::string expected =
        R"({"MaterialList":[{"ItemID":5,"MaterialCount":12},{"ItemID":9,"MaterialCount":999}]})";
    EXPECT_EQ(Saved(), expected);
    EXPECT_EQ(OnDisk(kKey), expected);  // no flush needed

    Restart();
    EXPECT_EQ(Describe(), "5:12 9:999");
    // 12 - 2 = 10 has to outlast the second restart, which shows that a consume is saved as an add
    // is.
    EXPECT_TRUE(Inventory().ConsumeMaterial(5, 2));
    Restart();
    EXPECT_EQ(Describe(), "5:10 9:999");
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(MaterialInventoryTest, CountsStopAt999AndAnEntryUsedUpStays) {
    Inventory().AddMaterial(7, 995);
    // 995 + 10 would be 1005, so four units are taken and the other six are lost.
    Inventory().AddMaterial(7, 10);
    EXPECT_EQ(Inventory().GetMaterialCount(7), 999);
    Inventory().AddMaterial(7, 2147483647);  // no overflow past the cap
    EXPECT_EQ(Inventory().GetMaterialCount(7), 999);

    // Taking exactly what is held is allowed. ContainsMaterial stays true at zero, so it cannot
    // answer whether anything is left; the count has to be asked for.
    EXPECT_TRUE(Inventory().ConsumeMaterial(7, 999));
    EXPECT_EQ(Inventory().GetMaterialCount(7), 0);
    EXPECT_TRUE(Inventory().ContainsMaterial(7));
    EXPECT_EQ(Saved(), R"({"MaterialList":[{"ItemID":7,"MaterialCount":0}]})");

    Inventory().AddMaterial(8, 0);  // an add of nothing still makes the entry
    EXPECT_TRUE(Inventory().ContainsMaterial(8));
    EXPECT_EQ(Describe(), "7:0 8:0");
}

TEST_F(MaterialInventoryTest, AMapOfCountsAddsInOrderWithTheSameCap) {
    Inventory().AddMaterial(3, 500);
    MaterialInventory::MaterialCountMap run;
    // Item 3 keeps its first place and goes from 500 + 600 to the cap of 999. Items 4 and 1 are
    // appended in the order they were set, not by number.
    run.Set(4, 2);
    run.Set(3, 600);
    run.Set(1, 1);
    Inventory().AddMaterial(run);
    EXPECT_EQ(Describe(), "3:999 4:2 1:1");
    EXPECT_EQ(Saved(), Inventory().ToJsonText());
}

TEST_F(MaterialInventoryTest, AConsumeThatCannotBeMetChangesNothing) {
    Inventory().AddMaterial(7, 3);
    // A marker put behind the collection's back: any save made by a refused call would overwrite
    // it.
    Store().SetString(kKey, "stale");
    struct Case {
        int item;
        int count;
        const char* logged;
    };
    // No entry at all, four wanted of three held, and a negative count, which plain subtraction
    // would turn into a gain: 3 - (-2) = 5.
    const std::vector<Case> cases = {
        {8, 1, "Material ID not exists in MaterialInventory"},
        {7, 4, "material has not enough"},
        {7, -2, "cannot consume -2 of material item 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        EXPECT_FALSE(Inventory().ConsumeMaterial(c.item, c.count));
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.logged));
    }
    EXPECT_EQ(Describe(), "7:3");
    EXPECT_EQ(Saved(), "stale");

    Inventory().AddMaterial(7, -5);
    EXPECT_EQ(Describe(), "7:3");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "-5 of material item 7 is a negative count"));
}

TEST_F(MaterialInventoryTest, AStoredListIsCutToTheCapSummedAndWrittenBackAtOnce) {
    // 1500 is cut to 999, and the two entries for item 6 become one of 4 + 5 = 9. Neither
    // correction counts as an error.
    Store().SetString(kKey, R"({"MaterialList":[{"ItemID":5,"MaterialCount":1500},{"ItemID":6,"MaterialCount":4},)"
                            R"({"ItemID":6,"MaterialCount":5}]})");
    Rebuild();
    EXPECT_EQ(Describe(), "5:999 6:9");
    const std::string expected =
        R"({"MaterialList":[{"ItemID":5,"MaterialCount":999},{"ItemID":6,"MaterialCount":9}]})";
    EXPECT_EQ(Saved(), expected);
    EXPECT_EQ(OnDisk(kKey), expected);
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(MaterialInventoryTest, AStoredTextThatIsNoMaterialListStartsEmptyAndIsRewritten) {
    // These cover text that does not parse, a root that is no object, a list of the wrong type and
    // a missing list.
    for (const char* text : {"{", "", "[]", "null", R"({"MaterialList":5})", R"({"Materials":[]})"}) {
        SCOPED_TRACE(text);
        Store().SetString(kKey, text);
        Rebuild();
        EXPECT_EQ(Describe(), "");
        EXPECT_EQ(Saved(), kEmpty);
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "MaterialList: starting from the empty collection"));
    }
    Restart();
    EXPECT_EQ(Saved(), kEmpty);
}

TEST_F(MaterialInventoryTest, BrokenEntriesAreLeftOutAndTheRestIsKept) {
    // Counted from zero, entries 0 and 6 are good. The log names the others by their position in
    // the stored list, not in the shortened one.
    Store().SetString(kKey, R"({"MaterialList":[{"ItemID":5,"MaterialCount":3},{"ItemID":"x","MaterialCount":1},)"
                            R"(7,{"ItemID":8},{"ItemID":9,"MaterialCount":2.5},{"ItemID":4,"MaterialCount":-1},)"
                            R"({"ItemID":6,"MaterialCount":2}]})");
    Rebuild();
    EXPECT_EQ(Describe(), "5:3 6:2");
    EXPECT_EQ(Saved(), R"({"MaterialList":[{"ItemID":5,"MaterialCount":3},{"ItemID":6,"MaterialCount":2}]})");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "MaterialList[1]"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "MaterialList[2]: not a material"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "MaterialList[3]: not a material"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "MaterialList[4]"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "saved again without the entries left out"));
}

}  // namespace
