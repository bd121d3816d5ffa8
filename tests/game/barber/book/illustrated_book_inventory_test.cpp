/*
 * Checks the exact JSON text the book of collected customers leaves in the store, along with its
 * answers to count and membership questions. A test adds ids or plants a text, then reads through
 * Book(), which loads the collection on first use and again after a DataClear() or Restart().
 * Since loading itself writes to the store, Saved() is looked at only after a Book() call or an
 * explicit write.
 */
#include "game/barber/book/illustrated_book_inventory.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/core/prefs_fixture.hpp"

namespace {

using game::IllustratedBookInventory;

constexpr const char* kKey = "CollectedCustomer";
constexpr const char* kEmpty = R"({"CollectedIllustratedBook":[]})";

class IllustratedBookInventoryTest : public game_test::PrefsTest {
protected:
    // Fetched anew on each call, because DataClear() and Restart() drop the collection and a kept
    // reference would outlive it.
    IllustratedBookInventory& Book() { return IllustratedBookInventory::Instance(); }
    // The fallback is not JSON, so a key that was never written cannot pass for a saved book.
    std::string Saved() { return Store().GetString(kKey, "<absent>"); }
};

TEST_F(IllustratedBookInventoryTest, AFreshStoreHoldsTheEmptyBook) {
    EXPECT_EQ(Book().GetCollectedCount(), 0);
    EXPECT_FALSE(Book().is_colleceted(0));
    // Nothing was added, so this text can only come from the book being built by the first Book()
    // call above.
    EXPECT_EQ(Saved(), kEmpty);
    EXPECT_EQ(OnDisk(kKey), kEmpty);
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(IllustratedBookInventoryTest, AddingACustomerCollectsItOnceAndSavesAtOnce) {
    Book().Add(3);
    const std::string one = R"({"CollectedIllustratedBook":[{"id_":3,"is_completed_":true}]})";
    EXPECT_TRUE(Book().is_colleceted(3));
    EXPECT_FALSE(Book().is_colleceted(0));
    EXPECT_EQ(Book().GetCollectedCount(), 1);
    EXPECT_EQ(Saved(), one);
    EXPECT_EQ(OnDisk(kKey), one);

    Book().Add(3);
    EXPECT_EQ(Book().GetCollectedCount(), 1);
    EXPECT_EQ(Saved(), one);

    // Id 0 is a customer like the others, and it lands after 3 because entries keep the order of
    // adding, not of number.
    Book().Add(0);
    EXPECT_EQ(Saved(),
              R"({"CollectedIllustratedBook":[{"id_":3,"is_completed_":true},{"id_":0,"is_completed_":true}]})");
    EXPECT_EQ(Book().GetCollectedCount(), 2);
}

TEST_F(IllustratedBookInventoryTest, CollectedCustomersSurviveARestartInTheirOrder) {
    Book().Add(5);
    Book().Add(1);
    Restart();
    EXPECT_TRUE(Book().is_colleceted(5));
    EXPECT_TRUE(Book().is_colleceted(1));
    EXPECT_EQ(Book().GetCollectedCount(), 2);
    EXPECT_EQ(Saved(),
              R"({"CollectedIllustratedBook":[{"id_":5,"is_completed_":true},{"id_":1,"is_completed_":true}]})");
    EXPECT_EQ(ErrorCount(), 0u);
}

// Loading always writes the book again: every flag true, each id once, in
// the order the ids first appeared; ids the customer table may not hold stay.
TEST_F(IllustratedBookInventoryTest, LoadingRewritesTheSavedTextInItsOwnForm) {
    struct Case {
        const char* name;
        const char* stored;
        int count;
        const char* rewritten;
    };
    const Case cases[] = {
        {"a false flag counts as collected", R"({"CollectedIllustratedBook":[{"id_":2,"is_completed_":false}]})", 1,
         R"({"CollectedIllustratedBook":[{"id_":2,"is_completed_":true}]})"},
        {"an id twice is one entry",
         R"({"CollectedIllustratedBook":[{"id_":4,"is_completed_":true},{"id_":1,"is_completed_":true},{"id_":4,"is_completed_":true}]})",
         2, R"({"CollectedIllustratedBook":[{"id_":4,"is_completed_":true},{"id_":1,"is_completed_":true}]})"},
        {"unknown ids kept and counted", R"({"CollectedIllustratedBook":[{"id_":9999},{"id_":-7,"x":1}],"y":[]})", 2,
         R"({"CollectedIllustratedBook":[{"id_":9999,"is_completed_":true},{"id_":-7,"is_completed_":true}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store().SetString(kKey, c.stored);
        // Drops the book of the round before; otherwise the next Book() call would answer from ids
        // already in memory and not read the new text.
        IllustratedBookInventory::DataClear();
        // For the stored ids 4, 1, 4 the second 4 adds nothing, which leaves a count of 2.
        EXPECT_EQ(Book().GetCollectedCount(), c.count);
        EXPECT_EQ(Saved(), c.rewritten);
    }
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(IllustratedBookInventoryTest, ATextThatIsNotABookStartsItEmptySavedAgain) {
    // These go from text that does not parse, through JSON without the list, to the right name
    // holding an object where an array is needed.
    const char* broken[] = {"{", "", "null", "[]", "{}", R"({"CollectedIllustratedBook":{}})"};
    for (const char* stored : broken) {
        SCOPED_TRACE(stored);
        Store().SetString(kKey, stored);
        // The broken text must reach the disk before Restart(), since the new process reads the
        // file.
        Store().Save();
        Restart();
        EXPECT_EQ(Book().GetCollectedCount(), 0);
        EXPECT_EQ(Saved(), kEmpty);
        EXPECT_EQ(OnDisk(kKey), kEmpty);
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"CollectedCustomer\" cannot be read"));

        // The game goes on: a customer collected after the repair is kept.
        Book().Add(3);
        Restart();
        EXPECT_TRUE(Book().is_colleceted(3));
        // The repair logged an error before this restart, so zero here shows both that the log
        // starts afresh and that the repaired text reads without complaint.
        EXPECT_EQ(ErrorCount(), 0u);
    }
}

TEST_F(IllustratedBookInventoryTest, AnEntryWithoutAnIntegerIdIsLeftOutNotTakenForCustomerZero) {
    Store().SetString(kKey, R"({"CollectedIllustratedBook":[)"
                            R"({"is_completed_":true},{"id_":"3"},{"id_":1.5},{"id_":4294967296},7,)"
                            R"({"id_":5,"is_completed_":"yes"}]})");
    // A missing id must not fall back to 0, and 4294967296 is 2 to the power 32, which would
    // become 0 if cut to 32 bits.
    EXPECT_FALSE(Book().is_colleceted(0));
    EXPECT_TRUE(Book().is_colleceted(5));
    EXPECT_EQ(Book().GetCollectedCount(), 1);
    // One error for each entry left out: no id, an id in quotes, a fraction, an id out of range
    // and the bare 7. The flag "yes" on id 5 costs none.
    EXPECT_EQ(ErrorCount(), 5u);
    EXPECT_EQ(Saved(), R"({"CollectedIllustratedBook":[{"id_":5,"is_completed_":true}]})");
}

TEST_F(IllustratedBookInventoryTest, AListAddCollectsEveryIdWhateverItsFlag) {
    Book().Add(2);
    // Ids 6 and 8 are new and 2 is already there, so the count goes from 1 to 3 and 2 keeps its
    // first place.
    Book().Add({{6, false}, {2, false}, {8, true}});
    EXPECT_EQ(Book().GetCollectedCount(), 3);
    EXPECT_EQ(Saved(), R"({"CollectedIllustratedBook":[{"id_":2,"is_completed_":true},{"id_":6,"is_completed_":true},)"
                       R"({"id_":8,"is_completed_":true}]})");
}

}  // namespace
