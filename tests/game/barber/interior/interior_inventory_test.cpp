/*
 * Checks how the owned interior designs are built from two sources, the interior table and the
 * saved text, and when they are written back. The first Interiors() call gives design 0 of each
 * table product and then lays the saved designs on top, so the table and the text must be in place
 * before it. Buying goes through AddSkin(), which may save and report the new total to the task
 * hub. Counts are of designs, not of products, and expected texts are compared in full because
 * order matters.
 */
#include "game/barber/interior/interior_inventory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/barber/barber_prefs_fixture.hpp"

namespace {

using game::InteriorInventory;

// Serves as the store key and is also the name of the list inside the saved JSON.
constexpr const char* kKey = "InteriorList";
// The table's products 7, 0, 3 in table order, each with design 0.
constexpr const char* kDefault =
    R"({"InteriorList":[{"ProductID":7,"SkinList":[0]},{"ProductID":0,"SkinList":[0]},{"ProductID":3,"SkinList":[0]}]})";

class InteriorInventoryTest : public game_test::BarberPrefsTest {
protected:
    InteriorInventory& Interiors() { return InteriorInventory::Instance(); }
    // The qualified call is needed because this overload hides the base class's Saved(key).
    std::string Saved() { return BarberPrefsTest::Saved(kKey); }
    // The last number is the total of designs owned after the buy, not how many were added.
    static std::string Obtained(int64_t count) { return "task OBTAIN_INTERIOR 0 " + std::to_string(count); }
};

TEST_F(InteriorInventoryTest, AFreshStoreOwnsDesignZeroOfEveryTableProductInTableOrder) {
    EXPECT_TRUE(Interiors().InitComplete());
    EXPECT_EQ(Saved(), kDefault);
    EXPECT_EQ(OnDisk(kKey), kDefault);
    EXPECT_EQ(Interiors().GetHasInteriorCount(), 3);
    EXPECT_EQ(Interiors().GetInteriorIDList(), (std::vector<int32_t>{7, 0, 3}));
    EXPECT_TRUE(Interiors().HasSkin(0, 0));
    EXPECT_FALSE(Interiors().HasSkin(0, 1));  // in the table, not owned
    EXPECT_FALSE(Interiors().HasProduct(5));
    // Asking for a design of a product that is not owned answers false and logs no error, as the
    // error count below confirms.
    EXPECT_FALSE(Interiors().HasSkin(5, 0));
    EXPECT_TRUE(Reports().empty());  // building reports nothing
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(InteriorInventoryTest, AnEmptyTableAtFirstUseOwnsNothing) {
    // Has to come before the first Interiors() call, which takes its defaults from the table as it
    // stands then.
    SetTable({});
    EXPECT_EQ(Interiors().GetHasInteriorCount(), 0);
    EXPECT_EQ(Saved(), R"({"InteriorList":[]})");
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(InteriorInventoryTest, AddingANewDesignSavesAndReportsTheTotalEvenWhenAlreadyOwned) {
    // The hub's creation reports are cleared here, so the exact comparison at the end sees the two
    // buys alone.
    StartHub();
    Interiors().AddSkin(0, 2, true, false);
    const std::string bought =
        R"({"InteriorList":[{"ProductID":7,"SkinList":[0]},{"ProductID":0,"SkinList":[0,2]},{"ProductID":3,"SkinList":[0]}]})";
    EXPECT_EQ(Saved(), bought);
    EXPECT_EQ(OnDisk(kKey), bought);
    EXPECT_TRUE(Interiors().HasSkin(0, 2));
    // Product 7 has one design, product 0 now has two and product 3 has one, which makes 4.
    EXPECT_EQ(Interiors().GetHasInteriorCount(), 4);

    Interiors().AddSkin(0, 2, true, true);  // a second buy; the re-add flag changes nothing
    EXPECT_EQ(Saved(), bought);
    EXPECT_EQ(Interiors().GetHasInteriorCount(), 4);
    // The second buy changes neither the list nor the total, yet it still sends a report, with 4
    // again.
    EXPECT_EQ(Reports(), (std::vector<std::string>{Obtained(4), Obtained(4)}));
}

TEST_F(InteriorInventoryTest, AddingWithoutAddNewNeitherSavesNorReports) {
    Interiors().AddSkin(7, 1, false, false);
    EXPECT_TRUE(Interiors().HasSkin(7, 1));
    // The design is owned in memory only; a rebuild from this text would not bring it back.
    EXPECT_EQ(Saved(), kDefault);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(InteriorInventoryTest, OwnedDesignsSurviveARestartAndUnknownProductsComeAfterTheTable) {
    Interiors().AddSkin(42, 5, true, false);  // a product the table lacks
    Interiors().AddSkin(3, 9, true, false);
    // Design 1 is bought after design 5 and stays behind it: designs are listed in the order they
    // were added, not sorted.
    Interiors().AddSkin(42, 1, true, false);

    // The tables are loaded again before the first Interiors() call of the new process, so the
    // defaults are there for the saved designs to join.
    RestartWithTable();
    // Product 42 was bought before design 9 of product 3, but the table's products are laid down
    // first and only then those known from the text alone.
    EXPECT_EQ(Interiors().GetInteriorIDList(), (std::vector<int32_t>{7, 0, 3, 42}));
    EXPECT_TRUE(Interiors().HasSkin(3, 9));
    EXPECT_TRUE(Interiors().HasSkin(42, 5));
    EXPECT_TRUE(Interiors().HasSkin(42, 1));
    // One design each for 7 and 0, two for 3 and two for 42.
    EXPECT_EQ(Interiors().GetHasInteriorCount(), 6);
    EXPECT_EQ(Saved(), R"({"InteriorList":[{"ProductID":7,"SkinList":[0]},{"ProductID":0,"SkinList":[0]},)"
                       R"({"ProductID":3,"SkinList":[0,9]},{"ProductID":42,"SkinList":[5,1]}]})");
    EXPECT_EQ(ErrorCount(), 0u);
}

// Texts another version (or the player) may have left behind; each is read
// as it is and not rewritten until the next save.
TEST_F(InteriorInventoryTest, SavedTextsAreReadOnTopOfTheTableDefaults) {
    struct Case {
        const char* name;
        const char* stored;
        int count;
        const char* afterNextSave;  // after buying design 1 of product 7
    };
    // Each case ends at 4 designs by a different way. In the first, 7 and 3 get design 0 from the
    // table and product 0 has two, so 1 + 2 + 1. In the second, the saved 2, 2, 0, 2 joins the
    // default 0 and gives 0, 2. In the last, the saved 5 joins the default 0 of product 3.
    const Case cases[] = {
        {"lacks a table product", R"({"InteriorList":[{"ProductID":0,"SkinList":[0,1]}]})", 4,
         R"({"InteriorList":[{"ProductID":7,"SkinList":[0,1]},{"ProductID":0,"SkinList":[0,1]},{"ProductID":3,"SkinList":[0]}]})"},
        {"duplicated design", R"({"InteriorList":[{"ProductID":0,"SkinList":[2,2,0,2]}]})", 4,
         R"({"InteriorList":[{"ProductID":7,"SkinList":[0,1]},{"ProductID":0,"SkinList":[0,2]},{"ProductID":3,"SkinList":[0]}]})"},
        {"unknown product kept and counted",
         R"({"InteriorList":[{"ProductID":99,"SkinList":[4]},{"ProductID":3,"SkinList":[0]}]})", 4,
         R"({"InteriorList":[{"ProductID":7,"SkinList":[0,1]},{"ProductID":0,"SkinList":[0]},{"ProductID":3,"SkinList":[0]},{"ProductID":99,"SkinList":[4]}]})"},
        {"other properties ignored", R"({"Version":2,"InteriorList":[{"Name":"x","ProductID":3,"SkinList":[5]}]})", 4,
         R"({"InteriorList":[{"ProductID":7,"SkinList":[0,1]},{"ProductID":0,"SkinList":[0]},{"ProductID":3,"SkinList":[0,5]}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHub();  // before the text changes: the hub counts the designs as it is made
        // Counting the designs for the hub has built the collection from the earlier text, and in
        // later rounds the one from the round before is still alive. Either would hide the new
        // text.
        InteriorInventory::DataClear();
        Store().SetString(kKey, c.stored);
        EXPECT_EQ(Interiors().GetHasInteriorCount(), c.count);
        EXPECT_EQ(Saved(), c.stored);
        EXPECT_TRUE(Reports().empty());
        Interiors().AddSkin(7, 1, true, false);
        EXPECT_EQ(Saved(), c.afterNextSave);
    }
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(InteriorInventoryTest, ATextThatIsNotAnInteriorListGivesTheDefaultsSavedAgain) {
    // The last text differs from a good one only in letter case, so the list's name is matched
    // exactly.
    const char* broken[] = {"{", "", "null", "[]", "{}", R"({"InteriorList":{}})", R"({"interiorlist":[]})"};
    for (const char* stored : broken) {
        SCOPED_TRACE(stored);
        Store().SetString(kKey, stored);
        Store().Save();
        // A plain Restart() would leave the interior table unloaded, and the repair would then
        // have no products to give defaults for.
        RestartWithTable();
        EXPECT_EQ(Interiors().GetHasInteriorCount(), 3);
        EXPECT_TRUE(Interiors().HasSkin(3, 0));
        EXPECT_EQ(Saved(), kDefault);
        EXPECT_EQ(OnDisk(kKey), kDefault);
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"InteriorList\" cannot be read"));
        EXPECT_TRUE(Reports().empty());

        // The game goes on: a purchase after the repair is kept.
        Interiors().AddSkin(0, 1, true, false);
        // Restarting, rather than just clearing the collection, shows that the purchase reached
        // the disk.
        RestartWithTable();
        EXPECT_TRUE(Interiors().HasSkin(0, 1));
        EXPECT_EQ(ErrorCount(), 0u);
    }
}

TEST_F(InteriorInventoryTest, DamagedPiecesAreLeftOutOneLineEachAndTheRestIsKept) {
    Store().SetString(kKey, R"({"InteriorList":[)"
                            R"({"ProductID":5,"SkinList":[1,"x",2.5,4294967296,-3]},)"
                            R"({"ProductID":"6","SkinList":[1]},)"
                            R"({"SkinList":[1]},)"
                            R"({"ProductID":6},)"
                            R"({"ProductID":6,"SkinList":7},)"
                            R"(8,)"
                            R"({"ProductID":0,"SkinList":[2]}]})");
    EXPECT_TRUE(Interiors().HasSkin(5, 1));
    // A negative design is still a whole number in range, so it is kept; ids are checked for their
    // form, not against the table.
    EXPECT_TRUE(Interiors().HasSkin(5, -3));
    EXPECT_TRUE(Interiors().HasSkin(0, 2));
    // Product 6 comes up three times, with its id in quotes, without a list and with a number for
    // a list. None of them may leave an empty product behind.
    EXPECT_FALSE(Interiors().HasProduct(6));
    // Products 7 and 3 have one design each, 0 has its default and 2, and 5 has 1 and -3.
    EXPECT_EQ(Interiors().GetHasInteriorCount(), 6);
    EXPECT_EQ(ErrorCount(), 8u);  // three designs and five products
    const std::string repaired = R"({"InteriorList":[{"ProductID":7,"SkinList":[0]},{"ProductID":0,"SkinList":[0,2]},)"
                                 R"({"ProductID":3,"SkinList":[0]},{"ProductID":5,"SkinList":[1,-3]}]})";
    // Leaving pieces out makes loading save at once, unlike a text that reads in full, which stays
    // as it was until the next save.
    EXPECT_EQ(Saved(), repaired);
    EXPECT_EQ(OnDisk(kKey), repaired);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(InteriorInventoryTest, DataClearRebuildsFromTheTableAndTheSavedText) {
    Interiors().AddSkin(7, 1, true, false);
    Store().SetString(kKey, R"({"InteriorList":[{"ProductID":3,"SkinList":[6]}]})");
    EXPECT_FALSE(Interiors().HasSkin(3, 6));  // read once, when built
    InteriorInventory::DataClear();
    EXPECT_TRUE(Interiors().HasSkin(3, 6));
    // This design was only in the collection just dropped and in the text that was replaced, so
    // nothing brings it back.
    EXPECT_FALSE(Interiors().HasSkin(7, 1));
    EXPECT_EQ(Interiors().GetHasInteriorCount(), 4);
}

}  // namespace
